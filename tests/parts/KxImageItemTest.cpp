/*
 * Checks how a picture item is loaded from files, stored in an archive, reloaded, cloned and
 * released. The record has two forms: a format code with a byte count and the original file bytes,
 * or the same code with count 0 and a bitmap record. The fixture writes small picture files into
 * its own folder; Store then appends a sentinel to the record, and Reload expects that sentinel
 * straight after it. Other tests feed in damaged records, and follow who owns the pixel blocks and
 * when the last holder deletes the item.
 */
#include "parts/KxImageItem.h"

#include "image/DIB.h"
#include "image/DibTestSupport.h"
#include "platform/CodecTestSupport.h"
#include "platform/archive/Archive.h"
#include "platform/codecs/JpegCodec.h"
#include "render/LoadVersion.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

using platform::Archive;
using platform::ArchiveException;

namespace {

// Stands directly behind each stored item. A reader that takes too many or too few bytes meets a
// different value here, which a comparison of pixels alone could miss. It also explains the extra
// 4 in the size checks.
constexpr std::uint32_t kSentinel = 0x5EA1ED00;

// A new fixture object is made for each test, so files written by one are not found by another.
class KxImageItemTest : public ::testing::Test
{
protected:
    std::string Path(const std::string& name) const { return m_folder.path(name); }

    std::string WriteJpeg(const std::string& name) const
    {
        // The helpers check with EXPECT because gtest's ASSERT macros need a function returning
        // void.
        auto dib = dibtest::MakeDib(16, 12, 24, dibtest::Pattern(24));
        const std::string path = Path(name);
        EXPECT_EQ(platform::SaveJPEG(path, dib.get(), 75, 0, 0), 0);
        return path;
    }

    // RGBA: the alpha channel becomes the item's mask.
    std::string WritePng(const std::string& name) const
    {
        codectest::PngFile f;
        f.width = 5;
        f.height = 4;
        f.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
        const std::string path = Path(name);
        // Alpha is 0 in column 0 and 255 elsewhere, so the mask has both levels. The colour values
        // peak at 4 * 40 + 3 * 10 + 2 = 192 and so fit a byte.
        EXPECT_TRUE(codectest::WritePng(path, f, [](int x, int y, int c) {
            return c == 3 ? (x == 0 ? 0u : 255u) : static_cast<unsigned>(x * 40 + y * 10 + c);
        }));
        return path;
    }

    std::string WriteBmp(const std::string& name) const
    {
        CDIB dib;
        // release() passes the block to the CDIB, which must be its only owner from then on.
        EXPECT_EQ(dib.Attach(dibtest::MakeDib(6, 3, 8, dibtest::Pattern(8)).release()), IMAGE_OK);
        const std::string path = Path(name);
        EXPECT_EQ(dib.SaveBMP(path), 0);
        return path;
    }

    std::string WriteGif(const std::string& name) const
    {
        const std::string path = Path(name);
        EXPECT_TRUE(codectest::WriteGif(path, 4, 4, 4, 5, false, [](int x, int y) { return (x + y) % 8; }));
        return path;
    }

    static QByteArray Store(CKxImageItem& item)
    {
        Archive ar;
        item.Serialize(ar);
        ar.WriteDword(kSentinel);
        return ar.bytes();
    }

    // Loads one item record and checks that exactly its bytes were read.
    static std::unique_ptr<CKxImageItem> Reload(const QByteArray& bytes)
    {
        Archive ar(bytes);
        auto item = std::make_unique<CKxImageItem>();
        item->Serialize(ar);
        EXPECT_EQ(ar.ReadDword(), kSentinel);
        return item;
    }

    codectest::TempFolder m_folder;
};

TEST_F(KxImageItemTest, JpegAndPngKeepTheirFileBytesThroughSaveAndReload)
{
    struct Case
    {
        std::string path;
        int format;
        bool mask;
    };
    // The mixed-case b.Jpg shows that the extension is matched without regard to case.
    const Case cases[] = {
        {WriteJpeg("a.jpg"), CKxImageItem::kFormatJpeg, false},
        {WriteJpeg("b.Jpg"), CKxImageItem::kFormatJpeg, false},
        {WritePng("c.png"), CKxImageItem::kFormatPng, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CKxImageItem item;
        ASSERT_TRUE(item.LoadFile(c.path));
        // The item must hold the file exactly as it was on disk; encoding a JPEG again would lose
        // quality with each save.
        const std::string file = codectest::ReadAll(c.path);
        EXPECT_EQ(item.GetFormat(), c.format);
        EXPECT_EQ(item.GetFileBytes(), file);
        ASSERT_NE(item.GetDib(), nullptr);
        EXPECT_EQ(item.GetDib()->m_refCount, 1);
        EXPECT_EQ(item.GetDib()->m_mask.handle != nullptr, c.mask);

        const QByteArray stored = Store(item);
        dibtest::Bytes head;
        // The file form is the format dword, the byte count dword and the raw bytes. For a file of
        // N bytes that is 8 + N, or 12 + N with the sentinel.
        head.u32(static_cast<std::uint32_t>(c.format)).u32(static_cast<std::uint32_t>(file.size())).raw(file);
        ASSERT_EQ(stored.size(), static_cast<qsizetype>(head.data.size() + 4));
        EXPECT_EQ(stored.left(static_cast<qsizetype>(head.data.size())).toStdString(), head.data);

        auto loaded = Reload(stored);
        EXPECT_EQ(loaded->GetFormat(), c.format);
        EXPECT_EQ(loaded->GetFileBytes(), file);
        ASSERT_NE(loaded->GetDib(), nullptr);
        EXPECT_EQ(loaded->GetDib()->m_refCount, 1);
        EXPECT_TRUE(dibtest::SamePixels(loaded->GetDib()->m_hDib, item.GetDib()->m_hDib));
        EXPECT_EQ(loaded->GetDib()->m_mask.handle != nullptr, c.mask);
        if (c.mask) {
            EXPECT_TRUE(dibtest::SamePixels(loaded->GetDib()->m_mask.handle, item.GetDib()->m_mask.handle));
        }
    }
}

TEST_F(KxImageItemTest, LoadFileChoosesByTheLastFourCharacters)
{
    // Contents come from properly named files and are written again under other names, so the name
    // and the content can disagree.
    const std::string bmp = codectest::ReadAll(WriteBmp("source.bmp"));
    const std::string jpeg = codectest::ReadAll(WriteJpeg("source.jpg"));
    struct Case
    {
        std::string name;
        std::string content;
        bool loads;
        int format;
    };
    // The last four characters of p.jpeg are "jpeg", not ".jpg", so it is not taken for a JPEG.
    // The wmf, emf and pcd cases hold a valid BMP and still fail, so those names do not fall
    // through to the BMP reader as .dat does.
    const Case cases[] = {
        {"p.bmp", bmp, true, CKxImageItem::kFormatBitmap},
        {"p.dat", bmp, true, CKxImageItem::kFormatBitmap},
        {"p.gif", codectest::ReadAll(WriteGif("source.gif")), true, CKxImageItem::kFormatTiffGif},
        {"p.jpeg", jpeg, false, 0}, // four letters fall to the BMP reader
        {"p.PNG", bmp, false, 0},   // a BMP is no PNG
        {"p.wmf", bmp, false, 0},
        {"p.EMF", bmp, false, 0},
        {"p.pcd", bmp, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(codectest::WriteAll(Path(c.name), c.content));
        CKxImageItem item;
        EXPECT_EQ(item.LoadFile(Path(c.name)), c.loads);
        // A failed load has to leave the item empty: format 0, no file bytes and no DIB.
        EXPECT_EQ(item.GetFormat(), c.format);
        EXPECT_TRUE(item.GetFileBytes().empty());
        EXPECT_EQ(item.GetDib() != nullptr, c.loads);
        if (!c.loads)
            continue;
        // A GIF's transparent index gives a mask; a BMP never has one.
        EXPECT_EQ(item.GetDib()->m_mask.handle != nullptr, c.format == CKxImageItem::kFormatTiffGif);

        // Without file bytes the item is stored in bitmap form.
        const QByteArray stored = Store(item);
        // Bytes 4 to 7 are the byte count; 0 there tells the reader that a bitmap record follows.
        EXPECT_EQ(stored.mid(4, 4), QByteArray(4, '\0'));
        auto loaded = Reload(stored);
        EXPECT_EQ(loaded->GetFormat(), c.format);
        ASSERT_NE(loaded->GetDib(), nullptr);
        EXPECT_TRUE(dibtest::SamePixels(loaded->GetDib()->m_hDib, item.GetDib()->m_hDib));
    }

    CKxImageItem missing;
    EXPECT_FALSE(missing.LoadFile(Path("none.jpg")));
    EXPECT_EQ(missing.GetDib(), nullptr);
}

TEST_F(KxImageItemTest, ItemWithoutPictureStoresTheEmptyForm)
{
    CKxImageItem item;
    // Two dwords of header and six of the picture record make 32 bytes, and the sentinel brings
    // the size to 36.
    const QByteArray stored = Store(item);
    // Format 0, byte count 0, then width, height, N, M, mask width, mask height all 0.
    EXPECT_EQ(stored.left(32), QByteArray(32, '\0'));
    ASSERT_EQ(stored.size(), 36);

    auto loaded = Reload(stored);
    EXPECT_EQ(loaded->GetFormat(), CKxImageItem::kFormatNone);
    EXPECT_EQ(loaded->GetDib(), nullptr);
    EXPECT_EQ(Store(*loaded), stored);
}

// The byte count, not the format code, selects the form: a JPEG code with count 0 must be read as
// a bitmap record and keep its code.
TEST_F(KxImageItemTest, BitmapFormWithJpegCodeLoadsWithoutFileBytes)
{
    CDIB dib;
    ASSERT_EQ(dib.Attach(dibtest::MakeDib(3, 2, 24, dibtest::Pattern(24)).release()), IMAGE_OK);
    Archive record;
    record.WriteInt(CKxImageItem::kFormatJpeg);
    record.WriteDword(0);
    dib.Serialize(record);
    record.WriteDword(kSentinel);

    auto loaded = Reload(record.bytes());
    EXPECT_EQ(loaded->GetFormat(), CKxImageItem::kFormatJpeg);
    EXPECT_TRUE(loaded->GetFileBytes().empty());
    ASSERT_NE(loaded->GetDib(), nullptr);
    EXPECT_TRUE(dibtest::SamePixels(loaded->GetDib()->m_hDib, dib.m_hDib));
}

TEST_F(KxImageItemTest, StoredBytesThatDoNotDecodeAbortTheLoadAndLeaveNoTemporaryFile)
{
    // Loading may use temporary files, so TMPDIR is pointed at an empty folder of this test's own,
    // where anything left behind shows up.
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // qgetenv returns an empty array for an unset variable as well as an empty one, so whether it
    // was set has to be remembered separately.
    const bool hadTmp = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", tmp.path().toLocal8Bit());

    const std::string jpeg = codectest::ReadAll(WriteJpeg("good.jpg"));
    const std::string png = codectest::ReadAll(WritePng("good.png"));
    struct Case
    {
        const char* name;
        int format;
        std::string bytes;
    };
    // The cases cover bytes of no format, bytes of the wrong format and files cut short. The 20
    // bytes taken off the PNG are its 12-byte IEND chunk and 8 bytes before it.
    const Case cases[] = {
        {"garbage as JPEG", CKxImageItem::kFormatJpeg, std::string(64, 'x')},
        {"PNG bytes under the JPEG code", CKxImageItem::kFormatJpeg, png},
        {"truncated JPEG", CKxImageItem::kFormatJpeg, jpeg.substr(0, jpeg.size() / 2)},
        {"truncated PNG", CKxImageItem::kFormatPng, png.substr(0, png.size() - 20)},
        {"JPEG bytes under the PNG code", CKxImageItem::kFormatPng, jpeg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dibtest::Bytes record;
        record.u32(static_cast<std::uint32_t>(c.format)).u32(static_cast<std::uint32_t>(c.bytes.size()));
        record.raw(c.bytes);
        Archive ar(QByteArray::fromStdString(record.data));
        CKxImageItem item;
        // A try block is used in place of EXPECT_THROW because the exception's cause is examined
        // too.
        try {
            item.Serialize(ar);
            ADD_FAILURE() << "loaded";
        } catch (const ArchiveException& e) {
            EXPECT_EQ(e.cause(), ArchiveException::Cause::FileError);
        }
        EXPECT_EQ(item.GetDib(), nullptr);
        EXPECT_TRUE(item.GetFileBytes().empty());
        // Checked after each case, hidden entries included, so that a leftover is reported under
        // the case that made it.
        EXPECT_TRUE(
            QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }

    // A byte count beyond the record fails before anything of its size is allocated.
    dibtest::Bytes huge;
    // The count claims 4294967280 bytes, while only the small JPEG follows.
    huge.u32(CKxImageItem::kFormatJpeg).u32(0xFFFFFFF0u).raw(jpeg);
    Archive ar(QByteArray::fromStdString(huge.data));
    CKxImageItem item;
    EXPECT_THROW(item.Serialize(ar), ArchiveException);

    // The environment belongs to the whole process, and the folder goes away with this test, so
    // later tests need the old value back. The checks above do not return early, so a failed one
    // still gets here.
    if (hadTmp)
        qputenv("TMPDIR", oldTmp);
    else
        qunsetenv("TMPDIR");
}

TEST_F(KxImageItemTest, CloneIsDeepAndHolderCountsDecideDeletion)
{
    auto* item = new CKxImageItem;
    ASSERT_TRUE(item->LoadFile(WriteJpeg("c.jpg")));
    // A count of 3 makes it visible that the clone starts at 0 instead of copying it. A new clone
    // has no holder until somebody takes it and counts itself.
    item->m_useCount = 3;

    CKxImageItem* clone = item->Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->m_useCount, 0);
    EXPECT_EQ(clone->GetFormat(), item->GetFormat());
    EXPECT_EQ(clone->GetFileBytes(), item->GetFileBytes());
    ASSERT_NE(clone->GetDib(), nullptr);
    // A different DIB object is not enough for a deep copy; the pixel block behind it must differ
    // too, with equal contents.
    EXPECT_NE(clone->GetDib(), item->GetDib());
    EXPECT_NE(clone->GetDib()->m_hDib, item->GetDib()->m_hDib);
    EXPECT_EQ(clone->GetDib()->m_refCount, 1);
    EXPECT_TRUE(dibtest::SamePixels(clone->GetDib()->m_hDib, item->GetDib()->m_hDib));

    clone->m_useCount = 1;
    // Release takes the pointer by reference and sets it to null. The count goes from 1 to 0, so
    // the clone is deleted while the original keeps its 3.
    CKxImageItem::Release(clone);
    EXPECT_EQ(clone, nullptr);
    EXPECT_EQ(item->m_useCount, 3);
    ASSERT_NE(item->GetDib(), nullptr);

    // Two holders let go: the first leaves the item alive, the last deletes it.
    item->m_useCount = 2;
    // Each holder needs its own pointer because Release clears the one it is given. The plain item
    // pointer serves to read the count in between and dangles after the second Release.
    CKxImageItem* first = item;
    CKxImageItem* second = item;
    CKxImageItem::Release(first);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(item->m_useCount, 1);
    CKxImageItem::Release(second);
    EXPECT_EQ(second, nullptr);

    // A clone of an empty item is empty too.
    CKxImageItem empty;
    // The clone's count is 0, so with no holder to release it the unique_ptr deletes it directly.
    std::unique_ptr<CKxImageItem> emptyClone(empty.Clone());
    ASSERT_NE(emptyClone, nullptr);
    EXPECT_EQ(emptyClone->GetDib(), nullptr);
}

TEST_F(KxImageItemTest, SetDibTakesTheBlocksOnlyOnSuccess)
{
    CKxImageItem item;
    EXPECT_FALSE(item.SetDib(nullptr, nullptr));
    EXPECT_EQ(item.GetFormat(), CKxImageItem::kFormatNone);

    // An unusable block stays the caller's.
    auto bad = platform::GlobalBlock::allocate(8);
    EXPECT_FALSE(item.SetDib(bad.get(), nullptr));
    EXPECT_EQ(item.GetDib(), nullptr);

    auto dib = dibtest::MakeDib(4, 4, 24, dibtest::Pattern(24));
    auto maskBlock = dibtest::MakeDib(4, 4, 8, [](int x, int) { return x == 0 ? 0u : 255u; });
    MASK_INFO mask{maskBlock.get(), static_cast<DWORD>(maskBlock.size()), 4, 4};
    // The local blocks are released only after this succeeds; on failure they would still own
    // their memory and free it.
    ASSERT_TRUE(item.SetDib(dib.get(), &mask));
    const platform::HGLOBAL taken = dib.release();
    maskBlock.release();
    EXPECT_EQ(item.GetFormat(), CKxImageItem::kFormatMemory);
    ASSERT_NE(item.GetDib(), nullptr);
    EXPECT_EQ(item.GetDib()->m_hDib, taken);
    // Both handles are taken over as they are, without copying pixels, which is why mask.handle
    // can still be compared after the reload below. It stops being valid at Clear.
    EXPECT_EQ(item.GetDib()->m_mask.handle, mask.handle);
    EXPECT_EQ(item.GetDib()->m_refCount, 1);

    // Memory pictures go to the document in bitmap form, mask included.
    auto loaded = Reload(Store(item));
    EXPECT_EQ(loaded->GetFormat(), CKxImageItem::kFormatMemory);
    ASSERT_NE(loaded->GetDib(), nullptr);
    EXPECT_TRUE(dibtest::SamePixels(loaded->GetDib()->m_mask.handle, mask.handle));

    item.Clear();
    EXPECT_EQ(item.GetDib(), nullptr);
    EXPECT_EQ(item.GetFormat(), CKxImageItem::kFormatNone);
}

TEST(KxImageItemClass, IsCreatedByItsStoredNameWithAVersionableSchema)
{
    // The archive creates objects by class name, so the name must stay as stored; 12 is its length
    // in characters.
    const platform::ClassInfo* info = platform::FindClassByName("CKxImageItem", 12);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->schema, 0);
    EXPECT_TRUE(info->versionable);
    // create() returns a new object that the caller owns.
    std::unique_ptr<platform::ArchiveObject> made(info->create());
    EXPECT_TRUE(made->IsKindOf(PV2_RUNTIME_CLASS(CKxImageItem)));
}

} // namespace
