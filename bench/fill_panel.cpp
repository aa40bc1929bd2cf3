// The fill-style panel and the gradient dialog: a full paint of the panel's style grid in gradient
// mode (16 cells at resolution 42 and the 12 sample buttons), building the colour samples, and a
// repaint of the gradient settings dialog's preview.
#include "records/TextRecords.h"
#include "render/GradientPresets.h"
#include "ui/FillStylePanel.h"
#include "ui/GradSetDialog.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

TEXT_FILL GradientFill()
{
    TEXT_FILL fill;
    fill.kind = 3;
    fill.gradShape = 8;
    fill.gradAngle = 45;
    fill.gradOffsetX = 50;
    fill.gradOffsetY = 50;
    fill.gradExParam[0] = 1;
    fill.gradExParam[1] = 30;
    fill.gradExParam[2] = 50;
    fill.gradColorNum = 3;
    // Positions are given from the second stop on; gradColorPos[0] keeps its default.
    fill.gradColorPos[1] = 50;
    fill.gradColorPos[2] = 100;
    fill.gradColorTbl[0] = RGB(200, 30, 30);
    fill.gradColorTbl[1] = RGB(250, 240, 120);
    fill.gradColorTbl[2] = RGB(20, 40, 160);
    fill.gradRepeatCount = 1;
    return fill;
}

void BM_FillPanelFullPaint(benchmark::State& state)
{
    // The panel receives a pointer to this record. Being declared first, the record is destroyed
    // last and outlives the panel.
    TEXT_FILL fill = GradientFill();
    CFillStylePanel panel(&fill, FillPanelOptions{});
    panel.show();
    // Created after show(), once the layout has settled the panel's size, so that the image has
    // room for the full paint.
    QImage target(panel.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        // render() paints the widget and its children into the image directly, without an event
        // loop having to deliver a paint event.
        panel.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_FillPanelFullPaint)->Unit(benchmark::kMillisecond);

void BM_BuildColorSamples(benchmark::State& state)
{
    GRADIENT_STYLE base;
    base.kind = 8;
    base.repeatCount = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildColorSamples(base));
}
BENCHMARK(BM_BuildColorSamples)->Unit(benchmark::kMicrosecond);

void BM_GradientPreviewRepaint(benchmark::State& state)
{
    CGradSetDialog dialog;
    GRADIENT_STYLE g;
    g.kind = 12;
    g.stopCount = 2;
    g.positions[1] = 100;
    g.colors[0] = RGB(255, 0, 0);
    g.colors[1] = RGB(0, 0, 255);
    g.repeatCount = 1;
    g.paramA = 100;
    g.paramB = 20;
    dialog.m_style = g;
    dialog.show();
    QImage target(dialog.size(), QImage::Format_RGB32);
    // Passed to render() as the source region, it limits the painting to the preview rectangle, so
    // the time is not that of the whole dialog.
    const QRegion preview(dialog.PreviewRect());
    for (auto _ : state) {
        dialog.render(&target, QPoint(), preview);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_GradientPreviewRepaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Has to come before QApplication, which chooses its platform plugin on construction. The
    // final 0 keeps a value already set in the environment, so a run can still use a real display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
