/*
 * Draws a graphic part either straight onto the target or through an off-screen picture kept in
 * the part's cache, and corrects colours by the print gamma. DrawPartComposited decides the route
 * and fills a request whose callbacks render, find and store the picture. Both routes run
 * DrawStep, so the print-invert flag is treated alike. DrawPartComposited does not call
 * ApplyGamma.
 */
#include "parts/CompositedDraw.h"

#include "model/KxEventDefine.h"
#include "model/KxParts.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/geometry/Geometry.h"
#include "render/KxFDC.h"
#include "render/RenderCache.h"
#include "render/RenderServices.h"

#include <algorithm>
#include <cmath>

namespace {

// Margin around a part's outer quad for its off-screen box, in document units.
constexpr double kBoxMargin = 5.0;

// Scales to 0..1, raises to 1/gamma and rounds by adding a half: 128 at gamma 2.0 gives about
// 181.2 and so 181.
BYTE GammaByte(unsigned value, double gamma)
{
    const double corrected = 255.0 * std::pow(value / 255.0, 1.0 / gamma) + 0.5;
    return static_cast<BYTE>(std::clamp(static_cast<int>(corrected), 0, 255));
}

// The corners are taken in no assumed order: the box spans the smallest and largest x and y of all
// four.
RECT OuterBox(const CKxParts& part)
{
    DPoint quad[4];
    part.GetOuterQuad(quad, kBoxMargin);
    double left = quad[0].x;
    double top = quad[0].y;
    double right = quad[0].x;
    double bottom = quad[0].y;
    for (const DPoint& p : quad) {
        left = std::min(left, p.x);
        top = std::min(top, p.y);
        right = std::max(right, p.x);
        bottom = std::max(bottom, p.y);
    }
    return ToDeviceRect(DRect{left, top, right, bottom});
}

void DrawStep(platform::DeviceContext& dc, CKxEventDefine* ctx, bool filled,
              const std::function<void(CKxFDC&)>& drawStep)
{
    CKxFDC fdc(dc);
    if (filled)
        fdc.SetPrintInvert(ctx ? ctx->GetPrintInvert() : 0);
    drawStep(fdc);
}

} // namespace

COLORREF ApplyGamma(COLORREF colour)
{
    const double gamma = GetRenderServices().GetPrintGamma();
    if (gamma == 1.0)
        return colour;
    // The result is built from the three channels alone, so the high byte comes out as 0 here.
    const BYTE red = GammaByte(colour & 0xFF, gamma);
    const BYTE green = GammaByte((colour >> 8) & 0xFF, gamma);
    const BYTE blue = GammaByte((colour >> 16) & 0xFF, gamma);
    return static_cast<COLORREF>(red) | (static_cast<COLORREF>(green) << 8) |
           (static_cast<COLORREF>(blue) << 16);
}

void DrawPartComposited(CKxParts& part, CompositedDrawing& cache, platform::DeviceContext& dc,
                        CKxEventDefine* ctx, bool filled, const std::function<void(CKxFDC&)>& drawStep,
                        int softenMode, int softenAmount)
{
    // A hidden part is still drawn when dc is printing.
    if (!part.IsVisible() && !dc.IsPrinting())
        return;
    if (part.GetPointCount() <= 0)
        return;
    const bool composite =
        (part.GetTransparency() != 0 || part.GetSoftness() != 0) && GetRenderServices().IsPrintDirectOff(dc);
    if (!composite) {
        DrawStep(dc, ctx, filled, drawStep);
        return;
    }
    RenderCacheRequest request;
    request.box = OuterBox(part);
    request.transparency = part.GetTransparency();
    request.soften = part.GetSoftness() != 0;
    request.softenPasses = softenMode;
    request.softenAmount = softenAmount;
    // The callbacks capture the arguments by reference, so the request must not be kept after this
    // call returns.
    request.render = [&](platform::DeviceContext& memory) { DrawStep(memory, ctx, filled, drawStep); };
    request.find = [&cache](int width, int height) { return cache.FindCachedScreen(width, height); };
    request.store = [&cache](const CScreen& screen, int width, int height) {
        return cache.StoreRenderCache(screen, width, height) != 0;
    };
    DrawThroughRenderCache(dc, request);
}
