/*
 * Draws a button from pictures found by name and state letter. LoadBitmaps gets the up picture at
 * once and empties the other two, which Picture loads at the first paint that needs them, using
 * the name, size and pixel ratio kept from that call.
 */
#include "ui/BitmapButton.h"

#include "ui/AppResources.h"

#include <QPainter>

CBitmapButton::CBitmapButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

bool CBitmapButton::LoadBitmaps(const QString& name, QSize size)
{
    m_name = name;
    m_size = size;
    m_ratio = devicePixelRatioF();
    m_up = LoadNamedBitmap(name + QLatin1Char('U'), size, m_ratio);
    m_down.reset();
    m_disabled.reset();
    update();
    return !m_up.isNull();
}

const QPixmap& CBitmapButton::Picture(QChar state, std::optional<QPixmap>& picture) const
{
    // An empty optional means not tried yet; a null pixmap inside it means the load failed. A
    // missing picture is therefore looked up once, not at every paint.
    if (!picture)
        picture = LoadNamedBitmap(m_name + state, m_size, m_ratio);
    return picture->isNull() ? m_up : *picture;
}

QSize CBitmapButton::sizeHint() const
{
    return m_up.isNull() ? QSize(72, 38) : m_up.deviceIndependentSize().toSize();
}

void CBitmapButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPixmap& picture = !isEnabled() ? Picture(QLatin1Char('X'), m_disabled)
                             : isDown()   ? Picture(QLatin1Char('D'), m_down)
                                          : m_up;
    if (!picture.isNull())
        painter.drawPixmap(QPoint(0, 0), picture);
}
