#pragma once

#include "platform/gdi/WinTypes.h"

// A cut-out shape drawn as a closed chain of cubic pieces: 3 x segments + 1 points in a 256 x 256 box,
// y downwards, the last point equal to the first.
struct ShapeDesign
{
    int kind;
    const POINT* points;
    int segments;
};

// The design of a Bezier cut-out kind (8 to 10, 12 to 18, 20 to 54); null for other kinds.
const ShapeDesign* FindShapeDesign(int kind);
