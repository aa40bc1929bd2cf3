/*
 * Turns a glyph's native outline into cubic segments, bends them into the strip between two curves
 * and writes the result as an integer path. Load or FromNative fills the segments, the per-contour
 * counts and the box; Map and Offset then change the segments in place, and ContourPoints and
 * ToIntegerPath read them out. All contours share one segment array in order, and the counts tell
 * where each ends. Map measures points against the box but does not update it, so it expects
 * segments as they were loaded.
 */
#include "text/DeformOutline.h"

#include "platform/glyphs/OutlineRules.h"
#include "text/Henkei.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using Point = platform::glyphs::OutlinePoint<double>;

// Receives the outline walk and writes straight into the caller's containers and box through
// references. BeginContour has to precede a contour's segments, because Segment raises the last
// count.
struct SegmentCollector
{
    std::vector<std::int32_t>& counts;
    std::vector<BezierCurve>& segments;
    DRect& box;
    bool started = false;

    void Widen(const Point& p)
    {
        // The first point replaces the box; widening the zeroed one would pull (0, 0) into it.
        if (!started) {
            box = DRect{p.x, p.y, p.x, p.y};
            started = true;
        }
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    void BeginContour(const Point& start)
    {
        Widen(start);
        counts.push_back(0);
    }
    void Segment(const Point& p0, const Point& p1, const Point& p2, const Point& p3)
    {
        // p0 is the contour's start or the end of the segment before: already in the box.
        for (const Point& p : {p1, p2, p3})
            Widen(p);
        segments.push_back(BezierCurve{{p0.x, p1.x, p2.x, p3.x}, {p0.y, p1.y, p2.y, p3.y}});
        ++counts.back();
    }
    void EndContour() {}
};

// RoundToInt without the call for the points of a glyph, which sit far inside the int range; the
// clamping one takes anything else (and not-a-number).
std::int32_t RoundPoint(double v)
{
    // Written as a negated "less than" so that not-a-number, for which each comparison is false,
    // also goes to RoundToInt.
    if (!(std::fabs(v) < 1e9))
        return RoundToInt(v);
    // The cast cuts toward zero, so half is added away from zero first: 2.5 becomes 3 and -2.5
    // becomes -3.
    return static_cast<std::int32_t>(v < 0 ? v - 0.5 : v + 0.5);
}

// Copies bytewise because the coordinates are not always aligned: after a first contour of four
// points the next count is at offset 36 and its coordinates start at 38.
template <typename T> void Put(std::byte*& at, T value)
{
    std::memcpy(at, &value, sizeof value);
    at += sizeof value;
}

} // namespace

bool CDeformOutline::Load(platform::DeviceContext* dc, UINT character)
{
    m_counts.clear();
    m_segments.clear();
    m_metrics = {};
    m_box = {};
    DWORD size = 0;
    platform::GlobalBlock native(CHenkei::GetGlyphOutline(dc, character, &m_metrics, &size));
    if (!native)
        return false;
    platform::GlobalLockGuard in(native.get());
    if (!in)
        return false;
    const GLYPHMETRICS metrics = m_metrics;
    return FromNative(in.data(), size, metrics);
}

bool CDeformOutline::FromNative(const void* data, std::size_t size, const GLYPHMETRICS& metrics)
{
    m_counts.clear();
    m_segments.clear();
    m_metrics = metrics;
    m_box = {};
    int contours = 0;
    long segments = 0;
    if (!platform::glyphs::CountOutline(data, size, &contours, &segments) || contours <= 0)
        return false;
    // Sized by the counting pass: no allocation per point.
    m_counts.reserve(static_cast<std::size_t>(contours));
    m_segments.reserve(static_cast<std::size_t>(segments));
    SegmentCollector sink{m_counts, m_segments, m_box};
    platform::glyphs::WalkWellFormedOutline<double>(data, size, sink);

    // Glyph y runs upward, so top holds the lowest y and bottom the highest. With an origin y of
    // 700 and a black box 900 high, top is at most -200 and bottom at least 700.
    const double ox = m_metrics.gmptGlyphOrigin.x;
    const double oy = m_metrics.gmptGlyphOrigin.y;
    m_box.left = std::min(m_box.left, ox);
    m_box.top = std::min(m_box.top, oy - m_metrics.gmBlackBoxY);
    m_box.right = std::max(m_box.right, ox + m_metrics.gmBlackBoxX);
    m_box.bottom = std::max(m_box.bottom, oy);
    // Map divides by both extents, so an outline without width or height gets an extent of 1.
    if (m_box.left == m_box.right)
        m_box.right = m_box.left + 1;
    if (m_box.top == m_box.bottom)
        m_box.bottom = m_box.top + 1;
    return true;
}

void CDeformOutline::Map(const BezierCurve& first, const BezierCurve& second, bool alongY)
{
    // Power-basis coefficients once per strip: each point then costs two Horner sums a coordinate.
    double fx[4], fy[4], sx[4], sy[4];
    BezierCoefficients(first.x, first.y, fx, fy);
    BezierCoefficients(second.x, second.y, sx, sy);
    // From here sx and sy hold second minus first, so a point is first(u) + v * (second(u) -
    // first(u)): v = 0 lies on the first curve and v = 1 on the second.
    for (int i = 0; i < 4; ++i) {
        sx[i] -= fx[i];
        sy[i] -= fy[i];
    }
    // x and y side by side in the two lanes of one register: each lane does the sums of its coordinate
    // alone, in the same order, so the points come out the same in half the instructions.
    using Pair = double __attribute__((vector_size(16)));
    const Pair f[4] = {{fx[0], fy[0]}, {fx[1], fy[1]}, {fx[2], fy[2]}, {fx[3], fy[3]}};
    const Pair d[4] = {{sx[0], sy[0]}, {sx[1], sy[1]}, {sx[2], sy[2]}, {sx[3], sy[3]}};
    const auto at = [](const Pair a[4], Pair t) { return a[0] + t * (a[1] + t * (a[2] + t * a[3])); };
    const Pair origin = {m_box.left, m_box.top};
    const Pair scale = {1 / (m_box.right - m_box.left), 1 / (m_box.bottom - m_box.top)};
    const auto map = [&](double& x, double& y) {
        const Pair n = (Pair{x, y} - origin) * scale;
        // n is the position in the box from 0 to 1, with n[1] growing upward, hence the 1 - n[1]
        // to measure down from the top. In a box from -200 to 700, y = 475 gives n[1] = 0.75 and v
        // = 0.25, a quarter of the way from the first curve to the second.
        const double u = alongY ? 1 - n[1] : n[0];
        const double v = alongY ? n[0] : 1 - n[1];
        const Pair across = {u, u};
        const Pair point = at(f, across) + Pair{v, v} * at(d, across);
        x = point[0];
        y = point[1];
    };
    // k runs on across contours and is not reset, as the segments lie in one array.
    std::size_t k = 0;
    for (const std::int32_t count : m_counts) {
        for (std::int32_t n = 0; n < count; ++n, ++k) {
            BezierCurve& s = m_segments[k];
            // A segment starts where the one before it in the contour ends.
            if (n == 0) {
                map(s.x[0], s.y[0]);
            } else {
                // Takes the end point already mapped in the previous pass, which saves a mapping
                // and keeps the joint exact. It relies on the segments being handled in order.
                s.x[0] = m_segments[k - 1].x[3];
                s.y[0] = m_segments[k - 1].y[3];
            }
            for (int i = 1; i < 4; ++i)
                map(s.x[i], s.y[i]);
        }
    }
}

// The box stays where it was.
void CDeformOutline::Offset(double dx, double dy)
{
    for (BezierCurve& s : m_segments) {
        for (int i = 0; i < 4; ++i) {
            s.x[i] += dx;
            s.y[i] += dy;
        }
    }
}

// The index is not checked and must be below ContourCount(). Shared joints are given once, so two
// segments yield 7 points.
std::vector<DPoint> CDeformOutline::ContourPoints(int contour) const
{
    std::size_t first = 0;
    for (int c = 0; c < contour; ++c)
        first += static_cast<std::size_t>(m_counts[static_cast<std::size_t>(c)]);
    const int count = m_counts[static_cast<std::size_t>(contour)];
    std::vector<DPoint> points;
    points.reserve(3 * static_cast<std::size_t>(count) + 1);
    for (int k = 0; k < count; ++k) {
        const BezierCurve& s = m_segments[first + static_cast<std::size_t>(k)];
        for (int i = k == 0 ? 0 : 1; i < 4; ++i)
            points.push_back(DPoint{s.x[i], s.y[i]});
    }
    return points;
}

platform::HGLOBAL CDeformOutline::ToIntegerPath(double dx, double dy) const
{
    // Contour and point counts are stored as 16-bit words. The test on 3 * count + 1 below
    // therefore admits at most 21844 segments in a contour, which make 65533 points.
    if (m_counts.empty() || m_counts.size() > 0xFFFF)
        return nullptr;
    std::size_t total = sizeof(WORD);
    for (std::int32_t count : m_counts) {
        if (3 * count + 1 > 0xFFFF)
            return nullptr;
        // A point count and two 32-bit coordinates a point: a single contour of one segment makes
        // 2 + 2 + 8 * 4 = 36 bytes in total.
        total += sizeof(WORD) + 2 * sizeof(std::int32_t) * (3 * std::size_t(count) + 1);
    }
    platform::GlobalBlock path(platform::GlobalAlloc(total));
    {
        // The inner scope ends the guard before the handle is released to the caller, who owns it
        // from then on.
        platform::GlobalLockGuard out(path.get());
        if (!out)
            return nullptr;
        auto* at = out.as<std::byte>();
        Put(at, static_cast<WORD>(m_counts.size()));
        std::size_t k = 0;
        for (const std::int32_t count : m_counts) {
            Put(at, static_cast<WORD>(3 * count + 1));
            for (std::int32_t n = 0; n < count; ++n, ++k) {
                const BezierCurve& s = m_segments[k];
                for (int i = n == 0 ? 0 : 1; i < 4; ++i) {
                    Put(at, RoundPoint(s.x[i] + dx));
                    Put(at, RoundPoint(s.y[i] + dy));
                }
            }
        }
    }
    return path.release();
}
