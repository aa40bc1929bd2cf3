/*
 * Checks the JPEG codec in both directions. DIBs of several depths are saved with SaveJPEG, loaded
 * again and compared at a few points within a tolerance, because the format is lossy. A grey file
 * made by WriteGreyJpeg covers the 8-bit result and the row order. The last test feeds damaged
 * bytes to the memory loader and malformed DIBs to SaveJPEG, expecting specific error codes, no
 * returned block and no written data.
 */
#include "platform/codecs/CodecSupport.h"
#include "platform/codecs/JpegCodec.h"

#include "image/DibTestSupport.h"
#include "image/DibView.h"
#include "platform/CodecTestSupport.h"

#include <gtest/gtest.h>

#include <jpeglib.h>

#include <cstdlib>

using namespace codectest;
using platform::GlobalBlock;
using platform::HGLOBAL;

namespace {

// Smooth colours survive quality 75 within a few levels.
std::uint32_t Smooth(int x, int r)
{
    // The value is 0x00RRGGBB, with r the stored row. In the 61 x 37 pictures below, blue reaches
    // 240 and green 180, so neither wraps at 256 and the gradient has no sharp edge for
    // compression to blur.
    return static_cast<std::uint32_t>((x * 4) & 0xFF) | static_cast<std::uint32_t>(((r * 5) & 0xFF) << 8) |
           (0x80u << 16);
}

bool Near(const RGBQUAD& got, std::uint32_t rgb, int tolerance)
{
    // Each channel must be within the tolerance by itself; a large error in one is not averaged
    // away by the others.
    return std::abs(got.rgbBlue - static_cast<int>(rgb & 0xFF)) <= tolerance &&
           std::abs(got.rgbGreen - static_cast<int>((rgb >> 8) & 0xFF)) <= tolerance &&
           std::abs(got.rgbRed - static_cast<int>((rgb >> 16) & 0xFF)) <= tolerance;
}

RGBQUAD ColorAt(const DibView& view, int x, int r)
{
    // Here r is a stored row, counted from the bottom, which matches the row passed to the pixel
    // functions of MakeDib. A 24-bit pixel holds blue, green, red, the same order as the first
    // fields of RGBQUAD.
    const BYTE* row = view.row(r);
    if (view.bitCount() == 24)
        return RGBQUAD{row[x * 3], row[x * 3 + 1], row[x * 3 + 2], 0};
    return view.colors()[DibView::IndexAt(row, x, view.bitCount())];
}

TEST(CodecJpeg, SaveThenLoadKeepsSizeAndColours)
{
    TempFolder folder;
    struct Case
    {
        int bits;
        dibtest::PixelFn pixel;
        // Palette for the depths up to 8 bits, whose pixel functions return indexes. The deeper
        // cases leave it empty and return colours directly.
        std::vector<std::uint32_t> colors;
    };
    // At width 61, x / 8 runs from 0 to 7 and so uses exactly the eight colours given. In the
    // 1-bit case r / 12 % 2 gives bands twelve rows high: rows 0 to 11 are black, 12 to 23 white.
    const std::vector<Case> cases = {
        {24, Smooth, {}},
        {32, Smooth, {}},
        {8,
         [](int x, int) { return std::uint32_t(x / 8); },
         {0x000000, 0x808080, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x404040, 0xC0C0C0}},
        {1, [](int, int r) { return std::uint32_t(r / 12 % 2); }, {0x000000, 0xFFFFFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        const int w = 61;
        const int h = 37;
        GlobalBlock source = dibtest::MakeDib(w, h, c.bits, c.pixel, c.colors);
        const std::string path = folder.path("saved.jpg");
        ASSERT_EQ(platform::SaveJPEG(path, source.get(), 75, 0, 0), platform::CODEC_OK);
        HGLOBAL handle = nullptr;
        ASSERT_EQ(platform::LoadJPEG(path, &handle), platform::CODEC_OK);
        GlobalBlock loaded(handle);
        DibView view(loaded.get(), DibView::Standard);
        ASSERT_TRUE(view);
        EXPECT_EQ(view.width(), w);
        EXPECT_EQ(view.height(), h);
        // Whatever the source depth, a colour JPEG comes back as 24 bits; even the black and white
        // source is expected that way.
        EXPECT_EQ(view.bitCount(), 24);
        DibView original(source.get(), DibView::Any);
        // Away from edges between flat areas the colours come back close.
        for (const auto& [x, r] : {std::pair{4, 4}, {30, 20}, {56, 32}}) {
            // For the palette cases the pixel function yields an index, so it is looked up first:
            // x = 30 gives 30 / 8 = 3, hence 0x00FF00.
            std::uint32_t want = c.pixel(x, r);
            if (c.bits <= 8)
                want = c.colors[want];
            EXPECT_TRUE(Near(ColorAt(view, x, r), want & 0xFFFFFF, 12)) << x << "," << r;
        }
    }
}

// A grey JPEG written with libjpeg directly.
std::string WriteGreyJpeg(const TempFolder& folder, int w, int h)
{
    const std::string path = folder.path("grey.jpg");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it. The standard one ends the process on a fatal error, so a failure here does not
    // return to the test.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 1;
    cinfo.in_color_space = JCS_GRAYSCALE;
    // The defaults depend on in_color_space, so that must be set first, and the quality call must
    // follow because it adjusts the tables the defaults install.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(w));
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        // Top half dark, bottom half light.
        std::fill(row.begin(), row.end(), cinfo.next_scanline < static_cast<JDIMENSION>(h / 2) ? 40 : 220);
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    // Finishing flushes the remaining data into the file, so it has to come before fclose.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(file);
    return path;
}

TEST(CodecJpeg, GreyPictureBecomesEightBitsBottomUp)
{
    TempFolder folder;
    const std::string path = WriteGreyJpeg(folder, 24, 32);
    HGLOBAL handle = nullptr;
    ASSERT_EQ(platform::LoadJPEG(path, &handle), platform::CODEC_OK);
    GlobalBlock loaded(handle);
    DibView view(loaded.get(), DibView::Standard);
    ASSERT_TRUE(view);
    EXPECT_EQ(view.bitCount(), 8);
    EXPECT_EQ(view.numColors(), 256);
    EXPECT_NEAR(ColorAt(view, 5, 2).rgbRed, 220, 3); // stored row 2 is near the bottom
    EXPECT_NEAR(ColorAt(view, 5, 29).rgbRed, 40, 3); // and row 29 near the top
}

TEST(CodecJpeg, RefusesDamagedDataAndBadBlocks)
{
    TempFolder folder;
    const std::string good = WriteGreyJpeg(folder, 40, 40);
    const std::string bytes = ReadAll(good);
    struct Case
    {
        const char* name;
        std::string data;
        int expect;
    };
    // The frame header made to say 10000 x 10000: a few hundred bytes cannot hold that.
    std::string declared = bytes;
    // The baseline frame marker is followed by a 2-byte length and a 1-byte precision, which puts
    // the height at offset 5 and the width at offset 7. Both are big-endian: 0x27 then 0x10 gives
    // 0x2710, which is 10000.
    const std::size_t frame = declared.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    declared[frame + 5] = declared[frame + 7] = '\x27';
    declared[frame + 6] = declared[frame + 8] = '\x10';
    const std::vector<Case> cases = {
        {"png bytes", "\x89PNG\r\n\x1a\n", platform::CODEC_WRONG_KIND},
        {"more pixels than its bytes can hold", declared, platform::CODEC_BAD_DATA},
        {"marker only", "\xFF\xD8", platform::CODEC_READ_ERROR},
        {"header only", bytes.substr(0, 200), platform::CODEC_READ_ERROR},
        {"cut in the scan", bytes.substr(0, bytes.size() - 40), platform::CODEC_READ_ERROR},
    };
    for (const Case& c : cases) {
        HGLOBAL dib = nullptr;
        EXPECT_EQ(platform::LoadJPEGFromMemory(c.data.data(), c.data.size(), &dib), c.expect) << c.name;
        EXPECT_EQ(dib, nullptr) << c.name;
    }

    // A 16-bit DIB, a header claiming more rows than the block holds, no block: nothing is written.
    GlobalBlock sixteen = dibtest::MakeDib(4, 4, 8, [](int, int) { return 0u; });
    {
        // The block is built as a valid 8-bit DIB and only its header is altered. The inner braces
        // end the guard before SaveJPEG gets the block.
        platform::GlobalLockGuard lock(sixteen.get());
        lock.as<BITMAPINFOHEADER>()->biBitCount = 16;
    }
    GlobalBlock tall = dibtest::MakeDib(4, 4, 24, [](int, int) { return 0u; });
    {
        platform::GlobalLockGuard lock(tall.get());
        lock.as<BITMAPINFOHEADER>()->biHeight = 400;
    }
    const std::string target = folder.path("out.jpg");
    EXPECT_EQ(platform::SaveJPEG(target, sixteen.get(), 75, 0, 0), platform::CODEC_BAD_DATA);
    EXPECT_EQ(platform::SaveJPEG(target, tall.get(), 75, 0, 0), platform::CODEC_BAD_DATA);
    EXPECT_EQ(platform::SaveJPEG(target, nullptr, 75, 0, 0), platform::CODEC_BAD_DATA);
    // ReadAll gives an empty string for a file it cannot open, so this holds both when no file was
    // created and when an empty one was.
    EXPECT_TRUE(ReadAll(target).empty());
    GlobalBlock fine = dibtest::MakeDib(4, 4, 24, [](int, int) { return 0u; });
    EXPECT_EQ(platform::SaveJPEG(folder.path("no/such/folder/out.jpg"), fine.get(), 75, 0, 0),
              platform::CODEC_WRITE_ERROR);
}

} // namespace
