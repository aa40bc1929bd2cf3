#pragma once

#include "platform/archive/ArchiveObject.h"
#include "platform/gdi/WinTypes.h"
#include "platform/memory/GlobalMemory.h"

#include <cstdint>
#include <string>

namespace platform {
class Archive;
class DeviceContext;
} // namespace platform

// One image a browser page shows as a thumbnail: the image's path and a few flags with a small packed
// bitmap (40-byte header, colour table, pixels) in a movable block the entry owns.
class CAlbumObj : public platform::ArchiveObject
{
    PV2_DECLARE_SERIAL(CAlbumObj)
public:
    CAlbumObj() = default;
    // Copies strings, integers and the thumbnail into a new block; without memory the copy has none.
    CAlbumObj(const CAlbumObj& other);
    ~CAlbumObj() override;
    CAlbumObj& operator=(const CAlbumObj&) = delete;

    // Frees the thumbnail; size, width and height become 0.
    virtual void Clear();
    // Clears, then takes the block when it holds an uncompressed bottom-up bitmap of a known depth whose
    // colour table and pixel rows fit in it: 1 taken, 0 refused (the caller keeps and frees the block).
    int AttachDib(platform::HGLOBAL block);
    // The bytes a valid packed bitmap of this header needs, 0 for a refused header (compressed,
    // top-down, width or height not above 0, an unknown depth, or more than 32 bits of size).
    static std::uint32_t RequiredSize(const BITMAPINFOHEADER& header, std::uint32_t* rowBytes);
    // Stretches the thumbnail onto rect, a 32-bit one composed through its alpha over what dc shows;
    // nothing without one.
    void DrawThumbnail(platform::DeviceContext& dc, const RECT& rect) const;
    // There are no palette devices: never makes a palette.
    int CreatePalette() const { return 0; }

    // Fields in order (see the stored form); a loaded thumbnail that cannot be inflated or is not a valid
    // bitmap is dropped with size, width and height 0. Storing throws ArchiveException(FileError) when
    // the compressor fails.
    void Serialize(platform::Archive& ar) override;

    platform::HGLOBAL GetThumbnail() const { return m_hThumbnail; }
    std::uint32_t GetThumbnailSize() const { return m_nSize; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }

    std::string m_strPath; // UTF-8 in memory, stored as CP932 where it can be
    std::string m_strName;
    std::string m_strCdFolder;
    std::int32_t m_nMetafile = 0;
    std::int32_t m_nReserved = 0;
    std::int32_t m_nFlags = 0;

protected:
    // Reads a compressed block of size bytes into a new thumbnail; false leaves the entry without one.
    bool LoadThumbnail(platform::Archive& ar, std::uint32_t size, std::int32_t width, std::int32_t height);
    // Writes the thumbnail's compressed block.
    void StoreThumbnail(platform::Archive& ar) const;

    platform::HGLOBAL m_hThumbnail = nullptr;
    std::uint32_t m_nSize = 0;
    std::int32_t m_nWidth = 0;
    std::int32_t m_nHeight = 0;
};
