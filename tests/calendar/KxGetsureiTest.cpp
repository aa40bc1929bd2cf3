/*
 * Checks the moon age calculation and the pictures chosen from it. A date leads through its Julian
 * day to an age in days, and the age leads to a bitmap id that LoadMoonPicture turns into an
 * image. Dates outside 1987 to 2037, or not in the calendar, give -1 instead of an age.
 */
#include "calendar/KxGetsurei.h"
#include "calendar/MoonPictures.h"

#include <gtest/gtest.h>

#include <set>

TEST(MoonAge, DatesOutsideTheRangeAnswerMinusOne)
{
    struct Case
    {
        int y, m, d;
        bool inside;
    };
    const Case cases[] = {{1986, 12, 31, false}, {2038, 1, 1, false},  {2001, 2, 30, false},
                          {2001, 1, 0, false},   {2001, 13, 1, false}, {2001, 2, 29, false},
                          {2004, 2, 29, true},   {1987, 1, 1, true},   {2037, 12, 31, true}};
    for (const Case& c : cases) {
        const double age = CKxGetsurei::GetMoonAge(c.y, c.m, c.d, nullptr, false, 12, 0, true);
        EXPECT_EQ(age >= 0, c.inside) << c.y << "-" << c.m << "-" << c.d;
        if (!c.inside)
            EXPECT_EQ(age, -1.0);
    }
}

TEST(MoonAge, JapanTimeIsNineHoursEarlierAndAgesAtNoonStayWithinThePictures)
{
    EXPECT_DOUBLE_EQ(CKxGetsurei::JulianDay(2000, 1, 1, 12, 0, false), 2451545.0);
    // Japan is nine hours ahead, so the same clock time lies 9 / 24 = 0.375 days earlier.
    EXPECT_DOUBLE_EQ(CKxGetsurei::JulianDay(2000, 1, 1, 12, 0, true), 2451545.0 - 0.375);
    for (int year = 1987; year <= 2037; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= CKxGetsurei::DaysInMonth(year, month); ++day) {
                const double age = CKxGetsurei::GetMoonAge(year, month, day, nullptr, false, 12, 0, true);
                ASSERT_GE(age, 0.0) << year << "-" << month << "-" << day;
                // Staying below 30 matters because the whole part of the age, 0 to 29, selects one
                // of thirty pictures.
                ASSERT_LT(age, 30.0) << year << "-" << month << "-" << day;
            }
        }
    }
    // 2 December 2005 is a new-moon day: a young moon at noon.
    int whole = -1;
    // The flag after the pointer decides what is delivered: the whole age when true, the picture
    // id when false.
    CKxGetsurei::GetMoonAge(2005, 12, 2, &whole, true, 12, 0, true);
    EXPECT_EQ(whole, 0);
    int picture = 0;
    CKxGetsurei::GetMoonAge(2005, 12, 2, &picture, false, 12, 0, true);
    EXPECT_EQ(picture, 7832);
}

TEST(MoonAge, PicturesCoverEveryAgeAndExist)
{
    // Ages beyond either end are clamped: -0.5 gives the new-moon picture, and 30.1 the same one
    // as 29.99.
    EXPECT_EQ(CKxGetsurei::PhaseBitmapId(-0.5), 7832);
    EXPECT_EQ(CKxGetsurei::PhaseBitmapId(29.99), 7835);
    EXPECT_EQ(CKxGetsurei::PhaseBitmapId(30.1), 7835);
    EXPECT_EQ(CKxGetsurei::PhaseBitmapId(14.2), 7825);
    std::set<int> ids;
    for (int age = 0; age < 30; ++age) {
        const int id = CKxGetsurei::PhaseBitmapId(age);
        ids.insert(id);
        const QImage picture = LoadMoonPicture(id);
        ASSERT_FALSE(picture.isNull()) << id;
        EXPECT_EQ(picture.pixel(0, 0), qRgb(0, 0, 0)) << id;
    }
    EXPECT_EQ(ids.size(), 30u);
    const QImage full = LoadMoonPicture(CKxGetsurei::PhaseBitmapId(14.5));
    const QImage fresh = LoadMoonPicture(CKxGetsurei::PhaseBitmapId(0.5));
    const QPoint centre(full.width() / 2, full.height() / 2);
    EXPECT_GT(qGray(full.pixel(centre)), 200);
    EXPECT_LT(qGray(fresh.pixel(centre)), 100);
    EXPECT_TRUE(LoadMoonPicture(1).isNull());
}
