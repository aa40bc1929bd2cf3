#pragma once

#include "image/MaskInfo.h"
#include "platform/archive/ArchiveObject.h"
#include "platform/memory/GlobalMemory.h"
#include "render/ImageItemSource.h"

#include <cstdint>
#include <string>

class CDIB;
namespace platform {
class Archive;
}

// Lets go of an image shared by reference count: the last holder deletes it. dib becomes null.
void ReleaseDib(CDIB*& dib);

// An embedded picture: where it came from (format code), the original file bytes of a JPEG or PNG
// picture so that documents keep the compact file, and the decoded image with its mask. Holders share an
// item through its use count and let go of it through Release.
class CKxImageItem : public platform::ArchiveObject, public ImageItemSource
{
    PV2_DECLARE_SERIAL(CKxImageItem)

public:
    // Format codes (4 is not used).
    static constexpr int kFormatNone = 0;
    static constexpr int kFormatMemory = 1;
    static constexpr int kFormatBitmap = 2;
    static constexpr int kFormatPhotoCd = 3;
    static constexpr int kFormatTiffGif = 5;
    static constexpr int kFormatJpeg = 6;
    static constexpr int kFormatPng = 7;

    CKxImageItem();
    // Deep copy with use count 0: format, file bytes and a copy of the image and mask (count 1).
    // Throws std::bad_alloc when a copy cannot be had.
    CKxImageItem(const CKxImageItem& other);
    CKxImageItem& operator=(const CKxImageItem&) = delete;
    ~CKxImageItem() override;

    // The deep copy a holder takes when it must not share; use count 0, the caller sets 1. Null when
    // memory runs out.
    CKxImageItem* Clone() const;

    // Lets go of a holder's item: deletes it at a use count of 1 or less, else subtracts 1. The pointer
    // becomes null either way.
    static void Release(CKxImageItem*& item);

    // Format 0, no file bytes, the image let go of.
    void Clear();

    CDIB* GetDib() override { return m_pDib; }
    const CDIB* GetDib() const { return m_pDib; }
    int GetFormat() const { return m_format; }
    const std::string& GetFileBytes() const { return m_fileBytes; }

    // Takes a packed DIB (and the mask when given) handed over from memory: format 1. On success the item
    // owns both blocks; on failure (null or unusable block) they stay the caller's and the item is empty.
    bool SetDib(platform::HGLOBAL hDib, const MASK_INFO* mask);

    // Loads a picture file chosen by its extension (the last four characters, upper-cased): ".JPG" (6)
    // and ".PNG" (7) keep their file bytes, ".TIF" and ".GIF" (5), anything else read as a BMP (2).
    // ".WMF" and ".EMF" are rendered at the screen's resolution (2); ".PCD" is decoded at the given
    // resolution and colour format (3 and 11 when not given) (3).
    bool LoadFile(const std::string& path, const int* pcdResolution = nullptr,
                  const int* pcdColorFormat = nullptr);

    // Stored form: format code, byte count n, then the n file bytes, or (n = 0) the image's own record;
    // an item without an image writes the empty image record. Loading throws ArchiveException: FileError
    // when stored file bytes do not decode, Memory when their block cannot be had.
    void Serialize(platform::Archive& ar) override;

    std::int32_t m_useCount = 0; // holders of this item; kept by the holders

private:
    void Store(platform::Archive& ar);
    void Load(platform::Archive& ar);
    void TakeDib(CDIB* dib);
    // Takes a packed DIB block (freed when refused) as the image with the format code.
    bool TakeBlock(platform::HGLOBAL block, int format);
    bool LoadMetafile(const std::string& path);
    bool LoadPhotoCd(const std::string& path, int resolution, int format);

    std::int32_t m_format = kFormatNone;
    std::string m_fileBytes; // JPEG or PNG file as it was read; empty when none are held
    CDIB* m_pDib = nullptr;  // owned through its own holder count
};
