/*
 * Plays the records of an enhanced metafile onto a DeviceContext, fitted into a destination
 * rectangle. Play accepts the header first, since it sets the size of the object table, the size
 * of a reference pixel and the outer mapping from the picture's frame to the destination. It then
 * walks the stream by each record's stated size and dispatches the types in its table, either to
 * the On specialisations here or to handlers shared through MetafilePlayer. A handler gets a
 * reader that starts after the record's 8-byte head, takes its fields in stream order and checks
 * the reader before it draws or changes state. Mapping records edit m_page, which PageTransform
 * turns into hundredths of a millimetre.
 */
#include "platform/metafile/EmfPlayer.h"

#include "platform/cp932/Cp932.h"
#include "platform/geometry/Geometry.h"
#include "platform/metafile/MetafileDib.h"

#include <cmath>
#include <cstring>
#include <string>

namespace platform::metafile {

namespace {

// Record types as the stream numbers them. They also serve as template arguments of On, where one
// specialisation may handle several related types and tell them apart by the type it is passed:
// On<kPolyPolygon> serves 7, 8, 90 and 91.
enum : std::uint32_t
{
    kHeader = 1,
    kPolyBezier = 2,
    kPolygon = 3,
    kPolyline = 4,
    kPolyBezierTo = 5,
    kPolylineTo = 6,
    kPolyPolyline = 7,
    kPolyPolygon = 8,
    kSetWindowExtEx = 9,
    kSetWindowOrgEx = 10,
    kSetViewportExtEx = 11,
    kSetViewportOrgEx = 12,
    kEof = 14,
    kSetPixelV = 15,
    kSetMapMode = 17,
    kSetBkMode = 18,
    kSetPolyFillMode = 19,
    kSetRop2 = 20,
    kSetStretchBltMode = 21,
    kSetTextAlign = 22,
    kSetTextColor = 24,
    kSetBkColor = 25,
    kOffsetClipRgn = 26,
    kMoveToEx = 27,
    kExcludeClipRect = 29,
    kIntersectClipRect = 30,
    kScaleViewportExtEx = 31,
    kScaleWindowExtEx = 32,
    kSaveDc = 33,
    kRestoreDc = 34,
    kSetWorldTransform = 35,
    kModifyWorldTransform = 36,
    kSelectObject = 37,
    kCreatePen = 38,
    kCreateBrushIndirect = 39,
    kDeleteObject = 40,
    kEllipse = 42,
    kRectangle = 43,
    kRoundRect = 44,
    kArc = 45,
    kChord = 46,
    kPie = 47,
    kCreatePalette = 49,
    kLineTo = 54,
    kArcTo = 55,
    kSetArcDirection = 57,
    kSetMiterLimit = 58,
    kBeginPath = 59,
    kEndPath = 60,
    kCloseFigure = 61,
    kFillPath = 62,
    kStrokeAndFillPath = 63,
    kStrokePath = 64,
    kSelectClipPath = 67,
    kAbortPath = 68,
    kFillRgn = 71,
    kInvertRgn = 73,
    kPaintRgn = 74,
    kExtSelectClipRgn = 75,
    kBitBlt = 76,
    kStretchBlt = 77,
    kSetDiBitsToDevice = 80,
    kStretchDiBits = 81,
    kExtCreateFontIndirectW = 82,
    kExtTextOutA = 83,
    kExtTextOutW = 84,
    kPolyBezier16 = 85,
    kPolygon16 = 86,
    kPolyline16 = 87,
    kPolyBezierTo16 = 88,
    kPolylineTo16 = 89,
    kPolyPolyline16 = 90,
    kPolyPolygon16 = 91,
    kCreateMonoBrush = 93,
    kCreateDibPatternBrushPt = 94,
    kExtCreatePen = 95,
    kAlphaBlend = 114,
    kGradientFill = 118,
};

constexpr std::uint32_t kStockFlag = 0x80000000u;
constexpr std::uint32_t kSignature = 0x464D4520u;
// Ceiling for the counts a record claims. A count up to 2^24 fits an int, and 2^24 vertices of 16
// bytes make 2^28 bytes, so the size sums below do not overflow.
constexpr std::size_t kMaxPoints = 1u << 24;

RECT ReadRect(RecordReader& r)
{
    return metafile::ReadRect(r, kEnhancedFormat);
}

// A NaN or an infinity would spread into the coordinates mapped through the matrix, so the world
// transform handler drops such a record and keeps the transform it had.
bool Finite(const XFORM& x)
{
    return std::isfinite(x.eM11) && std::isfinite(x.eM12) && std::isfinite(x.eM21) && std::isfinite(x.eM22) &&
           std::isfinite(x.eDx) && std::isfinite(x.eDy);
}

XFORM ReadXform(RecordReader& r)
{
    // A braced list reads its fields in order.
    return XFORM{r.F32(), r.F32(), r.F32(), r.F32(), r.F32(), r.F32()};
}

// The pen of an extended pen record: a geometric one keeps its width, end cap and join.
Pen ExtPen(std::uint32_t style, std::uint32_t width, std::uint32_t brushStyle, COLORREF colour)
{
    // Either a null pen style or a null brush means no line at all, whatever the width and colour
    // say.
    if ((style & PS_STYLE_MASK) == PS_NULL || brushStyle == BS_NULL)
        return Pen::Stock(NULL_PEN);
    if ((style & PS_TYPE_MASK) == PS_GEOMETRIC)
        return Pen::Extended(style, std::min<std::uint32_t>(width, 1u << 24), colour);
    // Pens that are not geometric are passed width 0, so the record's width has no effect on them.
    return Pen(static_cast<int>(style & PS_STYLE_MASK), 0, colour);
}

// XFORM and QTransform list their elements in the same order and both treat points as row vectors.
// In a product a * b the left factor therefore applies first, which the compositions below rely
// on.
QTransform ToTransform(const XFORM& x)
{
    return QTransform(x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy);
}

// Where a record keeps a DIB: its header and its bits, by offsets from the record's start and sizes.
struct DibRefs
{
    // Raw values from the record, unchecked until RecordDibAt. The blit handler reads a zero cbBmi
    // as "no bitmap in this record".
    std::uint32_t offBmi, cbBmi, offBits, cbBits;
};

DibRefs ReadDibRefs(RecordReader& r)
{
    DibRefs refs{};
    refs.offBmi = r.U32();
    refs.cbBmi = r.U32();
    refs.offBits = r.U32();
    refs.cbBits = r.U32();
    return refs;
}

// The DIB a record points to; false unless both parts lie within the record.
bool RecordDibAt(const RecordReader& r, const DibRefs& at, MetafileDib& dib)
{
    // The offsets count from the record's start; the reader starts after its 8-byte head.
    const std::size_t whole = r.Size() + 8;
    // Offsets below 8 would point into the type and size fields. Each size is compared with what
    // remains after its offset, not added to it, so a huge value cannot wrap round: in a record of
    // 100 bytes, offset 60 allows a size of 40 and refuses 41.
    if (at.offBmi < 8 || at.offBits < 8 || at.offBmi > whole || at.cbBmi > whole - at.offBmi ||
        at.offBits > whole || at.cbBits > whole - at.offBits)
        return false;
    // Stepping back 8 bytes is valid because Play builds the reader 8 bytes into the record, and
    // the offsets count from there.
    const std::uint8_t* base = r.Data() - 8;
    return dib.Init(base + at.offBmi, at.cbBmi, base + at.offBits, at.cbBits);
}

// The fields the two DIB-to-device records start alike with: bounds, destination, source rectangle,
// the DIB and its colour usage.
struct DibRecordHead
{
    int x, y, xs, ys, ws, hs;
    DibRefs dib;
};

// Reads without checking, so callers test the reader once they have taken their own fields after
// the head. The colour usage is passed over, and both callers draw with DIB_RGB_COLORS.
DibRecordHead ReadDibRecordHead(RecordReader& r)
{
    r.Skip(16);
    const auto [x, y, xs, ys, ws, hs] = ReadInts<6>(r, kEnhancedFormat);
    const DibRecordHead head{x, y, xs, ys, ws, hs, ReadDibRefs(r)};
    r.Skip(4);
    return head;
}

// A region's rectangles after its header, in the bytes the record gives it.
std::vector<RECT> ReadRegionData(RecordReader& r, std::uint32_t bytes)
{
    std::vector<RECT> rects;
    // The region header takes 32 bytes: 8 skipped, the count, 4 more skipped and the 16 of the
    // bounds. Fewer bytes give an empty list.
    if (bytes < 32 || !r.Has(bytes))
        return rects;
    const std::size_t start = r.Offset();
    r.Skip(8);
    const std::uint32_t count = r.U32();
    r.Skip(4 + 16);
    // Bounds the count by the bytes that follow the header, at 16 a rectangle: 64 bytes in total
    // leave room for (64 - 32) / 16 = 2. This stops a damaged count from driving the loop past the
    // region's own data.
    if (!r.Ok() || count > (bytes - 32) / 16)
        return rects;
    for (std::uint32_t i = 0; i < count; ++i)
        rects.push_back(ReadRect(r));
    // Continues from the end of the stated data even when it holds more bytes than its rectangles
    // use.
    r.Seek(start + bytes);
    return rects;
}

} // namespace

bool PlayEnhancedMetafile(DeviceContext& dc, const std::uint8_t* bits, std::size_t size, const RECT& dest)
{
    // A fresh player for each call, so the object table and page state of one metafile do not
    // reach the next.
    EmfPlayer player(dc, dest);
    return player.Play(bits, size);
}

EmfPlayer::EmfPlayer(DeviceContext& dc, const RECT& dest) : MetafilePlayer(dc, kEnhancedFormat), m_dest(dest)
{
}

// Maps page units to hundredths of a millimetre by way of reference pixels: take off the window
// origin, scale, add the viewport origin, then apply the pixel size. With window origin 100,
// window extent 1000, viewport extent 500, viewport origin 10 and 25 hundredths to a pixel, x =
// 300 gives (300 - 100) * 0.5 + 10 = 110 pixels, then 2750.
QTransform EmfPlayer::PageTransform() const
{
    const PageState& p = m_page;
    double sx = 1;
    double sy = 1;
    // Fixed modes: units per reference pixel from the pixel's size in hundredths of a millimetre.
    auto fixed = [&](double himetricPerUnit) {
        // Dividing by the pixel size here is undone by the final scale, while the viewport origin
        // added in between stays in pixels. With 25 hundredths to a pixel, a unit of 10 becomes
        // 0.4 pixel and ends as 10 again.
        sx = himetricPerUnit / m_pixelsToHimetricX;
        // Negative because y grows upwards in the fixed modes and downwards in device pixels.
        sy = -himetricPerUnit / m_pixelsToHimetricY;
    };
    // The arguments of fixed are the size of one logical unit in hundredths of a millimetre. An
    // inch has 2540 of them, so 25.4 is a hundredth of an inch and 2540 / 1440 a twentieth of a
    // point.
    switch (p.mapMode) {
    case 2:
        fixed(10);
        break;
    case 3:
        fixed(1);
        break;
    case 4:
        fixed(25.4);
        break;
    case 5:
        fixed(2.54);
        break;
    case 6:
        fixed(2540.0 / 1440.0);
        break;
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC:
        sx = double(p.viewportExt.cx) / p.windowExt.cx;
        sy = double(p.viewportExt.cy) / p.windowExt.cy;
        if (p.mapMode == MM_ISOTROPIC) {
            // Both axes take the smaller scale, so the picture keeps its proportions and fits the
            // viewport, while each axis keeps its own direction: -2 and 0.5 become -0.5 and 0.5.
            const double s = std::min(std::abs(sx), std::abs(sy));
            sx = sx < 0 ? -s : s;
            sy = sy < 0 ? -s : s;
        }
        break;
    // MM_TEXT stays at one unit to a pixel, and the origins below still apply.
    default:
        break;
    }
    // Negated as doubles: an origin at the int minimum has no int negation.
    return QTransform::fromTranslate(-double(p.windowOrg.x), -double(p.windowOrg.y)) *
           QTransform::fromScale(sx, sy) * QTransform::fromTranslate(p.viewportOrg.x, p.viewportOrg.y) *
           QTransform::fromScale(m_pixelsToHimetricX, m_pixelsToHimetricY);
}

// Reads 80 bytes after the record's head, which is why Play demands a header of at least 88. A
// false result stops playback before a record has been dispatched.
bool EmfPlayer::Header(RecordReader& r)
{
    r.Skip(16);
    const RECT frame = ReadRect(r);
    const std::uint32_t signature = r.U32();
    r.Skip(4 + 4 + 4);
    const std::uint16_t handles = r.U16();
    r.Skip(2 + 4 + 4 + 4);
    const std::int32_t deviceX = r.I32();
    const std::int32_t deviceY = r.I32();
    const std::int32_t millimetresX = r.I32();
    const std::int32_t millimetresY = r.I32();
    if (!r.Ok() || signature != kSignature)
        return false;
    if (deviceX > 0 && deviceY > 0 && millimetresX > 0 && millimetresY > 0) {
        // Size of a reference pixel in hundredths of a millimetre: 320 mm over 1280 pixels gives
        // 100 * 320 / 1280 = 25. Sizes that are zero or negative leave the members at the values
        // they had.
        m_pixelsToHimetricX = 100.0 * millimetresX / deviceX;
        m_pixelsToHimetricY = 100.0 * millimetresY / deviceY;
    }
    ResizeTable(handles);
    // In doubles: a frame or destination may start at the int minimum or span more than an int, as a
    // document's stored metafile (never checked by a reader) or a damaged file has them.
    const double fw = double(frame.right) - frame.left;
    const double fh = double(frame.bottom) - frame.top;
    // The frame's width and height are divisors below. A negative one is let through and mirrors
    // the picture.
    if (fw == 0 || fh == 0)
        return false;
    const double sx = (double(m_dest.right) - m_dest.left) / fw;
    const double sy = (double(m_dest.bottom) - m_dest.top) / fh;
    // Carries the frame, in the same units PageTransform yields, onto the destination: with a
    // frame from 0 to 5000 and a destination from 0 to 200, the 2750 of the example there lands at
    // 110.
    SetOuter(QTransform::fromTranslate(-double(frame.left), -double(frame.top)) *
             QTransform::fromScale(sx, sy) * QTransform::fromTranslate(m_dest.left, m_dest.top));
    return true;
}

std::size_t EmfPlayer::NewSlot(RecordReader& r)
{
    const std::uint32_t index = r.U32();
    // After a failed read this gives the index one past the table's end, so the result never names
    // an existing slot.
    return r.Ok() ? index : m_objects.size();
}

bool EmfPlayer::KeepsExtents() const
{
    // Only the scalable map modes take extents.
    return m_page.mapMode != MM_ISOTROPIC && m_page.mapMode != MM_ANISOTROPIC;
}

template <> void EmfPlayer::On<kSetMapMode>(std::uint32_t, RecordReader& r)
{
    // A value above the int range turns negative in the cast and fails the lower bound, so one
    // range test covers it. A refused mode leaves the current mapping in place.
    const int mode = static_cast<int>(r.U32());
    if (!r.Ok() || mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return;
    m_page.mapMode = mode;
    Apply();
}

// Setting and modifying the world transform.
template <> void EmfPlayer::On<kSetWorldTransform>(std::uint32_t type, RecordReader& r)
{
    const XFORM x = ReadXform(r);
    // A set record carries no mode field and is given 4, which replaces the world transform. A
    // modify record may also ask for 4, with the same effect.
    const std::uint32_t mode = type == kModifyWorldTransform ? r.U32() : 4;
    if (!r.Ok() || !Finite(x))
        return;
    // A left multiply puts the new matrix before the current one, so points pass through the new
    // one first; a right multiply puts it after.
    QTransform t = ToTransform(x);
    if (mode == MWT_IDENTITY)
        t = QTransform();
    else if (mode == MWT_LEFTMULTIPLY)
        t = t * m_page.world;
    else if (mode == MWT_RIGHTMULTIPLY)
        t = m_page.world * t;
    else if (mode != 4)
        return;
    // RegionToLogical inverts the world transform together with the page mapping, so a matrix that
    // flattens the plane, such as one with a zero scale, is refused and the old one stays.
    if (!t.isInvertible())
        return;
    m_page.world = t;
    Apply();
}

template <> void EmfPlayer::On<kSetMiterLimit>(std::uint32_t, RecordReader& r)
{
    const std::uint32_t limit = r.U32();
    if (r.Ok())
        m_dc.SetMiterLimit(static_cast<float>(limit));
}

template <> void EmfPlayer::On<kExtCreatePen>(std::uint32_t, RecordReader& r)
{
    const std::size_t slot = NewSlot(r);
    // Passes over the offsets and sizes of the pen's bitmap. The pen is made from style, width,
    // brush style and colour alone.
    r.Skip(16);
    const std::uint32_t style = r.U32();
    const std::uint32_t width = r.U32();
    const std::uint32_t brushStyle = r.U32();
    const COLORREF colour = r.U32();
    if (r.Ok())
        Keep(slot, Object(ExtPen(style, width, brushStyle, colour)));
}

// Both brushes of a DIB.
template <> void EmfPlayer::On<kCreateMonoBrush>(std::uint32_t type, RecordReader& r)
{
    // The slot index is the record's first field, so it must be read before the rest. If the
    // bitmap proves unusable the handler returns without touching the slot.
    const std::size_t slot = NewSlot(r);
    r.Skip(4);
    const DibRefs refs = ReadDibRefs(r);
    MetafileDib dib;
    if (!r.Ok() || !RecordDibAt(r, refs, dib))
        return;
    Keep(slot, Object(DibBrush(dib, type == kCreateMonoBrush)));
}

// Poly-polylines and poly-polygons, of 16- or 32-bit points.
template <> void EmfPlayer::On<kPolyPolygon>(std::uint32_t type, RecordReader& r)
{
    const bool small = type == kPolyPolyline16 || type == kPolyPolygon16;
    r.Skip(16);
    const std::uint32_t polygons = r.U32();
    const std::uint32_t total = r.U32();
    // The array of counts must fit in the record before the loop reads it, which also keeps the
    // vector from growing on a claim the record cannot back.
    if (!r.Ok() || polygons == 0 || polygons > kMaxPoints || !r.Has(std::size_t(polygons) * 4))
        return;
    std::vector<int> counts;
    std::uint64_t sum = 0;
    for (std::uint32_t i = 0; i < polygons; ++i) {
        // The cap keeps the cast to int in range, and the 64-bit sum of at most 2^24 counts of at
        // most 2^24 cannot overflow.
        counts.push_back(static_cast<int>(std::min<std::uint32_t>(r.U32(), kMaxPoints)));
        sum += counts.back();
    }
    // The drawing calls take runs of points by these counts, so the counts must add up to exactly
    // the points read. Otherwise a run would reach beyond the array.
    if (sum != total)
        return;
    const std::vector<POINT> points = ReadPoints(r, total, !small);
    if (points.size() != total || total == 0)
        return;
    // Polygons go out in a single call so that the device context can fill them as one figure,
    // holes included.
    if (type == kPolyPolygon || type == kPolyPolygon16) {
        m_dc.PolyPolygon(points.data(), counts.data(), static_cast<int>(polygons));
        return;
    }
    // Polylines are drawn one by one, each starting where the last ended: counts 3 and 2 draw
    // points 0 to 2, then 3 and 4.
    std::size_t offset = 0;
    for (int n : counts) {
        m_dc.Polyline(points.data() + offset, n);
        offset += n;
    }
}

template <> void EmfPlayer::On<kSelectClipPath>(std::uint32_t, RecordReader& r)
{
    const int mode = static_cast<int>(r.U32());
    if (r.Ok())
        ClipToPath(mode);
}

// Undoes the mapping that logical points go through: with the figures given at PageTransform and
// no world transform, pixel 110 becomes 2750 and comes back as logical 300. The result depends on
// the current page state, so it is worked out anew for each region record.
QTransform EmfPlayer::RegionToLogical() const
{
    // Region rectangles are reference-device pixels; they reach logical units through the inverse of
    // the metafile's own page mapping and world transform.
    return QTransform::fromScale(m_pixelsToHimetricX, m_pixelsToHimetricY) *
           (m_page.world * PageTransform()).inverted();
}

template <> void EmfPlayer::On<kExtSelectClipRgn>(std::uint32_t, RecordReader& r)
{
    const std::uint32_t bytes = r.U32();
    const int mode = static_cast<int>(r.U32());
    if (!r.Ok())
        return;
    // A copy with no region data removes the clip instead of setting an empty one. Other modes
    // without data fall through to the size test below and change nothing.
    if (bytes == 0 && mode == RGN_COPY) {
        ResetClip();
        return;
    }
    const std::vector<RECT> rects = ReadRegionData(r, bytes);
    const QTransform toLogical = RegionToLogical();
    // Below 32 bytes ReadRegionData returns an empty list because there is no header. Passing that
    // list on would treat it as a real region with no area.
    if (r.Ok() && bytes >= 32)
        ClipRegion(rects, mode, &toLogical);
}

// Filling, painting and inverting a region the record holds.
template <> void EmfPlayer::On<kFillRgn>(std::uint32_t type, RecordReader& r)
{
    r.Skip(16);
    const std::uint32_t bytes = r.U32();
    // Only the fill record has a brush index, and it stands before the region data, so it must be
    // consumed first for the region to be read from the right place.
    const std::uint32_t brush = type == kFillRgn ? r.U32() : 0;
    const std::vector<RECT> rects = r.Ok() ? ReadRegionData(r, bytes) : std::vector<RECT>{};
    if (!r.Ok() || rects.empty())
        return;
    const QTransform toLogical = RegionToLogical();
    const RegionPaint how = type == kFillRgn    ? RegionPaint::Fill
                            : type == kPaintRgn ? RegionPaint::Paint
                                                : RegionPaint::Invert;
    PaintRegion(how, DeviceRegion(rects, &toLogical), brush);
}

// Bit blits, stretched blits and alpha blends.
template <> void EmfPlayer::On<kBitBlt>(std::uint32_t type, RecordReader& r)
{
    r.Skip(16);
    const auto [x, y, w, h] = ReadInts<4>(r, m_format);
    const DWORD rop = r.U32();
    const auto [xs, ys] = ReadInts<2>(r, m_format);
    r.Skip(24 + 4 + 4);
    const DibRefs refs = ReadDibRefs(r);
    // A plain bit blit has no source size fields and copies at the destination's size. The other
    // two types store theirs after the bitmap references.
    const int ws = type == kBitBlt ? w : r.I32();
    const int hs = type == kBitBlt ? h : r.I32();
    if (!r.Ok())
        return;
    MetafileDib dib;
    // With no bitmap, a blit's raster operation needs just the brush and the destination, so it
    // becomes a PatBlt. A bitmap that is named but fails its checks draws nothing, and neither
    // does an alpha blend without one.
    if (refs.cbBmi == 0 || !RecordDibAt(r, refs, dib)) {
        if (type != kAlphaBlend && refs.cbBmi == 0)
            m_dc.PatBlt(x, y, w, h, rop);
        return;
    }
    if (type == kAlphaBlend) {
        // Alpha blend records keep the blend function where blits keep the raster operation,
        // lowest byte first: 0x01FF0000 is operation 0, flags 0, constant alpha 255 and alpha
        // format 1.
        BLENDFUNCTION blend{static_cast<BYTE>(rop & 0xFF), static_cast<BYTE>((rop >> 8) & 0xFF),
                            static_cast<BYTE>((rop >> 16) & 0xFF), static_cast<BYTE>((rop >> 24) & 0xFF)};
        m_dc.AlphaBlend(x, y, w, h, dib.Bits(), dib.Info(), xs, ys, ws, hs, blend);
        return;
    }
    // The source rectangle counts rows from the top of the bitmap.
    const bool bottomUp = dib.Info()->bmiHeader.biHeight > 0;
    // StretchDIBits counts the rows of a bottom-up bitmap from its bottom, so the start is turned
    // over: with height 100, ys 10 and hs 30 it is 60. The subtraction is in doubles because ys
    // and hs come straight from the record and could overflow an int.
    const int rows = bottomUp ? ToDeviceInt(double(dib.Height()) - ys - hs) : ys;
    m_dc.StretchDIBits(x, y, w, h, xs, rows, ws, hs, dib.Bits(), dib.Info(), DIB_RGB_COLORS, rop);
}

template <> void EmfPlayer::On<kStretchDiBits>(std::uint32_t, RecordReader& r)
{
    const DibRecordHead d = ReadDibRecordHead(r);
    const DWORD rop = r.U32();
    // The destination size follows the raster operation instead of standing in the shared head.
    // Unlike the blits above, this record's source row is passed on as it is.
    const int w = r.I32();
    const int h = r.I32();
    MetafileDib dib;
    if (r.Ok() && RecordDibAt(r, d.dib, dib))
        m_dc.StretchDIBits(d.x, d.y, w, h, d.xs, d.ys, d.ws, d.hs, dib.Bits(), dib.Info(), DIB_RGB_COLORS,
                           rop);
}

template <> void EmfPlayer::On<kSetDiBitsToDevice>(std::uint32_t, RecordReader& r)
{
    const DibRecordHead d = ReadDibRecordHead(r);
    const std::uint32_t startScan = r.U32();
    const std::uint32_t scans = r.U32();
    MetafileDib dib;
    // This call does not scale, so the one size in the head serves for both source and
    // destination, and a negative one is refused.
    if (r.Ok() && d.ws >= 0 && d.hs >= 0 && RecordDibAt(r, d.dib, dib))
        m_dc.SetDIBitsToDevice(d.x, d.y, d.ws, d.hs, d.xs, d.ys, startScan, scans, dib.Bits(), dib.Info(),
                               DIB_RGB_COLORS);
}

template <> void EmfPlayer::On<kGradientFill>(std::uint32_t, RecordReader& r)
{
    r.Skip(16);
    const std::uint32_t vertices = r.U32();
    const std::uint32_t meshes = r.U32();
    const std::uint32_t mode = r.U32();
    if (!r.Ok() || mode > GRADIENT_FILL_TRIANGLE || vertices > kMaxPoints || meshes > kMaxPoints)
        return;
    // A triangle names three vertices and a rectangle two, at 4 bytes an index.
    const std::size_t meshBytes = mode == GRADIENT_FILL_TRIANGLE ? 12 : 8;
    // Tested before the vectors are allocated, so their size is bound by the record's real length.
    // Four vertices and two triangles need 4 * 16 + 2 * 12 = 88 bytes.
    if (!r.Has(std::size_t(vertices) * 16 + std::size_t(meshes) * meshBytes))
        return;
    std::vector<TRIVERTEX> v(vertices);
    for (TRIVERTEX& t : v) {
        t.x = r.I32();
        t.y = r.I32();
        t.Red = r.U16();
        t.Green = r.U16();
        t.Blue = r.U16();
        t.Alpha = r.U16();
    }
    // The mesh is kept as a flat run of indices, three or two to an entry, and the mode passed
    // with it tells GradientFill how to group them.
    std::vector<DWORD> mesh(std::size_t(meshes) * meshBytes / 4);
    for (DWORD& m : mesh)
        m = r.U32();
    if (r.Ok() && meshes > 0)
        m_dc.GradientFill(v.data(), vertices, mesh.data(), meshes, mode);
}

// Text of 8-bit or UTF-16 characters.
template <> void EmfPlayer::On<kExtTextOutA>(std::uint32_t type, RecordReader& r)
{
    r.Skip(16 + 4 + 8);
    const int x = r.I32();
    const int y = r.I32();
    const std::uint32_t chars = r.U32();
    const std::uint32_t offString = r.U32();
    const UINT options = r.U32();
    const RECT rect = ReadRect(r);
    const std::uint32_t offDx = r.U32();
    if (!r.Ok())
        return;
    const std::size_t whole = r.Size() + 8;
    const std::size_t unit = type == kExtTextOutW ? 2 : 1;
    // Dividing the remaining bytes by the character size avoids a product that could overflow, and
    // ensures that the reads of the string below stay within the record.
    if (offString < 8 || offString > whole || chars > (whole - offString) / unit)
        return;
    const std::uint8_t* base = r.Data() - 8;
    std::vector<int> dx;
    // With ETO_PDY the spacing array holds pairs of horizontal and vertical steps. Three
    // characters then take 6 values or 24 bytes, of which the loop keeps the 3 horizontal ones.
    const std::size_t dxCount = std::size_t(chars) * ((options & ETO_PDY) ? 2 : 1);
    // Spacing that does not fit the record does not cost the text: dx stays empty and the string
    // is drawn with null advances.
    if (offDx >= 8 && offDx <= whole && dxCount <= (whole - offDx) / 4) {
        RecordReader d(base + offDx, dxCount * 4);
        for (std::size_t i = 0; i < dxCount; i += (options & ETO_PDY) ? 2 : 1) {
            dx.push_back(d.I32());
            if (options & ETO_PDY)
                d.Skip(4);
        }
    }
    // The record has a rectangle field in either case, but it counts only when the options ask for
    // an opaque background or clipping.
    const bool hasRect = (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
    const int* advances = dx.size() == chars && chars > 0 ? dx.data() : nullptr;
    if (type == kExtTextOutA) {
        m_dc.ExtTextOut(x, y, options, hasRect ? &rect : nullptr,
                        std::string_view(reinterpret_cast<const char*>(base + offString), chars), advances);
        return;
    }
    // UTF-16 units are put together from bytes, low byte first, because the string's offset need
    // not be even and a cast pointer could be misaligned.
    std::u16string text;
    for (std::uint32_t i = 0; i < chars; ++i)
        text.push_back(static_cast<char16_t>(base[offString + 2 * i] | (base[offString + 2 * i + 1] << 8)));
    m_dc.ExtTextOutW(x, y, options, hasRect ? &rect : nullptr, text, advances);
}

bool EmfPlayer::Play(const std::uint8_t* bits, std::size_t size)
{
    using H = RecordHandler<EmfPlayer>;
    // Palettes, comments (EMF+ included), escapes and unknown records are skipped by their size.
    static constexpr H kHandlers[] = {
        {kSaveDc, &EmfPlayer::SaveRecord},
        {kRestoreDc, &EmfPlayer::RestoreRecord},
        {kSetMapMode, &EmfPlayer::On<kSetMapMode>},
        {kSetWindowOrgEx, &EmfPlayer::OriginRecord<&PageState::windowOrg>},
        {kSetViewportOrgEx, &EmfPlayer::OriginRecord<&PageState::viewportOrg>},
        {kSetWindowExtEx, &EmfPlayer::ExtentRecord<&PageState::windowExt>},
        {kSetViewportExtEx, &EmfPlayer::ExtentRecord<&PageState::viewportExt>},
        {kScaleWindowExtEx, &EmfPlayer::ScaleExtentRecord<&PageState::windowExt>},
        {kScaleViewportExtEx, &EmfPlayer::ScaleExtentRecord<&PageState::viewportExt>},
        {kSetWorldTransform, &EmfPlayer::On<kSetWorldTransform>},
        {kModifyWorldTransform, &EmfPlayer::On<kSetWorldTransform>},
        {kSetBkColor, &EmfPlayer::ColourRecord<&DeviceContext::SetBkColor>},
        {kSetTextColor, &EmfPlayer::ColourRecord<&DeviceContext::SetTextColor>},
        {kSetBkMode, &EmfPlayer::ModeRecord<&DeviceContext::SetBkMode>},
        {kSetPolyFillMode, &EmfPlayer::ModeRecord<&DeviceContext::SetPolyFillMode>},
        {kSetRop2, &EmfPlayer::ModeRecord<&DeviceContext::SetROP2>},
        {kSetStretchBltMode, &EmfPlayer::ModeRecord<&DeviceContext::SetStretchBltMode>},
        {kSetTextAlign, &EmfPlayer::ModeRecord<&DeviceContext::SetTextAlign>},
        {kSetArcDirection, &EmfPlayer::ModeRecord<&DeviceContext::SetArcDirection>},
        {kSetMiterLimit, &EmfPlayer::On<kSetMiterLimit>},
        {kIntersectClipRect, &EmfPlayer::IntersectClipRecord},
        {kExcludeClipRect, &EmfPlayer::ExcludeClipRecord},
        {kOffsetClipRgn, &EmfPlayer::OffsetClipRecord},
        {kCreatePen, &EmfPlayer::PenRecord},
        {kExtCreatePen, &EmfPlayer::On<kExtCreatePen>},
        {kCreateBrushIndirect, &EmfPlayer::BrushRecord},
        {kCreateMonoBrush, &EmfPlayer::On<kCreateMonoBrush>},
        {kCreateDibPatternBrushPt, &EmfPlayer::On<kCreateMonoBrush>},
        {kExtCreateFontIndirectW, &EmfPlayer::FontRecord},
        {kCreatePalette, &EmfPlayer::PaletteRecord},
        {kSelectObject, &EmfPlayer::SelectRecord},
        {kDeleteObject, &EmfPlayer::DeleteRecord},
        {kMoveToEx, &EmfPlayer::MoveToRecord},
        {kLineTo, &EmfPlayer::LineToRecord},
        {kSetPixelV, &EmfPlayer::SetPixelRecord},
        {kRectangle, &EmfPlayer::RectangleRecord},
        {kEllipse, &EmfPlayer::EllipseRecord},
        {kRoundRect, &EmfPlayer::RoundRectRecord},
        {kArc, &EmfPlayer::ArcRecord<ArcKind::Arc>},
        {kArcTo, &EmfPlayer::ArcRecord<ArcKind::ArcTo>},
        {kPie, &EmfPlayer::ArcRecord<ArcKind::Pie>},
        {kChord, &EmfPlayer::ArcRecord<ArcKind::Chord>},
        {kPolyBezier, &EmfPlayer::PolyRecord<PolyKind::Bezier, true>},
        {kPolygon, &EmfPlayer::PolyRecord<PolyKind::Polygon, true>},
        {kPolyline, &EmfPlayer::PolyRecord<PolyKind::Polyline, true>},
        {kPolyBezierTo, &EmfPlayer::PolyRecord<PolyKind::BezierTo, true>},
        {kPolylineTo, &EmfPlayer::PolyRecord<PolyKind::PolylineTo, true>},
        {kPolyBezier16, &EmfPlayer::PolyRecord<PolyKind::Bezier, false>},
        {kPolygon16, &EmfPlayer::PolyRecord<PolyKind::Polygon, false>},
        {kPolyline16, &EmfPlayer::PolyRecord<PolyKind::Polyline, false>},
        {kPolyBezierTo16, &EmfPlayer::PolyRecord<PolyKind::BezierTo, false>},
        {kPolylineTo16, &EmfPlayer::PolyRecord<PolyKind::PolylineTo, false>},
        {kPolyPolyline, &EmfPlayer::On<kPolyPolygon>},
        {kPolyPolygon, &EmfPlayer::On<kPolyPolygon>},
        {kPolyPolyline16, &EmfPlayer::On<kPolyPolygon>},
        {kPolyPolygon16, &EmfPlayer::On<kPolyPolygon>},
        {kBeginPath, &EmfPlayer::CallRecord<&DeviceContext::BeginPath>},
        {kEndPath, &EmfPlayer::CallRecord<&DeviceContext::EndPath>},
        {kCloseFigure, &EmfPlayer::CallRecord<&DeviceContext::CloseFigure>},
        {kAbortPath, &EmfPlayer::CallRecord<&DeviceContext::AbortPath>},
        {kFillPath, &EmfPlayer::CallRecord<&DeviceContext::FillPath>},
        {kStrokePath, &EmfPlayer::CallRecord<&DeviceContext::StrokePath>},
        {kStrokeAndFillPath, &EmfPlayer::CallRecord<&DeviceContext::StrokeAndFillPath>},
        {kSelectClipPath, &EmfPlayer::On<kSelectClipPath>},
        {kExtSelectClipRgn, &EmfPlayer::On<kExtSelectClipRgn>},
        {kFillRgn, &EmfPlayer::On<kFillRgn>},
        {kPaintRgn, &EmfPlayer::On<kFillRgn>},
        {kInvertRgn, &EmfPlayer::On<kFillRgn>},
        {kBitBlt, &EmfPlayer::On<kBitBlt>},
        {kStretchBlt, &EmfPlayer::On<kBitBlt>},
        {kAlphaBlend, &EmfPlayer::On<kBitBlt>},
        {kStretchDiBits, &EmfPlayer::On<kStretchDiBits>},
        {kSetDiBitsToDevice, &EmfPlayer::On<kSetDiBitsToDevice>},
        {kGradientFill, &EmfPlayer::On<kGradientFill>},
        {kExtTextOutA, &EmfPlayer::On<kExtTextOutA>},
        {kExtTextOutW, &EmfPlayer::On<kExtTextOutA>},
    };
    RecordReader first(bits, size);
    const std::uint32_t type = first.U32();
    const std::uint32_t length = first.U32();
    // The first record must be a complete header. The lower bound also keeps the length - 8 below
    // from wrapping round.
    if (!first.Ok() || type != kHeader || length < 88 || length > size)
        return false;
    RecordReader header(bits + 8, length - 8);
    if (!Header(header))
        return false;
    std::size_t pos = length;
    while (pos + 8 <= size) {
        RecordReader head(bits + pos, size - pos);
        const std::uint32_t recordType = head.U32();
        const std::uint32_t bytes = head.U32();
        // A size under 8 could leave the loop standing still, and one beyond the remaining bytes
        // would read past the buffer. Stopping here still counts as success, so a file cut short
        // keeps what has been drawn so far.
        if (recordType == kEof || bytes < 8 || bytes % 4 != 0 || bytes > size - pos)
            break;
        // The reader spans this record alone, so a handler that asks for too much fails its own
        // check instead of taking fields from the next record.
        RecordReader params(bits + pos + 8, bytes - 8);
        Dispatch<EmfPlayer>(*this, kHandlers, recordType, params);
        // Advances by the stated size, not by what the handler consumed, so unread trailing fields
        // and ignored records do not upset the walk.
        pos += bytes;
    }
    return true;
}

} // namespace platform::metafile
