/*
 * Checks how a DeviceContext measures and draws text, from font selection to filled pixels.
 * Measuring tests use a display context and compare glyph metrics, text metrics and extents, whose
 * numbers follow from an em of known size. Drawing tests use a RecordingDeviceContext, which gives
 * both a log line for a drawing call and the resulting image. Text is passed as CP932 bytes, and a
 * glyph code is either a single byte or lead byte times 256 plus trail byte. The tests need the
 * IPA fonts, because widths and black boxes are compared with what those faces give.
 */
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/RecordingDeviceContext.h"
#include "platform/glyphs/OutlineRules.h"
#include "platform/glyphs/RealisedFont.h"
#include "text/GlyphOutlineTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using platform::DeviceContext;
using platform::Font;

namespace {

// A negative height asks for that em size, a positive one for a cell height. The escapement, in
// tenths of a degree, is also passed as the orientation, so glyphs turn together with their line.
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

// GGO_METRICS needs no buffer, hence size 0 and null. The matrix is still passed, as
// GetGlyphOutline fails without one.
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
    // A font of 16 logical units would advance by 64 under this mapping; the stock font stays at
    // 16 device pixels.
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
    // Two literals, because a hex escape takes in every hex digit that follows and would swallow
    // the A. The text is three bytes but two characters.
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
    // 100 + 50 for the glyphs and 7 for both characters, the last one included: 164.
    EXPECT_EQ(size.cx, 164);
}

TEST(DeviceContextText, MiterLimitDefaultsToTenAndRefusesBelowOne)
{
    DeviceContext dc = Display();
    float limit = 0;
    ASSERT_TRUE(dc.GetMiterLimit(&limit));
    EXPECT_FLOAT_EQ(limit, 10.0f);
    float previous = 0;
    EXPECT_TRUE(dc.SetMiterLimit(2.0f, &previous));
    EXPECT_FLOAT_EQ(previous, 10.0f);
    // A refused limit must leave the earlier one in force, as the reading below shows.
    EXPECT_FALSE(dc.SetMiterLimit(0.5f));
    dc.GetMiterLimit(&limit);
    EXPECT_FLOAT_EQ(limit, 2.0f);
}

namespace {

// "@ＭＳ 明朝", the vertical form of the face, and its horizontal form.
const char* const kVerticalMincho = "@\x82\x6C\x82\x72 \x96\xBE\x92\xA9";
const char* const kMincho = "\x82\x6C\x82\x72 \x96\xBE\x92\xA9";
constexpr UINT kLongVowel = 0x815B; // ー
constexpr UINT kComma = 0x8141;     // 、

// Fractions of the cell instead of pixels, so that a horizontal and a vertical cell can be judged
// by the same halves.
struct CellPlace
{
    double x; // centre of the ink across the cell, 0 left .. 1 right (as seen on the page)
    double y; // 0 bottom .. 1 top
};

// Where the ink lies in its cell: a horizontal cell runs along x by the advance and spans the
// font's descent to ascent; a vertical one (escapement -900) runs down by the advance and spans the
// same band across.
CellPlace PlaceInCell(const DeviceContext& dc, UINT code, bool vertical)
{
    const GLYPHMETRICS gm = Metrics(dc, code);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    // The glyph origin is the upper left corner of the black box with y pointing up, so the centre
    // lies half a width to the right and half a height down.
    const double cx = gm.gmptGlyphOrigin.x + gm.gmBlackBoxX / 2.0;
    const double cy = gm.gmptGlyphOrigin.y - gm.gmBlackBoxY / 2.0;
    // Going down the page gmCellIncY is negative, so the sign is turned to get a positive length.
    const double advance = vertical ? -gm.gmCellIncY : gm.gmCellIncX;
    // A vertical cell starts at 0 and ends at -advance: with an advance of 100, a centre at -25
    // gives 0.75, in the upper half. Across, adding the descent moves the range -descent..ascent
    // to 0..height.
    if (vertical)
        return {(cx + tm.tmDescent) / tm.tmHeight, (cy + advance) / advance};
    return {cx / advance, (cy + tm.tmDescent) / tm.tmHeight};
}

} // namespace

TEST(DeviceContextText, VerticalFaceStandsFullWidthFormsUpright)
{
    DeviceContext dc = Display();
    dc.SelectObject(MakeFont(-100, kVerticalMincho, -900));
    const GLYPHMETRICS bar = Metrics(dc, kLongVowel);
    // The horizontal bar is long and flat; the vertical form has to be tall and narrow, and the
    // factor of 3 rules out a nearly square shape.
    EXPECT_GT(bar.gmBlackBoxY, 3 * bar.gmBlackBoxX) << "ー takes its vertical form";
    EXPECT_EQ(bar.gmCellIncX, 0);
    EXPECT_EQ(bar.gmCellIncY, -100) << "advances down the line by the vertical advance";
    // In vertical writing the comma sits in the upper right of its cell, in horizontal writing in
    // the lower left.
    const CellPlace comma = PlaceInCell(dc, kComma, true);
    EXPECT_GT(comma.x, 0.5);
    EXPECT_GT(comma.y, 0.5);
    const GLYPHMETRICS a = Metrics(dc, 'A');
    EXPECT_GT(a.gmBlackBoxX, a.gmBlackBoxY) << "a single-byte character lies on its side";

    dc.SelectObject(MakeFont(-100, kMincho));
    const GLYPHMETRICS flat = Metrics(dc, kLongVowel);
    EXPECT_GT(flat.gmBlackBoxX, 3 * flat.gmBlackBoxY);
    const CellPlace low = PlaceInCell(dc, kComma, false);
    EXPECT_LT(low.x, 0.5);
    EXPECT_LT(low.y, 0.5);
}

TEST(DeviceContextText, TextMetricsAreLogicalUnits)
{
    DeviceContext device = Display();
    device.SelectObject(MakeFont(-100, "IPAMincho"));
    TEXTMETRIC d{};
    ASSERT_TRUE(device.GetTextMetrics(&d));
    EXPECT_EQ(d.tmHeight, d.tmAscent + d.tmDescent);
    // The internal leading is the part of the cell height beyond the em, here 100 pixels.
    EXPECT_EQ(d.tmInternalLeading, d.tmHeight - 100);

    DeviceContext doubled = Display();
    doubled.SetMapMode(MM_ANISOTROPIC);
    doubled.SetWindowExt(1, 1);
    doubled.SetViewportExt(2, 2);
    // 50 logical units at two pixels each realise the same em of 100 pixels as the device context
    // above, so the two sets of metrics differ by the factor 2 alone.
    doubled.SelectObject(MakeFont(-50, "IPAMincho"));
    TEXTMETRIC l{};
    ASSERT_TRUE(doubled.GetTextMetrics(&l));
    // Logical metrics are whole numbers, so half a unit of rounding is allowed: 85 device pixels
    // would be 42.5 and may come back as 42 or 43.
    for (auto [logical, dev] : {std::pair{l.tmAscent, d.tmAscent},
                                {l.tmDescent, d.tmDescent},
                                {l.tmAveCharWidth, d.tmAveCharWidth},
                                {l.tmMaxCharWidth, d.tmMaxCharWidth}})
        EXPECT_NEAR(logical, dev / 2.0, 0.5);
    // Glyph metrics stay device units.
    EXPECT_EQ(Metrics(doubled, kA).gmCellIncX, 100);
}

TEST(DeviceContextText, NativeOutlineSizesBlanksAndFailures)
{
    DeviceContext dc = Display();
    dc.SelectObject(MakeFont(-100, "IPAMincho"));
    const MAT2 identity = IdentityMat2();
    GLYPHMETRICS gm{};
    // A first call without a buffer answers the size needed; the second one fills a buffer of that
    // size.
    const DWORD size = dc.GetGlyphOutline(kA, GGO_NATIVE, &gm, 0, nullptr, &identity);
    ASSERT_NE(size, GDI_ERROR);
    ASSERT_GT(size, 0u);
    std::vector<unsigned char> buffer(size);
    EXPECT_EQ(dc.GetGlyphOutline(kA, GGO_NATIVE, &gm, size, buffer.data(), &identity), size);
    // A buffer one byte short is an error, not a partial copy.
    EXPECT_EQ(dc.GetGlyphOutline(kA, GGO_NATIVE, &gm, size - 1, buffer.data(), &identity), GDI_ERROR);
    // A space has no outline, so 0 bytes is success and must not be mistaken for GDI_ERROR; its
    // metrics are still filled in.
    EXPECT_EQ(dc.GetGlyphOutline(' ', GGO_NATIVE, &gm, size, buffer.data(), &identity), 0u);
    EXPECT_EQ(gm.gmCellIncX, 50);
    MAT2 scaled = identity;
    // Sets the horizontal scale to 2. A matrix other than the identity is refused here, and so is
    // a null one.
    scaled.eM11.value = 2;
    EXPECT_EQ(dc.GetGlyphOutline(kA, GGO_NATIVE, &gm, size, buffer.data(), &scaled), GDI_ERROR);
    EXPECT_EQ(dc.GetGlyphOutline(kA, GGO_NATIVE, &gm, size, buffer.data(), nullptr), GDI_ERROR);
}

// Path builders read the cached glyph in place of a copy and take its counts in place of a pass of
// their own: the glyph is what GetGlyphOutline copies, and its counts are what CountOutline finds
// in its records, on every road a glyph is placed by.
TEST(DeviceContextText, CachedGlyphIsTheNativeOutlineWithItsOwnCounts)
{
    std::vector<UINT> codes;
    // Printable ASCII, then the hiragana of CP932, then its first row of kanji, so single-byte and
    // double-byte codes are both covered.
    for (UINT c = 0x20; c < 0x7F; ++c)
        codes.push_back(c);
    for (UINT c = 0x829F; c <= 0x82F1; ++c)
        codes.push_back(c);
    for (UINT c = 0x889F; c <= 0x88FC; ++c)
        codes.push_back(c);
    const MAT2 identity = IdentityMat2();
    for (const glyphtest::FontAsked& asked : glyphtest::FontsOfEveryRoad()) {
        DeviceContext dc = glyphtest::DisplayWith(asked);
        for (const UINT code : codes) {
            SCOPED_TRACE(std::string(asked.face) + " " + std::to_string(asked.height) + " " +
                         std::to_string(code));
            const auto glyph = dc.CachedGlyph(code);
            GLYPHMETRICS gm{};
            const DWORD size = dc.GetGlyphOutline(code, GGO_NATIVE, &gm, 0, nullptr, &identity);
            // Both ways must agree on whether the glyph exists. It is an ASSERT because size is
            // used as a buffer length below and GDI_ERROR would be a huge one.
            ASSERT_EQ(glyph != nullptr, size != GDI_ERROR);
            if (!glyph)
                continue;
            std::vector<unsigned char> copied(size);
            dc.GetGlyphOutline(code, GGO_NATIVE, &gm, size, copied.data(), &identity);
            EXPECT_EQ(glyph->native, copied);
            EXPECT_EQ(std::memcmp(&glyph->metrics, &gm, sizeof gm), 0);
            int contours = 0;
            long segments = 0;
            const bool wellFormed = platform::glyphs::CountOutline(glyph->native.data(), glyph->native.size(),
                                                                   &contours, &segments);
            // A blank glyph has no records to count, yet it is cached as well formed, so an empty
            // outline passes whatever CountOutline answers for it.
            EXPECT_EQ(glyph->wellFormed, wellFormed || glyph->native.empty());
            EXPECT_EQ(glyph->contours, contours);
            EXPECT_EQ(glyph->segments, segments);
        }
    }
}

TEST(DeviceContextText, WidthScalesByTheAverageWidthAndEscapementTurnsAdvances)
{
    DeviceContext dc = Display();
    dc.SelectObject(MakeFont(-100, "IPAGothic"));
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    // The width asks for an average character width. Twice the natural one stretches the
    // full-width advance from 100 to 200 while the height stays.
    dc.SelectObject(MakeFont(-100, "IPAGothic", 0, tm.tmAveCharWidth * 2));
    EXPECT_EQ(Metrics(dc, kA).gmCellIncX, 200);
    // 900 is a quarter turn counterclockwise, so the line runs up the page and the advance moves
    // wholly from x to y, with a positive sign.
    dc.SelectObject(MakeFont(-100, "IPAGothic", 900));
    const GLYPHMETRICS up = Metrics(dc, kA);
    EXPECT_EQ(up.gmCellIncX, 0);
    EXPECT_EQ(up.gmCellIncY, 100);
}

TEST(DeviceContextText, BoldAndItalicWithoutOwnFacesChangeOutlinesAndMetricsAlike)
{
    DeviceContext dc = Display();
    dc.SelectObject(MakeFont(-100, "IPAMincho"));
    // The letter l is a narrow upright stem, so both a thicker stroke and a slant show clearly in
    // the width of its black box.
    const GLYPHMETRICS plain = Metrics(dc, 'l');
    Font bold;
    bold.CreateFont(-100, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "IPAMincho");
    dc.SelectObject(bold);
    const GLYPHMETRICS heavy = Metrics(dc, 'l');
    EXPECT_GT(heavy.gmBlackBoxX, plain.gmBlackBoxX);
    EXPECT_GT(heavy.gmCellIncX, plain.gmCellIncX);
    Font italic;
    italic.CreateFont(-100, 0, 0, 0, FW_NORMAL, 1, 0, 0, 0, 0, 0, 0, 0, "IPAMincho");
    dc.SelectObject(italic);
    const GLYPHMETRICS slanted = Metrics(dc, 'l');
    // Slanting spreads the ink sideways by more than 5 pixels but must leave the advance alone,
    // whereas bold widens both.
    EXPECT_GT(slanted.gmBlackBoxX, plain.gmBlackBoxX + 5);
    EXPECT_EQ(slanted.gmCellIncX, plain.gmCellIncX);
}

TEST(DeviceContextText, TextOutFillsGlyphsBackgroundAndUnderline)
{
    platform::RecordingDeviceContext dc(300, 150);
    Font font;
    // The 1 is the underline flag; the one for italic, just before it, stays 0.
    font.CreateFont(-100, 0, 0, 0, FW_NORMAL, 0, 1, 0, 0, 0, 0, 0, 0, "IPAGothic");
    dc.SelectObject(font);
    dc.SetTextColor(RGB(255, 0, 0));
    dc.SetBkColor(RGB(0, 0, 255));
    dc.SetBkMode(OPAQUE);
    dc.SetROP2(R2_NOT);                  // text ignores the pen's raster operation
    const std::string text = "\x81\x5B"; // ー
    ASSERT_TRUE(dc.TextOut(10, 5, text));
    ASSERT_EQ(dc.Lines().size(), 1u);
    EXPECT_EQ(
        dc.Lines()[0],
        "TextOut 10,5 2 bytes height=-100 text=ff0000 opaque width=0 esc=0 weight=400 extra=0 face=IPAGothic "
        "str=\x81\x5B");
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    const QImage& image = dc.Image();
    // The y given to TextOut is the top of the cell, so the baseline lies one ascent below it.
    const int baseline = 5 + tm.tmAscent;
    // The cell covers x from 10 to 110: 60 is its middle, and 150 lies outside, where the white of
    // the image must remain.
    EXPECT_EQ(image.pixel(60, baseline - 35) & 0xFFFFFF, 0xFF0000u) << "the bar of ー";
    EXPECT_EQ(image.pixel(60, 10) & 0xFFFFFF, 0x0000FFu) << "the cell's background";
    EXPECT_EQ(image.pixel(150, 10) & 0xFFFFFF, 0xFFFFFFu) << "nothing beyond the advance";
    // Counts text-coloured rows between the baseline and the bottom of the cell, since the exact
    // position and thickness of the line depend on the font. Column 100 is still within the
    // advance.
    int underline = 0;
    for (int y = baseline; y < 5 + tm.tmHeight; ++y)
        underline += (image.pixel(100, y) & 0xFFFFFF) == 0xFF0000u;
    EXPECT_GT(underline, 0);
    // TextOut must leave the raster operation and the selected brush as it found them, although it
    // filled shapes itself.
    EXPECT_EQ(dc.GetROP2(), R2_NOT);
    EXPECT_EQ(dc.GetCurrentBrush(), platform::Brush());
}

TEST(DeviceContextText, TextOutInsidePathAddsTheGlyphOutlines)
{
    platform::RecordingDeviceContext dc(200, 150);
    dc.SelectObject(MakeFont(-100, "IPAGothic"));
    // Between BeginPath and EndPath text adds its outlines to the path and paints nothing, so the
    // log stays empty until FillPath.
    dc.BeginPath();
    dc.TextOut(0, 0, std::string("\x82\xA0"));
    dc.EndPath();
    EXPECT_TRUE(dc.Lines().empty());
    dc.SelectObject(platform::Brush(RGB(0, 0, 0)));
    ASSERT_TRUE(dc.FillPath());
    ASSERT_EQ(dc.Lines().size(), 1u);
    // rfind from position 0 can match only at the start, so this checks the prefix.
    EXPECT_EQ(dc.Lines()[0].rfind("FillPath", 0), 0u);
    int black = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            black += (dc.Image().pixel(x, y) & 0xFFFFFF) == 0;
    // The threshold is loose on purpose: it tells a filled glyph from an empty path or stray
    // pixels among 30,000.
    EXPECT_GT(black, 500);
}

TEST(DeviceContextText, ExtentExCountsWholeCharactersWithTheExtraSpacing)
{
    DeviceContext dc = Display();
    dc.SelectObject(MakeFont(-100, "IPAGothic"));
    const std::string text = "\x82\xA0"
                             "A\x82\xA0";
    // extra is the character spacing, max the width offered and fit the number of whole characters
    // expected within it. extents holds the running widths of all three characters, also of those
    // beyond max.
    struct Case
    {
        int extra;
        int max;
        int fit;
        std::vector<int> extents;
    };
    // The advances are 100, 50 and 100. A width of 150 holds two characters exactly and 149 just
    // one. With -10 per character the sums are 90, 130 and 220; with 10 they are 110, 170 and 280,
    // and a width of 0 holds none.
    for (const Case& c : {Case{0, 150, 2, {100, 150, 250}}, Case{0, 149, 1, {100, 150, 250}},
                          Case{-10, 300, 3, {90, 130, 220}}, Case{10, 0, 0, {110, 170, 280}}}) {
        dc.SetTextCharacterExtra(c.extra);
        // Starts at -1, which no count can be, so a call that leaves it untouched is noticed.
        int fit = -1;
        std::vector<int> extents;
        SIZE size{};
        ASSERT_TRUE(dc.GetTextExtentExPoint(text, c.max, &fit, &extents, &size));
        EXPECT_EQ(fit, c.fit) << c.extra << " " << c.max;
        EXPECT_EQ(extents, c.extents) << c.extra;
        EXPECT_EQ(size.cx, c.extents.back());
        SIZE whole{};
        dc.GetTextExtentPoint32(text.data(), int(text.size()), &whole);
        EXPECT_EQ(whole.cx, size.cx) << "the same extent as the plain measure";
    }
    int fit = -1;
    // Empty text succeeds with a fit of 0, and the extents and the size may be null when not
    // wanted.
    ASSERT_TRUE(dc.GetTextExtentExPoint("", 10, &fit, nullptr, nullptr));
    EXPECT_EQ(fit, 0);
}

TEST(DeviceContextText, DrawTextPlacesOneLineByTheNinePlacements)
{
    platform::RecordingDeviceContext dc(400, 300);
    dc.SelectObject(MakeFont(-40, "IPAGothic"));
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    const RECT box{100, 50, 300, 250};
    const std::string text = "AB";
    SIZE size{};
    dc.GetTextExtentPoint32(text.data(), 2, &size);
    // The box is 200 by 200 and AB is two half widths of 20, so x is 100, 180 or 260 for left,
    // centre and right.
    const int xs[3] = {100, 100 + (200 - size.cx) / 2, 300 - size.cx};
    const int ys[3] = {50, 50 + (200 - tm.tmHeight) / 2, 250 - tm.tmHeight};
    const UINT horizontal[3] = {DT_LEFT, DT_CENTER, DT_RIGHT};
    const UINT vertical[3] = {DT_TOP, DT_VCENTER, DT_BOTTOM};
    // n % 3 picks the horizontal placement and n / 3 the vertical one: n = 5 is right and
    // vertically centred.
    for (int n = 0; n < 9; ++n) {
        // The log is emptied on every round so that exactly one line is left to read the position
        // from.
        dc.Clear();
        EXPECT_EQ(dc.DrawText(text, box, DT_SINGLELINE | horizontal[n % 3] | vertical[n / 3]), tm.tmHeight);
        ASSERT_EQ(dc.Lines().size(), 1u);
        int x = 0;
        int y = 0;
        ASSERT_EQ(std::sscanf(dc.Lines()[0].c_str(), "TextOut %d,%d", &x, &y), 2);
        EXPECT_EQ(x, xs[n % 3]) << n;
        EXPECT_EQ(y, ys[n / 3]) << n;
    }
    // Without DT_SINGLELINE nothing is laid out and the height returned is 0.
    EXPECT_EQ(dc.DrawText(text, box, DT_CENTER), 0) << "only single lines are laid out";
}

TEST(DeviceContextText, DrawTextClipsToItsBoxUnlessAskedNotTo)
{
    for (const bool noClip : {false, true}) {
        platform::RecordingDeviceContext dc(300, 100);
        dc.SelectObject(MakeFont(-60, "IPAGothic"));
        dc.SetTextColor(RGB(0, 0, 0));
        const RECT box{10, 10, 40, 80}; // narrower than the text
        dc.DrawText("\x81\x5B\x81\x5B", box, DT_SINGLELINE | DT_VCENTER | (noClip ? DT_NOCLIP : 0));
        // Two bars of 60 pixels run from x = 10 to 130, but the box ends at 40. The count begins
        // at 45, a little past the edge, and must find ink just when DT_NOCLIP is given.
        int inkOutside = 0;
        for (int x = 45; x < 130; ++x)
            for (int y = 10; y < 80; ++y)
                inkOutside += (dc.Image().pixel(x, y) & 0xFFFFFF) == 0;
        EXPECT_EQ(inkOutside > 0, noClip);
    }
}

TEST(DeviceContextText, RecordingLogsTheFontAndNegativeSpacingOfEachText)
{
    platform::RecordingDeviceContext dc(300, 300);
    dc.SelectObject(MakeFont(-60, "@IPAMincho", -900, 20));
    dc.SetTextCharacterExtra(-5);
    dc.TextOut(100, 10, "\x82\xA0\x82\xA0");
    ASSERT_EQ(dc.Lines().size(), 1u);
    // Compares the tail of the log line, from the width onwards: the width, escapement and
    // negative spacing appear as they were asked for, and the face keeps its @.
    EXPECT_NE(
        dc.Lines()[0].find("width=20 esc=-900 weight=400 extra=-5 face=@IPAMincho str=\x82\xA0\x82\xA0"),
        std::string::npos)
        << dc.Lines()[0];
}
