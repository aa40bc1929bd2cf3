/*
 * Writes small TIFF files with a computed pixel pattern, decodes them with LoadTIFF and compares
 * the resulting bitmap pixel by pixel. A second test feeds it foreign, cut and missing files and
 * checks the error code for each.
 */
#include "platform/codecs/CodecSupport.h"
#include "platform/codecs/TiffCodec.h"

#include "image/CodecTestSupport.h"
#include "image/DibView.h"

#include <gtest/gtest.h>

using namespace codectest;
using platform::GlobalBlock;
using platform::HGLOBAL;

namespace {

// The value depends on column, row and channel, so swapped axes or channels show up: Sample(1, 2,
// 1) is 23 + 82 + 90 = 195.
unsigned Sample(int x, int y, int c)
{
    return static_cast<unsigned>((x * 23 + y * 41 + c * 90) % 256);
}

TEST(CodecTiff, DecodesRgbAndGreyBottomUp)
{
    TempFolder folder;
    for (int channels : {3, 1}) {
        SCOPED_TRACE(channels);
        // Tall enough that the decoder reads more than one band is not needed here; rows per strip is 4.
        const int w = 9;
        const int h = 14;
        const std::string path = folder.path("picture.tif");
        ASSERT_TRUE(WriteTiff(path, w, h, channels, Sample));
        HGLOBAL handle = nullptr;
        ASSERT_EQ(platform::LoadTIFF(path, &handle), platform::CODEC_OK);
        GlobalBlock dib(handle);
        DibView view(dib.get(), DibView::Bits24);
        ASSERT_TRUE(view);
        EXPECT_EQ(view.width(), w);
        EXPECT_EQ(view.height(), h);
        for (int y = 0; y < h; ++y) {
            // The bitmap stores its bottom row first, so picture row 0 is found at index 13 of 14.
            const BYTE* row = view.row(h - 1 - y);
            for (int x = 0; x < w; ++x) {
                const unsigned red = Sample(x, y, 0);
                // Pixels lie in the order blue, green, red, which puts red at offset 2. A grey
                // picture repeats its one sample in all three.
                ASSERT_EQ(row[x * 3 + 2], red) << x << "," << y;
                ASSERT_EQ(row[x * 3 + 1], channels == 3 ? Sample(x, y, 1) : red);
                ASSERT_EQ(row[x * 3], channels == 3 ? Sample(x, y, 2) : red);
            }
        }
    }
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
    // The first string is given its length because it contains zero bytes and would otherwise end
    // at the first of them.
    const std::vector<Case> cases = {
        {"bmp bytes", std::string("BM\x36\0\0\0\0\0", 8), platform::CODEC_WRONG_KIND},
        {"two bytes", "II", platform::CODEC_READ_ERROR},
        {"header only", bytes.substr(0, 8), platform::CODEC_BAD_DATA},
    };
    for (const Case& c : cases) {
        const std::string file = folder.path("case.tif");
        ASSERT_TRUE(WriteAll(file, c.data));
        HGLOBAL dib = nullptr;
        EXPECT_EQ(platform::LoadTIFF(file, &dib), c.expect) << c.name;
        // A failed load must not hand out a handle, since the caller would have nothing valid to
        // release.
        EXPECT_EQ(dib, nullptr) << c.name;
    }
    HGLOBAL dib = nullptr;
    EXPECT_EQ(platform::LoadTIFF(folder.path("missing.tif"), &dib), platform::CODEC_READ_ERROR);
}

} // namespace
