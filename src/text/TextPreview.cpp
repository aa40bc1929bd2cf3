/*
 * Paints one text part into a small rectangle and uses the device context's mapping to scale it.
 * The part is placed at the origin and measured, the mapping is set, and then the part is measured
 * again and centred under that mapping before it draws itself. The context's state is saved after
 * the background fill and restored on both later exits.
 */
#include "text/TextPreview.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/geometry/Geometry.h"
#include "text/PondrelTextParts.h"

namespace {

bool IsLight(COLORREF color)
{
    return GetRValue(color) >= 200 && GetGValue(color) >= 200 && GetBValue(color) >= 200;
}

// An outline takes precedence over the face, and a plain shadow counts when neither gives a
// colour. With none of them the answer is black, which is not light, so the background stays
// white.
COLORREF DominantColor(const TEXT_STYLE& style)
{
    if (style.faceFill.kind == 1 && style.outline == 0)
        return style.faceFill.color;
    if (style.outline != 0)
        return style.outlineColor;
    if (style.shadowOn && style.shadowFill.kind == 1)
        return style.shadowFill.color;
    return 0;
}

void PlaceText(CPondrelTextParts& part, DPoint topLeft, DPoint size)
{
    const DPoint corners[2] = {topLeft, DPoint{topLeft.x + size.x, topLeft.y + size.y}};
    part.SetStoredPoints(corners, 2);
    part.RecalcRotated();
}

} // namespace

COLORREF TextPreview::Background(const TEXT_STYLE& style)
{
    return IsLight(DominantColor(style)) ? kGreyBackground : RGB(255, 255, 255);
}

void TextPreview::Draw(platform::DeviceContext& dc, CPondrelTextParts& part, const Request& request,
                       Ranges* ranges)
{
    dc.FillSolidRect(request.rect, Background(part.GetStyle()));
    if (part.GetText().empty())
        return;
    const int saved = dc.SaveDC();
    RECT r = request.rect;
    r.left += 2;
    r.top += 2;
    r.right -= 2;
    r.bottom -= 2;
    dc.IntersectClipRect(r);
    r.left -= request.inflation;
    r.top -= request.inflation;
    r.right += request.inflation;
    r.bottom += request.inflation;
    const int W = r.right - r.left;
    const int H = r.bottom - r.top;
    // A rectangle without area shows the background only.
    if (W <= 0 || H <= 0) {
        dc.RestoreDC(saved);
        return;
    }
    const DPoint* stored = part.GetStoredPoints();
    DPoint size{100, 100};
    if (stored && part.GetPointCount() >= 2)
        size = DPoint{std::abs(stored[1].x - stored[0].x), std::abs(stored[1].y - stored[0].y)};
    PlaceText(part, DPoint{0, 0}, size);
    DPoint extent = part.MeasureText(dc);
    const int dpiX = dc.GetDeviceCaps(LOGPIXELSX);
    const int dpiY = dc.GetDeviceCaps(LOGPIXELSY);
    DPoint topLeft;
    dc.SetMapMode(MM_ANISOTROPIC);
    if (request.fit) {
        double winW = 0;
        double winH = 0;
        // Width governs when the text is relatively wide. A 400 by 100 text in a 200 by 100
        // rectangle gives 4.4 >= 2, so the window becomes 480 by 240. Window and viewport have the
        // same proportions, so the text is not stretched.
        if (extent.x / extent.y * 1.1 >= static_cast<double>(W) / H) {
            winW = 1.2 * extent.x;
            winH = winW * H / W;
        } else {
            winH = 1.2 * extent.y;
            winW = winH * W / H;
        }
        dc.SetWindowExt(RoundToInt(winW), RoundToInt(winH));
        dc.SetWindowOrg(0, 0);
        dc.SetViewportExt(W, H);
        dc.SetViewportOrg(r.left, r.top);
        extent = part.MeasureText(dc);
        topLeft = DPoint{winW / 2 - extent.x / 2, winH / 2 - extent.y / 2};
    } else {
        // One logical unit becomes 0.1 mm, as 254 of them cover the dots of one inch.
        dc.SetWindowExt(254, 254);
        dc.SetViewportExt(dpiX, dpiY);
        dc.SetViewportOrg((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        extent = part.MeasureText(dc);
        topLeft = DPoint{-extent.x / 2 - request.offsetX, -extent.y / 2 - request.offsetY};
    }
    if (ranges) {
        const double wmm = W * 254.0 / dpiX;
        const double hmm = H * 254.0 / dpiY;
        // At 96 dpi a width of 192 pixels is 508 units: a 600-unit text gets 600 - 508 + 50 = 142,
        // a 400-unit text its own 400.
        ranges->x = extent.x >= wmm ? extent.x - wmm + 50 : extent.x;
        ranges->y = extent.y >= hmm ? extent.y - hmm + 50 : extent.y;
    }
    PlaceText(part, topLeft, extent);
    part.Draw(dc, nullptr);
    dc.RestoreDC(saved);
}
