// The main window left maximised in the last session, under a window manager: after the greeting made or
// opened a document, its contents fill the whole window, with nothing of the greeting left behind.
#include "app/MainFrame.h"
#include "app/OpeningDlg.h"
#include "app/PondrelView.h"
#include "platform/profile/Profile.h"
#include "support/AppTestSupport.h"
#include "support/ModalTestSupport.h"
#include "support/ScreenChecks.h"
#include "ui/BitmapButton.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QWindow>

namespace {

using apptest::AppTest;

class MaximisedMainWindowTest : public AppTest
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

    static inline xvfbtest::WindowManager s_wm;
    static inline bool s_framed = false;
};

TEST_F(MaximisedMainWindowTest, AfterTheGreetingTheWholeWindowIsLaidOutAndPainted)
{
    const QString data = QStringLiteral(PV2_FIXTURES_DIR "/../../data");
    const std::string sample = QDir(data).absoluteFilePath(QStringLiteral("sample2010.pv1")).toStdString();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The start-up makes the program folder current; the pictures go where the test was started.
    const QDir shots = QDir::current();
    struct Case
    {
        const char* name;
        // Maximised when last closed, or by the user while the greeting is up.
        bool stored;
        bool open;
    };
    for (const Case c :
         {Case{"stored, 新規作成", true, false}, Case{"maximised over the greeting, 開く", false, true}}) {
        SCOPED_TRACE(c.name);
        platform::AppProfile().WriteProfileString("Settings", "WindowsPosition",
                                                  c.stored ? "0,3,-1,-1,-1,-1,120,90,1020,790"
                                                           : "0,1,-1,-1,-1,-1,120,90,1020,790");
        auto app = MakeApp();
        app->SetProgramFolder(QDir(data).absolutePath().toStdString());
        app->greeting = true;
        if (c.open)
            app->openAnswers = {sample};
        bool greeted = false;
        modaltest::WhenShown<COpeningDlg>([&](COpeningDlg& greeting) {
            greeted = true;
            ASSERT_TRUE(xvfbtest::Settle(greeting));
            QWidget* main = app->GetMainWnd();
            ASSERT_NE(main, nullptr);
            if (!c.stored)
                main->showMaximized();
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return main->isMaximized() && main->windowHandle()->frameGeometry() == available; },
                20000));
            QTest::mouseClick(c.open ? greeting.OpenButton() : greeting.NewButton(), Qt::LeftButton);
        });
        ASSERT_TRUE(app->InitInstance({}));
        auto* frame = dynamic_cast<CMainFrame*>(app->GetMainWnd());
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return greeted && !QApplication::activeModalWidget(); }, 20000));
        ASSERT_TRUE(xvfbtest::Settle(*frame));
        QCoreApplication::processEvents();

        const QRect outer = frame->windowHandle()->frameGeometry();
        EXPECT_TRUE(frame->isMaximized());
        EXPECT_EQ(outer, available);
        // The contents are laid out over the window's whole client area: the status bar reaches its
        // bottom right corner.
        const QRect client = outer.marginsRemoved(frame->windowHandle()->frameMargins());
        EXPECT_EQ(frame->geometry(), client);
        const QRect status(frame->statusBar()->mapToGlobal(QPoint(0, 0)), frame->statusBar()->size());
        EXPECT_LE(client.bottom() - status.bottom(), 2);
        EXPECT_LE(client.right() - status.right(), 2);

        // On the screen, the window's bottom right corner shows the status bar as the window draws it.
        const QImage shot = frame->screen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        shot.save(shots.absoluteFilePath(QStringLiteral("maximised-%1.png").arg(c.open ? 1 : 0)));
        const QImage drawn = frame->statusBar()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint corner = client.bottomRight() - QPoint(4, 4);
        EXPECT_EQ(shot.pixel(corner), drawn.pixel(drawn.width() - 5, drawn.height() - 5))
            << corner.x() << "," << corner.y();

        frame->close();
        app->ExitInstance();
    }
}

} // namespace
