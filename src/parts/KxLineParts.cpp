/*
 * Implements a part that is one straight segment between two stored points, with a line style and
 * optional arrowheads. Most transforms and feedback go directly to the CKxParts versions, so the
 * points themselves move and the rectangle base's angle is not used to turn them. Normalize resets
 * that angle and refreshes the rotated copy of the points, while the line's real direction is
 * worked out from the points on demand. Drawing passes through DrawPartComposited with the part
 * acting as its own cache, matched on angle, flip and both style records.
 */
#include "parts/KxLineParts.h"

#include "model/KxEventDefine.h"
#include "model/ViewHost.h"
#include "parts/PartRenderCache.h"
#include "parts/PolyPartsShared.h"
#include "parts/StockParamLineParts.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Region.h"
#include "render/KxFDC.h"
#include "render/RenderCache.h"
#include "render/Screen.h"

#include <algorithm>
#include <new>
#include <numbers>

PV2_IMPLEMENT_SERIAL_VERSIONABLE(CKxLineParts, CKxRectParts, 0)

namespace {

// Smallest arrowhead base, in document units, however thin the line.
constexpr double kArrowBase = 5.0;

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// Puts a colour back when the drawing ends, however it ends.
class ColourRestore
{
public:
    // Keeps a reference, so the colour has to outlive this object.
    explicit ColourRestore(COLORREF& colour) : m_colour(colour), m_saved(colour) {}
    ~ColourRestore() { m_colour = m_saved; }
    ColourRestore(const ColourRestore&) = delete;
    ColourRestore& operator=(const ColourRestore&) = delete;

private:
    COLORREF& m_colour;
    COLORREF m_saved;
};

} // namespace

CKxLineParts::CKxLineParts()
{
    // The null stands for the fill record, which a line does not have.
    SetDefaultStyles(&m_line, &m_arrow, nullptr);
    Normalize(true);
}

// The compositing base is built afresh rather than copied, so the new line does not take over the
// drawing state of its source.
CKxLineParts::CKxLineParts(const CKxLineParts& other)
    : CKxRectParts(other), CompositedDrawing(), m_line(other.m_line), m_arrow(other.m_arrow)
{
}

CKxLineParts::~CKxLineParts() = default;

void CKxLineParts::Serialize(platform::Archive& ar)
{
    CKxRectParts::Serialize(ar);
    if (ar.IsStoring()) {
        WriteLineStyle(ar, m_line);
        WriteArrowStyle(ar, m_arrow);
        return;
    }
    ReadLineStyle(ar, m_line);
    ReadArrowStyle(ar, m_arrow);
    // The stored angle is kept as read, so that a loaded line stores the same bytes again.
    const double angle = m_dAngle;
    // Needed to bring the rotated copy in step with the points just read, but it also zeroes the
    // angle, hence the save before it and the restore after it.
    Normalize(false);
    m_dAngle = angle;
    // An image drawn before loading belongs to the old points and styles.
    m_drawImage.Clear();
}

void CKxLineParts::Scale(CKxEventDefine* ctx, double sx, double sy, double ox, double oy)
{
    CKxParts::Scale(ctx, sx, sy, ox, oy);
}

void CKxLineParts::MoveHandle(CKxEventDefine* ctx, int handle, double dx, double dy)
{
    CKxParts::MoveHandle(ctx, handle, dx, dy);
}

void CKxLineParts::Rotate(double degrees, const DPoint* centre)
{
    CKxParts::Rotate(degrees, centre);
}

bool CKxLineParts::SetAngle(double degrees)
{
    if (m_bLocked || m_nPoints < 2)
        return false;
    // The middle is taken once, before any turning, and serves both rotations, so the line keeps
    // its centre and its length. For (0,0) to (10,0) set to 90 degrees, the centre is (5,0), the
    // first turn is by 0, and the ends finish at x = 5, five units either side of the centre.
    const DPoint c = PointsBounds().CenterPoint();
    const double current = SegmentAngle(m_pPoints[0].x, m_pPoints[0].y, m_pPoints[1].x, m_pPoints[1].y);
    RotatePoints(-current, c, m_pPoints.get(), 2);
    RotatePoints(Radians(degrees), c, m_pPoints.get(), 2);
    Normalize(true);
    return true;
}

void CKxLineParts::Flip(CKxEventDefine* ctx, bool horizontal)
{
    CKxParts::Flip(ctx, horizontal);
}

void CKxLineParts::AddPoint(double x, double y)
{
    // Both ends start at the same spot, giving a line of no length that replaces whatever points
    // were there.
    const DPoint ends[2] = {DPoint{x, y}, DPoint{x, y}};
    SetStoredPoints(ends, 2);
    Normalize(true);
}

// Takes nothing away, even when asked to remove all, so the pair of points stays.
void CKxLineParts::RemoveLastPoint(bool) {}

int CKxLineParts::GetHandleCount(CKxEventDefine*)
{
    return 2;
}

DPoint CKxLineParts::GetHandlePos(CKxEventDefine*, int handle)
{
    if (m_nPoints <= 0)
        return DPoint{};
    // An index outside the range is pulled to the nearest end: with two points, handle 7 gives the
    // end and handle -1 the start.
    return m_pPoints[std::clamp(handle, 0, m_nPoints - 1)];
}

bool CKxLineParts::ConstrainsToAxis() const
{
    return true;
}

bool CKxLineParts::IsRotated() const
{
    // The slant lives in the points, so there is no separate rotation to report, whatever
    // direction the line has.
    return false;
}

void CKxLineParts::Invalidate(CKxEventDefine* ctx, bool)
{
    InvalidateOuterQuad(*this, ctx);
}

void CKxLineParts::DrawScaleFeedback(CKxEventDefine* ctx, double sx, double sy, double ox, double oy)
{
    CKxParts::DrawScaleFeedback(ctx, sx, sy, ox, oy);
}

void CKxLineParts::DrawHandleFeedback(CKxEventDefine* ctx, int handle, double dx, double dy)
{
    CKxParts::DrawHandleFeedback(ctx, handle, dx, dy);
}

void CKxLineParts::DrawRotateFeedback(CKxEventDefine* ctx, double degrees)
{
    CKxParts::DrawRotateFeedback(ctx, degrees);
}

void CKxLineParts::Draw(platform::DeviceContext& dc, CKxEventDefine* ctx)
{
    if (m_nPoints < 2)
        return;
    // Must come before the colour is changed. The print colour is written into m_line itself
    // because the drawing callback and the style snapshots read that member, so a cache comparison
    // made during printing sees the adjusted colour.
    ColourRestore restore(m_line.color);
    if (dc.IsPrinting())
        m_line.color = ApplyGamma(m_line.color);
    const DPoint start = m_pPoints[0];
    const DPoint end = m_pPoints[1];
    // Softness is passed at a quarter of its value, where CKxPolyParts passes it whole: 40 becomes
    // 10 here.
    DrawPartComposited(
        *this, *this, dc, ctx, false,
        [&](CKxFDC& fdc) {
            fdc.SetStyles(&m_line, &m_arrow, nullptr, nullptr, nullptr);
            fdc.DrawLine(start.x, start.y, end.x, end.y);
        },
        50, m_nSoftness / 4);
}

void CKxLineParts::DrawOutline(platform::DeviceContext& dc, const DPoint* rubber)
{
    CKxParts::DrawOutline(dc, rubber);
}

bool CKxLineParts::CanScaleFreely(CKxEventDefine*)
{
    return true;
}

double CKxLineParts::GetAngle() const
{
    if (m_nPoints < 2)
        return 0.0;
    const double radians = SegmentAngle(m_pPoints[0].x, m_pPoints[0].y, m_pPoints[1].x, m_pPoints[1].y);
    return NormalizeDegrees(radians * 180.0 / std::numbers::pi);
}

DPoint* CKxLineParts::GetPoints()
{
    return m_pPoints.get();
}

void CKxLineParts::RecalcRotated() {}

void CKxLineParts::Normalize(bool)
{
    // The flag is ignored: the angle is zeroed either way, and the rotated points become a plain
    // copy of the stored ones.
    m_dAngle = 0.0;
    CopyPointsToRotated();
}

void CKxLineParts::GetQuad(DPoint out[4], double margin) const
{
    CKxParts::GetQuad(out, margin);
}

void CKxLineParts::HitQuad(CKxEventDefine* ctx, DPoint quad[4])
{
    // Without a context there is no handle size to grow by, so the shape falls back to the quad
    // with no margin.
    if (!ctx || m_nPoints < 2) {
        GetQuad(quad, 0);
        return;
    }
    const DPoint h = ctx->GetHandleSize(this);
    const DPoint c = PointsBounds().CenterPoint();
    const double a = SegmentAngle(m_pPoints[0].x, m_pPoints[0].y, m_pPoints[1].x, m_pPoints[1].y);
    DPoint ends[2] = {m_pPoints[0], m_pPoints[1]};
    RotatePoints(-a, c, ends, 2);
    // Turning by -a has laid the segment flat with the start on the left, so subtracting at the
    // start and adding at the end both grow the box outwards. With 4 by 4 handles, (0,0) to (10,0)
    // becomes a box from (-6,-6) to (16,6), which also gives a line of no length an area to hit.
    RectToQuad(ends[0].x - 1.5 * h.x, ends[0].y - 1.5 * h.y, ends[1].x + 1.5 * h.x, ends[1].y + 1.5 * h.y,
               quad);
    RotatePoints(a, c, quad, 4);
}

bool CKxLineParts::CreateRegion(platform::Region& region, CKxEventDefine* ctx, bool toDevice)
{
    DPoint quad[4];
    HitQuad(ctx, quad);
    POINT corners[4];
    for (int i = 0; i < 4; ++i) {
        // Conversion comes before truncation, so that fractions are dropped in device units;
        // without it the corners stay in document units.
        if (ctx && toDevice)
            ctx->LPtoDP(&quad[i]);
        corners[i] = POINT{TruncToInt(quad[i].x), TruncToInt(quad[i].y)};
    }
    return region.CreatePolygonRgn(corners, 4, WINDING);
}

void CKxLineParts::GetOuterQuad(DPoint out[4], double margin) const
{
    // Slightly more than half the width on each side: a width of 10 gives 6 rather than 5.
    double stroke = 0.6 * m_line.width;
    if (m_arrow.ends != 0) {
        // The arrowhead allowance scales with the line width but has a floor. A width of 2 in mode
        // 2 gives 1.2 + 3 * 5 = 16.2, while mode 3 adds the stored length unscaled.
        const double base = std::max(m_line.width, kArrowBase);
        switch (m_arrow.lengthMode) {
        case 0:
            stroke += base;
            break;
        case 2:
            stroke += 3.0 * base;
            break;
        case 3:
            stroke += m_arrow.length;
            break;
        default:
            stroke += 2.0 * base;
            break;
        }
    }
    GetQuad(out, std::max(stroke, margin));
}

std::unique_ptr<CKxParts> CKxLineParts::Clone(bool) const
{
    // The share flag has no effect, since a line holds no image item.
    return std::make_unique<CKxLineParts>(*this);
}

void CKxLineParts::ResetShape() {}

bool CKxLineParts::GetAttribute(int kind, void* data, int)
{
    return data && GetStrokeAttribute(kind, data, m_line, &m_arrow);
}

bool CKxLineParts::SetAttribute(int kind, const void* data, const void*)
{
    return data && SetStrokeAttribute(kind, data, m_line, m_arrow);
}

CScreen* CKxLineParts::FindCachedScreen(int width, int height)
{
    const CStockParamRectParts rotation(m_dAngle, m_wFlip);
    auto sameStyles = [this](const CStockParam* stored) {
        // A snapshot of another type makes the cast null and counts as no match, so the cached
        // picture is not used.
        const auto* styles = dynamic_cast<const CStockParamLineParts*>(stored);
        return styles && styles->Matches(m_line, m_arrow);
    };
    return FindPartRendering(*this, width, height, SnapshotEquals(rotation), sameStyles);
}

BOOL CKxLineParts::StoreRenderCache(const CScreen& screen, int width, int height)
{
    // These two snapshots must cover the same values that FindCachedScreen compares. The
    // non-throwing new turns a shortage of memory into a null snapshot handed to
    // StorePartRendering.
    return StorePartRendering(
        *this, screen, width, height,
        std::unique_ptr<CStockParamRectParts>(new (std::nothrow) CStockParamRectParts(m_dAngle, m_wFlip)),
        std::unique_ptr<CStockParamLineParts>(new (std::nothrow) CStockParamLineParts(m_line, m_arrow)));
}
