/*
 * Implements a part that owns other parts and acts as one on the page. Transforms go to the
 * children, and RecalcRotated then stores two opposite corners of their common bounds as the
 * group's own points; code that changes the children must end with it, or the stored box is out of
 * date. Drag feedback leaves the children alone and transforms the bounding quad instead.
 * GroupSelection and Ungroup pass ownership between the page's list of plain pointers and the
 * unique pointers held here, so their order of steps matters.
 */
#include "model/KxGroupParts.h"

#include "model/KxEventDefine.h"
#include "model/KxPartsContainer.h"
#include "model/KxRectParts.h"
#include "model/PartList.h"
#include "model/PartServices.h"
#include "model/ViewHost.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Region.h"

#include <algorithm>
#include <iterator>
#include <numbers>

PV2_IMPLEMENT_SERIAL_VERSIONABLE(CKxGroupParts, CKxParts, 0)

namespace {

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// A factor of a handle drag; a box without extent on that axis keeps its size.
double Factor(double fixed, double from, double to)
{
    // With the fixed edge at 0, a drag from 100 to 150 gives 1.5. A drag past the fixed edge to
    // -50 gives -0.5, which mirrors the box.
    const double denominator = fixed - from;
    return denominator == 0 ? 1.0 : (fixed - to) / denominator;
}

DPoint Middle(const DPoint& a, const DPoint& b)
{
    return DPoint{(a.x + b.x) / 2, (a.y + b.y) / 2};
}

void BoundsQuad(const DPoint quad[4], DPoint out[4])
{
    // The bounds are complete before out is written, so both arguments may be the same array, as
    // in Invalidate.
    DRect b;
    BoundingDRect(&b, quad, 4);
    RectToQuad(b.left, b.top, b.right, b.bottom, out);
}

void ScaleQuad(DPoint quad[4], double sx, double sy, const DPoint& origin)
{
    for (int i = 0; i < 4; ++i)
        quad[i] = DPoint{origin.x + sx * (quad[i].x - origin.x), origin.y + sy * (quad[i].y - origin.y)};
}

} // namespace

CKxGroupParts::CKxGroupParts() = default;

CKxGroupParts::CKxGroupParts(const CKxGroupParts& other) : CKxGroupParts(other, false) {}

CKxGroupParts::CKxGroupParts(const CKxGroupParts& other, bool share) : CKxParts(other)
{
    // A copy lives in no page until it is added to one.
    m_pContainer = nullptr;
    for (const auto& child : other.m_children) {
        // The share flag is just passed on to the children. A child whose Clone answers null is
        // left out of the copy.
        std::unique_ptr<CKxParts> copy = child->Clone(share);
        if (copy)
            AddChild(std::move(copy));
    }
    // The base constructor copied the other group's corners; they are worked out again from the
    // children that were really copied.
    RecalcRotated();
}

CKxGroupParts::~CKxGroupParts() = default;

void CKxGroupParts::AddChild(std::unique_ptr<CKxParts> child)
{
    if (!child)
        return;
    // The group's box is not updated here, so that adding many children costs one RecalcRotated,
    // which the caller runs at the end.
    child->SetParentGroup(this);
    child->SetContainer(nullptr);
    m_children.push_back(std::move(child));
}

CKxGroupParts::ChildList CKxGroupParts::TakeChildren()
{
    ChildList children = std::move(m_children);
    m_children.clear();
    // The children still have no container after this; Ungroup sets it as each one enters the
    // page.
    for (const auto& child : children)
        child->SetParentGroup(nullptr);
    return children;
}

void CKxGroupParts::GroupSelection(CKxPartsContainer* container)
{
    if (!container)
        return;
    // From the back so that the children run back to front like the page did.
    std::vector<CKxParts*> taken;
    const CKxPartList& parts = container->GetParts();
    // The parts are collected first and removed in a second loop, because removing them here would
    // change the list being walked.
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (container->IsSelected(*it))
            taken.push_back(*it);
    }
    PartServices& app = GetPartServices();
    for (CKxParts* part : taken) {
        app.RemovePartFromObjectList(part);
        // With false the page lets go of the part without deleting it, and the unique pointer on
        // the next line becomes its owner.
        container->RemovePart(part, false);
        AddChild(std::unique_ptr<CKxParts>(part));
    }
    RecalcRotated();
    app.PurgeObjectList();
}

void CKxGroupParts::Ungroup(CKxPartsContainer* container)
{
    if (!container)
        return;
    CKxPartList& parts = container->GetParts();
    const auto found = std::find(parts.rbegin(), parts.rend(), this);
    if (found == parts.rend())
        return;
    // The base of a reverse iterator points one element further on, so stepping back once reaches
    // the group itself.
    const auto group = std::prev(found.base());
    const bool frontMost = group == parts.begin();
    // This position is used again after each insertion, so the list's iterators must survive
    // inserts. A front-most group has nothing before it, and begin() is asked afresh each time
    // instead.
    const auto inFront = frontMost ? parts.end() : std::prev(group);
    // Each child goes directly behind the part in front of the group, so the children end up in the
    // group's place in their own order.
    for (std::unique_ptr<CKxParts>& child : TakeChildren()) {
        // The page keeps plain pointers, so ownership is released here. TakeChildren has already
        // emptied the group, so deleting it below does not take the children along.
        CKxParts* part = child.release();
        part->SetContainer(container);
        // For a page A, G, B and children c1, c2 from the back, the first step gives A, c1, G, B
        // and the second A, c2, c1, G, B: c2 stays in front of c1.
        parts.insert(frontMost ? parts.begin() : std::next(inFront), part);
        container->Select(part, false);
    }
    // Deletes this group: nothing may touch it afterwards.
    container->RemovePart(this, true);
}

void CKxGroupParts::Serialize(platform::Archive& ar)
{
    if (ar.IsStoring()) {
        // The record is the child list alone. The base fields are not part of it, and the box is
        // computed again after loading.
        WritePartList(ar, m_children);
        return;
    }
    m_children.clear();
    // Children are owned as soon as they are read, so a damaged record further on leaks nothing.
    ReadPartList(ar, [this](std::unique_ptr<CKxParts> child) { AddChild(std::move(child)); });
    RecalcRotated();
}

void CKxGroupParts::FreePoints()
{
    // Freeing a group's points also destroys its children.
    CKxParts::FreePoints();
    m_children.clear();
}

void CKxGroupParts::Scale(CKxEventDefine* ctx, double sx, double sy, double ox, double oy)
{
    if (m_bLocked)
        return;
    // Unequal factors would skew a rotated child, so both axes take the smaller one: 2 and 1.5
    // become 1.5. Without a context the factors are used as given.
    if (ctx && !CanScaleFreely(ctx))
        sx = sy = std::min(sx, sy);
    for (const auto& child : m_children)
        child->Scale(ctx, sx, sy, ox, oy);
    RecalcRotated();
}

bool CKxGroupParts::HandleScale(int handle, double dx, double dy, DPoint* fixed, double* sx, double* sy) const
{
    if (handle < 0 || handle > 7)
        return false;
    DPoint q[4];
    // The corner order follows the handle numbers: handles 0, 2, 4 and 6 lie on corners 0 to 3,
    // and each odd handle lies between two corners.
    GetQuad(q, 0);
    // Each pair of handles moves one corner against the opposite one.
    const DPoint& moving = q[handle / 2];
    // Two corners further round is the opposite one: handle 4 moves corner 2 and keeps corner 0.
    const DPoint f = q[(handle / 2 + 2) % 4];
    *fixed = f;
    const double horizontal = Factor(f.x, moving.x, moving.x + dx);
    // An even handle keeps the proportions and follows the horizontal drag alone: a box 200 wide
    // pulled out by 50 grows by 1.25 both ways, whatever dy is.
    if (handle % 2 == 0) {
        *sx = *sy = horizontal;
    } else if (handle == 1 || handle == 5) {
        *sx = 1;
        *sy = Factor(f.y, moving.y, moving.y + dy);
    } else {
        *sx = horizontal;
        *sy = 1;
    }
    return true;
}

void CKxGroupParts::MoveHandle(CKxEventDefine* ctx, int handle, double dx, double dy)
{
    if (m_bLocked)
        return;
    DPoint f;
    double sx = 1, sy = 1;
    if (!HandleScale(handle, dx, dy, &f, &sx, &sy))
        return;
    // All children scale about the same fixed corner, so their distances grow with them.
    // DrawHandleFeedback uses the same factors for its quad.
    for (const auto& child : m_children)
        child->Scale(ctx, sx, sy, f.x, f.y);
    RecalcRotated();
}

void CKxGroupParts::Move(double dx, double dy)
{
    if (m_bLocked)
        return;
    for (const auto& child : m_children)
        child->Move(dx, dy);
    RecalcRotated();
}

void CKxGroupParts::Rotate(double degrees, const DPoint* centre)
{
    if (m_bLocked)
        return;
    // The centre is fixed once for all children. Given null, each child would turn about its own
    // middle and the arrangement would fall apart.
    const DPoint c = centre ? *centre : PointsBounds().CenterPoint();
    for (const auto& child : m_children)
        child->Rotate(degrees, &c);
    RecalcRotated();
}

bool CKxGroupParts::SetAngle(double)
{
    // A group has no angle of its own: turning is kept in the children, and GetAngle answers 0.
    return false;
}

void CKxGroupParts::Flip(CKxEventDefine*, bool) {}

void CKxGroupParts::AddPoint(double, double) {}

// The base version can end in FreePoints, which for a group would delete the children.
void CKxGroupParts::RemoveLastPoint(bool) {}

int CKxGroupParts::GetHandleCount(CKxEventDefine* ctx)
{
    return CanScaleFreely(ctx) ? 8 : 4;
}

DPoint CKxGroupParts::GetHandlePos(CKxEventDefine* ctx, int handle)
{
    DPoint q[4];
    GetQuad(q, 0);
    // With four handles, number n stands for corner handle 2n, so 3 becomes 6 and lands on q[3].
    // Numbers out of range fall back to the first corner.
    if (!CanScaleFreely(ctx))
        handle = handle >= 0 && handle < 4 ? handle * 2 : 0;
    if (handle < 0 || handle > 7)
        return q[0];
    if (handle % 2 == 0)
        return q[handle / 2];
    // The modulo closes the ring: handle 7 lies between q[3] and q[0].
    return Middle(q[handle / 2], q[(handle / 2 + 1) % 4]);
}

bool CKxGroupParts::CanFlip() const
{
    return false;
}

bool CKxGroupParts::IsRotated() const
{
    // One rotated child is enough, also inside a nested group, since that group asks its own
    // children in turn.
    return std::any_of(m_children.begin(), m_children.end(),
                       [](const std::unique_ptr<CKxParts>& child) { return child->IsRotated(); });
}

bool CKxGroupParts::CanResetRatio() const
{
    return false;
}

bool CKxGroupParts::IsDateDependent() const
{
    return std::any_of(m_children.begin(), m_children.end(),
                       [](const std::unique_ptr<CKxParts>& child) { return child->IsDateDependent(); });
}

void CKxGroupParts::Invalidate(CKxEventDefine* ctx, bool erase)
{
    ViewHost* view = ctx ? ctx->GetView() : nullptr;
    if (!view)
        return;
    const DPoint s = ctx->GetHandleSize(this);
    DPoint q[4];
    // Half of a handle square lies outside the box, so the area is widened by one and a half times
    // the half side; otherwise dragged handles would leave traces.
    GetOuterQuad(q, 1.5 * s.x);
    if (!ctx->UseRotatedFrame(this))
        BoundsQuad(q, q);
    POINT corners[4];
    for (int i = 0; i < 4; ++i) {
        ctx->LPtoDP(&q[i]);
        corners[i] = POINT{TruncToInt(q[i].x), TruncToInt(q[i].y)};
    }
    platform::Region region;
    if (region.CreatePolygonRgn(corners, 4, WINDING)) {
        view->InvalidateRgn(region, erase);
        return;
    }
    // The quad already holds device coordinates, so its bounds can be repainted directly when no
    // region could be made.
    DRect b;
    BoundingDRect(&b, q, 4);
    const CRect r = DRectToRect(b);
    view->InvalidateRect(&r, erase);
}

void CKxGroupParts::DrawScaleFeedback(CKxEventDefine* ctx, double sx, double sy, double ox, double oy)
{
    // The same limit as in Scale, so that the feedback shows the size the group will get.
    if (ctx && !CanScaleFreely(ctx))
        sx = sy = std::min(sx, sy);
    DPoint q[4];
    GetQuad(q, 0);
    ScaleQuad(q, sx, sy, DPoint{ox, oy});
    DrawFeedbackPolyline(ctx, q, 4, true);
}

void CKxGroupParts::DrawHandleFeedback(CKxEventDefine* ctx, int handle, double dx, double dy)
{
    DPoint f;
    double sx = 1, sy = 1;
    if (!HandleScale(handle, dx, dy, &f, &sx, &sy))
        return;
    DPoint q[4];
    GetQuad(q, 0);
    ScaleQuad(q, sx, sy, f);
    DrawFeedbackPolyline(ctx, q, 4, true);
}

void CKxGroupParts::DrawRotateFeedback(CKxEventDefine* ctx, double degrees)
{
    DPoint q[4];
    GetQuad(q, 0);
    // The feedback turns the box as a whole. After a real Rotate the group's box is upright again,
    // drawn around the turned children.
    RotatePoints(Radians(degrees), PointsBounds().CenterPoint(), q, 4);
    DrawFeedbackPolyline(ctx, q, 4, true);
}

void CKxGroupParts::Draw(platform::DeviceContext& dc, CKxEventDefine* ctx)
{
    // A hidden group still prints. On screen it hides its children whatever their own flags say.
    if (!IsVisible() && !dc.IsPrinting())
        return;
    for (const auto& child : m_children)
        child->Draw(dc, ctx);
}

void CKxGroupParts::DrawOutline(platform::DeviceContext& dc, const DPoint*)
{
    DPoint q[4];
    GetQuad(q, 0);
    CKxRectParts::DrawQuadWithRoof(dc, q);
}

bool CKxGroupParts::CanScaleFreely(CKxEventDefine*)
{
    // The context is not asked, unlike in the base class: the children alone decide.
    return !IsRotated();
}

double CKxGroupParts::GetAngle() const
{
    return 0.0;
}

void CKxGroupParts::RecalcRotated()
{
    DPoint q[4];
    GetQuad(q, 0);
    // Two opposite corners are enough, because the box is always upright. Without children both
    // are zero.
    const DPoint corners[2] = {q[0], q[2]};
    SetStoredPoints(corners, 2);
}

void CKxGroupParts::ChildrenBounds(QuadOf quadOf, DPoint out[4], double margin) const
{
    if (m_children.empty()) {
        std::fill(out, out + 4, DPoint{});
        return;
    }
    DRect bounds;
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        DPoint q[4];
        (m_children[i].get()->*quadOf)(q, margin);
        DRect b;
        BoundingDRect(&b, q, 4);
        // The first child starts the union. Starting from a zero rectangle would draw in the
        // origin: a child from 100 to 200 would give 0 to 200.
        if (i == 0)
            bounds = b;
        else
            UnionDRect(&bounds, bounds, b);
    }
    RectToQuad(bounds.left, bounds.top, bounds.right, bounds.bottom, out);
}

void CKxGroupParts::GetQuad(DPoint out[4], double margin) const
{
    // A pointer to a virtual member still calls the child's override, so a nested group answers
    // with the bounds of its own children.
    ChildrenBounds(&CKxParts::GetSelectQuad, out, margin);
}

void CKxGroupParts::GetOuterQuad(DPoint out[4], double margin) const
{
    ChildrenBounds(&CKxParts::GetOuterQuad, out, margin);
}

std::unique_ptr<CKxParts> CKxGroupParts::Clone(bool share) const
{
    // The constructor taking share is private, so make_unique cannot reach it.
    return std::unique_ptr<CKxParts>(new CKxGroupParts(*this, share));
}

bool CKxGroupParts::GetAttribute(int kind, void* data, int extra)
{
    if (kind != KXATTR_FACENAMES || !data)
        return false;
    auto& names = *static_cast<FaceNameList*>(data);
    for (const auto& child : m_children) {
        // Each child fills a list of its own, which is then merged without duplicates in order of
        // first appearance: {A, B} and {B, C} give A, B, C. Names already in the caller's list
        // stay.
        FaceNameList childNames;
        child->GetAttribute(KXATTR_FACENAMES, &childNames, extra);
        for (auto& name : childNames) {
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(std::move(name));
        }
    }
    return true;
}

bool CKxGroupParts::SetAttribute(int kind, const void* data, const void*)
{
    if (kind != KXATTR_FACENAMES)
        return false;
    // The children's answers are ignored and extra is not passed on; true means that the kind is
    // handled.
    for (const auto& child : m_children)
        child->SetAttribute(KXATTR_FACENAMES, data, nullptr);
    return true;
}
