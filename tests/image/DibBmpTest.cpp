/*
 * Checks how CDIB writes and reads BMP files. Most tests describe a file with BmpSpec or Bytes,
 * put it into a temporary directory through the fixture, load it and compare the result code,
 * header fields, colour table and pixels with values worked out by hand. Images come back
 * bottom-up and uncompressed, whatever the file held, and 16- and 32-bit pixels come back as
 * 24-bit. The failure tests expect a specific error code and, nearly throughout, an object left
 * without a bitmap handle. PixelAt counts stored rows from the bottom, while GetPixelColor counts
 * from the top, so the two use different y values for the same pixel.
 */
#include "image/DIB.h"

#include "image/DibTestSupport.h"
#include "platform/files/KxFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

using dibtest::BmpSpec;
using dibtest::BuildBmp;
using dibtest::Bytes;
using dibtest::MakeDib;
using dibtest::Pattern;
using dibtest::PixelAt;

namespace {

// GoogleTest builds a new fixture for each test, so each test gets its own directory and cannot
// see another's files.
class DibBmp : public ::testing::Test
{
protected:
    // Reusing the default name truncates the earlier file, so loops can load many images through
    // one path. Binary mode keeps bytes equal to a newline from being translated on platforms that
    // do so.
    std::string Write(const std::string& bytes, const char* name = "t.bmp")
    {
        const std::string path = (m_dir.path() + "/" + name).toStdString();
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete on disk before the path is returned.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    static std::string ReadAll(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    int Load(const std::string& bytes, CDIB& dib) { return dib.LoadBMP(Write(bytes)); }

    // QTemporaryDir deletes the directory and its contents when the fixture is destroyed.
    QTemporaryDir m_dir;
};

// Multiplying by 0x010101 copies the index into all three channels, so entry 15 is 0x0F0F0F. That
// holds up to n = 256; a larger index would carry into the next byte.
std::vector<std::uint32_t> Greys(int n)
{
    std::vector<std::uint32_t> colors;
    for (int i = 0; i < n; ++i)
        colors.push_back(static_cast<std::uint32_t>(i * 0x010101));
    return colors;
}

// Colour of a 24-bit pixel read back as 0xRRGGBB.
std::uint32_t Rgb(const CDIB& dib, int x, int y)
{
    // COLORREF keeps red in its low byte, so the channels are reassembled to put red on top.
    const COLORREF c = dib.GetPixelColor(x, y);
    return static_cast<std::uint32_t>(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c));
}

// The data is the raw run-length stream, including its end marker. The defaults give a 4 x 2
// image, small enough to trace by hand.
BmpSpec Rle8Spec(std::vector<BYTE> data, int width = 4, int height = 2)
{
    BmpSpec spec;
    spec.width = width;
    spec.height = height;
    spec.bits = 8;
    spec.compression = BI_RLE8;
    spec.colors = Greys(256);
    spec.pixels = std::move(data);
    return spec;
}

// Starts from the 8-bit spec and replaces what differs: depth, compression and a table of 16
// colours instead of 256.
BmpSpec Rle4Spec(std::vector<BYTE> data, int width = 8, int height = 1)
{
    BmpSpec spec = Rle8Spec(std::move(data), width, height);
    spec.bits = 4;
    spec.compression = BI_RLE4;
    spec.colors = Greys(16);
    return spec;
}

// Stored rows of an 8- or 4-bit image as indexes, bottom row first.
std::vector<std::vector<int>> Indexes(const CDIB& dib)
{
    std::vector<std::vector<int>> rows;
    for (int r = 0; r < dib.m_height; ++r) {
        rows.emplace_back();
        for (int x = 0; x < dib.m_width; ++x)
            rows.back().push_back(static_cast<int>(PixelAt(dib.m_hDib, x, r)));
    }
    return rows;
}

} // namespace

TEST_F(DibBmp, SavesAndLoadsEveryDepth)
{
    // A width of 13 needs row padding at each of these depths: 2 bytes grow to 4, 7 to 8, 13 to 16
    // and 39 to 40.
    for (int bits : {1, 4, 8, 24}) {
        SCOPED_TRACE(bits);
        CDIB dib;
        ASSERT_EQ(dib.Attach(MakeDib(13, 5, bits, Pattern(bits)).release()), IMAGE_OK);
        const std::string path = (m_dir.path() + "/saved.bmp").toStdString();
        ASSERT_EQ(dib.SaveBMP(path), IMAGE_OK);
        const std::string file = ReadAll(path);
        BITMAPFILEHEADER fh;
        std::memcpy(&fh, file.data(), sizeof fh);
        const int colors = bits == 24 ? 0 : 1 << bits;
        // The 14-byte file header has its 32-bit fields at unaligned offsets. The fields are
        // copied into locals because the EXPECT macros bind their arguments by reference.
        const WORD type = fh.bfType;
        const DWORD offset = fh.bfOffBits, size = fh.bfSize;
        EXPECT_EQ(type, 0x4D42);
        // 14 bytes of file header plus 40 of info header, then four bytes per colour. For 4 bits
        // that is 54 + 64 = 118.
        EXPECT_EQ(offset, 54u + 4u * colors);
        EXPECT_EQ(size, file.size());
        // m_imageSize covers the info header, colour table and rows, so a file is larger by just
        // the 14-byte file header.
        EXPECT_EQ(file.size(), 14u + dib.m_imageSize);

        CDIB loaded;
        ASSERT_EQ(loaded.LoadBMP(path), IMAGE_OK);
        EXPECT_EQ(loaded.m_bitCount, bits);
        EXPECT_EQ(loaded.m_imageSize, dib.m_imageSize);
        EXPECT_TRUE(dibtest::SamePixels(loaded.m_hDib, dib.m_hDib));
    }
}

TEST_F(DibBmp, EightBitSaveHasPixelOffset1078AndWriteBmpWritesTheSameBytes)
{
    CDIB dib;
    ASSERT_EQ(dib.Attach(MakeDib(3, 3, 8, Pattern(8)).release()), IMAGE_OK);
    const std::string saved = (m_dir.path() + "/a.bmp").toStdString();
    ASSERT_EQ(dib.SaveBMP(saved), IMAGE_OK);
    const std::string file = ReadAll(saved);
    DWORD offset;
    // The pixel offset field starts at byte 10 of the file header; 1078 is 14 + 40 + 256 * 4.
    std::memcpy(&offset, file.data() + 10, 4);
    EXPECT_EQ(offset, 1078u);

    const std::string written = (m_dir.path() + "/b.bmp").toStdString();
    {
        // The inner block ends the life of the output file before its contents are read back and
        // compared.
        CKxFile out;
        ASSERT_TRUE(out.Open(written.c_str(), CKxFile::modeCreate | CKxFile::modeWrite));
        ASSERT_EQ(dib.WriteBMP(out), IMAGE_OK);
    }
    EXPECT_EQ(ReadAll(written), file);
}

TEST_F(DibBmp, SaveFailures)
{
    CDIB empty;
    EXPECT_EQ(empty.SaveBMP((m_dir.path() + "/e.bmp").toStdString()), IMAGE_WRITE_ERROR);
    CDIB dib;
    ASSERT_EQ(dib.Attach(MakeDib(3, 3, 8, Pattern(8)).release()), IMAGE_OK);
    // The directory "missing" is not created, so opening the file for writing must fail.
    EXPECT_EQ(dib.SaveBMP((m_dir.path() + "/missing/x.bmp").toStdString()), IMAGE_WRITE_ERROR);
}

TEST_F(DibBmp, ReadsFromTheCurrentPositionWithAnOffsetRelativeToIt)
{
    BmpSpec spec;
    spec.width = 2;
    spec.height = 2;
    spec.colors = Greys(256);
    spec.pixels = dibtest::Rows(2, 2, 8, [](int x, int r) { return static_cast<std::uint32_t>(10 * r + x); });
    std::string bmp = BuildBmp(spec);
    // The six bytes of "prefix" shift the whole image, so a pixel offset taken from the start of
    // the file would land too early. The tail checks that data after the image is tolerated.
    const std::string path = Write("prefix" + bmp + "tail");
    CKxFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CKxFile::modeRead));
    ASSERT_EQ(file.Seek(6, CKxFile::begin), 6);
    CDIB dib;
    ASSERT_EQ(dib.ReadBMP(file), IMAGE_OK);
    // Stored row 1, column 1 was filled with 10 * 1 + 1.
    EXPECT_EQ(PixelAt(dib.m_hDib, 1, 1), 11u);
    EXPECT_EQ(dib.m_mask.handle, nullptr);
}

TEST_F(DibBmp, Os2CoreHeaderWidensItsColourTable)
{
    Bytes b;
    b.u16(0x4D42).u32(0).u16(0).u16(0).u32(0); // offset 0: pixels follow the table
    // The 12-byte core header: size, width 3, height 2, one plane, 8 bits. Width and height are
    // 16-bit here, and the table entries that follow have three bytes instead of four.
    b.u32(12).u16(3).u16(2).u16(1).u16(8);
    for (int i = 0; i < 256; ++i)
        b.u8(i).u8(255 - i).u8(i / 2); // blue, green, red
    b.raw(dibtest::Rows(3, 2, 8, [](int x, int r) { return static_cast<std::uint32_t>(100 + 3 * r + x); }));
    CDIB dib;
    ASSERT_EQ(Load(b.data, dib), IMAGE_OK);
    const BITMAPINFOHEADER header = dibtest::HeaderOf(dib.m_hDib);
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, 3);
    EXPECT_EQ(header.biBitCount, 8);
    // The block is rebuilt with a 40-byte header, 256 four-byte entries and two rows of three
    // pixels padded to four bytes.
    EXPECT_EQ(dib.m_imageSize, 40u + 1024u + 8u);
    DibView view(dib.m_hDib, DibView::Bits8);
    EXPECT_EQ(view.colors()[255].rgbBlue, 255);
    EXPECT_EQ(view.colors()[255].rgbGreen, 0);
    EXPECT_EQ(view.colors()[255].rgbRed, 127);
    EXPECT_EQ(view.colors()[255].rgbReserved, 0);
    EXPECT_EQ(view.colors()[1].rgbGreen, 254);
    EXPECT_EQ(PixelAt(dib.m_hDib, 2, 1), 105u);
    // The top row is stored row 1, so this is index 100 + 3 + 2 = 105, whose entry has blue 105,
    // green 150 and red 52.
    EXPECT_EQ(dib.GetPixelColor(2, 0), RGB(105 / 2, 255 - 105, 105));
}

TEST_F(DibBmp, TinyOs2FileShorterThanAnInfoHeader)
{
    Bytes b;
    // 14 bytes of file header, 12 of core header and 6 of colour table put the pixels at 32. The
    // whole file is shorter than the 54 bytes that a file header and a 40-byte info header need,
    // so a reader must not demand those up front.
    b.u16(0x4D42).u32(36).u16(0).u16(0).u32(32);
    b.u32(12).u16(1).u16(1).u16(1).u16(1);
    b.u8(0).u8(0).u8(0).u8(255).u8(255).u8(255); // black, white
    // The leftmost pixel is the highest bit, so 0x80 selects index 1, white.
    b.u8(0x80).u8(0).u8(0).u8(0);
    ASSERT_EQ(b.data.size(), 36u);
    CDIB dib;
    ASSERT_EQ(Load(b.data, dib), IMAGE_OK);
    EXPECT_EQ(dib.GetPixelColor(0, 0), RGB(255, 255, 255));
}

TEST_F(DibBmp, ColourUsedCountsReadAtMostTheDepthsTable)
{
    // One count exceeds the 256 entries an 8-bit image can use and the other falls short. Both
    // must end up as a full table of 256, with biClrUsed reset to 0.
    for (DWORD used : {300u, 16u}) {
        SCOPED_TRACE(used);
        BmpSpec spec;
        spec.width = 2;
        spec.height = 1;
        spec.clrUsed = used;
        for (DWORD i = 0; i < used; ++i)
            spec.colors.push_back(0x800000 | (i & 0xFF));
        spec.pixels = {15, 1, 0, 0};
        CDIB dib;
        ASSERT_EQ(Load(BuildBmp(spec), dib), IMAGE_OK);
        DibView view(dib.m_hDib, DibView::Bits8);
        ASSERT_EQ(view.numColors(), 256);
        EXPECT_EQ(dibtest::HeaderOf(dib.m_hDib).biClrUsed, 0u);
        EXPECT_EQ(view.colors()[15].rgbRed, 0x80);
        EXPECT_EQ(view.colors()[15].rgbBlue, 15);
        EXPECT_EQ(view.colors()[255].rgbRed, used == 300 ? 0x80 : 0) << "entries beyond the file's stay 0";
        EXPECT_EQ(PixelAt(dib.m_hDib, 0, 0), 15u);
    }
}

TEST_F(DibBmp, Rle8RunsEscapesAndDroppedPixels)
{
    const std::vector<BYTE> data = {
        3, 7,             // run of three 7s
        0, 3, 1, 2, 9, 0, // absolute 1 2 9 with a filler byte; the fourth pixel falls off the row
        0, 0,             // end of line
        0, 2, 2, 0,       // delta two columns to the right
        5, 4,             // run of five 4s: two written, three dropped
        0, 0, 0, 0, 0, 0, // lines beyond the last row are skipped
        2, 6,             // a run beyond the last row writes nothing
        0, 1,             // end of bitmap
    };
    CDIB dib;
    ASSERT_EQ(Load(BuildBmp(Rle8Spec(data)), dib), IMAGE_OK);
    EXPECT_EQ(dib.m_bitCount, 8);
    EXPECT_EQ(dibtest::HeaderOf(dib.m_hDib).biCompression, BI_RGB);
    // Of the literals 1 2 9 only the 1 fits, in column 3 after the run of 7s. In the second row
    // the delta skips two columns, which stay 0.
    const std::vector<std::vector<int>> expected = {{7, 7, 7, 1}, {0, 0, 4, 4}};
    EXPECT_EQ(Indexes(dib), expected);
}

TEST_F(DibBmp, Rle8DeltaBeyondTheImageKeepsWritesInside)
{
    // The first delta moves 255 columns and 255 rows away, so the run, the second delta and the
    // five literals all fall outside. They must still be consumed at their right lengths, filler
    // byte included, or the end marker would be misread.
    const std::vector<BYTE> data = {0, 2, 255, 255, 4, 9, 0, 2, 0, 3, 0, 5, 1, 2, 3, 4, 5, 0, 0, 1};
    CDIB dib;
    ASSERT_EQ(Load(BuildBmp(Rle8Spec(data)), dib), IMAGE_OK);
    const std::vector<std::vector<int>> expected = {{0, 0, 0, 0}, {0, 0, 0, 0}};
    EXPECT_EQ(Indexes(dib), expected);
}

TEST_F(DibBmp, Rle8WithoutEndOfBitmapFails)
{
    CDIB dib;
    // Both rows are completely filled, yet the load fails because the stream stops without the 0,
    // 1 marker.
    EXPECT_EQ(Load(BuildBmp(Rle8Spec({4, 1, 0, 0, 4, 2})), dib), IMAGE_READ_ERROR);
    EXPECT_EQ(dib.m_hDib, nullptr);
    // The escape announces three literal pixels but two bytes remain.
    EXPECT_EQ(Load(BuildBmp(Rle8Spec({4, 1, 0, 3, 1, 2})), dib), IMAGE_READ_ERROR);
}

TEST_F(DibBmp, Rle4RunsAndAbsoluteNibbles)
{
    const std::vector<BYTE> data = {
        3, 0x12,                         // 1 2 1
        0, 5,    0x34, 0x56, 0x70, 0x00, // absolute 3 4 5 6 7, read as two 16-bit words
        0, 1,
    };
    CDIB dib;
    ASSERT_EQ(Load(BuildBmp(Rle4Spec(data)), dib), IMAGE_OK);
    EXPECT_EQ(dib.m_bitCount, 4);
    const std::vector<std::vector<int>> expected = {{1, 2, 1, 3, 4, 5, 6, 7}};
    EXPECT_EQ(Indexes(dib), expected);
}

TEST_F(DibBmp, Rle4DeltaAndRowsBeyondTheImage)
{
    // The delta moves to column 5. The run of four alternates A B A B, of which two pixels fit in
    // the width of 7. Two line ends then leave the one-row image, so the run of nine C's writes
    // nothing.
    const std::vector<BYTE> data = {0, 2, 5, 0, 4, 0xAB, 0, 0, 0, 0, 9, 0xCC, 0, 1};
    CDIB dib;
    ASSERT_EQ(Load(BuildBmp(Rle4Spec(data, 7)), dib), IMAGE_OK);
    const std::vector<std::vector<int>> expected = {{0, 0, 0, 0, 0, 0xA, 0xB}};
    EXPECT_EQ(Indexes(dib), expected);
}

TEST_F(DibBmp, HighColourAndThirtyTwoBitImagesBecome24Bits)
{
    struct Case
    {
        const char* name;
        int bits;
        DWORD compression;
        std::vector<std::uint32_t> masks;
        std::vector<BYTE> pixel;
        std::uint32_t expected; // 0xRRGGBB
    };
    // Channels are widened by shifting, without filling the low bits: a full five-bit value 31
    // becomes 0xF8 and a full six-bit 63 becomes 0xFC, so white does not reach 0xFF. The pixel
    // bytes are little-endian, so {0x00, 0x7C} is 0x7C00, pure red. The fourth byte of a 32-bit
    // pixel is dropped.
    const Case cases[] = {
        {"555 plain", 16, BI_RGB, {}, {0xFF, 0x7F}, 0xF8F8F8},
        {"555 plain red", 16, BI_RGB, {}, {0x00, 0x7C}, 0xF80000},
        {"565 fields", 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, {0xFF, 0xFF}, 0xF8FCF8},
        {"565 fields green", 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, {0xE0, 0x07}, 0x00FC00},
        {"555 fields", 16, BI_BITFIELDS, {0x7C00, 0x03E0, 0x001F}, {0x1F, 0x00}, 0x0000F8},
        {"32 plain", 32, BI_RGB, {}, {0x11, 0x22, 0x33, 0x44}, 0x332211},
        {"32 fields", 32, BI_BITFIELDS, {0xFF0000, 0xFF00, 0xFF}, {0x11, 0x22, 0x33, 0x44}, 0x332211},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BmpSpec spec;
        spec.width = 1;
        spec.height = 1;
        spec.bits = c.bits;
        spec.compression = c.compression;
        spec.masks = c.masks;
        spec.pixels = c.pixel;
        // Pads a 16-bit pixel to the four bytes a stored row takes.
        spec.pixels.resize(4);
        CDIB dib;
        ASSERT_EQ(Load(BuildBmp(spec), dib), IMAGE_OK);
        EXPECT_EQ(dib.m_bitCount, 24);
        EXPECT_EQ(dib.m_imageSize, 40u + 4u);
        EXPECT_EQ(dibtest::HeaderOf(dib.m_hDib).biCompression, BI_RGB);
        EXPECT_EQ(Rgb(dib, 0, 0), c.expected);
    }
}

// What image programs write by default: the version 4 and 5 headers, their masks in the header.
TEST_F(DibBmp, NewerHeadersReadWithTheirMasks)
{
    struct Case
    {
        const char* name;
        int bits;
        DWORD compression;
        std::vector<std::uint32_t> masks; // red, green, blue
        std::uint32_t alpha;
        std::vector<BYTE> pixel; // the top-left pixel as stored
    };
    const std::vector<std::uint32_t> argb = {0xFF0000, 0xFF00, 0xFF};
    // Each pixel is stored differently but decodes to 0x112233. With alpha first, the bytes 80 33
    // 22 11 form 0x11223380, and the masks pick red from the top byte.
    const Case cases[] = {
        {"24 bits", 24, BI_RGB, {}, 0, {0x33, 0x22, 0x11}},
        {"24 bits, alpha mask given", 24, BI_RGB, argb, 0xFF000000, {0x33, 0x22, 0x11}},
        {"32 bits plain", 32, BI_RGB, {}, 0, {0x33, 0x22, 0x11, 0x00}},
        {"32 bit fields", 32, BI_BITFIELDS, argb, 0, {0x33, 0x22, 0x11, 0x00}},
        {"32 bit fields with alpha", 32, BI_BITFIELDS, argb, 0xFF000000, {0x33, 0x22, 0x11, 0x80}},
        {"32 bit fields, alpha first",
         32,
         BI_BITFIELDS,
         {0xFF000000, 0xFF0000, 0xFF00},
         0xFF,
         {0x80, 0x33, 0x22, 0x11}},
        {"32 bit fields, red in the low byte",
         32,
         BI_BITFIELDS,
         {0xFF, 0xFF00, 0xFF0000},
         0xFF000000,
         {0x11, 0x22, 0x33, 0xFF}},
    };
    for (const std::uint32_t headerSize : {108u, 124u}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << headerSize << " " << c.name);
            BmpSpec spec;
            spec.headerSize = headerSize;
            spec.width = 3;
            spec.height = 2;
            spec.bits = c.bits;
            spec.compression = c.compression;
            spec.masks = c.masks;
            spec.alphaMask = c.alpha;
            // Grey everywhere but the top-left pixel (the last stored row's first).
            const std::size_t rowBytes = DibView::RowBytes(3, c.bits);
            spec.pixels.assign(rowBytes * 2, 0x80);
            std::copy(c.pixel.begin(), c.pixel.end(),
                      spec.pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes));
            CDIB dib;
            ASSERT_EQ(Load(BuildBmp(spec), dib), IMAGE_OK);
            EXPECT_EQ(dib.m_bitCount, 24);
            EXPECT_EQ(dib.m_width, 3);
            EXPECT_EQ(dib.m_height, 2);
            EXPECT_EQ(dibtest::HeaderOf(dib.m_hDib).biSize, 40u);
            // An alpha mask in the header does not create a separate mask for the image.
            EXPECT_EQ(dib.m_mask.handle, nullptr);
            EXPECT_EQ(Rgb(dib, 0, 0), 0x112233u);
            EXPECT_EQ(Rgb(dib, 2, 1), 0x808080u);

            // With the pixel offset 0 the pixels follow the whole header.
            spec.offset = 0;
            CDIB following;
            // Masks belong to these headers, so no extra bytes may be skipped for them after the
            // header. Skipping twelve would shift the pixels and change the corner colour.
            ASSERT_EQ(Load(BuildBmp(spec), following), IMAGE_OK);
            EXPECT_EQ(Rgb(following, 0, 0), 0x112233u);
        }
    }
}

TEST_F(DibBmp, UnknownBitFieldLayoutFails)
{
    BmpSpec spec;
    spec.bits = 16;
    spec.compression = BI_BITFIELDS;
    // Four bits per channel, which is neither the 555 nor the 565 layout. The result is a read
    // error, not the wrong-kind code.
    spec.masks = {0x0F00, 0x00F0, 0x000F};
    spec.pixels = {0, 0, 0, 0};
    CDIB dib;
    EXPECT_EQ(Load(BuildBmp(spec), dib), IMAGE_READ_ERROR);
    EXPECT_EQ(dib.m_hDib, nullptr);
}

TEST_F(DibBmp, TopDownRowsAreTurnedBottomUp)
{
    BmpSpec spec;
    spec.width = 2;
    // A negative height marks a top-down file. After loading, the height is positive and the rows
    // are reversed, so the file's first row is still the top of the picture.
    spec.height = -3;
    spec.bits = 24;
    // File rows top first: the first row in the file is the top of the picture.
    spec.pixels =
        dibtest::Rows(2, 3, 24, [](int x, int r) { return static_cast<std::uint32_t>(0x10 * r + x); });
    CDIB dib;
    ASSERT_EQ(Load(BuildBmp(spec), dib), IMAGE_OK);
    EXPECT_EQ(dib.m_height, 3);
    EXPECT_EQ(dibtest::HeaderOf(dib.m_hDib).biHeight, 3);
    EXPECT_EQ(Rgb(dib, 1, 0), 0x01u);
    EXPECT_EQ(Rgb(dib, 1, 2), 0x21u);
}

TEST_F(DibBmp, WrongKindsOfFile)
{
    struct Case
    {
        const char* name;
        std::function<void(BmpSpec&)> change;
        std::function<void(std::string&)> patch;
    };
    // Overwrites four bytes of the finished file; offset 14 is the info header's size field. The
    // inner lambda captures by copy because it outlives the parameters.
    auto at = [](std::size_t offset, std::uint32_t v) {
        return [=](std::string& s) { std::memcpy(s.data() + offset, &v, 4); };
    };
    // "change" edits the spec before the file is built, "patch" the bytes afterwards, and either
    // may be empty. The most negative height is a case of its own because its positive counterpart
    // does not fit in 32 bits.
    const Case cases[] = {
        {"BA signature", [](BmpSpec& s) { s.type = 0x4142; }, {}},
        {"OS/2 version 2 header", {}, at(14, 64)},
        {"JPEG compression", [](BmpSpec& s) { s.compression = 4; }, {}},
        {"zero width", [](BmpSpec& s) { s.width = 0; }, {}},
        {"negative width", [](BmpSpec& s) { s.width = -2; }, {}},
        {"zero height", [](BmpSpec& s) { s.height = 0; }, {}},
        {"most negative height", [](BmpSpec& s) { s.height = INT32_MIN; }, {}},
        {"2 bits", [](BmpSpec& s) { s.bits = 2; }, {}},
        {"RLE8 at 4 bits", [](BmpSpec& s) { s.compression = BI_RLE8, s.bits = 4; }, {}},
        {"RLE4 at 8 bits", [](BmpSpec& s) { s.compression = BI_RLE4; }, {}},
        {"bit fields at 8 bits", [](BmpSpec& s) { s.compression = BI_BITFIELDS; }, {}},
        {"top-down RLE8", [](BmpSpec& s) { s.compression = BI_RLE8, s.height = -1; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BmpSpec spec;
        spec.colors = Greys(256);
        spec.pixels = {0, 0, 0, 0};
        if (c.change)
            c.change(spec);
        std::string bytes = BuildBmp(spec);
        if (c.patch)
            c.patch(bytes);
        CDIB dib;
        EXPECT_EQ(Load(bytes, dib), IMAGE_WRONG_KIND);
        EXPECT_EQ(dib.m_hDib, nullptr);
    }
}

TEST_F(DibBmp, EveryTruncationFailsWithReadError)
{
    BmpSpec paletted;
    paletted.width = 5;
    paletted.height = 3;
    paletted.colors = Greys(256);
    paletted.pixels = dibtest::Rows(5, 3, 8, Pattern(8));

    BmpSpec fields;
    fields.width = 3;
    fields.height = 2;
    fields.bits = 16;
    fields.compression = BI_BITFIELDS;
    fields.masks = {0xF800, 0x07E0, 0x001F};
    fields.pixels =
        dibtest::Rows(3, 2, 16, [](int x, int r) { return static_cast<std::uint32_t>(x * 4000 + r); });

    Bytes core;
    core.u16(0x4D42).u32(0).u16(0).u16(0).u32(0).u32(12).u16(2).u16(2).u16(1).u16(4);
    for (int i = 0; i < 16; ++i)
        core.u8(i).u8(i).u8(i);
    // Two rows of two 4-bit pixels, each row padded to four bytes.
    core.raw(std::vector<BYTE>(8, 0x12));

    BmpSpec newer = fields;
    newer.headerSize = 124;
    newer.bits = 32;
    newer.masks = {0xFF0000, 0xFF00, 0xFF};
    newer.alphaMask = 0xFF000000;
    newer.pixels = dibtest::Rows(3, 2, 32, Pattern(32));

    // None of these files has bytes to spare at the end: the rows stop at their padding and the
    // run-length streams at the end marker. A spare byte would let the longest cut load
    // successfully.
    const std::string files[] = {
        BuildBmp(paletted),
        BuildBmp(fields),
        BuildBmp(newer),
        BuildBmp(Rle8Spec({3, 7, 0, 3, 1, 2, 9, 0, 0, 0, 0, 2, 1, 0, 2, 4, 0, 1})),
        BuildBmp(Rle4Spec({3, 0x12, 0, 5, 0x34, 0x56, 0x70, 0x00, 0, 1})),
        core.data,
    };
    for (const std::string& whole : files) {
        CDIB full;
        // The whole file must load first; otherwise the cuts below could fail for some other
        // reason.
        ASSERT_EQ(Load(whole, full), IMAGE_OK);
        // Cuts run from an empty file to one byte short. Even a cut inside the signature counts as
        // a read error, not as a wrong kind of file.
        for (std::size_t cut = 0; cut < whole.size(); ++cut) {
            CDIB dib;
            ASSERT_EQ(Load(whole.substr(0, cut), dib), IMAGE_READ_ERROR)
                << "cut at " << cut << " of " << whole.size();
            ASSERT_EQ(dib.m_hDib, nullptr);
        }
    }
}

TEST_F(DibBmp, AbsurdSizesAndOffsetsFailWithoutAllocating)
{
    struct Case
    {
        const char* name;
        std::function<void(BmpSpec&)> change;
        int expected;
    };
    // The offset near the end leaves 7 of the 10 pixel bytes, one fewer than the two 4-byte rows
    // need. The 100000 x 100000 run-length image would take 10^10 bytes, beyond a 32-bit size, and
    // is reported as out of memory.
    const Case cases[] = {
        // Rows are checked against the file before the block is made.
        {"huge 24-bit", [](BmpSpec& s) { s.width = 30000, s.height = 30000, s.bits = 24, s.colors.clear(); },
         IMAGE_READ_ERROR},
        {"rows beyond 4 GiB",
         [](BmpSpec& s) { s.width = INT32_MAX, s.height = INT32_MAX, s.bits = 32, s.colors.clear(); },
         IMAGE_READ_ERROR},
        {"huge top-down", [](BmpSpec& s) { s.width = 1, s.height = -2000000000; }, IMAGE_READ_ERROR},
        {"offset beyond the file", [](BmpSpec& s) { s.offset = 0x7FFFFFF0; }, IMAGE_READ_ERROR},
        {"offset near the end", [](BmpSpec& s) { s.offset = 14 + 40 + 1024 + 3; }, IMAGE_READ_ERROR},
        {"huge run-length image",
         [](BmpSpec& s) { s.compression = BI_RLE8, s.width = 100000, s.height = 100000; }, IMAGE_NO_MEMORY},
        // Two bytes give at most a run of 255 pixels: 975 bytes cannot fill 8,257,537 x 5.
        {"run-length pixels beyond what the bytes can give",
         [](BmpSpec& s) {
             s.compression = BI_RLE4, s.bits = 4, s.colors = Greys(16), s.width = 8257537, s.height = 5;
             // 975 bytes hold 487 pairs, at most 487 * 255 = 124,185 pixels, against the
             // 41,287,685 the header claims.
             s.pixels.resize(975);
         },
         IMAGE_READ_ERROR},
        {"absurd colour count", [](BmpSpec& s) { s.clrUsed = 0xFFFFFFFF; }, IMAGE_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BmpSpec spec;
        spec.width = 2;
        spec.height = 2;
        spec.colors = Greys(256);
        // These bytes serve two readings: as plain pixels they are two padded rows plus two spare
        // bytes, and as RLE8 they are two short runs with line ends and a closing end marker.
        spec.pixels = {1, 2, 0, 0, 3, 4, 0, 0, 0, 1};
        c.change(spec);
        CDIB dib;
        EXPECT_EQ(Load(BuildBmp(spec), dib), c.expected);
        EXPECT_EQ(dib.m_hDib != nullptr, c.expected == IMAGE_OK);
    }
}

TEST_F(DibBmp, MissingFileAndFailedLoadLeaveTheObjectEmpty)
{
    CDIB dib;
    ASSERT_EQ(dib.Attach(MakeDib(2, 2, 8, Pattern(8)).release()), IMAGE_OK);
    // The object held an image before the call, and a file that cannot be opened still makes it
    // lose that image.
    EXPECT_EQ(dib.LoadBMP((m_dir.path() + "/none.bmp").toStdString()), IMAGE_READ_ERROR);
    EXPECT_EQ(dib.m_hDib, nullptr);
}
