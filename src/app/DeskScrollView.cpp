/*
 * Ties a Qt scroll area to drawing in document units: the window size, the page size and the
 * resolution give a zoom, the zoom sets the scroll ranges, and zoom and scroll position together
 * make the mapping a device context is prepared with. A change of zoom first updates the scroll
 * bars and then asks for a repaint, so the next image is drawn at the new position. Painting only
 * copies the image the derived view renders; the derived view also supplies the page size, the
 * page step and the messages.
 */
#include "app/DeskScrollView.h"

#include "calendar/CalendarDates.h"
#include "calendar/DatedPartsShift.h"
#include "calendar/dialogs/InputYearDlg.h"
#include "document/AppServices.h"
#include "document/PondrelDoc.h"
#include "document/SplitPrintInfo.h"
#include "edit/DeskMapping.h"
#include "edit/EditingView.h"
#include "platform/framework/UserException.h"
#include "platform/gdi/DeviceContext.h"
#include "ui/AppResources.h"
#include "ui/printer/PrintPageMapping.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <utility>

DeskScrollView::DeskScrollView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // The desk is always larger than the window, and a steady client area keeps a fitted page centred.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Moves must arrive with no button held too, for feedback that follows a hovering mouse.
    viewport()->setMouseTracking(true);
    // Qt no longer clears the viewport before a paint, so paintEvent has to cover the whole
    // exposed area itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    m_dpiX = logicalDpiX() > 0 ? logicalDpiX() : 96;
    m_dpiY = logicalDpiY() > 0 ? logicalDpiY() : 96;
}

void DeskScrollView::SetResolution(int dpiX, int dpiY)
{
    m_dpiX = std::max(1, dpiX);
    m_dpiY = std::max(1, dpiY);
}

ViewZoom::FitInput DeskScrollView::MakeFitInput() const
{
    ViewZoom::FitInput input;
    DPoint size{0.0, 0.0};
    input.hasPages = GetFitPageSize(size);
    // The casts drop fractions: a width of 2100.7 enters the fit as 2100. Without a page pageSize
    // keeps its default and hasPages tells so.
    if (input.hasPages)
        input.pageSize = SIZE{static_cast<LONG>(size.x), static_cast<LONG>(size.y)};
    input.clientWidth = viewport()->width();
    input.clientHeight = viewport()->height();
    // The viewport size excludes the scroll bars, so their thickness goes along separately, taken
    // as at least 16 pixels.
    input.vScrollWidth = std::max(16, verticalScrollBar()->sizeHint().width());
    input.hScrollHeight = std::max(16, horizontalScrollBar()->sizeHint().height());
    input.dpiX = m_dpiX;
    input.dpiY = m_dpiY;
    return input;
}

double DeskScrollView::GetZoom() const
{
    // Worked out afresh from the present window and page on each call, so a resize leaves no stale
    // value behind.
    return m_zoom.CalcZoom(MakeFitInput());
}

void DeskScrollView::ShowZoomText(double zoom)
{
    SetStatus(kZoomPane, QString::fromStdString(ViewZoom::FormatZoomText(zoom)));
}

void DeskScrollView::SetStatus(int pane, const QString& text)
{
    if (isVisible())
        emit statusTextChanged(pane, text);
}

void DeskScrollView::UpdateScrollSizes(bool centre, const DPoint* point)
{
    const double zoom = CalcZoom();
    QScrollBar* horizontal = horizontalScrollBar();
    QScrollBar* vertical = verticalScrollBar();
    // No mapping can be built on such a zoom: both ranges collapse to 0 and mappingChanged is not
    // emitted.
    if (zoom <= 0.0) {
        horizontal->setRange(0, 0);
        vertical->setRange(0, 0);
        return;
    }
    DeskMapping(m_dpiX, m_dpiY, zoom)
        .SetScrollBars(*horizontal, *vertical, viewport()->size(), centre, point);
    const QSize step = ScrollPageStep();
    horizontal->setPageStep(step.width());
    vertical->setPageStep(step.height());
    emit mappingChanged();
}

void DeskScrollView::SetZoomMode(int mode)
{
    // When the mode is not taken the page is not recentred either; the user's scroll position
    // stays.
    if (!m_zoom.SetZoomMode(mode))
        return;
    UpdateScrollSizes(true, nullptr);
    InvalidateAll();
}

bool DeskScrollView::ApplyZoomStep(const ViewZoom::Step& step, const DPoint* point)
{
    if (!step.changed) {
        SetClickMode(0);
        Message(step.messageId);
        return false;
    }
    UpdateScrollSizes(true, point);
    InvalidateAll();
    return true;
}

bool DeskScrollView::ZoomIn(const DPoint* point)
{
    return ApplyZoomStep(m_zoom.ZoomIn(MakeFitInput()), point);
}

bool DeskScrollView::ZoomOut(const DPoint* point)
{
    return ApplyZoomStep(m_zoom.ZoomOut(MakeFitInput()), point);
}

bool DeskScrollView::OnZoomStepCommand(int id)
{
    switch (id) {
    case kZoomInCommand:
        // The result of the step is dropped: true means that the id was handled, even if the zoom
        // was refused.
        ZoomIn(nullptr);
        return true;
    case kZoomOutCommand:
        ZoomOut(nullptr);
        return true;
    default:
        return false;
    }
}

QPoint DeskScrollView::ScrollPosition() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void DeskScrollView::PrepareMapping(platform::DeviceContext& dc) const
{
    // Scrolling moves the desk under the window.
    DeskMapping(m_dpiX, m_dpiY, GetZoom()).Prepare(dc, ScrollPosition());
}

void DeskScrollView::ReleaseClientDC(platform::DeviceContext& dc)
{
    dc.Flush();
    viewport()->update();
}

CRect DeskScrollView::GetClientRect() const
{
    return CRect(0, 0, viewport()->width(), viewport()->height());
}

void DeskScrollView::InvalidateRect(const RECT* rect, bool)
{
    if (!rect) {
        InvalidateAll();
        return;
    }
    // A QRect made from two corners includes the second one, so a RECT from 0 to 10 repaints 11
    // pixels a side. normalized() turns rectangles whose corners are swapped.
    viewport()->update(QRect(QPoint(rect->left, rect->top), QPoint(rect->right, rect->bottom)).normalized());
}

void DeskScrollView::InvalidateRgn(const platform::Region& region, bool)
{
    viewport()->update(region.ToQRegion());
}

bool DeskScrollView::FitBackBuffer()
{
    // A QImage without width or height is null and cannot be drawn on, hence at least 1 x 1.
    const QSize size = viewport()->size().expandedTo(QSize(1, 1));
    if (m_backBuffer.size() == size)
        return false;
    // The new image's pixels are uninitialised; the true returned tells the caller that nothing of
    // the old picture is left to build on.
    m_backBuffer = QImage(size, QImage::Format_RGB32);
    return true;
}

void DeskScrollView::DrawBackBuffer(const std::function<void(platform::DeviceContext& dc)>& draw)
{
    platform::DeviceContext dc(m_backBuffer);
    PrepareDC(dc);
    try {
        draw(dc);
    } catch (const platform::UserException&) {
        // An off-screen image that cannot be made ends the drawing; what was drawn stays.
    }
    dc.Flush();
}

void DeskScrollView::CountLabel(int* counters, const CPondrelDoc* document, int kind)
{
    // With flags {1, 0} a label of kind 0 raises only [1], and one of kind 2 raises both counters;
    // with {1, 1} either kind raises both. A null document or a first flag of 0 stops after [1].
    ++counters[1];
    if (!document || document->m_labelCountFlags[0] == 0)
        return;
    if (kind != 0 || document->m_labelCountFlags[1] != 0)
        ++counters[2];
}

bool DeskScrollView::AskReDateMonth(int& year, int& month)
{
    // The caller's values are overwritten before the question, so they hold the current month even
    // after a cancel.
    const YearMonth now = LocalYearMonth();
    year = now.year;
    month = now.month;
    return askYearMonth ? askYearMonth(year, month) : CInputYearDlg::Ask(window(), year, month);
}

void DeskScrollView::ReDateParts(const std::vector<CKxParts*>& parts, int year, int month)
{
    // The dates move first, because the fit has to measure the new texts; ReleaseClientDC then
    // also schedules the repaint that shows them.
    const std::vector<CPondrelTextParts*> texts = ShiftDatedParts(parts, year, month);
    platform::DeviceContext dc = GetClientDC();
    FitShiftedTexts(texts, dc);
    ReleaseClientDC(dc);
}

void DeskScrollView::DrawPrintableFrame(platform::DeviceContext& dc, const CPondrelDoc& document,
                                        COLORREF color, bool banner)
{
    PrinterMetrics metrics;
    if (!GetAppServices().GetPrinterMetrics(metrics))
        return;
    const RECT frame = PrintPageMapping::PrintableFrame(document, metrics, banner);

    const int saved = dc.SaveDC();
    dc.SetBkMode(TRANSPARENT);
    platform::Pen pen;
    // GDI draws dotted lines only with thin pens, which width 0 gives at any zoom.
    pen.CreatePen(PS_DOT, 0, color);
    dc.SelectObject(pen);
    // Without a fill the page content inside the frame stays visible.
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(frame);
    // Takes the local pen out of the context before the pen is destroyed at the end of the
    // function.
    dc.RestoreDC(saved);
}

bool DeskScrollView::LoadDeskCursor(int id, QCursor& cursor)
{
    static constexpr std::pair<int, AppCursor> kDeskCursors[] = {
        {kCursorGrab, AppCursor::Grab},
        {kCursorHand, AppCursor::Hand},
        {kCursorZoomIn, AppCursor::ZoomIn},
        {kCursorZoomOut, AppCursor::ZoomOut},
    };
    // An id that is not in the table leaves cursor untouched, so callers can go on with their own
    // choice.
    for (const auto& [cursorId, appCursor] : kDeskCursors) {
        if (cursorId == id) {
            cursor = LoadAppCursor(appCursor);
            return true;
        }
    }
    return false;
}

void DeskScrollView::paintEvent(QPaintEvent* event)
{
    const QImage image = RenderClient();
    QPainter painter(viewport());
    // Source and target are the same rectangle, so RenderClient must return an image laid out in
    // client pixels.
    painter.drawImage(event->rect(), image, event->rect());
}

void DeskScrollView::SetRulers(RulerBar* horizontal, RulerBar* vertical)
{
    m_rulerMarks.SetRulers(horizontal, vertical);
}

void DeskScrollView::ResetRulerMarks()
{
    m_rulerMarks.Reset();
}
