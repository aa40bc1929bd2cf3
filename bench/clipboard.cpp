// Copy and paste of 500 mixed parts through the system clipboard in the layout view, beside a plain
// read of the same stored list: paste adds the undo point, the page and the selection to the read.
#include "BenchSupport.h"
#include "ViewBenchSupport.h"
#include "app/PondrelView.h"
#include "edit/PartsClipboard.h"
#include "model/KxPartsContainer.h"
#include "model/PartList.h"
#include "platform/archive/Archive.h"
#include "platform/profile/Profile.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kParts = 500;

// A view over a new A4 document whose page holds the parts, all selected.
struct ClipboardBench
{
    ClipboardBench()
    {
        // A4 is 210 x 297 mm, so these sizes are in tenths of a millimetre. They are set before
        // OnNewDocument makes the document.
        services.paper.form.m_dSheetWidth = 2100.0;
        services.paper.form.m_dSheetHeight = 2970.0;
        doc.OnNewDocument();
        view.SetResolution(96, 96);
        view.SetDocument(&doc);
        view.resize(800, 600);
        view.OnInitialUpdate(0);
        for (int i = 0; i < kParts; ++i)
            view.GetPage()->AddPart(MakeMixedPart(i));
        // The copy command is issued without naming any parts, so the selection made here is what
        // puts all 500 on the clipboard.
        view.SelectAll();
    }
    static CKxParts* MakeMixedPart(int i)
    {
        // MakePart is given only 0 to 199, and each further round of 200 is moved by another 10
        // units. Part 437 is thus MakePart(37) moved by 2 * 10 = 20, which keeps repeats from
        // lying exactly on one another.
        CKxParts* part = viewbench::MakePart(i % 200);
        part->Move(0.0, (i / 200) * 10.0);
        return part;
    }

    // Members are destroyed in reverse order: the view goes first, while the document it was given
    // still exists, and the services go last.
    viewbench::BenchServices services;
    CPondrelDoc doc;
    CPondrelView view;
};

} // namespace

static void BM_CopyParts(benchmark::State& state)
{
    ClipboardBench bench;
    for (auto _ : state)
        bench.view.OnCommand(CPondrelView::kCopyCommand);
    // Read after the loop, so this is the size of the list the last copy left on the clipboard.
    state.counters["bytes"] = static_cast<double>(PartsClipboard::Parts().size());
}
BENCHMARK(BM_CopyParts)->Unit(benchmark::kMillisecond);

static void BM_PasteParts(benchmark::State& state)
{
    ClipboardBench bench;
    bench.view.OnCommand(CPondrelView::kCopyCommand);
    CKxPartsContainer* page = bench.view.GetPage();
    // The copied list is on the clipboard by now, so the page can be emptied; the first paste then
    // meets the same empty page as the later ones.
    page->DeleteAll();
    for (auto _ : state) {
        bench.view.OnCommand(CPondrelView::kPasteCommand);
        state.PauseTiming();
        // A paste that loses or doubles parts is reported as an error, so its time is not taken
        // for a good one.
        if (page->GetParts().size() != kParts)
            state.SkipWithError("paste failed");
        // Without this the second paste would leave 1000 parts and fail the count. It runs with
        // the timer paused, so deleting is not charged to the paste.
        page->DeleteAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PasteParts)->Unit(benchmark::kMillisecond);

static void BM_ReadPartListOfTheSameBytes(benchmark::State& state)
{
    ClipboardBench bench;
    bench.view.OnCommand(CPondrelView::kCopyCommand);
    const QByteArray bytes = PartsClipboard::Parts();
    for (auto _ : state) {
        // A new archive begins at the first byte again, so each iteration reads the whole list.
        platform::Archive ar(bytes);
        ar.m_pDocument = &bench.doc;
        CKxPartList parts;
        ReadPartList(ar, parts);
        state.PauseTiming();
        // The list holds plain pointers, so the parts read here have to be deleted by hand,
        // outside the timed stretch.
        for (CKxParts* part : parts)
            delete part;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadPartListOfTheSameBytes)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::RunWithApplication<QApplication>(argc, argv);
}
