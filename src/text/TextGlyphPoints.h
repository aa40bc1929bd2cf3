#pragma once

#include "platform/gdi/WinTypes.h"
#include "platform/geometry/Geometry.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace platform {
class DeviceContext;
}

// One contour point of a float glyph path.
struct GlyphPointF
{
    float x = 0;
    float y = 0;
};

// Point operations on a glyph's contour points (outline y grows upwards from the glyph origin). The
// integer family rounds half away from zero, the float family does not round.
void GlyphPointsToDevice(POINT* points, int count, DPoint origin);
void GlyphPointsToDeviceF(GlyphPointF* points, int count, DPoint origin);
// flip bit 0 mirrors x about centre.x, bit 1 y about centre.y.
void MirrorGlyphPoints(POINT* points, int count, WORD flip, DPoint centre);
void MirrorGlyphPointsF(GlyphPointF* points, int count, WORD flip, DPoint centre);
void OffsetGlyphPoints(POINT* points, int count, double dx, double dy);
void OffsetGlyphPointsF(GlyphPointF* points, int count, double dx, double dy);
// (x, -y) taken from device to logical units as a size, then moved to origin.
void GlyphDevicePointsToLogical(POINT* points, int count, const platform::DeviceContext& dc, DPoint origin);

// Calls fn for every contour of an integer glyph path buffer of size bytes; false when the buffer's
// counts run past its end (nothing further is read).
bool ForEachGlyphContour(const void* buffer, std::size_t size,
                         const std::function<void(std::vector<POINT>&)>& fn);
