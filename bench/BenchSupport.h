#pragma once

#include "platform/profile/Profile.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/memory/GlobalMemory.h"
#include "records/TextRecords.h"
#include "support/InstalledFonts.h"
#include "support/PackedDib.h"

#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>

// What several benchmarks share: the installed faces and an A4 page target.
namespace bench {

// An A4 page in document units (0.1 mm), its centre at the logical origin.
inline constexpr int kPageWidth = 2100;
inline constexpr int kPageHeight = 2970;

// "IPAゴシック" in CP932.
inline constexpr char kGothic[] = "IPA\x83\x53\x83\x56\x83\x62\x83\x4e";

// A text style in that face at size tenths of a point, condensed and flattened to 75 %, its face
// filled solid in colour.
inline TEXT_STYLE GothicStyle(WORD size, COLORREF colour)
{
    TEXT_STYLE s{};
    std::strncpy(s.faceName, kGothic, sizeof s.faceName - 1);
    s.size = size;
    s.condensedRatio = 75;
    s.flattenedRatio = 75;
    s.faceFill.kind = 1;
    s.faceFill.color = colour;
    return s;
}

using ::InstalledFonts;

// A target image of the page at dpi; a printer-like target marks its device context as printing.
struct PageTarget
{
    PageTarget(int dpi, bool printing)
        : image(kPageWidth * dpi / 254, kPageHeight * dpi / 254, QImage::Format_RGB32), dc(image)
    {
        image.fill(Qt::white);
        dc.SetPrinting(printing);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(254, 254);
        dc.SetViewportExt(dpi, dpi);
        dc.SetViewportOrg(image.width() / 2, image.height() / 2);
    }
    template <typename Parts> void Draw(Parts& parts)
    {
        for (auto& part : parts)
            part->Draw(dc, nullptr);
    }

    QImage image;
    platform::DeviceContext dc;
};

// The main of benchmarks that need a Qt application (App) and a settings file of their own.
template <class App> int RunWithApplication(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    App app(argc, argv);
    QTemporaryDir settings;
    platform::SetAppProfile(
        std::make_unique<platform::Profile>(settings.filePath(QStringLiteral("bench.ini"))));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// A bottom-up 24-bit packed DIB of width x height with a smooth, varied picture.
inline platform::HGLOBAL MakePhotoBlock(int width, int height)
{
    return packeddib::ToGlobal(packeddib::Make24(width, height, [=](int x, int y, unsigned char* pixel) {
        pixel[0] = static_cast<BYTE>((x * 7 + y * 3) >> 4);
        pixel[1] = static_cast<BYTE>(y * 255 / height);
        pixel[2] = static_cast<BYTE>(x * 255 / width);
    }));
}

} // namespace bench
