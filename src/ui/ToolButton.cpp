/*
 * Draws a button from a state worked out at paint time. The mouse handlers record hover and
 * capture and leave the picture alone; paintEvent calls UpdateState, which feeds those flags to
 * NextState, and DrawItem then uses the result as an index into the pictures.
 */
#include "ui/ToolButton.h"

#include <QMouseEvent>
#include <QPainter>

CToolButton::CToolButton(QWidget* parent) : QAbstractButton(parent)
{
    // Without tracking, move events arrive only while a mouse button is held, and plain hovering
    // would go unnoticed.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

void CToolButton::SetPictures(const std::array<QPixmap, 5>& pictures)
{
    m_pictures = pictures;
    update();
}

int CToolButton::NextState(int state, bool disabled, bool hover, bool captured, bool selected)
{
    // Tested first, so a check set through SetState survives repaints, even on a disabled widget.
    if (state == kChecked)
        return kChecked;
    if (disabled)
        return kDisabled;
    if (!hover)
        return kNormal;
    if (captured)
        return selected ? kPressed : kNormal;
    return kHover;
}

void CToolButton::UpdateState()
{
    m_state = NextState(m_state, !isEnabled(), m_hover != 0, m_captured, isDown());
}

QSize CToolButton::sizeHint() const
{
    // Measured in logical pixels: a 50 x 48 pixmap at ratio 2 gives 25 x 24.
    if (HasPictures())
        return m_pictures[0].deviceIndependentSize().toSize();
    return {25, 24};
}

void CToolButton::paintEvent(QPaintEvent*)
{
    UpdateState();
    QPainter painter(this);
    DrawItem(painter);
}

void CToolButton::DrawItem(QPainter& painter)
{
    painter.fillRect(rect(), palette().color(QPalette::Button));
    const QPixmap& picture = m_pictures[static_cast<std::size_t>(m_state)];
    if (!picture.isNull())
        painter.drawPixmap(QPoint(0, 0), picture);
}

void CToolButton::mouseMoveEvent(QMouseEvent* event)
{
    if (m_hover == 0) {
        m_hover = 1;
        update();
    }
    QAbstractButton::mouseMoveEvent(event);
}

void CToolButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_captured = true;
    QAbstractButton::mousePressEvent(event);
}

void CToolButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Cleared before the base class emits clicked, so a repaint during the handler no longer sees
    // the mouse as held.
    if (event->button() == Qt::LeftButton)
        m_captured = false;
    QAbstractButton::mouseReleaseEvent(event);
    update();
}

void CToolButton::leaveEvent(QEvent* event)
{
    m_hover = 0;
    update();
    QAbstractButton::leaveEvent(event);
}
