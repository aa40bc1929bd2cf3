/*
 * Loads the holiday and old calendar tables from short ini texts and checks what they answer, with
 * well formed and with damaged entries. The texts are written in UTF-8 and turned into CP932
 * before parsing, and names are turned back for comparison. A table is loaded once and then only
 * queried. A failed lookup has to be reported as such, not answered with a date or name made up
 * from a damaged line.
 */
#include "calendar/Holiday.h"
#include "calendar/Kyuureki.h"
#include "platform/cp932/Cp932.h"
#include "platform/profile/PrivateProfile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

platform::PrivateProfile Ini(const char* utf8)
{
    platform::PrivateProfile profile;
    profile.Parse(platform::FromUtf8(utf8));
    return profile;
}

CHoliday Holidays(const char* utf8)
{
    CHoliday table;
    table.Load(Ini(utf8));
    return table;
}

std::string Name(const CHoliday& table, int y, int m, int d)
{
    // "-" stands for a day without a holiday, so it cannot be mixed up with a holiday whose name
    // is empty.
    std::string name;
    return table.GetHolidayName(y, m, d, name) ? platform::ToUtf8(name) : std::string("-");
}

} // namespace

TEST(HolidayTable, NotesNameTheFollowingDayAndDamagedValuesStaySane)
{
    const CHoliday table =
        Holidays("[A]\nName=元日\n2001=1/1\n2005=5/3/国民の休日\n"
                 "[B]\nname=大晦日\n2001=12/31/振り替え休日\n2002=garbage\n2003=99999999999/5\n"
                 "2004=3\n"
                 "[C]\nName=とても長い祝日の名前です\n2002=6/1\n2003=7/1/other\n");
    // A value is month/day, with an optional note. For 2005 the record names 3 May and its note
    // names the 4th, while the note "other" adds nothing to 2 July 2003. The long name keeps seven
    // characters of two bytes, 14 in all, because the eighth would end at byte 16. "2004=3" has no
    // day and must not match day 0.
    struct Case
    {
        int y, m, d;
        const char* name;
    };
    const Case cases[] = {
        {2001, 1, 1, "元日"},
        {2001, 1, 2, "-"},
        {2005, 5, 3, "元日"},
        {2005, 5, 4, "国民の休日"},
        {2001, 12, 31, "大晦日"},
        {2001, 12, 32, "-"},
        {2001, 1, 32, "-"},
        {2002, 6, 1, "とても長い祝日"}, // cut to 15 bytes at a character
        {2003, 7, 1, "とても長い祝日"},
        {2003, 7, 2, "-"},
        {2000, 1, 1, "-"},
        {2038, 1, 1, "-"},
        {2001, 13, 1, "-"},
        {2001, 1, 0, "-"},
        {2004, 3, 0, "-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Name(table, c.y, c.m, c.d), c.name) << c.y << "-" << c.m << "-" << c.d;
}

TEST(HolidayTable, ARecordWithoutADateThatYearIsPassedOver)
{
    // The middle record has no entry for 2001. The search has to go on past it to the third one
    // instead of giving up.
    const CHoliday table = Holidays("[First]\nName=元日\n2001=1/1\n[Gap]\nName=ない日\n2002=2/2\n"
                                    "[Later]\nName=後の日\n2001=3/3\n");
    EXPECT_EQ(Name(table, 2001, 3, 3), "後の日");
    EXPECT_EQ(Name(CHoliday(), 2001, 1, 1), "-");
}

namespace {

// One old year 2004/2005 around a leap month: old 2004 months 1..12 and 2005's first months.
const char* kWareki = "[AD2OS]\n"
                      "2005=11/21,12/23,1/21,2/23,3/23,4/25,5/25,6/27,7/28,8/28,9/30,10/30\n"
                      "2004=12/10,1/11,2/11,2/12,3/13,4/14,5/14,6/16,7/17,8/18,9/19,10/20\n"
                      "2006=12/2,1/4,2/2,3/4,4/5,5/6,6/7,7/8,閏7/10,8/10,9/11,10/11\n"
                      "[OS2AD]\n"
                      "2003=2/1,3/3,4/2,5/1,5/31,6/30,7/29,8/28,9/26,10/25,11/24,12/23\n"
                      "2004=1/22,閏月/1,4/19,5/19,6/18,7/17,8/16,9/14,10/14,11/12,12/12,1/10\n"
                      "2005=2/9,3/10,4/9,5/8,6/7,7/6,8/5,9/4,10/3,11/2,12/2,12/31\n"
                      "2006=1/29,2/28,3/29,4/28,5/27,6/26,閏月/99,8/24,9/22,10/22,11/21,12/20\n"
                      "[LEAP_MONTH]\n01=2/20,3/21\n02=0/0\n"
                      "[ROKUYOU]\n01=0\n02=1\n03=2\n04=3\n05=4\n06=5\n07=0\n08=1\n09=2\n10=3\n11=4\n12=5\n"
                      "[24SEKKI_03]\n2004=5/5,20/6\n2005=20/6,20/7\n"
                      "[ZASSETSU_03]\n2005=17/64,17/128,0/0\n2004=17/1,17/32,0/0\n";

// AD2OS gives the old date of the first day of each month, OS2AD the day on which each old month
// starts. An entry marked as a leap month points to a numbered line in LEAP_MONTH.
CKyuureki OldCalendar()
{
    CKyuureki old;
    old.Load(Ini(kWareki));
    return old;
}

} // namespace

TEST(OldCalendar, ConvertFollowsTheTables)
{
    const CKyuureki old = OldCalendar();
    struct Case
    {
        int y, m, d;
        bool ok;
        int oy, om, od;
    };
    // Days are added to the AD2OS entry: 20 March 2004 is 2/11 plus 19, so 2/30. Once an old month
    // has started, counting restarts from there: 30 December 2005 is 28 days after the start on
    // 12/2, so 11/29.
    const Case cases[] = {
        {2005, 1, 1, true, 2004, 11, 21}, // (12 or 11, n) on 1 January: the year before
        {2005, 12, 1, true, 2005, 10, 30},
        {2005, 12, 2, true, 2005, 11, 1}, // the day a month starts
        {2005, 12, 30, true, 2005, 11, 29},
        {2005, 12, 31, true, 2005, 12, 1}, // the later of two starts in one month
        {2004, 1, 1, true, 2003, 12, 10},
        {2004, 3, 20, true, 2004, 2, 30},
        {2004, 3, 21, true, 2004, 2, 1}, // leap month: same number as the month before
        {2004, 4, 18, true, 2004, 2, 29},
        {2004, 4, 19, true, 2004, 3, 1},
        {2004, 2, 19, true, 2004, 1, 29},
        {2006, 8, 24, false, 0, 0, 0}, // a leap mark naming no entry
        {2000, 12, 31, false, 0, 0, 0},
        {2038, 1, 1, false, 0, 0, 0},
        {2010, 5, 5, false, 0, 0, 0}, // no row: old month 0
    };
    for (const Case& c : cases) {
        OldDate date;
        // A marker to show that a failed Convert leaves the caller's date untouched.
        date.year = -1;
        const bool ok = old.Convert(c.y, c.m, c.d, date);
        EXPECT_EQ(ok, c.ok) << c.y << "-" << c.m << "-" << c.d;
        if (!ok) {
            EXPECT_EQ(date.year, -1);
            continue;
        }
        EXPECT_EQ(date.year, c.oy) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(date.month, c.om) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(date.day, c.od) << c.y << "-" << c.m << "-" << c.d;
    }
}

TEST(OldCalendar, SixDayTermsAndSeasonalNames)
{
    const CKyuureki old = OldCalendar();
    OldDate date;
    ASSERT_TRUE(old.Convert(2005, 3, 20, date));
    EXPECT_EQ(date.solarTerm, 7); // both pairs on the day: the second wins
    // Two entries for the 17th, 64 and 128, are combined as bits, and the name joins both.
    ASSERT_TRUE(old.Convert(2005, 3, 17, date));
    EXPECT_EQ(platform::ToUtf8(CKyuureki::SeasonalDayName(date.seasonalBits)), "社日／彼岸");
    ASSERT_TRUE(old.Convert(2004, 3, 17, date));
    // 1 and 32 combine to 33 in the same way, but this combination has no name, so the text is
    // empty.
    EXPECT_EQ(date.seasonalBits, 33);
    EXPECT_EQ(CKyuureki::SeasonalDayName(date.seasonalBits), "");
    // Month 6 starts at 5: its second day wraps to 0.
    ASSERT_TRUE(old.Convert(2005, 7, 7, date));
    EXPECT_EQ(date.month, 6);
    EXPECT_EQ(date.day, 2);
    // Old month 6 starts on 6 July, so the 7th is its day 2, and 5 + 1 modulo 6 gives 0, the first
    // name.
    EXPECT_EQ(platform::ToUtf8(CKyuureki::RokuyouName(date.rokuyou)), "先勝");
    EXPECT_EQ(platform::ToUtf8(CKyuureki::SolarTermName(24)), "冬至");
    // 24 is the last valid number; past the end the answer is empty.
    EXPECT_EQ(CKyuureki::SolarTermName(25), "");
}

TEST(OldCalendar, DamagedLinesGiveFalseOrSaneAnswers)
{
    CKyuureki old;
    old.Load(Ini("[AD2OS]\n2005=0/5,99999999999/3,x,13/1,5/40\n"
                 "[OS2AD]\n2005=2/9,3/10,4/9,5/8,6/7,7/6,8/5,9/4,10/3,11/2,12/2,12/31\n"
                 "[ROKUYOU]\n01=2147483647\n"));
    OldDate date;
    // January has month 0, February a number too large for an int, March no number, April month
    // 13, May day 40, and June no entry at all.
    for (int month = 1; month <= 6; ++month)
        EXPECT_FALSE(old.Convert(2005, month, 1, date)) << month;
    // A calendar that was never loaded has to answer false too.
    EXPECT_FALSE(CKyuureki().Convert(2005, 1, 1, date));
}
