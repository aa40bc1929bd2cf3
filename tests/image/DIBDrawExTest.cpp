#include "image/DIB.h"

#include "image/DibTestSupport.h"
#include "platform/gdi/RecordingDeviceContext.h"
#include "records/ImageEffect.h"

#include <QImage>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

using namespace dibtest;

namespace {

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kGrey = 0x808080;

std::uint32_t At(const platform::RecordingDeviceContext& dc, int x, int y)
{
    return dc.Image().pixel(x, y) & 0xFFFFFF;
}

// A background that differs from pixel to pixel, so that a wrong raster operation shows.
std::uint32_t BackgroundAt(int x, int y)
{
    return static_cast<std::uint32_t>(((x * 29) & 0xFF) << 16 | ((y * 41) & 0xFF) << 8 |
                                      ((x + y) * 13 & 0xFF));
}

void PaintBackground(platform::RecordingDeviceContext& dc)
{
    QImage& image = const_cast<QImage&>(dc.Image());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, 0xFF000000u | BackgroundAt(x, y));
}

void Fill(platform::RecordingDeviceContext& dc, std::uint32_t rgb)
{
    const_cast<QImage&>(dc.Image()).fill(QColor::fromRgb(0xFF000000u | rgb));
}

// 4 x 4: red where (x + row) is even, green or blue elsewhere; rows stored bottom-up.
std::uint32_t Checker(int x, int row)
{
    if ((x + row) % 2 == 0)
        return kRed;
    return x < 2 ? kGreen : kBlue;
}

IMAGE_EFFECT TransparentRed()
{
    IMAGE_EFFECT effect = DefaultImageEffect();
    effect.transparentOn = 1;
    effect.transparentColors[0] = RGB(255, 0, 0);
    return effect;
}

void AttachChecker(CDIB& dib, int bits)
{
    const std::vector<std::uint32_t> table{kRed, kGreen, kBlue, 0xFFFFFF};
    const PixelFn pixel = bits == 24 ? PixelFn(Checker) : PixelFn([](int x, int row) -> std::uint32_t {
        const std::uint32_t c = Checker(x, row);
        return c == kRed ? 0u : c == kGreen ? 1u : 2u;
    });
    ASSERT_EQ(
        dib.Attach(MakeDib(4, 4, bits, pixel, bits == 24 ? std::vector<std::uint32_t>{} : table).release()),
        IMAGE_OK);
}

// Each image pixel becomes a 10 x 10 block at (10, 10).
constexpr RECT kTarget{10, 10, 50, 50};

std::uint32_t ImageAt(int x, int y)
{
    return Checker((x - 10) / 10, 3 - (y - 10) / 10);
}

bool InTarget(int x, int y)
{
    return x >= 10 && x < 50 && y >= 10 && y < 50;
}

} // namespace

TEST(DibDrawEx, RotatedRectRegion)
{
    CDIB dib;
    struct Case
    {
        int angle;
        bool made;
        RECT rect;
    };
    const RECT source{0, 0, 200, 100};
    const RECT exchanged{50, -50, 150, 150};
    for (const Case& c : {Case{0, false, source}, Case{180, false, source}, Case{-180, false, source},
                          Case{360, false, source}, Case{90, true, exchanged}, Case{-90, true, exchanged},
                          Case{450, true, exchanged}}) {
        SCOPED_TRACE(c.angle);
        RECT rect = source;
        platform::Region rgn;
        EXPECT_EQ(dib.MakeRotatedRectRgn(rgn, rect, c.angle), c.made);
        EXPECT_EQ(rect.left, c.rect.left);
        EXPECT_EQ(rect.top, c.rect.top);
        EXPECT_EQ(rect.right, c.rect.right);
        EXPECT_EQ(rect.bottom, c.rect.bottom);
        if (c.made) {
            RECT box{};
            rgn.GetRgnBox(&box);
            EXPECT_EQ(box.left, exchanged.left);
            EXPECT_EQ(box.bottom, exchanged.bottom);
        } else {
            EXPECT_TRUE(rgn.IsEmpty());
        }
    }

    // 30 degrees counter-clockwise: the top-right corner rises above the rectangle.
    RECT rect = source;
    platform::Region rgn;
    ASSERT_TRUE(dib.MakeRotatedRectRgn(rgn, rect, 30));
    RECT box{};
    rgn.GetRgnBox(&box);
    const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
    EXPECT_NEAR(box.top, 50 - 100 * s - 50 * c, 1.5);
    EXPECT_NEAR(box.bottom, 50 + 100 * s + 50 * c, 1.5);
    EXPECT_NEAR(box.left, 100 - 100 * c - 50 * s, 1.5);
    EXPECT_NEAR(box.right, 100 + 100 * c + 50 * s, 1.5);
    EXPECT_TRUE(rgn.PtInRegion(100, 50));
    EXPECT_FALSE(rgn.PtInRegion(199, 99)); // the bottom-right corner turned away
    EXPECT_TRUE(
        rgn.PtInRegion(static_cast<int>(100 + 90 * c - 40 * s), static_cast<int>(50 - 90 * s - 40 * c)));
}

TEST(DibDrawEx, TransparentMaskAndBlackOut)
{
    for (int bits : {24, 8, 4}) {
        SCOPED_TRACE(bits);
        CDIB dib;
        AttachChecker(dib, bits);
        IMAGE_EFFECT effect = TransparentRed();
        // An empty second slot does not stop the third from counting.
        effect.transparentColors[1] = kNoTransparentColor;
        effect.transparentColors[2] = RGB(0, 0, 255);
        DibView image(dib.m_hDib, DibView::Standard);
        ASSERT_TRUE(image);
        for (bool invert : {false, true}) {
            platform::GlobalBlock mask(CDIB::MakeTransparentMask(image, effect, invert));
            DibView view(mask.get(), DibView::Bits1);
            ASSERT_TRUE(view);
            EXPECT_EQ(view.width(), 4);
            EXPECT_EQ(view.height(), 4);
            EXPECT_EQ(view.colors()[invert ? 1 : 0].rgbRed, 0);
            EXPECT_EQ(view.colors()[invert ? 0 : 1].rgbRed, 255);
            for (int r = 0; r < 4; ++r)
                for (int x = 0; x < 4; ++x)
                    EXPECT_EQ(PixelAt(mask.get(), x, r), Checker(x, r) == kGreen ? 0u : 1u) << x << "," << r;
        }
        platform::GlobalBlock copy(CDIB::BlackOutColors(image, effect));
        DibView copyView(copy.get(), DibView::Standard);
        ASSERT_TRUE(copyView);
        for (int r = 0; r < 4; ++r)
            for (int x = 0; x < 4; ++x) {
                std::uint32_t v = PixelAt(copy.get(), x, r);
                if (bits != 24) {
                    const RGBQUAD q = copyView.colors()[v];
                    v = static_cast<std::uint32_t>(q.rgbRed) << 16 | q.rgbGreen << 8 | q.rgbBlue;
                }
                EXPECT_EQ(v, Checker(x, r) == kGreen ? kGreen : 0u) << x << "," << r;
            }
    }
}

TEST(DibDrawEx, TransparentColourShowsTheTargetPixelExactly)
{
    struct Case
    {
        int bits;
        bool printer;
        bool printInvert;
        WORD clipShape;
        bool mirrored; // a mapping that turns both axes over
    };
    for (const Case& c :
         {Case{24, false, false, 0, false}, Case{8, false, false, 0, false}, Case{24, true, true, 0, false},
          Case{24, true, false, 0, true}, Case{4, true, true, 0, true}}) {
        SCOPED_TRACE(testing::Message()
                     << c.bits << " bits, printer " << c.printer << ", invert " << c.printInvert << ", shape "
                     << c.clipShape << ", mirrored " << c.mirrored);
        CDIB dib;
        AttachChecker(dib, c.bits);
        platform::RecordingDeviceContext dc(60, 60);
        PaintBackground(dc);
        dc.SetPrinting(c.printer);
        // The caller's clip leaves out one corner block of the picture.
        platform::Region clip;
        clip.CreateRectRgn(0, 0, 60, 60);
        platform::Region corner;
        corner.CreateRectRgn(10, 10, 20, 20);
        clip.CombineRgn(clip, corner, RGN_DIFF);
        dc.SelectClipRgn(&clip);
        IMAGE_EFFECT effect = TransparentRed();
        effect.clipShape = c.clipShape;
        if (c.mirrored) {
            // The target lands on the same device pixels, and the picture is drawn back upright.
            dc.SetMapMode(MM_ANISOTROPIC);
            dc.SetWindowExt(60, 60);
            dc.SetViewportExt(-60, -60);
            dc.SetViewportOrg(60, 60);
        }
        dib.DrawEx(dc, kTarget, &effect, 0, 0, false, false, c.printInvert, 0, false, false);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x) {
                std::uint32_t expected = BackgroundAt(x, y);
                if (InTarget(x, y) && !(x < 20 && y < 20) && ImageAt(x, y) != kRed)
                    expected = ImageAt(x, y);
                ASSERT_EQ(At(dc, x, y), expected) << x << "," << y;
            }
    }
}

TEST(DibDrawEx, XorPassesShowThePictureInsideTheClipOnly)
{
    CDIB dib;
    AttachChecker(dib, 24);
    platform::RecordingDeviceContext dc(60, 60);
    PaintBackground(dc);
    dc.SetPrinting(true);
    platform::Region clip;
    clip.CreateRectRgn(0, 0, 30, 60);
    platform::Region lower;
    lower.CreateRectRgn(0, 40, 60, 60);
    clip.CombineRgn(clip, lower, RGN_OR); // an L: its box covers the whole picture
    dc.SelectClipRgn(&clip);
    dib.DrawEx(dc, kTarget, nullptr, 0, 0, false, false, true, 0, false, false);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool inClip = x < 30 || y >= 40;
            const std::uint32_t expected = InTarget(x, y) && inClip ? ImageAt(x, y) : BackgroundAt(x, y);
            ASSERT_EQ(At(dc, x, y), expected) << x << "," << y;
        }
}

TEST(DibDrawEx, TurnedPictureCoversExactlyItsQuad)
{
    struct Case
    {
        int angle;
        int flags;
        WORD clipShape;
        int scale; // device pixels per logical unit
        bool printer;
    };
    for (const Case& c : {Case{30, 0, 0, 1, false}, Case{90, 0, 0, 1, false}, Case{135, 1, 0, 1, false},
                          Case{200, 3, 0, 1, false}, Case{-60, 2, 0, 1, false}, Case{180, 0, 0, 1, false},
                          Case{30, 0, 0, 2, false}, Case{30, 0, 0, 2, true}, Case{270, 1, 0, 2, false}}) {
        SCOPED_TRACE(testing::Message() << c.angle << " degrees, flags " << c.flags << ", scale " << c.scale
                                        << ", printer " << c.printer);
        CDIB dib;
        ASSERT_EQ(dib.Attach(MakeDib(120, 60, 24, [](int, int) { return kRed; }).release()), IMAGE_OK);
        platform::RecordingDeviceContext dc(200, 200);
        Fill(dc, kGrey);
        dc.SetPrinting(c.printer);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(1, 1);
        dc.SetViewportExt(c.scale, c.scale);
        const RECT target{40 / c.scale, 70 / c.scale, 160 / c.scale, 130 / c.scale};
        IMAGE_EFFECT effect = DefaultImageEffect();
        effect.clipShape = c.clipShape;
        dib.DrawEx(dc, target, c.clipShape ? &effect : nullptr, c.flags, c.angle, false, false, false, 0,
                   false, false);
        const double a = c.angle * std::numbers::pi / 180;
        const double cx = 100, cy = 100, halfW = 60, halfH = 30;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                // Back into the unturned rectangle's frame (counter-clockwise on the screen).
                const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                const double u = dx * std::cos(a) - dy * std::sin(a);
                const double v = dx * std::sin(a) + dy * std::cos(a);
                if (std::abs(u) < halfW - 3 && std::abs(v) < halfH - 3) {
                    ASSERT_EQ(At(dc, x, y), kRed) << x << "," << y;
                } else if (std::abs(u) > halfW + 3 || std::abs(v) > halfH + 3) {
                    ASSERT_EQ(At(dc, x, y), kGrey) << x << "," << y;
                }
            }
        EXPECT_EQ(dib.m_hCache, nullptr);
        EXPECT_EQ(dc.GetMapMode(), MM_ANISOTROPIC);
    }
}

TEST(DibDrawEx, CachedTurnStaysWithTheImage)
{
    CDIB dib;
    AttachChecker(dib, 24);
    platform::RecordingDeviceContext dc(60, 60);
    dib.DrawEx(dc, kTarget, nullptr, 0, 90, false, false, false, 0, false, true);
    const platform::HGLOBAL cached = dib.m_hCache;
    ASSERT_NE(cached, nullptr);
    dib.DrawEx(dc, kTarget, nullptr, 0, 90, false, false, false, 0, false, true);
    EXPECT_EQ(dib.m_hCache, cached);
    EXPECT_EQ(At(dc, 15, 15), kRed); // top-left of the turned picture: the old top-right corner
}

TEST(DibDrawEx, MaskIsFlippedWithThePictureAndBlendedOverWhite)
{
    // 2 x 1: red left, green right; the mask hides the right pixel.
    CDIB dib;
    platform::GlobalBlock image = MakeDib(2, 1, 24, [](int x, int) { return x == 0 ? kRed : kGreen; });
    platform::GlobalBlock mask = MakeDib(2, 1, 8, [](int x, int) { return x == 0 ? 255u : 0u; });
    MASK_INFO info{mask.get(), static_cast<DWORD>(mask.size()), 2, 1};
    ASSERT_EQ(dib.Attach(image.release(), &info), IMAGE_OK);
    mask.release();
    for (int flags : {0, CDIB::kFlipHorizontal}) {
        SCOPED_TRACE(flags);
        platform::RecordingDeviceContext dc(40, 20);
        Fill(dc, kGrey);
        dib.DrawEx(dc, RECT{0, 0, 40, 20}, nullptr, flags, 0, false, false, false, 0, false, false);
        EXPECT_EQ(At(dc, 5, 10), flags ? 0xFFFFFFu : kRed);
        EXPECT_EQ(At(dc, 35, 10), flags ? kRed : 0xFFFFFFu);
    }
}

TEST(DibDrawEx, MaskIsTurnedWithThePictureForTransparentColours)
{
    CDIB dib;
    platform::GlobalBlock image = MakeDib(2, 1, 24, [](int x, int) { return x == 0 ? kRed : kGreen; });
    platform::GlobalBlock mask = MakeDib(2, 1, 8, [](int x, int) { return x == 0 ? 255u : 0u; });
    MASK_INFO info{mask.get(), static_cast<DWORD>(mask.size()), 2, 1};
    ASSERT_EQ(dib.Attach(image.release(), &info), IMAGE_OK);
    mask.release();
    IMAGE_EFFECT effect = DefaultImageEffect();
    effect.transparentOn = 1;
    effect.transparentColors[0] = RGB(0, 0, 255); // not in the picture
    platform::RecordingDeviceContext dc(80, 80);
    Fill(dc, kGrey);
    // Turned a quarter counter-clockwise the hidden right pixel goes to the top.
    dib.DrawEx(dc, RECT{20, 30, 60, 50}, &effect, 0, 90, false, false, false, 0, false, false);
    EXPECT_EQ(At(dc, 40, 30), 0xFFFFFFu);
    EXPECT_EQ(At(dc, 40, 50), kRed);
    EXPECT_EQ(At(dc, 25, 40), kGrey);
}

namespace {

// The darkest grey level in column x between rows top and bottom.
int Darkest(const QImage& image, int x, int top, int bottom)
{
    int darkest = 255;
    for (int y = top; y < bottom; ++y)
        darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

} // namespace

// A photo of 1600 x 1200 with a horizon 6 pixels thick shown at about an eighth of its size: every copy
// shows the horizon, wherever it lies and whatever its size, on the screen and on paper alike.
TEST(DibDrawEx, AReducedPictureKeepsItsThinLinesOnTheScreenAndOnPaper)
{
    auto block =
        MakeDib(1600, 1200, 24, [](int, int row) { return row >= 597 && row < 603 ? 0x202020u : 0xFFFFFFu; });
    CDIB dib;
    ASSERT_EQ(dib.Attach(block.get()), IMAGE_OK);
    block.release();
    // The effect road and the plain one (thumbnails and swatches), and the inverting print passes.
    enum Road { kEffect, kPlain, kInverted };
    for (const Road road : {kEffect, kPlain, kInverted}) {
        for (bool paper : {false, true}) {
            if (road == kInverted && !paper)
                continue;
            for (int height = 140; height < 160; ++height) {
                SCOPED_TRACE(testing::Message() << height << " road " << road << (paper ? " paper" : " screen"));
                QImage page(220, 200, QImage::Format_RGB32);
                page.fill(Qt::white);
                {
                    platform::DeviceContext dc(page);
                    dc.SetPrinting(paper);
                    const int top = height % 7;
                    const RECT rect{10, top, 10 + height * 4 / 3, top + height};
                    if (road == kPlain)
                        dib.Draw(dc, rect, false, false);
                    else
                        dib.DrawEx(dc, rect, nullptr, 0, 0, false, false, road == kInverted, 0, false, false);
                }
                EXPECT_LT(Darkest(page, 50, 0, 200), 235);
            }
        }
    }
}

namespace {

// A device mapping of 0.1 mm units as the views and the print bands set it.
struct UnitMapping
{
    bool printer;
    int viewportExt; // per 25400 units
    POINT windowOrg;
    POINT viewportOrg;
};

constexpr int kUnitsPerInchTimes100 = 25400;

double PixelsPerUnit(const UnitMapping& m)
{
    return static_cast<double>(m.viewportExt) / kUnitsPerInchTimes100;
}

// How far each edge of the picture drawn turned lies outside the edge of the true turned rectangle, in
// mm (negative: inside), in the order right, left, bottom, top of the unturned picture. Measured over
// the middle of each edge from the red area in a strip 2 mm either side of it, so a fraction of a pixel
// shows.
std::array<double, 4> TurnedEdgeOffsets(const UnitMapping& m, const RECT& target, int angle)
{
    CDIB dib;
    // 20 pixels a mm: a pixel of the picture is well under the tolerance.
    EXPECT_EQ(dib.Attach(MakeDib(600, 400, 24, [](int, int) { return kRed; }).release()), IMAGE_OK);
    const double scale = PixelsPerUnit(m);
    const double cx = (target.left + target.right) / 2.0, cy = (target.top + target.bottom) / 2.0;
    const double halfW = (target.right - target.left) / 2.0, halfH = (target.bottom - target.top) / 2.0;
    const double reach = halfW + halfH + 40;
    // The device pixel the image's first one stands for.
    const int left = static_cast<int>(std::floor((cx - reach - m.windowOrg.x) * scale)) + m.viewportOrg.x;
    const int top = static_cast<int>(std::floor((cy - reach - m.windowOrg.y) * scale)) + m.viewportOrg.y;
    const int side = static_cast<int>(std::ceil(2 * reach * scale)) + 2;
    platform::RecordingDeviceContext dc(side, side);
    Fill(dc, 0);
    dc.SetPrinting(m.printer);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(kUnitsPerInchTimes100, kUnitsPerInchTimes100);
    dc.SetViewportExt(m.viewportExt, m.viewportExt);
    dc.SetWindowOrg(m.windowOrg.x, m.windowOrg.y);
    dc.SetViewportOrg(m.viewportOrg.x - left, m.viewportOrg.y - top);
    // Turned over black on black: a pixel's red is how much of it the picture covers, smoothed or not.
    dib.DrawEx(dc, target, nullptr, 0, angle, false, false, false, 0, true, false);

    const double a = angle * std::numbers::pi / 180;
    constexpr double kStrip = 20; // units either side of an edge
    std::array<double, 4> area{};
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double cover = (At(dc, x, y) >> 16) / 255.0;
            if (cover == 0)
                continue;
            // The pixel's centre in units, back into the unturned rectangle's frame.
            const double dx = (x + left + 0.5 - m.viewportOrg.x) / scale + m.windowOrg.x - cx;
            const double dy = (y + top + 0.5 - m.viewportOrg.y) / scale + m.windowOrg.y - cy;
            const double u = dx * std::cos(a) - dy * std::sin(a);
            const double v = dx * std::sin(a) + dy * std::cos(a);
            const bool middleOfSide = std::abs(v) < 0.6 * halfH, middleOfTop = std::abs(u) < 0.6 * halfW;
            if (middleOfSide && std::abs(u - halfW) < kStrip)
                area[0] += cover;
            if (middleOfSide && std::abs(u + halfW) < kStrip)
                area[1] += cover;
            if (middleOfTop && std::abs(v - halfH) < kStrip)
                area[2] += cover;
            if (middleOfTop && std::abs(v + halfH) < kStrip)
                area[3] += cover;
        }
    const double unitsPerPixelSquared = 1 / (scale * scale);
    std::array<double, 4> offsets{};
    for (int i = 0; i < 4; ++i) {
        const double length = 2 * 0.6 * (i < 2 ? halfH : halfW);
        offsets[static_cast<std::size_t>(i)] =
            (area[static_cast<std::size_t>(i)] * unitsPerPixelSquared / length - kStrip) / 10;
    }
    return offsets;
}

// A page printed in bands as the print does: the page's logical extent (0.1 mm, divided among the tiles
// when it is printed enlarged) mapped onto its pixels, each band a bitmap of the page's width whose
// viewport starts at the band's first row.
struct BandedPage
{
    SIZE extent;
    int cx;
    int cy;
    int rows;
};

BandedPage A4Bands(int dpi, int tiles)
{
    constexpr int kPaperX = 2100, kPaperY = 2970;
    constexpr int kPrintableX = 2032, kPrintableY = 2902, kMargin = 30;
    BandedPage page{};
    page.extent = SIZE{kPaperX, kPaperY};
    if (tiles > 1) {
        // The tile's share of the page, its overlap margins taken off the printable area.
        const double sx = static_cast<double>((kPrintableX - 6 * kMargin) * tiles) / kPaperX;
        const double sy = static_cast<double>((kPrintableY - 6 * kMargin) * tiles) / kPaperY;
        page.extent =
            SIZE{static_cast<LONG>(std::lround(kPaperX / sx)), static_cast<LONG>(std::lround(kPaperY / sy))};
    }
    page.cx = static_cast<int>(std::lround(kPaperX * dpi / 254.0));
    page.cy = static_cast<int>(std::lround(kPaperY * dpi / 254.0));
    // Bands of about 5 MB of 32-bit pixels.
    const std::int64_t count = std::int64_t{page.cx} * page.cy * 4 / 5242880 + 1;
    page.rows = static_cast<int>((page.cy + count - 1) / count);
    return page;
}

void MapBand(platform::DeviceContext& dc, const BandedPage& page, int firstRow)
{
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(page.extent.cx, page.extent.cy);
    dc.SetViewportExt(page.cx, page.cy);
    dc.SetViewportOrg(0, -firstRow);
    dc.SetWindowOrg(0, 0);
}

} // namespace

// A photo of 30 x 20 mm turned in the view at 100 % and 200 % shows its edges where paper has them, at
// two places on the page: at 100 % a unit of 0.1 mm is well under a pixel.
TEST(DibDrawEx, TurnedPictureEdgesOnTheScreenLieWhereThePrintHasThem)
{
    const UnitMapping print{true, 60000, {-123, 57}, {0, -1210}};
    const UnitMapping screens[] = {UnitMapping{false, 9600, {-5500, -5500}, {-1843, -2021}},
                                   UnitMapping{false, 19200, {-5500, -5500}, {-3685, -4043}}};
    for (const int angle : {33, 147, -33, 200}) {
        for (const RECT& target : {RECT{1237, 1413, 1537, 1613}, RECT{-411, 2008, -110, 2207}}) {
            const std::array<double, 4> paper = TurnedEdgeOffsets(print, target, angle);
            for (const UnitMapping& screen : screens) {
                SCOPED_TRACE(testing::Message() << angle << " degrees at " << target.left << "," << target.top
                                                << ", zoom " << screen.viewportExt / 96 << " %");
                const std::array<double, 4> shown = TurnedEdgeOffsets(screen, target, angle);
                for (std::size_t i = 0; i < 4; ++i)
                    EXPECT_NEAR(shown[i], paper[i], 0.15) << "edge " << i;
            }
        }
    }
}

TEST(DibDrawEx, TurnedPictureKeepsEveryBandsEdgeRowsAndColumns)
{
    struct Case
    {
        int dpi;
        int tiles; // 1: the page as it is; n: one of n x n tiles
    };
    std::vector<Case> cases;
    for (int dpi : {300, 800, 1200, 1440})
        for (int tiles : {1, 2, 3, 4})
            cases.push_back(Case{dpi, tiles});
    CDIB dib;
    for (const Case& c : cases) {
        const BandedPage page = A4Bands(c.dpi, c.tiles);
        // The bitmaps are kept from band to band, as the print keeps them.
        platform::RecordingDeviceContext full(page.cx, page.rows);
        platform::RecordingDeviceContext last(page.cx, page.cy - (page.cy - 1) / page.rows * page.rows);
        const LONG w = page.extent.cx, h = page.extent.cy;
        // A photo within the tile, and one reaching past it on every side.
        const RECT targets[] = {{w / 7, h / 5, w - w / 7, h - h / 5}, {-w / 2, -h / 3, w + w / 3, h + h / 2}};
        for (const RECT& target : targets) {
            SCOPED_TRACE(testing::Message() << c.dpi << " dpi, " << c.tiles << " tiles, target "
                                            << target.left << "," << target.top);
            std::vector<int> lost;
            for (int firstRow = 0; firstRow < page.cy; firstRow += page.rows) {
                const int rows = std::min(page.rows, page.cy - firstRow);
                platform::RecordingDeviceContext& dc = rows == page.rows ? full : last;
                const int saved = dc.SaveDC();
                dc.SetPrinting(true);
                MapBand(dc, page, firstRow);
                RECT deviceTarget = target;
                dc.LPtoDP(&deviceTarget);
                platform::Region whole;
                const RECT wide{-64, -64, page.cx + 64, rows + 64};
                ASSERT_TRUE(dib.MakeRotatedRectRgn(whole, deviceTarget, 33, &wide));
                RECT draw = target;
                ASSERT_TRUE(dib.ClipToRotatedRect(dc, target, draw, 33));
                platform::Region clip;
                ASSERT_EQ(dc.GetClipRgn(clip), 1);
                const QRect edges[] = {{0, 0, page.cx, 1},
                                       {0, rows - 1, page.cx, 1},
                                       {0, 0, 1, rows},
                                       {page.cx - 1, 0, 1, rows}};
                for (const QRect& edge : edges) {
                    if ((clip.ToQRegion() & edge) != (whole.ToQRegion() & edge)) {
                        lost.push_back(firstRow);
                        break;
                    }
                }
                dc.RestoreDC(saved);
            }
            EXPECT_TRUE(lost.empty()) << lost.size() << " bands lose edge pixels, the first at row "
                                      << (lost.empty() ? -1 : lost.front());
        }
    }
}
