#pragma once

#include "platform/fonts/LogFont.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

namespace platform {
class Archive;
class DeviceContext;
class FontSource;
} // namespace platform

// The installed faces that text can be set in, or a document's table of face names. Entries are
// enumeration records; the face name, character set (128 for faces that cover Japanese, else 0) and
// pitch are what readers use.
class CFontList
{
public:
    CFontList();
    ~CFontList();
    CFontList(const CFontList&) = delete;
    CFontList& operator=(const CFontList&) = delete;
    CFontList(CFontList&&) noexcept;
    CFontList& operator=(CFontList&&) noexcept;

    void RemoveAll();

    // Refills the list with the installed scalable TrueType and OpenType families (never the
    // vertical "@" faces, each name once), then the Windows Japanese face names whose stand-in
    // families are installed. True when the list is not empty. A null device context leaves the list
    // empty; otherwise the system's fonts are read.
    bool Enumerate(const platform::DeviceContext* dc);
    bool Enumerate(const platform::FontSource& source);
    // Enumerations of the system's or a source's faces so far in this process: drawing must not add
    // to it.
    static long EnumerationCount();

    int GetCount() const { return static_cast<int>(m_entries.size()); }
    // Exact byte comparison of face names; the first match wins; -1 / null when absent. An installed
    // family is found by any of its names (fontconfig gives Japanese families an English and a
    // Japanese name, the list shows one).
    int IndexOf(std::string_view faceName) const;
    const ENUMLOGFONT* Find(std::string_view faceName) const;
    const ENUMLOGFONT* GetAt(int index) const;
    // The index in this list of the face at index in other, -1 when either is missing.
    int MapIndexFrom(int index, const CFontList& other) const;

    // A 32-bit count, then the face names as archive strings. Loading appends one entry per name,
    // zeroed but for the face name (cut to 31 bytes, never inside a double-byte character), after those
    // already there. An archive that ends early throws; the names read so far stay.
    void Serialize(platform::Archive& ar);

    // Orders by face name ignoring character width, kana type and letter case; of names that compare
    // equal the later comes first.
    void SortByName(bool ascending = true);

private:
    // A zeroed entry carrying only the face name.
    ENUMLOGFONT& Append(std::string_view faceName);
    // An installed face: regular weight, the face name as its full name too.
    ENUMLOGFONT& AppendInstalled(std::string_view faceName, BYTE charSet, BYTE pitchAndFamily);

    std::vector<std::unique_ptr<ENUMLOGFONT>> m_entries;
    // The other names of installed families, to the name the list shows.
    std::unordered_map<std::string, std::string> m_otherNames;
};
