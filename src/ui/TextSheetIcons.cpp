/*
 * Paints small button icons with QPainter on a transparent 24-pixel square, so no image resources
 * are needed. Blank supplies the cleared pixmap that both icon functions draw on.
 */
#include "ui/TextSheetIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int kSide = 24;

QPixmap Blank()
{
    QPixmap pixmap(kSide, kSide);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

QIcon AlignmentIcon(int alignment)
{
    QPixmap pixmap = Blank();
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::black, 2));
    const int lengths[4] = {18, 12, 16, 10};
    for (int line = 0; line < 4; ++line) {
        const int y = 5 + line * 5;
        // Justified lines share the full 18 pixels. For the 12-pixel line, left starts at 3,
        // centred at (24 - 12) / 2 = 6 and right at 24 - 3 - 12 = 9.
        const int length = alignment == 3 ? 18 : lengths[line];
        int left = 3;
        if (alignment == 1)
            left = (kSide - length) / 2;
        else if (alignment == 2)
            left = kSide - 3 - length;
        painter.drawLine(left, y, left + length, y);
    }
    return QIcon(pixmap);
}

QIcon JoinIcon(int join)
{
    QPixmap pixmap = Blank();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const Qt::PenJoinStyle styles[3] = {Qt::RoundJoin, Qt::MiterJoin, Qt::BevelJoin};
    // A join outside 0 to 2 falls back to round, which also keeps the array index in range.
    painter.setPen(QPen(Qt::black, 7, Qt::SolidLine, Qt::FlatCap, styles[join < 0 || join > 2 ? 0 : join]));
    QPainterPath path;
    path.moveTo(6, 22);
    path.lineTo(6, 6);
    path.lineTo(22, 6);
    painter.drawPath(path);
    return QIcon(pixmap);
}
