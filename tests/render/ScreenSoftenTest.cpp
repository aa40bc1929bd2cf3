#include "render/Screen.h"

#include "render/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace screentest;

namespace {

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
    PaintDisc(screen.GetMaskDib(), 80);
    ASSERT_TRUE(screen.SoftenMask(5, 20));
    const BITMAPINFOHEADER* m = screen.GetMaskDib();
    EXPECT_EQ(*At(m, 100, 100), 255);
    // Along a radius the values fall towards the disc's edge.
    EXPECT_GT(*At(m, 100, 30), *At(m, 100, 24));
    EXPECT_GT(*At(m, 100, 24), 0);
    EXPECT_LT(*At(m, 100, 21), 128);
}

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
    EXPECT_EQ(screen.GetMaskDib(), nullptr);
}
