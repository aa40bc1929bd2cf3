// The calendar sheet: one preview redraw of the format page (a grid month with every day note shown),
// one redraw of the display-items page's single-cell sample, and reading a mark package of 500 entries.
#include "BenchSupport.h"
#include "calendar/KxCalendarParts.h"
#include "calendar/dialogs/CalendarOption.h"
#include "calendar/dialogs/CalendarPreview.h"
#include "calendar/dialogs/CalendarSheet.h"
#include "calendar/dialogs/ScheduleDlg.h"

#include "MarkPackage.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

// Every note on, at the size the sheet shows its previews.
void ShowEverything(CKxCalendarParts& part)
{
    // The month is fixed, so the same days and notes are asked for whatever the date of the run,
    // and figures from different days can be compared.
    part.m_style.year = 2015;
    part.m_style.month = 8;
    part.m_style2.showHolidayNames = 1;
    part.m_style.showOldCalendar = 1;
    part.m_style.showRokuyou = 1;
    part.m_style.showSolarTerms = 1;
    part.m_style3.showSeasonalDays = 1;
    part.m_style.showSchedule = 1;
    part.m_style6.showMoonAge = 1;
    part.m_style6.showMoonImage = 1;
}

void BM_FormatPagePreview(benchmark::State& state)
{
    CKxCalendarParts part;
    ShowEverything(part);
    // The part and the image are made once and drawn over in each iteration, so building them is
    // not in the figure.
    QImage image(240, 240, QImage::Format_RGB32);
    for (auto _ : state) {
        CCalendarPreview::DrawPreview(image, part);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_FormatPagePreview)->Unit(benchmark::kMillisecond);

void BM_DisplayItemsSample(benchmark::State& state)
{
    CCalendarSheet sheet(QStringLiteral("カレンダー"));
    // The helper takes a non-const reference, so the switches are set in the sheet's own working
    // part and not in a temporary copy.
    ShowEverything(sheet.WorkingPart());
    sheet.WorkingPart().m_style2.autoLayout = 0;
    // Showing the sheet and turning to the page happen before the loop, which leaves only the
    // rendering of the sample in the time.
    sheet.show();
    sheet.SetActivePage(CCalendarSheet::kOptionPage);
    for (auto _ : state) {
        const QImage sample = sheet.OptionPage().RenderSample();
        benchmark::DoNotOptimize(sample.constBits());
    }
}
BENCHMARK(BM_DisplayItemsSample)->Unit(benchmark::kMillisecond);

void BM_ReadMarkPackage(benchmark::State& state)
{
    QImage thumb(40, 38, QImage::Format_RGB32);
    thumb.fill(Qt::cyan);
    // One packed bitmap serves all 500 entries; only their names differ, from Mark0.wmf to
    // Mark499.wmf.
    const std::string bitmap = markpackage::PackBitmap(thumb);
    std::vector<markpackage::Entry> entries;
    for (int i = 0; i < 500; ++i)
        entries.push_back({"Mark" + std::to_string(i) + ".wmf", bitmap});
    const std::string package = markpackage::WritePackage(entries);
    // The length is passed explicitly because packed data may hold zero bytes, where a C string
    // would end. QByteArray copies the data, so the buffers below do not depend on the
    // std::string.
    QByteArray bytes(package.data(), static_cast<qsizetype>(package.size()));
    for (auto _ : state) {
        // A new buffer starts at position 0, while one kept from the last iteration would stand
        // where the reader left it. It reads from bytes without owning it, so bytes has to stay
        // alive outside the loop.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        const auto marks = CScheduleDlg::LoadMarkPackage(buffer, "/marks");
        benchmark::DoNotOptimize(marks.size());
    }
}
BENCHMARK(BM_ReadMarkPackage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithApplication<QApplication>(argc, argv);
}
