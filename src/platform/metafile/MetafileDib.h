#pragma once

#include "platform/gdi/WinTypes.h"

#include <cstddef>
#include <cstdint>

namespace platform::metafile {

// A DIB carried by a record: header and colour table, and the pixel rows.
struct RecordDib
{
    const BITMAPINFO* info = nullptr;
    const void* bits = nullptr;
};

// The header and bits when both lie whole within their byte ranges and describe rows the bits
// really hold; info is copied to aligned storage first, since records place it anywhere.
class MetafileDib
{
public:
    // Header at info (infoSize bytes), bits at bits (bitsSize bytes).
    bool Init(const std::uint8_t* info, std::size_t infoSize, const std::uint8_t* bits, std::size_t bitsSize);
    // A packed DIB: header, colour table and rows in one range.
    bool InitPacked(const std::uint8_t* dib, std::size_t size);

    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(m_header); }
    const void* Bits() const { return m_bits; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int BitCount() const { return m_bitCount; }

private:
    bool ReadHeader(const std::uint8_t* info, std::size_t infoSize, std::size_t& headerBytes);

    alignas(8) std::uint8_t m_header[40 + 256 * 4 + 16] = {};
    const void* m_bits = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_bitCount = 0;
    std::size_t m_rowsBytes = 0;
};

} // namespace platform::metafile
