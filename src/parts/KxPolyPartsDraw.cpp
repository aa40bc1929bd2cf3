/*
 * Draws the poly part, both as a finished picture and as tracking feedback, with DrawShape
 * choosing between polygon and arrowed polyline for each route. The finished picture goes through
 * the compositing helper and a render cache checked against a snapshot of the part. Feedback and
 * outlines use copied points, leaving the stored ones unchanged.
 */
#include "parts/KxPolyParts.h"

#include "model/KxEventDefine.h"
#include "parts/CompositedDraw.h"
#include "parts/KxImageItem.h"
#include "parts/PartRenderCache.h"
#include "parts/PolyPartsShared.h"
#include "parts/StockParamPolyParts.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "render/KxFDC.h"
#include "render/Screen.h"

#include <new>

void CKxPolyParts::DrawShape(CKxFDC& fdc, const DPoint* points, int count) const
{
    // Tests the count passed in rather than m_nPoints, because DrawOutline may add a point: a
    // closed part with two vertices plus the rubber point is drawn as a triangle.
    if (m_bClosed && count > 2)
        fdc.DrawPolygon(points, count, 0.0);
    else
        fdc.DrawPolylineArrows(points, count);
}

void CKxPolyParts::Draw(platform::DeviceContext& dc, CKxEventDefine* ctx)
{
    const bool printing = dc.IsPrinting();
    // A hidden part is skipped on screen but still printed.
    if (!IsVisible() && !printing)
        return;
    // Has to precede the fill copy below, which is made from m_fill as it stands at that moment.
    PrintColorSwap colors(m_line, m_fill, printing);
    const FILL_STYLE fill = PrepareDrawFill(m_fill, printing);
    PartRenderCache<CKxPolyParts> cache(*this);
    DrawPartComposited(
        *this, cache, dc, ctx, true,
        [&](CKxFDC& fdc) {
            fdc.SetStyles(&m_line, &m_arrow, &fill, m_pImageItem, &m_effect);
            DrawShape(fdc, GetPoints(), m_nPoints);
        },
        50, m_nSoftness);
}

CScreen* CKxPolyParts::FindCachedScreen(int width, int height)
{
    const CStockParamPolyParts own(*this);
    // One snapshot of the whole part decides the match, so StoreRenderCache must save the same
    // type.
    return FindPartRendering(*this, width, height, SnapshotEquals(own));
}

bool CKxPolyParts::StoreRenderCache(const CScreen& screen, int width, int height)
{
    return StorePartRendering(
        *this, screen, width, height,
        std::unique_ptr<CStockParamPolyParts>(new (std::nothrow) CStockParamPolyParts(*this)));
}

void CKxPolyParts::DrawPointsFeedback(CKxEventDefine* ctx, const DPoint* points, int count) const
{
    if (count <= 0)
        return;
    DrawTrackingFeedback(ctx, [&](CKxFDC& fdc) { DrawShape(fdc, points, count); });
}

void CKxPolyParts::DrawHandleFeedback(CKxEventDefine* ctx, int handle, double dx, double dy)
{
    std::vector<DPoint> copy = CopyPartPoints(*this);
    if (copy.empty()) {
        CKxParts::DrawHandleFeedback(ctx, handle, dx, dy);
        return;
    }
    // A handle outside the vertices moves nothing, and the outline is drawn as it is.
    if (handle >= 0 && handle < m_nPoints) {
        copy[static_cast<std::size_t>(handle)].x += dx;
        copy[static_cast<std::size_t>(handle)].y += dy;
    }
    DrawPointsFeedback(ctx, copy.data(), m_nPoints);
}

void CKxPolyParts::DrawOutline(platform::DeviceContext& dc, const DPoint* rubber)
{
    if (m_nPoints <= 0)
        return;
    std::vector<DPoint> copy = CopyPartPoints(*this);
    if (copy.empty())
        return;
    if (rubber) {
        try {
            // The rubber point joins the copy only, as a provisional last vertex.
            copy.push_back(*rubber);
        } catch (const std::bad_alloc&) {
            return;
        }
    }
    // Saved first so that the tracking style and drawing mode set below do not outlast this call.
    const int saved = dc.SaveDC();
    CKxFDC fdc(dc);
    fdc.SetTrackingStyle();
    // Exclusive-or means that drawing the same outline a second time removes it from the screen.
    dc.SetROP2(R2_XORPEN);
    DrawShape(fdc, copy.data(), static_cast<int>(copy.size()));
    dc.RestoreDC(saved);
}
