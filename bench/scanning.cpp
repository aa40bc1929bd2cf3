// An A4 colour page at 300 dpi from the scanner library's test device: through the device wrapper and
// the frame-to-DIB conversion, beside a bare read loop over the same device in the same run; the last
// benchmark takes the two in turns and closes with figure, floor and target.
#include "FloorSupport.h"
#include "platform/scanner/FrameReader.h"
#include "platform/scanner/SaneBackend.h"
#include "support/SaneTestSupport.h"
#include "support/SaneThreadCancel.h"

#include <benchmark/benchmark.h>

#include <sane/sane.h>

#include <memory>
#include <vector>

namespace {

// The device's largest area is taken when A4 does not fit it.
const sanetest::Settings& A4Colour()
{
    static const sanetest::Settings settings{
        {"mode", "Color"}, {"depth", "8"}, {"resolution", "300"}, {"test-picture", "Color pattern"},
        {"tl-x", "0"},     {"tl-y", "0"},  {"br-x", "210"},       {"br-y", "297"}};
    return settings;
}

struct Session
{
    Session()
    {
        sanetest::UseTestBackendOnly();
        backend.Init();
    }
    ~Session() { backend.Exit(); }
    platform::scanner::SaneBackend backend;
};

void ApplyBestEffort(const sanetest::OptionAccess& access)
{
    for (const auto& [name, value] : A4Colour())
        sanetest::SetOption(access, name, value);
}

} // namespace

static void BM_BareSaneRead(benchmark::State& state)
{
    Session session;
    SANE_Handle handle = nullptr;
    if (sane_open("test:0", &handle) != SANE_STATUS_GOOD) {
        state.SkipWithError("no test device");
        return;
    }
    ApplyBestEffort(sanetest::OptionAccess::Of(handle));
    std::vector<SANE_Byte> buffer(platform::scanner::FrameReader::kChunk);
    std::int64_t bytes = 0;
    for (auto _ : state) {
        sane_start(handle);
        SANE_Int length = 0;
        while (sane_read(handle, buffer.data(), static_cast<SANE_Int>(buffer.size()), &length) ==
               SANE_STATUS_GOOD)
            bytes += length;
        sane_cancel(handle);
    }
    sane_close(handle);
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_BareSaneRead)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_WrapperAndConversion(benchmark::State& state)
{
    Session session;
    std::unique_ptr<platform::scanner::ScanDevice> device = session.backend.Open("test:0");
    if (!device) {
        state.SkipWithError("no test device");
        return;
    }
    ApplyBestEffort(sanetest::OptionAccess::Of(*device));
    std::int64_t bytes = 0;
    for (auto _ : state) {
        platform::scanner::FrameReader reader(*device);
        const platform::scanner::ScanOutcome outcome = reader.Read();
        if (outcome.status != SANE_STATUS_GOOD) {
            state.SkipWithError("scan failed");
            return;
        }
        bytes += static_cast<std::int64_t>(outcome.dib.size());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_WrapperAndConversion)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the device started, read into one reused buffer to its end, and ended, as the wrapper's
// device does it. Wall-clock time: the test device makes its lines on a thread of its own.
static bool BareScan(platform::scanner::ScanDevice& device, std::vector<SANE_Byte>& buffer)
{
    if (device.Start() != SANE_STATUS_GOOD)
        return false;
    SANE_Int length = 0;
    SANE_Status status = SANE_STATUS_GOOD;
    while ((status = device.Read(buffer.data(), static_cast<SANE_Int>(buffer.size()), &length)) ==
           SANE_STATUS_GOOD)
        benchmark::DoNotOptimize(length);
    device.Cancel();
    return status == SANE_STATUS_EOF;
}

static void BM_WrapperAgainstBareRead(benchmark::State& state)
{
    Session session;
    std::unique_ptr<platform::scanner::ScanDevice> device = session.backend.Open("test:0");
    if (!device) {
        state.SkipWithError("no test device");
        return;
    }
    ApplyBestEffort(sanetest::OptionAccess::Of(*device));
    std::vector<SANE_Byte> buffer(platform::scanner::FrameReader::kChunk);
    bench::Turns turns;
    bool good = true;
    for (auto _ : state) {
        turns.Take(
            bench::WallSeconds,
            [&] {
                platform::scanner::FrameReader reader(*device);
                good = reader.Read().status == SANE_STATUS_GOOD && good;
            },
            [&] { good = BareScan(*device, buffer) && good; });
    }
    if (!good) {
        state.SkipWithError("scan failed");
        return;
    }
    bench::ReportAgainstFloor(state, "A4 colour 300 dpi scan, wrapper and conversion / bare read loop", turns,
                              1.25);
}
BENCHMARK(BM_WrapperAgainstBareRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);

BENCHMARK_MAIN();
