#pragma once

#include <QString>

#include <vector>

namespace platform {

class Profile;

// The most recently used documents, newest first, kept in the profile as "File1".."File4" of the
// section "Recent File List". Paths are Unicode so that any file name survives.
class RecentFileList
{
public:
    static constexpr int kMaxEntries = 4;
    static constexpr const char* kSection = "Recent File List";

    // Puts the path first as an absolute path; an earlier entry of the same path (compared
    // case-sensitively, as the file system does) is removed and the list keeps at most four entries.
    void Add(const QString& path);
    // Drops one entry (a document that could no longer be opened); an index out of range does nothing.
    void Remove(int index);

    int GetSize() const { return static_cast<int>(m_paths.size()); }
    const std::vector<QString>& Paths() const { return m_paths; }

    // Replaces the list with the stored one, skipping empty and repeated values.
    void Load(const Profile& profile);
    // Stores the entries as "File1".."FileN" and removes the values beyond them.
    void Save(Profile& profile) const;

private:
    std::vector<QString> m_paths;
};

} // namespace platform
