/*
 * Works out how far the drawing reaches beyond the text and draws the part's outline and the
 * feedback for dragged handles and rotation. Arc text, textMode 1, is shown as a band between two
 * arcs, other text as a four-cornered frame. Points stay in floating point until DrawPolyline cuts
 * them to integers.
 */
#include "text/PondrelTextParts.h"

#include "model/KxEventDefine.h"
#include "platform/gdi/DeviceContext.h"
#include "text/TextDeviceContext.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kItalicSlant = 0.24434609527920614; // 14 degrees
// An arc gets 49 points, since both ends are included.
constexpr int kArcSteps = 48;

// Points along the circle from angle a0 counter-clockwise to a1 (radians, on the screen).
void AppendArc(std::vector<DPoint>& out, const DPoint& c, double r, double a0, double a1)
{
    // Normalising makes the sweep run counter-clockwise across zero: from 350 to 10 degrees it is
    // 20, not -340. Equal angles mean a full circle.
    double sweep = NormalizeRadians(a1 - a0);
    if (sweep == 0)
        sweep = 2 * std::numbers::pi;
    for (int i = 0; i <= kArcSteps; ++i) {
        const double a = a0 + sweep * i / kArcSteps;
        // The sine is subtracted because y grows downwards on the screen.
        out.push_back(DPoint{c.x + r * std::cos(a), c.y - r * std::sin(a)});
    }
}

double AngleFrom(const DPoint& c, const DPoint& p)
{
    return VectorAngle(p.x - c.x, p.y - c.y);
}

// The closed outline of the band between two radii from angle a0 counter-clockwise to a1.
std::vector<DPoint> BandOutline(const DPoint& c, double outer, double inner, double a0, double a1)
{
    std::vector<DPoint> band;
    AppendArc(band, c, outer, a0, a1);
    std::vector<DPoint> back;
    // A band wider than the radius would make the inner radius negative and throw its points to
    // the opposite side; at 0 they fall on the centre.
    AppendArc(back, c, std::max(inner, 0.0), a0, a1);
    // The inner arc is added backwards so that the outline passes from one end to the other
    // without crossing the band. The first point is repeated because Polyline does not close a
    // figure.
    band.insert(band.end(), back.rbegin(), back.rend());
    band.push_back(band.front());
    return band;
}

void DrawPolyline(platform::DeviceContext& dc, const std::vector<DPoint>& points)
{
    std::vector<POINT> line;
    line.reserve(points.size());
    for (const DPoint& p : points)
        line.push_back(POINT{TruncToInt(p.x), TruncToInt(p.y)});
    if (line.size() > 1)
        dc.Polyline(line.data(), static_cast<int>(line.size()));
}

void Turn(std::vector<DPoint>& points, double degrees, const DPoint& centre)
{
    if (degrees != 0 && !points.empty())
        RotatePoints(degrees * std::numbers::pi / 180.0, centre, points.data(),
                     static_cast<int>(points.size()));
}

} // namespace

// Adds up what slant, rings or outline, and shadow need on each side. Rings take precedence over
// the plain outline, so the two are never both counted.
void CPondrelTextParts::GetDrawMargins(double* left, double* top, double* right, double* bottom,
                                       platform::DeviceContext* dc, bool allowance) const
{
    double l = 0, t = 0, r = 0, b = 0;
    const double d = EmHeight();
    if (m_style.decoration & 2) {
        // The slant's tangent is about 0.249, so an em of 100 adds about 24.9 on the right and the
        // same on the left, or at the bottom for vertical text.
        const double h = d * std::tan(kItalicSlant);
        r = h;
        if (IsVertical())
            b = h;
        else
            l = h;
    }
    const double size01 = m_style.size * 25.4 / 72.0;
    if (m_style.ringFlags & 1) {
        // Ring widths are thousandths of the size in millimetres: size 36 is 12.7 mm, and a sum of
        // 200 gives 2.54 mm. A sum of 0 still counts as 1.
        double f = size01 * RingWidthSum() / 1000.0;
        if (f == 0)
            f = 1;
        const double g = UsedUnitsPerInch() * (m_style.ringJoin == 1 ? 9 * f : f) / 254.0;
        l += g;
        t += g;
        r += g;
        b += g;
    } else if (m_style.outline) {
        const double g = OutlineWidthTenths() / 254.0 * UsedUnitsPerInch() * 0.5;
        l += g;
        t += g;
        r += g;
        b += g;
    }
    if (m_style.shadowOn) {
        // Offsets are percentages of the em: 10 on an em of 200 gives 20. The sign picks the side,
        // so a negative x widens the left margin and a positive one the right.
        double sx = d * m_style.shadowOffsetX / 100.0;
        double sy = d * m_style.shadowOffsetY / 100.0;
        if (dc) {
            sx = AtLeastTwoPixels(dc, sx);
            sy = AtLeastTwoPixels(dc, sy);
        }
        (sx < 0 ? l : r) += std::abs(sx);
        (sy < 0 ? t : b) += std::abs(sy);
    }
    // The allowance is 4 device pixels, or 16 in textMode 0, and needs dc to turn them into
    // logical units. In textMode 1 a flip moves one of the two additions to the opposite side.
    if (allowance && dc && m_layout.textMode <= 1) {
        double px = textdc::DeviceToLogical(*dc, 4, false);
        double py = textdc::DeviceToLogical(*dc, 4, true);
        if (m_layout.textMode == 0) {
            px *= 4;
            py *= 4;
        }
        if (IsVertical()) {
            r += px;
            if (m_layout.textMode == 1)
                ((m_wFlip & KXRECT_FLIP_VERT) ? b : t) += py;
        } else {
            t += py;
            if (m_layout.textMode == 1)
                ((m_wFlip & KXRECT_FLIP_HORZ) ? r : l) += px;
        }
    }
    *left = l;
    *top = t;
    *right = r;
    *bottom = b;
}

void CPondrelTextParts::InflateByDrawMargins(platform::DeviceContext* dc, DRect* rect) const
{
    double l = 0, t = 0, r = 0, b = 0;
    // Asks for the pixel allowance too, unlike PrepareEnvelope; with a null dc it is left out.
    GetDrawMargins(&l, &t, &r, &b, dc, true);
    InflateDRectBy(*rect, l, t, r, b);
}

double CPondrelTextParts::AtLeastTwoPixels(platform::DeviceContext* dc, double length)
{
    if (!dc || dc->IsPrinting() || length == 0)
        return length;
    const int whole = RoundToInt(length);
    double pixels = std::round(textdc::LogicalToDevice(*dc, whole, false));
    // The sign comes from the length because the rounded pixels may be 0. At one pixel per unit,
    // -1 becomes -2, while 5.4 becomes 5.
    if (std::abs(pixels) < 2)
        pixels = length < 0 ? -2 : 2;
    return textdc::DeviceToLogical(*dc, pixels, false);
}

void CPondrelTextParts::DrawOutline(platform::DeviceContext& dc, const DPoint*)
{
    // Arc text without usable geometry falls through to the plain frame.
    if (m_layout.textMode == 1) {
        ArcGeometry g;
        if (GetArcGeometry(dc, &g, true)) {
            DrawPolyline(dc, BandOutline(g.centre, g.radius + g.halfBand, g.radius - g.halfBand,
                                         AngleFrom(g.centre, g.outerEnds[0]),
                                         AngleFrom(g.centre, g.outerEnds[1])));
            return;
        }
    }
    DPoint quad[4];
    GetQuad(quad, 0);
    DrawPolyline(dc, {quad[0], quad[1], quad[2], quad[3], quad[0]});
    // One flip reverses the order of the corners, while both together amount to a half turn and
    // keep it, so only a single flip swaps the edges used for the mark.
    const bool oneFlip = ((m_wFlip & KXRECT_FLIP_HORZ) != 0) != ((m_wFlip & KXRECT_FLIP_VERT) != 0);
    // The mark points at the text's top.
    const DPoint& a = oneFlip ? quad[0] : quad[3];
    const DPoint& b = oneFlip ? quad[1] : quad[2];
    const DPoint tip = oneFlip ? DPoint{(quad[2].x + quad[3].x) / 2, (quad[2].y + quad[3].y) / 2}
                               : DPoint{(quad[0].x + quad[1].x) / 2, (quad[0].y + quad[1].y) / 2};
    DrawPolyline(dc, {a, tip, b});
}

void CPondrelTextParts::DrawFrameDragFeedback(CKxEventDefine* ctx, int handle, double dx, double dy)
{
    if (m_nPoints != 2 || !m_pRotated || handle < 0 || handle > 7)
        return;
    // The drag moves copies, so the stored corners stay as they are until the part is really
    // changed.
    DPoint corners[2] = {m_pRotated[0], m_pRotated[1]};
    HandleMovedCorners(handle, dx, dy, corners);
    DPoint quad[4];
    QuadOfCorners(corners, quad);
    DrawFeedbackPolyline(ctx, quad, 4, true);
}

void CPondrelTextParts::DrawArcDragFeedback(CKxEventDefine* ctx, int handle, double dx, double dy)
{
    ArcDrag drag;
    if (!ComputeArcDrag(handle, dx, dy, ctx, &drag))
        return;
    DPoint ends[2];
    ChordEnds(drag.frame, ends);
    const double m = HalfBand(EmHeight());
    double a0 = AngleFrom(drag.centre, ends[0]);
    double a1 = AngleFrom(drag.centre, ends[1]);
    // The band runs over the apex side.
    const double apex = AngleFrom(drag.centre, drag.apex);
    // If the apex lies farther round from a0 than a1 does, the arc would miss it. With a0 = 0, a1
    // = 90 and the apex at 225 degrees, swapping gives an arc from 90 through 225 back to 0.
    if (NormalizeRadians(apex - a0) > NormalizeRadians(a1 - a0))
        std::swap(a0, a1);
    std::vector<DPoint> band = BandOutline(drag.centre, drag.radius + m, drag.radius - m, a0, a1);
    const DPoint mid = drag.frame.CenterPoint();
    // Done only after the band is complete, because its angles and radii were measured before
    // ShowPoint is applied.
    for (DPoint& p : band)
        p = ShowPoint(p, mid);
    ctx->DrawFeedback(DPoint{}, [&](platform::DeviceContext& dc) { DrawPolyline(dc, band); });
}

void CPondrelTextParts::DrawHandleFeedback(CKxEventDefine* ctx, int handle, double dx, double dy)
{
    if (!ctx)
        return;
    if (handle == kArcHandle || m_layout.textMode == 1) {
        if (IsArcDragValid(handle, dx, dy))
            DrawArcDragFeedback(ctx, handle, dx, dy);
        else
            DrawFrameDragFeedback(ctx, 4, 0, 0);
        return;
    }
    DrawFrameDragFeedback(ctx, handle, dx, dy);
}

void CPondrelTextParts::DrawRotateFeedback(CKxEventDefine* ctx, double degrees)
{
    if (!ctx || m_nPoints != 2)
        return;
    const DRect f = Frame();
    const DPoint centre = f.CenterPoint();
    if (m_layout.textMode == 1) {
        ctx->DrawFeedback(DPoint{}, [&](platform::DeviceContext& dc) {
            ArcGeometry g;
            if (!GetArcGeometry(dc, &g, true))
                return;
            std::vector<DPoint> band =
                BandOutline(g.centre, g.radius + g.halfBand, g.radius - g.halfBand,
                            AngleFrom(g.centre, g.outerEnds[0]), AngleFrom(g.centre, g.outerEnds[1]));
            // The band already includes the part's present angle, so only the added degrees are
            // applied, about the page origin or the frame's centre.
            Turn(band, degrees, m_bCentreOnPage ? DPoint{} : centre);
            DrawPolyline(dc, band);
        });
        return;
    }
    double e = m_dAngle + degrees;
    // A mirror reverses the part's angle but not the turn being added. With an angle of 30 and 10
    // added, e is 40 and becomes 180 - (40 - 20) = 160, which is 180 - 30 + 10.
    if (m_wFlip & KXRECT_FLIP_HORZ)
        e = NormalizeDegrees(180 - (e - 2 * degrees));
    if (m_wFlip & KXRECT_FLIP_VERT)
        e = NormalizeDegrees(360 - (e - 2 * degrees));
    e = NormalizeDegrees(e);
    // Only two opposite corners are turned; RotatedRectCorners works out all four from them and
    // the same angle.
    DPoint pair[2] = {DPoint{f.left, f.top}, DPoint{f.right, f.bottom}};
    if (e != 0)
        RotatePoints(e * std::numbers::pi / 180.0, centre, pair, 2);
    DPoint corners[4];
    RotatedRectCorners(e * std::numbers::pi / 180.0, pair, corners, true);
    DrawFeedbackPolyline(ctx, corners, 4, true);
}

void CPondrelTextParts::DrawScaleFeedback(CKxEventDefine*, double, double, double, double) {}
