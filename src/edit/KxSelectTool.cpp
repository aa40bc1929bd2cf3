/*
 * Selects, moves, copies and resizes parts, drags guides and works with the cells of a table. A
 * press is offered in turn to the context, the guides, the handles and the parts, and the first
 * taker sets m_nState: 1 for a handle, 2 for moving parts, 3 for a guide, 4 for the rubber band,
 * kContextDrag for the context. Moves only draw feedback from m_start to m_last, and a second
 * drawing with the same values erases the first; m_bFeedbackLost says that it is already gone. The
 * release applies m_last, not the raw mouse point, because m_last holds the limited position that
 * was shown. End takes the feedback off and leaves the parts where they were.
 */
#include "edit/KxSelectTool.h"

#include "document/AppServices.h"
#include "edit/EditingView.h"
#include "edit/KxToolManager.h"
#include "edit/PondrelEvent.h"
#include "model/KxEventDefine.h"
#include "model/KxParts.h"
#include "model/KxPartsContainer.h"
#include "model/KxRectParts.h"
#include "parts/KxHyouParts.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Turns v about the origin. Points and offsets turned by the same angle keep their relation, so a
// calculation can be done in the turned frame and turned back.
DPoint RotateVector(DPoint v, double radians)
{
    DPoint p = v;
    RotatePoint(radians, DPoint{}, &p);
    return p;
}

// Takes the size from one value and the sign from the other: -12 with the sign of 30 gives 12.
double WithSignOf(double magnitude, double sign)
{
    return std::copysign(std::abs(magnitude), sign);
}

// The move feedback at an offset: the selection's outline, or the rule of a table in cell mode.
void DrawMoveOutline(CKxEventDefine* context, CKxParts* pressed, CKxPartsContainer* page, bool table,
                     DPoint offset)
{
    if (table)
        pressed->DrawHandleFeedback(context, 0, offset.x, offset.y);
    else
        context->DrawSelectionOutline(page, offset);
}

} // namespace

// The order decides who wins where things overlap: a guide before a handle, a handle before the
// part under it. A press that closes an in-place edit does nothing more, so the state stays 0.
void CKxSelectTool::OnButtonDown(CKxPartsContainer* page, UINT flags, DPoint point)
{
    ClearPress();
    if (!page || EndInPlaceEdit(page))
        return;
    StartPress(point);
    if (m_pContext->OnViewClick(m_pManager, page, flags, point)) {
        TakeCapture();
        m_nState = kContextDrag;
        return;
    }
    if (PressGuide(page, flags, point))
        return;
    if (PressHandle(page, flags, point))
        return;
    PressPart(page, flags, point);
}

// Starts a guide drag directly, without ending an edit or asking the context first. If no guide is
// at the point, the tool stays idle.
void CKxSelectTool::PullGuide(CKxPartsContainer* page, UINT flags, DPoint point)
{
    ClearPress();
    StartPress(point);
    PressGuide(page, flags, point);
}

// Must run before a new press is tried, because the Press methods set the state only when they
// take the press.
void CKxSelectTool::ClearPress()
{
    m_nState = 0;
    m_pGuide = nullptr;
    m_bStartOutline = 0;
    m_bFeedbackLost = 0;
}

void CKxSelectTool::StartPress(DPoint point)
{
    m_start = m_last = point;
    m_nHandle = 0;
    m_bFirstMove = 1;
}

bool CKxSelectTool::PressGuide(CKxPartsContainer* page, UINT flags, DPoint point)
{
    GuideHit* guide = m_pContext->HitGuide(m_pManager, page, flags, point);
    if (!guide)
        return false;
    m_pGuide = guide;
    TakeCapture();
    m_nState = 3;
    return true;
}

bool CKxSelectTool::PressHandle(CKxPartsContainer* page, UINT flags, DPoint point)
{
    int handle = 0;
    CKxParts* part = page->HitSelectedHandle(point.x, point.y, &handle, m_pContext);
    if (!part)
        return false;
    // The rotate tool gets this same press, so the drag goes on without a second click. With Shift
    // held, the rotation handle resizes like any other.
    if (IsRotationHandle(m_pContext, part, handle) && !(flags & MK_SHIFT)) {
        m_pManager->BeginTool(CKxToolManager::kRotate, page);
        m_pManager->GetCurrentTool()->OnButtonDown(page, flags, point);
        return true;
    }
    TakeCapture();
    m_pPart = part;
    // Offsets are measured from the handle's own position, not from the mouse, so the resize ends
    // with the handle under the mouse even if it was pressed off its middle.
    m_start = m_last = part->GetHandlePos(m_pContext, handle);
    m_pContext->ClampPoint(&m_last);
    m_nHandle = handle;
    m_nState = 1;
    SetToolCursor(page, flags, point);
    // Drawn at the press already, which is why state 1 erases without asking m_bFirstMove.
    DrawDragFeedback(m_last);
    return true;
}

// Returns the table only when it is the whole selection, otherwise null. The cast relies on
// IsTableInCellMode accepting nothing but a CKxHyouParts.
CKxHyouParts* CKxSelectTool::SelectedTableInCellMode(CKxPartsContainer* page) const
{
    if (!page || page->GetSelection().size() != 1)
        return nullptr;
    CKxParts* part = page->GetSelection().front();
    return IsTableInCellMode(m_pContext, part) ? static_cast<CKxHyouParts*>(part) : nullptr;
}

// The table must already be the only selected part, unlocked, unrotated and not yet in cell mode;
// a first click on an unselected table therefore just selects it.
bool CKxSelectTool::PressesInnerRule(CKxPartsContainer* page, CKxParts* hit, DPoint point) const
{
    if (page->GetSelection().size() != 1 || page->GetSelection().front() != hit || hit->IsLocked())
        return false;
    auto* table = dynamic_cast<CKxHyouParts*>(hit);
    return table && !table->IsRotated() && !table->IsCellMode(m_pContext) &&
           table->HitInnerRule(m_pContext, point);
}

// Does nothing unless the context is a CPondrelEvent with a view.
void CKxSelectTool::SendTableModeCommand()
{
    auto* context = dynamic_cast<CPondrelEvent*>(m_pContext);
    if (context && context->GetEditingView())
        context->GetEditingView()->SendCommand(CPondrelEvent::kTableModeCommand);
}

// Starts the rubber band. A table in cell mode is first left, unless the point still touches it:
// then its selection stays and no drag starts.
void CKxSelectTool::PressEmptyPlace(CKxPartsContainer* page, UINT flags, DPoint point)
{
    if (CKxHyouParts* table = SelectedTableInCellMode(page)) {
        UpdateViews(2, table);
        if (table->IntersectsRect(DRect{point.x, point.y, point.x + 1, point.y + 1}, m_pContext, false))
            return;
        page->Deselect(table);
        GetAppServices().AnnounceSelection();
        table->ClearSelection();
    }
    TakeCapture();
    m_nState = 4;
    SetToolCursor(page, flags, point);
}

void CKxSelectTool::PressPart(CKxPartsContainer* page, UINT flags, DPoint point)
{
    CKxParts* hit = page->HitPart(point.x, point.y, m_pContext);
    // A press on an inner rule of the selected table switches to cell mode and picks the rule.
    if (hit && PressesInnerRule(page, hit, point)) {
        m_pContext->RecordUndo();
        SendTableModeCommand();
        EndInPlaceEdit(page);
        // Looked up again, since the change of mode can change what lies under the point.
        hit = page->HitPart(point.x, point.y, m_pContext);
    }
    if (!hit) {
        PressEmptyPlace(page, flags, point);
        return;
    }
    // Read after the possible switch to cell mode: Shift on a table in that mode does not toggle
    // its selection.
    const bool toggle = (flags & MK_SHIFT) && !IsTableInCellMode(m_pContext, hit);
    // A press on an unselected part gives up the cells chosen in other tables, even when Shift
    // keeps those tables selected.
    if (!page->IsSelected(hit)) {
        for (CKxParts* part : page->GetSelection()) {
            if (!IsTableInCellMode(m_pContext, part))
                continue;
            UpdateViews(2, part);
            static_cast<CKxHyouParts*>(part)->ClearSelection();
        }
    }
    if (!page->IsSelected(hit) && !toggle) {
        // A copy, because Deselect changes the list being walked.
        const CKxPartList selected = page->GetSelection();
        for (CKxParts* part : selected) {
            page->Deselect(part);
            RefreshHandles(part);
        }
        GetAppServices().AnnounceSelection();
    }
    if (IsTableInCellMode(m_pContext, hit)) {
        UpdateViews(2, hit);
    } else if (page->Select(hit, toggle)) {
        RefreshHandles(hit);
        GetAppServices().AnnounceSelection();
    }
    // Shift may just have taken the part out of the selection; then there is nothing to drag.
    if (!page->IsSelected(hit))
        return;
    TakeCapture();
    m_pPart = hit;
    m_nState = 2;
    SetToolCursor(page, flags, point);
}

// Draws or erases the resize feedback for the handle at last, as a scaling about the opposite
// handle or as a moved handle.
void CKxSelectTool::DrawDragFeedback(DPoint last)
{
    if (!m_pPart)
        return;
    const DPoint d{last.x - m_start.x, last.y - m_start.y};
    if (!m_pPart->CanScaleFreely(m_pContext)) {
        const DPoint o = m_pPart->GetOppositeHandle(m_pContext, m_nHandle);
        const DPoint f = ScaleFactors(m_pPart->GetHandlePos(m_pContext, m_nHandle), o, d);
        m_pPart->DrawScaleFeedback(m_pContext, f.x, f.y, o.x, o.y);
        return;
    }
    // Rounded as in MoveHandle, so that the erase matches the drawing: from 10.4 an offset of 6.7
    // is drawn as 7, m_last becomes 17.4, and the offset found here is 7 again.
    m_pPart->DrawHandleFeedback(m_pContext, m_nHandle, RoundToInt(d.x), RoundToInt(d.y));
}

// States 1 and 2 return early once they have set m_last to a limited position; the lines after the
// switch would overwrite it with the raw mouse point.
void CKxSelectTool::OnMouseMove(CKxPartsContainer* page, UINT flags, DPoint point)
{
    switch (m_nState) {
    case 0:
        m_pContext->SetHoverCursor(m_pManager, page, flags, point);
        break;
    case kContextDrag:
        m_pContext->DragHook(m_pManager, page, flags, point);
        break;
    case 1:
        if (m_pPart) {
            SetToolCursor(page, flags, point);
            if (!m_bFeedbackLost)
                DrawDragFeedback(m_last);
            m_bFeedbackLost = 0;
            m_pContext->AutoScroll(m_pManager, page, point);
            m_pContext->ClampPoint(&point);
            MoveHandle(flags, point);
            return;
        }
        break;
    case 2:
        MovePartsFeedback(page, flags, point);
        return;
    case 3:
        if (m_pGuide) {
            RestoreLostGuideLine();
            m_pContext->BeginGuideDrag(m_pManager, m_pGuide, flags, point);
        }
        break;
    case 4:
        SetToolCursor(page, flags, point);
        // The band is erased before m_last changes and drawn after it, since the call itself is
        // given no points.
        if (!m_bFirstMove && !m_bFeedbackLost)
            m_pContext->DrawRubberBand(m_pManager);
        m_pContext->AutoScroll(m_pManager, page, point);
        m_last = point;
        m_pContext->DrawRubberBand(m_pManager);
        break;
    default:
        break;
    }
    m_last = point;
    m_bFirstMove = 0;
    m_bFeedbackLost = 0;
}

// Limits the resize to what the keys and the part allow, then draws it. The caller has already
// erased the feedback at m_last, so each way out of here must leave one drawing on the view.
void CKxSelectTool::MoveHandle(UINT flags, DPoint point)
{
    CKxParts* part = m_pPart;
    const int count = part->GetHandleCount(m_pContext);
    const bool freeForm = m_pContext->UseRotatedFrame(part) && part->IsFreeForm();
    // On a part with eight or nine handles the corners, which are even, keep the proportions by
    // themselves, and the odd side handles ignore Shift. Ctrl turns this off, so a corner moves
    // freely; Ctrl with Shift acts as Shift alone, on the sides too.
    if (!(flags & MK_CONTROL)) {
        if ((count == 8 || count == 9) && !freeForm && m_nHandle < 8) {
            if (m_nHandle % 2 == 0)
                flags |= MK_SHIFT;
            else
                flags &= ~MK_SHIFT;
        }
    } else if (flags & MK_SHIFT) {
        flags &= ~MK_CONTROL;
    }

    DPoint d{point.x - m_start.x, point.y - m_start.y};
    if ((flags & MK_SHIFT) && !freeForm) {
        if (!part->CanScaleFreely(m_pContext)) {
            // Both offsets take the smaller size and keep their own signs: (30, -12) becomes (12,
            // -12).
            if (std::abs(d.x) > std::abs(d.y))
                d.x = WithSignOf(d.y, d.x);
            else
                d.y = WithSignOf(d.x, d.y);
        } else {
            DPoint h = part->GetHandlePos(m_pContext, m_nHandle);
            DPoint o = part->GetOppositeHandle(m_pContext, m_nHandle);
            double angle = 0.0;
            // The proportions hold along the part's own sides, so handle, opposite handle and
            // offset are first turned back by the part's angle. A flip changes that angle: 30
            // degrees becomes 150 when flipped horizontally, and 210 when flipped both ways.
            if (part->GetAngle() != 0 && !part->ConstrainsToAxis()) {
                angle = part->GetAngle();
                if (auto* rect = dynamic_cast<CKxRectParts*>(part)) {
                    if (rect->GetFlipFlags() & KXRECT_FLIP_HORZ)
                        angle = NormalizeDegrees(180 - angle);
                    if (rect->GetFlipFlags() & KXRECT_FLIP_VERT)
                        angle = NormalizeDegrees(360 - angle);
                }
                const double r = -angle * M_PI / 180.0;
                h = RotateVector(h, r);
                o = RotateVector(o, r);
                d = RotateVector(d, r);
            }
            if (part->ConstrainsToAxis()) {
                if (std::abs(d.x) >= std::abs(d.y))
                    d.y = 0;
                else
                    d.x = 0;
            } else {
                const DPoint f = ScaleFactors(h, o, d);
                // The smaller factor is used for both directions: 1.2 and 1.4 give 1.2, so a
                // handle 100 by 50 from the opposite one goes to 120 by 60 and the offset is (20,
                // 10). The signs are kept, so the handle can be pulled across to the other side.
                const double m = std::min(std::abs(f.x), std::abs(f.y));
                const DPoint moved{o.x + (h.x - o.x) * WithSignOf(m, f.x),
                                   o.y + (h.y - o.y) * WithSignOf(m, f.y)};
                d = DPoint{moved.x - h.x, moved.y - h.y};
                if (angle != 0)
                    d = RotateVector(d, angle * M_PI / 180.0);
            }
        }
    }

    // The part may change both the handle and the offset here, so the positions and factors are
    // worked out again below instead of reusing those above.
    part->AdjustHandleDrag(m_pContext, flags, &m_nHandle, &d, m_start);

    const DPoint h = part->GetHandlePos(m_pContext, m_nHandle);
    const DPoint o = part->GetOppositeHandle(m_pContext, m_nHandle);
    const DPoint f = ScaleFactors(h, o, d);
    const bool scaleFreely = part->CanScaleFreely(m_pContext);
    // A part held to an axis is exempt when it scales freely: a level line has no height and is
    // still valid.
    if ((f.x == 0 || f.y == 0) && (!scaleFreely || !part->ConstrainsToAxis())) {
        // A box of no width or height is refused: the old feedback comes back.
        DrawDragFeedback(m_last);
        m_bFeedbackLost = 0;
        return;
    }
    if (!scaleFreely) {
        part->DrawScaleFeedback(m_pContext, f.x, f.y, o.x, o.y);
        // The limited offset is stored, so the next erase and the release use exactly what was
        // drawn.
        m_last = DPoint{m_start.x + d.x, m_start.y + d.y};
    } else {
        const DPoint rounded{static_cast<double>(RoundToInt(d.x)), static_cast<double>(RoundToInt(d.y))};
        part->DrawHandleFeedback(m_pContext, m_nHandle, rounded.x, rounded.y);
        m_last = DPoint{m_start.x + rounded.x, m_start.y + rounded.y};
    }
    m_bFirstMove = 0;
    m_bFeedbackLost = 0;
}

bool CKxSelectTool::PressedTableInCellMode(CKxPartsContainer* page) const
{
    return page && page->GetSelection().size() == 1 && IsTableInCellMode(m_pContext, m_pPart);
}

// Shows where the selection would land. Nothing moves before the release, so the offset is counted
// from the press and not from the last move.
void CKxSelectTool::MovePartsFeedback(CKxPartsContainer* page, UINT flags, DPoint point)
{
    SetToolCursor(page, flags, point);
    // When FirstQuery says no, nothing is drawn, but m_last still follows the mouse.
    if (m_pPart && m_pContext->FirstQuery()) {
        const DPoint old{m_last.x - m_start.x, m_last.y - m_start.y};
        DPoint d{point.x - m_start.x, point.y - m_start.y};
        const bool table = PressedTableInCellMode(page);
        // Shift keeps the larger direction, and equal offsets go vertical: (5, 5) becomes (0, 5).
        // Clamping follows, so the result stays within the limits for the selection as a whole.
        if ((flags & MK_SHIFT) && !table) {
            if (std::abs(d.x) > std::abs(d.y))
                d.y = 0;
            else
                d.x = 0;
        }
        m_pContext->ClampMove(&d, page->GetSelectionBounds());
        point = DPoint{m_start.x + d.x, m_start.y + d.y};
        // A cell range that stays in its cell has nothing to redraw.
        if (!(table && m_pPart->GetCellFlag() != 0 &&
              !static_cast<CKxHyouParts*>(m_pPart)->IsOtherCell(d.x, d.y))) {
            // The first drawing shows the feedback where it started; later ones erase the last one.
            if (!m_bFeedbackLost || m_bFirstMove)
                DrawMoveOutline(m_pContext, m_pPart, page, table, old);
            // On the first move the offset drawn above is zero and that outline stays at the start
            // beside the moving one. The flag remembers that it has to be erased too.
            if (m_bFirstMove)
                m_bStartOutline = 1;
            m_bFeedbackLost = 0;
            m_pContext->AutoScroll(m_pManager, page, point);
            DrawMoveOutline(m_pContext, m_pPart, page, table, d);
        }
    }
    m_last = point;
    m_bFirstMove = 0;
    m_bFeedbackLost = 0;
}

// The start outline is lost together with the moving one; drawing it once more to erase it would
// put it back.
void CKxSelectTool::OnFeedbackDropped()
{
    CKxTool::OnFeedbackDropped();
    m_bStartOutline = 0;
}

// A horizontal guide is placed by the y of m_last, a vertical one by its x.
void CKxSelectTool::DrawGuideLine()
{
    if (auto* context = dynamic_cast<CPondrelEvent*>(m_pContext); context && m_pGuide)
        context->DrawGuideFeedback(*m_pGuide, m_pGuide->horizontal ? m_last.y : m_last.x);
}

void CKxSelectTool::RestoreLostGuideLine()
{
    // The context's guide drag erases the line at the last point first: drawn again, that finds it.
    if (m_bFeedbackLost)
        DrawGuideLine();
    m_bFeedbackLost = 0;
}

// Takes off the moving outline and the one left at the start. Call it once per drag, while m_last
// and m_pPart are still set: a second call would draw the moving outline again.
void CKxSelectTool::EraseMoveOutlines(CKxPartsContainer* page)
{
    const bool table = PressedTableInCellMode(page);
    // A cell range repaints itself instead of drawing feedback.
    if (m_bFirstMove || (table && m_pPart->GetCellFlag() != 0)) {
        m_bStartOutline = 0;
        return;
    }
    if (!m_bFeedbackLost)
        DrawMoveOutline(m_pContext, m_pPart, page, table, DPoint{m_last.x - m_start.x, m_last.y - m_start.y});
    if (m_bStartOutline)
        DrawMoveOutline(m_pContext, m_pPart, page, table, DPoint{});
    m_bStartOutline = 0;
}

void CKxSelectTool::OnButtonUp(CKxPartsContainer* page, UINT flags, DPoint point)
{
    switch (m_nState) {
    case kContextDrag:
        m_pContext->ClampPoint(&point);
        m_pContext->ReleaseHook(m_pManager, page, flags, point);
        break;
    case 1:
        if (m_pPart && page) {
            if (!m_bFeedbackLost)
                DrawDragFeedback(m_last);
            // The resize is applied with the last shown offset. Erasing, the opposite handle and
            // the factors all need the old shape, so they come before Scale or MoveHandle.
            const DPoint d{m_last.x - m_start.x, m_last.y - m_start.y};
            m_pContext->RecordUndo();
            m_pPart->Invalidate(m_pContext, true);
            if (!m_pPart->CanScaleFreely(m_pContext)) {
                const DPoint o = m_pPart->GetOppositeHandle(m_pContext, m_nHandle);
                const DPoint f = ScaleFactors(m_pPart->GetHandlePos(m_pContext, m_nHandle), o, d);
                m_pPart->Scale(m_pContext, f.x, f.y, o.x, o.y);
            } else {
                m_pPart->MoveHandle(m_pContext, m_nHandle, d.x, d.y);
            }
            m_pPart->Invalidate(m_pContext, true);
            MarkModified(page);
        }
        break;
    case 2:
        if (m_pPart && page)
            ReleaseMove(page, flags);
        break;
    case 3:
        if (m_pGuide) {
            RestoreLostGuideLine();
            m_pContext->DragGuide(m_pManager, m_pGuide, flags, point);
        }
        break;
    case 4:
        if (page) {
            if (!m_bFirstMove && !m_bFeedbackLost)
                m_pContext->DrawRubberBand(m_pManager);
            // The drag may have gone up or left: from (80, 60) to (20, 10) the corners must be
            // swapped before they make a usable rectangle. A click without a move arrives here as
            // a band of a single point.
            DRect band{m_start.x, m_start.y, m_last.x, m_last.y};
            NormalizeDRect(band);
            const CKxPartList changed = page->SelectInRect(band, (flags & MK_SHIFT) != 0, m_pContext);
            for (CKxParts* part : changed)
                RefreshHandles(part);
            if (!changed.empty())
                GetAppServices().AnnounceSelection();
        }
        break;
    default:
        break;
    }
    // The common end for every state, including a press that nothing took; the capture is dropped
    // only if a state had been entered.
    const int state = m_nState;
    m_pPart = nullptr;
    m_nHandle = 0;
    if (state != 0)
        DropCapture();
    m_nState = 0;
    m_pGuide = nullptr;
    m_bStartOutline = 0;
    SetToolCursor(page, flags, point);
    m_pContext->SetAutoScrollTimer(false);
}

// Moves the selection or, with Ctrl, puts copies at the new place and leaves the originals. A
// click without a move changes nothing.
void CKxSelectTool::ReleaseMove(CKxPartsContainer* page, UINT flags)
{
    if (m_bFirstMove)
        return;
    EraseMoveOutlines(page);
    const DPoint d{m_last.x - m_start.x, m_last.y - m_start.y};
    // Dragged back to the start: the outlines are gone, and no undo point is made.
    if (d.x == 0 && d.y == 0)
        return;
    if (PressedTableInCellMode(page) && m_pPart->GetCellFlag() != 0) {
        // Dragging over cells only chooses a range: nothing moves, so no undo point and no change.
        m_pPart->Invalidate(m_pContext, true);
        return;
    }
    m_pContext->RecordUndo();
    // A copy, since the selection itself is changed below while this list is still needed.
    const CKxPartList selected = page->GetSelection();
    // Copying needs Ctrl and a yes from SecondQuery, and is not done for a table in cell mode;
    // everything else is a plain move.
    if (!(flags & MK_CONTROL) || !m_pContext->SecondQuery() || IsTableInCellMode(m_pContext, m_pPart)) {
        for (CKxParts* part : selected) {
            part->Invalidate(m_pContext, true);
            part->Move(d.x, d.y);
            part->Invalidate(m_pContext, true);
        }
        MarkModified(page);
        return;
    }
    std::vector<CKxParts*> clones;
    for (CKxParts* part : selected) {
        // Locked parts are not copied, though they lose the selection below with the other
        // originals.
        if (part->IsLocked())
            continue;
        std::unique_ptr<CKxParts> clone = part->Clone(false);
        if (!clone)
            continue;
        clone->SetContainer(page);
        // A refused clone is still held by the unique_ptr and is deleted here; an accepted one is
        // released, as the page keeps it.
        if (!page->AddPart(clone.get()))
            continue;
        clones.push_back(clone.release());
        clones.back()->Move(d.x, d.y);
    }
    for (CKxParts* part : selected) {
        page->Deselect(part);
        part->Invalidate(m_pContext, true);
    }
    // Goes backwards, so clones A, B and C enter the object list as C, B, A.
    for (auto it = clones.rbegin(); it != clones.rend(); ++it)
        GetAppServices().AddPartToObjectList(*it);
    for (CKxParts* clone : clones) {
        page->Select(clone, false);
        clone->Invalidate(m_pContext, true);
    }
    GetAppServices().AnnounceSelection();
    MarkModified(page);
}

void CKxSelectTool::OnDoubleClick(CKxPartsContainer* page, UINT flags)
{
    m_pContext->OnDoubleClick(page, flags);
}

// The context menu switch is cleared only if this press cancelled a drag; otherwise it is left as
// it is.
void CKxSelectTool::OnRButtonDown(CKxPartsContainer* page, UINT, DPoint)
{
    if (End(m_pManager->IsSwitchPending(), page, true))
        m_pContext->SetContextMenuSwitch(0);
}

// Escape ends the tool as a right press does, and an arrow moves the selection by one unit, with
// up as negative y.
void CKxSelectTool::OnKey(CKxPartsContainer* page, UINT key, UINT flags)
{
    DPoint offset;
    switch (key) {
    case VK_ESCAPE:
        End(m_pManager->IsSwitchPending(), page, true);
        return;
    case VK_LEFT:
        offset = DPoint{-1, 0};
        break;
    case VK_UP:
        offset = DPoint{0, -1};
        break;
    case VK_RIGHT:
        offset = DPoint{1, 0};
        break;
    case VK_DOWN:
        offset = DPoint{0, 1};
        break;
    default:
        CKxTool::OnKey(page, key, flags);
        return;
    }
    Nudge(page, offset);
}

void CKxSelectTool::Nudge(CKxPartsContainer* page, DPoint offset)
{
    if (!page)
        return;
    // At least one part must be neither locked nor an exclusive selection, or no undo point is
    // made for a key that moves nothing.
    bool movable = false;
    for (CKxParts* part : page->GetSelection())
        movable = movable || (!part->IsLocked() && !part->IsExclusiveSelection());
    if (!movable)
        return;
    m_pContext->RecordUndo();
    // One offset, clamped for the bounds of the whole selection, is used for all the moved parts,
    // so they keep their distances at the edge.
    m_pContext->ClampMove(&offset, page->GetSelectionBounds());
    for (CKxParts* part : page->GetSelection()) {
        if (part->IsExclusiveSelection())
            continue;
        part->Invalidate(m_pContext, true);
        part->Move(offset.x, offset.y);
        part->Invalidate(m_pContext, true);
    }
    MarkModified(page);
}

// Cancels whatever drag is running and returns true if there was one; idle and kContextDrag return
// false. Parts need no restoring, because they change only at the release.
bool CKxSelectTool::End(bool, CKxPartsContainer* page, bool returnToSelect)
{
    bool cancelled = false;
    switch (m_nState) {
    case 1:
        // The press drew the first feedback already.
        if (m_pPart) {
            if (!m_bFeedbackLost)
                DrawDragFeedback(m_last);
            m_pPart->Invalidate(m_pContext, true);
        }
        cancelled = true;
        break;
    case 2:
        if (m_pPart && !m_bFirstMove) {
            // Without a page, the pressed part's container stands in, as the outline is drawn for
            // a page's selection.
            EraseMoveOutlines(page ? page : m_pPart->GetContainer());
            m_pPart->Invalidate(m_pContext, true);
        }
        cancelled = true;
        break;
    case 3:
        if (m_pGuide) {
            // The guide stays where it was; its drag line goes.
            if (!m_bFeedbackLost)
                DrawGuideLine();
            m_pContext->InvalidateDocRect(nullptr, true);
        }
        cancelled = true;
        break;
    case 4:
        if (!m_bFirstMove && !m_bFeedbackLost)
            m_pContext->DrawRubberBand(m_pManager);
        cancelled = true;
        break;
    default:
        break;
    }
    // Done in any state, so Escape also leaves a table in cell mode when no drag is running.
    if (CKxHyouParts* table = SelectedTableInCellMode(page)) {
        UpdateViews(2, table);
        page->Deselect(table);
        GetAppServices().AnnounceSelection();
        table->ClearSelection();
    }
    const int state = m_nState;
    m_pPart = nullptr;
    m_nHandle = 0;
    m_nState = 0;
    m_pGuide = nullptr;
    m_bStartOutline = 0;
    if (state != 0)
        DropCapture();
    m_pContext->SetAutoScrollTimer(false);
    // Asked for even after a cancelled drag, unlike in the tools that create or rotate.
    if (returnToSelect)
        RequestEndKind();
    return cancelled;
}
