#pragma once

#include <QString>

#include <array>
#include <string>

namespace platform {
class PrivateProfile;
}

// A date's place in the old lunisolar calendar with its six-day index (0..5), solar term (0 none,
// 1..24) and seasonal-day bits.
struct OldDate
{
    int year = 0;
    int month = 0;
    int day = 0;
    int rokuyou = 0;
    int solarTerm = 0;
    int seasonalBits = 0;
};

// The old calendar of 2001 to 2037 from the tables of "Wareki.ini"; no astronomy of its own.
class CKyuureki
{
public:
    static constexpr int kFirstYear = 2001;
    static constexpr int kLastYear = 2037;
    static constexpr int kYears = kLastYear - kFirstYear + 1;
    // Old years start one earlier: the old year 2000 runs into 2001.
    static constexpr int kFirstOldYear = 2000;
    static constexpr int kOldYears = kLastYear - kFirstOldYear + 1;
    static constexpr int kLeapEntries = 20;
    static constexpr int kLeapMark = 20;

    struct Pair
    {
        int first = 0;
        int second = 0;
    };
    struct Leap
    {
        Pair start;     // of the month carrying the mark
        Pair leapStart; // of the leap month after it
    };

    CKyuureki() = default;

    // Reads the file; a missing file leaves every row zero. True when the file was read.
    bool Load(const QString& path);
    void Load(const platform::PrivateProfile& profile);

    // False, with out untouched, for a date outside the tables or one the tables cannot place.
    bool Convert(int year, int month, int day, OldDate& out) const;

    // CP932 names; empty for numbers without one.
    static std::string RokuyouName(int index);
    static std::string SolarTermName(int term);
    static std::string SeasonalDayName(int bits);

private:
    // Start of old month (oldYear, oldMonth) as a Gregorian date, and its leap month's start when it has
    // one; false when the tables do not know it.
    bool MonthStart(int oldYear, int oldMonth, int& gYear, int& gMonth, int& gDay, Pair* leapStart) const;

    std::array<std::array<Pair, 12>, kYears> m_firstDays{};
    std::array<std::array<Pair, 12>, kOldYears> m_monthStarts{};
    std::array<Leap, kLeapEntries> m_leaps{};
    int m_leapCount = 0;
    std::array<int, 12> m_rokuyouStarts{};
    std::array<std::array<std::array<Pair, 2>, kYears>, 12> m_terms{};
    std::array<std::array<std::array<Pair, 3>, kYears>, 12> m_seasonal{};
};
