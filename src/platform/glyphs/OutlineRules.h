#pragma once

#include "platform/glyphs/GlyphTypes.h"

#include <bit>
#include <cstddef>
#include <cstdint>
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

// The rules for one curve record: whether its type and point count are allowed (a quadratic run
// has at least two points, a cubic record a multiple of three) and the segments it makes (one per
// line point, one per quadratic after the first point of a run, one per three cubic points).
constexpr bool IsWellFormedRecord(WORD type, WORD count)
{
    switch (type) {
    case TT_PRIM_LINE:
        return count >= 1;
    case TT_PRIM_QSPLINE:
        return count >= 2;
    case TT_PRIM_CSPLINE:
        return count >= 3 && count % 3 == 0;
    default:
        return false;
    }
}

constexpr long RecordSegments(WORD type, WORD count)
{
    if (type == TT_PRIM_LINE)
        return count;
    if (type == TT_PRIM_CSPLINE)
        return count / 3;
    return count - 1;
}

namespace detail {

static_assert(std::endian::native == std::endian::little, "a FIXED's bytes are its raw 16.16 value's");

// A fixed value is raw / 65536 exactly, whole part and fraction together; rounding raw to Real and
// then scaling by a power of two gives what rounding the sum of the two parts once would.
template <typename Real> OutlinePoint<Real> ReadPoint(const unsigned char* p)
{
    std::int32_t raw[2];
    std::memcpy(raw, p, sizeof raw);
    return {static_cast<Real>(raw[0]) / static_cast<Real>(65536),
            static_cast<Real>(raw[1]) / static_cast<Real>(65536)};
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

// The sizing pass: checks the buffer as IsWellFormedOutline does and counts its contours and the
// cubic segments the rules make of it, without working out any point. False for a malformed buffer.
bool CountOutline(const void* data, std::size_t size, int* contours, long* segments);

// Walks a buffer that CountOutline or IsWellFormedOutline accepted.
template <typename Real, typename Sink>
void WalkWellFormedOutline(const void* data, std::size_t size, Sink& sink)
{
    using P = OutlinePoint<Real>;
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t offset = 0;
    while (offset < size) {
        TTPOLYGONHEADER header;
        std::memcpy(&header, bytes + offset, sizeof header);
        const std::size_t end = offset + header.cb;
        const unsigned char* startRaw = bytes + offset + 8;
        const unsigned char* lastRaw = startRaw;
        const P start = detail::ReadPoint<Real>(startRaw);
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
                P control = point(0);
                for (int i = 0; i + 1 < count; ++i) {
                    const P following = point(i + 1);
                    const P next = i + 2 < count ? detail::Mid(control, following) : following;
                    detail::Quadratic(sink, current, control, next);
                    current = next;
                    control = following;
                }
            }
            at += 4 + 8 * std::size_t(count);
            lastRaw = bytes + at - sizeof(POINTFX);
        }
        // Compared as stored: two fixed values may meet in a float.
        if (std::memcmp(lastRaw, startRaw, sizeof(POINTFX)) != 0)
            detail::Line(sink, current, start);
        sink.EndContour();
        offset = end;
    }
}

// Walks the buffer; false (having called nothing) when it is malformed.
template <typename Real, typename Sink> bool WalkOutline(const void* data, std::size_t size, Sink& sink)
{
    if (!IsWellFormedOutline(data, size))
        return false;
    WalkWellFormedOutline<Real>(data, size, sink);
    return true;
}

} // namespace platform::glyphs
