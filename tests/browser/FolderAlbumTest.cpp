/*
 * Exercises CFolderAlbum, which lists the pictures of a folder as thumbnail entries and keeps them
 * in a cache file so that the next listing need not decode them again. The fixture sends the
 * user's cache directory into a temporary one and replaces the system's mounts with faked ones,
 * because the kind of volume decides whether a cache is written. A typical test lists a folder,
 * checks how many entries were made, reused and dropped and whether the cache was saved, then
 * lists again with the same album or a new one. Other tests write cache bytes by hand to pin down
 * the format, the matching of entries to files and the refusal of damaged caches.
 */
#include "browser/FolderAlbum.h"

#include "browser/EntryArrayFile.h"
#include "browser/EntryFileTestSupport.h"
#include "platform/memory/GlobalMemory.h"
#include "browser/BrowserTestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::JoinPath;

namespace {

// Mounted at the root, so each path falls on this fixed disk unless a test mounts something nearer
// to it.
const platform::MountEntry kSystemDisk{"ext4", "/dev/sda1", "/", "rw", ""};

class FolderAlbumTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The environment belongs to the whole process and outlives the test, so the old value is
        // kept for TearDown to put back.
        m_cacheHomeWas = qgetenv("XDG_CACHE_HOME");
        m_cacheHome = JoinPath(m_dir.path().toStdString(), "cache");
        // Has to be set before the first cache path is worked out, or the tests would read and
        // write the real cache of whoever runs them.
        qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(m_cacheHome));
        // A folder name outside ASCII sends the paths of these tests through the conversion to the
        // stored code page and back.
        m_folder = JoinPath(m_dir.path().toStdString(), "写真");
        ASSERT_TRUE(platform::MakeDirectory(m_folder));
        m_volumes.mounts->push_back(kSystemDisk);
        // The mounts are changed behind the list's back, so it has to be refreshed after each
        // change.
        m_volumes.list.Refresh();
    }

    void TearDown() override { qputenv("XDG_CACHE_HOME", m_cacheHomeWas); }

    std::string In(const std::string& name) const { return JoinPath(m_folder, name); }
    // The current folder's cache, its folder made so that a test can write it.
    std::string CachePath() const
    {
        const std::string path = CFolderAlbum::CachePath(m_folder);
        QDir().mkpath(QString::fromStdString(platform::FolderOf(path)));
        return path;
    }
    std::vector<std::string> FolderContents() const
    {
        // Hidden files are included so that a cache left under a dotted name would be noticed, and
        // sorting by name lets two snapshots be compared directly.
        std::vector<std::string> names;
        for (const QString& name :
             QDir(QString::fromStdString(m_folder))
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
            names.push_back(name.toStdString());
        return names;
    }

    // The folder lies on a volume of its own of the given type and options.
    platform::VolumeList& VolumesWithFolderOn(const char* type, const char* options = "rw")
    {
        *m_volumes.mounts = {kSystemDisk, {type, "/dev/sdz1", m_folder, options, ""}};
        // The assignment above replaces the mounts instead of adding to them, so a test can call
        // this once per case without earlier volumes piling up.
        m_volumes.list.Refresh();
        return m_volumes.list;
    }

    // Sets the folder on each call, so a test that changes m_folder moves its albums along at the
    // next listing.
    CFolderAlbum::ListResult List(CFolderAlbum& album)
    {
        album.SetFolder(m_folder);
        return album.ListImageFiles();
    }

    std::vector<std::string> Names(const CFolderAlbum& album) const
    {
        std::vector<std::string> names;
        for (const auto& entry : album.GetEntries())
            names.emplace_back(CFolderAlbum::StoredFileName(entry->m_strPath));
        return names;
    }

    void SetModified(const std::string& path, std::int64_t seconds)
    {
        // The first element is the access time, the second the modification time. Both are whole
        // seconds, the unit the entries' file times are compared in.
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }

    QTemporaryDir m_dir;
    QByteArray m_cacheHomeWas;
    std::string m_cacheHome;
    std::string m_folder;
    browsertest::FakeVolumes m_volumes;
};

// An aggregate, so expectations read as {made, reused, dropped, saved}; reordering the members
// would silently change what each test expects. A file whose old entry no longer fits counts
// twice, once as made and once as dropped.
struct Made
{
    int made, reused, dropped;
    bool saved;
};

void ExpectResult(const CFolderAlbum::ListResult& result, Made expected)
{
    EXPECT_EQ(result.made, expected.made);
    EXPECT_EQ(result.reused, expected.reused);
    EXPECT_EQ(result.dropped, expected.dropped);
    EXPECT_EQ(result.saved, expected.saved);
}

std::string FolderRecord(const std::string& path, std::int64_t time, std::uint32_t size)
{
    return StoredBytes()
        .String("") // note
        .String(path)
        .Dword(0x8000000A)
        .Int64(time)
        .Dword(size)
        .Dword(0) // width, height
        .Dword(0)
        .Dword(0) // no thumbnail
        .bytes();
}

TEST_F(FolderAlbumTest, CacheHoldsTheFolderEntriesAsTheirRecords)
{
    const platform::VolumeList& volumes = m_volumes.list;
    // The second argument is the save setting; with 0 the album does not write its cache.
    CFolderAlbum album(volumes, 1);
    album.SetFolder(m_folder);
    // The second time needs 33 bits: cut to 32 it would come back as 0x23456789, so it proves that
    // the full 64-bit value is stored and read.
    const std::pair<const char*, std::int64_t> files[] = {{"a.png", 1'300'000'000},
                                                          {"猫.jpg", 0x1'2345'6789}};
    for (const auto& [name, time] : files) {
        auto entry = std::make_unique<CNewAlbumObj>();
        entry->m_strPath = In(name);
        entry->m_fileTime = CTime(time);
        // Stored as a 32-bit value, -2 must appear as 0xFFFFFFFE, which FolderRecord is given
        // below.
        entry->m_nFileSize = -2;
        album.GetEntries().push_back(std::move(entry));
    }
    // Neither picture exists on disk: saving writes the entries as they are and does not check
    // them against the folder.
    ASSERT_TRUE(album.SaveFolderAlbum());

    const std::string folder = m_dir.path().toStdString() + "/\x8E\xCA\x90\x5E/";
    // As in the favourites file, the class is introduced once and then referred to with 0x8001.
    // The text is in code page 932, where the cat in the second name is the two bytes 94 4C.
    const std::string expected = StoredBytes().Word(2).NewClass("CNewAlbumObj").bytes() +
                                 FolderRecord(folder + "a.png", 1'300'000'000, 0xFFFFFFFE) +
                                 StoredBytes().Word(0x8001).bytes() +
                                 FolderRecord(folder + "\x94\x4C.jpg", 0x1'2345'6789, 0xFFFFFFFE);
    EXPECT_EQ(FileBytes(CachePath()), expected);

    ASSERT_TRUE(album.LoadFolderAlbum());
    // The album already held its two entries when it loaded, so a count of 2 and not 4 shows that
    // loading replaces them.
    ASSERT_EQ(album.GetEntries().size(), 2u);
    EXPECT_EQ(album.GetEntries()[1]->m_strPath, In("猫.jpg"));
    EXPECT_EQ(album.GetEntries()[1]->m_fileTime.GetTime(), 0x1'2345'6789);
}

TEST_F(FolderAlbumTest, ListsReadableImagesByNameAndReusesThemNextTime)
{
    ASSERT_TRUE(WritePicture(In("b.png"), 300, 150, "PNG"));
    ASSERT_TRUE(WritePicture(In("A.BMP"), 40, 30, "BMP"));
    ASSERT_TRUE(WritePicture(In("c.jpeg"), 10, 10, "PNG")); // four letters: not listed
    ASSERT_TRUE(WritePicture(In("d.png.txt"), 10, 10, "PNG"));
    WriteBytes(In("broken.png"), "not a picture");
    ASSERT_EQ(::mkfifo(In("pipe.gif").c_str(), 0600), 0); // would block a decoder
    ASSERT_TRUE(platform::MakeDirectory(In("folder.jpg")));
    const platform::VolumeList& volumes = m_volumes.list;
    CFolderAlbum album(volumes, 1);

    // Two of the seven items qualify. broken.png has a listed extension but cannot be decoded, so
    // it gets no entry and is not counted at all; the extension is matched without regard to case,
    // which lets A.BMP in.
    ExpectResult(List(album), {2, 0, 0, true});
    EXPECT_EQ(Names(album), (std::vector<std::string>{"A.BMP", "b.png"}));
    const CNewAlbumObj& wide = *album.GetEntries()[1];
    // The thumbnail's size, not the picture's: 300 x 150 is scaled by 0.4 to 120 x 60, which keeps
    // the proportions.
    EXPECT_EQ(wide.GetWidth(), 120);
    EXPECT_EQ(wide.GetHeight(), 60);
    // The keyword is required because stat is also the name of a function; the empty braces clear
    // the structure.
    struct stat st
    {
    };
    ASSERT_EQ(::stat(In("b.png").c_str(), &st), 0);
    EXPECT_EQ(wide.m_nFileSize, st.st_size);
    EXPECT_EQ(wide.m_fileTime.GetTime(), st.st_mtim.tv_sec);
    EXPECT_EQ(wide.m_nMetafile, 0);
    const std::string cache = FileBytes(CachePath());

    CFolderAlbum warm(volumes, 1);
    // A new album has nothing in memory, so both entries must come from the cache file. broken.png
    // fails again here without causing the cache to be rewritten.
    ExpectResult(List(warm), {0, 2, 0, false});
    EXPECT_EQ(Names(warm), (std::vector<std::string>{"A.BMP", "b.png"}));
    EXPECT_EQ(warm.GetEntries()[1]->GetThumbnailSize(), wide.GetThumbnailSize());
    EXPECT_EQ(FileBytes(CachePath()), cache);
}

TEST_F(FolderAlbumTest, ChangedFilesGetNewThumbnailsAndTheCacheIsRewritten)
{
    for (const char* name : {"a.png", "b.png", "c.png"}) {
        ASSERT_TRUE(WritePicture(In(name), 20, 20, "PNG"));
        SetModified(In(name), 1'000'000'000);
    }
    const platform::VolumeList& volumes = m_volumes.list;
    CFolderAlbum album(volumes, 1);
    ExpectResult(List(album), {3, 0, 0, true});

    struct Step
    {
        const char* what;
        std::function<void()> change;
        Made expected;
        std::vector<std::string> names;
    };
    // The steps build on each other, as all of them list the same album: the file renamed in the
    // second is e.png from then on. Each of the first three invalidates one entry by a different
    // property, namely time, name and size, so one is made, two are reused and the outdated one is
    // dropped. The last step shows that an unchanged folder is not saved again.
    const Step steps[] = {
        {"touched",
         [&] { SetModified(In("a.png"), 1'000'000'001); },
         {1, 2, 1, true},
         {"a.png", "b.png", "c.png"}},
        {"renamed",
         [&] { std::rename(In("b.png").c_str(), In("e.png").c_str()); },
         {1, 2, 1, true},
         {"a.png", "c.png", "e.png"}},
        {"rewritten at the same time",
         [&] {
             // The wider picture changes the file size. The time must be put back after writing,
             // since writing sets it, so that size alone gives the change away.
             WritePicture(In("c.png"), 50, 20, "PNG");
             SetModified(In("c.png"), 1'000'000'000);
         },
         {1, 2, 1, true},
         {"a.png", "c.png", "e.png"}},
        {"left alone", [] {}, {0, 3, 0, false}, {"a.png", "c.png", "e.png"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        ExpectResult(List(album), step.expected);
        EXPECT_EQ(Names(album), step.names);
    }
}

TEST_F(FolderAlbumTest, BrowsingWritesNothingIntoTheFolderAndTheSecondVisitReadsTheUsersCache)
{
    ASSERT_TRUE(WritePicture(In("a.png"), 20, 20, "PNG"));
    ASSERT_TRUE(WritePicture(In("b.bmp"), 30, 20, "BMP"));
    const std::string other = JoinPath(m_dir.path().toStdString(), "other");
    ASSERT_TRUE(platform::MakeDirectory(other));
    ASSERT_TRUE(WritePicture(JoinPath(other, "a.png"), 20, 20, "PNG"));
    // Read-only: the cache does not depend on writing here.
    ASSERT_EQ(::chmod(m_folder.c_str(), 0555), 0);
    // Taken before the first listing; comparing with it later shows that browsing added nothing,
    // hidden files included.
    const std::vector<std::string> before = FolderContents();
    const platform::VolumeList& volumes = m_volumes.list;

    CFolderAlbum cold(volumes, 1);
    ExpectResult(List(cold), {2, 0, 0, true});
    EXPECT_EQ(FolderContents(), before);
    const std::string cache = CFolderAlbum::CachePath(m_folder);
    // Searching backwards from position 0 can only match at the start, so this tests for a prefix.
    EXPECT_EQ(cache.rfind(JoinPath(m_cacheHome, "TORVEL/ペルノバ２/ViewerX/"), 0), 0u) << cache;
    EXPECT_TRUE(platform::FileExists(cache));
    // Keyed by the folder, however the folder is written.
    EXPECT_EQ(CFolderAlbum::CachePath(m_folder + "/"), cache);
    EXPECT_EQ(CFolderAlbum::CachePath(JoinPath(other, "../写真")), cache);
    EXPECT_NE(CFolderAlbum::CachePath(other), cache);

    CFolderAlbum warm(volumes, 1);
    ExpectResult(List(warm), {0, 2, 0, false});
    EXPECT_EQ(Names(warm), (std::vector<std::string>{"a.png", "b.bmp"}));
    // Another folder's listing has a cache of its own.
    CFolderAlbum elsewhere(volumes, 1);
    // The helper List would go back to m_folder, so the other folder is set and listed directly.
    elsewhere.SetFolder(other);
    ExpectResult(elsewhere.ListImageFiles(), {1, 0, 0, true});
    // Lists the first folder again after the second was cached; with a shared cache file its two
    // entries would have been overwritten.
    ExpectResult(List(warm), {0, 2, 0, false});
    EXPECT_EQ(FolderContents(), before);
    // Without write permission the temporary directory could not delete the files inside when the
    // fixture goes.
    ASSERT_EQ(::chmod(m_folder.c_str(), 0755), 0);
}

TEST_F(FolderAlbumTest, AFolderMovedWithACacheOfItsOwnKeepsItsThumbnails)
{
    ASSERT_TRUE(WritePicture(In("a.png"), 20, 20, "PNG"));
    const platform::VolumeList& volumes = m_volumes.list;
    CFolderAlbum album(volumes, 1);
    ExpectResult(List(album), {1, 0, 0, true});
    // As an earlier version or another system left it in the folder.
    WriteBytes(CFolderAlbum::FolderCachePath(m_folder), FileBytes(CachePath()));

    // The user's cache is keyed by the folder's path, so the new path has none there; the copy
    // lying in the folder has moved along with the pictures.
    const std::string moved = JoinPath(m_dir.path().toStdString(), "moved");
    ASSERT_EQ(std::rename(m_folder.c_str(), moved.c_str()), 0);
    m_folder = moved;
    ExpectResult(List(album), {0, 1, 0, false});
    // The stored record still names the old folder. A reused entry must carry the path where the
    // file is now, or opening the picture would fail.
    EXPECT_EQ(album.GetEntries()[0]->m_strPath, In("a.png"));
}

TEST_F(FolderAlbumTest, EntriesMatchByFileNameWithoutRegardToCaseOrWhereTheyWereWritten)
{
    ASSERT_TRUE(WritePicture(In("photo.png"), 20, 20, "PNG"));
    ASSERT_TRUE(WritePicture(In("写真.png"), 20, 20, "PNG"));
    struct stat photo
    {
    };
    struct stat jp
    {
    };
    // The real sizes and times go into the handwritten records, so that only the written form of
    // the paths differs from the files.
    ASSERT_EQ(::stat(In("photo.png").c_str(), &photo), 0);
    ASSERT_EQ(::stat(In("写真.png").c_str(), &jp), 0);
    // A cache written on another system: backslashes, a drive letter, another case; no thumbnails.
    WriteBytes(CachePath(), StoredBytes().Word(2).NewClass("CNewAlbumObj").bytes() +
                                FolderRecord("C:\\Old\\PHOTO.PNG", photo.st_mtim.tv_sec,
                                             static_cast<std::uint32_t>(photo.st_size)) +
                                StoredBytes().Word(0x8001).bytes() +
                                FolderRecord("C:\\\x8E\xCA\x90\x5E\\\x8E\xCA\x90\x5E.png", jp.st_mtim.tv_sec,
                                             static_cast<std::uint32_t>(jp.st_size)));
    const platform::VolumeList& volumes = m_volumes.list;
    CFolderAlbum album(volumes, 1);
    // Both are matched on the part after the last backslash, "PHOTO.PNG" against photo.png.
    // Corrected paths alone do not cause the cache to be saved again.
    ExpectResult(List(album), {0, 2, 0, false});
    EXPECT_EQ(album.GetEntries()[0]->m_strPath, In("photo.png"));
    EXPECT_EQ(album.GetEntries()[1]->m_strPath, In("写真.png"));
    EXPECT_EQ(CFolderAlbum::StoredFileName("C:\\写真\\a.jpg"), "a.jpg");
    EXPECT_EQ(CFolderAlbum::StoredFileName("a.jpg"), "a.jpg");
}

std::string ThumbnailBytes(const CAlbumObj& entry)
{
    // The guard keeps the memory locked until the function returns, by which time the bytes have
    // been copied into the string. If there is nothing to lock, the result is empty.
    const platform::GlobalLockGuard lock(entry.GetThumbnail());
    return lock ? std::string(lock.as<char>(), entry.GetThumbnailSize()) : std::string();
}

TEST_F(FolderAlbumTest, NamesDifferingOnlyInCaseKeepTheirOwnThumbnails)
{
    // Same size and time, different pictures: only the name tells the entries apart.
    for (const auto& [name, colour] : {std::pair{"a.bmp", Qt::red}, std::pair{"A.BMP", Qt::blue}}) {
        // Equal dimensions and pixel format give uncompressed BMP files of equal size, and the
        // equal times set below leave the name as the only difference. This needs a file system
        // that tells a.bmp from A.BMP.
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QString::fromUtf8(In(name)), "BMP"));
        SetModified(In(name), 1'000'000'000);
    }
    const platform::VolumeList& volumes = m_volumes.list;
    CFolderAlbum cold(volumes, 1);
    ExpectResult(List(cold), {2, 0, 0, true});
    // Stored the other way round, so the first entry of the name is the other file's.
    std::reverse(cold.GetEntries().begin(), cold.GetEntries().end());
    // Now each name first meets the entry of the other file when case is ignored; only preferring
    // the exact name pairs them correctly.
    ASSERT_TRUE(cold.SaveFolderAlbum());
    // Back in listing order, so that the same index means the same file in both albums below.
    std::reverse(cold.GetEntries().begin(), cold.GetEntries().end());
    CFolderAlbum warm(volumes, 1);
    ExpectResult(List(warm), {0, 2, 0, false});
    ASSERT_EQ(Names(warm), Names(cold));
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(ThumbnailBytes(*warm.GetEntries()[i]), ThumbnailBytes(*cold.GetEntries()[i])) << i;
    // Guards the comparison above: if both thumbnails were equal, swapping them would go
    // unnoticed.
    EXPECT_NE(ThumbnailBytes(*cold.GetEntries()[0]), ThumbnailBytes(*cold.GetEntries()[1]));
}

TEST_F(FolderAlbumTest, TheCacheIsWrittenOnlyOnFixedVolumesButReadOnAny)
{
    struct Case
    {
        const char* type;
        const char* options;
        int saveSetting;
        bool written;
    };
    // Any setting but 0 allows saving, as the 7 shows, but only on a fixed volume: removable,
    // optical, network and memory file systems are refused. The volume of the pictures' folder
    // decides, not that of the cache, which lies on the ext4 root in each of these cases.
    const Case cases[] = {
        {"ext4", "rw", 1, true},     {"ext4", "rw", 0, false},
        {"btrfs", "rw", 7, true},    {"vfat", "rw,x-removable", 1, false},
        {"iso9660", "ro", 1, false}, {"cifs", "rw", 1, false},
        {"tmpfs", "rw", 1, false},
    };
    ASSERT_TRUE(WritePicture(In("a.png"), 20, 20, "PNG"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.options + " " + std::to_string(c.saveSetting));
        ::unlink(CachePath().c_str());
        CFolderAlbum album(VolumesWithFolderOn(c.type, c.options), c.saveSetting);
        ExpectResult(List(album), {1, 0, 0, c.written});
        // The file was deleted at the start of the round, so its presence can only come from this
        // listing.
        EXPECT_EQ(platform::FileExists(CachePath()), c.written);
    }

    // A cache already there is used wherever it is.
    {
        CFolderAlbum writer(VolumesWithFolderOn("ext4"), 1);
        ExpectResult(List(writer), {1, 0, 0, true});
    }
    // The same folder now counts as removable, where no cache would be written; the one just made
    // is still read, and the entry is reused.
    CFolderAlbum reader(VolumesWithFolderOn("vfat", "rw,x-removable"), 1);
    ExpectResult(List(reader), {0, 1, 0, false});
}

TEST_F(FolderAlbumTest, EmptyCachesAndEmptiedFolders)
{
    WriteBytes(CachePath(), "");
    const platform::VolumeList& volumes = m_volumes.list;
    CFolderAlbum album(volumes, 1);
    album.SetFolder(m_folder);
    // A cache of zero bytes loads successfully with no entries, unlike a cut one.
    EXPECT_TRUE(album.LoadFolderAlbum());
    EXPECT_TRUE(album.GetEntries().empty());

    ASSERT_TRUE(WritePicture(In("a.png"), 20, 20, "PNG"));
    ExpectResult(List(album), {1, 0, 0, true});
    const std::string cache = FileBytes(CachePath());

    // The last picture deleted: nothing listed, nothing written, the old cache kept as it is.
    ::unlink(In("a.png").c_str());
    // The second pass drops one entry again although the album is already empty: the entry comes
    // from the cache file, which still names the deleted picture because an empty listing is not
    // saved.
    for (int i = 0; i < 2; ++i) {
        ExpectResult(List(album), {0, 0, 1, false});
        EXPECT_TRUE(album.GetEntries().empty());
    }
    EXPECT_EQ(FileBytes(CachePath()), cache);

    // A path that does not exist has neither files nor a cache, so all counts stay 0 and nothing
    // is written.
    m_folder = JoinPath(m_dir.path().toStdString(), "missing");
    ExpectResult(List(album), {0, 0, 0, false});
}

TEST_F(FolderAlbumTest, AFileOfTwoGibibytesNeverMatchesItsEntry)
{
    ASSERT_TRUE(WritePicture(In("big.png"), 20, 20, "PNG"));
    // Sparse: the picture, then zeros the decoder never reaches.
    ASSERT_EQ(::truncate(In("big.png").c_str(), std::int64_t{2} << 30), 0);
    ASSERT_TRUE(WritePicture(In("small.png"), 20, 20, "PNG"));
    const platform::VolumeList& volumes = m_volumes.list;
    CFolderAlbum album(volumes, 1);
    const CFolderAlbum::ListResult first = List(album);
    // Whether the padded file decodes is left open: if it does, it must be made anew in each
    // listing; if not, it is not counted. small.png is reused either way, so one bad match does
    // not cost the other entries.
    const bool bigListed = first.made == 2;
    for (int i = 0; i < 2; ++i) {
        const CFolderAlbum::ListResult again = List(album);
        EXPECT_EQ(again.reused, 1);
        EXPECT_EQ(again.made, bigListed ? 1 : 0);
    }
}

TEST_F(FolderAlbumTest, CachesNotOfOursAreUnreadable)
{
    ASSERT_TRUE(WritePicture(In("a.png"), 20, 20, "PNG"));
    const platform::VolumeList& volumes = m_volumes.list;
    struct Case
    {
        const char* what;
        std::function<void()> make;
    };
    // The first cache is well formed but holds the base class, which lacks the time and size a
    // folder entry is matched by. The last is a valid cache padded to one byte past the limit, so
    // only its size can be the reason for refusing it.
    const Case cases[] = {
        {"album entries, not folder entries",
         [&] {
             std::vector<std::unique_ptr<CAlbumObj>> entries;
             entries.push_back(std::make_unique<CAlbumObj>());
             entries.back()->m_strPath = In("a.png");
             ASSERT_EQ(entryarray::WriteAs(CachePath(), entries), entryarray::WriteResult::Written);
         }},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(CachePath().c_str(), 0600), 0); }},
        {"past 1 GiB",
         [&] {
             CFolderAlbum writer(volumes, 1);
             List(writer);
             ASSERT_EQ(::truncate(CachePath().c_str(), CFolderAlbum::kMaxCacheSize + 1), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink(CachePath().c_str());
        // CachePath creates the directory on the way, so each case can put its file there straight
        // away.
        c.make();
        CFolderAlbum album(volumes, 1);
        album.SetFolder(m_folder);
        // For the pipe this must return false without waiting for a writer.
        EXPECT_FALSE(album.LoadFolderAlbum());
        EXPECT_TRUE(album.GetEntries().empty());
        // The listing decodes everything and replaces the cache with one of its own.
        ExpectResult(List(album), {1, 0, 0, true});
        // Loading works now because the listing put a regular file in place of the refused one,
        // the pipe included.
        EXPECT_TRUE(album.LoadFolderAlbum());
    }
}

TEST_F(FolderAlbumTest, DamagedCachesFailCleanly)
{
    // The letter's code widens the picture: 'a' is 97 and gives 117 pixels, 'b' gives 118. The
    // third character, the first of the extension, selects the format.
    for (const char* name : {"a.png", "b.bmp"})
        ASSERT_TRUE(WritePicture(In(name), 20 + name[0], 20, name[2] == 'p' ? "PNG" : "BMP"));
    const platform::VolumeList& volumes = m_volumes.list;
    CFolderAlbum saver(volumes, 1);
    ExpectResult(List(saver), {2, 0, 0, true});
    const std::string good = FileBytes(CachePath());

    // With a save setting of 0 the listings below leave the damaged copy alone, so the reader does
    // not repair what the test has just written.
    CFolderAlbum reader(volumes, 0);
    ForEachDamagedCopy(good, 300, [&](const std::string& bytes, bool truncated) {
        WriteBytes(CachePath(), bytes);
        reader.SetFolder(m_folder);
        const bool read = reader.LoadFolderAlbum();
        // The empty copy is left out because a cache of zero bytes counts as a successful read.
        if (truncated && !bytes.empty()) {
            EXPECT_FALSE(read) << bytes.size() << " bytes";
        }
        EXPECT_LE(reader.GetEntries().size(), 2u);
        // Whatever the cache held, the listing shows the folder as it is.
        reader.ListImageFiles();
        // Both pictures are still on disk, so the listing must come to two entries whether the
        // cache gave none, some or altered ones.
        EXPECT_EQ(reader.GetEntries().size(), 2u);
    });
}

} // namespace
