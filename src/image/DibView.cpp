/*
 * Decides whether a block of memory is a usable packed DIB and, if so, works out where its table
 * and rows lie. Views and new blocks share one size calculation, so what Allocate produces passes
 * the check made when a view is opened on it. A view that fails the check keeps its null header
 * and zero sizes, so callers must test it before using its pointers.
 */
#include "image/DibView.h"

#include "image/DibFunctions.h"

#include <algorithm>
#include <cstring>

std::uint64_t DibView::TotalSize(const BITMAPINFOHEADER& header)
{
    // A negative value would turn into a huge unsigned one below. The 0 returned here would pass a
    // plain upper limit, so Check and Allocate test the signs themselves.
    if (header.biWidth < 0 || header.biHeight < 0)
        return 0;
    // A 24-bit image of 5 x 3 has no table and rows of 16 bytes, giving 40 + 0 + 48 = 88.
    return kHeaderSize + 4u * static_cast<std::uint64_t>(DibNumColors(&header)) +
           RowBytes(header.biWidth, header.biBitCount) * static_cast<std::uint64_t>(header.biHeight);
}

bool DibView::Check(const void* dib, std::size_t blockSize, unsigned depths)
{
    // Must come first, as the copy below reads a full header from dib.
    if (!dib || blockSize < kHeaderSize)
        return false;
    BITMAPINFOHEADER header;
    std::memcpy(&header, dib, sizeof header);
    if (header.biSize != kHeaderSize || header.biCompression != BI_RGB)
        return false;
    if ((DepthBit(header.biBitCount) & depths) == 0)
        return false;
    // Negative heights, which mark top-down images, are refused, since row() assumes positive
    // sizes. A colour count of 65537 would be cut to 1 by DibNumColors and make the table look far
    // too small.
    if (header.biWidth <= 0 || header.biHeight <= 0 || header.biClrUsed > 0xFFFF)
        return false;
    // Cannot wrap: at 32 bits, even 2147483647 x 2147483647 pixels need 2^64 - 2^34 + 4 bytes,
    // which leaves room for the header and the largest table.
    const std::uint64_t total = TotalSize(header);
    return total <= kMaxTotalSize && total <= blockSize;
}

platform::GlobalBlock DibView::AllocateDirect(const BITMAPINFOHEADER& like, int bitCount)
{
    BITMAPINFOHEADER header = like;
    header.biBitCount = static_cast<WORD>(bitCount);
    // A count carried over from an indexed image would reserve a table here; with 0 the pixels
    // start right after the header.
    header.biClrUsed = 0;
    header.biClrImportant = 0;
    return Allocate(header, nullptr);
}

platform::GlobalBlock DibView::Allocate(const BITMAPINFOHEADER& header, const RGBQUAD* colors)
{
    BITMAPINFOHEADER h = header;
    h.biSize = kHeaderSize;
    h.biCompression = BI_RGB;
    if (h.biWidth <= 0 || h.biHeight <= 0 || h.biClrUsed > 0xFFFF || DepthBit(h.biBitCount) == 0)
        return {};
    const std::uint64_t total = TotalSize(h);
    if (total > kMaxTotalSize)
        return {};
    // Fits the 32-bit field because the total, which includes these rows, has just been limited.
    h.biSizeImage =
        static_cast<DWORD>(RowBytes(h.biWidth, h.biBitCount) * static_cast<std::uint64_t>(h.biHeight));
    auto block = platform::GlobalBlock::allocate(static_cast<std::size_t>(total));
    platform::GlobalLockGuard lock(block.get());
    if (!lock)
        return {};
    auto* bytes = lock.as<BYTE>();
    std::memcpy(bytes, &h, sizeof h);
    const int numColors = DibNumColors(&h);
    // colors must hold as many entries as the header implies. Without it the table stays zero,
    // that is, black.
    if (colors && numColors > 0)
        std::memcpy(bytes + kHeaderSize, colors, static_cast<std::size_t>(numColors) * sizeof(RGBQUAD));
    return block;
}

DibView::DibView(platform::HGLOBAL h, unsigned depths)
{
    void* data = platform::GlobalLock(h);
    if (!data)
        return;
    // Recorded before the check, so the destructor unlocks the block even when the DIB is refused.
    m_locked = h;
    attach(data, platform::GlobalSize(h), depths);
}

DibView::DibView(const void* dib, std::size_t blockSize, unsigned depths)
{
    // Constness is dropped because the class keeps a single writable pointer; whoever passes
    // read-only memory must not write through the view. m_locked stays null, so the destructor
    // leaves the caller's lock alone.
    attach(const_cast<void*>(dib), blockSize, depths);
}

DibView::~DibView()
{
    if (m_locked)
        platform::GlobalUnlock(m_locked);
}

void DibView::attach(void* dib, std::size_t blockSize, unsigned depths)
{
    if (!Check(dib, blockSize, depths))
        return;
    // The sizes are copied out of the header, so changing it later through header() does not move
    // the rows of this view.
    m_bytes = static_cast<BYTE*>(dib);
    m_header = reinterpret_cast<BITMAPINFOHEADER*>(m_bytes);
    m_width = m_header->biWidth;
    m_height = m_header->biHeight;
    m_bitCount = m_header->biBitCount;
    m_numColors = DibNumColors(m_header);
    m_rowBytes = static_cast<std::size_t>(RowBytes(m_width, m_bitCount));
    m_pixelOffset = kHeaderSize + 4u * static_cast<std::size_t>(m_numColors);
    m_totalSize = static_cast<std::size_t>(TotalSize(*m_header));
}

std::array<RGBQUAD, 256> DibView::palette() const
{
    std::array<RGBQUAD, 256> table{};
    // The header may announce up to 65535 colours, more than the array holds.
    const int n = std::min(m_numColors, 256);
    if (n > 0)
        std::memcpy(table.data(), colors(), static_cast<std::size_t>(n) * sizeof(RGBQUAD));
    return table;
}

// Works in place. The depth is not checked here, so the view must be a 24-bit one, and each table
// needs 256 entries. A failed view has height 0 and is left untouched.
void MapPixels24(const DibView& view, const BYTE* blue, const BYTE* green, const BYTE* red)
{
    const int width = view.width();
    for (int r = 0; r < view.height(); ++r) {
        BYTE* p = view.row(r);
        // Ends at the last pixel rather than at the row size, so the padding is not mapped.
        BYTE* const end = p + 3 * static_cast<std::size_t>(width);
        for (; p != end; p += 3) {
            p[0] = blue[p[0]];
            p[1] = green[p[1]];
            p[2] = red[p[2]];
        }
    }
}
