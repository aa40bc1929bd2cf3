/*
 * Lets the user nudge the print position with two scroll bars, their keys, a reset button or a
 * drag on a preview, which all change one pair of offsets in 0.1 mm. Bar actions and keys are
 * first turned into scroll codes, so ScrollValue alone decides the steps. After a change the
 * thumbs are placed, the texts rebuilt and sent to the labels, and the preview repainted, in that
 * order. The event filter feeds the preview's mouse and paint events to the page; painting draws
 * the document shifted by the offsets under a fixed dotted frame for the printable area.
 */
#include "print/dialogs/OptionOffset.h"

#include "document/PondrelDoc.h"
#include "document/SplitPrintInfo.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Pen.h"
#include "print/PrinterState.h"
#include "ui/AppResources.h"
#include "ui/DataExchange.h"

#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include <algorithm>
#include <cmath>

namespace {

// Scroll codes of the bars.
constexpr int kLineLeft = 0;
constexpr int kLineRight = 1;
constexpr int kPageLeft = 2;
constexpr int kPageRight = 3;
constexpr int kThumbPosition = 4;
constexpr int kThumbTrack = 5;
constexpr int kLeft = 6;
constexpr int kRight = 7;
// The drag starts no closer than this to the preview's right and bottom edges.
constexpr int kHotMargin = 10;

// Maps Qt's slider actions to the page's scroll codes. Anything else gives -1, which the caller
// drops.
int CodeOfAction(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return kLineLeft;
    case QAbstractSlider::SliderSingleStepAdd:
        return kLineRight;
    case QAbstractSlider::SliderPageStepSub:
        return kPageLeft;
    case QAbstractSlider::SliderPageStepAdd:
        return kPageRight;
    case QAbstractSlider::SliderMove:
        return kThumbTrack;
    case QAbstractSlider::SliderToMinimum:
        return kLeft;
    case QAbstractSlider::SliderToMaximum:
        return kRight;
    default:
        return -1;
    }
}

// The keys of a focused bar, as the system's scroll bars take them: the arrows step, the page keys
// page, Home and End go to the ends; either arrow pair works on either bar.
int CodeOfKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        return kLineLeft;
    case Qt::Key_Right:
    case Qt::Key_Down:
        return kLineRight;
    case Qt::Key_PageUp:
        return kPageLeft;
    case Qt::Key_PageDown:
        return kPageRight;
    case Qt::Key_Home:
        return kLeft;
    case Qt::Key_End:
        return kRight;
    default:
        return -1;
    }
}

// A bar that shows when it holds the focus, as the buttons do; the style draws none on a scroll bar.
class OffsetBar : public QScrollBar
{
public:
    using QScrollBar::QScrollBar;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The bar paints itself first; otherwise it would cover the focus frame.
        QScrollBar::paintEvent(event);
        if (!hasFocus())
            return;
        QStylePainter painter(this);
        QStyleOptionFocusRect option;
        option.initFrom(this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
    }
};

int RoundHalfAway(double value)
{
    // lround takes halves away from zero, so 2.5 gives 3 and -2.5 gives -3, and both directions
    // behave alike.
    return static_cast<int>(std::lround(value));
}

} // namespace

COptionOffset::COptionOffset(QWidget* parent) : CPropertyPage(QStringLiteral(" 印刷位置微調整 "), parent)
{
    auto* layout = new QGridLayout(this);
    auto* preview = new QFrame(this);
    preview->setFrameShape(QFrame::Box);
    preview->setFixedSize(225, 252);
    // Without tracking, Qt reports moves only while a button is down, and the hand cursor could
    // not appear on hovering.
    preview->setMouseTracking(true);
    preview->installEventFilter(this);
    // The event filter recognises the preview by this id, and RepaintPreview finds it by the same
    // one.
    SetControlId(preview, kPreviewId);
    m_vertical = new OffsetBar(Qt::Vertical, this);
    m_horizontal = new OffsetBar(Qt::Horizontal, this);
    SetControlId(m_vertical, kVerticalBarId);
    SetControlId(m_horizontal, kHorizontalBarId);
    auto* vText = new QLabel(this);
    auto* hText = new QLabel(this);
    SetControlId(vText, kVerticalTextId);
    SetControlId(hText, kHorizontalTextId);
    auto* reset = new QPushButton(QStringLiteral("リセット"), this);
    SetControlId(reset, kResetId);
    layout->addWidget(preview, 0, 0);
    layout->addWidget(m_vertical, 0, 1);
    layout->addWidget(vText, 0, 2);
    layout->addWidget(m_horizontal, 1, 0);
    layout->addWidget(hText, 2, 0);
    layout->addWidget(reset, 3, 0, 1, 3, Qt::AlignLeft);
    layout->setRowStretch(4, 1);
    layout->setColumnStretch(3, 1);
    for (QScrollBar* bar : {m_horizontal, m_vertical}) {
        // A scroll bar takes no focus of its own: without it the offsets could not be set from the keys.
        bar->setFocusPolicy(Qt::StrongFocus);
        // Its own keys run a horizontal bar backwards; the page reads them.
        bar->installEventFilter(this);
        // Keep this equal to the page step of 5 in ScrollValue, which works out the offset itself.
        bar->setPageStep(5);
        // Qt emits this signal after moving the slider position but before the value follows, so
        // the handler can still correct the position. Going to the minimum, for example, puts the
        // slider at -kLimit, but the page makes it 0 and the thumb is set back there.
        connect(bar, &QScrollBar::actionTriggered, this, [this, bar](int action) {
            const int code = CodeOfAction(action);
            if (code < 0)
                return;
            OnScroll(bar == m_horizontal, code, bar->sliderPosition());
            // The bar shows what the page made of the action, not its own step.
            bar->setSliderPosition(bar == m_horizontal ? m_nOffsetX : m_nOffsetY);
        });
    }
    connect(reset, &QPushButton::clicked, this, &COptionOffset::OnReset);
}

// Works out the new offset from a scroll code: a line is 0.1 mm, a page 0.5 mm, and a thumb move
// takes the bar's position. From 3, a page left gives 3 - 5 = -2; a line right at kLimit stays at
// kLimit. kLeft returns to 0, the unshifted position, and kRight goes to kLimit. An unknown code
// returns the value unchanged, which OnScroll takes as nothing to do.
int COptionOffset::ScrollValue(int code, int value, int thumb)
{
    int next = value;
    switch (code) {
    case kLineLeft:
        next = value - 1;
        break;
    case kLineRight:
        next = value + 1;
        break;
    case kPageLeft:
        next = value - 5;
        break;
    case kPageRight:
        next = value + 5;
        break;
    case kThumbPosition:
    case kThumbTrack:
        next = thumb;
        break;
    case kLeft:
        return 0;
    case kRight:
        return kLimit;
    default:
        return value;
    }
    return std::clamp(next, -kLimit, kLimit);
}

// The sign becomes a direction word and the number shows the size alone: -15 on the horizontal bar
// reads "左方向に" with "1.5mm" on the next line. Zero has no direction word but keeps the line break.
QString COptionOffset::OffsetText(int offset, bool horizontal)
{
    const char* direction = "";
    if (offset < 0)
        direction = horizontal ? "左方向に" : "上方向に";
    else if (offset > 0)
        direction = horizontal ? "右方向に" : "下方向に";
    return QString::fromUtf8(direction) + QString::asprintf("\n%.1fmm   ", std::abs(offset) / 10.0);
}

void COptionOffset::DoDataExchange(CDataExchange& dx)
{
    // UpdateData(false) sends these strings to the labels, so UpdateTexts has to run before it.
    dx.Text(kHorizontalTextId, m_strOffsetX);
    dx.Text(kVerticalTextId, m_strOffsetY);
}

bool COptionOffset::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The ranges must be set before PlaceThumbs: a scroll bar clamps its value to its range, and
    // the default one starts at 0, so a negative offset would be lost from the display.
    for (QScrollBar* bar : {m_horizontal, m_vertical})
        bar->setRange(-kLimit, kLimit);
    UpdateTexts();
    PlaceThumbs();
    UpdateData(false);
    // Kept in page coordinates, the same ones the event filter maps mouse points to.
    if (QWidget* preview = GetDlgItem(kPreviewId))
        m_rcPreview = QRect(preview->mapTo(this, QPoint(0, 0)), preview->size());
    return true;
}

void COptionOffset::UpdateTexts()
{
    m_strOffsetX = OffsetText(m_nOffsetX, true);
    m_strOffsetY = OffsetText(m_nOffsetY, false);
}

void COptionOffset::PlaceThumbs()
{
    // The blockers keep the bars from signalling a change the page made itself; they end with the
    // function.
    const QSignalBlocker h(m_horizontal);
    const QSignalBlocker v(m_vertical);
    m_horizontal->setValue(m_nOffsetX);
    m_vertical->setValue(m_nOffsetY);
}

void COptionOffset::RepaintPreview()
{
    if (QWidget* preview = GetDlgItem(kPreviewId))
        preview->update();
}

void COptionOffset::OnScroll(bool horizontal, int code, int thumb)
{
    // A reference to the chosen axis, so the assignment below changes the member itself.
    int& offset = horizontal ? m_nOffsetX : m_nOffsetY;
    const int next = ScrollValue(code, offset, thumb);
    if (next == offset)
        return;
    offset = next;
    PlaceThumbs();
    UpdateTexts();
    UpdateData(false);
    RepaintPreview();
}

bool COptionOffset::InHotArea(const QPoint& point) const
{
    // For the preview of 225 by 252 pixels this leaves 215 by 242 from its upper left corner.
    const QRect hot = m_rcPreview.adjusted(0, 0, -kHotMargin, -kHotMargin);
    return hot.contains(point);
}

void COptionOffset::OnLButtonDown(const QPoint& point)
{
    if (!InHotArea(point))
        return;
    // A press during a running drag keeps the first start point and offsets, so the print position
    // does not jump.
    if (m_bDragging) {
        setCursor(LoadAppCursor(AppCursor::Hand));
        return;
    }
    // The press already holds the mouse for the preview until the button goes up: Qt sends the
    // preview every move and the release, also outside it. An explicit grab would take them away.
    m_bDragging = true;
    setCursor(LoadAppCursor(AppCursor::Grab));
    // The start point and the offsets at that moment belong together: each move is measured from
    // them, not from the move before, so clamping cannot add up to a drift.
    m_dragStart = point;
    m_nDragOffsetX = m_nOffsetX;
    m_nDragOffsetY = m_nOffsetY;
}

void COptionOffset::OnMouseMove(const QPoint& point)
{
    if (!m_bDragging) {
        if (InHotArea(point))
            setCursor(LoadAppCursor(AppCursor::Hand));
        return;
    }
    // A drag in progress is not held to the hot area. Moving 15 pixels right from an offset of 10
    // gives 15 * 2 + 10 = 40, or 4.0 mm, before the clamp. Past the limit the offset waits until
    // the mouse has come back far enough.
    setCursor(LoadAppCursor(AppCursor::Grab));
    // One pixel moves the print by 0.2 mm.
    const int x =
        std::clamp(RoundHalfAway((point.x() - m_dragStart.x()) * 2.0) + m_nDragOffsetX, -kLimit, kLimit);
    const int y =
        std::clamp(RoundHalfAway((point.y() - m_dragStart.y()) * 2.0) + m_nDragOffsetY, -kLimit, kLimit);
    // Moves that change neither offset, such as those beyond the limit, cost no repaint.
    if (x == m_nOffsetX && y == m_nOffsetY)
        return;
    m_nOffsetX = x;
    m_nOffsetY = y;
    PlaceThumbs();
    UpdateTexts();
    UpdateData(false);
    RepaintPreview();
}

void COptionOffset::OnLButtonUp(const QPoint&)
{
    if (!m_bDragging)
        return;
    m_bDragging = false;
    setCursor(LoadAppCursor(AppCursor::Hand));
}

void COptionOffset::OnReset()
{
    m_nOffsetX = 0;
    m_nOffsetY = 0;
    PlaceThumbs();
    UpdateTexts();
    UpdateData(false);
    RepaintPreview();
}

// Cancelling sets both offsets to 0, not to the values the page was opened with.
void COptionOffset::OnCancel()
{
    OnReset();
}

bool COptionOffset::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_horizontal || watched == m_vertical) && event->type() == QEvent::KeyPress) {
        const int code = CodeOfKey(static_cast<QKeyEvent*>(event)->key());
        // Keys without a scroll code, such as Tab, go on their normal way.
        if (code < 0)
            return CPropertyPage::eventFilter(watched, event);
        auto* bar = static_cast<QScrollBar*>(watched);
        OnScroll(bar == m_horizontal, code, bar->sliderPosition());
        // The key is used up here; passed on, the bar would step a second time by its own rules.
        return true;
    }
    auto* preview = qobject_cast<QWidget*>(watched);
    if (!preview || GetControlId(preview) != kPreviewId)
        return CPropertyPage::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Paint: {
        QPainter painter(preview);
        painter.drawImage(0, 0, RenderPreview(preview->size()));
        // Returning true keeps the frame's own painting from running over the image.
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The drag works in page coordinates, so the point is mapped first. A move event carries
        // no button of its own, so moves are told apart by type before the button is tested for
        // presses and releases.
        const QPoint point = preview->mapTo(this, mouse->position().toPoint());
        // A drag whose release went elsewhere (the window lost the mouse) ends at the next move.
        if (event->type() == QEvent::MouseMove && m_bDragging && !(mouse->buttons() & Qt::LeftButton))
            OnLButtonUp(point);
        else if (event->type() == QEvent::MouseMove)
            OnMouseMove(point);
        else if (mouse->button() == Qt::LeftButton)
            event->type() == QEvent::MouseButtonPress ? OnLButtonDown(point) : OnLButtonUp(point);
        break;
    }
    default:
        break;
    }
    return CPropertyPage::eventFilter(watched, event);
}

QImage COptionOffset::RenderPreview(const QSize& size) const
{
    // An image without width or height is null and cannot be painted on, hence at least one pixel
    // each way.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(palette().color(QPalette::Window));
    // One pixel on each side keeps the window colour as a border around the white area.
    const QRect inner = QRect(QPoint(0, 0), size).adjusted(1, 1, -1, -1);
    if (inner.isEmpty())
        return image;
    {
        // An image takes one painter at a time, so this one must end with its block before the
        // device context opens on the same image.
        QPainter painter(&image);
        painter.fillRect(inner, Qt::white);
    }
    const QRect area = inner.adjusted(4, 4, -4, -4);
    if (!m_pDoc)
        return image;
    // The device context paints until it goes.
    platform::DeviceContext dc(image);
    // QRect's right() and bottom() name the last pixel inside, while the device context takes the
    // edge after it: with a width of 225, inner.right() is 223 and the clip ends at 224. The clip
    // is set before SaveDC, so it still holds for the frame drawn after RestoreDC.
    dc.IntersectClipRect(inner.left(), inner.top(), inner.right() + 1, inner.bottom() + 1);
    {
        const int saved = dc.SaveDC();
        const double offset[2] = {static_cast<double>(m_nOffsetX), static_cast<double>(m_nOffsetY)};
        m_pDoc->m_formData.SetPreviewMapping(dc, area.left(), area.top(), area.right() + 1, area.bottom() + 1,
                                             offset, false);
        // Every label shows its contents here, also those not ticked for printing.
        const int labelSelect = m_pDoc->m_nLabelSelect;
        // The document is shared, so its own setting is put back straight after the drawing.
        m_pDoc->m_nLabelSelect = 0;
        m_pDoc->DrawForPrintSheet(dc);
        m_pDoc->m_nLabelSelect = labelSelect;
        dc.RestoreDC(saved);
        DrawPrintableFrame(dc, area);
    }
    dc.Flush();
    // The device context is still attached to the image here, so the drawing is flushed and a
    // separate copy is handed out.
    return image.copy();
}

// Draws the printer's printable area over the sheet. RenderPreview calls it only with a document
// set; without valid metrics there is no frame.
void COptionOffset::DrawPrintableFrame(platform::DeviceContext& dc, const QRect& area) const
{
    PrinterMetrics metrics;
    if (!m_pPrinterState || !m_pPrinterState->GetPrinterMetrics(metrics))
        return;
    // Mapped without the offsets: the frame stays in place while the sheet moves beneath it.
    m_pDoc->m_formData.SetPreviewMapping(dc, area.left(), area.top(), area.right() + 1, area.bottom() + 1,
                                         nullptr, false);
    DRect paper;
    m_pDoc->GetPaperRect(&paper);
    // The printer measures from the paper's corner, the mapping from its centre, so half the paper
    // is taken off. With a paper width of 2100, an offset of 50 and a printable width of 2000,
    // left is 50 - 1050 = -1000 and right is 1000.
    const int pw = static_cast<int>(paper.right) - static_cast<int>(paper.left);
    const int ph = static_cast<int>(paper.bottom) - static_cast<int>(paper.top);
    int left = metrics.offsetX - pw / 2;
    int top = metrics.offsetY - ph / 2;
    int right = left + metrics.printableWidth;
    int bottom = top + metrics.printableHeight;
    if (m_pPrinterState->IsEpsonBannerPrint()) {
        // Long paper prints to the paper's end in the feed direction.
        if (m_pDoc->m_nOrientation != 0)
            bottom = static_cast<int>(paper.bottom);
        else
            right = static_cast<int>(paper.right);
    }
    DPoint printOffset;
    m_pDoc->GetPrintOffset(&printOffset);
    left += RoundHalfAway(printOffset.x);
    top += RoundHalfAway(printOffset.y);
    platform::Pen red;
    // Width 0 gives a one-pixel line whatever the mapping, and the dotted style needs so thin a
    // pen.
    red.CreatePen(PS_DOT, 0, RGB(255, 0, 0));
    const int saved = dc.SaveDC();
    dc.SelectObject(red);
    // With an opaque background the gaps between the dots would be filled in.
    dc.SetBkMode(TRANSPARENT);
    dc.MoveTo(left, top);
    dc.LineTo(right, top);
    dc.LineTo(right, bottom);
    dc.LineTo(left, bottom);
    dc.LineTo(left, top);
    // Restoring also takes the red pen out of the device context before the pen is destroyed at
    // the end of the function.
    dc.RestoreDC(saved);
}
