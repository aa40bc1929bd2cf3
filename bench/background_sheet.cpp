// The background sheet's pictures: the colour page's preview of an A4 page filled with a photo, and
// the check page's soft edge (two renderings, the mask softened, the blend) at the page's size.
#include "BenchSupport.h"
#include "parts/KxBackGround.h"
#include "ui/BackGroundCheckPage.h"
#include "ui/BackGroundPreview.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_ColourPagePicturePreview(benchmark::State& state)
{
    // A photo-sized picture of smooth colour changes, as a scan or a camera gives.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("photo.png"));
    QImage photo(1600, 1200, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x * 255 / photo.width(), y * 255 / photo.height(), (x + y) % 256));
    photo.save(path);
    CKxBackGround background;
    if (!background.LoadFillImage(path.toStdString())) {
        state.SkipWithError("the picture did not load");
        return;
    }
    CBackGroundPreview preview;
    preview.m_pBackground = &background;
    preview.m_pageSize = QSizeF(bench::kPageWidth, bench::kPageHeight);
    preview.resize(250, 250);
    for (auto _ : state) {
        const QImage image = preview.Render();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ColourPagePicturePreview)->Unit(benchmark::kMillisecond);

void BM_CheckPageSoftEdge(benchmark::State& state)
{
    CKxBackGround background;
    background.m_fill.kind = BGKIND_GRADIENT;
    background.m_fill.gradKind = 1;
    background.m_fill.gradCenterX = 50;
    background.m_fill.gradCenterY = 50;
    background.m_fill.stopCount = 2;
    background.m_fill.stopPos[1] = 100;
    background.m_fill.stopColor[0] = RGB(250, 200, 40);
    background.m_fill.stopColor[1] = RGB(30, 60, 200);
    background.m_fill.gradRepeat = 1;
    background.SetSoftness(static_cast<int>(state.range(0)));
    background.m_nEdgeSoft = 1;
    CBackGroundCheckPage page;
    page.m_pBackground = &background;
    for (auto _ : state) {
        const QImage image = page.Render(QSize(300, 300));
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_CheckPageSoftEdge)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithApplication<QApplication>(argc, argv);
}
