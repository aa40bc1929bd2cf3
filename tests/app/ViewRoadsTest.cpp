// Which view the program shows after each way of starting and opening, and which bars go with it:
// the text bar, the figure bar and the object list belong to the layout view alone.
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

#include <QApplication>
#include <QDockWidget>
#include <QDir>
#include <QTest>
#include <QToolBar>

#include <string>
#include <vector>

#if defined(PV2_TEMPLATE_FOLDER)

namespace {

using apptest::AppTest;

constexpr int kFileOpen = 57601;
constexpr int kFirstRecentFile = 57616;
constexpr int kObjectListCommand = 33212;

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

    // Starts with the stored view mode, on the file, or on nothing with the greeting's Open choosing
    // the file.
    void Start(int storedMode, bool greeting)
    {
        platform::AppProfile().WriteProfileInt("Settings", "DisplaySheetFirst", storedMode);
        app = MakeApp();
        app->greeting = greeting;
        if (greeting) {
            app->openAnswers = {document};
            modaltest::WhenShown<COpeningDlg>(
                [](COpeningDlg& dialog) { QTest::mouseClick(dialog.OpenButton(), Qt::LeftButton); });
        }
        ASSERT_TRUE(
            app->InitInstance(greeting ? QStringList() : QStringList{QString::fromStdString(document)}));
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
    // The view on screen, its mode, the stored mode and its bars agree: the layout view, or the
    // sheet-tab view.
    void ExpectView(bool layout)
    {
        EXPECT_EQ(frame->IsLayoutViewShown(), layout);
        EXPECT_EQ(frame->GetViewMode(), layout ? 0 : 1);
        EXPECT_EQ(platform::AppProfile().GetProfileInt("Settings", "DisplaySheetFirst", -1), layout ? 0 : 1);
        EXPECT_EQ(Panels(), Shown(layout));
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
        bool greeting;
        bool toSheetView; // Ctrl+W after the start
        bool layout;      // the view expected from then on
    };
    const Case cases[] = {
        {"file, stored layout", 0, false, false, true},    {"file, stored sheet", 1, false, false, true},
        {"file, then Ctrl+W", 0, false, true, false},      {"greeting, stored layout", 0, true, false, true},
        {"greeting, stored sheet", 1, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.storedMode, c.greeting);
        ASSERT_EQ(app->GetCurrentDocument()->GetPathName(), document);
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
    Start(0, false);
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
    Start(0, false);
    ExpectView(true);
    EXPECT_TRUE(ObjectListChecked());
}

} // namespace

#endif
