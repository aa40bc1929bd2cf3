// The owner-drawn buttons and the fill-mode box, drawn into images and read at named pixels.
#include "platform/gdi/DeviceContext.h"
#include "records/ImageEffect.h"
#include "render/GradientPresets.h"
#include "render/KxFDC.h"
#include "ui/BokashiButton.h"
#include "ui/BorderButton.h"
#include "ui/BorderSampleSource.h"
#include "ui/ButtonFace.h"
#include "ui/ColorButton.h"
#include "ui/ColorTextButton.h"
#include "ui/FillModeComboBox.h"
#include "ui/GradButton.h"
#include "ui/IconButton.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

constexpr QRgb kRed = 0xFFFF0000;

// Forces the alpha to opaque, so pixels compare equal to full eight-digit colours.
QRgb At(const QImage& image, int x, int y)
{
    return image.pixel(x, y) | 0xFF000000;
}

// Forces the classic face for one test.
struct ClassicFaces
{
    // The switch is global to all buttons, so the object must live as long as the drawing it is
    // meant for. Its destructor turns visual styles on rather than restoring an earlier setting.
    ClassicFaces() { SetUseVisualStyles(false); }
    ~ClassicFaces() { SetUseVisualStyles(true); }
};

// Grabbing renders the widget even when it was never shown, so these tests need no visible window.
QImage Shown(QWidget& w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(ColorButtons, TheClassicSwatchIsInsetAndMovesWhenPressed)
{
    ClassicFaces classic;
    CColorButton button;
    button.resize(40, 24);
    button.SetColor(RGB(255, 0, 0));
    // When up, the red runs from 3, 3 to 35, 19 on the 40 by 24 button. The pixels just outside
    // both corners are checked too, which fixes its extent.
    QImage up = Shown(button);
    EXPECT_EQ(At(up, 39, 23), 0xFF000000u); // the black frame, under the highlight at the top left
    EXPECT_NE(At(up, 2, 2), kRed);
    EXPECT_EQ(At(up, 3, 3), kRed);
    EXPECT_EQ(At(up, 35, 19), kRed);
    EXPECT_NE(At(up, 36, 20), kRed);
    button.setDown(true);
    const QImage down = Shown(button);
    EXPECT_NE(At(down, 4, 4), kRed);
    // Pressed, the swatch starts at 5 instead of 3, so it has moved by two pixels.
    EXPECT_EQ(At(down, 5, 5), kRed);
    button.setDown(false);

    // First a disabled button with red set, then an enabled one with no colour: neither may show
    // red in the middle.
    for (const bool disable : {true, false}) {
        button.setEnabled(!disable);
        button.SetColor(disable ? RGB(255, 0, 0) : CColorButton::kNoColor);
        EXPECT_NE(At(Shown(button), 20, 12), kRed) << disable;
    }
}

TEST(ColorButtons, TheThemedFaceShowsTheSwatchAndTheTextButtonItsCaption)
{
    CColorButton button;
    button.resize(40, 24);
    button.SetColor(RGB(255, 0, 0));
    EXPECT_EQ(At(Shown(button), 20, 12), kRed);

    // The themed face is the default and was tested above; the classic one applies from here to
    // the end of the test.
    ClassicFaces classic;
    CColorTextButton text;
    // Solid blocks give the caption a large area of pure colour, so the count hardly depends on
    // the font.
    text.setText(QStringLiteral("■■■■"));
    text.resize(80, 24);
    const auto redPixels = [&] {
        const QImage image = Shown(text);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += At(image, x, y) == kRed;
        return n;
    };
    text.SetColor(RGB(255, 0, 0));
    EXPECT_GT(redPixels(), 20);
    text.setEnabled(false);
    // A disabled caption is no longer drawn in the chosen colour.
    EXPECT_EQ(redPixels(), 0);
}

TEST(IconButton, AChosenClassicButtonIsSunkenWithItsIconShifted)
{
    ClassicFaces classic;
    QPixmap dot(4, 4);
    dot.fill(Qt::red);
    CIconButton button;
    button.resize(24, 24);
    // The flag given with the icon decides whether the button can be chosen at all; the plain
    // button below is given false and ignores SetChecked.
    button.SetIcon(QIcon(dot), true);
    const QImage up = Shown(button);
    button.SetChecked(true, false);
    const QImage down = Shown(button);
    // Up: the area is 1..21, the icon at 1 + (21 - 4) / 2 = 9. Down: 3..22, at 3 + 8 = 11.
    EXPECT_EQ(At(up, 9, 9), kRed);
    // The dot is four pixels wide, so it covers 9 to 12 when up and 11 to 14 when down. The checks
    // sit on and just outside those edges.
    EXPECT_NE(At(up, 13, 13), kRed);
    EXPECT_NE(At(down, 10, 10), kRed);
    EXPECT_EQ(At(down, 11, 11), kRed);
    EXPECT_EQ(At(down, 14, 14), kRed);

    CIconButton plain;
    plain.resize(24, 24);
    plain.SetIcon(QIcon(dot), false);
    plain.SetChecked(true, false);
    EXPECT_FALSE(plain.IsChosen());
}

TEST(BokashiButton, DisabledItShowsLightGreysOnlyAndNoFrame)
{
    PATTERN_BLUR blur;
    blur.family = 1;
    blur.subKind = 8;
    blur.startPct = 10;
    blur.transparentPct = 10;
    CBokashiButton button;
    button.resize(40, 40);
    // The button keeps a pointer to the record, so the record is declared first and outlives it.
    button.m_pPreset = &blur;
    button.m_nSelected = 1;
    const QImage enabled = Shown(button);
    EXPECT_EQ(At(enabled, 0, 0), 0xFF0000FFu); // the blue frame
    // The scan leaves out the two outer pixels on each side. The blue frame has no red in it and
    // would otherwise count as the darkest value.
    int darkest = 255;
    for (int y = 2; y < 38; ++y)
        for (int x = 2; x < 38; ++x)
            darkest = std::min(darkest, qRed(At(enabled, x, y)));
    EXPECT_LT(darkest, 100);

    button.setEnabled(false);
    const QImage disabled = Shown(button);
    EXPECT_EQ(At(disabled, 0, 0), 0xFFFFFFFFu);
    // The whole face is scanned this time, since no frame may be left; no pixel's red may fall
    // below 191.
    darkest = 255;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            darkest = std::min(darkest, qRed(At(disabled, x, y)));
    EXPECT_GE(darkest, 191);
}

namespace {

// Paints its area black and remembers the rectangle, so a test can check both that the button
// called it and where it was allowed to draw.
class BlackSample : public BorderSampleSource
{
public:
    bool DrawBorderSample(QPainter& painter, const QRect& r, const BORDER_ENTRY&) override
    {
        painter.fillRect(r, Qt::black);
        area = r;
        return true;
    }
    QRect area;
};

} // namespace

TEST(BorderButton, ASelectedButtonHasAFourPixelFrameAndTheSourceDrawsInside)
{
    CBorderButton button;
    button.resize(40, 40);
    button.m_nSelected = 1;
    QImage shown = Shown(button);
    // The frame takes columns 0 to 3, and column 4 is already the white face.
    EXPECT_EQ(At(shown, 3, 20), 0xFF000000u);
    EXPECT_EQ(At(shown, 4, 20), 0xFFFFFFFFu);
    // A style without a source leaves the face white.
    const BORDER_ENTRY* style = reinterpret_cast<const BORDER_ENTRY*>(&button);
    // The style only has to be non-null here; BlackSample ignores the entry it is handed.
    button.m_pStyle = style;
    EXPECT_EQ(At(Shown(button), 20, 20), 0xFFFFFFFFu);
    BlackSample source;
    button.m_pSource = &source;
    shown = Shown(button);
    // Five pixels are kept free on every side, which leaves 40 - 2 * 5 = 30 in each direction.
    EXPECT_EQ(source.area, QRect(5, 5, 30, 30));
    EXPECT_EQ(At(shown, 20, 20), 0xFF000000u);
}

// Draws each hatch twice, once as the combo's picture and once through the real fill code, and
// compares them pixel by pixel. A change to the hatch lines on one side alone fails here.
TEST(FillModeComboBox, EachHatchItemRunsAsTheFillDrawingDrawsItsKind)
{
    for (int kind = 0; kind < 6; ++kind) {
        const QImage picture = FillModePicture(0x20000 + kind);
        QImage drawn(picture.size(), QImage::Format_RGB32);
        drawn.fill(Qt::white);
        {
            // The context lives in its own block, so drawing has ended before the image's pixels
            // are read.
            platform::DeviceContext dc(drawn);
            // Smoothed lines would have grey edges, and the comparison below accepts only pure
            // black as a line.
            dc.SetAntialiasing(false);
            FILL_STYLE fill;
            fill.kind = 2;
            fill.hatchKind = kind;
            fill.color = RGB(255, 255, 255);
            fill.hatchColor = RGB(0, 0, 0);
            const LINE_STYLE line{};
            CKxFDC fdc(dc);
            fdc.SetStyles(&line, nullptr, &fill, nullptr, nullptr);
            fdc.FillRotatedRect(
                DRect{0, 0, static_cast<double>(drawn.width()), static_cast<double>(drawn.height())}, 0.0,
                DPoint{0, 0});
        }
        int black = 0;
        // The outermost pixels are left out of the comparison.
        for (int y = 1; y < picture.height() - 1; ++y) {
            for (int x = 1; x < picture.width() - 1; ++x) {
                const bool line = At(picture, x, y) == 0xFF000000u;
                black += line;
                EXPECT_EQ(line, At(drawn, x, y) == 0xFF000000u) << "kind " << kind << " at " << x << "," << y;
            }
        }
        // Two blank images would match as well, so each picture must contain some line pixels.
        EXPECT_GT(black, 0) << kind;
    }
    CFillModeComboBox combo;
    combo.AddHatchItems();
    ASSERT_EQ(combo.count(), 6);
    // The item data is the same code that FillModePicture takes: 0x20000 plus the kind.
    EXPECT_EQ(combo.itemData(5).toInt(), 0x20005);
}

TEST(GradButton, WithoutARecordOnlyTheFaceAndARepeatedSampleShowsOneRun)
{
    CGradButton button;
    button.resize(40, 30);
    button.m_nSelected = 1;
    QImage shown = Shown(button);
    // Being selected gives a black frame even when no record is set.
    EXPECT_EQ(At(shown, 1, 15), 0xFF000000u);
    EXPECT_EQ(At(shown, 20, 15), 0xFFFFFFFFu);

    GRADIENT_STYLE g;
    g.stopCount = 2;
    g.positions[1] = 100;
    g.colors[0] = RGB(255, 0, 0);
    g.colors[1] = RGB(0, 0, 255);
    g.repeatCount = 1;
    button.m_pStyle = &g;
    // The button reads the record through its pointer at each paint, so changing the record is
    // enough and nothing has to be set again.
    const QImage once = Shown(button);
    EXPECT_NE(At(once, 20, 15), 0xFFFFFFFFu);
    g.repeatCount = 5;
    // Five repeats must give exactly the same image as one, so the sample ignores the repeat
    // count.
    EXPECT_EQ(Shown(button), once);
}
