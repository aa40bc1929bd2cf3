#pragma once

#include "platform/gdi/DeviceContext.h"

#include <QImage>
#include <QSize>

namespace platform {

// Feedback a view draws with inverting raster operations on its client DCs: an exclusive-or mask of
// the client area, zero where nothing is shown, that each paint composites over the freshly drawn
// page so that drawing the same feedback twice erases it.
class XorOverlay
{
public:
    // Makes the mask the size of the client area (at least 1 x 1); a new size drops what was drawn.
    // True when the mask was made anew.
    bool Fit(QSize clientSize);
    // Drops what was drawn; true when anything was.
    bool Clear();
    // A device context over the mask, fitted to the client area first.
    DeviceContext BeginDraw(QSize clientSize);
    bool IsUsed() const { return m_bUsed; }
    // Inverts the colour bits of image where the mask has them, when the sizes agree.
    void ApplyTo(QImage& image) const;

private:
    QImage m_mask;
    bool m_bUsed = false;
};

} // namespace platform
