#pragma once

#include <map>
#include <vector>

// The old Japanese calendar worked out from the astronomy: months from the JST days of new moons,
// numbered by the principal solar terms, with the solar terms and seasonal days of each year.
namespace calendar_data {

struct OldMonth
{
    long start = 0; // JDN of its first day
    int year = 0;   // old year
    int number = 0; // 1..12
    bool leap = false;
};

struct OldDay
{
    int year = 0;
    int month = 0;
    int day = 0;
    bool leap = false;
};

// Seasonal-day bits.
inline constexpr int kSetsubun = 1;
inline constexpr int kHachijuHachiya = 2;
inline constexpr int kNihyakuTouka = 4;
inline constexpr int kNyubai = 8;
inline constexpr int kHangesho = 16;
inline constexpr int kDoyo = 32;
inline constexpr int kHigan = 64;
inline constexpr int kShanichi = 128;

class Lunisolar
{
public:
    // Months whose start lies from December of firstYear − 2 to early in lastYear + 2.
    Lunisolar(int firstYear, int lastYear);

    const std::vector<OldMonth>& Months() const { return m_months; }
    OldDay OldDateOf(long jdn) const;
    // JDN of the JST day of solar term n (1 小寒 .. 24 冬至) of Gregorian year.
    long TermDay(int year, int term) const;
    // Seasonal-day bits by JDN, for the years asked for.
    const std::map<long, int>& SeasonalDays() const { return m_seasonal; }
    // The solar terms by JDN (term number).
    const std::map<long, int>& TermDays() const { return m_termDays; }

private:
    void FindTerms(int firstYear, int lastYear);
    void FindMonths(int firstYear, int lastYear);
    void NumberMonths();
    void FindSeasonalDays(int firstYear, int lastYear);
    // The principal terms (even term numbers) whose day lies in month i.
    std::vector<int> PrincipalTerms(std::size_t i) const;

    std::map<long, int> m_termDays;
    std::map<int, std::map<int, long>> m_termByYear;
    std::vector<OldMonth> m_months;
    std::map<long, int> m_seasonal;
};

} // namespace calendar_data
