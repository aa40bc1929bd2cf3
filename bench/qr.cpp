// A QR part drawn on the screen at 400 % and on a 600 dpi printer, version search and work file
// included, beside a bare libqrencode encode of the same payload with its modules painted.
#include "model/KxEventDefine.h"
#include "model/PartServices.h"
#include "model/ViewHost.h"
#include "parts/KxQRcodeParts.h"
#include "parts/QrCodeFile.h"
#include "parts/QrPayload.h"
#include "platform/cp932/Cp932.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/qr/QRmakerPro.h"

#include <benchmark/benchmark.h>
#include <qrencode.h>

#include <QImage>

#include <cmath>

namespace {

// Makes its QR control reachable by the parts for as long as it lives. The destructor installs
// null, not the earlier services, so two of these must not overlap. The benchmarks declare it
// before the part, which is therefore destroyed first.
class BenchServices : public PartServices
{
public:
    BenchServices() { InstallPartServices(this); }
    ~BenchServices() override { InstallPartServices(nullptr); }
    // The getter is const but has to return a modifiable control; the cast is valid because the
    // benchmarks' services objects are not const.
    CQRmakerPro* GetQrControl() const override { return const_cast<CQRmakerPro*>(&control); }
    CQRmakerPro control;
};

// A view at 400 % over a 96 dpi image, the page origin at its centre.
class ZoomView : public ViewHost
{
public:
    explicit ZoomView(QImage& image) : m_image(image) {}
    platform::DeviceContext GetClientDC() override { return platform::DeviceContext(m_image); }
    void ReleaseClientDC(platform::DeviceContext&) override {}
    void PrepareDC(platform::DeviceContext& dc) override
    {
        // 254 units, one inch, become 384 pixels. The 300-unit part then takes about 454 pixels,
        // which fits the 600-pixel image around its centre.
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(254, 254);
        dc.SetViewportExt(96 * 4, 96 * 4);
        dc.SetViewportOrg(m_image.width() / 2, m_image.height() / 2);
    }
    CRect GetClientRect() const override { return CRect(0, 0, m_image.width(), m_image.height()); }
    double GetZoom() const override { return 400; }
    void InvalidateRect(const RECT*, bool) override {}
    void InvalidateRgn(const platform::Region&, bool) override {}
    ViewHost* SetCapture() override { return nullptr; }
    void ReleaseCapture() override {}

private:
    QImage& m_image;
};

// 70 kanji at level H take version 10.
std::string Payload()
{
    // Alternates two neighbouring kanji, 35 of each, and converts them to the narrow encoding that
    // the part and the bare encode both receive.
    QString text;
    for (int i = 0; i < 70; ++i)
        text += QChar(0x6F22 + (i % 2)); // 漢 and 漣
    return platform::FromUnicode(text);
}

// Gives a part 30 mm square, centred on the page origin, with the payload as general text. The
// version is the same 10 that the bare encode asks for.
CKxQRcodeParts MakePart()
{
    CKxQRcodeParts part;
    part.GetParam().purpose = QRCODE_PARAM::kPurposeGeneral;
    part.GetParam().kind = QRCODE_PARAM::kKindText;
    part.GetParam().strings[QRCODE_PARAM::kText] = Payload();
    part.GetSetting().errorLevel = 3;
    part.GetSetting().version = 10;
    const DPoint corners[2] = {{-150, -150}, {150, 150}};
    part.SetStoredPoints(corners, 2);
    part.RecalcRotated();
    return part;
}

void BM_QrPartScreen400(benchmark::State& state)
{
    BenchServices services;
    CKxQRcodeParts part = MakePart();
    QImage image(600, 600, QImage::Format_RGB32);
    ZoomView view(image);
    CKxEventDefine ctx;
    // Attaching the view makes this the screen case; the printer benchmark leaves its context
    // without one.
    ctx.SetView(&view);
    for (auto _ : state) {
        image.fill(Qt::white);
        platform::DeviceContext dc(image);
        view.PrepareDC(dc);
        part.Draw(dc, &ctx);
    }
    // Read after the loop, so it reports the version the setting holds once the draws are done,
    // not merely the one MakePart stored.
    state.counters["version"] = part.GetSetting().version;
}
BENCHMARK(BM_QrPartScreen400)->Unit(benchmark::kMillisecond);

void BM_QrPartPrinter600(benchmark::State& state)
{
    BenchServices services;
    CKxQRcodeParts part = MakePart();
    QImage image(800, 800, QImage::Format_RGB32);
    // 23622 dots per metre is 600 dpi. At that scale the 300-unit part is about 709 pixels wide,
    // so the 800-pixel image holds it whole.
    image.setDotsPerMeterX(23622);
    image.setDotsPerMeterY(23622);
    CKxEventDefine ctx;
    for (auto _ : state) {
        image.fill(Qt::white);
        platform::DeviceContext dc(image);
        // The target is an ordinary image, so the context has to be told that it stands for a
        // printer.
        dc.SetPrinting(true);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(254, 254);
        dc.SetViewportExt(600, 600);
        dc.SetViewportOrg(400, 400);
        part.Draw(dc, &ctx);
    }
    state.counters["version"] = part.GetSetting().version;
}
BENCHMARK(BM_QrPartPrinter600)->Unit(benchmark::kMillisecond);

// One work-file round of the version search: the control encodes and writes its metafile, the file
// is made and deleted.
void BM_QrWorkFile(benchmark::State& state)
{
    CQRmakerPro control;
    CKxQRcodeParts part = MakePart();
    // The context is needed as an argument, but no painted result is read, so a tiny image is
    // enough.
    QImage image(8, 8, QImage::Format_RGB32);
    platform::DeviceContext dc(image);
    const std::string payload = Payload();
    for (auto _ : state)
        benchmark::DoNotOptimize(GenerateQrCodeFile(dc, control, part.GetSetting(), 1000, payload));
}
BENCHMARK(BM_QrWorkFile)->Unit(benchmark::kMillisecond);

// The same payload encoded by libqrencode directly and its modules painted as runs at 400 % (module
// 0.38 mm at 96 dpi x 4, rounded edges).
void BM_BareEncodeAndPaint(benchmark::State& state)
{
    const std::string payload = Payload();
    QImage image(600, 600, QImage::Format_RGB32);
    // About 5.745 pixels per module, kept as a fraction so the error does not add up across the
    // symbol.
    const double pitch = 0.38 / 25.4 * 96 * 4;
    const platform::Brush black(RGB(0, 0, 0));
    for (auto _ : state) {
        image.fill(Qt::white);
        platform::DeviceContext dc(image);
        // The encode is inside the loop and so is timed. The kanji hint makes the library read the
        // payload's bytes as Shift-JIS pairs. The returned symbol belongs to the caller and is
        // freed at the end of each iteration.
        QRcode* code = QRcode_encodeString(payload.c_str(), 10, QR_ECLEVEL_H, QR_MODE_KANJI, 1);
        const int w = code->width;
        // Rounds the position of an edge, not the width of a module: edges 0 to 3 fall at 20, 26,
        // 31 and 37, so modules are 5 or 6 pixels wide and neighbours share an edge with no gap or
        // overlap.
        auto edge = [&](int i) { return 20 + static_cast<int>(std::lround(i * pitch)); };
        for (int y = 0; y < w; ++y) {
            for (int x = 0; x < w;) {
                // Bit 0 of a module's byte tells dark from light; the other bits describe its role
                // and must be masked off.
                if (!(code->data[y * w + x] & 1)) {
                    ++x;
                    continue;
                }
                // Joins adjacent dark modules of a row into one rectangle. x stops one past the
                // run, and FillRect leaves out the right and bottom edges, so seven dark modules
                // from column 0 fill pixels 20 up to, but not including, 60.
                const int start = x;
                while (x < w && (code->data[y * w + x] & 1))
                    ++x;
                dc.FillRect(RECT{edge(start), edge(y), edge(x), edge(y + 1)}, black);
            }
        }
        QRcode_free(code);
    }
}
BENCHMARK(BM_BareEncodeAndPaint)->Unit(benchmark::kMillisecond);

} // namespace

// This main creates no Qt application object, which painting on a QImage does not need; a
// benchmark that draws text would need one.
BENCHMARK_MAIN();
