/*
 * Writes the caption in the current colour; the base's paint event gets here only when the button
 * is enabled and has a colour.
 */
#include "ui/ColorTextButton.h"

#include <QPainter>

void CColorTextButton::DrawContent(QPainter& painter, const QRect& inner)
{
    painter.setPen(QColor(GetRValue(GetColor()), GetGValue(GetColor()), GetBValue(GetColor())));
    painter.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, text());
}
