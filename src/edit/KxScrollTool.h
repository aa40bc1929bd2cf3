#pragma once

#include "edit/KxTool.h"

// Drags the view's contents: the page follows the mouse.
class CKxScrollTool : public CKxTool
{
public:
    bool IsDragging() const { return m_bDragging != 0; }

    void OnButtonDown(CKxPartsContainer* page, UINT flags, DPoint point) override;
    void OnMouseMove(CKxPartsContainer* page, UINT flags, DPoint point) override;
    void OnButtonUp(CKxPartsContainer* page, UINT flags, DPoint point) override;
    bool End(bool deletePart, CKxPartsContainer* page, bool returnToSelect) override;

private:
    int m_bDragging = 0;
    // Device point.
    DPoint m_anchor;
};
