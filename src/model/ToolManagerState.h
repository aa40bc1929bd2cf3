#pragma once

#include "platform/geometry/Geometry.h"

// What the base editing context reads of a view's tool manager: the current tool kind (0 select,
// 1 rectangle, 2 point, 3 rotate, 4 scroll) and the drag points of the current tool, in document units.
// The tool manager implements it; the model does not know the tools.
class ToolManagerState
{
public:
    virtual ~ToolManagerState() = default;
    virtual int GetToolKind() const = 0;
    virtual DPoint GetDragStart() const = 0;
    virtual DPoint GetDragLast() const = 0;
};
