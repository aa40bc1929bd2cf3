/*
 * Gives the editing tools their default event handling and the steps they share, such as ending an
 * in-place edit, repainting handles, handing a drag to the context and cleaning up after an
 * operation. Events reach a tool through its manager, while drawing, capture and cursor work goes
 * out through the context, so Attach has to supply both before a tool is used. State, part and
 * handle carry one operation from press to release, and the base End puts them back to idle. Two
 * free functions at the end answer questions about handles.
 */
#include "edit/KxTool.h"

#include "document/AppServices.h"
#include "document/PondrelDoc.h"
#include "edit/EditingView.h"
#include "edit/KxToolManager.h"
#include "edit/PondrelEvent.h"
#include "model/KxEventDefine.h"
#include "model/KxParts.h"
#include "model/KxPartsContainer.h"
#include "model/ViewHost.h"
#include "parts/KxBezierParts.h"
#include "parts/KxPolyParts.h"

#include <cmath>

void CKxTool::OnButtonDown(CKxPartsContainer*, UINT, DPoint) {}

void CKxTool::OnMouseMove(CKxPartsContainer*, UINT, DPoint) {}

void CKxTool::OnButtonUp(CKxPartsContainer*, UINT, DPoint) {}

void CKxTool::OnDoubleClick(CKxPartsContainer*, UINT) {}

void CKxTool::OnRButtonDown(CKxPartsContainer*, UINT, DPoint) {}

void CKxTool::Unused() {}

void CKxTool::OnKey(CKxPartsContainer*, UINT key, UINT flags)
{
    if (key == VK_ESCAPE) {
        End(m_pManager && m_pManager->IsSwitchPending(), nullptr, true);
        return;
    }
    if (key != VK_PRIOR && key != VK_NEXT)
        return;
    EditingView* view = m_pManager ? m_pManager->GetEditingView() : nullptr;
    if (!view)
        return;
    // Read before scrolling, because the context needs the old position to adjust the last drag
    // point afterwards.
    const POINT before = view->GetScrollPosition();
    const int code = key == VK_PRIOR ? kScrollLineUp : kScrollLineDown;
    if (flags & MK_CONTROL)
        view->OnHScroll(code, 0);
    else
        view->OnVScroll(code, 0);
    if (auto* ctx = dynamic_cast<CPondrelEvent*>(m_pContext))
        ctx->AdjustLastPointForScroll(before);
}

void CKxTool::Finish(CKxPartsContainer*) {}

// Forgets the part without deleting it, whatever deletePart says, and returns false because
// nothing was cancelled here.
bool CKxTool::End(bool, CKxPartsContainer*, bool)
{
    m_pPart = nullptr;
    m_nHandle = 0;
    m_nState = 0;
    return false;
}

bool CKxTool::EndInPlaceEdit(CKxPartsContainer* page)
{
    CKxParts* edit = page ? page->GetEditPart() : nullptr;
    if (!edit)
        return false;
    edit->EndEdit(page);
    // The page lets go of the edit part before the emptiness test, so it no longer refers to a
    // part that may be removed just below.
    page->SetEditPart(nullptr);
    if (m_pContext)
        m_pContext->OnEndEdit(edit);
    if (edit->IsEmpty()) {
        GetAppServices().RemovePartFromObjectList(edit);
        page->RemovePart(edit, true);
    } else {
        page->Select(edit, false);
        GetAppServices().AddPartToObjectList(edit);
    }
    GetAppServices().AnnounceSelection();
    if (EditingView* view = m_pManager ? m_pManager->GetEditingView() : nullptr)
        view->ActivateView();
    return true;
}

void CKxTool::TakeCapture()
{
    if (m_pContext)
        m_pContext->SetCapture();
}

void CKxTool::DropCapture()
{
    if (m_pContext)
        m_pContext->ReleaseCapture();
}

void CKxTool::SetToolCursor(CKxPartsContainer* page, UINT flags, DPoint point)
{
    if (m_pContext)
        m_pContext->SetToolCursor(m_pManager, page, flags, point);
}

void CKxTool::RefreshHandles(CKxParts* part)
{
    if (!part || !m_pContext)
        return;
    const int count = part->GetHandleCount(m_pContext);
    if (count <= 0)
        return;
    DRect area = m_pContext->GetHandleRect(part, 0);
    for (int i = 1; i < count; ++i)
        UnionDRect(&area, area, m_pContext->GetHandleRect(part, i));
    NormalizeDRect(area);
    // A pixel more on each side for the odd-sized squares and the round handle.
    DPoint margin{2, 2};
    m_pContext->SizeToDoc(&margin);
    // The converted margin can come out negative where an axis runs the other way; abs keeps the
    // area growing instead of shrinking.
    area.Inflate(std::abs(margin.x), std::abs(margin.y));
    m_pContext->InvalidateDocRect(&area, true);
}

void CKxTool::UpdateViews(long hint, CKxParts* part)
{
    GetAppServices().UpdateAllViews(nullptr, hint, part);
}

void CKxTool::MarkModified(CKxPartsContainer* page)
{
    if (page && page->GetOwner())
        page->GetOwner()->SetModifiedFlag(true);
}

void CKxTool::RequestEndKind()
{
    // Leaves a request with the manager, which switches when it next carries one out; this tool is
    // still the current one on return.
    if (m_pManager && m_pContext)
        m_pManager->RequestTool(m_pContext->OnToolEnd(m_pManager));
}

void CKxTool::DeselectAllParts(CKxPartsContainer* page)
{
    if (!page)
        return;
    // Walks a copy, because Deselect changes the page's selection during the loop.
    const CKxPartList selected = page->GetSelection();
    for (CKxParts* part : selected) {
        page->Deselect(part);
        part->Invalidate(m_pContext, true);
    }
}

bool CKxTool::StartContextDrag(CKxPartsContainer* page, UINT flags, DPoint point)
{
    if (!m_pContext->OnViewClick(m_pManager, page, flags, point))
        return false;
    m_nState = kContextDrag;
    TakeCapture();
    return true;
}

// Returns false just for state 1 with a part. A tool that uses states 2 to 4 has to handle those
// moves before calling, since here they would merely set the hover cursor.
bool CKxTool::PassMoveOutsideDrag(CKxPartsContainer* page, UINT flags, DPoint point)
{
    if (m_nState == kContextDrag) {
        m_pContext->DragHook(m_pManager, page, flags, point);
        return true;
    }
    if (m_nState != 1 || !m_pPart) {
        m_pContext->SetHoverCursor(m_pManager, page, flags, point);
        return true;
    }
    return false;
}

void CKxTool::EndOnRightPress(bool menuShutAlways)
{
    const bool cancelled = End(m_pManager->IsSwitchPending(), nullptr, true);
    if (cancelled || menuShutAlways)
        m_pContext->SetContextMenuSwitch(0);
}

void CKxTool::ToggleTemplateClosed(bool feedbackShown, const std::function<void()>& drawFeedback)
{
    if (!m_pPart)
        return;
    // The first drawing must still see the old shape: drawing the same feedback again erases it,
    // and after the toggle the old lines would stay.
    if (feedbackShown)
        drawFeedback();
    m_pPart->ToggleClosed();
    if (feedbackShown)
        drawFeedback();
}

// Leaves m_pPart and the start and last points alone; an End that must forget the part clears it
// itself.
void CKxTool::ResetAfterEnd()
{
    m_nHandle = 0;
    m_nState = 0;
    m_bFeedbackLost = 0;
    if (m_pContext)
        m_pContext->SetAutoScrollTimer(false);
}

DPoint ScaleFactors(DPoint h, DPoint o, DPoint d)
{
    // With h.x 30, o.x 10 and d.x 10 the factor is 30 / 20 = 1.5; with d.x -30 it is -10 / 20 =
    // -0.5, a mirrored box. Equal coordinates give 1 and avoid dividing by zero.
    const double fx = h.x - o.x != 0 ? (h.x + d.x - o.x) / (h.x - o.x) : 1.0;
    const double fy = h.y - o.y != 0 ? (h.y + d.y - o.y) / (h.y - o.y) : 1.0;
    return DPoint{fx, fy};
}

bool IsRotationHandle(CKxEventDefine* ctx, CKxParts* part, int handle)
{
    if (!part)
        return false;
    if (ctx && ctx->UseRotatedFrame(part))
        return handle == 2 && !part->IsKindOf(PV2_RUNTIME_CLASS(CKxPolyParts)) &&
               !part->IsKindOf(PV2_RUNTIME_CLASS(CKxBezierParts));
    const int count = part->GetHandleCount(ctx);
    return ((count == 4 || count == 5) && handle == 1) || ((count == 8 || count == 9) && handle == 2);
}
