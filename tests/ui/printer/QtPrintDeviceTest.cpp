// The PDF writer as a job's device: the file appears only when the job ends with its document.
#include "ui/printer/QtPrintDevice.h"

#include "platform/gdi/DeviceContext.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

class QtPrintDeviceTest : public ::testing::Test
{
protected:
    QtPrintDeviceTest()
    {
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        pdf.setOutputFileName(QStringLiteral("/elsewhere/kept.pdf"));
    }
    bool PrintOnePage(QtPrintDevice& device, bool end)
    {
        if (!device.StartDoc(QStringLiteral("job"), target) || !device.StartPage())
            return false;
        device.GetDC().FillSolidRect(RECT{0, 0, 100, 100}, RGB(255, 0, 0));
        if (!device.EndPage())
            return false;
        if (!end) {
            device.AbortDoc();
            return true;
        }
        return device.EndDoc();
    }
    QStringList FilesLeft() const
    {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
    QString target = dir.filePath(QStringLiteral("out.pdf"));
    QPrinter pdf{QPrinter::HighResolution};
};

TEST_F(QtPrintDeviceTest, AnAbortedJobLeavesNothingAndAnEndedOneItsFile)
{
    QtPrintDevice device(pdf);
    EXPECT_TRUE(device.PrintsToFile());
    EXPECT_FALSE(device.SupportsMultipleCopies());
    EXPECT_EQ(device.GetDC().GetDeviceCaps(LOGPIXELSX), pdf.resolution());
    // The printing box names the nameless PDF writer as the print dialog does.
    EXPECT_EQ(device.GetDeviceName(), QStringLiteral("PDF"));

    ASSERT_TRUE(PrintOnePage(device, false));
    EXPECT_TRUE(FilesLeft().isEmpty());

    ASSERT_TRUE(PrintOnePage(device, true));
    EXPECT_EQ(FilesLeft(), QStringList{QStringLiteral("out.pdf")});
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
    EXPECT_TRUE(file.permissions() & QFile::ReadOther);
    // The program's printer keeps its own output setting.
    EXPECT_EQ(pdf.outputFileName(), QStringLiteral("/elsewhere/kept.pdf"));
}

TEST_F(QtPrintDeviceTest, WithoutAFileOrAQueueNothingStarts)
{
    QtPrintDevice device(pdf);
    EXPECT_FALSE(device.StartDoc(QStringLiteral("job"), QString()));
    EXPECT_FALSE(device.StartPage());
    EXPECT_EQ(QtPrintDevice::ForQueue("no such queue"), nullptr);
    EXPECT_EQ(QtPrintDevice::ForQueue(""), nullptr);
}

} // namespace

// A picture the bitmap road sends, black strokes on white, reaches the PDF as it is: no JPEG, which
// would blur the strokes' edges into halos of greys and colours.
TEST_F(QtPrintDeviceTest, PicturesReachTheFileUnchanged)
{
    constexpr int kWidth = 64;
    constexpr int kHeight = 48;
    std::vector<std::uint32_t> pixels(kWidth * kHeight, 0xFFFFFFu);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (x % 9 < 2 || y % 7 == 3)
                pixels[std::size_t(y * kWidth + x)] = 0;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    QtPrintDevice device(pdf);
    ASSERT_TRUE(device.StartDoc(QStringLiteral("job"), target));
    // On every page of the job; each page's picture is its own.
    for (int page = 0; page < 2; ++page) {
        pixels[0] = page == 0 ? 0xFFFFFFu : 0u;
        ASSERT_TRUE(device.StartPage());
        EXPECT_NE(device.GetDC().StretchDIBits(100, 100, kWidth * 4, kHeight * 4, 0, 0, kWidth, kHeight,
                                               pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY),
                  0);
        ASSERT_TRUE(device.EndPage());
    }
    ASSERT_TRUE(device.EndDoc());
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.count("/Subtype /Image"), 2);
    EXPECT_FALSE(bytes.contains("/DCTDecode"));
}

namespace {

// A width x height picture of one colour as a 32-bit top-down DIB, or a 24-bit bottom-up one.
struct SolidDib
{
    SolidDib(int width, int height, std::uint32_t colour, int bitCount) : width(width), height(height)
    {
        const std::size_t stride = (static_cast<std::size_t>(width) * bitCount / 8 + 3) / 4 * 4;
        bytes.assign(stride * static_cast<std::size_t>(height), 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < bitCount / 8; ++c)
                    bytes[static_cast<std::size_t>(y) * stride +
                          static_cast<std::size_t>(x * bitCount / 8 + c)] =
                        c < 3 ? static_cast<std::uint8_t>(colour >> (8 * c)) : 0;
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = bitCount == 32 ? -height : height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = static_cast<WORD>(bitCount);
        info.bmiHeader.biCompression = BI_RGB;
    }
    bool Draw(platform::DeviceContext& dc, int x, int y) const
    {
        return dc.StretchDIBits(x, y, width * 8, height * 8, 0, 0, width, height, bytes.data(), &info,
                                DIB_RGB_COLORS, SRCCOPY) != 0;
    }

    int width;
    int height;
    std::vector<std::uint8_t> bytes;
    BITMAPINFO info{};
};

// A picture of the same pixels as one just sent goes into the file once and is placed again, also on
// the next page; a picture that differs in one pixel is one of its own, and the next job writes its
// pictures anew.
TEST_F(QtPrintDeviceTest, EqualPicturesOfAJobAreWrittenOnceAndPlacedAgain)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    const SolidDib red(64, 48, 0xE00000u, 32);
    const SolidDib red24(64, 48, 0xE00000u, 24);
    SolidDib redDot(64, 48, 0xE00000u, 32);
    redDot.bytes[100] = 0x40;
    const SolidDib blue(64, 48, 0x0000E0u, 32);
    // Device pixels at 1200 dpi; 600 of them are 50 pixels of the 100 dpi rendering.
    struct Place
    {
        int page;
        const SolidDib* picture;
        QPoint at;
    };
    const std::vector<Place> places = {
        {0, &red, {600, 600}},    {0, &red24, {1800, 600}}, {0, &redDot, {600, 1800}},
        {0, &blue, {1800, 1800}}, {1, &blue, {1800, 1800}},
    };

    QtPrintDevice device(pdf);
    auto print = [&](const std::vector<Place>& job) {
        if (!device.StartDoc(QStringLiteral("job"), target))
            return QByteArray();
        for (int page = 0; page <= job.back().page; ++page) {
            if (!device.StartPage())
                return QByteArray();
            for (const Place& place : job)
                if (place.page == page && !place.picture->Draw(device.GetDC(), place.at.x(), place.at.y()))
                    return QByteArray();
            device.EndPage();
        }
        if (!device.EndDoc())
            return QByteArray();
        QFile file(target);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    auto colourAt = [&](int page, QPoint device) {
        const QString prefix = dir.filePath(QStringLiteral("page"));
        if (QProcess::execute(pdftoppm,
                              {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-f"),
                               QString::number(page + 1), QStringLiteral("-l"), QString::number(page + 1),
                               QStringLiteral("-png"), target, prefix}) != 0)
            return QRgb(0);
        QDir folder(dir.path());
        const QStringList pngs = folder.entryList({QStringLiteral("page-*.png")});
        const QImage image(folder.filePath(pngs.value(0)));
        for (const QString& png : pngs)
            folder.remove(png);
        // The middle of the 512 x 384 device pixels drawn.
        return image.pixel((device.x() + 256) / 12, (device.y() + 192) / 12) & 0xFFFFFFu;
    };

    const QByteArray bytes = print(places);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_EQ(bytes.count("/Subtype /Image"), 3) << "red, red with a dot, blue";
    for (const Place& place : places) {
        const bool isBlue = place.picture == &blue;
        EXPECT_EQ(colourAt(place.page, place.at), isBlue ? 0x0000E0u : 0xE00000u)
            << "page " << place.page << " at " << place.at.x() << "," << place.at.y();
    }

    const QByteArray next = print({{0, &red, {600, 600}}});
    EXPECT_EQ(next.count("/Subtype /Image"), 1);
    EXPECT_EQ(colourAt(0, {600, 600}), 0xE00000u);
}

} // namespace
