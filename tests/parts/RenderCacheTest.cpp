/*
 * Tests how transparent and soft parts reach a target through a kept rendering: the part is
 * rendered into a screen, reduced if it is too large, stored, and blended at its place. In the
 * tests that draw a BoxPart, a new rendering calls the part's painting twice and a kept one not at
 * all, so its counter shows whether the cache was used. Those tests go through the part's Draw;
 * others fill in a RenderCacheRequest by hand and compare whole images.
 */
#include "render/RenderCache.h"

#include "model/GeometrySnapshot.h"
#include "model/KxParts.h"
#include "parts/CompositedDraw.h"
#include "parts/KxBezierParts.h"
#include "parts/KxFigParts.h"
#include "parts/KxLineParts.h"
#include "platform/gdi/DeviceContext.h"
#include "render/KxFDC.h"
#include "render/Screen.h"
#include "support/RecordingAppServices.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

// A COLORREF keeps red in its lowest byte and blue in the third, the reverse of QRgb.
constexpr COLORREF kRed = 0x000000FF;

// A part that paints its box solid red through the composited road and counts its drawings; its cache
// holds the geometry snapshot alone.
class BoxPart : public CKxParts, public CompositedDrawing
{
public:
    BoxPart(double l, double t, double r, double b)
    {
        AddPoint(l, t);
        AddPoint(r, b);
    }
    // CompositedDrawing is constructed anew instead of copied, and draws, which is not named here,
    // starts at 0 again. A clone thus counts its own renderings only.
    BoxPart(const BoxPart& other) : CKxParts(other), CompositedDrawing() {}

    // The part hands itself over both as the part and as the keeper of the cache.
    // DrawPartComposited decides whether the painting callback runs at all.
    void Draw(platform::DeviceContext& dc, CKxEventDefine* ctx) override
    {
        const DPoint* p = GetStoredPoints();
        const RECT box{TruncToInt(p[0].x), TruncToInt(p[0].y), TruncToInt(p[1].x), TruncToInt(p[1].y)};
        DrawPartComposited(
            *this, *this, dc, ctx, true,
            [&](CKxFDC& fdc) {
                // Counted inside the callback, so a paint served from the cache leaves the number
                // as it is.
                ++draws;
                fdc.FillSolidRect(box, kRed);
            },
            50, GetSoftness());
    }
    CScreen* FindCachedScreen(int width, int height) override
    {
        const auto& params = GetDrawImage().GetParams();
        // A hit needs a screen and a snapshot that matches both the part's present geometry and
        // the size asked for. The test for an empty list must come before params[0] is read.
        if (!GetDrawImage().GetScreen() || params.empty() ||
            !MatchesGeometrySnapshot(params[0].get(), *this, width, height))
            return nullptr;
        return GetDrawImage().GetScreen();
    }
    BOOL StoreRenderCache(const CScreen& screen, int width, int height) override
    {
        // Cleared before the copy is made: a failed copy then leaves an empty cache and not an
        // outdated one, and the new snapshot becomes params[0], where FindCachedScreen looks for
        // it.
        GetDrawImage().Clear();
        auto copy = CopyScreenForCache(screen);
        if (!copy)
            return false;
        GetDrawImage().AddParam(MakeGeometrySnapshot(*this, width, height));
        GetDrawImage().SetScreen(std::move(copy));
        return true;
    }

    // The pixel size of the cached rendering, or 0 x 0.
    SIZE CachedSize() const
    {
        const auto& params = GetDrawImage().GetParams();
        if (params.empty())
            return SIZE{0, 0};
        const auto* geometry = dynamic_cast<const CStockParamParts*>(params[0].get());
        return SIZE{geometry->m_nWidth, geometry->m_nHeight};
    }

    int draws = 0;
};

// A white target with the document origin at (ox, oy) and zoom pixels per document unit.
struct Target
{
    // The default origin of 50 leaves room for the margin around a part that starts at (0, 0).
    Target(int width, int height, int ox = 50, int oy = 50)
        : image(width, height, QImage::Format_RGB32), dc(image)
    {
        image.fill(Qt::white);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(1, 1);
        dc.SetViewportExt(1, 1);
        dc.SetViewportOrg(ox, oy);
    }
    // The window extent stays 1, so the viewport extent is the number of pixels per unit. The
    // origin does not move.
    void Zoom(int pixels) { dc.SetViewportExt(pixels, pixels); }
    QRgb At(int x, int y) const { return image.pixel(x, y); }

    // Declared before dc, which is constructed over it.
    QImage image;
    platform::DeviceContext dc;
};

// The tolerance takes up the rounding of a blend; places that must stay untouched are compared
// exactly instead.
bool Close(QRgb pixel, int r, int g, int b, int tolerance = 3)
{
    return std::abs(qRed(pixel) - r) <= tolerance && std::abs(qGreen(pixel) - g) <= tolerance &&
           std::abs(qBlue(pixel) - b) <= tolerance;
}

class RenderCacheTest : public ::testing::Test
{
protected:
    RecordingAppServices services;
};

TEST(RenderCacheSize, ScreenRenderingsShrinkToTheirPixelLimitAndAnyToTheByteLimit)
{
    struct Case
    {
        int width, height;
        bool printing;
        RenderSize expected;
    };
    // The screen limit is 1280 x 960 = 1,228,800 pixels. 2000 x 1000 is above it and is halved
    // once; 4000 x 3000 is still 3,000,000 pixels after one halving and needs factor 4. For
    // printing only the bytes count: 2000 x 1000 x 4 is 8,000,000 and stays whole, while 4000 x
    // 3000 x 4 is 48,000,000 and is halved.
    const Case cases[] = {
        {1280, 960, false, {1280, 960, 1}}, // exactly at the screen limit
        {2000, 1000, false, {1000, 500, 2}},
        {4000, 3000, false, {1000, 750, 4}},
        {2000, 1000, true, {2000, 1000, 1}},
        {4096, 2048, true, {4096, 2048, 1}}, // exactly 32 MiB of 32-bit pixels
        {4000, 3000, true, {2000, 1500, 2}},
        // No side beyond what a bitmap can have; the short side keeps a pixel.
        {9, 300000, false, {1, 18750, 16}},
        {100000, 5, true, {25000, 1, 4}},
    };
    for (const Case& c : cases) {
        const RenderSize size = ReduceRenderSize(c.width, c.height, c.printing);
        EXPECT_EQ(size.width, c.expected.width) << c.width << "x" << c.height << " printing " << c.printing;
        EXPECT_EQ(size.height, c.expected.height) << c.width << "x" << c.height;
        EXPECT_EQ(size.factor, c.expected.factor) << c.width << "x" << c.height;
    }
}

TEST_F(RenderCacheTest, MovingKeepsTheRenderingAndBlendsItAtTheNewPlace)
{
    BoxPart part(0, 0, 100, 60);
    part.SetTransparency(50);
    {
        Target target(300, 200);
        part.Draw(target.dc, nullptr);
        // Pixel (100, 80) is document point (50, 30), the middle of the box. Half of the white
        // shows through the red: 255 x 50 / 100 = 127.
        EXPECT_TRUE(Close(target.At(100, 80), 255, 127, 127)) << std::hex << target.At(100, 80);
        EXPECT_EQ(target.At(170, 80), qRgb(255, 255, 255));
    }
    ASSERT_EQ(part.draws, 2);
    // The address is kept to prove later that the same screen is still in use, and not an equal
    // one made again.
    const CScreen* cached = part.GetDrawImage().GetScreen();
    ASSERT_NE(cached, nullptr);

    part.Move(70, 40);
    Target target(300, 200);
    part.Draw(target.dc, nullptr);
    EXPECT_EQ(part.draws, 2);
    EXPECT_EQ(part.GetDrawImage().GetScreen(), cached);
    // The move by (70, 40) takes the middle of the box from pixel (100, 80) to (170, 140).
    EXPECT_TRUE(Close(target.At(170, 140), 255, 127, 127)) << std::hex << target.At(170, 140);
    EXPECT_EQ(target.At(100, 80), qRgb(255, 255, 255));
}

TEST_F(RenderCacheTest, OnePixelResizeAndZoomChangesRenderAgain)
{
    BoxPart part(0, 0, 100, 60);
    // Softness alone, without transparency, is enough to send the part through the cache.
    part.SetSoftness(4);
    Target target(400, 300);
    part.Draw(target.dc, nullptr);
    ASSERT_EQ(part.draws, 2);

    // Moves the second corner one unit to the right. The box is then 101 units wide, and 5 units
    // of margin on either side make 111 pixels, or 222 at zoom 2.
    part.MoveHandle(nullptr, 1, 1, 0);
    part.Draw(target.dc, nullptr);
    EXPECT_EQ(part.draws, 4);
    EXPECT_EQ(part.CachedSize().cx, 111);

    target.Zoom(2);
    part.Draw(target.dc, nullptr);
    EXPECT_EQ(part.draws, 6);
    EXPECT_EQ(part.CachedSize().cx, 222);

    // The cache holds one rendering, and the zoomed one has replaced that of zoom 1. The first
    // paint therefore renders again and the second finds it: 6 + 2 = 8.
    target.Zoom(1);
    part.Draw(target.dc, nullptr);
    part.Draw(target.dc, nullptr);
    EXPECT_EQ(part.draws, 8);
}

TEST_F(RenderCacheTest, PrinterRenderingsReplaceTheCacheAndScreenPaintsDuringAPrintJobStoreNothing)
{
    BoxPart part(0, 0, 100, 60);
    part.SetTransparency(30);
    Target screen(300, 200);
    part.Draw(screen.dc, nullptr);
    EXPECT_EQ(part.CachedSize().cx, 110);

    Target printer(700, 500);
    printer.dc.SetPrinting(true);
    printer.Zoom(3);
    // The flag on the dc marks one target as a printer, while this one says that a print job is
    // running. It is the latter that keeps a screen paint from storing its rendering.
    services.printing = true;
    part.Draw(printer.dc, nullptr);
    EXPECT_EQ(part.draws, 4);
    EXPECT_EQ(part.CachedSize().cx, 330);

    // A screen repaint while the job runs renders but keeps the printer's rendering.
    part.Draw(screen.dc, nullptr);
    EXPECT_EQ(part.draws, 6);
    EXPECT_EQ(part.CachedSize().cx, 330);
    part.Draw(printer.dc, nullptr);
    // The printer's rendering of 330 pixels outlived the screen paint, so this page paint adds
    // nothing to the count.
    EXPECT_EQ(part.draws, 6);

    services.printing = false;
    part.Draw(screen.dc, nullptr);
    EXPECT_EQ(part.draws, 8);
    // With the job over, the screen paint misses the 330 pixel rendering and puts its own of 110
    // in its place.
    EXPECT_EQ(part.CachedSize().cx, 110);
}

TEST_F(RenderCacheTest, LargeScreenRenderingIsMadeAtHalfSizeAndBlendedInBlocks)
{
    // The outer box with its 5-unit margin is 2000 x 1000 pixels.
    BoxPart part(0, 0, 1990, 990);
    part.SetTransparency(40);
    // Origin (5, 5) puts the corner of the margin on pixel (0, 0), so the blocks of the halved
    // rendering begin at even pixels.
    Target target(2000, 1000, 5, 5);
    part.Draw(target.dc, nullptr);
    const SIZE size = part.CachedSize();
    EXPECT_EQ(size.cx, 1000);
    EXPECT_EQ(size.cy, 500);
    ASSERT_NE(part.GetDrawImage().GetScreen(), nullptr);
    EXPECT_EQ(part.GetDrawImage().GetScreen()->GetImageDib()->biWidth, 1000);

    // At factor 2 one pixel of the rendering covers a block of 2 x 2 target pixels, so the four
    // pixels of a block must be equal across the whole target.
    int differing = 0;
    for (int y = 0; y < 1000; y += 2)
        for (int x = 0; x < 2000; x += 2) {
            const QRgb corner = target.At(x, y);
            if (target.At(x + 1, y) != corner || target.At(x, y + 1) != corner ||
                target.At(x + 1, y + 1) != corner)
                ++differing;
        }
    EXPECT_EQ(differing, 0);
    // 40 percent of the white shows through: 255 x 40 / 100 = 102.
    EXPECT_TRUE(Close(target.At(1000, 500), 255, 102, 102)) << std::hex << target.At(1000, 500);

    // The same part for a printer is rendered whole.
    Target printer(2000, 1000, 5, 5);
    // 2000 x 1000 pixels of 4 bytes lie well below the 32 MiB that bound a printer's rendering, so
    // the halved one no longer matches and is replaced.
    printer.dc.SetPrinting(true);
    part.Draw(printer.dc, nullptr);
    EXPECT_EQ(part.CachedSize().cx, 2000);
}

TEST_F(RenderCacheTest, PartlyVisibleBoxesBlendOnlyInsideTheClip)
{
    struct Case
    {
        double right, bottom; // the factor 2 case is larger than the screen limit
        int clipLeft, clipTop;
    };
    // The second clip starts at the odd pixels 1001 and 501, in the middle of a 2 x 2 block. A
    // blend rounded out to whole blocks would colour pixel 1000, which must stay white.
    for (const Case& c : {Case{100, 60, 80, 40}, Case{1990, 990, 1001, 501}}) {
        BoxPart part(0, 0, c.right, c.bottom);
        part.SetTransparency(50);
        Target target(2000, 1000, 5, 5);
        // The clip is given in document units. With the origin at 5, pixel 80 is unit 75, hence
        // the subtraction.
        target.dc.IntersectClipRect(c.clipLeft - 5, c.clipTop - 5, 3000, 3000);
        part.Draw(target.dc, nullptr);
        EXPECT_EQ(target.At(c.clipLeft - 1, c.clipTop + 5), qRgb(255, 255, 255)) << c.right;
        EXPECT_EQ(target.At(c.clipLeft + 5, c.clipTop - 1), qRgb(255, 255, 255)) << c.right;
        EXPECT_TRUE(Close(target.At(c.clipLeft + 2, c.clipTop + 2), 255, 127, 127))
            << c.right << " " << std::hex << target.At(c.clipLeft + 2, c.clipTop + 2);
        // Clipped away entirely, the rendering is still made and kept.
        EXPECT_FALSE(part.GetDrawImage().IsEmpty());
    }
}

TEST_F(RenderCacheTest, ClonesStartWithAnEmptyCache)
{
    BoxPart part(0, 0, 100, 60);
    part.SetTransparency(20);
    Target target(300, 200);
    part.Draw(target.dc, nullptr);
    ASSERT_FALSE(part.GetDrawImage().IsEmpty());

    BoxPart copy(part);
    EXPECT_TRUE(copy.GetDrawImage().IsEmpty());
    copy.Draw(target.dc, nullptr);
    // The copy counts from 0, so 2 is one full rendering of its own, made although the original
    // holds one of the same size.
    EXPECT_EQ(copy.draws, 2);
}

TEST_F(RenderCacheTest, BandedRenderingMatchesADirectDrawing)
{
    // 1200 x 1200 pixels of a 32-bit printer take two bands; stripes cross the band border.
    auto paint = [](platform::DeviceContext& dc) {
        // Each stripe starts 97 pixels below the one before and is 83 high, with a colour of its
        // own, so a band that is shifted or left out changes the image.
        for (int i = 0; i < 12; ++i)
            dc.FillSolidRect(RECT{i * 100, i * 97, i * 100 + 150, i * 97 + 83}, RGB(20 * i, 0, 200));
    };
    Target direct(1200, 1200, 0, 0);
    paint(direct.dc);

    Target composited(1200, 1200, 0, 0);
    composited.dc.SetPrinting(true);
    int renders = 0;
    // Neither find nor store is set, so nothing is looked up and nothing can be kept.
    RenderCacheRequest request;
    request.box = RECT{0, 0, 1200, 1200};
    request.render = [&](platform::DeviceContext& dc) {
        ++renders;
        paint(dc);
    };
    const RenderCacheOutcome outcome = DrawThroughRenderCache(composited.dc, request);
    EXPECT_TRUE(outcome.rendered);
    EXPECT_FALSE(outcome.stored);
    // Two bands, each painted twice.
    EXPECT_EQ(renders, 4);
    // Compared without tolerance: the request asks for no transparency or softening, so the
    // composited road must not change a single pixel.
    EXPECT_EQ(composited.image, direct.image);
}

TEST_F(RenderCacheTest, SoftEdgesFadeTheRimButNotTheMiddle)
{
    BoxPart hard(0, 0, 200, 200);
    // One percent of transparency sends the hard box through the cache as well, so that the two
    // differ in softness only. It lets through 255 / 100 = 2.55 of the white, hence the 3 expected
    // in green and blue.
    hard.SetTransparency(1);
    BoxPart soft(0, 0, 200, 200);
    soft.SetTransparency(1);
    soft.SetSoftness(20);
    Target a(400, 400);
    Target b(400, 400);
    hard.Draw(a.dc, nullptr);
    soft.Draw(b.dc, nullptr);
    EXPECT_TRUE(Close(a.At(51, 150), 255, 3, 3));
    // Pixel 51 lies one unit inside the left edge, where the fade must let clearly more white
    // through. Pixel (150, 150) is the centre of the box and must stay nearly solid.
    EXPECT_GT(qGreen(b.At(51, 150)), 60);
    EXPECT_LT(qGreen(b.At(150, 150)), 40) << std::hex << b.At(150, 150);
}

} // namespace

TEST_F(RenderCacheTest, APartFarLargerThanTheTargetBlendsOnlyWhatTheTargetShows)
{
    // 5e8 device pixels a side: the rendering is reduced by 2^19, and a blend rounded out to whole
    // blocks would need hundreds of gigabytes. Only the target's 96 x 72 pixels are blended.
    BoxPart part(-2.5e7, -2.5e7, 2.5e7, 2.5e7);
    part.SetTransparency(50);
    Target target(96, 72, 48, 36);
    target.Zoom(10);
    part.Draw(target.dc, nullptr);
    EXPECT_EQ(part.draws, 2);
    // Three corners of the target and the pixel at the document origin. The box reaches far beyond
    // the target, so each of them must be blended.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{95, 71}, std::pair{48, 36}, std::pair{95, 0}})
        EXPECT_TRUE(Close(target.At(x, y), 255, 127, 127))
            << x << "," << y << " " << std::hex << target.At(x, y);
}

TEST_F(RenderCacheTest, ALongThinTransparentPartIsDrawnThoughNoBitmapIsThatLong)
{
    // 40010 x 12 pixels with the margin: within the pixel limit, but longer than a bitmap can be.
    BoxPart part(0, 0, 40000, 2);
    part.SetTransparency(50);
    Target target(400, 20, 5, 5);
    ASSERT_NO_THROW(part.Draw(target.dc, nullptr));
    EXPECT_TRUE(Close(target.At(100, 6), 255, 127, 127)) << std::hex << target.At(100, 6);
    // 40010 x 12 is only 480,120 pixels, so the length alone forces the halving to 20005.
    EXPECT_EQ(part.CachedSize().cx, 20005);
}

namespace {

// A render cache of one rendering, as a part keeps it.
struct OneRendering
{
    // width and height are the size of the whole rendering and serve as the key. The screen may be
    // smaller than that when it holds only a piece.
    std::unique_ptr<CScreen> screen;
    int width = 0;
    int height = 0;
};

// A request of part's drawing over the box (-260, -260)-(260, 260) through cache.
RenderCacheRequest RequestFor(CKxParts& part, OneRendering& cache)
{
    RenderCacheRequest request;
    // The figures lie within 200 units across and 150 down from the origin. The rest is room for
    // outlines, arrows, turned corners and soft edges.
    request.box = RECT{-260, -260, 260, 260};
    // The callbacks hold references, so the part and the cache must outlive the request.
    request.render = [&part](platform::DeviceContext& dc) { part.Draw(dc, nullptr); };
    // The size alone decides about a hit. That suffices because the tests do not alter a part
    // between two paints through the same cache.
    request.find = [&cache](int width, int height) {
        return cache.width == width && cache.height == height ? cache.screen.get() : nullptr;
    };
    request.store = [&cache](const CScreen& screen, int width, int height) {
        cache.screen = std::make_unique<CScreen>();
        cache.width = width;
        cache.height = height;
        return cache.screen->CopyFrom(screen);
    };
    return request;
}

// A 320 x 240 target of 0.1 mm units at zoom percent on a 96 dpi screen with the document point centre
// in its middle, over a background that differs from pixel to pixel.
struct ZoomedTarget
{
    static constexpr int width = 320;
    static constexpr int height = 240;

    ZoomedTarget(int zoom, DPoint centre) : image(width, height, QImage::Format_RGB32), dc(image)
    {
        // 96 * zoom / 100 is computed in whole numbers, as for the viewport extent below, so
        // origin and mapping agree. At 10000 percent it gives 9600 pixels for 254 units, about
        // 37.8 pixels per unit.
        const double scale = 96 * zoom / 100 / 254.0;
        // On a plain background, a blend that took its target pixel from a neighbouring place
        // would go unnoticed.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, qRgb(x * 7 % 256, y * 5 % 256, (x + y) % 256));
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(254, 254);
        dc.SetViewportExt(96 * zoom / 100, 96 * zoom / 100);
        // Shifts the origin so that centre falls on the middle pixel: for x = -200 at 10000
        // percent it is 160 + 7559 = 7719.
        dc.SetViewportOrg(width / 2 - static_cast<int>(std::lround(centre.x * scale)),
                          height / 2 - static_cast<int>(std::lround(centre.y * scale)));
    }

    // The pixels that differ from other's.
    int Differing(const ZoomedTarget& other) const
    {
        int count = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                count += image.pixel(x, y) != other.image.pixel(x, y);
        return count;
    }

    QImage image;
    platform::DeviceContext dc;
};

FILL_STYLE GradientFill()
{
    // The braces set the fields to zero, so the first stop stays at position 0 and the two stops
    // span 0 to 100.
    FILL_STYLE fill{};
    fill.kind = 3;
    fill.gradientKind = 1;
    fill.gradientAngle = 30;
    fill.stopCount = 2;
    fill.stopPositions[1] = 100;
    fill.stopColors[0] = RGB(200, 40, 40);
    fill.stopColors[1] = RGB(40, 40, 200);
    fill.repeatCount = 1;
    return fill;
}

FILL_STYLE HatchFill()
{
    FILL_STYLE fill{};
    fill.kind = 2;
    fill.hatchKind = 5;
    fill.color = RGB(30, 160, 30);
    fill.hatchColor = RGB(250, 250, 0);
    return fill;
}

LINE_STYLE DashedLine(double width)
{
    LINE_STYLE line{};
    line.kind = 3;
    line.width = width;
    line.color = RGB(20, 20, 120);
    return line;
}

// A null line sets no line attribute, which leaves the figure with the outline it starts with.
std::unique_ptr<CKxParts> Figure(int kind, const FILL_STYLE& fill, double angle, const LINE_STYLE* line)
{
    auto figure = std::make_unique<CKxFigParts>();
    const DPoint corners[2] = {{-200, -150}, {200, 150}};
    figure->SetStoredPoints(corners, 2);
    figure->SetShapeKind(kind);
    figure->SetAttribute(KXATTR_FILL, &fill, nullptr);
    if (line)
        figure->SetAttribute(KXATTR_LINE, line, nullptr);
    figure->SetAngle(angle);
    return figure;
}

std::unique_ptr<CKxParts> Curve()
{
    // The curve starts at (-200, 0), the point on which its case centres the view.
    auto curve = std::make_unique<CKxBezierParts>();
    curve->AddPoint(-200, 0);
    curve->AddPoint(-100, -150);
    curve->AddPoint(100, 150);
    curve->AddPoint(200, 0);
    const LINE_STYLE line = DashedLine(12);
    curve->SetAttribute(KXATTR_LINE, &line, nullptr);
    return curve;
}

std::unique_ptr<CKxParts> Segment()
{
    auto segment = std::make_unique<CKxLineParts>();
    segment->AddPoint(-200, -150);
    // Moves the far end by (400, 300) from (-200, -150) to (200, 150), where the view of the arrow
    // case is centred.
    segment->MoveHandle(nullptr, 1, 400, 300);
    const LINE_STYLE line = DashedLine(6);
    segment->SetAttribute(KXATTR_LINE, &line, nullptr);
    // Starts from the part's own arrow style, so that only the ends change.
    ARROW_STYLE arrow = segment->GetArrowStyle();
    arrow.ends = 2;
    segment->SetAttribute(KXATTR_ARROW, &arrow, nullptr);
    return segment;
}

} // namespace

TEST_F(RenderCacheTest, AZoomedInViewRendersOnlyWhatItShowsAndShowsWhatTheWholeRenderingWould)
{
    enum Shape
    {
        GradientEllipse,
        HatchedEllipse,
        TurnedHatchedRectangle,
        DashedRoundRectangle,
        ArrowLine,
        DashedCurve,
    };
    struct Case
    {
        const char* name;
        Shape shape;
        int zoom;
        DPoint centre; // the document point in the middle of the target
        int transparency;
        bool soften;
        int mode; // -1: SoftenMask
        int amount;
        bool overTarget = true;
    };
    // The views are centred on edges, where fill, outline and soft rim meet. For the ellipse with
    // half axes 200 and 150 the point at 45 degrees is (141, 106). At 10000 percent the box of 520
    // units is some 19,650 pixels wide, of which the target shows 320.
    const Case cases[] = {
        {"ellipse on its left edge", GradientEllipse, 10000, {-200, 0}, 30, true, -1, 10},
        {"ellipse on its left edge over white", GradientEllipse, 10000, {-200, 0}, 30, true, -1, 10, false},
        {"ellipse on its top edge", GradientEllipse, 10000, {0, -150}, 30, true, -1, 20},
        {"ellipse on its lower right arc", GradientEllipse, 7000, {141, 106}, 60, true, 0, 25},
        {"turned hatched rectangle", TurnedHatchedRectangle, 1500, {100, 100}, 20, true, 3, 20},
        {"rounded rectangle with a dashed outline", DashedRoundRectangle, 2500, {-195, -145}, 40, true, 1, 4},
        {"dashed line with an arrow", ArrowLine, 6000, {200, 150}, 50, false, -1, 0},
        {"dashed curve", DashedCurve, 8000, {-200, 0}, 30, true, 0, 50},
        // The box's lower right 78 x 78 of 196 x 196 pixels show.
        {"hatched ellipse partly on screen at 100 %", HatchedEllipse, 100, {476, 370}, 30, true, -1, 10},
    };
    const auto make = [](Shape shape) {
        const LINE_STYLE dashed = DashedLine(8);
        switch (shape) {
        case GradientEllipse:
            return Figure(KXFIG_ELLIPSE, GradientFill(), 0, nullptr);
        case HatchedEllipse:
            return Figure(KXFIG_ELLIPSE, HatchFill(), 0, &dashed);
        case TurnedHatchedRectangle:
            return Figure(KXFIG_RECTANGLE, HatchFill(), 30, nullptr);
        case DashedRoundRectangle:
            return Figure(KXFIG_ROUNDRECT, GradientFill(), 0, &dashed);
        case ArrowLine:
            return Segment();
        // The last shape leaves the switch and is made after it, so that each way through the
        // lambda returns a part.
        case DashedCurve:
            break;
        }
        return Curve();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CKxParts> part = make(c.shape);
        // Builds equal requests that differ only in their cache, so a difference between the
        // images can come only from what was kept.
        const auto request = [&](OneRendering& cache) {
            RenderCacheRequest r = RequestFor(*part, cache);
            r.transparency = c.transparency;
            r.soften = c.soften;
            r.softenShape = c.mode;
            r.softenAmount = c.amount;
            r.blendOverTarget = c.overTarget;
            return r;
        };
        OneRendering pieceCache;
        ZoomedTarget piece(c.zoom, c.centre);
        // With an empty cache and a view of part of the box, just a piece is rendered and stored.
        const RenderCacheOutcome first = DrawThroughRenderCache(piece.dc, request(pieceCache));
        EXPECT_TRUE(first.partial);
        ASSERT_TRUE(first.blended);

        // A view off the piece a cache keeps renders the whole, as every view did before.
        OneRendering wholeCache;
        // The seeded screen has the key of the right size but covers only pixel (0, 0). find
        // therefore answers it, the view lies outside its piece, and the whole is rendered. An
        // empty cache would lead to a piece again, and the test would compare two pieces.
        wholeCache.screen = std::make_unique<CScreen>();
        ASSERT_TRUE(wholeCache.screen->Create(1, 1, true));
        wholeCache.screen->SetPiece(RECT{0, 0, 1, 1});
        // Taken from the first outcome, because find matches only the exact size that
        // DrawThroughRenderCache asks for.
        wholeCache.width = first.size.width;
        wholeCache.height = first.size.height;
        ZoomedTarget whole(c.zoom, c.centre);
        const RenderCacheOutcome reference = DrawThroughRenderCache(whole.dc, request(wholeCache));
        EXPECT_TRUE(reference.rendered);
        EXPECT_FALSE(reference.partial);
        EXPECT_EQ(piece.Differing(whole), 0);
        // Two targets on which nothing was drawn would be equal as well. The comparison with an
        // untouched background proves that over 1000 of the 76,800 pixels were changed.
        EXPECT_GT(whole.Differing(ZoomedTarget(c.zoom, c.centre)), 1000);

        // The same view again takes the kept piece.
        ZoomedTarget again(c.zoom, c.centre);
        // pieceCache still holds the piece of the first paint, so this one must blend it without
        // rendering and give the same image.
        const RenderCacheOutcome warm = DrawThroughRenderCache(again.dc, request(pieceCache));
        EXPECT_FALSE(warm.rendered);
        EXPECT_EQ(again.Differing(whole), 0);
    }
}

TEST_F(RenderCacheTest, AViewOffTheKeptPieceRendersTheWholeOnceForTheViewsThatFollow)
{
    const std::unique_ptr<CKxParts> ellipse = Figure(KXFIG_ELLIPSE, GradientFill(), 0, nullptr);
    OneRendering cache;
    // One request and one cache serve the four views, so each outcome depends on the views before
    // it and their order matters.
    RenderCacheRequest request = RequestFor(*ellipse, cache);
    request.transparency = 30;
    request.soften = true;
    request.softenAmount = 10;
    struct View
    {
        DPoint centre;
        bool rendered, partial;
    };
    // The first view stores a piece and the second finds it. The third moves by 10 units, about
    // 378 pixels and more than the target's width of 320, so it leaves the piece and the whole is
    // rendered. The fourth looks at a distant place, but the whole covers it.
    for (const View& view : {View{{-200, 0}, true, true}, View{{-200, 0}, false, false},
                             View{{-190, 0}, true, false}, View{{150, 100}, false, false}}) {
        ZoomedTarget target(10000, view.centre);
        const RenderCacheOutcome outcome = DrawThroughRenderCache(target.dc, request);
        EXPECT_EQ(outcome.rendered, view.rendered) << view.centre.x << "," << view.centre.y;
        EXPECT_EQ(outcome.partial, view.partial) << view.centre.x << "," << view.centre.y;
    }
    ASSERT_NE(cache.screen, nullptr);
    // The stored bitmap is as wide as its key, so it is the whole rendering and no longer a piece.
    EXPECT_EQ(cache.screen->GetImageDib()->biWidth, cache.width);
}
