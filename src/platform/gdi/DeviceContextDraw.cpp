// Lines, shapes, paths and region fills of DeviceContext.
#include "platform/gdi/DeviceContext.h"

#include "platform/gdi/CosmeticLine.h"
#include "platform/gdi/DcState.h"
#include "platform/gdi/ScanlineFill.h"
#include "platform/gdi/ShapeGeometry.h"
#include "platform/geometry/Geometry.h"

#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <functional>
#include <numbers>
#include <optional>

#include <cmath>
#include <cstdio>

namespace platform {

namespace {

// Points are whole device pixels, already mapped, and consecutive points form segments. With
// closed set, the strokers also join the last point back to the first.
struct Figure
{
    std::vector<QPoint> points;
    bool closed = false;
};

// The colour a brush gives a device pixel, if any.
struct BrushPaint
{
    // The two pixel values are converted once here, so the inner loops do not convert per pixel.
    // textColor and backColor stay COLORREF because that is the form PatternPixel is given.
    Brush brush;
    std::uint32_t color = 0;
    std::uint32_t back = 0;
    COLORREF textColor = 0;
    COLORREF backColor = 0;
    bool opaque = true;

    // A false result means the destination pixel must be left alone. That happens only in the gaps
    // of a hatch while opaque is off; with opaque on, the gap gets the background colour. A
    // pattern is tested first, so it wins over any style.
    bool At(int x, int y, std::uint32_t& out) const
    {
        if (brush.HasPattern()) {
            out = brush.PatternPixel(x, y, textColor, backColor);
            return true;
        }
        if (brush.Style() != BS_HATCHED || brush.HatchBit(x, y)) {
            out = color;
            return true;
        }
        out = back;
        return opaque;
    }
};

// forceOpaque makes hatch gaps solid whatever the background mode is. Callers filling with a brush
// they were handed pass true, while shapes drawn with the selected brush pass false and so follow
// bkMode.
BrushPaint PaintOf(const DcState& st, const Brush& brush, bool forceOpaque)
{
    BrushPaint paint;
    paint.brush = brush;
    paint.color = raster::ToPixel(brush.Color());
    paint.back = raster::ToPixel(st.attr.bkColor);
    paint.textColor = st.attr.textColor;
    paint.backColor = st.attr.bkColor;
    paint.opaque = forceOpaque || st.attr.bkMode == OPAQUE;
    return paint;
}

// y is a device row, and the surface's origin is the device position of its top-left pixel. With
// an origin y of 100, device row 103 is image row 3. A row outside the image gives null, which
// callers must test before writing.
std::uint32_t* PixelRow(const Surface& s, int y)
{
    const int iy = y - s.origin.y();
    if (iy < 0 || iy >= s.image->height())
        return nullptr;
    return reinterpret_cast<std::uint32_t*>(s.image->scanLine(iy));
}

// Covers device columns x0 up to but not including x1, cut to the surface. For a surface 50 wide
// at x = 10, a run 5..70 becomes 10..60 and lands in image columns 0..49. The clip region is not
// tested here; callers pass runs already cut by PixelClip.
void ApplyRun(const Surface& s, int y, int x0, int x1, const BrushPaint& paint, int rop2)
{
    std::uint32_t* row = PixelRow(s, y);
    if (!row)
        return;
    x0 = std::max(x0, s.origin.x());
    x1 = std::min(x1, s.origin.x() + s.image->width());
    if (x0 >= x1)
        return;
    const int shift = s.origin.x();
    // With a solid brush and R2_COPYPEN the result does not depend on the old pixel, so the run is
    // one plain fill. Other combinations need either a per-pixel brush colour or the destination
    // value.
    if (paint.brush.Style() == BS_SOLID && rop2 == R2_COPYPEN) {
        std::fill(row + (x0 - shift), row + (x1 - shift), paint.color);
        return;
    }
    std::uint32_t c = 0;
    for (int x = x0; x < x1; ++x) {
        if (paint.At(x, y, c))
            row[x - shift] = raster::Rop2(rop2, c, row[x - shift]);
    }
}

// Checks only the surface's own bounds. The caller must have tested the clip.
void ApplyPixel(const Surface& s, int x, int y, std::uint32_t color, int rop2)
{
    std::uint32_t* row = PixelRow(s, y);
    const int ix = x - s.origin.x();
    if (row && ix >= 0 && ix < s.image->width())
        row[ix] = raster::Rop2(rop2, color, row[ix]);
}

// Qt's united ignores a null rectangle, so the empty starting box does not drag the extent towards
// (0, 0). A polygon whose points all coincide adds nothing for the same reason.
QRectF ExtentOf(const std::vector<QPolygonF>& polygons)
{
    QRectF box;
    for (const QPolygonF& p : polygons)
        box = box.united(p.boundingRect());
    return box;
}

// Whole pixels around the extent with one spare pixel on every side: 10.2..20.7 becomes 9..22,
// both inclusive. The clamp to 2^28 comes before the conversion because a double outside the int
// range has no defined int value, and it also keeps widths and heights well inside int.
QRect AreaOf(const std::vector<QPolygonF>& polygons)
{
    const QRectF box = ExtentOf(polygons);
    const double limit = 1 << 28;
    return QRect(QPoint(int(std::clamp(std::floor(box.left()) - 1, -limit, limit)),
                        int(std::clamp(std::floor(box.top()) - 1, -limit, limit))),
                 QPoint(int(std::clamp(std::ceil(box.right()) + 1, -limit, limit)),
                        int(std::clamp(std::ceil(box.bottom()) + 1, -limit, limit))));
}

QColor ColorOf(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The antialiasing painter's time grows with the extent of what it fills, visible or not, so outlines
// reaching further than this many pixels past what can be painted are cut down to that distance.
constexpr double kFarReach = 256;

struct FarCut
{
    QRectF box;     // what is kept
    QRectF visible; // what can be painted, with the antialiasing's reach
    bool onGrid;    // device units are the painter's pixels, moved by whole pixels
};

// The box an antialiased outline of the given extent is cut to, or none when it stays near enough.
std::optional<FarCut> FarCutOf(const DcState& st, const QRectF& extent)
{
    // Only antialiased fills pay for distant extent, so other outlines are left whole.
    if (!st.antialias)
        return std::nullopt;
    QRect visible = st.Bounds();
    if (st.attr.clip)
        visible &= st.attr.clip->boundingRect();
    // Device units smaller than the painter's pixels need a wider reach.
    double reach = kFarReach;
    bool onGrid = true;
    if (st.kind == DcState::Kind::Painter) {
        const QTransform& base = st.painterBase;
        const double scale = std::sqrt(std::abs(base.determinant()));
        // Written as a negated comparison so that a NaN scale is turned away as well as zero;
        // either would make the division below meaningless.
        if (!(scale > 0))
            return std::nullopt;
        // At a scale of 0.5 the reach becomes 512 device units, which is 256 painter pixels again.
        // Scales above 1 keep 256 units, which is then more than enough pixels.
        reach /= std::min(scale, 1.0);
        // Snapping to the painter's 1/64 grid makes sense only if device coordinates fall on that
        // same grid, so any scaling, turning or fractional shift switches it off.
        onGrid = base.type() <= QTransform::TxTranslate && base.dx() == std::round(base.dx()) &&
                 base.dy() == std::round(base.dy());
    }
    const QRectF cut = QRectF(visible).adjusted(-reach, -reach, reach, reach);
    // An outline wholly inside the box is passed on untouched, so ordinary drawing never goes
    // through the clipper.
    if (extent.left() >= cut.left() && extent.right() <= cut.right() && extent.top() >= cut.top() &&
        extent.bottom() <= cut.bottom())
        return std::nullopt;
    return FarCut{cut, QRectF(visible).adjusted(-4, -4, 4, 4), onGrid};
}

// The parameters in [0, 1] between which the segment a-b lies in the box, if it meets it.
std::optional<std::pair<double, double>> SpanIn(const QPointF& a, const QPointF& b, const QRectF& box)
{
    // The span starts as the whole segment and each side of the box narrows it. For a = (0,0), b =
    // (100,0) and a box with x from 25 to 50 around y = 0, the left side raises t0 to 0.25 and the
    // right side lowers t1 to 0.5.
    double t0 = 0;
    double t1 = 1;
    auto limit = [&](double p, double q) {
        // The segment runs parallel to this side, so there is no crossing to compute: it is either
        // on the inner side along its whole length or it misses the box.
        if (p == 0)
            return q >= 0;
        const double t = q / p;
        // A negative p means the segment is heading inwards across this side, so the crossing can
        // only move the start; a positive p means it is leaving and can only move the end. Once
        // the start passes the end, nothing is left inside.
        if (p < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        return t0 <= t1;
    };
    const QPointF d = b - a;
    if (!limit(-d.x(), a.x() - box.left()) || !limit(d.x(), box.right() - a.x()) ||
        !limit(-d.y(), a.y() - box.top()) || !limit(d.y(), box.bottom() - a.y()))
        return std::nullopt;
    return std::pair{t0, t1};
}

// The grid search works in 64-bit integers: points this far from the origin (in pixels) keep the grid
// numbers below 2^47 and a miss times 4096 below 2^59. Only a damaged file's transform puts a point
// beyond it; such an edge is cut at the box's side like any other and keeps no grid point.
constexpr double kGridReach = 1LL << 40;

// A NaN coordinate fails the comparison too, so it never reaches the integer conversion in
// GridPointOn.
bool OnGridRange(const QPointF& p)
{
    return std::abs(p.x()) <= kGridReach && std::abs(p.y()) <= kGridReach;
}

// The painter keeps outline points to 1/64 pixel. Where an edge crossing the visible area is cut, a
// cut point rounded there would turn the edge and change the antialiased pixels along it slightly; so
// the edge is cut short instead at a point of that grid it passes almost exactly through, found between
// parameters from and to. Both ends lie within kGridReach.
QPointF GridPointOn(const QPointF& a, const QPointF& b, double from, double to)
{
    using Wide = __int128;
    // Nearest grid number, in units of 1/64 pixel: 1.01 gives 64.64 and becomes 65.
    const auto grid = [](double v) { return static_cast<std::int64_t>(std::floor(v * 64 + 0.5)); };
    const std::int64_t ax = grid(a.x());
    const std::int64_t ay = grid(a.y());
    const std::int64_t dx = grid(b.x()) - ax;
    const std::int64_t dy = grid(b.y()) - ay;
    // Walking along the longer axis keeps the slope at one or less, so each grid step along it
    // moves the other coordinate by at most one grid step.
    const bool alongX = std::abs(dx) >= std::abs(dy);
    const std::int64_t major = alongX ? dx : dy;
    const std::int64_t minor = alongX ? dy : dx;
    // Both ends round to the same grid point, so there is no direction to walk and size would be
    // zero in the remainders below. The plain cut point is returned unsnapped.
    if (major == 0)
        return a + (b - a) * from;
    // Grid steps along the major axis from a; no more than enough to find a near miss.
    const double ends[2] = {from * double(major), to * double(major)};
    // For an edge running towards smaller coordinates major is negative and the two products come
    // out in reverse order, hence the min and max.
    const auto first = static_cast<std::int64_t>(std::ceil(std::min(ends[0], ends[1])));
    // 8192 grid steps are 128 pixels, which bounds the search on any edge. If no whole step lies
    // between the ends, last is below first, the loop does not run and first is used.
    const auto last =
        std::min(static_cast<std::int64_t>(std::floor(std::max(ends[0], ends[1]))), first + 8192);
    const std::int64_t size = std::abs(major);
    // The % operator keeps the sign of its left operand, so size is added and the remainder taken
    // again to land in 0..size-1.
    const std::int64_t step = ((minor % size) + size) % size;
    // rest is j * minor modulo size, which tells how far the edge is from a grid line at step j.
    // The product can need about 94 bits, so it is formed in 128 bits and only its remainder is
    // narrowed.
    auto rest = static_cast<std::int64_t>(((Wide(first) * minor) % size + size) % size);
    std::int64_t best = first;
    std::int64_t bestMiss = size;
    // A miss of a small part of a grid step moves the edge by far less than the painter resolves.
    for (std::int64_t j = first; j <= last && bestMiss * 4096 > size; ++j) {
        // The distance to the nearer grid line on either side, in parts of size. With major 5 and
        // minor 3, step 2 gives 6 mod 5 = 1, a miss of 1/5 of a grid step. Being symmetric, it is
        // also right for a negative major, where the true remainder is mirrored.
        const std::int64_t miss = std::min(rest, size - rest);
        if (miss < bestMiss) {
            bestMiss = miss;
            best = j;
        }
        // Updating rest by addition avoids a 128-bit remainder per step. Both terms are below
        // size, so one subtraction is enough to bring the sum back into range.
        rest += step;
        if (rest >= size)
            rest -= size;
    }
    // The grid line nearest the edge at that step.
    Wide num = Wide(best) * minor;
    // The offset wanted is best * minor / major. Moving the sign to the numerator leaves the
    // positive size as divisor for the rounding below.
    if (major < 0)
        num = -num;
    // Integer division truncates towards zero, so a negative quotient with a remainder is lowered
    // by one to get the floor. For -6 / 5 this turns -1 into -2.
    Wide down = num / size;
    if (num % size != 0 && num < 0)
        --down;
    // Rounds to the nearest grid line from the floor. Continuing with -6 / 5: the remainder above
    // -2 is 4, twice that is at least 5, so the result is -1, the line nearest to -1.2.
    const Wide across = down + (2 * (num - down * size) >= size ? 1 : 0);
    // The offsets are added to a's grid position and put back on their own axes. Dividing by 64 is
    // exact in binary, so the point stays on the grid.
    const double gx = alongX ? double(ax + best) : double(Wide(ax) + across);
    const double gy = alongX ? double(Wide(ay) + across) : double(ay + best);
    return QPointF(gx / 64, gy / 64);
}

bool Within(const QPointF& p, const QRectF& box)
{
    return p.x() >= box.left() && p.x() <= box.right() && p.y() >= box.top() && p.y() <= box.bottom();
}

// Whether the segment's bounding box meets the box: most edges of a far outline are told apart here.
bool Meets(const QPointF& a, const QPointF& b, const QRectF& box)
{
    return std::max(a.x(), b.x()) >= box.left() && std::min(a.x(), b.x()) <= box.right() &&
           std::max(a.y(), b.y()) >= box.top() && std::min(a.y(), b.y()) <= box.bottom();
}

// The polygon with every edge that crosses the visible area and leaves the box cut short just inside
// the box at grid points, for ClipPolygonToDRect to cut the rest away.
std::vector<DPoint> WithGridCuts(const QPolygonF& polygon, const FarCut& cut)
{
    std::vector<DPoint> ring;
    ring.reserve(static_cast<std::size_t>(polygon.size()));
    // The band between box and inner is where a cut point is looked for. Its 64 pixels give the
    // search room, and since the box reaches at least 256 units past the visible area, the added
    // point stays well outside what can be seen.
    const QRectF inner = cut.box.adjusted(64, 64, -64, -64);
    const qsizetype n = polygon.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF& a = polygon[i];
        // The modulo brings in the closing edge from the last point to the first.
        const QPointF& b = polygon[(i + 1) % n];
        // Every original vertex is kept and cut points are only inserted after it, in the order
        // the edge runs from a to b. The far vertices are dropped later by the clipper.
        ring.push_back(DPoint{a.x(), a.y()});
        // The cheap tests run before the exact span. Edges that do not cross the visible area need
        // no care, since a slight turn in them cannot be seen, and points out of grid range must
        // not reach GridPointOn.
        if (!cut.onGrid || !Meets(a, b, cut.visible) || (Within(a, cut.box) && Within(b, cut.box)) ||
            !OnGridRange(a) || !OnGridRange(b) || !SpanIn(a, b, cut.visible))
            continue;
        // The spans nest: the edge enters the box at kept->first and the inner box at near->first,
        // then leaves them at near->second and kept->second.
        const auto kept = SpanIn(a, b, cut.box);
        const auto near = SpanIn(a, b, inner);
        if (!kept || !near)
            continue;
        // A start above zero means a lies outside the box. The edge then gets a point between its
        // entry into the box and its entry into the inner box; the piece from a to that point may
        // bend slightly, but it is out of sight.
        if (kept->first > 0) {
            const QPointF g = GridPointOn(a, b, kept->first, near->first);
            ring.push_back(DPoint{g.x(), g.y()});
        }
        // The mirror case, with b outside: the point is sought between leaving the inner box and
        // leaving the box, and it follows the entry point so the ring keeps its order.
        if (kept->second < 1) {
            const QPointF g = GridPointOn(a, b, near->second, kept->second);
            ring.push_back(DPoint{g.x(), g.y()});
        }
    }
    return ring;
}

// The outlines as one painter path; with a cut, each cut to the box first, which keeps the fill by
// either rule the same inside the box.
QPainterPath OutlinePath(const std::vector<QPolygonF>& polygons, Qt::FillRule rule,
                         const std::optional<FarCut>& cut)
{
    QPainterPath path;
    path.setFillRule(rule);
    for (const QPolygonF& polygon : polygons) {
        if (!cut) {
            path.addPolygon(polygon);
            path.closeSubpath();
            continue;
        }
        const QRectF& box = cut->box;
        const std::vector<DPoint> ring = ClipPolygonToDRect(
            WithGridCuts(polygon, *cut), DRect{box.left(), box.top(), box.right(), box.bottom()});
        // Fewer than three points enclose no area, so an outline entirely outside the box vanishes
        // here.
        if (ring.size() < 3)
            continue;
        QPolygonF inside;
        inside.reserve(static_cast<qsizetype>(ring.size()));
        for (const DPoint& p : ring)
            inside << QPointF(p.x, p.y);
        path.addPolygon(inside);
        path.closeSubpath();
    }
    return path;
}

// Fills the path through the painter, counting its points for a recording.
void PaintPath(DcState& st, QPainter& painter, const QPainterPath& path, COLORREF color)
{
    // The count is taken from the path after any cut, so it reflects what the painter is actually
    // given.
    if (st.recording)
        st.painterPoints += static_cast<std::size_t>(path.elementCount());
    painter.fillPath(path, ColorOf(color));
}

// Fills polygons with the pixel-centre rule. Copy-pen solid fills go through the painter
// (antialiased when the device context says so); everything else is worked out pixel by pixel.
void FillPolygons(DcState& st, const std::vector<QPolygonF>& polygons, bool winding, const Brush& brush,
                  int rop2, bool forceOpaque)
{
    if (brush.IsNull() || polygons.empty())
        return;
    // Everything below is limited to the device's own bounds, so an outline outside them costs
    // only its extent.
    const QRect area = AreaOf(polygons) & st.Bounds();
    if (area.isEmpty())
        return;
    // The pixel route: the scan converter yields runs per row, the clip splits each into visible
    // runs, and every surface gets each of these. It is a lambda because DrawAroundBand below is
    // handed it together with the painter route.
    auto viaPixels = [&] {
        const std::vector<Surface> surfaces = st.RasterSurfaces(area);
        if (surfaces.empty())
            return;
        const raster::PixelClip clip = st.Clip();
        const BrushPaint paint = PaintOf(st, brush, forceOpaque);
        raster::FillPolygons(polygons, winding, area, [&](int y, int x0, int x1) {
            clip.ForEachRun(y, x0, x1, [&](int a, int b) {
                for (const Surface& s : surfaces)
                    ApplyRun(s, y, a, b, paint, rop2);
            });
        });
    };
    // The painter can only lay down one solid colour here, so hatches, patterns and other raster
    // operations stay on the pixel route. On a bitmap, the painter is used only for antialiasing.
    const bool direct = brush.Style() == BS_SOLID && rop2 == R2_COPYPEN &&
                        (st.kind == DcState::Kind::Painter || st.antialias);
    if (!direct) {
        viaPixels();
        return;
    }
    st.DrawAroundBand(area, viaPixels, [&] {
        QPainter own;
        QPainter* p = nullptr;
        if (!st.BeginDirect(own, p))
            return;
        // The cut is worked out from the full extent of all polygons together, and the fill rule
        // travels with the path so that holes survive.
        const QPainterPath path = OutlinePath(polygons, winding ? Qt::WindingFill : Qt::OddEvenFill,
                                              FarCutOf(st, ExtentOf(polygons)));
        PaintPath(st, *p, path, brush.Color());
        st.EndDirect(own, p);
    });
}

// A box of whole pixels on a bitmap that FillPolygons would fill pixel by pixel: the same pixels
// (every centre inside, none on an edge), row by row without scanning an outline. False when the
// box must go through FillPolygons.
bool FillPixelBox(DcState& st, const QRect& box, const Brush& brush)
{
    const bool direct = brush.Style() == BS_SOLID && (st.kind == DcState::Kind::Painter || st.antialias);
    // A null brush also answers false; the fallback then returns without drawing.
    if (brush.IsNull() || direct || !st.Pixels())
        return false;
    const QRect area = box & st.Bounds();
    const std::vector<Surface> surfaces = st.RasterSurfaces(area);
    // True although nothing was painted: with no surface to draw on, the fallback would have
    // nothing to do either.
    if (surfaces.empty())
        return true;
    const raster::PixelClip clip = st.Clip();
    const BrushPaint paint = PaintOf(st, brush, true);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // QRect's right edge is the last column inside, while runs end one past it, hence the + 1.
        clip.ForEachRun(y, area.left(), area.right() + 1, [&](int a, int b) {
            for (const Surface& s : surfaces)
                ApplyRun(s, y, a, b, paint, R2_COPYPEN);
        });
    }
    return true;
}

// Region rectangles are taken as device pixels and not mapped. Unlike FillPolygons, a bitmap
// always takes the pixel route here, antialiasing or not, because a region consists of whole
// pixels.
void FillRegion(DcState& st, const QRegion& region, const Brush& brush, int rop2, bool forceOpaque)
{
    if (brush.IsNull() || region.isEmpty())
        return;
    auto viaPixels = [&] {
        const std::vector<Surface> surfaces = st.RasterSurfaces(region.boundingRect());
        if (surfaces.empty())
            return;
        const raster::PixelClip clip = st.Clip();
        const BrushPaint paint = PaintOf(st, brush, forceOpaque);
        // The rectangles of a QRegion do not overlap, so each pixel is touched once. R2_NOT
        // depends on that, since a second pass would undo the first.
        for (const QRect& r : region) {
            for (int y = r.top(); y <= r.bottom(); ++y) {
                clip.ForEachRun(y, r.left(), r.right() + 1, [&](int a, int b) {
                    for (const Surface& s : surfaces)
                        ApplyRun(s, y, a, b, paint, rop2);
                });
            }
        }
    };
    if (st.kind != DcState::Kind::Painter || brush.Style() != BS_SOLID || rop2 != R2_COPYPEN) {
        viaPixels();
        return;
    }
    st.DrawAroundBand(region.boundingRect(), viaPixels, [&] {
        QPainter own;
        QPainter* p = nullptr;
        if (!st.BeginDirect(own, p))
            return;
        // The edges lie on whole device pixels. Antialiasing would soften them, and leave seams
        // between neighbouring areas, wherever the painter's own transform scales.
        p->setRenderHint(QPainter::Antialiasing, false);
        QPainterPath path;
        path.addRegion(region);
        p->fillPath(path, ColorOf(brush.Color()));
        st.EndDirect(own, p);
    });
}

// Scale of the mapping used to tell a one-pixel pen from a wide one.
double PenScale(const DcState& st)
{
    // The square root of the determinant is the geometric mean of the two axis scales: 4 across
    // and 1 down gives 2. Rotation does not change it.
    if (!st.attr.world.isIdentity())
        return std::sqrt(std::abs(st.LogicalToDevice().determinant()));
    const Mapping& m = st.attr.mapping;
    // The leading cast makes the whole chain run in double, so no integer division truncates. A
    // 300 x 300 viewport over a 100 x 100 window gives 3.
    return std::sqrt(std::abs(double(m.viewportExt.cx) / m.windowExt.cx * m.viewportExt.cy / m.windowExt.cy));
}

// Draws lines one device pixel wide, whatever the pen's nominal width. Solid copy lines may go to
// the painter; dashes and other raster operations are plotted pixel by pixel.
void StrokeCosmetic(DcState& st, const std::vector<Figure>& figures, DWORD style)
{
    const Pen& pen = st.attr.pen;
    const int rop2 = st.attr.rop2;
    // A one-pixel line has no width to move inside the frame, so this style is drawn as a plain
    // solid one.
    if (style == PS_INSIDEFRAME)
        style = PS_SOLID;
    QRect area;
    for (const Figure& f : figures) {
        // One pixel per point is enough, as each segment stays within the box of its two ends.
        for (const QPoint& pt : f.points)
            area |= QRect(pt, QSize(1, 1));
    }
    auto viaPixels = [&] {
        const std::vector<Surface> surfaces = st.RasterSurfaces(area);
        if (surfaces.empty())
            return;
        const raster::PixelClip clip = st.Clip();
        const std::uint32_t color = raster::ToPixel(pen.Color());
        const std::uint32_t back = raster::ToPixel(st.attr.bkColor);
        const bool opaque = st.attr.bkMode == OPAQUE;
        // Called for the gaps of a dashed line as well, with on false. They receive the background
        // colour in OPAQUE mode and are skipped otherwise.
        auto plot = [&](int x, int y, bool on) {
            if ((!on && !opaque) || !clip.Contains(x, y))
                return;
            for (const Surface& s : surfaces)
                ApplyPixel(s, x, y, on ? color : back, rop2);
        };
        for (const Figure& f : figures) {
            // One object serves all segments of a figure, so the style can run on round the
            // corners, and each figure starts afresh.
            raster::CosmeticLine line(style);
            const size_t n = f.points.size();
            // Comparing i + 1 with n rather than i with n - 1 keeps an empty figure out of the
            // loop, as n is unsigned.
            for (size_t i = 0; i + 1 < n; ++i)
                line.Segment(f.points[i], f.points[i + 1], clip.Bounds(), plot);
            if (f.closed && n > 1)
                line.Segment(f.points[n - 1], f.points[0], clip.Bounds(), plot);
        }
    };
    if (style != PS_SOLID || rop2 != R2_COPYPEN || (st.kind != DcState::Kind::Painter && !st.antialias)) {
        viaPixels();
        return;
    }
    st.DrawAroundBand(area, viaPixels, [&] {
        // A one-pixel band around the centres of the pixels, with square ends so that level lines
        // stay crisp and corners are covered fully.
        QPainterPath centre;
        for (const Figure& f : figures) {
            if (f.points.empty())
                continue;
            // Worked through for a line from (2,5) to (6,5): the centre line runs from 2.5 to 6.5
            // at y = 5.5, and with half a pixel on every side it covers x 2..7 and y 5..6, exactly
            // five whole pixels.
            centre.moveTo(QPointF(f.points[0]) + QPointF(0.5, 0.5));
            for (size_t i = 1; i < f.points.size(); ++i)
                centre.lineTo(QPointF(f.points[i]) + QPointF(0.5, 0.5));
            if (f.closed)
                centre.closeSubpath();
        }
        QPainterPathStroker stroker;
        stroker.setWidth(1.0);
        stroker.setCapStyle(Qt::SquareCap);
        stroker.setJoinStyle(Qt::MiterJoin);
        QPainter own;
        QPainter* p = nullptr;
        if (!st.BeginDirect(own, p))
            return;
        QPainterPath stroke = stroker.createStroke(centre);
        // The stroke is flattened to polygons only when it must be cut. The stroker's own fill
        // rule is carried over, so overlapping parts fill as they would have uncut.
        if (const std::optional<FarCut> cut = FarCutOf(st, stroke.controlPointRect())) {
            const QList<QPolygonF> parts = stroke.toSubpathPolygons();
            stroke = OutlinePath(std::vector<QPolygonF>(parts.begin(), parts.end()), stroke.fillRule(), cut);
        }
        PaintPath(st, *p, stroke, pen.Color());
        st.EndDirect(own, p);
    });
}

Qt::PenCapStyle CapOf(const Pen& pen)
{
    switch (pen.EndCap()) {
    case PS_ENDCAP_SQUARE:
        return Qt::SquareCap;
    case PS_ENDCAP_FLAT:
        return Qt::FlatCap;
    default:
        return Qt::RoundCap;
    }
}

Qt::PenJoinStyle JoinOf(const Pen& pen)
{
    switch (pen.Join()) {
    case PS_JOIN_BEVEL:
        return Qt::BevelJoin;
    case PS_JOIN_MITER:
        // The limit is the miter's length over the width and a longer miter is bevelled, as with
        // SVG joins; Qt's plain miter join measures from the join point and cuts the tip off.
        return Qt::SvgMiterJoin;
    default:
        return Qt::RoundJoin;
    }
}

// Wide pens: the outline is stroked in logical units, so the width and the ends follow the mapping,
// around the centres of the device pixels the points fall on.
void StrokeGeometric(DcState& st, const std::vector<Figure>& figures)
{
    const Pen& pen = st.attr.pen;
    const QTransform toDevice = st.LogicalToDevice();
    bool invertible = false;
    const QTransform toLogical = toDevice.inverted(&invertible);
    // A mapping that flattens the plane to a line cannot be undone, so no logical outline exists
    // and nothing is drawn.
    if (!invertible)
        return;
    QPainterPath logical;
    for (const Figure& f : figures) {
        if (f.points.empty())
            continue;
        logical.moveTo(toLogical.map(QPointF(f.points[0])));
        for (size_t i = 1; i < f.points.size(); ++i)
            logical.lineTo(toLogical.map(QPointF(f.points[i])));
        if (f.closed)
            logical.closeSubpath();
    }
    QPainterPathStroker stroker;
    stroker.setWidth(pen.Width());
    stroker.setCapStyle(CapOf(pen));
    stroker.setJoinStyle(JoinOf(pen));
    stroker.setMiterLimit(st.attr.miterLimit);
    // Qt measures dash lengths in pen widths, so {3, 1} with a width of 10 is 30 units on and 10
    // off. A pen that is not geometric is stroked solid here, whatever its style.
    switch (pen.IsGeometric() ? pen.Style() : PS_SOLID) {
    case PS_DASH:
        stroker.setDashPattern(QList<qreal>{3, 1});
        break;
    case PS_DOT:
        stroker.setDashPattern(QList<qreal>{1, 1});
        break;
    case PS_DASHDOT:
        stroker.setDashPattern(QList<qreal>{3, 1, 1, 1});
        break;
    case PS_DASHDOTDOT:
        stroker.setDashPattern(QList<qreal>{3, 1, 1, 1, 1, 1});
        break;
    default:
        break;
    }
    // The half pixel is added after mapping, in device units; added earlier it would be scaled
    // along with the outline.
    const QPainterPath outline = toDevice.map(stroker.createStroke(logical)).translated(0.5, 0.5);
    std::vector<QPolygonF> polygons;
    for (const QPolygonF& p : outline.toSubpathPolygons())
        polygons.push_back(p);
    // A zero-length segment strokes to nothing in Qt, but a round or square end draws a dot of the
    // pen's width (the dots of wide dotted lines are such segments).
    if (pen.EndCap() != PS_ENDCAP_FLAT) {
        const double half = pen.Width() / 2.0;
        for (const Figure& f : figures) {
            // Only open figures whose points all coincide are given a dot.
            if (f.points.empty() || f.closed)
                continue;
            const QPointF first = f.points[0];
            if (!std::all_of(f.points.begin(), f.points.end(), [&](const QPointF& q) { return q == first; }))
                continue;
            const QPointF centre = toLogical.map(first);
            QPainterPath dot;
            // The dot is built in logical units around the unmapped point and mapped like the
            // stroke, so it has the same proportions as the pen.
            if (pen.EndCap() == PS_ENDCAP_SQUARE)
                dot.addRect(QRectF(centre.x() - half, centre.y() - half, 2 * half, 2 * half));
            else
                dot.addEllipse(centre, half, half);
            for (const QPolygonF& p : toDevice.map(dot).translated(0.5, 0.5).toSubpathPolygons())
                polygons.push_back(p);
        }
    }
    // The stroke is filled as an area with the pen's colour. Winding fill joins overlapping parts,
    // such as a line crossing itself, where odd-even filling would leave holes, and passing
    // everything in one call treats them as a single shape.
    FillPolygons(st, polygons, true, Brush(pen.Color()), st.attr.rop2, true);
}

void Stroke(DcState& st, const std::vector<Figure>& figures)
{
    const Pen& pen = st.attr.pen;
    if (pen.IsNull() || figures.empty())
        return;
    // Width 1 at a scale of 1.4 is 1.4 pixels and stays thin; at a scale of 1.5 it becomes a wide
    // pen. Width 0 stays one pixel at any scale.
    const double deviceWidth = pen.Width() * PenScale(st);
    if (pen.Width() == 0 || deviceWidth < 1.5)
        StrokeCosmetic(st, figures, pen.Style());
    else
        StrokeGeometric(st, figures);
}

// count must not be negative, as it is given to reserve; callers check it first.
std::vector<QPoint> ToDevicePoints(const DcState& st, const POINT* points, int count)
{
    std::vector<QPoint> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out.push_back(st.ToDevice(points[i].x, points[i].y));
    return out;
}

QPolygonF ToPolygon(const std::vector<QPoint>& points)
{
    QPolygonF polygon;
    polygon.reserve(static_cast<qsizetype>(points.size()));
    for (const QPoint& p : points)
        polygon << QPointF(p);
    return polygon;
}

std::vector<QPoint> Rounded(const QPolygonF& polygon)
{
    std::vector<QPoint> out;
    out.reserve(polygon.size());
    for (const QPointF& p : polygon) {
        // A huge world transform from a metafile puts points beyond the int range: they are held there.
        const QPoint q(ToDeviceInt(std::floor(p.x() + 0.5)), ToDeviceInt(std::floor(p.y() + 0.5)));
        // Neighbouring points that round to the same pixel are merged, since finely flattened
        // curves would otherwise give the strokers many zero-length segments. Only consecutive
        // duplicates go, so an outline may still end on its first point.
        if (out.empty() || out.back() != q)
            out.push_back(q);
    }
    return out;
}

// The device box of a shape's bounding rectangle, ordered.
QRect DeviceBox(const DcState& st, int left, int top, int right, int bottom)
{
    const QPoint a = st.ToDevice(left, top);
    const QPoint b = st.ToDevice(right, bottom);
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()) - 1, std::max(a.y(), b.y()) - 1));
}

// The outline of a box shape runs through the centres of its outermost pixels, so the shape
// covers [left, right) x [top, bottom) with a pen and one pixel less without.
QRectF OutlineBox(const QRect& box)
{
    return QRectF(QPointF(box.left(), box.top()), QPointF(box.right(), box.bottom()));
}

void AddFigure(DcState& st, const QPolygonF& points, bool closed)
{
    st.path.push_back(PathFigure{points, closed});
    // An open figure can be extended by later line calls. Callers whose figure must stand alone
    // set pathNewFigure to true afterwards, and that has to come after this call.
    st.pathNewFigure = closed;
}

void DrawClosedShape(DcState& st, const QPolygonF& outline)
{
    // While a path is being recorded nothing is painted. The outline is stored unrounded, so
    // curves keep their fractions for a later fill.
    if (st.pathOpen) {
        AddFigure(st, outline, true);
        return;
    }
    // The fill comes first so that the pen lies on top of its edge. The fill uses the exact
    // outline, the stroke the one rounded to pixels.
    FillPolygons(st, {outline}, st.attr.polyFillMode == WINDING, st.attr.brush, st.attr.rop2, false);
    Stroke(st, {Figure{Rounded(outline), true}});
}

// The closed flag is dropped on purpose: filling treats every figure as closed.
std::vector<QPolygonF> PathPolygons(const DcState& st)
{
    std::vector<QPolygonF> polygons;
    for (const PathFigure& f : st.path)
        polygons.push_back(f.points);
    return polygons;
}

std::vector<Figure> PathFigures(const DcState& st)
{
    std::vector<Figure> figures;
    for (const PathFigure& f : st.path)
        figures.push_back(Figure{Rounded(f.points), f.closed});
    return figures;
}

// Every operation that consumes the path ends here, so a finished path can be used once. It also
// drops a path still being recorded.
void ClearPath(DcState& st)
{
    st.path.clear();
    st.pathOpen = false;
    st.pathReady = false;
    st.pathNewFigure = true;
}

std::string BoxText(int left, int top, int right, int bottom)
{
    // Four ints take at most 11 characters each, so with three commas and the terminator 48 bytes
    // are enough.
    char text[64];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d", left, top, right, bottom);
    return text;
}

// Under a turning world transform a box shape is built upright in logical units (scaled so that its
// flattening suits the device) and then mapped as a whole.
QPolygonF TurnedOutline(const DcState& st, int left, int top, int right, int bottom,
                        const std::function<QPolygonF(const QRectF&, double)>& shape)
{
    const QTransform toDevice = st.LogicalToDevice();
    // The floor of 1e-6 keeps 1 / scale finite when the transform collapses the plane.
    const double scale = std::max(1e-6, std::sqrt(std::abs(toDevice.determinant())));
    // Sides given in reverse are put in order here. At a scale of 10 a box 5 units wide is built
    // 50 wide, so shape works at roughly device size.
    const QRectF box(QPointF(std::min(left, right) * scale, std::min(top, bottom) * scale),
                     QPointF(std::max(left, right) * scale, std::max(top, bottom) * scale));
    // Qt applies the left factor first: the enlargement is undone, then the real transform is
    // applied.
    return (QTransform::fromScale(1 / scale, 1 / scale) * toDevice).map(shape(box, scale));
}

QPolygonF BoxPolygon(const QRectF& o)
{
    return QPolygonF({o.topLeft(), o.topRight(), o.bottomRight(), o.bottomLeft()});
}

// Open and Chord give the same points; only Pie adds the centre. A chord's straight side comes
// from the closing done by DrawClosedShape.
enum class ArcKind
{
    Open,
    Pie,
    Chord
};

// The arc's points in device units, from the ray through the start point to the ray through the end
// point. Angles are taken in the space the box is upright in.
QPolygonF ArcOutline(const DcState& st, int left, int top, int right, int bottom, POINT start, POINT end,
                     ArcKind kind)
{
    const bool clockwise = st.attr.arcDirection == AD_CLOCKWISE;
    auto build = [&](const QRectF& box, const QPointF& s, const QPointF& e, bool cw) {
        const QPointF c = box.center();
        // The tiny minimum avoids dividing by zero for a box with no width or height.
        const double rx = std::max(box.width() / 2, 1e-9);
        const double ry = std::max(box.height() / 2, 1e-9);
        // Dividing by the radii turns the ellipse into a unit circle, and negating y makes angles
        // grow counterclockwise although y points down. In a box 200 x 100 at the origin, a start
        // at (200, 50) gives 0 and an end at (100, 0) gives pi/2.
        const double from = std::atan2(-(s.y() - c.y()) / ry, (s.x() - c.x()) / rx);
        const double to = std::atan2(-(e.y() - c.y()) / ry, (e.x() - c.x()) / rx);
        const double full = 2 * std::numbers::pi;
        // With those angles the counterclockwise sweep is pi/2. Clockwise, fmod gives -pi/2, which
        // the next step lifts to 3*pi/2, and its sign is turned when the arc is built.
        double sweep = std::fmod(cw ? from - to : to - from, full);
        if (sweep < 0)
            sweep += full;
        // Start and end on the same ray mean the whole ellipse, not an empty arc.
        if (sweep <= 1e-12)
            sweep += full;
        QPolygonF out = raster::ArcPolygon(box, from, cw ? -sweep : sweep);
        // With the centre as last point, closing the figure draws both radii.
        if (kind == ArcKind::Pie)
            out << c;
        return out;
    };
    if (st.WorldTurns()) {
        const QTransform toDevice = st.LogicalToDevice();
        const double scale = std::max(1e-6, std::sqrt(std::abs(toDevice.determinant())));
        const QRectF box(QPointF(std::min(left, right) * scale, std::min(top, bottom) * scale),
                         QPointF(std::max(left, right) * scale, std::max(top, bottom) * scale));
        // The arc is built in scaled logical space, so the logical direction holds as it is, and
        // the final map brings any mirroring with it.
        const QPolygonF arc =
            build(box, QPointF(start.x, start.y) * scale, QPointF(end.x, end.y) * scale, clockwise);
        return (QTransform::fromScale(1 / scale, 1 / scale) * toDevice).map(arc);
    }
    const QRectF box = OutlineBox(DeviceBox(st, left, top, right, bottom));
    // The direction is the logical one: a mapping that mirrors one axis turns it round on the device.
    const QPoint a = st.ToDevice(left, top);
    const QPoint b = st.ToDevice(right, bottom);
    // One reversed axis mirrors the picture and swaps the direction. Two reversed axes are a half
    // turn, which leaves it alone, hence the inequality between the two tests.
    const bool mirrored = (b.x() < a.x()) != (b.y() < a.y());
    return build(box, st.ToDevice(start.x, start.y), st.ToDevice(end.x, end.y), clockwise != mirrored);
}

// Adds device points to the figure the current position ends, starting one where there is none.
void ContinueFigure(DcState& st, const QPointF& from, const QPolygonF& points)
{
    // from is used only when a new figure starts; a figure being continued already ends there, and
    // adding it again would double the point.
    if (st.pathNewFigure || st.path.empty() || st.path.back().closed)
        AddFigure(st, QPolygonF() << from, false);
    st.path.back().points << points;
    st.pathNewFigure = false;
}
} // namespace

POINT DeviceContext::MoveTo(int x, int y)
{
    const POINT previous = m_dc->attr.position;
    m_dc->attr.position = {x, y};
    // The next line in an open path must start its own figure at the new position instead of
    // joining the last one.
    m_dc->pathNewFigure = true;
    return previous;
}

bool DeviceContext::LineTo(int x, int y)
{
    DcState& st = *m_dc;
    const POINT from = st.attr.position;
    const QPoint a = st.ToDevice(from.x, from.y);
    const QPoint b = st.ToDevice(x, y);
    // The position moves in both cases, and only after the old one has been read as the line's
    // start.
    st.attr.position = {x, y};
    if (st.pathOpen) {
        // The figure starts at the current position, which need not be the end of the last figure.
        // AddFigure leaves pathNewFigure false, so the following LineTo calls extend it.
        if (st.pathNewFigure || st.path.empty() || st.path.back().closed)
            AddFigure(st, QPolygonF() << QPointF(a), false);
        st.path.back().points << QPointF(b);
        return true;
    }
    if (st.recording)
        st.Log("LineTo " + BoxText(from.x, from.y, x, y) + " " + st.PenText() + st.Rop2Text());
    Stroke(st, {Figure{{a, b}, false}});
    return true;
}

POINT DeviceContext::GetCurrentPosition() const
{
    return m_dc->attr.position;
}

bool DeviceContext::Polyline(const POINT* points, int count)
{
    if (!points || count < 2)
        return false;
    DcState& st = *m_dc;
    const std::vector<QPoint> device = ToDevicePoints(st, points, count);
    if (st.pathOpen) {
        AddFigure(st, ToPolygon(device), false);
        // Undoes the false left by AddFigure. The current position is not moved by this call, so a
        // following LineTo must not be attached to the end of this line.
        st.pathNewFigure = true;
        return true;
    }
    if (st.recording)
        st.Log("Polyline " + std::to_string(count) + " pts " + st.PenText() + st.Rop2Text());
    Stroke(st, {Figure{device, false}});
    return true;
}

bool DeviceContext::Polygon(const POINT* points, int count)
{
    if (!points || count < 2)
        return false;
    DcState& st = *m_dc;
    if (!st.pathOpen && st.recording)
        st.Log("Polygon " + std::to_string(count) + " pts " + st.PenText() + " " + st.BrushText() +
               st.Rop2Text());
    DrawClosedShape(st, ToPolygon(ToDevicePoints(st, points, count)));
    return true;
}

bool DeviceContext::PolyPolygon(const POINT* points, const int* counts, int polygonCount)
{
    if (!points || !counts || polygonCount < 1)
        return false;
    DcState& st = *m_dc;
    // All polygons are converted before anything is stored or drawn, so a bad count in the middle
    // leaves both the path and the picture unchanged.
    std::vector<QPolygonF> polygons;
    std::vector<Figure> figures;
    int offset = 0;
    for (int i = 0; i < polygonCount; ++i) {
        if (counts[i] < 2)
            return false;
        std::vector<QPoint> device = ToDevicePoints(st, points + offset, counts[i]);
        // Counts of 3 and 4 read the points from offsets 0 and 3 and leave offset at 7, which the
        // log line uses as the total.
        offset += counts[i];
        polygons.push_back(ToPolygon(device));
        figures.push_back(Figure{std::move(device), true});
    }
    if (st.pathOpen) {
        for (const QPolygonF& p : polygons)
            AddFigure(st, p, true);
        return true;
    }
    if (st.recording)
        st.Log("PolyPolygon " + std::to_string(polygonCount) + " polys " + std::to_string(offset) + " pts " +
               st.PenText() + " " + st.BrushText() + st.Rop2Text());
    // One fill for all polygons lets the fill mode decide where they overlap, so an inner polygon
    // can cut a hole. Separate fills would paint over it.
    FillPolygons(st, polygons, st.attr.polyFillMode == WINDING, st.attr.brush, st.attr.rop2, false);
    Stroke(st, figures);
    return true;
}

bool DeviceContext::PolyBezier(const POINT* points, int count)
{
    // A chain of curves has one start point and three more per curve, so 4, 7, 10 and so on are
    // accepted.
    if (!points || count < 4 || (count - 1) % 3 != 0)
        return false;
    DcState& st = *m_dc;
    const QPolygonF control = ToPolygon(ToDevicePoints(st, points, count));
    // Flattening takes place after mapping, so the number of pieces suits the size on the device.
    const QPolygonF flat = raster::FlattenBezier(control.constData(), count);
    if (st.pathOpen) {
        AddFigure(st, flat, false);
        st.pathNewFigure = true;
        return true;
    }
    if (st.recording)
        st.Log("PolyBezier " + std::to_string(count) + " pts " + st.PenText() + st.Rop2Text());
    Stroke(st, {Figure{Rounded(flat), false}});
    return true;
}

bool DeviceContext::Rectangle(int left, int top, int right, int bottom)
{
    DcState& st = *m_dc;
    const QRect box = DeviceBox(st, left, top, right, bottom);
    // Under a turning transform the device box can be empty although the shape is not: a square
    // turned by 45 degrees can have both given corners in the same column. Then only equal logical
    // sides count as empty, and an empty shape is still a success.
    if (box.isEmpty() && (!st.WorldTurns() || left == right || top == bottom))
        return true;
    if (!st.pathOpen && st.recording)
        st.Log("Rectangle " + BoxText(left, top, right, bottom) + " " + st.PenText() + " " + st.BrushText() +
               st.Rop2Text());
    if (st.WorldTurns()) {
        DrawClosedShape(st, TurnedOutline(st, left, top, right, bottom,
                                          [](const QRectF& b, double) { return BoxPolygon(b); }));
        return true;
    }
    // Without turning, the outline is taken from whole device pixels, so the edges stay sharp.
    DrawClosedShape(st, BoxPolygon(OutlineBox(box)));
    return true;
}

bool DeviceContext::Rectangle(const RECT& rect)
{
    return Rectangle(rect.left, rect.top, rect.right, rect.bottom);
}

bool DeviceContext::Ellipse(int left, int top, int right, int bottom)
{
    DcState& st = *m_dc;
    const QRect box = DeviceBox(st, left, top, right, bottom);
    if (box.isEmpty() && (!st.WorldTurns() || left == right || top == bottom))
        return true;
    if (!st.pathOpen && st.recording)
        st.Log("Ellipse " + BoxText(left, top, right, bottom) + " " + st.PenText() + " " + st.BrushText() +
               st.Rop2Text());
    if (st.WorldTurns()) {
        DrawClosedShape(st, TurnedOutline(st, left, top, right, bottom,
                                          [](const QRectF& b, double) { return raster::EllipsePolygon(b); }));
        return true;
    }
    DrawClosedShape(st, raster::EllipsePolygon(OutlineBox(box)));
    return true;
}

bool DeviceContext::Ellipse(const RECT& rect)
{
    return Ellipse(rect.left, rect.top, rect.right, rect.bottom);
}

bool DeviceContext::RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    DcState& st = *m_dc;
    const QRect box = DeviceBox(st, left, top, right, bottom);
    if (box.isEmpty() && (!st.WorldTurns() || left == right || top == bottom))
        return true;
    if (!st.pathOpen && st.recording)
        st.Log("RoundRect " + BoxText(left, top, right, bottom) + " " + std::to_string(ellipseWidth) + "," +
               std::to_string(ellipseHeight) + " " + st.PenText() + " " + st.BrushText() + st.Rop2Text());
    if (st.WorldTurns()) {
        // The corner sizes are enlarged by the same factor as the box, because the outline is
        // scaled back as a whole.
        DrawClosedShape(st, TurnedOutline(st, left, top, right, bottom, [&](const QRectF& b, double scale) {
                            return raster::RoundRectPolygon(b, ellipseWidth * scale, ellipseHeight * scale);
                        }));
        return true;
    }
    const Mapping& m = st.attr.mapping;
    // The absolute value keeps the corner size positive when the mapping reverses an axis.
    const double cw = std::abs(double(ellipseWidth) * m.viewportExt.cx / m.windowExt.cx);
    const double ch = std::abs(double(ellipseHeight) * m.viewportExt.cy / m.windowExt.cy);
    DrawClosedShape(st, raster::RoundRectPolygon(OutlineBox(box), cw, ch));
    return true;
}

void DeviceContext::FillRect(const RECT& rect, const Brush& brush)
{
    DcState& st = *m_dc;
    if (st.recording)
        st.Log("FillRect " + BoxText(rect.left, rect.top, rect.right, rect.bottom) + " " +
               DcState::BrushText(brush));
    const QRect box = DeviceBox(st, rect.left, rect.top, rect.right, rect.bottom);
    if (box.isEmpty())
        return;
    if (FillPixelBox(st, box, brush))
        return;
    // Built from width and height, so columns 10..19 span 10 to 20 and all ten are filled.
    // OutlineBox would leave the last column and row to a pen, and there is none here.
    const QRectF r(box.left(), box.top(), box.width(), box.height());
    FillPolygons(st, {QPolygonF({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()})}, false, brush,
                 R2_COPYPEN, true);
}

void DeviceContext::FillSolidRect(const RECT& rect, COLORREF color)
{
    FillRect(rect, Brush(color));
}

void DeviceContext::DrawFocusRect(const RECT& rect)
{
    DcState& st = *m_dc;
    if (st.recording)
        st.Log("DrawFocusRect " + BoxText(rect.left, rect.top, rect.right, rect.bottom));
    const QRect box = DeviceBox(st, rect.left, rect.top, rect.right, rect.bottom);
    if (box.isEmpty())
        return;
    const std::vector<Surface> surfaces = st.RasterSurfaces(box);
    const raster::PixelClip clip = st.Clip();
    // Every other pixel of the frame, on the device's checkerboard, inverted; each frame pixel
    // once, so a second call restores the frame.
    auto invert = [&](int x, int y) {
        // The parity uses device coordinates, so frames drawn at different places share one
        // checkerboard.
        if (((x + y) & 1) != 0 || !clip.Contains(x, y))
            return;
        for (const Surface& s : surfaces)
            ApplyPixel(s, x, y, 0, R2_NOT);
    };
    for (int x = box.left(); x <= box.right(); ++x) {
        invert(x, box.top());
        // In a frame one pixel high the top and bottom rows are the same, and inverting it twice
        // would leave nothing visible.
        if (box.bottom() > box.top())
            invert(x, box.bottom());
    }
    // The corner rows were done above, so they are left out here; the column test guards a frame
    // one pixel wide in the same way.
    for (int y = box.top() + 1; y < box.bottom(); ++y) {
        invert(box.left(), y);
        if (box.right() > box.left())
            invert(box.right(), y);
    }
}

COLORREF DeviceContext::SetPixel(int x, int y, COLORREF color)
{
    DcState& st = *m_dc;
    const QPoint d = st.ToDevice(x, y);
    // A pixel outside the clip is reported with the invalid colour and nothing is written.
    if (!st.Clip().Contains(d.x(), d.y()))
        return 0xFFFFFFFFu;
    for (const Surface& s : st.RasterSurfaces(QRect(d, QSize(1, 1))))
        ApplyPixel(s, d.x(), d.y(), raster::ToPixel(color), R2_COPYPEN);
    // The requested colour without its top byte, not a value read back from a surface.
    return color & 0xFFFFFF;
}

COLORREF DeviceContext::GetPixel(int x, int y) const
{
    const QImage* pixels = m_dc->Pixels();
    const QPoint d = m_dc->ToDevice(x, y);
    // The bounds are tested in device units before the row is touched. A context without a
    // readable image gives the same invalid colour as a point outside it.
    if (!pixels || !pixels->rect().contains(d))
        return 0xFFFFFFFFu;
    return raster::ToColorRef(reinterpret_cast<const std::uint32_t*>(pixels->constScanLine(d.y()))[d.x()]);
}

bool DeviceContext::FillRgn(const Region& region, const Brush& brush)
{
    if (m_dc->recording)
        m_dc->Log("FillRgn " + std::to_string(region.ToQRegion().rectCount()) + " rects");
    FillRegion(*m_dc, region.ToQRegion(), brush, R2_COPYPEN, true);
    return true;
}

// Uses the selected brush, raster operation and background mode, whereas FillRgn copies its own
// brush and ignores all three.
bool DeviceContext::PaintRgn(const Region& region)
{
    if (m_dc->recording)
        m_dc->Log("PaintRgn " + std::to_string(region.ToQRegion().rectCount()) + " rects " +
                  m_dc->BrushText() + m_dc->Rop2Text());
    FillRegion(*m_dc, region.ToQRegion(), m_dc->attr.brush, m_dc->attr.rop2, false);
    return true;
}

bool DeviceContext::InvertRgn(const Region& region)
{
    if (m_dc->recording)
        m_dc->Log("InvertRgn " + std::to_string(region.ToQRegion().rectCount()) + " rects");
    // The black brush only gets past the null-brush test; R2_NOT works on the destination alone.
    // Inverting the same region twice restores it.
    FillRegion(*m_dc, region.ToQRegion(), Brush(RGB(0, 0, 0)), R2_NOT, true);
    return true;
}

bool DeviceContext::FillPathF(const QPainterPath& path, COLORREF color, std::string_view note)
{
    DcState& st = *m_dc;
    if (st.recording)
        st.Log(std::string(note));
    std::vector<QPolygonF> polygons;
    // The path is mapped before it is flattened, so curves are divided for their device size. The
    // fill is by winding whatever polyFillMode says.
    for (const QPolygonF& p : st.LogicalToDevice().map(path).toSubpathPolygons())
        polygons.push_back(p);
    FillPolygons(st, polygons, true, Brush(color), R2_COPYPEN, true);
    return true;
}

bool DeviceContext::BeginPath()
{
    // Starting again discards both an unfinished path and a finished one that was never used.
    ClearPath(*m_dc);
    m_dc->pathOpen = true;
    return true;
}

bool DeviceContext::IsPathOpen() const
{
    return m_dc->pathOpen;
}

bool DeviceContext::EndPath()
{
    if (!m_dc->pathOpen)
        return false;
    // Recording stops and the path becomes usable: filling, stroking and region calls fail until
    // this has run.
    m_dc->pathOpen = false;
    m_dc->pathReady = true;
    return true;
}

bool DeviceContext::AbortPath()
{
    ClearPath(*m_dc);
    return true;
}

bool DeviceContext::CloseFigure()
{
    DcState& st = *m_dc;
    if (!st.pathOpen || st.path.empty())
        return false;
    // Closes the latest figure only. The current position stays where it is, so the next line
    // starts a new figure from there.
    st.path.back().closed = true;
    st.pathNewFigure = true;
    return true;
}

bool DeviceContext::FillPath()
{
    DcState& st = *m_dc;
    if (!st.pathReady)
        return false;
    if (st.recording)
        st.Log("FillPath " + std::to_string(st.path.size()) + " figures " + st.BrushText() + st.Rop2Text());
    FillPolygons(st, PathPolygons(st), st.attr.polyFillMode == WINDING, st.attr.brush, st.attr.rop2, false);
    // Cleared only after use; without a new BeginPath and EndPath a second call returns false.
    ClearPath(st);
    return true;
}

bool DeviceContext::StrokePath()
{
    DcState& st = *m_dc;
    if (!st.pathReady)
        return false;
    if (st.recording)
        st.Log("StrokePath " + std::to_string(st.path.size()) + " figures " + st.PenText() + st.Rop2Text());
    Stroke(st, PathFigures(st));
    ClearPath(st);
    return true;
}

bool DeviceContext::StrokeAndFillPath()
{
    DcState& st = *m_dc;
    if (!st.pathReady)
        return false;
    if (st.recording)
        st.Log("StrokeAndFillPath " + std::to_string(st.path.size()) + " figures " + st.PenText() + " " +
               st.BrushText() + st.Rop2Text());
    FillPolygons(st, PathPolygons(st), st.attr.polyFillMode == WINDING, st.attr.brush, st.attr.rop2, false);
    // Figures left open are closed so that the pen follows the whole edge of the fill. This must
    // precede PathFigures, which copies the flag.
    for (PathFigure& f : st.path)
        f.closed = true;
    Stroke(st, PathFigures(st));
    ClearPath(st);
    return true;
}

bool DeviceContext::SelectClipPath(int mode)
{
    DcState& st = *m_dc;
    if (!st.pathReady)
        return false;
    if (st.recording)
        st.Log("SelectClipPath " + std::to_string(st.path.size()) + " figures mode=" + std::to_string(mode));
    // Only the device's pixels can be drawn, whatever the mode: the path is cut to them before it is
    // filled, so a far path (an arc text's far centre) costs no more than the device's rows.
    const Region region(
        raster::PolygonRegion(PathPolygons(st), st.attr.polyFillMode == WINDING, st.Bounds()));
    // The region has been built by now, so the path is used up even if selecting it as the clip
    // fails.
    ClearPath(st);
    return ExtSelectClipRgn(&region, mode) != ERROR;
}

bool DeviceContext::PathToRegion(Region& region)
{
    DcState& st = *m_dc;
    if (!st.pathReady)
        return false;
    // No bounds are given here, so the region keeps parts lying outside the device. If no path is
    // ready, the caller's region is left as it was.
    region = Region(raster::PolygonRegion(PathPolygons(st), st.attr.polyFillMode == WINDING));
    ClearPath(st);
    return true;
}

bool DeviceContext::PolyBezierTo(const POINT* points, int count)
{
    // The current position supplies the first control point, so count itself must be a multiple of
    // three; count + 1 points are flattened.
    if (!points || count < 3 || count % 3 != 0)
        return false;
    DcState& st = *m_dc;
    const POINT start = st.attr.position;
    std::vector<QPoint> device{st.ToDevice(start.x, start.y)};
    for (const QPoint& p : ToDevicePoints(st, points, count))
        device.push_back(p);
    const QPolygonF flat = raster::FlattenBezier(ToPolygon(device).constData(), count + 1);
    // Set from the logical input, not from the rounded device point, so no precision is lost over
    // a series of calls.
    st.attr.position = points[count - 1];
    if (st.pathOpen) {
        // The first point is split off because ContinueFigure adds it only when a new figure has
        // to start.
        ContinueFigure(st, flat.first(), flat.mid(1));
        return true;
    }
    if (st.recording)
        st.Log("PolyBezierTo " + std::to_string(count) + " pts " + st.PenText() + st.Rop2Text());
    Stroke(st, {Figure{Rounded(flat), false}});
    return true;
}

bool DeviceContext::PolylineTo(const POINT* points, int count)
{
    if (!points || count < 1)
        return false;
    DcState& st = *m_dc;
    const POINT start = st.attr.position;
    std::vector<QPoint> device{st.ToDevice(start.x, start.y)};
    for (const QPoint& p : ToDevicePoints(st, points, count))
        device.push_back(p);
    // The old position was copied into device above, so it can be replaced here for both branches.
    st.attr.position = points[count - 1];
    if (st.pathOpen) {
        ContinueFigure(st, QPointF(device.front()), ToPolygon(device).mid(1));
        return true;
    }
    if (st.recording)
        st.Log("PolylineTo " + std::to_string(count) + " pts " + st.PenText() + st.Rop2Text());
    Stroke(st, {Figure{device, false}});
    return true;
}

int DeviceContext::SetArcDirection(int direction)
{
    // An unknown direction changes nothing and returns 0; otherwise the previous direction is
    // returned so that it can be restored.
    if (direction != AD_COUNTERCLOCKWISE && direction != AD_CLOCKWISE)
        return 0;
    return std::exchange(m_dc->attr.arcDirection, direction);
}

int DeviceContext::GetArcDirection() const
{
    return m_dc->attr.arcDirection;
}

bool DeviceContext::Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    DcState& st = *m_dc;
    if (left == right || top == bottom)
        return true;
    const QPolygonF arc =
        ArcOutline(st, left, top, right, bottom, {xStart, yStart}, {xEnd, yEnd}, ArcKind::Open);
    if (st.pathOpen) {
        AddFigure(st, arc, false);
        // An arc neither starts at the current position nor moves it, so the next line must begin
        // its own figure.
        st.pathNewFigure = true;
        return true;
    }
    if (st.recording)
        st.Log("Arc " + BoxText(left, top, right, bottom) + " " + st.PenText() + st.Rop2Text());
    Stroke(st, {Figure{Rounded(arc), false}});
    return true;
}

bool DeviceContext::ArcTo(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
                          int yEnd)
{
    DcState& st = *m_dc;
    if (left == right || top == bottom)
        return true;
    const QPolygonF arc =
        ArcOutline(st, left, top, right, bottom, {xStart, yStart}, {xEnd, yEnd}, ArcKind::Open);
    const POINT from = st.attr.position;
    const QPointF start = st.ToDevice(from.x, from.y);
    // The new position is where the arc really ends, mapped back to logical units. xEnd and yEnd
    // only give a direction and may lie far from the ellipse.
    const QPoint last = st.ToLogical(static_cast<int>(std::lround(arc.last().x())),
                                     static_cast<int>(std::lround(arc.last().y())));
    st.attr.position = {last.x(), last.y()};
    if (st.pathOpen) {
        // The whole arc is passed, first point included, which produces the straight line from the
        // old position to the arc's start.
        ContinueFigure(st, start, arc);
        return true;
    }
    if (st.recording)
        st.Log("ArcTo " + BoxText(left, top, right, bottom) + " " + st.PenText() + st.Rop2Text());
    Stroke(st, {Figure{Rounded(QPolygonF() << start << arc), false}});
    return true;
}

bool DeviceContext::Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    DcState& st = *m_dc;
    if (left == right || top == bottom)
        return true;
    if (!st.pathOpen && st.recording)
        st.Log("Pie " + BoxText(left, top, right, bottom) + " " + st.PenText() + " " + st.BrushText() +
               st.Rop2Text());
    // The outline ends at the centre, so closing it gives the two straight sides; inside an open
    // path it is recorded as a closed figure.
    DrawClosedShape(st,
                    ArcOutline(st, left, top, right, bottom, {xStart, yStart}, {xEnd, yEnd}, ArcKind::Pie));
    return true;
}

bool DeviceContext::Chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
                          int yEnd)
{
    DcState& st = *m_dc;
    if (left == right || top == bottom)
        return true;
    if (!st.pathOpen && st.recording)
        st.Log("Chord " + BoxText(left, top, right, bottom) + " " + st.PenText() + " " + st.BrushText() +
               st.Rop2Text());
    // No centre is added, so closing the outline joins the arc's ends with one straight line,
    // which bounds the fill and is stroked with the pen.
    DrawClosedShape(st,
                    ArcOutline(st, left, top, right, bottom, {xStart, yStart}, {xEnd, yEnd}, ArcKind::Chord));
    return true;
}

} // namespace platform
