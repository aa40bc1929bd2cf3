/*
 * Supplies the device-context tests with images and packed DIBs whose contents are known exactly.
 * The image helpers make flat or noisy pictures and compare them by colour, leaving alpha out.
 * PackedDib lays header, colour table and pixels out in one buffer, which a test fills through its
 * setters and passes on through Info and Bits.
 */
#pragma once

#include "platform/gdi/WinTypes.h"

#include <QImage>

#include <cstdint>
#include <cstring>
#include <vector>

// Pictures and packed DIBs the device-context tests draw with.
namespace dctest {

inline QImage Filled(int width, int height, QRgb color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Deterministic coloured noise, so that exact cancellation shows on every bit.
inline QImage Noise(int width, int height, std::uint32_t seed = 12345)
{
    QImage image(width, height, QImage::Format_RGB32);
    // Unsigned arithmetic wraps by definition, so a seed gives the same picture everywhere. The
    // shift drops the low eight bits, the least random ones of such a generator, and alpha is
    // forced to opaque.
    std::uint32_t state = seed;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            row[x] = 0xFF000000u | (state >> 8);
        }
    }
    return image;
}

inline std::uint32_t Rgb(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFFu;
}

inline bool SamePixels(const QImage& a, const QImage& b)
{
    // Sizes must agree first, since the loops use the bounds of a to read b as well.
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (Rgb(a, x, y) != Rgb(b, x, y))
                return false;
        }
    }
    return true;
}

// A packed DIB built in memory: header, colour table, rows padded to 32 bits. Pixels are addressed
// from the top whatever the row order.
class PackedDib
{
public:
    // A negative height asks for top-down rows, as in a Windows DIB header; m_height keeps the
    // magnitude and the header keeps the sign.
    PackedDib(int width, int height, int bitCount, std::vector<QRgb> palette = {})
        : m_width(width), m_height(height < 0 ? -height : height), m_bitCount(bitCount),
          m_stride(DibRowBytes(width, static_cast<WORD>(bitCount))),
          m_colors(static_cast<int>(palette.size()))
    {
        // Zero filling makes untouched pixels index 0 or black. With 8 bits, 10 by 2 pixels and
        // two colours this is 40 + 8 + 2 * 12 = 72 bytes.
        m_bytes.assign(sizeof(BITMAPINFOHEADER) + 4 * palette.size() + m_stride * m_height, 0);
        BITMAPINFOHEADER h{};
        h.biSize = sizeof h;
        h.biWidth = width;
        h.biHeight = height;
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(bitCount);
        h.biCompression = BI_RGB;
        h.biClrUsed = static_cast<DWORD>(palette.size());
        std::memcpy(m_bytes.data(), &h, sizeof h);
        for (size_t i = 0; i < palette.size(); ++i) {
            const RGBQUAD q{static_cast<BYTE>(qBlue(palette[i])), static_cast<BYTE>(qGreen(palette[i])),
                            static_cast<BYTE>(qRed(palette[i])), 0};
            std::memcpy(m_bytes.data() + sizeof h + 4 * i, &q, 4);
        }
        m_bottomUp = height > 0;
    }

    // Points into m_bytes, as Bits and Row do, so the result must not outlive this object.
    BITMAPINFO* Info() { return reinterpret_cast<BITMAPINFO*>(m_bytes.data()); }
    std::uint8_t* Bits() { return m_bytes.data() + sizeof(BITMAPINFOHEADER) + 4 * m_colors; }
    std::uint8_t* Row(int yFromTop)
    {
        // In a bottom-up DIB of height 3 the top row is stored last: yFromTop 0 gives stored row
        // 2.
        return Bits() + (m_bottomUp ? m_height - 1 - yFromTop : yFromTop) * m_stride;
    }

    // Changes one pixel and keeps its neighbours in the same byte. With 4 bits an even x is the
    // high nibble, so index must be 0..15; with 1 bit the leftmost pixel is the high bit, so x =
    // 10 is mask 0x20 of byte 1. Depths other than 8 and 4 are handled as 1 bit.
    void SetIndex(int x, int y, int index)
    {
        std::uint8_t* row = Row(y);
        if (m_bitCount == 8)
            row[x] = static_cast<std::uint8_t>(index);
        else if (m_bitCount == 4)
            row[x / 2] = static_cast<std::uint8_t>((row[x / 2] & ((x & 1) ? 0xF0 : 0x0F)) |
                                                   (index << ((x & 1) ? 0 : 4)));
        else
            row[x / 8] = static_cast<std::uint8_t>((row[x / 8] & ~(0x80 >> (x & 7))) |
                                                   ((index & 1) ? (0x80 >> (x & 7)) : 0));
    }

    // For 24 or 32 bits, stored blue, green, red; at 32 bits the fourth byte is left as it was.
    void SetRgb(int x, int y, QRgb c)
    {
        std::uint8_t* p = Row(y) + x * (m_bitCount / 8);
        p[0] = static_cast<std::uint8_t>(qBlue(c));
        p[1] = static_cast<std::uint8_t>(qGreen(c));
        p[2] = static_cast<std::uint8_t>(qRed(c));
    }

private:
    int m_width;
    int m_height;
    int m_bitCount;
    size_t m_stride;
    int m_colors;
    bool m_bottomUp = true;
    std::vector<std::uint8_t> m_bytes;
};

} // namespace dctest
