// Saving and opening a document of 20 sheets, each of 12 labels with 30 polygons on every page: the
// save renders every page's preview; the open skips the previews and renders nothing.
#include "BenchSupport.h"
#include "LabelSheetBench.h"
#include "document/AppServices.h"
#include "document/ChildDoc.h"
#include "document/PondrelDoc.h"
#include "document/SheetStore.h"
#include "model/KxPartsContainer.h"
#include "parts/KxPolyParts.h"
#include "platform/profile/Profile.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kSheets = 20;
constexpr int kPartsPerPage = 30;

void MakeDocument(CPondrelDoc& doc)
{
    bench::MakeLabelSheets(doc, kSheets, kPartsPerPage);
}

} // namespace

static void BM_SaveDocument(benchmark::State& state)
{
    CPondrelDoc doc;
    MakeDocument(doc);
    // QTemporaryDir deletes the folder with the saved file in it when the function returns.
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("labels.pv2")).toStdString();
    for (auto _ : state) {
        if (!doc.OnSaveDocument(path))
            state.SkipWithError("the document could not be saved");
    }
    // Every pass writes to the same path, so this is the size of one saved document and not a sum
    // over the iterations.
    state.counters["bytes"] = static_cast<double>(QFileInfo(QString::fromStdString(path)).size());
}
// The fixed count keeps the library from repeating the preview rendering while it searches for a
// suitable number of iterations.
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_OpenDocument(benchmark::State& state)
{
    CPondrelDoc doc;
    MakeDocument(doc);
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("labels.pv2")).toStdString();
    // Saved once ahead of the timed loop, so that the measurement holds the open alone; without a
    // file to open, the function returns before the loop starts.
    if (!doc.OnSaveDocument(path)) {
        state.SkipWithError("the document could not be saved");
        return;
    }
    for (auto _ : state) {
        if (!doc.OnOpenDocument(path))
            state.SkipWithError("the document could not be opened");
    }
    // Taken from the sheet store of the application services, not from doc, after the last open
    // has run.
    state.counters["sheets"] = GetAppServices().GetSheetStore().GetSheetCount();
}
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    return bench::RunWithApplication<QGuiApplication>(argc, argv);
}
