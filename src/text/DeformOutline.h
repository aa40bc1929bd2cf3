#pragma once

#include "platform/glyphs/GlyphTypes.h"
#include "platform/memory/GlobalMemory.h"
#include "text/BezierMath.h"

#include <cstdint>
#include <vector>

namespace platform {
class DeviceContext;
}

// A glyph's native outline as double cubic segments with the box of their control points, mapped
// into a strip between two curves: what the text part's deformation processor and the art text
// envelope share.
class CDeformOutline
{
public:
    // Fetches and converts the character in dc's font; false for a blank glyph or a failure. The
    // box is that of every control point, widened by the black box of the metrics.
    bool Load(platform::DeviceContext* dc, UINT character);
    // The same from a native outline already fetched.
    bool FromNative(const void* data, std::size_t size, const GLYPHMETRICS& metrics);

    // Maps every control point into the strip between first and second. Along the text (u) is x,
    // across (v) is down from the top; alongY takes u down the glyph and v across it from the left.
    void Map(const BezierCurve& first, const BezierCurve& second, bool alongY);
    void Offset(double dx, double dy);

    // The integer path buffer (points moved by dx, dy and rounded half away from zero), or null. The
    // move is made here rather than by Offset when only the path is wanted: one pass over the points.
    platform::HGLOBAL ToIntegerPath(double dx = 0, double dy = 0) const;

    int ContourCount() const { return static_cast<int>(m_counts.size()); }
    int SegmentCount(int contour) const { return m_counts[static_cast<std::size_t>(contour)]; }
    // The contour's 3 S + 1 points.
    std::vector<DPoint> ContourPoints(int contour) const;
    const GLYPHMETRICS& Metrics() const { return m_metrics; }
    const DRect& Box() const { return m_box; }

private:
    std::vector<std::int32_t> m_counts;
    std::vector<BezierCurve> m_segments;
    GLYPHMETRICS m_metrics{};
    DRect m_box{};
};
