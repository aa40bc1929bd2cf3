#include "platform/gdi/DeviceContext.h"
#include "render/FDC.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// A drawing context with a wide dashed line, as a part loads it from its line record.
class DashedFDC : public CFDC
{
public:
    DashedFDC(const platform::DeviceContext& dc, int lineKind, double width) : CFDC(dc)
    {
        m_lineKind = lineKind;
        m_lineWidth = width;
        m_lineColor = RGB(20, 40, 160);
    }
};

// 200 curves of three segments each, scattered over a 100 x 100 mm area.
std::vector<DPoint> MakeCurves()
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(0.0, 1000.0);
    std::vector<DPoint> points;
    for (int curve = 0; curve < 200; ++curve) {
        for (int i = 0; i < 10; ++i)
            points.push_back(DPoint{coordinate(random), coordinate(random)});
    }
    return points;
}

} // namespace

// Strokes 200 dashed Bezier curves (line width 0.5 mm) through the drawing context onto an image at
// 300 dpi; the argument is the line kind (3 dash, 4 dash-dot, 2 dot).
static void BM_DashedBezierCurves(benchmark::State& state)
{
    QImage image(1200, 1200, QImage::Format_RGB32);
    image.fill(Qt::white);
    platform::DeviceContext dc(image);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(254, 254);
    dc.SetViewportExt(300, 300);
    const std::vector<DPoint> points = MakeCurves();
    for (auto _ : state) {
        DashedFDC fdc(dc, static_cast<int>(state.range(0)), 5.0);
        for (std::size_t i = 0; i < points.size(); i += 10)
            fdc.DrawBezier(&points[i], 10);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 200);
}
BENCHMARK(BM_DashedBezierCurves)->Arg(3)->Arg(4)->Arg(2)->Unit(benchmark::kMillisecond);

// The flattening alone, for the same curves.
static void BM_FlattenBezierFit(benchmark::State& state)
{
    const std::vector<DPoint> points = MakeCurves();
    std::vector<DPoint> out(CFDC::kBezierCapacity);
    for (auto _ : state) {
        int total = 0;
        for (std::size_t i = 0; i < points.size(); i += 10)
            total += FlattenBezierFit(&points[i], 10, out.data(), CFDC::kBezierCapacity, 6);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 200);
}
BENCHMARK(BM_FlattenBezierFit)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
