// A full repaint of the layout view showing an A4 page of 200 parts (figures, lines and polygons, a
// third of them half transparent) at 100 % and 400 %, with the render caches warm from a first paint.
#include "BenchSupport.h"
#include "ViewBenchSupport.h"
#include "app/PondrelView.h"
#include "document/PondrelDoc.h"
#include "model/KxPartsContainer.h"
#include "platform/profile/Profile.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kParts = 200;

} // namespace

using viewbench::BenchServices;
using viewbench::MakePart;

static void BM_LayoutViewRepaint(benchmark::State& state)
{
    BenchServices services;
    services.paper.form.m_dSheetWidth = 2100.0;
    services.paper.form.m_dSheetHeight = 2970.0;
    CPondrelDoc doc;
    doc.OnNewDocument();
    for (int i = 0; i < kParts; ++i)
        doc.GetPage(0)->AddPart(MakePart(i));

    CPondrelView view;
    view.SetResolution(96, 96);
    view.SetDocument(&doc);
    view.resize(1280, 1024);
    view.show();
    QCoreApplication::processEvents();
    view.OnInitialUpdate(0);
    view.SetZoomPreset(static_cast<int>(state.range(0)));
    const bool warm = state.range(1) != 0;
    // The first paint fills the render caches; a cold repaint renders every composited part again.
    view.RenderClient();
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            doc.FlushRenderCaches();
            state.ResumeTiming();
        }
        const QImage image = view.RenderClient();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["zoom"] = view.GetZoom();
    state.counters["pixels"] = view.viewport()->width() * view.viewport()->height();
}
BENCHMARK(BM_LayoutViewRepaint)
    ->ArgsProduct({{32783, 32787}, {1, 0}})
    ->ArgNames({"zoom_command", "warm"})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::RunWithApplication<QApplication>(argc, argv);
}
