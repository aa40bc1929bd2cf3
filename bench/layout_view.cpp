// A full repaint of the layout view showing an A4 page of 200 parts (figures, lines and polygons, a
// third of them half transparent) at 100 % and 400 %, with the render caches warm from a first paint.
#include "app/PondrelView.h"
#include "document/AppServices.h"
#include "document/PondrelDoc.h"
#include "model/KxPartsContainer.h"
#include "parts/KxFigParts.h"
#include "parts/KxLineParts.h"
#include "parts/KxPolyParts.h"
#include "platform/profile/Profile.h"
#include "records/StyleRecords.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kParts = 200;

// The application as the model sees it, without windows, handing out the paper of a new document.
class BenchServices : public AppServices
{
public:
    BenchServices() : m_previous(SetAppServices(this)) {}
    ~BenchServices() override { SetAppServices(m_previous); }
    bool HasMainWindow() const override { return false; }
    void AddPartToObjectList(CKxParts*) override {}
    void RemovePartFromObjectList(CKxParts*) override {}
    void PurgeObjectList() override {}
    void RebuildObjectList(CKxPartsContainer*) override {}
    void ClearViewPages() override {}
    void InvalidateViews() override {}
    int GetLoadVersion() const override { return 512; }
    void SetLoadVersion(int) override {}
    bool IsPrinting() const override { return false; }
    bool IsPrintDirectOff(const platform::DeviceContext&) const override { return true; }
    const NewDocumentPaper* GetNewDocumentPaper() const override { return &paper; }

    NewDocumentPaper paper;

private:
    AppServices* m_previous;
};

CKxParts* MakePart(int i)
{
    const double x = -950.0 + (i % 10) * 190.0;
    const double y = -1380.0 + (i / 10) * 138.0;
    const COLORREF colour = static_cast<COLORREF>(0x1F3F7F * (i + 1)) & 0xFFFFFF;
    CKxParts* part = nullptr;
    switch (i % 3) {
    case 0: {
        auto* figure = new CKxFigParts;
        figure->SetShapeKind(i % 2 ? KXFIG_ELLIPSE : KXFIG_RECTANGLE);
        const DPoint corners[2] = {{x, y}, {x + 170.0, y + 110.0}};
        figure->SetStoredPoints(corners, 2);
        figure->RecalcRotated();
        FILL_STYLE fill = figure->GetFillStyle();
        fill.kind = 1;
        fill.color = colour;
        figure->SetAttribute(KXATTR_FILL, &fill, nullptr);
        part = figure;
        break;
    }
    case 1: {
        auto* line = new CKxLineParts;
        line->AddPoint(x, y);
        line->MoveHandle(nullptr, 1, 160.0, 100.0);
        part = line;
        break;
    }
    default: {
        auto* polygon = new CKxPolyParts;
        polygon->AddPoint(x, y);
        polygon->AddPoint(x + 160.0, y + 20.0);
        polygon->AddPoint(x + 120.0, y + 110.0);
        polygon->AddPoint(x - 10.0, y + 90.0);
        polygon->m_bClosed = 1;
        polygon->m_fill.kind = 1;
        polygon->m_fill.color = colour;
        polygon->m_line.kind = 1;
        polygon->m_line.width = 3.0;
        part = polygon;
        break;
    }
    }
    // A third of the parts are composited through their render caches.
    if (i % 3 == 2)
        part->SetTransparency(50);
    return part;
}

} // namespace

static void BM_LayoutViewRepaint(benchmark::State& state)
{
    BenchServices services;
    services.paper.form.m_dSheetWidth = 2100.0;
    services.paper.form.m_dSheetHeight = 2970.0;
    CPondrelDoc doc;
    doc.OnNewDocument();
    for (int i = 0; i < kParts; ++i)
        doc.GetPage(0)->AddPart(MakePart(i));

    CPondrelView view;
    view.SetResolution(96, 96);
    view.SetDocument(&doc);
    view.resize(1280, 1024);
    view.show();
    QCoreApplication::processEvents();
    view.OnInitialUpdate(0);
    view.SetZoomPreset(static_cast<int>(state.range(0)));
    const bool warm = state.range(1) != 0;
    // The first paint fills the render caches; a cold repaint renders every composited part again.
    view.RenderClient();
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            doc.FlushRenderCaches();
            state.ResumeTiming();
        }
        const QImage image = view.RenderClient();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["zoom"] = view.GetZoom();
    state.counters["pixels"] = view.viewport()->width() * view.viewport()->height();
}
BENCHMARK(BM_LayoutViewRepaint)
    ->ArgsProduct({{32783, 32787}, {1, 0}})
    ->ArgNames({"zoom_command", "warm"})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QTemporaryDir settings;
    platform::SetAppProfile(
        std::make_unique<platform::Profile>(settings.filePath(QStringLiteral("bench.ini"))));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
