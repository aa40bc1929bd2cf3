/*
 * Keeps the on/off phase of a styled pen while Segment walks or skips pixels; a style without a
 * pattern is on at each step.
 */
#include "platform/gdi/CosmeticLine.h"

#include "platform/gdi/GdiConstants.h"

namespace platform::raster {

namespace {

constexpr int kDash[] = {18, 6};
constexpr int kDot[] = {3, 3};
constexpr int kDashDot[] = {9, 6, 3, 6};
constexpr int kDashDotDot[] = {9, 3, 3, 3, 3, 3};

} // namespace

CosmeticLine::CosmeticLine(DWORD style)
{
    switch (style & PS_STYLE_MASK) {
    case PS_DASH:
        m_pattern = kDash;
        m_count = 2;
        break;
    case PS_DOT:
        m_pattern = kDot;
        m_count = 2;
        break;
    case PS_DASHDOT:
        m_pattern = kDashDot;
        m_count = 4;
        break;
    case PS_DASHDOTDOT:
        m_pattern = kDashDotDot;
        m_count = 6;
        break;
    default:
        return;
    }
    for (int i = 0; i < m_count; ++i)
        m_total += m_pattern[i];
}

bool CosmeticLine::Advance()
{
    if (!m_pattern)
        return true;
    int element = 0;
    // Even elements are on, odd ones off: with {18, 6} phase 20 leaves rest 2 in element 1, a gap.
    for (int rest = m_phase; rest >= m_pattern[element]; ++element)
        rest -= m_pattern[element];
    m_phase = (m_phase + 1) % m_total;
    return (element & 1) == 0;
}

void CosmeticLine::Skip(long long steps)
{
    // Reducing steps first keeps the sum small enough for int however long the skipped run is.
    if (m_pattern && steps > 0)
        m_phase = static_cast<int>((m_phase + steps % m_total) % m_total);
}

} // namespace platform::raster
