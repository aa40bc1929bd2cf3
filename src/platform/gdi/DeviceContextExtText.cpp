// Aligned text output with per-character advances and a clipping or opaque rectangle.
#include "platform/gdi/DeviceContext.h"

#include "platform/cp932/Cp932.h"
#include "platform/gdi/DcState.h"
#include "platform/gdi/GlyphPlacement.h"
#include "platform/gdi/TextFiller.h"
#include "platform/gdi/ScanlineFill.h"
#include "platform/gdi/ShapeGeometry.h"
#include "platform/glyphs/FontCache.h"

#include <cmath>
#include <cstdio>

namespace platform {

namespace {

using RunChar = DeviceContext::TextRunChar;

// The text as the mapping alone would place it ("unturned device" units) to where the world
// transform puts it.
QTransform PageTransform(const DcState& st)
{
    // Needs nonzero window extents. With window extent 100, viewport extent 200, window origin 10
    // and viewport origin 5, sx is 2 and the offset 5 - 20 = -15, so logical 10 lands on device 5.
    const Mapping& m = st.attr.mapping;
    const double sx = double(m.viewportExt.cx) / m.windowExt.cx;
    const double sy = double(m.viewportExt.cy) / m.windowExt.cy;
    return QTransform(sx, 0, 0, sy, m.viewportOrg.x - m.windowOrg.x * sx,
                      m.viewportOrg.y - m.windowOrg.y * sy);
}

// Where the world transform moves a point the mapping alone would place on the device.
QTransform WorldInDevice(const DcState& st)
{
    // The early return spares the common case the round trip through the inverse, so untransformed
    // text picks up no rounding noise.
    if (st.attr.world.isIdentity())
        return QTransform();
    const QTransform page = PageTransform(st);
    // QTransform products apply from left to right: undo the mapping, apply the world transform in
    // logical units, then map again.
    return page.inverted() * st.attr.world * page;
}

// The run has one entry per character while dx has one per byte, so dx must hold at least
// text.size() values.
std::vector<RunChar> Cp932Run(std::string_view text, const int* dx)
{
    std::vector<RunChar> run;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = CharLength(text, i);
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte becomes the high byte: 0x82 followed by 0xA0 gives 0x82A0.
        const UINT code = n == 2 ? lead * 256u + static_cast<unsigned char>(text[i + 1]) : lead;
        // A double-byte character takes the advances of both its bytes.
        int advance = 0;
        if (dx) {
            advance = dx[i];
            if (n == 2)
                advance += dx[i + 1];
        }
        // The last field keeps a supplied advance of 0 distinct from having no dx at all.
        run.push_back(RunChar{code, advance, dx != nullptr});
        i += n;
    }
    return run;
}

} // namespace

UINT DeviceContext::SetTextAlign(UINT align)
{
    // Bits outside the three masks are dropped, so GetTextAlign may return less than was passed
    // in.
    return std::exchange(m_dc->attr.textAlign, align & (TA_UPDATECP | TA_HORZ_MASK | TA_VERT_MASK));
}

UINT DeviceContext::GetTextAlign() const
{
    return m_dc->attr.textAlign;
}

bool DeviceContext::ExtTextOut(int x, int y, UINT options, const RECT* rect, std::string_view text,
                               const int* dx)
{
    // The unit count is passed on separately because the run no longer shows how many bytes it
    // came from; ExtTextRun uses it only for its log line.
    return ExtTextRun(x, y, options, rect, Cp932Run(text, dx), text.size());
}

// Converts one character at a time instead of the whole string, so that i stays an index in UTF-16
// units and still matches dx.
bool DeviceContext::ExtTextOutW(int x, int y, UINT options, const RECT* rect, std::u16string_view text,
                                const int* dx)
{
    std::vector<RunChar> run;
    for (std::size_t i = 0; i < text.size();) {
        // A high surrogate directly followed by a low one is taken as one character; an unpaired
        // surrogate goes through as a single unit.
        const bool pair = i + 1 < text.size() && text[i] >= 0xD800 && text[i] < 0xDC00 &&
                          text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000;
        const std::size_t n = pair ? 2 : 1;
        bool ok = false;
        std::string bytes = FromUtf16(text.substr(i, n), &ok);
        // A character that cannot be converted still yields an entry, so its advance is kept and
        // the text after it does not shift.
        if (!ok || bytes.empty())
            bytes = "?";
        const auto lead = static_cast<unsigned char>(bytes[0]);
        const UINT code = bytes.size() >= 2 ? lead * 256u + static_cast<unsigned char>(bytes[1]) : lead;
        run.push_back(RunChar{code, dx ? dx[i] + (pair ? dx[i + 1] : 0) : 0, dx != nullptr});
        i += n;
    }
    return ExtTextRun(x, y, options, rect, run, text.size());
}

// Lays the run out in unturned device units and applies the world transform last, to finished
// outlines and bands. The current position is updated before the path and drawing branches, so it
// moves in both.
bool DeviceContext::ExtTextRun(int x, int y, UINT options, const RECT* rect, const std::vector<RunChar>& run,
                               std::size_t units)
{
    DcState& st = *m_dc;
    const Mapping& m = st.attr.mapping;
    const QTransform page = PageTransform(st);
    // The square root of the determinant is the mean linear scale: a pure rotation gives zoom 1,
    // doubling both axes gives determinant 4 and zoom 2. The lower clamp keeps the later divisions
    // by zoom finite when the world transform is singular.
    const QTransform world = WorldInDevice(st);
    // Glyphs are realised at the size the world transform gives them and laid out shrunk by the same
    // factor, which the world transform then restores.
    const double zoom = std::clamp(std::sqrt(std::abs(world.determinant())), 1e-3, 1e3);
    const auto font = glyphs::RealiseFont(st.attr.font.LogFont(), st.attr.font.HeightInPixels(),
                                          raster::AxisScale(m.viewportExt.cx, m.windowExt.cx) * zoom,
                                          raster::AxisScale(m.viewportExt.cy, m.windowExt.cy) * zoom);
    if (!font)
        return false;
    const UINT align = st.attr.textAlign;
    const bool updateCp = (align & TA_UPDATECP) != 0;
    // Under TA_UPDATECP the x and y arguments are ignored and text starts at the stored position.
    const POINT anchor = updateCp ? st.attr.position : POINT{x, y};

    const double cosE = std::cos(font->Escapement());
    const double sinE = std::sin(font->Escapement());
    const TEXTMETRIC& tm = font->DeviceMetrics();
    const double unit = raster::AxisScale(m.viewportExt.cx, m.windowExt.cx);
    const double extra = st.attr.textCharacterExtra * unit;
    std::vector<UINT> codes;
    std::vector<double> advances;
    double width = 0;
    for (const RunChar& c : run) {
        // Supplied advances are logical and only need the mapping scale; font advances were
        // realised at the zoomed size and are divided back, so 20 at zoom 2 counts as 10.
        // Character extra is added only to font advances.
        const double a = c.hasDx ? c.dx * unit : font->Glyph(c.code)->advance / zoom + extra;
        codes.push_back(c.code);
        advances.push_back(a);
        width += a;
    }
    double shift = 0;
    // The masked value is compared whole because the flags share bits: TA_CENTER contains the
    // TA_RIGHT bit, and TA_BASELINE contains the TA_BOTTOM bit. For a width of 80 the shift is -80
    // for right, -40 for center and 0 for left.
    if ((align & TA_HORZ_MASK) == TA_RIGHT)
        shift = -width;
    else if ((align & TA_HORZ_MASK) == TA_CENTER)
        shift = -width / 2;
    const double ascent = tm.tmAscent / zoom;
    const double descent = tm.tmDescent / zoom;
    // Distance from the reference point to the baseline, positive towards the descent side. The
    // default suits top alignment, where the point lies one ascent above the baseline.
    double drop = ascent;
    if ((align & TA_VERT_MASK) == TA_BASELINE)
        drop = 0;
    else if ((align & TA_VERT_MASK) == TA_BOTTOM)
        drop = -descent;
    const QPointF reference = page.map(QPointF(anchor.x, anchor.y));
    // Device y grows downwards, hence the minus sign on the sine. At 90 degrees the text runs
    // upwards, so an ascent of 10 moves the baseline 10 to the right and a shift of -80 moves the
    // start 80 down.
    const QPointF baseline(reference.x() + drop * sinE + shift * cosE,
                           reference.y() + drop * cosE - shift * sinE);

    const std::vector<QPolygonF> glyphPolygons =
        raster::PlaceGlyphs(*font, codes, advances, baseline, cosE, sinE, 1 / zoom, world);

    // The move follows the escapement, and centered text leaves the position where it was. Since
    // reference has not been through the world transform, undoing the mapping alone gives logical
    // coordinates.
    if (updateCp) {
        double move = 0;
        if ((align & TA_HORZ_MASK) == TA_LEFT)
            move = width;
        else if ((align & TA_HORZ_MASK) == TA_RIGHT)
            move = -width;
        bool invertible = false;
        const QPointF moved = page.inverted(&invertible).map(reference + QPointF(move * cosE, -move * sinE));
        // With a mapping that cannot be inverted the old position stays.
        if (invertible)
            st.attr.position = {static_cast<LONG>(std::lround(moved.x())),
                                static_cast<LONG>(std::lround(moved.y()))};
    }

    // An open path collects only the glyph outlines; rectangle, background, underline and
    // strikeout are skipped, and nothing is logged.
    if (st.pathOpen) {
        for (const QPolygonF& p : glyphPolygons)
            st.path.push_back(PathFigure{p, true});
        st.pathNewFigure = true;
        return true;
    }
    if (st.recording) {
        char line[160];
        std::snprintf(line, sizeof line, "ExtTextOut %d,%d %zu units align=%u options=%u text=%02x%02x%02x",
                      anchor.x, anchor.y, units, align, options, GetRValue(st.attr.textColor),
                      GetGValue(st.attr.textColor), GetBValue(st.attr.textColor));
        st.Log(line);
    }

    TextFiller filler(*this, st);
    const DcAttributes& kept = filler.Kept();
    if (rect) {
        // The corners are mapped as a polygon since a world rotation can tilt the box. Normalizing
        // first accepts rectangles with swapped edges.
        const QPolygonF box = st.LogicalToDevice().map(QPolygonF(
            QRectF(QPointF(rect->left, rect->top), QPointF(rect->right, rect->bottom)).normalized()));
        if (options & ETO_OPAQUE)
            filler.Fill({box}, kept.bkColor);
        // Comes after the opaque fill, so the clip is narrowed only for the text bands and glyphs
        // that follow. An existing clip is intersected, not replaced.
        if (options & ETO_CLIPPED) {
            const QRegion area = raster::PolygonRegion({box}, false, st.Bounds());
            st.attr.clip = kept.clip ? (*kept.clip & area) : area;
        }
    }
    // The background goes down before the glyphs, which it would otherwise cover. A zero or
    // negative total width draws no band.
    if (kept.bkMode == OPAQUE && width > 0)
        filler.Fill({world.map(raster::TextBand(baseline, cosE, sinE, 0, width, ascent, -descent))},
                    kept.bkColor);
    if (!glyphPolygons.empty())
        filler.Fill(glyphPolygons, kept.textColor);
    const LOGFONT& lf = font->LogFont();
    if (lf.lfUnderline && width > 0)
        filler.Fill({world.map(raster::TextBand(baseline, cosE, sinE, 0, width, font->UnderlineTop() / zoom,
                                                (font->UnderlineTop() - font->UnderlineThickness()) / zoom))},
                    kept.textColor);
    if (lf.lfStrikeOut && width > 0) {
        // The strikeout sits 30 percent of the ascent above the baseline: with an ascent of 20 it
        // starts at 6 and grows upwards by the underline thickness.
        const double middle = ascent * 0.3;
        const double thickness = font->UnderlineThickness() / zoom;
        filler.Fill({world.map(raster::TextBand(baseline, cosE, sinE, 0, width, middle + thickness, middle))},
                    kept.textColor);
    }
    return true;
}

} // namespace platform
