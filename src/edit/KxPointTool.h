#pragma once

#include "edit/KxTool.h"

// Creates a part vertex by vertex, or places a ready-made part that follows the mouse until a click
// drops it; also hosts the view's click modes. It never takes the mouse capture.
class CKxPointTool : public CKxTool
{
public:
    ~CKxPointTool() override;

    void SetTemplate(CKxParts* part) { m_pPart = part; }
    CKxParts* GetTemplate() const { return m_pPart; }
    // Placing starts here (the manager sets the points and the first-move flag).
    void StartPlacing(DPoint point);

    void OnButtonDown(CKxPartsContainer* page, UINT flags, DPoint point) override;
    void OnMouseMove(CKxPartsContainer* page, UINT flags, DPoint point) override;
    void OnButtonUp(CKxPartsContainer* page, UINT flags, DPoint point) override;
    void OnDoubleClick(CKxPartsContainer* page, UINT flags) override;
    void OnRButtonDown(CKxPartsContainer* page, UINT flags, DPoint point) override;
    void OnKey(CKxPartsContainer* page, UINT key, UINT flags) override;
    void Finish(CKxPartsContainer* page) override;
    bool End(bool deletePart, CKxPartsContainer* page, bool returnToSelect) override;
    void OnFeedbackDropped() override { m_bOutline = 0; }

private:
    bool HasPoints() const;
    bool Placing() const;
    DRect TemplateBounds() const;
    void DrawOutline();
    void EraseOutline();

    // The outline of the template is shown on the view.
    int m_bOutline = 0;
};
