/*
 * Holds one thumbnail as a packed bitmap in a movable memory block, and checks, draws, stores and
 * reloads it. RequiredSize is the common gate: AttachDib uses it before taking a block, and
 * DrawThumbnail uses it to find the pixels. Loading inflates into a fresh block and passes it
 * through AttachDib, so size, width and height come from the bitmap's own header. Ownership moves
 * only when AttachDib answers 1, after which the caller has to release its hold.
 */
#include "browser/AlbumObj.h"

#include "browser/CompressedBlock.h"
#include "image/DibFunctions.h"
#include "platform/archive/Archive.h"
#include "platform/cp932/StoredText.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "render/Memory.h"
#include "render/Screen.h"

#include <cstdlib>
#include <cstring>

using platform::ArchiveObject;

PV2_IMPLEMENT_SERIAL(CAlbumObj, ArchiveObject, 0)

using platform::GlobalBlock;
using platform::GlobalLockGuard;

CAlbumObj::CAlbumObj(const CAlbumObj& other)
    : platform::ArchiveObject(), m_strPath(other.m_strPath), m_strName(other.m_strName),
      m_strCdFolder(other.m_strCdFolder), m_nMetafile(other.m_nMetafile), m_nReserved(other.m_nReserved),
      m_nFlags(other.m_nFlags), m_nSize(other.m_nSize), m_nWidth(other.m_nWidth), m_nHeight(other.m_nHeight)
{
    // m_hThumbnail starts as null here, so each early return leaves the copy without a block and
    // with size 0.
    if (!other.m_hThumbnail || m_nSize == 0) {
        m_nSize = 0;
        return;
    }
    GlobalBlock copy = GlobalBlock::allocate(m_nSize);
    // The guards are declared after copy and so unlock before it could free the block on the
    // failure path.
    const GlobalLockGuard source(other.m_hThumbnail);
    const GlobalLockGuard target(copy.get());
    if (!copy || !source || !target) {
        m_nSize = 0;
        return;
    }
    std::memcpy(target.data(), source.data(), m_nSize);
    m_hThumbnail = copy.release();
}

CAlbumObj::~CAlbumObj()
{
    m_hThumbnail = platform::GlobalFree(m_hThumbnail);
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
    if (header.biSize != sizeof(BITMAPINFOHEADER) || header.biCompression != BI_RGB || header.biHeight <= 0 ||
        header.biWidth <= 0)
        return 0;
    // A palette depth with no colour count means the full table, so 8 bits gives 256 entries or
    // 1024 bytes. For 16, 24 and 32 bits a given count still takes up room before the pixels.
    std::uint32_t colors = header.biClrUsed & 0xFFFF;
    switch (header.biBitCount) {
    case 1:
    case 4:
    case 8:
        if (colors == 0)
            colors = 1u << header.biBitCount;
        break;
    case 16:
    case 24:
    case 32:
        break;
    default:
        return 0;
    }
    // The sums are taken in 64 bits so that an absurd header cannot wrap round to a small size.
    const std::uint64_t row =
        (static_cast<std::uint64_t>(header.biBitCount) * static_cast<std::uint32_t>(header.biWidth) + 31) /
        32 * 4;
    // Rows are padded to four bytes. A 10 by 10 bitmap of 8 bits has rows of (80 + 31) / 32 * 4 =
    // 12 bytes and needs 40 + 1024 + 120 = 1184. rowBytes is written only when the size is
    // accepted.
    const std::uint64_t total = 40 + 4ull * colors + row * static_cast<std::uint32_t>(header.biHeight);
    if (total > 0xFFFFFFFFull)
        return 0;
    *rowBytes = static_cast<std::uint32_t>(row);
    return static_cast<std::uint32_t>(total);
}

int CAlbumObj::AttachDib(platform::HGLOBAL block)
{
    // The old thumbnail is freed even if the new block is then refused, so block must not be the
    // one this entry already holds.
    Clear();
    const std::size_t available = platform::GlobalSize(block);
    if (available < sizeof(BITMAPINFOHEADER))
        return 0;
    auto* header = static_cast<BITMAPINFOHEADER*>(platform::GlobalLock(block));
    if (!header)
        return 0;
    std::uint32_t rowBytes = 0;
    const std::uint32_t required = RequiredSize(*header, &rowBytes);
    // The header's claim is measured against the real block size, so later reads of table and
    // pixels stay inside the block.
    if (required == 0 || required > available) {
        platform::GlobalUnlock(block);
        return 0;
    }
    // The size field is rewritten in the caller's block from the checked dimensions, whatever it
    // held before.
    header->biSizeImage = rowBytes * static_cast<std::uint32_t>(header->biHeight);
    m_nWidth = header->biWidth;
    m_nHeight = header->biHeight;
    platform::GlobalUnlock(block);
    m_hThumbnail = block;
    // This is the size the bitmap needs, which can be less than the block has; copying and storing
    // use only these bytes.
    m_nSize = required;
    return 1;
}

namespace {

// The thumbnail blended through its alpha over what dc shows under rect, at the rectangle's size in
// device pixels; null when any step fails.
std::unique_ptr<CMemory> ComposeOverDevice(platform::HGLOBAL thumbnail, platform::DeviceContext& dc,
                                           const RECT& rect)
{
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return nullptr;
    CScreen screen;
    if (!screen.CaptureDC(dc, rect))
        return nullptr;
    const BITMAPINFOHEADER* background = screen.GetImageDib();
    if (!background)
        return nullptr;
    // The thumbnail is brought to the captured background's size so that the two match pixel for
    // pixel. The height may be negative for a top-down bitmap, hence abs.
    const GlobalBlock resized(
        ResizeDibShown(thumbnail, background->biWidth, std::abs(background->biHeight)));
    platform::HGLOBAL alphaHandle = nullptr;
    const GlobalBlock colour(resized ? SplitDib32(resized.get(), &alphaHandle) : nullptr);
    // Both halves of the split get an owner before the check, so if only one was made it is still
    // freed.
    const GlobalBlock alpha(alphaHandle);
    if (!colour || !alpha)
        return nullptr;
    const GlobalLockGuard colourBits(colour.get());
    const GlobalLockGuard alphaBits(alpha.get());
    if (!colourBits || !alphaBits)
        return nullptr;
    return screen.BlendOver(background, colourBits.as<BITMAPINFOHEADER>(), alphaBits.as<BITMAPINFOHEADER>());
}

} // namespace

void CAlbumObj::DrawThumbnail(platform::DeviceContext& dc, const RECT& rect) const
{
    // The lock is held to the end because info points into the block until a blended bitmap
    // replaces it.
    const GlobalLockGuard lock(m_hThumbnail);
    if (!lock)
        return;
    const auto* info = lock.as<const BITMAPINFO>();
    // Declared outside the try block since its memory must live until StretchDIBits has read from
    // it.
    std::unique_ptr<CMemory> blended;
    if (info->bmiHeader.biBitCount == 32) {
        try {
            blended = ComposeOverDevice(m_hThumbnail, dc, rect);
        } catch (const std::exception&) {
            blended.reset(); // the thumbnail itself is drawn
        }
    }
    if (blended && blended->GetPtr())
        info = static_cast<const BITMAPINFO*>(blended->GetPtr());
    // Computed afresh because info may now be the blended bitmap, whose header differs from the
    // thumbnail's.
    std::uint32_t rowBytes = 0;
    const std::uint32_t size = RequiredSize(info->bmiHeader, &rowBytes);
    if (size == 0)
        return;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(info);
    // Taking the pixel rows from the total leaves header and colour table: for 10 by 10 at 8 bits,
    // 1184 - 120 = 1064.
    const std::uint32_t bitsOffset = size - rowBytes * static_cast<std::uint32_t>(info->bmiHeader.biHeight);
    dc.SetStretchBltMode(HALFTONE);
    dc.StretchDIBits(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0, 0,
                     info->bmiHeader.biWidth, info->bmiHeader.biHeight, bytes + bitsOffset, info,
                     DIB_RGB_COLORS, SRCCOPY);
}

bool CAlbumObj::LoadThumbnail(platform::Archive& ar, std::uint32_t size, std::int32_t width,
                              std::int32_t height)
{
    Clear();
    const std::uint32_t length = ReadCompressedLength(ar);
    // A size no thumbnail has, or more than the block's bytes can inflate to, is passed over unallocated.
    if (size > kLargestThumbnail || size > static_cast<std::uint64_t>(length) * kLargestInflateRatio) {
        InflateCompressedBytes(ar, length, nullptr, 0);
        return false;
    }
    GlobalBlock block = GlobalBlock::allocate(size);
    if (!block) {
        InflateCompressedBytes(ar, length, nullptr, 0);
        return false;
    }
    bool read = false;
    {
        const GlobalLockGuard bytes(block.get());
        read = bytes && InflateCompressedBytes(ar, length, bytes.data(), size);
    }
    // On this path the local block still owns the memory and frees it.
    if (!read || AttachDib(block.get()) != 1)
        return false;
    block.release();
    // The archived dimensions must agree with the bitmap's header. The check comes after the
    // release because Clear frees the block through the entry; before it, the block would be freed
    // twice.
    if (m_nWidth != width || m_nHeight != height) {
        Clear();
        return false;
    }
    return true;
}

void CAlbumObj::StoreThumbnail(platform::Archive& ar) const
{
    const GlobalLockGuard bytes(m_hThumbnail);
    // An entry without a thumbnail also ends in the exception, so Serialize calls this only for a
    // size above 0.
    if (!bytes || !WriteCompressedBlock(ar, bytes.data(), m_nSize))
        throw platform::ArchiveException(platform::ArchiveException::Cause::FileError,
                                         "the thumbnail could not be compressed");
}

// Both branches must keep the same field order. The size written is that of the inflated bitmap;
// the compressed length is part of the block that follows.
void CAlbumObj::Serialize(platform::Archive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteString(platform::EncodeStoredText(m_strPath));
        ar.WriteString(platform::EncodeStoredText(m_strName));
        ar.WriteString(platform::EncodeStoredText(m_strCdFolder));
        ar.WriteInt(m_nMetafile);
        ar.WriteInt(m_nReserved);
        ar.WriteInt(m_nFlags);
        const std::uint32_t size = m_hThumbnail ? m_nSize : 0;
        ar.WriteDword(size);
        ar.WriteInt(m_nWidth);
        ar.WriteInt(m_nHeight);
        if (size != 0)
            StoreThumbnail(ar);
        return;
    }
    Clear();
    m_strPath = platform::DecodeStoredText(ar.ReadString());
    m_strName = platform::DecodeStoredText(ar.ReadString());
    m_strCdFolder = platform::DecodeStoredText(ar.ReadString());
    m_nMetafile = ar.ReadInt();
    m_nReserved = ar.ReadInt();
    m_nFlags = ar.ReadInt();
    const std::uint32_t size = ar.ReadDword();
    // Width and height are kept local as expected values for LoadThumbnail. With size 0 the
    // members stay at the 0 set by Clear.
    const std::int32_t width = ar.ReadInt();
    const std::int32_t height = ar.ReadInt();
    if (size != 0)
        LoadThumbnail(ar, size, width, height);
}
