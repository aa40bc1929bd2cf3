/*
 * Runs the PNG loader over a table of colour types, depths, interlacing and transparency forms.
 * Sample is the single source of pixel values: WritePng stores them in the file, and the Expected
 * functions derive from the same values what the DIB and the transparency block must hold. A
 * separate test gives the memory loader damaged, foreign or oversized data and expects an error
 * code with neither block returned. Coordinates in the helpers count rows from the top, while the
 * blocks store them from the bottom.
 */
#include "platform/codecs/CodecSupport.h"
#include "platform/codecs/PngCodec.h"
#include "platform/codecs/TransparencyInfo.h"

#include "image/DibView.h"
#include "platform/CodecTestSupport.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>

using namespace codectest;
using platform::GlobalBlock;
using platform::HGLOBAL;

namespace {

// One row of the parameter table: the first fields describe the file to write, the last two the
// expected result. trnsAlpha applies to palette pictures, trnsColor to grey and RGB ones.
struct PngCase
{
    const char* name;
    int colorType;
    int bitDepth;
    bool interlace;
    int paletteSize;
    std::vector<BYTE> trnsAlpha;
    bool trnsColor;
    int expectBits;
    int expectKind; // -1: no transparency block
};

constexpr int kW = 13;
constexpr int kH = 7;

unsigned Sample(const PngCase& c, int x, int y, int channel)
{
    // The remainder keeps each index inside the palette, so valid cases never trip the loader's
    // bad index check.
    if (c.colorType == PNG_COLOR_TYPE_PALETTE)
        return static_cast<unsigned>((x + 2 * y) % c.paletteSize);
    // For pixel (1, 1) this gives 121, 222 and 67 for red, green and blue. Below 8 bits the value
    // is cut to the depth: 121 % 16 = 9 at 4 bits.
    const unsigned v = static_cast<unsigned>((x * 37 + y * 71 + channel * 101 + 13) % 256);
    if (c.bitDepth == 16)
        return v * 257; // reduces to v exactly
    if (c.bitDepth < 8)
        return v % (1u << c.bitDepth);
    return v;
}

unsigned To8(const PngCase& c, unsigned v)
{
    // Undoes the factor 257 from Sample, so 31097 becomes 121 again with no rounding.
    if (c.bitDepth == 16)
        return v / 257;
    // Stretches the low depths over the full range: a 4-bit 9 becomes 9 * 255 / 15 = 153, and a
    // 1-bit 1 becomes 255.
    if (c.bitDepth < 8)
        return v * 255 / ((1u << c.bitDepth) - 1);
    return v;
}

// The key is the colour of pixel (1, 1), so some pixels match it.
png_color_16 KeyOf(const PngCase& c)
{
    // Key values stay at the file's own depth, since tRNS stores them that way; they are not
    // reduced with To8.
    png_color_16 key{};
    if (c.colorType == PNG_COLOR_TYPE_GRAY) {
        key.gray = static_cast<png_uint_16>(Sample(c, 1, 1, 0));
    } else {
        key.red = static_cast<png_uint_16>(Sample(c, 1, 1, 0));
        key.green = static_cast<png_uint_16>(Sample(c, 1, 1, 1));
        key.blue = static_cast<png_uint_16>(Sample(c, 1, 1, 2));
    }
    return key;
}

bool MatchesKey(const PngCase& c, int x, int y)
{
    // Every colour channel must match, and the comparison uses the unreduced samples, so 16-bit
    // pictures are matched on all 16 bits.
    const int channels = c.colorType == PNG_COLOR_TYPE_GRAY ? 1 : 3;
    for (int ch = 0; ch < channels; ++ch)
        if (Sample(c, x, y, ch) != Sample(c, 1, 1, ch))
            return false;
    return true;
}

RGBQUAD ExpectedColor(const PngCase& c, int x, int y)
{
    // Palette pictures must be handled first: their colour type also has the colour bit set and
    // would otherwise fall through to the RGB case.
    if (c.colorType == PNG_COLOR_TYPE_PALETTE) {
        const png_color p = PaletteColor(static_cast<int>(Sample(c, x, y, 0)));
        return RGBQUAD{p.blue, p.green, p.red, 0};
    }
    if (!(c.colorType & PNG_COLOR_MASK_COLOR)) {
        const auto g = static_cast<BYTE>(To8(c, Sample(c, x, y, 0)));
        return RGBQUAD{g, g, g, 0};
    }
    return RGBQUAD{static_cast<BYTE>(To8(c, Sample(c, x, y, 2))),
                   static_cast<BYTE>(To8(c, Sample(c, x, y, 1))),
                   static_cast<BYTE>(To8(c, Sample(c, x, y, 0))), 0};
}

BYTE ExpectedAlpha(const PngCase& c, int x, int y)
{
    // Alpha is the last channel: 1 for grey with alpha, 3 for RGBA. Without an alpha channel,
    // pixels equal to the key are expected fully transparent and the rest opaque.
    if (c.colorType & PNG_COLOR_MASK_ALPHA)
        return static_cast<BYTE>(To8(c, Sample(c, x, y, Channels(c.colorType) - 1)));
    return MatchesKey(c, x, y) ? 0 : 255;
}

RGBQUAD ColorAt(const DibView& view, int x, int y)
{
    // Takes y from the top and flips it, so the result can be compared directly with
    // ExpectedColor(c, x, y).
    const BYTE* row = view.row(view.height() - 1 - y);
    if (view.bitCount() == 24)
        return RGBQUAD{row[x * 3], row[x * 3 + 1], row[x * 3 + 2], 0};
    return view.colors()[DibView::IndexAt(row, x, view.bitCount())];
}

class CodecPngKinds : public ::testing::TestWithParam<PngCase>
{
};

TEST_P(CodecPngKinds, DecodesPixelsAndTransparency)
{
    const PngCase& c = GetParam();
    PngFile file;
    file.width = kW;
    file.height = kH;
    file.colorType = c.colorType;
    file.bitDepth = c.bitDepth;
    file.interlace = c.interlace;
    file.paletteSize = c.paletteSize;
    file.trnsAlpha = c.trnsAlpha;
    file.trnsColor = c.trnsColor;
    // The key is taken from Sample before writing, so that the file's tRNS entry and MatchesKey
    // agree on the same pixel.
    if (c.trnsColor)
        file.key = KeyOf(c);
    TempFolder folder;
    const std::string path = folder.path("picture.png");
    ASSERT_TRUE(WritePng(path, file, [&](int x, int y, int ch) { return Sample(c, x, y, ch); }));

    HGLOBAL dibHandle = nullptr;
    HGLOBAL transHandle = nullptr;
    ASSERT_EQ(platform::LoadPNG(path, &dibHandle, &transHandle), platform::CODEC_OK);
    GlobalBlock dib(dibHandle);
    GlobalBlock trans(transHandle);

    DibView view(dib.get(), DibView::Standard);
    ASSERT_TRUE(view);
    EXPECT_EQ(view.width(), kW);
    EXPECT_EQ(view.height(), kH);
    ASSERT_EQ(view.bitCount(), c.expectBits);
    // The block must be exactly as large as header, colour table and rows require, with no spare
    // bytes.
    EXPECT_EQ(view.totalSize(), dib.size());
    if (c.colorType == PNG_COLOR_TYPE_PALETTE) {
        // The colour count follows the file's palette rather than the depth: three colours widened
        // from 2 to 8 bits still count as three.
        EXPECT_EQ(view.numColors(), std::min(c.paletteSize, 1 << c.expectBits));
    }
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const RGBQUAD got = ColorAt(view, x, y);
            const RGBQUAD want = ExpectedColor(c, x, y);
            ASSERT_TRUE(got.rgbRed == want.rgbRed && got.rgbGreen == want.rgbGreen &&
                        got.rgbBlue == want.rgbBlue)
                << "pixel " << x << "," << y;
        }
    }

    if (c.expectKind < 0) {
        EXPECT_FALSE(trans);
        return;
    }
    ASSERT_TRUE(trans);
    platform::GlobalLockGuard lock(trans.get());
    std::int32_t kind = -1;
    // The block starts with a 32-bit kind; the payload, whose meaning depends on it, is reached
    // through TransparencyData.
    std::memcpy(&kind, lock.data(), 4);
    ASSERT_EQ(kind, c.expectKind);
    const BYTE* data = TransparencyData(lock.data());
    DWORD value = 0;
    std::memcpy(&value, data, 4);
    switch (kind) {
    case TRANSPARENCY_COLOR_KEY: {
        const RGBQUAD k = ExpectedColor(c, 1, 1);
        // The colour key is packed as 0x00RRGGBB: the key 121, 222, 67 is expected as 0x79DE43.
        EXPECT_EQ(value, (DWORD{k.rgbRed} << 16) | (DWORD{k.rgbGreen} << 8) | k.rgbBlue);
        break;
    }
    case TRANSPARENCY_PALETTE_INDEX:
        // For grey pictures the expected index is the 8-bit grey level, not the file's sample: the
        // 4-bit key 9 must be reported as 153.
        EXPECT_EQ(value, ExpectedColor(c, 1, 1).rgbRed);
        break;
    case TRANSPARENCY_ALPHA_TABLE:
        // The table has 256 entries however short the file's tRNS list is; indexes past the list
        // are opaque.
        ASSERT_EQ(trans.size(), kTransparencyHeaderSize + 256);
        for (std::size_t i = 0; i < 256; ++i)
            EXPECT_EQ(data[i], i < c.trnsAlpha.size() ? c.trnsAlpha[i] : 255) << i;
        break;
    case TRANSPARENCY_ALPHA_PLANE:
        ASSERT_EQ(trans.size(), kTransparencyHeaderSize + std::size_t{kW} * kH);
        // The plane has one byte per pixel, bottom row first and without row padding: 13 * 7 = 91
        // bytes, with picture pixel (0, 0) at offset 78.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                ASSERT_EQ(data[(kH - 1 - y) * kW + x], ExpectedAlpha(c, x, y)) << x << "," << y;
        break;
    default:
        FAIL();
    }
}

// The bit depth of the file decides the expected form of a key: up to 8 bits it stays a colour or
// index, while the 16-bit pictures with a key expect an alpha plane, and grey ones then become 24
// bits. The names become test names, so they must be unique and contain no spaces.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CodecPngKinds,
    ::testing::Values(
        PngCase{"Rgb8Key", PNG_COLOR_TYPE_RGB, 8, false, 0, {}, true, 24, TRANSPARENCY_COLOR_KEY},
        PngCase{"Rgb8", PNG_COLOR_TYPE_RGB, 8, true, 0, {}, false, 24, -1},
        PngCase{"Grey4Key", PNG_COLOR_TYPE_GRAY, 4, false, 0, {}, true, 8, TRANSPARENCY_PALETTE_INDEX},
        PngCase{"Grey1", PNG_COLOR_TYPE_GRAY, 1, false, 0, {}, false, 8, -1},
        PngCase{
            "Grey8KeyInterlaced", PNG_COLOR_TYPE_GRAY, 8, true, 0, {}, true, 8, TRANSPARENCY_PALETTE_INDEX},
        PngCase{"Palette1", PNG_COLOR_TYPE_PALETTE, 1, false, 2, {}, false, 1, -1},
        PngCase{"Palette2", PNG_COLOR_TYPE_PALETTE, 2, false, 3, {}, false, 8, -1},
        PngCase{"Palette4Alpha",
                PNG_COLOR_TYPE_PALETTE,
                4,
                false,
                6,
                {0, 128},
                false,
                4,
                TRANSPARENCY_ALPHA_TABLE},
        PngCase{"Palette8AlphaInterlaced",
                PNG_COLOR_TYPE_PALETTE,
                8,
                true,
                20,
                {7, 0, 200},
                false,
                8,
                TRANSPARENCY_ALPHA_TABLE},
        PngCase{"Rgba8", PNG_COLOR_TYPE_RGBA, 8, false, 0, {}, false, 24, TRANSPARENCY_ALPHA_PLANE},
        PngCase{"Rgba8Interlaced", PNG_COLOR_TYPE_RGBA, 8, true, 0, {}, false, 24, TRANSPARENCY_ALPHA_PLANE},
        PngCase{
            "GreyAlpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, 0, {}, false, 24, TRANSPARENCY_ALPHA_PLANE},
        PngCase{
            "GreyAlpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, 0, {}, false, 24, TRANSPARENCY_ALPHA_PLANE},
        PngCase{"Rgb16", PNG_COLOR_TYPE_RGB, 16, false, 0, {}, false, 24, -1},
        PngCase{"Rgb16Key", PNG_COLOR_TYPE_RGB, 16, false, 0, {}, true, 24, TRANSPARENCY_ALPHA_PLANE},
        PngCase{"Grey16Key", PNG_COLOR_TYPE_GRAY, 16, false, 0, {}, true, 24, TRANSPARENCY_ALPHA_PLANE}),
    [](const auto& info) { return std::string(info.param.name); });

// A 1 x 1 PNG whose header is rewritten to the given size, with a valid checksum.
std::string PngWithHeaderSize(const TempFolder& folder, png_uint_32 width, png_uint_32 height)
{
    const std::string path = folder.path("small.png");
    PngFile file;
    file.width = 1;
    file.height = 1;
    if (!WritePng(path, file, [](int, int, int) { return 0u; }))
        return {};
    std::string bytes = ReadAll(path);
    // Signature (8), length (4), "IHDR" (4), then width and height big-endian.
    auto put32 = [&](std::size_t at, png_uint_32 v) {
        // Writes the most significant byte first: 10000 becomes 00 00 27 10.
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>(v >> (24 - 8 * i));
    };
    put32(16, width);
    put32(20, height);
    // A PNG checksum covers the chunk type and data but not the length: 4 + 13 = 17 bytes from
    // offset 12, with the checksum following at 29. Without this update the loader could refuse
    // the file for its checksum instead of its size.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 12), 17);
    put32(29, static_cast<png_uint_32>(crc));
    return bytes;
}

TEST(CodecPng, RefusesDamagedAndForeignData)
{
    TempFolder folder;
    PngFile file;
    file.width = 16;
    file.height = 16;
    const std::string good = folder.path("good.png");
    ASSERT_TRUE(WritePng(good, file, [](int x, int y, int c) { return unsigned(x * 9 + y * 3 + c); }));
    const std::string goodBytes = ReadAll(good);

    PngFile badIndexFile;
    badIndexFile.colorType = PNG_COLOR_TYPE_PALETTE;
    badIndexFile.paletteSize = 4;
    badIndexFile.allowBadIndex = true;
    const std::string badIndexPath = folder.path("badindex.png");
    // Columns 0 to 3 store indexes 0, 2, 4 and 6; the last two lie beyond the four palette
    // entries.
    ASSERT_TRUE(WritePng(badIndexPath, badIndexFile, [](int x, int, int) { return unsigned(x * 2); }));

    struct Case
    {
        const char* name;
        std::string bytes;
        int expect;
    };
    // The BMP bytes contain zeros, so their length is given explicitly. The final 12 bytes of a
    // PNG are its IEND chunk: length, type and checksum with no data.
    const std::vector<Case> cases = {
        {"bmp bytes", std::string("BM\x36\0\0\0\0\0\0\0\x36\0\0\0", 14), platform::CODEC_WRONG_KIND},
        {"empty", "", platform::CODEC_WRONG_KIND},
        {"signature only", goodBytes.substr(0, 8), platform::CODEC_READ_ERROR},
        {"half", goodBytes.substr(0, goodBytes.size() / 2), platform::CODEC_READ_ERROR},
        {"no end chunk", goodBytes.substr(0, goodBytes.size() - 12), platform::CODEC_READ_ERROR},
        {"over 100 megapixels", PngWithHeaderSize(folder, 20000, 20000), platform::CODEC_BAD_DATA},
        // Deflate gives at most 1032 bytes a byte: a few hundred bytes cannot hold 100 megapixels.
        {"more pixels than its bytes can hold", PngWithHeaderSize(folder, 10000, 10000),
         platform::CODEC_BAD_DATA},
        {"zero width", PngWithHeaderSize(folder, 0, 5), platform::CODEC_BAD_DATA},
        {"palette index beyond the palette", ReadAll(badIndexPath), platform::CODEC_BAD_DATA},
    };
    for (const Case& c : cases) {
        HGLOBAL dib = nullptr;
        HGLOBAL trans = nullptr;
        EXPECT_EQ(platform::LoadPNGFromMemory(c.bytes.data(), c.bytes.size(), &dib, &trans), c.expect)
            << c.name;
        EXPECT_EQ(dib, nullptr) << c.name;
        EXPECT_EQ(trans, nullptr) << c.name;
    }
    HGLOBAL dib = nullptr;
    // The transparency output is passed as null here, and a file that does not exist must be
    // reported as a read error.
    EXPECT_EQ(platform::LoadPNG(folder.path("missing.png"), &dib, nullptr), platform::CODEC_READ_ERROR);
}

} // namespace
