/*
 * Checks CDIB::Draw by drawing a 2 x 2 picture with a different colour in each quadrant onto a
 * recording device context. Pixel probes show where each corner landed, which tells scaling and
 * turning apart, while the recorded lines show which stretch call was issued, or that an empty
 * image issued none.
 */
#include "image/DIB.h"

#include "image/DibTestSupport.h"
#include "platform/gdi/RecordingDeviceContext.h"

#include <QImage>

#include <gtest/gtest.h>

using dibtest::MakeDib;

namespace {

// Four quadrant colours, named as the picture shows them (rows are stored bottom-up).
constexpr std::uint32_t kTopLeft = 0xFF0000, kTopRight = 0x00FF00, kBottomLeft = 0x0000FF,
                        kBottomRight = 0xFFFF00;

std::uint32_t QuadrantPixel(int x, int row)
{
    if (row == 1)
        return x == 0 ? kTopLeft : kTopRight;
    return x == 0 ? kBottomLeft : kBottomRight;
}

std::uint32_t At(const platform::RecordingDeviceContext& dc, int x, int y)
{
    return dc.Image().pixel(x, y) & 0xFFFFFF;
}

// Maps logical (0, 0)-(100, 100) onto the device turned over on both axes.
void TurnBothAxes(platform::DeviceContext& dc)
{
    // Device x becomes 100 - x, and y likewise, so logical (25, 25) lands on (75, 75). The
    // viewport origin brings the negative extents back onto the 100 x 100 surface.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(-100, -100);
    dc.SetViewportOrg(100, 100);
}

} // namespace

TEST(DibDraw, StretchesTheWholeImageIntoTheRectangle)
{
    CDIB dib;
    ASSERT_EQ(dib.Attach(MakeDib(2, 2, 24, QuadrantPixel).release()), IMAGE_OK);
    platform::RecordingDeviceContext dc(100, 100);
    // The mode gets a known value here so that the check after the draw can tell whether the
    // caller finds it unchanged.
    dc.SetStretchBltMode(BLACKONWHITE);
    dib.Draw(dc, RECT{10, 10, 50, 50}, true, false);
    EXPECT_EQ(At(dc, 15, 15), kTopLeft);
    EXPECT_EQ(At(dc, 45, 15), kTopRight);
    EXPECT_EQ(At(dc, 15, 45), kBottomLeft);
    EXPECT_EQ(At(dc, 45, 45), kBottomRight);
    EXPECT_NE(At(dc, 5, 5), kTopLeft);
    EXPECT_NE(At(dc, 55, 55), kBottomRight);
    EXPECT_EQ(dc.GetStretchBltMode(), BLACKONWHITE);
    // Calling back() on an empty list is undefined, so this check has to stop the test first.
    ASSERT_FALSE(dc.Lines().empty());
    EXPECT_NE(dc.Lines().back().find("StretchDIBits 24bpp 2x2 -> 10,10,40,40"), std::string::npos)
        << dc.Lines().back();
}

TEST(DibDraw, PrinterWithBothViewportExtentsNegativeDrawsUpright)
{
    for (bool printing : {true, false}) {
        SCOPED_TRACE(printing ? "printer" : "screen");
        CDIB dib;
        ASSERT_EQ(dib.Attach(MakeDib(2, 2, 24, QuadrantPixel).release()), IMAGE_OK);
        platform::RecordingDeviceContext dc(100, 100);
        dc.SetPrinting(printing);
        TurnBothAxes(dc);
        dib.Draw(dc, RECT{0, 0, 100, 100}, false, false);
        // On the printer the picture is put back the right way; a screen shows what the mapping does.
        EXPECT_EQ(At(dc, 25, 25), printing ? kTopLeft : kBottomRight);
        EXPECT_EQ(At(dc, 75, 75), printing ? kBottomRight : kTopLeft);
    }
}

TEST(DibDraw, AnEmptyImageDrawsNothing)
{
    CDIB dib;
    platform::RecordingDeviceContext dc(20, 20);
    dib.Draw(dc, RECT{0, 0, 20, 20}, false, false);
    EXPECT_TRUE(dc.Lines().empty());
}
