/*
 * Works out double-precision geometry: conversion to integers, rectangles, clipping, rotation,
 * gradient waves and archive transfer. Conversions to int end in ClampToInt, and both angle
 * normalisers share NormalizePeriod. The rotations rest on VectorAngle and RotatePoint, which both
 * negate y and so must keep the same sense of turn. No function keeps state between calls.
 */
#include "platform/geometry/Geometry.h"

#include "platform/archive/Archive.h"
#include "platform/format/CNumber.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2;
constexpr double kTwoPi = 2 * kPi;

// Up to this many periods the angle is brought into range by adding or subtracting whole periods one
// at a time, which is what every stored angle needs; beyond it the loop would take too long or never
// end (a period is below the spacing of such large doubles).
constexpr double kLoopPeriods = 1024;

// The whole-number double v (already truncated or rounded) as an int, saturating.
int ClampToInt(double v)
{
    // Tested first: not-a-number fails both comparisons below and would reach the cast, which is
    // undefined for it.
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

double NormalizePeriod(double a, double period)
{
    if (!std::isfinite(a))
        return 0.0;
    // fmod keeps the sign of a, so a negative remainder still needs the first loop below.
    if (std::fabs(a) > kLoopPeriods * period)
        a = std::fmod(a, period);
    // A tiny negative a can round to exactly period when period is added; the second loop then
    // takes it to 0, so the result stays below period.
    while (a < 0)
        a += period;
    while (a >= period)
        a -= period;
    return a;
}

} // namespace

bool DRect::Intersect(const DRect& a, const DRect& b)
{
    DRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
    // Only rectangles that are apart are zeroed. Two that touch at x = 10 keep left = right = 10,
    // yet the result is still false.
    if (r.right < r.left || r.top > r.bottom)
        r = DRect{};
    *this = r;
    return r.right - r.left != 0 && r.bottom - r.top != 0;
}

int ToDeviceInt(double v)
{
    return std::isnan(v) ? 0 : ClampToInt(std::trunc(std::clamp(v, -kDeviceLimit, kDeviceLimit)));
}

CRect ToDeviceRect(const DRect& r)
{
    return CRect(ToDeviceInt(r.left), ToDeviceInt(r.top), ToDeviceInt(r.right), ToDeviceInt(r.bottom));
}

int RoundToInt(double v)
{
    // The half is added on the value's own side of zero before truncating: -2.4 becomes -2.9 and
    // then -2.
    return ClampToInt(std::trunc(v < 0 ? v - 0.5 : v + 0.5));
}

int TruncToInt(double v)
{
    return ClampToInt(std::trunc(v));
}

CRect DRectToRect(const DRect& r)
{
    return CRect(TruncToInt(r.left), TruncToInt(r.top), TruncToInt(r.right), TruncToInt(r.bottom));
}

DPoint* RoundDPoint(DPoint* out, DPoint p, int mode)
{
    *out = p;
    if (mode == 0) {
        out->x = RoundToInt(p.x);
        out->y = RoundToInt(p.y);
        return out;
    }
    const int decimals = mode == 2 ? 2 : 1;
    out->x = platform::Atof(platform::FormatFixed(p.x, decimals));
    out->y = platform::Atof(platform::FormatFixed(p.y, decimals));
    return out;
}

void NormalizeDRect(DRect& r)
{
    if (r.right < r.left)
        std::swap(r.left, r.right);
    if (r.bottom < r.top)
        std::swap(r.top, r.bottom);
}

void InflateDRect(DRect& r, const DRect& m)
{
    InflateDRectBy(r, m.left, m.top, m.right, m.bottom);
}

// The edges are not put back in order: negative amounts that add up to more than the width or
// height leave the rectangle reversed.
void InflateDRectBy(DRect& r, double l, double t, double rt, double b)
{
    r.left -= l;
    r.top -= t;
    r.right += rt;
    r.bottom += b;
}

bool UnionDRect(DRect* out, const DRect& a, const DRect& b)
{
    DRect u{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
    // Ordered inputs never get here; it catches a union that is still reversed.
    if (u.right < u.left || u.top > u.bottom)
        u = DRect{};
    *out = u;
    return u.right - u.left != 0 && u.bottom - u.top != 0;
}

DRect* BoundingDRect(DRect* out, const DPoint* pts, int n)
{
    if (n <= 0 || !pts) {
        *out = DRect{};
        return out;
    }
    // Starting from the first point instead of zeros keeps the origin out of the bounds.
    DRect b{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (int i = 1; i < n; ++i) {
        if (pts[i].x < b.left)
            b.left = pts[i].x;
        if (pts[i].x > b.right)
            b.right = pts[i].x;
        if (pts[i].y < b.top)
            b.top = pts[i].y;
        if (pts[i].y > b.bottom)
            b.bottom = pts[i].y;
    }
    *out = b;
    return out;
}

DPoint* RectToQuad(double l, double t, double r, double b, DPoint out[4])
{
    out[0] = DPoint{l, t};
    out[1] = DPoint{r, t};
    out[2] = DPoint{r, b};
    out[3] = DPoint{l, b};
    return out;
}

double NormalizeRadians(double a)
{
    return NormalizePeriod(a, kTwoPi);
}

double NormalizeDegrees(double a)
{
    return NormalizePeriod(a, 360.0);
}

double VectorAngle(double dx, double dy)
{
    // Horizontal vectors get exactly 0 or pi without handing atan2 a signed zero; the null vector
    // counts as 0.
    if (dy == 0)
        return dx >= 0 ? 0.0 : kPi;
    // y grows downwards, so the screen's counter-clockwise needs -dy.
    return NormalizeRadians(std::atan2(-dy, dx));
}

double SegmentAngle(double x1, double y1, double x2, double y2)
{
    return VectorAngle(x2 - x1, y2 - y1);
}

// Goes through polar form: the angle is added to the point's own direction and the radius is kept.
// About the origin, (1, 0) turned by pi/2 lands at (0, -1), which is up on the screen. A point on
// the centre has radius 0 and stays there.
void RotatePoint(double angle, DPoint centre, DPoint* p)
{
    const double dx = p->x - centre.x;
    const double dy = p->y - centre.y;
    const double r = std::sqrt(dx * dx + dy * dy);
    const double t = VectorAngle(dx, dy) + angle;
    p->x = centre.x + r * std::cos(t);
    p->y = centre.y - r * std::sin(t);
}

void RotatePoints(double angle, DPoint centre, DPoint* pts, int n)
{
    if (!pts)
        return;
    for (int i = n - 1; i >= 0; --i)
        RotatePoint(angle, centre, &pts[i]);
}

DPoint* RotatedRectQuad(double angle, double l, double t, double r, double b, DPoint out[4])
{
    RectToQuad(l, t, r, b, out);
    RotatePoints(angle, DPoint{(l + r) / 2, (t + b) / 2}, out, 4);
    return out;
}

// Turns pair[0] back about the pivot so that the two points become opposite corners of an upright
// rectangle, fills in the other two, then turns all four forward. With angle 0, (0, 0) and pivot
// (4, 2) give (0, 0), (4, 0), (4, 2), (0, 2). The output is written last, from copies, so it may
// overlap the input pair.
void RotatedRectCorners(double angle, const DPoint pair[2], DPoint out[4], bool firstIsCorner0)
{
    const double a = NormalizeRadians(angle);
    const DPoint pivot = pair[1];
    DPoint p0 = pair[0];
    RotatePoint(-a, pivot, &p0);
    DPoint corners[4] = {p0, DPoint{pivot.x, p0.y}, pivot, DPoint{p0.x, pivot.y}};
    RotatePoints(a, pivot, corners, 4);
    if (firstIsCorner0) {
        std::copy(corners, corners + 4, out);
        return;
    }
    out[0] = corners[1];
    out[1] = corners[0];
    out[2] = corners[3];
    out[3] = corners[2];
}

// Finds the half diagonal d of the fitted rectangle and splits it along the diagonal's direction
// q, which keeps the aspect ratio. r is a copy, so out may point at the caller's rectangle.
DRect* FitRotatedRect(DRect* out, double angle, DRect r)
{
    *out = DRect{};
    NormalizeDRect(r);
    const double w = r.right - r.left;
    const double h = r.bottom - r.top;
    const DPoint c = r.CenterPoint();

    // The fit is symmetric in the half turn and mirrored about the quarter turn.
    double a = NormalizeRadians(angle);
    if (a >= kPi)
        a -= kPi;
    if (a >= kHalfPi)
        a = kPi - a;

    double p, q, d, k;
    // The shorter side of r is the limit. For a box 2 wide and 4 high turned by pi/2, p is
    // atan(2), k is 2/sqrt(5) and d is sqrt(5)/2, so the half sizes are 0.5 and 1: a 1 x 2
    // rectangle, which turned just fills the width of 2.
    if (h > w) {
        p = SegmentAngle(c.x, c.y, r.right, r.top);
        k = std::cos(p - a);
        if (k == 0)
            return out;
        q = p;
        d = (w / 2) / k;
    } else {
        // Taking the quarter turn off makes p the angle between the diagonal and the vertical, so
        // k measures the diagonal's reach in height; q turns it back to the angle from the
        // horizontal.
        p = SegmentAngle(c.x, c.y, r.left, r.top) - kHalfPi;
        k = std::cos(p - a);
        if (k == 0)
            return out;
        q = kHalfPi - p;
        d = (h / 2) / k;
    }
    const double hx = d * std::cos(q);
    const double hy = d * std::sin(q);
    *out = DRect{c.x - hx, c.y - hy, c.x + hx, c.y + hy};
    NormalizeDRect(*out);
    return out;
}

std::vector<DPoint> ClipPolygonToDRect(std::vector<DPoint> polygon, const DRect& box)
{
    // Walks the edges a to b, including the closing one, keeping each inside a and adding a
    // crossing where an edge changes sides. An empty polygon skips the loop, so the modulo never
    // sees zero.
    auto cut = [&polygon](auto inside, auto cross) {
        std::vector<DPoint> out;
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const DPoint& a = polygon[i];
            const DPoint& b = polygon[(i + 1) % polygon.size()];
            if (inside(a))
                out.push_back(a);
            if (inside(a) != inside(b))
                out.push_back(cross(a, b));
        }
        // Replaced only after the loop, since a and b refer into the old vector.
        polygon = std::move(out);
    };
    // The divisor cannot be zero, because cross is called only for ends on different sides. With x
    // = 0, the edge (-2, 0) to (2, 4) is cut at (0, 2).
    auto atX = [](double x) {
        return [x](const DPoint& a, const DPoint& b) {
            return DPoint{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)};
        };
    };
    auto atY = [](double y) {
        return [y](const DPoint& a, const DPoint& b) {
            return DPoint{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y};
        };
    };
    cut([&](const DPoint& p) { return p.x >= box.left; }, atX(box.left));
    cut([&](const DPoint& p) { return p.x <= box.right; }, atX(box.right));
    cut([&](const DPoint& p) { return p.y >= box.top; }, atY(box.top));
    cut([&](const DPoint& p) { return p.y <= box.bottom; }, atY(box.bottom));
    return polygon;
}

double TriangleSine(double x)
{
    if (!std::isfinite(x))
        return 0.0;
    // Negative x is mirrored through sin(pi - x) = sin(x) so that the quarter count below is not
    // negative. For x = -pi/4, a is 2.5 quarters, q is 2, f is 0.5 and the result is -0.5.
    const double a = x >= 0 ? x : kPi - x;
    const double q = std::trunc(a / kHalfPi);
    const double f = (a - q * kHalfPi) / kHalfPi;
    // Reduced modulo 4 while still a double, as q may be too large for an int.
    switch (static_cast<int>(std::fmod(q, 4.0))) {
    case 0:
        return f;
    case 1:
        return 1 - f;
    case 2:
        return -f;
    default:
        return f - 1;
    }
}

double TriangleCosine(double x)
{
    return TriangleSine(x + kHalfPi);
}

double SawWave(double x)
{
    const double a = x + kHalfPi;
    const double m = std::fabs(a);
    // Whole periods counted by truncation, as the fills were drawn with.
    const double rest = m - std::trunc(m / kTwoPi) * kTwoPi;
    const double v = rest / kPi - 1;
    // Negative a uses the odd mirror image, which continues the same wave: x = -pi gives a =
    // -pi/2, v = -0.5 and the result 0.5, the same as at x = pi.
    return a >= 0 ? v : -v;
}

double SawWaveShifted(double x)
{
    return SawWave(x + kHalfPi);
}

void WriteDPoint(platform::Archive& ar, DPoint p)
{
    ar.WriteDouble(p.x);
    ar.WriteDouble(p.y);
}

void ReadDPoint(platform::Archive& ar, DPoint* p)
{
    // Read into a copy so that a short read leaves the caller's point as it was.
    DPoint v;
    v.x = ar.ReadDouble();
    v.y = ar.ReadDouble();
    *p = v;
}

void WriteDRect(platform::Archive& ar, const DRect& r)
{
    ar.WriteDouble(r.left);
    ar.WriteDouble(r.top);
    ar.WriteDouble(r.right);
    ar.WriteDouble(r.bottom);
}

void ReadDRect(platform::Archive& ar, DRect* r)
{
    // Held in a local for the same reason as in ReadDPoint; the order must match WriteDRect.
    DRect v;
    v.left = ar.ReadDouble();
    v.top = ar.ReadDouble();
    v.right = ar.ReadDouble();
    v.bottom = ar.ReadDouble();
    *r = v;
}

platform::HGLOBAL DuplicateGlobalBlock(platform::HGLOBAL h)
{
    const std::size_t size = platform::GlobalSize(h);
    platform::GlobalBlock copy = platform::GlobalBlock::allocate(size);
    if (!copy)
        return nullptr;
    platform::GlobalLockGuard source(h);
    platform::GlobalLockGuard target(copy.get());
    if (!source || !target)
        return nullptr;
    if (size)
        std::memcpy(target.data(), source.data(), size);
    // Gives the block up to the caller, who then owns it.
    return copy.release();
}
