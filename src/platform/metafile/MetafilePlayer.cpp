/*
 * Turns metafile records into calls on the caller's DeviceContext and holds the state that playing
 * needs. Handlers read their parameters through a RecordReader as m_format lays them out, and the
 * drawing ones act only if r.Ok() still holds, so a short record draws nothing. Create records
 * fill slots of m_objects, which later records look up by index, so ResizeTable has to make room
 * first. Apply rebuilds the DC's world transform from the page state, and clip changes stay inside
 * the clip the caller had. The constructor saves the DC and the destructor restores it, so the DC
 * must outlive the player.
 */
#include "platform/metafile/MetafilePlayer.h"

#include <algorithm>

namespace platform::metafile {

namespace {

// These cap the object table and the stack of saves, so a damaged metafile cannot make either grow
// without bound.
constexpr std::size_t kMaxObjects = 65535;
constexpr std::size_t kMaxSaved = 1024;

QTransform ToTransform(const XFORM& x)
{
    return QTransform(x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy);
}

} // namespace

// The caller's transform and clip are read before anything changes: Apply builds on m_dcWorld, and
// m_baseClip bounds later clip changes. m_baseClip stays empty when the DC has no clip region.
MetafilePlayer::MetafilePlayer(DeviceContext& dc, RecordFormat format) : m_dc(dc), m_format(format)
{
    XFORM world{};
    m_dc.GetWorldTransform(&world);
    m_dcWorld = ToTransform(world);
    Region clip;
    if (m_dc.GetClipRgn(clip) == 1)
        m_baseClip = clip;
    m_baseLevel = m_dc.SaveDC();
    // A world transform can be set only in advanced graphics mode, so this has to come before any
    // Apply.
    m_dc.SetGraphicsMode(GM_ADVANCED);
    // A metafile starts from the defaults of a new device context, whatever the caller left selected.
    m_dc.SelectStockObject(BLACK_PEN);
    m_dc.SelectStockObject(WHITE_BRUSH);
    m_dc.SelectObject(Font::Stock());
    m_dc.SetBkColor(RGB(255, 255, 255));
    m_dc.SetBkMode(OPAQUE);
    m_dc.SetTextColor(RGB(0, 0, 0));
    m_dc.SetPolyFillMode(ALTERNATE);
    m_dc.SetROP2(R2_COPYPEN);
    m_dc.SetTextAlign(0);
    m_dc.SetTextCharacterExtra(0);
    m_dc.SetArcDirection(AD_COUNTERCLOCKWISE);
    m_dc.MoveTo(0, 0);
}

MetafilePlayer::~MetafilePlayer()
{
    // Records can stop with a path still open. Going back to m_baseLevel also drops saves that no
    // record restored.
    if (m_dc.IsPathOpen())
        m_dc.AbortPath();
    m_dc.RestoreDC(m_baseLevel);
}

void MetafilePlayer::SetOuter(const QTransform& outer)
{
    m_outer = outer;
    Apply();
}

void MetafilePlayer::Apply()
{
    // QTransform products apply from left to right: a point goes through the metafile's world
    // transform, the page mapping, the outer transform and last the caller's own.
    const QTransform t = m_page.world * PageTransform() * m_outer * m_dcWorld;
    // A product that cannot be inverted, such as one with a zero scale, is ignored and the DC
    // keeps the transform it had.
    if (!t.isInvertible())
        return;
    const XFORM x{static_cast<float>(t.m11()), static_cast<float>(t.m12()), static_cast<float>(t.m21()),
                  static_cast<float>(t.m22()), static_cast<float>(t.dx()),  static_cast<float>(t.dy())};
    m_dc.SetWorldTransform(x);
}

void MetafilePlayer::Save()
{
    if (m_saved.size() >= kMaxSaved)
        return;
    // The page state lives outside the DC, so it is stored next to the DC level that belongs to
    // it.
    m_saved.push_back(Saved{m_page, m_dc.SaveDC()});
}

void MetafilePlayer::Restore(int level)
{
    const int depth = static_cast<int>(m_saved.size());
    // A negative level counts back from the newest save and a positive one counts from the first.
    // With three saves, -1 gives index 2 and 1 gives index 0; 0 and -4 both give -1 and are
    // ignored.
    const int target = level < 0 ? depth + level : level - 1;
    if (target < 0 || target >= depth)
        return;
    m_page = m_saved[target].page;
    m_dc.RestoreDC(m_saved[target].dcLevel);
    // The restored entry goes too, along with those above it, so it cannot be restored twice.
    m_saved.resize(target);
    Apply();
}

void MetafilePlayer::ResizeTable(std::size_t count)
{
    // Assigning also empties the slots that were in use, so this discards objects created earlier.
    m_objects.assign(std::min(count, kMaxObjects), Object{});
}

MetafilePlayer::Object* MetafilePlayer::At(std::size_t index)
{
    return index < m_objects.size() ? &m_objects[index] : nullptr;
}

void MetafilePlayer::Select(const Object& object)
{
    switch (object.kind) {
    case Object::Kind::Pen:
        m_dc.SelectObject(object.pen);
        break;
    case Object::Kind::Brush:
        m_dc.SelectObject(object.brush);
        break;
    case Object::Kind::Font:
        m_dc.SelectObject(object.font);
        break;
    case Object::Kind::Region:
        // Selecting a region replaces the clip. Its rectangles are turned into device pixels now,
        // under the transform in force at selection, not the one at creation.
        ClipRegion(object.rects, RGN_COPY);
        break;
    default:
        break;
    }
}

void MetafilePlayer::Delete(std::size_t index)
{
    // The slot is emptied rather than erased, so the indexes of the other objects stay as they
    // are.
    if (index < m_objects.size())
        m_objects[index] = Object{};
}

void MetafilePlayer::Keep(std::size_t slot, const Object& object)
{
    if (Object* kept = At(slot))
        *kept = object;
}

// Builds a device region from rectangles in logical units, or in units that toLogical maps to
// logical ones. Each rectangle is carried as four corners, so it stays right under rotation or
// shear, where left, top, right and bottom would not be enough.
Region MetafilePlayer::DeviceRegion(const std::vector<RECT>& rects, const QTransform* toLogical) const
{
    std::vector<POINT> points;
    std::vector<int> counts;
    for (const RECT& r : rects) {
        QPolygonF corners(QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom)));
        // A QPolygonF made from a rectangle repeats its first corner at the end; dropping it
        // leaves the four points that counts records.
        corners.removeLast();
        if (toLogical)
            corners = toLogical->map(corners);
        for (const QPointF& c : corners) {
            // Clamping to 536870912 either side of zero keeps far-off corners within the range of
            // LONG.
            POINT p{static_cast<LONG>(std::clamp(std::lround(c.x()), -(1L << 29), 1L << 29)),
                    static_cast<LONG>(std::clamp(std::lround(c.y()), -(1L << 29), 1L << 29))};
            m_dc.LPtoDP(&p);
            points.push_back(p);
        }
        counts.push_back(4);
    }
    Region region;
    // With WINDING, rectangles that overlap and run the same way round stay filled where they
    // overlap; ALTERNATE would leave a hole there.
    if (!counts.empty())
        region.CreatePolyPolygonRgn(points.data(), counts.data(), static_cast<int>(counts.size()), WINDING);
    return region;
}

// Called after clip changes that can reach beyond the caller's clip, such as a copy, a union or a
// move.
void MetafilePlayer::KeepInsideBase()
{
    if (m_baseClip)
        m_dc.ExtSelectClipRgn(&*m_baseClip, RGN_AND);
}

// Intersecting can only shrink the clip, so it needs no KeepInsideBase; the same goes for
// ExcludeClip.
void MetafilePlayer::IntersectClip(const RECT& rect)
{
    const Region r = DeviceRegion({rect});
    m_dc.ExtSelectClipRgn(&r, RGN_AND);
}

void MetafilePlayer::ExcludeClip(const RECT& rect)
{
    const Region r = DeviceRegion({rect});
    m_dc.ExtSelectClipRgn(&r, RGN_DIFF);
}

// Modes outside RGN_AND to RGN_COPY, 1 to 5, leave the clip unchanged.
void MetafilePlayer::ClipRegion(const std::vector<RECT>& rects, int mode, const QTransform* toLogical)
{
    if (mode < RGN_AND || mode > RGN_COPY)
        return;
    const Region r = DeviceRegion(rects, toLogical);
    m_dc.ExtSelectClipRgn(&r, mode);
    KeepInsideBase();
}

// Resetting goes back to the caller's clip, not to an unclipped DC, unless there was none to begin
// with.
void MetafilePlayer::ResetClip()
{
    if (m_baseClip)
        m_dc.SelectClipRgn(&*m_baseClip);
    else
        m_dc.SelectClipRgn(nullptr);
}

void MetafilePlayer::OffsetClip(int dx, int dy)
{
    Region clip;
    if (m_dc.GetClipRgn(clip) != 1)
        return;
    // The offset is a distance, so the mapped origin is subtracted to cancel any translation. At
    // scale 2 with a shift of 10, (0,0) becomes (10,10) and (3,0) becomes (16,10), which moves the
    // clip by (6,0).
    POINT p[2] = {{0, 0}, {dx, dy}};
    m_dc.LPtoDP(p, 2);
    clip.OffsetRgn(p[1].x - p[0].x, p[1].y - p[0].y);
    m_dc.SelectClipRgn(&clip);
    KeepInsideBase();
}

void MetafilePlayer::ClipToPath(int mode)
{
    if (mode < RGN_AND || mode > RGN_COPY)
        return;
    m_dc.SelectClipPath(mode);
    KeepInsideBase();
}

void MetafilePlayer::DrawArc(ArcKind kind, const RECT& b, POINT s, POINT e)
{
    switch (kind) {
    case ArcKind::Arc:
        m_dc.Arc(b.left, b.top, b.right, b.bottom, s.x, s.y, e.x, e.y);
        break;
    case ArcKind::ArcTo:
        m_dc.ArcTo(b.left, b.top, b.right, b.bottom, s.x, s.y, e.x, e.y);
        break;
    case ArcKind::Pie:
        m_dc.Pie(b.left, b.top, b.right, b.bottom, s.x, s.y, e.x, e.y);
        break;
    case ArcKind::Chord:
        m_dc.Chord(b.left, b.top, b.right, b.bottom, s.x, s.y, e.x, e.y);
        break;
    }
}

// The kinds ending in To start from the current position and move it to their last point, so they
// depend on the records before them; the others leave it alone.
void MetafilePlayer::DrawPoly(PolyKind kind, const std::vector<POINT>& points)
{
    const int n = static_cast<int>(points.size());
    switch (kind) {
    case PolyKind::Bezier:
        m_dc.PolyBezier(points.data(), n);
        break;
    case PolyKind::Polygon:
        m_dc.Polygon(points.data(), n);
        break;
    case PolyKind::Polyline:
        m_dc.Polyline(points.data(), n);
        break;
    case PolyKind::BezierTo:
        m_dc.PolyBezierTo(points.data(), n);
        break;
    case PolyKind::PolylineTo:
        m_dc.PolylineTo(points.data(), n);
        break;
    }
}

// The brush number matters only when filling: with kStockFlag it names a stock object, otherwise a
// slot of m_objects. An empty slot, or one holding something other than a brush, paints nothing.
void MetafilePlayer::PaintRegion(RegionPaint how, const Region& device, std::uint32_t brush)
{
    if (how == RegionPaint::Paint) {
        m_dc.PaintRgn(device);
    } else if (how == RegionPaint::Invert) {
        m_dc.InvertRgn(device);
    } else if (brush & kStockFlag) {
        Pen pen;
        Brush stock;
        bool font = false;
        if (StockObject(static_cast<int>(brush & ~kStockFlag), &pen, &stock, &font))
            m_dc.FillRgn(device, stock);
    } else if (const Object* fill = At(brush); fill && fill->kind == Object::Kind::Brush) {
        m_dc.FillRgn(device, fill->brush);
    }
}

void MetafilePlayer::SaveRecord(std::uint32_t, RecordReader&)
{
    Save();
}

void MetafilePlayer::RestoreRecord(std::uint32_t, RecordReader& r)
{
    const int level = ReadInt(r, m_format);
    if (r.Ok())
        Restore(level);
}

void MetafilePlayer::IntersectClipRecord(std::uint32_t, RecordReader& r)
{
    const RECT rect = ReadRect(r, m_format);
    if (r.Ok())
        IntersectClip(rect);
}

void MetafilePlayer::ExcludeClipRecord(std::uint32_t, RecordReader& r)
{
    const RECT rect = ReadRect(r, m_format);
    if (r.Ok())
        ExcludeClip(rect);
}

void MetafilePlayer::OffsetClipRecord(std::uint32_t, RecordReader& r)
{
    const auto [dx, dy] = ReadInts<2>(r, m_format);
    if (r.Ok())
        OffsetClip(dx, dy);
}

void MetafilePlayer::PenRecord(std::uint32_t, RecordReader& r)
{
    // The slot is asked for before the other fields because NewSlot gets the reader and may take
    // the index from it. The handlers for brushes and fonts keep the same order.
    const std::size_t slot = NewSlot(r);
    const std::uint32_t style = ReadUnsigned(r, m_format) & m_format.penStyleMask;
    // The width is the x of a point whose y is unused.
    const int width = ReadInt(r, m_format);
    r.Skip(m_format.wide ? 4 : 2);
    const COLORREF colour = r.U32();
    if (!r.Ok())
        return;
    // Only the style bits are compared, so end cap and join flags do not hide a null pen.
    const bool null = (style & PS_STYLE_MASK) == PS_NULL;
    Keep(slot,
         Object(null ? Pen::Stock(NULL_PEN) : Pen(static_cast<int>(style), std::max(0, width), colour)));
}

void MetafilePlayer::BrushRecord(std::uint32_t, RecordReader& r)
{
    const std::size_t slot = NewSlot(r);
    const std::uint32_t style = ReadUnsigned(r, m_format);
    const COLORREF colour = r.U32();
    const std::uint32_t hatch = ReadUnsigned(r, m_format);
    if (r.Ok())
        Keep(slot, Object(LogBrush(style, colour, static_cast<int>(hatch))));
}

void MetafilePlayer::FontRecord(std::uint32_t, RecordReader& r)
{
    const std::size_t slot = NewSlot(r);
    LOGFONT lf = ReadLogFont(r, m_format.wide);
    // The face name follows the fixed fields, so it can be read only after ReadLogFont has moved
    // the reader past them.
    ReadFaceName(r, lf, m_format.wide);
    if (!r.Ok())
        return;
    Font font;
    // A font that cannot be created still fills its slot with the stock one, so later select
    // records find a font there.
    if (!font.CreateFontIndirect(lf))
        font = Font::Stock();
    Keep(slot, Object(font));
}

void MetafilePlayer::PaletteRecord(std::uint32_t, RecordReader& r)
{
    // Palettes only hold their slot.
    Keep(NewSlot(r), Object(Object::Kind::Palette));
}

void MetafilePlayer::SelectRecord(std::uint32_t, RecordReader& r)
{
    const std::uint32_t index = ReadUnsigned(r, m_format);
    if (!r.Ok())
        return;
    // Without the flag the number is a table index; one past the end selects nothing.
    if (!(index & kStockFlag)) {
        if (const Object* slot = At(index))
            Select(*slot);
        return;
    }
    Pen pen;
    Brush brush;
    bool font = false;
    const int number = static_cast<int>(index & ~kStockFlag);
    if (!StockObject(number, &pen, &brush, &font))
        return;
    // StockObject fills either pen or brush, so the number decides which to select: 0 to 5 and 18
    // are brushes, and what remains is a pen. Number 7, the black pen, ends in the last branch.
    if (font)
        m_dc.SelectObject(Font::Stock());
    else if (number <= NULL_BRUSH || number == 18)
        m_dc.SelectObject(brush);
    else
        m_dc.SelectObject(pen);
}

void MetafilePlayer::DeleteRecord(std::uint32_t, RecordReader& r)
{
    const std::uint32_t index = ReadUnsigned(r, m_format);
    if (r.Ok())
        Delete(index);
}

void MetafilePlayer::MoveToRecord(std::uint32_t, RecordReader& r)
{
    const POINT p = ReadPoint(r, m_format);
    if (r.Ok())
        m_dc.MoveTo(p.x, p.y);
}

void MetafilePlayer::LineToRecord(std::uint32_t, RecordReader& r)
{
    const POINT p = ReadPoint(r, m_format);
    if (r.Ok())
        m_dc.LineTo(p.x, p.y);
}

void MetafilePlayer::SetPixelRecord(std::uint32_t, RecordReader& r)
{
    // The colour is the last parameter, so a Windows metafile keeps it first.
    COLORREF colour = m_format.reversed ? r.U32() : 0;
    const POINT p = ReadPoint(r, m_format);
    if (!m_format.reversed)
        colour = r.U32();
    if (r.Ok())
        m_dc.SetPixel(p.x, p.y, colour);
}

void MetafilePlayer::RectangleRecord(std::uint32_t, RecordReader& r)
{
    const RECT b = ReadRect(r, m_format);
    if (r.Ok())
        m_dc.Rectangle(b.left, b.top, b.right, b.bottom);
}

void MetafilePlayer::EllipseRecord(std::uint32_t, RecordReader& r)
{
    const RECT b = ReadRect(r, m_format);
    if (r.Ok())
        m_dc.Ellipse(b.left, b.top, b.right, b.bottom);
}

void MetafilePlayer::RoundRectRecord(std::uint32_t, RecordReader& r)
{
    const auto [left, top, right, bottom, width, height] = ReadInts<6>(r, m_format);
    if (r.Ok())
        m_dc.RoundRect(left, top, right, bottom, width, height);
}

// Styles other than null and hatched become a solid brush of the given colour.
Brush MetafilePlayer::LogBrush(std::uint32_t style, COLORREF colour, int hatch)
{
    if (style == BS_NULL)
        return Brush::Null();
    if (style == BS_HATCHED)
        return Brush(hatch, colour);
    return Brush(colour);
}

// Draws the DIB into an RGB picture first, so every accepted bit depth ends up in one pixel format
// before the brush is made.
Brush MetafilePlayer::DibBrush(const MetafileDib& dib, bool mono)
{
    QImage picture(dib.Width(), dib.Height(), QImage::Format_RGB32);
    // The picture is null when it has no size or cannot be allocated; a solid black brush then
    // takes its place.
    if (picture.isNull())
        return Brush(RGB(0, 0, 0));
    DeviceContext memory(picture);
    memory.SetDIBitsToDevice(0, 0, dib.Width(), dib.Height(), 0, 0, 0, dib.Height(), dib.Bits(), dib.Info(),
                             DIB_RGB_COLORS);
    Brush brush;
    // The monochrome form takes exactly 8 by 8 pixels from the top left corner, so a smaller DIB
    // goes the colour way, where its own size is kept.
    if (!mono || dib.Width() < 8 || dib.Height() < 8) {
        brush.CreateDIBPatternBrush(picture);
        return brush;
    }
    std::uint8_t rows[8] = {};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The alpha byte is masked off, since it is set even for black. A pixel that is not
            // black sets its bit, with the leftmost in the highest: x = 0 gives 0x80 and x = 3
            // gives 0x10.
            if ((picture.pixel(x, y) & 0xFFFFFF) != 0)
                rows[y] |= static_cast<std::uint8_t>(0x80 >> x);
        }
    }
    brush.CreateMonoPatternBrush(rows);
    return brush;
}

// Reads the five integers and eight bytes in record order: 28 bytes when wide, 18 when not. The
// order of these lines is the record's layout and must not change.
LOGFONT MetafilePlayer::ReadLogFont(RecordReader& r, bool wide)
{
    const auto integer = [&] { return wide ? r.I32() : r.I16(); };
    LOGFONT lf{};
    lf.lfHeight = integer();
    lf.lfWidth = integer();
    lf.lfEscapement = integer();
    lf.lfOrientation = integer();
    lf.lfWeight = integer();
    lf.lfItalic = r.U8();
    lf.lfUnderline = r.U8();
    lf.lfStrikeOut = r.U8();
    lf.lfCharSet = r.U8();
    lf.lfOutPrecision = r.U8();
    lf.lfClipPrecision = r.U8();
    lf.lfQuality = r.U8();
    lf.lfPitchAndFamily = r.U8();
    return lf;
}

// Sorts a stock object number into pen, brush or font. All three pointers must be valid; font is
// set on every call, while pen and brush are written only when the number names one. For fonts the
// caller learns just that it is one.
bool StockObject(int number, Pen* pen, Brush* brush, bool* font)
{
    *font = false;
    if (number >= WHITE_BRUSH && number <= NULL_BRUSH) {
        *brush = Brush::Stock(number);
        return true;
    }
    if (number >= WHITE_PEN && number <= NULL_PEN) {
        *pen = Pen::Stock(number);
        return true;
    }
    // DC_BRUSH and DC_PEN draw white and black until a colour is set, which metafiles here never do.
    if (number == 18) {
        *brush = Brush(RGB(255, 255, 255));
        return true;
    }
    if (number == 19) {
        *pen = Pen(PS_SOLID, 0, RGB(0, 0, 0));
        return true;
    }
    // Number 15 is the default palette and is left out, so selecting it does nothing.
    if ((number >= 10 && number <= 14) || number == 16 || number == 17) {
        *font = true;
        return true;
    }
    return false;
}

} // namespace platform::metafile
