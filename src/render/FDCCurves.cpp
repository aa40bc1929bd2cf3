/*
 * Turns Bezier curves, elliptical arcs and rounded rectangles into lists of points and hands these
 * to the fill and line methods of the same class. Arcs go through three steps: a rectangle becomes
 * a centre and two radii, the start and end points become a sweep in degrees, and the sweep
 * becomes points that are already turned about the rotation centre. Closed shapes are filled first
 * and outlined second, so the fill cannot cover the inner half of a wide line. The point builders
 * take a capacity and stop or report failure at it, and Bezier curves are retried more coarsely
 * until they fit.
 */
#include "render/FDC.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <memory>
#include <new>
#include <numbers>

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr int kMinBezierDivisor = 6;
constexpr int kMaxBezierDivisor = 2048;

// Centre and radii of the ellipse inscribed in a rectangle.
struct EllipseFrame
{
    double cx, cy, rx, ry;
};

// Normalizing a copy first keeps both radii from going negative when the rectangle is given with
// swapped corners.
EllipseFrame EllipseOf(const DRect& rect)
{
    DRect r = rect;
    NormalizeDRect(r);
    return EllipseFrame{(r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0, (r.right - r.left) / 2.0,
                        (r.bottom - r.top) / 2.0};
}

// The sine is subtracted, so growing angles move towards smaller y: 0 degrees is (cx + rx, cy) and
// 90 degrees is (cx, cy - ry).
DPoint EllipsePoint(double cx, double cy, double rx, double ry, double deg)
{
    const double theta = deg * kDegree;
    return DPoint{cx + rx * std::cos(theta), cy - ry * std::sin(theta)};
}

DPoint Turned(DPoint p, double angleDeg, DPoint centre)
{
    if (angleDeg != 0.0)
        RotatePoint(angleDeg * kDegree, centre, &p);
    return p;
}

// The sweep of an arc in degrees: from the direction of start to the direction of end,
// counter-clockwise, measured on the ellipse; equal directions give the full turn.
struct Sweep
{
    double a1, a2;
};

Sweep SweepOf(const EllipseFrame& e, DPoint start, DPoint end)
{
    double sy = start.y - e.cy;
    double ey = end.y - e.cy;
    // Stretching y by rx / ry turns a direction into the angle EllipsePoint expects. With rx 20,
    // ry 10 and an offset of (10, -10), y becomes -20 and the angle about 63.4 degrees, whose
    // ellipse point (8.9, -8.9) lies on the original ray. Tiny radii skip this, which also avoids
    // dividing by zero.
    if (e.rx > 1.0 && e.ry > 1.0) {
        sy *= e.rx / e.ry;
        ey *= e.rx / e.ry;
    }
    Sweep s{VectorAngle(start.x - e.cx, sy) / kDegree, VectorAngle(end.x - e.cx, ey) / kDegree};
    // Keeps a2 above a1 so that callers can simply count upwards: 270 to 90 becomes 270 to 450,
    // and 90 to 90 becomes 90 to 450.
    if (s.a2 <= s.a1)
        s.a2 += 360.0;
    return s;
}

bool Append(DPoint* out, int& count, int capacity, DPoint p)
{
    if (count >= capacity)
        return false;
    out[count++] = p;
    return true;
}

// A skipped duplicate still counts as success; false means only that the buffer is full, which
// ends the loop in RotatedArcPoints.
bool AppendNew(DPoint* out, int& count, int capacity, DPoint p)
{
    if (count > 0 && out[count - 1].IsEqual(p.x, p.y))
        return true;
    return Append(out, count, capacity, p);
}

} // namespace

int FlattenBezier(const DPoint* points, int segments, int divisor, DPoint* out, int capacity)
{
    if (!points || !out || capacity < 1)
        return 0;
    // Only the very first point is written here. Each segment then adds its points after P0, so a
    // joint between two segments appears once.
    out[0] = points[0];
    int written = 1;
    divisor = std::max(divisor, kMinBezierDivisor);
    for (int k = 0; k < segments; ++k) {
        const DPoint& p0 = points[3 * k];
        const DPoint& p1 = points[3 * k + 1];
        const DPoint& p2 = points[3 * k + 2];
        const DPoint& p3 = points[3 * k + 3];
        // Both handles sit on their end points, so the segment is a straight line and its end
        // point is enough.
        if (p1.IsEqual(p0.x, p0.y) && p2.IsEqual(p3.x, p3.y)) {
            // For the first segment -k is 0, so a caller has to treat every result below 1 as a
            // failure.
            if (written >= capacity)
                return -k;
            out[written++] = p3;
            continue;
        }
        // The curve's point at t = 1/2, truncated to whole units.
        const double mx = TruncToInt((p0.x + 3 * p1.x + 3 * p2.x + p3.x) / 8.0);
        const double my = TruncToInt((p0.y + 3 * p1.y + 3 * p2.y + p3.y) / 8.0);
        // City-block distance from P0 to the middle point and on to P3. For (0,0), (0,80),
        // (80,80), (80,0) the middle is (40,60), the size 200, and a divisor of 6 gives 33 steps.
        int n = TruncToInt(std::fabs(mx - p0.x) + std::fabs(my - p0.y) + std::fabs(mx - p3.x) +
                           std::fabs(my - p3.y));
        if (n > 2)
            n /= divisor;
        n = std::clamp(n, 2, 2048);
        // The segment writes n - 1 inner points and P3, exactly n, so this one check covers all
        // the writes below.
        if (written + n > capacity)
            return -k;
        // Power form from P0.
        const double cx = 3.0 * (p1.x - p0.x), cy = 3.0 * (p1.y - p0.y);
        const double bx = 3.0 * (p2.x - p1.x) - cx, by = 3.0 * (p2.y - p1.y) - cy;
        const double ax = p3.x - p0.x - cx - bx, ay = p3.y - p0.y - cy - by;
        for (int i = 1; i < n; ++i) {
            const double t = static_cast<double>(i) / n;
            out[written++] = DPoint{((ax * t + bx) * t + cx) * t + p0.x, ((ay * t + by) * t + cy) * t + p0.y};
        }
        // P3 is copied rather than evaluated at t = 1, so rounding cannot open a gap to the next
        // segment.
        out[written++] = p3;
    }
    return written;
}

int FlattenBezierFit(const DPoint* points, int count, DPoint* out, int capacity, int divisor)
{
    // Points after the last whole segment are ignored: 9 points give 2 segments, which use the
    // first 7.
    const int segments = (count - 1) / 3;
    if (!points || segments < 1)
        return 0;
    // Doubling 0 would never pass the limit and the loop would not end. Starting at 6, the last
    // divisor tried is 1536.
    divisor = std::max(divisor, 1);
    for (;;) {
        const int n = FlattenBezier(points, segments, divisor, out, capacity);
        if (n > 0)
            return n;
        divisor *= 2;
        if (divisor > kMaxBezierDivisor)
            return 0;
    }
}

void CFDC::DrawBezier(const DPoint* points, int count)
{
    if (!points || count < 4)
        return;
    // Six device pixels in logical units serve as the divisor, so the point spacing follows the
    // zoom of the device context.
    SIZE six{6, 6};
    DPtoLP(&six);
    std::unique_ptr<DPoint[]> buffer(new (std::nothrow) DPoint[kBezierCapacity]);
    const int n = buffer ? FlattenBezierFit(points, count, buffer.get(), kBezierCapacity, six.cx) : 0;
    // When the buffer cannot be allocated or the curve never fits, the control points themselves
    // are joined by lines, so something still appears.
    if (n < 2)
        DrawPolylineArrows(points, count);
    else
        DrawPolylineArrows(buffer.get(), n);
}

// The angle is only passed on to DrawPolygon; the control points are not turned here and must
// arrive in their final position.
void CFDC::DrawClosedBezier(const DPoint* points, int count, double angle)
{
    if (!points || count < 4)
        return;
    SIZE six{6, 6};
    DPtoLP(&six);
    std::unique_ptr<DPoint[]> buffer(new (std::nothrow) DPoint[kBezierCapacity]);
    const int n = buffer ? FlattenBezierFit(points, count, buffer.get(), kBezierCapacity, six.cx) : 0;
    if (n < 2)
        DrawPolygon(points, count, angle);
    else
        DrawPolygon(buffer.get(), n, angle);
}

int CFDC::RotatedArcPoints(DPoint* out, int count, int capacity, double cx, double cy, double rx, double ry,
                           double startDeg, double endDeg, double angle, DPoint rotationCentre) const
{
    if (!out || !std::isfinite(startDeg) || !std::isfinite(endDeg) || startDeg > endDeg)
        return count;
    // About one device pixel of arc per step: the half perimeter of the circle of mean radius.
    const int halfPerimeter = LogicalToDeviceWidth(TruncToInt((rx + ry) * std::numbers::pi * 0.5));
    // Whole degrees per step: radii of 10 pixels give a half perimeter of 31 and a step of 5,
    // while 100 pixels give 314 and the minimum of 1. Below 4 pixels a fixed 45 is used, which
    // also keeps 0 out of the division.
    const int step = halfPerimeter < 4 ? 45 : std::max(1, 180 / halfPerimeter);
    // Beyond one turn past the buffer's size only points already seen would come.
    const int maxSteps = capacity + 360;
    for (int i = 0; i <= maxSteps; ++i) {
        // Computed from i rather than summed up, so errors do not accumulate. endDeg itself is met
        // only when the sweep is a multiple of the step.
        const double deg = startDeg + static_cast<double>(i) * step;
        if (deg > endDeg)
            break;
        if (!AppendNew(out, count, capacity,
                       Turned(EllipsePoint(cx, cy, rx, ry, deg), angle, rotationCentre)))
            break;
    }
    return count;
}

int CFDC::BuildArcPoints(DPoint* out, int count, int capacity, const DRect& rect, DPoint start, DPoint end,
                         double angle, DPoint rotationCentre, bool withCentre) const
{
    if (!out)
        return count;
    const EllipseFrame e = EllipseOf(rect);
    const Sweep sweep = SweepOf(e, start, end);
    if (withCentre)
        Append(out, count, capacity, Turned(DPoint{e.cx, e.cy}, angle, rotationCentre));
    // Added without the duplicate test, so the start point is present even if it falls on the
    // centre. The first step of RotatedArcPoints repeats it and is dropped there.
    Append(out, count, capacity,
           Turned(EllipsePoint(e.cx, e.cy, e.rx, e.ry, sweep.a1), angle, rotationCentre));
    count = RotatedArcPoints(out, count, capacity, e.cx, e.cy, e.rx, e.ry, sweep.a1, sweep.a2, angle,
                             rotationCentre);
    // The steps may stop short of a2, so the exact end is added unless it is already the last
    // point. A full turn in 1 degree steps with a centre needs at most 363 points, which fits
    // kArcCapacity.
    AppendNew(out, count, capacity,
              Turned(EllipsePoint(e.cx, e.cy, e.rx, e.ry, sweep.a2), angle, rotationCentre));
    return count;
}

// No rotation is applied, because the fill receives the angle separately. Sampling each degree
// misses an extreme by at most half a degree, about 0.04 units for a radius of 1000.
DRect CFDC::ArcBounds(const DRect& rect, DPoint start, DPoint end, bool withCentre)
{
    const EllipseFrame e = EllipseOf(rect);
    const Sweep sweep = SweepOf(e, start, end);
    DPoint first = EllipsePoint(e.cx, e.cy, e.rx, e.ry, sweep.a1);
    if (withCentre)
        first = DPoint{e.cx, e.cy};
    DRect box{first.x, first.y, first.x, first.y};
    auto add = [&box](DPoint p) {
        box.left = std::min(box.left, p.x);
        box.right = std::max(box.right, p.x);
        box.top = std::min(box.top, p.y);
        box.bottom = std::max(box.bottom, p.y);
    };
    add(EllipsePoint(e.cx, e.cy, e.rx, e.ry, sweep.a1));
    for (int i = 0; i <= 361; ++i) {
        const double deg = sweep.a1 + i;
        // Written as a negation so that an angle that is not a number also ends the loop.
        if (!(deg <= sweep.a2))
            break;
        add(EllipsePoint(e.cx, e.cy, e.rx, e.ry, deg));
    }
    add(EllipsePoint(e.cx, e.cy, e.rx, e.ry, sweep.a2));
    return box;
}

void CFDC::DrawArcArrows(const DRect& rect, DPoint start, DPoint end, double angle, DPoint rotationCentre)
{
    if (!(m_arrowEnds & 3))
        return;
    const EllipseFrame e = EllipseOf(rect);
    const Sweep sweep = SweepOf(e, start, end);
    const DPoint origin{0.0, 0.0};
    if (m_arrowEnds & 1) {
        const double a = sweep.a1 * kDegree;
        const DPoint tip = Turned(EllipsePoint(e.cx, e.cy, e.rx, e.ry, sweep.a1), angle, rotationCentre);
        // The derivative of EllipsePoint for growing angles, which at the start leads from the tip
        // into the arc. It is a direction, so it is turned about the origin and not about the
        // rotation centre.
        const DPoint d = Turned(DPoint{-e.rx * std::sin(a), -e.ry * std::cos(a)}, angle, origin);
        DrawArrowHead(tip.x, tip.y, d.x, d.y);
    }
    if (m_arrowEnds & 2) {
        const double a = sweep.a2 * kDegree;
        const DPoint tip = Turned(EllipsePoint(e.cx, e.cy, e.rx, e.ry, sweep.a2), angle, rotationCentre);
        // The opposite sign of the start's tangent, because at the end the arc lies towards
        // smaller angles.
        const DPoint d = Turned(DPoint{e.rx * std::sin(a), e.ry * std::cos(a)}, angle, origin);
        DrawArrowHead(tip.x, tip.y, d.x, d.y);
    }
}

bool CFDC::DrawArc(const DRect& rect, DPoint start, DPoint end, double angle, DPoint rotationCentre)
{
    std::array<DPoint, kArcCapacity> points;
    const int n =
        BuildArcPoints(points.data(), 0, kArcCapacity, rect, start, end, angle, rotationCentre, false);
    // The arrowheads depend on the line: if DrawPolyline had nothing to draw, they are left out
    // too.
    if (DrawPolyline(points.data(), n, false))
        DrawArcArrows(rect, start, end, angle, rotationCentre);
    return true;
}

void CFDC::DrawPie(const DRect& rect, DPoint start, DPoint end, double angle, DPoint rotationCentre)
{
    std::array<DPoint, kArcCapacity> points;
    const int n =
        BuildArcPoints(points.data(), 0, kArcCapacity, rect, start, end, angle, rotationCentre, true);
    // With the centre as first point, closing the outline draws both straight edges. The reference
    // box is that of the slice alone, whereas DrawChord passes the full rectangle.
    FillPolygon(points.data(), n, ArcBounds(rect, start, end, true), angle, rotationCentre);
    DrawPolyline(points.data(), n, true);
}

void CFDC::DrawChord(const DRect& rect, DPoint start, DPoint end, double angle, DPoint rotationCentre)
{
    std::array<DPoint, kArcCapacity> points;
    const int n =
        BuildArcPoints(points.data(), 0, kArcCapacity, rect, start, end, angle, rotationCentre, false);
    FillPolygon(points.data(), n, rect, angle, rotationCentre);
    DrawPolyline(points.data(), n, true);
}

void CFDC::DrawEllipse(const DRect& rect, double angle, DPoint rotationCentre)
{
    const EllipseFrame e = EllipseOf(rect);
    std::array<DPoint, kArcCapacity> points;
    const int n = RotatedArcPoints(points.data(), 0, kArcCapacity, e.cx, e.cy, e.rx, e.ry, 0.0, 360.0, angle,
                                   rotationCentre);
    FillPolygon(points.data(), n, rect, angle, rotationCentre);
    DrawPolyline(points.data(), n, true);
}

int CFDC::RoundRectPoints(DPoint* out, int capacity, const DRect& rect, double cornerWidth,
                          double cornerHeight, double angle, DPoint rotationCentre) const
{
    DRect r = rect;
    NormalizeDRect(r);
    const double hw = (r.right - r.left) / 2.0;
    const double hh = (r.bottom - r.top) / 2.0;
    // Limiting the radius to half the side keeps opposite corners from overlapping: a corner width
    // of 300 on a side of 100 gives 50.
    const double rx = cornerWidth < 0.0 ? 0.0 : std::min(cornerWidth / 2.0, hw);
    const double ry = cornerHeight < 0.0 ? 0.0 : std::min(cornerHeight / 2.0, hh);
    int n = 0;
    // Corners run top left, bottom left, bottom right, top right, and the straight sides arise
    // from joining one arc to the next. With both radii 0 each arc collapses to a single point,
    // leaving a plain rectangle. Four arcs of at most 91 points fit kRoundRectCapacity.
    n = RotatedArcPoints(out, n, capacity, r.left + rx, r.top + ry, rx, ry, 90.0, 180.0, angle,
                         rotationCentre);
    n = RotatedArcPoints(out, n, capacity, r.left + rx, r.bottom - ry, rx, ry, 180.0, 270.0, angle,
                         rotationCentre);
    n = RotatedArcPoints(out, n, capacity, r.right - rx, r.bottom - ry, rx, ry, 270.0, 360.0, angle,
                         rotationCentre);
    n = RotatedArcPoints(out, n, capacity, r.right - rx, r.top + ry, rx, ry, 0.0, 90.0, angle,
                         rotationCentre);
    return n;
}

void CFDC::DrawRoundRect(const DRect& rect, double cornerWidth, double cornerHeight, double angle,
                         DPoint rotationCentre)
{
    std::unique_ptr<DPoint[]> buffer(new (std::nothrow) DPoint[kRoundRectCapacity]);
    // Without a buffer the shape is drawn as a turned rectangle with square corners.
    if (!buffer) {
        DPoint corners[4];
        RectToQuad(rect.left, rect.top, rect.right, rect.bottom, corners);
        RotatePoints(NormalizeDegrees(angle) * kDegree, rotationCentre, corners, 4);
        FillPolygon(corners, 4, rect, angle, rotationCentre);
        DrawPolyline(corners, 4, true);
        return;
    }
    const int n = RoundRectPoints(buffer.get(), kRoundRectCapacity, rect, cornerWidth, cornerHeight, angle,
                                  rotationCentre);
    FillPolygon(buffer.get(), n, rect, angle, rotationCentre);
    DrawPolyline(buffer.get(), n, true);
}

void CFDC::DrawPolygon(const DPoint* points, int count, double angle)
{
    if (!points || count < 2)
        return;
    DRect box;
    BoundingDRect(&box, points, count);
    // The points are used as they are; the angle and the centre of their bounding box only tell
    // the fill how the shape was turned.
    FillPolygon(points, count, box, angle, box.CenterPoint());
    DrawPolyline(points, count, true);
}

int CFDC::DrawPolyPolygon(const DPoint* points, const int* counts, int polygonCount, double angle)
{
    if (!points || !counts || polygonCount <= 0)
        return 0;
    long long total = 0;
    // All counts are checked before anything is drawn, so counts of 4, 1, 3 answer -2 and leave
    // the page untouched.
    for (int i = 0; i < polygonCount; ++i) {
        if (counts[i] < 2)
            return -(i + 1);
        total += counts[i];
    }
    if (total > INT_MAX)
        return 0;
    DRect box;
    BoundingDRect(&box, points, static_cast<int>(total));
    FillPolyPolygon(points, counts, polygonCount, box, angle, box.CenterPoint());
    DrawPolyPolyline(points, counts, polygonCount);
    return 1;
}

int CFDC::DrawPolyPolyline(const DPoint* points, const int* counts, int polygonCount)
{
    if (!points || !counts)
        return 1;
    for (int i = 0; i < polygonCount; ++i) {
        // An empty outline owns no points, so the point pointer must stay where it is.
        if (counts[i] <= 0)
            continue;
        DrawPolyline(points, counts[i], true);
        points += counts[i];
    }
    return 1;
}
