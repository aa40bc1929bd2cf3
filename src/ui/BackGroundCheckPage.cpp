#include "ui/BackGroundCheckPage.h"

#include "parts/KxBackGround.h"
#include "platform/gdi/DeviceContext.h"

#include <QPainter>

#include <algorithm>

namespace {

// The colour around the page in the layout view.
const QColor kSurround(128, 128, 128);

} // namespace

CBackGroundCheckPage::CBackGroundCheckPage() : CPropertyPage(QStringLiteral(" 背景確認 "))
{
    setMinimumSize(300, 300);
}

QRect CBackGroundCheckPage::PreviewSquare(const QSize& size)
{
    const int side = std::min(size.width(), size.height());
    return QRect((size.width() - side) / 2, (size.height() - side) / 2, side, side);
}

QImage CBackGroundCheckPage::Render(const QSize& size) const
{
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(kSurround);
    if (!m_pBackground)
        return image;
    const QRect square = PreviewSquare(image.size());
    const QRect label = square.adjusted(square.width() / 10, square.height() / 10, -square.width() / 10,
                                        -square.height() / 10);
    platform::DeviceContext dc(image);
    const DRect target{static_cast<double>(label.left()), static_cast<double>(label.top()),
                       static_cast<double>(label.right() + 1), static_cast<double>(label.bottom() + 1)};
    // The background paints itself as a preview only while this page paints it.
    m_pBackground->m_nSmallPreview = 1;
    m_pBackground->Paint(dc, nullptr, &target, m_nLabelKind);
    m_pBackground->m_nSmallPreview = 0;
    return image;
}

void CBackGroundCheckPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, Render(size()));
}
