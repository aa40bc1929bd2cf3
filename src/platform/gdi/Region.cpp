/*
 * Holds a set of device pixels as a QRegion and offers the Win32 style calls to build, combine and
 * test it. Corners given to the creating calls are put in order and limited in size first, so
 * swapped or far values still make a valid box. Rectangles become regions directly, while
 * ellipses, rounded rectangles and polygons are rasterised by the raster helpers. The combining,
 * copying and moving calls answer with the kind of region that results.
 */
#include "platform/gdi/Region.h"

#include "platform/gdi/RasterOps.h"
#include "platform/gdi/ScanlineFill.h"
#include "platform/gdi/ShapeGeometry.h"

#include <algorithm>

namespace platform {

namespace {

// Keeps coordinates where QRect arithmetic cannot overflow.
constexpr int kLimit = 1 << 27;

int Clamp(int v)
{
    return std::clamp(v, -kLimit, kLimit);
}

QRectF OrderedBox(int left, int top, int right, int bottom)
{
    // The corners may come in either order: left 10 and right 2 give a box from 2 to 10.
    return QRectF(QPointF(Clamp(std::min(left, right)), Clamp(std::min(top, bottom))),
                  QPointF(Clamp(std::max(left, right)), Clamp(std::max(top, bottom))));
}

int KindOf(const QRegion& region)
{
    // Tested first, because an empty region has no rectangles and would otherwise count as
    // complex.
    if (region.isEmpty())
        return NULLREGION;
    return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

QRegion RoundRectRegion(const QRectF& box, double cornerWidth, double cornerHeight)
{
    // Rasterised row by row, so kept within the window of rasterised regions.
    const QRect window(QPoint(-raster::kRegionLimit, -raster::kRegionLimit),
                       QPoint(raster::kRegionLimit, raster::kRegionLimit));
    raster::RegionBuilder builder;
    raster::ForEachRoundRectRun(box, cornerWidth, cornerHeight, window,
                                [&builder](int y, int x0, int x1) { builder.AddRun(y, x0, x1); });
    return builder.Finish();
}

} // namespace

bool Region::CreateRectRgn(int left, int top, int right, int bottom)
{
    // An empty box is no failure: it gives an empty region and still answers true.
    SetRectRgn(left, top, right, bottom);
    return true;
}

bool Region::CreateRectRgnIndirect(const RECT& rect)
{
    return CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom);
}

bool Region::CreateEllipticRgn(int left, int top, int right, int bottom)
{
    const QRectF box = OrderedBox(left, top, right, bottom);
    // Corner ellipses as wide and high as the box leave no straight sides, which makes the whole
    // shape an ellipse.
    m_region = RoundRectRegion(box, box.width(), box.height());
    return true;
}

bool Region::CreateEllipticRgnIndirect(const RECT& rect)
{
    return CreateEllipticRgn(rect.left, rect.top, rect.right, rect.bottom);
}

bool Region::CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    // Negative corner sizes count by their magnitude.
    m_region = RoundRectRegion(OrderedBox(left, top, right, bottom), std::abs(ellipseWidth),
                               std::abs(ellipseHeight));
    return true;
}

bool Region::CreatePolygonRgn(const POINT* points, int count, int fillMode, const RECT* within)
{
    // The address of count serves as an array of one element.
    return CreatePolyPolygonRgn(points, &count, 1, fillMode, within);
}

bool Region::CreatePolyPolygonRgn(const POINT* points, const int* counts, int polygonCount, int fillMode,
                                  const RECT* within)
{
    // The result is stored only at the end, so a refused call leaves the former region in place.
    if (!points || !counts || polygonCount <= 0 || (fillMode != ALTERNATE && fillMode != WINDING))
        return false;
    std::vector<QPolygonF> polygons;
    const POINT* p = points;
    // p runs on through one shared array: with counts 3 and 4, the first polygon takes points 0 to
    // 2 and the second takes 3 to 6.
    for (int i = 0; i < polygonCount; ++i) {
        // One polygon that is too short fails the whole call, not just that polygon.
        if (counts[i] < 2)
            return false;
        QPolygonF polygon;
        polygon.reserve(counts[i]);
        for (int k = 0; k < counts[i]; ++k, ++p)
            polygon << QPointF(Clamp(p->x), Clamp(p->y));
        polygons.push_back(std::move(polygon));
    }
    // An empty window would mean no window at all to the filler: nothing can be drawn in it.
    const QRect window =
        within ? OrderedBox(within->left, within->top, within->right, within->bottom).toRect() : QRect();
    if (within && window.isEmpty()) {
        m_region = QRegion();
        return true;
    }
    m_region = raster::PolygonRegion(polygons, fillMode == WINDING, window);
    return true;
}

void Region::SetRectRgn(int left, int top, int right, int bottom)
{
    const QRectF box = OrderedBox(left, top, right, bottom);
    // The right and bottom edges stay exclusive: 0, 0, 10, 5 covers columns 0 to 9 and rows 0 to
    // 4.
    m_region = box.isEmpty() ? QRegion() : QRegion(box.toRect());
}

int Region::CombineRgn(const Region& a, const Region& b, int mode)
{
    // Each result is computed before it is assigned, so a or b may be this region itself.
    switch (mode) {
    case RGN_AND:
        m_region = a.m_region & b.m_region;
        break;
    case RGN_OR:
        m_region = a.m_region | b.m_region;
        break;
    case RGN_XOR:
        m_region = a.m_region ^ b.m_region;
        break;
    case RGN_DIFF:
        m_region = a.m_region - b.m_region;
        break;
    case RGN_COPY:
        m_region = a.m_region;
        break;
    default:
        // An unknown mode leaves the region as it was.
        return ERROR;
    }
    return Complexity();
}

int Region::CopyRgn(const Region& source)
{
    m_region = source.m_region;
    return Complexity();
}

int Region::OffsetRgn(int dx, int dy)
{
    m_region.translate(Clamp(dx), Clamp(dy));
    return Complexity();
}

int Region::GetRgnBox(RECT* rect) const
{
    if (!rect)
        return ERROR;
    const QRect box = m_region.boundingRect();
    // QRect's right and bottom are the last pixels inside, so the exclusive edges come from adding
    // width and height: columns 0 to 9 give a right edge of 10.
    if (m_region.isEmpty())
        *rect = RECT{0, 0, 0, 0};
    else
        *rect = RECT{box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
    return Complexity();
}

bool Region::PtInRegion(int x, int y) const
{
    return m_region.contains(QPoint(x, y));
}

bool Region::RectInRegion(const RECT& rect) const
{
    const QRectF box = OrderedBox(rect.left, rect.top, rect.right, rect.bottom);
    // Boxes that only share an edge do not intersect: one starting at x = 10 misses a region made
    // with right = 10.
    return !box.isEmpty() && m_region.intersects(box.toRect());
}

bool Region::EqualRgn(const Region& other) const
{
    // The exclusive or keeps the pixels that lie in just one of the regions, so it is empty
    // exactly when both cover the same pixels.
    return (m_region ^ other.m_region).isEmpty();
}

int Region::Complexity() const
{
    return KindOf(m_region);
}

} // namespace platform
