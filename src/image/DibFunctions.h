#pragma once

#include "image/MaskInfo.h"
#include "platform/gdi/WinTypes.h"
#include "platform/memory/GlobalMemory.h"

#include <cstdint>

// Functions over packed DIBs (header, colour table, bottom-up rows padded to 4 bytes). A block they
// return is new, zero-filled and belongs to the caller; null when memory runs out or the input cannot
// be locked or is not a usable image. Row bytes: DibRowBytes (WinTypes.h).

// The full palette of a depth that has one (1, 4 and 8 bits), else 0.
int PaletteSizeForDepth(int bits);
// Colour-table entries: the colour-used field when non-zero (as a 16-bit count), else the full palette.
WORD DibNumColors(const BITMAPINFOHEADER* header);
// 40 + 4 x colour-table entries + row bytes x height, in 64 bits.
std::uint64_t DibTotalSize(const BITMAPINFOHEADER* header);

// A 1-bit DIB with the colour table {c, white} and every pixel index 0.
platform::HGLOBAL CreateMonoDib(int w, int h, COLORREF c);
// A 24-bit DIB whose pixels all have colour c; row padding stays 0.
platform::HGLOBAL CreateSolidDib24(int w, int h, COLORREF c);
// An 8-bit mask DIB with the grey colour table; every pixel 0, or 255 when opaque.
platform::HGLOBAL CreateMaskDib(int w, int h, bool opaque);
// A byte copy of a locked packed DIB (DibTotalSize bytes); null for a null or unusable header.
platform::HGLOBAL DuplicateDib(const void* packedDib);
// The image resized to w x h by nearest neighbour, same depth (1, 4, 8, 24 or 32) and colour table.
platform::HGLOBAL ResizeDibNearest(platform::HGLOBAL dib, int w, int h);
// The source index ResizeDibNearest takes for each of n targets over a source of m (both at least 1):
// truncate(0.5 + i x (m - 1) / (n - 1)), at most m - 1.
class NearestIndex
{
public:
    NearestIndex(int n, int m) : m_step(static_cast<double>(m - 1) / (n > 1 ? n - 1 : 1)), m_last(m - 1) {}
    int operator()(int i) const
    {
        const int s = static_cast<int>(0.5 + i * m_step);
        return s <= m_last ? s : m_last;
    }

private:
    double m_step;
    int m_last;
};
// A 24-bit or 32-bit image resized to w x h with smoothing: each pixel averages the area it covers
// where the picture shrinks and blends its two nearest neighbours where it grows (a 32-bit image's
// colours weighed by their alpha); null for other depths.
platform::HGLOBAL ResizeDibSmooth(platform::HGLOBAL dib, int w, int h);
// The image resized to w x h as every picture shown smaller is: smoothed where it shrinks (an image of
// 1, 4 or 8 bits then becomes a 24-bit one), by nearest neighbour where it keeps its size or grows.
platform::HGLOBAL ResizeDibShown(platform::HGLOBAL dib, int w, int h);
// The mask resized with ResizeDibNearest; an all-zero record when there is no mask or it fails.
MASK_INFO ResizeMaskInfo(const MASK_INFO& mask, int w, int h);
// A 32-bit DIB: blue, green, red from the image (1, 4, 8 or 24 bits), the fourth byte from the red
// byte of the alpha DIB's colour-table entry of each pixel (8 bits, same size as the image).
platform::HGLOBAL MakeDib32(platform::HGLOBAL image, platform::HGLOBAL alpha);
// Splits a 32-bit DIB into a 24-bit DIB (returned) and an 8-bit grey mask of the fourth bytes
// (*alphaOut); null for other depths, and then *alphaOut is null too.
platform::HGLOBAL SplitDib32(platform::HGLOBAL dib32, platform::HGLOBAL* alphaOut);
