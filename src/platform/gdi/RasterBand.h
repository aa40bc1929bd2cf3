#pragma once

#include <QImage>
#include <QRect>

namespace platform::raster {

// Where raster operations meet a device whose pixels cannot be read back (a printer, a PDF):
// the operations run twice, over a band that starts all black and over one that starts all white.
// Every colour bit then shows whether it came out as 0, 1, the destination or its inverse, so the
// band can be painted onto the device with the pixels that only kept the destination left
// transparent and the others as they come out over white paper.
class RasterBand
{
public:
    bool IsActive() const { return !m_area.isEmpty(); }
    const QRect& Area() const { return m_area; }

    // Grows the band to cover area (device pixels); false when it cannot be had.
    bool Cover(const QRect& area);
    QImage& OverBlack() { return m_black; }
    QImage& OverWhite() { return m_white; }

    // The band as an ARGB32 image to paint at Area().topLeft().
    QImage Compose() const;
    void Clear();

private:
    QRect m_area;
    QImage m_black;
    QImage m_white;
};

} // namespace platform::raster
