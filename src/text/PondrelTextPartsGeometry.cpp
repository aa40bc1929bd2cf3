/*
 * Holds the geometry of a text part: its box, the circle that arc text follows, its handles, hit
 * tests and redraw areas, and how scaling, dragging, turning and flipping change them. The box is
 * stored unturned, and m_dAngle and the flips are applied on top. The arc centre is stored
 * relative to the box's left and top, so code that replaces the box must restate the centre
 * afterwards. textMode 1 means arc text and 0 plain text in a box. Changes to stored points are
 * followed by RecalcRotated or Normalize to bring the derived state into line.
 */
#include "text/PondrelTextParts.h"

#include "model/KxEventDefine.h"
#include "model/ViewHost.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Region.h"
#include "text/TextDeviceContext.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

DPoint Mid(const DPoint& a, const DPoint& b)
{
    return DPoint{(a.x + b.x) / 2, (a.y + b.y) / 2};
}

double Distance(const DPoint& a, const DPoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

void TurnDegrees(double degrees, const DPoint& centre, DPoint* points, int n)
{
    if (degrees != 0)
        RotatePoints(degrees * kRadiansPerDegree, centre, points, n);
}

// A size factor kept within the limits of a font size: a box without extent keeps its size.
double Ratio(double now, double before)
{
    if (before == 0 || !std::isfinite(now / before))
        return 1.0;
    return now / before;
}

// The negated test also sends NaN to the minimum size. Fractions are cut off, not rounded.
int ClampSize(double size)
{
    if (!(size >= CPondrelTextParts::kMinSize))
        return CPondrelTextParts::kMinSize;
    return static_cast<int>(std::min<double>(size, CPondrelTextParts::kMaxSize));
}

// The array holds three points on the circle, not its centre. Points on one line give no circle
// and count as outside; a point on the rim counts as inside.
bool InsideCircle(const DPoint& p, const DPoint centre[3])
{
    DPoint c;
    double r = 0;
    if (!CPondrelTextParts::CircleThroughPoints(centre, &c, &r))
        return false;
    return Distance(p, c) <= r;
}

} // namespace

// A size of 720 is one inch, so at 1000 units per inch a size of 72 gives 100 units.
double CPondrelTextParts::EmHeight() const
{
    return m_style.size * UsedUnitsPerInch() / 720.0;
}

// Limited to between a tenth and ten times the document's units, so a stored zero cannot make the
// em height zero.
double CPondrelTextParts::UsedUnitsPerInch() const
{
    constexpr double kDocument = CKxEventDefine::kUnitsPerInch;
    return std::clamp(m_dUnitsPerInch, kDocument / 10, kDocument * 10);
}

DRect CPondrelTextParts::Frame() const
{
    return PointsBounds();
}

double CPondrelTextParts::FrameLength() const
{
    const DRect f = Frame();
    return IsVertical() ? f.bottom - f.top : f.right - f.left;
}

// Half the thickness of the text band around the arc. Lines are counted from line breaks alone, up
// to kMaxLayoutLines, and lineSpacing is an extra percentage: line height 100, spacing 20 and
// three lines give 100 * 1.2 * 3 / 2 = 180.
double CPondrelTextParts::HalfBand(double lineHeight) const
{
    int lines = 1;
    for (char c : m_strText) {
        if (c == '\n' && lines < kMaxLayoutLines)
            ++lines;
    }
    return lineHeight * (m_frame.lineSpacing + 100) / 100.0 * lines / 2.0;
}

// The chord is the middle line of the box along the text direction, with ends[0] at the left, or
// at the top for vertical text.
void CPondrelTextParts::ChordEnds(const DRect& f, DPoint ends[2]) const
{
    const DPoint c = f.CenterPoint();
    if (IsVertical()) {
        ends[0] = DPoint{c.x, f.top};
        ends[1] = DPoint{c.x, f.bottom};
    } else {
        ends[0] = DPoint{f.left, c.y};
        ends[1] = DPoint{f.right, c.y};
    }
}

// The radius is not stored but measured from the centre to the chord's first end. Both outputs are
// written even when the result is false.
bool CPondrelTextParts::ArcCircle(DPoint* centre, double* radius) const
{
    const DRect f = Frame();
    DPoint ends[2];
    ChordEnds(f, ends);
    *centre = DPoint{f.left + m_layout.arcCenterX, f.top + m_layout.arcCenterY};
    *radius = Distance(*centre, ends[0]);
    return std::isfinite(*radius);
}

// Takes a point of the unturned box to where it is shown. Only the mirror along the text is
// applied here. The mirror across it is already in the stored centre and bulge, see
// MirrorArcCentre, and all that is left of it is a reversed turn: horizontal text at 30 degrees
// with a vertical flip turns by 330.
DPoint CPondrelTextParts::ShowPoint(DPoint p, const DPoint& c) const
{
    const bool horizontalFlip = (m_wFlip & KXRECT_FLIP_HORZ) != 0;
    const bool verticalFlip = (m_wFlip & KXRECT_FLIP_VERT) != 0;
    const bool across = IsVertical() ? horizontalFlip : verticalFlip;
    const bool along = IsVertical() ? verticalFlip : horizontalFlip;
    if (m_dAngle != 0)
        TurnDegrees(across ? 360 - m_dAngle : m_dAngle, c, &p, 1);
    if (along) {
        if (IsVertical())
            p.y = 2 * c.y - p.y;
        else
            p.x = 2 * c.x - p.x;
    }
    return p;
}

DPoint CPondrelTextParts::GetArcHandlePos(bool rotated) const
{
    const DRect f = Frame();
    const DPoint mid = f.CenterPoint();
    if (m_layout.textMode != 1)
        return mid;
    DPoint c;
    double r = 0;
    ArcCircle(&c, &r);
    // With y growing downwards, bulge 1 means down, or left for vertical text. A centre at y 500
    // with radius 300 puts the apex at 800 for bulge 1 and at 200 for 0.
    DPoint apex = IsVertical() ? DPoint{m_layout.arcBulge == 1 ? c.x - r : c.x + r, mid.y}
                               : DPoint{mid.x, m_layout.arcBulge == 1 ? c.y + r : c.y - r};
    return rotated ? ShowPoint(apex, mid) : apex;
}

bool CPondrelTextParts::CircleThroughPoints(const DPoint p[3], DPoint* centre, double* radius)
{
    // When the first and last points coincide, the circle has the line from p[0] to p[1] as its
    // diameter.
    if (p[0].x == p[2].x && p[0].y == p[2].y) {
        *centre = Mid(p[0], p[1]);
        *radius = Distance(p[0], p[1]) / 2;
        return true;
    }
    // This determinant is zero when the points lie on one line, where no circle exists. For (0,0),
    // (1,1), (2,0) it is -4, which gives centre (1,0) and radius 1.
    const double d =
        2 * (p[0].x * (p[1].y - p[2].y) + p[1].x * (p[2].y - p[0].y) + p[2].x * (p[0].y - p[1].y));
    if (d == 0 || !std::isfinite(d))
        return false;
    const double a = p[0].x * p[0].x + p[0].y * p[0].y;
    const double b = p[1].x * p[1].x + p[1].y * p[1].y;
    const double c = p[2].x * p[2].x + p[2].y * p[2].y;
    centre->x = (a * (p[1].y - p[2].y) + b * (p[2].y - p[0].y) + c * (p[0].y - p[1].y)) / d;
    centre->y = (a * (p[2].x - p[1].x) + b * (p[0].x - p[2].x) + c * (p[1].x - p[0].x)) / d;
    *radius = Distance(*centre, p[0]);
    return std::isfinite(*radius);
}

// Counts the box handles only; the arc handle is reached by its own number, kArcHandle.
int CPondrelTextParts::GetHandleCount(CKxEventDefine*)
{
    return 8;
}

DPoint CPondrelTextParts::GetHandlePos(CKxEventDefine* ctx, int handle)
{
    if (handle == kArcHandle)
        return GetArcHandlePos(true);
    return CKxRectParts::GetHandlePos(ctx, handle);
}

bool CPondrelTextParts::HitHandle(double x, double y, int* handle, CKxEventDefine* ctx)
{
    return HitTextHandle(x, y, handle, ctx);
}

bool CPondrelTextParts::HitTextHandle(double x, double y, int* handle, CKxEventDefine* ctx)
{
    if (m_bLocked || !ctx)
        return false;
    const int mode = m_layout.textMode;
    // Going down from kArcHandle lets the arc handle win where handles overlap. Modes 2 and 3 have
    // no arc handle. Mode 1 offers it and the two chord ends; plain text offers it with all box
    // handles, because pulling it starts an arc.
    for (int n = kArcHandle; n >= 0; --n) {
        bool takesPart = true;
        if (mode == 2 || mode == 3)
            takesPart = n != kArcHandle;
        else if (mode == 1)
            takesPart = n == kArcHandle || (IsVertical() ? n == 1 || n == 5 : n == 3 || n == 7);
        if (!takesPart)
            continue;
        const DRect r = ctx->GetHandleRect(this, n);
        if (r.left <= x && x < r.right && r.top <= y && y < r.bottom) {
            if (handle)
                *handle = n;
            return true;
        }
    }
    return false;
}

// Gives the corners of the area the text can cover, grown by margin and then turned about the
// centre of the stored box, not of the grown one.
void CPondrelTextParts::GetOuterQuad(DPoint out[4], double margin) const
{
    DRect box = Frame();
    const DPoint centre = box.CenterPoint();
    DPoint c;
    double r = 0;
    DPoint ends[2];
    ChordEnds(box, ends);
    const DPoint points[3] = {ends[0], GetArcHandlePos(false), ends[1]};
    if (m_layout.textMode == 1 && CircleThroughPoints(points, &c, &r)) {
        const DPoint apex = points[1];
        const double chord = IsVertical() ? ends[0].x : ends[0].y;
        const double tip = IsVertical() ? apex.x : apex.y;
        // More than half a circle: the arc spans the circle's whole width.
        const bool overHalf = std::abs(tip - chord) > r;
        if (IsVertical()) {
            box = DRect{std::min(chord, tip), overHalf ? c.y - r : ends[0].y, std::max(chord, tip),
                        overHalf ? c.y + r : ends[1].y};
        } else {
            box = DRect{overHalf ? c.x - r : ends[0].x, std::min(chord, tip), overHalf ? c.x + r : ends[1].x,
                        std::max(chord, tip)};
        }
        // The band is centred on the circle, so half its thickness lies outside the arc.
        const double m = HalfBand(EmHeight()) + margin;
        box.Inflate(m, m);
        RectToQuad(box.left, box.top, box.right, box.bottom, out);
        TurnDegrees(m_dAngle, centre, out, 4);
        return;
    }
    if (m_frame.autoSize && m_layout.textMode == 0) {
        // The same lines on any device: what the drawing lets out of a narrow box is redrawn with it.
        platform::DeviceContext display = textdc::CreateDisplayDC();
        // Must run before UniteLaidOutLines, which reads the lines it lays out.
        const_cast<CPondrelTextParts*>(this)->LayoutUnrotated(display, false);
        UniteLaidOutLines(&box);
    }
    InflateByDrawMargins(nullptr, &box);
    box.Inflate(margin, margin);
    RectToQuad(box.left, box.top, box.right, box.bottom, out);
    TurnDegrees(m_dAngle, centre, out, 4);
}

// For arc text the bounds are used as they stand, without a turn by m_dAngle. Without arc bounds,
// the base class supplies the quad.
void CPondrelTextParts::GetSelectQuad(DPoint out[4], double margin) const
{
    DRect bounds;
    if (m_layout.textMode != 1 || !const_cast<CPondrelTextParts*>(this)->GetArcBounds(&bounds, nullptr)) {
        CKxRectParts::GetQuad(out, margin);
        return;
    }
    const double m = m_pParentGroup ? 4 * margin : margin;
    bounds.Inflate(m, m);
    RectToQuad(bounds.left, bounds.top, bounds.right, bounds.bottom, out);
}

// Arc text is hit only within its ring section: first the distance from the centre is checked
// against the band, then the direction against the two ends. A device is needed to measure the
// text, so a display DC stands in when there is no view.
bool CPondrelTextParts::HitTest(double x, double y, CKxEventDefine* ctx)
{
    if (m_layout.textMode != 1)
        return CKxParts::HitTest(x, y, ctx);
    ArcGeometry g;
    bool ok = false;
    if (ctx && ctx->GetView()) {
        ViewHost::ClientDC client(*ctx->GetView(), true);
        ok = GetArcGeometry(client.dc(), &g, true);
    } else {
        platform::DeviceContext display = textdc::CreateDisplayDC();
        ok = GetArcGeometry(display, &g, true);
    }
    if (!ok)
        return false;
    const double d = std::hypot(x - g.centre.x, y - g.centre.y);
    if (d < g.radius - g.halfBand || d > g.radius + g.halfBand)
        return false;
    const double a = VectorAngle(x - g.centre.x, y - g.centre.y);
    const double start = VectorAngle(g.outerEnds[0].x - g.centre.x, g.outerEnds[0].y - g.centre.y);
    const double end = VectorAngle(g.outerEnds[1].x - g.centre.x, g.outerEnds[1].y - g.centre.y);
    // If start is not below end, the section runs through the point where angles wrap round. In
    // radians, start 3 and end 1 accept 0.5 but not 2. Equal angles accept the whole ring.
    if (start < end)
        return a >= start && a <= end;
    return a >= start || a <= end;
}

// Arc text is tested by its bounding box, so a rectangle in the empty space under the arc still
// counts as touching. Shared edges count in both modes.
bool CPondrelTextParts::IntersectsRect(const DRect& rect, CKxEventDefine* ctx, bool contain)
{
    if (m_layout.textMode != 1)
        return CKxParts::IntersectsRect(rect, ctx, contain);
    DRect bounds;
    if (!GetArcBounds(&bounds, ctx))
        return false;
    // The caller's rectangle may have its sides in either order, and the comparisons below need
    // left before right and top before bottom.
    DRect r = rect;
    NormalizeDRect(r);
    if (contain)
        return bounds.left >= r.left && bounds.right <= r.right && bounds.top >= r.top &&
               bounds.bottom <= r.bottom;
    return bounds.left <= r.right && bounds.right >= r.left && bounds.top <= r.bottom &&
           bounds.bottom >= r.top;
}

void CPondrelTextParts::Invalidate(CKxEventDefine* ctx, bool erase)
{
    ViewHost* view = ctx ? ctx->GetView() : nullptr;
    if (!view)
        return;
    // Three handle sizes on each side make the redraw area include the handles drawn round the
    // part.
    const double grow = 3 * ctx->GetHandleSize(this).x;
    if (m_layout.textMode == 1) {
        DRect bounds;
        if (GetArcBounds(&bounds, ctx)) {
            bounds.Inflate(grow, grow);
            ctx->RectToDevice(&bounds);
            NormalizeDRect(bounds);
            const CRect device = DRectToRect(bounds);
            view->InvalidateRect(&device, erase);
            return;
        }
    }
    DPoint quad[4];
    GetOuterQuad(quad, grow);
    // When the context does not use a turned frame for this part, the upright box round the turned
    // quad is redrawn instead.
    if (!ctx->UseRotatedFrame(this)) {
        DRect b;
        BoundingDRect(&b, quad, 4);
        RectToQuad(b.left, b.top, b.right, b.bottom, quad);
    }
    POINT corners[4];
    for (int i = 0; i < 4; ++i) {
        DPoint p = quad[i];
        ctx->LPtoDP(&p);
        corners[i] = POINT{TruncToInt(p.x), TruncToInt(p.y)};
    }
    platform::Region region;
    if (region.CreatePolygonRgn(corners, 4, WINDING)) {
        view->InvalidateRgn(region, erase);
        return;
    }
    // Without a polygon region, the larger upright rectangle is redrawn, so nothing is missed.
    DRect b;
    BoundingDRect(&b, quad, 4);
    ctx->RectToDevice(&b);
    NormalizeDRect(b);
    const CRect device = DRectToRect(b);
    view->InvalidateRect(&device, erase);
}

// Box handles.

void CPondrelTextParts::ScaleByHandle(int handle, double dx, double dy)
{
    DPoint* corners = GetPoints();
    if (!corners || m_nPoints < 2)
        return;
    HandleMovedCorners(handle, dx, dy, corners);
    // Dragging a side past the opposite one can leave the corners in the wrong order.
    Normalize(true);
}

// Fits the font to a changed box, given the width and height from before the change. A corner drag
// uses the width ratio for both directions and so keeps the proportions of the letters.
void CPondrelTextParts::ResizeTextToFrame(double oldWidth, double oldHeight, bool corner, CKxEventDefine* ctx)
{
    const DRect f = Frame();
    const double h = Ratio(f.right - f.left, oldWidth);
    const double v = corner ? h : Ratio(f.bottom - f.top, oldHeight);
    double horizontal = std::trunc(h * m_style.size);
    double vertical = std::trunc(v * m_style.size);
    // The present narrowing or flattening is multiplied in first, so both values are true sizes
    // and repeated resizing builds on the visible shape.
    if (m_style.glyphShape == 1)
        horizontal = std::trunc(horizontal * m_style.condensedRatio / 100.0);
    else if (m_style.glyphShape == 2)
        vertical = std::trunc(vertical * m_style.flattenedRatio / 100.0);
    const int hs = ClampSize(horizontal);
    const int vs = ClampSize(vertical);
    // The larger size is stored and the smaller becomes a percentage of it, never under 10. Within
    // the size limits, size 100 in a box made twice as high gives 100 across and 200 down: shape
    // 1, size 200, ratio 50.
    if (hs == vs) {
        m_style.glyphShape = 0;
        m_style.size = static_cast<WORD>(hs);
    } else if (vs > hs) {
        m_style.glyphShape = 1;
        m_style.size = static_cast<WORD>(vs);
        m_style.condensedRatio = static_cast<WORD>(std::max(10, 100 * hs / vs));
    } else {
        m_style.glyphShape = 2;
        m_style.size = static_cast<WORD>(hs);
        m_style.flattenedRatio = static_cast<WORD>(std::max(10, 100 * vs / hs));
    }
    if (m_frame.autoSize)
        FitFrameOnContext(ctx);
}

void CPondrelTextParts::Scale(CKxEventDefine* ctx, double sx, double sy, double ox, double oy)
{
    const DRect before = Frame();
    if (m_layout.textMode == 1) {
        DPoint c;
        double r = 0;
        DRect bounds;
        // Centre and bounds must be read before the points are scaled, as both depend on the old
        // box.
        const bool haveArc = ArcCircle(&c, &r) && GetArcBounds(&bounds, ctx);
        DPoint* corners = GetPoints();
        if (corners)
            ScalePoints(ox, oy, corners, sx, sy);
        Normalize(true);
        if (!haveArc)
            return;
        const DPoint scaledCentre{ox + sx * (c.x - ox), oy + sy * (c.y - oy)};
        const DPoint scaledCorner{ox + sx * (bounds.left - ox), oy + sy * (bounds.top - oy)};
        const DRect f = Frame();
        // The scaled centre is a page position and is stored relative to the new box. A centre at
        // 500 scaled by 2 about 100 comes to 900, less the new left side.
        const DPoint arcCentre{scaledCentre.x - f.left, scaledCentre.y - f.top};
        // A scale that overflowed keeps the arc where it was rather than storing a number not finite.
        if (!std::isfinite(arcCentre.x) || !std::isfinite(arcCentre.y))
            return;
        m_layout.arcCenterX = arcCentre.x;
        m_layout.arcCenterY = arcCentre.y;
        // The font size does not change here, so the band keeps its thickness and its bounds do
        // not scale exactly. The part is moved until their top left is where scaling puts it.
        DRect now;
        if (GetArcBounds(&now, ctx)) {
            const DPoint by{scaledCorner.x - now.left, scaledCorner.y - now.top};
            if (std::isfinite(by.x) && std::isfinite(by.y))
                Move(by.x, by.y);
        }
        return;
    }
    DPoint* corners = GetPoints();
    if (corners)
        ScalePoints(ox, oy, corners, sx, sy);
    Normalize(true);
    // Only plain text changes its font with the box.
    if (m_layout.textMode == 0)
        ResizeTextToFrame(before.right - before.left, before.bottom - before.top, false, ctx);
}

// Arc handle and chord ends.

bool CPondrelTextParts::ArcFromSagitta(double sagitta, double halfChord, double* radius)
{
    if (!(sagitta > 0))
        return false;
    *radius = (sagitta * sagitta + halfChord * halfChord) / (2 * sagitta);
    return std::isfinite(*radius);
}

// Tells whether an arc is curved enough to keep. An arc centred on the page always passes.
bool CPondrelTextParts::IsArcDragValid(int handle, double dx, double dy) const
{
    if (m_bCentreOnPage)
        return true;
    DPoint drag{dx, dy};
    double angle = m_dAngle;
    if (m_wFlip & KXRECT_FLIP_HORZ)
        angle = 360 - angle;
    if (m_wFlip & KXRECT_FLIP_VERT)
        angle = 360 - angle;
    // Brings the drag into the unturned box. Each flip reverses the turn, so two flips cancel out.
    TurnDegrees(-angle, DPoint{}, &drag, 1);
    DPoint apex = GetArcHandlePos(false);
    if (handle == kArcHandle)
        apex = DPoint{apex.x + drag.x, apex.y + drag.y};
    const DRect f = Frame();
    DPoint ends[2];
    ChordEnds(f, ends);
    const DPoint c = f.CenterPoint();
    // Each circle runs through the chord ends and the middle of one long side of the box. An apex
    // inside both lies too close to the chord, and MoveHandle then goes back to straight text. For
    // a chord end, the present apex is tested.
    const DPoint first[3] = {ends[0], IsVertical() ? DPoint{f.left, c.y} : DPoint{c.x, f.top}, ends[1]};
    const DPoint second[3] = {ends[0], IsVertical() ? DPoint{f.right, c.y} : DPoint{c.x, f.bottom}, ends[1]};
    return !(InsideCircle(apex, first) && InsideCircle(apex, second));
}

// Works out the box and circle a drag would give without changing the part; MoveHandle stores
// them. False means the arc is too flat or no circle passes through the points.
bool CPondrelTextParts::ComputeArcDrag(int handle, double dx, double dy, CKxEventDefine* ctx,
                                       ArcDrag* out) const
{
    if (!IsArcDragValid(handle, dx, dy))
        return false;
    if (m_wFlip & KXRECT_FLIP_HORZ) {
        // A horizontal flip exchanges handles 1 and 5, and 3 and 7; the corner handles keep their
        // numbers.
        static constexpr int kSwap[8] = {0, 5, 2, 7, 4, 1, 6, 3};
        if (handle >= 0 && handle < 8)
            handle = kSwap[handle];
    }
    DPoint drag{dx, dy};
    double angle = m_dAngle;
    if (m_wFlip & KXRECT_FLIP_HORZ)
        angle = 360 - angle;
    if (m_wFlip & KXRECT_FLIP_VERT)
        angle = 360 - angle;
    TurnDegrees(-angle, DPoint{}, &drag, 1);

    const DRect old = Frame();
    DRect f = old;
    DPoint apex = GetArcHandlePos(false);
    if (handle == kArcHandle) {
        apex = DPoint{apex.x + drag.x, apex.y + drag.y};
    } else if (IsVertical()) {
        const double d = handle == 1 ? drag.y : -drag.y;
        f.top += d;
        f.bottom -= d;
        if (f.top > f.bottom)
            std::swap(f.top, f.bottom);
        f.left += drag.x;
        f.right += drag.x;
    } else {
        // Both ends move by the same amount in opposite directions, so the middle stays: a box
        // from 100 to 300 with handle 7 pulled by 20 becomes 120 to 280. The drag across the text
        // moves the whole box, while the apex stays put.
        const double d = handle == 7 ? drag.x : -drag.x;
        f.left += d;
        f.right -= d;
        if (f.left > f.right)
            std::swap(f.left, f.right);
        f.top += drag.y;
        f.bottom += drag.y;
    }
    // A turned part keeps the place of its turned centre.
    auto shiftTurned = [&](DRect& frame, DPoint& tip) {
        if (m_bCentreOnPage || m_dAngle == 0)
            return;
        // The box will later be turned about its new centre instead of the old one. Moving it and
        // the tip by the difference keeps the rest of the arc from jumping on screen.
        const DPoint c = frame.CenterPoint();
        DPoint turned = c;
        TurnDegrees(m_dAngle, old.CenterPoint(), &turned, 1);
        const double sx = turned.x - c.x;
        const double sy = turned.y - c.y;
        frame = DRect{frame.left + sx, frame.top + sy, frame.right + sx, frame.bottom + sy};
        tip = DPoint{tip.x + sx, tip.y + sy};
    };
    if (handle == kArcHandle || !m_bCentreOnPage)
        shiftTurned(f, apex);

    DPoint ends[2];
    ChordEnds(f, ends);
    DPoint centre;
    double radius = 0;
    // The centre is fixed here, so the drag can only change the radius.
    if (m_bCentreOnPage) {
        double unused = 0;
        ArcCircle(&centre, &unused);
        radius = Distance(centre, apex);
    } else {
        const DPoint points[3] = {ends[0], apex, ends[1]};
        if (!CircleThroughPoints(points, &centre, &radius))
            return false;
        const DPoint extent =
            ctx ? ctx->GetPageExtent() : DPoint{CKxEventDefine::kPageExtent, CKxEventDefine::kPageExtent};
        const bool vertical = IsVertical();
        const double chord = vertical ? ends[0].x : ends[0].y;
        const double tip = vertical ? apex.x : apex.y;
        const bool low = tip > chord; // below the chord, or right of it
        // Page coordinates have their origin in the middle of the page, so its edges lie at plus
        // and minus half the extent.
        const double half = (vertical ? extent.x : extent.y) / 2;
        const double edge = low ? half : -half;
        const double c0 = vertical ? centre.x : centre.y;
        const double extreme = low ? c0 + radius : c0 - radius;
        if (low ? extreme > edge : extreme < edge) {
            double r = 0;
            const double halfChord = Distance(ends[0], ends[1]) / 2;
            // Keeps the chord and draws the arc back to the page edge, if that makes the radius
            // smaller. With the chord at 100, half chord 300 and the edge at 500, the height is
            // 400, the radius 312.5 and the centre 187.5.
            if (ArcFromSagitta(std::abs(edge - chord), halfChord, &r) && r < radius) {
                const double at = low ? edge - r : edge + r;
                const DPoint mid = Mid(ends[0], ends[1]);
                centre = vertical ? DPoint{at, mid.y} : DPoint{mid.x, at};
                radius = r;
            }
        }
    }
    if (m_bCentreOnPage) {
        // The ends keep their direction from the centre and slide onto the new circle. The sine is
        // subtracted because y grows downwards while angles grow upwards. The box keeps its
        // thickness and is centred on the new chord.
        for (DPoint& end : ends) {
            const double a = VectorAngle(end.x - centre.x, end.y - centre.y);
            end = DPoint{centre.x + radius * std::cos(a), centre.y - radius * std::sin(a)};
        }
        if (IsVertical()) {
            const double w = f.right - f.left;
            f = DRect{ends[0].x - w / 2, std::min(ends[0].y, ends[1].y), ends[0].x + w / 2,
                      std::max(ends[0].y, ends[1].y)};
        } else {
            const double h = f.bottom - f.top;
            f = DRect{std::min(ends[0].x, ends[1].x), ends[0].y - h / 2, std::max(ends[0].x, ends[1].x),
                      ends[0].y + h / 2};
        }
    }
    out->frame = f;
    out->centre = centre;
    out->radius = radius;
    // Stays at the dragged place even if the arc was drawn back to the page edge; MoveHandle uses
    // it only to tell the side of the bulge.
    out->apex = apex;
    return std::isfinite(radius);
}

// Arc handle and chord ends reshape the arc; other handles resize the box. A refused arc drag
// turns the text back to straight: the arc handle stops there, while a chord end goes on as an
// ordinary box handle.
void CPondrelTextParts::MoveHandle(CKxEventDefine* ctx, int handle, double dx, double dy)
{
    if (m_bLocked || handle < 0 || handle > kArcHandle)
        return;
    const bool chordEnd =
        m_layout.textMode == 1 && (IsVertical() ? handle == 1 || handle == 5 : handle == 3 || handle == 7);
    if (handle == kArcHandle || chordEnd) {
        ArcDrag drag;
        if (ComputeArcDrag(handle, dx, dy, ctx, &drag)) {
            const DPoint corners[2] = {DPoint{drag.frame.left, drag.frame.top},
                                       DPoint{drag.frame.right, drag.frame.bottom}};
            SetStoredPoints(corners, 2);
            m_layout.arcBulge = IsVertical() ? (drag.apex.x < drag.frame.CenterPoint().x ? 1 : 0)
                                             : (drag.apex.y > drag.frame.CenterPoint().y ? 1 : 0);
            m_layout.textMode = 1;
            // Stored relative to the box just set above, so both come from the same drag.
            m_layout.arcCenterX = drag.centre.x - drag.frame.left;
            m_layout.arcCenterY = drag.centre.y - drag.frame.top;
            RecalcRotated();
            UpdateDeformFlag();
            return;
        }
        m_layout.textMode = 0;
        if (m_frame.autoSize)
            FitFrameOnContext(ctx);
        UpdateDeformFlag();
        if (handle == kArcHandle)
            return;
    }
    const DRect before = Frame();
    ScaleByHandle(handle, dx, dy);
    if (!m_bCreated || m_layout.textMode != 0 || !m_frame.autoSize)
        return;
    // Even handles are the corners.
    ResizeTextToFrame(before.right - before.left, before.bottom - before.top, handle % 2 == 0, ctx);
}

// Drags a box handle so that the box stays exactly as dragged. With autoSize off, neither
// MoveHandle nor ResizeTextToFrame refits the box to the text; the font is still scaled, and the
// flag is put back at the end.
void CPondrelTextParts::MoveHandleToBox(CKxEventDefine* ctx, int handle, double dx, double dy)
{
    if (m_layout.textMode != 0 || handle < 0 || handle >= kArcHandle) {
        MoveHandle(ctx, handle, dx, dy);
        return;
    }
    const WORD autoSize = m_frame.autoSize;
    const DRect before = Frame();
    m_frame.autoSize = 0;
    MoveHandle(ctx, handle, dx, dy);
    if (!m_bLocked && m_bCreated && autoSize)
        ResizeTextToFrame(before.right - before.left, before.bottom - before.top, handle % 2 == 0, ctx);
    m_frame.autoSize = autoSize;
}

// Turning and flipping.

void CPondrelTextParts::Rotate(double degrees, const DPoint* centre)
{
    if (m_bLocked || m_nPoints < 2)
        return;
    if (!m_pRotated)
        RecalcRotated();
    // Without a given centre, a page-centred part turns about the page origin and other parts
    // about their own middle.
    const DPoint c = centre ? *centre : m_bCentreOnPage ? DPoint{} : Frame().CenterPoint();
    // A single flip reverses the sense of turning: at angle 30, a turn by 10 leads to 20.
    const bool oneFlip = ((m_wFlip & KXRECT_FLIP_HORZ) != 0) != ((m_wFlip & KXRECT_FLIP_VERT) != 0);
    TurnDegrees(-m_dAngle, c, m_pRotated.get(), m_nRotated);
    m_dAngle = NormalizeDegrees(m_dAngle + (oneFlip ? -degrees : degrees));
    TurnDegrees(m_dAngle, c, m_pRotated.get(), m_nRotated);
    Normalize(true);
    // Half a turn and both flips cancel out, so the state is reset to none of them.
    if (m_dAngle == 180 && m_wFlip == (KXRECT_FLIP_HORZ | KXRECT_FLIP_VERT)) {
        m_dAngle = 0;
        m_wFlip = 0;
        RecalcRotated();
    }
    if (m_bCentreOnPage && m_layout.textMode == 1)
        RecentreArc();
}

bool CPondrelTextParts::SetAngle(double degrees)
{
    if (!CKxRectParts::SetAngle(degrees))
        return false;
    if (m_bCentreOnPage && m_layout.textMode == 1)
        RecentreArc();
    return true;
}

// Only a mirror across the text direction changes the stored arc; one along it is left to
// ShowPoint. In a box 100 high, a centre at y 160 moves to -60 and the bulge changes sides.
void CPondrelTextParts::MirrorArcCentre(bool horizontal)
{
    const DRect f = Frame();
    if (IsVertical() && horizontal)
        m_layout.arcCenterX = (f.right - f.left) - m_layout.arcCenterX;
    else if (!IsVertical() && !horizontal)
        m_layout.arcCenterY = (f.bottom - f.top) - m_layout.arcCenterY;
    else
        return;
    m_layout.arcBulge = m_layout.arcBulge ? 0 : 1;
}

void CPondrelTextParts::Flip(CKxEventDefine*, bool horizontal)
{
    if (m_bLocked)
        return;
    m_wFlip ^= horizontal ? KXRECT_FLIP_HORZ : KXRECT_FLIP_VERT;
    if (m_dAngle == 180 && m_wFlip == (KXRECT_FLIP_HORZ | KXRECT_FLIP_VERT)) {
        m_dAngle = 0;
        m_wFlip = 0;
        RecalcRotated();
    }
    if (m_layout.textMode != 1)
        return;
    MirrorArcCentre(horizontal);
    if (m_bCentreOnPage)
        RecentreArc();
}

// Swaps width and height about the top left corner. IsVertical must already give the new
// direction, since it decides which way the arc centre turns.
void CPondrelTextParts::SwapBoxForWritingMode(bool reanchor)
{
    const DRect f = Frame();
    const double w = f.right - f.left;
    const double h = f.bottom - f.top;
    const DPoint corners[2] = {DPoint{f.left, f.top}, DPoint{f.left + h, f.top + w}};
    SetStoredPoints(corners, 2);
    RecalcRotated();
    if (m_layout.textMode == 1) {
        const double x = m_layout.arcCenterX;
        const double y = m_layout.arcCenterY;
        if (IsVertical()) {
            // A quarter turn clockwise, which the other branch undoes. In a 400 by 100 box, the
            // centre (200, 300) becomes (-200, 200). The bulge value needs no change, because up
            // for horizontal text matches right for vertical.
            m_layout.arcCenterX = h - y;
            m_layout.arcCenterY = x;
        } else {
            m_layout.arcCenterX = y;
            m_layout.arcCenterY = w - x;
        }
        if (reanchor && m_bCentreOnPage)
            MakeCentredArc();
        return;
    }
    if (reanchor && m_layout.textMode == 0 && m_frame.autoSize)
        m_bRefitPending = 1;
}

// Returns false where no centred arc is possible. An existing arc is only moved back to the page
// centre.
bool CPondrelTextParts::MakeCentredArc()
{
    if (!m_bCentreOnPage || m_bDeformed || m_layout.textMode == 2 || m_layout.textMode == 3)
        return false;
    if (m_layout.textMode == 1) {
        RecentreArc();
        return true;
    }
    DPoint quad[4];
    GetQuad(quad, 0);
    const DPoint c = Mid(quad[0], quad[2]);
    // The box is centred along the text. Its distance across from the page centre stays and
    // becomes the radius, unless the part is turned, when it is centred both ways. Text below the
    // middle bulges down, text left of it bulges left.
    if (IsVertical()) {
        Move(m_dAngle == 0 ? 0 : -c.x, -c.y);
        m_layout.arcBulge = c.x < 0 ? 1 : 0;
    } else {
        Move(-c.x, m_dAngle == 0 ? 0 : -c.y);
        m_layout.arcBulge = c.y > 0 ? 1 : 0;
    }
    m_layout.textMode = 1;
    // Read after the Move, so that the negated left and top name the page origin in box
    // coordinates: left -200 and top 150 store (200, -150).
    const DRect f = Frame();
    m_layout.arcCenterX = -f.left;
    m_layout.arcCenterY = -f.top;
    RecalcRotated();
    UpdateDeformFlag();
    return true;
}

void CPondrelTextParts::RecentreArc()
{
    if (!m_bCentreOnPage || m_layout.textMode != 1)
        return;
    DPoint c;
    double r = 0;
    ArcCircle(&c, &r);
    // What must reach the page origin is the centre as shown, after turn and flips, not the stored
    // one.
    const DPoint shown = ShowPoint(c, Frame().CenterPoint());
    if (shown.x == 0 && shown.y == 0)
        return;
    const int locked = m_bLocked;
    // The lock is lifted for this one Move and then put back as it was.
    m_bLocked = 0;
    Move(-shown.x, -shown.y);
    m_bLocked = locked;
    RecalcRotated();
}
