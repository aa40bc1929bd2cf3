#include "platform/gdi/StretchTaps.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace platform::raster {

StretchTaps::StretchTaps(int first, int count, int n, int srcStart, int srcLength, bool mirror, int lo,
                         int hi)
    : m_lo(lo), m_hi(hi)
{
    m_lowest = INT_MAX;
    m_highest = INT_MIN;
    m_start.reserve(static_cast<std::size_t>(count) + 1);
    const double scale = static_cast<double>(srcLength) / n;
    // A shrinking pixel covers at most scale + 2 source pixels, a growing one two.
    const std::size_t perPixel = srcLength > n ? static_cast<std::size_t>(scale) + 2 : 2;
    m_taps.reserve(static_cast<std::size_t>(count) * perPixel);
    m_exact.reserve(m_taps.capacity());
    for (int i = 0; i < count; ++i) {
        const long long d = static_cast<long long>(first) + i;
        const double k = static_cast<double>(mirror ? n - 1 - d : d);
        const std::size_t groupStart = m_taps.size();
        m_start.push_back(groupStart);
        if (srcLength == n) {
            Add(srcStart + static_cast<int>(k), 1.0);
        } else if (srcLength > n) {
            // Every source pixel the destination pixel covers, by the length it covers.
            const double a = k * scale;
            const double b = a + scale;
            for (long long j = static_cast<long long>(std::floor(a)); j < b; ++j)
                Add(srcStart + static_cast<int>(j), std::min<double>(b, j + 1) - std::max<double>(a, j));
        } else {
            // The destination pixel's centre between the two source centres around it.
            const double s = (k + 0.5) * scale - 0.5;
            const double j = std::floor(s);
            const double f = s - j;
            Add(srcStart + static_cast<int>(j), 1.0 - f);
            Add(srcStart + static_cast<int>(j) + 1, f);
        }
        CloseGroup(groupStart);
    }
    m_start.push_back(m_taps.size());
    m_exact.clear();
    m_exact.shrink_to_fit();
}

void StretchTaps::Add(int index, double weight)
{
    if (weight <= 0)
        return;
    m_taps.push_back({std::clamp(index, m_lo, m_hi), 0});
    m_exact.push_back(weight);
    m_lowest = std::min(m_lowest, m_taps.back().index);
    m_highest = std::max(m_highest, m_taps.back().index);
}

// Rounds the group's weights to fixed point; the largest takes what rounding left over, so that a
// flat picture stays exactly flat.
void StretchTaps::CloseGroup(std::size_t groupStart)
{
    double total = 0;
    for (std::size_t t = groupStart; t < m_taps.size(); ++t)
        total += m_exact[t];
    std::uint32_t given = 0;
    std::size_t largest = groupStart;
    for (std::size_t t = groupStart; t < m_taps.size(); ++t) {
        m_taps[t].weight = static_cast<std::uint32_t>(std::lround(m_exact[t] / total * kOne));
        given += m_taps[t].weight;
        if (m_exact[t] > m_exact[largest])
            largest = t;
    }
    if (m_taps.size() > groupStart)
        m_taps[largest].weight += kOne - given;
}

} // namespace platform::raster
