/*
 * Strokes closed Bezier figures by turning the stroke into an area and filling that. DrawFigures
 * and Widen first check the pen and the points, flatten the figures into a painter path with
 * AddFigure, and let StrokeOutline build the boundary of the widened line. DrawFigures fills this
 * boundary through the device context, while Widen hands it back as float subpaths that
 * FillSubpath can fill one by one. Each fill also carries a text note of the figure or point count
 * and of the pen or colour used.
 */
#include "platform/gdi/PathStroker.h"

#include "platform/gdi/DeviceContext.h"

#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace platform {

namespace {

constexpr float kDrawFlatness = 0.25f;

bool Usable(const StrokePen& pen)
{
    // A width of zero is refused too, so there is no hairline pen here. The miter limit must be
    // finite even for joins that do not use it.
    return std::isfinite(pen.width) && pen.width > 0 && std::isfinite(pen.miterLimit);
}

bool Finite(const BezierFigure& figure)
{
    for (const PointF& p : figure) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
    }
    return true;
}

QPointF At(const BezierFigure& figure, std::size_t i)
{
    return QPointF(figure[i].x, figure[i].y);
}

// Uniform steps that keep every piece within flatness of its curve: the chord error of n steps is
// at most max |B''| / (8 n^2), and |B''| is at most 6 times the larger second difference.
int StepsFor(const QPointF& p0, const QPointF& p1, const QPointF& p2, const QPointF& p3, float flatness)
{
    constexpr int kMaxSteps = 1000;
    const QPointF d1 = p0 - 2 * p1 + p2;
    const QPointF d2 = p1 - 2 * p2 + p3;
    const double m = std::max(std::hypot(d1.x(), d1.y()), std::hypot(d2.x(), d2.y()));
    // With |B''| at most 6m, the error bound is 0.75 m / n^2, solved here for n. For m = 12 and
    // flatness 0.25 the root is that of 36, so 6 steps.
    const double steps = std::ceil(std::sqrt(0.75 * m / flatness));
    // A straight piece with evenly spaced controls has m = 0 and still needs one step to reach its
    // end. The upper bound limits the work for huge curves and keeps the cast in range.
    return static_cast<int>(std::clamp(steps, 1.0, double(kMaxSteps)));
}

// Adds the whole pieces of a figure, flattened, and closes it; a figure without a piece adds nothing.
void AddFigure(QPainterPath& path, const BezierFigure& figure, float flatness)
{
    if (figure.size() < 4)
        return;
    path.moveTo(At(figure, 0));
    // Each piece starts at the end point of the one before, hence i - 1. The condition drops an
    // incomplete tail: of 8 points, i = 1 and i = 4 use points 0 to 6 and point 7 is ignored.
    for (std::size_t i = 1; i + 2 < figure.size(); i += 3) {
        const QPointF p0 = At(figure, i - 1);
        const QPointF p1 = At(figure, i);
        const QPointF p2 = At(figure, i + 1);
        const QPointF p3 = At(figure, i + 2);
        const int steps = StepsFor(p0, p1, p2, p3, flatness);
        // Starts at 1 because the path already stands at p0. At k = steps, t is exactly 1, so the
        // piece ends on p3 without rounding drift.
        for (int k = 1; k <= steps; ++k) {
            const double t = double(k) / steps;
            const double u = 1 - t;
            path.lineTo(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3);
        }
    }
    // Closing makes the stroker put a join at the start point instead of two caps.
    path.closeSubpath();
}

// Closed figures have no ends, so the cap only matters for degenerate pieces. A miter limit counts
// the mitre from the inner to the outer corner in widths; the stroker's counts from the centre line.
QPainterPath StrokeOutline(const QPainterPath& path, const StrokePen& pen, float flatness)
{
    QPainterPathStroker stroker;
    stroker.setWidth(pen.width);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setCurveThreshold(flatness);
    switch (pen.join) {
    case StrokeJoin::Miter:
        stroker.setJoinStyle(Qt::MiterJoin);
        // A limit of 10 widths is passed on as 5.
        stroker.setMiterLimit(pen.miterLimit / 2);
        break;
    case StrokeJoin::Bevel:
        stroker.setJoinStyle(Qt::BevelJoin);
        break;
    case StrokeJoin::Round:
        stroker.setJoinStyle(Qt::RoundJoin);
        break;
    }
    return stroker.createStroke(path);
}

std::string PenNote(const StrokePen& pen)
{
    // Indexed by the value of StrokeJoin, so the order must follow its enumerators.
    static const char* const joins[] = {"miter", "bevel", "round"};
    char text[96];
    // The limit is written as 0.0 for joins that ignore it. A default StrokePen gives
    // pen=round/0.0/1.00/000000.
    std::snprintf(text, sizeof text, "pen=%s/%.1f/%.2f/%02x%02x%02x", joins[static_cast<int>(pen.join)],
                  pen.join == StrokeJoin::Miter ? pen.miterLimit : 0.0f, pen.width, GetRValue(pen.color),
                  GetGValue(pen.color), GetBValue(pen.color));
    return text;
}

std::string BrushNote(COLORREF color)
{
    char text[32];
    std::snprintf(text, sizeof text, "brush=solid/%02x%02x%02x", GetRValue(color), GetGValue(color),
                  GetBValue(color));
    return text;
}

} // namespace

PathStroker::PathStroker(DeviceContext& dc) : m_dc(dc) {}

bool PathStroker::DrawFigures(const std::vector<BezierFigure>& figures, const StrokePen& pen)
{
    if (!Usable(pen))
        return false;
    QPainterPath path;
    // All figures are gathered before anything is stroked or filled, so a bad point in the last
    // one still leaves the device untouched.
    for (const BezierFigure& figure : figures) {
        if (!Finite(figure))
            return false;
        AddFigure(path, figure, kDrawFlatness);
    }
    if (path.isEmpty())
        return false;
    const QPainterPath outline = StrokeOutline(path, pen, kDrawFlatness);
    return m_dc.FillPathF(outline, pen.color,
                          "StrokeFigures " + std::to_string(figures.size()) + " figures " + PenNote(pen));
}

std::vector<WidenedSubpath> PathStroker::Widen(const BezierFigure& figure, const StrokePen& pen,
                                               float flatness)
{
    std::vector<WidenedSubpath> out;
    // Flatness is a divisor in StepsFor, so zero and negative values are refused along with
    // non-finite ones.
    if (!Usable(pen) || !Finite(figure) || !std::isfinite(flatness) || flatness <= 0)
        return out;
    QPainterPath path;
    AddFigure(path, figure, flatness);
    if (path.isEmpty())
        return out;
    const QPainterPath outline = StrokeOutline(path, pen, flatness);
    for (const QPolygonF& polygon : outline.toSubpathPolygons()) {
        WidenedSubpath sub;
        sub.points.reserve(polygon.size());
        for (const QPointF& p : polygon)
            sub.points.push_back(PointF{static_cast<float>(p.x()), static_cast<float>(p.y())});
        // isClosed compares the first and last points, which says little for a polygon of two
        // points or fewer.
        sub.closed = polygon.size() > 2 && polygon.isClosed();
        out.push_back(std::move(sub));
    }
    return out;
}

bool PathStroker::FillSubpath(const WidenedSubpath& subpath, COLORREF color)
{
    if (subpath.points.size() < 2)
        return false;
    QPolygonF polygon;
    polygon.reserve(static_cast<qsizetype>(subpath.points.size()));
    for (const PointF& p : subpath.points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
        polygon << QPointF(p.x, p.y);
    }
    QPainterPath path;
    // A painter path fills odd-even by default, which would leave holes where the subpath overlaps
    // itself.
    path.setFillRule(Qt::WindingFill);
    path.addPolygon(polygon);
    // The subpath is closed for filling whatever its closed flag says.
    path.closeSubpath();
    return m_dc.FillPathF(
        path, color, "FillSubpath " + std::to_string(subpath.points.size()) + " pts " + BrushNote(color));
}

} // namespace platform
