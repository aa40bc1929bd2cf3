/*
 * Checks how CScreen softens 8-bit masks. SoftenLayout chooses a reduction, the reduced grid of
 * samples is shrunk and averaged in repeated passes, and the result is interpolated back to full
 * size with zero pixels kept at zero. SoftenedByTheRule does this slowly, cell by cell, and gives
 * the values SoftenMaskEx must reach. SoftenPiece must reach the same values for a part of a mask,
 * given samples of the whole. Softening overwrites the mask, so whatever is needed from the
 * original has to be taken beforehand.
 */
#include "render/Screen.h"

#include "render/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace screentest;

namespace {

// Takes biWidth bytes of each row and leaves the padding out, so it suits 8-bit masks and two
// results compare as plain vectors.
std::vector<BYTE> Pixels(const BITMAPINFOHEADER* h)
{
    std::vector<BYTE> out;
    for (int y = 0; y < h->biHeight; ++y)
        out.insert(out.end(), Row(h, y), Row(h, y) + h->biWidth);
    return out;
}

// A mask of w x h: 255 inside the disc of radius r about the centre, 0 elsewhere.
void PaintDisc(const BITMAPINFOHEADER* h, int r)
{
    const int cx = h->biWidth / 2;
    const int cy = h->biHeight / 2;
    for (int y = 0; y < h->biHeight; ++y)
        for (int x = 0; x < h->biWidth; ++x)
            *At(h, x, y) = (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r ? 255 : 0;
}

} // namespace

TEST(ScreenSoften, LayoutReducesEachSideToAboutAThousandDividedByTheAmount)
{
    struct Case
    {
        int width, height, amount, mode;
        CScreen::SoftenWork expected;
    };
    const Case cases[] = {
        {3000, 2000, 2, 1, {500, 7, 5, 429, 400}},
        {3000, 2000, 2, 3, {500, 5, 5, 600, 400}}, // one factor from the shorter side
        {3000, 2000, 10, 0, {100, 31, 21, 97, 96}},
        {400, 300, 2, 1, {500, 1, 1, 400, 300}},  // small masks are not reduced
        {500, 501, 2, 1, {500, 1, 2, 500, 251}},  // a side equal to f is not reduced
        {300, 200, 0, 1, {1000, 1, 1, 300, 200}}, // amounts below 1 count as 1
        {300, 200, -4, 1, {1000, 1, 1, 300, 200}},
        {300, 200, 5000, 1, {1, 301, 201, 1, 1}}, // above 1000 the divisor stays 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " amount " << c.amount);
        const CScreen::SoftenWork w = CScreen::SoftenLayout(c.width, c.height, c.amount, c.mode);
        EXPECT_EQ(w.f, c.expected.f);
        EXPECT_EQ(w.fx, c.expected.fx);
        EXPECT_EQ(w.fy, c.expected.fy);
        EXPECT_EQ(w.width, c.expected.width);
        EXPECT_EQ(w.height, c.expected.height);
    }
}

// Interpolation between samples could lift a zero pixel beside a set one above 0, so the original
// zero has to win. The amounts run from no reduction at 2 to a grid of a single cell at 2000.
TEST(ScreenSoften, NeverSetsAPixelThatWasZero)
{
    for (const int amount : {2, 40, 300, 2000}) {
        for (const int mode : {0, 1, 3}) {
            SCOPED_TRACE(testing::Message() << "amount " << amount << " mode " << mode);
            CScreen screen;
            ASSERT_TRUE(screen.Create(97, 61, true));
            PaintDisc(screen.GetMaskDib(), 25);
            const std::vector<BYTE> before = Pixels(screen.GetMaskDib());
            ASSERT_TRUE(screen.SoftenMaskEx(10, amount, mode));
            const std::vector<BYTE> after = Pixels(screen.GetMaskDib());
            bool softened = false;
            for (std::size_t i = 0; i < before.size(); ++i) {
                if (before[i] == 0) {
                    ASSERT_EQ(after[i], 0) << "pixel " << i;
                }
                softened = softened || (before[i] != 0 && after[i] < 255);
            }
            // Mode 0 keeps its edge bands; on a strongly reduced copy they cover everything.
            if (mode != 0 || amount < 100) {
                EXPECT_TRUE(softened);
            }
        }
    }
}

TEST(ScreenSoften, EdgeSoftensTowardsTheOutsideAndTheCentreStaysOpaque)
{
    CScreen screen;
    ASSERT_TRUE(screen.Create(200, 200, true));
    // The disc has radius 80 about (100, 100), so in column 100 it begins at row 20. Rows 21, 24
    // and 30, read below, are 1, 4 and 10 pixels inside that edge.
    PaintDisc(screen.GetMaskDib(), 80);
    ASSERT_TRUE(screen.SoftenMask(5, 20));
    const BITMAPINFOHEADER* m = screen.GetMaskDib();
    EXPECT_EQ(*At(m, 100, 100), 255);
    // Along a radius the values fall towards the disc's edge.
    EXPECT_GT(*At(m, 100, 30), *At(m, 100, 24));
    EXPECT_GT(*At(m, 100, 24), 0);
    EXPECT_LT(*At(m, 100, 21), 128);
}

// What lies outside the mask counts as 0 in modes 1 to 3 and as 255 in mode 0, so only mode 0
// treats a shape that fills its mask as going on beyond it.
TEST(ScreenSoften, OpaqueMaskFadesAtTheOuterEdgesExceptInModeZero)
{
    struct Case
    {
        int mode;
        bool edgeStaysOpaque;
    };
    for (const Case c : {Case{0, true}, Case{1, false}, Case{2, false}, Case{3, false}}) {
        SCOPED_TRACE(c.mode);
        CScreen screen;
        ASSERT_TRUE(screen.Create(120, 90, true));
        FillBytes(screen.GetMaskDib(), 255);
        // At amount 5 this size is not reduced. A pass reaches at most two cells further in, so
        // ten passes end within 20 pixels of an edge and leave the centre at 255.
        ASSERT_TRUE(screen.SoftenMaskEx(10, 5, c.mode));
        const BITMAPINFOHEADER* m = screen.GetMaskDib();
        EXPECT_EQ(*At(m, 60, 45), 255);
        for (const auto& [x, y] :
             {std::pair{0, 45}, std::pair{119, 45}, std::pair{60, 0}, std::pair{60, 89}}) {
            if (c.edgeStaysOpaque) {
                EXPECT_EQ(*At(m, x, y), 255) << x << "," << y;
            } else {
                EXPECT_LT(*At(m, x, y), 255) << x << "," << y;
            }
        }
    }
}

TEST(ScreenSoften, ModeZeroKeepsEdgeBandsButSoftensAroundAHole)
{
    // 100 x 100 at amount 5: no reduction, bands of 20 cells along each edge.
    CScreen screen;
    ASSERT_TRUE(screen.Create(100, 100, true));
    const BITMAPINFOHEADER* m = screen.GetMaskDib();
    FillBytes(m, 255);
    for (int y = 45; y < 55; ++y)
        for (int x = 45; x < 55; ++x)
            *At(m, x, y) = 0;
    // Three passes reach at most six pixels out from the hole, to row 39, well clear of the top
    // band's last row, 19.
    ASSERT_TRUE(screen.SoftenMaskEx(3, 5, 0));
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(*At(m, i, 0), 255);
        ASSERT_EQ(*At(m, i, 19), 255);
        ASSERT_EQ(*At(m, 0, i), 255);
        ASSERT_EQ(*At(m, 99, i), 255);
    }
    EXPECT_LT(*At(m, 44, 50), 255); // next to the hole
    EXPECT_EQ(*At(m, 50, 50), 0);
}

// Three ways to lack a usable mask: an empty screen, a screen with only a picture, and a 24-bit
// picture passed in as the mask.
TEST(ScreenSoften, RefusesWithoutAnEightBitMask)
{
    CScreen screen;
    EXPECT_FALSE(screen.SoftenMask(50, 2));
    ASSERT_TRUE(screen.Create(10, 10, false));
    EXPECT_FALSE(screen.SoftenMaskEx(50, 2, 0));
    EXPECT_FALSE(screen.SoftenMask(50, 2, screen.GetImageDib())); // 24 bits
}

TEST(ScreenSoften, SoftensAMaskPassedIn)
{
    auto mask = Dib(30, 30, 8);
    FillBytes(Header(*mask), 255);
    CScreen screen;
    ASSERT_TRUE(screen.SoftenMask(10, 100, Header(*mask)));
    EXPECT_LT(*At(Header(*mask), 0, 0), 255);
    // The mask passed in is softened in place, and the screen does not take it over as its own.
    EXPECT_EQ(screen.GetMaskDib(), nullptr);
}

namespace {

// A mask of w x h with soft levels in overlapping blobs and scattered holes, the same for each seed.
std::unique_ptr<CMemory> BlobMask(int w, int h, unsigned seed)
{
    auto mask = Dib(w, h, 8);
    const BITMAPINFOHEADER* m = Header(*mask);
    unsigned state = seed;
    // Bits from 16 up are used because the low bits of this generator repeat quickly. The range
    // must be above 0; results go from 0 to range - 1.
    const auto next = [&state](unsigned range) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % range;
    };
    for (int k = 0; k < 6; ++k) {
        const int cx = static_cast<int>(next(w));
        const int cy = static_cast<int>(next(h));
        // The radius is at least 1 and at most half the longer side plus 1. Later blobs overwrite
        // earlier ones where they overlap.
        const int r = 1 + static_cast<int>(next(std::max(w, h) / 2 + 1));
        const BYTE level = static_cast<BYTE>(1 + next(255));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                    *At(m, x, y) = level;
    }
    for (int k = 0; k < w * h / 50; ++k)
        *At(m, static_cast<int>(next(w)), static_cast<int>(next(h))) = 0;
    return mask;
}

// The softening worked out cell by cell, on rows as they lie in memory (bottom-up).
std::vector<BYTE> SoftenedByTheRule(const BITMAPINFOHEADER* mask, int passes, int amount, int mode)
{
    const int width = mask->biWidth;
    const int height = mask->biHeight;
    // Memory row 0 is the picture's bottom row, so the row is turned round for At, which counts
    // from the top. The grid starts at the bottom; sampling from the top would pick other rows
    // unless height - 1 is a multiple of fy.
    const auto pixel = [&](int x, int memoryRow) { return *At(mask, x, height - 1 - memoryRow); };
    const CScreen::SoftenWork work = CScreen::SoftenLayout(width, height, amount, mode);
    const int w = work.width;
    const int h = work.height;
    const BYTE frame = mode == 0 ? 255 : 0;
    // The border of one cell gives edge cells their neighbours and lets the interpolation read one
    // cell past the last sample.
    std::vector<std::vector<int>> a(h + 2, std::vector<int>(w + 2, frame));
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j)
            a[i + 1][j + 1] = pixel(j * work.fx, i * work.fy);
    for (int pass = 0; pass < passes; ++pass) {
        // Shrinking writes to a copy, so it reads the cells as they were before the pass, and the
        // border values carry over.
        auto b = a;
        for (int i = 1; i <= h; ++i)
            for (int j = 1; j <= w; ++j) {
                bool all = true;
                for (int di = -1; di <= 1; ++di)
                    for (int dj = -1; dj <= 1; ++dj)
                        all = all && ((di == 0 && dj == 0) || a[i + di][j + dj] != 0);
                // A cell survives only when all eight neighbours are set, which takes the
                // outermost ring off a set area.
                b[i][j] = all ? a[i][j] : 0;
                // A band is a fifth of the side and at least one cell: with h = 100 it is rows 1
                // to 20 and 81 to 100, with h = 4 rows 1 and 4.
                const bool band = i <= std::max(1, h / 5) || i > h - std::max(1, h / 5) ||
                                  j <= std::max(1, w / 5) || j > w - std::max(1, w / 5);
                if (mode == 0 && band)
                    b[i][j] = frame;
            }
        for (int i = 1; i <= h; ++i)
            for (int j = 1; j <= w; ++j) {
                // The mean leaves out the cell itself and drops the fraction. In a large opaque
                // mask in mode 1 the first shrinking clears the edge cells, so a cell midway along
                // an edge has three neighbours of 255 left and gets 765 / 8 = 95.
                int sum = 0;
                for (int di = -1; di <= 1; ++di)
                    for (int dj = -1; dj <= 1; ++dj)
                        sum += (di == 0 && dj == 0) ? 0 : b[i + di][j + dj];
                a[i][j] = sum / 8;
            }
    }
    std::vector<BYTE> out;
    for (int top = 0; top < height; ++top) {
        // The output runs from the top row down, as in Pixels, while y counts from the bottom like
        // the grid.
        const int y = height - 1 - top;
        for (int x = 0; x < width; ++x) {
            if (pixel(x, y) == 0) {
                out.push_back(0);
                continue;
            }
            // p and q pick the sample at or before the pixel, v and u tell how far past it the
            // pixel lies. With fx = 4 and u = 1 the left sample counts three parts and the right
            // one a single part. A factor of 1 leaves remainder 0, so the sample is taken as it
            // is.
            const long long p = y / work.fy, v = y % work.fy, q = x / work.fx, u = x % work.fx;
            const long long left = (work.fy - v) * a[p + 1][q + 1] + v * a[p + 2][q + 1];
            const long long right = (work.fy - v) * a[p + 1][q + 2] + v * a[p + 2][q + 2];
            out.push_back(static_cast<BYTE>(((work.fx - u) * left + u * right) / (work.fx * work.fy)));
        }
    }
    return out;
}

} // namespace

TEST(ScreenSoften, EveryPixelComesOutAsTheCellByCellRuleGivesIt)
{
    struct Case
    {
        int width, height, passes, amount, mode;
    };
    // Odd sizes leave cells over after every run of 8 or 16 cells.
    const Case cases[] = {
        {37, 23, 3, 4, 1},     {150, 97, 50, 10, 1}, {150, 97, 50, 10, 0}, {333, 210, 50, 50, 3},
        {333, 210, 7, 4, 0},   {1000, 20, 12, 8, 1}, {61, 400, 50, 25, 3}, {945, 708, 50, 10, 1},
        {17, 17, 50, 1000, 1}, {200, 131, 20, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " passes " << c.passes << " amount "
                                        << c.amount << " mode " << c.mode);
        const auto mask = BlobMask(c.width, c.height, static_cast<unsigned>(c.width * 31 + c.mode));
        // The expected pixels are worked out first, because SoftenMaskEx then changes the same
        // mask.
        const std::vector<BYTE> expected = SoftenedByTheRule(Header(*mask), c.passes, c.amount, c.mode);
        CScreen screen;
        ASSERT_TRUE(screen.SoftenMaskEx(c.passes, c.amount, c.mode, Header(*mask)));
        EXPECT_EQ(Pixels(Header(*mask)), expected);
    }
}

TEST(ScreenSoften, APieceSoftensAsItsPartOfTheWholeMask)
{
    constexpr int kWidth = 301;
    constexpr int kHeight = 187;
    for (const int mode : {0, 1, 3}) {
        for (const RECT& piece :
             {RECT{0, 0, kWidth, kHeight}, RECT{0, 0, 40, 30}, RECT{250, 150, kWidth, kHeight},
              RECT{117, 61, 118, 62}, RECT{33, 0, 97, kHeight}, RECT{5, 100, 290, 131}}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " piece " << piece.left << "," << piece.top
                                            << " " << piece.right << "," << piece.bottom);
            const auto whole = BlobMask(kWidth, kHeight, 7);
            const BITMAPINFOHEADER* source = Header(*whole);
            // At amount 15, f is 66, so modes 0 and 1 divide by 301 / 66 + 1 = 5 across and 187 /
            // 66 + 1 = 3 down, giving 61 x 63 samples. Mode 3 uses 3 both ways.
            const CScreen::SoftenWork work = CScreen::SoftenLayout(kWidth, kHeight, 15, mode);
            std::vector<BYTE> samples;
            // The samples cover the whole mask, not just the piece, since the passes carry in
            // influence from outside it. Their rows go from the bottom up.
            for (int i = 0; i < work.height; ++i)
                for (int j = 0; j < work.width; ++j)
                    samples.push_back(*At(source, j * work.fx, kHeight - 1 - i * work.fy));
            CScreen part;
            ASSERT_TRUE(part.Create(piece.right - piece.left, piece.bottom - piece.top, true));
            // The pixels alone do not tell where the piece lies in the whole, and its place
            // decides which samples surround them.
            part.SetPiece(piece);
            for (int y = piece.top; y < piece.bottom; ++y)
                for (int x = piece.left; x < piece.right; ++x)
                    *At(part.GetMaskDib(), x - piece.left, y - piece.top) = *At(source, x, y);

            CScreen screen;
            // The whole mask may be softened only now that the samples and the piece's pixels have
            // been copied out of it.
            ASSERT_TRUE(screen.SoftenMaskEx(50, 15, mode, Header(*whole)));
            ASSERT_TRUE(part.SoftenPiece(50, 15, mode, SIZE{kWidth, kHeight}, samples));
            // Counting gives one failure for a piece instead of one for each differing pixel.
            int differing = 0;
            for (int y = piece.top; y < piece.bottom; ++y)
                for (int x = piece.left; x < piece.right; ++x)
                    differing += *At(part.GetMaskDib(), x - piece.left, y - piece.top) != *At(source, x, y);
            EXPECT_EQ(differing, 0);
        }
    }
}
