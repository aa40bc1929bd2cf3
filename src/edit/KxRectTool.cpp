/*
 * Makes a new part by dragging out a template: the press gives the template its first point, moves
 * show how it would stretch, and the release applies the drag and puts a clone on the page.
 * Feedback is taken off by drawing it a second time with the same values, so the template's shape,
 * m_nHandle and m_last must stay as they were until the old drawing is erased. m_nState is 1
 * during a drag. A figure made in steps keeps that state and the mouse capture after a release,
 * and the next press carries on from there. The template stays with the tool and is reset for the
 * next drag.
 */
#include "edit/KxRectTool.h"

#include "document/AppServices.h"
#include "edit/KxToolManager.h"
#include "model/KxEventDefine.h"
#include "model/KxParts.h"
#include "model/KxPartsContainer.h"

#include "platform/geometry/Geometry.h"

#include <cmath>
#include <memory>

namespace {

// A box drawn without width or height (a line without length) would make a part nothing shows.
bool IsFlat(const CKxParts& part)
{
    // A freehand part passes whatever its box, so a straight stroke is kept.
    if (part.IsFreehand())
        return false;
    DPoint quad[4];
    part.GetQuad(quad, 0);
    DRect box;
    BoundingDRect(&box, quad, 4);
    const bool narrow = box.right - box.left == 0;
    const bool low = box.bottom - box.top == 0;
    // A line may be exactly horizontal or vertical, so it is flat only when both sizes are zero.
    // For other parts one zero size is enough: a 40 by 0 box is flat, a 40 by 0 line is not.
    return part.ConstrainsToAxis() ? narrow && low : narrow || low;
}

} // namespace

CKxRectTool::~CKxRectTool()
{
    delete m_pPart;
}

// Picks the handle that lies where the mouse went from the first corner. An offset of (5, -3) is
// quadrant 2, which gives handle 2 of four, handle 4 of eight (the corners have even numbers
// there) and handle 1 of a part with two. A zero offset counts as quadrant 1. Other handle counts,
// or no template, give 0.
int CKxRectTool::GetCreationHandle(DPoint d) const
{
    const int count = m_pPart ? m_pPart->GetHandleCount(m_pContext) : 0;
    // Quadrants: left-down, right-down, right-up, left-up.
    const int quadrant = d.x < 0 ? (d.y >= 0 ? 0 : 3) : (d.y >= 0 ? 1 : 2);
    switch (count) {
    case 2:
        return 1;
    case 4:
        return quadrant;
    case 8:
        return quadrant * 2;
    default:
        return 0;
    }
}

// Draws or erases the feedback for the drag point last. stepFlag must be the creation stage the
// shape was in when the feedback was drawn, because it selects the kind of drawing.
void CKxRectTool::DrawFeedback(DPoint last, bool stepFlag)
{
    CKxParts* part = m_pPart;
    if (!part)
        return;
    const DPoint d{last.x - m_start.x, last.y - m_start.y};
    // A part that can't be scaled freely is shown stretched about the handle opposite the dragged
    // one.
    if (!part->CanScaleFreely(m_pContext) && !part->IsFreehand() && !stepFlag) {
        const DPoint o = part->GetOppositeHandle(m_pContext, m_nHandle);
        const DPoint f = ScaleFactors(part->GetHandlePos(m_pContext, m_nHandle), o, d);
        part->DrawScaleFeedback(m_pContext, f.x, f.y, o.x, o.y);
        return;
    }
    // Handle -1 stands for the marker of a step and takes the point itself, while other handles
    // take the offset from m_start. A freehand part already holds its points, so its offset is
    // zero.
    if (m_nHandle == -1)
        part->DrawHandleFeedback(m_pContext, -1, last.x, last.y);
    else if (part->IsFreehand())
        part->DrawHandleFeedback(m_pContext, m_nHandle, 0, 0);
    else
        part->DrawHandleFeedback(m_pContext, m_nHandle, d.x, d.y);
}

// Uses the same factors as DrawFeedback, so the template gets the shape last shown.
void CKxRectTool::ApplyScale(DPoint last)
{
    const DPoint d{last.x - m_start.x, last.y - m_start.y};
    const DPoint o = m_pPart->GetOppositeHandle(m_pContext, m_nHandle);
    const DPoint f = ScaleFactors(m_pPart->GetHandlePos(m_pContext, m_nHandle), o, d);
    m_pPart->Scale(m_pContext, f.x, f.y, o.x, o.y);
}

void CKxRectTool::OnButtonDown(CKxPartsContainer* page, UINT flags, DPoint point)
{
    EndInPlaceEdit(page);
    m_bFeedbackLost = 0;
    if (StartContextDrag(page, flags, point)) {
        m_start = m_last = point;
        return;
    }
    m_nHandle = 0;
    // The old state is kept because 1 here means that the last release left a figure waiting for
    // its next step.
    const int wasState = m_nState;
    m_nState = 0;
    m_pContext->ClampPoint(&point);
    m_start = point;
    m_bFirstMove = 1;
    if (m_pPart) {
        if (wasState == 1 && m_pPart->InCreationStage(1)) {
            // The next step of a figure made in steps: the step's marker at the last point goes.
            m_bFirstMove = 0;
            m_nHandle = -1;
            m_pPart->DrawHandleFeedback(m_pContext, -1, m_last.x, m_last.y);
        }
        m_pPart->AddPoint(point.x, point.y);
        if (m_pPart->InCreationStage(1))
            m_pPart->DrawHandleFeedback(m_pContext, m_nHandle, point.x, point.y);
        m_nState = 1;
        SetToolCursor(page, flags, point);
    }
    m_last = point;
    // Without a template the state stays 0, so the capture is not taken.
    if (m_nState != 0)
        TakeCapture();
}

void CKxRectTool::OnMouseMove(CKxPartsContainer* page, UINT flags, DPoint point)
{
    if (PassMoveOutsideDrag(page, flags, point))
        return;
    CKxParts* part = m_pPart;
    const bool step = part->InCreationStage(1);
    // Erasing comes before the scroll, before AddPoint and before m_nHandle is chosen again; after
    // any of these the old drawing would no longer be matched.
    if (!m_bFirstMove && !m_bFeedbackLost)
        DrawFeedback(m_last, step);
    m_bFeedbackLost = 0;
    m_pContext->ClampPoint(&point);
    m_pContext->AutoScroll(m_pManager, page, point);
    DPoint d{point.x - m_start.x, point.y - m_start.y};
    if (!part->IsFreehand()) {
        if (!step) {
            // Shift keeps a line on the axis of the larger offset and makes other parts square by
            // the smaller one: (30, -12) becomes (30, 0) for a line and (12, -12) for a box.
            if (flags & MK_SHIFT) {
                if (part->ConstrainsToAxis()) {
                    if (std::abs(d.x) >= std::abs(d.y))
                        d.y = 0;
                    else
                        d.x = 0;
                } else if (std::abs(d.x) > std::abs(d.y)) {
                    d.x = std::copysign(std::abs(d.y), d.x);
                } else {
                    d.y = std::copysign(std::abs(d.x), d.y);
                }
            }
            m_nHandle = GetCreationHandle(d);
        }
    } else {
        // The path grows in the template itself. The offset is zeroed, so m_last stays at m_start
        // for the whole stroke.
        part->AddPoint(point.x, point.y);
        d = DPoint{};
        m_nHandle = part->GetPointCount() - 1;
    }
    point = DPoint{m_start.x + d.x, m_start.y + d.y};
    DrawFeedback(point, step);
    SetToolCursor(page, flags, point);
    m_last = point;
    m_bFirstMove = 0;
    m_bFeedbackLost = 0;
}

void CKxRectTool::OnButtonUp(CKxPartsContainer* page, UINT flags, DPoint point)
{
    if (m_nState == kContextDrag) {
        m_pContext->ReleaseHook(m_pManager, page, flags, point);
    } else if (m_nState == 1 && m_pPart && !m_bFirstMove && page) {
        CKxParts* part = m_pPart;
        const bool wasStep = part->InCreationStage(1);
        // The feedback belongs to the shape before this release changes it.
        if (!m_bFeedbackLost)
            DrawFeedback(m_last, wasStep);
        m_bFeedbackLost = 0;
        const bool remains = part->InCreationStage(0);
        // These are the conditions under which DrawFeedback shows a scaled part, so the release
        // applies what was on the view.
        const bool scales = !part->CanScaleFreely(m_pContext) && !part->IsFreehand() && !wasStep;
        DPoint d{m_last.x - m_start.x, m_last.y - m_start.y};
        if (remains) {
            m_nHandle = GetCreationHandle(d);
            if (scales)
                ApplyScale(m_last);
            else
                part->MoveHandle(m_pContext, m_nHandle, d.x, d.y);
            // A flat box ends the figure here, as a click without a move would.
            if (!IsFlat(*part)) {
                // The figure waits for its next step with state and capture kept, and the marker
                // drawn here is the one the next move or press erases at m_last.
                if (!scales) {
                    m_nHandle = -1;
                    m_pContext->ClampPoint(&point);
                    m_last = point;
                    part->DrawHandleFeedback(m_pContext, -1, point.x, point.y);
                }
                SetToolCursor(page, flags, point);
                m_pContext->SetAutoScrollTimer(false);
                return;
            }
            part->ResetShape();
        } else {
            FinishPart(page, wasStep, scales, d);
        }
    }
    if (m_nState != 0)
        DropCapture();
    m_nHandle = 0;
    m_nState = 0;
    SetToolCursor(page, flags, point);
    m_pContext->SetAutoScrollTimer(false);
}

// Applies the last drag to the template, then adds a clone of it to the page. It relies on the
// caller having erased the feedback, since the shape changes here.
void CKxRectTool::FinishPart(CKxPartsContainer* page, bool wasStep, bool scales, DPoint d)
{
    CKxParts* part = m_pPart;
    // For a step, MoveHandle gets handle -1 with the point itself instead of an offset, as the
    // marker does.
    if (wasStep) {
        m_nHandle = -1;
        d = m_last;
    } else {
        m_nHandle = GetCreationHandle(d);
    }
    if (scales)
        ApplyScale(m_last);
    else if (!part->IsFreehand() && part->AppliesFinalDrag())
        part->MoveHandle(m_pContext, m_nHandle, d.x, d.y);
    // Nothing is made, as by a click without a move; the tool stays for another drag.
    if (IsFlat(*part)) {
        part->ResetShape();
        return;
    }
    // The template is not on the page: the page before the new part is the state to undo to.
    m_pContext->RecordUndo();
    DeselectAllParts(page);
    std::unique_ptr<CKxParts> clone = part->Clone(false);
    CKxParts* added = nullptr;
    // The page keeps the clone once AddPart succeeds, so it is released from the unique_ptr only
    // then; a refused clone is deleted on return.
    if (clone && page->AddPart(clone.get())) {
        added = clone.release();
        if (added->SelectsAfterCreate()) {
            page->Select(added, false);
            GetAppServices().AddPartToObjectList(added);
        }
    }
    // Reset after cloning, so the next drag starts from an empty template.
    part->ResetShape();
    if (added)
        added->Invalidate(m_pContext, true);
    GetAppServices().AnnounceSelection();
    MarkModified(page);
    m_pManager->RequestTool(m_pContext->OnPartFinished(m_pManager, page, added));
}

void CKxRectTool::OnRButtonDown(CKxPartsContainer*, UINT, DPoint)
{
    EndOnRightPress(true);
}

void CKxRectTool::OnKey(CKxPartsContainer* page, UINT key, UINT flags)
{
    if (key != VK_SPACE) {
        CKxTool::OnKey(page, key, flags);
        return;
    }
    // True just when feedback is on the view, so that it can be redrawn around the change of
    // shape.
    const bool shown = m_nState == 1 && !m_bFirstMove && !m_bFeedbackLost;
    ToggleTemplateClosed(shown, [this] { DrawFeedback(m_last, m_pPart->InCreationStage(1)); });
}

// Drops a running drag and returns true if there was one. The feedback goes first, because drawing
// it needs the shape that ResetShape clears.
bool CKxRectTool::End(bool deletePart, CKxPartsContainer*, bool returnToSelect)
{
    const bool cancelled = m_nState == 1 && m_pPart;
    if (cancelled && !m_bFirstMove && !m_bFeedbackLost)
        DrawFeedback(m_last, m_pPart->InCreationStage(1));
    if (m_pPart)
        m_pPart->ResetShape();
    if (m_nState != 0)
        DropCapture();
    // A cancelled drag keeps the tool; the end request is made only from the idle state. The test
    // therefore stands before ResetAfterEnd.
    if (returnToSelect && m_nState == 0)
        RequestEndKind();
    if (deletePart) {
        delete m_pPart;
        m_pPart = nullptr;
    }
    ResetAfterEnd();
    return cancelled;
}
