// The sheet view's mouse, keys, wheel, context menu and cursors.
#include "app/PondrelSheetView.h"

#include "app/MainFrame.h"
#include "document/AppServices.h"
#include "document/PondrelDoc.h"
#include "document/SheetStore.h"
#include "edit/PondrelEvent.h"
#include "model/KxParts.h"
#include "model/KxPartsContainer.h"
#include "platform/gdi/DeviceContext.h"
#include "ui/AppResources.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>

#include <memory>
#include <stdexcept>

namespace {

// Asks DeskScrollView for the cursor first, so the zoom, hand and grab cursors come from there.
// The two label-drag cursors are looked up when it declines, and an id that neither knows gives
// the plain arrow.
QCursor CursorOf(int id)
{
    QCursor cursor;
    if (DeskScrollView::LoadDeskCursor(id, cursor))
        return cursor;
    switch (id) {
    case CPondrelSheetView::kCopyCursor:
        return LoadAppCursor(AppCursor::Copy);
    case CPondrelSheetView::kMoveCursor:
        return LoadAppCursor(AppCursor::Move);
    default:
        return QCursor(Qt::ArrowCursor);
    }
}

} // namespace

void CPondrelSheetView::SetEditCursor(int cursor)
{
    viewport()->setCursor(CursorOf(cursor));
}

// The callers in this file test the returned page before they trust index, because a miss or a
// caught exception need not have set it.
CKxPartsContainer* CPondrelSheetView::HitLabel(DPoint point, int* index)
{
    if (!m_pDocument)
        return nullptr;
    try {
        return m_pDocument->HitTestPage(&point, index);
    } catch (const std::out_of_range&) {
        // A damaged sheet lacks the page of a label: nothing is there to pick.
        return nullptr;
    }
}

// A left press serves one purpose, tried in this order: a waiting zoom click, the hand tool, then
// picking a label. A right press ends a hand or zoom mode and sets the context menu switch to 0,
// which makes contextMenuEvent swallow the menu belonging to that same click.
void CPondrelSheetView::mousePressEvent(QMouseEvent* event)
{
    const QPoint client = event->position().toPoint();
    const DPoint point = ClientToDoc(client);
    if (event->button() == Qt::RightButton) {
        if (m_bHandTool) {
            CancelHandTool();
            m_pEvent->SetContextMenuSwitch(0);
        } else if (m_nZoomClickMode != 0) {
            m_nZoomClickMode = 0;
            m_pEvent->SetContextMenuSwitch(0);
        }
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    m_bLeftDown = true;
    m_lastMouse = client;
    // A highlight-only request from an earlier press is withdrawn here. PressLabel raises it again
    // when this press changes the selection.
    m_bSelectionChanged = false;
    if (m_nZoomClickMode == 1 || m_nZoomClickMode == 2) {
        const bool in = m_nZoomClickMode == 1;
        SetEditCursor(in ? kCursorZoomIn : kCursorZoomOut);
        if (in)
            ZoomIn(&point);
        else
            ZoomOut(&point);
        // The zoom mode serves one click. It goes back to 0 whether the step was taken or refused,
        // so the next press picks a label or drags the hand again.
        m_nZoomClickMode = 0;
        return;
    }
    if (m_bHandTool) {
        m_bHandDrag = true;
        m_handStart = point;
        SetEditCursor(kCursorGrab);
        SetCapture();
        return;
    }
    PressLabel(point);
}

// Selects the label under the point and, where the layout allows it, starts tracking a drag. A
// plain click passes through the drag state too: its release lands on the selected label, and
// DropLabel then does nothing.
void CPondrelSheetView::PressLabel(DPoint point)
{
    int index = m_nSelectedIndex;
    CKxPartsContainer* page = HitLabel(point, &index);
    if (page && index != m_nSelectedIndex) {
        // Only the highlights repaint: the old one goes, the new one comes.
        if (!m_bRepaintPending)
            m_nPreviousIndex = m_nSelectedIndex;
        // The selection is held in this view, in the document's page and in the sheet store's page
        // index. All three change together here; leaving one out would make them name different
        // labels.
        m_pSelectedLabel = m_pDocument->SelectPage(index);
        m_nSelectedIndex = index;
        GetAppServices().GetSheetStore().SetCurrentPageIndex(index);
        m_bSelectionChanged = true;
        m_bRepaintPending = true;
        viewport()->update();
    }
    if (CanDragLabels()) {
        m_nDropIndex = -1;
        m_bCaptured = true;
        SetCapture();
    }
}

// A hand drag comes first, then a label drag, and without either the cursor shows the armed mode.
// The position is stored before any of these returns, because RepostMouseMove replays it when a
// modifier key changes.
void CPondrelSheetView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint client = event->position().toPoint();
    m_lastMouse = client;
    ShowCursorStatus(client);
    if (m_bHandDrag) {
        // The grabbed point is kept in document units and turned into device units with the
        // mapping of this moment, so scrolling done since the press is taken into account.
        POINT anchor{static_cast<LONG>(m_handStart.x), static_cast<LONG>(m_handStart.y)};
        MappingDC().LPtoDP(&anchor);
        m_pEvent->ScrollBy(DPoint{static_cast<double>(anchor.x), static_cast<double>(anchor.y)},
                           ClientToDoc(client));
        return;
    }
    if (m_bCaptured && !m_bHandTool) {
        DragOver(client, (event->modifiers() & Qt::ControlModifier) != 0);
        return;
    }
    if (m_nZoomClickMode == 1)
        SetEditCursor(kCursorZoomIn);
    else if (m_nZoomClickMode == 2)
        SetEditCursor(kCursorZoomOut);
    else if (m_bHandTool)
        SetEditCursor(kCursorHand);
    else
        SetEditCursor(kCursorArrow);
}

// Runs for each move of a label drag, replayed moves included. The cursor is set before the early
// return, so that pressing Ctrl over an unchanged target still switches between move and copy.
void CPondrelSheetView::DragOver(QPoint client, bool copy)
{
    SetEditCursor(copy ? kCopyCursor : kMoveCursor);
    int index = -1;
    CKxPartsContainer* page = HitLabel(ClientToDoc(client), &index);
    // The desk and the selected label itself both count as no target. With label 3 selected,
    // hovering over 3 gives -1 and hovering over 5 gives 5.
    const int target = page && index != m_nSelectedIndex ? index : -1;
    // The highlight is a toggle, so it must not be drawn again while the target stays the same; a
    // second draw would remove it.
    if (target == m_nDropIndex)
        return;
    // Drawn twice, a highlight is gone.
    if (m_nDropIndex >= 0)
        DrawDropTarget(m_nDropIndex);
    if (target >= 0)
        DrawDropTarget(target);
    m_nDropIndex = target;
}

void CPondrelSheetView::DrawDropTarget(int index)
{
    if (!m_pDocument)
        return;
    ClientDC client(*this, true);
    platform::DeviceContext& dc = client.dc();
    // The label rectangles count from the paper's top-left corner.
    DPoint paper;
    m_pDocument->GetPaperSize(&paper, false);
    // Document coordinates have their origin at the paper centre. For a paper of 2100 x 2970 the
    // window origin moves by 1050 and 1485, and logical (0, 0) then falls on the corner that was
    // (-1050, -1485).
    dc.OffsetWindowOrg(static_cast<int>(paper.x / 2), static_cast<int>(paper.y / 2));
    // With a black pen this mode inverts the pixels underneath, so a second identical draw
    // restores them. DragOver and DropLabel rely on this to erase the highlight without repainting
    // the sheet.
    dc.SetROP2(R2_NOTXORPEN);
    const platform::Pen black(PS_SOLID, 0, RGB(0, 0, 0));
    dc.SelectObject(black);
    const platform::Brush hatch(HS_BDIAGONAL, RGB(0, 0, 0));
    m_pDocument->DrawLabelOutline(dc, index, &hatch);
}

// Ends the drag completely, with capture, flag and highlight gone, before MoveOrCopyLabel opens
// its questions. Mouse moves that arrive afterwards then no longer count as dragging.
void CPondrelSheetView::DropLabel(QPoint client, bool copy)
{
    ReleaseCapture();
    m_bCaptured = false;
    if (m_nDropIndex >= 0)
        DrawDropTarget(m_nDropIndex);
    m_nDropIndex = -1;
    int index = -1;
    // The destination is tested afresh at the release point instead of being taken from the last
    // hover, so it is right even when no move came just before the release.
    CKxPartsContainer* destination = HitLabel(ClientToDoc(client), &index);
    CKxPartsContainer* source = GetSelectedLabel();
    if (!destination || !source || index == m_nSelectedIndex || !CanDragLabels())
        return;
    MoveOrCopyLabel(destination, source, copy);
    m_pDocument->FitBackgroundsToPages();
}

// Finishes what the press or double click began: opening the layout view, ending a hand drag or
// dropping a label. The pending double click is tested first because it leaves this view.
void CPondrelSheetView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_bLeftDown = false;
    const QPoint client = event->position().toPoint();
    if (m_bDoubleClickPending) {
        m_bDoubleClickPending = false;
        // The document's page is set before the switch, since the double click itself changed
        // nothing but this view's own selection.
        if (m_pDocument)
            m_pDocument->SelectPage(m_nSelectedIndex);
        if (auto* frame = qobject_cast<CMainFrame*>(window()))
            frame->ToggleLayoutSheetView();
        return;
    }
    if (m_bHandDrag) {
        m_bHandDrag = false;
        ReleaseCapture();
        // The tool stays armed after a drag, so the open hand returns instead of the arrow.
        SetEditCursor(kCursorHand);
        return;
    }
    if (m_bCaptured)
        DropLabel(client, (event->modifiers() & Qt::ControlModifier) != 0);
}

// Qt sends a second release after a double click, and the switch of views waits for it. Here the
// label is noted and the flag raised, so the view does not change while the button is still down.
void CPondrelSheetView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_bLeftDown = true;
    m_lastMouse = event->position().toPoint();
    if (m_nZoomClickMode != 0 || m_bHandTool)
        return;
    int index = m_nSelectedIndex;
    CKxPartsContainer* page = HitLabel(ClientToDoc(m_lastMouse), &index);
    if (!page)
        return;
    m_pSelectedLabel = page;
    m_nSelectedIndex = index;
    m_bDoubleClickPending = true;
}

// With one design per block on a fixed form the index runs over the form's labels, otherwise over
// the document's pages. A form of 20 labels gives 19.
int CPondrelSheetView::LastLabelIndex() const
{
    if (!m_pDocument)
        return 0;
    const CFormData& form = m_pDocument->m_formData;
    if (form.IsFixed() && m_pDocument->IsOneDesignPerBlock())
        return form.GetLabelCount() - 1;
    return m_pDocument->GetPageCount() - 1;
}

// Steps in a ring. With 12 labels, Up from 0 gives -1 and wraps to 11; Down from 11 asks for 12,
// and when SelectPage returns null for it the step starts again at 0.
void CPondrelSheetView::StepLabel(int delta)
{
    if (!m_pDocument)
        return;
    int index = m_nSelectedIndex + delta;
    if (index < 0)
        index = LastLabelIndex();
    CKxPartsContainer* page = m_pDocument->SelectPage(index);
    if (!page) {
        index = 0;
        page = m_pDocument->SelectPage(index);
    }
    if (!page)
        return;
    SetSelectedLabel(page, index);
}

void CPondrelSheetView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
        // Pressing Ctrl during a drag must change the cursor at once, even if the mouse rests.
        if (m_bCaptured)
            RepostMouseMove(event->modifiers());
        break;
    case Qt::Key_Up:
        StepLabel(-1);
        // Returning here keeps the scroll area from also scrolling on the same arrow key.
        return;
    case Qt::Key_Down:
        StepLabel(1);
        return;
    default:
        break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void CPondrelSheetView::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Shift || event->key() == Qt::Key_Control)
        RepostMouseMove(event->modifiers());
    QAbstractScrollArea::keyReleaseEvent(event);
}

// Posts a move at the last known position with the new modifiers, so the drag code sees a key
// change exactly as it sees a mouse move. Without a held left button it does nothing. Qt owns and
// deletes the posted event.
void CPondrelSheetView::RepostMouseMove(Qt::KeyboardModifiers modifiers)
{
    if (!m_bLeftDown)
        return;
    const QPointF local(m_lastMouse);
    const QPointF global = viewport()->mapToGlobal(local);
    QCoreApplication::postEvent(viewport(), new QMouseEvent(QEvent::MouseMove, local, global, Qt::NoButton,
                                                            Qt::LeftButton, modifiers));
}

void CPondrelSheetView::wheelEvent(QWheelEvent* event)
{
    // Ctrl+wheel scrolls as the plain wheel does.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & Qt::ShiftModifier;
    // The event is rebuilt because its modifiers have to change: Shift is kept and the others are
    // dropped. The accepted state is copied back below, so that Qt treats the original as the
    // scroll area treated the copy.
    QWheelEvent plain(event->position(), event->globalPosition(), event->pixelDelta(), event->angleDelta(),
                      event->buttons(), modifiers, event->phase(), event->inverted(), event->source());
    QAbstractScrollArea::wheelEvent(&plain);
    event->setAccepted(plain.isAccepted());
}

void CPondrelSheetView::contextMenuEvent(QContextMenuEvent* event)
{
    if (!QApplication::focusWidget() || m_bHandTool)
        return;
    // The right click that cancelled a mode brings no menu.
    if (m_pEvent->GetContextMenuSwitch() == 0) {
        // The switch is set back at once, so one cancelling click costs one menu and the next
        // right click shows it again.
        m_pEvent->SetContextMenuSwitch(1);
        return;
    }
    QPoint pos = event->globalPos();
    // A menu asked for by key has no useful mouse position and opens just inside the viewport's
    // top-left corner.
    if (event->reason() == QContextMenuEvent::Keyboard)
        pos = viewport()->mapToGlobal(QPoint(5, 5));
    std::vector<int> ids;
    std::unique_ptr<QMenu> menu(BuildPopupMenu(kContextMenu, nullptr));
    if (menu) {
        for (QAction* action : menu->actions())
            ids.push_back(action->isSeparator() ? 0 : CommandIdOf(action));
    }
    if (showContextMenu)
        showContextMenu(pos, ids);
    else
        ShowMenu(pos);
}

// Builds its own menu, with states taken from the frame. An entry whose id the frame does not
// answer for keeps the state it was built with.
void CPondrelSheetView::ShowMenu(QPoint globalPos)
{
    auto* frame = qobject_cast<CMainFrame*>(window());
    std::unique_ptr<QMenu> menu(BuildPopupMenu(kContextMenu, window()));
    if (!menu || !frame)
        return;
    for (QAction* action : menu->actions()) {
        bool enabled = false;
        bool checked = false;
        const int id = CommandIdOf(action);
        if (id != 0 && frame->UpdateCommandState(id, &enabled, &checked))
            action->setEnabled(enabled);
    }
    // The call blocks until the menu closes and returns null when it is dismissed, in which case
    // no command runs.
    QAction* chosen = menu->exec(globalPos);
    if (chosen && CommandIdOf(chosen) != 0)
        frame->ExecuteCommand(CommandIdOf(chosen));
}

void CPondrelSheetView::focusInEvent(QFocusEvent* event)
{
    // When the window gets the focus back, a part being edited in place takes it over, so typing
    // goes on there.
    if (CKxPartsContainer* label = GetSelectedLabel(); label && label->GetEditPart())
        label->GetEditPart()->FocusEdit(label);
    QAbstractScrollArea::focusInEvent(event);
}

void CPondrelSheetView::ShowCursorStatus(QPoint client)
{
    const DPoint point = ClientToDoc(client);
    const DRect paper = GetViewPageRect();
    // Counts from the paper's top-left corner in steps of ten units: a point 255 units to the
    // right shows as 25. The cast cuts towards zero.
    SetStatus(kCursorPane, QString::asprintf("(%4d,%4d )", static_cast<int>((point.x - paper.left) / 10),
                                             static_cast<int>((point.y - paper.top) / 10)));
    m_rulerMarks.Follow(client, false);
}
