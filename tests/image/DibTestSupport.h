#pragma once

#include "image/DibView.h"
#include "platform/gdi/WinTypes.h"
#include "platform/memory/GlobalMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

// Small packed DIBs and BMP files made by the tests themselves.
namespace dibtest {

// Pixel value: a colour-table index for 1, 4 and 8 bits, 0xRRGGBB for 24 bits, 0xAARRGGBB for 32.
using PixelFn = std::function<std::uint32_t(int x, int row)>;

inline BITMAPINFOHEADER Header(int w, int h, int bits, DWORD clrUsed = 0)
{
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = w;
    header.biHeight = h;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bits);
    header.biClrUsed = clrUsed;
    return header;
}

inline RGBQUAD Quad(std::uint32_t rgb)
{
    return RGBQUAD{static_cast<BYTE>(rgb), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb >> 16), 0};
}

inline void PutPixel(BYTE* row, int x, int bits, std::uint32_t v)
{
    if (bits == 24 || bits == 32) {
        const int bytes = bits / 8;
        for (int k = 0; k < bytes; ++k)
            row[x * bytes + k] = static_cast<BYTE>(v >> (8 * k));
    } else {
        DibView::SetIndex(row, x, bits, static_cast<int>(v));
    }
}

inline std::uint32_t GetPixel(const BYTE* row, int x, int bits)
{
    if (bits == 24 || bits == 32) {
        const int bytes = bits / 8;
        std::uint32_t v = 0;
        for (int k = 0; k < bytes; ++k)
            v |= static_cast<std::uint32_t>(row[x * bytes + k]) << (8 * k);
        return v;
    }
    return static_cast<std::uint32_t>(DibView::IndexAt(row, x, bits));
}

// Colour-table entry i of the test palette: distinct colours, entry 0 black.
inline std::uint32_t TestColor(int i)
{
    return static_cast<std::uint32_t>((i * 37) & 0xFF) | static_cast<std::uint32_t>(((i * 91) & 0xFF) << 8) |
           static_cast<std::uint32_t>(((i * 53) & 0xFF) << 16);
}

// A packed DIB block; colours default to the test palette.
inline platform::GlobalBlock MakeDib(int w, int h, int bits, const PixelFn& pixel,
                                     const std::vector<std::uint32_t>& colors = {}, std::size_t slack = 0)
{
    const DWORD clrUsed = colors.empty() ? 0 : static_cast<DWORD>(colors.size());
    BITMAPINFOHEADER header = Header(w, h, bits, clrUsed);
    const int numColors = clrUsed ? static_cast<int>(clrUsed) : (bits <= 8 ? 1 << bits : 0);
    const std::size_t rowBytes = DibView::RowBytes(w, bits);
    const std::size_t size = 40 + 4 * static_cast<std::size_t>(numColors) + rowBytes * h + slack;
    auto block = platform::GlobalBlock::allocate(size);
    platform::GlobalLockGuard lock(block.get());
    auto* bytes = lock.as<BYTE>();
    header.biSizeImage = static_cast<DWORD>(rowBytes * h);
    std::memcpy(bytes, &header, sizeof header);
    auto* table = reinterpret_cast<RGBQUAD*>(bytes + 40);
    for (int i = 0; i < numColors; ++i)
        table[i] = Quad(colors.empty() ? TestColor(i) : colors[static_cast<std::size_t>(i)]);
    BYTE* bits0 = bytes + 40 + 4 * numColors;
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x)
            PutPixel(bits0 + r * rowBytes, x, bits, pixel(x, r));
    return block;
}

// Distinct values per position, fitting the depth.
inline PixelFn Pattern(int bits)
{
    return [bits](int x, int r) -> std::uint32_t {
        const std::uint32_t v = static_cast<std::uint32_t>(x * 7 + r * 13 + 1);
        if (bits <= 8)
            return v % (1u << bits);
        return (v * 2654435761u) & (bits == 32 ? 0xFFFFFFFFu : 0xFFFFFFu);
    };
}

// Pixel value at column x of stored row r, or ~0 when the block is not a usable DIB.
inline std::uint32_t PixelAt(platform::HGLOBAL h, int x, int r)
{
    DibView view(h, DibView::Any);
    if (!view)
        return ~0u;
    return GetPixel(view.row(r), x, view.bitCount());
}

inline BITMAPINFOHEADER HeaderOf(platform::HGLOBAL h)
{
    platform::GlobalLockGuard lock(h);
    BITMAPINFOHEADER header{};
    if (lock)
        std::memcpy(&header, lock.data(), sizeof header);
    return header;
}

// Compares every pixel of two DIB blocks.
inline ::testing::AssertionResult SamePixels(platform::HGLOBAL a, platform::HGLOBAL b)
{
    DibView va(a, DibView::Any);
    DibView vb(b, DibView::Any);
    if (!va || !vb)
        return ::testing::AssertionFailure() << "not a usable DIB";
    if (va.width() != vb.width() || va.height() != vb.height() || va.bitCount() != vb.bitCount())
        return ::testing::AssertionFailure()
               << "shapes differ: " << va.width() << "x" << va.height() << "x" << va.bitCount() << " vs "
               << vb.width() << "x" << vb.height() << "x" << vb.bitCount();
    for (int r = 0; r < va.height(); ++r)
        for (int x = 0; x < va.width(); ++x) {
            const auto pa = GetPixel(va.row(r), x, va.bitCount());
            const auto pb = GetPixel(vb.row(r), x, vb.bitCount());
            if (pa != pb)
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << r << "): " << pa << " vs " << pb;
        }
    return ::testing::AssertionSuccess();
}

// Little-endian byte writer for BMP fixtures.
struct Bytes
{
    std::string data;
    Bytes& u8(unsigned v)
    {
        data.push_back(static_cast<char>(v & 0xFF));
        return *this;
    }
    Bytes& u16(unsigned v) { return u8(v).u8(v >> 8); }
    Bytes& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bytes& raw(const std::string& s)
    {
        data += s;
        return *this;
    }
    Bytes& raw(const std::vector<BYTE>& v)
    {
        data.append(reinterpret_cast<const char*>(v.data()), v.size());
        return *this;
    }
};

// A BMP file: file header, the info header, colour table, optional masks, pixel bytes. The pixel offset
// is where the pixels start unless given. A 108- or 124-byte header holds the masks (red, green, blue,
// alpha) itself, and a colour-space block of zeros after them.
struct BmpSpec
{
    int width = 1;
    int height = 1;
    int bits = 8;
    DWORD compression = BI_RGB;
    DWORD clrUsed = 0;
    std::vector<std::uint32_t> colors; // 0xRRGGBB, written as four-byte entries
    std::vector<std::uint32_t> masks;  // written after the colours when not empty
    std::vector<BYTE> pixels;
    std::int64_t offset = -1; // -1: right after the tables
    WORD type = 0x4D42;
    std::uint32_t headerSize = 40;
    std::uint32_t alphaMask = 0; // newer headers only
};

inline std::string BuildBmp(const BmpSpec& s)
{
    Bytes info;
    info.u32(s.headerSize)
        .u32(static_cast<std::uint32_t>(s.width))
        .u32(static_cast<std::uint32_t>(s.height))
        .u16(1)
        .u16(s.bits);
    info.u32(s.compression)
        .u32(static_cast<std::uint32_t>(s.pixels.size()))
        .u32(0)
        .u32(0)
        .u32(s.clrUsed)
        .u32(0);
    const bool newer = s.headerSize > 40;
    if (newer) {
        for (std::size_t i = 0; i < 3; ++i)
            info.u32(i < s.masks.size() ? s.masks[i] : 0);
        info.u32(s.alphaMask);
        while (info.data.size() < s.headerSize)
            info.u8(0);
    }
    for (std::uint32_t c : s.colors)
        info.u8(c).u8(c >> 8).u8(c >> 16).u8(0);
    if (!newer) {
        for (std::uint32_t m : s.masks)
            info.u32(m);
    }
    const std::uint32_t offset = s.offset >= 0 ? static_cast<std::uint32_t>(s.offset)
                                               : static_cast<std::uint32_t>(14 + info.data.size());
    Bytes file;
    file.u16(s.type)
        .u32(static_cast<std::uint32_t>(14 + info.data.size() + s.pixels.size()))
        .u16(0)
        .u16(0)
        .u32(offset);
    file.raw(info.data).raw(s.pixels);
    return file.data;
}

// Bottom-up rows of a DIB, padded to 4 bytes.
inline std::vector<BYTE> Rows(int w, int h, int bits, const PixelFn& pixel)
{
    const std::size_t rowBytes = DibView::RowBytes(w, bits);
    std::vector<BYTE> out(rowBytes * h);
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x)
            PutPixel(out.data() + r * rowBytes, x, bits, pixel(x, r));
    return out;
}

} // namespace dibtest
