/*
 * Places and draws text along a circular arc on a GDI device context. A guard first swaps in a
 * temporary layout and font for the pass, then yields the arc's circle and band; each character is
 * then given a ring radius, an angle and its own rotated font. Drawing walks the lines and
 * characters in order, clipped to a wedge around the arc, and skips a character whose position
 * comes back as kArcSkip. The part's layout and character spacing are changed during a pass, so
 * the guard must outlive every placement made from its geometry.
 */
#include "text/PondrelTextParts.h"

#include "render/FDC.h"
#include "platform/cp932/Cp932.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "text/PenBrushPair.h"
#include "text/TextDeviceContext.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// Screen y grows downward, so subtracting the sine makes angles run counter-clockwise: centre
// (100, 100), radius 50 and angle pi/2 give (100, 50), the top.
DPoint OnCircle(DPoint centre, double radius, double angle)
{
    return DPoint{centre.x + radius * std::cos(angle), centre.y - radius * std::sin(angle)};
}

double AngleAbout(DPoint centre, DPoint p)
{
    return VectorAngle(p.x - centre.x, p.y - centre.y);
}

} // namespace

// Saves the layout and spacing before touching either. The font must be selected and the spacing
// settled before LayoutText runs, since the placement code reads the widths and positions that it
// leaves.
CPondrelTextParts::ArcPassGuard::ArcPassGuard(CPondrelTextParts& part, platform::DeviceContext& dc)
    : m_part(part), m_dc(dc), m_layout(part.m_layout), m_spacing(part.m_frame.charSpacing),
      m_font(std::make_unique<textdc::TextFont>())
{
    part.CreateTextFont(dc, *m_font, 0);
    m_selected = std::make_unique<textdc::ScopedFont>(dc, *m_font);
    // A justified arc spreads its characters itself; the spacing would count twice.
    if (part.m_frame.alignment == 3)
        part.m_frame.charSpacing = 0;
    part.LayoutText(dc, true, false);
}

CPondrelTextParts::ArcPassGuard::~ArcPassGuard()
{
    // The selection ends here, while m_font still exists; the part then gets back the layout and
    // spacing saved by the constructor.
    m_selected.reset();
    m_part.m_layout = m_layout;
    m_part.m_frame.charSpacing = m_spacing;
}

// Returns false when nothing can be placed. Each call with the matching flip set mirrors the
// centre again, so call it once per guard; the destructor's layout restore drops the change.
bool CPondrelTextParts::ArcPassGuard::Geometry(ArcGeometry* g)
{
    const bool horizontalFlip = (m_part.m_wFlip & KXRECT_FLIP_HORZ) != 0;
    const bool verticalFlip = (m_part.m_wFlip & KXRECT_FLIP_VERT) != 0;
    if (m_part.IsVertical() ? horizontalFlip : verticalFlip)
        m_part.MirrorArcCentre(m_part.IsVertical());
    if (!m_part.GetArcGeometry(m_dc, g, false))
        return false;
    // A circle that is a point or a line (a centre on a chord end) places nothing.
    const double inner = g->radius - g->halfBand;
    // The inner radius need not be positive here, because the mean radius of each line's ring is
    // tested again during placement.
    return std::isfinite(g->radius) && g->radius > 0 && std::isfinite(inner);
}

// Must give the same angle as the font PlaceArcCharOn aligns with, or glyphs would be drawn with a
// different font from the one they were positioned for.
double CPondrelTextParts::ArcFontAngle(const TEXT_DRAW_FRAME& frame, double rotation)
{
    return NormalizeRadians(frame.angle + rotation) * 180.0 / kPi;
}

void CPondrelTextParts::PlaceArcChar(DPoint* out, platform::DeviceContext& dc, int line, int n, bool forPath,
                                     bool shadow, const TEXT_DRAW_FRAME& frame, double* rotation)
{
    *out = DPoint{kArcSkip, kArcSkip};
    *rotation = 0;
    // A single lookup pays for a whole guard. Loops over many characters should hold one guard and
    // call PlaceArcCharOn instead, as DrawArcText does.
    ArcPassGuard guard(*this, dc);
    ArcGeometry g;
    if (guard.Geometry(&g))
        PlaceArcCharOn(g, out, dc, line, n, forPath, shadow, frame, rotation);
}

// Needs a live ArcPassGuard and the geometry it returned. Each early return leaves the kArcSkip
// position and zero rotation set at the top, which callers read as "do not draw".
void CPondrelTextParts::PlaceArcCharOn(const ArcGeometry& g, DPoint* out, platform::DeviceContext& dc,
                                       int line, int n, bool forPath, bool shadow,
                                       const TEXT_DRAW_FRAME& frame, double* rotation)
{
    *out = DPoint{kArcSkip, kArcSkip};
    *rotation = 0;
    const TextLayoutCache& cache = Layout();
    if (line < 0 || line >= cache.lineCount)
        return;
    const TextLayoutLine& record = cache.lines[line];
    int firstByte = -1;
    int index = 0;
    {
        int code = 0, bytes = 0;
        if (!GetLineChar(line, n, &code, &bytes))
            return;
        // The cache is indexed by byte, not by character. After a one-byte and a two-byte
        // character, n = 2 lands on byte first + 3.
        int at = record.first;
        for (int k = 0; k < n; ++k)
            at += platform::IsLeadByte(static_cast<unsigned char>(cache.text[at])) ? 2 : 1;
        firstByte = at;
        index = n;
    }
    const bool bulge = m_layout.arcBulge != 0;
    const double a = AngleAbout(g.centre, g.outerEnds[0]);
    const double b = AngleAbout(g.centre, g.outerEnds[1]);
    double outer = g.radius + g.halfBand;
    double inner = g.radius - g.halfBand;
    if (cache.lineCount >= 2) {
        const double ring = (outer - inner) / cache.lineCount;
        if (bulge) {
            inner += ring * line;
            outer = inner + ring;
        } else {
            outer -= ring * line;
            inner = outer - ring;
        }
    }
    const double rm = (outer + inner) / 2;
    if (!std::isfinite(rm) || rm <= 0)
        return;
    // Widths become angles by dividing by the ring's mean radius: a 50-wide line at radius 100
    // covers 0.5 radians.
    const double t = record.width / rm;
    const double span = NormalizeRadians(b - a);
    double s = 0;
    switch (m_frame.alignment) {
    case 1: {
        // When the arc crosses angle zero, b is lifted by a turn before averaging. Ends at 300 and
        // 60 degrees give 360, whereas a plain average would give 180, the opposite side.
        const double m = NormalizeRadians((a + (b < a ? b + 2 * kPi : b)) / 2);
        s = bulge ? m - t / 2 : m + t / 2;
        break;
    }
    case 2:
        s = bulge ? b - t : a + t;
        break;
    default:
        s = bulge ? a : b;
        break;
    }
    const double advance = cache.advance[firstByte];
    const double position = cache.position[firstByte];
    // Aims at the middle of the character: position 20 and advance 10 at radius 100 give 0.25
    // radians from the line's start.
    double c = (advance / 2 + position) / rm;
    if (m_frame.alignment == 3) {
        const int k = CountLineChars(line);
        const double spare = span - t;
        // The spare angle is shared among the k - 1 gaps. A lone character has index 0, so it gets
        // no shift, and the test avoids dividing by zero.
        c += (k < 2 ? spare : spare / (k - 1)) * index;
    } else {
        const double length = span * rm;
        const double o = m_frame.alignment == 2   ? length - record.width
                         : m_frame.alignment == 1 ? (length - record.width) / 2
                                                  : 0;
        // Characters that do not fit whole on the arc are dropped. A centred 120-wide line on a
        // 100-long arc starts at -10, so its first character is skipped.
        if (o + position < 0 || o + position + advance > length)
            return;
    }
    // Bulge text advances counter-clockwise from s and other text clockwise, so both read left to
    // right: horizontal text is upright at the bottom of the circle for a bulge and at the top
    // otherwise.
    const double angle = NormalizeRadians(bulge ? s + c : s - c);
    const double radius = bulge ? inner : outer;
    DPoint p{std::cos(angle) * radius, -std::sin(angle) * radius};
    double turn = IsVertical() ? angle : angle - kPi / 2;
    if (bulge)
        turn = IsVertical() ? angle + kPi : angle + kPi / 2;
    turn = NormalizeRadians(turn);
    // Added before the frame rotation and without the character's own turn, so all shadows in a
    // pass fall in one direction.
    if (shadow && m_style.shadowOn) {
        p.x += AtLeastTwoPixels(&dc, EmHeight() * m_style.shadowOffsetX / 100.0);
        p.y += AtLeastTwoPixels(&dc, EmHeight() * m_style.shadowOffsetY / 100.0);
    }
    p.x += m_layout.arcCenterX;
    p.y += m_layout.arcCenterY;
    const DPoint centre{frame.cx, frame.cy};
    RotatePoint(frame.angle, centre, &p);
    const double own = turn + frame.angle;
    // Turning back by the character's full angle makes its line axis-parallel, so half the advance
    // and the line alignment can be applied along plain x and y. The later opposite rotation
    // returns the point to its place.
    RotatePoint(-own, centre, &p);
    (IsVertical() ? p.y : p.x) -= advance / 2;
    textdc::TextFont font;
    CreateTextFont(dc, font, NormalizeRadians(own) * 180.0 / kPi);
    {
        textdc::ScopedFont selected(dc, font);
        TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        AlignCharToLine(dc, forPath, record.height, p, tm);
    }
    RotatePoint(own, centre, &p);
    *out = p;
    *rotation = turn;
}

void CPondrelTextParts::ForEachArcChar(const ArcGeometry& g, platform::DeviceContext& dc, bool forPath,
                                       bool shadow, const TEXT_DRAW_FRAME& frame,
                                       const std::function<void(int code, DPoint o)>& each)
{
    const TextLayoutCache& cache = Layout();
    for (int line = 0; line < cache.lineCount; ++line) {
        for (int n = 0;; ++n) {
            int code = 0, bytes = 0;
            if (!GetLineChar(line, n, &code, &bytes))
                break;
            DPoint o;
            double rotation = 0;
            PlaceArcCharOn(g, &o, dc, line, n, forPath, shadow, frame, &rotation);
            // A skipped character does not end the line, since later ones may still fit, as when
            // an overlong centred line loses its start.
            if (o.x == kArcSkip && o.y == kArcSkip)
                continue;
            textdc::TextFont font;
            CreateTextFont(dc, font, ArcFontAngle(frame, rotation));
            textdc::ScopedFont selected(dc, font);
            each(code, o);
        }
    }
}

// The DC state is saved before the guard and the clip, so RestoreDC also removes the clip region.
// The drawing objects are released first, even when the geometry is unusable and no character is
// drawn.
void CPondrelTextParts::DrawArcText(platform::DeviceContext& dc, bool needsPath, bool shadow, bool strokeOnly,
                                    const TEXT_DRAW_FRAME& frame, WORD join)
{
    const int saved = dc.SaveDC();
    ArcPassGuard guard(*this, dc);
    ClipToArcBand(dc);
    PenBrushPair pair;
    SelectDrawObjects(pair, dc, needsPath, shadow, strokeOnly, join, true);
    ArcGeometry g;
    if (guard.Geometry(&g)) {
        const DRect f = Frame();
        ForEachArcChar(g, dc, needsPath, shadow, frame, [&](int code, DPoint o) {
            if (needsPath) {
                DrawGlyphOutline(dc, code, o.x, o.y, frame, pair);
                return;
            }
            // Double-byte codes are sent high byte first. For a single byte, the second element
            // alone is passed with length 1, so 0x41 goes out as one character.
            const char text[2] = {static_cast<char>(code > 0xFF ? code >> 8 : code), static_cast<char>(code)};
            const CPoint at = DPointToPoint(o.x + f.left, o.y + f.top);
            dc.TextOut(at.x, at.y, code > 0xFF ? text : text + 1, code > 0xFF ? 2 : 1);
        });
    }
    RestoreDrawObjects(pair, dc);
    dc.RestoreDC(saved);
}

// Splits the circle at the diagonals of a square. The right side has two codes, 5 above angle zero
// and 4 below it, so that an arc crossing zero can be stepped through in order.
int CPondrelTextParts::AngleQuarter(double angle)
{
    if (angle <= kPi / 4)
        return 5;
    if (angle <= 3 * kPi / 4)
        return 1;
    if (angle <= 5 * kPi / 4)
        return 2;
    if (angle <= 7 * kPi / 4)
        return 3;
    return 4;
}

// Builds the outer edge of the clip wedge from points on the circle through the square's corners,
// so the polygon's edges do not cut into the circle inside the square. Writes 2 to 6 points, and
// out must have room for them.
int CPondrelTextParts::ArcBandPoints(double start, double middle, double end, const DRect& square,
                                     DPoint* out)
{
    const DPoint c = square.CenterPoint();
    const double r = std::hypot(square.right - square.left, square.bottom - square.top) / 2;
    // Corners passed when leaving quarter 5, 1, 2, 3 counter-clockwise; leaving 4 passes none.
    const DPoint corners[4] = {{square.right, square.top},
                               {square.left, square.top},
                               {square.left, square.bottom},
                               {square.right, square.bottom}};
    auto slot = [](int quarter) { return quarter == 5 ? 0 : quarter; };
    int count = 0;
    out[count++] = OnCircle(c, r, start);
    const int from = slot(AngleQuarter(start));
    const int to = slot(AngleQuarter(end));
    // Counts quarters forward with wrap-around. From 300 to 100 degrees is slot 3 to slot 1, so 3
    // steps, passing the bottom right and top right corners.
    int steps = (to - from + 5) % 5;
    // Ends in one quarter mean either a short arc or nearly a full turn. From 100 to 80 degrees,
    // start exceeds end, so all five slots are walked and all four corners added.
    if (steps == 0 && !(start <= end && AngleQuarter(middle) == AngleQuarter(start)))
        steps = 5;
    for (int i = 0, q = from; i < steps; ++i, q = (q + 1) % 5) {
        if (q < 4)
            out[count++] = corners[q];
    }
    out[count++] = OnCircle(c, r, end);
    return count;
}

// Grows the band by the drawing margins, updating both squares in place, and returns the outer
// ends in out[0] and out[1] and the inner ends in out[2] and out[3].
void CPondrelTextParts::GetArcBandEnds(platform::DeviceContext& dc, DRect* outer, DRect* inner,
                                       const DPoint ends[2], DPoint out[4])
{
    double l = 0, t = 0, r = 0, b = 0;
    GetDrawMargins(&l, &t, &r, &b, &dc, true);
    const DPoint c = outer->CenterPoint();
    const double radius = (outer->right - outer->left) / 2;
    double a1 = AngleAbout(c, ends[0]);
    double a2 = AngleAbout(c, ends[1]);
    double innerRadius = (inner->right - inner->left) / 2;
    double outerRadius = radius;
    if (l != 0 || t != 0 || r != 0 || b != 0) {
        const double across = IsVertical() ? std::max(l, r) : std::max(t, b);
        const double along = IsVertical() ? std::max(t, b) : std::max(l, r);
        outerRadius += across;
        innerRadius = std::max(0.0, innerRadius - across);
        *outer = DRect{c.x - outerRadius, c.y - outerRadius, c.x + outerRadius, c.y + outerRadius};
        *inner = DRect{c.x - innerRadius, c.y - innerRadius, c.x + innerRadius, c.y + innerRadius};
        // A margin along the text becomes an angle at the original radius: 10 at radius 100 opens
        // each end by 0.1 radians.
        const double g = radius > 0 ? along / radius : 0;
        if (std::abs(a2 - a1) > 2 * g) {
            a1 = NormalizeRadians(a1 - g);
            a2 = NormalizeRadians(a2 + g);
        }
    }
    out[0] = OnCircle(c, outerRadius, a1);
    out[1] = OnCircle(c, outerRadius, a2);
    out[2] = OnCircle(c, innerRadius, a1);
    out[3] = OnCircle(c, innerRadius, a2);
}

void CPondrelTextParts::ClipToArcBand(platform::DeviceContext& dc)
{
    ArcGeometry g;
    if (!GetArcGeometry(dc, &g, true))
        return;
    DRect outer = g.outer;
    DRect inner = g.inner;
    DPoint ends[4];
    GetArcBandEnds(dc, &outer, &inner, g.outerEnds, ends);
    const DPoint c = outer.CenterPoint();
    DPoint points[7];
    const int count = ArcBandPoints(AngleAbout(c, ends[0]), AngleAbout(c, GetArcHandlePos(true)),
                                    AngleAbout(c, ends[1]), outer, points);
    // The centre closes the wedge. It follows at most six edge points, which is why the arrays
    // hold seven.
    points[count] = c;
    // A damaged arc handle can put the centre of a nearly straight arc far beyond the int range.
    POINT whole[7];
    for (int i = 0; i <= count; ++i)
        whole[i] = POINT{ToDeviceInt(points[i].x), ToDeviceInt(points[i].y)};
    if (!dc.BeginPath())
        return;
    dc.Polyline(whole, count + 1);
    dc.CloseFigure();
    dc.EndPath();
    // Intersects with the clip already in force, so earlier limits still hold.
    dc.SelectClipPath(RGN_AND);
}
