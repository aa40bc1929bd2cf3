#include "ui/ColorButton.h"

#include "ui/DialogOpeners.h"

#include <QPainter>

CColorButton::CColorButton(QWidget* parent) : QPushButton(parent) {}

void CColorButton::SetColor(COLORREF color)
{
    m_color = color;
    update();
}

void CColorButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    if (!isEnabled() || m_color == kNoColor)
        return;
    // Inside the face's frame, moved with the face while pressed.
    QRect swatch = rect().adjusted(4, 4, -4, -4);
    if (isDown())
        swatch.translate(1, 1);
    QPainter painter(this);
    painter.fillRect(swatch, QColor(GetRValue(m_color), GetGValue(m_color), GetBValue(m_color)));
}

bool CColorButton::Pick()
{
    COLORREF color = m_color;
    if (!DialogOpeners::PickColor(this, &color))
        return false;
    SetColor(color);
    return true;
}
