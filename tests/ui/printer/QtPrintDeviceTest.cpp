// The PDF writer as a job's device: the file appears only when the job ends with its document.
#include "ui/printer/QtPrintDevice.h"

#include "platform/gdi/DeviceContext.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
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
    // On every page of the job.
    for (int page = 0; page < 2; ++page) {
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
