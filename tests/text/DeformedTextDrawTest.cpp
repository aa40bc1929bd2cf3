#include "TextPartsTestSupport.h"

#include "platform/archive/Archive.h"
#include "platform/gdi/RecordingDeviceContext.h"
#include "render/RenderServices.h"
#include "text/PondrelTextParts.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <string>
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

TEST_F(DeformedTextDrawTest, BlockModeKeepsGlyphsInsideTheEnvelopeAndUnderlines)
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

    TEXT_STYLE style = part->GetStyle();
    style.decoration |= 4;
    style.faceFill.kind = 2; // hatched: glyphs as paths, the underline as a bar
    part->SetCharStyle(style, TextFillImages{});
    platform::RecordingDeviceContext dc(300, 140);
    part->Draw(dc, nullptr);
    EXPECT_GT(CountLines(dc.Lines(), "StrokeAndFillPath"), 0);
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
