/*
 * Turns a worked-out calendar into the bytes of the two ini files. Both makers fill an IniText
 * with a ';' header and then section by section; the conversion to CP932 comes last, so a failure
 * throws before the caller has any bytes. The holiday file follows the sections that HolidayRules
 * returns. The old-calendar file reads months, terms and seasonal days from the Lunisolar object
 * and turns their day numbers into month/day or day/value pairs. Lines with a fixed number of
 * fields are checked or padded here.
 */
#include "CalendarIni.h"

#include "Astronomy.h"
#include "HolidayRules.h"
#include "Lunisolar.h"
#include "platform/cp932/Cp932.h"

#include <cstdio>
#include <map>
#include <stdexcept>
#include <vector>

namespace calendar_data {

namespace {

// The old year starts later than the Gregorian one, so early January 2001 still lies in old year
// 2000; the table by old year therefore begins one year before kFirstYear.
constexpr int kFirstOldYear = 2000;

// Lines gathered as UTF-8 and written as CP932 with CR LF.
class IniText
{
public:
    void Line(const std::string& text = {}) { m_text += text + "\r\n"; }
    void Section(const std::string& name)
    {
        // A blank line goes before a section once there is text, which also parts the first
        // section from the header.
        if (!m_text.empty())
            Line();
        Line("[" + name + "]");
    }
    void Value(const std::string& key, const std::string& value) { Line(key + "=" + value); }
    std::string Bytes() const
    {
        bool ok = false;
        std::string bytes = platform::FromUtf8(m_text, &ok);
        if (!ok)
            throw std::runtime_error("text without a CP932 form");
        return bytes;
    }

private:
    std::string m_text;
};

std::string Pair(int a, int b)
{
    return std::to_string(a) + "/" + std::to_string(b);
}

// Zero-padded form, such as 01 for 1, for section suffixes, leap entries and month keys.
std::string TwoDigits(int n)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

void AstronomyHeader(IniText& ini)
{
    ini.Line("; Sun: apparent longitude from a truncated VSOP87 series (Bretagnon and Francou 1988),");
    ini.Line(";   with the FK5 correction, nutation in longitude and annual aberration.");
    ini.Line("; Moon: new moons from the lunar series of Meeus, Astronomical Algorithms, ch. 49.");
    ini.Line("; Delta T: the polynomials of Espenak and Meeus; days are Japan Standard Time (UTC+9).");
}

} // namespace

const Lunisolar& ShippedCalendar()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The constructor can throw, and the exception then reaches the caller.
    static const Lunisolar calendar(kFirstOldYear, kLastYear);
    return calendar;
}

std::string MakeHolidayIni(const Lunisolar& calendar)
{
    IniText ini;
    ini.Line(
        "; Holiday.ini: the national holidays of Japan, 2001 to 2037, made by the program's data generator.");
    ini.Line("; Rules: the Act on National Holidays as amended (Monday rules for 成人の日 and 体育の日 from "
             "2000,");
    ini.Line(
        ";   海の日 and 敬老の日 from 2003; 昭和の日 and みどりの日 on 5/4 from 2007; 山の日 from 2016;");
    ini.Line(";   天皇誕生日 12/23 to 2018 and 2/23 from 2020; スポーツの日 from 2020; 即位の日 and");
    ini.Line(";   即位礼正殿の儀 in 2019; the moved days of 2020 and 2021 by the special measures acts).");
    ini.Line("; 春分の日 and 秋分の日: the JST day the Sun's apparent longitude reaches 0 and 180 degrees.");
    ini.Line("; A value is month/day; a third field notes that the next day is a 振り替え休日 (to 2006 the");
    ini.Line(
        ";   Monday after a Sunday holiday, from 2007 the first following non-holiday) or a 国民の休日.");
    AstronomyHeader(ini);
    for (const HolidaySection& section : MakeHolidaySections(calendar, kFirstYear, kLastYear)) {
        ini.Section(section.key);
        ini.Value("Name", section.name);
        // The map holds just the years in which the holiday exists, so other years get no line.
        // The note is about the day after: 11 February 2001 is a Sunday, so Foundation gets
        // 2001=2/11/振り替え休日.
        for (const auto& [year, date] : section.dates) {
            std::string value = Pair(date.month, date.day);
            if (date.note == HolidayNote::Substitute)
                value += "/振り替え休日";
            else if (date.note == HolidayNote::Citizens)
                value += "/国民の休日";
            ini.Value(std::to_string(year), value);
        }
    }
    return ini.Bytes();
}

std::string MakeWarekiIni(const Lunisolar& calendar)
{
    IniText ini;
    ini.Line("; Wareki.ini: the old Japanese calendar, 2001 to 2037, made by the program's data generator.");
    ini.Line("; Rules: a month starts on the JST day of a new moon; the months holding 春分, 夏至, 秋分 and");
    ini.Line(";   冬至 are the 2nd, 5th, 8th and 11th, the others take the number of their principal term,");
    ini.Line(";   and a month without one is the leap month of the number before (2033-34: the leap 11th");
    ini.Line(";   month most published calendars use). Six-day cycle: month m starts at (m - 1) mod 6.");
    ini.Line("; Seasonal days: 節分 the day before 立春, 八十八夜 and 二百十日 立春 + 87 and + 209 days,");
    ini.Line(
        ";   入梅 80 degrees, 半夏生 100 degrees, 土用 27/117/207/297 degrees, 彼岸 the equinox - 3 days,");
    ini.Line(";   社日 the 戊 day nearest each equinox (the earlier on a tie).");
    AstronomyHeader(ini);

    ini.Section("AD2OS");
    for (int year = kFirstYear; year <= kLastYear; ++year) {
        std::string value;
        for (int month = 1; month <= 12; ++month) {
            // The old date of the Gregorian 1st. The leap flag isn't written, so a 1st inside a
            // leap month shows the number of the month before it.
            const OldDay old = calendar.OldDateOf(DayNumber(year, month, 1));
            value += (month > 1 ? "," : "") + Pair(old.month, old.day);
        }
        ini.Value(std::to_string(year), value);
    }

    // Month starts by old year and number; the leap months listed apart.
    std::map<int, std::map<int, long>> starts;
    // The ordinary month and the leap month right after it, as pointers into the calendar's own
    // vector, which doesn't change while they are in use.
    std::vector<std::pair<const OldMonth*, const OldMonth*>> leaps;
    const auto& months = calendar.Months();
    for (std::size_t i = 0; i < months.size(); ++i) {
        const OldMonth& month = months[i];
        // Months before the first anchor month and after the last keep number 0, and the calendar
        // also holds a margin of months beyond the wanted years; neither belongs in the tables.
        if (month.number == 0 || month.year < kFirstOldYear || month.year > kLastYear)
            continue;
        if (month.leap) {
            // NumberMonths marks leap months strictly between two anchors, so i - 1 exists here
            // and holds the month with the same number.
            leaps.emplace_back(&months[i - 1], &month);
            continue;
        }
        starts[month.year][month.number] = month.start;
    }
    ini.Section("OS2AD");
    for (int year = kFirstOldYear; year <= kLastYear; ++year) {
        std::string value;
        for (int number = 1; number <= 12; ++number) {
            std::string field;
            for (std::size_t k = 0; k < leaps.size(); ++k) {
                // A month followed by a leap month gets a reference in place of a date: 閏月/1
                // points to key 01 of LEAP_MONTH, which has the starts of both months. The count
                // runs on over all years.
                if (leaps[k].first->year == year && leaps[k].first->number == number)
                    field = "閏月/" + std::to_string(k + 1);
            }
            if (field.empty()) {
                int y = 0, m = 0, d = 0;
                // at() throws when a month has no start, so a gap in the numbering stops the run.
                FromDayNumber(starts.at(year).at(number), y, m, d);
                field = Pair(m, d);
            }
            value += (number > 1 ? "," : "") + field;
        }
        ini.Value(std::to_string(year), value);
    }
    ini.Section("LEAP_MONTH");
    for (std::size_t k = 0; k < leaps.size(); ++k) {
        int y = 0, am = 0, ad = 0, bm = 0, bd = 0;
        FromDayNumber(leaps[k].first->start, y, am, ad);
        FromDayNumber(leaps[k].second->start, y, bm, bd);
        ini.Value(TwoDigits(static_cast<int>(k + 1)), Pair(am, ad) + "," + Pair(bm, bd));
    }
    ini.Section("ROKUYOU");
    for (int number = 1; number <= 12; ++number)
        ini.Value(TwoDigits(number), std::to_string((number - 1) % 6));

    for (int month = 1; month <= 12; ++month) {
        ini.Section("24SEKKI_" + TwoDigits(month));
        for (int year = kFirstYear; year <= kLastYear; ++year) {
            std::vector<std::string> pairs;
            // The range runs from the 1st up to, but not including, the next month's 1st. For
            // December, month == 12 adds one to the year and 12 % 12 + 1 gives January.
            for (auto it = calendar.TermDays().lower_bound(DayNumber(year, month, 1));
                 it != calendar.TermDays().end() &&
                 it->first < DayNumber(year + (month == 12), month % 12 + 1, 1);
                 ++it)
                pairs.push_back(
                    Pair(static_cast<int>(it->first - DayNumber(year, month, 1) + 1), it->second));
            // The line has exactly two fields, each day/term, so another count is an error.
            if (pairs.size() != 2)
                throw std::runtime_error("a month without two solar terms");
            ini.Value(std::to_string(year), pairs[0] + "," + pairs[1]);
        }
    }
    for (int month = 1; month <= 12; ++month) {
        ini.Section("ZASSETSU_" + TwoDigits(month));
        for (int year = kFirstYear; year <= kLastYear; ++year) {
            // Each field is day/bits. Kinds that share a day are one entry with their bits
            // combined, such as 64 + 128 = 192 for 彼岸 and 社日 together, and take one of the three
            // places.
            std::vector<std::string> pairs;
            const long first = DayNumber(year, month, 1);
            const long next = DayNumber(year + (month == 12), month % 12 + 1, 1);
            for (auto it = calendar.SeasonalDays().lower_bound(first);
                 it != calendar.SeasonalDays().end() && it->first < next; ++it)
                pairs.push_back(Pair(static_cast<int>(it->first - first + 1), it->second));
            if (pairs.size() > 3)
                throw std::runtime_error("more than three seasonal days in a month");
            // Unused places become 0/0, which can't be mistaken for a date since days count from
            // 1.
            while (pairs.size() < 3)
                pairs.push_back(Pair(0, 0));
            ini.Value(std::to_string(year), pairs[0] + "," + pairs[1] + "," + pairs[2]);
        }
    }
    return ini.Bytes();
}

} // namespace calendar_data
