// New, the opening dialog, opening by extension and the maker's page.
#include "app/MainFrame.h"
#include "support/ModalTestSupport.h"
#include "app/LayoutViewInput.h"
#include "app/OpeningDlg.h"
#include "app/PondrelView.h"
#include "document/PondrelDoc.h"
#include "edit/PondrelEvent.h"
#include "model/KxPartsContainer.h"
#include "model/KxRectParts.h"
#include "support/AppTestSupport.h"
#include "support/CutTexts.h"
#include "ui/BitmapButton.h"
#include "ui/DialogOpeners.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QUrl>

#include <functional>
#include <vector>

namespace {

using apptest::AppTest;
using modaltest::WhenShown;

// One processEvents call may leave work that its handlers have just posted, so several passes let
// short chains of posted commands run out.
void RunEventLoop()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Runs commands against a real CPondrelApp and its frame. A test calls Start first, since frame
// and the document accessors are unusable before it, and then reads the outcome from the document,
// from commands and from what TestApp recorded.
class DocumentCommandsTest : public AppTest
{
protected:
    // Started without a file; the greeting is left out unless asked for.
    void Start(bool greeting = false)
    {
        app = MakeApp();
        app->greeting = greeting;
        ASSERT_TRUE(app->InitInstance({}));
        frame = dynamic_cast<CMainFrame*>(app->GetMainWnd());
        ASSERT_NE(frame, nullptr);
        // Connected after InitInstance, yet kOpeningDialogCommand still shows up in commands: the
        // greeting is started from the event loop, not during startup.
        QObject::connect(frame, &CSDIFrameWnd::commandReceived, frame,
                         [this](int id) { commands.push_back(id); });
        // With the greeting the test turns the loop itself, so it can still set up the paper
        // chooser before the dialog opens.
        if (!greeting)
            RunEventLoop();
    }
    void TearDown() override
    {
        // app is null when a test never called Start. Otherwise ExitInstance runs while the app
        // and its frame still exist, and the app is gone before the base class cleans up.
        if (app)
            app->ExitInstance();
        app.reset();
        AppTest::TearDown();
    }
    CPondrelDoc* Doc() { return app->GetCurrentDocument(); }
    // Asks the view afresh on each call, because a new document or a change of paper can replace
    // the page a test held before.
    CKxPartsContainer* Page() { return app->GetLayoutView()->GetPage(); }
    // False both when UpdateCommandState returns false for the id and when it reports the command
    // as disabled.
    bool Enabled(int id)
    {
        bool enabled = false;
        bool checked = false;
        return frame->UpdateCommandState(id, &enabled, &checked) && enabled;
    }

    std::unique_ptr<apptest::TestApp> app;
    // Belongs to the app's main window, so it must not be used once app is reset.
    CMainFrame* frame = nullptr;
    std::vector<int> commands;
};

TEST_F(DocumentCommandsTest, EscInTheOpeningDialogPostsTheExitCommand)
{
    // Registered before the loop can open the dialog, because the test gets no control of its own
    // while the dialog is up.
    WhenShown<COpeningDlg>([](COpeningDlg& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    Start(true);
    // Esc posts the exit command rather than running it, so the loop has to turn again after the
    // dialog has closed.
    RunEventLoop();
    RunEventLoop();
    EXPECT_EQ(commands, (std::vector<int>{CPondrelApp::kOpeningDialogCommand, COpeningDlg::kExitCommand}));
    EXPECT_EQ(app->paperChooser.calls, 0);
}

TEST_F(DocumentCommandsTest, NewInTheOpeningDialogMakesADocumentOnTheChosenPaperAndCloses)
{
    WhenShown<COpeningDlg>([](COpeningDlg& dialog) {
        // The layout is pinned in pixels: for New the corner alone, for Exit the size too, 130
        // wide and 110 high from x 299.
        EXPECT_EQ(dialog.NewButton()->geometry().topLeft(), QPoint(23, 79));
        EXPECT_EQ(dialog.ExitButton()->geometry(), QRect(299, 79, 130, 110));
        QTest::mouseClick(dialog.NewButton(), Qt::LeftButton);
    });
    Start(true);
    // Sizes are in tenths of a millimetre, so this is a sheet of 100 by 148 mm. It is set before
    // the loop runs, while the dialog is still to come.
    app->paperChooser.paper.form.m_dSheetWidth = 1000.0;
    app->paperChooser.paper.form.m_dSheetHeight = 1480.0;
    RunEventLoop();
    RunEventLoop();
    EXPECT_EQ(app->paperChooser.calls, 1);
    // No exit command follows, and New itself does not pass through the frame as a second command.
    EXPECT_EQ(commands, std::vector<int>{CPondrelApp::kOpeningDialogCommand});
    DPoint size;
    Doc()->GetPaperSize(&size, false);
    EXPECT_DOUBLE_EQ(size.x, 1000.0);
    EXPECT_EQ(app->GetSheetStore().GetSheetCount(), 1);
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(DocumentCommandsTest, FileNewAsksForThePaperAndCancelKeepsTheDocument)
{
    Start();
    EXPECT_TRUE(Enabled(CPondrelApp::kFileNewCommand));
    // The rectangle marks this document: one part on the page later means the document was kept,
    // none means it was replaced.
    Page()->AddPart(new CKxRectParts);
    Doc()->SetModifiedFlag(false);
    app->paperChooser.cancel = true;
    frame->ExecuteCommand(CPondrelApp::kFileNewCommand);
    EXPECT_EQ(app->paperChooser.calls, 1);
    EXPECT_TRUE(app->paperChooser.startedFromDocument);
    EXPECT_EQ(Page()->GetParts().size(), 1u);

    app->paperChooser.cancel = false;
    // With the paper accepted, this command also replaces the document, so the marking rectangle
    // is gone.
    frame->ExecuteCommand(CPondrelApp::kSelectDesignCommand);
    EXPECT_TRUE(Page()->GetParts().empty());
    EXPECT_EQ(app->GetSheetStore().GetSheetCount(), 1);

    // Without a chooser the commands that start by asking for paper are disabled, while opening a
    // file stays available.
    app->SetPaperChooser(nullptr);
    EXPECT_FALSE(Enabled(CPondrelApp::kFileNewCommand));
    EXPECT_FALSE(Enabled(CMainFrame::kPaperCommand));
    EXPECT_TRUE(Enabled(CPondrelApp::kFileOpenCommand));
}

TEST_F(DocumentCommandsTest, AnOpenedPictureBecomesTheBackgroundOfANewDocument)
{
    Start();
    // The capital extension checks that the file type is recognised whatever the case of its
    // letters.
    const std::string photo = Path("photo.JPG");
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(photo), "JPG"));
    ASSERT_NE(app->OpenDocumentFile(photo), nullptr);
    EXPECT_EQ(app->paperChooser.calls, 1);
    ASSERT_NE(Page(), nullptr);
    EXPECT_TRUE(Page()->HasBackground());
    // Taking in the picture is part of making the new document, so it does not count as a change
    // to save.
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_TRUE(app->messages.empty());
}

TEST_F(DocumentCommandsTest, AnUnknownExtensionOrADamagedPictureIsReportedOnANewDocument)
{
    Start();
    const std::string text = Path("notes.txt");
    WriteFile(text, "hello");
    const std::string damaged = Path("cut.JPG");
    QByteArray bytes;
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const std::string whole = Path("whole.jpg");
        ASSERT_TRUE(image.save(QString::fromStdString(whole), "JPG"));
        QFile file(QString::fromStdString(whole));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Sixty bytes keep the start of a JPEG but end before its picture data, so the file looks
        // right at first and then fails to decode.
        bytes = file.readAll().left(60);
    }
    WriteFile(damaged, bytes);
    for (const std::string& path : {text, damaged}) {
        SCOPED_TRACE(path);
        // Cleared in each round, so the comparison below proves exactly one message per file.
        app->messages.clear();
        // Even a failed import returns a document: a new, unmodified one without a background.
        ASSERT_NE(app->OpenDocumentFile(path), nullptr);
        EXPECT_EQ(app->messages, std::vector<QString>{QStringLiteral("イメージの取り込みに失敗しました。")});
        EXPECT_FALSE(Page()->HasBackground());
        EXPECT_FALSE(Doc()->IsModified());
    }
}

TEST_F(DocumentCommandsTest, ThePaperCommandAsksTwiceThenRebuildsThePagesAndEmptiesTheUndoLists)
{
    Start();
    // This reference is kept across the change of paper, so the undo count can be read before and
    // after from the same object.
    CPondrelEvent& context = app->GetLayoutView()->GetInput().GetContext();
    // A change the user can undo, then saved.
    context.RecordUndo();
    // Added after RecordUndo, which makes the one undo entry counted below.
    Page()->AddPart(new CKxRectParts);
    Doc()->SetModifiedFlag(false);
    app->paperChooser.paper.form.m_dSheetWidth = 1000.0;
    app->paperChooser.paper.form.m_dSheetHeight = 1480.0;
    bool yes = false;
    int questions = 0;
    // Answers the question in place of a box for as long as it lives. It captures yes by
    // reference, so the same opener can refuse first and agree later.
    DialogOpeners::ScopedQuestionOpener answer{[&](QWidget*, const QString& text) {
        EXPECT_EQ(text, QStringLiteral("用紙を変更していいですか？"));
        ++questions;
        return yes;
    }};
    const auto width = [this] {
        DPoint size;
        Doc()->GetPaperSize(&size, false);
        return size.x;
    };

    const double before = width();
    // The first run stops in the chooser and never reaches the question; the second gets a paper
    // but is answered no. Hence one question after two runs, with width, undo entry and flag
    // untouched.
    app->paperChooser.cancel = true;
    frame->ExecuteCommand(CMainFrame::kPaperCommand);
    app->paperChooser.cancel = false;
    frame->ExecuteCommand(CMainFrame::kPaperCommand);
    EXPECT_EQ(questions, 1);
    EXPECT_DOUBLE_EQ(width(), before);
    EXPECT_EQ(context.GetUndoCount(), 1);
    EXPECT_FALSE(Doc()->IsModified());

    yes = true;
    frame->ExecuteCommand(CMainFrame::kPaperCommand);
    EXPECT_DOUBLE_EQ(width(), 1000.0);
    EXPECT_EQ(context.GetUndoCount(), 0);
    EXPECT_TRUE(Doc()->IsModified());
    ASSERT_EQ(Page(), Doc()->GetPage(0));
    // The rectangle is carried over to the rebuilt page, although the step that could undo it is
    // gone.
    EXPECT_EQ(Page()->GetParts().size(), 1u);
}

// The idle pass runs while the question is open; the title's mark follows the answer at once, with no
// further input to call for another pass.
TEST_F(DocumentCommandsTest, ThePapersQuestionAnsweredByKeyOrMouseLeavesTheTitlesMarkWithTheFlag)
{
    Start();
    app->paperChooser.paper.form.m_dSheetWidth = 1000.0;
    app->paperChooser.paper.form.m_dSheetHeight = 1480.0;
    const auto click = [](QMessageBox& box, QMessageBox::StandardButton which) {
        QTest::mouseClick(box.button(which), Qt::LeftButton);
    };
    // In each case modified is the expected value of both the document's flag and the title's
    // mark, so a refusal must leave both off.
    const struct
    {
        const char* name;
        std::function<void(QMessageBox&)> answer;
        bool modified;
    } cases[] = {
        {"Alt+Y", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Y, Qt::AltModifier); }, true},
        {"a click on Yes", [&](QMessageBox& box) { click(box, QMessageBox::Yes); }, true},
        {"Alt+N", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_N, Qt::AltModifier); }, false},
        {"Esc", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Doc()->SetModifiedFlag(false);
        // An earlier Yes leaves the mark on, so clearing the flag is not enough: this pass brings
        // the title back in line before the next case.
        frame->OnIdle();
        ASSERT_FALSE(frame->isWindowModified());
        // Without this check the two refusing cases would also pass if no question had appeared at
        // all.
        bool asked = false;
        WhenShown<QMessageBox>([&](QMessageBox& box) {
            asked = true;
            // The pass the command asked for runs while the question waits.
            QCoreApplication::processEvents();
            c.answer(box);
        });
        frame->ExecuteCommand(CMainFrame::kPaperCommand);
        ASSERT_TRUE(asked);
        EXPECT_EQ(Doc()->IsModified(), c.modified);
        // Read straight after the command, with no event loop or idle pass in between, so the
        // command itself must have brought the title up to date.
        EXPECT_EQ(frame->isWindowModified(), c.modified);
    }
}

TEST_F(DocumentCommandsTest, TheVersionComesFromTheBuildAndTwainListsTheScanners)
{
    EXPECT_EQ(CPondrelApp::VersionText(), QStringLiteral("Version 2.0.0.0"));
    Start();
    std::vector<QString> shown;
    // Catches a plain message if one is shown instead of the source list; shown must stay empty.
    DialogOpeners::ScopedMessageOpener record{[&](QWidget*, const QString& text) { shown.push_back(text); }};
    // The tests' scanner library lists its test devices: the source list opens instead of the message.
    bool listed = false;
    modaltest::WhenShown<QDialog>([&](QDialog& dialog) {
        listed = true;
        dialog.reject();
    });
    frame->ExecuteCommand(CMainFrame::kTwainSourceCommand);
    EXPECT_TRUE(listed);
    EXPECT_TRUE(shown.empty());
    bool enabled = false;
    bool checked = false;
    // Calls UpdateCommandState directly, since Enabled could not tell a command that is known but
    // disabled, as here, from one that is not answered.
    EXPECT_TRUE(frame->UpdateCommandState(CMainFrame::kEndEditCommand, &enabled, &checked));
    EXPECT_FALSE(enabled);
}

TEST_F(DocumentCommandsTest, TheMakersPageGoesToTheDesktopAndAFailureIsTold)
{
    Start();
    frame->ExecuteCommand(CPondrelApp::kMakerPageCommand);
    EXPECT_EQ(app->openedUrls, std::vector<QUrl>{QUrl(CPondrelApp::MakerPageAddress())});
    EXPECT_TRUE(app->messages.empty());
    // Makes the next attempt to open the address fail. messages was empty until now, so the
    // failure accounts for the single entry.
    app->urlOpens = false;
    frame->ExecuteCommand(CPondrelApp::kMakerPageCommand);
    EXPECT_EQ(app->messages,
              std::vector<QString>{QStringLiteral("ブラウザプログラムの起動ができませんでした。")});
}

TEST_F(DocumentCommandsTest, TheAboutBoxLeavesItsTitleRoomAndShowsTheVersion)
{
    Start();
    int shown = 0;
    WhenShown<QDialog>([&](QDialog& box) {
        ++shown;
        const QString title = QStringLiteral("バージョン情報");
        EXPECT_EQ(box.windowTitle(), title);
        // A window manager's title bar holds the title in a bold, larger face beside its buttons.
        QFont titleFont = box.font();
        titleFont.setBold(true);
        // A box font of 10 points is measured at 12.5 points bold, and the 150 pixels added below
        // leave room for the title bar's buttons.
        titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
        EXPECT_GE(box.width(), QFontMetrics(titleFont).horizontalAdvance(title) + 150);
        EXPECT_EQ(cuttexts::CutTexts(box), QStringList());
        bool versionShown = false;
        // One label holding the version text is enough, wherever it sits inside the box.
        for (const QLabel* label : box.findChildren<QLabel*>())
            versionShown = versionShown || label->text().contains(CPondrelApp::VersionText());
        EXPECT_TRUE(versionShown);
        // Closes the box so that OnCommand can return. The count in shown then proves that the
        // checks in this callback really ran, and ran once.
        box.accept();
    });
    app->OnCommand(CPondrelApp::kAboutCommand);
    EXPECT_EQ(shown, 1);
}

} // namespace
