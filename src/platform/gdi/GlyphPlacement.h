#pragma once

#include "platform/gdi/WinTypes.h"

#include <QPointF>
#include <QPolygonF>
#include <QTransform>

#include <vector>

namespace platform::glyphs {
class RealisedFont;
}

// Where the text outputs put their glyphs and bands, in device units with y down.
namespace platform::raster {

// |viewport / window|, 1 for an empty window.
double AxisScale(LONG viewport, LONG window);

// The glyph outlines of the characters as polygons, each glyph placed at its pen position along the
// line from baseline (escapement cosine and sine), shrunk by shrink about it, then mapped through
// toDevice.
std::vector<QPolygonF> PlaceGlyphs(glyphs::RealisedFont& font, const std::vector<UINT>& codes,
                                   const std::vector<double>& advances, QPointF baseline, double cosE,
                                   double sinE, double shrink = 1, const QTransform& toDevice = QTransform());

// The band along the line from from to to, between heights a and b above the baseline.
QPolygonF TextBand(QPointF baseline, double cosE, double sinE, double from, double to, double a, double b);

} // namespace platform::raster
