#pragma once

#include "platform/gdi/WinTypes.h"

#include <Qt>

namespace platform {
class DeviceContext;
}

// The handles of a crop or cut-out frame in preview pixels, shared by the pages that edit one: eight
// 6 x 6 squares numbered clockwise from the top-left corner (0 top-left, 1 top, 2 top-right, 3 right,
// 4 bottom-right, 5 bottom, 6 bottom-left, 7 left), the cursor for each, and the outline drawn by
// exclusive-or so that drawing it twice erases it.
class CCropFrame
{
public:
    static constexpr int kHandleCount = 8;
    static constexpr int kHandleHalf = 3;

    // Handle point i of frame inflated by 3 pixels each way.
    static RECT GetHandleRect(const RECT& frame, int handle);
    // The first handle whose square holds point, else -1.
    static int HitTestHandle(const RECT& frame, POINT point);
    // The sizing cursor of handle n - 1 (n = handle + 1): 2 and 6 north-south, 3 and 7
    // north-east/south-west, 4 and 8 west-east, anything else north-west/south-east.
    static Qt::CursorShape GetSizingCursor(int n);
    // The frame's outline with a white exclusive-or pen inside clip, and with handles each handle
    // square inverted.
    static void DrawCropFrame(platform::DeviceContext& dc, const RECT& frame, const RECT& clip,
                              bool withHandles);
};
