/*
 * Checks the brightness page and the filter page of a sheet by working their widgets and reading
 * back the sheet's effect record. Values placed in the fixture's effect before Open test how a
 * record is shown; input after ShowPage tests how it is stored and how the linked slider, edit and
 * buttons follow. Both pages keep numbers outside their range out of the record and refuse
 * OnKillActive while such a number stands. They differ in timing: the brightness page reports only
 * on leaving, the filter page already while typing.
 */
#include "image/dialogs/DibSheetTestSupport.h"

#include "image/dialogs/DibBright.h"
#include "image/dialogs/DibFilter.h"
#include "ui/ColorButton.h"
#include "ui/SliderCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace dibsheettest;

namespace {

class DibBrightTest : public SheetFixture
{
protected:
    CDibBright& Page() { return sheet->BrightPage(); }
    QRadioButton* Radio(int id) { return Page().Item<QRadioButton>(id); }
};

// The radios are never visible but still carry the state, so they are tested by isChecked. Levels
// beyond the ends take the end radio: -5 counts like 0 and 400 like 100.
TEST_F(DibBrightTest, BlurLevelsSelectTheirHiddenRadio)
{
    const struct
    {
        int level, radioId;
    } cases[] = {{100, 1528}, {60, 1527}, {25, 1526}, {0, 1525}, {-5, 1525}, {400, 1528}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        effect.blurLevel = c.level;
        Open(0);
        ASSERT_TRUE(ShowPage(Page()));
        EXPECT_TRUE(Radio(c.radioId)->isChecked());
        EXPECT_FALSE(Radio(c.radioId)->isVisible());
        TearDown();
    }
}

// Index 0 means no mosaic: the box is unticked and no size radio belongs to it. The other radios
// are numbered in combo order from 1620, so size 24 gives index 4 and radio 1620 + 4 - 1 = 1623. A
// size of 200, larger than the last entry, falls on index 5 like 32.
TEST_F(DibBrightTest, MosaicSizeSelectsComboIndexCheckAndHiddenSizeRadio)
{
    const struct
    {
        int size, index;
    } cases[] = {{24, 4}, {4, 1}, {8, 2}, {16, 3}, {32, 5}, {0, 0}, {200, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        effect.mosaicSize = c.size;
        Open(0);
        ASSERT_TRUE(ShowPage(Page()));
        EXPECT_EQ(Page().Item<QComboBox>(1522)->currentIndex(), c.index);
        EXPECT_EQ(Page().Item<QCheckBox>(1619)->isChecked(), c.index != 0);
        if (c.index != 0) {
            QRadioButton* radio = Radio(1620 + c.index - 1);
            EXPECT_TRUE(radio->isChecked());
            EXPECT_TRUE(radio->isEnabled());
            EXPECT_FALSE(radio->isVisible());
        }
        TearDown();
    }
}

TEST_F(DibBrightTest, TypedGammaKeepsTwoDecimalsOfGammaTimesHundred)
{
    // Surplus digits are cut, not rounded: 4.999 becomes 4.99 and 1.234 becomes 1.23. The small
    // value 0.055 keeps its third decimal. The sheet's record and the page's own m_dGamma have to
    // agree after each text.
    const struct
    {
        const char* typed;
        double stored;
    } cases[] = {{"1.234", 1.23}, {"0.055", 0.055}, {"2", 2.0}, {"4.999", 4.99}};
    Open(0);
    ASSERT_TRUE(ShowPage(Page()));
    auto* edit = Page().Item<QLineEdit>(1434);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        edit->setText(QString::fromLatin1(c.typed));
        EXPECT_DOUBLE_EQ(sheet->m_effect.gamma, c.stored);
        EXPECT_DOUBLE_EQ(Page().m_dGamma, c.stored);
    }
}

TEST_F(DibBrightTest, SepiaSetsItsTintAndOnlyColourShowsTheButton)
{
    Open(0);
    ASSERT_TRUE(ShowPage(Page()));
    auto* button = Page().Item<CColorButton>(758);
    QTest::mouseClick(Radio(632), Qt::LeftButton);
    EXPECT_EQ(sheet->m_effect.colorizeMode, 2);
    // A COLORREF holds blue, green, red from the high byte down, so this is red C0, green 80, blue
    // 40.
    EXPECT_EQ(sheet->m_effect.tintColor, 0x004080C0u);
    EXPECT_FALSE(button->isVisible());
    // Switching from sepia to free colour keeps the tint, so the button that appears starts with
    // the sepia colour. Radio 631 clears the tint to 0 and hides the button again.
    QTest::mouseClick(Radio(633), Qt::LeftButton);
    EXPECT_EQ(sheet->m_effect.colorizeMode, 3);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->GetColor(), 0x004080C0u);
    QTest::mouseClick(Radio(631), Qt::LeftButton);
    EXPECT_EQ(sheet->m_effect.tintColor, 0u);
    EXPECT_FALSE(button->isVisible());
}

TEST_F(DibBrightTest, LeavingChecksContrastThenBrightnessThenGamma)
{
    Messages messages;
    Open(0);
    ASSERT_TRUE(ShowPage(Page()));
    // All three edits are wrong at once, so the order of the messages shows the order of the
    // checks.
    Page().Item<QLineEdit>(1523)->setText(QStringLiteral("200"));
    Page().Item<QLineEdit>(1524)->setText(QStringLiteral("-300"));
    Page().Item<QLineEdit>(1434)->setText(QStringLiteral("9"));
    EXPECT_EQ(sheet->m_effect.contrast, 0);
    // The message, edit and correction at the same index belong together; reordering one list
    // means reordering all three.
    const QStringList expected{"ｺﾝﾄﾗｽﾄは -100 ～ 100 の間で指定してください。",
                               "明るさは -100 ～ 100 の間で指定してください。",
                               "ｶﾞﾝﾏ補正値は0.01～5.00の間で指定してください。"};
    const int editIds[] = {1523, 1524, 1434};
    const char* fixes[] = {"-40", "25", "1.5"};
    // OnKillActive stops at the first bad field, so each round yields exactly one message. Round 0
    // reports contrast and corrects it to -40, which lets round 1 get as far as brightness and
    // round 2 as far as gamma. That single message in round 0 also proves that typing alone
    // reported nothing.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Page().OnKillActive());
        EXPECT_EQ(messages.Take(), QStringList{expected[i]});
        Page().Item<QLineEdit>(editIds[i])->setText(QString::fromLatin1(fixes[i]));
    }
    EXPECT_TRUE(Page().OnKillActive());
    EXPECT_EQ(sheet->m_effect.contrast, -40);
    EXPECT_EQ(sheet->m_effect.brightness, 25);
    EXPECT_DOUBLE_EQ(sheet->m_effect.gamma, 1.5);
}

TEST_F(DibBrightTest, SlidersEditsAndResetAgree)
{
    effect.brightness = 30;
    effect.contrast = -20;
    effect.colorizeMode = 3;
    effect.tintColor = RGB(1, 2, 3);
    Open(0);
    ASSERT_TRUE(ShowPage(Page()));
    auto* brightness = Page().Item<CSliderCtrl>(1435);
    // The sliders hold the value plus 100: brightness 30 is position 130, contrast -20 is position
    // 80, and a neutral 0 is position 100.
    EXPECT_EQ(brightness->GetPos(), 130);
    EXPECT_EQ(Page().Item<CSliderCtrl>(1436)->GetPos(), 80);
    Page().Item<QLineEdit>(1524)->setText(QStringLiteral("-60"));
    EXPECT_EQ(sheet->m_effect.brightness, -60);
    EXPECT_EQ(brightness->GetPos(), 40);
    // A page step is 10 positions, from 40 to 50, which is a brightness of -50.
    brightness->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(sheet->m_effect.brightness, -50);
    EXPECT_EQ(Page().Item<QLineEdit>(1524)->text(), QStringLiteral("-50"));
    QTest::mouseClick(Page().Item<QPushButton>(1137), Qt::LeftButton);
    EXPECT_EQ(sheet->m_effect.brightness, 0);
    EXPECT_EQ(sheet->m_effect.contrast, 0);
    EXPECT_EQ(sheet->m_effect.colorizeMode, 0);
    EXPECT_EQ(sheet->m_effect.tintColor, 0u);
    EXPECT_DOUBLE_EQ(sheet->m_effect.gamma, 1.0);
    EXPECT_EQ(brightness->GetPos(), 100);
    EXPECT_FALSE(Page().Item<CColorButton>(758)->isVisible());
}

class DibFilterTest : public SheetFixture
{
protected:
    CDibFilter& Page() { return sheet->FilterPage(); }
    // The row number is the effect kind itself. QListWidget signals a row change only when the row
    // differs, so choosing the current kind again does not reach the page.
    void Choose(int kind) { Page().Item<QListWidget>(2267)->setCurrentRow(kind); }
};

TEST_F(DibFilterTest, EachKindLaysOutItsControls)
{
    // The flags say which groups show. Rows without a size group carry null texts, and their tick
    // of 0 is not compared. Kinds 9 and 0 have no parameters, so reset is disabled for them.
    const struct
    {
        int kind;
        bool size, strength, colour;
        const char* range;
        const char* title;
        int tick;
        bool reset;
    } cases[] = {
        {4, true, false, false, "(1～10 ピクセル)", "サイズ(&S)", 1, true},
        {6, false, true, true, nullptr, nullptr, 0, true},
        {7, true, true, true, "(1～100 % 画像比)", "直径(&D)", 10, true},
        {8, true, false, false, "(1～100 %)", "サイズ(&S)", 10, true},
        {10, true, false, false, "(2～32 ピクセル)", "サイズ(&S)", 10, true},
        {12, true, false, false, "(2～16 レベル)", "サイズ(&S)", 1, true},
        {13, true, true, false, "(1～10 ピクセル)", "サイズ(&S)", 1, true},
        {9, false, false, false, nullptr, nullptr, 0, false},
        {0, false, false, false, nullptr, nullptr, 0, false},
    };
    // The sheet is opened once for the whole table, so each row also proves that the previous
    // kind's controls went away: 7 shows all three groups, and 8 after it must hide strength and
    // colour.
    Open(0);
    ASSERT_TRUE(ShowPage(Page()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Choose(c.kind);
        EXPECT_EQ(sheet->m_effect.effectKind, c.kind);
        EXPECT_EQ(Page().Item<QGroupBox>(2272)->isVisible(), c.size);
        EXPECT_EQ(Page().Item<QGroupBox>(1172)->isVisible(), c.strength);
        EXPECT_EQ(Page().Item<CColorButton>(2268)->isVisible(), c.colour);
        EXPECT_EQ(Page().Item<QPushButton>(1137)->isEnabled(), c.reset);
        if (c.range) {
            EXPECT_EQ(Page().Item<QLabel>(2274)->text(), QString::fromUtf8(c.range));
            EXPECT_EQ(Page().Item<QGroupBox>(2272)->title(), QString::fromUtf8(c.title));
            EXPECT_EQ(Page().Item<CSliderCtrl>(1799)->tickInterval(), c.tick);
        }
        if (c.strength)
            EXPECT_EQ(Page().Item<QLabel>(2275)->text(), QStringLiteral("(0～100 %)"));
    }
}

TEST_F(DibFilterTest, ChangingTheKindSetsItsDefaultsAndTheSameKindNothing)
{
    Open(0);
    ASSERT_TRUE(ShowPage(Page()));
    Choose(7);
    EXPECT_EQ(sheet->m_effect.effectStrength, 50);
    EXPECT_EQ(sheet->m_effect.effectParam, 80);
    EXPECT_EQ(Page().Item<QLineEdit>(2269)->text(), QStringLiteral("80"));
    // Edit 2269 serves different fields: for kind 7 it shows effectParam, for kind 10 effectBlock.
    Choose(10);
    EXPECT_EQ(sheet->m_effect.effectBlock, 8);
    EXPECT_EQ(Page().Item<QLineEdit>(2269)->text(), QStringLiteral("8"));
    // Written past the controls as a marker. If choosing kind 10 again applied its defaults, this
    // would fall back to 8.
    sheet->m_effect.effectBlock = 20;
    Choose(10);
    EXPECT_EQ(sheet->m_effect.effectBlock, 20);
    Choose(13);
    EXPECT_EQ(sheet->m_effect.effectParam, 5);
    EXPECT_EQ(sheet->m_effect.effectStrength, 50);
}

TEST_F(DibFilterTest, OutOfRangeNumbersAreReportedAndNotStored)
{
    Messages messages;
    Open(0);
    ASSERT_TRUE(ShowPage(Page()));
    Choose(4);
    ASSERT_EQ(sheet->m_effect.effectParam, 4);
    // Just below the range of 1 to 10 for kind 4. The message comes at once, the record keeps 4,
    // and leaving repeats the message because the bad text is still there.
    Page().Item<QLineEdit>(2269)->setText(QStringLiteral("0"));
    EXPECT_EQ(messages.Take(), QStringList{"1～10 の数字を入力してください。"});
    EXPECT_EQ(sheet->m_effect.effectParam, 4);
    EXPECT_FALSE(Page().OnKillActive());
    EXPECT_EQ(messages.Take(), QStringList{"1～10 の数字を入力してください。"});
    Page().Item<QLineEdit>(2269)->setText(QStringLiteral("7"));
    EXPECT_EQ(sheet->m_effect.effectParam, 7);
    EXPECT_EQ(Page().Item<CSliderCtrl>(1799)->GetPos(), 7);
    Choose(6);
    // Discards whatever switching the kind may have reported, so the next Take holds just the
    // message for the emptied edit. Empty text counts as out of range.
    messages.Take();
    Page().Item<QLineEdit>(2273)->setText(QString());
    EXPECT_EQ(messages.Take(), QStringList{"0～100 の数字を入力してください。"});
    EXPECT_FALSE(Page().OnKillActive());
    EXPECT_EQ(messages.Take(), QStringList{"0～100 の数字を入力してください。"});
}

TEST_F(DibFilterTest, ResetRestoresTheKindsParameters)
{
    Open(0);
    ASSERT_TRUE(ShowPage(Page()));
    Choose(6);
    // Changed directly in the record, so reset has to restore both the record and the colour
    // button, not merely reread the controls. The default colour 0x0000FF00 is pure green.
    sheet->m_effect.effectStrength = 90;
    sheet->m_effect.effectColor = RGB(1, 2, 3);
    QTest::mouseClick(Page().Item<QPushButton>(1137), Qt::LeftButton);
    EXPECT_EQ(sheet->m_effect.effectStrength, 50);
    EXPECT_EQ(sheet->m_effect.effectColor, 0x0000FF00u);
    EXPECT_EQ(sheet->m_effect.effectParam, 3);
    EXPECT_EQ(Page().Item<CColorButton>(2268)->GetColor(), 0x0000FF00u);
    Choose(9);
    EXPECT_FALSE(Page().Item<QPushButton>(1137)->isEnabled());
}

} // namespace
