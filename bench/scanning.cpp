// An A4 colour page at 300 dpi from the scanner library's test device: through the device wrapper and
// the frame-to-DIB conversion, beside a bare read loop over the same device in the same run.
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

BENCHMARK_MAIN();
