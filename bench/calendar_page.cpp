// An A4 page of twelve calendars: every note, a schedule with marks, moon pictures, half of them
// transparent with a soft edge; drawn cold, warm and for a printer, and its passes apart.
#include "BenchSupport.h"
#include "calendar/CalendarServices.h"
#include "calendar/Holiday.h"
#include "calendar/KxCalendarParts.h"
#include "calendar/Kyuureki.h"
#include "calendar/MarkPicture.h"
#include "calendar/ScheduleData.h"
#include "calendar/ScheduleDataArray.h"
#include "platform/cp932/Cp932.h"
#include "platform/glyphs/FontCache.h"
#include "text/FontList.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <memory>
#include <vector>

namespace {

const QString kDataDir = QStringLiteral(PV2_DATA_DIR "/");

// Holds the tables that the calendar parts draw from and registers itself as their provider. The
// getters return references to its members, so it has to outlive any drawing that uses them.
class PageServices : public CalendarServices
{
public:
    PageServices() : m_schedule("")
    {
        m_holidays.Load(kDataDir + "Holiday.ini");
        m_oldCalendar.Load(kDataDir + "Wareki.ini");
        // Marks on 20 dates of the year.
        for (int i = 0; i < 20; ++i) {
            auto entry = std::make_unique<CScheduleData>();
            entry->m_nYear = 2026;
            entry->m_nMonth = i % 12 + 1;
            // Entries 0 to 11 fall on the 5th of January to December, and 12 to 19 on the 19th of
            // January to August, so no date comes twice.
            entry->m_nDay = i < 12 ? 5 : 19;
            entry->m_strMemo = platform::FromUtf8("打ち合わせ");
            entry->m_pMark = caltest::CircleMark(RGB(0, 150, 80));
            m_schedule.Entries().push_back(std::move(entry));
        }
        // Registered last, when the tables and the schedule are already filled.
        InstallCalendarServices(this);
    }
    // Installs null whatever is registered at that moment, so two of these should not be alive at
    // once.
    ~PageServices() override { InstallCalendarServices(nullptr); }
    const CHoliday& GetHolidayTable() const override { return m_holidays; }
    const CKyuureki& GetOldCalendar() const override { return m_oldCalendar; }
    const CScheduleDataArray& GetCurrentSchedule() const override { return m_schedule; }

private:
    CHoliday m_holidays;
    CKyuureki m_oldCalendar;
    CScheduleDataArray m_schedule;
};

// Twelve calendars, one per month of 2026, in a given layout. The two vectors run in parallel:
// boxes[i] is the rectangle of parts[i], which DrawPass needs because it bypasses the part's own
// placement.
struct Page
{
    explicit Page(int layout)
    {
        for (int i = 0; i < 12; ++i) {
            auto part = std::make_unique<CKxCalendarParts>();
            CALENDAR_STYLE& s = part->m_style;
            s.year = 2026;
            s.month = i + 1;
            s.layout = layout;
            s.placement = 5;
            s.holidaysBold = 1;
            s.showOldCalendar = s.showRokuyou = s.showSolarTerms = s.showSchedule = 1;
            s.dateText.backgroundKind = 2;
            s.weekdayText.backgroundKind = 1;
            part->m_style2.showHolidayNames = 1;
            part->m_style3.showSeasonalDays = 1;
            part->m_style6.showMoonAge = part->m_style6.showMoonImage = 1;
            part->m_style6.moonImageRect = CALENDAR_BOX{720, 60, 960, 300};
            part->m_style3.scheduleMarkRect = CALENDAR_BOX{460, 60, 700, 300};
            part->m_fill.kind = 0;
            // Three columns and four rows, with 40 units between neighbours: 680 - 640 across and
            // 700 - 660 down. December (i = 11) is in column 2, row 3, so it runs from (360, 700)
            // to (1000, 1360).
            const double left = -1000 + (i % 3) * 680;
            const double top = -1400 + (i / 3) * 700;
            const DPoint corners[2] = {{left, top}, {left + 640, top + 660}};
            part->SetStoredPoints(corners, 2);
            part->RecalcRotated();
            // January, March and the other odd months, six parts in all.
            if (i % 2 == 0) {
                part->SetTransparency(30);
                part->SetSoftness(20);
            }
            boxes.push_back(RECT{int(left), int(top), int(left) + 640, int(top) + 660});
            parts.push_back(std::move(part));
        }
    }
    // Drops both the parts' own drawing images and the shared glyph caches; clearing just one
    // would leave the next drawing partly warm.
    void Forget()
    {
        for (auto& part : parts)
            part->GetDrawImage().Clear();
        platform::glyphs::ClearGlyphCaches();
    }
    std::vector<std::unique_ptr<CKxCalendarParts>> parts;
    std::vector<RECT> boxes;
};

// Members are destroyed in reverse order, so the services are unregistered before the fonts go.
// Callers declare a Setup ahead of their Page, which keeps both alive until the parts are gone.
struct Setup
{
    bench::InstalledFonts fonts;
    PageServices services;
};

void DrawPage(benchmark::State& state, int layout, int dpi, bool printing, bool cold)
{
    Setup setup;
    Page page(layout);
    bench::PageTarget target(dpi, printing);
    // An untimed drawing that fills the caches, so a warm run starts warm at its first iteration.
    // The screen pointers noted next are the state it left behind.
    target.Draw(page.parts);
    std::vector<const CScreen*> cached;
    for (auto& part : page.parts)
        cached.push_back(part->GetDrawImage().GetScreen());
    const long enumerations = CFontList::EnumerationCount();
    for (auto _ : state) {
        // The clearing and the white fill happen with the clock stopped. A warm run skips them and
        // draws over the previous page.
        if (cold) {
            state.PauseTiming();
            page.Forget();
            target.image.fill(Qt::white);
            state.ResumeTiming();
        }
        target.Draw(page.parts);
    }
    int renders = 0;
    // A part whose screen pointer differs from the one noted after the first drawing counts as
    // rendered again. Cold runs clear the images on purpose, so they report -1 instead.
    for (std::size_t i = 0; i < page.parts.size(); ++i)
        renders += page.parts[i]->GetDrawImage().GetScreen() != cached[i] ? 1 : 0;
    state.counters["surfaceRendersAfterWarm"] = cold ? -1 : renders;
    // The growth of a running total over the whole loop, not a figure per iteration.
    state.counters["fontEnumerations"] = static_cast<double>(CFontList::EnumerationCount() - enumerations);
    state.SetItemsProcessed(state.iterations() * 12);
}

// One pass of every grid straight into the page target: the text pass's share of the drawing.
void DrawPass(benchmark::State& state, int pass)
{
    // Unlike DrawPage, nothing is drawn before the timed loop, and the target is not refilled
    // between iterations.
    Setup setup;
    Page page(0);
    bench::PageTarget target(96, false);
    for (auto _ : state)
        for (std::size_t i = 0; i < page.parts.size(); ++i)
            page.parts[i]->DrawMonth(target.dc, page.boxes[i], pass);
    state.SetItemsProcessed(state.iterations() * 12);
}

} // namespace

static void BM_GridPageCold96(benchmark::State& state)
{
    DrawPage(state, 0, 96, false, true);
}
BENCHMARK(BM_GridPageCold96)->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void BM_GridPageWarm96(benchmark::State& state)
{
    DrawPage(state, 0, 96, false, false);
}
BENCHMARK(BM_GridPageWarm96)->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void BM_GridPagePrinter300(benchmark::State& state)
{
    // Printing at 300 dpi with cold set to false, so the caches are kept between iterations.
    DrawPage(state, 0, 300, true, false);
}
BENCHMARK(BM_GridPagePrinter300)->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void BM_VerticalPageWarm96(benchmark::State& state)
{
    DrawPage(state, 1, 96, false, false);
}
BENCHMARK(BM_VerticalPageWarm96)->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void BM_HorizontalPageWarm96(benchmark::State& state)
{
    DrawPage(state, 2, 96, false, false);
}
BENCHMARK(BM_HorizontalPageWarm96)->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void BM_GridSurfacePass96(benchmark::State& state)
{
    // Together with the text pass below, this shows how a grid's drawing time divides between the
    // two passes.
    DrawPass(state, kCalendarPassSurface);
}
BENCHMARK(BM_GridSurfacePass96)->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void BM_GridTextPass96(benchmark::State& state)
{
    DrawPass(state, kCalendarPassContent);
}
BENCHMARK(BM_GridTextPass96)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
