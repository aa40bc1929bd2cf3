// The calendar commands of the layout view and the main frame's schedule: inserting calendars through
// the sheet, re-dating, copying a calendar's look, the calendar pane and the current schedule.
#include "app/FrameTestSupport.h"

#include "calendar/KxCalendarParts.h"
#include "calendar/PondrelMonthParts.h"
#include "calendar/PondrelYearParts.h"
#include "calendar/ScheduleData.h"
#include "calendar/ScheduleDataArray.h"
#include "calendar/dialogs/CalendarFormat.h"
#include "calendar/dialogs/CalendarSheet.h"
#include "calendar/dialogs/ScheduleDlg.h"
#include "edit/NewTextSheet.h"
#include "edit/PondrelEvent.h"
#include "app/LayoutViewInput.h"
#include "calendar/CalendarDates.h"
#include "model/KxRectParts.h"
#include "support/ModalTestSupport.h"
#include "ui/FontInputPage.h"
#include "ui/FontSheet.h"
#include "ui/NewTextFontSheet.h"
#include "model/KxPartsContainer.h"
#include "platform/cp932/Cp932.h"
#include "platform/gdi/DeviceContext.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QLineEdit>
#include <QTest>

#include <cmath>

namespace {

using frametest::FrameTest;
using frametest::ProcessEvents;

// A layout view on a new document without a main frame. Dialogs are replaced by the view's hooks,
// and the status texts are collected by pane number in panes.
class CalendarViewTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        ASSERT_TRUE(m_doc.OnNewDocument());
        view = std::make_unique<CPondrelView>();
        // A fixed resolution keeps the view's measures independent of the screen the test runs on.
        view->SetResolution(96, 96);
        // Connected before the document is set, so texts sent during the set-up are collected as
        // well.
        QObject::connect(view.get(), &CPondrelView::statusTextChanged, view.get(),
                         [this](int pane, const QString& text) { panes[pane] = text; });
        view->SetDocument(&m_doc);
        view->resize(640, 480);
        view->show();
        ProcessEvents();
        view->OnInitialUpdate(0);
    }
    // Inserts calendars as if the sheet closed with OK on these settings.
    void Insert(int count, int year, int month, int unit, int day = 1)
    {
        // Captures by value: the hook stays in the view after Insert has returned, when references
        // to its arguments would be dangling.
        view->runCalendarSheet = [=](CCalendarSheet& sheet) {
            EXPECT_TRUE(sheet.IsNewCalendar());
            // The count goes in as the text of the sheet's field, while the date and unit go
            // straight into the style of the calendar being edited.
            sheet.FormatPage().m_strCount = QString::number(count);
            CALENDAR_STYLE& style = sheet.WorkingPart().m_style;
            style.year = year;
            style.month = month;
            style.day = day;
            style.unit = unit;
            return true;
        };
        view->OnCommand(CPondrelView::kInsertCalendarCommand);
    }
    // Returns the calendars in the order they were inserted, so index k is the k-th calendar of
    // the grid; parts of other kinds are left out.
    std::vector<CKxCalendarParts*> Calendars()
    {
        std::vector<CKxCalendarParts*> out;
        for (CKxParts* part : Page()->GetParts()) {
            if (auto* calendar = dynamic_cast<CKxCalendarParts*>(part))
                out.push_back(calendar);
        }
        // The page holds the newest first.
        std::reverse(out.begin(), out.end());
        return out;
    }
    static DRect Box(CKxParts* part) { return CPondrelView::PartBounds(part); }
    CKxPartsContainer* Page() { return view->GetPage(); }
    CPondrelDoc& Doc() { return m_doc; }

    std::unique_ptr<CPondrelView> view;
    QString panes[9];

private:
    CPondrelDoc m_doc;
};

} // namespace

// Checks the division of a page of 2000 x 3000 without a view.
TEST(CalendarGrid, TheBestColumnsGiveTheLargestCell)
{
    struct Case
    {
        int n;
        int columns;
        int rows;
        double size;
    };
    // One and two calendars get 1000, half the page's shorter side. For 4 and 12 the width
    // decides: 2 columns of 720 and 3 columns of 480 both add up to 1440.
    const Case cases[] = {{1, 1, 1, 1000.0}, {4, 2, 2, 720.0}, {2, 1, 2, 1000.0}, {12, 3, 4, 480.0}};
    for (const Case& c : cases) {
        const CPondrelView::CalendarGrid grid = CPondrelView::CalendarGridFor(c.n, 2000.0, 3000.0);
        EXPECT_EQ(grid.columns, c.columns) << c.n;
        EXPECT_EQ(grid.rows, c.rows) << c.n;
        EXPECT_NEAR(grid.size, c.size, 1e-9) << c.n;
    }
}

// Calendar k of a series is dated from the start date by its unit, and the unit itself may change
// from one to the next.
TEST(CalendarGrid, NewCalendarsAreDatedByTheirUnit)
{
    struct Case
    {
        int unit;
        int k;
        int year, month, day;
        int wantYear, wantMonth, wantDay, wantUnit;
    };
    // Unit 0 steps by months: 11 after 2010-12 is 2011-11. Units 1 and 2 alternate, two calendars
    // to a month, so k = 3 from 2010-05 is the second of June. Unit 3 steps by weeks: 14 days
    // after 2010-12-25 is 2011-01-08.
    const Case cases[] = {
        {0, 11, 2010, 12, 1, 2011, 11, 1, 0}, {0, 1, 2010, 12, 1, 2011, 1, 1, 0},
        {1, 0, 2010, 5, 1, 2010, 5, 1, 1},    {1, 1, 2010, 5, 1, 2010, 5, 1, 2},
        {1, 3, 2010, 5, 1, 2010, 6, 1, 2},    {2, 1, 2010, 5, 1, 2010, 6, 1, 1},
        {3, 2, 2010, 12, 25, 2011, 1, 8, 3},
    };
    for (const Case& c : cases) {
        CKxCalendarParts part;
        // SetCalendarDate has no argument for the unit, so it must be in the part's style before
        // the call.
        part.m_style.unit = c.unit;
        part.m_style.day = c.day;
        CPondrelView::SetCalendarDate(part, c.k, c.year, c.month, c.day);
        EXPECT_EQ(part.m_style.year, c.wantYear) << c.unit << "/" << c.k;
        EXPECT_EQ(part.m_style.month, c.wantMonth) << c.unit << "/" << c.k;
        EXPECT_EQ(part.m_style.unit, c.wantUnit) << c.unit << "/" << c.k;
        // The day is compared for the weekly unit alone; the wantDay of the other cases is not
        // used.
        if (c.unit == 3) {
            EXPECT_EQ(part.m_style.day, c.wantDay);
        }
    }
}

TEST_F(CalendarViewTest, OneCalendarIsHalfThePageAndCentred)
{
    Insert(1, 2015, 8, 0);
    const auto calendars = Calendars();
    ASSERT_EQ(calendars.size(), 1u);
    DPoint page;
    Doc().GetPageSize(&page, Page());
    const DRect box = Box(calendars[0]);
    EXPECT_NEAR(box.right - box.left, std::min(page.x, page.y) / 2, 1e-6);
    // The origin of the page's coordinates is its centre, so a centred box has its middle at 0, 0.
    EXPECT_NEAR((box.left + box.right) / 2, 0.0, 1e-6);
    EXPECT_NEAR((box.top + box.bottom) / 2, 0.0, 1e-6);
    EXPECT_TRUE(view->IsSelected(calendars[0]));
    EXPECT_EQ(panes[CPondrelView::kCalendarPane], QStringLiteral("2015年8月"));
}

TEST_F(CalendarViewTest, TwelveCalendarsFillAGridFromTheChosenMonth)
{
    Insert(12, 2010, 12, 0);
    const auto calendars = Calendars();
    ASSERT_EQ(calendars.size(), 12u);
    // Twelve months from December 2010 end in November 2011, so the series has to cross the year
    // once.
    EXPECT_EQ(calendars.front()->m_style.month, 12);
    EXPECT_EQ(calendars.back()->m_style.year, 2011);
    EXPECT_EQ(calendars.back()->m_style.month, 11);
    DPoint page;
    Doc().GetPageSize(&page, Page());
    const CPondrelView::CalendarGrid grid = CPondrelView::CalendarGridFor(12, page.x, page.y);
    // A calendar takes up nine tenths of its cell, so the cell follows from the size: 480 belongs
    // to a cell of 533.3.
    const double cell = grid.size / 0.9;
    for (int k = 0; k < 12; ++k) {
        const DRect box = Box(calendars[static_cast<std::size_t>(k)]);
        // Cells fill row by row from the top left of a grid centred on the origin. With three
        // columns, k = 4 lies in column 1 of row 1, both counted from 0; the box starts 0.05 of
        // the size inside the cell.
        EXPECT_NEAR(box.left, -grid.columns * cell / 2 + cell * (k % grid.columns) + 0.05 * grid.size, 1e-6)
            << k;
        EXPECT_NEAR(box.top, -grid.rows * cell / 2 + cell * (k / grid.columns) + 0.05 * grid.size, 1e-6) << k;
    }
    // One undo point takes all of them away.
    view->OnCommand(CPondrelView::kUndoCommand);
    EXPECT_TRUE(Calendars().empty());
}

TEST_F(CalendarViewTest, ACancelledSheetAddsNothing)
{
    view->runCalendarSheet = [](CCalendarSheet&) { return false; };
    view->OnCommand(CPondrelView::kInsertCalendarCommand);
    EXPECT_TRUE(Page()->GetParts().empty());
}

// Re-dating moves parts by the distance between the old and the new start, so calendars in a
// series keep their spacing.
TEST_F(CalendarViewTest, ReDatingShiftsCalendarsAndYearAndMonthParts)
{
    Insert(2, 2010, 11, 0);
    auto* year = new CPondrelYearParts;
    year->SetYear(2010);
    auto* month = new CPondrelMonthParts;
    month->SetMonth(11);
    Page()->AddPart(year);
    Page()->AddPart(month);
    // With nothing selected the command is still enabled and reaches the calendars as well as the
    // year and month parts.
    view->DeselectAll();
    bool enabled = false;
    bool checked = false;
    ASSERT_TRUE(view->OnUpdateCommand(CPondrelView::kChangeYearMonthCommand, &enabled, &checked));
    EXPECT_TRUE(enabled);
    view->askYearMonth = [](int& y, int& m) {
        y = 2012;
        m = 2;
        return true;
    };
    view->OnCommand(CPondrelView::kChangeYearMonthCommand);
    const auto calendars = Calendars();
    // From 2010-11 to 2012-02 is 15 months. The second calendar, at 2010-12, therefore lands on
    // 2012-03.
    EXPECT_EQ(calendars[0]->m_style.year, 2012);
    EXPECT_EQ(calendars[0]->m_style.month, 2);
    EXPECT_EQ(calendars[1]->m_style.month, 3);
    EXPECT_EQ(year->m_nValue, 2012);
    EXPECT_EQ(month->m_nValue, 2);

    // Year and month parts alone count from 2001-01.
    Page()->Select(year, false);
    Page()->Select(month, false);
    view->askYearMonth = [](int& y, int& m) {
        y = 2003;
        m = 4;
        return true;
    };
    view->OnCommand(CPondrelView::kChangeYearMonthCommand);
    // From 2001-01 to 2003-04 is two years and three months, so the year 2012 becomes 2014 and the
    // month 2 becomes 5.
    EXPECT_EQ(year->m_nValue, 2014);
    EXPECT_EQ(month->m_nValue, 5);
}

TEST_F(CalendarViewTest, CopyingPropertiesKeepsEachDateAndTakesTheSourcesSize)
{
    // The target is May 2010 and the source June, so a copied month would show in the check of the
    // target's date.
    Insert(2, 2010, 5, 0);
    auto calendars = Calendars();
    CKxCalendarParts* target = calendars[0];
    CKxCalendarParts* source = calendars[1];
    source->m_style.weekdayFormat = 7;
    source->m_style6.showMoonAge = 1;
    // Different factors for the two axes make the source's box differ from the target's in width
    // and in height, so each axis is tested on its own.
    source->Scale(&view->GetEvent(), 0.5, 0.8, source->GetStoredPoints()[0].x,
                  source->GetStoredPoints()[0].y);
    target->m_style.day = 17;
    view->DeselectAll();
    Page()->Select(target, false);
    // The source is selected second, after the calendar that takes over its look.
    Page()->Select(source, false);
    bool enabled = false;
    bool checked = false;
    ASSERT_TRUE(view->OnUpdateCommand(CPondrelView::kCopyCalendarCommand, &enabled, &checked));
    EXPECT_TRUE(enabled);
    // Inserting has already modified the document; clearing the flag makes the later check depend
    // on the copy command alone.
    Doc().SetModifiedFlag(false);
    view->OnCommand(CPondrelView::kCopyCalendarCommand);
    EXPECT_EQ(target->m_style.weekdayFormat, 7);
    EXPECT_EQ(target->m_style.year, 2010);
    EXPECT_EQ(target->m_style.month, 5);
    EXPECT_EQ(target->m_style.day, 17);
    const DRect a = Box(source);
    const DRect b = Box(target);
    EXPECT_NEAR(b.right - b.left, a.right - a.left, 1e-6);
    EXPECT_NEAR(b.bottom - b.top, a.bottom - a.top, 1e-6);
    EXPECT_TRUE(Doc().IsModified());

    // A calendar without height keeps that axis and gets no undefined numbers.
    DPoint flat[2] = {target->GetStoredPoints()[0], target->GetStoredPoints()[1]};
    flat[1].y = flat[0].y;
    // Equal y values make a height of 0, by which no scale factor can be formed. The width must
    // still follow the source.
    target->SetStoredPoints(flat, 2);
    view->OnCommand(CPondrelView::kCopyCalendarCommand);
    EXPECT_TRUE(std::isfinite(target->GetStoredPoints()[1].y));
    EXPECT_NEAR(Box(target).right - Box(target).left, a.right - a.left, 1e-6);
}

namespace {

// A text sheet whose dated mode answers with a text and a number.
class DatedSheet : public NewTextSheet
{
public:
    bool EditNewText(QWidget*, Values&) override { return false; }
    // Stands in for the sheet closed with OK. Mode 1, the year, answers 2016 and the other mode
    // answers 3; modes and captions are recorded in the order of the calls.
    bool EditNewDatedText(QWidget*, int mode, const QString& caption, Values& values, int& number,
                          int& format) override
    {
        modes.push_back(mode);
        captions.push_back(caption);
        values.text = text;
        number = mode == 1 ? 2016 : 3;
        format = 1;
        return true;
    }
    std::string text = "2016";
    std::vector<int> modes;
    QStringList captions;
};

} // namespace

TEST_F(CalendarViewTest, YearAndMonthPartsComeFromTheTextSheetsDatedMode)
{
    DatedSheet sheet;
    CPondrelView::SetNewTextSheet(&sheet);
    view->OnCommand(CPondrelView::kInsertYearCommand);
    view->OnCommand(CPondrelView::kInsertMonthCommand);
    // After two inserts only the newer part, the month, is selected.
    ASSERT_EQ(Page()->GetSelection().size(), 1u);
    EXPECT_NE(dynamic_cast<CPondrelMonthParts*>(Page()->GetSelection().front()), nullptr);
    // An empty text adds nothing.
    sheet.text.clear();
    view->OnCommand(CPondrelView::kInsertMonthCommand);
    // The view class holds the sheet for all views, and this one is a local object, so it is taken
    // back before it goes out of scope.
    CPondrelView::SetNewTextSheet(nullptr);
    // Three calls but two parts: the sheet is asked the third time too, and its empty text is
    // turned down afterwards.
    ASSERT_EQ(sheet.modes, (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(sheet.captions[0], QStringLiteral("年の設定"));
    EXPECT_EQ(sheet.captions[1], QStringLiteral("月の設定"));
    ASSERT_EQ(Page()->GetParts().size(), 2u);
    // The newest part is at the front, so the month comes before the year that was inserted first.
    auto* month = dynamic_cast<CPondrelMonthParts*>(Page()->GetParts().front());
    auto* year = dynamic_cast<CPondrelYearParts*>(Page()->GetParts().back());
    ASSERT_NE(month, nullptr);
    ASSERT_NE(year, nullptr);
    EXPECT_EQ(year->m_nValue, 2016);
    EXPECT_EQ(month->m_nValue, 3);
    EXPECT_EQ(month->m_nFormat, 1);
    const DRect box = Box(month);
    EXPECT_NEAR((box.left + box.right) / 2, 0.0, 1.0);
}

// Goes through the real sheet with mouse clicks, for each command once with Cancel and once with
// OK.
TEST_F(CalendarViewTest, YearAndMonthCommandsInsertThroughTheTextSheetOnOkOnly)
{
    NewTextFontSheet sheet;
    CPondrelView::SetNewTextSheet(&sheet);
    // An unrelated part gives the page some content, so the checks show that Cancel and Undo leave
    // existing parts in place.
    auto* other = new CKxRectParts;
    const DPoint corners[2] = {{0, 0}, {100, 100}};
    other->SetStoredPoints(corners, 2);
    other->RecalcRotated();
    Page()->AddPart(other);
    CPondrelEvent& context = view->GetInput().GetContext();
    const YearMonth now = LocalYearMonth();
    struct Case
    {
        int command;
        QString caption;
        int value;
        int format;
        std::string text;
    };
    // The format is the row picked in the sheet's list and must come back as m_nFormat; the
    // expected text is built by the part's own formatter from today's year or month.
    const Case cases[] = {
        {CPondrelView::kInsertYearCommand, QStringLiteral("年の設定"), now.year, 2,
         CPondrelYearParts::FormatYear(2, now.year)},
        {CPondrelView::kInsertMonthCommand, QStringLiteral("月の設定"), now.month, 12,
         CPondrelMonthParts::FormatMonth(12, now.month)},
    };
    for (const Case& c : cases) {
        for (const bool ok : {false, true}) {
            SCOPED_TRACE(c.caption.toStdString() + (ok ? " OK" : " Cancel"));
            // Emptied for each pass, so the counts 0 after Cancel and 1 after OK belong to this
            // command alone.
            context.ClearUndoLists();
            const CKxPartList before = Page()->GetParts();
            QString caption;
            // Starts as true, so the check below fails if the sheet never appeared and the handler
            // did not run.
            bool applyEnabled = true;
            // Set up before the command, since OnCommand does not return until the modal sheet is
            // closed; the handler works on it in the meantime.
            modaltest::WhenShown<CFontSheet>([&, ok](CFontSheet& shown) {
                caption = shown.windowTitle();
                applyEnabled = shown.ApplyButton() && shown.ApplyButton()->isEnabled();
                shown.SetActivePage(0);
                shown.InputPage().FormatList()->setCurrentRow(c.format);
                QTest::mouseClick(ok ? shown.OkButton() : shown.CancelButton(), Qt::LeftButton);
                // A sheet that ignores the click would keep the command waiting for ever, so it is
                // reported and closed here.
                if (shown.isVisible()) {
                    ADD_FAILURE() << "the sheet stayed open";
                    shown.reject();
                }
            });
            view->OnCommand(c.command);
            EXPECT_EQ(caption, c.caption);
            // A new part has nothing to apply to yet.
            EXPECT_FALSE(applyEnabled);
            if (!ok) {
                EXPECT_EQ(Page()->GetParts(), before);
                EXPECT_EQ(context.GetUndoCount(), 0);
                continue;
            }
            ASSERT_EQ(Page()->GetParts().size(), before.size() + 1);
            auto* added = dynamic_cast<CPondrelTextParts*>(Page()->GetParts().front());
            ASSERT_NE(added, nullptr);
            const auto* year = dynamic_cast<CPondrelYearParts*>(added);
            const auto* month = dynamic_cast<CPondrelMonthParts*>(added);
            // Only one of the two casts can succeed, and it has to match the command; the checks
            // below read from whichever pointer is set.
            ASSERT_TRUE(c.command == CPondrelView::kInsertYearCommand ? year != nullptr : month != nullptr);
            EXPECT_EQ(year ? year->m_nValue : month->m_nValue, c.value);
            EXPECT_EQ(year ? year->m_nFormat : month->m_nFormat, c.format);
            EXPECT_EQ(added->GetText(), c.text);
            EXPECT_EQ(Page()->GetSelection(), CKxPartList{added});
            EXPECT_EQ(context.GetUndoCount(), 1);
            // The undo point holds the page as it was before.
            view->OnCommand(CPondrelView::kUndoCommand);
            EXPECT_EQ(Page()->GetParts().size(), before.size());
        }
    }
    CPondrelView::SetNewTextSheet(nullptr);
}

// Gives the application services a temporary folder for work and program files, set before a test
// opens the frame, so schedules are read and written there.
class ScheduleFrameTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        ASSERT_TRUE(folders.isValid());
        services.workFolder = folders.path().toStdString();
        services.programFolder = folders.path().toStdString();
    }
    // Writes a schedule with a single entry to the work folder under the given name; rest is
    // stored as the entry's rest-day value.
    void SaveSchedule(const std::string& name, int year, int month, int day, int rest)
    {
        CScheduleDataArray schedule(services.workFolder);
        auto entry = std::make_unique<CScheduleData>();
        entry->m_nYear = year;
        entry->m_nMonth = month;
        entry->m_nDay = day;
        entry->m_nRestDay = rest;
        entry->m_strMemo = "memo";
        schedule.Entries().push_back(std::move(entry));
        ASSERT_TRUE(schedule.Save(name));
    }
    QTemporaryDir folders;
};

TEST_F(ScheduleFrameTest, TheNamedScheduleIsLoadedAtStartAndAfterTheEditor)
{
    SaveSchedule("Club", 2015, 8, 4, 1);
    // Written before the frame is opened, because the frame reads the name of the schedule while
    // it starts.
    Profile().WriteProfileString("Schedule", "Calendar", "Club");
    CMainFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    const CScheduleDataArray& current = GetAppServices().GetCurrentSchedule();
    ASSERT_EQ(current.Entries().size(), 1u);
    EXPECT_NE(current.FindByDate(2015, 8, 4), nullptr);
    // The rest day shows in a calendar of that month: it draws otherwise without the schedule.
    auto draw = [] {
        CKxCalendarParts calendar;
        calendar.m_style.year = 2015;
        calendar.m_style.month = 8;
        calendar.m_style.showSchedule = 1;
        QImage image(420, 420, QImage::Format_RGB32);
        image.fill(Qt::white);
        platform::DeviceContext dc(image);
        calendar.DrawCalendar(dc, 10, 10, 410, 410);
        return image;
    };
    const QImage withSchedule = draw();
    {
        // Loaded afresh from the file, so that the same schedule can be put back after the drawing
        // with an empty one.
        auto kept = std::make_unique<CScheduleDataArray>(services.workFolder);
        ASSERT_TRUE(kept->Load("Club"));
        GetAppServices().SetCurrentSchedule(std::make_unique<CScheduleDataArray>(std::string()));
        // Same month, same size, only the schedule is empty: a difference in the image can come
        // only from the entry of 4 August.
        EXPECT_NE(draw(), withSchedule);
        GetAppServices().SetCurrentSchedule(std::move(kept));
    }

    // The dialog opens with the name in use. The hook saves the new schedule before it returns
    // true, so the file exists when the command loads it.
    frame->runScheduleDlg = [this](CScheduleDlg& dialog) {
        EXPECT_EQ(dialog.m_strScheduleName, "Club");
        dialog.m_strScheduleName = "Other";
        SaveSchedule("Other", 2016, 1, 2, 0);
        return true;
    };
    frame->ExecuteCommand(CMainFrame::kScheduleCommand);
    EXPECT_EQ(Profile().GetProfileString("Schedule", "Calendar"), "Other");
    EXPECT_NE(GetAppServices().GetCurrentSchedule().FindByDate(2016, 1, 2), nullptr);
    // The entry of the first schedule is gone, so the new one replaces it and is not added to it.
    EXPECT_EQ(GetAppServices().GetCurrentSchedule().FindByDate(2015, 8, 4), nullptr);

    // A cancelled dialog leaves the stored name as it was.
    frame->runScheduleDlg = [](CScheduleDlg&) { return false; };
    frame->ExecuteCommand(CMainFrame::kScheduleCommand);
    EXPECT_EQ(Profile().GetProfileString("Schedule", "Calendar"), "Other");
    // The services are reached through a global function, so the schedule is removed here rather
    // than left set when the test ends.
    GetAppServices().SetCurrentSchedule(nullptr);
}
