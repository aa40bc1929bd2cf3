/*
 * Connects the object list with the page shown in the layout view, in both directions. One group
 * of methods passes changes of the page's parts on to the list and does nothing while there is no
 * list. The other group applies selection, visibility, order and property requests for a part to
 * the page or the view, then has the part redrawn or the selection announced where that is needed.
 * Both directions share m_pLayoutView and m_pObjectList, either of which may be null.
 */
#include "app/MainFrame.h"

#include "app/PondrelView.h"
#include "document/AppServices.h"
#include "document/PondrelDoc.h"
#include "model/KxEventDefine.h"
#include "model/KxParts.h"
#include "model/KxPartsContainer.h"
#include "ui/PartsDlgBar.h"

// A null view stands for the layout view. With neither, the list keeps its content; a view without
// a page passes null on to the list's Rebuild.
void CMainFrame::RebuildObjectList(CPondrelView* view)
{
    if (!view)
        view = m_pLayoutView;
    if (view)
        RebuildObjectList(view->GetPage());
}

void CMainFrame::RebuildObjectList(CKxPartsContainer* page)
{
    if (m_pObjectList)
        m_pObjectList->Rebuild(page);
}

void CMainFrame::AddPartToObjectList(CKxParts* part)
{
    if (m_pObjectList)
        m_pObjectList->AddPart(part);
}

void CMainFrame::RemovePartFromObjectList(CKxParts* part, bool purge)
{
    if (m_pObjectList)
        m_pObjectList->RemovePart(part, purge);
}

void CMainFrame::AddPartsToObjectList(const std::vector<CKxParts*>& parts)
{
    if (m_pObjectList)
        m_pObjectList->AddParts(parts);
}

void CMainFrame::RemovePartsFromObjectList(const std::vector<CKxParts*>& parts)
{
    if (m_pObjectList)
        m_pObjectList->RemoveParts(parts);
}

void CMainFrame::BringPartToFront(CKxParts* part)
{
    if (m_pObjectList)
        m_pObjectList->BringPartToFront(part);
}

void CMainFrame::BringPartForward(CKxParts* part)
{
    if (m_pObjectList)
        m_pObjectList->BringPartForward(part);
}

void CMainFrame::SendPartBackward(CKxParts* part)
{
    if (m_pObjectList)
        m_pObjectList->SendPartBackward(part);
}

void CMainFrame::SendPartToBack(CKxParts* part)
{
    if (m_pObjectList)
        m_pObjectList->SendPartToBack(part);
}

void CMainFrame::SyncObjectListSelection()
{
    // Needs both sides: the list to update and the view whose page holds the selection.
    if (m_pObjectList && m_pLayoutView)
        m_pObjectList->SyncSelection(m_pLayoutView->GetPage());
}

void CMainFrame::SetPartSelection(CKxParts* part, bool select)
{
    CKxPartsContainer* page = m_pLayoutView ? m_pLayoutView->GetPage() : nullptr;
    if (!page || !part)
        return;
    // Select and Deselect report whether anything changed, and only a real change redraws the
    // part. The announcement and the status text below follow in either case.
    const bool changed = select ? page->Select(part, false) : page->Deselect(part);
    if (changed)
        part->Invalidate(&m_pLayoutView->GetEvent(), true);
    GetAppServices().AnnounceSelection();
    // The list deselects the old item after selecting the new one: the pane shows what is left.
    m_pLayoutView->UpdateStatusText();
}

void CMainFrame::SetPartVisible(CKxParts* part, bool visible)
{
    if (!part)
        return;
    // The flag is set first, so the redraw already sees the new state. It is set even without a
    // layout view, which is needed only for the redraw.
    part->SetVisible(visible);
    if (m_pLayoutView)
        part->Invalidate(&m_pLayoutView->GetEvent(), true);
    // No undo point, but the change must not be lost on close.
    if (CPondrelDoc* document = GetDocument())
        document->SetModifiedFlag(true);
}

void CMainFrame::OpenPartProperties(CKxParts* part)
{
    CKxPartsContainer* page = m_pLayoutView ? m_pLayoutView->GetPage() : nullptr;
    if (!page || !part)
        return;
    // A part that is already selected is not selected again, so the selection stays as it is and
    // nothing is redrawn.
    if (!page->IsSelected(part) && page->Select(part, false))
        part->Invalidate(&m_pLayoutView->GetEvent(), true);
    GetAppServices().AnnounceSelection();
    // The properties open for the front of the selection, which is the given part when it is the
    // only one selected. The check keeps front() from being called on an empty selection, as when
    // the page did not take the part.
    if (!page->GetSelection().empty())
        m_pLayoutView->ShowPartProperties(page->GetSelection().front());
}

void CMainFrame::SetPartOrder(const std::vector<CKxParts*>& order)
{
    if (m_pLayoutView)
        m_pLayoutView->SetPartOrder(order);
}

bool CMainFrame::IsCommandEnabled(int id)
{
    // Both start as false, so a command that UpdateCommandState does not answer counts as
    // disabled. The checked state is fetched only because the call requires it.
    bool enabled = false;
    bool checked = false;
    return UpdateCommandState(id, &enabled, &checked) && enabled;
}
