#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/RecordingDeviceContext.h"

#include <gtest/gtest.h>

#include <string>

using platform::DeviceContext;
using platform::Font;

namespace {

Font MakeFont(int height, const char* face, int escapement = 0, int width = 0)
{
    Font font;
    font.CreateFont(height, width, escapement, escapement, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET,
                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FIXED_PITCH, face);
    return font;
}

DeviceContext Display()
{
    DeviceContext dc;
    dc.CreateDC("DISPLAY");
    return dc;
}

GLYPHMETRICS Metrics(const DeviceContext& dc, UINT code)
{
    GLYPHMETRICS gm{};
    const MAT2 identity = IdentityMat2();
    EXPECT_NE(dc.GetGlyphOutline(code, GGO_METRICS, &gm, 0, nullptr, &identity), GDI_ERROR);
    return gm;
}

// "あ" in CP932.
constexpr UINT kA = 0x82A0;

} // namespace

TEST(DeviceContextText, DisplayIsATextModeMemoryContextAtTheScreenResolution)
{
    DeviceContext dc = Display();
    EXPECT_FALSE(dc.IsNull());
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 96); // offscreen screens report 96
    DeviceContext other;
    EXPECT_FALSE(other.CreateDC("PRINTER"));
}

TEST(DeviceContextText, NewContextHasTheStockFontOfSixteenPixels)
{
    DeviceContext dc = Display();
    LOGFONT lf{};
    ASSERT_TRUE(dc.GetCurrentFont().GetLogFont(&lf));
    EXPECT_STREQ(lf.lfFaceName, "IPAGothic");
    // An em of 16 pixels whatever the mapping.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1, 1);
    dc.SetViewportExt(4, 4);
    EXPECT_EQ(Metrics(dc, kA).gmCellIncX, 16);
}

TEST(DeviceContextText, FullWidthAdvanceIsTheEmInDeviceUnits)
{
    DeviceContext dc = Display();
    dc.SelectObject(MakeFont(-100, "IPAGothic"));
    const GLYPHMETRICS gm = Metrics(dc, kA);
    EXPECT_EQ(gm.gmCellIncX, 100);
    EXPECT_EQ(gm.gmCellIncY, 0);
    EXPECT_GT(gm.gmBlackBoxX, 50u);
    EXPECT_GT(gm.gmBlackBoxY, 50u);
    EXPECT_EQ(Metrics(dc, 'A').gmCellIncX, 50); // half width
}

TEST(DeviceContextText, ExtentAddsTheCharacterExtraPerCharacter)
{
    DeviceContext dc = Display();
    dc.SelectObject(MakeFont(-100, "IPAGothic"));
    const std::string text = "\x82\xA0"
                             "A";
    SIZE size{};
    ASSERT_TRUE(dc.GetTextExtentPoint32(text.data(), int(text.size()), &size));
    EXPECT_EQ(size.cx, 150);
    TEXTMETRIC tm{};
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    EXPECT_EQ(size.cy, tm.tmHeight);
    EXPECT_EQ(dc.SetTextCharacterExtra(7), 0);
    ASSERT_TRUE(dc.GetTextExtentPoint32(text.data(), int(text.size()), &size));
    EXPECT_EQ(size.cx, 164);
}

TEST(DeviceContextText, MiterLimitDefaultsToFiveAndRefusesBelowOne)
{
    DeviceContext dc = Display();
    float limit = 0;
    ASSERT_TRUE(dc.GetMiterLimit(&limit));
    EXPECT_FLOAT_EQ(limit, 5.0f);
    float previous = 0;
    EXPECT_TRUE(dc.SetMiterLimit(2.0f, &previous));
    EXPECT_FLOAT_EQ(previous, 5.0f);
    EXPECT_FALSE(dc.SetMiterLimit(0.5f));
    dc.GetMiterLimit(&limit);
    EXPECT_FLOAT_EQ(limit, 2.0f);
}
