/*
 * Times the text part's measuring, line breaking, scaling and drawing on generated CP932 text.
 * MakePart writes a part's stream by hand and loads the part from it, so the benchmarks start from
 * a deserialized and unpacked part. Measuring comes first, because line breaking and drawing work
 * on the measured advances, and the setup calls outside the timed loops keep that order. The
 * measuring runs share the process-wide font cache, which is what separates the cold run from the
 * warm one. Most rates are counted in text bytes, so a two-byte character counts twice.
 */
#include "platform/archive/Archive.h"
#include "platform/cp932/Cp932.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "text/KxTextFontCache.h"
#include "text/KxTextParts.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The library text part on an 8 KiB Japanese text in three styles: measuring, line breaking, scaling
// and drawing.
namespace {

constexpr int kFullText = 8192;

// Kana, kanji and punctuation in CP932, with a line feed every 60 characters or so.
std::string JapaneseText(int bytes)
{
    // The sample is 145 bytes in CP932: 72 two-byte characters and the line feed. A request for
    // 2,000 bytes takes 13 whole copies (1,885 bytes), then 57 more characters (114 bytes) and one
    // 'a'.
    const std::string sample = platform::FromUtf8(
        "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。「何でも薄暗い」じめじめした所で、"
        "ニャーニャー泣いていた事だけは記憶している。\n");
    std::string text;
    while (static_cast<int>(text.size()) + static_cast<int>(sample.size()) <= bytes)
        text += sample;
    // Fills the rest character by character, since a cut at a fixed byte could leave a lead byte
    // without its trail byte. Less than one sample is left to fill, so i stays inside it.
    for (std::size_t i = 0; static_cast<int>(text.size()) < bytes;) {
        const std::size_t n = platform::IsLeadByte(static_cast<unsigned char>(sample[i])) ? 2 : 1;
        if (static_cast<int>(text.size() + n) > bytes)
            break;
        text.append(sample, i, n);
        i += n;
    }
    // At most one byte is still missing here, when the next character needed two. Padding it makes
    // the length exact, which the callers' byte counts rely on.
    text.resize(static_cast<std::size_t>(bytes), 'a');
    return text;
}

KXTEXT_STYLE StyleOf(const char* face, WORD size)
{
    KXTEXT_STYLE s{};
    // The copy stops one byte short of the field, and the zeroed struct supplies the terminator
    // even for a name that fills it.
    std::strncpy(s.faceName, platform::FromUtf8(face).c_str(), sizeof s.faceName - 1);
    // Sizes are in tenths of a point, so 100 is the 10-point style that kEm is worked out from.
    s.size = size;
    s.faceFill = 1;
    s.widthPercent = 100;
    s.heightPercent = 100;
    return s;
}

// A part holding the text in three styles, in runs of 37 bytes, one line per paragraph; shape 2
// flattens every style to 75 %.
std::unique_ptr<CKxTextParts> MakePart(int bytes, double width, int shape = 0)
{
    const std::string text = JapaneseText(bytes);
    KXTEXT_STYLE styles[3] = {StyleOf("ＭＳ ゴシック", 100), StyleOf("ＭＳ 明朝", 120),
                              StyleOf("ＭＳ ゴシック", 90)};
    for (KXTEXT_STYLE& s : styles) {
        s.shapeMode = shape;
        if (shape == 2)
            s.heightPercent = 75;
    }
    std::vector<unsigned char> attributes(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        attributes[i] = static_cast<unsigned char>((i / 37) % 3);
    // Trail bytes carry their lead's style.
    for (std::size_t i = 0; i < text.size();) {
        if (platform::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
            attributes[i + 1] = attributes[i];
            i += 2;
        } else {
            ++i;
        }
    }
    std::vector<KXTEXT_LINE> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t feed = text.find('\n', start);
        // The line feed belongs to the line it ends, so the lines cover the text without gaps. A
        // last line without a feed runs to the end of the text.
        const std::size_t end = feed == std::string::npos ? text.size() : feed + 1;
        KXTEXT_LINE l{};
        // Offsets and counts are stored as 16-bit words, here and in the stream's text length, so
        // the text must stay below 65,536 bytes.
        l.first = static_cast<WORD>(start);
        l.count = static_cast<WORD>(end - start);
        lines.push_back(l);
        start = end;
    }
    // The stream has to follow the order in which Serialize reads a part: the frame first, then
    // the fixed fields, the three counts and the arrays sized by them. A field moved or resized
    // here shifts everything after it.
    platform::Archive ar;
    CKxRectParts frame;
    const DPoint corners[2] = {DPoint{0, 0}, DPoint{width, 500}};
    frame.SetStoredPoints(corners, 2);
    frame.Serialize(ar);
    KXTEXT_PARAGRAPH paragraph{1, 0, 0, 0, 0};
    KXTEXT_GRADATION gradation{};
    ar.WriteDword(0);
    ar.WriteDouble(254.0);
    ar.Write(&paragraph, sizeof paragraph);
    ar.Write(&gradation, sizeof gradation);
    ar.WriteWord(static_cast<WORD>(text.size()));
    ar.WriteWord(3);
    ar.WriteWord(static_cast<WORD>(lines.size()));
    ar.Write(text.data(), text.size());
    ar.Write(attributes.data(), attributes.size());
    ar.Write(styles, sizeof styles);
    ar.Write(lines.data(), sizeof(KXTEXT_LINE) * lines.size());
    // Two doubles for each text byte, all zero: 131,072 bytes for the full text. The benchmarks
    // call MeasureAdvances before they lay out or draw.
    const std::vector<double> zeros(2 * text.size(), 0.0);
    ar.Write(zeros.data(), 8 * zeros.size());
    auto part = std::make_unique<CKxTextParts>();
    platform::Archive in(ar.bytes());
    part->Serialize(in);
    // Leaves the part in its unpacked form, which the measuring and layout runs work on; BM_Draw
    // packs it again before drawing.
    part->UnpackText();
    return part;
}

platform::DeviceContext Display()
{
    platform::DeviceContext dc;
    dc.CreateDC("DISPLAY");
    return dc;
}

// The em of the 10-point Gothic style in document units.
constexpr double kEm = 254.0 * 100 / 720;

void BM_MeasureCold(benchmark::State& state)
{
    platform::DeviceContext dc = Display();
    auto part = MakePart(kFullText, 40 * kEm);
    for (auto _ : state) {
        // Emptying the shared cache inside the loop makes each round look its advances up afresh.
        // The clearing itself is part of the time.
        KxTextFontCache::Instance().Clear();
        part->MeasureAdvances(dc);
    }
    state.SetItemsProcessed(state.iterations() * kFullText);
}
BENCHMARK(BM_MeasureCold)->Unit(benchmark::kMillisecond);

// Standard (0) and flattened (2) styles.
void BM_MeasureWarm(benchmark::State& state)
{
    platform::DeviceContext dc = Display();
    auto part = MakePart(kFullText, 40 * kEm, static_cast<int>(state.range(0)));
    // This untimed call fills the font cache, so the loop times measuring with the advances
    // already known.
    part->MeasureAdvances(dc);
    for (auto _ : state)
        part->MeasureAdvances(dc);
    state.SetItemsProcessed(state.iterations() * kFullText);
}
BENCHMARK(BM_MeasureWarm)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

// The glyph layer's own advance lookups of the same characters, one font selected.
void BM_PlainAdvanceLookups(benchmark::State& state)
{
    platform::DeviceContext dc = Display();
    auto part = MakePart(kFullText, 40 * kEm);
    platform::Font font;
    part->CreateStyleFont(dc, &font, part->GetBuffer()->styles[0], 0.0);
    dc.SelectObject(font);
    std::vector<UINT> codes;
    const KXTEXT_BUFFER& b = *part->GetBuffer();
    for (int i = 0; i < b.textCount;) {
        const bool lead = platform::IsLeadByte(b.text[i]) && i + 1 < b.textCount;
        // Two-byte characters become one code with the lead byte on top, so 0x82 0xA0 gives
        // 0x82A0. The full text yields 4,124 codes from its 8,192 bytes.
        codes.push_back(lead ? b.text[i] * 256u + b.text[i + 1] : b.text[i]);
        i += lead ? 2 : 1;
    }
    // Each FIXED holds its fraction first and its whole part second, so {0, 1} is 1.0 and the
    // glyphs are neither scaled nor turned.
    static constexpr MAT2 kIdentity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    for (auto _ : state) {
        for (UINT code : codes) {
            GLYPHMETRICS gm;
            benchmark::DoNotOptimize(dc.GetGlyphOutline(code, GGO_METRICS, &gm, 0, nullptr, &kIdentity));
        }
    }
    state.SetItemsProcessed(state.iterations() * kFullText);
}
BENCHMARK(BM_PlainAdvanceLookups)->Unit(benchmark::kMillisecond);

// Breaking the measured text at 20, 40 and 80 characters a line.
void BM_Relayout(benchmark::State& state)
{
    platform::DeviceContext dc = Display();
    // The width is counted in 10-point ems: 20, 40 and 80 give about 706, 1,411 and 2,822 units.
    // The 12-point runs take more room, so real lines hold somewhat fewer characters.
    auto part = MakePart(kFullText, static_cast<double>(state.range(0)) * kEm);
    part->MeasureAdvances(dc);
    for (auto _ : state)
        part->Relayout(0);
    state.SetItemsProcessed(state.iterations() * kFullText);
}
BENCHMARK(BM_Relayout)->Arg(20)->Arg(40)->Arg(80)->Unit(benchmark::kMicrosecond);

// Layout cost per byte at 2, 4 and 8 KiB.
void BM_RelayoutBySize(benchmark::State& state)
{
    platform::DeviceContext dc = Display();
    const int bytes = static_cast<int>(state.range(0));
    auto part = MakePart(bytes, 40 * kEm);
    part->MeasureAdvances(dc);
    for (auto _ : state)
        part->Relayout(0);
    state.SetItemsProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_RelayoutBySize)->Arg(2048)->Arg(4096)->Arg(8192)->Unit(benchmark::kMicrosecond);

// A re-wrap of 1,000 characters (2,000 bytes) into a new line length.
void BM_Rewrap1000Characters(benchmark::State& state)
{
    platform::DeviceContext dc = Display();
    auto part = MakePart(2000, 40 * kEm);
    part->MeasureAdvances(dc);
    bool narrow = false;
    for (auto _ : state) {
        // The width alternates between 25 and 40 ems, starting with 25 because the part was made
        // at 40. With an unchanged width the rounds would not wrap into a new line length.
        narrow = !narrow;
        part->SetFrameBox(DRect{0, 0, (narrow ? 25 : 40) * kEm, 500});
        part->RewrapToFrame();
    }
}
BENCHMARK(BM_Rewrap1000Characters)->Unit(benchmark::kMicrosecond);

// Scaling the whole text by 1.3, with the rounds that bring the line count back.
void BM_ScaleText(benchmark::State& state)
{
    platform::DeviceContext dc = Display();
    for (auto _ : state) {
        state.PauseTiming();
        // Scaling changes the part, so each round needs a fresh one; a reused part would grow by
        // 1.3 every time. Building, measuring and the first layout stay outside the clock.
        auto part = MakePart(kFullText, 40 * kEm);
        part->MeasureAdvances(dc);
        part->Relayout(0);
        // The frame is widened before the text is scaled, so the larger text is laid out in a box
        // of matching width.
        part->SetFrameBox(DRect{0, 0, 40 * kEm * 1.3, 500});
        state.ResumeTiming();
        part->ScaleText(dc, 1.3, 1.3);
    }
}
BENCHMARK(BM_ScaleText)->Unit(benchmark::kMillisecond);

// 2,000 characters drawn by text output or as paths (a flipped part) at 96 and 300 dpi, in standard
// (0) or flattened (2) styles.
void BM_Draw(benchmark::State& state)
{
    const bool paths = state.range(0) != 0;
    const int dpi = static_cast<int>(state.range(1));
    platform::DeviceContext measuring = Display();
    auto part = MakePart(4000, 40 * kEm, static_cast<int>(state.range(2)));
    part->MeasureAdvances(measuring);
    part->Relayout(0);
    // The frame is fitted after the layout and before its box is read below, because the image is
    // sized from that box.
    part->FitFrameAcross(true);
    part->PackText();
    if (paths)
        part->SetFlipFlags(KXRECT_FLIP_HORZ);
    const DRect box = part->FrameBox();
    // The page has 254 units to the inch, so a right edge of 1,411 is 533 pixels at 96 dpi. The
    // two extra pixels cover the fraction cut off and leave a small margin.
    const int width = static_cast<int>(box.right * dpi / 254) + 2;
    const int height = static_cast<int>(box.bottom * dpi / 254) + 2;
    QImage image(width, height, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        platform::DeviceContext dc(image);
        // Maps 254 logical units to dpi pixels, the same scale as the image size above. Filling
        // the image and setting up the context are timed along with the drawing.
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(254, 254);
        dc.SetViewportExt(dpi, dpi);
        part->Draw(dc, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_Draw)
    ->Args({0, 96, 0})
    ->Args({1, 96, 0})
    ->Args({0, 300, 0})
    ->Args({1, 300, 0})
    ->Args({0, 96, 2})
    ->Args({0, 300, 2})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
