/*
 * Hands a widget's painting and its mouse presses, releases and moves to functions supplied by its
 * owner.
 */
#include "image/dialogs/DrawnControl.h"

#include <QMouseEvent>
#include <QPainter>

CDrawnControl::CDrawnControl(QWidget* parent, QSize size, Painter paint, MouseHandler mouse)
    : QWidget(parent), m_paint(std::move(paint)), m_mouse(std::move(mouse))
{
    setFixedSize(size);
    // Moves without a button held arrive only with tracking on, which is worth having only if
    // someone handles them.
    setMouseTracking(static_cast<bool>(m_mouse));
    // Qt no longer clears the background, so the paint function must cover every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CDrawnControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_paint)
        m_paint(painter);
}

void CDrawnControl::Forward(QMouseEvent* event)
{
    if (m_mouse)
        m_mouse(event);
}

void CDrawnControl::mousePressEvent(QMouseEvent* event)
{
    Forward(event);
}

void CDrawnControl::mouseReleaseEvent(QMouseEvent* event)
{
    Forward(event);
}

void CDrawnControl::mouseMoveEvent(QMouseEvent* event)
{
    Forward(event);
}
