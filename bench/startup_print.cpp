// "/p" of a 12-label A4 sheet (30 parts per label: Japanese text, gradients, dashed lines, translucent
// rectangles) to the PDF writer, from start to exit, timed side by side with a command-line SVG-to-PDF
// converter (rsvg-convert) given the same sheet drawn as SVG; and both with an empty page. The rounds
// alternate the two programs so that the machine's load falls on both alike. The closing lines give
// the median times and their ratio (target: ours at most the converter's, a ratio <= 1.0).
#include "BenchSupport.h"
#include "ViewBenchSupport.h"
#include "support/LabelForms.h"

#include "document/PondrelDoc.h"
#include "model/KxPartsContainer.h"
#include "parts/KxFigParts.h"
#include "parts/KxLineParts.h"
#include "platform/archive/Archive.h"
#include "platform/cp932/Cp932.h"
#include "text/PondrelTextParts.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QFile>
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

struct Fixture
{
    Fixture()
    {
        converterReady = EnsureConverter();
        services.paper.form = sheetforms::TwelveLabelForm();
        services.paper.oneDesignPerBlock = 0;
        SaveSheet(QStringLiteral("sheet.pv2"), false);
        SaveSheet(QStringLiteral("empty.pv2"), true);
        WriteFile(dir.filePath(QStringLiteral("sheet.svg")), QByteArray::fromStdString(SheetSvg(false)));
        WriteFile(dir.filePath(QStringLiteral("empty.svg")), QByteArray::fromStdString(SheetSvg(true)));
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("CUPS_SERVER"), QStringLiteral("/nonexistent/cups.sock"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), dir.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    }
    void SaveSheet(const QString& name, bool empty)
    {
        CPondrelDoc doc;
        doc.OnNewDocument();
        for (int label = 0; !empty && label < doc.GetPageCount(); ++label)
            for (int i = 0; i < kPartsPerLabel; ++i)
                doc.GetPage(label)->AddPart(MakeLabelPart(label, i));
        platform::Archive ar;
        doc.Serialize(ar);
        WriteFile(dir.filePath(name), ar.bytes());
    }
    // Seconds from start to exit; negative when the program failed.
    double Run(const QString& program, const QStringList& arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        QElapsedTimer timer;
        timer.start();
        process.start(program, arguments);
        process.waitForFinished(600000);
        const double seconds = timer.nsecsElapsed() / 1e9;
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 ? seconds : -1.0;
    }

    QTemporaryDir dir;
    viewbench::BenchServices services;
    bench::InstalledFonts fonts;
    QProcessEnvironment environment;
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
    if (!f.converterReady) {
        state.SkipWithError("rsvg-convert is not installed and could not be");
        return;
    }
    const QString base = QString::fromLatin1(name);
    Times& times = g_times[name];
    for (auto _ : state) {
        const double ours = f.Run(QStringLiteral(PV2_PROGRAM), {QStringLiteral("/p"), f.dir.filePath(base + ".pv2")});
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
BENCHMARK_CAPTURE(BM_SideBySide, sheet, "sheet")->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SideBySide, empty, "empty")->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::RunWithApplication<QGuiApplication>(argc, argv);
    for (const auto& [name, times] : g_times) {
        if (times.ours.empty())
            continue;
        const double ours = Median(times.ours);
        const double converter = Median(times.converter);
        std::printf("%s: /p %.3f s, converter %.3f s, ratio %.2f (target <= 1.0)\n", name.c_str(), ours,
                    converter, ours / converter);
    }
    return 0;
}
