// The vertical list (one column per day) and the horizontal strip (one row per day): one walk with
// the axes exchanged.
#include "calendar/KxCalendarParts.h"

#include "calendar/CalendarDates.h"
#include "calendar/CalendarServices.h"
#include "calendar/DayNote.h"
#include "calendar/Holiday.h"
#include "calendar/KxGetsurei.h"
#include "calendar/MonthDrawing.h"
#include "calendar/ScheduleData.h"
#include "calendar/ScheduleDataArray.h"
#include "image/WMF.h"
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

// A table entry of 0 matches no case in DrawArea and draws no line.
constexpr int kSides = 1; // the side rules of the layout
constexpr int kAll = 2;
constexpr int kRightBottom = 3;
constexpr int kLeftOnly = 4;

// Rules of the date and the weekday area by placement style.
constexpr int kDateRules[14] = {0,    0, kSides,       kSides,       0, kAll, kAll, 0, kAll,
                                kAll, 0, kRightBottom, kRightBottom, 0};
// Read together with kDateRules, styles 2, 5, 8 and 11 rule both areas, 3, 6, 9 and 12 only the
// date area, and 4, 7, 10 and 13 only the weekday area. Styles 0 and 1 have no rules. Keep the two
// tables in step when changing a style.
constexpr int kWeekdayRules[14] = {0,    0,    kSides, 0,    kSides,       kAll, 0,
                                   kAll, kAll, 0,      kAll, kRightBottom, 0,    kRightBottom};

// Prepare must succeed before DrawDays runs, because it sets the first date, the slot size and the
// font heights that everything later reads. The pass bits decide what is painted, not where: areas
// are computed the same way in a surface pass and a content pass, so the two line up when drawn
// separately.
class StripMonth
{
public:
    StripMonth(const CKxCalendarParts& part, platform::DeviceContext& dc, int pass, bool vertical)
        : p(part), dc(dc), pass(pass), vertical(vertical)
    {
    }
    bool Prepare(int left, int top, int right, int bottom);
    void DrawDays();

private:
    bool Surface() const { return pass & kCalendarPassSurface; }
    bool Content() const { return pass & kCalendarPassContent; }
    void DrawDay(int i, const QDate& date);
    // Fill, shrink and rules of one area; then the text shrink is the caller's.
    void DrawArea(RECT& area, bool dateArea, int i);
    void DrawPictures(const RECT& area, const QDate& date, const CScheduleData* entry);
    void DrawNotes(const RECT& area, bool dateArea, const QDate& date, const CScheduleData* entry);
    void Note(int item, const RECT& box, std::string_view text) const;
    RECT Strip(const RECT& area, int strip, int from, int to) const;

    const CKxCalendarParts& p;
    platform::DeviceContext& dc;
    int pass;
    bool vertical;
    // Bound from p, so p has to stay declared above it; members are initialised in declaration
    // order.
    const CALENDAR_STYLE& s = p.m_style;
    QDate first;
    int count = 0;
    int slot = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int m = 0;
    int weekdayFontH = 0;
    int dateFontH = 0;
    int format = 0;
    bool rest[7]{};
    // Stays null unless showSchedule is set, and then no day has an entry: no mark, no memo and no
    // entry passed to DateColor.
    const CScheduleDataArray* schedule = nullptr;
    platform::Font dateFont;
    platform::Font boldFont;
    platform::Font smallFont;
    platform::Font weekdayFont;
};

bool StripMonth::Prepare(int l, int t, int r, int b)
{
    left = l;
    top = t;
    right = r;
    bottom = b;
    // Slots divide the space, count says how many are used. A 30-day month in a width of 620 gets
    // slots of 620 / 31 = 20 and fills 600, so a day keeps its size and place whatever the length
    // of the month.
    int slotCount = 31;
    switch (s.unit) {
    case 1:
        first = month_drawing::FirstDate(s.year, s.month, 1);
        count = slotCount = 16;
        break;
    case 2:
        first = month_drawing::FirstDate(s.year, s.month, 17);
        // The second half holds 12 to 15 days but is still divided by 16, which gives it the same
        // slot size as the first half.
        count = GetDaysInMonth(s.year, s.month) - 16;
        slotCount = 16;
        break;
    case 3:
        first = month_drawing::FirstDate(s.year, s.month, s.day);
        // Steps back to the day whose weekday number is 0, so a date with weekday 3 starts the row
        // three days earlier. That can land in the previous month, which DrawDay handles as an
        // adjacent day.
        if (first.isValid())
            first = first.addDays(-month_drawing::WeekdayOf(first));
        count = slotCount = 7;
        break;
    default:
        first = month_drawing::FirstDate(s.year, s.month, 1);
        count = GetDaysInMonth(s.year, s.month);
        break;
    }
    if (!first.isValid())
        return false;
    slot = vertical ? (right - left) / slotCount : (bottom - top) / slotCount;
    m = vertical ? std::min(slot, bottom - top) : std::min(right - left, slot);
    const int style = s.placement;
    // m is the base size for fonts, insets and gaps. Styles 1 and 8 to 13 also inset their areas
    // in DrawArea, so they reduce it more: 60 becomes 50 there and 55 in styles 0 and 2 to 7.
    // Multiplying before dividing keeps the integer precision.
    if (style == 1 || (style >= 8 && style <= 13))
        m = m * 10 / 12;
    else if (style == 0 || (style >= 2 && style <= 7))
        m = m * 11 / 12;
    weekdayFontH = month_drawing::TextHeight(s.weekdayText.size, m);
    dateFontH = month_drawing::TextHeight(s.dateText.size, m);
    // Any format outside 1 to 16 turns into 0, which means no weekday area: DrawDay then leaves
    // the whole cell to the date.
    format = s.weekdayFormat >= 1 && s.weekdayFormat <= 16 ? s.weekdayFormat : 0;
    // The background covers the used slots only, not the unused ones at the end.
    if (Surface()) {
        const RECT box = vertical ? RECT{left, top, left + count * slot, bottom}
                                  : RECT{left, top, right, top + count * slot};
        p.DrawBackground(dc, box);
    }
    return true;
}

void StripMonth::DrawDays()
{
    dateFont = p.CreateCalendarFont(dateFontH, 2, 0);
    boldFont = p.CreateCalendarFont(dateFontH, 3, 0);
    smallFont = p.CreateCalendarFont(dateFontH / 2, 2, 0);
    weekdayFont = p.CreateCalendarFont(weekdayFontH, 1, 0);
    dc.SelectObject(dateFont);
    dc.SetTextColor(s.dateText.weekdayColor);
    dc.SetTextCharacterExtra(0);
    dc.SelectObject(platform::Pen(PS_SOLID, s.dateLineWidth, s.dateLineColor));
    p.GetRestWeekdays(rest, s.month);
    if (s.showSchedule)
        schedule = &GetCalendarServices().GetCurrentSchedule();
    QDate date = first;
    for (int i = 1; i <= count; ++i) {
        DrawDay(i, date);
        date = date.addDays(1);
    }
}

void StripMonth::DrawDay(int i, const QDate& date)
{
    const RECT cell = vertical ? RECT{left + (i - 1) * slot, top, left + i * slot, bottom}
                               : RECT{left, top + (i - 1) * slot, right, top + i * slot};
    const int weekday = month_drawing::WeekdayOf(date);
    const std::string& name = month_drawing::WeekdayName(format, weekday);
    RECT dateArea = cell;
    RECT weekdayArea = cell;
    if (format != 0) {
        // Hides the member of the same name; here it tells whether the weekday leads the cell. The
        // leading area is sized by its own text: the font height in a column, or the weekday
        // name's width in a row, estimated as half the font height per byte, so 4 bytes at height
        // 12 need 24.
        const bool first = s.weekdayFirst != 0;
        const int extent = vertical ? cell.bottom - cell.top : cell.right - cell.left;
        const int wanted =
            first ? (vertical ? weekdayFontH : static_cast<int>(name.size()) * weekdayFontH / 2) : dateFontH;
        // The half-cell limit applies before the percentage. With a font height of 12, m of 50 and
        // a cell of 400, 62 stays below 200 and is used as it is at 100 percent; a percentage
        // above 100 can push the split past the middle.
        const int split = MulDiv(std::min(wanted + m, extent / 2),
                                 first ? p.m_style3.weekdayRowHeight : p.m_style3.dateRowHeight, 100);
        RECT& leading = first ? weekdayArea : dateArea;
        RECT& trailing = first ? dateArea : weekdayArea;
        if (vertical) {
            leading.bottom = cell.top + split;
            trailing.top = leading.bottom;
        } else {
            leading.right = cell.left + split;
            trailing.left = leading.right;
        }
    }
    const CScheduleData* entry =
        schedule ? schedule->FindByDate(date.year(), date.month(), date.day()) : nullptr;
    // DrawArea may inset dateArea in place, and the text margin is then taken from the result.
    // Fill and rules come first so that pictures and text land on top of them.
    DrawArea(dateArea, true, i);
    dateArea = Shrunk(dateArea, m / 12, m / 12);
    // Pictures belong to the trailing area, which is the date area only when the weekday leads.
    // The other arrangement draws them further down, in the weekday area.
    if (s.weekdayFirst && Content())
        DrawPictures(dateArea, date, entry);
    const bool adjacent = date.month() != s.month || date.year() != s.year;
    // Only the week view goes on with days of a neighbouring month; elsewhere such a day gets no
    // date, weekday or notes.
    if (adjacent && s.unit != 3)
        return;
    const bool holiday = GetHolidayOfDate(date.year(), date.month(), date.day());
    if (Content()) {
        // The small font wins over bold, so an adjacent holiday drawn small is not bold.
        if (adjacent && s.showAdjacentMonths && s.adjacentMonthsSmall)
            dc.SelectObject(smallFont);
        else if (s.holidaysBold && (weekday == 0 || holiday))
            dc.SelectObject(boldFont);
        else
            dc.SelectObject(dateFont);
        COLORREF color = p.DateColor(entry, rest[weekday], holiday, weekday, false);
        // Paling affects the date number alone; the weekday name below asks DateColor again and
        // keeps its full colour.
        if (adjacent && s.showAdjacentMonths && p.m_style2.adjacentMonthsPale)
            color = CKxCalendarParts::PaleColor(color);
        dc.SetTextColor(color);
        dc.DrawText(month_drawing::DayText(date.day(), s.twoDigitDates != 0), dateArea,
                    month_drawing::PlacementFormat(s.dateText.position));
    }
    if (format != 0) {
        DrawArea(weekdayArea, false, i);
        // Columns take the margin before the pictures and rows after them, so pictures in a row
        // may use the full height of the area. The name and the notes get the reduced area in both
        // cases.
        if (vertical)
            weekdayArea = Shrunk(weekdayArea, m / 12, m / 12);
        if (!s.weekdayFirst && Content())
            DrawPictures(weekdayArea, date, entry);
        if (!vertical)
            weekdayArea = Shrunk(weekdayArea, m / 12, m / 12);
        if (Content()) {
            dc.SelectObject(weekdayFont);
            dc.SetTextColor(p.DateColor(entry, rest[weekday], holiday, weekday, true));
            dc.DrawText(name, weekdayArea, month_drawing::PlacementFormat(s.weekdayText.position));
        }
    }
    if (Content())
        DrawNotes(s.weekdayFirst ? dateArea : weekdayArea, s.weekdayFirst != 0, date, entry);
}

void StripMonth::DrawArea(RECT& area, bool dateArea, int i)
{
    const int style = s.placement;
    const bool known = style >= 0 && style <= 13;
    // Done before the Surface test because a content pass needs the same inset to place its text.
    if (style == 1 || (style >= 8 && style <= 13))
        area = Shrunk(area, m / 10, m / 10);
    if (!Surface())
        return;
    const CALENDAR_TEXT_STYLE& text = dateArea ? s.dateText : s.weekdayText;
    // i is the slot number from 1, not the day of the month, so the 17th is odd when it opens the
    // second half.
    const bool odd = i % 2 == 1;
    const bool second = odd && (dateArea ? text.backgroundKind > 1 : text.backgroundKind == 2);
    if (text.backgroundKind != 0)
        dc.FillSolidRect(area, second ? text.fillColor2 : text.fillColor1);
    // The range check also protects the table lookup, since placement comes straight from the
    // style.
    int rules = known ? (dateArea ? kDateRules[style] : kWeekdayRules[style]) : 0;
    if (!dateArea && style == 6 && !vertical)
        rules = kLeftOnly;
    const RECT& a = area;
    switch (rules) {
    case kSides:
        if (vertical) {
            Rule(dc, a.left, a.top, a.left, a.bottom);
            Rule(dc, a.right, a.top, a.right, a.bottom);
        } else {
            Rule(dc, a.left, a.bottom, a.right, a.bottom);
            // Later rows also rule their top edge; the first row leaves the outer top edge open.
            if (i > 1)
                Rule(dc, a.left, a.top, a.right, a.top);
        }
        break;
    case kAll:
        Rule(dc, a.left, a.top, a.right, a.top);
        Rule(dc, a.left, a.bottom, a.right, a.bottom);
        Rule(dc, a.left, a.top, a.left, a.bottom);
        Rule(dc, a.right, a.top, a.right, a.bottom);
        break;
    case kRightBottom:
        Rule(dc, a.right, a.top, a.right, a.bottom);
        Rule(dc, a.left, a.bottom, a.right, a.bottom);
        break;
    case kLeftOnly:
        Rule(dc, a.left, a.top, a.left, a.bottom);
        break;
    default:
        break;
    }
}

void StripMonth::DrawPictures(const RECT& a, const QDate& date, const CScheduleData* entry)
{
    const int w = a.right - a.left;
    const int h = a.bottom - a.top;
    if (entry && entry->m_pMark) {
        const CWMF& mark = *entry->m_pMark;
        // In a column the mark is a square as wide as the area, at its foot. With w 40, m 48 and
        // bottom 400 it covers 360 to 400, and the moon sits above it from 316 to 356, leaving a
        // gap of 4.
        if (vertical)
            CKxCalendarParts::DrawScheduleMark(dc, RECT{a.left, a.bottom - w, a.right, a.bottom}, mark);
        else if (mark.GetWidth() > 0 && mark.GetHeight() > 0)
            mark.Play(dc, RECT{a.right - h, a.top, a.right, a.bottom});
    }
    if (!p.m_style6.showMoonAge || !p.m_style6.showMoonImage)
        return;
    // Remains 0 if GetMoonAge rejects the date, since it returns before writing the picture
    // number.
    int id = 0;
    CKxGetsurei::GetMoonAge(date.year(), date.month(), date.day(), &id, false, 12, 0, true);
    if (vertical) {
        CKxCalendarParts::DrawMoonBitmap(
            dc, RECT{a.left, a.bottom - 2 * w - m / 12, a.right, a.bottom - w - m / 12}, id);
        return;
    }
    const RECT inner = Shrunk(a, m / 24, m / 24);
    const int hh = inner.bottom - inner.top;
    // Leaves one square plus m / 10 free at the right, where the mark goes. The space is kept even
    // on days without a mark, so the moons line up from row to row.
    CKxCalendarParts::DrawMoonBitmap(
        dc, RECT{inner.right - 2 * hh - m / 10, inner.top, inner.right - hh - m / 10, inner.bottom}, id);
}

RECT StripMonth::Strip(const RECT& area, int strip, int from, int to) const
{
    // Each strip takes a quarter of the area's short side and fills seven eighths of it. For a
    // side of 160, q is 40, so strip 2 starts at offset 80 and is 35 thick.
    const int q = MulDiv(vertical ? area.right - area.left : area.bottom - area.top, 25, 100);
    const int across = (vertical ? area.left : area.top) + strip * q;
    const int thick = MulDiv(q, 70, 80);
    return vertical ? RECT{across, from, across + thick, to} : RECT{from, across, to, across + thick};
}

void StripMonth::Note(int item, const RECT& box, std::string_view text) const
{
    p.DrawNoteItem(dc, item, box, vertical, 0, true, text);
}

void StripMonth::DrawNotes(const RECT& a, bool dateArea, const QDate& date, const CScheduleData* entry)
{
    const int f = dateArea ? dateFontH : weekdayFontH;
    const int n = dateArea ? s.dateText.position : s.weekdayText.position;
    // The position counts through a grid of three by three. Position 7 gives 2 in a column, text
    // at the end, and 1 in a row, text in the middle.
    const int place = vertical ? n / 3 : n % 3;
    const int lo = vertical ? a.top : a.left;
    const int hi = vertical ? a.bottom : a.right;
    int b = lo;
    int e = hi;
    // Keeps the notes clear of the area's own text: after it when it leads or is centred, before
    // it when it trails. From 0 to 400 with f 20, centred text makes the notes start at 210.
    if (place == 0)
        b = lo + f;
    else if (place == 1)
        b = (lo + hi) / 2 + f / 2;
    else
        e = hi - f;
    const int length = e - b;
    const int q = MulDiv(vertical ? a.right - a.left : a.bottom - a.top, 25, 100);
    // Full-length notes run from p1 to p2, 10 to 90 percent of the free length. Two notes sharing
    // a strip use p1 to pA and pB to p2. With b 0, length 400 and q 10 these are 40 to 80 and 100
    // to 360; the percentage limits take over when q is large.
    const int p1 = b + MulDiv(length, 100, 1000);
    const int pA = std::min(p1 + 4 * q, b + MulDiv(length, 400, 1000));
    const int pB = std::min(b + MulDiv(length, 100, 1000) + 6 * q, b + MulDiv(length, 500, 1000));
    const int p2 = b + MulDiv(length, 900, 1000);
    const int y0 = date.year(), m0 = date.month(), d0 = date.day();
    // Advances for every enabled kind of note, even if this day has none, so a kind stays in the
    // same strip on all days.
    int strip = 0;
    if (p.m_style2.showHolidayNames) {
        std::string name;
        if (GetHolidayText(y0, m0, d0, name))
            Note(0, Strip(a, strip, p1, p2), name);
        ++strip;
    }
    DAY_NOTE note;
    const bool noted = CKxCalendarParts::GetDayNote(y0, m0, d0, note);
    if (s.showOldCalendar || s.showRokuyou) {
        if (noted) {
            if (s.showOldCalendar)
                Note(1, Strip(a, strip, p1, pA),
                     month_drawing::OldDateText(note.oldMonth, note.oldDay, vertical));
            // Moves to the second part only when the old date occupies the first.
            if (s.showRokuyou)
                Note(2, s.showOldCalendar ? Strip(a, strip, pB, p2) : Strip(a, strip, p1, pA), note.rokuyou);
        }
        ++strip;
    }
    if (s.showSolarTerms || p.m_style3.showSeasonalDays) {
        if (noted) {
            // Decided per day: on a day without a solar term the seasonal day moves up to the
            // first part.
            const bool term = s.showSolarTerms && !note.solarTerm.empty();
            if (term)
                Note(3, Strip(a, strip, p1, pA), note.solarTerm);
            if (p.m_style3.showSeasonalDays)
                Note(4, term ? Strip(a, strip, pB, p2) : Strip(a, strip, p1, pA), note.seasonalDay);
        }
        ++strip;
    }
    if (s.showSchedule) {
        if (entry)
            Note(5, Strip(a, strip, p1, p2), entry->m_strMemo);
        ++strip;
    }
    if (p.m_style6.showMoonAge) {
        // Uses the same hour and time zone as DrawPictures, so number and picture agree. A
        // rejected date gives -1 and no text.
        const double age = CKxGetsurei::GetMoonAge(y0, m0, d0, nullptr, false, 12, 0, true);
        if (age >= 0)
            Note(kCalendarItemCount, Strip(a, strip, p1, p2),
                 CKxCalendarParts::FormatMoonAge(age, vertical, true));
    }
}

void DrawStrip(const CKxCalendarParts& part, platform::DeviceContext& dc, const RECT& box, int pass,
               bool vertical)
{
    platform::SavedDc saved(dc);
    dc.SetBkMode(TRANSPARENT);
    StripMonth strip(part, dc, pass, vertical);
    // An impossible first date draws nothing of the month.
    if (!strip.Prepare(box.left, box.top, box.right, box.bottom))
        return;
    strip.DrawDays();
}

} // namespace

void CKxCalendarParts::DrawMonthLayout1(platform::DeviceContext& dc, int left, int top, int right, int bottom,
                                        int pass) const
{
    DrawStrip(*this, dc, RECT{left, top, right, bottom}, pass, true);
}

void CKxCalendarParts::DrawMonthLayout2(platform::DeviceContext& dc, int left, int top, int right, int bottom,
                                        int pass) const
{
    DrawStrip(*this, dc, RECT{left, top, right, bottom}, pass, false);
}
