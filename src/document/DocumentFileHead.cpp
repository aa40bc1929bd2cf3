/*
 * Walks the start of a document file field by field, each call taking up the archive where the
 * last one stopped. The order is therefore fixed: ReadLeadingFields, ReadPreviewCount, then
 * ReadPreviewSize for each page, with the caller consuming the preview's bytes before the next
 * entry. Sizes are checked against the bytes left, measured before the call's own reads.
 */
#include "document/DocumentFileHead.h"

#include "platform/archive/Archive.h"
#include "text/FontList.h"

#include <cstring>

using platform::Archive;
using platform::ArchiveException;

std::uint32_t DocumentFileHead::ReadLeadingFields(Archive& ar, CFontList& fonts,
                                                  const SignatureCheck& checkSignature)
{
    ar.ReadDword(); // the leading value
    char signature[kSignatureBytes];
    ar.ReadExact(signature, sizeof signature);
    // The zero-terminated text it is; what follows the terminator is not looked at.
    if (checkSignature)
        checkSignature(std::string_view(signature, strnlen(signature, sizeof signature)));
    const std::uint32_t version = ar.ReadDword();
    for (int i = 0; i < 4; ++i)
        ar.ReadDword();
    fonts.Serialize(ar);
    return version;
}

std::uint32_t DocumentFileHead::ReadPreviewCount(Archive& ar, std::uint64_t bytesLeft)
{
    const std::uint32_t count = ar.ReadDword();
    // With 100 bytes left, (100 - 4) / 12 allows 8 entries, so a count of 9 throws. Fewer than 4
    // bytes leave room for none.
    if (count > (bytesLeft >= sizeof count ? bytesLeft - sizeof count : 0) / kPreviewEntryBytes)
        throw ArchiveException(ArchiveException::Cause::Memory, "the preview count runs past the end");
    return count;
}

std::uint32_t DocumentFileHead::ReadPreviewSize(Archive& ar, std::uint64_t bytesLeft)
{
    char extent[8];
    ar.ReadExact(extent, sizeof extent);
    const std::uint32_t size = ar.ReadDword();
    // With 50 bytes left the bytes may number at most 38.
    if (size > (bytesLeft >= kPreviewEntryBytes ? bytesLeft - kPreviewEntryBytes : 0))
        throw ArchiveException(ArchiveException::Cause::EndOfFile, "a page preview runs past the end");
    return size;
}
