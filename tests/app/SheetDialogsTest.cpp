// The four sheet dialogs: the places their lists offer, the name checks and the name length.
#include "app/SheetAddDlg.h"
#include "app/SheetCopyDlg.h"
#include "app/SheetMoveDlg.h"
#include "app/SheetPositionList.h"
#include "app/SheetRenameDlg.h"
#include "ui/DialogOpeners.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Shared by all tests here; many expected positions rest on there being three names in this order.
const std::vector<std::string> kNames{"A", "B", "C"};

// Gives each case a fresh list. Adding and copying start behind the last sheet, at 3; moving
// starts on the sheet itself, here "C" at 2.
SheetPositionList Start(char kind)
{
    switch (kind) {
    case 'a':
        return SheetPositionList::ForAdd(kNames);
    case 'c':
        return SheetPositionList::ForCopy(kNames, QStringLiteral("N"));
    default:
        return SheetPositionList::ForMove(kNames, 2);
    }
}

// When adding, the entries stay put and only the position changes. When copying or moving, the
// sheet's own entry travels with it: for a copy, "0D" first gives N, A, B, C and then A, N, B, C,
// which is position 1. Steps past either end do nothing, so "UUUU" stops at 0. A moved sheet can
// reach 2 at most, because its list has no additional entry.
TEST(SheetPositionListTest, ArrowsAndClicksMoveThePlaceWithinItsLimits)
{
    const QString end = SheetPositionList::EndEntry();
    struct Case
    {
        char kind;       // a add, c copy, m move (of the last sheet)
        const char* ops; // U up, D down, 0-9 a click on that entry
        int wantPosition;
        std::vector<QString> wantEntries;
    };
    const Case cases[] = {
        {'a', "", 3, {"A", "B", "C", end}},     {'a', "D", 3, {"A", "B", "C", end}},
        {'a', "UUU", 0, {"A", "B", "C", end}},  {'a', "UUUU", 0, {"A", "B", "C", end}},
        {'a', "1D", 2, {"A", "B", "C", end}},   {'c', "", 3, {"A", "B", "C", "N"}},
        {'c', "D", 3, {"A", "B", "C", "N"}},    {'c', "U", 2, {"A", "B", "N", "C"}},
        {'c', "UUUU", 0, {"N", "A", "B", "C"}}, {'c', "0D", 1, {"A", "N", "B", "C"}},
        {'m', "", 2, {"A", "B", "C"}},          {'m', "D", 2, {"A", "B", "C"}},
        {'m', "UU", 0, {"C", "A", "B"}},        {'m', "UUD", 1, {"A", "C", "B"}},
        {'m', "0", 0, {"C", "A", "B"}},
    };
    for (const Case& c : cases) {
        SheetPositionList list = Start(c.kind);
        for (const char* op = c.ops; *op; ++op) {
            // Anything but U and D is taken as one digit, so a case can click entries 0 to 9 only.
            if (*op == 'U')
                list.Up();
            else if (*op == 'D')
                list.Down();
            else
                list.Click(*op - '0');
        }
        EXPECT_EQ(list.Position(), c.wantPosition) << c.kind << c.ops;
        EXPECT_EQ(list.Entries(), c.wantEntries) << c.kind << c.ops;
    }
}

TEST(SheetPositionListTest, NamesAreTheSameOnlyByteForByte)
{
    // Sheet names are stored as CP932 bytes while this source is UTF-8, so the second name is
    // written as escapes.
    const std::vector<std::string> names{"ABC", "\x83\x56\x81\x5B\x83\x67"}; // "シート"
    struct Case
    {
        QString name;
        int except;
        bool taken;
    };
    // The except value is the index of a sheet to leave out, and -1 leaves out none. "ABC" is thus
    // free for sheet 0, which already bears it, but taken for sheet 1. Case and character width
    // make a different name, and an empty name never counts as taken.
    const Case cases[] = {
        {QStringLiteral("ABC"), -1, true},     {QStringLiteral("abc"), -1, false},
        {QStringLiteral("ＡＢＣ"), -1, false}, {QStringLiteral("シート"), -1, true},
        {QStringLiteral("ｼｰﾄ"), -1, false},    {QStringLiteral("ABC"), 0, false},
        {QStringLiteral("ABC"), 1, true},      {QString(), -1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SheetPositionList::IsNameTaken(names, c.name, c.except), c.taken) << c.name.toStdString();
}

class SheetDialogsTest : public ::testing::Test
{
protected:
    std::vector<QString> messages;
    // Declared after the vector it fills, so recording ends before the vector is destroyed.
    DialogOpeners::ScopedMessageOpener record{
        [this](QWidget*, const QString& text) { messages.push_back(text); }};
};

TEST_F(SheetDialogsTest, RenamingChecksTheOtherSheetsNames)
{
    struct Case
    {
        QString name;
        bool accepted;
        bool message;
    };
    // The dialog renames sheet 1, "B". Keeping "B" is allowed because a sheet does not clash with
    // itself, "A" is refused with a message, and "a" differs in its bytes. An empty name is
    // refused without a message.
    const Case cases[] = {
        {QStringLiteral("B"), true, false},
        {QStringLiteral("A"), false, true},
        {QStringLiteral("a"), true, false},
        {QString(), false, false},
    };
    for (const Case& c : cases) {
        messages.clear();
        CSheetRenameDlg dialog(kNames, 1);
        EXPECT_EQ(dialog.NameEdit()->text(), QStringLiteral("B"));
        dialog.NameEdit()->setText(c.name);
        dialog.accept();
        // The dialog is never executed, only told to accept. A refused accept leaves the result at
        // its initial value, which is Rejected.
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.name.toStdString();
        EXPECT_EQ(messages.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(messages.front(), QStringLiteral("同名のｼｰﾄがあります。"));
        }
    }
}

TEST_F(SheetDialogsTest, AddingAndCopyingRefuseAnotherSheetsNameButNotAnotherCase)
{
    for (bool copy : {false, true}) {
        for (const QString& name : {QStringLiteral("C"), QStringLiteral("c")}) {
            messages.clear();
            // Both dialogs are driven through their common base, so the same steps check the two
            // classes.
            std::unique_ptr<SheetListDlg> dialog;
            if (copy)
                dialog = std::make_unique<CSheetCopyDlg>(kNames, QStringLiteral("new"));
            else
                dialog = std::make_unique<CSheetAddDlg>(kNames);
            dialog->NameEdit()->setText(name);
            dialog->accept();
            const bool taken = name == QStringLiteral("C");
            EXPECT_EQ(dialog->result() == QDialog::Accepted, !taken);
            EXPECT_EQ(messages.size(), taken ? 1u : 0u);
        }
    }
}

TEST_F(SheetDialogsTest, NamesTakeAtMostFortyBytesWithDoubleByteCharactersCountingTwo)
{
    struct Case
    {
        QString character;
        int typed;
        int wantLength;
    };
    // The limit counts CP932 bytes, not characters. Twenty "あ" fill the 40 bytes and the other
    // five keys are dropped. The half-width "ｱ" takes one byte although it is not ASCII, so 40 of
    // them fit.
    const Case cases[] = {
        {QStringLiteral("a"), 45, 40},
        {QStringLiteral("あ"), 25, 20},
        {QStringLiteral("ｱ"), 45, 40},
    };
    for (const Case& c : cases) {
        CSheetRenameDlg rename(kNames, 0);
        CSheetAddDlg add(kNames);
        for (QLineEdit* edit : {rename.NameEdit(), add.NameEdit()}) {
            // The rename field opens with the sheet's present name, which would otherwise use up
            // part of the limit.
            edit->clear();
            // Typed one key at a time, as an input method delivers them.
            for (int i = 0; i < c.typed; ++i)
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, c.character, Qt::NoModifier);
            EXPECT_EQ(edit->text().size(), c.wantLength) << c.character.toStdString();
        }
    }
}

TEST_F(SheetDialogsTest, TheCopyDialogCarriesTheNewEntryThroughTheList)
{
    CSheetCopyDlg dialog(kNames, QStringLiteral("A2"));
    QListWidget* list = dialog.List();
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->currentRow(), 3);
    // Typing a name relabels the new sheet's entry in the list at once, wherever that entry
    // stands.
    dialog.NameEdit()->setText(QStringLiteral("X"));
    EXPECT_EQ(list->item(3)->text(), QStringLiteral("X"));
    QTest::mouseClick(dialog.UpButton(), Qt::LeftButton);
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("X"));
    EXPECT_EQ(list->currentRow(), 2);
    // Choosing a row does not select the sheet shown there but moves the new entry to it: X goes
    // to row 0, and A, which stood there, slides to row 1.
    list->setCurrentRow(0);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("X"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("A"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_nPosition, 0);
    EXPECT_EQ(dialog.m_strName, QStringLiteral("X"));
}

TEST_F(SheetDialogsTest, TheAddAndMoveDialogsStartOnTheirEntry)
{
    CSheetAddDlg add(kNames);
    EXPECT_EQ(add.List()->item(3)->text(), QStringLiteral("(末尾へ)"));
    EXPECT_EQ(add.List()->currentRow(), 3);
    // The end entry is the last place, so the button has no effect there.
    QTest::mouseClick(add.DownButton(), Qt::LeftButton);
    EXPECT_EQ(add.List()->currentRow(), 3);
    // Here the entries stay in place and the chosen row is the answer: the new sheet goes in at 1,
    // before "B".
    add.List()->setCurrentRow(1);
    add.accept();
    EXPECT_EQ(add.m_nPosition, 1);

    CSheetMoveDlg move(kNames, 1);
    EXPECT_EQ(move.m_strName, QStringLiteral("B"));
    EXPECT_EQ(move.List()->currentRow(), 1);
    // Pressed twice from position 1, although one step already reaches the last place; the second
    // press must not take the sheet beyond 2.
    QTest::mouseClick(move.DownButton(), Qt::LeftButton);
    QTest::mouseClick(move.DownButton(), Qt::LeftButton);
    EXPECT_EQ(move.List()->item(2)->text(), QStringLiteral("B"));
    move.accept();
    EXPECT_EQ(move.result(), QDialog::Accepted);
    EXPECT_EQ(move.m_nPosition, 2);
}

} // namespace
