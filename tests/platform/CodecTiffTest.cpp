#include "platform/codecs/CodecSupport.h"
#include "platform/codecs/TiffCodec.h"

#include "image/DibView.h"
#include "platform/CodecTestSupport.h"

#include <gtest/gtest.h>

using namespace codectest;
using platform::GlobalBlock;
using platform::HGLOBAL;

namespace {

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
            const BYTE* row = view.row(c.height - 1 - y);
            for (int x = 0; x < c.width; ++x) {
                const unsigned red = Sample(x, y, 0);
                ASSERT_EQ(row[x * 3 + 2], red) << x << "," << y;
                ASSERT_EQ(row[x * 3 + 1], c.channels == 3 ? Sample(x, y, 1) : red) << x << "," << y;
                ASSERT_EQ(row[x * 3], c.channels == 3 ? Sample(x, y, 2) : red) << x << "," << y;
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
        EXPECT_EQ(dib, nullptr) << c.name;
    }
    HGLOBAL dib = nullptr;
    EXPECT_EQ(platform::LoadTIFF(folder.path("missing.tif"), &dib), platform::CODEC_READ_ERROR);
}

} // namespace
