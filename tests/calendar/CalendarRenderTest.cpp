/*
 * Draws whole calendar months into images and judges the result in two ways: against stored
 * reference pictures, and by probing pixels or counting colours at places worked out from the cell
 * size. Printed supplies the common style and EveryNote switches on the optional notes; a test
 * then changes a few fields of its own copy and renders it. Schedule entries go into the fixture's
 * services and have to be added before rendering. The last two tests compare no pictures: they
 * hand DrawMonth values far out of range and check that it survives and leaves the device context
 * balanced.
 */
#include "calendar/KxCalendarParts.h"
#include "calendar/StockParamCalenderParts.h"

#include "CalendarDrawSupport.h"
#include "support/ReferenceImage.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>

using namespace caltest;

namespace {

// The macro is joined to the path by literal concatenation, so it has to expand to a string
// literal. The closing slash lets the tests append a bare file name.
const std::string kFixtures = PV2_FIXTURES_DIR "/calendar/";
constexpr COLORREF kRed = RGB(220, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 200);
constexpr COLORREF kCream = RGB(255, 248, 232);
constexpr COLORREF kRule = RGB(120, 120, 120);

// A COLORREF keeps red in its lowest byte and a QRgb keeps blue there, so the two cannot be
// compared directly: RGB(220, 0, 0) is 0x0000DC and becomes 0xDC0000 here. The mask drops the
// alpha byte that qRgb sets to 255, so the image pixel must be masked too before it is compared
// with this result.
QRgb Pixel(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)) & 0xFFFFFF;
}

// Pixels within 60 of the colour in each channel: the ink of antialiased text.
int CountNear(const QImage& image, const QRect& area, COLORREF c)
{
    int count = 0;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <= in
    // both loops. The area must lie within the image.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            // For kRed this accepts red above 160 with green and blue below 60. The dark weekday
            // ink (40, 40, 40), the grey fills and kBlue all fall outside that range.
            count += std::abs(qRed(p) - GetRValue(c)) < 60 && std::abs(qGreen(p) - GetGValue(c)) < 60 &&
                     std::abs(qBlue(p) - GetBValue(c)) < 60;
        }
    return count;
}

// Counts exact matches only, so the blended edge pixels of text and pictures are left out, unlike
// in CountNear.
int CountColour(const QImage& image, const QRect& area, COLORREF c)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += (image.pixel(x, y) & 0xFFFFFF) == Pixel(c);
    return count;
}

// A printed-looking calendar: ruled cells, Sundays and holidays red, Saturdays blue.
CKxCalendarParts Printed(int layout, int year, int month)
{
    // The part is returned by value, so a test can change its copy without touching any other
    // test.
    CKxCalendarParts part = MonthPart(year, month);
    CALENDAR_STYLE& s = part.m_style;
    s.layout = layout;
    s.placement = 5;
    s.twoDigitDates = 0;
    s.holidaysBold = 1;
    s.dateLineWidth = 1;
    s.dateLineColor = kRule;
    for (CALENDAR_TEXT_STYLE* text : {&s.weekdayText, &s.dateText}) {
        text->sundayColor = kRed;
        text->saturdayColor = kBlue;
        text->weekdayColor = RGB(40, 40, 40);
    }
    // The IPA faces through the names documents use.
    SetCalendarFace(s.weekdayText.face, Sjis("ＭＳ ゴシック").c_str());
    SetCalendarFace(s.dateText.face, Sjis("ＭＳ 明朝").c_str());
    s.weekdayText.position = 4;
    s.weekdayText.backgroundKind = 1;
    s.weekdayText.fillColor1 = RGB(232, 232, 232);
    // Kind 2 alternates the two fills by column: columns 0, 2, 4 and 6 are cream, the odd ones
    // white. The pixel checks for the Sunday column and for column 4 depend on this.
    s.dateText.backgroundKind = 2;
    s.dateText.fillColor1 = kCream;
    s.dateText.fillColor2 = RGB(255, 255, 255);
    part.m_style2.dateHolidayColor = kRed;
    part.m_style2.weekdayHolidayColor = kRed;
    part.m_style3.gridWeekdayPlacement = 5;
    part.m_style3.weekdayLineWidth = 1;
    part.m_style3.weekdayLineColor = kRule;
    for (auto& face : part.m_style3.itemFaces)
        SetCalendarFace(face, "IPAGothic");
    SetCalendarFace(part.m_style6.moonAgeFace, "IPAGothic");
    for (COLORREF& c : part.m_style3.itemColors)
        c = RGB(90, 90, 90);
    // This has to follow the loop, which would otherwise turn the first item grey again.
    part.m_style3.itemColors[0] = kRed;
    part.m_style6.moonAgeColor = RGB(90, 90, 90);
    return part;
}

// Sets flags only. A schedule note also needs an entry in the fixture's services, and where a note
// lands is left to the boxes and placements of the part.
void EveryNote(CKxCalendarParts& part)
{
    part.m_style.showOldCalendar = 1;
    part.m_style.showRokuyou = 1;
    part.m_style.showSolarTerms = 1;
    part.m_style.showSchedule = 1;
    part.m_style2.showHolidayNames = 1;
    part.m_style3.showSeasonalDays = 1;
    part.m_style6.showMoonAge = 1;
    part.m_style6.showMoonImage = 1;
}

class CalendarRender : public ::testing::Test
{
protected:
    // Drawing calls are never handed this object, yet the entries put into it show up in the
    // calendar, so it has to live as long as the test draws. The test framework builds a new
    // fixture for each test, which keeps entries from leaking into the next one.
    CalendarDrawServices services;
};

} // namespace

TEST_F(CalendarRender, GridOfSeptember2015WithEveryNote)
{
    CKxCalendarParts part = Printed(0, 2015, 9);
    EveryNote(part);
    // Pictures in the top right of each cell, the notes below the date.
    part.m_style6.moonImageRect = CALENDAR_BOX{720, 60, 960, 300};
    // The boxes are in thousandths of the cell. For the moon box in a cell of 120 x 100, 720 gives
    // x 86, 60 gives y 6, and the extents of 240 give 29 x 24 pixels, which is the rectangle
    // probed below.
    part.m_style3.scheduleMarkRect = CALENDAR_BOX{460, 60, 700, 300};
    for (const int day : {5, 12, 26}) {
        CScheduleData& entry = services.AddEntry(2015, 9, day, "会議");
        entry.m_pMark = CircleMark(RGB(0, 150, 80));
    }
    const QImage image = RenderCalendar(part, 840, 700); // cells of 120 x 100
    EXPECT_TRUE(reftest::MatchesReference(image, kFixtures + "grid_2015_09.png", 24, 400));
    // The Sunday column's fill, in a corner no text reaches.
    EXPECT_EQ(image.pixel(115, 395) & 0xFFFFFF, Pixel(kCream));
    // The 22nd (column 2, row 3): the citizens' holiday inked in the holiday colour.
    EXPECT_GT(CountNear(image, QRect(240, 400, 120, 50), kRed), 60);
    // The control for the count above: the same area of a plain weekday must hold no red at all,
    // so the red found on the 22nd cannot come from rules, fills or other notes.
    EXPECT_EQ(CountNear(image, QRect(480, 400, 120, 50), kRed), 0) << "an ordinary Thursday (the 24th)";
    // Around the moon picture of the 10th (column 4, row 1) the cell's fill shows through.
    const QRect moon(480 + 86, 200 + 6, 29, 24);
    EXPECT_EQ(image.pixel(moon.left() + 1, moon.top() + 1) & 0xFFFFFF, Pixel(kCream));
    EXPECT_GT(CountColour(image, moon, RGB(0, 0, 0)) + CountColour(image, moon, kCream), 0);
}

TEST_F(CalendarRender, GridOfAugust2015WithFiveWeeksAndTheDiagonal)
{
    CKxCalendarParts part = Printed(0, 2015, 8);
    // August 2015 starts on a Saturday and needs six weeks. With this flag the 30th and 31st move
    // up into the cells of the 23rd and 24th.
    part.m_style3.fiveWeeks = 1;
    part.m_style5.centreLine = 1;
    part.m_style5.splitStyle = 1;
    part.m_style5.position = 9;
    // Printed uses no green, so a pixel of this colour can only belong to the dividing line. The
    // centre of the shared cell, (60, 550), lies on the diagonal however far its ends are inset.
    part.m_style5.lineColor = RGB(0, 128, 0);
    const QImage image = RenderCalendar(part, 840, 700);
    EXPECT_TRUE(reftest::MatchesReference(image, kFixtures + "grid_2015_08.png", 24, 300));
    // The 23/30 cell is (0,500)-(120,600); its diagonal runs from the bottom left to the top right.
    EXPECT_EQ(image.pixel(60, 550) & 0xFFFFFF, Pixel(RGB(0, 128, 0)));
}

TEST_F(CalendarRender, VerticalMay2019WithTheGoldenWeek)
{
    CKxCalendarParts part = Printed(1, 2019, 5);
    part.m_style.weekdayFirst = 1;
    part.m_style.showRokuyou = 1;
    part.m_style.showOldCalendar = 1;
    part.m_style2.showHolidayNames = 1;
    // Layout 1 gives a column to each day: 930 / 31 is 30 pixels, so day d starts at x = 30 * (d -
    // 1). The checks below use 30 * 4 for the 5th and 30 * 6 for the 7th.
    const QImage image = RenderCalendar(part, 930, 600);
    EXPECT_TRUE(reftest::MatchesReference(image, kFixtures + "vertical_2019_05.png", 24, 400));
    // The holidays of the 1st to the 6th in red, the 7th not.
    EXPECT_GT(CountNear(image, QRect(30 * 4, 40, 30, 30), kRed), 10) << "the 5th";
    // The 7th is a Tuesday straight after the run of holidays, so it shows that the red stops
    // where it should.
    EXPECT_EQ(CountNear(image, QRect(30 * 6, 40, 30, 30), kRed), 0) << "the 7th";
}

TEST_F(CalendarRender, HorizontalWeekAcrossTheMonthEnd)
{
    CKxCalendarParts part = Printed(2, 2015, 6);
    EveryNote(part);
    part.m_style.unit = 3;
    // 30 June 2015 is a Tuesday and the last day of its month, so the week drawn around it has to
    // run on into July.
    part.m_style.day = 30;
    part.m_style.placement = 8;
    part.m_style.weekdayFirst = 1;
    part.m_style.weekdayFormat = 13;
    // Size and paleness are separate settings: here the July days keep the full size and differ by
    // colour alone.
    part.m_style.adjacentMonthsSmall = 0;
    part.m_style2.adjacentMonthsPale = 1;
    // The entry belongs to July while the part is set to June, so it can appear only if days past
    // the month end are looked up under their own month.
    services.AddEntry(2015, 7, 1, "締め切り").m_pMark = CircleMark(RGB(0, 150, 80));
    const QImage image = RenderCalendar(part, 600, 490);
    EXPECT_TRUE(reftest::MatchesReference(image, kFixtures + "horizontal_2015_06_week.png", 24, 300));
}

TEST_F(CalendarRender, TransparentSurfaceComesFromTheCacheAndTextStaysOpaque)
{
    CKxCalendarParts opaque = Printed(0, 2015, 9);
    CKxCalendarParts faded = Printed(0, 2015, 9);
    const DPoint corners[2] = {{0, 0}, {840, 700}};
    // Both parts get the same outline, so transparency and softness are the only differences
    // between them.
    for (CKxCalendarParts* part : {&opaque, &faded}) {
        part->SetStoredPoints(corners, 2);
        part->RecalcRotated();
    }
    faded.SetTransparency(40);
    faded.SetSoftness(20);
    const QImage plain = RenderCalendar(opaque, 840, 700);
    QImage first = RenderCalendar(faded, 840, 700);
    // The first drawing fills the cache and the second reads it. Without a cached surface the
    // comparison below would only show that drawing twice gives the same picture, so the test
    // stops here.
    ASSERT_FALSE(faded.GetDrawImage().IsEmpty()) << "the surface went to the cache";
    const QImage second = RenderCalendar(faded, 840, 700);
    EXPECT_EQ(first, second) << "the cached surface draws the same";
    // Fully inked text pixels of the opaque drawing are the same in the faded one.
    int ink = 0;
    int same = 0;
    // Starts at 100 to skip the weekday row; only the date rows are compared.
    for (int y = 100; y < 700; ++y)
        for (int x = 0; x < 840; ++x) {
            const QRgb p = plain.pixel(x, y) & 0xFFFFFF;
            // Only pixels of exactly the text colour are fully covered. Edge pixels are mixed with
            // the fill behind them, and since that fill is faded they would rightly differ.
            if (p != Pixel(kRed) && p != Pixel(kBlue))
                continue;
            ++ink;
            same += (second.pixel(x, y) & 0xFFFFFF) == p;
        }
    // Guards the next check, which would also hold if no inked pixel had been found.
    EXPECT_GT(ink, 100);
    EXPECT_EQ(same, ink);
    // The same empty corner of the cream Sunday column as in the September grid test. It shows
    // that the fade took effect, so equal text is not just the result of two equal drawings.
    EXPECT_NE(second.pixel(115, 395), plain.pixel(115, 395)) << "the fill is faded";
}

TEST_F(CalendarRender, AbsurdRecordsDrawWithoutFault)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough, because the lambdas below capture nothing.
        void (*apply)(CKxCalendarParts&);
    };
    const Case cases[] = {
        {"layout", [](CKxCalendarParts& p) { p.m_style.layout = INT_MIN; }},
        {"unit", [](CKxCalendarParts& p) { p.m_style.layout = 1, p.m_style.unit = 99; }},
        {"day", [](CKxCalendarParts& p) { p.m_style.layout = 2, p.m_style.unit = 3, p.m_style.day = -4; }},
        {"placement", [](CKxCalendarParts& p) { p.m_style.placement = INT_MAX; }},
        {"strip placement", [](CKxCalendarParts& p) { p.m_style.layout = 1, p.m_style.placement = -7; }},
        {"positions",
         [](CKxCalendarParts& p) {
             p.m_style.dateText.position = INT_MIN;
             p.m_style.weekdayText.position = 1000;
             p.m_style5.position = -3;
             p.m_style3.fiveWeeks = 1;
         }},
        {"sizes",
         [](CKxCalendarParts& p) {
             p.m_style.dateText.size = INT_MAX;
             p.m_style.weekdayText.size = INT_MIN;
         }},
        {"row heights 0",
         [](CKxCalendarParts& p) {
             p.m_style3.weekdayRowHeight = 0;
             p.m_style3.dateRowHeight = 0;
         }},
        {"row heights huge", [](CKxCalendarParts& p) { p.m_style3.dateRowHeight = INT_MAX; }},
        {"weekday format 40", [](CKxCalendarParts& p) { p.m_style.weekdayFormat = 40; }},
        {"weekday format 40 vertical",
         [](CKxCalendarParts& p) { p.m_style.layout = 1, p.m_style.weekdayFormat = 40; }},
        {"unterminated faces",
         [](CKxCalendarParts& p) {
             // Fills the whole array and leaves no terminating zero, so the code reading a face
             // name has to stop at kCalendarFaceBytes by itself.
             std::memset(p.m_style.dateText.face, 'A', kCalendarFaceBytes);
             std::memset(p.m_style.weekdayText.face, 'B', kCalendarFaceBytes);
             std::memset(p.m_style3.itemFaces[0], 'C', kCalendarFaceBytes);
             std::memset(p.m_style6.moonAgeFace, 'D', kCalendarFaceBytes);
         }},
        {"year 0", [](CKxCalendarParts& p) { p.m_style.year = 0; }},
        {"year 99999", [](CKxCalendarParts& p) { p.m_style.year = 99999; }},
        {"month 13", [](CKxCalendarParts& p) { p.m_style.month = 13; }},
        {"lines",
         [](CKxCalendarParts& p) {
             p.m_style5.lineWidth = 2, p.m_style5.centreLine = 1, p.m_style.dateLineWidth = -5;
         }},
        {"boxes",
         [](CKxCalendarParts& p) {
             // The width of this box, INT_MAX - INT_MIN, does not fit an int, and its bottom lies
             // above its top. The moon box after it is inverted both ways.
             p.m_style2.holidayNameRect = CALENDAR_BOX{INT_MIN, INT_MAX, INT_MAX, INT_MIN};
             p.m_style6.moonImageRect = CALENDAR_BOX{900, 900, 100, 100};
             p.m_style6.itemPlacement[0] = CALENDAR_ITEM_PLACEMENT{77, 1};
         }},
        {"fill kinds", [](CKxCalendarParts& p) { p.m_style.dateText.backgroundKind = 5, p.m_fill.kind = 4; }},
    };
    for (const Case& c : cases) {
        for (const int layout : {0, 1, 2}) {
            CKxCalendarParts part = Printed(layout, 2015, 9);
            EveryNote(part);
            part.m_style2.showHolidayNames = 1;
            // Runs after Printed, so a case that sets a layout itself overrides the one from the
            // loop.
            c.apply(part);
            QImage image(300, 200, QImage::Format_RGB32);
            image.fill(Qt::white);
            platform::DeviceContext dc(image);
            part.DrawMonth(dc, RECT{0, 0, 300, 200}, kCalendarPassBoth);
            platform::DeviceContext empty(image);
            // An empty rectangle gives cells of no width and no height, so sizes derived from the
            // cell become zero.
            part.DrawMonth(empty, RECT{10, 10, 10, 10}, kCalendarPassBoth);
            // There is no picture to compare: getting here after both drawings is the whole
            // result.
            SUCCEED() << c.name;
        }
    }
}

TEST_F(CalendarRender, ImpossibleFirstDateLeavesTheContextAsItWas)
{
    for (const int year : {0, 1899}) {
        CKxCalendarParts part = Printed(0, year, 9);
        // With a background fill on there is something to draw even without dates, so an empty
        // record means that drawing stopped before the fill as well.
        part.m_fill.kind = 1;
        platform::RecordingDeviceContext dc(100, 100);
        // SaveDC returns the depth of the saved state. If this call gives 1, the one after
        // DrawMonth must give 2; a state left unrestored would make it 3.
        const int level = dc.SaveDC();
        part.DrawMonth(dc, RECT{0, 0, 100, 100}, kCalendarPassBoth);
        EXPECT_TRUE(dc.Lines().empty()) << year;
        EXPECT_EQ(dc.SaveDC(), level + 1) << "every saved state restored";
    }
}
