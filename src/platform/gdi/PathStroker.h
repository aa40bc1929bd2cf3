#pragma once

#include "platform/gdi/WinTypes.h"

#include <vector>

namespace platform {

class DeviceContext;

// A point of a float path, laid out as float glyph outlines are.
struct PointF
{
    float x = 0;
    float y = 0;
};

// One closed figure of cubic Bezier pieces: the start point, then two control points and the end
// point of every piece (3n + 1 points). The figure closes back to its start.
using BezierFigure = std::vector<PointF>;

enum class StrokeJoin
{
    Miter,
    Bevel,
    Round
};

// A pen of the stroker: a width in logical units, a solid colour, a join. A mitre longer than
// miterLimit times the width is cut off at that length.
struct StrokePen
{
    float width = 1.0f;
    COLORREF color = 0;
    StrokeJoin join = StrokeJoin::Round;
    float miterLimit = 10.0f;
};

// One boundary of a widened figure, curves flattened.
struct WidenedSubpath
{
    std::vector<PointF> points;
    bool closed = false;
};

// Strokes and widens float paths in the logical units of a device context. What it paints is a
// solid fill of the device context's copy-pen kind, antialiased as those are, whatever the raster
// operation and the selected pen and brush.
class PathStroker
{
public:
    explicit PathStroker(DeviceContext& dc);

    // Strokes all figures as one path; where the strokes overlap they are painted once. False when
    // the pen or a point is not usable (nothing is drawn then).
    bool DrawFigures(const std::vector<BezierFigure>& figures, const StrokePen& pen);
    // The outline of figure stroked with pen, with its curves flattened to within flatness: every
    // boundary of the stroked area. Empty when the pen or a point is not usable.
    static std::vector<WidenedSubpath> Widen(const BezierFigure& figure, const StrokePen& pen,
                                             float flatness);
    // Fills one subpath solid by the nonzero rule.
    bool FillSubpath(const WidenedSubpath& subpath, COLORREF color);

private:
    DeviceContext& m_dc;
};

} // namespace platform
