#pragma once

#include "edit/KxTool.h"

// Creates a part by dragging out its box from a template part that it owns and clones.
class CKxRectTool : public CKxTool
{
public:
    ~CKxRectTool() override;

    // The template (owned from now on; null forgets the current one without deleting it).
    void SetTemplate(CKxParts* part) { m_pPart = part; }
    CKxParts* GetTemplate() const { return m_pPart; }

    void OnButtonDown(CKxPartsContainer* page, UINT flags, DPoint point) override;
    void OnMouseMove(CKxPartsContainer* page, UINT flags, DPoint point) override;
    void OnButtonUp(CKxPartsContainer* page, UINT flags, DPoint point) override;
    void OnRButtonDown(CKxPartsContainer* page, UINT flags, DPoint point) override;
    void OnKey(CKxPartsContainer* page, UINT key, UINT flags) override;
    bool End(bool deletePart, CKxPartsContainer* page, bool returnToSelect) override;

    // The dragged corner's handle for an offset from the first corner.
    int GetCreationHandle(DPoint offset) const;

private:
    void DrawFeedback(DPoint last, bool stepFlag);
    void ApplyScale(DPoint last);
    // The release that completes the part: the last drag applied and the clone added to the page.
    void FinishPart(CKxPartsContainer* page, bool wasStep, bool scales, DPoint d);
};
