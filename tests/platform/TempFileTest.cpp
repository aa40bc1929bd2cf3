/*
 * Tests the making of temporary files, each in a fresh folder that goes away with the fixture. The
 * file must be new, empty and private, and its number moves on past names already taken.
 */
#include "platform/files/TempFile.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class TempFileTest : public ::testing::Test
{
protected:
    std::string Folder() const { return m_dir.path().toStdString(); }
    std::string Path(const char* name) const { return Folder() + "/" + name; }

    void Touch(const std::string& path) const
    {
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0) << path;
        ::close(fd);
    }

    QTemporaryDir m_dir;
};

TEST_F(TempFileTest, CreatesAPrivateEmptyFileInTheTemporaryFolder)
{
    const QByteArray oldTmp = qgetenv("TMPDIR");
    // The closing slash checks that the path is joined without doubling it; the pattern below
    // allows just one.
    qputenv("TMPDIR", QByteArray::fromStdString(Folder() + "/"));
    std::string first;
    std::string second;
    const bool madeFirst = MakeTempFileName(first);
    const bool madeSecond = MakeTempFileName(second);
    // Put back before the assertions, since a failing ASSERT leaves the test at once.
    qputenv("TMPDIR", oldTmp);

    ASSERT_TRUE(madeFirst);
    ASSERT_TRUE(madeSecond);
    EXPECT_NE(first, second);
    // The folder's own regex characters are escaped so that they match literally.
    const std::regex name(std::regex_replace(Folder(), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                          R"(/~Kx[0-9A-F]{4}\.tmp)");
    for (const std::string& path : {first, second}) {
        EXPECT_TRUE(std::regex_match(path, name)) << path;
        struct stat st
        {
        };
        ASSERT_EQ(::lstat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_size, 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
}

TEST_F(TempFileTest, TakenNamesAndLinksAreSkippedWrappingAtTheTop)
{
    Touch(Path("~KxFFFE.tmp"));
    const std::string victim = Path("victim");
    // The link's target does not exist, so opening through the link would create it and give the
    // mistake away.
    ASSERT_EQ(::symlink(victim.c_str(), Path("~KxFFFF.tmp").c_str()), 0);

    std::string out;
    // FFFE is a file and FFFF a link, so the search wraps to 0000.
    ASSERT_TRUE(MakeTempFileNameIn(Folder(), 0xFFFE, out));
    EXPECT_EQ(out, Path("~Kx0000.tmp"));
    EXPECT_NE(::access(victim.c_str(), F_OK), 0) << "the link was followed";

    ASSERT_TRUE(MakeTempFileNameIn(Folder(), 0x12AB, out));
    EXPECT_EQ(out, Path("~Kx12AB.tmp"));
}

TEST_F(TempFileTest, FailsWhenTheFolderRefusesTheFile)
{
    std::string out = "unchanged";
    EXPECT_FALSE(MakeTempFileNameIn(Path("missing"), 0, out));
    EXPECT_EQ(out, "unchanged");
}

} // namespace
