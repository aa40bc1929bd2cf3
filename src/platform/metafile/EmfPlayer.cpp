#include "platform/metafile/EmfPlayer.h"

#include "platform/cp932/Cp932.h"
#include "platform/geometry/Geometry.h"
#include "platform/metafile/MetafileDib.h"

#include <cmath>
#include <cstring>
#include <string>

namespace platform::metafile {

namespace {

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
constexpr std::size_t kMaxPoints = 1u << 24;

RECT ReadRect(RecordReader& r)
{
    RECT rect;
    rect.left = r.I32();
    rect.top = r.I32();
    rect.right = r.I32();
    rect.bottom = r.I32();
    return rect;
}

std::vector<POINT> ReadPoints(RecordReader& r, std::size_t count, bool small)
{
    std::vector<POINT> points;
    if (count > kMaxPoints || !r.Has(count * (small ? 4 : 8)))
        return points;
    points.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const int x = small ? r.I16() : r.I32();
        const int y = small ? r.I16() : r.I32();
        points.push_back(POINT{x, y});
    }
    return points;
}

bool Finite(const XFORM& x)
{
    return std::isfinite(x.eM11) && std::isfinite(x.eM12) && std::isfinite(x.eM21) && std::isfinite(x.eM22) &&
           std::isfinite(x.eDx) && std::isfinite(x.eDy);
}

XFORM ReadXform(RecordReader& r)
{
    XFORM x;
    x.eM11 = r.F32();
    x.eM12 = r.F32();
    x.eM21 = r.F32();
    x.eM22 = r.F32();
    x.eDx = r.F32();
    x.eDy = r.F32();
    return x;
}

QTransform ToTransform(const XFORM& x)
{
    return QTransform(x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy);
}

// A DIB a record points to with offsets from its start; false unless both parts lie within it.
bool RecordDibAt(const RecordReader& r, std::uint32_t offBmi, std::uint32_t cbBmi, std::uint32_t offBits,
                 std::uint32_t cbBits, MetafileDib& dib)
{
    // The offsets count from the record's start; the reader starts after its 8-byte head.
    const std::size_t whole = r.Size() + 8;
    if (offBmi < 8 || offBits < 8 || offBmi > whole || cbBmi > whole - offBmi || offBits > whole ||
        cbBits > whole - offBits)
        return false;
    const std::uint8_t* base = r.Data() - 8;
    return dib.Init(base + offBmi, cbBmi, base + offBits, cbBits);
}

} // namespace

bool PlayEnhancedMetafile(DeviceContext& dc, const std::uint8_t* bits, std::size_t size, const RECT& dest)
{
    EmfPlayer player(dc, dest);
    return player.Play(bits, size);
}

EmfPlayer::EmfPlayer(DeviceContext& dc, const RECT& dest) : MetafilePlayer(dc), m_dest(dest) {}

QTransform EmfPlayer::PageTransform() const
{
    const PageState& p = m_page;
    double sx = 1;
    double sy = 1;
    // Fixed modes: units per reference pixel from the pixel's size in hundredths of a millimetre.
    auto fixed = [&](double himetricPerUnit) {
        sx = himetricPerUnit / m_pixelsToHimetricX;
        sy = -himetricPerUnit / m_pixelsToHimetricY;
    };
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
            const double s = std::min(std::abs(sx), std::abs(sy));
            sx = sx < 0 ? -s : s;
            sy = sy < 0 ? -s : s;
        }
        break;
    default:
        break;
    }
    return QTransform::fromTranslate(-p.windowOrg.x, -p.windowOrg.y) * QTransform::fromScale(sx, sy) *
           QTransform::fromTranslate(p.viewportOrg.x, p.viewportOrg.y) *
           QTransform::fromScale(m_pixelsToHimetricX, m_pixelsToHimetricY);
}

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
        m_pixelsToHimetricX = 100.0 * millimetresX / deviceX;
        m_pixelsToHimetricY = 100.0 * millimetresY / deviceY;
    }
    ResizeTable(handles);
    const double fw = frame.right - frame.left;
    const double fh = frame.bottom - frame.top;
    if (fw == 0 || fh == 0)
        return false;
    const double sx = (m_dest.right - m_dest.left) / fw;
    const double sy = (m_dest.bottom - m_dest.top) / fh;
    SetOuter(QTransform::fromTranslate(-frame.left, -frame.top) * QTransform::fromScale(sx, sy) *
             QTransform::fromTranslate(m_dest.left, m_dest.top));
    return true;
}

bool EmfPlayer::Play(const std::uint8_t* bits, std::size_t size)
{
    RecordReader first(bits, size);
    const std::uint32_t type = first.U32();
    const std::uint32_t length = first.U32();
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
        if (recordType == kEof || bytes < 8 || bytes % 4 != 0 || bytes > size - pos)
            break;
        RecordReader params(bits + pos + 8, bytes - 8);
        Record(recordType, params);
        pos += bytes;
    }
    return true;
}

void EmfPlayer::Record(std::uint32_t type, RecordReader& r)
{
    if (State(type, r) || Mapping(type, r) || Objects(type, r) || Shapes(type, r) || Polys(type, r) ||
        Paths(type, r) || Regions(type, r) || Bitmaps(type, r))
        return;
    if (type == kExtTextOutA || type == kExtTextOutW)
        Text(type, r);
    // Palettes, comments (EMF+ included), escapes and unknown records are skipped by their size.
}

bool EmfPlayer::State(std::uint32_t type, RecordReader& r)
{
    switch (type) {
    case kSaveDc:
        Save();
        return true;
    case kRestoreDc: {
        const int level = r.I32();
        if (r.Ok())
            Restore(level);
        return true;
    }
    case kSetBkMode:
        m_dc.SetBkMode(static_cast<int>(r.U32()));
        return true;
    case kSetPolyFillMode:
        m_dc.SetPolyFillMode(static_cast<int>(r.U32()));
        return true;
    case kSetRop2:
        m_dc.SetROP2(static_cast<int>(r.U32()));
        return true;
    case kSetStretchBltMode:
        m_dc.SetStretchBltMode(static_cast<int>(r.U32()));
        return true;
    case kSetTextAlign:
        m_dc.SetTextAlign(r.U32());
        return true;
    case kSetTextColor: {
        const COLORREF c = r.U32();
        if (r.Ok())
            m_dc.SetTextColor(c);
        return true;
    }
    case kSetBkColor: {
        const COLORREF c = r.U32();
        if (r.Ok())
            m_dc.SetBkColor(c);
        return true;
    }
    case kSetArcDirection:
        m_dc.SetArcDirection(static_cast<int>(r.U32()));
        return true;
    case kSetMiterLimit: {
        const std::uint32_t limit = r.U32();
        if (r.Ok())
            m_dc.SetMiterLimit(static_cast<float>(limit));
        return true;
    }
    case kMoveToEx: {
        const int x = r.I32();
        const int y = r.I32();
        if (r.Ok())
            m_dc.MoveTo(x, y);
        return true;
    }
    case kIntersectClipRect:
    case kExcludeClipRect: {
        const RECT rect = ReadRect(r);
        if (!r.Ok())
            return true;
        if (type == kIntersectClipRect)
            IntersectClip(rect);
        else
            ExcludeClip(rect);
        return true;
    }
    case kOffsetClipRgn: {
        const int dx = r.I32();
        const int dy = r.I32();
        if (r.Ok())
            OffsetClip(dx, dy);
        return true;
    }
    default:
        return false;
    }
}

bool EmfPlayer::Mapping(std::uint32_t type, RecordReader& r)
{
    PageState& p = m_page;
    switch (type) {
    case kSetMapMode: {
        const int mode = static_cast<int>(r.U32());
        if (!r.Ok() || mode < MM_TEXT || mode > MM_ANISOTROPIC)
            return true;
        p.mapMode = mode;
        break;
    }
    case kSetWindowExtEx:
    case kSetViewportExtEx: {
        const int cx = r.I32();
        const int cy = r.I32();
        if (!r.Ok() || cx == 0 || cy == 0 || (p.mapMode != MM_ISOTROPIC && p.mapMode != MM_ANISOTROPIC))
            return true;
        (type == kSetWindowExtEx ? p.windowExt : p.viewportExt) = SIZE{cx, cy};
        break;
    }
    case kSetWindowOrgEx:
    case kSetViewportOrgEx: {
        const int x = r.I32();
        const int y = r.I32();
        if (!r.Ok())
            return true;
        (type == kSetWindowOrgEx ? p.windowOrg : p.viewportOrg) = POINT{x, y};
        break;
    }
    case kScaleWindowExtEx:
    case kScaleViewportExtEx: {
        const int xNum = r.I32();
        const int xDenom = r.I32();
        const int yNum = r.I32();
        const int yDenom = r.I32();
        if (!r.Ok() || xDenom == 0 || yDenom == 0 ||
            (p.mapMode != MM_ISOTROPIC && p.mapMode != MM_ANISOTROPIC))
            return true;
        SIZE& ext = type == kScaleWindowExtEx ? p.windowExt : p.viewportExt;
        const long long cx = static_cast<long long>(ext.cx) * xNum / xDenom;
        const long long cy = static_cast<long long>(ext.cy) * yNum / yDenom;
        if (cx == 0 || cy == 0 || std::llabs(cx) > INT32_MAX || std::llabs(cy) > INT32_MAX)
            return true;
        ext = SIZE{static_cast<LONG>(cx), static_cast<LONG>(cy)};
        break;
    }
    case kSetWorldTransform:
    case kModifyWorldTransform: {
        const XFORM x = ReadXform(r);
        const std::uint32_t mode = type == kModifyWorldTransform ? r.U32() : 4;
        if (!r.Ok() || !Finite(x))
            return true;
        QTransform t = ToTransform(x);
        if (mode == MWT_IDENTITY)
            t = QTransform();
        else if (mode == MWT_LEFTMULTIPLY)
            t = t * p.world;
        else if (mode == MWT_RIGHTMULTIPLY)
            t = p.world * t;
        else if (mode != 4)
            return true;
        if (!t.isInvertible())
            return true;
        p.world = t;
        break;
    }
    default:
        return false;
    }
    Apply();
    return true;
}

bool EmfPlayer::Objects(std::uint32_t type, RecordReader& r)
{
    switch (type) {
    case kSelectObject: {
        const std::uint32_t index = r.U32();
        if (!r.Ok())
            return true;
        if (index & kStockFlag) {
            Pen pen;
            Brush brush;
            bool font = false;
            const int number = static_cast<int>(index & 0x7FFFFFFF);
            if (!StockObject(number, &pen, &brush, &font))
                return true;
            if (font)
                m_dc.SelectObject(Font::Stock());
            else if (number <= NULL_BRUSH || number == 18)
                m_dc.SelectObject(brush);
            else
                m_dc.SelectObject(pen);
            return true;
        }
        if (const Object* slot = At(index))
            Select(*slot);
        return true;
    }
    case kDeleteObject: {
        const std::uint32_t index = r.U32();
        if (r.Ok())
            Delete(index);
        return true;
    }
    case kCreatePen: {
        const std::uint32_t index = r.U32();
        const std::uint32_t style = r.U32();
        const int width = r.I32();
        r.Skip(4);
        const COLORREF colour = r.U32();
        Object* slot = r.Ok() ? At(index) : nullptr;
        if (!slot)
            return true;
        slot->kind = Object::Kind::Pen;
        slot->pen = (style & PS_STYLE_MASK) == PS_NULL
                        ? Pen::Stock(NULL_PEN)
                        : Pen(static_cast<int>(style & PS_STYLE_MASK), std::max(0, width), colour);
        return true;
    }
    case kExtCreatePen:
        CreateExtPen(r);
        return true;
    case kCreateBrushIndirect: {
        const std::uint32_t index = r.U32();
        const std::uint32_t style = r.U32();
        const COLORREF colour = r.U32();
        const std::uint32_t hatch = r.U32();
        Object* slot = r.Ok() ? At(index) : nullptr;
        if (!slot)
            return true;
        slot->kind = Object::Kind::Brush;
        slot->brush = LogBrush(style, colour, static_cast<int>(hatch));
        return true;
    }
    case kCreateMonoBrush:
    case kCreateDibPatternBrushPt:
        CreateBrushFromDib(type, r);
        return true;
    case kExtCreateFontIndirectW: {
        const std::uint32_t index = r.U32();
        LOGFONT lf = ReadLogFont(r, true);
        std::u16string face;
        for (int i = 0; i < 32 && r.Has(2); ++i) {
            const char16_t c = r.U16();
            if (c == 0)
                break;
            face.push_back(c);
        }
        Object* slot = r.Ok() ? At(index) : nullptr;
        if (!slot)
            return true;
        const std::string name = FromUtf16(face).substr(0, sizeof lf.lfFaceName - 1);
        std::memcpy(lf.lfFaceName, name.data(), name.size());
        slot->kind = Object::Kind::Font;
        if (!slot->font.CreateFontIndirect(lf))
            slot->font = Font::Stock();
        return true;
    }
    case kCreatePalette: {
        const std::uint32_t index = r.U32();
        if (Object* slot = r.Ok() ? At(index) : nullptr) {
            *slot = Object{};
            slot->kind = Object::Kind::Palette;
        }
        return true;
    }
    default:
        return false;
    }
}

void EmfPlayer::CreateExtPen(RecordReader& r)
{
    const std::uint32_t index = r.U32();
    r.Skip(16);
    const std::uint32_t style = r.U32();
    const std::uint32_t width = r.U32();
    const std::uint32_t brushStyle = r.U32();
    const COLORREF colour = r.U32();
    Object* slot = r.Ok() ? At(index) : nullptr;
    if (!slot)
        return;
    slot->kind = Object::Kind::Pen;
    if ((style & PS_STYLE_MASK) == PS_NULL || brushStyle == BS_NULL)
        slot->pen = Pen::Stock(NULL_PEN);
    else if ((style & PS_TYPE_MASK) == PS_GEOMETRIC)
        slot->pen = Pen::Extended(style, std::min<std::uint32_t>(width, 1u << 24), colour);
    else
        slot->pen = Pen(static_cast<int>(style & PS_STYLE_MASK), 0, colour);
}

void EmfPlayer::CreateBrushFromDib(std::uint32_t type, RecordReader& r)
{
    const std::uint32_t index = r.U32();
    r.Skip(4);
    const std::uint32_t offBmi = r.U32();
    const std::uint32_t cbBmi = r.U32();
    const std::uint32_t offBits = r.U32();
    const std::uint32_t cbBits = r.U32();
    Object* slot = r.Ok() ? At(index) : nullptr;
    MetafileDib dib;
    if (!slot || !RecordDibAt(r, offBmi, cbBmi, offBits, cbBits, dib))
        return;
    Object object;
    object.kind = Object::Kind::Brush;
    object.brush = DibBrush(dib, type == kCreateMonoBrush);
    *slot = object;
}

bool EmfPlayer::Shapes(std::uint32_t type, RecordReader& r)
{
    switch (type) {
    case kEllipse:
    case kRectangle: {
        const RECT b = ReadRect(r);
        if (!r.Ok())
            return true;
        if (type == kEllipse)
            m_dc.Ellipse(b.left, b.top, b.right, b.bottom);
        else
            m_dc.Rectangle(b.left, b.top, b.right, b.bottom);
        return true;
    }
    case kRoundRect: {
        const RECT b = ReadRect(r);
        const int cx = r.I32();
        const int cy = r.I32();
        if (r.Ok())
            m_dc.RoundRect(b.left, b.top, b.right, b.bottom, cx, cy);
        return true;
    }
    case kArc:
    case kArcTo:
    case kPie:
    case kChord: {
        const RECT b = ReadRect(r);
        const int xs = r.I32();
        const int ys = r.I32();
        const int xe = r.I32();
        const int ye = r.I32();
        if (!r.Ok())
            return true;
        const ArcKind kind = type == kArc     ? ArcKind::Arc
                             : type == kArcTo ? ArcKind::ArcTo
                             : type == kPie   ? ArcKind::Pie
                                              : ArcKind::Chord;
        DrawArc(kind, b, POINT{xs, ys}, POINT{xe, ye});
        return true;
    }
    case kLineTo: {
        const int x = r.I32();
        const int y = r.I32();
        if (r.Ok())
            m_dc.LineTo(x, y);
        return true;
    }
    case kSetPixelV: {
        const int x = r.I32();
        const int y = r.I32();
        const COLORREF c = r.U32();
        if (r.Ok())
            m_dc.SetPixel(x, y, c);
        return true;
    }
    default:
        return false;
    }
}

bool EmfPlayer::Polys(std::uint32_t type, RecordReader& r)
{
    const bool small = type >= kPolyBezier16 && type <= kPolyPolygon16;
    const std::uint32_t base = small ? type - kPolyBezier16 + kPolyBezier : type;
    if (base < kPolyBezier || base > kPolyPolygon || (type > kPolyPolygon && !small))
        return false;
    r.Skip(16);
    if (base == kPolyPolyline || base == kPolyPolygon) {
        const std::uint32_t polygons = r.U32();
        const std::uint32_t total = r.U32();
        if (!r.Ok() || polygons == 0 || polygons > kMaxPoints || !r.Has(std::size_t(polygons) * 4))
            return true;
        std::vector<int> counts;
        std::uint64_t sum = 0;
        for (std::uint32_t i = 0; i < polygons; ++i) {
            counts.push_back(static_cast<int>(std::min<std::uint32_t>(r.U32(), kMaxPoints)));
            sum += counts.back();
        }
        if (sum != total)
            return true;
        const std::vector<POINT> points = ReadPoints(r, total, small);
        if (points.size() != total || total == 0)
            return true;
        if (base == kPolyPolygon) {
            m_dc.PolyPolygon(points.data(), counts.data(), static_cast<int>(polygons));
            return true;
        }
        std::size_t offset = 0;
        for (int n : counts) {
            m_dc.Polyline(points.data() + offset, n);
            offset += n;
        }
        return true;
    }
    const std::uint32_t count = r.U32();
    const std::vector<POINT> points = r.Ok() ? ReadPoints(r, count, small) : std::vector<POINT>{};
    if (points.empty())
        return true;
    const int n = static_cast<int>(points.size());
    switch (base) {
    case kPolyBezier:
        m_dc.PolyBezier(points.data(), n);
        break;
    case kPolygon:
        m_dc.Polygon(points.data(), n);
        break;
    case kPolyline:
        m_dc.Polyline(points.data(), n);
        break;
    case kPolyBezierTo:
        m_dc.PolyBezierTo(points.data(), n);
        break;
    case kPolylineTo:
        m_dc.PolylineTo(points.data(), n);
        break;
    default:
        break;
    }
    return true;
}

bool EmfPlayer::Paths(std::uint32_t type, RecordReader& r)
{
    switch (type) {
    case kBeginPath:
        m_dc.BeginPath();
        return true;
    case kEndPath:
        m_dc.EndPath();
        return true;
    case kCloseFigure:
        m_dc.CloseFigure();
        return true;
    case kAbortPath:
        m_dc.AbortPath();
        return true;
    case kFillPath:
        m_dc.FillPath();
        return true;
    case kStrokePath:
        m_dc.StrokePath();
        return true;
    case kStrokeAndFillPath:
        m_dc.StrokeAndFillPath();
        return true;
    case kSelectClipPath: {
        const int mode = static_cast<int>(r.U32());
        if (r.Ok())
            ClipToPath(mode);
        return true;
    }
    default:
        return false;
    }
}

std::vector<RECT> EmfPlayer::ReadRegionData(RecordReader& r, std::uint32_t bytes)
{
    std::vector<RECT> rects;
    if (bytes < 32 || !r.Has(bytes))
        return rects;
    const std::size_t start = r.Offset();
    r.Skip(8);
    const std::uint32_t count = r.U32();
    r.Skip(4 + 16);
    if (!r.Ok() || count > (bytes - 32) / 16)
        return rects;
    for (std::uint32_t i = 0; i < count; ++i)
        rects.push_back(ReadRect(r));
    r.Seek(start + bytes);
    return rects;
}

bool EmfPlayer::Regions(std::uint32_t type, RecordReader& r)
{
    // Region rectangles are reference-device pixels; they reach logical units through the inverse of
    // the metafile's own page mapping and world transform.
    const QTransform toLogical = QTransform::fromScale(m_pixelsToHimetricX, m_pixelsToHimetricY) *
                                 (m_page.world * PageTransform()).inverted();
    switch (type) {
    case kExtSelectClipRgn: {
        const std::uint32_t bytes = r.U32();
        const int mode = static_cast<int>(r.U32());
        if (!r.Ok())
            return true;
        if (bytes == 0 && mode == RGN_COPY) {
            ResetClip();
            return true;
        }
        const std::vector<RECT> rects = ReadRegionData(r, bytes);
        if (r.Ok() && bytes >= 32)
            ClipRegion(rects, mode, &toLogical);
        return true;
    }
    case kFillRgn:
    case kPaintRgn:
    case kInvertRgn: {
        r.Skip(16);
        const std::uint32_t bytes = r.U32();
        const std::uint32_t brush = type == kFillRgn ? r.U32() : 0;
        const std::vector<RECT> rects = r.Ok() ? ReadRegionData(r, bytes) : std::vector<RECT>{};
        if (!r.Ok() || rects.empty())
            return true;
        const Region device = DeviceRegion(rects, &toLogical);
        if (type == kPaintRgn) {
            m_dc.PaintRgn(device);
        } else if (type == kInvertRgn) {
            m_dc.InvertRgn(device);
        } else if (brush & kStockFlag) {
            Pen pen;
            Brush stock;
            bool font = false;
            if (StockObject(static_cast<int>(brush & 0x7FFFFFFF), &pen, &stock, &font))
                m_dc.FillRgn(device, stock);
        } else if (const Object* fill = At(brush); fill && fill->kind == Object::Kind::Brush) {
            m_dc.FillRgn(device, fill->brush);
        }
        return true;
    }
    default:
        return false;
    }
}

bool EmfPlayer::Bitmaps(std::uint32_t type, RecordReader& r)
{
    switch (type) {
    case kBitBlt:
    case kStretchBlt:
    case kAlphaBlend: {
        r.Skip(16);
        const int x = r.I32();
        const int y = r.I32();
        const int w = r.I32();
        const int h = r.I32();
        const DWORD rop = r.U32();
        const int xs = r.I32();
        const int ys = r.I32();
        r.Skip(24 + 4 + 4);
        const std::uint32_t offBmi = r.U32();
        const std::uint32_t cbBmi = r.U32();
        const std::uint32_t offBits = r.U32();
        const std::uint32_t cbBits = r.U32();
        const int ws = type == kBitBlt ? w : r.I32();
        const int hs = type == kBitBlt ? h : r.I32();
        if (!r.Ok())
            return true;
        MetafileDib dib;
        if (cbBmi == 0 || !RecordDibAt(r, offBmi, cbBmi, offBits, cbBits, dib)) {
            if (type != kAlphaBlend && cbBmi == 0)
                m_dc.PatBlt(x, y, w, h, rop);
            return true;
        }
        if (type == kAlphaBlend) {
            BLENDFUNCTION blend{static_cast<BYTE>(rop & 0xFF), static_cast<BYTE>((rop >> 8) & 0xFF),
                                static_cast<BYTE>((rop >> 16) & 0xFF), static_cast<BYTE>((rop >> 24) & 0xFF)};
            m_dc.AlphaBlend(x, y, w, h, dib.Bits(), dib.Info(), xs, ys, ws, hs, blend);
            return true;
        }
        // The source rectangle counts rows from the top of the bitmap.
        const bool bottomUp = dib.Info()->bmiHeader.biHeight > 0;
        const int rows = bottomUp ? ToDeviceInt(double(dib.Height()) - ys - hs) : ys;
        m_dc.StretchDIBits(x, y, w, h, xs, rows, ws, hs, dib.Bits(), dib.Info(), DIB_RGB_COLORS, rop);
        return true;
    }
    case kStretchDiBits: {
        r.Skip(16);
        const int x = r.I32();
        const int y = r.I32();
        const int xs = r.I32();
        const int ys = r.I32();
        const int ws = r.I32();
        const int hs = r.I32();
        const std::uint32_t offBmi = r.U32();
        const std::uint32_t cbBmi = r.U32();
        const std::uint32_t offBits = r.U32();
        const std::uint32_t cbBits = r.U32();
        r.Skip(4);
        const DWORD rop = r.U32();
        const int w = r.I32();
        const int h = r.I32();
        MetafileDib dib;
        if (r.Ok() && RecordDibAt(r, offBmi, cbBmi, offBits, cbBits, dib))
            m_dc.StretchDIBits(x, y, w, h, xs, ys, ws, hs, dib.Bits(), dib.Info(), DIB_RGB_COLORS, rop);
        return true;
    }
    case kSetDiBitsToDevice: {
        r.Skip(16);
        const int x = r.I32();
        const int y = r.I32();
        const int xs = r.I32();
        const int ys = r.I32();
        const int ws = r.I32();
        const int hs = r.I32();
        const std::uint32_t offBmi = r.U32();
        const std::uint32_t cbBmi = r.U32();
        const std::uint32_t offBits = r.U32();
        const std::uint32_t cbBits = r.U32();
        r.Skip(4);
        const std::uint32_t startScan = r.U32();
        const std::uint32_t scans = r.U32();
        MetafileDib dib;
        if (r.Ok() && ws >= 0 && hs >= 0 && RecordDibAt(r, offBmi, cbBmi, offBits, cbBits, dib))
            m_dc.SetDIBitsToDevice(x, y, ws, hs, xs, ys, startScan, scans, dib.Bits(), dib.Info(),
                                   DIB_RGB_COLORS);
        return true;
    }
    case kGradientFill: {
        r.Skip(16);
        const std::uint32_t vertices = r.U32();
        const std::uint32_t meshes = r.U32();
        const std::uint32_t mode = r.U32();
        if (!r.Ok() || mode > GRADIENT_FILL_TRIANGLE || vertices > kMaxPoints || meshes > kMaxPoints)
            return true;
        const std::size_t meshBytes = mode == GRADIENT_FILL_TRIANGLE ? 12 : 8;
        if (!r.Has(std::size_t(vertices) * 16 + std::size_t(meshes) * meshBytes))
            return true;
        std::vector<TRIVERTEX> v(vertices);
        for (TRIVERTEX& t : v) {
            t.x = r.I32();
            t.y = r.I32();
            t.Red = r.U16();
            t.Green = r.U16();
            t.Blue = r.U16();
            t.Alpha = r.U16();
        }
        std::vector<DWORD> mesh(std::size_t(meshes) * meshBytes / 4);
        for (DWORD& m : mesh)
            m = r.U32();
        if (r.Ok() && meshes > 0)
            m_dc.GradientFill(v.data(), vertices, mesh.data(), meshes, mode);
        return true;
    }
    default:
        return false;
    }
}

void EmfPlayer::Text(std::uint32_t type, RecordReader& r)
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
    if (offString < 8 || offString > whole || chars > (whole - offString) / unit)
        return;
    const std::uint8_t* base = r.Data() - 8;
    std::vector<int> dx;
    const std::size_t dxCount = std::size_t(chars) * ((options & ETO_PDY) ? 2 : 1);
    if (offDx >= 8 && offDx <= whole && dxCount <= (whole - offDx) / 4) {
        RecordReader d(base + offDx, dxCount * 4);
        for (std::size_t i = 0; i < dxCount; i += (options & ETO_PDY) ? 2 : 1) {
            dx.push_back(d.I32());
            if (options & ETO_PDY)
                d.Skip(4);
        }
    }
    const bool hasRect = (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
    const int* advances = dx.size() == chars && chars > 0 ? dx.data() : nullptr;
    if (type == kExtTextOutA) {
        m_dc.ExtTextOut(x, y, options, hasRect ? &rect : nullptr,
                        std::string_view(reinterpret_cast<const char*>(base + offString), chars), advances);
        return;
    }
    std::u16string text;
    for (std::uint32_t i = 0; i < chars; ++i)
        text.push_back(static_cast<char16_t>(base[offString + 2 * i] | (base[offString + 2 * i + 1] << 8)));
    m_dc.ExtTextOutW(x, y, options, hasRect ? &rect : nullptr, text, advances);
}

} // namespace platform::metafile
