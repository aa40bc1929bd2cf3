/*
 * Edits how the notes in a calendar's day cell look: which of them show, and their font, colour,
 * writing direction, alignment and place, with a live sample beside the controls. Handlers write
 * straight into the style records behind the m_pStyle pointers and then redraw the sample. Row
 * numbers (0 to 6) pick a line of controls, item numbers (0 to 8) pick a box in the cell, and
 * ItemOfRow leads from the first to the second. Boxes are stored in thousandths of the cell and
 * become pixels for drawing and mouse work. The sample's events arrive through eventFilter: a
 * press picks an item or a handle, moves shift m_current, and the release stores the new box.
 */
#include "calendar/dialogs/CalendarOption.h"

#include "calendar/CellImageItem.h"
#include "calendar/KxCalendarParts.h"
#include "calendar/dialogs/CalendarPreview.h"
#include "calendar/dialogs/CalendarSheet.h"
#include "platform/cp932/Cp932.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/math/MulDiv.h"
#include "ui/AppResources.h"
#include "ui/ColorTextButton.h"
#include "ui/DialogOpeners.h"
#include "ui/FontComboBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kAutoLayout = 1659;
constexpr int kMoonImage = 1031;
constexpr int kKanji = 1032;
// First of four consecutive ids, 1805 to 1808; the offset from it is the number stored as the
// row's alignment.
constexpr int kFirstAlignment = 1805;
constexpr int kAutoFit = 1815;
// In pixels. The margin around the day cell lets a box be seen and dragged beyond the cell's
// edges.
constexpr int kCellInset = 30;

// The control ids and texts of one row. The texts are UTF-8, so the sample text goes through
// Cp932() before it is drawn.
struct RowSpec
{
    int show;
    const char* showText;
    int font;
    int color;
    const char* colorText;
    int vertical;
    int place;
    const char* caption;
    const char* sampleText;
};
// The order is binding: the index is the row number that ShowField, FaceField, ColorField,
// VerticalField and itemPlacement work with. Moving an entry would tie its controls to another
// note's settings.
constexpr RowSpec kRows[CCalendarOption::kRowCount] = {
    {1018, "祝祭日名を表示", 1791, 1022, "祝祭日", 1811, 1856, "祝祭日名の配置", "祝祭日名"},
    {1014, "旧暦を表示", 1792, 1023, "旧暦", 1011, 1857, "旧暦の配置", "[旧 暦]"},
    {1015, "六曜を表示", 1793, 1024, "六曜", 1012, 1858, "六曜の配置", "[六曜]"},
    {1016, "二十四節気を表示", 1794, 1025, "二十四節気", 1013, 1859, "二十四節気の配置", "二十四節気"},
    {1019, "雑節を表示", 1795, 1026, "雑節", 1020, 1860, "雑節の配置", "[雑節]"},
    {1017, "予定を表示", 1796, 1027, "予定", 1021, 1861, "予定の配置", "予定"},
    {1028, "月齢を表示", 1797, 1029, "月齢", 1030, 1862, "月齢の配置", "月齢"}};

// The item of a row's box: the moon age is item 7.
constexpr int ItemOfRow(int row)
{
    // Item 6 is the schedule's mark, which has no row of controls, so the last row steps over it.
    return row < 6 ? row : 7;
}

// Left, top, right and bottom in thousandths of the cell, indexed by item. OnAutoLayout copies
// them in when automatic layout is switched off.
constexpr CALENDAR_BOX kDefaultBoxes[CCalendarOption::kItemCount] = {
    {100, 560, 500, 630}, {100, 640, 500, 710}, {500, 640, 900, 710},
    {100, 720, 500, 790}, {500, 720, 900, 790}, {100, 800, 900, 870},
    {650, 650, 950, 950}, {100, 880, 900, 960}, {330, 650, 630, 950}};

std::string Cp932(const char* utf8)
{
    return platform::FromUtf8(utf8);
}

std::string_view FaceOf(const char* field)
{
    // The length is bounded by the field size, so a name that fills the field without a
    // terminating zero is not read past its end. The view points into the record and is valid only
    // as long as the record is.
    return std::string_view(field, strnlen(field, kCalendarFaceBytes));
}

// A box drawn as its outline and both diagonals with a dotted grey pen.
void DrawCrossedBox(platform::DeviceContext& dc, const RECT& box)
{
    const platform::Pen pen(PS_DOT, 1, RGB(128, 128, 128));
    const platform::Pen old = dc.SelectObject(pen);
    const platform::Brush oldBrush = dc.SelectObject(platform::Brush::Null());
    dc.Rectangle(box);
    dc.MoveTo(box.left, box.top);
    // A RECT's right and bottom lie just outside it, so the last pixel inside is one less.
    dc.LineTo(box.right - 1, box.bottom - 1);
    dc.MoveTo(box.right - 1, box.top);
    dc.LineTo(box.left, box.bottom - 1);
    // The former pen and brush go back before the local pen is destroyed at the end of the
    // function.
    dc.SelectObject(old);
    dc.SelectObject(oldBrush);
}

// Handles are numbered clockwise from the top-left corner, so opposite handles differ by 4 and
// share a cursor. The default serves the side handles 3 and 7.
Qt::CursorShape SizingCursor(int handle)
{
    switch (handle) {
    case 0:
    case 4:
        return Qt::SizeFDiagCursor;
    case 2:
    case 6:
        return Qt::SizeBDiagCursor;
    case 1:
    case 5:
        return Qt::SizeVerCursor;
    default:
        return Qt::SizeHorCursor;
    }
}

} // namespace

RECT PointHandleRect(int x, int y)
{
    return RECT{x - 3, y - 3, x + 3, y + 3};
}

// Only builds and connects the controls; their values come later, in OnInitDialog. Each control
// gets an id here because the other methods find it by that id and not through a member.
CCalendarOption::CCalendarOption(QWidget* parent) : CCalendarPage(QStringLiteral("表示"), parent)
{
    auto* grid = new QGridLayout(this);
    auto* placeGroup = new QButtonGroup(this);
    for (int row = 0; row < kRowCount; ++row) {
        const RowSpec& spec = kRows[row];
        auto* show = new QCheckBox(QString::fromUtf8(spec.showText), this);
        SetControlId(show, spec.show);
        grid->addWidget(show, row, 0);
        // The row is captured by value, since the handler runs long after the loop variable is
        // gone.
        connect(show, &QCheckBox::clicked, this, [this, row] { OnShow(row); });
        auto* font = new CFontComboBox(this);
        SetControlId(font, spec.font);
        grid->addWidget(font, row, 1);
        // Unlike clicked, this signal also fires when code changes the index, as happens while the
        // list is being filled. OnFont therefore has to tell such changes from the user's.
        connect(font, &QComboBox::currentIndexChanged, this, [this, row] { OnFont(row); });
        auto* color = new CColorTextButton(this);
        color->setText(QString::fromUtf8(spec.colorText));
        SetControlId(color, spec.color);
        grid->addWidget(color, row, 2);
        connect(color, &QPushButton::clicked, this, [this, row] { OnColor(row); });
        auto* vertical = new QCheckBox(QStringLiteral("縦書"), this);
        SetControlId(vertical, spec.vertical);
        grid->addWidget(vertical, row, 3);
        connect(vertical, &QCheckBox::clicked, this, [this, row] { OnVertical(row); });
        auto* place = new QRadioButton(QStringLiteral("配置"), this);
        SetControlId(place, spec.place);
        placeGroup->addButton(place);
        grid->addWidget(place, row, 4);
        connect(place, &QRadioButton::clicked, this, [this, row] { OnPlacementRow(row); });
    }
    auto* moonImage = new QCheckBox(QStringLiteral("月齢のイメージを表示"), this);
    SetControlId(moonImage, kMoonImage);
    grid->addWidget(moonImage, kRowCount, 0);
    connect(moonImage, &QCheckBox::clicked, this, &CCalendarOption::OnMoonImage);
    auto* kanji = new QCheckBox(QStringLiteral("縦書き時、漢数字で表示する"), this);
    SetControlId(kanji, kKanji);
    grid->addWidget(kanji, kRowCount, 1);
    connect(kanji, &QCheckBox::clicked, this, [this] {
        if (Ignored())
            return;
        const int value = Check(kKanji)->isChecked() ? 1 : 0;
        const bool changed = value != m_pStyle6->kanjiNumerals;
        m_pStyle6->kanjiNumerals = value;
        Notify(changed);
    });
    auto* position = new QGroupBox(QStringLiteral("位置"), this);
    SetControlId(position, 1773);
    auto* positionLayout = new QGridLayout(position);
    auto* autoLayout = new QCheckBox(QStringLiteral("自動レイアウトを行う"), position);
    SetControlId(autoLayout, kAutoLayout);
    positionLayout->addWidget(autoLayout, 0, 0);
    connect(autoLayout, &QCheckBox::clicked, this, &CCalendarOption::OnAutoLayout);
    grid->addWidget(position, kRowCount + 1, 0, 1, 2);
    m_placementGroup = new QGroupBox(QStringLiteral("配置"), this);
    SetControlId(m_placementGroup, 1774);
    auto* placement = new QGridLayout(m_placementGroup);
    const char* alignments[] = {"左寄せ", "中央あわせ", "右寄せ", "均等"};
    for (int i = 0; i < 4; ++i) {
        // Having the group box as parent makes these four exclusive among themselves, apart from
        // the row buttons, whose parent is the page.
        auto* radio = new QRadioButton(QString::fromUtf8(alignments[i]), m_placementGroup);
        SetControlId(radio, kFirstAlignment + i);
        placement->addWidget(radio, 0, i);
        connect(radio, &QRadioButton::clicked, this, [this, i] { OnAlignment(i); });
    }
    auto* autoFit = new QCheckBox(QStringLiteral("文字サイズ自動調整"), m_placementGroup);
    SetControlId(autoFit, kAutoFit);
    placement->addWidget(autoFit, 1, 0, 1, 4);
    connect(autoFit, &QCheckBox::clicked, this, &CCalendarOption::OnAutoFit);
    grid->addWidget(m_placementGroup, kRowCount + 1, 2, 1, 3);
    m_sample = new QWidget(this);
    SetControlId(m_sample, 1075);
    m_sample->setFixedSize(260, 260);
    // Without tracking, moves would arrive only while a button is held, and the cursor could not
    // change when it passes over a handle.
    m_sample->setMouseTracking(true);
    // The sample is a plain QWidget, so its painting and mouse handling are done by this page's
    // eventFilter.
    m_sample->installEventFilter(this);
    SetPreview(m_sample);
    grid->addWidget(m_sample, 0, 5, kRowCount + 2, 1);
}

// Gives the address of the row's flag inside the style records, so the caller can both read and
// write it. The flags are spread over four records, hence the switch; row 6 is the default branch.
std::int32_t* CCalendarOption::ShowField(int row) const
{
    switch (row) {
    case 0:
        return &m_pStyle2->showHolidayNames;
    case 1:
        return &m_pStyle->showOldCalendar;
    case 2:
        return &m_pStyle->showRokuyou;
    case 3:
        return &m_pStyle->showSolarTerms;
    case 4:
        return &m_pStyle3->showSeasonalDays;
    case 5:
        return &m_pStyle->showSchedule;
    default:
        return &m_pStyle6->showMoonAge;
    }
}

// Returns a reference to the whole array and not a pointer, which keeps the field's size in the
// type for whoever fills it.
auto CCalendarOption::FaceField(int row) const -> char (&)[kCalendarFaceBytes]
{
    return row < 6 ? m_pStyle3->itemFaces[row] : m_pStyle6->moonAgeFace;
}

// Rows 0 to 5 share one array in m_pStyle3, while the moon age of row 6 has its own fields in
// m_pStyle6. FaceField and VerticalField split the same way.
COLORREF* CCalendarOption::ColorField(int row) const
{
    return row < 6 ? &m_pStyle3->itemColors[row] : &m_pStyle6->moonAgeColor;
}

std::int32_t* CCalendarOption::VerticalField(int row) const
{
    return row < 6 ? &m_pStyle3->itemVertical[row] : &m_pStyle6->moonAgeVertical;
}

// Takes an item number, not a row: row 6 must pass through ItemOfRow first or it would reach the
// schedule mark's box. Any number outside 0 to 8 gives null, which GetItemRect and StoreItemRect
// check for.
CALENDAR_BOX* CCalendarOption::ItemBox(int item) const
{
    switch (item) {
    case 0:
        return &m_pStyle2->holidayNameRect;
    case 1:
        return &m_pStyle2->oldCalendarRect;
    case 2:
        return &m_pStyle2->rokuyouRect;
    case 3:
        return &m_pStyle2->solarTermRect;
    case 4:
        return &m_pStyle3->seasonalDayRect;
    case 5:
        return &m_pStyle2->scheduleTextRect;
    case 6:
        return &m_pStyle3->scheduleMarkRect;
    case 7:
        return &m_pStyle6->moonAgeRect;
    case 8:
        return &m_pStyle6->moonImageRect;
    default:
        return nullptr;
    }
}

bool CCalendarOption::OnInitDialog()
{
    // Without records there is nothing to load; the page still opens, and the handlers that test
    // m_pStyle do nothing.
    if (!TakeRecords())
        return true;
    // Marks that the controls are being loaded, so that signals caused by the loading are not
    // taken for edits. It is a count and not a flag, so that nested loads work; each increment
    // needs its decrement.
    ++m_nFilling;
    for (int row = 0; row < kRowCount; ++row) {
        const RowSpec& spec = kRows[row];
        InitFontCombo(Item<CFontComboBox>(spec.font), FaceOf(FaceField(row)));
        Item<CColorButton>(spec.color)->SetColor(*ColorField(row));
        Check(spec.show)->setChecked(*ShowField(row) != 0);
        Check(spec.vertical)->setChecked(*VerticalField(row) != 0);
    }
    Check(kMoonImage)->setChecked(m_pStyle6->showMoonImage != 0);
    Check(kKanji)->setChecked(m_pStyle6->kanjiNumerals != 0);
    Check(kAutoLayout)->setChecked(m_pStyle2->autoLayout != 0);
    Radio(kRows[m_nRow].place)->setChecked(true);
    LoadRowPlacement();
    UpdateLayoutControls();
    UpdateMoonImageCheck();
    // Has to follow UpdateLayoutControls, which also sets this box's enabled state. The later call
    // decides, and it adds the condition that the moon age is written vertically.
    UpdateKanjiCheck();
    // Trims one pixel from each side: the 260-pixel widget gives a rectangle from 1 to 258.
    // DayCell and the hit tests depend on it.
    m_sampleRect = m_sample->rect().adjusted(1, 1, -1, -1).normalized();
    --m_nFilling;
    return true;
}

// The layout can be changed on another page of the sheet, and it decides which controls are
// visible here, so they are brought up to date on each return.
bool CCalendarOption::OnSetActive()
{
    if (m_pStyle)
        UpdateLayoutControls();
    return true;
}

// Shows the alignment and auto-fit of the row in m_nRow. The controls are shared by all rows, so
// callers set m_nRow first and raise m_nFilling around the call.
void CCalendarOption::LoadRowPlacement()
{
    const bool valid = m_nRow >= 0 && m_nRow < kRowCount;
    m_placementGroup->setTitle(valid ? QString::fromUtf8(kRows[m_nRow].caption) : QStringLiteral("配置"));
    if (!valid)
        return;
    const CALENDAR_ITEM_PLACEMENT& placement = m_pStyle6->itemPlacement[m_nRow];
    // Qt does not let the checked button of an exclusive set be unchecked directly; the old choice
    // goes out when the matching button is checked.
    for (int i = 0; i < 4; ++i)
        Radio(kFirstAlignment + i)->setChecked(placement.alignment == i);
    Check(kAutoFit)->setChecked(placement.autoFit != 0);
}

// Layout 0 is the one in which this page edits a single day cell. In other layouts the placing
// controls vanish, and the vertical boxes can be used only in layout 0 with automatic layout off.
void CCalendarOption::UpdateLayoutControls()
{
    const bool grid = m_pStyle->layout == 0;
    const bool manual = m_pStyle2->autoLayout == 0;
    std::vector<int> ids{1773, kAutoLayout, kKanji, 1774, kFirstAlignment, 1806, 1807, 1808, kAutoFit};
    for (const RowSpec& spec : kRows) {
        ids.push_back(spec.vertical);
        ids.push_back(spec.place);
        GetDlgItem(spec.vertical)->setEnabled(grid && manual);
    }
    for (int id : ids)
        GetDlgItem(id)->setVisible(grid);
    GetDlgItem(kKanji)->setEnabled(grid && manual);
    // The loop above makes this box visible in layout 0, so hiding it has to come last. It stays
    // out of sight in every layout while its stored value is kept.
    GetDlgItem(kKanji)->hide();
}

void CCalendarOption::UpdateMoonImageCheck()
{
    // The picture belongs to the moon age and cannot show without it. Only the control is greyed;
    // the stored choice survives and applies again once the moon age is back.
    Check(kMoonImage)->setEnabled(m_pStyle6->showMoonAge != 0);
}

void CCalendarOption::UpdateKanjiCheck()
{
    Check(kKanji)->setEnabled(m_pStyle2->autoLayout == 0 && m_pStyle6->moonAgeVertical != 0);
}

// Handle 0 is the top-left corner and the numbers run clockwise, with odd ones at the middle of an
// edge. For a rectangle 40, 40, 80, 60, handle 3 sits at (80, 50) and covers 77, 47 to 83, 53. A
// number out of range is clamped to 0 or 7.
RECT CCalendarOption::GetHandleRect(const RECT& r, int handle)
{
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    const POINT points[8] = {{r.left, r.top},     {cx, r.top},    {r.right, r.top},   {r.right, cy},
                             {r.right, r.bottom}, {cx, r.bottom}, {r.left, r.bottom}, {r.left, cy}};
    const POINT& p = points[std::clamp(handle, 0, 7)];
    return PointHandleRect(p.x, p.y);
}

int CCalendarOption::HitHandle(const RECT& rect, QPoint point)
{
    // On a small box the handles overlap, and the lowest number wins.
    for (int handle = 0; handle < 8; ++handle) {
        const RECT h = GetHandleRect(rect, handle);
        if (point.x() >= h.left && point.x() < h.right && point.y() >= h.top && point.y() < h.bottom)
            return handle;
    }
    return -1;
}

int CCalendarOption::HitSelectedHandle(QPoint point) const
{
    // Tests against m_frame, the pixel copy of the selected box, so that copy has to be current;
    // SyncSelection refreshes it.
    return m_nSelected < 0 ? -1 : HitHandle(m_frame, point);
}

// Says whether an item is visible under the current flags. The schedule's text and mark share one
// flag, and the moon picture needs the moon age's flag as well as its own.
bool CCalendarOption::IsItemShown(int item) const
{
    switch (item) {
    case 0:
        return m_pStyle2->showHolidayNames != 0;
    case 1:
        return m_pStyle->showOldCalendar != 0;
    case 2:
        return m_pStyle->showRokuyou != 0;
    case 3:
        return m_pStyle->showSolarTerms != 0;
    case 4:
        return m_pStyle3->showSeasonalDays != 0;
    case 5:
    case 6:
        return m_pStyle->showSchedule != 0;
    case 7:
        return m_pStyle6->showMoonAge != 0;
    case 8:
        return m_pStyle6->showMoonAge != 0 && m_pStyle6->showMoonImage != 0;
    default:
        return false;
    }
}

// Scales thousandths of the cell to pixels and adds the cell's origin. In the sample's cell, which
// starts at 31 and is 198 wide, a right edge of 500 gives 31 + 99 = 130.
RECT CCalendarOption::GetItemRect(const RECT& cell, const CALENDAR_BOX& box)
{
    const int w = cell.right - cell.left;
    const int h = cell.bottom - cell.top;
    return RECT{
        cell.left + platform::MulDiv(w, box.left, 1000), cell.top + platform::MulDiv(h, box.top, 1000),
        cell.left + platform::MulDiv(w, box.right, 1000), cell.top + platform::MulDiv(h, box.bottom, 1000)};
}

RECT CCalendarOption::GetItemRect(const RECT& cell, int item) const
{
    const CALENDAR_BOX* box = ItemBox(item);
    // An unknown item is given the whole cell instead of a null box.
    return GetItemRect(cell, box ? *box : CALENDAR_BOX{0, 0, 1000, 1000});
}

// The reverse of GetItemRect: pixel 130 in a cell starting at 31 and 198 wide gives 1000 * 99 /
// 198 = 500. Results are not limited to 0 to 1000, since a box may reach into the margin around
// the cell.
void CCalendarOption::StoreItemRect(const RECT& cell, int item, const RECT& pixels)
{
    CALENDAR_BOX* box = ItemBox(item);
    const int w = cell.right - cell.left;
    const int h = cell.bottom - cell.top;
    // An empty cell would mean dividing by zero, so the box is left as it was.
    if (!box || w <= 0 || h <= 0)
        return;
    // Dragging one edge past the opposite one turns the frame inside out; taking the smaller and
    // larger value puts the edges back in order.
    box->left = platform::MulDiv(1000, std::min(pixels.left, pixels.right) - cell.left, w);
    box->right = platform::MulDiv(1000, std::max(pixels.left, pixels.right) - cell.left, w);
    box->top = platform::MulDiv(1000, std::min(pixels.top, pixels.bottom) - cell.top, h);
    box->bottom = platform::MulDiv(1000, std::max(pixels.top, pixels.bottom) - cell.top, h);
}

int CCalendarOption::HitItem(const RECT& cell, QPoint point) const
{
    auto inside = [&point](const RECT& r) {
        return point.x() >= r.left && point.x() < r.right && point.y() >= r.top && point.y() < r.bottom;
    };
    // The selected item is tried first, so it can still be grabbed where a lower-numbered box
    // covers it. Among the others the lowest number wins.
    if (m_nSelected >= 0 && inside(m_frame))
        return m_nSelected;
    for (int item = 0; item < kItemCount; ++item) {
        if (IsItemShown(item) && inside(GetItemRect(cell, item)))
            return item;
    }
    return -1;
}

// Moves just the edges that the handle touches: one for an edge handle, two for a corner. It does
// not stop edges from crossing; StoreItemRect sorts them afterwards.
void CCalendarOption::DragHandle(RECT& r, int handle, int dx, int dy)
{
    switch (handle) {
    case 0:
        r.left += dx;
        r.top += dy;
        break;
    case 1:
        r.top += dy;
        break;
    case 2:
        r.top += dy;
        r.right += dx;
        break;
    case 3:
        r.right += dx;
        break;
    case 4:
        r.right += dx;
        r.bottom += dy;
        break;
    case 5:
        r.bottom += dy;
        break;
    case 6:
        r.left += dx;
        r.bottom += dy;
        break;
    case 7:
        r.left += dx;
        break;
    default:
        break;
    }
}

// QRect's right() and bottom() name the last pixel inside, while a RECT's lie one beyond, hence
// the + 1. With the 260-pixel sample the cell runs from 31 to 229 both ways, 198 pixels wide and
// high.
RECT CCalendarOption::DayCell() const
{
    return RECT{m_sampleRect.left() + kCellInset, m_sampleRect.top() + kCellInset,
                m_sampleRect.right() + 1 - kCellInset, m_sampleRect.bottom() + 1 - kCellInset};
}

// Called after a show flag has changed, because IsItemShown reads the new value. The drag state is
// cleared too, since a drag without a selected item would have no box to store.
void CCalendarOption::DeselectHiddenItem(int item)
{
    if (m_nSelected != item || IsItemShown(item))
        return;
    m_nSelected = -1;
    m_nDragMode = 0;
    m_nHandle = -1;
}

// Rebuilds the pixel frame from the stored box; needed whenever the box changes while its item is
// selected.
void CCalendarOption::SyncSelection()
{
    if (m_nSelected >= 0)
        m_frame = GetItemRect(DayCell(), m_nSelected);
}

void CCalendarOption::OnShow(int row)
{
    if (Ignored())
        return;
    std::int32_t* field = ShowField(row);
    const int value = Check(kRows[row].show)->isChecked() ? 1 : 0;
    const bool changed = *field != value;
    *field = value;
    // Two rows each govern two items: the schedule has text and mark, the moon age has text and
    // picture. For rows 0 to 4 the item has the row's own number.
    if (row == 5) {
        DeselectHiddenItem(5);
        DeselectHiddenItem(6);
    } else if (row == 6) {
        DeselectHiddenItem(7);
        DeselectHiddenItem(8);
        UpdateMoonImageCheck();
    } else {
        DeselectHiddenItem(row);
    }
    Redraw();
    Notify(changed);
}

void CCalendarOption::OnMoonImage()
{
    if (Ignored() || !m_pStyle6->showMoonAge)
        return;
    const int value = Check(kMoonImage)->isChecked() ? 1 : 0;
    // Compared before the store on the next line, after which the two would be equal.
    const bool changed = value != m_pStyle6->showMoonImage;
    m_pStyle6->showMoonImage = value;
    Notify(changed);
    DeselectHiddenItem(kMoonPicture);
    Redraw();
}

void CCalendarOption::OnFont(int row)
{
    if (Ignored())
        return;
    auto* font = Item<CFontComboBox>(kRows[row].font);
    const std::optional<std::string> face = font->GetItemFaceName(font->currentIndex());
    // An entry without a face name leaves the record unchanged.
    if (!face)
        return;
    SetCalendarFace(FaceField(row), face->c_str());
    Redraw();
    Notify(true);
}

void CCalendarOption::OnColor(int row)
{
    if (!m_pStyle)
        return;
    auto* button = Item<CColorButton>(kRows[row].color);
    COLORREF color = button->GetColor();
    // Cancelling the dialog leaves record, button and sample as they were.
    if (!DialogOpeners::PickColor(button, &color))
        return;
    const bool changed = color != *ColorField(row);
    *ColorField(row) = color;
    button->SetColor(color);
    Notify(changed);
    Redraw();
}

void CCalendarOption::OnVertical(int row)
{
    if (Ignored())
        return;
    const int value = Check(kRows[row].vertical)->isChecked() ? 1 : 0;
    std::int32_t* field = VerticalField(row);
    // The box turns only when the flag really changes; turning it on every call would let the box
    // and the flag drift apart.
    if (*field != value) {
        *field = value;
        // The box turns about its top-left corner.
        CALENDAR_BOX& box = *ItemBox(ItemOfRow(row));
        // The holiday name's default box 100, 560, 500, 630 is 400 wide and 70 high, so it becomes
        // 100, 560, 170, 960. The sides are swapped in thousandths, so they trade pixel sizes
        // exactly only in a square cell like the sample's.
        const int width = box.right - box.left;
        const int height = box.bottom - box.top;
        box.right = box.left + height;
        box.bottom = box.top + width;
        Notify(true);
    }
    // The turned box may be the selected one, whose frame would otherwise keep the old shape.
    SyncSelection();
    Redraw();
    if (row == 6)
        UpdateKanjiCheck();
}

void CCalendarOption::OnPlacementRow(int row)
{
    if (!m_pStyle)
        return;
    // Set before LoadRowPlacement, which reads it, and used from then on by OnAlignment and
    // OnAutoFit to know which row they edit.
    m_nRow = row;
    ++m_nFilling;
    LoadRowPlacement();
    --m_nFilling;
}

void CCalendarOption::OnAlignment(int alignment)
{
    if (Ignored())
        return;
    CALENDAR_ITEM_PLACEMENT& placement = m_pStyle6->itemPlacement[m_nRow];
    const bool changed = placement.alignment != alignment;
    placement.alignment = alignment;
    Redraw();
    Notify(changed);
}

void CCalendarOption::OnAutoFit()
{
    if (Ignored())
        return;
    CALENDAR_ITEM_PLACEMENT& placement = m_pStyle6->itemPlacement[m_nRow];
    const int value = Check(kAutoFit)->isChecked() ? 1 : 0;
    const bool changed = placement.autoFit != value;
    placement.autoFit = value;
    Redraw();
    Notify(changed);
}

// Acts only on a real change, since a switch in either direction clears every vertical flag and a
// switch to manual also resets all boxes.
void CCalendarOption::OnAutoLayout()
{
    if (!m_pStyle)
        return;
    const int value = Check(kAutoLayout)->isChecked() ? 1 : 0;
    if (value != m_pStyle2->autoLayout) {
        m_pStyle2->autoLayout = value;
        for (int row = 0; row < kRowCount; ++row) {
            *VerticalField(row) = 0;
            // Holds back the check box's signals until the end of this pass of the loop, so the
            // unchecking sets nothing off.
            const QSignalBlocker blocker(Check(kRows[row].vertical));
            Check(kRows[row].vertical)->setChecked(false);
        }
        // Manual layout starts from the default boxes, which replace any earlier placing by hand.
        // The selection goes as well, because m_frame would still describe an old box.
        if (value == 0) {
            m_nDragMode = 0;
            m_nHandle = -1;
            m_nSelected = -1;
            for (int item = 0; item < kItemCount; ++item)
                *ItemBox(item) = kDefaultBoxes[item];
        }
        // The new value must already be stored here: both the sample and UpdateLayoutControls read
        // it.
        Redraw();
        UpdateLayoutControls();
        Notify(true);
    }
    UpdateKanjiCheck();
}

// Gives the frame as it stands during a drag without changing m_frame. The offset is measured from
// the press point, so it does not add up from move to move: pressed at (60, 150) and now at (70,
// 145), a moved frame shifts by +10 and -5. With no drag it is m_frame itself.
RECT CCalendarOption::CurrentFrame() const
{
    RECT frame = m_frame;
    const int dx = m_current.x() - m_start.x();
    const int dy = m_current.y() - m_start.y();
    if (m_nDragMode == 1) {
        frame.left += dx;
        frame.right += dx;
        frame.top += dy;
        frame.bottom += dy;
    } else if (m_nDragMode == 2) {
        DragHandle(frame, m_nHandle, dx, dy);
    }
    return frame;
}

void CCalendarOption::OnPress(QPoint point)
{
    // Boxes can be moved only in layout 0 with automatic layout off; otherwise the stored boxes do
    // not decide where the notes go.
    if (!m_pStyle || m_pStyle->layout != 0 || m_pStyle2->autoLayout != 0 || !m_sampleRect.contains(point))
        return;
    // Handles come before items, because they stick out of the frame by 3 pixels and may lie over
    // a neighbouring box.
    const int handle = HitSelectedHandle(point);
    if (handle >= 0) {
        m_nDragMode = 2;
        m_nHandle = handle;
        m_start = m_current = point;
        m_sample->setCursor(SizingCursor(handle));
        return;
    }
    const int item = HitItem(DayCell(), point);
    // A press on an empty spot drops the selection.
    if (item < 0) {
        m_nSelected = -1;
        m_nDragMode = 0;
        m_nHandle = -1;
        Redraw();
        return;
    }
    m_nSelected = item;
    m_frame = GetItemRect(DayCell(), item);
    m_nDragMode = 1;
    // Start and current point begin equal, so a click without movement shifts the frame by
    // nothing.
    m_start = m_current = point;
    m_sample->setCursor(LoadAppCursor(AppCursor::Move));
    Redraw();
}

void CCalendarOption::OnMove(QPoint point)
{
    if (!m_pStyle)
        return;
    // With no drag under way, the move only picks the cursor that shows what a press would do.
    if (m_nDragMode == 0) {
        const int handle = HitSelectedHandle(point);
        m_sample->setCursor(handle >= 0 ? QCursor(SizingCursor(handle)) : QCursor(Qt::ArrowCursor));
        return;
    }
    // Outside the sample the last point within it stays in force, so the drag pauses there and
    // goes on when the pointer comes back.
    if (!m_sampleRect.contains(point))
        return;
    // Only resizing is restricted; moving the whole picture takes the free branch below.
    if (m_nSelected == kMoonPicture && m_nDragMode == 2) {
        // The moon picture keeps its proportions: corners move both ways alike, edges not at all.
        const int dx = point.x() - m_start.x();
        const int dy = point.y() - m_start.y();
        switch (m_nHandle) {
        case 0:
        case 4: {
            // Both edges move by the smaller offset, so width and height change by the same number
            // of pixels: 12 across and 5 down becomes (5, 5).
            const int d = std::min(dx, dy);
            m_current = m_start + QPoint(d, d);
            break;
        }
        case 2:
        case 6: {
            // On this diagonal x and y run against each other, so dy is negated for the
            // comparison: 10 across and 4 up gives min(10, 4) = 4 and the step (4, -4).
            const int ddx = std::min(dx, -dy);
            m_current = m_start + QPoint(ddx, -ddx);
            break;
        }
        // m_current stays at the press point, so the frame does not change.
        default:
            break;
        }
    } else {
        m_current = point;
    }
    Redraw();
}

void CCalendarOption::OnRelease()
{
    if (m_nDragMode == 0)
        return;
    // Has to be read before the drag mode and handle are cleared, since CurrentFrame depends on
    // both.
    m_frame = CurrentFrame();
    m_nDragMode = 0;
    m_nHandle = -1;
    m_start = m_current;
    StoreItemRect(DayCell(), m_nSelected, m_frame);
    // Reads the box back, so the frame gets its edges in order and matches what the stored
    // thousandths give.
    SyncSelection();
    m_sample->unsetCursor();
    Redraw();
}

// Handles the sample's painting and mouse events itself and returns true, which keeps them from
// the widget. Other events, and those of other objects, go to the base class.
bool CCalendarOption::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_sample)
        return CPropertyPage::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Paint: {
        const QImage image = RenderSample();
        QPainter painter(m_sample);
        painter.drawImage(0, 0, image);
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            OnPress(mouse->position().toPoint());
        return true;
    }
    case QEvent::MouseMove:
        OnMove(static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            OnRelease();
        return true;
    default:
        return CPropertyPage::eventFilter(watched, event);
    }
}

// Draws into an image of the sample's size. Without records it is a plain area in the window
// colour, in layouts other than 0 it is the preview of the whole calendar, and in layout 0 it is
// the single day cell.
QImage CCalendarOption::RenderSample()
{
    QImage image(m_sample->size(), QImage::Format_RGB32);
    image.fill(m_sample->palette().color(QPalette::Window));
    if (!m_pStyle)
        return image;
    if (m_pStyle->layout != 0) {
        CCalendarPreview::DrawPreview(image, Sheet()->WorkingPart());
        return image;
    }
    platform::DeviceContext dc(image);
    DrawSample(dc);
    return image;
}

void CCalendarOption::DrawSample(platform::DeviceContext& dc)
{
    dc.FillSolidRect(
        RECT{m_sampleRect.left(), m_sampleRect.top(), m_sampleRect.right() + 1, m_sampleRect.bottom() + 1},
        RGB(255, 255, 255));
    DrawCellSample(dc);
    // Drawn last so that the frame and handles lie on top of the notes.
    DrawSelectionFeedback(dc);
}

// Paints from back to front: cell outline, background, border lines, crossed boxes for the mark
// and the moon picture, the day number, then the notes.
void CCalendarOption::DrawCellSample(platform::DeviceContext& dc)
{
    dc.SetBkMode(TRANSPARENT);
    RECT cell = DayCell();
    const int w = cell.right - cell.left;
    const int h = cell.bottom - cell.top;
    {
        const platform::Pen grey(PS_SOLID, 1, RGB(128, 128, 128));
        const platform::Pen old = dc.SelectObject(grey);
        const platform::Brush oldBrush = dc.SelectObject(platform::Brush::Null());
        dc.Rectangle(cell);
        dc.SelectObject(old);
        dc.SelectObject(oldBrush);
    }
    // The base for the number's size is the shorter side, reduced by the share that the placement
    // takes. With 198 pixels, placements 1, 6 and 7 give 165 and the others from 0 to 7 give 181.
    int base = std::min(w, h);
    const int placement = m_pStyle->placement;
    if (placement >= 0 && placement <= 7)
        base = placement == 1 || placement == 6 || placement == 7 ? base * 10 / 12 : base * 11 / 12;

    const CKxCalendarParts& part = Sheet()->WorkingPart();
    RECT inner = cell;
    // These three placements draw the date area smaller than the cell, a twelfth in from each
    // side, or 16 pixels in the sample.
    if (placement == 1 || placement == 6 || placement == 7)
        inner = RECT{cell.left + w / 12, cell.top + h / 12, cell.right - w / 12, cell.bottom - h / 12};
    if (placement <= 7) {
        const int kind = m_pStyle->dateText.backgroundKind;
        // Kinds 1 to 4 all appear here as a plain fill in the first colour. Kind 5 draws the cell
        // image and leaves the white ground when there is none.
        if (kind >= 1 && kind <= 4)
            dc.FillSolidRect(inner, m_pStyle->dateText.fillColor1);
        else if (kind == 5 && part.GetCellImageB())
            part.GetCellImageB()->Draw(dc, inner);
        const platform::Pen pen(PS_SOLID, m_pStyle->dateLineWidth, m_pStyle->dateLineColor);
        const platform::Pen old = dc.SelectObject(pen);
        auto line = [&dc](int x1, int y1, int x2, int y2) {
            dc.MoveTo(x1, y1);
            dc.LineTo(x2, y2);
        };
        // Each placement has its own set of border lines: 5 and 6 have all four, 4 only the top, 7
        // the bottom and right, while 0 and 1 have none.
        const bool top = placement == 2 || placement == 4 || placement == 5 || placement == 6;
        const bool bottom = placement == 2 || placement == 5 || placement == 6 || placement == 7;
        const bool left = placement == 3 || placement == 5 || placement == 6;
        const bool right = placement == 3 || placement == 5 || placement == 6 || placement == 7;
        if (top)
            line(inner.left, inner.top, inner.right, inner.top);
        if (bottom)
            line(inner.left, inner.bottom, inner.right, inner.bottom);
        if (left)
            line(inner.left, inner.top, inner.left, inner.bottom);
        if (right)
            line(inner.right, inner.top, inner.right, inner.bottom);
        dc.SelectObject(old);
    }
    const bool automatic = m_pStyle2->autoLayout != 0;
    if (m_pStyle->showSchedule) {
        // Automatic layout ignores the stored box and uses fixed percentages, the same area as the
        // default box. The moon picture below works the same way.
        DrawCrossedBox(dc, automatic ? RECT{cell.left + w * 65 / 100, cell.top + h * 65 / 100,
                                            cell.left + w * 95 / 100, cell.top + h * 95 / 100}
                                     : GetItemRect(cell, 6));
    }
    if (m_pStyle6->showMoonAge && m_pStyle6->showMoonImage) {
        DrawCrossedBox(dc, automatic ? RECT{cell.left + w * 33 / 100, cell.top + h * 65 / 100,
                                            cell.left + w * 63 / 100, cell.top + h * 95 / 100}
                                     : GetItemRect(cell, 8));
    }
    const int size = m_pStyle->dateText.size;
    // Sizes below 100 count in elevenths of the base, larger ones in 110ths after 90 is taken off,
    // so 10 and 200 both give the full base. Size 4 with base 181 gives 5 * 181 / 11 = 82. The
    // lower limit of 2 keeps the font height positive.
    const int t = std::max(2, size < 100 ? (size + 1) * base / 11 : (size - 90) * base / 110);
    {
        const platform::Font font = part.CreateCalendarFont(t, 2, 0.0);
        const platform::Font old = dc.SelectObject(font);
        dc.SetTextColor(m_pStyle->dateText.weekdayColor);
        const RECT box{cell.left + w / 10, cell.top + h / 10, cell.right - w / 10, cell.bottom - h / 10};
        // The position counts row by row through a 3 by 3 grid: 5 / 3 = 1 and 5 % 3 = 2 mean
        // centred vertically and at the right. The clamp keeps both array indexes within bounds.
        const int position = std::clamp(m_pStyle->dateText.position, 0, 8);
        const UINT vertical[] = {DT_TOP, DT_VCENTER, DT_BOTTOM};
        const UINT horizontal[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
        dc.DrawText("15", box, DT_SINGLELINE | vertical[position / 3] | horizontal[position % 3]);
        dc.SelectObject(old);
    }
    if (automatic) {
        DrawAutomaticNotes(dc, cell, t);
        return;
    }
    for (int row = 0; row < kRowCount; ++row) {
        const int item = ItemOfRow(row);
        if (!IsItemShown(item))
            continue;
        const CALENDAR_ITEM_PLACEMENT& placementOfRow = m_pStyle6->itemPlacement[row];
        // Takes the whole cell and the box in thousandths, unlike FitTextToCell in the automatic
        // layout, which is given a box in pixels.
        CKxCalendarParts::DrawItemText(dc, cell, *ItemBox(item), FaceOf(FaceField(row)), *ColorField(row),
                                       *VerticalField(row) != 0, placementOfRow.alignment,
                                       placementOfRow.autoFit != 0, Cp932(kRows[row].sampleText));
    }
    const platform::Pen grey(PS_DOT, 1, RGB(192, 192, 192));
    const platform::Pen old = dc.SelectObject(grey);
    const platform::Brush oldBrush = dc.SelectObject(platform::Brush::Null());
    // Outlines the text boxes. The mark, item 6, is skipped and the moon picture, item 8, lies
    // past the loop's end, as both already have their crossed boxes.
    for (int item = 0; item <= 7; ++item) {
        if (item != 6 && IsItemShown(item))
            dc.Rectangle(GetItemRect(cell, item));
    }
    dc.SelectObject(old);
    dc.SelectObject(oldBrush);
}

// Stacks the notes in lines clear of the day number, whose pixel size is t: below a number at the
// top or in the middle, above one at the bottom.
void CCalendarOption::DrawAutomaticNotes(platform::DeviceContext& dc, const RECT& cell, int t)
{
    const int w = cell.right - cell.left;
    const int h = cell.bottom - cell.top;
    const int verticalPlace = std::clamp(m_pStyle->dateText.position, 0, 8) / 3;
    // Counts lines, not notes: the old calendar and rokuyou share one, as do the solar terms and
    // seasonal days.
    int rows = 0;
    rows += m_pStyle2->showHolidayNames ? 1 : 0;
    rows += m_pStyle->showOldCalendar || m_pStyle->showRokuyou ? 1 : 0;
    rows += m_pStyle->showSolarTerms || m_pStyle3->showSeasonalDays ? 1 : 0;
    rows += m_pStyle->showSchedule ? 1 : 0;
    int pitch = platform::MulDiv(h, 80, 1000);
    int y = 0;
    int end = cell.bottom;
    // Under a number at the top the notes start at 56 percent of the height, or lower if the
    // number is taller than that.
    if (verticalPlace == 0)
        y = cell.top + std::max(t, h * 56 / 100);
    else if (verticalPlace == 1)
        y = (cell.top + cell.bottom) / 2 + t / 2;
    else
        end = cell.bottom - t;
    if (verticalPlace == 2) {
        // If the lines do not fit, the pitch shrinks to share the space evenly: four lines in 58
        // pixels get 58 / 4 = 14 each. The test for rows also prevents dividing by zero.
        if (rows > 0 && pitch * rows > end - cell.top)
            pitch = (end - cell.top) / rows;
        y = end - pitch * rows;
    } else if (rows > 0 && pitch * rows > end - y) {
        pitch = (end - y) / rows;
    }
    // The box takes seven eighths of the pitch, leaving a gap between lines, in the same 70 to 80
    // ratio as the default boxes.
    const int boxHeight = platform::MulDiv(pitch, 70, 80);
    // Captures y by reference, so each call draws on the line reached so far; from and to are
    // percentages of the cell's width.
    auto draw = [&](int row, int from, int to) {
        const CALENDAR_ITEM_PLACEMENT& p = m_pStyle6->itemPlacement[row];
        const RECT box{cell.left + w * from / 100, y, cell.left + w * to / 100, y + boxHeight};
        CKxCalendarParts::FitTextToCell(dc, box, FaceOf(FaceField(row)), *ColorField(row), false, p.alignment,
                                        p.autoFit != 0, Cp932(kRows[row].sampleText));
    };
    if (m_pStyle2->showHolidayNames) {
        draw(0, 10, 50);
        y += pitch;
    }
    if (m_pStyle->showOldCalendar || m_pStyle->showRokuyou) {
        if (m_pStyle->showOldCalendar)
            draw(1, 10, 50);
        if (m_pStyle->showRokuyou)
            draw(2, 50, 90);
        // Moves on once for the pair, whether one or both of its notes were drawn, to match the
        // line count above.
        y += pitch;
    }
    if (m_pStyle->showSolarTerms || m_pStyle3->showSeasonalDays) {
        if (m_pStyle->showSolarTerms)
            draw(3, 10, 50);
        if (m_pStyle3->showSeasonalDays)
            draw(4, 50, 90);
        y += pitch;
    }
    if (m_pStyle->showSchedule) {
        draw(5, 10, 90);
        y += pitch;
    }
    if (m_pStyle6->showMoonAge)
        draw(6, 10, 90);
}

void CCalendarOption::DrawSelectionFeedback(platform::DeviceContext& dc)
{
    // A selection can outlast the switch to automatic layout, where it has no meaning and is not
    // drawn.
    if (m_pStyle2->autoLayout != 0 || m_nSelected < 0)
        return;
    const RECT frame = CurrentFrame();
    const int saved = dc.SaveDC();
    // A dragged frame can reach past the sample area, so drawing is limited to it.
    dc.IntersectClipRect(m_sampleRect.left(), m_sampleRect.top(), m_sampleRect.right() + 1,
                         m_sampleRect.bottom() + 1);
    const platform::Pen pen(PS_DOT, 1, RGB(0, 0, 0));
    dc.SelectObject(pen);
    dc.SelectObject(platform::Brush::Null());
    dc.Rectangle(frame);
    for (int handle = 0; handle < 8; ++handle)
        dc.FillSolidRect(GetHandleRect(frame, handle), RGB(0, 0, 0));
    // Brings back the clip area, pen and brush together, while the local pen still exists.
    dc.RestoreDC(saved);
}
