/*
 * Checks how CAlbumContent turns a CP932 index file into a tree of albums, and where it looks for
 * that file. Test text is built from UTF-8 lines, written under a temporary folder, loaded, and
 * then compared with a printed form of the tree or looked up by name. The tests start from a
 * fixture whose volume list is faked, so a disc is present only where a test mounts one. One
 * content object is often loaded several times in a row, which also shows what a later load does
 * to an earlier tree.
 */
#include "browser/AlbumContent.h"

#include "browser/BrowserTestSupport.h"
#include "platform/cp932/Cp932.h"
#include "platform/files/Files.h"

#include <gtest/gtest.h>

#include <random>

using browsertest::FakeVolumes;
using browsertest::WriteFile;

namespace {

// The spacing inside these lines is part of the match: one space more or less before the name in
// the third line makes the load fail.
const char* const kHeader[4] = {
    ";===================================================;",
    ";    ペルノバインデックスファイル                   ;",
    ";                               TORVEL Corp. 2010   ;",
    ";===================================================;",
};

// An index file in CP932 with CR LF line ends.
std::string IndexText(const std::vector<std::string>& lines, int headerLines = 4)
{
    // headerLines can be at most 4, the length of kHeader; a smaller value gives a header cut
    // short. The conversion is needed because the source holds UTF-8 while the loader is fed CP932
    // bytes.
    std::string text;
    for (int i = 0; i < headerLines; ++i)
        text += platform::FromUtf8(kHeader[i]) + "\r\n";
    for (const std::string& line : lines)
        text += platform::FromUtf8(line) + "\r\n";
    return text;
}

// The tree as text: one node a line, indented by level, with disc and folder.
std::string Describe(const AlbumList& albums, int level = 0)
{
    std::string out;
    for (const auto& album : albums) {
        // A node without a folder still gets the space after its disc number, so the expected
        // texts have lines such as "Animals 0 " with a trailing blank.
        out += std::string(2 * level, ' ') + album->m_strName + " " + std::to_string(album->m_nDisc) + " " +
               album->m_strFolder + "\n";
        out += Describe(album->GetChildren(), level + 1);
    }
    return out;
}

struct IndexFixture : testing::Test
{
    // The order of these members matters: root is read from dir, and content is constructed on
    // volumes.list, so both sources must be declared first.
    QTemporaryDir dir;
    std::string root = dir.path().toStdString() + "/";
    FakeVolumes volumes;
    CAlbumContent content{volumes.list};

    IndexFixture()
    {
        volumes.Mount("ext4", "/");
        // LoadAlbumIndexAny is given no file name and relies on this field, whereas LoadAlbumIndex
        // gets the name as an argument.
        content.m_strIndexFile = "Illust.idx";
    }
};

} // namespace

TEST_F(IndexFixture, LinesBuildTheTreeAsTheRulesSay)
{
    ASSERT_TRUE(WriteFile(root + "illust/Illust.idx",
                          IndexText({
                              "Animals,Cats,,cats,2",
                              "Animals,,,misc,1",           // Animals is already a category
                              "Animals,Cats,Black,black,3", // Cats keeps its folder and disc
                              "Animals,misc,1",             // only two commas
                              ",Birds,,birds,1",            // starts with a comma
                              "Plants,,,plants,0",          // disc 0 counts as 1
                              "Plants,Trees,,trees,1",      // Plants is an album
                              "Sea,Fish,,fish\\salt,x",     // no digits: disc 1
                              "動物,犬,柴,inu\\shiba,4",
                              "動物,猫,,neko,-3",
                              "Animals,Dogs,,dogs,5",
                              "Animals,Cats,Black,again,6", // Black exists
                              "",
                              "no commas at all",
                          })));
    ASSERT_TRUE(content.LoadAlbumIndex(root + "illust/", "Illust.idx"));
    // Disc 0 with no folder marks a pure category, made on the way to a deeper entry; an entry's
    // own disc is at least 1, so "x", 0 and -3 all come out as 1. Trees is missing because Plants,
    // a first-level album, takes no children, yet Cats on the second level has a folder and still
    // takes Black.
    EXPECT_EQ(Describe(content.GetAlbums()), "Animals 0 \n"
                                             "  Cats 2 cats\n"
                                             "    Black 3 black\n"
                                             "  Dogs 5 dogs\n"
                                             "Plants 1 plants\n"
                                             "Sea 0 \n"
                                             "  Fish 1 fish/salt\n"
                                             "動物 0 \n"
                                             "  犬 0 \n"
                                             "    柴 4 inu/shiba\n"
                                             "  猫 1 neko\n");
    CAlbumInfo* animals = content.FindAlbum("Animals");
    ASSERT_NE(animals, nullptr);
    EXPECT_EQ(animals->GetChildCount(), 2);
    EXPECT_EQ(animals->FindByName("Cats")->m_strBase, root + "illust/");
    // Lookup by name is case-sensitive.
    EXPECT_EQ(content.FindAlbum("animals"), nullptr);
    EXPECT_NE(content.FindAlbum("動物"), nullptr);
}

TEST_F(IndexFixture, AnEmptyThirdLevelUnderAnExistingCategoryStillMakesANode)
{
    ASSERT_TRUE(WriteFile(root + "i/Illust.idx", IndexText({"A,B,,b,2", "A,B,,b2,7"})));
    ASSERT_TRUE(content.LoadAlbumIndex(root + "i/", "Illust.idx"));
    // B exists when the second line arrives, so b2 becomes a child of B with an empty name. Its
    // line is four spaces of indent, the empty name and the separating space, hence five blanks
    // before the 7.
    EXPECT_EQ(Describe(content.GetAlbums()), "A 0 \n  B 2 b\n     7 b2\n");
}

TEST_F(IndexFixture, AnyDifferenceInTheHeaderMakesTheIndexUnusable)
{
    std::vector<std::string> variants;
    std::string text = IndexText({"A,,,a,1"});
    variants.push_back(text);
    std::string widened = text;
    widened.insert(widened.find("TORVEL"), " ");
    variants.push_back(widened);
    std::string narrowed = text;
    narrowed.erase(narrowed.find(" TORVEL"), 1);
    variants.push_back(narrowed);
    // The last three variants are a header one line short, a full header with no entries, and an
    // empty file. A correct header alone is therefore not enough to load.
    variants.push_back(IndexText({}, 3));
    variants.push_back(IndexText({}, 4));
    variants.push_back(std::string());
    const std::vector<bool> loads{true, false, false, false, false, false};
    for (std::size_t i = 0; i < variants.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(WriteFile(root + "v/Illust.idx", variants[i]));
        EXPECT_EQ(content.LoadAlbumIndex(root + "v/", "Illust.idx"), loads[i]);
        // The first variant leaves album A in content, so an empty list after the second one
        // proves that a failed load drops the earlier tree.
        EXPECT_EQ(content.GetAlbums().empty(), !loads[i]);
    }
    EXPECT_FALSE(content.LoadAlbumIndex(root + "none/", "Illust.idx"));
}

TEST_F(IndexFixture, AnyIndexLooksOnTheContentFolderTheCdFolderAndEveryOpticalVolume)
{
    const std::string index = IndexText({"Local,,,l,1"});
    ASSERT_TRUE(WriteFile(root + "prog/illust/Illust.idx", index));
    ASSERT_TRUE(WriteFile(root + "cd1/illust/Illust.idx", IndexText({"First,,,f,1"})));
    ASSERT_TRUE(WriteFile(root + "cd2/illust/Illust.idx", IndexText({"Second,,,s,2"})));
    // cd3 exists but holds no index, so a search that reaches it has to go on to the next volume
    // or end with nothing.
    QDir().mkpath(QString::fromStdString(root + "cd3"));

    struct Case
    {
        const char* name;
        std::string contentFolder;
        std::string cdFolder;
        std::vector<std::string> opticalRoots;
        std::string found; // "" for none
        std::string base;
    };
    // In the first case both places hold an index, and the content folder wins over the CD folder.
    // In the third, cd3 is mounted first and has none, so the result comes from cd2.
    const std::vector<Case> cases{
        {"local", root + "prog/illust", root + "cd1/illust", {root + "cd1"}, "Local", root + "prog/illust/"},
        {"CD folder", root + "nothing", root + "cd1/illust", {root + "cd1"}, "First", root + "cd1/illust/"},
        {"second optical volume",
         root + "nothing",
         root + "cd3/illust",
         {root + "cd3", root + "cd2"},
         "Second",
         root + "cd2/illust/"},
        {"relative CD folder, a disc mounted",
         root + "nothing",
         "illust",
         {root + "cd2"},
         "Second",
         root + "cd2/illust/"},
        {"none", root + "nothing", root + "cd3/illust", {root + "cd3"}, "", ""},
        {"relative CD folder, no disc", root + "nothing", "illust", {}, "", ""},
    };
    // A relative folder is never read against the current folder.
    const std::string current = platform::CurrentDirectory();
    // cd1 does hold illust/Illust.idx, so reading "illust" against the current folder would find
    // "First" in the case with no disc, where nothing is expected.
    ASSERT_TRUE(platform::SetCurrentDirectory(root + "cd1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new volume list for each case keeps discs mounted for one case out of the next.
        FakeVolumes local;
        local.Mount("ext4", "/");
        for (const std::string& optical : c.opticalRoots)
            local.Mount("iso9660", optical);
        CAlbumContent any(local.list);
        any.m_strIndexFile = "Illust.idx";
        any.SetContentFolder(c.contentFolder);
        any.SetCdContentFolder(c.cdFolder);
        EXPECT_EQ(any.LoadAlbumIndexAny(), !c.found.empty());
        if (c.found.empty()) {
            EXPECT_TRUE(any.GetAlbums().empty());
            continue;
        }
        ASSERT_EQ(any.GetAlbums().size(), 1u);
        EXPECT_EQ(any.GetAlbums()[0]->m_strName, c.found);
        EXPECT_EQ(any.GetAlbums()[0]->m_strBase, c.base);
    }
    // The current folder belongs to the whole process, so it is put back for whatever runs
    // afterwards.
    platform::SetCurrentDirectory(current);
}

TEST_F(IndexFixture, EveryTruncationAndRandomDamageOfAnIndexFailsCleanly)
{
    const std::string whole = IndexText({"動物,犬,柴,inu\\shiba,4", "A,B,C,d,99999999999999999999",
                                         "A,B,,e,-1", "X,,,y,2", "Z,Y,X,,", ",,,,"});
    // The fixed seed makes the damage the same on every run, so a failing round can be repeated.
    std::mt19937 random(5);
    const std::string folder = root + "d/";
    for (std::size_t length = 0; length <= whole.size(); ++length) {
        ASSERT_TRUE(WriteFile(folder + "Illust.idx", whole.substr(0, length)));
        // The result is ignored because a shortened file may still be a valid index; what counts
        // is that the call returns. Some lengths cut a two-byte CP932 character in half.
        content.LoadAlbumIndex(folder, "Illust.idx");
    }
    for (int round = 0; round < 300; ++round) {
        std::string damaged = whole;
        // Rounds change 1 to 5 bytes: round 7 gives 1 + 7 % 5 = 3. The same position can be drawn
        // twice.
        for (int n = 0; n < 1 + round % 5; ++n)
            damaged[random() % damaged.size()] = static_cast<char>(random());
        ASSERT_TRUE(WriteFile(folder + "Illust.idx", damaged));
        content.LoadAlbumIndex(folder, "Illust.idx");
    }
    ASSERT_TRUE(WriteFile(folder + "Illust.idx", whole));
    // The same object must still load the undamaged file after all the broken ones.
    ASSERT_TRUE(content.LoadAlbumIndex(folder, "Illust.idx"));
    // The twenty-digit disc number is held at the largest 32-bit signed value instead of wrapping
    // round.
    EXPECT_EQ(content.FindAlbum("A")->FindByName("B")->FindByName("C")->m_nDisc, 2147483647);
}
