// Which view the program shows after each way of starting and opening, and which bars and commands go
// with it: the text bar, the figure bar and the object list belong to the layout view alone, シートコピー
// to the sheet-tab view.
#include "app/DocumentBytes.h"
#include "app/MainFrame.h"
#include "app/OpeningDlg.h"
#include "app/PondrelApp.h"
#include "document/PondrelDoc.h"
#include "platform/archive/Archive.h"
#include "platform/profile/Profile.h"
#include "support/AppTestSupport.h"
#include "support/ModalTestSupport.h"
#include "support/RecordingAppServices.h"
#include "ui/BitmapButton.h"
#include "ui/HotBar.h"

#include <QApplication>
#include <QDockWidget>
#include <QDir>
#include <QTest>
#include <QToolBar>

#include <functional>
#include <string>
#include <vector>

#if defined(PV2_TEMPLATE_FOLDER)

namespace {

using apptest::AppTest;

constexpr int kFileOpen = 57601;
constexpr int kFirstRecentFile = 57616;
constexpr int kObjectListCommand = 33212;

// How the program starts: on a file named to it, or on nothing with the greeting's 開く or 新しく作る.
enum class Road
{
    File,
    GreetingOpen,
    GreetingNew,
};

// A one-sheet A4 document as this program writes it.
QByteArray EmptyDocument()
{
    return apptest::NewDocumentBytes();
}

std::string FlyerTemplate()
{
    return QDir(QStringLiteral(PV2_TEMPLATE_FOLDER)).filePath(QStringLiteral("チラシ.pvt")).toStdString();
}

class ViewRoadsTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        document = Path("doc.pv2");
        WriteFile(document, EmptyDocument());
    }
    void TearDown() override
    {
        Quit();
        AppTest::TearDown();
    }

    // Starts with the stored view mode by the road; the greeting's 開く chooses the file. Over the
    // greeting, whileGreeting looks at the window behind it.
    void Start(int storedMode, Road road, const std::function<void()>& whileGreeting = {})
    {
        platform::AppProfile().WriteProfileInt("Settings", "DisplaySheetFirst", storedMode);
        app = MakeApp();
        app->greeting = road != Road::File;
        if (app->greeting) {
            app->openAnswers = {document};
            modaltest::WhenShown<COpeningDlg>([road, whileGreeting](COpeningDlg& dialog) {
                Process();
                if (whileGreeting)
                    whileGreeting();
                QTest::mouseClick(road == Road::GreetingNew ? dialog.NewButton() : dialog.OpenButton(),
                                  Qt::LeftButton);
            });
        }
        ASSERT_TRUE(app->InitInstance(road == Road::File ? QStringList{QString::fromStdString(document)}
                                                         : QStringList()));
        frame = dynamic_cast<CMainFrame*>(app->GetMainWnd());
        ASSERT_NE(frame, nullptr);
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        Process();
    }
    void Quit()
    {
        if (!app)
            return;
        app->ExitInstance();
        app.reset();
        frame = nullptr;
    }

    static void Process()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // A key with Ctrl where the user's keys go.
    void CtrlKey(Qt::Key key)
    {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : frame, key, Qt::ControlModifier);
        Process();
    }

    // The three bars of the layout view, each shown or not.
    std::vector<bool> Panels() const
    {
        return {!frame->GetTextBarHolder()->isHidden(), !frame->GetFigureBarHolder()->isHidden(),
                !frame->GetObjectListBar()->isHidden()};
    }
    static std::vector<bool> Shown(bool shown) { return {shown, shown, shown}; }
    bool ObjectListChecked() const
    {
        bool enabled = false;
        bool checked = false;
        return frame->UpdateCommandState(kObjectListCommand, &enabled, &checked) && checked;
    }
    static std::vector<std::uint8_t> StoredBars()
    {
        std::vector<std::uint8_t> bytes;
        platform::AppProfile().GetProfileBinary("ToolbarInfo", "State", bytes);
        return bytes;
    }
    // The view on screen, its mode, the stored mode, its bars and the hot bar's シートコピー agree: the
    // layout view, or the sheet-tab view.
    void ExpectView(bool layout)
    {
        EXPECT_EQ(frame->IsLayoutViewShown(), layout);
        EXPECT_EQ(frame->GetViewMode(), layout ? 0 : 1);
        EXPECT_EQ(platform::AppProfile().GetProfileInt("Settings", "DisplaySheetFirst", -1), layout ? 0 : 1);
        EXPECT_EQ(Panels(), Shown(layout));
        EXPECT_EQ(frame->GetHotBar()->GetButton(CMainFrame::kCopySheetCommand)->isEnabled(), !layout);
        // Whatever view came: its bars are the layout view's only there.
        EXPECT_EQ(Panels(), Shown(frame->IsLayoutViewShown()));
    }

    std::unique_ptr<apptest::TestApp> app;
    CMainFrame* frame = nullptr;
    std::string document;
};

TEST_F(ViewRoadsTest, EveryOpenKeepsTheViewOnScreenAndItsBars)
{
    struct Case
    {
        const char* name;
        int storedMode;
        Road road;
        bool toSheetView; // Ctrl+W after the start
        bool layout;      // the view expected from the start on, behind the greeting too
    };
    const Case cases[] = {
        {"file, stored layout", 0, Road::File, false, true},
        {"file, stored sheet", 1, Road::File, false, false},
        {"file, then Ctrl+W", 0, Road::File, true, false},
        {"greeting's open, stored layout", 0, Road::GreetingOpen, false, true},
        {"greeting's open, stored sheet", 1, Road::GreetingOpen, false, false},
        {"greeting's new, stored layout", 0, Road::GreetingNew, false, true},
        {"greeting's new, stored sheet", 1, Road::GreetingNew, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool greeted = false;
        Start(c.storedMode, c.road, [&] {
            greeted = true;
            ExpectView(c.layout);
        });
        EXPECT_EQ(greeted, c.road != Road::File);
        EXPECT_EQ(app->GetCurrentDocument()->GetPathName(), c.road == Road::GreetingNew ? "" : document);
        if (c.toSheetView)
            CtrlKey(Qt::Key_W);
        ExpectView(c.layout);
        const std::vector<std::uint8_t> bars = StoredBars();

        // 開く, テンプレートを開く (the browser answers with the flyer template) and the recent list.
        app->openAnswers = {document};
        frame->ExecuteCommand(kFileOpen);
        Process();
        EXPECT_EQ(app->GetCurrentDocument()->GetPathName(), document);
        ExpectView(c.layout);
        app->openAnswers = {FlyerTemplate()};
        frame->ExecuteCommand(kFileOpen);
        Process();
        EXPECT_TRUE(app->GetCurrentDocument()->GetPathName().empty());
        ExpectView(c.layout);
        frame->ExecuteCommand(kFirstRecentFile);
        Process();
        EXPECT_EQ(app->GetCurrentDocument()->GetPathName(), document);
        ExpectView(c.layout);
        EXPECT_EQ(StoredBars(), bars);
        EXPECT_TRUE(app->messages.empty());
        Quit();
    }
}

TEST_F(ViewRoadsTest, ASecondCtrlWKeepsTheUsersBarsForCtrlLAndTheNextStart)
{
    Start(0, Road::File);
    ExpectView(true);
    CtrlKey(Qt::Key_W);
    ExpectView(false);
    const std::vector<std::uint8_t> bars = StoredBars();
    ASSERT_FALSE(bars.empty());

    // シート表示 again in the sheet-tab view changes nothing.
    CtrlKey(Qt::Key_W);
    ExpectView(false);
    EXPECT_EQ(StoredBars(), bars);

    CtrlKey(Qt::Key_L);
    ExpectView(true);
    EXPECT_TRUE(ObjectListChecked());
    EXPECT_EQ(StoredBars(), bars);

    // Quitting in the layout view and starting again: the bars are where they were.
    frame->close();
    Process();
    Quit();
    Start(0, Road::File);
    ExpectView(true);
    EXPECT_TRUE(ObjectListChecked());
}

} // namespace

#endif
