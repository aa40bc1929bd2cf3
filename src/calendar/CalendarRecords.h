/*
 * Fixes the byte layout of a calendar's settings as five plain records, which share a box, a text
 * style and a placement pair. They are built from four-byte values and 32-byte face arrays, so no
 * padding arises, and the assertions stop the build when a size or a checked offset moves. The
 * member initialisers supply the defaults except for face names, which start as zeros and are
 * filled in by the Default functions. Stored bytes depend on this layout: a member may be renamed,
 * but not moved, resized or inserted.
 */
#pragma once

#include "platform/gdi/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// The raw settings records of a calendar part. Documents, the render cache and the profile section
// "CalenderParts" hold exactly these bytes, so every offset is fixed. Boxes are in thousandths of a day
// cell's width and height; face names are zero-terminated CP932.

inline constexpr std::size_t kCalendarFaceBytes = 32;

// A box as four int32 values left, top, right, bottom.
struct CALENDAR_BOX
{
    // Right and bottom are edges, not a width and height. In a cell 200 wide and 100 high, {100,
    // 560, 500, 630} runs from x 20 to 100 and from y 56 to 63.
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};
// Only the total is checked here: swapping two members would still compile, yet change what stored
// boxes mean.
static_assert(sizeof(CALENDAR_BOX) == 16);

// Lettering for one kind of text. CALENDAR_STYLE holds it twice, so any growth here would move
// dateText by that amount and the fields after it by twice as much.
struct CALENDAR_TEXT_STYLE
{
    std::int32_t position = 0;
    // Room for 31 bytes of name and a terminator, which is at most 15 two-byte characters.
    char face[kCalendarFaceBytes]{};
    std::int32_t size = 150;
    std::int32_t bold = 0;
    std::int32_t underline = 0;
    std::int32_t italic = 0;
    std::int32_t backgroundKind = 0;
    // COLORREF keeps red in its lowest byte (0x00BBGGRR), so this is red C0, green FF, blue FF, a
    // pale cyan. The next value is a pale green.
    COLORREF fillColor1 = 0x00FFFFC0;
    COLORREF fillColor2 = 0x00C0FFC0;
    // Occupies offsets 64 to 83; without these 20 bytes the three colours below would move
    // forward.
    std::int32_t reserved[5]{};
    COLORREF weekdayColor = 0x00000000;
    // By the same byte order this is blue, and the Sunday value below is red.
    COLORREF saturdayColor = 0x00FF0000;
    COLORREF sundayColor = 0x000000FF;
};
// Being trivially copyable lets a record be saved and restored as raw bytes, and standard layout
// makes offsetof dependable. A std::string member would end the first property, a virtual method
// both.
static_assert(std::is_standard_layout_v<CALENDAR_TEXT_STYLE> &&
              std::is_trivially_copyable_v<CALENDAR_TEXT_STYLE>);
static_assert(sizeof(CALENDAR_TEXT_STYLE) == 96);
static_assert(offsetof(CALENDAR_TEXT_STYLE, position) == 0);
static_assert(offsetof(CALENDAR_TEXT_STYLE, face) == 4);
static_assert(offsetof(CALENDAR_TEXT_STYLE, size) == 36);
static_assert(offsetof(CALENDAR_TEXT_STYLE, bold) == 40);
static_assert(offsetof(CALENDAR_TEXT_STYLE, underline) == 44);
static_assert(offsetof(CALENDAR_TEXT_STYLE, italic) == 48);
static_assert(offsetof(CALENDAR_TEXT_STYLE, backgroundKind) == 52);
static_assert(offsetof(CALENDAR_TEXT_STYLE, fillColor1) == 56);
static_assert(offsetof(CALENDAR_TEXT_STYLE, fillColor2) == 60);
static_assert(offsetof(CALENDAR_TEXT_STYLE, reserved) == 64);
static_assert(offsetof(CALENDAR_TEXT_STYLE, weekdayColor) == 84);
static_assert(offsetof(CALENDAR_TEXT_STYLE, saturdayColor) == 88);
static_assert(offsetof(CALENDAR_TEXT_STYLE, sundayColor) == 92);

// The record that carries the date and both text styles. Its switches are int32 rather than bool,
// which holds each one at four bytes.
struct CALENDAR_STYLE
{
    // Year and month stay zero until DefaultCalendarStyle stores its arguments, just as they come.
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 1;
    std::int32_t layout = 0;
    std::int32_t unit = 0;
    std::int32_t placement = 0;
    std::int32_t reserved0 = 0;
    std::int32_t weekdayFormat = 1;
    CALENDAR_TEXT_STYLE weekdayText{};
    CALENDAR_TEXT_STYLE dateText{};
    // The spare faces get the default name too, and together with the reserved values they hold
    // the line settings at offset 296 and after.
    char spareFace1[kCalendarFaceBytes]{};
    std::int32_t reserved1 = 0;
    char spareFace2[kCalendarFaceBytes]{};
    std::int32_t reserved2 = 0;
    std::int32_t dateLineWidth = 0;
    COLORREF dateLineColor = 0;
    std::int32_t weekStartsMonday = 0;
    std::int32_t twoDigitDates = 1;
    std::int32_t weekdayFirst = 0;
    std::int32_t holidaysBold = 0;
    std::int32_t showAdjacentMonths = 1;
    std::int32_t adjacentMonthsSmall = 1;
    std::int32_t showSchedule = 0;
    std::int32_t showOldCalendar = 0;
    std::int32_t showRokuyou = 0;
    std::int32_t showSolarTerms = 0;
};
static_assert(std::is_standard_layout_v<CALENDAR_STYLE> && std::is_trivially_copyable_v<CALENDAR_STYLE>);
// Eight values make 32 bytes, two text styles 192, two faces with a reserved value each 72, and
// the last twelve values 48: 344 in all.
static_assert(sizeof(CALENDAR_STYLE) == 344);
static_assert(offsetof(CALENDAR_STYLE, year) == 0);
static_assert(offsetof(CALENDAR_STYLE, month) == 4);
static_assert(offsetof(CALENDAR_STYLE, day) == 8);
static_assert(offsetof(CALENDAR_STYLE, layout) == 12);
static_assert(offsetof(CALENDAR_STYLE, unit) == 16);
static_assert(offsetof(CALENDAR_STYLE, placement) == 20);
static_assert(offsetof(CALENDAR_STYLE, reserved0) == 24);
static_assert(offsetof(CALENDAR_STYLE, weekdayFormat) == 28);
static_assert(offsetof(CALENDAR_STYLE, weekdayText) == 32);
static_assert(offsetof(CALENDAR_STYLE, dateText) == 128);
static_assert(offsetof(CALENDAR_STYLE, spareFace1) == 224);
static_assert(offsetof(CALENDAR_STYLE, reserved1) == 256);
static_assert(offsetof(CALENDAR_STYLE, spareFace2) == 260);
static_assert(offsetof(CALENDAR_STYLE, reserved2) == 292);
static_assert(offsetof(CALENDAR_STYLE, dateLineWidth) == 296);
static_assert(offsetof(CALENDAR_STYLE, dateLineColor) == 300);
static_assert(offsetof(CALENDAR_STYLE, weekStartsMonday) == 304);
static_assert(offsetof(CALENDAR_STYLE, twoDigitDates) == 308);
static_assert(offsetof(CALENDAR_STYLE, weekdayFirst) == 312);
static_assert(offsetof(CALENDAR_STYLE, holidaysBold) == 316);
static_assert(offsetof(CALENDAR_STYLE, showAdjacentMonths) == 320);
static_assert(offsetof(CALENDAR_STYLE, adjacentMonthsSmall) == 324);
static_assert(offsetof(CALENDAR_STYLE, showSchedule) == 328);
static_assert(offsetof(CALENDAR_STYLE, showOldCalendar) == 332);
static_assert(offsetof(CALENDAR_STYLE, showRokuyou) == 336);
static_assert(offsetof(CALENDAR_STYLE, showSolarTerms) == 340);

// Adds holiday colours and the boxes of five day notes. It has no face name, so the initialisers
// alone give its complete default.
struct CALENDAR_STYLE2
{
    COLORREF weekdayHolidayColor = 0x000000FF;
    COLORREF weekdayRestDayColor = 0x000000FF;
    COLORREF dateHolidayColor = 0x000000FF;
    COLORREF dateRestDayColor = 0x000000FF;
    std::int32_t adjacentMonthsPale = 0;
    std::int32_t showHolidayNames = 0;
    std::int32_t autoLayout = 0;
    // The default boxes form rows 70 high with gaps of 10, starting at 560, 640, 720 and 800. Two
    // boxes share the second row and meet at 500; seasonalDayRect in CALENDAR_STYLE3 continues the
    // third row from 500 to 900.
    CALENDAR_BOX holidayNameRect{100, 560, 500, 630};
    CALENDAR_BOX oldCalendarRect{100, 640, 500, 710};
    CALENDAR_BOX rokuyouRect{500, 640, 900, 710};
    CALENDAR_BOX solarTermRect{100, 720, 500, 790};
    CALENDAR_BOX scheduleTextRect{100, 800, 900, 870};
};
static_assert(std::is_standard_layout_v<CALENDAR_STYLE2> && std::is_trivially_copyable_v<CALENDAR_STYLE2>);
static_assert(sizeof(CALENDAR_STYLE2) == 108);
static_assert(offsetof(CALENDAR_STYLE2, weekdayHolidayColor) == 0);
static_assert(offsetof(CALENDAR_STYLE2, weekdayRestDayColor) == 4);
static_assert(offsetof(CALENDAR_STYLE2, dateHolidayColor) == 8);
static_assert(offsetof(CALENDAR_STYLE2, dateRestDayColor) == 12);
static_assert(offsetof(CALENDAR_STYLE2, adjacentMonthsPale) == 16);
static_assert(offsetof(CALENDAR_STYLE2, showHolidayNames) == 20);
static_assert(offsetof(CALENDAR_STYLE2, autoLayout) == 24);
static_assert(offsetof(CALENDAR_STYLE2, holidayNameRect) == 28);
static_assert(offsetof(CALENDAR_STYLE2, oldCalendarRect) == 44);
static_assert(offsetof(CALENDAR_STYLE2, rokuyouRect) == 60);
static_assert(offsetof(CALENDAR_STYLE2, solarTermRect) == 76);
static_assert(offsetof(CALENDAR_STYLE2, scheduleTextRect) == 92);

// The six day-note items, in the order the style records list them.
inline constexpr int kCalendarItemCount = 6;

// The three item arrays run in parallel: one index selects the face, colour and vertical setting
// of the same day note.
struct CALENDAR_STYLE3
{
    std::int32_t fiveWeeks = 0;
    std::int32_t weekdayRowHeight = 100;
    std::int32_t dateRowHeight = 100;
    std::int32_t gridWeekdayPlacement = 0;
    std::int32_t weekdayLineWidth = 0;
    COLORREF weekdayLineColor = 0;
    std::int32_t showSeasonalDays = 0;
    CALENDAR_BOX seasonalDayRect{500, 720, 900, 790};
    // 300 by 300 in cell units, which is square only in a square cell, because width and height
    // scale separately.
    CALENDAR_BOX scheduleMarkRect{650, 650, 950, 950};
    // Six names of 32 bytes fill 192 bytes, from offset 60 up to the colours at 252.
    char itemFaces[kCalendarItemCount][kCalendarFaceBytes]{};
    // The first item starts red, the other five black.
    COLORREF itemColors[kCalendarItemCount]{0x000000FF, 0, 0, 0, 0, 0};
    std::int32_t itemVertical[kCalendarItemCount]{};
    std::int32_t reserved[2]{};
};
static_assert(std::is_standard_layout_v<CALENDAR_STYLE3> && std::is_trivially_copyable_v<CALENDAR_STYLE3>);
static_assert(sizeof(CALENDAR_STYLE3) == 308);
static_assert(offsetof(CALENDAR_STYLE3, fiveWeeks) == 0);
static_assert(offsetof(CALENDAR_STYLE3, weekdayRowHeight) == 4);
static_assert(offsetof(CALENDAR_STYLE3, dateRowHeight) == 8);
static_assert(offsetof(CALENDAR_STYLE3, gridWeekdayPlacement) == 12);
static_assert(offsetof(CALENDAR_STYLE3, weekdayLineWidth) == 16);
static_assert(offsetof(CALENDAR_STYLE3, weekdayLineColor) == 20);
static_assert(offsetof(CALENDAR_STYLE3, showSeasonalDays) == 24);
static_assert(offsetof(CALENDAR_STYLE3, seasonalDayRect) == 28);
static_assert(offsetof(CALENDAR_STYLE3, scheduleMarkRect) == 44);
static_assert(offsetof(CALENDAR_STYLE3, itemFaces) == 60);
static_assert(offsetof(CALENDAR_STYLE3, itemColors) == 252);
static_assert(offsetof(CALENDAR_STYLE3, itemVertical) == 276);
static_assert(offsetof(CALENDAR_STYLE3, reserved) == 300);

// Seven four-byte values with no face or box, hence 28 bytes.
struct CALENDAR_STYLE5
{
    std::int32_t splitStyle = 0;
    std::int32_t textSize = 2;
    std::int32_t position = 0;
    std::int32_t centreLine = 0;
    std::int32_t lineLength = 2;
    std::int32_t lineWidth = 1;
    COLORREF lineColor = 0;
};
static_assert(std::is_standard_layout_v<CALENDAR_STYLE5> && std::is_trivially_copyable_v<CALENDAR_STYLE5>);
static_assert(sizeof(CALENDAR_STYLE5) == 28);
static_assert(offsetof(CALENDAR_STYLE5, splitStyle) == 0);
static_assert(offsetof(CALENDAR_STYLE5, textSize) == 4);
static_assert(offsetof(CALENDAR_STYLE5, position) == 8);
static_assert(offsetof(CALENDAR_STYLE5, centreLine) == 12);
static_assert(offsetof(CALENDAR_STYLE5, lineLength) == 16);
static_assert(offsetof(CALENDAR_STYLE5, lineWidth) == 20);
static_assert(offsetof(CALENDAR_STYLE5, lineColor) == 24);

// Alignment and auto-fit of one day-note item or of the moon age.
struct CALENDAR_ITEM_PLACEMENT
{
    std::int32_t alignment = 0;
    std::int32_t autoFit = 0;
};
// Seven such pairs end CALENDAR_STYLE6, so a growth of 4 bytes here would add 28 there.
static_assert(sizeof(CALENDAR_ITEM_PLACEMENT) == 8);

// The six items and the moon age.
inline constexpr int kCalendarPlacementCount = 7;

struct CALENDAR_STYLE6
{
    std::int32_t showMoonAge = 0;
    CALENDAR_BOX moonAgeRect{100, 880, 900, 960};
    std::int32_t showMoonImage = 0;
    // Ends 20 units left of the default scheduleMarkRect, which begins at 650, and spans the same
    // heights.
    CALENDAR_BOX moonImageRect{330, 650, 630, 950};
    char moonAgeFace[kCalendarFaceBytes]{};
    COLORREF moonAgeColor = 0;
    std::int32_t moonAgeVertical = 0;
    std::int32_t kanjiNumerals = 1;
    // The count is one more than kCalendarItemCount but is a number of its own. A further day note
    // needs both raised, which changes the sizes of CALENDAR_STYLE3 and CALENDAR_STYLE6 and so the
    // stored format.
    CALENDAR_ITEM_PLACEMENT itemPlacement[kCalendarPlacementCount]{};
};
static_assert(std::is_standard_layout_v<CALENDAR_STYLE6> && std::is_trivially_copyable_v<CALENDAR_STYLE6>);
// 4 + 16 + 4 + 16 for the switches and boxes, 32 for the face, 12 for three values and 7 x 8 for
// the placements: 140.
static_assert(sizeof(CALENDAR_STYLE6) == 140);
static_assert(offsetof(CALENDAR_STYLE6, showMoonAge) == 0);
static_assert(offsetof(CALENDAR_STYLE6, moonAgeRect) == 4);
static_assert(offsetof(CALENDAR_STYLE6, showMoonImage) == 20);
static_assert(offsetof(CALENDAR_STYLE6, moonImageRect) == 24);
static_assert(offsetof(CALENDAR_STYLE6, moonAgeFace) == 40);
static_assert(offsetof(CALENDAR_STYLE6, moonAgeColor) == 72);
static_assert(offsetof(CALENDAR_STYLE6, moonAgeVertical) == 76);
static_assert(offsetof(CALENDAR_STYLE6, kanjiNumerals) == 80);
static_assert(offsetof(CALENDAR_STYLE6, itemPlacement) == 84);

// The records with their defaults: every face "ＭＳ 明朝", year and month of the given date.
CALENDAR_STYLE DefaultCalendarStyle(int year, int month);
// Returned by value, like the others, so each caller has a separate record to change.
CALENDAR_STYLE2 DefaultCalendarStyle2();
CALENDAR_STYLE3 DefaultCalendarStyle3();
CALENDAR_STYLE5 DefaultCalendarStyle5();
CALENDAR_STYLE6 DefaultCalendarStyle6();

// A face field set to a CP932 name, cut at a character boundary to fit with its terminator.
void SetCalendarFace(char (&field)[kCalendarFaceBytes], const char* name);
