// Opening the figure sheet on one part as the properties command does: the pages a rounded
// rectangle calls for, the template for the preview, the window shown and its first preview drawn.
#include "BenchSupport.h"
#include "parts/FigureAttrMerge.h"
#include "parts/KxFigParts.h"
#include "ui/FigurePreviewFrame.h"
#include "ui/FigureSheet.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

void BM_OpenFigureSheetOnOnePart(benchmark::State& state)
{
    CKxFigParts part;
    const DPoint corners[2] = {{0, 0}, {600, 400}};
    part.SetStoredPoints(corners, 2);
    part.RecalcRotated();
    part.SetShapeKind(KXFIG_ROUNDRECT);
    FILL_STYLE fill = part.GetFillStyle();
    fill.kind = 1;
    fill.color = RGB(40, 120, 220);
    part.SetAttribute(KXATTR_FILL, &fill, nullptr);
    for (auto _ : state) {
        CFigureSheet sheet(QStringLiteral("四角形"));
        sheet.m_nTypeMask = FIGTYPE_ROUNDRECT;
        sheet.m_line = part.GetLineStyle();
        sheet.m_arrow = part.GetArrowStyle();
        sheet.m_fill = part.GetFillStyle();
        sheet.m_shape = part.GetShapeStyle();
        sheet.m_dHalfWidth = 300;
        sheet.m_dHalfHeight = 200;
        sheet.SetTemplatePart(&part);
        sheet.AddPagesForMask(true, false);
        sheet.show();
        const QImage preview = sheet.m_linePage.Preview()->Grab();
        benchmark::DoNotOptimize(preview.constBits());
        sheet.reject();
    }
}
BENCHMARK(BM_OpenFigureSheetOnOnePart)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithApplication<QApplication>(argc, argv);
}
