/*
 * Paints a single image centred in the given area, using the thumbnail grid's fitting arithmetic;
 * a bitmap that has a DIB wins over a metafile, and with neither just the hatch remains.
 */
#include "browser/dialogs/ImagePreview.h"

#include "browser/dialogs/ThumbGrid.h"
#include "image/DIB.h"
#include "image/WMF.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"

void CImagePreview::Paint(platform::DeviceContext& dc, const QRect& area, CDIB* bitmap, const CWMF* metafile)
{
    const RECT inner{area.left() + 1, area.top() + 1, area.left() + area.width() - 1,
                     area.top() + area.height() - 1};
    // The clip and background settings below last until RestoreDC, so the caller's device context
    // state comes back unchanged.
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(inner);
    platform::Brush hatch;
    hatch.CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 0));
    dc.SetBkColor(RGB(255, 255, 255));
    dc.SetBkMode(OPAQUE);
    dc.FillRect(inner, hatch);
    const RECT box{inner.left + 2, inner.top + 2, inner.right - 2, inner.bottom - 2};
    if (bitmap && bitmap->m_hDib) {
        bitmap->Draw(dc, CThumbGrid::FitThumb(box, bitmap->m_width, bitmap->m_height), true, false);
    } else if (metafile) {
        metafile->Play(dc, CThumbGrid::FitThumb(box, metafile->GetWidth(), metafile->GetHeight()));
    }
    dc.RestoreDC(saved);
}
