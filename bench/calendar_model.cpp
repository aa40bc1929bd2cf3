// The day look-ups of a 12-month calendar page and loading the shipped holiday and old-calendar files.
#include "calendar/DayNote.h"
#include "calendar/Holiday.h"
#include "calendar/KxGetsurei.h"
#include "calendar/Kyuureki.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QString>

#include <string>

namespace {

// PV2_DATA_DIR has to be a string literal supplied by the build, because it is joined to the slash
// at compile time.
const QString kDataDir = QStringLiteral(PV2_DATA_DIR "/");

// Constructing a Tables is the act of loading both files, so the loading benchmark times this
// constructor, while the look-up benchmark runs it once before its loop.
struct Tables
{
    Tables()
    {
        holidays.Load(kDataDir + "Holiday.ini");
        oldCalendar.Load(kDataDir + "Wareki.ini");
    }
    CHoliday holidays;
    CKyuureki oldCalendar;
};

// Twelve grids of 6 x 7 days, each from the Sunday on or before the 1st.
void BM_TwelveMonthPageLookups(benchmark::State& state)
{
    const Tables tables;
    for (auto _ : state) {
        int found = 0;
        for (int month = 1; month <= 12; ++month) {
            const QDate first(2026, month, 1);
            // Qt numbers Monday 1 to Sunday 7, and the remainder turns Sunday into 0. 1 January
            // 2026 is a Thursday (4), so its grid starts on 28 December 2025; 1 February is a
            // Sunday and starts its own grid.
            QDate day = first.addDays(-(first.dayOfWeek() % 7));
            for (int cell = 0; cell < 42; ++cell, day = day.addDays(1)) {
                std::string name;
                found += tables.holidays.GetHolidayName(day.year(), day.month(), day.day(), name) ? 1 : 0;
                OldDate old;
                if (tables.oldCalendar.Convert(day.year(), day.month(), day.day(), old)) {
                    DAY_NOTE note;
                    note.rokuyou = CKyuureki::RokuyouName(old.rokuyou);
                    note.solarTerm = CKyuureki::SolarTermName(old.solarTerm);
                    note.seasonalDay = CKyuureki::SeasonalDayName(old.seasonalBits);
                    found += static_cast<int>(note.rokuyou.size());
                }
                int picture = 0;
                CKxGetsurei::GetMoonAge(day.year(), day.month(), day.day(), &picture, false, 12, 0, true);
                found += picture;
            }
        }
        // The sum draws on each look-up's result, and handing it over here keeps the compiler from
        // dropping the work.
        benchmark::DoNotOptimize(found);
    }
    // One item is one day cell, 504 per iteration.
    state.SetItemsProcessed(state.iterations() * 12 * 42);
}
BENCHMARK(BM_TwelveMonthPageLookups)->Unit(benchmark::kMicrosecond);

void BM_LoadHolidayAndWarekiFiles(benchmark::State& state)
{
    for (auto _ : state) {
        Tables tables;
        benchmark::DoNotOptimize(tables);
    }
}
BENCHMARK(BM_LoadHolidayAndWarekiFiles)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
