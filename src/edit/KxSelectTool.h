#pragma once

#include "edit/KxTool.h"

struct GuideHit;

// Selects, moves, copies (Ctrl), resizes and nudges parts, draws the rubber band and drags guides.
class CKxHyouParts;

class CKxSelectTool : public CKxTool
{
public:
    void OnButtonDown(CKxPartsContainer* page, UINT flags, DPoint point) override;
    void OnMouseMove(CKxPartsContainer* page, UINT flags, DPoint point) override;
    void OnButtonUp(CKxPartsContainer* page, UINT flags, DPoint point) override;
    void OnDoubleClick(CKxPartsContainer* page, UINT flags) override;
    void OnRButtonDown(CKxPartsContainer* page, UINT flags, DPoint point) override;
    void OnKey(CKxPartsContainer* page, UINT key, UINT flags) override;
    bool End(bool deletePart, CKxPartsContainer* page, bool returnToSelect) override;
    void OnFeedbackDropped() override;
    // A press that pulls a guide out of a ruler: only the guide is taken, whatever the press lies on.
    void PullGuide(CKxPartsContainer* page, UINT flags, DPoint point);

private:
    void ClearPress();
    void StartPress(DPoint point);
    bool PressGuide(CKxPartsContainer* page, UINT flags, DPoint point);
    bool PressHandle(CKxPartsContainer* page, UINT flags, DPoint point);
    void PressPart(CKxPartsContainer* page, UINT flags, DPoint point);
    void PressEmptyPlace(CKxPartsContainer* page, UINT flags, DPoint point);
    // The guide's drag line at the last point; drawn twice it is gone.
    void DrawGuideLine();
    // After the view dropped the feedback, the drag line comes back where the guide drag expects it.
    void RestoreLostGuideLine();
    // The only selected part when it is a table in cell mode.
    CKxHyouParts* SelectedTableInCellMode(CKxPartsContainer* page) const;
    // The press lies on an inner rule of the one selected, unlocked, upright table outside cell mode.
    bool PressesInnerRule(CKxPartsContainer* page, CKxParts* hit, DPoint point) const;
    void SendTableModeCommand();
    void MoveHandle(UINT flags, DPoint point);
    void MovePartsFeedback(CKxPartsContainer* page, UINT flags, DPoint point);
    void ReleaseMove(CKxPartsContainer* page, UINT flags);
    void DrawDragFeedback(DPoint last);
    bool PressedTableInCellMode(CKxPartsContainer* page) const;
    void Nudge(CKxPartsContainer* page, DPoint offset);

    void EraseMoveOutlines(CKxPartsContainer* page);

    GuideHit* m_pGuide = nullptr;
    // The move outline at the starting place is shown (it stays for the whole move).
    int m_bStartOutline = 0;
};
