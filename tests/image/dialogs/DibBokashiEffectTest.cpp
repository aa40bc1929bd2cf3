/*
 * Drives the pattern blur page and the photo effect page of a sheet through their widgets, then
 * compares the sheet's record, the page's state and the controls with each other. Starting values
 * go into the fixture's effect before Open, or into the sheet after Open, but in both cases before
 * ShowPage, because the tests read the filled controls right after it. Later input comes from
 * clicks, slider actions and typed text, and accepted values land in the sheet's record at once.
 * Leaving a page goes through OnKillActive, which can refuse. The arrow key test calls a static
 * function and needs no sheet.
 */
#include "image/dialogs/DibSheetTestSupport.h"

#include "image/dialogs/DibBokashi.h"
#include "image/dialogs/DibEffect.h"
#include "ui/BokashiButton.h"
#include "ui/SliderCtrl.h"
#include "ui/SpinButtonCtrl.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace dibsheettest;

namespace {

class DibBokashiTest : public SheetFixture
{
protected:
    CDibBokashi& Page() { return sheet->BokashiPage(); }
    bool AdjustEnabled() { return Page().Item<CSliderCtrl>(2152)->isEnabled(); }
};

TEST_F(DibBokashiTest, RecordsFindTheirPresetOrNone)
{
    // Family, subKind and anchor lead each record: 2, 8, 3 is preset 12 and 1, 8, 7 is preset 0.
    // Family 0 means off, whatever the other fields hold. The record 1, 9, 5 is on but matches no
    // preset, so the box stays ticked and the presets stay clickable while the adjusting slider is
    // locked.
    const struct
    {
        PATTERN_BLUR blur;
        int selected;
        bool on;
    } cases[] = {
        {{2, 8, 3, 40, 10}, 12, true},
        {{1, 9, 5, 40, 10}, -1, true},
        {{1, 8, 7, 0, 0}, 0, true},
        {{0, 8, 3, 50, 0}, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected);
        effect.patternBlur = c.blur;
        Open(0);
        ASSERT_TRUE(ShowPage(Page()));
        EXPECT_EQ(Page().m_nSelected, c.selected);
        EXPECT_EQ(Page().Item<QCheckBox>(1659)->isChecked(), c.on);
        EXPECT_EQ(AdjustEnabled(), c.selected >= 0);
        EXPECT_EQ(Page().PresetButton(0)->isEnabled(), c.on);
        for (int i = 0; i < CDibBokashi::kPresetCount; ++i)
            EXPECT_EQ(Page().PresetButton(i)->m_nSelected, i == c.selected ? 1 : 0);
        // Closes this sheet so that the next row opens a new one from the changed effect.
        // GoogleTest calls TearDown again after the test body, so it has to cope with running
        // twice in a row.
        TearDown();
    }
}

TEST_F(DibBokashiTest, SwitchingOnWithoutAPatternChoosesTheFirstPreset)
{
    effect.patternBlur = DefaultPatternBlur();
    Open(0);
    ASSERT_TRUE(ShowPage(Page()));
    Page().Item<QCheckBox>(1659)->click();
    EXPECT_EQ(Page().m_nSelected, 0);
    // A reference into the live record, so the checks after the second click and after leaving
    // read current values.
    const PATTERN_BLUR& blur = sheet->m_effect.patternBlur;
    EXPECT_EQ(blur.family, 1);
    EXPECT_EQ(blur.subKind, 8);
    EXPECT_EQ(blur.anchor, 7);
    EXPECT_TRUE(AdjustEnabled());
    // Switched off, the record keeps its family until the page is left.
    Page().Item<QCheckBox>(1659)->click();
    EXPECT_EQ(blur.family, 1);
    EXPECT_TRUE(Page().OnKillActive());
    EXPECT_EQ(blur.family, 0);
}

TEST_F(DibBokashiTest, StartAndTransparentNeverAddUpPast99)
{
    effect.patternBlur = PATTERN_BLUR{2, 8, 3, 60, 10};
    Open(0);
    ASSERT_TRUE(ShowPage(Page()));
    auto* transparent = Page().Item<CSliderCtrl>(2161);
    transparent->SetPos(50);
    // Slider 2161 runs backwards: its position is 99 minus transparentPct. The step from 50 to 49
    // therefore stores 99 - 49 = 50, and the start of 60 is pushed down to 99 - 50 = 49.
    transparent->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(sheet->m_effect.patternBlur.transparentPct, 50);
    EXPECT_EQ(sheet->m_effect.patternBlur.startPct, 49);
    EXPECT_EQ(Page().Item<QLineEdit>(2162)->text(), QStringLiteral("49"));
    EXPECT_EQ(Page().Item<CSliderCtrl>(2152)->GetPos(), 49);
    // The limit works the other way too: a start of 80 leaves 99 - 80 = 19 for transparentPct,
    // which puts the reversed slider at 99 - 19 = 80.
    Page().Item<QLineEdit>(2162)->setText(QStringLiteral("80"));
    EXPECT_EQ(sheet->m_effect.patternBlur.startPct, 80);
    EXPECT_EQ(sheet->m_effect.patternBlur.transparentPct, 19);
    EXPECT_EQ(transparent->GetPos(), 80);
}

TEST_F(DibBokashiTest, OutOfRangeStartWaitsForLeavingAndResetKeepsThePreset)
{
    Messages messages;
    effect.patternBlur = PATTERN_BLUR{2, 8, 3, 30, 10, 1};
    Open(0);
    ASSERT_TRUE(ShowPage(Page()));
    // Typing 120 neither stores nor complains; the last good value, 30, stays until leaving
    // reports the range and is refused.
    Page().Item<QLineEdit>(2162)->setText(QStringLiteral("120"));
    EXPECT_EQ(sheet->m_effect.patternBlur.startPct, 30);
    EXPECT_TRUE(messages.Take().isEmpty());
    EXPECT_FALSE(Page().OnKillActive());
    EXPECT_EQ(messages.Take(), QStringList{"見える量は 0 ～ 99 の間で指定してください。"});
    // Reset also replaces the bad text, which is why leaving succeeds afterwards. It clears bit 0
    // of flags, shown by box 1780, but leaves the pattern itself at preset 12.
    QTest::mouseClick(Page().Item<QPushButton>(1137), Qt::LeftButton);
    EXPECT_EQ(sheet->m_effect.patternBlur.startPct, 50);
    EXPECT_EQ(sheet->m_effect.patternBlur.transparentPct, 0);
    EXPECT_EQ(sheet->m_effect.patternBlur.flags & 1, 0);
    EXPECT_FALSE(Page().Item<QCheckBox>(1780)->isChecked());
    EXPECT_EQ(Page().m_nSelected, 12);
    EXPECT_TRUE(Page().OnKillActive());
}

TEST(DibBokashiArrows, ArrowsStayInsideTheGrid)
{
    // The grid is six columns by five rows, 0 to 29. Left from 6 and Right from 5 give -1 instead
    // of wrapping to the neighbouring row, Up and Down move by 6, and starting with no selection
    // (-1) stays at -1.
    const struct
    {
        int from, key, to;
    } cases[] = {
        {0, Qt::Key_Left, -1},   {6, Qt::Key_Left, -1},   {7, Qt::Key_Left, 6},   {5, Qt::Key_Right, -1},
        {28, Qt::Key_Right, 29}, {29, Qt::Key_Right, -1}, {3, Qt::Key_Up, -1},    {9, Qt::Key_Up, 3},
        {18, Qt::Key_Down, 24},  {23, Qt::Key_Down, 29},  {24, Qt::Key_Down, -1}, {-1, Qt::Key_Down, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " " << c.key);
        EXPECT_EQ(CDibBokashi::ArrowTarget(c.from, c.key), c.to);
    }
}

class DibEffectTest : public SheetFixture
{
protected:
    // Must return void, because ASSERT_TRUE leaves the function with a plain return.
    void OpenPhoto(DIB_PART_VALUES values, PHOTO_SHADOW shadow)
    {
        Open(3);
        sheet->m_partValues = values;
        sheet->m_shadow = shadow;
        ASSERT_TRUE(ShowPage(Page()));
    }
    CDibEffect& Page() { return sheet->EffectPage(); }
};

TEST_F(DibEffectTest, PartValuesMoveInSteps)
{
    OpenPhoto(DIB_PART_VALUES{50, 40}, PHOTO_SHADOW{});
    auto* transparency = Page().Item<CSliderCtrl>(1035);
    auto* softness = Page().Item<CSliderCtrl>(1036);
    EXPECT_EQ(transparency->GetPos(), 4);
    EXPECT_EQ(softness->GetPos(), 10);
    // Showing the page must not round the record: 50 falls between two slider positions and stays
    // 50 until the user moves the slider.
    EXPECT_EQ(sheet->m_partValues.transparency, 50);
    // Down and up again ends on position 4, but now the value is rewritten from the position: 4
    // steps of 11 make 44. Softness uses steps of 4, so 40 is position 10 and one step down gives
    // 36.
    transparency->triggerAction(QAbstractSlider::SliderSingleStepSub);
    transparency->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(sheet->m_partValues.transparency, 44);
    EXPECT_EQ(sheet->m_partValues.softness, 40);
    softness->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(sheet->m_partValues.softness, 36);
}

TEST_F(DibEffectTest, OffsetsOutOfRangeAreNeverStored)
{
    OpenPhoto(DIB_PART_VALUES{}, PHOTO_SHADOW{1, RGB(0, 0, 255), 6, 6});
    auto* edit = Page().Item<QLineEdit>(1642);
    edit->setText(QStringLiteral("60"));
    EXPECT_EQ(sheet->m_shadow.offsetX, 6);
    EXPECT_EQ(Page().Item<CSliderCtrl>(1637)->GetPos(), 6);
    edit->setText(QStringLiteral("-12"));
    EXPECT_EQ(sheet->m_shadow.offsetX, -12);
    EXPECT_EQ(Page().Item<CSliderCtrl>(1637)->GetPos(), -12);
    auto* vertical = Page().Item<CSliderCtrl>(1638);
    // Starts one above the lower end, so a single step reaches -20, and the edit and the spin
    // button have to follow the slider.
    vertical->SetPos(-19);
    vertical->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(sheet->m_shadow.offsetY, -20);
    EXPECT_EQ(Page().Item<QLineEdit>(1478)->text(), QStringLiteral("-20"));
    EXPECT_EQ(Page().Item<CSpinButtonCtrl>(1485)->GetPos(), -20);
}

TEST_F(DibEffectTest, UntickingTheShadowHidesItsControlsAndKeepsItsValues)
{
    OpenPhoto(DIB_PART_VALUES{}, PHOTO_SHADOW{1, RGB(0, 128, 0), -7, 9});
    // Checked before the click as well, since controls that never showed would pass the hidden
    // check below for the wrong reason.
    for (int id : CDibEffect::kShadowControls)
        EXPECT_TRUE(Page().GetDlgItem(id)->isVisible()) << id;
    Page().Item<QCheckBox>(1718)->click();
    EXPECT_EQ(sheet->m_shadow.on, 0);
    for (int id : CDibEffect::kShadowControls)
        EXPECT_FALSE(Page().GetDlgItem(id)->isVisible()) << id;
    EXPECT_EQ(sheet->m_shadow.offsetX, -7);
    EXPECT_EQ(sheet->m_shadow.offsetY, 9);
    EXPECT_EQ(sheet->m_shadow.color, RGB(0, 128, 0));
}

} // namespace
