/*
 * Checks how AddRecentFont changes a caller's vector of font names in place, oldest first. A full
 * list is trimmed before the new name is looked up, so the length can reach eleven between calls.
 */
#include "ui/RecentFonts.h"

#include <gtest/gtest.h>

namespace {

// Faces(2, 3) gives F2, F3, F4.
std::vector<std::string> Faces(int first, int count)
{
    std::vector<std::string> faces;
    for (int i = first; i < first + count; ++i)
        faces.push_back("F" + std::to_string(i));
    return faces;
}

// Names compare by case, so "a" is added beside "A"; an empty name is ignored.
TEST(RecentFonts, NewNamesAppendAndChosenNamesKeepTheirPlace)
{
    std::vector<std::string> recent;
    AddRecentFont(recent, "");
    EXPECT_TRUE(recent.empty());
    AddRecentFont(recent, "A");
    AddRecentFont(recent, "B");
    AddRecentFont(recent, "A");
    AddRecentFont(recent, "a");
    EXPECT_EQ(recent, (std::vector<std::string>{"A", "B", "a"}));
}

TEST(RecentFonts, ListGrowsToElevenAndIsCutToTenBeforeTheNextName)
{
    std::vector<std::string> recent = Faces(0, 10);
    AddRecentFont(recent, "F10");
    EXPECT_EQ(recent, Faces(0, 11));
    // Eleven names are cut to F1..F10 first, then F11 is appended, which again makes eleven.
    AddRecentFont(recent, "F11");
    EXPECT_EQ(recent, Faces(1, 11));
    // The same face again only loses the oldest entry of a full list.
    AddRecentFont(recent, "F5");
    EXPECT_EQ(recent, Faces(2, 10));
    AddRecentFont(recent, "F5");
    EXPECT_EQ(recent, Faces(2, 10));
    // An empty name does not even trim.
    recent = Faces(0, 11);
    AddRecentFont(recent, "");
    EXPECT_EQ(recent.size(), 11u);
}

} // namespace
