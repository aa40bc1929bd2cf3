/*
 * Draws a two-tone picture into a recording device context and reads single pixels back to see
 * when the print gamma is applied. The gamma comes from a globally installed service, so a
 * PrintGamma object must be alive while drawing. Printing, effect, fade and the image's own flag
 * are then varied one at a time.
 */
#include "image/DibTestSupport.h"

#include "image/DIB.h"
#include "platform/gdi/RecordingDeviceContext.h"
#include "records/ImageEffect.h"
#include "render/RenderServices.h"

#include <gtest/gtest.h>

namespace {

// Construction installs the object as the global service and destruction removes it, so its scope
// sets how long the gamma of 2.0 applies.
class PrintGamma : public RenderServices
{
public:
    PrintGamma() { InstallRenderServices(this); }
    ~PrintGamma() override { InstallRenderServices(nullptr); }
    double GetPrintGamma() const override { return 2.0; }
};

QRgb Drawn(CDIB& dib, const IMAGE_EFFECT* effect, bool printing, int x = 5)
{
    platform::RecordingDeviceContext dc(20, 20);
    // The blue ground shows through wherever the picture is transparent, which makes skipped
    // pixels recognisable.
    dc.FillSolidRect(RECT{0, 0, 20, 20}, RGB(0, 0, 255));
    dc.SetPrinting(printing);
    dib.DrawEx(dc, RECT{0, 0, 20, 20}, effect, 0, 0, false, false, false, 0, false, false);
    return dc.Image().pixel(x, 5) | 0xFF000000u;
}

} // namespace

TEST(DibPrintGamma, PrintersGetTheGammaUnlessFadedOrMarked)
{
    PrintGamma services;
    CDIB dib;
    // Left half grey 64, right half grey 100, which is the transparent colour.
    ASSERT_EQ(
        dib.Attach(dibtest::MakeDib(20, 20, 24, [](int x, int) { return x < 10 ? 0x404040u : 0x646464u; })
                       .release()),
        IMAGE_OK);
    IMAGE_EFFECT effect = DefaultImageEffect();
    effect.transparentOn = 1;
    effect.transparentColors[0] = RGB(100, 100, 100);
    // 255 x (64 / 255) ^ 0.5 = 127.7, rounded 128; the adjusted transparent colour still finds its pixels.
    EXPECT_EQ(Drawn(dib, &effect, true), qRgb(128, 128, 128));
    EXPECT_EQ(Drawn(dib, &effect, true, 15), qRgb(0, 0, 255));
    EXPECT_EQ(Drawn(dib, &effect, false), qRgb(64, 64, 64));
    EXPECT_EQ(Drawn(dib, nullptr, true), qRgb(64, 64, 64));
    effect.fadeOn = 1;
    EXPECT_EQ(Drawn(dib, &effect, true), qRgb(64, 64, 64));
    effect.fadeOn = 0;
    dib.m_noPrintGamma = 1;
    EXPECT_EQ(Drawn(dib, &effect, true), qRgb(64, 64, 64));
    // The stored picture itself never changes.
    EXPECT_EQ(dib.GetPixelColor(5, 5), RGB(64, 64, 64));
}
