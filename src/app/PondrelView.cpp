#include "app/PondrelView.h"

#include "app/LayoutViewInput.h"
#include "app/LayoutViewPrinter.h"
#include "app/PondrelApp.h"
#include "document/PondrelDoc.h"
#include "edit/DeskMapping.h"
#include "model/KxEventDefine.h"
#include "model/KxParts.h"
#include "model/KxPartsContainer.h"
#include "platform/framework/UserException.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/profile/Profile.h"
#include "ui/AppResources.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// The scheme-0 colours, for a view that runs without the application.
constexpr unsigned kDefaultDesk = 0x00984E00;
constexpr unsigned kDefaultGrid = 0x00D0D0D0;
constexpr unsigned kDefaultGuide = 0x00FF0000;

// Which view holds the mouse for a drag.
ViewHost* g_captureView = nullptr;

CPondrelApp* Application()
{
    return dynamic_cast<CPondrelApp*>(&GetAppServices());
}

} // namespace

CPondrelView::CPondrelView(QWidget* parent)
    : QAbstractScrollArea(parent), m_pEvent(std::make_unique<CKxEventDefine>())
{
    // The sunken edge puts the client area 2 pixels inside the view, as the rulers expect.
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setFocusPolicy(Qt::StrongFocus);
    // The desk is always larger than the window, and a steady client area keeps a fitted page centred.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    m_dpiX = logicalDpiX() > 0 ? logicalDpiX() : 96;
    m_dpiY = logicalDpiY() > 0 ? logicalDpiY() : 96;
    m_pEvent->SetView(this);
    showMessage = [](const std::string& text) { GetAppServices().ShowMessage(text); };
    ReloadOptions();
    LoadGuideLines();
    m_pInput = std::make_unique<LayoutViewInput>(*this);
    m_pPrinter = std::make_unique<LayoutViewPrinter>(*this);
}

CPondrelView::~CPondrelView()
{
    if (g_captureView == this)
        g_captureView = nullptr;
    m_pEvent->SetView(nullptr);
}

void CPondrelView::SetEditingContext(std::unique_ptr<CKxEventDefine> context)
{
    if (!context)
        return;
    m_pEvent = std::move(context);
    m_pEvent->SetView(this);
}

void CPondrelView::SetResolution(int dpiX, int dpiY)
{
    m_dpiX = std::max(1, dpiX);
    m_dpiY = std::max(1, dpiY);
    m_bFixedResolution = true;
}

void CPondrelView::OnInitialUpdate(int labelIndex)
{
    SetPage(m_pDocument ? m_pDocument->SelectPage(labelIndex) : nullptr);
    UpdateScrollSizes(true, nullptr);
}

void CPondrelView::SetPage(CKxPartsContainer* page)
{
    m_pPage = page;
    m_clickMode = 0;
    emit pageChanged();
    if (m_pPage)
        CalcZoom();
    viewport()->update();
    emit mappingChanged();
}

void CPondrelView::OnUpdate(ViewHost* sender, long hint, void* hintObject)
{
    (void)sender;
    switch (hint) {
    case 0:
    case 1:
        viewport()->update();
        break;
    case 2:
        if (hintObject)
            static_cast<CKxParts*>(hintObject)->Invalidate(m_pEvent.get(), true);
        break;
    case 3:
        // Handles are drawn by the page drawing; a repaint shows the new selection.
        if (m_pPage) {
            CheckFineSelect();
            viewport()->update();
        }
        emit selectionChanged();
        break;
    default:
        break;
    }
}

void CPondrelView::ReloadOptions()
{
    const platform::Profile& profile = platform::AppProfile();
    m_bContinueParts = profile.GetProfileInt("Config", "ContinueParts", 0) != 0;
    m_bGuideSnap = profile.GetProfileInt("Config", "GuidelineUse", 0) != 0;
    m_grid.Load(profile);
    m_nUndoDepth = profile.GetProfileInt("Config", "Undo", 1);
    m_marginColor = static_cast<unsigned>(profile.GetProfileInt("Config", "MarginColor", 255));
    m_nGuidePenStyle = 0;
    CPondrelApp* app = Application();
    if (app) {
        app->SetPrintFrame(profile.GetProfileInt("Config", "PrintFrame", 0));
        const auto& scheme = app->GetColorScheme();
        SetColorScheme(scheme[0], scheme[1], scheme[2]);
    } else {
        SetColorScheme(kDefaultDesk, kDefaultGrid, kDefaultGuide);
    }
}

void CPondrelView::SetColorScheme(unsigned desk, unsigned grid, unsigned guide)
{
    m_deskColor = desk;
    m_gridColor = grid;
    m_guideColor = guide;
}

ViewZoom::FitInput CPondrelView::MakeFitInput() const
{
    ViewZoom::FitInput input;
    input.hasPages = m_pDocument && m_pDocument->GetPageCount() > 0;
    if (input.hasPages) {
        DPoint size;
        m_pDocument->GetPageSize(&size, m_pPage);
        input.pageSize = SIZE{static_cast<LONG>(size.x), static_cast<LONG>(size.y)};
    }
    input.clientWidth = viewport()->width();
    input.clientHeight = viewport()->height();
    input.vScrollWidth = std::max(16, verticalScrollBar()->sizeHint().width());
    input.hScrollHeight = std::max(16, horizontalScrollBar()->sizeHint().height());
    input.dpiX = m_dpiX;
    input.dpiY = m_dpiY;
    return input;
}

double CPondrelView::CalcZoom()
{
    const double zoom = m_zoom.CalcZoom(MakeFitInput());
    if (m_pPage)
        ShowZoomText(zoom);
    return zoom;
}

double CPondrelView::GetZoom() const
{
    return m_zoom.CalcZoom(MakeFitInput());
}

void CPondrelView::ShowZoomText(double zoom)
{
    SetStatus(kZoomPane, QString::fromStdString(ViewZoom::FormatZoomText(zoom)));
}

void CPondrelView::SetStatus(int pane, const QString& text)
{
    emit statusTextChanged(pane, text);
}

void CPondrelView::UpdateScrollSizes(bool centre, const DPoint* point)
{
    const double zoom = CalcZoom();
    QScrollBar* horizontal = horizontalScrollBar();
    QScrollBar* vertical = verticalScrollBar();
    if (zoom <= 0.0) {
        horizontal->setRange(0, 0);
        vertical->setRange(0, 0);
        return;
    }
    const QSize client = viewport()->size();
    DeskMapping(m_dpiX, m_dpiY, zoom).SetScrollBars(*horizontal, *vertical, client, centre, point);
    horizontal->setPageStep(std::max(1, client.width()));
    vertical->setPageStep(std::max(1, client.height()));
    emit mappingChanged();
}

void CPondrelView::RefreshLayout()
{
    UpdateScrollSizes(true, nullptr);
    viewport()->update();
}

void CPondrelView::PrepareDC(platform::DeviceContext& dc)
{
    // Scrolling moves the desk under the window.
    DeskMapping(m_dpiX, m_dpiY, GetZoom())
        .Prepare(dc, QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()));
}

DPoint CPondrelView::ClientToDoc(QPoint client)
{
    DPoint point{static_cast<double>(client.x()), static_cast<double>(client.y())};
    m_pEvent->DPtoLP(&point);
    return point;
}

QPointF CPondrelView::DocToClient(DPoint point)
{
    m_pEvent->LPtoDP(&point);
    return {point.x, point.y};
}

DRect CPondrelView::GetViewPageRect() const
{
    if (!m_pDocument)
        return DRect{};
    DPoint size;
    m_pDocument->GetPageSize(&size, m_pPage);
    return DRect{-size.x / 2, -size.y / 2, size.x / 2, size.y / 2};
}

platform::DeviceContext CPondrelView::GetClientDC()
{
    return m_overlay.BeginDraw(viewport()->size());
}

void CPondrelView::ReleaseClientDC(platform::DeviceContext& dc)
{
    dc.Flush();
    viewport()->update();
}

CRect CPondrelView::GetClientRect() const
{
    return CRect(0, 0, viewport()->width(), viewport()->height());
}

void CPondrelView::InvalidateRect(const RECT* rect, bool)
{
    if (!rect) {
        viewport()->update();
        return;
    }
    viewport()->update(QRect(QPoint(rect->left, rect->top), QPoint(rect->right, rect->bottom)).normalized());
}

void CPondrelView::InvalidateRgn(const platform::Region& region, bool)
{
    viewport()->update(region.ToQRegion());
}

ViewHost* CPondrelView::SetCapture()
{
    ViewHost* previous = g_captureView;
    g_captureView = this;
    return previous;
}

void CPondrelView::ReleaseCapture()
{
    g_captureView = nullptr;
}

void CPondrelView::CountDrawnLabel(platform::DeviceContext& dc, int kind)
{
    int* counters = dc.IsPrinting() ? m_printCounters : m_screenCounters;
    ++counters[1];
    if (!m_pDocument || m_pDocument->m_labelCountFlags[0] == 0)
        return;
    if (kind != 0 || m_pDocument->m_labelCountFlags[1] != 0)
        ++counters[2];
}

void CPondrelView::ResetPagePrintValue()
{
    m_printCounters[2] = 0;
}

QImage CPondrelView::RenderClient()
{
    const QSize size = viewport()->size().expandedTo(QSize(1, 1));
    if (m_backBuffer.size() != size)
        m_backBuffer = QImage(size, QImage::Format_RGB32);
    {
        platform::DeviceContext dc(m_backBuffer);
        PrepareDC(dc);
        try {
            DrawContents(dc);
        } catch (const platform::UserException&) {
            // An off-screen image that cannot be made ends the drawing; what was drawn stays.
        }
        dc.Flush();
    }
    m_overlay.ApplyTo(m_backBuffer);
    return m_backBuffer;
}

void CPondrelView::paintEvent(QPaintEvent* event)
{
    RenderClient();
    QPainter painter(viewport());
    painter.drawImage(event->rect(), m_backBuffer, event->rect());
}

void CPondrelView::resizeEvent(QResizeEvent* event)
{
    // A fitted page stays fitted and centred; at a fixed zoom the scroll position stays.
    if (m_zoom.GetMode() != ViewZoom::kStored)
        UpdateScrollSizes(true, nullptr);
    QAbstractScrollArea::resizeEvent(event);
    if (m_zoom.GetMode() == ViewZoom::kStored)
        UpdateScrollSizes(false, nullptr);
    m_overlay.Fit(viewport()->size());
    emit mappingChanged();
}

void CPondrelView::scrollContentsBy(int, int)
{
    // The feedback belongs to the old scroll position.
    m_overlay.Clear();
    viewport()->update();
    emit mappingChanged();
}

void CPondrelView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pPage)
        UpdateCursorStatus(event->position().toPoint());
    QAbstractScrollArea::mouseMoveEvent(event);
}

void CPondrelView::focusInEvent(QFocusEvent* event)
{
    if (m_pPage && m_pPage->GetEditPart())
        m_pPage->GetEditPart()->FocusEdit(m_pPage);
    QAbstractScrollArea::focusInEvent(event);
}

void CPondrelView::SetRulers(RulerBar* horizontal, RulerBar* vertical)
{
    m_rulerMarks.SetRulers(horizontal, vertical);
}

void CPondrelView::ResetRulerMarks()
{
    m_rulerMarks.Reset();
}

void CPondrelView::UpdateCursorStatus(QPoint client)
{
    const DPoint point = ClientToDoc(client);
    const DRect page = GetViewPageRect();
    double x = 0.0;
    double y = 0.0;
    if (m_bRulerCentre) {
        x = (point.x - (page.left + page.right) / 2) / 10;
        y = (point.y - (page.top + page.bottom) / 2) / 10;
    } else {
        x = (point.x - page.left) / 10;
        y = (point.y - page.top) / 10;
    }
    SetStatus(kCursorPane, QString::asprintf("(%4d,%4d )", static_cast<int>(x), static_cast<int>(y)));
    m_rulerMarks.Follow(client, true);
}

void CPondrelView::Message(int stringId)
{
    if (showMessage)
        showMessage(LoadResString(stringId).toStdString());
}

void CPondrelView::SaveGuideLines() const
{
    m_guides.SaveGuideLines(platform::AppProfile());
}

void CPondrelView::LoadGuideLines()
{
    m_guides.LoadGuideLines(platform::AppProfile());
}

void CPondrelView::AddGuideFromRuler(bool horizontalRuler, QPoint rulerPoint)
{
    const DPoint point = ClientToDoc(rulerPoint);
    if (horizontalRuler)
        m_guides.Horizontal().push_back(point.y - ViewGuides::kRulerGuideOffset);
    else
        m_guides.Vertical().push_back(point.x - ViewGuides::kRulerGuideOffset);
    viewport()->update();
}
