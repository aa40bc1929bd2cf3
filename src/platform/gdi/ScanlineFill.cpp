/*
 * Turns polygon outlines into horizontal pixel runs by scan conversion, and into regions built
 * from those runs. The outlines become non-horizontal edges sorted by their upper end, which a
 * sweep from top to bottom takes up and drops as each row's centre line passes them. The crossings
 * on that line, sorted by x, bound the runs. A lone upright rectangle skips the sweep but follows
 * the same centre rule, so both ways must round alike.
 */
#include "platform/gdi/ScanlineFill.h"

#include "platform/gdi/RasterOps.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::raster {

namespace {

struct Edge
{
    double yTop;
    double yBottom;
    double xAtTop;
    double slope; // dx per dy
    int direction;
};

std::vector<Edge> CollectEdges(const std::vector<QPolygonF>& polygons)
{
    // The last corner is joined to the first, so outlines need not be closed; a repeated closing
    // corner adds only a zero-length edge, which is dropped.
    std::vector<Edge> edges;
    for (const QPolygonF& polygon : polygons) {
        const int n = static_cast<int>(polygon.size());
        for (int i = 0; i < n; ++i) {
            const QPointF a = polygon[i];
            const QPointF b = polygon[(i + 1) % n];
            // A horizontal edge never separates two points of a row and would divide by zero in
            // the slope. A corner that is not finite takes both its edges with it.
            if (a.y() == b.y() || !std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) ||
                !std::isfinite(b.y()))
                continue;
            const bool down = a.y() < b.y();
            const QPointF top = down ? a : b;
            const QPointF bottom = down ? b : a;
            edges.push_back({top.y(), bottom.y(), top.x(), (bottom.x() - top.x()) / (bottom.y() - top.y()),
                             down ? 1 : -1});
        }
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.yTop < r.yTop; });
    return edges;
}

// First pixel whose centre is at or right of x.
int PixelFrom(double x)
{
    // A centre exactly on x counts as right of it: 2.5 gives pixel 2, 2.6 gives pixel 3. The clamp
    // keeps the cast defined for huge values and leaves callers room to add or subtract one.
    const double v = std::ceil(x - 0.5);
    return static_cast<int>(std::clamp(v, double(std::numeric_limits<int>::min() / 2),
                                       double(std::numeric_limits<int>::max() / 2)));
}

// Whether the polygon is a rectangle with sides along the axes, taken from any corner either way round.
bool IsUprightRectangle(const QPolygonF& p)
{
    if (p.size() != 4)
        return false;
    for (const QPointF& corner : p) {
        if (!std::isfinite(corner.x()) || !std::isfinite(corner.y()))
            return false;
    }
    // The first side may be horizontal or vertical, hence two patterns; together they cover every
    // starting corner and both directions.
    return (p[0].y() == p[1].y() && p[1].x() == p[2].x() && p[2].y() == p[3].y() && p[3].x() == p[0].x()) ||
           (p[0].x() == p[1].x() && p[1].y() == p[2].y() && p[2].x() == p[3].x() && p[3].y() == p[0].y());
}

// The pixels FillPolygons gives such a rectangle, found without walking its rows: those whose centres
// lie inside, within bounds.
QRegion UprightRectangleRegion(const QPolygonF& p, const QRect& bounds)
{
    // Three successive corners include two opposite ones, so they already hold both extremes of
    // each axis.
    const auto [left, right] = std::minmax({p[0].x(), p[1].x(), p[2].x()});
    const auto [top, bottom] = std::minmax({p[0].y(), p[1].y(), p[2].y()});
    const int x0 = std::max(bounds.left(), PixelFrom(left));
    const int x1 = std::min(bounds.right() + 1, PixelFrom(right));
    const int y0 = std::max(bounds.top(), PixelFrom(top));
    const int y1 = std::min(bounds.bottom() + 1, PixelFrom(bottom));
    if (bounds.isEmpty() || x0 >= x1 || y0 >= y1)
        return QRegion();
    return QRegion(QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1)));
}

} // namespace

void FillPolygons(const std::vector<QPolygonF>& polygons, bool winding, const QRect& bounds,
                  const std::function<void(int, int, int)>& run)
{
    if (bounds.isEmpty())
        return;
    const std::vector<Edge> edges = CollectEdges(polygons);
    if (edges.empty())
        return;
    // The edges are sorted by upper end, so the first has the smallest; the lower ends are in no
    // order and need the scan.
    double minY = edges.front().yTop;
    double maxY = minY;
    for (const Edge& e : edges)
        maxY = std::max(maxY, e.yBottom);
    const int yFirst = std::max(bounds.top(), PixelFrom(minY));
    // The bottom is exclusive: with maxY 2.5 the last row is 1, because the centre of row 2 lies
    // on the edge and not above it.
    const int yLast = std::min(bounds.bottom(), PixelFrom(maxY) - 1);

    std::vector<const Edge*> active;
    std::vector<std::pair<double, int>> crossings;
    size_t next = 0;
    for (int y = yFirst; y <= yLast; ++y) {
        const double yc = y + 0.5;
        // Where bounds cut off the top, the first pass takes in all edges that began higher up,
        // and the erase below drops those already finished. The pointers stay valid because edges
        // no longer changes.
        while (next < edges.size() && edges[next].yTop <= yc)
            active.push_back(&edges[next++]);
        std::erase_if(active, [yc](const Edge* e) { return e->yBottom <= yc; });
        crossings.clear();
        for (const Edge* e : active) {
            if (e->yTop <= yc)
                crossings.emplace_back(e->xAtTop + (yc - e->yTop) * e->slope, e->direction);
        }
        std::sort(crossings.begin(), crossings.end());
        int count = 0;
        // Each gap between neighbouring crossings is judged by the count so far. Two squares of
        // the same direction over x 0 to 4 and 2 to 6 cross at 0, 2, 4 and 6: winding counts 1, 2,
        // 1 and fills all three gaps, while the alternate rule leaves out 2 to 4. Touching runs
        // are passed on separately.
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            count = winding ? count + crossings[i].second : count + 1;
            const bool inside = winding ? count != 0 : (count & 1) != 0;
            if (!inside)
                continue;
            const int x0 = std::max(bounds.left(), PixelFrom(crossings[i].first));
            const int x1 = std::min(bounds.right() + 1, PixelFrom(crossings[i + 1].first));
            if (x0 < x1)
                run(y, x0, x1);
        }
    }
}

QRegion PolygonRegion(const std::vector<QPolygonF>& polygons, bool winding, const QRect& device)
{
    QRectF box;
    for (const QPolygonF& polygon : polygons)
        box = box.united(polygon.boundingRect());
    // Shapes are rasterised row by row, so a region keeps to a window that any device fits in.
    const double limit = kRegionLimit;
    // The box is widened by a pixel on each side and clamped before the conversion to int, so
    // far-off coordinates cannot overflow it.
    QRect bounds(QPoint(int(std::clamp(std::floor(box.left()) - 1, -limit, limit)),
                        int(std::clamp(std::floor(box.top()) - 1, -limit, limit))),
                 QPoint(int(std::clamp(std::ceil(box.right()) + 1, -limit, limit)),
                        int(std::clamp(std::ceil(box.bottom()) + 1, -limit, limit))));
    // An empty device means no device limit, not an empty result.
    if (!device.isEmpty())
        bounds &= device;
    if (bounds.isEmpty())
        return QRegion();
    // The commonest region, a part's upright box, is one rectangle.
    if (polygons.size() == 1 && IsUprightRectangle(polygons.front()))
        return UprightRectangleRegion(polygons.front(), bounds);
    RegionBuilder builder;
    FillPolygons(polygons, winding, bounds, [&builder](int y, int x0, int x1) { builder.AddRun(y, x0, x1); });
    return builder.Finish();
}

} // namespace platform::raster
