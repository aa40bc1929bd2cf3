#include "render/RenderCache.h"

#include "platform/framework/UserException.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "render/RenderServices.h"
#include "render/Screen.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>

namespace {

constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr COLORREF kBlack = 0x00000000;

class SavedState
{
public:
    explicit SavedState(platform::DeviceContext& dc) : m_dc(dc), m_level(dc.SaveDC()) {}
    ~SavedState() { m_dc.RestoreDC(m_level); }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    platform::DeviceContext& m_dc;
    int m_level;
};

class WaitCursor
{
public:
    explicit WaitCursor(bool show) : m_show(show)
    {
        if (m_show)
            GetRenderServices().BeginWaitCursor();
    }
    ~WaitCursor()
    {
        if (m_show)
            GetRenderServices().EndWaitCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_show;
};

// A side of the box, never negative and never beyond an int.
LONG BoxSide(LONG from, LONG to)
{
    return static_cast<LONG>(std::clamp<std::int64_t>(std::int64_t{to} - from, 0, INT_MAX));
}

const BITMAPINFOHEADER* Header(const std::unique_ptr<CMemory>& block)
{
    return block && block->GetPtr() ? static_cast<const BITMAPINFOHEADER*>(block->GetPtr()) : nullptr;
}

// One drawing of the request over a background colour, captured as a 24-bit picture.
bool RenderOver(platform::DeviceContext& memory, const platform::Bitmap& bitmap,
                const RenderCacheRequest& request, COLORREF background, CScreen& out)
{
    memory.FillSolidRect(request.box, background);
    {
        SavedState saved(memory);
        request.render(memory);
    }
    return out.CreateFromBitmap(&memory, bitmap, 24, 0, -1) != nullptr;
}

// The band's reference picture drawn by the request over white and black, masked from the pair.
bool RenderReference(platform::DeviceContext& memory, const platform::Bitmap& bitmap,
                     const RenderCacheRequest& request, CScreen& out)
{
    CScreen onWhite;
    for (const COLORREF background : {kWhite, kBlack}) {
        memory.FillSolidRect(request.box, background);
        {
            SavedState saved(memory);
            request.renderReference(memory, background);
        }
        CScreen& capture = background == kWhite ? onWhite : out;
        if (!capture.CreateFromBitmap(&memory, bitmap, 24, 0, -1))
            return false;
    }
    return out.MakeMaskFromPair(onWhite.GetImageDib(), out.GetImageDib(), 0) != nullptr;
}

// The rendering at size.width x size.height: bands drawn twice, masked from the pair and copied into
// result, then the mask feathered.
bool Render(platform::DeviceContext& dc, const RenderCacheRequest& request, const RenderSize& size,
            CScreen& result)
{
    const int width = size.width;
    const int height = size.height;
    if (!result.Create(width, height, true))
        return false;
    const std::int64_t bytesPerPixel = (dc.GetDeviceCaps(BITSPIXEL) + 7) / 8;
    const int count =
        static_cast<int>(static_cast<std::int64_t>(width) * height * bytesPerPixel / CScreen::kBandBytes + 1);
    const int rows = std::max(1, static_cast<int>(static_cast<double>(height) / count + 0.99999));
    const int boxWidth = BoxSide(request.box.left, request.box.right);
    const int boxHeight = BoxSide(request.box.top, request.box.bottom);
    for (int band = 0; band < count; ++band) {
        const int firstRow = band * rows;
        if (firstRow >= height)
            break;
        const int bandRows = band == count - 1 ? height - firstRow : std::min(rows, height - firstRow);
        platform::DeviceContext memory;
        platform::Bitmap bitmap;
        if (!memory.CreateCompatibleDC(&dc) || !bitmap.CreateCompatibleBitmap(&dc, width, bandRows))
            throw platform::UserException("off-screen bitmap cannot be made");
        memory.SelectObject(bitmap);
        // The mask keeps only pixels that come out the same over white and over black, so a partly
        // covered edge pixel would vanish: thin lines would break up. Every pixel is covered or not.
        memory.SetAntialiasing(false);
        memory.SetMapMode(MM_ANISOTROPIC);
        memory.SetViewportOrg(0, -firstRow);
        memory.SetWindowExt(boxWidth, boxHeight);
        memory.SetViewportExt(width, height);
        memory.SetWindowOrg(request.box.left, request.box.top);

        CScreen onWhite;
        CScreen onBlack;
        if (!RenderOver(memory, bitmap, request, kWhite, onWhite) ||
            !RenderOver(memory, bitmap, request, kBlack, onBlack))
            return false;
        CScreen bandReference;
        const CScreen* reference = request.reference;
        if (!reference && request.renderReference) {
            if (!RenderReference(memory, bitmap, request, bandReference))
                return false;
            reference = &bandReference;
        }
        const CMemory* mask = reference
                                  ? onBlack.MakeMaskFromPairEx(onWhite.GetImageDib(), onBlack.GetImageDib(),
                                                               request.transparency, reference)
                                  : onBlack.MakeMaskFromPair(onWhite.GetImageDib(), onBlack.GetImageDib(),
                                                             request.transparency);
        if (!mask || !result.CopyRows(onBlack, firstRow))
            return false;
    }
    if (request.soften) {
        if (request.softenShape >= 0)
            result.SoftenMaskEx(request.softenPasses, request.softenAmount, request.softenShape);
        else
            result.SoftenMask(request.softenPasses, request.softenAmount);
    }
    return true;
}

// Sets the blended picture at (x, y); background null blends over white.
void Put(platform::DeviceContext& dc, const CScreen& picture, const RECT& at,
         const BITMAPINFOHEADER* background, int factor)
{
    const auto blended =
        factor > 1 ? picture.BlendOverScaled(background, factor) : picture.BlendOver(background);
    const BITMAPINFOHEADER* bits = Header(blended);
    if (!bits)
        return;
    picture.DrawToDevice(dc, at.left, at.top, at.right - at.left, at.bottom - at.top, 0, 0, DIB_RGB_COLORS,
                         bits);
}

// Blends the rendering onto dc with its top-left pixel on the device corner; false when nothing of the
// box is visible.
bool Blend(platform::DeviceContext& dc, const CScreen& rendering, POINT corner, int deviceWidth,
           int deviceHeight, int factor, bool overTarget)
{
    SavedState saved(dc);
    dc.SetMapMode(MM_TEXT);
    dc.SetViewportOrg(0, 0);
    dc.SetWindowOrg(corner.x == INT_MIN ? INT_MAX : -corner.x, corner.y == INT_MIN ? INT_MAX : -corner.y);
    RECT clip{};
    dc.GetClipBox(&clip);
    RECT visible{std::max<LONG>(clip.left, 0), std::max<LONG>(clip.top, 0),
                 std::min<LONG>(clip.right, deviceWidth), std::min<LONG>(clip.bottom, deviceHeight)};
    if (visible.left >= visible.right || visible.top >= visible.bottom)
        return false;

    CScreen under;
    const CScreen* picture = &rendering;
    CScreen cut;
    if (factor > 1) {
        visible.left -= visible.left % factor;
        visible.top -= visible.top % factor;
        visible.right += factor - visible.right % factor;
        visible.bottom += factor - visible.bottom % factor;
        cut.Crop(visible.left / factor, visible.top / factor, (visible.right - visible.left) / factor,
                 (visible.bottom - visible.top) / factor, &rendering);
        picture = &cut;
    } else if (visible.left != 0 || visible.top != 0 || visible.right != deviceWidth ||
               visible.bottom != deviceHeight) {
        cut.Crop(visible.left, visible.top, visible.right - visible.left, visible.bottom - visible.top,
                 &rendering);
        picture = &cut;
    }
    if (overTarget && !under.CaptureDC(dc, visible))
        return true;
    Put(dc, *picture, visible, overTarget ? under.GetImageDib() : nullptr, factor);
    return true;
}

void DeleteScreen(CScreen* screen)
{
    delete screen;
}

} // namespace

CDrawImage::ScreenPtr CopyScreenForCache(const CScreen& screen)
{
    CDrawImage::ScreenPtr copy(new (std::nothrow) CScreen, &DeleteScreen);
    if (copy && !copy->CopyFrom(screen))
        copy.reset();
    return copy;
}

RenderSize ReduceRenderSize(int width, int height, bool printing)
{
    RenderSize size{width, height, 1};
    auto pixels = [&size] { return static_cast<long long>(size.width) * size.height; };
    if (!printing) {
        while (pixels() > kScreenRenderPixels) {
            size.width /= 2;
            size.height /= 2;
            size.factor *= 2;
        }
    }
    while (pixels() * 4 > kRenderBytes) {
        size.width /= 2;
        size.height /= 2;
        size.factor *= 2;
    }
    return size;
}

RenderCacheOutcome DrawThroughRenderCache(platform::DeviceContext& dc, const RenderCacheRequest& request)
{
    RenderCacheOutcome outcome;
    POINT corner{request.box.left, request.box.top};
    dc.LPtoDP(&corner);
    SIZE extent{BoxSide(request.box.left, request.box.right), BoxSide(request.box.top, request.box.bottom)};
    dc.LPtoDP(&extent);
    outcome.deviceWidth = extent.cx;
    outcome.deviceHeight = extent.cy;
    outcome.size = ReduceRenderSize(extent.cx, extent.cy, dc.IsPrinting());
    if (outcome.size.width <= 0 || outcome.size.height <= 0)
        return outcome;

    CScreen* rendering = request.find ? request.find(outcome.size.width, outcome.size.height) : nullptr;
    CScreen fresh;
    if (!rendering) {
        {
            const long long pixels = static_cast<long long>(outcome.size.width) * outcome.size.height;
            WaitCursor wait(pixels > kWaitCursorPixels);
            if (!request.render || !Render(dc, request, outcome.size, fresh))
                return outcome;
        }
        outcome.rendered = true;
        if ((dc.IsPrinting() || !GetRenderServices().IsPrinting()) && request.store)
            outcome.stored = request.store(fresh, outcome.size.width, outcome.size.height);
        rendering = &fresh;
    }
    outcome.blended = Blend(dc, *rendering, corner, outcome.deviceWidth, outcome.deviceHeight,
                            outcome.size.factor, request.blendOverTarget);
    return outcome;
}
