#include "calendar/CalendarDates.h"

#include "platform/archive/Archive.h"

#include <ctime>

YearMonth LocalYearMonth()
{
    std::tm local{};
    const std::time_t now = std::time(nullptr);
    if (now == static_cast<std::time_t>(-1) || !localtime_r(&now, &local))
        return YearMonth{};
    return YearMonth{local.tm_year + 1900, local.tm_mon + 1};
}

void SerializeDateNumbers(platform::Archive& ar, std::int32_t& value, std::int32_t& format)
{
    if (ar.IsStoring()) {
        ar.WriteDword(static_cast<std::uint32_t>(value));
        ar.WriteDword(static_cast<std::uint32_t>(format));
        return;
    }
    value = static_cast<std::int32_t>(ar.ReadDword());
    format = static_cast<std::int32_t>(ar.ReadDword());
}
