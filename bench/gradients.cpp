/*
 * Times gradient fills in three ways: a whole page drawn through CFDC, the picture alone for each
 * gradient kind, and the picture of one kind at growing sides. All start from the same settings,
 * varied only in kind and resolution. The page benchmark copies them into the drawing context's
 * members, while the other two turn them into a spec and a colour ramp ahead of the loop, so that
 * MakeGradientDib is what gets measured.
 */
#include "platform/gdi/DeviceContext.h"
#include "render/FDC.h"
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
    // The first stop's position is not set, nor are flags and the repeat count, so these keep the
    // defaults of their structures.
    s.stops.positions[1] = 50;
    s.stops.positions[2] = 100;
    s.stops.colors[0] = RGB(200, 30, 30);
    s.stops.colors[1] = RGB(250, 240, 120);
    s.stops.colors[2] = RGB(20, 40, 160);
    return s;
}

// A drawing context whose gradient the benchmark sets.
class GradientFDC : public CFDC
{
public:
    using CFDC::CFDC;

    void Set(const GradientSettings& s)
    {
        m_fillKind = 3;
        m_fillColor = RGB(255, 255, 255);
        m_gradientKind = s.kind;
        m_gradientResolution = s.resolution;
        m_gradientAngle = s.angle;
        m_gradientCenterX = s.centre.x;
        m_gradientCenterY = s.centre.y;
        m_gradientBlock[0] = s.flags;
        m_gradientBlock[1] = s.param1;
        m_gradientBlock[2] = s.param2;
        m_stopCount = s.stops.count;
        // Copies every slot up to kGradientMaxStops, not just those counted by m_stopCount, so no
        // stop from an earlier Set() remains.
        for (int i = 0; i < kGradientMaxStops; ++i) {
            m_stopPositions[i] = s.stops.positions[i];
            m_stopColors[i] = s.stops.colors[i];
        }
        m_repeatCount = s.stops.repeat;
    }
};

// The whole page filled through the drawing context: the picture of the largest side, clipped to the
// page's outline and stretched over it.
static void BM_FillA4Page(benchmark::State& state)
{
    QImage page(kPageWidth, kPageHeight, QImage::Format_RGB32);
    page.fill(Qt::white);
    platform::DeviceContext dc(page);
    GradientFDC fdc(dc);
    fdc.Set(Settings(static_cast<int>(state.range(0)), 512));
    const DRect box{0, 0, kPageWidth, kPageHeight};
    const DPoint outline[] = {{0, 0}, {kPageWidth, 0}, {kPageWidth, kPageHeight}, {0, kPageHeight}};
    for (auto _ : state) {
        fdc.FillPolygon(outline, 4, box, 15, box.CenterPoint());
        benchmark::DoNotOptimize(page.constBits());
    }
    // Items are pixels, 2480 * 3508 = 8,699,840 per pass, so the reported rate is pixels per
    // second.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kPageWidth * kPageHeight);
}
// DenseRange includes both ends, hence the - 1 to finish on the last kind.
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
    // Counts by the side that MakeGradientSpec settled on, not by the 512 asked for.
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
    // N is the number of pixels and not the side: a side of 64 gives 4096 and one of 512 gives
    // 262144, 64 times as many. A good linear fit therefore means a constant cost per pixel.
    state.SetComplexityN(static_cast<std::int64_t>(spec.side) * spec.side);
}
BENCHMARK(BM_GradientSide)->RangeMultiplier(2)->Range(64, 512)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
