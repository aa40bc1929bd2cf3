/*
 * Exercises an INI reader on bytes in memory and on a real file, looking values up by section and
 * key without regard to case.
 */
#include "platform/profile/PrivateProfile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

TEST(PrivateProfile, SectionsAndKeysIgnoreCaseCommentsAndLineEnds)
{
    platform::PrivateProfile profile;
    // The first Name wins over the later name, [ALPHA] adds to [Alpha], and [Broken opens a
    // section even without its closing bracket.
    profile.Parse("; header\r\n[Alpha]\r\nName = first \r\nname=second\r\n; x=1\r\n\r\n[beta]\nKey=\x95\x5c\n"
                  "no equals sign\n=empty key\n[ALPHA]\nOther=3\n[Broken\nK=v");
    EXPECT_EQ(profile.SectionNames(), (std::vector<std::string>{"Alpha", "beta", "Broken"}));
    EXPECT_EQ(profile.GetString("alpha", "NAME"), "first");
    EXPECT_EQ(profile.GetString("Alpha", "other"), "3");
    // The second byte is a backslash and has to come back as a plain byte, not as an escape.
    EXPECT_EQ(profile.GetString("BETA", "key"), "\x95\x5c");
    EXPECT_EQ(profile.GetString("Broken", "k"), "v");
    EXPECT_FALSE(profile.Find("Alpha", "x"));
    EXPECT_FALSE(profile.Find("Gamma", "Name"));
    EXPECT_EQ(profile.GetString("Gamma", "Name", "fallback"), "fallback");
}

TEST(PrivateProfile, MissingFileLoadsNothing)
{
    QTemporaryDir dir;
    platform::PrivateProfile profile;
    // A failed load is reported, and the same object can load another file afterwards.
    EXPECT_FALSE(profile.Load(dir.filePath("none.ini")));
    QFile file(dir.filePath("a.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[S]\r\nK=1\r\n");
    file.close();
    ASSERT_TRUE(profile.Load(file.fileName()));
    EXPECT_EQ(profile.GetString("s", "k"), "1");
}
