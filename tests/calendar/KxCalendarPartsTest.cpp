/*
 * Checks the calendar part's stored form byte by byte, then its copying, geometry and drawing. The
 * byte helpers build each style record by hand from offsets and values, so a test can join them in
 * stored order and compare the result with what Serialize writes; Store and Load send a part
 * through an in-memory archive in either direction. The drawing tests replace the month drawer
 * with one that records its passes, which shows when the part renders off screen, when it draws
 * straight to the target and when it reuses an earlier rendering.
 */
#include "calendar/KxCalendarParts.h"

#include "calendar/CellImageItem.h"
#include "calendar/StockParamCalenderParts.h"
#include "calendar/CalendarTestSupport.h"
#include "image/DIB.h"
#include "model/FontReplacement.h"
#include "parts/KxImageItem.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "support/RecordingAppServices.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <vector>

namespace {

// The 96-byte text style record with its expected defaults. StyleBytes embeds it twice, once for
// each of the two text styles, so a changed default shows up in both places.
QByteArray TextStyleBytes()
{
    return ByteImage(96)
        .Text(4, kMincho)
        .Int(36, 150)
        .Int(56, 0x00FFFFC0)
        .Int(60, 0x00C0FFC0)
        .Int(88, 0x00FF0000)
        .Int(92, 0x000000FF)
        .Bytes();
}

QByteArray StyleBytes(int year, int month)
{
    ByteImage image(344);
    image.Int(0, year).Int(4, month).Int(8, 1).Int(28, 1);
    image.Text(224, kMincho).Text(260, kMincho);
    image.Int(308, 1).Int(320, 1).Int(324, 1);
    QByteArray bytes = image.Bytes();
    // The first text style covers bytes 32 to 127 and the second 128 to 223, just short of the
    // face name at 224. The record is exactly as long as the gap it replaces, so the later offsets
    // and the total of 344 stay valid.
    bytes.replace(32, 96, TextStyleBytes());
    bytes.replace(128, 96, TextStyleBytes());
    return bytes;
}

QByteArray Style2Bytes()
{
    // The five boxes lie 16 bytes apart from offset 28 and end exactly at the record's end: 28 + 5
    // * 16 = 108.
    return ByteImage(108)
        .Int(0, 0xFF)
        .Int(4, 0xFF)
        .Int(8, 0xFF)
        .Int(12, 0xFF)
        .Box(28, 100, 560, 500, 630)
        .Box(44, 100, 640, 500, 710)
        .Box(60, 500, 640, 900, 710)
        .Box(76, 100, 720, 500, 790)
        .Box(92, 100, 800, 900, 870)
        .Bytes();
}

QByteArray Style3Bytes()
{
    ByteImage image(308);
    image.Int(4, 100).Int(8, 100).Box(28, 500, 720, 900, 790).Box(44, 650, 650, 950, 950);
    // Six face names, 32 bytes each, fill offsets 60 to 251, so the next value starts at 60 + 6 *
    // 32 = 252.
    for (int i = 0; i < 6; ++i)
        image.Text(60 + 32 * i, kMincho);
    image.Int(252, 0xFF);
    return image.Bytes();
}

QByteArray Style5Bytes()
{
    return ByteImage(28).Int(4, 2).Int(16, 2).Int(20, 1).Bytes();
}

QByteArray Style6Bytes()
{
    return ByteImage(140)
        .Box(4, 100, 880, 900, 960)
        .Box(24, 330, 650, 630, 950)
        .Text(40, kMincho)
        .Int(80, 1)
        .Bytes();
}

// An archive made without bytes collects what Serialize writes, while one made from bytes, as in
// Load, feeds them back through the same method.
QByteArray Store(CKxCalendarParts& part)
{
    platform::Archive ar;
    part.Serialize(ar);
    return ar.bytes();
}

// The qualified call skips the calendar's own Serialize and yields just the base part's bytes.
// Tests use their length as the offset of the first calendar record, so no base size is written
// down here.
QByteArray RectBytes(CKxCalendarParts& part)
{
    platform::Archive ar;
    part.CKxRectParts::Serialize(ar);
    return ar.bytes();
}

QByteArray FillBytes(const FILL_STYLE& fill)
{
    platform::Archive ar;
    WriteFillStyle(ar, fill);
    return ar.bytes();
}

// Reads a part back and expects every byte to be used up, so a reader that skips a field the
// writer stored fails here even when the values it did read look right.
std::unique_ptr<CKxCalendarParts> Load(const QByteArray& bytes)
{
    auto part = std::make_unique<CKxCalendarParts>();
    platform::Archive ar(bytes);
    part->Serialize(ar);
    EXPECT_EQ(ar.remaining(), 0u);
    return part;
}

std::unique_ptr<CDIB> SmallDib()
{
    // A 2 x 2 24-bit packed DIB.
    const int rowBytes = 8;
    // Two 24-bit pixels take 6 bytes, and DIB rows are padded to a multiple of four, which gives
    // 8. The block is therefore 40 + 8 * 2 = 56 bytes.
    platform::HGLOBAL block = platform::GlobalAlloc(40 + rowBytes * 2);
    auto* header = static_cast<BITMAPINFOHEADER*>(platform::GlobalLock(block));
    header->biSize = 40;
    header->biWidth = 2;
    header->biHeight = 2;
    header->biPlanes = 1;
    header->biBitCount = 24;
    platform::GlobalUnlock(block);
    auto dib = std::make_unique<CDIB>();
    EXPECT_EQ(dib->Attach(block), 0);
    return dib;
}

std::unique_ptr<CCellImageItem> BitmapCell()
{
    auto cell = std::make_unique<CCellImageItem>();
    cell->SetBitmap(SmallDib());
    cell->SetKind(CCellImageItem::kBitmap);
    return cell;
}

// Takes the left top and right bottom corners. The recalculation has to come after the points are
// set, so that it works on the new corners.
CKxCalendarParts BoxedPart(double l, double t, double r, double b)
{
    CKxCalendarParts part;
    const DPoint corners[2] = {{l, t}, {r, b}};
    part.SetStoredPoints(corners, 2);
    part.RecalcRotated();
    return part;
}

} // namespace

TEST(CalendarStoredForm, DefaultPartStoresTheTablesDefaultsAndNothingElse)
{
    CKxCalendarParts part;
    // Year and month are pinned so that the expected record can name them.
    part.m_style.year = 2024;
    part.m_style.month = 5;
    FILL_STYLE fill = part.m_fill;
    EXPECT_EQ(fill.color, 0x00C0C0C0u);
    const QByteArray stored = Store(part);
    QByteArray expected = RectBytes(part);
    expected += StyleBytes(2024, 5);
    expected += FillBytes(fill);
    expected += Style2Bytes();
    // Without an image fill or cell pictures, the default image type 3 is the only thing between
    // the 108-byte and the 308-byte record.
    expected += ByteImage(4).Int(0, 3).Bytes();
    expected += Style3Bytes() + Style5Bytes() + Style6Bytes();
    EXPECT_EQ(stored, expected);
}

// With fill kind 4 the image item and a first image type come right after the fill record, and the
// second type follows the 108-byte record. The offsets are built up in that order from measured
// and fixed sizes.
TEST(CalendarStoredForm, ImageFillStoresImageTypeTwiceAndTheSecondWins)
{
    CKxCalendarParts part;
    part.m_fill.kind = 4;
    part.m_nImageType = 1;
    QByteArray stored = Store(part); // no item: the empty item record stands in
    const int rect = RectBytes(part).size();
    const int afterFill = rect + 344 + static_cast<int>(FillBytes(part.m_fill).size());
    platform::Archive itemAr;
    CKxImageItem().Serialize(itemAr);
    const int itemSize = itemAr.bytes().size();
    EXPECT_EQ(stored.mid(afterFill, itemSize), itemAr.bytes());
    const int firstType = afterFill + itemSize;
    const int secondType = firstType + 4 + 108;
    // This has to stop the test when the size is off, because the replacements below write at
    // offsets that hold just for this layout.
    ASSERT_EQ(stored.size(), secondType + 4 + 308 + 28 + 140);
    EXPECT_EQ(stored.mid(firstType, 4), ByteImage(4).Int(0, 1).Bytes());
    EXPECT_EQ(stored.mid(secondType, 4), ByteImage(4).Int(0, 1).Bytes());
    // The two copies get different values, 0 and then 2, since equal ones could not tell which of
    // them the loader keeps.
    stored.replace(firstType, 4, ByteImage(4).Int(0, 0).Bytes());
    stored.replace(secondType, 4, ByteImage(4).Int(0, 2).Bytes());
    auto loaded = Load(stored);
    EXPECT_EQ(loaded->m_nImageType, 2);
    ASSERT_NE(loaded->GetImageItem(), nullptr);
    EXPECT_EQ(loaded->GetImageItem()->m_useCount, 1);
}

TEST(CalendarStoredForm, CellImageFlagsFollowTheBackgroundKinds)
{
    CKxCalendarParts part;
    part.m_style.weekdayText.backgroundKind = 3;
    const QByteArray none = Store(part);
    const int afterStyle2 =
        RectBytes(part).size() + 344 + static_cast<int>(FillBytes(part.m_fill).size()) + 108;
    // Weekday background kind 3 adds a four-byte picture flag. No picture is set, so the flag is 0
    // and the image type 3 follows at once.
    EXPECT_EQ(none.mid(afterStyle2, 8), ByteImage(8).Int(0, 0).Int(4, 3).Bytes());
    EXPECT_EQ(Load(none)->GetCellImageA(), nullptr);

    part.m_style.dateText.backgroundKind = 5;
    auto cell = BitmapCell();
    part.SetCellImageA(cell.get());
    part.SetCellImageB(cell.get());
    // The part holds its own copy, so the local cell stays with its unique_ptr and may serve for
    // both pictures.
    ASSERT_NE(part.GetCellImageA(), cell.get());
    auto loaded = Load(Store(part));
    ASSERT_NE(loaded->GetCellImageA(), nullptr);
    ASSERT_NE(loaded->GetCellImageB(), nullptr);
    EXPECT_EQ(loaded->GetCellImageB()->GetKind(), CCellImageItem::kBitmap);
    // Storing the loaded part again compares all stored fields at once, including the picture data
    // that the checks above do not look into.
    EXPECT_EQ(Store(*loaded), Store(part));

    // A background kind that no longer asks for the picture stores none.
    part.m_style.dateText.backgroundKind = 0;
    EXPECT_EQ(Load(Store(part))->GetCellImageB(), nullptr);
}

// The kinds are chosen so that the stream contains the optional records too: the image item and
// both cell pictures. Each shorter prefix, from 0 bytes to one byte less than the whole, must
// raise ArchiveException, and each try gets a fresh part.
TEST(CalendarStoredForm, EveryTruncationFailsCleanly)
{
    CKxCalendarParts part;
    part.m_fill.kind = 4;
    part.m_style.weekdayText.backgroundKind = 3;
    part.m_style.dateText.backgroundKind = 5;
    auto cell = BitmapCell();
    part.SetCellImageA(cell.get());
    part.SetCellImageB(cell.get());
    const QByteArray stored = Store(part);
    for (int size = 0; size < stored.size(); ++size) {
        CKxCalendarParts loaded;
        platform::Archive ar(stored.left(size));
        EXPECT_THROW(loaded.Serialize(ar), platform::ArchiveException) << size;
    }
}

TEST(CalendarParts, CopyFromTakesTheLookButNotStyles5And6)
{
    CKxCalendarParts source;
    source.m_style.year = 2030;
    source.m_style6.showMoonAge = 1;
    // A fresh part holds 2 here, so 0 in the source makes a wrongly copied record visible in the
    // target.
    source.m_style5.textSize = 0;
    source.m_style3.fiveWeeks = 1;
    source.SetTransparency(40);
    auto cell = BitmapCell();
    source.SetCellImageA(cell.get());
    CKxCalendarParts target;
    target.CopyFrom(source);
    EXPECT_EQ(target.m_style.year, 2030);
    EXPECT_EQ(target.m_style3.fiveWeeks, 1);
    EXPECT_EQ(target.m_style6.showMoonAge, 0);
    EXPECT_EQ(target.m_style5.textSize, 2);
    EXPECT_EQ(target.GetTransparency(), 40);
    ASSERT_NE(target.GetCellImageA(), nullptr);
    EXPECT_NE(target.GetCellImageA(), source.GetCellImageA());
}

TEST(CalendarParts, CloneSharesTheImageItemOnlyWhenAsked)
{
    CKxCalendarParts part;
    part.m_fill.kind = 4;
    part.SetImageItem(new CKxImageItem);
    auto shared = part.Clone(true);
    auto* sharedPart = static_cast<CKxCalendarParts*>(shared.get());
    EXPECT_EQ(sharedPart->GetImageItem(), part.GetImageItem());
    // The use count stands for the holders of the item: the part and its shared clone make 2. The
    // separate clone below gets an item of its own with a count of 1.
    EXPECT_EQ(part.GetImageItem()->m_useCount, 2);
    auto copied = part.Clone(false);
    auto* copiedPart = static_cast<CKxCalendarParts*>(copied.get());
    EXPECT_NE(copiedPart->GetImageItem(), part.GetImageItem());
    EXPECT_EQ(copiedPart->GetImageItem()->m_useCount, 1);
    // Destroying the shared clone gives back its hold, so the count falls from 2 to 1 and the
    // part's item lives on.
    shared.reset();
    EXPECT_EQ(part.GetImageItem()->m_useCount, 1);
}

TEST(CalendarParts, FaceReplacementRunsOverTenFacesAndMoonAgeDoesNotCount)
{
    const std::string other = "Other";
    CKxCalendarParts part;
    FontReplacementList onlyWeekday{{kMincho, 0, other, 0}};
    SetCalendarFace(part.m_style.dateText.face, "Date");
    // The date face has no entry in the list, which makes the answer false, yet the matching faces
    // are still replaced. A false answer therefore does not mean that nothing changed.
    EXPECT_FALSE(part.SetAttribute(1, &onlyWeekday, nullptr));
    EXPECT_EQ(std::string(part.m_style.weekdayText.face), other);
    EXPECT_EQ(std::string(part.m_style.dateText.face), "Date");
    EXPECT_EQ(std::string(part.m_style6.moonAgeFace), other);

    FontReplacementList all{{other, 0, kMincho, 0}, {"Date", 0, kMincho, 0}};
    SetCalendarFace(part.m_style6.moonAgeFace, "Unlisted");
    // The faces now hold "Other" and "Date", and both are listed, so the answer is true although
    // the moon age face matches no entry.
    EXPECT_TRUE(part.SetAttribute(1, &all, nullptr));
    EXPECT_TRUE(part.SetAttribute(1, nullptr, &part)); // direct: nothing changes

    FaceNameList faces;
    EXPECT_TRUE(part.GetAttribute(1, &faces, 0));
    EXPECT_EQ(faces, (FaceNameList{kMincho, kMincho}));
    EXPECT_FALSE(part.GetAttribute(2, &faces, 0));
}

TEST(CalendarGeometry, SquaringHandlesFlipsAndTurns)
{
    CKxCalendarParts square = BoxedPart(10, 20, 310, 220);
    // The box is 300 wide and 200 high. The shorter side wins and the left top corner stays, so
    // the right edge moves to 10 + 200 = 210.
    square.MakeSquare();
    EXPECT_EQ(square.GetStoredPoints()[0].x, 10);
    EXPECT_EQ(square.GetStoredPoints()[1].x, 210);
    EXPECT_EQ(square.GetStoredPoints()[1].y, 220);

    CKxCalendarParts wider = BoxedPart(0, 0, 100, 50);
    // Handle 3 follows the horizontal movement only: the right edge goes from 100 to 140, and the
    // 25 downwards is ignored.
    wider.MoveHandle(nullptr, 3, 40, 25);
    EXPECT_DOUBLE_EQ(wider.GetStoredPoints()[1].x, 140);
    EXPECT_DOUBLE_EQ(wider.GetStoredPoints()[1].y, 50);

    // A box without height scales only its width, with no NaN.
    CKxCalendarParts flat = BoxedPart(0, 0, 100, 0);
    flat.MoveHandle(nullptr, 4, 20, 30);
    EXPECT_DOUBLE_EQ(flat.GetStoredPoints()[1].x, 120);
    EXPECT_DOUBLE_EQ(flat.GetStoredPoints()[1].y, 0);

    CKxCalendarParts turned = BoxedPart(0, 0, 100, 50);
    turned.SetAngle(180);
    // Flipping along both axes equals a half turn. Together with the 180 degrees already set that
    // makes a full turn, so the angle returns to 0 and no flip flag remains.
    turned.Flip(nullptr, true);
    turned.Flip(nullptr, false);
    EXPECT_EQ(turned.GetAngle(), 0);
    EXPECT_EQ(turned.GetFlipFlags(), 0);

    EXPECT_TRUE(turned.SetSize(30, 40, nullptr));
    EXPECT_EQ(turned.GetStoredPoints()[1].x, 30);
    EXPECT_TRUE(turned.IsDateDependent());
}

namespace {

struct DrawnPass
{
    bool offScreen;
    int pass;
};

// Installs a month drawer that paints the surface pass grey and records every pass.
class RecordingDrawer
{
public:
    // The installed function captures this object's address, so the drawer must stay where it was
    // built for as long as it is installed.
    RecordingDrawer()
    {
        CKxCalendarParts::SetMonthDrawer(
            [this](const CKxCalendarParts&, platform::DeviceContext& dc, const RECT& box, int pass) {
                // A pass counts as off screen when its device context is any object other than the
                // target. The address is compared, so target has to be set before the first draw.
                passes.push_back({&dc != target, pass});
                if (pass & kCalendarPassSurface)
                    dc.FillSolidRect(box, 0x00808080);
            });
    }
    // Takes the function out again, as it would otherwise point to a destroyed object when a later
    // test draws.
    ~RecordingDrawer() { CKxCalendarParts::SetMonthDrawer(nullptr); }
    int Renders() const
    {
        int count = 0;
        for (const DrawnPass& p : passes)
            count += p.offScreen ? 1 : 0;
        return count;
    }

    std::vector<DrawnPass> passes;
    const platform::DeviceContext* target = nullptr;
};

struct CalendarTarget
{
    // The device context is built on the image, so image must stay declared before dc: members are
    // constructed in that order and destroyed in reverse.
    CalendarTarget() : image(200, 150, QImage::Format_RGB32), dc(image) { image.fill(Qt::white); }
    QImage image;
    platform::DeviceContext dc;
};

} // namespace

// Connects the recorder with the target image. The services are declared first and so outlive both
// the drawer and the target.
class CalendarDrawTest : public ::testing::Test
{
protected:
    void SetUp() override { drawer.target = &target.dc; }
    RecordingAppServices services;
    RecordingDrawer drawer;
    CalendarTarget target;
};

// An opaque part calls the drawer once for surface and content together, and keeps no rendered
// image.
TEST_F(CalendarDrawTest, OpaqueDrawsBothPassesDirectly)
{
    CKxCalendarParts part = BoxedPart(10, 10, 110, 80);
    part.Draw(target.dc, nullptr);
    ASSERT_EQ(drawer.passes.size(), 1u);
    EXPECT_EQ(drawer.passes[0].pass, kCalendarPassBoth);
    EXPECT_FALSE(drawer.passes[0].offScreen);
    EXPECT_TRUE(part.GetDrawImage().IsEmpty());
}

TEST_F(CalendarDrawTest, TransparentRendersTheSurfaceAndDrawsContentDirectly)
{
    CKxCalendarParts part = BoxedPart(10, 10, 110, 80);
    // At 50 the drawer's grey mixes evenly with the white target: (128 + 255) / 2 = 191.5, which
    // the pixel check expects as 0xC0 within 3.
    part.SetTransparency(50);
    part.Draw(target.dc, nullptr);
    ASSERT_GE(drawer.passes.size(), 3u);
    // All passes but the last must be surface renderings. The content comes last and goes straight
    // to the target, so it lies on top and is not faded.
    for (std::size_t i = 0; i + 1 < drawer.passes.size(); ++i) {
        EXPECT_TRUE(drawer.passes[i].offScreen);
        EXPECT_EQ(drawer.passes[i].pass, kCalendarPassSurface);
    }
    EXPECT_FALSE(drawer.passes.back().offScreen);
    EXPECT_EQ(drawer.passes.back().pass, kCalendarPassContent);
    // Half the grey over white.
    EXPECT_NEAR(qRed(target.image.pixel(50, 40)), 0xC0, 3);
    const auto& params = part.GetDrawImage().GetParams();
    ASSERT_EQ(params.size(), 3u);
    EXPECT_NE(dynamic_cast<const CStockParamRectParts*>(params[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<const CStockParamCalenderParts*>(params[2].get()), nullptr);

    // A warm redraw, also after a move, renders nothing; a changed record byte does.
    drawer.passes.clear();
    part.Draw(target.dc, nullptr);
    part.Move(15, 5);
    part.Draw(target.dc, nullptr);
    EXPECT_EQ(drawer.Renders(), 0);
    // The list is not cleared again, but its off-screen count was 0 just above, so a rendering
    // found after this comes from the changed colour.
    part.m_style6.moonAgeColor = 1;
    part.Draw(target.dc, nullptr);
    EXPECT_GT(drawer.Renders(), 0);
}

TEST_F(CalendarDrawTest, PrintingDirectAndHiddenParts)
{
    CKxCalendarParts part = BoxedPart(10, 10, 110, 80);
    part.SetTransparency(50);
    // With this switch off, even a half transparent part is drawn in one combined pass instead of
    // separate surface and content passes.
    services.printDirectOff = false;
    part.Draw(target.dc, nullptr);
    ASSERT_EQ(drawer.passes.size(), 1u);
    EXPECT_EQ(drawer.passes[0].pass, kCalendarPassBoth);

    drawer.passes.clear();
    part.SetVisible(false);
    part.Draw(target.dc, nullptr);
    EXPECT_TRUE(drawer.passes.empty());
}
