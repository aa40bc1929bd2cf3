#pragma once

#include "platform/gdi/WinTypes.h"
#include "platform/memory/GlobalMemory.h"

#include <array>
#include <cstddef>
#include <cstdint>

// Checked access to an uncompressed packed DIB (40-byte header, colour table, bottom-up rows). Every size
// is worked out in 64 bits and checked against the block before a pixel is touched, so the image code
// can walk rows with plain pointers.
class DibView
{
public:
    // Sets of accepted depths, one bit per depth.
    enum Depths : unsigned
    {
        Bits1 = 1u << 0,
        Bits4 = 1u << 1,
        Bits8 = 1u << 2,
        Bits24 = 1u << 3,
        Bits32 = 1u << 4,
        Indexed = Bits1 | Bits4 | Bits8,
        Standard = Indexed | Bits24,
        Any = Standard | Bits32,
    };
    static constexpr unsigned DepthBit(int bits)
    {
        switch (bits) {
        case 1:
            return Bits1;
        case 4:
            return Bits4;
        case 8:
            return Bits8;
        case 24:
            return Bits24;
        case 32:
            return Bits32;
        default:
            return 0;
        }
    }

    // A packed DIB must fit the 32-bit size fields of its header and of the stored image record.
    static constexpr std::uint64_t kMaxTotalSize = 0xFFFFFFFFu;
    static constexpr std::size_t kHeaderSize = sizeof(BITMAPINFOHEADER);

    static constexpr std::uint64_t RowBytes(std::int64_t width, int bits)
    {
        return ((static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bits) + 31) / 32) * 4;
    }
    // Header + colour table + rows for the header's fields, in 64 bits (0 for a negative size).
    static std::uint64_t TotalSize(const BITMAPINFOHEADER& header);
    // True when dib, blockSize bytes long, is an uncompressed packed DIB of one of the depths whose
    // header, colour table and rows all lie inside the block.
    static bool Check(const void* dib, std::size_t blockSize, unsigned depths);
    // A new zero-filled block for a DIB shaped like header (size field set, compression BI_RGB) with the
    // colour table copied from colors (DibNumColors entries; may be null); empty when too large or out
    // of memory.
    static platform::GlobalBlock Allocate(const BITMAPINFOHEADER& header, const RGBQUAD* colors);
    // The same for an image the size of like at a direct-colour depth (24 or 32), without colour table.
    static platform::GlobalBlock AllocateDirect(const BITMAPINFOHEADER& like, int bitCount);

    // Pixel index of column x in a row of a 1-, 4- or 8-bit image.
    static int IndexAt(const BYTE* row, int x, int bits)
    {
        switch (bits) {
        case 1:
            return (row[x >> 3] >> (7 - (x & 7))) & 1;
        case 4:
            return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
        default:
            return row[x];
        }
    }
    // Blue, green, red of column x in a row of a 1-, 4-, 8- or 24-bit image.
    static const BYTE* PixelBgr(const BYTE* row, int x, int bits, const std::array<RGBQUAD, 256>& palette)
    {
        if (bits == 24)
            return row + static_cast<std::size_t>(x) * 3;
        return &palette[static_cast<std::size_t>(IndexAt(row, x, bits))].rgbBlue;
    }
    static void SetIndex(BYTE* row, int x, int bits, int index)
    {
        switch (bits) {
        case 1: {
            const int shift = 7 - (x & 7);
            row[x >> 3] = static_cast<BYTE>((row[x >> 3] & ~(1 << shift)) | ((index & 1) << shift));
            break;
        }
        case 4:
            if (x & 1)
                row[x >> 1] = static_cast<BYTE>((row[x >> 1] & 0xF0) | (index & 0x0F));
            else
                row[x >> 1] = static_cast<BYTE>((row[x >> 1] & 0x0F) | ((index & 0x0F) << 4));
            break;
        default:
            row[x] = static_cast<BYTE>(index);
            break;
        }
    }

    DibView() = default;
    // Locks the block for the view's lifetime and checks it.
    DibView(platform::HGLOBAL h, unsigned depths);
    // A view of a DIB that the caller keeps locked; blockSize is SIZE_MAX when it is not known.
    DibView(const void* dib, std::size_t blockSize, unsigned depths);
    ~DibView();
    DibView(const DibView&) = delete;
    DibView& operator=(const DibView&) = delete;

    bool ok() const { return m_header != nullptr; }
    explicit operator bool() const { return ok(); }

    BITMAPINFOHEADER* header() const { return m_header; }
    RGBQUAD* colors() const { return reinterpret_cast<RGBQUAD*>(m_bytes + kHeaderSize); }
    int numColors() const { return m_numColors; }
    BYTE* bits() const { return m_bytes + m_pixelOffset; }
    BYTE* row(int r) const { return bits() + static_cast<std::size_t>(r) * m_rowBytes; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int bitCount() const { return m_bitCount; }
    std::size_t rowBytes() const { return m_rowBytes; }
    std::size_t pixelOffset() const { return m_pixelOffset; }
    std::size_t totalSize() const { return m_totalSize; }
    // The colour table widened to 256 entries; indexes beyond the table read black.
    std::array<RGBQUAD, 256> palette() const;

private:
    void attach(void* dib, std::size_t blockSize, unsigned depths);

    platform::HGLOBAL m_locked = nullptr;
    BYTE* m_bytes = nullptr;
    BITMAPINFOHEADER* m_header = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_bitCount = 0;
    int m_numColors = 0;
    std::size_t m_rowBytes = 0;
    std::size_t m_pixelOffset = 0;
    std::size_t m_totalSize = 0;
};

// Every pixel of a 24-bit view through three byte tables, one per channel.
void MapPixels24(const DibView& view, const BYTE* blue, const BYTE* green, const BYTE* red);
