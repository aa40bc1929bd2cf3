#include "text/DeformOutline.h"

#include "platform/glyphs/OutlineRules.h"
#include "text/Henkei.h"

#include <algorithm>
#include <cstring>

namespace {

using Point = platform::glyphs::OutlinePoint<double>;

struct SegmentCollector
{
    std::vector<std::int32_t>& counts;
    std::vector<BezierCurve>& segments;
    DRect& box;
    bool started = false;

    void Widen(const Point& p)
    {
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
        for (const Point& p : {p0, p1, p2, p3})
            Widen(p);
        segments.push_back(BezierCurve{{p0.x, p1.x, p2.x, p3.x}, {p0.y, p1.y, p2.y, p3.y}});
        ++counts.back();
    }
    void EndContour() {}
};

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

    const double ox = m_metrics.gmptGlyphOrigin.x;
    const double oy = m_metrics.gmptGlyphOrigin.y;
    m_box.left = std::min(m_box.left, ox);
    m_box.top = std::min(m_box.top, oy - m_metrics.gmBlackBoxY);
    m_box.right = std::max(m_box.right, ox + m_metrics.gmBlackBoxX);
    m_box.bottom = std::max(m_box.bottom, oy);
    if (m_box.left == m_box.right)
        m_box.right = m_box.left + 1;
    if (m_box.top == m_box.bottom)
        m_box.bottom = m_box.top + 1;
    return true;
}

void CDeformOutline::Map(const BezierCurve& first, const BezierCurve& second, bool alongY)
{
    const double w = m_box.right - m_box.left;
    const double h = m_box.bottom - m_box.top;
    for (BezierCurve& s : m_segments) {
        for (int i = 0; i < 4; ++i) {
            const double xn = (s.x[i] - m_box.left) / w;
            const double yn = (s.y[i] - m_box.top) / h;
            const double u = alongY ? 1 - yn : xn;
            const double v = alongY ? xn : 1 - yn;
            const double x1 = BezierPoint(first.x, u);
            const double y1 = BezierPoint(first.y, u);
            s.x[i] = x1 + v * (BezierPoint(second.x, u) - x1);
            s.y[i] = y1 + v * (BezierPoint(second.y, u) - y1);
        }
    }
}

void CDeformOutline::Offset(double dx, double dy)
{
    for (BezierCurve& s : m_segments) {
        for (int i = 0; i < 4; ++i) {
            s.x[i] += dx;
            s.y[i] += dy;
        }
    }
}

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

platform::HGLOBAL CDeformOutline::ToIntegerPath() const
{
    if (m_counts.empty() || m_counts.size() > 0xFFFF)
        return nullptr;
    std::size_t total = sizeof(WORD);
    for (std::int32_t count : m_counts) {
        if (3 * count + 1 > 0xFFFF)
            return nullptr;
        total += sizeof(WORD) + 2 * sizeof(std::int32_t) * (3 * std::size_t(count) + 1);
    }
    platform::GlobalBlock path(platform::GlobalAlloc(total));
    {
        platform::GlobalLockGuard out(path.get());
        if (!out)
            return nullptr;
        auto* at = out.as<std::byte>();
        Put(at, static_cast<WORD>(m_counts.size()));
        for (int c = 0; c < ContourCount(); ++c) {
            const std::vector<DPoint> points = ContourPoints(c);
            Put(at, static_cast<WORD>(points.size()));
            for (const DPoint& p : points) {
                Put(at, static_cast<std::int32_t>(RoundToInt(p.x)));
                Put(at, static_cast<std::int32_t>(RoundToInt(p.y)));
            }
        }
    }
    return path.release();
}
