#include "image/DIB.h"
#include "image/DibFunctions.h"
#include "image/DibView.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// A 4000 x 3000 24-bit photo-sized image with varied bytes.
platform::GlobalBlock MakePhoto()
{
    platform::GlobalBlock block(CreateSolidDib24(4000, 3000, RGB(0, 0, 0)));
    DibView view(block.get(), DibView::Bits24);
    std::uint32_t seed = 12345;
    for (int r = 0; r < view.height(); ++r) {
        BYTE* row = view.row(r);
        for (int x = 0; x < view.width() * 3; ++x) {
            seed = seed * 1664525u + 1013904223u;
            row[x] = static_cast<BYTE>(seed >> 24);
        }
    }
    return block;
}

const platform::GlobalBlock& Photo()
{
    static const platform::GlobalBlock photo = MakePhoto();
    return photo;
}

void SetPixels(benchmark::State& state)
{
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 4000 * 3000);
}

} // namespace

// Each transform makes a new zero-filled block of 36 MB, so a plain copy of the image into fresh memory is
// the floor these are measured against.

// Angles 90 and 270 (flags 0); 180 is a flip of both axes.
static void BM_RotateDib90(benchmark::State& state)
{
    const int angle = static_cast<int>(state.range(0));
    Photo();
    for (auto _ : state) {
        platform::GlobalBlock turned(CDIB::RotateDib90(Photo().get(), 0, angle));
        benchmark::DoNotOptimize(turned.get());
    }
    SetPixels(state);
}
BENCHMARK(BM_RotateDib90)->Arg(90)->Arg(270)->Unit(benchmark::kMillisecond);

// Flags 1 left-right, 2 top-bottom, 3 both (= a turn by 180 degrees).
static void BM_FlipDib(benchmark::State& state)
{
    const int flags = static_cast<int>(state.range(0));
    Photo();
    for (auto _ : state) {
        platform::GlobalBlock flipped(CDIB::FlipDib(Photo().get(), flags));
        benchmark::DoNotOptimize(flipped.get());
    }
    SetPixels(state);
}
BENCHMARK(BM_FlipDib)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// A turn by an angle that is not a right angle (flags 0): every pixel of the turned box is sampled back.
static void BM_RotateDibAny(benchmark::State& state)
{
    const int angle = static_cast<int>(state.range(0));
    Photo();
    CDIB dib;
    const RECT target{0, 0, 4000, 3000};
    for (auto _ : state) {
        platform::GlobalBlock turned(dib.RotateDibAny(Photo().get(), target, 0, angle, false));
        benchmark::DoNotOptimize(turned.get());
    }
    SetPixels(state);
}
BENCHMARK(BM_RotateDibAny)->Arg(33)->Unit(benchmark::kMillisecond);

static void BM_CopyPhoto(benchmark::State& state)
{
    Photo();
    for (auto _ : state) {
        platform::GlobalLockGuard lock(Photo().get());
        platform::GlobalBlock copy(DuplicateDib(lock.data()));
        benchmark::DoNotOptimize(copy.get());
    }
    SetPixels(state);
}
BENCHMARK(BM_CopyPhoto)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
