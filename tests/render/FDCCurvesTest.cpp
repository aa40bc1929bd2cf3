#include "render/FDCStrokeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using platform::RecordingDeviceContext;

namespace {

// One cubic segment whose city-block size measure is 750 units.
constexpr DPoint kArch[] = {{0, 0}, {0, 300}, {300, 300}, {300, 0}};

void ExpectNear(DPoint p, double x, double y, const char* what)
{
    EXPECT_NEAR(p.x, x, 1e-9) << what;
    EXPECT_NEAR(p.y, y, 1e-9) << what;
}

} // namespace

TEST(FDCBezier, FlattenCountsAndCapacity)
{
    std::vector<DPoint> out(300);
    // 750 / 6 = 125 steps: 125 points after the start point, the last one exactly P3.
    ASSERT_EQ(FlattenBezier(kArch, 1, 6, out.data(), 300), 126);
    ExpectNear(out[0], 0, 0, "start");
    ExpectNear(out[125], 300, 0, "end");
    EXPECT_EQ(FlattenBezier(kArch, 1, 12, out.data(), 300), 63);
    // Divisors below 6 count as 6; a huge one still gives 2 steps.
    EXPECT_EQ(FlattenBezier(kArch, 1, 1, out.data(), 300), 126);
    EXPECT_EQ(FlattenBezier(kArch, 1, 100000, out.data(), 300), 3);

    // A straight segment (P1 = P0, P2 = P3) adds only its end point.
    const DPoint twoSegments[] = {kArch[0], kArch[1], kArch[2], kArch[3], {300, 0}, {400, 0}, {400, 0}};
    EXPECT_EQ(FlattenBezier(twoSegments, 2, 6, out.data(), 300), 127);
    ExpectNear(out[126], 400, 0, "straight end");
    // Out of room: minus the segment that did not fit.
    EXPECT_EQ(FlattenBezier(twoSegments, 2, 6, out.data(), 126), -1);
    EXPECT_EQ(FlattenBezier(twoSegments, 2, 6, out.data(), 50), 0);

    // Fit doubles the divisor until the points fit, and gives up past 2048.
    EXPECT_EQ(FlattenBezierFit(kArch, 4, out.data(), 64, 6), 63);
    EXPECT_EQ(FlattenBezierFit(kArch, 4, out.data(), 2, 6), 0);
    EXPECT_EQ(FlattenBezierFit(kArch, 3, out.data(), 300, 6), 0);
    EXPECT_EQ(FlattenBezierFit(kArch, 4, out.data(), 300, 0), 126) << "a zero divisor must not loop";
}

TEST(FDCBezier, DrawnDensityFollowsTheZoom)
{
    struct Case
    {
        int pixelsPerUnit;
        int unitsPerPixel;
        const char* expected;
    };
    // Six device pixels in logical units is the divisor (never below 6): 750 / 24 = 31 steps when
    // one pixel holds four units.
    const Case cases[] = {
        {1, 1, "Polyline 126 pts pen=solid/0/000000"},
        {3, 1, "Polyline 126 pts pen=solid/0/000000"},
        {1, 4, "Polyline 32 pts pen=solid/0/000000"},
    };
    for (const Case& c : cases) {
        RecordingDeviceContext dc(50, 50);
        SetZoom(dc, c.pixelsPerUnit, c.unitsPerPixel);
        StrokeFDC fdc(dc);
        fdc.DrawBezier(kArch, 4);
        ASSERT_EQ(dc.Lines().size(), 1u);
        EXPECT_EQ(dc.Lines()[0], c.expected);
    }

    // Fewer than 4 points draw nothing; closed curves are stroked as polygons.
    RecordingDeviceContext dc(50, 50);
    StrokeFDC fdc(dc);
    fdc.DrawBezier(kArch, 3);
    EXPECT_TRUE(dc.Lines().empty());
    fdc.DrawClosedBezier(kArch, 4, 0.0);
    EXPECT_EQ(dc.Lines(), (std::vector<std::string>{"Polygon 126 pts pen=solid/0/000000 brush=null"}));
}

TEST(FDCArc, StepFollowsTheDeviceSize)
{
    struct Case
    {
        double radius;
        int pixelsPerUnit;
        int points;
    };
    const Case cases[] = {
        {1.0, 1, 9},     // half perimeter of 3 pixels: 45 degree steps, 0..360
        {10.0, 1, 73},   // 31 pixels: 180 div 31 = 5 degrees
        {100.0, 1, 361}, // never finer than 1 degree
        {10.0, 10, 361}, // the same circle zoomed to 310 pixels
    };
    for (const Case& c : cases) {
        RecordingDeviceContext dc(50, 50);
        SetZoom(dc, c.pixelsPerUnit);
        StrokeFDC fdc(dc);
        std::array<DPoint, CFDC::kArcCapacity> out;
        EXPECT_EQ(
            fdc.RotatedArcPoints(out.data(), 0, CFDC::kArcCapacity, 0, 0, c.radius, c.radius, 0, 360, 0, {}),
            c.points)
            << c.radius << " at " << c.pixelsPerUnit;
        fdc.DrawEllipse(DRect{-c.radius, -c.radius, c.radius, c.radius}, 0, {});
        EXPECT_EQ(dc.Lines().back(),
                  "Polygon " + std::to_string(c.points) + " pts pen=solid/0/000000 brush=null");
    }

    RecordingDeviceContext dc(50, 50);
    StrokeFDC fdc(dc);
    std::array<DPoint, 4> small;
    EXPECT_EQ(fdc.RotatedArcPoints(small.data(), 0, 4, 0, 0, 50, 50, 10, 5, 0, {}), 0) << "start after end";
    EXPECT_EQ(fdc.RotatedArcPoints(small.data(), 0, 4, 0, 0, 50, 50, 0, 360, 0, {}), 4) << "capacity holds";
}

TEST(FDCArc, SweepAndBounds)
{
    RecordingDeviceContext dc(50, 50);
    StrokeFDC fdc(dc);
    std::array<DPoint, CFDC::kArcCapacity> out;
    const DRect circle{0, 0, 200, 200};
    const DPoint east{300, 100}, north{100, 0};

    // A quarter from the east to the north: the exact end points, 1 degree between.
    int n = fdc.BuildArcPoints(out.data(), 0, CFDC::kArcCapacity, circle, east, north, 0, {}, false);
    EXPECT_EQ(n, 91);
    ExpectNear(out[0], 200, 100, "start");
    ExpectNear(out[90], 100, 0, "end");
    n = fdc.BuildArcPoints(out.data(), 0, CFDC::kArcCapacity, circle, east, north, 0, {}, true);
    EXPECT_EQ(n, 92);
    ExpectNear(out[0], 100, 100, "centre first");

    // Equal directions: the full ellipse.
    n = fdc.BuildArcPoints(out.data(), 0, CFDC::kArcCapacity, circle, east, east, 0, {}, false);
    EXPECT_EQ(n, 361);
    const DRect full = CFDC::ArcBounds(circle, east, east, false);
    ExpectNear(DPoint{full.left, full.top}, 0, 0, "full bounds");
    ExpectNear(DPoint{full.right, full.bottom}, 200, 200, "full bounds");

    // Directions are measured on the ellipse: the corner of a 2:1 box is at 45 degrees.
    fdc.BuildArcPoints(out.data(), 0, CFDC::kArcCapacity, DRect{0, 0, 200, 100}, DPoint{200, 0}, north, 0, {},
                       false);
    ExpectNear(out[0], 100 + 100 * std::sqrt(0.5), 50 - 50 * std::sqrt(0.5), "45 degrees on the ellipse");

    // Rotation turns every point about the given centre, counter-clockwise on screen.
    fdc.BuildArcPoints(out.data(), 0, CFDC::kArcCapacity, circle, east, north, 90, DPoint{100, 100}, false);
    EXPECT_NEAR(out[0].x, 100, 1e-9);
    EXPECT_NEAR(out[0].y, 0, 1e-9);

    // From 45 to 135 degrees: the top of the circle, down to the centre when it is included.
    const DRect top = CFDC::ArcBounds(circle, DPoint{200, 0}, DPoint{0, 0}, false);
    EXPECT_NEAR(top.left, 100 - 100 * std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(top.right, 100 + 100 * std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(top.top, 0, 1e-9);
    EXPECT_NEAR(top.bottom, 100 - 100 * std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(CFDC::ArcBounds(circle, DPoint{200, 0}, DPoint{0, 0}, true).bottom, 100, 1e-9);
}

TEST(FDCArc, ArcsStrokeAndPlaceTheirHeads)
{
    RecordingDeviceContext dc(300, 300);
    StrokeFDC fdc(dc);
    fdc.SetArrow(0, 3, 30, 10);
    const DRect circle{0, 0, 200, 200};
    EXPECT_TRUE(fdc.DrawArc(circle, DPoint{300, 100}, DPoint{100, 0}, 0, {}));
    // The start head points along the arc (upwards), the end head back along it (to the right).
    EXPECT_EQ(dc.Lines(), (std::vector<std::string>{"Polyline 91 pts pen=solid/0/000000",
                                                    "LineTo 197,90,200,100 pen=solid/1/000000",
                                                    "LineTo 200,100,202,90 pen=solid/1/000000",
                                                    "LineTo 110,-2,100,0 pen=solid/1/000000",
                                                    "LineTo 100,0,110,2 pen=solid/1/000000"}));

    // Pies lead with the centre and are closed; chords are closed without it.
    dc.Clear();
    fdc.DrawPie(circle, DPoint{300, 100}, DPoint{100, 0}, 0, {});
    fdc.DrawChord(circle, DPoint{300, 100}, DPoint{100, 0}, 0, {});
    EXPECT_EQ(dc.Lines(), (std::vector<std::string>{"Polygon 92 pts pen=solid/0/000000 brush=null",
                                                    "Polygon 91 pts pen=solid/0/000000 brush=null"}));

    // Without a line: no stroke and no heads.
    dc.Clear();
    fdc.SetLine(0, 0);
    fdc.DrawArc(circle, DPoint{300, 100}, DPoint{100, 0}, 0, {});
    EXPECT_TRUE(dc.Lines().empty());
}

TEST(FDCRoundRect, CornerRadiiAreLimitedToHalfTheSides)
{
    RecordingDeviceContext dc(50, 50);
    StrokeFDC fdc(dc);
    std::array<DPoint, CFDC::kRoundRectCapacity> out;
    const DRect rect{0, 0, 100, 60};

    // Corner width 500 on a width of 100: radius 50, so the top and bottom edges shrink to points
    // (the two bottom arcs meet in one point, kept once).
    int n = fdc.RoundRectPoints(out.data(), CFDC::kRoundRectCapacity, rect, 500, 20, 0, {});
    ASSERT_EQ(n, 4 * 91 - 1);
    ExpectNear(out[0], 50, 0, "top of the first corner");
    ExpectNear(out[90], 0, 10, "end of the first corner");
    ExpectNear(out[n - 1], 50, 0, "top of the last corner");
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (int i = 0; i < n; ++i) {
        minX = std::min(minX, out[i].x);
        maxX = std::max(maxX, out[i].x);
        minY = std::min(minY, out[i].y);
        maxY = std::max(maxY, out[i].y);
    }
    EXPECT_NEAR(minX, 0, 1e-9);
    EXPECT_NEAR(maxX, 100, 1e-9);
    EXPECT_NEAR(minY, 0, 1e-9);
    EXPECT_NEAR(maxY, 60, 1e-9);

    // A negative corner size gives square corners: just the four corners.
    n = fdc.RoundRectPoints(out.data(), CFDC::kRoundRectCapacity, rect, -5, -5, 0, {});
    ASSERT_EQ(n, 4);
    ExpectNear(out[0], 0, 0, "top left");
    ExpectNear(out[1], 0, 60, "bottom left");
    ExpectNear(out[2], 100, 60, "bottom right");
    ExpectNear(out[3], 100, 0, "top right");

    fdc.DrawRoundRect(rect, 500, 20, 0, {});
    EXPECT_EQ(dc.Lines(), (std::vector<std::string>{"Polygon 363 pts pen=solid/0/000000 brush=null"}));
}

TEST(FDCPolygon, PolyPolygonOutlines)
{
    const DPoint points[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {20, 0}, {30, 0}, {25, 8}, {40, 40}};
    RecordingDeviceContext dc(50, 50);
    StrokeFDC fdc(dc);

    const int twoOutlines[] = {4, 3};
    EXPECT_EQ(fdc.DrawPolyPolygon(points, twoOutlines, 2, 0), 1);
    EXPECT_EQ(dc.Lines(), (std::vector<std::string>{"Polygon 4 pts pen=solid/0/000000 brush=null",
                                                    "Polygon 3 pts pen=solid/0/000000 brush=null"}));

    // An outline of one point: nothing at all is drawn, and the answer names that outline.
    dc.Clear();
    const int degenerateThird[] = {4, 3, 1};
    EXPECT_EQ(fdc.DrawPolyPolygon(points, degenerateThird, 3, 0), -3);
    const int degenerateSecond[] = {4, 0, 3};
    EXPECT_EQ(fdc.DrawPolyPolygon(points, degenerateSecond, 3, 0), -2) << "never mistaken for success";
    EXPECT_EQ(fdc.DrawPolyPolygon(points, twoOutlines, 0, 0), 0);
    fdc.DrawPolygon(points, 1, 0);
    EXPECT_TRUE(dc.Lines().empty());
}

TEST(FDCRobustness, AbsurdNumbersFinishWithoutHarm)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double values[] = {nan, inf, -inf, 1e300, -1e300, 1e17};
    RecordingDeviceContext dc(40, 40);
    StrokeFDC fdc(dc);
    std::array<DPoint, CFDC::kArcCapacity> out;
    for (const double v : values) {
        for (const double width : {0.0, 3.0, v}) {
            fdc.SetLine(4, width);
            fdc.SetArrow(1, 3, v, v);
            const DPoint line[] = {{0, 0}, {v, 5}, {v, v}, {1e17, 3}, {1e17 + 1000, 3}, {0, 1e12}};
            fdc.DrawPolyline(line, 6, true);
            fdc.DrawPolylineArrows(line, 6);
            fdc.DrawArrowHead(v, 0, 1, v);
            const DPoint curve[] = {{0, 0}, {v, 0}, {10, v}, {20, 20}};
            fdc.DrawBezier(curve, 4);
            fdc.DrawClosedBezier(curve, 4, v);
            const DRect rect{0, 0, v, 20};
            fdc.DrawEllipse(rect, v, DPoint{v, 0});
            fdc.DrawArc(rect, DPoint{v, 1}, DPoint{1, v}, 30, {});
            fdc.DrawPie(DRect{0, 0, 20, 20}, DPoint{v, 1}, DPoint{1, 1}, v, {});
            fdc.DrawChord(rect, DPoint{1, 1}, DPoint{2, 2}, 0, {});
            fdc.DrawRoundRect(rect, v, v, v, {});
            EXPECT_LE(fdc.RotatedArcPoints(out.data(), 0, CFDC::kArcCapacity, 0, 0, 5, 5, 0, v, 0, {}),
                      CFDC::kArcCapacity);
            EXPECT_LE(fdc.RotatedArcPoints(out.data(), 0, CFDC::kArcCapacity, 0, 0, 0, 0, -v, v, 0, {}),
                      CFDC::kArcCapacity);
            CFDC::ArcBounds(rect, DPoint{v, v}, DPoint{0, 0}, true);
        }
    }
    SUCCEED() << "every call returned";
}
