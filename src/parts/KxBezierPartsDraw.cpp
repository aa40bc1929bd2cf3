/*
 * Draws a Bezier part, either as its final image or as a tracking outline during edits. The final
 * image goes through the shared compositing code, which gets a render cache and a callback that
 * draws the curve. Drag previews change a copy of the points and send it through the same shape
 * routine, so the part itself stays as it was. The outline drawing works on a copy too, because it
 * may add one more segment up to a rubber point.
 */
#include "parts/KxBezierParts.h"

#include "model/KxEventDefine.h"
#include "parts/CompositedDraw.h"
#include "parts/KxImageItem.h"
#include "parts/PartRenderCache.h"
#include "parts/PolyPartsShared.h"
#include "parts/StockParamBezierParts.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "render/KxFDC.h"
#include "render/Screen.h"

#include <new>

namespace {

// An open curve is stroked without its closing segment once it has one.
int OpenCount(int count, int limit)
{
    // With limit 7, 4 points pass whole and 7 points give 4; with limit 4, 10 points give 7. The
    // three points dropped are the two controls and the end point that lead back to the start.
    return count < limit ? count : count - 3;
}

} // namespace

void CKxBezierParts::DrawShape(CKxFDC& fdc, const DPoint* points, int count, int segments) const
{
    if (m_bClosed && segments > 1)
        fdc.DrawClosedBezier(points, count, 0.0);
    else
        fdc.DrawBezier(points, OpenCount(count, 7));
}

void CKxBezierParts::Draw(platform::DeviceContext& dc, CKxEventDefine* ctx)
{
    const bool printing = dc.IsPrinting();
    if (!IsVisible() && !printing)
        return;
    PrintColorSwap colors(m_line, m_fill, printing);
    // The colour swap comes first so that this fill is made from the record as the swap leaves it.
    const FILL_STYLE fill = PrepareDrawFill(m_fill, printing);
    PartRenderCache<CKxBezierParts> cache(*this);
    const bool closed = m_bClosed != 0;
    DrawPartComposited(
        *this, cache, dc, ctx, true,
        [&](CKxFDC& fdc) {
            fdc.SetStyles(&m_line, &m_arrow, &fill, m_pImageItem, &m_effect);
            DrawShape(fdc, GetPoints(), m_nPoints, m_nSegments);
        },
        closed ? 50 : 1, closed ? m_nSoftness : m_nSoftness / 4);
}

CScreen* CKxBezierParts::FindCachedScreen(int width, int height)
{
    const CStockParamBezierParts own(*this);
    return FindPartRendering(*this, width, height, SnapshotEquals(own));
}

bool CKxBezierParts::StoreRenderCache(const CScreen& screen, int width, int height)
{
    return StorePartRendering(
        *this, screen, width, height,
        std::unique_ptr<CStockParamBezierParts>(new (std::nothrow) CStockParamBezierParts(*this)));
}

void CKxBezierParts::DrawPointsFeedback(CKxEventDefine* ctx, const DPoint* points, int count) const
{
    if (count <= 0)
        return;
    DrawTrackingFeedback(ctx, [&](CKxFDC& fdc) { DrawShape(fdc, points, count, m_nSegments); });
}

void CKxBezierParts::DrawHandleFeedback(CKxEventDefine* ctx, int handle, double dx, double dy)
{
    std::vector<DPoint> copy = CopyPartPoints(*this);
    if (copy.empty()) {
        CKxParts::DrawHandleFeedback(ctx, handle, dx, dy);
        return;
    }
    if (HasSegments() && handle >= 0 && handle <= m_nSegments) {
        copy[static_cast<std::size_t>(3 * handle)].x += dx;
        copy[static_cast<std::size_t>(3 * handle)].y += dy;
        // The last point of the layout repeats the first, so both must move or the closing segment
        // would end at the old place.
        if (handle == 0) {
            copy.back().x += dx;
            copy.back().y += dy;
        }
        RebuildControls(copy.data(), m_nSegments, handle);
    }
    DrawPointsFeedback(ctx, copy.data(), m_nPoints);
}

void CKxBezierParts::DrawOutline(platform::DeviceContext& dc, const DPoint* rubber)
{
    if (m_nPoints <= 0)
        return;
    std::vector<DPoint> copy;
    bool closedRubber = false;
    const int n = m_nSegments;
    const DPoint* own = GetPoints();
    const bool addRubber =
        rubber && IsValidLayout(n, m_nPoints) && !(n == 1 && rubber->x == own[3].x && rubber->y == own[3].y);
    try {
        copy.assign(own, own + m_nPoints);
        if (addRubber) {
            // The new segment ends at index 3(n + 1), and three further points lead back to the
            // start: n = 2 gives 13 points, with the rubber point at index 9 and the start again
            // at 12.
            copy.resize(static_cast<std::size_t>(3 * (n + 1) + 4));
            copy[static_cast<std::size_t>(3 * (n + 1))] = *rubber;
            copy[static_cast<std::size_t>(3 * (n + 1) + 3)] = copy[0];
            RebuildControls(copy.data(), n + 1, n + 1);
            closedRubber = m_bClosed != 0;
        }
    } catch (const std::bad_alloc&) {
        return;
    }
    const int count = static_cast<int>(copy.size());
    const int saved = dc.SaveDC();
    {
        CKxFDC fdc(dc);
        fdc.SetTrackingStyle();
        dc.SetROP2(R2_XORPEN);
        if (closedRubber || (!addRubber && m_bClosed && n > 1))
            fdc.DrawClosedBezier(copy.data(), count, 0.0);
        else
            fdc.DrawBezier(copy.data(), OpenCount(count, 4));
    }
    // The inner block has ended by now, so the drawing context is gone before the device state is
    // restored.
    dc.RestoreDC(saved);
}
