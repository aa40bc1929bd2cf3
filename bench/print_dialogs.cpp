// The print sheet's pages: a drag step on the print-position page (its preview repainted through the
// document's whole-sheet drawing) over an A4 sheet of 12 labels with 30 half-transparent polygons
// each, caches warm; and a repaint of the options page's 4 x 4 tile preview.
#include "BenchSupport.h"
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

std::unique_ptr<CPondrelDoc> MakeLabelSheet()
{
    auto doc = std::make_unique<CPondrelDoc>();
    CFormData form;
    form.m_dSheetWidth = 2100.0;
    form.m_dSheetHeight = 2970.0;
    form.m_nLayoutKind = FORMLAYOUT_FIXED;
    FORMDATA_FIXED block;
    block.shape = 1;
    block.width = 860.0;
    block.height = 440.0;
    block.horzPos = {165.0, 1075.0};
    for (int row = 0; row < 6; ++row)
        block.vertPos.push_back(105.0 + 460.0 * row);
    form.m_fixed.push_back(block);
    doc->m_formData = form;
    doc->m_nOneDesignPerBlock = 0;
    doc->RebuildPages(false);
    for (int p = 0; p < doc->GetPageCount(); ++p) {
        for (int i = 0; i < 30; ++i) {
            auto* part = new CKxPolyParts;
            const double x = -380.0 + (i % 6) * 130.0;
            const double y = -180.0 + (i / 6) * 75.0;
            part->AddPoint(x, y);
            part->AddPoint(x + 160.0, y + 20.0);
            part->AddPoint(x + 120.0, y + 110.0);
            part->AddPoint(x - 10.0, y + 90.0);
            part->m_bClosed = 1;
            part->m_fill.kind = 1;
            part->m_fill.color = static_cast<COLORREF>(0x1F3F7F * (i + 1) + 0x2040 * p) & 0xFFFFFF;
            part->m_line.kind = 1;
            part->m_line.width = 3.0;
            part->SetTransparency(50);
            doc->GetPage(p)->AddPart(part);
        }
    }
    return doc;
}

void BM_OffsetPageDragStep(benchmark::State& state)
{
    auto doc = MakeLabelSheet();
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
