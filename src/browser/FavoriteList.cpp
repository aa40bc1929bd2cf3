/*
 * Holds the favourites in memory between reading and writing their file. The constructor loads
 * them; adding, deleting and clearing touch only memory and raise m_changed, which a load or a
 * successful save lowers, so the destructor writes just what is still unsaved. m_unreadFile, set
 * while loading, makes the next save move the old file away first. The static helpers work on a
 * single entry and find where its picture file is.
 */
#include "browser/FavoriteList.h"

#include "browser/AlbumContent.h"
#include "browser/EntryArrayFile.h"
#include "platform/files/Files.h"
#include "platform/files/UnreadFile.h"

#include <algorithm>

CFavoriteList::CFavoriteList(std::string path) : m_strPath(std::move(path))
{
    LoadFavorites();
}

CFavoriteList::~CFavoriteList()
{
    if (m_changed)
        SaveFavorites();
}

std::string CFavoriteList::PathIn(const std::string& workFolder)
{
    return workFolder.empty() ? std::string() : platform::JoinPath(workFolder, kFileName);
}

bool CFavoriteList::LoadFavorites()
{
    m_changed = false;
    const bool read = entryarray::ReadAs(m_strPath, kMaxFileSize, m_favorites);
    // A missing file does not count as unread: with nothing at the path, the next save can write
    // at once.
    m_unreadFile = !read && platform::EntryExists(m_strPath);
    // Entries of a derived class are used, and kept, through their album-entry part.
    for (auto& favorite : m_favorites) {
        if (&favorite->GetRuntimeClass() != &CAlbumObj::GetThisClass())
            favorite = std::make_unique<CAlbumObj>(*favorite);
    }
    return read;
}

bool CFavoriteList::KeepUnreadFileAside()
{
    if (platform::EntryExists(m_strPath))
        platform::KeepUnreadFileAside(m_strPath);
    // The path is looked at again instead of relying on the move, so the flag falls only when
    // nothing is left there to overwrite.
    m_unreadFile = platform::EntryExists(m_strPath);
    return !m_unreadFile;
}

CFavoriteList::SaveResult CFavoriteList::SaveFavorites()
{
    // The user's favourites may still be in a file that could not be read: it is kept, not written over.
    if (m_unreadFile && !KeepUnreadFileAside())
        return SaveResult::Failed;
    switch (entryarray::WriteAs(m_strPath, m_favorites)) {
    case entryarray::WriteResult::Written:
        // The other outcomes leave the flag as it is, so the destructor tries unsaved changes once
        // more.
        m_changed = false;
        return SaveResult::Saved;
    case entryarray::WriteResult::NotCreated:
        return SaveResult::NotCreated;
    case entryarray::WriteResult::Failed:
        break;
    }
    return SaveResult::Failed;
}

CFavoriteList::AddResult CFavoriteList::AddFavorites(const std::vector<const CAlbumObj*>& entries)
{
    AddResult result;
    for (const CAlbumObj* entry : entries) {
        // Each accepted copy is in the list before the next search, so a path given twice in one
        // call is added once and then reported as a duplicate.
        const std::string existing = FindFavorite(*entry);
        if (!existing.empty()) {
            result.duplicates.push_back(existing);
            continue;
        }
        // With 127 favourites and three new entries, the first is added, the second sets full and
        // the third is not looked at.
        if (GetCount() >= kMaxFavorites) {
            result.full = true;
            break;
        }
        m_favorites.push_back(std::make_unique<CAlbumObj>(*entry));
        ++result.added;
    }
    if (result.added > 0)
        m_changed = true;
    return result;
}

std::string CFavoriteList::FindFavorite(const CAlbumObj& entry) const
{
    // With bit 0 set the path is not compared, so such an entry can be added again and again.
    if (entry.m_nFlags & 1)
        return {};
    // Paths compare exactly: "Photos" and "photos" are two folders here.
    const auto found = std::find_if(m_favorites.begin(), m_favorites.end(), [&](const auto& favorite) {
        return favorite->m_strPath == entry.m_strPath;
    });
    return found == m_favorites.end() ? std::string() : (*found)->m_strPath;
}

void CFavoriteList::DeleteFavorites(std::vector<int> indices)
{
    // Largest first, so the lower indices still name the same favourites.
    std::sort(indices.begin(), indices.end(), std::greater<>());
    // unique removes only neighbours and so depends on the sort: {1, 3, 3} becomes {3, 1}. A
    // repeat left in would delete the favourite that moved up into the freed place.
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    for (int index : indices) {
        if (index < 0 || index >= GetCount())
            continue;
        m_favorites.erase(m_favorites.begin() + index);
        m_changed = true;
    }
}

void CFavoriteList::ClearFavorites()
{
    if (m_favorites.empty())
        return;
    m_favorites.clear();
    m_changed = true;
}

bool CFavoriteList::IsOwnPicture(const CAlbumObj& entry)
{
    return (entry.m_nFlags & 1) != 0 && entry.GetThumbnail() != nullptr;
}

int CFavoriteList::GetChosenFlag(const CAlbumObj& entry)
{
    // 0x00030001 gives 3: the shift drops the low 16 bits, the mask the top 8.
    return (static_cast<std::uint32_t>(entry.m_nFlags) >> 16) & 0xFF;
}

std::vector<std::string> CFavoriteList::CandidatePaths(const CAlbumObj& entry,
                                                       const platform::VolumeList& volumes)
{
    std::vector<std::string> candidates{entry.m_strPath};
    if (entry.m_strCdFolder.empty())
        return candidates;
    const std::string onCd = CAlbumContent::WithSeparator(entry.m_strCdFolder) + entry.m_strName;
    candidates.push_back(onCd);
    for (std::string& path : CAlbumContent(volumes).OnEveryOpticalVolume(onCd))
        candidates.push_back(std::move(path));
    return candidates;
}

std::string CFavoriteList::LocateFile(const CAlbumObj& entry, const platform::VolumeList& volumes,
                                      const std::function<bool(const std::string&)>& passes,
                                      std::string* lastTried)
{
    for (const std::string& candidate : CandidatePaths(entry, volumes)) {
        // Set before the test, so it names the accepted candidate on success and the final one on
        // failure.
        if (lastTried)
            *lastTried = candidate;
        if (passes(candidate))
            return candidate;
    }
    return {};
}
