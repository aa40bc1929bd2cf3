#pragma once

#include <QString>

#include <string>
#include <vector>

namespace platform {
class PrivateProfile;
}

// The national holidays of 2001 to 2037 as "Holiday.ini" lists them: one record per section with the
// holiday's date in each year. Substitute and citizens' holidays are notes on the holiday of the day
// before them.
class CHoliday
{
public:
    static constexpr int kFirstYear = 2001;
    static constexpr int kLastYear = 2037;
    static constexpr int kYears = kLastYear - kFirstYear + 1;
    // Names are kept in this many bytes, cut at a character boundary.
    static constexpr std::size_t kNameBytes = 15;

    enum class Note
    {
        None,
        Substitute,
        Citizens
    };

    struct Date
    {
        int month = 0; // 0: none that year
        int day = 0;
        Note note = Note::None;
    };

    struct Record
    {
        std::string name; // CP932
        Date dates[kYears];
    };

    CHoliday() = default;

    // Reads the file; a missing file leaves the table empty. True when the file was read.
    bool Load(const QString& path);
    void Load(const platform::PrivateProfile& profile);
    void Clear() { m_records.clear(); }

    // The holiday's name (CP932) for a holiday date, else false with name untouched.
    bool GetHolidayName(int year, int month, int day, std::string& name) const;
    const std::vector<Record>& Records() const { return m_records; }

private:
    std::vector<Record> m_records;
};

// The application's table asked for a date.
bool GetHolidayText(int year, int month, int day, std::string& text);
bool GetHolidayOfDate(int year, int month, int day);
