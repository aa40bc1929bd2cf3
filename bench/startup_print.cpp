// Printing from the command line ("/p", from start to exit), in two parts.
//
// BM_SideBySide: a 12-label A4 sheet (30 parts per label: Japanese text, gradients, dashed lines,
// translucent rectangles) to the PDF writer, timed side by side with a command-line SVG-to-PDF converter
// (rsvg-convert) given the same sheet drawn as SVG; and both with an empty page. The closing lines give
// the median times and their ratio (target: ours at most the converter's, a ratio <= 1.0).
//
// BM_TwoBuilds: seven documents (an empty A4 page, a card sheet with a picture background, ten cards
// with text and a logo, a label sheet of one design, an A4 page with a camera photo, upright and turned
// 33°, and an A4 page of rules 10 mm apart) printed by two builds of the program, A and B, in turn.
// The closing table gives the median times, their ratio and the PDF sizes. Set by the environment:
//   PV2_PRINT_A, PV2_PRINT_B            the two programs (A: this build's own by default; B: required)
//   PV2_PRINT_A_NAME, PV2_PRINT_B_NAME  their names in the table
//   PV2_PRINT_RUNS                      timed runs of each build per document (10)
//   PV2_PRINT_FINE                      1: both builds print at the fine resolution (高精細印刷)
//   PV2_PRINT_KEEP                      a folder that keeps the documents, with each build's PDFs in
//                                       A/ and B/ and their names and titles in documents.tsv (a
//                                       temporary folder by default)
// Pin it for steady figures: taskset -c 0,1 bench_startup_print --benchmark_filter=TwoBuilds
#include "BenchSupport.h"
#include "PrintDocuments.h"
#include "ViewBenchSupport.h"
#include "support/LabelForms.h"

#include "document/PondrelDoc.h"
#include "model/KxPartsContainer.h"
#include "parts/KxFigParts.h"
#include "parts/KxLineParts.h"
#include "platform/archive/Archive.h"
#include "platform/cp932/Cp932.h"
#include "platform/profile/Profile.h"
#include "text/PondrelTextParts.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kPartsPerLabel = 30;
// The twelve labels' top left corners (0.1 mm) and size, as on the form.
constexpr double kColumns[] = {100.0, 750.0, 1400.0};
constexpr double kRows[] = {150.0, 850.0, 1550.0, 2250.0};
constexpr double kLabel = 600.0;

COLORREF Colour(int i)
{
    return (0x1F3F7Fu * static_cast<COLORREF>(i + 1)) & 0xFFFFFFu;
}

// Part i of a label: where it sits, in label coordinates (origin at the label's centre).
struct Slot
{
    double x, y;
};
Slot SlotOf(int i)
{
    return {-270.0 + (i % 5) * 110.0, -270.0 + (i / 5) * 90.0};
}

CKxParts* MakeRectangle(const Slot& s, const FILL_STYLE& fill, int transparency)
{
    auto* figure = new CKxFigParts;
    figure->SetShapeKind(KXFIG_RECTANGLE);
    const DPoint corners[2] = {{s.x, s.y}, {s.x + 100.0, s.y + 70.0}};
    figure->SetStoredPoints(corners, 2);
    figure->RecalcRotated();
    figure->SetAttribute(KXATTR_FILL, &fill, nullptr);
    LINE_STYLE none{};
    figure->SetAttribute(KXATTR_LINE, &none, nullptr);
    if (transparency != 0)
        figure->SetTransparency(transparency);
    return figure;
}

// Kind i % 4: text, gradient rectangle, dashed line, translucent rectangle.
CKxParts* MakeLabelPart(int label, int i)
{
    const Slot s = SlotOf(i);
    const COLORREF colour = Colour(label * kPartsPerLabel + i);
    switch (i % 4) {
    case 0: {
        auto* text = new CPondrelTextParts;
        text->SetCharStyle(bench::GothicStyle(120, colour), TextFillImages{});
        text->SetText(platform::FromUtf8("ラベル" + std::to_string(i)));
        const DPoint box[2] = {{s.x, s.y}, {s.x + 100.0, s.y + 70.0}};
        text->SetStoredPoints(box, 2);
        text->RecalcRotated();
        return text;
    }
    case 1: {
        FILL_STYLE fill{};
        fill.kind = 3;
        fill.stopCount = 2;
        fill.stopPositions[1] = 100;
        fill.stopColors[0] = colour;
        fill.stopColors[1] = RGB(255, 255, 255);
        return MakeRectangle(s, fill, 0);
    }
    case 2: {
        auto* line = new CKxLineParts;
        line->AddPoint(s.x, s.y);
        line->MoveHandle(nullptr, 1, 100.0, 70.0);
        LINE_STYLE style = line->GetLineStyle();
        style.kind = 3;
        style.width = 4.0;
        style.color = colour;
        line->SetAttribute(KXATTR_LINE, &style, nullptr);
        return line;
    }
    default: {
        FILL_STYLE fill{};
        fill.kind = 1;
        fill.color = colour;
        return MakeRectangle(s, fill, 50);
    }
    }
}

std::string Hex(COLORREF c)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return text;
}

// The same sheet as SVG in 0.1 mm units.
std::string SheetSvg(bool empty)
{
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"210mm\" height=\"297mm\" "
                      "viewBox=\"0 0 2100 2970\">\n";
    for (int label = 0; !empty && label < 12; ++label) {
        const double left = kColumns[label % 3] + kLabel / 2;
        const double top = kRows[label / 3] + kLabel / 2;
        svg += "<g transform=\"translate(" + std::to_string(left) + " " + std::to_string(top) + ")\">\n";
        for (int i = 0; i < kPartsPerLabel; ++i) {
            const Slot s = SlotOf(i);
            const std::string x = std::to_string(s.x);
            const std::string y = std::to_string(s.y);
            const std::string colour = Hex(Colour(label * kPartsPerLabel + i));
            const std::string id = "g" + std::to_string(label) + "_" + std::to_string(i);
            switch (i % 4) {
            case 0:
                svg += "<text x=\"" + x + "\" y=\"" + std::to_string(s.y + 42.0) +
                       "\" font-family=\"IPAGothic\" font-size=\"42\" fill=\"" + colour + "\">ラベル" +
                       std::to_string(i) + "</text>\n";
                break;
            case 1:
                svg += "<linearGradient id=\"" + id + "\"><stop offset=\"0\" stop-color=\"" + colour +
                       "\"/><stop offset=\"1\" stop-color=\"#ffffff\"/></linearGradient>\n<rect x=\"" + x +
                       "\" y=\"" + y + "\" width=\"100\" height=\"70\" fill=\"url(#" + id + ")\"/>\n";
                break;
            case 2:
                svg += "<line x1=\"" + x + "\" y1=\"" + y + "\" x2=\"" + std::to_string(s.x + 100.0) +
                       "\" y2=\"" + std::to_string(s.y + 70.0) + "\" stroke=\"" + colour +
                       "\" stroke-width=\"4\" stroke-dasharray=\"12 4\"/>\n";
                break;
            default:
                svg += "<rect x=\"" + x + "\" y=\"" + y + "\" width=\"100\" height=\"70\" fill=\"" + colour +
                       "\" fill-opacity=\"0.5\"/>\n";
                break;
            }
        }
        svg += "</g>\n";
    }
    return svg + "</svg>\n";
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString Converter()
{
    return QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
}

// The converter comes from Debian's librsvg2-bin; installed here when it is missing.
bool EnsureConverter()
{
    if (!Converter().isEmpty())
        return true;
    std::fprintf(stderr, "rsvg-convert missing: installing librsvg2-bin\n");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DEBIAN_FRONTEND"), QStringLiteral("noninteractive"));
    QProcess apt;
    apt.setProcessEnvironment(environment);
    apt.setProcessChannelMode(QProcess::ForwardedChannels);
    apt.start(QStringLiteral("apt-get"), {QStringLiteral("install"), QStringLiteral("-y"),
                                          QStringLiteral("-q"), QStringLiteral("librsvg2-bin")});
    apt.waitForFinished(-1);
    return !Converter().isEmpty();
}

// The environment of a run: no print queue, the offscreen platform and a home of its own.
QProcessEnvironment RunEnvironment(const QDir& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CUPS_SERVER"), QStringLiteral("/nonexistent/cups.sock"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    return environment;
}

// Seconds from start to exit; negative, with the program's errors told, when it failed.
double Run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    process.waitForFinished(600000);
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return seconds;
    std::fprintf(stderr, "%s failed (%d): %s\n", qPrintable(program), process.exitCode(),
                 process.readAllStandardError().left(400).constData());
    return -1.0;
}

struct Fixture
{
    Fixture() { environment = RunEnvironment(QDir(dir.path())); }
    void SaveSheet(const QString& name, bool empty)
    {
        services.paper.form = sheetforms::TwelveLabelForm();
        services.paper.oneDesignPerBlock = 0;
        CPondrelDoc doc;
        doc.OnNewDocument();
        for (int label = 0; !empty && label < doc.GetPageCount(); ++label)
            for (int i = 0; i < kPartsPerLabel; ++i)
                doc.GetPage(label)->AddPart(MakeLabelPart(label, i));
        platform::Archive ar;
        doc.Serialize(ar);
        WriteFile(dir.filePath(name), ar.bytes());
    }
    // The label sheets of the converter's comparison, once.
    bool ConverterReady()
    {
        if (!converterChecked) {
            converterChecked = true;
            converterReady = EnsureConverter();
            SaveSheet(QStringLiteral("sheet.pv2"), false);
            SaveSheet(QStringLiteral("empty.pv2"), true);
            WriteFile(dir.filePath(QStringLiteral("sheet.svg")), QByteArray::fromStdString(SheetSvg(false)));
            WriteFile(dir.filePath(QStringLiteral("empty.svg")), QByteArray::fromStdString(SheetSvg(true)));
        }
        return converterReady;
    }
    double Run(const QString& program, const QStringList& arguments) const
    {
        return ::Run(program, arguments, environment);
    }

    QTemporaryDir dir;
    viewbench::BenchServices services;
    bench::InstalledFonts fonts;
    QProcessEnvironment environment;
    bool converterChecked = false;
    bool converterReady = false;
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

struct Times
{
    std::vector<double> ours, converter;
};
std::map<std::string, Times> g_times;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// One round prints the sheet with ours, then converts it with the converter.
void BM_SideBySide(benchmark::State& state, const char* name)
{
    Fixture& f = Shared();
    if (!f.ConverterReady()) {
        state.SkipWithError("rsvg-convert is not installed and could not be");
        return;
    }
    const QString base = QString::fromLatin1(name);
    Times& times = g_times[name];
    for (auto _ : state) {
        const double ours =
            f.Run(QStringLiteral(PV2_PROGRAM), {QStringLiteral("/p"), f.dir.filePath(base + ".pv2")});
        const double converter =
            f.Run(Converter(), {QStringLiteral("-f"), QStringLiteral("pdf"), QStringLiteral("-o"),
                                f.dir.filePath(base + "-svg.pdf"), f.dir.filePath(base + ".svg")});
        if (ours < 0 || converter < 0) {
            state.SkipWithError(ours < 0 ? "the program failed" : "the converter failed");
            return;
        }
        state.SetIterationTime(ours);
        times.ours.push_back(ours);
        times.converter.push_back(converter);
    }
    state.counters["converter_s"] = Median(times.converter);
    state.counters["ratio"] = Median(times.ours) / Median(times.converter);
}
BENCHMARK_CAPTURE(BM_SideBySide, sheet, "sheet")
    ->UseManualTime()
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SideBySide, empty, "empty")
    ->UseManualTime()
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);

QString Setting(const char* name, const QString& fallback = QString())
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

int Runs()
{
    return std::clamp(Setting("PV2_PRINT_RUNS", QStringLiteral("10")).toInt(), 1, 100);
}

// One build of the program: where it is, its name in the table, and a folder of its own that holds its
// home and its copies of the documents, beside which it writes its PDFs.
struct Build
{
    QString program;
    QString name;
    QDir folder;
    QProcessEnvironment environment;
};

// The program's settings in a build's home, as 環境設定 writes 高精細印刷.
void WriteFineSetting(const QDir& home)
{
    const QDir config(home.filePath(QStringLiteral("config")));
    const QString folder = QString::fromUtf8(platform::Profile::kOrganisation);
    config.mkpath(folder);
    QFile ini(config.filePath(folder + QLatin1Char('/') + QString::fromUtf8(platform::Profile::kApplication) +
                              QStringLiteral(".ini")));
    if (ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ini.write("[Config]\nPrintResolution=1\n");
}

struct TwoBuilds
{
    TwoBuilds()
    {
        keep = Setting("PV2_PRINT_KEEP", temporary.path());
        builds[0].program = Setting("PV2_PRINT_A", QStringLiteral(PV2_PROGRAM));
        builds[1].program = Setting("PV2_PRINT_B");
        builds[0].name = Setting("PV2_PRINT_A_NAME", QStringLiteral("A"));
        builds[1].name = Setting("PV2_PRINT_B_NAME", QStringLiteral("B"));
        const char* const folders[] = {"A", "B"};
        for (int i = 0; i < 2; ++i) {
            QDir(keep).mkpath(QString::fromLatin1(folders[i]));
            builds[i].folder = QDir(QDir(keep).filePath(QString::fromLatin1(folders[i])));
            builds[i].environment = RunEnvironment(builds[i].folder);
            if (Setting("PV2_PRINT_FINE") == QStringLiteral("1"))
                WriteFineSetting(builds[i].folder);
        }
        LoadPaperDefinitions(PV2_DATA_DIR "/Novar2.SFT", true, papers);
    }
    // The document saved once into the kept folder and copied into each build's folder.
    bool Prepare(const std::string& name)
    {
        if (!printdocs::SaveDocument(Shared().services, papers, QDir(keep), name))
            return false;
        const QString file = QString::fromStdString(name + ".pv2");
        for (Build& build : builds) {
            build.folder.remove(file);
            build.folder.remove(QString::fromStdString(name + ".pdf"));
            if (!QFile::copy(QDir(keep).filePath(file), build.folder.filePath(file)))
                return false;
        }
        return true;
    }
    double Print(const Build& build, const std::string& name) const
    {
        const QString document = build.folder.filePath(QString::fromStdString(name + ".pv2"));
        return Run(build.program, {QStringLiteral("/p"), document}, build.environment);
    }
    // The printed document's file name and title, a line in the kept folder's list.
    void Note(const printdocs::Document& document) const
    {
        QFile list(QDir(keep).filePath(QStringLiteral("documents.tsv")));
        if (list.open(QIODevice::Append))
            list.write(QByteArray(document.name) + '\t' + QByteArray(document.title) + '\n');
    }
    qint64 PdfBytes(const Build& build, const std::string& name) const
    {
        return QFileInfo(build.folder.filePath(QString::fromStdString(name + ".pdf"))).size();
    }

    QTemporaryDir temporary;
    QString keep;
    Build builds[2];
    PaperList papers;
};

TwoBuilds& SharedBuilds()
{
    static TwoBuilds builds;
    return builds;
}

struct Row
{
    std::string title;
    std::vector<double> seconds[2];
    qint64 pdfBytes[2]{};
};
std::vector<Row> g_rows;

// Each round prints the document with A, then with B; one untimed print of each goes first, so that
// neither pays for a cold disk cache.
void BM_TwoBuilds(benchmark::State& state, const printdocs::Document& document)
{
    Shared();
    TwoBuilds& two = SharedBuilds();
    if (two.builds[1].program.isEmpty()) {
        state.SkipWithError("PV2_PRINT_B names no program: set it to the other build's pelnovar2");
        return;
    }
    const std::string name = document.name;
    if (!two.Prepare(name)) {
        state.SkipWithError("the document could not be made");
        return;
    }
    for (const Build& build : two.builds) {
        if (two.Print(build, name) < 0) {
            state.SkipWithError("a build failed to print");
            return;
        }
    }
    Row& row = g_rows.emplace_back();
    row.title = document.title;
    for (auto _ : state) {
        for (int i = 0; i < 2; ++i) {
            const double seconds = two.Print(two.builds[i], name);
            if (seconds < 0) {
                state.SkipWithError("a build failed to print");
                return;
            }
            row.seconds[i].push_back(seconds);
        }
        state.SetIterationTime(row.seconds[0].back());
    }
    for (int i = 0; i < 2; ++i)
        row.pdfBytes[i] = two.PdfBytes(two.builds[i], name);
    two.Note(document);
    state.counters["B_s"] = Median(row.seconds[1]);
    state.counters["ratio"] = Median(row.seconds[0]) / Median(row.seconds[1]);
    state.counters["pdf_A_kB"] = row.pdfBytes[0] / 1000.0;
    state.counters["pdf_B_kB"] = row.pdfBytes[1] / 1000.0;
}

void RegisterTwoBuilds()
{
    for (const printdocs::Document& document : printdocs::kDocuments) {
        benchmark::RegisterBenchmark((std::string("BM_TwoBuilds/") + document.name).c_str(), BM_TwoBuilds,
                                     document)
            ->UseManualTime()
            ->Iterations(Runs())
            ->Unit(benchmark::kMillisecond);
    }
}

std::string Size(qint64 bytes)
{
    char text[32];
    if (bytes >= 1000000)
        std::snprintf(text, sizeof text, "%.2f MB", bytes / 1e6);
    else
        std::snprintf(text, sizeof text, "%.0f kB", bytes / 1e3);
    return text;
}

void PrintTable()
{
    if (g_rows.empty())
        return;
    const TwoBuilds& two = SharedBuilds();
    const std::string a = two.builds[0].name.toStdString();
    const std::string b = two.builds[1].name.toStdString();
    std::printf("\n/p, medians of %d runs each, interleaved\n\n", Runs());
    std::printf("| document | %s | %s | ratio | PDF %s / %s |\n|---|---|---|---|---|\n", a.c_str(), b.c_str(),
                a.c_str(), b.c_str());
    for (const Row& row : g_rows) {
        if (row.seconds[0].empty() || row.seconds[1].empty())
            continue;
        const double ta = Median(row.seconds[0]);
        const double tb = Median(row.seconds[1]);
        std::printf("| %s | %.3f s | %.3f s | %.2f× | %s / %s |\n", row.title.c_str(), ta, tb, ta / tb,
                    Size(row.pdfBytes[0]).c_str(), Size(row.pdfBytes[1]).c_str());
    }
    std::printf("\nPDFs kept in %s/A and %s/B\n", qPrintable(two.keep), qPrintable(two.keep));
}

} // namespace

int main(int argc, char** argv)
{
    RegisterTwoBuilds();
    bench::RunWithApplication<QGuiApplication>(argc, argv);
    for (const auto& [name, times] : g_times) {
        if (times.ours.empty())
            continue;
        const double ours = Median(times.ours);
        const double converter = Median(times.converter);
        std::printf("%s: /p %.3f s, converter %.3f s, ratio %.2f (target <= 1.0)\n", name.c_str(), ours,
                    converter, ours / converter);
    }
    PrintTable();
    return 0;
}
