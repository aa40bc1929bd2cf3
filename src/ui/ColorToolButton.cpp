/*
 * Adds a colour bar to a tool button, drawn after the base's picture so that it lies on top.
 */
#include "ui/ColorToolButton.h"

#include <QPainter>

CColorToolButton::CColorToolButton(QWidget* parent) : CToolButton(parent) {}

void CColorToolButton::SetColor(COLORREF color)
{
    m_color = color;
    update();
}

COLORREF CColorToolButton::BarColor(COLORREF color, int state)
{
    // The disabled state wins over the colour, so even a button set to -1 shows the grey bar while
    // disabled.
    return state == kDisabled ? kDisabledBarColor : color;
}

void CColorToolButton::DrawItem(QPainter& painter)
{
    CToolButton::DrawItem(painter);
    if (m_colorBar.isEmpty())
        return;
    const COLORREF color = BarColor(m_color, GetState());
    if (color == static_cast<COLORREF>(-1))
        return;
    painter.fillRect(m_colorBar, QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
}
