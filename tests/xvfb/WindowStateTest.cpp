// The main window's place and the help window's state under a window manager, changed as the user
// changes them: the title bar maximises and restores, the window manager minimises, F1 asks for help.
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
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>

namespace {

using apptest::AppTest;

bool RunXdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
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
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "no xdotool to work the window manager";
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

// F1 brings a minimised help window back with the new topic, maximised again when it was maximised.
TEST_F(WindowStateTest, FOneBringsBackTheMinimisedHelpWindow)
{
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
