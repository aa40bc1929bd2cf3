/*
 * Checks how a view's zoom is chosen. It is either a stored preset or a fit computed from the page
 * size, the window and the resolution, and CalcZoom gives the result for the current mode.
 * Stepping in or out starts from that result and switches to a stored preset. At a limit the step
 * changes nothing and returns the id of a message for the user.
 */
#include "edit/ViewZoom.h"

#include "ui/AppResources.h"

#include <gtest/gtest.h>

namespace {

// An A4 portrait page in a window whose width fits it at about 37 %.
ViewZoom::FitInput NarrowWindow()
{
    ViewZoom::FitInput input;
    // The width is the tighter side here, so it decides the page fit.
    input.pageSize = {2100, 2970};
    input.clientWidth = 325;
    input.clientHeight = 2000;
    return input;
}

TEST(ViewZoom, NewViewFitsThePage)
{
    ViewZoom zoom;
    EXPECT_EQ(zoom.GetMode(), ViewZoom::kFitPage);
    // The stored zoom is already 100 in a new view but has no effect while a fit mode is active.
    EXPECT_DOUBLE_EQ(zoom.GetStoredZoom(), 100.0);
    EXPECT_NEAR(zoom.CalcZoom(NarrowWindow()), 36.96, 0.01);
}

TEST(ViewZoom, StepsFromAFitZoomGoToTheNeighbouringPresets)
{
    ViewZoom in;
    // The fit gives 36.96, which lies between the presets 25 and 50, so one step in lands on 50
    // and one step out on 25.
    EXPECT_TRUE(in.ZoomIn(NarrowWindow()).changed);
    EXPECT_EQ(in.GetMode(), ViewZoom::kStored);
    EXPECT_DOUBLE_EQ(in.GetStoredZoom(), 50.0);

    ViewZoom out;
    EXPECT_TRUE(out.ZoomOut(NarrowWindow()).changed);
    EXPECT_DOUBLE_EQ(out.GetStoredZoom(), 25.0);
}

TEST(ViewZoom, StepsWalkThePresetsAndStopAtTheLimitsWithTheirMessages)
{
    ViewZoom zoom;
    ASSERT_TRUE(zoom.SetZoomPreset(32780));
    const ViewZoom::FitInput input = NarrowWindow();
    std::vector<double> seen;
    // The loop ends because a step at 400 reports no change; a step that kept reporting one would
    // run forever.
    while (zoom.ZoomIn(input).changed)
        seen.push_back(zoom.GetStoredZoom());
    EXPECT_EQ(seen, (std::vector<double>{50, 75, 100, 150, 200, 300, 400}));
    const ViewZoom::Step refusedIn = zoom.ZoomIn(input);
    EXPECT_FALSE(refusedIn.changed);
    EXPECT_EQ(refusedIn.messageId, 33024);
    EXPECT_EQ(LoadResString(refusedIn.messageId), QStringLiteral("これ以上の拡大表示はできません！"));

    while (zoom.ZoomOut(input).changed) {
    }
    EXPECT_DOUBLE_EQ(zoom.GetStoredZoom(), 25.0);
    const ViewZoom::Step refusedOut = zoom.ZoomOut(input);
    EXPECT_EQ(refusedOut.messageId, 33025);
    EXPECT_EQ(LoadResString(refusedOut.messageId), QStringLiteral("これ以上の縮小表示はできません！"));
}

TEST(ViewZoom, FitModesStayWithinTheLimits)
{
    ViewZoom zoom;
    ViewZoom::FitInput tiny = NarrowWindow();
    // A 40-pixel window would need far less than 25 %, so the result is held at the lower limit.
    tiny.clientWidth = 40;
    EXPECT_DOUBLE_EQ(zoom.CalcZoom(tiny), 25.0);
    ViewZoom::FitInput huge = NarrowWindow();
    huge.pageSize = {100, 100};
    EXPECT_DOUBLE_EQ(zoom.CalcZoom(huge), 400.0);
    // From a fit zoom held at 400 % there is no zooming in.
    EXPECT_EQ(zoom.ZoomIn(huge).messageId, 33024);
    ViewZoom::FitInput noPages = NarrowWindow();
    noPages.hasPages = false;
    // Without pages the zoom is 0, which is not raised to the 25 % minimum, so callers must expect
    // it.
    EXPECT_DOUBLE_EQ(zoom.CalcZoom(noPages), 0.0);
}

TEST(ViewZoom, FitWidthHeightAndPageTakeTheirRatio)
{
    ViewZoom::FitInput input;
    input.pageSize = {2540, 1270};
    input.clientWidth = 116; // less a 16-pixel scroll bar: 100 pixels
    input.clientHeight = 216;
    input.dpiX = input.dpiY = 10;
    // At 10 dpi 100 pixels are 2540 units (the width at 100 %) and 200 pixels 5080 units (the height
    // at 400 %); the fits take 95 % of that.
    ViewZoom zoom;
    ASSERT_TRUE(zoom.SetZoomMode(ViewZoom::kFitWidth));
    EXPECT_DOUBLE_EQ(zoom.CalcZoom(input), 95.0);
    ASSERT_TRUE(zoom.SetZoomMode(ViewZoom::kFitHeight));
    EXPECT_DOUBLE_EQ(zoom.CalcZoom(input), 380.0);
    ASSERT_TRUE(zoom.SetZoomMode(ViewZoom::kFitPage));
    // The page fit takes the smaller of the two ratios, 95 against 380, so that both sides fit.
    EXPECT_DOUBLE_EQ(zoom.CalcZoom(input), 95.0);
    // The result tells whether the mode changed, so choosing the current mode again gives false.
    EXPECT_FALSE(zoom.SetZoomMode(ViewZoom::kFitPage));
    EXPECT_FALSE(zoom.SetZoomMode(0));
}

TEST(ViewZoom, PresetCommands)
{
    const int expected[] = {25, 50, 75, 100, 150, 200, 300, 400};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(ViewZoom::PresetOfCommand(32780 + i), expected[i]);
    // The eight commands run from 32780 to 32787; the ids on either side give 0, meaning no
    // preset.
    EXPECT_EQ(ViewZoom::PresetOfCommand(32779), 0);
    EXPECT_EQ(ViewZoom::PresetOfCommand(32788), 0);

    ViewZoom zoom;
    EXPECT_TRUE(zoom.SetZoomPreset(32783)); // 100 %, leaving the fit mode
    EXPECT_FALSE(zoom.SetZoomPreset(32783));
    EXPECT_TRUE(zoom.SetZoomMode(ViewZoom::kFitWidth));
    // The stored zoom is still 100 here, yet the same preset counts as a change because it leaves
    // the fit mode.
    EXPECT_TRUE(zoom.SetZoomPreset(32783));
    EXPECT_FALSE(zoom.SetZoomPreset(40000));
}

TEST(ViewZoom, StatusText)
{
    // The percentage is cut, not rounded (36.96 shows as 36), and padded on the left to three
    // places so the text keeps its width.
    EXPECT_EQ(ViewZoom::FormatZoomText(36.96), " 36% ");
    EXPECT_EQ(ViewZoom::FormatZoomText(400), "400% ");
}

} // namespace
