/*
 * Times drawing and point lookup on one 64 x 64 table, with cell mode off and on. MakeTable builds
 * the table with varied fills and rules, and ModeContext tells it which mode applies. The drawing
 * benchmarks share Draw, which maps document units to pixels of an in-memory image; the lookup
 * benchmarks work in document units and need no image.
 */
#include "model/KxEventDefine.h"
#include "parts/KxHyouParts.h"
#include "platform/gdi/DeviceContext.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kCount = 64;
constexpr double kSize = 1000.0; // document units (0.1 mm)

// Cell mode is the context's answer for the table.
class ModeContext : public CKxEventDefine
{
public:
    explicit ModeContext(bool cellMode) : m_bCellMode(cellMode) {}
    // The part asked about is ignored: one answer holds for the whole run.
    bool UseRotatedFrame(CKxParts*) override { return m_bCellMode; }

private:
    bool m_bCellMode;
};

LINE_STYLE Line(int kind, double width, COLORREF color)
{
    LINE_STYLE line{};
    line.kind = kind;
    line.width = width;
    line.color = color;
    return line;
}

// A 64 x 64 table: fills in runs of four cells, every third row rule dashed and wide, every fifth
// column rule missing.
std::unique_ptr<CKxHyouParts> MakeTable()
{
    auto table = std::make_unique<CKxHyouParts>();
    const DPoint corners[2] = {DPoint{0, 0}, DPoint{1, 1}};
    table->SetStoredPoints(corners, 2);
    HYOU_INFO info;
    CKxHyouParts::GetDefaultInfo(&info);
    info.rows = kCount;
    info.columns = kCount;
    info.cellCount = kCount * kCount;
    table->InitTable(info, DPoint{kSize, kSize});
    for (int r = 0; r < kCount; ++r) {
        for (int c = 0; c < kCount; ++c) {
            HYOU_CELL& cell = table->Cell(r, c);
            // Integer division groups the columns in fours and the row shifts the pattern: in row
            // 0, columns 0 to 3 get kind 0, columns 4 to 11 kind 1, and columns 12 to 15 kind 0
            // again.
            cell.fill.kind = (r + c / 4) % 3 == 0 ? 0 : 1;
            cell.fill.color = RGB(200, 40 * (c / 4 % 5), 120);
            if (r % 3 == 0)
                cell.top = Line(3, 4, RGB(0, 0, 200));
            if (c % 5 == 0)
                cell.left = Line(0, 0, 0);
        }
    }
    return table;
}

void Draw(benchmark::State& state, int dpi, bool cellMode)
{
    auto table = MakeTable();
    ModeContext ctx(cellMode);
    // 1000 units at 96 dpi come to 377.95, cut to 377; the 2 extra pixels make up for the cut and
    // leave room at the far edge.
    const int pixels = static_cast<int>(kSize * dpi / 254) + 2;
    QImage image(pixels, pixels, QImage::Format_RGB32);
    platform::DeviceContext dc(image);
    // The mode comes first because GDI ignores extents set in its fixed mapping modes. 254 units
    // of 0.1 mm, one inch, then cover dpi pixels.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(254, 254);
    dc.SetViewportExt(dpi, dpi);
    // Table and image are reused, so each iteration paints over the last one and only drawing is
    // timed.
    for (auto _ : state) {
        table->Draw(dc, &ctx);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_DrawScreen(benchmark::State& state)
{
    Draw(state, 96, false);
}
void BM_DrawScreenCellMode(benchmark::State& state)
{
    Draw(state, 96, true);
}
// Differs from the screen run only in resolution: the target is still an image, 2364 pixels
// square.
void BM_DrawPrinter600(benchmark::State& state)
{
    Draw(state, 600, false);
}
void BM_DrawPrinter600CellMode(benchmark::State& state)
{
    Draw(state, 600, true);
}

// Every cell's centre once per iteration.
void BM_CellAtPoint(benchmark::State& state)
{
    auto table = MakeTable();
    // A cell is 15.625 units wide, so adding 0.5 puts the first point at 7.8125, well away from
    // the rules where two cells meet.
    const double step = kSize / kCount;
    for (auto _ : state) {
        for (int r = 0; r < kCount; ++r)
            for (int c = 0; c < kCount; ++c)
                benchmark::DoNotOptimize(table->CellAtPoint(DPoint{(c + 0.5) * step, (r + 0.5) * step}));
    }
    state.SetItemsProcessed(state.iterations() * kCount * kCount);
}

// Cell-mode hit tests of every cell's centre (each clears and picks a one-cell range).
void BM_HitTestCellMode(benchmark::State& state)
{
    auto table = MakeTable();
    ModeContext ctx(true);
    const double step = kSize / kCount;
    for (auto _ : state) {
        for (int r = 0; r < kCount; ++r)
            for (int c = 0; c < kCount; ++c)
                benchmark::DoNotOptimize(table->HitTest((c + 0.5) * step, (r + 0.5) * step, &ctx));
    }
    state.SetItemsProcessed(state.iterations() * kCount * kCount);
}

} // namespace

BENCHMARK(BM_DrawScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawScreenCellMode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPrinter600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPrinter600CellMode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellAtPoint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HitTestCellMode)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
