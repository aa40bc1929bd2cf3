/*
 * Builds a packed DIB in a CMemory block and reads or writes its pixels through the header
 * pointer. Dib allocates and fills in the header, Header gives the view of it, and Row turns a
 * screen row into an address that At, the pixel functions and the fills build on. The block owns
 * the memory, so it must outlive the pointers taken from it.
 */
#pragma once

#include "platform/gdi/WinTypes.h"
#include "render/Memory.h"

#include <cstring>
#include <memory>
#include <vector>

// Packed bottom-up DIBs for the off-screen image tests, addressed from the top as the screen counts rows.
namespace screentest {

inline BITMAPINFOHEADER* Header(const CMemory& block)
{
    return static_cast<BITMAPINFOHEADER*>(block.GetPtr());
}

inline int PaletteEntries(const BITMAPINFOHEADER* h)
{
    // A zero biClrUsed means a full table up to 8 bits: 1 << 8 gives 256 entries, while 24 bits
    // give none.
    return h->biClrUsed ? static_cast<int>(h->biClrUsed) : h->biBitCount <= 8 ? 1 << h->biBitCount : 0;
}

inline std::unique_ptr<CMemory> Dib(int width, int height, int bits, const std::vector<RGBQUAD>& palette = {})
{
    const int colors = palette.empty() && bits <= 8 ? 1 << bits : static_cast<int>(palette.size());
    const std::size_t stride = DibRowBytes(width, static_cast<WORD>(bits));
    auto block = std::make_unique<CMemory>(static_cast<int>(40 + 4 * colors + stride * height));
    BITMAPINFOHEADER* h = Header(*block);
    h->biSize = 40;
    h->biWidth = width;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = static_cast<WORD>(bits);
    h->biSizeImage = static_cast<DWORD>(stride * height);
    h->biClrUsed = palette.empty() ? 0 : static_cast<DWORD>(palette.size());
    if (!palette.empty())
        std::memcpy(block->Bytes() + 40, palette.data(), 4 * palette.size());
    return block;
}

inline BYTE* Row(const BITMAPINFOHEADER* h, int y)
{
    const std::size_t stride = DibRowBytes(h->biWidth, h->biBitCount);
    auto* bits = reinterpret_cast<BYTE*>(const_cast<BITMAPINFOHEADER*>(h)) + 40 + 4 * PaletteEntries(h);
    // Rows are stored last first: with height 4, y = 0 lies 3 strides in and y = 3 at the start.
    return bits + stride * (h->biHeight - 1 - y);
}

// The first byte of pixel (x, y) of a depth of whole bytes.
inline BYTE* At(const BITMAPINFOHEADER* h, int x, int y)
{
    return Row(h, y) + x * (h->biBitCount / 8);
}

inline void SetRgb(const BITMAPINFOHEADER* h, int x, int y, int r, int g, int b)
{
    // Needs 24 or 32 bits; at 32 the fourth byte keeps its value.
    BYTE* p = At(h, x, y);
    p[0] = static_cast<BYTE>(b);
    p[1] = static_cast<BYTE>(g);
    p[2] = static_cast<BYTE>(r);
}

inline COLORREF GetRgb(const BITMAPINFOHEADER* h, int x, int y)
{
    const BYTE* p = At(h, x, y);
    return RGB(p[2], p[1], p[0]);
}

inline void FillRgb(const BITMAPINFOHEADER* h, int r, int g, int b)
{
    for (int y = 0; y < h->biHeight; ++y)
        for (int x = 0; x < h->biWidth; ++x)
            SetRgb(h, x, y, r, g, b);
}

inline void FillBytes(const BITMAPINFOHEADER* h, BYTE value)
{
    // Covers the row padding too.
    for (int y = 0; y < h->biHeight; ++y)
        std::memset(Row(h, y), value, DibRowBytes(h->biWidth, h->biBitCount));
}

} // namespace screentest
