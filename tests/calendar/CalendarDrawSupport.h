/*
 * Gives calendar drawing tests their application data, a way to draw a month, and the means to
 * examine what was drawn. A test keeps a CalendarDrawServices object alive, adds schedule entries
 * to it and draws a part into a recording context. The recorded lines are then parsed into text
 * calls or line segments, which can be searched by content or by end points. Fonts, holidays and
 * old-calendar tables are loaded once and shared by the whole process, while the schedule belongs
 * to each services object. RenderCalendar gives pixels in place of a recording.
 */
#pragma once

#include "MarkPicture.h"
#include "calendar/Holiday.h"
#include "calendar/KxCalendarParts.h"
#include "calendar/Kyuureki.h"
#include "calendar/ScheduleData.h"
#include "calendar/ScheduleDataArray.h"
#include "platform/cp932/Cp932.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/RecordingDeviceContext.h"
#include "support/RecordingAppServices.h"
#include "text/FontList.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace caltest {

// The macro must expand to a string literal, since it is joined to the rest of the path at compile
// time.
inline const QString kDataDir = QStringLiteral(PV2_FIXTURES_DIR "/../../data/");

// The installed faces, the shipped holiday and old-calendar tables and a schedule of the test's own,
// standing in for the application while the object lives.
class CalendarDrawServices : public RecordingAppServices
{
public:
    CalendarDrawServices() : schedule("") {}
    // Clearing withFonts gives the drawing code a null list, as if no fonts had been enumerated.
    const CFontList* GetInstalledFonts() const override { return withFonts ? &Fonts() : nullptr; }
    const CHoliday& GetHolidayTable() const override { return Holidays(); }
    const CKyuureki& GetOldCalendar() const override { return OldCalendar(); }
    const CScheduleDataArray& GetCurrentSchedule() const override { return schedule; }

    // Entries are held by pointer, so the returned reference stays valid when later calls make the
    // list grow. The caller can use it to set further fields.
    CScheduleData& AddEntry(int year, int month, int day, const char* memoUtf8, int restDay = 0)
    {
        auto entry = std::make_unique<CScheduleData>();
        entry->m_nYear = year;
        entry->m_nMonth = month;
        entry->m_nDay = day;
        entry->m_strMemo = platform::FromUtf8(memoUtf8);
        entry->m_nRestDay = restDay;
        schedule.Entries().push_back(std::move(entry));
        // The local pointer is empty after the move, so the entry is reached through the list.
        return *schedule.Entries().back();
    }

    static const CFontList& Fonts()
    {
        // Built on the first call and never deleted, so references to it stay valid until the
        // process ends.
        static const CFontList* list = [] {
            auto* fonts = new CFontList;
            platform::DeviceContext dc;
            dc.CreateDC("DISPLAY");
            fonts->Enumerate(&dc);
            return fonts;
        }();
        return *list;
    }
    static const CHoliday& Holidays()
    {
        static const CHoliday table = [] {
            CHoliday holidays;
            holidays.Load(kDataDir + "Holiday.ini");
            return holidays;
        }();
        return table;
    }
    static const CKyuureki& OldCalendar()
    {
        static const CKyuureki tables = [] {
            CKyuureki old;
            old.Load(kDataDir + "Wareki.ini");
            return old;
        }();
        return tables;
    }

    bool withFonts = true;
    CScheduleDataArray schedule;
};

// One TextOut of a recording.
struct TextCall
{
    int x = 0;
    int y = 0;
    int height = 0;
    COLORREF color = 0;
    int width = 0;
    int escapement = 0;
    int weight = 0;
    int extra = 0;
    std::string face;
    std::string text;
};

inline std::vector<TextCall> TextCalls(const std::vector<std::string>& lines)
{
    std::vector<TextCall> calls;
    for (const std::string& line : lines) {
        TextCall c;
        unsigned rgb = 0;
        // The byte count is matched but not stored, so it does not count towards the four
        // conversions. Lines of other calls match fewer and are skipped.
        if (std::sscanf(line.c_str(), "TextOut %d,%d %*d bytes height=%d text=%6x", &c.x, &c.y, &c.height,
                        &rgb) != 4)
            continue;
        // The recording writes red first, while COLORREF keeps red in its lowest byte. For ff8000
        // the parts are 255, 128 and 0, giving 0x000080FF.
        c.color = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
        const std::size_t w = line.find(" width=");
        std::sscanf(line.c_str() + w, " width=%d esc=%d weight=%d extra=%d", &c.width, &c.escapement,
                    &c.weight, &c.extra);
        const std::size_t f = line.find(" face=");
        // Searched from the face onwards, so the fields must come in this order. The text is last
        // and runs to the end of the line, spaces included.
        const std::size_t s = line.find(" str=", f);
        // 6 is the length of " face=". With f at 0 and the face Abc, s is 9 and the length 9 - 0 -
        // 6 = 3.
        c.face = line.substr(f + 6, s - f - 6);
        c.text = line.substr(s + 5);
        calls.push_back(c);
    }
    return calls;
}

// Applies the same conversion as AddEntry does to memos, so a UTF-8 literal can be compared with
// them byte for byte.
inline std::string Sjis(const char* utf8)
{
    return platform::FromUtf8(utf8);
}

// A part over the box with plain records for the month (no notes, no background).
inline CKxCalendarParts MonthPart(int year, int month)
{
    CKxCalendarParts part;
    part.m_style.year = year;
    part.m_style.month = month;
    part.m_fill.kind = 0;
    return part;
}

// Draws the month into a recording context of the size and answers its texts.
inline std::vector<TextCall> DrawnTexts(const CKxCalendarParts& part, int width, int height,
                                        int pass = kCalendarPassBoth)
{
    platform::RecordingDeviceContext dc(width, height);
    part.DrawMonth(dc, RECT{0, 0, width, height}, pass);
    return TextCalls(dc.Lines());
}

} // namespace caltest

namespace caltest {

// The LineTo segments of a recording as x1,y1,x2,y2.
inline std::vector<RECT> Segments(const std::vector<std::string>& lines)
{
    std::vector<RECT> segments;
    for (const std::string& line : lines) {
        RECT r{};
        if (std::sscanf(line.c_str(), "LineTo %d,%d,%d,%d", &r.left, &r.top, &r.right, &r.bottom) == 4)
            segments.push_back(r);
    }
    return segments;
}

// Accepts either drawing direction but needs exact end points: 0,10 to 50,10 matches 50,10 to
// 0,10, but not a longer line that covers it.
inline bool HasSegment(const std::vector<RECT>& segments, int x1, int y1, int x2, int y2)
{
    for (const RECT& r : segments)
        if ((r.left == x1 && r.top == y1 && r.right == x2 && r.bottom == y2) ||
            (r.left == x2 && r.top == y2 && r.right == x1 && r.bottom == y1))
            return true;
    return false;
}

// Compares whole strings, so "1" does not find "11", and keeps the drawing order. The result is
// empty when nothing matches.
inline std::vector<TextCall> WithText(const std::vector<TextCall>& calls, const std::string& text)
{
    std::vector<TextCall> found;
    for (const TextCall& c : calls)
        if (c.text == text)
            found.push_back(c);
    return found;
}

} // namespace caltest

namespace caltest {

// The part drawn through DrawCalendar onto white, one logical unit a pixel: for reference pictures
// and eye checks.
inline QImage RenderCalendar(CKxCalendarParts& part, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled before anything is drawn.
    image.fill(Qt::white);
    platform::DeviceContext dc(image);
    part.DrawCalendar(dc, 0, 0, width, height);
    return image;
}

} // namespace caltest
