/*
 * Builds a shape from its flags, points and name in one call, moving the points in to spare a
 * copy.
 */
#pragma once

#include "parts/FigurePartShape.h"

#include <utility>
#include <vector>

namespace figuretest {

inline FIGURE_PART_SHAPE Shape(int bezier, int closed, std::vector<POINT> points, const char* name = "s")
{
    FIGURE_PART_SHAPE shape;
    shape.name = name;
    shape.bezier = bezier;
    shape.closed = closed;
    shape.points = std::move(points);
    return shape;
}

} // namespace figuretest
