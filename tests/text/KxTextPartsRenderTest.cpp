#include "text/KxTextParts.h"

#include "support/ReferenceImage.h"
#include "text/KxTextTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace kxtexttest;

// Three library text parts drawn on an image, against a reference picture, with named pixels.
namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 420;
constexpr COLORREF kRed = RGB(220, 0, 0);
constexpr COLORREF kGreen = RGB(0, 160, 0);
constexpr COLORREF kBlue = RGB(0, 0, 220);
constexpr COLORREF kGray = RGB(128, 128, 128);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);

KXTEXT_STYLE Own(WORD size, COLORREF color)
{
    KXTEXT_STYLE s = Style("ＭＳ ゴシック", size, color);
    s.sizeUnit = 2;
    return s;
}

std::unique_ptr<CKxTextParts> Make(Spec spec)
{
    platform::DeviceContext dc = DisplayDC();
    auto part = LaidOut(spec, dc);
    part->FitFrameAcross(true);
    part->PackText();
    return part;
}

// Three styles, the first underlined, the second with a shadow.
std::unique_ptr<CKxTextParts> StyledLine()
{
    Spec spec;
    spec.frame = DRect{10, 10, 330, 70};
    spec.text = Sj("AあB");
    KXTEXT_STYLE first = Own(48, kRed);
    first.decoration = KXTEXT_UNDERLINE;
    KXTEXT_STYLE second = Own(48, kGreen);
    second.shadowOn = 1;
    second.shadowX = 10;
    second.shadowY = 10;
    second.shadowFill = 1;
    second.shadowColor = kGray;
    spec.styles = {first, second, Own(48, kBlue)};
    spec.attributes = {0, 1, 1, 2};
    return Make(spec);
}

// Vertical writing whose closing comma is squeezed into the first line and whose opening bracket
// moves on.
std::unique_ptr<CKxTextParts> VerticalText()
{
    Spec spec;
    spec.frame = DRect{350, 10, 470, 10 + 4 * 40};
    spec.paragraph = Paragraph(0);
    spec.text = Sj("あいうえ、かくけ「き");
    spec.styles = {Own(40, kBlack)};
    return Make(spec);
}

// A gradation over outlined glyphs, with a hatched shadow, mirrored.
std::unique_ptr<CKxTextParts> GradationText()
{
    Spec spec;
    spec.frame = DRect{10, 200, 330, 300};
    spec.flip = KXRECT_FLIP_HORZ;
    spec.text = Sj("■■■");
    KXTEXT_STYLE s = Own(90, kBlack);
    s.outlineOn = 1;
    s.outlineWidth = 2;
    s.outlineColor = kBlack;
    s.shadowOn = 1;
    s.shadowX = 30;
    s.shadowY = 60;
    s.shadowFill = 2;
    s.shadowHatch = 0;
    s.shadowColor = kBlack;
    s.shadowHatchBack = kYellow;
    spec.styles = {s};
    spec.gradation.on = 1;
    spec.gradation.kind = 0;
    spec.gradation.stopCount = 2;
    spec.gradation.stopPositions[1] = 100;
    spec.gradation.stopColors[0] = kRed;
    spec.gradation.stopColors[1] = kBlue;
    return Make(spec);
}

QImage DrawAll()
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    platform::DeviceContext dc(image);
    StyledLine()->Draw(dc, nullptr);
    VerticalText()->Draw(dc, nullptr);
    GradationText()->Draw(dc, nullptr);
    dc.Flush();
    return image;
}

bool Near(QRgb p, COLORREF c, int tolerance)
{
    return std::abs(qRed(p) - GetRValue(c)) <= tolerance && std::abs(qGreen(p) - GetGValue(c)) <= tolerance &&
           std::abs(qBlue(p) - GetBValue(c)) <= tolerance;
}

// Whether some pixel of the rectangle is near the colour.
bool Shows(const QImage& image, QRect r, COLORREF c, int tolerance = 8)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.rect().contains(x, y) && Near(image.pixel(x, y), c, tolerance))
                return true;
    return false;
}

TEST(KxTextPartsRender, ThreePartsMatchTheReference)
{
    const QImage image = DrawAll();
    // The underline under "A", below its glyph, and the shadow beside the "あ" at its offset.
    EXPECT_TRUE(Shows(image, QRect(12, 50, 20, 12), kRed));
    EXPECT_TRUE(Shows(image, QRect(34 + 40, 14, 12, 50), kGray));
    // The gradation runs from red to blue across the glyphs, mirrored: red on the right.
    EXPECT_TRUE(Shows(image, QRect(240, 200, 90, 100), kRed, 60));
    EXPECT_TRUE(Shows(image, QRect(10, 200, 90, 100), kBlue, 60));
    // The hatched shadow: a black hatch line and its yellow gap.
    EXPECT_TRUE(Shows(image, QRect(10, 300, 320, 100), kYellow));
    EXPECT_TRUE(Shows(image, QRect(10, 300, 320, 100), kBlack, 30));

    EXPECT_TRUE(reftest::MatchesReference(image, std::string(PV2_FIXTURES_DIR) + "/text/library-text.png", 24,
                                          kWidth * kHeight / 300));
}

} // namespace
