/*
 * Paints page backgrounds into small images and reads single pixels back to check colours,
 * hatches, gradients, frames and pictures. The images start out black, and where coverage matters
 * a pixel that is still black counts as unpainted. The fixture makes the background's bounds equal
 * to the image, so expected positions can be given in pixels; helpers then look up a colour, find
 * where a gradient restarts or count black pixels. One test paints nothing and checks how the
 * background's fill and frame records turn into the records used for drawing. Previews and hidden
 * backgrounds go through their own entry points.
 */
#include "parts/KxBackGround.h"

#include "document/PondrelDocTestSupport.h"
#include "image/DibTestSupport.h"
#include "model/KxEventDefine.h"
#include "parts/KxImageItem.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/profile/Profile.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// QRgb keeps red in the high colour byte and COLORREF in the lowest, so the channels are moved one
// at a time; comparing the raw values would swap red and blue.
COLORREF PixelAt(const QImage& image, int x, int y)
{
    const QRgb c = image.pixel(x, y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

class KxBackGroundPaintTest : public doctest::DocumentTest
{
protected:
    // A background over the whole image, painted onto black.
    QImage Paint(CKxBackGround& background, int w, int h, int labelShape = 1)
    {
        QImage image(w, h, QImage::Format_RGB32);
        // Black marks what the background leaves alone, so tests relying on it must not paint in
        // black.
        image.fill(Qt::black);
        background.SetBounds(DRect{0, 0, static_cast<double>(w), static_cast<double>(h)});
        platform::DeviceContext dc(image);
        background.Paint(dc, nullptr, nullptr, labelShape);
        return image;
    }
};

// Where the horizontal gradient starts again along a row: the columns far brighter than the one before.
std::vector<int> GradientRestarts(const QImage& image, int y)
{
    // Each tile runs from bright to dark, so a new tile shows as a jump upwards. Within a 100
    // pixel tile the red value changes by about 255 / 100, under 3 a column, far below the
    // threshold of 100. The scan starts at column 1, so a tile that begins at the left edge is not
    // listed.
    std::vector<int> at;
    for (int x = 1; x < image.width(); ++x)
        if (GetRValue(PixelAt(image, x, y)) > GetRValue(PixelAt(image, x - 1, y)) + 100)
            at.push_back(x);
    return at;
}

} // namespace

TEST_F(KxBackGroundPaintTest, ColourAndHatchCoverThePage)
{
    constexpr COLORREF kLines = RGB(255, 255, 0);
    constexpr COLORREF kBack = RGB(10, 20, 200);
    struct Case
    {
        const char* what;
        WORD kind;
        COLORREF color;
        // For a hatch this demands both the lines and the ground between them; for a plain colour,
        // one value everywhere.
        std::vector<COLORREF> seen; // every pixel is one of these, and each one shows
    };
    const Case cases[] = {
        {"new background", BGKIND_COLOR, RGB(255, 255, 255), {RGB(255, 255, 255)}},
        {"colour", BGKIND_COLOR, RGB(200, 30, 40), {RGB(200, 30, 40)}},
        {"hatch", BGKIND_HATCH, kLines, {kLines, kBack}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new background for each case keeps settings from carrying over; the first case also
        // states the default, plain white.
        CKxBackGround background;
        background.m_fill.kind = c.kind;
        background.m_fill.color = c.color;
        background.m_fill.hatchBack = kBack;
        // A hatch kind beyond 5 is read as 0.
        background.m_fill.hatchKind = 9;
        const QImage image = Paint(background, 60, 40);
        std::vector<int> counts(c.seen.size());
        int other = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Pixels are counted per expected colour, and anything else, such as a blended
                // edge or unpainted black, lands in other.
                const auto it = std::find(c.seen.begin(), c.seen.end(), PixelAt(image, x, y));
                if (it == c.seen.end())
                    ++other;
                else
                    ++counts[static_cast<std::size_t>(it - c.seen.begin())];
            }
        }
        EXPECT_EQ(other, 0);
        for (int n : counts)
            EXPECT_GT(n, 0);
    }
}

TEST_F(KxBackGroundPaintTest, FillRecordsBecomeDrawingFillRecords)
{
    CKxBackGround background;
    FILL_STYLE fill;
    // The second argument is the gradient resolution. It has no effect on a plain colour, but
    // comes back below as 300.
    background.GetFillStyle(fill, 256);
    EXPECT_EQ(fill.kind, 1);
    EXPECT_EQ(fill.color, RGB(255, 255, 255));

    background.m_fill.kind = BGKIND_HATCH;
    // The first value past the valid range of 0 to 5, which must come out as 0.
    background.m_fill.hatchKind = 6;
    background.m_fill.color = RGB(1, 2, 3);
    background.m_fill.hatchBack = RGB(4, 5, 6);
    background.GetFillStyle(fill, 256);
    EXPECT_EQ(fill.kind, 2);
    EXPECT_EQ(fill.hatchKind, 0);
    EXPECT_EQ(fill.color, RGB(1, 2, 3));
    // For the page fill, color holds the hatch lines and hatchBack the ground, and both pass over
    // in that order.
    EXPECT_EQ(fill.hatchColor, RGB(4, 5, 6));

    // The frame keeps its colours the other way round.
    background.m_frame.kind = BGKIND_HATCH;
    background.m_frame.hatchKind = 3;
    background.m_frame.color = RGB(4, 5, 6);
    // In the frame record color is the ground and hatchLine the lines, so the conversion has to
    // cross them: RGB(1, 2, 3) ends up in color, as it did for the fill.
    background.m_frame.hatchLine = RGB(1, 2, 3);
    FILL_STYLE frame;
    background.GetFrameStyle(frame, 256);
    EXPECT_EQ(frame.kind, 2);
    EXPECT_EQ(frame.hatchKind, 3);
    EXPECT_EQ(frame.color, RGB(1, 2, 3));
    EXPECT_EQ(frame.hatchColor, RGB(4, 5, 6));

    background.m_fill.kind = BGKIND_GRADIENT;
    background.m_fill.gradAngle = 30.0;
    background.m_fill.gradFlags = 0x100;
    background.GetFillStyle(fill, 300);
    EXPECT_EQ(fill.kind, 3);
    EXPECT_EQ(fill.gradientResolution, 300);
    // The angle changes sign on the way, 30 becoming -30, since the two records count it in
    // opposite directions.
    EXPECT_EQ(fill.gradientAngle, -30.0);
    // The gradient has a stop at each end, the second at position 100, and the first takes the
    // background's default white.
    EXPECT_EQ(fill.stopCount, 2);
    EXPECT_EQ(fill.stopPositions[1], 100);
    EXPECT_EQ(fill.stopColors[0], RGB(255, 255, 255));
    EXPECT_EQ(fill.repeatCount, 1);
    EXPECT_EQ(fill.gradientExParam[0], 0x100);

    background.m_fill.kind = BGKIND_PICTURE;
    background.GetFillStyle(fill, 256);
    EXPECT_EQ(fill.kind, 4);
}

// With four tiles a side and alternate rows shifted, the rows hold 4 and 5 tiles, the longer ones
// starting half a tile left of the page.
TEST_F(KxBackGroundPaintTest, TiledGradientRowsAlternateBetweenFourAndFiveTiles)
{
    CKxBackGround background;
    background.m_fill.kind = BGKIND_GRADIENT;
    background.m_fill.tileOn = 1;
    // A setting of 1 gives four tiles a side, so on this page a tile is 100 pixels wide and high.
    // The rows y = 50, 150 and 250 run through the middle of the first three tile rows.
    background.m_fill.tileCount = 1;
    background.m_fill.tileShift = 1;
    const QImage image = Paint(background, 400, 400);
    EXPECT_EQ(GradientRestarts(image, 50), (std::vector<int>{100, 200, 300}));
    // The shifted row starts at -50, so its tiles begin at -50, 50, 150, 250 and 350. The first
    // and the last are cut in half by the page edges.
    EXPECT_EQ(GradientRestarts(image, 150), (std::vector<int>{50, 150, 250, 350}));
    EXPECT_EQ(GradientRestarts(image, 250), (std::vector<int>{100, 200, 300}));

    background.m_fill.tileShift = 0;
    const QImage even = Paint(background, 400, 400);
    EXPECT_EQ(GradientRestarts(even, 150), (std::vector<int>{100, 200, 300}));

    background.m_fill.tileOn = 0;
    const QImage whole = Paint(background, 400, 400);
    // One gradient over 400 pixels falls by less than one level a column on average, so no restart
    // is found.
    EXPECT_TRUE(GradientRestarts(whole, 150).empty());
}

TEST_F(KxBackGroundPaintTest, FrameRingFollowsTheLabelShape)
{
    constexpr COLORREF kRed = RGB(255, 0, 0);
    constexpr COLORREF kWhite = RGB(255, 255, 255);
    struct Case
    {
        const char* what;
        int labelShape;
        COLORREF corner;     // (1, 1)
        COLORREF nearCorner; // (10, 5): inside a rounded corner, outside an ellipse
    };
    // Point (10, 5) lies outside the ellipse of half axes 50 and 40: 0.8² + 0.875² is about 1.41,
    // more than 1. For both ellipse shapes it shows the white fill, which covers the whole
    // rectangle while only the ring follows the shape.
    const Case cases[] = {
        {"rectangle", 1, kRed, kRed},
        {"ellipse 0", 0, kWhite, kWhite},
        {"ellipse 4", 4, kWhite, kWhite},
        {"rounded rectangle", 7, kWhite, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CKxBackGround background;
        background.m_nFrameOn = 1;
        background.m_frame.width = 10;
        background.m_frame.color = kRed;
        QImage image(100, 80, QImage::Format_RGB32);
        image.fill(Qt::black);
        background.SetBounds(DRect{0, 0, 100, 80});
        platform::DeviceContext dc(image);
        background.Paint(dc, nullptr, nullptr, c.labelShape);
        // Three pixels below the top edge at mid-width, which is within the 10 unit ring for all
        // the shapes; the centre stays fill colour.
        EXPECT_EQ(PixelAt(image, 50, 3), kRed);
        EXPECT_EQ(PixelAt(image, 50, 40), kWhite);
        EXPECT_EQ(PixelAt(image, 1, 1), c.corner);
        EXPECT_EQ(PixelAt(image, 10, 5), c.nearCorner);
    }
}

// Half the page's height leaves nothing inside a rectangular frame, so there is no ring to paint.
TEST_F(KxBackGroundPaintTest, FrameTooWideForARingIsNotPainted)
{
    CKxBackGround background;
    background.m_nFrameOn = 1;
    // The space left inside is 80 - 2 * 40 = 0 high. The frame is then dropped altogether instead
    // of flooding the page with red, and the fill shows even at the edge.
    background.m_frame.width = 40;
    background.m_frame.color = RGB(255, 0, 0);
    const QImage image = Paint(background, 100, 80);
    EXPECT_EQ(PixelAt(image, 50, 3), RGB(255, 255, 255));
    EXPECT_EQ(PixelAt(image, 50, 40), RGB(255, 255, 255));
}

// A 10-unit frame is 1 pixel wide in a preview, 3 with the small-preview flag; the preview keeps a
// white margin of a tenth of its size.
TEST_F(KxBackGroundPaintTest, PreviewFrameWidths)
{
    for (int small : {0, 1}) {
        SCOPED_TRACE(small);
        CKxBackGround background;
        background.m_nFrameOn = 1;
        background.m_frame.width = 10;
        background.m_frame.color = RGB(255, 0, 0);
        background.m_fill.color = RGB(0, 0, 255);
        background.m_nSmallPreview = small;
        QImage image(200, 200, QImage::Format_RGB32);
        image.fill(Qt::black);
        platform::DeviceContext dc(image);
        // The margin is 200 / 10 = 20 pixels, so row 19 is the last white one and row 20 the first
        // of the frame.
        background.PaintPreview(dc, RECT{0, 0, 200, 200}, 1);
        const int width = small ? 3 : 1;
        EXPECT_EQ(PixelAt(image, 100, 10), RGB(255, 255, 255));
        EXPECT_EQ(PixelAt(image, 100, 19), RGB(255, 255, 255));
        EXPECT_EQ(PixelAt(image, 100, 20), RGB(255, 0, 0));
        // The last row of the frame: 20 for a width of 1, 22 for a width of 3. The row after it
        // must already show the blue fill.
        EXPECT_EQ(PixelAt(image, 100, 19 + width), RGB(255, 0, 0));
        EXPECT_EQ(PixelAt(image, 100, 20 + width), RGB(0, 0, 255));
        // The right margin starts at 180, so this pixel proves that the margin is not only at the
        // top.
        EXPECT_EQ(PixelAt(image, 185, 100), RGB(255, 255, 255));
    }
}

namespace {

// A fill picture of one colour (24-bit pixel value 0xRRGGBB).
CKxImageItem* SolidPicture(int w, int h, std::uint32_t rgb)
{
    auto item = std::make_unique<CKxImageItem>();
    platform::GlobalBlock dib = dibtest::MakeDib(w, h, 24, [rgb](int, int) { return rgb; });
    // On success the item takes over the block, so the holder has to let go of it on the next line
    // or it would be freed twice.
    EXPECT_TRUE(item->SetDib(dib.get(), nullptr));
    dib.release();
    return item.release();
}

// Counts over the full height in columns x0 up to but not including x1, so neighbouring ranges can
// share a limit without counting a column twice.
int CountBlack(const QImage& image, int x0, int x1)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = x0; x < x1; ++x)
            n += PixelAt(image, x, y) == RGB(0, 0, 0);
    return n;
}

} // namespace

// Fitting the height of a landscape page shows the whole square picture in the middle and leaves the
// sides as they were.
TEST_F(KxBackGroundPaintTest, PictureFittingTheHeightLeavesTheSidesUnpainted)
{
    CKxBackGround background;
    // The fill kind is not set here: SetFillImageItem has to switch the background to a picture by
    // itself.
    background.SetFillImageItem(SolidPicture(4, 4, 0x3080C0));
    background.m_nPlacement = CKxBackGround::kPlaceFitHeight;
    const QImage image = Paint(background, 200, 100);
    // The 4 x 4 picture grows to 100 x 100 and is centred in the 200 wide page, covering columns
    // 50 to 149. Each side strip keeps all its 5000 black pixels, so no fill colour is laid under
    // the picture.
    EXPECT_EQ(CountBlack(image, 0, 50), 50 * 100);
    EXPECT_EQ(CountBlack(image, 150, 200), 50 * 100);
    EXPECT_EQ(CountBlack(image, 50, 150), 0);
}

TEST_F(KxBackGroundPaintTest, PictureTilesCoverThePageUnlessTheCutOutIsDamaged)
{
    struct Case
    {
        const char* what;
        int widthPct;
        int heightPct;
        bool covered;
    };
    // With a cut-out of zero width or height a tile has no extent to repeat. Painting must then
    // stop without drawing anything, leaving all 120 * 80 pixels black.
    const Case cases[] = {
        {"whole picture per tile", 100, 100, true},
        {"half cut-out", 50, 50, true},
        {"zero width", 0, 100, false},
        {"zero height", 100, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CKxBackGround background;
        background.SetFillImageItem(SolidPicture(4, 4, 0x3080C0));
        background.m_fill.tileOn = 1;
        background.m_effect.clipWidthPct = c.widthPct;
        background.m_effect.clipHeightPct = c.heightPct;
        const QImage image = Paint(background, 120, 80);
        EXPECT_EQ(CountBlack(image, 0, 120), c.covered ? 0 : 120 * 80);
    }
}

TEST_F(KxBackGroundPaintTest, PictureKindWithoutPicturePaintsNothing)
{
    CKxBackGround background;
    background.m_fill.kind = BGKIND_PICTURE;
    const QImage image = Paint(background, 40, 30);
    // A missing picture does not fall back to the fill colour, which would have turned the page
    // white.
    EXPECT_EQ(CountBlack(image, 0, 40), 40 * 30);
}

TEST_F(KxBackGroundPaintTest, HiddenBackgroundPaintsOnlyWhenPrinting)
{
    for (bool printing : {false, true}) {
        SCOPED_TRACE(printing);
        CKxBackGround background;
        background.SetBounds(DRect{0, 0, 20, 10});
        background.SetVisible(false);
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(Qt::black);
        platform::DeviceContext dc(image);
        // The printing flag on the device context is the only difference between the two passes;
        // it overrides the hidden state, and the default white fill then covers all 200 pixels.
        dc.SetPrinting(printing);
        background.PaintIfVisible(dc, nullptr, 1);
        EXPECT_EQ(CountBlack(image, 0, 20), printing ? 0 : 20 * 10);
    }
}
