/*
 * Draws single months as a 700 x 700 grid into a recording context and checks the exact position,
 * colour and font of what was drawn. DrawGrid runs DrawMonth and hands back the recorded calls,
 * the texts parsed from them and the finished image; tests then pick texts by cell or by content,
 * look for ruled segments, or probe fills in the image. Column c starts at x = 100 * c and date
 * row r at y = 100 * (r + 1), which is where the expected numbers come from.
 */
#include "calendar/KxCalendarParts.h"

#include "CalendarDrawSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace caltest;

namespace {

// A 700 x 700 grid: cells of 100 x 100, the weekday row on top.
constexpr int kSide = 700;

// Three views of one drawing: fills are checked in the image, rules in the recorded lines, and
// dates and notes in the parsed texts.
struct Drawn
{
    std::vector<std::string> lines;
    std::vector<TextCall> texts;
    QImage image;
};

// Tests of rules and fills ask for the surface pass alone, which keeps them independent of the
// text.
Drawn DrawGrid(const CKxCalendarParts& part, int pass = kCalendarPassBoth)
{
    platform::RecordingDeviceContext dc(kSide, kSide);
    part.DrawMonth(dc, RECT{0, 0, kSide, kSide}, pass);
    return Drawn{dc.Lines(), TextCalls(dc.Lines()), dc.Image()};
}

CKxCalendarParts Plain(int year, int month)
{
    CKxCalendarParts part = MonthPart(year, month);
    // Dates are written without a leading zero, so tests can search for "1" instead of "01".
    part.m_style.twoDigitDates = 0;
    return part;
}

// Texts whose reference lies in the cell of column and row (row -1 is the weekday row).
std::vector<TextCall> InCell(const std::vector<TextCall>& calls, int column, int row)
{
    std::vector<TextCall> found;
    // Only the reference point of a text counts, and the ranges are half open: a text at x 100
    // belongs to column 1, not to column 0. For row -1 the y range is 0 to 99.
    for (const TextCall& c : calls)
        if (c.x >= column * 100 && c.x < (column + 1) * 100 && c.y >= (row + 1) * 100 &&
            c.y < (row + 2) * 100)
            found.push_back(c);
    return found;
}

} // namespace

class GridMonth : public ::testing::Test
{
protected:
    CalendarDrawServices services;
};

TEST_F(GridMonth, FebruaryOf2015HasFourRowsAndTheBackgroundCoversSix)
{
    CKxCalendarParts part = Plain(2015, 2);
    part.m_fill.kind = 1;
    part.m_fill.color = RGB(200, 220, 240);
    const Drawn d = DrawGrid(part);
    // February 2015 starts on a Sunday and has 28 days, so it fills four rows exactly: seven
    // weekday names, 28 dates and no days of other months.
    ASSERT_EQ(d.texts.size(), 7u + 28u);
    for (const TextCall& c : d.texts)
        EXPECT_LT(c.y, 500);
    // Column 6 and row 5, below the last date row that is used. The background has to cover the
    // full height although this month leaves two rows empty.
    EXPECT_EQ(d.image.pixel(650, 650) & 0xFFFFFF, 0xC8DCF0u) << "the sixth row's background";
    EXPECT_EQ(InCell(d.texts, 0, 0).at(0).text, "1");
    EXPECT_EQ(InCell(d.texts, 6, 3).at(0).text, "28");
}

TEST_F(GridMonth, FiveWeeksShareTheLastRowAndDrawNoSixth)
{
    // 1 August 2015 is a Saturday, so row 0 also shows 26 to 31 July, and the 30th and 31st of
    // August would need a sixth row.
    CKxCalendarParts part = Plain(2015, 8);
    part.m_style3.fiveWeeks = 1;
    part.m_style5.centreLine = 1;
    part.m_style5.splitStyle = 1;
    const Drawn d = DrawGrid(part);
    for (const char* shared : {"30", "31"}) {
        const auto found = WithText(d.texts, shared);
        // Has to be an ASSERT, because found[1] is read next. Texts come in drawing order, so
        // July's date is the first and August's the second.
        ASSERT_EQ(found.size(), 2u) << "July's in row 0 and August's in the shared cell";
        EXPECT_GE(found[1].y, 550) << "the lower half of row 4";
        EXPECT_LT(found[1].y, 600);
    }
    const auto upper = WithText(d.texts, "23");
    ASSERT_EQ(upper.size(), 1u);
    EXPECT_LT(upper[0].y, 550);
    EXPECT_LT(upper[0].height, WithText(d.texts, "22")[0].height) << "the shared font is smaller";
    // A sixth row would hold 30 and 31 August followed by 1 to 5 September, and "1" would then be
    // found twice.
    EXPECT_EQ(WithText(d.texts, "1").size(), 1u) << "no September days in a sixth row";
    for (const TextCall& c : d.texts)
        EXPECT_LT(c.y, 600);
    const auto segments = Segments(d.lines);
    // The diagonal of the 23/30 cell (column 0, row 4), inset by a tenth.
    EXPECT_TRUE(HasSegment(segments, 10, 590, 90, 510));
    EXPECT_TRUE(HasSegment(segments, 110, 590, 190, 510)) << "the 24/31 cell";
    EXPECT_FALSE(HasSegment(segments, 210, 590, 290, 510)) << "the 25th stays single";
}

TEST_F(GridMonth, SmallerPlacementHalvesTheShrunkCell)
{
    // Row 4's cell 23/30 spans (0, 500) to (100, 600). Style 1 shrinks it by 8 on every side and halves
    // what is left, each half narrowed by 8 more; style 0 halves the whole cell. Each half then loses a
    // tenth of its own size, and the dates sit in their top left corners: (22, 512) and (22, 554)
    // against style 0's (10, 505) and (10, 555).
    std::vector<TextCall> drawn[2];
    for (int style : {0, 1}) {
        CKxCalendarParts part = Plain(2015, 8);
        part.m_style3.fiveWeeks = 1;
        part.m_style5.splitStyle = 0;
        part.m_style5.position = 0;
        part.m_style.placement = style;
        const std::vector<TextCall> texts = DrawGrid(part).texts;
        // "30" is drawn twice, for July in row 0 and then for August, so index 1 is the one in the
        // shared cell. "23" occurs only once.
        drawn[style] = {WithText(texts, "23").at(0), WithText(texts, "30").at(1)};
    }
    EXPECT_EQ(drawn[1][0].x - drawn[0][0].x, 12);
    EXPECT_EQ(drawn[1][0].y - drawn[0][0].y, 7);
    EXPECT_EQ(drawn[1][1].x - drawn[0][1].x, 12);
    // Both lower halves start at y 550, but a tenth of the height is 4 in the shrunk half of 42
    // pixels and 5 in the half of 50.
    EXPECT_EQ(drawn[1][1].y - drawn[0][1].y, -1);
}

TEST_F(GridMonth, MondayStartPutsSundayLastAndColoursItsRestDays)
{
    CKxCalendarParts part = Plain(2015, 3);
    part.m_style.weekStartsMonday = 1;
    part.m_style.showSchedule = 1;
    part.m_style2.dateRestDayColor = RGB(0, 128, 0);
    // 1 March 2015 is a Sunday. This single entry has to colour all five Sundays of the month, not
    // just its own date.
    services.AddEntry(2015, 3, 1, "", 8);
    const Drawn d = DrawGrid(part);
    const auto names = InCell(d.texts, 6, -1);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].text, Sjis("日"));
    for (const char* day : {"1", "8", "15", "22", "29"}) {
        const auto found = WithText(d.texts, day);
        // The grid also shows 1 April, in column 2, so the date is picked by the Sunday column,
        // which starts at x 600.
        const auto march =
            std::find_if(found.begin(), found.end(), [](const TextCall& c) { return c.x >= 600; });
        ASSERT_NE(march, found.end()) << day;
        EXPECT_EQ(march->color, RGB(0, 128, 0)) << day;
    }
    EXPECT_NE(WithText(d.texts, "7")[0].color, RGB(0, 128, 0));
}

TEST_F(GridMonth, WeeklyRestEntryOfAnotherYearColoursEveryWednesday)
{
    CKxCalendarParts part = Plain(2015, 3);
    part.m_style.showSchedule = 1;
    // Without the neighbouring months each number occurs once, and at(0) can only be the March
    // date.
    part.m_style.showAdjacentMonths = 0;
    part.m_style2.dateRestDayColor = RGB(0, 128, 0);
    // 6 March is a Wednesday in 2019 but a Friday in 2015. The entry therefore has to be matched
    // by weekday; matching by date would miss the 4th, 11th, 18th and 25th.
    services.AddEntry(2019, 3, 6, "", 4);
    const Drawn d = DrawGrid(part);
    for (const char* day : {"4", "11", "18", "25"})
        EXPECT_EQ(WithText(d.texts, day).at(0).color, RGB(0, 128, 0)) << day;
    EXPECT_NE(WithText(d.texts, "5").at(0).color, RGB(0, 128, 0));
}

TEST_F(GridMonth, WithoutWeekdayNamesTheRowStaysReservedAndBare)
{
    CKxCalendarParts part = Plain(2015, 2);
    part.m_style.weekdayFormat = 0;
    // Rules and a fill are switched on for the weekday row on purpose, so their absence shows that
    // a format of 0 suppresses them together with the names.
    part.m_style3.gridWeekdayPlacement = 5;
    part.m_style.weekdayText.backgroundKind = 1;
    const Drawn d = DrawGrid(part);
    EXPECT_EQ(d.texts.size(), 28u);
    for (const TextCall& c : d.texts)
        EXPECT_GE(c.y, 100);
    for (const RECT& s : Segments(d.lines))
        EXPECT_GE(std::min(s.top, s.bottom), 100);
    EXPECT_EQ(d.image.pixel(50, 50) & 0xFFFFFF, 0xFFFFFFu) << "no weekday fill";
}

TEST_F(GridMonth, AdjacentMonthsOffStillFillsAndRulesTheirCells)
{
    CKxCalendarParts part = Plain(2015, 9);
    part.m_style.showAdjacentMonths = 0;
    part.m_style.placement = 5;
    part.m_style.dateText.backgroundKind = 1;
    part.m_style.dateText.fillColor1 = RGB(255, 255, 0);
    const Drawn d = DrawGrid(part);
    // Seven weekday names and the 30 days of September. The cells of August and October get no
    // date, while the checks below find the fill and the top rule of the 30 August cell.
    EXPECT_EQ(d.texts.size(), 7u + 30u);
    EXPECT_TRUE(InCell(d.texts, 0, 0).empty()) << "August 30";
    EXPECT_EQ(d.image.pixel(50, 150) & 0xFFFFFF, 0xFFFF00u);
    EXPECT_TRUE(HasSegment(Segments(d.lines), 0, 100, 100, 100));
}

TEST_F(GridMonth, EdgesOfTheWeekdayAndDatePlacementStyles)
{
    // Styles 6 and 7 rule a cell shrunk by 8 on each side, so 100..200 becomes 108..192. Style 8
    // cuts a tenth off both ends of the line and gives 110..190. Date style 4 rules the block of
    // rows as a whole: at y 100 and y 500, but not at y 300 between the rows.
    struct Case
    {
        bool weekday;
        int style;
        // Edges the style must draw, and edges it must not. The second list tells similar styles
        // apart; for date style 5 it is empty because all four sides are ruled.
        std::vector<RECT> present;
        std::vector<RECT> absent;
    };
    // Weekday cells are (100,0)-(200,100) for column 1; the date cell of row 1, column 1 is
    // (100,200)-(200,300); February 2015 has four rows.
    const std::vector<Case> cases = {
        {true, 2, {{100, 100, 200, 100}}, {{100, 0, 200, 0}}},
        {true, 3, {{100, 0, 100, 100}, {200, 0, 200, 100}}, {{100, 100, 200, 100}}},
        {true, 4, {{100, 0, 200, 0}, {100, 100, 200, 100}}, {{100, 0, 100, 100}}},
        {true, 6, {{108, 8, 192, 8}, {108, 92, 108, 8}}, {{100, 0, 200, 0}}},
        {true, 7, {{192, 8, 192, 92}, {108, 92, 192, 92}}, {{108, 8, 192, 8}}},
        {true, 8, {{110, 100, 190, 100}}, {{100, 100, 200, 100}}},
        {true, 9, {{100, 0, 100, 100}, {200, 0, 200, 100}}, {{0, 0, 0, 100}, {700, 0, 700, 100}}},
        {false, 2, {{100, 300, 200, 300}}, {{100, 200, 100, 300}}},
        {false, 3, {{100, 200, 100, 300}, {200, 200, 200, 300}}, {{100, 300, 200, 300}}},
        {false, 4, {{100, 100, 200, 100}, {100, 500, 200, 500}}, {{100, 300, 200, 300}}},
        {false,
         5,
         {{100, 200, 200, 200}, {200, 200, 200, 300}, {100, 300, 200, 300}, {100, 200, 100, 300}},
         {}},
        {false, 6, {{108, 208, 192, 208}, {108, 292, 192, 292}}, {{100, 200, 200, 200}}},
        {false, 7, {{192, 208, 192, 292}, {108, 292, 192, 292}}, {{108, 208, 192, 208}}},
        {false, 8, {{110, 300, 190, 300}}, {{100, 300, 200, 300}}},
    };
    for (const Case& c : cases) {
        CKxCalendarParts part = Plain(2015, 2);
        if (c.weekday)
            part.m_style3.gridWeekdayPlacement = c.style;
        else
            part.m_style.placement = c.style;
        // The rules belong to the surface pass, so the texts can be left out here.
        const auto segments = Segments(DrawGrid(part, kCalendarPassSurface).lines);
        for (const RECT& r : c.present)
            EXPECT_TRUE(HasSegment(segments, r.left, r.top, r.right, r.bottom))
                << c.weekday << " style " << c.style << " " << r.left << "," << r.top << "," << r.right << ","
                << r.bottom;
        for (const RECT& r : c.absent)
            EXPECT_FALSE(HasSegment(segments, r.left, r.top, r.right, r.bottom))
                << c.weekday << " style " << c.style << " " << r.left << "," << r.top;
    }
}

TEST_F(GridMonth, StyleNineRulesOnlyInsideTheGrid)
{
    for (const int weekdayStyle : {0, 9}) {
        CKxCalendarParts part = Plain(2015, 2); // rows 0..3: y 100..500
        part.m_style.placement = 9;
        part.m_style3.gridWeekdayPlacement = weekdayStyle;
        const auto segments = Segments(DrawGrid(part, kCalendarPassSurface).lines);
        for (const RECT& s : segments) {
            EXPECT_FALSE(s.left == 0 && s.right == 0) << "no outer left rule";
            EXPECT_FALSE(s.left == 700 && s.right == 700) << "no outer right rule";
            EXPECT_FALSE(s.top == 500 && s.bottom == 500) << "no rule under the last row";
        }
        // The line at y 100 lies between the weekday row and the first date row. It counts as an
        // inner line only if the weekday row is ruled in style 9 as well; otherwise it is the
        // outer edge and stays undrawn.
        EXPECT_EQ(HasSegment(segments, 0, 100, 100, 100), weekdayStyle == 9) << "the top of the first row";
        EXPECT_TRUE(HasSegment(segments, 100, 100, 100, 200));
        // The last row is ruled along its top, y 400, where other rows are ruled along their
        // bottom. That way no line falls on y 500, the lower edge of the grid.
        EXPECT_TRUE(HasSegment(segments, 600, 400, 700, 400)) << "last row, column 6: its top";
        EXPECT_TRUE(HasSegment(segments, 0, 300, 100, 300)) << "other rows, column 0: its bottom";
    }
}

TEST_F(GridMonth, SecondFillByColumnRowAndRunningIndex)
{
    // Odd positions take the second fill: kind 2 goes by the column, kind 3 by the row and kind 4
    // by the index row * 7 + column. Index 8 is even and keeps the first fill, 9 and 15 are odd
    // and take the second. Kind 1 uses the first fill throughout.
    struct Case
    {
        int kind;
        int column, row;
        bool second;
    };
    // September 2015: cell (1,1) is index 8, (2,1) index 9, (1,2) index 15.
    for (const Case& c :
         {Case{2, 1, 1, true}, Case{2, 2, 1, false}, Case{3, 2, 1, true}, Case{3, 1, 2, false},
          Case{4, 1, 1, false}, Case{4, 2, 1, true}, Case{4, 1, 2, true}, Case{1, 1, 1, false}}) {
        CKxCalendarParts part = Plain(2015, 9);
        part.m_style.dateText.backgroundKind = c.kind;
        part.m_style.dateText.fillColor1 = RGB(255, 0, 0);
        part.m_style.dateText.fillColor2 = RGB(0, 0, 255);
        const Drawn d = DrawGrid(part, kCalendarPassSurface);
        // Five pixels in from the lower right corner of the cell; the + 1 steps over the weekday
        // row.
        const QRgb pixel = d.image.pixel(c.column * 100 + 95, (c.row + 1) * 100 + 95) & 0xFFFFFF;
        EXPECT_EQ(pixel, c.second ? 0x0000FFu : 0xFF0000u) << c.kind << " " << c.column << "," << c.row;
    }
}

TEST_F(GridMonth, StackedNotesFollowTheDatePosition)
{
    // 23 September 2015: the autumn equinox, a holiday, in column 3 of row 3 (y 400..500).
    struct Case
    {
        int position;
        // The distinct heights of the five notes switched on below. Position 0 stacks them 8 apart
        // from 456 to 488, position 3 squeezes them to 6 apart from 474 to 498, and position 6
        // moves them to the upper half, 419 to 451. Being a set, it counts texts on one line once.
        std::set<int> lines;
    };
    for (const Case& c : {Case{0, {456, 464, 472, 480, 488}}, Case{3, {474, 480, 486, 492, 498}},
                          Case{6, {419, 427, 435, 443, 451}}}) {
        CKxCalendarParts part = Plain(2015, 9);
        part.m_style.dateText.position = c.position;
        part.m_style2.autoLayout = 1;
        part.m_style2.showHolidayNames = 1;
        part.m_style.showOldCalendar = 1;
        part.m_style.showSolarTerms = 1;
        part.m_style.showSchedule = 1;
        part.m_style6.showMoonAge = 1;
        services.AddEntry(2015, 9, 23, "memo");
        std::set<int> ys;
        for (const TextCall& t : InCell(DrawGrid(part).texts, 3, 3))
            if (t.text != "23")
                ys.insert(t.y);
        EXPECT_EQ(ys, c.lines) << c.position;
        // The cases share one schedule. Without this the next one would add a second memo for the
        // same day.
        services.schedule.Clear();
    }
}

TEST_F(GridMonth, SizeFiveOfOlderDocumentsEqualsOneHundredFifty)
{
    CKxCalendarParts older = Plain(2015, 9);
    older.m_style.dateText.size = 5;
    CKxCalendarParts newer = Plain(2015, 9);
    newer.m_style.dateText.size = 150;
    // Equal text heights show that a stored size of 5 is read as 150, not as a size thirty times
    // smaller.
    EXPECT_EQ(WithText(DrawGrid(older).texts, "15").at(0).height,
              WithText(DrawGrid(newer).texts, "15").at(0).height);
}

TEST_F(GridMonth, SaturdayHolidayTakesTheHolidayColourAndBoldness)
{
    CKxCalendarParts part = Plain(2017, 9); // the 23rd is a Saturday and the autumn equinox
    part.m_style.holidaysBold = 1;
    part.m_style2.dateHolidayColor = RGB(255, 0, 128);
    part.m_style.dateText.saturdayColor = RGB(0, 0, 200);
    const Drawn d = DrawGrid(part);
    // The day is a Saturday and a holiday at once, and the holiday colour has to win.
    const TextCall holiday = WithText(d.texts, "23").at(0);
    EXPECT_EQ(holiday.color, RGB(255, 0, 128));
    EXPECT_EQ(holiday.weight, FW_BOLD);
    // An ordinary Saturday for comparison: its own colour and no bold.
    const TextCall saturday = WithText(d.texts, "16").at(0);
    EXPECT_EQ(saturday.color, RGB(0, 0, 200));
    EXPECT_EQ(saturday.weight, FW_NORMAL);
    // The 17th is no holiday, so its weight comes from being a Sunday.
    EXPECT_EQ(WithText(d.texts, "17").at(0).weight, FW_BOLD) << "Sundays are bold too";
}

TEST_F(GridMonth, HolidaysWithSubstituteAndCitizensDays)
{
    CKxCalendarParts part = Plain(2015, 9);
    part.m_style2.dateHolidayColor = RGB(255, 0, 128);
    part.m_style.showAdjacentMonths = 0;
    const Drawn d = DrawGrid(part);
    // The 21st and the 23rd are holidays by themselves; the 22nd becomes one only because it lies
    // between two holidays.
    for (const char* day : {"21", "22", "23"})
        EXPECT_EQ(WithText(d.texts, day).at(0).color, RGB(255, 0, 128)) << day;
    EXPECT_NE(WithText(d.texts, "24").at(0).color, RGB(255, 0, 128));
    // 3 May 2015 is a holiday that falls on a Sunday. As the 4th and 5th are holidays already, the
    // substitute day moves on to the 6th.
    CKxCalendarParts may = Plain(2015, 5);
    may.m_style2.dateHolidayColor = RGB(255, 0, 128);
    may.m_style.showAdjacentMonths = 0;
    EXPECT_EQ(WithText(DrawGrid(may).texts, "6").at(0).color, RGB(255, 0, 128)) << "the substitute holiday";
}

TEST_F(GridMonth, AdjacentDaysSmallAndPale)
{
    CKxCalendarParts part = Plain(2015, 9);
    part.m_style2.adjacentMonthsPale = 1;
    const Drawn d = DrawGrid(part);
    // Cell (0, 0) of September 2015 is Sunday 30 August, which is why the pale colour is derived
    // from the Sunday colour.
    const TextCall august = InCell(d.texts, 0, 0).at(0);
    EXPECT_EQ(august.text, "30");
    EXPECT_EQ(august.color, CKxCalendarParts::PaleColor(part.m_style.dateText.sundayColor));
    // The test does not set the small size itself; it comes with the part that MonthPart builds.
    // Half of the height is taken in whole numbers.
    EXPECT_EQ(august.height, WithText(d.texts, "15").at(0).height / 2);
}

TEST_F(GridMonth, AnyOtherLayoutValueDrawsTheGridAndMissingFacesKeepTheCurrentFont)
{
    CKxCalendarParts part = Plain(2015, 2);
    part.m_style.layout = 7;
    SetCalendarFace(part.m_style.dateText.face, "NoSuchFace");
    const Drawn d = DrawGrid(part);
    // Seven names and 28 dates, the same count as for the grid layout.
    ASSERT_EQ(d.texts.size(), 35u);
    EXPECT_EQ(d.texts.back().face, "IPAGothic") << "the context's own font";
    // Weekday names are drawn first and dates last. The front text therefore has the face that was
    // found, the back text the missing one, so one failed lookup does not affect the other text
    // style.
    EXPECT_EQ(d.texts.front().face, Sjis("ＭＳ 明朝"));
}
