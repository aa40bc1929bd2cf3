/*
 * Measures image operations against plain reference loops, and the drawing of a photo to page,
 * screen and background. Pairs ties each CDIB operation to a loop of the same effect, and Register
 * turns the table into named benchmarks at run time, choosing picture size and iterations by how
 * heavy the loop is. RunOperation and RunReference give each iteration a fresh copy of a shared
 * picture that must stay unchanged. Register has to run before the benchmarks are started, while
 * the drawing ones are registered by macros.
 */
#include "FloorSupport.h"
#include "image/DIB.h"
#include "image/DibFunctions.h"
#include "image/DibView.h"
#include "image/EffectReference.h"
#include "image/RowBands.h"
#include "parts/KxBackGround.h"
#include "parts/KxImageItem.h"
#include "platform/gdi/DeviceContext.h"
#include "records/ImageEffect.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

// Each adjustment and effect on a photo-like picture beside a plain per-pixel loop of its formula, on
// all the processors this process may use and (OneThread/) on one. Heavy neighbourhood operations are
// also compared on a 1000 x 750 cut, where the plain loops finish.

namespace {

using effectref::Pixels;

// Keeps one picture per size for the whole run. A std::map does not move its elements when others
// are added, so the returned references stay valid.
const Pixels& Photo(int width, int height)
{
    static std::map<std::pair<int, int>, Pixels> photos;
    auto it = photos.find({width, height});
    if (it == photos.end())
        it = photos.emplace(std::pair{width, height}, effectref::PhotoLike(width, height)).first;
    return it->second;
}

platform::HGLOBAL ToBlock(const Pixels& p)
{
    // The black fill is only a start; the loop overwrites all rows.
    platform::HGLOBAL block = CreateSolidDib24(p.width, p.height, RGB(0, 0, 0));
    const DibView view(block, DibView::Bits24);
    // Copied row by row because the source is packed without gaps while the view decides where a
    // row lies in the block. With a width of 1000, row 2 starts at byte 2 * 1000 * 3 = 6000 of the
    // source.
    for (int r = 0; r < p.height; ++r)
        std::memcpy(view.row(r), &p.bytes[static_cast<std::size_t>(r) * p.width * 3],
                    static_cast<std::size_t>(p.width) * 3);
    return block;
}

// A constant in place of a running clock makes Bleed repeatable. It is the same 1 that the
// reference calls of Bleed take as their last argument.
std::uint32_t FixedClock()
{
    return 1u;
}

void Pixels_(benchmark::State& state, int width, int height)
{
    // Items are pixels. The cast comes before the multiplications because 179 iterations of
    // 12,000,000 pixels already exceed a 32-bit int.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * width * height);
}

// The operation on a fresh copy each iteration; the copy is not timed. Threads 0: all processors.
void RunOperation(benchmark::State& state, const std::function<void(CDIB&)>& operation, int width, int height,
                  int threads = 0)
{
    // Needs a name: an unnamed temporary would end with this statement, and the loop would run
    // without the chosen count.
    const rowbands::ScopedThreadCount count(threads);
    // Read after the count is set, so the report shows the number in force, not the 0 that may
    // have been passed.
    state.counters["threads"] = rowbands::ThreadCount();
    CDIB::SetBleedClock(&FixedClock);
    // Fetched before the loop, so that making the picture is never timed.
    const Pixels& photo = Photo(width, height);
    for (auto _ : state) {
        state.PauseTiming();
        CDIB dib;
        dib.Attach(ToBlock(photo));
        state.ResumeTiming();
        operation(dib);
        // Makes the result count as used, so the compiler cannot drop the work.
        benchmark::DoNotOptimize(dib.m_hDib);
    }
    Pixels_(state, width, height);
}

void RunReference(benchmark::State& state, const std::function<void(Pixels&)>& reference, int width,
                  int height)
{
    const Pixels& photo = Photo(width, height);
    for (auto _ : state) {
        state.PauseTiming();
        // The reference changes its picture in place, and the shared one has to survive for later
        // benchmarks.
        Pixels copy = photo;
        state.ResumeTiming();
        reference(copy);
        benchmark::DoNotOptimize(copy.bytes.data());
    }
    Pixels_(state, width, height);
}

// Both functions must describe the same effect with equal settings, or the two times cannot be
// compared.
struct Pair
{
    const char* name;
    std::function<void(CDIB&)> operation;
    std::function<void(Pixels&)> reference;
    bool heavy; // the plain loop runs on the small cut only
};

const std::array<Pair, 24>& Pairs()
{
    using namespace effectref;
    // Static because the registered benchmarks keep pointers to these entries until they run.
    // Settings are written twice and must be changed together: Lens takes 750 on one side and
    // p.height / 4 on the other, equal at a height of 3000.
    static const std::array<Pair, 24> pairs{{
        {"Tone", [](CDIB& d) { d.AdjustTone(30, 10, 1.5, 1, 20); },
         [](Pixels& p) { AdjustTone(p, 30, 10, 1.5, true, 20); }, false},
        {"Colorize", [](CDIB& d) { d.Colorize(192, 128, 64); }, [](Pixels& p) { Colorize(p, 192, 128, 64); },
         true},
        {"Mosaic16", [](CDIB& d) { d.MosaicBlocks(16); }, [](Pixels& p) { Mosaic(p, 16); }, false},
        {"SoftBlur1", [](CDIB& d) { d.SoftBlur(1.0); }, [](Pixels& p) { SoftBlur(p, 1.0); }, true},
        {"1_Pale", [](CDIB& d) { d.Pale(); }, [](Pixels& p) { Pale(p); }, false},
        {"2_OilPaint", [](CDIB& d) { d.OilPaint(); }, [](Pixels& p) { OilPaint(p); }, true},
        {"3_Watercolor", [](CDIB& d) { d.Watercolor(); },
         [](Pixels& p) {
             // The reference for Watercolor is made of two steps, the second working on the first
             // one's result.
             Kuwahara(p, 3);
             Bleed(p, 2, 1);
         },
         true},
        {"4_Blur3", [](CDIB& d) { d.Blur(3); }, [](Pixels& p) { Blur(p, 3); }, true},
        {"4_Blur10", [](CDIB& d) { d.Blur(10); }, [](Pixels& p) { Blur(p, 10); }, true},
        {"5_Bleed3", [](CDIB& d) { d.Bleed(3); }, [](Pixels& p) { Bleed(p, 3, 1); }, false},
        {"6_ColorBlend", [](CDIB& d) { d.ColorBlend(RGB(0, 255, 0), 50); },
         [](Pixels& p) { ColorBlend(p, RGB(0, 255, 0), 50); }, false},
        {"7_Lens", [](CDIB& d) { d.Lens(RGB(0, 255, 0), 50, 750); },
         [](Pixels& p) { Lens(p, RGB(0, 255, 0), 50, p.height / 4); }, false},
        {"8_ZoomBlur10", [](CDIB& d) { d.ZoomBlur(0.1); }, [](Pixels& p) { ZoomBlur(p, 0.1); }, true},
        {"9_Emboss", [](CDIB& d) { d.Emboss(); }, [](Pixels& p) { Emboss(p); }, false},
        {"10_Mosaic8", [](CDIB& d) { d.MosaicFilter(8); }, [](Pixels& p) { Mosaic(p, 8); }, false},
        {"11_Negative", [](CDIB& d) { d.Negative(); }, [](Pixels& p) { Negative(p); }, false},
        {"12_Posterize", [](CDIB& d) { d.Posterize(4); }, [](Pixels& p) { Posterize(p, 4); }, false},
        {"13_FrostedGlass", [](CDIB& d) { d.FrostedGlass(3, 50); },
         [](Pixels& p) {
             // Built from two existing loops, a blur of 3 followed by a half blend with light
             // grey.
             Blur(p, 3);
             ColorBlend(p, RGB(244, 244, 244), 50);
         },
         true},
        {"14_Sharpen", [](CDIB& d) { d.Sharpen(); }, [](Pixels& p) { Sharpen(p); }, false},
        {"15_Outline", [](CDIB& d) { d.Outline(); }, [](Pixels& p) { Outline(p); }, true},
        {"16_Solarize", [](CDIB& d) { d.Solarize(); }, [](Pixels& p) { Solarize(p); }, false},
        {"Kuwahara3", [](CDIB& d) { d.Kuwahara(3); }, [](Pixels& p) { Kuwahara(p, 3); }, true},
        {"Laplacian", [](CDIB& d) { d.Laplacian8(); }, [](Pixels& p) { Laplacian(p); }, false},
        {"Sobel", [](CDIB& d) { d.DetectEdges(); }, [](Pixels& p) { Sobel(p); }, false},
    }};
    return pairs;
}

// The floor of the table-driven operations: every byte through one 256-entry table.
void BM_PlainByteTable(benchmark::State& state)
{
    std::array<std::uint8_t, 256> table{};
    // Inverts the byte, so 0 becomes 255 and 200 becomes 55. The contents hardly matter, as the
    // cost lies in the lookups.
    for (int i = 0; i < 256; ++i)
        table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(255 - i);
    RunReference(
        state,
        [&table](Pixels& p) {
            // A byte cannot exceed 255, so the index always fits the table.
            for (auto& b : p.bytes)
                b = table[b];
        },
        4000, 3000);
}

// The least work of a table-driven operation, written to be fast: eight bytes read at once, each
// through the table, written back at once.
void ThroughTable(const std::array<std::uint8_t, 256>& table, std::uint8_t* bytes, std::size_t count)
{
    // Declared outside the loops, since the second one goes on where the first stops: 20 bytes
    // make two rounds of eight and leave four single ones.
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint64_t in = 0;
        // Copying through memcpy allows any address, whereas reading through a cast pointer would
        // need alignment.
        std::memcpy(&in, bytes + i, sizeof in);
        std::uint64_t out = 0;
        // Each byte returns to the position it came from, so the result is the same whatever byte
        // order the machine has. The table value is widened before the shift, because an int
        // cannot be shifted by 56.
        for (int k = 0; k < 8; ++k)
            out |= std::uint64_t{table[(in >> (8 * k)) & 0xFF]} << (8 * k);
        std::memcpy(bytes + i, &out, sizeof out);
    }
    for (; i < count; ++i)
        bytes[i] = table[bytes[i]];
}

// Tone (contrast, brightness, gamma and fade: a histogram pass for the contrast, then one table pass)
// against the floor above over the same pixels, in turns by processor time, each on bytes restored
// untimed before it: a floor measured in the same run does not move with the machine's load.
void BM_ToneAgainstByteTable(benchmark::State& state)
{
    const Pixels& photo = Photo(4000, 3000);
    CDIB dib;
    dib.Attach(ToBlock(photo));
    // Made once and used by restore in each turn, so the block attached to dib has to remain the
    // same one throughout.
    const DibView view(dib.m_hDib, DibView::Bits24);
    std::vector<std::uint8_t> bytes(photo.bytes.begin(), photo.bytes.end());
    std::array<std::uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(255 - i);
    // Puts the original bytes back on both sides. Without it the second turn would tone a picture
    // that is already toned.
    const auto restore = [&] {
        for (int r = 0; r < photo.height; ++r)
            std::memcpy(view.row(r), &photo.bytes[static_cast<std::size_t>(r) * photo.width * 3],
                        static_cast<std::size_t>(photo.width) * 3);
        std::memcpy(bytes.data(), photo.bytes.data(), bytes.size());
    };
    bench::Turns turns;
    for (auto _ : state) {
        restore();
        // Tone is the figure and the table pass is the floor, both by the thread's processor time.
        turns.Take(
            bench::ThreadSeconds, [&] { dib.AdjustTone(30, 10, 1.5, 1, 20); },
            [&] { ThroughTable(table, bytes.data(), bytes.size()); });
    }
    benchmark::DoNotOptimize(bytes.data());
    bench::ReportAgainstFloor(state, "Tone on 4000 x 3000 / byte table over the same bytes", turns, 2.0);
}

void Register()
{
    for (const Pair& pair : Pairs()) {
        // The lambdas run long after this loop has ended, so they capture a pointer to the static
        // entry by value.
        const Pair* p = &pair;
        // One iteration for heavy entries and three for the others limits the length of the whole
        // run.
        benchmark::RegisterBenchmark((std::string("Op/") + p->name + "/4000x3000").c_str(),
                                     [p](benchmark::State& s) { RunOperation(s, p->operation, 4000, 3000); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(p->heavy ? 1 : 3);
        // The same operation with the thread count held at 1; set beside the Op/ run, it shows
        // what the other processors bring.
        benchmark::RegisterBenchmark(
            (std::string("OneThread/") + p->name + "/4000x3000").c_str(),
            [p](benchmark::State& s) { RunOperation(s, p->operation, 4000, 3000, 1); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(p->heavy ? 1 : 3);
        // The operation is run on the small cut as well, so that Plain/ has a partner of equal
        // size: Op/2_OilPaint/1000x750 stands against Plain/2_OilPaint/1000x750.
        if (p->heavy) {
            benchmark::RegisterBenchmark(
                (std::string("Op/") + p->name + "/1000x750").c_str(),
                [p](benchmark::State& s) { RunOperation(s, p->operation, 1000, 750); })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
            benchmark::RegisterBenchmark(
                (std::string("Plain/") + p->name + "/1000x750").c_str(),
                [p](benchmark::State& s) { RunReference(s, p->reference, 1000, 750); })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        } else {
            // Light loops finish at full size and compare directly with the Op/ run registered
            // above.
            benchmark::RegisterBenchmark(
                (std::string("Plain/") + p->name + "/4000x3000").c_str(),
                [p](benchmark::State& s) { RunReference(s, p->reference, 4000, 3000); })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        }
    }
    benchmark::RegisterBenchmark("Plain/ByteTable/4000x3000", BM_PlainByteTable)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("ToneAgainstByteTable/4000x3000", BM_ToneAgainstByteTable)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(15);
}

// The photo drawn at 300 dpi into 20 x 15 cm: the plain turned rectangle against cut-out kinds.
void BM_DrawAt300Dpi(benchmark::State& state)
{
    // Kind 0 passes no effect at all to DrawEx; other kinds pass the default effect with only the
    // shape changed.
    const int kind = static_cast<int>(state.range(0));
    CDIB dib;
    dib.Attach(ToBlock(Photo(4000, 3000)));
    // 20 cm / 2.54 * 300 gives 2362 pixels and 15 cm gives 1772, rounded.
    QImage page(2362, 1772, QImage::Format_RGB32);
    IMAGE_EFFECT effect = DefaultImageEffect();
    effect.clipShape = static_cast<WORD>(kind);
    for (auto _ : state) {
        // The context is made in each iteration, so its cost is part of the time.
        platform::DeviceContext dc(page);
        dc.SetPrinting(true);
        dib.DrawEx(dc, RECT{0, 0, 2362, 1772}, kind ? &effect : nullptr, 0, 15, false, false, false, 0, false,
                   false);
    }
}

// The photo on the screen at the normal zoom, a fifth of its size: the plain rectangle and a cut-out.
void BM_DrawOnScreen(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    CDIB dib;
    dib.Attach(ToBlock(Photo(4000, 3000)));
    // 4000 / 5 by 3000 / 5, which keeps the photo's proportions.
    QImage page(800, 600, QImage::Format_RGB32);
    IMAGE_EFFECT effect = DefaultImageEffect();
    effect.clipShape = static_cast<WORD>(kind);
    for (auto _ : state) {
        platform::DeviceContext dc(page);
        dib.DrawEx(dc, RECT{0, 0, 800, 600}, kind ? &effect : nullptr, 0, 0, false, false, false, 0, false,
                   false);
    }
}

// A background whose displayed copy is built: the first paint builds it, a warm one draws only.
void BM_BackgroundRepaint(benchmark::State& state)
{
    const bool warm = state.range(0) != 0;
    CKxBackGround background;
    const DPoint corners[2] = {{0, 0}, {1000, 750}};
    background.SetStoredPoints(corners, 2);
    background.RecalcRotated();
    background.SetFillImageBits(ToBlock(Photo(1000, 750)), nullptr);
    background.m_nPlacement = CKxBackGround::kPlaceStretch;
    // Gives the displayed copy real work to do, so building it stands out from merely drawing it.
    background.m_effect.blurLevel = 50;
    QImage page(1000, 750, QImage::Format_RGB32);
    int brightness = 0;
    for (auto _ : state) {
        // A cold run needs a setting that differs from the last paint's. The values go 1, 2, 3 and
        // on to 49, then 0, so neighbours are never equal. A warm run leaves the effect alone.
        if (!warm)
            background.m_effect.brightness = ++brightness % 50;
        platform::DeviceContext dc(page);
        background.Paint(dc, nullptr, nullptr, 1);
    }
}

} // namespace

// 0 is the run without an effect; 1 and 8 go into clipShape.
BENCHMARK(BM_DrawAt300Dpi)->Arg(0)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DrawOnScreen)->Arg(0)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_BackgroundRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    // Comes first, since the library runs only what is registered when RunSpecifiedBenchmarks is
    // called.
    Register();
    // Takes the library's own options out of the argument list, among them the filter that picks
    // benchmarks by the names given above.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
