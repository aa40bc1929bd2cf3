#pragma once

#include "platform/gdi/WinTypes.h"
#include "platform/memory/GlobalMemory.h"
#include "records/DrawImage.h"

#include <functional>

class CScreen;

namespace platform {
class DeviceContext;
}

// Renderings on screen are cut to this many pixels, any rendering to this many bytes of 32-bit pixels
// and to sides a bitmap can have, by halving both sides.
inline constexpr long long kScreenRenderPixels = 1228800;
inline constexpr long long kRenderBytes = 33554432;
// Renderings larger than this many pixels show the wait cursor.
inline constexpr long long kWaitCursorPixels = 100000;

// The pixel size a rendering of width x height device pixels is made at, and the factor it is enlarged
// by when blended.
struct RenderSize
{
    int width = 0;
    int height = 0;
    int factor = 1;
};
RenderSize ReduceRenderSize(int width, int height, bool printing);

// One off-screen rendering through a render cache: what to draw, how to mask it and where the cache is.
struct RenderCacheRequest
{
    // Logical box the rendering covers; its corner and size are converted to device pixels.
    RECT box{};
    // Percent 0..100; lowers the opacity of what the drawing covers.
    int transparency = 0;
    // Feathering of the mask: none when soften is false; otherwise SoftenMask (passes, amount), or
    // SoftenMaskEx with softenShape when that is not negative.
    bool soften = false;
    int softenPasses = 50;
    int softenAmount = 0;
    int softenShape = -1;
    // Masks with MakeMaskFromPairEx against this picture instead of MakeMaskFromPair.
    const CScreen* reference = nullptr;
    // True: the rendering is blended over what the target shows; false: over white.
    bool blendOverTarget = true;
    // Draws into a memory device context whose mapping shows the box; called twice per band, once over
    // white and once over black, each time between a SaveDC and a RestoreDC.
    std::function<void(platform::DeviceContext&)> render;
    // When set, draws the pass over black in place of render.
    std::function<void(platform::DeviceContext&)> renderOverBlack;
    // When set, each band is also drawn by these over white and over black; the pair's mask makes the
    // band's reference picture for MakeMaskFromPairEx or FadeMaskFromDib.
    std::function<void(platform::DeviceContext&)> referenceOverWhite;
    std::function<void(platform::DeviceContext&)> referenceOverBlack;
    // When set, an 8-bit mask of the rendering's size (its top-left pixel on the rendering's) fades the
    // mask of every band through FadeMaskFromDib (with the reference, when there is one) in place of the
    // pair masks; the caller's block is freed after the rendering.
    std::function<platform::HGLOBAL(int width, int height)> fadeMask;
    // The cached rendering of this pixel size when it still fits, else null.
    std::function<CScreen*(int width, int height)> find;
    // Keeps a copy of the rendering with the snapshots of what shaped it; false when nothing was kept.
    std::function<bool(const CScreen& screen, int width, int height)> store;
};

// What one call did, for callers and tests that care.
struct RenderCacheOutcome
{
    RenderSize size;
    int deviceWidth = 0;
    int deviceHeight = 0;
    bool rendered = false; // false: the cached rendering was used
    bool partial = false;  // rendered only the pixels shown and those the softening starts from
    bool stored = false;
    bool blended = false; // false: nothing of the box was visible
};

// Draws request's picture onto dc through the cache: the box's device size reduced, the cache asked,
// on a miss rendered twice in bands, masked, softened and stored (a screen rendering made while a print
// job runs is not stored), then blended at the box's current device position. When the clip shows at
// most a quarter of a screen rendering masked from its pair alone, only that piece and the rows its
// softening samples are rendered and kept (the screen's Piece); a later view off the kept piece renders
// the whole. It does not decide whether anything should be drawn off-screen at all. Throws
// platform::UserException when a band's bitmap cannot be made.
RenderCacheOutcome DrawThroughRenderCache(platform::DeviceContext& dc, const RenderCacheRequest& request);

// A deep copy of screen for a render cache to own; null when the copy cannot be made.
CDrawImage::ScreenPtr CopyScreenForCache(const CScreen& screen);
