/*
 * Lists a folder's pictures while decoding as few as it can. ListImageFiles loads the cache into
 * m_entries, moves those entries into an OldEntries index, and for each file found takes a
 * matching entry out of it or makes a new one; what stays in the index counts as dropped.
 * SetFolder must come first, as loading, listing and saving all work on m_strFolder. A cache
 * inside the folder can be read, but saving goes only to the user's cache folder.
 */
#include "browser/FolderAlbum.h"

#include "browser/EntryArrayFile.h"
#include "platform/files/Files.h"
#include "platform/profile/Profile.h"
#include "platform/volumes/VolumeList.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <array>
#include <cctype>
#include <dirent.h>
#include <sys/stat.h>
#include <unordered_map>

namespace {

constexpr std::array<std::string_view, 8> kImageExtensions{".BMP", ".JPG", ".PCD", ".PNG",
                                                           ".TIF", ".GIF", ".EMF", ".WMF"};

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

std::string_view LastFour(std::string_view name)
{
    // A shorter name gives an empty view, which equals no listed extension. Only four characters
    // are compared, so ".jpeg" is seen as "jpeg" and is not listed.
    return name.size() < 4 ? std::string_view() : name.substr(name.size() - 4);
}

// Names match without regard to case, as the cache's names always have.
std::string FoldedName(std::string_view name)
{
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toCaseFolded().toStdString();
}

struct FoundFile
{
    std::string name;
    std::string folded;
    std::int64_t size = 0;
    std::int64_t modified = 0;
};

// The regular files of the folder with a listed extension; a pipe or device under an image name would
// block the decoder, a folder is no picture.
std::vector<FoundFile> FindImageFiles(const std::string& folder)
{
    std::vector<FoundFile> files;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return files;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (!CFolderAlbum::IsImageFileName(name))
            continue;
        struct stat st
        {
        };
        // Flag 0 follows symbolic links, so a link to a regular picture file is listed, with the
        // size and time of its target.
        if (::fstatat(::dirfd(dir), entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode))
            continue;
        // The name is copied because the next readdir may overwrite the entry.
        files.push_back({std::string(name), FoldedName(name), st.st_size, st.st_mtim.tv_sec});
    }
    ::closedir(dir);
    std::sort(files.begin(), files.end(), [](const FoundFile& a, const FoundFile& b) {
        // Names that fold alike are ordered by their exact bytes, so the result does not depend on
        // the order in which the folder is read.
        return a.folded != b.folded ? a.folded < b.folded : a.name < b.name;
    });
    return files;
}

// The cache's entries by folded file name, each name's entries in cache order.
class OldEntries
{
public:
    explicit OldEntries(std::vector<std::unique_ptr<CNewAlbumObj>> entries) : m_entries(std::move(entries))
    {
        for (std::size_t i = 0; i < m_entries.size(); ++i)
            m_byName[FoldedName(CFolderAlbum::StoredFileName(m_entries[i]->m_strPath))].push_back(i);
    }

    // The first entry of the name whose stored size, taken as signed, and time are the file's; one stored
    // under exactly the file's name goes first, as "a.png" and "A.PNG" can lie side by side here.
    std::unique_ptr<CNewAlbumObj> Take(const FoundFile& file)
    {
        const auto it = m_byName.find(file.folded);
        if (it == m_byName.end())
            return nullptr;
        std::unique_ptr<CNewAlbumObj>* found = nullptr;
        for (std::size_t index : it->second) {
            std::unique_ptr<CNewAlbumObj>& entry = m_entries[index];
            // An empty slot is an entry already taken, so no entry serves two files.
            if (!entry || entry->m_nFileSize != file.size || entry->m_fileTime.GetTime() != file.modified)
                continue;
            if (CFolderAlbum::StoredFileName(entry->m_strPath) == file.name)
                return std::move(entry);
            // Only remembered, as an exact name may still follow: with "a.png" and "A.PNG" cached
            // at equal size and time, the file "A.PNG" takes the second and leaves the first for
            // its own file.
            if (!found)
                found = &entry;
        }
        return found ? std::move(*found) : nullptr;
    }

    int Left() const
    {
        return static_cast<int>(
            std::count_if(m_entries.begin(), m_entries.end(), [](const auto& e) { return e != nullptr; }));
    }

private:
    std::vector<std::unique_ptr<CNewAlbumObj>> m_entries;
    std::unordered_map<std::string, std::vector<std::size_t>> m_byName;
};

std::unique_ptr<CNewAlbumObj> MakeEntry(const std::string& path, const FoundFile& file)
{
    auto entry = std::make_unique<CNewAlbumObj>();
    if (entry->CreateFromFile(path, CFolderAlbum::kThumbSize, CFolderAlbum::kThumbSize) != 0)
        return nullptr;
    // CreateFromFile attaches the picture as decoded; the box it was given serves only the
    // rendering of metafiles.
    entry->ShrinkToFit(CFolderAlbum::kThumbSize, CFolderAlbum::kThumbSize);
    entry->m_nFileSize = static_cast<std::int32_t>(static_cast<std::uint32_t>(file.size));
    entry->m_fileTime = CTime(file.modified);
    return entry;
}

} // namespace

CFolderAlbum::CFolderAlbum(const platform::VolumeList& volumes, int saveCache)
    : m_volumes(volumes), m_nSaveCache(saveCache)
{
}

CFolderAlbum::~CFolderAlbum() = default;

int CFolderAlbum::ReadSaveAlbumSetting()
{
    return platform::AppProfile().GetProfileInt("Config", "SaveAlbum", 1);
}

std::string CFolderAlbum::CachePath(const std::string& folder)
{
    const std::string cache = platform::UserCacheFolder();
    if (cache.empty() || folder.empty())
        return std::string();
    // Made absolute and cleaned first, so "/a/b/" and "/a/./b" share one cache. Symbolic links are
    // not resolved: a folder reached by two links gets two caches.
    const QString absolute = QDir::cleanPath(QFileInfo(QFile::decodeName(folder.c_str())).absoluteFilePath());
    const QByteArray key =
        QCryptographicHash::hash(QFile::encodeName(absolute), QCryptographicHash::Sha1).toHex();
    return platform::JoinPath(platform::JoinPath(cache, kCacheFolder), key.toStdString() + ".alb");
}

std::string CFolderAlbum::FolderCachePath(const std::string& folder)
{
    return platform::JoinPath(folder, kCacheName);
}

bool CFolderAlbum::IsImageFileName(std::string_view name)
{
    const std::string_view extension = LastFour(name);
    return std::any_of(kImageExtensions.begin(), kImageExtensions.end(),
                       [&](std::string_view listed) { return EqualsNoCase(extension, listed); });
}

bool CFolderAlbum::IsMetafileName(std::string_view name)
{
    const std::string_view extension = LastFour(name);
    return EqualsNoCase(extension, ".EMF") || EqualsNoCase(extension, ".WMF");
}

std::string_view CFolderAlbum::StoredFileName(std::string_view path)
{
    // A '/' anywhere wins, since a backslash can be part of a name here: "/p/x\y.png" gives
    // "x\y.png", while "C:\p\a.png" gives "a.png".
    std::size_t cut = path.rfind('/');
    if (cut == std::string_view::npos)
        cut = path.rfind('\\');
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

CFolderAlbum::ListResult CFolderAlbum::ListImageFiles()
{
    ListResult result;
    ClearList();
    std::vector<std::unique_ptr<CNewAlbumObj>> cached;
    if (LoadFolderAlbum())
        cached = std::move(m_entries);
    // Whether the load failed or its entries were moved out, the list must be empty before the
    // files are appended.
    m_entries.clear();
    OldEntries old(std::move(cached));

    for (const FoundFile& file : FindImageFiles(m_strFolder)) {
        const std::string path = platform::JoinPath(m_strFolder, file.name);
        // With a, b and c cached, b deleted, c changed and d new, the loop takes a, makes c and d,
        // and leaves the old b and c behind: reused 1, made 2, dropped 2.
        std::unique_ptr<CNewAlbumObj> entry = old.Take(file);
        if (entry) {
            ++result.reused;
        } else {
            entry = MakeEntry(path, file);
            // A file that cannot be decoded gets no entry, so the next listing tries it again.
            if (!entry)
                continue;
            ++result.made;
        }
        // The path is brought up to date, so a cache moved with its folder stays valid.
        entry->m_strPath = path;
        entry->m_strNote.clear();
        entry->m_nMetafile = IsMetafileName(file.name) ? 1 : 0;
        m_entries.push_back(std::move(entry));
    }
    result.dropped = old.Left();
    // When every entry was reused and none is left over, nothing is written, even if they came
    // from the folder's own cache. An empty list is not written either, and the cache file stays
    // as it was.
    if (!m_entries.empty() && (result.dropped > 0 || result.made > 0))
        result.saved = SaveFolderAlbum();
    return result;
}

bool CFolderAlbum::LoadFolderAlbum()
{
    const std::string own = CachePath(m_strFolder);
    // Existence alone decides: if the user's cache is there but damaged, the folder's own is not
    // tried and the thumbnails are made anew.
    if (!own.empty() && platform::FileExists(own))
        return entryarray::ReadAs(own, kMaxCacheSize, m_entries);
    return entryarray::ReadAs(FolderCachePath(m_strFolder), kMaxCacheSize, m_entries);
}

bool CFolderAlbum::SaveFolderAlbum()
{
    if (m_nSaveCache == 0 || m_strFolder.empty())
        return false;
    // A folder whose volume is not found is treated like one on a volume that is not fixed: no
    // cache is written.
    const platform::Volume* volume = m_volumes.VolumeOf(m_strFolder);
    if (!volume || volume->kind != platform::VolumeKind::Fixed)
        return false;
    const std::string path = CachePath(m_strFolder);
    if (path.empty() || !QDir().mkpath(QFile::decodeName(platform::FolderOf(path).c_str())))
        return false;
    return entryarray::WriteAs(path, m_entries) == entryarray::WriteResult::Written;
}
