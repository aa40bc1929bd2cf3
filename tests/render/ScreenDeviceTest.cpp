/*
 * Checks how CScreen moves pictures between memory and a device: splitting a capture into bands,
 * copying from a device or bitmap, drawing back, and blending a masked picture straight onto a
 * device. The device is a QImage wrapped in a DeviceContext, so a test runs a CScreen call through
 * the context and then reads the image's pixels. Many sources are seeded noise, in which a shifted
 * row or column shows. The blend tests work on two copies of one page: BlendThroughCapture makes
 * the expected page in separate steps, and BlendOntoDevice must match it byte for byte.
 */
#include "render/Screen.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "render/ScreenTestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using namespace screentest;

namespace {

// Deterministic coloured noise, so that a row or column out of place shows.
QImage Noise(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed seed gives the same pixels on every run. The sequence runs on from row to row, so
    // the pixel at a given position depends on the width too.
    std::uint32_t state = 12345;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            // The low bits of such a generator repeat after short periods, so the colour comes
            // from the upper 24 bits. The top byte is held at 0xFF, as Format_RGB32 expects.
            row[x] = 0xFF000000u | (state >> 8);
        }
    }
    return image;
}

// QRgb keeps red in bits 16 to 23 while COLORREF keeps it in the lowest byte, so the channels are
// repacked, not cast. Alpha is dropped.
COLORREF ImageRgb(const QImage& image, int x, int y)
{
    const QRgb c = image.pixel(x, y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

// The first picture pixel that differs from the image's region at (left, top), as "x,y"; empty when none.
std::string FirstDifference(const BITMAPINFOHEADER* picture, const QImage& image, int left, int top)
{
    // The size comes from the picture, so the image must reach at least left + biWidth and top +
    // biHeight. A picture with a zero or negative biHeight compares nothing and counts as equal.
    for (int y = 0; y < picture->biHeight; ++y)
        for (int x = 0; x < picture->biWidth; ++x)
            if (GetRgb(picture, x, y) != ImageRgb(image, left + x, top + y))
                return std::to_string(x) + "," + std::to_string(y);
    return {};
}

} // namespace

// The expected figures are the byte size divided by the limit, rounded up, and the rows shared
// among the bands, also rounded up: 12,000,000 bytes need 3 bands, and 2000 / 3 gives 667 rows. A
// page without width gives 0 bands of 0 rows.
TEST(ScreenDevice, CaptureBandsStayWithinFiveMegabytes)
{
    struct Case
    {
        int width, height, bits;
        int count, rows;
    };
    const Case cases[] = {
        {2000, 2000, 32, 4, 500}, // 16,000,000 bytes
        {2000, 2000, 24, 3, 667}, // 12,000,000 bytes: the last band takes 666 rows
        {100, 100, 32, 1, 100},   {1, 1, 1, 1, 1}, {0, 100, 32, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bits);
        const CScreen::Bands bands = CScreen::CaptureBands(c.width, c.height, c.bits);
        EXPECT_EQ(bands.count, c.count);
        EXPECT_EQ(bands.rows, c.rows);
    }
}

// ScaledBandRows gets a band's first row, its row count and both full heights, and answers with
// printed rows. Each span must start where the previous one ended, which rules out both white
// lines and rows printed twice.
TEST(ScreenDevice, BandsLandWhereTheyWereRenderedWithNoGapOrOverlap)
{
    struct Case
    {
        int width, height; // the rendered page
        int target;        // its printed height
    };
    const Case cases[] = {
        {4961, 7016, 7016},   // A4 at 600 dpi, printed as rendered
        {2480, 3508, 7016},   // rendered at half the printer's resolution
        {9921, 14031, 14031}, // 1200 dpi
        {4961, 7016, 7015},   // a printed height a row short of the rendered one
        {2000, 2000, 2001},   {3000, 2999, 5998}, {7, 5, 3}, {100, 1, 1}, {100, 10, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " to " << c.target);
        const CScreen::Bands bands = CScreen::CaptureBands(c.width, c.height, 32);
        int previous = 0;
        // The step must be above 0 or the loop would not end; that holds because no case here has
        // an empty page.
        for (int firstRow = 0; firstRow < c.height; firstRow += bands.rows) {
            const int rows = std::min(bands.rows, c.height - firstRow);
            const CScreen::RowSpan span = CScreen::ScaledBandRows(firstRow, rows, c.height, c.target);
            ASSERT_EQ(span.top, previous) << "band at row " << firstRow;
            // Every band is scaled alike: the last is not squeezed, nor any band stretched.
            const double exact = static_cast<double>(rows) * c.target / c.height;
            // Both edges of a span are whole rows, so its height may be up to a row off the exact
            // one. For 7016 rows printed on 7015, a band of r rows is due slightly less than r and
            // may come out as r or r - 1.
            EXPECT_LE(std::abs((span.bottom - span.top) - exact), 1.0) << "band at row " << firstRow;
            // A whole-number enlargement leaves nothing to round, so the top must be exact: at
            // 3508 to 7016 a band from row r begins at 2r.
            if (c.target % c.height == 0)
                EXPECT_EQ(span.top, firstRow * (c.target / c.height)) << "band at row " << firstRow;
            previous = span.bottom;
        }
        // The tolerance above would let the last band end a row short of the page, so the final
        // bottom is checked exactly.
        EXPECT_EQ(previous, c.target);
    }
}

// The capture runs in bands of 500 rows, so a band put in the wrong place shows as a differing
// pixel. The picture is 24 bits deep although the device has 32, and a capture brings no mask.
TEST(ScreenDevice, CaptureInBandsCopiesEveryRow)
{
    QImage image = Noise(2000, 2000);
    platform::DeviceContext dc(image);
    // The number of bands depends on the device's depth: at 24 bits the same capture would take
    // three.
    ASSERT_EQ(dc.GetDeviceCaps(BITSPIXEL), 32); // four bands
    CScreen screen;
    ASSERT_TRUE(screen.CaptureDC(dc, RECT{0, 0, 2000, 2000}));
    const BITMAPINFOHEADER* picture = screen.GetImageDib();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->biWidth, 2000);
    EXPECT_EQ(picture->biHeight, 2000);
    EXPECT_EQ(picture->biBitCount, 24);
    EXPECT_EQ(screen.GetMaskDib(), nullptr);
    EXPECT_EQ(FirstDifference(picture, image, 0, 0), "");
}

// The rectangle goes through the window and viewport mapping before pixels are read: x 5 becomes
// (5 + 5) x 2 = 20 and x 30 becomes (30 + 5) x 2 = 70. The picture is therefore 50 x 60 device
// pixels, not 25 x 30 logical units.
TEST(ScreenDevice, CaptureTakesALogicalRectangleAndRestoresTheMapping)
{
    QImage image = Noise(120, 90);
    platform::DeviceContext dc(image);
    // The mode is set first because GDI ignores extents set under MM_TEXT.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(10, 10);
    dc.SetViewportExt(20, 20); // two device pixels per logical unit
    dc.SetWindowOrg(-5, 0);
    CScreen screen;
    ASSERT_TRUE(screen.CaptureDC(dc, RECT{5, 10, 30, 40})); // device (20, 20) to (70, 80)
    const BITMAPINFOHEADER* picture = screen.GetImageDib();
    ASSERT_EQ(picture->biWidth, 50);
    ASSERT_EQ(picture->biHeight, 60);
    EXPECT_EQ(FirstDifference(picture, image, 20, 20), "");
    // Whatever the capture does to the mapping while it works, the context must come back with its
    // mode, origin and extents unchanged.
    EXPECT_EQ(dc.GetMapMode(), MM_ANISOTROPIC);
    EXPECT_EQ(dc.GetWindowOrg().x, -5);
    EXPECT_EQ(dc.GetViewportExt().cx, 20);

    EXPECT_FALSE(screen.CaptureDC(dc, RECT{5, 5, 5, 40})); // empty
}

// The last two arguments are the first row, counted from the bottom, and the number of rows. In a
// bitmap of 10 rows, bottom-up row r is image row 9 - r.
TEST(ScreenDevice, CreateFromBitmapTakesRowsCountedFromTheBottom)
{
    platform::Bitmap bitmap(Noise(7, 10));
    CScreen screen;
    CMemory* block = screen.CreateFromBitmap(nullptr, bitmap, 24, 2, 3);
    ASSERT_NE(block, nullptr);
    const BITMAPINFOHEADER* picture = screen.GetImageDib();
    // The returned block is the very memory the screen now holds as its picture, not a copy.
    EXPECT_EQ(static_cast<void*>(const_cast<BITMAPINFOHEADER*>(picture)), block->GetPtr());
    EXPECT_EQ(picture->biHeight, 3);
    // A DIB row is padded to a multiple of four bytes: 7 pixels of 3 bytes are 21, stored as 24.
    EXPECT_EQ(picture->biSizeImage, 24u * 3);
    // Bottom-up rows 2..4 are image rows 7..5.
    EXPECT_EQ(FirstDifference(picture, *bitmap.Image(), 0, 5), "");

    struct Depth
    {
        int asked, made;
    };
    // A depth is raised to the next of 1, 4, 8 and 24 bits, and one above 24 comes down to 24.
    // Without row arguments the whole bitmap is taken, hence 10 rows.
    for (const Depth d : {Depth{0, 1}, Depth{2, 4}, Depth{5, 8}, Depth{9, 24}, Depth{32, 24}}) {
        ASSERT_NE(screen.CreateFromBitmap(nullptr, bitmap, d.asked), nullptr) << d.asked;
        EXPECT_EQ(screen.GetImageDib()->biBitCount, d.made);
        EXPECT_EQ(screen.GetImageDib()->biHeight, 10);
    }

    // More rows than the bitmap has: no picture.
    EXPECT_EQ(screen.CreateFromBitmap(nullptr, bitmap, 24, 8, 3), nullptr);
    // The refused call, which asked for rows 8 to 10 where the last is 9, also drops the picture
    // left by the successful call before it.
    EXPECT_EQ(screen.GetImageDib(), nullptr);
    EXPECT_EQ(screen.CreateFromBitmap(nullptr, platform::Bitmap(), 24), nullptr);
}

// Whole blocks are compared, including the padding at the end of rows, which a pixel check cannot
// see. A block with bytes left unwritten would carry whatever the heap last held there.
TEST(ScreenDevice, CapturedBlocksHoldNothingButTheHeaderTableAndRows)
{
    // Blocks of the sizes captured below, left dirty for the allocator to hand out again.
    for (int i = 0; i < 8; ++i) {
        // The blocks of one round are held together and freed together when the vector goes, which
        // leaves dirty memory of each size for reuse.
        std::vector<std::unique_ptr<CMemory>> dirty;
        // The sizes reach past the largest block captured below: 40 bytes of header, 1024 of
        // colour table and two rows of 12 bytes make 1088 at 8 bits and width 9.
        for (int size = 40; size < 1200; size += 4) {
            dirty.push_back(std::make_unique<CMemory>(size));
            std::memset(dirty.back()->GetPtr(), 0xA5, static_cast<std::size_t>(size));
        }
    }
    for (const int depth : {1, 4, 8, 24}) {
        for (const int width : {1, 2, 3, 5, 7, 9}) {
            platform::Bitmap bitmap(Noise(width, 4));
            CScreen screen;
            const CMemory* block = screen.CreateFromBitmap(nullptr, bitmap, depth, 1, 2);
            ASSERT_NE(block, nullptr) << depth << " " << width;

            // The same rows through GetDIBits into zeroed memory.
            std::vector<std::uint8_t> expected(static_cast<std::size_t>(block->GetSize()), 0);
            auto* info = reinterpret_cast<BITMAPINFO*>(expected.data());
            info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            info->bmiHeader.biBitCount = static_cast<WORD>(depth);
            // The start row is counted within the bitmap's full height, so the header says 4 for
            // the call and is set to the 2 rows kept only afterwards.
            info->bmiHeader.biHeight = 4;
            // An indexed depth has 2^depth colours of four bytes each: 8 bytes at 1 bit, 64 at 4
            // and 1024 at 8. At 24 bits the rows follow the header directly.
            const std::size_t table = depth <= 8 ? 4u << depth : 0u;
            const platform::DeviceContext none;
            ASSERT_EQ(none.GetDIBits(bitmap, 1, 2, expected.data() + sizeof(BITMAPINFOHEADER) + table, info,
                                     DIB_RGB_COLORS),
                      2);
            // The comparison takes in the header, so height and image size must describe the two
            // rows in the block.
            info->bmiHeader.biHeight = 2;
            info->bmiHeader.biSizeImage =
                static_cast<DWORD>(expected.size() - sizeof(BITMAPINFOHEADER) - table);
            EXPECT_EQ(std::memcmp(block->GetPtr(), expected.data(), expected.size()), 0)
                << depth << " bits, width " << width;
        }
    }
}

// A 3 x 2 picture at (4, 5) covers columns 4 to 6 and rows 5 to 6. The one odd pixel at its top
// left shows that it is not flipped, and the white pixels at column 7 and row 7 that nothing is
// drawn past it. The return value is the number of rows set.
TEST(ScreenDevice, DrawToDeviceSetsThePictureAtItsCorner)
{
    CScreen screen;
    ASSERT_TRUE(screen.Create(3, 2, false));
    FillRgb(screen.GetImageDib(), 200, 10, 20);
    SetRgb(screen.GetImageDib(), 0, 0, 1, 2, 3);
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    platform::DeviceContext dc(image);
    EXPECT_EQ(screen.DrawToDevice(dc, 4, 5, 3, 2), 2);
    EXPECT_EQ(ImageRgb(image, 4, 5), RGB(1, 2, 3));
    EXPECT_EQ(ImageRgb(image, 6, 6), RGB(200, 10, 20));
    EXPECT_EQ(ImageRgb(image, 7, 6), RGB(255, 255, 255));
    EXPECT_EQ(ImageRgb(image, 4, 7), RGB(255, 255, 255));

    CScreen empty;
    EXPECT_EQ(empty.DrawToDevice(dc, 0, 0, 3, 2), 0);
}

// A target one pixel short of the source, 100 for 101, is drawn at the full 101, since scaling
// would drop a column. Larger differences are real scaling: 99 stays 99 and 50 stays 50.
TEST(ScreenDevice, StretchDrawNeverLosesAColumnOrRowToRounding)
{
    CScreen screen;
    ASSERT_TRUE(screen.Create(101, 101, false));
    FillRgb(screen.GetImageDib(), 255, 0, 0);
    struct Case
    {
        int width, height;
        int drawnWidth, drawnHeight;
    };
    for (const Case c : {Case{100, 100, 101, 101}, Case{99, 101, 99, 101}, Case{101, 50, 101, 50}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        QImage image(110, 110, QImage::Format_RGB32);
        image.fill(Qt::white);
        platform::DeviceContext dc(image);
        EXPECT_GT(screen.StretchDraw(dc, 0, 0, c.width, c.height, 0, 0, 101, 101, DIB_RGB_COLORS, SRCCOPY),
                  0);
        // Two checks at each edge pin the drawn size: the last pixel inside is red and the next is
        // still white.
        EXPECT_EQ(ImageRgb(image, c.drawnWidth - 1, 0), RGB(255, 0, 0));
        EXPECT_EQ(ImageRgb(image, c.drawnWidth, 0), RGB(255, 255, 255));
        EXPECT_EQ(ImageRgb(image, 0, c.drawnHeight - 1), RGB(255, 0, 0));
        EXPECT_EQ(ImageRgb(image, 0, c.drawnHeight), RGB(255, 255, 255));
    }
}

namespace {

// A picture and mask of noise, every third mask level 0 and every fifth 255, and row 4 all 0.
void FillNoise(CScreen& screen)
{
    // The mask is indexed with the picture's width and height, so the screen must have been
    // created with a mask.
    std::uint32_t state = 777;
    const BITMAPINFOHEADER* picture = screen.GetImageDib();
    const BITMAPINFOHEADER* mask = screen.GetMaskDib();
    for (int y = 0; y < picture->biHeight; ++y) {
        for (int x = 0; x < picture->biWidth; ++x) {
            state = state * 1664525u + 1013904223u;
            SetRgb(picture, x, y, state >> 24, (state >> 16) & 0xFF, (state >> 8) & 0xFF);
            // The test for 3 comes first, so a pixel number divisible by both 3 and 5 gives 0:
            // pixel 10 gets 255, pixel 15 gets 0. The remaining levels are a byte of the noise and
            // may take any value.
            const int n = y * picture->biWidth + x;
            *At(mask, x, y) = n % 3 == 0 || y == 4 ? 0 : n % 5 == 0 ? 255 : static_cast<BYTE>(state >> 4);
        }
    }
}

// Mask rows of long runs, as a part's box has them: clear rows, set spans with clear ends, runs of 255,
// clear gaps of 16 and more inside a row and single set pixels at either end.
void FillRuns(CScreen& screen)
{
    // FillNoise has to run first, because several patterns keep the level already there for part
    // of a row.
    const BITMAPINFOHEADER* mask = screen.GetMaskDib();
    const int width = mask->biWidth;
    for (int y = 0; y < mask->biHeight; ++y) {
        for (int x = 0; x < width; ++x) {
            BYTE& level = *At(mask, x, y);
            // The patterns repeat every eight rows, so a mask of 24 rows has each of them three
            // times. Rows 6 and 7 of a group keep their noise.
            switch (y % 8) {
            case 0:
                level = 0;
                break;
            case 1:
                // At width 70 the noise stays in columns 21 to 50, with 21 clear columns on the
                // left and 19 on the right.
                level = x >= 21 && x < width - 19 ? level : 0;
                break;
            case 2:
                level = 255;
                break;
            case 3:
                level = x < 5 || (x >= 30 && x < 50) ? 0 : level;
                break;
            case 4:
                level = x == 0 || x == width - 1 ? 200 : 0;
                break;
            case 5:
                level = x >= 17 && x < 40 ? 255 : x > 60 ? level : 0;
                break;
            default:
                break;
            }
        }
    }
}

// The blend as it was made before it went straight into the pixels: what lies under the device
// rectangle captured, the picture's cut blended over it and set back.
void BlendThroughCapture(const CScreen& screen, platform::DeviceContext& dc, const RECT& at, POINT first,
                         int factor)
{
    const int width = at.right - at.left;
    const int height = at.bottom - at.top;
    CScreen under;
    // The capture must come before any drawing, since it reads the page the picture is blended
    // over. The ASSERT macros need a function returning void, and a failure ends this helper, not
    // the calling test.
    ASSERT_TRUE(under.CaptureDC(dc, at));
    CScreen cut;
    // The crop takes the picture pixels the rectangle touches, up to its last device pixel. With
    // factor 2, first (1, 3) and a 43 x 31 rectangle, these are columns 1 / 2 = 0 to 43 / 2 = 21
    // and rows 3 / 2 = 1 to 33 / 2 = 16, so 22 x 16 pixels.
    cut.Crop(first.x / factor, first.y / factor, (first.x + width - 1) / factor - first.x / factor + 1,
             (first.y + height - 1) / factor - first.y / factor + 1, &screen);
    // The rectangle may begin inside an enlarged pixel; the remainder says how many device pixels
    // of it to skip, one each way in that example.
    const ScaledBlendArea area{POINT{first.x % factor, first.y % factor}, SIZE{width, height}};
    const auto blended = factor > 1 ? cut.BlendOverScaled(under.GetImageDib(), factor, area)
                                    : cut.BlendOver(under.GetImageDib());
    ASSERT_TRUE(blended);
    // The blended copy is passed in, so it is drawn in place of the cut's own picture.
    cut.DrawToDevice(dc, at.left, at.top, width, height, 0, 0, DIB_RGB_COLORS, Header(*blended));
}

} // namespace

TEST(ScreenDevice, BlendOntoDeviceSetsThePixelsCaptureBlendAndSetWould)
{
    struct Case
    {
        bool runs; // the 70 x 24 picture with long runs, else the 30 x 20 one of noise
        int factor;
        RECT at;     // device pixels
        POINT first; // pixel of the enlarged picture at the rectangle's corner
        bool clipped;
        QImage::Format format;
    };
    // The device is 64 x 48, so corners below 0 and edges past those sizes lie off it. At factor 4
    // the 30 x 20 picture becomes 120 x 80, and from (90, 50) only 30 x 30 pixels remain for a 50
    // x 40 rectangle.
    const Case cases[] = {
        {false, 1, {5, 4, 35, 24}, {0, 0}, false, QImage::Format_RGB32},
        {false, 1, {0, 0, 20, 11}, {7, 3}, true, QImage::Format_ARGB32},
        {false, 2, {3, 2, 46, 33}, {1, 3}, true, QImage::Format_RGB32},
        // The enlargement ends before the rectangle and the rectangle runs off the device.
        {false, 4, {20, 30, 70, 70}, {90, 50}, false, QImage::Format_ARGB32},
        {false, 3, {-6, -5, 25, 20}, {0, 0}, true, QImage::Format_ARGB32_Premultiplied},
        // Clear rows and runs, set spans and runs of 255: whole, cut by the clip into two runs a row, from
        // inside the picture, reaching beyond it and off the device.
        {true, 1, {2, 3, 72, 27}, {0, 0}, false, QImage::Format_RGB32},
        {true, 1, {2, 3, 72, 27}, {0, 0}, true, QImage::Format_RGB32},
        {true, 1, {0, 1, 60, 22}, {9, 2}, true, QImage::Format_RGB32},
        {true, 1, {-7, 20, 80, 48}, {0, 0}, false, QImage::Format_RGB32},
        {true, 1, {30, 0, 100, 30}, {25, 5}, false, QImage::Format_RGB32},
        {true, 1, {2, 3, 72, 27}, {0, 0}, true, QImage::Format_ARGB32},
        {true, 1, {1, 1, 60, 20}, {4, 1}, false, QImage::Format_ARGB32_Premultiplied},
        {true, 2, {0, 0, 64, 48}, {5, 3}, true, QImage::Format_RGB32},
        {true, 3, {-2, 4, 64, 48}, {40, 10}, false, QImage::Format_ARGB32},
        // Enlargements wide enough to blend several device pixels under one picture pixel at once.
        {true, 8, {1, 2, 63, 45}, {21, 5}, true, QImage::Format_RGB32},
        {false, 5, {0, 0, 64, 48}, {3, 7}, false, QImage::Format_ARGB32},
        {true, 16, {-3, 0, 64, 48}, {190, 40}, true, QImage::Format_ARGB32_Premultiplied},
    };
    CScreen noise;
    ASSERT_TRUE(noise.Create(30, 20, true));
    FillNoise(noise);
    CScreen runs;
    ASSERT_TRUE(runs.Create(70, 24, true));
    FillNoise(runs);
    FillRuns(runs);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.runs ? "runs" : "noise") << " factor " << c.factor << " at "
                                        << c.at.left << "," << c.at.top << " format " << c.format);
        const CScreen& screen = c.runs ? runs : noise;
        QImage before = Noise(64, 48).convertToFormat(c.format);
        // Pixels that are not opaque show that every pixel written becomes opaque. A picture without
        // alpha has none: its format keeps every pixel opaque.
        if (before.hasAlphaChannel()) {
            // Every third pixel, shifted by one on odd rows, has its alpha lowered from 0xFF to
            // 0x40 while its colour bits stay.
            for (int y = 0; y < before.height(); ++y)
                for (int x = y % 2; x < before.width(); x += 3)
                    reinterpret_cast<std::uint32_t*>(before.scanLine(y))[x] &= 0x40FFFFFFu;
        }
        // Plain copies of a QImage share their pixels until one is changed, so each device gets a
        // deep copy and neither drawing can reach the other page.
        QImage expected = before.copy();
        QImage actual = before.copy();
        platform::DeviceContext expectedDc(expected);
        platform::DeviceContext actualDc(actual);
        if (c.clipped) {
            // The hole covers columns 10 to 16 and rows 6 to 29. Both contexts need the same clip,
            // or the pages could not match.
            expectedDc.ExcludeClipRect(10, 6, 17, 30);
            actualDc.ExcludeClipRect(10, 6, 17, 30);
        }
        BlendThroughCapture(screen, expectedDc, c.at, c.first, c.factor);
        ASSERT_TRUE(screen.BlendOntoDevice(actualDc, c.at.left, c.at.top, c.at.right - c.at.left,
                                           c.at.bottom - c.at.top, c.first.x, c.first.y, c.factor));
        // Two untouched pages would also be equal, so this makes sure that something was blended.
        EXPECT_NE(actual, before);
        // The comparison covers all four bytes of a pixel, so opacity is checked together with
        // colour.
        for (int y = 0; y < actual.height(); ++y)
            ASSERT_EQ(std::memcmp(actual.constScanLine(y), expected.constScanLine(y), 4 * actual.width()), 0)
                << "row " << y;
    }
}

// Every picture byte under every level, over page bytes that vary with both, as the capture road
// blends them.
TEST(ScreenDevice, BlendOntoDeviceBlendsEveryLevelAndByteAsTheCaptureRoad)
{
    CScreen screen;
    ASSERT_TRUE(screen.Create(256, 256, true));
    // 37 is odd, so x * 37 modulo 256 takes each of the 256 values once, as x and 255 - x do. Each
    // row thus has every byte in each channel, all under the level equal to the row number.
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            SetRgb(screen.GetImageDib(), x, y, x, 255 - x, (x * 37) & 0xFF);
            *At(screen.GetMaskDib(), x, y) = static_cast<BYTE>(y);
        }
    }
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32}) {
        SCOPED_TRACE(testing::Message() << "format " << format);
        QImage before(256, 256, format);
        // The factors of x are odd here too, so each row also holds all 256 page values per
        // channel, and the y terms shift their pairing with the picture from level to level.
        for (int y = 0; y < 256; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(before.scanLine(y));
            for (int x = 0; x < 256; ++x)
                row[x] = 0xFF000000u | ((x * 7 + y * 13) & 0xFF) << 16 | ((x * 29 + y) & 0xFF) << 8 |
                         ((255 - x + y * 3) & 0xFF);
        }
        QImage expected = before.copy();
        QImage actual = before.copy();
        platform::DeviceContext expectedDc(expected);
        platform::DeviceContext actualDc(actual);
        BlendThroughCapture(screen, expectedDc, RECT{0, 0, 256, 256}, POINT{0, 0}, 1);
        ASSERT_TRUE(screen.BlendOntoDevice(actualDc, 0, 0, 256, 256, 0, 0, 1));
        for (int y = 0; y < 256; ++y)
            ASSERT_EQ(std::memcmp(actual.constScanLine(y), expected.constScanLine(y), 4 * 256), 0)
                << "level " << y;
    }
}

// Each of the three calls has one obstacle: a world transform, a context without an image, a
// picture without a mask. The transform is a plain scaling by 2, so it takes no rotation to be
// refused.
TEST(ScreenDevice, BlendOntoDeviceRefusesDevicesWithoutPixelsOrATurnedWorld)
{
    CScreen screen;
    ASSERT_TRUE(screen.Create(4, 4, true));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    platform::DeviceContext dc(image);
    XFORM scale{2, 0, 0, 2, 0, 0};
    // GDI accepts a world transform only in advanced mode, so the mode is set first.
    dc.SetGraphicsMode(GM_ADVANCED);
    dc.SetWorldTransform(scale);
    EXPECT_FALSE(screen.BlendOntoDevice(dc, 0, 0, 4, 4, 0, 0, 1));
    platform::DeviceContext none;
    EXPECT_FALSE(screen.BlendOntoDevice(none, 0, 0, 4, 4, 0, 0, 1));
    CScreen withoutMask;
    ASSERT_TRUE(withoutMask.Create(4, 4, false));
    // A fresh context has no transform, which leaves the missing mask as the sole reason for the
    // refusal.
    platform::DeviceContext plain(image);
    EXPECT_FALSE(withoutMask.BlendOntoDevice(plain, 0, 0, 4, 4, 0, 0, 1));
}
