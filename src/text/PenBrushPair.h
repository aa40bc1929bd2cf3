#pragma once

#include "platform/gdi/Brush.h"
#include "platform/gdi/PathStroker.h"
#include "platform/gdi/Pen.h"
#include "text/PondrelTextParts.h"

#include <optional>

// What one drawing routine of a text part selected into the context, and what was there before.
class PenBrushPair
{
public:
    platform::Pen pen;
    platform::Brush brush;
    platform::Pen previousPen;
    platform::Brush previousBrush;
    bool penSelected = false;
    COLORREF previousText = 0;
    COLORREF previousBack = 0;
    int previousBkMode = 0;
    // The pen of the ring being stroked; none unless a ring stroke runs.
    std::optional<platform::StrokePen> ringPen;
};
