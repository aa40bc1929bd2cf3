// The object list shown beside a page of 1,000 or 2,000 parts: rebuilding it, and selecting all,
// deleting and undoing in the layout view while the list follows.
#include "BenchSupport.h"
#include "ViewBenchSupport.h"
#include "app/MainFrame.h"
#include "app/PlaceholderView.h"
#include "app/PondrelView.h"
#include "app/SDIDocTemplate.h"
#include "app/SDIWinApp.h"
#include "document/PondrelDoc.h"
#include "model/KxPartsContainer.h"

#include <QApplication>
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// The framework with the layout view and an empty second view.
class BenchApp : public CSDIWinApp
{
public:
    // Registers both templates in the constructor, so they are in place before RunStep opens the
    // new document.
    BenchApp()
    {
        const QString docString = QStringLiteral("ペルノバ２\n無題 \n\n\n\n\n");
        AddDocTemplate(
            std::make_unique<CSDIDocTemplate>(128, docString, &CPondrelView::staticMetaObject,
                                              [](QWidget* parent) { return new CPondrelView(parent); }));
        AddDocTemplate(
            std::make_unique<CSDIDocTemplate>(128, docString, &PlaceholderView::staticMetaObject,
                                              [](QWidget* parent) { return new PlaceholderView(parent); }));
    }

protected:
    std::unique_ptr<DocumentBase> CreateDocument() override { return std::make_unique<CPondrelDoc>(); }
    std::unique_ptr<CSDIFrameWnd> CreateFrame() override { return std::make_unique<CMainFrame>(); }
};

// The model's object-list calls reach the frame's list, as the application's do.
class ListServices : public viewbench::BenchServices
{
public:
    // False until RunStep has set the frame, and false again once it has cleared it.
    bool HasMainWindow() const override { return frame != nullptr; }
    void AddPartToObjectList(CKxParts* part) override
    {
        if (frame)
            frame->AddPartToObjectList(part);
    }
    void RemovePartFromObjectList(CKxParts* part) override
    {
        if (frame)
            frame->RemovePartFromObjectList(part, true);
    }
    void PurgeObjectList() override
    {
        // There is no separate call for emptying the list: the frame's single removal is given a
        // null part.
        if (frame)
            frame->RemovePartFromObjectList(nullptr, true);
    }
    void AddPartsToObjectList(const std::vector<CKxParts*>& parts) override
    {
        if (frame)
            frame->AddPartsToObjectList(parts);
    }
    void RemovePartsFromObjectList(const std::vector<CKxParts*>& parts) override
    {
        if (frame)
            frame->RemovePartsFromObjectList(parts);
    }
    void RebuildObjectList(CKxPartsContainer* page) override
    {
        if (frame)
            frame->RebuildObjectList(page);
    }

    // Not owned. While it is null, the list calls above do nothing, so the model can be used
    // before the window exists and while it is torn down.
    CMainFrame* frame = nullptr;
};

enum class Step
{
    Rebuild,
    SelectAll,
    Delete,
    Undo,
};

// Opens the application with one page of state.range(0) parts and times a single step on it. Each
// step leaves the page with the parts it began with, so every round works on the same number.
void RunStep(benchmark::State& state, Step step)
{
    ListServices services;
    // An A4 sheet in tenths of a millimetre, set before the document is made.
    services.paper.form.m_dSheetWidth = 2100.0;
    services.paper.form.m_dSheetHeight = 2970.0;
    platform::AppProfile().WriteProfileInt("Config", "Undo", 4);
    BenchApp app;
    if (!app.OpenNewDocument()) {
        // The frame is needed from here on, so the run is reported as an error and left before the
        // loop begins.
        state.SkipWithError("no frame");
        return;
    }
    auto* frame = dynamic_cast<CMainFrame*>(app.GetMainWnd());
    services.frame = frame;
    frame->show();
    // Handles the events that showing the window has queued, so they do not fall into the first
    // timed round.
    QCoreApplication::processEvents();
    CPondrelView* view = frame->GetLayoutView();
    CKxPartsContainer* page = view->GetPage();
    const int parts = static_cast<int>(state.range(0));
    for (int i = 0; i < parts; ++i)
        page->AddPart(viewbench::MakePart(i));
    // Brings the list in step with the filled page before timing, so the first round starts in the
    // same state as the later ones.
    frame->RebuildObjectList(page);

    for (auto _ : state) {
        switch (step) {
        case Step::Rebuild:
            frame->RebuildObjectList(page);
            break;
        case Step::SelectAll:
            view->SelectAll();
            state.PauseTiming();
            // The selection is cleared off the clock; otherwise later rounds would select parts
            // that are selected already.
            view->DeselectAll();
            state.ResumeTiming();
            break;
        case Step::Delete:
            state.PauseTiming();
            view->SelectAll();
            state.ResumeTiming();
            view->DeleteSelection();
            state.PauseTiming();
            // Puts the deleted parts back untimed. Without it the second round would find an empty
            // page and time nothing.
            view->OnCommand(CPondrelView::kUndoCommand);
            state.ResumeTiming();
            break;
        case Step::Undo:
            state.PauseTiming();
            // Undo needs a deletion to take back, so each round makes a new one first, off the
            // clock.
            view->SelectAll();
            view->DeleteSelection();
            state.ResumeTiming();
            view->OnCommand(CPondrelView::kUndoCommand);
            break;
        }
        benchmark::DoNotOptimize(page->GetParts().size());
    }
    // Read after the last round, so it should equal the argument; another number shows that a step
    // did not restore the page.
    state.counters["parts"] = static_cast<double>(page->GetParts().size());
    // Locals are destroyed in reverse order, so app and its frame go before services. Clearing the
    // pointer keeps model calls made during that teardown away from a dying frame.
    services.frame = nullptr;
}

} // namespace

// RunStep takes a second argument and so can't be registered directly; these wrappers fix the
// step.
static void BM_ObjectListRebuild(benchmark::State& state)
{
    RunStep(state, Step::Rebuild);
}
static void BM_ObjectListSelectAll(benchmark::State& state)
{
    RunStep(state, Step::SelectAll);
}
static void BM_ObjectListDelete(benchmark::State& state)
{
    RunStep(state, Step::Delete);
}
static void BM_ObjectListUndo(benchmark::State& state)
{
    RunStep(state, Step::Undo);
}
// Doubling the parts shows how the cost grows: a step linear in the parts takes about twice as
// long at 2,000.
BENCHMARK(BM_ObjectListRebuild)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectListSelectAll)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectListDelete)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectListUndo)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The frame and views are widgets, so the application must be a QApplication and not just a
    // QGuiApplication.
    return bench::RunWithApplication<QApplication>(argc, argv);
}
