/*
 * Turns picture files into album thumbnails and stores and loads such entries. CreateFromFile
 * decodes a file into a block and AttachDib gives that block to the entry; ShrinkToFit scales what
 * is attached and attaches the result in its place. The callers here follow one ownership rule:
 * they release their block only after AttachDib has answered 0, and otherwise still own it.
 */
#include "browser/NewAlbumObj.h"

#include "image/DIB.h"
#include "image/DIBEX2.h"
#include "image/DibFunctions.h"
#include "image/ImageLoad.h"
#include "image/PCD.h"
#include "image/WMF.h"
#include "platform/archive/Archive.h"
#include "platform/cp932/StoredText.h"

#include <algorithm>
#include <limits>

PV2_IMPLEMENT_SERIAL(CNewAlbumObj, CAlbumObj, 0)

using platform::GlobalBlock;
using platform::GlobalLockGuard;
using platform::HGLOBAL;

void CNewAlbumObj::Clear()
{
    CAlbumObj::Clear();
    m_nBitCount = 0;
}

int CNewAlbumObj::AttachDib(HGLOBAL block)
{
    Clear();
    {
        const GlobalLockGuard lock(block);
        if (!lock)
            return 1;
    }
    // The base class answers 1 for success, this method 0.
    if (CAlbumObj::AttachDib(block) != 1)
        return 2;
    const GlobalLockGuard lock(m_hThumbnail);
    m_nBitCount = lock.as<BITMAPINFOHEADER>()->biBitCount;
    return 0;
}

int CNewAlbumObj::ShrinkToFit(int maxWidth, int maxHeight)
{
    if (maxHeight == 0)
        maxHeight = maxWidth;
    if (m_nWidth <= 0 || m_nHeight <= 0)
        return 2;
    if (m_nWidth <= maxWidth && m_nHeight <= maxHeight)
        return 0;
    // The smaller ratio keeps both sides inside the box: 400 x 200 into 120 x 120 gives min(0.6,
    // 0.3) = 0.3 and so 120 x 60.
    const double scale =
        std::min(static_cast<double>(maxHeight) / m_nHeight, static_cast<double>(maxWidth) / m_nWidth);
    // Rounded, but at least 1: a 1000 x 2 strip scaled by 0.12 would otherwise get height 0.
    const int width = std::max(1, static_cast<int>(m_nWidth * scale + 0.5));
    const int height = std::max(1, static_cast<int>(m_nHeight * scale + 0.5));
    GlobalBlock resized(ResizeDibShown(m_hThumbnail, width, height));
    if (!resized)
        return 1;
    // AttachDib clears the entry first, so the resampling, which reads the old thumbnail, has to
    // be finished by now.
    if (AttachDib(resized.get()) != 0)
        return 1;
    resized.release();
    return 0;
}

namespace {

// A metafile rendered for a thumbnail is sampled this many times over across and down, so that the
// shrink smooths its lines as it does a picture's.
constexpr int kMetafileOversampling = 4;

int Oversampled(int side)
{
    // 120 becomes 480. Limiting the side to a quarter of the largest int first keeps the product
    // from overflowing; 0, for no box given, stays 0.
    return side > 0 ? std::min(side, std::numeric_limits<int>::max() / kMetafileOversampling) *
                          kMetafileOversampling
                    : 0;
}

// The decoded bitmap of a file by its extension key, a PNG's or GIF's transparency joined in as alpha;
// IMAGE_OK and the block, else a loader's failure.
int LoadThumbnailSource(const std::string& path, int thumbWidth, int thumbHeight, GlobalBlock& out)
{
    const std::string key = ImageExtensionKey(path);
    HGLOBAL dib = nullptr;
    HGLOBAL transparency = nullptr;
    int transparentIndex = -1;
    int result = IMAGE_OK;
    if (key == ".WMF" || key == ".EMF") {
        CWMF metafile;
        result = metafile.Load(path);
        if (result == IMAGE_OK)
            result = metafile.RenderToDib(nullptr, &dib, Oversampled(thumbWidth), Oversampled(thumbHeight));
    } else if (key == ".PCD") {
        result = CPCD::Load(path, 1, 11, &dib);
    } else if (const auto decoded = LoadCodecImage(key, path, &dib, &transparency, &transparentIndex)) {
        result = *decoded;
    } else {
        // Reached when LoadCodecImage has no answer for the key: the file is then read as a BMP,
        // whatever its extension.
        CDIB bitmap;
        result = bitmap.LoadBMP(path);
        if (result == IMAGE_OK)
            dib = bitmap.Detach();
    }
    // Both blocks get an owner before the result is looked at, so they are freed on the failing
    // path too.
    GlobalBlock image(dib);
    const GlobalBlock transparencyBlock(transparency);
    if (result != IMAGE_OK || !image)
        return IMAGE_BAD_DATA;
    if (key == ".PNG" || key == ".GIF") {
        const MASK_INFO mask = CDIBEX2::MakeMask(image.get(), transparencyBlock.get(), transparentIndex);
        const GlobalBlock maskBlock(mask.handle);
        // A missing mask or a failed join is no error: the picture is then used without its
        // transparency.
        if (maskBlock) {
            GlobalBlock joined(MakeDib32(image.get(), maskBlock.get()));
            if (joined)
                image = std::move(joined);
        }
    }
    out = std::move(image);
    return IMAGE_OK;
}

} // namespace

int CNewAlbumObj::CreateFromFile(const std::string& path, int thumbWidth, int thumbHeight)
{
    Clear();
    GlobalBlock image;
    if (LoadThumbnailSource(path, thumbWidth, thumbHeight, image) != IMAGE_OK)
        return 3;
    const int result = AttachDib(image.get());
    if (result == 0)
        image.release();
    return result;
}

void CNewAlbumObj::Serialize(platform::Archive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteString(platform::EncodeStoredText(m_strNote));
        ar.WriteString(platform::EncodeStoredText(m_strPath));
        m_fileTime.Store(ar);
        ar.WriteInt(m_nFileSize);
        ar.WriteInt(m_nWidth);
        ar.WriteInt(m_nHeight);
        // The size tells the reader whether a block follows, so it must be 0 without a thumbnail.
        const std::uint32_t size = m_hThumbnail ? m_nSize : 0;
        ar.WriteDword(size);
        if (size != 0)
            StoreThumbnail(ar);
        return;
    }
    Clear();
    m_strNote = platform::DecodeStoredText(ar.ReadString());
    m_strPath = platform::DecodeStoredText(ar.ReadString());
    m_fileTime = CTime::Load(ar);
    m_nFileSize = ar.ReadInt();
    // Width and height reach the entry only through LoadThumbnail; with size 0 they are read just
    // to keep the archive in step with what was stored.
    const std::int32_t width = ar.ReadInt();
    const std::int32_t height = ar.ReadInt();
    const std::uint32_t size = ar.ReadDword();
    if (size != 0 && LoadThumbnail(ar, size, width, height)) {
        const GlobalLockGuard lock(m_hThumbnail);
        // The bit count is not stored, so it is taken from the header of the loaded bitmap.
        m_nBitCount = lock.as<BITMAPINFOHEADER>()->biBitCount;
    }
}
