#pragma once

#include "edit/KxTool.h"

// Rotates a selected part by dragging one of its handles about the centre of its box.
class CKxRotateTool : public CKxTool
{
public:
    void OnButtonDown(CKxPartsContainer* page, UINT flags, DPoint point) override;
    void OnMouseMove(CKxPartsContainer* page, UINT flags, DPoint point) override;
    void OnButtonUp(CKxPartsContainer* page, UINT flags, DPoint point) override;
    void OnRButtonDown(CKxPartsContainer* page, UINT flags, DPoint point) override;
    bool End(bool deletePart, CKxPartsContainer* page, bool returnToSelect) override;

    // The rotation in degrees for the mouse at p.
    double AngleFor(DPoint p) const;
};
