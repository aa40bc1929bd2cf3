/*
 * Builds outlines of ellipses, arcs and rounded rectangles from one arc routine that picks its
 * vertex count by radius, and flattens Bezier splines through QPainterPath.
 */
#include "platform/gdi/ShapeGeometry.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::raster {

namespace {

// Enough vertices that no chord strays half a pixel from the curve.
int ArcSteps(double rx, double ry, double sweep)
{
    const double r = std::max(std::abs(rx), std::abs(ry));
    if (r < 0.5)
        return 1;
    // The angle whose chord lies a quarter pixel from the arc at its middle. For a radius of 100
    // it is about 0.141, so a full circle takes 45 steps.
    const double step = 2 * std::acos(std::max(0.0, 1 - 0.25 / r));
    return std::clamp(static_cast<int>(std::ceil(sweep / step)), 2, 4096);
}

void AppendArc(QPolygonF& out, QPointF centre, double rx, double ry, double from, double sweep)
{
    const int steps = ArcSteps(rx, ry, std::abs(sweep));
    for (int i = 0; i <= steps; ++i) {
        const double a = from + sweep * i / steps;
        // Sine is subtracted because y grows downwards, which makes positive sweeps run
        // counter-clockwise on screen.
        out << QPointF(centre.x() + rx * std::cos(a), centre.y() - ry * std::sin(a));
    }
}

} // namespace

QPolygonF EllipsePolygon(const QRectF& box)
{
    QPolygonF out;
    const double rx = box.width() / 2;
    const double ry = box.height() / 2;
    AppendArc(out, box.center(), rx, ry, 0, 2 * std::numbers::pi);
    // The full turn ends where it began, so the repeated point goes.
    if (out.size() > 1)
        out.removeLast();
    return out;
}

QPolygonF ArcPolygon(const QRectF& box, double from, double sweep)
{
    QPolygonF out;
    AppendArc(out, box.center(), box.width() / 2, box.height() / 2, from, sweep);
    return out;
}

QPolygonF RoundRectPolygon(const QRectF& box, double cornerWidth, double cornerHeight)
{
    const double rx = std::clamp(cornerWidth / 2, 0.0, box.width() / 2);
    const double ry = std::clamp(cornerHeight / 2, 0.0, box.height() / 2);
    if (rx <= 0 || ry <= 0)
        return QPolygonF({box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()});
    constexpr double quarter = std::numbers::pi / 2;
    QPolygonF out;
    // The corners follow counter-clockwise from the right side, top right first; joining one arc's
    // end to the next one's start gives the straight sides.
    AppendArc(out, QPointF(box.right() - rx, box.top() + ry), rx, ry, 0, quarter);
    AppendArc(out, QPointF(box.left() + rx, box.top() + ry), rx, ry, quarter, quarter);
    AppendArc(out, QPointF(box.left() + rx, box.bottom() - ry), rx, ry, 2 * quarter, quarter);
    AppendArc(out, QPointF(box.right() - rx, box.bottom() - ry), rx, ry, 3 * quarter, quarter);
    return out;
}

QPolygonF FlattenBezier(const QPointF* points, int count)
{
    QPolygonF out;
    if (count < 1)
        return out;
    QPainterPath path(points[0]);
    // Points that do not complete a group of three are ignored: of 6 points, the last 2 go unused.
    for (int i = 1; i + 2 < count; i += 3)
        path.cubicTo(points[i], points[i + 1], points[i + 2]);
    const QList<QPolygonF> polygons = path.toSubpathPolygons();
    // A path without a curve yields no polygon, so the start point stands alone.
    if (polygons.isEmpty())
        return QPolygonF() << points[0];
    return polygons.front();
}

} // namespace platform::raster
