/*
 * Draws one 400 by 300 page for the whole suite and then only reads it. Three text parts are
 * deformed through their layout settings, and two art text blocks go through CHenkei, one with a
 * gradient fill and one extruded. One test compares the page with a stored picture, and the other
 * looks at chosen pixels and regions. Both share the same static image, so moving or recolouring
 * anything in the suite setup affects both.
 */
#include "TextPartsTestSupport.h"

#include "records/StyleRecords.h"
#include "text/ArtShared.h"
#include "text/BezierMath.h"
#include "text/Henkei.h"
#include "text/HenkeiPrc.h"
#include "text/PondrelTextParts.h"

#include "support/ReferenceImage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 400; // document units drawn one to a pixel
constexpr int kHeight = 300;
// Three two-byte CP932 squares. The glyph is solid, so the middle of its strip must show the fill
// colour.
constexpr char kSquares[] = "\x81\xA1\x81\xA1\x81\xA1";
// A COLORREF keeps red in its low byte, so this equals RGB(255, 0, 0).
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 160, 0);

// Reads each settings struct, changes it and puts it back whole, so that fields not named here
// keep what MakeText gave them.
std::unique_ptr<CPondrelTextParts> Deformed(const char* text, WORD mode, int pattern, DRect f, WORD size,
                                            bool underline = false)
{
    auto part = texttest::MakeText(text, f.left, f.top, f.right, f.bottom);
    TEXT_STYLE style = part->GetStyle();
    style.size = size;
    style.faceFill.color = kRed;
    if (underline)
        style.decoration |= 4;
    part->SetCharStyle(style, TextFillImages{});
    TEXT_FRAME frame = part->GetFrame();
    frame.autoSize = 0;
    part->SetFrame(frame);
    TEXT_LAYOUT layout = part->GetLayout();
    layout.textMode = mode;
    layout.deformPattern = static_cast<std::int16_t>(pattern);
    layout.deformAmount = 100;
    part->SetLayout(layout);
    return part;
}

// Measuring comes last because the face, size, text and both counts have to be in the block by
// then. For two squares textLength is 4 bytes and charCount is 2.
ART_TEXT_BLOCK ArtBlock(platform::DeviceContext& dc, const char* text, WORD shape)
{
    ART_TEXT_BLOCK b{};
    b.shapeKind = shape;
    b.direction = 1;
    std::strcpy(b.style.faceName, texttest::kGothic);
    b.style.size = 300;
    std::strcpy(b.text, text);
    b.textLength = static_cast<WORD>(std::strlen(text));
    b.charCount = static_cast<WORD>(CArtShared::CountMbcsChars(text));
    CArtShared(254.0).MeasureGlyphs(&dc, &b);
    return b;
}

// Fills a whole FILL_STYLE and copies its bytes from gradientKind onwards into the style's raw
// gradient array. This relies on that array having the same layout as the tail of FILL_STYLE.
void SetGradient(ART_STYLE& style)
{
    FILL_STYLE fill{};
    fill.gradientKind = 1;
    fill.gradientResolution = 256;
    fill.stopCount = 2;
    // Position 0 stays zero from the initialisation, so blue sits at 0 and green at 100.
    fill.stopPositions[1] = 100;
    fill.stopColors[0] = kBlue;
    fill.stopColors[1] = kGreen;
    fill.repeatCount = 1;
    std::memcpy(style.gradient,
                reinterpret_cast<const unsigned char*>(&fill) + offsetof(FILL_STYLE, gradientKind),
                sizeof style.gradient);
}

// The four values lie back to back: 4 bytes at 0x0A, then doubles at 0x0E, 0x16 and 0x1E. These
// offsets are not multiples of 8, so the values are copied with memcpy and not stored through a
// double pointer.
void SetSolid(ART_TEXT_BLOCK& b, COLORREF side, double depth, double xAngle, double yAngle)
{
    b.threeD = 1;
    auto* raw = reinterpret_cast<unsigned char*>(&b);
    std::memcpy(raw + 0x0A, &side, sizeof side);
    std::memcpy(raw + 0x0E, &depth, sizeof depth);
    std::memcpy(raw + 0x16, &xAngle, sizeof xAngle);
    std::memcpy(raw + 0x1E, &yAngle, sizeof yAngle);
}

class DeformedPage : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Created before the first drawing and kept until the suite ends.
        s_fonts = new texttest::InstalledFonts;
        s_page = std::make_unique<QImage>(kWidth, kHeight, QImage::Format_RGB32);
        s_page->fill(Qt::white);
        platform::DeviceContext dc(*s_page);
        Deformed(kSquares, 2, 30, DRect{10, 10, 190, 70}, 480)->Draw(dc, nullptr);
        Deformed(kSquares, 2, 48, DRect{210, 10, 390, 70}, 480)->Draw(dc, nullptr);
        Deformed("\x81\xA1\x82\xA0\x41\x81\xA1", 3, 0, DRect{10, 90, 190, 170}, 160, true)->Draw(dc, nullptr);

        ART_TEXT_BLOCK gradient = ArtBlock(dc, "\x81\xA1\x81\xA1", 9);
        gradient.style.fillKind = 3;
        gradient.style.lineKind = 1;
        gradient.style.lineWidth = 1;
        gradient.style.lineColor = RGB(0, 0, 0);
        SetGradient(gradient.style);
        CHenkei bent;
        bent.SetBlockAndScale(&dc, &gradient, 254.0);
        bent.Draw(&dc, 210, 90, 0, 0, nullptr);

        ART_TEXT_BLOCK solid = ArtBlock(dc, "\x81\xA1", 2);
        solid.style.fillKind = 1;
        solid.style.fillColor = RGB(255, 120, 6);
        SetSolid(solid, RGB(255, 120, 6), 40, 25, 25);
        CHenkei extruded;
        extruded.SetBlockAndScale(&dc, &solid, 254.0);
        extruded.Draw(&dc, 40, 190, 0, 0, nullptr);
    }
    static void TearDownTestSuite()
    {
        s_page.reset();
        delete s_fonts;
        s_fonts = nullptr;
    }
    static const QImage& Page() { return *s_page; }

private:
    static inline texttest::InstalledFonts* s_fonts = nullptr;
    static inline std::unique_ptr<QImage> s_page;
};

// Compares channel by channel, since QRgb and COLORREF order their bytes differently. With
// tolerance 40, blue needs at least 215 in its own channel and at most 40 in the others.
bool Near(QRgb p, COLORREF c, int tolerance)
{
    return std::abs(qRed(p) - int(GetRValue(c))) <= tolerance &&
           std::abs(qGreen(p) - int(GetGValue(c))) <= tolerance &&
           std::abs(qBlue(p) - int(GetBValue(c))) <= tolerance;
}

} // namespace

TEST_F(DeformedPage, MatchesTheReferencePicture)
{
    // The last argument comes to 300, a quarter of a percent of the page's 120000 pixels.
    EXPECT_TRUE(reftest::MatchesReference(Page(), std::string(PV2_FIXTURES_DIR) + "/text/deformed-text.png",
                                          40, kWidth * kHeight / 400));
}

TEST_F(DeformedPage, NamedPixelsHoldTheirColours)
{
    // The middle of the first square's strip in the bulge of preset 30 (frame 180 x 60 at (10, 10)).
    TEXT_LAYOUT layout{};
    layout.deformPattern = 30;
    // The preset is loaded for a box at the origin, so the frame's offset of 10 is added to the
    // points below.
    CHenkeiPrc::LoadPreset(reinterpret_cast<WORD*>(&layout.deformPattern), 0, 0, 180, 60, 2);
    // The first four points form the upper curve and the next four the lower one.
    const BezierCurve top = BezierFromPoints(layout.deformPoints);
    const BezierCurve bottom = BezierFromPoints(layout.deformPoints + 4);
    // Three squares share the curve, so the first covers 0 to 1/3 and its middle is at 1/6.
    // Averaging the two curves there gives the middle of its height.
    const double u = 1.0 / 6;
    const double x = 10 + (BezierPoint(top.x, u) + BezierPoint(bottom.x, u)) / 2;
    const double y = 10 + (BezierPoint(top.y, u) + BezierPoint(bottom.y, u)) / 2;
    EXPECT_TRUE(Near(Page().pixel(RoundToInt(x), RoundToInt(y)), RGB(255, 0, 0), 10));

    // Block pattern 0 is an arch whose ends sit a quarter of the frame height down: above it, white.
    EXPECT_EQ(Page().pixel(12, 100), qRgb(255, 255, 255));

    // Kind 1 is the circle gradient, centred here (0 %, 0 %) on the glyphs' box corner: blue at the
    // top-left, green from half the box on.
    bool blue = false;
    bool green = false;
    for (int yy = 90; yy < 200; ++yy)
        for (int xx = 200; xx < 400; ++xx) {
            blue = blue || Near(Page().pixel(xx, yy), kBlue, 40);
            green = green || Near(Page().pixel(xx, yy), kGreen, 40);
        }
    EXPECT_TRUE(blue);
    EXPECT_TRUE(green);

    // The back strips of the walls take brush 6, (3, 0, 0) for this side colour.
    int back = 0;
    // Searches the quarter around the extruded square for the exact colour, without tolerance. One
    // such pixel is enough.
    for (int yy = 180; yy < kHeight; ++yy)
        for (int xx = 0; xx < 200; ++xx)
            back += Page().pixel(xx, yy) == qRgb(3, 0, 0);
    EXPECT_GT(back, 0);
}
