/*
 * Checks fill kind 4, which stretches a DIB over a shape: where the percentages place it, which
 * inputs draw nothing, how a turned rectangle clips it, and what a mask or a strong reduction
 * does. SetFillImage passes the image as a global memory handle together with a MASK_INFO, and
 * then either FillPolygon or FillImageRotatedRect draws it. The tests keep the image in a
 * GlobalBlock that outlives the FillFDC using it. Results are read from single pixels and from the
 * StretchDIBits lines.
 */
#include "render/FillTestSupport.h"

#include "image/DibView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace filltest;

namespace {

const DPoint kSquare[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
const DRect kSquareBox{0, 0, 100, 100};

// One pixel to sample: green where the image must be, white where nothing may be painted.
struct Probe
{
    int x;
    int y;
    bool painted;
};

} // namespace

TEST(FillImage, SizeAndOffsetPercentPlaceTheImageInTheBox)
{
    struct Case
    {
        const char* name;
        int sizePercent;
        int offsetPercent;
        std::vector<Probe> probes;
    };
    // The size percentage divides: the side is 100 * 100 / percent, so 200 gives 50 and 50 gives
    // 200, centred as -50..150. The probe at x = 120 is thus inside the image but outside the
    // shape, and only the clip keeps it white. An offset of 10 moves 0..100 to -10..90, so 89 is
    // painted and 95 is not.
    const Case cases[] = {
        // 200 %: the image covers the middle quarter, 25..75; the rest of the shape stays unpainted.
        {"200 %",
         200,
         0,
         {{50, 50, true}, {26, 26, true}, {74, 74, true}, {10, 10, false}, {80, 50, false}, {50, 90, false}}},
        // 100 % moved left and up by 10 % of its size.
        {"offset 10 %", 100, 10, {{5, 5, true}, {89, 89, true}, {95, 50, false}, {50, 95, false}}},
        // 50 % enlarges it beyond the shape, which clips it.
        {"50 %", 50, 0, {{1, 1, true}, {99, 99, true}, {120, 50, false}}},
    };
    platform::GlobalBlock image(CreateSolidDib24(4, 4, kGreen));
    for (const Case& c : cases) {
        // The print-invert path has to paint the same pixels as the direct one.
        for (const int invert : {0, 1}) {
            platform::RecordingDeviceContext dc(200, 200);
            FillFDC fdc(dc);
            fdc.m_fillKind = 4;
            // Any colour but kNoColor lets the fill run. Black would show up in the white probes
            // if the uncovered part of the shape were painted with it.
            fdc.m_fillColor = 0;
            fdc.SetFillImage(image.get(), MASK_INFO{});
            fdc.m_imageSizePercentX = fdc.m_imageSizePercentY = c.sizePercent;
            fdc.m_imageOffsetPercentX = fdc.m_imageOffsetPercentY = c.offsetPercent;
            fdc.SetPrintInvert(invert);
            fdc.FillPolygon(kSquare, 4, kSquareBox, 0, DPoint{50, 50});
            for (const Probe& p : c.probes)
                EXPECT_EQ(PixelAt(dc.Image(), p.x, p.y), p.painted ? kGreen : kWhite)
                    << c.name << (invert ? " inverted" : "") << " at " << p.x << "," << p.y;
        }
    }
}

TEST(FillImage, DestinationIsCentredInTheBox)
{
    platform::RecordingDeviceContext dc(200, 200);
    FillFDC fdc(dc);
    platform::GlobalBlock image(CreateSolidDib24(3, 5, kGreen));
    fdc.m_fillKind = 4;
    fdc.SetFillImage(image.get(), MASK_INFO{});
    // Different percentages and a 3x5 image keep the axes apart. The width is 100 * 100 / 200 =
    // 50, starting at (100 - 50) / 2 = 25, and the image's own proportions play no part.
    fdc.m_imageSizePercentX = 200;
    fdc.m_imageSizePercentY = 300;
    fdc.FillPolygon(kSquare, 4, kSquareBox, 0, DPoint{50, 50});
    const auto blits = LinesOf(dc, "StretchDIBits");
    ASSERT_EQ(blits.size(), 1u);
    // 100 * 100 / 300 = 33.3 rounds to 33; (100 - 33) div 2 = 33.
    EXPECT_EQ(blits[0], "StretchDIBits 24bpp 3x5 -> 25,33,50,33 rop=00CC0020");
}

TEST(FillImage, NothingIsDrawnWithoutAnImageOrWithAbsurdSizes)
{
    platform::GlobalBlock image(CreateSolidDib24(4, 4, kGreen));
    // Twelve bytes cannot hold the 40-byte BITMAPINFOHEADER, so the handle is valid but has no
    // readable image behind it.
    platform::GlobalBlock broken(platform::GlobalAlloc(12));
    struct Case
    {
        const char* name;
        platform::HGLOBAL image;
        int sizePercent;
    };
    const Case cases[] = {{"no image", nullptr, 100},
                          {"not an image", broken.get(), 100},
                          {"size 0", image.get(), 0},
                          {"size -50", image.get(), -50}};
    for (const Case& c : cases) {
        platform::RecordingDeviceContext dc(200, 200);
        FillFDC fdc(dc);
        fdc.m_fillKind = 4;
        fdc.SetFillImage(c.image, MASK_INFO{});
        // Only the X percentage is changed, so one unusable axis is enough to stop the drawing.
        fdc.m_imageSizePercentX = c.sizePercent;
        fdc.FillPolygon(kSquare, 4, kSquareBox, 0, DPoint{50, 50});
        // Other log lines are tolerated here, unlike in the test for the rotated rectangle's
        // preconditions, which wants an empty log.
        EXPECT_TRUE(LinesOf(dc, "StretchDIBits").empty()) << c.name;
        EXPECT_TRUE(AllWhite(dc.Image())) << c.name;
    }
}

TEST(FillImage, RotatedRectIsClippedToTheTurnedRectangle)
{
    struct Case
    {
        double angle;
        std::vector<Probe> probes;
    };
    // The rectangle 20..80 x 20..60 about its middle (50, 40); turned by 90 degrees it spans 30..70 x
    // 10..70, and the image is stretched over that bounding box.
    const Case cases[] = {
        {0, {{21, 21, true}, {79, 59, true}, {50, 65, false}, {15, 40, false}}},
        {90, {{50, 12, true}, {50, 68, true}, {25, 40, false}, {75, 40, false}}},
        {450, {{50, 12, true}, {25, 40, false}}},
    };
    // The half sides 30 and 20 change places at 90 degrees, and 450 is a full turn plus 90, so it
    // must match. The probe (25, 40) tells the cases apart: it is inside the upright rectangle,
    // 20..80, but outside the turned one, 30..70.
    for (const Case& c : cases) {
        platform::RecordingDeviceContext dc(200, 200);
        platform::GlobalBlock image(CreateSolidDib24(4, 4, kGreen));
        const platform::HGLOBAL maskHandle = CreateMaskDib(4, 4, true);
        {
            // The inner scope ends the FillFDC before the clip box is read, so that check sees the
            // state it leaves behind in the device context.
            FillFDC fdc(dc);
            fdc.m_fillKind = 4;
            fdc.SetFillImage(
                image.get(),
                MASK_INFO{maskHandle, static_cast<DWORD>(platform::GlobalSize(maskHandle)), 4, 4});
            fdc.FillImageRotatedRect(DRect{20, 20, 80, 60}, c.angle, DPoint{50, 40});
            for (const Probe& p : c.probes)
                EXPECT_EQ(PixelAt(dc.Image(), p.x, p.y), p.painted ? kGreen : kWhite)
                    << c.angle << " at " << p.x << "," << p.y;
            // The image and the mask copy are still the drawing context's.
            EXPECT_EQ(fdc.m_fillImage, image.get());
            EXPECT_EQ(fdc.m_fillMask.handle, maskHandle);
            // Each lock taken while drawing must be matched by an unlock, for the image as well as
            // for the mask.
            EXPECT_EQ(platform::GlobalLockCount(image.get()), 0);
            EXPECT_EQ(platform::GlobalLockCount(maskHandle), 0);
        }
        RECT clip{};
        dc.GetClipBox(&clip);
        EXPECT_EQ(clip.right - clip.left, 200) << "the clip goes with the saved state";
    }
}

TEST(FillImage, RotatedRectNeedsAnImageFillAndAnArea)
{
    platform::GlobalBlock image(CreateSolidDib24(4, 4, kGreen));
    struct Case
    {
        const char* name;
        int fillKind;
        platform::HGLOBAL image;
        DRect rect;
    };
    const Case cases[] = {
        {"solid fill", 1, image.get(), {20, 20, 80, 60}},
        {"no image", 4, nullptr, {20, 20, 80, 60}},
        {"no width", 4, image.get(), {20, 20, 20, 60}},
        {"no height", 4, image.get(), {20, 60, 80, 60}},
    };
    // Each row breaks one condition and keeps the others valid.
    for (const Case& c : cases) {
        platform::RecordingDeviceContext dc(200, 200);
        FillFDC fdc(dc);
        fdc.m_fillKind = c.fillKind;
        // A valid colour for the solid row: the call must draw nothing for another fill kind, not
        // fall back to a plain fill.
        fdc.m_fillColor = kRed;
        fdc.SetFillImage(c.image, MASK_INFO{});
        fdc.FillImageRotatedRect(c.rect, 0, DPoint{50, 40});
        EXPECT_TRUE(dc.Lines().empty()) << c.name;
        EXPECT_TRUE(AllWhite(dc.Image())) << c.name;
    }
}

TEST(FillImage, RotatedRectDrawsThroughTheMaskCopy)
{
    // Both passes differ in the mask alone, so a white centre can only come from the transparent
    // mask.
    for (const bool opaque : {true, false}) {
        platform::RecordingDeviceContext dc(200, 200);
        platform::GlobalBlock image(CreateSolidDib24(4, 4, kGreen));
        const platform::HGLOBAL mask = CreateMaskDib(4, 4, opaque);
        FillFDC fdc(dc);
        fdc.m_fillKind = 4;
        fdc.SetFillImage(image.get(), MASK_INFO{mask, static_cast<DWORD>(platform::GlobalSize(mask)), 4, 4});
        fdc.FillImageRotatedRect(DRect{20, 20, 80, 60}, 0, DPoint{50, 40});
        EXPECT_EQ(PixelAt(dc.Image(), 50, 40), opaque ? kGreen : kWhite)
            << (opaque ? "opaque" : "transparent");
    }
}

// A picture shown on the screen at an eighth of its size keeps its one-pixel lines, whichever source
// columns a plain stretch would have picked.
TEST(FillImage, APictureReducedOnTheScreenKeepsItsThinLines)
{
    constexpr int kSide = 800;
    platform::GlobalBlock image(CreateSolidDib24(kSide, kSide, kWhite));
    std::vector<int> lines;
    {
        DibView view(image.get(), DibView::Bits24);
        ASSERT_TRUE(view);
        // 97 leaves a remainder of 1 when divided by 8, so the eight lines (40, 137, 234 ... 719)
        // fall on all eight remainders. A stretch that picks one column out of every eight would
        // hit one line and lose the other seven.
        for (int i = 0; i < 8; ++i)
            lines.push_back(40 + 97 * i);
        // Three bytes per pixel, all set to 0 for black. Every row gets the same lines, so it does
        // not matter whether rows are stored top-down or bottom-up.
        for (int r = 0; r < kSide; ++r)
            for (const int x : lines)
                std::fill_n(view.row(r) + 3 * x, 3, BYTE{0});
    }
    struct Case
    {
        const char* name;
        bool turnedRect;
    };
    // Both ways of drawing cover the same 100x100 box, so 800 source columns shrink to 100 in
    // each.
    for (const Case& c : {Case{"shape", false}, Case{"rectangle", true}}) {
        platform::RecordingDeviceContext dc(200, 200);
        FillFDC fdc(dc);
        fdc.m_fillKind = 4;
        fdc.SetFillImage(image.get(), MASK_INFO{});
        if (c.turnedRect)
            fdc.FillImageRotatedRect(kSquareBox, 0, DPoint{50, 50});
        else
            fdc.FillPolygon(kSquare, 4, kSquareBox, 0, DPoint{50, 50});
        for (const int x : lines) {
            // Looks one pixel to either side of x / 8, since rounding may shift the line: column
            // 137 is sought at 16..18. One black column averaged with seven white ones gives 255 *
            // 7 / 8 = 223, below the limit of 240, while a lost line leaves 255.
            int darkest = 255;
            for (int dx = x / 8 - 1; dx <= x / 8 + 1; ++dx)
                darkest = std::min(darkest, static_cast<int>(GetGValue(PixelAt(dc.Image(), dx, 50))));
            EXPECT_LT(darkest, 240) << c.name << ": the line at source column " << x;
        }
    }
}
