// 書式 → 文字の設定 from the main window's menu: the selected text part's sheet, or the text defaults
// that the next new text starts from.
#include "app/PartSheetInstall.h"
#include "app/PropertiesFixture.h"
#include "edit/NewTextSheet.h"
#include "parts/KxFigParts.h"
#include "support/ModalTestSupport.h"
#include "support/PageBytes.h"
#include "support/WindowMouse.h"
#include "text/PondrelTextParts.h"
#include "ui/AppResources.h"
#include "ui/PartsDlgBar.h"
#include "ui/DialogOpeners.h"
#include "ui/FontInputPage.h"
#include "ui/FontSheet.h"
#include "ui/FontStylePage.h"
#include "ui/PositionPage.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTest>

#include <cstring>

namespace {

using modaltest::WhenShown;
using pagetest::PageBytes;
using propertiestest::Placed;

// What the sheet showed when it opened.
struct Shown
{
    QString caption;
    int pages = 0;
    bool positionLast = false;
    QString text;
    // Stays false if no sheet came up, in which case the other fields hold just their initial
    // values.
    bool opened = false;
};

// Acts on the next text sheet, then presses OK or Cancel.
void OnTextSheet(Shown& shown, std::function<void(CFontSheet&)> act, bool ok)
{
    // Has to be armed before the command is chosen, because the modal sheet keeps the command from
    // returning until it closes. The callback writes through the reference to shown, so that
    // object must live until then; act and ok are copied.
    WhenShown<CFontSheet>([&shown, act, ok](CFontSheet& sheet) {
        shown.opened = true;
        shown.caption = sheet.windowTitle();
        shown.pages = sheet.GetPageCount();
        shown.positionLast = dynamic_cast<CPositionPage*>(sheet.GetPage(shown.pages - 1)) != nullptr;
        // Read before act runs, so this is the text the sheet opened with and not one typed by the
        // test.
        shown.text = sheet.InputPage().TextEdit()->toPlainText();
        act(sheet);
        QTest::mouseClick(ok ? sheet.OkButton() : sheet.CancelButton(), Qt::LeftButton);
        // A sheet that refuses the button would keep its modal loop running and hang the test, so
        // the failure is noted and the sheet is closed by force.
        if (sheet.isVisible()) {
            ADD_FAILURE() << "the sheet stayed open";
            sheet.reject();
        }
    });
}

void TypeSize(CFontSheet& sheet, const QString& points)
{
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
        // The style page is found by its address, since the sheets differ in their pages: seven
        // for a text part, four for the defaults.
        if (sheet.GetPage(i) == &sheet.StylePage())
            sheet.SetActivePage(i);
    }
    // Takes points as typed; the style keeps tenths of a point, so "48" ends up as 480.
    sheet.StylePage().SizeCombo()->setCurrentText(points);
}

// Accepts every new text with the values it was given and a text of its own.
class AcceptingSheet : public NewTextSheet
{
public:
    // Returning true stands for OK. The other values are left as they came in, so the part made
    // from them reveals what the defaults supplied.
    bool EditNewText(QWidget*, Values& values) override
    {
        values.text = "abc";
        return true;
    }
};

class TextAttributesCommandTest : public propertiestest::PropertiesFixture
{
protected:
    void SetUp() override
    {
        PropertiesFixture::SetUp();
        InstallPartSheetOpeners();
    }
    void TearDown() override
    {
        // The view's pointer is static and outlasts the test, while the sheet it points to is a
        // local of the test body. Clearing it here also covers a test that left early through an
        // ASSERT.
        CPondrelView::SetNewTextSheet(nullptr);
        PropertiesFixture::TearDown();
    }

    // The menu item as the user finds it, its enabling brought up to date as opening the menu does.
    QAction* MenuItem(int id = CPondrelView::kTextAttributesCommand)
    {
        // Looks at the direct items of the top menus and does not go down into submenus; a null
        // result means the command was not found there.
        for (QAction* top : frame->menuBar()->actions()) {
            QMenu* menu = top->menu();
            if (!menu)
                continue;
            for (QAction* action : menu->actions()) {
                if (CommandIdOf(action) != id)
                    continue;
                // The enabled state is brought up to date by this signal, so it is right for the
                // moment of the call. After a change of selection or lock the item has to be
                // fetched again before its state is read.
                emit menu->aboutToShow();
                return action;
            }
        }
        return nullptr;
    }
    bool Enabled()
    {
        QAction* item = MenuItem();
        // A missing item counts as disabled, so the lock tests first expect true before they rely
        // on false.
        return item && item->isEnabled();
    }
    void Choose()
    {
        QAction* item = MenuItem();
        // These asserts leave just this helper and not the calling test, which is why tests look
        // at Shown::opened afterwards.
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        // Returns when the sheet has closed again, so the results can be read right after it.
        item->trigger();
    }

    CPondrelTextParts* AddText(const char* text, double left)
    {
        // A box 400 wide and 200 high, dressed in the document's text defaults before it goes onto
        // the page.
        auto* part = Placed(new CPondrelTextParts, left, 0, left + 400, 200);
        part->SetCharStyle(Document()->m_textDefaults.style, part->GetFillImages());
        part->SetLayout(Document()->m_textDefaults.layout);
        part->SetFrame(Document()->m_textDefaults.frame);
        part->SetText(text);
        return Add(part);
    }
};

TEST_F(TextAttributesCommandTest, ATextPartOpensItsOwnSheetAndOkIsOneUndoableChange)
{
    CPondrelTextParts* text = AddText("abc", 0);
    SelectOnly(text);
    // The page as bytes: comparing them catches a change in whatever the page stores, not just in
    // the size typed below.
    const QByteArray before = PageBytes(*page);
    // If the text already had 480, typing 48 would change nothing and the checks below would prove
    // nothing.
    ASSERT_NE(text->GetStyle().size, 480);

    Shown cancelled;
    OnTextSheet(
        cancelled, [](CFontSheet& sheet) { TypeSize(sheet, QStringLiteral("48")); }, false);
    Choose();
    ASSERT_TRUE(cancelled.opened);
    // The properties' sheet: the part's text on the input page and the position page last.
    EXPECT_EQ(cancelled.caption, QStringLiteral("文字の設定"));
    EXPECT_EQ(cancelled.text, QStringLiteral("abc"));
    // Three more pages than the sheet for the defaults has.
    EXPECT_EQ(cancelled.pages, 7);
    EXPECT_TRUE(cancelled.positionLast);
    EXPECT_EQ(PageBytes(*page), before);
    // Cancel must leave no trace: no undo point and no modified mark, although a size was typed.
    EXPECT_EQ(UndoCount(), 0);
    EXPECT_FALSE(Document()->IsModified());

    Shown accepted;
    OnTextSheet(
        accepted, [](CFontSheet& sheet) { TypeSize(sheet, QStringLiteral("48")); }, true);
    Choose();
    EXPECT_EQ(text->GetStyle().size, 480);
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_TRUE(Document()->IsModified());
    // The defaults stay as they were.
    EXPECT_NE(Document()->m_textDefaults.style.size, 480);

    frame->ExecuteCommand(CPondrelView::kUndoCommand);
    // One undo gives back the same bytes as before the sheet, so the accepted change was undone as
    // a whole.
    EXPECT_EQ(PageBytes(*page), before);
}

TEST_F(TextAttributesCommandTest, OfSeveralSelectedPartsTheMostRecentlySelectedTextIsEdited)
{
    CPondrelTextParts* first = AddText("first", 0);
    CPondrelTextParts* second = AddText("second", 500);
    auto* figure = Add(Placed(new CKxFigParts, 0, 300, 300, 500));
    view->DeselectAll();
    page->Select(first, false);
    page->Select(second, false);
    // The figure is selected last on purpose: the command has to pass over it and take the text
    // selected just before it, not the first text.
    page->Select(figure, false);
    Shown shown;
    OnTextSheet(
        shown, [](CFontSheet& sheet) { TypeSize(sheet, QStringLiteral("48")); }, true);
    Choose();
    EXPECT_EQ(shown.text, QStringLiteral("second"));
    EXPECT_EQ(second->GetStyle().size, 480);
    EXPECT_NE(first->GetStyle().size, 480);
    EXPECT_EQ(UndoCount(), 1);
}

TEST_F(TextAttributesCommandTest, WithoutATextPartTheDefaultsAreEditedAndTheNextNewTextTakesThem)
{
    // Runs once with an empty selection and once with a figure selected, which has no text to
    // edit; both must lead to the defaults.
    for (const bool figureSelected : {false, true}) {
        SCOPED_TRACE(figureSelected);
        view->DeselectAll();
        if (figureSelected)
            page->Select(Add(Placed(new CKxFigParts, 0, 300, 300, 500)), false);
        // Taken after the figure was added, so the figure itself does not count as a change.
        const QByteArray before = PageBytes(*page);
        const TEXT_DEFAULTS kept = Document()->m_textDefaults;

        Shown cancelled;
        OnTextSheet(
            cancelled, [](CFontSheet& sheet) { TypeSize(sheet, QStringLiteral("36")); }, false);
        Choose();
        ASSERT_TRUE(cancelled.opened);
        // Compares the whole record, so a cancelled sheet may not alter a single field of it.
        EXPECT_EQ(std::memcmp(&Document()->m_textDefaults, &kept, sizeof kept), 0);

        // No text to type and no deformation: the style, colour, shadow and outline pages.
        Shown accepted;
        OnTextSheet(
            accepted, [](CFontSheet& sheet) { TypeSize(sheet, QStringLiteral("36")); }, true);
        Choose();
        EXPECT_EQ(accepted.caption, QStringLiteral("文字の設定"));
        EXPECT_EQ(accepted.pages, 4);
        EXPECT_FALSE(accepted.positionLast);
        EXPECT_EQ(Document()->m_textDefaults.style.size, 360);
        // The defaults are not part of the page: the edit leaves the page bytes alone, takes no
        // undo point and does not mark the document as modified.
        EXPECT_EQ(PageBytes(*page), before);
        EXPECT_EQ(UndoCount(), 0);
        EXPECT_FALSE(Document()->IsModified());
        // Puts the old size back, so that 36 is a real change again in the second round and in the
        // part below.
        Document()->m_textDefaults = kept;
    }

    Shown shown;
    OnTextSheet(
        shown, [](CFontSheet& sheet) { TypeSize(sheet, QStringLiteral("36")); }, true);
    view->DeselectAll();
    Choose();
    AcceptingSheet newText;
    // Must be set before the new-text command, which then gets its answer from this object instead
    // of waiting for a user.
    CPondrelView::SetNewTextSheet(&newText);
    frame->ExecuteCommand(CPondrelView::kNewTextCommand);
    // The command leaves the new part as the sole selection, and that is how the test gets hold of
    // it.
    ASSERT_EQ(page->GetSelection().size(), 1u);
    auto* made = dynamic_cast<CPondrelTextParts*>(page->GetSelection().front());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetStyle().size, 360);
}

TEST_F(TextAttributesCommandTest, DefaultsWithAPictureFillAreRefusedAndTheSheetStaysOpen)
{
    std::vector<QString> messages;
    // Collects the messages for as long as record lives. It writes into messages, which is
    // declared first and so outlives it.
    DialogOpeners::ScopedMessageOpener record{
        [&](QWidget*, const QString& text) { messages.push_back(text); }};
    view->DeselectAll();
    // Makes the face fill a picture, the case the message names. It is set before the copy below
    // is taken, so the comparison at the end sees only what the sheet did.
    Document()->m_textDefaults.style.faceFill.kind = 4;
    const TEXT_DEFAULTS kept = Document()->m_textDefaults;
    bool stayed = false;
    // OnTextSheet() is not used here, because it reports a sheet that stays open as a failure, and
    // staying open is the point of this test.
    WhenShown<CFontSheet>([&stayed](CFontSheet& sheet) {
        TypeSize(sheet, QStringLiteral("36"));
        QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
        stayed = sheet.isVisible();
        // Ends the modal loop; without it Choose() would not return.
        sheet.reject();
    });
    Choose();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(messages,
              std::vector<QString>{QStringLiteral("文字の色がイメージの場合デフォルトとして設定できません")});
    EXPECT_EQ(std::memcmp(&Document()->m_textDefaults, &kept, sizeof kept), 0);
}

TEST_F(TextAttributesCommandTest, ALockedPartInTheSelectionGreysTheCommand)
{
    CPondrelTextParts* text = AddText("abc", 0);
    auto* figure = Add(Placed(new CKxFigParts, 0, 300, 300, 500));
    view->DeselectAll();
    // With nothing selected the command edits the defaults, so it is enabled.
    EXPECT_TRUE(Enabled());
    page->Select(text, false);
    page->Select(figure, false);
    EXPECT_TRUE(Enabled());
    // A locked figure is enough to grey the command, although the text beside it could be edited.
    // Below, the roles are swapped.
    figure->SetLocked(1);
    EXPECT_FALSE(Enabled());
    figure->SetLocked(0);
    text->SetLocked(1);
    EXPECT_FALSE(Enabled());
}

// Any text sheet that opens while the watch lives gets a new size and OK, as a user would try.
class SheetWatch
{
public:
    // Polls for a sheet, so it also serves where none is expected: opened then stays 0. With
    // interval 0 the timer fires whenever the event loop runs, including the loop of the modal
    // sheet itself.
    SheetWatch()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* sheet = qobject_cast<CFontSheet*>(QApplication::activeModalWidget());
            if (!sheet || !sheet->isVisible())
                return;
            // Counted before the click. OK hides the sheet, so later ticks return early and do not
            // count it twice.
            ++opened;
            TypeSize(*sheet, QStringLiteral("48"));
            QTest::mouseClick(sheet->OkButton(), Qt::LeftButton);
            if (sheet->isVisible())
                sheet->reject();
        });
        m_timer.start();
    }

    int opened = 0;

private:
    // Its slot uses this watch, so it is a member: when the watch goes, the timer and the polling
    // go too.
    QTimer m_timer;
};

// The lock keeps a text as it is: a double click on the page or in the object list opens no sheet for
// it, as 書式 → 文字の設定 is greyed for it.
TEST_F(TextAttributesCommandTest, ALockedTextOpensNoSheetFromADoubleClick)
{
    CPondrelTextParts* text = AddText("abc", 0);
    // The part was put on the page directly, so the list is rebuilt by hand before its rows are
    // used.
    frame->RebuildObjectList(view);
    QListWidget* list = frame->GetObjectList()->GetList();
    ASSERT_EQ(list->count(), 1);
    QWidget* port = view->viewport();
    // On the letters: the sheet's OK fits the box to "abc" at the new size, well inside the first box.
    const QPoint onText = view->DocToClient(DPoint{60, 50}).toPoint();
    const QPoint inList = list->visualItemRect(list->item(0)).center();
    const std::function<void()> doubleClicks[] = {
        [&] { windowmouse::DoubleClick(port, onText); },
        [&] { windowmouse::DoubleClick(list->viewport(), inList); },
    };

    // Unlocked, each double click opens the text's sheet.
    for (const auto& doubleClick : doubleClicks) {
        // The difference of the addresses is the index, 0 for the page and 1 for the list. It
        // needs the loop variable to be a reference into the array.
        SCOPED_TRACE(&doubleClick - doubleClicks);
        // Clearing the selection first lets IsSelected() below prove that the double click did the
        // selecting.
        view->DeselectAll();
        SheetWatch watch;
        doubleClick();
        EXPECT_EQ(watch.opened, 1);
        EXPECT_TRUE(page->IsSelected(text));
    }
    ASSERT_EQ(text->GetStyle().size, 480);

    // Locked from the menu, it keeps its style and no undo point is taken.
    SelectOnly(text);
    QAction* lock = MenuItem(CPondrelView::kLockCommand);
    ASSERT_TRUE(lock && lock->isEnabled());
    lock->trigger();
    ASSERT_TRUE(text->IsLocked());
    EXPECT_FALSE(Enabled());
    // Taken after the lock, so whatever locking itself changed is not blamed on the double clicks.
    const QByteArray before = PageBytes(*page);
    const int undo = UndoCount();
    for (const auto& doubleClick : doubleClicks) {
        SCOPED_TRACE(&doubleClick - doubleClicks);
        view->DeselectAll();
        SheetWatch watch;
        doubleClick();
        EXPECT_EQ(watch.opened, 0);
        // A locked text can still be selected this way; just the sheet is held back.
        EXPECT_TRUE(page->IsSelected(text));
        EXPECT_EQ(PageBytes(*page), before);
        EXPECT_EQ(UndoCount(), undo);
    }
}

} // namespace
