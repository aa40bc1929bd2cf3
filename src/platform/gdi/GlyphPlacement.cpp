/*
 * Turns a run of character codes into flattened polygons in device space. PlaceGlyphs walks each
 * outline with a PlacedSink, which gathers a contour as one chain of cubic control points, maps
 * each point as it arrives, and flattens the chain when the contour ends. TextBand builds a
 * quadrilateral on the same kind of slanted baseline but applies no transform, and AxisScale turns
 * a pair of extents into a scale factor.
 */
#include "platform/gdi/GlyphPlacement.h"

#include "platform/gdi/ShapeGeometry.h"
#include "platform/glyphs/OutlineRules.h"
#include "platform/glyphs/RealisedFont.h"

#include <cmath>

namespace platform::raster {

namespace {

// Collects a glyph's contours, placed at an origin (y turned down) and mapped to the device.
struct PlacedSink
{
    QPointF origin;
    double shrink;
    const QTransform* toDevice;
    std::vector<QPolygonF>* out;
    QPolygonF control;

    void BeginContour(const glyphs::OutlinePoint<double>& p)
    {
        control.clear();
        control << Place(p);
    }
    void Segment(const glyphs::OutlinePoint<double>&, const glyphs::OutlinePoint<double>& c1,
                 const glyphs::OutlinePoint<double>& c2, const glyphs::OutlinePoint<double>& e)
    {
        // The start point is left unused because the chain is taken to end there already, so n
        // segments give 3n + 1 points.
        control << Place(c1) << Place(c2) << Place(e);
    }
    void EndContour()
    {
        // A chain under four points holds no whole cubic piece and adds no polygon.
        if (control.size() >= 4)
            out->push_back(FlattenBezier(control.constData(), static_cast<int>(control.size())));
    }
    QPointF Place(const glyphs::OutlinePoint<double>& p) const
    {
        return toDevice->map(QPointF(origin.x() + p.x * shrink, origin.y() - p.y * shrink));
    }
};

} // namespace

double AxisScale(LONG viewport, LONG window)
{
    // The cast avoids integer division, and the absolute value drops the sign of a mirrored axis:
    // -1 over 2 gives 0.5.
    return window == 0 ? 1.0 : std::abs(double(viewport) / window);
}

std::vector<QPolygonF> PlaceGlyphs(glyphs::RealisedFont& font, const std::vector<UINT>& codes,
                                   const std::vector<double>& advances, QPointF baseline, double cosE,
                                   double sinE, double shrink, const QTransform& toDevice)
{
    std::vector<QPolygonF> polygons;
    double pen = 0;
    // The shorter of the two vectors ends the run.
    for (std::size_t i = 0; i < codes.size() && i < advances.size(); ++i) {
        const auto glyph = font.Glyph(codes[i]);
        if (!glyph->native.empty()) {
            PlacedSink sink{QPointF(baseline.x() + pen * cosE, baseline.y() - pen * sinE),
                            shrink,
                            &toDevice,
                            &polygons,
                            {}};
            glyphs::WalkOutline<double>(glyph->native.data(), glyph->native.size(), sink);
        }
        // Glyphs without an outline, such as a space, still move the pen.
        pen += advances[i];
    }
    return polygons;
}

QPolygonF TextBand(QPointF baseline, double cosE, double sinE, double from, double to, double a, double b)
{
    auto at = [&](double u, double v) {
        // With cosE 0 and sinE 1, u runs up the device and v runs to the left.
        return QPointF(baseline.x() + u * cosE - v * sinE, baseline.y() - (u * sinE + v * cosE));
    };
    return QPolygonF{at(from, a), at(to, a), at(to, b), at(from, b)};
}

} // namespace platform::raster
