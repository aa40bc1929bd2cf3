/*
 * Keeps a Bezier curve's point array consistent while anchors are added, moved, removed or loaded.
 * Edits change the anchors first and then call RebuildControls, which recomputes the controls near
 * the changed anchor through SmoothAnchor and, on an open curve, SetEndControl. The array, its
 * point count and N must change together, because handles and controls are found by index
 * arithmetic on N. Library shapes keep their given controls and skip the rebuild.
 */
#include "parts/KxBezierParts.h"

#include "model/KxEventDefine.h"
#include "parts/KxImageItem.h"
#include "parts/PolyPartsShared.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "render/KxFDC.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

using platform::ArchiveException;

PV2_IMPLEMENT_SERIAL_VERSIONABLE(CKxBezierParts, CKxParts, 0)

namespace {

double Distance(const DPoint& a, const DPoint& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

bool SamePoint(const DPoint& a, const DPoint& b)
{
    // The comparison is exact: a point a hair away from the last anchor still adds a segment in
    // AddPoint.
    return a.x == b.x && a.y == b.y;
}

// Segment counts whose point array still fits an int.
constexpr int kMaxSegments = (INT_MAX - 4) / 3 - 1;

} // namespace

CKxBezierParts::CKxBezierParts(const CKxBezierParts& other)
    : CKxOutlineParts(other), m_nSegments(other.m_nSegments)
{
}

bool CKxBezierParts::IsValidLayout(int segments, int points)
{
    if (segments == 0)
        return points == 0 || points == 1;
    // The upper bound is tested before the product, so 3 * segments + 4 cannot overflow an int.
    return segments >= 1 && segments <= kMaxSegments && points == 3 * segments + 4;
}

// A smoothed control depends on its own anchor and the two beside it, so a change at b reaches the
// controls of b - 1, b and b + 1; an open curve's ends are redone each time.
void CKxBezierParts::RebuildControls(DPoint* p, int n, int b) const
{
    if (n <= 0 || b < 0 || b > n)
        return;
    // Two anchors give no chord to smooth along, so the controls sit on the end points and both
    // segments are straight.
    if (n == 1) {
        p[1] = p[0];
        p[2] = p[3];
        if (m_bClosed) {
            p[4] = p[0];
            p[5] = p[0];
        } else {
            p[4] = p[3];
            p[5] = p[6];
        }
        return;
    }
    SmoothAnchor(p, n, b - 1);
    SmoothAnchor(p, n, b);
    SmoothAnchor(p, n, b + 1);
    if (m_bClosed)
        return;
    // The end handles aim at the inner controls p[2] and p[3n - 2], so smoothing has to come
    // first.
    SetEndControl(p, n, 0);
    SetEndControl(p, n, n);
    p[3 * n + 1] = p[3 * n];
    p[3 * n + 2] = p[0];
}

void CKxBezierParts::SmoothAnchor(DPoint* p, int n, int a) const
{
    // On an open curve a = -1 still passes and smooths anchor n; RebuildControls then overwrites
    // both controls written there, 3n - 1 and 3n + 1.
    if (n <= 0 || !(m_bClosed || (a != 0 && a < n)))
        return;
    // Indices wrap around the closed curve: -1 means anchor n, and n + 1 falls through to anchor
    // 0, whose incoming control is 3n + 2 in the closing segment.
    int anchor, prev, next, before, after;
    if (a > 0 && a <= n) {
        anchor = 3 * a;
        prev = 3 * a - 3;
        next = 3 * a + 3;
        before = 3 * a - 1;
        after = 3 * a + 1;
    } else if (a < 0) {
        anchor = 3 * n;
        prev = 3 * n - 3;
        next = 0;
        before = 3 * n - 1;
        after = 3 * n + 1;
    } else {
        anchor = 0;
        prev = 3 * n;
        next = 3;
        before = 3 * n + 2;
        after = 1;
    }
    const DPoint A = p[anchor];
    const DPoint P = p[prev];
    const DPoint Q = p[next];
    const double tx = Q.x - P.x;
    const double ty = Q.y - P.y;
    const double length = std::hypot(tx, ty);
    // Neighbours at the same place give no direction and would divide by zero, so both controls
    // collapse onto the anchor.
    if (length == 0) {
        p[before] = A;
        p[after] = A;
        return;
    }
    // Each control lies half the distance to its neighbour away. With P (0,0), A (30,40) and Q
    // (60,0), both distances are 50 and the controls become (5,40) and (55,40).
    const double back = Distance(A, P) / 2 / length;
    const double ahead = Distance(Q, A) / 2 / length;
    p[before] = DPoint{A.x - tx * back, A.y - ty * back};
    p[after] = DPoint{A.x + tx * ahead, A.y + ty * ahead};
}

void CKxBezierParts::SetEndControl(DPoint* p, int n, int which) const
{
    if (m_bClosed || n <= 0)
        return;
    int anchor, neighbour, inner, control;
    if (which == 0) {
        anchor = 0;
        neighbour = 3;
        inner = 2;
        control = 1;
    } else if (which == n) {
        anchor = 3 * n;
        neighbour = 3 * n - 3;
        inner = 3 * n - 2;
        control = 3 * n - 1;
    } else {
        return;
    }
    const DPoint A = p[anchor];
    const DPoint I = p[inner];
    if (SamePoint(I, A)) {
        p[control] = I;
        return;
    }
    // The handle is a third of the anchor distance long: anchor (0,0), neighbour (30,0) and inner
    // control (0,20) give (0,10).
    const double reach = Distance(p[neighbour], A) / 3;
    const double toInner = Distance(A, I);
    p[control] = DPoint{A.x + (I.x - A.x) * reach / toInner, A.y + (I.y - A.y) * reach / toInner};
}

void CKxBezierParts::Serialize(platform::Archive& ar)
{
    SerializeHead(ar);
    if (ar.IsStoring()) {
        // An emptied part keeps its N until the next first anchor; stored, it must read back.
        ar.WriteInt(m_nPoints <= 1 ? 0 : m_nSegments);
    } else {
        const std::int32_t segments = ar.ReadInt();
        // Handles and control rules index the points by N; a pair that does not fit is a damaged record.
        if (!IsValidLayout(segments, m_nPoints))
            throw ArchiveException(ArchiveException::Cause::BadFormat,
                                   "a curve's point count does not fit its segment count");
        m_nSegments = segments;
    }
    SerializeTail(ar);
}

void CKxBezierParts::MoveHandle(CKxEventDefine*, int handle, double dx, double dy)
{
    if (m_bLocked)
        return;
    DPoint* p = GetPoints();
    if (m_nPoints == 1 && handle == 0) {
        p[0].x += dx;
        p[0].y += dy;
        return;
    }
    if (!HasSegments() || handle < 0 || handle > m_nSegments)
        return;
    p[3 * handle].x += dx;
    p[3 * handle].y += dy;
    // The closing copy must follow anchor 0, or the closing segment would end at the old place.
    if (handle == 0) {
        p[m_nPoints - 1].x += dx;
        p[m_nPoints - 1].y += dy;
    }
    RebuildControls(p, m_nSegments, handle);
}

void CKxBezierParts::AddPoint(double x, double y)
{
    if (m_nPoints == 0) {
        const DPoint first{x, y};
        SetStoredPoints(&first, 1);
        m_nSegments = 0;
        return;
    }
    if (!IsValidLayout(m_nSegments, m_nPoints) || m_nSegments >= kMaxSegments)
        return;
    const DPoint* old = GetPoints();
    // A double click repeats the last anchor and adds no segment.
    if (SamePoint(old[3 * m_nSegments], DPoint{x, y}))
        return;
    const int n = m_nSegments + 1;
    const int count = 3 * n + 4;
    std::unique_ptr<DPoint[]> p(new (std::nothrow) DPoint[static_cast<std::size_t>(count)]);
    if (!p)
        return;
    // The new anchor overwrites the old closing copy. Going from N = 1 to 2, the 7 old points are
    // copied, p[6] becomes the anchor and p[9] the new copy of anchor 0.
    std::copy(old, old + m_nPoints, p.get());
    p[3 * n] = DPoint{x, y};
    p[3 * n + 3] = p[0];
    m_pPoints = std::move(p);
    m_nPoints = count;
    m_nSegments = n;
    RebuildControls(m_pPoints.get(), n, n);
}

void CKxBezierParts::RemoveLastPoint(bool all)
{
    if (all || m_nPoints <= 1 || !HasSegments()) {
        FreePoints();
        return;
    }
    const int n = m_nSegments - 1;
    if (n == 0) {
        SetStoredPoints(m_pPoints.get(), 1);
        m_nSegments = 0;
        return;
    }
    // The last anchor's place takes the closing copy of anchor 0; the closing segment is rebuilt.
    m_pPoints[3 * n + 3] = m_pPoints[0];
    SetStoredPoints(m_pPoints.get(), 3 * n + 4);
    m_nSegments = n;
    RebuildControls(m_pPoints.get(), n, n);
}

int CKxBezierParts::ToggleClosed()
{
    m_bClosed = m_bClosed ? 0 : 1;
    // Rebuilding at N covers both ends of the curve, where the open and closed rules differ.
    if (HasSegments())
        RebuildControls(GetPoints(), m_nSegments, m_nSegments);
    return m_bClosed;
}

int CKxBezierParts::GetHandleCount(CKxEventDefine* ctx)
{
    if (ctx && !ctx->UseRotatedFrame(this))
        return 8;
    if (HasSegments())
        return m_nSegments + 1;
    return m_nPoints > 0 ? 1 : 0;
}

DPoint CKxBezierParts::GetHandlePos(CKxEventDefine* ctx, int handle)
{
    if (ctx && !ctx->UseRotatedFrame(this))
        return CKxParts::GetHandlePos(ctx, handle);
    // An index out of range answers the first point instead of reading past the array.
    if (handle < 0 || handle >= GetHandleCount(ctx))
        return m_nPoints > 0 ? GetPoints()[0] : DPoint{};
    return GetPoints()[3 * handle];
}

bool CKxBezierParts::IsDrawnClosed() const
{
    // With a single straight segment the closing one runs back along the same line and encloses no
    // area.
    return m_bClosed && m_nSegments > 1;
}

std::unique_ptr<CKxParts> CKxBezierParts::Clone(bool share) const
{
    std::unique_ptr<CKxOutlineParts> copy;
    try {
        copy.reset(new CKxBezierParts(*this));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return FinishClone(std::move(copy), share);
}

bool CKxBezierParts::MakePathInRect(platform::DeviceContext& dc, int left, int top, int right, int bottom)
{
    if (!HasSegments())
        return false;
    std::vector<POINT> mapped(static_cast<std::size_t>(m_nPoints));
    // Mapping comes before BeginPath, so a failure leaves no path open on dc.
    if (!MapPointsToRect(GetPoints(), m_nPoints, left, top, right, bottom, mapped.data()))
        return false;
    dc.BeginPath();
    dc.PolyBezier(mapped.data(), m_nPoints);
    dc.CloseFigure();
    dc.EndPath();
    return true;
}

bool CKxBezierParts::SetLibraryShape(const POINT* points, int n, std::int32_t closed)
{
    if (!points || n < 4 || (n - 1) % 3 != 0)
        return false;
    // n is 3k + 1, so n / 3 is k. Ten closed points give N = 2 and already fill 3N + 4; seven open
    // points also give N = 2 and need three more.
    const int segments = closed ? n / 3 - 1 : n / 3;
    if (segments < 1 || segments > kMaxSegments)
        return false;
    std::vector<DPoint> converted;
    converted.reserve(static_cast<std::size_t>(3 * segments + 4));
    for (int i = 0; i < n; ++i)
        converted.push_back(DPoint{double(points[i].x), double(points[i].y)});
    if (!closed) {
        // The closing segment of an open curve is straight and never drawn.
        converted.push_back(converted[static_cast<std::size_t>(n - 1)]);
        converted.push_back(converted[0]);
        converted.push_back(converted[0]);
    }
    SetStoredPoints(converted.data(), static_cast<int>(converted.size()));
    m_nSegments = segments;
    m_bClosed = closed;
    m_bLibraryShape = 1;
    return true;
}
