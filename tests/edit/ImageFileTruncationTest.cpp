// Cut-off picture files make no background and no fill image, and leave nothing behind.
#include "edit/ImageChooser.h"

#include "parts/KxBackGround.h"
#include "parts/KxImageItem.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <string>

namespace {

// Encodes a small test picture in memory with the given format and returns the file bytes. The
// varied pixels keep the picture from being one flat colour.
QByteArray Encoded(const char* format)
{
    // At 9 x 7 every channel fits a byte: x * 28 ends at 224, y * 36 at 216 and alpha at 100 + 80
    // = 180.
    QImage image(9, 7, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 28, y * 36, 200, 100 + x * 10));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

} // namespace

TEST(ImageFileTruncation, EveryCutOfAPngAndAJpegMakesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* format : {"PNG", "JPG"}) {
        const QByteArray whole = Encoded(format);
        const std::string path =
            dir.filePath(QStringLiteral("cut.") + QString::fromLatin1(format)).toStdString();
        // Both ends are included: length 0 is an empty file, and the last round writes the whole
        // file, which must load. Without that round a loader that refuses everything would pass.
        for (qsizetype length = 0; length <= whole.size(); ++length) {
            SCOPED_TRACE(std::string(format) + " " + std::to_string(length));
            QFile file(QString::fromStdString(path));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(whole.left(length));
            // Closing writes out the buffered bytes before the loaders open the path.
            file.close();
            const bool complete = length == whole.size();
            EXPECT_EQ(CImageChooser::CreateBackgroundFromFile(path) != nullptr, complete);
            EXPECT_EQ(CImageChooser::CreateImageItemFromFile(path) != nullptr, complete);
        }
    }
}
