/*
 * Times how long a page of graphic parts takes to paint cold, warm and in printer form, and how a
 * soft-edged ellipse behaves at two zooms. The page benchmarks build the same parts and paint them
 * through a PageTarget; what differs is whether the parts' cached screens are dropped before a
 * paint. Cold runs clear the caches and whiten the image first, while warm runs need one full
 * paint before the timed loop. Reuse of the cache is proved by a shared render counter and, in one
 * benchmark, by comparing the cached screens' addresses.
 */
#include "BenchSupport.h"
#include "FloorSupport.h"

#include "model/GeometrySnapshot.h"
#include "model/KxParts.h"
#include "parts/CompositedDraw.h"
#include "parts/KxBezierParts.h"
#include "parts/KxFigParts.h"
#include "parts/KxLineParts.h"
#include "parts/KxPolyParts.h"
#include "platform/gdi/DeviceContext.h"
#include "render/KxFDC.h"
#include "render/RenderCache.h"
#include "render/Screen.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <chrono>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

using bench::kPageHeight;
using bench::kPageWidth;
using bench::PageTarget;

// Sets the length of the page and also the items per iteration, so the items-per-second figure
// means parts per second.
constexpr int kPartCount = 500;

// A 30 % transparent rectangle that counts how often it is rendered; a warm page must leave it at 0.
class CountingPart : public CKxParts, public CompositedDrawing
{
public:
    CountingPart(double l, double t, double r, double b)
    {
        // Exactly two points in this order: Draw reads index 0 as the left top and index 1 as the
        // right bottom without checking the count.
        AddPoint(l, t);
        AddPoint(r, b);
        SetTransparency(30);
    }
    void Draw(platform::DeviceContext& dc, CKxEventDefine* ctx) override
    {
        const DPoint* p = GetStoredPoints();
        // The casts cut toward zero, so -12.7 becomes -12 and 12.7 becomes 12.
        const RECT box{static_cast<LONG>(p[0].x), static_cast<LONG>(p[0].y), static_cast<LONG>(p[1].x),
                       static_cast<LONG>(p[1].y)};
        // The object goes in twice, once as the part and once as the drawing whose
        // FindCachedScreen and StoreRenderCache hold the cached screen.
        DrawPartComposited(
            *this, *this, dc, ctx, true,
            [&](CKxFDC& fdc) {
                // One paint may run this more than once, so the benchmarks only test the counter
                // for zero and draw nothing from its size.
                ++renders;
                fdc.FillSolidRect(box, RGB(200, 40, 40));
            },
            50, 0);
    }
    CScreen* FindCachedScreen(int width, int height) override
    {
        // A hit needs a stored snapshot that matches both the present geometry and the size asked
        // for. The empty test must come first, because params[0] does not exist before the first
        // store. A null result means there is nothing to reuse.
        const auto& params = GetDrawImage().GetParams();
        if (params.empty() || !MatchesGeometrySnapshot(params[0].get(), *this, width, height))
            return nullptr;
        return GetDrawImage().GetScreen();
    }
    BOOL StoreRenderCache(const CScreen& screen, int width, int height) override
    {
        // The lookup reads only params[0], so the old snapshot has to go before a new one is
        // added. Clearing before the copy also means that a failed copy leaves an empty cache
        // instead of an outdated picture.
        GetDrawImage().Clear();
        auto copy = CopyScreenForCache(screen);
        if (!copy)
            return false;
        GetDrawImage().AddParam(MakeGeometrySnapshot(*this, width, height));
        // The cache takes over its own copy; the caller keeps the screen it passed in.
        GetDrawImage().SetScreen(std::move(copy));
        return true;
    }

    // One counter for all ten counting parts of a page and for all benchmarks in the process, so
    // each warm benchmark sets it to 0 after its warming paint.
    static inline long long renders = 0;
};

LINE_STYLE Dashed(double width, COLORREF colour)
{
    // Braces zero the fields that are not set below.
    LINE_STYLE line{};
    line.kind = 3;
    line.width = width;
    line.color = colour;
    return line;
}

FILL_STYLE Gradient(COLORREF from, COLORREF to, double angle)
{
    FILL_STYLE fill{};
    // Defaults go in first and the gradient's fields overwrite them; the other order would lose
    // the gradient.
    SetDefaultStyles(nullptr, nullptr, &fill);
    fill.kind = 3;
    fill.gradientKind = 1;
    fill.gradientAngle = angle;
    // Has to agree with the number of positions and colours filled in below.
    fill.stopCount = 2;
    fill.stopPositions[0] = 0;
    fill.stopPositions[1] = 100;
    fill.stopColors[0] = from;
    fill.stopColors[1] = to;
    fill.repeatCount = 1;
    return fill;
}

// 500 parts scattered over the page: lines, figures of several kinds, closed polygons and closed
// Bezier curves in turn, dashed, gradient-filled and 30 % transparent; every 50th a counting part.
std::vector<std::unique_ptr<CKxParts>> MakePage()
{
    // The fixed seed gives every call the same sequence, so all page benchmarks in a run paint
    // equal pages.
    std::mt19937 random(11);
    // Coordinates run from the middle of the page. The upper limit leaves room for the largest
    // size: a left edge below half the width less 450, plus a width below 400, ends at least 50
    // inside the right edge.
    std::uniform_real_distribution<double> x(-kPageWidth / 2.0 + 50, kPageWidth / 2.0 - 450);
    std::uniform_real_distribution<double> y(-kPageHeight / 2.0 + 50, kPageHeight / 2.0 - 450);
    std::uniform_real_distribution<double> size(120, 400);
    std::uniform_int_distribution<int> colour(0, 255);
    std::vector<std::unique_ptr<CKxParts>> parts;
    for (int i = 0; i < kPartCount; ++i) {
        // Position, size and colours are drawn before the kind is chosen, so changing one branch
        // below does not move the parts that follow.
        const double l = x(random);
        const double t = y(random);
        const double w = size(random);
        const double h = size(random);
        const COLORREF c1 = RGB(colour(random), colour(random), colour(random));
        const COLORREF c2 = RGB(colour(random), colour(random), colour(random));
        // Widths run from 3 to 7; part 7 gets 3 + 2 = 5.
        const LINE_STYLE line = Dashed(3 + i % 5, c1);
        // Angles go from 0 to 165 in steps of 15, so part 13 gets 15.
        const FILL_STYLE fill = Gradient(c1, c2, 15.0 * (i % 12));
        std::unique_ptr<CKxParts> part;
        // Tested before the remainders by 4, since part 49 leaves 1 and would otherwise become a
        // figure. Parts 49, 99 and so on to 499 make ten.
        if (i % 50 == 49) {
            part = std::make_unique<CountingPart>(l, t, l + w, t + h);
        } else if (i % 4 == 0) {
            auto segment = std::make_unique<CKxLineParts>();
            segment->AddPoint(l, t);
            segment->MoveHandle(nullptr, 1, w, h);
            // The present style is read, changed in one field and set again, which keeps its other
            // values.
            ARROW_STYLE arrow = segment->GetArrowStyle();
            arrow.ends = i % 3;
            segment->SetAttribute(KXATTR_ARROW, &arrow, nullptr);
            part = std::move(segment);
        } else if (i % 4 == 1) {
            auto figure = std::make_unique<CKxFigParts>();
            const DPoint corners[2] = {{l, t}, {l + w, t + h}};
            figure->SetStoredPoints(corners, 2);
            // Counts through four kinds: parts 1, 5 and 9 take the values 0, 1 and 2 directly, and
            // part 13 gives 3, which is replaced by the round rectangle.
            figure->SetShapeKind((i / 4) % 4 == 3 ? KXFIG_ROUNDRECT : (i / 4) % 4);
            figure->SetAngle(10.0 * (i % 7));
            part = std::move(figure);
        } else if (i % 4 == 2) {
            auto polygon = std::make_unique<CKxPolyParts>();
            // 1.047 is about a sixth of a full turn in radians, so the points form a hexagon
            // within the box: k = 0 lies at the middle of the right side, k = 3 almost at the
            // middle of the left.
            for (int k = 0; k < 6; ++k)
                polygon->AddPoint(l + w * (0.5 + 0.5 * std::cos(k * 1.047)),
                                  t + h * (0.5 + 0.5 * std::sin(k * 1.047)));
            polygon->ToggleClosed();
            part = std::move(polygon);
        } else {
            auto curve = std::make_unique<CKxBezierParts>();
            // The four points are the middles of the left, top, right and bottom sides of the box,
            // in that order.
            curve->AddPoint(l, t + h / 2);
            curve->AddPoint(l + w / 2, t);
            curve->AddPoint(l + w, t + h / 2);
            curve->AddPoint(l + w / 2, t + h);
            curve->ToggleClosed();
            part = std::move(curve);
        }
        // Set through the base class for every kind. Counting parts receive these styles too, but
        // their Draw fills with its own fixed colour.
        part->SetAttribute(KXATTR_LINE, &line, nullptr);
        part->SetAttribute(KXATTR_FILL, &fill, nullptr);
        part->SetTransparency(30);
        parts.push_back(std::move(part));
    }
    return parts;
}

void ClearCaches(std::vector<std::unique_ptr<CKxParts>>& parts)
{
    for (auto& part : parts)
        part->GetDrawImage().Clear();
}

} // namespace

// Every part rendered off-screen twice, masked and stored: the first paint of a page.
static void BM_PageCold96(benchmark::State& state)
{
    auto parts = MakePage();
    PageTarget target(96, false);
    for (auto _ : state) {
        state.PauseTiming();
        ClearCaches(parts);
        // Transparent parts blend with what lies beneath, so without a white page each turn would
        // start from the last turn's picture. Clearing and whitening stay outside the timing.
        target.image.fill(Qt::white);
        state.ResumeTiming();
        target.Draw(parts);
    }
    state.SetItemsProcessed(state.iterations() * kPartCount);
}
BENCHMARK(BM_PageCold96)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same page painted again: every part only captures, blends and sets its cached rendering.
static void BM_PageWarm96(benchmark::State& state)
{
    auto parts = MakePage();
    PageTarget target(96, false);
    // Untimed paint that fills the caches.
    target.Draw(parts);
    // Addresses cover all the parts, whereas the counter sees only the counting ones.
    std::vector<const CScreen*> cached;
    for (auto& part : parts)
        cached.push_back(part->GetDrawImage().GetScreen());
    // The warming paint has raised the counter, so it starts again here.
    CountingPart::renders = 0;
    for (auto _ : state)
        target.Draw(parts);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // A part that stored no screen fails as well, since it could not have been painted warm.
        if (!cached[i] || parts[i]->GetDrawImage().GetScreen() != cached[i]) {
            state.SkipWithError("a warm paint rendered a part again");
            return;
        }
    }
    state.counters["renders"] = static_cast<double>(CountingPart::renders);
    if (CountingPart::renders != 0)
        state.SkipWithError("a warm paint rendered the counting parts again");
    state.SetItemsProcessed(state.iterations() * kPartCount);
}
BENCHMARK(BM_PageWarm96)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The page at 300 dpi on screen: one cold paint, then the warm paints timed; the ratio of a warm
// paint to the cold one is reported beside its target (at most 5 %, as for opaque parts).
static void BM_PageWarmOverCold300(benchmark::State& state)
{
    auto parts = MakePage();
    PageTarget target(300, false);
    // The cold paint happens once, before the loop, and is measured by hand because the library
    // times only the loop.
    const auto start = std::chrono::steady_clock::now();
    target.Draw(parts);
    const std::chrono::duration<double> cold = std::chrono::steady_clock::now() - start;
    CountingPart::renders = 0;
    std::chrono::duration<double> warm{0};
    for (auto _ : state) {
        const auto paint = std::chrono::steady_clock::now();
        target.Draw(parts);
        warm += std::chrono::steady_clock::now() - paint;
    }
    if (CountingPart::renders != 0)
        state.SkipWithError("a warm paint rendered the counting parts again");
    state.counters["cold_s"] = cold.count();
    // Mean warm paint divided by the cold one: 20 warm paints taking 1 s together after a cold
    // paint of 2 s give 1 / 20 / 2 = 0.025.
    state.counters["warm_over_cold"] = warm.count() / static_cast<double>(state.iterations()) / cold.count();
    state.SetLabel("target warm_over_cold <= 0.05");
}
BENCHMARK(BM_PageWarmOverCold300)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// The page printed into a 300 dpi image through the off-screen road, as banded printing does.
static void BM_PagePrinter300(benchmark::State& state)
{
    auto parts = MakePage();
    PageTarget target(300, true);
    for (auto _ : state) {
        state.PauseTiming();
        ClearCaches(parts);
        target.image.fill(Qt::white);
        state.ResumeTiming();
        target.Draw(parts);
    }
    state.SetItemsProcessed(state.iterations() * kPartCount);
}
BENCHMARK(BM_PagePrinter300)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Cold and warm paints in turns, closing with min and median of each against the figures they had when
// they were built (1,215 and 80 ms), by processor time and by the wall clock.
static void BM_PageColdAndWarm96(benchmark::State& state)
{
    auto parts = MakePage();
    PageTarget target(96, false);
    // Keeps the costs of a very first paint out of the first cold figure.
    target.Draw(parts);
    // In both records the figure list holds the cold paints and the floor list the warm ones.
    bench::Turns cpu;
    bench::Turns wall;
    for (auto _ : state) {
        // Done before the clocks are read, so the printed figures leave it out, though the
        // library's own time per iteration includes it.
        ClearCaches(parts);
        target.image.fill(Qt::white);
        const double cpuStart = bench::ThreadSeconds();
        const double wallStart = bench::WallSeconds();
        target.Draw(parts);
        // This reading ends the cold paint and starts the warm one, so the second Draw must follow
        // directly.
        const double cpuCold = bench::ThreadSeconds();
        const double wallCold = bench::WallSeconds();
        target.Draw(parts);
        cpu.figure.push_back(cpuCold - cpuStart);
        cpu.floor.push_back(bench::ThreadSeconds() - cpuCold);
        wall.figure.push_back(wallCold - wallStart);
        wall.floor.push_back(bench::WallSeconds() - wallCold);
    }
    const bench::Spread cold = bench::SpreadOf(cpu.figure);
    const bench::Spread warm = bench::SpreadOf(cpu.floor);
    const bench::Spread coldWall = bench::SpreadOf(wall.figure);
    const bench::Spread warmWall = bench::SpreadOf(wall.floor);
    state.counters["cold_ms"] = cold.median * 1e3;
    state.counters["warm_ms"] = warm.median * 1e3;
    std::printf("500 graphic parts at 96 dpi, %zu turns: cold min %.0f median %.0f ms (wall %.0f / %.0f; target <= "
                "1215), warm min %.1f median %.1f ms (wall %.1f / %.1f; target <= 80); load %.1f\n",
                cpu.figure.size(), cold.min * 1e3, cold.median * 1e3, coldWall.min * 1e3, coldWall.median * 1e3,
                warm.min * 1e3, warm.median * 1e3, warmWall.min * 1e3, warmWall.median * 1e3, bench::LoadAverage());
}
// Seven turns, an odd number, so that one measured turn stands in the middle.
BENCHMARK(BM_PageColdAndWarm96)->Unit(benchmark::kMillisecond)->Iterations(7);

namespace {

// A soft-edged, 30 % transparent ellipse of 40 x 30 mm seen in a 1600 x 1000 window at zoom percent, the
// window at 100 % around the whole part, zoomed in on the middle of its left edge.
double SoftEdgeSeconds(CKxFigParts& part, int zoom)
{
    // Returns the wall time of one Draw with an empty cache; image and context are made anew on
    // each call and are not timed.
    QImage image(1600, 1000, QImage::Format_RGB32);
    image.fill(Qt::white);
    platform::DeviceContext dc(image);
    // Pixels per logical unit, at 254 units to the inch: 96 / 254 = 0.378 at 100 % and 37.8 at
    // 10,000 %. It must match the two extents set below.
    const double scale = 96.0 * zoom / 100.0 / 254.0;
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(254, 254);
    dc.SetViewportExt(96 * zoom / 100, 96 * zoom / 100);
    // Logical x that lands on pixel column 800. At 100 % it is the part's centre. At 10,000 % it
    // is the left edge at -200, which puts the origin at 800 + 200 * 37.795 = 8359.
    const double edgeX = zoom == 100 ? 0 : -200;
    dc.SetViewportOrg(static_cast<int>(800 - edgeX * scale), 500);
    // The same part is drawn at both zooms, so what the last call left behind must go before the
    // clock starts.
    part.GetDrawImage().Clear();
    const double start = bench::WallSeconds();
    part.Draw(dc, nullptr);
    return bench::WallSeconds() - start;
}

} // namespace

// A cold redraw of a soft-edged transparent part at 10,000 % against one at 100 %, in turns; the ratio
// of the medians is reported beside its target (at most 2).
static void BM_SoftEdgeZoom(benchmark::State& state)
{
    CKxFigParts part;
    const DPoint corners[2] = {{-200, -150}, {200, 150}};
    part.SetStoredPoints(corners, 2);
    part.SetShapeKind(KXFIG_ELLIPSE);
    const FILL_STYLE fill = Gradient(RGB(200, 40, 40), RGB(40, 40, 200), 30);
    part.SetAttribute(KXATTR_FILL, &fill, nullptr);
    part.SetTransparency(30);
    part.SetSoftness(static_cast<int>(state.range(0)));
    // Floor takes the times at 100 %, figure those at 10,000 %; measuring them alternately spreads
    // a change in machine load over both.
    bench::Turns turns;
    for (auto _ : state) {
        turns.floor.push_back(SoftEdgeSeconds(part, 100));
        turns.figure.push_back(SoftEdgeSeconds(part, 10000));
    }
    const bench::Spread normal = bench::SpreadOf(turns.floor);
    const bench::Spread zoomed = bench::SpreadOf(turns.figure);
    state.counters["at_100_ms"] = normal.median * 1e3;
    state.counters["at_10000_ms"] = zoomed.median * 1e3;
    // Medians of 12 ms and 8 ms would give 1.5.
    state.counters["ratio"] = zoomed.median / normal.median;
    state.SetLabel("target ratio <= 2");
    std::printf("soft edges %d: 100 %% median %.1f ms, 10,000 %% median %.1f ms, ratio %.1f (target <= 2); "
                "load %.1f\n",
                static_cast<int>(state.range(0)), normal.median * 1e3, zoomed.median * 1e3,
                zoomed.median / normal.median, bench::LoadAverage());
}
BENCHMARK(BM_SoftEdgeZoom)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
