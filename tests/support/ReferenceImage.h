#pragma once

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <cstdlib>
#include <string>

namespace reftest {

// Pixels whose channels differ by more than tolerance between two images of one size.
inline int DifferingPixels(const QImage& a, const QImage& b, int tolerance)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                std::abs(qBlue(p) - qBlue(q)) > tolerance)
                ++count;
        }
    return count;
}

// The reference picture at path as RGB32, written from drawn first when PV2_WRITE_FIXTURES is 1 (made
// once and checked by eye). A null image when it is missing.
inline QImage ReferenceImage(const std::string& path, const QImage& drawn)
{
    const char* write = std::getenv("PV2_WRITE_FIXTURES");
    if (write && std::string(write) == "1") {
        QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
        if (!drawn.save(QString::fromStdString(path), "PNG"))
            return {};
    }
    QImage reference(QString::fromStdString(path));
    return reference.isNull() ? reference : reference.convertToFormat(QImage::Format_RGB32);
}

} // namespace reftest
