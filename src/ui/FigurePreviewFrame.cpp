/*
 * Arranges two scroll bars and a corner box around a drawing area and fills that area through the
 * stored painter. When a bar moves, the frame repaints and emits scrolled(); painting renders into
 * an off-screen image and hands the painter both bar values. UpdateScrollBars moves the bars from
 * code without setting off that chain.
 */
#include "ui/FigurePreviewFrame.h"

#include "ui/PropertyPage.h"

#include <QPainter>
#include <QScrollBar>

#include <cmath>

namespace {

constexpr int kBar = 16;

} // namespace

CFigurePreviewFrame::CFigurePreviewFrame(QWidget* parent)
    : QWidget(parent), m_horizontal(new QScrollBar(Qt::Horizontal, this)),
      m_vertical(new QScrollBar(Qt::Vertical, this)), m_sizeBox(new QWidget(this))
{
    CPropertyPage::SetControlId(this, kFrameId);
    CPropertyPage::SetControlId(m_horizontal, kHorizontalId);
    CPropertyPage::SetControlId(m_vertical, kVerticalId);
    CPropertyPage::SetControlId(m_sizeBox, kSizeBoxId);
    for (QScrollBar* bar : {m_horizontal, m_vertical}) {
        bar->setSingleStep(10);
        bar->setPageStep(50);
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            update();
            emit scrolled();
        });
    }
    setMinimumSize(120, 120);
}

void CFigurePreviewFrame::resizeEvent(QResizeEvent*)
{
    // The bars stop kBar short of the corner, where the box sits. In a frame 200 wide, inner runs
    // from 2 to 197, the horizontal bar covers 2 to 181 and the box 182 to 197.
    const QRect inner = rect().adjusted(2, 2, -2, -2);
    m_sizeBox->setGeometry(inner.right() - kBar + 1, inner.bottom() - kBar + 1, kBar, kBar);
    m_horizontal->setGeometry(inner.left(), inner.bottom() - kBar + 1, inner.width() - kBar, kBar);
    m_vertical->setGeometry(inner.right() - kBar + 1, inner.top(), kBar, inner.height() - kBar);
}

QRect CFigurePreviewFrame::DrawingArea() const
{
    return rect().adjusted(2, 2, -2 - kBar, -2 - kBar);
}

void CFigurePreviewFrame::UpdateScrollBars(bool actualSize, double extentX, double extentY, double scrollX,
                                           double scrollY)
{
    // Blocked because setRange can clamp the value and setValue can change it, and either would
    // repaint and emit scrolled().
    const QSignalBlocker h(m_horizontal);
    const QSignalBlocker v(m_vertical);
    m_horizontal->setEnabled(actualSize);
    m_vertical->setEnabled(actualSize);
    if (!actualSize)
        return;
    const int rx = static_cast<int>(std::lround(extentX * 0.5));
    const int ry = static_cast<int>(std::lround(extentY * 0.5));
    // The range goes first, since setValue clamps to it. An extent of 301 gives -151 to 151.
    m_horizontal->setRange(-rx, rx);
    m_vertical->setRange(-ry, ry);
    m_horizontal->setValue(static_cast<int>(std::lround(scrollX)));
    m_vertical->setValue(static_cast<int>(std::lround(scrollY)));
}

QImage CFigurePreviewFrame::Render()
{
    const QRect area = DrawingArea();
    QImage image(area.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    // At least one pixel must remain once a pixel is taken off each side; smaller areas stay
    // white.
    if (m_painter && area.width() > 2 && area.height() > 2)
        m_painter(image, QRect(QPoint(0, 0), area.size()).adjusted(1, 1, -1, -1), m_horizontal->value(),
                  m_vertical->value());
    return image;
}

QImage CFigurePreviewFrame::Grab()
{
    return Render();
}

void CFigurePreviewFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::gray);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.drawImage(DrawingArea().topLeft(), Render());
}
