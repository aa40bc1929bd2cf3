/*
 * Draws the shadow pass first and then the text, either straight to the device or, for
 * transparency, softness or a masked face picture, through an off-screen rendering. Printing
 * corrects the style's colours in place, and a guard puts them back when the drawing ends. The
 * off-screen road hands DrawThroughRenderCache callbacks that render, find and store the picture,
 * matched by size and by snapshots of the part's state.
 */
#include "text/PondrelTextParts.h"

#include "platform/gdi/DeviceContext.h"
#include "image/DIB.h"
#include "image/ImageResult.h"
#include "model/KxEventDefine.h"
#include "parts/CompositedDraw.h"
#include "parts/KxImageItem.h"
#include "parts/PartRenderCache.h"
#include "platform/gdi/SavedDc.h"
#include "platform/geometry/Geometry.h"
#include "render/RenderCache.h"
#include "render/RenderServices.h"
#include "render/Screen.h"
#include "text/StockParamTextParts.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

namespace {

// Margin around the outer quad for the off-screen box, in document units.
constexpr double kBoxMargin = 5.0;

// Everything a drawing changes of the part for its own purpose goes back on every exit, also when a
// band bitmap cannot be made and the drawing ends with an exception.
class DrawingStyleGuard
{
public:
    // Copies the style when constructed, so it must exist before the first change to it.
    DrawingStyleGuard(TEXT_STYLE& style, int& printInvert)
        : m_style(style), m_saved(style), m_printInvert(printInvert)
    {
    }
    ~DrawingStyleGuard()
    {
        m_style = m_saved;
        // The flag goes to 0 and not to its earlier value, so it is off between drawings.
        m_printInvert = 0;
    }
    DrawingStyleGuard(const DrawingStyleGuard&) = delete;
    DrawingStyleGuard& operator=(const DrawingStyleGuard&) = delete;

private:
    TEXT_STYLE& m_style;
    const TEXT_STYLE m_saved;
    int& m_printInvert;
};

// Works in place, so a second call on the same fill would correct it twice. DrawCached relies on
// its guard to bring the original colours back.
void GammaCorrectFill(TEXT_FILL& fill)
{
    fill.color = ApplyGamma(fill.color);
    fill.backColor = ApplyGamma(fill.backColor);
    for (COLORREF& c : fill.gradColorTbl)
        c = ApplyGamma(c);
}

// The corners may come in any order, so a turned or mirrored quad still gives a box with left no
// greater than right.
RECT TruncatedBox(const DPoint quad[4])
{
    double left = quad[0].x, top = quad[0].y, right = quad[0].x, bottom = quad[0].y;
    for (int i = 1; i < 4; ++i) {
        left = std::min(left, quad[i].x);
        top = std::min(top, quad[i].y);
        right = std::max(right, quad[i].x);
        bottom = std::max(bottom, quad[i].y);
    }
    // Held within the device's numbers; a corner that is not a number gives 0.
    return RECT{ToDeviceInt(left), ToDeviceInt(top), ToDeviceInt(right), ToDeviceInt(bottom)};
}

} // namespace

void CPondrelTextParts::Draw(platform::DeviceContext& dc, CKxEventDefine* ctx)
{
    // Visibility counts only on the screen; a hidden part is still passed on when dc is printing.
    if (!IsVisible() && !dc.IsPrinting())
        return;
    // Kept for DrawCached, which takes the print inversion from it.
    m_pLastContext = ctx;
    DrawCached(dc);
}

// A mask matters only for face kind 4 with the first ring flag clear. A true result counts as a
// reason to draw off-screen, just as transparency does.
bool CPondrelTextParts::HasFaceImageMask() const
{
    if (m_style.faceFill.kind != 4 || !m_pFaceImage || (m_style.ringFlags & 1))
        return false;
    const CDIB* dib = m_pFaceImage->GetDib();
    return dib && dib->m_mask.handle;
}

void CPondrelTextParts::DrawCached(platform::DeviceContext& dc)
{
    const bool printing = dc.IsPrinting();
    if (GetPointCount() <= 0)
        return;
    DrawingStyleGuard guard(m_style, m_bPrintInvert);
    // Print colours are corrected before the shadow pass too: it is drawn first and would otherwise
    // print uncorrected.
    if (printing) {
        GammaCorrectFill(m_style.faceFill);
        GammaCorrectFill(m_style.shadowFill);
        m_style.outlineColor = ApplyGamma(m_style.outlineColor);
        m_bPrintInvert = m_pLastContext ? m_pLastContext->GetPrintInvert() : 0;
    }
    const bool shadowFirst = m_style.shadowOn != 0;
    if (shadowFirst) {
        // The inner scope gives dc its state back before the text pass begins.
        platform::SavedDc saved(dc);
        DrawTextPass(dc, true);
    }
    platform::SavedDc saved(dc);
    if (!printing)
        FitPendingFrame(dc);
    const bool mask = HasFaceImageMask();
    // An effect or mask alone is not enough: the render services must also agree for this dc.
    // Otherwise the text is drawn directly.
    const bool offScreen =
        (GetTransparency() != 0 || GetSoftness() != 0 || mask) && GetRenderServices().IsPrintDirectOff(dc);
    if (!offScreen) {
        DrawTextPass(dc, false);
        return;
    }
    DPoint quad[4];
    GetOuterQuad(quad, kBoxMargin);
    RenderCacheRequest request;
    request.box = TruncatedBox(quad);
    request.transparency = GetTransparency();
    request.soften = GetSoftness() != 0;
    request.softenPasses = 1;
    request.softenAmount = GetSoftness() / 4;
    request.render = [this, shadowFirst](platform::DeviceContext& memory) {
        // With the shadow on, its pass has already gone straight to dc, and repeating it here
        // would draw it twice.
        if (!shadowFirst)
            DrawTextPass(memory, true);
        DrawTextPass(memory, false);
    };
    // Only a masked picture needs the references, drawn once with white and once with black
    // outlines.
    if (mask) {
        request.referenceOverWhite = [this](platform::DeviceContext& memory) {
            DrawFaceImageReference(memory, 0x00FFFFFF);
        };
        request.referenceOverBlack = [this](platform::DeviceContext& memory) {
            DrawFaceImageReference(memory, 0x00000000);
        };
    }
    request.find = [this](int width, int height) { return FindCachedImage(width, height); };
    request.store = [this](const CScreen& screen, int width, int height) {
        return StoreCachedImage(screen, width, height);
    };
    // The callbacks read the current style, so this has to run while the guard still holds the
    // corrected colours.
    DrawThroughRenderCache(dc, request);
}

void CPondrelTextParts::DrawFaceImageReference(platform::DeviceContext& dc, COLORREF background)
{
    DRect bounds;
    GetFillBounds(dc, false, &bounds);
    const CDIB* dib = m_pFaceImage ? m_pFaceImage->GetDib() : nullptr;
    if (dib && bounds.right > bounds.left && bounds.bottom > bounds.top) {
        CDIB picture;
        const MASK_INFO copy = CDIB::DuplicateMask(dib->m_mask);
        // The picture gets a duplicate, so the face image keeps its own mask. If Attach refuses
        // the copy, the handle still belongs to this method and is freed here.
        if (copy.handle && picture.Attach(copy.handle) != IMAGE_OK)
            platform::GlobalFree(copy.handle);
        else if (copy.handle) {
            const RECT target{static_cast<LONG>(bounds.left), static_cast<LONG>(bounds.top),
                              static_cast<LONG>(bounds.right), static_cast<LONG>(bounds.bottom)};
            picture.DrawEx(dc, target, nullptr, 0, 0, false, false, false, 0, false, false);
        }
    }
    if (m_style.outline == 0 && !(m_style.ringFlags & 1))
        return;
    // RingsToSingleOutline alters the part's own style, so the whole style is kept and put back
    // after the glyphs are drawn.
    const TEXT_STYLE saved = m_style;
    RingsToSingleOutline();
    m_style.outlineColor = background;
    DrawGlyphsByMode(dc, false, true, MakeDrawFrame(), 0);
    m_style = saved;
}

CScreen* CPondrelTextParts::FindCachedImage(int width, int height) const
{
    // Both snapshots must match, one of turn and flip and one of the text part. StoreCachedImage
    // has to save the same pair, or a stored picture would not be found.
    const CStockParamRectParts turn(m_dAngle, m_wFlip);
    const CStockParamTextParts own(*this);
    return FindPartRendering(*this, width, height, SnapshotEquals(turn), SnapshotEquals(own));
}

bool CPondrelTextParts::StoreCachedImage(const CScreen& rendering, int width, int height)
{
    // With nothrow, a failed allocation arrives as a null pointer instead of ending the drawing
    // with an exception.
    return StorePartRendering(
        *this, rendering, width, height,
        std::unique_ptr<CStockParamRectParts>(new (std::nothrow) CStockParamRectParts(m_dAngle, m_wFlip)),
        std::unique_ptr<CStockParamTextParts>(new (std::nothrow) CStockParamTextParts(*this)));
}
