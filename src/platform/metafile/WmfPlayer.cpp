#include "platform/metafile/WmfPlayer.h"

#include "platform/metafile/MetafileDib.h"

#include <cstring>
#include <string>

namespace platform::metafile {

namespace {

enum : std::uint16_t
{
    kEof = 0x0000,
    kSaveDc = 0x001E,
    kRealizePalette = 0x0035,
    kSetBkMode = 0x0102,
    kSetMapMode = 0x0103,
    kSetRop2 = 0x0104,
    kSetPolyFillMode = 0x0106,
    kSetStretchBltMode = 0x0107,
    kSetTextCharExtra = 0x0108,
    kRestoreDc = 0x0127,
    kInvertRegion = 0x012A,
    kPaintRegion = 0x012B,
    kSelectClipRegion = 0x012C,
    kSelectObject = 0x012D,
    kSetTextAlign = 0x012E,
    kDibCreatePatternBrush = 0x0142,
    kDeleteObject = 0x01F0,
    kCreatePatternBrush = 0x01F9,
    kSetBkColor = 0x0201,
    kSetTextColor = 0x0209,
    kSetWindowOrg = 0x020B,
    kSetWindowExt = 0x020C,
    kSetViewportOrg = 0x020D,
    kSetViewportExt = 0x020E,
    kOffsetWindowOrg = 0x020F,
    kOffsetViewportOrg = 0x0211,
    kLineTo = 0x0213,
    kMoveTo = 0x0214,
    kOffsetClipRgn = 0x0220,
    kFillRegion = 0x0228,
    kSelectPalette = 0x0234,
    kCreatePalette = 0x00F7,
    kCreatePenIndirect = 0x02FA,
    kCreateFontIndirect = 0x02FB,
    kCreateBrushIndirect = 0x02FC,
    kPolygon = 0x0324,
    kPolyline = 0x0325,
    kScaleWindowExt = 0x0410,
    kScaleViewportExt = 0x0412,
    kExcludeClipRect = 0x0415,
    kIntersectClipRect = 0x0416,
    kEllipse = 0x0418,
    kRectangle = 0x041B,
    kSetPixel = 0x041F,
    kTextOut = 0x0521,
    kPolyPolygon = 0x0538,
    kRoundRect = 0x061C,
    kPatBlt = 0x061D,
    kCreateRegion = 0x06FF,
    kArc = 0x0817,
    kPie = 0x081A,
    kChord = 0x0830,
    kBitBlt = 0x0922,
    kDibBitBlt = 0x0940,
    kExtTextOut = 0x0A32,
    kStretchBlt = 0x0B23,
    kDibStretchBlt = 0x0B41,
    kSetDibToDev = 0x0D33,
    kStretchDib = 0x0F43,
};

// Points come as pairs of signed 16-bit values, x first.
std::vector<POINT> ReadPoints(RecordReader& r, std::size_t count)
{
    std::vector<POINT> points;
    if (!r.Has(count * 4))
        return points;
    points.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const int x = r.I16();
        const int y = r.I16();
        points.push_back(POINT{x, y});
    }
    return points;
}

// The head of a device bitmap: type, width, height, row bytes, planes and bits per pixel.
struct DeviceBitmapHead
{
    int width;
    int height;
    int rowBytes;
    int planes;
    int bitsPixel;
};

DeviceBitmapHead ReadDeviceBitmapHead(RecordReader& r)
{
    r.Skip(2);
    DeviceBitmapHead head{};
    head.width = r.I16();
    head.height = r.I16();
    head.rowBytes = r.I16();
    head.planes = r.U8();
    head.bitsPixel = r.U8();
    return head;
}

} // namespace

bool PlayWindowsMetafile(DeviceContext& dc, const std::uint8_t* bits, std::size_t size, const RECT& box,
                         const RECT& dest)
{
    WmfPlayer player(dc, box, dest);
    return player.Play(bits, size);
}

WmfPlayer::WmfPlayer(DeviceContext& dc, const RECT& box, const RECT& dest) : MetafilePlayer(dc), m_box(box)
{
    // Page space is the unit square of the window; the outer transform stretches it over dest.
    SetOuter(QTransform(dest.right - dest.left, 0, 0, dest.bottom - dest.top, dest.left, dest.top));
}

QTransform WmfPlayer::PageTransform() const
{
    double x0 = m_box.left;
    double y0 = m_box.top;
    double w = m_box.right - m_box.left;
    double h = m_box.bottom - m_box.top;
    if (m_page.windowSet) {
        x0 = m_page.windowOrg.x;
        y0 = m_page.windowOrg.y;
        w = m_page.windowExt.cx;
        h = m_page.windowExt.cy;
    }
    if (w == 0 || h == 0)
        return QTransform();
    return QTransform(1 / w, 0, 0, 1 / h, -x0 / w, -y0 / h);
}

bool WmfPlayer::Play(const std::uint8_t* bits, std::size_t size)
{
    RecordReader header(bits, size);
    const std::uint16_t type = header.U16();
    const std::uint16_t headerWords = header.U16();
    const std::uint16_t version = header.U16();
    header.Skip(4 + 2);
    const std::uint16_t objects = header.U16();
    if (!header.Ok() || (type != 1 && type != 2) || headerWords != 9 ||
        (version != 0x0300 && version != 0x0100))
        return false;
    ResizeTable(objects);
    std::size_t pos = 18;
    while (pos + 6 <= size) {
        RecordReader head(bits + pos, size - pos);
        const std::uint64_t words = head.U32();
        const std::uint16_t function = head.U16();
        if (function == kEof || words < 3 || words * 2 > size - pos)
            break;
        const std::size_t bytes = static_cast<std::size_t>(words * 2);
        RecordReader params(bits + pos + 6, bytes - 6);
        Record(function, params);
        pos += bytes;
    }
    return true;
}

void WmfPlayer::Record(std::uint16_t function, RecordReader& r)
{
    switch (function) {
    case kSaveDc:
    case kRestoreDc:
    case kSetMapMode:
    case kSetWindowOrg:
    case kSetWindowExt:
    case kSetViewportOrg:
    case kSetViewportExt:
    case kOffsetWindowOrg:
    case kOffsetViewportOrg:
    case kScaleWindowExt:
    case kScaleViewportExt:
    case kSetBkColor:
    case kSetBkMode:
    case kSetTextColor:
    case kSetPolyFillMode:
    case kSetRop2:
    case kSetStretchBltMode:
    case kSetTextAlign:
    case kSetTextCharExtra:
    case kIntersectClipRect:
    case kExcludeClipRect:
    case kOffsetClipRgn:
        State(function, r);
        break;
    case kCreatePenIndirect:
    case kCreateBrushIndirect:
    case kCreateFontIndirect:
    case kCreatePalette:
    case kCreatePatternBrush:
    case kDibCreatePatternBrush:
    case kCreateRegion:
    case kSelectObject:
    case kDeleteObject:
    case kSelectClipRegion:
        Objects(function, r);
        break;
    case kBitBlt:
    case kStretchBlt:
    case kDibBitBlt:
    case kDibStretchBlt:
    case kStretchDib:
    case kSetDibToDev:
        Bitmaps(function, r);
        break;
    case kTextOut:
    case kExtTextOut:
        Text(function, r);
        break;
    default:
        Drawing(function, r);
        break;
    }
}

void WmfPlayer::State(std::uint16_t function, RecordReader& r)
{
    switch (function) {
    case kSaveDc:
        Save();
        return;
    case kRestoreDc:
        Restore(r.I16());
        return;
    case kSetMapMode: {
        const int mode = r.U16();
        if (r.Ok())
            m_page.mapMode = mode;
        return;
    }
    case kSetWindowOrg: {
        const int y = r.I16();
        const int x = r.I16();
        if (!r.Ok())
            return;
        m_page.windowOrg = {x, y};
        break;
    }
    case kSetWindowExt: {
        const int cy = r.I16();
        const int cx = r.I16();
        if (!r.Ok() || cx == 0 || cy == 0)
            return;
        m_page.windowExt = {cx, cy};
        m_page.windowSet = true;
        break;
    }
    case kOffsetWindowOrg: {
        const int dy = r.I16();
        const int dx = r.I16();
        if (!r.Ok())
            return;
        m_page.windowOrg = {m_page.windowOrg.x + dx, m_page.windowOrg.y + dy};
        break;
    }
    case kScaleWindowExt: {
        const int yDenom = r.I16();
        const int yNum = r.I16();
        const int xDenom = r.I16();
        const int xNum = r.I16();
        if (!r.Ok() || xDenom == 0 || yDenom == 0)
            return;
        const int cx = m_page.windowExt.cx * xNum / xDenom;
        const int cy = m_page.windowExt.cy * yNum / yDenom;
        if (cx == 0 || cy == 0)
            return;
        m_page.windowExt = {cx, cy};
        break;
    }
    case kSetViewportOrg:
    case kSetViewportExt:
    case kOffsetViewportOrg:
    case kScaleViewportExt:
        // The destination rectangle stands for the viewport.
        return;
    case kSetBkColor:
        m_dc.SetBkColor(r.U32());
        return;
    case kSetBkMode:
        m_dc.SetBkMode(r.U16());
        return;
    case kSetTextColor:
        m_dc.SetTextColor(r.U32());
        return;
    case kSetPolyFillMode:
        m_dc.SetPolyFillMode(r.U16());
        return;
    case kSetRop2:
        m_dc.SetROP2(r.U16());
        return;
    case kSetStretchBltMode:
        m_dc.SetStretchBltMode(r.U16());
        return;
    case kSetTextAlign:
        m_dc.SetTextAlign(r.U16());
        return;
    case kSetTextCharExtra:
        m_dc.SetTextCharacterExtra(r.I16());
        return;
    case kIntersectClipRect:
    case kExcludeClipRect: {
        const int bottom = r.I16();
        const int right = r.I16();
        const int top = r.I16();
        const int left = r.I16();
        if (!r.Ok())
            return;
        if (function == kIntersectClipRect)
            IntersectClip(RECT{left, top, right, bottom});
        else
            ExcludeClip(RECT{left, top, right, bottom});
        return;
    }
    case kOffsetClipRgn: {
        const int dy = r.I16();
        const int dx = r.I16();
        if (r.Ok())
            OffsetClip(dx, dy);
        return;
    }
    default:
        return;
    }
    Apply();
}

void WmfPlayer::AddObject(const Object& object)
{
    // A new object takes the lowest free slot.
    for (Object& slot : m_objects) {
        if (slot.kind == Object::Kind::None) {
            slot = object;
            return;
        }
    }
}

void WmfPlayer::Objects(std::uint16_t function, RecordReader& r)
{
    Object object;
    switch (function) {
    case kCreatePenIndirect: {
        const int style = r.U16();
        const int width = r.I16();
        r.Skip(2);
        const COLORREF colour = r.U32();
        if (!r.Ok())
            return;
        object.kind = Object::Kind::Pen;
        object.pen = Pen(style & 0xFF0F, std::max(0, width), colour);
        if ((style & 0xF) == PS_NULL)
            object.pen = Pen::Stock(NULL_PEN);
        break;
    }
    case kCreateBrushIndirect: {
        const int style = r.U16();
        const COLORREF colour = r.U32();
        const int hatch = r.U16();
        if (!r.Ok())
            return;
        object.kind = Object::Kind::Brush;
        object.brush = LogBrush(style, colour, hatch);
        break;
    }
    case kCreateFontIndirect: {
        LOGFONT lf = ReadLogFont(r, false);
        if (!r.Ok())
            return;
        // The face name runs to its terminator or to the record's end.
        for (std::size_t i = 0; i + 1 < sizeof lf.lfFaceName && r.Has(1); ++i) {
            const char c = static_cast<char>(r.U8());
            if (c == 0)
                break;
            lf.lfFaceName[i] = c;
        }
        object.kind = Object::Kind::Font;
        if (!object.font.CreateFontIndirect(lf))
            object.font = Font::Stock();
        break;
    }
    case kCreatePalette:
        object.kind = Object::Kind::Palette;
        break;
    case kCreatePatternBrush:
    case kDibCreatePatternBrush:
        CreatePatternBrush(function, r);
        return;
    case kCreateRegion:
        CreateRegion(r);
        return;
    case kSelectObject:
    case kSelectClipRegion: {
        const std::uint16_t index = r.U16();
        const Object* slot = r.Ok() ? At(index) : nullptr;
        if (function == kSelectClipRegion && r.Ok() && (!slot || slot->kind != Object::Kind::Region))
            ResetClip();
        else if (slot)
            Select(*slot);
        return;
    }
    case kDeleteObject: {
        const std::uint16_t index = r.U16();
        if (r.Ok())
            Delete(index);
        return;
    }
    default:
        return;
    }
    AddObject(object);
}

void WmfPlayer::CreatePatternBrush(std::uint16_t function, RecordReader& r)
{
    Object object;
    object.kind = Object::Kind::Brush;
    object.brush = Brush(RGB(0, 0, 0));
    if (function == kDibCreatePatternBrush) {
        const int style = r.U16();
        r.Skip(2);
        MetafileDib dib;
        const std::size_t rest = r.Size() - std::min(r.Size(), r.Offset());
        const std::uint8_t* bytes = r.Bytes(rest);
        if (r.Ok() && dib.InitPacked(bytes, rest))
            object.brush = DibBrush(dib, style == BS_PATTERN && dib.BitCount() == 1);
    } else {
        // A device bitmap whose head has a pointer field and 18 reserved bytes after it, then the rows.
        // Only monochrome 8 x 8 patterns are read.
        const DeviceBitmapHead head = ReadDeviceBitmapHead(r);
        r.Skip(4 + 18);
        if (r.Ok() && head.planes == 1 && head.bitsPixel == 1 && head.width >= 8 && head.height >= 8 &&
            head.rowBytes > 0 && r.Has(std::size_t(head.rowBytes) * 8)) {
            std::uint8_t rows[8];
            for (int y = 0; y < 8; ++y) {
                rows[y] = r.U8();
                r.Skip(head.rowBytes - 1);
            }
            object.brush.CreateMonoPatternBrush(rows);
        }
    }
    AddObject(object);
}

void WmfPlayer::CreateRegion(RecordReader& r)
{
    Object object;
    object.kind = Object::Kind::Region;
    r.Skip(2 + 2 + 4 + 2);
    const int scans = r.I16();
    r.Skip(2 + 8);
    for (int i = 0; i < scans && r.Ok(); ++i) {
        const int count = r.U16();
        const int top = r.I16();
        const int bottom = r.I16();
        for (int k = 0; k + 1 < count && r.Ok(); k += 2) {
            const int left = r.I16();
            const int right = r.I16();
            if (r.Ok())
                object.rects.push_back(RECT{left, top, right, bottom});
        }
        r.Skip(2);
    }
    AddObject(object);
}

void WmfPlayer::Drawing(std::uint16_t function, RecordReader& r)
{
    switch (function) {
    case kMoveTo:
    case kLineTo: {
        const int y = r.I16();
        const int x = r.I16();
        if (!r.Ok())
            return;
        if (function == kMoveTo)
            m_dc.MoveTo(x, y);
        else
            m_dc.LineTo(x, y);
        return;
    }
    case kPolyline:
    case kPolygon: {
        const int count = r.I16();
        const std::vector<POINT> points = count > 0 ? ReadPoints(r, count) : std::vector<POINT>{};
        if (points.empty())
            return;
        if (function == kPolyline)
            m_dc.Polyline(points.data(), count);
        else
            m_dc.Polygon(points.data(), count);
        return;
    }
    case kPolyPolygon: {
        const int polygons = r.U16();
        std::vector<int> counts;
        std::size_t total = 0;
        for (int i = 0; i < polygons && r.Ok(); ++i) {
            counts.push_back(r.U16());
            total += counts.back();
        }
        const std::vector<POINT> points = r.Ok() && total > 0 ? ReadPoints(r, total) : std::vector<POINT>{};
        if (!points.empty())
            m_dc.PolyPolygon(points.data(), counts.data(), polygons);
        return;
    }
    case kRectangle:
    case kEllipse: {
        const int bottom = r.I16();
        const int right = r.I16();
        const int top = r.I16();
        const int left = r.I16();
        if (!r.Ok())
            return;
        if (function == kRectangle)
            m_dc.Rectangle(left, top, right, bottom);
        else
            m_dc.Ellipse(left, top, right, bottom);
        return;
    }
    case kRoundRect: {
        const int height = r.I16();
        const int width = r.I16();
        const int bottom = r.I16();
        const int right = r.I16();
        const int top = r.I16();
        const int left = r.I16();
        if (r.Ok())
            m_dc.RoundRect(left, top, right, bottom, width, height);
        return;
    }
    case kArc:
    case kPie:
    case kChord: {
        const int yEnd = r.I16();
        const int xEnd = r.I16();
        const int yStart = r.I16();
        const int xStart = r.I16();
        const int bottom = r.I16();
        const int right = r.I16();
        const int top = r.I16();
        const int left = r.I16();
        if (!r.Ok())
            return;
        const ArcKind kind = function == kArc   ? ArcKind::Arc
                             : function == kPie ? ArcKind::Pie
                                                : ArcKind::Chord;
        DrawArc(kind, RECT{left, top, right, bottom}, POINT{xStart, yStart}, POINT{xEnd, yEnd});
        return;
    }
    case kSetPixel: {
        const COLORREF colour = r.U32();
        const int y = r.I16();
        const int x = r.I16();
        if (r.Ok())
            m_dc.SetPixel(x, y, colour);
        return;
    }
    case kPatBlt: {
        const DWORD rop = r.U32();
        const int height = r.I16();
        const int width = r.I16();
        const int y = r.I16();
        const int x = r.I16();
        if (r.Ok())
            m_dc.PatBlt(x, y, width, height, rop);
        return;
    }
    case kFillRegion:
    case kPaintRegion:
    case kInvertRegion: {
        const int region = r.U16();
        const int brush = function == kFillRegion ? r.U16() : -1;
        const Object* shape = r.Ok() ? At(region) : nullptr;
        if (!shape || shape->kind != Object::Kind::Region)
            return;
        const Region device = DeviceRegion(shape->rects);
        if (function == kPaintRegion) {
            m_dc.PaintRgn(device);
        } else if (function == kInvertRegion) {
            m_dc.InvertRgn(device);
        } else if (const Object* fill = At(brush); fill && fill->kind == Object::Kind::Brush) {
            m_dc.FillRgn(device, fill->brush);
        }
        return;
    }
    default:
        // Palettes, escapes and anything unknown are passed over.
        return;
    }
}

void WmfPlayer::StretchDib(const std::uint8_t* dib, std::size_t size, const Blit& b)
{
    MetafileDib picture;
    if (!picture.InitPacked(dib, size))
        return;
    m_dc.StretchDIBits(b.x, b.y, b.w, b.h, b.xs, b.ys, b.ws, b.hs, picture.Bits(), picture.Info(),
                       DIB_RGB_COLORS, b.rop);
}

void WmfPlayer::StretchDeviceBitmap(RecordReader& r, const Blit& b)
{
    // The rows follow the head top down, each padded to a word. Monochrome and 24- and 32-bit ones are
    // read; the rest are device colours that no longer mean anything.
    const auto [width, height, rowBytes, planes, bitsPixel] = ReadDeviceBitmapHead(r);
    if (!r.Ok() || planes != 1 || (bitsPixel != 1 && bitsPixel != 24 && bitsPixel != 32) || width <= 0 ||
        height <= 0 || rowBytes < ((width * bitsPixel + 15) >> 4) << 1)
        return;
    const std::uint8_t* rows = r.Bytes(std::size_t(rowBytes) * std::size_t(height));
    if (!rows)
        return;
    // As a top-down DIB. A monochrome source takes the text colour for its 0 bits and the background
    // colour for its 1 bits, as a blit from a monochrome bitmap does.
    struct
    {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    } info{};
    info.header = BITMAPINFOHEADER{
        sizeof(BITMAPINFOHEADER), width, -height, 1, static_cast<WORD>(bitsPixel), BI_RGB, 0, 0, 0, 0, 0};
    const auto quad = [](COLORREF c) {
        return RGBQUAD{static_cast<BYTE>((c >> 16) & 0xFF), static_cast<BYTE>((c >> 8) & 0xFF),
                       static_cast<BYTE>(c & 0xFF), 0};
    };
    info.colours[0] = quad(m_dc.GetTextColor());
    info.colours[1] = quad(m_dc.GetBkColor());
    const std::size_t dibRow = DibRowBytes(width, static_cast<WORD>(bitsPixel));
    const std::size_t used = (std::size_t(width) * bitsPixel + 7) / 8;
    std::vector<std::uint8_t> bits(dibRow * std::size_t(height), 0);
    for (int y = 0; y < height; ++y)
        std::memcpy(bits.data() + dibRow * y, rows + std::size_t(rowBytes) * y, used);
    m_dc.StretchDIBits(b.x, b.y, b.w, b.h, b.xs, b.ys, b.ws, b.hs, bits.data(),
                       reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, b.rop);
}

void WmfPlayer::Bitmaps(std::uint16_t function, RecordReader& r)
{
    if (function == kSetDibToDev) {
        r.Skip(2);
        const int scanCount = r.U16();
        const int startScan = r.U16();
        const int ys = r.I16();
        const int xs = r.I16();
        const int h = r.I16();
        const int w = r.I16();
        const int y = r.I16();
        const int x = r.I16();
        const std::size_t rest = r.Ok() ? r.Size() - r.Offset() : 0;
        MetafileDib picture;
        if (rest > 0 && picture.InitPacked(r.Bytes(rest), rest) && w >= 0 && h >= 0)
            m_dc.SetDIBitsToDevice(x, y, w, h, xs, ys, startScan, scanCount, picture.Bits(), picture.Info(),
                                   DIB_RGB_COLORS);
        return;
    }
    // The high byte of the function is the parameter count of the form without a bitmap, which has a
    // reserved word after the raster operation.
    const bool withoutBitmap = r.Size() == std::size_t(function >> 8) * 2;
    Blit b{};
    b.rop = r.U32();
    if (function == kStretchDib || withoutBitmap)
        r.Skip(2);
    const bool stretched = function == kStretchBlt || function == kDibStretchBlt || function == kStretchDib;
    b.hs = stretched ? r.I16() : 0;
    b.ws = stretched ? r.I16() : 0;
    b.ys = r.I16();
    b.xs = r.I16();
    b.h = r.I16();
    b.w = r.I16();
    b.y = r.I16();
    b.x = r.I16();
    if (!r.Ok())
        return;
    if (withoutBitmap) {
        m_dc.PatBlt(b.x, b.y, b.w, b.h, b.rop);
        return;
    }
    if (!stretched) {
        b.ws = b.w;
        b.hs = b.h;
    }
    if (function == kBitBlt || function == kStretchBlt) {
        StretchDeviceBitmap(r, b);
        return;
    }
    const std::size_t rest = r.Size() - r.Offset();
    StretchDib(r.Bytes(rest), rest, b);
}

void WmfPlayer::Text(std::uint16_t function, RecordReader& r)
{
    if (function == kTextOut) {
        const int count = r.I16();
        if (count <= 0)
            return;
        const std::uint8_t* text = r.Bytes(count);
        r.Skip(count & 1);
        const int y = r.I16();
        const int x = r.I16();
        if (r.Ok())
            m_dc.ExtTextOut(
                x, y, 0, nullptr,
                std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(count)),
                nullptr);
        return;
    }
    const int y = r.I16();
    const int x = r.I16();
    const int count = r.I16();
    const UINT options = r.U16();
    RECT rect{};
    const bool hasRect = (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
    if (hasRect) {
        rect.left = r.I16();
        rect.top = r.I16();
        rect.right = r.I16();
        rect.bottom = r.I16();
    }
    if (!r.Ok() || count < 0)
        return;
    const std::uint8_t* text = r.Bytes(count);
    r.Skip(count & 1);
    if (!r.Ok())
        return;
    std::vector<int> dx;
    if (r.Has(std::size_t(count) * 2)) {
        for (int i = 0; i < count; ++i)
            dx.push_back(r.I16());
    }
    m_dc.ExtTextOut(x, y, options, hasRect ? &rect : nullptr,
                    std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(count)),
                    dx.empty() ? nullptr : dx.data());
}

} // namespace platform::metafile
