/*
 * Checks the TIFF loader by writing files, loading them and comparing the resulting DIB pixel by
 * pixel with the formula that made the picture. Foreign, cut and missing files must give the
 * expected error code and leave the handle null. One malformed file is assembled by hand, because
 * its declared size has to contradict its length. The limit on declared size against stored bytes
 * is then tried directly at its edges.
 */
#include "platform/codecs/CodecSupport.h"
#include "platform/codecs/TiffCodec.h"

#include "image/DibView.h"
#include "platform/CodecTestSupport.h"

#include <gtest/gtest.h>

using namespace codectest;
using platform::GlobalBlock;
using platform::HGLOBAL;

namespace {

// Channels lie 90 apart and rows 41 apart modulo 256, so swapped channels or a flipped picture
// show up as mismatches. Sample(1, 2, 1) is 23 + 82 + 90 = 195.
unsigned Sample(int x, int y, int c)
{
    return static_cast<unsigned>((x * 23 + y * 41 + c * 90) % 256);
}

TEST(CodecTiff, DecodesRgbAndGreyBottomUp)
{
    TempFolder folder;
    struct Case
    {
        int width;
        int height;
        int channels;
    };
    // The last picture is wide enough that the decoder reads it in two bands of rows.
    for (const Case& c : {Case{9, 14, 3}, Case{9, 14, 1}, Case{5000, 900, 3}}) {
        SCOPED_TRACE(c.width);
        // Two of the cases share their width, so the channel count is needed to tell them apart in
        // a failure message.
        SCOPED_TRACE(c.channels);
        const std::string path = folder.path("picture.tif");
        ASSERT_TRUE(WriteTiff(path, c.width, c.height, c.channels, Sample));
        HGLOBAL handle = nullptr;
        ASSERT_EQ(platform::LoadTIFF(path, &handle), platform::CODEC_OK);
        GlobalBlock dib(handle);
        DibView view(dib.get(), DibView::Bits24);
        ASSERT_TRUE(view);
        EXPECT_EQ(view.width(), c.width);
        EXPECT_EQ(view.height(), c.height);
        for (int y = 0; y < c.height; ++y) {
            // View row 0 is the bottom of the picture: with 14 rows, picture row 0 is found in
            // view row 13.
            const BYTE* row = view.row(c.height - 1 - y);
            for (int x = 0; x < c.width; ++x) {
                const unsigned red = Sample(x, y, 0);
                // Pixels are stored blue, green, red, so red sits at offset 2; a grey file repeats
                // its one sample in the three bytes.
                ASSERT_EQ(row[x * 3 + 2], red) << x << "," << y;
                ASSERT_EQ(row[x * 3 + 1], c.channels == 3 ? Sample(x, y, 1) : red) << x << "," << y;
                ASSERT_EQ(row[x * 3], c.channels == 3 ? Sample(x, y, 2) : red) << x << "," << y;
            }
        }
    }
}

// An uncompressed 8-bit grey TIFF that declares width x height in one strip but holds only a few
// bytes of it.
std::string DeclaredTiff(std::uint32_t width, std::uint32_t height)
{
    // The length is passed because the header contains zero bytes, which would end a plain C
    // string.
    std::string out("II*\0\x08\0\0\0", 8);
    auto u16 = [&out](unsigned v) { out += static_cast<char>(v & 0xFF), out += static_cast<char>(v >> 8); };
    auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    // An entry takes 12 bytes; a 16-bit value (type 3) fills the first half of the value field and
    // zeros fill the rest.
    auto entry = [&](unsigned tag, unsigned type, std::uint32_t value) {
        u16(tag), u16(type), u32(1), type == 3 ? (u16(value), u16(0)) : u32(value);
    };
    const unsigned entries = 9;
    // Offset of the pixel bytes: 8 for the header, 2 for the entry count, 12 * 9 for the entries
    // and 4 for the next-directory offset, 122 in total.
    const std::uint32_t data = 8 + 2 + 12 * entries + 4;
    u16(entries);
    entry(256, 4, width);
    entry(257, 4, height);
    entry(258, 3, 8);
    entry(259, 3, 1);
    entry(262, 3, 1);
    entry(273, 4, data);
    entry(277, 3, 1);
    entry(278, 4, height);
    // The product is 32 bits wide: 10000 * 10000 fits, but 2^32 and above would wrap.
    entry(279, 4, width * height);
    u32(0);
    out += std::string(64, '\x55');
    return out;
}

TEST(CodecTiff, RefusesForeignMissingAndCutFiles)
{
    TempFolder folder;
    const std::string path = folder.path("good.tif");
    ASSERT_TRUE(WriteTiff(path, 40, 40, 3, Sample));
    const std::string bytes = ReadAll(path);
    struct Case
    {
        const char* name;
        std::string data;
        int expect;
    };
    const std::vector<Case> cases = {
        {"bmp bytes", std::string("BM\x36\0\0\0\0\0", 8), platform::CODEC_WRONG_KIND},
        {"two bytes", "II", platform::CODEC_READ_ERROR},
        {"header only", bytes.substr(0, 8), platform::CODEC_BAD_DATA},
        // Stored bytes give one sample each: 200 bytes cannot hold 100 megapixels.
        {"more pixels than its bytes can hold", DeclaredTiff(10000, 10000), platform::CODEC_BAD_DATA},
    };
    for (const Case& c : cases) {
        const std::string file = folder.path("case.tif");
        ASSERT_TRUE(WriteAll(file, c.data));
        HGLOBAL dib = nullptr;
        EXPECT_EQ(platform::LoadTIFF(file, &dib), c.expect) << c.name;
        // The handle starts null and must still be null after a failed load, so a caller has
        // nothing to release.
        EXPECT_EQ(dib, nullptr) << c.name;
    }
    HGLOBAL dib = nullptr;
    EXPECT_EQ(platform::LoadTIFF(folder.path("missing.tif"), &dib), platform::CODEC_READ_ERROR);
}

} // namespace

namespace {

TEST(CodecSupport, StoredBytesBoundWhatAPictureMayDeclare)
{
    EXPECT_EQ(platform::CheckStoredSize(1000, 1000, platform::kStoredRatio), platform::CODEC_OK);
    EXPECT_EQ(platform::CheckStoredSize(1001, 1000, platform::kStoredRatio), platform::CODEC_BAD_DATA);
    // At the deflate ratio 50 bytes may stand for up to 1032 * 50 = 51600; one more is refused.
    EXPECT_EQ(platform::CheckStoredSize(1032 * 50, 50, platform::kDeflateRatio), platform::CODEC_OK);
    EXPECT_EQ(platform::CheckStoredSize(1032 * 50 + 1, 50, platform::kDeflateRatio),
              platform::CODEC_BAD_DATA);
    // Zero stored bytes cannot back even one declared unit, whatever the ratio.
    EXPECT_EQ(platform::CheckStoredSize(1, 0, platform::kAnyCodingRatio), platform::CODEC_BAD_DATA);
}

} // namespace
