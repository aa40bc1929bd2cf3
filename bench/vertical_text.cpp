#include "BenchSupport.h"

#include "platform/cp932/Cp932.h"
#include "platform/gdi/DeviceContext.h"
#include "records/TextRecords.h"
#include "text/PondrelTextParts.h"
#include "text/TextDeviceContext.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Characters per second of a 2,000-character Japanese text written vertically against the same text
// written horizontally: the layout alone, the TextOut road and the glyph path road (single outline).
// Vertical text should cost at most 1.5 times the horizontal time on each road.
namespace {

using bench::InstalledFonts;

constexpr int kCharacters = 2000;
constexpr int kPerLine = 40;
// A part lays out at most 2,048 bytes: the text goes into two parts of 1,000 characters.
constexpr int kParts = 2;
constexpr int kPerPart = kCharacters / kParts;

// 1,000 kana, kanji and punctuation characters (long vowel marks and brackets among them, which
// take their vertical forms), a line feed after every 40.
std::string JapaneseText()
{
    const std::string sample = platform::FromUtf8(
        "吾輩は猫である。名前はまだ無い。「どこで生れたか」とんと見当がつかぬ。ニャーニャー泣いた、");
    std::string text;
    int characters = 0;
    for (std::size_t i = 0; characters < kPerPart; ++characters) {
        if (i >= sample.size())
            i = 0;
        const std::size_t n = platform::IsLeadByte(static_cast<unsigned char>(sample[i])) ? 2 : 1;
        text.append(sample, i, n);
        i += n;
        if ((characters + 1) % kPerLine == 0 && characters + 1 < kPerPart)
            text += '\n';
    }
    return text;
}

std::unique_ptr<CPondrelTextParts> MakePart(bool vertical, bool outline)
{
    auto part = std::make_unique<CPondrelTextParts>();
    TEXT_STYLE s = bench::GothicStyle(100, RGB(20, 20, 20));
    s.outline = outline ? 1 : 0;
    s.outlineWidthType = 1;
    s.outlineColor = RGB(200, 0, 0);
    part->SetCharStyle(s, TextFillImages{});
    TEXT_LAYOUT layout{};
    layout.deformPattern = -1;
    layout.deformAmount = 100;
    part->SetLayout(layout);
    TEXT_FRAME frame{};
    frame.direction = vertical ? 0 : 1;
    part->SetFrame(frame);
    part->SetText(JapaneseText());
    // 40 characters of 3.5 mm along a line, 25 lines across.
    const DPoint along{1500, 1100};
    const DPoint corners[2] = {DPoint{0, 0}, vertical ? DPoint{along.y, along.x} : along};
    part->SetStoredPoints(corners, 2);
    part->RecalcRotated();
    return part;
}

// The part drawn at 96 dpi into an image that holds it.
struct Target
{
    Target() : image(2000 * 96 / 254 + 8, 2000 * 96 / 254 + 8, QImage::Format_RGB32), dc(image)
    {
        image.fill(Qt::white);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(254, 254);
        dc.SetViewportExt(96, 96);
    }
    QImage image;
    platform::DeviceContext dc;
};

std::vector<std::unique_ptr<CPondrelTextParts>> MakeParts(bool vertical, bool outline)
{
    std::vector<std::unique_ptr<CPondrelTextParts>> parts;
    for (int i = 0; i < kParts; ++i)
        parts.push_back(MakePart(vertical, outline));
    return parts;
}

void Layout(benchmark::State& state, bool vertical)
{
    InstalledFonts fonts;
    auto parts = MakeParts(vertical, false);
    Target target;
    textdc::TextFont font;
    parts[0]->CreateTextFont(target.dc, font, 0);
    textdc::ScopedFont selected(target.dc, font);
    for (auto _ : state)
        for (auto& part : parts)
            part->LayoutText(target.dc, false, false);
    state.SetItemsProcessed(state.iterations() * kCharacters);
}

void Draw(benchmark::State& state, bool vertical, bool outline)
{
    InstalledFonts fonts;
    auto parts = MakeParts(vertical, outline);
    Target target;
    for (auto _ : state)
        for (auto& part : parts)
            part->Draw(target.dc, nullptr);
    state.SetItemsProcessed(state.iterations() * kCharacters);
}

} // namespace

static void BM_LayoutHorizontal(benchmark::State& state)
{
    Layout(state, false);
}
BENCHMARK(BM_LayoutHorizontal)->Unit(benchmark::kMillisecond);

static void BM_LayoutVertical(benchmark::State& state)
{
    Layout(state, true);
}
BENCHMARK(BM_LayoutVertical)->Unit(benchmark::kMillisecond);

// Solid fill without outline or flips: one TextOut per character.
static void BM_TextOutHorizontal(benchmark::State& state)
{
    Draw(state, false, false);
}
BENCHMARK(BM_TextOutHorizontal)->Unit(benchmark::kMillisecond);

static void BM_TextOutVertical(benchmark::State& state)
{
    Draw(state, true, false);
}
BENCHMARK(BM_TextOutVertical)->Unit(benchmark::kMillisecond);

// The single outline on: every character as a glyph path, stroked and filled.
static void BM_PathHorizontal(benchmark::State& state)
{
    Draw(state, false, true);
}
BENCHMARK(BM_PathHorizontal)->Unit(benchmark::kMillisecond);

static void BM_PathVertical(benchmark::State& state)
{
    Draw(state, true, true);
}
BENCHMARK(BM_PathVertical)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
