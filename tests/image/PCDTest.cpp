/*
 * Checks the Photo CD loader first against a recording fake and then against the real decoder. The
 * fixture installs the fake as the library that CPCD::Load calls, so the sequence open,
 * resolutions, resolution, format, decode, close and the translation of statuses can be seen
 * without a file. The later tests run with no fake installed: GraphicsMagick writes a flat colour
 * picture, which is decoded as it is, grown by larger scenes, or cut short. Results come back as
 * global memory blocks, which the tests own and lock to look at the header and pixels.
 */
#include "image/ImageLoad.h"
#include "image/PCD.h"
#include "platform/codecs/PcdLibrary.h"

#include <gtest/gtest.h>

#include <magick/api.h>

#include <QTemporaryDir>

#include <string>
#include <vector>

using platform::HGLOBAL;
using platform::PcdLibrary;

namespace {

// Records the calls and answers the statuses a test gives.
class FakePcd : public PcdLibrary
{
public:
    std::vector<std::string> calls;
    std::uint16_t openStatus = 0;
    // Bit n stands for resolution n: 0x0E has bits 1, 2 and 3 set, so 4, whose bit is 0x10, is not
    // on offer.
    std::uint32_t mask = 0x0E;
    std::uint16_t failAt = 0; // the call (by its ordinal) that answers failStatus
    std::uint16_t failStatus = 0;

    // The fake passes itself off as the image handle, and does so even with a failing status. The
    // loader has to decide by the status whether there is anything to close.
    std::uint16_t Open(const std::string&, Image* image) override
    {
        calls.push_back("open");
        *image = this;
        return openStatus;
    }
    std::uint16_t Resolutions(Image, std::uint32_t* m, std::uint32_t* other) override
    {
        calls.push_back("resolutions");
        *m = mask;
        *other = 0;
        return Fail(14);
    }
    std::uint16_t SetResolution(Image, int r) override
    {
        calls.push_back("resolution " + std::to_string(r));
        return Fail(28);
    }
    std::uint16_t SetOutputFormat(Image, int f) override
    {
        calls.push_back("format " + std::to_string(f));
        return Fail(30);
    }
    std::uint16_t Decode(Image, int reserved, HGLOBAL* dib) override
    {
        calls.push_back("decode " + std::to_string(reserved));
        // A block is allocated just for a good status, and it then belongs to the caller. After a
        // failed decode the caller's handle is left as it was.
        const std::uint16_t status = Fail(3);
        if (status == 0)
            *dib = platform::GlobalAlloc(64);
        return status;
    }
    std::uint16_t Close(Image) override
    {
        calls.push_back("close");
        return 0;
    }

private:
    // The calls are known here by the numbers 14, 28, 30 and 3. The default `failAt` of 0 matches
    // none of them, so every call succeeds until a test picks one.
    std::uint16_t Fail(std::uint16_t ordinal) const { return failAt == ordinal ? failStatus : 0; }
};

// The library is set through a plain pointer to a member of the fixture, so it has to be withdrawn
// before the fixture is destroyed.
class PcdAdapter : public ::testing::Test
{
protected:
    void SetUp() override { platform::SetPcdLibrary(&m_fake); }
    void TearDown() override { platform::SetPcdLibrary(nullptr); }
    FakePcd m_fake;
};

} // namespace

TEST_F(PcdAdapter, CallsInOrderAndClosesWhatItOpened)
{
    HGLOBAL dib = reinterpret_cast<HGLOBAL>(1);
    EXPECT_EQ(CPCD::Load("x.pcd", 3, 11, &dib), 0);
    platform::GlobalBlock owned(dib);
    EXPECT_NE(dib, nullptr);
    // The resolution and format must arrive unchanged, the decoder's reserved argument must be 0,
    // and the image must be closed after a success too.
    const std::vector<std::string> expected = {"open",      "resolutions", "resolution 3",
                                               "format 11", "decode 0",    "close"};
    EXPECT_EQ(m_fake.calls, expected);
}

TEST_F(PcdAdapter, MissingResolutionAndFailedOpen)
{
    HGLOBAL dib = nullptr;
    // The missing resolution is found from the mask, before SetResolution is tried; the image is
    // open by then and must still be closed.
    EXPECT_EQ(CPCD::Load("x.pcd", 4, 11, &dib), 4);
    EXPECT_EQ(dib, nullptr);
    EXPECT_EQ(m_fake.calls, (std::vector<std::string>{"open", "resolutions", "close"}));
    m_fake.calls.clear();
    // A failed opening maps 12 to 2 and ends there: no close may follow, although the fake did
    // fill in a handle.
    m_fake.openStatus = 12;
    EXPECT_EQ(CPCD::Load("x.pcd", 3, 11, &dib), 2);
    EXPECT_EQ(m_fake.calls, (std::vector<std::string>{"open"}));
}

TEST_F(PcdAdapter, StatusTable)
{
    // Statuses without an entry of their own end up as 5, as 1 and 65535 show at both ends of the
    // range.
    const std::pair<std::uint16_t, int> table[] = {{0, 0},    {12, 2},   {3000, 3}, {3005, 3},
                                                   {3001, 4}, {3002, 4}, {3004, 4}, {3006, 4},
                                                   {3003, 1}, {3007, 5}, {1, 5},    {65535, 5}};
    for (const auto& [status, result] : table)
        EXPECT_EQ(CPCD::MapError(status), result) << status;
    // A failure at any step after opening still closes the image.
    for (std::uint16_t ordinal : {14, 28, 30, 3}) {
        m_fake.calls.clear();
        m_fake.failAt = ordinal;
        // 3007 maps to 5, so the result shows that the status of whichever step failed goes
        // through the same table.
        m_fake.failStatus = 3007;
        HGLOBAL dib = nullptr;
        EXPECT_EQ(CPCD::Load("x.pcd", 3, 11, &dib), 5) << ordinal;
        EXPECT_EQ(dib, nullptr);
        EXPECT_EQ(m_fake.calls.back(), "close");
    }
}

namespace {

// A Photo CD file written by GraphicsMagick from a flat colour picture.
std::string WritePcd(const QString& path, int red, int green, int blue)
{
    // GraphicsMagick has to be initialised before its other functions are used.
    InitializeMagick(nullptr);
    ExceptionInfo exception;
    GetExceptionInfo(&exception);
    // The size of the base scene, resolution 3, at three bytes a pixel: 768 * 512 * 3 = 1,179,648
    // bytes.
    std::vector<std::uint8_t> pixels(768 * 512 * 3);
    for (std::size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = static_cast<std::uint8_t>(red);
        pixels[i + 1] = static_cast<std::uint8_t>(green);
        pixels[i + 2] = static_cast<std::uint8_t>(blue);
    }
    Image* image = ConstituteImage(768, 512, "RGB", CharPixel, pixels.data(), &exception);
    ImageInfo* info = CloneImageInfo(nullptr);
    // The prefix makes GraphicsMagick choose the Photo CD writer, whatever the file's extension.
    const std::string name = "PCD:" + path.toStdString();
    std::strncpy(image->filename, name.c_str(), sizeof image->filename - 1);
    WriteImage(info, image);
    DestroyImage(image);
    DestroyImageInfo(info);
    DestroyExceptionInfo(&exception);
    return path.toStdString();
}

} // namespace

TEST(PcdGraphicsMagick, DecodesTheBaseScenes)
{
    QTemporaryDir dir;
    const std::string path = WritePcd(dir.filePath("photo.pcd"), 200, 40, 40);
    struct Case
    {
        int resolution;
        int width;
        int height;
    };
    // Each resolution doubles the sides of the one below: 192 x 128, 384 x 256, 768 x 512.
    for (const Case& c : {Case{1, 192, 128}, Case{2, 384, 256}, Case{3, 768, 512}}) {
        HGLOBAL dib = nullptr;
        ASSERT_EQ(CPCD::Load(path, c.resolution, 11, &dib), 0) << c.resolution;
        platform::GlobalBlock owned(dib);
        platform::GlobalLockGuard lock(dib);
        const auto* h = lock.as<BITMAPINFOHEADER>();
        EXPECT_EQ(h->biWidth, c.width);
        EXPECT_EQ(h->biHeight, c.height);
        EXPECT_EQ(h->biBitCount, 24);
        // Skips the 40-byte header, half the rows and half a row. At 192 x 128 a row has 576
        // bytes, so the offset is 40 + 64 * 576 + 288 = 37,192. Pixels are stored blue, green,
        // red, which is why the red value 200 is expected at index 2; the tolerance allows for the
        // colour conversion and compression.
        const auto* centre =
            lock.as<std::uint8_t>() + 40 + (c.height / 2) * DibRowBytes(c.width, 24) + c.width / 2 * 3;
        EXPECT_NEAR(centre[2], 200, 24) << c.resolution;
        EXPECT_NEAR(centre[1], 40, 24) << c.resolution;
        EXPECT_NEAR(centre[0], 40, 24) << c.resolution;
    }
    HGLOBAL dib = nullptr;
    // The written file holds the scenes up to the base one, so 4 is reported as missing. Format 12
    // is refused with 5, while format 10 gives an 8-bit picture.
    EXPECT_EQ(CPCD::Load(path, 4, 11, &dib), 4);
    EXPECT_EQ(CPCD::Load(path, 3, 12, &dib), 5);
    ASSERT_EQ(CPCD::Load(path, 1, 10, &dib), 0);
    {
        platform::GlobalBlock owned(dib);
        platform::GlobalLockGuard lock(dib);
        EXPECT_EQ(lock.as<BITMAPINFOHEADER>()->biBitCount, 8);
    }
    // The loader decodes at resolution 3 in colour.
    const auto image = LoadDibFromFile(path);
    ASSERT_TRUE(image);
}

namespace {

// A delta stream that ends at once: its Huffman tables (one entry each), then a sync marker whose row
// number is the scene's height, so the 1536 x 1024 scene is the base scene enlarged.
QByteArray EmptyDeltas(int tables, int rows)
{
    QByteArray stream;
    for (int t = 0; t < tables; ++t)
        stream.append(QByteArray::fromHex("0000000000"));
    stream.append(QByteArray(4, '\0'));
    stream.append(QByteArray::fromHex("fffffe"));
    // The row number is written without its low seven bits: 1024 gives 8 and 2048 gives 16. Both
    // are multiples of 128, so nothing is lost, and both fit one byte.
    stream.append(static_cast<char>(rows >> 7));
    stream.append(QByteArray(4, '\0'));
    return stream;
}

// The base file grown by the deltas of the larger scenes, with its pack attributes naming the largest.
QByteArray WithLargerScenes(QByteArray file, int largest)
{
    constexpr int kSector = 0x800;
    // Each resize fills up with zeros to a fixed sector, so that the stream appended next starts
    // exactly there: 388 * 2048 = 794,624. The sectors must rise from step to step, since resize
    // would otherwise cut off what was appended.
    file.resize(388 * kSector, '\0');
    file.append(EmptyDeltas(1, 1024));
    file.resize(401 * kSector, '\0');
    file.append(EmptyDeltas(3, 2048));
    file.resize(404 * kSector, '\0');
    // Replaces bits 2 and 3 and keeps the others: for 2, the byte gets 2 << 2 = 0x08. The cast to
    // unsigned keeps a byte above 127 from turning negative.
    file[0xE02] = static_cast<char>((static_cast<unsigned char>(file[0xE02]) & ~0x0c) | (largest << 2));
    return file;
}

} // namespace

TEST(PcdGraphicsMagick, TheLargerScenesAreOfferedWhenTheFileHoldsThem)
{
    QTemporaryDir dir;
    QFile base(QString::fromStdString(WritePcd(dir.filePath("photo.pcd"), 40, 40, 200)));
    ASSERT_TRUE(base.open(QIODevice::ReadOnly));
    const QByteArray whole = base.readAll();
    struct Case
    {
        int largest;
        std::uint32_t mask;
    };
    // Each larger scene adds one bit to the base mask: 0x0e | 0x10 = 0x1e, and 0x1e | 0x20 = 0x3e.
    for (const Case& c : {Case{0, 0x0e}, Case{1, 0x1e}, Case{2, 0x3e}}) {
        const QString path = dir.filePath(QStringLiteral("large%1.pcd").arg(c.largest));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(WithLargerScenes(whole, c.largest));
        out.close();
        // The library is asked directly here, as CPCD::Load does not give out the mask. The image
        // is closed before Load opens the same file again.
        platform::PcdLibrary& library = platform::GetPcdLibrary();
        platform::PcdLibrary::Image image = nullptr;
        ASSERT_EQ(library.Open(path.toStdString(), &image), 0);
        std::uint32_t mask = 0;
        EXPECT_EQ(library.Resolutions(image, &mask, nullptr), 0);
        library.Close(image);
        EXPECT_EQ(mask, c.mask) << c.largest;
        for (int resolution = 4; resolution <= 5; ++resolution) {
            HGLOBAL dib = nullptr;
            const int result = CPCD::Load(path.toStdString(), resolution, 11, &dib);
            // Taken over before the result is looked at, so that every `continue` below releases
            // whatever was decoded.
            platform::GlobalBlock owned(dib);
            if ((c.mask & (1u << resolution)) == 0) {
                EXPECT_EQ(result, 4) << resolution;
                continue;
            }
            // Our delta stream for the largest scene is not one the decoder takes; it must fail cleanly.
            if (resolution == 5) {
                if (result != 0)
                    EXPECT_EQ(dib, nullptr);
                continue;
            }
            ASSERT_EQ(result, 0) << resolution;
            platform::GlobalLockGuard lock(dib);
            const auto* h = lock.as<BITMAPINFOHEADER>();
            // For resolution 4 the shift is 1, which gives 1536 x 1024.
            const int width = 768 << (resolution - 3);
            const int height = 512 << (resolution - 3);
            EXPECT_EQ(h->biWidth, width);
            EXPECT_EQ(h->biHeight, height);
            const auto* centre =
                lock.as<std::uint8_t>() + 40 + (height / 2) * DibRowBytes(width, 24) + width / 2 * 3;
            EXPECT_NEAR(centre[0], 200, 24) << resolution;
            EXPECT_NEAR(centre[2], 40, 24) << resolution;
        }
    }
}

TEST(PcdGraphicsMagick, CutsAndStrangersFailCleanly)
{
    QTemporaryDir dir;
    const std::string path = WritePcd(dir.filePath("photo.pcd"), 10, 200, 10);
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    // At each header and pixel-area boundary, and just inside them.
    for (int cut : {0, 100, 0x800, 0x800 + 7, 3 * 0x800, 4 * 0x800 + 1000, 23 * 0x800, 96 * 0x800 + 5000,
                    static_cast<int>(whole.size()) - 1}) {
        QFile out(dir.filePath("cut.pcd"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(whole.left(cut));
        out.close();
        // A cut file may still hold enough for a small scene, so success is allowed. What must
        // hold is that a failure leaves no block behind.
        for (int resolution = 1; resolution <= 3; ++resolution) {
            HGLOBAL dib = nullptr;
            const int result = CPCD::Load(out.fileName().toStdString(), resolution, 11, &dib);
            platform::GlobalBlock owned(dib);
            if (result != 0)
                EXPECT_EQ(dib, nullptr);
        }
    }
    QFile png(dir.filePath("not.pcd"));
    ASSERT_TRUE(png.open(QIODevice::WriteOnly));
    png.write(QByteArray(8000, 'x'));
    png.close();
    HGLOBAL dib = nullptr;
    // The .pcd name does not help: the content is refused as the library opens it, with the same
    // result as a failed opening above.
    EXPECT_EQ(CPCD::Load(png.fileName().toStdString(), 3, 11, &dib), 2);
}
