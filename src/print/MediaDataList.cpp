#include "print/MediaDataList.h"

#include "forms/PaperDefinitions.h"
#include "platform/archive/Archive.h"
#include "platform/files/Files.h"
#include "platform/files/KxFile.h"
#include "platform/files/TextBuffFile.h"
#include "platform/files/TextUtils.h"
#include "platform/format/CNumber.h"

#include <QByteArray>

#include <filesystem>
#include <string_view>
#include <system_error>

namespace {

constexpr int kReadBatchLines = 2000;
// Far beyond any real definition text or copy; larger files are not read at all.
constexpr std::size_t kMaxTextBytes = std::size_t{16} << 20;
constexpr std::size_t kMaxCopyBytes = std::size_t{64} << 20;
// The copy stores its entry count in 16 bits.
constexpr std::size_t kMaxCopyEntries = 0xFFFF;
// The least an entry takes in the copy: its id and an empty id count.
constexpr std::size_t kMinEntryBytes = 6;

// The copy starts with these four lines, each 47 bytes, and is read only when they match byte for byte.
constexpr std::string_view kRuleLine = ";=============================================;";
// ";             Media情報定義ファイル           ;"
constexpr std::string_view kTitleLine =
    ";             Media\x8F\xEE\x95\xF1\x92\xE8\x8B\x60\x83\x74\x83\x40\x83\x43\x83"
    "\x8B           ;";
constexpr std::string_view kMakerLine = ";              ZORVA SYSTEMS Inc.             ;";
constexpr std::string_view kCopyHeader[] = {kRuleLine, kTitleLine, kMakerLine, kRuleLine};
static_assert(kRuleLine.size() == 47 && kTitleLine.size() == 47 && kMakerLine.size() == 47);

std::string_view SkipBlanks(std::string_view s)
{
    while (!s.empty() && std::string_view(" \t\r\n\v\f").find(s.front()) != std::string_view::npos)
        s.remove_prefix(1);
    return s;
}

char ToUpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix)
{
    if (s.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (ToUpperAscii(s[i]) != prefix[i])
            return false;
    }
    return true;
}

bool EndsWithDai(std::string_view path)
{
    return path.size() >= 3 && StartsWithNoCase(path.substr(path.size() - 3), "DAI");
}

// The text's path with "DAT" in place of its last three characters.
std::string CopyPathOf(const std::string& textPath)
{
    return textPath.substr(0, textPath.size() - 3) + "DAT";
}

std::string WorkCopyPath(const std::string& copyPath, const std::string& workFolder)
{
    return platform::JoinPath(workFolder, std::filesystem::path(copyPath).filename().string());
}

// True when the text was changed after the copy was written; a missing text is never newer.
bool IsNewer(const std::string& textPath, const std::string& copyPath)
{
    std::error_code error;
    const auto textTime = std::filesystem::last_write_time(textPath, error);
    if (error)
        return false;
    const auto copyTime = std::filesystem::last_write_time(copyPath, error);
    return error || textTime > copyTime;
}

bool IsTooLarge(const std::string& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return !error && size > kMaxTextBytes;
}

bool ReadTextLines(const std::string& path, std::vector<std::string>& lines)
{
    if (IsTooLarge(path))
        return false;
    CTextBuffFile file(kReadBatchLines);
    if (!file.ReadWhole(path.c_str()))
        return false;
    lines = std::move(file.GetLines());
    return true;
}

} // namespace

CMediaDataList::CMediaDataList() = default;

CMediaDataList::~CMediaDataList() = default;

void CMediaDataList::Load(const std::string& folder, const std::string& workFolder)
{
    RemoveAll();
    LoadCache(platform::JoinPath(folder, kTextFileName), workFolder);
}

bool CMediaDataList::LoadCache(const std::string& path, const std::string& workFolder)
{
    if (!EndsWithDai(path))
        return false;
    const std::string copyPath = CopyPathOf(path);
    // The copy beside the text is never made again: a changed text counts only once it is removed.
    if (platform::FileExists(copyPath))
        return ReadCopy(copyPath);
    if (!workFolder.empty()) {
        const std::string workCopy = WorkCopyPath(copyPath, workFolder);
        if (platform::FileExists(workCopy) && !IsNewer(path, workCopy))
            return ReadCopy(workCopy);
    }
    return ParseText(path, workFolder);
}

bool CMediaDataList::ParseText(const std::string& path, const std::string& workFolder)
{
    RemoveAll();
    std::vector<std::string> lines;
    if (!ReadTextLines(path, lines))
        return false;
    std::size_t position = 0;
    WORD version = 0;
    // A text without a version line is not a definition text; it leaves no copy that would hide a
    // corrected text later.
    if (!FindPaperDefinitionVersion(lines, position, version) || version != kVersion)
        return false;

    std::vector<std::string> fields;
    for (; position < lines.size(); ++position) {
        const std::string_view line = SkipBlanks(lines[position]);
        if (StartsWithNoCase(line, "END"))
            break;
        if (line.empty() || line.front() == ';')
            continue;
        const std::size_t equals = line.find('=');
        const std::string_view key = equals == std::string_view::npos ? line : line.substr(0, equals);
        const std::string_view value =
            equals == std::string_view::npos ? line : SkipBlanks(line.substr(equals + 1));
        if (key.empty() || value.empty())
            continue;
        MEDIA_ENTRY entry;
        entry.id = platform::Atoi(key.substr(0, 3));
        SplitFields(fields, value, ",");
        for (const std::string& field : fields)
            entry.ids.push_back(platform::Atoi(field));
        m_entries.push_back(std::move(entry));
    }

    if (!EndsWithDai(path))
        return false;
    const std::string copyPath = CopyPathOf(path);
    if (!platform::FileExists(copyPath) && WriteCopy(copyPath))
        return true;
    // A program folder that cannot be written keeps its copy in the work folder.
    return !workFolder.empty() && WriteCopy(WorkCopyPath(copyPath, workFolder));
}

const std::vector<std::int32_t>* CMediaDataList::Find(int id) const
{
    for (const MEDIA_ENTRY& entry : m_entries) {
        if (entry.id == id)
            return &entry.ids;
    }
    return nullptr;
}

bool CMediaDataList::ReadCopy(const std::string& copyPath)
{
    RemoveAll();
    std::string bytes;
    if (!platform::ReadWholeFile(copyPath, bytes, kMaxCopyBytes))
        return false;
    try {
        platform::Archive ar(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
        for (std::string_view expected : kCopyHeader) {
            if (ar.ReadString() != expected)
                return false;
        }
        ar.ReadWord(); // the version is not checked
        const std::uint16_t count = ar.ReadWord();
        ar.CheckRemaining(count, kMinEntryBytes);
        m_entries.reserve(count);
        for (std::uint16_t i = 0; i < count; ++i) {
            MEDIA_ENTRY entry;
            entry.id = ar.ReadInt();
            const std::uint32_t idCount = ar.ReadCount(sizeof(std::int32_t));
            entry.ids.reserve(idCount);
            for (std::uint32_t k = 0; k < idCount; ++k)
                entry.ids.push_back(ar.ReadInt());
            m_entries.push_back(std::move(entry));
        }
    } catch (const platform::ArchiveException&) {
        // A copy cut short is treated like one with wrong header lines.
        RemoveAll();
        return false;
    }
    return true;
}

bool CMediaDataList::WriteCopy(const std::string& copyPath) const
{
    if (m_entries.size() > kMaxCopyEntries)
        return false;
    platform::Archive ar;
    for (std::string_view line : kCopyHeader)
        ar.WriteString(std::string(line));
    ar.WriteWord(static_cast<std::uint16_t>(kVersion));
    ar.WriteWord(static_cast<std::uint16_t>(m_entries.size()));
    for (const MEDIA_ENTRY& entry : m_entries) {
        ar.WriteInt(entry.id);
        ar.WriteCount(static_cast<std::uint32_t>(entry.ids.size()));
        for (std::int32_t id : entry.ids)
            ar.WriteInt(id);
    }
    const QByteArray& bytes = ar.bytes();
    return platform::WriteWholeFileAtomically(copyPath,
                                              std::string_view(bytes.constData(), std::size_t(bytes.size())));
}
