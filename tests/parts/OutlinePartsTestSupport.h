#pragma once

#include "image/DibTestSupport.h"
#include "parts/KxImageItem.h"
#include "platform/archive/Archive.h"

#include <QByteArray>

#include <memory>

namespace outlinetest {

template <typename Part> QByteArray Store(Part& part)
{
    platform::Archive ar;
    part.Serialize(ar);
    return ar.bytes();
}

// A fresh part loaded from bytes; throws what the load throws.
template <typename Part> std::unique_ptr<Part> Load(const QByteArray& bytes)
{
    auto part = std::make_unique<Part>();
    platform::Archive ar(bytes);
    part->Serialize(ar);
    return part;
}

// A new item holding a small picture handed over from memory; use count 0.
inline CKxImageItem* MakePictureItem()
{
    auto item = std::make_unique<CKxImageItem>();
    auto block = dibtest::MakeDib(4, 3, 24, dibtest::Pattern(24));
    if (item->SetDib(block.get(), nullptr))
        block.release();
    return item.release();
}

} // namespace outlinetest
