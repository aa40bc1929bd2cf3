#include "text/Text3D.h"

#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Pen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <tuple>
#include <vector>

namespace {

constexpr std::size_t kSideColorAt = 0x0A;
constexpr std::size_t kDepthAt = 0x0E;
constexpr std::size_t kXAngleAt = 0x16;
constexpr std::size_t kYAngleAt = 0x1E;
constexpr double kBackScale = 0.8;
constexpr int kStrips = 6;
constexpr int kLevels = kStrips + 1;
// Device pixels beyond its outline that an antialiased strip may touch.
constexpr int kReach = 2;
// Strips are checked for shared pixels on a grid of at most this many cells a side; one over more
// than kWideCells cells counts as sharing pixels with every strip before it.
constexpr long long kGridSide = 256;
constexpr long long kWideCells = 256;
// On an antialiasing device a strip reaching further than this many device pixels beyond the visible
// box is cut down to that distance: the antialiasing painter's time grows with the extent of what it
// fills, visible or not.
constexpr long long kFarReach = 256;
// Device coordinates up to this size keep the corner products exact.
constexpr long long kExactCoordinate = 1LL << 29;
constexpr int kTwisted = 2;

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// Device pixels, both ends included.
struct Box
{
    long long left, top, right, bottom;
};

bool Meets(const Box& a, const Box& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

Box BoxOf(const POINT (&d)[4])
{
    Box b{d[0].x, d[0].y, d[0].x, d[0].y};
    for (const POINT& p : d)
        b = Box{std::min<long long>(b.left, p.x), std::min<long long>(b.top, p.y),
                std::max<long long>(b.right, p.x), std::max<long long>(b.bottom, p.y)};
    return Box{b.left - kReach, b.top - kReach, b.right + kReach, b.bottom + kReach};
}

long long Cross(const POINT& o, const POINT& a, const POINT& b)
{
    return (static_cast<long long>(a.x) - o.x) * (static_cast<long long>(b.y) - o.y) -
           (static_cast<long long>(a.y) - o.y) * (static_cast<long long>(b.x) - o.x);
}

// How a strip's device outline covers pixels: 1 or -1 when it winds once that way round every pixel it
// covers, 0 when it covers none, kTwisted when it crosses itself (its two lobes wind opposite ways).
// Outlines of one sign drawn together by the winding rule cover the union of what each covers.
int Winding(const POINT (&d)[4])
{
    for (const POINT& p : d) {
        if (std::llabs(p.x) > kExactCoordinate || std::llabs(p.y) > kExactCoordinate)
            return kTwisted;
    }
    // Either diagonal that splits the outline into two triangles turning the same way shows it plain.
    auto agree = [](long long u, long long v) { return !(u < 0 && v > 0) && !(u > 0 && v < 0); };
    const long long a = Cross(d[0], d[1], d[2]);
    const long long b = Cross(d[0], d[2], d[3]);
    if (!agree(a, b) && !agree(Cross(d[1], d[2], d[3]), Cross(d[1], d[3], d[0])))
        return kTwisted;
    return a + b > 0 ? 1 : a + b < 0 ? -1 : 0;
}

// One strip of a wall: between outline points point and point + 1 of a polygon, from level to level + 1.
struct Strip
{
    double depth;
    int point;
    int polygon;
    int level;
    int winding;
    int layer;
    bool far;
};

// The strips' outline corners at the levels of each outline point.
class StripCorners
{
public:
    explicit StripCorners(const std::vector<POINT>& atLevels) : m_points(atLevels) {}
    void Get(const Strip& s, POINT (&out)[4]) const { Get(s.point, s.level, out); }
    void Get(int point, int level, POINT (&out)[4]) const
    {
        out[0] = At(point, level);
        out[1] = At(point + 1, level);
        out[2] = At(point + 1, level + 1);
        out[3] = At(point, level + 1);
    }
    const POINT& At(int point, int level) const
    {
        return m_points[static_cast<std::size_t>(point) * kLevels + static_cast<std::size_t>(level)];
    }

private:
    const std::vector<POINT>& m_points;
};

// Gives each strip, in painting order, the lowest layer that keeps it above every strip of another
// shade painted before it that may share a pixel with it. Strips of one layer and one shade then share
// no pixel with any other strip of that layer, so they may be painted together in any order.
void AssignLayers(std::vector<Strip>& strips, const StripCorners& device, const Box& frame)
{
    // About a strip a cell when they are spread evenly.
    const long long side =
        std::clamp(static_cast<long long>(std::sqrt(double(strips.size()))), 1LL, kGridSide);
    const long long cellWidth = std::max(1LL, (frame.right - frame.left + side) / side);
    const long long cellHeight = std::max(1LL, (frame.bottom - frame.top + side) / side);
    const long long columns = (frame.right - frame.left) / cellWidth + 1;
    const long long rows = (frame.bottom - frame.top) / cellHeight + 1;
    using Tops = std::array<int, kStrips>;
    Tops none;
    none.fill(-1);
    std::vector<Tops> cells(static_cast<std::size_t>(columns * rows), none);
    Tops wide = none;
    Tops all = none;
    for (Strip& strip : strips) {
        POINT d[4];
        device.Get(strip, d);
        const Box b = BoxOf(d);
        const long long x0 = (std::clamp(b.left, frame.left, frame.right) - frame.left) / cellWidth;
        const long long x1 = (std::clamp(b.right, frame.left, frame.right) - frame.left) / cellWidth;
        const long long y0 = (std::clamp(b.top, frame.top, frame.bottom) - frame.top) / cellHeight;
        const long long y1 = (std::clamp(b.bottom, frame.top, frame.bottom) - frame.top) / cellHeight;
        const bool isWide = (x1 - x0 + 1) * (y1 - y0 + 1) > kWideCells;
        int layer = 0;
        auto above = [&](const Tops& tops) {
            for (int t = 0; t < kStrips; ++t) {
                if (tops[std::size_t(t)] >= 0)
                    layer = std::max(layer, tops[std::size_t(t)] + (t != strip.level ? 1 : 0));
            }
        };
        auto raise = [&](Tops& tops) {
            tops[std::size_t(strip.level)] = std::max(tops[std::size_t(strip.level)], layer);
        };
        if (isWide) {
            above(all);
            raise(wide);
        } else {
            above(wide);
            for (long long y = y0; y <= y1; ++y) {
                for (long long x = x0; x <= x1; ++x)
                    above(cells[std::size_t(y * columns + x)]);
            }
            for (long long y = y0; y <= y1; ++y) {
                for (long long x = x0; x <= x1; ++x)
                    raise(cells[std::size_t(y * columns + x)]);
            }
        }
        raise(all);
        strip.layer = layer;
    }
}

// The part of the outline inside the box; points inside keep their winding.
std::vector<POINT> Clipped(const POINT (&corners)[4], const RECT& box)
{
    std::vector<DPoint> ring;
    for (const POINT& c : corners)
        ring.push_back(DPoint{double(c.x), double(c.y)});
    ring = ClipPolygonToDRect(
        std::move(ring), DRect{double(box.left), double(box.top), double(box.right), double(box.bottom)});
    std::vector<POINT> out;
    for (const DPoint& p : ring)
        out.push_back(POINT{RoundToInt(p.x), RoundToInt(p.y)});
    return out;
}

// Paints one layer's strips of one shade: a twisted strip alone, the others as bands of neighbouring
// strips of one polygon turned the same way, all in one fill by the winding rule. Far strips are cut
// to the reach box (logical units) first.
void PaintGroup(platform::DeviceContext& dc, const StripCorners& page, const std::vector<Strip>& strips,
                const RECT& reach, std::vector<POINT>& points, std::vector<int>& counts)
{
    points.clear();
    counts.clear();
    for (std::size_t i = 0; i < strips.size();) {
        const Strip& first = strips[i];
        if (first.winding == kTwisted || first.far) {
            POINT corners[4];
            page.Get(first, corners);
            std::vector<POINT> outline(std::begin(corners), std::end(corners));
            if (first.far)
                outline = Clipped(corners, reach);
            ++i;
            if (outline.size() < 3)
                continue;
            if (first.winding == kTwisted) {
                dc.Polygon(outline.data(), static_cast<int>(outline.size()));
                continue;
            }
            if (first.winding < 0)
                std::reverse(outline.begin(), outline.end());
            points.insert(points.end(), outline.begin(), outline.end());
            counts.push_back(static_cast<int>(outline.size()));
            continue;
        }
        std::size_t end = i + 1;
        while (end < strips.size() && strips[end].polygon == first.polygon && !strips[end].far &&
               strips[end].point == strips[end - 1].point + 1 && strips[end].winding == first.winding)
            ++end;
        const std::size_t begin = points.size();
        const int last = strips[end - 1].point + 1;
        for (int k = first.point; k <= last; ++k)
            points.push_back(page.At(k, first.level));
        for (int k = last; k >= first.point; --k)
            points.push_back(page.At(k, first.level + 1));
        if (first.winding < 0)
            std::reverse(points.begin() + std::ptrdiff_t(begin), points.end());
        counts.push_back(static_cast<int>(points.size() - begin));
        i = end;
    }
    if (!counts.empty())
        dc.PolyPolygon(points.data(), counts.data(), static_cast<int>(counts.size()));
}

} // namespace

double CText3D::AngleAt(std::size_t offset) const
{
    double v = 0;
    std::memcpy(&v, reinterpret_cast<const unsigned char*>(&m_block) + offset, sizeof v);
    return std::isfinite(v) ? v : 0;
}

double CText3D::Depth() const
{
    return AngleAt(kDepthAt);
}

void CText3D::Setup(const ART_TEXT_BLOCK* block, double left, double top, double width, double height,
                    const DPoint* extent, const DPoint* offset)
{
    if (block)
        m_block = *block;
    m_box = DRect{left, top, left + width, top + height};
    m_offset = offset ? *offset : DPoint{0, 0};
    m_mirror = extent ? DRect{left, top, left + extent->x, top + extent->y} : m_box;
}

COLORREF CText3D::ShadeColor(COLORREF side, int shade)
{
    const int r = GetRValue(side);
    const int g = GetGValue(side);
    const int b = GetBValue(side);
    return RGB(r - shade * (r / 6), g - shade * (g / 6), b - shade * (b / 6));
}

CText3D::Point3 CText3D::Transform(double x, double y, double z) const
{
    const double X = Radians(AngleAt(kXAngleAt));
    const double Y = Radians(AngleAt(kYAngleAt));
    const double Z = Radians(m_zAngle);
    const double cx = std::cos(X), sx = std::sin(X);
    const double cy = std::cos(Y), sy = std::sin(Y);
    const double cz = std::cos(Z), sz = std::sin(Z);
    return Point3{cz * cy * x + (sz * cx + cz * sy * sx) * y + (sz * sx - cz * sy * cx) * z,
                  -sz * cy * x + (cz * cx - sz * sy * sx) * y + (cz * sx + sz * sy * cx) * z,
                  sy * x - cy * sx * y + cy * cx * z + Depth() / 2};
}

DPoint CText3D::Project(const Point3& p) const
{
    const double f = m_distance + p.z == 0 ? 1.0 : m_distance / (m_distance + p.z);
    return DPoint{f * p.x, f * p.y};
}

DPoint CText3D::ToPage(const DPoint& projected) const
{
    double x = (m_box.left + m_box.right) / 2 + projected.x + m_offset.x;
    double y = (m_box.top + m_box.bottom) / 2 + projected.y + m_offset.y;
    if (m_flip & 1)
        x = (m_mirror.left + m_mirror.right) - x;
    if (m_flip & 2)
        y = (m_mirror.top + m_mirror.bottom) - y;
    return DPoint{x, y};
}

void CText3D::BuildSolid(DPoint* points, int* pointCount, int* polygonCounts, int polygonCount)
{
    m_distance = 1000.0;
    m_front.clear();
    m_back.clear();
    m_polygons.clear();
    int read = 0;
    int kept = 0;
    const int total = pointCount ? *pointCount : 0;
    for (int p = 0; p < polygonCount && p < kMaxPolygons; ++p) {
        const int n = std::min(polygonCounts[p], total - read);
        int keptHere = 0;
        for (int i = 0; i < n; ++i) {
            const DPoint q = points[read + i];
            // A run of equal points keeps its last one.
            if (i + 1 < n && points[read + i + 1].x == q.x && points[read + i + 1].y == q.y)
                continue;
            points[kept + keptHere++] = q;
        }
        read += std::max(n, 0);
        polygonCounts[p] = keptHere;
        m_polygons.push_back(keptHere);
        kept += keptHere;
    }
    if (pointCount)
        *pointCount = kept;
    const double cx = (m_box.left + m_box.right) / 2;
    const double cy = (m_box.top + m_box.bottom) / 2;
    const double d = Depth();
    m_front.reserve(static_cast<std::size_t>(kept));
    m_back.reserve(static_cast<std::size_t>(kept));
    for (int k = 0; k < kept; ++k) {
        const double x = points[k].x - cx;
        const double y = points[k].y - cy;
        m_front.push_back(Transform(x, y, -d / 2));
        m_back.push_back(Transform(kBackScale * x, kBackScale * y, d / 2));
    }
}

void CText3D::Measure(DPoint* offset, const ART_TEXT_BLOCK* block, double left, double top, DPoint* extent,
                      DPoint* points, int* pointCount, int* polygonCounts, int* polygonCount)
{
    if (!extent || !points || !pointCount || !polygonCounts || !polygonCount)
        return;
    Setup(block, left, top, extent->x, extent->y, nullptr, nullptr);
    BuildSolid(points, pointCount, polygonCounts, *polygonCount);
    if (m_front.empty())
        return;
    const double cx = (m_box.left + m_box.right) / 2;
    const double cy = (m_box.top + m_box.bottom) / 2;
    DRect b{1e300, 1e300, -1e300, -1e300};
    const std::size_t n = m_front.size();
    for (std::size_t i = 0; i < 2 * n; ++i) {
        const DPoint p = Project(i < n ? m_front[i] : m_back[i - n]);
        const DPoint q{p.x + cx, p.y + cy};
        points[i] = q;
        b = DRect{std::min(b.left, q.x), std::min(b.top, q.y), std::max(b.right, q.x),
                  std::max(b.bottom, q.y)};
    }
    if (offset)
        *offset = DPoint{left - b.left, top - b.top};
    *extent = DPoint{b.right - b.left, b.bottom - b.top};
}

void CText3D::PaintWalls(platform::DeviceContext& dc) const
{
    // Every outline point at the levels from the back (0) to the front (kStrips).
    const std::size_t n = m_front.size();
    std::vector<POINT> atLevels(n * kLevels);
    std::vector<double> depths(n * kLevels);
    for (std::size_t i = 0; i < n; ++i) {
        const Point3& a = m_back[i];
        const Point3& f = m_front[i];
        for (int step = 0; step < kLevels; ++step) {
            const double t = double(step) / kStrips;
            const Point3 p{a.x + t * (f.x - a.x), a.y + t * (f.y - a.y), a.z + t * (f.z - a.z)};
            const DPoint q = ToPage(Project(p));
            atLevels[i * kLevels + std::size_t(step)] = POINT{RoundToInt(q.x), RoundToInt(q.y)};
            depths[i * kLevels + std::size_t(step)] = p.z;
        }
    }
    std::vector<POINT> onDevice = atLevels;
    dc.LPtoDP(onDevice.data(), static_cast<int>(onDevice.size()));
    const StripCorners page(atLevels);
    const StripCorners device(onDevice);

    // Strips wholly outside the visible box paint nothing; the clip box is widened by a logical unit
    // for its rounding.
    const bool cull = !dc.IsPathOpen() && dc.GetGraphicsMode() == GM_COMPATIBLE;
    const bool antialias = dc.GetAntialiasing();
    Box visible{};
    Box nearby{};
    RECT reach{};
    if (cull) {
        RECT clip{};
        if (dc.GetClipBox(&clip) == NULLREGION)
            return;
        POINT corners[4] = {{std::min(clip.left, clip.right) - 1, std::min(clip.top, clip.bottom) - 1},
                            {std::max(clip.left, clip.right) + 1, std::min(clip.top, clip.bottom) - 1},
                            {std::max(clip.left, clip.right) + 1, std::max(clip.top, clip.bottom) + 1},
                            {std::min(clip.left, clip.right) - 1, std::max(clip.top, clip.bottom) + 1}};
        dc.LPtoDP(corners, 4);
        visible = BoxOf(corners);
        nearby = Box{visible.left - kFarReach, visible.top - kFarReach, visible.right + kFarReach,
                     visible.bottom + kFarReach};
        POINT ends[2] = {{int(nearby.left), int(nearby.top)}, {int(nearby.right), int(nearby.bottom)}};
        dc.DPtoLP(ends, 2);
        reach = RECT{std::min(ends[0].x, ends[1].x), std::min(ends[0].y, ends[1].y),
                     std::max(ends[0].x, ends[1].x), std::max(ends[0].y, ends[1].y)};
    }

    std::vector<Strip> strips;
    Box frame{0, 0, -1, -1};
    int start = 0;
    for (std::size_t p = 0; p < m_polygons.size(); ++p) {
        const int count = m_polygons[p];
        // Walls join the points of one polygon only.
        for (int k = start; k + 1 < start + count; ++k) {
            for (int s = 0; s < kStrips; ++s) {
                POINT d[4];
                device.Get(k, s, d);
                Box b = BoxOf(d);
                if (cull && !Meets(b, visible))
                    continue;
                const int winding = Winding(d);
                if (winding == 0)
                    continue;
                const bool far = cull && antialias &&
                                 (b.left < nearby.left || b.top < nearby.top || b.right > nearby.right ||
                                  b.bottom > nearby.bottom);
                if (cull)
                    b = Box{std::max(b.left, visible.left), std::max(b.top, visible.top),
                            std::min(b.right, visible.right), std::min(b.bottom, visible.bottom)};
                frame = strips.empty()
                            ? b
                            : Box{std::min(frame.left, b.left), std::min(frame.top, b.top),
                                  std::max(frame.right, b.right), std::max(frame.bottom, b.bottom)};
                auto z = [&](int point, int level) {
                    return depths[std::size_t(point) * kLevels + std::size_t(level)];
                };
                const double depth = (z(k, s) + z(k + 1, s) + z(k + 1, s + 1) + z(k, s + 1)) / 4;
                strips.push_back(Strip{depth, k, int(p), s, winding, 0, far});
            }
        }
        start += count;
    }
    // The farthest first; equal depths keep the order of the outline.
    std::stable_sort(strips.begin(), strips.end(),
                     [](const Strip& a, const Strip& b) { return a.depth > b.depth; });

    COLORREF side = 0;
    std::memcpy(&side, reinterpret_cast<const unsigned char*>(&m_block) + kSideColorAt, sizeof side);
    platform::Brush brushes[kStrips];
    for (int k = 0; k < kStrips; ++k)
        brushes[k] = platform::Brush(ShadeColor(side, k + 1));
    // Strips nearest the front are lightest.
    auto brushOf = [&](const Strip& s) -> const platform::Brush& { return brushes[kStrips - 1 - s.level]; };
    const platform::Pen oldPen = dc.SelectObject(platform::Pen::Stock(NULL_PEN));
    const platform::Brush oldBrush = dc.SelectObject(brushes[0]);
    if (dc.GetROP2() != R2_COPYPEN) {
        // Raster operations other than copying see every overlap, so each strip is painted on its own.
        for (const Strip& s : strips) {
            POINT corners[4];
            page.Get(s, corners);
            dc.SelectObject(brushOf(s));
            std::vector<POINT> outline(std::begin(corners), std::end(corners));
            if (s.far)
                outline = Clipped(corners, reach);
            if (outline.size() >= 3)
                dc.Polygon(outline.data(), static_cast<int>(outline.size()));
        }
    } else {
        AssignLayers(strips, device, frame);
        std::sort(strips.begin(), strips.end(), [](const Strip& a, const Strip& b) {
            return std::tie(a.layer, a.level, a.polygon, a.point) <
                   std::tie(b.layer, b.level, b.polygon, b.point);
        });
        const int oldMode = dc.SetPolyFillMode(WINDING);
        std::vector<Strip> group;
        std::vector<POINT> points;
        std::vector<int> counts;
        for (std::size_t i = 0; i < strips.size();) {
            std::size_t end = i;
            while (end < strips.size() && strips[end].layer == strips[i].layer &&
                   strips[end].level == strips[i].level)
                ++end;
            group.assign(strips.begin() + std::ptrdiff_t(i), strips.begin() + std::ptrdiff_t(end));
            dc.SelectObject(brushOf(strips[i]));
            PaintGroup(dc, page, group, reach, points, counts);
            i = end;
        }
        dc.SetPolyFillMode(oldMode);
    }
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

bool CText3D::Draw(platform::DeviceContext* dc, DPoint* points, int* pointCount, int* polygonCounts,
                   int* polygonCount)
{
    if (!points || !pointCount || !polygonCounts || !polygonCount)
        return false;
    BuildSolid(points, pointCount, polygonCounts, *polygonCount);
    for (std::size_t i = 0; i < m_front.size(); ++i)
        points[i] = ToPage(Project(m_front[i]));
    if (dc)
        PaintWalls(*dc);
    *polygonCount = static_cast<int>(m_polygons.size());
    return true;
}
