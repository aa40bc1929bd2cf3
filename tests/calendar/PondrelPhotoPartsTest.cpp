#include "calendar/PondrelPhotoParts.h"

#include "image/DIB.h"
#include "parts/KxImageItem.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/memory/GlobalMemory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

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
    EXPECT_EQ(stored.right(16), QByteArray("\x01\0\0\0\x33\x22\x11\0\xfc\xff\xff\xff\x09\0\0\0", 16));

    CPondrelPhotoParts loaded;
    platform::Archive in(stored);
    loaded.Serialize(in);
    EXPECT_EQ(loaded.m_shadow.color, 0x00112233u);
    EXPECT_EQ(loaded.m_shadow.offsetY, 9);
    EXPECT_TRUE(loaded.IsDateDependent());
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
