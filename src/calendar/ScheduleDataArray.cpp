/*
 * Keeps an index of the schedule files in a folder and the entries of one loaded schedule. The
 * index is two parallel vectors, paths and names, where a position in one is used in the other, so
 * both must change together. Load, Save and CopySchedule reach their file through GetFilePath,
 * which makes up a fresh numbered path for a name that is not listed. A file holds a number, the
 * schedule's name, the entry count and the entries. Archive exceptions are caught here and become
 * false or an empty name.
 */
#include "calendar/ScheduleDataArray.h"

#include "calendar/ScheduleData.h"
#include "platform/archive/Archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace {

// The smallest stored entry: three numbers, an empty memo, the rest day, an empty mark name, the flag.
constexpr std::size_t kMinEntryBytes = 4 * 3 + 1 + 4 + 1 + 4;

QString ToPath(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

// The decimal number of a file's base name; 0 for names that are not numbers.
int FileNumber(const std::string& path)
{
    // "0012.sdl" gives 12, while "abc.sdl" and "-3.sdl" both give 0 and so do not affect the
    // numbering.
    bool ok = false;
    const int number = QFileInfo(ToPath(path)).completeBaseName().toInt(&ok);
    return ok && number > 0 ? number : 0;
}

std::vector<std::unique_ptr<CScheduleData>> ReadEntries(platform::Archive& ar)
{
    // The leading number and the name are read only to move past them to the count.
    ar.ReadDword();
    ar.ReadString();
    const std::uint32_t count = ar.ReadDword();
    // Refuses a damaged count before the loop starts. With 50 bytes left and at least 22 per
    // entry, 2 entries pass and 3 are refused; dividing, rather than multiplying the count, cannot
    // overflow.
    if (count > ar.remaining() / kMinEntryBytes)
        throw platform::ArchiveException(platform::ArchiveException::Cause::BadFormat,
                                         "entry count past the file");
    std::vector<std::unique_ptr<CScheduleData>> entries;
    // Save writes one blank entry after a count of 0, so one entry is read even then and dropped.
    for (std::uint32_t i = 0; i < std::max<std::uint32_t>(count, 1); ++i) {
        auto entry = std::make_unique<CScheduleData>();
        entry->Serialize(ar);
        if (count > 0)
            entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace

CScheduleDataArray::CScheduleDataArray(std::string workFolder) : m_workFolder(std::move(workFolder))
{
    RebuildIndex();
}

CScheduleDataArray::~CScheduleDataArray()
{
    Clear();
}

void CScheduleDataArray::RebuildIndex()
{
    m_paths.clear();
    m_names.clear();
    Clear();
    if (m_workFolder.empty())
        return;
    QDir folder(ToPath(m_workFolder));
    QStringList files =
        folder.entryList(QStringList{QStringLiteral("*.sdl")}, QDir::Files | QDir::Readable, QDir::Name);
    files.erase(std::remove_if(
                    files.begin(), files.end(),
                    [](const QString& f) { return !f.endsWith(QLatin1String(".sdl"), Qt::CaseInsensitive); }),
                files.end());
    // The order matters when two files hold the same name: lookups take the first match, so the
    // lower file name wins.
    std::sort(files.begin(), files.end());
    for (const QString& file : files) {
        const std::string path = folder.filePath(file).toStdString();
        std::string name = ReadScheduleName(path);
        // A file left out here still keeps its number, because GetFilePath also looks at the disk.
        if (name.empty())
            continue;
        m_paths.push_back(path);
        m_names.push_back(std::move(name));
    }
}

std::string CScheduleDataArray::ReadScheduleName(const std::string& path)
{
    try {
        platform::Archive ar(platform::Archive::Mode::Load, ToPath(path));
        ar.ReadDword();
        return ar.ReadString();
    } catch (const platform::ArchiveException&) {
        return std::string();
    }
}

std::string CScheduleDataArray::GetFilePath(const std::string& name) const
{
    const auto it = std::find(m_names.begin(), m_names.end(), name);
    if (it != m_names.end())
        return m_paths[static_cast<std::size_t>(it - m_names.begin())];
    // Numbering goes on from the highest listed file and does not fill gaps: with 0001 and 0007
    // listed, the first try is 0008.
    int number = 0;
    for (const std::string& path : m_paths)
        number = std::max(number, FileNumber(path));
    const QDir folder(ToPath(m_workFolder));
    // A file of that number that is not listed (no name, or made since) is never written over.
    for (++number;; ++number) {
        char base[32];
        // Four digits is the least width, so number 10000 gets five digits.
        std::snprintf(base, sizeof base, "%04d.sdl", number);
        const QString path = folder.filePath(QString::fromLatin1(base));
        if (!QFileInfo::exists(path))
            return path.toStdString();
    }
}

bool CScheduleDataArray::Load(const std::string& name)
{
    Clear();
    try {
        platform::Archive ar(platform::Archive::Mode::Load, ToPath(GetFilePath(name)));
        // ReadEntries builds its own list, so an exception halfway leaves m_entries as empty as
        // Clear made it.
        m_entries = ReadEntries(ar);
        return true;
    } catch (const platform::ArchiveException&) {
        return false;
    }
}

bool CScheduleDataArray::Save(const std::string& name)
{
    // Asked for once, before writing. For a new name a second call after the file exists would
    // answer the next free number, and the wrong path would be listed.
    const std::string path = GetFilePath(name);
    try {
        platform::Archive ar(platform::Archive::Mode::Store, ToPath(path));
        ar.WriteDword(1);
        ar.WriteString(name);
        ar.WriteDword(static_cast<std::uint32_t>(m_entries.size()));
        if (m_entries.empty()) {
            CScheduleData empty;
            empty.Serialize(ar);
        }
        for (const auto& entry : m_entries)
            entry->Serialize(ar);
        // Closed inside the try, so an archive exception raised by closing also answers false.
        ar.Close();
    } catch (const platform::ArchiveException&) {
        return false;
    }
    if (std::find(m_names.begin(), m_names.end(), name) == m_names.end()) {
        m_paths.push_back(path);
        m_names.push_back(name);
    }
    return true;
}

bool CScheduleDataArray::CopySchedule(const std::string& source, const std::string& newName)
{
    // Load and Save work on m_entries, so the loaded entries are set aside and put back at the
    // end, whether or not the copy succeeded.
    auto kept = std::move(m_entries);
    m_entries.clear();
    // A listed schedule whose file cannot be read is not copied as an empty one; a name never saved
    // has no entries to copy.
    const bool listed = std::find(m_names.begin(), m_names.end(), source) != m_names.end();
    // Load has to stand first in the condition, as it fills the entries to be saved. When it fails
    // for an unlisted source, the empty list is saved under the new name.
    const bool read = Load(source) || !listed;
    const bool saved = read && Save(newName);
    Clear();
    m_entries = std::move(kept);
    return saved;
}

bool CScheduleDataArray::DeleteSchedule(const std::string& name)
{
    const auto it = std::find(m_names.begin(), m_names.end(), name);
    if (it == m_names.end())
        return false;
    const std::size_t index = static_cast<std::size_t>(it - m_names.begin());
    // A file that is already gone counts as deleted; only one that is still there after the failed
    // removal stops the unlisting.
    if (!QFile::remove(ToPath(m_paths[index])) && QFileInfo::exists(ToPath(m_paths[index])))
        return false;
    m_paths.erase(m_paths.begin() + static_cast<std::ptrdiff_t>(index));
    m_names.erase(m_names.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

void CScheduleDataArray::Clear()
{
    m_entries.clear();
}

// The entry stays owned by the array, so the pointer is valid only until that entry is removed, as
// by Load or Clear.
const CScheduleData* CScheduleDataArray::FindByDate(int year, int month, int day) const
{
    for (const auto& entry : m_entries) {
        if (entry->m_nYear == year && entry->m_nMonth == month && entry->m_nDay == day)
            return entry.get();
    }
    return nullptr;
}
