/*
 * Runs the application object inside the test process and checks how it starts, opens documents,
 * reports failures and exits. A test first lays out the files the start will read, then makes the
 * application and calls InitInstance. Commands are posted and reach the frame when the event loop
 * runs, so a CommandRecorder has to be connected before RunEventLoopOnce. What the user would be
 * told or asked is read back from the application's messages, icons and saveQuestions lists. The
 * profile and the palette outlive a single application, so what one run leaves in them can reach
 * the next unless it is cleared.
 */
#include "app/DocumentBytes.h"
#include "app/LayoutViewInput.h"
#include "app/PondrelView.h"
#include "app/SDIFrameWnd.h"
#include "app/WaitDlg.h"
#include "calendar/DayNote.h"
#include "calendar/Holiday.h"
#include "calendar/KxCalendarParts.h"
#include "document/ChildDoc.h"
#include "document/PondrelDoc.h"
#include "document/UserPalette.h"
#include "edit/PondrelEvent.h"
#include "model/KxPartsContainer.h"
#include "model/KxRectParts.h"
#include "platform/archive/Archive.h"
#include "platform/files/Files.h"
#include "support/AppTestSupport.h"
#include "support/FileReadRefusal.h"
#include "support/RecordingAppServices.h"
#include "ui/NewTextFontSheet.h"

#include <QCoreApplication>

#include <algorithm>
#include <optional>

#include <sys/stat.h>

namespace {

using apptest::AppTest;

// The bytes of a two-sheet document with parts, as this program writes it.
QByteArray SavedDocument()
{
    // The switch back to sheet 0 comes before AddPart, so the part lands on the first sheet. A
    // reader of these bytes can expect two sheets and one part on page 0.
    const auto fill = [](CPondrelDoc& doc, RecordingAppServices& services) {
        services.sheets.InsertSheet(1, "second");
        services.sheets.SwitchToSheet(0, false);
        doc.GetPage(0)->AddPart(new CKxRectParts);
    };
    return apptest::NewDocumentBytes(apptest::A4Paper(), fill);
}

// The commands that reach the frame.
struct CommandRecorder
{
    // The frame is the connection's context, so the connection ends with the frame and not with
    // the recorder. The lambda writes through this, so no command may arrive after the recorder is
    // gone.
    explicit CommandRecorder(CSDIFrameWnd* frame)
    {
        QObject::connect(frame, &CSDIFrameWnd::commandReceived, frame, [this](int id) { ids.push_back(id); });
    }
    // Kept in order of arrival with duplicates, so a command delivered twice shows up as two
    // entries.
    std::vector<int> ids;
};

// Makes three passes, not one, so that work posted by a handler during one pass still gets its
// turn before the test looks at the result.
void RunEventLoopOnce()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

TEST_F(AppTest, AStartWithoutAFilePostsTheOpeningDialogOnceWhichShowsAnA4Page)
{
    auto app = MakeApp();
    // Without the paper dialog the greeting is not shown.
    app->SetPaperChooser(nullptr);
    ASSERT_TRUE(app->InitInstance({}));
    // Read before the event loop runs: at this point the command is posted but not yet delivered.
    // After delivery the pending command is 0 again.
    EXPECT_EQ(app->GetPendingCommand(), CPondrelApp::kOpeningDialogCommand);
    EXPECT_FALSE(app->IsStartingUp());
    CSDIFrameWnd* frame = app->GetMainWnd();
    ASSERT_NE(frame, nullptr);
    CommandRecorder commands(frame);
    RunEventLoopOnce();
    // A second run would bring out a command that is posted again while the first one is handled;
    // the recorder must still hold a single entry.
    RunEventLoopOnce();
    EXPECT_EQ(commands.ids, std::vector<int>{32911});
    EXPECT_EQ(app->GetPendingCommand(), 0);
    EXPECT_EQ(app->GetDocument()->GetTitle(), "無題 ");
    // The [*] is Qt's place for the modified mark and stays in windowTitle() whether or not the
    // mark shows, hence the separate isWindowModified check. The document title has a trailing
    // space that the window title drops.
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("無題[*] - ペルノバ２"));
    EXPECT_FALSE(frame->isWindowModified());
    EXPECT_TRUE(app->messages.empty());

    // The start goes on with the new document made at start-up, a plain A4 sheet.
    CPondrelDoc* doc = app->GetCurrentDocument();
    DPoint size;
    doc->GetPaperSize(&size, false);
    // Sizes are in tenths of a millimetre: A4 is 210 x 297 mm, so 2100 x 2970.
    EXPECT_DOUBLE_EQ(size.x, 2100.0);
    EXPECT_DOUBLE_EQ(size.y, 2970.0);
    EXPECT_EQ(app->GetSheetStore().GetSheetCount(), 1);
    ASSERT_NE(app->GetLayoutView(), nullptr);
    EXPECT_EQ(app->GetLayoutView()->GetPage(), doc->GetPage(0));
    EXPECT_FALSE(doc->IsModified());
    app->ExitInstance();
}

TEST_F(AppTest, AFileOnTheCommandLineOpensByItsExtension)
{
    const QByteArray bytes = SavedDocument();
    struct Case
    {
        const char* name;
        bool keepsPath;     // a ".pv2" keeps its path and title; the others become untitled
        bool inRecentFiles; // templates are not remembered
    };
    for (const Case& c : {Case{"doc.pv2", true, true}, Case{"old.pv1", false, true},
                          Case{"card.pvt", false, false}, Case{"Upper.PV2", true, true}}) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(c.name);
        // The same bytes go out under each name, so a difference in behaviour can come from the
        // extension alone. "Upper.PV2" shows that its case does not matter.
        WriteFile(path, bytes);
        // Without this the path remembered in an earlier case would still be there, and
        // "card.pvt", which expects an empty entry, would find that of "old.pv1".
        platform::AppProfile().DeleteProfileValue("Recent File List", "File1");
        auto app = MakeApp();
        ASSERT_TRUE(app->InitInstance({QString::fromStdString(path)}));
        EXPECT_EQ(app->GetPendingCommand(), 0);
        CommandRecorder commands(app->GetMainWnd());
        RunEventLoopOnce();
        EXPECT_TRUE(commands.ids.empty());

        CPondrelDoc* doc = app->GetCurrentDocument();
        EXPECT_EQ(app->GetSheetStore().GetSheetCount(), 2);
        EXPECT_EQ(doc->GetPage(0)->GetParts().size(), 1u);
        EXPECT_FALSE(doc->IsModified());
        const std::string title = c.keepsPath ? path : "無題 ";
        EXPECT_EQ(doc->GetTitle(), title);
        EXPECT_EQ(doc->GetPathName(), c.keepsPath ? path : "");
        // The window shows the bare file name although GetTitle holds the whole path: for
        // "doc.pv2" it reads "doc.pv2[*] - " and the program's name.
        EXPECT_EQ(app->GetMainWnd()->windowTitle(),
                  (c.keepsPath ? QString::fromUtf8(c.name) : QStringLiteral("無題")) +
                      QStringLiteral("[*] - ペルノバ２"));
        EXPECT_TRUE(app->messages.empty());

        app->ExitInstance();
        app.reset();
        // The entry is read back through a second Profile on the same ini file, so what the
        // application wrote has to be on disk first.
        platform::AppProfile().Flush();
        platform::Profile written(iniPath);
        EXPECT_EQ(written.GetProfileText("Recent File List", "File1").toStdString(),
                  c.inRecentFiles ? path : "");
    }
}

TEST_F(AppTest, TheStartReadsTheMediaDefinitionsOfTheProgramFolder)
{
    // The key is compared as a number: "005" is found as 5. A number the file does not list gives
    // null, not an empty list.
    WriteFile(programFolder + "/MEDIADATA.DAI", "ID = 1.0\r\n005 = 1,2\r\n");
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance({}));
    ASSERT_NE(app->FindMediaData(5), nullptr);
    EXPECT_EQ(*app->FindMediaData(5), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(app->FindMediaData(6), nullptr);
    app->ExitInstance();
}

TEST_F(AppTest, TheStartReadsTheHolidaysAndOldCalendarOfTheProgramFolder)
{
    WriteFile(programFolder + "/Holiday.ini", "[Test]\r\nName=Test day\r\n2010=6/7\r\n");
    // One month/day pair for the first of each month of 2010. 1 January is 11/17 in the old
    // calendar, so 3 January is 11/19. The old year is still 2009, because month 1 first turns up
    // in the March entry, 1/16.
    WriteFile(programFolder + "/Wareki.ini",
              "[AD2OS]\r\n2010=11/17,12/18,1/16,2/17,3/17,4/19,5/20,6/21,7/22,8/23,9/24,10/25\r\n");
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance({}));
    EXPECT_TRUE(GetHolidayOfDate(2010, 6, 7));
    std::string name;
    EXPECT_TRUE(GetHolidayText(2010, 6, 7, name));
    EXPECT_EQ(name, "Test day");
    // New Year's Day is not in the ini text above, so it does not count as a holiday: the dates
    // come from the file.
    EXPECT_FALSE(GetHolidayOfDate(2010, 1, 1));
    DAY_NOTE note;
    ASSERT_TRUE(CKxCalendarParts::GetDayNote(2010, 1, 3, note));
    EXPECT_EQ(note.oldMonth, 11);
    EXPECT_EQ(note.oldDay, 19);
    EXPECT_EQ(note.oldYear, 2009);
    app->ExitInstance();
}

// The application noting, with each message, whether the wait box was still up behind it.
class WaitWatchingApp : public apptest::TestApp
{
public:
    // The wait box is looked up before the base class handles the message, so the entry describes
    // the moment the message comes up.
    int DoMessageBox(const QString& text, QMessageBox::Icon icon) override
    {
        waitBoxesBehind.push_back(GetWaitDlg() != nullptr);
        return TestApp::DoMessageBox(text, icon);
    }
    // One entry per message, in order. A lone false therefore says two things: there was one
    // message, and no wait box was behind it.
    std::vector<bool> waitBoxesBehind;
};

// The message names the file and comes once the wait box is gone.
TEST_F(AppTest, ADamagedFileOnTheCommandLineEndsTheStartWithAMessageNamingIt)
{
    const QByteArray good = SavedDocument();
    // QByteArray shares its data until one side is written to. The write below detaches this copy,
    // so good keeps its signature and can be cut in half for the second case.
    QByteArray foreign = good;
    foreign[4] = 'X'; // the title signature
    struct Case
    {
        const char* name;
        QByteArray bytes;
        const char* reason;
    };
    for (const Case& c :
         {Case{"foreign.pv2", foreign, "「ペルノバ２」のファイルでないか、ファイルが壊れています。"},
          Case{"cut short.pv2", good.left(good.size() / 2),
               "ファイルが壊れているか、読み込めない形式です。"}}) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(c.name);
        WriteFile(path, c.bytes);
        // Built by hand because the test needs its own subclass; the program folder therefore has
        // to be set here, before the start.
        auto app = std::make_unique<WaitWatchingApp>();
        app->SetProgramFolder(programFolder);
        EXPECT_FALSE(app->InitInstance({QString::fromStdString(path)}));
        ASSERT_EQ(app->messages.size(), 1u);
        EXPECT_EQ(app->messages[0], QStringLiteral("「%1」を開けませんでした。\n%2").arg(c.name, c.reason));
        EXPECT_EQ(app->icons[0], QMessageBox::Warning);
        EXPECT_EQ(app->waitBoxesBehind, std::vector<bool>{false});
        EXPECT_EQ(app->GetWaitDlg(), nullptr);
        // Both failures leave the same load version behind, whether the signature is wrong or the
        // data ends early.
        EXPECT_EQ(app->GetLoadVersion(), 512);
    }
}

// A file that cannot be read is told as missing, refused, a folder or a pipe, not as damaged or as
// either; from the command line and from the recent-file list in the same words, the latter before the
// save question. Only what is not a file leaves the list.
TEST_F(AppTest, AFileThatCannotBeReadSaysWhyOnTheCommandLineAndFromTheRecentList)
{
    const std::string locked = Path("locked.pv2");
    // The content is a good document, so a failure to open it can come only from the refused read.
    WriteFile(locked, SavedDocument());
    ASSERT_TRUE(platform::MakeDirectory(Path("folder.pv2")));
    // Nobody writes to this pipe. A plain blocking open for reading would wait without end, so a
    // program that did not look at the kind of file first would hang here.
    ASSERT_EQ(::mkfifo(Path("pipe.pv2").c_str(), 0600), 0);
    struct Case
    {
        const char* name;
        const char* reason;
        bool staysListed;
    };
    for (const Case& c : {Case{"nosuch.pv2", "ファイルが見つかりません。", false},
                          Case{"locked.pv2", "ファイルを読み込む権限がありません。", true},
                          Case{"folder.pv2", "ファイルではなくフォルダです。", false},
                          Case{"pipe.pv2", "読み込めない種類のファイルです。", false}}) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(c.name);
        const QString told = QStringLiteral("「%1」を開けませんでした。\n%2").arg(c.name, c.reason);
        // Lives for one pass of the loop, so the refusal covers both applications below and is
        // lifted before the next case.
        std::optional<FileReadRefusal> refusal;
        if (path == locked) {
            refusal.emplace(locked);
            // Checks that reading is really refused in this environment; otherwise the case would
            // prove nothing.
            ASSERT_FALSE(refusal->Readable());
        }

        auto commandLine = MakeApp();
        EXPECT_FALSE(commandLine->InitInstance({QString::fromStdString(path)}));
        EXPECT_EQ(commandLine->messages, std::vector<QString>{told});
        EXPECT_EQ(commandLine->icons, std::vector<QMessageBox::Icon>{QMessageBox::Warning});
        // The first application goes before the second is made, since GetPalette and
        // CPondrelView::GetNewTextSheet are shared by the whole process.
        commandLine.reset();

        auto recent = MakeApp();
        ASSERT_TRUE(recent->InitInstance({}));
        recent->AddToRecentFileList(path);
        // With unsaved changes a successful open would have to ask about saving. The empty
        // saveQuestions below shows that the file is checked before that.
        recent->GetDocument()->SetModifiedFlag(true);
        // The path was just added, so it is the first entry. The command reports true even though
        // the file does not open: it was handled, and the user was told.
        EXPECT_TRUE(recent->OnCommand(CSDIWinApp::kFirstRecentFileCommand));
        EXPECT_EQ(recent->messages, std::vector<QString>{told});
        EXPECT_EQ(recent->icons, std::vector<QMessageBox::Icon>{QMessageBox::Warning});
        EXPECT_TRUE(recent->saveQuestions.empty());
        const std::vector<QString> listed = recent->GetRecentFileList().Paths();
        EXPECT_EQ(std::count(listed.begin(), listed.end(), QString::fromStdString(path)),
                  c.staysListed ? 1 : 0);
        // Takes back the flag set above, so that the exit does not meet a modified document.
        recent->GetDocument()->SetModifiedFlag(false);
        recent->ExitInstance();
    }
}

TEST_F(AppTest, FoldersFallBackALevelWhenOneCannotBeMade)
{
    const std::string data = home + "/.local/share";
    const std::string docs = home + "/Documents";
    struct Case
    {
        const char* what;
        std::vector<std::string> blockers; // regular files where folders would go
        // The folders expected after the fallbacks. The border folder depends on the user folder,
        // so a fallback there moves both.
        std::string work, user, border;
    };
    const std::string title = "ペルノバ２";
    // The work folder has no middle step: if its full path cannot be made it becomes the program
    // folder. The user folder drops just the blocked level: without the company folder it is
    // docs/title, without the title folder it is docs/TORVEL. A blocked Border falls back to the
    // user folder itself.
    const std::vector<Case> cases = {
        {"nothing in the way",
         {},
         data + "/TORVEL/" + title,
         docs + "/TORVEL/" + title,
         docs + "/TORVEL/" + title + "/Border"},
        {"company folders blocked",
         {data + "/TORVEL", docs + "/TORVEL"},
         programFolder,
         docs + "/" + title,
         docs + "/" + title + "/Border"},
        {"title folders blocked",
         {data + "/TORVEL/" + title, docs + "/TORVEL/" + title},
         programFolder,
         docs + "/TORVEL",
         docs + "/TORVEL/Border"},
        {"border blocked",
         {docs + "/TORVEL/" + title + "/Border"},
         data + "/TORVEL/" + title,
         docs + "/TORVEL/" + title,
         docs + "/TORVEL/" + title},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Folders made in the previous case would stand where this one needs a regular file, and
        // would hide a folder that could not be made.
        QDir(QString::fromStdString(home)).removeRecursively();
        QDir().mkpath(QString::fromStdString(home));
        for (const std::string& blocker : c.blockers) {
            // The blocker's parent has to exist first. Cutting at the last slash turns
            // ".../TORVEL/title" into ".../TORVEL".
            QDir().mkpath(QString::fromStdString(blocker.substr(0, blocker.rfind('/'))));
            WriteFile(blocker, "x");
        }
        auto app = MakeApp();
        app->InitWorkFolder();
        app->InitUserFolders();
        EXPECT_EQ(app->GetWorkFolder(), c.work);
        EXPECT_EQ(app->GetUserFolder(), c.user);
        EXPECT_EQ(app->GetBorderFolder(), c.border);
        // The name alone is not enough: the folder must have been made on disk.
        EXPECT_TRUE(platform::DirectoryExists(c.user));
    }
}

TEST_F(AppTest, ShippedFilesAreCopiedOnceIntoTheUserFolder)
{
    WriteFile(programFolder + "/USER.SFT", "shipped");
    auto app = MakeApp();
    app->InitUserFolders();
    const std::string user = app->GetUserFolder();
    // The shipped sample is written only after this call, so there is nothing to copy yet and the
    // result is false.
    EXPECT_FALSE(app->InstallSampleDocument()); // in neither folder

    WriteFile(programFolder + "/sample2010.pv1", "sample");
    EXPECT_TRUE(app->InstallUserSettingsFile());
    EXPECT_TRUE(app->InstallSampleDocument());
    std::string text;
    ASSERT_TRUE(platform::ReadWholeFile(user + "/USER.SFT", text));
    EXPECT_EQ(text, "shipped");
    ASSERT_TRUE(platform::ReadWholeFile(user + "/sample2010.pv1", text));
    EXPECT_EQ(text, "sample");

    // The user's own copies are never overwritten.
    WriteFile(user + "/USER.SFT", "mine");
    WriteFile(user + "/sample2010.pv1", "edited");
    // True means that the file is in place, not that it was copied: here nothing is copied and the
    // result is still true.
    EXPECT_TRUE(app->InstallUserSettingsFile());
    EXPECT_TRUE(app->InstallSampleDocument());
    ASSERT_TRUE(platform::ReadWholeFile(user + "/USER.SFT", text));
    EXPECT_EQ(text, "mine");
    ASSERT_TRUE(platform::ReadWholeFile(user + "/sample2010.pv1", text));
    EXPECT_EQ(text, "edited");
}

TEST_F(AppTest, TheColourPatternSelectsAScheme)
{
    struct Case
    {
        // Values without a scheme of their own, here 5 and -1, give the colours of 0. Pattern 4
        // mixes two others: the desk of 0 with the ruler of 3.
        int stored;
        // As COLORREF, 0x984E00 is red 0x00, green 0x4E and blue 0x98, a blue and not a brown.
        unsigned desk;
        unsigned ruler;
    };
    // RGB values as COLORREF: red in the low byte.
    for (const Case c :
         {Case{0, 0x984E00, 0xD8D8D8}, Case{3, 0xDEA58C, 0xFFDCBE}, Case{4, 0x984E00, 0xFFDCBE},
          Case{5, 0x984E00, 0xD8D8D8}, Case{-1, 0x984E00, 0xD8D8D8}}) {
        SCOPED_TRACE(c.stored);
        platform::AppProfile().WriteProfileInt("Config", "ColorPattern", c.stored);
        auto app = MakeApp();
        // The argument is -1 in each case while the scheme follows the profile, so -1 leaves the
        // choice to the stored value.
        app->LoadColorPattern(-1);
        EXPECT_EQ(app->GetColorScheme()[0], c.desk);
        EXPECT_EQ(app->GetColorScheme()[1], 0xD0D0D0u);
        // Blue, by the byte order noted above. Entries 1 and 2 are the same for the patterns tried
        // here; the desk and the ruler vary.
        EXPECT_EQ(app->GetColorScheme()[2], 0xFF0000u);
        EXPECT_EQ(app->GetColorScheme()[3], c.ruler);
        EXPECT_EQ(app->GetDeskColor(), c.desk);
    }
}

TEST_F(AppTest, AScreenBelowSixteenBitsRefusesToStart)
{
    // The two sides of the limit: 15 is refused with one message, 16 starts silently.
    for (int depth : {15, 16}) {
        SCOPED_TRACE(depth);
        auto app = MakeApp();
        app->screenDepth = depth;
        EXPECT_EQ(app->InitInstance({}), depth >= 16);
        EXPECT_EQ(app->messages.size(), depth >= 16 ? 0u : 1u);
        if (depth < 16) {
            EXPECT_TRUE(app->messages[0].startsWith(QStringLiteral("このアプリケーションを動作させるには")));
        }
        app->ExitInstance();
    }
}

TEST_F(AppTest, TheWaitBoxShowsTheLoadingMessageUntilItIsRemoved)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance({}));
    // The text is passed as Shift-JIS bytes, in which half-width katakana take one byte: BC B0 C4
    // is ｼｰﾄ. The box has to decode them, as the Unicode text expected below shows.
    app->BeginWaitBox("\xbc\xb0\xc4\x82\xf0\x93\xc7\x8d\x9e\x82\xdd\x92\x86\x82\xc5\x82\xb7.");
    CWaitDlg* box = app->GetWaitDlg();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("しばらくおまちください"));
    EXPECT_EQ(box->GetMessage(), QStringLiteral("ｼｰﾄを読込み中です."));
    EXPECT_TRUE(box->isVisible());
    // A modal box would shut off the other windows; this one merely stays up until EndWaitBox.
    EXPECT_FALSE(box->isModal());
    app->EndWaitBox();
    EXPECT_EQ(app->GetWaitDlg(), nullptr);
    app->ExitInstance();
}

TEST(CommandLineInfoTest, FlagsAndTheFile)
{
    struct Case
    {
        QStringList arguments;
        CommandLineInfo::ShellCommand command;
        std::string file, printer, driver, port;
    };
    // A name relative to the folder the program starts in is made whole before the program moves.
    const std::string here = QDir::current().absoluteFilePath(QStringLiteral("card.pv2")).toStdString();
    // A leading slash does not make a flag: "/home/u/card.pv2" is a file, while "/P" is a flag, in
    // either case and also with a dash. Unknown flags are passed over. After /pt the words
    // following the file are printer, driver and port, in that order. A print flag without a file
    // falls back to FileNew.
    const std::vector<Case> cases = {
        {{}, CommandLineInfo::FileNew, "", "", "", ""},
        {{"--test-quit"}, CommandLineInfo::FileNew, "", "", "", ""},
        {{"/home/u/card.pv2"}, CommandLineInfo::FileOpen, "/home/u/card.pv2", "", "", ""},
        {{"card.pv2"}, CommandLineInfo::FileOpen, here, "", "", ""},
        {{"/P", "card.pv2"}, CommandLineInfo::FilePrint, here, "", "", ""},
        {{"-pt", "card.pv2", "Printer", "Driver", "Port"},
         CommandLineInfo::FilePrintTo,
         here,
         "Printer",
         "Driver",
         "Port"},
        {{"/p"}, CommandLineInfo::FileNew, "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CommandLineInfo info = CommandLineInfo::Parse(c.arguments);
        EXPECT_EQ(info.shellCommand, c.command);
        EXPECT_EQ(info.fileName, c.file);
        EXPECT_EQ(info.printerName, c.printer);
        EXPECT_EQ(info.driverName, c.driver);
        EXPECT_EQ(info.portName, c.port);
    }
}

} // namespace

namespace {

TEST_F(AppTest, ANewDocumentEmptiesTheLayoutViewsUndoList)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance({}));
    RunEventLoopOnce();
    CPondrelView* view = app->GetLayoutView();
    ASSERT_NE(view, nullptr);
    // The reference is taken before the new document and used after it, so the view and its input
    // must survive the change of document.
    CPondrelEvent& context = view->GetInput().GetContext();
    context.RecordUndo();
    // Without an entry to lose, the check after OpenNewDocument would hold by itself.
    ASSERT_TRUE(context.CanUndo());
    ASSERT_NE(app->OpenNewDocument(), nullptr);
    EXPECT_FALSE(context.CanUndo());
    app->ExitInstance();
}

} // namespace

namespace {

TEST_F(AppTest, ViewHintsReachTheLayoutViewButNotTheSender)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance({}));
    RunEventLoopOnce();
    CPondrelView* view = app->GetLayoutView();
    ASSERT_NE(view, nullptr);
    // A selection change with no table selected ends the table cell mode.
    view->GetInput().SetFineSelect(true);
    // The order matters: the view is named as sender first and must be passed over. The second
    // call, without a sender, ends the mode, after which the skipping could no longer be seen.
    app->UpdateAllViews(view, kHintSelection, nullptr);
    EXPECT_TRUE(view->GetInput().IsFineSelect());
    app->UpdateAllViews(nullptr, kHintSelection, nullptr);
    EXPECT_FALSE(view->GetInput().IsFineSelect());
    app->ExitInstance();
}

} // namespace

namespace {

TEST_F(AppTest, ClosingWithUnsavedChangesAsksAndACancelKeepsTheWindow)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance({}));
    RunEventLoopOnce();
    CSDIFrameWnd* frame = app->GetMainWnd();
    ASSERT_NE(frame, nullptr);

    app->GetDocument()->SetModifiedFlag(true);
    // -1 cancels: close() returns false and the document stays modified. 0 lets the window close.
    app->saveAnswer = -1;
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(app->saveQuestions, std::vector<QString>{QStringLiteral("無題")});
    EXPECT_TRUE(app->GetDocument()->IsModified());

    app->saveAnswer = 0;
    EXPECT_TRUE(frame->close());
    // The question comes again at the second attempt; the earlier cancel is not remembered.
    EXPECT_EQ(app->saveQuestions.size(), 2u);
    app->ExitInstance();
}

} // namespace

TEST_F(AppTest, TheStartShowsTheUsersPaletteAndQuittingWritesItBack)
{
    std::string workFolder;
    {
        // A first run is needed to learn the work folder, since the palette file has to lie there
        // before the start under test reads it.
        auto first = MakeApp();
        ASSERT_TRUE(first->InitInstance({}));
        workFolder = first->GetWorkFolder();
        first->ExitInstance();
    }
    const std::string userFile = workFolder + "/Novar2.Pal";
    // 1024 bytes are 256 entries of four. The filler 0x5A differs from the 0x01 written later, so
    // the changed byte stands out.
    QByteArray custom(1024, '\x5A');
    WriteFile(userFile, custom);

    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance({}));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(GetPalette().data()), 1024), custom);
    // The first byte of entry 17, at offset 68. It is changed in memory only, so it can get into
    // the file solely by the exit writing the palette back.
    GetPalette()[4 * 17] = 0x01;
    app->ExitInstance();
    QFile saved(QString::fromStdString(userFile));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    custom[4 * 17] = '\x01';
    EXPECT_EQ(saved.readAll(), custom);
    // The palette belongs to the process, so later tests would otherwise start with these bytes.
    ResetPalette();
}

TEST_F(AppTest, TheApplicationGivesNewTextsTheTextSheetForItsLifetime)
{
    {
        // MakeApp is enough, InitInstance is not called. The sheet is held in a static of the
        // view, which must be null again once the application is gone, or it would point to a dead
        // object.
        auto app = MakeApp();
        EXPECT_NE(dynamic_cast<NewTextFontSheet*>(CPondrelView::GetNewTextSheet()), nullptr);
    }
    EXPECT_EQ(CPondrelView::GetNewTextSheet(), nullptr);
}
