#include "BenchSupport.h"
#include "text/ArtTextRecord.h"

#include "model/KxEventDefine.h"
#include "model/KxRectParts.h"
#include "platform/archive/Archive.h"
#include "platform/cp932/Cp932.h"
#include "platform/gdi/RecordingDeviceContext.h"
#include "platform/glyphs/FontCache.h"
#include "records/StyleRecords.h"
#include "support/TestViewHost.h"
#include "text/ArtShared.h"
#include "text/Henkei.h"
#include "text/KxArtTextParts.h"
#include "text/TextDeviceContext.h"
#include "text/TypeAlign.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// A page of 40 art text parts: every path kind in both directions, 20 envelope texts, four of them
// 3-D; drawn at 96 dpi and into a 300 dpi printer-like image with fresh and warm glyph caches. One
// handle-drag step of a long path text and of a 3-D text. And one envelope text drawn alone, flat and
// extruded, as made and with its envelope stored far too large; argument 1 antialiases.
namespace {

using bench::InstalledFonts;
using bench::kPageHeight;
using bench::kPageWidth;
using bench::PageTarget;

constexpr int kColumns = 5;
constexpr int kRows = 8;
constexpr int kPartCount = kColumns * kRows;
constexpr char kGothic[] = "IPA\x83\x53\x83\x56\x83\x62\x83\x4e";

ART_TEXT_BLOCK Block(WORD kind, const std::string& text, bool horizontal, bool threeD, int i)
{
    ART_TEXT_BLOCK b{};
    b.shapeKind = kind;
    b.threeD = threeD ? 1 : 0;
    const double solid[3] = {60, 25, 20};
    const COLORREF side = RGB(0, 100, 200);
    std::memcpy(reinterpret_cast<unsigned char*>(&b) + 0x0A, &side, sizeof side);
    std::memcpy(reinterpret_cast<unsigned char*>(&b) + 0x0E, solid, sizeof solid);
    std::strncpy(b.style.faceName, kGothic, sizeof b.style.faceName - 1);
    b.style.size = 160;
    b.style.lineKind = 1;
    b.style.lineWidth = 2;
    b.style.fillKind = static_cast<WORD>(1 + i % 3);
    b.style.hatchKind = 4;
    b.style.fillColor = RGB(40 + 5 * i, 30, 160);
    b.style.hatchColor = RGB(250, 220, 40);
    FILL_STYLE fill{};
    fill.gradientResolution = 64;
    fill.stopCount = 2;
    fill.stopPositions[1] = 100;
    fill.stopColors[0] = RGB(255, 0, 0);
    fill.stopColors[1] = RGB(0, 0, 255);
    fill.repeatCount = 1;
    std::memcpy(b.style.gradient,
                reinterpret_cast<const unsigned char*>(&fill) + offsetof(FILL_STYLE, gradientKind),
                sizeof b.style.gradient);
    std::strncpy(b.text, text.c_str(), sizeof b.text - 1);
    b.textLength = static_cast<WORD>(std::strlen(b.text));
    b.charCount = static_cast<WORD>(CArtShared::CountMbcsChars(b.text));
    platform::DeviceContext dc = textdc::CreateDisplayDC();
    CArtShared(254.0).MeasureGlyphs(&dc, &b);
    b.direction = horizontal ? 1 : 0;
    if (!horizontal) {
        const std::int32_t across = b.extentY;
        b.extentY = b.extentX;
        b.extentX = across;
    }
    return b;
}

// A part loaded from its stored record, as parts come onto a page.
std::unique_ptr<CKxArtTextParts> Loaded(BYTE mode, const ART_TEXT_BLOCK& block, double left, double top)
{
    platform::DeviceContext dc = textdc::CreateDisplayDC();
    const std::string record = ArtPartRecord(dc, mode, block, left, top);
    auto part = std::make_unique<CKxArtTextParts>();
    platform::Archive in(QByteArray(record.data(), qsizetype(record.size())));
    part->Serialize(in);
    return part;
}

std::vector<std::unique_ptr<CKxArtTextParts>> MakePage()
{
    const std::string words[] = {platform::FromUtf8("なみのり"), platform::FromUtf8("日本語の文字"),
                                 platform::FromUtf8("■■■■■"), platform::FromUtf8("さくら")};
    const double cellWidth = double(kPageWidth) / kColumns;
    const double cellHeight = double(kPageHeight) / kRows;
    std::vector<std::unique_ptr<CKxArtTextParts>> parts;
    for (int i = 0; i < kPartCount; ++i) {
        const double l = -kPageWidth / 2.0 + (i % kColumns) * cellWidth + 20;
        const double t = -kPageHeight / 2.0 + (i / kColumns) * cellHeight + 20;
        const bool path = i < 20;
        const WORD kind = static_cast<WORD>(path ? i / 2 : (i - 20) % 10);
        const bool threeD = i == 4 || i == 13 || i == 25 || i == 36;
        parts.push_back(Loaded(path ? 0 : 1, Block(kind, words[i % 4], i % 2 == 0, threeD, i), l, t));
    }
    return parts;
}

void DrawPage(benchmark::State& state, int dpi, bool printing, bool fresh)
{
    InstalledFonts fonts;
    auto parts = MakePage();
    PageTarget target(dpi, printing);
    target.Draw(parts);
    for (auto _ : state) {
        state.PauseTiming();
        if (fresh)
            platform::glyphs::ClearGlyphCaches();
        target.image.fill(Qt::white);
        state.ResumeTiming();
        target.Draw(parts);
    }
    state.SetItemsProcessed(state.iterations() * kPartCount);
}

// One step of a handle drag on the layout view: the tool's adjustment (measuring on the view), the
// feedback outline, and the move that refits the engine with the font scaled.
void DragStep(benchmark::State& state, const std::unique_ptr<CKxArtTextParts>& part)
{
    TestViewHost view(800, 800, 100.0, 96);
    CKxEventDefine ctx;
    ctx.SetView(&view);
    const DPoint* corners = part->GetStoredPoints();
    const double width = corners[1].x - corners[0].x;
    int step = 0;
    for (auto _ : state) {
        // Back and forth, so that every step resizes by the same amount.
        const double dx = (step++ % 2 == 0 ? 0.1 : -0.1 / 1.1) * width;
        int handle = 4;
        DPoint offset{dx, dx / 4};
        part->AdjustHandleDrag(&ctx, CKxArtTextParts::kScaleFontFlag, &handle, &offset, DPoint{});
        part->DrawHandleFeedback(&ctx, handle, offset.x, offset.y);
        part->MoveHandle(&ctx, handle, offset.x, offset.y);
    }
    state.counters["size"] = part->GetBlock().style.size;
}

// The fills of one drawing on a page-sized recording, as a counter beside the time.
int FillCount(const std::unique_ptr<CKxArtTextParts>& part)
{
    platform::RecordingDeviceContext dc(bench::kPageWidth * 96 / 254, bench::kPageHeight * 96 / 254);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(254, 254);
    dc.SetViewportExt(96, 96);
    dc.SetViewportOrg(dc.Image().width() / 2, dc.Image().height() / 2);
    part->Draw(dc, nullptr);
    int fills = 0;
    for (const std::string& line : dc.Lines())
        fills += line.starts_with("Polygon") || line.starts_with("PolyPolygon") ||
                 line.starts_with("StrokeAndFillPath");
    return fills;
}

// One envelope text on the page at 96 dpi, antialiased as images and printers draw or not as the view's
// render caches do; stretch multiplies its stored envelope.
void DrawOne(benchmark::State& state, bool threeD, double stretch, bool antialias)
{
    InstalledFonts fonts;
    platform::DeviceContext measure = textdc::CreateDisplayDC();
    const ART_TEXT_BLOCK block = Block(3, platform::FromUtf8("立体文字"), true, threeD, 0);
    const std::string record = StretchedEnvelopeRecord(measure, block, -400, -200, stretch);
    auto part = std::make_unique<CKxArtTextParts>();
    platform::Archive in(QByteArray(record.data(), qsizetype(record.size())));
    part->Serialize(in);
    PageTarget target(96, false);
    target.dc.SetAntialiasing(antialias);
    for (auto _ : state) {
        state.PauseTiming();
        target.image.fill(Qt::white);
        state.ResumeTiming();
        part->Draw(target.dc, nullptr);
    }
    state.counters["fills"] = FillCount(part);
}

} // namespace

static void BM_ArtTextPageFresh96(benchmark::State& state)
{
    DrawPage(state, 96, false, true);
}
BENCHMARK(BM_ArtTextPageFresh96)->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void BM_ArtTextPageWarm96(benchmark::State& state)
{
    DrawPage(state, 96, false, false);
}
BENCHMARK(BM_ArtTextPageWarm96)->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void BM_ArtTextPageFreshPrinter300(benchmark::State& state)
{
    DrawPage(state, 300, true, true);
}
BENCHMARK(BM_ArtTextPageFreshPrinter300)->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void BM_ArtTextPageWarmPrinter300(benchmark::State& state)
{
    DrawPage(state, 300, true, false);
}
BENCHMARK(BM_ArtTextPageWarmPrinter300)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A 63-byte text along an arch.
static void BM_ArtTextDragStepLongPath(benchmark::State& state)
{
    InstalledFonts fonts;
    const std::string text(63, 'A');
    auto part = Loaded(0, Block(5, text, true, false, 0), 0, 0);
    DragStep(state, part);
}
BENCHMARK(BM_ArtTextDragStepLongPath)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A 3-D path text.
static void BM_ArtTextDragStep3D(benchmark::State& state)
{
    InstalledFonts fonts;
    auto part = Loaded(0, Block(0, platform::FromUtf8("立体文字"), true, true, 0), 0, 0);
    DragStep(state, part);
}
BENCHMARK(BM_ArtTextDragStep3D)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The damaged envelope is stored 30,000 times too large.
constexpr double kStretched = 30000;

static void BM_ArtTextOneFlat(benchmark::State& state)
{
    DrawOne(state, false, 1, state.range(0) != 0);
}
BENCHMARK(BM_ArtTextOneFlat)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Arg(0)->Arg(1);

static void BM_ArtTextOne3D(benchmark::State& state)
{
    DrawOne(state, true, 1, state.range(0) != 0);
}
BENCHMARK(BM_ArtTextOne3D)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Arg(0)->Arg(1);

static void BM_ArtTextOneFlatStretched(benchmark::State& state)
{
    DrawOne(state, false, kStretched, state.range(0) != 0);
}
BENCHMARK(BM_ArtTextOneFlatStretched)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Arg(0)->Arg(1);

static void BM_ArtTextOne3DStretched(benchmark::State& state)
{
    DrawOne(state, true, kStretched, state.range(0) != 0);
}
BENCHMARK(BM_ArtTextOne3DStretched)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Arg(0)->Arg(1);

BENCHMARK_MAIN();
