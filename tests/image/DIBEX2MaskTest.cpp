/*
 * Checks how a transparency block or a GIF index becomes an 8-bit mask with one byte per pixel, 0
 * for transparent and 255 for opaque. Two case tables drive the parameterised tests: one lists
 * inputs that must give a mask and computes each expected byte, the other lists inputs that must
 * give the empty record. The remaining tests cover row order, unusable images and the single
 * writers called directly on a prepared mask. The mask returned belongs to the caller, and the
 * locks on image and block have to be balanced whether or not a mask is made.
 */
#include "image/DIBEX2.h"
#include "image/DibFunctions.h"
#include "image/DibTestSupport.h"
#include "image/DibView.h"
#include "platform/codecs/TransparencyInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace dibtest;

namespace {

// Frees a mask record's block when the test ends.
struct MaskHolder
{
    MASK_INFO info;
    explicit MaskHolder(const MASK_INFO& m) : info(m) {}
    ~MaskHolder() { platform::GlobalFree(info.handle); }
    // A copy would free the same block a second time.
    MaskHolder(const MaskHolder&) = delete;
    MaskHolder& operator=(const MaskHolder&) = delete;
};

bool IsEmpty(const MASK_INFO& m)
{
    return m.handle == nullptr && m.size == 0 && m.width == 0 && m.height == 0;
}

// An alpha table with distinct, non-trivial values.
std::vector<BYTE> AlphaTable()
{
    std::vector<BYTE> table(256);
    // 37 is odd, so the 256 values all differ modulo 256 and a lookup in a wrong entry shows.
    // Entry 7 is 7 * 37 + 11 = 270, stored as 14.
    for (int i = 0; i < 256; ++i)
        table[static_cast<std::size_t>(i)] = static_cast<BYTE>(i * 37 + 11);
    return table;
}

// Alpha plane byte of column x, stored row r (bottom row first) for an image of width w.
BYTE PlaneByte(int x, int r, int w)
{
    // Pixels are counted without padding between rows: column 2 of row 1 at width 5 is pixel 7,
    // which gives 7 * 17 + 3 = 122.
    return static_cast<BYTE>((r * w + x) * 17 + 3);
}

// Builds a filled plane block that the caller must free. Plane rows are packed at w bytes while
// DIB rows are padded to a multiple of four, so a width of 5 exposes code that uses one stride for
// both.
platform::HGLOBAL AlphaPlane(int w, int h)
{
    platform::HGLOBAL spec = CreateAlphaPlaneInfo(w, h);
    platform::GlobalLockGuard lock(spec);
    BYTE* plane = TransparencyData(lock.data());
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x)
            plane[r * w + x] = PlaneByte(x, r, w);
    return spec;
}

// One input that must give a mask. A gifIndex of -1 means that no GIF index is given; an empty
// spec leaves the index as the only source.
struct MaskCase
{
    std::string name;
    int bits;
    int width;
    int height;
    PixelFn pixel;
    std::function<platform::HGLOBAL(int w, int h)> spec; // null: no transparency block
    int gifIndex;
    // Expected mask byte for a pixel value at column x of stored row r.
    std::function<BYTE(std::uint32_t value, int x, int r)> expected;
};

std::vector<MaskCase> MaskCases()
{
    const std::vector<BYTE> table = AlphaTable();
    // Both lambdas hold their own copy of the table, because the cases are still used after this
    // function has returned.
    auto byTable = [table](std::uint32_t v, int, int) { return table[v]; };
    auto alphaTable = [table](int, int) { return CreateAlphaTableInfo(table.data(), table.size()); };
    return {
        // Key 0x123456: its byte-swapped twin and a colour one blue step off stay opaque.
        {"ColorKey24", 24, 5, 3,
         [](int x, int r) -> std::uint32_t {
             // The colours run along diagonals, so each of the three occurs in every row and a
             // swapped channel order or an inexact comparison changes the mask.
             static const std::uint32_t colors[3] = {0x123456, 0x563412, 0x123457};
             return colors[(x + r) % 3];
         },
         [](int, int) { return CreateColorKeyInfo(0x12, 0x34, 0x56); }, -1,
         [](std::uint32_t v, int, int) -> BYTE { return v == 0x123456 ? 0 : 255; }},
        {"GreyIndex8", 8, 7, 4,
         [](int x, int r) -> std::uint32_t { return static_cast<std::uint32_t>((x + r) % 4); },
         [](int, int) { return CreatePaletteIndexInfo(2); }, -1,
         [](std::uint32_t v, int, int) -> BYTE { return v == 2 ? 0 : 255; }},
        // A grey index no pixel byte can hold leaves every pixel opaque.
        {"GreyIndexOutOfByte", 8, 3, 2, Pattern(8), [](int, int) { return CreatePaletteIndexInfo(0x102); },
         -1, [](std::uint32_t, int, int) -> BYTE { return 255; }},
        {"AlphaTable1", 1, 13, 3, Pattern(1), alphaTable, -1, byTable},
        {"AlphaTable4", 4, 7, 3, Pattern(4), alphaTable, -1, byTable},
        {"AlphaTable8", 8, 5, 3, Pattern(8), alphaTable, -1, byTable},
        // A transparency block wins over a GIF index given beside it.
        {"AlphaTableBeforeGifIndex", 8, 5, 2, Pattern(8), alphaTable, 3, byTable},
        {"AlphaPlane24", 24, 5, 3, Pattern(24), AlphaPlane, -1,
         [](std::uint32_t, int x, int r) { return PlaneByte(x, r, 5); }},
        // GIF index 5 on a 4-bit image: high and low nibbles, odd width.
        {"GifIndex4", 4, 9, 4,
         [](int x, int r) -> std::uint32_t { return static_cast<std::uint32_t>((x + 3 * r) % 16); }, nullptr,
         5, [](std::uint32_t v, int, int) -> BYTE { return v == 5 ? 0 : 255; }},
        {"GifIndex1", 1, 11, 3, Pattern(1), nullptr, 1,
         [](std::uint32_t v, int, int) -> BYTE { return v == 1 ? 0 : 255; }},
        {"GifIndex8", 8, 6, 3, Pattern(8), nullptr, 14,
         [](std::uint32_t v, int, int) -> BYTE { return v == 14 ? 0 : 255; }},
    };
}

class MakeMaskTest : public ::testing::TestWithParam<MaskCase>
{
};

// Runs one accepted case from end to end: ownership and locks first, then the header and grey
// table, then each mask byte against the value read back from the image.
TEST_P(MakeMaskTest, WritesTheMaskOfEveryPixel)
{
    const MaskCase& c = GetParam();
    platform::GlobalBlock image = MakeDib(c.width, c.height, c.bits, c.pixel);
    platform::GlobalBlock spec(c.spec ? c.spec(c.width, c.height) : nullptr);

    MaskHolder mask(CDIBEX2::MakeMask(image.get(), spec.get(), c.gifIndex));

    ASSERT_NE(mask.info.handle, nullptr);
    EXPECT_EQ(mask.info.width, c.width);
    EXPECT_EQ(mask.info.height, c.height);
    // No lock may outlive the call. Cases without a block pass null here and expect a count of 0
    // as well.
    EXPECT_EQ(platform::GlobalLockCount(mask.info.handle), 0);
    EXPECT_EQ(platform::GlobalLockCount(image.get()), 0);
    EXPECT_EQ(platform::GlobalLockCount(spec.get()), 0);

    DibView view(mask.info.handle, DibView::Bits8);
    ASSERT_TRUE(view);
    EXPECT_EQ(mask.info.size, DibTotalSize(view.header()));
    ASSERT_EQ(view.numColors(), 256);
    // Entry i must be grey level i, so that the mask shown as a picture displays its own values.
    for (int i = 0; i < 256; ++i) {
        const RGBQUAD q = view.colors()[i];
        ASSERT_TRUE(q.rgbRed == i && q.rgbGreen == i && q.rgbBlue == i && q.rgbReserved == 0) << i;
    }
    for (int r = 0; r < c.height; ++r)
        for (int x = 0; x < c.width; ++x) {
            // For images with a colour table this value is the index, not the colour, which is
            // what the table and index cases compare with.
            const std::uint32_t value = PixelAt(image.get(), x, r);
            ASSERT_EQ(view.row(r)[x], c.expected(value, x, r)) << "column " << x << ", stored row " << r;
        }
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, MakeMaskTest, ::testing::ValuesIn(MaskCases()),
                         [](const auto& info) { return info.param.name; });

// The first width bytes of an alpha plane are the bottom row: the row that shows last.
TEST(MakeMaskAlphaPlane, FirstBytesBecomeTheBottomRow)
{
    platform::GlobalBlock image = MakeDib(2, 2, 24, Pattern(24));
    platform::GlobalBlock spec(CreateAlphaPlaneInfo(2, 2));
    {
        platform::GlobalLockGuard lock(spec.get());
        const BYTE plane[4] = {10, 20, 30, 40};
        std::memcpy(TransparencyData(lock.data()), plane, 4);
    }
    MaskHolder mask(CDIBEX2::MakeMask(image.get(), spec.get(), -1));
    ASSERT_NE(mask.info.handle, nullptr);
    CDIB shown;
    // The picture is given a duplicate because Attach takes over the block on success, while the
    // holder still frees its own.
    ASSERT_EQ(shown.Attach(CDIB::DuplicateMask(mask.info).handle), IMAGE_OK);
    // Grey table: the colour of a mask pixel is its value in every channel.
    EXPECT_EQ(shown.GetPixelColor(0, 1), RGB(10, 10, 10));
    // GetPixelColor counts y from the top, so y = 1 is stored row 0, which holds plane bytes 10
    // and 20.
    EXPECT_EQ(shown.GetPixelColor(1, 1), RGB(20, 20, 20));
    EXPECT_EQ(shown.GetPixelColor(0, 0), RGB(30, 30, 30));
    EXPECT_EQ(shown.GetPixelColor(1, 0), RGB(40, 40, 40));
}

// One input that must be refused. A clrUsed above 0 gives the image a colour table of just that
// many entries.
struct NoMaskCase
{
    std::string name;
    int bits;
    std::function<platform::HGLOBAL()> spec;
    int gifIndex;
    DWORD clrUsed = 0;
};

// Makes a block of any kind and data length, including the mismatched ones that the typed helpers
// do not produce.
platform::HGLOBAL RawSpec(std::int32_t kind, std::size_t dataBytes)
{
    return CreateTransparencyInfo(kind, dataBytes);
}

std::vector<NoMaskCase> NoMaskCases()
{
    // The refusals fall into three groups: a kind that does not suit the bit depth, a block too
    // short for its kind, and an index beyond the colours. A 6 x 4 plane needs 24 bytes and gets
    // 23; 20 used colours allow indexes 0 to 19, so 20 is refused.
    return {
        {"NothingGiven", 8, nullptr, -1},
        {"ColorKeyOn8Bit", 8, [] { return CreateColorKeyInfo(0, 0, 0); }, -1},
        {"PaletteIndexOn24Bit", 24, [] { return CreatePaletteIndexInfo(0); }, -1},
        {"PaletteIndexOn4Bit", 4, [] { return CreatePaletteIndexInfo(0); }, -1},
        {"AlphaTableOn24Bit", 24, [] { return CreateAlphaTableInfo(nullptr, 0); }, -1},
        {"AlphaPlaneOn8Bit", 8, [] { return AlphaPlane(6, 4); }, -1},
        {"AlphaPlaneOneByteShort", 24, [] { return RawSpec(TRANSPARENCY_ALPHA_PLANE, 6 * 4 - 1); }, -1},
        {"AlphaTableShort", 8, [] { return RawSpec(TRANSPARENCY_ALPHA_TABLE, 255); }, -1},
        {"ColorKeyWithoutKey", 24, [] { return RawSpec(TRANSPARENCY_COLOR_KEY, 3); }, -1},
        {"UnknownKind4", 24, [] { return RawSpec(4, 64); }, -1},
        {"NegativeKind", 8, [] { return RawSpec(-1, 256); }, -1},
        {"BlockShorterThanKind", 8, [] { return platform::GlobalAlloc(2); }, -1},
        {"GifIndex16On4Bit", 4, nullptr, 16},
        {"GifIndexBeyondUsedColours", 8, nullptr, 20, 20},
        {"GifIndex2On1Bit", 1, nullptr, 2},
        {"GifIndexOn24Bit", 24, nullptr, 0},
    };
}

class MakeMaskRefusedTest : public ::testing::TestWithParam<NoMaskCase>
{
};

TEST_P(MakeMaskRefusedTest, GivesTheEmptyRecord)
{
    const NoMaskCase& c = GetParam();
    std::vector<std::uint32_t> colors;
    for (DWORD i = 0; i < c.clrUsed; ++i)
        colors.push_back(TestColor(static_cast<int>(i)));
    // The size must stay 6 x 4, since the alpha plane cases are built for it.
    platform::GlobalBlock image = MakeDib(
        6, 4, c.bits, [](int, int) { return 0u; }, colors);
    platform::GlobalBlock spec(c.spec ? c.spec() : nullptr);

    const MASK_INFO mask = CDIBEX2::MakeMask(image.get(), spec.get(), c.gifIndex);

    EXPECT_TRUE(IsEmpty(mask));
    // Matters only when the check above fails: a mask made by mistake is still freed.
    platform::GlobalFree(mask.handle);
    EXPECT_EQ(platform::GlobalLockCount(image.get()), 0);
    EXPECT_EQ(platform::GlobalLockCount(spec.get()), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, MakeMaskRefusedTest, ::testing::ValuesIn(NoMaskCases()),
                         [](const auto& info) { return info.param.name; });

TEST(MakeMaskInput, UnusableImagesGiveNoMask)
{
    // Ten bytes cannot hold even the 40-byte bitmap header.
    platform::GlobalBlock notADib(platform::GlobalAlloc(10));
    platform::GlobalBlock image32 = MakeDib(3, 3, 32, Pattern(32));
    platform::GlobalBlock key(CreateColorKeyInfo(0, 0, 0));
    for (platform::HGLOBAL image : {static_cast<platform::HGLOBAL>(nullptr), notADib.get(), image32.get()}) {
        // The key and the GIF index are tried separately, so that each route has to reject the
        // image by itself.
        EXPECT_TRUE(IsEmpty(CDIBEX2::MakeMask(image, key.get(), -1)));
        EXPECT_TRUE(IsEmpty(CDIBEX2::MakeMask(image, nullptr, 0)));
    }
}

// A writer that does not fit leaves the mask untouched.
TEST(MaskWriters, RefusedWriterChangesNothing)
{
    // Every pixel is index 0, so a writer that wrongly ran with index 0 or the zero table would
    // clear mask bytes that start at 255.
    platform::GlobalBlock image = MakeDib(4, 2, 8, [](int, int) { return 0u; });
    platform::GlobalBlock mask(CreateMaskDib(4, 2, true));
    platform::GlobalBlock smallMask(CreateMaskDib(3, 2, true));
    DibView img(image.get(), DibView::Standard);
    DibView m(mask.get(), DibView::Bits8);
    DibView small(smallMask.get(), DibView::Bits8);
    const std::vector<BYTE> zeros(256, 0);

    EXPECT_FALSE(CDIBEX2::MaskColorKey(img, m, 0));
    // The 256 bytes are more than the 8 pixels need, so the refusal comes from the bit depth and
    // not from the length.
    EXPECT_FALSE(CDIBEX2::MaskAlphaPlane(img, m, zeros.data(), zeros.size()));
    // Cut down to a byte, 256 would become 0 and match every pixel, so the range has to be checked
    // on the full integer.
    EXPECT_FALSE(CDIBEX2::MaskTransparentIndex(img, m, 256));
    EXPECT_FALSE(CDIBEX2::MaskTransparentIndex(img, m, -1));
    EXPECT_FALSE(CDIBEX2::MaskAlphaTable(img, small, zeros.data()));
    EXPECT_FALSE(CDIBEX2::MaskPaletteIndex(img, small, 0));
    for (int r = 0; r < 2; ++r)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(m.row(r)[x], 255);

    // The same image and mask accept a valid index, which shows that the refusals above came from
    // their arguments.
    EXPECT_TRUE(CDIBEX2::MaskTransparentIndex(img, m, 0));
    EXPECT_EQ(m.row(1)[3], 0);
}

// The index writers only clear; the other mask bytes keep what they held.
TEST(MaskWriters, IndexWritersOnlyClear)
{
    for (int bits : {1, 4, 8}) {
        // Eleven columns end partway through a byte at 1 and 4 bits, which tests the unpacking at
        // the end of the row.
        platform::GlobalBlock image = MakeDib(11, 2, bits, [](int x, int) { return x % 2 ? 1u : 0u; });
        platform::GlobalBlock mask(CreateMaskDib(11, 2, false));
        DibView img(image.get(), DibView::Standard);
        DibView m(mask.get(), DibView::Bits8);
        // 100 is neither 0 nor 255, so a writer that stored 255 for the pixels it does not match
        // would be noticed.
        for (int r = 0; r < 2; ++r)
            std::memset(m.row(r), 100, 11);
        ASSERT_TRUE(CDIBEX2::MaskTransparentIndex(img, m, 1));
        // At 8 bits the second writer clears the even columns too, leaving all 0; at 1 and 4 bits
        // they keep 100.
        if (bits == 8) {
            ASSERT_TRUE(CDIBEX2::MaskPaletteIndex(img, m, 0));
        }
        for (int x = 0; x < 11; ++x)
            EXPECT_EQ(m.row(1)[x], x % 2 || bits == 8 ? 0 : 100) << bits << " bits, x " << x;
    }
}

} // namespace
