/*
 * Checks the grid's calculations first: reading a pitch, thinning the drawn step, placing the
 * first line and sizing the dots. The later tests pass settings through a profile in a temporary
 * ini file. They load a grid from it, change the grid by dialog or toggle, and read the Config
 * entries back to see that the change was stored.
 */
#include "edit/ViewGrid.h"

#include "platform/profile/Profile.h"
#include "ui/AppResources.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ViewGrid, PitchTextMustLieFromOneToAHundred)
{
    struct Case
    {
        const char* text;
        std::optional<int> pitch;
    };
    // A leading blank and trailing text are tolerated around a number. Text without a number, a
    // value outside 1 to 100 and one too large for an int give no pitch.
    const Case cases[] = {
        {"1", 1},    {"100", 100}, {" 25", 25}, {"25mm", 25}, {"0", {}},
        {"101", {}}, {"-5", {}},   {"", {}},    {"abc", {}},  {"99999999999", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ViewGrid::ParsePitchText(c.text), c.pitch) << c.text;
    EXPECT_EQ(LoadResString(ViewGrid::kPitchRangeMessage),
              QStringLiteral("グリッドのピッチは１から１００の間で指定してください。"));
}

TEST(ViewGrid, ThinningMultipliesThePitchUntilTenPixels)
{
    // 100 units are 4 pixels: 200 is 8, 300 is 12.
    const auto fourPerHundred = [](int units) { return units * 4 / 100; };
    EXPECT_EQ(ViewGrid::DrawStep(100, true, fourPerHundred), 300);
    EXPECT_EQ(ViewGrid::DrawStep(100, false, fourPerHundred), 100);
    // Never beyond ten pitches, however small the step looks.
    EXPECT_EQ(ViewGrid::DrawStep(100, true, [](int) { return 0; }), 1000);
    // Exactly ten pixels is already wide enough, so the step stays at one pitch.
    EXPECT_EQ(ViewGrid::DrawStep(100, true, [](int) { return 10; }), 100);
}

TEST(ViewGrid, FirstLinePassesThroughTheCentreOrStartsOneStepIn)
{
    const RECT page{100, 200, 2200, 3170}; // 2100 × 2970
    const POINT centred = ViewGrid::FirstLine(page, 100, true);
    // The page centre is x = 1150. Ten steps back give 150, while an eleventh would give 50,
    // outside the left edge at 100. Vertically, 14 steps lead from 1685 to 285, just inside the
    // top edge at 200.
    EXPECT_EQ(centred.x, 1150 - 1000);
    EXPECT_EQ(centred.y, 1685 - 1400);
    EXPECT_EQ((1150 - centred.x) % 100, 0);
    const POINT corner = ViewGrid::FirstLine(page, 100, false);
    EXPECT_EQ(corner.x, 200);
    EXPECT_EQ(corner.y, 300);
}

TEST(ViewGrid, DotRadiusFollowsTheZoom)
{
    EXPECT_EQ(ViewGrid::DotRadius(25), 6);
    EXPECT_EQ(ViewGrid::DotRadius(100), 3);
    // The radius has reached its smallest tested value by 150 % and is the same at 400 %.
    EXPECT_EQ(ViewGrid::DotRadius(150), 2);
    EXPECT_EQ(ViewGrid::DotRadius(400), 2);
}

TEST(ViewGrid, DialogShowsCrossesAsDotsAndWritesTheSettings)
{
    QTemporaryDir dir;
    platform::Profile profile(dir.filePath("settings.ini"));
    profile.WriteProfileInt("Config", "GridType", 1);
    profile.WriteProfileInt("Config", "GridPitch", 50);
    ViewGrid grid;
    grid.Load(profile);
    EXPECT_EQ(grid.DialogStyle(), 1);
    // The dialog shows a tenth of the stored pitch: 50 appears as 5, and 12 entered below is
    // stored as 120.
    EXPECT_EQ(grid.DialogPitchMm(), 5);

    // Confirming with the style the dialog itself showed turns the stored type 1 into 2. The
    // result is false although the type changed.
    EXPECT_FALSE(grid.ApplyDialog(5, true, true, grid.DialogStyle(), profile));
    EXPECT_EQ(grid.type, ViewGrid::kDots);
    EXPECT_EQ(profile.GetProfileInt("Config", "GridType", -1), 2);
    EXPECT_EQ(profile.GetProfileInt("Config", "GridFit", -1), 1);
    EXPECT_EQ(profile.GetProfileInt("Config", "GridUse", -1), 1);

    EXPECT_TRUE(grid.ApplyDialog(12, false, true, 0, profile));
    EXPECT_EQ(grid.pitch, 120);
    EXPECT_EQ(grid.type, ViewGrid::kLines);
    EXPECT_EQ(profile.GetProfileInt("Config", "GridPitch", -1), 120);
}

TEST(ViewGrid, LoadKeepsADrawablePitchAndTogglesWrite)
{
    QTemporaryDir dir;
    platform::Profile profile(dir.filePath("settings.ini"));
    ViewGrid grid;
    grid.Load(profile);
    EXPECT_EQ(grid.pitch, 100);
    EXPECT_FALSE(grid.shown);
    // Zero, negative and huge pitches load as 100, the same pitch an empty profile gives.
    for (int bad : {0, -20, 2000000000}) {
        profile.WriteProfileInt("Config", "GridPitch", bad);
        grid.Load(profile);
        EXPECT_EQ(grid.pitch, 100) << bad;
    }
    grid.ToggleShown(profile);
    grid.ToggleSnap(profile);
    EXPECT_EQ(profile.GetProfileInt("Config", "GridUse", -1), 1);
    EXPECT_EQ(profile.GetProfileInt("Config", "GridFit", -1), 1);
    // Hiding the grid writes 0 over the earlier 1, so the next load does not show it again.
    grid.ToggleShown(profile);
    EXPECT_EQ(profile.GetProfileInt("Config", "GridUse", -1), 0);
}

} // namespace
