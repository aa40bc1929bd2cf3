#pragma once

#include "platform/gdi/Brush.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/WinTypes.h"
#include "text/ArtTextBlock.h"

#include <vector>

namespace platform {
class DeviceContext;
}

// Closed figures of art text in logical points: Bezier contours or flattened polygons.
using ArtFigures = std::vector<std::vector<POINT>>;

// Painting of art text figures with the style's pen, brush, hatch or gradient.

// The null pen and brush selected for the drawing; the old objects, background colour and mode come
// back at the end of the scope.
class ArtDrawState
{
public:
    explicit ArtDrawState(platform::DeviceContext& dc);
    ~ArtDrawState();
    ArtDrawState(const ArtDrawState&) = delete;
    ArtDrawState& operator=(const ArtDrawState&) = delete;

private:
    platform::DeviceContext& m_dc;
    platform::Pen m_pen;
    platform::Brush m_brush;
    COLORREF m_background;
    int m_mode;
};

// The gradient of the style clipped to the figures' outline.
void FillArtGradient(platform::DeviceContext* dc, const ART_STYLE& style, const ArtFigures& figures,
                     bool beziers);
// Strokes and fills the figures as one path; a hatch stands on the fill colour.
void PaintArtFigures(platform::DeviceContext* dc, const ART_STYLE& style, const ArtFigures& figures,
                     bool beziers);
