/*
 * Works out which ticks and numbers a millimetre ruler shows at a given zoom. Choose picks three
 * step sizes; SeriesMarks walks one of them outward from the origin in both directions, and Ticks
 * and Numbers build on its result. Each position is computed from the origin instead of by adding
 * up pixel steps, so rounding errors do not accumulate along the ruler.
 */
#include "edit/RulerScale.h"

#include "platform/math/MulDiv.h"

#include <algorithm>
#include <cstdint>
#include <map>

namespace {

constexpr int kMinSeriesSpacing = 5;

struct Mark
{
    int pos;
    int valueMm;
};

// A multiple of step (at least step) below the millimetres that pixels span, so that a loop starting
// there skips only ticks that lie out of view.
int StartK(const RulerScale::Geometry& g, int stepMm, long long pixels)
{
    if (pixels <= 0)
        return stepMm;
    // At 200 pixels per 100 mm with step 10, 500 pixels are 250 mm and k becomes 240: the extra
    // step back is a margin for rounding.
    const long long mm = pixels * g.lengthMm / g.extent;
    const long long k = mm / stepMm * stepMm - stepMm;
    // The upper limit leaves the loops room to add a step to k without overflowing int.
    return static_cast<int>(std::clamp<long long>(k, stepMm, INT32_MAX / 2));
}

// The ticks of one series inside [visibleStart, visibleEnd), ascending, with their millimetre values.
std::vector<Mark> SeriesMarks(const RulerScale::Geometry& g, int stepMm)
{
    std::vector<Mark> marks;
    // The tests on extent and length also protect the divisions in StartK and Span.
    if (g.extent <= 0 || g.lengthMm <= 0 || stepMm <= 0 || RulerScale::Span(g, stepMm) < kMinSeriesSpacing)
        return marks;
    // Before the origin, walking away from it while above the visible start.
    std::vector<Mark> before;
    for (int k = StartK(g, stepMm, static_cast<long long>(g.origin) - g.visibleEnd); k <= INT32_MAX / 2;
         k += stepMm) {
        const int offset = RulerScale::Span(g, k);
        const long long pos = static_cast<long long>(g.origin) - offset;
        if (offset < 0 || pos <= g.visibleStart)
            break;
        if (pos < g.visibleEnd)
            before.push_back({static_cast<int>(pos), -k});
    }
    // The walk ran away from the origin, so its marks are reversed to ascend.
    marks.assign(before.rbegin(), before.rend());
    // From the origin on, while below the visible end.
    const int first = g.origin >= g.visibleStart
                          ? 0
                          : StartK(g, stepMm, static_cast<long long>(g.visibleStart) - g.origin) - stepMm;
    // The tick at the origin, k = 0, belongs to this loop alone; the one above starts a full step
    // away, so zero is not listed twice.
    for (int k = first; k <= INT32_MAX / 2; k += stepMm) {
        const int offset = RulerScale::Span(g, k);
        const long long pos = static_cast<long long>(g.origin) + offset;
        if (offset < 0 || pos >= g.visibleEnd)
            break;
        if (pos >= g.visibleStart)
            marks.push_back({static_cast<int>(pos), k});
    }
    return marks;
}

} // namespace

RulerScale RulerScale::Choose(int extent, int lengthMm, int crossLengthMm)
{
    // Pixels per 10 mm: 630 pixels for a 210 mm side give 30, which selects 2/10/20.
    const int p10 = platform::MulDiv(extent, 10, lengthMm);
    if (std::max(lengthMm, crossLengthMm) < 100 || p10 > 45)
        return {1, 5, 10};
    if (p10 > 22)
        return {2, 10, 20};
    if (p10 >= 12)
        return {5, 25, 50};
    return {10, 50, 100};
}

int RulerScale::Span(const Geometry& geometry, int mm)
{
    return platform::MulDiv(geometry.extent, mm, geometry.lengthMm);
}

std::vector<int> RulerScale::SeriesPositions(const Geometry& geometry, int stepMm)
{
    std::vector<int> positions;
    for (const Mark& mark : SeriesMarks(geometry, stepMm))
        positions.push_back(mark.pos);
    return positions;
}

std::vector<RulerScale::Tick> RulerScale::Ticks(const Geometry& geometry) const
{
    std::map<int, int> kinds;
    const int steps[] = {minorMm, mediumMm, majorMm};
    for (int kind = kMinor; kind <= kMajor; ++kind) {
        for (int pos : SeriesPositions(geometry, steps[kind])) {
            // The series overlap: with 1/5/10 the tick at 10 mm occurs in all three and ends as
            // kMajor. The map merges them by pixel position and keeps the order ascending.
            int& k = kinds.try_emplace(pos, kind).first->second;
            k = std::max(k, kind);
        }
    }
    std::vector<Tick> ticks;
    ticks.reserve(kinds.size());
    for (const auto& [pos, kind] : kinds)
        ticks.push_back({pos, kind});
    return ticks;
}

std::vector<RulerScale::Number> RulerScale::Numbers(const Geometry& geometry, int labelWidth) const
{
    std::vector<Number> numbers;
    // With 20 mm spanning 60 pixels, labels up to 58 pixels wide are written at every major tick.
    const bool onlyZero = Span(geometry, majorMm) < labelWidth + 2;
    for (const Mark& mark : SeriesMarks(geometry, majorMm)) {
        if (!onlyZero || mark.valueMm == 0)
            numbers.push_back({mark.pos, mark.valueMm});
    }
    return numbers;
}
