#include "text/Text3D.h"

#include "platform/gdi/RecordingDeviceContext.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace {

ART_TEXT_BLOCK Block3D(COLORREF side, double depth, double xAngle, double yAngle)
{
    ART_TEXT_BLOCK b{};
    b.threeD = 1;
    auto* raw = reinterpret_cast<unsigned char*>(&b);
    std::memcpy(raw + 0x0A, &side, sizeof side);
    std::memcpy(raw + 0x0E, &depth, sizeof depth);
    std::memcpy(raw + 0x16, &xAngle, sizeof xAngle);
    std::memcpy(raw + 0x1E, &yAngle, sizeof yAngle);
    return b;
}

std::vector<std::string> Fills(const std::vector<std::string>& lines)
{
    std::vector<std::string> fills;
    for (const std::string& l : lines) {
        if (l.starts_with("Polygon ") || l.starts_with("PolyPolygon "))
            fills.push_back(l);
    }
    return fills;
}

// The strips the fills paint: a lone polygon is one, a band of n strips has 2n + 2 points.
int StripsPainted(const std::vector<std::string>& lines)
{
    int strips = 0;
    for (const std::string& l : Fills(lines)) {
        int polygons = 0;
        int points = 0;
        if (std::sscanf(l.c_str(), "PolyPolygon %d polys %d pts", &polygons, &points) == 2)
            strips += points / 2 - polygons;
        else
            ++strips;
    }
    return strips;
}

} // namespace

TEST(Text3D, ShadesAreSixthsOfTheSideColour)
{
    const COLORREF side = RGB(255, 120, 6);
    EXPECT_EQ(CText3D::ShadeColor(side, 1), RGB(213, 100, 5));
    EXPECT_EQ(CText3D::ShadeColor(side, 2), RGB(171, 80, 4));
    EXPECT_EQ(CText3D::ShadeColor(side, 6), RGB(3, 0, 0));
}

TEST(Text3D, FlatSolidShowsABandToTheEightyPercentCopy)
{
    // Angles and depth 0: the back is the front at 80 % about the box centre.
    const ART_TEXT_BLOCK block = Block3D(RGB(255, 120, 6), 0, 0, 0);
    std::vector<DPoint> points = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
    points.resize(10);
    int count = 5;
    int polygons[1] = {5};
    int polygonCount = 1;
    DPoint offset{};
    DPoint extent{100, 100};
    CText3D measure;
    measure.Measure(&offset, &block, 0, 0, &extent, points.data(), &count, polygons, &polygonCount);
    EXPECT_NEAR(extent.x, 100, 1e-9);
    EXPECT_NEAR(offset.x, 0, 1e-9);
    EXPECT_NEAR(points[5 + 1].x, 90, 1e-9); // back of (100, 0)
    EXPECT_NEAR(points[5 + 1].y, 10, 1e-9);

    platform::RecordingDeviceContext dc(200, 200);
    std::vector<DPoint> outline = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
    count = 5;
    polygons[0] = 5;
    CText3D draw;
    draw.Setup(&block, 0, 0, 100, 100, &extent, &offset);
    ASSERT_TRUE(draw.Draw(&dc, outline.data(), &count, polygons, &polygonCount));
    // Four edges, six strips each.
    EXPECT_EQ(StripsPainted(dc.Lines()), 24);
    const QImage& image = dc.Image();
    // Between the outline and the 80 % copy: wall colour; the middle stays unpainted.
    EXPECT_NE(image.pixel(5, 50), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(50, 50), qRgb(255, 255, 255));
}

TEST(Text3D, RepeatedPointsDropAndPolygonsShareNoWall)
{
    const ART_TEXT_BLOCK block = Block3D(RGB(60, 60, 60), 20, 10, 20);
    // Two triangles, the first with a run of three equal points.
    std::vector<DPoint> points = {{0, 0}, {10, 0}, {10, 0}, {10, 0}, {10, 10}, {50, 50}, {60, 50}, {60, 60}};
    int count = 8;
    int polygons[2] = {5, 3};
    int polygonCount = 2;
    platform::RecordingDeviceContext dc(100, 100);
    CText3D draw;
    draw.Setup(&block, 0, 0, 60, 60, nullptr, nullptr);
    ASSERT_TRUE(draw.Draw(&dc, points.data(), &count, polygons, &polygonCount));
    EXPECT_EQ(count, 6);
    EXPECT_EQ(polygons[0], 3);
    EXPECT_EQ(polygons[1], 3);
    // Two edges in each triangle at most; nothing on the way from one to the other.
    EXPECT_LE(StripsPainted(dc.Lines()), 4 * 6);
    EXPECT_EQ(dc.Image().pixel(30, 30), qRgb(255, 255, 255));
}

TEST(Text3D, PointOnTheEyeProjectsWithFactorOne)
{
    // Depth -1000 with all angles 0 puts the back at z = -1000, where the perspective would divide
    // by zero.
    const ART_TEXT_BLOCK block = Block3D(RGB(0, 0, 0), -1000, 0, 0);
    std::vector<DPoint> points = {{10, 20}, {0, 0}};
    int count = 1;
    int polygons[1] = {1};
    int polygonCount = 1;
    DPoint offset{};
    DPoint extent{0, 0};
    CText3D measure;
    measure.Measure(&offset, &block, 0, 0, &extent, points.data(), &count, polygons, &polygonCount);
    EXPECT_DOUBLE_EQ(points[1].x, 8);
    EXPECT_DOUBLE_EQ(points[1].y, 16);
    EXPECT_DOUBLE_EQ(extent.x, 2);
}

TEST(Text3D, FlipMirrorsAboutTheMirrorBox)
{
    const ART_TEXT_BLOCK block = Block3D(RGB(0, 0, 0), 0, 0, 0);
    std::vector<DPoint> points = {{10, 20}};
    int count = 1;
    int polygons[1] = {1};
    int polygonCount = 1;
    CText3D draw;
    draw.m_flip = 1;
    const DPoint extent{200, 100};
    draw.Setup(&block, 0, 0, 100, 100, &extent, nullptr);
    ASSERT_TRUE(draw.Draw(nullptr, points.data(), &count, polygons, &polygonCount));
    EXPECT_DOUBLE_EQ(points[0].x, 190);
    EXPECT_DOUBLE_EQ(points[0].y, 20);
}

TEST(Text3D, FacesArePaintedFarToNear)
{
    // Turned about y, the far walls must come first: the first polygon is the darkest shade of the
    // back strips, the last the lightest of the front.
    const ART_TEXT_BLOCK block = Block3D(RGB(240, 240, 240), 50, 0, 0);
    std::vector<DPoint> points = {{0, 0}, {100, 0}};
    int count = 2;
    int polygons[1] = {2};
    int polygonCount = 1;
    platform::RecordingDeviceContext dc(200, 200);
    CText3D draw;
    draw.Setup(&block, 0, 0, 100, 100, nullptr, nullptr);
    ASSERT_TRUE(draw.Draw(&dc, points.data(), &count, polygons, &polygonCount));
    const std::vector<std::string> faces = Fills(dc.Lines());
    ASSERT_EQ(faces.size(), 6u);
    EXPECT_NE(faces.front().find("brush=solid/000000"), std::string::npos) << faces.front();
    EXPECT_NE(faces.back().find("brush=solid/c8c8c8"), std::string::npos) << faces.back();
}

namespace {

struct WallCase
{
    const char* name;
    double depth, xAngle, yAngle;
    int rings;  // side by side, overlapping
    int points; // on each ring
    std::size_t maxFills;
};

// Rings of the given points centred across a 200 x 200 box, each 130 wide.
void Rings(int rings, int points, std::vector<DPoint>& outline, std::vector<int>& counts)
{
    for (int r = 0; r < rings; ++r) {
        const double cx = 65 + 70.0 * r / std::max(1, rings - 1);
        for (int i = 0; i <= points; ++i) {
            const double a = 2 * std::numbers::pi * i / points;
            outline.push_back(DPoint{cx + 65 * std::cos(a), 100 + 65 * std::sin(a)});
        }
        counts.push_back(points + 1);
    }
}

QImage DrawWalls(const WallCase& c, int rop, std::vector<std::string>* fills)
{
    const ART_TEXT_BLOCK block = Block3D(RGB(250, 160, 90), c.depth, c.xAngle, c.yAngle);
    std::vector<DPoint> outline;
    std::vector<int> counts;
    Rings(c.rings, c.points, outline, counts);
    int count = static_cast<int>(outline.size());
    int polygonCount = c.rings;
    platform::RecordingDeviceContext dc(360, 360);
    dc.SetAntialiasing(false);
    dc.SetViewportOrg(80, 80);
    dc.SetROP2(rop);
    CText3D draw;
    draw.Setup(&block, 0, 0, 200, 200, nullptr, nullptr);
    EXPECT_TRUE(draw.Draw(&dc, outline.data(), &count, counts.data(), &polygonCount));
    if (fills)
        *fills = Fills(dc.Lines());
    return dc.Image().convertToFormat(QImage::Format_RGB32);
}

class Text3DWalls : public ::testing::TestWithParam<WallCase>
{
};

} // namespace

TEST_P(Text3DWalls, PaintTheStripByStripPictureInFewFills)
{
    const WallCase& c = GetParam();
    std::vector<std::string> fills;
    const QImage drawn = DrawWalls(c, R2_COPYPEN, &fills);
    // Painted with the inverted pen, every strip is filled on its own, far to near: inverted back, the
    // picture the painter's algorithm gives strip by strip.
    const QImage inverted = DrawWalls(c, R2_NOTCOPYPEN, nullptr);
    int painted = 0;
    int wrong = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb p = inverted.pixel(x, y);
            const QRgb expected = p == qRgb(255, 255, 255) ? p : (~p | 0xFF000000u);
            painted += expected != qRgb(255, 255, 255);
            wrong += drawn.pixel(x, y) != expected;
        }
    }
    EXPECT_GT(painted, 1000);
    EXPECT_EQ(wrong, 0);
    EXPECT_LE(fills.size(), c.maxFills);
}

INSTANTIATE_TEST_SUITE_P(
    Solids, Text3DWalls,
    // 240 points a ring, 1440 strips: strips of equal depth keep the outline's order, so a flat solid
    // is painted strip by strip as before.
    ::testing::Values(WallCase{"Flat", 0, 0, 0, 1, 240, 1440}, WallCase{"Deep", 60, 0, 0, 1, 240, 6},
                      WallCase{"Turned", 40, 20, 15, 1, 240, 12}, WallCase{"Steep", 80, 10, 70, 2, 240, 1200},
                      WallCase{"Overlapping", 50, 35, 40, 3, 240, 1300},
                      // Points behind the eye project through it, so strips cross themselves.
                      WallCase{"BehindTheEye", -1500, 30, 50, 2, 240, 600}),
    [](const ::testing::TestParamInfo<WallCase>& info) { return std::string(info.param.name); });
