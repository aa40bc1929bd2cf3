/*
 * Draws rotated rectangles into a 100 x 100 recording context and checks where the colour lands.
 * Each test hands its styles to the drawing context first and then calls FillRotatedRect, which
 * fills the turned shape and returns whether an outline was stroked. Probe points are chosen so
 * that a missing turn, or a turn about the wrong point, would hit the wrong colour.
 */
#include "render/FillTestSupport.h"
#include "render/KxFDCTestSupport.h"

#include <gtest/gtest.h>

using namespace filltest;

namespace {

// Kind 0 means that no outline is stroked.
LINE_STYLE NoLine()
{
    LINE_STYLE line;
    line.kind = 0;
    return line;
}

// The defaults fill in the fields that are not set here; the null arguments leave out the other
// two styles.
FILL_STYLE SolidFill(COLORREF color)
{
    FILL_STYLE fill;
    SetDefaultStyles(nullptr, nullptr, &fill);
    fill.kind = 1;
    fill.color = color;
    return fill;
}

} // namespace

TEST(KxFDCFillRotatedRect, TurnsTheRectangleAboutTheCentreBeforeFilling)
{
    struct Case
    {
        double angle;
        DPoint centre;
        POINT inside;
        POINT outside;
    };
    // The rectangle 40..60 x 45..55.
    const Case cases[] = {
        {90.0, {50, 50}, {50, 42}, {42, 50}},   // upright now: 45..55 x 40..60
        {-270.0, {50, 50}, {50, 42}, {42, 50}}, // the same after normalising
        {450.0, {50, 50}, {50, 42}, {42, 50}},
        {90.0, {40, 45}, {45, 30}, {50, 50}}, // about its top-left corner: 40..50 x 25..45
        {0.0, {0, 0}, {42, 50}, {50, 42}},
    };
    const FILL_STYLE fill = SolidFill(kRed);
    const LINE_STYLE line = NoLine();
    // The first three cases look the same for either direction of turn, as the rectangle is
    // symmetric about its middle. The fourth fixes it as counter-clockwise: about (40, 45) the
    // long side points up, to y = 25.
    for (const Case& c : cases) {
        // A fresh context per case, so red from an earlier case cannot satisfy a later probe.
        platform::RecordingDeviceContext dc(100, 100);
        // Smoothed edges would mix colours, and the comparisons here are exact.
        dc.SetAntialiasing(false);
        CKxFDC fdc(dc);
        fdc.SetStyles(&line, nullptr, &fill, nullptr, nullptr);
        EXPECT_FALSE(fdc.FillRotatedRect(DRect{40, 45, 60, 55}, c.angle, c.centre)) << "no line to stroke";
        EXPECT_EQ(PixelAt(dc.Image(), c.inside.x, c.inside.y), kRed) << c.angle;
        EXPECT_EQ(PixelAt(dc.Image(), c.outside.x, c.outside.y), kWhite) << c.angle;
    }
}

TEST(KxFDCFillRotatedRect, StrokesTheTurnedOutline)
{
    platform::RecordingDeviceContext dc(100, 100);
    dc.SetAntialiasing(false);
    CKxFDC fdc(dc);
    LINE_STYLE line;
    line.kind = 1;
    line.color = kBlue;
    const FILL_STYLE fill = SolidFill(kRed);
    fdc.SetStyles(&line, nullptr, &fill, nullptr, nullptr);
    EXPECT_TRUE(fdc.FillRotatedRect(DRect{40, 45, 60, 55}, 90.0, DPoint{50, 50}));
    EXPECT_EQ(PixelAt(dc.Image(), 45, 50), kBlue);
    EXPECT_EQ(PixelAt(dc.Image(), 55, 50), kBlue);
    EXPECT_EQ(PixelAt(dc.Image(), 50, 40), kBlue);
    EXPECT_EQ(PixelAt(dc.Image(), 50, 50), kRed);
    // Two pixels below the turned rectangle, which ends at y = 60.
    EXPECT_EQ(PixelAt(dc.Image(), 50, 62), kWhite);
}

TEST(KxFDCFillRotatedRect, GradientFollowsTheTurn)
{
    // A left-to-right gradient from red to blue on a rectangle turned a quarter: red at the bottom,
    // blue at the top.
    platform::RecordingDeviceContext dc(100, 100);
    CKxFDC fdc(dc);
    FILL_STYLE fill;
    SetDefaultStyles(nullptr, nullptr, &fill);
    fill.kind = 3;
    fill.stopColors[0] = kRed;
    fill.stopColors[1] = kBlue;
    const LINE_STYLE line = NoLine();
    fdc.SetStyles(&line, nullptr, &fill, nullptr, nullptr);
    fdc.FillRotatedRect(DRect{20, 40, 80, 60}, 90.0, DPoint{50, 50});
    // The turned rectangle spans y from 20 to 80, so y = 77 is 3/60 into the ramp and about 13
    // levels off pure red, within the tolerance of 24.
    EXPECT_TRUE(Near(PixelAt(dc.Image(), 50, 77), kRed, 24)) << std::hex << PixelAt(dc.Image(), 50, 77);
    EXPECT_TRUE(Near(PixelAt(dc.Image(), 50, 23), kBlue, 24)) << std::hex << PixelAt(dc.Image(), 50, 23);
    EXPECT_EQ(PixelAt(dc.Image(), 30, 50), kWhite) << "outside the turned rectangle";
}

TEST(KxFDCTrackingStyle, OutlineDrawnTwiceWithExclusiveOrLeavesNoTrace)
{
    platform::RecordingDeviceContext dc(100, 100);
    PaintStripes(dc, 100, 100);
    // Taken as a deep copy after the stripes and before the outline, so later drawing cannot
    // change it.
    const QImage before = dc.Image().copy();
    CKxFDC fdc(dc);
    const FILL_STYLE fill = SolidFill(kRed);
    fdc.SetStyles(nullptr, nullptr, &fill, nullptr, nullptr);
    // Must follow SetStyles, since it replaces the red fill just set with an outline only.
    fdc.SetTrackingStyle();
    // Exclusive or undoes itself when the same pixels are drawn again with the same pen, so the
    // second call has to repeat the rectangle, angle and centre exactly.
    dc.SetROP2(R2_XORPEN);
    const DRect rect{20, 20, 80, 70};
    EXPECT_TRUE(fdc.FillRotatedRect(rect, 30.0, rect.CenterPoint()));
    EXPECT_NE(dc.Image(), before) << "the outline shows";
    EXPECT_EQ(PixelAt(dc.Image(), 50, 45), PixelAt(before, 50, 45)) << "nothing is filled";
    fdc.FillRotatedRect(rect, 30.0, rect.CenterPoint());
    EXPECT_EQ(dc.Image(), before);
}
