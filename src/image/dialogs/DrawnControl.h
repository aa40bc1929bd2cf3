#pragma once

#include <QWidget>

#include <functional>

class QMouseEvent;
class QPainter;

// A control its page draws and whose mouse events the page handles: the previews, the colour slots
// and the shape grid of the image-effect pages.
class CDrawnControl : public QWidget
{
    Q_OBJECT
public:
    using Painter = std::function<void(QPainter& painter)>;
    using MouseHandler = std::function<void(QMouseEvent* event)>;

    CDrawnControl(QWidget* parent, QSize size, Painter paint, MouseHandler mouse = {});

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void Forward(QMouseEvent* event);

    Painter m_paint;
    MouseHandler m_mouse;
};
