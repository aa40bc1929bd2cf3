/*
 * Checks the memory blocks and the screen that keeps a 24-bit picture and an optional 8-bit mask:
 * creating, cropping, copying rows, deep copying and taking over a block. The tests mark single
 * pixels, run an operation and look for the marks at their new place. Masks follow different rules
 * by operation: Crop and CopyRows refuse a maskless source when the target has a mask, while
 * CopyFrom drops the target's mask.
 */
#include "render/Screen.h"

#include "render/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

using namespace screentest;

// A copy holds every byte of its source, whatever the memory it was given held before.
TEST(ScreenMemory, CopyHoldsEverySourceByteOverEarlierContents)
{
    CMemory source(5000);
    // The low byte of i * 31 repeats every 256 bytes, and i >> 8 shifts each such stretch by one.
    // Byte 0 is 0 and byte 256 is 1, so a stretch copied to the wrong place is noticed.
    for (int i = 0; i < 5000; ++i)
        source.Bytes()[i] = static_cast<BYTE>(i * 31 + (i >> 8));
    CMemory copy(5000);
    for (int round = 0; round < 3; ++round) {
        // After the first round the copy already holds the right bytes, so without this fill a
        // CopyFrom that did nothing would still pass.
        std::memset(copy.Bytes(), 0xAB, 5000);
        ASSERT_NE(copy.CopyFrom(source), nullptr);
        ASSERT_EQ(copy.GetSize(), 5000);
        EXPECT_EQ(std::memcmp(copy.Bytes(), source.Bytes(), 5000), 0) << round;
    }
}

TEST(ScreenMemory, BlocksArriveZeroedAndReleaseClearsThem)
{
    CMemory block(4096);
    ASSERT_NE(block.GetPtr(), nullptr);
    EXPECT_EQ(block.GetSize(), 4096);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(block.Bytes()[i], 0);
    // A mark in the zeroed block, so that the copy below can be told from a new, empty block.
    block.Bytes()[7] = 42;

    CMemory copy;
    ASSERT_NE(copy.CopyFrom(block), nullptr);
    EXPECT_EQ(copy.GetSize(), 4096);
    EXPECT_EQ(copy.Bytes()[7], 42);
    EXPECT_NE(copy.GetPtr(), block.GetPtr());

    EXPECT_TRUE(block.Free());
    EXPECT_EQ(block.GetPtr(), nullptr);
    EXPECT_EQ(block.GetSize(), 0);
    // Free reports whether there was a block to release, so a second call is harmless and returns
    // false.
    EXPECT_FALSE(block.Free());
    EXPECT_EQ(copy.CopyFrom(block), nullptr); // copying an empty block empties the copy
    EXPECT_EQ(copy.GetSize(), 0);

    // Sizes of zero and below give an empty object, including INT_MIN, which has no positive
    // counterpart in an int.
    for (const int size : {0, -1, INT_MIN}) {
        CMemory none(size);
        EXPECT_EQ(none.GetPtr(), nullptr);
        EXPECT_EQ(none.GetSize(), 0);
    }
}

TEST(ScreenBuffer, CreateMakesZeroPictureAndMaskWithTheirHeaders)
{
    CScreen screen;
    EXPECT_EQ(screen.GetImageDib(), nullptr);
    EXPECT_EQ(screen.GetMaskDib(), nullptr);
    ASSERT_TRUE(screen.Create(5, 3, true));
    const BITMAPINFOHEADER* picture = screen.GetImageDib();
    EXPECT_EQ(picture->biSize, 40u);
    EXPECT_EQ(picture->biWidth, 5);
    EXPECT_EQ(picture->biHeight, 3);
    EXPECT_EQ(picture->biPlanes, 1);
    EXPECT_EQ(picture->biBitCount, 24);
    // Rows are padded to a multiple of 4 bytes: 5 pixels x 3 bytes = 15 becomes 16, and in the
    // mask below 5 becomes 8.
    EXPECT_EQ(picture->biSizeImage, 16u * 3);
    const BITMAPINFOHEADER* mask = screen.GetMaskDib();
    EXPECT_EQ(mask->biBitCount, 8);
    EXPECT_EQ(mask->biSizeImage, 8u * 3);
    const auto* bytes = reinterpret_cast<const BYTE*>(mask);
    // The 40-byte header is followed by 256 colour entries of 4 bytes, 1024 in all, and 3 mask
    // rows of 8 bytes, 24 in all.
    for (int i = 40; i < 40 + 1024 + 24; ++i)
        ASSERT_EQ(bytes[i], 0) << i; // zero colour table and pixels

    // Creating again replaces the earlier blocks, so the mask of the 5 x 3 screen must be gone.
    ASSERT_TRUE(screen.Create(2, 2, false));
    EXPECT_EQ(screen.GetMaskDib(), nullptr);

    // Absurd sizes leave nothing behind.
    for (const auto& [w, h] :
         {std::pair{0, 5}, std::pair{5, -1}, std::pair{INT_MAX, INT_MAX}, std::pair{100000, 100000}}) {
        // 100000 x 100000 has plausible sides, but the picture would need 3 x 10^10 bytes, more
        // than a 32-bit size can hold.
        CScreen big;
        EXPECT_FALSE(big.Create(w, h, true)) << w << "x" << h;
        EXPECT_EQ(big.GetImageDib(), nullptr);
        EXPECT_EQ(big.GetMaskDib(), nullptr);
    }
}

TEST(ScreenBuffer, CropKeepsTheFillWhereTheCutLeavesTheSource)
{
    auto source = Dib(20, 6, 24);
    // Each pixel stores its own coordinates in red and green, so a colour found in the cut names
    // its source position.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 20; ++x)
            SetRgb(Header(*source), x, y, x, y, 1);
    CScreen screen;
    // Cut pixel (x, y) shows source pixel (x - 10, y - 2), so (14, 7) shows (4, 5). Columns 0 to 9
    // and rows 0, 1, 8 and 9 fall outside the source and keep the fill byte.
    auto cut = screen.CropDib(-10, -2, 15, 10, 0xAB, Header(*source));
    ASSERT_NE(cut, nullptr);
    const BITMAPINFOHEADER* h = Header(*cut);
    ASSERT_EQ(h->biWidth, 15);
    ASSERT_EQ(h->biHeight, 10);
    EXPECT_EQ(h->biBitCount, 24);
    for (int x = 0; x < 10; ++x)
        ASSERT_EQ(GetRgb(h, x, 4), RGB(0xAB, 0xAB, 0xAB)) << x; // left of the source
    EXPECT_EQ(GetRgb(h, 10, 2), RGB(0, 0, 1));                  // source (0, 0)
    EXPECT_EQ(GetRgb(h, 14, 7), RGB(4, 5, 1));                  // source (4, 5)
    EXPECT_EQ(GetRgb(h, 12, 1), RGB(0xAB, 0xAB, 0xAB));         // above the source
    EXPECT_EQ(GetRgb(h, 12, 8), RGB(0xAB, 0xAB, 0xAB));         // below it

    // Wholly outside: all fill.
    auto outside = screen.CropDib(30, 0, 2, 2, 7, Header(*source));
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(GetRgb(Header(*outside), 1, 1), RGB(7, 7, 7));
}

TEST(ScreenBuffer, CropKeepsDepthAndColourTableOfIndexedBitmaps)
{
    auto source = Dib(16, 1, 1, {RGBQUAD{0, 0, 0, 0}, RGBQUAD{9, 9, 9, 0}});
    Row(Header(*source), 0)[0] = 0b10110000; // pixels 1 0 1 1 0 ...
    CScreen screen;
    // The cut starts two pixels into a byte, so the bits have to be shifted; copying whole bytes
    // would give 1 0 1 1.
    auto cut = screen.CropDib(2, 0, 4, 1, 0xFF, Header(*source));
    ASSERT_NE(cut, nullptr);
    const BITMAPINFOHEADER* h = Header(*cut);
    EXPECT_EQ(h->biBitCount, 1);
    // Entry 1 of the colour table starts 4 bytes after the 40-byte header.
    EXPECT_EQ(reinterpret_cast<const BYTE*>(h)[40 + 4], 9); // colour table copied
    // Only the upper four bits belong to the 4-pixel row; the lower ones are padding and are left
    // out of the comparison.
    EXPECT_EQ(Row(h, 0)[0] & 0xF0, 0b11000000);             // pixels 2..5 = 1 1 0 0
}

TEST(ScreenBuffer, CropTakesPictureAndMaskOfTheSource)
{
    CScreen source;
    ASSERT_TRUE(source.Create(8, 8, true));
    SetRgb(source.GetImageDib(), 3, 4, 1, 2, 3);
    *At(source.GetMaskDib(), 3, 4) = 200;
    CScreen screen;
    ASSERT_TRUE(screen.Create(1, 1, true));
    // The cut starts at (2, 3), so the marked pixel (3, 4) lands at (1, 1). The target gives up
    // its own 1 x 1 size for that of the cut.
    ASSERT_TRUE(screen.Crop(2, 3, 4, 4, &source));
    EXPECT_EQ(screen.GetImageDib()->biWidth, 4);
    EXPECT_EQ(GetRgb(screen.GetImageDib(), 1, 1), RGB(1, 2, 3));
    EXPECT_EQ(*At(screen.GetMaskDib(), 1, 1), 200);

    // Cropping itself works from its own blocks.
    ASSERT_TRUE(screen.Crop(1, 1, 1, 1));
    EXPECT_EQ(*At(screen.GetMaskDib(), 0, 0), 200);

    CScreen maskless;
    ASSERT_TRUE(maskless.Create(8, 8, false));
    EXPECT_FALSE(screen.Crop(0, 0, 2, 2, &maskless));
}

TEST(ScreenBuffer, CopyRowsReplacesABandCountedFromTheTop)
{
    // Each row carries its number, 10 + y in red and 100 + y in the mask, so a copied row can be
    // traced to its origin.
    CScreen band;
    ASSERT_TRUE(band.Create(3, 4, true));
    for (int y = 0; y < 4; ++y) {
        SetRgb(band.GetImageDib(), 0, y, 10 + y, 0, 0);
        *At(band.GetMaskDib(), 0, y) = static_cast<BYTE>(100 + y);
    }
    CScreen result;
    ASSERT_TRUE(result.Create(3, 10, true));
    // Two rows, starting at band row 1, go to row 5: band rows 1 and 2 land on rows 5 and 6, and
    // the neighbouring rows 4 and 7 stay black.
    ASSERT_TRUE(result.CopyRows(band, 5, 1, 2));
    EXPECT_EQ(GetRgb(result.GetImageDib(), 0, 4), RGB(0, 0, 0));
    EXPECT_EQ(GetRgb(result.GetImageDib(), 0, 5), RGB(11, 0, 0));
    EXPECT_EQ(GetRgb(result.GetImageDib(), 0, 6), RGB(12, 0, 0));
    EXPECT_EQ(GetRgb(result.GetImageDib(), 0, 7), RGB(0, 0, 0));
    EXPECT_EQ(*At(result.GetMaskDib(), 0, 6), 102);

    // Four rows from row 6 fill rows 6 to 9, the lowest position at which the whole band fits.
    ASSERT_TRUE(result.CopyRows(band, 6)); // all rows
    EXPECT_EQ(GetRgb(result.GetImageDib(), 0, 9), RGB(13, 0, 0));

    // 7 + 4 = 11 rows exceed the 10 of the target, and in the next call 3 + 2 = 5 exceed the 4 of
    // the band. The copy is refused, not shortened.
    EXPECT_FALSE(result.CopyRows(band, 7));       // runs past the bottom
    EXPECT_FALSE(result.CopyRows(band, 0, 3, 2)); // past the source's rows
    EXPECT_FALSE(result.CopyRows(band, -1, 0, 1));
    // The widths must match: 2 columns are not accepted for a target of 3.
    CScreen narrow;
    ASSERT_TRUE(narrow.Create(2, 4, true));
    EXPECT_FALSE(result.CopyRows(narrow, 0));
    CScreen maskless;
    ASSERT_TRUE(maskless.Create(3, 4, false));
    EXPECT_FALSE(result.CopyRows(maskless, 0)); // this screen's mask needs the source's
    EXPECT_TRUE(maskless.CopyRows(band, 0));    // a screen without mask takes the picture only
}

TEST(ScreenBuffer, CopyFromIsDeep)
{
    CScreen source;
    ASSERT_TRUE(source.Create(2, 2, true));
    *At(source.GetMaskDib(), 1, 1) = 9;
    CScreen copy;
    ASSERT_TRUE(copy.CopyFrom(source));
    ASSERT_NE(copy.GetMaskDib(), source.GetMaskDib());
    *At(source.GetMaskDib(), 1, 1) = 1;
    // The source pixel was changed to 1 after the copy, so the 9 proves that the mask bytes are
    // separate.
    EXPECT_EQ(*At(copy.GetMaskDib(), 1, 1), 9);

    CScreen maskless;
    ASSERT_TRUE(maskless.Create(2, 2, false));
    // The copy had a mask before this call and must lose it, as it takes on the source's state as
    // a whole.
    ASSERT_TRUE(copy.CopyFrom(maskless));
    EXPECT_NE(copy.GetImageDib(), nullptr);
    EXPECT_EQ(copy.GetMaskDib(), nullptr);
}

TEST(ScreenBuffer, AttachImageHandsTheBlockToTheScreen)
{
    auto block = CScreen::AllocBlock(100);
    ASSERT_NE(block, nullptr);
    // Taken before the move, which leaves the unique pointer null. It stays valid afterwards
    // because the screen keeps the same CMemory object.
    CMemory* raw = block.get();
    CScreen screen;
    screen.AttachImage(std::move(block));
    EXPECT_EQ(static_cast<void*>(screen.GetImageDib()), raw->GetPtr());
    // A size of zero yields a null pointer, not an object with an empty block.
    EXPECT_EQ(CScreen::AllocBlock(0), nullptr);
}
