#include "image/DibTestSupport.h"

#include "image/DIB.h"
#include "image/DibView.h"
#include "image/ShapeDesigns.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/gdi/RecordingDeviceContext.h"
#include "platform/gdi/Region.h"
#include "records/ImageEffect.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>

namespace {

IMAGE_EFFECT Shape(int kind, int size = 100)
{
    IMAGE_EFFECT e = DefaultImageEffect();
    e.clipShape = static_cast<WORD>(kind);
    e.clipWidthPct = size;
    e.clipHeightPct = size;
    return e;
}

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kRedPixel = 0xFFFF0000;
constexpr QRgb kBluePixel = 0xFF0000FF;

QRgb Opaque(QRgb c)
{
    return c | 0xFF000000u;
}

void AttachRed(CDIB& dib, int w, int h)
{
    ASSERT_EQ(dib.Attach(dibtest::MakeDib(w, h, 24, [](int, int) { return 0xFF0000u; }).release()), IMAGE_OK);
}

} // namespace

TEST(CutOutShapes, OutlinesOfThePart)
{
    CDIB dib;
    int count = 0;
    // Kind 1 at 100 % without angle: 90 points from the top centre.
    auto points = dib.MakeClipOutline(RECT{0, 0, 200, 100}, Shape(1), 0, 0, count);
    ASSERT_TRUE(points);
    EXPECT_EQ(count, 90);
    EXPECT_EQ(points[0].x, 100);
    EXPECT_EQ(points[0].y, 0);
    // Kind 0 ignores the size: the whole rectangle.
    points = dib.MakeClipOutline(RECT{0, 0, 200, 100}, Shape(0, 50), 0, 0, count);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(points[0].x, 0);
    EXPECT_EQ(points[2].y, 100);
    // Kinds above 54 are the rectangle of kind 5; the size halves it about the centre.
    points = dib.MakeClipOutline(RECT{0, 0, 200, 100}, Shape(60, 50), 0, 0, count);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(points[0].x, 50);
    EXPECT_EQ(points[0].y, 25);
    EXPECT_EQ(points[2].x, 150);
    // Offsets of 50 % move the shape by half the rectangle before turning.
    IMAGE_EFFECT moved = Shape(4);
    moved.clipOffsetXPct = 50;
    points = dib.MakeClipOutline(RECT{0, 0, 200, 100}, moved, 0, 0, count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(points[0].x, 200);
    EXPECT_EQ(points[1].x, 300);
    // Mirroring about the centre; the hexagon starts at 30 degrees.
    points = dib.MakeClipOutline(RECT{0, 0, 200, 100}, Shape(7), CDIB::kFlipVertical, 0, count);
    ASSERT_EQ(count, 6);
    EXPECT_EQ(points[0].x, 150);
    EXPECT_EQ(points[0].y, 94); // 50 - 43.3 = 6.7, truncated to 6, mirrored about 50
}

// The offsets move the shape by MulDiv's share of the box, rounded half away from zero, also for a box
// wider than an int holds (a damaged record's): its share is worked in wide values, and the shape's box,
// held to the device's numbers, moves by a tenth of the whole width.
TEST(CutOutShapes, OffsetsAreTheBoxsShareAtAnyWidth)
{
    struct Case
    {
        RECT target;
        int pctX, pctY;
        LONG left, top;
    };
    const Case cases[] = {
        {{0, 0, 201, 99}, 50, -50, 101, -50},  // 100.5 and -49.5, away from zero
        {{-7, 3, 194, 102}, -33, 17, -73, 20}, // -66.33 and 16.83
        {{0, 0, 2000, 1000}, -100, 100, -2000, 1000},
        {{-2000000000, -1500000000, 2000000000, 1500000000}, 10, -10, 300000000, -400000000},
    };
    CDIB dib;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.right);
        IMAGE_EFFECT moved = Shape(60);
        moved.clipOffsetXPct = c.pctX;
        moved.clipOffsetYPct = c.pctY;
        int count = 0;
        const auto points = dib.MakeClipOutline(c.target, moved, 0, 0, count);
        ASSERT_TRUE(points);
        ASSERT_EQ(count, 4);
        EXPECT_EQ(points[0].x, c.left);
        EXPECT_EQ(points[0].y, c.top);
    }
}

TEST(CutOutShapes, BezierDesignsHaveTheTableSegmentCounts)
{
    const int segments[] = {6,  6,  8,  0, 13, 7,  20, 7, 6,  11, 6,  0,  16, 16, 20, 10,
                            12, 5,  6,  8, 12, 12, 8,  3, 8,  12, 4,  7,  6,  5,  8,  3,
                            16, 12, 11, 6, 10, 6,  16, 6, 16, 14, 13, 18, 16, 15, 15};
    for (int kind = 8; kind <= 54; ++kind) {
        const ShapeDesign* design = FindShapeDesign(kind);
        const int expected = segments[kind - 8];
        if (expected == 0) {
            EXPECT_EQ(design, nullptr) << kind;
            continue;
        }
        ASSERT_NE(design, nullptr) << kind;
        EXPECT_EQ(design->segments, expected) << kind;
        const POINT& first = design->points[0];
        const POINT& last = design->points[3 * expected];
        EXPECT_EQ(first.x, last.x) << kind;
        EXPECT_EQ(first.y, last.y) << kind;
    }
    const ShapeDesign* heart = FindShapeDesign(8);
    EXPECT_EQ(heart->points[1].x, 96);
    EXPECT_EQ(heart->points[2].x, 120);
    EXPECT_EQ(heart->points[2].y, 16);
}

namespace {

// The filled share of a row (0 top, 100 bottom, in percent of the height) of a kind's outline in a
// 200 x 200 box, and whether the box's centre is filled.
struct Silhouette
{
    QImage image;
    double Row(int percent) const
    {
        const int y = std::min(image.height() - 1, image.height() * percent / 100);
        int filled = 0;
        for (int x = 0; x < image.width(); ++x)
            filled += image.pixel(x, y) == 0xFF000000u;
        return double(filled) / image.width();
    }
    bool Filled(int xPercent, int yPercent) const
    {
        return image.pixel(image.width() * xPercent / 100, image.height() * yPercent / 100) == 0xFF000000u;
    }
};

Silhouette SilhouetteOf(int kind)
{
    CDIB dib;
    int count = 0;
    const auto points = dib.MakeClipOutline(RECT{0, 0, 200, 200}, Shape(kind), 0, 0, count);
    Silhouette s{QImage(200, 200, QImage::Format_RGB32)};
    s.image.fill(Qt::white);
    QPolygon polygon(count);
    for (int i = 0; i < count; ++i)
        polygon.setPoint(i, points[i].x, points[i].y);
    QPainter painter(&s.image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(polygon);
    return s;
}

} // namespace

TEST(CutOutShapes, NamedShapesLookLikeTheirNames)
{
    // 扇型: a point at the bottom, full width across the middle.
    const Silhouette fan = SilhouetteOf(9);
    EXPECT_LT(fan.Row(98), 0.1);
    EXPECT_GT(fan.Row(50), 0.9);
    // クラブ: one lobe on top, three across, a narrow stem on a wider foot.
    const Silhouette club = SilhouetteOf(12);
    EXPECT_LT(club.Row(10), 0.5);
    EXPECT_GT(club.Row(60), 0.9);
    EXPECT_LT(club.Row(88), 0.2);
    EXPECT_GT(club.Row(99), club.Row(88));
    // スペード: a point on top, full width at the lobes, a stem on a foot.
    const Silhouette spade = SilhouetteOf(13);
    EXPECT_LT(spade.Row(2), 0.1);
    EXPECT_GT(spade.Row(52), 0.9);
    EXPECT_LT(spade.Row(85), 0.3);
    EXPECT_GT(spade.Row(99), spade.Row(85));
    // 葉っぱ: a point on top, a short thin stalk below the blade.
    const Silhouette leaf = SilhouetteOf(15);
    EXPECT_LT(leaf.Row(2), 0.1);
    EXPECT_GT(leaf.Row(40), 0.8);
    EXPECT_LT(leaf.Row(95), 0.15);
    // 水滴: a point on top, round and wide below.
    const Silhouette drop = SilhouetteOf(16);
    EXPECT_LT(drop.Row(2), 0.1);
    EXPECT_GT(drop.Row(70), 0.9);
    EXPECT_GT(drop.Row(95), 0.4);
    // 三日月: the middle of the box is empty, the outer rim filled.
    const Silhouette moon = SilhouetteOf(18);
    EXPECT_FALSE(moon.Filled(40, 50));
    EXPECT_TRUE(moon.Filled(90, 50));
}

TEST(CutOutShapes, EveryKindIsClosedInsideItsRectangle)
{
    CDIB dib;
    const RECT r{10, 20, 410, 320};
    for (int kind = 1; kind <= 54; ++kind) {
        int count = 0;
        const auto points = dib.MakeClipOutline(r, Shape(kind), 0, 0, count);
        ASSERT_TRUE(points) << kind;
        ASSERT_GE(count, 3) << kind;
        for (int i = 0; i < count; ++i) {
            EXPECT_GE(points[i].x, r.left) << kind;
            EXPECT_LE(points[i].x, r.right) << kind;
            EXPECT_GE(points[i].y, r.top) << kind;
            EXPECT_LE(points[i].y, r.bottom) << kind;
        }
        if (FindShapeDesign(kind)) {
            EXPECT_EQ(points[0].x, points[count - 1].x) << kind;
            EXPECT_EQ(points[0].y, points[count - 1].y) << kind;
        }
        // The shape covers its centre region somewhere: a region can be made and is not empty.
        platform::Region region;
        ASSERT_TRUE(dib.MakeClipRegion(region, r, Shape(kind), 0, 0)) << kind;
        EXPECT_FALSE(region.IsEmpty()) << kind;
    }
}

// A damaged record's size far outside 10..100: below 1 % it counts as 1 %, as the picture part holds
// it; far above, the shape's box is worked in wide values and held to the device's numbers.
TEST(CutOutShapes, SizesFarOutOfRangeAreHeld)
{
    CDIB dib;
    const RECT r{10, 20, 410, 320};
    for (int kind = 1; kind <= 55; ++kind) {
        SCOPED_TRACE(kind);
        int heldCount = 0;
        const auto held = dib.MakeClipOutline(r, Shape(kind, 1), 0, 33, heldCount);
        ASSERT_TRUE(held);
        for (const int low : {INT32_MIN, -7, 0}) {
            int count = 0;
            const auto points = dib.MakeClipOutline(r, Shape(kind, low), 0, 33, count);
            ASSERT_TRUE(points) << low;
            ASSERT_EQ(count, heldCount) << low;
            for (int i = 0; i < count; ++i) {
                EXPECT_EQ(points[i].x, held[i].x) << low;
                EXPECT_EQ(points[i].y, held[i].y) << low;
            }
        }
        int count = 0;
        const auto far = dib.MakeClipOutline(r, Shape(kind, INT32_MAX), 0, 33, count);
        for (int i = 0; far && i < count; ++i) {
            EXPECT_LE(std::abs(far[i].x), 150000000);
            EXPECT_LE(std::abs(far[i].y), 150000000);
        }
    }
}

TEST(CutOutShapes, FlatteningRetriesWithALargerDivisor)
{
    // One long segment flattens into far more than 8,096 points at divisor 6.
    const POINT huge[4] = {{0, 0}, {0, 300000}, {300000, 300000}, {300000, 0}};
    std::unique_ptr<POINT[]> out(new POINT[CDIB::kShapePoints]);
    int count = 0;
    EXPECT_EQ(CDIB::FlattenShapeBezier(6, huge, 1, out.get(), count), 1);
    EXPECT_EQ(count, 2048 + 1);
    const POINT table[13] = {{0, 0},   {0, 255},   {255, 255}, {255, 0},   {255, 255}, {0, 255}, {0, 0},
                             {0, 255}, {255, 255}, {255, 0},   {255, 255}, {0, 255},   {0, 0}};
    auto points = CDIB::MakeShapeFromTable(RECT{0, 0, 8000, 8000}, table, 4, count);
    ASSERT_TRUE(points);
    EXPECT_LE(count, CDIB::kShapePoints);
    EXPECT_GT(count, 4000);
    int small = 0;
    auto fewer = CDIB::MakeShapeFromTable(RECT{0, 0, 400, 400}, table, 4, small);
    ASSERT_TRUE(fewer);
    EXPECT_LT(small, count);
    // A straight segment given by its end points only adds its end.
    const POINT line[4] = {{0, 0}, {0, 0}, {9, 9}, {9, 9}};
    EXPECT_EQ(CDIB::FlattenShapeBezier(6, line, 1, out.get(), count), 1);
    EXPECT_EQ(count, 2);
}

TEST(CutOutShapes, InvertedRegionKeepsTheCorners)
{
    CDIB dib;
    dib.m_invert = 1;
    platform::Region region;
    ASSERT_TRUE(dib.MakeClipRegion(region, RECT{0, 0, 200, 100}, Shape(1), 0, 0));
    EXPECT_TRUE(region.PtInRegion(2, 2));
    EXPECT_TRUE(region.PtInRegion(197, 97));
    EXPECT_FALSE(region.PtInRegion(100, 50));
}

TEST(CutOutShapes, MaskBitmapIsBlackInsideTheShape)
{
    CDIB dib;
    const platform::GlobalBlock mask(dib.MakeShapeMaskBitmap(Shape(1), 40, 20));
    ASSERT_TRUE(mask);
    const DibView view(mask.get(), DibView::Bits1);
    ASSERT_TRUE(view);
    EXPECT_EQ(DibView::IndexAt(view.row(10), 20, 1), 0); // centre: inside
    EXPECT_EQ(DibView::IndexAt(view.row(0), 0, 1), 1);   // corner: outside
}

TEST(CutOutShapes, ShapeTransparentFadedAndBorderDrawsAtNamedPixels)
{
    platform::RecordingDeviceContext dc(200, 120);
    dc.FillSolidRect(RECT{0, 0, 200, 120}, RGB(0, 0, 255));
    CDIB dib;
    AttachRed(dib, 20, 10);
    const RECT target{0, 0, 200, 100};
    IMAGE_EFFECT ellipse = Shape(1);
    dib.DrawEx(dc, target, &ellipse, 0, 0, false, false, false, 0, false, false);
    EXPECT_EQ(Opaque(dc.Image().pixel(100, 50)), kRedPixel);
    EXPECT_EQ(Opaque(dc.Image().pixel(3, 3)), kBluePixel);

    // Transparent colours inside the shape: red is left out, the shape still clips.
    CDIB two;
    ASSERT_EQ(
        two.Attach(dibtest::MakeDib(20, 10, 24, [](int x, int) { return x < 10 ? 0xFF0000u : 0x00FF00u; })
                       .release()),
        IMAGE_OK);
    platform::RecordingDeviceContext second(200, 120);
    second.FillSolidRect(RECT{0, 0, 200, 120}, RGB(0, 0, 255));
    IMAGE_EFFECT transparent = Shape(1);
    transparent.transparentOn = 1;
    transparent.transparentColors[0] = RGB(255, 0, 0);
    two.DrawEx(second, target, &transparent, 0, 0, false, false, false, 0, false, false);
    EXPECT_EQ(Opaque(second.Image().pixel(60, 50)), kBluePixel);
    EXPECT_EQ(Opaque(second.Image().pixel(150, 50)), 0xFF00FF00u);
    EXPECT_EQ(Opaque(second.Image().pixel(197, 3)), kBluePixel);

    // The faded surround: the shape shows the picture, the corners a washed copy.
    platform::RecordingDeviceContext faded(200, 120);
    dib.DrawEx(faded, target, &ellipse, 0, 0, false, false, false, 2, false, false);
    EXPECT_EQ(Opaque(faded.Image().pixel(100, 50)), kRedPixel);
    EXPECT_EQ(Opaque(faded.Image().pixel(2, 2)), qRgb(255, 128, 128));

    // The border follows the outline.
    platform::RecordingDeviceContext border(200, 120);
    border.FillSolidRect(RECT{0, 0, 200, 120}, RGB(255, 255, 255));
    IMAGE_EFFECT framed = Shape(2);
    framed.borderWidth = 3;
    framed.borderColor = RGB(0, 0, 0);
    dib.DrawBorder(border, target, framed, 0, 0);
    EXPECT_EQ(Opaque(border.Image().pixel(100, 1)), 0xFF000000u);
    EXPECT_EQ(Opaque(border.Image().pixel(100, 50)), kWhite);
    EXPECT_EQ(Opaque(border.Image().pixel(2, 2)), kWhite);
}

TEST(CutOutShapes, PrintInvertVariantsEqualDirectDrawing)
{
    for (const bool transparent : {false, true}) {
        SCOPED_TRACE(transparent);
        CDIB dib;
        ASSERT_EQ(dib.Attach(dibtest::MakeDib(30, 20, 24, dibtest::Pattern(24)).release()), IMAGE_OK);
        IMAGE_EFFECT effect = Shape(3);
        effect.transparentOn = transparent;
        effect.transparentColors[0] = dibtest::Pattern(24)(3, 3);
        const RECT target{10, 10, 170, 110};
        platform::RecordingDeviceContext direct(180, 120);
        platform::RecordingDeviceContext inverted(180, 120);
        for (auto* dc : {&direct, &inverted}) {
            dc->FillSolidRect(RECT{0, 0, 180, 120}, RGB(30, 60, 90));
            dc->SetPrinting(true);
        }
        dib.DrawEx(direct, target, &effect, 1, 30, false, false, false, 0, false, false);
        dib.DrawEx(inverted, target, &effect, 1, 30, false, false, true, 0, false, false);
        EXPECT_EQ(direct.Image(), inverted.Image());
    }
}

// All 55 kinds in a grid, written for a look by eye.
TEST(CutOutShapes, ContactSheetOfEveryKind)
{
    constexpr int kCell = 80;
    QImage sheet(11 * kCell, 5 * kCell, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    CDIB dib;
    for (int kind = 0; kind <= 54; ++kind) {
        const int x = (kind % 11) * kCell;
        const int y = (kind / 11) * kCell;
        int count = 0;
        const auto points =
            dib.MakeClipOutline(RECT{x + 8, y + 8, x + kCell - 8, y + kCell - 8}, Shape(kind), 0, 0, count);
        ASSERT_TRUE(points);
        QPolygon polygon;
        for (int i = 0; i < count; ++i)
            polygon << QPoint(points[i].x, points[i].y);
        QPainter painter(&sheet);
        painter.setBrush(QColor(70, 120, 200));
        painter.setPen(Qt::black);
        painter.drawPolygon(polygon);
    }
    const QString path = QStringLiteral(PV2_FIXTURES_DIR "/cutout_shapes.png");
    const QImage stored(path);
    // Kinds in rows of eleven from kind 0; a changed design shows as a difference from the sheet.
    if (stored.isNull())
        sheet.save(path);
    EXPECT_EQ(stored.convertToFormat(QImage::Format_RGB32), sheet);
}
