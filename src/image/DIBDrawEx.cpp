#include "image/DIB.h"

#include "image/DibFunctions.h"
#include "image/DibView.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/ScanlineFill.h"
#include "platform/gdi/ShownStretch.h"
#include "records/ImageEffect.h"
#include "render/RenderServices.h"
#include "render/Screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <numbers>
#include <vector>

using platform::DeviceContext;
using platform::GlobalBlock;
using platform::HGLOBAL;
using platform::Region;

namespace {

constexpr int kBothFlips = CDIB::kFlipHorizontal | CDIB::kFlipVertical;

int NormalizeAngle(int angle)
{
    angle %= 360;
    return angle < 0 ? angle + 360 : angle;
}

// Header and pixels of a packed DIB to stretch.
struct Picture
{
    const BITMAPINFOHEADER* header = nullptr;
    const void* bits = nullptr;
};

Picture PictureOf(const DibView& view)
{
    return Picture{view.header(), view.bits()};
}

Picture PictureOf(const CMemory& block)
{
    const auto* header = static_cast<const BITMAPINFOHEADER*>(block.GetPtr());
    return Picture{header, block.Bytes() + sizeof(BITMAPINFOHEADER) + 4 * std::size_t{DibNumColors(header)}};
}

void Stretch(DeviceContext& dc, const RECT& dest, const Picture& picture, DWORD rop, int mode = COLORONCOLOR)
{
    const int width = static_cast<int>(static_cast<std::int64_t>(dest.right) - dest.left);
    const int height = static_cast<int>(static_cast<std::int64_t>(dest.bottom) - dest.top);
    const int oldMode = dc.SetStretchBltMode(mode);
    dc.StretchDIBits(dest.left, dest.top, width, height, 0, 0, picture.header->biWidth,
                     picture.header->biHeight, picture.bits,
                     reinterpret_cast<const BITMAPINFO*>(picture.header), DIB_RGB_COLORS, rop);
    dc.SetStretchBltMode(oldMode);
}

// A picture shown on the screen smaller than it is keeps its thin lines.
void StretchShown(DeviceContext& dc, const RECT& dest, const Picture& picture)
{
    Stretch(dc, dest, picture, SRCCOPY,
            platform::ShownStretchMode(dc, dest, picture.header->biWidth, picture.header->biHeight));
}

// A mapping that turns both axes over would mirror the picture; given from the opposite corner it is
// drawn back the right way.
RECT Destination(const DeviceContext& dc, const RECT& draw)
{
    const SIZE extents = dc.GetViewportExt();
    if (extents.cx < 0 && extents.cy < 0)
        return RECT{draw.right, draw.bottom, draw.left, draw.top};
    return draw;
}

// The caller's clip box as a device rectangle: the exclusive-or passes run inside it, so that what they
// do outside the caller's clip cancels out.
Region ClipBoxRegion(const DeviceContext& dc)
{
    RECT box{};
    dc.GetDeviceClipBox(&box);
    Region region;
    region.CreateRectRgnIndirect(box);
    return region;
}

// On the screen a clip region is in device pixels, so the picture is placed in them too.
void PlaceInDevicePixels(DeviceContext& dc, RECT& draw)
{
    if (dc.IsPrinting())
        return;
    dc.LPtoDP(&draw);
    dc.SetMapMode(MM_TEXT);
    dc.DPtoLP(&draw);
}

// Clips dc to the effect's shape around target and draws the picture at draw (in device pixels on the
// screen); nothing when the shape makes no region.
template <typename DrawPicture>
void DrawClippedToShape(CDIB& dib, DeviceContext& dc, const RECT& target, RECT draw, int flags, int angle,
                        const IMAGE_EFFECT& effect, DrawPicture&& drawPicture)
{
    RECT deviceTarget = target;
    dc.LPtoDP(&deviceTarget);
    Region rgn;
    if (!dib.MakeClipRegion(rgn, deviceTarget, effect, flags, angle))
        return;
    const int saved = dc.SaveDC();
    PlaceInDevicePixels(dc, draw);
    dc.ExtSelectClipRgn(&rgn, RGN_AND);
    drawPicture(static_cast<const RECT&>(draw));
    dc.RestoreDC(saved);
}

void StretchClipped(DeviceContext& dc, const Region& clip, const RECT& dest, const Picture& picture,
                    DWORD rop, int mode = COLORONCOLOR)
{
    const int saved = dc.SaveDC();
    dc.SelectClipRgn(&clip);
    Stretch(dc, dest, picture, rop, mode);
    dc.RestoreDC(saved);
}

// The picture blended through its mask over white; null when there is no mask or the blend fails.
std::unique_ptr<CMemory> BlendOverWhite(const Picture& picture, HGLOBAL mask)
{
    if (!mask)
        return nullptr;
    const DibView maskView(mask, DibView::Bits8);
    if (!maskView)
        return nullptr;
    CScreen screen;
    return screen.BlendOver(nullptr, picture.header, maskView.header());
}

// The picture blended onto the device at draw with its 8-bit mask as per-pixel alpha, so that what the
// device shows stays under the transparent pixels. False, and nothing drawn, when the mask does not fit
// the picture or the blend cannot be made.
bool BlendThroughMask(DeviceContext& dc, const RECT& draw, const DibView& image, HGLOBAL mask)
{
    const DibView levels(mask, DibView::Bits8);
    if (!levels || levels.width() != image.width() || levels.height() != image.height())
        return false;
    const int width = image.width();
    const int height = image.height();
    std::vector<unsigned char> block;
    try {
        block.resize(sizeof(BITMAPINFOHEADER) + static_cast<std::size_t>(width) * height * 4);
    } catch (const std::bad_alloc&) {
        return false;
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
    const std::array<RGBQUAD, 256> palette = image.palette();
    for (int r = 0; r < height; ++r) {
        const BYTE* from = image.row(r);
        const BYTE* a = levels.row(r);
        unsigned char* o = out + static_cast<std::size_t>(width) * 4 * r;
        for (int x = 0; x < width; ++x, o += 4) {
            const BYTE* bgr = DibView::PixelBgr(from, x, image.bitCount(), palette);
            const unsigned level = a[x];
            for (int c = 0; c < 3; ++c)
                o[c] = static_cast<unsigned char>((bgr[c] * level + 127) / 255);
            o[3] = static_cast<unsigned char>(level);
        }
    }
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    return dc.AlphaBlend(draw.left, draw.top, static_cast<int>(std::int64_t{draw.right} - draw.left),
                         static_cast<int>(std::int64_t{draw.bottom} - draw.top), out,
                         reinterpret_cast<const BITMAPINFO*>(header), 0, 0, width, height, blend);
}

bool IsTransparentColor(const IMAGE_EFFECT& effect, BYTE red, BYTE green, BYTE blue)
{
    for (int i = 0; i < 4; ++i) {
        const COLORREF c = effect.transparentColors[i];
        // The first slot always counts; an empty further slot does not.
        if (i > 0 && c == kNoTransparentColor)
            continue;
        if (GetRValue(c) == red && GetGValue(c) == green && GetBValue(c) == blue)
            return true;
    }
    return false;
}

// Colour-table entries that are transparent colours.
std::array<bool, 256> TransparentEntries(const DibView& view, const IMAGE_EFFECT& effect)
{
    std::array<bool, 256> hit{};
    const RGBQUAD* colors = view.colors();
    const int n = std::min(view.numColors(), 256);
    for (int i = 0; i < n; ++i)
        hit[static_cast<std::size_t>(i)] =
            IsTransparentColor(effect, colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue);
    return hit;
}

// A device coordinate kept where the filler's arithmetic cannot overflow.
double Held(double v)
{
    constexpr double kLimit = 1 << 27;
    return std::clamp(v, -kLimit, kLimit);
}

// The target's corners turned in logical units and mapped to the device with their fractions of a
// pixel. False when a world transform takes part in the mapping.
bool TurnedDeviceCorners(const DeviceContext& dc, const RECT& target, int angle, QPolygonF& corners)
{
    XFORM world{};
    if (dc.GetGraphicsMode() == GM_ADVANCED && dc.GetWorldTransform(&world) &&
        (world.eM11 != 1 || world.eM12 != 0 || world.eM21 != 0 || world.eM22 != 1 || world.eDx != 0 ||
         world.eDy != 0))
        return false;
    const SIZE window = dc.GetWindowExt();
    const SIZE viewport = dc.GetViewportExt();
    if (window.cx == 0 || window.cy == 0)
        return false;
    const POINT windowOrg = dc.GetWindowOrg();
    const POINT viewportOrg = dc.GetViewportOrg();
    const double sx = static_cast<double>(viewport.cx) / window.cx;
    const double sy = static_cast<double>(viewport.cy) / window.cy;
    const double cx = (static_cast<double>(target.left) + target.right) / 2;
    const double cy = (static_cast<double>(target.top) + target.bottom) / 2;
    // Counter-clockwise on the screen, as the picture is turned.
    const double radians = -NormalizeAngle(angle) * std::numbers::pi / 180;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const LONG xs[4] = {target.left, target.right, target.right, target.left};
    const LONG ys[4] = {target.top, target.top, target.bottom, target.bottom};
    for (int i = 0; i < 4; ++i) {
        const double dx = xs[i] - cx;
        const double dy = ys[i] - cy;
        const double x = dx * c - dy * s + cx;
        const double y = dy * c + dx * s + cy;
        corners << QPointF(Held((x - windowOrg.x) * sx + viewportOrg.x),
                           Held((y - windowOrg.y) * sy + viewportOrg.y));
    }
    return true;
}

// On the screen a unit of the target is well under a pixel: its turned corners cut to whole pixels would
// move an edge by up to a pixel and a half, so the outline keeps their fractions there. A device context
// marked as printing (the printer's own, or a page band of a print) and quarter turns take the whole-pixel
// region. The bands of a part's off-screen rendering (OpenBand) are not marked, so a picture rendered
// off-screen keeps the fractions on paper too.
bool MakeTurnedClip(CDIB& dib, const DeviceContext& dc, Region& rgn, const RECT& target, RECT& deviceTarget,
                    int angle, const RECT& within)
{
    const bool markedPrinting = dc.IsPrinting();
    QPolygonF corners;
    if (markedPrinting || NormalizeAngle(angle) % 90 == 0 || !TurnedDeviceCorners(dc, target, angle, corners))
        return dib.MakeRotatedRectRgn(rgn, deviceTarget, angle, &within);
    // Filled within the visible box only, as the whole-pixel region is; an empty box shows nothing.
    const QRect window =
        QRectF(QPointF(within.left, within.top), QPointF(within.right, within.bottom)).toRect();
    rgn = window.isEmpty() ? Region() : Region(platform::raster::PolygonRegion({corners}, false, window));
    return true;
}

} // namespace

HGLOBAL CDIB::MakeTransparentMask(const DibView& image, const IMAGE_EFFECT& effect, bool invert)
{
    if (!image)
        return nullptr;
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = image.width();
    header.biHeight = image.height();
    header.biPlanes = 1;
    header.biBitCount = 1;
    const RGBQUAD black{0, 0, 0, 0};
    const RGBQUAD white{255, 255, 255, 0};
    const RGBQUAD colors[2] = {invert ? white : black, invert ? black : white};
    GlobalBlock block = DibView::Allocate(header, colors);
    const DibView mask(block.get(), DibView::Bits1);
    if (!mask)
        return nullptr;
    const int bits = image.bitCount();
    const std::array<bool, 256> entries =
        bits == 24 ? std::array<bool, 256>{} : TransparentEntries(image, effect);
    for (int r = 0; r < image.height(); ++r) {
        const BYTE* from = image.row(r);
        BYTE* to = mask.row(r);
        for (int x = 0; x < image.width(); ++x) {
            const bool hit = bits == 24
                                 ? IsTransparentColor(effect, from[3 * x + 2], from[3 * x + 1], from[3 * x])
                                 : entries[static_cast<std::size_t>(DibView::IndexAt(from, x, bits))];
            if (hit)
                DibView::SetIndex(to, x, 1, 1);
        }
    }
    return block.release();
}

HGLOBAL CDIB::BlackOutColors(const DibView& image, const IMAGE_EFFECT& effect)
{
    if (!image)
        return nullptr;
    GlobalBlock block = DibView::Allocate(*image.header(), image.colors());
    const DibView copy(block.get(), DibView::Standard);
    if (!copy)
        return nullptr;
    std::memcpy(copy.header(), image.header(), image.pixelOffset());
    for (int r = 0; r < image.height(); ++r)
        std::memcpy(copy.row(r), image.row(r), image.rowBytes());
    if (image.bitCount() != 24) {
        const std::array<bool, 256> entries = TransparentEntries(image, effect);
        for (int i = 0; i < std::min(copy.numColors(), 256); ++i) {
            if (entries[static_cast<std::size_t>(i)])
                copy.colors()[i] = RGBQUAD{0, 0, 0, copy.colors()[i].rgbReserved};
        }
        return block.release();
    }
    for (int r = 0; r < copy.height(); ++r) {
        BYTE* p = copy.row(r);
        for (int x = 0; x < copy.width(); ++x, p += 3) {
            if (IsTransparentColor(effect, p[2], p[1], p[0]))
                p[0] = p[1] = p[2] = 0;
        }
    }
    return block.release();
}

bool CDIB::MakeRotatedRectRgn(Region& rgn, RECT& rect, int angle, const RECT* within)
{
    angle = NormalizeAngle(angle);
    if (angle == 0 || angle == 180)
        return false;
    const std::int64_t cx = (static_cast<std::int64_t>(rect.left) + rect.right + 1) / 2;
    const std::int64_t cy = (static_cast<std::int64_t>(rect.top) + rect.bottom + 1) / 2;
    if (angle == 90 || angle == 270) {
        const std::int64_t width = static_cast<std::int64_t>(rect.right) - rect.left;
        const std::int64_t height = static_cast<std::int64_t>(rect.bottom) - rect.top;
        const std::int64_t left = cx - height / 2;
        const std::int64_t top = cy - width / 2;
        rect = RECT{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(left + height),
                    static_cast<LONG>(top + width)};
        return rgn.CreateRectRgnIndirect(rect);
    }
    SetRotation(-angle);
    const int x = static_cast<int>(cx);
    const int y = static_cast<int>(cy);
    const POINT corners[4] = {
        RotateAbout(rect.left, rect.top, x, y),
        RotateAbout(rect.right, rect.top, x, y),
        RotateAbout(rect.right, rect.bottom, x, y),
        RotateAbout(rect.left, rect.bottom, x, y),
    };
    return rgn.CreatePolygonRgn(corners, 4, ALTERNATE, within);
}

bool CDIB::ClipToRotatedRect(DeviceContext& dc, const RECT& target, RECT& draw, int angle)
{
    RECT deviceTarget = target;
    dc.LPtoDP(&deviceTarget);
    // The region only narrows the clip: it is filled within what is visible, so that a damaged box's far
    // corners cost no rows. The box is taken in device pixels: through logical units its edges would
    // round inwards on a fine device and drop a band's edge rows.
    RECT visible{};
    dc.GetDeviceClipBox(&visible);
    Region rgn;
    if (!MakeTurnedClip(*this, dc, rgn, target, deviceTarget, angle, visible))
        return false;
    PlaceInDevicePixels(dc, draw);
    dc.ExtSelectClipRgn(&rgn, RGN_AND);
    return true;
}

void CDIB::DrawInRotatedRect(DeviceContext& dc, const RECT& target, RECT draw, int angle,
                             const DibView& image, HGLOBAL mask)
{
    const int saved = dc.SaveDC();
    // A turned picture that comes with its mask keeps its transparency: the mask goes to the device as
    // alpha. An unturned one is blended over white.
    const bool turned = ClipToRotatedRect(dc, target, draw, angle);
    if (!turned || !mask || !BlendThroughMask(dc, draw, image, mask)) {
        const std::unique_ptr<CMemory> blended = BlendOverWhite(PictureOf(image), mask);
        StretchShown(dc, draw, blended ? PictureOf(*blended) : PictureOf(image));
    }
    dc.RestoreDC(saved);
}

void CDIB::DrawXorInRotatedRect(DeviceContext& dc, const RECT& target, RECT draw, int angle,
                                const DibView& image)
{
    const int saved = dc.SaveDC();
    ClipToRotatedRect(dc, target, draw, angle);
    DrawXor(dc, draw, image);
    dc.RestoreDC(saved);
}

void CDIB::DrawTransparentInRotatedRect(DeviceContext& dc, const RECT& target, RECT draw, int angle,
                                        const DibView& image, const IMAGE_EFFECT& effect, bool printInvert,
                                        HGLOBAL mask)
{
    const int saved = dc.SaveDC();
    ClipToRotatedRect(dc, target, draw, angle);
    if (printInvert && dc.IsPrinting())
        DrawTransparentXor(dc, draw, image, effect);
    else
        DrawTransparent(dc, draw, image, effect, mask);
    dc.RestoreDC(saved);
}

bool CDIB::DrawTransparent(DeviceContext& dc, const RECT& draw, const DibView& image,
                           const IMAGE_EFFECT& effect, HGLOBAL mask)
{
    const GlobalBlock holes(MakeTransparentMask(image, effect, false));
    const GlobalBlock copy(BlackOutColors(image, effect));
    const DibView holesView(holes.get(), DibView::Bits1);
    const DibView copyView(copy.get(), DibView::Standard);
    if (!holesView || !copyView)
        return false;
    const RECT dest = Destination(dc, draw);
    Stretch(dc, dest, PictureOf(holesView), SRCAND);
    const std::unique_ptr<CMemory> blended = BlendOverWhite(PictureOf(copyView), mask);
    Stretch(dc, dest, blended ? PictureOf(*blended) : PictureOf(copyView), SRCPAINT);
    return true;
}

bool CDIB::DrawTransparentXor(DeviceContext& dc, const RECT& draw, const DibView& image,
                              const IMAGE_EFFECT& effect)
{
    const GlobalBlock holes(MakeTransparentMask(image, effect, false));
    const GlobalBlock copy(BlackOutColors(image, effect));
    const DibView holesView(holes.get(), DibView::Bits1);
    const DibView copyView(copy.get(), DibView::Standard);
    if (!holesView || !copyView)
        return false;
    const RECT dest = Destination(dc, draw);
    const Region box = ClipBoxRegion(dc);
    StretchClipped(dc, box, dest, PictureOf(copyView), SRCINVERT);
    Stretch(dc, dest, PictureOf(holesView), SRCAND);
    StretchClipped(dc, box, dest, PictureOf(copyView), SRCINVERT);
    return true;
}

void CDIB::DrawXor(DeviceContext& dc, const RECT& draw, const DibView& image)
{
    const GlobalBlock black(CreateMonoDib(8, 8, RGB(0, 0, 0)));
    const DibView blackView(black.get(), DibView::Bits1);
    if (!blackView)
        return;
    const Region box = ClipBoxRegion(dc);
    // Both passes smooth alike, so that they still cancel outside the clip.
    const int mode = platform::ShownStretchMode(dc, draw, image.width(), image.height());
    StretchClipped(dc, box, draw, PictureOf(image), SRCINVERT, mode);
    Stretch(dc, draw, PictureOf(blackView), SRCCOPY);
    StretchClipped(dc, box, draw, PictureOf(image), SRCINVERT, mode);
}

namespace {

// The image's mask flipped and turned the way GetTransformed turned the picture for target.
GlobalBlock TurnMaskLikePicture(CDIB& dib, const RECT& target, int flags, int angle)
{
    flags &= kBothFlips;
    angle = NormalizeAngle(angle);
    if (angle != 0 && flags == kBothFlips) {
        angle = (angle + 180) % 360;
        flags = 0;
    }
    const HGLOBAL mask = dib.m_mask.handle;
    if (angle == 0 || angle == 180) {
        if (angle == 180)
            flags ^= kBothFlips;
        return GlobalBlock(flags ? CDIB::FlipDib(mask, flags) : nullptr);
    }
    if (angle == 90 || angle == 270)
        return GlobalBlock(CDIB::RotateDib90(mask, flags, angle));
    // The corners outside the turned picture stay transparent.
    return GlobalBlock(dib.RotateDibAny(mask, target, flags, angle, true));
}

} // namespace

namespace {

// The print gamma on a copy: the picture's tones and the record's transparent colours, so that the
// colours still find the pixels they stand for.
struct GammaCopy
{
    GlobalBlock block;
    IMAGE_EFFECT effect{};
};

bool MakeGammaCopy(HGLOBAL source, const IMAGE_EFFECT& effect, double gamma, GammaCopy& out)
{
    CDIB copy;
    const DibView view(source, DibView::Standard);
    if (!view)
        return false;
    const HGLOBAL duplicate = DuplicateDib(view.header());
    if (!duplicate || copy.Attach(duplicate) != IMAGE_OK) {
        platform::GlobalFree(duplicate);
        return false;
    }
    out.effect = effect;
    if (effect.transparentOn) {
        for (COLORREF& c : out.effect.transparentColors) {
            if (c != kNoTransparentColor)
                c = copy.AdjustColor(0, 0, gamma, 0, c, 0);
        }
    }
    copy.AdjustTone(0, 0, gamma, 0, 0);
    out.block = GlobalBlock(copy.Detach());
    return true;
}

} // namespace

void CDIB::DrawInShape(DeviceContext& dc, const RECT& target, RECT draw, int flags, int angle,
                       const IMAGE_EFFECT& effect, const DibView& image, HGLOBAL mask)
{
    DrawClippedToShape(*this, dc, target, draw, flags, angle, effect, [&](const RECT& placed) {
        const std::unique_ptr<CMemory> blended = BlendOverWhite(PictureOf(image), mask);
        StretchShown(dc, placed, blended ? PictureOf(*blended) : PictureOf(image));
    });
}

void CDIB::DrawTransparentInShape(DeviceContext& dc, const RECT& target, RECT draw, int flags, int angle,
                                  const IMAGE_EFFECT& effect, const DibView& image, bool printInvert,
                                  HGLOBAL mask)
{
    DrawClippedToShape(*this, dc, target, draw, flags, angle, effect, [&](const RECT& placed) {
        if (printInvert && dc.IsPrinting())
            DrawTransparentXor(dc, placed, image, effect);
        else
            DrawTransparent(dc, placed, image, effect, mask);
    });
}

void CDIB::DrawXorInShape(DeviceContext& dc, const RECT& target, RECT draw, int flags, int angle,
                          const IMAGE_EFFECT& effect, const DibView& image)
{
    // Only prints take the inverting passes, and on a printer the picture stays in logical units.
    DrawClippedToShape(*this, dc, target, draw, flags, angle, effect,
                       [&](const RECT& placed) { DrawXor(dc, placed, image); });
}

bool CDIB::DrawShapeOverFaded(DeviceContext& dc, RECT draw, const IMAGE_EFFECT& effect, int surroundMode)
{
    if (dc.IsPrinting())
        return false;
    const DibView own(m_hDib, DibView::Standard);
    if (!own)
        return false;
    const GlobalBlock picture(own.bitCount() == 24 ? DuplicateDib(own.header()) : ConvertTo24(m_hDib));
    const GlobalBlock shape(MakeShapeMaskBitmap(effect, m_width, m_height));
    const GlobalBlock faded(MakeFaded(picture.get(), surroundMode == 2 ? 50 : 75, true));
    const DibView pictureView(picture.get(), DibView::Bits24);
    const DibView shapeView(shape.get(), DibView::Bits1);
    const DibView fadedView(faded.get(), DibView::Bits24);
    if (!pictureView || !shapeView || !fadedView)
        return false;
    const int saved = dc.SaveDC();
    dc.LPtoDP(&draw);
    dc.SetMapMode(MM_TEXT);
    dc.DPtoLP(&draw);
    Stretch(dc, draw, PictureOf(fadedView), SRCCOPY);
    Stretch(dc, draw, PictureOf(pictureView), SRCINVERT);
    Stretch(dc, draw, PictureOf(shapeView), SRCAND);
    Stretch(dc, draw, PictureOf(pictureView), SRCINVERT);
    dc.RestoreDC(saved);
    return true;
}

void CDIB::DrawEx(DeviceContext& dc, const RECT& target, const IMAGE_EFFECT* effect, int flags, int angle,
                  bool /*usePalette*/, bool /*forceBackground*/, bool printInvert, int surroundMode,
                  bool fillBlack, bool useCache)
{
    if (!m_hDib)
        return;
    RECT draw = target;
    const HGLOBAL transformed = GetTransformed(draw, flags, angle, useCache, fillBlack);
    // A cached turn stays with the cache; any other turn is this call's to free.
    const GlobalBlock ownTurn(transformed && transformed != m_hCache ? transformed : nullptr);
    if (!transformed) {
        draw = target;
        flags = 0;
        angle = 0;
    }
    HGLOBAL picture = transformed ? transformed : m_hDib;
    GammaCopy gammaCopy;
    const double gamma = GetRenderServices().GetPrintGamma();
    if (dc.IsPrinting() && effect && !effect->fadeOn && gamma != 1.0 && !m_noPrintGamma &&
        MakeGammaCopy(picture, *effect, gamma, gammaCopy)) {
        picture = gammaCopy.block.get();
        effect = &gammaCopy.effect;
    }

    const DibView image(picture, DibView::Standard);
    if (!image)
        return;
    const bool printing = dc.IsPrinting();
    const bool xorPasses = printInvert && printing;
    const bool transparent = effect && effect->transparentOn;
    const bool shaped = effect && effect->clipShape != 0;

    // The mask goes with the picture only where a variant blends it in: transparent colours, a shape,
    // a rectangle that is not turned, or any rectangle on a printer. Elsewhere a turned picture is
    // drawn as its pixels stand; an off-screen rendering masks them by its reference passes.
    const int normalized = NormalizeAngle(angle);
    const bool masked = !m_noMask && m_mask.handle && !xorPasses &&
                        (transparent || shaped || normalized == 0 || normalized == 180 || printing);
    GlobalBlock turnedMask;
    HGLOBAL mask = nullptr;
    if (masked) {
        if (transformed) {
            turnedMask = TurnMaskLikePicture(*this, target, flags, angle);
            mask = turnedMask.get();
        } else {
            mask = m_mask.handle;
        }
    }

    if (transparent) {
        if (shaped)
            DrawTransparentInShape(dc, target, draw, flags, angle, *effect, image, printInvert, mask);
        else
            DrawTransparentInRotatedRect(dc, target, draw, angle, image, *effect, printInvert, mask);
        return;
    }
    if (shaped) {
        if (xorPasses)
            DrawXorInShape(dc, target, draw, flags, angle, *effect, image);
        else if (surroundMode == 0 || !DrawShapeOverFaded(dc, draw, *effect, surroundMode))
            DrawInShape(dc, target, draw, flags, angle, *effect, image, mask);
        return;
    }
    if (xorPasses) {
        DrawXorInRotatedRect(dc, target, draw, angle, image);
        return;
    }
    DrawInRotatedRect(dc, target, draw, angle, image, mask);
}
