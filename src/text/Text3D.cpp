#include "text/Text3D.h"

#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Pen.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr std::size_t kSideColorAt = 0x0A;
constexpr std::size_t kDepthAt = 0x0E;
constexpr std::size_t kXAngleAt = 0x16;
constexpr std::size_t kYAngleAt = 0x1E;
constexpr double kBackScale = 0.8;
constexpr int kStrips = 6;

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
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

bool CText3D::Draw(platform::DeviceContext* dc, DPoint* points, int* pointCount, int* polygonCounts,
                   int* polygonCount)
{
    if (!points || !pointCount || !polygonCounts || !polygonCount)
        return false;
    BuildSolid(points, pointCount, polygonCounts, *polygonCount);
    std::vector<Face> faces;
    int start = 0;
    for (int count : m_polygons) {
        // Walls join the points of one polygon only.
        for (int k = start; k + 1 < start + count; ++k) {
            for (int s = 0; s < kStrips; ++s) {
                auto lerp = [&](int i, int step) {
                    const Point3& a = m_back[static_cast<std::size_t>(i)];
                    const Point3& f = m_front[static_cast<std::size_t>(i)];
                    const double t = double(step) / kStrips;
                    return Point3{a.x + t * (f.x - a.x), a.y + t * (f.y - a.y), a.z + t * (f.z - a.z)};
                };
                const Point3 c[4] = {lerp(k, s), lerp(k + 1, s), lerp(k + 1, s + 1), lerp(k, s + 1)};
                Face face{};
                for (int i = 0; i < 4; ++i)
                    face.corners[i] = ToPage(Project(c[i]));
                face.depth = (c[0].z + c[1].z + c[2].z + c[3].z) / 4;
                face.shade = kStrips - s;
                faces.push_back(face);
            }
        }
        start += count;
    }
    for (std::size_t i = 0; i < m_front.size(); ++i)
        points[i] = ToPage(Project(m_front[i]));
    std::stable_sort(faces.begin(), faces.end(),
                     [](const Face& a, const Face& b) { return a.depth > b.depth; });
    if (dc) {
        COLORREF side = 0;
        std::memcpy(&side, reinterpret_cast<const unsigned char*>(&m_block) + kSideColorAt, sizeof side);
        platform::Brush brushes[kStrips];
        for (int k = 0; k < kStrips; ++k)
            brushes[k] = platform::Brush(ShadeColor(side, k + 1));
        const platform::Pen oldPen = dc->SelectObject(platform::Pen::Stock(NULL_PEN));
        const platform::Brush oldBrush = dc->SelectObject(brushes[0]);
        for (const Face& face : faces) {
            POINT corners[4];
            for (int i = 0; i < 4; ++i)
                corners[i] = POINT{RoundToInt(face.corners[i].x), RoundToInt(face.corners[i].y)};
            dc->SelectObject(brushes[face.shade - 1]);
            dc->Polygon(corners, 4);
        }
        dc->SelectObject(oldBrush);
        dc->SelectObject(oldPen);
    }
    *polygonCount = static_cast<int>(m_polygons.size());
    return true;
}
