#pragma once

#include <QAbstractButton>
#include <QPixmap>

#include <optional>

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
    // The down and disabled pictures are drawn when first shown: most buttons never show one of them,
    // and drawing all of them made up much of the start-up.
    const QPixmap& Picture(QChar state, std::optional<QPixmap>& picture) const;

    QString m_name;
    QSize m_size;
    qreal m_ratio = 1.0;
    QPixmap m_up;
    mutable std::optional<QPixmap> m_down;
    mutable std::optional<QPixmap> m_disabled;
};
