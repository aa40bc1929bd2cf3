#pragma once

#include "platform/gdi/GdiConstants.h"
#include "platform/gdi/WinTypes.h"

namespace platform {

// A pen as a value. A pen of width 0, and an extended cosmetic pen, is one device pixel wide at
// every zoom. Other widths are logical units: a pen that comes out wider than one device pixel is
// drawn geometric (with its end caps and joins; a CreatePen pen has round ones and draws its dashes
// solid), a narrower one as one pixel with its style.
class Pen
{
public:
    // The stock black pen.
    Pen() = default;
    // CreatePen: styled pens wider than one unit draw solid; their ends and joins are round.
    Pen(int style, int width, COLORREF color);

    // ExtCreatePen with a solid brush: style carries the type, end cap and join bits.
    static Pen Extended(DWORD style, DWORD width, COLORREF color);
    static Pen Stock(int object);

    bool CreatePen(int style, int width, COLORREF color);

    DWORD Style() const { return m_style & PS_STYLE_MASK; }
    DWORD EndCap() const { return m_style & PS_ENDCAP_MASK; }
    DWORD Join() const { return m_style & PS_JOIN_MASK; }
    bool IsNull() const { return Style() == PS_NULL; }
    bool IsGeometric() const { return (m_style & PS_TYPE_MASK) == PS_GEOMETRIC; }
    int Width() const { return m_width; }
    COLORREF Color() const { return m_color; }

    bool operator==(const Pen&) const = default;

private:
    DWORD m_style = PS_SOLID;
    int m_width = 0;
    COLORREF m_color = RGB(0, 0, 0);
};

} // namespace platform
