// What the picture and document browsers read; the first byte picks which: an album content index, a
// thumbnail package, a folder's thumbnail cache, the favourites, the bookmarks (a settings file) or a
// document's previews. Every thumbnail read is drawn small; what the program writes is written and read
// back, and must write the same bytes again.
#include "FuzzSelectors.h"
#include "FuzzSupport.h"
#include "FuzzVolumes.h"

#include "browser/AlbumContent.h"
#include "browser/AlbumInfo.h"
#include "browser/AlbumObj.h"
#include "browser/Bookmarks.h"
#include "browser/DocumentListing.h"
#include "browser/FavoriteList.h"
#include "browser/FolderAlbum.h"
#include "browser/NewAlbumObj.h"
#include "browser/ThumbPackageReader.h"
#include "browser/ThumbPackageWriter.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/memory/GlobalMemory.h"
#include "platform/profile/Profile.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <filesystem>
#include <vector>

namespace {

// The entries share one target, each drawn over the one before. The pixels are not looked at: the
// point is to run the drawing code on what was read.
template <typename Entries> void DrawThumbnails(const Entries& entries)
{
    QImage image(96, 72, QImage::Format_RGB32);
    platform::DeviceContext dc(image);
    for (const auto& entry : entries)
        entry->DrawThumbnail(dc, RECT{0, 0, 96, 72});
}

// A folder of the scratch folder made empty; with a separator at its end.
std::string EmptyFolder(const char* name)
{
    const std::string folder = fuzz::ScratchFolder() + "/" + name;
    // Whatever the previous input left is removed, so a result depends on the present bytes alone
    // and a finding can be repeated from its input.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder + "/";
}

void AlbumIndex(const std::uint8_t* data, std::size_t size)
{
    // The folder is made before the index is written into it, because WriteScratchFile makes no
    // subfolders.
    const std::string folder = EmptyFolder("content");
    fuzz::WriteScratchFile("content/Illust.idx", data, size);
    CAlbumContent content(fuzz::Volumes());
    // Nobody is there to insert a disc, so the question is answered with no.
    content.m_askDisc = [](const std::string&) { return false; };
    content.SetContentFolder(folder);
    // The front() that follows needs at least one album, so this code relies on a true answer
    // meaning that the list is not empty.
    if (!content.LoadAlbumIndex(folder, "Illust.idx"))
        return;
    // Down the first branch to an album; its package is looked for where the index places it.
    CAlbumInfo* album = content.GetAlbums().front().get();
    // Follows the first child at each level: with A and B at the top and A1 and A2 under A, it
    // stops at A1. An album without children is taken as it is.
    while (album && !album->GetChildren().empty())
        album = album->GetChildren().front().get();
    if (album && content.OpenAlbumThumbs(album))
        DrawThumbnails(content.GetEntries());
}

// Collects the entries in the form the writer takes, each with its own copy of name and data.
// Entries delivered before a failure are still returned, and read tells whether the reading
// succeeded.
std::vector<CThumbPackageWriter::Entry> ReadPackage(const QByteArray& bytes, bool* read)
{
    std::vector<CThumbPackageWriter::Entry> entries;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    *read = ReadThumbPackage(buffer, [&](PackageEntry& entry) {
        // The lock has to last until the bytes are copied. A null address gives an empty string,
        // while hasData is carried over separately, so an entry without data stays distinct from
        // one with data of no length.
        platform::GlobalLockGuard lock(entry.data.get());
        const auto* bytes = static_cast<const char*>(lock.data());
        entries.push_back({entry.name, bytes ? std::string(bytes, entry.data.size()) : std::string(),
                           entry.hasData});
    });
    return entries;
}

void ThumbPackage(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    CAlbumContent content(fuzz::Volumes());
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // This takes the program's own road through the album content. The round trip further down
    // starts afresh from bytes with a buffer of its own, so the position left in this one does not
    // matter.
    if (!content.LoadThumbFile(buffer, EmptyFolder("package")))
        return;
    DrawThumbnails(content.GetEntries());
    bool read = false;
    // The answer in read is not looked at here, and the second call overwrites it: entries
    // gathered from a damaged input are good enough to write, but the package written from them
    // must read back in full.
    const std::vector<CThumbPackageWriter::Entry> entries = ReadPackage(bytes, &read);
    // The comparison is between two written packages and not with the input, which may hold the
    // same entries in bytes the writer would not choose.
    const std::string first = CThumbPackageWriter::WritePackage(entries);
    const std::vector<CThumbPackageWriter::Entry> again = ReadPackage(QByteArray::fromStdString(first), &read);
    if (!read || CThumbPackageWriter::WritePackage(again) != first)
        fuzz::Fail("a written package reads back differently");
}

void FolderCache(const std::uint8_t* data, std::size_t size)
{
    const std::string folder = EmptyFolder("pictures");
    const std::string cache = CFolderAlbum::CachePath(folder);
    // Only the file name of the cache path is used, since WriteScratchFile puts the scratch folder
    // in front itself.
    fuzz::WriteScratchFile("pictures/" + std::filesystem::path(cache).filename().string(), data, size);
    CFolderAlbum album(fuzz::Volumes(), 1);
    album.SetFolder(folder);
    if (!album.LoadFolderAlbum())
        return;
    DrawThumbnails(album.GetEntries());
    // Refusing to save is not a finding at this point. Once a cache has been saved, though, both
    // loading and saving it again must succeed.
    if (!album.SaveFolderAlbum())
        return;
    const std::string first = fuzz::ReadScratchFile(cache);
    // A new album object, so that what it saves can come only from the file and not from what the
    // first one still holds.
    CFolderAlbum again(fuzz::Volumes(), 1);
    again.SetFolder(folder);
    if (!again.LoadFolderAlbum() || !again.SaveFolderAlbum())
        fuzz::Fail("a written folder cache does not read back");
    if (fuzz::ReadScratchFile(cache) != first)
        fuzz::Fail("a folder cache read back writes differently");
}

void Favourites(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzz::WriteScratchFile("favourites.dat", data, size);
    // Declared outside the block because it outlives the first list, which is destroyed before a
    // second one is opened on the same path.
    std::string first;
    {
        CFavoriteList list(path);
        if (!list.LoadFavorites())
            return;
        QImage image(96, 72, QImage::Format_RGB32);
        platform::DeviceContext dc(image);
        for (int i = 0; i < list.GetCount(); ++i)
            list.GetAt(i).DrawThumbnail(dc, RECT{0, 0, 96, 72});
        if (list.SaveFavorites() != CFavoriteList::SaveResult::Saved)
            return;
        first = fuzz::ReadScratchFile(path);
    }
    CFavoriteList again(path);
    // LoadFavorites is called only if the list starts out empty and the saved file has bytes. For
    // an empty file the load is skipped, and the empty list must then save as an empty file again.
    if (again.GetCount() == 0 && !first.empty() && !again.LoadFavorites())
        fuzz::Fail("written favourites do not read back");
    if (again.SaveFavorites() != CFavoriteList::SaveResult::Saved || fuzz::ReadScratchFile(path) != first)
        fuzz::Fail("favourites read back write differently");
}

void BookmarkList(const std::uint8_t* data, std::size_t size)
{
    const QString ini = QString::fromStdString(fuzz::WriteScratchFile("bookmarks.ini", data, size));
    // The items are copied out of the block, whose end destroys the bookmarks and then their
    // profile. The second profile is thus opened on the file after the first one is gone.
    QStringList items;
    {
        platform::Profile profile(ini);
        Bookmarks marks(profile);
        marks.Load();
        items = marks.Items();
        marks.Replace(items);
    }
    platform::Profile profile(ini);
    Bookmarks again(profile);
    again.Load();
    // The lists are compared here, not the bytes of the file as in the round trips above.
    if (again.Items() != items)
        fuzz::Fail("stored bookmarks read back differently");
}

void Preview(const std::uint8_t* data, std::size_t size)
{
    QFile file(QString::fromStdString(fuzz::WriteScratchFile("input.pv2", data, size)));
    if (!file.open(QIODevice::ReadOnly))
        return;
    // The preview is only read and drawn, with no round trip. A document that yields none ends the
    // input quietly.
    const std::unique_ptr<CAlbumObj> preview = DocumentListing::ReadDocumentPreview(file);
    if (!preview)
        return;
    QImage image(96, 72, QImage::Format_RGB32);
    platform::DeviceContext dc(image);
    preview->DrawThumbnail(dc, RECT{0, 0, 96, 72});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Reader = void (*)(const std::uint8_t*, std::size_t);
    // In the order of fuzz::BrowserFile.
    static constexpr Reader kReaders[fuzz::kBrowserFileKinds] = {AlbumIndex, ThumbPackage, FolderCache,
                                                                 Favourites, BookmarkList, Preview};
    // The remainder picks the reader, so any first byte is valid: 8 % 6 is 2, the folder cache. A
    // single byte runs its reader on an empty file, and an input without bytes is passed over
    // because it has no selector.
    if (size >= 1)
        kReaders[data[0] % fuzz::kBrowserFileKinds](data + 1, size - 1);
    return 0;
}
