/*
 * Checks the stored form of a background byte by byte, and what loading, cloning, resetting and
 * replacing pictures do to it. Helpers assemble the expected record by hand, Store produces the
 * real one through Serialize, and the two are compared as hex text so that a mismatch can be read.
 * Round trips load the bytes into a new object, require that nothing is left unread, compare the
 * settings and store once more. Picture items are shared by use count, so several tests watch
 * m_useCount as holders come and go. Other tests embed the record in a page or a sheet.
 */
#include "parts/KxBackGround.h"

#include "document/ChildDoc.h"
#include "document/PondrelDoc.h"
#include "document/PondrelDocTestSupport.h"
#include "image/DIB.h"
#include "image/DibTestSupport.h"
#include "model/KxPartsContainer.h"
#include "parts/KxImageItem.h"
#include "platform/archive/Archive.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <memory>

using platform::Archive;
using platform::ArchiveException;

namespace {

// Stored bytes assembled field by field, little-endian.
class Bytes
{
public:
    // Low byte first, each wider writer resting on the narrower one: word(0x1234) appends 34 12,
    // and dword appends its low word before its high word.
    Bytes& word(std::uint16_t v) { return byte(v & 0xFF).byte(v >> 8); }
    Bytes& dword(std::uint32_t v) { return word(v & 0xFFFF).word(v >> 16); }
    Bytes& dbl(double v)
    {
        // memcpy takes the raw 64-bit pattern without breaking the aliasing rules, and the low
        // half goes out first: 1.0, pattern 0x3FF0000000000000, becomes six zero bytes, then F0
        // 3F.
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return dword(static_cast<std::uint32_t>(bits)).dword(static_cast<std::uint32_t>(bits >> 32));
    }
    Bytes& zeros(int n)
    {
        m_data.append(QByteArray(n, '\0'));
        return *this;
    }
    Bytes& append(const QByteArray& other)
    {
        m_data.append(other);
        return *this;
    }
    const QByteArray& data() const { return m_data; }

private:
    Bytes& byte(unsigned v)
    {
        m_data.append(static_cast<char>(v));
        return *this;
    }
    QByteArray m_data;
};

// The gradient half the fill and frame records share, as a new background holds it (offsets 48..111).
Bytes& DefaultGradientTail(Bytes& b)
{
    // The sizes must add up to 64: 20 bytes on this line, 32 on the next and 12 on the last.
    b.word(2).word(0).word(100).zeros(12).zeros(2);
    b.dword(0xFFFFFF).dword(0).zeros(24);
    return b.dword(0).dword(0).word(0).word(1);
}

// 128 bytes: 48 ahead of the shared gradient half, 64 in it and 16 after it. The kind is the word
// at offset 0.
QByteArray DefaultFillRecord()
{
    Bytes b;
    // The closing zeros(4) moves the offset from 20 to 24, so the three doubles start on an
    // eight-byte boundary.
    b.word(0).zeros(2).dword(0).dword(0xFFFFFF).dword(0).dword(0).zeros(4);
    b.dbl(0.0).dbl(0.0).dbl(0.0);
    DefaultGradientTail(b);
    b.dword(0).dword(0).dword(0).zeros(4);
    return b.data();
}

// 152 bytes. Gaps such as the four bytes at offset 52, ahead of the first double, are part of the
// comparison, so a new background has to store them as zero.
QByteArray DefaultEffectRecord()
{
    Bytes b;
    b.dword(0).dword(0).dword(0).dword(0);
    b.dword(0xFFFFFF).dword(0xFFFFFFFF).dword(0xFFFFFFFF).dword(0xFFFFFFFF);
    b.word(0).zeros(2).dword(100).dword(100).dword(0).dword(0).zeros(4);
    b.dbl(0.0).dword(0).dword(0).dbl(1.0);
    b.dword(0).dword(50).dword(0).dword(0).dword(0).dword(0);
    // A background leaves the pattern blur and the special effect alone.
    b.zeros(48);
    return b.data();
}

// 112 bytes. The leading dword puts the kind word at offset 4 instead of 0, yet the doubles still
// begin at 24 and the gradient half at 48, so the fill record's helper fits here too.
QByteArray DefaultFrameRecord()
{
    Bytes b;
    b.dword(1).word(0).zeros(2).dword(0).dword(0).dword(0xFFFFFF).dword(0);
    b.dbl(0.0).dbl(0.0).dbl(0.0);
    DefaultGradientTail(b);
    return b.data();
}

// An image item holding no picture: format 0, no file bytes, then the empty picture record.
QByteArray EmptyImageItem()
{
    return Bytes().dword(0).dword(0).zeros(24).data();
}

// Takes a non-const reference because Serialize works in both directions: an Archive made without
// bytes collects what is written, one made from bytes is read.
template <typename Storable> QByteArray Store(Storable& part)
{
    Archive ar;
    part.Serialize(ar);
    return ar.bytes();
}

// The rectangle prefix comes from a real CKxRectParts, so these tests pin what a background adds
// after it, not the layout of the prefix itself.
QByteArray RectPartBytes(const DRect& r)
{
    CKxRectParts rect;
    const DPoint corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    rect.SetStoredPoints(corners, 2);
    rect.RecalcRotated();
    return Store(rect);
}

// Compares whole records as memory, so backgrounds that differ in a padding byte alone count as
// different. Pictures are left to the callers.
void ExpectSameSettings(const CKxBackGround& a, const CKxBackGround& b)
{
    EXPECT_EQ(std::memcmp(&a.m_fill, &b.m_fill, sizeof a.m_fill), 0);
    EXPECT_EQ(std::memcmp(&a.m_effect, &b.m_effect, sizeof a.m_effect), 0);
    EXPECT_EQ(std::memcmp(&a.m_frame, &b.m_frame, sizeof a.m_frame), 0);
    EXPECT_EQ(a.m_nFrameOn, b.m_nFrameOn);
    EXPECT_EQ(a.m_nEdgeSoft, b.m_nEdgeSoft);
    EXPECT_EQ(a.m_nPlacement, b.m_nPlacement);
}

// After a successful SetDib the item owns the block, and release() keeps the GlobalBlock from
// freeing it a second time. The returned item has no holder yet; the caller must hand it to one.
CKxImageItem* PictureItem(int w, int h)
{
    auto item = std::make_unique<CKxImageItem>();
    platform::GlobalBlock dib = dibtest::MakeDib(w, h, 24, dibtest::Pattern(24));
    EXPECT_TRUE(item->SetDib(dib.get(), nullptr));
    dib.release();
    return item.release();
}

// Ten times A4's 210 x 297 millimetres.
const DRect kA4{0, 0, 2100, 2970};

} // namespace

TEST(KxBackGround, NewBackgroundStoresTheDefaultRecords)
{
    CKxBackGround background;
    background.SetBounds(kA4);
    // The rectangle is followed by 128 + 152 + 112 bytes of records and three dwords, 404 bytes in
    // all. The first of those dwords is m_nFrameOn, 0 in a new background.
    const QByteArray expected = Bytes()
                                    .append(RectPartBytes(kA4))
                                    .append(DefaultFillRecord())
                                    .append(DefaultEffectRecord())
                                    .append(DefaultFrameRecord())
                                    .dword(0)
                                    .dword(3)
                                    .dword(3)
                                    .data();
    EXPECT_EQ(Store(background).toHex(), expected.toHex());
}

TEST(KxBackGround, ResetSettingsBringsBackTheDefaultsButKeepsThePictures)
{
    CKxBackGround fresh;
    CKxBackGround changed;
    changed.m_fill.kind = BGKIND_GRADIENT;
    // With a padding byte changed as well, resetting just the named fields would not pass the
    // memory comparison below.
    changed.m_fill.pad3[1] = 7;
    changed.m_effect.brightness = 20;
    changed.m_frame.width = 40;
    changed.m_nFrameOn = 1;
    changed.m_nEdgeSoft = 0;
    changed.m_nPlacement = CKxBackGround::kPlaceStretch;
    changed.SetFillImageItem(PictureItem(2, 2));
    // The pointer is kept to show that the very same item survives the reset, not an equal copy.
    CKxImageItem* picture = changed.GetFillImage();
    changed.ResetSettings();
    ExpectSameSettings(changed, fresh);
    EXPECT_EQ(changed.GetFillImage(), picture);
}

// A picture kind with no picture held still writes a picture record, so that the reader, which
// always expects one there, stays in step.
TEST(KxBackGround, PictureKindWithoutPictureStoresAnEmptyImageItem)
{
    struct Case
    {
        const char* what;
        WORD fillKind;
        WORD frameKind;
    };
    const Case cases[] = {
        {"fill", BGKIND_PICTURE, BGKIND_COLOR},
        {"frame", BGKIND_HATCH, BGKIND_PICTURE},
        {"both", BGKIND_PICTURE, BGKIND_PICTURE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CKxBackGround background;
        background.SetBounds(kA4);
        background.m_fill.kind = c.fillKind;
        background.m_frame.kind = c.frameKind;
        background.m_nFrameOn = 1;
        const QByteArray stored = Store(background);

        QByteArray fill = DefaultFillRecord();
        // The kind is a little-endian word whose high byte is 0 in the default record, so patching
        // the low byte is enough for kinds below 256.
        fill[0] = static_cast<char>(c.fillKind);
        QByteArray frame = DefaultFrameRecord();
        frame[4] = static_cast<char>(c.frameKind);
        Bytes expected;
        // The fill's item belongs between the effect and frame records, the frame's item between
        // the frame record and the closing dwords; an item missing or misplaced shifts everything
        // after it.
        expected.append(RectPartBytes(kA4)).append(fill).append(DefaultEffectRecord());
        if (c.fillKind == BGKIND_PICTURE)
            expected.append(EmptyImageItem());
        expected.append(frame);
        if (c.frameKind == BGKIND_PICTURE)
            expected.append(EmptyImageItem());
        expected.dword(1).dword(3).dword(3);
        EXPECT_EQ(stored.toHex(), expected.data().toHex());

        Archive ar(stored);
        CKxBackGround loaded;
        loaded.Serialize(ar);
        EXPECT_EQ(ar.remaining(), 0u);
        EXPECT_EQ(loaded.m_fill.kind, c.fillKind);
        EXPECT_EQ(loaded.m_frame.kind, c.frameKind);
        EXPECT_EQ(Store(loaded).toHex(), stored.toHex());
    }
}

TEST(KxBackGround, PictureSurvivesStoreAndLoad)
{
    CKxBackGround background;
    background.SetBounds(kA4);
    // The fill kind is not set by hand here, yet the reload below must find the picture.
    ASSERT_TRUE(background.SetFillImageItem(PictureItem(6, 4)));
    background.m_fill.tileOn = 1;
    background.m_effect.clipWidthPct = 50;
    const QByteArray stored = Store(background);

    Archive ar(stored);
    CKxBackGround loaded;
    loaded.Serialize(ar);
    EXPECT_EQ(ar.remaining(), 0u);
    ExpectSameSettings(loaded, background);
    ASSERT_NE(loaded.GetFillImage(), nullptr);
    EXPECT_EQ(loaded.GetFillImage()->m_useCount, 1);
    ASSERT_NE(loaded.GetFillImage()->GetDib(), nullptr);
    EXPECT_EQ(loaded.GetFillImage()->GetDib()->m_width, 6);
    EXPECT_EQ(loaded.GetFillImage()->GetDib()->m_height, 4);
    EXPECT_EQ(loaded.GetFrameImage(), nullptr);
    EXPECT_EQ(Store(loaded).toHex(), stored.toHex());
}

TEST(KxBackGround, CloneSharesOrCopiesThePictures)
{
    CKxBackGround background;
    background.SetBounds(kA4);
    background.SetFillImageItem(PictureItem(3, 3));
    background.m_nFrameOn = 1;
    CKxImageItem* picture = background.GetFillImage();

    // Clone(true) becomes a second holder of the same item, hence the equal pointer and a count of
    // 2. Clone(false) makes an item with its own count of 1 and leaves the first at 2.
    std::unique_ptr<CKxParts> shared = background.Clone(true);
    auto* sharedCopy = dynamic_cast<CKxBackGround*>(shared.get());
    ASSERT_NE(sharedCopy, nullptr);
    EXPECT_EQ(sharedCopy->GetFillImage(), picture);
    EXPECT_EQ(picture->m_useCount, 2);
    ExpectSameSettings(*sharedCopy, background);

    std::unique_ptr<CKxParts> deep = background.Clone(false);
    auto* deepCopy = dynamic_cast<CKxBackGround*>(deep.get());
    ASSERT_NE(deepCopy, nullptr);
    ASSERT_NE(deepCopy->GetFillImage(), nullptr);
    EXPECT_NE(deepCopy->GetFillImage(), picture);
    EXPECT_EQ(deepCopy->GetFillImage()->m_useCount, 1);
    EXPECT_EQ(picture->m_useCount, 2);
    EXPECT_EQ(Store(*deepCopy).toHex(), Store(background).toHex());

    // The holder that lets go last deletes the shared picture (the sanitizers see a leak otherwise).
    shared.reset();
    // Reading the count is still valid because the original background holds the item until the
    // test ends.
    EXPECT_EQ(picture->m_useCount, 1);
}

TEST(KxBackGround, PageWithBackgroundRoundTripsThroughThePageStream)
{
    CKxPartsContainer page;
    // The page takes the background over, so nothing is deleted here, and the pointer may be used
    // only while the page lives.
    auto* background = new CKxBackGround;
    background->SetBounds(kA4);
    background->m_fill.kind = BGKIND_GRADIENT;
    background->m_fill.gradAngle = 30.0;
    background->m_frame.kind = BGKIND_PICTURE;
    background->m_nFrameOn = 1;
    page.SetBackground(background);
    const QByteArray stored = Store(page);
    // No parts, the has-background flag 1, then the background's own record without a class record.
    EXPECT_EQ(stored.left(6).toHex(), Bytes().word(0).dword(1).data().toHex());
    // Offset 6 skips the two-byte part count and the four-byte flag.
    EXPECT_EQ(stored.mid(6).toHex(), Store(*background).toHex());

    CKxPartsContainer loaded;
    Archive ar(stored);
    loaded.Serialize(ar);
    EXPECT_EQ(ar.remaining(), 0u);
    auto* loadedBackground = dynamic_cast<CKxBackGround*>(loaded.GetBackground());
    ASSERT_NE(loadedBackground, nullptr);
    ExpectSameSettings(*loadedBackground, *background);
    EXPECT_EQ(Store(loaded).toHex(), stored.toHex());
}

TEST(KxBackGround, EveryTruncationOfAStoredBackgroundFailsCleanly)
{
    CKxPartsContainer page;
    auto* background = new CKxBackGround;
    background->SetBounds(kA4);
    background->SetFillImageItem(PictureItem(2, 2));
    // With a real fill picture and a picture frame that holds none, the record has both a filled
    // and an empty item for the cuts to fall in.
    background->m_frame.kind = BGKIND_PICTURE;
    page.SetBackground(background);
    const QByteArray stored = Store(page);
    // From 6 bytes on, the flag has already announced a background, so each cut lands inside the
    // background's record. The full length is left out because it would load.
    for (qsizetype n = 6; n < stored.size(); ++n) {
        CKxPartsContainer loaded;
        Archive ar(stored.left(n));
        EXPECT_THROW(loaded.Serialize(ar), ArchiveException) << n;
        EXPECT_FALSE(loaded.HasBackground()) << n;
    }
}

// A sheet record keeps a background of its own after the header and footer block.
class KxBackGroundSheetTest : public doctest::DocumentTest
{
protected:
    // Each sheet is given this document's address; as a fixture member it outlives the sheets
    // local to the test body.
    CPondrelDoc doc;
};

TEST_F(KxBackGroundSheetTest, SheetBackgroundRoundTripsThroughTheSheetRecord)
{
    CChildDoc sheet(&doc);
    // A nonzero value can be told apart from the flag 0 stored just before it.
    sheet.m_nTrailingValue = 9;
    const QByteArray plain = Store(sheet);
    // Without a background the record ends with the has-background flag 0 and the trailing value.
    ASSERT_EQ(plain.right(8).toHex(), Bytes().dword(0).dword(9).data().toHex());

    CKxBackGround background;
    background.SetBounds(kA4);
    background.m_fill.kind = BGKIND_HATCH;
    background.m_fill.hatchKind = 4;
    background.m_frame.kind = BGKIND_PICTURE;
    // The record is spliced by hand: chopped(8) drops the flag and the trailing value, then flag
    // 1, the background's record and the value 9 are put back in that order.
    const QByteArray withBackground =
        Bytes().append(plain.chopped(8)).dword(1).append(Store(background)).dword(9).data();

    CChildDoc loaded(&doc);
    Archive ar(withBackground);
    loaded.Serialize(ar);
    EXPECT_EQ(ar.remaining(), 0u);
    EXPECT_EQ(loaded.m_nHasBackground, 1);
    EXPECT_EQ(loaded.m_nTrailingValue, 9);
    auto* loadedBackground = dynamic_cast<CKxBackGround*>(loaded.GetBackground());
    ASSERT_NE(loadedBackground, nullptr);
    ExpectSameSettings(*loadedBackground, background);
    EXPECT_EQ(Store(loaded).toHex(), withBackground.toHex());
}

TEST(KxBackGroundFrameImage, ANewFramePictureLetsGoOfTheOldOneByItsUseCount)
{
    CKxBackGround background;
    ASSERT_TRUE(background.SetFrameImageItem(new CKxImageItem));
    std::unique_ptr<CKxParts> copy = background.Clone(true);
    ASSERT_NE(copy, nullptr);
    auto* clone = static_cast<CKxBackGround*>(copy.get());
    CKxImageItem* shared = clone->GetFrameImage();
    ASSERT_EQ(shared, background.GetFrameImage());
    // Replacing the picture gives up one hold, so the shared item's count drops from 2 to 1.
    // Deleting it outright would leave the clone with a dangling pointer.
    ASSERT_TRUE(background.SetFrameImageItem(new CKxImageItem));
    // The clone still holds the first picture.
    EXPECT_EQ(clone->GetFrameImage(), shared);
    EXPECT_GE(shared->m_useCount, 1);
    EXPECT_EQ(background.GetFrameImage()->m_useCount, 1);
}
