/*
 * Times the making of transparency masks for a 4000 x 3000 image, one benchmark for each source of
 * transparency: a colour key, an alpha plane, an alpha table or a GIF palette index. These go
 * through Run, which makes the image once and then builds and frees a mask in each round.
 * BM_OpaqueMaskOnly gives the cost of allocating and filling alone, to be set against them. The
 * vignette masks need no source image and are timed separately at their own size.
 */
#include "image/DIBEX2.h"
#include "image/DibFunctions.h"
#include "image/DibView.h"
#include "platform/codecs/TransparencyInfo.h"
#include "records/ImageEffect.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// A linear congruential generator modulo 2^32. It takes the top byte because the low bits of such
// a sequence repeat after short periods. The same seed gives the same bytes, so runs can be
// compared.
void FillNoise(BYTE* bytes, std::size_t n, std::uint32_t seed)
{
    for (std::size_t i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        bytes[i] = static_cast<BYTE>(seed >> 24);
    }
}

// A 12-megapixel image of the given depth with varied pixels.
platform::GlobalBlock MakeImage(int bits)
{
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = kWidth;
    header.biHeight = kHeight;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bits);
    RGBQUAD colors[256]{};
    platform::GlobalBlock block = DibView::Allocate(header, colors);
    DibView view(block.get(), DibView::Standard);
    // The fill covers rowBytes for each row rather than the pixel width, so it fits every depth: a
    // 24-bit row has 12,000 bytes, a 1-bit row 500.
    FillNoise(view.bits(), view.rowBytes() * static_cast<std::size_t>(view.height()), 12345);
    return block;
}

// Callers pass either a transparency block with gifIndex -1, or a null spec with a palette index.
// The spec stays theirs and must outlive the call.
void Run(benchmark::State& state, int bits, platform::HGLOBAL spec, int gifIndex)
{
    platform::GlobalBlock image = MakeImage(bits);
    for (auto _ : state) {
        const MASK_INFO mask = CDIBEX2::MakeMask(image.get(), spec, gifIndex);
        benchmark::DoNotOptimize(mask.handle);
        // The returned mask belongs to the caller. Without this, each round would leave another
        // 4000 x 3000 mask allocated.
        platform::GlobalFree(mask.handle);
    }
    // The cast keeps the product in 64 bits; at 12 million pixels a round, a 32-bit int would
    // overflow at round 179.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kWidth * kHeight);
}

} // namespace

// Baseline: a new opaque mask of the same size, which every MakeMask starts from.
static void BM_OpaqueMaskOnly(benchmark::State& state)
{
    for (auto _ : state) {
        platform::GlobalBlock mask(CreateMaskDib(kWidth, kHeight, true));
        benchmark::DoNotOptimize(mask.get());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_OpaqueMaskOnly)->Unit(benchmark::kMillisecond);

static void BM_ColorKey24(benchmark::State& state)
{
    platform::GlobalBlock spec(CreateColorKeyInfo(10, 20, 30));
    Run(state, 24, spec.get(), -1);
}
BENCHMARK(BM_ColorKey24)->Unit(benchmark::kMillisecond);

static void BM_AlphaPlane24(benchmark::State& state)
{
    platform::GlobalBlock spec(CreateAlphaPlaneInfo(kWidth, kHeight));
    {
        platform::GlobalLockGuard lock(spec.get());
        FillNoise(TransparencyData(lock.data()), static_cast<std::size_t>(kWidth) * kHeight, 777);
    }
    Run(state, 24, spec.get(), -1);
}
BENCHMARK(BM_AlphaPlane24)->Unit(benchmark::kMillisecond);

static void BM_AlphaTable8(benchmark::State& state)
{
    BYTE alpha[256];
    // One alpha byte for each of the 256 values an 8-bit pixel can hold.
    FillNoise(alpha, sizeof alpha, 99);
    platform::GlobalBlock spec(CreateAlphaTableInfo(alpha, sizeof alpha));
    Run(state, 8, spec.get(), -1);
}
BENCHMARK(BM_AlphaTable8)->Unit(benchmark::kMillisecond);

static void BM_GifIndex4(benchmark::State& state)
{
    // Index 5 is within the 16 values of a 4-bit pixel, and noise puts it in about one pixel in
    // 16. The 1-bit case below hits about half of them.
    Run(state, 4, nullptr, 5);
}
BENCHMARK(BM_GifIndex4)->Unit(benchmark::kMillisecond);

static void BM_GifIndex1(benchmark::State& state)
{
    Run(state, 1, nullptr, 1);
}
BENCHMARK(BM_GifIndex1)->Unit(benchmark::kMillisecond);

// The pattern blur's fixed 512 x 512 mask, per family.
static void BM_VignetteMask512(benchmark::State& state)
{
    PATTERN_BLUR blur{};
    blur.family = static_cast<std::int32_t>(state.range(0));
    blur.subKind = 8;
    blur.anchor = 3;
    blur.startPct = 15;
    blur.transparentPct = 10;
    for (auto _ : state) {
        // The block owns the new mask and frees it at the end of the round, so freeing is timed
        // here as in Run.
        platform::GlobalBlock mask(CDIBEX2::MakeVignetteMask(blur, 512, 512));
        benchmark::DoNotOptimize(mask.get());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 512 * 512);
}
BENCHMARK(BM_VignetteMask512)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
