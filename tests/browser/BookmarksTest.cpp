/*
 * Checks how Bookmarks reads, changes and stores a list of folders in a profile whose ini file
 * lies in a temporary directory. The fixture writes the stored form by hand and reads it back
 * without Bookmarks, so a test can compare what is stored with what the object shows. The two
 * orders can differ, which is why both are looked at.
 */
#include "browser/Bookmarks.h"

#include "platform/profile/Profile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>

namespace {

class BookmarksTest : public ::testing::Test
{
protected:
    // The count is passed apart from the values so that a test can make them disagree. An empty
    // list rewrites the count alone and leaves earlier values in place.
    void Store(int count, const QStringList& values)
    {
        profile.WriteProfileInt("Bookmarks", "Count", count);
        for (int i = 0; i < values.size(); ++i)
            profile.WriteProfileText("Bookmarks", QStringLiteral("Bookmark%1").arg(i + 1), values[i]);
    }
    QStringList Stored()
    {
        QStringList values;
        const int count = profile.GetProfileInt("Bookmarks", "Count", 0);
        for (int i = 1; i <= count; ++i)
            values << profile.GetProfileText("Bookmarks", QStringLiteral("Bookmark%1").arg(i));
        return values;
    }
    QStringList Loaded()
    {
        Bookmarks bookmarks(profile);
        bookmarks.Load();
        return bookmarks.Items();
    }

    // Declared before the profile: members are initialised in this order, and the profile's path
    // is taken from dir.
    QTemporaryDir dir;
    platform::Profile profile{dir.filePath(QStringLiteral("settings.ini"))};
};

TEST_F(BookmarksTest, LoadingReadsOnlyValuesThatExistAndSortsWithoutRegardToCase)
{
    const QStringList stored{"/home/u/photos", "/data/Work", "/home/u/Photos", "/data/archive"};
    struct Case
    {
        const char* what;
        int count;
        QStringList loaded;
    };
    for (const Case& c : {Case{"all", 4, {"/data/archive", "/data/Work", "/home/u/Photos", "/home/u/photos"}},
                          Case{"the first two", 2, {"/data/Work", "/home/u/photos"}},
                          Case{"a count far past the values",
                               INT_MAX,
                               {"/data/archive", "/data/Work", "/home/u/Photos", "/home/u/photos"}},
                          Case{"a negative count", -5, {}}, Case{"none", 0, {}}}) {
        SCOPED_TRACE(c.what);
        Store(c.count, stored);
        EXPECT_EQ(Loaded(), c.loaded);
    }
    // A missing value ends the list, as the end of the stored values does.
    profile.DeleteProfileValue("Bookmarks", "Bookmark2");
    // Only the count is written, so Bookmark2 stays missing and reading ends after Bookmark1,
    // although Bookmark3 and Bookmark4 still exist.
    Store(4, {});
    EXPECT_EQ(Loaded(), (QStringList{"/home/u/photos"}));
    profile.WriteProfileText("Bookmarks", "Count", QStringLiteral("many"));
    EXPECT_TRUE(Loaded().isEmpty());
}

TEST_F(BookmarksTest, AddingPutsTheFolderFirstOnceFoldersDifferingInCaseAreTwo)
{
    Store(2, {"/b", "/a"});
    Bookmarks bookmarks(profile);
    bookmarks.Load();
    EXPECT_TRUE(bookmarks.Add(QStringLiteral("/home/u/Photos")));
    // Load turned the stored /b, /a into /a, /b; the new folder goes in front and is not sorted
    // among them.
    EXPECT_EQ(bookmarks.Items(), (QStringList{"/home/u/Photos", "/a", "/b"}));
    EXPECT_EQ(Stored(), bookmarks.Items());

    EXPECT_TRUE(bookmarks.Add(QStringLiteral("/home/u/photos")));
    // The same spelling again and an empty path are both refused, and the stored list below still
    // has four entries.
    EXPECT_FALSE(bookmarks.Add(QStringLiteral("/home/u/photos")));
    EXPECT_FALSE(bookmarks.Add(QString()));
    EXPECT_EQ(Stored(), (QStringList{"/home/u/photos", "/home/u/Photos", "/a", "/b"}));
    EXPECT_EQ(bookmarks.Find(QStringLiteral("/home/u/Photos")), 1);
    EXPECT_EQ(bookmarks.Find(QStringLiteral("/HOME/u/photos")), -1);
}

TEST_F(BookmarksTest, AnEditedListIsStoredInItsOrderAndShownSorted)
{
    Store(3, {"/c", "/a", "/b"});
    Bookmarks bookmarks(profile);
    bookmarks.Load();
    bookmarks.Replace({"/c", "/B"});
    EXPECT_EQ(Stored(), (QStringList{"/c", "/B"}));
    EXPECT_EQ(bookmarks.Items(), (QStringList{"/B", "/c"}));
    // The value past the new count stays in the profile and is not read.
    EXPECT_EQ(profile.GetProfileText("Bookmarks", "Bookmark3"), QStringLiteral("/b"));
    EXPECT_EQ(Loaded(), (QStringList{"/B", "/c"}));

    bookmarks.Replace({});
    // The default of -1 tells a stored zero from a missing count.
    EXPECT_EQ(profile.GetProfileInt("Bookmarks", "Count", -1), 0);
    EXPECT_TRUE(Loaded().isEmpty());
}

} // namespace
