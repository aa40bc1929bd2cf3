/*
 * Turns a picture's shape settings into polygon outlines, which serve to clip, to draw a border
 * and to build a one-bit mask. MakeClipOutline is the common source: it insets the box, takes
 * points from a vertex formula, a Bezier table or plain corners, then offsets, rotates and flips
 * them. MakeClipRegion and DrawBorder each request their own outline, and MakeShapeMaskBitmap
 * paints through the region. Inversion is applied to the region, so the mask follows it while the
 * border still traces the shape itself.
 */
#include "image/DIB.h"

#include "image/DibView.h"
#include "image/ShapeDesigns.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/Region.h"
#include "platform/geometry/Geometry.h"
#include "platform/math/MulDiv.h"
#include "records/ImageEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <numbers>
#include <vector>

using platform::MulDiv;

namespace {

constexpr double kPi = std::numbers::pi;
// Kinds above this skip the design lookup and end as a plain rectangle.
constexpr int kMaxKind = 54;

// A regular polygon of the table: vertex count, inner ratio of the odd vertices, start angle.
struct Regular
{
    int vertices;
    int innerPct;
    double startDegrees;
};

// Angles run clockwise from the top. Kind 3 alternates ten vertices between full and 55 % radius,
// giving a five-pointed star; kind 7 starts at 30 degrees so that its hexagon has a flat top edge.
// For other kinds the result is false and out stays untouched.
bool RegularOf(int kind, Regular& out)
{
    switch (kind) {
    case 1:
        out = {90, 100, 0};
        return true;
    case 2:
        out = {4, 100, 0};
        return true;
    case 3:
        out = {10, 55, 0};
        return true;
    case 6:
        out = {5, 100, 0};
        return true;
    case 7:
        out = {6, 100, 30};
        return true;
    case 11:
        out = {40, 75, 0};
        return true;
    case 19:
        out = {10, 38, 0};
        return true;
    default:
        return false;
    }
}

LONG Trunc(double v)
{
    // The clamp keeps the value inside the 32-bit LONG range, where the cast is defined.
    return static_cast<LONG>(std::trunc(std::clamp(v, -2.0e9, 2.0e9)));
}

// How far the shape's box lies inside a side of full units for a size of pct percent, rounded half away
// from zero. A damaged record's percent lies far outside 10..100: below 1 % it counts as 1 %, as the
// picture part holds it, and the inset is worked in wide values.
double Inset(long long full, std::int32_t pct)
{
    // Half of the missing percentage goes to each side: 200 units at 50 % give an inset of 50,
    // leaving 100. Above 100 % the inset is negative and the box grows.
    return std::round(static_cast<double>(full) * (100.0 - std::max<std::int32_t>(1, pct)) / 200.0);
}

// The shape's offset for a side of full units and pct percent, rounded half away from zero as MulDiv
// rounds it, worked in wide values: a damaged record's box side lies beyond the int range.
double Offset(long long full, std::int32_t pct)
{
    const long long whole = full / 100 * pct; // |full| / 100 < 2^26: fits
    const long long rest = full % 100 * pct;  // of the same sign as whole
    // Rounds the magnitude and puts the sign back afterwards. For 250 units at -5 %, whole is -10
    // and rest is -250, which rounds to 3, so the result is -13.
    const long long rounded = (std::llabs(rest) + 50) / 100;
    return static_cast<double>(whole) + static_cast<double>(rest < 0 ? -rounded : rounded);
}

// Gives null instead of throwing when memory runs out, so callers must test the result.
std::unique_ptr<POINT[]> NewPoints(std::size_t n)
{
    return std::unique_ptr<POINT[]>(new (std::nothrow) POINT[n]);
}

} // namespace

// Flattens chained cubic curves, where p holds 3 * segments + 1 points and neighbours share an end
// point. Returns how many segments fitted completely into kShapePoints; a smaller number than
// segments tells the caller to retry with a larger divisor, which yields fewer points per curve.
int CDIB::FlattenShapeBezier(int divisor, const POINT* p, int segments, POINT* out, int& count)
{
    if (divisor < 1)
        divisor = 6;
    count = 0;
    out[count++] = p[0];
    for (int s = 0; s < segments; ++s) {
        const POINT& p0 = p[3 * s];
        const POINT& p1 = p[3 * s + 1];
        const POINT& p2 = p[3 * s + 2];
        const POINT& p3 = p[3 * s + 3];
        // Control points lying on their own ends make a straight line, so the end point alone is
        // enough.
        if (p1.x == p0.x && p1.y == p0.y && p2.x == p3.x && p2.y == p3.y) {
            if (count + 1 > kShapePoints)
                return s;
            out[count++] = p3;
            continue;
        }
        const long long mx = p0.x - static_cast<long long>(std::trunc(-0.125 * (3.0 * (p1.x + p2.x) + p3.x)));
        const long long my = p0.y - static_cast<long long>(std::trunc(-0.125 * (3.0 * (p1.y + p2.y) + p3.y)));
        long long n =
            std::llabs(mx - p3.x) + std::llabs(my - p3.y) + std::llabs(my - p0.y) + std::llabs(mx - p0.x);
        if (n > 2)
            n /= divisor;
        // At least two steps keep one point between the ends, however large the divisor.
        n = std::clamp<long long>(n, 2, 2048);
        // Tested before anything is written, so out never holds part of a segment. A curve adds n
        // points: n - 1 between the ends, plus p3.
        if (count + n > kShapePoints)
            return s;
        // Coefficients of the cubic in powers of t, relative to p0: the offset is t * a + t² * b +
        // t³ * c, which is zero at t = 0 and p3 - p0 at t = 1.
        const float ax = 3.0f * static_cast<float>(p1.x - p0.x);
        const float bx = 3.0f * static_cast<float>(p0.x - 2 * p1.x + p2.x);
        const float cx = static_cast<float>(p3.x + 3 * (p1.x - p2.x) - p0.x);
        const float ay = 3.0f * static_cast<float>(p1.y - p0.y);
        const float by = 3.0f * static_cast<float>(p0.y - 2 * p1.y + p2.y);
        const float cy = static_cast<float>(p3.y + 3 * (p1.y - p2.y) - p0.y);
        for (long long k = 1; k < n; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(n);
            out[count++] = POINT{p0.x + static_cast<LONG>(t * ax + t * t * bx + t * t * t * cx + 0.5f),
                                 p0.y + static_cast<LONG>(t * ay + t * t * by + t * t * t * cy + 0.5f)};
        }
        // The end is copied, not computed, so float rounding cannot open a gap before the next
        // segment.
        out[count++] = p3;
    }
    return segments;
}

std::unique_ptr<POINT[]> CDIB::MakeShapeFromTable(const RECT& rect, const POINT* table, int segments,
                                                  int& count)
{
    count = 0;
    if (!table || segments <= 0)
        return nullptr;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    std::vector<POINT> design(3 * static_cast<std::size_t>(segments) + 1);
    // Table coordinates are in 256ths of the box: 128 lands in the middle of either side.
    for (std::size_t i = 0; i < design.size(); ++i)
        design[i] =
            POINT{rect.left + MulDiv(width, table[i].x, 256), rect.top + MulDiv(height, table[i].y, 256)};
    std::unique_ptr<POINT[]> out = NewPoints(kShapePoints);
    if (!out)
        return nullptr;
    int divisor = 6;
    int done = FlattenShapeBezier(divisor, design.data(), segments, out.get(), count);
    if (done >= segments)
        return out;
    // Scales the divisor by the share of segments that fitted. With 4 of 10 done it becomes (60 +
    // 24 - 6) / 4 = 19. The zero case avoids dividing by zero.
    divisor = done == 0 ? 64 : (6 * segments + 6 * done - 6) / done;
    if (divisor > 2048)
        return nullptr;
    while (FlattenShapeBezier(divisor, design.data(), segments, out.get(), count) < segments) {
        // Each retry flattens from the start, since count is reset. From 64 the doubling reaches
        // 2048, which is still tried; 4096 gives up.
        divisor *= 2;
        if (divisor > 2046 && divisor != 2048)
            return nullptr;
    }
    return out;
}

// Returns null when memory runs out or a design cannot be made to fit; count is meaningful only
// with a non-null result.
std::unique_ptr<POINT[]> CDIB::MakeClipOutline(const RECT& target, const IMAGE_EFFECT& effect, int flags,
                                               int angle, int& count)
{
    count = 0;
    // Brings the angle into 0..359, so -450 becomes 270 and full turns take the unrotated path
    // below.
    angle %= 360;
    if (angle < 0)
        angle += 360;
    const int kind = effect.clipShape;
    const long long fullWidth = static_cast<long long>(target.right) - target.left;
    const long long fullHeight = static_cast<long long>(target.bottom) - target.top;
    RECT r = target;
    // Kind 0 ignores the size and offset percentages and covers the whole target.
    if (kind != 0) {
        const double dx = Inset(fullWidth, effect.clipWidthPct);
        const double dy = Inset(fullHeight, effect.clipHeightPct);
        r = RECT{ToDeviceInt(r.left + dx), ToDeviceInt(r.top + dy), ToDeviceInt(r.right - dx),
                 ToDeviceInt(r.bottom - dy)};
    }
    const double cx = (static_cast<double>(r.left) + r.right) / 2;
    const double cy = (static_cast<double>(r.top) + r.bottom) / 2;
    const double rx = (static_cast<double>(r.right) - r.left) / 2;
    const double ry = (static_cast<double>(r.bottom) - r.top) / 2;
    const double ox = kind != 0 ? Offset(fullWidth, effect.clipOffsetXPct) : 0;
    const double oy = kind != 0 ? Offset(fullHeight, effect.clipOffsetYPct) : 0;
    // With y growing downwards, the negated angle turns the shape counterclockwise on screen: at
    // 90 the top point moves to the left.
    const double a = -angle * kPi / 180;
    const double c = std::cos(a);
    const double s = std::sin(a);

    std::unique_ptr<POINT[]> points;
    Regular regular{};
    if (RegularOf(kind, regular)) {
        points = NewPoints(static_cast<std::size_t>(regular.vertices));
        if (!points)
            return nullptr;
        for (int i = 0; i < regular.vertices; ++i) {
            const double q = (i % 2 == 1) ? regular.innerPct / 100.0 : 1.0;
            const double t = i * 2 * kPi / regular.vertices + regular.startDegrees * kPi / 180;
            const double x = rx * q * std::sin(t) + ox;
            // The offset is added before the rotation, so it turns with the shape around the box
            // centre.
            const double y = -ry * q * std::cos(t) + oy;
            points[i] = angle == 0 ? POINT{Trunc(cx + x), Trunc(cy + y)}
                                   : POINT{Trunc(cx + x * c - y * s), Trunc(cy + x * s + y * c)};
        }
        count = regular.vertices;
    } else {
        const ShapeDesign* design = kind <= kMaxKind ? FindShapeDesign(kind) : nullptr;
        if (design) {
            points = MakeShapeFromTable(r, design->points, design->segments, count);
            if (!points)
                return nullptr;
        } else {
            points = NewPoints(4);
            if (!points)
                return nullptr;
            if (kind == 4) {
                points[0] = POINT{Trunc(cx), r.top};
                points[1] = POINT{r.right, r.bottom};
                points[2] = POINT{r.left, r.bottom};
                count = 3;
            } else {
                points[0] = POINT{r.left, r.top};
                points[1] = POINT{r.right, r.top};
                points[2] = POINT{r.right, r.bottom};
                points[3] = POINT{r.left, r.bottom};
                count = 4;
            }
        }
        // Kind 4's top centre is placed from its exact centre, the others from whole coordinates.
        for (int i = 0; i < count; ++i) {
            const double px = (kind == 4 && i == 0) ? cx : points[i].x;
            const double py = points[i].y;
            if (angle == 0) {
                points[i] = POINT{Trunc(px + ox), Trunc(py + oy)};
                continue;
            }
            const double x = px - cx + ox;
            const double y = py - cy + oy;
            points[i] = POINT{Trunc(cx + x * c - y * s), Trunc(cy + x * s + y * c)};
        }
    }
    for (int i = 0; i < count; ++i) {
        // Mirrors about the box centre without the offset, after rotation, so a shifted shape
        // moves to the opposite side: with cx 50, x 70 becomes 30.
        if (flags & kFlipHorizontal)
            points[i].x = Trunc(cx - (points[i].x - cx));
        if (flags & kFlipVertical)
            points[i].y = Trunc(cy - (points[i].y - cy));
    }
    return points;
}

bool CDIB::MakeClipRegion(platform::Region& rgn, const RECT& target, const IMAGE_EFFECT& effect, int flags,
                          int angle)
{
    int count = 0;
    const std::unique_ptr<POINT[]> outline = MakeClipOutline(target, effect, flags, angle, count);
    if (!outline || count < 3 || !rgn.CreatePolygonRgn(outline.get(), count, ALTERNATE))
        return false;
    // The exclusive-or with the target leaves the target minus the shape, but any part of the
    // shape outside the target stays in the region.
    if (m_invert) {
        platform::Region shape;
        shape.CopyRgn(rgn);
        platform::Region whole;
        whole.CreateRectRgnIndirect(target);
        rgn.CombineRgn(shape, whole, RGN_XOR);
    }
    return true;
}

void CDIB::DrawBorder(platform::DeviceContext& dc, const RECT& target, const IMAGE_EFFECT& effect, int flags,
                      int angle)
{
    platform::Pen pen;
    pen.CreatePen(PS_SOLID, effect.borderWidth, effect.borderColor);
    const platform::Pen oldPen = dc.SelectObject(pen);
    // Saved after the pen is selected, so RestoreDC undoes the hollow brush only; the old pen has
    // to be put back separately.
    const int saved = dc.SaveDC();
    dc.SelectStockObject(HOLLOW_BRUSH);
    int count = 0;
    const std::unique_ptr<POINT[]> outline = MakeClipOutline(target, effect, flags, angle, count);
    if (outline && count >= 3)
        dc.Polygon(outline.get(), count);
    else
        dc.Rectangle(target.left, target.top, target.right, target.bottom);
    dc.RestoreDC(saved);
    dc.SelectObject(oldPen);
}

platform::HGLOBAL CDIB::MakeShapeMaskBitmap(const IMAGE_EFFECT& effect, int width, int height)
{
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 1;
    const RGBQUAD colors[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    platform::GlobalBlock block = DibView::Allocate(header, colors);
    const DibView mask(block.get(), DibView::Bits1);
    if (!mask)
        return nullptr;
    platform::DeviceContext memory;
    platform::Bitmap bitmap;
    if (!memory.CreateCompatibleDC(nullptr) || !bitmap.CreateBitmap(width, height))
        return nullptr;
    memory.SelectObject(bitmap);
    // Without smoothing the edge pixels stay pure black or white, leaving no grey for the
    // threshold below to decide.
    memory.SetAntialiasing(false);
    memory.FillSolidRect(RECT{0, 0, width, height}, RGB(255, 255, 255));
    platform::Region shape;
    // When no region can be made the bitmap stays white, so the mask has index 1 throughout.
    if (MakeClipRegion(shape, RECT{0, 0, width, height}, effect, 0, 0)) {
        memory.SelectClipRgn(&shape);
        memory.FillSolidRect(RECT{0, 0, width, height}, RGB(0, 0, 0));
    }
    // Pending drawing must reach the bitmap before its pixels are read directly.
    memory.Flush();
    const QImage* image = bitmap.Image();
    if (!image || image->height() < height)
        return nullptr;
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image->constScanLine(y));
        BYTE* row = mask.row(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            // Only ones are written here; pixels inside the region keep the zero bits that the
            // block must already contain.
            if (qRed(line[x]) >= 128)
                DibView::SetIndex(row, x, 1, 1);
        }
    }
    // Ownership of the memory block passes to the caller.
    return block.release();
}
