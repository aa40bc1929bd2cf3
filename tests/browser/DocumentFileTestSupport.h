#pragma once

#include "image/DibTestSupport.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/GdiConstants.h"

#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <vector>

// Documents' leading fields made by the tests: what the preview reader of the document browser reads.
namespace doctestfile {

// The leading fields as the document writer puts them, up to the preview count.
inline void WriteLeadingFields(platform::Archive& ar)
{
    ar.WriteDword(1);
    char signature[64] = {};
    std::strcpy(signature, "\x83\x79\x83\x8b\x83\x6d\x83\x6f for Windows");
    ar.Write(signature, sizeof signature);
    ar.WriteDword(512);
    for (int i = 0; i < 4; ++i)
        ar.WriteDword(0);
    ar.WriteDword(2);
    ar.WriteString("IPA Face");
    ar.WriteString("Other Face");
}

inline QByteArray DibBytes(int width, int height, int bits, DWORD compression = BI_RGB)
{
    platform::GlobalBlock dib = dibtest::MakeDib(width, height, bits, dibtest::Pattern(bits));
    platform::GlobalLockGuard lock(dib.get());
    lock.as<BITMAPINFOHEADER>()->biCompression = compression;
    return QByteArray(lock.as<char>(), static_cast<qsizetype>(dib.size()));
}

// A document file's leading fields with these previews (an empty one for a page without a preview).
inline QByteArray LeadingFields(const std::vector<QByteArray>& previews)
{
    platform::Archive ar;
    WriteLeadingFields(ar);
    ar.WriteDword(static_cast<std::uint32_t>(previews.size()));
    for (const QByteArray& preview : previews) {
        ar.WriteDword(preview.isEmpty() ? 0 : 64);
        ar.WriteDword(preview.isEmpty() ? 0 : 48);
        ar.WriteDword(static_cast<std::uint32_t>(preview.size()));
        ar.Write(preview.constData(), static_cast<std::size_t>(preview.size()));
    }
    return ar.bytes();
}

} // namespace doctestfile
