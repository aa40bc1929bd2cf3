// Switching between the layout view and the sheet-tab view.
#include "app/MainFrame.h"

#include "app/LayoutViewInput.h"
#include "app/PondrelView.h"
#include "app/SDIDocTemplate.h"
#include "app/SDIWinApp.h"
#include "app/SheetTabSide.h"
#include "document/AppServices.h"
#include "document/PondrelDoc.h"
#include "document/SheetStore.h"
#include "edit/PondrelEvent.h"
#include "model/KxEventDefine.h"
#include "model/KxPartsContainer.h"
#include "platform/profile/Profile.h"

#include <QDockWidget>
#include <QMenuBar>
#include <QToolBar>

namespace {

constexpr int kLayoutMenu = 128;
constexpr int kSheetMenu = 131;

// The mode is kept as 0 for the layout view and 1 for the sheet-tab view, the same numbers
// m_nViewMode holds.
void WriteViewMode(int mode)
{
    platform::AppProfile().WriteProfileInt("Settings", "DisplaySheetFirst", mode);
}

} // namespace

// When the resource gives no bar, the present menu stays. Otherwise QMainWindow takes ownership of
// the new bar and disposes of the old one, so no pointer to the old bar may be kept across this
// call.
void CMainFrame::ReplaceMenu(int resourceId)
{
    if (QMenuBar* bar = LoadMenuResource(resourceId))
        setMenuBar(bar);
}

// Takes the first template view that is not the layout view; null without an application or when
// no template has such a view yet.
QWidget* CMainFrame::GetTabView() const
{
    if (!m_pApp)
        return nullptr;
    for (const auto& docTemplate : m_pApp->GetTemplates()) {
        if (docTemplate->m_pView && docTemplate->m_pView != m_pLayoutView)
            return docTemplate->m_pView;
    }
    return nullptr;
}

void CMainFrame::ClearLayoutUndoLists()
{
    if (m_pLayoutView)
        m_pLayoutView->GetInput().GetContext().ClearUndoLists();
}

void CMainFrame::ShowTabView()
{
    // SwitchView is told the class of the view to show, not the view itself.
    if (QWidget* tabView = GetTabView())
        SwitchView(tabView->metaObject());
    ReplaceMenu(kSheetMenu);
    if (m_pSheetTabs && m_pSheetTabs->GetSheetView())
        m_pSheetTabs->GetSheetView()->setFocus();
}

void CMainFrame::ShowSheetTabView()
{
    m_nViewMode = 1;
    WriteViewMode(m_nViewMode);
    EnterSheetTabView();
}

// Common end of the ways into the sheet-tab view. It leaves m_nViewMode and the profile alone; the
// callers see to those.
void CMainFrame::EnterSheetTabView(bool storeBars)
{
    // Only the layout view's bars are the user's: stored from the sheet-tab view, the layout would
    // be the one with the three bars hidden.
    if (storeBars && IsLayoutViewShown())
        SaveBarState();
    // The casts give the three differently typed pointers one common type, which the braced list
    // needs.
    for (QWidget* bar : {static_cast<QWidget*>(m_pFigureBarHolder), static_cast<QWidget*>(m_pTextBarHolder),
                         static_cast<QWidget*>(m_pObjectListBar)}) {
        if (bar)
            bar->hide();
    }
    if (m_pLayoutView) {
        ClearLayoutUndoLists();
        m_pLayoutView->EndTextEdit();
        m_pLayoutView->DeselectAll();
    }
    CPondrelDoc* document = GetDocument();
    // The document follows the tab, so that both name the same page once the sheet view has the
    // focus.
    if (m_pSheetTabs && document)
        document->SelectPage(m_pSheetTabs->GetPageIndex());
    ShowTabView();
}

// Bars are loaded before the view switch and again at the end, so the stored layout also has the
// last word over the show() of the object list.
void CMainFrame::ShowLayoutView()
{
    m_nViewMode = 0;
    WriteViewMode(m_nViewMode);
    LoadBarState();
    if (m_pObjectListBar)
        m_pObjectListBar->show();
    if (m_pLayoutView)
        SwitchView(m_pLayoutView->metaObject());
    ReplaceMenu(kLayoutMenu);
    if (CPondrelDoc* document = GetDocument(); document && m_pLayoutView) {
        // Without sheet tabs there is no page index to go by, so the document is asked for a page
        // instead.
        CKxPartsContainer* page = m_pSheetTabs ? document->SelectPage(m_pSheetTabs->GetPageIndex())
                                               : document->HitTestPage(nullptr, nullptr);
        m_pLayoutView->SetPage(page);
        ClearLayoutUndoLists();
        m_pLayoutView->SetClickMode(0);
        m_pLayoutView->RefreshLayout();
    }
    LoadBarState();
    RebuildObjectList(m_pLayoutView);
    if (m_pSheetTabs)
        GetAppServices().GetSheetStore().SetCurrentPageIndex(m_pSheetTabs->GetPageIndex());
}

void CMainFrame::ShowSheetViewAfterOpen()
{
    ShowSheetViewFromLayout(true);
}

void CMainFrame::ShowStoredViewMode()
{
    // The bars were just laid out from the stored layout, which stays as the user left it; a store
    // without one keeps the layout the window starts with, for Ctrl+L to come back to.
    ShowSheetViewFromLayout(!HasStoredBarState());
}

// Does nothing unless mode 1 is already set. Unlike ShowSheetTabView it writes no mode to the
// profile, as the mode is not changed here.
void CMainFrame::ShowSheetViewFromLayout(bool storeBars)
{
    if (m_nViewMode != 1)
        return;
    CPondrelDoc* document = GetDocument();
    if (m_pSheetTabs && document && m_pLayoutView)
        m_pLayoutView->SetPage(document->SelectPage(m_pSheetTabs->GetPageIndex()));
    EnterSheetTabView(storeBars);
}

void CMainFrame::ToggleLayoutSheetView()
{
    // The hand tool is ended in the view being left, so this must come before the mode flips.
    if (m_nViewMode == 1) {
        if (m_pSheetTabs)
            m_pSheetTabs->CancelHandTool();
    } else if (m_pLayoutView) {
        m_pLayoutView->GetInput().EndHandTool();
    }
    // The Show methods called below set the same value again and store it: from 0 the mode becomes
    // 1 here, and ShowSheetTabView writes that 1 to the profile.
    m_nViewMode = m_nViewMode == 0 ? 1 : 0;
    CPondrelDoc* document = GetDocument();
    if (!m_pLayoutView || !m_pSheetTabs || !document)
        return;
    CKxPartsContainer* page = document->SelectPage(m_pSheetTabs->GetPageIndex());
    m_pLayoutView->SetPage(page);
    ClearLayoutUndoLists();
    if (m_nViewMode == 1) {
        ShowSheetTabView();
        return;
    }
    // SelectPage can answer null, and the layout view then falls back to the page HitTestPage
    // finds.
    if (!page)
        m_pLayoutView->SetPage(document->HitTestPage(nullptr, nullptr));
    if (m_pLayoutView->GetPage())
        m_pLayoutView->GetPage()->SetEditPart(nullptr);
    ShowLayoutView();
}

// One command with two meanings: it locks while the layout is shown, and otherwise leads back to
// the layout.
void CMainFrame::OnLockOrLayout()
{
    if (IsLayoutViewShown())
        PostCommand(CPondrelView::kLockCommand);
    else
        ShowLayoutView();
}
