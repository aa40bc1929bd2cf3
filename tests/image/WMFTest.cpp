/*
 * Exercises the metafile class on files, on its stored form and on rendering. The builders put
 * together small Windows and enhanced metafiles in memory; the fixture writes them to a temporary
 * directory for Load, while the later tests write the fields of the stored form to an archive and
 * read them through Serialize. The second way reaches units and boxes that bypass the checks made
 * when loading a file. Many cases damage one field or cut the bytes and expect a certain code, no
 * bits, or an exception. Rendering is checked by size and by single pixels.
 */
#include "image/WMF.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/memory/GlobalMemory.h"
#include "support/MetafileBuilder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <limits>

using namespace mftest;
using platform::ArchiveException;
using platform::GlobalLockGuard;

namespace {

class WmfFiles : public ::testing::Test
{
protected:
    // The file is closed by its destructor on return, so the bytes are on disk before the caller
    // loads them. A name used again replaces the earlier file.
    std::string Write(const std::string& name, const Bytes& bytes)
    {
        const QString path = m_dir.filePath(QString::fromStdString(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        return path.toStdString();
    }

    QTemporaryDir m_dir;
};

// A plain metafile without a placeable header: red fills the top-left quarter of a 100 x 100
// window.
Bytes RedSquare()
{
    Wmf w;
    w.WindowOrg(0, 0).WindowExt(100, 100).Brush(Rgb(255, 0, 0)).Select(0).Rectangle(0, 0, 50, 50);
    return w.Build();
}

} // namespace

TEST_F(WmfFiles, TheExtensionChoosesTheReader)
{
    const Bytes emf = Emf(0, 0, 21000, 29700).Build();
    const Bytes wmf = RedSquare();
    CWMF m;
    EXPECT_EQ(m.Load(Write("a.emf", emf)), IMAGE_OK);
    EXPECT_EQ(m.GetKind(), CWMF::kEnhanced);
    // The size comes from the frame, in hundredths of a millimetre: 21000 x 29700 is an A4 page,
    // and 2540 of them make an inch.
    EXPECT_EQ(m.GetWidth(), 21000);
    EXPECT_EQ(m.GetHeight(), 29700);
    EXPECT_EQ(m.GetUnitsPerInch(), 2540);
    EXPECT_EQ(m.Load(Write("b.WMF", wmf)), IMAGE_OK);
    EXPECT_EQ(m.GetKind(), CWMF::kWindows);
    // A plain metafile states no size, so it counts as one inch, 254 units at 254 to the inch; its
    // window of 100 plays no part.
    EXPECT_EQ(m.GetWidth(), 254);
    EXPECT_EQ(m.GetUnitsPerInch(), 254);
    // Any other four characters read as a Windows metafile: an enhanced one then fails.
    EXPECT_EQ(m.Load(Write("c.xemf", emf)), IMAGE_BAD_DATA);
    // The last four characters are "emfx", so the ".emf" earlier in the name does not count.
    EXPECT_EQ(m.Load(Write("d.emfx", wmf)), IMAGE_OK);
}

TEST_F(WmfFiles, SizesFromTheHeaders)
{
    // A plain metafile whose header says 500 words is read whole, 1,000 bytes.
    Bytes plain = RedSquare();
    plain.resize(1000, 0);
    // The size field at offset 6 counts 16-bit words, so 1,000 bytes are 500.
    Set32(plain, 6, 500);
    CWMF m;
    ASSERT_EQ(m.Load(Write("plain.wmf", plain)), IMAGE_OK);
    EXPECT_EQ(m.GetSize(), 1000u);
    // A placeable file whose size counts the placeable header too loads 22 bytes fewer.
    Wmf w;
    w.Rectangle(0, 0, 10, 10);
    Bytes placed = w.Placeable(-10, 20, 290, 220, 1440);
    // Taken over the whole file, this count is 11 words more than what follows the 22-byte
    // placeable header. Loading accepts it, and GetSize reports the size as declared.
    const std::uint32_t words = static_cast<std::uint32_t>(placed.size() / 2);
    Set32(placed, 22 + 6, words);
    ASSERT_EQ(m.Load(Write("placed.wmf", placed)), IMAGE_OK);
    EXPECT_EQ(m.GetSize(), placed.size());
    EXPECT_EQ(m.GetBox().left, -10);
    // Right minus left with a negative left edge: 290 - (-10) = 300.
    EXPECT_EQ(m.GetWidth(), 300);
    EXPECT_EQ(m.GetHeight(), 200);
    EXPECT_EQ(m.GetUnitsPerInch(), 1440);
    GlobalLockGuard lock(m.GetBits());
    EXPECT_EQ(lock.as<std::uint8_t>()[0], 1); // the metafile header, not the placeable one
}

TEST_F(WmfFiles, BadHeadersGiveTheirCodesAndThePlaceholder)
{
    struct Case
    {
        const char* name;
        int offset;
        std::uint32_t value;
        bool dword;
        int result;
    };
    // Offsets inside the placeable file (metafile header at 22).
    const Case cases[] = {
        {"type 2", 22, 2, false, IMAGE_BAD_DATA},
        {"version 0x0200", 26, 0x0200, false, IMAGE_BAD_DATA},
        {"size past the file", 28, 100000, true, IMAGE_READ_ERROR},
        {"size below the header", 28, 4, true, IMAGE_BAD_DATA},
    };
    for (const Case& c : cases) {
        Wmf w;
        Bytes placed = w.Placeable(0, 0, 100, 100, 254);
        if (c.dword) {
            Set32(placed, c.offset, c.value);
        } else {
            // Words are stored low byte first, so 0x0200 is written as 00 02.
            placed[c.offset] = static_cast<std::uint8_t>(c.value & 0xFF);
            placed[c.offset + 1] = static_cast<std::uint8_t>(c.value >> 8);
        }
        CWMF m;
        EXPECT_EQ(m.Load(Write("bad.wmf", placed)), c.result) << c.name;
        EXPECT_FALSE(m.HasBits()) << c.name;
        // The placeholder left by a failed load measures 2540 units at 254 to the inch, ten
        // inches.
        EXPECT_EQ(m.GetWidth(), 2540) << c.name;
        EXPECT_EQ(m.GetUnitsPerInch(), 254) << c.name;
    }
    Bytes emf = Emf(0, 0, 100, 100).Build();
    // Offset 48 of an enhanced header holds the file's length in bytes: one value past the end of
    // the file, then one too small to cover the header itself.
    Set32(emf, 48, 100000000);
    CWMF m;
    EXPECT_EQ(m.Load(Write("big.emf", emf)), IMAGE_READ_ERROR);
    Set32(emf, 48, 50);
    EXPECT_EQ(m.Load(Write("small.emf", emf)), IMAGE_BAD_DATA);
    EXPECT_EQ(m.Load(m_dir.filePath("missing.wmf").toStdString()), IMAGE_READ_ERROR);
}

// A frame whose width or height no int counts is no picture's: inserting the file or making its
// thumbnail reads it as a damaged one and leaves the placeholder. The widest frame an int counts loads.
TEST_F(WmfFiles, AFrameWiderThanAnIntCountsFailsAsDamaged)
{
    constexpr int kLow = std::numeric_limits<int>::min();
    constexpr int kHigh = std::numeric_limits<int>::max();
    struct Case
    {
        const char* name;
        RECT frame;
        int result;
        int width;
        int height;
    };
    // The limit is exact. From the lowest int to 100 is 2,147,483,748, over the highest int by
    // 101, while from the lowest to -1 is 2,147,483,647, which just fits. A height may be negative
    // as long as an int holds it.
    const Case cases[] = {
        {"from the lowest int to 100", {kLow, 0, 100, 100}, IMAGE_BAD_DATA, 2540, 2540},
        {"down from the highest int to -100", {0, kHigh, 100, -100}, IMAGE_BAD_DATA, 2540, 2540},
        {"from the lowest int to -1", {kLow, 0, -1, 100}, IMAGE_OK, kHigh, 100},
        {"down from the highest int to 0", {0, kHigh, 100, 0}, IMAGE_OK, 100, -kHigh},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RECT& f = c.frame;
        CWMF m;
        EXPECT_EQ(
            m.Load(Write("far.emf", Emf(f.left, f.top, f.right, f.bottom).Rectangle(0, 0, 10, 10).Build())),
            c.result);
        EXPECT_EQ(m.HasBits(), c.result == IMAGE_OK);
        EXPECT_EQ(m.GetWidth(), c.width);
        EXPECT_EQ(m.GetHeight(), c.height);
    }
}

TEST_F(WmfFiles, EveryCutOfASmallFileFailsCleanly)
{
    const Bytes files[] = {RedSquare(), Emf(0, 0, 1000, 1000).Rectangle(0, 0, 10, 10).Build(),
                           Wmf().Placeable(0, 0, 10, 10, 254)};
    const char* names[] = {"cut.wmf", "cut.emf", "cutp.wmf"};
    for (int f = 0; f < 3; ++f) {
        // Begins with an empty file and stops one byte short of the whole one, so each turn lacks
        // something. The extension in the name picks the reader for each kind.
        for (std::size_t n = 0; n < files[f].size(); ++n) {
            CWMF m;
            const Bytes cut(files[f].begin(), files[f].begin() + static_cast<std::ptrdiff_t>(n));
            EXPECT_NE(m.Load(Write(names[f], cut)), IMAGE_OK) << names[f] << " " << n;
            EXPECT_FALSE(m.HasBits());
        }
    }
}

TEST_F(WmfFiles, RendersAtTheReferenceResolution)
{
    CWMF m;
    ASSERT_EQ(m.Load(Write("a4.emf", Emf(0, 0, 21000, 29700).Build())), IMAGE_OK);
    platform::DeviceContext screen;
    screen.CreateCompatibleDC(nullptr); // 96 dpi
    platform::HGLOBAL dib = nullptr;
    ASSERT_EQ(m.RenderToDib(&screen, &dib), IMAGE_OK);
    platform::GlobalBlock owned(dib);
    GlobalLockGuard lock(dib);
    const auto* header = lock.as<BITMAPINFOHEADER>();
    // 21000 * 96 / 2540 is 793.7 and 29700 * 96 / 2540 is 1122.5; both are cut to whole pixels,
    // not rounded.
    EXPECT_EQ(header->biWidth, 793);
    EXPECT_EQ(header->biHeight, 1122);
    EXPECT_EQ(header->biBitCount, 24);

    // The picture itself: red in the top-left quarter on white.
    ASSERT_EQ(m.Load(Write("red.wmf", RedSquare())), IMAGE_OK);
    platform::HGLOBAL red = nullptr;
    ASSERT_EQ(m.RenderToDib(&screen, &red), IMAGE_OK);
    platform::GlobalBlock redOwned(red);
    GlobalLockGuard redLock(red);
    const auto* h = redLock.as<BITMAPINFOHEADER>();
    // One inch of picture at 96 dpi.
    ASSERT_EQ(h->biWidth, 96);
    const auto* rows = redLock.as<std::uint8_t>() + 40;
    const std::size_t stride = DibRowBytes(h->biWidth, 24);
    // The rows of the bitmap run from the bottom up, so the tenth row below the top is 96 - 1 - 10
    // = 85. The red square covers 48 pixels each way, so (10, 10) lies in it, and column 80 near
    // the bottom lies on the white ground.
    const std::uint8_t* topLeft = rows + (h->biHeight - 1 - 10) * stride + 10 * 3;
    const std::uint8_t* bottomRight = rows + 10 * stride + 80 * 3;
    EXPECT_EQ(topLeft[2], 255);
    EXPECT_EQ(topLeft[0], 0);
    EXPECT_EQ(bottomRight[0], 255);
    EXPECT_EQ(bottomRight[1], 255);
}

TEST(Wmf, RenderLimits)
{
    CWMF empty;
    platform::HGLOBAL dib = nullptr;
    // Without a loaded picture the render ends before the device context is needed.
    EXPECT_EQ(empty.RenderToDib(nullptr, &dib), IMAGE_NO_MEMORY);
    // A stored form with units 0, an empty box, a huge box.
    struct Case
    {
        int units;
        int right;
        int result;
    };
    // Serialize takes these fields as they stand, and the render is what refuses them: no units to
    // the inch to divide by, or a box without area.
    for (const Case& c : {Case{0, 100, IMAGE_BAD_DATA}, Case{254, 0, IMAGE_BAD_DATA}}) {
        platform::Archive store;
        store.WriteWord(static_cast<std::uint16_t>(c.units));
        store.WriteInt(c.right);
        store.WriteInt(c.right);
        for (int v : {0, 0, c.right, c.right})
            store.WriteInt(v);
        const Bytes bits = RedSquare();
        store.WriteDword(static_cast<std::uint32_t>(bits.size()));
        store.Write(bits.data(), bits.size());
        store.WriteInt(0);
        platform::Archive load(store.bytes());
        CWMF m;
        m.Serialize(load);
        EXPECT_EQ(m.RenderToDib(nullptr, &dib), c.result) << c.units << " " << c.right;
        EXPECT_EQ(dib, nullptr);
    }
}

// A render is no larger than a printed page needs (an A4 page at 600 dpi), nor than the caller's box;
// a larger picture is scaled down, its aspect kept, never refused.
TEST(Wmf, RenderSizeIsHeldToAPrintedPageAndTheCallersBox)
{
    constexpr long long kPage = 35000000;
    struct Case
    {
        RECT frame;
        int maxWidth, maxHeight;
        SIZE expected; // {0, 0}: only held to the page, its aspect kept
    };
    // In a 480 box the A4 height of 1122 becomes 480 and the width 793 * 480 / 1122 = 339. A box
    // of 2000 does not enlarge it. A square of 300000 would be about 11,339 pixels a side, some
    // 128 million in all, so the page limit holds it down.
    const Case cases[] = {
        {{0, 0, 21000, 29700}, 0, 0, {793, 1122}},       {{0, 0, 21000, 29700}, 480, 480, {339, 480}},
        {{0, 0, 21000, 29700}, 2000, 2000, {793, 1122}}, {{0, 0, 300000, 300000}, 0, 0, {0, 0}},
        {{0, 0, 300000, 300000}, 120, 120, {120, 120}},  {{0, 0, 1000000000, 1000}, 0, 0, {0, 0}},
        {{0, 0, 1000, 1000000000}, 0, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.right << " x " << c.frame.bottom << " in " << c.maxWidth);
        const Bytes bits = Emf(c.frame.left, c.frame.top, c.frame.right, c.frame.bottom).Build();
        platform::Archive store;
        store.WriteWord(2540);
        for (LONG v :
             {c.frame.right, c.frame.bottom, c.frame.left, c.frame.top, c.frame.right, c.frame.bottom})
            store.WriteInt(v);
        store.WriteDword(static_cast<std::uint32_t>(bits.size()));
        store.Write(bits.data(), bits.size());
        store.WriteInt(CWMF::kEnhanced);
        platform::Archive load(store.bytes());
        CWMF m;
        m.Serialize(load);
        const SIZE size = m.RenderSize(96, 96, c.maxWidth, c.maxHeight);
        if (c.expected.cx != 0) {
            EXPECT_EQ(size.cx, c.expected.cx);
            EXPECT_EQ(size.cy, c.expected.cy);
            continue;
        }
        const double naturalWidth = (c.frame.right + 1.0) * 96 / 2540;
        const double naturalHeight = (c.frame.bottom + 1.0) * 96 / 2540;
        EXPECT_GE(size.cx, 1);
        EXPECT_GE(size.cy, 1);
        EXPECT_LE(size.cx, naturalWidth);
        EXPECT_LE(size.cy, naturalHeight);
        EXPECT_LE(static_cast<long long>(size.cx) * size.cy, kPage);
        // The lower bound keeps the limit from shrinking a picture far more than it needs to.
        EXPECT_GT(static_cast<long long>(size.cx) * size.cy, kPage / 2);
        // A long strip may be just a few pixels wide, and rounding to whole pixels then upsets its
        // aspect. The two scales are compared, to within one percent, when both sides have at
        // least 100 pixels.
        if (size.cx >= 100 && size.cy >= 100) {
            EXPECT_NEAR(size.cx / naturalWidth, size.cy / naturalHeight, 0.01 * size.cx / naturalWidth);
        }
    }
    // A stored box of one unit per inch, 200000 inches square: held to the page, then to a box.
    CWMF inches;
    {
        platform::Archive store;
        store.WriteWord(1);
        for (int v : {200000, 200000, 0, 0, 200000, 200000})
            store.WriteInt(v);
        const Bytes bits = RedSquare();
        store.WriteDword(static_cast<std::uint32_t>(bits.size()));
        store.Write(bits.data(), bits.size());
        store.WriteInt(CWMF::kWindows);
        platform::Archive load(store.bytes());
        inches.Serialize(load);
    }
    // At 96 dpi the natural side would be 200000 * 96 = 19,200,000 pixels, whose square no 32-bit
    // number holds.
    const SIZE page = inches.RenderSize(96, 96);
    EXPECT_EQ(page.cx, page.cy);
    EXPECT_LE(static_cast<long long>(page.cx) * page.cy, kPage);
    platform::HGLOBAL dib = nullptr;
    ASSERT_EQ(inches.RenderToDib(nullptr, &dib, 64, 48), IMAGE_OK);
    platform::GlobalBlock owned(dib);
    GlobalLockGuard lock(dib);
    // A square fitted into 64 x 48 is bound by the smaller side, so both sides are 48.
    EXPECT_EQ(lock.as<BITMAPINFOHEADER>()->biWidth, 48);
    EXPECT_EQ(lock.as<BITMAPINFOHEADER>()->biHeight, 48);
}

// A document's stored box wider than an int counts is copied as it was stored.
TEST(Wmf, ACopyKeepsAStoredBoxWiderThanAnIntCounts)
{
    platform::Archive store;
    store.WriteWord(2540);
    // The width 7 and height 8 do not agree with the box that follows, and the box's own width
    // overflows an int. Comparing the bytes shows that a copy takes the values over and does not
    // work them out again.
    for (int v : {7, 8, std::numeric_limits<int>::min(), 0, 100, 100})
        store.WriteInt(v);
    const Bytes bits = Emf(0, 0, 100, 100).Build();
    store.WriteDword(static_cast<std::uint32_t>(bits.size()));
    store.Write(bits.data(), bits.size());
    store.WriteInt(CWMF::kEnhanced);
    platform::Archive load(store.bytes());
    CWMF source;
    source.Serialize(load);
    CWMF copy;
    ASSERT_TRUE(copy.Copy(source));
    platform::Archive again;
    copy.Serialize(again);
    EXPECT_EQ(again.bytes(), store.bytes());
}

TEST(Wmf, StoredFormRoundTripsAndDamageFails)
{
    CWMF source;
    {
        platform::Archive store;
        store.WriteWord(254);
        for (int v : {100, 50, 0, 0, 100, 50})
            store.WriteInt(v);
        const Bytes bits = RedSquare();
        store.WriteDword(static_cast<std::uint32_t>(bits.size()));
        store.Write(bits.data(), bits.size());
        store.WriteInt(0);
        platform::Archive load(store.bytes());
        source.Serialize(load);
        // Nothing left over means that reading takes exactly the fields that were written, so
        // whatever follows in a document stays in step.
        EXPECT_EQ(load.remaining(), 0u);
    }
    platform::Archive again;
    source.Serialize(again);
    const QByteArray stored = again.bytes();
    // Two bytes of units, six ints for the size and box and a four-byte count make 2 + 24 + 4 =
    // 30; the bits follow, then four bytes for the kind.
    EXPECT_EQ(stored.size(), 30 + static_cast<int>(source.GetSize()) + 4);
    EXPECT_EQ(static_cast<std::uint8_t>(stored[0]), 254);
    CWMF copy;
    ASSERT_TRUE(copy.Copy(source));
    platform::Archive third;
    copy.Serialize(third);
    EXPECT_EQ(third.bytes(), stored);
    // Every cut fails with the end-of-file error; a byte count past the end fails before allocating.
    for (int n = 0; n < stored.size(); ++n) {
        platform::Archive load(stored.left(n));
        CWMF m;
        EXPECT_THROW(m.Serialize(load), ArchiveException) << n;
    }
    QByteArray huge = stored;
    // The byte count lies at offsets 26 to 29, low byte first, and becomes 0x7FFFFFFF, about two
    // billion bytes.
    huge[26] = '\xFF';
    huge[27] = '\xFF';
    huge[28] = '\xFF';
    huge[29] = '\x7F';
    platform::Archive load(huge);
    CWMF m;
    try {
        m.Serialize(load);
        FAIL();
    } catch (const ArchiveException& e) {
        EXPECT_EQ(e.cause(), ArchiveException::Cause::EndOfFile);
    }
    // An empty metafile stores an empty record.
    CWMF empty;
    platform::Archive blank;
    empty.Serialize(blank);
    // The 30 bytes in front and the 4 for the kind, with no bits between them.
    EXPECT_EQ(blank.bytes().size(), 34);
}
