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
    m_left = m_pattern[0];
}

bool CosmeticLine::Advance()
{
    if (!m_pattern)
        return true;
    const bool on = (m_index & 1) == 0;
    if (--m_left == 0) {
        m_index = (m_index + 1) % m_count;
        m_left = m_pattern[m_index];
    }
    return on;
}

} // namespace platform::raster
