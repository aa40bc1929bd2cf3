/*
 * Draws shapes through a DeviceContext, mostly onto small in-memory QImages, and compares the
 * resulting pixels with patterns worked out by hand or with a second, reference drawing. Many
 * tests loop over a local table of cases: each pass starts from a fresh image, sets mapping, mode,
 * pen and brush on a new context, draws, then reads the image back through Rgb. The state has to
 * be set before the drawing call, because a call paints with what is selected at that moment.
 * Later tests use a RecordingDeviceContext, which logs the calls and counts the points handed to
 * the painter, and check that outlines reaching far outside a device keep their visible pixels.
 */
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/RecordingDeviceContext.h"
#include "platform/gdi/ScanlineFill.h"

#include "platform/DeviceContextTestSupport.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

using namespace platform;
using dctest::Rgb;

namespace {

// Rgb returns pixels as 0xRRGGBB without alpha, while the RGB() macro packs red into the low byte.
// So a pen of RGB(255, 0, 0) is compared with 0xFF0000, and an image filled with 0xFFFFFFFF reads
// back as this value.
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;

// The on/off runs of row y from x0 on, as a string of 1 (pen colour) and 0 (anything else).
std::string RowBits(const QImage& image, int y, int x0, int x1, std::uint32_t pen)
{
    std::string bits;
    // x1 is exclusive, so the string has x1 - x0 characters, and it is empty when x1 is not
    // greater than x0.
    for (int x = x0; x < x1; ++x)
        bits += Rgb(image, x, y) == pen ? '1' : '0';
    return bits;
}

// Whole copies are appended until the length is reached, then the excess is cut off: a
// 24-character unit asked for 90 characters grows to 96 and loses 6. The unit must not be empty,
// or the loop would never end.
std::string Repeat(const std::string& unit, size_t length)
{
    std::string out;
    while (out.size() < length)
        out += unit;
    return out.substr(0, length);
}

// XOR with the same value twice gives back the start value (d ^ p ^ p == d), so the second drawing
// must hit exactly the pixels of the first, with the same colours. A dash pattern that did not
// restart, or a pixel touched in one pass but not in the other, would leave a trace.
TEST(DeviceContextDraw, XorDrawnTwiceRestoresEveryPixel)
{
    struct Case
    {
        const char* name;
        Pen pen;
        // Run twice per case, so it has to set its own start point; the line case calls MoveTo for
        // that reason.
        std::function<void(DeviceContext&)> draw;
    };
    const POINT zigzag[] = {{3, 3}, {60, 17}, {12, 40}, {70, 55}, {70, 5}};
    // The edges of this star cross each other, so the fill has to cope with an outline that
    // intersects itself.
    const POINT star[] = {{40, 2}, {52, 60}, {2, 22}, {78, 22}, {28, 60}};
    const Case cases[] = {
        {"line", Pen(PS_SOLID, 0, RGB(255, 255, 255)),
         [](DeviceContext& dc) { dc.MoveTo(1, 2), dc.LineTo(77, 41); }},
        {"dotted polyline", Pen(PS_DOT, 0, RGB(255, 255, 255)),
         [&](DeviceContext& dc) { dc.Polyline(zigzag, 5); }},
        {"wide polyline", Pen(PS_SOLID, 7, RGB(0, 255, 0)),
         [&](DeviceContext& dc) { dc.Polyline(zigzag, 5); }},
        {"filled star", Pen(PS_SOLID, 0, RGB(255, 0, 0)), [&](DeviceContext& dc) { dc.Polygon(star, 5); }},
        {"ellipse", Pen(PS_DASHDOT, 0, RGB(0, 0, 255)), [](DeviceContext& dc) { dc.Ellipse(5, 5, 70, 50); }},
        {"round rect", Pen(PS_SOLID, 3, RGB(9, 9, 9)),
         [](DeviceContext& dc) { dc.RoundRect(5, 5, 70, 50, 20, 10); }},
    };
    for (const Case& c : cases) {
        // Noise rather than a flat colour gives the pixels differing start values, so a result
        // that merely happens to match one background would not pass.
        const QImage original = dctest::Noise(80, 64);
        QImage image = original;
        DeviceContext dc(image);
        dc.SetROP2(R2_XORPEN);
        dc.SelectObject(c.pen);
        dc.SelectObject(Brush(RGB(0x55, 0xAA, 0x33)));
        c.draw(dc);
        // Without this check a draw call that does nothing would pass the restore check below.
        EXPECT_FALSE(dctest::SamePixels(image, original)) << c.name;
        c.draw(dc);
        EXPECT_TRUE(dctest::SamePixels(image, original)) << c.name;
    }
}

TEST(DeviceContextDraw, CosmeticStylesUseTheOriginalPixelPatterns)
{
    struct Case
    {
        DWORD style;
        // One period of the pattern, one character per pixel; Repeat stretches it to the length of
        // the line.
        std::string unit;
    };
    const Case cases[] = {
        {PS_SOLID, "1"},
        {PS_DOT, "111000"},
        {PS_DASH, std::string(18, '1') + std::string(6, '0')},
        {PS_DASHDOT, std::string(9, '1') + "000000" + "111" + "000000"},
        {PS_DASHDOTDOT, std::string(9, '1') + "000111000111000"},
    };
    for (const Case& c : cases) {
        QImage image = dctest::Filled(100, 10, 0xFFFFFFFF);
        DeviceContext dc(image);
        dc.SetAntialiasing(false);
        dc.SetBkMode(TRANSPARENT);
        dc.SelectObject(Pen(static_cast<int>(c.style), 0, RGB(0, 0, 0)));
        dc.MoveTo(0, 5);
        // The end point is exclusive, so the line covers x = 0 to 89, 90 pixels. That is 15 full
        // periods of the 6-pixel dot pattern, or 3 periods of a 24-pixel pattern and 18 pixels of
        // a fourth, so the wrap-around is tested too.
        dc.LineTo(90, 5);
        EXPECT_EQ(RowBits(image, 5, 0, 90, kBlack), Repeat(c.unit, 90)) << c.style;
        EXPECT_EQ(Rgb(image, 90, 5), kWhite) << "the last point is not drawn";
    }
}

// The pattern is counted per pixel over the whole polyline. The corner pixel (6, 2) belongs to the
// second segment, as the end of the first is not drawn.
TEST(DeviceContextDraw, StyleRunsOnAcrossPolylineCornersAndGapsTakeTheBackground)
{
    QImage image = dctest::Filled(40, 40, 0xFFFFFFFF);
    DeviceContext dc(image);
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(RGB(255, 0, 0));
    dc.SelectObject(Pen(PS_DOT, 0, RGB(0, 0, 255)));
    const POINT corner[] = {{2, 2}, {6, 2}, {6, 20}};
    dc.Polyline(corner, 3);
    // 4 pixels along the top (on, on, on, off), then down from (6, 2) with the count running on.
    const std::uint32_t blue = 0x0000FF;
    const std::uint32_t red = 0xFF0000;
    const std::uint32_t expectedTop[] = {blue, blue, blue, red};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Rgb(image, 2 + i, 2), expectedTop[i]) << i;
    // The count is 4 at the corner. Counts 4 and 5 are the rest of the gap (red), 6 to 8 are on
    // (blue), 9 to 11 off, and 12 is on again.
    const std::uint32_t expectedDown[] = {red, red, blue, blue, blue, red, red, red, blue};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(Rgb(image, 6, 2 + i), expectedDown[i]) << i;
    // This pixel would have count 22, and 22 % 6 = 4 is a gap, which would be red here. White
    // therefore shows that the end point was left out, not that it fell into a gap.
    EXPECT_EQ(Rgb(image, 6, 20), kWhite);

    // A new call starts the pattern again.
    dc.MoveTo(10, 30);
    // Six pixels are exactly one dot period, so a count carried over from the polyline would show
    // as a shifted string.
    dc.LineTo(16, 30);
    EXPECT_EQ(RowBits(image, 30, 10, 16, blue), "111000");
}

TEST(DeviceContextDraw, AbsurdCoordinatesDrawOnlyWhatIsVisible)
{
    // Points far outside the device are walked only where they are visible; the dot pattern keeps
    // its count over the part that was skipped (device coordinates stop at 2^29).
    QImage image = dctest::Filled(40, 20, 0xFFFFFFFF);
    DeviceContext dc(image);
    dc.SetBkMode(TRANSPARENT);
    dc.SelectObject(Pen(PS_DOT, 0, RGB(0, 0, 0)));
    // Both ends fit a 32-bit int, but their distance of 4,000,000,000 does not, so the line also
    // exercises the width of the arithmetic.
    dc.MoveTo(-2000000000, 10);
    dc.LineTo(2000000000, 10);
    // The start is held at -2^29, so pixel x is number x + 2^29 of the line. As 2^29 % 6 is 2, x =
    // 0 is the last pixel of a dot, x = 1 to 3 are a gap and x = 4 starts the next dot.
    for (int x = 0; x < 40; ++x)
        ASSERT_EQ(Rgb(image, x, 10), ((x + (1 << 29)) % 6) < 3 ? kBlack : kWhite) << x;

    const POINT far[] = {{-2000000000, -2000000000}, {2000000000, 5}, {7, 2000000000}};
    const std::function<void(DeviceContext&)> draws[] = {
        [&](DeviceContext& d) { d.Polygon(far, 3); },
        [&](DeviceContext& d) { d.Polyline(far, 3); },
        [](DeviceContext& d) { d.Ellipse(-2000000000, -2000000000, 2000000000, 2000000000); },
        [](DeviceContext& d) { d.RoundRect(-2000000000, -3, 2000000000, 2000000000, 2000000000, 99); },
        [](DeviceContext& d) { d.Rectangle(-2000000000, -2000000000, 2000000000, 2000000000); },
    };
    // No pixels are compared here: the calls just have to come back in reasonable time without
    // failing. R2_COPYPEN takes the antialiased way, as a new context has antialiasing on, and
    // R2_XORPEN the way without it.
    for (const int rop : {R2_COPYPEN, R2_XORPEN}) {
        for (const auto& draw : draws) {
            QImage target = dctest::Filled(40, 20, 0xFFFFFFFF);
            DeviceContext d(target);
            d.SetROP2(rop);
            d.SelectObject(Pen(PS_DASH, 0, RGB(255, 0, 0)));
            d.SelectObject(Brush(HS_CROSS, RGB(0, 0, 255)));
            draw(d);
            // The same shape once more with a wide pen, whose outline has an area of its own,
            // unlike the thin dashed one before.
            d.SelectObject(Pen(PS_SOLID, 5, RGB(255, 0, 0)));
            draw(d);
        }
    }
}

// The hatch is tied to the device origin and repeats every 8 pixels, wherever the shape lies. The
// horizontal hatch, for example, colours rows 11, 19, 27 and 35 of a square that starts at row 5.
TEST(DeviceContextDraw, HatchGapsShowTheBackgroundOnlyWhenOpaque)
{
    struct Case
    {
        int hatch;
        // Tells whether device pixel (x, y) lies on a hatch line; the other pixels inside the
        // square are gaps.
        std::function<bool(int, int)> line;
    };
    const Case cases[] = {
        {HS_HORIZONTAL, [](int, int y) { return (y & 7) == 3; }},
        {HS_VERTICAL, [](int x, int) { return (x & 7) == 4; }},
        {HS_FDIAGONAL, [](int x, int y) { return (x & 7) == (y & 7); }},
        {HS_BDIAGONAL, [](int x, int y) { return ((x & 7) + (y & 7)) == 7; }},
        {HS_CROSS, [](int x, int y) { return (y & 7) == 3 || (x & 7) == 4; }},
        {HS_DIAGCROSS, [](int x, int y) { return (x & 7) == (y & 7) || ((x & 7) + (y & 7)) == 7; }},
    };
    const std::uint32_t hatchColor = 0x00FF00;
    const std::uint32_t back = 0x0000FF;
    for (const Case& c : cases) {
        for (const int mode : {OPAQUE, TRANSPARENT}) {
            QImage image = dctest::Filled(40, 40, 0xFFFFFFFF);
            DeviceContext dc(image);
            dc.SetBkMode(mode);
            dc.SetBkColor(RGB(0, 0, 255));
            // An outline would cover hatch pixels at the border and break the check that starts
            // right at the square's first row and column.
            dc.SelectStockObject(NULL_PEN);
            dc.SelectObject(Brush(c.hatch, RGB(0, 255, 0)));
            // Without a pen the polygon covers 5 to 36 in both directions, 32 pixels or four hatch
            // periods. Starting at 5, not at a multiple of 8, shows a pattern tied to the shape's
            // corner as wrong.
            const POINT square[] = {{5, 5}, {37, 5}, {37, 37}, {5, 37}};
            dc.Polygon(square, 4);
            for (int y = 5; y < 37; ++y) {
                for (int x = 5; x < 37; ++x) {
                    const std::uint32_t expected =
                        c.line(x, y) ? hatchColor : (mode == OPAQUE ? back : kWhite);
                    ASSERT_EQ(Rgb(image, x, y), expected)
                        << c.hatch << " mode " << mode << " at " << x << "," << y;
                }
            }
            // These two pixels lie diagonally just outside the square: before its first corner and
            // on its excluded far corner.
            EXPECT_EQ(Rgb(image, 4, 4), kWhite);
            EXPECT_EQ(Rgb(image, 37, 37), kWhite);
        }
    }
}

// A rectangle drawn with a null pen loses one more row and column: Rectangle(10, 20, 30, 40) ends
// at (29, 39) with a pen but at (28, 38) without. FillRect is not affected by this and reaches
// (29, 39).
TEST(DeviceContextDraw, BoxShapesCoverTheirRectangleWithoutRightAndBottomEdges)
{
    struct Case
    {
        const char* name;
        bool nullPen;
        bool fillRect;
        // Built from two points, so both corners are included, unlike the right and bottom of a
        // RECT.
        QRect covered;
    };
    const Case cases[] = {
        {"rectangle with pen", false, false, QRect(QPoint(10, 20), QPoint(29, 39))},
        {"rectangle with null pen", true, false, QRect(QPoint(10, 20), QPoint(28, 38))},
        {"fill rect", true, true, QRect(QPoint(10, 20), QPoint(29, 39))},
    };
    for (const Case& c : cases) {
        for (const bool antialias : {false, true}) {
            QImage image = dctest::Filled(50, 50, 0xFFFFFFFF);
            DeviceContext dc(image);
            dc.SetAntialiasing(antialias);
            // Brush and expected outline are both black, so outline and inside can be compared as
            // one area. The first case selects no pen and relies on the context's initial pen to
            // draw that outline.
            dc.SelectObject(Brush(RGB(0, 0, 0)));
            if (c.nullPen)
                dc.SelectStockObject(NULL_PEN);
            if (c.fillRect)
                dc.FillRect(RECT{30, 40, 10, 20}, Brush(RGB(0, 0, 0)));
            else
                dc.Rectangle(10, 20, 30, 40);
            for (int y = 0; y < 50; ++y) {
                for (int x = 0; x < 50; ++x)
                    ASSERT_EQ(Rgb(image, x, y), c.covered.contains(x, y) ? kBlack : kWhite)
                        << c.name << " aa " << antialias << " at " << x << "," << y;
            }
        }
    }
}

TEST(DeviceContextDraw, PolygonFillModes)
{
    // A five-pointed star drawn in one stroke: its centre is inside only by winding.
    const POINT star[] = {{50, 2}, {79, 92}, {2, 36}, {98, 36}, {21, 92}};
    for (const int mode : {ALTERNATE, WINDING}) {
        QImage image = dctest::Filled(100, 100, 0xFFFFFFFF);
        DeviceContext dc(image);
        dc.SetAntialiasing(false);
        dc.SelectStockObject(NULL_PEN);
        dc.SelectStockObject(BLACK_BRUSH);
        dc.SetPolyFillMode(mode);
        dc.Polygon(star, 5);
        // The outline winds twice round the centre. Twice is not zero, so WINDING fills it, but it
        // is even, so ALTERNATE leaves a hole.
        EXPECT_EQ(Rgb(image, 50, 50), mode == WINDING ? kBlack : kWhite);
        // The upper point of the star is wound once, so both modes fill it.
        EXPECT_EQ(Rgb(image, 50, 20), kBlack);
    }
}

// The pen is 10 wide, so a square or round cap reaches 5 pixels past each end of the line, while a
// flat cap stops at the end itself.
TEST(DeviceContextDraw, WidePensHaveTheirEndCaps)
{
    struct Case
    {
        DWORD cap;
        // The cap covers pixels past the end of the line, such as (17, 20), 3 pixels before the
        // start at x = 20.
        bool beyondEnd;
        // The cap also fills the corner of the square around the end point. The probe is 4 pixels
        // left and 4 up, about 5.7 away, so it lies within a square cap but outside a round one of
        // radius 5.
        bool corner;
    };
    const Case cases[] = {
        {PS_ENDCAP_FLAT, false, false},
        {PS_ENDCAP_SQUARE, true, true},
        {PS_ENDCAP_ROUND, true, false},
    };
    for (const Case& c : cases) {
        QImage image = dctest::Filled(60, 40, 0xFFFFFFFF);
        DeviceContext dc(image);
        dc.SetAntialiasing(false);
        dc.SelectObject(Pen::Extended(PS_GEOMETRIC | PS_SOLID | c.cap | PS_JOIN_MITER, 10, RGB(0, 0, 0)));
        dc.MoveTo(20, 20);
        dc.LineTo(40, 20);
        EXPECT_EQ(Rgb(image, 30, 16), kBlack) << c.cap;
        EXPECT_EQ(Rgb(image, 30, 26), kWhite) << c.cap << ": five pixels either side of the centre line";
        EXPECT_EQ(Rgb(image, 17, 20), c.beyondEnd ? kBlack : kWhite) << c.cap;
        EXPECT_EQ(Rgb(image, 16, 16), c.corner ? kBlack : kWhite) << c.cap;

        // A zero-length segment is a dot of the pen's width, except with flat ends.
        QImage dotImage = dctest::Filled(60, 40, 0xFFFFFFFF);
        DeviceContext dotDc(dotImage);
        dotDc.SetAntialiasing(false);
        dotDc.SelectObject(Pen::Extended(PS_GEOMETRIC | PS_SOLID | c.cap | PS_JOIN_MITER, 10, RGB(0, 0, 0)));
        dotDc.MoveTo(30, 20);
        dotDc.LineTo(30, 20);
        EXPECT_EQ(Rgb(dotImage, 30, 20), c.beyondEnd ? kBlack : kWhite) << c.cap;
        // The dot reaches 5 pixels from its centre, so a probe 3 pixels away is covered, and the
        // one 7 pixels below it is not.
        EXPECT_EQ(Rgb(dotImage, 33, 20), c.beyondEnd ? kBlack : kWhite) << c.cap;
        EXPECT_EQ(Rgb(dotImage, 30, 27), kWhite) << c.cap;
        EXPECT_EQ(Rgb(dotImage, 26, 16), c.corner ? kBlack : kWhite) << c.cap;
    }

    // A pen of CreatePen wider than one unit is measured in logical units.
    QImage image = dctest::Filled(60, 40, 0xFFFFFFFF);
    DeviceContext dc(image);
    dc.SetAntialiasing(false);
    // The map mode comes first, as GDI ignores window and viewport extents in the modes with a
    // fixed scale.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1, 1);
    dc.SetViewportExt(4, 4);
    dc.SelectObject(Pen(PS_SOLID, 2, RGB(0, 0, 0)));
    dc.MoveTo(2, 5);
    dc.LineTo(12, 5);
    // One unit is 4 pixels, so the line lies at device row 20 and the pen is 2 * 4 = 8 pixels
    // wide. It covers rows 16 to 23, so 17 is black and 24 is already white.
    EXPECT_EQ(Rgb(image, 24, 17), kBlack);
    EXPECT_EQ(Rgb(image, 24, 24), kWhite);
}

// The miter limit is the longest miter, from the inner to the outer corner of the join, over the
// pen's width; a join whose miter is longer is bevelled, not cut short.
TEST(DeviceContextDraw, MiterLimitIsTheMiterLengthOverTheWidth)
{
    // A V pointing right whose half angle has a sine of about 1/3: its miter is 2.97 widths long, and
    // with a 20-unit pen the tip lies 29.7 units beyond the vertex at (100, 60), a bevel 3.4 beyond.
    const int h = static_cast<int>(std::lround(70 * std::tan(std::asin(1.0 / 3))));
    const POINT v[3] = {{30, 60 - h}, {100, 60}, {30, 60 + h}};
    struct Case
    {
        float limit;
        bool mitred;
    };
    // 3.1 and 2.9 lie close on either side of the join's ratio of 2.97, so a limit measured in
    // another way, such as from the half width, would put one of them on the wrong side.
    for (const Case c : {Case{10, true}, Case{3.1f, true}, Case{2.9f, false}, Case{1.5f, false}}) {
        QImage image = dctest::Filled(160, 120, 0xFFFFFFFF);
        DeviceContext dc(image);
        dc.SetAntialiasing(false);
        dc.SetMiterLimit(c.limit);
        dc.SelectObject(
            Pen::Extended(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 20, RGB(0, 0, 0)));
        dc.Polyline(v, 3);
        // Even the bevel reaches to about x = 103.4, so this pixel is black with every limit.
        EXPECT_EQ(Rgb(image, 102, 60), kBlack) << c.limit;
        EXPECT_EQ(Rgb(image, 110, 60), c.mitred ? kBlack : kWhite) << c.limit;
        // Close to the tip at about 129.7, so a miter that is shortened to the limit instead of
        // bevelled or drawn in full would show between this probe and the one at 110.
        EXPECT_EQ(Rgb(image, 124, 60), c.mitred ? kBlack : kWhite) << c.limit;
        EXPECT_EQ(Rgb(image, 133, 60), kWhite) << c.limit;
    }
}

// One logical unit is 4 pixels here. A width of 0 and a cosmetic pen stay one pixel wide, while
// the other widths are scaled: 1 becomes 4 pixels and 2 becomes 8.
TEST(DeviceContextDraw, PenWidthFollowsTheMappingUnlessCosmetic)
{
    struct Case
    {
        const char* name;
        Pen pen;
        // The expected thickness in device pixels, not in logical units.
        int pixels;
    };
    const Case cases[] = {
        {"width 0", Pen(PS_SOLID, 0, RGB(0, 0, 0)), 1},
        {"width 1", Pen(PS_SOLID, 1, RGB(0, 0, 0)), 4},
        {"dotted width 1", Pen(PS_DOT, 1, RGB(0, 0, 0)), 4},
        {"extended cosmetic", Pen::Extended(PS_COSMETIC | PS_SOLID, 1, RGB(0, 0, 0)), 1},
        {"extended geometric", Pen::Extended(PS_GEOMETRIC | PS_ENDCAP_FLAT, 2, RGB(0, 0, 0)), 8},
    };
    for (const Case& c : cases) {
        QImage image = dctest::Filled(80, 40, 0xFFFFFFFF);
        DeviceContext dc(image);
        dc.SetAntialiasing(false);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(1, 1);
        dc.SetViewportExt(4, 4);
        dc.MoveTo(2, 5);
        dc.SelectObject(c.pen);
        dc.LineTo(18, 5);
        // The line runs from device x = 8 to 72, so column 40 cuts it far from both ends and caps
        // cannot change the count.
        int pixels = 0;
        for (int y = 0; y < 40; ++y)
            pixels += Rgb(image, 40, y) == kBlack;
        EXPECT_EQ(pixels, c.pixels) << c.name;
    }
}

TEST(DeviceContextDraw, AntialiasingOnlyForCopyPenDrawing)
{
    // Counts pixels that are neither black nor white. The drawings here use just these two
    // colours, so anything between them comes from antialiased edges.
    auto countMixed = [](const QImage& image) {
        int mixed = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const std::uint32_t c = Rgb(image, x, y);
                mixed += c != kWhite && c != kBlack;
            }
        }
        return mixed;
    };
    for (const int rop : {R2_COPYPEN, R2_XORPEN}) {
        for (const bool antialias : {false, true}) {
            QImage image = dctest::Filled(60, 60, 0xFFFFFFFF);
            DeviceContext dc(image);
            dc.SetAntialiasing(antialias);
            dc.SetROP2(rop);
            dc.SelectStockObject(BLACK_BRUSH);
            // Under XOR a white pen turns the white background black, and the black brush leaves
            // it alone. The colour is chosen so that both modes give black and white, and mixed
            // pixels can come from antialiasing alone.
            dc.SelectObject(
                Pen(PS_SOLID, 3,
                    RGB(rop == R2_XORPEN ? 255 : 0, rop == R2_XORPEN ? 255 : 0, rop == R2_XORPEN ? 255 : 0)));
            dc.Ellipse(5, 5, 55, 45);
            EXPECT_EQ(countMixed(image) > 0, antialias && rop == R2_COPYPEN) << rop << " " << antialias;
        }
    }

    // Level and upright one-pixel lines stay crisp when antialiased.
    QImage image = dctest::Filled(60, 60, 0xFFFFFFFF);
    DeviceContext dc(image);
    ASSERT_TRUE(dc.GetAntialiasing());
    // No pen is selected, so this also covers the initial pen: black and one pixel wide.
    const POINT corner[] = {{5, 5}, {40, 5}, {40, 30}};
    dc.Polyline(corner, 3);
    EXPECT_EQ(countMixed(image), 0);
    EXPECT_EQ(Rgb(image, 5, 5), kBlack);
    EXPECT_EQ(Rgb(image, 40, 5), kBlack);
    EXPECT_EQ(Rgb(image, 40, 29), kBlack);
}

// The path is given in logical units, here 2 pixels each, but clips device pixels: (26, 2) becomes
// (52, 4). The clip has hard edges although antialiasing is on, so each pixel must be fully black
// or white.
TEST(DeviceContextDraw, ClipPathLimitsAFill)
{
    QImage image = dctest::Filled(60, 60, 0xFFFFFFFF);
    DeviceContext dc(image);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(10, 10);
    dc.SetViewportExt(20, 20);
    ASSERT_TRUE(dc.BeginPath());
    const POINT triangle[] = {{2, 2}, {26, 2}, {2, 26}};
    dc.Polygon(triangle, 3);
    dc.CloseFigure();
    ASSERT_TRUE(dc.EndPath());
    EXPECT_EQ(Rgb(image, 10, 10), kWhite) << "drawing inside a path draws nothing";
    // Saved before the clip is set, so that RestoreDC can take the clip away again for the second
    // half, while the mapping stays in force.
    const int saved = dc.SaveDC();
    ASSERT_TRUE(dc.SelectClipPath(RGN_AND));
    // In device pixels this is 0 to 60, the whole image, so what stays white was held back by the
    // clip.
    dc.FillRect(RECT{0, 0, 30, 30}, Brush(RGB(0, 0, 0)));
    dc.RestoreDC(saved);
    Region expected;
    const POINT deviceTriangle[] = {{4, 4}, {52, 4}, {4, 52}};
    expected.CreatePolygonRgn(deviceTriangle, 3, ALTERNATE);
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(Rgb(image, x, y), expected.PtInRegion(x, y) ? kBlack : kWhite) << x << "," << y;
    }

    // RGN_COPY replaces the clip; the path is used up by selecting it.
    dc.IntersectClipRect(0, 0, 1, 1);
    dc.BeginPath();
    dc.Rectangle(20, 20, 25, 25);
    dc.EndPath();
    EXPECT_TRUE(dc.SelectClipPath(RGN_COPY));
    EXPECT_FALSE(dc.SelectClipPath(RGN_COPY));
    RECT box{};
    // The box comes back in logical units, so its edges equal the arguments of Rectangle, not the
    // doubled device values.
    dc.GetClipBox(&box);
    EXPECT_EQ(box.left, 20);
    EXPECT_EQ(box.right, 25);
}

// A clip path reaching far past the device, as an arc text with a far centre makes one, is cut to the
// device before it is filled: the clip holds the same pixels of the device and none beyond it.
TEST(DeviceContextDraw, AClipPathReachingFarIsCutToTheDevice)
{
    QImage image = dctest::Filled(60, 60, 0xFFFFFFFF);
    DeviceContext dc(image);
    // Its slanted side crosses the device along x = y + 10.
    const POINT far[] = {{-100000000, -100000000}, {100000020, 100000000}, {-100000000, 100000000}};
    ASSERT_TRUE(dc.BeginPath());
    dc.Polygon(far, 3);
    ASSERT_TRUE(dc.EndPath());
    ASSERT_TRUE(dc.SelectClipPath(RGN_COPY));
    Region clip;
    // A return value of 1 means that a clip is set; without one there would be nothing to compare.
    ASSERT_EQ(dc.GetClipRgn(clip), 1);
    const QRect device(0, 0, 60, 60);
    EXPECT_TRUE(device.contains(clip.ToQRegion().boundingRect()));
    QPolygonF whole;
    for (const POINT& p : far)
        whole << QPointF(p.x, p.y);
    // The reference fills the uncut triangle and cuts the result to the device afterwards. Cutting
    // the outline first must give the same pixels, also along the slanted side.
    EXPECT_EQ(clip.ToQRegion(), raster::PolygonRegion({whole}, false) & device);
    // Points inside have x less than about y + 10: 5 < 40 holds here, 50 < 20 does not at the next
    // probe.
    EXPECT_TRUE(clip.PtInRegion(5, 30));
    EXPECT_FALSE(clip.PtInRegion(50, 10));
}

// The calls between BeginPath and EndPath collect two figures, a closed triangle and an open
// curve. Painting uses the pen and brush of the context and consumes the path.
TEST(DeviceContextDraw, PathsFillAndStrokeWhatWasAdded)
{
    QImage image = dctest::Filled(40, 40, 0xFFFFFFFF);
    DeviceContext dc(image);
    dc.SetAntialiasing(false);
    dc.SelectStockObject(BLACK_BRUSH);
    dc.SelectObject(Pen(PS_SOLID, 0, RGB(255, 0, 0)));
    EXPECT_FALSE(dc.FillPath()) << "no path yet";
    dc.BeginPath();
    dc.MoveTo(5, 5);
    dc.LineTo(30, 5);
    dc.LineTo(30, 30);
    // Adds the side from (30, 30) back to (5, 5). PolyBezier then starts a new figure with its own
    // first point, so the curve is not joined to the triangle.
    dc.CloseFigure();
    const POINT curve[] = {{5, 35}, {10, 25}, {20, 45}, {35, 35}};
    dc.PolyBezier(curve, 4);
    dc.EndPath();
    ASSERT_TRUE(dc.StrokeAndFillPath());
    EXPECT_EQ(Rgb(image, 25, 10), kBlack);
    // The corner belongs to both fill and outline; red shows that the outline is painted over the
    // fill.
    EXPECT_EQ(Rgb(image, 5, 5), 0xFF0000u);
    EXPECT_EQ(Rgb(image, 17, 17), 0xFF0000u) << "the closing diagonal is stroked";
    // Lies below the closing diagonal, outside the triangle, and above the curve.
    EXPECT_EQ(Rgb(image, 10, 20), kWhite);
    EXPECT_FALSE(dc.StrokePath()) << "the path was used up";
}

// In the pixels checked here, the toggled ones have an even x + y: (4, 4) and (13, 9) change, (5,
// 4) and (12, 9) do not. Toggling means that drawing the same frame again removes it.
TEST(DeviceContextDraw, FocusRectangleTogglesEveryOtherFramePixel)
{
    const QImage original = dctest::Filled(30, 30, 0xFFFFFFFF);
    QImage image = original;
    DeviceContext dc(image);
    dc.DrawFocusRect(RECT{4, 4, 14, 10});
    EXPECT_EQ(Rgb(image, 4, 4), kBlack);
    EXPECT_EQ(Rgb(image, 5, 4), kWhite);
    EXPECT_EQ(Rgb(image, 6, 4), kBlack);
    EXPECT_EQ(Rgb(image, 13, 9), kBlack);
    EXPECT_EQ(Rgb(image, 12, 9), kWhite);
    EXPECT_EQ(Rgb(image, 4, 6), kBlack);
    EXPECT_EQ(Rgb(image, 8, 6), kWhite) << "inside is untouched";
    EXPECT_EQ(Rgb(image, 14, 4), kWhite) << "right edge is exclusive";
    dc.DrawFocusRect(RECT{4, 4, 14, 10});
    EXPECT_TRUE(dctest::SamePixels(image, original));
}

TEST(DeviceContextDraw, ClipRegionLimitsDrawingAndRegionsPaint)
{
    QImage image = dctest::Filled(40, 40, 0xFFFFFFFF);
    DeviceContext dc(image);
    Region clip;
    clip.CreateEllipticRgn(0, 0, 40, 40);
    dc.SelectClipRgn(&clip);
    dc.FillRect(RECT{0, 0, 40, 40}, Brush(RGB(0, 0, 0)));
    EXPECT_EQ(Rgb(image, 0, 0), kWhite);
    EXPECT_EQ(Rgb(image, 20, 20), kBlack);

    Region square;
    square.CreateRectRgn(10, 10, 20, 20);
    // A null region removes the clip, so the calls below work on the whole image again.
    dc.SelectClipRgn(nullptr);
    // The square was black from the fill above and becomes white, while its surroundings stay
    // black for the last check.
    dc.InvertRgn(square);
    EXPECT_EQ(Rgb(image, 15, 15), kWhite);
    dc.FillRgn(square, Brush(HS_HORIZONTAL, RGB(255, 0, 0)));
    dc.SetBkColor(RGB(0, 255, 0));
    // The second fill runs after the change of background colour and must repaint the gaps with
    // it. Rows 11 and 19 are hatch lines (y & 7 == 3), row 12 is a gap.
    dc.FillRgn(square, Brush(HS_HORIZONTAL, RGB(255, 0, 0)));
    EXPECT_EQ(Rgb(image, 15, 12), 0x00FF00u) << "hatch gaps of a region fill take the background";
    EXPECT_EQ(Rgb(image, 15, 11), 0xFF0000u);
    EXPECT_EQ(Rgb(image, 15, 19), 0xFF0000u);
    EXPECT_EQ(Rgb(image, 15, 20), kBlack);
}

// FillRect on a bitmap, pixel by pixel (no antialiasing or a patterned brush), covers the pixels a
// region of the same rectangle does: inside the clip, without the right and bottom edges.
TEST(DeviceContextDraw, FillRectOnABitmapCoversWhatTheRectangleRegionDoes)
{
    struct Case
    {
        const char* name;
        bool antialias;
        Brush brush;
        bool clipped;
    };
    const Case cases[] = {
        {"solid", false, Brush(RGB(0, 0, 255)), false},
        {"solid clipped", false, Brush(RGB(0, 0, 255)), true},
        {"hatched clipped", false, Brush(HS_DIAGCROSS, RGB(255, 0, 0)), true},
        {"hatched antialiased", true, Brush(HS_CROSS, RGB(255, 0, 0)), true},
        {"solid antialiased", true, Brush(RGB(0, 0, 255)), false},
        {"solid antialiased clipped", true, Brush(RGB(0, 0, 255)), true},
    };
    const RECT box{5, 6, 33, 30};
    for (const Case& c : cases) {
        QImage filled = dctest::Noise(40, 40, 3);
        QImage expected = filled;
        DeviceContext dc(filled);
        DeviceContext reference(expected);
        Region clip;
        clip.CreateEllipticRgn(2, 10, 30, 38);
        // Both contexts must get identical settings, or a difference would say nothing about the
        // fills.
        for (DeviceContext* d : {&dc, &reference}) {
            d->SetAntialiasing(c.antialias);
            d->SetBkColor(RGB(0, 255, 0));
            if (c.clipped)
                d->SelectClipRgn(&clip);
        }
        dc.FillRect(box, c.brush);
        Region square;
        square.CreateRectRgnIndirect(box);
        reference.FillRgn(square, c.brush);
        EXPECT_TRUE(dctest::SamePixels(filled, expected)) << c.name;
        // The unclipped cases all use the solid blue brush, so fixed colours can be checked. Left
        // and top are included, and 33 and 30 are the first column and row outside the box.
        if (!c.clipped) {
            EXPECT_EQ(Rgb(filled, 5, 6), 0x0000FFu) << c.name;
            EXPECT_EQ(Rgb(filled, 32, 29), 0x0000FFu) << c.name;
            EXPECT_NE(Rgb(filled, 33, 29), 0x0000FFu) << c.name;
            EXPECT_NE(Rgb(filled, 32, 30), 0x0000FFu) << c.name;
        }
        // The fourth byte of a pixel is alpha in Qt's 32-bit ARGB formats on little-endian
        // machines. It must stay 0xFF, so that a fill does not leave transparent pixels behind.
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(filled.constScanLine(y)[4 * x + 3], 0xFF) << c.name << " " << x << "," << y;
    }
}

// A log line holds the call with its device state: pen as style/width/rrggbb, brush as
// kind/rrggbb. LineTo logs no brush and FillPath no pen, as they do not use them.
TEST(DeviceContextDraw, RecordingContextLogsPrimitivesWithPenAndBrush)
{
    RecordingDeviceContext dc(50, 50);
    // Three different bytes, so swapped colour channels would show in the log text.
    dc.SelectObject(Pen(PS_DOT, 0, RGB(0x12, 0x34, 0x56)));
    dc.SelectObject(Brush(RGB(255, 0, 0)));
    const POINT quad[] = {{1, 1}, {20, 1}, {20, 20}, {1, 20}};
    dc.Polygon(quad, 4);
    dc.SetROP2(R2_XORPEN);
    dc.MoveTo(0, 0);
    dc.LineTo(10, 10);
    dc.BeginPath();
    dc.Rectangle(0, 0, 5, 5);
    dc.EndPath();
    dc.FillPath();
    // MoveTo and the path's own calls add no lines: the start point appears in the LineTo entry,
    // and the rectangle is counted as the one figure of FillPath.
    ASSERT_EQ(dc.Lines().size(), 3u);
    EXPECT_EQ(dc.Lines()[0], "Polygon 4 pts pen=dot/0/123456 brush=solid/ff0000");
    // R2_XORPEN has the value 7. The polygon above was drawn with the initial mode, and its entry
    // carries no rop2 part.
    EXPECT_EQ(dc.Lines()[1], "LineTo 0,0,10,10 pen=dot/0/123456 rop2=7");
    EXPECT_EQ(dc.Lines()[2], "FillPath 1 figures brush=solid/ff0000 rop2=7");
    // The polygon covers this pixel, and the XOR line ends here without drawing its last point, so
    // the red is unchanged.
    EXPECT_EQ(Rgb(dc.Image(), 10, 10), 0xFF0000u) << "it draws as well";

    // A context attached to it records into the same log.
    DeviceContext attached(dc);
    attached.Ellipse(0, 0, 4, 4);
    EXPECT_EQ(dc.Lines().size(), 4u);
    dc.Clear();
    EXPECT_TRUE(dc.Lines().empty());
}

// Outlines of many points far past the device, for the antialiased drawings below.
std::vector<POINT> Star(double cx, double cy, double radius)
{
    // Every second point of a pentagon: the edges cross and the middle is wound twice.
    std::vector<POINT> points;
    for (int k = 0; k < 5; ++k) {
        // Starts straight up, as y grows downwards, and steps by 144 degrees; five steps make two
        // full turns. With centre (512, 512) and radius 480 the first point is (512, 32).
        const double a = -std::numbers::pi / 2 + k * 4 * std::numbers::pi / 5;
        points.push_back(POINT{static_cast<int>(std::lround(cx + radius * std::cos(a))),
                               static_cast<int>(std::lround(cy + radius * std::sin(a)))});
    }
    return points;
}

// Yields steps * turns points, with the radius growing by growth per turn. Circle(512, 512, 420,
// 400, 2, 30) gives 800 points, the radius running from 420 to just under 480. The first point is
// not repeated at the end, so closing the outline is left to the drawing call.
std::vector<POINT> Circle(double cx, double cy, double radius, int steps, int turns = 1, double growth = 0)
{
    std::vector<POINT> points;
    for (int k = 0; k < steps * turns; ++k) {
        const double a = 2 * std::numbers::pi * k / steps;
        const double r = radius + growth * k / steps;
        points.push_back(POINT{static_cast<int>(std::lround(cx + r * std::cos(a))),
                               static_cast<int>(std::lround(cy + r * std::sin(a)))});
    }
    return points;
}

// An outline reaching far past an antialiasing device is cut down before the painter gets it, without
// changing a visible pixel: a window onto the drawing matches the same part of the whole drawing, drawn
// on a device large enough to take it uncut.
TEST(DeviceContextDraw, FarOutlinesCutForTheAntialiasingPainterKeepTheirVisiblePixels)
{
    constexpr int kWhole = 1024;
    constexpr int kWindow = 48;
    enum class Draw
    {
        Polygon,
        Polyline,
        TwoRects
    };
    struct Case
    {
        const char* name;
        Draw draw;
        std::vector<POINT> points;
        POINT window; // the window's corner on the whole drawing
        bool viaPainter;
        // Adds a clip rectangle placed relative to the window, so that it hides the same pixels in
        // both drawings.
        bool clipped;
    };
    const std::vector<POINT> star = Star(512, 512, 480);
    // Two turns, the second wider: wound twice inside, once in the ring between the turns.
    const std::vector<POINT> turns = Circle(512, 512, 420, 400, 2, 30);
    const std::vector<POINT> zigzag = {{-100, 300}, {900, 520}, {-120, 560}, {1000, 950}};
    // The rectangles run the same way round and overlap. The window holds the corner (800, 600) of
    // the overlap, which is empty with ALTERNATE and filled with WINDING.
    const std::vector<POINT> rects = {{-150, 100}, {800, 100},   {800, 800},  {-150, 800},
                                      {400, -120}, {1150, -120}, {1150, 600}, {400, 600}};
    const Case cases[] = {
        {"star where it crosses itself", Draw::Polygon, star, {488, 671}, false, false},
        {"star's point", Draw::Polygon, star, {488, 20}, false, false},
        {"star through a painter", Draw::Polygon, star, {488, 671}, true, false},
        {"star with a clip", Draw::Polygon, star, {488, 671}, false, true},
        {"two turns", Draw::Polygon, turns, {915, 488}, false, false},
        {"two turns through a painter", Draw::Polygon, turns, {915, 488}, true, true},
        {"zigzag's sharp corner", Draw::Polyline, zigzag, {860, 496}, false, false},
        {"zigzag through a painter", Draw::Polyline, zigzag, {860, 496}, true, false},
        {"overlapping rectangles", Draw::TwoRects, rects, {776, 576}, false, false},
    };
    const Pen pens[] = {
        Pen::Stock(NULL_PEN),
        Pen(PS_SOLID, 0, RGB(200, 0, 0)),
        Pen(PS_SOLID, 1, RGB(200, 0, 0)),
        Pen(PS_SOLID, 2, RGB(200, 0, 0)),
        Pen::Extended(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 7, RGB(200, 0, 0)),
        Pen(PS_SOLID, 12, RGB(200, 0, 0)),
        Pen::Extended(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_SQUARE | PS_JOIN_BEVEL, 20, RGB(200, 0, 0)),
    };
    // Shared by both drawings, so they differ just in the device behind the context. The
    // coordinates, the clip included, are those of the whole drawing; the caller has already
    // shifted the window's context.
    auto draw = [](DeviceContext& dc, const Case& c, const Pen& pen, int fillMode) {
        dc.SelectObject(pen);
        dc.SelectObject(Brush(RGB(0, 90, 255)));
        dc.SetPolyFillMode(fillMode);
        if (c.clipped)
            dc.IntersectClipRect(c.window.x + 5, c.window.y + 9, c.window.x + 40, c.window.y + 30);
        const int count = static_cast<int>(c.points.size());
        if (c.draw == Draw::Polygon)
            dc.Polygon(c.points.data(), count);
        else if (c.draw == Draw::Polyline)
            dc.Polyline(c.points.data(), count);
        else {
            const int counts[] = {count / 2, count / 2};
            dc.PolyPolygon(c.points.data(), counts, 2);
        }
    };
    for (const Case& c : cases) {
        for (const Pen& pen : pens) {
            // Nine cases, seven pens and two fill modes make 126 comparisons. The polylines have
            // no fill, so for them the mode must make no difference.
            for (const int fillMode : {ALTERNATE, WINDING}) {
                QImage whole = dctest::Filled(kWhole, kWhole, 0xFFFFFFFF);
                DeviceContext wholeDc(whole);
                ASSERT_TRUE(wholeDc.GetAntialiasing());
                draw(wholeDc, c, pen, fillMode);

                QImage window = dctest::Filled(kWindow, kWindow, 0xFFFFFFFF);
                QPainter painter;
                // Declared after the painter, so that on any early exit the context is destroyed
                // before the painter it draws with.
                std::optional<DeviceContext> windowDc;
                if (c.viaPainter) {
                    // Device units are the whole drawing's pixels.
                    painter.begin(&window);
                    painter.translate(-c.window.x, -c.window.y);
                    windowDc.emplace(painter, false);
                } else {
                    windowDc.emplace(window);
                    // Moves the window's corner to device (0, 0): with the corner (488, 20) the
                    // star's top at (512, 32) lands on (24, 12).
                    windowDc->SetViewportOrg(-c.window.x, -c.window.y);
                }
                draw(*windowDc, c, pen, fillMode);
                // The context has to finish and go before the painter is ended, and the painter
                // must be ended before the window's pixels are read.
                windowDc->Flush();
                windowDc.reset();
                if (painter.isActive())
                    painter.end();

                const QImage expected = whole.copy(c.window.x, c.window.y, kWindow, kWindow);
                // The largest difference of any colour channel over the window; a single number
                // keeps a failure to one message per combination.
                int worst = 0;
                for (int y = 0; y < kWindow; ++y) {
                    for (int x = 0; x < kWindow; ++x) {
                        const QRgb u = window.pixel(x, y);
                        const QRgb v = expected.pixel(x, y);
                        worst = std::max({worst, std::abs(qRed(u) - qRed(v)), std::abs(qGreen(u) - qGreen(v)),
                                          std::abs(qBlue(u) - qBlue(v))});
                    }
                }
                // An edge crossing the window is cut at a point of the painter's 1/64-pixel grid (almost)
                // on its line, so the painter walks it through the window as before, level for level.
                EXPECT_EQ(worst, 0) << c.name << ", pen width " << pen.Width() << " style " << pen.Style()
                                    << ", fill mode " << fillMode;
            }
        }
    }
}

// The painter gets only the points of a far outline that lie near the device, however many it has.
TEST(DeviceContextDraw, FarOutlinesReachThePainterCutDown)
{
    // A circle of 4,000 points 300,000 pixels across whose edge runs through the device.
    const std::vector<POINT> circle = Circle(300050, 50, 300000, 4000);
    const int count = static_cast<int>(circle.size());
    const std::function<void(DeviceContext&)> draws[] = {
        [&](DeviceContext& dc) { dc.Polygon(circle.data(), count); },
        [&](DeviceContext& dc) {
            dc.SelectObject(Pen(PS_SOLID, 9, RGB(0, 0, 0)));
            dc.Polygon(circle.data(), count);
        },
        [&](DeviceContext& dc) { dc.Polyline(circle.data(), count); },
        [&](DeviceContext& dc) {
            dc.BeginPath();
            dc.Polygon(circle.data(), count);
            dc.EndPath();
            dc.StrokeAndFillPath();
        },
    };
    for (std::size_t i = 0; i < std::size(draws); ++i) {
        // A new context for each drawing, so the point count belongs to that drawing alone.
        RecordingDeviceContext dc(100, 100);
        ASSERT_TRUE(dc.GetAntialiasing());
        dc.SelectObject(Brush(RGB(0, 0, 255)));
        draws[i](dc);
        // A count of 0 would mean that the painter was not used at all, and the upper limit would
        // then prove nothing.
        EXPECT_GT(dc.PainterPoints(), 0u) << i;
        EXPECT_LE(dc.PainterPoints(), 64u) << i;
    }
    // Inside the circle and beyond it, where its edge is left of the device.
    RecordingDeviceContext dc(100, 100);
    dc.SelectObject(Brush(RGB(0, 0, 255)));
    dc.Polygon(circle.data(), count);
    // 40 pixels inside the edge at x = 50 the fill must still be there, although the rest of the
    // outline was cut away; 10 pixels to the left of the edge nothing may be painted.
    EXPECT_EQ(Rgb(dc.Image(), 90, 50), 0x0000FFu);
    EXPECT_EQ(Rgb(dc.Image(), 40, 50), kWhite);
}

} // namespace
