/*
 * Checks regions on three levels: rectangles, ellipses and their combinations, polygons turned
 * into regions by the raster code, and a region used as the clip of a DeviceContext. Two helpers
 * return regions by value so that a case fits in a table row or a single expression. Results are
 * judged by the returned region kind, by the bounding box, by equality and by probing single
 * pixels. Rectangles are half-open: the left and top edges belong to them, the right and bottom
 * edges do not.
 */
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/ScanlineFill.h"

#include "platform/DeviceContextTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace platform;

namespace {

// Corners may come in either order: a test below relies on Rect(5, 5, 0, 0) being 0..5 by 0..5.
Region Rect(int l, int t, int r, int b)
{
    Region region;
    region.CreateRectRgn(l, t, r, b);
    return region;
}

Region Ellipse(int l, int t, int r, int b)
{
    Region region;
    region.CreateEllipticRgn(l, t, r, b);
    return region;
}

TEST(DeviceContextRegion, CombinationsAnswerTheirKind)
{
    // RGN_COPY takes a alone, so b is just a filler in those rows; name is printed when a row
    // fails.
    struct Case
    {
        const char* name;
        Region a;
        Region b;
        int mode;
        int expected;
    };
    // Rectangles that share a whole edge merge: 0..10 and 10..20 across become the single
    // rectangle 0..20, hence SIMPLEREGION, while a gap or a hole needs several rectangles and is
    // COMPLEXREGION. Xor with the left half leaves 5..10 by 0..10, again one rectangle. Mode 9 is
    // none of the RGN_ values.
    const Case cases[] = {
        {"rect and inner rect", Rect(0, 0, 10, 10), Rect(2, 2, 5, 5), RGN_AND, SIMPLEREGION},
        {"disjoint and", Rect(0, 0, 10, 10), Rect(20, 20, 30, 30), RGN_AND, NULLREGION},
        {"disjoint or", Rect(0, 0, 10, 10), Rect(20, 20, 30, 30), RGN_OR, COMPLEXREGION},
        {"side by side or", Rect(0, 0, 10, 10), Rect(10, 0, 20, 10), RGN_OR, SIMPLEREGION},
        {"stacked or", Rect(0, 0, 10, 10), Rect(0, 10, 10, 20), RGN_OR, SIMPLEREGION},
        {"hole", Rect(0, 0, 10, 10), Rect(2, 2, 5, 5), RGN_DIFF, COMPLEXREGION},
        {"diff to nothing", Rect(2, 2, 5, 5), Rect(0, 0, 10, 10), RGN_DIFF, NULLREGION},
        {"xor of equal", Rect(0, 0, 10, 10), Rect(0, 0, 10, 10), RGN_XOR, NULLREGION},
        {"xor with half", Rect(0, 0, 10, 10), Rect(0, 0, 5, 10), RGN_XOR, SIMPLEREGION},
        {"copy", Rect(0, 0, 10, 10), Region(), RGN_COPY, SIMPLEREGION},
        {"copy of empty", Region(), Rect(0, 0, 10, 10), RGN_COPY, NULLREGION},
        {"ellipse", Ellipse(0, 0, 20, 20), Region(), RGN_COPY, COMPLEXREGION},
        {"bad mode", Rect(0, 0, 10, 10), Rect(0, 0, 10, 10), 9, ERROR},
    };
    for (const Case& c : cases) {
        Region out;
        EXPECT_EQ(out.CombineRgn(c.a, c.b, c.mode), c.expected) << c.name;
    }
}

TEST(DeviceContextRegion, HitTestsBoxAndEquality)
{
    const Region r = Rect(10, 20, 30, 40);
    EXPECT_TRUE(r.PtInRegion(10, 20));
    EXPECT_FALSE(r.PtInRegion(30, 20)) << "right edge is exclusive";
    EXPECT_FALSE(r.PtInRegion(10, 40)) << "bottom edge is exclusive";
    // Right 11 and bottom 21 are exclusive, so this rectangle shares exactly the pixel (10, 20)
    // with the region; one less on both sides shares nothing.
    EXPECT_TRUE(r.RectInRegion(RECT{0, 0, 11, 21}));
    EXPECT_FALSE(r.RectInRegion(RECT{0, 0, 10, 20}));
    // Ordered, this is 5..29 by 5..39, which overlaps the region.
    EXPECT_TRUE(r.RectInRegion(RECT{29, 39, 5, 5})) << "unordered rectangles are ordered";

    RECT box{};
    Region moved = r;
    EXPECT_EQ(moved.OffsetRgn(-10, 5), SIMPLEREGION);
    EXPECT_EQ(moved.GetRgnBox(&box), SIMPLEREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 25);
    EXPECT_EQ(box.right, 20);
    EXPECT_EQ(box.bottom, 45);
    EXPECT_EQ(Region().GetRgnBox(&box), NULLREGION);

    // The same pixels made two ways are equal.
    Region a;
    a.CombineRgn(Rect(0, 0, 10, 10), Rect(10, 0, 20, 10), RGN_OR);
    EXPECT_TRUE(a.EqualRgn(Rect(0, 0, 20, 10)));
    EXPECT_FALSE(a.EqualRgn(Rect(0, 0, 20, 11)));
    EXPECT_TRUE(Rect(5, 5, 0, 0).EqualRgn(Rect(0, 0, 5, 5)));
}

TEST(DeviceContextRegion, PolygonRegionsFollowTheFillMode)
{
    // Two overlapping squares of one outline running the same way: the overlap is inside only
    // when filled by winding.
    const POINT squares[] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {10, 10}, {30, 10}, {30, 30}, {10, 30}};
    // Corners 0 to 3 form the first square and 4 to 7 the second. The point (15, 15) lies in both:
    // two crossings are even, so ALTERNATE leaves it out, while a winding number of two is not
    // zero, so WINDING keeps it.
    const int counts[] = {4, 4};
    Region alternate;
    Region winding;
    ASSERT_TRUE(alternate.CreatePolyPolygonRgn(squares, counts, 2, ALTERNATE));
    ASSERT_TRUE(winding.CreatePolyPolygonRgn(squares, counts, 2, WINDING));
    EXPECT_FALSE(alternate.PtInRegion(15, 15));
    EXPECT_TRUE(winding.PtInRegion(15, 15));
    EXPECT_TRUE(alternate.PtInRegion(5, 5));

    // A polygon with integer corners covers exactly what the rectangle region covers.
    const POINT square[] = {{3, 4}, {13, 4}, {13, 9}, {3, 9}};
    Region polygon;
    ASSERT_TRUE(polygon.CreatePolygonRgn(square, 4, ALTERNATE));
    EXPECT_TRUE(polygon.EqualRgn(Rect(3, 4, 13, 9)));
    EXPECT_EQ(polygon.Complexity(), SIMPLEREGION);

    // One point encloses nothing, and 7 is neither ALTERNATE nor WINDING; both calls must report
    // failure.
    EXPECT_FALSE(polygon.CreatePolygonRgn(square, 1, ALTERNATE));
    EXPECT_FALSE(polygon.CreatePolygonRgn(square, 4, 7));
}

TEST(DeviceContextRegion, UprightRectanglesCoverWhatTheirRowsWouldCover)
{
    // Each quadrilateral from every corner, both ways round, against the same outline with a fifth
    // corner in the middle of its first side, which is rasterised row by row. Beside the rectangles,
    // shapes one corner away from being one.
    const double limit = raster::kRegionLimit;
    // Given as x, y, width, height. They include edges exactly on halves, a sliver from 1.49 to
    // 1.51 around x = 1.5, boxes without width or height, and boxes that reach past the region
    // limit on one side or on both.
    const QRectF boxes[] = {
        {3, 4, 10, 5},          {-7, -2, 1, 1},        {0.5, 0.5, 2, 3}, {0.4, 0.6, 2.2, 0.9},
        {1.49, 2.51, 0.02, 4},  {5, 5, 0, 3},          {5, 5, 3, 0},     {-limit - 5, 0, 20, 2},
        {limit - 3, -2, 10, 4}, {-9e9, -9e9, 2e10, 3}, {2, 3, 0.4, 0.4},
    };
    // Added to the bottom right corner alone: the first move keeps the rectangle, the others pull
    // that corner off it.
    const QPointF moves[] = {{0, 0}, {2, 0}, {-3, 0}, {0, 2}, {0, -1}};
    for (const QRectF& box : boxes) {
        for (const QPointF& move : moves) {
            const QPointF corners[] = {box.topLeft(), box.topRight(), box.bottomRight() + move,
                                       box.bottomLeft()};
            for (int start = 0; start < 4; ++start) {
                // Modulo 4 a step of 3 walks backwards: from corner 1 it visits 1, 0, 3, 2, where
                // a step of 1 visits 1, 2, 3, 0.
                for (const int step : {1, 3}) {
                    QPolygonF polygon;
                    for (int k = 0; k < 4; ++k)
                        polygon << corners[(start + step * k) % 4];
                    QPolygonF split = polygon;
                    // The midpoint goes between corners 0 and 1, so a side from (3, 4) to (13, 4)
                    // gains (8, 4) and the outline keeps its shape.
                    split.insert(1, (polygon[0] + polygon[1]) / 2);
                    for (const bool winding : {false, true})
                        EXPECT_EQ(raster::PolygonRegion({polygon}, winding),
                                  raster::PolygonRegion({split}, winding))
                            << box.x() << "," << box.y() << " " << box.width() << "x" << box.height()
                            << " moved " << move.x() << "," << move.y() << " from " << start << " step "
                            << step;
                }
            }
        }
    }
}

TEST(DeviceContextRegion, EllipseAndRoundedRectangleStayInsideTheirBox)
{
    // Odd sizes, 21 by 11, give a true centre pixel at (20, 15). That is why x mirrors to 40 - x
    // and y to 30 - y below.
    const Region e = Ellipse(10, 10, 31, 21);
    RECT box{};
    e.GetRgnBox(&box);
    EXPECT_GE(box.left, 10);
    EXPECT_LE(box.right, 31);
    EXPECT_GE(box.top, 10);
    EXPECT_LE(box.bottom, 21);
    EXPECT_TRUE(e.PtInRegion(20, 15));
    EXPECT_FALSE(e.PtInRegion(10, 10)) << "corners are outside";
    // Symmetric about the centre column and row.
    for (int y = 10; y < 21; ++y) {
        for (int x = 10; x < 31; ++x) {
            EXPECT_EQ(e.PtInRegion(x, y), e.PtInRegion(40 - x, y)) << x << "," << y;
            EXPECT_EQ(e.PtInRegion(x, y), e.PtInRegion(x, 30 - y)) << x << "," << y;
        }
    }

    Region rr;
    // A corner ellipse of 10 by 10 curves over 5 pixels each way, so row 14 is the last straight
    // one on the right side.
    ASSERT_TRUE(rr.CreateRoundRectRgn(0, 0, 40, 20, 10, 10));
    EXPECT_FALSE(rr.PtInRegion(0, 0));
    EXPECT_TRUE(rr.PtInRegion(20, 0));
    EXPECT_TRUE(rr.PtInRegion(0, 10));
    EXPECT_TRUE(rr.PtInRegion(39, 19 - 5));
    Region plain;
    plain.CreateRoundRectRgn(0, 0, 40, 20, 0, 0);
    EXPECT_TRUE(plain.EqualRgn(Rect(0, 0, 40, 20)));

    // Absurd shapes are made within a window that any device fits in, without running away.
    Region huge;
    // The width is 4,000,000,000, more than a 32-bit int holds, so sizes cannot be worked out in
    // int here.
    ASSERT_TRUE(huge.CreateEllipticRgn(-2000000000, -2000000000, 2000000000, 2000000000));
    EXPECT_TRUE(huge.PtInRegion(0, 0));
    EXPECT_TRUE(huge.PtInRegion(5000, -5000));
    const POINT far[] = {{-2000000000, -2000000000}, {2000000000, 0}, {0, 2000000000}};
    ASSERT_TRUE(huge.CreatePolygonRgn(far, 3, ALTERNATE));
    EXPECT_TRUE(huge.PtInRegion(0, 0));
}

TEST(DeviceContextRegion, ClipSelectionCombinesInDeviceUnits)
{
    QImage image = dctest::Filled(100, 100, 0xFFFFFFFF);
    DeviceContext dc(image);
    // GDI takes window and viewport extents into account just in the scalable modes, so the mode
    // is set first. One logical unit is then two device pixels.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1, 1);
    dc.SetViewportExt(2, 2);

    const Region r = Rect(10, 10, 50, 50);
    EXPECT_EQ(dc.SelectClipRgn(&r), SIMPLEREGION);
    RECT box{};
    dc.GetClipBox(&box);
    EXPECT_EQ(box.left, 5) << "the region is in device units, the box in logical units";
    EXPECT_EQ(box.right, 25);

    const Region hole = Rect(20, 20, 30, 30);
    EXPECT_EQ(dc.ExtSelectClipRgn(&hole, RGN_DIFF), COMPLEXREGION);
    // Logical (12, 12) is device (24, 24), inside the hole; logical (6, 6) is device (12, 12),
    // inside the clip but outside the hole.
    EXPECT_FALSE(dc.PtVisible(12, 12));
    EXPECT_TRUE(dc.PtVisible(6, 6));
    // The hole has already been cut out of the clip, so intersecting with it leaves nothing.
    EXPECT_EQ(dc.ExtSelectClipRgn(&hole, RGN_AND), NULLREGION);
    EXPECT_EQ(dc.ExtSelectClipRgn(nullptr, RGN_AND), ERROR);
    // A null region removes the clip, whereas with RGN_AND it is an error. Logical (49, 49) is
    // then device (98, 98), visible on the surface of 100 by 100.
    EXPECT_EQ(dc.SelectClipRgn(nullptr), SIMPLEREGION);
    EXPECT_TRUE(dc.PtVisible(49, 49));

    // Without a clip the device surface is what is combined with.
    EXPECT_EQ(dc.ExtSelectClipRgn(&hole, RGN_DIFF), COMPLEXREGION);
    Region clip;
    ASSERT_EQ(dc.GetClipRgn(clip), 1);
    EXPECT_FALSE(clip.PtInRegion(25, 25));
    EXPECT_TRUE(clip.PtInRegion(99, 99));
    EXPECT_FALSE(clip.PtInRegion(100, 100));

    // The clip stays in device units when the mapping changes.
    dc.SelectClipRgn(&r);
    dc.SetViewportOrg(30, 30);
    dc.SetWindowExt(1, 1);
    dc.SetViewportExt(1, 1);
    dc.GetClipBox(&box);
    // Device 10..50 less the viewport origin of 30, at a scale of one.
    EXPECT_EQ(box.left, -20);
    EXPECT_EQ(box.right, 20);
}

} // namespace
