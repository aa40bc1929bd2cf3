/*
 * Small stateless helpers that turn stored layout numbers into heights, rectangles, text flags,
 * names and dates. Heights are worked out in 64 bits and clamped before they become int. Texts
 * with Japanese characters are written as UTF-8 and converted to CP932 before they are returned.
 * Out-of-range formats, weekdays and start dates give an empty name or an invalid date, which
 * callers have to expect.
 */
#include "calendar/MonthDrawing.h"

#include "calendar/CalendarDates.h"
#include "platform/cp932/Cp932.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/math/MulDiv.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace month_drawing {

namespace {

// Bounds heights in both directions, as negative heights are let through too.
constexpr std::int64_t kLargestHeight = 1 << 20;

int ClampHeight(std::int64_t h)
{
    return static_cast<int>(std::clamp<std::int64_t>(h, -kLargestHeight, kLargestHeight));
}

using NameRow = std::array<const char*, 7>;

// UTF-8 here, CP932 once converted; the dot of rows 14 and 16 is the half-width middle dot.
constexpr NameRow kNames[16] = {
    {"日", "月", "火", "水", "木", "金", "土"},
    {"日曜日", "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日"},
    {"S", "M", "T", "W", "T", "F", "S"},
    {"s", "m", "t", "w", "t", "f", "s"},
    {"SU", "MO", "TU", "WE", "TH", "FR", "SA"},
    {"su", "mo", "tu", "we", "th", "fr", "sa"},
    {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"},
    {"sun", "mon", "tue", "wed", "thu", "fri", "sat"},
    {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
    {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"},
    {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"},
    {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
    {"日 SUN", "月 MON", "火 TUE", "水 WED", "木 THU", "金 FRI", "土 SAT"},
    {"日･SUN", "月･MON", "火･TUE", "水･WED", "木･THU", "金･FRI", "土･SAT"},
    {"SUN 日", "MON 月", "TUE 火", "WED 水", "THU 木", "FRI 金", "SAT 土"},
    {"SUN･日", "MON･月", "TUE･火", "WED･水", "THU･木", "FRI･金", "SAT･土"},
};

} // namespace

void Rule(platform::DeviceContext& dc, int x1, int y1, int x2, int y2)
{
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

std::string OldDateText(int oldMonth, int oldDay, bool kanji)
{
    static const std::string old = platform::FromUtf8("旧");
    static const std::string dot = platform::FromUtf8("・");
    std::string text =
        old + std::to_string(oldMonth) + (kanji ? dot : std::string("/")) + std::to_string(oldDay);
    // Runs over the finished text, so month and day are both converted in one pass.
    if (kanji)
        ToKanjiNumerals(text);
    return text;
}

int TextHeight(int size, int reference)
{
    const std::int64_t m = reference;
    // Two scales meet at 100. Over a reference of 110, size 10 gives 11 * 110 / 11 = 110, while
    // size 100 gives 10 * 110 / 110 = 10. The division cuts toward zero.
    const std::int64_t h =
        size < 100 ? (std::int64_t{size} + 1) * m / 11 : (std::int64_t{size} - 90) * m / 110;
    return ClampHeight(h);
}

int ScaledHeight(int height, int percent)
{
    const std::int64_t p = static_cast<std::int64_t>(height) * percent;
    // Rounds halves away from zero on both sides: 15 at 50 % is 750, plus 50, over 100 = 8, and
    // -15 gives -8.
    return ClampHeight((p + (p < 0 ? -50 : 50)) / 100);
}

UINT PlacementFormat(int position)
{
    // DrawText honours vertical centring and bottom alignment only for single-line text. Top and
    // left are zero flags, so row 0 and column 0 add nothing; position 5 is row 1, column 2,
    // centred vertically at the right.
    UINT format = DT_SINGLELINE;
    const int row = position / 3;
    const int column = position % 3;
    if (row == 1)
        format |= DT_VCENTER;
    else if (row == 2)
        format |= DT_BOTTOM;
    if (column == 1)
        format |= DT_CENTER;
    else if (column == 2)
        format |= DT_RIGHT;
    return format;
}

const std::string& WeekdayName(int format, int weekday)
{
    // Converted once, on the first call, into one flat list of seven names per format. Returning
    // references into it is sound because the list never changes afterwards.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const NameRow& row : kNames)
            for (const char* name : row)
                all.push_back(platform::FromUtf8(name));
        return all;
    }();
    static const std::string none;
    if (format < 1 || format > 16 || weekday < 0 || weekday > 6)
        return none;
    // Formats count from 1: format 3 with weekday 2 is entry 2 * 7 + 2 = 16, "T".
    return names[static_cast<std::size_t>((format - 1) * 7 + weekday)];
}

std::string_view FaceOf(const char* field, std::size_t bytes)
{
    // A field filled to its last byte has no terminator, hence the bounded length. The view points
    // into the field and must not outlive it.
    return std::string_view(field, strnlen(field, bytes));
}

std::string DayText(int day, bool twoDigits)
{
    char text[16];
    std::snprintf(text, sizeof text, twoDigits ? "%2d" : "%d", day);
    return text;
}

int WeekdayOf(const QDate& date)
{
    // Qt counts Monday 1 to Sunday 7, so the remainder moves only Sunday, to 0.
    return date.dayOfWeek() % 7;
}

QDate FirstDate(int year, int month, int day)
{
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31)
        return {};
    // Built from the 1st and moved on by days, so 31 April becomes 1 May instead of an invalid
    // date.
    const QDate first(year, month, 1);
    return first.isValid() ? first.addDays(day - 1) : QDate();
}

RECT Shrunk(const RECT& r, int dx, int dy)
{
    return RECT{r.left + dx, r.top + dy, r.right - dx, r.bottom - dy};
}

RECT PerMilleBox(const RECT& cell, int left, int top, int right, int bottom)
{
    using platform::MulDiv;
    const int w = cell.right - cell.left;
    const int h = cell.bottom - cell.top;
    // Each edge is measured from the cell's own left or top, so boxes that share a per-mille value
    // share that edge exactly.
    return RECT{cell.left + MulDiv(w, left, 1000), cell.top + MulDiv(h, top, 1000),
                cell.left + MulDiv(w, right, 1000), cell.top + MulDiv(h, bottom, 1000)};
}

} // namespace month_drawing
