/*
 * Times three operations on a 3000 x 2000 screen: softening its mask, blending it over a
 * background or none, and blending a half-size piece at twice its size. Paint writes the picture
 * and mask straight into DIB memory, so it has to run before the mask is copied or blended. Setup
 * stays outside the timed loops.
 */
#include "render/Screen.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr int kWidth = 3000;
constexpr int kHeight = 2000;

// Pixels start after the 40-byte header and a palette of 256 four-byte entries (1024 bytes). The
// const is cast away so that callers can write the mask in place.
BYTE* MaskRow(const BITMAPINFOHEADER* mask, int y)
{
    auto* bits = reinterpret_cast<BYTE*>(const_cast<BITMAPINFOHEADER*>(mask)) + 40 + 1024;
    return bits + static_cast<std::size_t>(DibRowBytes(mask->biWidth, 8)) * y;
}

// A 3000 x 2000 picture with a mask that is opaque inside an ellipse, as a part's rendering would be.
void Paint(CScreen& screen)
{
    screen.Create(kWidth, kHeight, true);
    auto* picture = reinterpret_cast<BYTE*>(screen.GetImageDib()) + 40;
    const std::size_t stride = DibRowBytes(kWidth, 24);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth * 3; ++x)
            picture[stride * y + x] = static_cast<BYTE>(x ^ y);
    for (int y = 0; y < kHeight; ++y) {
        BYTE* row = MaskRow(screen.GetMaskDib(), y);
        // The half-axes are 45 % of each side, 1350 by 900 pixels, which leaves at least 150
        // columns and 100 rows clear at the edges.
        const double dy = (y - kHeight / 2.0) / (kHeight * 0.45);
        for (int x = 0; x < kWidth; ++x) {
            const double dx = (x - kWidth / 2.0) / (kWidth * 0.45);
            row[x] = dx * dx + dy * dy <= 1.0 ? 255 : 0;
        }
    }
}

} // namespace

// Fifty passes, as parts and page backgrounds soften their edges.
static void BM_SoftenMask(benchmark::State& state)
{
    CScreen screen;
    Paint(screen);
    const std::size_t bytes = static_cast<std::size_t>(DibRowBytes(kWidth, 8)) * kHeight;
    std::vector<BYTE> original(MaskRow(screen.GetMaskDib(), 0), MaskRow(screen.GetMaskDib(), 0) + bytes);
    for (auto _ : state) {
        // Softening works on the mask in place, so the saved copy goes back first, untimed;
        // otherwise later iterations would soften an already soft edge.
        state.PauseTiming();
        std::memcpy(MaskRow(screen.GetMaskDib(), 0), original.data(), bytes);
        state.ResumeTiming();
        benchmark::DoNotOptimize(screen.SoftenMask(50, static_cast<int>(state.range(0))));
    }
}
BENCHMARK(BM_SoftenMask)->Arg(2)->Arg(10)->MinWarmUpTime(0.5)->Unit(benchmark::kMillisecond);

static void BM_BlendOver(benchmark::State& state)
{
    CScreen screen;
    Paint(screen);
    CScreen background;
    background.Create(kWidth, kHeight, false);
    const BITMAPINFOHEADER* under = state.range(0) ? background.GetImageDib() : nullptr;
    for (auto _ : state) {
        auto blended = screen.BlendOver(under);
        benchmark::DoNotOptimize(blended.get());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_BlendOver)
    ->ArgName("background")
    ->Arg(0)
    ->Arg(1)
    ->MinWarmUpTime(0.5)
    ->Unit(benchmark::kMillisecond);

// A rendering reduced by half blended back to full size.
static void BM_BlendOverScaled(benchmark::State& state)
{
    CScreen screen;
    Paint(screen);
    CScreen half;
    // 1500 x 1000 pixels, which the factor 2 below brings to the background's 3000 x 2000.
    half.Crop(0, 0, kWidth / 2, kHeight / 2, &screen);
    CScreen background;
    background.Create(kWidth, kHeight, false);
    for (auto _ : state) {
        auto blended = half.BlendOverScaled(background.GetImageDib(), 2);
        benchmark::DoNotOptimize(blended.get());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_BlendOverScaled)->MinWarmUpTime(0.5)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
