/*
 * Runs CThumbnailBuilder::Build on PNG files in a temporary folder and reads the package back
 * through CAlbumContent, so writer and reader are checked together. The progress callback both
 * reports turns and decides whether the build goes on. A build that is stopped must leave the
 * earlier package readable and no stray files in the folder.
 */
#include "browser/ThumbnailBuilder.h"

#include "browser/AlbumContent.h"
#include "browser/BrowserTestSupport.h"
#include "platform/CodecTestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>

using browsertest::FakeVolumes;
using browsertest::WriteFile;

namespace {

struct BuilderFixture : testing::Test
{
    codectest::TempFolder folder;
    std::string package = folder.path("Thumbs.mh3");

    // Returns the full path. The mask keeps samples within a byte, as x + y passes 255 in the
    // larger pictures.
    std::string Png(const std::string& name, int width, int height)
    {
        codectest::PngFile png;
        png.width = width;
        png.height = height;
        png.colorType = PNG_COLOR_TYPE_RGBA;
        const std::string path = folder.path(name);
        EXPECT_TRUE(
            codectest::WritePng(path, png, [](int x, int y, int c) { return unsigned(x + y + c) & 0xFF; }));
        return path;
    }

    // The package's entries as the album page reads them.
    std::vector<std::unique_ptr<CAlbumObj>> Read()
    {
        // The content object is local, so the entries are moved out to outlive it. The folder
        // passed on keeps its trailing slash.
        FakeVolumes volumes;
        CAlbumContent content(volumes.list);
        content.OpenThumbFile(package.substr(0, package.rfind('/') + 1), "Thumbs.mh3");
        return std::move(content.GetEntries());
    }
};

} // namespace

TEST_F(BuilderFixture, EveryReadablePictureBecomesAThumbnailWithinTheCell)
{
    // The second field is the name stored in the package and may differ from the file's. The
    // snowman has no CP932 code, yet its name must come back unchanged.
    const std::vector<CThumbnailBuilder::Picture> pictures{
        {Png("wide.png", 640, 480), "wide.png"},
        {folder.path("broken.png"), "broken.png"},
        {Png("small.png", 30, 20), "小さい.png"},
        {Png("snow.png", 10, 10), "snow☃.png"},
    };
    ASSERT_TRUE(WriteFile(folder.path("broken.png"), "\x89PNG\r\n"));
    std::vector<std::pair<int, int>> turns;
    const CThumbnailBuilder::Result result =
        CThumbnailBuilder::Build(pictures, package, [&](int done, int total) {
            turns.emplace_back(done, total);
            return true;
        });
    EXPECT_TRUE(result.written);
    // Skipped pictures are listed by path, not by entry name, and still take a turn in the
    // progress count.
    EXPECT_EQ(result.skipped, std::vector<std::string>{folder.path("broken.png")});
    // One turn per picture; the last one is repeated for as long as the disk takes to store the package.
    ASSERT_GE(turns.size(), 4u);
    EXPECT_EQ(std::vector(turns.begin(), turns.begin() + 4),
              (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
    for (std::size_t i = 4; i < turns.size(); ++i)
        EXPECT_EQ(turns[i], std::make_pair(4, 4));

    const auto entries = Read();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0]->m_strName, "wide.png");
    // 640 by 480 shrinks by 16/3 to 120 by 90; the 30 by 20 picture already fits and is not
    // enlarged.
    EXPECT_EQ(entries[0]->GetWidth(), 120);
    EXPECT_EQ(entries[0]->GetHeight(), 90);
    EXPECT_EQ(entries[1]->m_strName, "小さい.png");
    EXPECT_EQ(entries[1]->GetWidth(), 30);
    EXPECT_EQ(entries[2]->m_strName, "snow☃.png");
}

TEST_F(BuilderFixture, AStoppedBuildKeepsTheOldPackage)
{
    ASSERT_TRUE(CThumbnailBuilder::Build({{Png("old.png", 8, 8), "old.png"}}, package).written);
    const std::vector<CThumbnailBuilder::Picture> pictures{{Png("a.png", 8, 8), "a.png"},
                                                           {Png("b.png", 8, 8), "b.png"}};
    // Stopped after the first picture, or at the last turn, while the finished package is being stored.
    for (const int stopAt : {1, 2}) {
        // False stops the build: with stopAt 1 the first turn already returns it, with 2 the first
        // passes and the second stops.
        const auto result =
            CThumbnailBuilder::Build(pictures, package, [&](int done, int) { return done < stopAt; });
        EXPECT_FALSE(result.written);
        const auto entries = Read();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0]->m_strName, "old.png");
    }
    // No temporary file is left behind.
    EXPECT_EQ(QDir(QString::fromStdString(folder.path(""))).entryList(QDir::Files, QDir::Name),
              (QStringList{"Thumbs.mh3", "a.png", "b.png", "old.png"}));
    // A target folder that does not exist is reported through written; no callback is needed.
    EXPECT_FALSE(CThumbnailBuilder::Build(pictures, folder.path("no/such/folder/Thumbs.mh3")).written);
}
