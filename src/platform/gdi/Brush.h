#pragma once

#include "platform/gdi/GdiConstants.h"
#include "platform/gdi/WinTypes.h"

#include <QImage>

#include <cstdint>
#include <memory>

namespace platform {

// A brush as a value: solid, hatched (8 x 8 device-pixel patterns aligned to the device origin),
// a pattern (a colour picture, or an 8 x 8 monochrome one drawn in the text and background colours,
// tiled from the device origin) or null.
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
    // A DIB pattern: the picture's colours, tiled. False for an empty picture.
    bool CreateDIBPatternBrush(const QImage& picture);
    // rows[y] bit 7 - x: a set bit takes the background colour, a clear one the text colour.
    bool CreateMonoPatternBrush(const std::uint8_t rows[8]);

    UINT Style() const { return m_style; }
    int Hatch() const { return m_hatch; }
    COLORREF Color() const { return m_color; }
    bool IsNull() const { return m_style == BS_NULL; }
    bool HasPattern() const { return m_pattern != nullptr; }

    // True where the hatch pattern has a line at device pixel (x, y).
    bool HatchBit(int x, int y) const;
    // The 0xFFRRGGBB pixel a pattern brush gives device pixel (x, y).
    std::uint32_t PatternPixel(int x, int y, COLORREF text, COLORREF back) const;

    bool operator==(const Brush&) const = default;

private:
    UINT m_style = BS_SOLID;
    int m_hatch = 0;
    COLORREF m_color = RGB(255, 255, 255);
    std::shared_ptr<const QImage> m_pattern; // RGB32; a mono pattern holds black and white only
    bool m_mono = false;
};

} // namespace platform
