/*
 * Shows the current sheet's paper and labels on a scrolling desk and passes client positions to
 * and from document coordinates. OnInitialUpdate binds the view to a sheet and its remembered
 * label, and the destructor writes the label index back for the next view. The selection is a page
 * pointer plus an index: the pointer is looked up again before drawing, and the index finds the
 * page after pages are replaced. Painting goes into a back buffer, then the overlay of drag marks
 * is laid on a copy. m_bSelectionChanged lets a draw keep the desk and paper already in the
 * buffer; the invalidating methods clear it.
 */
#include "app/PondrelSheetView.h"

#include "app/SheetViewPrinter.h"

#include "app/PondrelApp.h"
#include "document/AppServices.h"
#include "document/ChildView.h"
#include "document/PondrelDoc.h"
#include "document/SheetStore.h"
#include "edit/DeskMapping.h"
#include "edit/PondrelEvent.h"
#include "edit/RulerBar.h"
#include "model/KxParts.h"
#include "model/KxPartsContainer.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/profile/Profile.h"
#include "ui/AppResources.h"
#include "ui/DialogOpeners.h"

#include <QGuiApplication>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

constexpr int kPageStep = 256;
// Added to the paper's own coordinates, so it is a length in document units and not in pixels.
constexpr int kShadow = 40;

RECT TruncRect(const DRect& r)
{
    // The casts cut toward zero: 2099.7 becomes 2099 and -0.5 becomes 0.
    return RECT{static_cast<LONG>(r.left), static_cast<LONG>(r.top), static_cast<LONG>(r.right),
                static_cast<LONG>(r.bottom)};
}

// Which view holds the mouse for a drag.
ViewHost* g_captureView = nullptr;

} // namespace

CPondrelSheetView::CPondrelSheetView(QWidget* parent)
    : DeskScrollView(parent), m_pEvent(std::make_unique<CPondrelEvent>()),
      m_pPrinter(std::make_unique<CSheetViewPrinter>(*this))
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    m_pEvent->SetView(this);
    m_pEvent->SetEditingView(this);
    m_manager.Attach(this, this, m_pEvent.get());
    const platform::Profile& profile = platform::AppProfile();
    // The value is kept in the application, not in the view; under services of another type it is
    // not read.
    if (auto* app = dynamic_cast<CPondrelApp*>(&GetAppServices()))
        app->SetPrintFrame(profile.GetProfileInt("Config", "PrintFrame", 0));
    // The default 255 is pure red, because a COLORREF holds red in its lowest byte.
    m_marginColor = static_cast<COLORREF>(profile.GetProfileInt("Config", "MarginColor", 255));
}

CPondrelSheetView::~CPondrelSheetView()
{
    // The pointer is shared by the views of this file and would otherwise outlive this one.
    if (g_captureView == this)
        g_captureView = nullptr;
    // OnInitialUpdate reads this index back, so the sheet reopens on the same label.
    if (CChildView* placeholder = GetAppServices().GetSheetStore().GetPlaceholder(m_nSheetIndex))
        placeholder->m_nLabelIndex = m_nSelectedIndex;
    // The event object is a member and is destroyed only after this body, so it is detached while
    // the view is still whole.
    m_pEvent->SetEditingView(nullptr);
    m_pEvent->SetView(nullptr);
}

void CPondrelSheetView::OnInitialUpdate()
{
    const SheetStore& sheets = GetAppServices().GetSheetStore();
    // Sheet numbers count from 1 and placeholders from 0: sheet 3 uses placeholder 2.
    const int index = sheets.GetCurrentSheet() - 1;
    const CChildView* placeholder = sheets.GetPlaceholder(index);
    if (!placeholder)
        throw std::out_of_range("the current sheet number names no sheet");
    // Members change only after the check above, so a call that throws leaves the view on its
    // former sheet.
    m_nSheetIndex = index;
    m_nSelectedIndex = placeholder->m_nLabelIndex;
    m_pSelectedLabel = m_pDocument ? m_pDocument->SelectPage(m_nSelectedIndex) : nullptr;
    UpdateScrollSizes(true, nullptr);
    InvalidateAll();
}

void CPondrelSheetView::OnDestroy()
{
    if (!m_pDocument)
        return;
    // Fetched by index, because the stored pointer may name a page that has been replaced.
    CKxPartsContainer* page = m_pDocument->SelectPage(m_nSelectedIndex);
    if (page && page->GetEditPart())
        page->GetEditPart()->CancelEdit(page);
}

// Null when nothing is selected or the stored page is no longer in the document, so callers must
// test the result. A stale pointer stays stored until the next selection.
CKxPartsContainer* CPondrelSheetView::GetSelectedLabel() const
{
    // The document's pages are replaced when a sheet is stored or restored.
    if (!m_pDocument || !m_pSelectedLabel || m_pDocument->FindPage(m_pSelectedLabel) < 0)
        return nullptr;
    return m_pSelectedLabel;
}

void CPondrelSheetView::SelectLabel(int index)
{
    SetSelectedLabel(m_pDocument ? m_pDocument->SelectPage(index) : nullptr, index);
}

// Stores both values unchecked; the caller must pass a page and index that belong together. The
// index is kept even when the page is null, so a later SelectLabel can find the page again.
void CPondrelSheetView::SetSelectedLabel(CKxPartsContainer* page, int index)
{
    m_pSelectedLabel = page;
    m_nSelectedIndex = index;
    InvalidateAll();
}

void CPondrelSheetView::ResetView()
{
    // Selecting the same index again replaces a pointer left over from replaced pages.
    SelectLabel(m_nSelectedIndex);
    m_zoom = ViewZoom();
    UpdateScrollSizes(true, nullptr);
    InvalidateAll();
}

void CPondrelSheetView::CancelHandTool()
{
    if (!m_bHandTool)
        return;
    m_bHandTool = false;
    m_bHandDrag = false;
    viewport()->unsetCursor();
}

void CPondrelSheetView::SetZoomPreset(int commandId)
{
    if (!m_zoom.SetZoomPreset(commandId))
        return;
    UpdateScrollSizes(true, nullptr);
    InvalidateAll();
}

bool CPondrelSheetView::GetFitPageSize(DPoint& size) const
{
    if (!m_pDocument)
        return false;
    m_pDocument->GetPaperSize(&size, false);
    return true;
}

QSize CPondrelSheetView::ScrollPageStep() const
{
    return QSize(kPageStep, kPageStep);
}

// Also writes the zoom to the status bar, so a call has a visible effect even when its result is
// dropped.
double CPondrelSheetView::CalcZoom()
{
    const double zoom = m_zoom.CalcZoom(MakeFitInput());
    // The paper is shown at this zoom whether or not a label is selected.
    ShowZoomText(zoom);
    return zoom;
}

void CPondrelSheetView::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    // The layout view's calendar, selection and cursor texts are not about this paper.
    for (int pane = 1; pane < kZoomPane; ++pane)
        SetStatus(pane, QString());
    // Called for the zoom text it shows; the value is not needed here.
    CalcZoom();
}

// Made anew for each conversion, so the result follows the mapping in force at the time of the
// call. Nothing is painted on the image here.
platform::DeviceContext CPondrelSheetView::MappingDC() const
{
    platform::DeviceContext dc(m_mapImage);
    PrepareMapping(dc);
    return dc;
}

// The conversion works on integers, so the result is in whole document units although DPoint holds
// doubles.
DPoint CPondrelSheetView::ClientToDoc(QPoint client) const
{
    POINT p{client.x(), client.y()};
    MappingDC().DPtoLP(&p);
    return DPoint{static_cast<double>(p.x), static_cast<double>(p.y)};
}

QPoint CPondrelSheetView::DocToClient(DPoint point) const
{
    // Floor instead of a cast keeps the steps even across zero: -0.4 becomes -1, where a cast
    // would give 0 as it does for 0.4.
    POINT p{static_cast<LONG>(std::floor(point.x)), static_cast<LONG>(std::floor(point.y))};
    MappingDC().LPtoDP(&p);
    return QPoint(p.x, p.y);
}

void CPondrelSheetView::Message(int stringId)
{
    DialogOpeners::ShowMessage(this, LoadResString(stringId));
}

DRect CPondrelSheetView::GetViewPageRect() const
{
    DRect paper;
    if (m_pDocument)
        m_pDocument->GetPaperRect(&paper);
    return paper;
}

void CPondrelSheetView::RedoInitialUpdate()
{
    OnInitialUpdate();
    InvalidateAll();
}

void CPondrelSheetView::InvalidateAll()
{
    // With the flag off, the next OnDraw paints desk and paper again and not just the labels.
    m_bSelectionChanged = false;
    viewport()->update();
}

void CPondrelSheetView::OnUpdate(long hint, void* hintObject)
{
    switch (hint) {
    case 0:
    case 1:
        InvalidateAll();
        break;
    case 2:
        // The cast from void* checks nothing: the sender of hint 2 must pass a pointer that was a
        // CKxParts* when it was converted.
        if (hintObject)
            static_cast<CKxParts*>(hintObject)->Invalidate(m_pEvent.get(), true);
        break;
    default:
        break;
    }
}

void CPondrelSheetView::EnsureOverlay()
{
    // The highlight drawn is gone with the old mask.
    if (m_overlay.Fit(viewport()->size()))
        m_nDropIndex = -1;
}

void CPondrelSheetView::ClearOverlay()
{
    if (m_overlay.Clear())
        m_nDropIndex = -1;
}

// Draws into the overlay, not the back buffer, so drag marks can be changed without drawing the
// labels again.
platform::DeviceContext CPondrelSheetView::GetClientDC()
{
    EnsureOverlay();
    return m_overlay.BeginDraw(viewport()->size());
}

void CPondrelSheetView::InvalidateRect(const RECT* rect, bool erase)
{
    m_bSelectionChanged = false;
    DeskScrollView::InvalidateRect(rect, erase);
}

void CPondrelSheetView::InvalidateRgn(const platform::Region& region, bool erase)
{
    m_bSelectionChanged = false;
    DeskScrollView::InvalidateRgn(region, erase);
}

// Only records the holder in the shared pointer and returns the former one, which may be null or
// this view itself.
ViewHost* CPondrelSheetView::SetCapture()
{
    ViewHost* previous = g_captureView;
    g_captureView = this;
    return previous;
}

void CPondrelSheetView::ReleaseCapture()
{
    // A capture that another view has taken since is left alone.
    if (g_captureView == this)
        g_captureView = nullptr;
}

CKxEventDefine* CPondrelSheetView::GetDrawContext() const
{
    return m_pEvent.get();
}

CKxToolManager* CPondrelSheetView::GetToolManager() const
{
    return const_cast<CKxToolManager*>(&m_manager);
}

void CPondrelSheetView::CountDrawnLabel(platform::DeviceContext& dc, int kind)
{
    CountLabel(dc.IsPrinting() ? m_pPrinter->GetPrintCounters() : m_screenCounters, m_pDocument, kind);
}

void CPondrelSheetView::ResetPagePrintValue()
{
    // On the screen OnDraw clears this slot with each full repaint; for printing it is cleared
    // only here within this view.
    m_pPrinter->GetPrintCounters()[2] = 0;
}

POINT CPondrelSheetView::GetScrollPosition() const
{
    const QPoint position = ScrollPosition();
    return POINT{position.x(), position.y()};
}

void CPondrelSheetView::OnHScroll(int code, int position)
{
    // Codes other than thumb track and line up act as line down.
    if (code == kScrollThumbTrack)
        horizontalScrollBar()->setValue(position);
    else
        horizontalScrollBar()->triggerAction(code == kScrollLineUp ? QAbstractSlider::SliderSingleStepSub
                                                                   : QAbstractSlider::SliderSingleStepAdd);
}

void CPondrelSheetView::OnVScroll(int code, int position)
{
    if (code == kScrollThumbTrack)
        verticalScrollBar()->setValue(position);
    else
        verticalScrollBar()->triggerAction(code == kScrollLineUp ? QAbstractSlider::SliderSingleStepSub
                                                                 : QAbstractSlider::SliderSingleStepAdd);
}

// One Qt timer serves all ids. While it runs, a further call neither restarts it nor changes its
// interval: after (1, 100), a call with (2, 20) returns 2 and the ticks stay at 100 ms. The result
// is the caller's id, or 0 when no timer could be started.
unsigned CPondrelSheetView::StartTimer(unsigned id, int milliseconds)
{
    if (m_nTimer == 0)
        m_nTimer = startTimer(milliseconds);
    return m_nTimer != 0 ? id : 0;
}

void CPondrelSheetView::StopTimer(unsigned)
{
    if (m_nTimer != 0)
        killTimer(m_nTimer);
    // Zero marks the timer as stopped; without it StartTimer would not start a new one.
    m_nTimer = 0;
}

void CPondrelSheetView::timerEvent(QTimerEvent*)
{
    // Repeating the mouse move lets auto-scroll go on while the pointer rests.
    if (m_pEvent->GetAutoScrollTimerId() != 0)
        RepostMouseMove(QGuiApplication::keyboardModifiers());
}

// Serves screen and printer. Printing draws the labels alone and counts the pass in slot 0; the
// screen adds desk, paper and the printable frame.
void CPondrelSheetView::OnDraw(platform::DeviceContext& dc)
{
    CKxPartsContainer* label = GetSelectedLabel();
    if (!m_pDocument || !label)
        return;
    const bool printing = dc.IsPrinting();
    int* counters = printing ? m_pPrinter->GetPrintCounters() : m_screenCounters;
    counters[1] = 0;
    // After a mere selection change the buffer still holds desk and paper, so they and counter
    // slot 2 are left as they are.
    if (!printing && !m_bSelectionChanged) {
        DeskMapping::FillDesk(dc, kDeskColor);
        DRect paper;
        m_pDocument->GetPaperRect(&paper);
        const RECT r = TruncRect(paper);
        // Tested after truncation, so a paper 0.6 units wide counts as empty and its labels are
        // not drawn either.
        if (r.right == r.left || r.bottom == r.top)
            return;
        DrawPaper(dc, *m_pDocument);
        counters[2] = 0;
    }
    m_pDocument->DrawForSheetView(dc, this);
    if (printing) {
        ++counters[0];
        return;
    }
    bool banner = false;
    if (auto* app = dynamic_cast<CPondrelApp*>(&GetAppServices()))
        banner = app->GetPrinterState().IsEpsonBannerPrint();
    DrawPrintableFrame(dc, *m_pDocument, m_marginColor, banner);
}

void CPondrelSheetView::DrawPaper(platform::DeviceContext& dc, const CPondrelDoc& document)
{
    DRect paper;
    document.GetPaperRect(&paper);
    const RECT r = TruncRect(paper);
    platform::Brush white;
    white.CreateSolidBrush(RGB(255, 255, 255));
    dc.FillRect(r, white);

    // Restoring the context below gives the caller back its brush and pen.
    const int saved = dc.SaveDC();
    dc.SelectStockObject(DKGRAY_BRUSH);
    dc.SelectStockObject(NULL_PEN);
    // For a paper from (0, 0) to (2100, 2970) this strip covers x 2100 to 2140 and y 40 to 3010,
    // and the one below covers x 40 to 2100 and y 2970 to 3010. They meet at x 2100 without
    // overlapping.
    const POINT right[4] = {{r.right, r.top + kShadow},
                            {r.right + kShadow, r.top + kShadow},
                            {r.right + kShadow, r.bottom + kShadow},
                            {r.right, r.bottom + kShadow}};
    dc.Polygon(right, 4);
    const POINT below[4] = {{r.left + kShadow, r.bottom},
                            {r.right, r.bottom},
                            {r.right, r.bottom + kShadow},
                            {r.left + kShadow, r.bottom + kShadow}};
    dc.Polygon(below, 4);
    dc.RestoreDC(saved);
}

QImage CPondrelSheetView::RenderClient()
{
    if (FitBackBuffer()) {
        m_backBuffer.fill(QColor(GetRValue(kDeskColor), GetGValue(kDeskColor), GetBValue(kDeskColor)));
        // A new buffer has no labels to keep.
        m_bSelectionChanged = false;
    }
    DrawBackBuffer([this](platform::DeviceContext& dc) { OnDraw(dc); });
    // Cleared only after drawing, since OnDraw reads it.
    m_bSelectionChanged = false;
    m_bRepaintPending = false;
    // The overlay goes onto the copy, so the back buffer stays free of marks for the next partial
    // draw.
    m_display = m_backBuffer;
    m_overlay.ApplyTo(m_display);
    return m_display;
}

void CPondrelSheetView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollSizes(m_zoom.GetMode() != ViewZoom::kStored, nullptr);
    ClearOverlay();
    EnsureOverlay();
    InvalidateAll();
}

// Repaints the whole viewport instead of shifting pixels. The signal tells listeners that client
// positions now stand for other document points.
void CPondrelSheetView::scrollContentsBy(int, int)
{
    // The highlight belongs to the old scroll position.
    ClearOverlay();
    InvalidateAll();
    emit mappingChanged();
}

bool CPondrelSheetView::GetRulerPaper(RulerPaper& paper) const
{
    if (!m_pDocument)
        return false;
    DRect rect;
    m_pDocument->GetPaperRect(&rect);
    paper.paperRect = TruncRect(rect);
    // LPtoDP converts in place, so a copy is used and paperRect stays in document units.
    RECT device = paper.paperRect;
    MappingDC().LPtoDP(&device);
    // QRect corners are inclusive while RECT's right and bottom are not: 10 to 110 becomes 10 to
    // 109, still 100 pixels wide.
    paper.deviceRect = QRect(QPoint(device.left, device.top), QPoint(device.right - 1, device.bottom - 1));
    DPoint size;
    m_pDocument->GetPaperSize(&size, false);
    paper.paperSize = SIZE{static_cast<LONG>(size.x), static_cast<LONG>(size.y)};
    paper.centreOrigin = false;
    paper.scrollPos = 0;
    return true;
}
