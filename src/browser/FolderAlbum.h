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

// The image files of one folder as album entries with thumbnails, and the folder's thumbnail cache
// "ViewerX.alb": an entry is reused while its file keeps its name, size and modification time, so only
// new or changed files are decoded. The cache is written only on fixed volumes and only when the setting
// allows it; it is read wherever it is found.
class CFolderAlbum
{
public:
    static constexpr const char* kCacheName = "ViewerX.alb";
    // A larger cache is not one of ours and is not read.
    static constexpr std::size_t kMaxCacheSize = std::size_t{1} << 30;
    static constexpr int kThumbSize = 120;

    // saveCache: the "Config" "SaveAlbum" value (ReadSaveAlbumSetting); 0 writes no cache anywhere.
    CFolderAlbum(const platform::VolumeList& volumes, int saveCache);
    ~CFolderAlbum();
    CFolderAlbum(const CFolderAlbum&) = delete;
    CFolderAlbum& operator=(const CFolderAlbum&) = delete;

    static int ReadSaveAlbumSetting();
    static std::string CachePath(const std::string& folder);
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
    // Reads the current folder's cache into the entries; false (and no entries) when it cannot be read, is
    // damaged, or holds anything but folder entries.
    bool LoadFolderAlbum();
    // Writes the entries to the current folder's cache where that is allowed; true when written.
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
