/*
 * Places, hit-tests and draws the handles of a crop frame without keeping any state. Hit testing
 * and drawing both take their squares from GetHandleRect, so the square on screen is the one that
 * answers the mouse.
 */
#include "image/CropFrame.h"

#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/gdi/Pen.h"

RECT CCropFrame::GetHandleRect(const RECT& r, int handle)
{
    const int mx = r.left + (r.right - r.left) / 2;
    const int my = r.top + (r.bottom - r.top) / 2;
    const POINT points[kHandleCount] = {{r.left, r.top},    {mx, r.top},         {r.right, r.top},
                                        {r.right, my},      {r.right, r.bottom}, {mx, r.bottom},
                                        {r.left, r.bottom}, {r.left, my}};
    // A handle number out of range falls back to the top-left corner.
    const POINT p = points[handle < 0 || handle >= kHandleCount ? 0 : handle];
    return RECT{p.x - kHandleHalf, p.y - kHandleHalf, p.x + kHandleHalf, p.y + kHandleHalf};
}

int CCropFrame::HitTestHandle(const RECT& frame, POINT point)
{
    for (int handle = 0; handle < kHandleCount; ++handle) {
        const RECT h = GetHandleRect(frame, handle);
        // Right and bottom edges are outside: a handle at x = 10 takes 7 to 12. Where squares of a
        // small frame overlap, the lower number wins.
        if (point.x >= h.left && point.x < h.right && point.y >= h.top && point.y < h.bottom)
            return handle;
    }
    return -1;
}

Qt::CursorShape CCropFrame::GetSizingCursor(int n)
{
    switch (n) {
    case 2:
    case 6:
        return Qt::SizeVerCursor;
    case 3:
    case 7:
        return Qt::SizeBDiagCursor;
    case 4:
    case 8:
        return Qt::SizeHorCursor;
    default:
        return Qt::SizeFDiagCursor;
    }
}

void CCropFrame::DrawCropFrame(platform::DeviceContext& dc, const RECT& frame, const RECT& clip,
                               bool withHandles)
{
    // Saved before clipping, so that RestoreDC at the end also lifts the clip.
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(clip);
    const platform::Pen oldPen = dc.SelectObject(platform::Pen(PS_SOLID, 0, RGB(255, 255, 255)));
    // The null brush keeps the exclusive-or from changing the inside of the frame.
    const platform::Brush oldBrush = dc.SelectObject(platform::Brush::Null());
    const int oldRop = dc.SetROP2(R2_XORPEN);
    dc.Rectangle(frame);
    dc.SetROP2(oldRop);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    if (withHandles) {
        for (int handle = 0; handle < kHandleCount; ++handle) {
            const RECT h = GetHandleRect(frame, handle);
            // Inverting is its own reverse, so a second identical call removes the handles too.
            dc.PatBlt(h.left, h.top, h.right - h.left, h.bottom - h.top, DSTINVERT);
        }
    }
    dc.RestoreDC(saved);
}
