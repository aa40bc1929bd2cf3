/*
 * Paints the button in place of the style's own drawing: face and selection frame first, then the
 * sample, if an entry is set and the top-level window offers a drawer.
 */
#include "text/dialogs/BorderFaceButton.h"

#include <QPainter>

BorderFaceButton::BorderFaceButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

QRect BorderFaceButton::DrawFace(QPainter& painter, QRect r, bool selected, int frameWidth)
{
    if (selected) {
        painter.fillRect(r, Qt::black);
        painter.fillRect(r.adjusted(frameWidth, frameWidth, -frameWidth, -frameWidth), Qt::white);
    } else {
        painter.fillRect(r, Qt::white);
    }
    const int inset = frameWidth + 1;
    // The inset ignores the selected flag, so the sample never shifts; width 4 turns 100 by 100
    // into 90 by 90.
    return r.adjusted(inset, inset, -inset, -inset);
}

void BorderFaceButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect sample = DrawFace(painter, rect(), m_selected, kFrameWidth);
    if (!m_entry)
        return;
    const auto* source = dynamic_cast<const BorderSampleSource*>(window());
    BorderSampleDrawer* drawer = source ? source->GetSampleDrawer() : nullptr;
    if (!drawer)
        return;
    painter.save();
    drawer->DrawSample(painter, sample, *m_entry);
    painter.restore();
}
