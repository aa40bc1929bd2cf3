/*
 * Paints the tree pictures in code, side by side in one strip, and cuts single icons from it.
 * Strip moves the origin to each cell and lets Draw choose a shape by index; Icon keeps one strip
 * for the whole run and turns the mask colour transparent.
 */
#include "browser/dialogs/ViewerTreeImages.h"

#include <QBitmap>
#include <QPainter>
#include <QPixmap>

namespace viewertree {

namespace {

// No shape may use this exact colour for a visible part, since Icon makes every matching pixel
// transparent.
const QColor kMask(0, 128, 128);

void Drive(QPainter& p, const QColor& body, const QColor& light)
{
    p.setPen(QColor(64, 64, 64));
    p.setBrush(body);
    // A one-pixel outline adds a pixel to each side: 13 by 6 covers x 1 to 14 and y 5 to 11.
    p.drawRect(1, 5, 13, 6);
    p.fillRect(11, 8, 2, 2, light);
}

void Disc(QPainter& p)
{
    p.setPen(QColor(96, 96, 96));
    p.setBrush(QColor(220, 220, 235));
    p.drawEllipse(1, 1, 13, 13);
    // Painting the hub in the mask colour makes it a hole in the icon.
    p.setBrush(kMask);
    p.drawEllipse(6, 6, 3, 3);
}

void Folder(QPainter& p, const QColor& face, bool open)
{
    p.setPen(QColor(128, 96, 0));
    p.setBrush(face.darker(115));
    p.drawRect(1, 3, 6, 2);
    p.drawRect(1, 4, 13, 9);
    if (open) {
        p.setBrush(face);
        p.drawPolygon(QPolygon({QPoint(3, 7), QPoint(15, 7), QPoint(13, 13), QPoint(1, 13)}));
    }
}

void Album(QPainter& p, const QColor& cover, bool open)
{
    p.setPen(QColor(40, 40, 80));
    p.setBrush(cover);
    if (!open) {
        p.drawRect(3, 1, 10, 13);
        p.fillRect(5, 4, 6, 5, Qt::white);
        return;
    }
    p.drawRect(0, 2, 7, 11);
    p.drawRect(8, 2, 7, 11);
    p.fillRect(2, 5, 4, 4, Qt::white);
    p.fillRect(10, 5, 4, 4, Qt::white);
}

void Draw(QPainter& p, int index)
{
    switch (index) {
    case 0:
        Drive(p, QColor(192, 192, 192), QColor(0, 200, 0));
        break;
    case 1:
        Drive(p, QColor(200, 200, 160), QColor(200, 120, 0));
        // Drawn with the grey pen that Drive left set.
        p.drawLine(4, 8, 9, 8);
        break;
    case 2:
        Disc(p);
        break;
    case 3:
        Drive(p, QColor(192, 192, 192), QColor(0, 120, 255));
        p.drawLine(7, 11, 7, 15);
        p.drawLine(3, 15, 12, 15);
        break;
    case 4:
        p.setPen(QColor(0, 80, 0));
        p.setBrush(QColor(0, 160, 60));
        p.drawRect(1, 4, 13, 7);
        // Four pins, at x 3, 6, 9 and 12.
        for (int x = 3; x < 14; x += 3)
            p.drawLine(x, 11, x, 13);
        break;
    case 5:
    case 6:
        Folder(p, QColor(255, 220, 100), index == 6);
        break;
    case 7:
    case 8:
        Folder(p, QColor(140, 200, 255), index == 8);
        break;
    case 9:
    case 10:
        Album(p, QColor(200, 60, 60), index == 10);
        break;
    default:
        break;
    }
}

} // namespace

QImage Strip()
{
    QImage strip(kImageCount * kImageSize, kImageSize, QImage::Format_RGB32);
    strip.fill(kMask);
    QPainter p(&strip);
    for (int index = 0; index < kImageCount; ++index) {
        // Without save and restore the shifts would add up: picture 2 would start at 16 + 32 = 48
        // instead of 32.
        p.save();
        p.translate(index * kImageSize, 0);
        // Keeps a shape from spilling into its neighbour's cell.
        p.setClipRect(0, 0, kImageSize, kImageSize);
        Draw(p, index);
        p.restore();
    }
    return strip;
}

QIcon Icon(int index)
{
    if (index < 0 || index >= kImageCount)
        return {};
    static const QImage strip = Strip();
    QPixmap picture = QPixmap::fromImage(strip.copy(index * kImageSize, 0, kImageSize, kImageSize));
    // MaskInColor makes the matching pixels the transparent ones. The match is exact, so smoothed
    // edges would leave a fringe.
    picture.setMask(picture.createMaskFromColor(kMask, Qt::MaskInColor));
    return QIcon(picture);
}

} // namespace viewertree
