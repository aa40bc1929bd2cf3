#pragma once

#include "records/TextRecords.h"

struct BACKGROUND_FILL;
struct BACKGROUND_FRAME;

// The background's fill and frame blocks as the fill-style panel's working record and back. Kinds go
// 0 colour .. 3 image in the blocks and 1 .. 4 in the working record; the second colour is the fill's
// hatch background and the frame's hatch line; all five gradient words are carried.
class BackGroundFillWork
{
public:
    static TEXT_FILL FromFill(const BACKGROUND_FILL& fill);
    static void ToFill(const TEXT_FILL& work, BACKGROUND_FILL& fill);
    static TEXT_FILL FromFrame(const BACKGROUND_FRAME& frame);
    static void ToFrame(const TEXT_FILL& work, BACKGROUND_FRAME& frame);
};
