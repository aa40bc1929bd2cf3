/*
 * Exercises a picture part that adds a drop shadow, covering its stored bytes, clones, outline,
 * frame fitting and drawing. The tests build a grey bitmap with PackedDib, hand it to SetImage,
 * give the part a frame with SetBox, then change the shadow or crop and look at bytes, corner
 * points, pixels or mask fingerprints. The picture has to be set before the frame is fitted,
 * because the new height comes from the picture's proportions and a part without pixels keeps its
 * frame.
 */
#include "calendar/PondrelPhotoParts.h"

#include "image/DIB.h"
#include "parts/FadeMaskSupport.h"
#include "parts/KxImageItem.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/memory/GlobalMemory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Builds a 24-bit bitmap in one block, a 40-byte header followed directly by the pixels. DIB rows
// are padded to a multiple of four bytes: a width of 2 has 6 bytes of colour but takes 8, a width
// of 4 takes exactly 12. Each colour byte is 0x80, so the picture shows up as 0x808080 when drawn.
platform::HGLOBAL PackedDib(int width, int height)
{
    const int rowBytes = (width * 3 + 3) & ~3;
    platform::HGLOBAL block = platform::GlobalAlloc(40 + rowBytes * height);
    auto* header = static_cast<BITMAPINFOHEADER*>(platform::GlobalLock(block));
    header->biSize = 40;
    header->biWidth = width;
    header->biHeight = height;
    header->biPlanes = 1;
    header->biBitCount = 24;
    std::memset(reinterpret_cast<BYTE*>(header) + 40, 0x80, rowBytes * height);
    platform::GlobalUnlock(block);
    return block;
}

void SetBox(CKxRectParts& part, double l, double t, double r, double b)
{
    const DPoint corners[2] = {{l, t}, {r, b}};
    part.SetStoredPoints(corners, 2);
    part.RecalcRotated();
}

// An archive made without bytes is written to and one made from bytes is read from, so the same
// Serialize call stores here and loads in the tests.
QByteArray Store(CKxParts& part)
{
    platform::Archive ar;
    part.Serialize(ar);
    return ar.bytes();
}

} // namespace

TEST(PhotoParts, StoredFormAddsTheShadowAfterThePicture)
{
    CKxImageParts picture;
    ASSERT_TRUE(picture.SetImage(PackedDib(4, 2), nullptr));
    SetBox(picture, 0, 0, 40, 20);
    CPondrelPhotoParts photo(picture);
    // The photo shares the picture it was made from: nothing writes a picture in place.
    EXPECT_EQ(photo.GetImageItem(), picture.GetImageItem());
    EXPECT_EQ(photo.GetImageItem()->m_useCount, 2);
    EXPECT_EQ(photo.m_shadow.offsetX, 6);
    photo.m_shadow = PHOTO_SHADOW{1, 0x00112233, -4, 9};
    const QByteArray stored = Store(photo);
    const QByteArray plain = Store(picture);
    ASSERT_EQ(stored.size(), plain.size() + 16);
    EXPECT_EQ(stored.left(plain.size()), plain);
    // Four little-endian 32-bit values in the order on, colour, offsetX, offsetY: 0x00112233
    // becomes 33 22 11 00 and -4 becomes fc ff ff ff. The length 16 is given because the literal
    // contains zero bytes.
    EXPECT_EQ(stored.right(16), QByteArray("\x01\0\0\0\x33\x22\x11\0\xfc\xff\xff\xff\x09\0\0\0", 16));

    CPondrelPhotoParts loaded;
    platform::Archive in(stored);
    loaded.Serialize(in);
    EXPECT_EQ(loaded.m_shadow.color, 0x00112233u);
    EXPECT_EQ(loaded.m_shadow.offsetY, 9);
    EXPECT_TRUE(loaded.IsDateDependent());
    // Cuts the stored form at each length short of the full one. From plain.size() on the picture
    // is complete and only the shadow is cut, which has to throw as well.
    for (int size = 0; size < stored.size(); ++size) {
        CPondrelPhotoParts partial;
        platform::Archive ar(stored.left(size));
        EXPECT_ANY_THROW(partial.Serialize(ar)) << size;
    }
}

TEST(PhotoParts, OutlineReachesTheShadowAndClonesShareOnlyWhenAsked)
{
    CPondrelPhotoParts photo;
    SetBox(photo, 0, 0, 1000, 500);
    photo.m_shadow.on = 1;
    DPoint quad[4];
    photo.GetOuterQuad(quad, 0);
    // The margin is 60 units, 6 % of the 1000-unit side. The same 60 is added below the 500-unit
    // height, not 30, and the left edge moves out too although the shadow falls to the right.
    EXPECT_DOUBLE_EQ(quad[0].x, -60);
    EXPECT_DOUBLE_EQ(quad[2].y, 560);

    ASSERT_TRUE(photo.SetImage(PackedDib(2, 2), nullptr));
    auto shared = photo.Clone(true);
    EXPECT_EQ(static_cast<CPondrelPhotoParts*>(shared.get())->GetImageItem(), photo.GetImageItem());
    EXPECT_EQ(static_cast<CPondrelPhotoParts*>(shared.get())->m_shadow.on, 1);
    auto copied = photo.Clone(false);
    EXPECT_NE(static_cast<CPondrelPhotoParts*>(copied.get())->GetImageItem(), photo.GetImageItem());
}

TEST(PhotoParts, FitFrameToTrimming)
{
    struct Case
    {
        int shape, sx, sy, ox;
        double width, height;
    };
    // The picture is 200 x 100 and the frame starts at 400 x 400; the fit keeps the top left
    // corner and the width and derives the height. In the first case 400 is 50 % of the picture's
    // width, so the whole would be 800 x 400 and 100 % of its height is 400. Without a crop the
    // height is 400 * 100 / 200 = 200.
    const Case cases[] = {
        {1, 50, 100, 0, 400, 400}, // t = 800, o = 400: the crop's share of the whole picture
        {0, 50, 100, 0, 400, 200}, // no crop: the picture's aspect
        {1, 100, 100, 0, 400, 200},
        {1, 0, 100, 5, 400, 200}, // a size of 0 counts as 100 %
    };
    for (const Case& c : cases) {
        CPondrelPhotoParts photo;
        ASSERT_TRUE(photo.SetImage(PackedDib(200, 100), nullptr));
        SetBox(photo, 10, 20, 410, 420);
        IMAGE_EFFECT effect = photo.GetEffect();
        effect.clipShape = static_cast<WORD>(c.shape);
        effect.clipWidthPct = c.sx;
        effect.clipHeightPct = c.sy;
        effect.clipOffsetXPct = c.ox;
        ASSERT_TRUE(photo.SetAttribute(KXATTR_IMAGE_EFFECT, &effect, nullptr));
        photo.FitFrameToTrimming();
        const DPoint* p = photo.GetStoredPoints();
        EXPECT_DOUBLE_EQ(p[0].x, 10) << c.sx << " " << c.sy;
        EXPECT_DOUBLE_EQ(p[0].y, 20);
        EXPECT_DOUBLE_EQ(p[1].x - p[0].x, c.width) << c.shape << " " << c.sx;
        EXPECT_DOUBLE_EQ(p[1].y - p[0].y, c.height) << c.shape << " " << c.sx;
    }
    CPondrelPhotoParts empty; // no pixels: nothing changes
    SetBox(empty, 0, 0, 30, 40);
    empty.FitFrameToTrimming();
    EXPECT_DOUBLE_EQ(empty.GetStoredPoints()[1].y, 40);
}

TEST(PhotoParts, AShadowIsDrawnOnceBesideThePicture)
{
    CPondrelPhotoParts photo;
    ASSERT_TRUE(photo.SetImage(PackedDib(40, 20), nullptr));
    SetBox(photo, 20, 20, 220, 120);
    // 20 % of the 200-unit side is 40 in both directions, so the shadow covers (60, 60) to (260,
    // 160). Pixel (200, 140) lies in it but below the picture's bottom edge at 120; pixel (280,
    // 40) lies outside both.
    photo.m_shadow = PHOTO_SHADOW{1, RGB(0, 0, 200), 20, 20};
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        platform::DeviceContext dc(image);
        photo.Draw(dc, nullptr);
    }
    // The picture's grey at its middle; the shadow, 40 units down and right, beyond its corner.
    EXPECT_EQ(image.pixel(120, 70) & 0xFFFFFF, 0x808080u);
    const QRgb shadow = image.pixel(200, 140);
    EXPECT_GT(qBlue(shadow), 150);
    EXPECT_LT(qRed(shadow), 60);
    EXPECT_EQ(image.pixel(280, 40) & 0xFFFFFF, 0xFFFFFFu);
}

// A faded photo's mask is the one the program has always made, pixel for pixel, however small the photo
// and however far its shadow: the drawing margin takes the shadow's percentages as units, so the mask of a
// photo of a few millimetres reaches two to three times past its rendering, and its corner on the
// rendering is what is drawn. (Fingerprints of the masks an earlier build made for the same rendering.)
TEST(PhotoParts, PatternBlurMasksOfShadowedPhotosAreAsTheyWere)
{
    using namespace fadetest;
    struct Case
    {
        const char* name;
        double w, h;
        int shadowX, shadowY;
        double angle;
        PATTERN_BLUR blur;
        double pxPerUnit;
        Mask expected;
    };
    // A unit is 0.1 mm, so 300 dpi gives about 1.18 pixels per unit. The 10 x 4 mm photo at 50/50
    // % grows by 100 units on both axes, and 200 x 140 units are 236 x 165 pixels. The 4 x 1 mm
    // photo grows by only 40 units, to 80 x 50 units or 94 x 59 pixels.
    const Case cases[] = {
        {"4 x 1 mm, 6/6 %", 40, 10, 6, 6, 0, kLine, k300Dpi, {59, 24, 0x1cbbd1c67b6e3d9e}},
        {"4 x 1 mm, 30/30 %", 40, 10, 30, 30, 0, kLine, k300Dpi, {76, 40, 0x2d332429b011b231}},
        {"4 x 1 mm, 50/50 %", 40, 10, 50, 50, 0, kLine, k300Dpi, {94, 59, 0x8a6f8fbbb5b016bf}},
        {"5 x 3 mm, 6/6 %", 50, 30, 6, 6, 0, kLine, k300Dpi, {71, 47, 0xe5c78ef0394232f5}},
        {"5 x 3 mm, 30/30 %", 50, 30, 30, 30, 0, kLine, k300Dpi, {94, 71, 0x29a374ac62c86e54}},
        {"5 x 3 mm, 50/50 %", 50, 30, 50, 50, 0, kLine, k300Dpi, {118, 94, 0x9dd73d988ce58601}},
        {"10 x 4 mm, 6/6 %", 100, 40, 6, 6, 0, kLine, k300Dpi, {132, 61, 0x10cf8c495eba00fa}},
        {"10 x 4 mm, 30/30 %", 100, 40, 30, 30, 0, kLine, k300Dpi, {189, 118, 0x052bd20a2f091f4c}},
        {"10 x 4 mm, 50/50 %", 100, 40, 50, 50, 0, kLine, k300Dpi, {236, 165, 0x02c17cf86cbb8d46}},
        {"20 x 10 mm, 6/6 %", 200, 100, 6, 6, 0, kLine, k300Dpi, {250, 132, 0x1ee52508fb676bab}},
        {"20 x 10 mm, 30/30 %", 200, 100, 30, 30, 0, kLine, k300Dpi, {307, 189, 0x475e96cddb773b38}},
        {"20 x 10 mm, 50/50 %", 200, 100, 50, 50, 0, kLine, k300Dpi, {354, 236, 0x28beba7a58a5b380}},
        {"1.5 x 1.5 mm, 30/30 %", 15, 15, 30, 30, 0, kCircle, k300Dpi, {30, 30, 0x19bede45025c48f1}},
        {"3 x 2 mm, 50/20 %", 30, 20, 50, 20, 0, kMirrored, k300Dpi, {71, 59, 0xe51cb0a8b3ab8e5b}},
        {"4 x 1 mm, 30/30 %, 33", 40, 10, 30, 30, 33, kLine, k300Dpi, {86, 74, 0xb23299f39bd22d8a}},
        {"4 x 1 mm, 50/50 %, 90", 40, 10, 50, 50, 90, kCircle, k300Dpi, {59, 94, 0x37cdb61b970f755f}},
        {"5 x 3 mm, 30/30 %, -20", 50, 30, 30, 30, -20, kInverted, k300Dpi, {112, 98, 0x8a9ffba7dbcb1799}},
        {"8 x 5 mm, -30/40 %", 80, 50, -30, 40, 0, kLine, k300Dpi, {170, 135, 0x7b128a5f74645be0}},
        {"12 x 6 mm, 30/-50 %, 145", 120, 60, 30, -50, 145, kCircle, k300Dpi, {253, 236, 0x5f083c93f0c66b5b}},
        {"4 x 1 mm, 30/30 %, 600 dpi", 40, 10, 30, 30, 0, kLine, k600Dpi, {151, 80, 0x26634727d7860b62}},
        {"20 x 10 mm, 45, 600", 200, 100, 50, 50, 45, kInverted, k600Dpi, {834, 834, 0x68b375595e33e62d}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPondrelPhotoParts photo;
        ASSERT_TRUE(photo.SetImage(PackedDib(64, 48), nullptr));
        Shape(photo, c.w, c.h, c.angle, 0, c.blur);
        // The same offsets go into the photo's own shadow and, below, into the picture's shadow
        // members. The two have to agree, or the mask would be measured for a shadow other than
        // the photo's.
        photo.m_shadow = PHOTO_SHADOW{1, 0, c.shadowX, c.shadowY};
        // As the photo's drawing hands its shadow to the picture's.
        photo.m_nShadowOn = 1;
        photo.m_nShadowX = c.shadowX;
        photo.m_nShadowY = c.shadowY;
        EXPECT_EQ(FadeMaskAt(photo, c.pxPerUnit), c.expected);
    }
}
