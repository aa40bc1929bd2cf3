/*
 * Places a part in one of two ways: clicks add points to a template until a double click finishes
 * it, or, while the manager is placing, a ready shape follows the mouse and drops on the next
 * click. Both ways end in Finish, which puts a clone of the template on the page. The feedback
 * outline is drawn and erased by the same call, so it must be erased before m_start, m_last or the
 * template's points change.
 */
#include "edit/KxPointTool.h"

#include "document/AppServices.h"
#include "edit/KxToolManager.h"
#include "model/KxEventDefine.h"
#include "model/KxParts.h"
#include "model/KxPartsContainer.h"

#include <memory>

CKxPointTool::~CKxPointTool()
{
    // The tool owns its template; pages receive only clones of it.
    delete m_pPart;
}

void CKxPointTool::StartPlacing(DPoint point)
{
    m_start = m_last = point;
    m_bFirstMove = 1;
    m_bOutline = 1;
}

bool CKxPointTool::HasPoints() const
{
    return m_pPart && m_pPart->GetPointCount() > 0;
}

bool CKxPointTool::Placing() const
{
    return m_pManager && m_pManager->IsPlacing();
}

// Needs a template; callers check HasPoints first.
DRect CKxPointTool::TemplateBounds() const
{
    DPoint quad[4];
    m_pPart->GetQuad(quad, 0);
    DRect bounds;
    BoundingDRect(&bounds, quad, 4);
    return bounds;
}

void CKxPointTool::DrawOutline()
{
    // While placing, the whole shape is shifted by the mouse travel: from (10, 10) to (15, 12) it
    // is drawn at offset (5, 2). Otherwise the outline runs on to m_last as the next point.
    if (Placing())
        m_pContext->DrawPartOutlineAt(m_pPart, DPoint{m_last.x - m_start.x, m_last.y - m_start.y});
    else
        m_pContext->DrawPartOutline(m_pPart, &m_last);
}

void CKxPointTool::EraseOutline()
{
    if (!m_bOutline || !HasPoints())
        return;
    DrawOutline();
    m_bOutline = 0;
}

void CKxPointTool::OnButtonDown(CKxPartsContainer* page, UINT flags, DPoint point)
{
    EndInPlaceEdit(page);
    // When the context claims the press, later moves and the release go to its hooks until the
    // button comes up.
    if (m_pContext->OnViewClick(m_pManager, page, flags, point)) {
        m_nState = kContextDrag;
        return;
    }
    if (!m_pPart) {
        m_start = m_last = point;
        return;
    }
    if (Placing() && HasPoints()) {
        EraseOutline();
        DPoint offset{point.x - m_start.x, point.y - m_start.y};
        // The offset is limited by the template's bounds, so the whole shape is kept in range and
        // not just the mouse point.
        m_pContext->ClampMove(&offset, TemplateBounds());
        m_pPart->Move(offset.x, offset.y);
        Finish(page);
        m_start = m_last = point;
        return;
    }
    EraseOutline();
    m_pContext->ClampPoint(&point);
    m_pPart->AddPoint(point.x, point.y);
    m_start = m_last = point;
    DrawOutline();
    m_bOutline = 1;
    m_bFirstMove = 1;
}

void CKxPointTool::OnMouseMove(CKxPartsContainer* page, UINT flags, DPoint point)
{
    if (m_nState == kContextDrag) {
        m_pContext->DragHook(m_pManager, page, flags, point);
        return;
    }
    SetToolCursor(page, flags, point);
    if (HasPoints()) {
        EraseOutline();
        if (Placing()) {
            DPoint offset{point.x - m_start.x, point.y - m_start.y};
            m_pContext->ClampMove(&offset, TemplateBounds());
            // The point is rebuilt from the limited offset. With a start of (10, 10) and an offset
            // cut from (40, 10) to (30, 10), m_last becomes (40, 20), and the outline stops there.
            point = DPoint{m_start.x + offset.x, m_start.y + offset.y};
        } else {
            m_pContext->ClampPoint(&point);
        }
        m_last = point;
        DrawOutline();
        m_bOutline = 1;
    }
    m_last = point;
    m_bFirstMove = 0;
}

void CKxPointTool::OnButtonUp(CKxPartsContainer* page, UINT flags, DPoint point)
{
    if (m_nState == kContextDrag) {
        m_pContext->ReleaseHook(m_pManager, page, flags, point);
        m_nState = 0;
    }
    m_pContext->SetAutoScrollTimer(false);
}

void CKxPointTool::OnDoubleClick(CKxPartsContainer* page, UINT)
{
    if (m_nState != kContextDrag && m_pPart)
        Finish(page);
}

void CKxPointTool::Finish(CKxPartsContainer* page)
{
    if (!m_pPart || !page)
        return;
    EraseOutline();
    // The undo state is recorded before the selection and the page change.
    m_pContext->RecordUndo();
    DeselectAllParts(page);
    std::unique_ptr<CKxParts> clone = m_pPart->Clone(false);
    CKxParts* added = nullptr;
    // The page takes ownership only when AddPart succeeds; a refused clone is freed by its
    // unique_ptr and added stays null.
    if (clone && page->AddPart(clone.get())) {
        added = clone.release();
        page->Select(added, false);
        GetAppServices().AddPartToObjectList(added);
    }
    m_pPart->RemoveLastPoint(true);
    if (added)
        added->Invalidate(m_pContext, true);
    GetAppServices().AnnounceSelection();
    MarkModified(page);
    m_pManager->RequestTool(m_pContext->OnPartFinished(m_pManager, page, added));
    m_nState = 0;
}

void CKxPointTool::OnRButtonDown(CKxPartsContainer*, UINT, DPoint)
{
    EndOnRightPress(true);
}

void CKxPointTool::OnKey(CKxPartsContainer* page, UINT key, UINT flags)
{
    if (key != VK_SPACE) {
        CKxTool::OnKey(page, key, flags);
        return;
    }
    // The redraw callback lets the outline on screen follow the change between open and closed.
    ToggleTemplateClosed(m_bOutline && HasPoints(), [this] { DrawOutline(); });
}

bool CKxPointTool::End(bool deletePart, CKxPartsContainer*, bool returnToSelect)
{
    // Both answers are taken first, because resetting or deleting the template below would change
    // HasPoints.
    const bool hadPoints = HasPoints();
    const bool placing = Placing();
    // Erased also when the template goes: the view keeps no feedback of its own.
    EraseOutline();
    // EraseOutline returns early when there are no points, so the flag is cleared here as well.
    m_bOutline = 0;
    if (m_pPart)
        m_pPart->ResetShape();
    if (m_nState != 0)
        DropCapture();
    // With points set and no placing under way, the tool stays active: the first end only discards
    // the shape.
    if (returnToSelect && (!hadPoints || (placing && !deletePart)))
        RequestEndKind();
    if (deletePart) {
        delete m_pPart;
        m_pPart = nullptr;
    }
    m_nState = 0;
    return hadPoints;
}
