#include "text/FontList.h"

#include "platform/archive/Archive.h"
#include "platform/cp932/Cp932.h"
#include "platform/fonts/FaceResolver.h"
#include "platform/fonts/FontSource.h"
#include "platform/fonts/FontconfigSource.h"

#include <atomic>
#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

namespace {

// The longest prefix of at most kMaxFaceNameBytes bytes that does not split a double-byte character.
std::string_view CutFaceName(std::string_view name)
{
    // end sits on a character boundary throughout. With a limit of 31, thirty single bytes
    // followed by a double-byte character give next = 32, so the cut falls at 30 and no lone lead
    // byte remains.
    std::size_t end = 0;
    while (end < name.size()) {
        const std::size_t next = platform::NextChar(name, end);
        if (next > platform::kMaxFaceNameBytes)
            break;
        end = next;
    }
    return name.substr(0, end);
}

void CopyName(char* target, std::size_t size, std::string_view name)
{
    // size counts the terminator and must be at least 1, since size - 1 would wrap at zero. A
    // longer name is cut by bytes, with no regard to double-byte characters.
    const std::size_t n = std::min(name.size(), size - 1);
    std::memcpy(target, name.data(), n);
    target[n] = '\0';
}

BYTE PitchOf(const platform::FontFamily& family)
{
    return family.fixedPitch ? FIXED_PITCH : VARIABLE_PITCH;
}

bool IsListable(const platform::FontFamily& family)
{
    return family.scalable && family.trueType && !platform::IsVerticalFamily(family);
}

} // namespace

CFontList::CFontList() = default;
CFontList::~CFontList() = default;
CFontList::CFontList(CFontList&&) noexcept = default;
CFontList& CFontList::operator=(CFontList&&) noexcept = default;

void CFontList::RemoveAll()
{
    // Both go together, because the map leads to names that the entries show. Pointers handed out
    // by Find or GetAt dangle from here on.
    m_entries.clear();
    m_otherNames.clear();
}

bool CFontList::Enumerate(const platform::DeviceContext* dc)
{
    // The context is tested for null and not otherwise used. This exit does not add to
    // EnumerationCount.
    if (!dc) {
        RemoveAll();
        return false;
    }
    return Enumerate(platform::SystemFontSource());
}

namespace {
std::atomic<long> g_enumerations{0};
} // namespace

long CFontList::EnumerationCount()
{
    return g_enumerations.load();
}

bool CFontList::Enumerate(const platform::FontSource& source)
{
    // Counted before any font is read, so an enumeration that finds nothing counts too.
    ++g_enumerations;
    RemoveAll();
    const std::vector<platform::FontFamily> families = source.Families();
    // The stored pointers survive later appends: the vector may move its unique_ptrs, but the
    // records stay where they are.
    std::unordered_map<std::string, ENUMLOGFONT*> byName;
    for (const platform::FontFamily& family : families) {
        if (!IsListable(family))
            continue;
        const std::optional<std::string> name = platform::FaceNameOf(family);
        if (!name)
            continue;
        // A family comes once per face; it counts as Japanese when any of its faces is.
        if (auto found = byName.find(*name); found != byName.end()) {
            // The character set can change from ANSI to Shift-JIS but not back, so the order of
            // the faces does not matter. Pitch and other names come from the first listable face.
            if (family.japanese)
                found->second->elfLogFont.lfCharSet = SHIFTJIS_CHARSET;
            continue;
        }
        byName[*name] =
            &AppendInstalled(*name, family.japanese ? SHIFTJIS_CHARSET : ANSI_CHARSET, PitchOf(family));
        for (std::string& other : platform::FaceNamesOf(family)) {
            // When two families share a further name, try_emplace keeps the first. The comparison
            // has to come before the move, which empties the string.
            if (other != *name)
                m_otherNames.try_emplace(std::move(other), *name);
        }
    }
    for (const platform::FaceAlias& alias : platform::FaceAliases()) {
        if (IndexOf(alias.face) >= 0)
            continue;
        auto standIn =
            std::find_if(families.begin(), families.end(), [&alias](const platform::FontFamily& f) {
                return IsListable(f) && platform::HasFamilyName(f, alias.family);
            });
        if (standIn != families.end())
            AppendInstalled(alias.face, SHIFTJIS_CHARSET, PitchOf(*standIn));
    }
    return !m_entries.empty();
}

int CFontList::IndexOf(std::string_view faceName) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (faceName == m_entries[i]->elfLogFont.lfFaceName)
            return static_cast<int>(i);
    }
    // Reached when no entry shows the name itself, so a listed name wins over another family's
    // further name. The map holds a name and not an index, which keeps it valid after SortByName.
    const auto other = m_otherNames.find(std::string(faceName));
    if (other == m_otherNames.end())
        return -1;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (other->second == m_entries[i]->elfLogFont.lfFaceName)
            return static_cast<int>(i);
    }
    return -1;
}

const ENUMLOGFONT* CFontList::Find(std::string_view faceName) const
{
    // An absent name gives -1, which GetAt turns into null.
    return GetAt(IndexOf(faceName));
}

const ENUMLOGFONT* CFontList::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_entries[static_cast<std::size_t>(index)].get();
}

int CFontList::MapIndexFrom(int index, const CFontList& other) const
{
    // If entry 2 of other names a face that stands at 5 here, the result is 5.
    const ENUMLOGFONT* entry = other.GetAt(index);
    return entry ? IndexOf(entry->elfLogFont.lfFaceName) : -1;
}

namespace {
// Far more faces than any system installs.
constexpr std::uint32_t kMaxStoredFaces = 20000;
} // namespace

void CFontList::Serialize(platform::Archive& ar)
{
    if (ar.IsStoring()) {
        // Character set, pitch and weight are not stored, so a loaded entry has zeros there.
        ar.WriteDword(static_cast<std::uint32_t>(m_entries.size()));
        for (const auto& entry : m_entries)
            ar.WriteString(entry->elfLogFont.lfFaceName);
        return;
    }
    // Each name takes at least its length byte, but an entry is far larger than that: a damaged
    // table of empty names must not grow the list without bound.
    const std::uint32_t count = ar.ReadDword();
    // A count of 20000 passes; 20001 throws before an entry is added.
    if (count > kMaxStoredFaces)
        throw platform::ArchiveException(platform::ArchiveException::Cause::BadFormat,
                                         "the font table holds too many faces");
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string name = ar.ReadString();
        // Duplicates are kept, so in a list that was empty each index matches its position in the
        // stored table.
        Append(CutFaceName(name));
    }
}

void CFontList::SortByName(bool ascending)
{
    // Sorting the reversed list stably puts equal names later-first.
    std::reverse(m_entries.begin(), m_entries.end());
    std::stable_sort(m_entries.begin(), m_entries.end(), [ascending](const auto& a, const auto& b) {
        const int order =
            platform::CompareIgnoreWidthKanaCase(a->elfLogFont.lfFaceName, b->elfLogFont.lfFaceName);
        return ascending ? order < 0 : order > 0;
    });
}

ENUMLOGFONT& CFontList::Append(std::string_view faceName)
{
    // make_unique value-initialises the record, which supplies the zeros for the fields not set
    // here.
    auto entry = std::make_unique<ENUMLOGFONT>();
    CopyName(entry->elfLogFont.lfFaceName, sizeof entry->elfLogFont.lfFaceName, faceName);
    m_entries.push_back(std::move(entry));
    return *m_entries.back();
}

ENUMLOGFONT& CFontList::AppendInstalled(std::string_view faceName, BYTE charSet, BYTE pitchAndFamily)
{
    ENUMLOGFONT& entry = Append(faceName);
    entry.elfLogFont.lfWeight = FW_NORMAL;
    entry.elfLogFont.lfCharSet = charSet;
    entry.elfLogFont.lfPitchAndFamily = pitchAndFamily;
    CopyName(entry.elfFullName, sizeof entry.elfFullName, faceName);
    return entry;
}
