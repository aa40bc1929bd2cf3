/*
 * Writes CDIB objects to an archive, reads them back, and feeds the loader hand-built records that
 * are old, damaged or cut short. A record is width, height and byte count followed by the packed
 * image, then a mask part with its own size, width, height and bytes. The records built by hand
 * end in a sentinel: reading it next proves that the loader stopped exactly at the end, as the
 * enclosing data depends on that. The load version is global state, which the fixture resets after
 * each test.
 */
#include "image/DIB.h"

#include "image/DibFunctions.h"
#include "image/DibTestSupport.h"
#include "platform/archive/Archive.h"
#include "render/LoadVersion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using dibtest::Bytes;
using dibtest::MakeDib;
using dibtest::Pattern;
using platform::Archive;
using platform::ArchiveException;

namespace {

constexpr std::uint32_t kSentinel = 0xC0FFEE11;

class DibSerialize : public ::testing::Test
{
protected:
    // One test lowers the global version to 256; without this reset, later tests would load
    // without a mask part.
    void TearDown() override { SetLoadVersion(kCurrentLoadVersion); }

    // Copies the whole block, including zero bytes, because the length is passed along with the
    // pointer.
    static std::string DibBytes(platform::HGLOBAL h)
    {
        platform::GlobalLockGuard lock(h);
        return std::string(lock.as<char>(), platform::GlobalSize(h));
    }

    // One image record followed by a sentinel that the enclosing record would read next.
    static QByteArray Record(int width, int height, const std::string& dib, bool withMask,
                             const std::string& mask = {}, int maskWidth = 0, int maskHeight = 0)
    {
        // The byte counts come from the strings as passed in, so they are right even when the
        // contents are damaged. With withMask set and no mask given, the mask part is three zero
        // fields, 12 bytes.
        Bytes b;
        b.u32(static_cast<std::uint32_t>(width)).u32(static_cast<std::uint32_t>(height));
        b.u32(static_cast<std::uint32_t>(dib.size())).raw(dib);
        if (withMask) {
            b.u32(static_cast<std::uint32_t>(mask.size())).u32(static_cast<std::uint32_t>(maskWidth));
            b.u32(static_cast<std::uint32_t>(maskHeight)).raw(mask);
        }
        b.u32(kSentinel);
        return QByteArray(b.data.data(), static_cast<qsizetype>(b.data.size()));
    }
};

} // namespace

TEST_F(DibSerialize, StoresTheRecordLayoutAndLoadsItBack)
{
    CDIB dib;
    MASK_INFO mask;
    mask.handle = CreateMaskDib(3, 2, true);
    mask.size = static_cast<DWORD>(platform::GlobalSize(mask.handle));
    mask.width = 3;
    mask.height = 2;
    ASSERT_EQ(dib.Attach(MakeDib(3, 2, 24, Pattern(24)).release(), &mask), IMAGE_OK);

    Archive out;
    dib.Serialize(out);
    const QByteArray stored = out.bytes();
    // Three 24-bit pixels take 9 bytes, padded to 12, for two rows; with the header, n is 64.
    const std::size_t n = 40 + 12 * 2;
    ASSERT_EQ(static_cast<std::size_t>(stored.size()), 12 + n + 12 + mask.size);
    std::int32_t fields[3];
    std::memcpy(fields, stored.constData(), sizeof fields);
    EXPECT_EQ(fields[0], 3);
    EXPECT_EQ(fields[1], 2);
    EXPECT_EQ(static_cast<std::size_t>(fields[2]), n);
    EXPECT_EQ(std::memcmp(stored.constData() + 12, DibBytes(dib.m_hDib).data(), n), 0);
    // The mask fields start right behind the image bytes. Their order differs from the image's:
    // size comes first, then width and height.
    std::memcpy(fields, stored.constData() + 12 + n, sizeof fields);
    EXPECT_EQ(static_cast<DWORD>(fields[0]), mask.size);
    EXPECT_EQ(fields[1], 3);
    EXPECT_EQ(fields[2], 2);

    Archive in(stored);
    CDIB loaded;
    loaded.Serialize(in);
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_EQ(loaded.m_width, 3);
    EXPECT_EQ(loaded.m_height, 2);
    EXPECT_EQ(loaded.m_bitCount, 24);
    EXPECT_EQ(loaded.m_imageSize, n);
    EXPECT_TRUE(dibtest::SamePixels(loaded.m_hDib, dib.m_hDib));
    EXPECT_EQ(loaded.m_mask.size, mask.size);
    EXPECT_EQ(loaded.m_mask.width, 3);
    EXPECT_TRUE(dibtest::SamePixels(loaded.m_mask.handle, dib.m_mask.handle));
}

TEST_F(DibSerialize, EmptyImageWritesZeroSizes)
{
    CDIB empty;
    Archive out;
    empty.Serialize(out);
    // An empty object still writes both groups of three 32-bit fields, 24 bytes in all, so the
    // reader needs no special case to stay in step.
    EXPECT_EQ(out.bytes(), QByteArray(24, '\0'));

    Archive in(out.bytes());
    CDIB loaded;
    // Loading an empty record into a filled object must clear it, not leave the old picture
    // behind.
    ASSERT_EQ(loaded.Attach(MakeDib(2, 2, 8, Pattern(8)).release()), IMAGE_OK);
    loaded.Serialize(in);
    EXPECT_EQ(loaded.m_hDib, nullptr);
    EXPECT_EQ(loaded.m_mask.handle, nullptr);
}

TEST_F(DibSerialize, Version256RecordsEndAfterTheImage)
{
    platform::GlobalBlock image = MakeDib(4, 4, 8, Pattern(8));
    const QByteArray record = Record(4, 4, DibBytes(image.get()), false);
    SetLoadVersion(256);
    Archive in(record);
    CDIB loaded;
    loaded.Serialize(in);
    // In version 256 the mask part does not exist. A loader that expected one would swallow the
    // sentinel as the mask size.
    EXPECT_EQ(in.ReadDword(), kSentinel);
    EXPECT_TRUE(dibtest::SamePixels(loaded.m_hDib, image.get()));
    EXPECT_EQ(loaded.m_mask.handle, nullptr);
    EXPECT_EQ(loaded.m_mask.size, 0u);
}

TEST_F(DibSerialize, DynamicCreationUnderItsClassName)
{
    CDIB dib;
    ASSERT_EQ(dib.Attach(MakeDib(2, 3, 4, Pattern(4)).release()), IMAGE_OK);
    Archive out;
    out.WriteObject(&dib);
    EXPECT_TRUE(out.bytes().contains("CDIB"));
    Archive in(out.bytes());
    // The archive creates the object from the stored class name, and the caller owns the result.
    std::unique_ptr<CDIB> loaded(in.ReadObjectAs<CDIB>());
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(dibtest::SamePixels(loaded->m_hDib, dib.m_hDib));
    EXPECT_EQ(CDIB::GetThisClass().schema, 0);
}

TEST_F(DibSerialize, DamagedRecordsAreConsumedWholeAndFailAsBadFormat)
{
    struct Case
    {
        const char* name;
        std::function<void(std::string& dib, std::string& mask)> damage;
    };
    auto header = [](std::string& s) { return reinterpret_cast<BITMAPINFOHEADER*>(s.data()); };
    // Each entry spoils the image or the mask while the other stays valid. "rows beyond N" claims
    // 5 rows of 4 bytes, 20 against the 16 stored; the 400-pixel mask would need 1600 bytes for
    // its four rows.
    const Case cases[] = {
        {"core header size", [&](std::string& d, std::string&) { header(d)->biSize = 12; }},
        {"run-length image", [&](std::string& d, std::string&) { header(d)->biCompression = BI_RLE8; }},
        {"16 bits", [&](std::string& d, std::string&) { header(d)->biBitCount = 16; }},
        {"zero height", [&](std::string& d, std::string&) { header(d)->biHeight = 0; }},
        {"negative width", [&](std::string& d, std::string&) { header(d)->biWidth = -4; }},
        {"rows beyond N", [&](std::string& d, std::string&) { header(d)->biHeight = 5; }},
        {"shorter than a header", [](std::string& d, std::string&) { d.resize(30); }},
        {"24-bit mask", [&](std::string&, std::string& m) { header(m)->biBitCount = 24; }},
        {"mask rows beyond M", [&](std::string&, std::string& m) { header(m)->biWidth = 400; }},
    };
    platform::GlobalBlock image = MakeDib(4, 4, 8, Pattern(8));
    platform::GlobalBlock mask(CreateMaskDib(4, 4, true));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string dib = DibBytes(image.get());
        std::string maskBytes = DibBytes(mask.get());
        c.damage(dib, maskBytes);
        Archive in(Record(4, 4, dib, true, maskBytes, 4, 4));
        CDIB loaded;
        try {
            loaded.Serialize(in);
            ADD_FAILURE() << "loaded";
        } catch (const ArchiveException& e) {
            EXPECT_EQ(e.cause(), ArchiveException::Cause::BadFormat);
        }
        // The failure may be thrown only after image and mask have both been read, even if the
        // image is already known to be bad. Otherwise the stream would stand in the middle of the
        // record.
        EXPECT_EQ(in.ReadDword(), kSentinel);
        EXPECT_EQ(loaded.m_hDib, nullptr);
        EXPECT_EQ(loaded.m_mask.handle, nullptr);
    }
}

TEST_F(DibSerialize, TruncatedRecordsEndWithEndOfFile)
{
    platform::GlobalBlock image = MakeDib(4, 4, 8, Pattern(8));
    const QByteArray whole = Record(4, 4, DibBytes(image.get()), true);
    // Every cut before the sentinel loses a part of the record.
    for (qsizetype cut = 0; cut < whole.size() - 4; ++cut) {
        Archive in(whole.left(cut));
        CDIB loaded;
        try {
            loaded.Serialize(in);
            ADD_FAILURE() << "cut " << cut << " loaded";
        } catch (const ArchiveException& e) {
            EXPECT_EQ(e.cause(), ArchiveException::Cause::EndOfFile) << "cut " << cut;
        }
        EXPECT_EQ(loaded.m_hDib, nullptr);
    }

    // A size far beyond the stream is refused before anything is allocated.
    Bytes absurd;
    // The count claims almost 4 GiB while just 4 bytes follow it.
    absurd.u32(4).u32(4).u32(0xFFFFFFF0u).u32(0);
    Archive in(QByteArray(absurd.data.data(), static_cast<qsizetype>(absurd.data.size())));
    CDIB loaded;
    EXPECT_THROW(loaded.Serialize(in), ArchiveException);
}
