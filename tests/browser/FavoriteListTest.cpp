/*
 * Exercises CFavoriteList on a real file in a temporary directory: the bytes it saves, what it
 * agrees to read, how entries are added, deleted and looked up, and how a picture is found again
 * on another optical volume. Expected files are put together by hand with StoredBytes and
 * AlbumRecord, so a change in the stored layout shows up as a byte difference. The tests own their
 * entries and hand the list raw pointers for the length of a call. A list with unsaved changes
 * writes them when it is destroyed, so many tests close an inner scope before looking at the file
 * or opening it again.
 */
#include "browser/FavoriteList.h"

#include "browser/EntryFileTestSupport.h"
#include "browser/NewAlbumObj.h"
#include "browser/BrowserTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using platform::JoinPath;

namespace {

// Spelled as bytes because the stored file holds text in code page 932, while the literals in this
// source are UTF-8: two characters take 4 bytes here and 6 there.
const std::string kPhotosCp932 = "\x8E\xCA\x90\x5E"; // 写真

// Builds an entry in memory only; no picture of that path needs to exist, since adding and saving
// work from the fields alone.
std::unique_ptr<CAlbumObj> Entry(const std::string& path, int flags = 0)
{
    auto entry = std::make_unique<CAlbumObj>();
    entry->m_strPath = path;
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path becomes the
    // name.
    entry->m_strName = path.substr(path.rfind('/') + 1);
    entry->m_nFlags = flags;
    return entry;
}

// GoogleTest builds a new fixture for each test, so each starts in an empty directory with no
// favourites file.
class FavoriteListTest : public ::testing::Test
{
protected:
    std::string Path(const std::string& name) const { return JoinPath(m_dir.path().toStdString(), name); }
    std::string FavPath() const { return Path(CFavoriteList::kFileName); }

    // A favourite made from a real picture, with its thumbnail.
    std::unique_ptr<CNewAlbumObj> PictureEntry(const std::string& name)
    {
        const std::string path = Path(name);
        // EXPECT_ and not ASSERT_ here and below: a fatal assertion can only be used in a function
        // returning void, and this one returns the entry.
        EXPECT_TRUE(WritePicture(path, 30, 20, "PNG"));
        auto entry = std::make_unique<CNewAlbumObj>();
        // CreateFromFile answers 0 on success; the thumbnail it makes is what the tests later
        // compare by size.
        EXPECT_EQ(entry->CreateFromFile(path), 0);
        entry->m_strPath = path;
        entry->m_strName = name;
        entry->m_strNote = "note";
        return entry;
    }

    QTemporaryDir m_dir;
};

// The stored form: a count, the class introduced once, then each record.
std::string AlbumRecord(const std::string& path, const std::string& name, const std::string& cdFolder,
                        int metafile, int reserved, std::uint32_t flags)
{
    // The order of the calls is the order in the file: three strings, then six 32-bit values. Text
    // has to arrive already encoded, as kPhotosCp932 does, because the expected bytes are compared
    // as they stand.
    return StoredBytes()
        .String(path)
        .String(name)
        .String(cdFolder)
        .Dword(metafile)
        .Dword(reserved)
        .Dword(flags)
        .Dword(0) // no thumbnail: size, width, height 0 and no block
        .Dword(0)
        .Dword(0)
        .bytes();
}

TEST_F(FavoriteListTest, FileHoldsTheEntriesAsPlainAlbumRecords)
{
    {
        CFavoriteList favorites(FavPath());
        auto first = Entry("/pic/写真/a.png");
        // The chosen flag sits above the low 16 bits: 0x00050000 shifted right by 16 is the 5 that
        // GetChosenFlag must give after reloading.
        first->m_nFlags = 0x00050000;
        auto second = Entry("/cd/illust/b.wmf");
        second->m_strCdFolder = "/cd/illust";
        second->m_nMetafile = 1;
        second->m_nReserved = 7;
        ASSERT_EQ(favorites.AddFavorites({first.get(), second.get()}).added, 2);
        ASSERT_EQ(favorites.SaveFavorites(), CFavoriteList::SaveResult::Saved);
    }
    // The file starts with a 16-bit count. The first entry introduces its class by name, which
    // takes index 1; the second only refers back to it, with 0x8000 as the class mark and 1 as the
    // index, hence 0x8001.
    const std::string expected =
        StoredBytes().Word(2).NewClass("CAlbumObj").bytes() +
        AlbumRecord("/pic/" + kPhotosCp932 + "/a.png", "a.png", "", 0, 0, 0x00050000) +
        StoredBytes().Word(0x8001).bytes() + AlbumRecord("/cd/illust/b.wmf", "b.wmf", "/cd/illust", 1, 7, 0);
    // Compared after the list is gone, so this also shows that destroying a saved list does not
    // alter the file.
    EXPECT_EQ(FileBytes(FavPath()), expected);

    CFavoriteList again(FavPath());
    ASSERT_EQ(again.GetCount(), 2);
    EXPECT_EQ(again.GetAt(0).m_strPath, "/pic/写真/a.png");
    EXPECT_EQ(CFavoriteList::GetChosenFlag(again.GetAt(0)), 5);
    EXPECT_EQ(again.GetAt(1).m_strCdFolder, "/cd/illust");
    EXPECT_EQ(again.GetAt(1).m_nReserved, 7);
    // Reading alone must not count as a change, or merely opening the favourites would rewrite the
    // file on destruction.
    EXPECT_FALSE(again.IsChanged());
}

TEST_F(FavoriteListTest, AFolderEntryInTheFileIsUsedAndKeptAsAnAlbumEntry)
{
    // A folder record is laid out differently from an album record: the note comes first, and it
    // carries a 64-bit file time and a file size but no CD folder. A reader that took it for an
    // album record would lose its place in the stream.
    const std::string newRecord = StoredBytes()
                                      .String("memo")
                                      .String("/pic/c.png")
                                      .Dword(0x8000000A)
                                      .Int64(1'300'000'000)
                                      .Dword(1234)
                                      .Dword(0) // width, height
                                      .Dword(0)
                                      .Dword(0) // no thumbnail
                                      .bytes();
    // The second entry is of another class, so that class is introduced by name as well instead of
    // being referred to with 0x8001.
    WriteBytes(FavPath(), StoredBytes().Word(2).NewClass("CAlbumObj").bytes() +
                              AlbumRecord("/pic/a.png", "a.png", "", 0, 0, 0) +
                              StoredBytes().NewClass("CNewAlbumObj").bytes() + newRecord);
    {
        CFavoriteList favorites(FavPath());
        ASSERT_EQ(favorites.GetCount(), 2);
        EXPECT_EQ(favorites.GetAt(1).m_strPath, "/pic/c.png");
        // Compares the identity of the runtime class, so a derived CNewAlbumObj would fail: the
        // loaded record must have become a plain CAlbumObj.
        EXPECT_EQ(&favorites.GetAt(1).GetRuntimeClass(), &CAlbumObj::GetThisClass());
        ASSERT_EQ(favorites.SaveFavorites(), CFavoriteList::SaveResult::Saved);
    }
    // Both entries now share one class, so the second is written behind a back reference. The path
    // carries over; the note, time and file size have no place in an album record.
    EXPECT_EQ(FileBytes(FavPath()), StoredBytes().Word(2).NewClass("CAlbumObj").bytes() +
                                        AlbumRecord("/pic/a.png", "a.png", "", 0, 0, 0) +
                                        StoredBytes().Word(0x8001).bytes() +
                                        AlbumRecord("/pic/c.png", "", "", 0, 0, 0));
}

TEST_F(FavoriteListTest, FilesNotOfOursAreUnreadableAndLeftAlone)
{
    const std::string good =
        StoredBytes().Word(1).NewClass("CAlbumObj").bytes() + AlbumRecord("/pic/a.png", "a.png", "", 0, 0, 0);
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    // Indexes count classes and objects together: the class is 1 and the first entry 2, so a
    // second record consisting of the word 2 names the same entry again. In the last case the word
    // 0xFFFF announces a 32-bit count, and substr(2) drops the original count word, leaving one
    // real record behind a claim of 0x7FFFFFFF.
    const Case cases[] = {
        {"a class not derived from album entries",
         StoredBytes().Word(1).NewClass("CKxLineParts").bytes() + std::string(64, '\0')},
        {"an unknown class", StoredBytes().Word(1).NewClass("CForeign").bytes()},
        {"a null record", StoredBytes().Word(1).Word(0).bytes()},
        {"one entry twice", StoredBytes().Word(2).NewClass("CAlbumObj").bytes() +
                                AlbumRecord("/pic/a.png", "a.png", "", 0, 0, 0) +
                                StoredBytes().Word(2).bytes()},
        {"a count beyond the bytes", StoredBytes().Word(0xFFFF).Dword(0x7FFFFFFF).bytes() + good.substr(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(FavPath(), c.bytes);
        {
            CFavoriteList favorites(FavPath());
            EXPECT_FALSE(favorites.LoadFavorites());
            EXPECT_EQ(favorites.GetCount(), 0);
        }
        // The list has been destroyed by now; a failed load must not leave it marked as changed,
        // or it would have written over the foreign file.
        EXPECT_EQ(FileBytes(FavPath()), c.bytes);
    }

    // A file of zero bytes is the exception: it reads successfully as a list without entries.
    WriteBytes(FavPath(), "");
    CFavoriteList empty(FavPath());
    EXPECT_TRUE(empty.LoadFavorites());
    EXPECT_EQ(empty.GetCount(), 0);
}

TEST_F(FavoriteListTest, OnlyARegularFileWithinTheLimitIsRead)
{
    // A pipe would block the reader; a file past 64 MiB is not read at all (sparse, so nothing is written).
    ASSERT_EQ(::mkfifo(FavPath().c_str(), 0600), 0);
    // Opening a pipe that has no writer would normally wait for one, so a missing file type check
    // would show as a hanging test and not as a failed one.
    EXPECT_FALSE(CFavoriteList(FavPath()).LoadFavorites());
    ::unlink(FavPath().c_str());

    ASSERT_TRUE(platform::MakeDirectory(FavPath()));
    EXPECT_FALSE(CFavoriteList(FavPath()).LoadFavorites());
    ::rmdir(FavPath().c_str());

    const std::string good =
        StoredBytes().Word(1).NewClass("CAlbumObj").bytes() + AlbumRecord("/pic/a.png", "a.png", "", 0, 0, 0);
    WriteBytes(FavPath(), good);
    // truncate pads the valid file with zeros up to the limit. The one entry is still found, so
    // the limit is inclusive and bytes after the last record do no harm; one byte more and nothing
    // is read.
    ASSERT_EQ(::truncate(FavPath().c_str(), CFavoriteList::kMaxFileSize), 0);
    EXPECT_EQ(CFavoriteList(FavPath()).GetCount(), 1);
    ASSERT_EQ(::truncate(FavPath().c_str(), CFavoriteList::kMaxFileSize + 1), 0);
    EXPECT_EQ(CFavoriteList(FavPath()).GetCount(), 0);
}

TEST_F(FavoriteListTest, AddingRefusesDuplicatesAndStopsWhenFull)
{
    CFavoriteList favorites(FavPath());
    std::vector<std::unique_ptr<CAlbumObj>> owned;
    std::vector<const CAlbumObj*> batch;
    // 125 entries leave room for exactly three more, since the list is expected to be full at 128.
    for (int i = 0; i < 125; ++i) {
        owned.push_back(Entry("/pic/" + std::to_string(i) + ".png"));
        batch.push_back(owned.back().get());
    }
    ASSERT_EQ(favorites.AddFavorites(batch).added, 125);

    // Own pictures are never duplicates; a path differing in case is another file here.
    auto again = Entry("/pic/3.png");
    auto upper = Entry("/pic/3.PNG");
    auto own1 = Entry("/pic/own.png", 1);
    auto own2 = Entry("/pic/own.png", 1);
    auto last = Entry("/pic/last.png");
    auto beyond = Entry("/pic/beyond.png");
    // Traced in order: 3.png is a duplicate, 3.PNG goes to index 125, 3.png is a duplicate again,
    // and the two own pictures take 126 and 127. At last.png the list is full and the call stops,
    // so the third 3.png is not reported and beyond.png is not tried.
    const CFavoriteList::AddResult result =
        favorites.AddFavorites({again.get(), upper.get(), again.get(), own1.get(), own2.get(), last.get(),
                                again.get(), beyond.get()});
    EXPECT_EQ(result.added, 3);
    EXPECT_EQ(result.duplicates, (std::vector<std::string>{"/pic/3.png", "/pic/3.png"}));
    EXPECT_TRUE(result.full);
    EXPECT_EQ(favorites.GetCount(), CFavoriteList::kMaxFavorites);
    EXPECT_EQ(favorites.GetAt(125).m_strPath, "/pic/3.PNG");
    EXPECT_EQ(favorites.GetAt(127).m_strPath, "/pic/own.png");
    // An own picture finds no match even though its path is in the list twice; that is how the
    // second one got past the duplicate check.
    EXPECT_EQ(favorites.FindFavorite(*own1), "");
    EXPECT_EQ(favorites.FindFavorite(*upper), "/pic/3.PNG");
}

TEST_F(FavoriteListTest, DeletingASelectionRemovesExactlyThoseWhateverTheOrder)
{
    // All three selections must leave 1, 3 and 5. Indexes refer to the list before the call, so
    // deleting 0 must not shift what 2 and 4 mean. The last selection adds a repeated 4 and two
    // indexes outside the six entries, 9 and -1, which must be ignored.
    const std::vector<std::vector<int>> selections = {{4, 0, 2}, {0, 2, 4}, {2, 4, 0, 4, 9, -1}};
    for (const auto& selection : selections) {
        CFavoriteList favorites(FavPath());
        std::vector<std::unique_ptr<CAlbumObj>> owned;
        for (int i = 0; i < 6; ++i) {
            owned.push_back(Entry("/pic/" + std::to_string(i) + ".png"));
            favorites.AddFavorites({owned.back().get()});
        }
        favorites.DeleteFavorites(selection);
        ASSERT_EQ(favorites.GetCount(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(favorites.GetAt(i).m_strPath, "/pic/" + std::to_string(2 * i + 1) + ".png");
        // The rounds share one file, so each has to leave an empty list behind; leftover entries
        // would be loaded by the next round and upset its count of three.
        favorites.ClearFavorites();
        EXPECT_EQ(favorites.GetCount(), 0);
        EXPECT_TRUE(favorites.IsChanged());
        ASSERT_EQ(favorites.SaveFavorites(), CFavoriteList::SaveResult::Saved);
    }
}

TEST_F(FavoriteListTest, ChangesNotYetSavedAreWrittenWhenTheListGoes)
{
    auto picture = PictureEntry("写真.png");
    {
        // No save is asked for: closing this scope has to write the new entry.
        CFavoriteList favorites(FavPath());
        favorites.AddFavorites({picture.get()});
    }
    CFavoriteList reread(FavPath());
    ASSERT_EQ(reread.GetCount(), 1);
    EXPECT_EQ(reread.GetAt(0).m_strPath, Path("写真.png"));
    EXPECT_EQ(reread.GetAt(0).GetWidth(), 30);
    EXPECT_EQ(reread.GetAt(0).GetThumbnailSize(), picture->GetThumbnailSize());

    // Unchanged, nothing is written: a damaged file stays as it was until a change replaces it.
    WriteBytes(FavPath(), "damaged");
    {
        CFavoriteList untouched(FavPath());
    }
    EXPECT_EQ(FileBytes(FavPath()), "damaged");
}

TEST_F(FavoriteListTest, AnUnreadFileIsKeptAsideBeforeTheFirstChangeIsWritten)
{
    // The first file set aside gets the bare suffix and later ones a number: 1 gives
    // ".unreadable", 2 gives ".unreadable-2".
    const auto asidePath = [this](int number) {
        return FavPath() + ".unreadable" + (number > 1 ? "-" + std::to_string(number) : std::string());
    };
    const std::string good =
        StoredBytes().Word(1).NewClass("CAlbumObj").bytes() + AlbumRecord("/pic/a.png", "a.png", "", 0, 0, 0);
    auto entry = Entry("/pic/b.png");
    // Each round finds a file it cannot read; the earlier ones are already aside.
    const std::vector<std::string> unread = {"damaged", good.substr(0, good.size() - 1), "\x01"};
    // The three contents are no list at all, a valid file short of its last byte, and a single
    // byte, which is only half of the count word.
    for (std::size_t round = 0; round < unread.size(); ++round) {
        SCOPED_TRACE(round);
        WriteBytes(FavPath(), unread[round]);
        {
            CFavoriteList favorites(FavPath());
            EXPECT_EQ(favorites.GetCount(), 0);
            favorites.AddFavorites({entry.get()});
            ASSERT_EQ(favorites.SaveFavorites(), CFavoriteList::SaveResult::Saved);
            // A second change after the save, written when the scope closes; it must not set aside
            // the file just saved. The temporary entry dies at the end of this statement, so the
            // list cannot rely on the pointer afterwards.
            favorites.AddFavorites({Entry("/pic/c.png").get()});
        }
        for (std::size_t k = 0; k <= round; ++k)
            EXPECT_EQ(FileBytes(asidePath(static_cast<int>(k) + 1)), unread[k]);
        // After round 0 number 2 must not exist, after round 2 number 4: one unreadable file makes
        // one copy, however often the list is written.
        EXPECT_FALSE(platform::FileExists(asidePath(static_cast<int>(round) + 2)));
        CFavoriteList saved(FavPath());
        ASSERT_EQ(saved.GetCount(), 2);
        EXPECT_EQ(saved.GetAt(0).m_strPath, "/pic/b.png");
    }

    // A missing file is no file to keep; one read well is ours to write over.
    ::unlink(FavPath().c_str());
    for (const bool present : {false, true}) {
        if (present)
            WriteBytes(FavPath(), good);
        CFavoriteList favorites(FavPath());
        favorites.AddFavorites({entry.get()});
        ASSERT_EQ(favorites.SaveFavorites(), CFavoriteList::SaveResult::Saved);
        // The rounds above used numbers 1 to 3, so 4 is where a needless copy would turn up.
        EXPECT_FALSE(platform::FileExists(asidePath(4)));
    }
}

TEST_F(FavoriteListTest, AFolderThatCannotTakeTheFileIsNoFailureToReport)
{
    // The parent directory is not created, so the file cannot be either. That has a result of its
    // own, NotCreated, which callers can tell apart from Saved.
    CFavoriteList nowhere(JoinPath(Path("missing"), CFavoriteList::kFileName));
    auto entry = Entry("/pic/a.png");
    nowhere.AddFavorites({entry.get()});
    EXPECT_EQ(nowhere.SaveFavorites(), CFavoriteList::SaveResult::NotCreated);
    EXPECT_EQ(CFavoriteList::PathIn(""), "");
    EXPECT_EQ(CFavoriteList::PathIn("/work"), "/work/Pondrel6.FAV");
}

TEST_F(FavoriteListTest, AFileIsFoundAgainOnAnyOpticalVolume)
{
    // The disc was read in drive A; drive A now holds another disc and the first sits in drive B.
    ASSERT_TRUE(platform::MakeDirectory(Path("A")));
    ASSERT_TRUE(platform::MakeDirectory(Path("B")));
    ASSERT_TRUE(platform::MakeDirectory(Path("B/illust")));
    WriteBytes(Path("B/illust/cat.png"), "x");
    browsertest::FakeVolumes fake;
    fake.Mount("ext4", "/");
    fake.Mount("iso9660", Path("A"));
    fake.Mount("udf", Path("B"));
    const platform::VolumeList* volumes = &fake.list;

    auto entry = Entry(Path("A/illust/cat.png"));
    entry->m_strCdFolder = Path("A/illust");
    const auto exists = [](const std::string& path) { return platform::FileExists(path); };
    std::string lastTried;
    // A is tried and lacks the file; the folder's place within its volume, "illust", is then
    // looked up on B.
    EXPECT_EQ(CFavoriteList::LocateFile(*entry, *volumes, exists, &lastTried), Path("B/illust/cat.png"));

    struct Case
    {
        const char* what;
        std::string path, cdFolder;
        std::vector<std::string> candidates;
    };
    // With a CD folder on an optical volume, the file name is tried in that folder and then in the
    // same relative folder of each optical volume. A's path therefore appears twice: repeated
    // candidates are not removed. A CD folder elsewhere has no relative place on a disc, so the
    // volumes are not walked.
    const Case cases[] = {
        {"its own path only, without a CD folder", Path("A/illust/cat.png"), "", {Path("A/illust/cat.png")}},
        {"path, CD folder, then every optical volume",
         "/old/cat.png",
         Path("A/illust"),
         {"/old/cat.png", Path("A/illust/cat.png"), Path("A/illust/cat.png"), Path("B/illust/cat.png")}},
        {"a CD folder off the optical volumes", "/old/cat.png", "/old", {"/old/cat.png", "/old/cat.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        entry->m_strPath = c.path;
        entry->m_strCdFolder = c.cdFolder;
        EXPECT_EQ(CFavoriteList::CandidatePaths(*entry, *volumes), c.candidates);
    }

    ::unlink(Path("B/illust/cat.png").c_str());
    // The entry still holds the values of the last case, whose two candidates are both
    // "/old/cat.png"; that is why this path is reported as the last one tried.
    EXPECT_EQ(CFavoriteList::LocateFile(*entry, *volumes, exists, &lastTried), "");
    EXPECT_EQ(lastTried, "/old/cat.png");
}

TEST_F(FavoriteListTest, DamagedFilesFailCleanly)
{
    auto first = PictureEntry("a.png");
    auto second = PictureEntry("b.png");
    {
        CFavoriteList favorites(FavPath());
        favorites.AddFavorites({first.get(), second.get()});
        ASSERT_EQ(favorites.SaveFavorites(), CFavoriteList::SaveResult::Saved);
    }
    const std::string good = FileBytes(FavPath());
    ForEachDamagedCopy(good, 300, [&](const std::string& bytes, bool truncated) {
        WriteBytes(FavPath(), bytes);
        CFavoriteList favorites(FavPath());
        // A cut file must give no entries at all, even when the first record is still whole:
        // loading is all or nothing.
        if (truncated && !bytes.empty()) {
            EXPECT_EQ(favorites.GetCount(), 0) << bytes.size() << " bytes";
        }
        // A copy that is altered but not cut may still read, for instance with a different letter
        // in a path, so only the upper bound of two is certain.
        EXPECT_LE(favorites.GetCount(), 2);
    });
}

} // namespace
