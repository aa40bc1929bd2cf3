#pragma once

#include "platform/gdi/WinTypes.h"

#include <QDate>

#include <cstddef>
#include <string>
#include <string_view>

// What the month layouts share beyond the part's own routines: the sizes, placements, names and
// dates they all derive the same way.
namespace platform {
class DeviceContext;
}

namespace month_drawing {

// A line in the current pen.
void Rule(platform::DeviceContext& dc, int x1, int y1, int x2, int y2);
// "旧m/d", or with kanji "旧m・d" in kanji numerals (CP932).
std::string OldDateText(int oldMonth, int oldDay, bool kanji);

// The font height of a text size over a reference length: sizes below 100 are of older documents.
// Clamped to a drawable range so that an absurd stored size cannot overflow.
int TextHeight(int size, int reference);
// A height scaled by a row-height percent, clamped as TextHeight is.
int ScaledHeight(int height, int percent);
// DrawText flags of a nine-position code: n / 3 the row, n % 3 the column.
UINT PlacementFormat(int position);
// The name of a weekday (Sunday 0) in a weekday format; formats outside 1..16 give an empty name.
const std::string& WeekdayName(int format, int weekday);
// A stored face field up to its terminator or its full width.
std::string_view FaceOf(const char* field, std::size_t bytes);
// The day formatted "%2d" or "%d".
std::string DayText(int day, bool twoDigits);
// Sunday 0 .. Saturday 6.
int WeekdayOf(const QDate& date);
// The first day a layout shows, or an invalid date for a year below 1900, a month outside 1..12 or
// a day outside 1..31 (a day past the month's end rolls into the next month).
QDate FirstDate(int year, int month, int day);
RECT Shrunk(const RECT& r, int dx, int dy);
// left + width × per-mille / 1000 and the like, rounded as MulDiv rounds.
RECT PerMilleBox(const RECT& cell, int left, int top, int right, int bottom);

} // namespace month_drawing
