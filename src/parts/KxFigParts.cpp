/*
 * Holds a figure's state and its editing rules: the styles, the shape record, the picture and the
 * steps by which an arc is made. The geometry rests on the two-corner box of the base class;
 * roundness is stored in percent of that box and arc ends as directions from its centre. An arc
 * gets its box first, then a start direction through AddPoint, then an end direction through the
 * arc handle, and the arc step tells these stages apart. The picture is held by use count, which
 * has to stay right wherever it is taken, shared or dropped.
 */
#include "parts/KxFigParts.h"

#include "model/KxEventDefine.h"
#include "model/ViewHost.h"
#include "parts/KxImageItem.h"
#include "parts/PolyPartsShared.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/Region.h"
#include "render/KxFDC.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>
#include <utility>

using platform::ArchiveException;

PV2_IMPLEMENT_SERIAL_VERSIONABLE(CKxFigParts, CKxRectParts, 0)

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

bool IsArcKind(int kind)
{
    return kind >= KXFIG_SECTOR && kind <= KXFIG_ARC;
}

bool RotatedFrame(CKxEventDefine* ctx, CKxParts* part)
{
    return ctx ? ctx->UseRotatedFrame(part) : true;
}

// Both ends of an arc swap places when the arc is mirrored.
int SwappedArrowEnds(int ends)
{
    if (ends == 1)
        return 2;
    if (ends == 2)
        return 1;
    return ends;
}

// The arrowhead length the drawing context gives an arc's arrowheads.
double ArrowHeadSize(const LINE_STYLE& line, const ARROW_STYLE& arrow)
{
    // The base is at least 5: a line of width 2 in mode 1 gives 10, and a line of width 8 in mode
    // 2 gives 24. Mode 3 takes the stored length as it is.
    const double base = line.width >= 5.0 ? line.width : 5.0;
    switch (arrow.lengthMode) {
    case 0:
        return base;
    case 1:
        return base * 2;
    case 2:
        return base * 3;
    case 3:
        return arrow.length;
    default:
        return base * 2;
    }
}

} // namespace

CKxFigParts::CKxFigParts()
{
    SetDefaultStyles(&m_line, &m_arrow, &m_fill);
    m_shape.vertexCount = 5;
    m_shape.starFlag = 0;
    m_shape.starRatio = 38.0;
}

// The item pointer stays null here, so destroying the copy cannot release a use that was never
// counted.
CKxFigParts::CKxFigParts(const CKxFigParts& other)
    : CKxRectParts(other), m_line(other.m_line), m_arrow(other.m_arrow), m_fill(other.m_fill),
      m_shape(other.m_shape), m_nKind(other.m_nKind)
{
}

CKxFigParts::~CKxFigParts()
{
    ReleaseImageItem();
}

void CKxFigParts::SetImageItem(CKxImageItem* item)
{
    if (item == m_pImageItem)
        return;
    ReleaseImageItem();
    if (!item)
        return;
    m_pImageItem = item;
    // The count is set and not raised, so the item handed in must not already be in use by another
    // part.
    m_pImageItem->m_useCount = 1;
}

void CKxFigParts::ReleaseImageItem()
{
    CKxImageItem::Release(m_pImageItem);
}

DRect CKxFigParts::StoredBox() const
{
    return PointsBounds();
}

void CKxFigParts::Serialize(platform::Archive& ar)
{
    if (ar.IsStoring()) {
        // The reading branch below takes the records in this same order; a change to one side
        // needs the same change on the other.
        CKxRectParts::Serialize(ar);
        WriteLineStyle(ar, m_line);
        WriteArrowStyle(ar, m_arrow);
        WriteFillStyle(ar, m_fill);
        WriteShapeStyle(ar, m_shape);
        ar.WriteInt(m_nKind);
        if (m_fill.kind != 4)
            return;
        // A picture fill chosen without a picture still needs the record the reader expects here.
        if (m_pImageItem) {
            m_pImageItem->Serialize(ar);
        } else {
            CKxImageItem empty;
            empty.Serialize(ar);
        }
        return;
    }

    // The old picture goes first, because a loaded fill of another kind than 4 returns early and
    // would leave it attached.
    ReleaseImageItem();
    CKxRectParts::Serialize(ar);
    ReadLineStyle(ar, m_line);
    ReadArrowStyle(ar, m_arrow);
    ReadFillStyle(ar, m_fill);
    ReadShapeStyle(ar, m_shape);
    m_nKind = ar.ReadInt();
    m_nArcStep = 0;
    if (m_fill.kind != 4)
        return;
    std::unique_ptr<CKxImageItem> item(new (std::nothrow) CKxImageItem);
    // Going on without the item would leave its record unread, and whatever is read next would
    // start at the wrong place.
    if (!item)
        throw ArchiveException(ArchiveException::Cause::Memory, "no memory for a figure's picture fill");
    item->Serialize(ar);
    // The empty record of a picture fill without a picture loads as no item, as it was saved.
    if (!item->GetDib() && item->GetFormat() == CKxImageItem::kFormatNone)
        return;
    item->m_useCount = 1;
    m_pImageItem = item.release();
}

DPoint CKxFigParts::ArcDirection(double x, double y) const
{
    const DPoint c = StoredBox().CenterPoint();
    const double dx = x - c.x;
    const double dy = y - c.y;
    // A zero vector would count as an unset end when the outline is drawn, so the centre gives a
    // downward direction instead. Elsewhere the length is scaled to 1000: from centre (100, 100)
    // the point (130, 140) gives (600, 800).
    if (dx == 0 && dy == 0)
        return DPoint{0, 100};
    const double length = std::hypot(dx, dy);
    return DPoint{dx * 1000 / length, dy * 1000 / length};
}

DPoint CKxFigParts::GetRoundnessHandle() const
{
    const DRect b = StoredBox();
    const double hx = (b.right - b.left) / 2;
    const double hy = (b.bottom - b.top) / 2;
    // The handle sits at the percentage of half the box: width 200 and roundness 30 put it 30 from
    // the left edge. It is placed in the upright box and then turned with it.
    const double x = std::clamp(hx * m_shape.roundness.x / 100, 0.0, hx);
    const double y = std::clamp(hy * m_shape.roundness.y / 100, 0.0, hy);
    DPoint p{b.left + x, b.top + y};
    if (m_dAngle != 0)
        RotatePoint(m_dAngle * kRadiansPerDegree, b.CenterPoint(), &p);
    return p;
}

DPoint CKxFigParts::DraggedRoundness(double dx, double dy) const
{
    const DRect b = StoredBox();
    const double w = b.right - b.left;
    const double h = b.bottom - b.top;
    // The percentages are divided by the box size; a flat box keeps what it has.
    if (w == 0 || h == 0)
        return m_shape.roundness;
    DPoint p = GetRoundnessHandle();
    p.x += dx;
    p.y += dy;
    if (m_dAngle != 0)
        RotatePoint(-m_dAngle * kRadiansPerDegree, b.CenterPoint(), &p);
    // This undoes the placing of the handle: 200 over the width is 100 over half the width, so 30
    // from the left in a box 200 wide gives 30 again.
    const double rx = (p.x - b.left) * 200 / w;
    const double ry = (p.y - b.top) * 200 / h;
    if (!std::isfinite(rx) || !std::isfinite(ry))
        return m_shape.roundness;
    return DPoint{std::clamp(rx, 0.0, 100.0), std::clamp(ry, 0.0, 100.0)};
}

void CKxFigParts::MoveHandle(CKxEventDefine* ctx, int handle, double dx, double dy)
{
    if (handle == KXFIG_ARC_HANDLE) {
        m_shape.arcEnd = ArcDirection(dx, dy);
        m_nArcStep = 0;
        return;
    }
    if (handle == KXFIG_ROUNDNESS_HANDLE) {
        // The handle is used up even when the drag is refused, so number 8 is not passed on to the
        // base class.
        if (!m_bLocked && m_nKind == KXFIG_ROUNDRECT && RotatedFrame(ctx, this))
            m_shape.roundness = DraggedRoundness(dx, dy);
        return;
    }
    CKxRectParts::MoveHandle(ctx, handle, dx, dy);
}

void CKxFigParts::MakeSquare()
{
    if (m_bLocked || m_nPoints != 2)
        return;
    DPoint quad[4];
    GetQuad(quad, 0);
    DRect before;
    BoundingDRect(&before, quad, 4);
    const double side =
        std::max(1.0, std::min(m_pPoints[1].x - m_pPoints[0].x, m_pPoints[1].y - m_pPoints[0].y));
    m_pPoints[1] = DPoint{m_pPoints[0].x + side, m_pPoints[0].y + side};
    RecalcRotated();
    GetQuad(quad, 0);
    DRect after;
    BoundingDRect(&after, quad, 4);
    // In a turned box the new size shifts the bounds as well, so the part is moved back to its old
    // top-left corner.
    Move(before.left - after.left, before.top - after.top);
}

void CKxFigParts::Flip(CKxEventDefine*, bool horizontal)
{
    if (m_bLocked)
        return;
    m_dAngle = NormalizeDegrees(m_dAngle);
    m_wFlip ^= horizontal ? KXRECT_FLIP_HORZ : KXRECT_FLIP_VERT;
    const WORD both = KXRECT_FLIP_HORZ | KXRECT_FLIP_VERT;
    // A half turn together with both mirrorings is no change at all, so the angle and the two bits
    // are cleared together.
    const bool halfTurnUndone = m_dAngle == 180 && (m_wFlip & both) == both;
    if (halfTurnUndone) {
        m_dAngle = 0;
        m_wFlip &= static_cast<WORD>(~both);
    }

    if (IsArcKind(m_nKind)) {
        // The directions below are mirrored inside the box, so either flip only reverses the turn:
        // 30 becomes 330.
        if (m_dAngle != 0)
            m_dAngle = 360 - m_dAngle;
        for (DPoint* d : {&m_shape.arcStart, &m_shape.arcEnd}) {
            if (horizontal)
                d->x = -d->x;
            else
                d->y = -d->y;
            // The half turn dropped from the angle above must stay in the arc, which the flip bits
            // do not turn.
            if (halfTurnUndone)
                *d = DPoint{-d->x, -d->y};
        }
        // Mirroring reverses the way round from start to end; without the swap the figure would
        // show the other part of the ellipse.
        std::swap(m_shape.arcStart, m_shape.arcEnd);
        m_arrow.ends = SwappedArrowEnds(m_arrow.ends);
        RecalcRotated();
        return;
    }

    if (m_dAngle == 0)
        return;
    // These outlines are alike left and right, so a vertical flip equals a new turn: 30 becomes
    // 150 and 200 becomes 340. A horizontal flip turns 30 into 330.
    if (horizontal)
        m_dAngle = 360 - m_dAngle;
    else
        m_dAngle = m_dAngle <= 180 ? 180 - m_dAngle : 540 - m_dAngle;
    RecalcRotated();
}

void CKxFigParts::AddPoint(double x, double y)
{
    if (m_nArcStep == 0) {
        CKxRectParts::AddPoint(x, y);
        return;
    }
    m_shape.arcStart = ArcDirection(x, y);
    m_nArcStep = std::min(m_nArcStep + 1, 2);
}

void CKxFigParts::RemoveLastPoint(bool) {}

int CKxFigParts::ToggleClosed()
{
    switch (m_nKind) {
    case KXFIG_SECTOR:
        m_nKind = KXFIG_CHORD;
        return 0;
    case KXFIG_CHORD:
        m_nKind = KXFIG_ARC;
        return 0;
    case KXFIG_ARC:
        m_nKind = KXFIG_SECTOR;
        return 0;
    default:
        // Rectangle to ellipse give -6 to -3, so 0 stays reserved for a change that was made.
        return m_nKind - 6;
    }
}

int CKxFigParts::GetHandleCount(CKxEventDefine* ctx)
{
    if (!CanScaleFreely(ctx))
        return 4;
    if (m_nKind == KXFIG_ROUNDRECT && RotatedFrame(ctx, this))
        return 9;
    return 8;
}

DPoint CKxFigParts::GetHandlePos(CKxEventDefine* ctx, int handle)
{
    if (handle == KXFIG_ROUNDNESS_HANDLE && m_nKind == KXFIG_ROUNDRECT && CanScaleFreely(ctx))
        return GetRoundnessHandle();
    return CKxRectParts::GetHandlePos(ctx, handle);
}

DPoint CKxFigParts::GetOppositeHandle(CKxEventDefine* ctx, int handle)
{
    int count = GetHandleCount(ctx);
    // The roundness handle has no partner and would upset the pairing. With eight handles 1 pairs
    // with 5, with four 1 pairs with 3, and the second remainder below lifts negative results into
    // range.
    if (count == 9)
        count = 8;
    return GetHandlePos(ctx, ((handle + count / 2) % count + count) % count);
}

bool CKxFigParts::InCreationStage(int advance)
{
    if (!IsArcKind(m_nKind))
        return false;
    if (advance == 0)
        m_nArcStep = (m_nArcStep + 1) % 3;
    return m_nArcStep > 0;
}

void CKxFigParts::Invalidate(CKxEventDefine* ctx, bool)
{
    InvalidateOuterQuad(*this, ctx);
}

void CKxFigParts::GetOuterQuad(DPoint out[4], double margin) const
{
    // Half the stroke lies outside the path, and 0.6 leaves a little over. An arc of width 10 with
    // arrowheads in mode 1 needs 6 + 20 = 26, so a margin of 30 still wins.
    double m = 0.6 * m_line.width;
    if (m_nKind == KXFIG_ARC && m_arrow.ends != 0)
        m += ArrowHeadSize(m_line, m_arrow);
    GetQuad(out, std::max(m, margin));
}

std::unique_ptr<CKxParts> CKxFigParts::Clone(bool share) const
{
    std::unique_ptr<CKxFigParts> copy;
    try {
        copy.reset(new CKxFigParts(*this));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (!m_pImageItem)
        return copy;
    if (share) {
        copy->m_pImageItem = m_pImageItem;
        // Both parts point to one item now, and each releases its own use when destroyed.
        ++m_pImageItem->m_useCount;
        return copy;
    }
    CKxImageItem* item = m_pImageItem->Clone();
    if (!item)
        return nullptr;
    item->m_useCount = 1;
    copy->m_pImageItem = item;
    return copy;
}

void CKxFigParts::ResetShape()
{
    if (!IsArcKind(m_nKind))
        return;
    m_nArcStep = 0;
    m_shape.arcStart = DPoint{};
    m_shape.arcEnd = DPoint{};
}

bool CKxFigParts::GetAttribute(int kind, void* data, int extra)
{
    if (!data)
        return false;
    switch (kind) {
    case KXATTR_FILL:
        *static_cast<FILL_STYLE*>(data) = m_fill;
        return true;
    case KXATTR_FILL_GRADIENT_CHOICE:
        *static_cast<int*>(data) = m_fill.kind == 3 ? 3 : 2;
        return true;
    case KXATTR_FILL_COLORS:
        *static_cast<COLORREF*>(data) = extra == 0 ? m_fill.color : extra == 1 ? m_fill.hatchColor : 0;
        return true;
    default:
        return GetStrokeAttribute(kind, data, m_line, nullptr);
    }
}

bool CKxFigParts::SetAttribute(int kind, const void* data, const void*)
{
    if (!data)
        return false;
    switch (kind) {
    case KXATTR_FILL:
        m_fill = *static_cast<const FILL_STYLE*>(data);
        return true;
    case KXATTR_COLORMAP: {
        // The line colour follows with the stroke below.
        const auto& pairs = *static_cast<const ColorMap*>(data);
        m_fill.color = MapColor(pairs, m_fill.color);
        m_fill.hatchColor = MapColor(pairs, m_fill.hatchColor);
        break;
    }
    case KXATTR_SHAPE:
        m_shape = *static_cast<const SHAPE_STYLE*>(data);
        return true;
    default:
        break;
    }
    return SetStrokeAttribute(kind, data, m_line, m_arrow);
}

bool CKxFigParts::FindHandleAt(double x, double y, int* handle, CKxEventDefine* ctx)
{
    if (IsLocked() || !ctx)
        return false;
    DPoint quad[4];
    GetQuad(quad, 0);
    DRect b;
    BoundingDRect(&b, quad, 4);
    // On a flat box the handles lie on top of each other; the first one should win then.
    const bool flat = TruncToInt(b.top) == TruncToInt(b.bottom);
    bool found = false;
    // Counting down lets the roundness handle win over a box handle it overlaps. The right and
    // bottom edges count as outside, so handles that only touch never both match.
    for (int n = GetHandleCount(ctx) - 1; n >= 0; --n) {
        const DRect r = ctx->GetHandleRect(this, n);
        if (!(r.left <= x && x < r.right && r.top <= y && y < r.bottom))
            continue;
        if (handle)
            *handle = n;
        found = true;
        if (!flat)
            break;
    }
    return found;
}
