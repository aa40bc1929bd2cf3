/*
 * Draws each fill mode as a small picture and uses it as the icon of a combo box item that has no
 * text. AddHatchItems calls AddMode for each hatch, and AddMode takes its icon from
 * FillModePicture and keeps the data value with the item.
 */
#include "ui/FillModeComboBox.h"

#include "platform/gdi/Brush.h"
#include "render/FDC.h"

#include <QPainter>

namespace {

QString ModeText(int mode)
{
    switch (mode) {
    case 0:
        return QStringLiteral("透明");
    case 1:
        return QStringLiteral("色");
    case 3:
        return QStringLiteral("グラデーション");
    default:
        return QString();
    }
}

} // namespace

QImage FillModePicture(int data)
{
    QImage picture(CFillModeComboBox::kPictureWidth, CFillModeComboBox::kItemHeight - 2,
                   QImage::Format_RGB32);
    picture.fill(Qt::white);
    // For 0x20003 the high word gives mode 2 and the low word hatch kind 3.
    const int mode = data >> 16;
    if (mode != 2) {
        QPainter painter(&picture);
        painter.setPen(Qt::black);
        painter.drawText(picture.rect(), Qt::AlignLeft | Qt::AlignTop, ModeText(mode));
        return picture;
    }
    const int kind = data & 0xFFFF;
    // A kind above 5 leaves the picture plain white.
    if (kind > 5)
        return picture;
    // The fill drawing's hatch for the kind, so that the items look as the fills do.
    const platform::Brush brush(FillHatchStyle(kind), RGB(0, 0, 0));
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (brush.HatchBit(x, y))
                picture.setPixel(x, y, qRgb(0, 0, 0));
        }
    }
    return picture;
}

CFillModeComboBox::CFillModeComboBox(QWidget* parent) : QComboBox(parent)
{
    setIconSize(QSize(kPictureWidth, kItemHeight - 2));
}

int CFillModeComboBox::AddMode(int data)
{
    addItem(QIcon(QPixmap::fromImage(FillModePicture(data))), QString(), data);
    // Items are appended, so the new one's index is the count less one.
    return count() - 1;
}

void CFillModeComboBox::AddHatchItems()
{
    for (int kind = 0; kind < 6; ++kind)
        AddMode(0x20000 + kind);
}
