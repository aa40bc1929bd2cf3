/*
 * Turns resolution and zoom into a GDI mapping and into matching scroll bar ranges. Both use the
 * same rounded extents, so scroll positions agree with what is drawn.
 */
#include "edit/DeskMapping.h"

#include "platform/gdi/DeviceContext.h"

#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int kWindowExtent = 25400;

// At 96 dpi and 100 percent this gives 9600 pixels for 25400 units, or 96 pixels an inch. The
// minimum of 1 avoids a zero extent.
int ViewportExtent(int dpi, double zoomPercent)
{
    return std::max(1, RoundToInt(dpi * zoomPercent));
}

} // namespace

DeskMapping::DeskMapping(int dpiX, int dpiY, double zoomPercent)
    : m_extentX(ViewportExtent(dpiX, zoomPercent)), m_extentY(ViewportExtent(dpiY, zoomPercent))
{
}

void DeskMapping::Prepare(platform::DeviceContext& dc, QPoint scroll) const
{
    // Set first, because GDI ignores extents in its fixed mapping modes.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(kWindowExtent, kWindowExtent);
    dc.SetViewportExt(m_extentX, m_extentY);
    dc.SetWindowOrg(-kHalfDesk, -kHalfDesk);
    dc.SetViewportOrg(-scroll.x(), -scroll.y());
}

void DeskMapping::SetScrollBars(QScrollBar& horizontal, QScrollBar& vertical, QSize client, bool centre,
                                const DPoint* point) const
{
    // Pixels per document unit exactly as the device context maps them.
    const double scaleX = m_extentX / static_cast<double>(kWindowExtent);
    const double scaleY = m_extentY / static_cast<double>(kWindowExtent);
    // At that scale the desk is 4157 pixels wide, so an 800 pixel client scrolls from 0 to 3357.
    horizontal.setRange(0, std::max(0, static_cast<int>(2 * kHalfDesk * scaleX) - client.width()));
    vertical.setRange(0, std::max(0, static_cast<int>(2 * kHalfDesk * scaleY) - client.height()));
    horizontal.setSingleStep(kLineStep);
    vertical.setSingleStep(kLineStep);
    if (!centre)
        return;
    const DPoint target = point ? *point : DPoint{0.0, 0.0};
    horizontal.setValue(std::max(0, static_cast<int>((kHalfDesk + target.x) * scaleX) - client.width() / 2));
    vertical.setValue(std::max(0, static_cast<int>((kHalfDesk + target.y) * scaleY) - client.height() / 2));
}

void DeskMapping::FillDesk(platform::DeviceContext& dc, COLORREF color)
{
    platform::Brush desk;
    desk.CreateSolidBrush(color);
    dc.FillRect(RECT{-kHalfDesk, -kHalfDesk, kHalfDesk, kHalfDesk}, desk);
    // At a small zoom the client can reach beyond the desk; this fill covers that part.
    RECT clip{};
    dc.GetClipBox(&clip);
    dc.FillRect(clip, desk);
}
