// Dialogs on a virtual X server with a window manager that frames them: a stored place comes back as
// it was left, a maximised window comes back maximised, and a dialog without one opens centred on its
// owner. Skipped where no window manager can be started.
#include "app/OpeningDlg.h"
#include "browser/dialogs/ViewerFileOpenSheet.h"
#include "parts/dialogs/BarcodeQRpage.h"
#include "platform/profile/Profile.h"
#include "platform/volumes/VolumeList.h"
#include "support/MountTableFake.h"
#include "support/ScreenChecks.h"
#include "ui/PropertyPage.h"
#include "ui/PropertySheet.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>
#include <vector>

namespace {

using xvfbtest::Framed;

constexpr int kOpenCaption = 33237;

// The frame as the window manager tells it now. A widget keeps the frame margins it saw at its last
// move or resize, and the window manager may set or change them after that.
QRect Frame(const QWidget& window)
{
    return window.windowHandle()->frameGeometry();
}

// Waits until the window is mapped and framed and its frame and state have stayed the same for a
// while: the window manager answers a request only later, and may move a window more than once.
bool Settle(QWidget& window)
{
    xvfbtest::WaitForExposure(&window);
    if (!QTest::qWaitFor([&] { return Framed(window); }, 20000))
        return false;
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
            return unchanged.elapsed() >= 300;
        },
        20000);
}

class DialogPlacementTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_framed = s_wm.Start(); }
    static void TearDownTestSuite() { s_wm.Stop(); }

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
        ASSERT_TRUE(Settle(*m_owner));
    }

    std::unique_ptr<CViewerFileOpenSheet> Shown() { return Shown(m_owner.get()); }

    std::unique_ptr<CViewerFileOpenSheet> Shown(QWidget* owner)
    {
        auto sheet = std::make_unique<CViewerFileOpenSheet>(kOpenCaption, owner, 0, *volumes, nullptr);
        sheet->Page().m_strFolder = m_dir.path().toStdString();
        sheet->Page().m_strProgramFolder = m_dir.path().toStdString();
        sheet->show();
        EXPECT_TRUE(Settle(*sheet));
        return sheet;
    }

    void UseNewProfile(const QString& name)
    {
        platform::SetAppProfile(std::make_unique<platform::Profile>(m_dir.filePath(name)));
    }

    static QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    static inline xvfbtest::WindowManager s_wm;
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
        ASSERT_TRUE(Settle(*sheet));
        left = Frame(*sheet);
        sheet->reject();
    }
    for (int time = 1; time <= 3; ++time) {
        SCOPED_TRACE(time);
        auto sheet = Shown();
        EXPECT_EQ(Frame(*sheet), left);
        sheet->reject();
    }
}

// The greeting has no sizing handle and so a narrower frame than the open dialog: the dialog's stored
// place is still its own frame, and it opens five times at the same place and size.
TEST_F(DialogPlacementTest, TheOpenDialogFromTheGreetingKeepsItsFrame)
{
    COpeningDlg greeting(m_owner.get());
    greeting.show();
    ASSERT_TRUE(Settle(greeting));
    std::vector<QRect> frames;
    for (int time = 1; time <= 5; ++time) {
        SCOPED_TRACE(time);
        auto sheet = Shown(&greeting);
        frames.push_back(Frame(*sheet));
        QTest::keyClick(sheet.get(), Qt::Key_Escape);
        EXPECT_FALSE(sheet->isVisible());
    }
    for (std::size_t i = 1; i < frames.size(); ++i)
        EXPECT_EQ(frames[i], frames[0]) << "open " << i + 1;
    EXPECT_TRUE(Available().contains(frames[0]));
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
            EXPECT_TRUE(sheet->isMaximized());
            EXPECT_EQ(Frame(*sheet), Available());
            if (time < 2)
                continue;
            // Un-maximised, it comes back at its first size, where it first opened.
            sheet->showNormal();
            ASSERT_TRUE(QTest::qWaitFor([&] { return Frame(*sheet) != Available(); }, 20000));
            ASSERT_TRUE(Settle(*sheet));
            EXPECT_FALSE(sheet->isMaximized());
            EXPECT_EQ(Frame(*sheet), first);
        }
    }
}

TEST_F(DialogPlacementTest, APlaceOffTheScreenIsBroughtBackOntoIt)
{
    platform::AppProfile().WriteProfileString("Viewer", "BrowsFileOpenWnd", "-400,-300,300,2000");
    auto sheet = Shown();
    const QRect frame = Frame(*sheet);
    EXPECT_TRUE(Available().contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    sheet->reject();
}

TEST_F(DialogPlacementTest, ASheetWithoutAStoredPlaceOpensCentredOnItsOwner)
{
    QWidget owner;
    owner.setGeometry(300, 200, 900, 600);
    owner.show();
    ASSERT_TRUE(Settle(owner));
    // Its page grows the sheet only as it is shown, after the dialog placed itself.
    CPropertyPage page(QStringLiteral("ページ"));
    CPropertySheet sheet(QStringLiteral("QRｺｰﾄﾞ"), &owner);
    auto* content = new QLabel(QStringLiteral("中身"), &page);
    content->setMinimumSize(500, 400);
    page.setMinimumSize(520, 420);
    sheet.AddPage(&page);
    sheet.show();
    ASSERT_TRUE(Settle(sheet));
    const QPoint offset = Frame(sheet).center() - Frame(owner).center();
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
    EXPECT_TRUE(Available().contains(Frame(sheet)));
    sheet.reject();
}

// The QR sheet's page makes its controls as the sheet first shows, in a process where no sheet was
// shown before: the sheet is centred on its owner at the size it is shown at, its title bar on the
// screen.
TEST_F(DialogPlacementTest, TheQrSheetOpensCentredOnItsOwnerWithItsTitleOnTheScreen)
{
    QRCODE_SETTING setting;
    QRCODE_PARAM param{};
    CBarcodeQRpage page;
    page.m_pSetting = &setting;
    page.m_pParam = &param;
    CPropertySheet sheet(QStringLiteral("QRｺｰﾄﾞ"), m_owner.get());
    sheet.SetNoApply(true);
    sheet.AddPage(&page);
    sheet.show();
    ASSERT_TRUE(Settle(sheet));
    const QRect frame = Frame(sheet);
    EXPECT_TRUE(Available().contains(frame)) << frame.x() << "," << frame.y();
    const QPoint offset = frame.center() - Frame(*m_owner).center();
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
    sheet.reject();
    sheet.RemovePage(&page);
}

} // namespace
