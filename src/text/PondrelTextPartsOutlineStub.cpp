// Stand-ins until the outline pens and ring stroking arrive; removed with them.
#include "text/PondrelTextParts.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/gdi/Pen.h"
#include "text/TextDeviceContext.h"

#include <algorithm>
#include <cmath>

// On false pen is left untouched, and SelectDrawObjects then falls back to the null pen.
bool CPondrelTextParts::CreateOutlinePen(platform::DeviceContext& dc, platform::Pen& pen, WORD join,
                                         bool deviceUnits) const
{
    if (m_style.outline == 0)
        return false;
    // Type 6 takes the width from outlineWidth, the other types give ten times their number, both
    // in thousandths of the size. At size 720, type 5 and 600 units an inch, w is 50, e rounds
    // 12.7 to 13, and 13 / 254 * 600 gives a width of 31.
    const int w = m_style.outlineWidthType == 6 ? m_style.outlineWidth : m_style.outlineWidthType * 10;
    const int e = RoundToInt(m_style.size * 25.4 / 72.0 * w / 1000.0);
    double width = RoundToInt(e / 254.0 * m_dUnitsPerInch);
    if (deviceUnits)
        width = std::round(textdc::LogicalToDevice(dc, width, false));
    // Small text or a thin setting can round to 0 above, and the outline still gets a width of 1.
    width = std::max(1.0, width);
    // Joins other than 1 and 2, 0 included, come out round.
    const DWORD joinBits = join == 1 ? PS_JOIN_MITER : join == 2 ? PS_JOIN_BEVEL : PS_JOIN_ROUND;
    pen = platform::Pen::Extended(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | joinBits,
                                  static_cast<DWORD>(width), m_style.outlineColor);
    return true;
}

bool CPondrelTextParts::SetupRingPen(platform::DeviceContext&, WORD, bool, TextRingPen*) const
{
    return false;
}

void CPondrelTextParts::RingsToSingleOutline() {}

void CPondrelTextParts::SetRingsFlag(TEXT_STYLE& style, bool on)
{
    style.ringFlags = on ? (style.ringFlags | 1) : (style.ringFlags & ~1);
}

bool CPondrelTextParts::DrawGlyphOutlineRings(platform::DeviceContext&, int, double, double,
                                              const TEXT_DRAW_FRAME&, const TextRingPen&)
{
    return false;
}
