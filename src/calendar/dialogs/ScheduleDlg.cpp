#include "calendar/dialogs/ScheduleDlg.h"

#include "browser/ThumbPackageReader.h"
#include "calendar/CalendarDates.h"
#include "calendar/Holiday.h"
#include "calendar/ScheduleData.h"
#include "calendar/dialogs/ScheduleFileDlg.h"
#include "image/WMF.h"
#include "platform/cp932/Cp932.h"
#include "platform/cp932/StoredText.h"
#include "platform/files/Files.h"
#include "platform/files/UnreadFile.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/profile/Profile.h"
#include "ui/AppHelp.h"
#include "ui/DialogOpeners.h"
#include "ui/SpinButtonCtrl.h"

#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <cstring>

namespace {

constexpr char kDefaultName[] = "スケジュール";
// No thumbnail of a mark comes near this; a larger size is a damaged package.
constexpr std::uint32_t kLargestThumbnail = 4u << 20;

std::string DefaultNameCp932()
{
    return platform::FromUtf8(kDefaultName);
}

std::string AfterLastBackslash(const std::string& path)
{
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int Number(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

QString FileDisplayName(const std::string& path)
{
    return QString::fromStdString(AfterLastBackslash(path));
}

} // namespace

CScheduleDlg::CScheduleDlg(const std::string& workFolder, const std::string& programFolder, QWidget* parent)
    : QDialog(parent), m_workFolder(workFolder), m_programFolder(programFolder), m_schedule(workFolder)
{
    setWindowTitle(QStringLiteral("予定表"));
    BuildControls();
}

CScheduleDlg::~CScheduleDlg()
{
    m_schedule.Clear();
    m_marks.clear();
}

void CScheduleDlg::BuildControls()
{
    auto* grid = new QGridLayout(this);
    auto* date = new QHBoxLayout;
    auto number = [&](QLineEdit*& edit, CSpinButtonCtrl*& spin, int length, const QString& unit) {
        edit = new QLineEdit(this);
        edit->setMaxLength(length);
        edit->setAlignment(Qt::AlignRight);
        edit->setFixedWidth(length * 12 + 14);
        spin = new CSpinButtonCtrl(this);
        spin->SetBuddy(edit, true);
        date->addWidget(edit);
        date->addWidget(spin);
        date->addWidget(new QLabel(unit, this));
    };
    number(m_year, m_yearSpin, 4, QStringLiteral("年"));
    number(m_month, m_monthSpin, 2, QStringLiteral("月"));
    number(m_day, m_daySpin, 2, QStringLiteral("日"));
    auto* previous = new QPushButton(QStringLiteral("前月 <<"), this);
    auto* today = new QPushButton(QStringLiteral("今日"), this);
    auto* next = new QPushButton(QStringLiteral(">> 翌月"), this);
    date->addWidget(previous);
    date->addWidget(today);
    date->addWidget(next);
    grid->addLayout(date, 0, 0, 1, 2);
    m_monthGrid = new QWidget(this);
    m_monthGrid->setFixedSize(360, 300);
    m_monthGrid->installEventFilter(this);
    grid->addWidget(m_monthGrid, 1, 0, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("設定一覧"), this), 1, 1);
    m_list = new QListWidget(this);
    m_list->setFont(QFont(QStringLiteral("Monospace")));
    grid->addWidget(m_list, 2, 1);
    m_delete = new QPushButton(QStringLiteral("削除"), this);
    grid->addWidget(m_delete, 3, 1);
    auto* memoRow = new QHBoxLayout;
    memoRow->addWidget(new QLabel(QStringLiteral("メモ"), this));
    m_memo = new QLineEdit(this);
    memoRow->addWidget(m_memo);
    memoRow->addWidget(new QLabel(QStringLiteral("休日"), this));
    m_holiday = new QComboBox(this);
    m_holiday->addItems(
        {QStringLiteral("設定しない"), QStringLiteral("この日だけ休み"), QStringLiteral("毎週月曜休み"),
         QStringLiteral("毎週火曜休み"), QStringLiteral("毎週水曜休み"), QStringLiteral("毎週木曜休み"),
         QStringLiteral("毎週金曜休み"), QStringLiteral("毎週土曜休み"), QStringLiteral("毎週日曜休み")});
    memoRow->addWidget(m_holiday);
    grid->addLayout(memoRow, 5, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("マーク"), this), 6, 0);
    auto* marks = new QHBoxLayout;
    m_markGrid = new QWidget(this);
    m_markGrid->setFixedSize(6 * kCellWidth + 10, 2 * kCellHeight + 10);
    m_markGrid->installEventFilter(this);
    marks->addWidget(m_markGrid);
    m_markScroll = new QScrollBar(Qt::Vertical, this);
    marks->addWidget(m_markScroll);
    auto* manage = new QPushButton(QStringLiteral("予定表の管理"), this);
    marks->addWidget(manage);
    grid->addLayout(marks, 7, 0, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("ｷｬﾝｾﾙ"));
    buttons->addButton(AppHelp::MakeHelpButton(this), QDialogButtonBox::HelpRole);
    grid->addWidget(buttons, 8, 0, 1, 2);

    connect(buttons, &QDialogButtonBox::accepted, this, &CScheduleDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CScheduleDlg::reject);
    connect(previous, &QPushButton::clicked, this, &CScheduleDlg::OnPreviousMonth);
    connect(next, &QPushButton::clicked, this, &CScheduleDlg::OnNextMonth);
    connect(today, &QPushButton::clicked, this, &CScheduleDlg::OnToday);
    connect(m_delete, &QPushButton::clicked, this, &CScheduleDlg::OnDelete);
    connect(manage, &QPushButton::clicked, this, &CScheduleDlg::OnManage);
    connect(m_list, &QListWidget::currentRowChanged, this, &CScheduleDlg::OnListSelect);
    connect(m_year, &QLineEdit::textChanged, this, &CScheduleDlg::OnYearText);
    connect(m_month, &QLineEdit::textChanged, this, &CScheduleDlg::OnMonthText);
    connect(m_day, &QLineEdit::textChanged, this, &CScheduleDlg::OnDayText);
    connect(m_memo, &QLineEdit::textEdited, this, &CScheduleDlg::OnMemo);
    connect(m_holiday, &QComboBox::activated, this, &CScheduleDlg::OnHoliday);
    connect(m_markScroll, &QScrollBar::valueChanged, this, &CScheduleDlg::OnMarkScroll);
}

void CScheduleDlg::showEvent(QShowEvent* event)
{
    if (!m_bInitialised) {
        m_bInitialised = true;
        LoadMarks();
        LoadSchedule(m_strScheduleName);
        SelectEditLine();
    }
    QDialog::showEvent(event);
}

QString CScheduleDlg::FormatLine(const EditRecord& record)
{
    const QString prefix = QString(record.restDay != 0 ? QStringLiteral("H ") : QStringLiteral("  ")) +
                           (record.HasMark() ? QStringLiteral("M ") : QStringLiteral("  "));
    return prefix + QString::asprintf("%4d/%2d/%2d ", record.year, record.month, record.day) +
           platform::ToUnicode(record.memo);
}

int CScheduleDlg::FindEntry(int year, int month, int day) const
{
    const auto& entries = m_schedule.Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const CScheduleData& e = *entries[i];
        if (e.m_nYear == year && e.m_nMonth == month && e.m_nDay == day)
            return static_cast<int>(i);
    }
    return -1;
}

void CScheduleDlg::CommitEntry(EditRecord& record)
{
    const QString line = FormatLine(record);
    const bool empty = record.memo.empty() && record.restDay == 0 && !record.HasMark();
    auto& entries = m_schedule.Entries();
    const int i = FindEntry(record.year, record.month, record.day);
    const QSignalBlocker blocker(m_list);
    if (i >= 0) {
        if (empty) {
            delete m_list->takeItem(i);
            entries.erase(entries.begin() + i);
            record.mark = nullptr;
            return;
        }
        m_list->item(i)->setText(line);
        CScheduleData& entry = *entries[static_cast<std::size_t>(i)];
        entry.m_strMemo = record.memo;
        entry.m_nRestDay = record.restDay;
        entry.m_strMarkName = record.markName;
        // The entry owns its picture; a new one replaces the old, which goes exactly once.
        if (record.newMark)
            entry.m_pMark = std::move(record.newMark);
        else if (!record.mark)
            entry.m_pMark.reset();
        record.mark = entry.m_pMark.get();
        return;
    }
    if (empty)
        return;
    auto entry = std::make_unique<CScheduleData>();
    entry->m_nYear = record.year;
    entry->m_nMonth = record.month;
    entry->m_nDay = record.day;
    entry->m_strMemo = record.memo;
    entry->m_nRestDay = record.restDay;
    entry->m_strMarkName = record.markName;
    entry->m_pMark = std::move(record.newMark);
    if (!entry->m_pMark)
        entry->m_strMarkName.clear();
    record.mark = entry->m_pMark.get();
    m_list->addItem(FormatLine(record));
    entries.push_back(std::move(entry));
}

CScheduleDlg::EditRecord CScheduleDlg::PreviousRecord() const
{
    EditRecord previous;
    previous.year = m_edit.year;
    previous.month = m_edit.month;
    previous.day = m_edit.day;
    return previous;
}

void CScheduleDlg::TakeEntryDate(const CScheduleData& entry)
{
    // A date read from a file may lie anywhere; the entry itself keeps it.
    m_edit.year = std::clamp(entry.m_nYear, kFirstYear, kLastYear);
    m_edit.month = std::clamp(entry.m_nMonth, 1, 12);
    m_edit.day = std::clamp(entry.m_nDay, 1, GetDaysInMonth(m_edit.year, m_edit.month));
}

void CScheduleDlg::LoadEditFromEntry()
{
    const int i = FindEntry(m_edit.year, m_edit.month, m_edit.day);
    m_edit.newMark.reset();
    if (i >= 0) {
        const CScheduleData& entry = *m_schedule.Entries()[static_cast<std::size_t>(i)];
        m_edit.memo = entry.m_strMemo;
        m_edit.restDay = entry.m_nRestDay;
        m_edit.markName = entry.m_strMarkName;
        m_edit.mark = entry.m_pMark.get();
    } else {
        m_edit.memo.clear();
        m_edit.restDay = 0;
        m_edit.markName.clear();
        m_edit.mark = nullptr;
    }
    ++m_nFilling;
    m_memo->setText(platform::ToUnicode(m_edit.memo));
    m_holiday->setCurrentIndex(std::clamp(m_edit.restDay, 0, 8));
    --m_nFilling;
}

void CScheduleDlg::GoToDate(EditRecord& previous)
{
    if (previous.year != m_edit.year || previous.month != m_edit.month || previous.day != m_edit.day) {
        previous.memo = platform::FromUnicode(m_memo->text());
        previous.restDay = std::max(0, m_holiday->currentIndex());
        // The previous date's picture is its entry's already: only the texts are committed here.
        const int i = FindEntry(previous.year, previous.month, previous.day);
        if (i >= 0) {
            const CScheduleData& entry = *m_schedule.Entries()[static_cast<std::size_t>(i)];
            previous.markName = entry.m_strMarkName;
            previous.mark = entry.m_pMark.get();
        }
        CommitEntry(previous);
    }
    LoadEditFromEntry();
    SetTexts();
    SelectEditLine();
    ScrollMarksToEditMark();
    m_markGrid->update();
    m_monthGrid->update();
}

void CScheduleDlg::SelectEditLine()
{
    const QString start = FormatLine(m_edit);
    const QSignalBlocker blocker(m_list);
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->text().startsWith(start, Qt::CaseInsensitive)) {
            m_list->setCurrentRow(i);
            m_delete->setEnabled(true);
            return;
        }
    }
    m_list->setCurrentRow(-1);
    m_list->clearSelection();
    m_delete->setEnabled(false);
}

void CScheduleDlg::SetTexts()
{
    ++m_nFilling;
    m_year->setText(QString::asprintf("%4d", m_edit.year));
    m_month->setText(QString::number(m_edit.month));
    m_day->setText(QString::number(m_edit.day));
    --m_nFilling;
}

void CScheduleDlg::SetSpins()
{
    ++m_nFilling;
    m_yearSpin->SetRange(kFirstYear, kLastYear);
    m_monthSpin->SetRange(1, 12);
    m_daySpin->SetRange(1, std::max(1, GetDaysInMonth(m_edit.year, m_edit.month)));
    m_yearSpin->SetPos(m_edit.year);
    m_monthSpin->SetPos(m_edit.month);
    m_daySpin->SetPos(m_edit.day);
    SetTexts();
    --m_nFilling;
}

void CScheduleDlg::LoadSchedule(const std::string& name)
{
    {
        const QSignalBlocker blocker(m_list);
        m_list->clear();
    }
    platform::Profile& profile = platform::AppProfile();
    const std::string path = m_schedule.GetFilePath(name);
    const bool exists = platform::FileExists(path);
    m_strUnreadPath.clear();
    if (!m_schedule.Load(name)) {
        if (exists) {
            // A file that is there but cannot be read is reported and never written over.
            m_strUnreadPath = path;
            DialogOpeners::ShowMessage(
                this,
                QStringLiteral("「%1」を開けませんでした。\nファイルが壊れているか、読み込めない形式です。")
                    .arg(FileDisplayName(path)));
        } else if (profile.GetProfileInt("Schedule", "DoSaved", 1) != 0 && name == DefaultNameCp932()) {
            m_schedule.Save(name);
            profile.WriteProfileInt("Schedule", "DoSaved", 0);
            m_schedule.RebuildIndex();
        }
    }
    m_edit = EditRecord{};
    {
        const QSignalBlocker blocker(m_list);
        for (const auto& entry : m_schedule.Entries()) {
            EditRecord line;
            line.year = entry->m_nYear;
            line.month = entry->m_nMonth;
            line.day = entry->m_nDay;
            line.memo = entry->m_strMemo;
            line.restDay = entry->m_nRestDay;
            line.mark = entry->m_pMark.get();
            m_list->addItem(FormatLine(line));
        }
    }
    if (!m_schedule.Entries().empty()) {
        TakeEntryDate(*m_schedule.Entries().front());
    } else {
        const QDate today = QDate::currentDate();
        m_edit.year = std::clamp(today.year(), kFirstYear, kLastYear);
        m_edit.month = today.month();
        m_edit.day = today.day();
    }
    LoadEditFromEntry();
    SetSpins();
    ScrollMarksToEditMark();
    UpdateDeleteButton();
    m_monthGrid->update();
}

void CScheduleDlg::UpdateDeleteButton()
{
    m_delete->setEnabled(m_list->currentRow() != -1 && m_list->count() > 0);
}

void CScheduleDlg::LoadMarks()
{
    m_marks.clear();
    m_nCurrentMark = -1;
    const std::string folder = platform::JoinPath(m_programFolder, "Schedule");
    QFile file(QString::fromStdString(platform::JoinPath(folder, "Schedule.mh3")));
    if (file.open(QIODevice::ReadOnly)) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_marks = LoadMarkPackage(file, folder);
        QGuiApplication::restoreOverrideCursor();
    }
    LayoutMarks();
}

std::vector<std::unique_ptr<CAlbumObj>> CScheduleDlg::LoadMarkPackage(QIODevice& file,
                                                                      const std::string& folder)
{
    std::vector<std::unique_ptr<CAlbumObj>> marks;
    ReadThumbPackage(file, [&](PackageEntry& entry) {
        const std::string name = PackageEntryLeafName(platform::DecodeStoredText(entry.name));
        // Marks are metafiles; no thumbnail of a mark comes near the size limit.
        if (!entry.hasData || !IsMetafileName(name) || entry.data.size() > kLargestThumbnail)
            return;
        auto mark = std::make_unique<CAlbumObj>();
        if (mark->AttachDib(entry.data.get()) != 1)
            return;
        entry.data.release();
        mark->m_strName = name;
        mark->m_strPath = platform::JoinPath(folder, name);
        mark->m_nMetafile = 1;
        marks.push_back(std::move(mark));
    });
    return marks;
}

void CScheduleDlg::LayoutMarks()
{
    const QRect area = m_markGrid->rect();
    m_nColumns = std::max(1, area.width() / kCellWidth);
    m_nRows = std::max(1, (25 + area.height()) / kCellHeight);
    const int count = static_cast<int>(m_marks.size());
    const int page = m_nColumns * m_nRows;
    m_nScrollMax = count < page ? 0 : (count + m_nColumns - page - 1) / m_nColumns;
    m_nScrollPos = std::clamp(std::max(m_nCurrentMark, 0) / m_nColumns, 0, m_nScrollMax);
    m_nFirstVisible = m_nScrollPos * m_nColumns;
    const QSignalBlocker blocker(m_markScroll);
    m_markScroll->setRange(0, m_nScrollMax);
    m_markScroll->setPageStep(m_nRows);
    m_markScroll->setValue(m_nScrollPos);
    m_markScroll->setVisible(count > page);
}

void CScheduleDlg::ScrollMarksToEditMark()
{
    if (!m_edit.HasMark() || m_marks.empty()) {
        m_nCurrentMark = 0;
    } else {
        for (std::size_t k = 0; k < m_marks.size(); ++k) {
            if (m_marks[k]->m_strName == m_edit.markName) {
                m_nCurrentMark = static_cast<int>(k);
                break;
            }
        }
    }
    m_nScrollPos = std::clamp(m_nCurrentMark / m_nColumns, 0, m_nScrollMax);
    m_nFirstVisible = m_nScrollPos * m_nColumns;
    const QSignalBlocker blocker(m_markScroll);
    m_markScroll->setValue(m_nScrollPos);
}

void CScheduleDlg::OnMarkScroll(int position)
{
    const int clamped = std::clamp(position, 0, m_nScrollMax);
    if (clamped == m_nScrollPos)
        return;
    m_nScrollPos = clamped;
    m_nFirstVisible = m_nScrollPos * m_nColumns;
    m_markGrid->update();
}

CScheduleDlg::MonthGeometry CScheduleDlg::GetMonthGeometry() const
{
    MonthGeometry g;
    g.area = m_monthGrid->rect().adjusted(3, 3, -3, -3);
    g.cellWidth = std::max(1, g.area.width() / 7);
    g.cellHeight = std::max(1, g.area.height() / 7);
    g.origin = g.area.topLeft() +
               QPoint((g.area.width() - 7 * g.cellWidth) / 2, (g.area.height() - 7 * g.cellHeight) / 2);
    const QDate first(m_edit.year, m_edit.month, 1);
    g.firstColumn = first.isValid() ? first.dayOfWeek() % 7 : 0;
    return g;
}

int CScheduleDlg::HitTestCalendar(QPoint point) const
{
    const MonthGeometry g = GetMonthGeometry();
    const QPoint p = point - g.origin;
    if (p.x() < 0 || p.y() < 0)
        return 0;
    const int column = p.x() / g.cellWidth;
    const int row = p.y() / g.cellHeight;
    if (column >= 7 || row < 1 || row >= 7)
        return 0;
    const int day = (row - 1) * 7 + column - g.firstColumn + 1;
    return day >= 1 && day <= GetDaysInMonth(m_edit.year, m_edit.month) ? day : 0;
}

int CScheduleDlg::HitTestMarks(QPoint point) const
{
    const QRect area = m_markGrid->rect().adjusted(1, 1, -1, -1);
    if (!area.contains(point))
        return -1;
    const int column = (point.x() - area.left() - 4) / kCellWidth;
    const int row = (point.y() - area.top() - 4) / kCellHeight;
    if (point.x() - area.left() - 4 < 0 || point.y() - area.top() - 4 < 0 || column >= m_nColumns)
        return -1;
    const int index = m_nFirstVisible + row * m_nColumns + column;
    return index < static_cast<int>(m_marks.size()) ? index : -1;
}

void CScheduleDlg::AfterDateChange(EditRecord& previous)
{
    GoToDate(previous);
    SetSpins();
    m_monthGrid->update();
}

void CScheduleDlg::ChangeMonth(int delta)
{
    EditRecord previous = PreviousRecord();
    int months = m_edit.year * 12 + m_edit.month - 1 + delta;
    m_edit.year = months / 12;
    m_edit.month = months % 12 + 1;
    m_edit.day = std::clamp(m_edit.day, 1, GetDaysInMonth(m_edit.year, m_edit.month));
    AfterDateChange(previous);
}

void CScheduleDlg::OnPreviousMonth()
{
    if (m_edit.year * 12 + m_edit.month > kFirstYear * 12 + 1)
        ChangeMonth(-1);
}

void CScheduleDlg::OnNextMonth()
{
    if (m_edit.year * 12 + m_edit.month < kLastYear * 12 + 12)
        ChangeMonth(1);
}

void CScheduleDlg::OnToday()
{
    EditRecord previous = PreviousRecord();
    const QDate today = QDate::currentDate();
    m_edit.year = std::clamp(today.year(), kFirstYear, kLastYear);
    m_edit.month = today.month();
    m_edit.day = today.day();
    AfterDateChange(previous);
}

void CScheduleDlg::OnCalendarClick(QPoint point)
{
    const int day = HitTestCalendar(point);
    if (day < 1)
        return;
    EditRecord previous = PreviousRecord();
    m_edit.day = day;
    AfterDateChange(previous);
}

void CScheduleDlg::OnListSelect()
{
    const int row = m_list->currentRow();
    m_delete->setEnabled(row != -1);
    if (row < 0 || row >= static_cast<int>(m_schedule.Entries().size()))
        return;
    EditRecord previous = PreviousRecord();
    TakeEntryDate(*m_schedule.Entries()[static_cast<std::size_t>(row)]);
    AfterDateChange(previous);
}

void CScheduleDlg::RestoreCaret(QLineEdit* edit, int start, int length)
{
    if (start < 0)
        edit->setCursorPosition(std::min(edit->cursorPosition(), static_cast<int>(edit->text().size())));
    else
        edit->setSelection(std::min(start, static_cast<int>(edit->text().size())), length);
}

void CScheduleDlg::OnYearText()
{
    if (m_nFilling > 0 || !isVisible())
        return;
    const QString text = m_year->text();
    const int typed = Number(text);
    if (!((typed >= kFirstYear && typed <= kLastYear) || text.size() > 3) || typed == m_edit.year)
        return;
    const int caret = m_year->cursorPosition();
    EditRecord previous = PreviousRecord();
    const int year = std::clamp(typed, kFirstYear, kLastYear);
    m_edit.year = year;
    m_edit.day = std::min(m_edit.day, GetDaysInMonth(m_edit.year, m_edit.month));
    GoToDate(previous);
    SetSpins();
    if (year != typed)
        RestoreCaret(m_year, -1, 0);
    else
        m_year->setCursorPosition(std::min(caret, static_cast<int>(m_year->text().size())));
    m_monthGrid->update();
}

void CScheduleDlg::OnMonthText()
{
    if (m_nFilling > 0 || !isVisible())
        return;
    const QString text = m_month->text();
    const int typed = Number(text);
    if (!((typed >= 1 && typed <= 12) || (!text.isEmpty() && text != QStringLiteral(" "))) ||
        typed == m_edit.month)
        return;
    const int caret = m_month->cursorPosition();
    EditRecord previous = PreviousRecord();
    m_edit.month = std::clamp(typed, 1, 12);
    m_edit.day = std::min(m_edit.day, GetDaysInMonth(m_edit.year, m_edit.month));
    GoToDate(previous);
    SetSpins();
    m_month->setCursorPosition(std::min(caret, static_cast<int>(m_month->text().size())));
    m_monthGrid->update();
}

void CScheduleDlg::OnDayText()
{
    if (m_nFilling > 0 || !isVisible())
        return;
    const QString text = m_day->text();
    const int typed = Number(text);
    if (!((typed >= 1 && typed <= 31) || (!text.isEmpty() && text != QStringLiteral(" "))) ||
        typed == m_edit.day)
        return;
    const int caret = m_day->cursorPosition();
    EditRecord previous = PreviousRecord();
    m_edit.day = std::clamp(typed, 1, std::max(1, GetDaysInMonth(m_edit.year, m_edit.month)));
    GoToDate(previous);
    ++m_nFilling;
    m_daySpin->SetPos(m_edit.day);
    if (m_edit.day != typed)
        m_day->setText(QString::number(m_edit.day));
    --m_nFilling;
    m_day->setCursorPosition(std::min(caret, static_cast<int>(m_day->text().size())));
    m_monthGrid->update();
}

void CScheduleDlg::OnMemo()
{
    m_edit.memo = platform::FromUnicode(m_memo->text());
    CommitEntry(m_edit);
    SelectEditLine();
    m_monthGrid->update();
}

void CScheduleDlg::OnHoliday()
{
    m_edit.restDay = std::max(0, m_holiday->currentIndex());
    m_edit.memo = platform::FromUnicode(m_memo->text());
    CommitEntry(m_edit);
    SelectEditLine();
    m_monthGrid->update();
}

void CScheduleDlg::OnMarkClick(QPoint point)
{
    const int k = HitTestMarks(point);
    if (k < 0)
        return;
    m_edit.mark = nullptr;
    m_edit.newMark.reset();
    m_edit.markName.clear();
    m_nCurrentMark = 0;
    if (k > 0) {
        auto mark = std::make_unique<CWMF>();
        if (mark->Load(m_marks[static_cast<std::size_t>(k)]->m_strPath) == 0 && mark->HasBits()) {
            m_edit.newMark = std::move(mark);
            m_edit.markName = m_marks[static_cast<std::size_t>(k)]->m_strName;
            m_nCurrentMark = k;
        }
    }
    m_edit.memo = platform::FromUnicode(m_memo->text());
    m_edit.restDay = std::max(0, m_holiday->currentIndex());
    CommitEntry(m_edit);
    SelectEditLine();
    m_markGrid->update();
    m_monthGrid->update();
}

void CScheduleDlg::OnDelete()
{
    const QString question = QString::asprintf("%04d/%02d/%02d ", m_edit.year, m_edit.month, m_edit.day) +
                             QStringLiteral("のデータを削除します。\nよろしいですか？");
    if (!DialogOpeners::AskYesNo(this, question))
        return;
    const int i = FindEntry(m_edit.year, m_edit.month, m_edit.day);
    if (i >= 0) {
        const QSignalBlocker blocker(m_list);
        delete m_list->takeItem(i);
        m_schedule.Entries().erase(m_schedule.Entries().begin() + i);
    }
    m_edit.mark = nullptr;
    m_edit.newMark.reset();
    m_edit.markName.clear();
    EditRecord same = PreviousRecord();
    GoToDate(same);
    m_markGrid->update();
    m_monthGrid->update();
}

bool CScheduleDlg::SaveSchedule()
{
    // An unread file that went away meanwhile has nothing left to keep.
    if (!m_strUnreadPath.empty() && !platform::EntryExists(m_strUnreadPath))
        m_strUnreadPath.clear();
    if (!m_strUnreadPath.empty()) {
        // Nothing entered in place of the unread schedule: its file stays as it is.
        if (m_schedule.Entries().empty())
            return true;
        const std::string aside = platform::KeepUnreadFileAside(m_strUnreadPath);
        if (aside.empty()) {
            DialogOpeners::ShowMessage(
                this, QStringLiteral("「%1」を保存できませんでした。").arg(FileDisplayName(m_strUnreadPath)));
            return false;
        }
        DialogOpeners::ShowMessage(this, QStringLiteral("読み込めなかった「%1」は「%2」として残しました。")
                                             .arg(FileDisplayName(m_strUnreadPath), FileDisplayName(aside)));
        m_strUnreadPath.clear();
    }
    if (m_schedule.Save(m_strScheduleName))
        return true;
    DialogOpeners::ShowMessage(this, QStringLiteral("「%1」を保存できませんでした。")
                                         .arg(FileDisplayName(m_schedule.GetFilePath(m_strScheduleName))));
    return false;
}

void CScheduleDlg::OnManage()
{
    if (!SaveSchedule())
        return;
    std::string name = m_strScheduleName;
    bool chosen = false;
    if (runFileDialog) {
        chosen = runFileDialog(m_schedule, &name);
    } else {
        CScheduleFileDlg dialog(this);
        dialog.m_pSchedule = &m_schedule;
        dialog.m_strName = name;
        chosen = dialog.exec() == QDialog::Accepted;
        name = dialog.m_strName;
    }
    if (!chosen)
        return;
    m_schedule.RebuildIndex();
    m_strScheduleName = name;
    LoadSchedule(name);
    SelectEditLine();
    m_monthGrid->update();
}

void CScheduleDlg::accept()
{
    // No OK follows a save that did not happen.
    if (!SaveSchedule())
        return;
    QDialog::accept();
}

bool CScheduleDlg::eventFilter(QObject* watched, QEvent* event)
{
    const bool month = watched == m_monthGrid;
    const bool marks = watched == m_markGrid;
    if (!month && !marks)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::Paint) {
        const QImage image = month ? RenderMonthGrid() : RenderMarkGrid();
        QPainter painter(static_cast<QWidget*>(watched));
        painter.drawImage(0, 0, image);
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return true;
        if (month)
            OnCalendarClick(mouse->position().toPoint());
        else
            OnMarkClick(mouse->position().toPoint());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

QImage CScheduleDlg::RenderMonthGrid()
{
    QImage image(m_monthGrid->size(), QImage::Format_RGB32);
    image.fill(palette().color(QPalette::Button));
    const MonthGeometry g = GetMonthGeometry();
    const int d = std::min(g.cellWidth, g.cellHeight);
    const int days = GetDaysInMonth(m_edit.year, m_edit.month);
    bool weeklyRest[7] = {};
    for (const auto& entry : m_schedule.Entries()) {
        if (entry->m_nMonth == m_edit.month && entry->m_nRestDay >= 2 && entry->m_nRestDay <= 8)
            weeklyRest[entry->m_nRestDay == 8 ? 0 : entry->m_nRestDay - 1] = true;
    }
    auto cellRect = [&g](int row, int column) {
        return QRect(g.origin.x() + column * g.cellWidth, g.origin.y() + row * g.cellHeight, g.cellWidth,
                     g.cellHeight);
    };
    struct MarkCell
    {
        QRect rect;
        const CWMF* mark;
    };
    std::vector<MarkCell> markCells;
    {
        QPainter painter(&image);
        QFont header = font();
        header.setPixelSize(std::max(1, d / 2));
        header.setBold(true);
        painter.setFont(header);
        const char* names[] = {"日", "月", "火", "水", "木", "金", "土"};
        for (int u = 0; u < 7; ++u) {
            const QRect cell = cellRect(0, u);
            painter.fillRect(cell, QColor(192, 255, 192));
            painter.setPen(u == 0 ? Qt::red : u == 6 ? Qt::blue : Qt::black);
            painter.drawText(cell, Qt::AlignCenter, QString::fromUtf8(names[u]));
        }
        QFont dayFont = font();
        dayFont.setPixelSize(std::max(1, d / 3));
        dayFont.setBold(true);
        for (int day = 1; day <= days; ++day) {
            const int index = g.firstColumn + day - 1;
            const int column = index % 7;
            const QRect cell = cellRect(1 + index / 7, column);
            const int i = FindEntry(m_edit.year, m_edit.month, day);
            const CScheduleData* entry =
                i >= 0 ? m_schedule.Entries()[static_cast<std::size_t>(i)].get() : nullptr;
            const bool red = (entry && entry->m_nRestDay == 1) || weeklyRest[column] ||
                             GetHolidayOfDate(m_edit.year, m_edit.month, day);
            painter.fillRect(cell, day == m_edit.day ? QColor(192, 192, 255) : QColor(Qt::white));
            const QRect inner = cell.adjusted(2, 2, -2, -2);
            painter.setFont(dayFont);
            painter.setPen(column == 0 || red ? Qt::red : column == 6 ? Qt::blue : Qt::black);
            painter.drawText(inner, Qt::AlignLeft | Qt::AlignTop, QString::asprintf("%2d", day));
            if (!entry)
                continue;
            if (entry->m_pMark)
                markCells.push_back({QRect(inner.left() + inner.width() / 2, inner.top(), inner.width() / 2,
                                           inner.height() / 2),
                                     entry->m_pMark.get()});
            if (!entry->m_strMemo.empty()) {
                QFont memoFont = font();
                const int length = static_cast<int>(entry->m_strMemo.size());
                memoFont.setPixelSize(std::max(4, std::min(d / 3, inner.width() / length * 2)));
                painter.setFont(memoFont);
                painter.setPen(Qt::black);
                painter.drawText(
                    QRect(inner.left(), inner.top() + inner.height() / 2, inner.width(), inner.height() / 2),
                    Qt::AlignLeft | Qt::AlignVCenter, platform::ToUnicode(entry->m_strMemo));
            }
        }
    }
    {
        platform::DeviceContext dc(image);
        for (const MarkCell& cell : markCells) {
            const RECT box = cell.mark->GetBox();
            const int w = box.right - box.left;
            const int h = box.bottom - box.top;
            QRect target = cell.rect;
            if (w > 0 && h > 0) {
                // The limiting side fills its room; the other keeps the aspect, rounded to a pixel.
                const double scale = std::min(double(target.width()) / w, double(target.height()) / h);
                const int tw = static_cast<int>(w * scale + 0.5);
                const int th = static_cast<int>(h * scale + 0.5);
                target = QRect(target.left() + (target.width() - tw) / 2,
                               target.top() + (target.height() - th) / 2, tw, th);
            }
            cell.mark->Play(dc, RECT{target.left(), target.top(), target.right() + 1, target.bottom() + 1});
        }
    }
    QPainter painter(&image);
    painter.setPen(Qt::black);
    for (int k = 0; k <= 7; ++k) {
        painter.drawLine(g.origin.x(), g.origin.y() + k * g.cellHeight, g.origin.x() + 7 * g.cellWidth,
                         g.origin.y() + k * g.cellHeight);
        painter.drawLine(g.origin.x() + k * g.cellWidth, g.origin.y(), g.origin.x() + k * g.cellWidth,
                         g.origin.y() + 7 * g.cellHeight);
    }
    return image;
}

QImage CScheduleDlg::RenderMarkGrid()
{
    QImage image(m_markGrid->size(), QImage::Format_RGB32);
    image.fill(palette().color(QPalette::Window));
    const QRect area = m_markGrid->rect().adjusted(1, 1, -1, -1);
    if (m_marks.empty()) {
        QPainter painter(&image);
        painter.fillRect(area, palette().color(QPalette::Base).darker(105));
        return image;
    }
    {
        QPainter painter(&image);
        painter.fillRect(area, Qt::white);
        painter.setClipRect(area);
        for (int row = 0; row < m_nRows; ++row) {
            for (int column = 0; column < m_nColumns; ++column) {
                const int index = m_nFirstVisible + row * m_nColumns + column;
                if (index >= static_cast<int>(m_marks.size()))
                    break;
                const QRect box(area.left() + 4 + column * kCellWidth, area.top() + 4 + row * kCellHeight,
                                kCellWidth, kCellHeight);
                if (index == m_nCurrentMark) {
                    painter.fillRect(box, Qt::black);
                    painter.fillRect(box.adjusted(2, 2, -2, -2), QColor(0, 255, 255));
                }
            }
        }
    }
    platform::DeviceContext dc(image);
    dc.IntersectClipRect(area.left(), area.top(), area.right() + 1, area.bottom() + 1);
    for (int row = 0; row < m_nRows; ++row) {
        for (int column = 0; column < m_nColumns; ++column) {
            const int index = m_nFirstVisible + row * m_nColumns + column;
            if (index >= static_cast<int>(m_marks.size()))
                break;
            const CAlbumObj& mark = *m_marks[static_cast<std::size_t>(index)];
            QRect box = QRect(area.left() + 4 + column * kCellWidth, area.top() + 4 + row * kCellHeight,
                              kCellWidth, kCellHeight)
                            .adjusted(6, 6, -6, -6);
            if (mark.GetWidth() > 0 && mark.GetHeight() > 0) {
                const double scale =
                    std::min(double(box.width()) / mark.GetWidth(), double(box.height()) / mark.GetHeight());
                const int tw = static_cast<int>(mark.GetWidth() * scale);
                const int th = static_cast<int>(mark.GetHeight() * scale);
                box = QRect(box.left() + (box.width() - tw) / 2, box.top() + (box.height() - th) / 2, tw, th);
            }
            mark.DrawThumbnail(dc, RECT{box.left(), box.top(), box.right() + 1, box.bottom() + 1});
        }
    }
    return image;
}
