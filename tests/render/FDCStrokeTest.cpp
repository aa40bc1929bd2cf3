#include "render/FDCStrokeTestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::RecordingDeviceContext;

namespace {

struct DashCase
{
    const char* name;
    int kind;
    double width;
    std::vector<DPoint> points;
    bool closed;
    std::vector<std::string> segments; // the LineTo boxes, in order
};

std::vector<std::string> Boxes(const RecordingDeviceContext& dc)
{
    std::vector<std::string> boxes;
    for (const std::string& line : LinesOf(dc, "LineTo"))
        boxes.push_back(line.substr(7, line.find(' ', 7) - 7));
    return boxes;
}

} // namespace

TEST(FDCStroke, DashPatternsInLineWidths)
{
    const DashCase cases[] = {
        // Width 4 dots: dashes of 4*1 - 4 = 0 (round dots of the pen) whose centres lie 8 apart.
        {"dots", 2, 4.0, {{0, 10}, {20, 10}}, false, {"0,10,0,10", "8,10,8,10", "16,10,16,10"}},
        // Dash 3*2 - 2 = 4, gap 1*2 + 2 = 4, downwards.
        {"vertical dashes", 3, 2.0, {{5, 0}, {5, 20}}, false, {"5,0,5,4", "5,8,5,12", "5,16,5,20"}},
        // Right to left: positions run from the segment's start.
        {"leftwards dashes", 3, 2.0, {{20, 3}, {0, 3}}, false, {"20,3,16,3", "12,3,8,3", "4,3,0,3"}},
        // Along a 3-4-5 diagonal of length 50, points rounded half away from zero.
        {"diagonal dashes",
         3,
         2.0,
         {{0, 0}, {30, 40}},
         false,
         {"0,0,2,3", "5,6,7,10", "10,13,12,16", "14,19,17,22", "19,26,22,29", "24,32,26,35", "29,38,30,40"}},
        // Dash-dot of width 2 (4, 4, 0, 4): the first dash runs on around the corner.
        {"dash around a corner", 4, 2.0, {{0, 0}, {2, 0}, {2, 8}}, false, {"0,0,2,0", "2,0,2,2", "2,6,2,6"}},
        // Closed: the closing segment continues the pattern.
        {"closed triangle", 3, 2.0, {{0, 0}, {6, 0}, {6, 6}}, true, {"0,0,4,0", "6,2,6,6", "3,3,0,0"}},
        // Closed whose last point is its first: no extra segment.
        {"already closed", 3, 2.0, {{0, 0}, {6, 0}, {0, 0}}, true, {"0,0,4,0", "4,0,0,0"}},
    };
    for (const DashCase& c : cases) {
        RecordingDeviceContext dc(100, 100);
        StrokeFDC fdc(dc);
        fdc.SetLine(c.kind, c.width);
        ASSERT_TRUE(fdc.DrawPolyline(c.points.data(), static_cast<int>(c.points.size()), c.closed)) << c.name;
        EXPECT_EQ(Boxes(dc), c.segments) << c.name;
        for (const std::string& line : LinesOf(dc, "LineTo"))
            EXPECT_NE(
                line.find("pen=geometric-solid/" + std::to_string(static_cast<int>(c.width)) + "/000000"),
                std::string::npos)
                << c.name << ": " << line;
    }
}

TEST(FDCStroke, EveryCallStartsThePatternAfresh)
{
    // The first call ends two units into a gap; a second call starts with a dash again.
    RecordingDeviceContext dc(100, 100);
    StrokeFDC fdc(dc);
    fdc.SetLine(4, 2.0);
    const DPoint points[] = {{0, 0}, {2, 0}, {2, 8}};
    fdc.DrawPolyline(points, 3, false);
    const std::vector<std::string> first = Boxes(dc);
    dc.Clear();
    fdc.DrawPolyline(points, 3, false);
    EXPECT_EQ(Boxes(dc), first);

    // Within one call the phase is carried: the segment drawn on its own starts differently.
    dc.Clear();
    fdc.DrawPolyline(points + 1, 2, false);
    EXPECT_EQ(Boxes(dc), (std::vector<std::string>{"2,0,2,4"}));
}

TEST(FDCStroke, PensAtOrBelowOneDevicePixelAreCosmetic)
{
    struct Case
    {
        const char* name;
        int kind;
        double width;
        int pixelsPerUnit;
        int unitsPerPixel;
        bool closed;
        const char* expected;
    };
    const Case cases[] = {
        // The width is truncated before it is converted: 0.5 gives 0 whatever the zoom.
        {"half unit at zoom 10", 2, 0.5, 10, 1, false, "Polyline 3 pts pen=dot/0/ff0000"},
        {"one unit unzoomed", 3, 1.0, 1, 1, false, "Polyline 3 pts pen=dash/0/ff0000"},
        {"two units at half zoom", 5, 2.0, 1, 2, false, "Polyline 3 pts pen=dashdotdot/0/ff0000"},
        {"closed dash-dot", 4, 0.0, 1, 1, true, "Polygon 3 pts pen=dashdot/0/ff0000 brush=null"},
        {"solid", 1, 0.0, 1, 1, false, "Polyline 3 pts pen=solid/0/ff0000"},
    };
    for (const Case& c : cases) {
        RecordingDeviceContext dc(100, 100);
        SetZoom(dc, c.pixelsPerUnit, c.unitsPerPixel);
        StrokeFDC fdc(dc);
        fdc.SetLine(c.kind, c.width, RGB(255, 0, 0));
        const DPoint points[] = {{1, 1}, {5, 1}, {5, 5}};
        ASSERT_TRUE(fdc.DrawPolyline(points, 3, c.closed)) << c.name;
        ASSERT_EQ(dc.Lines().size(), 1u) << c.name;
        EXPECT_EQ(dc.Lines()[0], c.expected) << c.name;
    }

    // One unit at zoom 4 is four pixels wide: drawn with the program's own dashes, and a width of
    // exactly 1 takes the raw elements (dot 1, gap 1) in logical units.
    RecordingDeviceContext dc(100, 100);
    SetZoom(dc, 4);
    StrokeFDC fdc(dc);
    fdc.SetLine(2, 1.0);
    EXPECT_EQ(fdc.DeviceWidth(1), 4);
    const DPoint points[] = {{0, 0}, {4, 0}};
    fdc.DrawPolyline(points, 2, false);
    EXPECT_EQ(Boxes(dc), (std::vector<std::string>{"0,0,1,0", "2,0,3,0"}));
}

TEST(FDCStroke, NoLineDrawsNothingAndRestoresTheDevice)
{
    for (const auto& [kind, color] : {std::pair{0, COLORREF{0}}, std::pair{1, kNoColor}}) {
        RecordingDeviceContext dc(50, 50);
        StrokeFDC fdc(dc);
        fdc.SetLine(kind, 3.0, color);
        fdc.SetArrow(1, 3, 30, 10);
        const DPoint points[] = {{1, 1}, {30, 1}};
        EXPECT_FALSE(fdc.DrawPolyline(points, 2, false));
        fdc.DrawLine(1, 1, 30, 30);
        fdc.DrawPolylineArrows(points, 2);
        fdc.DrawArrowHead(10, 10, 1, 0);
        EXPECT_TRUE(dc.Lines().empty()) << kind;
    }

    RecordingDeviceContext dc(50, 50);
    dc.SelectObject(platform::Pen(PS_DASH, 0, RGB(1, 2, 3)));
    dc.SelectObject(platform::Brush(RGB(4, 5, 6)));
    dc.SetBkMode(OPAQUE);
    StrokeFDC fdc(dc);
    fdc.SetLine(3, 4.0);
    fdc.SetArrow(1, 3, 30, 10);
    fdc.DrawLine(5, 5, 40, 40);
    const DPoint points[] = {{1, 1}, {30, 1}, {30, 30}};
    fdc.DrawPolyline(points, 3, true);
    fdc.SetLine(3, 0.0);
    fdc.DrawPolyline(points, 3, true);
    EXPECT_EQ(dc.GetCurrentPen(), platform::Pen(PS_DASH, 0, RGB(1, 2, 3)));
    EXPECT_EQ(dc.GetCurrentBrush(), platform::Brush(RGB(4, 5, 6)));
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
}

TEST(FDCArrowHead, OpenHeadGeometryAndClamps)
{
    auto draw = [](double angle, double dx, double dy, double width = 0.0) {
        RecordingDeviceContext dc(100, 100);
        StrokeFDC fdc(dc);
        fdc.SetLine(1, width);
        fdc.SetArrow(0, 0, angle, 10.0);
        fdc.DrawArrowHead(50, 50, dx, dy);
        return dc.Lines();
    };
    // Length 10 back along +x, half opening 15 degrees: wings at (60, 50 -/+ 2.68), truncated.
    EXPECT_EQ(draw(30, 10, 0), (std::vector<std::string>{"LineTo 60,47,50,50 pen=solid/1/000000",
                                                         "LineTo 50,50,60,52 pen=solid/1/000000"}));
    // Upwards: direction (0, -5), wings to the left and right of the axis.
    EXPECT_EQ(draw(90, 0, -5, 3.5)[0], "LineTo 41,40,50,50 pen=geometric-solid/3/000000");
    // The zero direction draws as if the line ran to the right of the tip.
    EXPECT_EQ(draw(30, 0, 0), draw(30, 100, 0));
    // The opening angle is held to 1..80 degrees.
    EXPECT_EQ(draw(90, 10, 0), draw(80, 10, 0));
    EXPECT_EQ(draw(0.5, 10, 0), draw(1, 10, 0));
    EXPECT_EQ(draw(-20, 10, 0), draw(1, 10, 0));
    EXPECT_NE(draw(60, 10, 0), draw(80, 10, 0));
}

TEST(FDCArrowHead, FilledHeads)
{
    // A circle of diameter L around the tip.
    {
        RecordingDeviceContext dc(100, 100);
        StrokeFDC fdc(dc);
        fdc.SetLine(1, 3.0, RGB(0, 0, 255));
        fdc.SetArrow(3, 0, 30, 10.0);
        fdc.DrawArrowHead(50, 50, 1, 0);
        EXPECT_EQ(dc.Lines(), (std::vector<std::string>{
                                  "Ellipse 45,45,55,55 pen=geometric-solid/3/0000ff brush=solid/0000ff"}));
    }
    // Triangles with and without the notch: filled with the line colour and no pen; they reach
    // past the unmoved wings by about half the pen on the outside.
    for (const int kind : {1, 2}) {
        RecordingDeviceContext dc(100, 100);
        dc.SetAntialiasing(false);
        StrokeFDC fdc(dc);
        fdc.SetLine(1, 5.0);
        fdc.SetArrow(kind, 0, 60, 30.0);
        fdc.DrawArrowHead(20, 50, 1, 0);
        ASSERT_EQ(dc.Lines().size(), 1u);
        EXPECT_EQ(dc.Lines()[0], std::string(kind == 1 ? "Polygon 3 pts" : "Polygon 4 pts") +
                                     " pen=null/0/000000 brush=solid/000000");
        const QImage& image = dc.Image();
        auto black = [&image](int x, int y) { return (image.pixel(x, y) & 0xFFFFFF) == 0; };
        // L = 30 + 3 = 33; wing half width 33 * tan 30 = 19.05 at x = 53.
        EXPECT_TRUE(black(22, 50)) << kind;
        EXPECT_TRUE(black(16, 50)) << kind << ": the tip moves out by the pen too";
        EXPECT_TRUE(black(36, 39)) << kind << ": outside the unmoved side, inside the widened one";
        EXPECT_FALSE(black(60, 50)) << kind << ": beyond the base";
        EXPECT_FALSE(black(30, 35)) << kind << ": outside the side";
        // The notch reaches to the middle of tip and base.
        EXPECT_EQ(black(45, 50), kind == 1) << kind;
    }
}

// A damaged line's end far beyond the page: the circle's corner and size are held to the device's numbers
// (1e8 either side), so that their sum still fits an int.
TEST(FDCArrowHead, ACircleHeadAtAFarEndIsHeldToTheDevicesNumbers)
{
    struct Case
    {
        double tipX;
        double length;
        const char* ellipse;
    };
    for (const Case& c : {Case{3.0e9, 10.0, "Ellipse 100000000,45,100000010,55 "},
                          Case{-3.0e9, 10.0, "Ellipse -100000000,45,-99999990,55 "},
                          Case{50.0, 1.0e300, "Ellipse -100000000,-100000000,0,0 "}}) {
        SCOPED_TRACE(c.tipX);
        RecordingDeviceContext dc(100, 100);
        StrokeFDC fdc(dc);
        fdc.SetLine(1, 0.0);
        fdc.SetArrow(3, 2, 30, c.length);
        fdc.DrawArrowHead(c.tipX, 50, -1, 0);
        const std::vector<std::string> heads = LinesOf(dc, "Ellipse");
        ASSERT_EQ(heads.size(), 1u);
        EXPECT_EQ(heads[0].rfind(c.ellipse, 0), 0u) << heads[0];
    }
}

TEST(FDCArrowHead, LinesAndPolylinesPlaceTheirHeads)
{
    RecordingDeviceContext dc(100, 100);
    StrokeFDC fdc(dc);
    fdc.SetLine(1, 0.0);
    fdc.SetArrow(3, 3, 30, 10.0);
    fdc.DrawLine(10, 10, 80, 10);
    EXPECT_EQ(LinesOf(dc, "Ellipse").size(), 2u);
    EXPECT_EQ(LinesOf(dc, "Ellipse")[0].substr(0, 20), "Ellipse 5,5,15,15 pe");
    EXPECT_EQ(LinesOf(dc, "Ellipse")[1].substr(0, 22), "Ellipse 75,5,85,15 pen");

    dc.Clear();
    fdc.SetArrow(0, 2, 30, 10.0);
    const DPoint points[] = {{10, 10}, {10, 60}, {60, 60}};
    fdc.DrawPolylineArrows(points, 3);
    // Only the end head, at (60, 60), pointing back towards (10, 60).
    EXPECT_EQ(LinesOf(dc, "LineTo"), (std::vector<std::string>{"LineTo 50,62,60,60 pen=solid/1/000000",
                                                               "LineTo 60,60,50,57 pen=solid/1/000000"}));
}

TEST(FDCIntersectLines, NeverDividesByZero)
{
    struct Case
    {
        POINT line1[2];
        POINT line2[2];
        int result;
        POINT at;
    };
    const Case cases[] = {
        {{{0, 0}, {10, 10}}, {{0, 10}, {10, 0}}, 1, {5, 5}},
        {{{0, 0}, {4, 1}}, {{0, 1}, {4, 0}}, 1, {2, 1}},    // (2, 0.5) rounds away from zero
        {{{0, 0}, {-4, 1}}, {{0, 1}, {-4, 0}}, 1, {-2, 1}}, // (-2, 0.5)
        {{{0, 0}, {10, 0}}, {{3, -5}, {3, 5}}, 1, {3, 0}},  // second line vertical
        {{{7, -5}, {7, 5}}, {{0, 2}, {10, 12}}, 1, {7, 9}}, // first line vertical
        {{{0, 0}, {10, 5}}, {{0, 3}, {10, 8}}, 0, {}},      // parallel
        {{{1, 0}, {1, 9}}, {{4, 0}, {4, 9}}, 0, {}},        // both vertical
        {{{2, 2}, {2, 2}}, {{0, 0}, {4, 4}}, 1, {2, 2}},    // a point counts as vertical
        {{{2, 2}, {2, 2}}, {{5, 5}, {5, 5}}, 0, {}},        // two points
    };
    for (const Case& c : cases) {
        POINT out{-99, -99};
        EXPECT_EQ(IntersectLines(c.line1, c.line2, &out), c.result);
        if (c.result) {
            EXPECT_EQ(out.x, c.at.x);
            EXPECT_EQ(out.y, c.at.y);
        } else {
            EXPECT_EQ(out.x, -99) << "out is left alone";
        }
    }
}
