#include "platform/gdi/Pen.h"

namespace platform {

Pen::Pen(int style, int width, COLORREF color)
{
    CreatePen(style, width, color);
}

bool Pen::CreatePen(int style, int width, COLORREF color)
{
    const DWORD s = static_cast<DWORD>(style) & PS_STYLE_MASK;
    if (s > PS_INSIDEFRAME)
        return false;
    m_width = width < 0 ? 0 : width;
    m_color = color & 0xFFFFFF;
    // Wider pens are geometric with round ends and joins, and their dash styles draw solid.
    if (m_width > 1)
        m_style = PS_GEOMETRIC | PS_ENDCAP_ROUND | PS_JOIN_ROUND | (s == PS_NULL ? PS_NULL : PS_SOLID);
    else
        m_style = s == PS_INSIDEFRAME ? PS_SOLID : s;
    return true;
}

Pen Pen::Extended(DWORD style, DWORD width, COLORREF color)
{
    Pen pen;
    pen.m_style = style;
    pen.m_color = color & 0xFFFFFF;
    if (pen.IsGeometric())
        pen.m_width = static_cast<int>(width > 0x7FFFFFF ? 0x7FFFFFF : width);
    else
        pen.m_width = 0; // cosmetic: one device pixel at every zoom
    if (pen.Style() == PS_INSIDEFRAME)
        pen.m_style = (style & ~PS_STYLE_MASK) | PS_SOLID;
    return pen;
}

Pen Pen::Stock(int object)
{
    switch (object) {
    case WHITE_PEN:
        return Pen(PS_SOLID, 0, RGB(255, 255, 255));
    case NULL_PEN:
        return Pen(PS_NULL, 0, 0);
    default:
        return Pen();
    }
}

} // namespace platform
