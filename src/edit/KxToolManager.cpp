/*
 * Sends each mouse and key event of a page view to the armed tool, or to the select tool while a
 * guide is being pulled. Tools don't replace themselves during an event: they leave a request, and
 * the manager carries it out once the handler has returned. A pull runs beside the armed tool and
 * ends without changing it, which is why its events finish through EndPullWhenIdle instead of
 * CarryOutSwitch. BeginTool is the direct way in and ends whatever edit, pull or operation is
 * still running first.
 */
#include "edit/KxToolManager.h"

#include "document/AppServices.h"
#include "edit/EditingView.h"
#include "edit/PondrelEvent.h"
#include "model/KxEventDefine.h"
#include "model/KxParts.h"
#include "model/KxPartsContainer.h"

// Just the address of m_select is taken, as that member is constructed after m_pTool. It matches
// the initial kind, kSelect.
CKxToolManager::CKxToolManager() : m_pTool(&m_select) {}

void CKxToolManager::Attach(ViewHost* host, EditingView* view, CKxEventDefine* ctx)
{
    // A null context is accepted; the event handlers then return without doing anything.
    if (ctx)
        ctx->SetView(host);
    m_pView = view;
    m_pContext = ctx;
    for (CKxTool* tool :
         {static_cast<CKxTool*>(&m_select), static_cast<CKxTool*>(&m_rect), static_cast<CKxTool*>(&m_point),
          static_cast<CKxTool*>(&m_rotate), static_cast<CKxTool*>(&m_scroll)})
        tool->Attach(ctx, this);
}

void CKxToolManager::OnButtonDown(CKxPartsContainer* page, UINT flags, double x, double y)
{
    if (!m_pContext)
        return;
    // A pull whose release never came (the mouse was taken elsewhere) ends before the next press.
    EndGuidePull();
    m_pTool->OnButtonDown(page, flags, DPoint{x, y});
    CarryOutSwitch();
}

void CKxToolManager::OnMouseMove(CKxPartsContainer* page, UINT flags, double x, double y)
{
    if (!m_pContext)
        return;
    if (m_bPulling) {
        m_select.OnMouseMove(page, flags, DPoint{x, y});
        return;
    }
    // No switch is carried out here: one requested during a move waits for a later event that
    // calls CarryOutSwitch.
    m_pTool->OnMouseMove(page, flags, DPoint{x, y});
}

void CKxToolManager::OnButtonUp(CKxPartsContainer* page, UINT flags, double x, double y)
{
    if (!m_pContext)
        return;
    if (m_bPulling) {
        m_select.OnButtonUp(page, flags, DPoint{x, y});
        EndPullWhenIdle();
        return;
    }
    m_pTool->OnButtonUp(page, flags, DPoint{x, y});
    CarryOutSwitch();
}

void CKxToolManager::OnDoubleClick(CKxPartsContainer* page, UINT flags, double, double)
{
    if (!m_pContext)
        return;
    EndGuidePull();
    m_pTool->OnDoubleClick(page, flags);
    CarryOutSwitch();
}

void CKxToolManager::OnRButtonDown(CKxPartsContainer* page, UINT flags, double x, double y)
{
    if (!m_pContext)
        return;
    if (m_bPulling) {
        m_select.OnRButtonDown(page, flags, DPoint{x, y});
        EndPullWhenIdle();
        return;
    }
    m_pTool->OnRButtonDown(page, flags, DPoint{x, y});
    CarryOutSwitch();
}

void CKxToolManager::OnKey(CKxPartsContainer* page, UINT key, UINT, UINT flags)
{
    if (!m_pContext)
        return;
    if (m_bPulling) {
        m_select.OnKey(page, key, flags);
        EndPullWhenIdle();
        return;
    }
    m_pTool->OnKey(page, key, flags);
    // A tool left by a key (Esc) is left at once, not at the next click, which it would still take.
    CarryOutSwitch();
}

void CKxToolManager::PullGuide(CKxPartsContainer* page, UINT flags, double x, double y)
{
    if (!m_pContext)
        return;
    // Set before the press, so that GetDragStart and GetDragLast already answer from the select
    // tool. If the press leaves that tool in state 0, the pull ends again at once.
    m_bPulling = 1;
    m_select.PullGuide(page, flags, DPoint{x, y});
    EndPullWhenIdle();
}

void CKxToolManager::EndGuidePull()
{
    if (!m_bPulling)
        return;
    m_select.End(true, nullptr, false);
    FinishPull();
}

bool CKxToolManager::HoldsPress() const
{
    if (m_bPulling)
        return true;
    // The scroll tool is asked through IsDragging; for the others a state other than 0 means a
    // press is held.
    return m_pTool == &m_scroll ? m_scroll.IsDragging() : m_pTool->GetState() != 0;
}

void CKxToolManager::OnFeedbackDropped()
{
    m_pTool->OnFeedbackDropped();
    // When the select tool is itself the armed one, it has already been told by the line above.
    if (m_bPulling && m_pTool != &m_select)
        m_select.OnFeedbackDropped();
}

void CKxToolManager::EndPullWhenIdle()
{
    if (m_bPulling && m_select.GetState() == 0)
        FinishPull();
}

void CKxToolManager::FinishPull()
{
    m_bPulling = 0;
    // The select tool ending its drag asks for itself; the armed tool stays.
    m_bSwitchPending = 0;
    if (auto* context = dynamic_cast<CPondrelEvent*>(m_pContext))
        context->EndRulerPull();
}

void CKxToolManager::RequestTool(int kind)
{
    // A later request replaces an earlier one that has not been carried out yet.
    m_nRequested = kind;
    m_bSwitchPending = 1;
}

void CKxToolManager::CarryOutSwitch()
{
    if (!m_bSwitchPending)
        return;
    SwitchTool();
    // Cleared after the switch, so a request made by the outgoing tool's End does not cause a
    // second one.
    m_bSwitchPending = 0;
}

CKxTool* CKxToolManager::ToolOfKind(int kind)
{
    switch (kind) {
    case kRect:
        return &m_rect;
    case kPoint:
        return &m_point;
    case kRotate:
        return &m_rotate;
    case kScroll:
        return &m_scroll;
    default:
        return &m_select;
    }
}

void CKxToolManager::SwitchTool()
{
    EndGuidePull();
    CKxTool* next = ToolOfKind(m_nRequested);
    // Asking for the kind already armed leaves its operation running; BeginTool, by contrast, ends
    // the current tool even then.
    if (m_nKind != m_nRequested)
        m_pTool->End(true, nullptr, false);
    m_pTool = next;
    m_bPlacing = 0;
    m_nKind = m_nRequested;
}

void CKxToolManager::BeginTool(int kind, CKxPartsContainer* page, CKxParts* part, const DPoint* point,
                               DPoint size, bool centred)
{
    if (CKxParts* edit = page ? page->GetEditPart() : nullptr) {
        edit->EndEdit(page);
        page->SetEditPart(nullptr);
        // An edit left empty takes its part off the page; otherwise the part becomes selected and
        // enters the object list.
        if (edit->IsEmpty()) {
            GetAppServices().RemovePartFromObjectList(edit);
            page->RemovePart(edit, true);
        } else {
            page->Select(edit, false);
            GetAppServices().AddPartToObjectList(edit);
        }
        GetAppServices().AnnounceSelection();
        if (m_pView)
            m_pView->ActivateView();
    }
    EndGuidePull();
    m_pTool->End(true, nullptr, false);
    // A switch asked for by a tool ended outside a mouse event (the hand tool left with its view) would
    // otherwise take the new tool's first press.
    m_bSwitchPending = 0;
    m_bPlacing = 0;
    m_nKind = kind;
    if (kind == kRect) {
        m_rect.SetTemplate(part);
        m_pTool = &m_rect;
        return;
    }
    // Kinds other than kRect and kPoint ignore the part, point and size.
    if (kind != kPoint) {
        m_pTool = ToolOfKind(kind);
        return;
    }
    m_point.SetTemplate(part);
    m_pTool = &m_point;
    // Without a point or a part the tool is merely armed, and placing has not begun.
    if (!point || !part)
        return;
    DPoint at = *point;
    if (m_pContext)
        m_pContext->ClampPoint(&at);
    m_bPlacing = 1;
    DPoint quad[4];
    DRect bounds;
    if (!centred) {
        part->AddPoint(at.x, at.y);
        part->SetSize(size.x, size.y, m_pContext);
        part->GetQuad(quad, 0);
        BoundingDRect(&bounds, quad, 4);
        // Moves the part back by half its bounds, cut to whole units: bounds 101 wide and 50 high
        // give a move of -50 and -25. The bounds come from the quad, so they are measured after
        // SetSize.
        part->Move(-static_cast<double>(TruncToInt((bounds.right - bounds.left) / 2)),
                   -static_cast<double>(TruncToInt((bounds.bottom - bounds.top) / 2)));
    } else {
        part->GetQuad(quad, 0);
        BoundingDRect(&bounds, quad, 4);
        const DPoint c = bounds.CenterPoint();
        // The whole offset is applied unrounded: a centre at 40, 30 and a point at 100, 100 move
        // the part by 60, 70.
        part->Move(at.x - c.x, at.y - c.y);
    }
    // Placing starts from the clamped point, the same one the part was positioned by, so later
    // moves are measured from where the outline is first drawn.
    m_point.StartPlacing(at);
    if (m_pContext)
        m_pContext->DrawPartOutlineAt(part, DPoint{});
}

DPoint CKxToolManager::GetDragStart() const
{
    return m_bPulling ? m_select.GetStart() : m_pTool->GetStart();
}

DPoint CKxToolManager::GetDragLast() const
{
    return m_bPulling ? m_select.GetLast() : m_pTool->GetLast();
}
