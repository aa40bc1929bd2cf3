#pragma once

#include <cstdint>

namespace platform {

// a × b / c through 64 bits, rounded half away from zero; -1 for a zero divisor or a result beyond
// 32 bits, the answer image and layout code expects for a failed scale.
inline int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const std::int64_t p = static_cast<std::int64_t>(a) * b;
    const std::int64_t d = c < 0 ? -static_cast<std::int64_t>(c) : c;
    const std::int64_t magnitude = ((p < 0 ? -p : p) + d / 2) / d;
    const std::int64_t q = ((p < 0) != (c < 0)) ? -magnitude : magnitude;
    if (q > INT32_MAX || q < INT32_MIN)
        return -1;
    return static_cast<int>(q);
}

} // namespace platform
