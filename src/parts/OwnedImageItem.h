#pragma once

#include "parts/KxImageItem.h"

#include <memory>

// One holder's use of an image item, let go of through Release.
struct ImageItemRelease
{
    void operator()(CKxImageItem* item) const { CKxImageItem::Release(item); }
};
using OwnedImageItem = std::unique_ptr<CKxImageItem, ImageItemRelease>;

// A deep copy held once; empty for no item or when memory runs out.
inline OwnedImageItem CloneImageItem(const CKxImageItem* item)
{
    if (!item)
        return nullptr;
    CKxImageItem* copy = item->Clone();
    if (copy)
        copy->m_useCount = 1;
    return OwnedImageItem(copy);
}
