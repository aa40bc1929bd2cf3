/*
 * Draws the face into an off-screen image, frame first and gradient sample last, then copies it to
 * the widget in one step.
 */
#include "ui/GradButton.h"

#include "platform/gdi/DeviceContext.h"
#include "render/GradientPresets.h"
#include "render/GradientSample.h"

#include <QImage>
#include <QPainter>

CGradButton::CGradButton(QWidget* parent) : QPushButton(parent) {}

void CGradButton::paintEvent(QPaintEvent*)
{
    QImage face(size(), QImage::Format_RGB32);
    const QRect r = face.rect();
    const int frame = m_nFrameWidth;
    face.fill(Qt::white);
    if (m_nSelected) {
        QPainter painter(&face);
        painter.fillRect(r, Qt::black);
        painter.fillRect(r.adjusted(frame, frame, -frame, -frame), Qt::white);
    }
    // Selection doesn't change the inset: with a frame of 4, a 40x30 button keeps a 30x20 sample.
    const QRect sample = r.adjusted(frame + 1, frame + 1, -frame - 1, -frame - 1);
    if (m_pStyle && !sample.isEmpty()) {
        platform::DeviceContext dc(face);
        FillGradientSample(dc, sample, MakeGradientFill(*m_pStyle, sample.height()));
    }
    QPainter(this).drawImage(0, 0, face);
}
