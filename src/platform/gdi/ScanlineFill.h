#pragma once

#include <QPolygonF>
#include <QRect>
#include <QRegion>

#include <functional>
#include <vector>

namespace platform::raster {

// Fills polygons without antialiasing: a pixel belongs to the shape when its centre lies inside
// (edges through a centre count on the left and top side only), so a polygon with integer corners
// covers its right and bottom edges exclusively and shapes that share an edge neither overlap nor
// leave a gap.
// Calls run(y, x0, x1) for each run of pixels [x0, x1) of row y inside bounds, rows in order.
void FillPolygons(const std::vector<QPolygonF>& polygons, bool winding, const QRect& bounds,
                  const std::function<void(int, int, int)>& run);

// Rasterised regions keep within this many device pixels of the origin.
constexpr int kRegionLimit = 1 << 16;

// The device region covered by the polygons under the same rule, within kRegionLimit and, when it is
// not empty, within device: rows outside it are never walked, so a clip path reaching far past its
// device costs no more than the device's rows.
QRegion PolygonRegion(const std::vector<QPolygonF>& polygons, bool winding, const QRect& device = QRect());

} // namespace platform::raster
