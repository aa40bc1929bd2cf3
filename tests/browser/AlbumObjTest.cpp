/*
 * Checks how album entries are stored in an archive, which bitmaps they accept as thumbnails, and
 * how those thumbnails are copied, reduced and drawn. The stored-form tests build their input byte
 * by byte with the helpers below, so loading is held against a fixed layout and not against the
 * class's own output; they then store the entry and check that direction too. Thumbnails are
 * handed over as global memory blocks: once AttachDib succeeds the entry owns the handle, and the
 * test must release its GlobalBlock. Random data comes from generators with fixed seeds, so a
 * failure can be repeated.
 */
#include "browser/AlbumObj.h"
#include "browser/NewAlbumObj.h"

#include "image/DibTestSupport.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QImage>

#include <cstring>
#include <random>

using platform::Archive;
using platform::ArchiveException;
using platform::GlobalBlock;
using platform::GlobalLockGuard;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The low byte goes first, whatever the byte order of the host: 56 is appended as 38 00 00 00 in
// hexadecimal.
void Put32(Bytes& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A single length byte precedes the text, so a fixture string may have at most 255 bytes. An empty
// string is just the byte 0, and "a.png" becomes 05 followed by its five characters.
void PutString(Bytes& b, const std::string& s)
{
    b.push_back(static_cast<std::uint8_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}

// The 2 x 2 24-bit thumbnail of the fixtures: 40-byte header, two rows of 8 bytes.
Bytes TwoByTwo()
{
    Bytes dib;
    Put32(dib, 40);
    Put32(dib, 2);
    Put32(dib, 2);
    // Two 16-bit fields, low byte first: one plane and 24 bits a pixel.
    dib.insert(dib.end(), {1, 0, 24, 0});
    Put32(dib, 0);  // BI_RGB
    Put32(dib, 16); // image size
    for (int i = 0; i < 4; ++i)
        Put32(dib, 0);
    // Pixels are stored blue, green, red. Two of them take 6 bytes, and rows are padded to a
    // multiple of four, hence the two zeros. Header and rows come to 40 + 2 * 8 = 56 bytes, the
    // thumbnail size the tests below store and expect.
    dib.insert(dib.end(), {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}); // bottom row: red, white
    dib.insert(dib.end(), {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0, 0}); // top row: blue, green
    return dib;
}

// A zlib stream of one stored (uncompressed) deflate block, as the format defines it.
Bytes StoredZlib(const Bytes& data)
{
    // Two bytes of zlib header, then the block header: bit 0 marks the last block, and the type
    // bits of 0 mean stored.
    Bytes z{0x78, 0x01, 0x01};
    const auto n = static_cast<std::uint16_t>(data.size());
    // The length is followed by its complement, both low byte first, so 56 gives 38 00 C7 FF. The
    // 16-bit count limits the data to 65,535 bytes.
    z.insert(z.end(), {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                       static_cast<std::uint8_t>(~n), static_cast<std::uint8_t>(~n >> 8)});
    z.insert(z.end(), data.begin(), data.end());
    // Unlike the lengths, the Adler-32 checksum is stored high byte first. For 56 bytes of data
    // the whole stream is 2 + 1 + 4 + 56 + 4 = 67 bytes.
    const uLong sum = adler32(adler32(0, nullptr, 0), data.data(), static_cast<uInt>(data.size()));
    for (int i = 3; i >= 0; --i)
        z.push_back(static_cast<std::uint8_t>(sum >> (8 * i)));
    return z;
}

// The prefix counts the stream alone, not itself: for the 2 x 2 thumbnail it says 67 and the block
// is 71 bytes long.
Bytes CompressedBlock(const Bytes& data)
{
    const Bytes z = StoredZlib(data);
    Bytes b;
    Put32(b, static_cast<std::uint32_t>(z.size()));
    b.insert(b.end(), z.begin(), z.end());
    return b;
}

QByteArray ToQBytes(const Bytes& b)
{
    return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}

// An entry without a thumbnail gives an empty vector. The copy stops at GetThumbnailSize, because
// the global block may be larger than the bitmap in it.
Bytes ThumbnailBytes(const CAlbumObj& entry)
{
    const GlobalLockGuard lock(entry.GetThumbnail());
    if (!lock)
        return {};
    const auto* p = lock.as<const std::uint8_t>();
    return Bytes(p, p + entry.GetThumbnailSize());
}

// An entry with a thumbnail of w x h pixels at the given depth.
void GiveThumbnail(CAlbumObj& entry, int w, int h, int bits, const dibtest::PixelFn& pixel)
{
    GlobalBlock dib = dibtest::MakeDib(w, h, bits, pixel);
    // Success is 1 here even when a CNewAlbumObj is passed, although AttachDib called directly on
    // that class returns 0: the reference's type selects the base method. A failed assertion
    // leaves only this helper, and the block is then still freed by its owner.
    ASSERT_EQ(entry.AttachDib(dib.get()), 1);
    // The entry owns the handle now; without the release it would be freed twice.
    dib.release();
}

} // namespace

TEST(AlbumObjStoredForm, EveryFieldWithATwoByTwoThumbnailLoadsFromTheTableBytes)
{
    Bytes file;
    PutString(file, "/c/illust/a.png");
    PutString(file, "a.png");
    PutString(file, "/cd/illust/animals/");
    Put32(file, 1);
    Put32(file, 7);
    Put32(file, 0x00028000);
    // In the base layout the thumbnail size comes before width and height. CNewAlbumObj stores it
    // after them.
    Put32(file, 56);
    Put32(file, 2);
    Put32(file, 2);
    const Bytes block = CompressedBlock(TwoByTwo());
    file.insert(file.end(), block.begin(), block.end());
    Put32(file, 0xCAFEF00D); // what follows the entry

    // An archive made from bytes loads and a default-constructed one stores, so the same Serialize
    // call serves both directions.
    Archive ar(ToQBytes(file));
    CAlbumObj entry;
    entry.Serialize(ar);
    EXPECT_EQ(entry.m_strPath, "/c/illust/a.png");
    EXPECT_EQ(entry.m_strName, "a.png");
    EXPECT_EQ(entry.m_strCdFolder, "/cd/illust/animals/");
    EXPECT_EQ(entry.m_nMetafile, 1);
    EXPECT_EQ(entry.m_nReserved, 7);
    EXPECT_EQ(entry.m_nFlags, 0x00028000);
    EXPECT_EQ(entry.GetThumbnailSize(), 56u);
    EXPECT_EQ(entry.GetWidth(), 2);
    EXPECT_EQ(entry.GetHeight(), 2);
    EXPECT_EQ(ThumbnailBytes(entry), TwoByTwo());
    // Reading the next value correctly shows that Serialize consumed the entry's bytes exactly,
    // neither stopping early nor running into what follows.
    EXPECT_EQ(ar.ReadDword(), 0xCAFEF00Du);

    // Storing gives the same fields; the block is any zlib stream of the same bytes.
    Archive out;
    entry.Serialize(out);
    const QByteArray stored = out.bytes();
    // Everything before the block's length prefix: the strings take 16 + 6 + 20 bytes and the six
    // numbers 24, which makes 66. The 4 subtracted is the trailing value, which the stored copy
    // lacks.
    const std::size_t fixed = file.size() - block.size() - 4;
    ASSERT_GT(static_cast<std::size_t>(stored.size()), fixed + 4);
    EXPECT_EQ(std::memcmp(stored.data(), file.data(), fixed), 0);
    std::uint32_t length = 0;
    std::memcpy(&length, stored.data() + fixed, 4);
    EXPECT_EQ(length, stored.size() - fixed - 4);
    Bytes inflated(56);
    uLongf inflatedSize = 56;
    ASSERT_EQ(uncompress(inflated.data(), &inflatedSize,
                         reinterpret_cast<const Bytef*>(stored.data() + fixed + 4), length),
              Z_OK);
    EXPECT_EQ(inflated, TwoByTwo());
}

TEST(AlbumObjStoredForm, NewEntryKeepsItsOwnFieldsInItsOwnOrderAndLosesTheBaseOnes)
{
    struct Case
    {
        const char* name;
        Bytes time;
        std::int64_t expected;
    };
    Bytes marker;
    // A first value of 0x8000000A announces a 64-bit time, low half first: 5F5E1000 and then
    // 00000001 give 0x15F5E1000. Any other value in these cases is itself the time, in 32 bits.
    Put32(marker, 0x8000000A);
    Put32(marker, 0x5F5E1000);
    Put32(marker, 0x00000001);
    Bytes old32;
    Put32(old32, 0x5F5E1000);
    Bytes negative32;
    // The 32-bit form is signed, so all bits set must be widened to -1 and not to 4,294,967,295.
    Put32(negative32, 0xFFFFFFFF);
    const std::vector<Case> cases{{"marker and 64 bits", marker, 0x15F5E1000LL},
                                  {"32-bit time", old32, 0x5F5E1000LL},
                                  {"negative 32-bit time", negative32, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file;
        // The empty string takes the first place in the layout; the path is the second string.
        PutString(file, "");
        PutString(file, "/photos/b.jpg");
        file.insert(file.end(), c.time.begin(), c.time.end());
        Put32(file, 123456);
        Put32(file, 2);
        Put32(file, 2);
        Put32(file, 56);
        const Bytes block = CompressedBlock(TwoByTwo());
        file.insert(file.end(), block.begin(), block.end());

        Archive ar(ToQBytes(file));
        CNewAlbumObj entry;
        entry.Serialize(ar);
        EXPECT_EQ(ar.remaining(), 0u);
        EXPECT_EQ(entry.m_strPath, "/photos/b.jpg");
        EXPECT_EQ(entry.m_fileTime.GetTime(), c.expected);
        EXPECT_EQ(entry.m_nFileSize, 123456);
        EXPECT_EQ(entry.GetBitCount(), 24);
        EXPECT_EQ(ThumbnailBytes(entry), TwoByTwo());
    }

    // Storing writes the marker form; the base's name, CD folder and flags are not kept.
    CNewAlbumObj entry;
    entry.m_strPath = "/p/c.png";
    entry.m_strName = "c.png";
    entry.m_strCdFolder = "/cd/";
    entry.m_nFlags = 5;
    entry.m_fileTime = CTime(-2);
    Archive out;
    entry.Serialize(out);
    Bytes expected;
    PutString(expected, "");
    PutString(expected, "/p/c.png");
    Put32(expected, 0x8000000A);
    Put32(expected, 0xFFFFFFFE);
    Put32(expected, 0xFFFFFFFF);
    // With no thumbnail the entry ends after these four zeros. Not even a block length follows, or
    // the byte comparison below would fail.
    for (int i = 0; i < 4; ++i)
        Put32(expected, 0); // file size, width, height, thumbnail size
    EXPECT_EQ(out.bytes(), ToQBytes(expected));
    Archive back(out.bytes());
    CNewAlbumObj loaded;
    loaded.Serialize(back);
    EXPECT_EQ(loaded.m_strName, "");
    EXPECT_EQ(loaded.m_nFlags, 0);
    EXPECT_EQ(loaded.m_fileTime, CTime(-2));
    EXPECT_EQ(loaded.GetThumbnail(), nullptr);
}

TEST(AlbumObjStoredForm, AStreamOverOneBufferIsCountedWholeAndReadingStopsRightAfterIt)
{
    std::mt19937 random(7);
    CAlbumObj entry;
    // Each row takes 900 bytes, so the bitmap has 40 + 200 * 900 = 180,040. Random pixels hardly
    // compress, which keeps the stream above the 0x20000 (131,072) bytes checked below.
    GiveThumbnail(entry, 300, 200, 24, [&](int, int) { return random() & 0xFFFFFF; });
    Archive out;
    entry.Serialize(out);
    out.WriteDword(0x12345678);
    const QByteArray stored = out.bytes();
    // Three empty strings of one length byte each and six 32-bit numbers: 27 bytes before the
    // block.
    const std::size_t fixed = 3 + 4 * 6;
    std::uint32_t length = 0;
    std::memcpy(&length, stored.data() + fixed, 4);
    EXPECT_GT(length, 0x20000u);
    // The two fours are the length prefix itself and the value written after the entry. A prefix
    // that counted only part of the stream would fail here.
    EXPECT_EQ(length, stored.size() - fixed - 4 - 4);

    Archive in(stored);
    CAlbumObj loaded;
    loaded.Serialize(in);
    EXPECT_EQ(in.ReadDword(), 0x12345678u);
    EXPECT_EQ(ThumbnailBytes(loaded), ThumbnailBytes(entry));
}

TEST(AlbumObjStoredForm, ADamagedOrImpossibleThumbnailIsDroppedAndTheNextObjectReads)
{
    const Bytes good = CompressedBlock(TwoByTwo());
    Bytes corrupted = good;
    // Damage starts behind the 4-byte prefix, the zlib header and the block header, at the low
    // byte of the stored block's length. That length no longer matches its complement. The prefix
    // must stay intact, since it tells the reader where the next object begins.
    for (std::size_t i = 7; i < corrupted.size(); i += 3)
        corrupted[i] ^= 0x5A;
    Bytes tooLarge;
    Put32(tooLarge, 4);
    // A zlib header and an empty final deflate block. It yields no data at all, while its table
    // row claims 0x00800000 bytes (8 MiB), a size below the 64 MiB limit that another row tests.
    tooLarge.insert(tooLarge.end(), {0x78, 0x01, 0x03, 0x00});
    struct Case
    {
        const char* name;
        std::uint32_t size;
        std::int32_t width;
        Bytes block;
    };
    const std::vector<Case> cases{
        {"corrupted stream", 56, 2, corrupted},
        {"size beyond what the bytes inflate to", 0x00800000, 2, tooLarge},
        {"size over 64 MiB", 0x7FFFFFFF, 2, good},
        {"stream shorter than the size", 57, 2, good},
        {"size and header disagree", 56, 3, good},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file;
        for (const char* s : {"/a.bmp", "a.bmp", ""})
            PutString(file, s);
        for (std::uint32_t v : {0u, 0u, 0x8000u, c.size, static_cast<std::uint32_t>(c.width), 2u})
            Put32(file, v);
        file.insert(file.end(), c.block.begin(), c.block.end());
        PutString(file, "next");

        Archive ar(ToQBytes(file));
        CAlbumObj entry;
        entry.Serialize(ar);
        EXPECT_EQ(entry.GetThumbnail(), nullptr);
        EXPECT_EQ(entry.GetThumbnailSize(), 0u);
        EXPECT_EQ(entry.GetWidth(), 0);
        EXPECT_EQ(entry.GetHeight(), 0);
        EXPECT_EQ(entry.m_strPath, "/a.bmp");
        // Dropping the thumbnail must still skip its whole block; otherwise this string would be
        // read from the middle of the stream.
        EXPECT_EQ(ar.ReadString(), "next");
        // The next save stores no size without a block.
        Archive out;
        entry.Serialize(out);
        Archive back(out.bytes());
        CAlbumObj again;
        again.Serialize(back);
        // Had the old size been stored without a block, the load would look for bytes that are not
        // there.
        EXPECT_EQ(back.remaining(), 0u);
    }
}

TEST(AlbumObjStoredForm, NamesOutsideCp932AreStoredAsUtf8AndReadBack)
{
    CAlbumObj entry;
    entry.m_strPath = "/illust/動物/ねこ.png";
    entry.m_strName = "snow☃.png"; // CP932 has no snowman
    Archive out;
    entry.Serialize(out);
    // The CP932 path is shorter than its UTF-8.
    EXPECT_EQ(static_cast<unsigned char>(out.bytes()[0]), 21);
    Archive in(out.bytes());
    CAlbumObj loaded;
    loaded.Serialize(in);
    EXPECT_EQ(loaded.m_strPath, entry.m_strPath);
    EXPECT_EQ(loaded.m_strName, entry.m_strName);
}

TEST(AlbumObjStoredForm, EveryTruncationAndRandomDamageFailsCleanly)
{
    std::mt19937 random(11);
    Archive out;
    CAlbumObj plain;
    plain.m_strPath = "/x/y.png";
    // One entry has a colour table and the other, at 32 bits, has none, and the two classes differ
    // in layout, so the damage below reaches several loading paths.
    GiveThumbnail(plain, 9, 5, 8, dibtest::Pattern(8));
    CNewAlbumObj timed;
    timed.m_strPath = "/x/z.png";
    timed.m_fileTime = CTime(1700000000);
    GiveThumbnail(timed, 6, 7, 32, dibtest::Pattern(32));
    out.WriteObject(&plain);
    out.WriteObject(&timed);
    const QByteArray whole = out.bytes();

    // A loaded entry is either refused by the archive or holds a thumbnail its header can describe.
    const auto load = [](const QByteArray& bytes) {
        Archive in(bytes);
        try {
            for (int k = 0; k < 2; ++k) {
                // ReadObject hands over ownership and may return a CNewAlbumObj too; the cast to
                // the base is enough for what is checked here.
                std::unique_ptr<platform::ArchiveObject> object(in.ReadObject(&CAlbumObj::GetThisClass()));
                const auto* entry = static_cast<const CAlbumObj*>(object.get());
                if (!entry || !entry->GetThumbnail())
                    continue;
                const BITMAPINFOHEADER header = dibtest::HeaderOf(entry->GetThumbnail());
                std::uint32_t row = 0;
                // The size must follow from the header and fit in the block. If damage could break
                // either, later code would read past the end of the thumbnail.
                EXPECT_EQ(CAlbumObj::RequiredSize(header, &row), entry->GetThumbnailSize());
                EXPECT_LE(entry->GetThumbnailSize(), platform::GlobalSize(entry->GetThumbnail()));
            }
        } catch (const ArchiveException&) {
        }
    };
    for (qsizetype length = 0; length < whole.size(); ++length)
        load(whole.left(length));
    for (int round = 0; round < 400; ++round) {
        QByteArray damaged = whole;
        // One to four bytes are overwritten in each round. They may hit the same place or keep
        // their value, so a damaged copy can still load.
        for (int n = 0; n < 1 + round % 4; ++n)
            damaged[static_cast<qsizetype>(random() % whole.size())] = static_cast<char>(random());
        load(damaged);
    }
}

TEST(AlbumObjValidity, TheTableOfBitmapsTakenAndRefused)
{
    struct Case
    {
        const char* name;
        int width;
        int height;
        int bits;
        DWORD clrUsed;
        DWORD compression;
        std::int64_t sizeDelta; // bytes given beyond (or short of) what the header needs
        int taken;
    };
    const std::vector<Case> cases{
        {"8 bits, no used count: 1,024 table bytes", 3, 2, 8, 0, BI_RGB, 0, 1},
        {"8 bits, one byte short", 3, 2, 8, 0, BI_RGB, -1, 0},
        {"8 bits, used count 2 in the low 16 bits", 3, 2, 8, 0x10002, BI_RGB, 0, 1},
        {"24 bits: no table", 3, 2, 24, 0, BI_RGB, 0, 1},
        {"24 bits, one byte short", 3, 2, 24, 0, BI_RGB, -1, 0},
        {"1 bit: two entries", 33, 1, 1, 0, BI_RGB, 0, 1},
        {"RLE", 3, 2, 8, 0, BI_RLE8, 0, 0},
        {"top-down", 3, -2, 24, 0, BI_RGB, 0, 0},
        {"width 0", 0, 2, 24, 0, BI_RGB, 0, 0},
        {"unknown depth", 3, 2, 5, 0, BI_RGB, 64, 0},
        {"width 0x40000000", 0x40000000, 1, 32, 0, BI_RGB, 64, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BITMAPINFOHEADER header = dibtest::Header(c.width, c.height, c.bits, c.clrUsed);
        header.biCompression = c.compression;
        const std::uint64_t colours =
            (c.clrUsed & 0xFFFF) ? (c.clrUsed & 0xFFFF) : (c.bits <= 8 ? 1u << c.bits : 0);
        const std::uint64_t row =
            (static_cast<std::uint64_t>(c.bits) * static_cast<std::uint32_t>(c.width) + 31) / 32 * 4;
        const std::uint64_t need =
            c.width > 0x10000 ? 40 : 40 + 4 * colours + row * static_cast<std::uint64_t>(std::abs(c.height));
        const auto makeBlock = [&] {
            GlobalBlock block = GlobalBlock::allocate(
                static_cast<std::size_t>(static_cast<std::int64_t>(need) + c.sizeDelta));
            const GlobalLockGuard lock(block.get());
            std::memcpy(lock.data(), &header, sizeof header);
            return block;
        };
        // Each class gets its own block, because an accepted handle belongs to the entry that took
        // it.
        GlobalBlock block = makeBlock();
        GlobalBlock newBlock = makeBlock();
        CAlbumObj entry;
        ASSERT_EQ(entry.AttachDib(block.get()), c.taken);
        CNewAlbumObj newEntry;
        // The result codes run the opposite way in the two classes: the base returns 1 for success
        // and 0 for refusal, CNewAlbumObj 0 for success, 2 for a refused bitmap and 1 for a null
        // handle.
        EXPECT_EQ(newEntry.AttachDib(newBlock.get()), c.taken ? 0 : 2);
        if (c.taken) {
            // Released only when taken. A refused handle still belongs to its GlobalBlock, which
            // frees it.
            block.release();
            newBlock.release();
            EXPECT_EQ(entry.GetThumbnailSize(), need);
            EXPECT_EQ(dibtest::HeaderOf(entry.GetThumbnail()).biSizeImage, row * c.height);
            EXPECT_EQ(newEntry.GetBitCount(), c.bits);
        } else {
            EXPECT_EQ(entry.GetThumbnail(), nullptr);
            EXPECT_EQ(entry.GetWidth(), 0);
        }
    }
    CNewAlbumObj entry;
    EXPECT_EQ(entry.AttachDib(nullptr), 1);
}

TEST(AlbumObjCopy, CopiesFieldsAndAnIndependentThumbnail)
{
    CAlbumObj entry;
    entry.m_strPath = "/a/b.png";
    entry.m_strName = "b.png";
    entry.m_strCdFolder = "/cd/";
    entry.m_nMetafile = 1;
    entry.m_nReserved = 2;
    entry.m_nFlags = 3;
    GiveThumbnail(entry, 4, 3, 24, dibtest::Pattern(24));
    const CAlbumObj copy(entry);
    EXPECT_EQ(copy.m_strPath, entry.m_strPath);
    EXPECT_EQ(copy.m_strName, entry.m_strName);
    EXPECT_EQ(copy.m_strCdFolder, entry.m_strCdFolder);
    EXPECT_EQ(copy.m_nMetafile + copy.m_nReserved + copy.m_nFlags, 6);
    // The handles must differ while the bytes agree. With a shared handle, a change to or release
    // of one thumbnail would affect the other entry.
    EXPECT_NE(copy.GetThumbnail(), entry.GetThumbnail());
    EXPECT_EQ(ThumbnailBytes(copy), ThumbnailBytes(entry));
}

TEST(NewAlbumObjShrink, FitsTheLargerSideAndLeavesSmallerThumbnailsAlone)
{
    struct Case
    {
        int width, height, maxWidth, maxHeight;
        int expectedWidth, expectedHeight;
    };
    const std::vector<Case> cases{
        {480, 240, 120, 0, 120, 60},   {100, 50, 120, 0, 100, 50},  {240, 480, 120, 120, 60, 120},
        {641, 480, 120, 120, 120, 90}, {1000, 3, 120, 120, 120, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        CNewAlbumObj entry;
        GiveThumbnail(entry, c.width, c.height, 24, dibtest::Pattern(24));
        const platform::HGLOBAL before = entry.GetThumbnail();
        EXPECT_EQ(entry.ShrinkToFit(c.maxWidth, c.maxHeight), 0);
        EXPECT_EQ(entry.GetWidth(), c.expectedWidth);
        EXPECT_EQ(entry.GetHeight(), c.expectedHeight);
        // The handle may change only if the picture was reduced. Comparing widths is enough, since
        // every reduced case in the table changes its width.
        EXPECT_EQ(entry.GetThumbnail() == before, c.width == c.expectedWidth);
    }
    CNewAlbumObj empty;
    EXPECT_EQ(empty.ShrinkToFit(120), 2);
}

namespace {

// The dark runs along the thumbnail's middle row: one for each thin line it shows.
int ThumbnailLines(const CAlbumObj& entry)
{
    const DibView view(entry.GetThumbnail(), DibView::Any);
    // No count can be negative, so an unreadable thumbnail is not mistaken for one without lines.
    if (!view)
        return -1;
    const auto palette = view.palette();
    const BYTE* row = view.row(view.height() / 2);
    int lines = 0;
    bool inLine = false;
    for (int x = 0; x < view.width(); ++x) {
        const BYTE* bgr = DibView::PixelBgr(row, x, view.bitCount(), palette);
        // The limit is close to white because reduction makes lines pale. A pixel covers 13.3
        // source columns, so one black column averaged into it leaves about 236 of 255.
        const bool dark = (bgr[0] + bgr[1] + bgr[2]) / 3 < 250;
        lines += dark && !inLine;
        inLine = dark;
    }
    return lines;
}

} // namespace

// A photo, and a scanned form of one bit a pixel, with forty black lines a pixel wide: the picture
// chooser's thumbnail of 120 pixels shows all forty.
TEST(NewAlbumObjShrink, AThumbnailKeepsThePicturesThinLines)
{
    for (const int bits : {24, 1}) {
        SCOPED_TRACE(bits);
        CNewAlbumObj entry;
        const std::vector<std::uint32_t> blackWhite{0x000000u, 0xFFFFFFu};
        GlobalBlock dib = dibtest::MakeDib(
            1600, 1200, bits,
            [bits](int x, int) -> std::uint32_t {
                // Lines stand 40 columns apart, which is 3 thumbnail pixels, so white pixels
                // remain between neighbours and each line is counted as a run of its own.
                const bool line = x % 40 == 20;
                // At one bit the function returns an index into the colour table, where 0 is
                // black; at 24 bits it returns the colour itself.
                return bits == 1 ? (line ? 0u : 1u) : (line ? 0x000000u : 0xFFFFFFu);
            },
            bits == 1 ? blackWhite : std::vector<std::uint32_t>{});
        ASSERT_EQ(entry.AttachDib(dib.get()), 0);
        dib.release();
        ASSERT_EQ(entry.ShrinkToFit(120, 120), 0);
        EXPECT_EQ(entry.GetWidth(), 120);
        EXPECT_EQ(ThumbnailLines(entry), 40);
    }
}

// Reduced, a transparent pixel lends no colour to its opaque neighbours.
TEST(NewAlbumObjShrink, TransparentPixelsDoNotDarkenTheEdges)
{
    CNewAlbumObj entry;
    // Transparent black on the left half, opaque red on the right.
    GiveThumbnail(entry, 400, 10, 32, [](int x, int) { return x < 205 ? 0x00000000u : 0xFFFF0000u; });
    ASSERT_EQ(entry.ShrinkToFit(120, 120), 0);
    const DibView view(entry.GetThumbnail(), DibView::Bits32);
    ASSERT_TRUE(view);
    // Pixel 61 covers the source's 203.3 to 206.7: half transparent, and red.
    const BYTE* edge = view.row(0) + 4 * 61;
    // Colour has to be weighted by alpha. A plain average of red and transparent black would give
    // about 128 here instead of full red.
    EXPECT_GE(edge[2], 250) << "red";
    EXPECT_NEAR(edge[3], 128, 30) << "alpha";
    EXPECT_EQ(view.row(0)[4 * 10 + 3], 0);
}

TEST(AlbumObjDraw, TransparentPixelsShowTheBackgroundThrough)
{
    CAlbumObj entry;
    // Stored row 0 is the bottom; one row: left pixel transparent blue, right half-transparent blue.
    GiveThumbnail(entry, 2, 1, 32, [](int x, int) { return x == 0 ? 0x000000FFu : 0x800000FFu; });
    QImage image(40, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    {
        // The inner scope ends the device context before the image's pixels are read.
        platform::DeviceContext dc(image);
        entry.DrawThumbnail(dc, RECT{0, 0, 40, 10});
    }
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::red));
    const QColor half = image.pixelColor(35, 5);
    // Alpha 128 of 255 leaves 255 - 128 = 127 of the red background and adds 128 of blue. The two
    // sample points lie well away from the border between the stretched pixels, where smoothing
    // could mix them.
    EXPECT_NEAR(half.red(), 127, 3);
    EXPECT_NEAR(half.blue(), 128, 3);
    EXPECT_EQ(half.green(), 0);
    EXPECT_EQ(entry.CreatePalette(), 0);
}
