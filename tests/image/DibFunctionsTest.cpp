/*
 * Exercises the free DIB functions on small packed blocks: a 40-byte header, then the colour
 * table, then rows padded to four bytes. MakeDib fills the input from a function of x and row, so
 * the tests can compute the expected pixels again instead of storing images. Results are read back
 * through PixelAt, DibView or the header, and row numbers follow storage order. Returned handles
 * go into GlobalBlock objects, which free them when the scope ends, even after a failed ASSERT.
 */
#include "image/DibFunctions.h"

#include "image/DIB.h"
#include "image/DibTestSupport.h"

#include <gtest/gtest.h>

using dibtest::MakeDib;
using dibtest::Pattern;
using dibtest::PixelAt;
using platform::GlobalBlock;

TEST(DibNumColors, ColourUsedCountOrDepthDefault)
{
    struct Case
    {
        int bits;
        DWORD clrUsed;
        int expected;
    };
    // A header count of 0 falls back to the depth: 2, 16 or 256 entries up to 8 bits, none at 24
    // or 32. A nonzero count wins even at 24 bits, and 300 is not cut down to 256. 0x10005 loses
    // its upper half and gives 5.
    const Case cases[] = {
        {1, 0, 2},     {4, 0, 16},  {8, 0, 256}, {24, 0, 0},      {32, 0, 0},
        {8, 300, 300}, {8, 16, 16}, {24, 5, 5},  {8, 0x10005, 5}, // a 16-bit count
    };
    for (const Case& c : cases) {
        const BITMAPINFOHEADER header = dibtest::Header(3, 2, c.bits, c.clrUsed);
        EXPECT_EQ(DibNumColors(&header), c.expected) << c.bits << " bits, " << c.clrUsed;
    }
    const BITMAPINFOHEADER header = dibtest::Header(3, 2, 4);
    // Three 4-bit pixels fill 12 bits, padded to a 4-byte row; the 16 default colours add 64
    // bytes.
    EXPECT_EQ(DibTotalSize(&header), 40u + 64u + 4u * 2u);
}

TEST(DibCreate, MonoSolidAndMaskImages)
{
    GlobalBlock mono(CreateMonoDib(10, 3, RGB(1, 2, 3)));
    {
        DibView view(mono.get(), DibView::Bits1);
        ASSERT_TRUE(view);
        EXPECT_EQ(view.colors()[0].rgbRed, 1);
        EXPECT_EQ(view.colors()[0].rgbGreen, 2);
        EXPECT_EQ(view.colors()[0].rgbBlue, 3);
        EXPECT_EQ(view.colors()[1].rgbRed, 255);
        // Ten 1-bit pixels need 2 bytes, padded to 4, and three such rows make 12.
        EXPECT_EQ(view.header()->biSizeImage, 12u);
        // A new mono image holds index 0, so it shows the colour that was passed in.
        EXPECT_EQ(PixelAt(mono.get(), 9, 2), 0u);
    }

    // The first colour has three different channels and would expose swapped bytes; the second is
    // a grey, where all three bytes are equal.
    for (COLORREF c : {RGB(10, 20, 30), RGB(77, 77, 77)}) {
        GlobalBlock solid(CreateSolidDib24(5, 2, c));
        DibView view(solid.get(), DibView::Bits24);
        ASSERT_TRUE(view);
        for (int r = 0; r < 2; ++r) {
            EXPECT_EQ(PixelAt(solid.get(), 4, r),
                      static_cast<std::uint32_t>(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c)));
            // Five 24-bit pixels use bytes 0 to 14 of a 16-byte row, so byte 15 is the one padding
            // byte.
            EXPECT_EQ(view.row(r)[15], 0) << "padding stays 0";
        }
    }

    for (bool opaque : {false, true}) {
        GlobalBlock mask(CreateMaskDib(3, 2, opaque));
        DibView view(mask.get(), DibView::Bits8);
        ASSERT_TRUE(view);
        // Entry 200 holds grey 200, so a mask pixel's index can be read directly as its grey
        // level.
        EXPECT_EQ(view.colors()[200].rgbRed, 200);
        EXPECT_EQ(view.colors()[200].rgbBlue, 200);
        EXPECT_EQ(PixelAt(mask.get(), 2, 1), opaque ? 255u : 0u);
        EXPECT_EQ(view.row(0)[3], 0) << "padding stays 0";
    }

    // A zero or negative side yields a null handle, not an empty image.
    EXPECT_EQ(CreateSolidDib24(0, 5, 0), nullptr);
    EXPECT_EQ(CreateMaskDib(5, -1, true), nullptr);
}

TEST(DibDuplicate, CopiesTheWholePackedDib)
{
    GlobalBlock source = MakeDib(7, 3, 4, Pattern(4));
    platform::GlobalLockGuard lock(source.get());
    // DuplicateDib takes a pointer to the packed bytes, not a handle, so the source must stay
    // locked during the call.
    GlobalBlock copy(DuplicateDib(lock.data()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy.size(), 40u + 64u + 4u * 3u);
    EXPECT_TRUE(dibtest::SamePixels(copy.get(), source.get()));
    EXPECT_EQ(DuplicateDib(nullptr), nullptr);
}

TEST(DibResizeNearest, OneByOneTakesTheFirstPixelAndSameSizeCopies)
{
    for (int bits : {1, 4, 8, 24, 32}) {
        SCOPED_TRACE(bits);
        GlobalBlock source = MakeDib(13, 7, bits, Pattern(bits));
        GlobalBlock one(ResizeDibNearest(source.get(), 1, 1));
        ASSERT_TRUE(one);
        // Position (0, 0) is the first pixel in storage, which for a bottom-up DIB lies in the
        // lowest visible row.
        EXPECT_EQ(PixelAt(one.get(), 0, 0), PixelAt(source.get(), 0, 0));
        GlobalBlock same(ResizeDibNearest(source.get(), 13, 7));
        EXPECT_TRUE(dibtest::SamePixels(same.get(), source.get()));
    }
}

TEST(DibResizeNearest, SamplesRoundedSourcePositionsAndKeepsTheColourTable)
{
    GlobalBlock source =
        MakeDib(3, 2, 8, [](int x, int r) { return static_cast<std::uint32_t>(10 * r + x); }, {1, 2, 3});
    GlobalBlock wide(ResizeDibNearest(source.get(), 5, 3));
    ASSERT_TRUE(wide);
    // Column x reads source column x * 3 / 5, rounded: 0, 0.6, 1.2, 1.8, 2.4 become 0, 1, 1, 2, 2.
    // Rows use r * 2 / 3: 0, 0.67, 1.33 become 0, 1, 1. Plain truncation would give 0, 0, 1, 1, 2
    // for the columns.
    const int expectedColumns[5] = {0, 1, 1, 2, 2};
    const int expectedRows[3] = {0, 1, 1};
    for (int r = 0; r < 3; ++r)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(PixelAt(wide.get(), x, r),
                      static_cast<std::uint32_t>(10 * expectedRows[r] + expectedColumns[x]));
    DibView view(wide.get(), DibView::Bits8);
    // The short table of three entries is carried over as it is, not padded to the 256 that 8 bits
    // allow.
    EXPECT_EQ(view.numColors(), 3);
    EXPECT_EQ(view.colors()[2].rgbBlue, 3);

    EXPECT_EQ(ResizeDibNearest(source.get(), 0, 1), nullptr);
    EXPECT_EQ(ResizeDibNearest(nullptr, 2, 2), nullptr);
}

TEST(DibResizeMaskInfo, ResizesOrGivesAnEmptyRecord)
{
    MASK_INFO mask;
    mask.handle = CreateMaskDib(4, 4, true);
    mask.size = static_cast<DWORD>(platform::GlobalSize(mask.handle));
    GlobalBlock owner(mask.handle);
    MASK_INFO resized = ResizeMaskInfo(mask, 9, 2);
    GlobalBlock resizedOwner(resized.handle);
    EXPECT_EQ(resized.width, 9);
    EXPECT_EQ(resized.height, 2);
    // Nine 8-bit pixels are padded to a 12-byte row; the 1024 bytes are the 256-entry table.
    EXPECT_EQ(resized.size, 40u + 1024u + 12u * 2u);

    // This copy shares the handle that owner frees. Its size of 0 alone marks it as having no
    // mask, although the handle is still valid.
    MASK_INFO none = mask;
    none.size = 0;
    EXPECT_EQ(ResizeMaskInfo(none, 9, 2).handle, nullptr);
}

TEST(DibConvertTo24, LooksEveryIndexUpInTheColourTable)
{
    for (int bits : {1, 4, 8}) {
        SCOPED_TRACE(bits);
        GlobalBlock source = MakeDib(11, 3, bits, Pattern(bits));
        GlobalBlock converted(CDIB::ConvertTo24(source.get()));
        ASSERT_TRUE(converted);
        const BITMAPINFOHEADER header = dibtest::HeaderOf(converted.get());
        EXPECT_EQ(header.biBitCount, 24);
        EXPECT_EQ(header.biClrUsed, 0u);
        // Eleven pixels take 33 bytes, padded to 36 for each of the three rows.
        EXPECT_EQ(header.biSizeImage, 36u * 3u);
        for (int r = 0; r < 3; ++r)
            for (int x = 0; x < 11; ++x)
                ASSERT_EQ(PixelAt(converted.get(), x, r),
                          dibtest::TestColor(static_cast<int>(Pattern(bits)(x, r))));
    }
    // Null here means that there was nothing to convert, so callers must tell a 24-bit source from
    // a failure themselves.
    GlobalBlock rgb = MakeDib(2, 2, 24, Pattern(24));
    EXPECT_EQ(CDIB::ConvertTo24(rgb.get()), nullptr);
}

TEST(DibAlpha, MakeDib32AndSplitDib32RoundTrip)
{
    GlobalBlock image = MakeDib(5, 4, 8, Pattern(8));
    GlobalBlock alpha = MakeDib(
        5, 4, 8, [](int x, int r) { return static_cast<std::uint32_t>(x * 50 + r); },
        std::vector<std::uint32_t>(256, 0)); // grey-less table: the red byte counts
    {
        platform::GlobalLockGuard lock(alpha.get());
        // The colour table starts right after the 40-byte header. RGBQUAD is ordered blue, green,
        // red, so the third value sets red, and the inverted ramp makes a pixel's index differ
        // from its alpha.
        auto* table = reinterpret_cast<RGBQUAD*>(lock.as<BYTE>() + 40);
        for (int i = 0; i < 256; ++i)
            table[i] = RGBQUAD{0, 0, static_cast<BYTE>(255 - i), 0};
    }
    GlobalBlock dib32(MakeDib32(image.get(), alpha.get()));
    ASSERT_TRUE(dib32);
    EXPECT_EQ(dibtest::HeaderOf(dib32.get()).biBitCount, 32);
    for (int r = 0; r < 4; ++r)
        for (int x = 0; x < 5; ++x) {
            const std::uint32_t v = PixelAt(dib32.get(), x, r);
            EXPECT_EQ(v & 0xFFFFFF, dibtest::TestColor(static_cast<int>(Pattern(8)(x, r))));
            // Alpha is the red value looked up in the table, not the raw index: index 152 gives
            // 255 - 152 = 103.
            EXPECT_EQ(v >> 24, 255u - static_cast<std::uint32_t>(x * 50 + r));
        }

    platform::HGLOBAL alphaOut = nullptr;
    GlobalBlock rgb(SplitDib32(dib32.get(), &alphaOut));
    GlobalBlock mask(alphaOut);
    ASSERT_TRUE(rgb);
    ASSERT_TRUE(mask);
    GlobalBlock expected(CDIB::ConvertTo24(image.get()));
    EXPECT_TRUE(dibtest::SamePixels(rgb.get(), expected.get()));
    EXPECT_EQ(PixelAt(mask.get(), 3, 2), 255u - 152u);

    GlobalBlock small = MakeDib(4, 4, 8, Pattern(8));
    // A mask of 4 x 4 does not fit an image of 5 x 4, and the call refuses it instead of scaling.
    EXPECT_EQ(MakeDib32(image.get(), small.get()), nullptr);
    // alphaOut still holds the handle that mask owns; the failing call must reset it to null so
    // that no caller takes the old value for a new mask.
    EXPECT_EQ(SplitDib32(image.get(), &alphaOut), nullptr);
    EXPECT_EQ(alphaOut, nullptr);
}
