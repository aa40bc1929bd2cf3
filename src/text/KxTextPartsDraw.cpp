// Drawing of the library text part: shadows, an optional gradation over the glyph shapes, the
// characters with their fills and outlines, and the underlines.
#include "text/KxTextParts.h"

#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/Region.h"
#include "render/KxFDC.h"
#include "text/TTBezier.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

// Paints a text part in two passes over the laid-out lines, shadows first and the characters on
// top. Draw sets up a mapping with the frame's top-left corner as origin, and DrawRotatedText runs
// the passes; with a gradation on, the glyph shapes are filled through a clip region first and the
// second pass adds outlines and underlines. Each pass keeps its selected tools in a DrawPass and
// changes them when a character's style differs. Positions are worked out for upright text, then
// rotated, then mirrored. The passes read m_pBuffer, so they must run inside the session that Draw
// opens.
constexpr unsigned char kLineFeed = 0x0A;

// Reflects a point about the centre: with centre.x 50, an x of 30 becomes 70. Both bits together
// amount to a half turn.
DPoint Mirrored(DPoint p, DPoint centre, WORD flip)
{
    if (flip & KXRECT_FLIP_HORZ)
        p.x = 2 * centre.x - p.x;
    if (flip & KXRECT_FLIP_VERT)
        p.y = 2 * centre.y - p.y;
    return p;
}

} // namespace

// What a pass has selected for the character being drawn.
struct CKxTextParts::DrawPass
{
    // False keeps glyph interiors unpainted, as when a gradation has already filled them.
    bool fillAllowed = false;
    bool shadowPass = false;
    // In radians, unlike m_dAngle, which is in degrees.
    double angle = 0;
    WORD flip = 0;
    // Without this flag, a first style made of zero bytes would equal the empty one below and no
    // font would be selected.
    bool started = false;
    KXTEXT_STYLE style{};
    TEXTMETRIC metrics{};
    bool path = false;
    // Font, pen and brush are members because they must outlast SwitchPassStyle: the device
    // context goes on using them for the characters that follow.
    platform::Font font;
    platform::Pen pen;
    platform::Brush brush;
};

// Decides between TextOut, which can only paint a plain solid character, and a path. A solid face
// without outline or mirror returns false when filling is allowed; the same face with an outline
// returns true. The outline does not count in the shadow pass, since shadows are drawn without a
// pen.
bool CKxTextParts::NeedsGlyphPath(const KXTEXT_STYLE& style, bool shadowPass, bool fillAllowed, WORD flip)
{
    // TextOut gets no mirrored form of the character; only the path route reflects the outline
    // points.
    if (flip & (KXRECT_FLIP_HORZ | KXRECT_FLIP_VERT))
        return true;
    const int fill = shadowPass ? style.shadowFill : style.faceFill;
    if (fill == 2 || fill == 0)
        return true;
    if (fill == 1 && style.outlineOn && !shadowPass)
        return true;
    return !fillAllowed;
}

// Returns false for an unfilled style, an unknown fill or a hatch index outside 0 to 5, and the
// caller then selects the null brush.
bool CKxTextParts::CreateFillBrush(platform::Brush* brush, int fill, int hatch, COLORREF color)
{
    // Styles store an index into this table, so its order decides which pattern they show: hatch 2
    // gives HS_BDIAGONAL.
    static constexpr int kHatches[] = {HS_HORIZONTAL, HS_VERTICAL, HS_BDIAGONAL,
                                       HS_FDIAGONAL,  HS_CROSS,    HS_DIAGCROSS};
    if (fill == 1)
        return brush->CreateSolidBrush(color);
    if (fill == 2 && hatch >= 0 && hatch < static_cast<int>(std::size(kHatches)))
        return brush->CreateHatchBrush(kHatches[hatch], color);
    return false;
}

// The gradation is painted as an unmirrored rectangle behind mirrored glyphs, so its own centre
// and angle are reflected instead. Centres are percentages: 30 becomes 70.
void CKxTextParts::MirrorGradation(KXTEXT_GRADATION* g, WORD flip)
{
    const bool horizontal = (flip & KXRECT_FLIP_HORZ) != 0;
    const bool vertical = (flip & KXRECT_FLIP_VERT) != 0;
    switch (g->kind) {
    case 1:
    case 2:
        if (horizontal)
            g->centerX = 100 - g->centerX;
        if (vertical)
            g->centerY = 100 - g->centerY;
        return;
    case 3:
        if (horizontal) {
            g->centerX = 100 - g->centerX;
            // An angle of 30 becomes 150 here, and a vertical mirror on top of that makes it 210,
            // which is the half turn that both mirrors stand for.
            g->angle = NormalizeDegrees(180 - g->angle);
        }
        if (vertical) {
            g->centerY = 100 - g->centerY;
            g->angle = NormalizeDegrees(360 - g->angle);
        }
        return;
    // This kind has its angle reflected and its centre left alone.
    case 0:
        if (horizontal)
            g->angle = NormalizeDegrees(180 - g->angle);
        if (vertical)
            g->angle = NormalizeDegrees(360 - g->angle);
        return;
    default:
        return;
    }
}

void CKxTextParts::GradationToFillStyle(const KXTEXT_GRADATION& g, bool printing, FILL_STYLE* fill)
{
    *fill = FILL_STYLE{};
    fill->kind = 3;
    fill->color = 0;
    fill->hatchColor = 0xFFFFFF;
    // A kind outside 1 to 3 falls back to 0.
    fill->gradientKind = g.kind >= 1 && g.kind <= 3 ? g.kind : 0;
    fill->gradientResolution = printing ? 256 : 64;
    // The sign changes on the way, so a gradation angle of 30 is passed on as -30.
    fill->gradientAngle = -g.angle;
    fill->gradientCenter = DPoint{g.centerX, g.centerY};
    // A count of 0 becomes 2 and a count of 12 becomes 8. The position and colour arrays below are
    // copied whole, whatever the count.
    fill->stopCount = std::clamp(g.stopCount, 2, 8);
    std::memcpy(fill->stopPositions, g.stopPositions, sizeof fill->stopPositions);
    std::memcpy(fill->stopColors, g.stopColors, sizeof fill->stopColors);
    // The gradation is drawn once over the glyphs.
    fill->repeatCount = 1;
    // These values go to fixed byte offsets, so any change to the layout of FILL_STYLE must be
    // matched here. The copies have to follow the reset at the top, which would wipe them.
    auto* raw = reinterpret_cast<unsigned char*>(fill);
    std::memcpy(raw + 120, &g.param32, 4);
    std::memcpy(raw + 124, &g.param36, 4);
    std::memcpy(raw + 128, &g.param40, 2);
}

void CKxTextParts::Draw(platform::DeviceContext& dc, CKxEventDefine*)
{
    // A hidden part is skipped on screen but still drawn when printing.
    if (!IsVisible() && !dc.IsPrinting())
        return;
    if (m_nPoints < 2)
        return;
    KxTextSession session(*this);
    if (!session.ok() || m_pBuffer->textCount == 0)
        return;
    const DRect box = FrameBox();
    const CRect frame = ToDeviceRect(box);
    const int left = frame.left;
    const int top = frame.top;
    const int width = frame.Width();
    const int height = frame.Height();
    // One extent for both axes keeps x and y in the proportion the caller's mapping gives them,
    // and the minimum of 1 avoids a zero window extent. A frame of 300 by 40 is mapped through a
    // square of 300.
    const int side = std::max({width, height, 1});
    RECT device{left, top, left + side, top + side};
    // Must run before the map mode changes, because it needs the caller's mapping.
    dc.LPtoDP(&device);
    const int saved = dc.SaveDC();
    // From here on the text is drawn in document units from the frame's top-left corner.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(0, 0);
    dc.SetWindowExt(side, side);
    // Puts logical (0, 0) on the frame's corner. GDI honours these extents only once the
    // anisotropic mode is set, so the mode comes first.
    dc.SetViewportOrg(device.left, device.top);
    dc.SetViewportExt(device.right - device.left, device.bottom - device.top);
    dc.SetBkMode(TRANSPARENT);
    // The centre is relative to the frame: 300 by 40 gives (150, 20).
    DrawRotatedText(dc, DPoint{width / 2.0, height / 2.0}, m_dAngle * std::numbers::pi / 180.0, m_wFlip);
    dc.RestoreDC(saved);
}

// All shadows are drawn before any character, so that no shadow covers a neighbouring letter. Each
// pass starts from a null pen and brush and is wrapped in its own saved state.
void CKxTextParts::DrawRotatedText(platform::DeviceContext& dc, DPoint centre, double angle, WORD flip)
{
    int saved = dc.SaveDC();
    dc.SelectStockObject(NULL_BRUSH);
    dc.SelectStockObject(NULL_PEN);
    DrawGlyphPass(dc, true, true, centre, angle, flip);
    dc.RestoreDC(saved);
    saved = dc.SaveDC();
    dc.SelectStockObject(NULL_BRUSH);
    dc.SelectStockObject(NULL_PEN);
    // After the gradation the pass runs with filling off, since a solid face would paint over the
    // colours just laid down.
    if (m_gradation.on) {
        FillGlyphsWithGradation(dc, centre, angle, flip);
        DrawGlyphPass(dc, false, false, centre, angle, flip);
    } else {
        DrawGlyphPass(dc, true, false, centre, angle, flip);
    }
    dc.RestoreDC(saved);
}

// Selects font, pen, brush and colours for a style and returns false when the style is already
// selected. The comparison covers the raw bytes of the whole structure, so any difference leads to
// a new selection.
bool CKxTextParts::SwitchPassStyle(platform::DeviceContext& dc, DrawPass& pass, const KXTEXT_STYLE& style)
{
    if (pass.started && std::memcmp(&pass.style, &style, sizeof style) == 0)
        return false;
    pass.started = true;
    pass.style = style;
    platform::Font font;
    if (CreateStyleFont(dc, &font, style, pass.angle)) {
        pass.font = font;
        dc.SelectObject(font);
    }
    // Reads the metrics of whatever font is selected now, so it must follow SelectObject. If no
    // font could be created, the previous one stays in use and its metrics apply.
    dc.GetTextMetrics(&pass.metrics);
    pass.path = NeedsGlyphPath(style, pass.shadowPass, pass.fillAllowed, pass.flip);
    // TextOut needs just a text colour. The background mode is reset because a hatched style
    // earlier in the pass may have left it opaque, which would put a box behind each character.
    if (!pass.path) {
        dc.SetTextColor(pass.shadowPass ? style.shadowColor : style.faceColor);
        dc.SetBkMode(TRANSPARENT);
        return true;
    }
    // The width is capped before it is rounded to an integer. A width that rounds to 0 still
    // draws, because GDI treats a zero-width pen as one pixel.
    if (!pass.shadowPass && style.outlineOn) {
        pass.pen = platform::Pen();
        pass.pen.CreatePen(PS_SOLID, RoundToInt(std::min(ToPartUnits(1, style.outlineWidth), 1e6)),
                           style.outlineColor);
        dc.SelectObject(pass.pen);
    } else {
        dc.SelectStockObject(NULL_PEN);
    }
    const int fill = pass.shadowPass ? style.shadowFill : style.faceFill;
    const int hatch = pass.shadowPass ? style.shadowHatch : style.faceHatch;
    const COLORREF color = pass.shadowPass ? style.shadowColor : style.faceColor;
    platform::Brush brush;
    if (pass.fillAllowed && CreateFillBrush(&brush, fill, hatch, color)) {
        pass.brush = brush;
        dc.SelectObject(brush);
        // GDI paints the gaps of a hatch in the background colour when the mode is opaque; a solid
        // brush has no gaps and is unaffected.
        dc.SetBkColor(pass.shadowPass ? style.shadowHatchBack : style.faceHatchBack);
        dc.SetBkMode(OPAQUE);
    } else {
        dc.SelectStockObject(NULL_BRUSH);
        dc.SetBkMode(TRANSPARENT);
    }
    return true;
}

// Moves a line's origin across the line to the point where the character is drawn. With line
// thickness 40, character thickness and height 20 and descent 4, alignments 0, 1 and other give
// baselines at 36, 26 and 16, and cell corners at 20, 10 and 0. Each pair differs by the ascent of
// 16, so characters drawn either way line up.
DPoint CKxTextParts::AlignGlyphInLine(DPoint position, double lineThickness, const KXTEXT_STYLE& style,
                                      const TEXTMETRIC& tm, bool path) const
{
    const double t = GetCharThickness(style);
    double offset = 0;
    if (path) {
        // The position becomes the glyph's baseline.
        switch (m_paragraph.crossAlignment) {
        case 0:
            offset = lineThickness - tm.tmDescent;
            break;
        case 1:
            offset = (lineThickness + t) / 2 - tm.tmDescent;
            break;
        default:
            offset = t - tm.tmDescent;
            break;
        }
    } else {
        // The position becomes the character cell's near corner.
        const double cell = IsHorizontal() ? tm.tmHeight : t;
        if (m_paragraph.crossAlignment == 0)
            offset = lineThickness - cell;
        else if (m_paragraph.crossAlignment == 1)
            offset = (lineThickness - cell) / 2;
    }
    // Horizontal lines stack downwards, vertical lines from right to left, hence the opposite
    // sign.
    if (IsHorizontal())
        position.y += offset;
    else
        position.x -= offset;
    return position;
}

// Walks the lines and draws each character by TextOut or as a path. For each character the order
// matters: select the style, place it upright, note the underline level, then rotate. Mirroring is
// left to the outline points.
void CKxTextParts::DrawGlyphPass(platform::DeviceContext& dc, bool fillAllowed, bool shadowPass,
                                 DPoint centre, double angle, WORD flip)
{
    const KXTEXT_BUFFER& b = *m_pBuffer;
    DrawPass pass;
    pass.fillAllowed = fillAllowed;
    pass.shadowPass = shadowPass;
    pass.angle = angle;
    pass.flip = flip;
    const platform::Font fontBefore = dc.GetCurrentFont();
    const double frameWidth = FrameBox().right - FrameBox().left;
    const bool horizontal = IsHorizontal();
    for (int k = 0; k < b.lineCount; ++k) {
        const KXTEXT_LINE& line = b.lines[k];
        const DPoint origin =
            horizontal ? DPoint{line.along, line.across} : DPoint{frameWidth - line.across, line.along};
        // Stands for "no character drawn yet"; the test after the loop then skips the underlines
        // of an empty line.
        double underline = horizontal ? -1e300 : 1e300;
        // The line is cut at the end of the text and at a line feed, and CharSize steps over
        // multi-byte characters as a whole.
        const int end = std::min<int>(line.first + line.count, b.textCount);
        for (int i = line.first; i < end && b.text[i] != kLineFeed; i += CharSize(i)) {
            const KXTEXT_STYLE& style = StyleOf(i);
            if (shadowPass && !style.shadowOn)
                continue;
            SwitchPassStyle(dc, pass, style);
            const TEXTMETRIC& tm = pass.metrics;
            double dx = 0;
            double dy = 0;
            if (shadowPass) {
                // Shadow offsets are percentages of the character thickness: 10 on a thickness of
                // 20 moves the shadow by 2. They are added before rotation, so the shadow turns
                // with the text.
                const double t = GetCharThickness(style);
                dx = style.shadowX * t / 100.0;
                dy = style.shadowY * t / 100.0;
            }
            DPoint at = horizontal ? DPoint{origin.x + dx + b.positions[i], origin.y + dy}
                                   : DPoint{origin.x + dx, origin.y + dy + b.positions[i]};
            at = AlignGlyphInLine(at, line.thickness, style, tm, pass.path);
            if (!shadowPass) {
                // Both forms mean half a descent beyond the baseline. With height 20 and ascent
                // 16, a cell corner needs 18, which is the baseline at 16 plus 2. The farthest
                // value wins, so mixed sizes share one level, and it is taken before rotation
                // because DrawUnderlines rotates the band itself.
                const double half = pass.path ? tm.tmDescent / 2.0 : (tm.tmHeight + tm.tmAscent) / 2.0;
                if (horizontal)
                    underline = std::max(underline, at.y + half);
                else
                    underline = std::min(underline, at.x - half);
            }
            if (angle != 0)
                RotatePoint(angle, centre, &at);
            if (pass.path) {
                DrawGlyphOutline(dc, CharCode(i), at, centre, angle, flip, style);
                continue;
            }
            dc.TextOut(RoundToInt(at.x), RoundToInt(at.y), reinterpret_cast<const char*>(&b.text[i]),
                       CharSize(i));
        }
        if (!shadowPass && std::abs(underline) < 1e300)
            DrawUnderlines(dc, k, underline, centre, angle, flip);
    }
    // The pass's fonts end with this method, so the earlier font has to be back in the device
    // context first.
    dc.SelectObject(fontBefore);
}

namespace {

// Adds the outline of one character of the selected font to the open path.
void AddGlyphContours(platform::DeviceContext& dc, UINT code, DPoint position, DPoint centre, double angle,
                      WORD flip, double slant)
{
    CTTBezier outline;
    GLYPH_CONTOUR* first = nullptr;
    const WORD contours = outline.GetGlyphBeziers(&dc, code, &first);
    const GLYPH_CONTOUR* contour = first;
    const int x0 = ToDeviceInt(std::round(position.x));
    const int y0 = ToDeviceInt(std::round(position.y));
    // Zero means no slant. A slant of 45 degrees gives a shear of -1.
    const double shear = slant != 0 ? std::tan(-slant * std::numbers::pi / 180.0) : 0.0;
    std::vector<POINT> points;
    for (WORD c = 0; c < contours; ++c, contour = contour->Next()) {
        // A Bézier curve needs a start point and three more, so shorter contours are dropped.
        if (contour->pointCount < 4)
            continue;
        points.resize(static_cast<std::size_t>(contour->pointCount));
        CTTBezier::ToLogicalPoints(&dc, contour, points.data(), x0, y0);
        for (POINT& p : points) {
            if (shear != 0) {
                // The bracket is the point's distance below the baseline, measured along the
                // rotated glyph's own axes, and the shift runs along the rotated baseline. At
                // angle 0 and slant 45, a point 10 above the baseline moves 10 to the right. Both
                // coordinates must be read before either is changed.
                const double m = shear * (std::sin(angle) * (p.x - x0) + std::cos(angle) * (p.y - y0));
                p.x += RoundToInt(std::cos(angle) * m);
                p.y -= RoundToInt(std::sin(angle) * m);
            }
            // Mirroring comes after rotation and slant, so that the lean is mirrored as well.
            if (flip & KXRECT_FLIP_HORZ)
                p.x = RoundToInt(2 * centre.x - p.x);
            if (flip & KXRECT_FLIP_VERT)
                p.y = RoundToInt(2 * centre.y - p.y);
        }
        dc.PolyBezier(points.data(), static_cast<int>(points.size()));
        dc.CloseFigure();
    }
    outline.FreeBuffer();
}

// Other italic styles return 0, so their outlines are not sheared here.
double SlantOf(const KXTEXT_STYLE& style)
{
    return (style.decoration & KXTEXT_ITALIC) && style.slantKind == 1 ? style.slantAngle : 0.0;
}

} // namespace

// All contours of the character share one path, so the inner contour of a letter such as "o"
// leaves a hole. The pen and brush come from SwitchPassStyle, and a null one leaves out the stroke
// or the fill.
void CKxTextParts::DrawGlyphOutline(platform::DeviceContext& dc, UINT code, DPoint position, DPoint centre,
                                    double angle, WORD flip, const KXTEXT_STYLE& style)
{
    dc.BeginPath();
    AddGlyphContours(dc, code, position, centre, angle, flip, SlantOf(style));
    dc.EndPath();
    dc.StrokeAndFillPath();
}

// Gathers the glyphs of all lines into one path and uses it as a clip, so the colours run once
// across the whole text instead of starting again at each character.
void CKxTextParts::FillGlyphsWithGradation(platform::DeviceContext& dc, DPoint centre, double angle,
                                           WORD flip)
{
    const KXTEXT_BUFFER& b = *m_pBuffer;
    const platform::Font fontBefore = dc.GetCurrentFont();
    const double frameWidth = FrameBox().right - FrameBox().left;
    const bool horizontal = IsHorizontal();
    DrawPass pass;
    pass.shadowPass = false;
    pass.fillAllowed = false;
    pass.angle = angle;
    pass.flip = flip;
    const int saved = dc.SaveDC();
    dc.BeginPath();
    for (int k = 0; k < b.lineCount; ++k) {
        const KXTEXT_LINE& line = b.lines[k];
        const DPoint origin =
            horizontal ? DPoint{line.along, line.across} : DPoint{frameWidth - line.across, line.along};
        const int end = std::min<int>(line.first + line.count, b.textCount);
        for (int i = line.first; i < end && b.text[i] != kLineFeed; i += CharSize(i)) {
            const KXTEXT_STYLE& style = StyleOf(i);
            if (!pass.started || std::memcmp(&pass.style, &style, sizeof style) != 0) {
                pass.started = true;
                pass.style = style;
                platform::Font font;
                if (CreateStyleFont(dc, &font, style, angle))
                    dc.SelectObject(font);
                dc.GetTextMetrics(&pass.metrics);
            }
            DPoint at = horizontal ? DPoint{origin.x + b.positions[i], origin.y}
                                   : DPoint{origin.x, origin.y + b.positions[i]};
            // Asks for baselines whatever the style, because every glyph is added as an outline
            // here.
            at = AlignGlyphInLine(at, line.thickness, style, pass.metrics, true);
            if (angle != 0)
                RotatePoint(angle, centre, &at);
            AddGlyphContours(dc, CharCode(i), at, centre, angle, flip, SlantOf(style));
        }
    }
    dc.EndPath();
    dc.SelectObject(fontBefore);
    platform::Region region;
    RECT bounds{};
    // Text without any shape, such as spaces alone, gives no usable region and nothing is filled.
    if (!dc.PathToRegion(region) || region.GetRgnBox(&bounds) == 0 || region.IsEmpty()) {
        dc.RestoreDC(saved);
        return;
    }
    // The region is in device units, as the clip call expects, while the fill needs its bounds in
    // logical units.
    dc.DPtoLP(&bounds);
    dc.ExtSelectClipRgn(&region, RGN_AND);
    KXTEXT_GRADATION mirrored = m_gradation;
    MirrorGradation(&mirrored, flip);
    FILL_STYLE fill;
    GradationToFillStyle(mirrored, dc.IsPrinting(), &fill);
    CKxFDC fdc(dc);
    fdc.SetStyles(nullptr, nullptr, &fill, nullptr, nullptr);
    DRect area{double(bounds.left), double(bounds.top), double(bounds.right), double(bounds.bottom)};
    NormalizeDRect(area);
    // The glyphs are already rotated, so the rectangle over their bounds stays upright and the
    // clip gives it their shape. Restoring afterwards removes the clip, which would otherwise cut
    // the outlines drawn next.
    fdc.FillRotatedRect(area, 0, area.CenterPoint());
    dc.RestoreDC(saved);
}

// Joins neighbouring underlined characters of the same face colour into one band; other style
// differences do not break it. The inner loop takes at least the character that started the run,
// so the outer loop always advances.
void CKxTextParts::DrawUnderlines(platform::DeviceContext& dc, int line, double underline, DPoint centre,
                                  double angle, WORD flip)
{
    const KXTEXT_BUFFER& b = *m_pBuffer;
    const KXTEXT_LINE& l = b.lines[line];
    const double h = 0.06 * l.thickness;
    const double lineEnd = l.along + l.length;
    const bool horizontal = IsHorizontal();
    const int end = std::min<int>(l.first + l.count, b.textCount);
    int i = l.first;
    while (i < end && b.text[i] != kLineFeed) {
        const KXTEXT_STYLE& style = StyleOf(i);
        if (!(style.decoration & KXTEXT_UNDERLINE)) {
            i += CharSize(i);
            continue;
        }
        const COLORREF color = style.faceColor;
        const double start = b.positions[i] + l.along;
        double stop = start;
        while (i < end && b.text[i] != kLineFeed) {
            const KXTEXT_STYLE& s = StyleOf(i);
            if (!(s.decoration & KXTEXT_UNDERLINE) || s.faceColor != color)
                break;
            const double from = b.positions[i] + l.along;
            stop = from + (horizontal ? b.advances[i] : StyleSize(s));
            i += CharSize(i);
        }
        // Keeps the band within the line's measured length: on a line ending at 100, a last
        // character reaching 104 is underlined up to 100.
        stop = std::min(stop, lineEnd);
        const DRect band = horizontal ? DRect{start, underline, stop, underline + h - 1}
                                      : DRect{underline - h, start, underline - 1, stop};
        FillUnderlineRun(dc, band, color, centre, angle, flip);
    }
}

void CKxTextParts::FillUnderlineRun(platform::DeviceContext& dc, DRect band, COLORREF color, DPoint centre,
                                    double angle, WORD flip)
{
    // On thin lines the band arrives reversed: a thickness of 10 gives h = 0.6 and a far edge 0.4
    // before the near one.
    NormalizeDRect(band);
    DPoint quad[4];
    RectToQuad(band.left, band.top, band.right, band.bottom, quad);
    for (DPoint& p : quad) {
        if (angle != 0)
            RotatePoint(angle, centre, &p);
        // Rotation before mirroring, as for the glyphs; the other order would part the line from
        // its text.
        p = Mirrored(p, centre, flip);
    }
    const double degrees = angle * 180.0 / std::numbers::pi;
    // Measures the distance to the nearest multiple of 90, so 90 and 180 pass and 45 does not. The
    // tolerance absorbs the rounding of the conversion to radians and back.
    if (std::abs(std::remainder(degrees, 90.0)) < 1e-9) {
        // Upright on the device: at least one pixel thick at any zoom.
        DRect r;
        BoundingDRect(&r, quad, 4);
        RECT device{RoundToInt(r.left), RoundToInt(r.top), RoundToInt(r.right), RoundToInt(r.bottom)};
        dc.LPtoDP(&device);
        if (device.right < device.left)
            std::swap(device.left, device.right);
        if (device.bottom < device.top)
            std::swap(device.top, device.bottom);
        device.right = std::max(device.right, device.left + 1);
        device.bottom = std::max(device.bottom, device.top + 1);
        const int saved = dc.SaveDC();
        // With MM_TEXT and zero origins a logical unit is one pixel, so the device rectangle can
        // be used as it is. It was converted above, while the drawing mapping was still in force.
        dc.SetMapMode(MM_TEXT);
        dc.SetWindowOrg(0, 0);
        dc.SetViewportOrg(0, 0);
        dc.FillSolidRect(device, color);
        dc.RestoreDC(saved);
        return;
    }
    FILL_STYLE fill{};
    fill.kind = 1;
    fill.color = color;
    CKxFDC fdc(dc);
    fdc.SetStyles(nullptr, nullptr, &fill, nullptr, nullptr);
    fdc.DrawPolygon(quad, 4, 0);
}
