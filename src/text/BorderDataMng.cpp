/*
 * Holds a list of outline styles in memory and converts it to and from a small binary file with a
 * magic string, a version and a count ahead of the entries. Loading tries the user's file first
 * and then the program's, while saving goes to the user's file alone. Register runs a whole cycle
 * of load, append, save and clear, so a list built up in the object beforehand is dropped by it.
 * The other editing calls change memory only and need a Save to last.
 */
#include "text/BorderDataMng.h"

#include "model/PartServices.h"
#include "platform/archive/Archive.h"
#include "platform/files/Files.h"

#include <string_view>

PV2_IMPLEMENT_DYNAMIC(CBorderDataMng, ArchiveObject)

namespace {

constexpr std::uint32_t kVersion = 1;
// Three words and the two reserved bytes: 3 * 2 + 2 = 8. With the 88 bytes of rings the smallest
// entry takes 1 + 8 + 88 + 4 = 101 bytes.
constexpr std::size_t kOutlineBytes = 8;
// A name's length byte, the outline, the rings and the linked setting.
constexpr std::size_t kMinEntryBytes = 1 + kOutlineBytes + sizeof(BORDER_RINGS) + 4;
constexpr char kLimitMessage[] =
    "登録数が上限を超えました。\r\nグラデーションデータをいくつか削除してから登録してください。";
constexpr char kSaveFailedMessage[] = "「Border.dat」を保存できませんでした。";

// The position is written in place of e.name, and outlineColor is left out, so neither survives a
// save and a load. ReadEntry has to take the fields in exactly this order and width.
void WriteEntry(platform::Archive& ar, const BORDER_ENTRY& e, int position)
{
    ar.WriteString(std::to_string(position));
    ar.WriteWord(e.outline);
    ar.WriteWord(e.outlineWidthType);
    ar.WriteWord(e.outlineWidth);
    ar.Write(e.reserved, sizeof e.reserved);
    ar.Write(&e.rings, sizeof e.rings);
    ar.WriteInt(e.linked);
}

BORDER_ENTRY ReadEntry(platform::Archive& ar)
{
    BORDER_ENTRY e;
    e.name = ar.ReadString();
    e.outline = ar.ReadWord();
    e.outlineWidthType = ar.ReadWord();
    e.outlineWidth = ar.ReadWord();
    ar.ReadExact(e.reserved, sizeof e.reserved);
    ar.ReadExact(&e.rings, sizeof e.rings);
    e.linked = ar.ReadInt();
    return e;
}

// An empty folder gives an empty path, which ReadFile and Save treat as failure; joining it would
// name a file in the current directory.
std::string FileIn(const std::string& folder)
{
    return folder.empty() ? std::string() : platform::JoinPath(folder, CBorderDataMng::kFileName);
}

} // namespace

CBorderDataMng::~CBorderDataMng() = default;

std::string CBorderDataMng::UserFilePath()
{
    return FileIn(GetPartServices().GetBorderFolder());
}

std::string CBorderDataMng::ProgramFilePath()
{
    return FileIn(GetPartServices().GetProgramFolder());
}

bool CBorderDataMng::Load()
{
    // ReadFile appends to the list, so entries from an earlier load would otherwise appear twice.
    RemoveAll();
    return ReadFile(UserFilePath()) || ReadFile(ProgramFilePath());
}

bool CBorderDataMng::ReadFile(const std::string& path)
{
    std::string bytes;
    if (path.empty() || !platform::ReadWholeFile(path, bytes))
        return false;
    std::vector<std::unique_ptr<BORDER_ENTRY>> read;
    try {
        platform::Archive ar(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
        if (ar.ReadString() != kMagic || ar.ReadDword() != kVersion)
            return false;
        // Read as signed, so a stored count of 0x80000000 or more turns negative and is refused
        // together with zero.
        const auto count = static_cast<std::int32_t>(ar.ReadDword());
        if (count <= 0)
            return false;
        ar.CheckRemaining(static_cast<std::uint64_t>(count), kMinEntryBytes);
        for (std::int32_t i = 0; i < count; ++i)
            read.push_back(std::make_unique<BORDER_ENTRY>(ReadEntry(ar)));
    } catch (const platform::ArchiveException&) {
        // A damaged file counts as unreadable, so that the program's styles stand in.
        return false;
    }
    // Entries reach the list only after the whole file has been read, so an exception halfway
    // leaves it untouched.
    for (auto& entry : read)
        m_entries.push_back(std::move(entry));
    return true;
}

QByteArray CBorderDataMng::Write() const
{
    platform::Archive ar;
    ar.WriteString(kMagic);
    ar.WriteDword(kVersion);
    ar.WriteDword(static_cast<std::uint32_t>(m_entries.size()));
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        WriteEntry(ar, *m_entries[i], static_cast<int>(i));
    return ar.bytes();
}

bool CBorderDataMng::Save()
{
    const std::string path = UserFilePath();
    if (path.empty())
        return false;
    const QByteArray bytes = Write();
    return platform::WriteWholeFileAtomically(path,
                                              std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

bool CBorderDataMng::Register(const BORDER_ENTRY* entry)
{
    if (!entry)
        return true;
    // The result is not needed: with neither file readable the list is empty and the new entry
    // becomes its first. When the program's file stood in, its styles are saved to the user's file
    // along with the new one.
    Load();
    if (GetCount() >= kMaxEntries) {
        GetPartServices().ShowMessage(kLimitMessage);
        RemoveAll();
        return false;
    }
    BORDER_ENTRY added = *entry;
    added.name = kNewName;
    Append(added);
    const bool saved = Save();
    RemoveAll();
    if (!saved)
        GetPartServices().ShowMessage(kSaveFailedMessage);
    return saved;
}

// The list keeps ownership. Appending leaves the pointer valid, since each entry has its own
// allocation; removing the entry, clearing or loading ends it.
BORDER_ENTRY* CBorderDataMng::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_entries[static_cast<std::size_t>(index)].get();
}

bool CBorderDataMng::GetEntry(int index, BORDER_ENTRY* out) const
{
    const BORDER_ENTRY* entry = GetAt(index);
    if (!entry || !out)
        return false;
    *out = *entry;
    return true;
}

// Later entries move down by one index.
bool CBorderDataMng::RemoveAt(int index)
{
    if (!GetAt(index))
        return false;
    m_entries.erase(m_entries.begin() + index);
    return true;
}
