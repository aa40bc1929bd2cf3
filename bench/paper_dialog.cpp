// Opening the paper dialog with 500 user sheets: reading the shipped papers and the user-sheet file
// as the document commands do, then the opening itself (preselection and the product list); and the
// opening alone with the papers already read.
#include "forms/PaperDefinitions.h"
#include "platform/cp932/Cp932.h"
#include "platform/files/Files.h"
#include "platform/profile/Profile.h"
#include "print/dialogs/SelectForm.h"

#include <QApplication>
#include <QListWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kUserSheets = 500;

// Writes the user sheets into dir and returns the file's path, which is usable only as long as dir
// exists.
std::string UserSheetFile(const QTemporaryDir& dir)
{
    PaperList sheets;
    for (int i = 0; i < kUserSheets; ++i) {
        auto sheet = std::make_unique<CFormData>();
        sheet->Reset();
        sheet->m_strGroupName = kUserSheetGroup;
        sheet->m_strCompanyName = kUserSheetGroup;
        sheet->m_strProductName = platform::FromUtf8("シート" + std::to_string(i));
        // Widths repeat after 300 sheets and heights after 200, so a pair would first recur after
        // 600 and all 500 sizes differ. Sheet 499 is 254 by 189.
        sheet->m_dSheetWidth = 55 + i % 300;
        sheet->m_dSheetHeight = 90 + i % 200;
        sheet->m_nBanner = i % 2;
        sheets.push_back(std::move(sheet));
    }
    const std::string path = dir.filePath(QStringLiteral("USER.SFT")).toStdString();
    SavePaperDefinitions(path, sheets);
    return path;
}

// The preselection lands on the last user sheet, so the whole list is walked.
void PreselectLast(CSelectForm& dialog)
{
    dialog.m_chosenForm.m_strCompanyName = kUserSheetGroup;
    dialog.m_chosenForm.m_strProductName = platform::FromUtf8("シート" + std::to_string(kUserSheets - 1));
}

void BM_PaperDialogOpenWithFiles(benchmark::State& state)
{
    QTemporaryDir dir;
    // Keeps the dialog's settings in the temporary folder, so the user's own profile neither
    // affects the run nor is changed by it.
    platform::SetAppProfile(std::make_unique<platform::Profile>(dir.filePath(QStringLiteral("p.ini"))));
    const std::string user = UserSheetFile(dir);
    const std::string standard = platform::JoinPath(PV2_DATA_DIR, kStandardPaperFile);
    for (auto _ : state) {
        CSelectForm dialog;
        // The shipped papers go in first, which puts the user sheets at the end of the list.
        // Reading both files, closing the dialog and destroying it are all inside the time.
        dialog.LoadPaperDefinitions(standard, true);
        dialog.LoadPaperDefinitions(user, false);
        PreselectLast(dialog);
        dialog.show();
        benchmark::DoNotOptimize(dialog.ProductList()->count());
        dialog.reject();
    }
}
BENCHMARK(BM_PaperDialogOpenWithFiles)->Unit(benchmark::kMillisecond);

void BM_PaperDialogOpen(benchmark::State& state)
{
    QTemporaryDir dir;
    platform::SetAppProfile(std::make_unique<platform::Profile>(dir.filePath(QStringLiteral("p.ini"))));
    const std::string user = UserSheetFile(dir);
    // Read once and kept as the master copy, so the loop touches no paper file.
    PaperList papers;
    LoadPaperDefinitions(platform::JoinPath(PV2_DATA_DIR, kStandardPaperFile), true, papers);
    LoadPaperDefinitions(user, false, papers);
    for (auto _ : state) {
        state.PauseTiming();
        auto dialog = std::make_unique<CSelectForm>();
        for (const auto& paper : papers) {
            // The dialog owns its papers through unique pointers, so each round gives it copies
            // and leaves the master list whole.
            dialog->m_papers.push_back(std::make_unique<CFormData>());
            dialog->m_papers.back()->Copy(*paper);
        }
        PreselectLast(*dialog);
        state.ResumeTiming();
        dialog->show();
        benchmark::DoNotOptimize(dialog->ProductList()->count());
        state.PauseTiming();
        // The dialog is destroyed while the clock is stopped, so the round covers only showing it
        // and reading the list.
        dialog.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PaperDialogOpen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must come before the QApplication, which picks its platform as it is constructed. The 0
    // leaves a value already in the environment alone, so the run can still be made on a real
    // screen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // QApplication has taken its own options out of argc and argv by now, so the benchmark library
    // parses what remains.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
