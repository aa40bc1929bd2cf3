/*
 * Builds thumbnail packages in memory or on disk and checks what CAlbumContent makes of them. One
 * group of tests loads bytes straight through LoadThumbFile, with packages from
 * CThumbPackageWriter or laid out by hand with RawPackage and RawEntry, and looks at the names,
 * flags and bitmaps of the resulting entries. The other lets OpenAlbumThumbs and FindEntryFile
 * search local folders, the CD folder and fake mounted volumes, and records the questions asked
 * when nothing is found. The current album has to be set before a load, because the entries take
 * their disc flags and CD folder from it.
 */
#include "browser/AlbumContent.h"
#include "browser/ThumbPackageReader.h"
#include "browser/ThumbPackageWriter.h"

#include "browser/BrowserTestSupport.h"
#include "image/DibTestSupport.h"
#include "platform/cp932/Cp932.h"
#include "platform/files/Files.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <random>

using browsertest::FakeVolumes;
using browsertest::RawEntry;
using browsertest::RawPackage;
using browsertest::WriteFile;

namespace {

// Without a pixel function the standard pattern for the depth is used. The bytes are copied while
// the block is locked, so the string stays valid after the block is freed.
std::string DibBytes(int w, int h, int bits, const dibtest::PixelFn& pixel = {})
{
    platform::GlobalBlock block = dibtest::MakeDib(w, h, bits, pixel ? pixel : dibtest::Pattern(bits));
    const platform::GlobalLockGuard lock(block.get());
    return std::string(lock.as<const char>(), block.size());
}

// Gives an empty string when the thumbnail cannot be locked, so a comparison with the expected
// bytes fails instead of reading through a null pointer.
std::string EntryBytes(const CAlbumObj& entry)
{
    const platform::GlobalLockGuard lock(entry.GetThumbnail());
    return lock ? std::string(lock.as<const char>(), entry.GetThumbnailSize()) : std::string();
}

// Members are built in the order declared, and the order matters: root needs the path of dir, and
// content needs the list inside volumes.
struct PackageFixture : testing::Test
{
    QTemporaryDir dir;
    std::string root = dir.path().toStdString() + "/";
    FakeVolumes volumes;
    CAlbumContent content{volumes.list};
    std::vector<std::string> questions;

    PackageFixture()
    {
        volumes.Mount("ext4", "/");
        content.m_strAppTitle = "PelNovar2";
        content.SetContentFolder(root + "prog/illust");
        content.SetCdContentFolder(root + "cd1/illust");
    }

    // Reads a package from memory as the album page does, into a fresh entry list.
    bool Load(const std::string& bytes, const std::string& folder = "/f/")
    {
        // Entries of an earlier load must not count towards this one; several tests load many
        // packages in a row.
        content.GetEntries().clear();
        // QBuffer reads from this array without owning it, so the array has to live until the load
        // is done.
        QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        return content.LoadThumbFile(buffer, folder);
    }

    // The caller keeps ownership: content is handed a plain pointer, so the album has to live as
    // long as content may use it.
    std::unique_ptr<CAlbumInfo> Album(int disc, const std::string& folder)
    {
        auto album = std::make_unique<CAlbumInfo>("album");
        album->m_nDisc = disc;
        album->m_strBase = root + "prog/illust/";
        album->m_strFolder = folder;
        return album;
    }

    // Refusing ends the search, and the message is kept so that a test can check both the wording
    // and the number of questions.
    void AnswerNo()
    {
        content.m_askDisc = [this](const std::string& message) {
            questions.push_back(message);
            return false;
        };
    }
};

} // namespace

TEST_F(PackageFixture, EntriesWithValidBitmapsBecomeAlbumEntries)
{
    const std::string a = DibBytes(5, 3, 24);
    const std::string c = DibBytes(4, 4, 8);
    // Three of the five come through: b.jpg has no data, and the 39 bytes kept of rle.bmp are one
    // short of the 40-byte bitmap header.
    std::vector<CThumbPackageWriter::Entry> entries{
        {"a.png", a},
        {"b.jpg", std::string(), false},     // no data: nothing
        {"sub\\dir\\c.WMF", c},              // only the part after the last backslash
        {"rle.bmp", a.substr(0, 39)},        // not a bitmap: dropped, the next still read
        {platform::FromUtf8("ねこ.emf"), c}, // CP932 names read as such
    };
    const std::string package = CThumbPackageWriter::WritePackage(entries);
    auto album = Album(2, "animals/cats");
    // Has to come before the load, which derives m_nFlags and m_strCdFolder from the current
    // album.
    content.SetCurrentAlbum(album.get());
    ASSERT_TRUE(Load(package, "/f/"));
    const auto& read = content.GetEntries();
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0]->m_strName, "a.png");
    EXPECT_EQ(read[0]->m_strPath, "/f/a.png");
    EXPECT_EQ(read[0]->m_nMetafile, 0);
    EXPECT_EQ(EntryBytes(*read[0]), a);
    EXPECT_EQ(read[1]->m_strName, "c.WMF");
    EXPECT_EQ(read[1]->m_nMetafile, 1);
    // The CD content folder followed by the album's own folder, not the folder the package was
    // read from.
    EXPECT_EQ(read[1]->m_strCdFolder, root + "cd1/illust/animals/cats");
    EXPECT_EQ(read[2]->m_strName, "ねこ.emf");
    EXPECT_EQ(read[2]->m_nMetafile, 1);
    // The disc number sits eight bits up: 2 << 8 is 0x200.
    for (const auto& entry : read)
        EXPECT_EQ(entry->m_nFlags, 0x200);
}

TEST_F(PackageFixture, TheFlagsWordCarriesTheDiscAsSixteenBitsOr128)
{
    const std::string package = CThumbPackageWriter::WritePackage({{"a.png", DibBytes(2, 2, 24)}});
    // Disc 0 is stored as 128, giving 128 << 8 = 0x8000. 0x12345 keeps its low sixteen bits,
    // 0x2345, which shifted by eight give 0x234500.
    const std::vector<std::pair<int, std::int32_t>> cases{{0, 0x8000}, {1, 0x100}, {0x12345, 0x234500}};
    for (const auto& [disc, flags] : cases) {
        // The album lives for one turn of the loop only, so the next one must be set before
        // anything is loaded again.
        auto album = Album(disc, "x");
        content.SetCurrentAlbum(album.get());
        ASSERT_TRUE(Load(package));
        ASSERT_EQ(content.GetEntries().size(), 1u);
        EXPECT_EQ(content.GetEntries()[0]->m_nFlags, flags) << disc;
    }
}

TEST_F(PackageFixture, TheByteTableCases)
{
    const std::string bitmap = DibBytes(3, 2, 24);
    std::mt19937 random(3);
    // Random pixels hardly compress, so the 360000 bytes of pixels stay large in the packed stream
    // as well. The fixed seed makes each run the same.
    const std::string big = DibBytes(400, 300, 24, [&](int, int) { return random() & 0xFFFFFF; });
    struct Case
    {
        const char* name;
        std::string package;
        // What the load returns. Only the header decides it: a package whose entries break off
        // still counts as one and keeps the entries read before the break.
        bool isPackage;
        std::vector<std::string> names;
    };
    // In the flag 0 case the sizes 999 and 0xFFFFFFFF have no data behind them, so b.png is found
    // only if the reader ignores them. 0x04000001 is one byte over 64 MiB; 0x03000000 is 48 MiB,
    // under that limit but far beyond the data present.
    const std::vector<Case> cases{
        {"count 0", RawPackage(0, RawEntry("a.png", 3, 1) + "abc"), true, {}},
        {"flag 0 takes only its record",
         RawPackage(3, RawEntry("a.png", 999, 0) +
                           RawEntry("b.png", static_cast<std::uint32_t>(bitmap.size()), 1) + bitmap +
                           RawEntry("c.png", 0xFFFFFFFF, 0)),
         true,
         {"b.png"}},
        {"several buffers of stream",
         RawPackage(2, RawEntry("big.png", static_cast<std::uint32_t>(big.size()), 1) + big +
                           RawEntry("after.png", static_cast<std::uint32_t>(bitmap.size()), 1) + bitmap),
         true,
         {"big.png", "after.png"}},
        {"a name fills its 276 bytes",
         RawPackage(1,
                    RawEntry(std::string(276, 'n'), static_cast<std::uint32_t>(bitmap.size()), 1) + bitmap),
         true,
         {std::string(276, 'n')}},
        {"a name ends at its first 0",
         RawPackage(1,
                    RawEntry(std::string("x.png\0junk", 10), static_cast<std::uint32_t>(bitmap.size()), 1) +
                        bitmap),
         true,
         {"x.png"}},
        {"a size over 64 MiB ends the reading",
         RawPackage(2, RawEntry("a.png", static_cast<std::uint32_t>(bitmap.size()), 1) + bitmap +
                           RawEntry("b.png", 0x04000001, 1) + bitmap),
         true,
         {"a.png"}},
        {"a size past the end of the stream ends the reading",
         RawPackage(2, RawEntry("a.png", static_cast<std::uint32_t>(bitmap.size()), 1) + bitmap +
                           RawEntry("b.png", 0x03000000, 1) + bitmap),
         true,
         {"a.png"}},
        {"a count beyond the entries gives those there",
         RawPackage(9, RawEntry("a.png", static_cast<std::uint32_t>(bitmap.size()), 1) + bitmap),
         true,
         {"a.png"}},
        {"not a package", RawPackage(1, RawEntry("a.png", 0, 0), "QMX Ver.3"), false, {}},
        {"too short for a header", std::string(100, '\0'), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Load(c.package), c.isPackage);
        std::vector<std::string> names;
        for (const auto& entry : content.GetEntries())
            names.push_back(entry->m_strName);
        EXPECT_EQ(names, c.names);
    }
}

TEST_F(PackageFixture, TheWriterCountsItsEntriesAndRefusesMoreThanTheHeaderHolds)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    CThumbPackageWriter writer(buffer);
    const std::string bitmap = DibBytes(2, 2, 24);
    // 300 does not fit in one byte: a count cut to its low eight bits would come back as 44.
    for (int n = 0; n < 300; ++n)
        ASSERT_TRUE(writer.Add("p" + std::to_string(n) + ".png", bitmap.data(), bitmap.size()));
    // The package is complete only after Finish, so the buffer is not read before it.
    ASSERT_TRUE(writer.Finish());
    ASSERT_TRUE(Load(buffer.data().toStdString()));
    EXPECT_EQ(content.GetEntries().size(), 300u);
    EXPECT_EQ(content.GetEntries()[299]->m_strName, "p299.png");

    QBuffer full;
    full.open(QIODevice::ReadWrite);
    CThumbPackageWriter tooMany(full, Z_BEST_SPEED);
    // 0x10000 is one more than sixteen bits can count. The results of Add are ignored, since the
    // refusal is checked at Finish.
    for (int n = 0; n < 0x10000; ++n)
        tooMany.Add("e", nullptr, 0);
    EXPECT_FALSE(tooMany.Finish());
}

TEST_F(PackageFixture, EveryTruncationAndRandomDamageOfAPackageFailsCleanly)
{
    std::vector<CThumbPackageWriter::Entry> entries{{"a.png", DibBytes(7, 5, 8)},
                                                    {"b.png", std::string(), false},
                                                    {"c.png", DibBytes(9, 4, 32)},
                                                    {"d.png", DibBytes(3, 3, 1)}};
    const std::string whole = CThumbPackageWriter::WritePackage(entries);
    ASSERT_TRUE(Load(whole));
    const std::size_t all = content.GetEntries().size();
    ASSERT_EQ(all, 3u);
    // The result of the load is ignored, because damage may leave the header intact. What must
    // hold is that no entries are added and that the size of each thumbnail kept is exactly what
    // its own header calls for, so later drawing stays inside the block.
    const auto check = [&](const std::string& bytes) {
        Load(bytes);
        EXPECT_LE(content.GetEntries().size(), all);
        for (const auto& entry : content.GetEntries()) {
            std::uint32_t row = 0;
            EXPECT_EQ(CAlbumObj::RequiredSize(dibtest::HeaderOf(entry->GetThumbnail()), &row),
                      entry->GetThumbnailSize());
        }
    };
    // Each proper prefix, from the empty string to all but the last byte.
    for (std::size_t length = 0; length < whole.size(); ++length)
        check(whole.substr(0, length));
    std::mt19937 random(9);
    for (int round = 0; round < 500; ++round) {
        // Each round starts from the undamaged package and overwrites one, two or three bytes in
        // turn. The fixed seed lets a failing round be repeated.
        std::string damaged = whole;
        for (int n = 0; n < 1 + round % 3; ++n)
            damaged[random() % damaged.size()] = static_cast<char>(random());
        check(damaged);
    }
}

TEST(AlbumPackageSearch, FoundLocallyOnTheCdFolderOrAnyOpticalVolume)
{
    const std::string package = CThumbPackageWriter::WritePackage({{"a.png", DibBytes(2, 2, 24)}});
    struct Case
    {
        const char* name;
        std::string where; // folder under the test's root that holds the package, "" for none
        std::vector<std::string> opticalRoots;
    };
    // The configured CD folder is on cd1 in each case, so the package on cd2 can only be found by
    // going through the mounted volumes.
    const std::vector<Case> cases{
        {"local", "prog/illust/cats/", {}},
        {"CD folder", "cd1/illust/cats/", {"cd1"}},
        {"second optical volume", "cd2/illust/cats/", {"cd1", "cd2"}},
        {"nowhere", "", {"cd1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const std::string root = dir.path().toStdString() + "/";
        FakeVolumes volumes;
        volumes.Mount("ext4", "/");
        for (const std::string& optical : c.opticalRoots)
            volumes.Mount("udf", root + optical);
        CAlbumContent content(volumes.list);
        content.m_strAppTitle = "PelNovar2";
        content.SetCdContentFolder(root + "cd1/illust");
        std::vector<std::string> asked;
        content.m_askDisc = [&](const std::string& message) {
            asked.push_back(message);
            return false;
        };
        if (!c.where.empty()) {
            ASSERT_TRUE(WriteFile(root + c.where + "Thumbs.mh3", package));
        }
        CAlbumInfo album("cats");
        album.m_nDisc = 3;
        album.m_strBase = root + "prog/illust/";
        album.m_strFolder = "cats";
        EXPECT_EQ(content.OpenAlbumThumbs(&album), !c.where.empty());
        // The album becomes the current one even when no package is found for it.
        EXPECT_EQ(content.GetCurrentAlbum(), &album);
        if (c.where.empty()) {
            // Asked once, as the answer is no. The message gives the title without a disc number,
            // although the album's disc is 3.
            EXPECT_EQ(asked, std::vector<std::string>{"PelNovar2 のCDをセットしてください。"});
            continue;
        }
        ASSERT_EQ(content.GetEntries().size(), 1u);
        // Entry paths follow the folder where the package was found, not the album's base.
        EXPECT_EQ(content.GetEntries()[0]->m_strPath, root + c.where + "a.png");
        EXPECT_TRUE(asked.empty());
    }
}

TEST_F(PackageFixture, ADiscQuestionAnsweredYesLooksAgainAfterTheDiscAppears)
{
    const std::string package = CThumbPackageWriter::WritePackage({{"a.png", DibBytes(2, 2, 24)}});
    auto album = Album(2, "cats");
    // The first yes comes with no disc present and leads to a second question. During that one the
    // package is written and its volume mounted, both before the answer returns, because the
    // search then runs again at once.
    content.m_askDisc = [&](const std::string& message) {
        questions.push_back(message);
        if (questions.size() > 2)
            return false; // never found: give up rather than ask for ever
        if (questions.size() == 1)
            return true; // no disc yet: asked again
        WriteFile(root + "disc/illust/cats/Thumbs.mh3", package);
        volumes.Mount("iso9660", root + "disc");
        return true;
    };
    ASSERT_TRUE(content.OpenAlbumThumbs(album.get()));
    EXPECT_EQ(questions.size(), 2u);
    ASSERT_EQ(content.GetEntries().size(), 1u);
    EXPECT_EQ(content.GetEntries()[0]->m_strPath, root + "disc/illust/cats/a.png");

    // The entry's picture is looked for the same way; its question names the disc.
    questions.clear();
    // Replaces the callback above, which would start answering yes again now that the list of
    // questions is empty.
    AnswerNo();
    const auto exists = [](const std::string& path) { return platform::FileExists(path); };
    EXPECT_EQ(content.FindEntryFile(*content.GetEntries()[0], exists), "");
    EXPECT_EQ(questions, std::vector<std::string>{"PelNovar2のDisc2をセットしてください。"});
    ASSERT_TRUE(WriteFile(root + "disc/illust/cats/a.png", "png"));
    EXPECT_EQ(content.FindEntryFile(*content.GetEntries()[0], exists), root + "disc/illust/cats/a.png");
    // With disc 0 there is no number to name, so the question falls back to the title alone.
    auto noDisc = Album(0, "cats");
    content.SetCurrentAlbum(noDisc.get());
    CAlbumObj lost;
    lost.m_strName = "gone.png";
    questions.clear();
    EXPECT_EQ(content.FindEntryFile(lost, exists), "");
    EXPECT_EQ(questions, std::vector<std::string>{"PelNovar2のCDをセットしてください。"});
}

TEST_F(PackageFixture, ACategoryOrADisclessAlbumIsLookedForOnlyInItsOwnFolder)
{
    const std::string package = CThumbPackageWriter::WritePackage({{"a.png", DibBytes(2, 2, 24)}});
    // Baits: these are the files a search would hit if an empty album folder were joined to the
    // current directory or to the CD folder.
    ASSERT_TRUE(WriteFile(root + "Thumbs.mh3", package));
    ASSERT_TRUE(WriteFile(root + "cd1/illust/Thumbs.mh3", package));
    volumes.Mount("iso9660", root + "cd1");
    AnswerNo();
    const std::string current = platform::CurrentDirectory();
    // Makes a bare relative Thumbs.mh3 resolve to the bait in root.
    ASSERT_TRUE(platform::SetCurrentDirectory(root));
    CAlbumInfo category("Animals");
    category.AddAlbum(std::make_unique<CAlbumInfo>("Cats"));
    EXPECT_FALSE(content.OpenAlbumThumbs(&category));
    auto discless = Album(0, "nowhere");
    EXPECT_FALSE(content.OpenAlbumThumbs(discless.get()));
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(content.GetEntries().empty());
    // The current directory belongs to the whole process, so later tests need it back. The checks
    // since the change are EXPECTs, which do not leave the test early, so this line is reached.
    platform::SetCurrentDirectory(current);
}
