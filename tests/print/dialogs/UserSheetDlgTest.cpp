/*
 * Drives CUserSheetDlg, which adds, overwrites and deletes user sheets in a paper list owned by
 * its caller. The fixture hands the dialog a pointer to that list, and the tests type into the
 * fields, click the buttons and then look at the list, the widgets and m_bModified. Message and
 * question boxes are replaced by recorders, so a refusal is seen as a recorded text and a question
 * is answered by the fixture's answer flag. The paper kind sets the limits of width and length,
 * and much of the checking is about how those limits act on typed and on stored sizes.
 */
#include "print/dialogs/UserSheetDlg.h"

#include "PaperDialogTestSupport.h"
#include "ui/DialogOpeners.h"
#include "ui/SpinButtonCtrl.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

namespace {

using namespace papertest;

// Holds the list, the dialog and the recorders for one test. The dialog is not shown in SetUp, so
// a test can add its own sheets first and have them listed at opening.
class UserSheetDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One paper that is no user sheet is always present. It is counted in papers.size() but
        // not listed, so row 0 of the sheet list is papers[1].
        papers.push_back(Paper("定型", "定型", "A4"));
        dialog.m_pPapers = &papers;
    }

    void Show() { dialog.show(); }

    // The kind as the user picks it from the drop-down list.
    void ChooseKind(int kind)
    {
        // setCurrentIndex does not emit activated, which Qt sends only for a choice by the user,
        // so the signal is emitted by hand after the index is set.
        dialog.KindCombo()->setCurrentIndex(kind);
        emit dialog.KindCombo()->activated(kind);
    }

    void Select(int row) { dialog.SheetList()->setCurrentRow(row); }

    // Japanese text cannot be typed key by key under the test library: it is put in whole.
    void Type(QLineEdit* edit, const char* text)
    {
        // Key clicks insert at the cursor, so the old text must go first. Text with any character
        // above 0x7F is set as a whole, and other text arrives as single key events.
        edit->clear();
        const QString value = QString::fromUtf8(text);
        for (QChar c : value) {
            if (c.unicode() > 0x7F) {
                edit->setText(value);
                return;
            }
        }
        QTest::keyClicks(edit, value);
    }

    // Declared before the dialog, which keeps a pointer to it, so that the list is destroyed after
    // the dialog.
    PaperList papers;
    CUserSheetDlg dialog;
    std::vector<QString> messages;
    std::vector<QString> questions;
    // The reply given to every question. It starts as no, so overwriting or deleting needs a test
    // to set it to true.
    bool answer = false;
    // These recorders are declared last and so are removed first, while the vectors they write to
    // still exist.
    const DialogOpeners::ScopedMessageOpener recordMessages{
        [this](QWidget*, const QString& text) { messages.push_back(text); }};
    const DialogOpeners::ScopedQuestionOpener recordQuestions{[this](QWidget*, const QString& text) {
        questions.push_back(text);
        return answer;
    }};
};

TEST_F(UserSheetDlgTest, SizesAreCheckedAgainstTheKindsLimits)
{
    struct Case
    {
        int kind;
        const char* width;
        const char* length;
        const char* message; // "" accepted
    };
    // The rows for kind 0 stand on both sides of its limits, 55 to 420 wide and 90 to 294 long:
    // 420 passes and 421 is refused, 90 passes and 89.5 is refused. For the rolls the length may
    // reach 1000, and kind 2 refuses 147, one below its lower limit of 148.
    const Case cases[] = {
        {0, "55", "90", ""},
        {0, "420", "294", ""},
        {0, "54", "90", "用紙幅が制限値未満です。"},
        {0, "421", "90", "用紙幅が制限値を超えています。"},
        {0, "55", "89.5", "用紙の長さが制限値未満です。"},
        {0, "55", "295", "用紙の長さが制限値を超えています。"},
        // The width comes first, and a typed length is checked as typed, not as the arrows clamp it.
        {0, "10", "1000", "用紙幅が制限値未満です。"},
        {1, "210", "1200", "用紙の長さが制限値を超えています。"},
        {1, "210", "1000", ""},
        {2, "100", "147", "用紙の長さが制限値未満です。"},
        {3, "127", "178", ""},
        {4, "89", "64", ""},
        // Text that is no number at all must not pass as a size.
        {0, "nan", "90", "用紙幅が制限値未満です。"},
        {0, "100", "nan", "用紙の長さが制限値未満です。"},
    };
    Show();
    int name = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.width + " x " + c.length);
        messages.clear();
        const std::size_t before = papers.size();
        ChooseKind(c.kind);
        // A fresh name for each row keeps the question about overwriting out of this test, and
        // papers.size() can then grow by exactly one for an accepted row.
        Type(dialog.NameEdit(), ("シート" + std::to_string(++name)).c_str());
        // Where the kind disables the width field, nothing is typed, and the width checked below
        // is the one the dialog filled in by itself.
        if (dialog.WidthEdit()->isEnabled())
            Type(dialog.WidthEdit(), c.width);
        Type(dialog.LengthEdit(), c.length);
        QTest::mouseClick(dialog.AddButton(), Qt::LeftButton);
        if (*c.message) {
            EXPECT_EQ(messages, std::vector<QString>{QString::fromUtf8(c.message)});
            // A refused size must leave the list as it was, not only show the message.
            EXPECT_EQ(papers.size(), before);
            continue;
        }
        EXPECT_TRUE(messages.empty());
        ASSERT_EQ(papers.size(), before + 1);
        const CFormData& sheet = *papers.back();
        EXPECT_EQ(sheet.m_strGroupName, kUserSheetGroup);
        EXPECT_EQ(sheet.m_strCompanyName, kUserSheetGroup);
        EXPECT_EQ(sheet.m_nUnit, FORMUNIT_MM);
        EXPECT_TRUE(sheet.IsPlainSheet());
        EXPECT_EQ(sheet.m_dSheetWidth, std::stod(c.width));
        EXPECT_EQ(sheet.m_dSheetHeight, std::stod(c.length));
        EXPECT_EQ(sheet.m_nBanner, c.kind != 0 ? 1 : 0);
        EXPECT_EQ(dialog.SheetList()->item(dialog.SheetList()->count() - 1)->text(),
                  platform::ToUnicode(sheet.m_strProductName));
    }
    EXPECT_EQ(dialog.m_bModified, 1);
}

TEST_F(UserSheetDlgTest, ARollKindFixesTheWidthAndLiftsTheLength)
{
    Show();
    // 50 lies below the lower limit of kind 2, so choosing that kind has to raise the length to
    // 148.
    Type(dialog.LengthEdit(), "50");
    ChooseKind(2);
    EXPECT_EQ(dialog.WidthEdit()->text(), QStringLiteral("100"));
    EXPECT_FALSE(dialog.WidthEdit()->isEnabled());
    EXPECT_FALSE(dialog.WidthSpin()->isEnabled());
    EXPECT_EQ(dialog.LengthEdit()->text(), QStringLiteral("148"));
    EXPECT_EQ(dialog.LengthSpin()->GetLower(), 148);
    EXPECT_EQ(dialog.LengthSpin()->GetUpper(), 1000);
    // Back to the free kind the width opens again within its own limits.
    ChooseKind(0);
    EXPECT_TRUE(dialog.WidthEdit()->isEnabled());
    EXPECT_EQ(dialog.WidthEdit()->text(), QStringLiteral("100"));
    EXPECT_EQ(dialog.WidthSpin()->GetUpper(), 420);
}

TEST_F(UserSheetDlgTest, AStoredSheetShowsTheKindOfItsBannerFlagAndWidth)
{
    struct Case
    {
        int banner;
        double width;
        int kind;
    };
    // The banner flag and the width decide together: 127 is kind 3 with the flag and kind 0
    // without it. A flagged sheet of 150 matches none of the roll widths and falls back to kind 0.
    const Case cases[] = {{1, 127, 3}, {0, 127, 0}, {1, 210, 1}, {1, 100, 2}, {1, 89, 4}, {1, 150, 0}};
    for (const Case& c : cases)
        papers.push_back(
            UserSheet(("w" + std::to_string(int(c.width)) + "b" + std::to_string(c.banner)).c_str(), c.width,
                      300, c.banner));
    Show();
    ASSERT_EQ(dialog.SheetList()->count(), 6);
    for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE(row);
        Select(row);
        EXPECT_EQ(dialog.KindCombo()->currentIndex(), cases[row].kind);
        EXPECT_EQ(dialog.NameEdit()->text(), dialog.SheetList()->item(row)->text());
        EXPECT_EQ(dialog.WidthEdit()->text(), QString::number(int(cases[row].width)));
        // All the sheets are stored with length 300. The free kind shows 294, its upper limit,
        // while the roll kinds allow 300 and show it unchanged.
        EXPECT_EQ(dialog.LengthEdit()->text(),
                  cases[row].kind == 0 ? QStringLiteral("294") : QStringLiteral("300"));
    }
}

TEST_F(UserSheetDlgTest, ABlankNameIsRefused)
{
    Show();
    // Blanks alone count as no name, so the message appears and neither the list nor the modified
    // flag changes.
    Type(dialog.NameEdit(), "   ");
    QTest::mouseClick(dialog.AddButton(), Qt::LeftButton);
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("追加 / 変更するシート名を入力してください。")});
    EXPECT_EQ(papers.size(), 1u);
    EXPECT_EQ(dialog.m_bModified, 0);
}

TEST_F(UserSheetDlgTest, ASheetOfTheSameNameIsOverwrittenOnlyOnYes)
{
    papers.push_back(UserSheet("自作", 100, 200));
    // A paper of the same name outside the user sheets is not asked about.
    papers.push_back(Paper("ラベル用紙", "汎用", "自作"));
    Show();
    Type(dialog.NameEdit(), "自作");
    Type(dialog.WidthEdit(), "150");
    Type(dialog.LengthEdit(), "250");
    QTest::mouseClick(dialog.AddButton(), Qt::LeftButton);
    // answer is still false here, so the question is asked once and the sheet, the list and the
    // modified flag stay as they were.
    EXPECT_EQ(questions,
              std::vector<QString>{QStringLiteral("同じシート名があります。\n上書きしてよろしいですか？")});
    EXPECT_EQ(papers.size(), 3u);
    EXPECT_EQ(papers[1]->m_dSheetWidth, 100);
    EXPECT_EQ(dialog.m_bModified, 0);
    EXPECT_EQ(dialog.SheetList()->count(), 1);

    answer = true;
    // The fields still hold the typed values, so a second click is enough. The sheet is replaced
    // in its place at index 1, and the paper of the same name at index 2 keeps its width.
    QTest::mouseClick(dialog.AddButton(), Qt::LeftButton);
    EXPECT_EQ(papers.size(), 3u);
    EXPECT_EQ(papers[1]->m_dSheetWidth, 150);
    EXPECT_EQ(papers[1]->m_dSheetHeight, 250);
    EXPECT_EQ(papers[2]->m_dSheetWidth, 210);
    EXPECT_EQ(dialog.m_bModified, 1);
}

TEST_F(UserSheetDlgTest, DeletingTheOnlySheetLeavesTheDefaults)
{
    papers.push_back(UserSheet("自作", 100, 200, 1));
    Show();
    // No row is selected yet, so the click brings a message and not the question about deleting.
    QTest::mouseClick(dialog.DeleteButton(), Qt::LeftButton);
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("削除するシートを選択してください。")});
    Select(0);
    QTest::mouseClick(dialog.DeleteButton(), Qt::LeftButton);
    EXPECT_EQ(questions, std::vector<QString>{QStringLiteral("削除してもよろしいですか？")});
    // Two papers remain after the answer no. The same selection is still in force for the second
    // click, which deletes with the answer yes.
    EXPECT_EQ(papers.size(), 2u);
    answer = true;
    QTest::mouseClick(dialog.DeleteButton(), Qt::LeftButton);
    ASSERT_EQ(papers.size(), 1u);
    EXPECT_EQ(papers[0]->m_strProductName, "A4");
    EXPECT_EQ(dialog.SheetList()->count(), 0);
    EXPECT_EQ(dialog.NameEdit()->text(), QString());
    EXPECT_EQ(dialog.KindCombo()->currentIndex(), 0);
    // The defaults 210 x 297 pass through the free kind's limits, whose longest side is 294.
    EXPECT_EQ(dialog.WidthEdit()->text(), QStringLiteral("210"));
    EXPECT_EQ(dialog.LengthEdit()->text(), QStringLiteral("294"));
    EXPECT_EQ(dialog.m_bModified, 1);
}

} // namespace
