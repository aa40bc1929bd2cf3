#pragma once

#include "model/KxParts.h"

#include <cstdint>
#include <memory>
#include <new>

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

// The value and format DWORDs that the dated text parts store after the text part.
void SerializeDateNumbers(platform::Archive& ar, std::int32_t& value, std::int32_t& format);

// A copy of a dated text part that never shares its images.
template <class Part> std::unique_ptr<CKxParts> CloneUnsharedPart(const Part& part)
{
    return std::unique_ptr<Part>(new (std::nothrow) Part(part, false));
}
