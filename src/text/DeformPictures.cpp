/*
 * Draws a small preview of a deformation preset. Picture finds the table row through PresetRow,
 * reads the two target curves from it, scales them to the image and fills the area between them.
 * The two axes are scaled separately, so the shape stretches with the image's proportions.
 */
#include "text/DeformPictures.h"

#include "text/DeformTables.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

const int DeformPictures::kCharPictureIds[kCharPatterns] = {
    268, 233, 243, 255, 245, 257, 234, 269, 244, 256, 235, 246, 247, 258, 232, 279, 248, 259, 270, 236, 249,
    260, 271, 237, 250, 261, 272, 238, 262, 273, 264, 275, 239, 251, 263, 274, 240, 252, 265, 276, 241, 253,
    266, 277, 242, 254, 267, 278, 280, 281, 282, 283, 284, 285, 286, 287, 288, 289, 290, 291, 292};
const int DeformPictures::kBlockPictureIds[kBlockPatterns] = {510, 511, 512, 513, 514, 515,
                                                              516, 517, 518, 519, 520, 521};

int DeformPictures::PresetRow(int family, int pattern)
{
    if (family == 1 && pattern >= 0 && pattern < kCharPatterns)
        return pattern;
    // Block patterns have no rows of their own and borrow one through the remap table.
    if (family == 2 && pattern >= 0 && pattern < kBlockPatterns)
        return kDeformBlockRemap[pattern];
    return -1;
}

QImage DeformPictures::Picture(int family, int pattern, QSize size)
{
    const int row = PresetRow(family, pattern);
    if (row < 0 || size.isEmpty())
        return QImage();
    const std::int32_t* preset = kDeformPresets[row];
    QPointF points[8];
    // The bounds start as the square from 0 to 100 and only grow, so a smaller shape keeps its
    // place within the square and neither divisor below can be zero.
    double left = 0, top = 0, right = 100, bottom = 100;
    for (int i = 0; i < 8; ++i) {
        // Column 0 is the flag, so point 0 comes from columns 1 and 2, and point 4, the start of
        // the second curve, from columns 9 and 10.
        points[i] = QPointF(preset[1 + 2 * i], preset[2 + 2 * i]);
        left = std::min(left, points[i].x());
        right = std::max(right, points[i].x());
        top = std::min(top, points[i].y());
        bottom = std::max(bottom, points[i].y());
    }
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Taken from the height for both axes: at 100 by 50 it is 6, which leaves 88 by 38 for the
    // shape.
    const double margin = size.height() * 0.12;
    const double sx = (size.width() - 2 * margin) / (right - left);
    const double sy = (size.height() - 2 * margin) / (bottom - top);
    auto map = [&](const QPointF& p) {
        return QPointF(margin + (p.x() - left) * sx, margin + (p.y() - top) * sy);
    };
    QPainterPath path;
    path.moveTo(map(points[0]));
    path.cubicTo(map(points[1]), map(points[2]), map(points[3]));
    // The second curve is followed backwards, from point 7 to point 4, so that the outline runs
    // round the area instead of crossing it.
    path.lineTo(map(points[7]));
    path.cubicTo(map(points[6]), map(points[5]), map(points[4]));
    path.closeSubpath();
    painter.fillPath(path, QColor(40, 70, 150));
    painter.setPen(QPen(QColor(10, 20, 60), 1));
    painter.drawPath(path);
    return image;
}
