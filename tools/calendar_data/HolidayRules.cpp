/*
 * Works out the holidays of a year from a table of rules, one per named holiday. NamedHolidays
 * runs the table for a year, and RestDays then derives the substitute and citizens' days from that
 * result, so it has to come second. The two public functions share both steps: one arranges the
 * dates by rule for the ini file, with a note where the following day is a rest day, the other
 * lists a year's days by day number. A rule's place in the table links the steps.
 */
#include "HolidayRules.h"

#include "Astronomy.h"
#include "Lunisolar.h"

#include <functional>

namespace calendar_data {

namespace {

constexpr const char* kSubstitute = "振り替え休日";
constexpr const char* kCitizens = "国民の休日";

// The nth Monday of a month.
long NthMonday(int year, int month, int n)
{
    const long first = DayNumber(year, month, 1);
    // Days from the 1st to the first Monday; the + 7 keeps the remainder from going negative.
    // January 2002 starts on a Tuesday (2), so the offset is 6 and the second Monday is 1 + 6 + 7
    // = the 14th.
    const int offset = (1 - Weekday(first) + 7) % 7;
    return first + offset + 7 * (n - 1);
}

struct Rule
{
    const char* key;
    const char* name;
    // The holiday's JDN in a year, or 0 when there is none.
    std::function<long(const Lunisolar&, int)> day;
};

long Fixed(int year, int month, int day)
{
    return DayNumber(year, month, day);
}

const std::vector<Rule>& Rules()
{
    // The order here is the order of the sections in the file, and NamedHolidays stores the index.
    static const std::vector<Rule> rules = {
        {"NewYear", "元日", [](const Lunisolar&, int y) { return Fixed(y, 1, 1); }},
        {"Adult", "成人の日", [](const Lunisolar&, int y) { return NthMonday(y, 1, 2); }},
        {"Foundation", "建国記念の日", [](const Lunisolar&, int y) { return Fixed(y, 2, 11); }},
        {"Vernal", "春分の日", [](const Lunisolar& c, int y) { return c.TermDay(y, 6); }},
        {"Greenery", "みどりの日",
         [](const Lunisolar&, int y) { return y <= 2006 ? Fixed(y, 4, 29) : Fixed(y, 5, 4); }},
        {"Constitution", "憲法記念日", [](const Lunisolar&, int y) { return Fixed(y, 5, 3); }},
        {"Children", "こどもの日", [](const Lunisolar&, int y) { return Fixed(y, 5, 5); }},
        {"Marine", "海の日",
         [](const Lunisolar&, int y) {
             if (y == 2020)
                 return Fixed(y, 7, 23);
             if (y == 2021)
                 return Fixed(y, 7, 22);
             return y <= 2002 ? Fixed(y, 7, 20) : NthMonday(y, 7, 3);
         }},
        {"Aged", "敬老の日",
         [](const Lunisolar&, int y) { return y <= 2002 ? Fixed(y, 9, 15) : NthMonday(y, 9, 3); }},
        {"Autumnal", "秋分の日", [](const Lunisolar& c, int y) { return c.TermDay(y, 18); }},
        {"Culture", "文化の日", [](const Lunisolar&, int y) { return Fixed(y, 11, 3); }},
        {"Labour", "勤労感謝の日", [](const Lunisolar&, int y) { return Fixed(y, 11, 23); }},
        {"Showa", "昭和の日", [](const Lunisolar&, int y) { return y >= 2007 ? Fixed(y, 4, 29) : 0L; }},
        {"Emperor", "天皇誕生日",
         [](const Lunisolar&, int y) {
             return y <= 2018 ? Fixed(y, 12, 23) : y == 2019 ? 0L : Fixed(y, 2, 23);
         }},
        {"Health", "体育の日", [](const Lunisolar&, int y) { return y <= 2019 ? NthMonday(y, 10, 2) : 0L; }},
        {"Sports", "スポーツの日",
         [](const Lunisolar&, int y) {
             // The lambda has several returns and no stated type, so they must all be long: 0L,
             // not 0.
             if (y < 2020)
                 return 0L;
             if (y == 2020)
                 return Fixed(y, 7, 24);
             if (y == 2021)
                 return Fixed(y, 7, 23);
             return NthMonday(y, 10, 2);
         }},
        {"Mountain", "山の日",
         [](const Lunisolar&, int y) {
             if (y < 2016)
                 return 0L;
             if (y == 2020)
                 return Fixed(y, 8, 10);
             if (y == 2021)
                 return Fixed(y, 8, 8);
             return Fixed(y, 8, 11);
         }},
        {"Accession", "即位の日", [](const Lunisolar&, int y) { return y == 2019 ? Fixed(y, 5, 1) : 0L; }},
        {"Enthronement", "即位礼正殿の儀",
         [](const Lunisolar&, int y) { return y == 2019 ? Fixed(y, 10, 22) : 0L; }},
    };
    return rules;
}

// The named holidays of a year by JDN (rule index).
std::map<long, std::size_t> NamedHolidays(const Lunisolar& calendar, int year)
{
    std::map<long, std::size_t> named;
    const auto& rules = Rules();
    for (std::size_t i = 0; i < rules.size(); ++i) {
        // Day 0 means no holiday. If two rules gave the same day, the later one in the table would
        // keep it.
        if (const long day = rules[i].day(calendar, year))
            named[day] = i;
    }
    return named;
}

// The substitute and citizens' days of a year by JDN, with the kind.
std::map<long, HolidayNote> RestDays(const std::map<long, std::size_t>& named, int year)
{
    std::map<long, HolidayNote> rest;
    // Captures rest by reference, so days added earlier in this function count as holidays too.
    auto isHoliday = [&](long day) { return named.count(day) || rest.count(day); };
    for (const auto& [day, rule] : named) {
        if (Weekday(day) != 0)
            continue;
        long next = day + 1;
        // From 2007 the search passes over holidays: 3 May 2009 is a Sunday and the 4th and 5th
        // are named, so the 6th is the substitute. Earlier years get none when the Monday is
        // already a holiday.
        if (year >= 2007) {
            while (isHoliday(next))
                ++next;
        } else if (isHoliday(next)) {
            continue;
        }
        rest[next] = HolidayNote::Substitute;
    }
    // A day between two named holidays that is neither a Sunday nor a holiday already.
    for (const auto& [day, rule] : named) {
        // Runs after the substitutes, so they take precedence. In 2019, 29 April, 1 May and 3 May
        // are named, so 30 April and 2 May become citizens' holidays; 4 May 2003, a Sunday,
        // doesn't.
        const long between = day + 1;
        if (named.count(between + 1) && !isHoliday(between) && Weekday(between) != 0)
            rest[between] = HolidayNote::Citizens;
    }
    return rest;
}

} // namespace

std::vector<HolidaySection> MakeHolidaySections(const Lunisolar& calendar, int firstYear, int lastYear)
{
    const auto& rules = Rules();
    // One section per rule is made first, with or without dates, so the rule index in named also
    // selects the section.
    std::vector<HolidaySection> sections;
    for (const Rule& rule : rules)
        sections.push_back(HolidaySection{rule.key, rule.name, {}});
    for (int year = firstYear; year <= lastYear; ++year) {
        const auto named = NamedHolidays(calendar, year);
        const auto rest = RestDays(named, year);
        for (const auto& [day, index] : named) {
            HolidayDate date;
            int y = 0;
            FromDayNumber(day, y, date.month, date.day);
            // The note goes on the holiday directly before the rest day, which needn't be the
            // Sunday that caused it: in 2009 it falls on 5 May.
            if (const auto after = rest.find(day + 1); after != rest.end())
                date.note = after->second;
            sections[index].dates[year] = date;
        }
    }
    return sections;
}

std::map<long, std::string> HolidaysOfYear(const Lunisolar& calendar, int year)
{
    const auto named = NamedHolidays(calendar, year);
    std::map<long, std::string> all;
    for (const auto& [day, index] : named)
        all[day] = Rules()[index].name;
    // RestDays leaves out named days, so no name is overwritten here.
    for (const auto& [day, note] : RestDays(named, year))
        all[day] = note == HolidayNote::Substitute ? kSubstitute : kCitizens;
    return all;
}

} // namespace calendar_data
