/*
 * Builds the main window around the layout view and the sheet tabs, and keeps bars, rulers, status
 * panes and menus in step with them. OnCreateClient finds the views and connects the layout view,
 * then OnCreate makes the bars and rulers and sets up the idle timer. From then on user input,
 * clipboard changes and selection changes request an idle pass, which recalculates the rulers and
 * refreshes the button states and the text bar. A command goes to the view on show first, then to
 * the frame's own cases, and last to the help commands and the base class; UpdateCommandState asks
 * in a similar order. The window's place and the bar layout go to the profile when the window
 * closes.
 */
#include "app/MainFrame.h"

#include "app/DeskScrollView.h"
#include "app/DroppedFileHandler.h"
#include "app/LayoutViewInput.h"
#include "app/PartSheetOpeners.h"
#include "app/PondrelApp.h"
#include "app/PondrelView.h"
#include "app/SDIDocTemplate.h"
#include "app/SDIWinApp.h"
#include "app/SheetTabSide.h"
#include "document/UserPalette.h"
#include "document/AppServices.h"
#include "parts/dialogs/QRmakerProDlg.h"
#include "document/PondrelDoc.h"
#include "document/SheetStore.h"
#include "edit/HorRulerBar.h"
#include "edit/VerRulerBar.h"
#include "edit/ViewZoom.h"
#include "model/KxEventDefine.h"
#include "model/KxPartsContainer.h"
#include "platform/fonts/FontconfigSource.h"
#include "platform/profile/Profile.h"
#include "ui/AppHelp.h"
#include "ui/AppResources.h"
#include "ui/DecoBar.h"
#include "ui/EditBar.h"
#include "ui/FontComboBox.h"
#include "ui/FontSizeCombo.h"
#include "ui/HotBar.h"
#include "ui/PartsDlgBar.h"
#include "ui/ToolButton.h"
#include "ui/WindowPlace.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QApplication>
#include <QDockWidget>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <optional>

namespace {

constexpr int kRulerOriginCommand = 32792;
constexpr int kObjectListCommand = 33212;
constexpr int kFigureBarCommand = 32829;
constexpr int kTextBarCommand = 32830;
// Text-bar controls that only follow the text-bar rule here.
constexpr int kFillModeComboId = 1009;
constexpr int kLineKindComboId = 1010;
constexpr int kLineWidthComboId = 1158;
constexpr int kOpenFigureSwitchId = 1012;
constexpr int kTextBarRuleCommand = 32864;

// Strings of the status-bar panes 1 to 8; their lengths give the panes' widths.
constexpr std::array<int, 8> kPaneStrings{32924, 32937, 32933, 32936, 59142, 59137, 59138, 59139};
// Panes from this one on show their string greyed. Pane i takes entry i - 1 of kPaneStrings, so
// pane 5 shows string 59142 and pane 8 shows 59139.
constexpr int kFirstIndicatorPane = 5;

// Pictures go to the frame's layout view; other files open through the application.
class AppDropHandler : public DroppedFileHandler
{
public:
    // The frame makes this handler in its constructor, before it has a layout view, so the handler
    // keeps the frame and asks it for the view at each drop.
    explicit AppDropHandler(const CMainFrame& frame) : m_frame(frame) {}
    void InsertDroppedFile(const std::string& path) override
    {
        if (CPondrelView* view = m_frame.GetLayoutView())
            view->InsertDroppedFile(path);
    }
    void SetBackgroundFromFile(const std::string& path) override
    {
        if (CPondrelView* view = m_frame.GetLayoutView())
            view->SetBackgroundFromFile(path);
    }
    void OpenDocumentFile(const std::string& path) override
    {
        // When the application services are not a CSDIWinApp, the file is passed over without a
        // message.
        if (auto* app = dynamic_cast<CSDIWinApp*>(&GetAppServices()))
            app->OpenDocumentFile(path);
    }

private:
    const CMainFrame& m_frame;
};

// Events after which the bars, the rulers and the caption may have to follow: the user did something.
bool CallsForIdlePass(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Drop:
        return true;
    // Moves count only with a button held, that is, during a drag; otherwise merely crossing the
    // window with the mouse would keep requesting passes.
    case QEvent::MouseMove:
        return static_cast<const QMouseEvent*>(event)->buttons() != Qt::NoButton;
    default:
        return false;
    }
}

// QRect's two-point constructor takes the bottom right corner as inside the rectangle, hence the -
// 1: left 0 and right 100 become columns 0 to 99, a width of 100.
QRect ToQRect(const DRect& r)
{
    return QRect(QPoint(static_cast<int>(r.left), static_cast<int>(r.top)),
                 QPoint(static_cast<int>(r.right) - 1, static_cast<int>(r.bottom) - 1));
}

} // namespace

CMainFrame::CMainFrame(QWidget* parent) : CSDIFrameWnd(parent)
{
    UseJapaneseInterfaceFont();
    const platform::Profile& profile = platform::AppProfile();
    m_nViewMode = profile.GetProfileInt("Settings", "DisplaySheetFirst", 0);
    m_bRulerCentre = profile.GetProfileInt("Settings", "DisplayRulerCenter", 1) != 0;
    m_pAppDropHandler = std::make_unique<AppDropHandler>(*this);
    // From here on m_pDropHandler points to a handler at any time, as SetDroppedFileHandler falls
    // back on this one when given null. DispatchDroppedFiles relies on that and does not test it.
    m_pDropHandler = m_pAppDropHandler.get();
    setAcceptDrops(true);
}

CMainFrame::~CMainFrame()
{
    // The filter goes first, so that no application event reaches eventFilter while the frame is
    // being taken down. The QR control is withdrawn from the services before its host is
    // destroyed.
    qApp->removeEventFilter(this);
    ReleaseQrHost();
    if (m_pIdleTimer)
        m_pIdleTimer->stop();
}

bool CMainFrame::OnCreateClient(CSDIWinApp& app)
{
    // Set before anything else, because GetDocument answers null without it and the steps below
    // ask for the document and for IsFrameHidden.
    m_pApp = &app;
    if (!CSDIFrameWnd::OnCreateClient(app))
        return false;
    // The views are recognised by their type, not by their place in the list. If two templates had
    // a view of the same kind, the later one would be used.
    for (const auto& docTemplate : app.GetTemplates()) {
        if (auto* view = qobject_cast<CPondrelView*>(docTemplate->m_pView))
            m_pLayoutView = view;
        if (auto* side = dynamic_cast<SheetTabSide*>(docTemplate->m_pView))
            m_pSheetTabs = side;
    }
    // The signals are connected before the rulers exist. A mappingChanged arriving in between does
    // no harm, as RecalcRulers returns while there are no rulers.
    ConnectLayoutView();
    // OnCreate reports success as 0 and failure as -1, which is turned into a bool here.
    return OnCreate() == 0;
}

void CMainFrame::ConnectLayoutView()
{
    if (!m_pLayoutView)
        return;
    // The view gets its document and ruler origin before its signals are connected, so these first
    // settings do not call back into a frame that is still being built.
    m_pLayoutView->SetDocument(GetDocument());
    m_pLayoutView->SetRulerCentreOrigin(m_bRulerCentre);
    connect(m_pLayoutView, &CPondrelView::statusTextChanged, this, &CMainFrame::SetPaneText);
    connect(m_pLayoutView, &CPondrelView::mappingChanged, this, &CMainFrame::RecalcRulers);
    connect(m_pLayoutView, &CPondrelView::pageChanged, this, [this] { RebuildObjectList(m_pLayoutView); });
    connect(m_pLayoutView, &CPondrelView::selectionChanged, this, [this] {
        SyncObjectListSelection();
        // The text bar follows the selection in the idle pass, whichever road changed it.
        RequestIdle();
    });
    connect(m_pLayoutView, &CPondrelView::pageRestored, this, [this] { UpdateTextBar(); });
}

CPondrelDoc* CMainFrame::GetDocument() const
{
    // The cast is unchecked: it relies on the application's document being a CPondrelDoc. The
    // result is null before OnCreateClient has run and while no document exists.
    return m_pApp ? static_cast<CPondrelDoc*>(m_pApp->GetDocument()) : nullptr;
}

bool CMainFrame::IsLayoutViewShown() const
{
    return m_pLayoutView && GetActiveView() == m_pLayoutView;
}

int CMainFrame::OnCreate()
{
    // The schedule comes with its own part of the program.
    CreateQrHost();
    // Placed before any bar is made, so the bars are laid out in a window that already has its
    // size.
    PlacementStep();
    ResetPalette();
    LoadPaletteFile();
    // A frame that is never shown (printing from the command line) goes without its tool bars and
    // status bar.
    const bool bars = !(m_pApp && m_pApp->IsFrameHidden());
    if (bars && !CreateHotBar())
        return -1;
    if (bars && !CreateStatusBar())
        return -1;
    // A text or figure bar that cannot be made fails the window as the other bars do.
    if (bars && !CreateTextAndFigureBars())
        return -1;
    if (!CreateObjectList())
        return -1;
    if (!CreateRulers())
        return -1;
    // RecalcRulers does nothing until this is set, so calls made while CreateRulers is wiring
    // things up have no effect. The first real calculation comes with the initial update or the
    // idle pass.
    m_bRulersShown = true;
    // Must follow the creation of the bars and the object list: Qt's restoreState finds tool bars
    // and docks by object name and can place only those that exist.
    if (bars)
        LoadBarState();
    // The frame takes a copy, so a later change in the document's defaults does not show here by
    // itself.
    if (CPondrelDoc* document = GetDocument())
        m_figureDefaults = document->m_figureDefaults;
    LoadCurrentSchedule();
    m_bPrintCheck = platform::AppProfile().GetProfileInt("Config", "PrintCheck", 1) != 0;

    connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, this, &CMainFrame::OnFontChange);

    // Single shot with an interval of 0: it fires once when control is back in the event loop and
    // the waiting events are handled, so a burst of requests ends in one pass.
    m_pIdleTimer = new QTimer(this);
    m_pIdleTimer->setSingleShot(true);
    m_pIdleTimer->setInterval(0);
    connect(m_pIdleTimer, &QTimer::timeout, this, &CMainFrame::OnIdle);
    // Installed on the application and not on the frame, so that input to the views, bars and
    // rulers is seen as well.
    qApp->installEventFilter(this);
    // The paste commands follow what other programs put on the clipboard.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, &CMainFrame::RequestIdle);
    // Requests made before the timer existed were dropped, so the first button states need this
    // one.
    RequestIdle();
    return 0;
}

void CMainFrame::CreateQrHost()
{
    // Called again, the function first withdraws the old control, so the services are not left
    // pointing into a destroyed host.
    ReleaseQrHost();
    m_pQrHost = std::make_unique<CQRmakerProDlg>();
    // Only a host that really has a window hands its control to the services. Without one the host
    // is dropped and the user is told once, here.
    if (m_pQrHost->HasWindow()) {
        GetAppServices().SetQrControl(m_pQrHost->GetControl());
        return;
    }
    // The program goes on without QR codes: their parts show crossed boxes.
    m_pQrHost.reset();
    GetAppServices().ShowMessage(
        "QRmakerのコントロールがシステムに登録されていません。\nQR CODEの表示／印刷はできません。");
}

void CMainFrame::ReleaseQrHost()
{
    // The control is withdrawn only if the services still hold this host's own; one set by
    // somebody else stays. This has to come before the reset, which destroys the host.
    if (m_pQrHost && GetAppServices().GetQrControl() == m_pQrHost->GetControl())
        GetAppServices().SetQrControl(nullptr);
    m_pQrHost.reset();
}

void CMainFrame::OnFontChange()
{
    if (auto* app = dynamic_cast<CPondrelApp*>(&GetAppServices()))
        app->GetFontList().Enumerate(platform::SystemFontSource());
    // A frame made without bars has no text bar; the application's font list is renewed all the
    // same.
    if (!m_pDecoBar)
        return;
    if (CFontComboBox* faces = m_pDecoBar->GetFontCombo()) {
        // Emptied first, since the database change may have removed faces as well as added them.
        faces->clear();
        faces->EnumFonts();
        faces->FillFonts(std::nullopt, CFontComboBox::kAllFaces, nullptr);
    }
    FillFontSizeCombo(m_pDecoBar->GetSizeCombo());
}

void CMainFrame::PlacementStep()
{
    WindowPlacement placement;
    // A stored place wins. Otherwise a default is worked out from the screen's free area and the
    // menu height, which counts as 0 for a frame that is never shown.
    if (LoadWindowPlacement(&placement)) {
        ApplyPlacement(placement);
    } else {
        const QRect area = ScreenArea();
        // Measuring the menu bar lays out all its texts: not for a frame that is never shown.
        const bool measure = menuBar() && !(m_pApp && m_pApp->IsFrameHidden());
        const int menuHeight = measure ? menuBar()->sizeHint().height() : 0;
        placement = WindowPlacement::Default(area.width(), area.height(), menuHeight);
        ApplyPlacement(placement);
    }
    // Keeps the placement as asked for. ApplyPlacement may fit the window to the screen, but it
    // records that in m_normalPlace and leaves this value alone.
    m_startPlacement = placement;
}

QRect CMainFrame::ScreenArea() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The fixed size stands in when the platform reports no screen, so that the default placement
    // still has an area to work with.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

bool CMainFrame::LoadWindowPlacement(WindowPlacement* placement) const
{
    const std::string text = platform::AppProfile().GetProfileString("Settings", "WindowsPosition", "");
    const std::optional<WindowPlacement> parsed = WindowPlacement::Parse(text);
    // On failure *placement is left untouched, and the caller has to supply a default.
    if (!parsed)
        return false;
    *placement = *parsed;
    return true;
}

void CMainFrame::SaveWindowPlacement(const WindowPlacement& placement) const
{
    platform::AppProfile().WriteProfileString("Settings", "WindowsPosition", placement.Format());
}

WindowPlacement CMainFrame::GetCurrentPlacement() const
{
    WindowPlacement placement;
    placement.flags = 0;
    // Minimised is tested first, because Qt can report a window as minimised and maximised at
    // once.
    placement.showCmd = isMinimized()   ? WindowPlacement::kShowMinimized
                        : isMaximized() ? WindowPlacement::kShowMaximized
                                        : WindowPlacement::kShowNormal;
    // The rectangle mixes two things on purpose: the frame's corner from pos() and the client's
    // size from size(). ApplyPlacement reads it back the same way, so both must change together.
    QRect normal(pos(), size());
    // In these states pos() and size() do not describe the normal window, so the place remembered
    // from its last normal state is stored instead.
    if (isMinimized() || isMaximized())
        normal = NormalPlace();
    // Right and bottom are built from the width and height because QRect::right() is one less: a
    // corner at 100, 50 with 800 x 600 gives 100, 50, 900, 650.
    placement.normalRect =
        RECT{normal.left(), normal.top(), normal.left() + normal.width(), normal.top() + normal.height()};
    return placement;
}

void CMainFrame::ApplyPlacement(const WindowPlacement& placement)
{
    // A shown window maximised stays so: moved or resized, the window manager either restores it or
    // keeps its maximised frame while the contents are laid out at the normal size, half painted.
    if (isVisible() && isMaximized())
        return;
    // A window closed minimised comes back shown in its normal place: its state before minimising is
    // not stored, and without the place its size would be lost at the next quit.
    const RECT& r = placement.normalRect;
    // An empty or inverted rectangle is passed over and the window keeps its size; the maximised
    // state below is still applied.
    if (r.right > r.left && r.bottom > r.top) {
        // The frame's corner and the client's size. Stored on another screen or at another scale, the
        // window is brought onto this screen and made to fit it.
        const QRect stored(r.left, r.top, r.right - r.left, r.bottom - r.top);
        WindowPlace::PlaceUntilFramed(*this, [this, stored](QWidget& window) {
            const QMargins margins = WindowPlace::FrameMargins(window);
            // The minimum size wins over the stored one, so it is fitted as the frame it will make.
            const QRect frame(stored.topLeft(),
                              stored.size().expandedTo(window.minimumSize()).grownBy(margins));
            // The fitting is done on the whole frame. With a stored client of 300 x 200, a minimum
            // of 400 x 300 and margins of 4 at the sides and bottom and 24 on top, the frame to
            // fit is 408 x 328.
            const QRect fitted = WindowPlace::FitInto(frame, WindowPlace::AvailableArea(frame, nullptr));
            // Qt's move() takes the frame's corner but resize() the client's size, so the margins
            // added for the fitting come off again before resizing.
            window.move(fitted.topLeft());
            window.resize(fitted.size().shrunkBy(margins));
            // The size is read back from the window, since resize() does not go below the minimum
            // size.
            m_normalPlace = QRect(fitted.topLeft(), window.size());
        });
    }
    // Done after the normal place is set, so that the window has a proper size to return to when
    // it is restored. The other state bits are kept.
    if (placement.showCmd == WindowPlacement::kShowMaximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

QRect CMainFrame::NormalPlace() const
{
    // KeepNormalPlace and ApplyPlacement fill this; the rest of the function is for a window that
    // has not gone through either.
    if (m_normalPlace.isValid())
        return m_normalPlace;
    // Never seen framed in its normal state: Qt's normal client rectangle, in the frame it has now.
    const QRect client = normalGeometry().isValid() ? normalGeometry() : geometry();
    const QMargins margins = WindowPlace::FrameMargins(*this);
    // The corner moves from the client to the frame while the size stays the client's: a client at
    // 104, 74 with margins of 4 left and 24 on top gives 100, 50.
    return QRect(client.topLeft() - QPoint(margins.left(), margins.top()), client.size());
}

void CMainFrame::KeepNormalPlace()
{
    // While the state changes, the window manager reports the frame of the state it goes to.
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    // Until the window has its frame, pos() does not yet tell the frame's corner. A place kept
    // then would be off by the margins when it is next applied.
    if (!WindowPlace::IsFramed(*this))
        return;
    m_normalPlace = QRect(pos(), size());
}

void CMainFrame::moveEvent(QMoveEvent* event)
{
    CSDIFrameWnd::moveEvent(event);
    KeepNormalPlace();
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    CSDIFrameWnd::resizeEvent(event);
    KeepNormalPlace();
}

bool CMainFrame::CreateHotBar()
{
    m_pHotBar = new CHotBar(this);
    if (!m_pHotBar->Create())
        return false;
    m_pHotBarHolder = new QToolBar(this);
    // The object names of the bars are the keys under which saveState and restoreState keep their
    // places. Renaming one loses its stored position.
    m_pHotBarHolder->setObjectName(QStringLiteral("HotBar"));
    m_pHotBarHolder->setMovable(false);
    m_pHotBarHolder->setFloatable(false);
    m_pHotBarHolder->addWidget(m_pHotBar);
    addToolBar(Qt::TopToolBarArea, m_pHotBarHolder);
    connect(m_pHotBar, &CHotBar::commandTriggered, this, [this](int id) { OnUserCommand(id); });
    return true;
}

bool CMainFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    if (!bar)
        return false;
    bar->setObjectName(QStringLiteral("StatusBar"));
    m_panes[0] = new QLabel(bar);
    m_panes[0]->setObjectName(QStringLiteral("pane0"));
    // Pane 0 alone gets a stretch factor, so it takes the free width; the others are permanent
    // widgets at the right and messages do not cover them.
    bar->addWidget(m_panes[0], 1);
    for (int i = 1; i < kPaneCount; ++i) {
        const QString text = LoadResString(kPaneStrings[static_cast<std::size_t>(i - 1)]);
        // A missing string fails the status bar, and with it the whole window, since OnCreate then
        // returns -1.
        if (text.isEmpty())
            return false;
        auto* pane = new QLabel(bar);
        pane->setObjectName(QStringLiteral("pane%1").arg(i));
        pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The string sets a minimum only: a text 60 pixels wide gives a pane of at least 64.
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(text) + 4);
        if (i >= kFirstIndicatorPane) {
            // The lock states cannot be read here: the indicators show greyed.
            pane->setText(text);
            pane->setEnabled(false);
            pane->setAlignment(Qt::AlignCenter);
        }
        bar->addPermanentWidget(pane);
        m_panes[static_cast<std::size_t>(i)] = pane;
    }
    return true;
}

bool CMainFrame::CreateTextAndFigureBars()
{
    m_pDecoBar = new CDecoBar(this);
    m_pDecoBar->Create();
    m_pEditBar = new CEditBar(this);
    m_pEditBar->Create();
    // A bar without buttons is taken as one that could not be made. Tested before either is put
    // into a holder, so a failure adds no tool bar to the window.
    if (m_pDecoBar->Buttons().empty() || m_pEditBar->Buttons().empty())
        return false;
    // Starts a new row, so the text bar lies below the hot bar and not beside it.
    addToolBarBreak(Qt::TopToolBarArea);
    m_pTextBarHolder = new QToolBar(LoadResString(32943), this);
    m_pTextBarHolder->setObjectName(QStringLiteral("TextBar"));
    m_pTextBarHolder->addWidget(m_pDecoBar);
    addToolBar(Qt::TopToolBarArea, m_pTextBarHolder);
    m_pFigureBarHolder = new QToolBar(LoadResString(32944), this);
    m_pFigureBarHolder->setObjectName(QStringLiteral("FigureBar"));
    m_pFigureBarHolder->setOrientation(Qt::Vertical);
    m_pFigureBarHolder->addWidget(m_pEditBar);
    addToolBar(Qt::LeftToolBarArea, m_pFigureBarHolder);
    connect(m_pDecoBar, &CToolButtonBar::commandTriggered, this, [this](int id) { OnUserCommand(id); });
    ConnectTextBar();
    connect(m_pEditBar, &CToolButtonBar::commandTriggered, this, [this](int id) { OnUserCommand(id); });
    return true;
}

bool CMainFrame::CreateObjectList()
{
    m_pObjectListBar = new QDockWidget(QStringLiteral("オブジェクトリスト"), this);
    m_pObjectListBar->setObjectName(QStringLiteral("ObjectList"));
    m_pObjectList = new CPartsDlgBar(m_pObjectListBar);
    // The host is set before the list is put into its dock, so the list has the frame to turn to
    // from the start. The list is made even for a frame without bars.
    m_pObjectList->SetHost(this);
    m_pObjectListBar->setWidget(m_pObjectList);
    addDockWidget(Qt::RightDockWidgetArea, m_pObjectListBar);
    return true;
}

bool CMainFrame::CreateRulers()
{
    // takeCentralWidget gives up the base class's widget without deleting it. Adding it to the
    // grid below makes the new client its parent, so the views live on inside it.
    QWidget* stack = takeCentralWidget();
    if (!stack)
        return false;
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("RulerClient"));
    auto* grid = new QGridLayout(client);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    m_pHorRuler = new CHorRulerBar(client);
    m_pVerRuler = new CVerRulerBar(client);
    m_pHorRuler->hide();
    m_pVerRuler->hide();
    // The horizontal ruler spans both columns of the top row. Below it the vertical ruler stands
    // in column 0 and the views fill column 1.
    grid->addWidget(m_pHorRuler, 0, 0, 1, 2);
    grid->addWidget(m_pVerRuler, 1, 0);
    grid->addWidget(stack, 1, 1);
    setCentralWidget(client);
    if (auto* app = dynamic_cast<CPondrelApp*>(&GetAppServices())) {
        // The scheme keeps red in the lowest byte, the reverse of Qt's QRgb, so the bytes are
        // picked out singly: 0x00C08040 gives red 0x40, green 0x80 and blue 0xC0.
        const QColor ruler =
            QColor::fromRgb(app->GetColorScheme()[3] & 0xFF, (app->GetColorScheme()[3] >> 8) & 0xFF,
                            (app->GetColorScheme()[3] >> 16) & 0xFF);
        m_pHorRuler->SetRulerColor(ruler);
        m_pVerRuler->SetRulerColor(ruler);
    }
    connect(m_pHorRuler, &RulerBar::guideRequested, this,
            [this](QPoint point, Qt::KeyboardModifiers) { OnRulerClick(true, point); });
    connect(m_pVerRuler, &RulerBar::guideRequested, this,
            [this](QPoint point, Qt::KeyboardModifiers) { OnRulerClick(false, point); });
    for (RulerBar* ruler : {static_cast<RulerBar*>(m_pHorRuler), static_cast<RulerBar*>(m_pVerRuler)}) {
        connect(ruler, &RulerBar::marksReset, this, [this] {
            if (m_pLayoutView)
                m_pLayoutView->ResetRulerMarks();
        });
    }
    m_pHorRuler->show();
    m_pVerRuler->show();
    // The view gets the rulers once they are coloured, connected and shown. Without a layout view
    // the rulers still exist and RecalcRulers gives them an empty paper.
    if (m_pLayoutView)
        m_pLayoutView->SetRulers(m_pHorRuler, m_pVerRuler);
    return true;
}

QLabel* CMainFrame::GetPane(int pane) const
{
    // An index out of range gives null, which SetPaneText and GetPaneText both take as nothing to
    // show. Callers therefore need not know whether the frame has a status bar.
    if (pane < 0 || pane >= kPaneCount)
        return nullptr;
    return m_panes[static_cast<std::size_t>(pane)];
}

void CMainFrame::SetPaneText(int pane, const QString& text)
{
    if (QLabel* label = GetPane(pane))
        label->setText(text);
}

QString CMainFrame::GetPaneText(int pane) const
{
    const QLabel* label = GetPane(pane);
    return label ? label->text() : QString();
}

void CMainFrame::InitialUpdateLayoutView(int labelIndex)
{
    if (!m_pLayoutView)
        return;
    // Set before the work starts, so that a showEvent coming after this does not run the initial
    // update a second time.
    m_bInitialUpdateDone = true;
    // The document may be another than the one ConnectLayoutView passed, so it is set again before
    // the view's own initial update.
    m_pLayoutView->SetDocument(GetDocument());
    m_pLayoutView->OnInitialUpdate(labelIndex);
    // Nothing is selected in a new or opened document: the panes of the one before go with it.
    SetPaneText(CPondrelView::kCalendarPane, QString());
    SetPaneText(CPondrelView::kSelectionPane, QString());
    GetAppServices().RebuildObjectList(m_pLayoutView->GetPage());
    UpdateTextBar();
    RecalcRulers();
}

void CMainFrame::InitialUpdateFrame()
{
    InitialUpdateLayoutView(GetAppServices().GetSheetStore().GetCurrentPageIndex());
    // The tabs follow the layout view, which has by now taken the store's current page.
    if (m_pSheetTabs)
        m_pSheetTabs->OnInitialUpdate();
    RequestIdle();
}

void CMainFrame::showEvent(QShowEvent* event)
{
    CSDIFrameWnd::showEvent(event);
    // Covers a frame shown without InitialUpdateFrame having run. Later shows, such as after
    // minimising, leave the view as it is.
    if (!m_bInitialUpdateDone)
        InitialUpdateLayoutView(GetAppServices().GetSheetStore().GetCurrentPageIndex());
}

void CMainFrame::RecalcRulers()
{
    if (!m_pHorRuler || !m_pVerRuler || !m_bRulersShown)
        return;
    CPondrelView* view = m_pLayoutView;
    RulerPaper sheetPaper;
    QPoint sheetScroll;
    // The sheet tabs supply the paper when the layout view is not on show. One paper serves both
    // rulers, so scrollPos has to be set anew before each call.
    if (!IsLayoutViewShown() && m_pSheetTabs && m_pSheetTabs->GetRulerPaper(sheetPaper, sheetScroll)) {
        sheetPaper.scrollPos = sheetScroll.x();
        m_pHorRuler->RecalcOrigin(sheetPaper);
        sheetPaper.scrollPos = sheetScroll.y();
        m_pVerRuler->RecalcOrigin(sheetPaper);
        return;
    }
    // With no page to measure, the rulers get an empty paper, so they do not keep the scale of the
    // page shown before.
    if (!view || !IsLayoutViewShown() || !view->GetPage() || !view->GetDocument()) {
        m_pHorRuler->RecalcOrigin(RulerPaper{});
        m_pVerRuler->RecalcOrigin(RulerPaper{});
        return;
    }
    RulerPaper paper;
    const DRect pageRect = view->GetViewPageRect();
    paper.paperRect = RECT{static_cast<LONG>(pageRect.left), static_cast<LONG>(pageRect.top),
                           static_cast<LONG>(pageRect.right), static_cast<LONG>(pageRect.bottom)};
    // A copy is converted, because paperRect needs the page in document units and deviceRect the
    // same page in device units.
    DRect device = pageRect;
    view->GetEvent().RectToDevice(&device);
    paper.deviceRect = ToQRect(device);
    DPoint size;
    view->GetDocument()->GetPageSize(&size, view->GetPage());
    paper.paperSize = SIZE{static_cast<LONG>(size.x), static_cast<LONG>(size.y)};
    paper.centreOrigin = m_bRulerCentre;
    // As above, the two rulers share everything but the scroll position, which is replaced between
    // the calls.
    paper.scrollPos = view->horizontalScrollBar()->value();
    m_pHorRuler->RecalcOrigin(paper);
    paper.scrollPos = view->verticalScrollBar()->value();
    m_pVerRuler->RecalcOrigin(paper);
}

void CMainFrame::ToggleRulerOrigin()
{
    m_bRulerCentre = !m_bRulerCentre;
    // Written at once and not on closing, so the choice holds even if the window is never closed
    // in the normal way.
    platform::AppProfile().WriteProfileInt("Settings", "DisplayRulerCenter", m_bRulerCentre ? 1 : 0);
    if (m_pLayoutView) {
        // The view draws with the origin too, so it is told and repainted before the rulers are
        // recalculated; otherwise page and rulers would disagree.
        m_pLayoutView->SetRulerCentreOrigin(m_bRulerCentre);
        m_pLayoutView->viewport()->update();
    }
    RecalcRulers();
    if (m_pHorRuler)
        m_pHorRuler->update();
    if (m_pVerRuler)
        m_pVerRuler->update();
}

void CMainFrame::OnRulerClick(bool horizontal, QPoint rulerPoint)
{
    // IsLayoutViewShown also proves that m_pLayoutView is not null, so it has to stay before the
    // call to GetPage.
    if (m_nViewMode != 0 || !IsLayoutViewShown() || !m_pLayoutView->GetPage())
        return;
    m_pLayoutView->AddGuideFromRuler(horizontal, rulerPoint);
}

void CMainFrame::SaveBarState()
{
    // Without its bars the frame keeps the stored layout as it is.
    if (!m_pHotBarHolder)
        return;
    const QByteArray state = saveState();
    platform::AppProfile().WriteProfileBinary("ToolbarInfo", "State", state.constData(),
                                              static_cast<std::size_t>(state.size()));
}

bool CMainFrame::HasStoredBarState()
{
    std::vector<std::uint8_t> bytes;
    // An entry that exists but holds no bytes counts as not stored, the same rule as in
    // LoadBarState.
    return platform::AppProfile().GetProfileBinary("ToolbarInfo", "State", bytes) && !bytes.empty();
}

void CMainFrame::LoadBarState()
{
    std::vector<std::uint8_t> bytes;
    if (!platform::AppProfile().GetProfileBinary("ToolbarInfo", "State", bytes) || bytes.empty())
        return;
    restoreState(
        QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // A guide still being pulled is never let go in the page: it is neither kept nor saved.
    if (m_pLayoutView)
        m_pLayoutView->GetInput().AbandonGuidePull();
    // When the closing is refused the event is ignored and nothing below runs, so the profile
    // keeps its old values and the idle timer stays in use.
    if (!QueryCloseDocument()) {
        event->ignore();
        return;
    }
    // The bar layout and the guides are saved in view mode 0 only. Closing in another mode leaves
    // the stored layout as it was, while the window's place is saved in either case.
    if (m_nViewMode == 0)
        SaveBarState();
    WindowPlacement placement = GetCurrentPlacement();
    placement.flags = 0;
    SaveWindowPlacement(placement);
    if (m_nViewMode == 0 && m_pLayoutView)
        m_pLayoutView->SaveGuideLines();
    // No idle pass may run any more against a view or document that is being closed.
    if (m_pIdleTimer)
        m_pIdleTimer->stop();
    QMainWindow::closeEvent(event);
}

void CMainFrame::SetDroppedFileHandler(DroppedFileHandler* handler)
{
    // Null brings back the frame's own handler. The pointer is not owned, so a handler passed in
    // must outlive its use here or be replaced first.
    m_pDropHandler = handler ? handler : m_pAppDropHandler.get();
}

void CMainFrame::DispatchDroppedFiles(const QStringList& paths, bool shift)
{
    if (paths.isEmpty())
        return;
    // Away from the layout view only the first file is opened and the others are dropped, whatever
    // their kind and whether or not Shift is held.
    if (!IsLayoutViewShown()) {
        m_pDropHandler->OpenDocumentFile(paths.front().toStdString());
        return;
    }
    activateWindow();
    for (const QString& path : paths) {
        const std::string file = path.toStdString();
        // Each file is judged by itself, so one drop can mix kinds: with Shift held, a picture and
        // a document give one background and one opened document.
        if (!DroppedFileHandler::IsPictureFile(file))
            m_pDropHandler->OpenDocumentFile(file);
        else if (shift)
            m_pDropHandler->SetBackgroundFromFile(file);
        else
            m_pDropHandler->InsertDroppedFile(file);
    }
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt sends no drop for a drag that was not accepted here. Whether the URLs are local files is
    // looked at only in dropEvent.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        // URLs that are not local files are left out. If none remain, DispatchDroppedFiles gets an
        // empty list and returns.
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
    event->acceptProposedAction();
    DispatchDroppedFiles(paths, shift);
}

QMenuBar* CMainFrame::LoadMenuResource(int resourceId)
{
    QMenuBar* bar = CSDIFrameWnd::LoadMenuResource(resourceId);
    if (!bar)
        return nullptr;
    // The update rules run each time a menu opens.
    for (QMenu* menu : bar->findChildren<QMenu*>()) {
        // States are worked out just before the menu appears and not in the idle pass, so an open
        // menu shows them as they were at that moment.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            for (QAction* action : menu->actions()) {
                const int id = CommandIdOf(action);
                bool enabled = false;
                bool checked = false;
                QString text;
                // Actions without a command id, and commands no rule knows, keep the state and
                // text they have.
                if (id == 0 || !UpdateCommandState(id, &enabled, &checked, &text))
                    continue;
                action->setEnabled(enabled);
                // Must come before setChecked, which has no effect on an action that is not
                // checkable. An action once made checkable stays so, and can then be unchecked.
                action->setCheckable(checked || action->isCheckable());
                action->setChecked(checked);
                if (!text.isEmpty())
                    action->setText(text);
            }
        });
    }
    return bar;
}

bool CMainFrame::UpdateCommandState(int id, bool* enabled, bool* checked, QString* text)
{
    *enabled = false;
    *checked = false;
    // The return value tells whether the command is known, not whether it may run; that is in
    // *enabled. The view on show answers first and can so override the frame's rules below.
    const bool layout = IsLayoutViewShown();
    if (layout && m_pLayoutView->OnUpdateCommand(id, enabled, checked, text))
        return true;
    if (!layout && m_pSheetTabs && m_pSheetTabs->OnUpdateViewCommand(id, enabled, checked))
        return true;
    if (id >= ViewZoom::kFirstPresetCommand && id <= ViewZoom::kLastPresetCommand) {
        *enabled = true;
        // Presets stay enabled with the sheet tabs on show, but a check mark needs the layout
        // view, whose zoom it reflects.
        if (layout) {
            const ViewZoom& zoom = m_pLayoutView->GetZoomState();
            *checked =
                zoom.GetMode() == ViewZoom::kStored && zoom.GetStoredZoom() == ViewZoom::PresetOfCommand(id);
        }
        return true;
    }
    if (id >= ViewZoom::kFitWidthCommand && id <= ViewZoom::kFitPageCommand) {
        *enabled = true;
        *checked = layout && m_pLayoutView->GetZoomState().GetMode() == id - ViewZoom::kFitWidthCommand + 1;
        return true;
    }
    switch (id) {
    case kRulerOriginCommand:
        *enabled = true;
        *checked = m_bRulerCentre;
        return true;
    case kObjectListCommand:
        *enabled = true;
        *checked = m_pObjectListBar && m_pObjectListBar->isVisible();
        return true;
    case kShowSheetViewCommand:
    case kShowLayoutViewCommand:
    case kEnvironmentCommand:
    case kTwainSourceCommand:
    case kPaletteConfigCommand:
    case AppHelp::kHelpFinderCommand:
    case AppHelp::kHelpUsingCommand:
    case AppHelp::kContextHelpCommand:
    case AppHelp::kHelpCommand:
    case AppHelp::kDefaultHelpCommand:
        *enabled = true;
        return true;
    // Known but disabled: this is reached only when the view on show did not answer for the
    // command itself.
    case kEndEditCommand:
        *enabled = false;
        return true;
    case kToggleViewCommand:
    case kAddSheetCommand:
    case kRenameSheetCommand:
        *enabled = m_pSheetTabs != nullptr;
        return true;
    // Deleting and moving need a second sheet: with a count of 1 both are off, with 2 both are on.
    case kDeleteSheetCommand:
    case kMoveSheetCommand:
        *enabled = m_pSheetTabs && GetAppServices().GetSheetStore().GetSheetCount() > 1;
        return true;
    case kCopySheetCommand:
        *enabled = m_pSheetTabs && m_nViewMode == 1;
        return true;
    case kPaperCommand:
        *enabled = GetPaperChooser() != nullptr;
        return true;
    case kFigureDefaultsCommand:
        // Two conditions must hold: the text-bar rule, and an installed opener for the figure
        // attributes. The rule's return value can be ignored because it knows this id.
        UpdateTextBarRule(id, enabled);
        *enabled = *enabled && PartSheetOpeners::Installed().figureAttributes;
        return true;
    default:
        // The text-bar controls are tried before the application; an id neither knows gives false.
        return UpdateTextBarRule(id, enabled) || (m_pApp && m_pApp->OnUpdateCommand(id, enabled));
    }
}

bool CMainFrame::CanRunCommand(int id)
{
    bool enabled = false;
    bool checked = false;
    // An unknown command may run, so that OnCommand can still pass it on. Only one that is known
    // and disabled is refused.
    return !UpdateCommandState(id, &enabled, &checked) || enabled;
}

bool CMainFrame::UpdateTextBarRule(int id, bool* enabled) const
{
    // The ids listed share one rule: the layout view is on show and no locked part is selected.
    // For other ids the function returns false and leaves *enabled alone.
    switch (id) {
    case CDecoBar::kFontComboId:
    case CDecoBar::kSizeComboId:
    case CDecoBar::kTextColorId:
    case CDecoBar::kFillColorId:
    case CDecoBar::kLineColorId:
    case kFillModeComboId:
    case kLineKindComboId:
    case kLineWidthComboId:
    case kOpenFigureSwitchId:
    case kTextBarRuleCommand:
    case kFigureDefaultsCommand:
        break;
    default:
        return false;
    }
    *enabled = IsLayoutViewShown() && !m_pLayoutView->SelectionHasLockedPart();
    // Sizes do not reach texts of the second text mode.
    if (*enabled && id == CDecoBar::kSizeComboId &&
        m_pLayoutView->SelectionHasEditableText(true, false, false, false))
        *enabled = m_pLayoutView->SelectionHasEditableText(true, true, true, false);
    return true;
}

void CMainFrame::UpdateBars()
{
    // Here an unknown command counts as disabled, unlike in CanRunCommand: a button nobody answers
    // for shows greyed.
    const auto isEnabled = [this](int id) {
        bool enabled = false;
        bool checked = false;
        return UpdateCommandState(id, &enabled, &checked) && enabled;
    };
    // The armed tool's button shows pressed: the figure bar's tools, the text bar's hand and zoom clicks.
    const auto checkOf = [this](int id) -> std::optional<bool> {
        bool enabled = false;
        bool checked = false;
        // No value means that no rule knows the command, which is different from a known tool that
        // is not armed.
        if (!UpdateCommandState(id, &enabled, &checked))
            return std::nullopt;
        return checked;
    };
    // In the text bar just these three buttons follow a command's check mark; the others get no
    // value. The figure bar uses checkOf directly.
    const auto toolCheckOf = [&checkOf](int id) -> std::optional<bool> {
        const bool tool = id == LayoutViewInput::kHandToolCommand || id == DeskScrollView::kZoomInCommand ||
                          id == DeskScrollView::kZoomOutCommand;
        return tool ? checkOf(id) : std::nullopt;
    };
    if (m_pDecoBar)
        m_pDecoBar->UpdateCmdUI(isEnabled, toolCheckOf);
    if (m_pEditBar)
        m_pEditBar->UpdateCmdUI(isEnabled, checkOf);
    if (m_pHotBar) {
        for (const CHotBar::Entry& entry : CHotBar::Entries())
            m_pHotBar->EnableCommand(entry.commandId, isEnabled(entry.commandId));
    }
}

void CMainFrame::RequestIdle()
{
    // A pass already waiting is not restarted, so steady input cannot keep pushing it back. Before
    // OnCreate has made the timer the request is simply dropped.
    if (m_pIdleTimer && !m_pIdleTimer->isActive())
        m_pIdleTimer->start();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // The window system resizes the window without any input of ours reaching the program.
    if (CallsForIdlePass(event) || (watched == this && event->type() == QEvent::Resize))
        RequestIdle();
    // The filter only watches; the event goes on to the base class and its receiver unchanged.
    return CSDIFrameWnd::eventFilter(watched, event);
}

void CMainFrame::OnIdle()
{
    RecalcRulers();
    UpdateBars();
    // The text bar is refreshed only when its selection differs from the remembered one, so passes
    // caused by mere clicks or keys do not disturb it.
    if (TextBarSelection() != m_textBarSelection)
        UpdateTextBar();
}

void CMainFrame::OnCommand(int id)
{
    // Asked for before the command runs, which covers every return below. The pass itself waits
    // for the event loop, so it normally finds the command's result.
    RequestIdle();
    const bool layout = IsLayoutViewShown();
    if (layout && m_pLayoutView->OnCommand(id))
        return;
    if (!layout && m_pSheetTabs && m_pSheetTabs->OnViewCommand(id))
        return;
    // The zoom ids are consumed even when the layout view is not on show; they then do nothing and
    // do not reach the base class.
    if (id >= ViewZoom::kFirstPresetCommand && id <= ViewZoom::kLastPresetCommand) {
        if (layout)
            m_pLayoutView->SetZoomPreset(id);
        return;
    }
    if (id >= ViewZoom::kFitWidthCommand && id <= ViewZoom::kFitPageCommand) {
        // The modes are counted from 1: kFitWidthCommand gives mode 1 and the next id mode 2.
        // UpdateCommandState uses the same offset for the check mark.
        if (layout)
            m_pLayoutView->SetZoomMode(id - ViewZoom::kFitWidthCommand + 1);
        return;
    }
    switch (id) {
    case kRulerOriginCommand:
        ToggleRulerOrigin();
        return;
    case kObjectListCommand:
        if (m_pObjectListBar)
            m_pObjectListBar->setVisible(!m_pObjectListBar->isVisible());
        return;
    case kFigureBarCommand:
        // A frame made without bars has no holder, and the command then does nothing. The same
        // holds for the text bar below.
        if (m_pFigureBarHolder)
            m_pFigureBarHolder->setVisible(!m_pFigureBarHolder->isVisible());
        return;
    case kScheduleCommand:
        EditSchedule();
        return;
    case kTextBarCommand:
        if (m_pTextBarHolder)
            m_pTextBarHolder->setVisible(!m_pTextBarHolder->isVisible());
        return;
    case CDecoBar::kTextColorId:
    case CDecoBar::kFillColorId:
    case CDecoBar::kLineColorId:
        OnColorButton(id);
        return;
    // Taken here so that these ids do not fall through to the help commands and the base class.
    case kFillModeComboId:
    case kLineKindComboId:
    case kLineWidthComboId:
        // The combos act through their own bar.
        return;
    case kShowSheetViewCommand:
        ShowSheetTabView();
        return;
    case kShowLayoutViewCommand:
        ShowLayoutView();
        return;
    case kLockOrLayoutCommand:
        OnLockOrLayout();
        return;
    case kToggleViewCommand:
        // Without sheet tabs there is no second view to change to, which is also why
        // UpdateCommandState disables the command then.
        if (m_pSheetTabs)
            ToggleLayoutSheetView();
        return;
    case kAddSheetCommand:
    case kDeleteSheetCommand:
    case kCopySheetCommand:
    case kMoveSheetCommand:
    case kRenameSheetCommand:
        OnSheetCommand(id);
        return;
    case kPaperCommand:
        OnPaperSettings();
        return;
    case kEnvironmentCommand:
        OnEnvironment();
        return;
    case kTwainSourceCommand:
        OnTwainSource();
        return;
    case kFigureDefaultsCommand:
        OnFigureDefaults();
        return;
    case kPaletteConfigCommand:
        OnPaletteConfig();
        return;
    default:
        // Help commands are tried once no case of the frame matches; what they do not take goes to
        // the base class as the last stop.
        if (AppHelp::RunCommand(id))
            return;
        CSDIFrameWnd::OnCommand(id);
        return;
    }
}
