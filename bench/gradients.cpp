#include "platform/gdi/DeviceContext.h"
#include "render/Gradient.h"

#include <QImage>

#include <benchmark/benchmark.h>

// An A4 page at 300 dpi.
constexpr int kPageWidth = 2480;
constexpr int kPageHeight = 3508;

static GradientSettings Settings(int kind, int resolution)
{
    GradientSettings s;
    s.kind = kind;
    s.resolution = resolution;
    s.angle = 30;
    s.centre = DPoint{40, 60};
    s.param1 = 50;
    s.param2 = 30;
    s.stops.count = 3;
    s.stops.positions[1] = 50;
    s.stops.positions[2] = 100;
    s.stops.colors[0] = RGB(200, 30, 30);
    s.stops.colors[1] = RGB(250, 240, 120);
    s.stops.colors[2] = RGB(20, 40, 160);
    return s;
}

// One gradient picture of the largest side for each kind, stretched over the whole page.
static void BM_FillA4Page(benchmark::State& state)
{
    const GradientSettings settings = Settings(static_cast<int>(state.range(0)), 512);
    QImage page(kPageWidth, kPageHeight, QImage::Format_RGB32);
    page.fill(Qt::white);
    platform::DeviceContext dc(page);
    const DRect box{0, 0, kPageWidth, kPageHeight};
    for (auto _ : state) {
        const GradientSpec spec = MakeGradientSpec(settings, box, box, 15, box.CenterPoint());
        const platform::GlobalBlock picture = MakeGradientDib(spec, GradientRamp(settings.stops));
        const platform::GlobalLockGuard lock(picture.get());
        dc.SetStretchBltMode(COLORONCOLOR);
        dc.StretchDIBits(0, 0, kPageWidth, kPageHeight, 0, 0, spec.side, spec.side,
                         lock.as<BYTE>() + sizeof(BITMAPINFOHEADER), lock.as<BITMAPINFO>(), DIB_RGB_COLORS,
                         SRCCOPY);
        benchmark::DoNotOptimize(page.constBits());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kPageWidth * kPageHeight);
}
BENCHMARK(BM_FillA4Page)->DenseRange(0, kGradientKindCount - 1)->Unit(benchmark::kMillisecond);

// The picture alone, for each kind at the largest side.
static void BM_GradientPicture(benchmark::State& state)
{
    const GradientSettings settings = Settings(static_cast<int>(state.range(0)), 512);
    const DRect box{0, 0, 1000, 1000};
    const GradientSpec spec = MakeGradientSpec(settings, box, box, 15, box.CenterPoint());
    const GradientRamp ramp(settings.stops);
    for (auto _ : state) {
        platform::GlobalBlock picture = MakeGradientDib(spec, ramp);
        benchmark::DoNotOptimize(picture.get());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * spec.side * spec.side);
}
BENCHMARK(BM_GradientPicture)->DenseRange(0, kGradientKindCount - 1)->Unit(benchmark::kMillisecond);

// Generation cost grows with the pixels of the picture, not with anything else.
static void BM_GradientSide(benchmark::State& state)
{
    const GradientSettings settings = Settings(9, static_cast<int>(state.range(0)));
    const DRect box{0, 0, 1000, 1000};
    const GradientSpec spec = MakeGradientSpec(settings, box, box, 0, box.CenterPoint());
    const GradientRamp ramp(settings.stops);
    for (auto _ : state) {
        platform::GlobalBlock picture = MakeGradientDib(spec, ramp);
        benchmark::DoNotOptimize(picture.get());
    }
    state.SetComplexityN(static_cast<std::int64_t>(spec.side) * spec.side);
}
BENCHMARK(BM_GradientSide)->RangeMultiplier(2)->Range(64, 512)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
