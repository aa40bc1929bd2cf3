/*
 * Checks the picture held by a calendar cell: copying it, storing and loading it, and scaling it
 * down to a limit. SolidDib makes a bitmap of one colour which the tests move into an item; Store
 * and Drawn then turn the item into bytes or pixels, so two items are compared by what they
 * produce.
 */
#include "calendar/CellImageItem.h"

#include "calendar/CalendarTestSupport.h"
#include "image/DIB.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstring>

namespace {

// A width x height 24-bit DIB, every pixel the colour (blue, green, red).
std::unique_ptr<CDIB> SolidDib(int width, int height, BYTE b, BYTE g, BYTE r)
{
    // DIB rows are padded to a multiple of four bytes: three pixels take 9 bytes and the row 12.
    const int rowBytes = (width * 3 + 3) & ~3;
    platform::HGLOBAL block = platform::GlobalAlloc(40 + rowBytes * height);
    auto* header = static_cast<BITMAPINFOHEADER*>(platform::GlobalLock(block));
    header->biSize = 40;
    header->biWidth = width;
    header->biHeight = height;
    header->biPlanes = 1;
    header->biBitCount = 24;
    // A 24-bit DIB has no colour table, so the pixels follow the 40-byte header directly.
    auto* bits = reinterpret_cast<BYTE*>(header) + 40;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bits[y * rowBytes + 3 * x] = b;
            bits[y * rowBytes + 3 * x + 1] = g;
            bits[y * rowBytes + 3 * x + 2] = r;
        }
    }
    platform::GlobalUnlock(block);
    auto dib = std::make_unique<CDIB>();
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_EQ(dib->Attach(block), 0);
    return dib;
}

// Takes the item by non-const reference because storing can change it: a bitmap kind without a
// bitmap is reset to kNone.
QByteArray Store(CCellImageItem& item)
{
    platform::Archive ar;
    item.Serialize(ar);
    return ar.bytes();
}

QImage Drawn(const CCellImageItem& item)
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    platform::DeviceContext dc(image);
    // The target leaves a white margin of two pixels, so drawing outside the rectangle shows up in
    // a comparison too.
    item.Draw(dc, RECT{2, 2, 18, 18});
    return image;
}

} // namespace

TEST(CellImageItem, ACloneOutlivesItsSourceAndDrawsTheSame)
{
    auto source = std::make_unique<CCellImageItem>();
    source->SetBitmap(SolidDib(4, 4, 0, 0, 255));
    source->SetKind(CCellImageItem::kBitmap);
    const QImage before = Drawn(*source);
    auto clone = source->Clone();
    // Destroyed before the clone is drawn, so a clone that leaned on its source's pixels would be
    // found out.
    source.reset();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(Drawn(*clone), before);
    EXPECT_EQ(before.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(clone->GetBitmap()->m_refCount, 1);
}

TEST(CellImageItem, StoredFormsOfEmptyAndUnknownKinds)
{
    CCellImageItem empty;
    EXPECT_EQ(Store(empty), ByteImage(4).Bytes());

    CCellImageItem orphan; // kind 1 without a bitmap stores as empty
    orphan.SetKind(CCellImageItem::kBitmap);
    EXPECT_EQ(Store(orphan), ByteImage(4).Bytes());
    EXPECT_EQ(orphan.GetKind(), CCellImageItem::kNone);

    CCellImageItem unknown;
    platform::Archive in(ByteImage(4).Int(0, 5).Bytes());
    unknown.Serialize(in);
    // An unknown kind is kept in memory after loading, but it draws nothing and is stored as 0
    // like an empty item.
    EXPECT_EQ(unknown.GetKind(), 5);
    EXPECT_EQ(unknown.GetBitmap(), nullptr);
    QImage white(20, 20, QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_EQ(Drawn(unknown), white);
    EXPECT_EQ(Store(unknown), ByteImage(4).Bytes());
}

TEST(CellImageItem, BitmapRoundTripsAndTruncationsFail)
{
    CCellImageItem item;
    item.SetBitmap(SolidDib(3, 2, 10, 20, 30));
    item.SetKind(CCellImageItem::kBitmap);
    const QByteArray stored = Store(item);
    CCellImageItem loaded;
    platform::Archive in(stored);
    loaded.Serialize(in);
    EXPECT_EQ(Store(loaded), stored);
    // Tries each shorter length, from no bytes to one byte missing. The full length is left out
    // because it loads.
    for (int size = 0; size < stored.size(); ++size) {
        CCellImageItem partial;
        platform::Archive ar(stored.left(size));
        EXPECT_THROW(partial.Serialize(ar), platform::ArchiveException) << size;
    }
}

TEST(CellImageItem, ShrinkToFitsALargeBitmapKeepingItsAspect)
{
    struct Case
    {
        int width, height, limitW, limitH, kind;
        int expectedW, expectedH;
    };
    // A limit of 0 does not restrict that side. For 300 x 900 the height decides: 300 * 512 / 900
    // is 170.67, cut to 170. A bitmap within the limits is not enlarged.
    const Case cases[] = {
        {1024, 512, 512, 0, 0, 512, 256},
        {300, 900, 512, 512, 0, 170, 512},
        {100, 50, 512, 512, 0, 100, 50},
        {1024, 512, 512, 512, 1, 1024, 512}, // a kind already set keeps the bitmap
    };
    for (const Case& c : cases) {
        CCellImageItem item;
        item.SetBitmap(SolidDib(c.width, c.height, 1, 2, 3));
        item.SetKind(c.kind);
        item.ShrinkTo(c.limitW, c.limitH);
        EXPECT_EQ(item.GetBitmap()->m_width, c.expectedW) << c.width << "x" << c.height;
        EXPECT_EQ(item.GetBitmap()->m_height, c.expectedH) << c.width << "x" << c.height;
    }
}
