/*
 * Checks how SetStyles turns line, arrow, fill, image item and effect records into the drawing
 * state of a CKxFDC, and what SetDefaultStyles writes into the records themselves. The context
 * tests build a probe over a 10 by 10 recording device, load records and read the members back; no
 * shape is drawn. Several tests load one probe again and again, and since a load leaves some
 * members untouched, the order of those calls is part of what they check.
 */
#include "render/KxFDCTestSupport.h"

#include "image/DibFunctions.h"
#include "platform/gdi/RecordingDeviceContext.h"
#include "records/ImageEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Sets the fields directly and does not go through SetDefaultStyles, as Fill does.
LINE_STYLE Line(int kind, double width, COLORREF color)
{
    LINE_STYLE line;
    line.kind = kind;
    line.width = width;
    line.color = color;
    return line;
}

// Starts from the defaults so that the gradient, stop and repeat fields the caller does not name
// hold known values. The null line and arrow pointers are skipped by SetDefaultStyles.
FILL_STYLE Fill(int kind, COLORREF color, COLORREF hatchColor)
{
    FILL_STYLE fill;
    SetDefaultStyles(nullptr, nullptr, &fill);
    fill.kind = kind;
    fill.color = color;
    fill.hatchColor = hatchColor;
    return fill;
}

} // namespace

TEST(KxFDCSetStyles, HeadLengthFollowsSizeModeFromWidthRaisedToFive)
{
    // The custom value is put into the arrow record for each row but decides the result in mode 3
    // only. The other rows pass 0, so a length wrongly taken from the record would show up as 0.
    struct Case
    {
        double width;
        int lengthMode;
        double custom;
        double expected;
    };
    // Modes 0, 1 and 2 multiply the raised width by 1, 2 and 3. The NaN row shows the base
    // directly: 5 x 2 = 10.
    const Case cases[] = {
        {2.0, 0, 0.0, 5.0},                                       // below 5: raised to 5, kept
        {2.0, 2, 0.0, 15.0},                                      // raised, tripled
        {8.0, 1, 0.0, 16.0},                                      // doubled
        {8.0, 0, 0.0, 8.0},                                       // kept
        {8.0, 7, 0.0, 16.0},                                      // an unknown mode doubles
        {2.0, 3, 12.5, 12.5},                                     // custom, whatever the width
        {40.0, 3, 12.5, 12.5},                                    // likewise
        {std::numeric_limits<double>::quiet_NaN(), 1, 0.0, 10.0}, // a damaged width counts as below 5
    };
    platform::RecordingDeviceContext dc(10, 10);
    ProbeKxFDC fdc(dc);
    for (const Case& c : cases) {
        // The head length is derived from the line's width, so the arrow record has to be loaded
        // together with a line.
        const LINE_STYLE line = Line(1, c.width, 0);
        ARROW_STYLE arrow;
        arrow.lengthMode = c.lengthMode;
        arrow.length = c.custom;
        fdc.SetStyles(&line, &arrow, nullptr, nullptr, nullptr);
        EXPECT_DOUBLE_EQ(fdc.m_arrowLength, c.expected) << "width " << c.width << " mode " << c.lengthMode;
    }
}

TEST(KxFDCSetStyles, HeadAngleFollowsAngleMode)
{
    // Modes 0 to 3 are presets in steps of 15 degrees. Mode 4 takes the angle of the record, and
    // so does the unknown mode 7, unlike an unknown length mode, which falls back to a preset
    // factor.
    const struct
    {
        int mode;
        double expected;
    } cases[] = {{0, 15.0}, {1, 30.0}, {2, 45.0}, {3, 60.0}, {4, 50.0}, {7, 50.0}};
    platform::RecordingDeviceContext dc(10, 10);
    ProbeKxFDC fdc(dc);
    const LINE_STYLE line = Line(1, 1.0, 0);
    for (const auto& c : cases) {
        ARROW_STYLE arrow;
        arrow.angleMode = c.mode;
        // 50 is none of the preset angles, so a result of 50 can only come from the record.
        arrow.angle = 50;
        fdc.SetStyles(&line, &arrow, nullptr, nullptr, nullptr);
        EXPECT_DOUBLE_EQ(fdc.m_arrowAngle, c.expected) << "mode " << c.mode;
    }
}

// Three loads follow each other on one probe: line, arrow and fill; then the arrow alone; then the
// line alone. The later assertions depend on what the earlier loads left, so the loads cannot be
// reordered or split over fresh probes.
TEST(KxFDCSetStyles, ArrowCountsOnlyWithALineAndEachLoadClearsKindsAndEnds)
{
    platform::RecordingDeviceContext dc(10, 10);
    ProbeKxFDC fdc(dc);
    const LINE_STYLE line = Line(3, 4.0, RGB(1, 2, 3));
    ARROW_STYLE arrow;
    arrow.ends = 3;
    arrow.headKind = 2;
    const FILL_STYLE fill = Fill(1, RGB(9, 9, 9), 0);
    fdc.SetStyles(&line, &arrow, &fill, nullptr, nullptr);
    EXPECT_EQ(fdc.m_lineKind, 3);
    EXPECT_EQ(fdc.m_lineWidth, 4.0);
    EXPECT_EQ(fdc.m_lineColor, RGB(1, 2, 3));
    EXPECT_EQ(fdc.m_arrowEnds, 3);
    EXPECT_EQ(fdc.m_arrowKind, 2);
    EXPECT_EQ(fdc.m_fillKind, 1);

    // No line: no frame and no arrowheads, though the arrow record asks for them.
    fdc.SetStyles(nullptr, &arrow, nullptr, nullptr, nullptr);
    EXPECT_EQ(fdc.m_lineKind, 0);
    EXPECT_EQ(fdc.m_arrowEnds, 0);
    EXPECT_EQ(fdc.m_fillKind, 0);
    // What the load did not set carries over.
    EXPECT_EQ(fdc.m_lineWidth, 4.0);
    EXPECT_EQ(fdc.m_lineColor, RGB(1, 2, 3));
    EXPECT_EQ(fdc.m_fillColor, RGB(9, 9, 9));

    // A line without an arrow record leaves the head settings of the previous load.
    fdc.SetStyles(&line, nullptr, nullptr, nullptr, nullptr);
    // The 3 of the first load does not come back, because the second load set the ends to 0. Head
    // kind 2 has lasted through both later loads.
    EXPECT_EQ(fdc.m_arrowEnds, 0);
    EXPECT_EQ(fdc.m_arrowKind, 2);
}

// A solid fill takes the fill colour only, a hatch takes both colours, and a gradient or an image
// takes neither. Each load offers colours that differ from the ones it must leave alone, so an
// unwanted copy is noticed.
TEST(KxFDCSetStyles, FillColoursCarryOverToKindsThatDoNotUseThem)
{
    platform::RecordingDeviceContext dc(10, 10);
    ProbeKxFDC fdc(dc);
    const COLORREF green = RGB(0, 255, 0);
    const COLORREF red = RGB(255, 0, 0);
    const COLORREF blue = RGB(0, 0, 255);

    const FILL_STYLE solid = Fill(1, green, red);
    fdc.SetStyles(nullptr, nullptr, &solid, nullptr, nullptr);
    EXPECT_EQ(fdc.m_fillColor, green);
    EXPECT_EQ(fdc.m_hatchColor, 0xFFFFFFu) << "a solid fill does not take the hatch colour";

    const FILL_STYLE gradient = Fill(3, blue, blue);
    fdc.SetStyles(nullptr, nullptr, &gradient, nullptr, nullptr);
    EXPECT_EQ(fdc.m_fillKind, 3);
    EXPECT_EQ(fdc.m_fillColor, green);
    EXPECT_EQ(fdc.m_hatchColor, 0xFFFFFFu);

    const FILL_STYLE hatch = Fill(2, blue, red);
    fdc.SetStyles(nullptr, nullptr, &hatch, nullptr, nullptr);
    // The hatch is the first load here to replace both colours; the image fill below has to leave
    // this blue and red in place.
    EXPECT_EQ(fdc.m_fillColor, blue);
    EXPECT_EQ(fdc.m_hatchColor, red);

    const FILL_STYLE image = Fill(4, green, green);
    fdc.SetStyles(nullptr, nullptr, &image, nullptr, nullptr);
    EXPECT_EQ(fdc.m_fillColor, blue);
    EXPECT_EQ(fdc.m_hatchColor, red);
}

TEST(KxFDCSetStyles, GradientFieldsAreCopiedAndNormalised)
{
    platform::RecordingDeviceContext dc(10, 10);
    ProbeKxFDC fdc(dc);
    // The fields below get values that differ from the defaults, so a field that SetStyles fails
    // to copy cannot pass by chance.
    FILL_STYLE fill = Fill(3, 0, 0);
    fill.hatchKind = 4;
    fill.gradientKind = 9;
    fill.gradientResolution = 128;
    fill.gradientAngle = 33.5;
    fill.gradientCenter = {25.0, 75.0};
    const WORD block[5] = {0x0201, 40, 70, 5, 6};
    std::copy_n(block, 5, fill.gradientExParam);
    fill.stopCount = 3;
    // Only the first three entries count at first, and they are out of order so that sorting is
    // needed. The other five matter once the count is damaged further down.
    const int positions[8] = {80, 10, 50, 1, 2, 3, 4, 5};
    const COLORREF colors[8] = {0xA, 0xB, 0xC, 1, 2, 3, 4, 5};
    std::copy_n(positions, 8, fill.stopPositions);
    std::copy_n(colors, 8, fill.stopColors);
    fill.repeatCount = 4;

    // Stops beyond the count keep what an earlier load left.
    fdc.m_stopPositions[3] = 77;
    fdc.m_stopColors[3] = 0x77;
    fdc.SetStyles(nullptr, nullptr, &fill, nullptr, nullptr);
    EXPECT_EQ(fdc.m_hatchKind, 4);
    EXPECT_EQ(fdc.m_gradientKind, 9);
    EXPECT_EQ(fdc.m_gradientResolution, 128);
    EXPECT_EQ(fdc.m_gradientAngle, 33.5);
    EXPECT_EQ(fdc.m_gradientCenterX, 25.0);
    EXPECT_EQ(fdc.m_gradientCenterY, 75.0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(fdc.m_gradientBlock[i], block[i]) << i;
    EXPECT_EQ(fdc.m_repeatCount, 4);
    // The count has to be right before the stops are compared, since it decides how many entries
    // were loaded and sorted.
    ASSERT_EQ(fdc.m_stopCount, 3);
    // Sorted by position with their colours.
    const int sortedPositions[4] = {10, 50, 80, 77};
    const COLORREF sortedColors[4] = {0xB, 0xC, 0xA, 0x77};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(fdc.m_stopPositions[i], sortedPositions[i]) << i;
        EXPECT_EQ(fdc.m_stopColors[i], sortedColors[i]) << i;
    }

    // Damaged counts and kinds: never more than eight stops read, then brought into range.
    fill.stopCount = 1000;
    fill.stopPositions[7] = 99;
    fdc.SetStyles(nullptr, nullptr, &fill, nullptr, nullptr);
    // A count of 1000 is not cut down to 8 but ends as 2, the number of stops SetDefaultStyles
    // also gives.
    EXPECT_EQ(fdc.m_stopCount, 2);
    fill.stopCount = -5;
    fill.kind = 17;
    LINE_STYLE line = Line(42, 1.0, 0);
    fdc.SetStyles(&line, nullptr, &fill, nullptr, nullptr);
    // Fill kind 17 and line kind 42 both become 1 and not 0, which would mean no fill and no line.
    EXPECT_EQ(fdc.m_fillKind, 1);
    EXPECT_EQ(fdc.m_lineKind, 1);
}

TEST(KxFDCSetStyles, ImageItemGivesTheBorrowedPictureAMaskCopyAndTheEffectPercentages)
{
    // The context keeps the handle of this picture without copying it, so the picture is declared
    // before the context and is destroyed after it.
    CDIB dib;
    MASK_INFO mask{CreateMaskDib(4, 4, true), 0, 4, 4};
    // The size is read back from the allocated block, so it matches what the allocation really
    // holds.
    mask.size = static_cast<DWORD>(platform::GlobalSize(mask.handle));
    ASSERT_EQ(dib.Attach(CreateSolidDib24(4, 4, RGB(0, 200, 0)), &mask), 0);
    TestImageItem item(&dib);
    IMAGE_EFFECT effect;
    // Four different values, one of them negative, reveal swapped axes or a lost sign.
    effect.clipWidthPct = 80;
    effect.clipHeightPct = 60;
    effect.clipOffsetXPct = -10;
    effect.clipOffsetYPct = 20;
    const FILL_STYLE fill = Fill(4, 0, 0);

    platform::RecordingDeviceContext dc(10, 10);
    ProbeKxFDC fdc(dc);
    fdc.SetStyles(nullptr, nullptr, &fill, &item, &effect);
    // The same handle as in the picture: the image is borrowed, while the mask below is
    // duplicated.
    EXPECT_EQ(fdc.m_fillImage, dib.m_hDib);
    ASSERT_NE(fdc.m_fillMask.handle, nullptr);
    EXPECT_NE(fdc.m_fillMask.handle, dib.m_mask.handle) << "the context owns a copy";
    EXPECT_EQ(fdc.m_fillMask.width, 4);
    EXPECT_EQ(platform::GlobalSize(fdc.m_fillMask.handle), platform::GlobalSize(dib.m_mask.handle));
    EXPECT_EQ(fdc.m_imageSizePercentX, 80);
    EXPECT_EQ(fdc.m_imageSizePercentY, 60);
    EXPECT_EQ(fdc.m_imageOffsetPercentX, -10);
    EXPECT_EQ(fdc.m_imageOffsetPercentY, 20);

    // Loading again replaces the copy (the sanitizer build sees a leak or double free otherwise).
    fdc.SetStyles(nullptr, nullptr, &fill, &item, nullptr);
    EXPECT_EQ(fdc.m_fillImage, dib.m_hDib);
    EXPECT_NE(fdc.m_fillMask.handle, nullptr);
    // With an item but no effect record the percentages return to full size and no offset; the 80
    // of the first load does not linger.
    EXPECT_EQ(fdc.m_imageSizePercentX, 100);
    EXPECT_EQ(fdc.m_imageOffsetPercentY, 0);

    // A fill without an item resets the image; no fill record leaves it alone.
    fdc.SetStyles(nullptr, nullptr, &fill, &item, &effect);
    // The load before this one put 80 back, so the checks below can tell untouched values from
    // reset ones.
    fdc.SetStyles(nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(fdc.m_fillImage, dib.m_hDib);
    EXPECT_EQ(fdc.m_imageSizePercentX, 80);
    // The effect record is passed but has no influence without an item: the width becomes 100, not
    // 80.
    fdc.SetStyles(nullptr, nullptr, &fill, nullptr, &effect);
    EXPECT_EQ(fdc.m_fillImage, nullptr);
    EXPECT_EQ(fdc.m_fillMask.handle, nullptr);
    EXPECT_EQ(fdc.m_imageSizePercentX, 100);
    EXPECT_EQ(fdc.m_imageOffsetPercentX, 0);
}

TEST(KxFDCSetStyles, ItemsWithoutPictureOrMaskGiveEmptyCopies)
{
    CDIB unmasked;
    ASSERT_EQ(unmasked.Attach(CreateSolidDib24(2, 2, 0)), 0);
    CDIB empty;
    // The three items differ in where the chain ends: a picture without a mask, no picture object
    // at all, and a picture object that was never attached to a bitmap.
    TestImageItem withoutMask(&unmasked), withoutDib(nullptr), emptyDib(&empty);
    const FILL_STYLE fill = Fill(4, 0, 0);
    const struct
    {
        const char* name;
        TestImageItem* item;
        platform::HGLOBAL image;
    } cases[] = {{"no mask", &withoutMask, unmasked.m_hDib},
                 {"no picture", &withoutDib, nullptr},
                 {"empty picture", &emptyDib, nullptr}};
    for (const auto& c : cases) {
        // A fresh context for each case keeps the image of the first case from showing up in the
        // next.
        platform::RecordingDeviceContext dc(10, 10);
        ProbeKxFDC fdc(dc);
        fdc.SetStyles(nullptr, nullptr, &fill, c.item, nullptr);
        EXPECT_EQ(fdc.m_fillImage, c.image) << c.name;
        EXPECT_EQ(fdc.m_fillMask.handle, nullptr) << c.name;
        EXPECT_EQ(fdc.m_fillMask.size, 0u) << c.name;
    }
}

// The normal load first gives the state other values, such as kind 3 and width 7, so each value
// checked afterwards must have been written by SetTrackingStyle.
TEST(KxFDCSetStyles, TrackingStyleIsAWhiteDottedHairlineWithoutFill)
{
    platform::RecordingDeviceContext dc(10, 10);
    ProbeKxFDC fdc(dc);
    const LINE_STYLE line = Line(3, 7.0, RGB(1, 2, 3));
    ARROW_STYLE arrow;
    arrow.ends = 3;
    const FILL_STYLE fill = Fill(1, RGB(4, 5, 6), 0);
    fdc.SetStyles(&line, &arrow, &fill, nullptr, nullptr);
    fdc.SetTrackingStyle();
    EXPECT_EQ(fdc.m_lineKind, 2);
    EXPECT_EQ(fdc.m_lineWidth, 0.0);
    EXPECT_EQ(fdc.m_lineColor, 0xFFFFFFu);
    EXPECT_EQ(fdc.m_arrowEnds, 0);
    EXPECT_EQ(fdc.m_fillKind, 0);
}

TEST(KxFDCDefaultStyles, WritesTheDefaultsAndLeavesTheOtherStops)
{
    // The records are filled with values other than the defaults first, so a field that
    // SetDefaultStyles leaves out is noticed.
    LINE_STYLE line = Line(4, 9.0, 0x123456);
    ARROW_STYLE arrow{3, 3, 4, 77, 3, {}, 99.0};
    FILL_STYLE fill;
    fill.kind = 3;
    fill.color = fill.hatchColor = 0x123456;
    fill.gradientKind = 5;
    fill.gradientResolution = 7;
    fill.gradientAngle = 45.0;
    fill.gradientCenter = {3.0, 4.0};
    std::fill(std::begin(fill.gradientExParam), std::end(fill.gradientExParam), WORD{9});
    fill.stopCount = 8;
    // All eight stops get 55. Only the first two are overwritten, with 0 and 100, and the
    // remaining six must still read 55 at the end.
    std::fill(std::begin(fill.stopPositions), std::end(fill.stopPositions), 55);
    std::fill(std::begin(fill.stopColors), std::end(fill.stopColors), 0x555555u);
    fill.repeatCount = 3;

    SetDefaultStyles(&line, &arrow, &fill);
    EXPECT_EQ(line.kind, 1);
    EXPECT_EQ(line.width, 0.0);
    EXPECT_EQ(line.color, 0u);
    EXPECT_EQ(arrow.headKind, 0);
    EXPECT_EQ(arrow.ends, 0);
    EXPECT_EQ(arrow.angleMode, 1);
    // This agrees with angle mode 1, which gives 30 degrees by itself.
    EXPECT_EQ(arrow.angle, 30);
    EXPECT_EQ(arrow.lengthMode, 1);
    // Used only once the length mode is 3. Under the default mode 1 and default width 0 the head
    // is 5 x 2 = 10 long.
    EXPECT_EQ(arrow.length, 15.0);
    EXPECT_EQ(fill.kind, 0);
    EXPECT_EQ(fill.hatchKind, 0);
    EXPECT_EQ(fill.color, 0u);
    EXPECT_EQ(fill.hatchColor, 0xFFFFFFu);
    EXPECT_EQ(fill.gradientKind, 0);
    EXPECT_EQ(fill.gradientResolution, 256);
    EXPECT_EQ(fill.gradientAngle, 0.0);
    EXPECT_EQ(fill.gradientCenter.x, 0.0);
    EXPECT_EQ(fill.gradientCenter.y, 0.0);
    for (const WORD w : fill.gradientExParam)
        EXPECT_EQ(w, 0);
    EXPECT_EQ(fill.stopCount, 2);
    EXPECT_EQ(fill.stopPositions[0], 0);
    EXPECT_EQ(fill.stopPositions[1], 100);
    EXPECT_EQ(fill.stopColors[0], 0u);
    EXPECT_EQ(fill.stopColors[1], 0xFFFFFFu);
    for (int i = 2; i < 8; ++i) {
        EXPECT_EQ(fill.stopPositions[i], 55) << i;
        EXPECT_EQ(fill.stopColors[i], 0x555555u) << i;
    }
    EXPECT_EQ(fill.repeatCount, 1);

    // Null records are skipped.
    LINE_STYLE other = Line(4, 9.0, 0x123456);
    SetDefaultStyles(nullptr, nullptr, nullptr);
    // The line is still written when the other two pointers are null, so each record is handled on
    // its own.
    SetDefaultStyles(&other, nullptr, nullptr);
    EXPECT_EQ(other.kind, 1);
}
