/*
 * Accepts a DIB only when its header, colour table and pixel rows fit the byte ranges given. Init
 * takes header and rows apart and InitPacked takes them in one run; both rely on ReadHeader, which
 * copies the header and table and works out the row bytes they then test the bits against. The
 * rows are pointed to, not copied, so the caller's bytes must outlive the object.
 */
#include "platform/metafile/MetafileDib.h"

#include <cstring>
#include <limits>

namespace platform::metafile {

namespace {

constexpr std::int64_t kMaxSide = 1 << 15;

} // namespace

bool MetafileDib::ReadHeader(const std::uint8_t* info, std::size_t infoSize, std::size_t& headerBytes)
{
    if (!info || infoSize < sizeof(BITMAPINFOHEADER))
        return false;
    BITMAPINFOHEADER h;
    std::memcpy(&h, info, sizeof h);
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > infoSize || h.biPlanes != 1)
        return false;
    if (h.biCompression != BI_RGB &&
        !(h.biCompression == BI_BITFIELDS && (h.biBitCount == 32 || h.biBitCount == 16)))
        return false;
    if (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8 && h.biBitCount != 24 &&
        h.biBitCount != 32)
        return false;
    // A negative height marks top-down rows; widening before the negation keeps -2147483648 from
    // overflowing.
    const std::int64_t height = h.biHeight < 0 ? -std::int64_t(h.biHeight) : h.biHeight;
    if (h.biWidth <= 0 || height == 0 || h.biWidth > kMaxSide || height > kMaxSide)
        return false;
    // A zero biClrUsed means a full table, so 4 bits give 16 entries. The limit of 256 entries,
    // 1024 bytes, keeps the copy below within m_header.
    std::size_t colours = 0;
    if (h.biBitCount <= 8)
        colours = h.biClrUsed != 0 ? h.biClrUsed : (1u << h.biBitCount);
    if (colours > 256)
        return false;
    // After a plain 40-byte header the three 4-byte channel masks come next and are copied like a
    // table.
    const std::size_t masks =
        h.biCompression == BI_BITFIELDS && h.biSize == sizeof(BITMAPINFOHEADER) ? 12 : 0;
    const std::size_t tableBytes = colours * 4 + masks;
    if (tableBytes > infoSize - sizeof(BITMAPINFOHEADER) || h.biSize + tableBytes > infoSize)
        return false;
    // Only the plain header is kept: the colour table follows it at once.
    BITMAPINFOHEADER plain = h;
    plain.biSize = sizeof(BITMAPINFOHEADER);
    std::memset(m_header, 0, sizeof m_header);
    std::memcpy(m_header, &plain, sizeof plain);
    std::memcpy(m_header + sizeof plain, info + h.biSize, tableBytes);
    headerBytes = h.biSize + tableBytes;
    m_width = h.biWidth;
    m_height = static_cast<int>(height);
    m_bitCount = h.biBitCount;
    m_rowsBytes = std::size_t(DibRowBytes(h.biWidth, h.biBitCount)) * std::size_t(height);
    return true;
}

bool MetafileDib::Init(const std::uint8_t* info, std::size_t infoSize, const std::uint8_t* bits,
                       std::size_t bitsSize)
{
    std::size_t headerBytes = 0;
    if (!ReadHeader(info, infoSize, headerBytes) || !bits || bitsSize < m_rowsBytes)
        return false;
    m_bits = bits;
    return true;
}

bool MetafileDib::InitPacked(const std::uint8_t* dib, std::size_t size)
{
    std::size_t headerBytes = 0;
    // ReadHeader has ensured that headerBytes is at most size, so the subtraction cannot wrap.
    if (!ReadHeader(dib, size, headerBytes) || size - headerBytes < m_rowsBytes)
        return false;
    m_bits = dib + headerBytes;
    return true;
}

} // namespace platform::metafile
