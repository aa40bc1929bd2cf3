#pragma once

#include "calendar/CalendarRecords.h"
#include "model/KxRectParts.h"
#include "records/StyleRecords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class CCellImageItem;
class CKxImageItem;
class CScheduleData;
class CScreen;
class CWMF;
struct DAY_NOTE;

namespace platform {
class Font;
class Pen;
} // namespace platform

// Passes of the month drawing: the surface (fills, cell images, rules), the content (texts and
// pictures), or both.
inline constexpr int kCalendarPassSurface = 1;
inline constexpr int kCalendarPassContent = 2;
inline constexpr int kCalendarPassBoth = 3;

// A calendar on a page: one month, half month or week of a year as a grid, a vertical list or a
// horizontal strip. Its look is six raw records beside the background fill; transparency and soft edges
// act on its surface only, drawn off-screen through the render cache, with the texts drawn over it.
class CKxCalendarParts : public CKxRectParts
{
    PV2_DECLARE_SERIAL(CKxCalendarParts)

public:
    // Draws one month pass into box in place of the month layouts (tests watch the passes with it).
    using MonthDrawer = std::function<void(const CKxCalendarParts& part, platform::DeviceContext& dc,
                                           const RECT& box, int pass)>;
    static void SetMonthDrawer(MonthDrawer drawer);

    // The records' defaults dated the current local month (0 and 0 when the time cannot be read), a grey
    // background colour, ImageType 3.
    CKxCalendarParts();
    // The rectangle part, the six records and ImageType; no image item and no cell images.
    CKxCalendarParts(const CKxCalendarParts& other);
    CKxCalendarParts& operator=(const CKxCalendarParts&) = delete;
    ~CKxCalendarParts() override;

    // Takes the other's look: transparency, soft edge, the style, style 2, style 3 and fill records, its
    // images deeply copied and ImageType; style 5 and style 6 stay.
    void CopyFrom(const CKxCalendarParts& other);
    void FreeImages();
    // Null releases the item; the one held changes nothing; another is taken with use count 1.
    void SetImageItem(CKxImageItem* item);
    // Null deletes the image; the one held changes nothing; another is copied deeply.
    void SetCellImageA(const CCellImageItem* image);
    void SetCellImageB(const CCellImageItem* image);
    CKxImageItem* GetImageItem() const { return m_pImageItem; }
    CCellImageItem* GetCellImageA() const { return m_pCellImageA.get(); }
    CCellImageItem* GetCellImageB() const { return m_pCellImageB.get(); }

    void Serialize(platform::Archive& ar) override;
    void Scale(CKxEventDefine* ctx, double sx, double sy, double ox, double oy) override;
    void MoveHandle(CKxEventDefine* ctx, int handle, double dx, double dy) override;
    void Rotate(double degrees, const DPoint* centre) override;
    void MakeSquare() override;
    bool SetSize(double cx, double cy, CKxEventDefine* ctx) override;
    void Flip(CKxEventDefine* ctx, bool horizontal) override;
    void AdjustHandleDrag(CKxEventDefine* ctx, UINT keyFlags, int* handle, DPoint* offset,
                          DPoint start) override;
    void Draw(platform::DeviceContext& dc, CKxEventDefine* ctx) override;
    void GetQuad(DPoint out[4], double margin) const override;
    std::unique_ptr<CKxParts> Clone(bool share) const override;
    // Kind 1: the weekday and date faces appended to a FaceNameList.
    bool GetAttribute(int kind, void* data, int extra) override;
    // Kind 1: the ten face fields replaced through a FontReplacementList; true only when each found a
    // pair. A direct call (extra given) changes nothing.
    bool SetAttribute(int kind, const void* data, const void* extra) override;
    bool IsDateDependent() const override { return true; }

    // Draws the calendar into the box (logical units): straight, or the surface through the render
    // cache and the content over it.
    void DrawCalendar(platform::DeviceContext& dc, int left, int top, int right, int bottom);
    // The month drawing by layout: 1 the vertical list, 2 the horizontal strip, any other the grid. An
    // installed drawer takes its place.
    void DrawMonth(platform::DeviceContext& dc, const RECT& box, int pass) const;
    void DrawMonthLayout0(platform::DeviceContext& dc, int left, int top, int right, int bottom,
                          int pass) const;
    void DrawMonthLayout1(platform::DeviceContext& dc, int left, int top, int right, int bottom,
                          int pass) const;
    void DrawMonthLayout2(platform::DeviceContext& dc, int left, int top, int right, int bottom,
                          int pass) const;

    // A font of kind 1 (weekday names), 2 (dates) or 3 (bold dates) whose cell is height high; left
    // null when the face is not installed.
    platform::Font CreateCalendarFont(int height, int kind, double angle) const;
    // Draws one text filling box: vertical texts run downwards in the face's "@" form; auto-fit
    // condenses a text too long for the box, alignment 0 left, 1 centre, 2 right, 3 justified.
    static void FitTextToCell(platform::DeviceContext& dc, const RECT& box, std::string_view face,
                              COLORREF color, bool vertical, int alignment, bool autoFit,
                              std::string_view text);
    // FitTextToCell into a box of per-mille values of the cell.
    static void DrawItemText(platform::DeviceContext& dc, const RECT& cell, const CALENDAR_BOX& box,
                             std::string_view face, COLORREF color, bool vertical, int alignment,
                             bool autoFit, std::string_view text);
    // One day-note item (0..5 as the style records list them, 6 the moon age) in its face and colour.
    void DrawNoteItem(platform::DeviceContext& dc, int item, const RECT& box, bool vertical, int alignment,
                      bool autoFit, std::string_view text) const;
    void FillWeekdayCell(platform::DeviceContext& dc, const RECT& rect, COLORREF color) const;
    void FillDateCell(platform::DeviceContext& dc, const RECT& rect, COLORREF color) const;
    // The fill record or the background picture placed by ImageType, clipped to rect.
    void DrawBackground(platform::DeviceContext& dc, const RECT& rect) const;
    // The line splitting a cell shared by two dates of a five-week month.
    void DrawFiveWeekDivider(platform::DeviceContext& dc, const platform::Pen& pen, RECT cell,
                             bool extraInset) const;
    // Sunday 0: the weekdays the current schedule rests every week of month (any year).
    void GetRestWeekdays(bool flags[7], int month) const;
    // The colour of a date or weekday name by the rest days, holidays and its weekday.
    COLORREF DateColor(const CScheduleData* entry, bool restDay, bool holiday, int weekday,
                       bool weekdayName) const;
    static void DrawScheduleMark(platform::DeviceContext& dc, const RECT& box, const CWMF& mark);
    static COLORREF PaleColor(COLORREF color);
    static std::string FormatMoonAge(double age, bool kanji, bool space);
    // The moon picture of a picture number, its aspect kept, centred in box.
    static void DrawMoonBitmap(platform::DeviceContext& dc, const RECT& box, int id);

    // The old date and the names of a day from the application's tables; false leaves note as it was.
    static bool GetDayNote(int year, int month, int day, DAY_NOTE& note);

    CScreen* FindCachedScreen(int width, int height);
    bool StoreRenderCache(const CScreen& screen, int width, int height);

    CALENDAR_STYLE m_style{};
    FILL_STYLE m_fill{};
    std::int32_t m_nImageType = 3;
    CALENDAR_STYLE2 m_style2{};
    CALENDAR_STYLE3 m_style3{};
    CALENDAR_STYLE5 m_style5{};
    CALENDAR_STYLE6 m_style6{};

private:
    static const MonthDrawer& InstalledMonthDrawer();
    // The part at 180 degrees with both flips is the unturned, unflipped part.
    void FoldHalfTurn();
    // The angle GetQuad turns by: the part's angle mirrored for each flip.
    double FlipAdjustedAngle() const;
    void SerializeCellImage(platform::Archive& ar, std::unique_ptr<CCellImageItem>& image);
    void DrawOffScreen(platform::DeviceContext& dc, const RECT& box);

    CKxImageItem* m_pImageItem = nullptr; // held through its use count
    std::unique_ptr<CCellImageItem> m_pCellImageA;
    std::unique_ptr<CCellImageItem> m_pCellImageB;
};
