#pragma once

#include <map>
#include <string>
#include <vector>

// Japan's national holidays of 2001 to 2037 by the holiday law as amended, as sections of
// "Holiday.ini": each with a short ASCII key, the holiday's name and its date in every year, plus the
// note on the holiday before a substitute or citizens' holiday.
namespace calendar_data {

enum class HolidayNote
{
    None,
    Substitute,
    Citizens
};

struct HolidayDate
{
    int month = 0; // 0: not a holiday that year
    int day = 0;
    HolidayNote note = HolidayNote::None;
};

struct HolidaySection
{
    std::string key;                  // ASCII
    std::string name;                 // UTF-8
    std::map<int, HolidayDate> dates; // by year
};

class Lunisolar;

// Sections in file order, those dated every year first.
std::vector<HolidaySection> MakeHolidaySections(const Lunisolar& calendar, int firstYear, int lastYear);

// Every holiday of a year with its name (UTF-8), the substitute and citizens' days included, by JDN.
std::map<long, std::string> HolidaysOfYear(const Lunisolar& calendar, int year);

} // namespace calendar_data
