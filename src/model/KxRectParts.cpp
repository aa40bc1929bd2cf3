/*
 * Keeps a turned rectangle in two matching forms: two stored corners in the upright frame, and the
 * same corners turned by m_dAngle about their centre. Scaling, handle drags and rotation change
 * the turned corners and then call Normalize, which turns them back and stores them in order.
 * Loading, SetAngle and AddPoint go the other way, setting the stored corners or the angle first
 * and deriving the turned ones through RecalcRotated. The four-corner quad used for drawing and
 * handles is built from the stored corners. Drag feedback works on copies and leaves the part as
 * it was.
 */
#include "model/KxRectParts.h"

#include "model/KxEventDefine.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

PV2_IMPLEMENT_SERIAL_VERSIONABLE(CKxRectParts, CKxParts, 0)

namespace {

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

POINT TruncPoint(const DPoint& p)
{
    return POINT{TruncToInt(p.x), TruncToInt(p.y)};
}

DPoint Middle(const DPoint& a, const DPoint& b)
{
    return DPoint{(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// The polar rotation is not exact even for a zero angle, so an upright rectangle is never turned. A
// stored turn of many whole turns is taken by its remainder: in radians it would swallow each corner's
// own angle and lay the corners on one ray.
void Turn(double degrees, const DPoint& centre, DPoint* points, int n)
{
    if (degrees != 0)
        RotatePoints(Radians(std::fmod(degrees, 360.0)), centre, points, n);
}

bool AllFinite(const DPoint* points, int n)
{
    return std::all_of(points, points + n,
                       [](const DPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

// A scale factor from the fixed coordinate, the old and the new moving coordinate; a box without extent
// on that axis keeps its size instead of dividing by zero.
double Factor(double extent, double fixed, double from, double to)
{
    const double denominator = fixed - from;
    // For a box from 0 to 100 whose left side is dragged to 20, fixed is 100, from 0 and to 20,
    // which gives 80 / 100 = 0.8. Dragged past the fixed side to 130 it gives -0.3; Normalize
    // later sorts the crossed corners.
    return extent == 0 || denominator == 0 ? 1.0 : (fixed - to) / denominator;
}

} // namespace

CKxRectParts::CKxRectParts()
{
    const DPoint origin[2] = {};
    SetStoredPoints(origin, 2);
    RecalcRotated();
}

CKxRectParts::CKxRectParts(const CKxRectParts& other)
    : CKxParts(other), m_dAngle(other.m_dAngle), m_wFlip(other.m_wFlip)
{
    // The turned corners are not copied but derived again from the stored ones, so each copy has
    // its own buffer.
    RecalcRotated();
}

CKxRectParts::~CKxRectParts() = default;

// The record is the base part, the angle and the flip flags. The turned corners are not stored;
// loading rebuilds them, which must wait until the angle has been read.
void CKxRectParts::Serialize(platform::Archive& ar)
{
    CKxParts::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteDouble(m_dAngle);
        ar.WriteWord(m_wFlip);
        return;
    }
    // Every rectangle transform works on exactly two corners.
    if (m_nPoints != 2)
        throw platform::ArchiveException(platform::ArchiveException::Cause::BadFormat,
                                         std::string(GetRuntimeClass().name) + " record with " +
                                             std::to_string(m_nPoints) + " points instead of 2");
    m_dAngle = ar.ReadDouble();
    m_wFlip = ar.ReadWord();
    m_pRotated.reset();
    m_nRotated = 0;
    RecalcRotated();
}

void CKxRectParts::FreePoints()
{
    CKxParts::FreePoints();
    // The turned corners go with the stored ones, or GetPoints would keep handing out corners the
    // part no longer has.
    m_pRotated.reset();
    m_nRotated = 0;
}

void CKxRectParts::ScaledCorners(CKxEventDefine* ctx, double sx, double sy, double ox, double oy,
                                 DPoint* corners)
{
    const int n = m_nPoints;
    const DPoint origin{ox, oy};
    if (ctx && !CanScaleFreely(ctx)) {
        // A single factor keeps the proportions of a turned part: 2 and 1.5 both become 1.5. With
        // a null context, or when free scaling is allowed, the two factors are applied separately
        // along the page axes.
        const double s = std::min(sx, sy);
        Turn(-m_dAngle, origin, corners, n);
        for (int i = 0; i < n; ++i)
            corners[i] = DPoint{ox + s * (corners[i].x - ox), oy + s * (corners[i].y - oy)};
        Turn(m_dAngle, origin, corners, n);
        return;
    }
    for (int i = 0; i < n; ++i)
        corners[i] = DPoint{ox + sx * (corners[i].x - ox), oy + sy * (corners[i].y - oy)};
}

// No lock test: a locked part still follows its group's resize and a calendar property copy; the
// commands that resize a single part refuse locked parts themselves.
void CKxRectParts::Scale(CKxEventDefine* ctx, double sx, double sy, double ox, double oy)
{
    DPoint* corners = GetPoints();
    if (corners)
        ScaledCorners(ctx, sx, sy, ox, oy, corners);
    // Scaling changed only the turned corners; this brings the stored ones in line and rebuilds
    // the turned copy from them.
    Normalize(true);
}

void CKxRectParts::HandleMovedCorners(int handle, double dx, double dy, DPoint* corners) const
{
    const int n = m_nPoints;
    DPoint quad[4];
    GetQuad(quad, 0);
    // AddPoint leaves the second corner one unit right of and one above the first. Normalize puts
    // the smaller y first, so the test no longer holds once a first drag has been applied.
    const bool fresh = m_dAngle == 0 && n == 2 && m_pPoints[1].x == m_pPoints[0].x + 1 &&
                       m_pPoints[1].y == m_pPoints[0].y - 1;
    if (fresh) {
        // A rectangle just started by AddPoint spans from its start point to the start point + (dx, dy).
        const DPoint f = quad[3];
        // From a start at (5, 5) the corners are (5, 5) and (6, 4); a drag by (30, 20) leaves the
        // first in place and takes the second to (35, 25).
        for (int i = 0; i < n; ++i)
            corners[i] = DPoint{f.x + dx * (corners[i].x - f.x), f.y - dy * (corners[i].y - f.y)};
        return;
    }
    // Handles run round the quad from corner 0, even numbers on corners and odd ones on side
    // middles. The fixed corner is the one diagonally opposite the moving one: handle 2 moves
    // corner 1 and holds corner 3.
    static constexpr int kMoving[8] = {0, 0, 1, 1, 2, 2, 3, 3};
    static constexpr int kFixed[8] = {2, 2, 3, 3, 0, 0, 1, 1};
    const DPoint f = quad[kFixed[handle]];
    DPoint o = quad[kMoving[handle]];
    DPoint m{o.x + dx, o.y + dy};
    Turn(-m_dAngle, f, &o, 1);
    Turn(-m_dAngle, f, &m, 1);
    // In the part's own frame the denominators are its width and height, which turning blurs.
    double sx = Factor(m_pPoints[1].x - m_pPoints[0].x, f.x, o.x, m.x);
    double sy = Factor(m_pPoints[1].y - m_pPoints[0].y, f.y, o.y, m.y);
    // A side handle changes one dimension only: 1 and 5 lie on the top and bottom sides and keep
    // the width, 3 and 7 keep the height.
    if (handle == 1 || handle == 5)
        sx = 1;
    if (handle == 3 || handle == 7)
        sy = 1;
    Turn(-m_dAngle, f, corners, n);
    for (int i = 0; i < n; ++i)
        corners[i] = DPoint{f.x + sx * (corners[i].x - f.x), f.y + sy * (corners[i].y - f.y)};
    Turn(m_dAngle, f, corners, n);
}

void CKxRectParts::MoveHandle(CKxEventDefine*, int handle, double dx, double dy)
{
    // The handle number indexes two tables of eight entries, so it must be within 0 to 7 before
    // HandleMovedCorners is called.
    if (m_bLocked || handle < 0 || handle > 7)
        return;
    DPoint* corners = GetPoints();
    if (!corners || m_nPoints < 2)
        return;
    HandleMovedCorners(handle, dx, dy, corners);
    Normalize(true);
}

void CKxRectParts::Move(double dx, double dy)
{
    CKxParts::Move(dx, dy);
}

void CKxRectParts::Rotate(double degrees, const DPoint* centre)
{
    if (m_bLocked)
        return;
    if (m_nPoints > 1) {
        if (!m_pRotated)
            RecalcRotated();
        const DPoint c = centre ? *centre : PointsBounds().CenterPoint();
        // Takes the old angle off about c and puts the new one on about the same point. With 30
        // degrees and a further 45 the corners turn by -30 and then 75, a net 45. A centre away
        // from the part's own therefore also shifts the part, and Normalize carries that shift
        // into the stored corners.
        Turn(-m_dAngle, c, m_pRotated.get(), m_nRotated);
        m_dAngle = NormalizeDegrees(m_dAngle + degrees);
        Turn(m_dAngle, c, m_pRotated.get(), m_nRotated);
    }
    Normalize(true);
}

bool CKxRectParts::SetAngle(double degrees)
{
    if (m_bLocked)
        return false;
    m_dAngle = NormalizeDegrees(degrees);
    // The turned corners must match the new angle before Normalize runs, because it turns them
    // back by m_dAngle.
    RecalcRotated();
    Normalize(false);
    return true;
}

void CKxRectParts::MakeSquare()
{
    DPoint quad[4];
    GetQuad(quad, 0);
    DRect b;
    BoundingDRect(&b, quad, 4);
    DPoint upright[4];
    RectToQuad(b.left, b.top, b.right, b.bottom, upright);
    Turn(-m_dAngle, b.CenterPoint(), upright, 4);
    DRect size;
    BoundingDRect(&size, upright, 4);
    const double w = size.right - size.left;
    const double h = size.bottom - size.top;
    double sx = 1, sy = 1;
    // No extent at all keeps the shape rather than dividing by zero.
    if (!(w == 0 && h == 0)) {
        if (h > w)
            sy = w / h;
        else
            sx = h / w;
    }
    // An upright 40 by 20 part gets sx = 0.5 and becomes 20 by 20, with its top-left corner
    // staying put. The null context makes ScaledCorners use both factors; the smaller one alone
    // would give 20 by 10.
    Scale(nullptr, sx, sy, quad[0].x, quad[0].y);
}

void CKxRectParts::Flip(CKxEventDefine*, bool horizontal)
{
    if (m_bLocked)
        return;
    // Toggles one flag, so the same flip twice cancels out. The corners are not touched.
    m_wFlip ^= horizontal ? KXRECT_FLIP_HORZ : KXRECT_FLIP_VERT;
}

void CKxRectParts::AddPoint(double x, double y)
{
    // Starts the rectangle afresh. Normalize must not run here: it would reorder the corners and
    // HandleMovedCorners would no longer recognise a new rectangle.
    const DPoint start[2] = {DPoint{x, y}, DPoint{x + 1, y - 1}};
    SetStoredPoints(start, 2);
    m_dAngle = 0;
    RecalcRotated();
}

void CKxRectParts::RemoveLastPoint(bool) {}

int CKxRectParts::GetHandleCount(CKxEventDefine* ctx)
{
    return CanScaleFreely(ctx) ? 8 : 4;
}

DPoint CKxRectParts::GetHandlePos(CKxEventDefine* ctx, int handle)
{
    DPoint q[4];
    GetQuad(q, 0);
    // A turned part that may not scale freely shows only the four corners of its bounding box, so
    // handle 1 becomes position 2, the box's second corner. Numbers outside 0 to 3 fall back to
    // the first corner.
    if (!CanScaleFreely(ctx)) {
        DRect b;
        BoundingDRect(&b, q, 4);
        RectToQuad(b.left, b.top, b.right, b.bottom, q);
        handle = handle >= 0 && handle < 4 ? handle * 2 : 0;
    }
    switch (handle) {
    case 1:
        return Middle(q[0], q[1]);
    case 2:
        return q[1];
    case 3:
        return Middle(q[1], q[2]);
    case 4:
        return q[2];
    case 5:
        return Middle(q[2], q[3]);
    case 6:
        return q[3];
    case 7:
        return Middle(q[3], q[0]);
    default:
        return q[0];
    }
}

bool CKxRectParts::IsRotated() const
{
    return m_dAngle != 0;
}

// Does on copies what Normalize and GetQuad do on the part. The midpoint of two opposite corners
// is the same at any angle, so it serves as the centre for turning them back.
void CKxRectParts::QuadOfCorners(const DPoint* corners, DPoint quad[4]) const
{
    DPoint upright[2] = {corners[0], corners[1]};
    const DPoint c = Middle(upright[0], upright[1]);
    Turn(-m_dAngle, c, upright, 2);
    DRect b;
    BoundingDRect(&b, upright, 2);
    RectToQuad(b.left, b.top, b.right, b.bottom, quad);
    Turn(m_dAngle, b.CenterPoint(), quad, 4);
}

void CKxRectParts::DrawScaleFeedback(CKxEventDefine* ctx, double sx, double sy, double ox, double oy)
{
    if (m_nPoints != 2 || !m_pRotated)
        return;
    DPoint corners[2] = {m_pRotated[0], m_pRotated[1]};
    ScaledCorners(ctx, sx, sy, ox, oy, corners);
    DPoint quad[4];
    QuadOfCorners(corners, quad);
    DrawFeedbackPolyline(ctx, quad, 4, true);
}

void CKxRectParts::DrawHandleFeedback(CKxEventDefine* ctx, int handle, double dx, double dy)
{
    if (m_nPoints != 2 || !m_pRotated || handle < 0 || handle > 7)
        return;
    DPoint corners[2] = {m_pRotated[0], m_pRotated[1]};
    HandleMovedCorners(handle, dx, dy, corners);
    DPoint quad[4];
    QuadOfCorners(corners, quad);
    DrawFeedbackPolyline(ctx, quad, 4, true);
}

void CKxRectParts::DrawRotateFeedback(CKxEventDefine* ctx, double degrees)
{
    if (m_nPoints != 2)
        return;
    DPoint quad[4];
    GetQuad(quad, 0);
    const DPoint pair[2] = {quad[0], quad[2]};
    const DPoint centre = Middle(quad[0], quad[2]);
    DPoint turned[2] = {pair[0], pair[1]};
    RotatePoints(Radians(degrees), centre, turned, 2);
    DPoint corners[4];
    // One diagonal fits many rectangles, so the total angle is passed along to settle the
    // direction of the sides.
    RotatedRectCorners(Radians(NormalizeDegrees(m_dAngle + degrees)), turned, corners, true);
    DrawFeedbackPolyline(ctx, corners, 4, true);
}

void CKxRectParts::DrawQuadWithRoof(platform::DeviceContext& dc, const DPoint quad[4])
{
    POINT outline[5];
    for (int i = 0; i < 4; ++i)
        outline[i] = TruncPoint(quad[i]);
    outline[4] = outline[0];
    dc.Polyline(outline, 5);
    const POINT roof[3] = {outline[3], TruncPoint(Middle(quad[0], quad[1])), outline[2]};
    dc.Polyline(roof, 3);
}

void CKxRectParts::Draw(platform::DeviceContext& dc, CKxEventDefine*)
{
    // A hidden part is skipped on screen but still drawn when printing.
    if (!IsVisible() && !dc.IsPrinting())
        return;
    DPoint quad[4];
    GetQuad(quad, 0);
    POINT corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = TruncPoint(quad[i]);
    // The polygon comes first because its fill could cover the roof mark.
    dc.Polygon(corners, 4);
    DrawQuadWithRoof(dc, quad);
}

void CKxRectParts::DrawOutline(platform::DeviceContext& dc, const DPoint*)
{
    DPoint quad[4];
    GetQuad(quad, 0);
    DrawQuadWithRoof(dc, quad);
}

// A null context counts as free scaling, as does an unturned part whatever the context says.
bool CKxRectParts::CanScaleFreely(CKxEventDefine* ctx)
{
    return (ctx ? ctx->UseRotatedFrame(this) : true) || m_dAngle == 0;
}

double CKxRectParts::GetAngle() const
{
    return m_dAngle;
}

// Callers may write through this pointer and must then call Normalize, or the stored corners fall
// behind. The stored corners are handed out only while there are no turned ones.
DPoint* CKxRectParts::GetPoints()
{
    return m_pRotated ? m_pRotated.get() : m_pPoints.get();
}

bool CKxRectParts::CopyPointsToRotated()
{
    if (m_nPoints <= 0) {
        m_pRotated.reset();
        m_nRotated = 0;
        return false;
    }
    if (!m_pRotated || m_nRotated != m_nPoints) {
        m_pRotated = std::make_unique<DPoint[]>(static_cast<std::size_t>(m_nPoints));
        m_nRotated = m_nPoints;
    }
    std::copy(m_pPoints.get(), m_pPoints.get() + m_nPoints, m_pRotated.get());
    return true;
}

void CKxRectParts::RecalcRotated()
{
    if (!CopyPointsToRotated())
        return;
    Turn(m_dAngle, PointsBounds().CenterPoint(), m_pRotated.get(), m_nRotated);
}

// Expects turned corners that match m_dAngle. The order matters: turn back, store, sort so that
// the first corner has the smaller x and y, then rebuild the turned copy if asked. When the result
// is not finite, the rebuild is forced so that the turned copy returns to the kept corners.
void CKxRectParts::Normalize(bool recompute)
{
    if (m_pRotated && m_nRotated == m_nPoints) {
        std::vector<DPoint> upright(m_pRotated.get(), m_pRotated.get() + m_nPoints);
        DRect b;
        BoundingDRect(&b, m_pRotated.get(), m_nRotated);
        Turn(-m_dAngle, b.CenterPoint(), upright.data(), m_nPoints);
        // A scale or turn that overflowed keeps the corners the part had: it never stores a NaN.
        if (AllFinite(upright.data(), m_nPoints))
            std::copy(upright.begin(), upright.end(), m_pPoints.get());
        else
            recompute = true;
    }
    if (m_nPoints >= 2) {
        if (m_pPoints[1].x < m_pPoints[0].x)
            std::swap(m_pPoints[0].x, m_pPoints[1].x);
        if (m_pPoints[1].y < m_pPoints[0].y)
            std::swap(m_pPoints[0].y, m_pPoints[1].y);
    }
    if (recompute)
        RecalcRotated();
}

void CKxRectParts::GetQuad(DPoint out[4], double margin) const
{
    DRect b = PointsBounds();
    // The margin is added before turning, so it runs parallel to the part's own sides.
    if (margin != 0)
        b.Inflate(margin, margin);
    RectToQuad(b.left, b.top, b.right, b.bottom, out);
    Turn(m_dAngle, b.CenterPoint(), out, 4);
}

std::unique_ptr<CKxParts> CKxRectParts::Clone(bool) const
{
    // Makes exactly this class; a derived class needs its own override to keep its type and
    // fields.
    return std::make_unique<CKxRectParts>(*this);
}
