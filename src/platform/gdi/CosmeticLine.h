#pragma once

#include "platform/gdi/WinTypes.h"

#include <QPoint>

#include <cstdlib>

namespace platform::raster {

// One-pixel lines as the original platform draws them: each segment covers its first point and not
// its last, one pixel per step along the major axis. Styled pens count their pattern in those
// pixels and the count runs on from segment to segment of one polyline. The patterns (pixels on,
// off, ...) are those of the original display drivers:
//   PS_DASH        18 on, 6 off
//   PS_DOT         3 on, 3 off
//   PS_DASHDOT     9 on, 6 off, 3 on, 6 off
//   PS_DASHDOTDOT  9 on, 3 off, 3 on, 3 off, 3 on, 3 off
class CosmeticLine
{
public:
    explicit CosmeticLine(DWORD style);

    // Calls plot(x, y, on) for every pixel of [from, to); on is false in the gaps of a styled pen.
    template <typename F> void Segment(QPoint from, QPoint to, F&& plot)
    {
        const long long dx = static_cast<long long>(to.x()) - from.x();
        const long long dy = static_cast<long long>(to.y()) - from.y();
        const long long adx = std::llabs(dx);
        const long long ady = std::llabs(dy);
        const long long n = adx > ady ? adx : ady;
        const int sx = dx < 0 ? -1 : 1;
        const int sy = dy < 0 ? -1 : 1;
        for (long long i = 0; i < n; ++i) {
            // The minor coordinate rounds to the nearest pixel, halves toward the start.
            long long x;
            long long y;
            if (adx >= ady) {
                x = from.x() + sx * i;
                y = from.y() + sy * ((2 * i * ady + n - 1) / (2 * n));
            } else {
                y = from.y() + sy * i;
                x = from.x() + sx * ((2 * i * adx + n - 1) / (2 * n));
            }
            plot(static_cast<int>(x), static_cast<int>(y), Advance());
        }
    }

private:
    bool Advance();

    const int* m_pattern = nullptr;
    int m_count = 0;
    int m_index = 0;
    int m_left = 0;
};

} // namespace platform::raster
