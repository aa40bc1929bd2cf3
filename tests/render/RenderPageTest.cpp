#include "render/FillTestSupport.h"
#include "render/KxFDCTestSupport.h"
#include "support/ReferenceImage.h"

#include "image/DibFunctions.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

using namespace filltest;

// A small page of the drawing primitives in document units, two device pixels to the unit, drawn as
// parts draw: through a part drawing context loaded from style records. The page is compared with a
// reference picture that was checked by eye, and a few pixels are checked by name.

namespace {

constexpr int kPageWidth = 320;
constexpr int kPageHeight = 240;
constexpr COLORREF kYellow = RGB(255, 230, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kDarkGreen = RGB(0, 128, 0);
constexpr COLORREF kPurple = RGB(128, 0, 160);

std::string ReferencePath()
{
    return std::string(PV2_FIXTURES_DIR) + "/render/page-primitives.png";
}

LINE_STYLE Line(int kind, double width, COLORREF color)
{
    LINE_STYLE line;
    line.kind = kind;
    line.width = width;
    line.color = color;
    return line;
}

FILL_STYLE Fill(int kind)
{
    FILL_STYLE fill;
    SetDefaultStyles(nullptr, nullptr, &fill);
    fill.kind = kind;
    return fill;
}

void DrawLine(CKxFDC& fdc, const LINE_STYLE& line, const ARROW_STYLE* arrow, DPoint from, DPoint to)
{
    fdc.SetStyles(&line, arrow, nullptr, nullptr, nullptr);
    fdc.DrawLine(from.x, from.y, to.x, to.y);
}

QImage DrawPage()
{
    QImage page(kPageWidth, kPageHeight, QImage::Format_RGB32);
    page.fill(Qt::white);
    platform::DeviceContext dc(page);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(kPageWidth / 2, kPageHeight / 2);
    dc.SetViewportExt(kPageWidth, kPageHeight);
    CKxFDC fdc(dc);

    // Hairlines: dashed and dotted cosmetic pens; a wide dashed line; a wide dotted line of round dots
    // 6 units across whose centres lie 12 units apart.
    DrawLine(fdc, Line(3, 0.0, kBlack), nullptr, {10, 8}, {70, 8});
    DrawLine(fdc, Line(2, 0.0, kBlack), nullptr, {10, 14}, {70, 14});
    DrawLine(fdc, Line(3, 2.0, kBlue), nullptr, {85, 11}, {150, 11});
    DrawLine(fdc, Line(2, 6.0, kRed), nullptr, {10, 28}, {150, 28});

    const LINE_STYLE frame = Line(1, 0.0, kBlack);
    const LINE_STYLE noLine = Line(0, 0.0, kBlack);

    // Vertical blue hatch on yellow.
    FILL_STYLE hatch = Fill(2);
    hatch.hatchKind = 1;
    hatch.color = kYellow;
    hatch.hatchColor = kBlue;
    fdc.SetStyles(&frame, nullptr, &hatch, nullptr, nullptr);
    fdc.FillRotatedRect(DRect{10, 40, 40, 65}, 0.0, DPoint{25, 52.5});

    // Red to blue, left to right.
    FILL_STYLE gradient = Fill(3);
    gradient.stopColors[0] = kRed;
    gradient.stopColors[1] = kBlue;
    fdc.SetStyles(&noLine, nullptr, &gradient, nullptr, nullptr);
    fdc.FillRotatedRect(DRect{50, 40, 80, 65}, 0.0, DPoint{65, 52.5});

    // A green picture clipped to an ellipse.
    CDIB picture;
    picture.Attach(CreateSolidDib24(8, 8, kDarkGreen));
    TestImageItem item(&picture);
    const FILL_STYLE image = Fill(4);
    fdc.SetStyles(&noLine, nullptr, &image, &item, nullptr);
    fdc.DrawEllipse(DRect{90, 40, 120, 65}, 0.0, DPoint{105, 52.5});

    // A line ending in a filled triangle head.
    ARROW_STYLE arrow;
    arrow.headKind = 1;
    arrow.ends = 2;
    arrow.angleMode = 2;
    arrow.lengthMode = 2;
    DrawLine(fdc, Line(1, 1.0, kBlack), &arrow, {130, 65}, {152, 40});

    // A Bezier curve, and a dash-dot polyline whose dash runs on around the corner.
    const DPoint curve[] = {{10, 110}, {40, 70}, {70, 125}, {100, 85}};
    const LINE_STYLE curveLine = Line(1, 2.0, kPurple);
    fdc.SetStyles(&curveLine, nullptr, nullptr, nullptr, nullptr);
    fdc.DrawBezier(curve, 4);
    const DPoint corner[] = {{110, 80}, {150, 80}, {150, 112}};
    const LINE_STYLE dashDot = Line(4, 2.0, kDarkGreen);
    fdc.SetStyles(&dashDot, nullptr, nullptr, nullptr, nullptr);
    fdc.DrawPolyline(corner, 3, false);
    return page;
}

class RenderPage : public testing::Test
{
protected:
    static void SetUpTestSuite() { s_page = std::make_unique<QImage>(DrawPage()); }
    static void TearDownTestSuite() { s_page.reset(); }
    static const QImage& Page() { return *s_page; }
    // Device pixel at document coordinates.
    static COLORREF At(double x, double y) { return PixelAt(*s_page, int(x * 2), int(y * 2)); }

private:
    static inline std::unique_ptr<QImage> s_page;
};

} // namespace

TEST_F(RenderPage, MatchesTheReferencePicture)
{
    // Antialiased edges may shift a little between painter versions; a lost or moved primitive
    // changes far more pixels than this.
    EXPECT_TRUE(reftest::MatchesReference(Page(), ReferencePath(), 40, kPageWidth * kPageHeight / 400));
}

TEST_F(RenderPage, HatchLineAndGap)
{
    // The vertical hatch lies on device columns 4, 12, 20 ... whatever the mapping.
    EXPECT_EQ(PixelAt(Page(), 36, 100), kBlue);
    EXPECT_EQ(PixelAt(Page(), 40, 100), kYellow);
    EXPECT_EQ(PixelAt(Page(), 37, 100), kYellow);
}

TEST_F(RenderPage, LinearGradientEndColours)
{
    // Device box 100..160; two pixels in from each end.
    EXPECT_TRUE(Near(PixelAt(Page(), 102, 105), kRed, 16)) << std::hex << PixelAt(Page(), 102, 105);
    EXPECT_TRUE(Near(PixelAt(Page(), 157, 105), kBlue, 16)) << std::hex << PixelAt(Page(), 157, 105);
    EXPECT_FALSE(Near(PixelAt(Page(), 130, 105), kRed, 64)) << "the middle is mixed";
}

TEST_F(RenderPage, ImageFillIsClippedToTheEllipse)
{
    EXPECT_EQ(At(105, 52.5), kDarkGreen);
    EXPECT_EQ(At(93, 55), kDarkGreen);
    // Inside the picture's box, outside the ellipse.
    EXPECT_EQ(At(91, 41), kWhite);
    EXPECT_EQ(At(119, 64), kWhite);
}

TEST_F(RenderPage, WideDottedLineDot)
{
    // Dots at x = 10, 22, 34 ... units, 6 units across; the gaps between stay white.
    EXPECT_EQ(At(22, 28), kRed);
    EXPECT_EQ(At(24, 28), kRed);
    EXPECT_EQ(At(28, 28), kWhite);
    EXPECT_EQ(At(22, 32), kWhite);
}
