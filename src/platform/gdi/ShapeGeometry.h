#pragma once

#include <QPolygonF>
#include <QRect>
#include <QRectF>

#include <algorithm>
#include <cmath>

// Outlines of the curved shapes in device coordinates, shared by drawing, paths and regions so that
// a shape drawn, filled or clipped covers the same pixels.
namespace platform::raster {

// The ellipse inscribed in box, as a closed polygon (the first point is not repeated).
QPolygonF EllipsePolygon(const QRectF& box);
// box with elliptical corners of the given full width and height.
QPolygonF RoundRectPolygon(const QRectF& box, double cornerWidth, double cornerHeight);
// Points of the arc of the ellipse inscribed in box from angle from (radians, counter-clockwise as
// seen with y down) over sweep (negative: clockwise), both ends included.
QPolygonF ArcPolygon(const QRectF& box, double from, double sweep);
// A cubic Bezier spline of 3n + 1 points, flattened; the first point is included.
QPolygonF FlattenBezier(const QPointF* points, int count);

// Horizontal runs [x0, x1) of the pixels within window whose centres lie in box with elliptical
// corners (corners as large as the box give the inscribed ellipse); for regions.
template <typename F>
void ForEachRoundRectRun(const QRectF& box, double cornerWidth, double cornerHeight, const QRect& window,
                         F&& run)
{
    if (box.width() <= 0 || box.height() <= 0)
        return;
    const double rx = std::clamp(cornerWidth / 2, 0.0, box.width() / 2);
    const double ry = std::clamp(cornerHeight / 2, 0.0, box.height() / 2);
    const int yFirst = std::max(window.top(), static_cast<int>(std::ceil(box.top() - 0.5)));
    const int yEnd = std::min(window.bottom() + 1, static_cast<int>(std::ceil(box.bottom() - 0.5)));
    for (int y = yFirst; y < yEnd; ++y) {
        const double yc = y + 0.5;
        double inset = 0;
        double into = 0;
        if (yc < box.top() + ry)
            into = box.top() + ry - yc;
        else if (yc > box.bottom() - ry)
            into = yc - (box.bottom() - ry);
        if (into > 0 && ry > 0) {
            const double t = into / ry;
            if (t >= 1)
                continue;
            inset = rx - rx * std::sqrt(1 - t * t);
        }
        const int x0 = std::max(window.left(), static_cast<int>(std::ceil(box.left() + inset - 0.5)));
        const int x1 = std::min(window.right() + 1, static_cast<int>(std::ceil(box.right() - inset - 0.5)));
        if (x0 < x1)
            run(y, x0, x1);
    }
}

} // namespace platform::raster
