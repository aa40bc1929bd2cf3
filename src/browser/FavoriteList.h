#pragma once

#include "browser/AlbumObj.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class VolumeList;
}

// The favourites: up to 128 album entries kept in "Pondrel6.FAV" in the work folder. The list is read
// when it is made and written when its owner saves it, and again when it is destroyed if it changed
// since it was last read or written (favourites added to a page never shown are kept too).
class CFavoriteList
{
public:
    static constexpr int kMaxFavorites = 128;
    // A larger file is not a favourites file of ours and is not read.
    static constexpr std::size_t kMaxFileSize = std::size_t{64} << 20;
    static constexpr const char* kFileName = "Pondrel6.FAV";

    // The file's path in a work folder; empty without one.
    static std::string PathIn(const std::string& workFolder);

    // Reads the file at path (LoadFavorites).
    explicit CFavoriteList(std::string path);
    ~CFavoriteList();
    CFavoriteList(const CFavoriteList&) = delete;
    CFavoriteList& operator=(const CFavoriteList&) = delete;

    // Replaces the list with the file's entries; an unreadable or damaged file (one holding anything but
    // album entries among them) leaves the list empty and answers false. An empty file is an empty list.
    // A file that is there but cannot be read is not written over: the next save first moves it aside
    // (to the path + ".unreadable", numbered "-2", "-3" ... when that name is taken).
    bool LoadFavorites();
    enum class SaveResult
    {
        Saved,
        NotCreated, // the file cannot be made: nothing to tell the user
        Failed,     // writing broke off: the user is told, the old file is kept
    };
    // Writes the list as plain album entries. An unread file that cannot be moved aside is left as it is
    // and the save fails.
    SaveResult SaveFavorites();

    struct AddResult
    {
        int added = 0;
        std::vector<std::string> duplicates; // the paths already among the favourites, one per refusal
        bool full = false;                   // adding stopped at the limit
    };
    // Appends a plain copy of each entry that is not a favourite yet, until the list is full.
    AddResult AddFavorites(const std::vector<const CAlbumObj*>& entries);
    // The path of the favourite with the entry's path, or empty; always empty for an own picture.
    std::string FindFavorite(const CAlbumObj& entry) const;
    // Deletes the favourites at the indices, in any order (out-of-range and repeated ones are ignored).
    void DeleteFavorites(std::vector<int> indices);
    void ClearFavorites();

    int GetCount() const { return static_cast<int>(m_favorites.size()); }
    const CAlbumObj& GetAt(int index) const { return *m_favorites.at(static_cast<std::size_t>(index)); }
    bool IsChanged() const { return m_changed; }
    const std::string& GetPath() const { return m_strPath; }

    // An entry whose thumbnail is the picture itself: no file is looked for.
    static bool IsOwnPicture(const CAlbumObj& entry);
    // The chosen flag handed to the picker sheet (bits 16 to 23 of the flags word).
    static int GetChosenFlag(const CAlbumObj& entry);
    // Where a favourite's file may be, in the order tried: its path; with a CD folder, the CD folder and
    // its name, then that place on every optical volume.
    static std::vector<std::string> CandidatePaths(const CAlbumObj& entry,
                                                   const platform::VolumeList& volumes);
    // The first candidate that passes, or empty; lastTried (when given) gets the last candidate tried, for
    // the not-found message.
    static std::string LocateFile(const CAlbumObj& entry, const platform::VolumeList& volumes,
                                  const std::function<bool(const std::string&)>& passes,
                                  std::string* lastTried = nullptr);

private:
    bool KeepUnreadFileAside();

    std::string m_strPath;
    std::vector<std::unique_ptr<CAlbumObj>> m_favorites;
    bool m_changed = false;
    bool m_unreadFile = false; // the file at the path could not be read and is still there
};
