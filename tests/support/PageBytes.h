#pragma once

#include "model/KxPartsContainer.h"
#include "platform/archive/Archive.h"

#include <QByteArray>

namespace pagetest {

// A page as its archive bytes, to compare pages whole.
inline QByteArray PageBytes(CKxPartsContainer& page)
{
    platform::Archive ar;
    page.Serialize(ar);
    return ar.bytes();
}

} // namespace pagetest
