// An A4 colour page at 300 dpi from the scanner library's test device: through the device wrapper and
// the frame-to-DIB conversion, beside a bare read loop over the same device in the same run; the last
// benchmark takes the wrapper and the floor in turns and closes with figure, floor and target.
#include "FloorSupport.h"
#include "platform/scanner/DeferredCancel.h"
#include "platform/scanner/FrameReader.h"
#include "platform/scanner/SaneBackend.h"
#include "support/SaneTestSupport.h"

#include <benchmark/benchmark.h>

#include <sane/sane.h>

#include <algorithm>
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

// The test device with the page's settings; null, the benchmark skipped, when there is none.
std::unique_ptr<platform::scanner::ScanDevice> OpenA4(Session& session, benchmark::State& state)
{
    std::unique_ptr<platform::scanner::ScanDevice> device = session.backend.Open("test:0");
    if (!device) {
        state.SkipWithError("no test device");
        return nullptr;
    }
    ApplyBestEffort(sanetest::OptionAccess::Of(*device));
    return device;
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
    const std::unique_ptr<platform::scanner::ScanDevice> device = OpenA4(session, state);
    if (!device)
        return;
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

// The floor, the least work a scan must do: the device started, read to its end with the same chunk
// size, and ended, the bytes landing in one block the size of the image as they must to be kept (a
// reused block, already in memory, as the wrapper's image is after the first scan). Timed by the wall
// clock: the test device makes its lines on a thread of its own.
static bool BareScan(platform::scanner::ScanDevice& device, std::vector<SANE_Byte>& image)
{
    SANE_Parameters parameters{};
    if (device.Start() != SANE_STATUS_GOOD || device.GetParameters(parameters) != SANE_STATUS_GOOD)
        return false;
    image.resize(static_cast<std::size_t>(parameters.bytes_per_line) * static_cast<std::size_t>(parameters.lines));
    std::size_t at = 0;
    SANE_Int length = 0;
    SANE_Status status = SANE_STATUS_GOOD;
    while (at < image.size()) {
        const auto chunk = std::min<std::size_t>(platform::scanner::FrameReader::kChunk, image.size() - at);
        status = device.Read(image.data() + at, static_cast<SANE_Int>(chunk), &length);
        if (status != SANE_STATUS_GOOD)
            break;
        at += static_cast<std::size_t>(length);
    }
    device.Cancel();
    return at == image.size();
}

static void BM_WrapperAgainstBareRead(benchmark::State& state)
{
    Session session;
    const std::unique_ptr<platform::scanner::ScanDevice> device = OpenA4(session, state);
    if (!device)
        return;
    std::vector<SANE_Byte> image;
    bench::Turns turns;
    // One turn untimed: the first scan of each also pays for its image's fresh memory.
    bool good = BareScan(*device, image) && platform::scanner::FrameReader(*device).Read().status == SANE_STATUS_GOOD;
    for (auto _ : state) {
        turns.Take(
            bench::WallSeconds,
            [&] {
                platform::scanner::FrameReader reader(*device);
                good = reader.Read().status == SANE_STATUS_GOOD && good;
            },
            [&] { good = BareScan(*device, image) && good; });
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
