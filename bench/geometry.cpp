#include "platform/memory/GlobalMemory.h"

#include <benchmark/benchmark.h>

#include <cstring>

// Image blocks are copied whole when parts are cloned; this is the floor for that copy.
static void BM_CopyGlobalBlock(benchmark::State& state)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    platform::GlobalBlock source = platform::GlobalBlock::allocate(size);
    for (auto _ : state) {
        platform::GlobalBlock copy = platform::GlobalBlock::allocate(size);
        platform::GlobalLockGuard from(source.get());
        platform::GlobalLockGuard to(copy.get());
        std::memcpy(to.data(), from.data(), size);
        benchmark::DoNotOptimize(to.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_CopyGlobalBlock)->Arg(1 << 20)->Arg(16 << 20);

BENCHMARK_MAIN();
