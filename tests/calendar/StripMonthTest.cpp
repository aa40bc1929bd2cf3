/*
 * Draws months as a single strip of days, running across in layout 1 and down in layout 2, and
 * checks where dates, names, notes, pictures and rules end up. Strip makes a part with plain
 * settings, a test changes some style fields, and DrawStrip records the drawing calls together
 * with the finished image. Positions are then read from the text calls and colours from the
 * pixels. Strip sizes are chosen so that slots come out at known widths, which the expected
 * numbers depend on.
 */
#include "calendar/KxCalendarParts.h"

#include "CalendarDrawSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace caltest;

namespace {

struct Drawn
{
    std::vector<std::string> lines;
    std::vector<TextCall> texts;
    QImage image;
};

// Draws on a recording context of exactly the strip's size. The result holds the calls and the
// image itself, so it can be used after the context is gone.
Drawn DrawStrip(const CKxCalendarParts& part, int width, int height, int pass = kCalendarPassBoth)
{
    platform::RecordingDeviceContext dc(width, height);
    part.DrawMonth(dc, RECT{0, 0, width, height}, pass);
    return Drawn{dc.Lines(), TextCalls(dc.Lines()), dc.Image()};
}

// Two-digit dates are switched off because the tests compare plain texts such as \"1\".
CKxCalendarParts Strip(int layout, int year, int month)
{
    CKxCalendarParts part = MonthPart(year, month);
    part.m_style.layout = layout;
    part.m_style.twoDigitDates = 0;
    return part;
}

std::vector<std::string> Texts(const std::vector<TextCall>& calls)
{
    std::vector<std::string> texts;
    for (const TextCall& c : calls)
        texts.push_back(c.text);
    return texts;
}

// Counts picture output by the name each recorded call begins with. A picture drawn through a call
// not named here would count as none.
int Pictures(const std::vector<std::string>& lines)
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.starts_with("StretchDIBits") || l.starts_with("StretchBlt") || l.starts_with("AlphaBlend") ||
               l.starts_with("SetDIBitsToDevice");
    }));
}

} // namespace

// No test refers to the member; it only has to be alive while the strips are drawn, and the test
// framework builds a new fixture for each test.
class StripMonth : public ::testing::Test
{
protected:
    CalendarDrawServices services;
};

TEST_F(StripMonth, ThirtyDaysTakeThirtyOfThirtyOneSlots)
{
    CKxCalendarParts part = Strip(1, 2015, 6);
    // Without weekday names the dates are the only texts, which is why exactly 30 are expected.
    part.m_style.weekdayFormat = 0;
    part.m_fill.kind = 1;
    part.m_fill.color = RGB(200, 220, 240);
    const Drawn d = DrawStrip(part, 620, 400);
    ASSERT_EQ(d.texts.size(), 30u);
    EXPECT_EQ(d.texts.back().text, "30");
    for (const TextCall& c : d.texts)
        EXPECT_LT(c.x, 600);
    // A slot is 620 / 31 = 20 pixels wide, so 30 days end at 600. Pixel 590 is in the last day's
    // slot and 610 in the one left over.
    EXPECT_EQ(d.image.pixel(590, 200) & 0xFFFFFF, 0xC8DCF0u);
    EXPECT_EQ(d.image.pixel(610, 200) & 0xFFFFFF, 0xFFFFFFu) << "the empty last slot";
}

TEST_F(StripMonth, SpansOfHalfMonthsAndWeeks)
{
    struct Case
    {
        int layout, year, month, unit, day;
        std::vector<std::string> dates;
    };
    // Unit 1 is the first half, days 1 to 16; unit 2 runs from the 17th to the month's end; unit 3
    // is the week from Sunday that holds the given day. Day 31 of February 2015 counts on to 3
    // March, whose week starts on the 1st.
    const std::vector<Case> cases = {
        {2, 2024, 2, 2, 1, {"17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29"}},
        {1,
         2024,
         2,
         1,
         1,
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"}},
        // The 1st of January 2015 is a Thursday: the week of the 3rd starts on 28 December.
        {1, 2015, 1, 3, 3, {"28", "29", "30", "31", "1", "2", "3"}},
        {2, 2015, 1, 3, 3, {"28", "29", "30", "31", "1", "2", "3"}},
        // A day past the month's end rolls into the next month.
        {2, 2015, 2, 3, 31, {"1", "2", "3", "4", "5", "6", "7"}},
    };
    for (const Case& c : cases) {
        CKxCalendarParts part = Strip(c.layout, c.year, c.month);
        part.m_style.weekdayFormat = 0;
        part.m_style.unit = c.unit;
        part.m_style.day = c.day;
        const Drawn d = DrawStrip(part, 480, 480);
        EXPECT_EQ(Texts(d.texts), c.dates)
            << c.layout << " " << c.year << "/" << c.month << " unit " << c.unit;
        // Each day i has its slot: 480 / slots.
        const int slotCount = c.unit == 3 ? 7 : 16;
        // The last date has to start inside its own slot. The 13 days from 17 February 2024 have
        // slots of 480 / 16 = 30, so the last starts from 360 up to 389; a week has slots of 480 /
        // 7 = 68.
        const TextCall& last = d.texts.back();
        const int along = c.layout == 1 ? last.x : last.y;
        EXPECT_LT(along, int(c.dates.size()) * (480 / slotCount));
        EXPECT_GE(along, int(c.dates.size() - 1) * (480 / slotCount));
    }
}

TEST_F(StripMonth, WeekUnitDrawsOtherMonthsSmallAndPale)
{
    CKxCalendarParts part = Strip(2, 2015, 1);
    part.m_style.weekdayFormat = 0;
    part.m_style.unit = 3;
    part.m_style.day = 3;
    part.m_style2.adjacentMonthsPale = 1;
    const Drawn d = DrawStrip(part, 300, 700);
    ASSERT_EQ(d.texts.size(), 7u);
    // Texts 0 to 3 are 28 to 31 December and 4 to 6 are 1 to 3 January. The colours are read from
    // a Monday and a Friday, since Sundays, Saturdays and New Year's Day may have colours of their
    // own.
    EXPECT_EQ(d.texts[0].height, d.texts[6].height / 2) << "half the date font";
    EXPECT_EQ(d.texts[1].color, CKxCalendarParts::PaleColor(part.m_style.dateText.weekdayColor));
    EXPECT_EQ(d.texts[5].color, part.m_style.dateText.weekdayColor);
}

TEST_F(StripMonth, HorizontalPlacementFourRulesOnlyTheWeekdayArea)
{
    CKxCalendarParts part = Strip(2, 2015, 6);
    part.m_style.placement = 4;
    part.m_style.dateText.backgroundKind = 1;
    part.m_style.dateText.fillColor1 = RGB(255, 255, 0);
    const Drawn d = DrawStrip(part, 400, 620, kCalendarPassSurface);
    EXPECT_EQ(d.image.pixel(5, 5) & 0xFFFFFF, 0xFFFF00u) << "the date area is filled";
    const auto segments = Segments(d.lines);
    ASSERT_FALSE(segments.empty());
    int dateRight = 400;
    // Finds the right edge of the date area as the first pixel that is not yellow. Row 10 runs
    // through the first day, whose slot is 620 / 31 = 20 high.
    for (int x = 0; x < 400; ++x)
        if ((d.image.pixel(x, 10) & 0xFFFFFF) != 0xFFFF00u) {
            dateRight = x;
            break;
        }
    for (const RECT& s : segments)
        EXPECT_GE(std::min(s.left, s.right), dateRight - 1);
    EXPECT_FALSE(HasSegment(segments, dateRight, 0, 400, 0)) << "no top rule on the first day";
}

TEST_F(StripMonth, WeekdayFirstSplitsTheAreas)
{
    for (const int first : {0, 1}) {
        CKxCalendarParts part = Strip(1, 2015, 6);
        part.m_style.weekdayFirst = first;
        const Drawn d = DrawStrip(part, 620, 400);
        // The date is drawn before the weekday name under both settings; only the heights at which
        // they stand change places. 1 June 2015 is a Monday.
        const TextCall date = d.texts.at(0);
        const TextCall name = d.texts.at(1);
        EXPECT_EQ(date.text, "1");
        EXPECT_EQ(name.text, Sjis("月"));
        EXPECT_EQ(name.y < date.y, first == 1) << first;
    }
}

TEST_F(StripMonth, SeasonalDayWithoutSolarTermStartsItsStrip)
{
    // 3 February 2015: setsubun, no solar term.
    CKxCalendarParts part = Strip(2, 2015, 2);
    part.m_style.weekdayFormat = 0;
    part.m_style.weekdayFirst = 1;
    part.m_style.showOldCalendar = 1;
    part.m_style.showSolarTerms = 1;
    part.m_style3.showSeasonalDays = 1;
    part.m_style.unit = 3;
    part.m_style.day = 3;
    const Drawn d = DrawStrip(part, 600, 700); // one day per 100 units; the 3rd is day 3
    std::vector<TextCall> day;
    // Keeps the small texts in the third day's band, from 200 to 299; the height limit leaves out
    // the large date.
    for (const TextCall& c : d.texts)
        if (c.y >= 200 && c.y < 300 && c.height < 25)
            day.push_back(c);
    ASSERT_GE(day.size(), 2u);
    const int oldStart = day.front().x;
    const std::string setsubun = Sjis("節分");
    // The name may be drawn in pieces, so a text that begins it is enough. An empty text begins
    // any string and has to be ruled out.
    const auto seasonal = std::find_if(day.begin(), day.end(), [&](const TextCall& c) {
        return setsubun.starts_with(c.text) && !c.text.empty();
    });
    ASSERT_NE(seasonal, day.end());
    EXPECT_EQ(seasonal->x, oldStart);
    EXPECT_GT(seasonal->y, day.front().y) << "the next strip";
}

TEST_F(StripMonth, WithoutWeekdayNamesPicturesNeedWeekdayFirst)
{
    for (const int layout : {1, 2}) {
        for (const int first : {0, 1}) {
            CKxCalendarParts part = Strip(layout, 2015, 6);
            part.m_style.weekdayFormat = 0;
            part.m_style.weekdayFirst = first;
            part.m_style6.showMoonAge = 1;
            part.m_style6.showMoonImage = 1;
            const Drawn d = DrawStrip(part, 620, 620);
            // The setting decides only about the picture: with weekdayFirst at 0 none is drawn,
            // yet the 30 dates are still there.
            EXPECT_EQ(Pictures(d.lines) > 0, first == 1) << layout << " " << first;
            EXPECT_GE(d.texts.size(), 30u);
        }
    }
}

TEST_F(StripMonth, VerticalNotesAreWrittenDownwardsInKanji)
{
    CKxCalendarParts part = Strip(1, 2015, 9);
    part.m_style.weekdayFirst = 1;
    part.m_style.showOldCalendar = 1;
    part.m_style6.showMoonAge = 1;
    const Drawn d = DrawStrip(part, 620, 600);
    int vertical = 0;
    for (const TextCall& c : d.texts)
        if (c.escapement == -900) {
            ++vertical;
            EXPECT_EQ(c.face[0], '@');
        }
    // September has 30 days, so more than 30 means that some days carry more than one such text.
    EXPECT_GT(vertical, 30);
    EXPECT_FALSE(WithText(d.texts, Sjis("旧")).empty());
    EXPECT_FALSE(WithText(d.texts, Sjis("・")).empty()) << "kanji old dates";
}
