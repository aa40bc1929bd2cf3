/*
 * Holds one picture as a bitmap or a metafile, with a separate kind that says which of them
 * counts. A picture is drawn or stored only when the kind and the matching pointer agree, so a
 * caller sets both. ShrinkTo works in the gap between them, after the bitmap is set and while the
 * kind is still none.
 */
#include "calendar/CellImageItem.h"

#include "image/DIB.h"
#include "image/WMF.h"
#include "platform/archive/Archive.h"

#include <algorithm>
#include <new>

using platform::ArchiveObject;

PV2_IMPLEMENT_SERIAL(CCellImageItem, ArchiveObject, 0)

CCellImageItem::CCellImageItem() = default;

CCellImageItem::~CCellImageItem() = default;

void CCellImageItem::Clear()
{
    m_pBitmap.reset();
    m_pMetafile.reset();
    m_kind = kNone;
}

void CCellImageItem::SetBitmap(std::unique_ptr<CDIB> bitmap)
{
    m_pBitmap = std::move(bitmap);
}

void CCellImageItem::SetMetafile(std::unique_ptr<CWMF> metafile)
{
    m_pMetafile = std::move(metafile);
}

bool CCellImageItem::HasPicture() const
{
    return (m_kind == kBitmap && m_pBitmap) || (m_kind == kMetafile && m_pMetafile);
}

std::unique_ptr<CCellImageItem> CCellImageItem::Clone() const
{
    auto copy = std::unique_ptr<CCellImageItem>(new (std::nothrow) CCellImageItem);
    if (!copy)
        return nullptr;
    copy->m_kind = m_kind;
    // Both pictures are copied whatever the kind says, so a bitmap still waiting for its kind
    // survives cloning.
    if (m_pBitmap) {
        copy->m_pBitmap.reset(new (std::nothrow) CDIB);
        if (!copy->m_pBitmap || !copy->m_pBitmap->Copy(*m_pBitmap))
            return nullptr;
        copy->m_pBitmap->m_refCount = 1;
    }
    if (m_pMetafile) {
        copy->m_pMetafile.reset(new (std::nothrow) CWMF);
        if (!copy->m_pMetafile || !copy->m_pMetafile->Copy(*m_pMetafile))
            return nullptr;
    }
    return copy;
}

void CCellImageItem::Draw(platform::DeviceContext& dc, const RECT& rect) const
{
    if (m_kind == kBitmap && m_pBitmap)
        m_pBitmap->Draw(dc, rect, true, false);
    else if (m_kind == kMetafile && m_pMetafile)
        m_pMetafile->Play(dc, rect);
}

void CCellImageItem::Serialize(platform::Archive& ar)
{
    if (ar.IsStoring()) {
        // Clear also resets the kind to 0, so neither branch below follows a null pointer. Storing
        // can therefore change the item: a bitmap whose kind was not yet set is dropped.
        if (!HasPicture())
            Clear();
        ar.WriteInt(m_kind);
        if (m_kind == kBitmap)
            m_pBitmap->Serialize(ar);
        else if (m_kind == kMetafile)
            m_pMetafile->Serialize(ar);
        return;
    }
    Clear();
    const std::int32_t kind = ar.ReadInt();
    if (kind == kBitmap) {
        auto bitmap = std::make_unique<CDIB>();
        bitmap->Serialize(ar);
        bitmap->m_refCount = 1;
        m_pBitmap = std::move(bitmap);
    } else if (kind == kMetafile) {
        auto metafile = std::make_unique<CWMF>();
        metafile->Serialize(ar);
        m_pMetafile = std::move(metafile);
    }
    // Set last, so an exception during the read leaves the item empty with kind 0.
    m_kind = kind;
}

void CCellImageItem::ShrinkTo(int width, int height)
{
    if (height == 0)
        height = width;
    if (m_kind != kNone || !m_pBitmap || width <= 0 || height <= 0)
        return;
    const long long w = m_pBitmap->m_width;
    const long long h = m_pBitmap->m_height;
    if (w <= width && h <= height)
        return;
    // The side that overflows most sets the scale.
    long long newW = width;
    long long newH = h * width / w;
    // A 400 x 200 bitmap with limit 100 x 100 keeps the first result, 100 x 50. For 200 x 400 the
    // first result would be 100 x 200; 200 * 100 < 400 * 100 holds, so it becomes 50 x 100.
    if (w * height < h * width) {
        newH = height;
        newW = w * height / h;
    }
    m_pBitmap->Resize(static_cast<int>(std::max(1LL, newW)), static_cast<int>(std::max(1LL, newH)));
}
