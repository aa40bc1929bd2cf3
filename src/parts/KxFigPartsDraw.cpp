#include "parts/KxFigParts.h"

#include "image/DIB.h"
#include "parts/CompositedDraw.h"
#include "parts/KxImageItem.h"
#include "parts/PartRenderCache.h"
#include "parts/StockParamFigParts.h"
#include "platform/gdi/DeviceContext.h"
#include "render/FDC.h"
#include "render/KxFDC.h"
#include "render/RenderServices.h"
#include "render/Screen.h"

#include <memory>
#include <new>

namespace {

// Print colours for the time of one drawing: the records get their gamma-corrected colours and get the
// old ones back when the drawing ends, however it ends. The missing-colour mark stays a mark.
class PrintColours
{
public:
    PrintColours(COLORREF& line, COLORREF& fill, COLORREF& hatch, bool printing)
        : m_targets{&line, &fill, &hatch}, m_saved{line, fill, hatch}, m_active(printing)
    {
        if (!m_active)
            return;
        for (COLORREF* colour : m_targets) {
            if (*colour != kNoColor)
                *colour = ApplyGamma(*colour);
        }
    }
    ~PrintColours()
    {
        if (!m_active)
            return;
        for (int i = 0; i < 3; ++i)
            *m_targets[i] = m_saved[i];
    }
    PrintColours(const PrintColours&) = delete;
    PrintColours& operator=(const PrintColours&) = delete;

private:
    COLORREF* m_targets[3];
    COLORREF m_saved[3];
    bool m_active;
};

// The picture fill a printer gets: a copy of the item with the print gamma in its tones; null when no
// copy is needed or none can be had (the part's own item is drawn then).
std::unique_ptr<CKxImageItem> PrintGammaCopy(const CKxImageItem* item, const FILL_STYLE& fill, bool printing)
{
    const double gamma = GetRenderServices().GetPrintGamma();
    if (!item || fill.kind != 4 || !printing || gamma == 1.0)
        return nullptr;
    std::unique_ptr<CKxImageItem> copy(item->Clone());
    if (copy && copy->GetDib())
        copy->GetDib()->AdjustTone(0, 0, gamma, 0, 0);
    return copy;
}

} // namespace

void CKxFigParts::Draw(platform::DeviceContext& dc, CKxEventDefine* ctx)
{
    const bool printing = dc.IsPrinting();
    if (!IsVisible() && !printing)
        return;
    const PrintColours colours(m_line.color, m_fill.color, m_fill.hatchColor, printing);

    // The fill is drawn from a copy: the drawing context turns gradients the other way, screens get the
    // fixed resolution and the flips mirror the gradient.
    FILL_STYLE fill = m_fill;
    fill.gradientAngle = -fill.gradientAngle;
    if (!printing)
        fill.gradientResolution = 256;
    WORD& gradientFlags = fill.gradientExParam[0];
    gradientFlags &= static_cast<WORD>(~0x0300);
    if (m_wFlip & KXRECT_FLIP_VERT)
        gradientFlags |= 0x0100;
    if (m_wFlip & KXRECT_FLIP_HORZ)
        gradientFlags |= 0x0200;

    const std::unique_ptr<CKxImageItem> printCopy = PrintGammaCopy(m_pImageItem, m_fill, printing);
    CKxImageItem* item = printCopy ? printCopy.get() : m_pImageItem;

    const DRect box = StoredBox();
    PartRenderCache<CKxFigParts> cache(*this);
    DrawPartComposited(
        *this, cache, dc, ctx, true,
        [&](CKxFDC& fdc) {
            fdc.SetStyles(&m_line, &m_arrow, &fill, item, nullptr);
            BuildOutline(fdc, box, m_dAngle, nullptr);
        },
        50, m_nSoftness);
}

CScreen* CKxFigParts::FindCachedScreen(int width, int height)
{
    const CStockParamRectParts turn(m_dAngle, m_wFlip);
    const CStockParamFigParts own(*this);
    return FindPartRendering(*this, width, height, SnapshotEquals(turn), SnapshotEquals(own));
}

bool CKxFigParts::StoreRenderCache(const CScreen& screen, int width, int height)
{
    return StorePartRendering(
        *this, screen, width, height,
        std::unique_ptr<CStockParamRectParts>(new (std::nothrow) CStockParamRectParts(m_dAngle, m_wFlip)),
        std::unique_ptr<CStockParamFigParts>(new (std::nothrow) CStockParamFigParts(*this)));
}
