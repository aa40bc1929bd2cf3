/*
 * Plays a Windows metafile on a device context, scaled into a destination rectangle. Play checks
 * the header, then walks the records and hands the parameters of each to a handler picked by
 * function number, either one of the base class or an On specialisation here. The handlers work
 * together through the base's page state and object table: creating records fill slots that later
 * records name by number, and window records change the transform used by the drawing after them.
 * Records must therefore be played in file order. A handler reads its fields in stored order and,
 * before drawing, checks that the reader has not run past the record.
 */
#include "platform/metafile/WmfPlayer.h"

#include "platform/metafile/MetafileDib.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace platform::metafile {

namespace {

// The high byte of a blit's number is also used as a parameter count in words, see the blit
// handler. Numbers without a row in Play's table, such as kSelectPalette and kRealizePalette, are
// passed over.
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

// The head of a device bitmap: type, width, height, row bytes, planes and bits per pixel.
struct DeviceBitmapHead
{
    int width;
    int height;
    // The distance in bytes from one row to the next, padding included.
    int rowBytes;
    int planes;
    int bitsPixel;
};

// Takes 10 bytes from the reader, the first two, the type, unread. Fields missing from a short
// record come out as 0, so the caller has to check Ok before trusting them.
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

// The box is the logical area shown when the metafile sets no window extent of its own. The result
// is false when the header is refused; a metafile that breaks off later still counts as played.
bool PlayWindowsMetafile(DeviceContext& dc, const std::uint8_t* bits, std::size_t size, const RECT& box,
                         const RECT& dest)
{
    WmfPlayer player(dc, box, dest);
    return player.Play(bits, size);
}

// A destination from (100, 50) to (300, 150) gives scales of 200 and 100 and an offset of (100,
// 50), so the middle of the unit square, (0.5, 0.5), lands on (200, 100).
WmfPlayer::WmfPlayer(DeviceContext& dc, const RECT& box, const RECT& dest)
    : MetafilePlayer(dc, kWindowsFormat), m_box(box)
{
    // Page space is the unit square of the window; the outer transform stretches it over dest.
    // Spans in doubles: a document's box and destination may be wider than an int counts.
    SetOuter(QTransform(double(dest.right) - dest.left, 0, 0, double(dest.bottom) - dest.top, dest.left,
                        dest.top));
}

// Subtracts the window's origin and divides by its extent. With origin (100, 0) and extent (200,
// 400), the point (200, 100) becomes (0.5, 0.25). A negative extent mirrors its axis.
QTransform WmfPlayer::PageTransform() const
{
    double x0 = m_box.left;
    double y0 = m_box.top;
    double w = double(m_box.right) - m_box.left;
    double h = double(m_box.bottom) - m_box.top;
    // The flag is set by a window extent record, not by an origin record. An origin that arrives
    // first is kept in the page state and takes effect once the extent follows; until then the box
    // decides.
    if (m_page.windowSet) {
        x0 = m_page.windowOrg.x;
        y0 = m_page.windowOrg.y;
        w = m_page.windowExt.cx;
        h = m_page.windowExt.cy;
    }
    // The extent records refuse zero, so this is for a box without width or height; the identity
    // avoids dividing by zero.
    if (w == 0 || h == 0)
        return QTransform();
    return QTransform(1 / w, 0, 0, 1 / h, -x0 / w, -y0 / h);
}

std::size_t WmfPlayer::NewSlot(RecordReader&)
{
    // A new object takes the lowest free slot.
    const auto free = std::find_if(m_objects.begin(), m_objects.end(),
                                   [](const Object& slot) { return slot.kind == Object::Kind::None; });
    // Later records name objects by slot number, so another choice of slot would make them pick
    // the wrong object. With no free slot the search ends at end(), which gives the table's size.
    return static_cast<std::size_t>(free - m_objects.begin());
}

template <> void WmfPlayer::On<kOffsetWindowOrg>(std::uint32_t, RecordReader& r)
{
    const POINT d = ReadPoint(r, m_format);
    if (!r.Ok())
        return;
    // The offset adds to the origin in force, so repeated records accumulate. Apply then carries
    // the new origin to the device context; without it, drawing would go on with the old one.
    m_page.windowOrg = {m_page.windowOrg.x + d.x, m_page.windowOrg.y + d.y};
    Apply();
}

// Both colours. Unlike an enhanced metafile's, these set what they read even from a record cut short.
template <> void WmfPlayer::On<kSetBkColor>(std::uint32_t function, RecordReader& r)
{
    const COLORREF colour = r.U32();
    // Two rows of the table lead here, and the function number tells which colour is meant.
    if (function == kSetBkColor)
        m_dc.SetBkColor(colour);
    else
        m_dc.SetTextColor(colour);
}

template <> void WmfPlayer::On<kSetTextCharExtra>(std::uint32_t, RecordReader& r)
{
    // Read as signed, so that the extra spacing can be negative; a record cut short sets 0.
    m_dc.SetTextCharacterExtra(r.I16());
}

// Both pattern brushes.
template <> void WmfPlayer::On<kCreatePatternBrush>(std::uint32_t function, RecordReader& r)
{
    // Stands in when the pattern cannot be read, so that the record still creates an object.
    Brush brush(RGB(0, 0, 0));
    if (function == kDibCreatePatternBrush) {
        const int style = r.U16();
        r.Skip(2);
        MetafileDib dib;
        const std::size_t rest = r.Size() - std::min(r.Size(), r.Offset());
        const std::uint8_t* bytes = r.Bytes(rest);
        if (r.Ok() && dib.InitPacked(bytes, rest))
            brush = DibBrush(dib, style == BS_PATTERN && dib.BitCount() == 1);
    } else {
        // A device bitmap whose head has a pointer field and 18 reserved bytes after it, then the rows.
        // Only monochrome 8 x 8 patterns are read.
        const DeviceBitmapHead head = ReadDeviceBitmapHead(r);
        r.Skip(4 + 18);
        // The row size is tested before it is converted, since a negative one would become a huge
        // byte count. All 8 rows are checked for at once, so the loop cannot run out of data
        // halfway.
        if (r.Ok() && head.planes == 1 && head.bitsPixel == 1 && head.width >= 8 && head.height >= 8 &&
            head.rowBytes > 0 && r.Has(std::size_t(head.rowBytes) * 8)) {
            std::uint8_t rows[8];
            for (int y = 0; y < 8; ++y) {
                rows[y] = r.U8();
                // One byte holds the 8 pixels wanted from a row; the rest is stepped over, 1 byte
                // when rows are 2 bytes long.
                r.Skip(head.rowBytes - 1);
            }
            brush.CreateMonoPatternBrush(rows);
        }
    }
    // Reached whether or not the pattern was read: leaving the slot empty would shift the numbers
    // of the objects created after it.
    Keep(NewSlot(r), Object(brush));
}

// Turns the scans of a region into rectangles, one for each pair of left and right edges. They
// stay in logical units, to be mapped when the region is used.
template <> void WmfPlayer::On<kCreateRegion>(std::uint32_t, RecordReader& r)
{
    Object object(Object::Kind::Region);
    r.Skip(2 + 2 + 4 + 2);
    const int scans = r.I16();
    r.Skip(2 + 8);
    for (int i = 0; i < scans && r.Ok(); ++i) {
        // Counts edge values, not pairs. A scan of 4 values from top 0 to bottom 10 with edges 5,
        // 20, 30, 40 gives the rectangles (5, 0, 20, 10) and (30, 0, 40, 10).
        const int count = r.U16();
        const int top = r.I16();
        const int bottom = r.I16();
        for (int k = 0; k + 1 < count && r.Ok(); k += 2) {
            const int left = r.I16();
            const int right = r.I16();
            // A pair cut off by the end of the record is dropped, while the complete ones before
            // it stay.
            if (r.Ok())
                object.rects.push_back(RECT{left, top, right, bottom});
        }
        // The count is repeated after the edges; it has to be passed for the next scan to start at
        // the right place.
        r.Skip(2);
    }
    // Even a region cut short takes its slot, which keeps the later object numbers right.
    Keep(NewSlot(r), object);
}

template <> void WmfPlayer::On<kSelectClipRegion>(std::uint32_t, RecordReader& r)
{
    const std::uint16_t index = r.U16();
    if (!r.Ok())
        return;
    const Object* slot = At(index);
    // A number with no region behind it removes the metafile's own clipping instead of leaving the
    // last clip in force.
    if (!slot || slot->kind != Object::Kind::Region)
        ResetClip();
    else
        Select(*slot);
}

template <> void WmfPlayer::On<kPolyPolygon>(std::uint32_t, RecordReader& r)
{
    const int polygons = r.U16();
    std::vector<int> counts;
    std::size_t total = 0;
    // The counts of all polygons come first, then their points in one run. Counts of 3 and 4 make
    // a total of 7 points, 28 bytes.
    for (int i = 0; i < polygons && r.Ok(); ++i) {
        counts.push_back(r.U16());
        total += counts.back();
    }
    // ReadPoints returns the whole total or nothing, so the counts passed on below match the
    // points.
    const std::vector<POINT> points =
        r.Ok() && total > 0 ? ReadPoints(r, total, false) : std::vector<POINT>{};
    if (!points.empty())
        m_dc.PolyPolygon(points.data(), counts.data(), polygons);
}

template <> void WmfPlayer::On<kPatBlt>(std::uint32_t, RecordReader& r)
{
    // The raster operation is a single 32-bit value ahead of the others, so it is read apart from
    // the integers that ReadInts puts back in order.
    const DWORD rop = r.U32();
    const auto [x, y, width, height] = ReadInts<4>(r, m_format);
    if (r.Ok())
        m_dc.PatBlt(x, y, width, height, rop);
}

// Filling, painting and inverting a region object.
template <> void WmfPlayer::On<kFillRegion>(std::uint32_t function, RecordReader& r)
{
    const int region = r.U16();
    // Only the fill record has a brush number. Reading one from the other two would run past their
    // end and cause them to be dropped.
    const std::uint32_t brush = function == kFillRegion ? r.U16() : 0;
    const Object* shape = r.Ok() ? At(region) : nullptr;
    if (!shape || shape->kind != Object::Kind::Region)
        return;
    const RegionPaint how = function == kFillRegion    ? RegionPaint::Fill
                            : function == kPaintRegion ? RegionPaint::Paint
                                                       : RegionPaint::Invert;
    // The rectangles are mapped here, so the region follows the window in force when it is
    // painted, not when it was created.
    PaintRegion(how, DeviceRegion(shape->rects), brush);
}

void WmfPlayer::StretchDib(const std::uint8_t* dib, std::size_t size, const Blit& b)
{
    MetafileDib picture;
    // A DIB that cannot be parsed draws nothing, and playing goes on with the next record.
    if (!picture.InitPacked(dib, size))
        return;
    m_dc.StretchDIBits(b.x, b.y, b.w, b.h, b.xs, b.ys, b.ws, b.hs, picture.Bits(), picture.Info(),
                       DIB_RGB_COLORS, b.rop);
}

// Expects the reader at the bitmap's head. The rows are copied into a DIB so that device bitmaps
// are drawn by the same StretchDIBits call as DIBs.
void WmfPlayer::StretchDeviceBitmap(RecordReader& r, const Blit& b)
{
    // The rows follow the head top down, each padded to a word. Monochrome and 24- and 32-bit ones are
    // read; the rest are device colours that no longer mean anything.
    const auto [width, height, rowBytes, planes, bitsPixel] = ReadDeviceBitmapHead(r);
    // The smallest row is the pixel bits rounded up to 16: 20 monochrome pixels give (20 + 15) >>
    // 4 = 2 words, 4 bytes. A smaller row size would make the copy below read into the next row or
    // past the last.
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
    // The negative height is what marks the rows as running from the top down.
    info.header = BITMAPINFOHEADER{
        sizeof(BITMAPINFOHEADER), width, -height, 1, static_cast<WORD>(bitsPixel), BI_RGB, 0, 0, 0, 0, 0};
    // A COLORREF has red in its low byte, while an RGBQUAD starts with blue: RGB(10, 20, 30)
    // becomes {30, 20, 10, 0}.
    const auto quad = [](COLORREF c) {
        return RGBQUAD{static_cast<BYTE>((c >> 16) & 0xFF), static_cast<BYTE>((c >> 8) & 0xFF),
                       static_cast<BYTE>(c & 0xFF), 0};
    };
    info.colours[0] = quad(m_dc.GetTextColor());
    info.colours[1] = quad(m_dc.GetBkColor());
    // DIB rows are padded to 4 bytes, the source rows to 2. A monochrome row of 8 pixels uses 1
    // byte, stored in 2 at the source and in 4 here.
    const std::size_t dibRow = DibRowBytes(width, static_cast<WORD>(bitsPixel));
    const std::size_t used = (std::size_t(width) * bitsPixel + 7) / 8;
    std::vector<std::uint8_t> bits(dibRow * std::size_t(height), 0);
    // The two row sizes can differ, so the rows are copied one at a time, without the source's
    // padding.
    for (int y = 0; y < height; ++y)
        std::memcpy(bits.data() + dibRow * y, rows + std::size_t(rowBytes) * y, used);
    m_dc.StretchDIBits(b.x, b.y, b.w, b.h, b.xs, b.ys, b.ws, b.hs, bits.data(),
                       reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, b.rop);
}

template <> void WmfPlayer::On<kSetDibToDev>(std::uint32_t, RecordReader& r)
{
    r.Skip(2);
    // These two words are read singly because they come before the six integers that are stored in
    // reverse.
    const int scanCount = r.U16();
    const int startScan = r.U16();
    const auto [x, y, w, h, xs, ys] = ReadInts<6>(r, m_format);
    // What remains after the fixed fields is the packed DIB; a reader that has failed counts as
    // having none.
    const std::size_t rest = r.Ok() ? r.Size() - r.Offset() : 0;
    MetafileDib picture;
    // A picture with a negative width or height is passed over.
    if (rest > 0 && picture.InitPacked(r.Bytes(rest), rest) && w >= 0 && h >= 0)
        m_dc.SetDIBitsToDevice(x, y, w, h, xs, ys, startScan, scanCount, picture.Bits(), picture.Info(),
                               DIB_RGB_COLORS);
}

// The blits, of device bitmaps and DIBs, stretched or not.
template <> void WmfPlayer::On<kBitBlt>(std::uint32_t function, RecordReader& r)
{
    // The high byte of the function is the parameter count of the form without a bitmap, which has a
    // reserved word after the raster operation.
    const bool withoutBitmap = r.Size() == std::size_t(function >> 8) * 2;
    // For kBitBlt, 0x0922 >> 8 is 9 words. A record of 18 bytes thus has no bitmap: 4 bytes of
    // raster operation, 2 reserved and six 16-bit values.
    Blit b{};
    b.rop = r.U32();
    // A kStretchDib record has a colour usage word at this place even with its bitmap.
    if (function == kStretchDib || withoutBitmap)
        r.Skip(2);
    const bool stretched = function == kStretchBlt || function == kDibStretchBlt || function == kStretchDib;
    // The fields are stored last parameter first, so the order of these statements is the layout
    // of the record. The source size is there in the stretching forms alone; reading it from the
    // others would shift all that follows.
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
    // Without a bitmap there is no source, so the operation involves just the brush and the
    // destination, and the source fields go unused.
    if (withoutBitmap) {
        m_dc.PatBlt(b.x, b.y, b.w, b.h, b.rop);
        return;
    }
    // A plain blit has a source as large as its destination, which lets the stretching code draw
    // it too.
    if (!stretched) {
        b.ws = b.w;
        b.hs = b.h;
    }
    // These two carry a device bitmap, the other three a packed DIB.
    if (function == kBitBlt || function == kStretchBlt) {
        StretchDeviceBitmap(r, b);
        return;
    }
    // Measured before Bytes moves the position. The reader is known to be good here, so the offset
    // lies within the record and the subtraction cannot wrap.
    const std::size_t rest = r.Size() - r.Offset();
    StretchDib(r.Bytes(rest), rest, b);
}

template <> void WmfPlayer::On<kTextOut>(std::uint32_t, RecordReader& r)
{
    const int count = r.I16();
    if (count <= 0)
        return;
    const std::uint8_t* text = r.Bytes(count);
    // The text is padded to a whole word: 5 characters take 6 bytes. Without this step the
    // position after it would be read one byte too early.
    r.Skip(count & 1);
    const POINT p = ReadPoint(r, m_format);
    // Also covers the text pointer, which is null when the record is shorter than its count.
    if (r.Ok())
        m_dc.ExtTextOut(
            p.x, p.y, 0, nullptr,
            std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(count)), nullptr);
}

template <> void WmfPlayer::On<kExtTextOut>(std::uint32_t, RecordReader& r)
{
    // Position, count and options come before the text here, whereas kTextOut has its position
    // after it.
    const int y = r.I16();
    const int x = r.I16();
    const int count = r.I16();
    const UINT options = r.U16();
    RECT rect{};
    // The rectangle is stored only when one of these options is set; reading it regardless would
    // take the first 8 bytes of the text for it.
    const bool hasRect = (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
    if (hasRect) {
        // Unlike most integers of the format, these are stored left first, so ReadRect, which
        // reverses them, would mix them up.
        rect.left = r.I16();
        rect.top = r.I16();
        rect.right = r.I16();
        rect.bottom = r.I16();
    }
    // A negative count is refused before it is used as a size. A count of 0 passes, since an
    // opaque rectangle can be drawn without text.
    if (!r.Ok() || count < 0)
        return;
    const std::uint8_t* text = r.Bytes(count);
    r.Skip(count & 1);
    if (!r.Ok())
        return;
    std::vector<int> dx;
    // The advances are optional and taken as a full set, 8 bytes for 4 characters. With fewer
    // bytes left, the text is drawn with the font's own widths.
    if (r.Has(std::size_t(count) * 2)) {
        for (int i = 0; i < count; ++i)
            dx.push_back(r.I16());
    }
    m_dc.ExtTextOut(x, y, options, hasRect ? &rect : nullptr,
                    std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(count)),
                    dx.empty() ? nullptr : dx.data());
}

bool WmfPlayer::Play(const std::uint8_t* bits, std::size_t size)
{
    using H = RecordHandler<WmfPlayer>;
    // The viewport records and the map mode are passed over: the destination stands for the viewport.
    static constexpr H kHandlers[] = {
        {kSaveDc, &WmfPlayer::SaveRecord},
        {kRestoreDc, &WmfPlayer::RestoreRecord},
        {kSetWindowOrg, &WmfPlayer::OriginRecord<&PageState::windowOrg>},
        {kSetWindowExt, &WmfPlayer::ExtentRecord<&PageState::windowExt>},
        {kOffsetWindowOrg, &WmfPlayer::On<kOffsetWindowOrg>},
        {kScaleWindowExt, &WmfPlayer::ScaleExtentRecord<&PageState::windowExt>},
        {kSetBkColor, &WmfPlayer::On<kSetBkColor>},
        {kSetTextColor, &WmfPlayer::On<kSetBkColor>},
        {kSetBkMode, &WmfPlayer::ModeRecord<&DeviceContext::SetBkMode>},
        {kSetPolyFillMode, &WmfPlayer::ModeRecord<&DeviceContext::SetPolyFillMode>},
        {kSetRop2, &WmfPlayer::ModeRecord<&DeviceContext::SetROP2>},
        {kSetStretchBltMode, &WmfPlayer::ModeRecord<&DeviceContext::SetStretchBltMode>},
        {kSetTextAlign, &WmfPlayer::ModeRecord<&DeviceContext::SetTextAlign>},
        {kSetTextCharExtra, &WmfPlayer::On<kSetTextCharExtra>},
        {kIntersectClipRect, &WmfPlayer::IntersectClipRecord},
        {kExcludeClipRect, &WmfPlayer::ExcludeClipRecord},
        {kOffsetClipRgn, &WmfPlayer::OffsetClipRecord},
        {kCreatePenIndirect, &WmfPlayer::PenRecord},
        {kCreateBrushIndirect, &WmfPlayer::BrushRecord},
        {kCreateFontIndirect, &WmfPlayer::FontRecord},
        {kCreatePalette, &WmfPlayer::PaletteRecord},
        {kCreatePatternBrush, &WmfPlayer::On<kCreatePatternBrush>},
        {kDibCreatePatternBrush, &WmfPlayer::On<kCreatePatternBrush>},
        {kCreateRegion, &WmfPlayer::On<kCreateRegion>},
        {kSelectObject, &WmfPlayer::SelectRecord},
        {kDeleteObject, &WmfPlayer::DeleteRecord},
        {kSelectClipRegion, &WmfPlayer::On<kSelectClipRegion>},
        {kMoveTo, &WmfPlayer::MoveToRecord},
        {kLineTo, &WmfPlayer::LineToRecord},
        {kPolyline, &WmfPlayer::PolyRecord<PolyKind::Polyline, false>},
        {kPolygon, &WmfPlayer::PolyRecord<PolyKind::Polygon, false>},
        {kPolyPolygon, &WmfPlayer::On<kPolyPolygon>},
        {kRectangle, &WmfPlayer::RectangleRecord},
        {kEllipse, &WmfPlayer::EllipseRecord},
        {kRoundRect, &WmfPlayer::RoundRectRecord},
        {kArc, &WmfPlayer::ArcRecord<ArcKind::Arc>},
        {kPie, &WmfPlayer::ArcRecord<ArcKind::Pie>},
        {kChord, &WmfPlayer::ArcRecord<ArcKind::Chord>},
        {kSetPixel, &WmfPlayer::SetPixelRecord},
        {kPatBlt, &WmfPlayer::On<kPatBlt>},
        {kFillRegion, &WmfPlayer::On<kFillRegion>},
        {kPaintRegion, &WmfPlayer::On<kFillRegion>},
        {kInvertRegion, &WmfPlayer::On<kFillRegion>},
        {kBitBlt, &WmfPlayer::On<kBitBlt>},
        {kStretchBlt, &WmfPlayer::On<kBitBlt>},
        {kDibBitBlt, &WmfPlayer::On<kBitBlt>},
        {kDibStretchBlt, &WmfPlayer::On<kBitBlt>},
        {kStretchDib, &WmfPlayer::On<kBitBlt>},
        {kSetDibToDev, &WmfPlayer::On<kSetDibToDev>},
        {kTextOut, &WmfPlayer::On<kTextOut>},
        {kExtTextOut, &WmfPlayer::On<kExtTextOut>},
    };
    RecordReader header(bits, size);
    const std::uint16_t type = header.U16();
    const std::uint16_t headerWords = header.U16();
    const std::uint16_t version = header.U16();
    header.Skip(4 + 2);
    const std::uint16_t objects = header.U16();
    // The header must be of type 1 or 2, be 9 words long and have one of the two versions.
    // Otherwise nothing is played.
    if (!header.Ok() || (type != 1 && type != 2) || headerWords != 9 ||
        (version != 0x0300 && version != 0x0100))
        return false;
    ResizeTable(objects);
    // The records start right after the header, 9 words of 2 bytes.
    std::size_t pos = 18;
    // A record needs at least 6 bytes, its size in words as 32 bits and its function as 16.
    while (pos + 6 <= size) {
        RecordReader head(bits + pos, size - pos);
        // Held in 64 bits so that doubling a large size cannot wrap and slip past the check below.
        const std::uint64_t words = head.U32();
        const std::uint16_t function = head.U16();
        // A size under 3 words would not cover the record's own head: the parameter size below
        // would wrap, and a size of 0 would keep the loop in place. Such a record, or one reaching
        // past the data, ends playing, and what has been drawn stays.
        if (function == kEof || words < 3 || words * 2 > size - pos)
            break;
        const std::size_t bytes = static_cast<std::size_t>(words * 2);
        // A reader of its own confines a handler to its record, and a failed read does not carry
        // over to the next one.
        RecordReader params(bits + pos + 6, bytes - 6);
        Dispatch<WmfPlayer>(*this, kHandlers, function, params);
        // Moves on by the stated size, however much of the record the handler read.
        pos += bytes;
    }
    return true;
}

} // namespace platform::metafile
