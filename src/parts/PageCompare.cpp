/*
 * Decides whether two pages would be saved alike by writing each to an archive in memory and
 * comparing the results. During a write, a thread-local pointer lends out a list through
 * HeldPictures, so that pictures can be collected by address instead of being copied into the
 * bytes. The bytes and the number of pictures are compared first, then the pictures pair by pair
 * in the order they were written. The list holds bare pointers that it does not own, so neither
 * page may lose a picture before the comparison ends.
 */
#include "parts/PageCompare.h"

#include "image/DIB.h"
#include "model/KxPartsContainer.h"
#include "parts/KxImageItem.h"
#include "platform/archive/Archive.h"
#include "platform/memory/GlobalMemory.h"

#include <cstring>
#include <exception>

namespace {

thread_local std::vector<const CKxImageItem*>* t_heldPictures = nullptr;

struct StoredPage
{
    QByteArray bytes;
    std::vector<const CKxImageItem*> pictures;
};

StoredPage Store(CKxPartsContainer& page)
{
    StoredPage stored;
    platform::Archive ar;
    ar.m_pDocument = page.GetOwner();
    t_heldPictures = &stored.pictures;
    try {
        page.Serialize(ar);
    } catch (...) {
        // The list lives in this frame, so the pointer has to be cleared before the exception
        // leaves. Otherwise a later write on this thread would find a dead vector.
        t_heldPictures = nullptr;
        throw;
    }
    t_heldPictures = nullptr;
    stored.bytes = ar.bytes();
    return stored;
}

// The bytes of a block as a picture's record stores them: none when the block is shorter.
std::size_t StoredSize(platform::HGLOBAL block, std::size_t size)
{
    return block && platform::GlobalSize(block) >= size ? size : 0;
}

bool SameBlocks(platform::HGLOBAL a, std::size_t aSize, platform::HGLOBAL b, std::size_t bSize)
{
    if (aSize != bSize)
        return false;
    // Size 0 also stands for a block shorter than its stated size, so such a block equals a
    // missing one and is never locked.
    if (aSize == 0 || a == b)
        return true;
    platform::GlobalLockGuard left(a);
    platform::GlobalLockGuard right(b);
    return left && right && std::memcmp(left.data(), right.data(), aSize) == 0;
}

// Whether both images store the same record: size, pixels, mask.
bool SameImage(const CDIB& a, const CDIB& b)
{
    if (&a == &b)
        return true;
    if (a.m_width != b.m_width || a.m_height != b.m_height || a.m_mask.width != b.m_mask.width ||
        a.m_mask.height != b.m_mask.height)
        return false;
    const auto maskSize = [](const CDIB& dib) {
        return dib.m_mask.size > 0 ? StoredSize(dib.m_mask.handle, dib.m_mask.size) : 0;
    };
    return SameBlocks(a.m_hDib, StoredSize(a.m_hDib, a.m_imageSize), b.m_hDib,
                      StoredSize(b.m_hDib, b.m_imageSize)) &&
           SameBlocks(a.m_mask.handle, maskSize(a), b.m_mask.handle, maskSize(b));
}

// Whether both pictures store the same record; the file bytes of a JPEG or PNG stand for its pixels.
bool SamePicture(const CKxImageItem& a, const CKxImageItem& b)
{
    if (&a == &b)
        return true;
    if (a.GetFormat() != b.GetFormat() || a.GetFileBytes() != b.GetFileBytes())
        return false;
    if (!a.GetFileBytes().empty() || a.GetDib() == b.GetDib())
        return true;
    // A missing image is compared as a default CDIB, so null on one side does not by itself make
    // the pictures differ.
    const CDIB empty;
    return SameImage(a.GetDib() ? *a.GetDib() : empty, b.GetDib() ? *b.GetDib() : empty);
}

} // namespace

std::vector<const CKxImageItem*>* HeldPictures()
{
    return t_heldPictures;
}

bool PagesStoreAlike(CKxPartsContainer& a, CKxPartsContainer& b)
{
    if (&a == &b)
        return true;
    try {
        const StoredPage left = Store(a);
        const StoredPage right = Store(b);
        if (left.bytes != right.bytes || left.pictures.size() != right.pictures.size())
            return false;
        for (std::size_t i = 0; i < left.pictures.size(); ++i) {
            if (!SamePicture(*left.pictures[i], *right.pictures[i]))
                return false;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
