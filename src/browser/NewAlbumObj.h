#pragma once

#include "browser/AlbumObj.h"
#include "platform/archive/Time.h"

#include <cstdint>
#include <string>

// An album entry with the file's modification time and size, so a folder cache can tell a changed file.
class CNewAlbumObj : public CAlbumObj
{
    PV2_DECLARE_SERIAL(CNewAlbumObj)
public:
    CNewAlbumObj() = default;
    ~CNewAlbumObj() override = default;

    void Clear() override;
    // Clears, then takes a valid block and its bit count: 0 taken, 1 the block cannot be locked,
    // 2 refused (the caller keeps the block).
    int AttachDib(platform::HGLOBAL block);
    // Scales the thumbnail down into maxWidth x maxHeight (0: the same as maxWidth), keeping its aspect:
    // 0 done or nothing to do, 1 resampling or attaching failed, 2 no thumbnail size.
    int ShrinkToFit(int maxWidth, int maxHeight = 0);
    // The thumbnail of an image file, chosen by its extension: 0 done, 1 the image cannot be locked,
    // 2 not an uncompressed bitmap, 3 the file cannot be loaded. Strings, time and size stay the caller's.
    // thumbWidth x thumbHeight, when given, is the box the thumbnail will be shrunk into: a metafile is
    // then rendered no larger than the shrink needs.
    int CreateFromFile(const std::string& path, int thumbWidth = 0, int thumbHeight = 0);

    // Note, path, file time, file size, width and height, thumbnail size, compressed block.
    void Serialize(platform::Archive& ar) override;

    int GetBitCount() const { return m_nBitCount; }

    std::string m_strNote;
    CTime m_fileTime;
    std::int32_t m_nFileSize = 0;

private:
    std::int32_t m_nBitCount = 0;
};
