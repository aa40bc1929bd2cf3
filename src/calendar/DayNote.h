#pragma once

#include <cstdint>
#include <string>

// The old-calendar date of one day and its six-day, solar-term and seasonal-day names (CP932; empty
// when the day has none).
struct DAY_NOTE
{
    std::int32_t oldYear = 0;
    std::int32_t oldMonth = 0;
    std::int32_t oldDay = 0;
    std::string rokuyou;
    std::string solarTerm;
    std::string seasonalDay;
};
