// Listing a folder of 100 saved documents of 1 and of 20 label sheets: only the leading fields and the
// first preview of each are read, so the two differ by their preview tables alone.
#include "BenchSupport.h"
#include "LabelSheetBench.h"
#include "browser/DocumentListing.h"
#include "document/PondrelDoc.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kDocuments = 100;
constexpr int kPartsPerPage = 6;

// A document of the given number of label sheets saved under path.
bool SaveDocument(const std::string& path, int sheetCount)
{
    CPondrelDoc doc;
    bench::MakeLabelSheets(doc, sheetCount, kPartsPerPage);
    return doc.OnSaveDocument(path);
}

void ListFolder(benchmark::State& state)
{
    const int sheetCount = static_cast<int>(state.range(0));
    QTemporaryDir folder;
    // One document saved and copied: saving renders every preview and would take minutes.
    const QString first = folder.filePath(QStringLiteral("doc000.pv2"));
    if (!SaveDocument(first.toStdString(), sheetCount)) {
        state.SkipWithError("the document could not be saved");
        return;
    }
    for (int i = 1; i < kDocuments; ++i)
        QFile::copy(first, folder.filePath(QStringLiteral("doc%1.pv2").arg(i, 3, 10, QLatin1Char('0'))));

    std::size_t listed = 0;
    for (auto _ : state) {
        const std::vector<DocumentEntry> entries = DocumentListing::ListDocuments(folder.path(), false);
        listed = entries.size();
        benchmark::DoNotOptimize(entries.data());
    }
    state.counters["documents"] = static_cast<double>(listed);
    state.counters["bytes"] = static_cast<double>(QFileInfo(first).size());
}

} // namespace

static void BM_ListDocuments(benchmark::State& state)
{
    ListFolder(state);
}
BENCHMARK(BM_ListDocuments)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::RunWithApplication<QGuiApplication>(argc, argv);
}
