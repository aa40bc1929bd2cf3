#pragma once

#include "platform/gdi/WinTypes.h"
#include "platform/geometry/Geometry.h"

#include <cstddef>
#include <cstdint>

namespace platform {
class DeviceContext;
}

// The glyph-outline buffers the outline converters hand out, each in a movable global block that
// the caller frees. Coordinates are device units of the selected font, y growing upwards from the
// glyph origin.

// One contour of CTTBezier's buffer: the point count N = 3 x segments + 1 and four reserved bytes,
// followed by N DPoints (the start point, then two control points and the end point per segment;
// the last point is the start point again). The next contour follows the points.
struct GLYPH_CONTOUR
{
    std::int32_t pointCount;
    std::uint32_t reserved;

    const DPoint* Points() const { return reinterpret_cast<const DPoint*>(this + 1); }
    const GLYPH_CONTOUR* Next() const
    {
        return reinterpret_cast<const GLYPH_CONTOUR*>(reinterpret_cast<const std::byte*>(this + 1) +
                                                      sizeof(DPoint) * static_cast<std::size_t>(pointCount));
    }
};
static_assert(sizeof(GLYPH_CONTOUR) == 8 && offsetof(GLYPH_CONTOUR, reserved) == 4);

// One segment record of CLayFont::OutlineToBezier's buffer, which holds per contour an int32 segment
// count followed by that many records. Each segment's end point is the next one's start point.
struct GLYPH_SEGMENT
{
    float x[4]; // start, first control, second control, end
    float y[4];
};
static_assert(sizeof(GLYPH_SEGMENT) == 32 && offsetof(GLYPH_SEGMENT, y) == 16);

// What CLayFont::CharToPath and CharToTransformedPath are asked for.
struct GLYPH_REQUEST
{
    platform::DeviceContext* dc; // with the font selected
    UINT character;              // a byte, or lead byte x 256 + trail byte
    WORD reserved1;              // not read; callers pass 0
    WORD reserved2;
    double dx; // offsets added to every point
    double dy;
};

// The packed path buffer (no padding): a WORD contour count, then per contour a WORD point count
// N = 3 x segments + 1 and N points, int32 pairs from CharToPath or float pairs from
// CharToTransformedPath: the four points of the first segment, then the last three of every further
// one.
#pragma pack(push, 1)
struct GLYPH_PATH
{
    WORD contourCount;
};
#pragma pack(pop)
static_assert(sizeof(GLYPH_PATH) == 2);
