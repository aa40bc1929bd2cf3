#pragma once

#include <cstdint>
#include <vector>

namespace platform::raster {

// The source pixels a smoothing stretch blends for each destination pixel along one axis, with
// weights in 1/65536 that add up to one: the average of the covered area where the picture shrinks,
// the two nearest pixels' linear blend where it grows, the pixel itself at the same size.
class StretchTaps
{
public:
    static constexpr std::uint32_t kOne = 1u << 16;

    struct Tap
    {
        int index;
        std::uint32_t weight;
    };

    // Destination pixels [first, first + count) of n stretched over the source pixels
    // [srcStart, srcStart + srcLength), turned over when mirrored; taps are kept within [lo, hi].
    StretchTaps(int first, int count, int n, int srcStart, int srcLength, bool mirror, int lo, int hi);

    // The taps of destination pixel first + i.
    const Tap* Begin(int i) const { return m_taps.data() + m_start[i]; }
    const Tap* End(int i) const { return m_taps.data() + m_start[i + 1]; }
    int Lowest() const { return m_lowest; }
    int Highest() const { return m_highest; }

private:
    void Add(int index, double weight);
    void CloseGroup(std::size_t groupStart);

    std::vector<Tap> m_taps;
    std::vector<std::size_t> m_start;
    std::vector<double> m_exact;
    int m_lo;
    int m_hi;
    int m_lowest = 0;
    int m_highest = -1;
};

} // namespace platform::raster
