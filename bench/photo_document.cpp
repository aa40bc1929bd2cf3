// The photo a user has: a phone's 4000 x 3000 JPEG on an A4 page, without an effect and with the oil
// paint effect, beside the business-card template. Each is opened (the window painted once, then
// closed) and printed with "/p", the program started as a child from start to exit, with the child's
// peak memory. Then a calendar of twelve sheets with such a photo (oil paint) on each: opened the same
// way, and switched between two of its sheets in this process. The closing lines give the medians and
// the ratios the targets name.
#include "BenchSupport.h"
#include "ViewBenchSupport.h"
#include "image/EffectReference.h"

#include "calendar/PondrelPhotoParts.h"
#include "document/ChildDoc.h"
#include "document/PondrelDoc.h"
#include "document/SheetStore.h"
#include "model/KxPartsContainer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcessEnvironment>

#include <sys/wait.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kPhotoWidth = 4000;
constexpr int kPhotoHeight = 3000;
constexpr int kCalendarSheets = 12;
constexpr int kOilPaint = 2;

struct Run
{
    double seconds = -1.0;
    double peakMegabytes = 0.0;
};

// VmHWM of a running process, in kilobytes; 0 when it cannot be read.
long HighWaterKilobytes(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// The program started with arguments in environment; seconds from start to exit and its peak resident
// memory. Negative seconds when it failed.
Run RunChild(const QString& program, const QStringList& arguments, const QStringList& environment)
{
    std::vector<std::string> texts{program.toStdString()};
    for (const QString& a : arguments)
        texts.push_back(a.toStdString());
    std::vector<std::string> envTexts;
    for (const QString& e : environment)
        envTexts.push_back(e.toStdString());
    std::vector<char*> argv;
    for (std::string& t : texts)
        argv.push_back(t.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& t : envTexts)
        envp.push_back(t.data());
    envp.push_back(nullptr);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return {};
    // The child's own high-water mark, read while it runs: its rusage would report this process's,
    // which the spawn hands on through exec.
    int status = 0;
    long peakKilobytes = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done != 0)
            return {};
        peakKilobytes = std::max(peakKilobytes, HighWaterKilobytes(pid));
        usleep(2000);
    }
    Run run;
    run.seconds = timer.nsecsElapsed() / 1e9;
    run.peakMegabytes = peakKilobytes / 1024.0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        run.seconds = -1.0;
    return run;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// The photo-like test picture of the effect tests at the camera's size, saved as a JPEG.
bool WritePhoto(const QString& path)
{
    const effectref::Pixels pixels = effectref::PhotoLike(kPhotoWidth, kPhotoHeight);
    QImage image(kPhotoWidth, kPhotoHeight, QImage::Format_RGB888);
    for (int y = 0; y < kPhotoHeight; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < kPhotoWidth; ++x) {
            // The pixels are blue, green, red, bottom row first.
            line[3 * x] = pixels.at(x, kPhotoHeight - 1 - y, 2);
            line[3 * x + 1] = pixels.at(x, kPhotoHeight - 1 - y, 1);
            line[3 * x + 2] = pixels.at(x, kPhotoHeight - 1 - y, 0);
        }
    }
    return image.save(path, "JPG", 90);
}

// The photo across an A4 page (190 x 142.5 mm about its centre), with the effect kind.
CPondrelPhotoParts* MakePhoto(const std::string& jpeg, int effectKind)
{
    auto* photo = new CPondrelPhotoParts;
    photo->LoadFile(jpeg);
    const DPoint corners[2] = {{-950.0, -712.5}, {950.0, 712.5}};
    photo->SetStoredPoints(corners, 2);
    photo->RecalcRotated();
    IMAGE_EFFECT effect = photo->GetEffect();
    effect.effectKind = static_cast<WORD>(effectKind);
    photo->SetAttribute(KXATTR_IMAGE_EFFECT, &effect, nullptr);
    return photo;
}

struct Fixture
{
    Fixture()
    {
        const std::string jpeg = dir.filePath(QStringLiteral("photo.jpg")).toStdString();
        ready = WritePhoto(QString::fromStdString(jpeg));
        ready = ready && SaveSheets(QStringLiteral("photo.pv2"), jpeg, 0, 1);
        ready = ready && SaveSheets(QStringLiteral("oil.pv2"), jpeg, kOilPaint, 1);
        ready = ready && SaveSheets(QStringLiteral("calendar.pv2"), jpeg, kOilPaint, kCalendarSheets);
        ready = ready && QFile::copy(QStringLiteral(PV2_TEMPLATE_FOLDER "/名刺.pvt"),
                                     dir.filePath(QStringLiteral("card.pv2")));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), QStringLiteral("/nonexistent/cups.sock"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        environment = env.toStringList();
    }
    // A plain A4 document of sheets, each with the photo under the effect.
    bool SaveSheets(const QString& name, const std::string& jpeg, int effectKind, int sheets)
    {
        CPondrelDoc doc;
        doc.OnNewDocument();
        SheetStore& store = GetAppServices().GetSheetStore();
        for (int s = 0; s < sheets; ++s) {
            if (s > 0)
                store.InsertSheet(s, std::string());
            doc.GetPage(0)->AddPart(MakePhoto(jpeg, effectKind));
        }
        store.SwitchToSheet(0, false);
        return doc.OnSaveDocument(dir.filePath(name).toStdString());
    }
    Run Open(const QString& name) const
    {
        return RunChild(QStringLiteral(PV2_PROGRAM), {dir.filePath(name), QStringLiteral("--test-quit")},
                        environment);
    }
    Run Print(const QString& name) const
    {
        return RunChild(QStringLiteral(PV2_PROGRAM), {QStringLiteral("/p"), dir.filePath(name)}, environment);
    }

    QTemporaryDir dir;
    viewbench::BenchServices services;
    bench::InstalledFonts fonts;
    QStringList environment;
    bool ready = false;
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

struct Figures
{
    std::vector<double> seconds, megabytes;
};
std::map<std::string, Figures> g_figures;

void Record(benchmark::State& state, const std::string& name, const Run& run)
{
    state.SetIterationTime(run.seconds);
    g_figures[name].seconds.push_back(run.seconds);
    g_figures[name].megabytes.push_back(run.peakMegabytes);
}

void BM_Program(benchmark::State& state, const char* document, bool print)
{
    Fixture& f = Shared();
    if (!f.ready) {
        state.SkipWithError("the documents could not be made");
        return;
    }
    const QString file = QString::fromLatin1(document) + QStringLiteral(".pv2");
    const std::string name = std::string(print ? "print/" : "open/") + document;
    for (auto _ : state) {
        const Run run = print ? f.Print(file) : f.Open(file);
        if (run.seconds < 0) {
            state.SkipWithError("the program failed");
            return;
        }
        Record(state, name, run);
    }
    state.counters["peak_MB"] = Median(g_figures[name].megabytes);
}
BENCHMARK_CAPTURE(BM_Program, open_card, "card", false)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Program, open_photo, "photo", false)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Program, open_oil, "oil", false)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Program, print_card, "card", true)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Program, print_photo, "photo", true)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Program, print_oil, "oil", true)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Program, open_calendar, "calendar", false)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// Sheet 1 to sheet 2 and back in the opened calendar, each switch timed on its own.
void BM_CalendarSheetSwitch(benchmark::State& state)
{
    Fixture& f = Shared();
    if (!f.ready) {
        state.SkipWithError("the documents could not be made");
        return;
    }
    CPondrelDoc doc;
    if (!doc.OnOpenDocument(f.dir.filePath(QStringLiteral("calendar.pv2")).toStdString())) {
        state.SkipWithError("the calendar could not be opened");
        return;
    }
    SheetStore& store = GetAppServices().GetSheetStore();
    store.SwitchToSheet(0, false);
    int next = 1;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        store.SwitchToSheet(next, false);
        const double seconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        g_figures["switch/calendar"].seconds.push_back(seconds);
        next = 1 - next;
    }
}
BENCHMARK(BM_CalendarSheetSwitch)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void Report()
{
    for (const auto& [name, figures] : g_figures)
        std::printf("%s: median %.3f s, peak %.0f MB\n", name.c_str(), Median(figures.seconds),
                    Median(figures.megabytes));
    const auto ratio = [](const char* a, const char* b) {
        const double below = Median(g_figures[b].seconds);
        return below > 0 ? Median(g_figures[a].seconds) / below : 0.0;
    };
    std::printf("open: oil / photo %.2f (target <= 1.5), photo / card %.2f (target <= 2)\n",
                ratio("open/oil", "open/photo"), ratio("open/photo", "open/card"));
    std::printf("print: oil / photo %.2f (target <= 1.5), photo / card %.2f (target <= 2)\n",
                ratio("print/oil", "print/photo"), ratio("print/photo", "print/card"));
    std::printf("print/oil peak %.0f MB (target < 150); sheet switch %.3f s (target < 0.1)\n",
                Median(g_figures["print/oil"].megabytes), Median(g_figures["switch/calendar"].seconds));
}

} // namespace

int main(int argc, char** argv)
{
    bench::RunWithApplication<QGuiApplication>(argc, argv);
    Report();
    return 0;
}
