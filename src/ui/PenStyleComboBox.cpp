/*
 * Fills a combo box with line kinds drawn as small pictures; the kind travels as each item's data,
 * so GetKind reads it back without relying on the row.
 */
#include "ui/PenStyleComboBox.h"

#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kPictureWidth = 64;

// kind indexes kStyles directly, so callers must keep it within 0 to 5.
QIcon LinePicture(int kind)
{
    static constexpr Qt::PenStyle kStyles[] = {Qt::NoPen,    Qt::SolidLine,   Qt::DotLine,
                                               Qt::DashLine, Qt::DashDotLine, Qt::DashDotDotLine};
    QPixmap picture(kPictureWidth, CPenStyleComboBox::kItemHeight);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::black, 1, kStyles[kind]));
    const int middle = CPenStyleComboBox::kItemHeight / 2;
    painter.drawLine(0, middle, kPictureWidth - 1, middle);
    return QIcon(picture);
}

} // namespace

CPenStyleComboBox::CPenStyleComboBox(QWidget* parent) : QComboBox(parent)
{
    setIconSize(QSize(kPictureWidth, kItemHeight));
}

void CPenStyleComboBox::AddItems(bool all)
{
    // The highest kind offered: 3 ends the list at dashes, 5 adds the two dash-dot styles.
    const int last = all ? 5 : 3;
    for (int kind = 0; kind <= last; ++kind) {
        if (kind == 0)
            addItem(QStringLiteral("透明"), kind);
        else
            addItem(LinePicture(kind), QString(), kind);
    }
    setCurrentIndex(0);
}

int CPenStyleComboBox::GetKind() const
{
    return currentIndex() < 0 ? -1 : currentData().toInt();
}
