/*
 * Tests a most-recent-first list of at most four file paths and its storage in a profile. Adding,
 * removing and repeating paths is checked in memory first. The later tests then send the list
 * through an INI file, where File1 holds the newest entry, and read it back with a fresh profile
 * and list.
 */
#include "platform/profile/RecentFileList.h"

#include "platform/profile/Profile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::Profile;
using platform::RecentFileList;

namespace {

// Builds the expected list from UTF-8 literals, newest path first.
std::vector<QString> paths(std::initializer_list<const char*> list)
{
    std::vector<QString> out;
    for (const char* p : list)
        out.push_back(QString::fromUtf8(p));
    return out;
}

TEST(ProfileRecentFileList, AddMovesToFrontDropsRepeatsAndKeepsFour)
{
    RecentFileList list;
    // An empty path is ignored and takes no slot.
    list.Add(QString());
    EXPECT_EQ(list.GetSize(), 0);

    for (const char* p : {"/d/a.pv2", "/d/b.pv2", "/d/c.pv2", "/d/d.pv2", "/d/e.pv2"})
        list.Add(QString::fromUtf8(p));
    // Five paths went in, so the oldest, /d/a.pv2, has dropped off the end.
    EXPECT_EQ(list.Paths(), paths({"/d/e.pv2", "/d/d.pv2", "/d/c.pv2", "/d/b.pv2"}));

    list.Add(QStringLiteral("/d/c.pv2"));
    EXPECT_EQ(list.Paths(), paths({"/d/c.pv2", "/d/e.pv2", "/d/d.pv2", "/d/b.pv2"}));

    // Paths differing in case are different files here.
    list.Add(QStringLiteral("/d/C.pv2"));
    EXPECT_EQ(list.Paths(), paths({"/d/C.pv2", "/d/c.pv2", "/d/e.pv2", "/d/d.pv2"}));

    list.Remove(1);
    // Only index 1 exists here and removes /d/c.pv2; indexes past the end or below zero leave the
    // list alone.
    list.Remove(7);
    list.Remove(-1);
    EXPECT_EQ(list.Paths(), paths({"/d/C.pv2", "/d/e.pv2", "/d/d.pv2"}));
}

TEST(ProfileRecentFileList, RelativePathsBecomeAbsolute)
{
    RecentFileList list;
    list.Add(QStringLiteral("x/../doc.pv2"));
    // Both spellings resolve to the same absolute path, so the second Add counts as a repeat.
    list.Add(QDir::current().filePath(QStringLiteral("doc.pv2")));
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_EQ(list.Paths()[0], QDir::current().filePath(QStringLiteral("doc.pv2")));
}

TEST(ProfileRecentFileList, SavesAndLoadsThroughTheProfile)
{
    QTemporaryDir dir;
    const QString iniPath = dir.filePath(QStringLiteral("profile.ini"));
    {
        Profile profile(iniPath);
        RecentFileList list;
        // The names cover a kanji, a comma that an INI value could split on, and a character
        // outside the 16-bit range.
        for (const char* p : {"/home/u/一.pv2", "/home/u/a,b.pv2", "/home/u/😀.pv2", "/home/u/d.pv2"})
            list.Add(QString::fromUtf8(p));
        list.Save(profile);
    }
    {
        Profile profile(iniPath);
        RecentFileList list;
        list.Load(profile);
        EXPECT_EQ(list.Paths(),
                  paths({"/home/u/d.pv2", "/home/u/😀.pv2", "/home/u/a,b.pv2", "/home/u/一.pv2"}));

        // A shorter list leaves no stale entries behind.
        list.Remove(0);
        list.Remove(0);
        list.Save(profile);
    }
    QFile file(iniPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The spaces of the section name are stored percent-encoded.
    EXPECT_TRUE(text.contains(QStringLiteral("[Recent%20File%20List]\nFile1=")));
    EXPECT_TRUE(text.contains(QStringLiteral("File2=")));
    EXPECT_FALSE(text.contains(QStringLiteral("File3")));

    Profile profile(iniPath);
    RecentFileList list;
    // Load replaces what the list held, so this entry must be gone afterwards.
    list.Add(QStringLiteral("/old.pv2"));
    list.Load(profile);
    EXPECT_EQ(list.Paths(), paths({"/home/u/a,b.pv2", "/home/u/一.pv2"}));
}

TEST(ProfileRecentFileList, LoadSkipsEmptyAndRepeatedValues)
{
    QTemporaryDir dir;
    const QString iniPath = dir.filePath(QStringLiteral("profile.ini"));
    {
        QFile file(iniPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "[recent%20file%20list]\nfile1=/a.pv2\nFile2=\nFILE3=/a.pv2\nFile4=/b.pv2\nFile5=/c.pv2\n");
    }
    Profile profile(iniPath);
    RecentFileList list;
    list.Load(profile);
    // File2 is empty and FILE3 repeats file1, so both are skipped. File5 is not read although only
    // two paths were found: the limit of four applies to the key numbers, not to the accepted
    // paths.
    EXPECT_EQ(list.Paths(), paths({"/a.pv2", "/b.pv2"}));
}

} // namespace
