// What telling a step that changed nothing costs at the end of every command: the page compared with
// its undo snapshot. On an A4 page holding a 4000 x 3000 photo (kept as raw pixels, the costliest
// form), with the picture shared by the snapshot as an undo point takes it, and with the picture copied
// (a dialog that put an equal copy in place); and on one label of a 12-label sheet with 30 polygons.
#include "BenchSupport.h"
#include "LabelSheetBench.h"
#include "model/CopyPage.h"
#include "model/KxPartsContainer.h"
#include "parts/KxImageParts.h"
#include "parts/PageCompare.h"

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A page with the photo centred on it at 150 x 112.5 mm.
std::unique_ptr<CKxPartsContainer> PhotoPage()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("photo.bmp"));
    QImage photo(4000, 3000, QImage::Format_RGB888);
    for (int y = 0; y < photo.height(); ++y) {
        uchar* row = photo.scanLine(y);
        for (int x = 0; x < photo.width(); ++x) {
            row[3 * x] = static_cast<uchar>(x * 255 / photo.width());
            row[3 * x + 1] = static_cast<uchar>(y * 255 / photo.height());
            row[3 * x + 2] = static_cast<uchar>((x * 7 + y * 3) >> 4);
        }
    }
    if (!photo.save(path, "BMP"))
        return nullptr;
    auto part = std::make_unique<CKxImageParts>();
    if (!part->LoadFile(path.toStdString()))
        return nullptr;
    const DPoint corners[2] = {{-750, -562.5}, {750, 562.5}};
    part->SetStoredPoints(corners, 2);
    part->RecalcRotated();
    auto page = std::make_unique<CKxPartsContainer>();
    page->AddPart(part.release());
    return page;
}

void Compare(benchmark::State& state, CKxPartsContainer& page, CKxPartsContainer& snapshot)
{
    for (auto _ : state) {
        if (!PagesStoreAlike(page, snapshot))
            state.SkipWithError("the snapshot differs from its page");
        benchmark::ClobberMemory();
    }
}

void BM_UnchangedStepPhotoPage(benchmark::State& state)
{
    const std::unique_ptr<CKxPartsContainer> page = PhotoPage();
    if (!page) {
        state.SkipWithError("the photo could not be made");
        return;
    }
    CKxPartsContainer snapshot;
    CopyPage(&snapshot, page.get());
    const bool copied = state.range(0) != 0;
    if (copied) {
        // An equal picture of its own: the pixels are compared.
        std::unique_ptr<CKxParts> clone = page->GetParts().front()->Clone(false);
        snapshot.DeleteAll();
        snapshot.AddPart(clone.release());
    }
    state.SetLabel(copied ? "picture copied" : "picture shared");
    Compare(state, *page, snapshot);
}
BENCHMARK(BM_UnchangedStepPhotoPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_UnchangedStepLabelPage(benchmark::State& state)
{
    const std::unique_ptr<CPondrelDoc> doc = bench::MakeLabelSheet(30);
    CKxPartsContainer& page = *doc->GetPage(0);
    CKxPartsContainer snapshot;
    CopyPage(&snapshot, &page);
    state.counters["labels"] = doc->GetPageCount();
    Compare(state, page, snapshot);
}
BENCHMARK(BM_UnchangedStepLabelPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithApplication<QGuiApplication>(argc, argv);
}
