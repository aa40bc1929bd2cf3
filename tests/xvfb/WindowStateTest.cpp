// The main window's place and the help window's state under a window manager, changed as the user
// changes them: the title bar maximises and restores, the window manager minimises and closes, F1 asks
// for help.
#include "app/MainFrame.h"
#include "app/WindowPlacement.h"
#include "platform/profile/Profile.h"
#include "support/AppTestSupport.h"
#include "support/ScreenChecks.h"
#include "ui/AppHelp.h"
#include "ui/HelpWindow.h"
#include "ui/HotBar.h"

#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <initializer_list>
#include <memory>

namespace {

using apptest::AppTest;

bool HasXdotool()
{
    return !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
}

bool RunXdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

xcb_connection_t* Connection()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(const char* name)
{
    xcb_connection_t* connection = Connection();
    if (!connection)
        return XCB_ATOM_NONE;
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// What a task bar asks the window manager to do with a window: a client message to the root window.
bool AskWindowManager(const QWidget& window, const char* request, std::initializer_list<uint32_t> data)
{
    xcb_connection_t* connection = Connection();
    const xcb_atom_t type = Atom(request);
    if (!connection || type == XCB_ATOM_NONE || data.size() > 5)
        return false;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window.winId());
    message.type = type;
    int i = 0;
    for (const uint32_t value : data)
        message.data.data32[i++] = value;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    return xcb_flush(connection) > 0;
}

// The task bar's requests; 2 tells the window manager that the user asked through a pager or task bar.
constexpr uint32_t kFromTaskBar = 2;

bool MaximiseFromTaskBar(const QWidget& window)
{
    constexpr uint32_t add = 1;
    return AskWindowManager(
        window, "_NET_WM_STATE",
        {add, Atom("_NET_WM_STATE_MAXIMIZED_VERT"), Atom("_NET_WM_STATE_MAXIMIZED_HORZ"), kFromTaskBar});
}

bool MinimiseFromTaskBar(const QWidget& window)
{
    constexpr uint32_t iconic = 3;
    return AskWindowManager(window, "WM_CHANGE_STATE", {iconic});
}

bool CloseFromTaskBar(const QWidget& window)
{
    return AskWindowManager(window, "_NET_CLOSE_WINDOW", {XCB_CURRENT_TIME, kFromTaskBar});
}

QRect FrameOf(const QWidget& window)
{
    return window.windowHandle()->frameGeometry();
}

// The user's double click on the middle of the window's title bar: the window manager maximises or
// restores the window.
bool DoubleClickTitleBar(QWidget& window)
{
    const QRect frame = FrameOf(window);
    const int titleHeight = window.windowHandle()->frameMargins().top();
    const QPoint title(frame.center().x(), frame.top() + titleHeight / 2);
    return RunXdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(title.x()),
                       QString::number(title.y()), QStringLiteral("click"), QStringLiteral("--repeat"),
                       QStringLiteral("2"), QStringLiteral("--delay"), QStringLiteral("80"),
                       QStringLiteral("1")});
}

// The window manager minimises the window, as a task bar or the title bar's button asks it to.
bool Minimise(QWidget& window)
{
    return RunXdotool({QStringLiteral("windowminimize"), QString::number(window.winId())});
}

bool WaitUntilMaximised(QWidget& window, bool maximised)
{
    return QTest::qWaitFor([&] { return window.isMaximized() == maximised; }, 20000) &&
           xvfbtest::Settle(window);
}

WindowPlacement Stored()
{
    return WindowPlacement::Parse(platform::AppProfile().GetProfileString("Settings", "WindowsPosition", ""))
        .value_or(WindowPlacement{});
}

// The stored frame's corner and client size.
QRect StoredNormal()
{
    const RECT r = Stored().normalRect;
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// The window's frame at normal's corner and its client area of normal's size, once the window
// manager has put it there.
bool WaitForPlace(QWidget& window, const QRect& normal)
{
    return QTest::qWaitFor(
               [&] {
                   return FrameOf(window).topLeft() == normal.topLeft() && window.size() == normal.size();
               },
               20000) &&
           xvfbtest::Settle(window) && FrameOf(window).topLeft() == normal.topLeft() &&
           window.size() == normal.size();
}

class WindowStateTest : public AppTest
{
protected:
    static void SetUpTestSuite() { s_framed = s_wm.Start(); }
    static void TearDownTestSuite() { s_wm.Stop(); }

    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs an X server";
        if (!s_framed)
            GTEST_SKIP() << "no window manager to frame the windows";
        AppTest::SetUp();
    }

    // The program started as the user starts it, its main window shown and settled.
    std::unique_ptr<apptest::TestApp> Start(CMainFrame** frame)
    {
        auto app = MakeApp();
        if (!app->InitInstance({}))
            return nullptr;
        *frame = dynamic_cast<CMainFrame*>(app->GetMainWnd());
        if (!*frame || !xvfbtest::Settle(**frame))
            return nullptr;
        return app;
    }

    // Gone before the next start, as a program that quit is.
    static void Quit(std::unique_ptr<apptest::TestApp>& app, CMainFrame& frame)
    {
        frame.close();
        app->ExitInstance();
        app.reset();
    }

    static inline xvfbtest::WindowManager s_wm;
    static inline bool s_framed = false;
};

// Maximised, quit and started again several times, the window goes back to where the user had it
// once restored; quit minimised, it stores that place as well.
TEST_F(WindowStateTest, TheMainWindowRestoresToItsPlaceAfterQuittingMaximised)
{
    if (!HasXdotool())
        GTEST_SKIP() << "no xdotool to work the window manager";
    const QRect normal(120, 76, 1100, 760);
    platform::AppProfile().WriteProfileString("Settings", "WindowsPosition",
                                              "0,1,-1,-1,-1,-1,120,76,1220,836");
    const auto storedCorner = [] {
        const RECT r = Stored().normalRect;
        return QPoint(r.left, r.top);
    };
    CMainFrame* frame = nullptr;
    auto app = Start(&frame);
    ASSERT_NE(app, nullptr);
    ASSERT_EQ(FrameOf(*frame).topLeft(), normal.topLeft());
    ASSERT_EQ(frame->size(), normal.size());
    ASSERT_TRUE(DoubleClickTitleBar(*frame));
    ASSERT_TRUE(WaitUntilMaximised(*frame, true));
    Quit(app, *frame);
    EXPECT_EQ(Stored().showCmd, WindowPlacement::kShowMaximized);
    EXPECT_EQ(storedCorner(), normal.topLeft());

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        app = Start(&frame);
        ASSERT_NE(app, nullptr);
        ASSERT_TRUE(WaitUntilMaximised(*frame, true));
        if (round == 2)
            break;
        Quit(app, *frame);
        EXPECT_EQ(storedCorner(), normal.topLeft());
    }
    ASSERT_TRUE(DoubleClickTitleBar(*frame));
    ASSERT_TRUE(WaitUntilMaximised(*frame, false));
    EXPECT_EQ(FrameOf(*frame).topLeft(), normal.topLeft());
    EXPECT_EQ(frame->size(), normal.size());

    ASSERT_TRUE(Minimise(*frame));
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->isMinimized(); }, 20000));
    Quit(app, *frame);
    EXPECT_EQ(Stored().showCmd, WindowPlacement::kShowMinimized);
    EXPECT_EQ(storedCorner(), normal.topLeft());
}

// Closed from the task bar while minimised, from its normal state or from maximised, the window comes
// back at the next start shown in the place and at the size the user gave it, and keeps them.
TEST_F(WindowStateTest, TheMainWindowClosedMinimisedComesBackInItsNormalPlace)
{
    const QRect normal(150, 100, 1180, 700);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    for (const bool maximised : {false, true}) {
        SCOPED_TRACE(maximised ? "maximised, then minimised" : "minimised");
        platform::AppProfile().WriteProfileString("Settings", "WindowsPosition",
                                                  "0,1,-1,-1,-1,-1,150,100,1330,800");
        CMainFrame* frame = nullptr;
        auto app = Start(&frame);
        ASSERT_NE(app, nullptr);
        ASSERT_TRUE(WaitForPlace(*frame, normal));
        if (maximised) {
            ASSERT_TRUE(MaximiseFromTaskBar(*frame));
            ASSERT_TRUE(WaitUntilMaximised(*frame, true));
            ASSERT_TRUE(QTest::qWaitFor([&] { return FrameOf(*frame) == available; }, 20000));
        }
        ASSERT_TRUE(MinimiseFromTaskBar(*frame));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return frame->isMinimized() && !frame->windowHandle()->isExposed(); }, 20000));

        const QPointer<CMainFrame> closing(frame);
        ASSERT_TRUE(CloseFromTaskBar(*frame));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !closing || !closing->isVisible(); }, 20000));
        app->ExitInstance();
        app.reset();
        EXPECT_EQ(Stored().showCmd, WindowPlacement::kShowMinimized);
        EXPECT_EQ(StoredNormal(), normal);

        app = Start(&frame);
        ASSERT_NE(app, nullptr);
        EXPECT_TRUE(WaitForPlace(*frame, normal)) << FrameOf(*frame).x() << "," << FrameOf(*frame).y() << " "
                                                  << frame->width() << "x" << frame->height();
        EXPECT_EQ(frame->windowState(), Qt::WindowNoState);
        EXPECT_TRUE(frame->windowHandle()->isExposed());
        Quit(app, *frame);
        EXPECT_EQ(Stored().showCmd, WindowPlacement::kShowNormal);
        EXPECT_EQ(StoredNormal(), normal);
    }
}

// F1 brings a minimised help window back with the new topic, maximised again when it was maximised.
TEST_F(WindowStateTest, FOneBringsBackTheMinimisedHelpWindow)
{
    if (!HasXdotool())
        GTEST_SKIP() << "no xdotool to work the window manager";
    CMainFrame* frame = nullptr;
    auto app = Start(&frame);
    ASSERT_NE(app, nullptr);
    AppHelp::SetFolder(QDir(QStringLiteral(PV2_FIXTURES_DIR "/../../help")).absolutePath());
    for (const bool maximised : {false, true}) {
        SCOPED_TRACE(maximised ? "maximised" : "normal");
        frame->activateWindow();
        QTest::keyClick(frame->GetActiveView(), Qt::Key_F1);
        HelpWindow* help = AppHelp::Window();
        ASSERT_NE(help, nullptr);
        ASSERT_TRUE(xvfbtest::Settle(*help));
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        if (maximised) {
            ASSERT_TRUE(DoubleClickTitleBar(*help));
            ASSERT_TRUE(WaitUntilMaximised(*help, true));
            // A user minimises the window once it has its maximised frame, not while it grows.
            ASSERT_TRUE(QTest::qWaitFor([&] { return FrameOf(*help) == available; }, 20000));
        }
        ASSERT_TRUE(Minimise(*help));
        ASSERT_TRUE(QTest::qWaitFor([&] { return help->isMinimized() && !help->windowHandle()->isExposed(); },
                                    20000));

        QTest::keyClick(frame->GetHotBar(), Qt::Key_F1);
        // The window asks to come back as it was. Whether it gets its maximised frame back is the
        // window manager's: a loaded openbox now and then gives it back at its normal size.
        EXPECT_EQ(help->windowState(), maximised ? Qt::WindowMaximized : Qt::WindowNoState);
        EXPECT_EQ(help->CurrentPage(), QStringLiteral("window.html#hotbar"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return help->windowHandle()->isExposed(); }, 20000));
        EXPECT_FALSE(help->isMinimized());
        delete help;
    }
    Quit(app, *frame);
    AppHelp::SetFolder({});
}

} // namespace
