#include "image/DIB.h"

#include "image/DibFunctions.h"
#include "image/DibView.h"
#include "platform/geometry/Geometry.h"
#include "platform/math/MulDiv.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <tuple>
#include <utility>
#include <vector>

using platform::GlobalBlock;
using platform::HGLOBAL;

namespace {

// A new block with src's header and colour table, the header's width and height replaced.
GlobalBlock NewLike(const DibView& src, int width, int height)
{
    BITMAPINFOHEADER header = *src.header();
    header.biWidth = width;
    header.biHeight = height;
    return DibView::Allocate(header, src.colors());
}

template <int Bytes> void MirrorRowBytes(const BYTE* src, BYTE* dst, int width)
{
    const BYTE* s = src + static_cast<std::size_t>(width - 1) * Bytes;
    for (int x = 0; x < width; ++x, s -= Bytes, dst += Bytes)
        std::memcpy(dst, s, Bytes);
}

void MirrorRow(const BYTE* src, BYTE* dst, int width, int bits)
{
    switch (bits) {
    case 8:
        MirrorRowBytes<1>(src, dst, width);
        break;
    case 24:
        MirrorRowBytes<3>(src, dst, width);
        break;
    default:
        for (int x = 0; x < width; ++x)
            DibView::SetIndex(dst, x, bits, DibView::IndexAt(src, width - 1 - x, bits));
        break;
    }
}

// Target row i takes source column (reverseColumn ? sw - 1 - i : i); target column j takes source row
// (reverseRow ? sh - 1 - j : j). Worked in square tiles so that the source rows a tile reads stay in cache.
template <int Bytes>
void Rotate90Bytes(const DibView& src, const DibView& dst, bool reverseColumn, bool reverseRow)
{
    constexpr int kTile = 64;
    const int sw = src.width();
    const int sh = src.height();
    const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(src.rowBytes());
    const std::ptrdiff_t rowStep = reverseRow ? -stride : stride;
    for (int i0 = 0; i0 < sw; i0 += kTile) {
        const int i1 = std::min(i0 + kTile, sw);
        for (int j0 = 0; j0 < sh; j0 += kTile) {
            const int j1 = std::min(j0 + kTile, sh);
            const int firstRow = reverseRow ? sh - 1 - j0 : j0;
            for (int i = i0; i < i1; ++i) {
                const int column = reverseColumn ? sw - 1 - i : i;
                const BYTE* s = src.row(firstRow) + static_cast<std::ptrdiff_t>(column) * Bytes;
                BYTE* d = dst.row(i) + static_cast<std::ptrdiff_t>(j0) * Bytes;
                for (int j = j0; j < j1; ++j, s += rowStep, d += Bytes)
                    std::memcpy(d, s, Bytes);
            }
        }
    }
}

void Rotate90Indexed(const DibView& src, const DibView& dst, bool reverseColumn, bool reverseRow)
{
    const int sw = src.width();
    const int sh = src.height();
    const int bits = src.bitCount();
    for (int i = 0; i < sw; ++i) {
        const int column = reverseColumn ? sw - 1 - i : i;
        BYTE* d = dst.row(i);
        for (int j = 0; j < sh; ++j)
            DibView::SetIndex(d, j, bits,
                              DibView::IndexAt(src.row(reverseRow ? sh - 1 - j : j), column, bits));
    }
}

// The index of the first white (or black) colour-table entry, 0 when there is none.
int FillIndex(const DibView& view, bool black)
{
    const BYTE level = black ? 0 : 255;
    const RGBQUAD* colors = view.colors();
    const int n = std::min(view.numColors(), 256);
    for (int i = 0; i < n; ++i) {
        if (colors[i].rgbRed == level && colors[i].rgbGreen == level && colors[i].rgbBlue == level)
            return i;
    }
    return 0;
}

// Source position of each turned coordinate: MulDiv(v, size, virtualSize) when that lies on the
// source of size, taken through the stretch onto the real source; -1 off the source, also for any
// coordinate beyond [-reach, virtualSize + reach]. Worked out ahead for the coordinates [lo, hi] a turn
// reads, at need for any other: a stretch far larger than the corner kept needs no table of its size.
class ScaleTable
{
public:
    ScaleTable(int reach, std::int64_t lo, std::int64_t hi, int size, int virtualSize, NearestIndex stretch)
        : m_reach(reach), m_size(size), m_virtualSize(virtualSize), m_stretch(stretch)
    {
        const std::int64_t first = std::max<std::int64_t>(lo, -std::int64_t{reach});
        const std::int64_t last = std::min<std::int64_t>(hi, std::int64_t{virtualSize} + reach);
        m_first = static_cast<int>(std::min(first, last + 1));
        m_map.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, last - first + 1)));
        for (std::size_t k = 0; k < m_map.size(); ++k)
            m_map[k] = Work(m_first + static_cast<int>(k));
    }
    int operator()(int v) const
    {
        const std::int64_t k = static_cast<std::int64_t>(v) - m_first;
        return k >= 0 && k < static_cast<std::int64_t>(m_map.size()) ? m_map[static_cast<std::size_t>(k)]
                                                                     : Work(v);
    }

private:
    int Work(int v) const
    {
        if (v < -m_reach || static_cast<std::int64_t>(v) > static_cast<std::int64_t>(m_virtualSize) + m_reach)
            return -1;
        const int s = platform::MulDiv(v, m_size, m_virtualSize);
        return s >= 0 && s < m_size ? m_stretch(s) : -1;
    }

    int m_reach;
    int m_size;
    int m_virtualSize;
    NearestIndex m_stretch;
    int m_first = 0;
    std::vector<int> m_map;
};

// One pixel of a row of bits per pixel, column from of source to column to of target.
void CopyPixel(const BYTE* source, int from, BYTE* target, int to, int bits)
{
    switch (bits) {
    case 24:
        std::memcpy(target + 3 * static_cast<std::ptrdiff_t>(to),
                    source + 3 * static_cast<std::ptrdiff_t>(from), 3);
        break;
    case 8:
        target[to] = source[from];
        break;
    default:
        DibView::SetIndex(target, to, bits, DibView::IndexAt(source, from, bits));
        break;
    }
}

// ToDeviceInt with the common case inline: turning an image calls this twice a pixel.
LONG HeldToDevice(double v)
{
    return std::abs(v) < kDeviceLimit ? static_cast<LONG>(v) : ToDeviceInt(v);
}

// RotateAbout's turn without its wide-value guard, for a box whose every turned point lies well within
// the int range (decided once a picture). The column's products are kept and the row's taken once a
// row; each sum is made in the same order and truncated alike, so the points are the same to the bit.
// That holds because this file is built without floating-point contraction (CMakeLists.txt): fused
// into one multiply-add where the target has one, RotateAbout's products would round differently.
class PlainTurn
{
public:
    PlainTurn(double cos, double sin, const RECT& box, int cx, int cy)
        : m_cx(cx), m_cy(cy), m_cos(cos), m_sin(sin)
    {
        const std::int64_t corner =
            std::max({std::abs(std::int64_t{box.left}), std::abs(std::int64_t{box.right}),
                      std::abs(std::int64_t{box.top}), std::abs(std::int64_t{box.bottom})});
        const std::int64_t centre = std::max(std::abs(std::int64_t{cx}), std::abs(std::int64_t{cy}));
        if (4.0 * static_cast<double>(corner + centre) >= kDeviceLimit || box.right < box.left)
            return;
        const auto width = static_cast<std::size_t>(box.right - box.left);
        m_xCos.reserve(width);
        m_xSin.reserve(width);
        for (int x = box.left; x < box.right; ++x) {
            const double dx = x - cx;
            m_xCos.push_back(dx * m_cos);
            m_xSin.push_back(dx * m_sin);
        }
        m_within = true;
    }
    explicit operator bool() const { return m_within; }
    void StartRow(int y)
    {
        const double dy = y - m_cy;
        m_yCos = dy * m_cos;
        m_ySin = dy * m_sin;
    }
    // The turned point of the box's column-th column on the current row.
    POINT At(int column) const
    {
        const auto k = static_cast<std::size_t>(column);
        return POINT{static_cast<LONG>(m_xCos[k] - m_ySin + m_cx),
                     static_cast<LONG>(m_yCos + m_xSin[k] + m_cy)};
    }

private:
    int m_cx;
    int m_cy;
    double m_cos;
    double m_sin;
    std::vector<double> m_xCos;
    std::vector<double> m_xSin;
    double m_yCos = 0.0;
    double m_ySin = 0.0;
    bool m_within = false;
};

} // namespace

void CDIB::SetRotation(double degrees)
{
    m_angle = degrees * std::numbers::pi / 180.0;
    m_cos = std::cos(m_angle);
    m_sin = std::sin(m_angle);
}

POINT CDIB::RotateAbout(int x, int y, int cx, int cy) const
{
    // A damaged box reaches past the int range: the turned corner is held to the device's numbers.
    const double dx = double(x) - cx;
    const double dy = double(y) - cy;
    return POINT{HeldToDevice(dx * m_cos - dy * m_sin + cx), HeldToDevice(dy * m_cos + dx * m_sin + cy)};
}

void CDIB::RotateRectBounds(RECT& rect) const
{
    // The centre of two ints always fits one; their sum does not.
    const int cx = static_cast<int>((std::int64_t{rect.left} + rect.right + 1) / 2);
    const int cy = static_cast<int>((std::int64_t{rect.top} + rect.bottom + 1) / 2);
    const POINT corners[4] = {
        RotateAbout(rect.left, rect.top, cx, cy),
        RotateAbout(rect.right, rect.top, cx, cy),
        RotateAbout(rect.right, rect.bottom, cx, cy),
        RotateAbout(rect.left, rect.bottom, cx, cy),
    };
    RECT box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const POINT& p : corners) {
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    rect = box;
}

HGLOBAL CDIB::FlipDib(HGLOBAL hDib, int flags)
{
    DibView src(hDib, DibView::Standard);
    if (!src)
        return nullptr;
    GlobalBlock block = NewLike(src, src.width(), src.height());
    DibView dst(block.get(), DibView::Standard);
    if (!dst)
        return nullptr;
    std::memcpy(dst.header(), src.header(), src.pixelOffset());
    const bool mirror = (flags & kFlipHorizontal) != 0;
    const bool upsideDown = (flags & kFlipVertical) != 0;
    const int height = src.height();
    for (int r = 0; r < height; ++r) {
        const BYTE* from = src.row(upsideDown ? height - 1 - r : r);
        if (mirror)
            MirrorRow(from, dst.row(r), src.width(), src.bitCount());
        else
            std::memcpy(dst.row(r), from, src.rowBytes());
    }
    return block.release();
}

HGLOBAL CDIB::RotateDib90(HGLOBAL hDib, int flags, int angle)
{
    DibView src(hDib, DibView::Standard);
    if (!src)
        return nullptr;
    GlobalBlock block = NewLike(src, src.height(), src.width());
    DibView dst(block.get(), DibView::Standard);
    if (!dst)
        return nullptr;
    dst.header()->biSizeImage = 0;
    const bool upToHalf = angle <= 180;
    const bool topBottom = (flags & kFlipVertical) != 0;
    const bool leftRight = (flags & kFlipHorizontal) != 0;
    const bool reverseColumn = (topBottom && upToHalf) || (!topBottom && !upToHalf);
    const bool reverseRow = (!leftRight && upToHalf) || (leftRight && !upToHalf);
    switch (src.bitCount()) {
    case 8:
        Rotate90Bytes<1>(src, dst, reverseColumn, reverseRow);
        break;
    case 24:
        Rotate90Bytes<3>(src, dst, reverseColumn, reverseRow);
        break;
    default:
        Rotate90Indexed(src, dst, reverseColumn, reverseRow);
        break;
    }
    return block.release();
}

HGLOBAL CDIB::RotateDibAny(HGLOBAL hDib, const RECT& target, int flags, int angle, bool fillBlack, SIZE keep)
{
    DibView src(hDib, DibView::Standard);
    if (!src)
        return nullptr;
    return TurnAny(src, SIZE{src.width(), src.height()}, target, flags, angle, fillBlack, keep);
}

HGLOBAL CDIB::TurnAny(const DibView& src, SIZE stretch, const RECT& target, int flags, int angle,
                      bool fillBlack, SIZE keep)
{
    const std::int64_t targetWidth = std::abs(static_cast<std::int64_t>(target.right) - target.left);
    const std::int64_t targetHeight = std::abs(static_cast<std::int64_t>(target.bottom) - target.top);
    if (targetWidth == 0 || targetHeight == 0)
        return nullptr;
    const int w = stretch.cx;
    const int h = stretch.cy;

    // A virtual source of the target's shape; the turned image is sampled back into the real source.
    const double ratio = static_cast<double>(targetHeight) / static_cast<double>(targetWidth);
    int virtualWidth = w;
    int virtualHeight = h;
    if (static_cast<double>(h) / w >= ratio)
        virtualHeight = std::max(2, static_cast<int>(ratio * w + 0.5));
    else
        virtualWidth = std::max(2, static_cast<int>(h / ratio + 0.5));

    SetRotation(-angle);
    RECT box{0, 0, virtualWidth, virtualHeight};
    RotateRectBounds(box);
    const int wholeWidth = box.right - box.left;
    const int wholeHeight = box.bottom - box.top;
    // Only the kept corner is made: the top-left as shown, the last rows of the bottom-up block.
    const int boxWidth = std::min<LONG>(wholeWidth, std::max<LONG>(1, keep.cx));
    const int boxHeight = std::min<LONG>(wholeHeight, std::max<LONG>(1, keep.cy));
    box.top = box.bottom - boxHeight;
    box.right = box.left + boxWidth;
    GlobalBlock block = NewLike(src, boxWidth, boxHeight);
    DibView dst(block.get(), DibView::Standard);
    if (!dst)
        return nullptr;

    const int bits = src.bitCount();
    const int fillIndex = bits == 24 ? 0 : FillIndex(src, fillBlack);
    const BYTE fillByte = bits == 24 ? (fillBlack ? 0 : 255) : static_cast<BYTE>(fillIndex);
    if (bits == 8 || bits == 24) {
        for (int r = 0; r < boxHeight; ++r)
            std::memset(dst.row(r), fillByte, static_cast<std::size_t>(boxWidth) * (bits / 8));
    }

    const int cx = (virtualWidth + 1) / 2;
    const int cy = (virtualHeight + 1) / 2;
    // Every turned coordinate lies within the box's extent of the centre; flips keep it there too.
    const int reach = wholeWidth + wholeHeight + 2;
    // Those of the kept corner lie within its turned corners', give or take their truncation.
    const POINT corners[4] = {RotateAbout(box.left, box.top, cx, cy), RotateAbout(box.right, box.top, cx, cy),
                              RotateAbout(box.right, box.bottom, cx, cy),
                              RotateAbout(box.left, box.bottom, cx, cy)};
    auto reads = [&corners](LONG POINT::*axis, bool flipped, int side) {
        std::int64_t lo = corners[0].*axis;
        std::int64_t hi = lo;
        for (const POINT& p : corners) {
            lo = std::min<std::int64_t>(lo, p.*axis);
            hi = std::max<std::int64_t>(hi, p.*axis);
        }
        if (flipped)
            std::tie(lo, hi) = std::pair{side - 1 - hi, side - 1 - lo};
        return std::pair{lo - 2, hi + 2};
    };
    const auto [left, right] = reads(&POINT::x, (flags & kFlipHorizontal) != 0, virtualWidth);
    const auto [top, bottom] = reads(&POINT::y, (flags & kFlipVertical) != 0, virtualHeight);
    const ScaleTable columns(reach, left, right, w, virtualWidth, NearestIndex(w, src.width()));
    const ScaleTable rows(reach, top, bottom, h, virtualHeight, NearestIndex(h, src.height()));
    PlainTurn plain(m_cos, m_sin, box, cx, cy);
    for (int r = 0; r < boxHeight; ++r) {
        BYTE* to = dst.row(r);
        plain.StartRow(r + box.top);
        for (int i = 0; i < boxWidth; ++i) {
            POINT p = plain ? plain.At(i) : RotateAbout(i + box.left, r + box.top, cx, cy);
            if (flags & kFlipHorizontal)
                p.x = virtualWidth - p.x - 1;
            if (flags & kFlipVertical)
                p.y = virtualHeight - p.y - 1;
            const int sx = columns(p.x);
            const int sy = rows(p.y);
            if (sx >= 0 && sy >= 0)
                CopyPixel(src.row(sy), sx, to, i, bits);
            else if (bits != 8 && bits != 24)
                DibView::SetIndex(to, i, bits, fillIndex);
        }
    }
    return block.release();
}

HGLOBAL CDIB::StretchTurnCorner(HGLOBAL hDib, SIZE stretch, int angle, bool fillBlack, SIZE keep)
{
    DibView src(hDib, DibView::Standard);
    if (!src || stretch.cx < 1 || stretch.cy < 1 || stretch.cx > kMaxStretch || stretch.cy > kMaxStretch)
        return nullptr;
    angle %= 360;
    if (angle < 0)
        angle += 360;
    const int w = stretch.cx;
    const int h = stretch.cy;
    if (angle % 90 != 0)
        return TurnAny(src, stretch, RECT{0, 0, w, h}, 0, angle, fillBlack, keep);

    // A right angle moves whole rows and columns: each kept pixel shows one of the stretch, as FlipDib
    // and RotateDib90 place them, and that one shows the source's nearest.
    const bool across = angle == 90 || angle == 270;
    const int turnedWidth = across ? h : w;
    const int turnedHeight = across ? w : h;
    const int width = std::min<LONG>(turnedWidth, std::max<LONG>(1, keep.cx));
    const int height = std::min<LONG>(turnedHeight, std::max<LONG>(1, keep.cy));
    GlobalBlock block = NewLike(src, width, height);
    DibView dst(block.get(), DibView::Standard);
    if (!dst)
        return nullptr;
    const NearestIndex columnOf(w, src.width());
    const NearestIndex rowOf(h, src.height());
    // Along a kept row: the source's column (upright) or row (across) of each pixel.
    std::vector<int> along(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
        const int placed = angle == 0     ? columnOf(x)
                           : angle == 180 ? columnOf(w - 1 - x)
                           : angle == 90  ? rowOf(h - 1 - x)
                                          : rowOf(x);
        along[static_cast<std::size_t>(x)] = placed;
    }
    const int bits = src.bitCount();
    const int skipped = turnedHeight - height;
    for (int r = 0; r < height; ++r) {
        const int t = r + skipped;
        BYTE* to = dst.row(r);
        if (!across) {
            const BYTE* from = src.row(angle == 0 ? rowOf(t) : rowOf(h - 1 - t));
            for (int x = 0; x < width; ++x)
                CopyPixel(from, along[static_cast<std::size_t>(x)], to, x, bits);
        } else {
            const int column = angle == 90 ? columnOf(t) : columnOf(w - 1 - t);
            for (int x = 0; x < width; ++x)
                CopyPixel(src.row(along[static_cast<std::size_t>(x)]), column, to, x, bits);
        }
    }
    return block.release();
}

HGLOBAL CDIB::GetTransformed(RECT& rect, int flags, int angle, bool useCache, bool fillBlack)
{
    flags &= kFlipHorizontal | kFlipVertical;
    angle %= 360;
    if (angle < 0)
        angle += 360;
    if (angle != 0 && flags == (kFlipHorizontal | kFlipVertical)) {
        angle = (angle + 180) % 360;
        flags = 0;
    }
    const int width = static_cast<int>(static_cast<std::int64_t>(rect.right) - rect.left);
    const int height = static_cast<int>(static_cast<std::int64_t>(rect.bottom) - rect.top);

    HGLOBAL result = nullptr;
    if (angle == 0 || angle == 180) {
        if (angle == 180)
            flags ^= kFlipHorizontal | kFlipVertical;
        if (flags != 0) {
            result = FindCached(width, height, flags, angle, useCache);
            if (!result)
                result = FlipDib(m_hDib, flags);
        }
    } else if (angle == 90 || angle == 270) {
        const std::int64_t left = (static_cast<std::int64_t>(rect.left) + rect.right + 1) / 2 - height / 2;
        const std::int64_t top = (static_cast<std::int64_t>(rect.top) + rect.bottom + 1) / 2 - width / 2;
        rect = RECT{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(left + height),
                    static_cast<LONG>(top + width)};
        result = FindCached(width, height, flags, angle, useCache);
        if (!result)
            result = RotateDib90(m_hDib, flags, angle);
    } else {
        const RECT target = rect;
        SetRotation(-angle);
        RotateRectBounds(rect);
        result = FindCached(width, height, flags, angle, useCache);
        if (!result)
            result = RotateDibAny(m_hDib, target, flags, angle, fillBlack);
    }

    if (useCache) {
        if (result != m_hCache)
            platform::GlobalFree(m_hCache);
        m_hCache = result;
        m_cacheWidth = width;
        m_cacheHeight = height;
        m_cacheFlags = flags;
        m_cacheAngle = angle;
    }
    return result;
}

HGLOBAL CDIB::FindCached(int width, int height, int flags, int angle, bool useCache)
{
    if (useCache && m_hCache && width == m_cacheWidth && height == m_cacheHeight && flags == m_cacheFlags &&
        angle == m_cacheAngle)
        return m_hCache;
    ClearCache();
    return nullptr;
}

void CDIB::ClearCache()
{
    m_hCache = platform::GlobalFree(m_hCache);
    m_cacheWidth = 1;
    m_cacheHeight = 1;
    m_cacheFlags = 0;
    m_cacheAngle = 0;
}
