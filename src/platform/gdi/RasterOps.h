#pragma once

#include "platform/gdi/WinTypes.h"

#include <QRect>
#include <QRegion>

#include <algorithm>
#include <cstdint>
#include <vector>

// Per-pixel raster operations on 32-bit pixels (0xAARRGGBB). Colour bits are combined bit by bit as
// each operation's code says, which is what metafiles' stored operations and the views' draw-twice
// feedback expect; the alpha byte of every written pixel becomes opaque.
namespace platform::raster {

constexpr std::uint32_t kOpaque = 0xFF000000u;
constexpr std::uint32_t kRgbMask = 0x00FFFFFFu;

constexpr std::uint32_t ToPixel(COLORREF c)
{
    return kOpaque | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

constexpr COLORREF ToColorRef(std::uint32_t p)
{
    return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}

// Binary raster operation (R2_*): the code minus one is the truth table of (pen, destination).
inline std::uint32_t Rop2(int rop2, std::uint32_t pen, std::uint32_t dst)
{
    switch (rop2) {
    case 13: // R2_COPYPEN
        return pen | kOpaque;
    case 7: // R2_XORPEN
        return (pen ^ dst) | kOpaque;
    case 10: // R2_NOTXORPEN
        return ~(pen ^ dst) | kOpaque;
    case 6: // R2_NOT
        return ~dst | kOpaque;
    case 11: // R2_NOP
        return dst;
    default:
        break;
    }
    const unsigned table = static_cast<unsigned>(rop2 - 1) & 0x0Fu;
    std::uint32_t result = 0;
    if (table & 1u)
        result |= ~pen & ~dst;
    if (table & 2u)
        result |= ~pen & dst;
    if (table & 4u)
        result |= pen & ~dst;
    if (table & 8u)
        result |= pen & dst;
    return result | kOpaque;
}

constexpr std::uint8_t Rop3Code(DWORD rop)
{
    return static_cast<std::uint8_t>((rop >> 16) & 0xFFu);
}

// Whether a ternary operation reads the pattern, the source or the destination.
constexpr bool Rop3UsesPattern(std::uint8_t c)
{
    return ((c >> 4) & 0x0F) != (c & 0x0F);
}
constexpr bool Rop3UsesSource(std::uint8_t c)
{
    return ((c >> 2) & 0x33) != (c & 0x33);
}
constexpr bool Rop3UsesDest(std::uint8_t c)
{
    return ((c >> 1) & 0x55) != (c & 0x55);
}

// Ternary raster operation: bit (p << 2 | s << 1 | d) of the code is the result bit.
inline std::uint32_t Rop3(std::uint8_t code, std::uint32_t p, std::uint32_t s, std::uint32_t d)
{
    switch (code) {
    case 0xCC:
        return s | kOpaque;
    case 0x88:
        return (s & d) | kOpaque;
    case 0xEE:
        return (s | d) | kOpaque;
    case 0x66:
        return (s ^ d) | kOpaque;
    case 0x5A:
        return (p ^ d) | kOpaque;
    case 0x55:
        return ~d | kOpaque;
    case 0xF0:
        return p | kOpaque;
    case 0x00:
        return kOpaque;
    case 0xFF:
        return 0xFFFFFFFFu;
    case 0xAA:
        return d;
    default:
        break;
    }
    std::uint32_t result = 0;
    for (unsigned k = 0; k < 8; ++k) {
        if (!(code & (1u << k)))
            continue;
        result |= ((k & 4u) ? p : ~p) & ((k & 2u) ? s : ~s) & ((k & 1u) ? d : ~d);
    }
    return result | kOpaque;
}

// The visible pixels of a clip region, queried row by row. Without a region everything inside the
// bounds is visible.
class PixelClip
{
public:
    PixelClip(const QRect& bounds, const QRegion* clip);

    const QRect& Bounds() const { return m_bounds; }
    bool Contains(int x, int y) const;

    // Calls f(x0, x1) for every visible run of row y within [x0, x1).
    template <typename F> void ForEachRun(int y, int x0, int x1, F&& f) const
    {
        if (y < m_bounds.top() || y > m_bounds.bottom())
            return;
        x0 = std::max(x0, m_bounds.left());
        x1 = std::min(x1, m_bounds.right() + 1);
        if (x0 >= x1)
            return;
        if (!m_clipped) {
            f(x0, x1);
            return;
        }
        auto it = FirstRectOfRow(y);
        for (; it != m_rects.end() && it->top() <= y; ++it) {
            if (it->bottom() < y)
                continue;
            const int a = std::max(x0, it->left());
            const int b = std::min(x1, it->right() + 1);
            if (a < b)
                f(a, b);
        }
    }

private:
    std::vector<QRect>::const_iterator FirstRectOfRow(int y) const;

    QRect m_bounds;
    bool m_clipped = false;
    std::vector<QRect> m_rects;
};

// A device region from spans: rows of sorted, disjoint runs, coalesced into bands.
class RegionBuilder
{
public:
    void AddRun(int y, int x0, int x1);
    QRegion Finish();

private:
    void FlushRow();

    int m_row = 0;
    bool m_haveRow = false;
    std::vector<std::pair<int, int>> m_runs;
    std::vector<std::pair<int, int>> m_bandRuns;
    int m_bandTop = 0;
    int m_bandBottom = 0;
    std::vector<QRect> m_rects;
};

} // namespace platform::raster
