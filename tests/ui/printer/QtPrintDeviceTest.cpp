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
