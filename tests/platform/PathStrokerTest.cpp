#include "platform/gdi/PathStroker.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/RecordingDeviceContext.h"

#include "platform/DeviceContextTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace platform;
using dctest::Rgb;

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kRed = 0xFF0000; // as QRgb
constexpr COLORREF kRedRef = RGB(255, 0, 0);

// A closed polygon as a figure of straight cubic pieces (control points on the chords).
BezierFigure Straight(const std::vector<PointF>& corners)
{
    BezierFigure figure{corners.front()};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const PointF a = corners[i];
        const PointF b = corners[(i + 1) % corners.size()];
        figure.push_back(PointF{a.x + (b.x - a.x) / 3, a.y + (b.y - a.y) / 3});
        figure.push_back(PointF{a.x + 2 * (b.x - a.x) / 3, a.y + 2 * (b.y - a.y) / 3});
        figure.push_back(b);
    }
    return figure;
}

BezierFigure Square(float left, float top, float size)
{
    return Straight({{left, top}, {left + size, top}, {left + size, top + size}, {left, top + size}});
}

StrokePen PenOf(float width, StrokeJoin join, float miterLimit = 5.0f)
{
    StrokePen pen;
    pen.width = width;
    pen.color = kRedRef;
    pen.join = join;
    pen.miterLimit = miterLimit;
    return pen;
}

struct Canvas
{
    explicit Canvas(int width = 200, int height = 200)
        : image(dctest::Filled(width, height, 0xFFFFFFFF)), dc(image)
    {
        dc.SetAntialiasing(false);
    }
    bool Red(int x, int y) const { return Rgb(image, x, y) == kRed; }

    QImage image;
    DeviceContext dc;
};

// The square 40..140 stroked 20 wide: its corner at (40, 40) shows the join.
TEST(PathStroker, JoinsShapeTheOuterCorner)
{
    struct Case
    {
        StrokeJoin join;
        bool at8; // pixel centre 8.5 units out on both axes: inside the mitre only
        bool at5; // 5.5 out on both axes: inside the round join, outside the bevel
    };
    const Case cases[] = {
        {StrokeJoin::Miter, true, true}, {StrokeJoin::Round, false, true}, {StrokeJoin::Bevel, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.join));
        Canvas canvas;
        PathStroker stroker(canvas.dc);
        ASSERT_TRUE(stroker.DrawFigures({Square(40, 40, 100)}, PenOf(20, c.join)));
        EXPECT_EQ(canvas.Red(31, 31), c.at8);
        EXPECT_EQ(canvas.Red(34, 34), c.at5);
        EXPECT_TRUE(canvas.Red(37, 37));  // the corner itself
        EXPECT_TRUE(canvas.Red(90, 31));  // along an edge, outer half
        EXPECT_TRUE(canvas.Red(90, 48));  // inner half
        EXPECT_FALSE(canvas.Red(90, 28)); // beyond the outer half
        EXPECT_FALSE(canvas.Red(90, 51)); // beyond the inner half
        EXPECT_FALSE(canvas.Red(90, 90)); // a stroke leaves the inside alone
    }
}

// A spike whose mitre is 7.07 widths long: a limit of 5 cuts it, 10 lets it through; either way the
// mitre reaches further than a bevel would.
TEST(PathStroker, MiterLimitCutsALongMitre)
{
    const BezierFigure spike = Straight({{30, 80}, {170, 100}, {30, 120}});
    for (float limit : {5.0f, 10.0f}) {
        SCOPED_TRACE(limit);
        Canvas canvas(260, 200);
        PathStroker stroker(canvas.dc);
        ASSERT_TRUE(stroker.DrawFigures({spike}, PenOf(10, StrokeJoin::Miter, limit)));
        EXPECT_TRUE(canvas.Red(190, 99));
        EXPECT_EQ(canvas.Red(200, 99), limit > 7.07f);
        EXPECT_FALSE(canvas.Red(210, 99));
    }
}

TEST(PathStroker, FiguresOfOnePathArePaintedOnceAndLogged)
{
    RecordingDeviceContext dc(120, 60);
    PathStroker stroker(dc);
    ASSERT_TRUE(stroker.DrawFigures({Square(10, 10, 40), Square(60, 10, 40)}, PenOf(4, StrokeJoin::Miter)));
    ASSERT_EQ(dc.Lines().size(), 1u);
    EXPECT_EQ(dc.Lines()[0], "StrokeFigures 2 figures pen=miter/5.0/4.00/ff0000");
    EXPECT_EQ(Rgb(dc.Image(), 80, 10), kRed);
    EXPECT_EQ(Rgb(dc.Image(), 30, 30), kWhite);
}

// Every boundary of a widened figure filled solid on its own covers the figure's inside too.
TEST(PathStroker, WidenedBoundariesFilledSolidCoverTheFigure)
{
    Canvas canvas;
    PathStroker stroker(canvas.dc);
    const std::vector<WidenedSubpath> subpaths =
        PathStroker::Widen(Square(40, 40, 100), PenOf(20, StrokeJoin::Miter), 0.25f);
    ASSERT_GE(subpaths.size(), 2u);
    for (const WidenedSubpath& s : subpaths) {
        EXPECT_TRUE(s.closed);
        EXPECT_TRUE(stroker.FillSubpath(s, kRedRef));
    }
    EXPECT_TRUE(canvas.Red(90, 90));
    EXPECT_TRUE(canvas.Red(31, 31));
    EXPECT_FALSE(canvas.Red(28, 90));
    EXPECT_FALSE(canvas.Red(152, 90));
}

TEST(PathStroker, WidenFlattensCurvesToTheFlatness)
{
    // A circle of radius 50 as four cubic pieces; its outer boundary at width 20 has radius 60.
    const float k = 0.5522848f * 50;
    const BezierFigure circle{{150, 100},    {150, 100 + k}, {100 + k, 150}, {100, 150},    {100 - k, 150},
                              {50, 100 + k}, {50, 100},      {50, 100 - k},  {100 - k, 50}, {100, 50},
                              {100 + k, 50}, {150, 100 - k}, {150, 100}};
    const auto farthest = [](const std::vector<WidenedSubpath>& subpaths) {
        double r = 0;
        for (const WidenedSubpath& s : subpaths) {
            for (const PointF& p : s.points)
                r = std::max(r, std::hypot(p.x - 100.0, p.y - 100.0));
        }
        return r;
    };
    const auto fine = PathStroker::Widen(circle, PenOf(20, StrokeJoin::Round), 0.25f);
    ASSERT_FALSE(fine.empty());
    EXPECT_NEAR(farthest(fine), 60.0, 0.5);
    std::size_t finePoints = 0;
    for (const WidenedSubpath& s : fine)
        finePoints += s.points.size();
    std::size_t coarsePoints = 0;
    for (const WidenedSubpath& s : PathStroker::Widen(circle, PenOf(20, StrokeJoin::Round), 8.0f))
        coarsePoints += s.points.size();
    EXPECT_LT(coarsePoints, finePoints);
}

// A pentagram traced once: its centre winds twice, which the nonzero rule fills.
TEST(PathStroker, SubpathsFillByTheNonzeroRule)
{
    Canvas canvas;
    PathStroker stroker(canvas.dc);
    WidenedSubpath star;
    for (int i = 0; i < 5; ++i) {
        const double a = -M_PI / 2 + i * 4 * M_PI / 5;
        star.points.push_back(PointF{float(100 + 80 * std::cos(a)), float(100 + 80 * std::sin(a))});
    }
    star.points.push_back(star.points.front());
    star.closed = true;
    ASSERT_TRUE(stroker.FillSubpath(star, kRedRef));
    EXPECT_TRUE(canvas.Red(100, 100));
    EXPECT_TRUE(canvas.Red(100, 30)); // a tip
    EXPECT_FALSE(canvas.Red(30, 30));
}

TEST(PathStroker, WorksInLogicalUnitsOfTheMapping)
{
    Canvas canvas;
    canvas.dc.SetMapMode(MM_ANISOTROPIC);
    canvas.dc.SetWindowExt(100, 100);
    canvas.dc.SetViewportExt(200, 200);
    canvas.dc.SetViewportOrg(10, 10);
    PathStroker stroker(canvas.dc);
    // Logical 20..60 is device 50..130; the width of 10 units is 20 pixels.
    ASSERT_TRUE(stroker.DrawFigures({Square(20, 20, 40)}, PenOf(10, StrokeJoin::Bevel)));
    EXPECT_TRUE(canvas.Red(41, 90));
    EXPECT_TRUE(canvas.Red(58, 90));
    EXPECT_FALSE(canvas.Red(38, 90));
    EXPECT_FALSE(canvas.Red(62, 90));
    EXPECT_FALSE(canvas.Red(90, 90));
    EXPECT_TRUE(canvas.Red(138, 90));
}

TEST(PathStroker, AntialiasesAsCopyPenFillsDo)
{
    for (bool smooth : {false, true}) {
        SCOPED_TRACE(smooth);
        Canvas canvas;
        canvas.dc.SetAntialiasing(smooth);
        PathStroker stroker(canvas.dc);
        // The outer edge at x = 29.75 covers a quarter of pixel 29, short of its centre.
        ASSERT_TRUE(stroker.DrawFigures({Square(40, 40, 100)}, PenOf(20.5f, StrokeJoin::Miter)));
        const std::uint32_t edge = Rgb(canvas.image, 29, 90);
        if (smooth)
            EXPECT_TRUE(edge != kWhite && edge != kRed) << std::hex << edge;
        else
            EXPECT_EQ(edge, kWhite);
        EXPECT_EQ(Rgb(canvas.image, 31, 90), kRed);
    }
}

TEST(PathStroker, UnusablePensAndPointsDrawNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Canvas canvas;
    PathStroker stroker(canvas.dc);
    EXPECT_FALSE(stroker.DrawFigures({Square(40, 40, 100)}, PenOf(0, StrokeJoin::Round)));
    EXPECT_FALSE(stroker.DrawFigures({Square(40, 40, 100)}, PenOf(nan, StrokeJoin::Round)));
    EXPECT_FALSE(stroker.DrawFigures({Square(40, nan, 100)}, PenOf(4, StrokeJoin::Round)));
    EXPECT_FALSE(stroker.DrawFigures({BezierFigure{{1, 1}, {2, 2}}}, PenOf(4, StrokeJoin::Round)));
    EXPECT_TRUE(PathStroker::Widen(Square(40, nan, 100), PenOf(4, StrokeJoin::Round), 0.25f).empty());
    EXPECT_TRUE(PathStroker::Widen(Square(40, 40, 100), PenOf(4, StrokeJoin::Round), 0).empty());
    EXPECT_FALSE(stroker.FillSubpath(WidenedSubpath{{{1, 1}}, true}, kRedRef));
    EXPECT_TRUE(dctest::SamePixels(canvas.image, dctest::Filled(200, 200, 0xFFFFFFFF)));
}

} // namespace
