#pragma once

#include "platform/gdi/WinTypes.h"

#include <QPoint>
#include <QRect>

#include <algorithm>
#include <cstdlib>

namespace platform::raster {

// One-pixel lines: each segment covers its first point and not its last, one pixel per step along
// the major axis, so a polyline drawn with an inverting pen touches every pixel once and drawing it
// again erases it. Styled pens count their pattern in those pixels and the count runs on from
// segment to segment of one polyline, so a dotted frame keeps its rhythm round the corners. The
// patterns (pixels on, off, ...) are fixed pixel lengths, the same at every zoom:
//   PS_DASH        18 on, 6 off
//   PS_DOT         3 on, 3 off
//   PS_DASHDOT     9 on, 6 off, 3 on, 6 off
//   PS_DASHDOTDOT  9 on, 3 off, 3 on, 3 off, 3 on, 3 off
class CosmeticLine
{
public:
    explicit CosmeticLine(DWORD style);

    // Calls plot(x, y, on) for every pixel of [from, to) inside bounds; on is false in the gaps of a
    // styled pen. Steps outside bounds are counted without being walked.
    template <typename F> void Segment(QPoint from, QPoint to, const QRect& bounds, F&& plot)
    {
        const long long dx = static_cast<long long>(to.x()) - from.x();
        const long long dy = static_cast<long long>(to.y()) - from.y();
        const long long n = std::max(std::llabs(dx), std::llabs(dy));
        if (n == 0)
            return;
        const bool xMajor = std::llabs(dx) >= std::llabs(dy);
        const long long majorStart = xMajor ? from.x() : from.y();
        const long long minorStart = xMajor ? from.y() : from.x();
        const int majorSign = (xMajor ? dx : dy) < 0 ? -1 : 1;
        const int minorSign = (xMajor ? dy : dx) < 0 ? -1 : 1;
        const long long minorSpan = std::llabs(xMajor ? dy : dx);
        // The minor coordinate rounds to the nearest pixel, halves toward the start.
        auto minorStep = [&](long long i) { return (2 * i * minorSpan + n - 1) / (2 * n); };
        const long long majorMin = xMajor ? bounds.left() : bounds.top();
        const long long majorMax = xMajor ? bounds.right() : bounds.bottom();
        const long long minorMin = xMajor ? bounds.top() : bounds.left();
        const long long minorMax = xMajor ? bounds.bottom() : bounds.right();

        // Both coordinates move monotonically, so the steps inside bounds form one range.
        long long lo = 0;
        long long hi = n - 1;
        if (majorSign > 0) {
            lo = std::max(lo, majorMin - majorStart);
            hi = std::min(hi, majorMax - majorStart);
        } else {
            lo = std::max(lo, majorStart - majorMax);
            hi = std::min(hi, majorStart - majorMin);
        }
        const long long stepMin = minorSign > 0 ? minorMin - minorStart : minorStart - minorMax;
        const long long stepMax = minorSign > 0 ? minorMax - minorStart : minorStart - minorMin;
        lo = std::max(lo, FirstStep(n, [&](long long i) { return minorStep(i) >= stepMin; }));
        hi = std::min(hi, FirstStep(n, [&](long long i) { return minorStep(i) > stepMax; }) - 1);
        if (lo > hi) {
            Skip(n);
            return;
        }
        Skip(lo);
        for (long long i = lo; i <= hi; ++i) {
            const long long major = majorStart + majorSign * i;
            const long long minor = minorStart + minorSign * minorStep(i);
            const long long x = xMajor ? major : minor;
            const long long y = xMajor ? minor : major;
            plot(static_cast<int>(x), static_cast<int>(y), Advance());
        }
        Skip(n - 1 - hi);
    }

private:
    // The first step in [0, n) where a predicate that turns true once holds, or n.
    template <typename G> static long long FirstStep(long long n, G&& holds)
    {
        long long lo = 0;
        long long hi = n;
        while (lo < hi) {
            const long long mid = lo + (hi - lo) / 2;
            if (holds(mid))
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    }

    bool Advance();
    void Skip(long long steps);

    const int* m_pattern = nullptr;
    int m_count = 0;
    int m_total = 0;
    int m_phase = 0;
};

} // namespace platform::raster
