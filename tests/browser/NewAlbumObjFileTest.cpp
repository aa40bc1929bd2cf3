/*
 * Writes small picture files of several formats into a temporary folder, has
 * CNewAlbumObj::CreateFromFile read them, and checks the result code, size, bit depth and chosen
 * pixels of the thumbnail. The first test runs a table in which damaged, unrecognised and absent
 * files stand beside good ones. The second takes a vector picture with a huge frame, renders it
 * for a given box and then brings it to size with ShrinkToFit.
 */
#include "browser/NewAlbumObj.h"

#include "image/DIB.h"
#include "image/DibTestSupport.h"
#include "platform/CodecTestSupport.h"
#include "platform/codecs/JpegCodec.h"
#include "support/MetafileBuilder.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace codectest;
using platform::GlobalBlock;

namespace {

// A failed open leaves the stream in a failed state that the write does not clear, so the single
// check at the end covers both steps.
bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace

// One fixture per kind of file the thumbnail maker reads; the extension alone picks the reader.
TEST(NewAlbumObjFromFile, EachExtensionGivesItsThumbnail)
{
    TempFolder folder;
    // Alpha is 0 in column 0 and 255 elsewhere. Colours stay within a byte: the largest, at x 5, y
    // 3, c 2, is 205.
    const auto rgba = [](int x, int y, int c) {
        return c == 3 ? (x == 0 ? 0u : 255u) : unsigned(x * 40 + y + c);
    };
    const auto rgb = [](int x, int y, int c) { return unsigned(x * 30 + y * 7 + c); };
    PngFile alphaPng;
    alphaPng.width = 6;
    alphaPng.height = 4;
    alphaPng.colorType = PNG_COLOR_TYPE_RGBA;
    PngFile plainPng = alphaPng;
    plainPng.colorType = PNG_COLOR_TYPE_RGB;
    ASSERT_TRUE(WritePng(folder.path("alpha.png"), alphaPng, rgba));
    ASSERT_TRUE(WritePng(folder.path("plain.PNG"), plainPng, rgb));
    GlobalBlock dib = dibtest::MakeDib(8, 5, 24, dibtest::Pattern(24));
    ASSERT_EQ(platform::SaveJPEG(folder.path("lower.jpg"), dib.get(), 80, 0, 0), 0);
    ASSERT_EQ(platform::SaveJPEG(folder.path("upper.JPG"), dib.get(), 80, 0, 0), 0);
    // The two GIFs differ only in the fifth argument: 5 is an index the pattern draws, 16 is one
    // that % 16 cannot give. The table expects 32 bits for the first and 4 for the second.
    ASSERT_TRUE(
        WriteGif(folder.path("keyed.gif"), 7, 3, 4, 5, false, [](int x, int y) { return (x + y) % 16; }));
    ASSERT_TRUE(
        WriteGif(folder.path("opaque.gif"), 7, 3, 4, 16, false, [](int x, int y) { return (x + y) % 16; }));
    ASSERT_TRUE(WriteTiff(folder.path("scan.tif"), 5, 9, 3, rgb));
    {
        CDIB bitmap;
        ASSERT_EQ(bitmap.Attach(dibtest::MakeDib(4, 6, 8, dibtest::Pattern(8)).release()), 0);
        // The extension names no picture format, yet the table expects an 8-bit thumbnail, while
        // notes.txt, which holds no bitmap, must fail.
        ASSERT_EQ(bitmap.SaveBMP(folder.path("indexed.dat")), 0);
    }
    mftest::Wmf metafile;
    metafile.WindowOrg(0, 0).WindowExt(1000, 1000);
    ASSERT_TRUE(WriteBytes(folder.path("clip.WMF"), metafile.Placeable(0, 0, 1000, 1000, 1000)));
    // Seven bytes are fewer than the eight of a PNG signature, so the file fails although its
    // extension picks the PNG reader.
    ASSERT_TRUE(WriteBytes(folder.path("broken.png"), {0x89, 'P', 'N', 'G', 0, 0, 0}));
    ASSERT_TRUE(WriteBytes(folder.path("notes.txt"), {'h', 'e', 'l', 'l', 'o'}));

    struct Case
    {
        const char* file;
        int result;
        int width, height, bits;
    };
    const std::vector<Case> cases{
        {"alpha.png", 0, 6, 4, 32}, {"plain.PNG", 0, 6, 4, 24},  {"lower.jpg", 0, 8, 5, 24},
        {"upper.JPG", 0, 8, 5, 24}, {"keyed.gif", 0, 7, 3, 32},  {"opaque.gif", 0, 7, 3, 4},
        {"scan.tif", 0, 5, 9, 24},  {"indexed.dat", 0, 4, 6, 8}, {"broken.png", 3, 0, 0, 0},
        {"notes.txt", 3, 0, 0, 0},  {"missing.pcd", 3, 0, 0, 0}, {"missing.PCD", 3, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A fresh entry for each case, so the zeros expected after a failure cannot be hidden by
        // an earlier picture's values.
        CNewAlbumObj entry;
        ASSERT_EQ(entry.CreateFromFile(folder.path(c.file)), c.result);
        EXPECT_EQ(entry.GetWidth(), c.width);
        EXPECT_EQ(entry.GetHeight(), c.height);
        EXPECT_EQ(entry.GetBitCount(), c.bits);
        EXPECT_EQ(entry.GetThumbnail() != nullptr, c.result == 0);
    }

    // The alpha of the PNG's first column is 0: those pixels carry it in their fourth byte.
    CNewAlbumObj entry;
    ASSERT_EQ(entry.CreateFromFile(folder.path("alpha.png")), 0);
    EXPECT_EQ(dibtest::PixelAt(entry.GetThumbnail(), 0, 0) >> 24, 0u);
    EXPECT_EQ(dibtest::PixelAt(entry.GetThumbnail(), 1, 0) >> 24, 255u);

    // A metafile is rendered on white into a bitmap.
    CNewAlbumObj clip;
    ASSERT_EQ(clip.CreateFromFile(folder.path("clip.WMF")), 0);
    EXPECT_EQ(clip.GetBitCount(), 24);
    EXPECT_GT(clip.GetWidth(), 0);
    EXPECT_EQ(dibtest::PixelAt(clip.GetThumbnail(), 0, 0), 0xFFFFFFu);
}

// A metafile of a few hundred bytes whose frame is 3 m square: its thumbnail is rendered no larger than
// the shrink to the thumbnail's box needs, and shows the picture.
TEST(NewAlbumObjFromFile, AFarFrameMetafileRendersForItsThumbnailOnly)
{
    TempFolder folder;
    mftest::Emf metafile(0, 0, 300000, 300000);
    metafile.Brush(1, mftest::Rgb(255, 0, 0)).Select(1).Select(0x80000008u); // null pen
    metafile.Rectangle(0, 0, 15000, 15000);                                  // the top-left quarter
    const std::vector<std::uint8_t> bytes = metafile.Build();
    // Shows that the size of the rendering comes from the frame and not from the amount of data.
    ASSERT_LT(bytes.size(), 400u);
    ASSERT_TRUE(WriteBytes(folder.path("far.emf"), bytes));
    CNewAlbumObj entry;
    ASSERT_EQ(entry.CreateFromFile(folder.path("far.emf"), 120, 120), 0);
    // 480 is four times the 120 asked for, which leaves ShrinkToFit something to shrink.
    EXPECT_LE(entry.GetWidth(), 480);
    EXPECT_LE(entry.GetHeight(), 480);
    ASSERT_EQ(entry.ShrinkToFit(120, 120), 0);
    EXPECT_EQ(entry.GetWidth(), 120);
    EXPECT_EQ(entry.GetHeight(), 120);
    // Bottom-up rows: row 119 is the top.
    EXPECT_EQ(dibtest::PixelAt(entry.GetThumbnail(), 20, 100), 0xFF0000u);
    // Row 20 is 99 from the top, outside the 60 by 60 quarter the rectangle covers; row 100 above
    // is 19 from the top, inside it.
    EXPECT_EQ(dibtest::PixelAt(entry.GetThumbnail(), 100, 20), 0xFFFFFFu);
}
