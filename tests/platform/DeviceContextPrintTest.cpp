/*
 * Checks that drawing through a painter, as on a printer, matches drawing straight into an image,
 * and what a print engine receives. The first test runs the same calls on both kinds of context
 * and compares every pixel. The second uses a paint device whose engine records the images handed
 * to it, so the copies can be examined at source size. The last one writes a real PDF and checks
 * it only roughly. In each case the context goes out of scope before its painter, and results are
 * read after both are gone.
 */
#include "platform/gdi/DeviceContext.h"

#include "platform/DeviceContextTestSupport.h"

#include <QFile>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace platform;
using dctest::PackedDib;
using dctest::Rgb;

namespace {

// Draws the same calls into an image directly and through a painter, the way a printer is drawn
// on, and compares the pages.
void ExpectSameOnPainterDevice(const char* name, const std::function<void(DeviceContext&)>& draw)
{
    // Both runs start from the same noise, so operations that combine with the destination, such
    // as XOR, have varied pixels to work on. A flat page could hide a wrong operand.
    const QImage page = dctest::Noise(64, 48, 4242);

    QImage direct = page;
    {
        DeviceContext dc(direct);
        // Smoothing is off in both runs, so edge pixels are either drawn or not and an exact
        // comparison is fair.
        dc.SetAntialiasing(false);
        draw(dc);
    }

    QImage printed = page;
    {
        // The inner scope ends the context and then the painter before the pixels of the image are
        // read.
        QPainter painter(&printed);
        DeviceContext dc(painter, true);
        dc.SetAntialiasing(false);
        draw(dc);
        // Flushing hands over any drawing still held by the context while the painter is active.
        dc.Flush();
    }
    // A mismatch ends this helper at the first wrong pixel, but the calling test goes on to its
    // next sequence.
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x)
            ASSERT_EQ(Rgb(printed, x, y), Rgb(direct, x, y)) << name << " at " << x << "," << y;
    }
}

PackedDib Picture()
{
    // Red reaches 19 * 12 = 228 and green falls to 255 - 15 * 15 = 30, so both fit a byte. Blue
    // reaches 285 and is masked, giving 29 in the last corner. Any flip or shift of the picture
    // therefore changes its colours.
    PackedDib dib(20, 16, 24);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x)
            dib.SetRgb(x, y, qRgb(x * 12, 255 - y * 15, (x * y) & 0xFF));
    return dib;
}

PackedDib TransparencyMask()
{
    // The mask is a checkerboard of 4 by 4 blocks: x = 3 in the top row has index 0, black, and x
    // = 4 has index 1, white. Under SRCAND, white keeps the destination and black clears it.
    PackedDib mask(20, 16, 1, {qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x)
            mask.SetIndex(x, y, (x / 4 + y / 4) % 2);
    return mask;
}

TEST(DeviceContextPrint, RasterOperationsOnAPainterDeviceLookTheSame)
{
    PackedDib picture = Picture();
    PackedDib mask = TransparencyMask();
    // This copy is black exactly where the mask is white. ORing it after the mask step leaves the
    // kept destination alone there and fills the cleared blocks with the picture.
    PackedDib blackedOut = Picture();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x)
            if ((x / 4 + y / 4) % 2)
                blackedOut.SetRgb(x, y, qRgb(0, 0, 0));
    PackedDib black(8, 8, 1, {qRgb(0, 0, 0), qRgb(255, 255, 255)});

    // The helper compares the two contexts with each other, not with the starting page, so it is
    // the dot pattern and the XOR on each pass that must agree.
    ExpectSameOnPainterDevice("xor line twice", [](DeviceContext& dc) {
        dc.SetROP2(R2_XORPEN);
        dc.SelectObject(Pen(PS_DOT, 0, RGB(255, 255, 255)));
        for (int i = 0; i < 2; ++i) {
            dc.MoveTo(2, 3);
            dc.LineTo(60, 40);
        }
    });
    ExpectSameOnPainterDevice("transparent colour draw", [&](DeviceContext& dc) {
        dc.StretchDIBits(5, 6, 40, 32, 0, 0, 20, 16, mask.Bits(), mask.Info(), DIB_RGB_COLORS, SRCAND);
        dc.StretchDIBits(5, 6, 40, 32, 0, 0, 20, 16, blackedOut.Bits(), blackedOut.Info(), DIB_RGB_COLORS,
                         SRCPAINT);
    });
    // XOR, black, XOR draws a shaped picture. Outside the ellipse the picture is applied twice and
    // cancels out; inside, the black step clears the first pass, so the second leaves the picture
    // itself. The save and restore pairs widen the clip to the whole page for the XOR steps and
    // bring the ellipse back for the black one.
    ExpectSameOnPainterDevice("print invert sequence", [&](DeviceContext& dc) {
        Region shape;
        shape.CreateEllipticRgn(4, 4, 44, 36);
        dc.SelectClipRgn(&shape);
        Region box;
        box.CreateRectRgn(0, 0, 64, 48);
        dc.SaveDC();
        dc.SelectClipRgn(&box);
        dc.StretchDIBits(4, 4, 40, 32, 0, 0, 20, 16, picture.Bits(), picture.Info(), DIB_RGB_COLORS,
                         SRCINVERT);
        dc.RestoreDC(-1);
        dc.StretchDIBits(4, 4, 40, 32, 0, 0, 8, 8, black.Bits(), black.Info(), DIB_RGB_COLORS, SRCCOPY);
        dc.SaveDC();
        dc.SelectClipRgn(&box);
        dc.StretchDIBits(4, 4, 40, 32, 0, 0, 20, 16, picture.Bits(), picture.Info(), DIB_RGB_COLORS,
                         SRCINVERT);
        dc.RestoreDC(-1);
    });
    ExpectSameOnPainterDevice("transparent hatch", [](DeviceContext& dc) {
        dc.SetBkMode(TRANSPARENT);
        dc.SelectObject(Brush(HS_DIAGCROSS, RGB(0, 0, 255)));
        dc.SelectStockObject(NULL_PEN);
        dc.Ellipse(3, 3, 50, 40);
    });
    // Each step overlaps an earlier one. The inversion covers x from 20 to 40, so it must turn the
    // right half of the green rectangle magenta; running it before the fill would leave that half
    // green.
    ExpectSameOnPainterDevice("drawing order across the band", [](DeviceContext& dc) {
        dc.SelectObject(Brush(HS_CROSS, RGB(255, 0, 0)));
        dc.PatBlt(0, 0, 40, 30, PATCOPY);
        dc.FillRect(RECT{10, 10, 30, 20}, Brush(RGB(0, 255, 0)));
        dc.PatBlt(20, 0, 20, 30, DSTINVERT);
        dc.FillRect(RECT{35, 25, 60, 45}, Brush(RGB(9, 9, 9)));
    });
    ExpectSameOnPainterDevice("plain copies", [&](DeviceContext& dc) {
        // Negative sizes run back from the start point, covering 50 down to 10 across and 40 down
        // to 8, with the picture mirrored on both axes.
        dc.StretchDIBits(50, 40, -40, -32, 0, 0, 20, 16, picture.Bits(), picture.Info(), DIB_RGB_COLORS,
                         SRCCOPY);
        dc.FillRect(RECT{0, 0, 5, 5}, Brush(RGB(1, 2, 3)));
    });
}

// A printer's stand-in: its engine keeps the pictures it is handed, as a PDF engine would encode them.
class PictureEngine : public QPaintEngine
{
public:
    // Claiming all features keeps QPainter from emulating operations, which could change what
    // reaches the engine.
    PictureEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    // Pixmaps are dropped on purpose: a copy sent this way leaves the list empty and fails the
    // count check.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage& image, const QRectF&, Qt::ImageConversionFlags) override
    {
        pictures.push_back(image);
    }
    Type type() const override { return QPaintEngine::User; }

    std::vector<QImage> pictures;
};

class PictureDevice : public QPaintDevice
{
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    // Describes a 400 by 400 page at 300 dpi. The pixel ratio is 1, given both plainly and in Qt's
    // fixed-point scale; other metrics answer 0.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 400;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 300;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

    // The engine is mutable because paintEngine() is const but must return a writable pointer.
    // Being a member of the device, it outlives the painter and its pictures can be read
    // afterwards.
    mutable PictureEngine engine;
};

TEST(DeviceContextPrint, CopiesReachThePrinterAsTheSourcePixels)
{
    const std::vector<QRgb> palette = {qRgb(10, 20, 30), qRgb(250, 0, 90)};
    struct Case
    {
        const char* name;
        int bitCount;
        int width;
        int targetWidth; // negative: mirrored
        int targetHeight;
    };
    // DIB rows are padded to four bytes, so the widths matter: 13 pixels of 24 bits take 39 bytes
    // and are stored in 40, and 11 pixels of 1 bit take 2 and are stored in 4. A wrong row stride
    // would skew the picture.
    const Case cases[] = {
        {"24-bit at its size", 24, 13, 13, 9},      {"24-bit stretched", 24, 13, 40, 30},
        {"24-bit mirrored", 24, 13, -13, 9},        {"32-bit", 32, 7, 7, 9},
        {"1-bit through its table", 1, 11, 22, 18},
    };
    for (const Case& c : cases) {
        PackedDib dib(c.width, 9, c.bitCount, c.bitCount == 1 ? palette : std::vector<QRgb>{});
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < c.width; ++x) {
                if (c.bitCount == 1)
                    dib.SetIndex(x, y, (x + y) % 2);
                else
                    dib.SetRgb(x, y, qRgb(x * 19, y * 27, (x * y * 5) & 0xFF));
            }
        PictureDevice printer;
        {
            QPainter painter(&printer);
            DeviceContext dc(painter, true);
            // The mirrored case starts at x = 100 so that its negative width stays on the page.
            // The result counts source rows, so it is 9 even when the target is 30 high.
            ASSERT_EQ(dc.StretchDIBits(c.targetWidth < 0 ? 100 : 0, 0, c.targetWidth, c.targetHeight, 0, 0,
                                       c.width, 9, dib.Bits(), dib.Info(), DIB_RGB_COLORS, SRCCOPY),
                      9)
                << c.name;
        }
        ASSERT_EQ(printer.engine.pictures.size(), 1u) << c.name;
        const QImage& picture = printer.engine.pictures.front();
        // The picture keeps its source size even when stretched; the scaling is left to the target
        // rectangle.
        ASSERT_EQ(picture.size(), QSize(c.width, 9)) << c.name;
        // Every pixel is opaque, and the picture says so: the engine need not look for alpha.
        EXPECT_FALSE(picture.hasAlphaChannel()) << c.name;
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < c.width; ++x) {
                // Mirroring is already done in the pixels handed over: for width 13, column 0 must
                // hold source column 12.
                const int sx = c.targetWidth < 0 ? c.width - 1 - x : x;
                const QRgb want = c.bitCount == 1 ? palette[static_cast<std::size_t>((sx + y) % 2)]
                                                  : qRgb(sx * 19, y * 27, (sx * y * 5) & 0xFF);
                ASSERT_EQ(picture.pixel(x, y), want) << c.name << " at " << x << "," << y;
            }
        }
    }

    // Rows the DIB does not hold stay transparent.
    PackedDib dib(5, 4, 24);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            dib.SetRgb(x, y, qRgb(x * 40, y * 60, 7));
    PictureDevice printer;
    {
        QPainter painter(&printer);
        DeviceContext dc(painter, true);
        // Only the two bottom rows (storage rows 0 and 1) are passed.
        ASSERT_EQ(dc.SetDIBitsToDevice(0, 0, 5, 4, 0, 0, 0, 2, dib.Bits(), dib.Info(), DIB_RGB_COLORS), 2);
    }
    ASSERT_EQ(printer.engine.pictures.size(), 1u);
    const QImage& partial = printer.engine.pictures.front();
    ASSERT_EQ(partial.size(), QSize(5, 4));
    EXPECT_TRUE(partial.hasAlphaChannel());
    // Storage runs from the bottom up, so storage rows 0 and 1 are picture rows 3 and 2. Their
    // greens are 3 * 60 = 180 and 2 * 60 = 120, while rows 0 and 1 must have zero alpha.
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(qAlpha(partial.pixel(x, 0)), 0) << x;
        EXPECT_EQ(qAlpha(partial.pixel(x, 1)), 0) << x;
        EXPECT_EQ(partial.pixel(x, 2), qRgb(x * 40, 120, 7)) << x;
        EXPECT_EQ(partial.pixel(x, 3), qRgb(x * 40, 180, 7)) << x;
    }
}

TEST(DeviceContextPrint, DrawsIntoAPdf)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("page.pdf");
    PackedDib picture = Picture();
    PackedDib mask = TransparencyMask();
    {
        // Leaving this scope destroys the context, the painter and then the writer, so the PDF is
        // complete before it is opened below.
        QPdfWriter writer(path);
        writer.setResolution(300);
        QPainter painter(&writer);
        DeviceContext dc(painter, true);
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 300);
        EXPECT_GT(dc.GetDeviceCaps(HORZRES), 2000);
        dc.SetMapMode(MM_ANISOTROPIC);
        // 254 units span 300 pixels, one inch at this resolution, so a unit is a tenth of a
        // millimetre. The ellipse's right edge at 900 lands near pixel 1063.
        dc.SetWindowExt(254, 254);
        dc.SetViewportExt(300, 300);
        dc.SelectObject(Brush(HS_BDIAGONAL, RGB(0, 0, 255)));
        dc.Ellipse(100, 100, 900, 600);
        // These raster operations need the destination, yet a PDF page has no pixels to read back,
        // so this exercises that path on a real engine.
        dc.StretchDIBits(200, 200, 400, 300, 0, 0, 20, 16, mask.Bits(), mask.Info(), DIB_RGB_COLORS, SRCAND);
        dc.StretchDIBits(200, 200, 400, 300, 0, 0, 20, 16, picture.Bits(), picture.Info(), DIB_RGB_COLORS,
                         SRCPAINT);
        dc.SelectObject(Pen(PS_SOLID, 10, RGB(255, 0, 0)));
        dc.MoveTo(0, 0);
        dc.LineTo(1000, 800);
        dc.Flush();
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Only the file signature and a minimum size are checked; the look of the page is covered by
    // the pixel comparisons above.
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_GT(bytes.size(), 2000);
}

} // namespace
