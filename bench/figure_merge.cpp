// Gathering and writing back the figure attributes of a large mixed selection, per part.
#include "model/KxPartsContainer.h"
#include "parts/FigureAttrMerge.h"
#include "parts/KxFigParts.h"
#include "parts/KxLineParts.h"
#include "parts/KxPolyParts.h"

#include <benchmark/benchmark.h>

namespace {

// The three part classes take turns, so a page of 1000 parts gets 334 figures, 333 lines and 333
// polygons, and the merge has to combine attributes across types.
void Fill(CKxPartsContainer& page, int count)
{
    for (int i = 0; i < count; ++i) {
        CKxParts* part = nullptr;
        switch (i % 3) {
        case 0: {
            auto* figure = new CKxFigParts;
            // Here i is a multiple of 3, and as 3 and 7 share no factor the shape kinds still run
            // through all seven values: 0, 3, 6, 2, 5, 1, 4.
            figure->SetShapeKind(i % 7);
            part = figure;
            break;
        }
        case 1:
            part = new CKxLineParts;
            break;
        default:
            part = new CKxPolyParts;
            break;
        }
        page.AddPart(part);
        page.Select(part, false);
    }
}

void BM_FigureGather(benchmark::State& state)
{
    CKxPartsContainer page;
    Fill(page, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new merge object and zeroed records in each pass, so that no pass starts from what an
        // earlier one gathered.
        FigureAttrMerge merge;
        merge.Init(nullptr, &page);
        LINE_STYLE line{};
        ARROW_STYLE arrow{};
        FILL_STYLE fill{};
        SHAPE_STYLE shape{};
        int closed = 0, arcKind = 0;
        benchmark::DoNotOptimize(merge.Gather(&line, &arrow, &fill, &shape, &closed, &arcKind));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FigureGather)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_FigureApply(benchmark::State& state)
{
    CKxPartsContainer page;
    Fill(page, static_cast<int>(state.range(0)));
    FigureAttrMerge merge;
    merge.Init(nullptr, &page);
    LINE_STYLE line{};
    ARROW_STYLE arrow{};
    FILL_STYLE fill{};
    SHAPE_STYLE shape{};
    int closed = 0, arcKind = 0;
    // Apply takes the complete set of records, so they are filled from the selection first; the
    // width set below is then the one value changed after gathering.
    merge.Gather(&line, &arrow, &fill, &shape, &closed, &arcKind);
    line.width = 15;
    for (auto _ : state)
        benchmark::DoNotOptimize(merge.Apply(line, arrow, fill, shape, closed, arcKind));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FigureApply)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
