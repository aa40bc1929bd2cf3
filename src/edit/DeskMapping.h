#pragma once

#include "platform/gdi/DeviceContext.h"
#include "platform/geometry/Geometry.h"

#include <QPoint>
#include <QSize>

class QScrollBar;

// The desk a view shows: 11000 x 11000 document units (0.1 mm) around the origin, mapped at a zoom
// and scrolled. 254 units an inch are mapped through extents a hundred times larger, so that the
// rounded viewport extent keeps the zoom to a hundredth of a percent.
class DeskMapping
{
public:
    static constexpr int kHalfDesk = 5500;
    static constexpr int kLineStep = 16;

    DeskMapping(int dpiX, int dpiY, double zoomPercent);

    // Maps dc from document units to client pixels, the desk scrolled by scroll pixels.
    void Prepare(platform::DeviceContext& dc, QPoint scroll) const;
    // The bars' ranges over the desk for the client size, and their line steps; with centre the point
    // (null: the origin) comes to the middle of the client area.
    void SetScrollBars(QScrollBar& horizontal, QScrollBar& vertical, QSize client, bool centre,
                       const DPoint* point) const;

    // The whole desk and the clip box in the desk colour.
    static void FillDesk(platform::DeviceContext& dc, COLORREF color);

private:
    int m_extentX;
    int m_extentY;
};
