/*
 * Collects feedback drawing in a 32-bit mask and exclusive-ors it onto a finished image. BeginDraw
 * fits the mask and marks it used; until then, or while the sizes differ, ApplyTo leaves the image
 * alone.
 */
#include "platform/gdi/XorOverlay.h"

#include "platform/gdi/RasterOps.h"

namespace platform {

bool XorOverlay::Fit(QSize clientSize)
{
    const QSize size = clientSize.expandedTo(QSize(1, 1));
    // An unchanged size keeps the earlier drawing, so successive BeginDraw calls add to one mask.
    if (m_mask.size() == size)
        return false;
    m_mask = QImage(size, QImage::Format_RGB32);
    m_mask.fill(0);
    m_bUsed = false;
    return true;
}

bool XorOverlay::Clear()
{
    if (!m_bUsed)
        return false;
    m_mask.fill(0);
    m_bUsed = false;
    return true;
}

DeviceContext XorOverlay::BeginDraw(QSize clientSize)
{
    Fit(clientSize);
    m_bUsed = true;
    return DeviceContext(m_mask);
}

void XorOverlay::ApplyTo(QImage& image) const
{
    if (!m_bUsed || m_mask.size() != image.size())
        return;
    for (int y = 0; y < image.height(); ++y) {
        auto* target = reinterpret_cast<quint32*>(image.scanLine(y));
        const auto* mask = reinterpret_cast<const quint32*>(m_mask.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            target[x] ^= mask[x] & raster::kRgbMask;
    }
}

} // namespace platform
