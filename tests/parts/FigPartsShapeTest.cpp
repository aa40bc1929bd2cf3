/*
 * Checks the outline geometry of a CKxFigParts and the pixels it fills. Two helpers set the stored
 * box and the polygon settings; the tests then ask the figure for its vertices or its outer quad,
 * or draw it into a 240 by 160 image and probe single pixels. FigureImage keeps a figure and its
 * image together, so a test changes the figure first, then calls Draw, and reads pixels after
 * that.
 */
#include "parts/KxFigParts.h"

#include "platform/gdi/DeviceContext.h"
#include "render/KxFDC.h"

#include <gtest/gtest.h>

#include <QImage>

#include <climits>
#include <cmath>
#include <vector>

namespace {

void SetBox(CKxFigParts& part, double l, double t, double r, double b)
{
    const DPoint corners[2] = {{l, t}, {r, b}};
    part.SetStoredPoints(corners, 2);
    part.RecalcRotated();
}

void SetShape(CKxFigParts& part, int vertices, int star, double ratio)
{
    // Starts from the figure's current style because SetAttribute takes the whole structure;
    // roundness and the arc ends keep their values.
    SHAPE_STYLE shape = part.GetShapeStyle();
    shape.vertexCount = vertices;
    shape.starFlag = star;
    shape.starRatio = ratio;
    part.SetAttribute(KXATTR_SHAPE, &shape, nullptr);
}

// A red-filled figure without a frame, drawn straight onto a white image in pixel units.
class FigureImage
{
public:
    FigureImage() : m_image(240, 160, QImage::Format_RGB32)
    {
        SetBox(part, 20, 20, 220, 140);
        // A new figure has line kind 1 and fill kind 0, so both are changed here. A frame would
        // paint over pixels near the edge that the probes read.
        LINE_STYLE line = part.GetLineStyle();
        line.kind = 0;
        part.SetAttribute(KXATTR_LINE, &line, nullptr);
        FILL_STYLE fill = part.GetFillStyle();
        fill.kind = 1;
        // COLORREF keeps red in the low byte, so 0x0000FF is the qRgb(255, 0, 0) that Filled looks
        // for.
        fill.color = 0x0000FF;
        part.SetAttribute(KXATTR_FILL, &fill, nullptr);
    }

    // Repaints from white, so a second call shows no trace of an earlier shape. The reference is
    // to the member image and its content changes with the next Draw.
    const QImage& Draw()
    {
        m_image.fill(Qt::white);
        platform::DeviceContext dc(m_image);
        part.Draw(dc, nullptr);
        return m_image;
    }
    // Needs a Draw first, since a new QImage has unset pixels. The match is exact, so a blended
    // edge pixel would count as not filled.
    bool Filled(int x, int y) const { return m_image.pixel(x, y) == qRgb(255, 0, 0); }

    CKxFigParts part;

private:
    QImage m_image;
};

} // namespace

TEST(FigPartsShape, StarHasTwiceTheVerticesFromTheTopMiddleClockwise)
{
    CKxFigParts part;
    SetShape(part, 5, 1, 38.0);
    const DRect box{-100, -50, 100, 50};
    std::vector<DPoint> points;
    // Outer and inner vertices alternate, 36 degrees apart. For points[1] the inner radii are 38
    // and 19, so 38 * sin 36 = 22.3 and -19 * cos 36 = -15.4 are cut toward zero to (22, -15).
    ASSERT_EQ(part.MakePolygonPoints(points, box, 0, nullptr), 10);
    ASSERT_EQ(points.size(), 10u);

    EXPECT_TRUE(points[0].IsEqual(0, -50));
    // Inner vertex at 38 % of the radii, outer one on the box, offsets cut to whole units.
    EXPECT_TRUE(points[1].IsEqual(22, -15));
    EXPECT_TRUE(points[2].IsEqual(95, -15));
    EXPECT_TRUE(points[5].IsEqual(0, 19));
    EXPECT_TRUE(points[9].IsEqual(-22, -15));
    for (const DPoint& p : points) {
        EXPECT_EQ(p.x, std::trunc(p.x));
        EXPECT_EQ(p.y, std::trunc(p.y));
    }
}

TEST(FigPartsShape, PolygonVerticesFollowFlipsAndAngle)
{
    CKxFigParts part;
    SetShape(part, 6, 0, 38.0);
    const DRect box{-100, -50, 100, 50};
    std::vector<DPoint> points;
    ASSERT_EQ(part.MakePolygonPoints(points, box, 0, nullptr), 6);
    EXPECT_TRUE(points[0].IsEqual(0, -50));
    EXPECT_TRUE(points[3].IsEqual(0, 50));

    // A horizontal flip alone leaves the vertices; a vertical one at angle 0 turns them half round.
    part.SetFlipFlags(KXRECT_FLIP_HORZ);
    part.MakePolygonPoints(points, box, 0, nullptr);
    EXPECT_TRUE(points[0].IsEqual(0, -50));
    part.SetFlipFlags(KXRECT_FLIP_VERT);
    part.MakePolygonPoints(points, box, 0, nullptr);
    EXPECT_TRUE(points[0].IsEqual(0, 50));
    EXPECT_TRUE(points[3].IsEqual(0, -50));

    // Turned, the vertical flip is left to the angle; a quarter turn brings the top vertex to the left.
    part.MakePolygonPoints(points, box, 90, nullptr);
    // The vertical flip is still set. Had it been applied as well, the vertex would start at (0,
    // 50) and end on the right at (50, 0).
    EXPECT_NEAR(points[0].x, -50, 1e-9);
    EXPECT_NEAR(points[0].y, 0, 1e-9);
    const DPoint pivot{-100, -50};
    // The pivot replaces the box centre. The top vertex (0, -50) lies 100 to the right of it, and
    // the quarter turn carries that offset upward to (-100, -150).
    part.MakePolygonPoints(points, box, 90, &pivot);
    EXPECT_NEAR(points[0].x, -100, 1e-9);
    EXPECT_NEAR(points[0].y, -150, 1e-9);
}

TEST(FigPartsShape, VertexCountsWithoutPolygon)
{
    CKxFigParts part;
    std::vector<DPoint> points;
    // The star flag is set, and doubling INT_MAX would overflow an int, so the limit has to be
    // judged on the count itself.
    for (int count : {0, -3, CKxFigParts::kMaxVertexCount + 1, INT_MAX}) {
        SCOPED_TRACE(count);
        SetShape(part, count, 1, 38.0);
        EXPECT_EQ(part.MakePolygonPoints(points, DRect{0, 0, 10, 10}, 0, nullptr), 0);
        EXPECT_TRUE(points.empty());
    }

    // A polygon whose vertices cannot be had is drawn as the inscribed ellipse.
    FigureImage polygon;
    polygon.part.SetShapeKind(KXFIG_POLYGON);
    SetShape(polygon.part, INT_MAX, 0, 38.0);
    FigureImage ellipse;
    ellipse.part.SetShapeKind(KXFIG_ELLIPSE);
    EXPECT_EQ(polygon.Draw(), ellipse.Draw());
}

TEST(FigPartsShape, EachKindFillsItsOutline)
{
    // Box (20, 20)-(220, 140); arcs from the right (start) and the top (end), swept from the end
    // counter-clockwise, so the sector leaves the top-right quarter out.
    struct Probe
    {
        int x, y;
        bool filled;
    };
    struct Case
    {
        const char* name;
        int kind;
        DPoint roundness, start, end;
        std::vector<Probe> probes;
    };
    // A zero point stands for an arc end that is not given; a sector lacking one or both still
    // fills the whole ellipse.
    const DPoint none{};
    // The chord runs from (220, 80) to (120, 20) and cuts off points where (x - 120) / 100 + (80 -
    // y) / 60 exceeds 1. For (150, 60) that is 0.63, so it is filled; for (185, 45) it is 1.23,
    // outside although still within the ellipse.
    const std::vector<Case> cases = {
        {"rectangle", KXFIG_RECTANGLE, none, none, none, {{22, 22, true}, {120, 80, true}, {218, 138, true}}},
        {"square corners", KXFIG_ROUNDRECT, none, none, none, {{22, 22, true}, {120, 80, true}}},
        {"round corners",
         KXFIG_ROUNDRECT,
         {100, 100},
         none,
         none,
         {{24, 24, false}, {120, 80, true}, {120, 22, true}}},
        {"ellipse", KXFIG_ELLIPSE, none, none, none, {{24, 24, false}, {120, 80, true}, {120, 22, true}}},
        {"sector without arc", KXFIG_SECTOR, none, none, none, {{24, 24, false}, {150, 60, true}}},
        {"sector with start only", KXFIG_SECTOR, none, {1000, 0}, none, {{150, 60, true}, {80, 100, true}}},
        {"sector",
         KXFIG_SECTOR,
         none,
         {1000, 0},
         {0, -1000},
         {{150, 60, false}, {80, 50, true}, {160, 110, true}}},
        {"chord",
         KXFIG_CHORD,
         none,
         {1000, 0},
         {0, -1000},
         {{150, 60, true}, {185, 45, false}, {80, 50, true}}},
        {"arc", KXFIG_ARC, none, {1000, 0}, {0, -1000}, {{120, 80, false}, {80, 50, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FigureImage figure;
        figure.part.SetShapeKind(c.kind);
        SHAPE_STYLE shape = figure.part.GetShapeStyle();
        shape.roundness = c.roundness;
        shape.arcStart = c.start;
        shape.arcEnd = c.end;
        figure.part.SetAttribute(KXATTR_SHAPE, &shape, nullptr);
        figure.Draw();
        for (const Probe& p : c.probes)
            EXPECT_EQ(figure.Filled(p.x, p.y), p.filled) << p.x << "," << p.y;
    }

    // An unknown kind draws nothing. Comparing whole images catches a stray pixel that single
    // probes would miss.
    FigureImage unknown;
    unknown.part.SetShapeKind(7);
    QImage white(240, 160, QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_EQ(unknown.Draw(), white);
}

TEST(FigPartsShape, ArrowheadsWidenTheOuterQuadOfAnArcOnly)
{
    for (int kind = KXFIG_RECTANGLE; kind <= KXFIG_ARC; ++kind) {
        SCOPED_TRACE(kind);
        CKxFigParts part;
        SetBox(part, 0, 0, 100, 50);
        part.SetShapeKind(kind);
        LINE_STYLE line = part.GetLineStyle();
        line.width = 10;
        part.SetAttribute(KXATTR_LINE, &line, nullptr);
        ARROW_STYLE arrow = part.GetArrowStyle();
        arrow.ends = 3;
        arrow.lengthMode = 0;
        part.SetAttribute(KXATTR_ARROW, &arrow, nullptr);

        DPoint quad[4];
        part.GetOuterQuad(quad, 0);
        // A line width of 10 gives a margin of 6, and the arrowheads add 10 for the arc, so its
        // quad runs from -16 to 50 + 16 = 66.
        const double margin = kind == KXFIG_ARC ? 6 + 10 : 6;
        EXPECT_DOUBLE_EQ(quad[0].x, -margin);
        EXPECT_DOUBLE_EQ(quad[2].y, 50 + margin);
        part.GetOuterQuad(quad, 30);
        // A margin passed by the caller replaces the computed one; even for the arc nothing is
        // added to the 30.
        EXPECT_DOUBLE_EQ(quad[0].x, -30);
    }
}
