#include "ui/BitmapButton.h"

#include "ui/AppResources.h"

#include <QPainter>

CBitmapButton::CBitmapButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

bool CBitmapButton::LoadBitmaps(const QString& name, QSize size)
{
    const qreal ratio = devicePixelRatioF();
    m_up = LoadNamedBitmap(name + QLatin1Char('U'), size, ratio);
    m_down = LoadNamedBitmap(name + QLatin1Char('D'), size, ratio);
    m_disabled = LoadNamedBitmap(name + QLatin1Char('X'), size, ratio);
    if (m_down.isNull())
        m_down = m_up;
    if (m_disabled.isNull())
        m_disabled = m_up;
    update();
    return !m_up.isNull();
}

QSize CBitmapButton::sizeHint() const
{
    return m_up.isNull() ? QSize(72, 38) : m_up.deviceIndependentSize().toSize();
}

void CBitmapButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPixmap& picture = !isEnabled() ? m_disabled : isDown() ? m_down : m_up;
    if (!picture.isNull())
        painter.drawPixmap(QPoint(0, 0), picture);
}
