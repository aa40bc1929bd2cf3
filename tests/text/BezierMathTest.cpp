/*
 * Checks the cubic Bezier helpers on curves given as separate arrays of four x and four y control
 * values. Expected results come from hand-worked numbers or from a second route, such as the
 * power-basis polynomial or a numeric slope. The length tests run BezierCoefficients first,
 * because the length functions take its output together with the control values. The last test
 * covers lengths that an int cannot hold.
 */
#include "text/BezierMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(BezierMath, PointsDerivativesAndCoefficientsAgree)
{
    const double x[4] = {0, 10, 30, 40};
    const double y[4] = {0, 20, 20, 0};
    double ax[4];
    double ay[4];
    BezierCoefficients(x, y, ax, ay);
    for (double t : {0.0, 0.25, 0.5, 1.0}) {
        EXPECT_NEAR(BezierPoint(x, t), ax[0] + t * (ax[1] + t * (ax[2] + t * ax[3])), 1e-9);
        const double h = 1e-6;
        // At t = 0 and t = 1 one of the two points lies just outside the range, so BezierPoint
        // must extrapolate. Clamped there, the slope of y at 0 would come out near 30 instead of
        // 60.
        EXPECT_NEAR(BezierDerivative(y, t), (BezierPoint(y, t + h) - BezierPoint(y, t - h)) / (2 * h), 1e-4);
    }
    EXPECT_EQ(BezierPoint(x, 0), 0.0);
    EXPECT_EQ(BezierPoint(x, 1), 40.0);
    // (0 + 3 * 20 + 3 * 20 + 0) / 8 = 15.
    EXPECT_DOUBLE_EQ(BezierPoint(y, 0.5), 15.0);
}

TEST(BezierMath, NearestParamLeavesTheRangeOnlyInTheLinearCase)
{
    // A = 0, B = 9: the linear solution px / 3 is not clamped.
    const double lx[4] = {0, 1, 2, 3};
    const double ly[4] = {0, 1, 0, 0};
    EXPECT_DOUBLE_EQ(BezierNearestParam(lx, ly, 6, 0), 2.0);
    // A quadratic case is clamped to [0, 1] however far the point lies.
    const double x[4] = {0, 0, 100, 100};
    const double y[4] = {0, 100, 100, 0};
    for (double px : {-500.0, 50.0, 500.0}) {
        const double t = BezierNearestParam(x, y, px, 1000);
        EXPECT_GE(t, 0.0);
        EXPECT_LE(t, 1.0);
    }
}

TEST(BezierMath, LengthsOfAStraightCurve)
{
    const double x[4] = {0, 0, 100, 100};
    const double y[4] = {0, 0, 0, 0};
    double ax[4];
    double ay[4];
    BezierCoefficients(x, y, ax, ay);
    EXPECT_EQ(BezierLength(x, y, ax, ay), 100);
    // x never turns back on this line, so its chords add up to the full 100 wherever the curve is
    // cut.
    EXPECT_DOUBLE_EQ(BezierLengthSteps(x, y, ax, ay, 3), 100.0);
    double px = 0;
    double py = 0;
    BezierPointAtLength(x, y, 1000, &px, &py);
    EXPECT_EQ(px, 100.0) << "beyond the sampled length: P3";
    BezierPointAtLength(x, y, 0, &px, &py);
    EXPECT_GT(px, 0.0) << "a length of 0 gives the first sample, not P0";
}

TEST(BezierMath, BoundsAreExactAndTheRangeSampled)
{
    const double x[4] = {0, 0, 100, 100};
    const double y[4] = {0, 100, 100, 0};
    DRect box{};
    BezierBounds(x, y, &box);
    EXPECT_DOUBLE_EQ(box.left, 0.0);
    EXPECT_DOUBLE_EQ(box.right, 100.0);
    EXPECT_DOUBLE_EQ(box.top, 0.0);
    // The top is at t = 0.5: (3 * 100 + 3 * 100) / 8 = 75, well short of the control points' 100.
    EXPECT_DOUBLE_EQ(box.bottom, 75.0);
    double range[2];
    BezierRange(y, range);
    EXPECT_EQ(range[0], 0.0);
    EXPECT_NEAR(range[1], 75.0, 0.5);
    DRect moved{};
    box.OffsetCopy(&moved, 5, -5);
    EXPECT_DOUBLE_EQ(moved.left, 5.0);
    EXPECT_DOUBLE_EQ(moved.bottom, 70.0);
}

TEST(BezierMath, LengthsPastTheIntRangeAreHeldThere)
{
    // A damaged art text's curve: its chords add up to about 5.6e303 units, or, near the end of the
    // double range, to no number at all.
    constexpr int kLongest = std::numeric_limits<int>::max();
    const double far[4] = {-2e303, 1e303, -1e303, 2e303};
    const double near[4] = {0, 0, 0, 0};
    const double huge = std::numeric_limits<double>::max();
    const double endless[4] = {-huge, huge, -huge, huge};
    const struct
    {
        const double* x;
        const double* y;
        // The result is an int, and converting a double beyond its range is undefined, so a sum
        // that is too long must be held at the maximum and one that is not a number must give 0.
        int length;
    } cases[] = {{far, near, kLongest}, {far, far, kLongest}, {endless, near, 0}};
    for (const auto& c : cases) {
        double ax[4];
        double ay[4];
        BezierCoefficients(c.x, c.y, ax, ay);
        EXPECT_EQ(BezierLength(c.x, c.y, ax, ay), c.length);
        // The walk along it still ends at P3.
        double px = 0;
        double py = 0;
        BezierPointAtLength(c.x, c.y, huge, &px, &py);
        EXPECT_EQ(px, c.x[3]);
    }
}
