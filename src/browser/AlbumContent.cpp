/*
 * Builds the album tree from a comma-separated index and fills the entry list from an album's
 * thumbnail package. Each search starts at a given path or folder, goes on to the CD folder and
 * ends with the same place under each optical root. The index search never asks for a disc; the
 * searches for a package or an image file repeat the question until something is found or it is
 * declined. m_pCurrentAlbum points into the tree and supplies disc number and folder to the
 * package reader and the file search, so it is set before them and dropped when the tree is
 * rebuilt.
 */
#include "browser/AlbumContent.h"

#include "browser/ThumbPackageReader.h"
#include "platform/cp932/Cp932.h"
#include "platform/cp932/StoredText.h"
#include "platform/volumes/VolumeList.h"

#include <QFile>
#include <QCursor>
#include <QGuiApplication>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>

namespace {

// The four lines every index file starts with, as UTF-8 (compared in CP932).
constexpr std::array<const char*, 4> kIndexHeader{
    ";===================================================;",
    ";    ペルノバインデックスファイル                   ;",
    ";                               TORVEL Corp. 2010   ;",
    ";===================================================;",
};

// An empty path fails this test as a relative one does, which keeps callers from opening files
// against the working directory.
bool IsAbsolute(const std::string& path)
{
    return !path.empty() && path.front() == '/';
}

// A folder from an index line: stored bytes to UTF-8, backslashes to slashes.
std::string IndexFolder(const std::string& bytes)
{
    // Decoding comes first because in CP932 the backslash byte can also be the second half of a
    // two-byte character; replacing it in the raw bytes would damage such names.
    std::string folder = platform::DecodeStoredText(bytes);
    std::replace(folder.begin(), folder.end(), '\\', '/');
    return folder;
}

// Text that is no number gives 0 from strtol and is raised to 1, as are 0 and negative values, so
// an indexed album never gets the 0 of a pure category.
int DiscNumber(const std::string& text)
{
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, 1, INT_MAX));
}

std::unique_ptr<CAlbumInfo> MakeAlbum(const std::string& name, int disc, const std::string& base,
                                      const std::string& folder)
{
    auto album = std::make_unique<CAlbumInfo>(name);
    album->m_nDisc = disc;
    album->m_strBase = base;
    album->m_strFolder = folder;
    return album;
}

// Makes an existing node itself the album instead of hanging a child below it, for lines that name
// fewer than three levels.
void GiveAlbum(CAlbumInfo& node, int disc, const std::string& base, const std::string& folder)
{
    node.m_nDisc = disc;
    node.m_strBase = base;
    node.m_strFolder = folder;
}

// One album line of an index into the tree.
void AddIndexLine(AlbumList& albums, std::string line, const std::string& base)
{
    const std::size_t first = line.find(',');
    std::size_t last = line.rfind(',');
    if (first == std::string::npos)
        return;
    int disc = 1;
    // The line is taken apart from its end: "A,B,C,F,2" yields disc 2 and shrinks to "A,B,C,F",
    // whose last comma now stands before the folder.
    if (last > 0) {
        disc = DiscNumber(line.substr(last + 1));
        line.resize(last);
        last = line.rfind(',');
    }
    // Two commas must remain and the first name must not be empty. "A,F,2" has shrunk to "A,F",
    // where first equals last, so it is dropped.
    if (last == std::string::npos || first == 0 || first >= last)
        return;
    const std::string cat1 = platform::DecodeStoredText(line.substr(0, first));
    const std::string rest = line.substr(first + 1);
    const std::size_t d = rest.find(',');
    const std::size_t e = rest.rfind(',');
    const std::string cat2 = platform::DecodeStoredText(rest.substr(0, d));
    // "B,F" has a single comma and so no third name. Surplus commas stay in the third name:
    // "B,C,D,F" gives "C,D" and the folder F.
    const std::string cat3 =
        d == e ? std::string() : platform::DecodeStoredText(rest.substr(d + 1, e - d - 1));
    const std::string folder = IndexFolder(rest.substr(e + 1));

    CAlbumInfo* top = FindAlbum(albums, cat1);
    if (!top) {
        auto made = std::make_unique<CAlbumInfo>(cat1);
        if (cat2.empty()) {
            GiveAlbum(*made, disc, base, folder);
        } else {
            auto middle = std::make_unique<CAlbumInfo>(cat2);
            if (!cat3.empty())
                middle->AddAlbum(MakeAlbum(cat3, disc, base, folder));
            else
                GiveAlbum(*middle, disc, base, folder);
            made->AddAlbum(std::move(middle));
        }
        albums.push_back(std::move(made));
        return;
    }
    // A top node that is itself an album takes no children, and a line without a second name
    // cannot add to an existing top node.
    if (!top->IsCategory() || cat2.empty())
        return;
    if (CAlbumInfo* middle = top->FindByName(cat2)) {
        // The first line with a given name wins; a later one does not change its disc or folder.
        if (!middle->FindByName(cat3))
            middle->AddAlbum(MakeAlbum(cat3, disc, base, folder));
        return;
    }
    auto middle = std::make_unique<CAlbumInfo>(cat2);
    if (!cat3.empty())
        middle->AddAlbum(MakeAlbum(cat3, disc, base, folder));
    else
        GiveAlbum(*middle, disc, base, folder);
    top->AddAlbum(std::move(middle));
}

// The next line without its line end; false at the end of the file.
bool ReadLine(QFile& file, std::string& line)
{
    if (file.atEnd())
        return false;
    QByteArray bytes = file.readLine();
    while (bytes.endsWith('\n') || bytes.endsWith('\r'))
        bytes.chop(1);
    line = bytes.toStdString();
    return true;
}

class WaitCursor
{
public:
    WaitCursor()
    {
        // Override cursors need a GUI application. Under a plain QCoreApplication, or with no
        // application, nothing is set and the destructor must restore nothing.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        else
            m_shown = false;
    }
    ~WaitCursor()
    {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }
    // Qt keeps override cursors on a stack, so a copy would pop one more than was pushed.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_shown = true;
};

} // namespace

CAlbumContent::CAlbumContent(const platform::VolumeList& volumes) : m_volumes(volumes) {}

// "/data" becomes "/data/", while an empty folder stays empty and is still refused as not
// absolute.
std::string CAlbumContent::WithSeparator(const std::string& folder)
{
    if (folder.size() > 3 && folder.back() != '/')
        return folder + '/';
    return folder;
}

void CAlbumContent::SetContentFolder(const std::string& folder)
{
    m_strContentFolder = WithSeparator(folder);
}

void CAlbumContent::SetCdContentFolder(const std::string& folder)
{
    m_strCdContentFolder = WithSeparator(folder);
}

// The name is joined to the folder as it stands, so the folder has to end in '/' already. The same
// folder becomes the base of the albums read.
bool CAlbumContent::LoadAlbumIndex(const std::string& folder, const std::string& name)
{
    // The old tree goes even when the new index cannot be read. The current album points into that
    // tree and would dangle if it were kept.
    m_albums.clear();
    m_pCurrentAlbum = nullptr;
    if (!IsAbsolute(folder))
        return false;
    QFile file(QString::fromStdString(folder + name));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    std::string line;
    for (const char* expected : kIndexHeader) {
        // Both sides are CP932 bytes here, and one differing or absent header line rejects the
        // file before a node is made.
        if (!ReadLine(file, line) || line != platform::FromUtf8(expected))
            return false;
    }
    while (ReadLine(file, line))
        AddIndexLine(m_albums, line, folder);
    return !m_albums.empty();
}

std::vector<std::string> CAlbumContent::OnEveryOpticalVolume(const std::string& path) const
{
    if (path.empty())
        return {};
    std::string relative = path;
    if (IsAbsolute(path)) {
        const platform::Volume* volume = m_volumes.VolumeOf(path);
        if (!volume || volume->kind != platform::VolumeKind::Optical)
            return {};
        // VolumeOf may answer a root one character longer than the path, as when only the root
        // ends in '/'. substr would throw past the end, so such a path counts as the root itself.
        relative = path.size() > volume->root.size() ? path.substr(volume->root.size()) : std::string();
    }
    std::vector<std::string> candidates;
    for (const std::string& root : m_volumes.OpticalRoots())
        candidates.push_back(root + relative);
    return candidates;
}

bool CAlbumContent::TryOpticalVolumes(const std::string& path,
                                      const std::function<bool(const std::string&)>& tryPath) const
{
    // Candidates are tried in the order of the optical roots, and the first one accepted ends the
    // search.
    for (const std::string& candidate : OnEveryOpticalVolume(path)) {
        if (tryPath(candidate))
            return true;
    }
    return false;
}

bool CAlbumContent::LoadAlbumIndexAny()
{
    if (LoadAlbumIndex(m_strContentFolder, m_strIndexFile))
        return true;
    if (LoadAlbumIndex(m_strCdContentFolder, m_strIndexFile))
        return true;
    const bool found = TryOpticalVolumes(m_strCdContentFolder, [&](const std::string& folder) {
        // When the CD folder is itself a volume root the candidate is a bare root, which may still
        // need its '/' before the file name.
        return LoadAlbumIndex(WithSeparator(folder), m_strIndexFile);
    });
    if (!found)
        m_albums.clear();
    return found;
}

CAlbumInfo* CAlbumContent::FindAlbum(const std::string& name) const
{
    return ::FindAlbum(m_albums, name);
}

bool CAlbumContent::OpenThumbFile(const std::string& folder, const std::string& name)
{
    if (!IsAbsolute(folder))
        return false;
    QFile file(QString::fromStdString(folder + name));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return LoadThumbFile(file, folder);
}

// Disc number and CD folder are taken once from the current album, so it must be set before the
// call. Entries are added to those already in the list.
bool CAlbumContent::LoadThumbFile(QIODevice& file, const std::string& folder)
{
    const WaitCursor wait;
    const int disc = m_pCurrentAlbum ? m_pCurrentAlbum->m_nDisc : 0;
    // The disc number goes above the low byte of the flags: disc 2 gives 512, and no disc gives
    // 128 << 8 = 32768. The mask keeps the shifted value inside 32 bits.
    const std::int32_t discWord = disc == 0 ? 128 : (disc & 0xFFFF);
    const std::string cdFolder = m_strCdContentFolder + (m_pCurrentAlbum ? m_pCurrentAlbum->m_strFolder : "");
    return ReadThumbPackage(file, [&](PackageEntry& read) {
        if (!read.hasData)
            return;
        auto entry = std::make_unique<CAlbumObj>();
        if (entry->AttachDib(read.data.get()) != 1)
            return;
        // The entry owns the block only after a successful attach. Without this release it would
        // be freed twice; after a refusal read.data still holds it.
        read.data.release();
        const std::string name = PackageEntryLeafName(platform::DecodeStoredText(read.name));
        entry->m_strName = name;
        entry->m_strPath = folder + name;
        entry->m_strCdFolder = cdFolder;
        entry->m_nMetafile = IsMetafileName(name) ? 1 : 0;
        entry->m_nFlags = discWord << 8;
        m_entries.push_back(std::move(entry));
    });
}

std::string CAlbumContent::AlbumCdFolder(const CAlbumInfo& album) const
{
    return WithSeparator(m_strCdContentFolder + album.m_strFolder);
}

bool CAlbumContent::OpenAlbumThumbs(CAlbumInfo* album, const std::string& name)
{
    m_entries.clear();
    // Set before any package is opened, because LoadThumbFile reads disc and folder from it. It
    // stays set when no package is found.
    m_pCurrentAlbum = album;
    if (!album)
        return false;
    // A category without a folder of its own has no package: never looked for in the current folder.
    if (!album->m_strFolder.empty() &&
        OpenThumbFile(WithSeparator(album->m_strBase + album->m_strFolder), name))
        return true;
    // Disc 0 ends the search here, so a pure category never raises the disc question.
    if (album->m_nDisc == 0)
        return false;
    const std::string cdFolder = AlbumCdFolder(*album);
    if (OpenThumbFile(cdFolder, name))
        return true;
    const auto tryFolder = [&](const std::string& folder) { return OpenThumbFile(folder, name); };
    // The volumes are searched once before the first question and again after each Yes. Without a
    // question callback one round is all.
    for (;;) {
        if (TryOpticalVolumes(cdFolder, tryFolder))
            return true;
        if (!m_askDisc || !m_askDisc(m_strAppTitle + " のCDをセットしてください。"))
            return false;
    }
}

std::string CAlbumContent::FindEntryFile(const CAlbumObj& entry,
                                         const std::function<bool(const std::string&)>& exists) const
{
    if (IsAbsolute(entry.m_strPath) && exists(entry.m_strPath))
        return entry.m_strPath;
    // The folder comes from the current album, not from the entry's own m_strCdFolder, so the
    // entry should belong to that album.
    const std::string cdPath =
        WithSeparator(m_strCdContentFolder + (m_pCurrentAlbum ? m_pCurrentAlbum->m_strFolder : "")) +
        entry.m_strName;
    if (IsAbsolute(cdPath) && exists(cdPath))
        return cdPath;
    const int disc = m_pCurrentAlbum ? m_pCurrentAlbum->m_nDisc : 0;
    const std::string question =
        disc != 0 ? m_strAppTitle + "のDisc" + std::to_string(disc) + "をセットしてください。"
                  : m_strAppTitle + "のCDをセットしてください。";
    std::string found;
    // TryOpticalVolumes reports only success, so the accepted candidate is carried out through
    // found.
    const auto tryPath = [&](const std::string& candidate) {
        if (!exists(candidate))
            return false;
        found = candidate;
        return true;
    };
    for (;;) {
        if (TryOpticalVolumes(cdPath, tryPath))
            return found;
        if (!m_askDisc || !m_askDisc(question))
            return std::string();
    }
}
