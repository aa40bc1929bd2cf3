// The print sheet's pages: a drag step on the print-position page (its preview repainted through the
// document's whole-sheet drawing) over an A4 sheet of 12 labels with 30 half-transparent polygons
// each, caches warm; and a repaint of the options page's 4 x 4 tile preview.
#include "BenchSupport.h"
#include "LabelSheetBench.h"
#include "document/PondrelDoc.h"
#include "model/KxPartsContainer.h"
#include "parts/KxPolyParts.h"
#include "print/PrinterState.h"
#include "print/dialogs/OptionOffset.h"
#include "print/dialogs/OptionPrint.h"
#include "ui/PropertySheet.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

class NoPrinters : public platform::PrinterSystem
{
public:
    void ResetToDefaultPrinter() override {}
    platform::PrinterSetup* GetPrinterDefaults() override { return nullptr; }
    void ShowWarning(const std::string&) override {}
};

void BM_OffsetPageDragStep(benchmark::State& state)
{
    auto doc = bench::MakeLabelSheet(30);
    CPropertySheet sheet(QStringLiteral("印刷"));
    COptionOffset page;
    page.m_pDoc = doc.get();
    sheet.AddPage(&page);
    sheet.show();
    QWidget* preview = page.GetDlgItem(COptionOffset::kPreviewId);
    const QPoint start = page.PreviewRect().center();
    page.OnLButtonDown(start);
    // Warms the render caches the way the first paint does.
    benchmark::DoNotOptimize(page.RenderPreview(preview->size()).constBits());
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 20;
        page.OnMouseMove(start + QPoint(step - 10, 10 - step));
        const QImage image = page.RenderPreview(preview->size());
        benchmark::DoNotOptimize(image.constBits());
    }
    page.OnLButtonUp(start);
    sheet.hide();
    sheet.RemovePage(&page);
}
BENCHMARK(BM_OffsetPageDragStep)->Unit(benchmark::kMillisecond);

void BM_TilePreviewRepaint(benchmark::State& state)
{
    NoPrinters printers;
    PrinterState printerState(printers);
    CPondrelDoc doc;
    doc.m_formData.m_dSheetWidth = 2100.0;
    doc.m_formData.m_dSheetHeight = 2970.0;
    COptionPrint page(printerState, printers);
    page.m_pDoc = &doc;
    page.m_nRows = page.m_nColumns = 4;
    for (int i = 0; i < 16; i += 3)
        page.m_bTileSelected[i] = 1;
    QImage image(240, 180, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        page.PaintPreview(painter, image.rect());
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_TilePreviewRepaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithApplication<QApplication>(argc, argv);
}
