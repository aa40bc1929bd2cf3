#pragma once

#include "platform/gdi/GdiConstants.h"
#include "platform/gdi/WinTypes.h"

namespace platform {

// A brush as a value: solid, hatched (8 x 8 device-pixel patterns aligned to the device origin) or
// null.
class Brush
{
public:
    // The stock white brush.
    Brush() = default;
    explicit Brush(COLORREF color);
    Brush(int hatchStyle, COLORREF color);

    static Brush Null();
    static Brush Stock(int object);

    bool CreateSolidBrush(COLORREF color);
    bool CreateHatchBrush(int hatchStyle, COLORREF color);

    UINT Style() const { return m_style; }
    int Hatch() const { return m_hatch; }
    COLORREF Color() const { return m_color; }
    bool IsNull() const { return m_style == BS_NULL; }

    // True where the hatch pattern has a line at device pixel (x, y).
    bool HatchBit(int x, int y) const;

    bool operator==(const Brush&) const = default;

private:
    UINT m_style = BS_SOLID;
    int m_hatch = 0;
    COLORREF m_color = RGB(255, 255, 255);
};

} // namespace platform
