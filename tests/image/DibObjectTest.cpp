/*
 * Follows a CDIB through its life: Attach takes over an image block and an optional mask, the
 * other methods copy, convert or read them, and Detach or Free empties the object. Much of the
 * checking concerns ownership: a successful Attach makes the object the owner, while a refused one
 * leaves both handles with the caller. The public size, depth and mask members must agree with the
 * block after each change that is tested. Copies must have handles of their own, since two objects
 * freeing one block would corrupt memory.
 */
#include "image/DIB.h"

#include "image/DibFunctions.h"
#include "image/DibTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

using dibtest::MakeDib;
using dibtest::Pattern;
using platform::GlobalBlock;
using platform::GlobalLockGuard;

namespace {

// Edits the header in place under a lock that ends on return, so a later Attach meets an unlocked
// block.
void SetHeaderField(platform::HGLOBAL h, const std::function<void(BITMAPINFOHEADER&)>& change)
{
    GlobalLockGuard lock(h);
    change(*lock.as<BITMAPINFOHEADER>());
}

// Builds a filled-in mask record whose handle the caller must free or hand to a CDIB. A value of
// 255 gives an opaque mask; any other value gives an all-zero one, not a mask of that level.
MASK_INFO MakeMask(int w, int h, BYTE value)
{
    MASK_INFO mask;
    mask.handle = CreateMaskDib(w, h, value == 255);
    mask.size = static_cast<DWORD>(platform::GlobalSize(mask.handle));
    mask.width = w;
    mask.height = h;
    return mask;
}

} // namespace

TEST(DibAttach, TakesExactlySizedAndLargerBlocksAndSetsSizes)
{
    // Spare bytes at the end of a block are accepted, but m_imageSize is computed from the header:
    // 40 + 1024 + 24 = 1088 with either slack.
    for (std::size_t slack : {std::size_t{0}, std::size_t{17}}) {
        GlobalBlock block = MakeDib(5, 3, 8, Pattern(8), {}, slack);
        SetHeaderField(block.get(), [](BITMAPINFOHEADER& h) { h.biSizeImage = 0; });
        CDIB dib;
        ASSERT_EQ(dib.Attach(block.get()), IMAGE_OK);
        // The block is released only after Attach has succeeded. Until then the GlobalBlock keeps
        // it, and a failed ASSERT would still free it.
        platform::HGLOBAL h = block.release();
        EXPECT_EQ(dib.m_hDib, h);
        EXPECT_EQ(dib.m_imageSize, 40u + 1024u + 8u * 3u) << "slack " << slack;
        EXPECT_EQ(dib.m_width, 5);
        EXPECT_EQ(dib.m_height, 3);
        EXPECT_EQ(dib.m_bitCount, 8);
        // The zero written above is replaced by the real size of the pixel rows, 8 bytes times 3.
        EXPECT_EQ(dibtest::HeaderOf(h).biSizeImage, 24u);
        // The lock count is back at 0, so Attach undoes its own locks.
        EXPECT_EQ(platform::GlobalLockCount(h), 0);
    }
}

TEST(DibAttach, RefusesUnsuitableBlocksAndLeavesThemWithTheCaller)
{
    struct Case
    {
        const char* name;
        std::function<void(BITMAPINFOHEADER&)> change;
        std::ptrdiff_t sizeChange;
    };
    // Each entry spoils one property of a valid 5 x 3 image of 8 bits. For the colour count, even
    // the low 16 bits alone, 65535 entries, would need 262140 bytes, far more than the block has.
    const Case cases[] = {
        {"BI_RLE8", [](BITMAPINFOHEADER& h) { h.biCompression = BI_RLE8; }, 0},
        {"BI_BITFIELDS", [](BITMAPINFOHEADER& h) { h.biCompression = BI_BITFIELDS; }, 0},
        {"one byte short", [](BITMAPINFOHEADER&) {}, -1},
        {"core header size", [](BITMAPINFOHEADER& h) { h.biSize = 12; }, 0},
        {"16 bits", [](BITMAPINFOHEADER& h) { h.biBitCount = 16; }, 0},
        {"32 bits", [](BITMAPINFOHEADER& h) { h.biBitCount = 32; }, 0},
        {"2 bits", [](BITMAPINFOHEADER& h) { h.biBitCount = 2; }, 0},
        {"zero width", [](BITMAPINFOHEADER& h) { h.biWidth = 0; }, 0},
        {"top-down", [](BITMAPINFOHEADER& h) { h.biHeight = -3; }, 0},
        {"colour count beyond block", [](BITMAPINFOHEADER& h) { h.biClrUsed = 0x7FFFFFFF; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlobalBlock source = MakeDib(5, 3, 8, Pattern(8));
        // Converting -1 to size_t wraps around, and so does the addition, which leaves exactly one
        // byte less than the source.
        const std::size_t size = source.size() + static_cast<std::size_t>(c.sizeChange);
        GlobalBlock block = GlobalBlock::allocate(size);
        {
            GlobalLockGuard from(source.get()), to(block.get());
            // The header still describes the full image, so for the short block it promises one
            // byte more than is there. The inner scope drops both locks before Attach runs.
            std::memcpy(to.data(), from.data(), size);
        }
        SetHeaderField(block.get(), c.change);

        CDIB dib;
        // The object starts with a good image so that the checks below can show that a refused
        // Attach also drops what it held before.
        ASSERT_EQ(dib.Attach(MakeDib(2, 2, 24, Pattern(24)).release()), IMAGE_OK);
        MASK_INFO mask = MakeMask(5, 3, 255);
        EXPECT_EQ(dib.Attach(block.get(), &mask), IMAGE_BAD_DATA);
        EXPECT_EQ(dib.m_hDib, nullptr);
        EXPECT_EQ(dib.m_mask.handle, nullptr);
        EXPECT_EQ(dib.m_width, 0);
        EXPECT_EQ(platform::GlobalLockCount(block.get()), 0);
        // The mask was refused along with the image and still belongs to the test, so it is freed
        // by hand; block frees itself.
        platform::GlobalFree(mask.handle);
    }
}

TEST(DibAttach, TinyBlocksAndNullHandles)
{
    CDIB dib;
    // A null handle is reported as lack of memory, whereas a block too small for a header, 12
    // bytes against 40, counts as bad data.
    EXPECT_EQ(dib.Attach(nullptr), IMAGE_NO_MEMORY);
    GlobalBlock tiny = GlobalBlock::allocate(12);
    EXPECT_EQ(dib.Attach(tiny.get()), IMAGE_BAD_DATA);
}

TEST(DibDetach, HandsOutImageAndMaskAndEmptiesTheObject)
{
    CDIB dib;
    MASK_INFO mask = MakeMask(4, 4, 255);
    ASSERT_EQ(dib.Attach(MakeDib(4, 4, 24, Pattern(24)).release(), &mask), IMAGE_OK);
    MASK_INFO out;
    // Detach gives up ownership of both blocks, so each needs a new owner here. The local mask
    // record still holds the old handle value, but just for comparison.
    GlobalBlock image(dib.Detach(&out));
    GlobalBlock outMask(out.handle);
    EXPECT_TRUE(image);
    EXPECT_EQ(out.handle, mask.handle);
    EXPECT_EQ(out.size, mask.size);
    EXPECT_EQ(dib.m_hDib, nullptr);
    EXPECT_EQ(dib.m_imageSize, 0u);
    EXPECT_EQ(dib.m_mask.handle, nullptr);
    EXPECT_EQ(dib.m_bitCount, 0);
}

TEST(DibCopy, DeepCopiesImageMaskAndNoMaskFlag)
{
    CDIB source;
    MASK_INFO mask = MakeMask(3, 2, 255);
    ASSERT_EQ(source.Attach(MakeDib(3, 2, 4, Pattern(4)).release(), &mask), IMAGE_OK);
    // The flag belongs to the object, not to the pixel block, so Copy has to carry it over
    // separately.
    source.m_noMask = 1;

    CDIB copy;
    ASSERT_TRUE(copy.Copy(source));
    EXPECT_NE(copy.m_hDib, source.m_hDib);
    EXPECT_TRUE(dibtest::SamePixels(copy.m_hDib, source.m_hDib));
    EXPECT_EQ(copy.m_imageSize, source.m_imageSize);
    EXPECT_NE(copy.m_mask.handle, source.m_mask.handle);
    EXPECT_TRUE(dibtest::SamePixels(copy.m_mask.handle, source.m_mask.handle));
    EXPECT_EQ(copy.m_mask.size, mask.size);
    EXPECT_EQ(copy.m_noMask, 1);

    // Copying an object onto itself must keep the image. Freeing the target first would destroy
    // the source as well.
    ASSERT_TRUE(copy.Copy(copy));
    EXPECT_TRUE(dibtest::SamePixels(copy.m_hDib, source.m_hDib));
}

TEST(DibCopy, MaskOfSizeZeroIsNotCopied)
{
    CDIB source;
    // The width of 3 is set on purpose to show that the record counts as absent by its size,
    // whatever its other fields say.
    MASK_INFO mask; // a handle-less record with a size of 0
    mask.width = 3;
    ASSERT_EQ(source.Attach(MakeDib(3, 2, 8, Pattern(8)).release(), &mask), IMAGE_OK);
    source.m_noMask = 1;
    CDIB copy;
    ASSERT_TRUE(copy.Copy(source));
    EXPECT_EQ(copy.m_mask.handle, nullptr);
    EXPECT_EQ(copy.m_mask.size, 0u);
    EXPECT_EQ(copy.m_noMask, 1);
}

TEST(DibClone, CopiesImageAndMaskButNotFromAnEmptyImage)
{
    CDIB empty;
    EXPECT_EQ(empty.Clone(), nullptr);

    CDIB source;
    MASK_INFO mask = MakeMask(6, 5, 0);
    ASSERT_EQ(source.Attach(MakeDib(6, 5, 1, Pattern(1)).release(), &mask), IMAGE_OK);
    auto clone = source.Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone->m_hDib, source.m_hDib);
    EXPECT_TRUE(dibtest::SamePixels(clone->m_hDib, source.m_hDib));
    EXPECT_EQ(clone->m_imageSize, source.m_imageSize);
    EXPECT_EQ(clone->m_width, 6);
    EXPECT_EQ(clone->m_bitCount, 1);
    EXPECT_NE(clone->m_mask.handle, mask.handle);
    EXPECT_EQ(clone->m_mask.size, mask.size);
    // A clone starts with no references, since nobody holds it yet.
    EXPECT_EQ(clone->m_refCount, 0);
}

TEST(DibDuplicateMask, AllZeroWithoutMask)
{
    const MASK_INFO none = CDIB::DuplicateMask(MASK_INFO{});
    EXPECT_EQ(none.handle, nullptr);
    EXPECT_EQ(none.width, 0);

    MASK_INFO mask = MakeMask(2, 2, 255);
    GlobalBlock owner(mask.handle);
    // The handle is still valid and owner frees it; the zero size alone stops the duplication.
    mask.size = 0;
    EXPECT_EQ(CDIB::DuplicateMask(mask).handle, nullptr);
}

TEST(DibResize, ResizesImageAndMaskAndKeepsImageOnFailure)
{
    CDIB dib;
    MASK_INFO mask = MakeMask(4, 4, 255);
    ASSERT_EQ(dib.Attach(MakeDib(4, 4, 8, Pattern(8)).release(), &mask), IMAGE_OK);
    ASSERT_TRUE(dib.Resize(2, 3));
    EXPECT_EQ(dib.m_width, 2);
    EXPECT_EQ(dib.m_height, 3);
    EXPECT_EQ(dib.m_mask.width, 2);
    EXPECT_EQ(dib.m_mask.height, 3);
    // Two 8-bit pixels are padded to 4 bytes, times three rows. The mask must follow the image, or
    // the two would no longer line up.
    EXPECT_EQ(dib.m_mask.size, 40u + 1024u + 4u * 3u);
    EXPECT_EQ(dibtest::PixelAt(dib.m_mask.handle, 1, 2), 255u);

    platform::HGLOBAL before = dib.m_hDib;
    // A failed resize must leave the old block in place, so the new image has to exist before the
    // old one is given up.
    EXPECT_FALSE(dib.Resize(0, 3));
    EXPECT_EQ(dib.m_hDib, before);
    EXPECT_EQ(dib.m_width, 2);
}

TEST(DibMakeTrueColor, ConvertsThroughTheColourTableAndKeepsTheMask)
{
    CDIB dib;
    MASK_INFO mask = MakeMask(5, 2, 255);
    ASSERT_EQ(dib.Attach(MakeDib(5, 2, 4, Pattern(4)).release(), &mask), IMAGE_OK);
    // The colour is taken before the conversion, because afterwards the indices and their table
    // are gone.
    const COLORREF before = dib.GetPixelColor(3, 1);
    ASSERT_TRUE(dib.MakeTrueColor());
    EXPECT_EQ(dib.m_bitCount, 24);
    EXPECT_EQ(dib.m_mask.handle, mask.handle);
    EXPECT_EQ(dib.GetPixelColor(3, 1), before);
    // Five pixels take 15 bytes, padded to 16, times two rows. No colour table remains, so just
    // the header is added.
    EXPECT_EQ(dib.m_imageSize, 40u + 16u * 2u);

    platform::HGLOBAL same = dib.m_hDib;
    // An image that is already 24-bit counts as success and keeps its block, unlike ConvertTo24,
    // which returns null for it.
    EXPECT_TRUE(dib.MakeTrueColor());
    EXPECT_EQ(dib.m_hDib, same);
}

TEST(DibApplyTable, MapsColourTableOrPixelsAndRefusesOtherDepths)
{
    // The table is three runs of 256 bytes, for red, green and blue in that order, indexed by the
    // old channel value.
    std::vector<BYTE> table(768);
    for (int i = 0; i < 256; ++i) {
        table[i] = static_cast<BYTE>(255 - i); // red inverted
        table[256 + i] = static_cast<BYTE>(i / 2);
        table[512 + i] = static_cast<BYTE>(i);
    }
    CDIB indexed;
    ASSERT_EQ(indexed.Attach(MakeDib(3, 3, 8, Pattern(8), {0x102030, 0xFF8040}).release()), IMAGE_OK);
    ASSERT_TRUE(indexed.ApplyTable(table.data()));
    DibView view(indexed.m_hDib, DibView::Bits8);
    // For 8-bit images the colour table is changed: 0x102030 becomes red 255 - 16 = 239, green 32
    // / 2 = 16 and blue 48.
    EXPECT_EQ(view.colors()[0].rgbRed, 255 - 0x10);
    EXPECT_EQ(view.colors()[0].rgbGreen, 0x20 / 2);
    EXPECT_EQ(view.colors()[0].rgbBlue, 0x30);
    EXPECT_EQ(view.colors()[1].rgbRed, 0);

    CDIB rgb;
    ASSERT_EQ(rgb.Attach(MakeDib(3, 1, 24, [](int, int) { return 0x405060u; }).release()), IMAGE_OK);
    ASSERT_TRUE(rgb.ApplyTable(table.data()));
    EXPECT_EQ(rgb.GetPixelColor(2, 0), RGB(255 - 0x40, 0x50 / 2, 0x60));
    DibView rgbView(rgb.m_hDib, DibView::Bits24);
    // Three pixels end at byte 8 of a 12-byte row, so byte 9 is the first of the padding, which
    // the mapping must skip.
    EXPECT_EQ(rgbView.row(0)[9], 0) << "row padding stays";

    CDIB mono;
    ASSERT_EQ(mono.Attach(MakeDib(3, 1, 1, Pattern(1)).release()), IMAGE_OK);
    EXPECT_FALSE(mono.ApplyTable(table.data()));
}

TEST(DibGetPixelColor, ReadsEveryDepthCountingRowsFromTheTop)
{
    for (int bits : {1, 4, 8, 24}) {
        SCOPED_TRACE(bits);
        const auto pattern = Pattern(bits);
        CDIB dib;
        ASSERT_EQ(dib.Attach(MakeDib(9, 4, bits, pattern).release()), IMAGE_OK);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 9; ++x) {
                // The rows are stored bottom-up while y counts from the top, so y = 0 reads stored
                // row 3.
                const std::uint32_t v = pattern(x, 3 - y);
                const std::uint32_t rgb = bits == 24 ? v : dibtest::TestColor(static_cast<int>(v));
                ASSERT_EQ(dib.GetPixelColor(x, y), RGB(rgb >> 16, rgb >> 8, rgb)) << x << "," << y;
            }
        // Coordinates outside the image return 0, which is also black, so a caller cannot tell the
        // two apart.
        EXPECT_EQ(dib.GetPixelColor(9, 0), 0u);
        EXPECT_EQ(dib.GetPixelColor(0, -1), 0u);
    }
}

TEST(DibGetPixelColor, FourBitNeighboursDifferingInTheLowNibble)
{
    CDIB dib;
    ASSERT_EQ(dib.Attach(MakeDib(2, 1, 4, [](int x, int) { return x == 0 ? 0x3u : 0x4u; }).release()),
              IMAGE_OK);
    DibView view(dib.m_hDib, DibView::Bits4);
    // The left pixel sits in the high nibble, so indices 3 and 4 pack into 0x34.
    EXPECT_EQ(view.row(0)[0], 0x34);
    EXPECT_NE(dib.GetPixelColor(0, 0), dib.GetPixelColor(1, 0));
    EXPECT_EQ(dib.GetPixelColor(1, 0),
              RGB(dibtest::TestColor(4) >> 16, dibtest::TestColor(4) >> 8, dibtest::TestColor(4)));
}

TEST(DibGetPixelColor, IndexBeyondAShortColourTableReadsBlack)
{
    CDIB dib;
    // The table has two entries. Index 1 finds the second, while index 200 points past the end and
    // must not be looked up.
    ASSERT_EQ(
        dib.Attach(
            MakeDib(2, 1, 8, [](int x, int) { return x == 0 ? 1u : 200u; }, {0x111111, 0x222222}).release()),
        IMAGE_OK);
    EXPECT_EQ(dib.GetPixelColor(0, 0), RGB(0x22, 0x22, 0x22));
    EXPECT_EQ(dib.GetPixelColor(1, 0), 0u);
}

TEST(DibLightness, MeanOfLargestAndSmallest)
{
    // (255 + 0) / 2 is 127.5 and is cut to 127. The middle channel has no influence: 10, 200, 100
    // gives 210 / 2 = 105.
    EXPECT_EQ(CDIB::Lightness(255, 0, 0), 127);
    EXPECT_EQ(CDIB::Lightness(10, 200, 100), 105);
    EXPECT_EQ(CDIB::Lightness(7, 7, 7), 7);
}

TEST(DibFree, KeepsCountersAndFlags)
{
    CDIB dib;
    // The counter and flags are set before Attach, so they must survive both that call and Free.
    dib.m_refCount = 2;
    dib.m_invert = 1;
    dib.m_noMask = 1;
    ASSERT_EQ(dib.Attach(MakeDib(2, 2, 24, Pattern(24)).release()), IMAGE_OK);
    RECT rect{0, 0, 2, 2};
    // This call fills the cache, so that Free has a second block to drop.
    ASSERT_NE(dib.GetTransformed(rect, 1, 0, true, false), nullptr);
    dib.Free();
    EXPECT_EQ(dib.m_hDib, nullptr);
    EXPECT_EQ(dib.m_hCache, nullptr);
    // The width stays at 1 although the cache is gone, so m_hCache, not the width, tells whether a
    // cache exists.
    EXPECT_EQ(dib.m_cacheWidth, 1);
    EXPECT_EQ(dib.m_refCount, 2);
    EXPECT_EQ(dib.m_invert, 1);
    EXPECT_EQ(dib.m_noMask, 1);
}
