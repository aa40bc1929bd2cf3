/*
 * Draws a shape's icon by having CDIB make the clip outline for that kind and filling it as a
 * polygon. Kind 0 has no outline to ask for and gets a frame instead.
 */
#include "image/dialogs/ShapeIcons.h"

#include "image/DIB.h"
#include "records/ImageEffect.h"

#include <QPainter>
#include <QPolygon>

namespace {

constexpr const char* kNames[20] = {"枠なし", "円形",   "菱形", "星形",       "三角形", "四角形", "五角形",
                                    "六角形", "ハート", "扇型", "角丸四角形", "爆弾",   "クラブ", "スペード",
                                    "さくら", "葉っぱ", "水滴", "雲",         "三日月", "星形２"};

} // namespace

QImage LoadShapeIcon(int resourceId)
{
    // Ids 300 and 354 give kinds 0 and 54; 299 gives -1 and 355 gives 55, and both return a null
    // image.
    const int kind = resourceId - kShapeIconFirst;
    if (kind < 0 || kind >= kShapeKindCount)
        return QImage();
    QImage icon(kShapeIconSide, kShapeIconSide, QImage::Format_RGB32);
    icon.fill(Qt::white);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    if (kind == 0) {
        // No shape: the whole picture, shown as a plain frame.
        painter.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.5));
        painter.setBrush(QColor(0xC8, 0xDC, 0xF0));
        painter.drawRect(QRectF(4.5, 6.5, 23, 19));
        return icon;
    }
    IMAGE_EFFECT effect = DefaultImageEffect();
    effect.clipShape = static_cast<WORD>(kind);
    effect.clipWidthPct = 100;
    effect.clipHeightPct = 100;
    CDIB outliner;
    int count = 0;
    // With a side of 32 the box runs from 3 to 29, which leaves a margin around the outline for
    // the pen.
    const RECT box{3, 3, kShapeIconSide - 3, kShapeIconSide - 3};
    const std::unique_ptr<POINT[]> points = outliner.MakeClipOutline(box, effect, 0, 0, count);
    // Fewer than three points enclose no area; the result is then a plain white icon, not a null
    // one.
    if (!points || count < 3)
        return icon;
    QPolygon polygon(count);
    for (int i = 0; i < count; ++i)
        polygon.setPoint(i, points[static_cast<std::size_t>(i)].x, points[static_cast<std::size_t>(i)].y);
    painter.setPen(QPen(QColor(0x20, 0x40, 0x80), 1.2));
    painter.setBrush(QColor(0x70, 0xA0, 0xE0));
    // Where an outline crosses itself, areas enclosed an even number of times stay unfilled.
    painter.drawPolygon(polygon, Qt::OddEvenFill);
    return icon;
}

QString ShapeKindName(int kind)
{
    if (kind >= 0 && kind < 20)
        return QString::fromUtf8(kNames[kind]);
    return QStringLiteral("No.%1").arg(kind);
}
