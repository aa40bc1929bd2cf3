// The image-effect sheet over a 4000 x 3000 photo: opening it in mode 3, one brightness step on the
// image-quality page with its preview rebuilt and painted, one start step on the pattern-blur page, the
// special-effect preview per kind, the final-image preview, and Apply (the part's full-size rebuild).
#include "BenchSupport.h"
#include "calendar/PondrelPhotoParts.h"
#include "image/DIB.h"
#include "image/ImageResult.h"
#include "image/dialogs/DibBokashi.h"
#include "image/dialogs/DibBright.h"
#include "image/dialogs/DibCheck.h"
#include "image/dialogs/DibFilter.h"
#include "image/dialogs/DibSheet.h"
#include "ui/DialogIds.h"
#include "ui/SliderCtrl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QListWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// Builds the picture on the first call and hands out the same one afterwards. Being static, it
// outlives the sheets that keep its address.
CDIB& Photo()
{
    static CDIB photo;
    if (!photo.m_hDib)
        photo.Attach(bench::MakePhotoBlock(kWidth, kHeight));
    return photo;
}

// A shown mode-3 sheet over the photo, on the page given.
struct OpenSheet
{
    // Source image and part values are in place before the sheet is shown; the page is chosen
    // afterwards.
    explicit OpenSheet(int page)
    {
        sheet.m_pSourceDib = &Photo();
        sheet.m_shadow = PHOTO_SHADOW{1, RGB(60, 60, 60), 6, 6};
        sheet.m_partValues = DIB_PART_VALUES{22, 8};
        sheet.show();
        sheet.SetActivePage(page);
    }
    // Closes the sheet by the cancel route when the benchmark's scope ends.
    ~OpenSheet() { sheet.reject(); }
    CDibSheet sheet{QStringLiteral("写真"), 3};
};

// These indexes go to SetActivePage and must follow the order of the sheet's pages.
constexpr int kBrightPage = 2;
constexpr int kFilterPage = 4;
constexpr int kBokashiPage = 5;
constexpr int kCheckPage = 6;

void BM_OpenModeThree(benchmark::State& state)
{
    // Builds the photo ahead of the loop, so the first iteration does not pay for it.
    Photo();
    for (auto _ : state) {
        // Construction, showing, fetching the working image and closing are all timed.
        CDibSheet sheet(QStringLiteral("写真"), 3);
        sheet.m_pSourceDib = &Photo();
        sheet.show();
        benchmark::DoNotOptimize(sheet.WorkingImage());
        sheet.reject();
    }
}
BENCHMARK(BM_OpenModeThree)->Unit(benchmark::kMillisecond);

void BM_BrightnessStep(benchmark::State& state)
{
    OpenSheet open(kBrightPage);
    auto* slider = open.sheet.BrightPage().Item<CSliderCtrl>(1435);
    // Steps go up and down in turn, which keeps the slider within one step of its start. Stepping
    // one way would reach the end of the range, where a step changes nothing.
    bool up = true;
    for (auto _ : state) {
        slider->triggerAction(up ? QAbstractSlider::SliderSingleStepAdd
                                 : QAbstractSlider::SliderSingleStepSub);
        up = !up;
        const QImage shown = open.sheet.BrightPage().RenderPreview();
        benchmark::DoNotOptimize(shown.constBits());
    }
}
BENCHMARK(BM_BrightnessStep)->Unit(benchmark::kMillisecond);

void BM_PatternStartStep(benchmark::State& state)
{
    OpenSheet open(kBokashiPage);
    CDibBokashi& page = open.sheet.BokashiPage();
    // Clicked once before the loop, so only slider steps and previews are timed.
    page.Item<QAbstractButton>(1659)->click();
    auto* slider = page.Item<CSliderCtrl>(2152);
    bool up = true;
    for (auto _ : state) {
        slider->triggerAction(up ? QAbstractSlider::SliderSingleStepAdd
                                 : QAbstractSlider::SliderSingleStepSub);
        up = !up;
        const QImage shown = page.RenderPreview();
        benchmark::DoNotOptimize(shown.constBits());
    }
}
BENCHMARK(BM_PatternStartStep)->Unit(benchmark::kMillisecond);

void BM_SpecialEffect(benchmark::State& state)
{
    OpenSheet open(kFilterPage);
    CDibFilter& page = open.sheet.FilterPage();
    // The benchmark's argument serves as list row and as the number for KindName, so the two must
    // agree. Choosing the row is not timed.
    page.Item<QListWidget>(2267)->setCurrentRow(static_cast<int>(state.range(0)));
    state.SetLabel(CDibFilter::KindName(static_cast<int>(state.range(0))).toStdString());
    for (auto _ : state) {
        const QImage shown = page.RenderPreview();
        benchmark::DoNotOptimize(shown.constBits());
    }
}
// Both ends are included, giving sixteen runs.
BENCHMARK(BM_SpecialEffect)->DenseRange(1, 16)->Unit(benchmark::kMillisecond);

void BM_FinalImage(benchmark::State& state)
{
    OpenSheet open(kCheckPage);
    // Settings are written straight into the sheet's effect, without passing through the pages'
    // controls.
    open.sheet.m_effect.clipShape = 1;
    open.sheet.m_effect.clipWidthPct = 80;
    open.sheet.m_effect.clipHeightPct = 80;
    open.sheet.m_effect.brightness = 20;
    for (auto _ : state) {
        const QImage shown = open.sheet.CheckPage().RenderPreview();
        benchmark::DoNotOptimize(shown.constBits());
    }
}
BENCHMARK(BM_FinalImage)->Unit(benchmark::kMillisecond);

void BM_Apply(benchmark::State& state)
{
    // Declared before the sheet, so it is destroyed after it; the sheet holds pointers to this
    // part and its image.
    CPondrelPhotoParts photo;
    photo.SetImage(bench::MakePhotoBlock(kWidth, kHeight), nullptr);
    const DPoint corners[2] = {{0, 0}, {4000, 3000}};
    photo.SetStoredPoints(corners, 2);
    photo.RecalcRotated();
    CDibSheet sheet(QStringLiteral("写真"), 3);
    // Taken after SetImage, because the image has to be in the part first.
    sheet.m_pSourceDib = photo.GetDib();
    sheet.m_pPhotoPart = &photo;
    sheet.show();
    int brightness = 10;
    for (auto _ : state) {
        sheet.m_effect.brightness = brightness;
        // Alternates 10, 20, 10, so each Apply after the first brings a value different from the
        // last.
        brightness = brightness == 10 ? 20 : 10;
        sheet.SendCommand(ID_APPLY_NOW);
        benchmark::DoNotOptimize(photo.GetDisplayedDib());
    }
    sheet.reject();
}
BENCHMARK(BM_Apply)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The sheets are widgets, which Qt allows only once a QApplication exists.
    return bench::RunWithApplication<QApplication>(argc, argv);
}
