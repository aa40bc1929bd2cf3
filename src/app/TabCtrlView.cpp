/*
 * Shows the sheets as a row of tabs at the bottom with one sheet view above it. Tab order and
 * store order must agree, since a tab's index is used directly as the sheet's index. Changing the
 * tab destroys the sheet view, switches the store and builds a new view on the current document.
 * The methods the frame uses to insert, remove, move or select tabs block the row's signals, so
 * they do not set off such a switch themselves. m_pSheetView is null while no sheet is shown, and
 * the methods that forward to it allow for that.
 */
#include "app/TabCtrlView.h"

#include "app/MainFrame.h"
#include "app/PondrelSheetView.h"
#include "app/PondrelView.h"
#include "app/SheetAddDlg.h"
#include "app/SheetCopyDlg.h"
#include "app/SheetMoveDlg.h"
#include "app/SheetRenameDlg.h"
#include "app/SheetTabBar.h"
#include "document/AppServices.h"
#include "document/ChildDoc.h"
#include "document/PondrelDoc.h"
#include "document/SheetStore.h"
#include "edit/HorRulerBar.h"
#include "edit/RulerBar.h"
#include "edit/VerRulerBar.h"
#include "platform/cp932/Cp932.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>

#include <stdexcept>

namespace {

constexpr char kTabBlanks[] = "    ";
// "ｼｰﾄを読込み中です."
constexpr char kLoadingSheets[] = "\xBC\xB0\xC4\x82\xF0\x93\xC7\x8D\x9E\x82\xDD\x92\x86\x82\xC5\x82\xB7.";

SheetStore& Sheets()
{
    return GetAppServices().GetSheetStore();
}

} // namespace

CTabCtrlView::CTabCtrlView(QWidget* parent) : QWidget(parent), m_pTabs(new SheetTabBar(this))
{
    // The tick boxes are only painted, not widgets of their own, so the clicks on them are picked
    // out of the tab row's mouse events.
    m_pTabs->installEventFilter(this);
    connect(m_pTabs, &QTabBar::currentChanged, this, &CTabCtrlView::OnSelChange);
}

CTabCtrlView::~CTabCtrlView()
{
    // The frame goes first: the sheet view keeps only its label for the sheet.
    delete m_pSheetView;
    m_pSheetView = nullptr;
}

CMainFrame* CTabCtrlView::Frame() const
{
    // The cast gives null when the top-level window is not the main frame, so callers have to test
    // the result.
    return qobject_cast<CMainFrame*>(window());
}

CPondrelDoc* CTabCtrlView::Document() const
{
    return Sheets().GetCurrentDocument();
}

int CTabCtrlView::GetTabCount() const
{
    return m_pTabs->count();
}

int CTabCtrlView::GetCurSel() const
{
    return m_pTabs->currentIndex();
}

void CTabCtrlView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // In a widget lower than the row the tabs stay at the top edge instead of starting above it.
    m_pTabs->setGeometry(0, std::max(0, height() - kTabRowHeight), width(), kTabRowHeight);
    PlaceSheetView();
}

void CTabCtrlView::PlaceSheetView()
{
    if (!m_pSheetView)
        return;
    // The size stays at least 1 by 1, even when the widget is smaller than the margins and the tab
    // row together.
    m_pSheetView->setGeometry(kMargin, kMargin, std::max(1, width() - 2 * kMargin),
                              std::max(1, height() - kMargin - kTabRowHeight));
    m_pSheetView->update();
}

void CTabCtrlView::DestroySheetView(bool store)
{
    if (!m_pSheetView)
        return;
    CPondrelSheetView* view = m_pSheetView;
    // The member is cleared before the tear-down, so a call that comes back in during OnDestroy or
    // the delete finds no sheet view rather than a dying one.
    m_pSheetView = nullptr;
    // Without store the view is cut loose from its sheet before OnDestroy, so it has no sheet left
    // to keep its label for.
    if (!store)
        view->SetSheetIndex(-1);
    view->OnDestroy();
    delete view;
}

CPondrelSheetView* CTabCtrlView::CreateSheetView()
{
    // Callers that do not want the old label kept have already called DestroySheetView(false),
    // which makes this call do nothing.
    DestroySheetView(true);
    auto* view = new CPondrelSheetView(this);
    view->SetDocument(Document());
    // Set before PlaceSheetView, which lays out the member and would return at once on null.
    m_pSheetView = view;
    PlaceSheetView();
    view->show();
    // The connections are made before OnInitialUpdate, so status texts and mapping changes it
    // signals already reach the frame.
    if (CMainFrame* frame = Frame()) {
        connect(view, &CPondrelSheetView::statusTextChanged, frame, &CMainFrame::SetPaneText);
        connect(view, &CPondrelSheetView::mappingChanged, frame, &CMainFrame::RecalcRulers);
        if (frame->AreRulersShown() && frame->GetHorRuler() && frame->GetVerRuler()) {
            view->SetRulers(frame->GetHorRuler(), frame->GetVerRuler());
            for (RulerBar* ruler :
                 {static_cast<RulerBar*>(frame->GetHorRuler()), static_cast<RulerBar*>(frame->GetVerRuler())})
                connect(ruler, &RulerBar::marksReset, view, &CPondrelSheetView::ResetRulerMarks);
        }
    }
    // An index out of range during the initial update discards the new view without storing
    // anything, and callers get null, which they must expect.
    try {
        view->OnInitialUpdate();
    } catch (const std::out_of_range&) {
        DestroySheetView(false);
        return nullptr;
    }
    return view;
}

void CTabCtrlView::OnSelChange(int index)
{
    SheetStore& sheets = Sheets();
    if (!Document() || !sheets.GetSheet(index))
        return;
    // The old view goes while its own sheet is still the store's current one; after the switch its
    // label could no longer be matched to it that way.
    DestroySheetView(true);
    // Asked before SwitchToSheet, after which index would be the selected sheet and the comparison
    // would tell nothing. Another sheet starts at label 0; choosing the same sheet again keeps its
    // label.
    const bool otherSheet = sheets.GetSelectedSheetIndex() != index;
    sheets.SwitchToSheet(index, true);
    if (otherSheet)
        sheets.SetCurrentPageIndex(0);
    ShowSheet();
}

// Counts on the caller having checked that there is a document and having switched the store to
// the wanted sheet. The view may come back null, and the layout view and object list are still
// brought up to date then.
void CTabCtrlView::ShowSheet()
{
    CPondrelDoc* document = Document();
    CPondrelSheetView* view = CreateSheetView();
    CMainFrame* frame = Frame();
    CPondrelView* layout = frame ? frame->GetLayoutView() : nullptr;
    if (layout)
        layout->SetPage(document->HitTestPage(nullptr, nullptr));
    if (view)
        view->ResetView();
    if (frame)
        frame->RebuildObjectList(layout);
}

// Loads the selected tab's sheet afresh. Unlike OnSelChange it drops the old view's label and
// selects the one the store remembers.
void CTabCtrlView::ReloadCurrentSheet()
{
    const int index = GetCurSel();
    SheetStore& sheets = Sheets();
    CPondrelDoc* document = Document();
    if (!document || !sheets.GetSheet(index))
        return;
    DestroySheetView(false);
    sheets.SwitchToSheet(index, true);
    CPondrelSheetView* view = CreateSheetView();
    if (!view)
        return;
    // The label is selected first, because the layout view's page is then read back from the sheet
    // view.
    view->SelectLabel(sheets.GetCurrentPageIndex());
    if (CMainFrame* frame = Frame(); frame && frame->GetLayoutView())
        frame->GetLayoutView()->SetPage(view->GetSelectedLabel());
    view->ResetView();
}

void CTabCtrlView::OnInitialUpdate()
{
    SheetStore& sheets = Sheets();
    CMainFrame* frame = Frame();
    // A document without sheets gets one with an empty name through the frame; one with sheets but
    // no tabs gets a tab for each. If tabs are already there, neither branch runs.
    if (sheets.GetSheetCount() == 0 && frame) {
        frame->InsertSheet(0, std::string());
    } else if (sheets.GetSheetCount() > 0 && GetTabCount() == 0) {
        AppServices& app = GetAppServices();
        app.BeginWaitBox(kLoadingSheets);
        {
            // The first tab added becomes current by itself, and setCurrentIndex may change it
            // again; unblocked, each change would load a sheet. ReloadCurrentSheet then loads the
            // right one once.
            const QSignalBlocker blocker(m_pTabs);
            for (int i = 0; i < sheets.GetSheetCount(); ++i)
                m_pTabs->addTab(platform::ToUnicode(sheets.GetSheetName(i)) +
                                QString::fromLatin1(kTabBlanks));
            m_pTabs->setCurrentIndex(sheets.GetSelectedSheetIndex());
        }
        ReloadCurrentSheet();
        app.EndWaitBox();
    }
    // Comes after the sheets and tabs are set up, so that nothing done above leaves the document
    // marked as modified.
    if (CPondrelDoc* document = Document())
        document->SetModifiedFlag(false);
    if (frame)
        frame->RebuildObjectList(frame->GetLayoutView());
}

void CTabCtrlView::DeleteAllTabs()
{
    DestroySheetView(false);
    // Removing the current tab makes a neighbour current, and unblocked that would build a sheet
    // view for a sheet about to go.
    const QSignalBlocker blocker(m_pTabs);
    while (m_pTabs->count() > 0)
        m_pTabs->removeTab(0);
}

bool CTabCtrlView::eventFilter(QObject* watched, QEvent* event)
{
    // Tabs normally switch on the press, so by the release the clicked tab's sheet is the current
    // one, which is what OnTickClick looks at. The event is not consumed, and the tab row still
    // handles it.
    if (watched == m_pTabs && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        OnTickClick(static_cast<QMouseEvent*>(event)->position().toPoint());
    return QWidget::eventFilter(watched, event);
}

void CTabCtrlView::OnTickClick(QPoint point)
{
    if (m_pSheetView)
        m_pSheetView->setFocus(Qt::MouseFocusReason);
    CChildDoc* sheet = Sheets().GetCurrentSheetRecord();
    if (!sheet)
        return;
    const RECT& r = sheet->m_rcTabTick;
    // QRect counts both corner points as inside while the RECT ends one past the box, hence the
    // -1: left 4 and right 14 give the pixels 4 to 13. A rectangle of zeros gives corners 0 and -1
    // and is turned away as empty.
    const QRect box(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
    if (box.isEmpty() || !box.contains(point))
        return;
    sheet->m_nTabTick = sheet->m_nTabTick == 0 ? 1 : 0;
    m_pTabs->update(box);
}

void CTabCtrlView::AddSheetTab(int position, const QString& text)
{
    const QSignalBlocker blocker(m_pTabs);
    m_pTabs->insertTab(position, text);
}

void CTabCtrlView::DeleteTab(int index)
{
    const QSignalBlocker blocker(m_pTabs);
    m_pTabs->removeTab(index);
}

void CTabCtrlView::MoveTab(int from, int to)
{
    const QSignalBlocker blocker(m_pTabs);
    m_pTabs->moveTab(from, to);
}

void CTabCtrlView::SetTabText(int index, const QString& text)
{
    m_pTabs->setTabText(index, text);
}

void CTabCtrlView::SelectSheetTab(int index)
{
    const QSignalBlocker blocker(m_pTabs);
    m_pTabs->setCurrentIndex(index);
}

// The index is not needed, since CreateSheetView works on the store's current document.
void CTabCtrlView::SetSheetIndex(int)
{
    // The frame has made the sheet current; the old view's sheet may no longer be where it was.
    DestroySheetView(false);
    CPondrelSheetView* view = CreateSheetView();
    // While another view is shown in the frame, the focus stays where it is.
    if (view && isVisible())
        view->setFocus(Qt::OtherFocusReason);
}

int CTabCtrlView::GetPageIndex() const
{
    // Without a sheet view the label index remembered by the store answers instead.
    return m_pSheetView ? m_pSheetView->GetSelectedIndex() : Sheets().GetCurrentPageIndex();
}

void CTabCtrlView::SetPageIndex(int index)
{
    if (m_pSheetView)
        m_pSheetView->SelectLabel(index);
}

void CTabCtrlView::CancelHandTool()
{
    if (m_pSheetView)
        m_pSheetView->CancelHandTool();
}

void CTabCtrlView::ResetView()
{
    if (m_pSheetView)
        m_pSheetView->ResetView();
}

void CTabCtrlView::Refresh()
{
    if (m_pSheetView)
        m_pSheetView->OnUpdate(0, nullptr);
    m_pTabs->update();
}

QWidget* CTabCtrlView::GetSheetView() const
{
    return m_pSheetView;
}

// The caller's name and position are written only after OK, so a cancelled dialog leaves them as
// they were. The three dialogs below do the same.
bool CTabCtrlView::AskAddSheet(QString& name, int& position)
{
    CSheetAddDlg dialog(Sheets().GetSheetNames(), window());
    dialog.SetName(name);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    name = dialog.m_strName;
    position = dialog.m_nPosition;
    return true;
}

bool CTabCtrlView::AskCopySheet(QString& name, int& position)
{
    CSheetCopyDlg dialog(Sheets().GetSheetNames(), name, window());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    name = dialog.m_strName;
    position = dialog.m_nPosition;
    return true;
}

bool CTabCtrlView::AskMoveSheet(int& position)
{
    // The store's number counts from 1 and the dialog's index from 0: the third sheet is passed as
    // 2.
    CSheetMoveDlg dialog(Sheets().GetSheetNames(), Sheets().GetCurrentSheet() - 1, window());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    position = dialog.m_nPosition;
    return true;
}

bool CTabCtrlView::AskRenameSheet(QString& name)
{
    CSheetRenameDlg dialog(Sheets().GetSheetNames(), Sheets().GetCurrentSheet() - 1, window());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    name = dialog.m_strName;
    return true;
}

// Without a sheet view the result is false, which tells the caller that the id was not handled
// here.
bool CTabCtrlView::OnViewCommand(int id)
{
    return m_pSheetView && m_pSheetView->OnCommand(id);
}

bool CTabCtrlView::OnUpdateViewCommand(int id, bool* enabled, bool* checked)
{
    return m_pSheetView && m_pSheetView->OnUpdateCommand(id, enabled, checked);
}

bool CTabCtrlView::GetRulerPaper(RulerPaper& paper, QPoint& scroll) const
{
    // The scroll position is written only once the paper is known, so on false scroll keeps the
    // caller's value.
    if (!m_pSheetView || !m_pSheetView->GetRulerPaper(paper))
        return false;
    scroll = QPoint(m_pSheetView->horizontalScrollBar()->value(), m_pSheetView->verticalScrollBar()->value());
    return true;
}
