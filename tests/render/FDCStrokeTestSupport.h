#pragma once

#include "platform/gdi/RecordingDeviceContext.h"
#include "render/FDC.h"

#include <string>
#include <vector>

// A drawing context whose line and arrow state the tests set directly.
class StrokeFDC : public CFDC
{
public:
    using CFDC::CFDC;

    void SetLine(int kind, double width, COLORREF color = 0)
    {
        m_lineKind = kind;
        m_lineWidth = width;
        m_lineColor = color;
    }
    void SetArrow(int kind, int ends, double angle, double length)
    {
        m_arrowKind = kind;
        m_arrowEnds = ends;
        m_arrowAngle = angle;
        m_arrowLength = length;
    }
    int DeviceWidth(int logical) const { return LogicalToDeviceWidth(logical); }
};

// Zoom by whole device pixels per logical unit (or, with zoomOut, logical units per pixel).
inline void SetZoom(platform::DeviceContext& dc, int pixelsPerUnit, int unitsPerPixel = 1)
{
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(unitsPerPixel, unitsPerPixel);
    dc.SetViewportExt(pixelsPerUnit, pixelsPerUnit);
}

// The log lines of one primitive kind, e.g. "LineTo".
inline std::vector<std::string> LinesOf(const platform::RecordingDeviceContext& dc, const std::string& kind)
{
    std::vector<std::string> out;
    for (const std::string& line : dc.Lines()) {
        if (line.rfind(kind + " ", 0) == 0)
            out.push_back(line);
    }
    return out;
}
