/*
 * Checks how guide positions are saved, loaded, shown and removed. Each direction is stored in the
 * profile as a count followed by numbered entries, and GuidelineData records whether guides are
 * on. Saving and loading use the same keys, so the tests either pass guides through both or write
 * the entries by hand to see what loading accepts.
 */
#include "edit/ViewGuides.h"

#include "platform/profile/Profile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ViewGuidesTest : public ::testing::Test
{
protected:
    // Must stay ahead of the profile: members are built in order and destroyed in reverse, so the
    // directory exists when the profile takes its path and outlives it.
    QTemporaryDir dir;
    platform::Profile profile{dir.filePath("settings.ini")};
};

TEST_F(ViewGuidesTest, SavedPositionsAreTruncatedAndLoadBack)
{
    ViewGuides guides;
    guides.Horizontal() = {12.7, -30.2};
    guides.Vertical() = {1050.9};
    guides.SaveGuideLines(profile);
    EXPECT_EQ(profile.GetProfileInt("Config", "HorzCount", -1), 2);
    EXPECT_EQ(profile.GetProfileInt("Config", "HorzLine0", 0), 12);
    // Truncation goes toward zero: -30.2 becomes -30, where rounding down would give -31.
    EXPECT_EQ(profile.GetProfileInt("Config", "HorzLine1", 0), -30);
    EXPECT_EQ(profile.GetProfileInt("Config", "VertCount", -1), 1);
    EXPECT_EQ(profile.GetProfileInt("Config", "VertLine0", 0), 1050);

    ViewGuides loaded;
    loaded.LoadGuideLines(profile);
    EXPECT_EQ(loaded.Horizontal(), (std::vector<double>{12, -30}));
    EXPECT_EQ(loaded.Vertical(), (std::vector<double>{1050}));
}

TEST_F(ViewGuidesTest, FewerGuidesLeaveOldEntriesThatTheCountHides)
{
    ViewGuides guides;
    guides.Horizontal() = {1, 2, 3};
    guides.SaveGuideLines(profile);
    guides.Horizontal() = {7};
    guides.SaveGuideLines(profile);
    // The second save sets the count to 1 and rewrites entry 0, leaving the old 3 in entry 2.
    // Loading must therefore stop at the count and not look for further entries.
    EXPECT_EQ(profile.GetProfileInt("Config", "HorzLine2", 0), 3);
    ViewGuides loaded;
    loaded.LoadGuideLines(profile);
    EXPECT_EQ(loaded.Horizontal(), (std::vector<double>{7}));
}

TEST_F(ViewGuidesTest, LoadingFillsOnlyEmptyListsAndIgnoresAbsurdCounts)
{
    profile.WriteProfileInt("Config", "HorzCount", 1);
    profile.WriteProfileInt("Config", "HorzLine0", 40);
    profile.WriteProfileInt("Config", "VertCount", 1);
    profile.WriteProfileInt("Config", "VertLine0", 50);
    ViewGuides guides;
    guides.Horizontal() = {5};
    guides.LoadGuideLines(profile);
    // The two lists are judged separately: the horizontal one already holds 5 and ignores the
    // stored 40, while the empty vertical one takes 50.
    EXPECT_EQ(guides.Horizontal(), (std::vector<double>{5}));
    EXPECT_EQ(guides.Vertical(), (std::vector<double>{50}));

    // A negative or enormous count yields no guides instead of being used as a loop limit.
    for (int count : {-3, 2000000000}) {
        profile.WriteProfileInt("Config", "HorzCount", count);
        ViewGuides damaged;
        damaged.LoadGuideLines(profile);
        EXPECT_TRUE(damaged.Horizontal().empty()) << count;
    }
}

TEST_F(ViewGuidesTest, ShowingGuidesCrossesThePageCentreAndAgainRemovesThem)
{
    ViewGuides guides;
    const RECT page{0, 0, 2100, 2970};
    guides.ToggleGuides(page, profile);
    // A horizontal guide is a y position, 2970 / 2 = 1485; a vertical one is an x position, 2100 /
    // 2 = 1050.
    EXPECT_EQ(guides.Horizontal(), (std::vector<double>{1485}));
    EXPECT_EQ(guides.Vertical(), (std::vector<double>{1050}));
    EXPECT_EQ(profile.GetProfileInt("Config", "GuidelineData", -1), 1);

    // An extra guide shows that the second toggle clears the lists completely, not just the two
    // centre guides.
    guides.Vertical().push_back(300);
    guides.ToggleGuides(page, profile);
    EXPECT_FALSE(guides.HasGuides());
    EXPECT_EQ(profile.GetProfileInt("Config", "GuidelineData", -1), 0);
}

TEST_F(ViewGuidesTest, RemoveEmptiesBothLists)
{
    ViewGuides guides;
    guides.Horizontal() = {1};
    guides.Vertical() = {2, 3};
    // Starting from 1 shows that the removal itself writes the 0.
    profile.WriteProfileInt("Config", "GuidelineData", 1);
    guides.RemoveGuides(profile);
    EXPECT_FALSE(guides.HasGuides());
    EXPECT_EQ(profile.GetProfileInt("Config", "GuidelineData", -1), 0);
}

TEST_F(ViewGuidesTest, PositionsBeyondTheIntRangeAreStoredAtItsEnds)
{
    ViewGuides guides;
    // Converting a double outside the int range is undefined in C++, so these values have to be
    // limited before the conversion.
    guides.Horizontal() = {1e12, -1e12};
    guides.SaveGuideLines(profile);
    EXPECT_EQ(profile.GetProfileInt("Config", "HorzLine0", 0), INT_MAX);
    EXPECT_EQ(profile.GetProfileInt("Config", "HorzLine1", 0), INT_MIN);
}

} // namespace
