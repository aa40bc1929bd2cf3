#pragma once

#include "browser/NewAlbumObj.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class VolumeList;
}

// The image files of one folder as album entries with thumbnails, and the folder's thumbnail cache: an
// entry is reused while its file keeps its name, size and modification time, so only new or changed
// files are decoded. The cache lives in the program's folder of the user's cache folder, one file per
// listed folder, so that browsing writes nothing into the user's folders and read-only ones are cached
// too. It is written only for folders on fixed volumes and only when the setting allows it.
class CFolderAlbum
{
public:
    // The cache a folder carries itself (left there by earlier versions or another system): read when the
    // user's cache has none for the folder, never written.
    static constexpr const char* kCacheName = "ViewerX.alb";
    // Below the user's cache folder.
    static constexpr const char* kCacheFolder = "TORVEL/ペルノバ２/ViewerX";
    // A larger cache is not one of ours and is not read.
    static constexpr std::size_t kMaxCacheSize = std::size_t{1} << 30;
    static constexpr int kThumbSize = 120;

    // saveCache: the "Config" "SaveAlbum" value (ReadSaveAlbumSetting); 0 writes no cache anywhere.
    CFolderAlbum(const platform::VolumeList& volumes, int saveCache);
    ~CFolderAlbum();
    CFolderAlbum(const CFolderAlbum&) = delete;
    CFolderAlbum& operator=(const CFolderAlbum&) = delete;

    static int ReadSaveAlbumSetting();
    // The folder's cache in the user's cache folder, named by a digest of the folder's absolute path;
    // empty when there is no user cache folder.
    static std::string CachePath(const std::string& folder);
    // The cache inside the folder itself.
    static std::string FolderCachePath(const std::string& folder);
    // The listed extensions (".BMP", ".JPG", ".PCD", ".PNG", ".TIF", ".GIF", ".EMF", ".WMF", any case).
    static bool IsImageFileName(std::string_view name);
    static bool IsMetafileName(std::string_view name);
    // The file name part of a stored path: after its last '/', or its last '\' for a path written on
    // Windows.
    static std::string_view StoredFileName(std::string_view path);

    void SetFolder(const std::string& folder) { m_strFolder = folder; }
    const std::string& GetFolder() const { return m_strFolder; }

    struct ListResult
    {
        int made = 0;       // thumbnails decoded
        int reused = 0;     // entries taken from the cache
        int dropped = 0;    // cache entries no file matched
        bool saved = false; // the cache was written
    };
    // Rebuilds the entries from the current folder, sorted by name without regard to case, and writes the
    // cache when an entry was made or dropped.
    ListResult ListImageFiles();
    // Reads the current folder's cache (the user's, else the one in the folder) into the entries; false
    // (and no entries) when it cannot be read, is damaged, or holds anything but folder entries.
    bool LoadFolderAlbum();
    // Writes the entries to the current folder's cache in the user's cache folder where that is allowed;
    // true when written.
    bool SaveFolderAlbum();
    void ClearList() { m_entries.clear(); }

    std::vector<std::unique_ptr<CNewAlbumObj>>& GetEntries() { return m_entries; }
    const std::vector<std::unique_ptr<CNewAlbumObj>>& GetEntries() const { return m_entries; }

private:
    const platform::VolumeList& m_volumes;
    int m_nSaveCache;
    std::string m_strFolder;
    std::vector<std::unique_ptr<CNewAlbumObj>> m_entries;
};
