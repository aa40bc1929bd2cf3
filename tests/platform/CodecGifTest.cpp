/*
 * Generates small GIFs with WriteGif and checks what the platform loaders make of them. The first
 * test loads each picture from disk and compares depth, colour table, transparent index and pixels
 * with the formulas that produced the file. The second damages the bytes of a good picture, or
 * stores a bad index, and passes the result to the memory loader, expecting a specific error code
 * and untouched outputs.
 */
#include "platform/codecs/CodecSupport.h"
#include "platform/codecs/GifCodec.h"

#include "image/DibView.h"
#include "platform/CodecTestSupport.h"

#include <gtest/gtest.h>

using namespace codectest;
using platform::GlobalBlock;
using platform::HGLOBAL;

namespace {

TEST(CodecGif, DecodesDepthPaletteRowsAndTransparentIndex)
{
    struct Case
    {
        const char* name;
        int bitsPerPixel;
        // Below zero, WriteGif adds no control block and the loader must leave -1. Index 16 is
        // expected back unchanged although a 4-bit table ends at 15.
        int transparent;
        bool interlace;
        // An 8-colour table is expected in a 4-bit DIB that still reports 8 colours, not 16.
        int expectBits;
    };
    const Case cases[] = {
        {"4-bit, index 5", 4, 5, false, 4},         {"4-bit, index 16 beyond the table", 4, 16, false, 4},
        {"1-bit, none", 1, -1, false, 1},           {"8-bit interlaced, index 0", 8, 0, true, 8},
        {"3-bit table in 4 bits", 3, -1, false, 4},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int w = 11;
        const int h = 19;
        const int colors = 1 << c.bitsPerPixel;
        // The factor 3 shifts neighbouring rows against each other, so misplaced rows show up:
        // with 16 colours row 0 starts 0, 1, 2 and row 1 starts 3, 4, 5.
        auto index = [&](int x, int y) { return (x + 3 * y) % colors; };
        const std::string path = folder.path("picture.gif");
        ASSERT_TRUE(WriteGif(path, w, h, c.bitsPerPixel, c.transparent, c.interlace, index));
        HGLOBAL handle = nullptr;
        int transparent = -1;
        ASSERT_EQ(platform::LoadGIF(path, &handle, &transparent), platform::CODEC_OK);
        GlobalBlock dib(handle);
        EXPECT_EQ(transparent, c.transparent);
        DibView view(dib.get(), DibView::Indexed);
        ASSERT_TRUE(view);
        EXPECT_EQ(view.bitCount(), c.expectBits);
        EXPECT_EQ(view.numColors(), colors);
        for (int i = 0; i < colors; ++i) {
            const GifColorType want = GifColor(i);
            EXPECT_EQ(view.colors()[i].rgbRed, want.Red);
            EXPECT_EQ(view.colors()[i].rgbGreen, want.Green);
            EXPECT_EQ(view.colors()[i].rgbBlue, want.Blue);
        }
        // DIB rows are stored bottom first, so picture row 0 is compared with stored row 18.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(DibView::IndexAt(view.row(h - 1 - y), x, view.bitCount()), index(x, y))
                    << x << "," << y;
    }
}

TEST(CodecGif, RefusesDamagedData)
{
    TempFolder folder;
    const std::string path = folder.path("good.gif");
    ASSERT_TRUE(WriteGif(path, 30, 30, 8, 3, false, [](int x, int y) { return (x * y) % 256; }));
    const std::string bytes = ReadAll(path);
    // A two-colour table is coded with 2-bit codes, so index 3 can be stored though it has no colour.
    const std::string badIndexPath = folder.path("badindex.gif");
    ASSERT_TRUE(WriteGif(badIndexPath, 4, 4, 1, -1, false, [](int x, int) { return x == 2 ? 3 : 1; }));
    std::string huge = bytes;
    // The picture descriptor follows the 13-byte screen, 768-byte table and 8-byte control block.
    const std::size_t desc = 13 + 768 + 8;
    // The patches below rely on this offset; a change in what WriteGif emits before the descriptor
    // stops the test here.
    ASSERT_EQ(huge[desc], ',');
    huge[desc + 5] = huge[desc + 6] = huge[desc + 7] = huge[desc + 8] = '\xFF';
    // 6000 x 6000 from about a kilobyte: LZW cannot give that many pixels.
    std::string declared = bytes;
    // Width and height are little-endian 16-bit values at offsets 5 and 7 of the descriptor: 0x70
    // then 0x17 gives 0x1770, which is 6000.
    declared[desc + 5] = declared[desc + 7] = '\x70';
    declared[desc + 6] = declared[desc + 8] = '\x17';
    struct Case
    {
        const char* name;
        std::string data;
        int expect;
    };
    const std::vector<Case> cases = {
        {"jpeg bytes", "\xFF\xD8\xFF", platform::CODEC_WRONG_KIND},
        {"signature only", "GIF89a", platform::CODEC_READ_ERROR},
        {"cut in the picture", bytes.substr(0, bytes.size() - 30), platform::CODEC_READ_ERROR},
        {"screen without picture", bytes.substr(0, 13 + 768) + ";", platform::CODEC_BAD_DATA},
        {"65535 x 65535 picture", huge, platform::CODEC_BAD_DATA},
        {"more pixels than its bytes can hold", declared, platform::CODEC_BAD_DATA},
        {"index beyond the colour table", ReadAll(badIndexPath), platform::CODEC_BAD_DATA},
    };
    // The outputs start at nullptr and -1, so the checks after the call prove that a refused
    // picture leaves no block and no index behind.
    for (const Case& c : cases) {
        HGLOBAL dib = nullptr;
        int transparent = -1;
        EXPECT_EQ(platform::LoadGIFFromMemory(c.data.data(), c.data.size(), &dib, &transparent), c.expect)
            << c.name;
        EXPECT_EQ(dib, nullptr) << c.name;
        EXPECT_EQ(transparent, -1) << c.name;
    }
}

} // namespace
