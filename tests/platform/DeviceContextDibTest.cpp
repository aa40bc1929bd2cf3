/*
 * Checks how a device context draws and reads back DIBs and bitmaps: nearest and halftone
 * stretching, colour depths, mirrored extents, raster operations, clipping and refusal of bad
 * headers. Typically a test builds a small picture with PackedDib, draws it into a QImage through
 * a DeviceContext and compares the image with values worked out in the test itself. The
 * destination is often larger than the drawn area, so stray writes show in the margin. The stretch
 * mode belongs to the context and is set before the draws that depend on it. Colours generated
 * here start from fixed seeds, so a failure repeats.
 */
#include "platform/gdi/DeviceContext.h"

#include "platform/DeviceContextTestSupport.h"
#include "platform/gdi/DibSource.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>

using namespace platform;
using dctest::PackedDib;
using dctest::Rgb;

namespace {

// Rgb leaves out the alpha byte, so a surface filled with 0xFFFFFFFF reads back as this value.
constexpr std::uint32_t kWhite = 0xFFFFFF;

// A 24-bit DIB one row high whose column i has the colour i (in blue and green).
PackedDib NumberedColumns(int width)
{
    PackedDib dib(width, 1, 24);
    // Column 300 gets green 1 and blue 44, so its colour read as a number is 300 again.
    for (int i = 0; i < width; ++i)
        dib.SetRgb(i, 0, qRgb(0, i >> 8, i & 0xFF));
    return dib;
}

TEST(DeviceContextDib, NearestNeighbourPicksTheSourcePixelUnderEachCentre)
{
    struct Case
    {
        int source;
        int target;
        std::vector<int> expected; // source column of each target column; empty: computed below
    };
    // 101 -> 100 drops the middle column; 2 -> 5 and 3 -> 2 as the pixel centres fall.
    std::vector<int> drop50;
    // The source column is the whole part of (i + 0.5) * 101 / 100: target 49 gives 49.995 and
    // takes column 49, target 50 gives 51.005 and takes column 51.
    for (int i = 0; i < 100; ++i)
        drop50.push_back(i < 50 ? i : i + 1);
    const Case cases[] = {
        {101, 100, drop50},
        {2, 5, {0, 0, 1, 1, 1}},
        {3, 2, {0, 2}},
        {4, 8, {0, 0, 1, 1, 2, 2, 3, 3}},
    };
    for (const Case& c : cases) {
        PackedDib dib = NumberedColumns(c.source);
        // Leaves two columns on either side and a row above and below the single drawn row.
        QImage image = dctest::Filled(c.target + 4, 3, 0xFFFFFFFF);
        DeviceContext dc(image);
        dc.SetStretchBltMode(COLORONCOLOR);
        // The return value counts source rows, not destination rows, which shows in the tests that
        // shrink vertically.
        ASSERT_EQ(dc.StretchDIBits(2, 1, c.target, 1, 0, 0, c.source, 1, dib.Bits(), dib.Info(),
                                   DIB_RGB_COLORS, SRCCOPY),
                  1);
        for (int i = 0; i < c.target; ++i)
            ASSERT_EQ(Rgb(image, 2 + i, 1), static_cast<std::uint32_t>(c.expected[i]))
                << c.source << "->" << c.target << " column " << i;
        // The pixels directly beside the destination must keep the fill colour.
        EXPECT_EQ(Rgb(image, 1, 1), kWhite);
        EXPECT_EQ(Rgb(image, 2 + c.target, 1), kWhite);
    }
}

// The grey level (red channel) of each pixel of row y from x0 on.
std::vector<int> Greys(const QImage& image, int x0, int count, int y = 1)
{
    std::vector<int> greys;
    for (int i = 0; i < count; ++i)
        greys.push_back(qRed(image.pixel(x0 + i, y)));
    // The red channel stands for the grey level, which holds where the three channels are equal.
    return greys;
}

PackedDib GreyColumns(const std::vector<int>& greys)
{
    PackedDib dib(static_cast<int>(greys.size()), 1, 24);
    for (std::size_t i = 0; i < greys.size(); ++i)
        dib.SetRgb(static_cast<int>(i), 0, qRgb(greys[i], greys[i], greys[i]));
    return dib;
}

// With halftone, target 49 has its centre at 49.5 * 2 / 100 - 0.5 = 0.49 between the two source
// centres, giving 0.49 * 255 = 125; target 50 lies at 0.51 and gives 130. Targets whose centre
// falls before the first or after the last source centre keep the pure end colour.
TEST(DeviceContextDib, HalftoneBlendsWhereNearestPicks)
{
    // Black then white over 100 pixels: nearest makes two halves, halftone a ramp through grey.
    PackedDib dib = GreyColumns({0, 255});
    for (const int mode : {COLORONCOLOR, HALFTONE}) {
        QImage image = dctest::Filled(104, 3, 0xFFFF0000);
        DeviceContext dc(image);
        dc.SetStretchBltMode(mode);
        ASSERT_EQ(dc.StretchDIBits(2, 1, 100, 1, 0, 0, 2, 1, dib.Bits(), dib.Info(), DIB_RGB_COLORS, SRCCOPY),
                  1);
        const std::vector<int> greys = Greys(image, 2, 100);
        EXPECT_EQ(greys.front(), 0);
        EXPECT_EQ(greys.back(), 255);
        EXPECT_TRUE(std::is_sorted(greys.begin(), greys.end()));
        if (mode == COLORONCOLOR) {
            EXPECT_EQ(greys[49], 0);
            EXPECT_EQ(greys[50], 255);
        } else {
            EXPECT_NEAR(greys[49], 125, 1);
            EXPECT_NEAR(greys[50], 130, 1);
        }
        // Nothing outside the destination changes.
        EXPECT_EQ(Rgb(image, 1, 1), 0xFF0000u);
        EXPECT_EQ(Rgb(image, 102, 1), 0xFF0000u);
    }
}

// Shrinking weights source pixels by the part covered. In 3 to 2 the first target covers one and a
// half pixels: (0 + 90 / 2) / 1.5 = 30, and the second (90 / 2 + 30) / 1.5 = 50.
TEST(DeviceContextDib, HalftoneAveragesWhatEachPixelCovers)
{
    struct Case
    {
        std::vector<int> source;
        int target; // negative: mirrored
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{0, 100, 200, 60}, 2, {50, 130}},               // two pixels each
        {{0, 90, 30}, 2, {30, 50}},                      // a pixel and a half each
        {{10, 20, 30}, 3, {10, 20, 30}},                 // same size: unchanged
        {{0, 100, 200, 60}, -2, {130, 50}},              // turned over
        {{0, 60, 120}, 5, {0, 24, 60, 96, 120}},         // growing blends the two nearest centres
        {{77, 77, 77}, 7, {77, 77, 77, 77, 77, 77, 77}}, // a flat picture stays flat
    };
    for (const Case& c : cases) {
        PackedDib dib = GreyColumns(c.source);
        const int n = std::abs(c.target);
        QImage image = dctest::Filled(n + 4, 3, 0xFFFFFFFF);
        DeviceContext dc(image);
        dc.SetStretchBltMode(HALFTONE);
        // A negative width extends leftwards from x, so starting at 2 + n covers the same columns
        // 2 to n + 1 as the plain case.
        const int x = c.target < 0 ? 2 + n : 2;
        ASSERT_EQ(dc.StretchDIBits(x, 1, c.target, 1, 0, 0, static_cast<int>(c.source.size()), 1, dib.Bits(),
                                   dib.Info(), DIB_RGB_COLORS, SRCCOPY),
                  1);
        const std::vector<int> greys = Greys(image, 2, n);
        // One level of tolerance leaves room for the rounding of fixed-point weights.
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(greys[i], c.expected[i], 1) << c.source.size() << "->" << c.target << " pixel " << i;
    }
}

TEST(DeviceContextDib, HalftoneLeavesWhatLiesBeyondThePictureAlone)
{
    // Four source columns asked of a picture two wide: the right half of the destination stays as it was,
    // and the left half blends only the picture's own pixels.
    PackedDib dib = GreyColumns({0, 255});
    QImage image = dctest::Filled(8, 3, 0xFFFF0000);
    DeviceContext dc(image);
    dc.SetStretchBltMode(HALFTONE);
    // Each source column spans two targets. Targets 1 and 2 lie a quarter and three quarters of
    // the way between the centres, giving 64 and 191. Target 3 lies past the last centre and must
    // stay 255 rather than blend with a column that does not exist.
    dc.StretchDIBits(0, 1, 8, 1, 0, 0, 4, 1, dib.Bits(), dib.Info(), DIB_RGB_COLORS, SRCCOPY);
    const std::vector<int> greys = Greys(image, 0, 4);
    const std::vector<int> expected = {0, 64, 191, 255};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(greys[i], expected[i], 1) << i;
    for (int x = 4; x < 8; ++x)
        EXPECT_EQ(Rgb(image, x, 1), 0xFF0000u) << x;
}

TEST(DeviceContextDib, HalftoneAveragesBothAxes)
{
    // A 2 x 2 checker of black and white shrunk to one pixel is mid grey; 4 x 2 to 2 x 1 averages
    // each 2 x 2 block.
    PackedDib dib(4, 2, 24);
    const int greys[2][4] = {{0, 255, 40, 40}, {255, 0, 80, 80}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            dib.SetRgb(x, y, qRgb(greys[y][x], greys[y][x], greys[y][x]));
    QImage image = dctest::Filled(4, 3, 0xFFFFFFFF);
    DeviceContext dc(image);
    dc.SetStretchBltMode(HALFTONE);
    // The left block averages (0 + 255 + 255 + 0) / 4 = 127.5 and the right one (40 + 40 + 80 +
    // 80) / 4 = 60. Two source rows are reported although one destination row is drawn.
    ASSERT_EQ(dc.StretchDIBits(1, 1, 2, 1, 0, 0, 4, 2, dib.Bits(), dib.Info(), DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_NEAR(qRed(image.pixel(1, 1)), 128, 1);
    EXPECT_NEAR(qRed(image.pixel(2, 1)), 60, 1);
    EXPECT_EQ(Rgb(image, 1, 0), kWhite);
    EXPECT_EQ(Rgb(image, 1, 2), kWhite);
}

// A source picture of known colours: a DIB of the given depth, stored either way up, or a memory
// context's bitmap (depth 0).
struct HalftoneSource
{
    static constexpr int kBitmap = 0;

    // A direction of -1 makes the DIB height negative, which means rows stored from the top. The
    // state is taken by reference, so successive sources continue one number sequence and get
    // different pictures.
    HalftoneSource(DeviceContext& screen, int depth, int direction, int width, int height,
                   std::uint32_t& state)
        : columns(width), dib(width, height * direction, depth == kBitmap ? 24 : depth),
          colors(width * height)
    {
        // A linear congruential step that wraps at 32 bits. The low eight bits are dropped because
        // they repeat after short periods, which leaves 24 bits, enough for one colour.
        const auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            return state >> 8;
        };
        std::vector<QRgb> palette;
        // Gives 2, 16 or 256 entries for depths 1, 4 and 8. The palette stays empty for the deeper
        // DIBs and for the bitmap, and the code below uses that emptiness to tell indexed pictures
        // apart.
        for (int i = 0; depth != kBitmap && depth <= 8 && i < (1 << depth); ++i)
            palette.push_back(0xFF000000u | next());
        // The DIB made in the initializer list has no colour table, so an indexed one is built
        // again once the palette is known.
        if (!palette.empty())
            dib = PackedDib(width, height * direction, depth, palette);
        if (depth == kBitmap) {
            memory.CreateCompatibleDC(&screen);
            bitmap.CreateCompatibleBitmap(&screen, width, height);
            // The stretch reads the bitmap through the context, so it has to be selected there;
            // the pixels are still written directly into its image below.
            memory.SelectObject(bitmap);
        }
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Filled in picture order from the top row down, whichever way the DIB stores its
                // rows, so that MeanOf needs no knowledge of the direction.
                QRgb& color = colors[static_cast<std::size_t>(y * width + x)];
                if (!palette.empty()) {
                    const int index = static_cast<int>(next() % palette.size());
                    dib.SetIndex(x, y, index);
                    color = palette[static_cast<std::size_t>(index)];
                    continue;
                }
                color = 0xFF000000u | next();
                if (depth == kBitmap) {
                    bitmap.Image()->setPixel(x, y, color);
                    continue;
                }
                dib.SetRgb(x, y, color);
                // The fourth byte of a 32-bit pixel means nothing.
                if (depth == 32)
                    dib.Row(y)[4 * x + 3] = static_cast<std::uint8_t>(next());
            }
        }
    }

    // The mean of each channel, red, green and blue, over the source pixels of a rectangle.
    std::array<double, 3> MeanOf(const QRect& block) const
    {
        std::array<double, 3> mean{};
        // QRect's bottom and right are the last row and column inside the rectangle, so the loops
        // include them.
        for (int y = block.top(); y <= block.bottom(); ++y) {
            for (int x = block.left(); x <= block.right(); ++x) {
                const QRgb c = colors[static_cast<std::size_t>(y * columns + x)];
                mean[0] += qRed(c);
                mean[1] += qGreen(c);
                mean[2] += qBlue(c);
            }
        }
        for (double& m : mean)
            m /= block.width() * block.height();
        return mean;
    }

    // Width of a row in colors, needed to find a pixel from its column and row.
    int columns;
    PackedDib dib;
    DeviceContext memory;
    Bitmap bitmap;
    // The reference picture against which the stretched result is judged, as opaque colours.
    std::vector<QRgb> colors;
};

struct ShrinkCase
{
    int depth;
    // 1 for rows stored from the bottom, -1 for rows stored from the top.
    int direction;
    // How many source pixels across and down make one destination pixel.
    QSize block;
    int width;   // of the destination, two rows high
    bool turned; // turned over, the destination starts a column left of the surface
};

// The fatal assertions in here leave just this function, so the caller has to ask whether one
// failed before it goes on.
void ExpectBlockMeans(const ShrinkCase& c, std::uint32_t& state)
{
    const int height = 2;
    // Makes the shrink factor a whole number: 5 columns with blocks of 3 x 1 need a source of 15 x
    // 2.
    const QSize size(c.width * c.block.width(), height * c.block.height());
    QImage image = dctest::Filled(c.width + 2, height + 2, 0xFFFFFFFF);
    DeviceContext dc(image);
    dc.SetStretchBltMode(HALFTONE);
    HalftoneSource source(dc, c.depth, c.direction, size.width(), size.height(), state);
    // Turned with a width of 5, x is 4 and the extent -5, so the destination covers columns -1 to
    // 3 and rows 0 to 1. Otherwise it starts at column 1 and row 1.
    const int x = c.turned ? c.width - 1 : 1;
    const int y = c.turned ? height : 1;
    const int sign = c.turned ? -1 : 1;
    if (c.depth == HalftoneSource::kBitmap)
        ASSERT_TRUE(dc.StretchBlt(x, y, sign * c.width, sign * height, &source.memory, 0, 0, size.width(),
                                  size.height(), SRCCOPY));
    else
        ASSERT_EQ(dc.StretchDIBits(x, y, sign * c.width, sign * height, 0, 0, size.width(), size.height(),
                                   source.dib.Bits(), source.dib.Info(), DIB_RGB_COLORS, SRCCOPY),
                  size.height());
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < c.width; ++i) {
            const int px = (c.turned ? -1 : 1) + i;
            // This column lies left of the surface. There is nothing to read, but its neighbours
            // must still show their own blocks, unshifted by the clipping.
            if (px < 0)
                continue;
            // When turned over, the first destination column shows the last block: with a width of
            // 5, column 0 takes block 4 and column 4 takes block 0. Rows are exchanged in the same
            // way.
            const int bx = c.turned ? c.width - 1 - i : i;
            const int by = c.turned ? height - 1 - j : j;
            const std::array<double, 3> mean =
                source.MeanOf(QRect(QPoint(bx * c.block.width(), by * c.block.height()), c.block));
            const QRgb got = image.pixel(px, (c.turned ? 0 : 1) + j);
            const int channels[3] = {qRed(got), qGreen(got), qBlue(got)};
            for (int ch = 0; ch < 3; ++ch)
                ASSERT_NEAR(channels[ch], mean[static_cast<std::size_t>(ch)], 1) << "pixel " << i << "," << j;
        }
    }
}

// Shrunk by whole factors, a halftone stretch gives each destination pixel the mean of its block of
// source pixels: at every depth and from a memory bitmap, stored either way up, turned over and partly
// off the surface or not, with rows that end anywhere in the steps the blend takes and blocks of one to
// three rows.
TEST(DeviceContextDib, HalftoneShrinkGivesEachPixelTheMeanOfItsBlock)
{
    std::vector<ShrinkCase> cases;
    for (const int depth : {1, 4, 8, 24, 32, HalftoneSource::kBitmap}) {
        for (const int direction : {1, -1}) {
            // A memory bitmap has no stored direction, so a second round would repeat the first.
            if (depth == HalftoneSource::kBitmap && direction < 0)
                continue;
            for (const QSize block :
                 {QSize(2, 1), QSize(3, 1), QSize(1, 2), QSize(2, 2), QSize(3, 3), QSize(1, 3)})
                for (const int width : {1, 5, 11, 16})
                    for (const bool turned : {false, true})
                        cases.push_back({depth, direction, block, width, turned});
        }
    }
    // Shared by the cases below, so the colours of one case depend on those before it; leaving out
    // a case changes the pictures of the later ones.
    std::uint32_t state = 7;
    for (const ShrinkCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "depth " << c.depth << " direction " << c.direction << " block " << c.block.width()
                     << "x" << c.block.height() << " width " << c.width << (c.turned ? " turned" : ""));
        ExpectBlockMeans(c, state);
        // Stops at the first failing case, since an assertion inside the helper does not end this
        // loop.
        if (testing::Test::HasFatalFailure())
            return;
    }
}

TEST(DeviceContextDib, EveryDepthDrawsThroughItsColourTable)
{
    const std::vector<QRgb> palette = {qRgb(10, 20, 30), qRgb(200, 100, 50), qRgb(0, 255, 0), qRgb(1, 2, 3)};
    // The expected picture: 5 x 3, colour (x + y) % 4 of the palette.
    auto expected = [&](int x, int y) { return palette[(x + y) % 4] & 0xFFFFFFu; };
    for (const int bitCount : {1, 4, 8, 24, 32}) {
        for (const int direction : {1, -1}) {
            std::vector<QRgb> table;
            // A 1-bit picture can address two colours, so it gets the first two; 4-bit and 8-bit
            // pictures get all four.
            if (bitCount <= 8)
                table.assign(palette.begin(), palette.begin() + (bitCount == 1 ? 2 : 4));
            // Five pixels leave each row's data short of a four-byte boundary at the depths below
            // 32. At 24 bits, for instance, 15 bytes are padded to 16.
            PackedDib dib(5, 3 * direction, bitCount, table);
            for (int y = 0; y < 3; ++y) {
                for (int x = 0; x < 5; ++x) {
                    const int index = (x + y) % (bitCount == 1 ? 2 : 4);
                    if (bitCount <= 8)
                        dib.SetIndex(x, y, index);
                    else
                        dib.SetRgb(x, y, palette[index]);
                }
            }
            QImage image = dctest::Filled(8, 6, 0xFFFFFFFF);
            DeviceContext dc(image);
            // Draws the whole picture at column 1, row 2; the last number before the bits is the
            // count of scan lines supplied.
            ASSERT_EQ(dc.SetDIBitsToDevice(1, 2, 5, 3, 0, 0, 0, 3, dib.Bits(), dib.Info(), DIB_RGB_COLORS),
                      3);
            for (int y = 0; y < 3; ++y) {
                for (int x = 0; x < 5; ++x) {
                    const std::uint32_t want =
                        bitCount == 1 ? palette[(x + y) % 2] & 0xFFFFFFu : expected(x, y);
                    ASSERT_EQ(Rgb(image, 1 + x, 2 + y), want)
                        << bitCount << "bpp dir " << direction << " " << x << "," << y;
                }
            }
        }
    }
}

TEST(DeviceContextDib, SourceRectanglesOfBottomUpDibsCountFromTheBottom)
{
    // 1 x 4, rows from the top coloured 0, 1, 2, 3.
    PackedDib dib(1, 4, 24);
    for (int y = 0; y < 4; ++y)
        dib.SetRgb(0, y, qRgb(0, 0, y));
    QImage image = dctest::Filled(1, 2, 0xFFFFFFFF);
    DeviceContext dc(image);
    // Source row 0 is the lowest row of the picture, so a height of 2 starting there takes rows 2
    // and 3 as counted from the top.
    ASSERT_EQ(dc.StretchDIBits(0, 0, 1, 2, 0, 0, 1, 2, dib.Bits(), dib.Info(), DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_EQ(Rgb(image, 0, 0), 2u) << "the bottom two rows";
    EXPECT_EQ(Rgb(image, 0, 1), 3u);

    // SetDIBitsToDevice with a band of scan lines: rows outside it are not drawn.
    QImage band = dctest::Filled(1, 4, 0xFFFFFFFF);
    DeviceContext bandDc(band);
    const std::uint8_t* firstTwoStored = dib.Bits();
    ASSERT_EQ(bandDc.SetDIBitsToDevice(0, 0, 1, 4, 0, 0, 0, 2, firstTwoStored, dib.Info(), DIB_RGB_COLORS),
              2);
    EXPECT_EQ(Rgb(band, 0, 0), kWhite);
    EXPECT_EQ(Rgb(band, 0, 2), 2u);
    EXPECT_EQ(Rgb(band, 0, 3), 3u);
}

TEST(DeviceContextDib, NegativeExtentsMirrorAndTheOppositeCornerMirrorsBack)
{
    PackedDib dib = NumberedColumns(4);
    struct Case
    {
        const char* name;
        int viewportSign;
        bool fromOppositeCorner;
        std::vector<std::uint32_t> expected;
    };
    const Case cases[] = {
        {"plain", 1, false, {0, 1, 2, 3}},
        {"negative width", 1, true, {3, 2, 1, 0}},
        {"mirrored mapping", -1, false, {3, 2, 1, 0}},
        {"mirrored mapping from the opposite corner", -1, true, {0, 1, 2, 3}},
    };
    // A negative viewport extent and a negative width each mirror the picture once, so together
    // they cancel out.
    for (const Case& c : cases) {
        QImage image = dctest::Filled(10, 3, 0xFFFFFFFF);
        DeviceContext dc(image);
        // In GDI the extents take effect in this mode and are ignored in the fixed ones, so the
        // mode is set first.
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(1, 1);
        dc.SetViewportExt(c.viewportSign, c.viewportSign);
        // Moving the origin to the far corner keeps the mirrored mapping on the surface.
        dc.SetViewportOrg(c.viewportSign > 0 ? 0 : 10, c.viewportSign > 0 ? 0 : 3);
        // The logical rectangle (3, 1) - (7, 2) either way round.
        if (c.fromOppositeCorner)
            dc.StretchDIBits(7, 2, -4, -1, 0, 0, 4, 1, dib.Bits(), dib.Info(), DIB_RGB_COLORS, SRCCOPY);
        else
            dc.StretchDIBits(3, 1, 4, 1, 0, 0, 4, 1, dib.Bits(), dib.Info(), DIB_RGB_COLORS, SRCCOPY);
        // Both mappings give the same device rectangle: mirrored, logical x 7 becomes 10 - 7 = 3
        // and logical y 2 becomes 3 - 2 = 1.
        const int left = c.viewportSign > 0 ? 3 : 3;
        const int row = 1;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Rgb(image, left + i, row), c.expected[i]) << c.name << " " << i;
    }
}

// A plain copy stores opaque pixels, even from a 32-bit picture whose fourth bytes are zero, on every
// row a source row fills, mirrored or not; columns past the picture leave the destination alone.
TEST(DeviceContextDib, PlainCopyStoresOpaquePixelsAndSkipsColumnsPastThePicture)
{
    PackedDib dib(3, 2, 32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            dib.SetRgb(x, y, qRgb(10 * y, x + 1, 0x40));
    for (const bool mirrored : {false, true}) {
        QImage image = dctest::Filled(12, 6, 0xFFABCDEF);
        DeviceContext dc(image);
        dc.SetStretchBltMode(COLORONCOLOR);
        // Source columns 0..5 of a 3-wide picture over 6 destination columns, its 2 rows over 4.
        const int copied =
            mirrored
                ? dc.StretchDIBits(8, 1, -6, 4, 0, 0, 6, 2, dib.Bits(), dib.Info(), DIB_RGB_COLORS, SRCCOPY)
                : dc.StretchDIBits(2, 1, 6, 4, 0, 0, 6, 2, dib.Bits(), dib.Info(), DIB_RGB_COLORS, SRCCOPY);
        ASSERT_NE(copied, 0);
        for (int y = 0; y < 6; ++y) {
            // Read as raw 32-bit words because the alpha byte is part of what is checked here, and
            // Rgb would leave it out.
            const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
            for (int x = 0; x < 12; ++x) {
                // Distance from the edge where source column 0 lands: the right edge, column 7,
                // when mirrored and the left edge, column 2, otherwise.
                const int i = mirrored ? 7 - x : x - 2;
                const int column = i;
                const bool inside = y >= 1 && y < 5 && i >= 0 && column < 3;
                // Two source rows over four destination rows: rows 1 and 2 show the first, rows 3
                // and 4 the second.
                const int sourceRow = y < 3 ? 0 : 1;
                const std::uint32_t want =
                    inside ? 0xFF000000u | (10u * sourceRow << 16) | ((column + 1u) << 8) | 0x40u
                           : 0xFFABCDEFu;
                ASSERT_EQ(row[x], want) << (mirrored ? "mirrored " : "") << x << "," << y;
            }
        }
    }
}

TEST(DeviceContextDib, MaskWithSrcAndThenSrcPaintIsExact)
{
    // A 1-bit mask: black where the picture is, white where the destination shows through.
    const int w = 13;
    const int h = 7;
    PackedDib mask(w, h, 1, {qRgb(0, 0, 0), qRgb(255, 255, 255)});
    PackedDib picture(w, h, 24);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool opaque = (x * 3 + y * 5) % 7 < 4;
            mask.SetIndex(x, y, opaque ? 0 : 1);
            // The picture has to be black where the mask is white, because the later OR would
            // otherwise add its colour to the background.
            picture.SetRgb(x, y, opaque ? qRgb(x * 19, y * 31, 200) : qRgb(0, 0, 0));
        }
    }
    const QImage original = dctest::Noise(20, 12);
    QImage image = original;
    DeviceContext dc(image);
    dc.SetStretchBltMode(COLORONCOLOR);
    // AND with black clears the places the picture will fill, and AND with white leaves the
    // destination as it was.
    ASSERT_EQ(dc.StretchDIBits(3, 2, w, h, 0, 0, w, h, mask.Bits(), mask.Info(), DIB_RGB_COLORS, SRCAND), h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool opaque = (x * 3 + y * 5) % 7 < 4;
            ASSERT_EQ(Rgb(image, 3 + x, 2 + y), opaque ? 0u : Rgb(original, 3 + x, 2 + y)) << x << "," << y;
        }
    }
    // OR onto cleared pixels stores the picture exactly, and OR with black keeps the background.
    // Run before the mask, it would mix picture and background bits.
    ASSERT_EQ(
        dc.StretchDIBits(3, 2, w, h, 0, 0, w, h, picture.Bits(), picture.Info(), DIB_RGB_COLORS, SRCPAINT),
        h);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 20; ++x) {
            const int px = x - 3;
            const int py = y - 2;
            const bool inside = px >= 0 && px < w && py >= 0 && py < h;
            const bool opaque = inside && (px * 3 + py * 5) % 7 < 4;
            const std::uint32_t want =
                opaque ? (qRgb(px * 19, py * 31, 200) & 0xFFFFFFu) : Rgb(original, x, y);
            ASSERT_EQ(Rgb(image, x, y), want) << x << "," << y;
        }
    }
}

// With page D and picture P, the first step leaves D ^ P everywhere, the second puts 0 inside the
// shape, and the third gives 0 ^ P = P inside and D ^ P ^ P = D outside.
TEST(DeviceContextDib, InvertSequenceLeavesThePictureInsideTheClipOnly)
{
    // Picture by SRCINVERT under a rectangular clip, black through the shape's clip, the picture
    // again: the picture inside the shape, the page unchanged outside.
    PackedDib picture(16, 16, 24);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            picture.SetRgb(x, y, qRgb(x * 16, y * 16, 77));
    PackedDib black(8, 8, 1, {qRgb(0, 0, 0), qRgb(255, 255, 255)});
    const QImage original = dctest::Noise(24, 24);
    QImage image = original;
    DeviceContext dc(image);
    Region shape;
    shape.CreateEllipticRgn(4, 4, 20, 20);
    dc.SelectClipRgn(&shape);
    Region box;
    box.CreateRectRgn(0, 0, 24, 24);
    // Saves the context while the shape is its clip, so that RestoreDC brings the shape back for
    // the black step.
    const int saved = dc.SaveDC();
    // Both inverting draws need the same wide clip; a pixel reached by just one of them would keep
    // the picture's bits mixed into the page.
    dc.SelectClipRgn(&box);
    dc.StretchDIBits(4, 4, 16, 16, 0, 0, 16, 16, picture.Bits(), picture.Info(), DIB_RGB_COLORS, SRCINVERT);
    dc.RestoreDC(saved);
    dc.StretchDIBits(4, 4, 16, 16, 0, 0, 8, 8, black.Bits(), black.Info(), DIB_RGB_COLORS, SRCCOPY);
    dc.SaveDC();
    dc.SelectClipRgn(&box);
    dc.StretchDIBits(4, 4, 16, 16, 0, 0, 16, 16, picture.Bits(), picture.Info(), DIB_RGB_COLORS, SRCINVERT);
    // A negative argument counts back from the latest save, so -1 undoes the SaveDC just above.
    dc.RestoreDC(-1);
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            const std::uint32_t want = shape.PtInRegion(x, y)
                                           ? (qRgb((x - 4) * 16, (y - 4) * 16, 77) & 0xFFFFFFu)
                                           : Rgb(original, x, y);
            ASSERT_EQ(Rgb(image, x, y), want) << x << "," << y;
        }
    }
}

TEST(DeviceContextDib, GetDIBitsWritesBottomUpBgrRowsPaddedToFourBytes)
{
    DeviceContext reference;
    reference.CreateCompatibleDC(nullptr);
    DeviceContext memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&reference));
    Bitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&reference, 3, 2));
    const Bitmap previous = memory.SelectObject(bitmap);
    // A fresh memory context holds no bitmap of its own, so the first selection hands back a null
    // one.
    EXPECT_TRUE(previous.IsNull());
    memory.SetPixel(0, 0, RGB(1, 2, 3));
    memory.SetPixel(2, 0, RGB(4, 5, 6));
    memory.SetPixel(0, 1, RGB(7, 8, 9));

    // Room for the header and a full colour table, since the 1-bit copy further down also writes
    // table entries behind the header.
    std::vector<std::uint8_t> storage(sizeof(BITMAPINFOHEADER) + 256 * 4);
    auto* info = reinterpret_cast<BITMAPINFO*>(storage.data());
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biBitCount = 24;
    info->bmiHeader.biHeight = 2;
    // Without a buffer the call fills in the header. Three pixels take 9 bytes, padded to 12, and
    // two rows make the image size 24.
    ASSERT_EQ(memory.GetDIBits(bitmap, 0, 2, nullptr, info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(info->bmiHeader.biWidth, 3);
    EXPECT_EQ(info->bmiHeader.biHeight, 2);
    EXPECT_EQ(info->bmiHeader.biSizeImage, 24u);
    EXPECT_EQ(info->bmiHeader.biCompression, BI_RGB);

    // The stale value 0xEE would remain visible in padding bytes that are not cleared.
    std::vector<std::uint8_t> bits(24, 0xEE);
    ASSERT_EQ(memory.GetDIBits(bitmap, 0, 2, bits.data(), info, DIB_RGB_COLORS), 2);
    const std::vector<std::uint8_t> expected = {
        9, 8, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, // bottom row first, padded
        3, 2, 1, 0, 0, 0, 6, 5, 4, 0, 0, 0, // top row
    };
    EXPECT_EQ(bits, expected);

    // One band of lines from the bottom, and a 1-bit copy through its black-and-white table.
    std::vector<std::uint8_t> top(12, 0xEE);
    ASSERT_EQ(memory.GetDIBits(bitmap, 1, 5, top.data(), info, DIB_RGB_COLORS), 1);
    EXPECT_EQ(top[0], 3);
    memory.SetPixel(1, 1, RGB(255, 255, 255));
    info->bmiHeader.biBitCount = 1;
    std::vector<std::uint8_t> mono(8, 0xEE);
    ASSERT_EQ(memory.GetDIBits(bitmap, 0, 2, mono.data(), info, DIB_RGB_COLORS), 2);
    // The bottom row comes first and has its white pixel in column 1, the second-highest bit of
    // the byte. The top row starts at byte 4 after padding, and its very dark colours turn black.
    EXPECT_EQ(mono[0], 0x40);
    EXPECT_EQ(mono[4], 0x00);
    EXPECT_EQ(info->bmiColors[1].rgbRed, 255);
    EXPECT_EQ(info->bmiHeader.biSizeImage, 8u);

    // A depth of 16 is not supported and must report zero lines.
    info->bmiHeader.biBitCount = 16;
    EXPECT_EQ(memory.GetDIBits(bitmap, 0, 2, bits.data(), info, DIB_RGB_COLORS), 0);
}

TEST(DeviceContextDib, GetDIBitsPacksEveryWidthAndClearsThePadding)
{
    // Widths on both sides of the four-pixel steps, over a buffer holding stale bytes.
    for (const int bitCount : {24, 32}) {
        for (const int width : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 17, 37}) {
            const QImage noise = dctest::Noise(width, 3, 77u + static_cast<std::uint32_t>(width));
            Bitmap bitmap(noise);
            // Holds the header alone, as the depths 24 and 32 need no colour table here.
            std::vector<std::uint8_t> storage(sizeof(BITMAPINFOHEADER));
            auto* info = reinterpret_cast<BITMAPINFO*>(storage.data());
            info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            info->bmiHeader.biBitCount = static_cast<WORD>(bitCount);
            info->bmiHeader.biHeight = 3;
            // At 24 bits a width of 5 takes 15 bytes, rounded up to 16, so one byte per row is
            // padding.
            const std::size_t stride = DibRowBytes(width, static_cast<WORD>(bitCount));
            std::vector<std::uint8_t> bits(stride * 3, 0xEE);
            // The pixels come from the bitmap passed in, so a context with nothing selected is
            // enough.
            DeviceContext none;
            ASSERT_EQ(none.GetDIBits(bitmap, 0, 3, bits.data(), info, DIB_RGB_COLORS), 3);

            // Starts as zeros, so both the row padding and the fourth byte of 32-bit pixels are
            // expected to be cleared.
            std::vector<std::uint8_t> expected(stride * 3, 0);
            for (int y = 0; y < 3; ++y) {
                // Image row 0 goes to the last stored row, as the positive height asks for rows
                // from the bottom up.
                std::uint8_t* row = expected.data() + stride * static_cast<std::size_t>(2 - y);
                for (int x = 0; x < width; ++x) {
                    const QRgb p = noise.pixel(x, y);
                    std::uint8_t* o = row + static_cast<std::size_t>(bitCount / 8 * x);
                    o[0] = static_cast<std::uint8_t>(qBlue(p));
                    o[1] = static_cast<std::uint8_t>(qGreen(p));
                    o[2] = static_cast<std::uint8_t>(qRed(p));
                }
            }
            EXPECT_EQ(bits, expected) << bitCount << " bits, width " << width;
        }
    }
}

// Compares two ways of decoding the same pixels: a list of columns and a run of neighbours. The
// test shows that they agree with each other, not that the colours themselves are right.
TEST(DeviceContextDib, DecodedSpansMatchTheColumnTable)
{
    const std::vector<QRgb> palette = {qRgb(1, 2, 3), qRgb(40, 50, 60), qRgb(200, 100, 0), qRgb(9, 9, 9)};
    for (const int bitCount : {1, 4, 8, 24, 32}) {
        for (const int width : {1, 3, 4, 5, 6, 7, 9, 10, 13, 37}) {
            PackedDib dib(width, -2, bitCount, bitCount <= 8 ? palette : std::vector<QRgb>{});
            std::uint32_t state = 99u + static_cast<std::uint32_t>(width);
            for (int y = 0; y < 2; ++y) {
                for (int x = 0; x < width; ++x) {
                    state = state * 1664525u + 1013904223u;
                    // The index comes from the top bits of the state, which vary better than the
                    // low ones.
                    if (bitCount <= 8)
                        dib.SetIndex(x, y, static_cast<int>(state >> 24) % (bitCount == 1 ? 2 : 4));
                    else
                        dib.SetRgb(x, y, state >> 8);
                }
            }
            raster::DibSource source;
            ASSERT_TRUE(source.Init(dib.Info(), dib.Bits(), DIB_RGB_COLORS));
            // Every span of the row, against the pixels picked column by column.
            for (int first = 0; first < width; ++first) {
                for (int count = 1; first + count <= width; ++count) {
                    std::vector<int> columns(static_cast<std::size_t>(count));
                    for (int i = 0; i < count; ++i)
                        columns[static_cast<std::size_t>(i)] = first + i;
                    // The two buffers start with different values, so a pixel that both decoders
                    // failed to write would still be reported.
                    std::vector<std::uint32_t> picked(columns.size(), 1);
                    std::vector<std::uint32_t> span(columns.size(), 2);
                    ASSERT_TRUE(source.DecodeRow(1, columns.data(), count, picked.data()));
                    ASSERT_TRUE(source.DecodeSpan(1, first, count, span.data()));
                    ASSERT_EQ(span, picked)
                        << bitCount << " bits, width " << width << ", columns " << first << "+" << count;
                }
            }
            std::uint32_t out = 0;
            // The picture has rows 0 and 1, so row 2 must be refused.
            EXPECT_FALSE(source.DecodeSpan(2, 0, 1, &out));
        }
    }
}

TEST(DeviceContextDib, UnsupportedOrDamagedHeadersDrawNothing)
{
    // Index 0 throughout, which the colour table makes black. Had anything been drawn, the white
    // pixel checked below would have turned black.
    std::vector<std::uint8_t> bits(4096, 0);
    auto headerWith = [](auto change) {
        PackedDib dib(4, 4, 8, std::vector<QRgb>(256, qRgb(0, 0, 0)));
        // The header is changed after the DIB has been built, so its buffer keeps the size of a
        // valid 4 x 4 picture while the header claims something else.
        change(dib.Info()->bmiHeader);
        return dib;
    };
    struct Case
    {
        const char* name;
        std::function<void(BITMAPINFOHEADER&)> change;
    };
    const Case cases[] = {
        {"16 bits", [](BITMAPINFOHEADER& h) { h.biBitCount = 16; }},
        {"run-length rows", [](BITMAPINFOHEADER& h) { h.biCompression = BI_RLE8; }},
        {"zero width", [](BITMAPINFOHEADER& h) { h.biWidth = 0; }},
        {"absurd height", [](BITMAPINFOHEADER& h) { h.biHeight = 0x7FFFFFFF; }},
        {"unknown header size", [](BITMAPINFOHEADER& h) { h.biSize = 20; }},
    };
    for (const Case& c : cases) {
        PackedDib dib = headerWith(c.change);
        QImage image = dctest::Filled(8, 8, 0xFFFFFFFF);
        DeviceContext dc(image);
        EXPECT_EQ(dc.StretchDIBits(0, 0, 8, 8, 0, 0, 4, 4, bits.data(), dib.Info(), DIB_RGB_COLORS, SRCCOPY),
                  0)
            << c.name;
        EXPECT_EQ(Rgb(image, 0, 0), kWhite) << c.name;
    }
    PackedDib dib(4, 4, 24);
    QImage image = dctest::Filled(8, 8, 0xFFFFFFFF);
    DeviceContext dc(image);
    // With a valid header and bits, palette-index colours are refused; the next two calls leave
    // out the bits and then the header.
    EXPECT_EQ(dc.StretchDIBits(0, 0, 8, 8, 0, 0, 4, 4, dib.Bits(), dib.Info(), DIB_PAL_COLORS, SRCCOPY), 0);
    EXPECT_EQ(dc.StretchDIBits(0, 0, 8, 8, 0, 0, 4, 4, nullptr, dib.Info(), DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_EQ(dc.StretchDIBits(0, 0, 8, 8, 0, 0, 4, 4, dib.Bits(), nullptr, DIB_RGB_COLORS, SRCCOPY), 0);
}

TEST(DeviceContextDib, BlitRasterOperations)
{
    struct Case
    {
        DWORD rop;
        std::function<std::uint32_t(std::uint32_t, std::uint32_t, std::uint32_t)>
            expected; // pattern, source, dest
    };
    const Case cases[] = {
        {SRCCOPY, [](auto, auto s, auto) { return s; }},
        {SRCAND, [](auto, auto s, auto d) { return s & d; }},
        {SRCPAINT, [](auto, auto s, auto d) { return s | d; }},
        {SRCINVERT, [](auto, auto s, auto d) { return s ^ d; }},
        {PATINVERT, [](auto p, auto, auto d) { return p ^ d; }},
        {DSTINVERT, [](auto, auto, auto d) { return ~d & 0xFFFFFFu; }},
        {PATCOPY, [](auto p, auto, auto) { return p; }},
        {MERGECOPY, [](auto p, auto s, auto) { return p & s; }},
        {NOTSRCCOPY, [](auto, auto s, auto) { return ~s & 0xFFFFFFu; }},
        {WHITENESS, [](auto, auto, auto) { return 0xFFFFFFu; }},
        {BLACKNESS, [](auto, auto, auto) { return 0u; }},
    };
    QImage sourceImage = dctest::Noise(10, 10, 99);
    DeviceContext source(sourceImage);
    // The same colour as the brush below, with red in the high byte as Rgb returns it.
    const std::uint32_t pattern = 0x12AB56;
    for (const Case& c : cases) {
        const QImage original = dctest::Noise(10, 10, 7);
        // Each operation starts from a fresh copy, because the expected value depends on what the
        // destination held before.
        QImage image = original;
        DeviceContext dc(image);
        dc.SelectObject(Brush(RGB(0x12, 0xAB, 0x56)));
        ASSERT_TRUE(dc.BitBlt(2, 3, 5, 4, &source, 1, 1, c.rop)) << std::hex << c.rop;
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x) {
                const bool inside = x >= 2 && x < 7 && y >= 3 && y < 7;
                const std::uint32_t want =
                    inside ? c.expected(pattern, Rgb(sourceImage, x - 1, y - 2), Rgb(original, x, y))
                           : Rgb(original, x, y);
                ASSERT_EQ(Rgb(image, x, y), want) << std::hex << c.rop << std::dec << " at " << x << "," << y;
            }
        }
    }

    // PatBlt with a pattern twice restores the destination; a blit within one picture reads the
    // source before it is overwritten.
    const QImage original = dctest::Noise(10, 10, 7);
    QImage image = original;
    DeviceContext dc(image);
    dc.SelectObject(Brush(HS_DIAGCROSS, RGB(255, 0, 0)));
    dc.PatBlt(0, 0, 10, 10, PATINVERT);
    // XOR with the same pattern cancels itself, provided the hatch falls on the same pixels both
    // times.
    dc.PatBlt(0, 0, 10, 10, PATINVERT);
    EXPECT_TRUE(dctest::SamePixels(image, original));
    // Moves the picture down one row within itself. Copying row by row from the top without a
    // buffer would read rows already overwritten and repeat row 0 all the way down.
    dc.BitBlt(0, 1, 10, 9, &dc, 0, 0, SRCCOPY);
    for (int y = 1; y < 10; ++y)
        ASSERT_EQ(Rgb(image, 4, y), Rgb(original, 4, y - 1)) << y;
}

TEST(DeviceContextDib, MemoryContextsDrawIntoTheirBitmap)
{
    QImage screenImage = dctest::Filled(20, 20, 0xFFFFFFFF);
    DeviceContext screen(screenImage);
    DeviceContext memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
    Bitmap first;
    Bitmap second;
    ASSERT_TRUE(first.CreateCompatibleBitmap(&screen, 8, 8));
    ASSERT_TRUE(second.CreateCompatibleBitmap(&screen, 8, 8));
    // Neither an empty size nor one of 2^40 pixels can be created. The bitmap made above is drawn
    // into afterwards, so the refused calls must leave it usable.
    EXPECT_FALSE(first.CreateCompatibleBitmap(&screen, 0, 8));
    EXPECT_FALSE(first.CreateCompatibleBitmap(&screen, 1 << 20, 1 << 20));

    memory.SelectObject(first);
    memory.FillRect(RECT{0, 0, 8, 8}, Brush(RGB(255, 0, 0)));
    // The saved state includes the selected bitmap, so restoring it brings the first bitmap back
    // while the second keeps its blue pixels.
    const int saved = memory.SaveDC();
    memory.SelectObject(second);
    memory.FillRect(RECT{0, 0, 8, 8}, Brush(RGB(0, 0, 255)));
    memory.RestoreDC(saved);
    EXPECT_EQ(memory.GetCurrentBitmap(), first);
    EXPECT_EQ(Rgb(*first.Image(), 3, 3), 0xFF0000u);
    EXPECT_EQ(Rgb(*second.Image(), 3, 3), 0x0000FFu);

    ASSERT_TRUE(screen.BitBlt(5, 5, 8, 8, &memory, 0, 0, SRCCOPY));
    EXPECT_EQ(Rgb(screenImage, 5, 5), 0xFF0000u);
    // Eight pixels from 5 on end at 12, so 13 is the first pixel outside the blit.
    EXPECT_EQ(Rgb(screenImage, 13, 13), kWhite);

    // A context whose pixels cannot be read is no source.
    QImage page = dctest::Filled(20, 20, 0xFFFFFFFF);
    QPainter painter(&page);
    DeviceContext printer(painter, true);
    EXPECT_FALSE(screen.BitBlt(0, 0, 4, 4, &printer, 0, 0, SRCCOPY));
}

TEST(DeviceContextDib, LargeStretchTakesMilliseconds)
{
    // Six million source pixels against 700,000 destination pixels; the gap is what makes the time
    // limit meaningful.
    PackedDib dib(3000, 2000, 24);
    QImage image = dctest::Filled(1000, 700, 0xFFFFFFFF);
    DeviceContext dc(image);
    dc.SetStretchBltMode(COLORONCOLOR);
    // A steady clock is not affected when the system time is changed during the run.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(
        dc.StretchDIBits(0, 0, 1000, 700, 0, 0, 3000, 2000, dib.Bits(), dib.Info(), DIB_RGB_COLORS, SRCCOPY),
        2000);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // Generous for sanitizer builds; an implementation that walks the source pixels takes far longer.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 1000);
    // The surface was white, so black in the last corner shows that the stretch covered the whole
    // destination.
    EXPECT_EQ(Rgb(image, 999, 699), 0u);
}

} // namespace
