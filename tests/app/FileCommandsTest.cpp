/*
 * Runs the program's main window through its file, undo and exit commands and compares what the
 * window shows with what lands on disk. The helpers build small documents as bytes and read saved
 * files back through a separate document object, so a test does not rely on the open document to
 * judge a save. A test calls Start before it touches app, frame or view. Answers to questions and
 * file dialogs are put into app before the command that asks, and the recorded questions, folders,
 * names and messages are read from app afterwards. Those records grow through a test, so later
 * checks count from the earlier ones.
 */
#include "app/DocumentBytes.h"
#include "app/LayoutViewInput.h"
#include "app/MainFrame.h"
#include "app/OpeningDlg.h"
#include "app/PondrelView.h"
#include "browser/dialogs/ViewerFileOpenSheet.h"
#include "document/PondrelDoc.h"
#include "edit/PondrelEvent.h"
#include "model/KxPartsContainer.h"
#include "model/KxRectParts.h"
#include "platform/archive/Archive.h"
#include "platform/files/Files.h"
#include "support/AppTestSupport.h"
#include "support/FileReadRefusal.h"
#include "support/FolderWriteRefusal.h"
#include "support/ModalTestSupport.h"
#include "support/PageBytes.h"
#include "support/RecordingAppServices.h"
#include "text/KxTextParts.h"
#include "ui/AppResources.h"
#include "ui/BitmapButton.h"
#include "ui/HotBar.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <algorithm>
#include <cstring>

#include <unistd.h>

namespace {

using apptest::AppTest;
using pagetest::PageBytes;

constexpr int kFileNew = 57600;
constexpr int kFileOpen = 57601;
constexpr int kFileSaveAs = 57604;
// The recent files take consecutive ids in list order: 57616 is the newest entry and 57617 the one
// after it.
constexpr int kFirstRecentFile = 57616;
constexpr int kExit = 57665;

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray FileBytes(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The box is taken around the part's four corners, so a rotated part gives its enclosing upright
// box and not its own sides.
DRect Bounds(CKxParts* part)
{
    DPoint quad[4];
    part->GetQuad(quad, 0);
    DRect r;
    BoundingDRect(&r, quad, 4);
    return r;
}

// The bytes of a one-sheet A4 document with parts boxes of the given left edges, 400 by 400 units
// around the page's middle row, as this program writes it.
QByteArray DocumentWithBoxes(std::initializer_list<double> lefts)
{
    // Copying an initializer_list copies no elements. The captured list still points at the
    // caller's array, which lives until the call to DocumentWithBoxes is over, so fill must not be
    // kept beyond it.
    const auto fill = [lefts](CPondrelDoc& doc, RecordingAppServices&) {
        for (const double left : lefts) {
            auto* part = new CKxRectParts;
            // Two opposite corners describe the box: a left edge of -300 gives -300 to 100 across
            // and -200 to 200 down the page.
            const DPoint points[2] = {DPoint{left, -200}, DPoint{left + 400, 200}};
            part->SetStoredPoints(points, 2);
            part->RecalcRotated();
            // A part is added in front of the earlier ones, so the list comes out reversed: {-300,
            // 200} gives 200 as the front part and -300 as the back one.
            doc.GetPage(0)->AddPart(part);
        }
    };
    return apptest::NewDocumentBytes({}, fill);
}

// The first page of a saved document as the document code reads it, in archive bytes.
QByteArray PageBytesInFile(const std::string& path)
{
    // The services object is declared before the document, so it is there while the file is read
    // and is destroyed after the document.
    RecordingAppServices services;
    services.mainWindow = false;
    CPondrelDoc doc;
    // A failed read gives empty bytes, which cannot match the bytes of a real page, so the
    // comparing test fails instead of crashing.
    if (!doc.OnOpenDocument(path) || !doc.GetPage(0))
        return QByteArray();
    return PageBytes(*doc.GetPage(0));
}

// The left edges of the parts of a saved document, front first, as the document code reads it.
std::vector<double> LeftsInFile(const std::string& path)
{
    RecordingAppServices services;
    services.mainWindow = false;
    CPondrelDoc doc;
    std::vector<double> lefts;
    // An unreadable file and a page without parts both give an empty list. The callers expect at
    // least one edge, so either case shows up as a failure.
    if (!doc.OnOpenDocument(path) || !doc.GetPage(0))
        return lefts;
    for (CKxParts* part : doc.GetPage(0)->GetParts())
        lefts.push_back(Bounds(part).left);
    return lefts;
}

// Makes part a library text over box holding text (one plain style, one line), as it is stored.
void LoadText(CKxTextParts& part, DRect box, const std::string& text)
{
    // The text part has its contents set by way of its stored form: the fields are written to one
    // archive in the order Serialize reads them, then read back from a second one. A change to the
    // stored layout of text parts must be followed here write by write.
    platform::Archive ar;
    // The stored form of a text part begins with that of a rectangle part, so a temporary one
    // writes the box.
    CKxRectParts frame;
    const DPoint corners[2] = {DPoint{box.left, box.top}, DPoint{box.right, box.bottom}};
    frame.SetStoredPoints(corners, 2);
    frame.Serialize(ar);
    KXTEXT_PARAGRAPH paragraph{};
    paragraph.direction = 1;
    KXTEXT_GRADATION gradation{};
    ar.WriteDword(0);
    ar.WriteDouble(254.0);
    ar.Write(&paragraph, sizeof paragraph);
    ar.Write(&gradation, sizeof gradation);
    // The count is stored in 16 bits, so text must stay below 65536 bytes.
    const auto n = static_cast<WORD>(text.size());
    ar.WriteWord(n);
    // An empty text has neither a style nor a line, and the whole block below is left out to agree
    // with these two zero counts.
    ar.WriteWord(n > 0 ? 1 : 0);
    ar.WriteWord(n > 0 ? 1 : 0);
    if (n > 0) {
        ar.Write(text.data(), n);
        // With the text "ABC", n is 3: three text bytes are followed by three zero bytes, one
        // style, one line with a count of 3, and six zero doubles.
        for (WORD i = 0; i < n; ++i)
            ar.WriteByte(0);
        KXTEXT_STYLE style{};
        KXTEXT_LINE line{};
        line.count = n;
        ar.Write(&style, sizeof style);
        ar.Write(&line, sizeof line);
        for (int i = 0; i < 2 * n; ++i)
            ar.WriteDouble(0.0);
    }
    // A fresh archive over the written bytes starts reading at the beginning.
    platform::Archive in(ar.bytes());
    part.Serialize(in);
}

std::string TextOf(CKxTextParts& part)
{
    // Remembers whether this call did the unpacking, so that a part which was already unpacked, as
    // during editing, is not packed behind the editor's back.
    const bool unpacked = part.UnpackText() == 1;
    const KXTEXT_BUFFER* buffer = part.GetBuffer();
    // The characters are copied before PackText, since the buffer belongs to the unpacked state. A
    // part without a buffer reads as an empty string.
    std::string text =
        buffer ? std::string(reinterpret_cast<const char*>(buffer->text), buffer->textCount) : std::string();
    if (unpacked)
        part.PackText();
    return text;
}

// A library text with an editor standing in: what is typed waits in the editor until the editing
// ends, as with an edit box over the page.
class TypedText : public CKxTextParts
{
public:
    // No editor widget is made. Marking the part as the page's edit part is enough for the view to
    // treat it as being edited.
    bool BeginEdit(CKxPartsContainer* page, CKxEventDefine*) override
    {
        page->SetEditPart(this);
        return true;
    }
    CKxPartsContainer* EndEdit(CKxPartsContainer* page) override
    {
        // What was typed is joined to the text already held, so "A" with "BC" waiting becomes
        // "ABC". With nothing typed the part is not reloaded.
        if (!typed.empty())
            LoadText(*this, FrameBox(), TextOf(*this) + typed);
        // Cleared once it is taken over, or a second end of editing would append the same
        // characters again.
        typed.clear();
        return CKxTextParts::EndEdit(page);
    }
    // The copy has to stay a TypedText. Saving during an edit goes on with a copied page, and a
    // plain text part there would fail the cast in the editing test and have no place for further
    // typing.
    std::unique_ptr<CKxParts> Clone(bool) const override { return std::make_unique<TypedText>(*this); }

    std::string typed;
};

// The texts of the library text parts of a saved document's first page, front first.
std::vector<std::string> TextsInFile(const std::string& path)
{
    RecordingAppServices services;
    services.mainWindow = false;
    CPondrelDoc doc;
    std::vector<std::string> texts;
    if (!doc.OnOpenDocument(path) || !doc.GetPage(0))
        return texts;
    for (CKxParts* part : doc.GetPage(0)->GetParts()) {
        // Parts of other kinds, such as the boxes, are passed over, so the list can be shorter
        // than the page's part list.
        if (auto* text = dynamic_cast<CKxTextParts*>(part))
            texts.push_back(TextOf(*text));
    }
    return texts;
}

// The program's main window, started on a file or on nothing, driven by its commands, keys and mouse.
class FileCommandsTest : public AppTest
{
protected:
    // The assertions here return from Start alone and not from the calling test, which then goes
    // on. A test that needs a page right away asserts it for itself.
    void Start(const std::string& file = std::string())
    {
        app = MakeApp();
        ASSERT_TRUE(
            app->InitInstance(file.empty() ? QStringList() : QStringList{QString::fromStdString(file)}));
        frame = dynamic_cast<CMainFrame*>(app->GetMainWnd());
        ASSERT_NE(frame, nullptr);
        view = frame->GetLayoutView();
        ASSERT_NE(view, nullptr);
        // Key shortcuts are delivered to the active window only, so the keys sent later would be
        // lost if activation were not waited for.
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        Process();
        // A fixed zoom keeps the step from page units to pixels the same in each test; the drags
        // allow 3 units for rounding to whole pixels.
        view->SetZoomPreset(32783); // 100 %
        view->setFocus();
        Process();
    }
    void TearDown() override
    {
        // The program is shut down before it is destroyed, and both happen before the base fixture
        // cleans up. Without a Start there is nothing to shut down.
        if (app)
            app->ExitInstance();
        app.reset();
        AppTest::TearDown();
    }

    static void Process()
    {
        // Handling an event can post new ones, so several rounds are run to let follow-up work
        // settle.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    CPondrelDoc* Doc() const { return app->GetCurrentDocument(); }
    // Ask again after a command instead of keeping the pointer: opening a document, File New and a
    // save during editing put another page in place.
    CKxPartsContainer* Page() const { return view->GetPage(); }
    std::vector<QString> Recent() const { return app->GetRecentFileList().Paths(); }

    // A press on the part's middle, dragged by dx units to the right.
    void DragPart(CKxParts* part, double dx)
    {
        // For a box from -300 to 100 and a dx of 150, the press falls at -100 and the release at
        // 50, which puts the left edge near -150. A dx of 0 amounts to a click and selects the
        // part.
        const DRect box = Bounds(part);
        const DPoint from{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
        QWidget* port = view->viewport();
        const auto client = [this](DPoint p) { return view->DocToClient(p).toPoint(); };
        QTest::mouseEvent(QTest::MousePress, port, Qt::LeftButton, {}, client(from));
        // The way is made in two moves, so the tool sees movement before it reaches the end point.
        QTest::mouseEvent(QTest::MouseMove, port, Qt::NoButton, {}, client(DPoint{from.x + dx / 2, from.y}));
        QTest::mouseEvent(QTest::MouseMove, port, Qt::NoButton, {}, client(DPoint{from.x + dx, from.y}));
        QTest::mouseEvent(QTest::MouseRelease, port, Qt::LeftButton, {}, client(DPoint{from.x + dx, from.y}));
        Process();
    }
    void Keys(int key, Qt::KeyboardModifiers modifiers)
    {
        QTest::keyClick(view, static_cast<Qt::Key>(key), modifiers);
        Process();
    }

    // The File menu as the user opens it: update rules and recent files applied.
    QMenu* FileMenu()
    {
        // The File menu is found by position, as the first in the menu bar; a menu put before it
        // would break the callers.
        QMenu* menu = frame->menuBar()->actions().front()->menu();
        emit menu->aboutToShow();
        return menu;
    }
    QStringList RecentItems()
    {
        QStringList texts;
        for (QAction* action : FileMenu()->actions()) {
            const int id = CommandIdOf(action);
            // Four ids are looked at. A disabled entry is marked with "(off) ", which is how the
            // placeholder of an empty list is told from a real file.
            if (id >= kFirstRecentFile && id < kFirstRecentFile + 4)
                texts << (action->isEnabled() ? QString() : QStringLiteral("(off) ")) + action->text();
        }
        return texts;
    }
    bool ButtonEnabled(int id)
    {
        // The buttons take their state during idle time, so without this call the answer would be
        // the state before the last command.
        frame->OnIdle();
        return frame->GetHotBar()->GetButton(id)->isEnabled();
    }
    std::string Write(const std::string& name, const QByteArray& bytes)
    {
        const std::string path = Path(name);
        WriteFile(path, bytes);
        return path;
    }

    std::unique_ptr<apptest::TestApp> app;
    // Both pointers are borrowed from the program and set by Start; app is what the fixture owns.
    CMainFrame* frame = nullptr;
    CPondrelView* view = nullptr;
};

TEST_F(FileCommandsTest, TheOpenCommandAndTheRecentListOpenDocumentsAndAGoneFileLeavesTheList)
{
    const std::string a = Write("a.pv2", DocumentWithBoxes({-300}));
    const std::string b = Write("b.pv2", DocumentWithBoxes({-500, 100}));
    Start();
    // With no recent files the menu holds one disabled placeholder in place of the entries.
    EXPECT_EQ(RecentItems(), QStringList{QStringLiteral("(off) 最近使ったファイル")});
    for (int id : {kFileNew, kFileOpen, 57603, kFileSaveAs, kExit}) {
        bool enabled = false;
        bool checked = false;
        EXPECT_TRUE(frame->UpdateCommandState(id, &enabled, &checked) && enabled) << id;
    }

    // A cancelled dialog changes nothing.
    frame->ExecuteCommand(kFileOpen);
    EXPECT_EQ(app->openFolders, std::vector<std::string>{app->GetUserFolder()});
    EXPECT_TRUE(Doc()->GetPathName().empty());

    // The answers are used up in order: the command below takes a, and Ctrl+O after it takes b.
    app->openAnswers = {a, b};
    frame->ExecuteCommand(kFileOpen);
    EXPECT_EQ(Doc()->GetPathName(), a);
    ASSERT_NE(Page(), nullptr);
    EXPECT_EQ(Page()->GetParts().size(), 1u);
    Keys(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(Doc()->GetPathName(), b);
    EXPECT_EQ(Page()->GetParts().size(), 2u);
    // The view must show the new document's own page and not one left from a.
    EXPECT_EQ(Page(), Doc()->GetPage(0));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("b.pv2[*] - ペルノバ２"));
    EXPECT_EQ(Recent(), (std::vector<QString>{QString::fromStdString(b), QString::fromStdString(a)}));
    EXPECT_EQ(RecentItems(), (QStringList{QStringLiteral("&1 ") + QString::fromStdString(b),
                                          QStringLiteral("&2 ") + QString::fromStdString(a)}));

    // The second entry of the File menu opens a.
    for (QAction* action : FileMenu()->actions()) {
        // The list is b, a at this point, so the second id stands for a. Opening it moves a to the
        // front without listing it twice.
        if (CommandIdOf(action) == kFirstRecentFile + 1)
            action->trigger();
    }
    EXPECT_EQ(Doc()->GetPathName(), a);
    EXPECT_EQ(Page()->GetParts().size(), 1u);
    EXPECT_EQ(Recent().front(), QString::fromStdString(a));

    // With unsaved changes the user is asked first; a cancel keeps the document.
    Doc()->SetModifiedFlag(true);
    // The answer -1 stands for cancel, 0 for letting the changes go and 1 for saving them.
    app->saveAnswer = -1;
    frame->ExecuteCommand(kFirstRecentFile + 1);
    EXPECT_EQ(app->saveQuestions, std::vector<QString>{QStringLiteral("a.pv2")});
    EXPECT_EQ(Doc()->GetPathName(), a);
    EXPECT_TRUE(Doc()->IsModified());
    // Cleared so that the next open goes ahead without a question.
    Doc()->SetModifiedFlag(false);

    // A file that is gone is reported and leaves the list; the open document stays.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(b)));
    frame->ExecuteCommand(kFirstRecentFile + 1);
    // Fatal, because the next line reads the entry by index.
    ASSERT_EQ(app->messages.size(), 1u);
    EXPECT_EQ(app->messages[0], QStringLiteral("「b.pv2」を開けませんでした。\nファイルが見つかりません。"));
    EXPECT_EQ(Recent(), std::vector<QString>{QString::fromStdString(a)});
    EXPECT_EQ(Doc()->GetPathName(), a);
    EXPECT_EQ(Page()->GetParts().size(), 1u);

    // A damaged file is reported; the open document and its page stay.
    app->openAnswers = {Write("damaged.pv2", DocumentWithBoxes({0}).left(300))};
    frame->ExecuteCommand(kFileOpen);
    ASSERT_EQ(app->messages.size(), 2u);
    EXPECT_TRUE(app->messages[1].contains(QStringLiteral("damaged.pv2"))) << app->messages[1].toStdString();
    EXPECT_EQ(Doc()->GetPathName(), a);
    EXPECT_EQ(Page(), Doc()->GetPage(0));
    EXPECT_EQ(Page()->GetParts().size(), 1u);
    // A file that failed to open is not added to the list.
    EXPECT_EQ(Recent(), std::vector<QString>{QString::fromStdString(a)});

    // File New gives an untitled A4 page.
    frame->ExecuteCommand(kFileNew);
    EXPECT_TRUE(Doc()->GetPathName().empty());
    ASSERT_NE(Page(), nullptr);
    EXPECT_TRUE(Page()->GetParts().empty());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("無題[*] - ペルノバ２"));
}

TEST_F(FileCommandsTest, TheOpenCommandRunsTheDocumentBrowserInTheUserFolder)
{
    Start();
    // Takes away the scripted answers, so the command runs the real browser sheet that the
    // callback below waits for.
    app->SetDocumentBrowser(nullptr);
    // The file is put into the user folder because that is where the browser starts.
    const std::string chosen = platform::JoinPath(app->GetUserFolder(), "boxes.pv2");
    WriteFile(chosen, DocumentWithBoxes({-300, 100}));
    std::string listed;
    modaltest::WhenShown<CViewerFileOpenSheet>([&listed](CViewerFileOpenSheet& sheet) {
        CViewerFileOpenPage& page = sheet.Page();
        // With another number of entries the click could hit the wrong preview. Closing the sheet
        // lets the command return, and the checks after it then report the failure.
        if (page.GetEntryCount() != 1) {
            sheet.reject();
            return;
        }
        listed = page.Entries()[0].path.toStdString();
        QTest::mouseDClick(&page, Qt::LeftButton, {}, page.Grid().ImageBox(0, 0).center());
    });
    frame->ExecuteCommand(kFileOpen);
    Process();
    // The document's own preview was listed, and the double click opened it at its first page.
    EXPECT_EQ(listed, chosen);
    EXPECT_EQ(Doc()->GetPathName(), chosen);
    ASSERT_NE(Page(), nullptr);
    EXPECT_EQ(Page(), Doc()->GetPage(0));
    EXPECT_EQ(Page()->GetParts().size(), 2u);
    EXPECT_EQ(Recent(), std::vector<QString>{QString::fromStdString(chosen)});

    // Cancel opens nothing.
    modaltest::WhenShown<CViewerFileOpenSheet>([](CViewerFileOpenSheet& sheet) { sheet.reject(); });
    frame->ExecuteCommand(kFileOpen);
    EXPECT_EQ(Doc()->GetPathName(), chosen);
}

TEST_F(FileCommandsTest, OpenInTheOpeningDialogRunsTheDocumentBrowserAndCancelStaysInTheGreeting)
{
    Start();
    app->SetDocumentBrowser(nullptr);
    const std::string chosen = platform::JoinPath(app->GetUserFolder(), "greeted.pv2");
    WriteFile(chosen, DocumentWithBoxes({-300}));
    // Counts the browser's appearances, which shows that both clicks on the Open button really ran
    // it.
    int browsed = 0;
    // Double-clicks the document's preview, or cancels.
    const auto browse = [&browsed, &chosen](bool choose) {
        // The callback runs after browse has returned, so choose is captured by value. The two
        // references are to locals of the test, which are still alive then.
        modaltest::WhenShown<CViewerFileOpenSheet>([&browsed, &chosen, choose](CViewerFileOpenSheet& sheet) {
            ++browsed;
            CViewerFileOpenPage& page = sheet.Page();
            const auto& entries = page.Entries();
            const auto found =
                std::find_if(entries.begin(), entries.end(), [&chosen](const DocumentEntry& entry) {
                    return entry.path.toStdString() == chosen;
                });
            if (!choose || found != entries.begin()) {
                sheet.reject();
                return;
            }
            QTest::mouseDClick(&page, Qt::LeftButton, {}, page.Grid().ImageBox(0, 0).center());
        });
    };
    bool stayed = false;
    modaltest::WhenShown<COpeningDlg>([&](COpeningDlg& dialog) {
        // Each click on the Open button runs a browser of its own inside the greeting, so its
        // callback has to be set up just before that click.
        browse(false);
        QTest::mouseClick(dialog.OpenButton(), Qt::LeftButton);
        // Read between the two clicks: a cancelled browser must leave the greeting up for another
        // try.
        stayed = dialog.isVisible();
        browse(true);
        QTest::mouseClick(dialog.OpenButton(), Qt::LeftButton);
        // A document the browser did not show would leave the greeting waiting.
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the greeting stayed open";
            dialog.reject();
        }
    });
    // Switched on after Start, so the greeting appears for the command below and not during
    // startup.
    app->greeting = true;
    frame->ExecuteCommand(CPondrelApp::kOpeningDialogCommand);
    Process();
    EXPECT_EQ(browsed, 2);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(Doc()->GetPathName(), chosen);
    EXPECT_EQ(Page(), Doc()->GetPage(0));
    EXPECT_EQ(Page()->GetParts().size(), 1u);
}

TEST_F(FileCommandsTest, UndoAndRedoKeysRestoreThePageBytesAndTheButtonsFollowTheLists)
{
    Start(Write("a.pv2", DocumentWithBoxes({-300})));
    ASSERT_NE(Page(), nullptr);
    // Comparing the page in its stored bytes catches a difference in whatever is saved, not just
    // in the position that was changed.
    const QByteArray before = PageBytes(*Page());
    EXPECT_FALSE(ButtonEnabled(CPondrelView::kUndoCommand));
    EXPECT_FALSE(ButtonEnabled(CPondrelView::kRedoCommand));
    EXPECT_FALSE(frame->isWindowModified());

    DragPart(Page()->GetParts().front(), 150);
    EXPECT_NEAR(Bounds(Page()->GetParts().front()).left, -150, 3);
    const QByteArray moved = PageBytes(*Page());
    // If the drag changed nothing, the undo and redo comparisons below would pass without proving
    // anything.
    ASSERT_NE(moved, before);
    EXPECT_TRUE(ButtonEnabled(CPondrelView::kUndoCommand));
    EXPECT_FALSE(ButtonEnabled(CPondrelView::kRedoCommand));
    EXPECT_TRUE(frame->isWindowModified());

    Keys(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(PageBytes(*Page()), before);
    // One step was made and taken back, so nothing is left to undo and the step now waits in the
    // redo list.
    EXPECT_FALSE(ButtonEnabled(CPondrelView::kUndoCommand));
    EXPECT_TRUE(ButtonEnabled(CPondrelView::kRedoCommand));
    // Undo back to the saved state keeps the document modified, as the editing context keeps it.
    EXPECT_TRUE(frame->isWindowModified());

    Keys(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(PageBytes(*Page()), moved);
    EXPECT_TRUE(ButtonEnabled(CPondrelView::kUndoCommand));
    EXPECT_FALSE(ButtonEnabled(CPondrelView::kRedoCommand));

    // Alt+Backspace is a second key for undo and must do the same as Ctrl+Z.
    Keys(Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(PageBytes(*Page()), before);

    // The hot bar's buttons run the same commands; the Edit menu shows the same enabling.
    ASSERT_TRUE(ButtonEnabled(CPondrelView::kRedoCommand));
    frame->GetHotBar()->GetButton(CPondrelView::kRedoCommand)->click();
    Process();
    EXPECT_EQ(PageBytes(*Page()), moved);
    // The Edit menu is the second in the bar. Its entries get their state when it is about to
    // open, so the signal is sent by hand.
    QMenu* edit = frame->menuBar()->actions().at(1)->menu();
    emit edit->aboutToShow();
    for (QAction* action : edit->actions()) {
        if (CommandIdOf(action) == CPondrelView::kUndoCommand) {
            EXPECT_TRUE(action->isEnabled());
        }
        if (CommandIdOf(action) == CPondrelView::kRedoCommand) {
            EXPECT_FALSE(action->isEnabled());
        }
    }

    // A part in in-place editing disables both.
    Page()->SetEditPart(Page()->GetParts().front());
    EXPECT_FALSE(ButtonEnabled(CPondrelView::kUndoCommand));
    Page()->SetEditPart(nullptr);
}

TEST_F(FileCommandsTest, ADeleteAfterAnUndoLeavesNothingToRedo)
{
    // The default depth is a single step, so a larger one is stored to keep both drags. It is
    // written before Start so that the window comes up with it.
    platform::AppProfile().WriteProfileInt("Config", "Undo", 10);
    Start(Write("a.pv2", DocumentWithBoxes({-600, 200})));
    ASSERT_EQ(Page()->GetParts().size(), 2u);
    // The front part is the box at 200 and the back one the box at -600, since parts are added in
    // front. The undo takes back the second drag, that of the box at -600.
    DragPart(Page()->GetParts().front(), 100);
    DragPart(Page()->GetParts().back(), 100);
    Keys(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(ButtonEnabled(CPondrelView::kRedoCommand));
    // The part moved first is selected alone and deleted.
    view->ClearSelection();
    Page()->Select(Page()->GetParts().front(), false);
    Keys(Qt::Key_Delete, Qt::NoModifier);
    ASSERT_EQ(Page()->GetParts().size(), 1u);
    const QByteArray afterDelete = PageBytes(*Page());
    // A new step after an undo drops what could be redone. Otherwise redo would move a part on a
    // page that has changed since.
    EXPECT_FALSE(ButtonEnabled(CPondrelView::kRedoCommand));
    Keys(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(PageBytes(*Page()), afterDelete);
}

TEST_F(FileCommandsTest, CtrlSWritesTheMovedPartAndAnUntitledDocumentAsksForAName)
{
    const std::string a = Write("a.pv2", DocumentWithBoxes({-300, 200}));
    Start(a);
    DragPart(Page()->GetParts().back(), 100);
    // The edge is read back instead of computed: whole mouse pixels make it about -200, while the
    // file comparison below needs the exact value.
    const double movedLeft = Bounds(Page()->GetParts().back()).left;
    EXPECT_NEAR(movedLeft, -200, 3);
    ASSERT_TRUE(Doc()->IsModified());
    Keys(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(app->messages.empty());
    EXPECT_FALSE(Doc()->IsModified());
    // A document that has a path is written there without asking for a name.
    EXPECT_TRUE(app->saveNames.empty());
    frame->OnIdle();
    EXPECT_FALSE(frame->isWindowModified());
    // The front part comes first, so the untouched box at 200 stands before the moved one.
    EXPECT_EQ(LeftsInFile(a), (std::vector<double>{200, movedLeft}));
    EXPECT_EQ(PageBytesInFile(a), PageBytes(*Page()));

    // An untitled document asks for a name in the user folder.
    frame->ExecuteCommand(kFileNew);
    Keys(Qt::Key_S, Qt::ControlModifier);
    // No name was queued, so the question counts as cancelled. The folder and the proposed name
    // are recorded all the same, and the document stays without a path.
    EXPECT_EQ(app->saveFolders, std::vector<std::string>{app->GetUserFolder()});
    EXPECT_EQ(app->saveNames, std::vector<std::string>{"無題.pv2"});
    EXPECT_TRUE(Doc()->GetPathName().empty());
}

TEST_F(FileCommandsTest, SaveAsNamesTheDocumentInTheTitleAndTheRecentList)
{
    const std::string a = Write("a.pv2", DocumentWithBoxes({-300}));
    const std::string c = Path("c.pv2");
    Start(a);
    DragPart(Page()->GetParts().front(), 50);
    const double movedLeft = Bounds(Page()->GetParts().front()).left;
    app->saveAsAnswers = {c};
    frame->ExecuteCommand(kFileSaveAs);
    // The dialog proposes the current file name, without its folder.
    EXPECT_EQ(app->saveNames, std::vector<std::string>{"a.pv2"});
    EXPECT_EQ(Doc()->GetPathName(), c);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("c.pv2[*] - ペルノバ２"));
    EXPECT_FALSE(frame->isWindowModified());
    EXPECT_EQ(RecentItems().front(), QStringLiteral("&1 ") + QString::fromStdString(c));
    EXPECT_EQ(LeftsInFile(c), std::vector<double>{movedLeft});
    // Save As writes the new file alone; the old one keeps the box where it was before the drag.
    EXPECT_EQ(LeftsInFile(a), std::vector<double>{-300});

    // A cancelled Save As leaves everything as it was.
    DragPart(Page()->GetParts().front(), 50);
    // The one queued answer is used up, so this second Save As is cancelled. The new drag stays
    // unsaved, and the file still holds the first moved edge.
    frame->ExecuteCommand(kFileSaveAs);
    EXPECT_EQ(Doc()->GetPathName(), c);
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(LeftsInFile(c), std::vector<double>{movedLeft});
}

// The caption names the document in one form after every command, and a new document takes the
// selection's pane with the old one.
TEST_F(FileCommandsTest, TheCaptionAndPanesFollowTheDocumentAlikeAfterEveryCommand)
{
    constexpr int kShowSheetView = 32795;
    constexpr int kShowLayoutView = 32879;
    constexpr int kToggleView = 32889;
    const std::string a = Write("a.pv2", DocumentWithBoxes({-300}));
    Start(a);
    const QString named = QStringLiteral("a.pv2[*] - ペルノバ２");
    EXPECT_EQ(frame->windowTitle(), named);
    // The toggle is run twice, so the caption is checked in both views and the test ends in the
    // view it was in before the toggles.
    for (const int id : {kShowSheetView, kShowLayoutView, kToggleView, kToggleView}) {
        frame->ExecuteCommand(id);
        Process();
        EXPECT_EQ(frame->windowTitle(), named) << id;
    }

    app->saveAsAnswers = {Path("c.pv2")};
    frame->ExecuteCommand(kFileSaveAs);
    const QString saved = QStringLiteral("c.pv2[*] - ペルノバ２");
    EXPECT_EQ(frame->windowTitle(), saved);
    Keys(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(frame->windowTitle(), saved);
    for (const int id : {kShowSheetView, kToggleView}) {
        frame->ExecuteCommand(id);
        Process();
        EXPECT_EQ(frame->windowTitle(), saved) << id;
    }

    // A drag by 0 is a click, which selects the box and fills the pane. Both are checked first,
    // because an empty pane after File New proves nothing if it was empty before.
    DragPart(Page()->GetParts().front(), 0);
    ASSERT_FALSE(Page()->GetSelection().empty());
    EXPECT_FALSE(frame->GetPaneText(2).isEmpty());
    frame->ExecuteCommand(kFileNew);
    Process();
    EXPECT_TRUE(Page()->GetSelection().empty());
    EXPECT_TRUE(frame->GetPaneText(2).isEmpty()) << frame->GetPaneText(2).toStdString();
    // The untitled name reads as a file name does: the mark right after it, one blank before the separator.
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("無題[*] - ペルノバ２"));
}

// The message says why, in the words a user can act on, and whether the old file is kept.
TEST_F(FileCommandsTest, AFailedSaveSaysWhyAndTheOldFileStaysByteForByte)
{
    const std::string folder = Path("locked");
    QDir().mkpath(QString::fromStdString(folder));
    const std::string doc = folder + "/doc.pv2";
    WriteFile(doc, DocumentWithBoxes({-300}));
    // Kept from before the failures to compare with the file at the end.
    const QByteArray old = FileBytes(doc);
    Start(doc);
    DragPart(Page()->GetParts().front(), 100);

    // The folder does not exist. Saving must not create it, and the message has to name the folder
    // and not just the file.
    app->saveAsAnswers = {Path("missing/new.pv2")};
    frame->ExecuteCommand(kFileSaveAs);
    ASSERT_EQ(app->messages.size(), 1u);
    EXPECT_EQ(app->messages[0],
              QStringLiteral("「new.pv2」を保存できませんでした。\nフォルダ「%1」がありません。")
                  .arg(QString::fromStdString(Path("missing"))));
    EXPECT_EQ(app->icons[0], QMessageBox::Warning);
    EXPECT_EQ(Doc()->GetPathName(), doc);
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("doc.pv2[*] - ペルノバ２"));

    const QString noRight =
        QStringLiteral("フォルダ「%1」に書き込む権限がありません。").arg(QString::fromStdString(folder));
    {
        const FolderWriteRefusal refusal(folder);
        // Makes sure the refusal really holds here; otherwise both saves could succeed and the
        // test would be about something else.
        ASSERT_FALSE(refusal.Writable());
        app->saveAsAnswers = {folder + "/new.pv2"};
        frame->ExecuteCommand(kFileSaveAs);
        // The failed Save As has not renamed the document, so Ctrl+S goes to doc.pv2 and not to
        // new.pv2.
        Keys(Qt::Key_S, Qt::ControlModifier);
    }
    ASSERT_EQ(app->messages.size(), 3u);
    EXPECT_EQ(app->messages[1], QStringLiteral("「new.pv2」を保存できませんでした。\n") + noRight);
    // The sentence that the old file is kept appears only where there is an old file: doc.pv2 has
    // one, new.pv2 does not.
    EXPECT_EQ(app->messages[2], QStringLiteral("「doc.pv2」を保存できませんでした。\n") + noRight +
                                    QStringLiteral("\n元のファイルはそのまま残っています。"));
    EXPECT_EQ(FileBytes(doc), old);
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(Doc()->GetPathName(), doc);
    // Hidden files are listed too, so a temporary file left by a failed save would be found.
    EXPECT_EQ(QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("doc.pv2")});
}

// The saved file replaced by a folder from outside: Ctrl+S says why and changes nothing; a file that
// cannot be read, chosen in the opening browser, is told as refused rather than missing.
TEST_F(FileCommandsTest, SavingOverAFolderAndOpeningAnUnreadableFileSayWhy)
{
    const std::string folder = Path("work");
    QDir().mkpath(QString::fromStdString(folder));
    const std::string g = folder + "/g.pv2";
    Start(Write("a.pv2", DocumentWithBoxes({-300})));
    // The document is first saved as g.pv2 so that it carries that path; the file is then swapped
    // for a folder behind its back.
    app->saveAsAnswers = {g};
    frame->ExecuteCommand(kFileSaveAs);
    ASSERT_EQ(Doc()->GetPathName(), g);
    // The file has to go first, as a folder cannot be made under a name that is taken.
    ASSERT_TRUE(platform::RemoveFile(g));
    ASSERT_TRUE(platform::MakeDirectory(g));
    DragPart(Page()->GetParts().front(), 100);
    const QByteArray moved = PageBytes(*Page());

    Keys(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(app->messages.size(), 1u);
    EXPECT_EQ(app->messages[0],
              QStringLiteral("「g.pv2」を保存できませんでした。\n同じ名前のフォルダがあります。"));
    EXPECT_EQ(app->icons[0], QMessageBox::Warning);
    EXPECT_EQ(Doc()->GetPathName(), g);
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(PageBytes(*Page()), moved);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("g.pv2[*] - ペルノバ２"));
    EXPECT_TRUE(platform::DirectoryExists(g));
    // Folders are included in the listing because g.pv2 is one now. It must be the single entry,
    // with no half-written file beside it.
    EXPECT_EQ(QDir(QString::fromStdString(folder))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("g.pv2")});

    const std::string locked = Write("locked.pv2", DocumentWithBoxes({-500, 100}));
    app->saveAnswer = 0; // the changes are let go
    app->openAnswers = {locked};
    {
        // The file exists but refuses reading, and that is what separates this message from the
        // one for a missing file.
        const FileReadRefusal refusal(locked);
        ASSERT_FALSE(refusal.Readable());
        frame->ExecuteCommand(kFileOpen);
    }
    ASSERT_EQ(app->messages.size(), 2u);
    EXPECT_EQ(app->messages[1],
              QStringLiteral("「locked.pv2」を開けませんでした。\nファイルを読み込む権限がありません。"));
    EXPECT_EQ(app->icons[1], QMessageBox::Warning);
    EXPECT_EQ(Doc()->GetPathName(), g);
    // The user agreed to drop the changes, but they go only when another document really opens.
    // Here the open failed, so the moved box is still on the page.
    EXPECT_EQ(PageBytes(*Page()), moved);
}

// Saved under a name at the question before a damaged file, the document on the screen keeps that name;
// every failure to open names its file and carries the warning icon.
TEST_F(FileCommandsTest, AFailedOpenLeavesTheDocumentItsNameAndIsToldAsAWarning)
{
    const std::string damaged = Write("damaged.pv2", DocumentWithBoxes({0}).left(300));
    QByteArray foreign = DocumentWithBoxes({0});
    foreign[4] = 'X'; // the title signature
    const std::string stranger = Write("stranger.pv2", foreign);
    Start();
    // The file added last stands first, so kFirstRecentFile opens damaged.pv2.
    app->AddToRecentFileList(stranger);
    app->AddToRecentFileList(damaged);
    // The untitled document is marked as changed to bring up the question. Answering yes then asks
    // for a name, which is work1.pv2.
    Doc()->SetModifiedFlag(true);
    app->saveAnswer = 1;
    const std::string work = Path("work1.pv2");
    app->saveAsAnswers = {work};
    frame->ExecuteCommand(kFirstRecentFile);
    ASSERT_EQ(app->saveNames.size(), 1u);
    EXPECT_TRUE(platform::FileExists(work));
    // The save was complete before the open failed, so the failure must not take the new name away
    // again.
    EXPECT_EQ(Doc()->GetPathName(), work);
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("work1.pv2[*] - ペルノバ２"));
    ASSERT_EQ(app->messages.size(), 1u);
    EXPECT_TRUE(app->messages[0].startsWith(QStringLiteral("「damaged.pv2」を開けませんでした。")))
        << app->messages[0].toStdString();

    // The next save goes to that name without asking.
    Doc()->SetModifiedFlag(true);
    Keys(Qt::Key_S, Qt::ControlModifier);
    // Still the one question from before: the second save asked for nothing.
    EXPECT_EQ(app->saveNames.size(), 1u);
    EXPECT_FALSE(Doc()->IsModified());

    // A file of another program is told by its name and in the words the file format gives it.
    const std::vector<QString> recent = Recent();
    // The position is searched for, because the save and the failed open have changed the list
    // since the two files were added. The command id is the first id plus that position.
    const auto index = std::find(recent.begin(), recent.end(), QString::fromStdString(stranger));
    ASSERT_NE(index, recent.end());
    frame->ExecuteCommand(kFirstRecentFile + static_cast<int>(index - recent.begin()));
    ASSERT_EQ(app->messages.size(), 2u);
    EXPECT_EQ(app->messages[1], QStringLiteral("「stranger.pv2」を開けませんでした。\n"
                                               "「ペルノバ２」のファイルでないか、ファイルが壊れています。"));
    EXPECT_EQ(app->icons, (std::vector<QMessageBox::Icon>{QMessageBox::Warning, QMessageBox::Warning}));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("work1.pv2[*] - ペルノバ２"));
}

TEST_F(FileCommandsTest, SavingWhileEditingTextInPlaceSavesTheTypedTextAndTheEditingGoesOn)
{
    const std::string a = Write("a.pv2", DocumentWithBoxes({-300}));
    Start(a);
    // The page takes the part over with AddPart. It goes to the front, before the box that came
    // from the file.
    auto* text = new TypedText;
    LoadText(*text, DRect{0, -600, 800, -400}, "A");
    Page()->AddPart(text);
    Page()->Select(text, false);
    ASSERT_TRUE(view->OnEditCommand(CPondrelView::kStartEditCommand));
    ASSERT_EQ(Page()->GetEditPart(), text);
    text->typed = "BC";

    Keys(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(app->messages.empty());
    EXPECT_EQ(TextsInFile(a), std::vector<std::string>{"ABC"});
    EXPECT_FALSE(Doc()->IsModified());
    // The page is a new copy; its text part is the one being edited.
    auto* editing = dynamic_cast<TypedText*>(Page()->GetEditPart());
    ASSERT_NE(editing, nullptr);
    EXPECT_EQ(Page()->GetParts().front(), editing);
    EXPECT_EQ(TextOf(*editing), "ABC");

    // This goes to the part fetched after the save. The pointer text belongs to the page that was
    // replaced and must not be used any more.
    editing->typed = "D";
    Process();
    Keys(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(TextsInFile(a), std::vector<std::string>{"ABCD"});
    ASSERT_NE(Page()->GetEditPart(), nullptr);
    // Nothing is waiting now, so ending the edit must leave the text as the last save wrote it.
    view->EndTextEdit();
    EXPECT_EQ(Page()->GetEditPart(), nullptr);
    EXPECT_EQ(TextOf(*static_cast<CKxTextParts*>(Page()->GetParts().front())), "ABCD");
    EXPECT_EQ(Page()->GetParts().size(), 2u);
}

TEST_F(FileCommandsTest, SavingInTheMiddleOfADragLeavesTheToolNothingOfTheOldPage)
{
    const std::string a = Write("a.pv2", DocumentWithBoxes({-300}));
    Start(a);
    // Good up to the save. Afterwards the box is fetched from the page again, because the old part
    // may be gone with its page.
    CKxParts* box = Page()->GetParts().front();
    Page()->Select(box, false);
    CPondrelEvent& context = view->GetInput().GetContext();
    const auto client = [this](DPoint p) { return view->DocToClient(p).toPoint(); };
    const DPoint corner = box->GetHandlePos(&context, 4);
    QWidget* port = view->viewport();
    QTest::mouseEvent(QTest::MousePress, port, Qt::LeftButton, {}, client(corner));
    // This move puts the resize under way, so the save arrives while the tool still holds on to
    // the part.
    QTest::mouseEvent(QTest::MouseMove, port, Qt::NoButton, {}, client(DPoint{corner.x + 50, corner.y + 50}));
    Process();

    Keys(Qt::Key_S, Qt::ControlModifier);
    // These events belong to a drag that is already over. A tool still holding the old part would
    // resize the box here or touch a part that no longer exists.
    QTest::mouseEvent(QTest::MouseMove, port, Qt::NoButton, {}, client(DPoint{corner.x + 80, corner.y + 80}));
    QTest::mouseEvent(QTest::MouseRelease, port, Qt::LeftButton, {},
                      client(DPoint{corner.x + 80, corner.y + 80}));
    Process();
    // The drag ended with the save: the box is as it was saved.
    EXPECT_EQ(LeftsInFile(a), std::vector<double>{-300});
    // Compared exactly and not with a tolerance: no resize was applied, so the edges are still the
    // -300 and 100 the box was built with.
    EXPECT_EQ(Bounds(Page()->GetParts().front()).left, -300);
    EXPECT_EQ(Bounds(Page()->GetParts().front()).right, 100);
}

TEST_F(FileCommandsTest, ExitWithUnsavedChangesAsksAndACancelKeepsTheWindow)
{
    const std::string a = Write("a.pv2", DocumentWithBoxes({-300}));
    Start(a);
    DragPart(Page()->GetParts().front(), 100);
    // Taken now, because the window and its page are closed by the time the file is compared.
    const double movedLeft = Bounds(Page()->GetParts().front()).left;
    app->saveAnswer = -1;
    QAction* exit = nullptr;
    for (QAction* action : FileMenu()->actions()) {
        if (CommandIdOf(action) == kExit)
            exit = action;
    }
    ASSERT_NE(exit, nullptr);
    EXPECT_TRUE(exit->isEnabled());
    // The action is triggered as from the open menu; with -1 as the answer the window has to stay
    // up and the change with it.
    exit->trigger();
    Process();
    EXPECT_EQ(app->saveQuestions, std::vector<QString>{QStringLiteral("a.pv2")});
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(Doc()->IsModified());

    // Yes saves, then the window closes.
    app->saveAnswer = 1;
    // The document is still marked as changed, so the question comes again and this time the
    // answer lets the save and the close go through.
    exit->trigger();
    Process();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(LeftsInFile(a), std::vector<double>{movedLeft});
}

TEST_F(FileCommandsTest, ADocumentMadeWithTheWindowUpTakesTheFramesFigureDefaults)
{
    Start();
    // Made by hand and not through a command, so the defaults can come only from the document's
    // own construction while the frame is up.
    CPondrelDoc doc;
    EXPECT_EQ(doc.m_figureDefaults.line.kind, 1);
    EXPECT_EQ(doc.m_figureDefaults.fill.kind, 1);
    EXPECT_EQ(doc.m_figureDefaults.shape.vertexCount, 5);
    EXPECT_DOUBLE_EQ(doc.m_figureDefaults.shape.starRatio, 38.0);
    // The whole structure is compared byte by byte, so the settings not named above count as well.
    EXPECT_EQ(std::memcmp(&doc.m_figureDefaults, &frame->m_figureDefaults, sizeof(FIGURE_DEFAULTS)), 0);
}

} // namespace
