/*
 * Checks the geometry helpers against tables of hand-worked cases, and against separate formulas
 * or properties where a table would cover too little. Coordinates follow the screen, with y
 * growing downwards, and a positive angle turns counter-clockwise as seen there. Many calls fill
 * an output argument that is preset to odd values such as 7 or 99, so that a coordinate left
 * unwritten shows up. Rectangles of doubles and of integers are tested apart, because they treat
 * empty and touching inputs differently.
 */
#include "platform/geometry/Geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Leaves room for rounding in sines and cosines; results that need no trigonometry are mostly
// compared exactly.
constexpr double kEps = 1e-9;

void ExpectNear(const DPoint& actual, const DPoint& expected, double eps = kEps)
{
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
}

void ExpectNear(const DRect& actual, const DRect& expected, double eps = kEps)
{
    EXPECT_NEAR(actual.left, expected.left, eps);
    EXPECT_NEAR(actual.top, expected.top, eps);
    EXPECT_NEAR(actual.right, expected.right, eps);
    EXPECT_NEAR(actual.bottom, expected.bottom, eps);
}

// Exact comparison without a tolerance; the coordinates are printed because IsEqual alone would
// report just true or false.
void ExpectSame(const DRect& actual, const DRect& expected)
{
    EXPECT_TRUE(actual.IsEqual(expected))
        << "(" << actual.left << ", " << actual.top << ", " << actual.right << ", " << actual.bottom << ")";
}

} // namespace

TEST(GeometryRounding, RoundToIntGoesHalfAwayFromZeroAndSaturates)
{
    struct Case
    {
        double v;
        int expected;
    };
    // Halves move away from zero, so 2.5 gives 3 and -2.5 gives -3, where rounding to even would
    // give 2 and -2. 2147483646.6 rounds up to exactly INT_MAX. Values beyond the range stop at
    // its ends, and NaN gives 0.
    const Case cases[] = {
        {0.0, 0},        {0.49999, 0},
        {0.5, 1},        {2.5, 3},
        {-0.4, 0},       {-0.5, -1},
        {-2.5, -3},      {-2.49, -2},
        {1e12, INT_MAX}, {-1e12, INT_MIN},
        {kInf, INT_MAX}, {-kInf, INT_MIN},
        {kNaN, 0},       {2147483646.6, INT_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundToInt(c.v), c.expected) << c.v;
}

TEST(GeometryRounding, TruncToIntGoesTowardZero)
{
    struct Case
    {
        double v;
        int expected;
    };
    // The fraction is dropped on both sides of zero: -1.9 gives -1, where rounding down would give
    // -2.
    const Case cases[] = {{1.9, 1},         {-1.9, -1},        {-0.7, 0}, {2.999, 2},
                          {1e300, INT_MAX}, {-1e300, INT_MIN}, {kNaN, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(TruncToInt(c.v), c.expected) << c.v;
}

TEST(GeometryRounding, DRectToRectTruncatesEachCoordinate)
{
    // The sides are cut one by one, so a size can change: the height from -1.9 to -0.5 is 1.4, and
    // from -1 to 0 it is 1.
    EXPECT_EQ(DRectToRect(DRect{1.9, -1.9, 10.5, -0.5}), CRect(1, -1, 10, 0));
    EXPECT_EQ(DRectToRect(DRect{-0.7, 0.7, 2.999, -2.999}), CRect(0, 0, 2, -2));
    // A NaN side becomes 0 and sides out of range stop at the int limits, without affecting the
    // side that fits.
    EXPECT_EQ(DRectToRect(DRect{kNaN, -1e20, 1e20, 3.0}), CRect(0, INT_MIN, INT_MAX, 3));
}

TEST(GeometryRounding, DeviceIntegersStayWhereTwoOfThemStillAddUp)
{
    struct Case
    {
        double v;
        int expected;
    };
    // The result is cut toward zero and held within 100000000 either way; 99999999.9 still lies
    // inside and only loses its fraction.
    const Case cases[] = {{1.9, 1},          {-1.9, -1},          {1e243, 100000000}, {-1e243, -100000000},
                          {kInf, 100000000}, {-kInf, -100000000}, {kNaN, 0},          {99999999.9, 99999999}};
    for (const Case& c : cases)
        EXPECT_EQ(ToDeviceInt(c.v), c.expected) << c.v;
    const CRect r = ToDeviceRect(DRect{-1.2e243, kNaN, 5.6e243, 7.5});
    EXPECT_EQ(r, CRect(-100000000, 0, 100000000, 7));
    // The width is 200000000, which fits an int. Sides held at INT_MIN and INT_MAX would give a
    // width that does not. The sum is done in 64 bits so that the check itself cannot overflow.
    EXPECT_GT(std::int64_t{r.right} - r.left, 0);
    EXPECT_LT(std::int64_t{r.right} - r.left, std::int64_t{INT_MAX});
}

TEST(GeometryRounding, RoundDPointByMode)
{
    struct Case
    {
        int mode;
        DPoint in;
        DPoint expected;
    };
    // Mode 0 rounds to whole numbers with halves away from zero, so 2.5 gives 3. Mode 1 keeps one
    // decimal, so 1.26 gives 1.3, and mode 2 keeps two.
    const Case cases[] = {
        {0, {2.5, -2.5}, {3, -3}},
        {0, {0.4, -0.6}, {0, -1}},
        {1, {1.26, -1.24}, {1.3, -1.2}},
        {2, {3.14159, -2.71828}, {3.14, -2.72}},
        {2, {1.26, -1.24}, {1.26, -1.24}},
        // Any other non-zero mode rounds to one decimal.
        {3, {3.14159, -2.71828}, {3.1, -2.7}},
        {-1, {0.06, 0.04}, {0.1, 0.0}},
    };
    for (const Case& c : cases) {
        DPoint out{99, 99};
        // The output pointer is also the return value, so a call can stand inside a larger
        // expression.
        EXPECT_EQ(RoundDPoint(&out, c.in, c.mode), &out);
        // The decimal text reads back as the double nearest to it, so exact equality holds.
        EXPECT_TRUE(out.IsEqual(c.expected.x, c.expected.y))
            << "mode " << c.mode << ": " << out.x << ", " << out.y;
    }
}

TEST(GeometryRect, NormalizeSwapsOnlyReversedSides)
{
    struct Case
    {
        DRect in;
        DRect expected;
    };
    // The two axes are handled apart: in the second case only top and bottom change places, in the
    // third only left and right. Sides that are equal stay as they are.
    const Case cases[] = {
        {{10, 20, 0, 5}, {0, 5, 10, 20}}, {{0, 20, 10, 5}, {0, 5, 10, 20}}, {{10, 5, 0, 20}, {0, 5, 10, 20}},
        {{3, 4, 3, 4}, {3, 4, 3, 4}},     {{-5, -5, 5, 5}, {-5, -5, 5, 5}},
    };
    for (const Case& c : cases) {
        DRect r = c.in;
        NormalizeDRect(r);
        ExpectSame(r, c.expected);
    }
}

TEST(GeometryRect, GrowShrinkAndMove)
{
    DRect r{0, 0, 10, 20};
    // The second argument is not an area but four outward distances: left 0 - 1, top 0 - 2, right
    // 10 + 3, bottom 20 + 4. The negative distances of the next call undo it.
    InflateDRect(r, DRect{1, 2, 3, 4});
    ExpectSame(r, DRect{-1, -2, 13, 24});
    InflateDRectBy(r, -1, -2, -3, -4);
    ExpectSame(r, DRect{0, 0, 10, 20});

    r.Inflate(2, 3);
    ExpectSame(r, DRect{-2, -3, 12, 23});
    r.Deflate(2, 3);
    ExpectSame(r, DRect{0, 0, 10, 20});
    // Each side moves in by its amount, so the width shrinks by twice 1.5, from 10 to 7. The
    // numbers used here are exact in binary, which is why no tolerance is needed.
    r.Deflate(1.5, 0.25);
    ExpectSame(r, DRect{1.5, 0.25, 8.5, 19.75});

    r.OffsetByDoubles(-1.5, 10);
    ExpectSame(r, DRect{0, 10.25, 7, 29.75});
    // Half of 0 + 7 is 3.5, and half of 10.25 + 29.75 is 20.
    const DPoint c = r.CenterPoint();
    EXPECT_TRUE(c.IsEqual(3.5, 20));
}

TEST(GeometryRect, PtInRectIsHalfOpen)
{
    const DRect r{0, 0, 10, 20};
    struct Case
    {
        double x, y;
        bool inside;
    };
    // The left and top sides belong to the rectangle, the right and bottom do not, so a point on
    // the border between two neighbours is in one of them only. A NaN coordinate is never inside.
    const Case cases[] = {
        {0, 0, true},       {9.999, 19.999, true}, {10, 5, false},   {5, 20, false},
        {-0.001, 5, false}, {5, -0.001, false},    {kNaN, 5, false}, {5, kNaN, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.PtInRect(c.x, c.y), c.inside) << c.x << ", " << c.y;
    // A rectangle without size holds no point, not even its own corner.
    EXPECT_FALSE(DRect{}.PtInRect(0, 0));
}

TEST(GeometryRect, EqualityIsExact)
{
    const DRect r{1, 2, 3, 4};
    EXPECT_TRUE(r.IsEqual(DRect{1, 2, 3, 4}));
    EXPECT_FALSE(r.IsEqual(DRect{1, 2, 3, 4 + 1e-12}));
    EXPECT_FALSE(r.IsEqual(DRect{1, 2, 3.5, 4}));
    // In binary 0.1 + 0.2 is slightly more than 0.3. The two differ here, while the same sum
    // computed again is equal.
    const DPoint p{0.1 + 0.2, 5};
    EXPECT_FALSE(p.IsEqual(0.3, 5));
    EXPECT_TRUE(p.IsEqual(0.1 + 0.2, 5));
    const DPoint nanPoint{kNaN, 0};
    // NaN is unequal to itself, so a point containing it does not even equal its own coordinates.
    EXPECT_FALSE(nanPoint.IsEqual(kNaN, 0));
}

TEST(GeometryRect, UnionIncludesZeroRectanglesAndReportsArea)
{
    struct Case
    {
        DRect a, b;
        DRect expected;
        bool result;
    };
    // The result tells whether the union has an area, and the output is written either way. In the
    // last case the smaller left is 8 and the larger right is 6, still reversed, so all four sides
    // become 0.
    const Case cases[] = {
        // The all-zero rectangle is not skipped: it adds the origin.
        {{0, 0, 0, 0}, {10, 10, 20, 20}, {0, 0, 20, 20}, true},
        {{10, 10, 20, 20}, {0, 0, 0, 0}, {0, 0, 20, 20}, true},
        {{0, 0, 10, 10}, {20, -5, 30, 8}, {0, -5, 30, 10}, true},
        // Two lines on one horizontal: no height.
        {{0, 5, 10, 5}, {20, 5, 30, 5}, {0, 5, 30, 5}, false},
        {{0, 0, 0, 10}, {0, 20, 0, 30}, {0, 0, 0, 30}, false},
        // Reversed inputs whose union stays reversed collapse to zero.
        {{10, 0, 5, 5}, {8, 0, 6, 5}, {0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        DRect out{7, 7, 7, 7};
        EXPECT_EQ(UnionDRect(&out, c.a, c.b), c.result);
        ExpectSame(out, c.expected);
    }

    DRect acc{1, 1, 2, 2};
    // The output is also an input, so its old sides have to be used before they are overwritten.
    // The left becomes -3, while the right stays 2 because 1.5 is smaller.
    EXPECT_TRUE(UnionDRect(&acc, acc, DRect{-3, 0, 1.5, 4}));
    ExpectSame(acc, DRect{-3, 0, 2, 4});
}

TEST(GeometryRect, IntersectKeepsOnlyTheCommonArea)
{
    struct Case
    {
        DRect a, b;
        DRect expected;
        bool result;
    };
    // The larger left and top go with the smaller right and bottom: the first pair gives 5, 0, 10,
    // 8. Separate rectangles give all zeros and not a reversed rectangle.
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, -5, 20, 8}, {5, 0, 10, 8}, true},
        {{0, 0, 10, 10}, {2, 2, 4, 4}, {2, 2, 4, 4}, true},
        {{0, 0, 10, 10}, {20, 20, 30, 30}, {0, 0, 0, 0}, false},
        {{0, 0, 10, 10}, {0, 20, 10, 30}, {0, 0, 0, 0}, false},
        // Touching edges: a line remains, but it has no area.
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {10, 0, 10, 10}, false},
    };
    for (const Case& c : cases) {
        DRect out{7, 7, 7, 7};
        EXPECT_EQ(out.Intersect(c.a, c.b), c.result);
        ExpectSame(out, c.expected);
    }

    DRect self{0, 0, 10, 10};
    // As with the union, the target may be one of the operands.
    EXPECT_TRUE(self.Intersect(self, DRect{-5, 5, 5, 15}));
    ExpectSame(self, DRect{0, 5, 5, 10});
}

TEST(GeometryRect, BoundingRectOfPoints)
{
    DRect out{7, 7, 7, 7};
    // With no points the pointer may be null. The output is still written, as a zero rectangle,
    // and a negative count below acts the same.
    EXPECT_EQ(BoundingDRect(&out, nullptr, 0), &out);
    ExpectSame(out, DRect{});

    const DPoint pts[] = {{3, -2}, {-1, 5}, {4, 4}, {0, -7}, {2, 0}};
    out = DRect{7, 7, 7, 7};
    BoundingDRect(&out, pts, -1);
    ExpectSame(out, DRect{});

    // A single point gives a rectangle without size at that point; the origin is not mixed in.
    BoundingDRect(&out, pts, 1);
    ExpectSame(out, DRect{3, -2, 3, -2});
    BoundingDRect(&out, pts, 5);
    ExpectSame(out, DRect{-1, -7, 4, 5});
    // Just the points (4, 4) and (0, -7) are passed, so the extremes of the others must not
    // appear.
    BoundingDRect(&out, pts + 2, 2);
    ExpectSame(out, DRect{0, -7, 4, 4});
}

TEST(GeometryRect, QuadCornersRunClockwiseOnScreenFromTopLeft)
{
    DPoint q[4];
    EXPECT_EQ(RectToQuad(1, 2, 3, 4, q), q);
    EXPECT_TRUE(q[0].IsEqual(1, 2));
    EXPECT_TRUE(q[1].IsEqual(3, 2));
    EXPECT_TRUE(q[2].IsEqual(3, 4));
    EXPECT_TRUE(q[3].IsEqual(1, 4));
}

// How many times the closed polygon winds round p counter-clockwise in y-up terms (p on no edge).
int WindingAround(const std::vector<DPoint>& polygon, DPoint p)
{
    int winding = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const DPoint& a = polygon[i];
        const DPoint& b = polygon[(i + 1) % polygon.size()];
        // Cross product of the edge with the line from a to p. It is positive when p lies to the
        // left of the edge in y-up terms, and negative when it lies to the right.
        const double side = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
        // An edge counts only if it crosses the horizontal line through p on the side of larger x.
        // Taking one end with <= and the other with > counts a corner shared by two edges once and
        // skips horizontal edges.
        if (a.y <= p.y && b.y > p.y && side > 0)
            ++winding;
        else if (a.y > p.y && b.y <= p.y && side < 0)
            --winding;
    }
    return winding;
}

TEST(GeometryRect, ClipPolygonToDRectKeepsTheWindingInside)
{
    const DRect box{10, 20, 50, 44};
    std::vector<DPoint> star;
    for (int k = 0; k < 5; ++k) {
        // A step of 4 pi / 5, or 144 degrees, joins every second corner into a five-pointed star
        // that crosses itself. Its edges pass about 62 from the centre, while the box reaches
        // about 23, so the polygon winds twice round the whole box.
        const double a = k * 4 * kPi / 5;
        star.push_back(DPoint{30 + 200 * std::cos(a), 32 + 200 * std::sin(a)});
    }
    // The same star run backwards winds -2 times, so the clipper has to keep the direction as well
    // as the count.
    const std::vector<DPoint> reversedStar(star.rbegin(), star.rend());
    const std::vector<std::vector<DPoint>> polygons = {
        star,
        reversedStar,
        // Twice round the box, then a loop through it.
        {{-100, -100},
         {200, -100},
         {200, 200},
         {-100, 200},
         {-100, -50},
         {150, -50},
         {150, 150},
         {-50, 150},
         {-50, -100},
         {30, 30},
         {41, 300},
         {-100, -100}},
        {{0, 0}, {5, 100}, {-40, 90}},     // wholly outside
        {{12, 22}, {48, 30}, {20, 43}},    // wholly inside
        {{-1e6, 32}, {1e6, 25}, {1e6, 40}} // a sliver far across
    };
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        const std::vector<DPoint> clipped = ClipPolygonToDRect(polygons[i], box);
        for (const DPoint& p : clipped) {
            // There is no tolerance here: a clipped point has to lie in the box or exactly on its
            // border.
            EXPECT_TRUE(p.x >= box.left && p.x <= box.right && p.y >= box.top && p.y <= box.bottom)
                << i << ": " << p.x << "," << p.y;
        }
        // The samples start a quarter unit in and go by halves, which gives 48 rows of 80 points.
        // None falls on a side of the box, where clipped edges may run and the winding number has
        // no meaning.
        for (double y = box.top + 0.25; y < box.bottom; y += 0.5) {
            for (double x = box.left + 0.25; x < box.right; x += 0.5) {
                ASSERT_EQ(WindingAround(clipped, DPoint{x, y}), WindingAround(polygons[i], DPoint{x, y}))
                    << i << " at " << x << "," << y;
            }
        }
    }
    // What lies inside keeps its points exactly.
    const std::vector<DPoint> inside = ClipPolygonToDRect(polygons[4], box);
    ASSERT_EQ(inside.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_TRUE(inside[k].IsEqual(polygons[4][k].x, polygons[4][k].y));
}

TEST(GeometryAngle, NormalizeIntoOnePeriod)
{
    struct Case
    {
        double in, expected;
    };
    // The result lies from 0 up to but not including 360: -360.5 leaves -0.5, which becomes 359.5.
    // NaN and infinities give 0.
    const Case degrees[] = {
        {-30, 330},      {720, 0},        {360, 0},  {0, 0},    {359.5, 359.5}, {-720, 0},
        {-360.5, 359.5}, {1080.25, 0.25}, {kNaN, 0}, {kInf, 0}, {-kInf, 0},
    };
    for (const Case& c : degrees)
        EXPECT_NEAR(NormalizeDegrees(c.in), c.expected, kEps) << c.in;

    const Case radians[] = {{2 * kPi, 0}, {-kPi / 2, 3 * kPi / 2}, {5 * kPi, kPi}, {kPi / 4, kPi / 4}};
    for (const Case& c : radians)
        EXPECT_NEAR(NormalizeRadians(c.in), c.expected, kEps) << c.in;

    // A tiny negative angle must not come back as a full turn; huge angles must not hang.
    for (double a : {-1e-18, -1e-300, 1e18, -1e300, 7e15}) {
        // Adding a full turn to -1e-18 rounds to the full turn itself, which lies outside the
        // range. At 1e300 a single turn is far below the spacing of doubles, so a loop taking off
        // one turn at a time would never end.
        const double r = NormalizeRadians(a);
        EXPECT_GE(r, 0.0) << a;
        EXPECT_LT(r, 2 * kPi) << a;
        const double d = NormalizeDegrees(a);
        EXPECT_GE(d, 0.0) << a;
        EXPECT_LT(d, 360.0) << a;
    }
}

TEST(GeometryAngle, VectorAngleRunsCounterClockwiseOnScreen)
{
    struct Case
    {
        double dx, dy, expected;
    };
    // A negative dy points up on screen, so (0, -1) gives a quarter turn and (0, 5) three
    // quarters. The zero vector has no direction and gives 0.
    const Case cases[] = {
        {1, 0, 0},
        {-3, 0, kPi},
        {0, 0, 0},
        {0, -1, kPi / 2},
        {0, 5, 3 * kPi / 2},
        {1, -1, kPi / 4},
        {-1, -1, 3 * kPi / 4},
        {-1, 1, 5 * kPi / 4},
        {1, 1, 7 * kPi / 4},
        {-1e-300, 0, kPi},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(VectorAngle(c.dx, c.dy), c.expected, kEps) << c.dx << ", " << c.dy;

    // A zero with its sign bit set is still a zero vector, and its angle must be exactly 0, not a
    // full turn.
    EXPECT_EQ(VectorAngle(0, -0.0), 0.0);
    // The direction runs from the first point to the second: 10 right and 10 up is 45 degrees.
    EXPECT_NEAR(SegmentAngle(10, 10, 20, 0), kPi / 4, kEps);
    EXPECT_NEAR(SegmentAngle(10, 10, 10, 20), 3 * kPi / 2, kEps);
}

TEST(GeometryRotation, RotatePointTurnsCounterClockwiseOnScreen)
{
    ExpectNear(
        [] {
            DPoint p{10, 0};
            RotatePoint(kPi / 2, DPoint{0, 0}, &p);
            return p;
        }(),
        DPoint{0, -10});

    // Against the closed form of a counter-clockwise turn with y growing downwards.
    const DPoint centres[] = {{0, 0}, {100, -50}, {-3.5, 7.25}};
    const DPoint offsets[] = {{10, 0}, {0, 10}, {-7, 3}, {4, -9}, {-2, -2}};
    const double angles[] = {0, kPi / 6, kPi / 2, 2.5, kPi, -kPi / 3, 7 * kPi};
    for (const DPoint& c : centres) {
        for (const DPoint& d : offsets) {
            for (double a : angles) {
                DPoint p{c.x + d.x, c.y + d.y};
                RotatePoint(a, c, &p);
                // The signs of the sine terms are those of a y-down screen. At a quarter turn the
                // offset (0, 10) becomes (10, 0): from below the centre to its right.
                const DPoint expected{c.x + d.x * std::cos(a) + d.y * std::sin(a),
                                      c.y - d.x * std::sin(a) + d.y * std::cos(a)};
                ExpectNear(p, expected);
            }
        }
    }

    DPoint onCentre{5, 6};
    RotatePoint(1.0, DPoint{5, 6}, &onCentre);
    // A point on the centre has to come back exactly, without rounding drift.
    EXPECT_TRUE(onCentre.IsEqual(5, 6));
}

TEST(GeometryRotation, RotatePointsTurnsEachPointAndIgnoresEmptyLists)
{
    DPoint pts[] = {{10, 0}, {0, 10}, {-10, 0}};
    // Counts of zero and below leave the array alone.
    RotatePoints(kPi / 2, DPoint{0, 0}, pts, 0);
    EXPECT_TRUE(pts[0].IsEqual(10, 0));
    RotatePoints(kPi / 2, DPoint{0, 0}, pts, -4);
    EXPECT_TRUE(pts[0].IsEqual(10, 0));

    RotatePoints(kPi / 2, DPoint{0, 0}, pts, 2);
    ExpectNear(pts[0], DPoint{0, -10});
    ExpectNear(pts[1], DPoint{10, 0});
    // The count was 2, so the third point stays untouched.
    EXPECT_TRUE(pts[2].IsEqual(-10, 0));
}

TEST(GeometryRotation, RotatedRectQuadTurnsAboutTheCentre)
{
    DPoint q[4];
    EXPECT_EQ(RotatedRectQuad(0, 0, 0, 200, 100, q), q);
    ExpectNear(q[0], DPoint{0, 0});
    ExpectNear(q[1], DPoint{200, 0});
    ExpectNear(q[2], DPoint{200, 100});
    ExpectNear(q[3], DPoint{0, 100});

    RotatedRectQuad(kPi / 2, 0, 0, 200, 100, q);
    // The centre is (100, 50), so the first corner has the offset (-100, -50). A quarter turn
    // makes that (-50, 100), which is (50, 150). The corners keep their order, so q[0] is still
    // the upright rectangle's top left.
    ExpectNear(q[0], DPoint{50, 150});
    ExpectNear(q[1], DPoint{50, -50});
    ExpectNear(q[2], DPoint{150, -50});
    ExpectNear(q[3], DPoint{150, 150});
}

TEST(GeometryRotation, RotatedRectCornersKeepThePivot)
{
    // Two opposite corners of the wanted rectangle, already in their turned position; the function
    // works out the other two.
    const DPoint pair[2] = {{0, 0}, {10, 20}};
    struct Case
    {
        double angle;
        // If true, the pair lands at corners 0 and 2, otherwise at 1 and 3. In the second case (0,
        // 0) is therefore the second entry and (10, 20) the last.
        bool firstIsCorner0;
        DPoint expected[4];
    };
    // A turn of -3 pi / 2 equals one of pi / 2 and gives the same corners. A half turn gives the
    // corners of the unturned case.
    const Case cases[] = {
        {0, true, {{0, 0}, {10, 0}, {10, 20}, {0, 20}}},
        {0, false, {{10, 0}, {0, 0}, {0, 20}, {10, 20}}},
        // Turned a quarter: the upright frame of the diagonal (0,0)-(10,20) is (30,10)-(10,20).
        {kPi / 2, true, {{0, 0}, {0, 20}, {10, 20}, {10, 0}}},
        {kPi / 2, false, {{0, 20}, {0, 0}, {10, 0}, {10, 20}}},
        {-3 * kPi / 2, true, {{0, 0}, {0, 20}, {10, 20}, {10, 0}}},
        {kPi, true, {{0, 0}, {10, 0}, {10, 20}, {0, 20}}},
    };
    for (const Case& c : cases) {
        DPoint out[4];
        RotatedRectCorners(c.angle, pair, out, c.firstIsCorner0);
        for (int i = 0; i < 4; ++i)
            ExpectNear(out[i], c.expected[i], 1e-9);
    }

    // At an odd angle the pair stays where it was and the four corners form a rectangle.
    DPoint out[4];
    RotatedRectCorners(0.4, pair, out, true);
    ExpectNear(out[0], pair[0]);
    // The second point must match bit for bit, so it serves as the pivot and does not pass through
    // the rotation; the first is allowed a rounding error.
    EXPECT_TRUE(out[2].IsEqual(pair[1].x, pair[1].y));
    // Two neighbouring sides meet at a right angle when their dot product is 0. The check after it
    // makes sure that the first side really runs at the given angle.
    const double dot =
        (out[1].x - out[0].x) * (out[2].x - out[1].x) + (out[1].y - out[0].y) * (out[2].y - out[1].y);
    EXPECT_NEAR(dot, 0, 1e-9);
    EXPECT_NEAR(SegmentAngle(out[0].x, out[0].y, out[1].x, out[1].y), 0.4, 1e-9);
}

TEST(GeometryFit, FitRotatedRectKnownValues)
{
    // Half the side of the square that fits a 100 by 100 frame when turned by 45 degrees: 50 *
    // 0.7071, about 35.4.
    const double h = 50 * std::sqrt(0.5);
    struct Case
    {
        double angle;
        DRect in;
        DRect expected;
    };
    // A frame of 200 by 100 turned a quarter has its long side across the height of 100, so it
    // shrinks by half to 100 by 50 round the centre (100, 50). The result is given before turning.
    // A reversed frame gives the same answer, and a single point stays as it is.
    const Case cases[] = {
        {0, {0, 0, 200, 100}, {0, 0, 200, 100}},
        {kPi, {0, 0, 200, 100}, {0, 0, 200, 100}},
        {kPi / 2, {0, 0, 200, 100}, {50, 25, 150, 75}},
        {-kPi / 2, {0, 0, 200, 100}, {50, 25, 150, 75}},
        {kPi / 2, {0, 0, 100, 200}, {25, 50, 75, 150}},
        {kPi / 2, {200, 100, 0, 0}, {50, 25, 150, 75}},
        {kPi / 4, {0, 0, 100, 100}, {50 - h, 50 - h, 50 + h, 50 + h}},
        {3 * kPi / 4, {-50, -50, 50, 50}, {-h, -h, h, h}},
        {1.0, {5, 5, 5, 5}, {5, 5, 5, 5}},
    };
    for (const Case& c : cases) {
        DRect out{7, 7, 7, 7};
        EXPECT_EQ(FitRotatedRect(&out, c.angle, c.in), &out);
        ExpectNear(out, c.expected);
    }
}

TEST(GeometryFit, FitRotatedRectIsTheLargestFitKeepingShape)
{
    // A wide frame, a tall one of 80 by 240 and a square, so that either the width or the height
    // can be the side that limits the fit.
    const DRect frames[] = {{0, 0, 200, 100}, {-30, 10, 50, 250}, {10, 10, 130, 130}};
    const double degrees[] = {10, 30, 45, 60, 100, 135, 200, 300, 359};
    for (const DRect& r : frames) {
        const double w = r.right - r.left, h = r.bottom - r.top;
        for (double deg : degrees) {
            const double angle = deg * kPi / 180;
            DRect fit;
            FitRotatedRect(&fit, angle, r);
            SCOPED_TRACE(testing::Message() << "frame " << w << "x" << h << " at " << deg);
            ExpectNear(fit.CenterPoint(), r.CenterPoint());
            // Equal proportions, written as products to avoid a division. The products reach the
            // thousands, hence the wider tolerance.
            EXPECT_NEAR((fit.right - fit.left) * h, (fit.bottom - fit.top) * w, 1e-6);

            DPoint q[4];
            // The fit is returned upright, so it is turned here and its bounding box compared with
            // the frame.
            RotatedRectQuad(angle, fit.left, fit.top, fit.right, fit.bottom, q);
            DRect bounds;
            BoundingDRect(&bounds, q, 4);
            EXPECT_GE(bounds.left, r.left - 1e-9);
            EXPECT_GE(bounds.top, r.top - 1e-9);
            EXPECT_LE(bounds.right, r.right + 1e-9);
            EXPECT_LE(bounds.bottom, r.bottom + 1e-9);
            // Largest: the turned rectangle touches the frame on one pair of sides.
            const bool touchesX = std::fabs(bounds.right - r.right) < 1e-9;
            const bool touchesY = std::fabs(bounds.bottom - r.bottom) < 1e-9;
            // A fit that is too small would pass the checks above; it has to touch the frame in at
            // least one direction. The centres agree, so touching on the right also means touching
            // on the left.
            EXPECT_TRUE(touchesX || touchesY);
        }
    }
}

TEST(GeometryWave, ValuesOverAPeriod)
{
    struct Case
    {
        // The function is part of the case, so one table serves all four waves.
        double (*wave)(double);
        const char* name;
        double x, expected;
    };
    // The triangle waves run in straight lines between the peaks of sine and cosine: 0.5 at pi /
    // 4, where a sine has 0.707. SawWave climbs from -1 at -pi / 2 by 1 / pi per unit, which gives
    // -0.5 at 0, and falls back at 3 pi / 2. Around that jump the samples keep 0.1 away, because
    // rounding would decide the value on it.
    const Case cases[] = {
        {TriangleSine, "TriangleSine", 0, 0},
        {TriangleSine, "TriangleSine", kPi / 4, 0.5},
        {TriangleSine, "TriangleSine", kPi / 2, 1},
        {TriangleSine, "TriangleSine", 3 * kPi / 4, 0.5},
        {TriangleSine, "TriangleSine", kPi, 0},
        {TriangleSine, "TriangleSine", 3 * kPi / 2, -1},
        {TriangleSine, "TriangleSine", 7 * kPi / 4, -0.5},
        {TriangleSine, "TriangleSine", 2 * kPi + kPi / 2, 1},
        {TriangleSine, "TriangleSine", -kPi / 4, -0.5},
        {TriangleSine, "TriangleSine", -kPi / 2, -1},
        {TriangleSine, "TriangleSine", -kPi, 0},
        {TriangleSine, "TriangleSine", -3 * kPi / 2, 1},
        {TriangleCosine, "TriangleCosine", 0, 1},
        {TriangleCosine, "TriangleCosine", kPi / 2, 0},
        {TriangleCosine, "TriangleCosine", kPi, -1},
        {TriangleCosine, "TriangleCosine", -kPi / 4, 0.5},
        {SawWave, "SawWave", -kPi / 2, -1},
        {SawWave, "SawWave", 0, -0.5},
        {SawWave, "SawWave", kPi / 2, 0},
        {SawWave, "SawWave", kPi, 0.5},
        {SawWave, "SawWave", 3 * kPi / 2 - 0.1, 1 - 0.1 / kPi},
        {SawWave, "SawWave", 3 * kPi / 2 + 0.1, -1 + 0.1 / kPi},
        {SawWave, "SawWave", -kPi / 2 - 0.1, 1 - 0.1 / kPi},
        {SawWave, "SawWave", -kPi, 0.5},
        {SawWave, "SawWave", -5 * kPi / 2 + 0.1, -1 + 0.1 / kPi},
        {SawWaveShifted, "SawWaveShifted", -kPi, -1},
        {SawWaveShifted, "SawWaveShifted", 0, 0},
        {SawWaveShifted, "SawWaveShifted", kPi / 2, 0.5},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.wave(c.x), c.expected, 1e-9) << c.name << "(" << c.x << ")";

    for (double x : {kNaN, kInf, -kInf})
        EXPECT_EQ(TriangleSine(x), 0.0);
}

TEST(GeometryMemory, DuplicateGlobalBlockCopiesBytes)
{
    platform::GlobalBlock source = platform::GlobalBlock::allocate(300);
    {
        // The guard lives in this inner block so that the source is unlocked again before it is
        // copied and its lock count checked.
        platform::GlobalLockGuard lock(source.get());
        auto* bytes = lock.as<unsigned char>();
        // The cast keeps the low byte, so i = 37 gives 259 - 256 = 3. The values repeat only after
        // 256 bytes, which makes a shifted or short copy visible.
        for (int i = 0; i < 300; ++i)
            bytes[i] = static_cast<unsigned char>(i * 7);
    }
    platform::GlobalBlock copy(DuplicateGlobalBlock(source.get()));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), source.get());
    EXPECT_EQ(copy.size(), 300u);
    // The copying has to release its own locks on both blocks. This is checked before the guards
    // below add theirs.
    EXPECT_EQ(platform::GlobalLockCount(source.get()), 0);
    EXPECT_EQ(platform::GlobalLockCount(copy.get()), 0);
    platform::GlobalLockGuard a(source.get());
    platform::GlobalLockGuard b(copy.get());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), 300), 0);

    platform::GlobalBlock empty = platform::GlobalBlock::allocate(0);
    platform::GlobalBlock emptyCopy(DuplicateGlobalBlock(empty.get()));
    // An empty block gives a valid handle of size 0, unlike a null handle, which gives null.
    ASSERT_TRUE(emptyCopy);
    EXPECT_EQ(emptyCopy.size(), 0u);

    EXPECT_EQ(DuplicateGlobalBlock(nullptr), nullptr);
}

TEST(IntGeometry, RectangleBasics)
{
    CRect r(10, 20, 4, 5);
    // The width is right minus left and keeps its sign: 4 - 10 = -6. A rectangle with such a side
    // counts as empty until it is normalized.
    EXPECT_EQ(r.Width(), -6);
    EXPECT_TRUE(r.IsRectEmpty());
    r.NormalizeRect();
    EXPECT_EQ(r, CRect(4, 5, 10, 20));
    EXPECT_EQ(r.Size(), CSize(6, 15));
    EXPECT_EQ(r.TopLeft(), CPoint(4, 5));
    EXPECT_EQ(r.BottomRight(), CPoint(10, 20));
    EXPECT_FALSE(r.IsRectEmpty());
    EXPECT_TRUE(CRect(0, 0, 0, 5).IsRectEmpty());

    // As with the double version, the left and top sides are inside and the right and bottom are
    // not.
    EXPECT_TRUE(r.PtInRect(CPoint(4, 5)));
    EXPECT_TRUE(r.PtInRect(CPoint(9, 19)));
    EXPECT_FALSE(r.PtInRect(CPoint(10, 19)));
    EXPECT_FALSE(r.PtInRect(CPoint(9, 20)));

    r.OffsetRect(-4, 5);
    EXPECT_EQ(r, CRect(0, 10, 6, 25));
    // The amount applies to both sides of an axis. 1 widens from 0..6 to -1..7, and -2 narrows
    // from 10..25 to 12..23.
    r.InflateRect(1, -2);
    EXPECT_EQ(r, CRect(-1, 12, 7, 23));

    // Absurd coordinates wrap like 32-bit arithmetic instead of overflowing.
    const CRect huge(INT_MIN, 0, INT_MAX, 1);
    // The true width is 2^32 - 1, which wraps to -1 in 32 bits. In the same way INT_MAX moved by 1
    // becomes INT_MIN.
    EXPECT_EQ(huge.Width(), -1);
    CRect moved = huge;
    moved.OffsetRect(1, 0);
    EXPECT_EQ(moved.right, INT_MIN);

    const RECT plain = CRect(1, 2, 3, 4);
    EXPECT_EQ(CRect(plain), CRect(1, 2, 3, 4));
}

TEST(IntGeometry, IntersectAndUnion)
{
    struct Case
    {
        CRect a, b;
        CRect intersection;
        bool intersects;
        CRect unionRect;
    };
    // Integer rectangles that only touch intersect in a zero rectangle, where the double version
    // keeps the shared line. The reversed 50, 50, 40, 60 counts as empty, so the union is the
    // other rectangle alone, without the origin or the empty one's corner.
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, -5, 20, 8}, {5, 0, 10, 8}, true, {0, -5, 20, 10}},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}, false, {0, 0, 20, 10}},
        {{0, 0, 10, 10}, {30, 30, 40, 40}, {0, 0, 0, 0}, false, {0, 0, 40, 40}},
        // An empty rectangle neither intersects nor widens the union.
        {{0, 0, 10, 10}, {2, 2, 2, 8}, {0, 0, 0, 0}, false, {0, 0, 10, 10}},
        {{50, 50, 40, 60}, {0, 0, 10, 10}, {0, 0, 0, 0}, false, {0, 0, 10, 10}},
    };
    for (const Case& c : cases) {
        // The preset of 9 shows that the output is cleared even when nothing intersects.
        CRect r(9, 9, 9, 9);
        EXPECT_EQ(r.IntersectRect(c.a, c.b), c.intersects);
        EXPECT_EQ(r, c.intersection);
        CRect u(9, 9, 9, 9);
        EXPECT_TRUE(u.UnionRect(c.a, c.b));
        EXPECT_EQ(u, c.unionRect);
    }
    CRect u(9, 9, 9, 9);
    // With both inputs empty the union reports false and the target is set to zero, not left at 9.
    EXPECT_FALSE(u.UnionRect(CRect(1, 1, 1, 1), CRect(5, 5, 2, 2)));
    EXPECT_EQ(u, CRect());
}
