#include "Lunisolar.h"

#include "Astronomy.h"

#include <cmath>
#include <stdexcept>

namespace calendar_data {

namespace {

// Month number of a principal term: 大寒 (2) is the 12th month, 雨水 (4) the 1st, ... 冬至 (24) the 11th.
int MonthOfPrincipalTerm(int term)
{
    return (term / 2 + 10) % 12 + 1;
}

bool IsAnchorTerm(int term)
{
    return term == 6 || term == 12 || term == 18 || term == 24;
}

// The 戊 day (fifth heavenly stem) nearest a day; the earlier one on a tie.
long NearestTsuchinoe(long jdn)
{
    const int stem = static_cast<int>((jdn + 9) % 10); // 0 甲 .. 9 癸
    int back = (stem - 4 + 10) % 10;
    const int forward = (10 - back) % 10;
    return back <= forward ? jdn - back : jdn + forward;
}

} // namespace

Lunisolar::Lunisolar(int firstYear, int lastYear)
{
    FindTerms(firstYear - 2, lastYear + 2);
    FindMonths(firstYear, lastYear);
    NumberMonths();
    FindSeasonalDays(firstYear, lastYear);
}

void Lunisolar::FindTerms(int firstYear, int lastYear)
{
    for (int year = firstYear; year <= lastYear; ++year) {
        for (int term = 1; term <= 24; ++term) {
            const double longitude = std::fmod(285.0 + 15.0 * (term - 1), 360.0);
            const double guess = DayNumber(year, 1, 6) + (term - 1) * 15.2184;
            const long day = JstDayNumber(SunReachesLongitude(longitude, guess));
            m_termDays[day] = term;
            m_termByYear[year][term] = day;
        }
    }
}

long Lunisolar::TermDay(int year, int term) const
{
    return m_termByYear.at(year).at(term);
}

void Lunisolar::FindMonths(int firstYear, int lastYear)
{
    const long from = DayNumber(firstYear - 2, 12, 1);
    const long to = DayNumber(lastYear + 2, 3, 1);
    const double k0 = std::floor((firstYear - 2 - 2000) * 12.3685);
    for (double k = k0;; k += 1) {
        const long start = JstDayNumber(NewMoon(k));
        if (start < from)
            continue;
        if (start > to)
            break;
        m_months.push_back(OldMonth{start, 0, 0, false});
    }
}

std::vector<int> Lunisolar::PrincipalTerms(std::size_t i) const
{
    std::vector<int> terms;
    const long end = i + 1 < m_months.size() ? m_months[i + 1].start : m_months[i].start + 30;
    for (auto it = m_termDays.lower_bound(m_months[i].start); it != m_termDays.end() && it->first < end;
         ++it) {
        if (it->second % 2 == 0)
            terms.push_back(it->second);
    }
    return terms;
}

void Lunisolar::NumberMonths()
{
    // Anchors: the months holding 春分, 夏至, 秋分 and 冬至 are the 2nd, 5th, 8th and 11th.
    std::vector<std::size_t> anchors;
    for (std::size_t i = 0; i + 1 < m_months.size(); ++i) {
        for (int term : PrincipalTerms(i)) {
            if (IsAnchorTerm(term)) {
                m_months[i].number = MonthOfPrincipalTerm(term);
                anchors.push_back(i);
            }
        }
    }
    // Where the anchors leave too few months between them (2033: 秋分 and 冬至 two months apart), the
    // earlier anchor gives way and is numbered back from the later one; the interval before it then
    // holds the spare month. This gives the leap 11th month of 2033 that published calendars use.
    for (std::size_t a = anchors.size() - 1; a-- > 0;) {
        OldMonth& from = m_months[anchors[a]];
        const OldMonth& to = m_months[anchors[a + 1]];
        const int span = static_cast<int>(anchors[a + 1] - anchors[a]);
        if (span < (to.number - from.number + 12) % 12)
            from.number = ((to.number - span - 1) % 12 + 12) % 12 + 1;
    }
    for (std::size_t a = 0; a + 1 < anchors.size(); ++a) {
        const std::size_t from = anchors[a];
        const std::size_t to = anchors[a + 1];
        const std::size_t steps =
            static_cast<std::size_t>((m_months[to].number - m_months[from].number + 12) % 12);
        const std::size_t span = to - from;
        std::size_t leap = to; // none
        if (span == steps + 1) {
            // One month too many: the first without a principal term is the leap month.
            for (std::size_t i = from + 1; i < to && leap == to; ++i) {
                if (PrincipalTerms(i).empty())
                    leap = i;
            }
        } else if (span != steps) {
            throw std::runtime_error("anchor months out of step");
        }
        if (span == steps + 1 && leap == to)
            throw std::runtime_error("an extra month without a leap candidate");
        int number = m_months[from].number;
        for (std::size_t i = from + 1; i < to; ++i) {
            if (i == leap) {
                m_months[i].leap = true;
                m_months[i].number = number;
                continue;
            }
            number = number % 12 + 1;
            m_months[i].number = number;
        }
    }
    // Old years: the 1st month begins the year; the 11th and 12th begun in January belong to the year
    // before.
    for (OldMonth& month : m_months) {
        int y = 0, m = 0, d = 0;
        FromDayNumber(month.start, y, m, d);
        month.year = (month.number >= 11 && m <= 2) ? y - 1 : y;
    }
}

OldDay Lunisolar::OldDateOf(long jdn) const
{
    for (std::size_t i = m_months.size(); i-- > 0;) {
        if (m_months[i].start <= jdn && m_months[i].number != 0) {
            return OldDay{m_months[i].year, m_months[i].number, static_cast<int>(jdn - m_months[i].start + 1),
                          m_months[i].leap};
        }
    }
    throw std::runtime_error("day before the first month");
}

void Lunisolar::FindSeasonalDays(int firstYear, int lastYear)
{
    auto sunDay = [](int year, double longitude, int month) {
        const double guess = DayNumber(year, month, 15);
        return JstDayNumber(SunReachesLongitude(longitude, guess));
    };
    for (int year = firstYear; year <= lastYear; ++year) {
        const long risshun = TermDay(year, 3);
        m_seasonal[risshun - 1] |= kSetsubun;
        m_seasonal[risshun + 87] |= kHachijuHachiya;
        m_seasonal[risshun + 209] |= kNihyakuTouka;
        m_seasonal[sunDay(year, 80, 6)] |= kNyubai;
        m_seasonal[sunDay(year, 100, 7)] |= kHangesho;
        m_seasonal[sunDay(year, 297, 1)] |= kDoyo;
        m_seasonal[sunDay(year, 27, 4)] |= kDoyo;
        m_seasonal[sunDay(year, 117, 7)] |= kDoyo;
        m_seasonal[sunDay(year, 207, 10)] |= kDoyo;
        for (int equinox : {6, 18}) {
            const long day = TermDay(year, equinox);
            m_seasonal[day - 3] |= kHigan;
            m_seasonal[NearestTsuchinoe(day)] |= kShanichi;
        }
    }
}

} // namespace calendar_data
