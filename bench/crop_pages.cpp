// The crop-and-paste page over a 4000 x 3000 background picture on an A4 label layout: one rotation
// step with both previews repainted, and one step of a frame drag with the picture preview repainted.
#include "BenchSupport.h"
#include "document/DibKirinuki.h"
#include "forms/FormData.h"
#include "image/DIB.h"
#include "image/dialogs/DibKirinuki1.h"
#include "image/dialogs/DibSheet.h"
#include "parts/KxBackGround.h"
#include "parts/KxImageItem.h"
#include "ui/SliderCtrl.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// A shown mode-1 sheet on the crop page of a background holding the picture, in crop mode.
struct OpenCropPage
{
    OpenCropPage()
    {
        auto* item = new CKxImageItem;
        item->SetDib(bench::MakePhotoBlock(kWidth, kHeight), nullptr);
        background.SetFillImageItem(item);
        background.m_nPlacement = 3;
        // The clip sizes are set before the effect is assigned to the sheet below, so that the
        // sheet starts with the same 60 percent as the background.
        background.m_effect.clipWidthPct = background.m_effect.clipHeightPct = 60;
        sheet.m_pSourceDib = item->GetDib();
        sheet.m_effect = background.m_effect;
        sheet.m_pBackground = &background;
        sheet.m_nLabelKind = 3;
        // The callback is installed before the sheet is shown, so it is there when the crop page
        // comes up. It captures this and reads form through it, so the object must stay at its
        // address while the sheet can call it.
        sheet.CropPage().m_loadAreas = [this](CDibKirinuki& layout) {
            layout.LoadLayoutAreas(form, nullptr, nullptr);
        };
        sheet.show();
        sheet.SetActivePage(1);
    }
    // The body runs before any member is destroyed, so the sheet is closed while the form and the
    // background still exist.
    ~OpenCropPage() { sheet.reject(); }
    // The form and the background are declared before the sheet and so outlive it; the sheet holds
    // a pointer to the one and a callback that uses the other.
    CFormData form;
    CKxBackGround background;
    CDibSheet sheet{QStringLiteral("イメージ調整"), 1};
};

void BM_RotationStep(benchmark::State& state)
{
    OpenCropPage open;
    CDibKirinuki1& page = open.sheet.CropPage();
    CSliderCtrl* slider = page.Slider();
    // Steps go up and down in turn, so the slider swings between neighbouring positions. Steps in
    // one direction would reach the end of its range, after which nothing would change.
    bool up = true;
    for (auto _ : state) {
        slider->triggerAction(up ? QAbstractSlider::SliderSingleStepAdd
                                 : QAbstractSlider::SliderSingleStepSub);
        up = !up;
        // Both images are rendered by direct calls, so the work is done inside the iteration and
        // does not wait for a paint event.
        const QImage picture = page.RenderPreview();
        const QImage result = page.RenderResult();
        benchmark::DoNotOptimize(picture.constBits());
        benchmark::DoNotOptimize(result.constBits());
    }
}
BENCHMARK(BM_RotationStep)->Unit(benchmark::kMillisecond);

void SendMouse(QWidget* widget, QEvent::Type type, QPoint p, Qt::MouseButton button)
{
    // A move names no button as its cause but reports the left one as held, which is how Qt
    // describes a drag. The event can live on the stack because sendEvent delivers it before
    // returning.
    QMouseEvent event(type, p, widget->mapToGlobal(p), button,
                      type == QEvent::MouseMove ? Qt::LeftButton : Qt::MouseButtons(button), Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void BM_FrameDragStep(benchmark::State& state)
{
    OpenCropPage open;
    CDibKirinuki1& page = open.sheet.CropPage();
    QWidget* preview = page.Preview();
    // The drag begins at the middle of the crop frame, away from its edges: a frame from 40 to 200
    // is pressed at 120.
    const RECT frame = page.Layout().m_cropFrame;
    const QPoint start((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
    // One press comes before the loop and one release after it, so the iterations hold only moves
    // of a single drag.
    SendMouse(preview, QEvent::MouseButtonPress, start, Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        // The step runs 1, 2 up to 19, then 0 and round again, so each move differs from the one
        // before. Offsets count from the start point and do not add up, which keeps the pointer
        // within 19 pixels across and 9 down.
        step = (step + 1) % 20;
        SendMouse(preview, QEvent::MouseMove, start + QPoint(step, step / 2), Qt::NoButton);
        const QImage picture = page.RenderPreview();
        benchmark::DoNotOptimize(picture.constBits());
    }
    SendMouse(preview, QEvent::MouseButtonRelease, start, Qt::LeftButton);
}
BENCHMARK(BM_FrameDragStep)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithApplication<QApplication>(argc, argv);
}
