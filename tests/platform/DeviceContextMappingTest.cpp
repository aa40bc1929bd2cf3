/*
 * Checks how a device context converts between logical and device units, and how it keeps, saves
 * and shares its state. Each test builds a context over a plain white image, sets modes or
 * extents, and reads the answers back through the getters; no pixels are compared. The order of
 * calls matters throughout: extents are set after the map mode, because text mode ignores them,
 * and the isotropic cases set the viewport last. The final tests cover clipping in logical units,
 * device capabilities, and handles that share one context.
 */
#include "platform/gdi/DeviceContext.h"

#include "platform/DeviceContextTestSupport.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// One row gives a mapping per axis: device = (logical - windowOrg) * viewportExt / windowExt +
// viewportOrg. In the last row, logical x 2 becomes (2 + 5) * -29 / 7 + 100 = 71.
struct MappingCase
{
    SIZE windowExt;
    SIZE viewportExt;
    POINT windowOrg;
    POINT viewportOrg;
};

// Zooms in and out, with mirrored axes, the way views and off-screen images map document units.
const MappingCase kMappings[] = {
    {{1000, 1000}, {1000, 1000}, {0, 0}, {0, 0}},
    {{254, 254}, {96, 96}, {-1050, -1485}, {400, 300}},
    {{254, 254}, {960, 960}, {-1050, -1485}, {400, 300}},
    {{100, 100}, {333, 333}, {17, -23}, {5, 9}},
    {{3000, 2000}, {700, 1100}, {1500, 1000}, {350, 550}},
    {{2100, 2970}, {-4960, -7016}, {0, 0}, {4960, 7016}},
    {{7, 3}, {-29, 31}, {-5, 11}, {100, -50}},
};

// A point survives the trip only if the middle step lands on the finer grid and both steps round
// to nearest. With 100 to 333 and window origin 17, x = 0 gives -56.61, rounded to -57, and back
// -17.12, rounded to -17, which is 0 again. Truncating would give -56, then -16, and miss by one.
TEST(DeviceContextMapping, AnisotropicRoundTripsAtEveryZoom)
{
    for (const MappingCase& m : kMappings) {
        QImage image = dctest::Filled(16, 16, 0xFFFFFFFF);
        DeviceContext dc(image);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(m.windowExt.cx, m.windowExt.cy);
        dc.SetViewportExt(m.viewportExt.cx, m.viewportExt.cy);
        dc.SetWindowOrg(m.windowOrg.x, m.windowOrg.y);
        dc.SetViewportOrg(m.viewportOrg.x, m.viewportOrg.y);
        // Magnitudes are compared because a mirrored extent such as -4960 is still finer than
        // 2100. Equal extents count as zooming in, where either direction is exact.
        const bool zoomInX = std::abs(m.viewportExt.cx) >= std::abs(m.windowExt.cx);
        const bool zoomInY = std::abs(m.viewportExt.cy) >= std::abs(m.windowExt.cy);
        // The ranges cross zero so that rounding is tested for negative values as well as positive
        // ones.
        for (int x = -517; x <= 517; x += 47) {
            for (int y = -389; y <= 389; y += 41) {
                // Whichever side has the finer grid comes back exactly.
                POINT p{x, y};
                if (zoomInX && zoomInY) {
                    dc.LPtoDP(&p);
                    dc.DPtoLP(&p);
                } else if (!zoomInX && !zoomInY) {
                    // When zooming out, the logical grid is the finer one, so the value starts as
                    // a device coordinate and visits logical units in between.
                    dc.DPtoLP(&p);
                    dc.LPtoDP(&p);
                } else
                    continue;
                EXPECT_EQ(p.x, x) << m.windowExt.cx << "/" << m.viewportExt.cx;
                EXPECT_EQ(p.y, y) << m.windowExt.cy << "/" << m.viewportExt.cy;
            }
        }
    }
}

TEST(DeviceContextMapping, NegativeExtentsMirror)
{
    QImage image = dctest::Filled(16, 16, 0xFFFFFFFF);
    DeviceContext dc(image);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(-200, 50);
    dc.SetViewportOrg(1000, 0);
    // For the second point x is 10 * -200 / 100 + 1000 = 980 and y is 10 * 50 / 100 = 5. The
    // viewport origin keeps the mirrored axis in positive coordinates.
    POINT p[2] = {{0, 0}, {10, 10}};
    dc.LPtoDP(p, 2);
    EXPECT_EQ(p[0].x, 1000);
    EXPECT_EQ(p[1].x, 980);
    EXPECT_EQ(p[1].y, 5);

    // Sizes convert by the magnitudes and keep their own sign.
    SIZE s{10, -10};
    // A size has no position, so the origin of 1000 must not enter: 10 * 200 / 100 = 20 and -10 *
    // 50 / 100 = -5.
    dc.LPtoDP(&s);
    EXPECT_EQ(s.cx, 20);
    EXPECT_EQ(s.cy, -5);
    dc.DPtoLP(&s);
    EXPECT_EQ(s.cx, 10);
    EXPECT_EQ(s.cy, -10);
}

TEST(DeviceContextMapping, IsotropicKeepsTheSmallerScaleAndTheSigns)
{
    struct Case
    {
        SIZE windowExt;
        SIZE viewportExt;
        SIZE expected;
    };
    // In the third row the scales are 0.2 across and 0.4 down, so 0.2 wins and the height becomes
    // 1000 * 0.2 = 200, while the width keeps its minus sign. In the last row the height would
    // come to 0.001, and it is held at 1 because a zero extent cannot be mapped.
    const Case cases[] = {
        {{1000, 1000}, {500, 200}, {200, 200}},
        {{1000, 1000}, {200, -500}, {200, -200}},
        {{2000, 1000}, {-400, 400}, {-400, 200}},
        {{1000, 1}, {1, 1000}, {1, 1}},
    };
    for (const Case& c : cases) {
        QImage image = dctest::Filled(16, 16, 0xFFFFFFFF);
        DeviceContext dc(image);
        dc.SetMapMode(MM_ISOTROPIC);
        dc.SetWindowExt(c.windowExt.cx, c.windowExt.cy);
        dc.SetViewportExt(c.viewportExt.cx, c.viewportExt.cy);
        const SIZE v = dc.GetViewportExt();
        EXPECT_EQ(v.cx, c.expected.cx);
        EXPECT_EQ(v.cy, c.expected.cy);
    }

    // Pixels that are not square count in physical size.
    QImage image = dctest::Filled(16, 16, 0xFFFFFFFF);
    DeviceContext dc(image);
    // With twice as many pixels per inch down as across, 50 pixels across are as long as 100 down.
    // A 100 by 100 request therefore shrinks to 50 by 100.
    dc.SetDeviceCaps(LOGPIXELSY, 192);
    dc.SetMapMode(MM_ISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(100, 100);
    EXPECT_EQ(dc.GetViewportExt().cx, 50);
    EXPECT_EQ(dc.GetViewportExt().cy, 100);
    // Here the width is the limit: 50 across matches 100 down, so the requested 200 is cut to 100.
    dc.SetViewportExt(50, 200);
    EXPECT_EQ(dc.GetViewportExt().cx, 50);
    EXPECT_EQ(dc.GetViewportExt().cy, 100);

    POINT p{100, 100};
    dc.LPtoDP(&p);
    EXPECT_EQ(p.x, 50);
    EXPECT_EQ(p.y, 100);
}

TEST(DeviceContextMapping, TextModeIgnoresExtentsAndResetsThem)
{
    QImage image = dctest::Filled(16, 16, 0xFFFFFFFF);
    DeviceContext dc(image);
    // The context starts in text mode, where the extent stays 1 whatever is asked.
    dc.SetWindowExt(10, 10);
    EXPECT_EQ(dc.GetWindowExt().cx, 1);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(10, 10);
    dc.SetViewportExt(20, 20);
    dc.SetWindowExt(0, 5);
    EXPECT_EQ(dc.GetWindowExt().cx, 10) << "a zero extent is refused";
    // The return value is the mode being left. The origins were not touched, so the point below
    // must come through unchanged.
    EXPECT_EQ(dc.SetMapMode(MM_TEXT), MM_ANISOTROPIC);
    POINT p{7, 9};
    dc.LPtoDP(&p);
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(p.y, 9);
}

TEST(DeviceContextMapping, SaveAndRestoreBringBackEveryAttribute)
{
    QImage image = dctest::Filled(40, 40, 0xFFFFFFFF);
    DeviceContext dc(image);
    // Level 1 holds the defaults, which the long list of checks at the end expects to get back.
    const int level1 = dc.SaveDC();

    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(10, 10);
    dc.SetViewportExt(20, 20);
    dc.SetWindowOrg(3, 4);
    dc.SelectObject(Pen(PS_DOT, 0, RGB(1, 2, 3)));
    dc.SelectObject(Brush(HS_CROSS, RGB(4, 5, 6)));
    dc.IntersectClipRect(0, 0, 5, 5);
    dc.SetROP2(R2_XORPEN);
    dc.SetBkMode(TRANSPARENT);
    dc.SetBkColor(RGB(7, 8, 9));
    dc.SetTextColor(RGB(10, 11, 12));
    dc.SetPolyFillMode(WINDING);
    dc.SetStretchBltMode(COLORONCOLOR);
    const int level2 = dc.SaveDC();
    EXPECT_EQ(level1, 1);
    EXPECT_EQ(level2, 2);

    // These changes come after the second save, so a relative restore of -1 has to undo them and
    // bring back the values of level 2.
    dc.SetROP2(R2_NOT);
    dc.SetMapMode(MM_TEXT);
    ASSERT_TRUE(dc.RestoreDC(-1));
    EXPECT_EQ(dc.GetROP2(), R2_XORPEN);
    EXPECT_EQ(dc.GetMapMode(), MM_ANISOTROPIC);
    // This puts a second level back on the stack. Restoring level 1 must discard it too, which is
    // why the next relative restore finds nothing and fails.
    dc.SaveDC();
    ASSERT_TRUE(dc.RestoreDC(level1)) << "an absolute level drops the levels above it";
    EXPECT_FALSE(dc.RestoreDC(-1));

    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    EXPECT_EQ(dc.GetWindowOrg().x, 0);
    EXPECT_EQ(dc.GetCurrentPen(), Pen());
    EXPECT_EQ(dc.GetCurrentBrush(), Brush());
    Region clip;
    // Zero means that no clip region is set, which differs from an empty region that would hide
    // all drawing.
    EXPECT_EQ(dc.GetClipRgn(clip), 0);
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(dc.GetBkColor(), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPolyFillMode(), ALTERNATE);
    EXPECT_EQ(dc.GetStretchBltMode(), BLACKONWHITE);
    EXPECT_FALSE(dc.RestoreDC(0));
    EXPECT_FALSE(dc.RestoreDC(5));
}

TEST(DeviceContextMapping, ClipBoxAnswersLogicalUnits)
{
    QImage image = dctest::Filled(200, 100, 0xFFFFFFFF);
    DeviceContext dc(image);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1, 1);
    dc.SetViewportExt(2, 2);
    RECT box{};
    // With no clip set, the box is the whole surface: 200 by 100 pixels at two pixels per unit is
    // 100 by 50.
    EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 100);
    EXPECT_EQ(box.bottom, 50);

    EXPECT_EQ(dc.IntersectClipRect(10, 10, 20, 30), SIMPLEREGION);
    dc.GetClipBox(&box);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.top, 10);
    EXPECT_EQ(box.right, 20);
    EXPECT_EQ(box.bottom, 30);
    EXPECT_TRUE(dc.PtVisible(15, 15));
    EXPECT_FALSE(dc.PtVisible(25, 15));

    // A rectangle with a hole cannot be described by one rectangle, hence the complex result. The
    // next rectangle lies wholly outside the clip, so nothing is left.
    EXPECT_EQ(dc.ExcludeClipRect(12, 12, 14, 14), COMPLEXREGION);
    EXPECT_EQ(dc.IntersectClipRect(50, 50, 60, 60), NULLREGION);
    EXPECT_EQ(dc.GetClipBox(&box), NULLREGION);
}

TEST(DeviceContextMapping, DeviceCapabilitiesAndPrintingFlag)
{
    QImage image = dctest::Filled(300, 200, 0xFFFFFFFF);
    image.setDotsPerMeterX(11811); // 300 dpi
    image.setDotsPerMeterY(11811);
    DeviceContext screen(image);
    EXPECT_EQ(screen.GetDeviceCaps(HORZRES), 300);
    EXPECT_EQ(screen.GetDeviceCaps(VERTRES), 200);
    // 11811 dots per metre times 0.0254 is 299.9994, so the resolution must be rounded; truncating
    // would report 299.
    EXPECT_EQ(screen.GetDeviceCaps(LOGPIXELSX), 300);
    EXPECT_EQ(screen.GetDeviceCaps(TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_EQ(screen.GetDeviceCaps(BITSPIXEL) * screen.GetDeviceCaps(PLANES), 32);
    EXPECT_FALSE(screen.IsPrinting());

    QImage page = dctest::Filled(400, 500, 0xFFFFFFFF);
    QPainter painter(&page);
    DeviceContext printer(painter, true);
    EXPECT_TRUE(printer.IsPrinting());
    EXPECT_EQ(printer.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(printer.GetDeviceCaps(PHYSICALWIDTH), 400);
    EXPECT_EQ(printer.GetDeviceCaps(PHYSICALOFFSETX), 0);
    printer.SetDeviceCaps(PHYSICALOFFSETX, 75);
    EXPECT_EQ(printer.GetDeviceCaps(PHYSICALOFFSETX), 75);

    // A memory context takes the reference's capabilities; the caller carries the printing flag.
    DeviceContext memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&printer));
    EXPECT_EQ(memory.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
    EXPECT_FALSE(memory.IsPrinting());
    memory.SetPrinting(printer.IsPrinting());
    EXPECT_TRUE(memory.IsPrinting());

    // Copies of a handle share the device context.
    DeviceContext attached(screen);
    attached.SetROP2(R2_XORPEN);
    EXPECT_EQ(screen.GetROP2(), R2_XORPEN);
}

} // namespace
