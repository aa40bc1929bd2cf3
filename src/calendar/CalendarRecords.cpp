/*
 * Builds the default calendar records. Most values come from the member initialisers in the
 * header; the functions here add the date and the face names, which all pass through
 * SetCalendarFace.
 */
#include "calendar/CalendarRecords.h"

#include "platform/cp932/Cp932.h"

#include <cstring>
#include <string_view>

namespace {

// "ＭＳ 明朝" in CP932.
constexpr const char* kDefaultFace = "\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9";

CALENDAR_TEXT_STYLE DefaultTextStyle()
{
    CALENDAR_TEXT_STYLE style;
    SetCalendarFace(style.face, kDefaultFace);
    return style;
}

} // namespace

void SetCalendarFace(char (&field)[kCalendarFaceBytes], const char* name)
{
    const std::string_view text(name);
    std::size_t end = 0;
    while (end < text.size()) {
        // Advances by whole characters and stops before byte 32. Of sixteen two-byte characters
        // fifteen are kept, 30 bytes, as the next would end at 32.
        const std::size_t next = platform::NextChar(text, end);
        if (next > kCalendarFaceBytes - 1)
            break;
        end = next;
    }
    // Clears the entire field, so no old bytes remain after a shorter name and the terminator is
    // present. The name must not lie inside the field, or it would be erased before the copy.
    std::memset(field, 0, kCalendarFaceBytes);
    std::memcpy(field, text.data(), end);
}

CALENDAR_STYLE DefaultCalendarStyle(int year, int month)
{
    CALENDAR_STYLE style;
    style.year = year;
    style.month = month;
    style.weekdayText = DefaultTextStyle();
    style.dateText = DefaultTextStyle();
    SetCalendarFace(style.spareFace1, kDefaultFace);
    SetCalendarFace(style.spareFace2, kDefaultFace);
    return style;
}

CALENDAR_STYLE2 DefaultCalendarStyle2()
{
    return CALENDAR_STYLE2{};
}

CALENDAR_STYLE3 DefaultCalendarStyle3()
{
    CALENDAR_STYLE3 style;
    for (auto& face : style.itemFaces)
        SetCalendarFace(face, kDefaultFace);
    return style;
}

CALENDAR_STYLE5 DefaultCalendarStyle5()
{
    return CALENDAR_STYLE5{};
}

CALENDAR_STYLE6 DefaultCalendarStyle6()
{
    CALENDAR_STYLE6 style;
    SetCalendarFace(style.moonAgeFace, kDefaultFace);
    return style;
}
