/*
 * Checks how a text part turns its outline and ring settings into pens and strokes, from width
 * arithmetic up to pixels. StrokeOutlineRings is the centre: for one ring after another it writes
 * width and colour into the part's own outline fields, calls back to draw, and puts the old values
 * back at the end. Ring pens are therefore made inside the callback, where those fields describe
 * the current ring. Ring 0 is the innermost, and ring widths are thousandths of the text size that
 * add up outwards. The glyph tests draw on a recording context, which offers both a list of
 * drawing calls and an image.
 */
#include "text/PondrelTextParts.h"

#include "platform/gdi/RecordingDeviceContext.h"
#include "text/TextDeviceContext.h"
#include "text/TextPartsTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using texttest::DefaultStyle;
using texttest::MakeText;

namespace {

constexpr int kIchi = 0x88EA; // 一
constexpr COLORREF kRing0 = RGB(0, 0, 255);
constexpr COLORREF kRing1 = RGB(0, 255, 0);
constexpr COLORREF kRing2 = RGB(255, 0, 0);

// 24 points: 84.67 tenths of a millimetre, one document unit each at 254 units per inch.
TEXT_STYLE RingStyle(WORD join = 1, WORD flags = 1)
{
    TEXT_STYLE s = DefaultStyle(texttest::kGothic, 240);
    s.ringFlags = flags;
    s.ringJoin = join;
    s.ringCount = 3;
    s.rings[0] = {20, {}, kRing0};
    s.rings[1] = {30, {}, kRing1};
    s.rings[2] = {50, {}, kRing2};
    // The outline starts off with values no ring uses, so a test can tell whether they were put
    // back.
    s.outline = 0;
    s.outlineWidthType = 2;
    s.outlineWidth = 77;
    s.outlineColor = RGB(1, 2, 3);
    return s;
}

std::unique_ptr<CPondrelTextParts> Part(const TEXT_STYLE& style)
{
    auto part = MakeText("\x88\xea", 0, 0, 200, 100);
    part->SetCharStyle(style, TextFillImages{});
    return part;
}

std::string Hex(COLORREF c)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

QRgb AsRgb(COLORREF c)
{
    // COLORREF keeps red in the low byte and QRgb keeps it in the third, so a direct comparison
    // would swap red and blue. The alpha byte is left 0, and callers mask it off the pixel.
    return (QRgb(GetRValue(c)) << 16) | (QRgb(GetGValue(c)) << 8) | GetBValue(c);
}

// A context drawing document units twice as large.
platform::DeviceContext Doubled()
{
    platform::DeviceContext dc = texttest::Display();
    // The extents only take effect in a mode that scales, so the mode is set first. 100 logical
    // units then cover 200 pixels.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(200, 200);
    return dc;
}

TEST(TextPartsOutline, OutlineWidthsFollowThePresetAndTheSize)
{
    struct Case
    {
        WORD preset;
        WORD custom;
        int tenths;
        int units;
        int pixelsDoubled;
    };
    // Preset 6 reads the custom width: 84.67 x 200 / 1000 = 16.93, rounded to 17. Preset 9 counts
    // as 5, not as 6, since with a custom width of 0 it still gives 4.
    const Case cases[] = {
        {3, 0, 3, 3, 6},                       // 84.67 x 30 / 1000 = 2.54
        {5, 0, 4, 4, 8},                       // 4.23
        {6, 200, 17, 17, 34},                  // 16.93
        {6, 0, 0, 1, 1},                       // nothing is drawn 1 unit wide
        {0, 0, 0, 1, 1},      {9, 0, 4, 4, 8}, // a preset past the last one counts as the last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset * 1000 + c.custom);
        TEXT_STYLE s = RingStyle();
        s.outlineWidthType = c.preset;
        s.outlineWidth = c.custom;
        auto part = Part(s);
        platform::DeviceContext screen = texttest::Display();
        platform::DeviceContext doubled = Doubled();
        EXPECT_EQ(part->OutlineWidthTenths(), c.tenths);
        EXPECT_EQ(part->OutlineWidth(screen, false), c.units);
        EXPECT_EQ(part->OutlineWidth(doubled, false), c.units);
        // Rounding comes before scaling: 2.54 becomes 3 and then 6, where scaling first would give
        // 5.08 and so 5. The minimum of 1 is not scaled.
        EXPECT_EQ(part->OutlineWidth(doubled, true), c.pixelsDoubled);
    }
}

TEST(TextPartsOutline, OutlinePenIsGeometricWithTheJoinAndRoundEnds)
{
    TEXT_STYLE s = RingStyle();
    s.outlineWidthType = 3;
    auto part = Part(s);
    platform::DeviceContext dc = Doubled();
    platform::Pen pen;
    EXPECT_FALSE(part->CreateOutlinePen(dc, pen, 1, true));

    s.outline = 1;
    part->SetCharStyle(s, TextFillImages{});
    // 1 is a mitre and 2 a bevel; 0 and an unknown 7 both fall back to round.
    const std::pair<WORD, DWORD> joins[] = {
        {1, PS_JOIN_MITER}, {2, PS_JOIN_BEVEL}, {0, PS_JOIN_ROUND}, {7, PS_JOIN_ROUND}};
    for (auto [join, expected] : joins) {
        ASSERT_TRUE(part->CreateOutlinePen(dc, pen, join, false));
        EXPECT_TRUE(pen.IsGeometric());
        EXPECT_EQ(pen.Style(), DWORD(PS_SOLID));
        EXPECT_EQ(pen.EndCap(), PS_ENDCAP_ROUND);
        EXPECT_EQ(pen.Join(), expected);
        EXPECT_EQ(pen.Width(), 3);
        EXPECT_EQ(pen.Color(), RGB(1, 2, 3));
    }
    ASSERT_TRUE(part->CreateOutlinePen(dc, pen, 1, true));
    EXPECT_EQ(pen.Width(), 6);
}

TEST(TextPartsOutline, RingPenFollowsTheOutlineSettingsWhileRingsAreOn)
{
    TEXT_STYLE s = RingStyle(1, 0);
    s.outlineWidthType = 6;
    s.outlineWidth = 200;
    auto part = Part(s);
    platform::DeviceContext dc = texttest::Display();
    EXPECT_FALSE(part->SetupRingPen(dc, 1, true).has_value());

    // Only the rings flag is switched on. The outline stays 0, so this pen depends on the rings
    // and not on the outline being drawn.
    CPondrelTextParts::SetRingsFlag(s, true);
    part->SetCharStyle(s, TextFillImages{});
    const std::pair<WORD, platform::StrokeJoin> joins[] = {
        {1, platform::StrokeJoin::Miter}, {2, platform::StrokeJoin::Bevel}, {3, platform::StrokeJoin::Round}};
    for (auto [join, expected] : joins) {
        const auto pen = part->SetupRingPen(dc, join, true);
        ASSERT_TRUE(pen.has_value());
        EXPECT_EQ(pen->join, expected);
        EXPECT_FLOAT_EQ(pen->width, 17);
        EXPECT_EQ(pen->color, RGB(1, 2, 3));
        if (join == 1) {
            EXPECT_FLOAT_EQ(pen->miterLimit, 5.0f);
        }
    }
}

TEST(TextPartsOutline, RingsBecomeOneOutlineAsWideAsAllOfThem)
{
    TEXT_STYLE s = RingStyle(1, 0x8003);
    auto part = Part(s);
    // 20 + 30 + 50 = 100, doubled to 200 because a pen centred on the contour has only half its
    // width outside it. Bit 0 is cleared and the other bits stay: 0x8003 becomes 0x8002.
    part->RingsToSingleOutline();
    const TEXT_STYLE& after = part->GetStyle();
    EXPECT_EQ(after.ringFlags, 0x8002);
    EXPECT_EQ(after.outline, 1);
    EXPECT_EQ(after.outlineWidthType, 6);
    EXPECT_EQ(after.outlineWidth, 200);

    // Rings off: nothing changes.
    part->RingsToSingleOutline();
    EXPECT_EQ(part->GetStyle().outlineWidth, 200);
    s.ringFlags = 0;
    part->SetCharStyle(s, TextFillImages{});
    part->RingsToSingleOutline();
    EXPECT_EQ(part->GetStyle().outline, 0);

    // The widest rings there can be are held as the widest outline there can be.
    s.ringFlags = 1;
    // The count is held to the ten rings of the table, which still gives 2 x 10 x 32767 = 655340,
    // far past the 65535 a WORD can hold.
    s.ringCount = 65535;
    for (TEXT_OUTLINE_RING& r : s.rings)
        r.width = 32767;
    part->SetCharStyle(s, TextFillImages{});
    part->RingsToSingleOutline();
    EXPECT_EQ(part->GetStyle().outlineWidth, 65535);
}

TEST(TextPartsOutline, SetRingsFlagTouchesBitZeroOnly)
{
    TEXT_STYLE s{};
    s.ringFlags = 0x8002;
    CPondrelTextParts::SetRingsFlag(s, true);
    EXPECT_EQ(s.ringFlags, 0x8003);
    CPondrelTextParts::SetRingsFlag(s, false);
    EXPECT_EQ(s.ringFlags, 0x8002);
}

struct RingStroke
{
    WORD width;
    COLORREF color;
    float limit;
};

std::vector<RingStroke> StrokeRings(CPondrelTextParts& part, platform::DeviceContext& dc)
{
    std::vector<RingStroke> strokes;
    // The callback reads the part's own style, because that is where the loop puts the current
    // ring. Width type 6 makes the custom width count.
    part.StrokeOutlineRings(dc, [&] {
        float limit = 0;
        dc.GetMiterLimit(&limit);
        const TEXT_STYLE& s = part.GetStyle();
        EXPECT_EQ(s.outline, 1);
        EXPECT_EQ(s.outlineWidthType, 6);
        strokes.push_back({s.outlineWidth, s.outlineColor, limit});
    });
    return strokes;
}

TEST(TextPartsOutline, RingsAreStrokedOutermostFirstAtTheirDoubledCumulativeWidths)
{
    for (WORD join : {1, 2}) {
        SCOPED_TRACE(join);
        auto part = Part(RingStyle(join));
        platform::DeviceContext dc = texttest::Display();
        // An unusual limit shows who sets it: mitred joins replace it with 5 while stroking,
        // bevelled ones leave 7.5, and both end with 7.5.
        dc.SetMiterLimit(7.5f);
        const std::vector<RingStroke> strokes = StrokeRings(*part, dc);
        const float during = join == 1 ? 5.0f : 7.5f;
        ASSERT_EQ(strokes.size(), 3u);
        // The widest stroke goes first so that narrower ones cover its middle: 2 x (20 + 30 + 50)
        // = 200, then 2 x (20 + 30) = 100, then 2 x 20 = 40.
        EXPECT_EQ(strokes[0].width, 200);
        EXPECT_EQ(strokes[0].color, kRing2);
        EXPECT_EQ(strokes[1].width, 100);
        EXPECT_EQ(strokes[1].color, kRing1);
        EXPECT_EQ(strokes[2].width, 40);
        EXPECT_EQ(strokes[2].color, kRing0);
        for (const RingStroke& r : strokes)
            EXPECT_FLOAT_EQ(r.limit, during);
        float after = 0;
        dc.GetMiterLimit(&after);
        EXPECT_FLOAT_EQ(after, 7.5f);
        const TEXT_STYLE& s = part->GetStyle();
        EXPECT_EQ(s.outline, 0);
        EXPECT_EQ(s.outlineWidthType, 2);
        EXPECT_EQ(s.outlineWidth, 77);
        EXPECT_EQ(s.outlineColor, RGB(1, 2, 3));
    }
}

TEST(TextPartsOutline, RingLoopStopsAtTheTableWhateverTheStoredCount)
{
    TEXT_STYLE s = RingStyle();
    s.ringCount = 65535;
    for (int i = 0; i < kTextOutlineRingCount; ++i)
        s.rings[i] = {static_cast<std::int16_t>(i + 1), {}, RGB(i, 0, 0)};
    auto part = Part(s);
    platform::DeviceContext dc = texttest::Display();
    const std::vector<RingStroke> strokes = StrokeRings(*part, dc);
    ASSERT_EQ(strokes.size(), 10u);
    EXPECT_EQ(strokes.front().width, 110); // 2 x (1 + 2 + ... + 10)
    EXPECT_EQ(strokes.front().color, RGB(9, 0, 0));
    EXPECT_EQ(strokes.back().width, 2);
    EXPECT_EQ(strokes.back().color, RGB(0, 0, 0));
}

TEST(TextPartsOutline, RingLoopPutsTheOutlineAndLimitBackWhenARingThrows)
{
    auto part = Part(RingStyle());
    platform::DeviceContext dc = texttest::Display();
    dc.SetMiterLimit(7.5f);
    // The style is changed in place while stroking, so an exception without clean-up would leave a
    // ring's width and colour in the part.
    EXPECT_THROW(part->StrokeOutlineRings(dc, [] { throw std::runtime_error("band"); }), std::runtime_error);
    float limit = 0;
    dc.GetMiterLimit(&limit);
    EXPECT_FLOAT_EQ(limit, 7.5f);
    EXPECT_EQ(part->GetStyle().outline, 0);
    EXPECT_EQ(part->GetStyle().outlineWidth, 77);
    EXPECT_EQ(part->GetStyle().outlineColor, RGB(1, 2, 3));

    // Rings off: no ring is stroked.
    auto plain = Part(RingStyle(1, 0));
    EXPECT_TRUE(StrokeRings(*plain, dc).empty());
}

TEST(TextPartsOutline, FloatGlyphPointOperations)
{
    using platform::PointF;
    std::vector<PointF> p{{1.5f, 2.25f}, {-3, 4}};
    // Glyph y runs up and device y down: x is 10 + 1.5 = 11.5, y is 20 - 2.25 = 17.75. The later
    // calls go on from these results.
    CPondrelTextParts::GlyphPointsToDeviceF(p.data(), 2, 10, 20);
    EXPECT_FLOAT_EQ(p[0].x, 11.5f);
    EXPECT_FLOAT_EQ(p[0].y, 17.75f);
    EXPECT_FLOAT_EQ(p[1].x, 7);
    EXPECT_FLOAT_EQ(p[1].y, 16);
    // Mirrored about x = 10: 2 x 10 - 11.5 = 8.5. The vertical flip about y = 10 gives 20 - 17.75
    // = 2.25 in the same way.
    CPondrelTextParts::MirrorGlyphPointsF(p.data(), 2, KXRECT_FLIP_HORZ, 10, 0);
    EXPECT_FLOAT_EQ(p[0].x, 8.5f);
    EXPECT_FLOAT_EQ(p[0].y, 17.75f);
    CPondrelTextParts::MirrorGlyphPointsF(p.data(), 2, KXRECT_FLIP_VERT, 0, 10);
    EXPECT_FLOAT_EQ(p[0].x, 8.5f);
    EXPECT_FLOAT_EQ(p[0].y, 2.25f);
    CPondrelTextParts::OffsetGlyphPointsF(p.data(), 2, 0.25, -1);
    EXPECT_FLOAT_EQ(p[0].x, 8.75f);
    EXPECT_FLOAT_EQ(p[0].y, 1.25f);
}

// "一" with three mitred rings on a recording context, stroked as the face pass does.
class GlyphRingsTest : public ::testing::Test
{
protected:
    void Stroke(CPondrelTextParts& part, WORD flips = 0)
    {
        textdc::TextFont font;
        part.CreateTextFont(m_dc, font, 0);
        // The font is selected for the whole loop, since glyph shapes come from the context's
        // font. This object is declared after the font and so is destroyed before it.
        textdc::ScopedFont selected(m_dc, font);
        part.StrokeOutlineRings(m_dc, [&] {
            const auto pen = part.SetupRingPen(m_dc, part.GetStyle().ringJoin, true);
            ASSERT_TRUE(pen.has_value());
            EXPECT_TRUE(part.DrawGlyphRings(m_dc, kIchi, 20, 100, DPoint{100, 50}, flips, *pen));
        });
    }

    // The first row from the top whose pixel in column x has the colour, or -1.
    int FirstRow(int x, COLORREF color) const
    {
        const QImage& image = m_dc.Image();
        for (int y = 0; y < image.height(); ++y) {
            if ((image.pixel(x, y) & 0xFFFFFFu) == AsRgb(color))
                return y;
        }
        return -1;
    }

    texttest::InstalledFonts m_fonts;
    platform::RecordingDeviceContext m_dc{200, 160};
};

TEST_F(GlyphRingsTest, WideRingsAreWidenedPerContourNarrowOnesStrokedAsOnePath)
{
    auto part = Part(RingStyle());
    m_dc.SetAntialiasing(false);
    Stroke(*part);
    const std::vector<std::string>& lines = m_dc.Lines();
    ASSERT_GE(lines.size(), 4u);
    const std::string fill2 = "brush=solid/" + Hex(kRing2);
    std::size_t i = 0;
    // The ring of width 200 is 16.93 units wide and is filled boundary by boundary. Widths 100 and
    // 40 give 8.47 and 3.39, rounded to 8 and 3, and are stroked instead.
    while (i < lines.size() && lines[i].starts_with("FillSubpath ")) {
        EXPECT_TRUE(lines[i].ends_with(fill2)) << lines[i];
        ++i;
    }
    EXPECT_GE(i, 2u); // the outer and the inner boundary of the one contour
    ASSERT_EQ(lines.size(), i + 2);
    EXPECT_EQ(lines[i], "StrokeFigures 1 figures pen=miter/5.0/8.00/" + Hex(kRing1));
    EXPECT_EQ(lines[i + 1], "StrokeFigures 1 figures pen=miter/5.0/3.00/" + Hex(kRing0));

    // Above the bar: the outermost ring, then the middle one, then the innermost one.
    const int x = 60;
    // Half the pen lies outside the contour: 17 / 2 = 8.5, 8 / 2 = 4 and 3 / 2 = 1.5, so the tops
    // are 4.5 and 2.5 apart. The tolerance allows for whole rows.
    const int top2 = FirstRow(x, kRing2);
    const int top1 = FirstRow(x, kRing1);
    const int top0 = FirstRow(x, kRing0);
    ASSERT_GT(top2, 0);
    EXPECT_NEAR(top1 - top2, 4.5, 1.0);
    EXPECT_NEAR(top0 - top1, 2.5, 1.0);
    EXPECT_LT(top0, 100); // above the baseline
}

TEST_F(GlyphRingsTest, RingsFlagBitOneStrokesEvenWideRingsAsOnePath)
{
    // With bit 1 also set, the ring 17 wide is stroked like the others: three rings, three lines
    // and no fills.
    auto part = Part(RingStyle(2, 3));
    Stroke(*part);
    ASSERT_EQ(m_dc.Lines().size(), 3u);
    EXPECT_EQ(m_dc.Lines()[0], "StrokeFigures 1 figures pen=bevel/0.0/17.00/" + Hex(kRing2));
}

TEST_F(GlyphRingsTest, FlipsMirrorAboutTheFrameCentreInDevicePixels)
{
    auto part = Part(RingStyle());
    m_dc.SetAntialiasing(false);
    Stroke(*part);
    const int upright = FirstRow(60, kRing2);
    // The upright drawing is wiped, or the scan from the bottom would find its rows.
    m_dc.FillSolidRect(RECT{0, 0, 200, 160}, RGB(255, 255, 255));
    Stroke(*part, KXRECT_FLIP_VERT);
    // The bar's band mirrored about y = 50: its top row becomes its bottom row.
    const QImage& image = m_dc.Image();
    int bottom = -1;
    for (int y = image.height() - 1; y >= 0 && bottom < 0; --y) {
        if ((image.pixel(60, y) & 0xFFFFFFu) == AsRgb(kRing2))
            bottom = y;
    }
    // Row y covers y to y + 1, so its mirror about 50 is row 100 - y - 1.
    EXPECT_NEAR(bottom, 100 - upright - 1, 1);
}

TEST_F(GlyphRingsTest, BlankGlyphsHaveNoRings)
{
    auto part = Part(RingStyle());
    textdc::TextFont font;
    part->CreateTextFont(m_dc, font, 0);
    textdc::ScopedFont selected(m_dc, font);
    const auto pen = part->SetupRingPen(m_dc, 1, true);
    ASSERT_TRUE(pen.has_value());
    // A space has no contour: the call returns false and the context has recorded nothing.
    EXPECT_FALSE(part->DrawGlyphRings(m_dc, ' ', 20, 100, DPoint{100, 50}, 0, *pen));
    EXPECT_TRUE(m_dc.Lines().empty());
}

} // namespace
