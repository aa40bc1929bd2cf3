// Dialogs on a virtual X server with a window manager that frames them: a stored place comes back as
// it was left, a maximised window comes back maximised, and a dialog without one opens centred on its
// owner. Skipped where no window manager can be started.
#include "browser/dialogs/ViewerFileOpenSheet.h"
#include "platform/profile/Profile.h"
#include "platform/volumes/VolumeList.h"
#include "support/MountTableFake.h"
#include "support/ScreenChecks.h"
#include "ui/PropertyPage.h"
#include "ui/PropertySheet.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <functional>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>

namespace {

constexpr int kOpenCaption = 33237;

bool WaitUntil(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    return done();
}

bool Framed(const QWidget& window)
{
    return window.windowHandle() && window.windowHandle()->frameMargins().top() > 0;
}

// Waits until the window is mapped, framed and has stopped moving.
void Settle(QWidget& window)
{
    xvfbtest::WaitForExposure(&window);
    WaitUntil([&] { return Framed(window); });
    QRect last;
    WaitUntil([&] {
        const QRect now = window.frameGeometry();
        const bool still = now == last;
        last = now;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        return still;
    });
}

// The frame as the window manager tells it now. A widget keeps the frame margins it saw at its last
// move or resize, and those of a window being maximised may change after it.
QRect Frame(const QWidget& window)
{
    return window.windowHandle()->frameGeometry();
}

// Waits until the window's frame and state have stayed the same for a while: the window manager
// answers a request only later, and a maximised window may be moved and resized more than once.
bool Steady(const QWidget& window)
{
    QRect frame;
    bool maximised = false;
    QElapsedTimer unchanged;
    unchanged.start();
    return QTest::qWaitFor(
        [&] {
            if (Frame(window) != frame || window.isMaximized() != maximised) {
                frame = Frame(window);
                maximised = window.isMaximized();
                unchanged.restart();
            }
            return unchanged.elapsed() >= 500;
        },
        20000);
}

class DialogPlacementTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
            return;
        s_wm = new QProcess;
        s_wm->start(QStringLiteral("openbox"), {});
        if (!s_wm->waitForStarted())
            return;
        // A probe window gets a frame once the window manager runs.
        QWidget probe;
        probe.resize(100, 80);
        probe.show();
        s_framed = WaitUntil([&] { return Framed(probe); });
    }
    static void TearDownTestSuite()
    {
        if (!s_wm)
            return;
        s_wm->terminate();
        s_wm->waitForFinished();
        delete s_wm;
        s_wm = nullptr;
    }

    void SetUp() override
    {
        if (!s_framed)
            GTEST_SKIP() << "no window manager to frame the windows";
        ASSERT_TRUE(m_dir.isValid());
        UseNewProfile(QStringLiteral("p.ini"));
        volumes = mounts.MakeList();
        // The program's dialogs always have the main window, framed, as their owner.
        m_owner = std::make_unique<QWidget>();
        m_owner->setGeometry(60, 60, 1200, 800);
        m_owner->show();
        Settle(*m_owner);
    }

    std::unique_ptr<CViewerFileOpenSheet> Shown() { return Shown(m_owner.get()); }

    std::unique_ptr<CViewerFileOpenSheet> Shown(QWidget* owner)
    {
        auto sheet = std::make_unique<CViewerFileOpenSheet>(kOpenCaption, owner, 0, *volumes, nullptr);
        sheet->Page().m_strFolder = m_dir.path().toStdString();
        sheet->Page().m_strProgramFolder = m_dir.path().toStdString();
        sheet->show();
        Settle(*sheet);
        return sheet;
    }

    void UseNewProfile(const QString& name)
    {
        platform::SetAppProfile(std::make_unique<platform::Profile>(m_dir.filePath(name)));
    }

    static QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    static inline QProcess* s_wm = nullptr;
    static inline bool s_framed = false;
    QTemporaryDir m_dir;
    std::unique_ptr<QWidget> m_owner;
    MountTableFake mounts;
    std::unique_ptr<platform::VolumeList> volumes;
};

TEST_F(DialogPlacementTest, TheOpenDialogComesBackWhereAndAsLargeAsItWasLeft)
{
    QRect left;
    {
        auto sheet = Shown();
        sheet->setGeometry(QRect(QPoint(140, 120), sheet->size() + QSize(60, 40)));
        Settle(*sheet);
        left = sheet->frameGeometry();
        sheet->reject();
    }
    for (int time = 1; time <= 3; ++time) {
        SCOPED_TRACE(time);
        auto sheet = Shown();
        EXPECT_EQ(sheet->frameGeometry(), left);
        sheet->reject();
    }
}

TEST_F(DialogPlacementTest, AMaximisedOpenDialogComesBackMaximisedAndOnTheScreen)
{
    struct Case
    {
        const char* name;
        bool owned;
        // Closed at once, the dialog is maximised before the window manager has resized it.
        bool closedAtOnce;
    };
    const Case cases[] = {
        {"closed once maximised", true, false},
        {"closed at once", true, true},
        {"closed at once, without an owner", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a stored place.
        UseNewProfile(QStringLiteral("%1.ini").arg(&c - cases));
        QWidget* owner = c.owned ? m_owner.get() : nullptr;
        QRect first;
        {
            auto sheet = Shown(owner);
            ASSERT_TRUE(Steady(*sheet));
            first = Frame(*sheet);
            sheet->showMaximized();
            if (!c.closedAtOnce) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return Frame(*sheet) == Available(); }, 20000));
            }
            sheet->reject();
        }
        for (int time = 1; time <= 2; ++time) {
            SCOPED_TRACE(time);
            auto sheet = Shown(owner);
            ASSERT_TRUE(Steady(*sheet));
            EXPECT_TRUE(sheet->isMaximized());
            EXPECT_EQ(Frame(*sheet), Available());
            if (time < 2)
                continue;
            // Un-maximised, it comes back at its first size, where it first opened.
            sheet->showNormal();
            ASSERT_TRUE(QTest::qWaitFor([&] { return Frame(*sheet) != Available(); }, 20000));
            ASSERT_TRUE(Steady(*sheet));
            EXPECT_FALSE(sheet->isMaximized());
            EXPECT_EQ(Frame(*sheet), first);
        }
    }
}

TEST_F(DialogPlacementTest, APlaceOffTheScreenIsBroughtBackOntoIt)
{
    platform::AppProfile().WriteProfileString("Viewer", "BrowsFileOpenWnd", "-400,-300,300,2000");
    auto sheet = Shown();
    EXPECT_TRUE(Available().contains(sheet->frameGeometry()))
        << sheet->frameGeometry().x() << "," << sheet->frameGeometry().y() << " "
        << sheet->frameGeometry().width() << "x" << sheet->frameGeometry().height();
    sheet->reject();
}

TEST_F(DialogPlacementTest, ASheetWithoutAStoredPlaceOpensCentredOnItsOwner)
{
    QWidget owner;
    owner.setGeometry(300, 200, 900, 600);
    owner.show();
    Settle(owner);
    // Its page grows the sheet only as it is shown, after the dialog placed itself.
    CPropertyPage page(QStringLiteral("ページ"));
    CPropertySheet sheet(QStringLiteral("QRｺｰﾄﾞ"), &owner);
    auto* content = new QLabel(QStringLiteral("中身"), &page);
    content->setMinimumSize(500, 400);
    page.setMinimumSize(520, 420);
    sheet.AddPage(&page);
    sheet.show();
    Settle(sheet);
    const QPoint offset = sheet.frameGeometry().center() - owner.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
    EXPECT_TRUE(Available().contains(sheet.frameGeometry()));
    sheet.reject();
}

} // namespace
