// A sheet of 12 labels, each page holding 30 half-transparent polygons: printed at 600 dpi into a PDF
// through the banded road, and drawn for the sheet view at 96 dpi.
#include "BenchSupport.h"
#include "LabelSheetBench.h"
#include "document/PageDrawView.h"
#include "document/PondrelDoc.h"
#include "model/KxEventDefine.h"
#include "model/KxPartsContainer.h"
#include "parts/KxPolyParts.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/profile/Profile.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

// Tenths of a millimetre, so 254 units make an inch and the sheet is A4.
constexpr double kSheetWidth = 2100.0;
constexpr double kSheetHeight = 2970.0;
constexpr int kPartsPerPage = 30;

// The least a document needs from a view in order to draw: a context, no current page, and a
// running total. The total adds the kind passed with each call, not the number of calls, and is
// never reset, so the benchmarks divide it by their iterations.
class BenchView : public PageDrawView
{
public:
    CKxEventDefine* GetDrawContext() const override { return &m_context; }
    CKxPartsContainer* GetCurrentDrawPage() const override { return nullptr; }
    void CountDrawnLabel(platform::DeviceContext&, int kind) override { counted += kind; }
    void ResetPagePrintValue() override {}

    int counted = 0;

private:
    mutable CKxEventDefine m_context;
};

std::unique_ptr<CPondrelDoc> MakeSheet()
{
    return bench::MakeLabelSheet(kPartsPerPage);
}

// Maps the whole sheet onto width x height device pixels with the logical origin at the centre, so
// the sheet spans -1050 to 1050 across and -1485 to 1485 down. The mode is set first because the
// extents take effect in the anisotropic mode, where each axis has its own scale.
void ShowSheet(platform::DeviceContext& dc, int width, int height)
{
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(static_cast<int>(kSheetWidth), static_cast<int>(kSheetHeight));
    dc.SetViewportExt(width, height);
    dc.SetWindowOrg(0, 0);
    dc.SetViewportOrg(width / 2, height / 2);
}

// The sheet printed as the layout view prints it, at 600 dpi into an A4 PDF.
void PrintToPdf(CPondrelDoc& doc, BenchView& view, const QString& path)
{
    QPdfWriter writer(path);
    // Resolution and layout come before width() and height() are read, as both depend on them.
    // With zero margins these cover the full page, so the sheet fills it edge to edge.
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    platform::DeviceContext dc(painter, true);
    ShowSheet(dc, writer.width(), writer.height());
    doc.DrawForView(dc, &view);
    // The context draws through the painter, so it is flushed while the painter is still active;
    // ending the painter then completes the PDF.
    dc.Flush();
    painter.end();
}

} // namespace

static void BM_PrintSheetToPdfBanded600dpi(benchmark::State& state)
{
    // Document and view are made once, outside the timing. Each iteration writes the same path
    // anew, so the size read after the loop is that of the last PDF, not a sum.
    auto doc = MakeSheet();
    BenchView view;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sheet.pdf"));
    for (auto _ : state)
        PrintToPdf(*doc, view, path);
    state.counters["pdf_bytes"] = static_cast<double>(QFileInfo(path).size());
    state.counters["labels"] = static_cast<double>(view.counted) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PrintSheetToPdfBanded600dpi)->Unit(benchmark::kMillisecond);

// A paint with every part's rendering made anew (caches flushed), and a repaint from the caches.
static void BM_SheetView96dpi(benchmark::State& state)
{
    // The argument picks the case: 0 flushes the caches before each paint, 1 leaves them warm.
    const bool cached = state.range(0) != 0;
    auto doc = MakeSheet();
    BenchView view;
    // The product is cut to whole pixels: 2100 x 96 / 254 = 793.7 gives 793, and 2970 x 96 / 254 =
    // 1122.5 gives 1122.
    const int width = static_cast<int>(kSheetWidth * 96 / 254);
    const int height = static_cast<int>(kSheetHeight * 96 / 254);
    QImage image(width, height, QImage::Format_RGB32);
    platform::DeviceContext dc(image);
    ShowSheet(dc, width, height);
    // An untimed first paint fills the caches; without it the cached case would count their making
    // in its first iteration.
    doc->DrawForSheetView(dc, &view);
    for (auto _ : state) {
        if (!cached) {
            // Flushing is kept out of the time, while rebuilding the renderings during the paint
            // below is counted.
            state.PauseTiming();
            doc->FlushRenderCaches();
            state.ResumeTiming();
        }
        // The polygons are half-transparent, so without a fresh white ground each paint would
        // blend with the one before and the colours would build up.
        image.fill(Qt::white);
        doc->DrawForSheetView(dc, &view);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_SheetView96dpi)->Arg(0)->Arg(1)->ArgName("cached")->Unit(benchmark::kMillisecond);

// The blank 270-label name sheet: every label's clip keeps its neighbours out. Printed as /p prints
// it (600 dpi into a PDF) and painted for the sheet view.
static void BM_NameLabels270PrintToPdf600dpi(benchmark::State& state)
{
    auto doc = bench::MakeNameLabelSheet();
    BenchView view;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("names.pdf"));
    for (auto _ : state)
        PrintToPdf(*doc, view, path);
    state.counters["labels"] = static_cast<double>(view.counted) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_NameLabels270PrintToPdf600dpi)->Unit(benchmark::kMillisecond);

static void BM_NameLabels270SheetView96dpi(benchmark::State& state)
{
    auto doc = bench::MakeNameLabelSheet();
    BenchView view;
    const int width = static_cast<int>(kSheetWidth * 96 / 254);
    const int height = static_cast<int>(kSheetHeight * 96 / 254);
    QImage image(width, height, QImage::Format_RGB32);
    platform::DeviceContext dc(image);
    ShowSheet(dc, width, height);
    // There is no warming paint before this loop, so whatever the first paint costs extra is part
    // of the measurement.
    for (auto _ : state) {
        image.fill(Qt::white);
        doc->DrawForSheetView(dc, &view);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_NameLabels270SheetView96dpi)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::RunWithApplication<QGuiApplication>(argc, argv);
}
