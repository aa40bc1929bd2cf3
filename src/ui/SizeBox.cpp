/*
 * Keeps a size grip in its parent's bottom-right corner by watching the parent's events. The
 * constructor uses the parent at once, so it must not be null.
 */
#include "ui/SizeBox.h"

#include <QEvent>

CSizeBox::CSizeBox(QWidget* parent) : QSizeGrip(parent)
{
    resize(sizeHint());
    parent->installEventFilter(this);
    PlaceInCorner();
}

bool CSizeBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        PlaceInCorner();
    return QSizeGrip::eventFilter(watched, event);
}

void CSizeBox::PlaceInCorner()
{
    const QWidget* parent = parentWidget();
    move(parent->width() - width(), parent->height() - height());
    raise();
}
