#include "render/RenderCache.h"

#include "platform/framework/UserException.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/gdi/SavedDc.h"
#include "render/RenderServices.h"
#include "render/Screen.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>
#include <vector>

namespace {

constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr COLORREF kBlack = 0x00000000;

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

// One drawing over a background colour, captured as a 24-bit picture.
bool RenderOver(platform::DeviceContext& memory, const platform::Bitmap& bitmap, const RECT& box,
                const std::function<void(platform::DeviceContext&)>& draw, COLORREF background, CScreen& out)
{
    memory.FillSolidRect(box, background);
    {
        platform::SavedDc saved(memory);
        draw(memory);
    }
    return out.CreateFromBitmap(&memory, bitmap, 24, 0, -1) != nullptr;
}

// The band's mask from its two passes: faded by the caller's mask, against a reference, or plain.
bool MaskBand(platform::DeviceContext& memory, const platform::Bitmap& bitmap,
              const RenderCacheRequest& request, const CScreen& onWhite, CScreen& onBlack,
              platform::HGLOBAL fade, const RenderSize& size, int firstRow)
{
    if (fade)
        return onBlack.FadeMaskFromDib(onWhite.GetImageDib(), onBlack.GetImageDib(), request.transparency,
                                       fade, 0, 0, size.width - 1, size.height - 1, firstRow, nullptr);
    const CScreen* reference = request.reference;
    CScreen bandReference;
    if (request.referenceOverWhite && request.referenceOverBlack) {
        CScreen referenceWhite;
        if (!RenderOver(memory, bitmap, request.box, request.referenceOverWhite, kWhite, referenceWhite) ||
            !RenderOver(memory, bitmap, request.box, request.referenceOverBlack, kBlack, bandReference) ||
            !bandReference.MakeMaskFromPair(referenceWhite.GetImageDib(), bandReference.GetImageDib(), 0))
            return false;
        reference = &bandReference;
    }
    const CMemory* mask = reference ? onBlack.MakeMaskFromPairEx(onWhite.GetImageDib(), onBlack.GetImageDib(),
                                                                 request.transparency, reference)
                                    : onBlack.MakeMaskFromPair(onWhite.GetImageDib(), onBlack.GetImageDib(),
                                                               request.transparency);
    return mask != nullptr;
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
    const platform::GlobalBlock fade(request.fadeMask ? request.fadeMask(width, height) : nullptr);
    const auto& overBlack = request.renderOverBlack ? request.renderOverBlack : request.render;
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
        if (!RenderOver(memory, bitmap, request.box, request.render, kWhite, onWhite) ||
            !RenderOver(memory, bitmap, request.box, overBlack, kBlack, onBlack))
            return false;
        if (!MaskBand(memory, bitmap, request, onWhite, onBlack, fade.get(), size, firstRow) ||
            !result.CopyRows(onBlack, firstRow))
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

// Sets the blended picture at (x, y); background null blends over white. A reduced picture is
// enlarged by factor, starting phase pixels into its first block.
void Put(platform::DeviceContext& dc, const CScreen& picture, const RECT& at,
         const BITMAPINFOHEADER* background, int factor, POINT phase)
{
    const ScaledBlendArea area{phase, SIZE{at.right - at.left, at.bottom - at.top}};
    const auto blended =
        factor > 1 ? picture.BlendOverScaled(background, factor, area) : picture.BlendOver(background);
    const BITMAPINFOHEADER* bits = Header(blended);
    if (!bits)
        return;
    picture.DrawToDevice(dc, at.left, at.top, at.right - at.left, at.bottom - at.top, 0, 0, DIB_RGB_COLORS,
                         bits);
}

// The bytes of a packed bitmap's rows, after its header and colour table.
const unsigned char* DibBits(const BITMAPINFOHEADER* h)
{
    const std::size_t colours = h->biClrUsed ? h->biClrUsed : (h->biBitCount <= 8 ? 1u << h->biBitCount : 0u);
    return reinterpret_cast<const unsigned char*>(h) + h->biSize + 4 * colours;
}

// A device whose pixels cannot be read back (a printer, a PDF) cannot show what lies under the
// rendering: the rendering goes there with its mask as per-pixel alpha, which the device blends.
void PutWithAlpha(platform::DeviceContext& dc, const CScreen& picture, const RECT& at, int factor,
                  POINT phase)
{
    const BITMAPINFOHEADER* image = picture.GetImageDib();
    const BITMAPINFOHEADER* mask = picture.GetMaskDib();
    if (!image || !mask || image->biBitCount != 24 || mask->biBitCount != 8 ||
        image->biWidth != mask->biWidth || image->biHeight != mask->biHeight || image->biWidth <= 0 ||
        image->biHeight <= 0)
        return;
    const int width = image->biWidth;
    const int height = image->biHeight;
    const std::size_t imageStride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    const std::size_t maskStride = (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
    std::vector<unsigned char> block;
    try {
        block.resize(sizeof(BITMAPINFOHEADER) + static_cast<std::size_t>(width) * height * 4);
    } catch (const std::bad_alloc&) {
        return;
    }
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(block.data());
    *header = BITMAPINFOHEADER{};
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = width;
    header->biHeight = height;
    header->biPlanes = 1;
    header->biBitCount = 32;
    header->biCompression = BI_RGB;
    unsigned char* out = block.data() + sizeof(BITMAPINFOHEADER);
    const unsigned char* pixels = DibBits(image);
    const unsigned char* levels = DibBits(mask);
    for (int row = 0; row < height; ++row) {
        const unsigned char* s = pixels + imageStride * row;
        const unsigned char* a = levels + maskStride * row;
        unsigned char* o = out + static_cast<std::size_t>(width) * 4 * row;
        for (int x = 0; x < width; ++x) {
            const unsigned level = a[x];
            for (int c = 0; c < 3; ++c)
                o[4 * x + c] = static_cast<unsigned char>((s[3 * x + c] * level + 127) / 255);
            o[4 * x + 3] = static_cast<unsigned char>(level);
        }
    }
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    dc.AlphaBlend(at.left - phase.x, at.top - phase.y, width * factor, height * factor, out,
                  reinterpret_cast<const BITMAPINFO*>(header), 0, 0, width, height, blend);
}

// Blends the rendering onto dc with its top-left pixel on the device corner; false when nothing of the
// box is visible.
bool Blend(platform::DeviceContext& dc, const CScreen& rendering, POINT corner, int deviceWidth,
           int deviceHeight, int factor, bool overTarget)
{
    platform::SavedDc saved(dc);
    dc.SetMapMode(MM_TEXT);
    dc.SetViewportOrg(0, 0);
    dc.SetWindowOrg(corner.x == INT_MIN ? INT_MAX : -corner.x, corner.y == INT_MIN ? INT_MAX : -corner.y);
    RECT clip{};
    dc.GetClipBox(&clip);
    RECT visible{std::max<LONG>(clip.left, 0), std::max<LONG>(clip.top, 0),
                 std::min<LONG>(clip.right, deviceWidth), std::min<LONG>(clip.bottom, deviceHeight)};
    if (visible.left >= visible.right || visible.top >= visible.bottom)
        return false;

    // A device with pixels of its own takes the blend in place: nothing is captured, cut or set back.
    if (overTarget &&
        rendering.BlendOntoDevice(dc, visible.left, visible.top, visible.right - visible.left,
                                  visible.bottom - visible.top, visible.left, visible.top, factor))
        return true;
    CScreen under;
    const CScreen* picture = &rendering;
    CScreen cut;
    POINT phase{0, 0};
    if (factor > 1) {
        // Only the reduced pixels under the visible rectangle are enlarged, the first ones cut by
        // the phase: what is blended never exceeds the device, however far the box reaches.
        phase = POINT{visible.left % factor, visible.top % factor};
        const int firstColumn = visible.left / factor;
        const int firstRow = visible.top / factor;
        cut.Crop(firstColumn, firstRow, (visible.right - 1) / factor - firstColumn + 1,
                 (visible.bottom - 1) / factor - firstRow + 1, &rendering);
        picture = &cut;
    } else if (visible.left != 0 || visible.top != 0 || visible.right != deviceWidth ||
               visible.bottom != deviceHeight) {
        cut.Crop(visible.left, visible.top, visible.right - visible.left, visible.bottom - visible.top,
                 &rendering);
        picture = &cut;
    }
    if (overTarget && !dc.TargetImage()) {
        PutWithAlpha(dc, *picture, visible, factor, phase);
        return true;
    }
    if (overTarget && !under.CaptureDC(dc, visible))
        return true;
    Put(dc, *picture, visible, overTarget ? under.GetImageDib() : nullptr, factor, phase);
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
    // No band's bitmap can be longer than this, or a long thin part would not be drawn at all; its
    // short side keeps one pixel.
    while (size.width > 0 && size.height > 0 &&
           (size.width > platform::Bitmap::kMaxSide || size.height > platform::Bitmap::kMaxSide)) {
        size.width = std::max(1, size.width / 2);
        size.height = std::max(1, size.height / 2);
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
