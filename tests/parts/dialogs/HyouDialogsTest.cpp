// The table dialogs over records read from a table, as the view's properties command uses them.
#include "parts/HyouPartsTestSupport.h"
#include "parts/dialogs/HyouCellDialog.h"
#include "parts/dialogs/HyouFillGroup.h"
#include "parts/dialogs/HyouInfoPage.h"
#include "parts/dialogs/HyouKeisenDialog.h"
#include "parts/dialogs/HyouLineGroup.h"
#include "parts/dialogs/HyouStyleControls.h"
#include "platform/archive/Archive.h"
#include "ui/ColorButton.h"
#include "ui/DialogOpeners.h"
#include "ui/PenStyleComboBox.h"
#include "ui/PropertySheet.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <utility>
#include <vector>

using hyoutest::MakeTable;

namespace {

// Returns the bytes the table would put in a file, so two states can be compared with one ==. An
// archive made without bytes stores; one made from bytes loads, as the damaged file test below
// uses it.
QByteArray Stored(CKxHyouParts& table)
{
    platform::Archive ar;
    table.Serialize(ar);
    return ar.bytes();
}

void SetText(QLineEdit* edit, const QString& text)
{
    // With the old text selected, the first key typed replaces it. An empty text sends no key at
    // all, which is why it needs the clear below.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    if (text.isEmpty())
        edit->clear();
}

class HyouDialogsTest : public ::testing::Test
{
protected:
    std::vector<QString> messages;
    // Messages go into the vector instead of a message box. The opener is declared after the
    // vector and so is destroyed before it.
    DialogOpeners::ScopedMessageOpener recordMessages{
        [this](QWidget*, const QString& text) { messages.push_back(text); }};
};

const QString kWidthMessage = QStringLiteral("線の幅は0～50の範囲で指定して下さい。");
const QString kCountMessage = QStringLiteral("行数は1～64,列数は1～64の範囲で指定して下さい。");

// Follows mixed values through the whole round trip: the table is read into the info, the dialog
// shows it, OK is pressed without touching anything, and the info is written back. Cells that
// differed before must still differ afterwards.
TEST_F(HyouDialogsTest, MixedFillsAndWidthsComeBackUntouched)
{
    auto table = MakeTable(2, 2, {200, 200});
    table->Cell(0, 0).fill.kind = 1;
    table->Cell(0, 0).fill.color = RGB(200, 0, 0);
    // The edge between two neighbours is stored in both, as the right line of one and the left
    // line of the other, so both get the width. The other inner edges stay at 0, which makes the
    // rule widths mixed.
    table->Cell(0, 0).right.width = 7;
    table->Cell(0, 1).left.width = 7;
    CHyouCellDialog dialog;
    table->GetTableInfo(&dialog.m_info);
    dialog.show();
    HyouStyleControls* styles = dialog.Styles();
    // Partially checked stands for cells that disagree: one is filled, three are not. The colour
    // shown is that of the filled cell.
    EXPECT_EQ(styles->Fill()->Check()->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(styles->Fill()->ColorButton()->isEnabled());
    EXPECT_EQ(styles->Fill()->ColorButton()->GetColor(), RGB(200, 0, 0));
    // An empty width means mixed, while the outer lines agree on 0 and show it. The empty field
    // must also pass OK without a message and leave the widths alone.
    EXPECT_TRUE(styles->Rule()->WidthEdit()->text().isEmpty());
    EXPECT_EQ(styles->Frame()->WidthEdit()->text(), QStringLiteral("0"));
    EXPECT_EQ(styles->Frame()->KindCombo()->currentIndex(), 1);

    QTest::mouseClick(dialog.Buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    // A mixed value in the info must not be spread over the cells: (0, 0) keeps its fill and its
    // width of 7, and its neighbours keep none and 0.
    table->SetTableInfo(dialog.m_info);
    EXPECT_EQ(table->Cell(0, 0).fill.kind, 1);
    EXPECT_EQ(table->Cell(1, 1).fill.kind, 0);
    EXPECT_EQ(table->Cell(0, 0).right.width, 7);
    EXPECT_EQ(table->Cell(1, 0).right.width, 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(HyouDialogsTest, TheFillCheckNeverReturnsToIndeterminate)
{
    CHyouCellDialog dialog;
    dialog.show();
    QCheckBox* check = dialog.Styles()->Fill()->Check();
    ASSERT_EQ(check->checkState(), Qt::PartiallyChecked);
    // Indeterminate is just a starting state here. Qt's own three-state cycle would go from
    // partially checked to checked, and from unchecked back to partially checked, so the box has
    // to choose its next state itself.
    const Qt::CheckState expected[] = {Qt::Unchecked, Qt::Checked, Qt::Unchecked, Qt::Checked};
    for (Qt::CheckState state : expected) {
        // Clicks near the left edge, on the box itself. A check box does not react in the empty
        // space beyond its label, where the centre of a wide one may lie.
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
        EXPECT_EQ(check->checkState(), state);
        EXPECT_EQ(dialog.Styles()->Fill()->ColorButton()->isEnabled(), state == Qt::Checked);
    }
    QTest::mouseClick(dialog.Buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    // The fourth click left the box checked, so the fill is written as on and no longer as mixed.
    EXPECT_EQ(dialog.m_info.fill.kind, 1);
}

TEST_F(HyouDialogsTest, WidthsOutsideZeroToFiftyKeepTheWindowOpen)
{
    // 51 and -1 lie just outside the range, and 50 is its upper end. After the refusal the same
    // dialog takes the corrected width, so a failed OK must leave it usable.
    for (const QString& bad : {QStringLiteral("51"), QStringLiteral("-1")}) {
        SCOPED_TRACE(bad.toStdString());
        messages.clear();
        CHyouKeisenDialog dialog;
        dialog.show();
        SetText(dialog.Line()->WidthEdit(), bad);
        QTest::mouseClick(dialog.Buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(messages, std::vector<QString>{kWidthMessage});
        SetText(dialog.Line()->WidthEdit(), QStringLiteral("50"));
        QTest::mouseClick(dialog.Buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.m_line.width, 50);
    }
    // With the kind none the width is not checked, yet a typed width is still written.
    CHyouCellDialog cells;
    cells.show();
    HyouLineGroup* frame = cells.Styles()->Frame();
    // Typed while the edit is still enabled. Choosing the kind none disables it, and a disabled
    // edit takes no keys.
    SetText(frame->WidthEdit(), QStringLiteral("12"));
    frame->KindCombo()->setCurrentIndex(0);
    EXPECT_FALSE(frame->WidthEdit()->isEnabled());
    EXPECT_FALSE(frame->ColorButton()->isEnabled());
    // The two groups work apart: the frame's kind must not disable the rule's width.
    EXPECT_TRUE(cells.Styles()->Rule()->WidthEdit()->isEnabled());
    messages.clear();
    SetText(cells.Styles()->Rule()->WidthEdit(), QStringLiteral("3"));
    QTest::mouseClick(cells.Buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(cells.m_info.frame.kind, 0);
    EXPECT_EQ(cells.m_info.frame.width, 12);
    EXPECT_EQ(cells.m_info.rule.width, 3);
}

// A table loaded from a damaged file with every line far wider or narrower than any the program
// makes: the width fields show the width held within 0 to 50, and the table keeps its own.
TEST_F(HyouDialogsTest, WidthsFarOutOfRangeFromAFileShowHeldWithinTheField)
{
    // These values lie far beyond a 32-bit int, and in C++ converting such a double to int is
    // undefined. The width has to be held within the range while it is still a double.
    const std::pair<double, QString> cases[] = {
        {3.0e12, QStringLiteral("50")}, {-7.0e15, QStringLiteral("0")}, {1.0e300, QStringLiteral("50")}};
    for (const auto& [width, shown] : cases) {
        SCOPED_TRACE(width);
        auto made = MakeTable(2, 2, {200, 200});
        // The four lines of each cell get the same width, so neither the frame nor the rules are
        // mixed and both fields show a number, not an empty text.
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                for (LINE_STYLE* line : {&made->Cell(r, c).top, &made->Cell(r, c).right,
                                         &made->Cell(r, c).bottom, &made->Cell(r, c).left})
                    line->width = width;
        const QByteArray damaged = Stored(*made);
        CKxHyouParts table;
        platform::Archive in(damaged);
        table.Serialize(in);

        CHyouCellDialog dialog;
        table.GetTableInfo(&dialog.m_info);
        dialog.show();
        EXPECT_EQ(dialog.Styles()->Frame()->WidthEdit()->text(), shown);
        EXPECT_EQ(dialog.Styles()->Rule()->WidthEdit()->text(), shown);
        dialog.reject();
        // Storing the table again gives the damaged bytes back: neither loading nor showing
        // corrected the widths in the table itself.
        EXPECT_EQ(Stored(table), damaged);
    }
}

TEST_F(HyouDialogsTest, RowAndColumnCountsOutsideOneToSixtyFourKeepThePageActive)
{
    CHyouInfoPage page;
    CPropertySheet sheet(QStringLiteral("表罫線"));
    sheet.SetNoApply(true);
    sheet.AddPage(&page);
    sheet.show();
    EXPECT_FALSE(sheet.ApplyButton()->isVisible());
    EXPECT_EQ(page.RowsEdit()->text(), QStringLiteral("2"));
    // The two values just outside the range. The sheet stays open after each, so the next one is
    // typed into the same page, and messages is emptied to count one message per try.
    for (const QString& rows : {QStringLiteral("0"), QStringLiteral("65")}) {
        messages.clear();
        SetText(page.RowsEdit(), rows);
        QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_EQ(messages, std::vector<QString>{kCountMessage});
    }
    SetText(page.RowsEdit(), QStringLiteral("64"));
    SetText(page.ColumnsEdit(), QStringLiteral("3"));
    QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(page.m_info.rows, 64);
    // The cell count follows from the two edits: 64 x 3 = 192.
    EXPECT_EQ(page.m_info.cellCount, 192);
    // The insert command's grid: 64 x 3, rules solid black.
    auto table = MakeTable(1, 1, {254, 254}, {0, 0}, &page.m_info);
    // The info passed in decides the grid, not the 1 x 1 given with it. Cell (63, 2) is the last
    // one, as rows and columns count from 0.
    EXPECT_EQ(table->GetRows(), 64);
    EXPECT_EQ(table->Cell(63, 2).bottom.kind, 1);
}

TEST_F(HyouDialogsTest, APickedColourIsWrittenAtOnceAndCancelLeavesTheTable)
{
    auto table = MakeTable(2, 2, {200, 200});
    const QByteArray before = Stored(*table);
    // Stands in for the colour dialog: it picks blue, and true means the user confirmed it.
    DialogOpeners::ScopedColorOpener pick([](QWidget*, COLORREF* color) {
        *color = RGB(0, 0, 255);
        return true;
    });
    CHyouInfoPage page;
    table->GetTableInfo(&page.m_info);
    CPropertySheet sheet(QStringLiteral("表罫線"));
    sheet.AddPage(&page);
    sheet.show();
    QTest::mouseClick(page.Styles()->Rule()->ColorButton(), Qt::LeftButton);
    // The colour reaches the page's info on the click, before any OK. The table has its own copy
    // and changes through SetTableInfo alone, so Cancel just has to leave that call out.
    EXPECT_EQ(page.m_info.rule.color, RGB(0, 0, 255));
    EXPECT_EQ(page.Styles()->Rule()->ColorButton()->GetColor(), RGB(0, 0, 255));
    QTest::mouseClick(sheet.CancelButton(), Qt::LeftButton);
    EXPECT_EQ(sheet.result(), QDialog::Rejected);
    EXPECT_EQ(Stored(*table), before);

    // The single line dialog works the same way: its button starts with the record's colour, and a
    // pick goes into m_line without OK.
    CHyouKeisenDialog rule;
    rule.m_line.color = RGB(1, 2, 3);
    rule.show();
    EXPECT_EQ(rule.Line()->ColorButton()->GetColor(), RGB(1, 2, 3));
    QTest::mouseClick(rule.Line()->ColorButton(), Qt::LeftButton);
    EXPECT_EQ(rule.m_line.color, RGB(0, 0, 255));
}

} // namespace
