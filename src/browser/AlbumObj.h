#pragma once

#include "platform/gdi/WinTypes.h"
#include "platform/memory/GlobalMemory.h"

#include <cstdint>
#include <string>

namespace platform {
class DeviceContext;
}

// One image a browser page shows as a thumbnail: the image's path and a few flags with a small packed
// bitmap (40-byte header, colour table, pixels) in a movable block the entry owns.
class CAlbumObj
{
public:
    CAlbumObj() = default;
    ~CAlbumObj();
    CAlbumObj(const CAlbumObj&) = delete;
    CAlbumObj& operator=(const CAlbumObj&) = delete;

    // Frees the thumbnail; size, width and height become 0.
    void Clear();
    // Clears, then takes the block when it holds an uncompressed bottom-up bitmap whose colour table
    // and pixel rows fit in it: 1 taken, 0 refused (the caller keeps and frees the block).
    int AttachDib(platform::HGLOBAL block);
    // The bytes a valid packed bitmap of this header needs, 0 for a refused header.
    static std::uint32_t RequiredSize(const BITMAPINFOHEADER& header, std::uint32_t* rowBytes);
    // Stretches the thumbnail onto rect; nothing without one.
    void DrawThumbnail(platform::DeviceContext& dc, const RECT& rect) const;

    platform::HGLOBAL GetThumbnail() const { return m_hThumbnail; }
    std::uint32_t GetThumbnailSize() const { return m_nSize; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }

    std::string m_strPath; // CP932
    std::string m_strName;
    std::string m_strCdFolder;
    std::int32_t m_nMetafile = 0;
    std::int32_t m_nReserved = 0;
    std::int32_t m_nFlags = 0;

private:
    platform::HGLOBAL m_hThumbnail = nullptr;
    std::uint32_t m_nSize = 0;
    std::int32_t m_nWidth = 0;
    std::int32_t m_nHeight = 0;
};
