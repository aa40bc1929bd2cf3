// Draws the moon-phase pictures of the calendar into the folder given on the command line: one PNG per
// day of the moon's age, named by its picture number. The lit part is pale, the dark part dark grey,
// the surround black (the colour the calendar draws transparent).
#include "calendar/KxGetsurei.h"

#include <QDir>
#include <QImage>
#include <QString>

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

constexpr int kSize = 48;
constexpr double kRadius = 22.0;
constexpr QRgb kLit = qRgb(255, 248, 200);
constexpr QRgb kDark = qRgb(72, 72, 72);
constexpr QRgb kSurround = qRgb(0, 0, 0);

QImage MoonPicture(double age)
{
    const double phase = age / 29.530589;
    const double terminator = std::cos(2 * std::numbers::pi * phase);
    const bool waxing = phase < 0.5;
    QImage image(kSize, kSize, QImage::Format_RGB32);
    const double centre = (kSize - 1) / 2.0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const double u = (x - centre) / kRadius;
            const double v = (y - centre) / kRadius;
            if (u * u + v * v > 1.0) {
                image.setPixel(x, y, kSurround);
                continue;
            }
            const double half = std::sqrt(1.0 - v * v);
            const bool lit = waxing ? u > half * terminator : u < -half * terminator;
            image.setPixel(x, y, lit ? kLit : kDark);
        }
    }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s output-folder\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (int day = 0; day < CKxGetsurei::kPictures; ++day) {
        const int id = CKxGetsurei::PhaseBitmapId(day);
        const QString path = folder.filePath(QStringLiteral("%1.png").arg(id));
        if (!MoonPicture(day + 0.5).save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
