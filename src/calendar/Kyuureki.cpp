/*
 * Turns the text tables of a profile into fixed arrays and places Gregorian dates in the old
 * calendar by lookup. Load has to run before Convert, since an object without tables holds zero
 * rows and Convert refuses them. Convert starts from the old date of the 1st of the Gregorian
 * month, then asks MonthStart for the old months that follow and lets the latest one begun by that
 * day replace it. The old month found this way selects the six-day index, while solar term and
 * seasonal days are looked up by the Gregorian date.
 */
#include "calendar/Kyuureki.h"

#include "calendar/ProfileNumbers.h"
#include "platform/cp932/Cp932.h"
#include "platform/profile/PrivateProfile.h"

#include <QDate>

#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

namespace {

const char* const kRokuyou[] = {"先勝", "友引", "先負", "仏滅", "大安", "赤口"};
const char* const kSolarTerms[] = {"小寒", "大寒", "立春", "雨水", "啓蟄", "春分", "清明", "穀雨",
                                   "立夏", "小満", "芒種", "夏至", "小暑", "大暑", "立秋", "処暑",
                                   "白露", "秋分", "寒露", "霜降", "立冬", "小雪", "大雪", "冬至"};
const char* const kSeasonal[] = {"節分", "八十八夜", "二百十日", "入梅", "半夏生", "土用", "彼岸", "社日"};
// The sum of bit 6 (64, 彼岸) and bit 7 (128, 社日) of the kSeasonal order, for a day that carries
// both.
constexpr int kShaAndHigan = 192;

const std::string& LeapWord()
{
    static const std::string word = platform::FromUtf8("閏月");
    return word;
}

// "a/b,c/d,..." as pairs; a field without '/' gives its number twice.
std::vector<CKyuureki::Pair> ParsePairs(std::string_view text, bool allowLeapWord)
{
    std::vector<CKyuureki::Pair> pairs;
    // The loop ends when the text is used up, so a trailing comma adds no empty pair, and an empty
    // text gives no pairs.
    while (!text.empty()) {
        const auto comma = text.find(',');
        const std::string_view field = text.substr(0, comma);
        const auto slash = field.find('/');
        CKyuureki::Pair pair;
        const std::string_view head = field.substr(0, slash);
        // The comparison is made on CP932 bytes. A field "閏月/3" becomes {20, 3}: the mark, then
        // the number of a LEAP_MONTH entry.
        if (allowLeapWord && head == LeapWord())
            pair.first = CKyuureki::kLeapMark;
        else
            pair.first = ReadProfileNumber(head);
        pair.second =
            slash == std::string_view::npos ? pair.first : ReadProfileNumber(field.substr(slash + 1));
        pairs.push_back(pair);
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    return pairs;
}

template <std::size_t N>
void FillRow(std::array<CKyuureki::Pair, N>& row, const std::optional<std::string>& value,
             bool leapWord = false)
{
    // A missing key leaves the row as it was. Surplus pairs are dropped, and places without a pair
    // keep their old value.
    if (!value)
        return;
    const auto pairs = ParsePairs(*value, leapWord);
    for (std::size_t i = 0; i < N && i < pairs.size(); ++i)
        row[i] = pairs[i];
}

std::string TwoDigits(int n)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

bool ValidDate(int y, int m, int d)
{
    return QDate::isValid(y, m, d);
}

} // namespace

bool CKyuureki::Load(const QString& path)
{
    platform::PrivateProfile profile;
    const bool read = profile.Load(path);
    // Runs even after a failed read, so tables of an earlier load do not survive.
    Load(profile);
    return read;
}

void CKyuureki::Load(const platform::PrivateProfile& profile)
{
    *this = CKyuureki();
    for (int y = 0; y < kYears; ++y)
        FillRow(m_firstDays[y], profile.Find("AD2OS", std::to_string(kFirstYear + y)));
    for (int y = 0; y < kOldYears; ++y)
        FillRow(m_monthStarts[y], profile.Find("OS2AD", std::to_string(kFirstOldYear + y)), true);
    // The keys run from "01" to "20". A missing key is skipped, but an entry that is empty or
    // starts with month 0 ends the list.
    for (int i = 0; i < kLeapEntries; ++i) {
        const auto value = profile.Find("LEAP_MONTH", TwoDigits(i + 1));
        if (!value)
            continue;
        const auto pairs = ParsePairs(*value, false);
        if (pairs.empty() || pairs[0].first == 0)
            break;
        m_leaps[i].start = pairs[0];
        if (pairs.size() > 1)
            m_leaps[i].leapStart = pairs[1];
        // This is the highest number loaded, not a count of entries: with only 01 and 03 present
        // it is 3, and entry 2 stays zero, which MonthStart turns down as an invalid date.
        m_leapCount = i + 1;
    }
    for (int m = 0; m < 12; ++m)
        m_rokuyouStarts[m] = ReadProfileNumber(profile.GetString("ROKUYOU", TwoDigits(m + 1)));
    for (int m = 0; m < 12; ++m) {
        for (int y = 0; y < kYears; ++y) {
            const std::string year = std::to_string(kFirstYear + y);
            FillRow(m_terms[m][y], profile.Find("24SEKKI_" + TwoDigits(m + 1), year));
            FillRow(m_seasonal[m][y], profile.Find("ZASSETSU_" + TwoDigits(m + 1), year));
        }
    }
}

bool CKyuureki::MonthStart(int oldYear, int oldMonth, int& gYear, int& gMonth, int& gDay,
                           Pair* leapStart) const
{
    if (oldYear < kFirstOldYear || oldYear > kLastYear || oldMonth < 1 || oldMonth > 12)
        return false;
    Pair start = m_monthStarts[oldYear - kFirstOldYear][oldMonth - 1];
    // The mark 20 cannot be a Gregorian month, so it can share the field. The second number is
    // then a 1-based index into m_leaps.
    if (start.first == kLeapMark) {
        if (start.second < 1 || start.second > m_leapCount)
            return false;
        const Leap& leap = m_leaps[start.second - 1];
        start = leap.start;
        if (leapStart)
            *leapStart = leap.leapStart;
    }
    // A start month with a smaller number than the old month lies past the turn of the year: old
    // month 12 of 2000 starting in January gives 2001.
    gYear = start.first < oldMonth ? oldYear + 1 : oldYear;
    gMonth = start.first;
    gDay = start.second;
    return ValidDate(gYear, gMonth, gDay);
}

bool CKyuureki::Convert(int year, int month, int day, OldDate& out) const
{
    if (year < kFirstYear || year > kLastYear || month < 1 || month > 12 || day < 1 || day > 31)
        return false;
    const int yi = year - kFirstYear;
    const Pair first = m_firstDays[yi][month - 1];
    if (first.first < 1 || first.first > 12 || first.second < 1 || first.second > 30)
        return false;
    OldDate result;
    // The same turn of the year seen from the other side: January 2001 with old month 12 belongs
    // to the old year 2000.
    result.year = month < first.first ? year - 1 : year;
    result.month = first.first;
    // Counts on from the 1st and may pass 30 for now; a later month start resets it, and the range
    // check after the loop rejects what remains too large.
    result.day = first.second + day - 1;
    if (result.year < kFirstOldYear)
        return false;
    // A later month start inside this Gregorian month, up to the day, wins: the latest one found.
    int latestStart = 1;
    // With a start on the 24th, the 25th becomes old day 1 + 25 - 24 = 2. A start on the 1st is
    // passed over, as the month's own row already describes that day.
    auto consider = [&](int oy, int om, int gy, int gm, int gd) {
        if (gy == year && gm == month && gd > latestStart && gd <= day) {
            latestStart = gd;
            result.year = oy;
            result.month = om;
            result.day = 1 + day - gd;
        }
    };
    int oy = result.year;
    int om = result.month;
    // Looks at the month running on the 1st and the two after it. The first has already begun, so
    // only its leap month can still matter. A leap month keeps the year and number of the month it
    // follows.
    for (int step = 0; step < 3; ++step) {
        int gy = 0, gm = 0, gd = 0;
        Pair leap;
        if (MonthStart(oy, om, gy, gm, gd, &leap)) {
            if (step > 0)
                consider(oy, om, gy, gm, gd);
            if (leap.first != 0) {
                const int ly = leap.first < om ? oy + 1 : oy;
                if (ValidDate(ly, leap.first, leap.second))
                    consider(oy, om, ly, leap.first, leap.second);
            }
        } else if (step == 0 && m_monthStarts[oy - kFirstOldYear][om - 1].first == kLeapMark) {
            return false; // a leap mark naming no entry
        }
        if (++om > 12) {
            om = 1;
            ++oy;
        }
    }
    if (result.day < 1 || result.day > 30)
        return false;
    // Each old month has a fixed index for its first day and the six values cycle from there:
    // start 2 on old day 10 gives (2 + 9) % 6 = 5.
    result.rokuyou = ((m_rokuyouStarts[result.month - 1] % 6) + result.day - 1) % 6;
    for (const Pair& term : m_terms[month - 1][yi]) {
        if (term.first == day)
            result.solarTerm = term.second;
    }
    // Summed in 64 bits so that three table numbers cannot overflow. A pair with day 0 ends the
    // row.
    long long bits = 0;
    for (const Pair& seasonal : m_seasonal[month - 1][yi]) {
        if (seasonal.first == 0)
            break;
        if (seasonal.first == day)
            bits += seasonal.second;
    }
    result.seasonalBits = bits <= 255 ? static_cast<int>(bits) : 0;
    out = result;
    return true;
}

std::string CKyuureki::RokuyouName(int index)
{
    return index >= 0 && index < 6 ? platform::FromUtf8(kRokuyou[index]) : std::string();
}

std::string CKyuureki::SolarTermName(int term)
{
    return term >= 1 && term <= 24 ? platform::FromUtf8(kSolarTerms[term - 1]) : std::string();
}

// Knows single bits and the one pair above; any other combination, such as 96, gives an empty
// name.
std::string CKyuureki::SeasonalDayName(int bits)
{
    if (bits == kShaAndHigan)
        return platform::FromUtf8("社日／彼岸");
    for (int i = 0; i < 8; ++i) {
        if (bits == (1 << i))
            return platform::FromUtf8(kSeasonal[i]);
    }
    return std::string();
}
