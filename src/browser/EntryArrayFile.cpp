/*
 * Loads and saves an array of archive objects as one whole file. Both directions go through an
 * archive in memory: reading takes the complete file before parsing it, and writing builds all the
 * bytes before the file is touched. Errors thrown by the archive stop here and become a plain
 * result, so callers see either the full list or an empty one.
 */
#include "browser/EntryArrayFile.h"

#include "platform/archive/Archive.h"
#include "platform/files/Files.h"

#include <QByteArray>

#include <algorithm>
#include <unordered_set>
#include <unistd.h>

namespace entryarray {

namespace {

void ReadObjects(platform::Archive& ar, const platform::ClassInfo& expected,
                 std::vector<std::unique_ptr<platform::ArchiveObject>>& objects)
{
    // Every record holds at least its two-byte tag.
    const std::uint32_t count = ar.ReadCount(2);
    // Holds the addresses already handed out, only to recognise repeats; the objects vector is the
    // owner.
    std::unordered_set<const platform::ArchiveObject*> owned;
    for (std::uint32_t i = 0; i < count; ++i) {
        platform::ArchiveObject* object = ar.ReadObject(&expected);
        // A back-reference would give one entry two owners.
        if (!object || !owned.insert(object).second)
            throw platform::ArchiveException(platform::ArchiveException::Cause::BadFormat, "shared entry");
        objects.emplace_back(object);
    }
}

} // namespace

bool Read(const std::string& path, std::size_t maxSize, const platform::ClassInfo& expected,
          std::vector<std::unique_ptr<platform::ArchiveObject>>& objects)
{
    objects.clear();
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes, maxSize))
        return false;
    // An empty file has not even a count to parse, so it is answered before an archive is made.
    if (bytes.empty())
        return true;
    try {
        platform::Archive ar(QByteArray::fromStdString(bytes));
        ReadObjects(ar, expected, objects);
    } catch (const platform::ArchiveException&) {
        // Entries read before the damage are destroyed, so no partial list gets out.
        objects.clear();
        return false;
    }
    return true;
}

WriteResult Write(const std::string& path, const std::vector<const platform::ArchiveObject*>& objects,
                  std::size_t sizeHint)
{
    // The permission tested is the folder's, not that of an existing file, and it is tested before
    // any entry is serialised.
    if (path.empty() || ::access(platform::FolderOf(path).c_str(), W_OK) != 0)
        return WriteResult::NotCreated;
    platform::Archive ar;
    // Untouched room costs nothing, while growing a buffer of many megabytes copies it several times.
    constexpr std::size_t kLargestReservation = std::size_t{256} << 20;
    // The hint only sizes the buffer and does not limit the array: a hint of 400 MiB reserves 256
    // MiB, and the buffer may still grow.
    ar.Reserve(std::min(sizeHint, kLargestReservation));
    try {
        ar.WriteCount(static_cast<std::uint32_t>(objects.size()));
        for (const platform::ArchiveObject* object : objects)
            ar.WriteObject(object);
    } catch (const platform::ArchiveException&) {
        // Nothing has reached the disk at this point, so the old file is as it was.
        return WriteResult::Failed;
    }
    const QByteArray& bytes = ar.bytes();
    // The view borrows the archive's bytes, so ar must live until the write returns.
    if (!platform::WriteWholeFileAtomically(path, std::string_view(bytes.constData(), bytes.size())))
        return WriteResult::Failed;
    return WriteResult::Written;
}

} // namespace entryarray
