#include "image/DIB.h"

#include "image/DIBDrawMasked.h"
#include "image/DibView.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/ShownStretch.h"

#include <cstdint>

void CDIB::Draw(platform::DeviceContext& dc, const RECT& rect, bool /*usePalette*/, bool /*forceBackground*/)
{
    DibView view(m_hDib, DibView::Standard);
    if (!view)
        return;
    // A masked image is blended over what the target already shows, then drawn like a plain one.
    const std::unique_ptr<CMemory> blended = BlendDibOverTarget(*this, dc, rect);
    const auto* header = blended ? static_cast<const BITMAPINFOHEADER*>(blended->GetPtr())
                                 : reinterpret_cast<const BITMAPINFOHEADER*>(view.header());
    const void* bits =
        blended ? static_cast<const BYTE*>(blended->GetPtr()) + sizeof(BITMAPINFOHEADER) : view.bits();
    int x = rect.left;
    int y = rect.top;
    int width = static_cast<int>(static_cast<std::int64_t>(rect.right) - rect.left);
    int height = static_cast<int>(static_cast<std::int64_t>(rect.bottom) - rect.top);
    // A printer mapping that turns both axes over would mirror the picture; drawing from the opposite
    // corner with negative extents turns it back.
    if (dc.IsPrinting()) {
        const SIZE extents = dc.GetViewportExt();
        if (extents.cx < 0 && extents.cy < 0) {
            x = rect.right;
            y = rect.bottom;
            width = -width;
            height = -height;
        }
    }
    const int oldMode =
        dc.SetStretchBltMode(platform::ShownStretchMode(dc, rect, header->biWidth, header->biHeight));
    dc.StretchDIBits(x, y, width, height, 0, 0, header->biWidth, header->biHeight, bits,
                     reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS, SRCCOPY);
    dc.SetStretchBltMode(oldMode);
}
