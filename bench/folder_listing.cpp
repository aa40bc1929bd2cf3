/*
 * Measures how long an album takes to list a folder of generated pictures with and without its
 * thumbnail cache, and compares that with building the thumbnails directly. The benchmarks share
 * one folder, written once per process. Cold passes delete the cache first and the warm benchmark
 * fills it first, so neither depends on the order of the runs. A reporter keeps the times as it
 * prints them, and main reads them back for the closing lines.
 */
#include "browser/FolderAlbum.h"
#include "browser/ThumbnailBuilder.h"
#include "platform/files/Files.h"
#include "platform/volumes/MountSource.h"
#include "platform/volumes/VolumeList.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Listing a folder of 5,000 small pictures: cold (no cache: every picture decoded and the cache written),
// warm (a valid cache: nothing decoded), and the thumbnail builder alone over the same files. The closing
// lines give the cold listing per picture against the builder's (target at most 1.2).
namespace {

constexpr int kPictures = 5000;

class SystemDiskOnly : public platform::MountSource
{
public:
    // A fixed root entry replaces the machine's mount table, so the results do not vary with the
    // disks attached.
    std::vector<platform::MountEntry> ReadMounts() override { return {{"ext4", "/dev/sda1", "/", "rw", ""}}; }
};

struct Folder
{
    QTemporaryDir dir;
    std::string path;
    std::vector<CThumbnailBuilder::Picture> pictures;
    platform::VolumeList volumes{std::make_unique<SystemDiskOnly>()};

    Folder()
    {
        path = platform::JoinPath(dir.path().toStdString(), "photos");
        platform::MakeDirectory(path);
        for (int i = 0; i < kPictures; ++i) {
            QImage image(160, 120, QImage::Format_RGB32);
            image.fill(qRgb(i % 256, (i * 7) % 256, (i * 13) % 256));
            for (int y = 0; y < 120; y += 8)
                for (int x = 0; x < 160; ++x)
                    image.setPixel(x, y, qRgb(x, y, 255 - x));
            const std::string name = "p" + std::to_string(i) + (i % 2 ? ".png" : ".jpg");
            image.save(QString::fromStdString(platform::JoinPath(path, name)), i % 2 ? "PNG" : "JPEG");
            pictures.push_back({platform::JoinPath(path, name), name});
        }
    }
};

Folder& TheFolder()
{
    // Built on the first call; the benchmarks call this ahead of their timed loops, so writing the
    // pictures is not measured.
    static Folder folder;
    return folder;
}

// Cold, with the cache written (1) or not (0): the difference is the cost of storing the cache.
void ListCold(benchmark::State& state)
{
    Folder& folder = TheFolder();
    const int saveCache = static_cast<int>(state.range(0));
    int decoded = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // With saveCache at 1, the next pass would otherwise find the cache this one wrote. The
        // timer is stopped so that the deletion is not counted.
        platform::RemoveFile(CFolderAlbum::CachePath(folder.path));
        CFolderAlbum album(folder.volumes, saveCache);
        album.SetFolder(folder.path);
        state.ResumeTiming();
        decoded = album.ListImageFiles().made;
    }
    state.counters["decoded"] = decoded;
    // An inverted rate is time divided by count: 3 passes over 5000 pictures taking 30 s give 30 /
    // 15000 = 0.002 s.
    state.counters["s_per_picture"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kPictures,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void ListWarm(benchmark::State& state)
{
    Folder& folder = TheFolder();
    {
        // One untimed listing leaves a cache on disk; the timed passes each make a new album, so
        // nothing is carried over in the object itself.
        CFolderAlbum album(folder.volumes, 1);
        album.SetFolder(folder.path);
        album.ListImageFiles();
    }
    int decoded = 0;
    for (auto _ : state) {
        CFolderAlbum album(folder.volumes, 1);
        album.SetFolder(folder.path);
        decoded = album.ListImageFiles().made;
    }
    state.counters["decoded"] = decoded;
}

void BuilderAlone(benchmark::State& state)
{
    Folder& folder = TheFolder();
    // Placed beside the photos folder and not in it, so the package is not among the files the
    // album lists.
    const std::string package = platform::JoinPath(folder.dir.path().toStdString(), "Thumbs.mh3");
    for (auto _ : state)
        benchmark::DoNotOptimize(CThumbnailBuilder::Build(folder.pictures, package).written);
}

BENCHMARK(ListCold)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(ListWarm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BuilderAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

class TimeKeeper : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Aggregates and runs without iterations are left out. The key joins the function name and
        // its argument, so ListCold with Arg(1) is stored as ListCold1, the name main looks up.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                times[run.run_name.function_name + run.run_name.args] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TimeKeeper reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto cold = reporter.times.find("ListCold1");
    const auto warm = reporter.times.find("ListWarm");
    const auto builder = reporter.times.find("BuilderAlone");
    // A command-line filter can leave either run out, hence the checks. Both handle the same 5000
    // pictures per pass, so the count cancels: 9000 ms over 7500 ms prints 1.20.
    if (cold != reporter.times.end() && builder != reporter.times.end() && builder->second > 0)
        std::printf("cold listing / builder alone, per picture: %.2f (target <= 1.2)\n",
                    cold->second / builder->second);
    // The stored time is in the unit the benchmark was registered with, so printing it as ms
    // relies on kMillisecond at ListWarm.
    if (warm != reporter.times.end())
        std::printf("warm listing of %d pictures: %.0f ms (target <= 1000)\n", kPictures, warm->second);
    benchmark::Shutdown();
    return 0;
}
