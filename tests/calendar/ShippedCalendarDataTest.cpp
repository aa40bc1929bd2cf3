/*
 * Compares the shipped Holiday.ini and Wareki.ini with the generator that makes them and with
 * published dates. The generator is run again and matched byte for byte, then the files are loaded
 * by the calendar classes and asked day by day for 2001 to 2037. Further tests check the astronomy
 * underneath: leap months, solar terms, new moons and the Sun's longitude. The loaded tables are
 * shared between tests and only read, so a change to the rules or the astronomy calls for both
 * files to be generated again.
 */
#include "calendar/Holiday.h"
#include "calendar/Kyuureki.h"
#include "platform/cp932/Cp932.h"

#include "Astronomy.h"
#include "CalendarIni.h"
#include "HolidayRules.h"
#include "Lunisolar.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <cmath>
#include <string>

using namespace calendar_data;

namespace {

const QString kDataDir = QStringLiteral(PV2_FIXTURES_DIR "/../../data/");

// Gives an empty string when the file cannot be opened, so a missing file shows up as a mismatch
// with the generated text. The file is opened without text translation, which keeps its line ends
// as stored.
std::string ReadData(const char* name)
{
    QFile file(kDataDir + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

// Loaded on first use and kept for the later tests. A failed load is therefore reported only in
// the test that happens to ask first.
const CHoliday& ShippedHolidays()
{
    static const CHoliday table = [] {
        CHoliday holidays;
        EXPECT_TRUE(holidays.Load(kDataDir + "Holiday.ini"));
        return holidays;
    }();
    return table;
}

const CKyuureki& ShippedOldCalendar()
{
    static const CKyuureki tables = [] {
        CKyuureki old;
        EXPECT_TRUE(old.Load(kDataDir + "Wareki.ini"));
        return old;
    }();
    return tables;
}

std::string Utf8(const std::string& cp932)
{
    return platform::ToUtf8(cp932);
}

} // namespace

TEST(ShippedCalendarData, AFreshGeneratorRunEqualsTheCommittedFiles)
{
    EXPECT_EQ(MakeHolidayIni(ShippedCalendar()), ReadData("Holiday.ini"));
    EXPECT_EQ(MakeWarekiIni(ShippedCalendar()), ReadData("Wareki.ini"));
    const std::string holiday = ReadData("Holiday.ini");
    // The first line feed must have a carriage return just before it: with \r\n at 10, \n is found
    // at 11. A bare line feed fails, and so does a text without line ends.
    EXPECT_EQ(holiday.find("\r\n"), holiday.find('\n') - 1);
    EXPECT_EQ(holiday.front(), ';');
}

TEST(ShippedCalendarData, ConvertOnTheFileAgreesWithTheGeneratorEveryDay)
{
    const Lunisolar& calendar = ShippedCalendar();
    const CKyuureki& file = ShippedOldCalendar();
    for (long jdn = DayNumber(2001, 1, 1); jdn <= DayNumber(2037, 12, 31); ++jdn) {
        int y = 0, m = 0, d = 0;
        FromDayNumber(jdn, y, m, d);
        const OldDay expected = calendar.OldDateOf(jdn);
        OldDate got;
        // ASSERT stops at the first wrong day; one shifted month would otherwise report dozens of
        // days out of more than 13,000.
        ASSERT_TRUE(file.Convert(y, m, d, got)) << y << "-" << m << "-" << d;
        ASSERT_EQ(got.year, expected.year) << y << "-" << m << "-" << d;
        ASSERT_EQ(got.month, expected.month) << y << "-" << m << "-" << d;
        ASSERT_EQ(got.day, expected.day) << y << "-" << m << "-" << d;
        // The six-day cycle starts again with each old month. The 1st of month 1 gives 0, and the
        // 1st of month 12 gives 11 % 6 = 5.
        ASSERT_EQ(got.rokuyou, (expected.month - 1 + expected.day - 1) % 6);
    }
}

TEST(ShippedCalendarData, LeapMonthsAreThePublishedOnes)
{
    const std::vector<std::pair<int, int>> published = {
        {2001, 4}, {2004, 2}, {2006, 7}, {2009, 5}, {2012, 3}, {2014, 9},  {2017, 5},
        {2020, 4}, {2023, 2}, {2025, 6}, {2028, 5}, {2031, 3}, {2033, 11}, {2036, 6}};
    std::vector<std::pair<int, int>> found;
    // The generator's months may reach beyond the files' years, so they are filtered by old year.
    // The comparison also depends on their order, which must be chronological.
    for (const OldMonth& month : ShippedCalendar().Months()) {
        if (month.leap && month.year >= 2001 && month.year <= 2037)
            found.emplace_back(month.year, month.number);
    }
    EXPECT_EQ(found, published);
}

TEST(ShippedCalendarData, EventsNearMidnightFallOnTheObservatorysDays)
{
    const Lunisolar& calendar = ShippedCalendar();
    // New moon 2 December 2005 (00:01 JST), 夏至 21 June 2023 (23:58), 冬至 22 December 2025 (00:03).
    EXPECT_EQ(calendar.OldDateOf(DayNumber(2005, 12, 2)).day, 1);
    EXPECT_EQ(calendar.OldDateOf(DayNumber(2005, 12, 1)).day, 30);
    // Solar terms are numbered within the calendar year: 6 and 18 are the equinoxes, 12 and 24 the
    // solstices.
    EXPECT_EQ(calendar.TermDay(2023, 12), DayNumber(2023, 6, 21));
    EXPECT_EQ(calendar.TermDay(2025, 24), DayNumber(2025, 12, 22));
    OldDate old;
    // The old month that begins on 2 December has 29 days, so 31 December is already the 1st of
    // the next one.
    ASSERT_TRUE(ShippedOldCalendar().Convert(2005, 12, 31, old));
    EXPECT_EQ(old.month, 12);
    EXPECT_EQ(old.day, 1);
}

TEST(ShippedCalendarData, EquinoxDaysMatchTheApproximationFormula)
{
    const Lunisolar& calendar = ShippedCalendar();
    for (int year = 2001; year <= 2037; ++year) {
        const int leapShift = (year - 1980) / 4;
        // The cast cuts off the fraction. For 2024 the shift is 11, so spring gives 20.8431 +
        // 10.6565 - 11 = 20.4996, the 20th, and autumn 22.9053, the 22nd.
        const int spring = static_cast<int>(20.8431 + 0.242194 * (year - 1980) - leapShift);
        const int autumn = static_cast<int>(23.2488 + 0.242194 * (year - 1980) - leapShift);
        EXPECT_EQ(calendar.TermDay(year, 6), DayNumber(year, 3, spring)) << year;
        EXPECT_EQ(calendar.TermDay(year, 18), DayNumber(year, 9, autumn)) << year;
    }
}

TEST(ShippedCalendarData, HolidayFileAnswersThePublishedHolidays)
{
    struct Case
    {
        int year, month, day;
        const char* name;
    };
    // A null name marks a day that must not be a holiday. In 2008 the 4th of May is a Sunday and
    // the 5th is itself a holiday, so the substitute day falls on Tuesday the 6th.
    const Case cases[] = {
        {2019, 4, 29, "昭和の日"},     {2019, 4, 30, "国民の休日"},      {2019, 5, 1, "即位の日"},
        {2019, 5, 2, "国民の休日"},    {2019, 5, 3, "憲法記念日"},       {2019, 5, 4, "みどりの日"},
        {2019, 5, 5, "こどもの日"},    {2019, 5, 6, "振り替え休日"},     {2008, 5, 6, "振り替え休日"},
        {2020, 2, 24, "振り替え休日"}, {2021, 8, 9, "振り替え休日"},     {2009, 9, 22, "国民の休日"},
        {2015, 9, 22, "国民の休日"},   {2026, 9, 22, "国民の休日"},      {2032, 9, 21, "国民の休日"},
        {2037, 9, 22, "国民の休日"},   {2019, 10, 22, "即位礼正殿の儀"}, {2020, 7, 24, "スポーツの日"},
        {2021, 7, 23, "スポーツの日"}, {2006, 4, 29, "みどりの日"},      {2005, 5, 4, "国民の休日"},
        {2018, 12, 23, "天皇誕生日"},  {2020, 2, 23, "天皇誕生日"},      {2016, 8, 11, "山の日"},
        {2019, 12, 23, nullptr},       {2020, 10, 12, nullptr},          {2007, 5, 7, nullptr},
    };
    for (const Case& c : cases) {
        std::string name;
        const bool holiday = ShippedHolidays().GetHolidayName(c.year, c.month, c.day, name);
        EXPECT_EQ(holiday, c.name != nullptr) << c.year << "-" << c.month << "-" << c.day;
        // Only named cases are compared, because a null pointer cannot be compared as text.
        if (c.name)
            EXPECT_EQ(Utf8(name), c.name) << c.year << "-" << c.month << "-" << c.day;
    }
    EXPECT_EQ(ShippedHolidays().Records().size(), 19u);
}

TEST(ShippedCalendarData, TheFileHoldsEveryHolidayTheRulesGive)
{
    for (int year = 2001; year <= 2037; ++year) {
        const auto expected = HolidaysOfYear(ShippedCalendar(), year);
        for (long jdn = DayNumber(year, 1, 1); jdn <= DayNumber(year, 12, 31); ++jdn) {
            int y = 0, m = 0, d = 0;
            FromDayNumber(jdn, y, m, d);
            std::string name;
            const bool holiday = ShippedHolidays().GetHolidayName(y, m, d, name);
            const auto it = expected.find(jdn);
            // Works in both directions: a holiday missing from the file fails, and so does one the
            // rules do not give. Once it has passed, a true holiday means that it points at an
            // entry and may be read below.
            ASSERT_EQ(holiday, it != expected.end()) << y << "-" << m << "-" << d;
            if (holiday)
                EXPECT_EQ(Utf8(name), it->second) << y << "-" << m << "-" << d;
        }
    }
}

TEST(ShippedCalendarData, SunLongitudeAndNewMoonsStayNearKnownInstants)
{
    // Meeus' worked examples: the Sun on 1992 October 13.0 TD (199°54'21.818"), the new moon of 1977
    // February.
    EXPECT_NEAR(SunApparentLongitude(2448908.5), 199.906060, 1.0 / 3600);
    // The tolerances are one arc second above, 1/3600 of a degree, and one minute here, 1/1440 of
    // a day.
    EXPECT_NEAR(NewMoon(-283), 2443192.65118, 1.0 / 1440);
}
