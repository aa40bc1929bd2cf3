#pragma once

#include "browser/AlbumObj.h"
#include "calendar/ScheduleDataArray.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCalendarMonthGrid;
class CSpinButtonCtrl;
class CWMF;
class QComboBox;
class QIODevice;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;

// "予定表": edits one named schedule on a month grid: per date a memo, a rest-day kind and a mark
// picture, applied at once to the dialog's copy of the schedule. OK saves it to its file; "予定表の
// 管理" saves it and opens the schedule file dialog.
class CScheduleDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kMarkWidth = 40;
    static constexpr int kMarkHeight = 38;
    static constexpr int kCellWidth = kMarkWidth + 12;
    static constexpr int kCellHeight = kMarkHeight + 12;
    static constexpr int kFirstYear = 2001;
    static constexpr int kLastYear = 2037;

    // The chosen date with what is entered for it. The picture is the entry's, or a new one not yet
    // handed to an entry.
    struct EditRecord
    {
        int year = 0;
        int month = 0;
        int day = 0;
        std::string memo; // CP932
        int restDay = 0;
        std::string markName;
        const CWMF* mark = nullptr;
        std::unique_ptr<CWMF> newMark;
        bool HasMark() const { return mark != nullptr || newMark != nullptr; }
    };

    // workFolder holds the schedule files, programFolder the "Schedule" folder of marks (UTF-8).
    CScheduleDlg(const std::string& workFolder, const std::string& programFolder, QWidget* parent = nullptr);
    ~CScheduleDlg() override;

    // Set by the caller before the dialog runs (CP932); after OK the schedule saved.
    std::string m_strScheduleName;

    // The schedule file dialog unless replaced (tests): true on OK with *name chosen.
    std::function<bool(CScheduleDataArray& schedule, std::string* name)> runFileDialog;

    static QString FormatLine(const EditRecord& record);
    int FindEntry(int year, int month, int day) const;
    void CommitEntry(EditRecord& record);
    void GoToDate(EditRecord& previous);
    void LoadSchedule(const std::string& name);
    void LoadMarks();
    // Reads a mark package: the metafile entries of a thumbnail package, as album entries whose path
    // is folder + the entry's name. A damaged stream ends the reading with the marks read so far.
    static std::vector<std::unique_ptr<CAlbumObj>> LoadMarkPackage(QIODevice& file,
                                                                   const std::string& folder);
    void LayoutMarks();
    void ScrollMarksToEditMark();
    // The day under a point of the month grid, 0 for none.
    int HitTestCalendar(QPoint point) const;
    // The mark under a point of the mark grid, -1 for none.
    int HitTestMarks(QPoint point) const;

    void OnPreviousMonth();
    void OnNextMonth();
    void OnToday();
    void OnCalendarClick(QPoint point);
    void OnListSelect();
    void OnMarkClick(QPoint point);
    void OnDelete();
    void OnManage();
    void accept() override;

    // Controls and state for the owner and tests.
    QLineEdit* YearEdit() const { return m_year; }
    QLineEdit* MonthEdit() const { return m_month; }
    QLineEdit* DayEdit() const { return m_day; }
    CSpinButtonCtrl* YearSpin() const { return m_yearSpin; }
    CSpinButtonCtrl* DaySpin() const { return m_daySpin; }
    QLineEdit* MemoEdit() const { return m_memo; }
    QComboBox* HolidayList() const { return m_holiday; }
    QListWidget* EntryList() const { return m_list; }
    QPushButton* DeleteButton() const { return m_delete; }
    QWidget* MonthGrid() const { return m_monthGrid; }
    QWidget* MarkGrid() const { return m_markGrid; }
    QScrollBar* MarkScroll() const { return m_markScroll; }
    const EditRecord& GetEditRecord() const { return m_edit; }
    CScheduleDataArray& Schedule() { return m_schedule; }
    const std::vector<std::unique_ptr<CAlbumObj>>& Marks() const { return m_marks; }
    int CurrentMark() const { return m_nCurrentMark; }
    int FirstVisibleMark() const { return m_nFirstVisible; }
    // The month grid and the mark grid as they are painted.
    QImage RenderMonthGrid();
    QImage RenderMarkGrid();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void SetTexts();
    void SetSpins();
    void UpdateDeleteButton();
    void SelectEditLine();
    void OnYearText();
    void OnMonthText();
    void OnDayText();
    void OnMemo();
    void OnHoliday();
    void OnMarkScroll(int position);
    void ChangeMonth(int delta);
    void AfterDateChange(EditRecord& previous);
    EditRecord PreviousRecord() const;
    // The edit date becomes the entry's date, held within the years the dialog shows.
    void TakeEntryDate(const CScheduleData& entry);
    void LoadEditFromEntry();
    bool SaveSchedule();
    void RestoreCaret(QLineEdit* edit, int start, int length);
    struct MonthGeometry
    {
        QRect area;
        int cellWidth;
        int cellHeight;
        QPoint origin;
        int firstColumn;
    };
    MonthGeometry GetMonthGeometry() const;
    void PaintMonthGrid(QPainter& painter);
    void PaintMarkGrid(QPainter& painter);

    std::string m_workFolder;
    std::string m_programFolder;
    CScheduleDataArray m_schedule;
    // The file of the schedule being edited when it is there but could not be read; it is set aside
    // before anything is saved in its place.
    std::string m_strUnreadPath;
    EditRecord m_edit;
    std::vector<std::unique_ptr<CAlbumObj>> m_marks;
    int m_nCurrentMark = -1;
    int m_nColumns = 1;
    int m_nRows = 1;
    int m_nScrollMax = 0;
    int m_nScrollPos = 0;
    int m_nFirstVisible = 0;
    bool m_bInitialised = false;
    int m_nFilling = 0;

    QLineEdit* m_year = nullptr;
    QLineEdit* m_month = nullptr;
    QLineEdit* m_day = nullptr;
    CSpinButtonCtrl* m_yearSpin = nullptr;
    CSpinButtonCtrl* m_monthSpin = nullptr;
    CSpinButtonCtrl* m_daySpin = nullptr;
    QWidget* m_monthGrid = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_delete = nullptr;
    QLineEdit* m_memo = nullptr;
    QComboBox* m_holiday = nullptr;
    QWidget* m_markGrid = nullptr;
    QScrollBar* m_markScroll = nullptr;
};
