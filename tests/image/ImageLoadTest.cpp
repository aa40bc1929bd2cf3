/*
 * Checks LoadDibFromFile from file to picture and mask. Each test writes small files into a
 * temporary folder, loads them back and compares the size, the bit depth or the mask with values
 * worked out from the function that painted the file. The mask holds 255 where a pixel shows and 0
 * where it is hidden. The last test cuts one file of each kind at every length and expects each
 * shortened file to be refused.
 */
#include "image/ImageLoad.h"

#include "image/DibTestSupport.h"
#include "image/DibView.h"
#include "platform/CodecTestSupport.h"
#include "platform/codecs/JpegCodec.h"

#include <gtest/gtest.h>

using namespace codectest;
using platform::GlobalBlock;

namespace {

// Mask value at column x, row y counted from the top.
int MaskAt(const CDIB& image, int x, int y)
{
    DibView mask(image.m_mask.handle, DibView::Bits8);
    if (!mask)
        return -1;
    return mask.row(mask.height() - 1 - y)[x];
}

// Writes a 5 by 4 picture and returns its path, or an empty path on failure; callers then assert
// that the bytes they read are not empty. The width of 5 is what the decoder test uses to tell
// this picture from its 16-pixel JPEG. release() gives up the block, so it is not freed twice.
std::string WriteBmp(const TempFolder& folder, const std::string& name)
{
    GlobalBlock dib = dibtest::MakeDib(5, 4, 24, dibtest::Pattern(24));
    CDIB image;
    const std::string path = folder.path(name);
    if (image.Attach(dib.release()) != IMAGE_OK || image.SaveBMP(path) != IMAGE_OK)
        return {};
    return path;
}

TEST(ImageLoad, ExtensionKeyIsTheLastFourCharactersUpperCased)
{
    EXPECT_EQ(ImageExtensionKey("/a/b/photo.jpg"), ".JPG");
    EXPECT_EQ(ImageExtensionKey("photo.Jpg"), ".JPG");
    // Four characters of a longer extension leave no room for the dot, and a name shorter than
    // four is returned whole.
    EXPECT_EQ(ImageExtensionKey("photo.jpeg"), "JPEG");
    EXPECT_EQ(ImageExtensionKey("pic.tiff"), "TIFF");
    EXPECT_EQ(ImageExtensionKey("a.b"), "A.B");
    EXPECT_EQ(ImageExtensionKey(""), "");
}

TEST(ImageLoad, DecoderIsChosenByExtensionAlone)
{
    TempFolder folder;
    GlobalBlock jpegSource = dibtest::MakeDib(16, 8, 24, dibtest::Pattern(24));
    // Built in a lambda that returns an empty string on failure, since a fatal gtest assertion
    // cannot be used where a value is returned.
    const std::string jpegBytes = [&] {
        const std::string path = folder.path("source.jpg");
        return platform::SaveJPEG(path, jpegSource.get(), 75, 0, 0) == 0 ? ReadAll(path) : std::string();
    }();
    ASSERT_FALSE(jpegBytes.empty());
    const std::string bmpBytes = ReadAll(WriteBmp(folder, "source.bmp"));
    ASSERT_FALSE(bmpBytes.empty());

    struct Case
    {
        const char* name;
        const std::string* bytes;
        bool loads;
    };
    // Contents and names are mixed on purpose. BMP bytes load under .dat, which no other decoder
    // claims, but are refused under .PNG or .gif, so the contents are not used to find a decoder.
    // JPEG bytes named .jpeg fail because their key is JPEG, without the dot.
    const Case cases[] = {
        {"photo.jpg", &jpegBytes, true},   {"photo.JPG", &jpegBytes, true}, {"photo.Jpg", &jpegBytes, true},
        {"photo.jpeg", &jpegBytes, false}, {"plain.bmp", &bmpBytes, true},  {"plain.dat", &bmpBytes, true},
        {"plain.PNG", &bmpBytes, false},   {"plain.gif", &bmpBytes, false}, {"plain.tif", &bmpBytes, false},
        {"plain.wmf", &bmpBytes, false},   {"plain.EMF", &bmpBytes, false}, {"photo.PCD", &bmpBytes, false},
    };
    for (const Case& c : cases) {
        const std::string path = folder.path(c.name);
        ASSERT_TRUE(WriteAll(path, *c.bytes));
        auto image = LoadDibFromFile(path);
        EXPECT_EQ(image != nullptr, c.loads) << c.name;
        if (image) {
            // The pointer tells which source was written, and so which width to expect.
            EXPECT_EQ(image->m_width, c.bytes == &jpegBytes ? 16 : 5) << c.name;
            EXPECT_EQ(image->m_mask.handle, nullptr) << c.name;
        }
    }
    EXPECT_EQ(LoadDibFromFile(folder.path("missing.png")), nullptr);
}

TEST(ImageLoad, PngTransparencyBecomesTheMask)
{
    struct Case
    {
        const char* name;
        PngFile file;
        // For direct colour, the value of channel c with 3 as alpha; for a palette picture, the
        // index.
        SampleFn sample;
        // Expected mask value at column x, row y from the top.
        std::function<int(int x, int y)> mask;
    };
    auto rgb = [](int x, int y, int c) { return unsigned((x + y) % 3 * 60 + c); };
    PngFile rgbKey;
    rgbKey.trnsColor = true;
    // Equals what rgb gives where (x + y) % 3 is 1: 60 + c for c from 0 to 2. Only those pixels
    // should be hidden.
    rgbKey.key.red = 60;
    rgbKey.key.green = 61;
    rgbKey.key.blue = 62;
    PngFile greyKey;
    greyKey.colorType = PNG_COLOR_TYPE_GRAY;
    greyKey.bitDepth = 2;
    greyKey.trnsColor = true;
    greyKey.key.gray = 2;
    PngFile palette;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    palette.bitDepth = 4;
    palette.paletteSize = 5;
    // Three alphas for five entries; PNG treats palette entries without one as opaque, so indexes
    // 3 and 4 expect 255.
    palette.trnsAlpha = {255, 100, 0};
    PngFile rgba;
    rgba.colorType = PNG_COLOR_TYPE_RGBA;
    const Case cases[] = {
        {"colour key", rgbKey, rgb, [](int x, int y) { return (x + y) % 3 == 1 ? 0 : 255; }},
        {"grey key", greyKey, [](int x, int, int) { return unsigned(x % 4); },
         [](int x, int) { return x % 4 == 2 ? 0 : 255; }},
        {"palette alpha", palette, [](int x, int y, int) { return unsigned((x + y) % 5); },
         [](int x, int y) { return (x + y) % 5 == 1   ? 100
                                   : (x + y) % 5 == 2 ? 0
                                                      : 255; }},
        {"alpha channel", rgba, [](int x, int y, int c) { return c == 3 ? unsigned(x * 50 + y) : 7u; },
         [](int x, int y) { return x * 50 + y; }},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file, so a picture must be written before it is loaded.
        const std::string path = folder.path("picture.png");
        ASSERT_TRUE(WritePng(path, c.file, c.sample));
        auto image = LoadDibFromFile(path);
        ASSERT_NE(image, nullptr);
        ASSERT_NE(image->m_mask.handle, nullptr);
        EXPECT_EQ(image->m_mask.width, c.file.width);
        EXPECT_EQ(image->m_mask.height, c.file.height);
        for (int y = 0; y < c.file.height; ++y)
            for (int x = 0; x < c.file.width; ++x)
                EXPECT_EQ(MaskAt(*image, x, y), c.mask(x, y)) << x << "," << y;
    }
}

TEST(ImageLoad, GifTransparentIndexHidesExactlyThosePixels)
{
    TempFolder folder;
    // Covers the 4-bit range 0 to 15. Index 5, the transparent one, falls for example at column 1,
    // row 2 and at column 7, row 0.
    auto index = [](int x, int y) { return (x * 3 + y) % 16; };
    const std::string path = folder.path("picture.gif");
    ASSERT_TRUE(WriteGif(path, 9, 6, 4, 5, false, index));
    auto image = LoadDibFromFile(path);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->m_bitCount, 4);
    ASSERT_NE(image->m_mask.handle, nullptr);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(MaskAt(*image, x, y), index(x, y) == 5 ? 0 : 255) << x << "," << y;

    // Index 16 is beyond what four bits can hold, so no pixel is transparent and no mask is
    // expected.
    ASSERT_TRUE(WriteGif(path, 9, 6, 4, 16, false, index));
    image = LoadDibFromFile(path);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->m_mask.handle, nullptr);
}

// Every prefix of a small file of each kind is refused without a crash or a leak (run under the
// sanitizers); the whole file loads.
TEST(ImageLoadFuzz, EveryTruncationOfEachKindIsRefused)
{
    TempFolder folder;
    std::vector<std::pair<std::string, std::string>> files; // extension, bytes
    {
        PngFile png;
        // Small pictures keep the last loop short, as it decodes once for each byte of the file.
        png.width = 6;
        png.height = 5;
        png.colorType = PNG_COLOR_TYPE_RGBA;
        png.interlace = true;
        const std::string path = folder.path("seed.png");
        ASSERT_TRUE(
            WritePng(path, png, [](int x, int y, int c) { return unsigned(x * 40 + y * 9 + c * 3); }));
        files.emplace_back(".png", ReadAll(path));
    }
    {
        GlobalBlock dib = dibtest::MakeDib(12, 10, 24, dibtest::Pattern(24));
        const std::string path = folder.path("seed.jpg");
        ASSERT_EQ(platform::SaveJPEG(path, dib.get(), 75, 0, 0), 0);
        files.emplace_back(".jpg", ReadAll(path));
    }
    {
        const std::string path = folder.path("seed.gif");
        ASSERT_TRUE(WriteGif(path, 7, 9, 4, 5, true, [](int x, int y) { return (x + y) % 16; }));
        files.emplace_back(".gif", ReadAll(path));
    }
    {
        const std::string path = folder.path("seed.tif");
        ASSERT_TRUE(WriteTiff(path, 7, 9, 3, [](int x, int y, int c) { return unsigned(x * 30 + y + c); }));
        files.emplace_back(".tif", ReadAll(path));
    }
    files.emplace_back(".bmp", ReadAll(WriteBmp(folder, "seed.bmp")));

    for (const auto& [extension, bytes] : files) {
        SCOPED_TRACE(extension);
        // An empty file would make the truncation loop run zero times and pass without testing
        // anything.
        ASSERT_FALSE(bytes.empty());
        // Keeps the extension, because that is what selects the decoder.
        const std::string path = folder.path("cut" + extension);
        ASSERT_TRUE(WriteAll(path, bytes));
        // The complete file must load first; otherwise refusing the shorter ones would prove
        // nothing.
        EXPECT_NE(LoadDibFromFile(path), nullptr);
        int accepted = 0;
        // Starts at 0, the empty file, and stops one byte short of the whole.
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            ASSERT_TRUE(WriteAll(path, bytes.substr(0, length)));
            if (LoadDibFromFile(path))
                ++accepted;
        }
        // Counting first gives one failure per kind instead of one for each accepted length.
        EXPECT_EQ(accepted, 0);
    }
}

} // namespace
