/*
 * Evaluates, measures, bounds and cuts cubic Bezier curves, with x and y kept in separate arrays
 * of four. BezierCoefficients turns control points into power-basis coefficients; the length
 * functions take both, samples coming from the coefficients and the exact ends from the control
 * points, so the two sets must belong to the same curve. Lengths are sums of chords between
 * samples. BezierPointAtLength and BezierRange first make a rough measurement and choose their
 * step count from it.
 */
#include "text/BezierMath.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <cmath>

namespace {

constexpr int kMinSteps = 2;
constexpr int kMaxSteps = 2047;

double Power(const double a[4], double t)
{
    return a[0] + t * (a[1] + t * (a[2] + t * a[3]));
}

int LimitSteps(double n)
{
    // The negated test also sends NaN to the minimum. Both limits are checked before the cast
    // because converting a double outside the int range is undefined.
    if (!(n >= kMinSteps))
        return kMinSteps;
    return n >= kMaxSteps ? kMaxSteps : static_cast<int>(n);
}

// Walks the samples at t = step, 2 step, ... (while t < 1) in the power basis, handing visit the
// chord from the previous one (P0 first); visit ends the walk by answering true.
// Answers the last sample.
template <typename Visit>
std::pair<double, double> WalkSamples(const double x[4], const double y[4], const double ax[4],
                                      const double ay[4], double step, Visit visit)
{
    double px = x[0];
    double py = y[0];
    // Rounding can add a sample just short of the end: ten additions of 0.1 stay slightly below 1.
    // The sums bear this, since the closing chord to P3 then shrinks to almost nothing.
    for (double t = step; t < 1.0; t += step) {
        const double qx = Power(ax, t);
        const double qy = Power(ay, t);
        const double chord = std::hypot(qx - px, qy - py);
        // The sample is stored before visit runs, so a walk that is ended early answers the sample
        // that ended it.
        px = qx;
        py = qy;
        if (visit(chord))
            break;
    }
    return {px, py};
}

// Sum of chords from P0 through the samples to P3.
double ChordSum(const double x[4], const double y[4], const double ax[4], const double ay[4], double step)
{
    double sum = 0;
    const auto [px, py] = WalkSamples(x, y, ax, ay, step, [&sum](double chord) {
        sum += chord;
        return false;
    });
    return sum + std::hypot(x[3] - px, y[3] - py);
}

} // namespace

double BezierPoint(const double c[4], double t)
{
    return c[0] + 3 * t * (c[1] - c[0]) + 3 * t * t * (c[0] - 2 * c[1] + c[2]) +
           t * t * t * (3 * (c[1] - c[2]) - c[0] + c[3]);
}

double BezierDerivative(const double c[4], double t)
{
    return 3 * ((c[1] - c[0]) + 2 * t * (c[0] - 2 * c[1] + c[2]) + t * t * (3 * (c[1] - c[2]) - c[0] + c[3]));
}

// For control values 0, 0, 10, 10 the coefficients are 0, 0, 30, -20, and at t = 0.5 the sum 7.5 -
// 2.5 gives 5.
void BezierCoefficients(const double x[4], const double y[4], double ax[4], double ay[4])
{
    auto one = [](const double c[4], double a[4]) {
        a[0] = c[0];
        a[1] = 3 * (c[1] - c[0]);
        a[2] = 3 * (c[0] - 2 * c[1] + c[2]);
        a[3] = 3 * (c[1] - c[2]) - c[0] + c[3];
    };
    one(x, ax);
    one(y, ay);
}

// Takes the cross product of (curve point - p) with the cubic coefficient vector. That cancels the
// cubic term and leaves the quadratic A, B, C in t. For a point on the curve its parameter is a
// root; for one off the curve the roots are where the line through it along that vector meets the
// curve.
double BezierNearestParam(const double x[4], const double y[4], double px, double py)
{
    double ax[4];
    double ay[4];
    BezierCoefficients(x, y, ax, ay);
    const double a3x = ax[3];
    const double a3y = ay[3];
    const double A = 3 * (a3y * ((x[2] - x[1]) - (x[1] - x[0])) - a3x * ((y[2] - y[1]) - (y[1] - y[0])));
    const double B = 3 * (a3y * (x[1] - x[0]) - a3x * (y[1] - y[0]));
    const double C = a3y * (x[0] - px) - a3x * (y[0] - py);
    if (A == 0)
        return B != 0 ? -C / B : 0.0;
    // Where the line misses the curve, D is held at 0 and both roots become the vertex -B / 2A.
    const double D = std::max(0.0, B * B - 4 * A * C);
    const double t1 = (std::sqrt(D) - B) / (2 * A);
    const double t2 = (-B - std::sqrt(D)) / (2 * A);
    // A single root within 0..1 is taken as it is, two are decided by squared distance to the
    // point, and with none the second is clamped to an end.
    double t = t1;
    if (t1 < 0 || t1 > 1)
        t = t2;
    else if (t2 >= 0 && t2 <= 1) {
        auto distance = [&](double u) {
            const double dx = Power(ax, u) - px;
            const double dy = Power(ay, u) - py;
            return dx * dx + dy * dy;
        };
        t = distance(t2) < distance(t1) ? t2 : t1;
    }
    return std::clamp(t, 0.0, 1.0);
}

int BezierLength(const double x[4], const double y[4], const double ax[4], const double ay[4])
{
    // A damaged record's curve may be longer than an int holds: the length is held there.
    const double length = ChordSum(x, y, ax, ay, 0.1) + 0.5;
    constexpr double kLongest = std::numeric_limits<int>::max();
    // Written negated so that NaN enters the branch too and gives 0.
    if (!(length < kLongest))
        return std::isnan(length) ? 0 : std::numeric_limits<int>::max();
    return static_cast<int>(length);
}

double BezierLengthSteps(const double x[4], const double y[4], const double ax[4], const double ay[4], int n)
{
    // Handles lying on their end points make the curve a straight line, whose length needs no
    // sampling.
    if (x[0] == x[1] && y[0] == y[1] && x[2] == x[3] && y[2] == y[3])
        return std::hypot(x[3] - x[0], y[3] - y[0]);
    if (n < 1)
        n = 1;
    return ChordSum(x, y, ax, ay, 1.0 / n);
}

void BezierPointAtLength(const double x[4], const double y[4], double length, double* px, double* py)
{
    double ax[4];
    double ay[4];
    BezierCoefficients(x, y, ax, ay);
    // Aims at one sample per 5 units of length: a curve 100 long is walked in 20 steps of 0.05.
    const int n = LimitSteps(BezierLength(x, y, ax, ay) / 5);
    double sum = 0;
    bool reached = false;
    const auto [qx, qy] = WalkSamples(x, y, ax, ay, 1.0 / n, [&](double chord) {
        sum += chord;
        // The answer is the first sample at which the chord sum reaches the length, without
        // interpolation, so it can lie up to one chord too far. A length of 0 gives the first
        // sample, not P0.
        reached = sum >= length;
        return reached;
    });
    if (reached) {
        if (px)
            *px = qx;
        if (py)
            *py = qy;
        return;
    }
    // A length beyond the last inner sample ends at P3.
    if (px)
        *px = x[3];
    if (py)
        *py = y[3];
}

// Sums the movement along this one axis over ten steps, then samples about once per 5 units of it:
// a travel of 30 gives 6 steps. The range comes from samples and can fall slightly inside the true
// extremes, which BezierBounds solves for.
void BezierRange(const double c[4], double out[2])
{
    double travel = 0;
    double previous = c[0];
    for (double t = 0.1; t < 1.0; t += 0.1) {
        const double v = BezierPoint(c, t);
        travel += std::abs(v - previous);
        previous = v;
    }
    travel += std::abs(c[3] - previous);
    const int n = LimitSteps(std::trunc(travel / 5));
    double lo = std::min(c[0], c[3]);
    double hi = std::max(c[0], c[3]);
    const double step = 1.0 / n;
    for (double t = step; t < 1.0; t += step) {
        const double v = BezierPoint(c, t);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    out[0] = lo;
    out[1] = hi;
}

void BezierBounds(const double x[4], const double y[4], DRect* out)
{
    if (!out)
        return;
    double ax[4];
    double ay[4];
    BezierCoefficients(x, y, ax, ay);
    auto range = [](const double c[4], const double a[4], double& lo, double& hi) {
        lo = std::min(c[0], c[3]);
        hi = std::max(c[0], c[3]);
        auto consider = [&](double t) {
            if (t > 0 && t < 1) {
                const double v = Power(a, t);
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        };
        // The extremes lie at the ends or where the derivative a1 + 2 a2 t + 3 a3 t² is zero; d is
        // a quarter of its discriminant. Below 0 the axis has no turning point and the ends
        // suffice.
        const double d = a[2] * a[2] - 3 * a[1] * a[3];
        if (d < 0)
            return;
        // Without a cubic term the derivative is linear. For 0, 30, 30, 0 the coefficients are 0,
        // 90, -90, 0, so t = 0.5 and the upper bound is 22.5, not the handles' 30.
        if (a[3] == 0) {
            if (a[2] != 0)
                consider(-a[1] / (2 * a[2]));
            return;
        }
        consider((std::sqrt(d) - a[2]) / (3 * a[3]));
        consider((-std::sqrt(d) - a[2]) / (3 * a[3]));
    };
    range(x, ax, out->left, out->right);
    range(y, ay, out->top, out->bottom);
}

BezierCurve BezierFromPoints(const DPoint p[4])
{
    BezierCurve c{};
    for (int i = 0; i < 4; ++i) {
        c.x[i] = p[i].x;
        c.y[i] = p[i].y;
    }
    return c;
}

namespace {

void SubAxis(const double c[4], double a, double b, double out[4])
{
    // A Bezier handle is a third of the end's derivative, scaled by the length of the new
    // parameter range. Cutting 0, 1, 2, 3 from 0.5 to 1 gives k = 1/6 and the values 1.5, 2, 2.5,
    // 3. With a > b the piece runs backwards.
    const double k = (b - a) / 3;
    out[0] = BezierPoint(c, a);
    out[1] = out[0] + k * BezierDerivative(c, a);
    out[3] = BezierPoint(c, b);
    out[2] = out[3] - k * BezierDerivative(c, b);
}

} // namespace

BezierCurve BezierSubCurve(const BezierCurve& c, double a, double b)
{
    BezierCurve s{};
    SubAxis(c.x, a, b, s.x);
    SubAxis(c.y, a, b, s.y);
    return s;
}

// Moves each control point of p toward its partner in q by the fraction f: 10 and 30 at 0.25 give
// 15. f is not clamped, so values outside 0..1 extrapolate.
BezierCurve BezierBlend(const BezierCurve& p, const BezierCurve& q, double f)
{
    BezierCurve r{};
    for (int i = 0; i < 4; ++i) {
        r.x[i] = p.x[i] + f * (q.x[i] - p.x[i]);
        r.y[i] = p.y[i] + f * (q.y[i] - p.y[i]);
    }
    return r;
}
