#include "render/FDC.h"

#include "render/PointBuffer.h"

#include "image/DIB.h"
#include "image/DibView.h"
#include "image/ReducedEffect.h"
#include "platform/gdi/ShownStretch.h"
#include "render/Gradient.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <vector>

using platform::Brush;
using platform::Pen;

namespace {

// A fill picture shown smaller is smoothed, on the screen and on paper, so that its thin lines stay.
bool FitPicture(CDIB& picture, int w, int h)
{
    return ResizeShown(picture, w, h) || picture.Resize(w, h);
}

constexpr double kDegree = std::numbers::pi / 180.0;

// Beyond this many device pixels the rotated image fill is stretched from the image as it is instead
// of being resized to the device box first: the copy would cost hundreds of megabytes for what the
// stretch draws the same.
constexpr std::int64_t kMaxResizedPixels = std::int64_t{1} << 25;

// a * b / c rounded half away from zero in 64 bits, saturated to int; c must not be 0.
int MulDivRounded(int a, int b, int c)
{
    std::int64_t n = static_cast<std::int64_t>(a) * b;
    std::int64_t d = c;
    if (d < 0) {
        n = -n;
        d = -d;
    }
    const std::int64_t q = n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d);
    return static_cast<int>(std::clamp<std::int64_t>(q, INT_MIN, INT_MAX));
}

int SaturatedInt(std::int64_t v)
{
    return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

bool HasArea(const DRect& r)
{
    const double w = r.right - r.left;
    const double h = r.bottom - r.top;
    return w != 0 && h != 0 && std::isfinite(w) && std::isfinite(h) && std::isfinite(r.left) &&
           std::isfinite(r.top);
}

void NormalizeRect(RECT& r)
{
    if (r.right < r.left)
        std::swap(r.left, r.right);
    if (r.bottom < r.top)
        std::swap(r.top, r.bottom);
}

// The 8 x 8 one-bit picture, all black, that the invert sequence paints inside the shape.
struct BlackPicture
{
    BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), 8, 8, 1, 1, BI_RGB, 32, 0, 0, 2, 0};
    RGBQUAD colors[2]{{0, 0, 0, 0}, {255, 255, 255, 0}};
    DWORD rows[8]{};
};

const BITMAPINFO* InfoOf(const BlackPicture& picture)
{
    return reinterpret_cast<const BITMAPINFO*>(&picture.header);
}

// The fill fields the dispatch needs; the drawing state itself is not reachable from here.
struct FillChoice
{
    int kind;
    int hatchKind;
    COLORREF color;
    COLORREF hatchColor;
};

// Fills the outline that draw() puts on the device context. Gradients and images are clipped to it
// through a path; the clip goes with the saved state.
template <typename DrawOutline>
void DispatchFill(CFDC& dc, const FillChoice& fill, DrawOutline draw, const DPoint* points, int count,
                  const DRect& referenceBox, double angle, DPoint rotationCentre)
{
    const Pen oldPen = dc.GetCurrentPen();
    dc.SelectStockObject(NULL_PEN);
    switch (fill.kind) {
    case 2: {
        const Brush oldBrush = dc.SelectObject(Brush(FillHatchStyle(fill.hatchKind), fill.hatchColor));
        const COLORREF oldBk = dc.SetBkColor(fill.color);
        const int oldMode = dc.SetBkMode(OPAQUE);
        draw();
        dc.SetBkMode(oldMode);
        dc.SetBkColor(oldBk);
        dc.SelectObject(oldBrush);
        break;
    }
    case 3:
    case 4: {
        dc.BeginPath();
        draw();
        dc.CloseFigure();
        dc.EndPath();
        const int saved = dc.SaveDC();
        if (dc.SelectClipPath(RGN_AND)) {
            DRect box;
            BoundingDRect(&box, points, count);
            if (fill.kind == 4)
                dc.FillImage(box, angle, rotationCentre);
            else
                dc.FillGradient(box, referenceBox, angle, rotationCentre);
        }
        dc.RestoreDC(saved);
        break;
    }
    default: {
        const Brush oldBrush = dc.SelectObject(Brush(fill.color));
        draw();
        dc.SelectObject(oldBrush);
        break;
    }
    }
    dc.SelectObject(oldPen);
}

GradientStops StopsOf(int count, const int* positions, const COLORREF* colors, int repeat, double gamma)
{
    GradientStops stops;
    stops.count = count;
    std::copy(positions, positions + kGradientMaxStops, stops.positions);
    std::copy(colors, colors + kGradientMaxStops, stops.colors);
    stops.repeat = repeat;
    stops.gamma = gamma;
    return stops;
}

} // namespace

int FillHatchStyle(int hatchKind)
{
    switch (hatchKind) {
    case 1:
        return HS_VERTICAL;
    case 2:
        return HS_BDIAGONAL;
    case 3:
        return HS_FDIAGONAL;
    case 4:
        return HS_CROSS;
    case 5:
        return HS_DIAGCROSS;
    default:
        return HS_HORIZONTAL;
    }
}

void CFDC::FillPolygon(const DPoint* points, int count, const DRect& referenceBox, double angle,
                       DPoint rotationCentre)
{
    if (m_fillKind == 0 || m_fillColor == kNoColor || !points || count <= 0)
        return;
    const PointBuffer buffer(points, count);
    const FillChoice fill{m_fillKind, m_hatchKind, m_fillColor, m_hatchColor};
    DispatchFill(
        *this, fill, [&] { Polygon(buffer.data(), count); }, points, count, referenceBox, angle,
        rotationCentre);
}

void CFDC::FillPolyPolygon(const DPoint* points, const int* counts, int polygonCount,
                           const DRect& referenceBox, double angle, DPoint rotationCentre)
{
    if (m_fillKind == 0 || m_fillColor == kNoColor || !points || !counts || polygonCount <= 0)
        return;
    std::int64_t total = 0;
    for (int i = 0; i < polygonCount; ++i) {
        if (counts[i] < 0)
            return;
        total += counts[i];
    }
    if (total <= 0 || total > INT_MAX)
        return;
    const int count = static_cast<int>(total);
    const PointBuffer buffer(points, count);
    const FillChoice fill{m_fillKind, m_hatchKind, m_fillColor, m_hatchColor};
    DispatchFill(
        *this, fill, [&] { PolyPolygon(buffer.data(), counts, polygonCount); }, points, count, referenceBox,
        angle, rotationCentre);
}

void CFDC::BuildStopLookup()
{
    const StopLookup lookup =
        ::BuildStopLookup(StopsOf(m_stopCount, m_stopPositions, m_stopColors, m_repeatCount, m_gamma));
    std::copy(lookup.begin(), lookup.end(), m_stopLookup);
}

COLORREF CFDC::GradientColorAt(double total, double position) const
{
    // The ramp is built from the current stops rather than from the lookup of the last fill, so the
    // answer never depends on a stale or never-built lookup.
    const GradientRamp ramp(StopsOf(m_stopCount, m_stopPositions, m_stopColors, m_repeatCount, m_gamma));
    return ramp.ColorAt(total, position);
}

void CFDC::FillGradient(const DRect& box, const DRect& referenceBox, double angle, DPoint rotationCentre)
{
    if (!HasArea(box))
        return;
    BuildStopLookup();
    GradientSettings settings;
    settings.kind = m_gradientKind;
    settings.resolution = m_gradientResolution;
    settings.angle = m_gradientAngle;
    settings.centre = DPoint{m_gradientCenterX, m_gradientCenterY};
    settings.flags = m_gradientBlock[0];
    settings.param1 = m_gradientBlock[1];
    settings.param2 = m_gradientBlock[2];
    settings.stops = StopsOf(m_stopCount, m_stopPositions, m_stopColors, m_repeatCount, m_gamma);

    const GradientSpec spec = MakeGradientSpec(settings, box, referenceBox, angle, rotationCentre);
    const platform::GlobalBlock picture = MakeGradientDib(spec, GradientRamp(settings.stops));
    const platform::GlobalLockGuard lock(picture.get());
    if (!lock)
        return;
    StretchPicture(TruncToInt(box.left), TruncToInt(box.top), TruncToInt(box.right - box.left),
                   TruncToInt(box.bottom - box.top), lock.as<BYTE>() + sizeof(BITMAPINFOHEADER),
                   lock.as<BITMAPINFO>());
}

void CFDC::FillImage(const DRect& box, double /*angle*/, DPoint /*rotationCentre*/)
{
    if (!HasArea(box) || !m_fillImage)
        return;
    // A size percent of 0 would divide by zero, a negative one turn the image over.
    if (m_imageSizePercentX <= 0 || m_imageSizePercentY <= 0)
        return;
    const DibView image(m_fillImage, DibView::Standard);
    if (!image)
        return;
    const int x = TruncToInt(box.left);
    const int y = TruncToInt(box.top);
    const int boxWidth = TruncToInt(box.right - box.left);
    const int boxHeight = TruncToInt(box.bottom - box.top);
    const int w = MulDivRounded(boxWidth, 100, m_imageSizePercentX);
    const int h = MulDivRounded(boxHeight, 100, m_imageSizePercentY);
    const int ox = MulDivRounded(w, m_imageOffsetPercentX, 100);
    const int oy = MulDivRounded(h, m_imageOffsetPercentY, 100);
    const int x0 = SaturatedInt((static_cast<std::int64_t>(boxWidth) - w) / 2 + x - ox);
    const int y0 = SaturatedInt((static_cast<std::int64_t>(boxHeight) - h) / 2 + y - oy);
    StretchPicture(x0, y0, w, h, image.bits(), reinterpret_cast<const BITMAPINFO*>(image.header()));
}

void CFDC::FillImageRotatedRect(const DRect& rect, double angle, DPoint rotationCentre)
{
    if (m_fillKind != 4 || !m_fillImage || !HasArea(rect))
        return;
    DPoint quad[4];
    RectToQuad(rect.left, rect.top, rect.right, rect.bottom, quad);
    RotatePoints(NormalizeDegrees(angle) * kDegree, rotationCentre, quad, 4);
    POINT corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = DPointToPoint(quad[i]);

    BeginPath();
    Polygon(corners, 4);
    CloseFigure();
    EndPath();
    const int saved = SaveDC();
    if (!SelectClipPath(RGN_AND)) {
        RestoreDC(saved);
        return;
    }

    RECT box{TruncToInt(quad[0].x), TruncToInt(quad[0].y), TruncToInt(quad[0].x), TruncToInt(quad[0].y)};
    for (const DPoint& p : quad) {
        box.left = std::min(box.left, TruncToInt(p.x));
        box.top = std::min(box.top, TruncToInt(p.y));
        box.right = std::max(box.right, TruncToInt(p.x));
        box.bottom = std::max(box.bottom, TruncToInt(p.y));
    }
    RECT device = box;
    LPtoDP(&device);
    NormalizeRect(device);
    const std::int64_t deviceWidth = static_cast<std::int64_t>(device.right) - device.left;
    const std::int64_t deviceHeight = static_cast<std::int64_t>(device.bottom) - device.top;

    // The image and the mask copy stay the drawing context's: the image object only lends them to
    // the clone.
    CDIB source;
    if (source.Attach(m_fillImage, &m_fillMask) == IMAGE_OK) {
        const std::unique_ptr<CDIB> clone = source.Clone();
        source.Detach(&m_fillMask);
        const bool fits =
            deviceWidth > 0 && deviceHeight > 0 && deviceWidth * deviceHeight <= kMaxResizedPixels;
        if (clone && (!fits || FitPicture(*clone, static_cast<int>(deviceWidth),
                                          static_cast<int>(deviceHeight))))
            clone->Draw(*this, box, false, false);
    }
    RestoreDC(saved);
}

void CFDC::StretchPicture(int x, int y, int width, int height, const void* bits, const BITMAPINFO* info)
{
    const int sourceWidth = info->bmiHeader.biWidth;
    const int sourceHeight = SaturatedInt(std::llabs(static_cast<long long>(info->bmiHeader.biHeight)));
    const RECT dest{x, y, SaturatedInt(static_cast<std::int64_t>(x) + width),
                    SaturatedInt(static_cast<std::int64_t>(y) + height)};
    const int oldMode = SetStretchBltMode(platform::ShownStretchMode(*this, dest, sourceWidth, sourceHeight));
    if (!m_printInvert) {
        StretchDIBits(x, y, width, height, 0, 0, sourceWidth, sourceHeight, bits, info, DIB_RGB_COLORS,
                      SRCCOPY);
        SetStretchBltMode(oldMode);
        return;
    }

    // Printers get no clip paths: the picture is inverted onto the page over the clip's bounding
    // rectangle, blacked out inside the shape, and inverted again. Outside the shape the two
    // inversions cancel over the page, inside they leave the picture on black.
    RECT clip{};
    GetClipBox(&clip);
    NormalizeRect(clip);
    LPtoDP(&clip);
    NormalizeRect(clip);
    platform::Region bounds;
    bounds.CreateRectRgnIndirect(clip);
    const auto invert = [&] {
        const int saved = SaveDC();
        SelectClipRgn(&bounds);
        StretchDIBits(x, y, width, height, 0, 0, sourceWidth, sourceHeight, bits, info, DIB_RGB_COLORS,
                      SRCINVERT);
        RestoreDC(saved);
    };
    invert();
    const BlackPicture black;
    StretchDIBits(x, y, width, height, 0, 0, 8, 8, black.rows, InfoOf(black), DIB_RGB_COLORS, SRCCOPY);
    invert();
    SetStretchBltMode(oldMode);
}
