#pragma once

#include "parts/FigurePartShape.h"

#include <string>
#include <vector>

// The readable list of the figure-parts library's shapes.
namespace figure_parts {

// The shapes of the list's text; throws std::runtime_error naming the line that does not read.
std::vector<FIGURE_PART_SHAPE> ParseShapeList(const std::string& text);

} // namespace figure_parts
