/*
 * Checks the gradient fill: the size of the picture it stretches over the box, the clip to the
 * shape, the print-invert sequence, the colour along the run and the stop table behind it. No test
 * here sets the fill kind, because SetGradient is enough for the next FillPolygon to draw a
 * gradient. Fills are judged by their StretchDIBits lines and by pixels, while the colour rules
 * are tested by calling GradientColorAt without any fill.
 */
#include "render/FillTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace filltest;

namespace {

const DPoint kTriangle[] = {{10, 10}, {190, 10}, {10, 190}};
const DRect kTriangleBox{10, 10, 190, 190};

} // namespace

TEST(FillGradient, PictureSideFollowsResolutionAndRepeatWithinLimits)
{
    struct Case
    {
        int resolution;
        int repeat;
        const char* size;
    };
    // The side is resolution times repeat, with the repeat held to 1..100 and the product to
    // 16..512. So 256 x 3 = 768 becomes 512, and 4 x 1 becomes 16. In the last row 200 counts as
    // 100 and 3 x 100 = 300 stays, which shows that the lower limit applies to the product and not
    // to the resolution.
    const Case cases[] = {{256, 1, "256x256"}, {256, 3, "512x512"},  {4, 1, "16x16"},
                          {100, 0, "100x100"}, {64, 200, "512x512"}, {3, 200, "300x300"}};
    const DPoint rect[] = {{10, 20}, {110, 20}, {110, 70}, {10, 70}};
    for (const Case& c : cases) {
        platform::RecordingDeviceContext dc(200, 200);
        FillFDC fdc(dc);
        fdc.SetGradient(0, 0, kRed, kBlue);
        fdc.m_gradientResolution = c.resolution;
        fdc.m_repeatCount = c.repeat;
        fdc.FillPolygon(rect, 4, DRect{10, 20, 110, 70}, 0, DPoint{60, 45});
        const auto blits = LinesOf(dc, "StretchDIBits");
        ASSERT_EQ(blits.size(), 1u) << c.resolution << " x " << c.repeat;
        EXPECT_EQ(blits[0], std::string("StretchDIBits 24bpp ") + c.size + " -> 10,20,100,50 rop=00CC0020");
        // Drawing counts the repeat as 1..100 but leaves the stored value alone.
        EXPECT_EQ(fdc.m_repeatCount, c.repeat);
    }
}

TEST(FillGradient, GradientIsClippedToTheShapeAndRunsAcrossItsBox)
{
    platform::RecordingDeviceContext dc(200, 200);
    FillFDC fdc(dc);
    fdc.SetGradient(0, 0, kRed, kBlue);
    fdc.FillPolygon(kTriangle, 3, kTriangleBox, 0, DPoint{100, 100});
    ASSERT_EQ(LinesOf(dc, "SelectClipPath").size(), 1u);
    const QImage& image = dc.Image();
    // The run spans x = 10..190. At 185 it is 5/180 short of the end, about 7 levels of 255, hence
    // the wider tolerance there; x = 100 is exactly halfway.
    EXPECT_TRUE(Near(PixelAt(image, 11, 100), kRed, 4));
    EXPECT_TRUE(Near(PixelAt(image, 185, 12), kBlue, 8));
    EXPECT_TRUE(Near(PixelAt(image, 100, 50), RGB(128, 0, 127), 4));
    // Inside the box but outside the triangle, and outside the box.
    EXPECT_EQ(PixelAt(image, 150, 150), kWhite);
    EXPECT_EQ(PixelAt(image, 5, 100), kWhite);
    // The clip goes with the saved state.
    RECT clip{};
    dc.GetClipBox(&clip);
    EXPECT_EQ(clip.right - clip.left, 200);
    EXPECT_EQ(clip.bottom - clip.top, 200);
}

TEST(FillGradient, ShapeWithoutAreaDrawsNoGradient)
{
    platform::RecordingDeviceContext dc(200, 200);
    FillFDC fdc(dc);
    fdc.SetGradient(0, 0, kRed, kBlue);
    // Three points on one horizontal line, so the box has height 0.
    const DPoint line[] = {{10, 10}, {100, 10}, {190, 10}};
    fdc.FillPolygon(line, 3, DRect{10, 10, 190, 10}, 0, DPoint{100, 10});
    EXPECT_TRUE(LinesOf(dc, "StretchDIBits").empty());
}

TEST(FillGradient, PrintInvertSequenceGivesTheSamePictureAsTheClip)
{
    for (const int kind : {0, 1, 9}) {
        QImage pictures[2];
        for (const int invert : {0, 1}) {
            platform::RecordingDeviceContext dc(200, 200);
            PaintStripes(dc, 200, 200);
            // Drops the log lines of the stripes so that only the blits of the fill are counted.
            // The painted stripes stay in the image.
            dc.Clear();
            FillFDC fdc(dc);
            fdc.SetGradient(kind, 30, kRed, kBlue);
            fdc.m_gradientBlock[1] = 50;
            fdc.m_gradientBlock[2] = 20;
            EXPECT_EQ(fdc.SetPrintInvert(invert), 0);
            fdc.FillPolygon(kTriangle, 3, kTriangleBox, 0, DPoint{100, 100});
            const auto blits = LinesOf(dc, "StretchDIBits");
            if (invert) {
                // Two XOR blits enclose a 1bpp copy. Where the copy does not reach, the XORs
                // cancel and the stripes come back; where it has left black, the second XOR yields
                // the gradient itself.
                ASSERT_EQ(blits.size(), 3u);
                EXPECT_NE(blits[0].find("rop=00660046"), std::string::npos);
                EXPECT_EQ(blits[1], "StretchDIBits 1bpp 8x8 -> 10,10,180,180 rop=00CC0020");
                EXPECT_NE(blits[2].find("rop=00660046"), std::string::npos);
            } else {
                ASSERT_EQ(blits.size(), 1u);
            }
            // A deep copy, since the context ends with this pass.
            pictures[invert] = dc.Image().copy();
        }
        EXPECT_EQ(pictures[0], pictures[1]) << "kind " << kind;
        EXPECT_EQ(PixelAt(pictures[1], 150, 150), RGB(200, 40, 40)) << "stripe outside the shape";
    }
}

TEST(FillGradient, ColourAtTotalZeroOrLessIsStopZero)
{
    platform::RecordingDeviceContext dc(10, 10);
    FillFDC fdc(dc);
    fdc.SetGradient(0, 0, kGreen, kBlue);
    EXPECT_EQ(fdc.GradientColorAt(0, 5), kGreen);
    EXPECT_EQ(fdc.GradientColorAt(-10, 5), kGreen);
    EXPECT_EQ(fdc.GradientColorAt(200, 200), kBlue);
    // Halfway, each channel has moved by 127: green falls from 255 to 128 and blue rises from 0 to
    // 127.
    EXPECT_EQ(fdc.GradientColorAt(200, 100), RGB(0, 128, 127));
}

TEST(FillGradient, NormalizedStopsAreSortedWithTheirColours)
{
    platform::RecordingDeviceContext dc(10, 10);
    FillFDC fdc(dc);
    fdc.SetGradient(0, 0, kBlue, kRed);
    // Blue now sits at 100 and red at 0. Sorting the positions without the colours would leave
    // blue at the start.
    fdc.m_stopPositions[0] = 100;
    fdc.m_stopPositions[1] = 0;
    fdc.Normalize();
    EXPECT_EQ(fdc.GradientColorAt(100, 0), kRed);
    EXPECT_EQ(fdc.GradientColorAt(100, 100), kBlue);

    // Nine stops count as two, before and after normalising.
    fdc.m_stopCount = 9;
    EXPECT_EQ(fdc.GradientColorAt(100, 0), kRed);
    EXPECT_EQ(fdc.GradientColorAt(100, 100), kBlue);
    // Reading a colour already treats the count as 2; Normalize also stores it.
    fdc.Normalize();
    EXPECT_EQ(fdc.m_stopCount, 2);
}

TEST(FillGradient, StopLookupIsBuiltFromTheCurrentStopsAtEveryFill)
{
    platform::RecordingDeviceContext dc(200, 200);
    FillFDC fdc(dc);
    fdc.SetGradient(0, 0, kRed, kBlue);
    fdc.m_stopPositions[0] = 20;
    fdc.m_stopPositions[1] = 80;
    fdc.FillPolygon(kTriangle, 3, kTriangleBox, 0, DPoint{100, 100});
    // The table is indexed by percent and holds the stop that lies there, with -1 ahead of the
    // first stop.
    EXPECT_EQ(fdc.m_stopLookup[19], -1);
    EXPECT_EQ(fdc.m_stopLookup[20], 0);
    EXPECT_EQ(fdc.m_stopLookup[80], 1);
    fdc.m_repeatCount = 2;
    fdc.FillPolygon(kTriangle, 3, kTriangleBox, 0, DPoint{100, 100});
    // With two repeats each run takes 50 entries, so the stop at 20 moves to 20 / 2 = 10 and
    // appears again at 50 + 10 = 60.
    EXPECT_EQ(fdc.m_stopLookup[9], -1);
    EXPECT_EQ(fdc.m_stopLookup[10], 0);
    EXPECT_EQ(fdc.m_stopLookup[60], 0);
}
