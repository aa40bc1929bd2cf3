/*
 * Keeps a month number and a format number beside a text part and writes the month's name into
 * that text. SetMonth stores the number and passes the result of FormatMonth to the base class, so
 * changing m_nFormat alone does not alter the text. Names are put together in UTF-8 and converted
 * to CP932 at the end.
 */
#include "calendar/PondrelMonthParts.h"

#include "calendar/CalendarDates.h"
#include "platform/archive/Archive.h"
#include "platform/cp932/Cp932.h"

#include <algorithm>
#include <new>

PV2_IMPLEMENT_SERIAL(CPondrelMonthParts, CPondrelTextParts, 0)

namespace {

const char* const kEnglish[12] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
const char* const kTraditional[12] = {"睦月", "如月", "弥生", "卯月",   "皐月", "水無月",
                                      "文月", "葉月", "長月", "神無月", "霜月", "師走"};

// Changes only the ASCII letters, whatever the locale.
std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return text;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

std::string FormatMonthUtf8(int format, int month)
{
    // Indexes the tables directly, so the month must already be within 1..12; FormatMonth clamps
    // it.
    const std::string english = kEnglish[month - 1];
    // The first three letters serve as the abbreviation: "September" gives "Sep".
    const std::string shortName = english.substr(0, 3);
    const std::string n = std::to_string(month);
    switch (format) {
    case 1:
        return n + "月";
    case 2:
        return english;
    case 3:
        return Lower(english);
    case 4:
        return Upper(english);
    case 5:
        return shortName;
    case 6:
        return Lower(shortName);
    case 7:
        return Upper(shortName);
    case 8:
        return kTraditional[month - 1];
    case 9:
        return n + " " + english;
    case 10:
        return n + " " + shortName;
    case 11:
        return n + " " + Upper(shortName);
    case 12:
        return n + "月･" + english;
    case 13:
        return n + "月･" + shortName;
    case 14:
        return n + "月･" + Upper(shortName);
    // Format 0, the bare number.
    default:
        return n;
    }
}

} // namespace

// Starts at the current local month in format 0.
CPondrelMonthParts::CPondrelMonthParts() : m_nValue(LocalYearMonth().month) {}

CPondrelMonthParts::CPondrelMonthParts(const CPondrelMonthParts& other, bool share)
    : CPondrelTextParts(other, share), m_nValue(other.m_nValue), m_nFormat(other.m_nFormat)
{
}

CPondrelMonthParts::~CPondrelMonthParts() = default;

void CPondrelMonthParts::Serialize(platform::Archive& ar)
{
    // The text part's data comes first in the archive, then the two numbers; another order would
    // break stored documents.
    CPondrelTextParts::Serialize(ar);
    SerializeDateNumbers(ar, m_nValue, m_nFormat);
}

// The share argument has no effect; the copy is an unshared one either way.
std::unique_ptr<CKxParts> CPondrelMonthParts::Clone(bool) const
{
    return CloneUnsharedPart(*this);
}

void CPondrelMonthParts::SetMonth(int month)
{
    // The number is kept as given while the text is made from the clamped one: 13 is stored as 13
    // but reads as December.
    m_nValue = month;
    SetText(FormatMonth(m_nFormat, month));
}

std::string CPondrelMonthParts::FormatMonth(int format, int month)
{
    return platform::FromUtf8(FormatMonthUtf8(std::clamp(format, 0, kFormats - 1), std::clamp(month, 1, 12)));
}

void CPondrelMonthParts::FillFormatList(std::vector<std::string>& list)
{
    // The position of a sample is its format number, so the order has to match the cases of
    // FormatMonthUtf8. Samples are appended; the list is not cleared first.
    for (const char* sample :
         {"1, 2, 3, ...", "1月, 2月, 3月, ...", "January, February, March, ...",
          "january, february, march, ...", "JANUARY, FEBRUARY, MARCH, ...", "Jan, Feb, Mar, ...",
          "jan, feb, mar, ...", "JAN, FEB, MAR, ...", "睦月, 如月, 弥生, ...",
          "1 January, 2 February, 3 March, ...", "1 Jan, 2 Feb, 3 Mar, ...", "1 JAN, 2 FEB, 3 MAR, ...",
          "1月･January, 2月･February, 3月･March, ...", "1月･Jan, 2月･Feb, 3月･Mar, ...",
          "1月･JAN, 2月･FEB, 3月･MAR, ..."})
        list.push_back(platform::FromUtf8(sample));
}
