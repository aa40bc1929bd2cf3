/*
 * Puts calendars and year or month texts on the page, and changes the dates and looks of those
 * already there. Inserting ends any text edit and clears the selection, runs a dialog, then
 * records an undo step, builds the parts and hands them to the page as the new selection. They are
 * placed through that selection, with the undo lists stashed meanwhile so that the placing adds no
 * steps of its own. Changes to existing parts leave locked ones alone.
 */
#include "app/PondrelView.h"

#include "app/LayoutViewInput.h"
#include "calendar/CalendarDates.h"
#include "calendar/DatedPartsShift.h"
#include "calendar/KxCalendarParts.h"
#include "calendar/PondrelMonthParts.h"
#include "calendar/PondrelYearParts.h"
#include "calendar/dialogs/CalendarSheet.h"
#include "document/AppServices.h"
#include "document/PondrelDoc.h"
#include "edit/NewTextSheet.h"
#include "edit/PondrelEvent.h"
#include "model/KxPartsContainer.h"

#include <QDate>

#include <algorithm>
#include <memory>

namespace {

bool IsCalendar(const CKxParts* part)
{
    return dynamic_cast<const CKxCalendarParts*>(part) != nullptr;
}

// Width and height of a rectangle part's stored corners.
DPoint StoredSize(const CKxParts& part)
{
    // Fewer than two points give no extent. The differences are signed and take no account of the
    // part's angle.
    if (part.GetPointCount() < 2)
        return DPoint{0.0, 0.0};
    const DPoint* p = part.GetStoredPoints();
    return DPoint{p[1].x - p[0].x, p[1].y - p[0].y};
}

} // namespace

// The page gets the raw pointer, so a caller holding the part in a unique_ptr has to release it.
// The page must exist.
void CPondrelView::AddNewSelected(CKxParts* part)
{
    m_pPage->AddPart(part);
    m_pPage->Select(part, false);
    GetAppServices().AddPartToObjectList(part);
    GetAppServices().AnnounceSelection();
}

// Chooses the columns and rows that give the largest square cell within 0.8 of the page. For 12 on
// 2100 x 2970 the cells for 1 to 4 columns are 198, 396, 560 and 420, so 3 columns by 4 rows win
// and the size is 0.9 * 560 = 504. No calendar exceeds half the shorter page side, which is also
// the size of a single one.
CPondrelView::CalendarGrid CPondrelView::CalendarGridFor(int n, double pageWidth, double pageHeight)
{
    CalendarGrid grid;
    const double half = std::min(pageWidth, pageHeight) / 2.0;
    if (n <= 1) {
        grid.size = half;
        return grid;
    }
    double best = -1.0;
    for (int columns = 1; columns <= n; ++columns) {
        // Rounded up, so that a last row only partly filled still counts.
        const int rows = (n - 1) / columns + 1;
        const double cell = std::min(0.8 * pageWidth / columns, 0.8 * pageHeight / rows);
        // Stopping at the first drop is enough: the width per column keeps shrinking while the
        // height per row never does, so later cells can only be smaller. On a tie the larger
        // number of columns wins.
        if (cell < best)
            break;
        best = cell;
        grid.columns = columns;
        grid.rows = rows;
    }
    grid.size = std::min(0.9 * best, half);
    return grid;
}

// Gives the k-th calendar of a series its date, counted from the date chosen in the sheet, and for
// units 1 and 2 also its unit. The part must already carry the sheet's style, as the unit is read
// from it.
void CPondrelView::SetCalendarDate(CKxCalendarParts& part, int k, int year, int month, int day)
{
    CALENDAR_STYLE& style = part.m_style;
    int offset = 0;
    switch (style.unit) {
    case 1:
        // Units 1 and 2 take turns within a month: k = 0, 1, 2, 3 gives units 1, 2, 1, 2 with
        // month offsets 0, 0, 1, 1.
        offset = k / 2;
        if (k % 2 == 1)
            style.unit = 2;
        break;
    case 2:
        // Starting from unit 2 the month changes one step earlier: k = 0, 1, 2, 3 gives units 2,
        // 1, 2, 1 with offsets 0, 1, 1, 2.
        offset = (k + 1) / 2;
        if (k % 2 == 1)
            style.unit = 1;
        break;
    case 3: {
        // Seven days per calendar, with QDate carrying over month and year ends. An invalid
        // starting date leaves the part's date as it is.
        const QDate date = QDate(year, month, day).addDays(7 * k);
        if (date.isValid()) {
            style.year = date.year();
            style.month = date.month();
            style.day = date.day();
        }
        return;
    }
    default:
        offset = k;
        break;
    }
    // Months are counted from zero so that division carries into the year: November 2024 plus 3 is
    // 2024 * 12 + 10 + 3 = 24301, which gives year 2025 and month 1 + 1 = 2. The day is not
    // touched.
    const int months = year * 12 + month - 1 + offset;
    style.year = months / 12;
    style.month = months % 12 + 1;
}

void CPondrelView::InsertCalendars()
{
    if (!m_pPage || !m_pDocument)
        return;
    EndTextEdit();
    // The new calendars have to be the whole selection, because they are centred or laid out
    // through it below. This happens before the dialog, so a cancel leaves the selection cleared
    // as well.
    DeselectAll();
    CCalendarSheet sheet(QStringLiteral("カレンダー"), window());
    sheet.LoadDefaults();
    sheet.m_bNewCalendar = 1;
    const bool accepted = runCalendarSheet ? runCalendarSheet(sheet) : sheet.exec() == QDialog::Accepted;
    if (!accepted)
        return;
    m_pEvent->RecordUndo();
    const int n = std::clamp(sheet.GetCalendarCount(), 1, 12);
    DPoint page;
    m_pDocument->GetPageSize(&page, m_pPage);
    const CalendarGrid grid = CalendarGridFor(n, page.x, page.y);
    const CALENDAR_STYLE& chosen = sheet.WorkingPart().m_style;
    for (int k = 0; k < n; ++k) {
        auto part = std::make_unique<CKxCalendarParts>();
        sheet.ApplyToParts(*part);
        SetCalendarDate(*part, k, chosen.year, chosen.month, chosen.day);
        part->SetSize(grid.size, grid.size, m_pEvent.get());
        part->RecalcRotated();
        part->MakeSquare();
        AddNewSelected(part.release());
    }
    CPondrelEvent& context = m_pInput->GetContext();
    // Centring and the grid layout record undo steps themselves; stashing the lists leaves the one
    // recorded above as the step for the insertion.
    context.StashUndoLists();
    if (n == 1) {
        CenterSelection(true);
        CenterSelection(false);
    } else {
        ArrangeInGrid(n, grid.columns, grid.rows, grid.size);
    }
    context.RestoreUndoLists();
    UpdateStatusText();
}

// Shifts the selected parts into the cells of a grid laid out round the origin. Move is relative,
// so the parts must still lie where they were created. With size 504 and 3 columns a cell is 560,
// and the first column shifts by 25.2 - 840 = -814.8, the next by 560 more.
void CPondrelView::ArrangeInGrid(int n, int columns, int rows, double size)
{
    if (!m_pPage || columns < 1)
        return;
    m_pEvent->RecordUndo();
    const double cell = size / 0.9;
    bool moved = false;
    // The selection is taken to list the newest part first, so the cells are counted down from the
    // last one and the k-th calendar lands in cell k. A locked part is not moved but still uses up
    // its cell.
    int j = n - 1;
    for (CKxParts* part : m_pPage->GetSelection()) {
        if (j < 0)
            break;
        if (!part->IsLocked()) {
            part->Invalidate(m_pEvent.get(), true);
            part->Move(0.05 * size - columns * cell / 2 + cell * (j % columns),
                       0.05 * size - rows * cell / 2 + cell * (j / columns));
            part->Invalidate(m_pEvent.get(), true);
            moved = true;
        }
        --j;
    }
    if (moved)
        MarkModified();
    viewport()->update();
}

// The selected parts, or the whole page when nothing is selected. They are not tested for having a
// date; the update method does that with IsDatedPart.
std::vector<CKxParts*> CPondrelView::DatedPartsOfCommand() const
{
    std::vector<CKxParts*> parts;
    if (!m_pPage)
        return parts;
    const CKxPartList& source =
        m_pPage->GetSelection().empty() ? m_pPage->GetParts() : m_pPage->GetSelection();
    // Locked parts keep their dates.
    for (CKxParts* part : source) {
        if (!part->IsLocked())
            parts.push_back(part);
    }
    return parts;
}

void CPondrelView::ChangeYearMonth()
{
    if (!m_pPage)
        return;
    int year = 0;
    int month = 0;
    if (!AskReDateMonth(year, month))
        return;
    // Asked for only after the dialog, and without any unlocked part no undo step is recorded.
    const std::vector<CKxParts*> parts = DatedPartsOfCommand();
    if (parts.empty())
        return;
    m_pEvent->RecordUndo();
    ReDateParts(parts, year, month);
    viewport()->update();
}

void CPondrelView::CopyCalendarProperties()
{
    if (!m_pPage)
        return;
    // The first calendar in the selection's order is the source; the other unlocked calendars take
    // over its properties.
    CKxCalendarParts* source = nullptr;
    for (CKxParts* part : m_pPage->GetSelection()) {
        source = dynamic_cast<CKxCalendarParts*>(part);
        if (source)
            break;
    }
    if (!source)
        return;
    const DPoint sourceSize = StoredSize(*source);
    for (CKxParts* part : m_pPage->GetSelection()) {
        auto* target = dynamic_cast<CKxCalendarParts*>(part);
        if (!target || target == source || target->IsLocked())
            continue;
        // CopyFrom brings the source's date along, so the target's own is put aside and set again
        // afterwards.
        const int year = target->m_style.year;
        const int month = target->m_style.month;
        const int day = target->m_style.day;
        target->CopyFrom(*source);
        target->m_style.year = year;
        target->m_style.month = month;
        target->m_style.day = day;
        const DPoint size = StoredSize(*target);
        // An axis without extent cannot be scaled to the source's: it stays as it is.
        const double sx = size.x != 0.0 ? sourceSize.x / size.x : 1.0;
        const double sy = size.y != 0.0 ? sourceSize.y / size.y : 1.0;
        // Scaling about the first stored corner keeps that corner in place while the size becomes
        // the source's: a width of 300 against 600 gives a factor of 2.
        const DPoint origin = target->GetStoredPoints()[0];
        target->Scale(m_pEvent.get(), sx, sy, origin.x, origin.y);
    }
    MarkModified();
    viewport()->update();
}

// Mode 1 makes a year text, any other a month text, starting from the current local date. A
// cancelled dialog or an empty text adds nothing.
void CPondrelView::InsertDatedText(int mode)
{
    if (!m_pPage || !m_pDocument || !s_pNewTextSheet)
        return;
    EndTextEdit();
    DeselectAll();
    const YearMonth now = LocalYearMonth();
    NewTextSheet::Values values;
    const TEXT_DEFAULTS& defaults = m_pDocument->m_textDefaults;
    values.style = defaults.style;
    values.layout = defaults.layout;
    values.frame = defaults.frame;
    int number = mode == 1 ? now.year : now.month;
    int format = 0;
    const QString caption = mode == 1 ? QStringLiteral("年の設定") : QStringLiteral("月の設定");
    if (!s_pNewTextSheet->EditNewDatedText(window(), mode, caption, values, number, format) ||
        values.text.empty())
        return;
    m_pEvent->RecordUndo();
    std::unique_ptr<CPondrelTextParts> part;
    if (mode == 1) {
        auto year = std::make_unique<CPondrelYearParts>();
        year->m_nValue = number;
        year->m_nFormat = format;
        part = std::move(year);
    } else {
        auto month = std::make_unique<CPondrelMonthParts>();
        month->m_nValue = number;
        month->m_nFormat = format;
        part = std::move(month);
    }
    part->SetUnitsPerInch(values.unitsPerInch);
    part->SetText(values.text);
    part->SetCharStyle(values.style, TextFillImages{values.faceImage.get(), values.shadowImage.get()});
    part->SetLayout(values.layout);
    part->SetFrame(values.frame);
    part->UpdateDeformFlag();
    // Text, style, layout and frame are all set by now, and the part joins the page only after
    // this call.
    part->OnCreated(m_pEvent.get());
    CKxParts* added = part.release();
    AddNewSelected(added);
    CPondrelEvent& context = m_pInput->GetContext();
    context.StashUndoLists();
    CenterSelection(true);
    CenterSelection(false);
    context.RestoreUndoLists();
    DPoint page;
    m_pDocument->GetPageSize(&page, m_pPage);
    const double b = 0.4 * page.x;
    // The width limit, 840 on a page 2100 wide, is applied only while the new text is still the
    // one selected part.
    if (CheckSelectionCount(-1) && m_pPage->GetSelection().front() == added)
        NarrowNewText(added, b);
}

bool CPondrelView::OnCalendarCommand(int id)
{
    switch (id) {
    case kInsertYearCommand:
        InsertDatedText(1);
        return true;
    case kInsertMonthCommand:
        InsertDatedText(2);
        return true;
    case kInsertCalendarCommand:
        InsertCalendars();
        return true;
    case kChangeYearMonthCommand:
        ChangeYearMonth();
        return true;
    case kCopyCalendarCommand:
        CopyCalendarProperties();
        return true;
    default:
        return false;
    }
}

bool CPondrelView::OnUpdateCalendarCommand(int id, bool* enabled)
{
    switch (id) {
    case kInsertCalendarCommand:
    case kInsertYearCommand:
    case kInsertMonthCommand:
        *enabled = true;
        return true;
    case kChangeYearMonthCommand: {
        const std::vector<CKxParts*> parts = DatedPartsOfCommand();
        *enabled = std::any_of(parts.begin(), parts.end(), IsDatedPart);
        return true;
    }
    // Two calendars at least, one to copy from and one to receive.
    case kCopyCalendarCommand:
        *enabled =
            m_pPage &&
            std::count_if(m_pPage->GetSelection().begin(), m_pPage->GetSelection().end(), IsCalendar) >= 2 &&
            !SelectionHasLockedPart();
        return true;
    default:
        return false;
    }
}

// With several calendars selected the last one in the selection's order is shown; with none the
// pane is emptied.
QString CPondrelView::CalendarPaneText() const
{
    if (!m_pPage)
        return QString();
    const CKxCalendarParts* last = nullptr;
    for (const CKxParts* part : m_pPage->GetSelection()) {
        if (const auto* calendar = dynamic_cast<const CKxCalendarParts*>(part))
            last = calendar;
    }
    return last ? QString::asprintf("%d年%d月", last->m_style.year, last->m_style.month) : QString();
}
