#include "image/DIBDrawMasked.h"

#include "image/DIB.h"
#include "image/DibView.h"
#include "image/ReducedEffect.h"
#include "platform/gdi/DeviceContext.h"
#include "render/Screen.h"

#include <algorithm>
#include <cstdint>

std::unique_ptr<CMemory> BlendDibOverTarget(const CDIB& dib, platform::DeviceContext& dc, const RECT& rect)
{
    if (dib.m_noMask || !dib.m_mask.handle || !dib.m_hDib)
        return nullptr;
    // The capture reads the rectangle from its top-left corner whichever way it was given.
    const RECT target{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
                      std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
    const std::int64_t width = static_cast<std::int64_t>(target.right) - target.left;
    const std::int64_t height = static_cast<std::int64_t>(target.bottom) - target.top;
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX)
        return nullptr;
    CScreen screen;
    if (!screen.CaptureDC(dc, target))
        return nullptr;
    const BITMAPINFOHEADER* background = screen.GetImageDib();
    // One step to the captured pixels, smoothed where it shrinks, so that thin lines stay.
    std::unique_ptr<CDIB> copy = dib.Clone();
    if (!copy || !ResizeShown(*copy, background->biWidth, background->biHeight))
        return nullptr;
    const DibView image(copy->m_hDib, DibView::Standard);
    const DibView mask(copy->m_mask.handle, DibView::Bits8);
    if (!image || !mask)
        return nullptr;
    return screen.BlendOver(background, image.header(), mask.header());
}
