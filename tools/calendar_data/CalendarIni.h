#pragma once

#include <string>

// The shipped "Holiday.ini" and "Wareki.ini" as their file bytes: CP932 text with CR LF line ends,
// after a ';' header that states the rules and the sources.
namespace calendar_data {

inline constexpr int kFirstYear = 2001;
inline constexpr int kLastYear = 2037;

class Lunisolar;

// The calendar the files are made from: old years 2000 to 2037.
const Lunisolar& ShippedCalendar();

std::string MakeHolidayIni(const Lunisolar& calendar);
std::string MakeWarekiIni(const Lunisolar& calendar);

} // namespace calendar_data
