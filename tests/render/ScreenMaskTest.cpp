/*
 * Tests masks made by comparing two renderings of one drawing, over white and over black, and the
 * fading of such masks. A pixel alike in both was painted and gets a level; one that differs shows
 * the background and gets 0. Pair supplies the renderings, the mask-making calls turn them into
 * the 8-bit mask that the CScreen holds, and the fading calls scale that mask by a source mask, a
 * percentage and, where given, a reference picture.
 */
#include "render/Screen.h"

#include "render/ScreenTestSupport.h"

#include <gtest/gtest.h>

using namespace screentest;

namespace {

// A 3 x 2 pair of renderings: (0, 0) painted white by the drawing, (1, 0) not painted, (2, 0) painted
// red; the second row is painted grey.
struct Pair
{
    std::unique_ptr<CMemory> onWhite = Dib(3, 2, 24);
    std::unique_ptr<CMemory> onBlack = Dib(3, 2, 24);

    Pair()
    {
        // Only the white rendering is filled; the other relies on Dib giving zeroed rows. Pixel
        // (1, 0) is not set below, so it stays 255 against 0 and counts as unpainted.
        FillRgb(Header(*onWhite), 255, 255, 255);
        for (const auto* h : {Header(*onWhite), Header(*onBlack)}) {
            SetRgb(h, 0, 0, 255, 255, 255);
            SetRgb(h, 2, 0, 255, 0, 0);
            for (int x = 0; x < 3; ++x)
                SetRgb(h, x, 1, 90, 90, 90);
        }
    }
    const BITMAPINFOHEADER* White() const { return Header(*onWhite); }
    const BITMAPINFOHEADER* Black() const { return Header(*onBlack); }
};

} // namespace

TEST(ScreenMask, TransparencyScalesCoveredPixelsAndUncoveredOnesStayZero)
{
    struct Case
    {
        int transparency;
        BYTE covered;
    };
    // A covered pixel gets 255 x (100 - transparency) / 100 without the fraction, the transparency
    // being held to 0 to 100: 50 gives 127.5, stored as 127, and 1 gives 252.45, stored as 252.
    for (const Case c :
         {Case{0, 255}, Case{50, 127}, Case{100, 0}, Case{150, 0}, Case{-20, 255}, Case{1, 252}}) {
        SCOPED_TRACE(c.transparency);
        Pair pair;
        CScreen screen;
        CMemory* mask = screen.MakeMaskFromPair(pair.White(), pair.Black(), c.transparency);
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(static_cast<void*>(screen.GetMaskDib()), mask->GetPtr());
        const BITMAPINFOHEADER* h = screen.GetMaskDib();
        EXPECT_EQ(h->biBitCount, 8);
        EXPECT_EQ(h->biWidth, 3);
        EXPECT_EQ(h->biHeight, 2);
        EXPECT_EQ(*At(h, 0, 0), c.covered); // painted white: agrees over both backgrounds
        EXPECT_EQ(*At(h, 1, 0), 0);         // unpainted: 255 over white, 0 over black
        EXPECT_EQ(*At(h, 2, 0), c.covered);
        EXPECT_EQ(*At(h, 1, 1), c.covered);
        // Masks built from renderings carry the grey colour table.
        const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(h) + 40);
        // The table follows the 40-byte header with one grey for each level, so entry 200 has 200
        // in its channels.
        EXPECT_EQ(table[200].rgbRed, 200);
        EXPECT_EQ(table[200].rgbBlue, 200);
    }
}

TEST(ScreenMask, OpaqueMaskIgnoresNothingButTheBackground)
{
    Pair pair;
    CScreen screen;
    // No transparency goes in, so a painted pixel comes out at 255, even the white one that looks
    // like the white background.
    ASSERT_NE(screen.MakeOpaqueMaskFromPair(pair.White(), pair.Black()), nullptr);
    EXPECT_EQ(*At(screen.GetMaskDib(), 0, 0), 255);
    EXPECT_EQ(*At(screen.GetMaskDib(), 1, 0), 0);
}

TEST(ScreenMask, RenderingsOfDifferentGeometryGiveNoMask)
{
    Pair pair;
    auto wider = Dib(4, 2, 24);
    auto taller = Dib(3, 3, 24);
    auto deeper = Dib(3, 2, 32);
    // Each rendering differs from the white one in a single property: width, height or depth. The
    // screen is new each time, so no earlier mask can be left in it.
    for (const BITMAPINFOHEADER* other : {Header(*wider), Header(*taller), Header(*deeper)}) {
        CScreen screen;
        EXPECT_EQ(screen.MakeMaskFromPair(pair.White(), other, 0), nullptr);
        EXPECT_EQ(screen.GetMaskDib(), nullptr);
    }
    CScreen empty;
    EXPECT_EQ(empty.MakeMaskFromPair(nullptr, pair.Black(), 0), nullptr);
}

// Where the reference's mask is set, the level is its blue byte times (100 - transparency) / 100,
// so 200 x 93 / 100 = 186 for 7. Elsewhere a painted pixel stays at 255 whatever the transparency.
TEST(ScreenMask, ReferenceTakesItsBlueByteFadedByAClampedTransparency)
{
    CScreen reference;
    ASSERT_TRUE(reference.Create(3, 2, true));
    FillRgb(reference.GetImageDib(), 10, 20, 200);
    *At(reference.GetMaskDib(), 2, 0) = 1; // reference set only at the red pixel
    struct Case
    {
        int transparency;
        BYTE atReference;
    };
    for (const Case c : {Case{0, 200}, Case{50, 100}, Case{150, 0}, Case{-50, 200}, Case{7, 186}}) {
        SCOPED_TRACE(c.transparency);
        Pair pair;
        CScreen screen;
        ASSERT_NE(screen.MakeMaskFromPairEx(pair.White(), pair.Black(), c.transparency, &reference), nullptr);
        EXPECT_EQ(*At(screen.GetMaskDib(), 0, 0), 255);
        EXPECT_EQ(*At(screen.GetMaskDib(), 1, 0), 0);
        EXPECT_EQ(*At(screen.GetMaskDib(), 2, 0), c.atReference);
    }
    // Without a reference it is the plain mask; a reference without a mask gives none.
    Pair pair;
    CScreen screen;
    // With no reference the transparency applies to the painted pixels again: 255 x 50 / 100 =
    // 127.
    ASSERT_NE(screen.MakeMaskFromPairEx(pair.White(), pair.Black(), 50, nullptr), nullptr);
    EXPECT_EQ(*At(screen.GetMaskDib(), 0, 0), 127);
    CScreen maskless;
    ASSERT_TRUE(maskless.Create(3, 2, false));
    EXPECT_EQ(screen.MakeMaskFromPairEx(pair.White(), pair.Black(), 50, &maskless), nullptr);
}

TEST(ScreenMask, FadeMaskScalesSetPixelsByTheSourceAndAClampedPercent)
{
    struct Case
    {
        int percent;
        BYTE faded; // of source value 200
    };
    for (const Case c : {Case{0, 200}, Case{50, 100}, Case{150, 0}, Case{-10, 200}}) {
        SCOPED_TRACE(c.percent);
        CScreen screen;
        ASSERT_TRUE(screen.Create(4, 4, true));
        FillBytes(screen.GetMaskDib(), 255);
        *At(screen.GetMaskDib(), 2, 1) = 0;
        // The source's top-left pixel belongs to image (1, 5); image row r is mask row r - 4.
        auto source = Dib(3, 3, 8);
        FillBytes(Header(*source), 200);
        // The rectangle runs past both source and mask, so the fading has to stop at their edges.
        // Source (2, 2) belongs to image (3, 7), which is mask row 7 - 4 = 3; at 50 percent its
        // 200 becomes 100.
        ASSERT_TRUE(screen.FadeMask(Header(*source), 1, 5, 10, 100, 4, c.percent, nullptr));
        const BITMAPINFOHEADER* m = screen.GetMaskDib();
        EXPECT_EQ(*At(m, 0, 1), 255);     // left of the source
        EXPECT_EQ(*At(m, 1, 0), 255);     // above it
        EXPECT_EQ(*At(m, 1, 1), c.faded); // source (0, 0)
        EXPECT_EQ(*At(m, 3, 3), c.faded); // source (2, 2)
        EXPECT_EQ(*At(m, 2, 1), 0);       // unset pixels stay unset
    }
}

TEST(ScreenMask, FadeMaskWithReferenceScalesByItsBlueByte)
{
    CScreen reference;
    ASSERT_TRUE(reference.Create(2, 1, true));
    FillRgb(reference.GetImageDib(), 0, 0, 102);
    *At(reference.GetMaskDib(), 0, 0) = 255;
    CScreen screen;
    ASSERT_TRUE(screen.Create(2, 1, true));
    FillBytes(screen.GetMaskDib(), 255);
    auto source = Dib(2, 1, 8);
    FillBytes(Header(*source), 250);
    ASSERT_TRUE(screen.FadeMask(Header(*source), 0, 0, 1, 0, 0, 50, &reference));
    EXPECT_EQ(*At(screen.GetMaskDib(), 0, 0), 50); // (102 x 250 div 255) x 0.5
    // The reference's mask is not set at this pixel, so its colour does not count and the level is
    // 250 x 0.5 = 125.
    EXPECT_EQ(*At(screen.GetMaskDib(), 1, 0), 125);
}

TEST(ScreenMask, FadeMaskFromDibBuildsTheOpaqueMaskThenFades)
{
    Pair pair;
    auto source = Dib(3, 2, 8);
    FillBytes(Header(*source), 100);
    platform::GlobalBlock block =
        platform::GlobalBlock::allocate(static_cast<std::size_t>(source->GetSize()));
    {
        // The guard's scope ends before the block is handed over, so a lock count of 0 after the
        // call shows that FadeMaskFromDib released its own lock.
        platform::GlobalLockGuard lock(block.get());
        std::memcpy(lock.data(), source->GetPtr(), static_cast<std::size_t>(source->GetSize()));
    }
    CScreen screen;
    ASSERT_TRUE(screen.FadeMaskFromDib(pair.White(), pair.Black(), 20, block.get(), 0, 0, 2, 1, 0, nullptr));
    // The opaque 255 is faded by the source's 100 and by 20 percent, to 100 x 80 / 100 = 80.
    EXPECT_EQ(*At(screen.GetMaskDib(), 0, 0), 80);
    EXPECT_EQ(*At(screen.GetMaskDib(), 1, 0), 0);
    EXPECT_EQ(platform::GlobalLockCount(block.get()), 0);

    // A block too short for its header's rows is refused.
    platform::GlobalBlock shortBlock = platform::GlobalBlock::allocate(60);
    {
        platform::GlobalLockGuard lock(shortBlock.get());
        // These 60 bytes include the whole 40-byte header, which therefore still announces rows
        // the block has no room for.
        std::memcpy(lock.data(), source->GetPtr(), 60);
    }
    EXPECT_FALSE(
        screen.FadeMaskFromDib(pair.White(), pair.Black(), 20, shortBlock.get(), 0, 0, 2, 1, 0, nullptr));
}
