#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <cstdlib>
#include <string>

// Pictures compared with reference pictures under tests/fixtures, made once with
// PV2_WRITE_FIXTURES=1 and checked by eye.
namespace reftest {

// Pixels whose red, green or blue differ by more than tolerance.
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

// The reference picture at path as RGB32, written from drawn first when PV2_WRITE_FIXTURES is 1. A
// null image when it is missing.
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

// Whether image matches the reference at path but for at most allowed pixels differing by more than
// tolerance: antialiased edges may move a little between painter versions, a lost, moved or
// recoloured shape changes far more.
inline ::testing::AssertionResult MatchesReference(const QImage& image, const std::string& path,
                                                   int tolerance, int allowed)
{
    const char* write = std::getenv("PV2_WRITE_FIXTURES");
    const QString file = QString::fromStdString(path);
    if (write && std::string(write) == "1") {
        QDir().mkpath(QFileInfo(file).absolutePath());
        if (!image.save(file, "PNG"))
            return ::testing::AssertionFailure() << "cannot write " << path;
    }
    QImage reference(file);
    if (reference.isNull())
        return ::testing::AssertionFailure()
               << path << " is missing; run once with PV2_WRITE_FIXTURES=1 and check it";
    reference = reference.convertToFormat(QImage::Format_RGB32);
    if (reference.size() != image.size())
        return ::testing::AssertionFailure() << path << " has another size";
    const int differing = DifferingPixels(image.convertToFormat(QImage::Format_RGB32), reference, tolerance);
    if (differing > allowed)
        return ::testing::AssertionFailure()
               << differing << " pixels differ from " << path << " (at most " << allowed << ")";
    return ::testing::AssertionSuccess();
}

} // namespace reftest
