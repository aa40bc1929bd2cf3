/*
 * Checks the routines that drawing a month relies on: month lengths, fitting text into cells,
 * colours, moon age texts, rest weekdays and fonts. The text tests draw into a recording device
 * context and read the calls back, so they compare positions, heights, faces and spacing rather
 * than pixels. Where a position depends on the font, the expected value comes from a width
 * measured with that font.
 */
#include "calendar/CalendarDates.h"
#include "calendar/KxCalendarParts.h"
#include "platform/gdi/SavedDc.h"
#include "platform/profile/Profile.h"

#include "CalendarDrawSupport.h"

#include <gtest/gtest.h>

using namespace caltest;

namespace {

// Sets a "Config" value for one scope.
class ConfigValue
{
public:
    ConfigValue(const char* name, int value) : m_name(name)
    {
        platform::AppProfile().WriteProfileInt("Config", m_name, value);
    }
    // Writes a null string rather than the value found before, so an entry set earlier does not
    // come back after the scope.
    ~ConfigValue() { platform::AppProfile().WriteProfileText("Config", m_name, QString()); }

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* m_name;
};

// Measures a text in an unsqueezed font of the given height. The fitting tests build their boxes
// from this width, so they do not depend on fixed character sizes.
int Extent(const char* face, int height, const std::string& text)
{
    platform::RecordingDeviceContext dc(10, 10);
    platform::Font font;
    font.CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, PROOF_QUALITY, 0, face);
    dc.SelectObject(font);
    SIZE size{};
    dc.GetTextExtentPoint32(text.data(), int(text.size()), &size);
    return size.cx;
}

// Runs one fit on a fresh recorder and returns just its text calls.
std::vector<TextCall> Fit(const RECT& box, bool vertical, int alignment, bool autoFit,
                          const std::string& text)
{
    platform::RecordingDeviceContext dc(800, 400);
    CKxCalendarParts::FitTextToCell(dc, box, "IPAMincho", RGB(1, 2, 3), vertical, alignment, autoFit, text);
    return TextCalls(dc.Lines());
}

} // namespace

TEST(MonthShared, DaysInMonthFollowTheGregorianLeapYears)
{
    struct Case
    {
        int year, month, days;
    };
    // 1900 and 2100 divide by 100 but not by 400 and so have no leap day, while 2000 has one. A
    // month past December answers 0.
    for (const Case& c : {Case{1900, 2, 28}, Case{2000, 2, 29}, Case{2024, 2, 29}, Case{2100, 2, 28},
                          Case{2023, 1, 31}, Case{2023, 4, 30}, Case{2023, 12, 31}, Case{2023, 13, 0}})
        EXPECT_EQ(GetDaysInMonth(c.year, c.month), c.days) << c.year << "/" << c.month;
}

TEST(MonthShared, FitTextToCellKeepsFitsAndSqueezesOrOverrunsLongTexts)
{
    CalendarDrawServices services;
    const std::string three = Sjis("あいう");
    const int h = 60;
    const int e = Extent("IPAMincho", h, three);
    // The expected positions use thirds of this width, so they are exact only if it divides
    // evenly.
    ASSERT_EQ(e % 3, 0);

    // Exactly as long as the box: the font stays, one character after the other.
    auto calls = Fit(RECT{10, 5, 10 + e, 5 + h}, false, 0, true, three);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].x, 10);
    EXPECT_EQ(calls[0].y, 5);
    EXPECT_EQ(calls[0].height, h);
    EXPECT_EQ(calls[0].width, 0);
    EXPECT_EQ(calls[2].x, 10 + 2 * e / 3);
    EXPECT_EQ(calls[0].color, RGB(1, 2, 3));

    // Three times the box with auto-fit: height h / 3 / 0.6, width 0.3 of it, spread over the box.
    const int length = e / 3;
    calls = Fit(RECT{10, 5, 10 + length, 5 + h}, false, 0, true, three);
    ASSERT_FALSE(calls.empty());
    // For a height of 60 this is 60 / 3 / 0.6 = 33 after cutting the fraction, and the width
    // becomes 33 * 0.3 = 9.
    const int squeezed = static_cast<int>(h / 3.0 / 0.6);
    for (const TextCall& c : calls) {
        EXPECT_EQ(c.height, squeezed);
        EXPECT_EQ(c.width, static_cast<int>(squeezed * 0.3));
    }
    EXPECT_EQ(calls.front().x, 10);
    // The text may be spread as one call per character or as fewer calls with extra spacing, and
    // either form is accepted.
    if (calls.size() == 3) {
        const int advance = calls[1].x - calls[0].x;
        EXPECT_NEAR(calls[2].x + advance, 10 + length, 2) << "the last character ends at the box's end";
    } else {
        EXPECT_NE(calls[0].extra, 0);
    }

    // Without auto-fit: left-aligned in the box's height, running past it.
    calls = Fit(RECT{10, 5, 10 + length, 5 + h}, false, 2, false, three);
    ASSERT_EQ(calls.size(), 1u);
    // The alignment passed is 2, which puts a fitting text at the right as the last case shows,
    // yet this overlong one starts at the left edge.
    EXPECT_EQ(calls[0].x, 10);
    EXPECT_EQ(calls[0].height, h);
    EXPECT_EQ(calls[0].text, three);

    // One character justified takes no extra space.
    calls = Fit(RECT{10, 5, 400, 5 + h}, false, 3, true, Sjis("あ"));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].x, 10);
    EXPECT_EQ(calls[0].extra, 0);

    // Centred and right-aligned offsets.
    calls = Fit(RECT{0, 0, e + 30, h}, false, 1, true, three);
    // The box is 30 wider than the text, so centring leaves 30 / 2 = 15 on the left, and right
    // alignment leaves all 30.
    EXPECT_EQ(calls[0].x, 15);
    calls = Fit(RECT{0, 0, e + 30, h}, false, 2, true, three);
    EXPECT_EQ(calls[0].x, 30);
}

TEST(MonthShared, VerticalTextsRunDownInTheAtFaceFromTheRightEdge)
{
    CalendarDrawServices services;
    const std::string two = Sjis("あい");
    // The box is 40 wide, which becomes the font height. An escapement of -900 tenths of a degree
    // turns the text a quarter clockwise, so it starts at the right edge, 140, and advances
    // downwards.
    const auto calls = Fit(RECT{100, 20, 140, 380}, true, 0, true, two);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].face, "@IPAMincho");
    EXPECT_EQ(calls[0].escapement, -900);
    EXPECT_EQ(calls[0].height, 40);
    EXPECT_EQ(calls[0].x, 140);
    EXPECT_EQ(calls[0].y, 20);
    EXPECT_EQ(calls[1].x, 140);
    EXPECT_GT(calls[1].y, 20);
}

TEST(MonthShared, UnroomyBoxesAndEmptyTextsDrawNothing)
{
    CalendarDrawServices services;
    EXPECT_TRUE(Fit(RECT{0, 0, 100, 0}, false, 0, true, "A").empty());
    EXPECT_TRUE(Fit(RECT{0, 0, 100, 50}, false, 0, true, "").empty());
    // A run without length keeps the font as made.
    const auto calls = Fit(RECT{50, 0, 40, 30}, false, 0, true, "AB");
    // The right edge, 40, lies left of the left edge, 50, so there is no length to squeeze into.
    // The loop also accepts no calls at all; it just rules out a changed font.
    for (const TextCall& c : calls) {
        EXPECT_EQ(c.height, 30);
        EXPECT_EQ(c.width, 0);
    }
}

TEST(MonthShared, ItemBoxesArePerMilleOfTheCellRoundedAsMulDiv)
{
    CalendarDrawServices services;
    platform::RecordingDeviceContext dc(400, 200);
    // The left edge is 333 * 100 / 1000 = 33 and the top 77 * 560 / 1000 = 43. The bottom, 48.51,
    // rounds up to 49, so the height is 6, where cutting the fraction would give 5.
    CKxCalendarParts::DrawItemText(dc, RECT{0, 0, 333, 77}, CALENDAR_BOX{100, 560, 500, 630}, "IPAMincho", 0,
                                   false, 0, false, "A");
    const auto calls = TextCalls(dc.Lines());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].x, 33);
    EXPECT_EQ(calls[0].y, 43);
    EXPECT_EQ(calls[0].height, 49 - 43);
}

TEST(MonthShared, PaleColorLiftsEachChannel)
{
    struct Case
    {
        COLORREF in, out;
    };
    // Darker channels are lifted more: 0 rises by 113 to 0x71, and 100 by 96 to 0xC4. Bright ones
    // stop at 0xFF.
    for (const Case& c :
         {Case{0x000000FF, 0x007171FF}, Case{0x00000000, 0x00717171}, Case{0x00CDCDCD, 0x00FFFFFF},
          Case{0x00FFFFFF, 0x00FFFFFF}, Case{0x00646464, 0x00C4C4C4}})
        EXPECT_EQ(CKxCalendarParts::PaleColor(c.in), c.out) << std::hex << c.in;
}

TEST(MonthShared, MoonAgeTextWithAndWithoutPrefixAndKanji)
{
    EXPECT_EQ(CKxCalendarParts::FormatMoonAge(12.5, false, true), Sjis("月齢 12.5"));
    EXPECT_EQ(CKxCalendarParts::FormatMoonAge(12.5, false, false), Sjis("月齢12.5"));
    EXPECT_EQ(CKxCalendarParts::FormatMoonAge(12.5, true, true), Sjis("月齢 一二・五"));
    // The age is shown with one decimal, so 0.04 becomes 0.0 before its digits and point are
    // replaced.
    EXPECT_EQ(CKxCalendarParts::FormatMoonAge(0.04, true, false), Sjis("月齢〇・〇"));
    // Holds until the end of the test. Without the prefix the separating blank disappears too,
    // even though the last argument still asks for it.
    const ConfigValue off("AddGetsureiPrefix", 0);
    EXPECT_EQ(CKxCalendarParts::FormatMoonAge(12.5, false, true), "12.5");
    EXPECT_EQ(CKxCalendarParts::FormatMoonAge(12.5, true, true), Sjis("一二・五"));
}

// The letter shows that all characters are widened, while only the digits go on to become kanji.
TEST(MonthShared, KanjiNumeralsWidenFirst)
{
    std::string text = "2015a";
    ToKanjiNumerals(text);
    EXPECT_EQ(text, Sjis("二〇一五ａ"));
}

// Every colour gets its own number, so the result names the rule that won. A rest day, from the
// entry or the flag, beats a holiday, and a holiday beats Sunday and Saturday. The name flag
// switches to the weekday row's colours, 11 to 13.
TEST(MonthShared, DateColourPrecedence)
{
    CalendarDrawServices services;
    CKxCalendarParts part = MonthPart(2015, 9);
    part.m_style2 = {};
    part.m_style2.dateRestDayColor = 1;
    part.m_style2.dateHolidayColor = 2;
    part.m_style.dateText.sundayColor = 3;
    part.m_style.dateText.saturdayColor = 4;
    part.m_style.dateText.weekdayColor = 5;
    part.m_style2.weekdayRestDayColor = 11;
    part.m_style2.weekdayHolidayColor = 12;
    part.m_style.weekdayText.sundayColor = 13;
    // This reference is used after another entry has been added, so AddEntry must leave earlier
    // entries where they are.
    CScheduleData& once = services.AddEntry(2015, 9, 1, "", 1);
    CScheduleData& plain = services.AddEntry(2015, 9, 2, "");
    struct Case
    {
        const CScheduleData* entry;
        bool rest, holiday;
        int weekday;
        bool name;
        COLORREF color;
    };
    for (const Case& c : {Case{&once, false, true, 0, false, 1}, Case{nullptr, true, true, 0, false, 1},
                          Case{&plain, false, true, 0, false, 2}, Case{nullptr, false, false, 0, false, 3},
                          Case{nullptr, false, false, 6, false, 4}, Case{nullptr, false, false, 3, false, 5},
                          Case{nullptr, false, true, 6, false, 2}, Case{&once, false, false, 3, true, 11},
                          Case{nullptr, false, true, 0, true, 12}, Case{nullptr, false, false, 0, true, 13}})
        EXPECT_EQ(part.DateColor(c.entry, c.rest, c.holiday, c.weekday, c.name), c.color)
            << c.rest << c.holiday << c.weekday;
}

TEST(MonthShared, RestWeekdaysComeFromEntriesOfTheMonthInAnyYear)
{
    CalendarDrawServices services;
    CKxCalendarParts part = MonthPart(2015, 3);
    // The weekday follows from the entry's own year: 6 March is a Wednesday in 2019 but a Friday
    // in 2015, and flag 5 must stay false below.
    services.AddEntry(2019, 3, 6, "", 4); // every Wednesday
    services.AddEntry(2019, 3, 3, "", 8); // every Sunday
    services.AddEntry(2015, 4, 6, "", 2); // another month
    services.AddEntry(2015, 3, 9, "", 1); // this day only
    bool flags[7];
    // The array starts uninitialised, so the call has to write all seven flags even while the
    // schedule is off.
    part.GetRestWeekdays(flags, 3);
    for (int d = 0; d < 7; ++d)
        EXPECT_FALSE(flags[d]) << "schedule off: " << d;
    part.m_style.showSchedule = 1;
    part.GetRestWeekdays(flags, 3);
    EXPECT_TRUE(flags[0] && flags[3]);
    EXPECT_FALSE(flags[1] || flags[2] || flags[4] || flags[5] || flags[6]);
}

TEST(MonthShared, CalendarFontsTakeKindFaceAndInstalledEntry)
{
    CalendarDrawServices services;
    CKxCalendarParts part = MonthPart(2015, 3);
    part.m_style.dateText.italic = 1;
    part.m_style.weekdayText.bold = 1;
    LOGFONT lf{};
    ASSERT_TRUE(part.CreateCalendarFont(0, 3, 0).GetLogFont(&lf));
    // A height of 0 is raised to 1, because GDI takes 0 as a request for its default size.
    EXPECT_EQ(lf.lfHeight, 1);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_TRUE(lf.lfItalic);
    EXPECT_EQ(std::string(lf.lfFaceName), Sjis("ＭＳ 明朝"));
    EXPECT_EQ(lf.lfCharSet, SHIFTJIS_CHARSET);
    ASSERT_TRUE(part.CreateCalendarFont(30, 2, 0.5).GetLogFont(&lf));
    EXPECT_EQ(lf.lfWeight, FW_NORMAL);
    // The angle is given in radians and the escapement in tenths of a degree: 0.5 is about 28.65
    // degrees, hence 286.
    EXPECT_EQ(lf.lfEscapement, 286);
    ASSERT_TRUE(part.CreateCalendarFont(30, 1, 0).GetLogFont(&lf));
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_FALSE(lf.lfItalic);
    SetCalendarFace(part.m_style.dateText.face, "NoSuchFace");
    // A face that is not installed gives a null font instead of a substitute, so callers have to
    // check for it. The same holds below when no fonts are available.
    EXPECT_TRUE(part.CreateCalendarFont(30, 2, 0).IsNull());
    services.withFonts = false;
    EXPECT_TRUE(part.CreateCalendarFont(30, 1, 0).IsNull());
}
