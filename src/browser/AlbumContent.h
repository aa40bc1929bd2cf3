#pragma once

#include "browser/AlbumInfo.h"
#include "browser/AlbumObj.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QIODevice;

namespace platform {
class VolumeList;
}

// The content an album page shows: the album tree of an index file ("Illust.idx", "BG.idx") and the
// entries of an album's thumbnail package, looked for in the content folder, on the recorded CD folder
// and on every optical volume, asking for the disc when they are missing.
class CAlbumContent
{
public:
    // Asked with the message; true for Yes (the disc is in, look again), false gives up.
    using DiscQuestion = std::function<bool(const std::string& message)>;

    explicit CAlbumContent(const platform::VolumeList& volumes);

    // Set by the caller: the content folder, the CD content folder (both end in '/' afterwards when
    // longer than three characters), the index file name, the application title for the questions.
    void SetContentFolder(const std::string& folder);
    void SetCdContentFolder(const std::string& folder);
    const std::string& GetContentFolder() const { return m_strContentFolder; }
    const std::string& GetCdContentFolder() const { return m_strCdContentFolder; }
    std::string m_strIndexFile;
    std::string m_strAppTitle;
    DiscQuestion m_askDisc;

    // Reads folder + name into the album tree (replacing it); true when the tree has a node.
    bool LoadAlbumIndex(const std::string& folder, const std::string& name);
    // The content folder, then the CD content folder, then the same place on every optical volume.
    bool LoadAlbumIndexAny();
    AlbumList& GetAlbums() { return m_albums; }
    CAlbumInfo* FindAlbum(const std::string& name) const;

    // Reads folder + name as a package, appending to the entries; false when it cannot be opened
    // or is not a package.
    bool OpenThumbFile(const std::string& folder, const std::string& name);
    // Appends an entry per valid bitmap of the package; false when it is not a package.
    bool LoadThumbFile(QIODevice& file, const std::string& folder);
    // Finds and reads an album's package ("Thumbs.mh3"): locally, then (albums with a disc) on the CD
    // folder and the optical volumes, asking for the disc. Sets the current album; false when none was
    // read.
    bool OpenAlbumThumbs(CAlbumInfo* album, const std::string& name = "Thumbs.mh3");
    // The image file of an entry of the current album: its path, else on the CD folder and the optical
    // volumes, asking for the disc; exists decides whether a candidate will do. Empty when given up.
    std::string FindEntryFile(const CAlbumObj& entry,
                              const std::function<bool(const std::string&)>& exists) const;

    std::vector<std::unique_ptr<CAlbumObj>>& GetEntries() { return m_entries; }
    CAlbumInfo* GetCurrentAlbum() const { return m_pCurrentAlbum; }
    void SetCurrentAlbum(CAlbumInfo* album) { m_pCurrentAlbum = album; }

    // A folder with '/' appended when it does not end in one and is longer than three characters.
    static std::string WithSeparator(const std::string& folder);
    // The same place on every optical volume: the part of the path after the root of the optical volume
    // it lies on (a relative path as it is) under each optical root. None for an empty path or an
    // absolute one on no optical volume; a relative path is never tried where it stands.
    std::vector<std::string> OnEveryOpticalVolume(const std::string& path) const;

private:
    std::string AlbumCdFolder(const CAlbumInfo& album) const;
    bool TryOpticalVolumes(const std::string& path,
                           const std::function<bool(const std::string&)>& tryPath) const;

    const platform::VolumeList& m_volumes;
    std::string m_strContentFolder;
    std::string m_strCdContentFolder;
    AlbumList m_albums;
    std::vector<std::unique_ptr<CAlbumObj>> m_entries;
    CAlbumInfo* m_pCurrentAlbum = nullptr;
};
