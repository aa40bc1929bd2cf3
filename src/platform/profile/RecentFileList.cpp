/*
 * Keeps a short list of file paths in memory, newest first and without repeats, and copies it to
 * and from numbered profile values. Add and Remove change only the memory, so Save must follow for
 * a change to reach the profile.
 */
#include "platform/profile/RecentFileList.h"

#include "platform/profile/Profile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace platform {
namespace {

QString entryName(int index)
{
    return QStringLiteral("File%1").arg(index + 1);
}

} // namespace

void RecentFileList::Add(const QString& path)
{
    if (path.isEmpty())
        return;
    // The program changes its working folder at start-up, so a relative path would not open later.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    std::erase(m_paths, absolute);
    m_paths.insert(m_paths.begin(), absolute);
    if (m_paths.size() > kMaxEntries)
        m_paths.resize(kMaxEntries);
}

void RecentFileList::Remove(int index)
{
    if (index < 0 || index >= GetSize())
        return;
    m_paths.erase(m_paths.begin() + index);
}

void RecentFileList::Load(const Profile& profile)
{
    m_paths.clear();
    for (int i = 0; i < kMaxEntries; ++i) {
        const QString path = profile.GetProfileText(kSection, entryName(i));
        if (!path.isEmpty() && std::find(m_paths.begin(), m_paths.end(), path) == m_paths.end())
            m_paths.push_back(path);
    }
}

void RecentFileList::Save(Profile& profile) const
{
    for (int i = 0; i < kMaxEntries; ++i) {
        // Deleting the unused slots keeps a shortened list from bringing old paths back at the
        // next Load: with two entries, File3 and File4 are removed.
        if (i < GetSize())
            profile.WriteProfileText(kSection, entryName(i), m_paths[static_cast<std::size_t>(i)]);
        else
            profile.DeleteProfileValue(kSection, entryName(i));
    }
}

} // namespace platform
