/*
 * Renders the background twice into one memory bitmap and derives its mask from where the two
 * results differ. The pass lambda does one rendering and copies the bitmap into a CScreen, so the
 * same bitmap can serve both grounds. A failure in a checked step returns early, before anything
 * is drawn to dc.
 */
#include "ui/SoftenedBackground.h"

#include "parts/KxBackGround.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Region.h"
#include "render/Screen.h"

void PaintSoftenedBackground(platform::DeviceContext& dc, const RECT& box, const platform::Region& shape,
                             const CKxBackGround& background,
                             const std::function<void(platform::DeviceContext& offscreen)>& paint)
{
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    platform::DeviceContext memory;
    platform::Bitmap bitmap;
    if (width <= 0 || height <= 0 || !memory.CreateCompatibleDC(&dc) ||
        !bitmap.CreateCompatibleBitmap(&dc, width, height))
        return;
    memory.SelectObject(bitmap);
    // A pixel the background only partly covers differs over white and black and would drop out.
    memory.SetAntialiasing(false);
    // Puts box's top-left corner at bitmap pixel (0, 0), so paint needs no coordinates of its own.
    memory.SetWindowOrg(box.left, box.top);
    const auto pass = [&](COLORREF ground, CScreen& out) {
        // The clip left by the first pass would keep the black fill inside shape, and the white
        // left outside would look the same in both pictures.
        memory.SelectClipRgn(nullptr);
        memory.FillSolidRect(box, ground);
        memory.SelectClipRgn(&shape);
        paint(memory);
        return out.CreateFromBitmap(&memory, bitmap, 24) != nullptr;
    };
    CScreen onWhite;
    CScreen onBlack;
    if (!pass(RGB(255, 255, 255), onWhite) || !pass(RGB(0, 0, 0), onBlack) ||
        !onBlack.MakeMaskFromPair(onWhite.GetImageDib(), onBlack.GetImageDib(), background.GetTransparency()))
        return;
    CScreen softened;
    if (!softened.Create(width, height, true) || !softened.CopyRows(onBlack, 0))
        return;
    softened.SoftenMaskEx(50, background.GetSoftness(), background.m_nEdgeSoft);
    CScreen shown;
    shown.AttachImage(softened.BlendOver(nullptr));
    shown.DrawToDevice(dc, box.left, box.top, width, height);
}
