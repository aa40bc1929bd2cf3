// Gradient fills and alpha blending of DeviceContext.
#include "platform/gdi/DeviceContext.h"

#include "platform/gdi/DcState.h"
#include "platform/gdi/DibSource.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace platform {

namespace {

// Shades rectangles and triangles between vertex colours and blends pictures over the device.
// Gradients compute finished pixels and write them through ForEachPixel, which keeps to the clip
// and reaches the raster surfaces. Both AlphaBlend overloads turn their source into a
// premultiplied picture, one by copying another context's pixels, the other by decoding the
// visible part of a DIB, and hand it to BlendImage. That draws it with a painter when the world
// transform turns or there are no pixels to write to directly; otherwise it orients the picture
// and BlendPixels samples it. The limit here is 65536 for either side of a DIB source rectangle.
constexpr long long kMaxBlendSide = 1 << 16;

// Uses the high byte of the 16-bit channels and rounds to nearest: from 0x0000 to 0xFF00 at t =
// 0.25 gives 63.75, stored as 64. Vertex alpha is ignored and the result is opaque.
std::uint32_t Mix(const TRIVERTEX& a, const TRIVERTEX& b, double t)
{
    auto channel = [t](WORD x, WORD y) {
        const double v = (x >> 8) + ((y >> 8) - (x >> 8)) * t;
        return static_cast<std::uint32_t>(std::clamp(static_cast<int>(v + 0.5), 0, 255));
    };
    return 0xFF000000u | (channel(a.Red, b.Red) << 16) | (channel(a.Green, b.Green) << 8) |
           channel(a.Blue, b.Blue);
}

// Calls paint(x, y, row pixel) for every visible device pixel of area.
template <typename F> void ForEachPixel(DcState& st, const QRect& area, F&& paint)
{
    const QRect a = area & st.Bounds();
    if (a.isEmpty())
        return;
    // A surface has its own origin in device space, so rows and columns are shifted by it before
    // indexing. Where surfaces overlap, paint runs once per surface for the same device pixel.
    const std::vector<Surface> surfaces = st.RasterSurfaces(a);
    const raster::PixelClip clip = st.Clip();
    for (int y = a.top(); y <= a.bottom(); ++y) {
        clip.ForEachRun(y, a.left(), a.right() + 1, [&](int x0, int x1) {
            for (const Surface& s : surfaces) {
                const int iy = y - s.origin.y();
                if (iy < 0 || iy >= s.image->height())
                    continue;
                auto* row = reinterpret_cast<std::uint32_t*>(s.image->scanLine(iy));
                // Runs are half-open, [x0, x1), and are cut to the surface's columns so that the
                // row index stays within the scan line.
                for (int x = std::max(x0, s.origin.x()); x < std::min(x1, s.origin.x() + s.image->width());
                     ++x)
                    paint(x, y, row[x - s.origin.x()]);
            }
        });
    }
}

// Rounds outwards and may include an extra column or row, because QRect's second point is
// inclusive: 2.3 to 5.2 gives columns 2 to 6. Callers must therefore still test the pixels
// themselves. Clamping to 2^28 comes before the cast, as converting an out-of-range double to int
// is undefined.
QRect DeviceBounds(const QPolygonF& polygon)
{
    const QRectF box = polygon.boundingRect();
    const double limit = 1 << 28;
    return QRect(QPoint(static_cast<int>(std::clamp(std::floor(box.left()), -limit, limit)),
                        static_cast<int>(std::clamp(std::floor(box.top()), -limit, limit))),
                 QPoint(static_cast<int>(std::clamp(std::ceil(box.right()), -limit, limit)),
                        static_cast<int>(std::clamp(std::ceil(box.bottom()), -limit, limit))));
}

// Maps pixel centres back to logical space and tests them there, so flipped axes and a turning
// world transform need no separate case. A mapping without an inverse or an empty rectangle paints
// nothing.
void FillGradientRect(DcState& st, const TRIVERTEX& ul, const TRIVERTEX& lr, bool vertical)
{
    const QTransform toDevice = st.LogicalToDevice();
    bool invertible = false;
    const QTransform toLogical = toDevice.inverted(&invertible);
    if (!invertible)
        return;
    const double left = std::min(ul.x, lr.x);
    const double right = std::max(ul.x, lr.x);
    const double top = std::min(ul.y, lr.y);
    const double bottom = std::max(ul.y, lr.y);
    if (right <= left || bottom <= top)
        return;
    // The parameter t grows from the smaller coordinate, so the colours must follow position
    // rather than vertex role. A vertical gradient with ul.y = 100 and lr.y = 0 starts from lr.
    const TRIVERTEX& first = (vertical ? ul.y <= lr.y : ul.x <= lr.x) ? ul : lr;
    const TRIVERTEX& second = &first == &ul ? lr : ul;
    const QPolygonF corners = toDevice.map(QPolygonF(QRectF(QPointF(left, top), QPointF(right, bottom))));
    ForEachPixel(st, DeviceBounds(corners), [&](int x, int y, std::uint32_t& pixel) {
        const QPointF l = toLogical.map(QPointF(x + 0.5, y + 0.5));
        // The right and bottom edges are excluded, so rectangles sharing an edge do not both paint
        // a pixel centred on it, and t stays below 1.
        if (l.x() < left || l.x() >= right || l.y() < top || l.y() >= bottom)
            return;
        const double t = vertical ? (l.y() - top) / (bottom - top) : (l.x() - left) / (right - left);
        pixel = Mix(first, second, t);
    });
}

void FillGradientTriangle(DcState& st, const TRIVERTEX& a, const TRIVERTEX& b, const TRIVERTEX& c)
{
    const QTransform toDevice = st.LogicalToDevice();
    const QPointF pa = toDevice.map(QPointF(a.x, a.y));
    const QPointF pb = toDevice.map(QPointF(b.x, b.y));
    const QPointF pc = toDevice.map(QPointF(c.x, c.y));
    // Twice the signed area. Dividing by it below cancels the sign, so either winding order works;
    // corners in a line would divide by almost zero and are skipped.
    const double area = (pb.x() - pa.x()) * (pc.y() - pa.y()) - (pc.x() - pa.x()) * (pb.y() - pa.y());
    if (std::abs(area) < 1e-9)
        return;
    auto channel = [](WORD va, WORD vb, WORD vc, double wa, double wb, double wc) {
        const double v = (va >> 8) * wa + (vb >> 8) * wb + (vc >> 8) * wc;
        return static_cast<std::uint32_t>(std::clamp(static_cast<int>(v + 0.5), 0, 255));
    };
    ForEachPixel(st, DeviceBounds(QPolygonF({pa, pb, pc})), [&](int x, int y, std::uint32_t& pixel) {
        const QPointF p(x + 0.5, y + 0.5);
        // Barycentric weights of the pixel centre. For corners (0,0), (10,0), (0,10) the area term
        // is 100, and pixel (2,3), centred at (2.5,3.5), gets 0.40, 0.25 and 0.35. A negative
        // weight means outside; a centre exactly on an edge is painted, so of two triangles
        // sharing it the later one wins.
        const double wa = ((pb.x() - p.x()) * (pc.y() - p.y()) - (pc.x() - p.x()) * (pb.y() - p.y())) / area;
        const double wb = ((pc.x() - p.x()) * (pa.y() - p.y()) - (pa.x() - p.x()) * (pc.y() - p.y())) / area;
        const double wc = 1 - wa - wb;
        if (wa < 0 || wb < 0 || wc < 0)
            return;
        pixel = 0xFF000000u | (channel(a.Red, b.Red, c.Red, wa, wb, wc) << 16) |
                (channel(a.Green, b.Green, c.Green, wa, wb, wc) << 8) |
                channel(a.Blue, b.Blue, c.Blue, wa, wb, wc);
    });
}

// The pixels of visible (a rectangle within the DIB) as premultiplied ARGB; a 32-bit BI_RGB DIB brings
// its fourth byte.
QImage PremultipliedFromDib(const raster::DibSource& dib, const void* bits, const BITMAPINFO* info,
                            const QRect& visible)
{
    QImage out(visible.size(), QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return {};
    std::vector<int> columns(visible.width());
    for (int i = 0; i < visible.width(); ++i)
        columns[i] = visible.left() + i;
    // Only this layout has its fourth byte read as alpha. The colour bytes are taken as already
    // multiplied by it and are not scaled here.
    const bool withAlpha = dib.BitCount() == 32 && info->bmiHeader.biCompression == BI_RGB;
    const std::size_t stride = DibRowBytes(dib.Width(), 32);
    for (int r = 0; r < visible.height(); ++r) {
        auto* row = reinterpret_cast<std::uint32_t*>(out.scanLine(r));
        const int y = visible.top() + r;
        if (!dib.DecodeRow(y, columns.data(), visible.width(), row)) {
            // A row that cannot be decoded becomes zeros, which leave the destination unchanged
            // under per-pixel alpha.
            std::fill(row, row + visible.width(), 0u);
            continue;
        }
        if (!withAlpha)
            continue;
        // y counts from the top, while a bottom-up DIB stores its last row first: with height 10,
        // row 0 is stored row 9.
        const int stored = dib.BottomUp() ? dib.Height() - 1 - y : y;
        const auto* raw = static_cast<const std::uint8_t*>(bits) + stored * stride;
        for (int i = 0; i < visible.width(); ++i)
            row[i] = (row[i] & 0xFFFFFFu) | (std::uint32_t(raw[4 * columns[i] + 3]) << 24);
    }
    return out;
}

// The part [from, to) of a source span of length n starting at start, as the matching part of the
// destination span at d of extent e.
std::pair<int, int> DestinationPart(int d, int e, int start, int n, int from, int to)
{
    const auto at = [&](long long s) {
        const double v = d + static_cast<double>(s - start) * e / n;
        return static_cast<int>(std::clamp(std::round(v), double(INT32_MIN), double(INT32_MAX)));
    };
    const int a = at(from);
    return {a, at(to) - a};
}

// Blends picture (premultiplied) over the device rectangle with the constant alpha.
void BlendPixels(DcState& st, const QImage& picture, const QRect& dst, BLENDFUNCTION blend)
{
    const int constant = blend.SourceConstantAlpha;
    const bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
    const int w = picture.width();
    const int h = picture.height();
    ForEachPixel(st, dst, [&](int x, int y, std::uint32_t& pixel) {
        // Picks the source pixel under the destination pixel's centre: two columns stretched over
        // four give 0, 0, 1, 1. The result stays below w because x lies within dst, and the 64-bit
        // factors keep the product from overflowing.
        const int sx = static_cast<int>(((2LL * (x - dst.left()) + 1) * w) / (2LL * dst.width()));
        const int sy = static_cast<int>(((2LL * (y - dst.top()) + 1) * h) / (2LL * dst.height()));
        const std::uint32_t s = reinterpret_cast<const std::uint32_t*>(picture.constScanLine(sy))[sx];
        const int alpha = perPixel ? int(s >> 24) : 255;
        const int a = alpha * constant / 255;
        auto channel = [&](int shift) {
            // The source is premultiplied, so it is scaled by the constant alone, while the
            // destination is weighted by the combined alpha. With alpha 128, constant 128, source
            // 100 and destination 200, a is 64 and the sum is 50 + 149 = 199. The clamp catches
            // colours larger than their alpha allows.
            const int sc = int((s >> shift) & 0xFF) * constant / 255;
            const int dc = int((pixel >> shift) & 0xFF);
            return static_cast<std::uint32_t>(std::clamp(sc + dc * (255 - a) / 255, 0, 255)) << shift;
        };
        pixel = 0xFF000000u | channel(16) | channel(8) | channel(0);
    });
}

} // namespace

bool DeviceContext::GradientFill(const TRIVERTEX* vertices, UINT vertexCount, const void* mesh,
                                 UINT meshCount, DWORD mode)
{
    DcState& st = *m_dc;
    if (!vertices || !mesh || mode > GRADIENT_FILL_TRIANGLE)
        return false;
    if (st.recording)
        st.Log("GradientFill " + std::to_string(meshCount) + " mode=" + std::to_string(mode));
    // Indices are checked as the mesh is walked, so a bad one returns false with the earlier
    // elements already painted.
    for (UINT i = 0; i < meshCount; ++i) {
        if (mode == GRADIENT_FILL_TRIANGLE) {
            const auto& t = static_cast<const GRADIENT_TRIANGLE*>(mesh)[i];
            if (t.Vertex1 >= vertexCount || t.Vertex2 >= vertexCount || t.Vertex3 >= vertexCount)
                return false;
            FillGradientTriangle(st, vertices[t.Vertex1], vertices[t.Vertex2], vertices[t.Vertex3]);
            continue;
        }
        const auto& r = static_cast<const GRADIENT_RECT*>(mesh)[i];
        if (r.UpperLeft >= vertexCount || r.LowerRight >= vertexCount)
            return false;
        FillGradientRect(st, vertices[r.UpperLeft], vertices[r.LowerRight], mode == GRADIENT_FILL_RECT_V);
    }
    return true;
}

bool DeviceContext::AlphaBlend(int x, int y, int width, int height, const DeviceContext* source, int xSrc,
                               int ySrc, int widthSrc, int heightSrc, BLENDFUNCTION blend)
{
    const QImage* pixels = source ? source->m_dc->Pixels() : nullptr;
    if (!pixels || pixels->isNull() || widthSrc <= 0 || heightSrc <= 0)
        return false;
    const QPoint origin = source->m_dc->ToDevice(xSrc, ySrc);
    // The source rectangle goes through the source context's own mapping. The mapped corner is
    // exclusive but QRect's is inclusive, hence the one taken off; normalizing orders the sides
    // when that mapping runs backwards.
    const QPoint corner = source->m_dc->ToDevice(xSrc + widthSrc, ySrc + heightSrc);
    const QRect src = QRect(origin, corner - QPoint(1, 1)).normalized();
    // Unlike the DIB overload, a source rectangle reaching outside the pixels is refused rather
    // than cut.
    if (!QRect(QPoint(0, 0), pixels->size()).contains(src))
        return false;
    const QImage::Format format =
        pixels->hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    // Going through RGB32 gives an image without an alpha channel full alpha. The copy also
    // detaches the picture, so source and destination may be the same context.
    QImage picture =
        pixels->copy(src).convertToFormat(format).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return BlendImage(x, y, width, height, picture, blend);
}

bool DeviceContext::AlphaBlend(int x, int y, int width, int height, const void* bits, const BITMAPINFO* info,
                               int xSrc, int ySrc, int widthSrc, int heightSrc, BLENDFUNCTION blend)
{
    if (!bits || !info || widthSrc <= 0 || heightSrc <= 0 || widthSrc > kMaxBlendSide ||
        heightSrc > kMaxBlendSide)
        return false;
    raster::DibSource dib;
    if (!dib.Init(info, bits, DIB_RGB_COLORS))
        return false;
    // Only the source within the bitmap is read, onto the part of the destination it covers: a source
    // rectangle far outside a small bitmap allocates nothing for what is not there.
    const QRect src(xSrc, ySrc, widthSrc, heightSrc);
    const QRect visible = src & QRect(0, 0, dib.Width(), dib.Height());
    if (visible.isEmpty())
        return false;
    const auto [dx, dw] = DestinationPart(x, width, src.left(), src.width(), visible.left(), visible.right() + 1);
    const auto [dy, dh] =
        DestinationPart(y, height, src.top(), src.height(), visible.top(), visible.bottom() + 1);
    // A part that rounds to no width or height counts as success, whereas BlendImage refuses a
    // zero extent.
    if (dw == 0 || dh == 0)
        return true;
    const QImage picture = PremultipliedFromDib(dib, bits, info, visible);
    return !picture.isNull() && BlendImage(dx, dy, dw, dh, picture, blend);
}

// Negative extents are allowed and mirror the picture; blend operations other than AC_SRC_OVER
// fail.
bool DeviceContext::BlendImage(int x, int y, int width, int height, const QImage& picture,
                               BLENDFUNCTION blend)
{
    DcState& st = *m_dc;
    if (blend.BlendOp != AC_SRC_OVER || picture.isNull() || width == 0 || height == 0)
        return false;
    if (st.recording)
        st.Log("AlphaBlend " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) +
               "," + std::to_string(height) + " alpha=" + std::to_string(blend.SourceConstantAlpha));
    if (st.WorldTurns() || !st.Pixels()) {
        QPainter own;
        QPainter* p = nullptr;
        if (!st.BeginDirect(own, p))
            return false;
        const QTransform toLogical =
            QTransform::fromScale(double(width) / picture.width(), double(height) / picture.height()) *
            QTransform::fromTranslate(x, y);
        // Qt applies the left factor first: picture pixels to the logical rectangle, then to
        // device units, then the painter's existing transform. A 50-pixel picture at x = 20 with
        // width 100 is scaled by 2, so its right edge lands at logical 120.
        p->setTransform(toLogical * st.LogicalToDevice() * p->transform());
        p->setOpacity(blend.SourceConstantAlpha / 255.0);
        p->drawImage(QPointF(0, 0), (blend.AlphaFormat & AC_SRC_ALPHA)
                                        ? picture
                                        : picture.convertToFormat(QImage::Format_RGB32));
        st.EndDirect(own, p);
        return true;
    }
    const QPoint a = st.ToDevice(x, y);
    const QPoint b = st.ToDevice(x + width, y + height);
    // BlendPixels needs an ordered rectangle, so a reversed direction, from a negative extent or a
    // flipped axis, is moved into the picture instead.
    QImage oriented = picture.mirrored(b.x() < a.x(), b.y() < a.y());
    const QRect dst = QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                            QSize(std::abs(b.x() - a.x()), std::abs(b.y() - a.y())));
    if (dst.isEmpty())
        return true;
    BlendPixels(st, oriented, dst, blend);
    return true;
}

} // namespace platform
