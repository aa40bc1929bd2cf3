/*
 * Reads a line-based list of shapes into FIGURE_PART_SHAPE records and rejects the whole list at
 * the first error. A shape line opens a record and the point lines after it add to the latest one,
 * so a shape is complete, and is checked, when the next one starts or the text ends. Errors met
 * while reading lines get the line number in front.
 */
#include "ShapeList.h"

#include <sstream>
#include <stdexcept>

namespace figure_parts {

namespace {

FIGURE_PART_SHAPE ParseHeader(std::istringstream& in)
{
    FIGURE_PART_SHAPE shape;
    std::string kind;
    std::string closure;
    std::string extra;
    // A fourth word on the line is an error too.
    if (!(in >> shape.name >> kind >> closure) || (in >> extra))
        throw std::runtime_error("expected: shape NAME KIND CLOSURE");
    if (kind != "polygon" && kind != "bezier")
        throw std::runtime_error("kind " + kind);
    if (closure != "open" && closure != "closed")
        throw std::runtime_error("closure " + closure);
    shape.bezier = kind == "bezier" ? 1 : 0;
    shape.closed = closure == "closed" ? 1 : 0;
    return shape;
}

void ParsePoints(std::istringstream& in, FIGURE_PART_SHAPE& shape)
{
    long x = 0;
    long y = 0;
    while (in >> x) {
        if (!(in >> y))
            throw std::runtime_error("a point without its y");
        if (x < 0 || x > 256 || y < 0 || y > 256)
            throw std::runtime_error("a point outside the 256 x 256 space");
        shape.points.push_back(POINT{static_cast<LONG>(x), static_cast<LONG>(y)});
    }
    // The loop ends at the end of the line or at text that isn't a number; eof tells them apart.
    if (!in.eof())
        throw std::runtime_error("not a number");
}

// Every shape must make a part and draw whole: the list is what users pick from.
void CheckShape(const FIGURE_PART_SHAPE& shape)
{
    if (!shape.MakePart() || shape.GetDrawnPointCount() != static_cast<int>(shape.points.size()))
        throw std::runtime_error("shape " + shape.name + " makes no part");
}

} // namespace

std::vector<FIGURE_PART_SHAPE> ParseShapeList(const std::string& text)
{
    std::vector<FIGURE_PART_SHAPE> shapes;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // The blank test comes first, so line[0] exists. A # marks a comment in the first column.
        if (line.find_first_not_of(" \t\r") == std::string::npos || line[0] == '#')
            continue;
        try {
            std::istringstream in(line);
            std::string word;
            in >> word;
            if (word == "shape") {
                if (!shapes.empty())
                    CheckShape(shapes.back());
                shapes.push_back(ParseHeader(in));
                continue;
            }
            if (shapes.empty())
                throw std::runtime_error("points before the first shape");
            // A fresh stream, since reading word has already used up the first x.
            std::istringstream points(line);
            ParsePoints(points, shapes.back());
        } catch (const std::exception& error) {
            throw std::runtime_error("line " + std::to_string(number) + ": " + error.what());
        }
    }
    // The last shape has no shape line after it to trigger its check.
    if (!shapes.empty())
        CheckShape(shapes.back());
    if (shapes.empty() || shapes.size() > FIGURE_PART_SHAPE::kMaxShapes)
        throw std::runtime_error("a library holds 1 to 255 shapes");
    return shapes;
}

} // namespace figure_parts
