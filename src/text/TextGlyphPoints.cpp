/*
 * Moves, mirrors and scales glyph contour points in the caller's array, and unpacks a packed path
 * buffer into such points. The integer functions round at every call, so chained calls can add up
 * rounding errors; the float ones only narrow to float. Contours handed out by the buffer walk are
 * POINT vectors, which the integer functions can edit directly.
 */
#include "text/TextGlyphPoints.h"

#include "text/TextDeviceContext.h"

#include <cstdint>
#include <cstring>

namespace {

LONG Whole(double v)
{
    return static_cast<LONG>(RoundToInt(v));
}

} // namespace

// The y axis turns over here: with origin (100, 200), the outline point (10, 30) lands at (110,
// 170).
void GlyphPointsToDevice(POINT* points, int count, DPoint origin)
{
    for (int i = 0; i < count; ++i)
        points[i] = POINT{Whole(origin.x + points[i].x), Whole(origin.y - points[i].y)};
}

void GlyphPointsToDeviceF(GlyphPointF* points, int count, DPoint origin)
{
    for (int i = 0; i < count; ++i)
        points[i] = GlyphPointF{static_cast<float>(origin.x + points[i].x),
                                static_cast<float>(origin.y - points[i].y)};
}

// Reflection is twice the centre less the coordinate: about centre.x 50, x 30 becomes 70. With
// both bits set the result is a half turn.
void MirrorGlyphPoints(POINT* points, int count, WORD flip, DPoint centre)
{
    for (int i = 0; i < count; ++i) {
        if (flip & 1)
            points[i].x = Whole(2 * centre.x - points[i].x);
        if (flip & 2)
            points[i].y = Whole(2 * centre.y - points[i].y);
    }
}

void MirrorGlyphPointsF(GlyphPointF* points, int count, WORD flip, DPoint centre)
{
    for (int i = 0; i < count; ++i) {
        if (flip & 1)
            points[i].x = static_cast<float>(2 * centre.x - points[i].x);
        if (flip & 2)
            points[i].y = static_cast<float>(2 * centre.y - points[i].y);
    }
}

void OffsetGlyphPoints(POINT* points, int count, double dx, double dy)
{
    for (int i = 0; i < count; ++i)
        points[i] = POINT{Whole(points[i].x + dx), Whole(points[i].y + dy)};
}

void OffsetGlyphPointsF(GlyphPointF* points, int count, double dx, double dy)
{
    for (int i = 0; i < count; ++i)
        points[i] = GlyphPointF{static_cast<float>(points[i].x + dx), static_cast<float>(points[i].y + dy)};
}

void GlyphDevicePointsToLogical(POINT* points, int count, const platform::DeviceContext& dc, DPoint origin)
{
    for (int i = 0; i < count; ++i) {
        const double x = textdc::DeviceToLogical(dc, points[i].x, false);
        // y is negated before scaling, which keeps its sign because the scale is a magnitude.
        // Rounding waits until the origin is added, so each coordinate is rounded once.
        const double y = textdc::DeviceToLogical(dc, -points[i].y, true);
        points[i] = POINT{Whole(origin.x + x), Whole(origin.y + y)};
    }
}

// The buffer holds a WORD contour count, then for each contour a WORD point count and 8 bytes per
// point. Contours of 3 and 4 points thus take 2 + 26 + 34 = 62 bytes.
bool ForEachGlyphContour(const void* buffer, std::size_t size,
                         const std::function<void(std::vector<POINT>&)>& fn)
{
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    // Copied bytewise because counts and points can sit at unaligned offsets.
    auto readWord = [&](std::size_t at) {
        WORD w = 0;
        std::memcpy(&w, bytes + at, sizeof w);
        return w;
    };
    if (size < sizeof(WORD))
        return false;
    const int contours = readWord(0);
    std::size_t at = sizeof(WORD);
    // Reused for every contour, so fn may change the points but must copy any it wants to keep.
    std::vector<POINT> points;
    for (int c = 0; c < contours; ++c) {
        if (at + sizeof(WORD) > size)
            return false;
        const std::size_t n = readWord(at);
        at += sizeof(WORD);
        // Checked before this contour is read; earlier contours have already gone to fn when false
        // is returned.
        if (at + n * 8 > size)
            return false;
        points.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            std::int32_t xy[2];
            std::memcpy(xy, bytes + at + i * 8, sizeof xy);
            points[i] = POINT{xy[0], xy[1]};
        }
        at += n * 8;
        fn(points);
    }
    return true;
}
