/*
 * Runs the album-making functions on temporary folders and reads the result back through
 * CAlbumContent, the class that loads album indexes, so writer and reader are tested against each
 * other. A fixture builds a small clip-art tree for the tests of whole runs, including one that is
 * stopped halfway. Smaller tests cover the rules for link names, category names and the division
 * of folders into albums. Pictures differ in size or colour within the fixture, so comparing file
 * bytes tells whether an entry leads to the right one.
 */
#include "AlbumNames.h"
#include "AlbumPlan.h"
#include "AlbumTool.h"

#include "browser/AlbumContent.h"
#include "platform/files/Files.h"
#include "platform/volumes/VolumeList.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace {

// An empty mount list keeps the volume list independent of the drives of the machine that runs the
// test.
class NoMounts : public platform::MountSource
{
public:
    std::vector<platform::MountEntry> ReadMounts() override { return {}; }
};

// Missing parent folders are created first, so a test can name a deep path straight away. A failed
// save records a failure but ends only this helper.
void WritePng(const fs::path& path, int width, int height, QRgb colour)
{
    fs::create_directories(path.parent_path());
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "PNG")) << path;
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const fs::path& path)
{
    std::string bytes;
    platform::ReadWholeFile(path.string(), bytes);
    return bytes;
}

// Every file under a folder with its bytes, links by their targets.
std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    if (!fs::exists(folder))
        return files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
        const std::string key = e.path().lexically_relative(folder).string();
        // Links are tested first because is_regular_file follows them: a link to a picture would
        // otherwise be recorded by the picture's bytes, and a changed target with equal bytes
        // would go unnoticed.
        if (e.is_symlink())
            files[key] = "-> " + fs::read_symlink(e.path()).string();
        else if (e.is_regular_file())
            files[key] = ReadBytes(e.path());
    }
    return files;
}

// The clip-art tree: a folder with pictures and sub-folders, pictures deeper than three levels, a comma
// in a folder name, folder and picture names CP932 cannot hold, two pictures of one name in one album and a
// broken PNG.
class ClipArtTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = fs::path(dir.path().toStdString()) / "clipart";
        program = fs::path(dir.path().toStdString()) / "program";
        // The program folder exists but is empty, and the illust folder in it is left for the run
        // to create. Tests rely on this when they count what a run leaves behind.
        fs::create_directories(program);
        WritePng(root / "animals/cat.png", 300, 150, qRgb(200, 0, 0));
        WritePng(root / "animals/birds/owl.png", 40, 40, qRgb(0, 200, 0));
        // A correct PNG signature followed by text: the file looks like a picture by name and
        // first bytes but cannot be decoded.
        WriteBytes(root / "animals/birds/broken.png", std::string("\x89PNG\r\n\x1a\n", 8) + "not a picture");
        WritePng(root / "animals/mammals/dogs/dog.png", 50, 60, qRgb(0, 0, 200));
        WritePng(root / "animals/mammals/dogs/deep/deeper/dog.png", 70, 30, qRgb(90, 90, 0));
        WritePng(root / "animals/mammals/dogs/deep/deeper/puppy.png", 20, 20, qRgb(0, 90, 90));
        WritePng(root / "food,drinks/tea.png", 30, 30, qRgb(10, 20, 30));
        WritePng(root / "señales/café.png", 30, 30, qRgb(40, 50, 60));
        WritePng(root / "señales/表.png", 30, 30, qRgb(70, 80, 90));
        // Folders without pictures must yield no album, and they also serve as a source with
        // nothing to use.
        fs::create_directories(root / "empty/nothing");
        WriteBytes(root / "readme.txt", "not a picture either");
    }

    fs::path Illust() const { return program / "illust"; }

    QTemporaryDir dir;
    fs::path root;
    fs::path program;
};

struct ExpectedAlbum
{
    std::vector<std::string> path;                            // names from the top level down
    std::vector<std::pair<std::string, std::string>> entries; // entry name, original picture
};

TEST_F(ClipArtTree, IndexLoadsIntoTheFolderTreeAndEveryEntryResolves)
{
    const mkalbums::ToolReport report = mkalbums::MakeIllustrations(root, Illust());
    ASSERT_TRUE(report.written);
    EXPECT_EQ(report.albums, 5);
    // Only the broken picture is reported. The text file is passed over silently, as it is no
    // picture by its name.
    ASSERT_EQ(report.skipped.size(), 1u);
    EXPECT_EQ(report.skipped[0], root / "animals/birds/broken.png");

    platform::VolumeList volumes(std::make_unique<NoMounts>());
    CAlbumContent content(volumes);
    ASSERT_TRUE(content.LoadAlbumIndex(Illust().string() + "/", "Illust.idx"));
    std::vector<std::string> top;
    for (const auto& node : content.GetAlbums())
        top.push_back(node->m_strName);
    // The package's categories by their Japanese names; a folder without one keeps its own.
    EXPECT_EQ(top, (std::vector<std::string>{"動物", "food，drinks", "señales"}));

    const ExpectedAlbum albums[] = {
        {{"動物", "動物"}, {{"cat.png", "animals/cat.png"}}},
        {{"動物", "鳥"}, {{"owl.png", "animals/birds/owl.png"}}},
        {{"動物", "哺乳類", "犬"},
         {{"dog.png", "animals/mammals/dogs/dog.png"},
          {"00001.png", "animals/mammals/dogs/deep/deeper/dog.png"},
          {"puppy.png", "animals/mammals/dogs/deep/deeper/puppy.png"}}},
        {{"food，drinks"}, {{"tea.png", "food,drinks/tea.png"}}},
        {{"señales"}, {{"00001.png", "señales/café.png"}, {"表.png", "señales/表.png"}}},
    };
    for (const ExpectedAlbum& expected : albums) {
        CAlbumInfo* node = content.FindAlbum(expected.path[0]);
        // The walk stops at the first name not found, and the assertion after the loop then
        // reports the missing album instead of following a null pointer.
        for (std::size_t level = 1; node && level < expected.path.size(); ++level)
            node = node->FindByName(expected.path[level]);
        ASSERT_NE(node, nullptr) << expected.path.back();
        EXPECT_FALSE(node->IsCategory()) << expected.path.back();
        EXPECT_EQ(node->m_nDisc, 1);
        // Opening an album replaces the entries of the one opened before, so the size check below
        // counts this album alone.
        ASSERT_TRUE(content.OpenAlbumThumbs(node)) << expected.path.back();
        ASSERT_EQ(content.GetEntries().size(), expected.entries.size()) << expected.path.back();
        for (std::size_t i = 0; i < expected.entries.size(); ++i) {
            const CAlbumObj& entry = *content.GetEntries()[i];
            EXPECT_EQ(entry.m_strName, expected.entries[i].first);
            const std::string found = content.FindEntryFile(entry, platform::FileExists);
            ASSERT_FALSE(found.empty()) << entry.m_strPath;
            // Comparing the bytes with the original picture shows that a renamed entry such as
            // 00001.png leads to the right file.
            EXPECT_EQ(ReadBytes(found), ReadBytes(root / expected.entries[i].second)) << entry.m_strName;
        }
    }
    // The wide picture's thumbnail fits 120 x 120 with its aspect.
    ASSERT_TRUE(content.OpenAlbumThumbs(content.FindAlbum("動物")->FindByName("動物")));
    EXPECT_EQ(content.GetEntries()[0]->GetWidth(), 120);
    EXPECT_EQ(content.GetEntries()[0]->GetHeight(), 60);
    // The broken picture has no link.
    for (const auto& [name, content] : Snapshot(Illust()))
        EXPECT_EQ(content.find("broken.png"), std::string::npos) << name;
}

TEST_F(ClipArtTree, WithoutTheClipArtFolderNothingIsWritten)
{
    // One source does not exist and the other has only empty folders; both must leave the program
    // folder as it was, without even a temporary folder.
    for (const fs::path& source : {dir.path().toStdString() + "/absent", (root / "empty").string()}) {
        const mkalbums::ToolReport report = mkalbums::MakeIllustrations(source, Illust());
        EXPECT_FALSE(report.written) << source;
        EXPECT_TRUE(fs::is_empty(program)) << source;
    }
}

TEST_F(ClipArtTree, AStoppedRunKeepsTheOldContent)
{
    ASSERT_TRUE(mkalbums::MakeIllustrations(root, Illust()).written);
    const std::map<std::string, std::string> before = Snapshot(Illust());
    ASSERT_FALSE(before.empty());

    // The new picture makes a finished run differ from the old content, so a stopped run that had
    // replaced anything would show in the comparison.
    WritePng(root / "animals/birds/robin.png", 30, 30, qRgb(1, 2, 3));
    const mkalbums::ToolReport stopped =
        mkalbums::MakeIllustrations(root, Illust(), [](int done, int) { return done < 1; });
    EXPECT_TRUE(stopped.stopped);
    EXPECT_FALSE(stopped.written);
    EXPECT_EQ(Snapshot(Illust()), before);
    // Nothing of the stopped run is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(program), fs::directory_iterator()), 1);

    // A run that ends replaces the old content whole.
    ASSERT_TRUE(mkalbums::MakeIllustrations(root, Illust()).written);
    const std::map<std::string, std::string> after = Snapshot(Illust());
    // Folders are numbered by album: the pictures directly in animals come first, those of birds
    // second.
    EXPECT_EQ(after.count("0002/robin.png"), 1u);
    EXPECT_EQ(std::distance(fs::directory_iterator(program), fs::directory_iterator()), 1);
}

TEST(AlbumNames, LinkNames)
{
    const auto kana = [](int count) {
        std::string s;
        for (int i = 0; i < count; ++i)
            s += "あ";
        return s;
    };
    struct Case
    {
        std::vector<std::string> files;
        std::vector<std::string> links;
    };
    const Case cases[] = {
        {{"a/cat.png", "b/cat.png", "c/Cat.PNG"}, {"cat.png", "00001.png", "Cat.PNG"}},
        // CP932 lacks é, and the wave dash comes back as a full-width tilde.
        {{"café.jpg", "〜.gif", "①.png"}, {"00001.jpg", "00002.gif", "①.png"}},
        // A file name takes 255 bytes: 83 kana and ".png" fit in UTF-8, 84 do not (CP932 would hold 135).
        {{kana(83) + ".png", kana(84) + ".png"}, {kana(83) + ".png", "00001.png"}},
        // A backslash would cut the name; a number already taken is passed over.
        {{"x/00001.png", "a\\b.png"}, {"00001.png", "00002.png"}},
        {{"表.png"}, {"表.png"}},
    };
    for (const Case& c : cases) {
        std::vector<fs::path> files(c.files.begin(), c.files.end());
        EXPECT_EQ(mkalbums::LinkNames(files), c.links) << c.files[0];
    }
}

TEST(AlbumNames, CategoriesOfTheClipArtPackageHaveJapaneseNames)
{
    const std::pair<const char*, const char*> cases[] = {
        {"animals", "動物"},
        {"birds", "鳥"},
        {"fish", "魚"},
        {"signs_and_symbols", "記号・標識"},
        {"Animals", "Animals"},
        {"lemon-theme", "lemon-theme"},
        {"", ""},
    };
    for (const auto& [folder, name] : cases)
        EXPECT_EQ(mkalbums::CategoryName(folder), name) << folder;
}

TEST(AlbumPlan, OwnPicturesBesideSubFoldersMakeAnAlbumOfTheFolderName)
{
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    // "tools" has pictures and a sub-folder of its own name; "office" only sub-folders without pictures.
    WritePng(root / "tools/hammer.png", 8, 8, qRgb(0, 0, 0));
    WritePng(root / "tools/tools/saw.png", 8, 8, qRgb(0, 0, 0));
    WritePng(root / "office/desk.png", 8, 8, qRgb(0, 0, 0));
    fs::create_directories(root / "office/empty");
    std::vector<std::array<std::string, 3>> categories;
    for (const mkalbums::AlbumPlan& plan : mkalbums::PlanAlbums(root))
        categories.push_back(plan.categories);
    // Unused levels are empty strings. The pictures directly in tools would form an album called
    // tools, but the sub-folder has that name already, so they get "tools (2)". Office stays a
    // single top-level album, since its only sub-folder has no pictures.
    const std::vector<std::array<std::string, 3>> expected = {
        {"office", "", ""}, {"tools", "tools (2)", ""}, {"tools", "tools", ""}};
    EXPECT_EQ(categories, expected);
}

TEST(AlbumTool, BackgroundsMakeAlbumsOfTheirFiles)
{
    QTemporaryDir dir;
    const fs::path bg = fs::path(dir.path().toStdString()) / "bg";
    const mkalbums::ToolReport report = mkalbums::MakeBackgrounds(bg, QSize(24, 34));
    ASSERT_TRUE(report.written);
    EXPECT_TRUE(report.skipped.empty());

    platform::VolumeList volumes(std::make_unique<NoMounts>());
    CAlbumContent content(volumes);
    ASSERT_TRUE(content.LoadAlbumIndex(bg.string() + "/", "BG.idx"));
    int entries = 0;
    for (const auto& album : content.GetAlbums()) {
        ASSERT_TRUE(content.OpenAlbumThumbs(album.get())) << album->m_strName;
        const fs::path folder = bg / album->m_strFolder;
        // Every picture of the album's folder is listed, and nothing else.
        EXPECT_EQ(static_cast<long>(content.GetEntries().size()),
                  std::distance(fs::directory_iterator(folder), fs::directory_iterator()) - 1)
            << album->m_strName;
        for (const auto& entry : content.GetEntries()) {
            // The stored path opens as it stands here, without the search through FindEntryFile
            // that the clip-art test uses.
            EXPECT_TRUE(platform::FileExists(entry->m_strPath)) << entry->m_strPath;
            EXPECT_EQ(QImage(QString::fromStdString(entry->m_strPath)).size(), QSize(24, 34));
        }
        entries += static_cast<int>(content.GetEntries().size());
    }
    // The sum over all albums must match the tool's own count, so a picture missing from the index
    // would be noticed.
    EXPECT_EQ(entries, report.pictures);
}

} // namespace
