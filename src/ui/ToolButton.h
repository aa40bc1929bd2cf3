#pragma once

#include <QAbstractButton>
#include <QPixmap>

#include <array>

// An owner-drawn bar button showing one of five pictures by its state: 0 normal, 1 hover, 2 pressed,
// 3 checked, 4 disabled. A checked button keeps its picture whatever the mouse does until it is
// unchecked through its bar.
class CToolButton : public QAbstractButton
{
    Q_OBJECT
public:
    enum State
    {
        kNormal = 0,
        kHover = 1,
        kPressed = 2,
        kChecked = 3,
        kDisabled = 4,
    };

    explicit CToolButton(QWidget* parent = nullptr);

    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }
    bool IsHover() const { return m_hover != 0; }

    // Five pictures of equal size, indexed by state; a button without pictures draws only its face.
    void SetPictures(const std::array<QPixmap, 5>& pictures);
    bool HasPictures() const { return !m_pictures[0].isNull(); }

    // The state for drawing: a checked button stays checked; otherwise disabled, or with the mouse over
    // it pressed (mouse held here and shown pushed), normal (held here but dragged off) or hover.
    static int NextState(int state, bool disabled, bool hover, bool captured, bool selected);
    // Brings the state up to date from the widget: enabled, hover, the mouse held on it, shown down.
    virtual void UpdateState();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // Draws the face and the picture of the current state; the colour button adds its colour bar.
    virtual void DrawItem(QPainter& painter);

private:
    int m_hover = 0;
    int m_state = kNormal;
    bool m_captured = false;
    std::array<QPixmap, 5> m_pictures;
};
