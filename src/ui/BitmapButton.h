#pragma once

#include <QAbstractButton>
#include <QPixmap>

// A picture button with an up, a down and a disabled picture, loaded by the button's name followed
// by "U", "D" and "X".
class CBitmapButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit CBitmapButton(QWidget* parent = nullptr);

    // False when the up picture cannot be loaded; the other pictures fall back to it.
    bool LoadBitmaps(const QString& name, QSize size);
    bool HasPictures() const { return !m_up.isNull(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_up;
    QPixmap m_down;
    QPixmap m_disabled;
};
