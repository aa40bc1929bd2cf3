#include "text/Text3D.h"

#include "platform/gdi/RecordingDeviceContext.h"

#include <gtest/gtest.h>

#include <cstring>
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

int CountLines(const std::vector<std::string>& lines, const std::string& part)
{
    int n = 0;
    for (const std::string& l : lines)
        n += l.find(part) != std::string::npos;
    return n;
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
    EXPECT_EQ(CountLines(dc.Lines(), "Polygon 4 pts"), 24);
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
    // Two edges in each triangle (no closing edge is added), none from one to the other.
    EXPECT_EQ(CountLines(dc.Lines(), "Polygon 4 pts"), 4 * 6);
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
    std::vector<std::string> faces;
    for (const std::string& l : dc.Lines())
        if (l.find("Polygon 4 pts") != std::string::npos)
            faces.push_back(l);
    ASSERT_EQ(faces.size(), 6u);
    EXPECT_NE(faces.front().find("brush=solid/000000"), std::string::npos) << faces.front();
    EXPECT_NE(faces.back().find("brush=solid/c8c8c8"), std::string::npos) << faces.back();
}
