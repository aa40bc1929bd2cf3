/*
 * Shows one label page of a document for editing and converts between client pixels and document
 * units through the editing context. OnInitialUpdate picks the page from the document, so the
 * document has to be set before it; SetPage then refreshes the zoom and tells listeners, and the
 * scroll sizes follow. Painting draws the contents into a back buffer and lays an overlay with the
 * drag feedback on top. Scrolling or a redraw from the document clears that overlay, and the tool
 * manager must hear of it because it erases feedback by drawing it again. Options and guide lines
 * come from the application profile.
 */
#include "app/PondrelView.h"

#include "app/LayoutViewInput.h"
#include "app/LayoutViewPrinter.h"
#include "app/PondrelApp.h"
#include "document/AppServices.h"
#include "document/PondrelDoc.h"
#include "edit/PondrelEvent.h"
#include "model/KxEventDefine.h"
#include "model/KxParts.h"
#include "model/KxPartsContainer.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/profile/Profile.h"
#include "ui/AppResources.h"

#include <QGuiApplication>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace {

// The scheme-0 colours, for a view that runs without the application.
constexpr unsigned kDefaultDesk = 0x00984E00;
constexpr unsigned kDefaultGrid = 0x00D0D0D0;
constexpr unsigned kDefaultGuide = 0x00FF0000;

// Which view holds the mouse for a drag.
ViewHost* g_captureView = nullptr;

// The cast gives null when the services are not the application object; ReloadOptions then uses
// the default colours.
CPondrelApp* Application()
{
    return dynamic_cast<CPondrelApp*>(&GetAppServices());
}

} // namespace

CPondrelView::CPondrelView(QWidget* parent)
    : DeskScrollView(parent), m_pEvent(std::make_unique<CKxEventDefine>())
{
    // The sunken edge puts the client area 2 pixels inside the view, as the rulers expect.
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    // The context needs its view before any coordinate is converted through it.
    m_pEvent->SetView(this);
    showMessage = [](const std::string& text) { GetAppServices().ShowMessage(text); };
    ReloadOptions();
    LoadGuideLines();
    // Made last, when options and guides are loaded. Until then m_pInput is null, which
    // TellFeedbackDropped allows for.
    m_pInput = std::make_unique<LayoutViewInput>(*this);
    m_pPrinter = std::make_unique<LayoutViewPrinter>(*this);
}

// The capture pointer outlives the view and would dangle if it still named this one. The context
// is detached before the members are destroyed.
CPondrelView::~CPondrelView()
{
    if (g_captureView == this)
        g_captureView = nullptr;
    m_pEvent->SetView(nullptr);
}

// Takes ownership and destroys the previous context, so pointers to the old one end here. Null is
// ignored, because the rest of the class uses m_pEvent without testing it.
void CPondrelView::SetEditingContext(std::unique_ptr<CKxEventDefine> context)
{
    if (!context)
        return;
    m_pEvent = std::move(context);
    m_pEvent->SetView(this);
}

void CPondrelView::OnInitialUpdate(int labelIndex)
{
    // The page comes first because the fitted size is computed from it. Without a document the
    // view shows no page.
    SetPage(m_pDocument ? m_pDocument->SelectPage(labelIndex) : nullptr);
    UpdateScrollSizes(true, nullptr);
}

// The page is stored before the signal goes out, so listeners already see the new one. A zoom
// click still waiting for the old page is cancelled.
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
    case kHintSelection:
        // Handles are drawn by the page drawing; a repaint shows the new selection.
        if (m_pPage) {
            CheckFineSelect();
            viewport()->update();
        }
        // Sent even without a page, so listeners can clear what they show about the selection.
        emit selectionChanged();
        break;
    default:
        break;
    }
}

// The last argument of each read is the value used when the profile has no entry. Callable again
// at run time, since each option is simply overwritten.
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
        // The print frame setting belongs to the application, so it is passed on when there is one
        // and skipped otherwise.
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

// False means there is nothing to fit, and size is then left untouched.
bool CPondrelView::GetFitPageSize(DPoint& size) const
{
    if (!m_pDocument || m_pDocument->GetPageCount() <= 0)
        return false;
    m_pDocument->GetPageSize(&size, m_pPage);
    return true;
}

QSize CPondrelView::ScrollPageStep() const
{
    const QSize client = viewport()->size();
    // At least 1 each way, so a view without any extent yet does not produce a step of zero.
    return QSize(std::max(1, client.width()), std::max(1, client.height()));
}

// Besides returning the zoom it writes the zoom pane, but not without a page, when showEvent keeps
// that pane empty.
double CPondrelView::CalcZoom()
{
    const double zoom = m_zoom.CalcZoom(MakeFitInput());
    if (m_pPage)
        ShowZoomText(zoom);
    return zoom;
}

void CPondrelView::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    UpdateStatusText();
    // The old coordinates are cleared; the next mouse move over a page fills the pane again.
    SetStatus(kCursorPane, QString());
    if (m_pPage)
        ShowZoomText(GetZoom());
    else
        SetStatus(kZoomPane, QString());
}

void CPondrelView::RefreshLayout()
{
    UpdateScrollSizes(true, nullptr);
    viewport()->update();
}

DPoint CPondrelView::ClientToDoc(QPoint client)
{
    DPoint point{static_cast<double>(client.x()), static_cast<double>(client.y())};
    m_pEvent->DPtoLP(&point);
    return point;
}

// The point is taken by value, so the conversion in place does not alter the caller's copy.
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
    // The page is centred on the origin: a size of 860 x 420 gives -430 to 430 across and -210 to
    // 210 down.
    return DRect{-size.x / 2, -size.y / 2, size.x / 2, size.y / 2};
}

platform::DeviceContext CPondrelView::GetClientDC()
{
    // Drawing through this context goes to the overlay and not to the back buffer, so feedback can
    // be removed without drawing the page again.
    return m_overlay.BeginDraw(viewport()->size());
}

// Records the holder and returns the previous one; it makes no Qt mouse grab.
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
    // Screen and printer count separately, so a repaint does not disturb the numbers of a print.
    CountLabel(dc.IsPrinting() ? m_printCounters : m_screenCounters, m_pDocument, kind);
}

void CPondrelView::ResetPagePrintValue()
{
    m_printCounters[2] = 0;
}

// The order matters: the buffer must fit the viewport before the drawing, and the overlay goes on
// last so that feedback lies above the page.
QImage CPondrelView::RenderClient()
{
    FitBackBuffer();
    DrawBackBuffer([this](platform::DeviceContext& dc) { DrawContents(dc); });
    m_overlay.ApplyTo(m_backBuffer);
    return m_backBuffer;
}

void CPondrelView::resizeEvent(QResizeEvent* event)
{
    // A fitted page stays fitted and centred; at a fixed zoom the scroll position stays.
    if (m_zoom.GetMode() != ViewZoom::kStored)
        UpdateScrollSizes(true, nullptr);
    QAbstractScrollArea::resizeEvent(event);
    if (m_zoom.GetMode() == ViewZoom::kStored)
        UpdateScrollSizes(false, nullptr);
    if (m_overlay.Fit(viewport()->size()))
        TellFeedbackDropped();
    emit mappingChanged();
}

// The distances are unused because the whole viewport is repainted instead of shifting its pixels.
void CPondrelView::scrollContentsBy(int, int)
{
    // The feedback belongs to the old scroll position.
    DropFeedback();
    viewport()->update();
    emit mappingChanged();
}

// Clearing and telling belong together: a cleared overlay with an unaware tool manager would leave
// a ghost at its next erase.
void CPondrelView::DropFeedback()
{
    m_overlay.Clear();
    TellFeedbackDropped();
}

void CPondrelView::TellFeedbackDropped()
{
    // A drag still going on would otherwise erase what is no longer there, and so draw it.
    if (m_pInput)
        m_pInput->GetManager().OnFeedbackDropped();
}

void CPondrelView::RedrawFromDocument()
{
    DropFeedback();
    viewport()->update();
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

void CPondrelView::UpdateCursorStatus(QPoint client)
{
    const DPoint point = ClientToDoc(client);
    const DRect page = GetViewPageRect();
    double x = 0.0;
    double y = 0.0;
    // With a page 860 wide, x = 100 reads 10 from the centre and (100 + 430) / 10 = 53 from the
    // left edge.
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
    // The guides go to the application profile and not into the document, so they are the same for
    // whichever document is opened.
    m_guides.SaveGuideLines(platform::AppProfile());
}

void CPondrelView::LoadGuideLines()
{
    m_guides.LoadGuideLines(platform::AppProfile());
}

// Adds a guide where the ruler was pressed and starts dragging it at once. A pull still under way
// is ended first, so that two guides are not pulled together.
void CPondrelView::AddGuideFromRuler(bool horizontalRuler, QPoint rulerPoint)
{
    CKxToolManager& tools = m_pInput->GetManager();
    tools.EndGuidePull();
    DPoint point = ClientToDoc(rulerPoint);
    // A reference into point, not a copy: taking off the offset moves point as well, and PullGuide
    // below starts exactly on the new guide.
    double& position = horizontalRuler ? point.y : point.x;
    position -= ViewGuides::kRulerGuideOffset;
    (horizontalRuler ? m_guides.Horizontal() : m_guides.Vertical()).push_back(position);
    m_pInput->GetContext().BeginRulerPull(horizontalRuler, position);
    viewport()->update();
    // The select tool drags the new guide whatever tool is armed; let go over a ruler, or abandoned, it
    // goes again. The ruler holds the pressed mouse, so the view takes it.
    viewport()->grabMouse();
    // No mouse event is passed in, so the modifier keys are read from the application and turned
    // into the flags the tools expect.
    const Qt::KeyboardModifiers keys = QGuiApplication::keyboardModifiers();
    const UINT flags =
        (keys & Qt::ShiftModifier ? MK_SHIFT : 0) | (keys & Qt::ControlModifier ? MK_CONTROL : 0);
    tools.PullGuide(m_pPage, flags, point.x, point.y);
}
