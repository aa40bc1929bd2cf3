/*
 * Holds one picture as a decoded image, together with the original file bytes for JPEG and PNG,
 * and moves it between files, memory blocks and archives. SetDib, LoadFile and Load empty the item
 * first, build the new image under a unique_ptr and hand it over through TakeDib only when
 * complete, so a failure leaves no half-filled item. Storing prefers the file bytes and otherwise
 * writes an image record; a byte count of zero tells the reader which follows. Items and images
 * both carry use counts, and the last user to release one deletes it.
 */
#include "parts/KxImageItem.h"

#include "image/DIB.h"
#include "image/DIBEX2.h"
#include "image/ImageLoad.h"
#include "image/ImageResult.h"
#include "image/PCD.h"
#include "image/WMF.h"
#include "parts/PageCompare.h"
#include "platform/archive/Archive.h"
#include "platform/codecs/CodecSupport.h"
#include "platform/codecs/JpegCodec.h"
#include "platform/codecs/PngCodec.h"
#include "platform/files/Files.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <vector>

using platform::ArchiveException;
using platform::GlobalBlock;
using platform::HGLOBAL;

PV2_IMPLEMENT_SERIAL_VERSIONABLE(CKxImageItem, ArchiveObject, 0)

void ReleaseDib(CDIB*& dib)
{
    if (!dib)
        return;
    // A count of 0 or 1 both mean the last user. The caller's pointer is cleared in either case,
    // even if the image lives on for others.
    if (dib->m_refCount <= 1)
        delete dib;
    else
        --dib->m_refCount;
    dib = nullptr;
}

namespace {

// Decodes JPEG (format 6) or PNG (any other format) file bytes held in memory into an image with its
// transparency mask; null when they do not decode or memory runs out.
std::unique_ptr<CDIB> DecodeFileBytes(int format, const std::string& bytes)
{
    HGLOBAL dib = nullptr;
    HGLOBAL transparency = nullptr;
    const int result = format == CKxImageItem::kFormatJpeg
                           ? platform::LoadJPEGFromMemory(bytes.data(), bytes.size(), &dib)
                           : platform::LoadPNGFromMemory(bytes.data(), bytes.size(), &dib, &transparency);
    // The blocks get owners before the result is examined, so whatever a failed decoder did hand
    // back is freed on the early returns.
    GlobalBlock dibBlock(dib);
    GlobalBlock transparencyBlock(transparency);
    if (result != platform::CODEC_OK || !dibBlock)
        return nullptr;
    MASK_INFO mask = CDIBEX2::MakeMask(dibBlock.get(), transparencyBlock.get(), -1);
    // The mask is finished, so the transparency data is freed before more memory is requested.
    transparencyBlock.reset();
    GlobalBlock maskBlock(mask.handle);
    auto image = std::unique_ptr<CDIB>(new (std::nothrow) CDIB);
    if (!image || image->Attach(dibBlock.get(), mask.handle ? &mask : nullptr) != IMAGE_OK)
        return nullptr;
    // After a successful Attach the image owns both blocks; without these releases they would be
    // freed twice.
    dibBlock.release();
    maskBlock.release();
    return image;
}

// Matches exactly, upper case and dot included, so the key must come in that form. Unlisted keys
// fall back to the bitmap format.
int FormatForKey(const std::string& key)
{
    if (key == ".JPG")
        return CKxImageItem::kFormatJpeg;
    if (key == ".PNG")
        return CKxImageItem::kFormatPng;
    if (key == ".TIF" || key == ".GIF")
        return CKxImageItem::kFormatTiffGif;
    return CKxImageItem::kFormatBitmap;
}

} // namespace

CKxImageItem::CKxImageItem() = default;

// Copies the pixels too, so the two items share no image. m_useCount is not taken over, since the
// users of the source do not hold the copy.
CKxImageItem::CKxImageItem(const CKxImageItem& other)
    : ArchiveObject(other), ImageItemSource(other), m_format(other.m_format), m_fileBytes(other.m_fileBytes)
{
    if (!other.m_pDib)
        return;
    // Held by a unique_ptr until TakeDib, because a constructor that throws does not run its own
    // destructor.
    auto copy = std::make_unique<CDIB>();
    if (!copy->Copy(*other.m_pDib))
        throw std::bad_alloc();
    TakeDib(copy.release());
}

CKxImageItem::~CKxImageItem()
{
    Clear();
}

// Turns lack of memory into null, including the failed image copy that the copy constructor
// reports as bad_alloc.
CKxImageItem* CKxImageItem::Clone() const
{
    try {
        return new CKxImageItem(*this);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Gives up one use. The caller's pointer becomes null even if other users keep the item alive.
void CKxImageItem::Release(CKxImageItem*& item)
{
    if (!item)
        return;
    if (item->m_useCount <= 1)
        delete item;
    else
        --item->m_useCount;
    item = nullptr;
}

void CKxImageItem::Clear()
{
    m_format = kFormatNone;
    // Swapping with a temporary gives the buffer back at once; clear() may keep the capacity.
    std::string().swap(m_fileBytes);
    ReleaseDib(m_pDib);
}

// Overwrites the pointer without releasing the old image, so m_pDib must already be empty. The
// argument must be non-null and not shared, as its count is set to 1.
void CKxImageItem::TakeDib(CDIB* dib)
{
    m_pDib = dib;
    m_pDib->m_refCount = 1;
}

// Success passes the block to the image. On failure this method frees nothing itself, unlike
// TakeBlock, and the item is left empty.
bool CKxImageItem::SetDib(HGLOBAL hDib, const MASK_INFO* mask)
{
    Clear();
    if (!hDib)
        return false;
    auto image = std::unique_ptr<CDIB>(new (std::nothrow) CDIB);
    if (!image || image->Attach(hDib, mask) != IMAGE_OK)
        return false;
    TakeDib(image.release());
    m_format = kFormatMemory;
    return true;
}

// Takes over the block in any case: on failure the local owner frees it. It does not clear the
// item, so callers must have done so.
bool CKxImageItem::TakeBlock(HGLOBAL block, int format)
{
    GlobalBlock owned(block);
    auto image = std::unique_ptr<CDIB>(new (std::nothrow) CDIB);
    if (!owned || !image || image->Attach(owned.get()) != IMAGE_OK)
        return false;
    owned.release();
    TakeDib(image.release());
    m_format = format;
    return true;
}

bool CKxImageItem::LoadMetafile(const std::string& path)
{
    CWMF metafile;
    if (metafile.Load(path) != IMAGE_OK)
        return false;
    // Rendered at the screen's logical resolution (96 dpi without a screen); a frame larger than a
    // printed page needs is rendered smaller.
    HGLOBAL dib = nullptr;
    if (metafile.RenderToDib(nullptr, &dib) != IMAGE_OK)
        return false;
    return TakeBlock(dib, kFormatBitmap);
}

bool CKxImageItem::LoadPhotoCd(const std::string& path, int resolution, int format)
{
    HGLOBAL dib = nullptr;
    if (CPCD::Load(path, resolution, format, &dib) != IMAGE_OK)
        return false;
    return TakeBlock(dib, kFormatPhotoCd);
}

bool CKxImageItem::LoadFile(const std::string& path, const int* pcdResolution, const int* pcdColorFormat)
{
    Clear();
    const std::string key = ImageExtensionKey(path);
    if (key == ".WMF" || key == ".EMF")
        return LoadMetafile(path);
    if (key == ".PCD")
        return LoadPhotoCd(path, pcdResolution ? *pcdResolution : 3, pcdColorFormat ? *pcdColorFormat : 11);
    const int format = FormatForKey(key);

    std::unique_ptr<CDIB> image;
    std::string bytes;
    // Store writes the byte count as 32 bits, so larger files take the other branch and are kept
    // without their bytes.
    if ((format == kFormatJpeg || format == kFormatPng) && platform::ReadWholeFile(path, bytes) &&
        bytes.size() <= std::numeric_limits<std::uint32_t>::max()) {
        // Decoding the very bytes that are kept means a document always stores the picture it shows.
        image = DecodeFileBytes(format, bytes);
        // Bytes that were read but do not decode end the load; there is no second attempt through
        // LoadDibFromFile.
        if (!image)
            return false;
    } else {
        // A JPEG or PNG file that cannot be read whole is kept in bitmap form only.
        bytes.clear();
        image = LoadDibFromFile(path);
        if (!image)
            return false;
    }
    TakeDib(image.release());
    m_format = format;
    m_fileBytes = std::move(bytes);
    return true;
}

void CKxImageItem::Serialize(platform::Archive& ar)
{
    if (ar.IsStoring())
        Store(ar);
    else
        Load(ar);
}

void CKxImageItem::Store(platform::Archive& ar)
{
    ar.WriteInt(m_format);
    // A page stored to be compared: the picture is compared where it lies.
    if (std::vector<const CKxImageItem*>* held = HeldPictures()) {
        // In this mode the field holds the item's index in the list instead of a byte count. It
        // must be written before push_back: the third picture gets 2.
        ar.WriteDword(static_cast<std::uint32_t>(held->size()));
        held->push_back(this);
        return;
    }
    if (!m_fileBytes.empty()) {
        ar.WriteDword(static_cast<std::uint32_t>(m_fileBytes.size()));
        ar.Write(m_fileBytes.data(), m_fileBytes.size());
        return;
    }
    // Zero tells Load that an image record follows and not file bytes.
    ar.WriteDword(0);
    // Readers always expect an image record here, so an item without one writes the empty record.
    if (m_pDib) {
        m_pDib->Serialize(ar);
    } else {
        CDIB empty;
        empty.Serialize(ar);
    }
}

void CKxImageItem::Load(platform::Archive& ar)
{
    Clear();
    const std::int32_t format = ar.ReadInt();
    const std::uint32_t n = ar.ReadDword();
    if (n == 0) {
        auto image = std::make_unique<CDIB>();
        image->Serialize(ar);
        // Set even if the record turns out to be empty, so the format survives a round trip.
        m_format = format;
        // An empty record paints nothing, like an item that never had an image.
        if (image->m_hDib)
            TakeDib(image.release());
        return;
    }

    // Checked before the buffer is sized, so a damaged count cannot demand a huge allocation.
    if (n > ar.remaining())
        throw ArchiveException(ArchiveException::Cause::EndOfFile, "image file bytes beyond the end");
    std::string bytes;
    try {
        bytes.resize(n);
    } catch (const std::bad_alloc&) {
        // Reported as an archive error, so callers need to handle just one exception type for this
        // step.
        throw ArchiveException(ArchiveException::Cause::Memory, "no memory for image file bytes");
    }
    ar.ReadExact(bytes.data(), n);
    // Any format other than JPEG is decoded as PNG here. The item's fields are set only after this
    // succeeds.
    std::unique_ptr<CDIB> image = DecodeFileBytes(format, bytes);
    if (!image)
        throw ArchiveException(ArchiveException::Cause::FileError, "stored image file does not decode");
    TakeDib(image.release());
    m_format = format;
    m_fileBytes = std::move(bytes);
}
