#include "render/Screen.h"

#include "render/ScreenTestSupport.h"

#include <gtest/gtest.h>

using namespace screentest;

namespace {

COLORREF Grey(int v)
{
    return RGB(v, v, v);
}

} // namespace

TEST(ScreenBlend, BlendOverMixesEachChannelThroughTheMask)
{
    constexpr int kWhite = -1;
    struct Case
    {
        int source;
        int alpha;
        int background; // kWhite: no background
        int expected;
    };
    const Case cases[] = {
        {200, 255, 0, 199},                        // over black, fully opaque: one step darker
        {255, 255, 0, 254},   {0, 0, kWhite, 255}, // transparent over white
        {0, 255, kWhite, 0},  {0, 128, kWhite, 127},
        {200, 128, 10, 105},  {37, 0, 90, 90}, // transparent keeps the background
        {255, 255, 255, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << " a=" << c.alpha << " bg=" << c.background);
        auto picture = Dib(2, 1, 24);
        FillRgb(Header(*picture), c.source, c.source, c.source);
        auto mask = Dib(2, 1, 8);
        FillBytes(Header(*mask), static_cast<BYTE>(c.alpha));
        auto background = Dib(2, 1, 24);
        FillRgb(Header(*background), c.background, c.background, c.background);
        CScreen screen;
        auto out = screen.BlendOver(c.background == kWhite ? nullptr : Header(*background), Header(*picture),
                                    Header(*mask));
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(Header(*out)->biBitCount, 24);
        EXPECT_EQ(GetRgb(Header(*out), 0, 0), Grey(c.expected));
        EXPECT_EQ(GetRgb(Header(*out), 1, 0), Grey(c.expected));
    }
}

TEST(ScreenBlend, BlendOverConvertsAnIndexedPictureThroughItsColourTable)
{
    auto picture = Dib(3, 1, 4, {RGBQUAD{3, 2, 1, 0}, RGBQUAD{50, 100, 200, 0}});
    Row(Header(*picture), 0)[0] = 0x10; // pixels 1, 0, 0
    auto mask = Dib(3, 1, 8);
    FillBytes(Header(*mask), 255);
    CScreen screen;
    auto out = screen.BlendOver(nullptr, Header(*picture), Header(*mask));
    ASSERT_NE(out, nullptr);
    // Opaque over white gives the colour itself: (c x 255 + 255) >> 8 = c.
    EXPECT_EQ(GetRgb(Header(*out), 0, 0), RGB(200, 100, 50));
    EXPECT_EQ(GetRgb(Header(*out), 1, 0), RGB(1, 2, 3));
}

TEST(ScreenBlend, BlendOverUsesTheScreensOwnPictureAndMask)
{
    CScreen screen;
    ASSERT_TRUE(screen.Create(2, 2, true));
    FillRgb(screen.GetImageDib(), 10, 20, 30);
    *At(screen.GetMaskDib(), 1, 1) = 255;
    auto out = screen.BlendOver(nullptr);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(GetRgb(Header(*out), 1, 1), RGB(10, 20, 30));
    EXPECT_EQ(GetRgb(Header(*out), 0, 0), RGB(255, 255, 255));
}

TEST(ScreenBlend, BlendOverRefusesMismatchedBlocks)
{
    CScreen screen;
    ASSERT_TRUE(screen.Create(4, 3, true));
    auto smallMask = Dib(3, 3, 8);
    auto wideBackground = Dib(5, 3, 24);
    auto deepBackground = Dib(4, 3, 32);
    EXPECT_EQ(screen.BlendOver(nullptr, nullptr, Header(*smallMask)), nullptr);
    EXPECT_EQ(screen.BlendOver(Header(*wideBackground)), nullptr);
    EXPECT_EQ(screen.BlendOver(Header(*deepBackground)), nullptr);
    EXPECT_EQ(screen.BlendOverScaled(nullptr, 0), nullptr);
    CScreen maskless;
    ASSERT_TRUE(maskless.Create(4, 3, false));
    EXPECT_EQ(maskless.BlendOver(nullptr), nullptr);
}

TEST(ScreenBlend, BlendOverScaledMakesBlocksClippedToANarrowerBackground)
{
    // Picture 2 x 2 at factor 3 over a background two pixels narrower than 6 and one row taller.
    CScreen screen;
    ASSERT_TRUE(screen.Create(2, 2, true));
    const BITMAPINFOHEADER* picture = screen.GetImageDib();
    const BITMAPINFOHEADER* mask = screen.GetMaskDib();
    const int values[2][2] = {{40, 80}, {120, 160}};
    const BYTE alphas[2][2] = {{128, 255}, {255, 0}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            SetRgb(picture, x, y, values[y][x], values[y][x], values[y][x]);
            *At(mask, x, y) = alphas[y][x];
        }
    auto background = Dib(4, 7, 24);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 4; ++x)
            SetRgb(Header(*background), x, y, 40 * x + 10 * y, 40 * x + 10 * y, 40 * x + 10 * y);

    auto out = screen.BlendOverScaled(Header(*background), 3);
    ASSERT_NE(out, nullptr);
    const BITMAPINFOHEADER* h = Header(*out);
    ASSERT_EQ(h->biWidth, 4);
    ASSERT_EQ(h->biHeight, 7);
    EXPECT_EQ(GetRgb(h, 0, 0), Grey(20)); // half of 40 over background 0
    EXPECT_EQ(GetRgb(h, 2, 1), Grey(65)); // half of 40 over background 90
    EXPECT_EQ(GetRgb(h, 3, 0), Grey(80)); // the last picture column covers one output column
    EXPECT_EQ(GetRgb(h, 3, 2), Grey(80));
    EXPECT_EQ(GetRgb(h, 0, 3), Grey(119)); // (120 x 255 + 30) >> 8
    EXPECT_EQ(GetRgb(h, 2, 5), Grey(120)); // (120 x 255 + 130) >> 8
    EXPECT_EQ(GetRgb(h, 3, 4), Grey(160)); // transparent: the background (120 + 40)
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(GetRgb(h, x, 6), Grey(40 * x + 60)); // no picture row covers the last row

    auto overWhite = screen.BlendOverScaled(nullptr, 3);
    ASSERT_NE(overWhite, nullptr);
    const BITMAPINFOHEADER* w = Header(*overWhite);
    ASSERT_EQ(w->biWidth, 6);
    ASSERT_EQ(w->biHeight, 6);
    EXPECT_EQ(GetRgb(w, 5, 2), Grey(80));
    EXPECT_EQ(GetRgb(w, 5, 5), Grey(255));
    EXPECT_EQ(GetRgb(w, 0, 0), Grey(147)); // (40 x 128 + 255 x 128) >> 8
}

TEST(ScreenBlend, BlendOverScaledStartsInsideTheFirstBlockAndStopsAtTheAskedSize)
{
    // Picture 2 x 2 at factor 3, starting one column and two rows into the first block: output column
    // 0..1 comes from picture column 0, 2..3 from column 1; row 0 from picture row 0, rows 1..2 from row 1.
    CScreen screen;
    ASSERT_TRUE(screen.Create(2, 2, true));
    const int values[2][2] = {{40, 80}, {120, 160}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            SetRgb(screen.GetImageDib(), x, y, values[y][x], values[y][x], values[y][x]);
            *At(screen.GetMaskDib(), x, y) = 255;
        }
    auto out = screen.BlendOverScaled(nullptr, 3, ScaledBlendArea{POINT{1, 2}, SIZE{4, 3}});
    ASSERT_NE(out, nullptr);
    const BITMAPINFOHEADER* h = Header(*out);
    ASSERT_EQ(h->biWidth, 4);
    ASSERT_EQ(h->biHeight, 3);
    const int expected[3][4] = {{40, 40, 80, 80}, {120, 120, 160, 160}, {120, 120, 160, 160}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(GetRgb(h, x, y), Grey(expected[y][x])) << x << "," << y; // opaque over white: the value

    // A phase of a whole block or more is no phase.
    EXPECT_EQ(screen.BlendOverScaled(nullptr, 3, ScaledBlendArea{POINT{3, 0}, SIZE{4, 3}}), nullptr);
}
