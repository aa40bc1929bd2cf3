/*
 * Holds one colour and paints it on a button face. The paint event draws the face first and then
 * passes the inner area to DrawContent, which a derived class overrides to show the colour in
 * another way.
 */
#include "ui/ColorButton.h"

#include "ui/ButtonFace.h"
#include "ui/DialogOpeners.h"

#include <QPainter>

namespace {

QColor ToQColor(COLORREF color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

} // namespace

CColorButton::CColorButton(QWidget* parent) : QPushButton(parent) {}

void CColorButton::SetColor(COLORREF color)
{
    m_color = color;
    update();
}

void CColorButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ButtonFaceState state{isDown(), !isEnabled(), hasFocus()};
    const QRect inner = DrawButtonFace(painter, *this, rect(), state);
    // Checked here, so DrawContent can rely on an enabled button and a real colour.
    if (!isEnabled() || m_color == kNoColor)
        return;
    DrawContent(painter, inner);
}

void CColorButton::DrawContent(QPainter& painter, const QRect& inner)
{
    painter.fillRect(inner.adjusted(2, 2, -2, -2), ToQColor(m_color));
}

bool CColorButton::Pick()
{
    // The picker works on a copy; when it is cancelled the button keeps its colour.
    COLORREF color = m_color;
    if (!DialogOpeners::PickColor(this, &color))
        return false;
    SetColor(color);
    return true;
}
