/*
 * Draws text parts into a recording device context and judges the result by its log of calls and
 * by its pixels. The fixture lays a part out with a separate measuring context and packs it before
 * it is drawn, so the layout does not depend on the target. Cases on damaged data load a record
 * directly or give the frame extreme coordinates, and expect a white page. The last test draws one
 * laid out part at several resolutions and compares font widths and line ends with a 600 dpi
 * drawing.
 */
#include "text/KxTextParts.h"

#include "platform/gdi/GdiConstants.h"
#include "platform/gdi/RecordingDeviceContext.h"
#include "text/KxTextTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

using namespace kxtexttest;

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

// A style of exactly 100 document units.
KXTEXT_STYLE Hundred(COLORREF color = kBlue)
{
    KXTEXT_STYLE s = Style("ＭＳ ゴシック", 100, color);
    // Unit 2 makes the size count in document units. Without a mapping mode one unit is one pixel,
    // so expected distances can be read straight off the size.
    s.sizeUnit = 2;
    return s;
}

class KxTextDraw : public ::testing::Test
{
protected:
    // The attributes give each character the index of its style. The frame starts at (20, 20) and
    // is 400 by 200 for horizontal text; direction 0 swaps the sides so that a column has its
    // length downwards.
    std::unique_ptr<CKxTextParts> Part(const char* utf8, std::vector<KXTEXT_STYLE> styles,
                                       std::vector<unsigned char> attributes = {}, int direction = 1)
    {
        Spec spec;
        spec.text = Sj(utf8);
        spec.styles = std::move(styles);
        spec.attributes = std::move(attributes);
        spec.paragraph = Paragraph(direction);
        spec.frame = direction == 1 ? DRect{20, 20, 420, 220} : DRect{20, 20, 220, 420};
        auto part = LaidOut(spec, measuring);
        part->PackText();
        return part;
    }
    static int Count(const QImage& image, COLORREF color)
    {
        // The top byte of a pixel is its alpha and is masked off, so that the colours alone are
        // compared.
        const QRgb want = qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF);
        return n;
    }
    // Columns holding any pixel that is not white.
    static std::pair<int, int> InkColumns(const QImage& image)
    {
        // Starting from the width and -1 makes a blank image return a last column of -1, which the
        // tests below use as their sign for no ink.
        int first = image.width(), last = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return {first, last};
    }
    static std::vector<std::pair<int, int>> TextOutPoints(const std::vector<std::string>& lines)
    {
        std::vector<std::pair<int, int>> points;
        for (const std::string& l : lines) {
            int x = 0, y = 0;
            // Both coordinates must be read for a line to count, so other recorded calls drop out
            // here.
            if (std::sscanf(l.c_str(), "TextOut %d,%d", &x, &y) == 2)
                points.emplace_back(x, y);
        }
        return points;
    }
    static int CountPrefix(const std::vector<std::string>& lines, const char* prefix)
    {
        // rfind with position 0 looks at the start of the line only and does not search the rest.
        return static_cast<int>(std::count_if(
            lines.begin(), lines.end(), [prefix](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }

    platform::DeviceContext measuring = DisplayDC();
    platform::RecordingDeviceContext dc{440, 440};
};

TEST_F(KxTextDraw, AFlipDrawsEveryCharacterAsAMirroredPath)
{
    auto plain = Part("AB", {Hundred()});
    plain->Draw(dc, nullptr);
    EXPECT_EQ(CountPrefix(dc.Lines(), "TextOut"), 2);
    const auto upright = InkColumns(dc.Image());

    platform::RecordingDeviceContext flipped(440, 440);
    plain->SetFlipFlags(KXRECT_FLIP_HORZ);
    plain->Draw(flipped, nullptr);
    // Mirrored text leaves the TextOut route altogether: each of the two characters becomes a path
    // that is filled, and no text call may remain.
    EXPECT_EQ(CountPrefix(flipped.Lines(), "TextOut"), 0);
    EXPECT_EQ(CountPrefix(flipped.Lines(), "StrokeAndFillPath"), 2);
    const auto mirrored = InkColumns(flipped.Image());
    // Mirrored about the frame's middle column, 220.
    EXPECT_NEAR(mirrored.first, 440 - upright.second, 3);
    EXPECT_NEAR(mirrored.second, 440 - upright.first, 3);
}

TEST_F(KxTextDraw, WithoutFaceFillOnlyOutlinesAndUnderlinesShow)
{
    KXTEXT_STYLE outlined = Hundred();
    // Without a face fill the character's own colour must not appear. Red for the outline and blue
    // for the face keep the two apart in the pixel count.
    outlined.faceFill = 0;
    outlined.outlineOn = 1;
    outlined.outlineWidth = 3;
    outlined.outlineColor = kRed;
    Part("A", {outlined})->Draw(dc, nullptr);
    EXPECT_GT(Count(dc.Image(), kRed), 0);
    EXPECT_EQ(Count(dc.Image(), kBlue), 0);

    platform::RecordingDeviceContext bare(440, 440);
    KXTEXT_STYLE underlined = Hundred();
    underlined.faceFill = 0;
    underlined.decoration = KXTEXT_UNDERLINE;
    Part("AB", {underlined})->Draw(bare, nullptr);
    // The two characters are 50 units wide each and the band is 6 units thick, which makes about
    // 600 pixels. The limits of 500 and 700 leave one row for rounding either way.
    const int blue = Count(bare.Image(), kBlue);
    // The band alone: 6 % of the line's thickness under both characters.
    EXPECT_GE(blue, 100 * 5);
    EXPECT_LE(blue, 100 * 7);
}

TEST_F(KxTextDraw, ShadowsLieTheirPercentOfTheThicknessAway)
{
    // The vertical pass shows that the offset is not turned with the text: it goes right and down
    // in both directions.
    for (int direction : {1, 0}) {
        KXTEXT_STYLE shadowed = Hundred();
        shadowed.shadowOn = 1;
        shadowed.shadowX = 10;
        shadowed.shadowY = 10;
        shadowed.shadowFill = 1;
        shadowed.shadowColor = RGB(128, 128, 128);
        platform::RecordingDeviceContext target(440, 440);
        Part(direction == 1 ? "A" : "あ", {shadowed}, {}, direction)->Draw(target, nullptr);
        const auto points = TextOutPoints(target.Lines());
        // One character with a shadow gives two text calls, the shadow first so that the face
        // covers it. Their distance is 10 percent of a thickness of 100, which is 10 units.
        ASSERT_EQ(points.size(), 2u) << direction;
        EXPECT_EQ(points[0].first - points[1].first, 10) << direction;
        EXPECT_EQ(points[0].second - points[1].second, 10) << direction;
    }
}

TEST_F(KxTextDraw, GradationAngleFollowsTheFlips)
{
    KXTEXT_GRADATION g{};
    g.kind = 0;
    g.angle = 30;
    // A vertical flip takes the angle to 360 - 30 = 330.
    CKxTextParts::MirrorGradation(&g, KXRECT_FLIP_VERT);
    EXPECT_DOUBLE_EQ(g.angle, 330);
    g = KXTEXT_GRADATION{};
    g.kind = 3;
    g.angle = 30;
    g.centerX = 20;
    g.param32 = 0x01020304;
    g.param40 = 0x0506;
    // A horizontal flip gives 180 - 30 = 150 and, for this kind, also mirrors the centre within 0
    // to 100, so 20 becomes 80.
    CKxTextParts::MirrorGradation(&g, KXRECT_FLIP_HORZ);
    EXPECT_DOUBLE_EQ(g.angle, 150);
    EXPECT_DOUBLE_EQ(g.centerX, 80);
    FILL_STYLE fill;
    CKxTextParts::GradationToFillStyle(g, false, &fill);
    EXPECT_EQ(fill.kind, 3);
    EXPECT_EQ(fill.gradientKind, 3);
    // The fill style counts its angle the other way round, so the mirrored 150 arrives as -150.
    EXPECT_DOUBLE_EQ(fill.gradientAngle, -150);
    // The resolution and the repeat count were never set in the gradation; the conversion supplies
    // 64 and 1.
    EXPECT_EQ(fill.gradientResolution, 64);
    EXPECT_EQ(fill.repeatCount, 1);
    // The 32-bit value is split into two words with the low one first: 0x01020304 gives 0x0304 and
    // then 0x0102. The 16-bit one goes to index 4 unchanged.
    EXPECT_EQ(fill.gradientExParam[0], 0x0304);
    EXPECT_EQ(fill.gradientExParam[1], 0x0102);
    EXPECT_EQ(fill.gradientExParam[4], 0x0506);
}

TEST_F(KxTextDraw, UnderlineOfATurnedPartKeepsAPixelAtAQuarterZoom)
{
    KXTEXT_STYLE small = Hundred(kRed);
    // The band is 6 percent of 20, or 1.2 units, and at a quarter zoom that is 0.3 of a pixel.
    // Without a minimum thickness it could disappear between two columns.
    small.size = 20;
    small.faceFill = 0;
    small.decoration = KXTEXT_UNDERLINE;
    auto part = Part("ABCDEFGHIJ", {small});
    part->SetAngle(90);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(400, 400);
    dc.SetViewportExt(100, 100);
    part->Draw(dc, nullptr);
    // Ten characters of 10 units: 100 units, 25 pixels long and at least one thick.
    EXPECT_GE(Count(dc.Image(), kRed), 20);
}

TEST_F(KxTextDraw, EmptyPartDrawsNothing)
{
    Spec spec;
    auto part = Load(Record(spec));
    part->Draw(dc, nullptr);
    // The log must be empty as well as the page, so not even a font may be selected for a part
    // without text.
    EXPECT_TRUE(dc.Lines().empty());
    EXPECT_EQ(InkColumns(dc.Image()).second, -1);
}

TEST_F(KxTextDraw, EachStyleRunHasItsOwnFont)
{
    KXTEXT_STYLE a = Hundred();
    KXTEXT_STYLE b = Hundred();
    b.size = 60;
    KXTEXT_STYLE c = Hundred();
    c.size = 80;
    Part("AABBCC", {a, b, c}, {0, 0, 1, 1, 2, 2})->Draw(dc, nullptr);
    // Collects the height from each recorded line that has one; the 7 is the length of the search
    // text. Six characters give six entries, and the three styles three different values, so no
    // run borrows its neighbour's font.
    std::vector<int> heights;
    for (const std::string& l : dc.Lines()) {
        const auto at = l.find("height=");
        if (at != std::string::npos)
            heights.push_back(std::stoi(l.substr(at + 7)));
    }
    ASSERT_EQ(heights.size(), 6u);
    EXPECT_EQ(std::set<int>(heights.begin(), heights.end()).size(), 3u);
}

TEST_F(KxTextDraw, FramesFarBeyondTheIntRangeDrawNothingOnThePage)
{
    // The frame's corners saturate when they become device integers; its width and the drawing's
    // scale are differences and sums of them.
    for (const DRect& frame : {DRect{-3e9, 20, 3e9, 220}, DRect{3e9, 3e9, 3e9 + 400, 3e9 + 200},
                               DRect{-1e300, -1e300, -1e300 + 1e290, -1e300 + 1e290}}) {
        Spec spec;
        spec.text = Sj("AB");
        spec.styles = {Hundred()};
        // The first frame spans the page with both ends out of range, and the second lies wholly
        // beyond it. In the third, 1e290 is still large enough to change a double near 1e300, so
        // the box keeps a width.
        spec.frame = frame;
        auto part = LaidOut(spec, measuring);
        part->PackText();
        platform::RecordingDeviceContext far{440, 440};
        part->Draw(far, nullptr);
        EXPECT_EQ(InkColumns(far.Image()).second, -1) << frame.left;
    }
}

TEST_F(KxTextDraw, DamagedCharacterPositionsFarAwayDrawTheirPathsOffThePage)
{
    // A mirrored part draws each character as a path: the glyph's points are added to its position.
    for (double far : {3e9, -3e9, 1e300}) {
        Spec spec;
        spec.text = Sj("AB");
        spec.styles = {Hundred()};
        spec.frame = DRect{20, 20, 420, 220};
        // The flip is what sends the characters down the path route, where glyph points are added
        // to the position.
        spec.flip = KXRECT_FLIP_HORZ;
        spec.advances = {100, 100};
        spec.positions = {far, far};
        // Loads the record without laying it out, because a layout would work out new positions
        // and the damaged ones would never reach the drawing.
        auto part = Load(Record(spec));
        platform::RecordingDeviceContext out{440, 440};
        part->Draw(out, nullptr);
        EXPECT_EQ(InkColumns(out.Image()).second, -1) << far;
    }
}

// What a part shows drawn at dpi dots an inch: the widths its characters' fonts were made with and
// where its ink ends, both in document units.
struct DrawnText
{
    std::set<int> fontWidths;
    double inkEnd = 0; // past the last column holding ink, from the frame's left edge
};

DrawnText DrawnAt(CKxTextParts& part, int dpi)
{
    const DRect box = part.FrameBox();
    // One device pixel in document units: 254 / 96 is about 2.65 units on the screen and 254 / 600
    // about 0.42 on paper.
    const double pixel = 254.0 / dpi;
    // The image reaches from the origin past the right and bottom of the frame, with two spare
    // pixels so that rounding cannot cut off the last ink.
    platform::RecordingDeviceContext target(static_cast<int>(std::ceil(box.right / pixel)) + 2,
                                            static_cast<int>(std::ceil(box.bottom / pixel)) + 2);
    target.SetMapMode(MM_ANISOTROPIC);
    target.SetWindowExt(254, 254);
    target.SetViewportExt(dpi, dpi);
    part.Draw(target, nullptr);
    DrawnText drawn;
    for (const std::string& l : target.Lines()) {
        // Only text calls count, and the set keeps one entry for each distinct width, however many
        // characters share it.
        if (const auto at = l.find(" width="); l.rfind("TextOut", 0) == 0 && at != std::string::npos)
            drawn.fontWidths.insert(std::stoi(l.substr(at + 7)));
    }
    const QImage& image = target.Image();
    // Each row starts one column past the best found so far, since ink further left cannot change
    // the result.
    int last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = last + 1; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                last = x;
    // The right edge of the last inked column, changed back to units. At 96 dpi a last column of
    // 95 gives 96 * 254 / 96 = 254, less the frame's left edge of 20, so 234.
    drawn.inkEnd = (last + 1) * pixel - box.left;
    return drawn;
}

// A condensed or flattened line is drawn in glyphs as wide on the layout view, whatever its zoom, as
// on paper: their width is not rounded to the device's pixels. A standard line was already.
TEST_F(KxTextDraw, ACondensedOrFlattenedLineIsAsWideAtEveryZoomAsOnPaper)
{
    struct Case
    {
        const char* name;
        const char* face;
        WORD size; // tenths of a point
        BYTE shape;
        WORD percent;
        const char* text;
    };
    const Case cases[] = {
        {"flattened 75% 14pt mincho", "IPA明朝", 140, 2, 75, "平体75 Hello 渋谷区２－２－２"},
        {"flattened 75% 10.5pt gothic", "IPAゴシック", 105, 2, 75, "平体75 TEL 03-1234-5678"},
        {"flattened 85% 9pt mincho", "IPA明朝", 90, 2, 85, "平体85 埼玉県さいたま市浦和区高砂12-12"},
        {"condensed 75% 12pt gothic", "IPAゴシック", 120, 1, 75, "長体75 Hello 渋谷区2-2-2"},
        {"condensed 85% 14pt mincho", "IPA明朝", 140, 1, 85, "長体85 東京都渋谷区２－２－２"},
        {"standard 10.5pt mincho", "IPA明朝", 105, 0, 100, "標準 東京都渋谷区2-2-2"},
    };
    // The view's 96 dots an inch at 100, 200, 332 and 400 %, and printers.
    const int dpis[] = {96, 192, 319, 384, 300};
    constexpr int kPaper = 600;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KXTEXT_STYLE style = Style(c.face, c.size);
        style.shapeMode = c.shape;
        (c.shape == 1 ? style.widthPercent : style.heightPercent) = c.percent;
        Spec spec;
        spec.text = Sj(c.text);
        spec.styles = {style};
        // 2000 units wide, so that the samples have room to run along one line and the ink's end
        // is the line's end.
        spec.frame = DRect{20, 20, 2020, 300};
        auto part = LaidOut(spec, measuring);
        part->PackText();
        const DrawnText paper = DrawnAt(*part, kPaper);
        // Two empty sets would be equal, so the reference must hold at least one width before it
        // is compared.
        ASSERT_FALSE(paper.fontWidths.empty());
        for (const int dpi : dpis) {
            SCOPED_TRACE(testing::Message() << dpi << " dpi");
            // The part is laid out once above and only drawn here, so a difference can come from
            // the drawing alone. The tolerance shrinks with the pixel: about 5 units at 96 dpi and
            // about 2 at 384.
            const DrawnText drawn = DrawnAt(*part, dpi);
            EXPECT_EQ(drawn.fontWidths, paper.fontWidths);
            // The line ends where it ends on paper, within a pixel or so of this device.
            EXPECT_NEAR(drawn.inkEnd, paper.inkEnd, 1.5 * 254.0 / dpi + 1);
        }
    }
}

} // namespace
