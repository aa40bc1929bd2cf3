/*
 * Turns the mouse, wheel, key and menu events of the layout view into calls on the tool manager in
 * document units, and answers the tools' questions about the view. An event filter on the view and
 * its viewport receives the events; new texts, pictures and library texts take special paths
 * around the manager's plain press and release. m_bLeftDown pairs a press with its release, and
 * EndHeldPress closes a press whose release never arrived. The short methods at the end pass the
 * tools' requests on to the view. The view must outlive this object, whose destructor still takes
 * the filters off it.
 */
#include "app/LayoutViewInput.h"

#include "app/MainFrame.h"
#include "app/PondrelView.h"
#include "document/AppServices.h"
#include "edit/KxTool.h"
#include "edit/NewTextSheet.h"
#include "edit/PondrelEvent.h"
#include "model/KxGroupParts.h"
#include "model/KxParts.h"
#include "model/KxPartsContainer.h"
#include "parts/KxHyouParts.h"
#include "parts/KxImageParts.h"
#include "text/PondrelTextParts.h"
#include "text/KxTextParts.h"
#include "ui/AppResources.h"
#include "ui/DialogOpeners.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// Qt gives wheel turns in eighths of a degree, so the usual notch of 15 degrees is 120.
constexpr int kWheelDelta = 120;

// Commands appended to the context menu and their texts.
struct AppendedItem
{
    // An id of 0 makes a separator, whose text is not shown.
    int id;
    const char* text;
};
constexpr AppendedItem kArrangeItems[] = {
    {32843, "一番前へ"},   {32844, "前へ"}, {32845, "後ろへ"},
    {32846, "一番後ろへ"}, {0, ""},         {32857, "位置合わせ..."},
};

// Our own drawing of a cursor the system has no shape for: black strokes with a white rim.
QCursor DrawnCursor(const std::function<void(QPainterPath&)>& shape, QPoint hotSpot)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    shape(path);
    // The same path is stroked twice: 4 pixels of white under 2 pixels of black leave a rim of one
    // pixel on either side, which keeps the cursor visible on dark and light ground.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    // Painting has to be finished before the pixmap is handed to the cursor.
    painter.end();
    return QCursor(pixmap, hotSpot.x(), hotSpot.y());
}

QCursor RotateCursor()
{
    return DrawnCursor(
        [](QPainterPath& p) {
            // Qt counts angles counter-clockwise from three o'clock, so a sweep of -240 from 150
            // runs clockwise to -90, the lowest point of the circle at (15, 26). The arrowhead is
            // built around that point, and the hot spot is the circle's centre.
            p.arcMoveTo(4, 4, 22, 22, 150);
            p.arcTo(4, 4, 22, 22, 150, -240);
            const QPointF end = p.currentPosition();
            p.moveTo(end + QPointF(-5, -2));
            p.lineTo(end);
            p.lineTo(end + QPointF(1, -6));
        },
        QPoint(15, 15));
}

QCursor PencilCursor()
{
    return DrawnCursor(
        [](QPainterPath& p) {
            p.moveTo(2, 29);
            p.lineTo(5, 21);
            p.lineTo(23, 3);
            p.lineTo(28, 8);
            p.lineTo(10, 26);
            p.closeSubpath();
            // This line separates the tip from the shaft; the tip at (2, 29) is the hot spot.
            p.moveTo(5, 21);
            p.lineTo(10, 26);
        },
        QPoint(2, 29));
}

QCursor AdjustCursor()
{
    return DrawnCursor(
        [](QPainterPath& p) {
            p.moveTo(3, 27);
            p.cubicTo(8, 5, 20, 28, 28, 6);
            p.addRect(20, 20, 8, 8);
        },
        QPoint(3, 27));
}

// An arrow with a small grid beside it: the table-editing mode.
QCursor FineSelectCursor()
{
    return DrawnCursor(
        [](QPainterPath& p) {
            p.moveTo(2, 2);
            p.lineTo(2, 20);
            p.lineTo(7, 15);
            p.lineTo(11, 23);
            p.lineTo(14, 21);
            p.lineTo(10, 14);
            p.lineTo(16, 14);
            p.closeSubpath();
            p.addRect(18, 18, 10, 10);
            p.moveTo(23, 18);
            p.lineTo(23, 28);
            p.moveTo(18, 23);
            p.lineTo(28, 23);
        },
        QPoint(2, 2));
}

QCursor CursorOf(int id)
{
    QCursor cursor;
    // The desk's own cursors come first; an id unknown here as well as below ends as the plain
    // arrow.
    if (DeskScrollView::LoadDeskCursor(id, cursor))
        return cursor;
    switch (id) {
    case kCursorFineSelect:
        return FineSelectCursor();
    case kCursorIBeam:
        return QCursor(Qt::IBeamCursor);
    case kCursorCross:
        return QCursor(Qt::CrossCursor);
    case kCursorSizeNWSE:
        return QCursor(Qt::SizeFDiagCursor);
    case kCursorSizeNESW:
        return QCursor(Qt::SizeBDiagCursor);
    case kCursorSizeWE:
        return QCursor(Qt::SizeHorCursor);
    case kCursorSizeNS:
        return QCursor(Qt::SizeVerCursor);
    case kCursorSizeAll:
    case kCursorMove:
        return QCursor(Qt::SizeAllCursor);
    case kCursorCopyMove:
        return QCursor(Qt::DragCopyCursor);
    case kCursorRotate:
        return RotateCursor();
    case kCursorPencil:
        return PencilCursor();
    case kCursorAdjust:
        return AdjustCursor();
    default:
        return QCursor(Qt::ArrowCursor);
    }
}

UINT VirtualKey(int key)
{
    // 0 means that the key is not one for the tools; OnKeyDown then leaves the event to the view.
    switch (key) {
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    default:
        return 0;
    }
}

} // namespace

LayoutViewInput::LayoutViewInput(CPondrelView& view) : m_view(view)
{
    // The view takes ownership of the context two steps below, so only a plain pointer is kept
    // here. The manager is attached last, once the context knows this object and the view holds
    // it.
    auto context = std::make_unique<CPondrelEvent>();
    m_pContext = context.get();
    m_pContext->SetEditingView(this);
    m_view.SetEditingContext(std::move(context));
    m_manager.Attach(&m_view, this, m_pContext);
    // Mouse events arrive at the viewport and key events at the view, so both are watched. Qt runs
    // the filter installed last first, which puts this one ahead of the scroll area's own.
    m_view.viewport()->installEventFilter(this);
    m_view.installEventFilter(this);
    // Only the interval is set here; the timer runs from StartTimer on.
    m_timer.setInterval(CPondrelEvent::kAutoScrollMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &LayoutViewInput::OnTimer);
}

LayoutViewInput::~LayoutViewInput()
{
    m_view.viewport()->removeEventFilter(this);
    m_view.removeEventFilter(this);
    // The context belongs to the view and can live on, so it must not keep a pointer to this
    // object.
    m_pContext->SetEditingView(nullptr);
}

DPoint LayoutViewInput::ToDocument(QPoint client) const
{
    DPoint point{static_cast<double>(client.x()), static_cast<double>(client.y())};
    // Converts in place with the mapping of the moment. The same pixel means another document
    // point after scrolling, which is why m_lastMouse is kept in pixels.
    m_pContext->DPtoLP(&point);
    return point;
}

UINT LayoutViewInput::KeyFlags(Qt::KeyboardModifiers modifiers)
{
    // Only Shift and Control are passed on; the flags say nothing about the mouse buttons.
    UINT flags = 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

bool LayoutViewInput::eventFilter(QObject* watched, QEvent* event)
{
    // A gesture that leaves the page as it was takes no undo step; it settles when the mouse is let go.
    CPondrelEvent::StepScope step(*m_pContext);
    // Returning true ends the event here, false lets the watched object handle it. Presses on the
    // viewport are consumed whatever the button, though only left and right ones lead to an
    // action.
    const bool onViewport = watched == m_view.viewport();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (!onViewport)
            return false;
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            OnButtonDown(static_cast<QMouseEvent*>(event));
        else if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
            OnRButtonDown(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseMove:
        if (!onViewport)
            return false;
        OnMouseMove(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseButtonRelease:
        if (!onViewport)
            return false;
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            OnButtonUp(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseButtonDblClick:
        if (!onViewport)
            return false;
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            OnDoubleClick(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::Wheel:
        if (!onViewport)
            return false;
        OnWheel(static_cast<QWheelEvent*>(event));
        return true;
    case QEvent::ContextMenu:
        // Taken from either object: the mouse asks for the menu on the viewport, the keyboard on
        // the widget with the focus.
        OnContextMenu(static_cast<QContextMenuEvent*>(event));
        return true;
    case QEvent::KeyPress:
        return !onViewport && OnKeyDown(static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease:
        return !onViewport && OnKeyUp(static_cast<QKeyEvent*>(event));
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
        // No release in the page can come any more: a modal window took the mouse, or the page went.
        EndHeldPress();
        return false;
    default:
        return false;
    }
}

void LayoutViewInput::EndHeldPress()
{
    CPondrelEvent::StepScope step(*m_pContext);
    AbandonGuidePull();
    const bool held = m_bLeftDown;
    // Cleared before Esc is sent, so that code reached from there finds the press already over;
    // RepostMouseMove, for one, then posts nothing.
    m_bLeftDown = false;
    // The press's drag goes as Esc takes it away: nothing applied, its feedback erased. A press the tool
    // has finished with (a click into a table's cells, a double click) leaves nothing to end.
    if (held && m_manager.HoldsPress())
        OnCommand(kEscapeCommand);
}

bool LayoutViewInput::LostRelease(Qt::MouseButtons buttons) const
{
    // A move that reports no left button while a press is still noted proves that the release went
    // elsewhere. A guide pull is tested separately because it starts on a ruler, where m_bLeftDown
    // is not set.
    return !(buttons & Qt::LeftButton) && (m_bLeftDown || m_manager.IsPullingGuide());
}

void LayoutViewInput::AbandonGuidePull()
{
    if (!m_manager.IsPullingGuide())
        return;
    // The grab is given back only if the viewport holds it, so another widget's grab is not
    // disturbed.
    m_manager.EndGuidePull();
    if (QWidget::mouseGrabber() == m_view.viewport())
        m_view.viewport()->releaseMouse();
}

void LayoutViewInput::EndInPlaceEdit()
{
    CKxPartsContainer* page = m_view.GetPage();
    CKxParts* edit = page ? page->GetEditPart() : nullptr;
    if (!edit)
        return;
    // The edit is closed before the part is tested for being empty, since closing may still settle
    // its content.
    edit->EndEdit(page);
    page->SetEditPart(nullptr);
    if (edit->IsEmpty()) {
        // The object list drops the part first, while the pointer is still certain to be good;
        // after RemovePart it must not be used.
        GetAppServices().RemovePartFromObjectList(edit);
        page->RemovePart(edit, true);
    }
}

// With the rectangle tool armed for library texts, a press on an existing text edits it instead of
// starting a new box. True means the press is used up and the manager does not hear of it.
bool LayoutViewInput::PressOnLibraryText(DPoint point)
{
    CKxPartsContainer* page = m_view.GetPage();
    const CKxRectTool& rect = m_manager.GetRectTool();
    if (!page || m_manager.GetCurrentTool() != &rect || !dynamic_cast<CKxTextParts*>(rect.GetTemplate()))
        return false;
    const auto& parts = page->GetParts();
    // Takes the first match in the order of the page's list when several texts lie under the
    // point.
    const auto hit = std::find_if(parts.begin(), parts.end(), [&](CKxParts* part) {
        return dynamic_cast<CKxTextParts*>(part) && part->HitTest(point.x, point.y, m_pContext);
    });
    if (hit == parts.end())
        return false;
    CKxParts* target = *hit;
    CKxParts* edit = page->GetEditPart();
    if (edit) {
        edit->EndEdit(page);
        page->SetEditPart(nullptr);
        if (edit->IsEmpty()) {
            GetAppServices().RemovePartFromObjectList(edit);
            page->RemovePart(edit, true);
        }
        ActivateView();
    }
    // The former edit part may have been removed just above, so edit serves only as an address to
    // compare. A press on the text being edited ends its edit; a press on another text goes on to
    // edit that one.
    if (target != edit) {
        target->BeginEdit(page, m_pContext);
        if (!m_view.IsContinueParts())
            m_pContext->SetCapture();
    }
    return true;
}

void LayoutViewInput::OnButtonDown(QMouseEvent* event)
{
    // An earlier press whose release went elsewhere ends before this one starts.
    if (m_bLeftDown)
        EndHeldPress();
    m_view.setFocus(Qt::MouseFocusReason);
    m_bLeftDown = true;
    // Noted before the tool hears of the press, because an auto-scroll it starts repeats moves
    // from this position and these modifiers.
    m_lastMouse = event->position().toPoint();
    m_modifiers = event->modifiers();
    PressAt(ToDocument(m_lastMouse), KeyFlags(event->modifiers()));
}

void LayoutViewInput::PressAt(DPoint point, UINT flags)
{
    if (PressOnLibraryText(point))
        return;
    // The paste point is set only for presses that reach the manager; a press into a library text
    // leaves the earlier one standing.
    m_manager.OnButtonDown(m_view.GetPage(), flags, point.x, point.y);
    m_pastePoint = point;
    m_bPasteAtClick = true;
}

void LayoutViewInput::OnMouseMove(QMouseEvent* event)
{
    // The button went up where the page did not see it: nothing may follow the mouse.
    if (LostRelease(event->buttons()))
        EndHeldPress();
    // Position and modifiers are kept up to date even when there is no page to work on.
    m_lastMouse = event->position().toPoint();
    m_modifiers = event->modifiers();
    if (!m_view.GetPage())
        return;
    m_view.UpdateCursorStatus(m_lastMouse);
    const DPoint point = ToDocument(m_lastMouse);
    m_manager.OnMouseMove(m_view.GetPage(), KeyFlags(event->modifiers()), point.x, point.y);
}

void LayoutViewInput::OnButtonUp(QMouseEvent* event)
{
    // A press on a ruler gave the view the mouse until now.
    if (QWidget::mouseGrabber() == m_view.viewport())
        m_view.viewport()->releaseMouse();
    // A press that ended without its release (Esc, a modal window that took the mouse) has nothing left
    // to end.
    if (!m_bLeftDown && !m_manager.IsPullingGuide())
        return;
    // Cleared before ReleaseAt, which may open a modal dialog: the window then loses activation,
    // EndHeldPress runs, and a flag still set could make it send Esc into the unfinished creation.
    m_bLeftDown = false;
    m_lastMouse = event->position().toPoint();
    m_modifiers = event->modifiers();
    ReleaseAt(ToDocument(m_lastMouse), KeyFlags(event->modifiers()));
}

// Gives the part being dragged out if it is a text or a picture, the two kinds that need a dialog
// on release. Other kinds, another current tool, a state other than 1 or a drag without a first
// point give null, and the release takes the ordinary way.
CKxParts* LayoutViewInput::OpenCreation()
{
    const CKxRectTool& rect = m_manager.GetRectTool();
    CKxParts* part = rect.GetTemplate();
    if (m_manager.GetCurrentTool() != &rect || !part || rect.GetState() != 1 || part->GetPointCount() < 1)
        return nullptr;
    return IsPartOfClass(part, "CPondrelTextParts") || dynamic_cast<CKxImageParts*>(part) ? part : nullptr;
}

bool LayoutViewInput::IsBoxTooSmall(CKxParts* part, DPoint point) const
{
    // Either side under four handle sizes is enough. With handles of 5 units the limit is 20: a
    // box of 100 x 15 is refused, one of 20 x 20 passes. The absolute values allow drags in all
    // directions.
    const DPoint first = part->GetStoredPoints()[0];
    const DPoint handle = m_pContext->GetHandleSize(part);
    return std::abs(point.x - first.x) < 4 * handle.x || std::abs(point.y - first.y) < 4 * handle.y;
}

void LayoutViewInput::ReleaseAt(DPoint point, UINT flags)
{
    CKxPartsContainer* page = m_view.GetPage();
    bool textCancelled = false;
    // -1 means that no new text was finished; otherwise this holds the autoSize chosen in the
    // sheet, to be put back after the release.
    int savedAutoSize = -1;
    if (CKxParts* part = page ? OpenCreation() : nullptr) {
        if (IsBoxTooSmall(part, point)) {
            if (m_view.showMessage)
                m_view.showMessage("ブロックサイズが小さすぎます");
            // The drag closes; the tool stays armed for another one.
            m_manager.GetRectTool().End(false, page, false);
            m_manager.OnButtonUp(page, flags, point.x, point.y);
            return;
        }
        part->Invalidate(m_pContext, true);
        if (auto* text = dynamic_cast<CPondrelTextParts*>(part)) {
            // The sheet runs before the manager gets the release, so the template already carries
            // the text, style and frame when the tool acts on it.
            textCancelled = !FinishNewText(*text, &savedAutoSize);
            m_view.viewport()->update();
        } else {
            FinishPicture(page, flags, point);
            m_view.UpdateStatusText();
            return;
        }
    }
    // A cancelled text goes through the release as well, so that the tool closes its drag; the
    // empty text this may leave is then removed.
    m_manager.OnButtonUp(page, flags, point.x, point.y);
    if (textCancelled)
        RemoveEmptyNewTexts(page);
    m_view.UpdateStatusText();
    // A single selected text is taken for the one just made; with none or several selected, the
    // autoSize is not put back.
    if (savedAutoSize >= 0 && page && page->GetSelection().size() == 1) {
        if (auto* made = dynamic_cast<CPondrelTextParts*>(page->GetSelection().front())) {
            made->Invalidate(m_pContext, true);
            TEXT_FRAME frame = made->GetFrame();
            frame.autoSize = static_cast<WORD>(savedAutoSize);
            made->SetFrame(frame);
        }
    }
}

// Opens the sheet on the template's own values and writes the result back into it. Without a
// sheet, or on cancel, it returns false and leaves both the part and savedAutoSize untouched.
bool LayoutViewInput::FinishNewText(CPondrelTextParts& part, int* savedAutoSize)
{
    NewTextSheet* sheet = CPondrelView::GetNewTextSheet();
    NewTextSheet::Values values;
    values.unitsPerInch = part.GetUnitsPerInch();
    values.style = part.GetStyle();
    values.layout = part.GetLayout();
    values.frame = part.GetFrame();
    if (!sheet || !sheet->EditNewText(&m_view, values))
        return false;
    // A face name may fill its array without a closing zero, hence the bounded length.
    if (CMainFrame* frame = dynamic_cast<CMainFrame*>(m_view.window()))
        frame->AddRecentFont(
            std::string(values.style.faceName, strnlen(values.style.faceName, kTextFaceNameSize)));
    part.SetText(values.text);
    part.SetCharStyle(values.style, TextFillImages{values.faceImage.get(), values.shadowImage.get()});
    part.SetLayout(values.layout);
    part.SetFrame(values.frame);
    part.UpdateDeformFlag();
    // autoSize is forced to 1 for the time of the release. If the user chose 0, savedAutoSize
    // carries the 0, the part is placed with 1, and ReleaseAt then writes the 0 back.
    TEXT_FRAME frame = part.GetFrame();
    *savedAutoSize = frame.autoSize;
    frame.autoSize = 1;
    part.SetFrame(frame);
    return true;
}

void LayoutViewInput::RemoveEmptyNewTexts(CKxPartsContainer* page)
{
    if (!page)
        return;
    // A copy, because removing parts can change the page's selection during the loop.
    const CKxPartList selection = page->GetSelection();
    for (CKxParts* part : selection) {
        auto* text = dynamic_cast<CPondrelTextParts*>(part);
        if (!text || !text->GetText().empty())
            continue;
        GetAppServices().RemovePartFromObjectList(text);
        page->RemovePart(text, true);
    }
    GetAppServices().PurgeObjectList();
    // Goes straight to the manager, so the template handling of this class's own OnRButtonDown
    // does not run.
    m_manager.OnRButtonDown(page, 0, 0.0, 0.0);
}

// The release first turns the drag into a placeholder. The chosen picture takes over its place,
// and the placeholder is removed at the end, also when nothing was chosen.
void LayoutViewInput::FinishPicture(CKxPartsContainer* page, UINT flags, DPoint point)
{
    m_manager.OnButtonUp(page, flags, point.x, point.y);
    // The first selected part is taken for the placeholder; with an empty selection there is none,
    // and the picture goes to the release point.
    CKxParts* placeholder = page->GetSelection().empty() ? nullptr : page->GetSelection().front();
    if (placeholder)
        page->Deselect(placeholder);
    std::unique_ptr<CKxParts> chosen = DialogOpeners::InsertIllustration(&m_view);
    bool dropPlaceholder = placeholder != nullptr;
    if (chosen) {
        if (placeholder) {
            // The picture's own size has to be read before the placeholder's points overwrite it.
            // Points (0, 0) and (300, 200) give 300 x 200; a part that does not have exactly two
            // points gives 0 x 0.
            const DPoint* own = chosen->GetStoredPoints();
            const DPoint given =
                chosen->GetPointCount() == 2 ? DPoint{own[1].x - own[0].x, own[1].y - own[0].y} : DPoint{};
            chosen->SetStoredPoints(placeholder->GetStoredPoints(), placeholder->GetPointCount());
            if (chosen->GetPointCount() == 2)
                LimitToPlaceholder(*chosen, *placeholder, given);
            chosen->RecalcRotated();
            chosen->MakeSquare();
        } else {
            // With no box to fill, the picture starts as a square of 10 units at the release
            // point.
            const DPoint points[2] = {point, DPoint{point.x + 10, point.y + 10}};
            chosen->SetStoredPoints(points, 2);
            chosen->RecalcRotated();
        }
        // From here on the page holds the part, and added is only a reference to it.
        CKxParts* added = chosen.release();
        page->AddPart(added);
        page->Select(added, false);
        GetAppServices().AddPartToObjectList(added);
    }
    m_view.viewport()->update();
    // The tool is changed while the placeholder still exists, so that it ends its work on a living
    // part; the removal follows.
    m_manager.BeginTool(CKxToolManager::kSelect, page);
    m_pContext->ReleaseCapture();
    if (dropPlaceholder) {
        GetAppServices().RemovePartFromObjectList(placeholder);
        page->RemovePart(placeholder, true);
    }
    // Comes last, when the selection and the object list are both in their final state.
    GetAppServices().AnnounceSelection();
}

void LayoutViewInput::LimitToPlaceholder(CKxParts& part, const CKxParts& placeholder, DPoint given)
{
    // The natural size from the first point, then no further than the placeholder's second point. A
    // picture the chooser already sized (a scan, at its real size) keeps that size.
    const DPoint last = placeholder.GetStoredPoints()[1];
    auto* picture = dynamic_cast<CKxImageParts*>(&part);
    const bool sized = picture && given.x > 0 && given.y > 0;
    if (picture && !sized)
        picture->SetNaturalSize(nullptr);
    // Read after SetNaturalSize, which sets the second point anew. A part that is no picture still
    // has the placeholder's points, so the limit changes nothing for it.
    DPoint points[2] = {part.GetStoredPoints()[0], part.GetStoredPoints()[1]};
    if (sized)
        points[1] = DPoint{points[0].x + given.x, points[0].y + given.y};
    // Each axis is limited on its own. With the first point at (100, 100), a given size of 500 x
    // 150 and the placeholder ending at (400, 300), the second point goes from (600, 250) to (400,
    // 250).
    points[1].x = std::min(points[1].x, last.x);
    points[1].y = std::min(points[1].y, last.y);
    part.SetStoredPoints(points, 2);
}

void LayoutViewInput::OnDoubleClick(QMouseEvent* event)
{
    // Qt sends the double click in place of the second press, so the press is noted here;
    // otherwise OnButtonUp would ignore its release.
    m_bLeftDown = true;
    m_lastMouse = event->position().toPoint();
    const UINT flags = KeyFlags(event->modifiers());
    const DPoint point = ToDocument(m_lastMouse);
    CKxPartsContainer* page = m_view.GetPage();
    // Only the select tool looks at what lies under the point; any other tool gets the double
    // click as it is.
    if (m_manager.GetToolKind() != CKxToolManager::kSelect) {
        m_manager.OnDoubleClick(page, flags, point.x, point.y);
        return;
    }
    CKxParts* hit = page ? page->HitPart(point.x, point.y, m_pContext) : nullptr;
    if (!hit)
        return;
    if (page->IsSelected(hit)) {
        m_manager.OnDoubleClick(page, flags, point.x, point.y);
        // Editing a library text goes on from part to part with the rectangle tool armed.
        if (dynamic_cast<CKxTextParts*>(page->GetEditPart()) &&
            m_manager.GetToolKind() != CKxToolManager::kRect && m_view.IsContinueParts())
            m_manager.BeginTool(CKxToolManager::kRect, nullptr, new CKxTextParts);
        return;
    }
    // A text part double-clicked beside another selection is edited alone.
    if (page->GetSelection().empty() || !IsPartOfClass(hit, "CKxTextParts"))
        return;
    // Copied, because Deselect changes the list being walked.
    const CKxPartList selected = page->GetSelection();
    for (CKxParts* part : selected) {
        page->Deselect(part);
        part->Invalidate(m_pContext, true);
    }
    page->Select(hit, false);
    hit->Invalidate(m_pContext, true);
    // Sent only once the text is the sole selection, so the tool finds the same state as for a
    // text that was selected beforehand.
    m_manager.OnDoubleClick(page, flags, point.x, point.y);
    GetAppServices().AddPartToObjectList(hit);
    GetAppServices().AnnounceSelection();
}

CKxHyouParts* LayoutViewInput::SelectedTableInCellMode() const
{
    CKxPartsContainer* page = m_view.GetPage();
    if (!page || page->GetSelection().size() != 1)
        return nullptr;
    CKxParts* part = page->GetSelection().front();
    // The cast is unchecked: it relies on IsTableInCellMode being true for tables only.
    return IsTableInCellMode(m_pContext, part) ? static_cast<CKxHyouParts*>(part) : nullptr;
}

// The cases are tried in order and the first that applies ends the click: a guide pull, the hand
// tool, a library text in edit, a table in cell mode. Only then is the click mode reset and the
// current tool told.
void LayoutViewInput::OnRButtonDown(QMouseEvent* event)
{
    const DPoint point = ToDocument(event->position().toPoint());
    const UINT flags = KeyFlags(event->modifiers());
    CKxPartsContainer* page = m_view.GetPage();
    // During a pull from a ruler a right press only abandons the pull.
    if (m_manager.IsPullingGuide()) {
        m_manager.OnRButtonDown(page, flags, point.x, point.y);
        return;
    }
    if (m_bHandTool) {
        EndHandTool();
        // This click has done its work by ending the tool, so the menu request that belongs to it
        // is to be swallowed.
        m_pContext->SetContextMenuSwitch(0);
        return;
    }
    if (page && dynamic_cast<CKxTextParts*>(page->GetEditPart())) {
        m_view.ResetTool();
        return;
    }
    // A click on a table in cell mode only brings its own menu.
    if (CKxHyouParts* table = SelectedTableInCellMode();
        table && table->HitTestWhole(point.x, point.y, m_pContext))
        return;
    if (m_view.GetClickMode() != 0) {
        m_view.SetClickMode(0);
        m_pContext->SetContextMenuSwitch(0);
    }
    m_manager.OnRButtonDown(page, flags, point.x, point.y);
    CKxRectTool& rect = m_manager.GetRectTool();
    // A template still armed after the first call is destroyed here. Its pointer must be cleared
    // before the manager is called again, or the tool would work on a deleted part.
    if (m_manager.GetCurrentTool() == &rect && rect.GetTemplate()) {
        delete rect.GetTemplate();
        rect.SetTemplate(nullptr);
        m_manager.OnRButtonDown(page, flags, point.x, point.y);
    }
}

void LayoutViewInput::OnContextMenu(QContextMenuEvent* event)
{
    if (!m_view.hasFocus())
        return;
    // 0 suppresses exactly one request: the switch goes back to 1 at once, so the next right click
    // brings the menu.
    if (m_pContext->GetContextMenuSwitch() == 0) {
        m_pContext->SetContextMenuSwitch(1);
        return;
    }
    // Done before the selection is counted, because an edit that ends empty removes its part from
    // the page.
    EndInPlaceEdit();
    QPoint pos = event->globalPos();
    // A request from the keyboard has no useful mouse position; the menu opens 5 pixels inside the
    // top left corner.
    if (event->reason() == QContextMenuEvent::Keyboard)
        pos = m_view.viewport()->mapToGlobal(QPoint(5, 5));

    std::vector<MenuItem> items;
    const bool tableMenu = SelectedTableInCellMode() != nullptr;
    std::unique_ptr<QMenu> menu(BuildPopupMenu(tableMenu ? kTableContextMenu : kContextMenu, nullptr));
    auto add = [&](int id, const QString& text) {
        bool enabled = false;
        bool checked = false;
        QString updated;
        // An item is enabled only if the view knows its command and allows it now, and the view
        // may replace its text. Separators are not asked about.
        if (id != 0 && !m_view.OnUpdateCommand(id, &enabled, &checked, &updated))
            enabled = false;
        items.push_back(MenuItem{id, updated.isEmpty() ? text : updated, enabled});
    };
    if (menu) {
        for (QAction* action : menu->actions())
            add(action->isSeparator() ? 0 : CommandIdOf(action), action->text());
    }
    CKxPartsContainer* page = m_view.GetPage();
    const std::size_t selected = page ? page->GetSelection().size() : 0;
    // The items for whole parts are left out while a table is in cell mode, where the table's own
    // menu applies.
    if (selected > 0 && !tableMenu) {
        add(0, QString());
        for (const AppendedItem& item : kArrangeItems)
            add(item.id, QString::fromUtf8(item.text));
        if (selected == 1) {
            CKxParts* part = page->GetSelection().front();
            add(0, QString());
            if (IsPartOfClass(part, "CKxTextParts"))
                add(32890, QStringLiteral("テキスト編集"));
            else if (part->IsKindOf(PV2_RUNTIME_CLASS(CKxGroupParts)))
                add(32862, QStringLiteral("グループ解除"));
            add(CPondrelView::kPropertiesCommand, QStringLiteral("プロパティ..."));
        } else {
            add(32858, QStringLiteral("ブロック合わせ..."));
            add(0, QString());
            add(32861, QStringLiteral("グループ化"));
            add(0, QString());
            add(33229, QStringLiteral("プロパティコピー"));
        }
    }
    // A handler that is set takes the place of the real menu and gets the same position and items.
    if (showContextMenu)
        showContextMenu(pos, items);
    else
        ShowMenu(pos, items);
}

void LayoutViewInput::ShowMenu(QPoint globalPos, const std::vector<MenuItem>& items)
{
    QMenu menu(m_view.window());
    for (const MenuItem& item : items) {
        if (item.id == 0) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(item.text);
        action->setData(item.id);
        action->setEnabled(item.enabled);
    }
    // Blocks until the menu closes and gives null when it is dismissed. The command runs only
    // afterwards, with its id read back from the action's data.
    QAction* chosen = menu.exec(globalPos);
    if (chosen && chosen->data().toInt() != 0)
        m_view.OnCommand(chosen->data().toInt());
}

void LayoutViewInput::OnWheel(QWheelEvent* event)
{
    // The division cuts towards zero: 240 gives 2 notches, -120 gives -1, and a turn of 60 gives 0
    // and does nothing.
    const int notches = event->angleDelta().y() / kWheelDelta;
    if (notches == 0)
        return;
    if (event->modifiers() & Qt::ControlModifier) {
        for (int i = 0; i < (notches > 0 ? notches : -notches); ++i) {
            const bool zoomed = notches > 0 ? m_view.ZoomIn(nullptr) : m_view.ZoomOut(nullptr);
            // Stopping at the first refusal keeps a fast turn from bringing the same message once
            // per notch.
            if (!zoomed)
                break;
        }
        return;
    }
    QScrollBar* bar =
        event->modifiers() & Qt::ShiftModifier ? m_view.horizontalScrollBar() : m_view.verticalScrollBar();
    // Uses the system's lines per notch, or 3 if that is not positive. Two notches at 3 lines make
    // six single steps, fewer if the bar reaches its end first.
    const int lines = QApplication::wheelScrollLines() > 0 ? QApplication::wheelScrollLines() : 3;
    for (int i = 0; i < (notches > 0 ? notches : -notches); ++i) {
        for (int line = 0; line < lines; ++line) {
            if (notches > 0 ? bar->value() <= bar->minimum() : bar->value() >= bar->maximum())
                return;
            bar->triggerAction(notches > 0 ? QAbstractSlider::SliderSingleStepSub
                                           : QAbstractSlider::SliderSingleStepAdd);
        }
    }
}

bool LayoutViewInput::OnKeyDown(QKeyEvent* event)
{
    const UINT key = VirtualKey(event->key());
    if (key == 0)
        return false;
    Qt::KeyboardModifiers modifiers = event->modifiers();
    if (key == VK_SHIFT || key == VK_CONTROL) {
        // The key just pressed is added by hand, so the flags contain it whatever the event
        // reports.
        modifiers |= key == VK_SHIFT ? Qt::ShiftModifier : Qt::ControlModifier;
        RepostMouseMove(modifiers);
    }
    m_modifiers = modifiers;
    if (key == VK_ESCAPE) {
        OnCommand(kEscapeCommand);
        return true;
    }
    m_manager.OnKey(m_view.GetPage(), key, static_cast<UINT>(event->count()), KeyFlags(modifiers));
    // The manager has seen the modifier, but the event also goes on to the view.
    if (key == VK_SHIFT || key == VK_CONTROL)
        return false;
    // An arrow key nudges the selection: the status bar shows where it went, as after a drag.
    m_view.UpdateStatusText();
    return true;
}

bool LayoutViewInput::OnKeyUp(QKeyEvent* event)
{
    const UINT key = VirtualKey(event->key());
    if (key != VK_SHIFT && key != VK_CONTROL)
        return false;
    Qt::KeyboardModifiers modifiers = event->modifiers();
    // The counterpart of OnKeyDown: the released key is taken out of the flags even if the event
    // still reports it.
    modifiers &= key == VK_SHIFT ? ~Qt::KeyboardModifiers(Qt::ShiftModifier)
                                 : ~Qt::KeyboardModifiers(Qt::ControlModifier);
    m_modifiers = modifiers;
    RepostMouseMove(modifiers);
    return false;
}

// Repeats the last move, so that a drag reacts to a changed modifier or a scrolled desk while the
// mouse rests. The left button is given as held, since OnMouseMove would otherwise take the
// release for lost and end the press. Qt owns the posted event and delivers it later from the
// event loop.
void LayoutViewInput::RepostMouseMove(Qt::KeyboardModifiers modifiers)
{
    if (!m_bLeftDown)
        return;
    const QPointF local(m_lastMouse);
    const QPointF global = m_view.viewport()->mapToGlobal(local);
    QCoreApplication::postEvent(m_view.viewport(), new QMouseEvent(QEvent::MouseMove, local, global,
                                                                   Qt::NoButton, Qt::LeftButton, modifiers));
}

void LayoutViewInput::OnTimer()
{
    // Each tick repeats the move only while the context has an auto-scroll running, which lets a
    // drag held still go on.
    if (m_pContext->GetAutoScrollTimerId() != 0)
        RepostMouseMove(m_modifiers);
}

// Shared by the toggle, Esc and the right click: the running tool is ended before the select tool
// takes over.
void LayoutViewInput::EndHandTool()
{
    m_bHandTool = false;
    m_manager.GetCurrentTool()->End(true, nullptr, true);
    m_manager.BeginTool(CKxToolManager::kSelect, m_view.GetPage());
}

bool LayoutViewInput::OnCommand(int id)
{
    switch (id) {
    case kSelectToolCommand:
        m_bHandTool = false;
        m_manager.BeginTool(CKxToolManager::kSelect, m_view.GetPage());
        m_view.SetClickMode(0);
        return true;
    case kHandToolCommand:
        // Without a page the command counts as handled but does nothing, so the flag and the tool
        // stay in step.
        if (!m_view.GetPage())
            return true;
        if (m_bHandTool) {
            EndHandTool();
        } else {
            m_bHandTool = true;
            m_manager.BeginTool(CKxToolManager::kScroll, m_view.GetPage());
        }
        return true;
    case kEscapeCommand:
        // The frame's Esc key comes here: it ends the hand tool, else the current tool's operation.
        if (m_bHandTool)
            EndHandTool();
        else
            m_manager.OnKey(m_view.GetPage(), VK_ESCAPE, 1, KeyFlags(m_modifiers));
        return true;
    default:
        return false;
    }
}

bool LayoutViewInput::OnUpdateCommand(int id, bool* enabled, bool* checked)
{
    CKxPartsContainer* page = m_view.GetPage();
    switch (id) {
    // While a part is edited in place the command is not shown as checked, although select is the
    // current tool.
    case kSelectToolCommand:
        *enabled = true;
        *checked = m_manager.GetToolKind() == CKxToolManager::kSelect && !(page && page->GetEditPart());
        return true;
    case kHandToolCommand:
        // Another tool can be started without EndHandTool. Clearing the flag here keeps the next
        // hand command from ending a tool that is no longer running.
        if (m_manager.GetToolKind() != CKxToolManager::kScroll)
            m_bHandTool = false;
        *enabled = page != nullptr;
        *checked = m_bHandTool;
        return true;
    default:
        return false;
    }
}

CPondrelDoc* LayoutViewInput::GetEditDocument() const
{
    return m_view.GetDocument();
}

CKxPartsContainer* LayoutViewInput::GetEditPage() const
{
    return m_view.GetPage();
}

CKxToolManager* LayoutViewInput::GetToolManager() const
{
    // The interface asks through a const method but needs a manager it can change, so calls on the
    // result alter this object.
    return const_cast<CKxToolManager*>(&m_manager);
}

std::vector<double>* LayoutViewInput::GetHorzGuides()
{
    // The view's own list, not a copy: what a tool changes in it changes the view's guides
    // directly.
    return &m_view.GetGuides().Horizontal();
}

std::vector<double>* LayoutViewInput::GetVertGuides()
{
    return &m_view.GetGuides().Vertical();
}

bool LayoutViewInput::IsGuideSnapOn() const
{
    return m_view.IsGuideSnapOn();
}

bool LayoutViewInput::IsGridShown() const
{
    return m_view.GetGrid().shown;
}

bool LayoutViewInput::IsGridFit() const
{
    return m_view.GetGrid().snap;
}

int LayoutViewInput::GetGridPitch() const
{
    return m_view.GetGrid().pitch;
}

DRect LayoutViewInput::GetViewPageRect() const
{
    return m_view.GetViewPageRect();
}

bool LayoutViewInput::IsRulerCentreOrigin() const
{
    return m_view.IsRulerCentreOrigin();
}

bool LayoutViewInput::IsContinueParts() const
{
    return m_view.IsContinueParts();
}

int LayoutViewInput::GetUndoDepth() const
{
    return m_view.GetUndoDepth();
}

int LayoutViewInput::GetClickMode() const
{
    return m_view.GetClickMode();
}

void LayoutViewInput::SetClickMode(int mode)
{
    m_view.SetClickMode(mode);
}

POINT LayoutViewInput::GetScrollPosition() const
{
    return POINT{m_view.horizontalScrollBar()->value(), m_view.verticalScrollBar()->value()};
}

void LayoutViewInput::Scroll(bool horizontal, int code, int position)
{
    QScrollBar* bar = horizontal ? m_view.horizontalScrollBar() : m_view.verticalScrollBar();
    // position counts only for a thumb track, where setValue keeps it within the bar's range;
    // other codes than these three are ignored.
    switch (code) {
    case kScrollLineUp:
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case kScrollLineDown:
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case kScrollThumbTrack:
        bar->setValue(position);
        break;
    default:
        break;
    }
}

void LayoutViewInput::OnHScroll(int code, int position)
{
    Scroll(true, code, position);
}

void LayoutViewInput::OnVScroll(int code, int position)
{
    Scroll(false, code, position);
}

// One timer serves whatever id is asked for. The id is returned unchanged, a second start restarts
// the same timer with the new interval, and StopTimer stops it for any id.
unsigned LayoutViewInput::StartTimer(unsigned id, int milliseconds)
{
    m_timer.start(milliseconds);
    return id;
}

void LayoutViewInput::StopTimer(unsigned)
{
    m_timer.stop();
}

void LayoutViewInput::SetEditCursor(int cursor)
{
    // Set on the viewport alone, so the scroll bars keep their own cursor.
    m_view.viewport()->setCursor(CursorOf(cursor));
}

void LayoutViewInput::SendCommand(int id)
{
    m_view.OnCommand(id);
}

bool LayoutViewInput::ZoomIn(const DPoint* point)
{
    return m_view.ZoomIn(point);
}

bool LayoutViewInput::ZoomOut(const DPoint* point)
{
    return m_view.ZoomOut(point);
}

void LayoutViewInput::ActivateView()
{
    m_view.setFocus(Qt::OtherFocusReason);
}

void LayoutViewInput::OnPageRestored()
{
    m_view.viewport()->update();
    // Rebuilt from the page as it now stands, since entries made before the restoring may no
    // longer match its parts.
    GetAppServices().RebuildObjectList(m_view.GetPage());
    m_view.UpdateStatusText();
}

void LayoutViewInput::AlignToPoint(DPoint point)
{
    m_view.AlignSelectionToPoint(point.x, point.y);
}

int LayoutViewInput::AlignToPart(DPoint point)
{
    // The interface wants a number: 1 when the view aligned the selection to a part, otherwise 0.
    return m_view.AlignSelectionToPart(point.x, point.y) ? 1 : 0;
}
