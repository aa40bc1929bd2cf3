#pragma once

// The guide line under the mouse, as a guide drag remembers it: its direction (1 horizontal, 0
// vertical), its position in document units and the cursor chosen for it.
struct GuideHit
{
    int horizontal = 0;
    double position = 0.0;
    int cursor = 0;
};
