#include "calendar/dialogs/CalendarPreview.h"

#include "calendar/KxCalendarParts.h"
#include "platform/gdi/DeviceContext.h"

#include <QPainter>

CCalendarPreview::CCalendarPreview(QWidget* parent) : QWidget(parent) {}

void CCalendarPreview::DrawPreview(QImage& image, CKxCalendarParts& part)
{
    const QRect white = image.rect().adjusted(1, 1, -1, -1);
    {
        QPainter painter(&image);
        painter.fillRect(white, Qt::white);
    }
    const QRect box = white.adjusted(10, 10, -10, -10);
    if (box.width() <= 0 || box.height() <= 0)
        return;
    // The preview is drawn directly and opaque whatever the part's transparency.
    const int transparency = part.GetTransparency();
    part.SetTransparency(0);
    {
        platform::DeviceContext dc(image);
        part.DrawCalendar(dc, box.left(), box.top(), box.right() + 1, box.bottom() + 1);
    }
    part.SetTransparency(transparency);
}

QImage CCalendarPreview::Render()
{
    QImage image(size(), QImage::Format_RGB32);
    image.fill(palette().color(QPalette::Window));
    if (!m_pPart)
        return image;
    if (beforeDraw)
        beforeDraw();
    DrawPreview(image, *m_pPart);
    ++m_nDraws;
    return image;
}

void CCalendarPreview::paintEvent(QPaintEvent*)
{
    const QImage image = Render();
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}
