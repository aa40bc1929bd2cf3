// Saving and opening a document of 20 sheets, each of 12 labels with 30 polygons on every page: the
// save renders every page's preview; the open skips the previews and renders nothing.
#include "BenchSupport.h"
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

// 2 columns x 6 rows of 86 x 44 mm labels on A4, one design per label.
CFormData LabelForm()
{
    CFormData form;
    form.m_dSheetWidth = 2100.0;
    form.m_dSheetHeight = 2970.0;
    form.m_nLayoutKind = FORMLAYOUT_FIXED;
    FORMDATA_FIXED block;
    block.shape = 1;
    block.width = 860.0;
    block.height = 440.0;
    block.horzPos = {165.0, 1075.0};
    for (int row = 0; row < 6; ++row)
        block.vertPos.push_back(105.0 + 460.0 * row);
    form.m_fixed.push_back(block);
    return form;
}

void FillPage(CKxPartsContainer& page, int seed)
{
    for (int i = 0; i < kPartsPerPage; ++i) {
        auto* part = new CKxPolyParts;
        const double x = -380.0 + (i % 6) * 130.0;
        const double y = -180.0 + (i / 6) * 75.0;
        part->AddPoint(x, y);
        part->AddPoint(x + 160.0, y + 20.0);
        part->AddPoint(x + 120.0, y + 110.0);
        part->AddPoint(x - 10.0, y + 90.0);
        part->m_bClosed = 1;
        part->m_fill.kind = 1;
        part->m_fill.color = static_cast<COLORREF>(0x1F3F7F * (i + 1) + 0x2040 * seed) & 0xFFFFFF;
        part->m_line.kind = 1;
        part->m_line.width = 3.0;
        part->m_line.color = 0;
        page.AddPart(part);
    }
}

// The document's sheets in the application's sheet store, the first one current.
void MakeDocument(CPondrelDoc& doc)
{
    SheetStore& sheets = GetAppServices().GetSheetStore();
    sheets.Clear();
    for (int s = 0; s < kSheets; ++s) {
        auto sheet = std::make_unique<CChildDoc>(&doc);
        sheet->m_formData.Copy(LabelForm());
        sheet->m_nOneDesignPerBlock = 0;
        sheet->RebuildPages(false);
        for (int p = 0; p < sheet->GetPageCount(); ++p)
            FillPage(*sheet->GetPage(p), s * 12 + p);
        sheets.Insert(s, std::move(sheet), std::string());
    }
    sheets.SetCurrentSheet(1);
    doc.ClearPages();
    sheets.GetSheet(0)->RestoreToDocument(false);
}

} // namespace

static void BM_SaveDocument(benchmark::State& state)
{
    CPondrelDoc doc;
    MakeDocument(doc);
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("labels.pv2")).toStdString();
    for (auto _ : state) {
        if (!doc.OnSaveDocument(path))
            state.SkipWithError("the document could not be saved");
    }
    state.counters["bytes"] = static_cast<double>(QFileInfo(QString::fromStdString(path)).size());
}
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_OpenDocument(benchmark::State& state)
{
    CPondrelDoc doc;
    MakeDocument(doc);
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("labels.pv2")).toStdString();
    if (!doc.OnSaveDocument(path)) {
        state.SkipWithError("the document could not be saved");
        return;
    }
    for (auto _ : state) {
        if (!doc.OnOpenDocument(path))
            state.SkipWithError("the document could not be opened");
    }
    state.counters["sheets"] = GetAppServices().GetSheetStore().GetSheetCount();
}
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    return bench::RunWithApplication<QGuiApplication>(argc, argv);
}
