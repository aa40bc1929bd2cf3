#include "browser/AlbumObj.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"

#include <cstring>

CAlbumObj::~CAlbumObj()
{
    Clear();
}

void CAlbumObj::Clear()
{
    m_hThumbnail = platform::GlobalFree(m_hThumbnail);
    m_nSize = 0;
    m_nWidth = 0;
    m_nHeight = 0;
}

std::uint32_t CAlbumObj::RequiredSize(const BITMAPINFOHEADER& header, std::uint32_t* rowBytes)
{
    if (header.biCompression != BI_RGB || header.biHeight < 0 || header.biWidth < 0)
        return 0;
    std::uint32_t colors = header.biClrUsed & 0xFFFF;
    if (colors == 0) {
        switch (header.biBitCount) {
        case 1:
            colors = 2;
            break;
        case 4:
            colors = 16;
            break;
        case 8:
            colors = 256;
            break;
        default:
            break;
        }
    }
    // The sums are taken in 64 bits so that an absurd header cannot wrap round to a small size.
    const std::uint64_t row =
        (static_cast<std::uint64_t>(header.biBitCount) * static_cast<std::uint32_t>(header.biWidth) + 31) /
        32 * 4;
    const std::uint64_t total = 40 + 4ull * colors + row * static_cast<std::uint32_t>(header.biHeight);
    if (total > 0xFFFFFFFFull)
        return 0;
    *rowBytes = static_cast<std::uint32_t>(row);
    return static_cast<std::uint32_t>(total);
}

int CAlbumObj::AttachDib(platform::HGLOBAL block)
{
    Clear();
    const std::size_t available = platform::GlobalSize(block);
    if (available < sizeof(BITMAPINFOHEADER))
        return 0;
    auto* header = static_cast<BITMAPINFOHEADER*>(platform::GlobalLock(block));
    if (!header)
        return 0;
    std::uint32_t rowBytes = 0;
    const std::uint32_t required = RequiredSize(*header, &rowBytes);
    if (required == 0 || required > available) {
        platform::GlobalUnlock(block);
        return 0;
    }
    header->biSizeImage = rowBytes * static_cast<std::uint32_t>(header->biHeight);
    m_nWidth = header->biWidth;
    m_nHeight = header->biHeight;
    platform::GlobalUnlock(block);
    m_hThumbnail = block;
    m_nSize = required;
    return 1;
}

void CAlbumObj::DrawThumbnail(platform::DeviceContext& dc, const RECT& rect) const
{
    if (!m_hThumbnail)
        return;
    const auto* bytes = static_cast<const std::uint8_t*>(platform::GlobalLock(m_hThumbnail));
    if (!bytes)
        return;
    const auto* info = reinterpret_cast<const BITMAPINFO*>(bytes);
    std::uint32_t rowBytes = 0;
    const std::uint32_t size = RequiredSize(info->bmiHeader, &rowBytes);
    const std::uint32_t bitsOffset = size - rowBytes * static_cast<std::uint32_t>(m_nHeight);
    dc.SetStretchBltMode(HALFTONE);
    dc.StretchDIBits(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0, 0, m_nWidth,
                     m_nHeight, bytes + bitsOffset, info, DIB_RGB_COLORS, SRCCOPY);
    platform::GlobalUnlock(m_hThumbnail);
}
