#pragma once

#include "platform/glyphs/GlyphTypes.h"

#include <cstddef>
#include <cstring>

// The one rule set that turns a native glyph outline (contour headers and curve records) into
// closed contours of cubic Bezier segments. Every consumer walks the same rules and writes its own
// output form through a sink:
//   sink.BeginContour(start)            once per contour
//   sink.Segment(p0, p1, p2, p3)        per cubic segment, in order
//   sink.EndContour()
// Points are OutlinePoint<Real>; Real is double or float, and all arithmetic is done in it.
namespace platform::glyphs {

template <typename Real> struct OutlinePoint
{
    Real x;
    Real y;
};

// True when the buffer is a whole native outline: contour headers whose byte lengths fill it
// exactly, each filled exactly by one or more curve records of known types (a quadratic run has at
// least two points, a cubic record a multiple of three). contours gets the contour count.
bool IsWellFormedOutline(const void* data, std::size_t size, int* contours = nullptr);

namespace detail {

template <typename Real> OutlinePoint<Real> ReadPoint(const unsigned char* p)
{
    POINTFX fx;
    std::memcpy(&fx, p, sizeof fx);
    return {static_cast<Real>(fx.x.value) + static_cast<Real>(fx.x.fract) / static_cast<Real>(65536),
            static_cast<Real>(fx.y.value) + static_cast<Real>(fx.y.fract) / static_cast<Real>(65536)};
}

template <typename Real> OutlinePoint<Real> Mid(OutlinePoint<Real> a, OutlinePoint<Real> b)
{
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

template <typename Real, typename Sink> void Line(Sink& sink, OutlinePoint<Real> a, OutlinePoint<Real> b)
{
    sink.Segment(a, OutlinePoint<Real>{(2 * a.x + b.x) / 3, (2 * a.y + b.y) / 3},
                 OutlinePoint<Real>{(a.x + 2 * b.x) / 3, (a.y + 2 * b.y) / 3}, b);
}

template <typename Real, typename Sink>
void Quadratic(Sink& sink, OutlinePoint<Real> a, OutlinePoint<Real> q, OutlinePoint<Real> b)
{
    sink.Segment(a, OutlinePoint<Real>{(a.x + 2 * q.x) / 3, (a.y + 2 * q.y) / 3},
                 OutlinePoint<Real>{(2 * q.x + b.x) / 3, (2 * q.y + b.y) / 3}, b);
}

} // namespace detail

// Walks a buffer that IsWellFormedOutline accepted; false (having called nothing) otherwise.
template <typename Real, typename Sink> bool WalkOutline(const void* data, std::size_t size, Sink& sink)
{
    if (!IsWellFormedOutline(data, size))
        return false;
    using P = OutlinePoint<Real>;
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t offset = 0;
    while (offset < size) {
        TTPOLYGONHEADER header;
        std::memcpy(&header, bytes + offset, sizeof header);
        const std::size_t end = offset + header.cb;
        const P start = detail::ReadPoint<Real>(bytes + offset + 8);
        P current = start;
        sink.BeginContour(start);
        std::size_t at = offset + sizeof header;
        while (at < end) {
            WORD type = 0;
            WORD count = 0;
            std::memcpy(&type, bytes + at, 2);
            std::memcpy(&count, bytes + at + 2, 2);
            const unsigned char* pts = bytes + at + 4;
            auto point = [pts](int i) { return detail::ReadPoint<Real>(pts + 8 * i); };
            if (type == TT_PRIM_LINE) {
                for (int i = 0; i < count; ++i) {
                    const P next = point(i);
                    detail::Line(sink, current, next);
                    current = next;
                }
            } else if (type == TT_PRIM_CSPLINE) {
                for (int i = 0; i + 2 < count; i += 3) {
                    const P end3 = point(i + 2);
                    sink.Segment(current, point(i), point(i + 1), end3);
                    current = end3;
                }
            } else {
                // A quadratic B-spline run: between two off-curve points lies their midpoint.
                for (int i = 0; i + 1 < count; ++i) {
                    const P next = i + 2 < count ? detail::Mid(point(i), point(i + 1)) : point(i + 1);
                    detail::Quadratic(sink, current, point(i), next);
                    current = next;
                }
            }
            at += 4 + 8 * std::size_t(count);
        }
        if (current.x != start.x || current.y != start.y)
            detail::Line(sink, current, start);
        sink.EndContour();
        offset = end;
    }
    return true;
}

// Counts the segments of each contour (the sizing pass).
struct SegmentCounter
{
    int contours = 0;
    long segments = 0;

    template <typename P> void BeginContour(const P&) { ++contours; }
    template <typename P> void Segment(const P&, const P&, const P&, const P&) { ++segments; }
    void EndContour() {}
};

} // namespace platform::glyphs
