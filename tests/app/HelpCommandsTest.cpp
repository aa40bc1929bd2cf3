// The main frame's help: the Help menu's contents and search, F1 on the frame's windows, and the help
// folder the application looks for beside the program.
#include "app/FrameTestSupport.h"
#include "app/MainFrame.h"
#include "support/AppTestSupport.h"
#include "ui/AppHelp.h"
#include "ui/AppResources.h"
#include "ui/DialogOpeners.h"
#include "ui/HelpWindow.h"
#include "ui/HotBar.h"
#include "ui/printer/PrintInfo.h"
#include "ui/printer/PrintLoop.h"
#include "ui/printer/PrintingDialogPondrel.h"

#include "support/ModalTestSupport.h"

#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <map>
#include <vector>

namespace {

QString SourceHelpFolder()
{
    return QDir(QStringLiteral(PV2_FIXTURES_DIR "/../../help")).absolutePath();
}

QString Shown()
{
    return AppHelp::Window() ? AppHelp::Window()->CurrentPage() : QString();
}

// The Help menu as the user opens it: command id to enabled.
std::map<int, bool> HelpMenu(CMainFrame& frame)
{
    QMenu* menu = frame.menuBar()->actions().back()->menu();
    emit menu->aboutToShow();
    std::map<int, bool> items;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            items[CommandIdOf(action)] = action->isEnabled();
    return items;
}

class HelpFrameTest : public frametest::FrameTest
{
protected:
    void TearDown() override
    {
        delete AppHelp::Window();
        AppHelp::SetFolder({});
        frametest::FrameTest::TearDown();
    }
};

} // namespace

TEST_F(HelpFrameTest, TheHelpMenuOpensTheContentsAndTheSearchAndFOneTheTopicOfTheWindow)
{
    AppHelp::SetFolder(SourceHelpFolder());
    AppHelp::InstallKeys();
    CMainFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    frame->show();
    const std::map<int, bool> items = HelpMenu(*frame);
    // The contents and the search stand beside the about box's item.
    EXPECT_EQ(items.count(57664), 1u);
    for (const int id : {AppHelp::kDefaultHelpCommand, AppHelp::kHelpUsingCommand}) {
        ASSERT_EQ(items.count(id), 1u) << id;
        EXPECT_TRUE(items.at(id)) << id;
    }

    frame->ExecuteCommand(AppHelp::kDefaultHelpCommand);
    ASSERT_NE(AppHelp::Window(), nullptr);
    EXPECT_EQ(Shown(), QStringLiteral("index.html"));
    frame->ExecuteCommand(AppHelp::kHelpUsingCommand);
    EXPECT_EQ(AppHelp::Window()->Sides()->currentIndex(), 1);

    QTest::keyClick(frame->GetActiveView(), Qt::Key_F1);
    EXPECT_EQ(Shown(), QStringLiteral("window.html#layout"));
    frame->ExecuteCommand(AppHelp::kHelpFinderCommand);
    EXPECT_EQ(Shown(), QStringLiteral("index.html"));
    // Help mode: a click on the hot bar gives the hot bar's part of the page.
    frame->ExecuteCommand(AppHelp::kContextHelpCommand);
    QTest::mouseClick(frame->GetHotBar(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(Shown(), QStringLiteral("window.html#hotbar"));
    EXPECT_FALSE(AppHelp::InHelpMode());
}

// Shift+F1 waits for a click; Escape ends that in the main window too, where Escape is also the
// layout view's key: the next click is the view's again.
TEST_F(HelpFrameTest, EscapeLeavesHelpModeInTheMainWindow)
{
    AppHelp::SetFolder(SourceHelpFolder());
    AppHelp::InstallKeys();
    CMainFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    frame->show();
    QWidget* view = frame->GetActiveView();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_F1, Qt::ShiftModifier);
    ASSERT_TRUE(AppHelp::InHelpMode());
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(AppHelp::InHelpMode());
    QTest::mouseClick(frame->GetHotBar(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(AppHelp::Window(), nullptr);
}

using HelpAppTest = apptest::AppTest;

// F1 in the windows that have no class of their own to ask with, and in the about box and the printing
// box, opens their own pages, not the main window's.
TEST_F(HelpAppTest, FOneInTheFileChoosersTheAboutBoxAndThePrintingBoxOpensTheirOwnPages)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance({}));
    AppHelp::SetFolder(SourceHelpFolder());
    auto* frame = dynamic_cast<CMainFrame*>(app->GetMainWnd());
    ASSERT_NE(frame, nullptr);
    const auto helpIn = [](const std::function<void()>& open) {
        QString shown;
        modaltest::WhenShown<QDialog>([&shown](QDialog& dialog) {
            QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_F1);
            shown = Shown();
            dialog.reject();
        });
        open();
        return shown;
    };
    EXPECT_EQ(helpIn([&] { frame->ExecuteCommand(CPondrelApp::kAboutCommand); }),
              QStringLiteral("about.html"));
    EXPECT_EQ(helpIn([&] { app->CPondrelApp::AskSaveFileName(home, "a.pv2"); }),
              QStringLiteral("save-as.html"));
    EXPECT_EQ(helpIn([&] { PrintLoop::ChooseOutputFile(CPrintInfo(), frame, "a.pv2"); }),
              QStringLiteral("print-file.html"));

    bool abort = false;
    CPrintingDialogPondrel printing(nullptr, &abort, frame);
    printing.show();
    QTest::keyClick(&printing, Qt::Key_F1);
    EXPECT_EQ(Shown(), QStringLiteral("printing.html"));
    EXPECT_FALSE(abort);
    delete AppHelp::Window();
    AppHelp::SetFolder({});
}

// The application looks for its pages in the "help" folder beside the program; without it, a help
// command says where it looked and opens nothing.
TEST_F(HelpAppTest, TheHelpFolderIsBesideTheProgramAndItsAbsenceIsReported)
{
    std::vector<QString> messages;
    DialogOpeners::ScopedMessageOpener record{[&](QWidget*, const QString& text) { messages.push_back(text); }};
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance({}));
    const QString folder = QDir(QString::fromStdString(programFolder)).filePath(QStringLiteral("help"));
    EXPECT_EQ(AppHelp::Folder(), folder);
    auto* frame = dynamic_cast<CMainFrame*>(app->GetMainWnd());
    ASSERT_NE(frame, nullptr);
    frame->ExecuteCommand(AppHelp::kDefaultHelpCommand);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains(QDir(folder).filePath(QStringLiteral("index.html")))) << messages[0].toStdString();
    EXPECT_EQ(AppHelp::Window(), nullptr);

    // With the pages in place the same command opens them.
    ASSERT_TRUE(QFile::link(SourceHelpFolder(), folder));
    frame->ExecuteCommand(AppHelp::kDefaultHelpCommand);
    EXPECT_EQ(messages.size(), 1u);
    ASSERT_NE(AppHelp::Window(), nullptr);
    EXPECT_EQ(Shown(), QStringLiteral("index.html"));
    delete AppHelp::Window();
    AppHelp::SetFolder({});
}
