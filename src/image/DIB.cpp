/*
 * Keeps one image as a device-independent bitmap in a global memory block, with an optional mask
 * block beside it and the header's main values copied into members. The object owns both blocks:
 * Attach takes them over only when it succeeds, Detach hands them out, and Free releases them.
 * Resize and MakeTrueColor build a new block and swap it in through Attach, while ApplyTable
 * changes the pixels or palette in place. Store and Load must keep the same field order.
 */
#include "image/DIB.h"

#include "image/DibFunctions.h"
#include "image/DibView.h"
#include "platform/archive/Archive.h"
#include "render/LoadVersion.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

using platform::ArchiveObject;
PV2_IMPLEMENT_SERIAL(CDIB, ArchiveObject, 0)

namespace {

using platform::ArchiveException;
using platform::GlobalBlock;
using platform::GlobalLockGuard;
using platform::HGLOBAL;

// A mask whose block really holds its stated size.
bool MaskUsable(const MASK_INFO& mask)
{
    return mask.handle && mask.size > 0 && platform::GlobalSize(mask.handle) >= mask.size;
}

// A block copy of the first size bytes of h; empty when h is shorter or memory runs out.
GlobalBlock CopyBlock(HGLOBAL h, std::size_t size)
{
    // The size test keeps the copy from reading past the end of a block that is shorter than its
    // owner claims.
    if (!h || platform::GlobalSize(h) < size)
        return {};
    GlobalLockGuard source(h);
    auto copy = GlobalBlock::allocate(size);
    GlobalLockGuard target(copy.get());
    if (!source || !target)
        return {};
    std::memcpy(target.data(), source.data(), size);
    return copy;
}

// A stored block of n bytes read whole into a new block. When the block cannot be allocated, its bytes
// are skipped so that the rest of the document still reads from the right place.
struct StoredBlock
{
    GlobalBlock block;
    bool noMemory = false;
};

StoredBlock ReadStoredBlock(platform::Archive& ar, DWORD n)
{
    StoredBlock stored;
    if (n == 0)
        return stored;
    // Tested before allocating, so that a damaged length cannot ask for a huge block.
    if (n > ar.remaining())
        throw ArchiveException(ArchiveException::Cause::EndOfFile, "image record shorter than its size");
    stored.block = GlobalBlock::allocate(n);
    GlobalLockGuard lock(stored.block.get());
    if (lock) {
        ar.ReadExact(lock.data(), n);
        return stored;
    }
    stored.noMemory = true;
    // The skipping goes through a buffer of at most 64 KB: 200000 bytes take three full steps and
    // one of 3392.
    std::vector<char> chunk(std::min<std::size_t>(n, 64 * 1024));
    for (std::size_t left = n; left > 0;) {
        const std::size_t step = std::min(left, chunk.size());
        ar.ReadExact(chunk.data(), step);
        left -= step;
    }
    return stored;
}

bool StoredDibValid(const StoredBlock& stored, unsigned depths)
{
    // No block means that the record held no image or no mask, which is allowed. Load deals with
    // failed allocations before it gets here.
    if (!stored.block)
        return true;
    GlobalLockGuard lock(stored.block.get());
    return DibView::Check(lock.data(), stored.block.size(), depths);
}

} // namespace

CDIB::CDIB() = default;

CDIB::~CDIB()
{
    Free();
}

void CDIB::Free()
{
    m_hDib = platform::GlobalFree(m_hDib);
    platform::GlobalFree(m_mask.handle);
    m_imageSize = 0;
    m_width = 0;
    m_height = 0;
    m_bitCount = 0;
    m_mask = MASK_INFO{};
    ClearCache();
}

// Takes ownership without releasing a block already held, so callers run Free first, as Attach and
// Load do.
void CDIB::TakeBlock(HGLOBAL hDib, const BITMAPINFOHEADER& header)
{
    m_hDib = hDib;
    m_imageSize = static_cast<DWORD>(DibTotalSize(&header));
    m_width = header.biWidth;
    m_height = header.biHeight;
    m_bitCount = header.biBitCount;
}

// The old image is gone even when this fails, and the object is then empty. On failure hDib and
// the mask still belong to the caller, who must free them. hDib must not be the block already
// held, as Free would release it before it is read.
int CDIB::Attach(HGLOBAL hDib, const MASK_INFO* mask)
{
    Free();
    void* data = platform::GlobalLock(hDib);
    if (!data)
        return IMAGE_NO_MEMORY;
    const bool usable = DibView::Check(data, platform::GlobalSize(hDib), DibView::Standard);
    BITMAPINFOHEADER header{};
    if (usable) {
        auto* stored = static_cast<BITMAPINFOHEADER*>(data);
        // The image size is worked out anew and written into the block itself, so the header copy
        // taken next and later readers of the block agree on it.
        stored->biSizeImage =
            DibRowBytes(stored->biWidth, stored->biBitCount) * static_cast<DWORD>(stored->biHeight);
        header = *stored;
    }
    platform::GlobalUnlock(hDib);
    if (!usable)
        return IMAGE_BAD_DATA;
    TakeBlock(hDib, header);
    if (mask)
        m_mask = *mask;
    return IMAGE_OK;
}

// The caller becomes the owner of the returned block and of the mask's block. Pass mask whenever
// one may be held, because its handle is forgotten here.
HGLOBAL CDIB::Detach(MASK_INFO* mask)
{
    HGLOBAL h = m_hDib;
    m_hDib = nullptr;
    m_imageSize = 0;
    m_width = 0;
    m_height = 0;
    m_bitCount = 0;
    if (mask)
        *mask = m_mask;
    m_mask = MASK_INFO{};
    return h;
}

bool CDIB::Copy(const CDIB& other)
{
    // Without this test Free would destroy the source before it is copied.
    if (&other == this)
        return true;
    Free();
    if (other.m_hDib) {
        GlobalBlock image = CopyBlock(other.m_hDib, other.m_imageSize);
        if (!image)
            return false;
        m_hDib = image.release();
        m_imageSize = other.m_imageSize;
        m_width = other.m_width;
        m_height = other.m_height;
        m_bitCount = other.m_bitCount;
    }
    if (other.m_mask.handle && other.m_mask.size > 0) {
        // A mask block shorter than its stated size makes Copy fail here, whereas Clone leaves
        // such a mask out. After this failure the copied image stays in the object.
        m_mask = DuplicateMask(other.m_mask);
        if (!m_mask.handle)
            return false;
    }
    m_noMask = other.m_noMask;
    return true;
}

std::unique_ptr<CDIB> CDIB::Clone() const
{
    GlobalBlock image = CopyBlock(m_hDib, m_imageSize);
    if (!image)
        return nullptr;
    auto clone = std::make_unique<CDIB>();
    clone->m_hDib = image.release();
    clone->m_imageSize = m_imageSize;
    clone->m_width = m_width;
    clone->m_height = m_height;
    clone->m_bitCount = m_bitCount;
    if (MaskUsable(m_mask)) {
        clone->m_mask = DuplicateMask(m_mask);
        if (!clone->m_mask.handle)
            return nullptr;
    }
    return clone;
}

MASK_INFO CDIB::DuplicateMask(const MASK_INFO& mask)
{
    if (!MaskUsable(mask))
        return {};
    GlobalBlock copy = CopyBlock(mask.handle, mask.size);
    if (!copy)
        return {};
    MASK_INFO out;
    out.handle = copy.release();
    out.size = mask.size;
    out.width = mask.width;
    out.height = mask.height;
    return out;
}

// If the new image cannot be made, the object is unchanged. If Attach refuses it, the old image
// has already been freed and both new blocks are released here.
bool CDIB::Resize(int w, int h)
{
    HGLOBAL image = ResizeDibNearest(m_hDib, w, h);
    if (!image)
        return false;
    MASK_INFO mask = ResizeMaskInfo(m_mask, w, h);
    if (Attach(image, &mask) != IMAGE_OK) {
        platform::GlobalFree(image);
        platform::GlobalFree(mask.handle);
        return false;
    }
    return true;
}

bool CDIB::MakeTrueColor()
{
    if (m_bitCount == 24)
        return true;
    HGLOBAL converted = ConvertTo24(m_hDib);
    if (!converted)
        return false;
    // The mask is taken out first, since the Free inside Attach would release it; it then goes
    // back in with the converted image. It still fits, as the conversion keeps width and height.
    MASK_INFO mask;
    platform::GlobalFree(Detach(&mask));
    if (Attach(converted, &mask) != IMAGE_OK) {
        platform::GlobalFree(converted);
        platform::GlobalFree(mask.handle);
        return false;
    }
    return true;
}

// The table is 768 bytes long: 256 replacements for red, then green, then blue. Images of other
// depths than 8 and 24 bits are refused.
bool CDIB::ApplyTable(const BYTE* table)
{
    DibView view(m_hDib, DibView::Bits8 | DibView::Bits24);
    if (!view || !table)
        return false;
    const BYTE* red = table;
    const BYTE* green = table + 256;
    const BYTE* blue = table + 512;
    // For a palette image it is enough to change the colours; the pixel indexes stay as they are.
    if (view.bitCount() == 8) {
        RGBQUAD* colors = view.colors();
        for (int i = 0; i < view.numColors(); ++i) {
            colors[i].rgbRed = red[colors[i].rgbRed];
            colors[i].rgbGreen = green[colors[i].rgbGreen];
            colors[i].rgbBlue = blue[colors[i].rgbBlue];
        }
    } else {
        MapPixels24(view, blue, green, red);
    }
    // A turned copy made before the change would show the old colours.
    ClearCache();
    return true;
}

COLORREF CDIB::GetPixelColor(int x, int y) const
{
    DibView view(m_hDib, DibView::Standard);
    // A point outside gives 0, which cannot be told from a black pixel.
    if (!view || x < 0 || y < 0 || x >= view.width() || y >= view.height())
        return 0;
    // Rows are stored bottom-up: in an image 100 high, y = 0 is row 99. Within a 24-bit pixel the
    // bytes run blue, green, red.
    const BYTE* row = view.row(view.height() - 1 - y);
    if (view.bitCount() == 24)
        return RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    const RGBQUAD c = view.palette()[static_cast<std::size_t>(DibView::IndexAt(row, x, view.bitCount()))];
    return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
}

int CDIB::Lightness(BYTE red, BYTE green, BYTE blue)
{
    const int largest = std::max({red, green, blue});
    const int smallest = std::min({red, green, blue});
    // The sum is formed in int, so it cannot overflow a byte: (200, 100, 50) gives 250 / 2 = 125.
    return (largest + smallest) / 2;
}

// Leaves hDib untouched and returns a new block that the caller must free or attach. A source that
// is already 24-bit gives null, as only indexed depths are accepted.
HGLOBAL CDIB::ConvertTo24(HGLOBAL hDib)
{
    DibView src(hDib, DibView::Indexed);
    if (!src)
        return nullptr;
    GlobalBlock block = DibView::AllocateDirect(*src.header(), 24);
    DibView dst(block.get(), DibView::Bits24);
    if (!dst)
        return nullptr;
    const auto palette = src.palette();
    const int bits = src.bitCount();
    for (int r = 0; r < src.height(); ++r) {
        const BYTE* from = src.row(r);
        BYTE* to = dst.row(r);
        for (int x = 0; x < src.width(); ++x, to += 3)
            std::memcpy(to, DibView::PixelBgr(from, x, bits, palette), 3);
    }
    return block.release();
}

void CDIB::Serialize(platform::Archive& ar)
{
    if (ar.IsStoring())
        Store(ar);
    else
        Load(ar);
}

void CDIB::Store(platform::Archive& ar) const
{
    ar.WriteInt(m_width);
    ar.WriteInt(m_height);
    GlobalLockGuard image(m_hDib);
    // A missing or too short block is stored as length 0 with no bytes after it, so the record
    // stays readable.
    const DWORD n = image && platform::GlobalSize(m_hDib) >= m_imageSize ? m_imageSize : 0;
    ar.WriteDword(n);
    if (n > 0)
        ar.Write(image.data(), n);
    const bool hasMask = MaskUsable(m_mask);
    ar.WriteDword(hasMask ? m_mask.size : 0);
    ar.WriteInt(m_mask.width);
    ar.WriteInt(m_mask.height);
    if (hasMask) {
        GlobalLockGuard mask(m_mask.handle);
        ar.Write(mask.data(), m_mask.size);
    }
}

void CDIB::Load(platform::Archive& ar)
{
    Free();
    // The stored width and height equal the header's in every record this program writes; the header's
    // are the ones the pixels are laid out by.
    BYTE size[8];
    // Read only to move past these two fields.
    ar.ReadExact(size, sizeof size);
    const DWORD n = ar.ReadDword();
    StoredBlock image = ReadStoredBlock(ar, n);
    StoredBlock mask;
    // Records of earlier load versions end after the image, so reading mask fields there would eat
    // into the next object.
    if (GetLoadVersion() >= kCurrentLoadVersion) {
        BYTE maskFields[12];
        ar.ReadExact(maskFields, sizeof maskFields);
        DWORD m = 0;
        // Only the size is used of the three stored mask fields; width and height come from the
        // mask's own header below.
        std::memcpy(&m, maskFields, sizeof m);
        mask = ReadStoredBlock(ar, m);
    }
    // Checked after both blocks have been passed over, so the archive stands at the end of the
    // record when this is thrown. Up to here the object is still empty.
    if (image.noMemory || mask.noMemory)
        throw ArchiveException(ArchiveException::Cause::Memory, "image record too large for memory");
    if (!StoredDibValid(image, DibView::Standard) || !StoredDibValid(mask, DibView::Bits8))
        throw ArchiveException(ArchiveException::Cause::BadFormat, "damaged image record");

    if (image.block) {
        BITMAPINFOHEADER header;
        {
            GlobalLockGuard lock(image.block.get());
            std::memcpy(&header, lock.data(), sizeof header);
        }
        TakeBlock(image.block.release(), header);
        // Replaces the size computed by TakeBlock with the stored length, so that a later Store or
        // Copy carries the same n bytes.
        m_imageSize = n;
    }
    if (mask.block) {
        BITMAPINFOHEADER header;
        {
            GlobalLockGuard lock(mask.block.get());
            std::memcpy(&header, lock.data(), sizeof header);
        }
        // The size has to be read before release gives the block away.
        m_mask.size = static_cast<DWORD>(mask.block.size());
        m_mask.width = header.biWidth;
        m_mask.height = header.biHeight;
        m_mask.handle = mask.block.release();
    }
}
