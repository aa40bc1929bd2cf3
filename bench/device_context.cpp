/*
 * Times two drawing jobs of the device context on a 1000 x 700 image in memory, with no window
 * involved. The first shrinks a generated 3000 x 2000 DIB onto the image, once by plain copying
 * and once by inverting; the second draws an ellipse in XOR mode and takes it away again. Images,
 * contexts and drawing modes are set up before the loops, so the figures hold the drawing alone.
 */
#include "platform/gdi/DeviceContext.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// A packed 24-bit DIB of the given size with some content in it.
std::vector<std::uint8_t> MakeDib(int width, int height)
{
    const DWORD stride = DibRowBytes(width, 24);
    std::vector<std::uint8_t> bytes(sizeof(BITMAPINFOHEADER) + std::size_t(stride) * height);
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 24;
    std::memcpy(bytes.data(), &h, sizeof h);
    // Multiplying by 7 and keeping the low byte runs through all 256 values before repeating, so
    // neighbouring pixels differ. The fill starts behind the header and leaves it intact.
    for (std::size_t i = sizeof h; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    return bytes;
}

} // namespace

// A photo drawn into a view: the stretch must cost milliseconds.
static void BM_StretchDIBitsPhotoToView(benchmark::State& state)
{
    const std::vector<std::uint8_t> dib = MakeDib(3000, 2000);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(dib.data());
    const void* bits = dib.data() + sizeof(BITMAPINFOHEADER);
    QImage image(1000, 700, QImage::Format_RGB32);
    image.fill(Qt::white);
    platform::DeviceContext dc(image);
    dc.SetStretchBltMode(COLORONCOLOR);
    // The raster operation is the benchmark's argument, so the two registered values appear as
    // separate results.
    const DWORD rop = static_cast<DWORD>(state.range(0));
    for (auto _ : state) {
        dc.StretchDIBits(0, 0, 1000, 700, 0, 0, 3000, 2000, bits, info, DIB_RGB_COLORS, rop);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_StretchDIBitsPhotoToView)->Arg(SRCCOPY)->Arg(SRCINVERT)->Unit(benchmark::kMillisecond);

// XOR feedback of a many-sided outline, drawn and erased.
static void BM_XorOutline(benchmark::State& state)
{
    QImage image(1000, 700, QImage::Format_RGB32);
    image.fill(Qt::white);
    platform::DeviceContext dc(image);
    dc.SetROP2(R2_XORPEN);
    dc.SelectObject(platform::Pen(PS_DOT, 0, RGB(255, 255, 255)));
    dc.SelectStockObject(NULL_BRUSH);
    for (auto _ : state) {
        dc.Ellipse(10, 10, 990, 690);
        // XOR with the same outline a second time restores the pixels, so each iteration starts
        // from the same image and covers one drawing and one erasing.
        dc.Ellipse(10, 10, 990, 690);
    }
}
BENCHMARK(BM_XorOutline)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
