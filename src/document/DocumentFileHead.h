#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

class CFontList;

namespace platform {
class Archive;
}

// The fields a document file starts with, in the order the writer puts them: the leading value, the
// 64-byte signature, the file version, four reserved values and the font table; then the preview
// table, a count and per page its width, height, byte size and that many bytes of a packed bitmap (a
// page without a preview has size 0). The document loader and the browser's preview reader both read
// them here, so that the two cannot drift apart.
class DocumentFileHead
{
public:
    static constexpr std::uint32_t kLeadingValue = 1;
    static constexpr std::size_t kSignatureBytes = 64;
    // Width, height and size: what a preview entry holds before its bytes.
    static constexpr std::size_t kPreviewEntryBytes = 12;

    // Called with the stored signature (up to its terminator) before anything after it is read; it
    // throws to refuse the file.
    using SignatureCheck = std::function<void(std::string_view signature)>;

    // Reads the fields before the preview table, the font table into fonts; answers the file version.
    static std::uint32_t ReadLeadingFields(platform::Archive& ar, CFontList& fonts,
                                           const SignatureCheck& checkSignature = {});
    // The preview count. bytesLeft is what the file holds from the count on: a count whose entries
    // cannot fit in it fails with the archive's Memory error.
    static std::uint32_t ReadPreviewCount(platform::Archive& ar, std::uint64_t bytesLeft);
    // One preview entry up to its bytes; answers their size. bytesLeft is what the file holds from the
    // entry on: a preview it cannot hold whole fails with EndOfFile before anything is allocated for it.
    static std::uint32_t ReadPreviewSize(platform::Archive& ar, std::uint64_t bytesLeft);
};
