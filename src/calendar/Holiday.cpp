/*
 * Builds the holiday table from a profile and answers which holiday falls on a date. Load turns
 * each section into a record with one parsed date per year, and GetHolidayName searches those
 * records in section order. GetHolidayText and GetHolidayOfDate ask the table of the current
 * calendar services.
 */
#include "calendar/Holiday.h"

#include "calendar/CalendarServices.h"
#include "calendar/ProfileNumbers.h"
#include "platform/cp932/Cp932.h"
#include "platform/profile/PrivateProfile.h"

#include <string_view>

namespace {

// "振り替え休日" and "国民の休日" in CP932.
const std::string& SubstituteName()
{
    static const std::string name = platform::FromUtf8("振り替え休日");
    return name;
}

const std::string& CitizensName()
{
    static const std::string name = platform::FromUtf8("国民の休日");
    return name;
}

std::string CutName(std::string_view name)
{
    std::size_t end = 0;
    while (end < name.size()) {
        const std::size_t next = platform::NextChar(name, end);
        // Stops before a character that would cross the limit: of eight two-byte characters seven
        // are kept, 14 bytes, since the eighth would end at 16.
        if (next > CHoliday::kNameBytes)
            break;
        end = next;
    }
    return std::string(name.substr(0, end));
}

// Reads "month/day/note", where the day and the note may be missing and then keep their defaults.
// The note must match one of the two names byte for byte; other text counts as no note.
CHoliday::Date ParseDate(std::string_view value)
{
    CHoliday::Date date;
    const auto first = value.find('/');
    date.month = ReadProfileNumber(value.substr(0, first));
    if (first == std::string_view::npos)
        return date;
    const std::string_view rest = value.substr(first + 1);
    const auto second = rest.find('/');
    date.day = ReadProfileNumber(rest.substr(0, second));
    if (second == std::string_view::npos)
        return date;
    const std::string_view note = rest.substr(second + 1);
    if (note == SubstituteName())
        date.note = CHoliday::Note::Substitute;
    else if (note == CitizensName())
        date.note = CHoliday::Note::Citizens;
    return date;
}

} // namespace

bool CHoliday::Load(const QString& path)
{
    platform::PrivateProfile profile;
    const bool read = profile.Load(path);
    Load(profile);
    return read;
}

void CHoliday::Load(const platform::PrivateProfile& profile)
{
    // Loading replaces the table rather than adding to it.
    m_records.clear();
    for (const std::string& section : profile.SectionNames()) {
        Record record;
        record.name = CutName(profile.GetString(section, "Name"));
        for (int i = 0; i < kYears; ++i)
            record.dates[i] = ParseDate(profile.GetString(section, std::to_string(kFirstYear + i)));
        m_records.push_back(std::move(record));
    }
}

bool CHoliday::GetHolidayName(int year, int month, int day, std::string& name) const
{
    // Guards the array index below, and keeps month 0, which marks a year without the holiday,
    // from matching a request.
    if (year < kFirstYear || year > kLastYear || month < 1 || month > 12 || day < 1 || day > 31)
        return false;
    const int index = year - kFirstYear;
    for (const Record& record : m_records) {
        const Date& date = record.dates[index];
        // A holiday without a date this year is passed over, not the end of the table.
        if (date.month != month)
            continue;
        if (date.day == day) {
            name = record.name;
            return true;
        }
        // A note stands for the following day: a date of 5/4 with a note also answers for 5/5. The
        // sum is made in 64 bits because the day comes from the file and could be the largest int.
        if (date.note != Note::None && static_cast<long long>(date.day) + 1 == day) {
            name = date.note == Note::Substitute ? SubstituteName() : CitizensName();
            return true;
        }
    }
    return false;
}

bool GetHolidayText(int year, int month, int day, std::string& text)
{
    return GetCalendarServices().GetHolidayTable().GetHolidayName(year, month, day, text);
}

bool GetHolidayOfDate(int year, int month, int day)
{
    std::string text;
    return GetHolidayText(year, month, day, text);
}
