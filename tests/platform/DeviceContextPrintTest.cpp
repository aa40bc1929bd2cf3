#include "platform/gdi/DeviceContext.h"

#include "platform/DeviceContextTestSupport.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace platform;
using dctest::PackedDib;
using dctest::Rgb;

namespace {

// Draws the same calls into an image directly and through a painter, the way a printer is drawn
// on, and compares the pages.
void ExpectSameOnPainterDevice(const char* name, const std::function<void(DeviceContext&)>& draw)
{
    const QImage page = dctest::Noise(64, 48, 4242);

    QImage direct = page;
    {
        DeviceContext dc(direct);
        dc.SetAntialiasing(false);
        draw(dc);
    }

    QImage printed = page;
    {
        QPainter painter(&printed);
        DeviceContext dc(painter, true);
        dc.SetAntialiasing(false);
        draw(dc);
        dc.Flush();
    }
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x)
            ASSERT_EQ(Rgb(printed, x, y), Rgb(direct, x, y)) << name << " at " << x << "," << y;
    }
}

PackedDib Picture()
{
    PackedDib dib(20, 16, 24);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x)
            dib.SetRgb(x, y, qRgb(x * 12, 255 - y * 15, (x * y) & 0xFF));
    return dib;
}

PackedDib TransparencyMask()
{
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
    PackedDib blackedOut = Picture();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x)
            if ((x / 4 + y / 4) % 2)
                blackedOut.SetRgb(x, y, qRgb(0, 0, 0));
    PackedDib black(8, 8, 1, {qRgb(0, 0, 0), qRgb(255, 255, 255)});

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
    ExpectSameOnPainterDevice("drawing order across the band", [](DeviceContext& dc) {
        dc.SelectObject(Brush(HS_CROSS, RGB(255, 0, 0)));
        dc.PatBlt(0, 0, 40, 30, PATCOPY);
        dc.FillRect(RECT{10, 10, 30, 20}, Brush(RGB(0, 255, 0)));
        dc.PatBlt(20, 0, 20, 30, DSTINVERT);
        dc.FillRect(RECT{35, 25, 60, 45}, Brush(RGB(9, 9, 9)));
    });
    ExpectSameOnPainterDevice("plain copies", [&](DeviceContext& dc) {
        dc.StretchDIBits(50, 40, -40, -32, 0, 0, 20, 16, picture.Bits(), picture.Info(), DIB_RGB_COLORS,
                         SRCCOPY);
        dc.FillRect(RECT{0, 0, 5, 5}, Brush(RGB(1, 2, 3)));
    });
}

TEST(DeviceContextPrint, DrawsIntoAPdf)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("page.pdf");
    PackedDib picture = Picture();
    PackedDib mask = TransparencyMask();
    {
        QPdfWriter writer(path);
        writer.setResolution(300);
        QPainter painter(&writer);
        DeviceContext dc(painter, true);
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 300);
        EXPECT_GT(dc.GetDeviceCaps(HORZRES), 2000);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(254, 254);
        dc.SetViewportExt(300, 300);
        dc.SelectObject(Brush(HS_BDIAGONAL, RGB(0, 0, 255)));
        dc.Ellipse(100, 100, 900, 600);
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
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_GT(bytes.size(), 2000);
}

} // namespace
