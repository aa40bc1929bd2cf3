/*
 * Keeps a year and a format number beside a text part and writes the year as a number, an era year
 * or a zodiac sign. SetYear stores the year and hands the text from FormatYear to the base class.
 * Era and sign are computed from the year alone, and the text is converted from UTF-8 to CP932
 * last.
 */
#include "calendar/PondrelYearParts.h"

#include "calendar/CalendarDates.h"
#include "platform/archive/Archive.h"
#include "platform/cp932/Cp932.h"

#include <new>

PV2_IMPLEMENT_SERIAL(CPondrelYearParts, CPondrelTextParts, 0)

namespace {

constexpr int kReiwaFirstYear = 2019;

const char* const kSigns[12] = {"申", "酉", "戌", "亥", "子", "丑", "寅", "卯", "辰", "巳", "午", "未"};

std::string Number(int n)
{
    return std::to_string(n);
}

// The era of a year shown without a month: its 31 December decides.
struct Era
{
    const char* name;
    int year;
};

Era EraOf(int year)
{
    // 2019 counts wholly as 令和 1, and 2018 is 平成 30.
    if (year >= kReiwaFirstYear)
        return Era{"令和", year - 2018};
    return Era{"平成", year - 1988};
}

std::string EraYear(const Era& era)
{
    // The first year of an era is written 元 instead of 1.
    return era.year == 1 ? std::string("元") : Number(era.year);
}

std::string Sign(int year)
{
    // The table starts at 申 because years divisible by 12 have that sign; 2024 % 12 = 8 gives 辰.
    // The added 12 keeps the index from going negative.
    return kSigns[((year % 12) + 12) % 12];
}

std::string LastTwo(const std::string& text)
{
    // Cuts bytes, so it has to run before 年 is appended. Leading zeros stay: 2005 gives "05".
    return text.size() > 2 ? text.substr(text.size() - 2) : text;
}

std::string FormatYearUtf8(int format, int year)
{
    const Era era = EraOf(year);
    switch (format) {
    case 1:
        return LastTwo(Number(year));
    case 2:
        return Number(year) + "年";
    case 3:
        return LastTwo(Number(year)) + "年";
    case 4:
        // Formats 4 and 5 keep the plain number, so a first year shows as 1 here and as 元 in
        // formats 6 and 8.
        return Number(era.year);
    case 5:
        return Number(era.year) + "年";
    case 6:
        return std::string(era.name) + EraYear(era) + "年";
    case 7:
        return Sign(year) + "年";
    case 8:
        return std::string(era.name) + EraYear(era) + "年・" + Sign(year) + "年";
    default:
        // Format 0 and any unknown format give the full year.
        return Number(year);
    }
}

} // namespace

CPondrelYearParts::CPondrelYearParts() : m_nValue(LocalYearMonth().year) {}

CPondrelYearParts::CPondrelYearParts(const CPondrelYearParts& other, bool share)
    : CPondrelTextParts(other, share), m_nValue(other.m_nValue), m_nFormat(other.m_nFormat)
{
}

CPondrelYearParts::~CPondrelYearParts() = default;

void CPondrelYearParts::Serialize(platform::Archive& ar)
{
    CPondrelTextParts::Serialize(ar);
    SerializeDateNumbers(ar, m_nValue, m_nFormat);
}

std::unique_ptr<CKxParts> CPondrelYearParts::Clone(bool) const
{
    // The copy never shares, whatever the caller asks for.
    return CloneUnsharedPart(*this);
}

void CPondrelYearParts::SetYear(int year)
{
    m_nValue = year;
    // The text is made once here, so a later change of m_nFormat needs another SetYear to show.
    SetText(FormatYear(m_nFormat, year));
}

std::string CPondrelYearParts::FormatYear(int format, int year)
{
    return platform::FromUtf8(FormatYearUtf8(format, year));
}

void CPondrelYearParts::FillFormatList(std::vector<std::string>& list, int year)
{
    // Each sample is what its format writes for the year shown, so the era follows the year.
    for (int format = 0; format < kFormatCount; ++format)
        list.push_back(FormatYear(format, year));
}
