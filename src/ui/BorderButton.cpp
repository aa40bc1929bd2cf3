/*
 * Paints a white face, framed in black when chosen, and leaves the sample character to the source.
 */
#include "ui/BorderButton.h"

#include "ui/BorderSampleSource.h"

#include <QPainter>

CBorderButton::CBorderButton(QWidget* parent) : QPushButton(parent) {}

void CBorderButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRect r = rect();
    const int frame = m_nFrameWidth;
    if (m_nSelected) {
        painter.fillRect(r, Qt::black);
        painter.fillRect(r.adjusted(frame, frame, -frame, -frame), Qt::white);
    } else {
        painter.fillRect(r, Qt::white);
    }
    // The extra pixel keeps the sample clear of the frame, and the area is the same whether the
    // button is chosen or not.
    r.adjust(frame + 1, frame + 1, -frame - 1, -frame - 1);
    if (!m_pStyle || !m_pSource)
        return;
    painter.save();
    m_pSource->DrawBorderSample(painter, r, *m_pStyle);
    painter.restore();
}
