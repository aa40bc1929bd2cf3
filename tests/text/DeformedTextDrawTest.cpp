#include "TextPartsTestSupport.h"

#include "platform/archive/Archive.h"
#include "platform/gdi/RecordingDeviceContext.h"
#include "render/RenderServices.h"
#include "text/BezierMath.h"
#include "text/HenkeiPrc.h"
#include "text/PondrelTextParts.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr char kSquares[] = "\x81\xA1\x81\xA1\x81\xA1"; // three filled squares

class PlainRenderServices : public RenderServices
{
public:
    PlainRenderServices() { InstallRenderServices(this); }
    ~PlainRenderServices() override { InstallRenderServices(nullptr); }
    bool IsPrinting() const override { return false; }
    double GetPrintGamma() const override { return 1.0; }
};

int CountLines(const std::vector<std::string>& lines, const std::string& prefix)
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

// Red squares (48 or 16 points) on a 240 x 80 frame at (20, 20), deformed in the mode by the pattern.
std::unique_ptr<CPondrelTextParts> Deformed(WORD mode, int pattern, const std::string& text = kSquares)
{
    auto part = texttest::MakeText(text, 20, 20, 260, 100);
    TEXT_STYLE style = part->GetStyle();
    // Mode 2 fits any size into the envelope; mode 3 lays the font's own size along it.
    style.size = mode == 3 ? 160 : 480;
    style.faceFill.color = 0x0000FF;
    part->SetCharStyle(style, TextFillImages{});
    TEXT_LAYOUT layout = part->GetLayout();
    layout.textMode = mode;
    layout.deformPattern = static_cast<std::int16_t>(pattern);
    layout.deformAmount = 100;
    part->SetLayout(layout);
    return part;
}

std::string Store(CPondrelTextParts& part)
{
    platform::Archive ar;
    part.Serialize(ar);
    return std::string(ar.bytes().constData(), static_cast<std::size_t>(ar.bytes().size()));
}

QImage Render(CPondrelTextParts& part, int w = 300, int h = 140)
{
    platform::RecordingDeviceContext dc(w, h);
    part.Draw(dc, nullptr);
    return dc.Image().copy();
}

bool IsRed(QRgb p)
{
    return qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80;
}

// The topmost red pixel in column x, or -1.
int TopRed(const QImage& image, int x)
{
    for (int y = 0; y < image.height(); ++y)
        if (IsRed(image.pixel(x, y)))
            return y;
    return -1;
}

class DeformedTextDrawTest : public ::testing::Test
{
protected:
    texttest::InstalledFonts fonts;
    PlainRenderServices services;
};

} // namespace

TEST_F(DeformedTextDrawTest, LineFontSizeFillsTheLineShareOfTheFrame)
{
    auto one = Deformed(2, 30, kSquares);
    EXPECT_EQ(one->LineFontSize(), 226); // 80 x 72 / 25.4
    auto two = Deformed(2, 30, std::string(kSquares) + "\n" + kSquares);
    EXPECT_EQ(two->LineFontSize(), 113);
    auto flat = texttest::MakeText("A", 0, 0, 100, 0);
    EXPECT_EQ(flat->LineFontSize(), 1);
}

TEST_F(DeformedTextDrawTest, ModeTwoBendsEveryGlyphAndDrawsNoUnderline)
{
    auto part = Deformed(2, 30);
    TEXT_STYLE style = part->GetStyle();
    style.decoration |= 4;
    part->SetCharStyle(style, TextFillImages{});
    platform::RecordingDeviceContext dc(300, 140);
    part->Draw(dc, nullptr);
    EXPECT_EQ(CountLines(dc.Lines(), "StrokeAndFillPath"), 3);
    EXPECT_EQ(CountLines(dc.Lines(), "TextOut"), 0);
    // Preset 30 bulges: the middle square reaches higher than the first one's inner edge.
    const QImage& image = dc.Image();
    const int middle = TopRed(image, 140);
    const int side = TopRed(image, 40);
    ASSERT_GE(middle, 0);
    ASSERT_GE(side, 0);
    EXPECT_LT(middle, side);
    // No underline bar below the text.
    for (int x = 30; x < 250; x += 10)
        EXPECT_FALSE(IsRed(image.pixel(x, 118))) << x;
}

TEST_F(DeformedTextDrawTest, ModeTwoOutlineWidthFollowsTheLineHeightNotTheFontSize)
{
    auto penOf = [](WORD size, double bottom) {
        auto part = texttest::MakeText(kSquares, 20, 20, 260, bottom);
        TEXT_STYLE style = part->GetStyle();
        style.size = size;
        style.outline = 1;
        style.outlineWidthType = 3;
        part->SetCharStyle(style, TextFillImages{});
        TEXT_LAYOUT layout = part->GetLayout();
        layout.textMode = 2;
        layout.deformPattern = 30;
        part->SetLayout(layout);
        platform::RecordingDeviceContext dc(300, 200);
        part->Draw(dc, nullptr);
        for (const std::string& l : dc.Lines())
            if (l.rfind("StrokeAndFillPath", 0) == 0)
                return l.substr(l.find("pen="));
        return std::string();
    };
    const std::string small = penOf(120, 100);
    ASSERT_FALSE(small.empty());
    EXPECT_EQ(penOf(480, 100), small);
    EXPECT_NE(penOf(120, 180), small);
}

TEST_F(DeformedTextDrawTest, DrawingLeavesTheStoredPartAsItWas)
{
    for (WORD mode : {WORD{2}, WORD{3}}) {
        auto part = Deformed(mode, 4);
        const std::string before = Store(*part);
        Render(*part);
        EXPECT_EQ(Store(*part), before) << mode;
    }
}

TEST_F(DeformedTextDrawTest, ANewFrameChangesTheEnvelopeAtTheNextDrawing)
{
    auto part = Deformed(2, 0);
    const QImage first = Render(*part);
    const DPoint corners[2] = {DPoint{20, 20}, DPoint{160, 130}};
    part->SetStoredPoints(corners, 2);
    part->RecalcRotated();
    const QImage second = Render(*part);
    EXPECT_NE(first, second);
    // Nothing red right of the new frame.
    for (int y = 0; y < 140; y += 4)
        EXPECT_FALSE(IsRed(second.pixel(200, y))) << y;
}

TEST_F(DeformedTextDrawTest, BlockModeKeepsGlyphsInsideTheEnvelope)
{
    // Block pattern 0 is preset 10: an arch over a flat base. Characters sit below the arch.
    auto part = Deformed(3, 0);
    const QImage image = Render(*part);
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += IsRed(image.pixel(x, y));
    EXPECT_GT(red, 500);
    // Above the arch's ends (a quarter of the frame height at its sides) nothing is painted.
    for (int x = 22; x < 30; ++x)
        for (int y = 20; y < 35; ++y)
            EXPECT_FALSE(IsRed(image.pixel(x, y))) << x << "," << y;
}

TEST_F(DeformedTextDrawTest, ALineLongerThanItsCurveIsClipped)
{
    auto part = Deformed(3, 4, std::string(kSquares) + kSquares + kSquares + kSquares);
    const QImage image = Render(*part, 400, 140);
    // Right of the frame's envelope nothing is painted, however long the line.
    for (int y = 0; y < 140; y += 2)
        for (int x = 262; x < 400; x += 3)
            ASSERT_FALSE(IsRed(image.pixel(x, y))) << x << "," << y;
}

namespace {

// A mode 3 part on its own frame and alignment; the size gives a 56.4-unit em.
std::unique_ptr<CPondrelTextParts> Block(int pattern, const std::string& text, DRect f, int alignment = 0)
{
    auto part = Deformed(3, pattern, text);
    const DPoint corners[2] = {DPoint{f.left, f.top}, DPoint{f.right, f.bottom}};
    part->SetStoredPoints(corners, 2);
    part->RecalcRotated();
    TEXT_FRAME frame = part->GetFrame();
    frame.alignment = alignment;
    part->SetFrame(frame);
    return part;
}

// The target top and bottom curves of the pattern loaded for a box of w x h in the mode.
std::pair<BezierCurve, BezierCurve> Envelope(int pattern, WORD mode, double w, double h)
{
    TEXT_LAYOUT layout{};
    layout.deformPattern = static_cast<std::int16_t>(pattern);
    CHenkeiPrc::LoadPreset(reinterpret_cast<WORD*>(&layout.deformPattern), 0, 0, w, h, mode);
    return {BezierFromPoints(layout.deformPoints), BezierFromPoints(layout.deformPoints + 4)};
}

// The curve's other coordinate where the one along (x, or y with alongY) reaches value; the curve
// runs monotonically along.
double CurveAt(const BezierCurve& c, double value, bool alongY = false)
{
    const double* along = alongY ? c.y : c.x;
    const double* across = alongY ? c.x : c.y;
    double lo = 0, hi = 1;
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        (BezierPoint(along, mid) < value ? lo : hi) = mid;
    }
    return BezierPoint(across, lo);
}

// Red columns between x0 and x1 (inclusive) and the topmost red row among them, or -1.
struct RedBox
{
    int left = -1;
    int right = -1;
    int top = -1;
};

RedBox RedIn(const QImage& image, int x0, int x1, int y0 = 0, int y1 = -1)
{
    RedBox box;
    y1 = y1 < 0 ? image.height() - 1 : y1;
    for (int x = std::max(x0, 0); x <= std::min(x1, image.width() - 1); ++x)
        for (int y = std::max(y0, 0); y <= y1; ++y) {
            if (!IsRed(image.pixel(x, y)))
                continue;
            box.left = box.left < 0 ? x : box.left;
            box.right = x;
            box.top = box.top < 0 ? y : std::min(box.top, y);
        }
    return box;
}

} // namespace

TEST_F(DeformedTextDrawTest, BlockCharactersDropToTheLowerCurveHeightAtTheirEdges)
{
    // A curved rise (42) laid from the left and a curved fall (43) laid from the right: each square
    // hangs from the lower of the top curve's heights at its cell's two edges.
    struct Case
    {
        int pattern;
        int alignment;
    };
    const DRect f{20, 20, 380, 220};
    for (const Case c : {Case{42, 0}, Case{43, 2}}) {
        SCOPED_TRACE(c.pattern);
        auto part = Block(c.pattern, kSquares, f, c.alignment);
        const QImage image = Render(*part, 400, 240);
        const TextLayoutCache& cache = part->GetLayoutCache();
        const BezierCurve top = Envelope(c.pattern, 3, f.right - f.left, f.bottom - f.top).first;
        std::vector<double> offsets;
        std::vector<double> drops;
        for (int n = 0; n < 3; ++n) {
            const double xs = cache.lines[0].x + top.x[0] + cache.position[2 * n];
            const double xe = xs + cache.advance[2 * n];
            const RedBox box = RedIn(image, RoundToInt(f.left + xs) + 1, RoundToInt(f.left + xe) - 1);
            ASSERT_GE(box.top, 0) << n;
            const double lower = std::max(CurveAt(top, xs), CurveAt(top, xe));
            drops.push_back(lower);
            offsets.push_back(box.top - (f.top + lower));
        }
        // The envelope really changes height under the text, and every square follows it alike.
        EXPECT_GT(std::abs(drops[2] - drops[0]), 20);
        for (int n = 1; n < 3; ++n)
            EXPECT_NEAR(offsets[std::size_t(n)], offsets[0], 3) << n;
    }
}

TEST_F(DeformedTextDrawTest, BlockLinesAlignWithinTheCurveLessOneEmOnlyWhenLong)
{
    // Pattern 12 has a flat top as long as the frame. d = 56.4; lines of 2 d or less align within
    // the whole length, longer ones within the length less d.
    struct Case
    {
        double width;
        int alignment;
        double room;
    };
    const double d = 160 * 254 / 720.0;
    const Case cases[] = {
        {300, 2, 300 - d}, {300, 1, 300 - d}, {120, 2, 120 - d}, {110, 2, 110}, {110, 1, 110}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " " << c.alignment);
        const DRect f{20, 20, 20 + c.width, 120};
        auto part = Block(12, "\x81\xA1", f, c.alignment);
        const QImage image = Render(*part, 360, 140);
        const TextLayoutLine& line = part->GetLayoutCache().lines[0];
        const double free = c.room - line.width;
        EXPECT_NEAR(line.x, c.alignment == 2 ? free : free / 2, 1e-6);
        // Drawn there: the square centred on the aligned line.
        const RedBox box = RedIn(image, 0, image.width() - 1);
        ASSERT_GE(box.left, 0);
        EXPECT_NEAR((box.left + box.right + 1) / 2.0, f.left + line.x + line.width / 2, 2);
    }
}

TEST_F(DeformedTextDrawTest, UnderlinesAreDrawnInBlockModeAndNeverInCharacterMode)
{
    // Solid faces go out as text, hatched ones as paths, gradients as a region fill.
    struct Case
    {
        WORD mode;
        int pattern;
        bool drawn;
    };
    for (const Case c : {Case{2, 30, false}, Case{3, 0, true}}) {
        for (WORD fill : {WORD{1}, WORD{2}, WORD{3}}) {
            SCOPED_TRACE(testing::Message() << "mode " << c.mode << " fill " << fill);
            auto part = Deformed(c.mode, c.pattern);
            TEXT_STYLE style = part->GetStyle();
            style.faceFill.kind = fill;
            style.faceFill.gradColorTbl[0] = 0x0000FF;
            style.faceFill.gradColorTbl[1] = 0x0000C0;
            part->SetCharStyle(style, TextFillImages{});
            const QImage plain = Render(*part);
            style.decoration |= 4;
            part->SetCharStyle(style, TextFillImages{});
            const QImage underlined = Render(*part);
            EXPECT_EQ(plain != underlined, c.drawn);
        }
    }
}

TEST_F(DeformedTextDrawTest, VerticalBlockPresetsStartLinesAtTheLeftCurve)
{
    // Block patterns 10 and 11 are the vertical rows 48 (an arc to the right) and 49 (a bulge to the
    // left): the first line's top is the curves' start, where a flat top (12) puts it too, and each
    // line starts at the larger x of the left curve at its top and bottom.
    const DRect f{20, 20, 300, 260};
    const std::string text = "\x81\xA1\n\x81\xA1\n\x81\xA1";
    auto flat = Block(12, text, f);
    const int flatTop = RedIn(Render(*flat, 320, 280), 0, 319).top;
    ASSERT_GE(flatTop, 0);
    for (int pattern : {10, 11}) {
        SCOPED_TRACE(pattern);
        auto part = Block(pattern, text, f);
        const QImage image = Render(*part, 320, 280);
        const TextLayoutCache& cache = part->GetLayoutCache();
        const BezierCurve left = Envelope(pattern, 3, f.right - f.left, f.bottom - f.top).first;
        ASSERT_EQ(cache.lineCount, 3);
        EXPECT_NEAR(RedIn(image, 0, 319).top, flatTop, 1);
        std::vector<int> starts;
        std::vector<double> expected;
        for (int k = 0; k < 3; ++k) {
            const TextLayoutLine& line = cache.lines[k];
            const int y0 = RoundToInt(f.top + left.y[0] + line.y);
            const RedBox box = RedIn(image, 0, 319, y0 + 2, RoundToInt(y0 + line.height) - 2);
            ASSERT_GE(box.left, 0) << k;
            starts.push_back(box.left);
            expected.push_back(std::max(CurveAt(left, left.y[0] + line.y, true),
                                        CurveAt(left, left.y[0] + line.y + line.height, true)));
        }
        EXPECT_GT(std::abs(expected[1] - expected[0]), 10);
        for (int k = 1; k < 3; ++k)
            EXPECT_NEAR(starts[std::size_t(k)] - starts[0], expected[std::size_t(k)] - expected[0], 3) << k;
    }
}

TEST_F(DeformedTextDrawTest, ModeTwoRingsFollowTheLineHeightNotTheFontSize)
{
    // One 60 per mille green ring: the band left of the first square, across the frame's middle.
    const auto band = [](WORD size, double bottom) {
        auto part = texttest::MakeText(kSquares, 20, 20, 260, bottom);
        TEXT_STYLE style = part->GetStyle();
        style.size = size;
        style.faceFill.color = 0x0000FF;
        style.ringFlags = 1;
        style.ringCount = 1;
        style.rings[0] = {60, {}, RGB(0, 160, 0)};
        part->SetCharStyle(style, TextFillImages{});
        TEXT_LAYOUT layout = part->GetLayout();
        layout.textMode = 2;
        layout.deformPattern = 30;
        part->SetLayout(layout);
        const QImage image = Render(*part, 300, 200);
        const int y = RoundToInt((20 + bottom) / 2);
        int x = 0;
        while (x < image.width() && image.pixel(x, y) == qRgb(255, 255, 255))
            ++x;
        const int ring = x;
        while (x < image.width() && !IsRed(image.pixel(x, y)))
            ++x;
        return x - ring;
    };
    const int low = band(120, 100);
    EXPECT_GE(low, 3);
    EXPECT_NEAR(band(480, 100), low, 1);
    EXPECT_NEAR(band(120, 180), 2 * low, 2);
}

TEST_F(DeformedTextDrawTest, AnOpenLeftEdgeLaysLinesByTheMiddleHeight)
{
    // The circle (60) meets at a point on the left: its lines use the height at the middle, 1.005 x
    // the frame's, and only when that is not above 1 either is nothing drawn. The flat top (12) at a
    // height of 1 has a left edge of 0.75 and a middle of 0.9975.
    struct Case
    {
        int pattern;
        double height;
        bool drawn;
    };
    for (const Case c : {Case{60, 100, true}, Case{60, 1, true}, Case{60, 0.99, false}, Case{12, 1, false}}) {
        SCOPED_TRACE(testing::Message() << c.pattern << " " << c.height);
        auto part = Block(c.pattern, kSquares, DRect{20, 20, 320, 20 + c.height});
        platform::RecordingDeviceContext dc(340, 140);
        part->Draw(dc, nullptr);
        EXPECT_EQ(CountLines(dc.Lines(), "TextOut"), c.drawn ? 3 : 0);
    }
}

// A damaged frame makes a block line's curve some 1e199 units long, more than an int counts: the curve
// is sampled as any long one is, so the characters are placed as on a curve of two billion units.
TEST_F(DeformedTextDrawTest, ABlockCurveLongerThanAnIntCountsPlacesItsCharactersAsALongOne)
{
    struct Case
    {
        int pattern;
        bool vertical;
    };
    for (const Case c : {Case{42, false}, Case{10, true}}) {
        SCOPED_TRACE(c.pattern);
        auto placed = [&c](double far) {
            auto part =
                Block(c.pattern, kSquares, c.vertical ? DRect{20, 20, 2020, far} : DRect{20, 20, far, 2020});
            platform::RecordingDeviceContext dc(400, 300);
            part->Draw(dc, nullptr);
            std::vector<std::string> out;
            for (const std::string& line : dc.Lines())
                if (line.rfind("TextOut", 0) == 0)
                    out.push_back(line);
            return out;
        };
        const std::vector<std::string> far = placed(1.0e199);
        EXPECT_EQ(far.size(), 3u);
        EXPECT_EQ(far, placed(2.0e9));
    }
}

TEST_F(DeformedTextDrawTest, AWarmTransparentDrawingBendsNoGlyph)
{
    auto part = Deformed(2, 30);
    part->SetTransparency(50);
    QImage image(300, 140, QImage::Format_RGB32);
    image.fill(Qt::white);
    platform::DeviceContext dc(image);
    const long cold = CHenkeiPrc::DeformCharCount();
    part->Draw(dc, nullptr);
    const long warm = CHenkeiPrc::DeformCharCount();
    EXPECT_GT(warm, cold);
    part->Draw(dc, nullptr);
    EXPECT_EQ(CHenkeiPrc::DeformCharCount(), warm);
}
