/*
 * Paints the background into an off-screen image and copies that to the widget. Each paint event
 * calls Render afresh, so the public members are read at that moment and a change to them shows at
 * the next repaint. PageRect alone decides where the page lies.
 */
#include "ui/BackGroundPreview.h"

#include "parts/KxBackGround.h"
#include "platform/gdi/DeviceContext.h"
#include "ui/PropertyPage.h"

#include <QPainter>

CBackGroundPreview::CBackGroundPreview(QWidget* parent) : QWidget(parent)
{
    CPropertyPage::SetControlId(this, 1075);
    setMinimumSize(160, 160);
}

QRect CBackGroundPreview::PageRect(const QSize& size, const QSizeF& page)
{
    if (size.isEmpty() || page.width() <= 0 || page.height() <= 0)
        return QRect(QPoint(0, 0), size);
    // Scaling keeps the proportions: a page of 2100 x 2970 in a 158 x 158 frame becomes 112 x 158
    // and starts at x = (158 - 112) / 2 = 23.
    const QSize fitted = page.scaled(QSizeF(size), Qt::KeepAspectRatio).toSize();
    return QRect(QPoint((size.width() - fitted.width()) / 2, (size.height() - fitted.height()) / 2), fitted);
}

QImage CBackGroundPreview::Render() const
{
    const QSize inner = size() - QSize(2, 2);
    // The image is at least 1 x 1, so a widget smaller than its border still yields an image that
    // can be painted on.
    QImage image(inner.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    if (!m_pBackground)
        return image;
    const QRect r = PageRect(image.size(), m_pageSize);
    platform::DeviceContext dc(image);
    // QRect::right() is the last column inside, while a RECT ends one past it, hence the + 1 on
    // both far edges.
    const RECT rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    m_pBackground->PaintPreview(dc, rect, 5);
    return image;
}

void CBackGroundPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(1, 1, Render());
}
