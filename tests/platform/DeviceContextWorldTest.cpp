/*
 * Draws through a DeviceContext onto small in-memory images and reads single pixels back to check
 * world transforms, arcs, pattern brushes, gradients, blending and text placement. A test fills a
 * 100 by 100 image with white, builds a context on it, sets mode, transform, pen and brush, draws,
 * and then probes points chosen to lie clearly inside or outside the expected shape. The context
 * paints into the image it was given, so the image is declared first and outlives it. In the
 * transform tests the advanced mode has to be set before the transform.
 */
#include "platform/gdi/DeviceContext.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <numbers>

using platform::Brush;
using platform::DeviceContext;
using platform::Pen;

namespace {

QImage White()
{
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// QImage::pixel gives 0xAARRGGBB, and the mask drops the alpha byte. The order differs from a GDI
// colour, which keeps red in the low byte: a brush of RGB(255, 0, 0) is expected here as 0xFF0000.
std::uint32_t At(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

// Sets a rotation about (cx, cy). The last two terms are the centre minus its own rotated image,
// so the centre maps to itself: for 45 degrees about (50, 50) they are 50 and about -20.7. With y
// growing downwards a positive angle turns clockwise on screen. The context must already be in
// advanced mode.
void Turn(DeviceContext& dc, double degrees, double cx, double cy)
{
    const double t = degrees * std::numbers::pi / 180;
    const double c = std::cos(t);
    const double s = std::sin(t);
    const XFORM x{float(c),
                  float(s),
                  float(-s),
                  float(c),
                  float(cx - (c * cx - s * cy)),
                  float(cy - (c * cy + s * cx))};
    ASSERT_TRUE(dc.SetWorldTransform(x));
}

} // namespace

TEST(DeviceContextWorld, OnlyTheAdvancedModeTakesATransformAndSaveDcKeepsIt)
{
    QImage image = White();
    DeviceContext dc(image);
    const XFORM shift{1, 0, 0, 1, 10, 0};
    // The same matrix is tried before and after the mode change, so the refusal here can only come
    // from the mode a new context starts in.
    EXPECT_FALSE(dc.SetWorldTransform(shift));
    dc.SetGraphicsMode(GM_ADVANCED);
    EXPECT_TRUE(dc.SetWorldTransform(shift));
    EXPECT_FALSE(dc.SetWorldTransform(XFORM{0, 0, 0, 0, 0, 0})); // flattens the plane
    // Neither refused matrix may disturb the shift already set; the 30 expected further down still
    // contains it.
    EXPECT_FALSE(dc.SetWorldTransform(XFORM{NAN, 0, 0, 1, 0, 0}));
    const int level = dc.SaveDC();
    const XFORM scale{2, 0, 0, 2, 0, 0};
    // Right multiplication appends the scale: x becomes (5 + 10) * 2 = 30. The opposite order
    // would give 5 * 2 + 10 = 20.
    dc.ModifyWorldTransform(&scale, MWT_RIGHTMULTIPLY); // shift, then scale
    POINT p{5, 5};
    dc.LPtoDP(&p);
    EXPECT_EQ(p.x, 30);
    EXPECT_EQ(p.y, 10);
    // Restoring drops the scale but keeps the shift that was in force at the save, so x is 5 + 10
    // = 15.
    dc.RestoreDC(level);
    p = POINT{5, 5};
    dc.LPtoDP(&p);
    EXPECT_EQ(p.x, 15);
    // Leaving advanced mode makes the mapping ignore the shift, and 5 stays 5.
    dc.SetGraphicsMode(GM_COMPATIBLE);
    p = POINT{5, 5};
    dc.LPtoDP(&p);
    EXPECT_EQ(p.x, 5);
}

TEST(DeviceContextWorld, TransformComesBeforeTheMapping)
{
    QImage image = White();
    DeviceContext dc(image);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(10, 10);
    dc.SetViewportExt(100, 100);
    dc.SetGraphicsMode(GM_ADVANCED);
    // The shift counts in logical units of 10 pixels. Applied after the mapping it would be 5
    // pixels, and the rectangle would cover 5 to 25 and paint the point (10, 10) that must stay
    // white.
    dc.SetWorldTransform(XFORM{1, 0, 0, 1, 5, 0});
    dc.SelectObject(Brush(RGB(255, 0, 0)));
    dc.SelectStockObject(NULL_PEN);
    dc.Rectangle(0, 0, 2, 2); // at 5..7 units: 50..70 pixels
    EXPECT_EQ(At(image, 60, 10), 0xFF0000u);
    EXPECT_EQ(At(image, 10, 10), 0xFFFFFFu);
}

TEST(DeviceContextWorld, TurnedShapesAndBlitsFollowTheRotation)
{
    QImage image = White();
    DeviceContext dc(image);
    dc.SetGraphicsMode(GM_ADVANCED);
    Turn(dc, 45, 50, 50);
    dc.SelectObject(Brush(RGB(255, 0, 0)));
    dc.SelectStockObject(NULL_PEN);
    dc.Rectangle(30, 30, 70, 70); // a diamond about the centre
    // Half the diagonal of the 40-wide square is about 28.3, so the diamond's tip is near y =
    // 21.7. (50, 23) is inside the diamond but outside the upright square, while (32, 32) is the
    // reverse.
    EXPECT_EQ(At(image, 50, 23), 0xFF0000u);
    EXPECT_EQ(At(image, 32, 32), 0xFFFFFFu);
    EXPECT_EQ(At(image, 50, 50), 0xFF0000u);
    // PatBlt fills the same diamond.
    QImage second = White();
    DeviceContext other(second);
    other.SetGraphicsMode(GM_ADVANCED);
    Turn(other, 45, 50, 50);
    other.SelectObject(Brush(RGB(255, 0, 0)));
    // PatBlt takes a width and height, not a second corner: 30 plus 40 gives the same 30 to 70
    // square.
    other.PatBlt(30, 30, 40, 40, PATCOPY);
    EXPECT_EQ(At(second, 50, 23), 0xFF0000u);
    EXPECT_EQ(At(second, 32, 32), 0xFFFFFFu);
}

TEST(DeviceContextWorld, ArcsPiesAndChords)
{
    struct Case
    {
        int kind; // 0 arc, 1 pie, 2 chord
        QPoint painted;
        QPoint blank;
    };
    // Start on the right, end at the top: the upper right quarter counter-clockwise.
    const Case cases[] = {{0, {90, 50}, {50, 50}}, {1, {65, 35}, {35, 65}}, {2, {80, 25}, {55, 45}}};
    // The probes tell the three kinds apart. An arc leaves the centre unfilled. A pie fills from
    // the centre, so (65, 35) is painted and the opposite (35, 65) is not. A chord fills only
    // beyond the line from (90, 50) to (50, 10), which leaves (55, 45) blank.
    for (const Case& c : cases) {
        QImage image = White();
        DeviceContext dc(image);
        dc.SelectObject(Pen(PS_SOLID, 0, RGB(0, 0, 255)));
        dc.SelectObject(Brush(RGB(255, 0, 0)));
        // The box gives a circle of radius about 40 round (50, 50). The points (100, 50) and (50,
        // 0) lie off the curve and only give the directions in which it starts and ends.
        if (c.kind == 0)
            dc.Arc(10, 10, 91, 91, 100, 50, 50, 0);
        else if (c.kind == 1)
            dc.Pie(10, 10, 91, 91, 100, 50, 50, 0);
        else
            dc.Chord(10, 10, 91, 91, 100, 50, 50, 0);
        EXPECT_NE(At(image, c.painted.x(), c.painted.y()), 0xFFFFFFu) << c.kind;
        EXPECT_EQ(At(image, c.blank.x(), c.blank.y()), 0xFFFFFFu) << c.kind;
        EXPECT_EQ(At(image, 20, 80), 0xFFFFFFu) << c.kind;
    }
    // Clockwise takes the other three quarters.
    QImage image = White();
    DeviceContext dc(image);
    dc.SelectObject(Brush(RGB(255, 0, 0)));
    dc.SelectStockObject(NULL_PEN);
    dc.SetArcDirection(AD_CLOCKWISE);
    dc.Pie(10, 10, 91, 91, 100, 50, 50, 0);
    EXPECT_EQ(At(image, 65, 35), 0xFFFFFFu);
    EXPECT_EQ(At(image, 35, 65), 0xFF0000u);
    // ArcTo joins the current position and moves it to the arc's end.
    dc.MoveTo(0, 0);
    // The clockwise direction is still set, but the end direction points straight up either way,
    // so the position ends at the top of the circle, (50, 10).
    dc.ArcTo(10, 10, 91, 91, 100, 50, 50, 0);
    const POINT end = dc.GetCurrentPosition();
    EXPECT_NEAR(end.x, 50, 1);
    EXPECT_NEAR(end.y, 10, 1);
}

TEST(DeviceContextWorld, PatternBrushesTileFromTheDeviceOrigin)
{
    QImage image = White();
    DeviceContext dc(image);
    // One byte is a row of eight pixels with the highest bit on the left. 0xF0 sets the left four,
    // 0x0F the right four, which makes a checkerboard of 4-pixel squares.
    const std::uint8_t rows[8] = {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F};
    Brush mono;
    ASSERT_TRUE(mono.CreateMonoPatternBrush(rows));
    dc.SetTextColor(RGB(255, 0, 0));
    dc.SetBkColor(RGB(0, 0, 255));
    // The mono brush holds no colours of its own; it takes the context's text and background
    // colours, which were set after the brush was made.
    dc.FillRect(RECT{0, 0, 16, 16}, mono);
    EXPECT_EQ(At(image, 0, 0), 0x0000FFu); // set bits: background colour
    EXPECT_EQ(At(image, 4, 0), 0xFF0000u);
    EXPECT_EQ(At(image, 8, 0), 0x0000FFu);
    EXPECT_EQ(At(image, 0, 4), 0xFF0000u);
    QImage picture(2, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, 0xFF00FF00u);
    picture.setPixel(1, 0, 0xFF000000u);
    Brush dib;
    ASSERT_TRUE(dib.CreateDIBPatternBrush(picture));
    dc.SelectObject(dib);
    // The 2 by 1 picture repeats twice across and twice down. Even columns are green and odd ones
    // black, and x = 24 is the first column past the filled area.
    dc.PatBlt(20, 20, 4, 2, PATCOPY);
    EXPECT_EQ(At(image, 20, 20), 0x00FF00u);
    EXPECT_EQ(At(image, 21, 21), 0x000000u);
    EXPECT_EQ(At(image, 24, 20), 0xFFFFFFu);
}

TEST(DeviceContextWorld, GradientFillAndAlphaBlend)
{
    QImage image = White();
    DeviceContext dc(image);
    // Vertex colours are 16-bit, so 0xFF00 is full red. Over 100 pixels red climbs from 0 to 255
    // and passes about 128 at x = 50.
    TRIVERTEX v[2] = {{0, 0, 0, 0, 0, 0}, {100, 10, 0xFF00, 0, 0, 0}};
    GRADIENT_RECT r{0, 1};
    ASSERT_TRUE(dc.GradientFill(v, 2, &r, 1, GRADIENT_FILL_RECT_H));
    EXPECT_LT(At(image, 0, 5) >> 16, 3u);
    EXPECT_NEAR(int(At(image, 50, 5) >> 16), 128, 2);
    EXPECT_GT(At(image, 99, 5) >> 16, 252u);
    EXPECT_EQ(At(image, 50, 20), 0xFFFFFFu);
    // Index 7 lies past the two vertices, so the call has to fail.
    GRADIENT_RECT bad{0, 7};
    EXPECT_FALSE(dc.GradientFill(v, 2, &bad, 1, GRADIENT_FILL_RECT_H));

    // Half of black over white, and a 32-bit source's own alpha.
    QImage source(2, 1, QImage::Format_ARGB32_Premultiplied);
    source.setPixel(0, 0, 0xFF000000u);
    source.setPixel(1, 0, 0x00000000u);
    DeviceContext from(source);
    // The 2 by 1 source is stretched to 20 by 10, so x = 5 probes its first pixel and x = 15 its
    // second. A constant alpha of 128 leaves 255 * (1 - 128/255) = 127 of the white.
    dc.AlphaBlend(0, 50, 20, 10, &from, 0, 0, 2, 1, BLENDFUNCTION{AC_SRC_OVER, 0, 128, 0});
    EXPECT_NEAR(int(At(image, 5, 55) & 0xFF), 127, 1);
    dc.AlphaBlend(0, 70, 20, 10, &from, 0, 0, 2, 1, BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
    EXPECT_EQ(At(image, 5, 75), 0x000000u);
    EXPECT_EQ(At(image, 15, 75), 0xFFFFFFu);
}

TEST(DeviceContextWorld, AlignedTextAndTheCurrentPosition)
{
    QImage left = White();
    QImage right = White();
    DeviceContext a(left);
    DeviceContext b(right);
    for (DeviceContext* dc : {&a, &b}) {
        LOGFONT lf{};
        lf.lfHeight = -20;
        lf.lfCharSet = 128;
        platform::Font font;
        font.CreateFontIndirect(lf);
        // The text is drawn after this local font has gone out of scope, so the test relies on the
        // context keeping the selected font usable.
        dc->SelectObject(font);
        dc->SetBkMode(TRANSPARENT);
    }
    a.SetTextAlign(TA_LEFT | TA_BASELINE);
    a.ExtTextOut(50, 50, 0, nullptr, "AB", nullptr);
    b.SetTextAlign(TA_RIGHT | TA_BASELINE);
    b.ExtTextOut(50, 50, 0, nullptr, "AB", nullptr);
    auto inked = [](const QImage& image, int x0, int x1) {
        for (int y = 0; y < 100; ++y)
            for (int x = x0; x < x1; ++x)
                if (At(image, x, y) != 0xFFFFFFu)
                    return true;
        return false;
    };
    // The scans leave out columns 49 and 50, where glyph edges may spill slightly over the anchor
    // at x = 50.
    EXPECT_TRUE(inked(left, 51, 100));
    EXPECT_FALSE(inked(left, 0, 49));
    EXPECT_TRUE(inked(right, 0, 49));
    EXPECT_FALSE(inked(right, 51, 100));
    // Update-CP moves the position by the advances given.
    a.SetTextAlign(TA_UPDATECP);
    a.MoveTo(10, 10);
    const int dx[2] = {7, 9};
    // The position is the reference point here, so the 0, 0 arguments have no effect, and x ends
    // at 10 + 7 + 9 = 26.
    a.ExtTextOut(0, 0, 0, nullptr, "AB", dx);
    EXPECT_EQ(a.GetCurrentPosition().x, 26);
    // An opaque rectangle is filled even with a transparent background; a clipped one cuts the text.
    QImage boxed = White();
    DeviceContext c(boxed);
    c.SetBkColor(RGB(0, 255, 0));
    c.SetBkMode(TRANSPARENT);
    const RECT box{0, 0, 30, 30};
    c.ExtTextOut(0, 0, ETO_OPAQUE | ETO_CLIPPED, &box, "WWWWWWWW", nullptr);
    EXPECT_EQ(At(boxed, 28, 28), 0x00FF00u);
    EXPECT_FALSE(inked(boxed, 31, 100));
}
