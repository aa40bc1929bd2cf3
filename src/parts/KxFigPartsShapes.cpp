/*
 * Turns a figure's box, angle and shape record into an outline and draws it, for the final image
 * and for feedback during edits. The drawing meets in one routine that takes the shape record as a
 * parameter; feedback can hand it a changed copy, so a drag leaves the stored record alone.
 * Polygons are first worked out as vertices, while the other kinds go to the drawing context as
 * box and angle. Feedback for scaling and for the box handles moves copies of the turned corners
 * and turns them back into an upright box before drawing.
 */
#include "parts/KxFigParts.h"

#include "model/KxEventDefine.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "render/KxFDC.h"

#include <cmath>
#include <new>
#include <numbers>

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

// The point on the box's ellipse frame that an arc direction (length 1000 in the box's frame) names.
DPoint ArcPoint(const DRect& box, DPoint direction)
{
    // Dividing by 2000 halves the box side and takes out the length of 1000. In a box from 0 to
    // 200 across and 0 to 100 down, direction (600, 800) gives (160, 90), which lies on the
    // ellipse.
    return DPoint{(box.left + box.right) / 2 + (box.right - box.left) * direction.x / 2000,
                  (box.top + box.bottom) / 2 + (box.bottom - box.top) * direction.y / 2000};
}

bool IsUnset(DPoint d)
{
    // ArcDirection never gives (0, 0), so the zero vector is free to mean that an end was not
    // chosen.
    return d.x == 0 && d.y == 0;
}

// The upright box that two turned corners stand for.
DRect BoxOfCorners(const DPoint corners[2], double angle)
{
    DPoint upright[2] = {corners[0], corners[1]};
    if (angle != 0) {
        // The middle of the two corners is the same before and after the turn, so it can serve as
        // the centre for turning back.
        const DPoint c{(corners[0].x + corners[1].x) / 2, (corners[0].y + corners[1].y) / 2};
        RotatePoints(-angle * kRadiansPerDegree, c, upright, 2);
    }
    DRect b;
    BoundingDRect(&b, upright, 2);
    return b;
}

// The tracking style draws white; on a device context set up for a black pen with not-xor, xor with
// white inverts the same pixels.
class TrackingRop
{
public:
    explicit TrackingRop(platform::DeviceContext& dc) : m_dc(dc), m_previous(dc.GetROP2())
    {
        if (m_previous == R2_NOTXORPEN)
            m_dc.SetROP2(R2_XORPEN);
    }
    ~TrackingRop() { m_dc.SetROP2(m_previous); }
    TrackingRop(const TrackingRop&) = delete;
    TrackingRop& operator=(const TrackingRop&) = delete;

private:
    platform::DeviceContext& m_dc;
    int m_previous;
};

} // namespace

int CKxFigParts::MakePolygonPoints(std::vector<DPoint>& out, const DRect& box, double angle,
                                   const DPoint* centre) const
{
    return PolygonPointsWith(out, box, angle, centre, m_shape);
}

int CKxFigParts::PolygonPointsWith(std::vector<DPoint>& out, const DRect& box, double angle,
                                   const DPoint* centre, const SHAPE_STYLE& shape) const
{
    out.clear();
    if (shape.vertexCount <= 0)
        return 0;
    if (shape.vertexCount > kMaxVertexCount)
        return 0;
    const bool star = shape.starFlag != 0;
    const int n = star ? shape.vertexCount * 2 : shape.vertexCount;
    try {
        out.resize(static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
        out.clear();
        return 0;
    }
    const double rx = (box.right - box.left) / 2;
    const double ry = (box.bottom - box.top) / 2;
    // A star has an inner vertex after each outer one, so 5 vertices become 10 points; ratio 38 in
    // a box 200 wide gives an inner radius of 38 against 100 outside.
    const double irx = rx * shape.starRatio / 100;
    const double iry = ry * shape.starRatio / 100;
    const DPoint c = box.CenterPoint();
    for (int i = 0; i < n; ++i) {
        // The angle runs from the top: for n = 4, index 1 is a quarter turn on, where the sine
        // moves it right by the full radius and the cosine term is cut to 0.
        const double t = i * 2 * std::numbers::pi / n;
        const bool inner = star && (i % 2) == 1;
        // The offsets are whole document units.
        out[i] = DPoint{c.x + std::trunc(std::sin(t) * (inner ? irx : rx)),
                        c.y - std::trunc(std::cos(t) * (inner ? iry : ry))};
    }
    // For a turned figure Flip has already put the vertical mirroring into the angle, so the bit
    // counts only at angle 0. With centre (100, 100) the top vertex (100, 0) goes to (100, 200).
    if ((m_wFlip & KXRECT_FLIP_VERT) && angle == 0) {
        // A half turn about the box centre, exactly.
        for (DPoint& p : out)
            p = DPoint{2 * c.x - p.x, 2 * c.y - p.y};
    }
    if (angle != 0)
        RotatePoints(angle * kRadiansPerDegree, centre ? *centre : c, out.data(), n);
    return n;
}

void CKxFigParts::BuildOutline(CKxFDC& fdc, const DRect& box, double angle, const DPoint* centre) const
{
    BuildOutlineWith(fdc, box, angle, centre, m_shape);
}

void CKxFigParts::BuildOutlineWith(CKxFDC& fdc, const DRect& box, double angle, const DPoint* centre,
                                   const SHAPE_STYLE& shape) const
{
    const DPoint c = centre ? *centre : box.CenterPoint();
    const double w = box.right - box.left;
    const double h = box.bottom - box.top;
    switch (m_nKind) {
    case KXFIG_RECTANGLE:
        fdc.FillRotatedRect(box, angle, c);
        return;
    case KXFIG_ROUNDRECT:
        // Roundness 30 in a box 200 wide passes 60, twice the distance of the roundness handle
        // from the edge.
        fdc.DrawRoundRect(box, w * shape.roundness.x / 100, h * shape.roundness.y / 100, angle, c);
        return;
    case KXFIG_POLYGON: {
        std::vector<DPoint> points;
        const int n = PolygonPointsWith(points, box, angle, centre, shape);
        // Without the vertices the inscribed ellipse stands in.
        if (n == 0 && shape.vertexCount > 0) {
            fdc.DrawEllipse(box, angle, c);
            return;
        }
        fdc.DrawPolygon(points.data(), n, m_dAngle);
        return;
    }
    case KXFIG_ELLIPSE:
        fdc.DrawEllipse(box, angle, c);
        return;
    case KXFIG_SECTOR:
    case KXFIG_CHORD:
    case KXFIG_ARC:
        break;
    default:
        return;
    }

    if (IsUnset(shape.arcStart) && IsUnset(shape.arcEnd)) {
        fdc.DrawEllipse(box, angle, c);
        return;
    }
    const DPoint s = ArcPoint(box, shape.arcStart);
    // While the end is not set yet the whole sector shows, whatever the arc kind.
    if (IsUnset(shape.arcEnd)) {
        fdc.DrawPie(box, s, s, angle, c);
        return;
    }
    const DPoint e = ArcPoint(box, shape.arcEnd);
    // All three calls take the end before the start; they must agree so that changing the arc kind
    // keeps the same stretch of the ellipse.
    if (m_nKind == KXFIG_SECTOR)
        fdc.DrawPie(box, e, s, angle, c);
    else if (m_nKind == KXFIG_CHORD)
        fdc.DrawChord(box, e, s, angle, c);
    else
        fdc.DrawArc(box, e, s, angle, c);
}

void CKxFigParts::DrawFeedbackOutline(CKxEventDefine* ctx, const DRect& box, double angle,
                                      const SHAPE_STYLE& shape) const
{
    if (!ctx)
        return;
    ctx->DrawFeedback(DPoint{}, [&](platform::DeviceContext& dc) {
        // Declared before the drawing context, so the old raster mode comes back after that
        // context is destroyed.
        const TrackingRop rop(dc);
        CKxFDC fdc(dc);
        fdc.SetTrackingStyle();
        BuildOutlineWith(fdc, box, angle, nullptr, shape);
    });
}

void CKxFigParts::DrawOutline(platform::DeviceContext& dc, const DPoint*)
{
    const TrackingRop rop(dc);
    CKxFDC fdc(dc);
    fdc.SetTrackingStyle();
    BuildOutline(fdc, StoredBox(), m_dAngle, nullptr);
}

void CKxFigParts::DrawRotateFeedback(CKxEventDefine* ctx, double degrees)
{
    if (m_nPoints != 2)
        return;
    DrawFeedbackOutline(ctx, StoredBox(), m_dAngle + degrees, m_shape);
}

void CKxFigParts::DrawScaleFeedback(CKxEventDefine* ctx, double sx, double sy, double ox, double oy)
{
    if (m_nPoints != 2 || !m_pRotated)
        return;
    DPoint corners[2] = {m_pRotated[0], m_pRotated[1]};
    ScaledCorners(ctx, sx, sy, ox, oy, corners);
    DrawFeedbackOutline(ctx, BoxOfCorners(corners, m_dAngle), m_dAngle, m_shape);
}

void CKxFigParts::DrawHandleFeedback(CKxEventDefine* ctx, int handle, double dx, double dy)
{
    if (m_nPoints != 2 || !m_pRotated)
        return;
    SHAPE_STYLE shape = m_shape;
    if (handle == KXFIG_ARC_HANDLE) {
        // At step 2 the start is already fixed and the end follows the pointer; before that the
        // start does.
        if (m_nArcStep < 2)
            shape.arcStart = ArcDirection(dx, dy);
        else
            shape.arcEnd = ArcDirection(dx, dy);
        DrawFeedbackOutline(ctx, StoredBox(), m_dAngle, shape);
        return;
    }
    if (handle == KXFIG_ROUNDNESS_HANDLE) {
        // When MoveHandle accepts the drag it stores the result of this same calculation, so the
        // preview matches the outcome.
        shape.roundness = DraggedRoundness(dx, dy);
        DrawFeedbackOutline(ctx, StoredBox(), m_dAngle, shape);
        return;
    }
    if (handle < 0 || handle > 7)
        return;
    DPoint corners[2] = {m_pRotated[0], m_pRotated[1]};
    HandleMovedCorners(handle, dx, dy, corners);
    DrawFeedbackOutline(ctx, BoxOfCorners(corners, m_dAngle), m_dAngle, shape);
}
