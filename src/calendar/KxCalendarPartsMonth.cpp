// What the three month layouts share: fonts, fitted texts, cell fills, the background, the five-week
// divider, rest days and date colours, moon-age texts and pictures.
#include "calendar/KxCalendarParts.h"

#include "calendar/CalendarDates.h"
#include "calendar/CalendarServices.h"
#include "calendar/CellImageItem.h"
#include "calendar/MonthDrawing.h"
#include "calendar/MoonPictures.h"
#include "calendar/ScheduleData.h"
#include "calendar/ScheduleDataArray.h"
#include "image/DIB.h"
#include "image/ImageResult.h"
#include "image/WMF.h"
#include "model/PartServices.h"
#include "parts/KxImageItem.h"
#include "platform/cp932/Cp932.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/SavedDc.h"
#include "platform/memory/GlobalMemory.h"
#include "platform/profile/Profile.h"
#include "records/ImageEffect.h"
#include "render/KxFDC.h"
#include "text/FontList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <vector>

using month_drawing::FaceOf;

namespace {

// Supplies what the month layouts draw with, and chooses the layout itself unless an installed
// drawer takes over. Fonts depend on the application's list of installed faces: a calendar font
// for an unknown face comes back empty, while fitted text carries on with a Shift-JIS character
// set. Note texts pass from the item's face and colour through the fitting routine, which restores
// the context afterwards. Fills, the divider and date colours are read from the style records, and
// the moon's text and picture also obey settings in the application profile.
const ENUMLOGFONT* InstalledFace(std::string_view face)
{
    const CFontList* fonts = GetPartServices().GetInstalledFonts();
    return fonts ? fonts->Find(face) : nullptr;
}

// Rounds halves away from zero, so an angle and its negative give mirrored results: 2.5 becomes 3
// and -2.5 becomes -3.
int RoundAway(double v)
{
    return static_cast<int>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

// The largest rectangle of width : height centred in box, its sizes rounded half up.
RECT AspectBox(const RECT& box, int width, int height)
{
    // Width and height must be positive, which the callers test beforehand, since both are
    // divisors. A 40 by 40 picture in a 100 by 50 box gets the scale min(2.5, 1.25), so it is
    // drawn 50 by 50 with 25 free on either side.
    const double bw = box.right - box.left;
    const double bh = box.bottom - box.top;
    const double scale = std::min(bw / width, bh / height);
    const int w = static_cast<int>(std::floor(width * scale + 0.5));
    const int h = static_cast<int>(std::floor(height * scale + 0.5));
    const int left = box.left + (box.right - box.left - w) / 2;
    const int top = box.top + (box.bottom - box.top - h) / 2;
    return RECT{left, top, left + w, top + h};
}

// A 24-bit bottom-up packed DIB of the picture.
platform::GlobalBlock PackedDib(const QImage& picture)
{
    const int w = picture.width();
    const int h = picture.height();
    // DIB rows are padded to a multiple of four bytes: five pixels take 15 bytes and a stride of
    // 16.
    const std::size_t stride = (static_cast<std::size_t>(w) * 3 + 3) & ~std::size_t{3};
    platform::GlobalBlock block = platform::GlobalBlock::allocate(sizeof(BITMAPINFOHEADER) + stride * h);
    platform::GlobalLockGuard lock(block.get());
    // An empty block tells the caller that there is no memory to draw from.
    if (!lock)
        return {};
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = w;
    header.biHeight = h;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biSizeImage = static_cast<DWORD>(stride * h);
    std::memcpy(lock.data(), &header, sizeof header);
    // A 24-bit DIB has no colour table, so the pixels start directly behind the header.
    auto* rows = lock.as<BYTE>() + sizeof header;
    for (int y = 0; y < h; ++y) {
        // Reads four bytes per pixel, so the picture must be in one of Qt's 32-bit RGB formats.
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        // A positive biHeight means the bottom row is stored first: with ten rows, picture row 0
        // goes to stored row 9. The bytes of a pixel follow as blue, green, red.
        BYTE* out = rows + stride * static_cast<std::size_t>(h - 1 - y);
        for (int x = 0; x < w; ++x) {
            out[3 * x] = static_cast<BYTE>(qBlue(line[x]));
            out[3 * x + 1] = static_cast<BYTE>(qGreen(line[x]));
            out[3 * x + 2] = static_cast<BYTE>(qRed(line[x]));
        }
    }
    return block;
}

} // namespace

void CKxCalendarParts::DrawMonth(platform::DeviceContext& dc, const RECT& box, int pass) const
{
    // An empty drawer counts as none, and the layout chosen in the record is used.
    if (const MonthDrawer& drawer = InstalledMonthDrawer()) {
        drawer(*this, dc, box, pass);
        return;
    }
    if (m_style.layout == 1)
        DrawMonthLayout1(dc, box.left, box.top, box.right, box.bottom, pass);
    else if (m_style.layout == 2)
        DrawMonthLayout2(dc, box.left, box.top, box.right, box.bottom, pass);
    else
        DrawMonthLayout0(dc, box.left, box.top, box.right, box.bottom, pass);
}

platform::Font CKxCalendarParts::CreateCalendarFont(int height, int kind, double angle) const
{
    // Kinds 2 and 3 share the date style; kind 3 differs only in being bold whatever the record
    // says.
    const CALENDAR_TEXT_STYLE& text = kind == 1 ? m_style.weekdayText : m_style.dateText;
    const std::string_view face = FaceOf(text.face, sizeof text.face);
    const ENUMLOGFONT* entry = InstalledFace(face);
    platform::Font font;
    if (!entry)
        return font;
    // GDI wants tenths of a degree while the angle comes in radians: a quarter turn, pi / 2,
    // becomes 900.
    const int tenths = RoundAway(angle * 180.0 / std::numbers::pi * 10.0);
    const bool bold = kind == 3 || text.bold != 0;
    // A positive height asks GDI for the cell height, and the minimum of 1 avoids 0, which would
    // select a default size. Character set and pitch are those of the installed face.
    font.CreateFont(std::max(height, 1), 0, tenths, tenths, bold ? FW_BOLD : FW_NORMAL, text.italic != 0,
                    text.underline != 0, 0, entry->elfLogFont.lfCharSet, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, PROOF_QUALITY, entry->elfLogFont.lfPitchAndFamily,
                    std::string(face).c_str());
    return font;
}

void CKxCalendarParts::FitTextToCell(platform::DeviceContext& dc, const RECT& box, std::string_view face,
                                     COLORREF color, bool vertical, int alignment, bool autoFit,
                                     std::string_view text)
{
    // h is the room across the writing direction and sets the font height; length is the room
    // along it. For vertical text the box's width and height change roles.
    int h = vertical ? box.right - box.left : box.bottom - box.top;
    const int length = vertical ? box.bottom - box.top : box.right - box.left;
    // A box without room across the text has no font height to give.
    if (text.empty() || h <= 0)
        return;
    platform::SavedDc saved(dc);
    dc.SetTextColor(color);
    BYTE charSet = SHIFTJIS_CHARSET;
    BYTE pitch = 0;
    if (const ENUMLOGFONT* entry = InstalledFace(face)) {
        charSet = entry->elfLogFont.lfCharSet;
        pitch = entry->elfLogFont.lfPitchAndFamily;
    }
    // The "@" form of a face has its glyphs lying on their side, so turning the line by -90
    // degrees makes it run downwards with the characters upright.
    const std::string name = vertical ? "@" + std::string(face) : std::string(face);
    const int escapement = vertical ? -900 : 0;
    auto make = [&](int height, int width) {
        platform::Font font;
        font.CreateFont(height, width, escapement, escapement, FW_NORMAL, 0, 0, 0, charSet,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY, pitch, name.c_str());
        return font;
    };
    dc.SelectObject(make(h, 0));
    const int count = static_cast<int>(text.size());
    SIZE extent{};
    dc.GetTextExtentPoint32(text.data(), count, &extent);
    // Measured at natural width first. A text that is too long and may not be fitted starts at the
    // beginning of the box and runs over its end, because centring or right alignment would push
    // its start out of the box.
    if (extent.cx > length && !autoFit) {
        alignment = 0;
    } else if (extent.cx > length) {
        // Fitted text is justified, so the difference left by the rounded font width is spread
        // between the characters.
        alignment = 3;
        // A zero extent or a run without length leaves the font as made.
        if (extent.cx > 0 && length > 0) {
            const double r = static_cast<double>(length) / extent.cx;
            // Down to 60 per cent only the width is condensed, taking half the height as the
            // normal character width: h = 40 and r = 0.8 give a width of 16. Below that the height
            // shrinks too and the width stays at 60 per cent of normal: r = 0.3 gives height 20
            // and width 6.
            if (r >= 0.6) {
                dc.SelectObject(make(h, static_cast<int>(r * h * 0.5)));
            } else {
                h = std::max(2, static_cast<int>(r * h / 0.6));
                dc.SelectObject(make(h, static_cast<int>(h * 0.6 * 0.5)));
            }
        }
    }
    auto place = [&](int position, std::string_view part) {
        // With the line turned downwards the top of the glyphs faces right, so the origin lies h
        // to the right of the box's left side. This uses the h of the font selected last, which
        // fitting may have reduced.
        if (vertical)
            dc.TextOut(box.left + h, box.top + position, part);
        else
            dc.TextOut(box.left + position, box.top, part);
    };
    const int characters = static_cast<int>(platform::CountChars(text));
    int fit = 0;
    std::vector<int> extents;
    SIZE whole{};
    // Characters are placed singly only when the whole text fits and there is one extent per
    // character; otherwise the extents could not be matched to the characters, double-byte ones
    // included.
    if (dc.GetTextExtentExPoint(text, length, &fit, &extents, &whole) && fit == characters &&
        static_cast<int>(extents.size()) == characters) {
        const int shift = alignment == 1 ? (length - whole.cx) / 2 : alignment == 2 ? length - whole.cx : 0;
        const int extra = alignment == 3 ? length - whole.cx : 0;
        std::size_t at = 0;
        for (int k = 0; k < characters; ++k) {
            const std::size_t n = platform::CharLength(text, at);
            // Multiplying before dividing spreads the rounding and brings the last character flush
            // with the end: four characters with 10 to spare move by 0, 3, 6 and 10. A single
            // character has no gap to widen.
            const int spread = extra != 0 && characters > 1 ? k * extra / (characters - 1) : 0;
            place((k > 0 ? extents[static_cast<std::size_t>(k - 1)] : 0) + shift + spread,
                  text.substr(at, n));
            at += n;
        }
        return;
    }
    // Measures again because fitting may have changed the font since the first measurement.
    dc.GetTextExtentPoint32(text.data(), count, &whole);
    const int shift = alignment == 1 ? (length - whole.cx) / 2 : alignment == 2 ? length - whole.cx : 0;
    // The value is negative when the text is still longer than the box, which pulls the characters
    // together. The saved context undoes the setting on return.
    if (alignment == 3 && characters > 1)
        dc.SetTextCharacterExtra((length - whole.cx) / (characters - 1));
    place(shift, text);
}

void CKxCalendarParts::DrawItemText(platform::DeviceContext& dc, const RECT& cell, const CALENDAR_BOX& box,
                                    std::string_view face, COLORREF color, bool vertical, int alignment,
                                    bool autoFit, std::string_view text)
{
    if (text.empty())
        return;
    const RECT inside = month_drawing::PerMilleBox(cell, box.left, box.top, box.right, box.bottom);
    FitTextToCell(dc, inside, face, color, vertical, alignment, autoFit, text);
}

void CKxCalendarParts::DrawNoteItem(platform::DeviceContext& dc, int item, const RECT& box, bool vertical,
                                    int alignment, bool autoFit, std::string_view text) const
{
    // The item number indexes the face and colour arrays, so it is checked here; the moon age, one
    // past the ordinary items, takes its face and colour from other fields.
    if (item < 0 || item > kCalendarItemCount)
        return;
    const bool moon = item == kCalendarItemCount;
    const std::string_view face = moon ? FaceOf(m_style6.moonAgeFace, kCalendarFaceBytes)
                                       : FaceOf(m_style3.itemFaces[item], kCalendarFaceBytes);
    const COLORREF color = moon ? m_style6.moonAgeColor : m_style3.itemColors[item];
    FitTextToCell(dc, box, face, color, vertical, alignment, autoFit, text);
}

void CKxCalendarParts::FillWeekdayCell(platform::DeviceContext& dc, const RECT& rect, COLORREF color) const
{
    // Kind 3 draws the cell image and ignores the colour, and without an image the cell stays as
    // the background left it, as with kind 0. Other kinds fill with the colour chosen by the
    // caller.
    const int kind = m_style.weekdayText.backgroundKind;
    if (kind == 3) {
        if (m_pCellImageA)
            m_pCellImageA->Draw(dc, rect);
        return;
    }
    if (kind != 0)
        dc.FillSolidRect(rect, color);
}

void CKxCalendarParts::FillDateCell(platform::DeviceContext& dc, const RECT& rect, COLORREF color) const
{
    // Dates use kind 5 for the image, where weekday names use 3, because 3 and 4 already stand for
    // alternating colours by row and by cell.
    const int kind = m_style.dateText.backgroundKind;
    if (kind == 5) {
        if (m_pCellImageB)
            m_pCellImageB->Draw(dc, rect);
        return;
    }
    if (kind != 0)
        dc.FillSolidRect(rect, color);
}

void CKxCalendarParts::DrawBackground(platform::DeviceContext& dc, const RECT& rect) const
{
    const double width = rect.right - rect.left;
    const double height = rect.bottom - rect.top;
    // Kind 4 places the picture by its aspect further down; other kinds except 0 go through CKxFDC
    // as an unturned fill.
    if (m_fill.kind != 4) {
        if (m_fill.kind == 0)
            return;
        CKxFDC fdc(dc);
        fdc.SetStyles(nullptr, nullptr, &m_fill, m_pImageItem, nullptr);
        const DRect box{double(rect.left), double(rect.top), double(rect.right), double(rect.bottom)};
        fdc.FillRotatedRect(box, 0, DPoint{rect.left + width / 2, rect.top + height / 2});
        return;
    }
    CDIB* picture = m_pImageItem ? m_pImageItem->GetDib() : nullptr;
    // A picture or a box without extent has no aspect to place by.
    if (!picture || picture->m_width <= 0 || picture->m_height <= 0 || width <= 0 || height <= 0)
        return;
    const double aspect = static_cast<double>(picture->m_width) / picture->m_height;
    double w = width;
    double h = height;
    // Type 0 fits the height, 1 fits the width, 2 stretches to the box and any other covers the
    // box entirely. For a 200 by 100 picture in a 100 by 100 box that is 200 by 100, 100 by 50,
    // 100 by 100 and again 200 by 100.
    if (m_nImageType == 0 || (m_nImageType != 1 && m_nImageType != 2 && width / height <= aspect))
        w = height * aspect;
    else if (m_nImageType != 2)
        h = width / aspect;
    const double left = rect.left + (width - w) / 2;
    const double top = rect.top + (height - h) / 2;
    const RECT box{static_cast<int>(left), static_cast<int>(top), static_cast<int>(left + w),
                   static_cast<int>(top + h)};
    platform::SavedDc saved(dc);
    // A picture that fits one side can reach beyond the other, so it is cut at rect; the saved
    // context lifts the clipping again.
    dc.IntersectClipRect(rect);
    picture->DrawEx(dc, box, nullptr, 0, 0, dc.IsPrinting(), true, false, 0, false, true);
}

void CKxCalendarParts::DrawFiveWeekDivider(platform::DeviceContext& dc, const platform::Pen& pen, RECT cell,
                                           bool extraInset) const
{
    if (m_style5.centreLine == 0)
        return;
    // Length 0 insets the line by a fifth, 1 by a tenth and any other value not at all. The extra
    // inset takes a tenth of what remains: a width of 200 at length 0 becomes 120 and then 96.
    const int divisor = m_style5.lineLength == 0 ? 5 : m_style5.lineLength == 1 ? 10 : 0;
    if (divisor != 0)
        cell = month_drawing::Shrunk(cell, (cell.right - cell.left) / divisor,
                                     (cell.bottom - cell.top) / divisor);
    if (extraInset)
        cell = month_drawing::Shrunk(cell, (cell.right - cell.left) / 10, (cell.bottom - cell.top) / 10);
    const platform::Pen previous = dc.SelectObject(pen);
    // The diagonal runs from lower left to upper right, which matches the corners where the grid
    // writes the two dates for this split style.
    if (m_style5.splitStyle == 1) {
        dc.MoveTo(cell.left, cell.bottom);
        dc.LineTo(cell.right, cell.top);
    } else {
        const int middle = (cell.top + cell.bottom) / 2;
        dc.MoveTo(cell.left, middle);
        dc.LineTo(cell.right, middle);
    }
    // Callers go on ruling cells with the pen they had selected, so it has to be put back.
    dc.SelectObject(previous);
}

void CKxCalendarParts::GetRestWeekdays(bool flags[7], int month) const
{
    // Cleared before the early return, so the caller can read all seven flags even when the
    // schedule is off.
    std::fill(flags, flags + 7, false);
    if (!m_style.showSchedule)
        return;
    for (const auto& entry : GetCalendarServices().GetCurrentSchedule().Entries()) {
        const int kind = entry->m_nRestDay;
        if (kind < 2 || kind > 8 || entry->m_nMonth != month)
            continue;
        // Kinds 2 to 7 stand for Monday to Saturday and 8 for Sunday, so 2 sets flag 1 and 8 sets
        // flag 0. Kind 1 is left out because it rests a single date, which DateColor reads from
        // the entry.
        flags[kind == 8 ? 0 : kind - 1] = true;
    }
}

COLORREF CKxCalendarParts::DateColor(const CScheduleData* entry, bool restDay, bool holiday, int weekday,
                                     bool weekdayName) const
{
    // The order of the tests is the precedence: a rest day beats a holiday, and a holiday beats
    // the weekday, so a holiday on a Sunday takes the holiday colour.
    if ((entry && entry->m_nRestDay == 1) || restDay)
        return weekdayName ? m_style2.weekdayRestDayColor : m_style2.dateRestDayColor;
    if (holiday)
        return weekdayName ? m_style2.weekdayHolidayColor : m_style2.dateHolidayColor;
    const CALENDAR_TEXT_STYLE& text = weekdayName ? m_style.weekdayText : m_style.dateText;
    if (weekday == 0)
        return text.sundayColor;
    if (weekday == 6)
        return text.saturdayColor;
    return text.weekdayColor;
}

void CKxCalendarParts::DrawScheduleMark(platform::DeviceContext& dc, const RECT& box, const CWMF& mark)
{
    // A picture without extent has no aspect ratio.
    if (mark.GetWidth() <= 0 || mark.GetHeight() <= 0 || box.right <= box.left || box.bottom <= box.top)
        return;
    mark.Play(dc, AspectBox(box, mark.GetWidth(), mark.GetHeight()));
}

COLORREF CKxCalendarParts::PaleColor(COLORREF color)
{
    auto pale = [](int c) {
        // The square root lifts dark values most: 0 becomes 113 and 128 becomes 213, while 255
        // would come to 279 and is clamped.
        const int v = static_cast<int>(std::sqrt((c + 50) / 255.0) * 255.0 + 0.5);
        return std::clamp(v, 0, 255);
    };
    return RGB(pale(GetRValue(color)), pale(GetGValue(color)), pale(GetBValue(color)));
}

std::string CKxCalendarParts::FormatMoonAge(double age, bool kanji, bool space)
{
    char number[64];
    std::snprintf(number, sizeof number, "%.1f", age);
    std::string text = number;
    if (kanji) {
        static const std::string dot = platform::FromUtf8("・");
        // The decimal mark written by snprintf depends on the locale, so a text without a point is
        // left as it is.
        if (const std::size_t at = text.find('.'); at != std::string::npos)
            text.replace(at, 1, dot);
        ToKanjiNumerals(text);
    }
    // A missing setting counts as 1 and adds the prefix; with 0 the bare number is returned and
    // space has no effect.
    if (platform::AppProfile().GetProfileInt("Config", "AddGetsureiPrefix", 1) == 0)
        return text;
    static const std::string prefix = platform::FromUtf8("月齢");
    return prefix + (space ? " " : "") + text;
}

void CKxCalendarParts::DrawMoonBitmap(platform::DeviceContext& dc, const RECT& box, int id)
{
    if (id == 0)
        return;
    const QImage picture = LoadMoonPicture(id);
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return;
    if (box.right <= box.left || box.bottom <= box.top)
        return;
    platform::GlobalBlock block = PackedDib(picture);
    CDIB dib;
    if (!block || dib.Attach(block.get()) != IMAGE_OK)
        return;
    // The block gives up its handle only after the DIB has attached it. Until then an early return
    // frees the memory, and afterwards keeping it would free the same handle twice.
    block.release();
    const RECT target = AspectBox(box, picture.width(), picture.height());
    platform::Profile& profile = platform::AppProfile();
    if (profile.GetProfileInt("Config", "GetsureiTrans", 1) == 0) {
        dib.Draw(dc, target, true, false);
        return;
    }
    IMAGE_EFFECT effect = DefaultImageEffect();
    // One colour, black unless the profile names another, is left out of the drawing so that the
    // cell shows through. The other three slots are set to no colour so that nothing else is keyed
    // out.
    effect.transparentOn = 1;
    effect.transparentColors[0] =
        static_cast<COLORREF>(profile.GetProfileInt("Config", "GetsureiTransColor", 0));
    for (int i = 1; i < 4; ++i)
        effect.transparentColors[i] = kNoTransparentColor;
    dib.DrawEx(dc, target, &effect, 0, 0, dc.IsPrinting(), true, false, 0, false, false);
}
