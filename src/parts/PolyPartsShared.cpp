/*
 * Gives the outline parts their common geometry, attribute access, picture-fill ownership and
 * print preparation. The functions keep no state of their own: they work on the points, style
 * records and item pointers the caller passes in. Geometry steps start from the points' bounding
 * box, so a result depends on the whole outline and not on one point. Picture fills are counted
 * through m_useCount, and the load, adopt and copy functions leave the count matching the holder
 * they serve. For printing, PrintColorSwap changes the caller's records in place for its lifetime,
 * while PrepareDrawFill works on a copy.
 */
#include "parts/PolyPartsShared.h"

#include "model/KxEventDefine.h"
#include "model/KxParts.h"
#include "model/ViewHost.h"
#include "parts/CompositedDraw.h"
#include "parts/KxImageItem.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/gdi/Region.h"
#include "render/FDC.h"
#include "render/KxFDC.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

using platform::ArchiveException;

namespace {

// The arrowhead length the line part adds to its margin: the line width raised to 5, times the size
// mode's factor, or the record's own size.
double ArrowHeadSize(const LINE_STYLE& line, const ARROW_STYLE& arrow)
{
    // The floor of 5 keeps the head of a thin line visible: width 2 in mode 2 gives 5 * 3 = 15.
    // Mode 3 ignores the line width altogether.
    const double base = std::max(line.width, 5.0);
    switch (arrow.lengthMode) {
    case 0:
        return base;
    case 2:
        return base * 3.0;
    case 3:
        return arrow.length;
    default:
        return base * 2.0;
    }
}

} // namespace

void ScaleOutlinePoints(DPoint* points, int count, double sx, double sy, double fx, double fy)
{
    if (!points || count <= 0)
        return;
    DRect old;
    BoundingDRect(&old, points, count);
    DPoint corners[4];
    RectToQuad(old.left, old.top, old.right, old.bottom, corners);
    for (DPoint& c : corners) {
        c.x = fx + sx * (c.x - fx);
        c.y = fy + sy * (c.y - fy);
    }
    // With a negative factor the scaled corners change sides, so the box is taken again to get a
    // true left and top. For x from 0 to 10, sx = -2 and fx = 10, the corners land on 30 and 10,
    // so the box runs from 10 to 30. A point at 2 then goes to 10 + 2 * 2 = 14, where a mirroring
    // scale would put it at 26.
    DRect box;
    BoundingDRect(&box, corners, 4);
    const double ax = std::abs(sx);
    const double ay = std::abs(sy);
    for (int i = 0; i < count; ++i) {
        points[i].x = box.left + ax * (points[i].x - old.left);
        points[i].y = box.top + ay * (points[i].y - old.top);
    }
}

void FlipOutlinePoints(DPoint* points, int count, FILL_STYLE& fill, bool horizontal)
{
    if (points && count > 0) {
        DRect b;
        BoundingDRect(&b, points, count);
        for (int i = 0; i < count; ++i) {
            if (horizontal)
                points[i].x = b.left + (b.right - points[i].x);
            else
                points[i].y = b.top + (b.bottom - points[i].y);
        }
    }
    // The gradient is adjusted even when there are no points. Kind 3 has both an angle and a
    // centre, so it passes through both branches. An angle of 30 becomes 150 when flipped
    // horizontally and 330 vertically. The centre is a percentage of the box, so 20 becomes 80.
    const int kind = fill.gradientKind;
    if (kind == 0 || kind == 3)
        fill.gradientAngle = NormalizeDegrees((horizontal ? 180.0 : 360.0) - fill.gradientAngle);
    if (kind == 1 || kind == 2 || kind == 3) {
        if (horizontal)
            fill.gradientCenter.x = 100.0 - fill.gradientCenter.x;
        else
            fill.gradientCenter.y = 100.0 - fill.gradientCenter.y;
    }
}

void TurnGradientWithShape(FILL_STYLE& fill, double degrees)
{
    // This tests the fill's kind, not its gradientKind, so other fills keep their stored angle.
    // The sign is negative because the stored angle runs against the turning direction used for
    // degrees.
    if (fill.kind == 3)
        fill.gradientAngle = NormalizeDegrees(fill.gradientAngle - degrees);
}

double OutlineMargin(const LINE_STYLE& line, const ARROW_STYLE& arrow, bool open)
{
    // For an open line of width 2 with arrowheads in a mode other than 0, 2 or 3, this gives 1.2 +
    // 10 = 11.2.
    double m = 0.6 * line.width;
    if (open && arrow.ends != 0)
        m += ArrowHeadSize(line, arrow);
    return m;
}

void InvalidateOuterQuad(CKxParts& part, CKxEventDefine* ctx, bool erase)
{
    ViewHost* view = ctx ? ctx->GetView() : nullptr;
    if (!view)
        return;
    const double margin = 1.5 * ctx->GetHandleSize(&part).x;
    DPoint quad[4];
    part.GetOuterQuad(quad, margin);
    // Without the rotated frame the quad is replaced by its upright bounding box. This is done
    // before the conversion to device units, so the box is upright in the part's own units.
    if (!ctx->UseRotatedFrame(&part)) {
        DRect b;
        BoundingDRect(&b, quad, 4);
        RectToQuad(b.left, b.top, b.right, b.bottom, quad);
    }
    POINT corners[4];
    for (int i = 0; i < 4; ++i) {
        ctx->LPtoDP(&quad[i]);
        corners[i] = POINT{TruncToInt(quad[i].x), TruncToInt(quad[i].y)};
    }
    platform::Region region;
    if (region.CreatePolygonRgn(corners, 4, WINDING)) {
        view->InvalidateRgn(region, erase);
        return;
    }
    // When the region cannot be made, the rectangle around the corners is invalidated instead. It
    // covers at least the quad, so nothing that changed is left unpainted, at the price of a
    // larger area.
    CRect bounds(corners[0].x, corners[0].y, corners[0].x, corners[0].y);
    for (const POINT& c : corners) {
        bounds.left = std::min<LONG>(bounds.left, c.x);
        bounds.top = std::min<LONG>(bounds.top, c.y);
        bounds.right = std::max<LONG>(bounds.right, c.x);
        bounds.bottom = std::max<LONG>(bounds.bottom, c.y);
    }
    view->InvalidateRect(&bounds, erase);
}

std::vector<DPoint> CopyPartPoints(CKxParts& part)
{
    const int count = part.GetPointCount();
    const DPoint* points = count > 0 ? part.GetPoints() : nullptr;
    if (!points)
        return {};
    try {
        return std::vector<DPoint>(points, points + count);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

void DrawTrackingFeedback(CKxEventDefine* ctx, const std::function<void(CKxFDC&)>& shape)
{
    if (!ctx)
        return;
    ctx->DrawFeedback(DPoint{}, [&](platform::DeviceContext& dc) {
        CKxFDC fdc(dc);
        fdc.SetTrackingStyle();
        // The tracking style's white pen inverts what lies under it, so a second pass erases it.
        dc.SetROP2(R2_XORPEN);
        shape(fdc);
    });
}

bool GetOutlineAttribute(int kind, void* data, int index, const LINE_STYLE& line, const FILL_STYLE& fill)
{
    // This comes before the null test because the kind is answered without touching data. For the
    // kinds below, data must have room for the whole record, or for one COLORREF.
    if (kind == KXATTR_FACENAMES)
        return true;
    if (!data)
        return false;
    switch (kind) {
    case KXATTR_FILL:
        std::memcpy(data, &fill, sizeof fill);
        return true;
    case kOutlineAttrFillColor:
        if (index != 0 && index != 1)
            return false;
        *static_cast<COLORREF*>(data) = index == 0 ? fill.color : fill.hatchColor;
        return true;
    case KXATTR_LINE:
        std::memcpy(data, &line, sizeof line);
        return true;
    default:
        return false;
    }
}

bool SetOutlineAttribute(int kind, const void* data, LINE_STYLE& line, ARROW_STYLE& arrow, FILL_STYLE& fill)
{
    if (kind == KXATTR_FACENAMES)
        return true;
    if (!data)
        return false;
    switch (kind) {
    case KXATTR_FILL:
        std::memcpy(&fill, data, sizeof fill);
        return true;
    case KXATTR_LINE:
        std::memcpy(&line, data, sizeof line);
        return true;
    case KXATTR_ARROW:
        std::memcpy(&arrow, data, sizeof arrow);
        return true;
    default:
        return false;
    }
}

bool GetStrokeAttribute(int kind, void* data, const LINE_STYLE& line, const ARROW_STYLE* arrow)
{
    switch (kind) {
    case KXATTR_LINE:
        *static_cast<LINE_STYLE*>(data) = line;
        return true;
    case KXATTR_ARROW:
        if (!arrow)
            return false;
        *static_cast<ARROW_STYLE*>(data) = *arrow;
        return true;
    default:
        return false;
    }
}

bool SetStrokeAttribute(int kind, const void* data, LINE_STYLE& line, ARROW_STYLE& arrow)
{
    switch (kind) {
    case KXATTR_COLORMAP:
        line.color = CKxParts::MapColor(*static_cast<const ColorMap*>(data), line.color);
        return true;
    case KXATTR_LINE:
        line = *static_cast<const LINE_STYLE*>(data);
        return true;
    case KXATTR_ARROW:
        arrow = *static_cast<const ARROW_STYLE*>(data);
        return true;
    default:
        return false;
    }
}

bool MapPointsToRect(const DPoint* points, int count, int left, int top, int right, int bottom, POINT* out)
{
    if (!points || count <= 0 || !out)
        return false;
    DRect b;
    BoundingDRect(&b, points, count);
    const double bw = b.right - b.left;
    const double bh = b.bottom - b.top;
    // Written as negated comparisons so that a NaN extent is refused as well as a zero one, before
    // the divisions below.
    if (!(bw > 0) || !(bh > 0))
        return false;
    const double fx = (right - left) / bw;
    const double fy = (bottom - top) / bh;
    for (int i = 0; i < count; ++i) {
        // The offset is truncated, not the sum, so the rounding does not depend on where the
        // target lies. With a box 3 wide, left = -5 and right = 5, a point 1 from the edge has
        // offset 3.33 and lands on -5 + 3 = -2; truncating the sum would give -1.
        out[i].x = left + TruncToInt(fx * (points[i].x - b.left));
        out[i].y = top + TruncToInt(fy * (points[i].y - b.top));
    }
    return true;
}

void StoreFillItem(platform::Archive& ar, CKxImageItem* item)
{
    if (item) {
        item->Serialize(ar);
        return;
    }
    CKxImageItem empty;
    empty.Serialize(ar);
}

CKxImageItem* LoadFillItem(platform::Archive& ar)
{
    auto item = std::unique_ptr<CKxImageItem>(new (std::nothrow) CKxImageItem);
    if (!item)
        throw ArchiveException(ArchiveException::Cause::Memory, "no memory for a picture fill");
    // The unique_ptr still owns the item here, so it is freed if reading throws. The caller takes
    // over ownership only with release().
    item->Serialize(ar);
    item->m_useCount = 1;
    return item.release();
}

void AdoptFillItem(CKxImageItem*& slot, CKxImageItem* item)
{
    // Without this test, storing the item already held would first let go of it and then keep a
    // pointer to it.
    if (item == slot)
        return;
    CKxImageItem::Release(slot);
    slot = item;
    // The count is set, not raised, so the item must come without another holder. To share one
    // that is already held, use CopyFillItem with share set.
    if (slot)
        slot->m_useCount = 1;
}

bool CopyFillItem(CKxImageItem* item, bool share, CKxImageItem*& out)
{
    out = nullptr;
    if (!item)
        return true;
    if (share) {
        ++item->m_useCount;
        out = item;
        return true;
    }
    // The clone gets a count of its own, so later changes to either item's count leave the other
    // alone.
    out = item->Clone();
    if (!out)
        return false;
    out->m_useCount = 1;
    return true;
}

PrintColorSwap::PrintColorSwap(LINE_STYLE& line, FILL_STYLE& fill, bool printing)
    : m_line(line), m_fill(fill), m_active(printing)
{
    if (!m_active)
        return;
    // Both records are saved before the first colour is corrected, since the members refer to the
    // caller's own records. Those records must outlive this object.
    m_savedLine = line;
    m_savedFill = fill;
    // A missing colour must stay missing: corrected it would print as white.
    auto correct = [](COLORREF& c) {
        if (c != kNoColor)
            c = ApplyGamma(c);
    };
    correct(line.color);
    correct(fill.color);
    correct(fill.hatchColor);
    for (COLORREF& c : fill.stopColors)
        correct(c);
}

PrintColorSwap::~PrintColorSwap()
{
    if (!m_active)
        return;
    // Only the colours are put back, so a change made to other fields while the object lived is
    // kept.
    m_line.color = m_savedLine.color;
    m_fill.color = m_savedFill.color;
    m_fill.hatchColor = m_savedFill.hatchColor;
    std::copy(std::begin(m_savedFill.stopColors), std::end(m_savedFill.stopColors), m_fill.stopColors);
}

FILL_STYLE PrepareDrawFill(const FILL_STYLE& fill, bool printing)
{
    FILL_STYLE copy = fill;
    copy.gradientAngle = -copy.gradientAngle;
    if (!printing)
        copy.gradientResolution = 256;
    return copy;
}
