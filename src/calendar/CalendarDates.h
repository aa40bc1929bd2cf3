#pragma once

#include "model/KxParts.h"

#include <cstdint>
#include <memory>
#include <new>
#include <string>

namespace platform {
class Archive;
}

// The local year and month now; both 0 when the local time cannot be read.
struct YearMonth
{
    int year = 0;
    int month = 0;
};
YearMonth LocalYearMonth();

// Days of a month of the Gregorian calendar; 0 for a month outside 1..12.
int GetDaysInMonth(int year, int month);

// Half-width characters to full width, then the full-width digits to kanji numerals (CP932).
void ToKanjiNumerals(std::string& text);

// The value and format DWORDs that the dated text parts store after the text part.
void SerializeDateNumbers(platform::Archive& ar, std::int32_t& value, std::int32_t& format);

// A copy of a dated text part that never shares its images.
template <class Part> std::unique_ptr<CKxParts> CloneUnsharedPart(const Part& part)
{
    return std::unique_ptr<Part>(new (std::nothrow) Part(part, false));
}
