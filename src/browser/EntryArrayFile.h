#pragma once

#include "platform/archive/ArchiveObject.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// A file holding one array of album entries as an archive: a count, then each entry as an object record
// (its class introduced once, referred to after). Shared by the favourites and the folder caches.
namespace entryarray {

// Reads path into objects (replaced; empty on failure). Only a regular file of at most maxSize bytes is
// read; an empty file is an empty array. Every object must be of a class derived from expected; a null
// record or one referring back to an object already read makes the file unreadable, as does any damage.
bool Read(const std::string& path, std::size_t maxSize, const platform::ClassInfo& expected,
          std::vector<std::unique_ptr<platform::ArchiveObject>>& objects);

enum class WriteResult
{
    Written,
    NotCreated, // the folder cannot take the file
    Failed,     // the entries could not be stored, or writing broke off; the old file is kept
};

// Writes the objects to path; the file is replaced only once all of it is written. sizeHint, when known,
// is about how many bytes the objects take at most.
WriteResult Write(const std::string& path, const std::vector<const platform::ArchiveObject*>& objects,
                  std::size_t sizeHint = 0);

// Read for one entry class: the objects become T, or the list stays empty.
template <typename T>
bool ReadAs(const std::string& path, std::size_t maxSize, std::vector<std::unique_ptr<T>>& entries)
{
    entries.clear();
    std::vector<std::unique_ptr<platform::ArchiveObject>> objects;
    if (!Read(path, maxSize, T::GetThisClass(), objects))
        return false;
    for (auto& object : objects)
        entries.emplace_back(static_cast<T*>(object.release()));
    return true;
}

template <typename T>
WriteResult WriteAs(const std::string& path, const std::vector<std::unique_ptr<T>>& entries)
{
    // An entry takes its compressed thumbnail, rarely more than the thumbnail itself, and a few strings.
    constexpr std::size_t kEntryFields = 1024;
    std::vector<const platform::ArchiveObject*> objects;
    std::size_t sizeHint = 0;
    for (const auto& entry : entries) {
        objects.push_back(entry.get());
        sizeHint += entry->GetThumbnailSize() + kEntryFields;
    }
    return Write(path, objects, sizeHint);
}

} // namespace entryarray
