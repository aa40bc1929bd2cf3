#include "BenchSupport.h"
#include "FloorSupport.h"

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
    int longestCpuAt = 0;         // the turn that ended the longest stretch by processor time
    std::vector<double> cpuStretches; // every stretch by processor time, in order
    double beforeFirstTurn = 0; // set-up and the first picture
    double afterLastTurn = 0;   // what is left when the hook is no longer called: the package's storing
};

Run BuildOnce(const Pictures& pictures, const std::string& package)
{
    Run run;
    Clock::time_point turn = Clock::now();
    const Clock::time_point start = turn;
    double cpuTurn = bench::ThreadSeconds();
    const double cpuStart = cpuTurn;
    int turns = 0;
    const auto measure = [&] {
        const double gap = std::chrono::duration<double>(Clock::now() - turn).count();
        const double cpuGap = bench::ThreadSeconds() - cpuTurn;
        if (turns == 0)
            run.beforeFirstTurn = gap;
        run.afterLastTurn = gap;
        run.longest = std::max(run.longest, gap);
        run.cpuStretches.push_back(cpuGap);
        if (cpuGap > run.longestCpu) {
            run.longestCpu = cpuGap;
            run.longestCpuAt = turns;
        }
        ++turns;
    };
    const CThumbnailBuilder::Result result = CThumbnailBuilder::Build(pictures.list, package, [&](int, int) {
        measure();
        QCoreApplication::processEvents();
        turn = Clock::now();
        cpuTurn = bench::ThreadSeconds();
        return true;
    });
    measure();
    run.written = result.written && result.skipped.empty();
    run.total = std::chrono::duration<double>(Clock::now() - start).count();
    run.totalCpu = bench::ThreadSeconds() - cpuStart;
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
    std::vector<double> perPictureCpu;
    std::vector<double> stretchCpu;
    std::vector<double> stretchWall;
    std::vector<double> leastStretches;
    std::string longestAt;
    for (auto _ : state) {
        const Run run = BuildOnce(pictures, package);
        if (!first.written || !run.written) {
            state.SkipWithError("the package was not written");
            return;
        }
        const double cpuAverage = run.totalCpu / kPictures;
        perPictureCpu.push_back(cpuAverage);
        stretchCpu.push_back(run.longestCpu / cpuAverage);
        stretchWall.push_back(run.longest / (run.total / kPictures));
        longestAt += (longestAt.empty() ? "" : " ") + std::to_string(run.longestCpuAt);
        if (leastStretches.empty())
            leastStretches = run.cpuStretches;
        for (std::size_t i = 0; i < leastStretches.size() && i < run.cpuStretches.size(); ++i)
            leastStretches[i] = std::min(leastStretches[i], run.cpuStretches[i]);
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
    // By processor time, which other processes on a shared machine do not stretch; the wall clock's
    // figure beside it holds their turns too. A stretch that is long by the builder's own work is long
    // in every build: each stretch taken at its least over the builds leaves out the machine's noise.
    const bench::Spread cpu = bench::SpreadOf(perPictureCpu);
    const bench::Spread stretch = bench::SpreadOf(stretchCpu);
    const bench::Spread wall = bench::SpreadOf(stretchWall);
    double leastSum = 0;
    for (double least : leastStretches)
        leastSum += least;
    const double leastLongest =
        leastStretches.empty() ? 0 : *std::max_element(leastStretches.begin(), leastStretches.end());
    const double leastRatio = leastSum > 0 ? leastLongest / (leastSum / kPictures) : 0;
    state.counters["least_stretch_per_picture"] = leastRatio;
    std::printf("thumbnail builder, %d PNGs of 640 x 480, %d builds: processor time per picture min %.2f median "
                "%.2f ms (reported 6.35); longest stretch without a turn / average picture: %.2f with each "
                "stretch at its least over the builds (target <= 1.50); per build by processor time min %.2f "
                "median %.2f, by wall clock min %.2f median %.2f, at turns %s; load %.1f\n",
                kPictures, static_cast<int>(state.iterations()), cpu.min * 1e3, cpu.median * 1e3, leastRatio,
                stretch.min, stretch.median, wall.min, wall.median,
                longestAt.c_str(), bench::LoadAverage());
}
BENCHMARK(BM_BuildThumbnailPackage)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithApplication<QGuiApplication>(argc, argv);
}
