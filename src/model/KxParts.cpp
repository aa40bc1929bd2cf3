/*
 * Holds the base part: an owned array of document points with lock, visibility and appearance
 * values, and default behaviour that derived parts override. Scale, MoveHandle, Move and Rotate
 * share one pattern: refuse when locked, change the points in place, then call the Normalize hook.
 * Hit tests and repainting take their shape from GetQuad through CreateRegion and fall back on the
 * plain bounds of the points when no region can be made. Handles follow the context, being either
 * the points themselves or eight places on the upright box. Feedback methods work on copies, so a
 * drag leaves the part unchanged until a transform is applied.
 */
#include "model/KxParts.h"

#include "model/KxEventDefine.h"
#include "model/KxPartsContainer.h"
#include "model/ViewHost.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Region.h"
#include "records/StyleRecords.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using platform::ArchiveObject;

PV2_IMPLEMENT_SERIAL_VERSIONABLE(CKxParts, ArchiveObject, 0)

namespace {

// A context without an answer of its own behaves like the base context, which edits every part by its
// own frame.
bool RotatedFrame(CKxEventDefine* ctx, CKxParts* part)
{
    return ctx ? ctx->UseRotatedFrame(part) : true;
}

POINT TruncPoint(const DPoint& p)
{
    return POINT{TruncToInt(p.x), TruncToInt(p.y)};
}

void UprightQuad(DPoint quad[4])
{
    // The box is complete before the quad is overwritten. Afterwards corner 0 holds left and top
    // and corner 2 right and bottom, which GetHandlePos relies on.
    DRect b;
    BoundingDRect(&b, quad, 4);
    RectToQuad(b.left, b.top, b.right, b.bottom, quad);
}

} // namespace

CKxParts::CKxParts() = default;

CKxParts::CKxParts(const CKxParts& other)
    : platform::ArchiveObject(other), m_bLocked(other.m_bLocked), m_bNoPrint(other.m_bNoPrint),
      m_wFlags(other.m_wFlags), m_pContainer(other.m_pContainer), m_nTransparency(other.m_nTransparency),
      m_nSoftness(other.m_nSoftness), m_nHandleState(other.m_nHandleState)
{
    // The points get an array of their own. The container link is copied along, but the parent
    // group is not, so a copy belongs to no group until it is added to one.
    SetStoredPoints(other.m_pPoints.get(), other.m_nPoints);
}

CKxParts::~CKxParts() = default;

CKxParts* CKxParts::GetRootGroup() const
{
    // A part outside any group answers null, not itself. For a part in group A that lies in group
    // B the answer is B.
    CKxParts* group = m_pParentGroup;
    while (group && group->m_pParentGroup)
        group = group->m_pParentGroup;
    return group;
}

COLORREF CKxParts::MapColor(const ColorMap& pairs, COLORREF color)
{
    // The first match wins and its result is not mapped again: with red to blue and blue to green,
    // red becomes blue.
    for (const auto& [from, to] : pairs) {
        if (from == color)
            return to;
    }
    return color;
}

void CKxParts::SetStoredPoints(const DPoint* points, int count)
{
    if (count <= 0 || !points) {
        m_pPoints.reset();
        m_nPoints = 0;
        return;
    }
    // The copy is made before the old array is released, so points may lie in this part's own
    // array, as RemoveLastPoint passes it.
    auto copy = std::make_unique<DPoint[]>(static_cast<std::size_t>(count));
    std::copy(points, points + count, copy.get());
    m_pPoints = std::move(copy);
    m_nPoints = count;
}

DRect CKxParts::PointsBounds() const
{
    DRect b;
    BoundingDRect(&b, m_pPoints.get(), m_nPoints);
    return b;
}

void CKxParts::Serialize(platform::Archive& ar)
{
    if (ar.IsStoring()) {
        // The order and width of these fields are the file format; the reading half must follow
        // them step by step.
        ar.WriteDword(static_cast<std::uint32_t>(m_nPoints));
        for (int i = 0; i < m_nPoints; ++i)
            WriteDPoint(ar, m_pPoints[i]);
        ar.WriteDword(static_cast<std::uint32_t>(m_bLocked));
        ar.WriteDword(static_cast<std::uint32_t>(m_bNoPrint));
        WriteIntPair(ar, m_nTransparency, m_nSoftness);
        ar.WriteWord(m_wFlags);
        ar.WriteDword(static_cast<std::uint32_t>(m_nHandleState));
        return;
    }
    // The old points go first, so an exception during reading leaves a part with no points rather
    // than a count that does not fit its array.
    m_pPoints.reset();
    m_nPoints = 0;
    const std::uint32_t count = ar.ReadDword();
    // A damaged count must not allocate more than the file can hold.
    ar.CheckRemaining(count, sizeof(DPoint));
    if (count > 0) {
        // The array is filled locally and taken over once it is complete, so a record that breaks
        // off leaves no half-read points behind.
        auto points = std::make_unique<DPoint[]>(count);
        for (std::uint32_t i = 0; i < count; ++i)
            ReadDPoint(ar, &points[i]);
        m_pPoints = std::move(points);
        m_nPoints = static_cast<int>(count);
    }
    m_bLocked = ar.ReadInt();
    m_bNoPrint = ar.ReadInt();
    ReadIntPair(ar, m_nTransparency, m_nSoftness);
    m_wFlags = ar.ReadWord();
    m_nHandleState = ar.ReadInt();
}

void CKxParts::FreePoints()
{
    m_pPoints.reset();
    m_nPoints = 0;
}

void CKxParts::Scale(CKxEventDefine*, double sx, double sy, double ox, double oy)
{
    if (m_bLocked)
        return;
    // Mind the order of arguments: ScalePoints takes the centre first and the factors last.
    ScalePoints(ox, oy, GetPoints(), sx, sy);
    Normalize(true);
}

void CKxParts::MoveHandle(CKxEventDefine*, int handle, double dx, double dy)
{
    if (m_bLocked)
        return;
    // A number outside the points moves nothing, but Normalize still runs.
    if (handle >= 0 && handle < m_nPoints) {
        DPoint& p = GetPoints()[handle];
        p.x += dx;
        p.y += dy;
    }
    Normalize(true);
}

void CKxParts::Move(double dx, double dy)
{
    if (m_bLocked)
        return;
    DPoint* points = GetPoints();
    for (int i = 0; i < m_nPoints; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    Normalize(true);
}

void CKxParts::Rotate(double degrees, const DPoint* centre)
{
    if (m_bLocked)
        return;
    if (m_nPoints > 1) {
        // The default centre is the middle of the bounds, not the average of the points: x values
        // 0, 0 and 100 turn about 50.
        const DPoint c = centre ? *centre : PointsBounds().CenterPoint();
        RotatePoints(degrees * std::numbers::pi / 180.0, c, GetPoints(), m_nPoints);
    }
    Normalize(true);
}

bool CKxParts::SetAngle(double)
{
    return false;
}

void CKxParts::MakeSquare()
{
    DPoint quad[4];
    GetQuad(quad, 0);
    DRect b;
    BoundingDRect(&b, quad, 4);
    // The longer side shrinks to the shorter one with left and top fixed: a box of 200 by 100 is
    // scaled by 0.5 across and becomes 100 by 100. Each divisor is the longer side, so it is above
    // zero once the empty box is dealt with.
    const double w = b.right - b.left;
    const double h = b.bottom - b.top;
    // A box without width and height keeps its shape (the all-zero box included) instead of dividing by 0.
    if (w == 0 && h == 0)
        Scale(nullptr, 1, 1, b.left, b.top);
    else if (h > w)
        Scale(nullptr, 1, w / h, b.left, b.top);
    else
        Scale(nullptr, h / w, 1, b.left, b.top);
}

bool CKxParts::SetSize(double, double, CKxEventDefine*)
{
    return false;
}

void CKxParts::FitAspect(int, const DPoint*) {}

void CKxParts::Flip(CKxEventDefine* ctx, bool horizontal)
{
    // A factor of -1 mirrors about the middle: with the centre at 150, a point at 100 goes to 200.
    // Because the work is done by Scale, a locked part stays as it is.
    const DPoint c = PointsBounds().CenterPoint();
    if (horizontal)
        Scale(ctx, -1, 1, c.x, c.y);
    else
        Scale(ctx, 1, -1, c.x, c.y);
}

void CKxParts::AdjustHandleDrag(CKxEventDefine*, UINT, int*, DPoint*, DPoint) {}

void CKxParts::AddPoint(double x, double y)
{
    // Each call allocates a new array, so a pointer obtained earlier from GetPoints is no longer
    // valid. The lock is not tested here.
    auto points = std::make_unique<DPoint[]>(static_cast<std::size_t>(m_nPoints) + 1);
    std::copy(m_pPoints.get(), m_pPoints.get() + m_nPoints, points.get());
    points[m_nPoints] = DPoint{x, y};
    m_pPoints = std::move(points);
    ++m_nPoints;
}

void CKxParts::RemoveLastPoint(bool all)
{
    // Removing the last remaining point goes through the virtual FreePoints, so a derived part can
    // release what belongs to its points.
    if (all || m_nPoints <= 1) {
        FreePoints();
        return;
    }
    SetStoredPoints(m_pPoints.get(), m_nPoints - 1);
}

int CKxParts::ToggleClosed()
{
    return 0;
}

bool CKxParts::BeginEdit(CKxPartsContainer*, CKxEventDefine*)
{
    // False tells the caller that this part has no editor.
    return false;
}

void CKxParts::FocusEdit(CKxPartsContainer*) {}

CKxPartsContainer* CKxParts::EndEdit(CKxPartsContainer* container)
{
    // The container's edit entry is cleared whichever part it names, and the container comes back
    // as it was passed in.
    if (container && container->GetEditPart())
        container->SetEditPart(nullptr);
    return container;
}

void CKxParts::CancelEdit(CKxPartsContainer*) {}

void CKxParts::MoveEditor(CKxPartsContainer*, CKxEventDefine*) {}

int CKxParts::GetHandleCount(CKxEventDefine* ctx)
{
    // With the rotated frame each point is a handle, so the count changes as points are added;
    // otherwise it is the eight places of the upright box.
    return RotatedFrame(ctx, this) ? m_nPoints : 8;
}

DPoint CKxParts::GetHandlePos(CKxEventDefine* ctx, int handle)
{
    if (RotatedFrame(ctx, this)) {
        // A handle number beyond the points answers the first point rather than reading past the array.
        if (m_nPoints == 0)
            return DPoint{};
        return GetPoints()[handle >= 0 && handle < m_nPoints ? handle : 0];
    }
    // The numbers run round the box from left top, corners even and edge middles odd, so opposite
    // handles are four apart: 1 is the top middle and 5 the bottom middle. Any other number gives
    // the left top corner.
    DPoint quad[4];
    GetQuad(quad, 0);
    UprightQuad(quad);
    const double l = quad[0].x, t = quad[0].y, r = quad[2].x, b = quad[2].y;
    const double mx = (l + r) / 2, my = (t + b) / 2;
    switch (handle) {
    case 1:
        return DPoint{mx, t};
    case 2:
        return DPoint{r, t};
    case 3:
        return DPoint{r, my};
    case 4:
        return DPoint{r, b};
    case 5:
        return DPoint{mx, b};
    case 6:
        return DPoint{l, b};
    case 7:
        return DPoint{l, my};
    default:
        return DPoint{l, t};
    }
}

bool CKxParts::HitHandle(double x, double y, int* handle, CKxEventDefine* ctx)
{
    if (IsLocked() || !ctx)
        return false;
    // Where handles overlap, the one with the highest number is found first. When none is hit, the
    // caller's handle variable keeps its value.
    for (int n = GetHandleCount(ctx) - 1; n >= 0; --n) {
        const DRect r = ctx->GetHandleRect(this, n);
        // The right and bottom edges do not count: a square from 10 to 16 takes 10 but not 16.
        if (r.left <= x && x < r.right && r.top <= y && y < r.bottom) {
            if (handle)
                *handle = n;
            return true;
        }
    }
    return false;
}

bool CKxParts::IntersectsRect(const DRect& rect, CKxEventDefine* ctx, bool contain)
{
    platform::Region region;
    // The region stays in document units, like rect. With a context it is wider than the part by
    // the handle margin, so a rectangle can touch it slightly outside the part.
    const bool haveRegion = CreateRegion(region, ctx, false);
    const CRect r = DRectToRect(rect);
    const DRect bounds = PointsBounds();
    if (!contain) {
        if (haveRegion)
            return region.RectInRegion(r);
        // Without a region the bounds decide, and an overlap without width or height is no hit.
        DRect common;
        common.Intersect(bounds, rect);
        return common.right - common.left != 0 && common.bottom - common.top != 0;
    }
    if (haveRegion) {
        // The part is contained when cutting its region with the rectangle takes nothing away,
        // that is, when the common region equals the part's own.
        platform::Region rectRegion;
        rectRegion.CreateRectRgnIndirect(r);
        platform::Region common;
        // Only a part whose own region is a rectangle can count as contained.
        return common.CombineRgn(rectRegion, region, RGN_AND) == SIMPLEREGION && common.EqualRgn(region);
    }
    DRect common;
    // The same test on plain bounds: the overlap must be the whole of them.
    common.Intersect(bounds, rect);
    return common.IsEqual(bounds);
}

bool CKxParts::HitTest(double x, double y, CKxEventDefine* ctx)
{
    platform::Region region;
    // With a context the area includes the handle margin, so a click just beside a thin part still
    // finds it.
    if (CreateRegion(region, ctx, false))
        return region.PtInRegion(TruncToInt(x), TruncToInt(y));
    return DRectToRect(PointsBounds()).PtInRect(POINT{TruncToInt(x), TruncToInt(y)});
}

DPoint CKxParts::GetOppositeHandle(CKxEventDefine* ctx, int handle)
{
    const int n = GetHandleCount(ctx);
    // This guards the modulo below against a part without handles.
    if (n <= 0)
        return GetHandlePos(ctx, handle);
    // Half the count further round is the opposite side: with 8 handles, 6 leads to 2; with 4, 3
    // leads to 1.
    return GetHandlePos(ctx, (handle + n / 2) % n);
}

bool CKxParts::IsFreehand() const
{
    return false;
}

bool CKxParts::ConstrainsToAxis() const
{
    return false;
}

bool CKxParts::CanFlip() const
{
    return true;
}

bool CKxParts::IsFreeForm() const
{
    return false;
}

bool CKxParts::IsRotated() const
{
    return false;
}

bool CKxParts::AppliesFinalDrag() const
{
    return true;
}

bool CKxParts::InCreationStage(int)
{
    return false;
}

bool CKxParts::EditsAfterCreate() const
{
    return false;
}

bool CKxParts::IsEmpty() const
{
    return false;
}

bool CKxParts::CanResetRatio() const
{
    return true;
}

bool CKxParts::SelectsAfterCreate() const
{
    return true;
}

bool CKxParts::IsExclusiveSelection() const
{
    // DrawSelectionOutline leaves out a part that answers true here.
    return false;
}

bool CKxParts::IsVisible() const
{
    return (m_wFlags & KXPARTS_HIDDEN) == 0;
}

void CKxParts::SetVisible(bool visible)
{
    // The complement is an int, hence the cast back to WORD. The other flag bits stay as they are,
    // and the whole word is stored in the file.
    if (visible)
        m_wFlags &= static_cast<WORD>(~KXPARTS_HIDDEN);
    else
        m_wFlags |= KXPARTS_HIDDEN;
}

int CKxParts::IsLocked() const
{
    return m_bLocked;
}

void CKxParts::SetLocked(int locked)
{
    // The lock stops the four transforms and HitHandle. AddPoint, RemoveLastPoint and
    // SetStoredPoints work regardless of it.
    m_bLocked = locked;
}

bool CKxParts::IsDateDependent() const
{
    return false;
}

void CKxParts::Invalidate(CKxEventDefine* ctx, bool)
{
    ViewHost* view = ctx ? ctx->GetView() : nullptr;
    if (!view)
        return;
    platform::Region region;
    // The view repaints in device units, so the region is asked for converted. It includes the
    // handle margin, so handles around the part are repainted too.
    if (CreateRegion(region, ctx, true)) {
        view->InvalidateRgn(region, true);
        return;
    }
    // The fallback covers the bounds alone, without the handle margin.
    DRect r = PointsBounds();
    ctx->RectToDevice(&r);
    const CRect device = DRectToRect(r);
    view->InvalidateRect(&device, true);
}

void CKxParts::DrawHandles(platform::DeviceContext& dc, CKxEventDefine* ctx, CKxPartsContainer* container,
                           int flag)
{
    // The context can switch handles off altogether; otherwise its virtual DrawHandles decides how
    // they look.
    if (!ctx || ctx->GetNoHandles())
        return;
    ctx->DrawHandles(dc, this, container, flag);
}

void CKxParts::DrawFeedbackPolyline(CKxEventDefine* ctx, const DPoint* points, int count, bool closed)
{
    if (!ctx || count <= 0)
        return;
    // DrawFeedback runs the function before it returns, so capturing the arguments by reference is
    // enough.
    ctx->DrawFeedback(DPoint{}, [&](platform::DeviceContext& dc) {
        std::vector<POINT> line;
        // One place more than the count leaves room for the closing point.
        line.reserve(static_cast<std::size_t>(count) + 1);
        for (int i = 0; i < count; ++i)
            line.push_back(TruncPoint(points[i]));
        // Polyline does not close a figure by itself, so the first point is repeated. The test on
        // count above guarantees that there is one.
        if (closed)
            line.push_back(line.front());
        dc.Polyline(line.data(), static_cast<int>(line.size()));
    });
}

void CKxParts::DrawScaleFeedback(CKxEventDefine* ctx, double sx, double sy, double ox, double oy)
{
    if (m_nPoints <= 0)
        return;
    const DPoint* points = GetPoints();
    std::vector<DPoint> copy(points, points + m_nPoints);
    // ScalePoints walks as many entries as the part has points, so the copy must have that size.
    ScalePoints(ox, oy, copy.data(), sx, sy);
    DrawFeedbackPolyline(ctx, copy.data(), m_nPoints, false);
}

void CKxParts::DrawHandleFeedback(CKxEventDefine* ctx, int handle, double dx, double dy)
{
    // MoveHandle ignores the same numbers, so no feedback appears for a drag that would change
    // nothing.
    if (handle < 0 || handle >= m_nPoints)
        return;
    const DPoint* points = GetPoints();
    std::vector<DPoint> copy(points, points + m_nPoints);
    copy[static_cast<std::size_t>(handle)].x += dx;
    copy[static_cast<std::size_t>(handle)].y += dy;
    DrawFeedbackPolyline(ctx, copy.data(), m_nPoints, false);
}

void CKxParts::DrawRotateFeedback(CKxEventDefine* ctx, double degrees)
{
    if (m_nPoints <= 1)
        return;
    const DPoint* points = GetPoints();
    std::vector<DPoint> copy(points, points + m_nPoints);
    DRect b;
    BoundingDRect(&b, copy.data(), m_nPoints);
    // The centre is the one Rotate uses when it gets none, so feedback and result agree.
    RotatePoints(degrees * std::numbers::pi / 180.0, b.CenterPoint(), copy.data(), m_nPoints);
    DrawFeedbackPolyline(ctx, copy.data(), m_nPoints, false);
}

void CKxParts::Draw(platform::DeviceContext& dc, CKxEventDefine*)
{
    // The hidden flag counts on screen only; on paper the part is drawn.
    if (!IsVisible() && !dc.IsPrinting())
        return;
    if (m_nPoints < 1)
        return;
    dc.MoveTo(TruncToInt(m_pPoints[0].x), TruncToInt(m_pPoints[0].y));
    for (int i = 1; i < m_nPoints; ++i)
        dc.LineTo(TruncToInt(m_pPoints[i].x), TruncToInt(m_pPoints[i].y));
}

void CKxParts::DrawOutline(platform::DeviceContext& dc, const DPoint* rubber)
{
    if (m_nPoints < 1)
        return;
    const DPoint* points = GetPoints();
    dc.MoveTo(TruncToInt(points[0].x), TruncToInt(points[0].y));
    for (int i = 1; i < m_nPoints; ++i)
        dc.LineTo(TruncToInt(points[i].x), TruncToInt(points[i].y));
    // The extra line runs from the last point to the given position. To erase an inverting
    // outline, the caller must pass the same position again.
    if (rubber)
        dc.LineTo(TruncToInt(rubber->x), TruncToInt(rubber->y));
}

bool CKxParts::CanScaleFreely(CKxEventDefine* ctx)
{
    // Editing by its own frame lets a part stretch each axis separately; in the upright frame
    // GetOutline swaps its quad for the bounding box.
    return RotatedFrame(ctx, this);
}

double CKxParts::GetAngle() const
{
    return 0.0;
}

// The array must hold at least as many entries as the part has points, since no count is passed.
// The centre stays in place: with ox 100 and sx 2, an x of 130 becomes 160.
void CKxParts::ScalePoints(double ox, double oy, DPoint* points, double sx, double sy)
{
    if (!points)
        return;
    for (int i = 0; i < m_nPoints; ++i) {
        points[i].x = ox + sx * (points[i].x - ox);
        points[i].y = oy + sy * (points[i].y - oy);
    }
}

DPoint* CKxParts::GetPoints()
{
    // The part keeps ownership. The pointer is null without points and becomes invalid when the
    // array is replaced or freed.
    return m_pPoints.get();
}

// A hook for parts whose stored points derive from other data, such as the group.
void CKxParts::RecalcRotated() {}

// A hook that runs after each transform of an unlocked part, even when no point was changed.
void CKxParts::Normalize(bool) {}

void CKxParts::GetQuad(DPoint out[4], double margin) const
{
    // The bounds are a copy, so widening them leaves the points alone.
    DRect b = PointsBounds();
    if (margin != 0)
        b.Inflate(margin, margin);
    RectToQuad(b.left, b.top, b.right, b.bottom, out);
}

bool CKxParts::CreateRegion(platform::Region& region, CKxEventDefine* ctx, bool toDevice)
{
    DPoint quad[4];
    if (ctx) {
        // The margin is one and a half times the half side of a handle, so 4 gives 6 on every
        // side; the horizontal size serves both axes. The quad is widened while still in document
        // units and converted afterwards.
        const DPoint s = ctx->GetHandleSize(this);
        GetQuad(quad, 1.5 * s.x);
        if (!ctx->UseRotatedFrame(this))
            UprightQuad(quad);
        if (toDevice) {
            for (DPoint& p : quad)
                ctx->LPtoDP(&p);
        }
    } else {
        // Without a context there is no margin and no conversion, whatever toDevice asks for.
        GetQuad(quad, 0);
    }
    POINT corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = TruncPoint(quad[i]);
    // The polygon is made in a local object, so the caller's region is untouched when this fails.
    platform::Region made;
    if (!made.CreatePolygonRgn(corners, 4, WINDING))
        return false;
    region = made;
    return true;
}

void CKxParts::GetOuterQuad(DPoint out[4], double margin) const
{
    // Separate from GetQuad so that a part painting beyond its frame can report more; the group
    // repaints by this quad.
    GetQuad(out, margin);
}

void CKxParts::GetSelectQuad(DPoint out[4], double margin) const
{
    // The group builds its box from this quad of each child.
    GetQuad(out, margin);
}

std::unique_ptr<CKxParts> CKxParts::Clone(bool) const
{
    // A derived class must override this, or its clone is a plain CKxParts without the derived
    // data. The share flag has no effect here.
    return std::make_unique<CKxParts>(*this);
}

void CKxParts::ResetShape() {}

bool CKxParts::GetAttribute(int, void*, int)
{
    return false;
}

bool CKxParts::SetAttribute(int, const void*, const void*)
{
    return false;
}

int CKxParts::ReservedQuery66() const
{
    return 0;
}

bool CKxParts::IsCellMode(CKxEventDefine*)
{
    // IsTableInCellMode asks this of tables only.
    return false;
}

int CKxParts::ReservedQuery68() const
{
    return 0;
}

int CKxParts::GetCellFlag() const
{
    return 0;
}

int CKxParts::ReservedQuery70() const
{
    return 0;
}

std::unique_ptr<DPoint[]> CKxParts::GetOutline(CKxEventDefine* ctx, int* count, bool upright)
{
    DPoint quad[4];
    GetQuad(quad, 0);
    // Asking for an upright outline changes the quad only when the part cannot scale freely.
    if (upright && !CanScaleFreely(ctx))
        UprightQuad(quad);
    // Four corners and the first one again make a closed line of five points, which the caller
    // owns.
    auto outline = std::make_unique<DPoint[]>(5);
    std::copy(quad, quad + 4, outline.get());
    outline[4] = quad[0];
    if (count)
        *count = 5;
    return outline;
}

bool CKxParts::HitRule(double, double, int*, CKxEventDefine*)
{
    return false;
}
