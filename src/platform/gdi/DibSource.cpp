#include "platform/gdi/DibSource.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace platform::raster {

namespace {

constexpr long long kMaxSide = 1 << 20;

std::uint32_t Quad(const std::uint8_t* p)
{
    return 0xFF000000u | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
}

std::uint32_t Word(const std::uint8_t* p)
{
    std::uint32_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

#if defined(__x86_64__) || defined(__i386__)
// Four pixels a step through one byte shuffle; each 16-byte load reaches four bytes past the pixels,
// so the steps stop while 16 bytes are left. Returns the pixels done.
__attribute__((target("ssse3"))) int DecodeSpan24Shuffled(const std::uint8_t* p, int count,
                                                          std::uint32_t* out)
{
    const __m128i order = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 6 <= count; i += 4) {
        const __m128i packed = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 3 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_or_si128(_mm_shuffle_epi8(packed, order), opaque));
    }
    return i;
}
#endif

} // namespace

bool HasByteShuffle()
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool shuffle = __builtin_cpu_supports("ssse3");
    return shuffle;
#else
    return false;
#endif
}

bool RowSource::DecodeSpan(int y, int first, int count, std::uint32_t* out) const
{
    std::vector<int> columns(static_cast<std::size_t>(std::max(count, 0)));
    std::iota(columns.begin(), columns.end(), first);
    return DecodeRow(y, columns.data(), count, out);
}

bool DibSource::Init(const BITMAPINFO* info, const void* bits, UINT usage, UINT firstScan, UINT scanCount)
{
    if (!info || !bits || usage != DIB_RGB_COLORS)
        return false;
    DWORD headerSize = 0;
    std::memcpy(&headerSize, info, sizeof headerSize);
    const auto* base = reinterpret_cast<const std::uint8_t*>(info);
    long long width = 0;
    long long height = 0;
    int bitCount = 0;
    DWORD compression = BI_RGB;
    DWORD colorsUsed = 0;
    int entrySize = 4;
    if (headerSize == sizeof(BITMAPCOREHEADER)) {
        BITMAPCOREHEADER core;
        std::memcpy(&core, info, sizeof core);
        width = core.bcWidth;
        height = core.bcHeight;
        bitCount = core.bcBitCount;
        entrySize = 3;
    } else if (headerSize >= sizeof(BITMAPINFOHEADER) && headerSize <= 1024) {
        const BITMAPINFOHEADER& h = info->bmiHeader;
        width = h.biWidth;
        height = h.biHeight;
        bitCount = h.biBitCount;
        compression = h.biCompression;
        colorsUsed = h.biClrUsed;
    } else
        return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
        return false;
    if (width <= 0 || width > kMaxSide || height == 0 || height > kMaxSide || height < -kMaxSide)
        return false;

    const std::uint8_t* table = base + headerSize;
    if (compression == BI_BITFIELDS && bitCount == 32) {
        // Only the plain layout of 8-bit channels can be drawn.
        DWORD masks[3];
        std::memcpy(masks, headerSize == sizeof(BITMAPINFOHEADER) ? table : base + 40, sizeof masks);
        if (masks[0] != 0xFF0000u || masks[1] != 0xFF00u || masks[2] != 0xFFu)
            return false;
    } else if (compression != BI_RGB)
        return false;

    m_palette.fill(0xFF000000u);
    if (bitCount <= 8) {
        const DWORD maxColors = 1u << bitCount;
        const DWORD colors = colorsUsed == 0 || colorsUsed > maxColors ? maxColors : colorsUsed;
        for (DWORD i = 0; i < colors; ++i)
            m_palette[i] = Quad(table + i * entrySize);
    }
    m_width = static_cast<int>(width);
    m_height = static_cast<int>(height < 0 ? -height : height);
    m_bottomUp = height > 0;
    m_bitCount = bitCount;
    m_stride = DibRowBytes(m_width, static_cast<WORD>(bitCount));
    m_bits = static_cast<const std::uint8_t*>(bits);
    m_firstScan = firstScan;
    m_scanCount = scanCount;
    return true;
}

const std::uint8_t* DibSource::Row(int y) const
{
    if (y < 0 || y >= m_height)
        return nullptr;
    const long long stored = m_bottomUp ? m_height - 1 - y : y;
    if (stored < m_firstScan || stored - m_firstScan >= m_scanCount)
        return nullptr;
    return m_bits + static_cast<std::size_t>(stored - m_firstScan) * m_stride;
}

bool DibSource::DecodeRow(int y, const int* columns, int count, std::uint32_t* out) const
{
    const std::uint8_t* row = Row(y);
    if (!row)
        return false;
    // One loop per depth: the depth is never asked per pixel.
    const auto decode = [&](auto pixel) {
        for (int i = 0; i < count; ++i)
            out[i] = columns[i] < 0 ? 0 : pixel(columns[i]);
    };
    switch (m_bitCount) {
    case 1:
        decode([&](int c) { return m_palette[(row[c >> 3] >> (7 - (c & 7))) & 1]; });
        break;
    case 4:
        decode([&](int c) { return m_palette[(row[c >> 1] >> ((c & 1) ? 0 : 4)) & 0x0F]; });
        break;
    case 8:
        decode([&](int c) { return m_palette[row[c]]; });
        break;
    case 24:
        decode([&](int c) { return Quad(row + 3 * static_cast<std::size_t>(c)); });
        break;
    default:
        decode([&](int c) { return Quad(row + 4 * static_cast<std::size_t>(c)); });
        break;
    }
    return true;
}

bool DibSource::DecodeSpan(int y, int first, int count, std::uint32_t* out) const
{
    if (m_bitCount < 24)
        return RowSource::DecodeSpan(y, first, count, out);
    const std::uint8_t* row = Row(y);
    if (!row)
        return false;
    if (m_bitCount == 32) {
        const std::uint8_t* p = row + 4 * static_cast<std::size_t>(first);
        for (int i = 0; i < count; ++i, p += 4)
            out[i] = Word(p) | 0xFF000000u;
        return true;
    }
    // Four packed pixels are three little-endian words.
    static_assert(std::endian::native == std::endian::little);
    const std::uint8_t* p = row + 3 * static_cast<std::size_t>(first);
    int i = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (HasByteShuffle())
        i = DecodeSpan24Shuffled(p, count, out);
#endif
    p += 3 * static_cast<std::size_t>(i);
    for (; i + 4 <= count; i += 4, p += 12) {
        const std::uint32_t a = Word(p);
        const std::uint32_t b = Word(p + 4);
        const std::uint32_t c = Word(p + 8);
        out[i] = 0xFF000000u | a;
        out[i + 1] = 0xFF000000u | (a >> 24) | (b << 8);
        out[i + 2] = 0xFF000000u | (b >> 16) | (c << 16);
        out[i + 3] = 0xFF000000u | (c >> 8);
    }
    for (; i < count; ++i, p += 3)
        out[i] = Quad(p);
    return true;
}

ImageSource::ImageSource(const QImage& image) : m_image(image)
{
    m_width = image.width();
    m_height = image.height();
}

bool ImageSource::DecodeRow(int y, const int* columns, int count, std::uint32_t* out) const
{
    if (y < 0 || y >= m_height)
        return false;
    const auto* row = reinterpret_cast<const std::uint32_t*>(m_image.constScanLine(y));
    for (int i = 0; i < count; ++i)
        out[i] = columns[i] < 0 ? 0 : (row[columns[i]] | 0xFF000000u);
    return true;
}

bool ImageSource::DecodeSpan(int y, int first, int count, std::uint32_t* out) const
{
    if (y < 0 || y >= m_height)
        return false;
    const auto* row = reinterpret_cast<const std::uint32_t*>(m_image.constScanLine(y)) + first;
    for (int i = 0; i < count; ++i)
        out[i] = row[i] | 0xFF000000u;
    return true;
}

} // namespace platform::raster
