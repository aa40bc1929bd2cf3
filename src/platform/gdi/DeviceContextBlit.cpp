// Blits, DIB transfers and GetDIBits of DeviceContext.
#include "platform/gdi/DeviceContext.h"

#include "platform/gdi/DcState.h"
#include "platform/gdi/DibSource.h"
#include "platform/gdi/SmoothRows.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace platform {

namespace {

// Limit for one side or offset of a source rectangle, 1048576 pixels. The values are compared with
// it as 64-bit numbers or DWORDs before they are narrowed to int, so neither the casts nor the
// QRect arithmetic can overflow.
constexpr long long kMaxSide = 1 << 20;

// Both rectangles are ordered, so direction lives only in the two flags. They say how source and
// destination lie relative to each other: a flip on both sides cancels out.
struct BlitSpec
{
    QRect dst; // device pixels, ordered
    bool mirrorX = false;
    bool mirrorY = false;
    // May reach outside the picture; the drawing code skips the pixels that do not exist. It stays
    // empty for operations that use no source.
    QRect src; // source pixels counted from the top, ordered
};

// The source pixel of destination pixel i of n: the one under the destination pixel's centre, so a
// stretch without blending samples the picture evenly and a mirrored one takes the same pixels in
// reverse order.
int SourceIndex(int i, int n, int srcStart, int srcLength, bool mirror)
{
    // Doubling keeps the half-pixel centre in integers, and 64 bits keep the product from
    // overflowing. Stretching 2 pixels to 4 gives 0, 0, 1, 1; shrinking 4 to 2 gives 1, 3, or 3, 1
    // when mirrored. For i from 0 to n - 1 the result stays inside the source range. n must not be
    // 0.
    const long long k = mirror ? n - 1 - i : i;
    return srcStart + static_cast<int>(((2 * k + 1) * srcLength) / (2LL * n));
}

// The pattern of the selected brush at a device pixel; hatch gaps take the background colour.
struct Pattern
{
    Brush brush;
    // color and back are already converted to pixels, once per blit, while textColor and backColor
    // stay COLORREF because PatternPixel takes them in that form.
    std::uint32_t color;
    std::uint32_t back;
    COLORREF textColor = 0;
    COLORREF backColor = 0;

    std::uint32_t At(int x, int y) const
    {
        if (brush.HasPattern())
            return brush.PatternPixel(x, y, textColor, backColor);
        // The condition groups as (not hatched, or hatch bit set), so a solid brush gives its
        // colour without asking for a hatch bit.
        return brush.Style() != BS_HATCHED || brush.HatchBit(x, y) ? color : back;
    }
};

// The destination of a blit given in logical units: a negative extent, or a mapping that mirrors,
// turns the picture over.
void DestinationOf(const DcState& st, int x, int y, int width, int height, BlitSpec& spec, bool& mirrorX,
                   bool& mirrorY)
{
    const QPoint a = st.ToDevice(x, y);
    // The far corner is added in 64 bits and clamped, as x + width may leave the int range.
    // Mapping both corners, not the size, makes two blits that share a logical edge share the
    // device edge too.
    const QPoint b = st.ToDevice(
        static_cast<int>(std::clamp<long long>(static_cast<long long>(x) + width, INT32_MIN, INT32_MAX)),
        static_cast<int>(std::clamp<long long>(static_cast<long long>(y) + height, INT32_MIN, INT32_MAX)));
    // With a one-to-one mapping, x = 10 and width = -4 give a = 10 and b = 6: the rectangle starts
    // at 6, is 4 wide and is mirrored.
    mirrorX = b.x() < a.x();
    mirrorY = b.y() < a.y();
    spec.dst = QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                     QSize(std::abs(b.x() - a.x()), std::abs(b.y() - a.y())));
}

// Draws a source picture onto a device without readable pixels through its painter.
void PaintDirect(DcState& st, const raster::RowSource& source, const BlitSpec& spec)
{
    // Only source pixels that exist are decoded; the part cut off here is made up for by skipX and
    // skipY below, so the rest keeps its place and scale.
    const QRect visible = spec.src & QRect(0, 0, source.Width(), source.Height());
    if (visible.isEmpty())
        return;
    // A printer decodes into the buffer of the last picture unless that one was kept as sent.
    QImage local;
    QImage& picture = st.printing ? st.decoded : local;
    // The buffer is reused only if the size matches and no other QImage shares it. Writing to a
    // shared one would first copy its old pixels, only to overwrite them.
    if (picture.size() != visible.size() || !picture.isDetached())
        picture = QImage(visible.size(), QImage::Format_RGB32);
    else
        picture.reinterpretAsFormat(QImage::Format_RGB32);
    if (picture.isNull())
        return;
    bool whole = true;
    for (int r = 0; r < visible.height(); ++r) {
        auto* row = reinterpret_cast<std::uint32_t*>(picture.scanLine(r));
        if (!source.DecodeSpan(visible.top() + r, visible.left(), visible.width(), row)) {
            std::fill(row, row + visible.width(), 0u);
            whole = false;
        }
    }
    // Decoded pixels are opaque, and the picture says so, so that a printer's engine need not search
    // it for alpha; rows that could not be had stay transparent.
    if (!whole)
        picture.reinterpretAsFormat(QImage::Format_ARGB32);
    QImage sent = picture.mirrored(spec.mirrorX, spec.mirrorY);
    if (st.printing)
        sent = st.sentPictures.Share(sent);
    // Device pixels per source pixel. RunBlit has already refused an empty source rectangle, so
    // the divisor is not 0.
    const double sx = double(spec.dst.width()) / spec.src.width();
    const double sy = double(spec.dst.height()) / spec.src.height();
    // Source pixels missing at the edge that ends up on the left. For a source 10 wide with 8
    // present, drawn 20 wide, nothing is skipped unmirrored and the target is 16 wide; mirrored,
    // the 2 missing ones come first and the target starts 4 pixels further right.
    const int skipX = spec.mirrorX ? spec.src.right() - visible.right() : visible.left() - spec.src.left();
    const int skipY = spec.mirrorY ? spec.src.bottom() - visible.bottom() : visible.top() - spec.src.top();
    const QRectF target(spec.dst.left() + skipX * sx, spec.dst.top() + skipY * sy, visible.width() * sx,
                        visible.height() * sy);
    QPainter own;
    QPainter* p = nullptr;
    // A BeginDirect that succeeds has to be matched by EndDirect with the same two variables;
    // after a failure there is nothing to end.
    if (!st.BeginDirect(own, p))
        return;
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setRenderHint(QPainter::SmoothPixmapTransform, st.attr.stretchMode == HALFTONE);
    p->drawImage(target, sent);
    st.EndDirect(own, p);
}

// The transfer itself: every visible destination pixel takes the raster operation of the brush
// pattern, the source pixel picked for it and its own value. Source pixels outside the picture
// leave the destination alone.
void BlitPixels(DcState& st, const raster::RowSource* source, const BlitSpec& spec, std::uint8_t code,
                const QRect& area)
{
    const bool usesSource = raster::Rop3UsesSource(code);
    const bool usesPattern = raster::Rop3UsesPattern(code);
    // There may be several surfaces, each with its own origin in device coordinates. A row is
    // prepared once and then written to each surface it crosses.
    const std::vector<Surface> surfaces = st.RasterSurfaces(area);
    if (surfaces.empty())
        return;
    const raster::PixelClip clip = st.Clip();
    const Pattern pattern{st.attr.brush, raster::ToPixel(st.attr.brush.Color()),
                          raster::ToPixel(st.attr.bkColor), st.attr.textColor, st.attr.bkColor};

    const int n = area.width();
    // Source column for each column of area, or -1 where the picture has none. Without a source
    // the zeros stay and are not looked at.
    std::vector<int> columns(n, 0);
    // The columns that take a source pixel: source indices run monotonically, so they are one run.
    int takenFrom = 0;
    int takenTo = n;
    if (usesSource) {
        // The run starts inverted, so if no column hits the picture it stays empty and the copy
        // loops do nothing.
        takenFrom = n;
        takenTo = 0;
        for (int i = 0; i < n; ++i) {
            // The index counts from the left of the whole destination, not of the clipped area, so
            // clipping does not shift which source pixels are picked.
            const int c = SourceIndex(area.left() + i - spec.dst.left(), spec.dst.width(), spec.src.left(),
                                      spec.src.width(), spec.mirrorX);
            columns[i] = c >= 0 && c < source->Width() ? c : -1;
            if (columns[i] >= 0) {
                takenFrom = std::min(takenFrom, i);
                takenTo = i + 1;
            }
        }
    }
    // HALFTONE blends the source pixels around each picked one; the pixels drawn stay the same.
    std::optional<raster::SmoothRows> smooth;
    // Without a change of size there is nothing to blend, and a source rectangle that misses the
    // picture has no pixels to blend from.
    if (usesSource && st.attr.stretchMode == HALFTONE && spec.dst.size() != spec.src.size() &&
        spec.src.intersects(QRect(0, 0, source->Width(), source->Height())))
        smooth.emplace(*source, spec.dst, spec.src, spec.mirrorX, spec.mirrorY, area);
    std::vector<std::uint32_t> line(n, 0);
    // The last source row decoded, with its outcome in decoded. The start value equals no valid
    // row, so the first one needed is always fetched.
    int decodedRow = INT32_MIN;
    bool decoded = false;
    // A smoothed stretch reads every source row: it goes the way they are stored.
    const bool upward = smooth && smooth->Upward();
    for (int k = 0; k < area.height(); ++k) {
        const int y = upward ? area.bottom() - k : area.top() + k;
        // A row the clip hides takes nothing: its source row is not even decoded.
        bool shown = false;
        // Runs are half open, from a up to but not including b, hence right() + 1.
        clip.ForEachRun(y, area.left(), area.right() + 1, [&shown](int, int) { shown = true; });
        if (!shown)
            continue;
        if (usesSource) {
            const int r = SourceIndex(y - spec.dst.top(), spec.dst.height(), spec.src.top(),
                                      spec.src.height(), spec.mirrorY);
            // A row above or below the picture leaves the destination row as it is.
            if (r < 0 || r >= source->Height())
                continue;
            bool fresh = true;
            if (smooth) {
                decoded = smooth->Row(y, line.data());
            } else if (r != decodedRow) {
                // An enlarged picture repeats source rows: 2 rows stretched to 4 are decoded
                // twice, not four times. A row that failed is remembered as well and is not tried
                // again for its repeats.
                decoded = source->DecodeRow(r, columns.data(), n, line.data());
                decodedRow = r;
            } else {
                // The line still holds this row, already made opaque if the blit is a plain copy.
                fresh = false;
            }
            if (!decoded)
                continue;
            // A plain copy stores the row as it is, made opaque once.
            if (fresh && code == 0xCC)
                for (int i = takenFrom; i < takenTo; ++i)
                    line[i] |= raster::kOpaque;
        }
        clip.ForEachRun(y, area.left(), area.right() + 1, [&](int a, int b) {
            for (const Surface& s : surfaces) {
                // A surface may cover only part of the area, so the row and then the run are cut
                // to its bounds before a pixel address is formed.
                const int iy = y - s.origin.y();
                if (iy < 0 || iy >= s.image->height())
                    continue;
                auto* row = reinterpret_cast<std::uint32_t*>(s.image->scanLine(iy));
                const int x0 = std::max(a, s.origin.x());
                const int x1 = std::min(b, s.origin.x() + s.image->width());
                // A plain copy, the commonest blit, without the operation's dispatch per pixel.
                if (code == 0xCC) {
                    // Three coordinate systems meet here: from and to are device columns, line
                    // counts from area.left() and row from the surface's origin. With area.left()
                    // = 100 and takenFrom = 2, copying starts at device column 102 and reads
                    // line[2].
                    const int from = std::max(x0, area.left() + takenFrom);
                    const int to = std::min(x1, area.left() + takenTo);
                    if (from < to)
                        std::copy(line.begin() + (from - area.left()), line.begin() + (to - area.left()),
                                  row + (from - s.origin.x()));
                    continue;
                }
                for (int x = x0; x < x1; ++x) {
                    const int i = x - area.left();
                    // Entries of line for columns outside the picture hold no source pixel and
                    // must not reach the operation.
                    if (usesSource && columns[i] < 0)
                        continue;
                    const std::uint32_t p = usesPattern ? pattern.At(x, y) : 0;
                    // A reference, because the operation needs the old destination pixel as an
                    // operand before it is replaced.
                    std::uint32_t& d = row[x - s.origin.x()];
                    d = raster::Rop3(code, p, line[i], d);
                }
            }
        });
    }
}

// Returns false if the operation cannot be done: a needed source is absent or empty, or the
// painter is not active. Having nothing to draw, through a null brush or an area outside the
// device, counts as success.
bool RunBlit(DcState& st, const raster::RowSource* source, const BlitSpec& spec, DWORD rop)
{
    const std::uint8_t code = raster::Rop3Code(rop);
    const bool usesSource = raster::Rop3UsesSource(code);
    if (usesSource && (!source || spec.src.isEmpty()))
        return false;
    if (raster::Rop3UsesPattern(code) && st.attr.brush.IsNull())
        return true;
    // Everything after this works on the visible part only, while spec keeps the full rectangles
    // so that scale and sampling stay those of the whole blit.
    const QRect area = spec.dst & st.Bounds();
    if (area.isEmpty())
        return true;
    // A plain copy to a painter device can be drawn as a picture as well as pixel by pixel, so
    // DrawAroundBand is handed both ways. Other operations need the destination's own pixels and
    // go to BlitPixels alone.
    if (st.kind == DcState::Kind::Painter && usesSource && code == 0xCC) {
        st.DrawAroundBand(
            area, [&] { BlitPixels(st, source, spec, code, area); }, [&] { PaintDirect(st, *source, spec); });
        return true;
    }
    if (st.kind == DcState::Kind::Painter && !st.painter->isActive())
        return false;
    BlitPixels(st, source, spec, code, area);
    return true;
}

// The painter composition that stands for a blit's raster operation where the picture is drawn turned.
QPainter::CompositionMode TurnedComposition(DWORD rop)
{
    switch (rop) {
    case SRCAND:
        return QPainter::RasterOp_SourceAndDestination;
    case SRCPAINT:
        return QPainter::RasterOp_SourceOrDestination;
    case SRCINVERT:
        return QPainter::RasterOp_SourceXorDestination;
    case NOTSRCCOPY:
        return QPainter::RasterOp_NotSource;
    default:
        // SRCCOPY and any operation not listed above are drawn as a plain picture. SourceOver lets
        // the transparent pixels of undecoded rows leave the destination alone.
        return QPainter::CompositionMode_SourceOver;
    }
}

// A blit under a turning world transform: the source rectangle is drawn onto the parallelogram its
// logical destination becomes, picking pixels without blending.
bool TurnedBlit(DcState& st, const raster::RowSource& source, QRect src, bool mirrorX, bool mirrorY, int x,
                int y, int width, int height, DWORD rop)
{
    const QRect visible = src & QRect(0, 0, source.Width(), source.Height());
    if (visible.isEmpty() || width == 0 || height == 0)
        return false;
    // The format has alpha so that rows that fail to decode can be left transparent.
    QImage picture(visible.size(), QImage::Format_ARGB32);
    if (picture.isNull())
        return false;
    std::vector<int> columns(visible.width());
    // One column per visible source pixel: scaling is left to the painter's transform.
    for (int i = 0; i < visible.width(); ++i)
        columns[i] = visible.left() + i;
    for (int r = 0; r < visible.height(); ++r) {
        auto* row = reinterpret_cast<std::uint32_t*>(picture.scanLine(r));
        if (!source.DecodeRow(visible.top() + r, columns.data(), visible.width(), row))
            std::fill(row, row + visible.width(), 0u);
    }
    // Only the source's own flips are applied here. A negative width or height makes sx or sy
    // negative below, and the transform turns the picture over by itself.
    picture = picture.mirrored(mirrorX, mirrorY);
    const double sx = double(width) / src.width();
    const double sy = double(height) / src.height();
    const int skipX = mirrorX ? src.right() - visible.right() : visible.left() - src.left();
    const int skipY = mirrorY ? src.bottom() - visible.bottom() : visible.top() - src.top();
    // Scaling comes first, then the move, so the offset is in logical units. With width = -20 and
    // a source 10 wide, sx is -2 and the picture runs from x to x - 20.
    const QTransform toLogical =
        QTransform::fromScale(sx, sy) * QTransform::fromTranslate(x + skipX * sx, y + skipY * sy);
    QPainter own;
    QPainter* p = nullptr;
    if (!st.BeginDirect(own, p))
        return false;
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setRenderHint(QPainter::SmoothPixmapTransform, st.attr.stretchMode == HALFTONE);
    // Applied from left to right: picture to logical units, logical units to device, then whatever
    // transform the painter already had.
    p->setTransform(toLogical * st.LogicalToDevice() * p->transform());
    // The raster compositions combine with destination pixels, so they are set only where the
    // device has some; elsewhere the picture is simply drawn over.
    if (st.Pixels())
        p->setCompositionMode(TurnedComposition(rop));
    p->drawImage(QPointF(0, 0), picture);
    st.EndDirect(own, p);
    return true;
}

// The source rectangle of a DIB: a bottom-up DIB counts its rows from the bottom.
void DibSourceRect(const raster::DibSource& dib, int xSrc, int ySrc, int wSrc, int hSrc, BlitSpec& spec,
                   bool& mirrorX, bool& mirrorY)
{
    mirrorX = wSrc < 0;
    mirrorY = hSrc < 0;
    // A negative extent reaches back from the starting point. The sums and absolute values use 64
    // bits, as the int forms overflow near the limits, INT_MIN above all.
    const long long x0 = std::min<long long>(xSrc, static_cast<long long>(xSrc) + wSrc);
    const long long y0 = std::min<long long>(ySrc, static_cast<long long>(ySrc) + hSrc);
    const long long w = std::llabs(static_cast<long long>(wSrc));
    const long long h = std::llabs(static_cast<long long>(hSrc));
    // In a bottom-up DIB of 100 rows, y0 = 10 and h = 20 mean rows 10 to 29 from the bottom, so
    // top is 100 - 10 - 20 = 70.
    const long long top = dib.BottomUp() ? dib.Height() - y0 - h : y0;
    if (w > kMaxSide || h > kMaxSide || std::llabs(x0) > kMaxSide || std::llabs(top) > kMaxSide) {
        // The empty rectangle is the sign of refusal; callers test for it after the call.
        spec.src = QRect();
        return;
    }
    spec.src = QRect(static_cast<int>(x0), static_cast<int>(top), static_cast<int>(w), static_cast<int>(h));
}

std::string RopText(DWORD rop)
{
    // Eight digits and the terminator fit; SRCCOPY becomes "00CC0020".
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(rop));
    return text;
}

// Colour tables GetDIBits writes for paletted depths, and the nearest entry of each.
void FillPalette(int bitCount, RGBQUAD* table)
{
    // Rows are in red, green, blue order, whereas RGBQUAD stores blue first; set() takes care of
    // the swap. The table passed in needs room for 2, 16 or 256 entries, depending on the depth.
    static const BYTE vga[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                    {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                    {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    auto set = [&](int i, int r, int g, int b) {
        table[i] = RGBQUAD{static_cast<BYTE>(b), static_cast<BYTE>(g), static_cast<BYTE>(r), 0};
    };
    if (bitCount == 1) {
        set(0, 0, 0, 0);
        set(1, 255, 255, 255);
    } else if (bitCount == 4) {
        for (int i = 0; i < 16; ++i)
            set(i, vga[i][0], vga[i][1], vga[i][2]);
    } else {
        // A 6 by 6 by 6 colour cube with steps of 51: entry 100 has levels 2, 4 and 4, which gives
        // red 102, green 204 and blue 204.
        for (int i = 0; i < 216; ++i)
            set(i, (i / 36) * 51, (i / 6 % 6) * 51, (i % 6) * 51);
        for (int i = 0; i < 40; ++i) {
            // The 40 greys fill entries 216 to 255. Adding 19 rounds to the nearest value: i = 0
            // gives 0, i = 1 gives 7 and i = 39 gives 255.
            const int v = (i * 255 + 19) / 39;
            set(216 + i, v, v, v);
        }
    }
}

// Squared distance, enough for comparing. Its largest value, 195075, fits an int easily.
int Distance(const RGBQUAD& q, int r, int g, int b)
{
    const int dr = q.rgbRed - r;
    const int dg = q.rgbGreen - g;
    const int db = q.rgbBlue - b;
    return dr * dr + dg * dg + db * db;
}

// Relies on the layout FillPalette writes: the 8-bit case computes its two candidates from the
// position of the cube and the greys instead of searching 256 entries.
int NearestIndex(int bitCount, const RGBQUAD* table, std::uint32_t pixel)
{
    const int r = (pixel >> 16) & 0xFF;
    const int g = (pixel >> 8) & 0xFF;
    const int b = pixel & 0xFF;
    // 382 is half of the largest sum, 765, rounded down, so a sum of 383 is the first to become
    // white.
    if (bitCount == 1)
        return r + g + b > 382 ? 1 : 0;
    if (bitCount == 8) {
        // Adding 25 rounds to the nearest step: 76 becomes level 1 (51) and 77 level 2 (102).
        const int cube = ((r + 25) / 51) * 36 + ((g + 25) / 51) * 6 + (b + 25) / 51;
        const int gray = 216 + ((r + g + b) * 39 + 382) / 765;
        // For grey 128 the cube offers 153 (entry 129) and the ramp 131 (entry 236), so the ramp
        // wins. On a tie the cube entry is taken.
        return Distance(table[gray], r, g, b) < Distance(table[cube], r, g, b) ? gray : cube;
    }
    int best = 0;
    for (int i = 1; i < (1 << bitCount); ++i) {
        // The strict comparison keeps the lower index when two entries are equally near.
        if (Distance(table[i], r, g, b) < Distance(table[best], r, g, b))
            best = i;
    }
    return best;
}

void StoreWord(std::uint8_t* out, std::uint32_t word)
{
    // Copied with memcpy because out need not be aligned to four bytes.
    std::memcpy(out, &word, sizeof word);
}

#if defined(__x86_64__) || defined(__i386__)
// Four pixels a step through one byte shuffle; each 16-byte store reaches four bytes past the pixels,
// which the next step writes again, so the steps stop while 16 bytes are left. Returns the pixels done.
__attribute__((target("ssse3"))) int PackRow24Shuffled(const std::uint32_t* pixels, int width,
                                                       std::uint8_t* out)
{
    // Takes the three low bytes of each pixel and drops the fourth; the -1 entries write zeros.
    const __m128i order = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int x = 0;
    // Six pixels left are 18 output bytes, enough for a 16-byte store, while five are only 15. At
    // width 10 the steps start at 0 and 4 and 8 is returned. After any step at least two pixels
    // remain, and their six bytes overwrite the four zeros.
    for (; x + 6 <= width; x += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * x), _mm_shuffle_epi8(four, order));
    }
    return x;
}
#endif

// Blue, green and red of each pixel; four pixels make three little-endian words.
void PackRow24(const std::uint32_t* pixels, int width, std::uint8_t* out)
{
    static_assert(std::endian::native == std::endian::little);
    int x = 0;
#if defined(__x86_64__) || defined(__i386__)
    // The shuffle version is compiled for SSSE3 whatever the rest is built for, so the processor
    // is asked at run time. Without it x stays 0 and the word loop does the whole row.
    if (raster::HasByteShuffle())
        x = PackRow24Shuffled(pixels, width, out);
#endif
    out += 3 * static_cast<std::size_t>(x);
    for (; x + 4 <= width; x += 4, out += 12) {
        const std::uint32_t a = pixels[x];
        const std::uint32_t b = pixels[x + 1];
        const std::uint32_t c = pixels[x + 2];
        const std::uint32_t d = pixels[x + 3];
        // The bytes come out as a a a b, b b c c, c d d d. The masks and shifts push out the
        // unused top byte of each pixel.
        StoreWord(out, (a & 0xFFFFFFu) | (b << 24));
        StoreWord(out + 4, ((b >> 8) & 0xFFFFu) | (c << 16));
        StoreWord(out + 8, ((c >> 16) & 0xFFu) | (d << 8));
    }
    // The last pixels, at most three, go byte by byte, as a whole word could run past the end of
    // the row.
    for (; x < width; ++x, out += 3) {
        const std::uint32_t p = pixels[x];
        out[0] = p & 0xFF;
        out[1] = (p >> 8) & 0xFF;
        out[2] = (p >> 16) & 0xFF;
    }
}

void PackRow(const std::uint32_t* pixels, int width, int bitCount, const RGBQUAD* table, std::uint8_t* out,
             std::size_t stride)
{
    // The true-colour depths in loops of their own: the depth is never asked per pixel, and only the
    // row's padding needs clearing.
    if (bitCount == 32) {
        for (int x = 0; x < width; ++x)
            StoreWord(out + 4 * static_cast<std::size_t>(x), pixels[x] & 0xFFFFFFu);
        return;
    }
    if (bitCount == 24) {
        PackRow24(pixels, width, out);
        // The stride must be at least this much. Five pixels use 15 bytes, so with a stride of 16
        // one padding byte is cleared.
        const std::size_t used = 3 * static_cast<std::size_t>(width);
        std::memset(out + used, 0, stride - used);
        return;
    }
    // Cleared first because the 4-bit and 1-bit cases only OR their bits in.
    std::memset(out, 0, stride);
    for (int x = 0; x < width; ++x) {
        const std::uint32_t p = pixels[x];
        switch (bitCount) {
        case 8:
            out[x] = static_cast<std::uint8_t>(NearestIndex(8, table, p));
            break;
        case 4:
            // The left pixel of a pair goes into the high half of the byte.
            out[x >> 1] |= static_cast<std::uint8_t>(NearestIndex(4, table, p) << ((x & 1) ? 0 : 4));
            break;
        default:
            // The leftmost pixel takes the top bit: x = 10 goes to byte 1, shifted by 5.
            out[x >> 3] |= static_cast<std::uint8_t>(NearestIndex(1, table, p) << (7 - (x & 7)));
            break;
        }
    }
}

} // namespace

bool DeviceContext::TurnedPatBlt(int x, int y, int width, int height, DWORD rop)
{
    // The destination is a parallelogram: filled as a polygon with the matching binary operation.
    int rop2 = R2_COPYPEN;
    Brush brush = GetCurrentBrush();
    switch (rop) {
    case BLACKNESS:
        brush = Brush(RGB(0, 0, 0));
        break;
    case WHITENESS:
        brush = Brush(RGB(255, 255, 255));
        break;
    case DSTINVERT:
        rop2 = R2_NOT;
        break;
    case PATINVERT:
        rop2 = R2_XORPEN;
        break;
    case PATCOPY:
        break;
    default:
        // Operations without a counterpart here are refused before any state is touched.
        return false;
    }
    const POINT corners[4] = {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}};
    // All attributes are saved and put back as a whole, so the pen, brush, mode and fill rule set
    // for the polygon do not outlive the call.
    const DcAttributes kept = m_dc->attr;
    // An outline would make the filled shape larger than the blit's area.
    m_dc->attr.pen = Pen::Stock(NULL_PEN);
    m_dc->attr.brush = brush;
    m_dc->attr.rop2 = rop2;
    m_dc->attr.polyFillMode = ALTERNATE;
    const bool recording = m_dc->recording;
    // The blit has been logged by the caller; with recording off, the polygon that carries it out
    // adds no entry of its own.
    m_dc->recording = false;
    Polygon(corners, 4);
    m_dc->recording = recording;
    m_dc->attr = kept;
    return true;
}

bool DeviceContext::PatBlt(int x, int y, int width, int height, DWORD rop)
{
    DcState& st = *m_dc;
    // Logged before the checks, so calls that are then refused appear in the log too.
    if (st.recording)
        st.Log("PatBlt " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) + "," +
               std::to_string(height) + " rop=" + RopText(rop) + " " + st.BrushText());
    if (raster::Rop3UsesSource(raster::Rop3Code(rop)))
        return false;
    if (st.WorldTurns())
        return TurnedPatBlt(x, y, width, height, rop);
    BlitSpec spec;
    // The flags come out with the rectangle, but without a source picture they have no effect: the
    // pattern is chosen by device position.
    DestinationOf(st, x, y, width, height, spec, spec.mirrorX, spec.mirrorY);
    return RunBlit(st, nullptr, spec, rop);
}

bool DeviceContext::BitBlt(int x, int y, int width, int height, const DeviceContext* source, int xSrc,
                           int ySrc, DWORD rop)
{
    // The sizes are equal in logical units only. Each side goes through its own context's mapping,
    // so the blit may still stretch or mirror.
    return StretchBlt(x, y, width, height, source, xSrc, ySrc, width, height, rop);
}

bool DeviceContext::StretchBlt(int x, int y, int width, int height, const DeviceContext* source, int xSrc,
                               int ySrc, int widthSrc, int heightSrc, DWORD rop)
{
    DcState& st = *m_dc;
    if (st.recording)
        st.Log("StretchBlt " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) +
               "," + std::to_string(height) + " rop=" + RopText(rop));
    // An operation that ignores the source is a pattern fill under a turned transform as well;
    // source may then be null.
    if (!raster::Rop3UsesSource(raster::Rop3Code(rop)) && st.WorldTurns())
        return TurnedPatBlt(x, y, width, height, rop);
    BlitSpec spec;
    bool dstMirrorX = false;
    bool dstMirrorY = false;
    DestinationOf(st, x, y, width, height, spec, dstMirrorX, dstMirrorY);
    if (!raster::Rop3UsesSource(raster::Rop3Code(rop)))
        return RunBlit(st, nullptr, spec, rop);
    const QImage* pixels = source ? source->m_dc->Pixels() : nullptr;
    if (!pixels || pixels->isNull())
        return false;
    if (st.WorldTurns()) {
        BlitSpec from;
        bool mx = false;
        bool my = false;
        // The source rectangle is given in the source context's logical units, so that context's
        // mapping turns it into pixels.
        DestinationOf(*source->m_dc, xSrc, ySrc, widthSrc, heightSrc, from, mx, my);
        // Copied in every case here, so drawing does not read from an image it is changing when
        // both contexts share one.
        const QImage copy = pixels->copy();
        return TurnedBlit(st, raster::ImageSource(copy), from.dst, mx, my, x, y, width, height, rop);
    }
    BlitSpec from;
    bool srcMirrorX = false;
    bool srcMirrorY = false;
    DestinationOf(*source->m_dc, xSrc, ySrc, widthSrc, heightSrc, from, srcMirrorX, srcMirrorY);
    spec.src = from.dst;
    // Only a flip on exactly one side shows in the result; two cancel.
    spec.mirrorX = dstMirrorX != srcMirrorX;
    spec.mirrorY = dstMirrorY != srcMirrorY;
    // A blit within one picture reads from a copy, so rows already written are not read again.
    const QImage copy = pixels == st.Pixels() ? pixels->copy() : QImage();
    // When no copy was made, rows are read straight from the source context's image.
    const raster::ImageSource rows(copy.isNull() ? *pixels : copy);
    return RunBlit(st, &rows, spec, rop);
}

int DeviceContext::StretchDIBits(int xDst, int yDst, int wDst, int hDst, int xSrc, int ySrc, int wSrc,
                                 int hSrc, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop)
{
    DcState& st = *m_dc;
    raster::DibSource dib;
    // Unlike the other blits, an unusable DIB is refused before anything is logged.
    if (!dib.Init(info, bits, usage))
        return 0;
    if (st.recording)
        st.Log("StretchDIBits " + std::to_string(dib.BitCount()) + "bpp " + std::to_string(dib.Width()) +
               "x" + std::to_string(dib.Height()) + " -> " + std::to_string(xDst) + "," +
               std::to_string(yDst) + "," + std::to_string(wDst) + "," + std::to_string(hDst) +
               " rop=" + RopText(rop));
    BlitSpec spec;
    bool dstMirrorX = false;
    bool dstMirrorY = false;
    bool srcMirrorX = false;
    bool srcMirrorY = false;
    DestinationOf(st, xDst, yDst, wDst, hDst, spec, dstMirrorX, dstMirrorY);
    DibSourceRect(dib, xSrc, ySrc, wSrc, hSrc, spec, srcMirrorX, srcMirrorY);
    // Asked of every operation, even one that would use only the brush.
    if (spec.src.isEmpty())
        return 0;
    if (st.WorldTurns())
        return TurnedBlit(st, dib, spec.src, srcMirrorX, srcMirrorY, xDst, yDst, wDst, hDst, rop)
                   ? spec.src.height()
                   : 0;
    spec.mirrorX = dstMirrorX != srcMirrorX;
    spec.mirrorY = dstMirrorY != srcMirrorY;
    // The result counts source rows, not rows drawn: 50 rows stretched to 200 return 50, even if
    // clipping hides some of them.
    return RunBlit(st, &dib, spec, rop) ? spec.src.height() : 0;
}

int DeviceContext::SetDIBitsToDevice(int xDst, int yDst, DWORD width, DWORD height, int xSrc, int ySrc,
                                     UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
                                     UINT usage)
{
    DcState& st = *m_dc;
    raster::DibSource dib;
    if (width > kMaxSide || height > kMaxSide || !dib.Init(info, bits, usage, startScan, scanLines))
        return 0;
    if (st.recording)
        st.Log("SetDIBitsToDevice " + std::to_string(dib.BitCount()) + "bpp " + std::to_string(dib.Width()) +
               "x" + std::to_string(dib.Height()) + " -> " + std::to_string(xDst) + "," +
               std::to_string(yDst) + "," + std::to_string(width) + "," + std::to_string(height));
    BlitSpec spec;
    // Only the corner is mapped. The size is taken as device pixels, so the picture keeps its size
    // whatever the mapping mode.
    spec.dst = QRect(st.ToDevice(xDst, yDst), QSize(static_cast<int>(width), static_cast<int>(height)));
    bool mirrorX = false;
    bool mirrorY = false;
    DibSourceRect(dib, xSrc, ySrc, static_cast<int>(width), static_cast<int>(height), spec, mirrorX, mirrorY);
    if (st.WorldTurns() && !spec.src.isEmpty()) {
        // One device pixel per source pixel: the logical size that covers the same device size.
        SIZE logical{static_cast<LONG>(width), static_cast<LONG>(height)};
        DPtoLP(&logical);
        // TurnedBlit expects a logical size and would scale device numbers a second time.
        return TurnedBlit(st, dib, spec.src, false, false, xDst, yDst, logical.cx, logical.cy, SRCCOPY)
                   ? static_cast<int>(scanLines)
                   : 0;
    }
    // Has to come before the source test: a width or height of 0 empties both rectangles, and that
    // counts as done, not as a failure.
    if (spec.dst.isEmpty())
        return static_cast<int>(scanLines);
    if (spec.src.isEmpty())
        return 0;
    return RunBlit(st, &dib, spec, SRCCOPY) ? static_cast<int>(scanLines) : 0;
}

bool DeviceContext::EditPixelRuns(int x, int y, int width, int height, const PixelRunVisitor& visit)
{
    DcState& st = *m_dc;
    QImage* pixels = st.Pixels();
    // False means no run was visited and the caller has to change the pixels another way. True
    // with no visit means there was nothing visible to change.
    if (!pixels || pixels->isNull() || st.recording || !st.attr.world.isIdentity())
        return false;
    if (width <= 0 || height <= 0)
        return true;
    const QPoint corner = st.ToDevice(x, y);
    const QRect area = QRect(corner, QSize(width, height)) & pixels->rect();
    if (area.isEmpty())
        return true;
    const raster::PixelClip clip = st.Clip();
    for (int row = area.top(); row <= area.bottom(); ++row) {
        auto* line = reinterpret_cast<std::uint32_t*>(pixels->scanLine(row));
        // The visitor gets positions relative to the requested corner. With the corner at 50, 20,
        // the run from 60 to 70 on row 25 arrives as x = 10, y = 5, ten pixels long, with a
        // pointer to its first pixel.
        clip.ForEachRun(row, area.left(), area.right() + 1,
                        [&](int a, int b) { visit(a - corner.x(), row - corner.y(), line + a, b - a); });
    }
    return true;
}

int DeviceContext::GetDIBits(const Bitmap& bitmap, UINT startScan, UINT scanLines, void* bits,
                             BITMAPINFO* info, UINT usage) const
{
    const QImage* image = bitmap.Image();
    if (!image || image->isNull() || !info || usage != DIB_RGB_COLORS ||
        info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER))
        return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    // A depth of 0 asks for the default of 32 bits, which is also written back into the header.
    int bitCount = h.biBitCount == 0 ? 32 : h.biBitCount;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
        return 0;
    const int width = image->width();
    const int height = image->height();
    // The sign of the caller's biHeight selects the row order, so it is read before the field is
    // overwritten below.
    const bool bottomUp = h.biHeight >= 0;
    const std::size_t stride = DibRowBytes(width, static_cast<WORD>(bitCount));
    h.biWidth = width;
    h.biHeight = bottomUp ? height : -height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bitCount);
    h.biCompression = BI_RGB;
    // Size of the whole picture, even if fewer rows are requested.
    h.biSizeImage = static_cast<DWORD>(stride * height);
    h.biClrUsed = 0;
    h.biClrImportant = 0;
    // The header must be followed by room for the full colour table, as it is written even when
    // bits is null.
    if (bitCount <= 8)
        FillPalette(bitCount, info->bmiColors);
    // The header and colour table are already filled in at this point, although 0 is returned. The
    // test also keeps the subtraction below from wrapping around.
    if (startScan >= static_cast<UINT>(height))
        return 0;
    const int lines = static_cast<int>(std::min<UINT>(scanLines, static_cast<UINT>(height) - startScan));
    // Without a buffer only the header, the colour table and the number of rows that would be
    // written are delivered.
    if (!bits)
        return lines;
    auto* out = static_cast<std::uint8_t*>(bits);
    for (int k = 0; k < lines; ++k) {
        // Counts rows in the DIB's own order. For a bottom-up picture of 10 rows, startScan = 2
        // begins at image row 7. The output starts at bits in any case, with no gap for the rows
        // skipped.
        const int stored = static_cast<int>(startScan) + k;
        const int y = bottomUp ? height - 1 - stored : stored;
        PackRow(reinterpret_cast<const std::uint32_t*>(image->constScanLine(y)), width, bitCount,
                info->bmiColors, out + static_cast<std::size_t>(k) * stride, stride);
    }
    return lines;
}

} // namespace platform
