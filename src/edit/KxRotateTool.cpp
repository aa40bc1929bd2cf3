/*
 * Turns a part that is already on the page by dragging one of its handles. The press finds the
 * handle, moves draw the turned outline, and only the release changes the part, so the angle is
 * measured against the same box and handle during the whole drag. Drawing the feedback again at
 * m_last erases it. m_pPart is borrowed from the page and is cleared, not deleted, when the drag
 * ends.
 */
#include "edit/KxRotateTool.h"

#include "edit/KxToolManager.h"
#include "model/KxEventDefine.h"
#include "model/KxParts.h"
#include "model/KxPartsContainer.h"

#include <cmath>

// Subtracts the direction from the box centre to the handle from the direction to p. The
// difference is not brought into one turn: directions of 10 and 350 degrees give -340, which turns
// the part as 20 would. Without a part it is 0.
double CKxRotateTool::AngleFor(DPoint p) const
{
    if (!m_pPart)
        return 0.0;
    DPoint quad[4];
    m_pPart->GetQuad(quad, 0);
    DRect bounds;
    BoundingDRect(&bounds, quad, 4);
    const DPoint c = bounds.CenterPoint();
    const DPoint hc = m_pContext->GetHandleRect(m_pPart, m_nHandle).CenterPoint();
    return (SegmentAngle(c.x, c.y, p.x, p.y) - SegmentAngle(c.x, c.y, hc.x, hc.y)) * 180.0 / M_PI;
}

void CKxRotateTool::OnButtonDown(CKxPartsContainer* page, UINT flags, DPoint point)
{
    EndInPlaceEdit(page);
    m_bFeedbackLost = 0;
    if (StartContextDrag(page, flags, point))
        return;
    m_nHandle = 0;
    m_nState = 0;
    m_start = m_last = point;
    int handle = 0;
    CKxParts* part = page ? page->HitSelectedHandle(point.x, point.y, &handle, m_pContext) : nullptr;
    // A press beside the handles leaves the state 0 and takes no capture.
    if (!part)
        return;
    m_pPart = part;
    m_nHandle = handle;
    m_nState = 1;
    SetToolCursor(page, flags, point);
    m_bFirstMove = 1;
    TakeCapture();
}

void CKxRotateTool::OnMouseMove(CKxPartsContainer* page, UINT flags, DPoint point)
{
    if (PassMoveOutsideDrag(page, flags, point))
        return;
    if (!m_bFirstMove && !m_bFeedbackLost)
        m_pPart->DrawRotateFeedback(m_pContext, AngleFor(m_last));
    m_bFeedbackLost = 0;
    m_pContext->AutoScroll(m_pManager, page, point);
    m_pContext->ClampPoint(&point);
    DPoint d{point.x - m_start.x, point.y - m_start.y};
    // Shift limits the mouse path, not the angle, to one axis: from (10, 10), a mouse at (40, 22)
    // counts as (40, 10).
    if (flags & MK_SHIFT) {
        if (std::abs(d.x) < std::abs(d.y))
            d.x = 0;
        else
            d.y = 0;
    }
    m_last = DPoint{m_start.x + d.x, m_start.y + d.y};
    m_pPart->DrawRotateFeedback(m_pContext, AngleFor(m_last));
    m_bFirstMove = 0;
    m_bFeedbackLost = 0;
}

void CKxRotateTool::OnButtonUp(CKxPartsContainer* page, UINT flags, DPoint point)
{
    m_pContext->ClampPoint(&point);
    if (m_nState == kContextDrag) {
        m_pContext->ReleaseHook(m_pManager, page, flags, point);
    } else if (m_nState == 1 && m_pPart && !m_bFirstMove) {
        // Worked out before Rotate, because AngleFor reads the part's present box and handle.
        const double angle = AngleFor(m_last);
        m_pContext->RecordUndo();
        if (!m_bFeedbackLost)
            m_pPart->DrawRotateFeedback(m_pContext, angle);
        // Invalidated before and after the turn, so both the old and the new area are repainted.
        m_pPart->Invalidate(m_pContext, true);
        m_pPart->Rotate(angle, nullptr);
        m_pPart->Invalidate(m_pContext, true);
        MarkModified(page);
        m_pManager->RequestTool(m_pContext->OnPartFinished(m_pManager, page, m_pPart));
    }
    const int state = m_nState;
    m_pPart = nullptr;
    m_nHandle = 0;
    if (state != 0)
        DropCapture();
    m_nState = 0;
    m_bFeedbackLost = 0;
    SetToolCursor(page, flags, point);
    m_pContext->SetAutoScrollTimer(false);
}

void CKxRotateTool::OnRButtonDown(CKxPartsContainer*, UINT, DPoint)
{
    EndOnRightPress(false);
}

// A press that has not moved yet does not count as cancelled, so it still lets the tool end. The
// deletePart argument is ignored, as the part belongs to the page.
bool CKxRotateTool::End(bool, CKxPartsContainer*, bool returnToSelect)
{
    const bool cancelled = m_nState == 1 && m_pPart && !m_bFirstMove;
    if (cancelled && !m_bFeedbackLost)
        m_pPart->DrawRotateFeedback(m_pContext, AngleFor(m_last));
    if (m_nState != 0)
        DropCapture();
    if (!cancelled && returnToSelect)
        RequestEndKind();
    m_pPart = nullptr;
    ResetAfterEnd();
    return cancelled;
}
