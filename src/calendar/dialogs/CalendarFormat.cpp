/*
 * Builds the calendar format page and ties its controls to the style records. The constructor
 * creates the controls under numeric ids and connects them; OnInitDialog then takes the records
 * and fills the controls from them. After that a handler writes the user's choice straight into a
 * record field, brings dependent controls up to date where needed, and calls Redraw and Notify.
 * Changing a control from code can send the same signal as the user does, so m_nFilling is raised
 * around such changes; it is a counter because they nest. OnKillActive checks the typed year,
 * month and count and can refuse with false.
 */
#include "calendar/dialogs/CalendarFormat.h"

#include "calendar/CalendarDates.h"
#include "calendar/KxCalendarParts.h"
#include "calendar/dialogs/CalendarPreview.h"
#include "calendar/dialogs/CalendarSheet.h"
#include "calendar/dialogs/PositionDlg.h"
#include "ui/ColorTextButton.h"
#include "ui/DialogOpeners.h"
#include "ui/SpinButtonCtrl.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QGroupBox>
#include <QRadioButton>

#include <algorithm>
#include <initializer_list>

namespace {

constexpr int kYear = 1536;
constexpr int kMonth = 1537;
constexpr int kDay = 1538;
constexpr int kCount = 1539;
constexpr int kLayout = 1000;
constexpr int kUnit = 1007;
constexpr int kWeekdayPlacement = 1002;
constexpr int kWeekdayFormat = 1003;
constexpr int kDatePlacement = 1004;
constexpr int kFiveWeeks = 1014;
constexpr int kAdjacent = 1018;

// The position of a text is the number stored in the record, so the order must not change. The
// grid layout uses this list twice, for the weekday row and for the dates.
const char* const kGridPlacements[] = {
    "文字のみ", "文字のみ（小さめ）", "下線付き", "縦仕切り線付き",     "上下仕切り線付き",
    "格子付き", "枠付き１",           "枠付き２", "下線付き(隙間あり)", "格子付き(外枠無し)"};
// Used by the two list layouts, where one choice covers weekday and date together. The numbers do
// not match the grid's: 9 is "日付枠付き" here but "格子付き(外枠無し)" there.
const char* const kListPlacements[] = {"文字のみ",     "文字のみ（小さめ）", "下線付き",     "日付下線付き",
                                       "曜日下線付き", "格子付き",           "日付格子付き", "曜日格子付き",
                                       "枠付き",       "日付枠付き",         "曜日枠付き",   "枠付き２",
                                       "日付枠付き２", "曜日枠付き２"};
// The position is stored as weekdayFormat, so 0 shows no weekdays and 9 is "Sun,Mon,Tue,...".
const char* const kWeekdayFormats[] = {"なし",
                                       "日,月,火,...",
                                       "日曜日,月曜日,...",
                                       "S,M,T,...",
                                       "s,m,t,...",
                                       "SU,MO,TU,...",
                                       "su,mo,tu,...",
                                       "SUN,MON,TUE,...",
                                       "sun,mon,tue,...",
                                       "Sun,Mon,Tue,...",
                                       "SUNDAY,MONDAY,TUESDAY,...",
                                       "sunday,monday,tuesday,...",
                                       "Sunday,Monday,Tuesday,...",
                                       "日 SUN,月 MON,火 TUE,...",
                                       "日･SUN,月･MON,火･TUE,...",
                                       "SUN 日,MON 月,TUE 火,...",
                                       "SUN･日,MON･月,TUE･火,..."};

// The radio groups of the five-week options: the first id of each button and the value it stands for.
struct RadioSpec
{
    int id;
    const char* text;
    // Both the row in the box and the index of the button group: 0 split style, 1 text size, 2
    // centre line, 3 line length, 4 line width. OnInitDialog and OnRadioGroup list the record
    // fields in this same order.
    int group;
    int value;
};
constexpr RadioSpec kRadios[] = {
    {1812, "水平", 0, 0}, {1813, "斜め", 0, 1}, {1840, "小", 1, 0}, {1837, "中", 1, 1}, {1838, "大", 1, 2},
    {1833, "なし", 2, 0}, {1834, "あり", 2, 1}, {1839, "短", 3, 0}, {1841, "中", 3, 1}, {1842, "長", 3, 2},
    {1843, "細", 4, 0},   {1844, "中", 4, 1},   {1845, "太", 4, 2}};

// A check box of the page. Its id is matched to a record field in two places, the table in
// OnInitDialog and the switch in OnCheck, so a new box needs a line in both.
struct CheckSpec
{
    int id;
    const char* text;
};
constexpr CheckSpec kChecks[] = {{1013, "週の先頭を月曜日とする"}, {1722, "曜日を最初に表示"},
                                 {kAdjacent, "前後の月も表示"},    {1721, "前後の月は小さな文字で表示"},
                                 {1723, "前後の月は淡く表示"},     {1019, "日付は２桁で表示"},
                                 {1720, "休日は太字で表示"},       {kFiveWeeks, "５週で表示する"}};

// A typed number, 0 for a text that is none.
int Number(const QString& text)
{
    bool ok = false;
    // The fields are filled with padded text, so " 5" has to read as 5. The 0 for empty or
    // overlong text lies outside the ranges the callers accept, so it is not stored.
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

CCalendarFormat::CCalendarFormat(QWidget* parent) : CCalendarPage(QStringLiteral("書式"), parent)
{
    auto* grid = new QGridLayout(this);
    int row = 0;
    // Leaves the row as it is; the combo made next takes the same row and then moves on, which
    // puts a caption and its box side by side.
    auto label = [&](const QString& text, int column) {
        auto* l = new QLabel(text, this);
        grid->addWidget(l, row, column);
        return l;
    };
    auto* date = new QHBoxLayout;
    // AddNumber also creates the spin button, so it must run before the Spin call that looks the
    // button up by its id.
    date->addWidget(AddNumber(kYear, 1005, 4));
    date->addWidget(Spin(1005));
    date->addWidget(new QLabel(QStringLiteral("年"), this));
    date->addWidget(AddNumber(kMonth, 1006, 2));
    date->addWidget(Spin(1006));
    date->addWidget(new QLabel(QStringLiteral("月"), this));
    date->addWidget(AddNumber(kDay, 1740, 2));
    date->addWidget(Spin(1740));
    date->addWidget(new QLabel(QStringLiteral("日"), this));
    date->addWidget(AddNumber(kCount, 1741, 2));
    date->addWidget(Spin(1741));
    m_countLabel = new QLabel(this);
    SetControlId(m_countLabel, 1818);
    date->addWidget(m_countLabel);
    grid->addLayout(date, row++, 0, 1, 4);

    auto combo = [&](int id) {
        auto* box = new QComboBox(this);
        SetControlId(box, id);
        grid->addWidget(box, row++, 1);
        // Adding the first text to an empty box selects it and sends this signal, so the lists are
        // filled only while m_nFilling is raised.
        connect(box, &QComboBox::currentIndexChanged, this, [this, id] {
            if (id == kLayout)
                OnLayout();
            else
                OnList(id);
        });
        return box;
    };
    label(QStringLiteral("スタイル"), 0);
    combo(kLayout);
    label(QStringLiteral("単位"), 0);
    combo(kUnit);
    m_placementLabel = label(QStringLiteral("曜日の配置方法"), 0);
    SetControlId(m_placementLabel, 1854);
    combo(kWeekdayPlacement);
    label(QStringLiteral("曜日の表示形式"), 0);
    combo(kWeekdayFormat);
    m_dateLabel = label(QStringLiteral("日付の配置方法"), 0);
    SetControlId(m_dateLabel, 1853);
    combo(kDatePlacement);

    for (const CheckSpec& spec : kChecks) {
        auto* check = new QCheckBox(QString::fromUtf8(spec.text), this);
        SetControlId(check, spec.id);
        grid->addWidget(check, row++, 0, 1, 2);
        const int id = spec.id;
        // clicked is not sent by setChecked, so OnInitDialog can set the boxes without running
        // OnCheck.
        connect(check, &QCheckBox::clicked, this, [this, id] { OnCheck(id); });
    }
    // All the radio buttons share one parent and would otherwise exclude each other; a group for
    // each row lets every row keep its own choice.
    QButtonGroup* groups[5];
    for (auto*& group : groups)
        group = new QButtonGroup(this);
    // The options of the cell that holds two dates, each row under its caption.
    m_fiveWeekGroup = new QGroupBox(QStringLiteral("重なる日付（５週で表示）"), this);
    SetControlId(m_fiveWeekGroup, 1846);
    auto* radios = new QGridLayout(m_fiveWeekGroup);
    const struct
    {
        int id;
        const char* text;
    } captions[] = {{0, "区切り"}, {1847, "文字サイズ"}, {1848, "中心線"}, {1849, "長さ"}, {1850, "太さ"}};
    for (int r = 0; r < 5; ++r) {
        auto* caption = new QLabel(QString::fromUtf8(captions[r].text), m_fiveWeekGroup);
        // The first caption has no id of its own, marked by 0.
        if (captions[r].id)
            SetControlId(caption, captions[r].id);
        radios->addWidget(caption, r, 0);
    }
    for (const RadioSpec& spec : kRadios) {
        auto* radio = new QRadioButton(QString::fromUtf8(spec.text), m_fiveWeekGroup);
        SetControlId(radio, spec.id);
        groups[spec.group]->addButton(radio);
        // Column 0 holds the caption, so a value sits one column further right: "太", group 4 and
        // value 2, goes to row 4, column 3.
        radios->addWidget(radio, spec.group, spec.value + 1);
        const int group = spec.group;
        const int value = spec.value;
        connect(radio, &QRadioButton::clicked, this, [this, group, value] {
            // The split style has its own handler because changing it also resets the chosen
            // position.
            if (group == 0)
                OnSplit(value);
            else
                OnRadioGroup(group, value);
        });
    }
    m_place = new QPushButton(QStringLiteral("配置"), m_fiveWeekGroup);
    SetControlId(m_place, 1851);
    radios->addWidget(m_place, 1, 4);
    connect(m_place, &QPushButton::clicked, this, &CCalendarFormat::OnPlace);
    m_lineColor = new CColorTextButton(m_fiveWeekGroup);
    m_lineColor->setText(QStringLiteral("線の色"));
    SetControlId(m_lineColor, 1852);
    radios->addWidget(m_lineColor, 4, 4);
    connect(m_lineColor, &QPushButton::clicked, this, &CCalendarFormat::OnLineColor);
    grid->addWidget(m_fiveWeekGroup, row++, 0, 1, 2);

    m_preview = new CCalendarPreview(this);
    SetControlId(m_preview, 1075);
    m_preview->setMinimumSize(240, 240);
    SetPreview(m_preview);
    // By now row is the number of rows used. One date row, five combos, eight check boxes and the
    // group make 15, so the preview spans the 14 rows below the date row.
    grid->addWidget(m_preview, 1, 2, row - 1, 2);

    // textChanged is sent for setText as well as for typing, so these handlers also hear the
    // page's own changes.
    connect(Edit(kYear), &QLineEdit::textChanged, this, &CCalendarFormat::OnYear);
    connect(Edit(kMonth), &QLineEdit::textChanged, this, &CCalendarFormat::OnMonth);
    connect(Edit(kDay), &QLineEdit::textChanged, this, &CCalendarFormat::OnDay);
    connect(Edit(kCount), &QLineEdit::textChanged, this, &CCalendarFormat::OnCount);
}

// Creates a number field and its spin button and ties them together. Only the field is returned;
// the caller fetches the button with Spin and places both in the layout.
QLineEdit* CCalendarFormat::AddNumber(int editId, int spinId, int maxLength)
{
    auto* edit = new QLineEdit(this);
    SetControlId(edit, editId);
    edit->setMaxLength(maxLength);
    edit->setAlignment(Qt::AlignRight);
    // Twelve pixels for each character and twelve spare: 60 for the year, 36 for a two-digit
    // field.
    edit->setFixedWidth(maxLength * 12 + 12);
    auto* spin = new CSpinButtonCtrl(this);
    SetControlId(spin, spinId);
    spin->SetBuddy(edit, true);
    return edit;
}

QLineEdit* CCalendarFormat::Edit(int id) const
{
    return Item<QLineEdit>(id);
}

CSpinButtonCtrl* CCalendarFormat::Spin(int id) const
{
    return Item<CSpinButtonCtrl>(id);
}

bool CCalendarFormat::OnInitDialog()
{
    // Without records there is nothing to show: the controls stay unfilled and the answer is still
    // true.
    if (!TakeRecords())
        return true;
    ++m_nFilling;
    CKxCalendarParts& part = Sheet()->WorkingPart();
    m_preview->SetPart(&part);

    Edit(kYear)->setText(QString::asprintf("%4d", m_pStyle->year));
    Edit(kMonth)->setText(QString::asprintf("%2d", m_pStyle->month));
    Edit(kDay)->setText(QString::asprintf("%2d", m_pStyle->day));
    // The count belongs to no record, so it starts at 1 each time the page is set up.
    m_strCount = QStringLiteral("1");
    Edit(kCount)->setText(m_strCount);
    // OnYear and OnKillActive repeat these limits, and the message text names them; they have to
    // change together.
    Spin(1005)->SetRange(2001, 2037);
    Spin(1006)->SetRange(1, 12);
    Spin(1741)->SetRange(1, 12);
    Spin(1005)->SetPos(m_pStyle->year);
    Spin(1006)->SetPos(m_pStyle->month);
    SetDayRange();
    Spin(1741)->SetPos(1);

    Combo(kLayout)->addItems({QStringLiteral("格子型"), QStringLiteral("縦型"), QStringLiteral("横型")});
    Combo(kUnit)->addItems({QStringLiteral("一ヶ月"), QStringLiteral("月前半"), QStringLiteral("月後半"),
                            QStringLiteral("一週間")});
    for (const char* text : kWeekdayFormats)
        Combo(kWeekdayFormat)->addItem(QString::fromUtf8(text));
    // The count applies to new calendars only. For others the field is hidden with its "1" in
    // place, so the check in OnKillActive still passes.
    if (!Sheet()->IsNewCalendar()) {
        for (QWidget* w : std::initializer_list<QWidget*>{Edit(kCount), Spin(1741), m_countLabel})
            w->hide();
    }
    Combo(kLayout)->setCurrentIndex(m_pStyle->layout);
    Combo(kUnit)->setCurrentIndex(m_pStyle->unit);
    Combo(kWeekdayFormat)->setCurrentIndex(m_pStyle->weekdayFormat);
    // These two lists depend on the layout, so they are filled from the record rather than with
    // the fixed lists above.
    FillWeekdayPlacementList();
    FillDatePlacementList();

    // Pairs each check box with its field; OnCheck must keep the same pairs, or a box would show
    // one field and write another.
    const std::pair<int, std::int32_t*> checks[] = {{1013, &m_pStyle->weekStartsMonday},
                                                    {1722, &m_pStyle->weekdayFirst},
                                                    {kAdjacent, &m_pStyle->showAdjacentMonths},
                                                    {1721, &m_pStyle->adjacentMonthsSmall},
                                                    {1723, &m_pStyle2->adjacentMonthsPale},
                                                    {1019, &m_pStyle->twoDigitDates},
                                                    {1720, &m_pStyle->holidaysBold},
                                                    {kFiveWeeks, &m_pStyle3->fiveWeeks}};
    for (const auto& [id, field] : checks)
        Check(id)->setChecked(*field != 0);
    const int values[5] = {m_pStyle5->splitStyle, m_pStyle5->textSize, m_pStyle5->centreLine,
                           m_pStyle5->lineLength, m_pStyle5->lineWidth};
    for (const RadioSpec& spec : kRadios) {
        // A stored value that matches no button leaves its row with none checked.
        if (values[spec.group] == spec.value)
            Item<QRadioButton>(spec.id)->setChecked(true);
    }
    m_lineColor->SetColor(m_pStyle5->lineColor);
    // Comes last, as it may put the unit back to 0 and sets the enabled states from the finished
    // records.
    UpdateControls();
    --m_nFilling;
    return true;
}

void CCalendarFormat::SetDayRange()
{
    const int days = GetDaysInMonth(m_pStyle->year, m_pStyle->month);
    // The lower bound of 1 keeps the range from turning upside down should the day count come back
    // as 0.
    Spin(1740)->SetRange(1, std::max(1, days));
    Spin(1740)->SetPos(m_pStyle->day);
}

// Refills the box whose meaning depends on the layout: it edits gridWeekdayPlacement in the grid
// and placement in the list layouts. It also changes the records, as leaving the grid takes away
// backgrounds that only the grid can show.
void CCalendarFormat::FillWeekdayPlacementList()
{
    // Clearing and refilling move the current index. Taken for a user's choice, that would make
    // OnList store 0 over the value shown at the end.
    ++m_nFilling;
    QComboBox* box = Combo(kWeekdayPlacement);
    box->clear();
    const bool grid = m_pStyle->layout == 0;
    if (grid) {
        for (const char* text : kGridPlacements)
            box->addItem(QString::fromUtf8(text));
    } else {
        for (const char* text : kListPlacements)
            box->addItem(QString::fromUtf8(text));
        // Cell images exist only in the grid layout.
        if (m_pStyle->weekdayText.backgroundKind == 3)
            m_pStyle->weekdayText.backgroundKind = 0;
        // The date text has its own number for a cell image, 5 where the weekday text has 3.
        if (m_pStyle->dateText.backgroundKind == 5)
            m_pStyle->dateText.backgroundKind = 0;
    }
    box->setCurrentIndex(grid ? m_pStyle3->gridWeekdayPlacement : m_pStyle->placement);
    --m_nFilling;
}

void CCalendarFormat::FillDatePlacementList()
{
    ++m_nFilling;
    QComboBox* box = Combo(kDatePlacement);
    box->clear();
    for (const char* text : kGridPlacements)
        box->addItem(QString::fromUtf8(text));
    // In the list layouts placement counts through the longer list, up to 13, and has no
    // counterpart among these ten texts. The box is hidden then, so it simply shows the first.
    box->setCurrentIndex(m_pStyle->layout == 0 ? m_pStyle->placement : 0);
    --m_nFilling;
}

// Sets which controls are enabled, visible and how they are labelled, reading the records and not
// the controls. A handler must therefore store its value before calling this.
void CCalendarFormat::UpdateControls()
{
    ++m_nFilling;
    const bool grid = m_pStyle->layout == 0;
    // The grid shows whole months only, so box and record both go back to 0. The raised m_nFilling
    // matters here, as OnList would call this method again.
    if (grid) {
        Combo(kUnit)->setCurrentIndex(0);
        m_pStyle->unit = 0;
    }
    Combo(kUnit)->setEnabled(!grid);
    Check(1013)->setEnabled(grid);
    Check(kFiveWeeks)->setEnabled(grid);
    const bool fiveWeekOptions = grid && m_pStyle3->fiveWeeks != 0;
    for (const RadioSpec& spec : kRadios)
        GetDlgItem(spec.id)->setEnabled(fiveWeekOptions);
    m_place->setEnabled(fiveWeekOptions);
    m_lineColor->setEnabled(fiveWeekOptions);
    // The captions are not kept as members, so they are found as the labels inside the group box.
    for (QLabel* caption : m_fiveWeekGroup->findChildren<QLabel*>())
        caption->setEnabled(fiveWeekOptions);
    // The words after the count follow the unit: half months are counted in pieces, weeks in weeks
    // and everything else in months.
    switch (m_pStyle->unit) {
    case 1:
    case 2:
        m_countLabel->setText(QStringLiteral("個分作成する　　"));
        break;
    case 3:
        m_countLabel->setText(QStringLiteral("週分作成する　　"));
        break;
    default:
        m_countLabel->setText(QStringLiteral("ヶ月分作成する　"));
        break;
    }
    // A starting day has a meaning only for the one-week unit.
    Edit(kDay)->setEnabled(m_pStyle->unit == 3);
    Spin(1740)->setEnabled(m_pStyle->unit == 3);
    Check(1721)->setEnabled(m_pStyle->showAdjacentMonths != 0);
    Check(1723)->setEnabled(m_pStyle->showAdjacentMonths != 0);
    // In the list layouts the one box places weekdays and dates together, so its caption drops the
    // word for weekday and the date box disappears.
    m_placementLabel->setText(grid ? QStringLiteral("曜日の配置方法") : QStringLiteral("配置方法"));
    m_dateLabel->setVisible(grid);
    Combo(kDatePlacement)->setVisible(grid);
    --m_nFilling;
}

void CCalendarFormat::OnYear()
{
    if (Ignored())
        return;
    const int year = Number(Edit(kYear)->text());
    // While a year is being typed, "2", "20" and "202" are passed over and the record keeps its
    // last valid year; only "2024" is stored.
    if (year >= 2001 && year <= 2037) {
        const bool changed = year != m_pStyle->year;
        m_pStyle->year = year;
        Notify(changed);
    }
    Redraw();
}

void CCalendarFormat::OnMonth()
{
    if (Ignored())
        return;
    const int month = Number(Edit(kMonth)->text());
    if (month >= 1 && month <= 12) {
        const bool changed = month != m_pStyle->month;
        m_pStyle->month = month;
        // Keeps the date real in a shorter month: day 31 becomes 30 on a change to April. This has
        // to come before SetDayRange, which shows the stored day.
        m_pStyle->day = std::min(m_pStyle->day, GetDaysInMonth(m_pStyle->year, month));
        // The spin button's buddy is the day field, so moving it can change that text and set off
        // OnDay.
        ++m_nFilling;
        SetDayRange();
        --m_nFilling;
        Notify(changed);
    }
    Redraw();
}

void CCalendarFormat::OnDay()
{
    if (Ignored())
        return;
    const int day = Number(Edit(kDay)->text());
    if (day >= 1 && day <= 31) {
        const bool changed = day != m_pStyle->day;
        m_pStyle->day = day;
        Notify(changed);
    }
    Redraw();
}

// Only remembers the text, so a half-typed or empty count is allowed here; OnKillActive turns it
// into a number and checks it.
void CCalendarFormat::OnCount()
{
    m_strCount = Edit(kCount)->text();
}

void CCalendarFormat::OnLayout()
{
    if (Ignored())
        return;
    const int layout = Combo(kLayout)->currentIndex();
    // The index is -1 while nothing is selected, and choosing the same layout again must not reset
    // the placements below.
    if (layout < 0 || layout == m_pStyle->layout)
        return;
    m_pStyle->layout = layout;
    // The placement numbers mean different things in the grid and list layouts, so an old choice
    // cannot be carried over; both start again at 0. This comes before the lists are refilled,
    // since they select the stored values.
    m_pStyle->placement = 0;
    m_pStyle3->gridWeekdayPlacement = 0;
    FillWeekdayPlacementList();
    FillDatePlacementList();
    UpdateControls();
    Redraw();
    Notify(true);
}

void CCalendarFormat::OnList(int id)
{
    if (Ignored())
        return;
    // No selection gives -1, which is stored as the first choice.
    const int value = std::max(0, Combo(id)->currentIndex());
    const bool grid = m_pStyle->layout == 0;
    std::int32_t* field = nullptr;
    switch (id) {
    case kUnit:
        field = &m_pStyle->unit;
        break;
    case kWeekdayPlacement:
        // In the grid the weekday row has a field of its own, which leaves placement to the date
        // box; in the list layouts this box writes placement itself.
        field = grid ? &m_pStyle3->gridWeekdayPlacement : &m_pStyle->placement;
        break;
    case kWeekdayFormat:
        field = &m_pStyle->weekdayFormat;
        break;
    case kDatePlacement:
        field = &m_pStyle->placement;
        break;
    default:
        return;
    }
    const bool changed = *field != value;
    *field = value;
    // The weekday format is the one list here that no other control depends on.
    if (id != kWeekdayFormat)
        UpdateControls();
    Redraw();
    Notify(changed || id == kDatePlacement);
}

void CCalendarFormat::OnCheck(int id)
{
    if (Ignored())
        return;
    std::int32_t* field = nullptr;
    switch (id) {
    case 1013:
        field = &m_pStyle->weekStartsMonday;
        break;
    case 1722:
        field = &m_pStyle->weekdayFirst;
        break;
    case kAdjacent:
        field = &m_pStyle->showAdjacentMonths;
        break;
    case 1721:
        field = &m_pStyle->adjacentMonthsSmall;
        break;
    case 1723:
        field = &m_pStyle2->adjacentMonthsPale;
        break;
    case 1019:
        field = &m_pStyle->twoDigitDates;
        break;
    case 1720:
        field = &m_pStyle->holidaysBold;
        break;
    case kFiveWeeks:
        field = &m_pStyle3->fiveWeeks;
        break;
    default:
        return;
    }
    // The records hold these options as the numbers 0 and 1.
    const int value = Check(id)->isChecked() ? 1 : 0;
    const bool changed = *field != value;
    *field = value;
    // Only these two boxes enable or disable other controls.
    if (id == kAdjacent || id == kFiveWeeks)
        UpdateControls();
    Redraw();
    Notify(changed || id == kFiveWeeks);
}

void CCalendarFormat::OnSplit(int style)
{
    if (Ignored() || style == m_pStyle5->splitStyle)
        return;
    m_pStyle5->splitStyle = style;
    // The position dialog is opened for a particular split style, so a position picked under the
    // old style is not kept for the new one.
    m_pStyle5->position = 0;
    Redraw();
    Notify(true);
}

void CCalendarFormat::OnRadioGroup(int group, int value)
{
    if (!m_pStyle5)
        return;
    // The slot for group 0 is null because the split style goes to OnSplit; group must be 1 to 4,
    // or a null pointer would be followed.
    std::int32_t* fields[] = {nullptr, &m_pStyle5->textSize, &m_pStyle5->centreLine, &m_pStyle5->lineLength,
                              &m_pStyle5->lineWidth};
    const bool changed = *fields[group] != value;
    *fields[group] = value;
    Redraw();
    Notify(changed);
}

void CCalendarFormat::OnPlace()
{
    if (!m_pStyle5)
        return;
    // The dialog works on a copy, so cancelling it leaves the record as it was.
    int position = m_pStyle5->position;
    if (!CPositionDlg::Pick(m_place, m_pStyle5->splitStyle == 1, &position))
        return;
    const bool changed = position != m_pStyle5->position;
    m_pStyle5->position = position;
    Notify(changed);
    Redraw();
}

void CCalendarFormat::OnLineColor()
{
    if (!m_pStyle5)
        return;
    // A copy here too: the record and the button's colour change only after the user has
    // confirmed.
    COLORREF color = m_pStyle5->lineColor;
    if (!DialogOpeners::PickColor(m_lineColor, &color))
        return;
    const bool changed = color != m_pStyle5->lineColor;
    m_pStyle5->lineColor = color;
    m_lineColor->SetColor(color);
    Notify(changed);
    Redraw();
}

bool CCalendarFormat::OnKillActive()
{
    // Reads the fields rather than the records. OnYear and OnMonth skip values out of range, so
    // the record may hold 2024 while the field shows "20", and only the text reveals it.
    const int year = Number(Edit(kYear)->text());
    const int month = Number(Edit(kMonth)->text());
    if (year < 2001 || year > 2037 || month < 1 || month > 12) {
        DialogOpeners::ShowMessage(this, QStringLiteral("年は2001～2037,月は1～12で指定してください。"));
        return false;
    }
    // An empty or non-numeric count becomes 0 and is refused along with the numbers above 12.
    const int count = Number(m_strCount);
    if (count < 1 || count > 12) {
        DialogOpeners::ShowMessage(this, QStringLiteral("カレンダーの作成月数は1～12で指定して下さい。"));
        return false;
    }
    return true;
}
