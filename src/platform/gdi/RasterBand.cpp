/*
 * Keeps two images of the same size over one growing device rectangle, the first starting black
 * and the second white. Cover has to make room before anything is drawn, and both images must then
 * receive the same drawing, because Compose tells drawn pixels from untouched ones by comparing
 * the two. Clear drops the images and leaves the band inactive.
 */
#include "platform/gdi/RasterBand.h"

#include <cstdint>
#include <cstring>

namespace platform::raster {

namespace {

// A band larger than this many pixels is refused rather than risking the memory of a print job.
constexpr long long kMaxBandPixels = 64LL * 1024 * 1024;

} // namespace

bool RasterBand::Cover(const QRect& area)
{
    if (area.isEmpty() || m_area.contains(area))
        return !area.isEmpty();
    // The union is a bounding box, so the gap between two distant areas counts towards the limit
    // as well.
    const QRect grown = m_area.isEmpty() ? area : m_area.united(area);
    if (static_cast<long long>(grown.width()) * grown.height() > kMaxBandPixels)
        return false;
    // The members change only after both new images exist, so a failure keeps the old band and its
    // contents.
    QImage black(grown.size(), QImage::Format_RGB32);
    QImage white(grown.size(), QImage::Format_RGB32);
    if (black.isNull() || white.isNull())
        return false;
    black.fill(0xFF000000u);
    white.fill(0xFFFFFFFFu);
    if (!m_area.isEmpty()) {
        // Offset of the old band in the new one, at 4 bytes per pixel: a left edge growing from 10
        // to 4 shifts each row by 24 bytes.
        const QPoint at = m_area.topLeft() - grown.topLeft();
        for (int y = 0; y < m_area.height(); ++y) {
            std::memcpy(black.scanLine(at.y() + y) + at.x() * 4, m_black.constScanLine(y),
                        m_area.width() * 4);
            std::memcpy(white.scanLine(at.y() + y) + at.x() * 4, m_white.constScanLine(y),
                        m_area.width() * 4);
        }
    }
    m_area = grown;
    m_black = std::move(black);
    m_white = std::move(white);
    return true;
}

QImage RasterBand::Compose() const
{
    QImage out(m_area.size(), QImage::Format_ARGB32);
    if (out.isNull())
        return out;
    for (int y = 0; y < m_area.height(); ++y) {
        const auto* b = reinterpret_cast<const std::uint32_t*>(m_black.constScanLine(y));
        const auto* w = reinterpret_cast<const std::uint32_t*>(m_white.constScanLine(y));
        auto* o = reinterpret_cast<std::uint32_t*>(out.scanLine(y));
        for (int x = 0; x < m_area.width(); ++x) {
            const std::uint32_t overBlack = b[x] & 0xFFFFFFu;
            const std::uint32_t overWhite = w[x] & 0xFFFFFFu;
            // An inverted destination is white over black and black over white, so it counts as
            // drawn and comes out opaque black.
            const bool untouched = overBlack == 0 && overWhite == 0xFFFFFFu;
            o[x] = untouched ? 0u : (0xFF000000u | overWhite);
        }
    }
    return out;
}

void RasterBand::Clear()
{
    m_area = QRect();
    m_black = QImage();
    m_white = QImage();
}

} // namespace platform::raster
