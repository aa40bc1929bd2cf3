#include "BenchSupport.h"
#include "FloorSupport.h"

#include "platform/cp932/Cp932.h"
#include "platform/glyphs/Font.h"
#include "platform/glyphs/FontCache.h"
#include "platform/memory/GlobalMemory.h"
#include "records/TextRecords.h"
#include "text/ArtShared.h"
#include "text/Henkei.h"
#include "text/HenkeiPrc.h"
#include "text/LayFont.h"
#include "text/PondrelTextParts.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Deformed text: a 200-character text part bent glyph by glyph (mode 2) and laid along an envelope
// (mode 3), opaque and half transparent, on screen and at 300 dpi; one glyph bent against the same
// glyph's plain path; and a page of art texts in envelopes, flat and extruded.
namespace {

using bench::InstalledFonts;
using bench::kGothic;
using bench::PageTarget;

constexpr int kLines = 4;
constexpr int kLineChars = 50;
constexpr char kPool[] = "ペルノバの変形文字は封筒の上に弧を描いて並び、波打つ帯や扇の中で"
                         "一字ずつ曲がる。漢字とかなカナ混じりの文章を測る。";

// lines of perLine characters from the pool, in CP932.
std::string Characters(int lines, int perLine)
{
    const QString pool = QString::fromUtf8(kPool);
    QString text;
    int at = 0;
    for (int line = 0; line < lines; ++line) {
        if (line > 0)
            text += QLatin1Char('\n');
        for (int i = 0; i < perLine; ++i, ++at)
            text += pool.at(at % pool.size());
    }
    return platform::FromUtf8(text.toStdString());
}

// Mode 2 with preset 30 or mode 3 with block pattern 4, on a 180 x 80 mm frame in the page's middle.
std::unique_ptr<CPondrelTextParts> DeformedPart(WORD mode, bool transparent)
{
    auto part = std::make_unique<CPondrelTextParts>();
    TEXT_STYLE style = bench::GothicStyle(100, RGB(30, 60, 170));
    style.faceFill.gradColorNum = 2;
    style.faceFill.gradColorPos[1] = 100;
    style.faceFill.gradRepeatCount = 1;
    style.shadowFill = style.faceFill;
    part->SetCharStyle(style, TextFillImages{});
    TEXT_LAYOUT layout{};
    layout.textMode = mode;
    layout.deformPattern = static_cast<std::int16_t>(mode == 2 ? 30 : 4);
    layout.deformAmount = 100;
    part->SetLayout(layout);
    TEXT_FRAME frame{};
    frame.direction = 1;
    part->SetFrame(frame);
    part->SetText(Characters(kLines, kLineChars));
    const DPoint corners[2] = {DPoint{-900, -400}, DPoint{900, 400}};
    part->SetStoredPoints(corners, 2);
    part->RecalcRotated();
    if (transparent)
        part->SetTransparency(50);
    return part;
}

// args: text mode, dpi, transparent, warm. deforms counts DeformChar calls per drawing; a warm
// transparent drawing blends its kept rendering and must bend nothing.
void BM_DeformedTextPart(benchmark::State& state)
{
    const WORD mode = static_cast<WORD>(state.range(0));
    const int dpi = static_cast<int>(state.range(1));
    const bool transparent = state.range(2) != 0;
    const bool warm = state.range(3) != 0;
    InstalledFonts fonts;
    std::vector<std::unique_ptr<CPondrelTextParts>> parts;
    parts.push_back(DeformedPart(mode, transparent));
    PageTarget target(dpi, false);
    target.Draw(parts);
    const long before = CHenkeiPrc::DeformCharCount();
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            parts.front()->GetDrawImage().Clear();
            state.ResumeTiming();
        }
        target.Draw(parts);
    }
    const double deforms = double(CHenkeiPrc::DeformCharCount() - before) / double(state.iterations());
    state.counters["deforms"] = deforms;
    if (warm && transparent && deforms != 0)
        state.SkipWithError("a warm transparent drawing bent its glyphs again");
    state.SetItemsProcessed(state.iterations() * kLines * kLineChars);
}
BENCHMARK(BM_DeformedTextPart)
    ->ArgNames({"mode", "dpi", "transparent", "warm"})
    ->ArgsProduct({{2, 3}, {96, 300}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// The frame's envelope for one glyph's strip: preset 30 on 1800 x 800, a cell in the middle line.
HENKEI_PARAM GlyphStrip(platform::DeviceContext& dc)
{
    TEXT_LAYOUT layout{};
    layout.deformPattern = 30;
    CHenkeiPrc::LoadPreset(reinterpret_cast<WORD*>(&layout.deformPattern), 0, 0, 1800, 800, 2);
    HENKEI_PARAM param{};
    std::memcpy(param.targetTop, layout.deformPoints, sizeof layout.deformPoints);
    param.vertical = static_cast<short>(layout.presetFlag);
    param.amount = 100;
    param.cellXStart = 0.48;
    param.cellXEnd = 0.5;
    param.cellYStart = 0.25;
    param.cellYEnd = 0.5;
    param.dc = &dc;
    return param;
}

// DeformChar against CLayFont::CharToPath for the same 50 glyphs in the same font and context, timed in
// turns by the thread's processor time (other work on a shared machine does not count). Each repetition
// is 300 turns; its ratio is the median of its turns' ratios, the first over the second, so that a turn
// that another process's cache traffic slowed does not tip it; the target holds for every repetition:
// at most 2.
void BM_DeformCharAgainstCharToPath(benchmark::State& state)
{
    constexpr int kTurns = 300;
    const int dpi = static_cast<int>(state.range(0));
    PageTarget target(dpi, false);
    platform::Font font;
    font.CreateFont(-35, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FIXED_PITCH, "IPAGothic");
    target.dc.SelectObject(font);
    std::vector<UINT> codes;
    const std::string text = Characters(1, kLineChars);
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        codes.push_back(static_cast<unsigned char>(text[i]) * 256u + static_cast<unsigned char>(text[i + 1]));
    HENKEI_PARAM param = GlyphStrip(target.dc);
    const auto deformAll = [&] {
        for (UINT code : codes) {
            param.character = code;
            platform::GlobalFree(CHenkeiPrc::DeformChar(&param));
        }
    };
    const auto pathAll = [&] {
        for (UINT code : codes) {
            const GLYPH_REQUEST request{&target.dc, code, 0, 0, 0.0, 0.0};
            platform::GlobalFree(CLayFont::CharToPath(&request));
        }
    };
    // The face's first realisation is not the glyphs' work.
    deformAll();
    pathAll();
    bench::Turns repetitions;
    std::vector<double> ratios;
    for (auto _ : state) {
        bench::Turns turns;
        for (int turn = 0; turn < kTurns; ++turn)
            turns.Take(bench::ThreadSeconds, deformAll, pathAll);
        repetitions.figure.push_back(bench::SpreadOf(turns.figure).median);
        repetitions.floor.push_back(bench::SpreadOf(turns.floor).median);
        ratios.push_back(bench::SpreadOf(turns.Ratios()).median);
    }
    const double glyphs = double(codes.size());
    const bench::Spread deform = bench::SpreadOf(repetitions.figure);
    const bench::Spread path = bench::SpreadOf(repetitions.floor);
    const bench::Spread ratio = bench::SpreadOf(ratios);
    const double worst = ratios.empty() ? 0 : *std::max_element(ratios.begin(), ratios.end());
    state.counters["deformChar_us"] = deform.median * 1e6 / glyphs;
    state.counters["charToPath_us"] = path.median * 1e6 / glyphs;
    state.counters["ratio"] = ratio.median;
    state.counters["ratio_max"] = worst;
    std::printf("DeformChar / CharToPath at %d dpi, %zu repetitions of %d turns: DeformChar min %.3f median %.3f us, "
                "CharToPath min %.3f median %.3f us a glyph; ratio min %.2f median %.2f max %.2f (target <= 2 in "
                "every repetition); load %.1f\n",
                dpi, ratios.size(), kTurns, deform.min * 1e6 / glyphs, deform.median * 1e6 / glyphs,
                path.min * 1e6 / glyphs, path.median * 1e6 / glyphs, ratio.min, ratio.median, worst,
                bench::LoadAverage());
}
BENCHMARK(BM_DeformCharAgainstCharToPath)
    ->ArgName("dpi")
    ->Arg(96)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);

constexpr int kBlocks = 40;
constexpr int kBlockChars = 20;

// A 20-character art text in envelope shape i % 31: solid, or extruded with walls.
ART_TEXT_BLOCK ArtBlock(platform::DeviceContext& dc, int i, bool threeD)
{
    ART_TEXT_BLOCK b{};
    b.shapeKind = static_cast<WORD>(i % 31);
    b.direction = 1;
    std::strncpy(b.style.faceName, kGothic, sizeof b.style.faceName - 1);
    b.style.size = 120;
    b.style.lineKind = 1;
    b.style.lineWidth = 1;
    b.style.fillKind = 1;
    b.style.fillColor = RGB(200, 80 + i, 20);
    const std::string text = Characters(1, kBlockChars + i).substr(std::size_t(2 * i));
    std::memcpy(b.text, text.data(), text.size());
    b.textLength = static_cast<WORD>(text.size());
    b.charCount = static_cast<WORD>(CArtShared::CountMbcsChars(text));
    if (threeD) {
        // Side colour, depth and the two turning angles sit in the block's reserved bytes.
        b.threeD = 1;
        const COLORREF side = RGB(120, 60, 10);
        const double depth = 30;
        const double angle = 20;
        auto* raw = reinterpret_cast<unsigned char*>(&b);
        std::memcpy(raw + 0x0A, &side, sizeof side);
        std::memcpy(raw + 0x0E, &depth, sizeof depth);
        std::memcpy(raw + 0x16, &angle, sizeof angle);
        std::memcpy(raw + 0x1E, &angle, sizeof angle);
    }
    CArtShared(254.0).MeasureGlyphs(&dc, &b);
    return b;
}

// args: 3-D, dpi (300 prints), fresh font-layer caches before every page.
void BM_HenkeiPage(benchmark::State& state)
{
    const bool threeD = state.range(0) != 0;
    const int dpi = static_cast<int>(state.range(1));
    const bool fresh = state.range(2) != 0;
    InstalledFonts fonts;
    PageTarget target(dpi, dpi != 96);
    std::vector<std::unique_ptr<CHenkei>> blocks;
    for (int i = 0; i < kBlocks; ++i) {
        const ART_TEXT_BLOCK b = ArtBlock(target.dc, i, threeD);
        auto henkei = std::make_unique<CHenkei>();
        henkei->SetBlockAndScale(&target.dc, &b, 254.0);
        blocks.push_back(std::move(henkei));
    }
    auto drawAll = [&] {
        bool ok = true;
        for (int i = 0; i < kBlocks; ++i) {
            const double x = -bench::kPageWidth / 2.0 + 50 + (i % 2) * 1020;
            const double y = -bench::kPageHeight / 2.0 + 50 + (i / 2) * 145;
            ok = blocks[std::size_t(i)]->Draw(&target.dc, x, y, 0, 0, nullptr) && ok;
        }
        return ok;
    };
    if (!drawAll()) {
        state.SkipWithError("an art text did not draw");
        return;
    }
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            platform::glyphs::ClearGlyphCaches();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(drawAll());
    }
    state.SetItemsProcessed(state.iterations() * kBlocks);
}
BENCHMARK(BM_HenkeiPage)
    ->ArgNames({"3d", "dpi", "fresh"})
    ->ArgsProduct({{0, 1}, {96, 300}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
