#include "BenchSupport.h"

#include "browser/ThumbnailBuilder.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include <time.h>
#include <unistd.h>

// The thumbnail builder on 1,000 PNG pictures of 640 x 480 with alpha, into one package: the whole run,
// the time per picture, and the longest stretch between two turns of the event loop (the builder's hook,
// where a window serves its events), which should be one picture's work.
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The thread's own processor time: on a busy machine the wall-clock gaps also hold other processes' turns.
double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

constexpr int kPictures = 1000;
constexpr int kDistinct = 20;

// Clip-art-like pictures: shapes on a transparent ground, each picture a little different.
QImage Picture(int n)
{
    QImage image(640, 480, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int k = 0; k < 12; ++k) {
        const int seed = n * 31 + k * 7;
        p.setBrush(QColor::fromHsv((seed * 37) % 360, 160 + seed % 90, 200, 120 + (seed * 13) % 135));
        p.setPen(QPen(Qt::black, 3));
        p.drawEllipse(QPoint(60 + (seed * 53) % 520, 60 + (seed * 29) % 360), 30 + seed % 70, 20 + seed % 50);
    }
    return image;
}

struct Pictures
{
    fs::path folder;
    std::vector<CThumbnailBuilder::Picture> list;

    Pictures()
    {
        folder = fs::temp_directory_path() / ("pv2-bench-album-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        for (int n = 0; n < kDistinct; ++n)
            Picture(n).save(QString::fromStdString((folder / Name(n)).string()), "PNG");
        for (int n = 0; n < kPictures; ++n) {
            if (n >= kDistinct)
                fs::copy_file(folder / Name(n % kDistinct), folder / Name(n));
            list.push_back({(folder / Name(n)).string(), Name(n)});
        }
    }
    ~Pictures()
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    static std::string Name(int n)
    {
        char name[32];
        std::snprintf(name, sizeof name, "clip%04d.png", n);
        return name;
    }
};

// One build: its wall-clock and processor time, and its longest stretches between turns.
struct Run
{
    bool written = false;
    double total = 0;
    double totalCpu = 0;
    double longest = 0;
    double longestCpu = 0;
    double beforeFirstTurn = 0; // set-up and the first picture
    double afterLastTurn = 0;   // what is left when the hook is no longer called: the package's storing
};

Run BuildOnce(const Pictures& pictures, const std::string& package)
{
    Run run;
    Clock::time_point turn = Clock::now();
    const Clock::time_point start = turn;
    double cpuTurn = ThreadSeconds();
    const double cpuStart = cpuTurn;
    int turns = 0;
    const auto measure = [&] {
        const double gap = std::chrono::duration<double>(Clock::now() - turn).count();
        if (turns++ == 0)
            run.beforeFirstTurn = gap;
        run.afterLastTurn = gap;
        run.longest = std::max(run.longest, gap);
        run.longestCpu = std::max(run.longestCpu, ThreadSeconds() - cpuTurn);
    };
    const CThumbnailBuilder::Result result = CThumbnailBuilder::Build(pictures.list, package, [&](int, int) {
        measure();
        QCoreApplication::processEvents();
        turn = Clock::now();
        cpuTurn = ThreadSeconds();
        return true;
    });
    measure();
    run.written = result.written && result.skipped.empty();
    run.total = std::chrono::duration<double>(Clock::now() - start).count();
    run.totalCpu = ThreadSeconds() - cpuStart;
    return run;
}

void BM_BuildThumbnailPackage(benchmark::State& state)
{
    static const Pictures pictures;
    const std::string package = (pictures.folder / "Thumbs.mh3").string();
    // The process's first build also pays for its first use of the memory a picture needs (page faults
    // on fresh pages): timed apart, so the figures below are the builder's own.
    const Run first = BuildOnce(pictures, package);
    double longestGap = 0;
    double longestCpuGap = 0;
    double longestFirst = 0;
    double longestLast = 0;
    double total = 0;
    double totalCpu = 0;
    for (auto _ : state) {
        const Run run = BuildOnce(pictures, package);
        if (!first.written || !run.written) {
            state.SkipWithError("the package was not written");
            return;
        }
        longestGap = std::max(longestGap, run.longest);
        longestCpuGap = std::max(longestCpuGap, run.longestCpu);
        longestFirst = std::max(longestFirst, run.beforeFirstTurn);
        longestLast = std::max(longestLast, run.afterLastTurn);
        total += run.total;
        totalCpu += run.totalCpu;
    }
    const double perPicture = total / static_cast<double>(state.iterations()) / kPictures;
    state.counters["per_picture_ms"] = perPicture * 1e3;
    state.counters["longest_gap_ms"] = longestGap * 1e3;
    // The target: no stretch without events longer than one picture's work.
    state.counters["gap_per_picture"] = longestGap / perPicture;
    const double cpuPerPicture = totalCpu / static_cast<double>(state.iterations()) / kPictures;
    state.counters["cpu_per_picture_ms"] = cpuPerPicture * 1e3;
    state.counters["longest_cpu_gap_ms"] = longestCpuGap * 1e3;
    state.counters["cpu_gap_per_picture"] = longestCpuGap / cpuPerPicture;
    // Where the longest gaps used to lie: before the first turn and after the last.
    state.counters["first_turn_per_picture"] = longestFirst / perPicture;
    state.counters["after_last_turn_per_picture"] = longestLast / perPicture;
    state.counters["first_build_gap_per_picture"] = first.longest / perPicture;
    state.counters["package_bytes"] = static_cast<double>(fs::file_size(package));
}
BENCHMARK(BM_BuildThumbnailPackage)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithApplication<QGuiApplication>(argc, argv);
}
