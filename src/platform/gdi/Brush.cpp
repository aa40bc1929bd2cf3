/*
 * Builds brush values and answers, pixel by pixel, what a hatch or pattern shows. Each Create
 * method tests its input before it touches a member, so a failed call leaves the brush as it was,
 * and a successful one sets all five members so that nothing of the earlier kind remains. Pattern
 * pictures sit behind a shared pointer: copies of a brush share one picture, and equality compares
 * that pointer, so two brushes built separately from the same pixels differ.
 */
#include "platform/gdi/Brush.h"

namespace platform {

Brush::Brush(COLORREF color)
{
    CreateSolidBrush(color);
}

Brush::Brush(int hatchStyle, COLORREF color)
{
    // An unknown hatch style still gives a usable brush, a solid one in the same colour.
    if (!CreateHatchBrush(hatchStyle, color))
        CreateSolidBrush(color);
}

Brush Brush::Null()
{
    Brush brush;
    brush.m_style = BS_NULL;
    brush.m_color = 0;
    return brush;
}

Brush Brush::Stock(int object)
{
    switch (object) {
    case LTGRAY_BRUSH:
        return Brush(RGB(192, 192, 192));
    case GRAY_BRUSH:
        return Brush(RGB(128, 128, 128));
    case DKGRAY_BRUSH:
        return Brush(RGB(64, 64, 64));
    case BLACK_BRUSH:
        return Brush(RGB(0, 0, 0));
    case NULL_BRUSH:
        return Null();
    default:
        return Brush();
    }
}

bool Brush::CreateSolidBrush(COLORREF color)
{
    m_pattern.reset();
    m_mono = false;
    m_style = BS_SOLID;
    m_hatch = 0;
    // The high byte is cleared, so brushes that differ there alone compare equal.
    m_color = color & 0xFFFFFF;
    return true;
}

bool Brush::CreateHatchBrush(int hatchStyle, COLORREF color)
{
    if (hatchStyle < HS_HORIZONTAL || hatchStyle > HS_DIAGCROSS)
        return false;
    m_pattern.reset();
    m_mono = false;
    m_style = BS_HATCHED;
    m_hatch = hatchStyle;
    m_color = color & 0xFFFFFF;
    return true;
}

bool Brush::HatchBit(int x, int y) const
{
    // The 8 x 8 cells of the hatch kinds that documents store, laid on the device grid so that the
    // hatches of neighbouring shapes join: the horizontal line on row 3, the vertical one on column 4,
    // the diagonals through the cell corners.
    const int cx = x & 7;
    const int cy = y & 7;
    const bool horizontal = cy == 3;
    const bool vertical = cx == 4;
    const bool forward = cx == cy;      // top-left to bottom-right
    const bool backward = cx + cy == 7; // bottom-left to top-right
    switch (m_hatch) {
    case HS_HORIZONTAL:
        return horizontal;
    case HS_VERTICAL:
        return vertical;
    case HS_FDIAGONAL:
        return forward;
    case HS_BDIAGONAL:
        return backward;
    case HS_CROSS:
        return horizontal || vertical;
    case HS_DIAGCROSS:
        return forward || backward;
    default:
        return false;
    }
}

bool Brush::CreateDIBPatternBrush(const QImage& picture)
{
    if (picture.isNull())
        return false;
    // PatternPixel relies on RGB32 when it reads a scan line as 32-bit words.
    auto image = std::make_shared<QImage>(picture.convertToFormat(QImage::Format_RGB32));
    if (image->isNull())
        return false;
    m_pattern = std::move(image);
    m_mono = false;
    m_style = BS_DIBPATTERN;
    m_hatch = 0;
    m_color = 0;
    return true;
}

bool Brush::CreateMonoPatternBrush(const std::uint8_t rows[8])
{
    auto image = std::make_shared<QImage>(8, 8, QImage::Format_RGB32);
    if (!rows || image->isNull())
        return false;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            image->setPixel(x, y, (rows[y] >> (7 - x)) & 1 ? 0xFFFFFFFFu : 0xFF000000u);
    }
    m_pattern = std::move(image);
    m_mono = true;
    m_style = BS_PATTERN;
    m_hatch = 0;
    m_color = 0;
    return true;
}

std::uint32_t Brush::PatternPixel(int x, int y, COLORREF text, COLORREF back) const
{
    // COLORREF holds red in the low byte and the result holds it in bits 16 to 23, so the outer
    // bytes swap: 0x0080FF becomes 0xFFFF8000.
    if (!m_pattern)
        return 0xFF000000u | ((m_color & 0xFF) << 16) | (m_color & 0xFF00) | ((m_color >> 16) & 0xFF);
    const int w = m_pattern->width();
    const int h = m_pattern->height();
    // The remainder of a negative number is negative in C++, so the width is added and reduced
    // again: with w = 8, x = -1 gives 7 and the tiling runs on left of the origin.
    const int px = ((x % w) + w) % w;
    const int py = ((y % h) + h) % h;
    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(m_pattern->constScanLine(py))[px];
    if (!m_mono)
        return p | 0xFF000000u;
    const COLORREF c = (p & 0xFFFFFF) != 0 ? back : text;
    return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

} // namespace platform
