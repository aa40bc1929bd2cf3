// The grid month layout: a weekday row and one row of seven cells per week.
#include "calendar/KxCalendarParts.h"

#include "calendar/CalendarDates.h"
#include "calendar/CalendarServices.h"
#include "calendar/DayNote.h"
#include "calendar/Holiday.h"
#include "calendar/KxGetsurei.h"
#include "calendar/MonthDrawing.h"
#include "calendar/ScheduleData.h"
#include "calendar/ScheduleDataArray.h"
#include "platform/cp932/Cp932.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/SavedDc.h"
#include "platform/math/MulDiv.h"

#include <algorithm>
#include <cstdio>

using month_drawing::Rule;
using month_drawing::Shrunk;
using platform::MulDiv;

namespace {

// Draws one month as a row of weekday names above rows of seven date cells. The layout method
// saves the device context, builds a helper object for the single call and has it derive dates,
// sizes and font heights; only when that succeeds are the weekday row and then the dates drawn.
// The pass bits select fills and rules, texts and pictures, or both, while the geometry is worked
// out the same way in either pass. A date cell is framed before its content is written, and the
// two halves worked out by the framing are where the dates of a shared cell go.
constexpr int kLeft = 1;
constexpr int kTop = 2;
constexpr int kRight = 4;
constexpr int kBottom = 8;
constexpr int kAllEdges = kLeft | kTop | kRight | kBottom;

// The right and bottom edges are ruled on r.right and r.bottom themselves, so two neighbouring
// cells that are not shrunk rule their common edge on the same coordinate and it looks like one
// line.
void DrawEdges(platform::DeviceContext& dc, const RECT& r, int edges)
{
    if (edges & kTop)
        Rule(dc, r.left, r.top, r.right, r.top);
    if (edges & kRight)
        Rule(dc, r.right, r.top, r.right, r.bottom);
    if (edges & kBottom)
        Rule(dc, r.left, r.bottom, r.right, r.bottom);
    if (edges & kLeft)
        Rule(dc, r.left, r.top, r.left, r.bottom);
}

// The edges each placement style rules, where they do not depend on the cell's place.
constexpr int kWeekdayEdges[10] = {
    0, 0, kBottom, kLeft | kRight, kTop | kBottom, kAllEdges, kAllEdges, kRight | kBottom, 0, 0};
// Differs from the weekday table at style 4 only: there the dates get a line above the first row
// and below the last, which DrawDateFrame works out from the row. Styles 8 and 9 are 0 in both
// tables because their rules are drawn by separate branches.
constexpr int kDateEdges[10] = {0, 0, kBottom, kLeft | kRight, 0, kAllEdges, kAllEdges, kRight | kBottom,
                                0, 0};

// A style outside 0 to 9 gives no edges instead of reading past the table, so an odd value in a
// record only loses its rules.
int EdgesOf(const int (&table)[10], int style)
{
    return style >= 0 && style < 10 ? table[style] : 0;
}

// The reference length scaled by a grid placement style.
int GridFactor(int style, int length)
{
    // Styles 1, 6 and 7 also have their cells shrunk by a twelfth of the size, so texts are
    // measured against what is left: a length of 120 gives 100 here, 110 for the next group and
    // 120 for style 9 or an unknown style.
    if (style == 1 || style == 6 || style == 7)
        return length * 10 / 12;
    if (style == 0 || (style >= 2 && style <= 5) || style == 8)
        return length * 11 / 12;
    return length;
}

// Inner rules of placement style 9 by row and column.
int InnerRules(int row, int rows, int column, bool weekdayRowToo)
{
    // Leaves the outer border open: the first column has no left rule, the last column no right
    // rule and the last row no bottom rule. The first row gets a top rule only when the weekday
    // row uses style 9 too, since that line then lies inside the combined grid.
    const bool first = column == 0;
    const bool last = column == 6;
    if (row == rows - 1)
        return first ? kTop | kRight : last ? kLeft | kTop : kLeft | kTop | kRight;
    if (row == 0 && !weekdayRowToo)
        return first ? kRight | kBottom : last ? kBottom | kLeft : kRight | kBottom | kLeft;
    return first ? kTop | kRight | kBottom : last ? kBottom | kLeft | kTop : kAllEdges;
}

// One call of the grid: the values derived from the records and the drawing of each part of it.
class GridMonth
{
public:
    GridMonth(const CKxCalendarParts& part, platform::DeviceContext& dc, int pass)
        : p(part), dc(dc), pass(pass)
    {
    }

    // Fills in the geometry, the font heights and the rest flags that both drawing methods read,
    // so it has to run first; on false the members are incomplete and nothing may be drawn.
    bool Prepare(int left, int top, int right, int bottom);
    void DrawWeekdayRow();
    void DrawDates();

private:
    bool Surface() const { return pass & kCalendarPassSurface; }
    bool Content() const { return pass & kCalendarPassContent; }
    void DrawWeekdayCell(int column);
    // The frame and fill of a date cell; U and D come back as the style leaves them.
    void DrawDateFrame(RECT cell, bool shared, int column, int row, int index, RECT& upper, RECT& lower);
    void DrawPictures(const RECT& cell, const QDate& date, const CScheduleData* entry);
    void DrawDate(const RECT& cell, const QDate& date, int column, const CScheduleData* entry);
    void DrawSharedDates(RECT upper, RECT lower, const QDate& date, int column, const CScheduleData* entry);
    void DrawStackedNotes(const RECT& cell, const QDate& date, const CScheduleData* entry);
    void DrawBoxedNotes(const RECT& cell, const QDate& date, const CScheduleData* entry);
    COLORREF ColorOf(const QDate& date, int column, const CScheduleData* entry) const;
    bool Holiday(const QDate& date) const { return GetHolidayOfDate(date.year(), date.month(), date.day()); }
    void Item(int item, const RECT& box, std::string_view text, bool vertical) const;

    const CKxCalendarParts& p;
    platform::DeviceContext& dc;
    int pass;
    // Bound through p, so p must stay declared above it: members are initialised in the order of
    // declaration.
    const CALENDAR_STYLE& s = p.m_style;
    QDate first;
    // Indexed by column, not by weekday, once Prepare has rotated it for weeks that start on
    // Monday.
    bool rest[7]{};
    int firstColumn = 0;
    int sundayColumn = 0;
    int saturdayColumn = 6;
    int weeks = 0;
    int rows = 0;
    int left = 0;
    int top = 0;
    int cellW = 0;
    int weekdayRowH = 0;
    int dateRowH = 0;
    int labelMin = 0;
    int weekdayFontH = 0;
    int dateFontH = 0;
    int format = 0;
    // Stays null while the schedule is switched off; the date lookups then yield null entries, and
    // marks and memo texts drop out without further tests.
    const CScheduleDataArray* schedule = nullptr;
    platform::Font dateFont;
    platform::Font boldFont;
    platform::Font smallFont;
    platform::Font sharedFont;
    platform::Pen datePen;
    platform::Pen dividerPen;
};

bool GridMonth::Prepare(int l, int t, int right, int bottom)
{
    first = month_drawing::FirstDate(s.year, s.month, 1);
    if (!first.isValid())
        return false;
    p.GetRestWeekdays(rest, s.month);
    const bool monday = s.weekStartsMonday != 0;
    // The flags arrive with Sunday at 0. Rotating by one moves Monday to column 0 and Sunday to
    // column 6, so that rest[column] fits the columns of a Monday week.
    if (monday)
        std::rotate(rest, rest + 1, rest + 7);
    const int weekday1 = month_drawing::WeekdayOf(first);
    // Gives the column of the 1st. In a Monday week a Wednesday, 3, becomes (3 + 6) % 7 = 2 and a
    // Sunday, 0, becomes 6.
    firstColumn = monday ? (weekday1 + 6) % 7 : weekday1;
    sundayColumn = monday ? 6 : 0;
    saturdayColumn = monday ? 5 : 6;
    // Rounds up to whole weeks: 31 days from column 5 give (31 + 5 + 6) / 7 = 6, while 30 days
    // from the same column give 41 / 7 = 5.
    weeks = (GetDaysInMonth(s.year, s.month) + firstColumn + 6) / 7;
    // weeks keeps the true count and rows the count of rows drawn. A six-week month under
    // fiveWeeks has weeks 6 and rows 5, and its last dates move into the lower halves of row 4.
    rows = p.m_style3.fiveWeeks ? std::min(weeks, 5) : weeks;
    left = l;
    top = t;
    // The division drops the remainder, so the grid can end short of the right side: a width of
    // 1000 gives cells of 142 and a grid of 994. The background uses 7 * cellW as well and
    // therefore ends with the cells.
    cellW = (right - left) / 7;
    // A seventh of the height, for one weekday row and six week rows, before the two row-height
    // settings scale it.
    const int rowH = (bottom - top) / 7;
    weekdayRowH = month_drawing::ScaledHeight(rowH, p.m_style3.weekdayRowHeight);
    dateRowH = month_drawing::ScaledHeight(rowH, p.m_style3.dateRowHeight);
    const int base = std::min(cellW, rowH);
    labelMin = GridFactor(p.m_style3.gridWeekdayPlacement, base);
    const int dateMin = GridFactor(s.placement, base);
    weekdayFontH = month_drawing::ScaledHeight(month_drawing::TextHeight(s.weekdayText.size, labelMin),
                                               p.m_style3.weekdayRowHeight);
    dateFontH = month_drawing::ScaledHeight(month_drawing::TextHeight(s.dateText.size, dateMin),
                                            p.m_style3.dateRowHeight);
    // A format past the name table draws as no names.
    format = s.weekdayFormat >= 1 && s.weekdayFormat <= 16 ? s.weekdayFormat : 0;
    if (Surface()) {
        // The background covers six week rows, or five under fiveWeeks, whatever the month needs,
        // so its size does not change from month to month. It is painted here because the cell
        // fills and rules have to lie over it.
        const int weekRows = p.m_style3.fiveWeeks ? 5 : 6;
        p.DrawBackground(dc, RECT{left, top, left + 7 * cellW, top + weekdayRowH + weekRows * dateRowH});
    }
    return true;
}

void GridMonth::DrawWeekdayRow()
{
    // Without names the row gets neither texts nor fills nor rules, but its height stays reserved:
    // DrawDates still starts below weekdayRowH.
    if (format == 0)
        return;
    platform::SavedDc saved(dc);
    dc.SelectObject(p.CreateCalendarFont(weekdayFontH, 1, 0));
    dc.SetTextCharacterExtra(0);
    dc.SetTextColor(s.dateText.weekdayColor);
    dc.SelectObject(platform::Pen(PS_SOLID, p.m_style3.weekdayLineWidth, p.m_style3.weekdayLineColor));
    for (int column = 0; column < 7; ++column)
        DrawWeekdayCell(column);
}

void GridMonth::DrawWeekdayCell(int column)
{
    RECT cell{left + column * cellW, top, left + (column + 1) * cellW, top + weekdayRowH};
    const int w = cell.right - cell.left;
    const int h = cell.bottom - cell.top;
    const int style = p.m_style3.gridWeekdayPlacement;
    // Must name the same styles as GridFactor, which sizes the text for the smaller cell.
    if (style == 1 || style == 6 || style == 7)
        cell = Shrunk(cell, w / 12, h / 12);
    if (Surface()) {
        // Only kind 2 alternates colours, with the second one in columns 1, 3 and 5.
        // FillWeekdayCell decides whether the colour is used at all.
        const bool second = s.weekdayText.backgroundKind == 2 && column % 2 == 1;
        p.FillWeekdayCell(dc, cell, second ? s.weekdayText.fillColor2 : s.weekdayText.fillColor1);
        DrawEdges(dc, cell, EdgesOf(kWeekdayEdges, style));
        // Style 8 underlines the cell with a line kept a tenth of the width away from both sides;
        // style 9 rules only the verticals between columns and leaves the outer sides open.
        if (style == 8)
            Rule(dc, cell.left + w / 10, cell.bottom, cell.right - w / 10, cell.bottom);
        else if (style == 9)
            DrawEdges(dc, cell, column == 0 ? kRight : column == 6 ? kLeft : kLeft | kRight);
    }
    if (!Content())
        return;
    const RECT text = Shrunk(cell, labelMin / 12, labelMin / 12);
    // Names are coloured by column alone, so rest days and holidays do not affect them in this
    // layout.
    const COLORREF color = column == sundayColumn     ? s.weekdayText.sundayColor
                           : column == saturdayColumn ? s.weekdayText.saturdayColor
                                                      : s.weekdayText.weekdayColor;
    dc.SetTextColor(color);
    // Turns the column back into a weekday with Sunday as 0: in a Monday week column 0 is weekday
    // 1 and column 6 is (6 + 1) % 7 = 0.
    const int weekday = s.weekStartsMonday ? (column + 1) % 7 : column;
    dc.DrawText(month_drawing::WeekdayName(format, weekday), text,
                month_drawing::PlacementFormat(s.weekdayText.position));
}

void GridMonth::DrawDates()
{
    dateFont = p.CreateCalendarFont(dateFontH, 2, 0);
    boldFont = p.CreateCalendarFont(dateFontH, 3, 0);
    smallFont = p.CreateCalendarFont(dateFontH / 2, 2, 0);
    // The font for two dates in one cell is k sixths of the date font. With a date font of 60,
    // text size 0 gives 20, size 2 gives 40 and any other value 30.
    const int k = p.m_style5.textSize == 0 ? 2 : p.m_style5.textSize == 2 ? 4 : 3;
    sharedFont = p.CreateCalendarFont(MulDiv(dateFontH, k, 6), 2, 0);
    datePen = platform::Pen(PS_SOLID, s.dateLineWidth, s.dateLineColor);
    // The divider grows with the date font: for a font height of 60 it is 12 wide at setting 2 and
    // 6 at any other setting but 0. A GDI pen of width 0 still draws, one pixel wide.
    int dividerWidth = p.m_style5.lineWidth == 0   ? 0
                       : p.m_style5.lineWidth == 2 ? dateFontH * 2 / 10
                                                   : dateFontH / 10;
    const int style = s.placement;
    if (style == 2 || (style >= 6 && style <= 9))
        dividerWidth = std::min(dividerWidth, s.dateLineWidth);
    dividerPen = platform::Pen(PS_SOLID, dividerWidth, p.m_style5.lineColor);
    dc.SetTextCharacterExtra(0);
    dc.SelectObject(dateFont);
    dc.SetTextColor(s.dateText.weekdayColor);
    // The rules of the date cells rely on this pen staying selected through the whole loop;
    // DrawFiveWeekDivider puts it back after using its own.
    dc.SelectObject(datePen);
    if (s.showSchedule)
        schedule = &GetCalendarServices().GetCurrentSchedule();

    // Starts in the month before when the 1st is not in column 0: with firstColumn 3 the first
    // cell shows the date three days before the 1st.
    QDate date = first.addDays(-firstColumn);
    int column = 0;
    int row = 0;
    int rowTop = top + weekdayRowH;
    for (int index = 0; index < weeks * 7; ++index) {
        const RECT cell{left + column * cellW, rowTop, left + (column + 1) * cellW, rowTop + dateRowH};
        bool shared = false;
        // Row 5 is not drawn under fiveWeeks; its dates join those a week earlier in row 4. In a
        // 31-day month starting in column 5, column 0 of row 4 holds the 24th and the 31st, while
        // the 25th keeps its cell alone because a week later is the next month.
        if (p.m_style3.fiveWeeks) {
            if (row == 5)
                break;
            const QDate below = date.addDays(7);
            shared = row == 4 && below.month() == s.month && below.year() == s.year;
        }
        const CScheduleData* entry =
            schedule ? schedule->FindByDate(date.year(), date.month(), date.day()) : nullptr;
        RECT upper{};
        RECT lower{};
        // Called in a content-only pass too, since upper and lower are worked out there; it skips
        // its own painting when the surface is not wanted.
        DrawDateFrame(cell, shared, column, row, index, upper, lower);
        if (Content()) {
            // A shared cell shows just its two day numbers; marks, moon pictures and notes belong
            // to cells with one date.
            if (shared) {
                DrawSharedDates(upper, lower, date, column, entry);
            } else {
                // Pictures go first so that the day number and the notes lie over them.
                DrawPictures(cell, date, entry);
                DrawDate(cell, date, column, entry);
            }
        }
        date = date.addDays(1);
        if (++column == 7) {
            column = 0;
            ++row;
            rowTop += dateRowH;
        }
    }
}

void GridMonth::DrawDateFrame(RECT cell, bool shared, int column, int row, int index, RECT& upper,
                              RECT& lower)
{
    const int w = cell.right - cell.left;
    const int h = cell.bottom - cell.top;
    const int middle = (cell.top + cell.bottom) / 2;
    const auto halve = [&](const RECT& whole) {
        const int split = (whole.top + whole.bottom) / 2;
        upper = RECT{whole.left, whole.top, whole.right, split};
        lower = RECT{whole.left, split, whole.right, whole.bottom};
    };
    halve(cell);
    const int style = s.placement;
    const int kind = s.dateText.backgroundKind;
    // Kind 2 alternates by column, 3 by row and 4 by running index. Because a row has seven cells,
    // an odd number, alternating by index gives a chequerboard: the cell below index 0 is index 7
    // and takes the other colour.
    const bool second =
        (kind == 2 && column % 2 == 1) || (kind == 3 && row % 2 == 1) || (kind == 4 && index % 2 == 1);
    const COLORREF fill = second ? s.dateText.fillColor2 : s.dateText.fillColor1;
    auto narrow = [&](int dx) {
        upper = Shrunk(upper, dx, 0);
        lower = Shrunk(lower, dx, 0);
    };
    // Here the two dates get separate boxes instead of a divided one. Both halves are shrunk, then
    // each takes back a third of the space between them: for h = 120 the boxes end up 20 apart, 20
    // / 3 = 6 is added on both sides and 8 remains.
    if ((style == 6 || style == 7) && shared) {
        upper = Shrunk(upper, w / 12, h / 12);
        lower = Shrunk(lower, w / 12, h / 12);
        const int gap = lower.top - upper.bottom;
        upper.bottom += gap / 3;
        lower.top -= gap / 3;
        // The return has to come after upper and lower are final, because the content pass still
        // writes into them.
        if (!Surface())
            return;
        for (const RECT& half : {upper, lower}) {
            p.FillDateCell(dc, half, fill);
            DrawEdges(dc, half, style == 6 ? kAllEdges : kRight | kBottom);
        }
        return;
    }
    if (style == 1 || style == 6 || style == 7)
        cell = Shrunk(cell, w / 12, h / 12);
    if (style == 1) {
        // The two dates share the cell as it is after shrinking.
        halve(cell);
        narrow(w / 12);
    } else if (style == 8) {
        // Keeps the dates within the width of the style 8 rules, which also stop a tenth of the
        // width from the sides.
        narrow(w / 10);
    }
    if (!Surface())
        return;
    // The fill precedes divider and rules, which it would otherwise cover.
    p.FillDateCell(dc, cell, fill);
    // These styles take the configurable divider; styles 2, 8 and 9 split the cell further down
    // with a plain rule in the date pen. Only style 5 lets the divider go without the extra inset.
    const bool divider = shared && (style == 0 || style == 1 || style == 3 || style == 4 || style == 5);
    if (divider)
        p.DrawFiveWeekDivider(dc, dividerPen, cell, style != 5);
    // The last row really drawn, so that the closing line of style 4 lands under row 4 when a
    // sixth week has been folded in.
    const int lastRow = p.m_style3.fiveWeeks && weeks == 6 ? 4 : weeks - 1;
    int edges = EdgesOf(kDateEdges, style);
    if (style == 4)
        edges = (row == 0 ? kTop : 0) | (row == lastRow ? kBottom : 0);
    else if (style == 9)
        edges = InnerRules(row, rows, column, p.m_style3.gridWeekdayPlacement == 9);
    DrawEdges(dc, cell, edges);
    const int gap = style == 8 ? w / 10 : 0;
    if (shared && (style == 2 || style == 8 || style == 9))
        Rule(dc, cell.left + gap, middle, cell.right - gap, middle);
    if (style == 8)
        Rule(dc, cell.left + gap, cell.bottom, cell.right - gap, cell.bottom);
}

COLORREF GridMonth::ColorOf(const QDate& date, int column, const CScheduleData* entry) const
{
    return p.DateColor(entry, rest[column], Holiday(date), month_drawing::WeekdayOf(date), false);
}

void GridMonth::DrawPictures(const RECT& cell, const QDate& date, const CScheduleData* entry)
{
    const bool adjacent = date.month() != s.month || date.year() != s.year;
    // Small dates of neighbouring months carry no pictures, just as DrawDate gives them no notes.
    if (adjacent && (!s.showAdjacentMonths || s.adjacentMonthsSmall))
        return;
    // The automatic layout ignores the boxes in the records and puts the mark at the lower right
    // with the moon to its left: in a cell 200 wide the mark spans 130 to 190 and the moon 66 to
    // 126.
    const bool autoLayout = p.m_style2.autoLayout != 0;
    auto box = [&](const CALENDAR_BOX& b) {
        return month_drawing::PerMilleBox(cell, b.left, b.top, b.right, b.bottom);
    };
    if (entry && entry->m_pMark)
        CKxCalendarParts::DrawScheduleMark(
            dc, autoLayout ? box(CALENDAR_BOX{650, 650, 950, 950}) : box(p.m_style3.scheduleMarkRect),
            *entry->m_pMark);
    if (p.m_style6.showMoonAge && p.m_style6.showMoonImage) {
        // The age returned is not needed here, only the picture number. Starting from 0 matters
        // because DrawMoonBitmap draws nothing for 0.
        int id = 0;
        CKxGetsurei::GetMoonAge(date.year(), date.month(), date.day(), &id, false, 12, 0, true);
        const RECT moon = autoLayout ? box(CALENDAR_BOX{330, 650, 630, 950}) : box(p.m_style6.moonImageRect);
        CKxCalendarParts::DrawMoonBitmap(dc, moon, id);
    }
}

void GridMonth::DrawDate(const RECT& cell, const QDate& date, int column, const CScheduleData* entry)
{
    const bool adjacent = date.month() != s.month || date.year() != s.year;
    if (adjacent && !s.showAdjacentMonths)
        return;
    const bool holiday = Holiday(date);
    // The small font wins over bold, so a neighbouring month's holiday stays small. The plain font
    // is selected again explicitly because an earlier cell may have left another one in place.
    if (adjacent && s.adjacentMonthsSmall)
        dc.SelectObject(smallFont);
    else if (s.holidaysBold && (column == sundayColumn || holiday))
        dc.SelectObject(boldFont);
    else
        dc.SelectObject(dateFont);
    COLORREF color = ColorOf(date, column, entry);
    if (adjacent && p.m_style2.adjacentMonthsPale)
        color = CKxCalendarParts::PaleColor(color);
    dc.SetTextColor(color);
    RECT box = cell;
    // Styles 6 and 7 lose the same twelfth as their frame before the tenth of margin is taken: a
    // width of 120 goes to 100 and then to 80.
    if (s.placement == 6 || s.placement == 7)
        box = Shrunk(box, (cell.right - cell.left) / 12, (cell.bottom - cell.top) / 12);
    box = Shrunk(box, (box.right - box.left) / 10, (box.bottom - box.top) / 10);
    dc.DrawText(month_drawing::DayText(date.day(), s.twoDigitDates != 0), box,
                month_drawing::PlacementFormat(s.dateText.position));
    if (adjacent && s.adjacentMonthsSmall)
        return;
    if (p.m_style2.autoLayout)
        DrawStackedNotes(cell, date, entry);
    else
        DrawBoxedNotes(cell, date, entry);
}

void GridMonth::DrawSharedDates(RECT upper, RECT lower, const QDate& date, int column,
                                const CScheduleData* entry)
{
    // The second date is a week later, so it has the same column and weekday as the first, but its
    // own schedule entry and holiday state decide its colour.
    const QDate second = date.addDays(7);
    const CScheduleData* secondEntry =
        schedule ? schedule->FindByDate(second.year(), second.month(), second.day()) : nullptr;
    dc.SelectObject(sharedFont);
    upper = Shrunk(upper, (upper.right - upper.left) / 10, (upper.bottom - upper.top) / 10);
    lower = Shrunk(lower, (lower.right - lower.left) / 10, (lower.bottom - lower.top) / 10);
    int firstPosition = p.m_style5.position;
    int secondPosition = firstPosition;
    // With the diagonal split the divider runs from the lower left to the upper right, so the
    // first date keeps the left of the upper half and the second the right of the lower half. A
    // position above 8 becomes 0 for the first and 8 for the second, the two ends of the nine
    // positions.
    if (p.m_style5.splitStyle == 1) {
        const int middle = upper.left + (upper.right - upper.left) / 2;
        upper.right = middle;
        lower.left = middle;
        if (firstPosition > 8) {
            firstPosition = 0;
            secondPosition = 8;
        }
    }
    const bool twoDigits = s.twoDigitDates != 0;
    dc.SetTextColor(ColorOf(date, column, entry));
    dc.DrawText(month_drawing::DayText(date.day(), twoDigits), upper,
                month_drawing::PlacementFormat(firstPosition));
    dc.SetTextColor(ColorOf(second, column, secondEntry));
    dc.DrawText(month_drawing::DayText(second.day(), twoDigits), lower,
                month_drawing::PlacementFormat(secondPosition));
}

void GridMonth::Item(int item, const RECT& box, std::string_view text, bool vertical) const
{
    // The index goes up to kCalendarItemCount, the moon age, so the placement array needs one
    // entry more than there are ordinary items.
    const CALENDAR_ITEM_PLACEMENT& placement = p.m_style6.itemPlacement[item];
    p.DrawNoteItem(dc, item, box, vertical, placement.alignment, placement.autoFit != 0, text);
}

void GridMonth::DrawStackedNotes(const RECT& cell, const QDate& date, const CScheduleData* entry)
{
    const CALENDAR_STYLE2& s2 = p.m_style2;
    const CALENDAR_STYLE3& s3 = p.m_style3;
    const int W = cell.right - cell.left;
    const int H = cell.bottom - cell.top;
    int start = cell.top;
    int end = cell.bottom;
    // Positions 0 to 2 put the number at the top, 3 to 5 in the middle and higher ones at the
    // bottom. Notes go below the number in the first two cases and above it in the last. With H =
    // 200 and a top number 80 high they start at 112; a number 130 high pushes them to 130.
    const int place = s.dateText.position / 3;
    if (place == 0)
        start = std::max(cell.top + dateFontH, cell.top + MulDiv(H, 560, 1000));
    else if (place == 1)
        start = (cell.top + cell.bottom) / 2 + dateFontH / 2;
    else
        end = cell.bottom - dateFontH;
    const bool oldGroup = s.showOldCalendar || s.showRokuyou;
    const bool termGroup = s3.showSeasonalDays || s.showSolarTerms;
    // Counts the lines switched on, not the texts this date has, so notes of one kind keep the
    // same height from cell to cell. The old date and rokuyou share a line, as do solar terms and
    // seasonal days; the moon age follows after the counted lines.
    const int n =
        (s2.showHolidayNames ? 1 : 0) + (oldGroup ? 1 : 0) + (termGroup ? 1 : 0) + (s.showSchedule ? 1 : 0);
    int lineH = MulDiv(dateRowH, 80, 1000);
    // Lines shrink only when they do not fit: four lines of 80 in a space of 200 become 50 each.
    // If there is no room at all the height is zero or negative, and FitTextToCell draws nothing.
    if (n > 0 && n * lineH > end - start)
        lineH = (end - start) / n;
    int y = place >= 2 ? end - n * lineH : start;
    const int x1 = cell.left + MulDiv(W, 100, 1000);
    const int x5 = cell.left + MulDiv(W, 500, 1000);
    const int x9 = cell.left + MulDiv(W, 900, 1000);
    // Seven eighths of the line, which leaves a gap between one text and the next.
    const int textH = MulDiv(lineH, 70, 80);
    const int y0 = date.year(), m0 = date.month(), d0 = date.day();
    DAY_NOTE note;
    const bool noted = CKxCalendarParts::GetDayNote(y0, m0, d0, note);
    if (s2.showHolidayNames) {
        std::string name;
        if (GetHolidayText(y0, m0, d0, name))
            Item(0, RECT{x1, y, x5, y + textH}, name, false);
        // Advances even when the date has no holiday name, so that the lines below do not move up.
        y += lineH;
    }
    if (oldGroup) {
        RECT box{x1, y, x5, y + textH};
        if (s.showOldCalendar) {
            if (noted)
                Item(1, box, month_drawing::OldDateText(note.oldMonth, note.oldDay, false), false);
            // The second text of the pair moves right by 40 per cent of the cell, but only if the
            // first is switched on; alone it starts at the left margin. The shift does not depend
            // on whether the day has a note.
            const int shift = MulDiv(W, 400, 1000);
            box.left += shift;
            box.right += shift;
        }
        if (s.showRokuyou && noted)
            Item(2, box, note.rokuyou, false);
        y += lineH;
    }
    if (termGroup) {
        RECT box{x1, y, x5, y + textH};
        if (s.showSolarTerms) {
            if (noted)
                Item(3, box, note.solarTerm, false);
            const int shift = MulDiv(W, 40, 100);
            box.left += shift;
            box.right += shift;
        }
        if (s3.showSeasonalDays && noted)
            Item(4, box, note.seasonalDay, false);
        y += lineH;
    }
    // Unlike the lines above, this one takes space only when there is an entry; on a day without
    // one the moon age moves up into its place.
    if (s.showSchedule && entry) {
        Item(5, RECT{x1, y, x9, y + textH}, entry->m_strMemo, false);
        y += lineH;
    }
    if (p.m_style6.showMoonAge) {
        const double age = CKxGetsurei::GetMoonAge(y0, m0, d0, nullptr, false, 12, 0, true);
        // A negative age counts as no age and is not written.
        if (age >= 0)
            Item(kCalendarItemCount, RECT{x1, y, x9, y + textH},
                 CKxCalendarParts::FormatMoonAge(age, false, true), false);
    }
}

void GridMonth::DrawBoxedNotes(const RECT& cell, const QDate& date, const CScheduleData* entry)
{
    const CALENDAR_STYLE2& s2 = p.m_style2;
    const CALENDAR_STYLE3& s3 = p.m_style3;
    const CALENDAR_STYLE6& s6 = p.m_style6;
    const int y0 = date.year(), m0 = date.month(), d0 = date.day();
    auto box = [&](const CALENDAR_BOX& b) {
        return month_drawing::PerMilleBox(cell, b.left, b.top, b.right, b.bottom);
    };
    // Every item has its own box, so a missing text leaves the others where they are; direction
    // comes from the item's vertical flag instead of being fixed to horizontal as in the stacked
    // form.
    auto item = [&](int i, const CALENDAR_BOX& b, std::string_view text) {
        Item(i, box(b), text, s3.itemVertical[i] != 0);
    };
    std::string name;
    if (s2.showHolidayNames && GetHolidayText(y0, m0, d0, name))
        item(0, s2.holidayNameRect, name);
    DAY_NOTE note;
    if (CKxCalendarParts::GetDayNote(y0, m0, d0, note)) {
        if (s.showOldCalendar)
            item(1, s2.oldCalendarRect,
                 month_drawing::OldDateText(note.oldMonth, note.oldDay, s3.itemVertical[1] != 0));
        if (s.showRokuyou)
            item(2, s2.rokuyouRect, note.rokuyou);
        if (s.showSolarTerms)
            item(3, s2.solarTermRect, note.solarTerm);
        if (s3.showSeasonalDays)
            item(4, s3.seasonalDayRect, note.seasonalDay);
    }
    if (s.showSchedule && entry)
        item(5, s2.scheduleTextRect, entry->m_strMemo);
    if (!s6.showMoonAge)
        return;
    const double age = CKxGetsurei::GetMoonAge(y0, m0, d0, nullptr, false, 12, 0, true);
    if (age < 0)
        return;
    // Kanji numerals are used only in vertical text; a horizontal moon age keeps its ordinary
    // digits even with the setting on.
    const bool kanji = s6.moonAgeVertical && s6.kanjiNumerals;
    Item(kCalendarItemCount, box(s6.moonAgeRect), CKxCalendarParts::FormatMoonAge(age, kanji, true),
         s6.moonAgeVertical != 0);
}

} // namespace

void CKxCalendarParts::DrawMonthLayout0(platform::DeviceContext& dc, int left, int top, int right, int bottom,
                                        int pass) const
{
    // Puts back fonts, pens, colours and background mode on both ways out, so the drawing methods
    // may leave their selections in the context.
    platform::SavedDc saved(dc);
    dc.SetBkMode(TRANSPARENT);
    GridMonth grid(*this, dc, pass);
    // An impossible first date draws nothing of the month.
    if (!grid.Prepare(left, top, right, bottom))
        return;
    grid.DrawWeekdayRow();
    grid.DrawDates();
}
