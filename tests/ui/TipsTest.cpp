/*
 * Checks that a tip's size comes from the menu height and a character count.
 */
#include "ui/Tips.h"

#include <gtest/gtest.h>

namespace {

TEST(Tips, SizeIsHalfAMenuHeightPerCharacter)
{
    // 19 × 20 / 2 is 190; 19 × 3 / 2 is 28 with the half dropped.
    EXPECT_EQ(CTips::SizeFor(19, 20), QSize(190, 19));
    EXPECT_EQ(CTips::SizeFor(19, 3), QSize(28, 19));
    CTips tips;
    ASSERT_TRUE(tips.Create(nullptr, 20, 19));
    EXPECT_EQ(tips.size(), QSize(190, 19));
    tips.ShowAt(40, 50, QStringLiteral("12.5 mm"));
    EXPECT_EQ(tips.pos(), QPoint(40, 50));
    // The seven-character text does not shrink the tip: the size set by Create for 20 characters
    // stays.
    EXPECT_EQ(tips.size(), QSize(190, 19));
    EXPECT_EQ(tips.GetText(), QStringLiteral("12.5 mm"));
    EXPECT_GT(CTips::SystemMenuHeight(), 0);
}

} // namespace
