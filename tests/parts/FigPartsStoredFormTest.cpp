/*
 * Checks that a figure written to an archive reads back the same, down to the bytes. StarRecord
 * builds a record by hand as a fixed reference for the field order, while Store and LoadInto run
 * the figure's own Serialize in the two directions. With fill kind 4 a picture item record follows
 * the figure's fields, even when the figure has no picture, and several tests turn on that tail.
 * The item's use count shows how many figures still hold it after cloning and loading.
 */
#include "parts/KxFigParts.h"

#include "image/DIB.h"
#include "image/DibTestSupport.h"
#include "model/KxPartsTestSupport.h"
#include "parts/KxImageItem.h"
#include "platform/archive/Archive.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <memory>

using partstest::PartBytes;
using platform::Archive;
using platform::ArchiveException;

namespace {

QByteArray Store(CKxFigParts& part)
{
    // An Archive made without bytes writes and one made from bytes reads, so the same Serialize
    // call serves here and in LoadInto.
    Archive ar;
    part.Serialize(ar);
    return ar.bytes();
}

void LoadInto(CKxFigParts& part, const QByteArray& bytes)
{
    Archive ar(bytes);
    part.Serialize(ar);
    // Leftover bytes would mean that the reader took fewer fields than the record holds, which
    // would shift whatever follows in a larger archive.
    EXPECT_EQ(ar.remaining(), 0u);
}

// Lets the item class write its own empty form, so the tests need not spell out that format.
QByteArray EmptyItemRecord()
{
    Archive ar;
    CKxImageItem empty;
    empty.Serialize(ar);
    return ar.bytes();
}

// A turned, flipped, half-transparent star written field by field in the order of the stored form.
QByteArray StarRecord(int fillKind, int shapeKind)
{
    // Fill kind 4 makes the reader expect an item record after the last field, so a caller passing
    // 4 has to append one to these bytes.
    PartBytes b;
    // Rectangle base: points, lock, int, transparency, softness, flags, final int, angle, flips.
    b.dword(2).point(-50, -20).point(70, 40).dword(0).dword(0).dword(25).dword(3).word(0).dword(0);
    b.dbl(30.0).word(2);
    // Line: kind, width, colour.
    b.dword(3).dbl(4.5).dword(0x0000FF);
    // Arrow: head, ends, angle, size mode, own size.
    b.dword(1).dword(2).dword(45).dword(3).dbl(12.0);
    // Fill: kind, hatch, colours, gradient kind and resolution, angle, centre, flag words, stops, repeat.
    b.dword(static_cast<std::uint32_t>(fillKind)).dword(2).dword(0x00FF00).dword(0xFF0000);
    b.dword(5).dword(128).dbl(15.0).dbl(10.0).dbl(20.0);
    b.word(0x100).word(7).word(8).word(0).word(0);
    b.dword(3);
    // Positions and colours are stored at their full length of eight, although the stop count is
    // three.
    for (std::uint32_t position : {0u, 40u, 100u, 0u, 0u, 0u, 0u, 0u})
        b.dword(position);
    for (std::uint32_t colour : {0x000000u, 0x808080u, 0xFFFFFFu, 0u, 0u, 0u, 0u, 0u})
        b.dword(colour);
    b.dword(2);
    // Shape: roundness, arc start, arc end, vertices, star flag, ratio.
    b.point(10, 20).point(1000, 0).point(0, -1000).dword(7).dword(1).dbl(42.5);
    b.dword(static_cast<std::uint32_t>(shapeKind));
    return b.get();
}

CKxImageItem* PictureItem(int width, int height)
{
    auto item = std::make_unique<CKxImageItem>();
    auto dib = dibtest::MakeDib(width, height, 24, dibtest::Pattern(24));
    EXPECT_TRUE(item->SetDib(dib.get(), nullptr));
    // The item has taken over the bitmap, so the local owner must let go of it or it would be
    // freed twice.
    dib.release();
    return item.release();
}

} // namespace

TEST(FigPartsStoredForm, LoadsEveryFieldInOrderAndStoresTheSameBytes)
{
    const QByteArray fixture = StarRecord(3, KXFIG_POLYGON);
    CKxFigParts part;
    LoadInto(part, fixture);

    EXPECT_EQ(part.GetAngle(), 30.0);
    EXPECT_EQ(part.GetFlipFlags(), KXRECT_FLIP_VERT);
    EXPECT_EQ(part.GetTransparency(), 25);
    EXPECT_EQ(part.GetSoftness(), 3);
    EXPECT_EQ(part.GetLineStyle().kind, 3);
    EXPECT_EQ(part.GetLineStyle().width, 4.5);
    EXPECT_EQ(part.GetLineStyle().color, 0x0000FFu);
    EXPECT_EQ(part.GetArrowStyle().ends, 2);
    EXPECT_EQ(part.GetArrowStyle().length, 12.0);
    EXPECT_EQ(part.GetFillStyle().kind, 3);
    EXPECT_EQ(part.GetFillStyle().gradientResolution, 128);
    EXPECT_EQ(part.GetFillStyle().stopColors[1], 0x808080u);
    EXPECT_EQ(part.GetFillStyle().repeatCount, 2);
    EXPECT_EQ(part.GetShapeStyle().roundness.y, 20.0);
    EXPECT_EQ(part.GetShapeStyle().arcEnd.y, -1000.0);
    EXPECT_EQ(part.GetShapeStyle().vertexCount, 7);
    EXPECT_EQ(part.GetShapeStyle().starFlag, 1);
    EXPECT_EQ(part.GetShapeStyle().starRatio, 42.5);
    EXPECT_EQ(part.GetShapeKind(), KXFIG_POLYGON);
    // Fill kind 3 has no item record behind it, so no picture item is created.
    EXPECT_EQ(part.GetImageItem(), nullptr);

    // The getters above cover some of the fields; the byte comparison also covers the others, such
    // as the hatch, the flag words and the stop positions.
    EXPECT_EQ(Store(part), fixture);
}

TEST(FigPartsStoredForm, NewFigureHoldsTheDefaults)
{
    CKxFigParts part;
    EXPECT_EQ(part.GetShapeKind(), KXFIG_ROUNDRECT);
    EXPECT_EQ(part.GetArcStep(), 0);
    EXPECT_EQ(part.GetShapeStyle().vertexCount, 5);
    EXPECT_EQ(part.GetShapeStyle().starFlag, 0);
    EXPECT_EQ(part.GetShapeStyle().starRatio, 38.0);
    EXPECT_TRUE(part.GetShapeStyle().roundness.IsEqual(0, 0));
    EXPECT_TRUE(part.GetShapeStyle().arcStart.IsEqual(0, 0));
    EXPECT_TRUE(part.GetShapeStyle().arcEnd.IsEqual(0, 0));
    EXPECT_EQ(part.GetLineStyle().kind, 1);
    EXPECT_EQ(part.GetFillStyle().kind, 0);
    EXPECT_EQ(part.GetFillStyle().hatchColor, 0xFFFFFFu);
    EXPECT_EQ(part.GetPointCount(), 2);
}

TEST(FigPartsStoredForm, PictureFillWithoutItemStoresTheEmptyItemRecordAndReopens)
{
    CKxFigParts part;
    FILL_STYLE fill = part.GetFillStyle();
    fill.kind = 4;
    ASSERT_TRUE(part.SetAttribute(KXATTR_FILL, &fill, nullptr));

    const QByteArray stored = Store(part);
    const QByteArray empty = EmptyItemRecord();
    // QByteArray::right returns the whole array when asked for more bytes than it has, so the size
    // check makes sure that other data stands before the item record.
    ASSERT_GT(stored.size(), empty.size());
    EXPECT_EQ(stored.right(empty.size()), empty);

    CKxFigParts reopened;
    LoadInto(reopened, stored);
    EXPECT_EQ(reopened.GetFillStyle().kind, 4);
    // The empty record turns back into no item at all, and storing that again writes the same
    // tail.
    EXPECT_EQ(reopened.GetImageItem(), nullptr);
    EXPECT_EQ(Store(reopened), stored);
}

TEST(FigPartsStoredForm, PictureFillKeepsItsPicture)
{
    CKxFigParts part;
    FILL_STYLE fill = part.GetFillStyle();
    fill.kind = 4;
    part.SetAttribute(KXATTR_FILL, &fill, nullptr);
    // Five pixels of 24 bits take 15 bytes, which a DIB pads to 16 per row, so the round trip
    // includes row padding.
    CKxImageItem* item = PictureItem(5, 3);
    part.SetImageItem(item);
    EXPECT_EQ(item->m_useCount, 1);

    const QByteArray stored = Store(part);
    CKxFigParts reopened;
    LoadInto(reopened, stored);
    ASSERT_NE(reopened.GetImageItem(), nullptr);
    // The reopened figure has an item of its own with a count of 1; the pictures match in their
    // pixels, not by being shared.
    EXPECT_NE(reopened.GetImageItem(), item);
    EXPECT_EQ(reopened.GetImageItem()->m_useCount, 1);
    ASSERT_NE(reopened.GetImageItem()->GetDib(), nullptr);
    EXPECT_TRUE(dibtest::SamePixels(reopened.GetImageItem()->GetDib()->m_hDib, item->GetDib()->m_hDib));
    EXPECT_EQ(Store(reopened), stored);
}

TEST(FigPartsStoredForm, LoadingLetsGoOfTheItemHeldBefore)
{
    CKxFigParts holder;
    CKxImageItem* item = PictureItem(2, 2);
    holder.SetImageItem(item);
    // Cloning with true shares the item instead of copying it, so two figures hold the same
    // picture.
    std::unique_ptr<CKxParts> sharing = holder.Clone(true);
    ASSERT_EQ(item->m_useCount, 2);
    auto* shared = static_cast<CKxFigParts*>(sharing.get());

    LoadInto(*shared, StarRecord(3, KXFIG_ELLIPSE));
    EXPECT_EQ(shared->GetImageItem(), nullptr);
    // The load gave up one use. The holder keeps the other, which is why the bare item pointer can
    // still be read here.
    EXPECT_EQ(item->m_useCount, 1);
}

TEST(FigPartsStoredForm, EveryCutRecordFailsWithAnArchiveError)
{
    CKxFigParts part;
    // The record brings fill kind 4, so the stored form ends with the item and the cuts below also
    // fall inside the picture data.
    LoadInto(part, StarRecord(4, KXFIG_ELLIPSE) + EmptyItemRecord());
    part.SetImageItem(PictureItem(3, 2));
    const QByteArray whole = Store(part);

    // Runs from no bytes to one byte short of the whole, so cuts land both between and inside
    // fields. A new target in each round keeps a half-loaded figure out of the next one.
    for (qsizetype length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        CKxFigParts target;
        Archive ar(whole.left(length));
        EXPECT_THROW(target.Serialize(ar), ArchiveException);
    }
}

TEST(FigPartsStoredForm, ObjectRecordIsCreatedByItsClassName)
{
    // 11 is the length of the name. Without this registration the reader could not create the
    // object from its record.
    ASSERT_NE(platform::FindClassByName("CKxFigParts", 11), nullptr);

    CKxFigParts part;
    part.SetShapeKind(KXFIG_CHORD);
    Archive out;
    out.WriteObject(&part);
    Archive in(out.bytes());
    // The reader is asked for the base class, so the concrete type has to come from the record.
    std::unique_ptr<CKxParts> loaded(in.ReadObjectAs<CKxParts>());
    auto* figure = dynamic_cast<CKxFigParts*>(loaded.get());
    ASSERT_NE(figure, nullptr);
    EXPECT_STREQ(figure->GetRuntimeClass().name, "CKxFigParts");
    EXPECT_EQ(figure->GetShapeKind(), KXFIG_CHORD);
}
