/*
 * Gives the editing context its base behaviour, through which parts and tools reach the view that
 * shows a page. Drag feedback goes through DrawFeedback, which inverts pixels, so a caller erases
 * a figure by drawing it again with the same arguments. The size conversions build on the
 * rectangle conversions, and those on LPtoDP and DPtoLP, so overriding these two changes them all.
 * The clamp methods keep points and drags on a desk centred on the origin, GetPageExtent being its
 * full width and height. The view pointer is the state they share; it is tested before use except
 * in MappingDC, whose callers have tested it.
 */
#include "model/KxEventDefine.h"

#include "model/KxParts.h"
#include "model/KxPartsContainer.h"
#include "model/PartServices.h"
#include "model/ToolManagerState.h"
#include "model/ViewHost.h"
#include "platform/archive/ArchiveObject.h"
#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <cstring>

namespace {

// A COLORREF keeps red in its lowest byte and blue in its third, the reverse of the usual web
// notation.
constexpr COLORREF kFirstHandleColor = 0x0000FF; // red
constexpr COLORREF kSixthHandleColor = 0xFF0000; // blue

} // namespace

int CKxEventDefine::GetFrameDrawFlag(const platform::DeviceContext& dc)
{
    // The print setting is handed on unchanged, so a caller can tell one non-zero value from
    // another; IsFrameDrawn reduces it to yes or no.
    return dc.IsPrinting() ? GetPartServices().GetPrintFrame() : 1;
}

bool CKxEventDefine::IsFrameDrawn(const platform::DeviceContext& dc)
{
    return GetFrameDrawFlag(dc) != 0;
}

void CKxEventDefine::DrawFeedback(DPoint offset, const std::function<void(platform::DeviceContext&)>& draw)
{
    if (!m_pView)
        return;
    // The DC is mapped to document units here, whereas DrawRubberBand converts its points itself
    // and asks for a plain one.
    ViewHost::ClientDC client(*m_pView, true);
    platform::DeviceContext& dc = client.dc();
    // The single RestoreDC at the end undoes pen, brush, raster operation and window origin
    // together.
    const int saved = dc.SaveDC();
    dc.SelectObject(platform::Pen(static_cast<int>(PS_DOT), 0, RGB(0, 0, 0)));
    // Without the null brush a closed figure would have its inside painted as well as its outline.
    dc.SelectObject(platform::Brush::Null());
    // A black pen inverts only through the not-xor operation; drawn twice, the figure is gone.
    dc.SetROP2(R2_NOTXORPEN);
    // Moving the origin back moves the figure forward: with offset (30, 10) the origin goes to
    // (-30, -10), and a point at (100, 50) appears where (130, 60) would.
    dc.OffsetWindowOrg(-TruncToInt(offset.x), -TruncToInt(offset.y));
    draw(dc);
    dc.RestoreDC(saved);
}

bool CKxEventDefine::FirstQuery()
{
    return true;
}

bool CKxEventDefine::SecondQuery()
{
    return true;
}

ViewHost* CKxEventDefine::SetCapture()
{
    // Null also comes back when there is no view, so it does not prove that the capture was taken.
    return m_pView ? m_pView->SetCapture() : nullptr;
}

void CKxEventDefine::ReleaseCapture()
{
    if (m_pView)
        m_pView->ReleaseCapture();
}

bool CKxEventDefine::UseRotatedFrame(CKxParts*)
{
    // True makes CKxParts use its own points as handles; false gives it eight handles on its
    // upright bounding box.
    return true;
}

DPoint CKxEventDefine::GetHandleSize(CKxParts* part)
{
    // These are half sides in pixels, 3 for a square of about 6 and 4 for one of about 8.
    // SizeToDoc turns them into document units, so handles keep their screen size at any zoom.
    const double pixels = part && UseRotatedFrame(part) ? 3 : 4;
    DPoint size{pixels, pixels};
    SizeToDoc(&size);
    return size;
}

DRect CKxEventDefine::GetHandleRect(CKxParts* part, int handle)
{
    // The handle position is the centre of the square, and the size is added on both sides of it.
    // The part must not be null here, although GetHandleSize accepts that.
    const DPoint p = part->GetHandlePos(this, handle);
    const DPoint s = GetHandleSize(part);
    return DRect{p.x - s.x, p.y - s.y, p.x + s.x, p.y + s.y};
}

void CKxEventDefine::ClampPoint(DPoint* point)
{
    // The extent is the full side, so 11000 allows coordinates from -5500 to 5500.
    const DPoint e = GetPageExtent();
    point->y = std::clamp(point->y, -e.y / 2, e.y / 2);
    point->x = std::clamp(point->x, -e.x / 2, e.x / 2);
}

void CKxEventDefine::ClampRect(DRect* amounts, const DRect& rect)
{
    // The amounts say how far each side of rect is pushed outwards. The halves are whole numbers
    // here: an extent of 11001 gives 5500, not 5500.5 as in ClampPoint.
    const DPoint e = GetPageExtent();
    const double hx = TruncToInt(e.x) / 2;
    const double hy = TruncToInt(e.y) / 2;
    const DRect r{rect.left - amounts->left, rect.top - amounts->top, rect.right + amounts->right,
                  rect.bottom + amounts->bottom};
    // Each side that passes the desk gets just the amount that reaches its edge: right 5400 with
    // amount 300 would be 5700, so the amount becomes 100. A side already outside gets a negative
    // amount, which pulls it in.
    if (r.top < -hy)
        amounts->top = rect.top + hy;
    if (r.bottom > hy)
        amounts->bottom = hy - rect.bottom;
    if (r.right > hx)
        amounts->right = hx - rect.right;
    if (r.left < -hx)
        amounts->left = rect.left + hx;
}

void CKxEventDefine::ClampMove(DPoint* offset, const DRect& rect)
{
    // The offset is shortened, not the rectangle: bottom 5000 with offset 800 would reach 5800, so
    // the offset becomes 500. One edge per axis is corrected, so a rectangle larger than the desk
    // still sticks out on the other side.
    const DPoint e = GetPageExtent();
    if (rect.top + offset->y < -e.y / 2)
        offset->y = -e.y / 2 - rect.top;
    else if (rect.bottom + offset->y > e.y / 2)
        offset->y = e.y / 2 - rect.bottom;
    if (rect.right + offset->x > e.x / 2)
        offset->x = e.x / 2 - rect.right;
    else if (rect.left + offset->x < -e.x / 2)
        offset->x = -e.x / 2 - rect.left;
}

void CKxEventDefine::AutoScroll(ToolManagerState*, CKxPartsContainer*, DPoint) {}

int CKxEventDefine::OnToolEnd(ToolManagerState* manager)
{
    return manager ? manager->GetToolKind() : 0;
}

int CKxEventDefine::OnPartFinished(ToolManagerState* manager, CKxPartsContainer*, CKxParts*)
{
    return manager ? manager->GetToolKind() : 0;
}

void CKxEventDefine::OnDoubleClick(CKxPartsContainer* page, UINT)
{
    // With several parts selected nothing is edited. The answer of BeginEdit is dropped, as a part
    // without an editor simply answers false.
    if (page && page->GetSelection().size() == 1)
        page->GetSelection().front()->BeginEdit(page, this);
}

GuideHit* CKxEventDefine::HitGuide(ToolManagerState*, CKxPartsContainer*, UINT, DPoint)
{
    // Null means that no guide was hit.
    return nullptr;
}

void CKxEventDefine::BeginGuideDrag(ToolManagerState*, GuideHit*, UINT, DPoint) {}

void CKxEventDefine::DragGuide(ToolManagerState*, GuideHit*, UINT, DPoint) {}

int CKxEventDefine::OnViewClick(ToolManagerState*, CKxPartsContainer*, UINT, DPoint)
{
    return 0;
}

void CKxEventDefine::DragHook(ToolManagerState*, CKxPartsContainer*, UINT, DPoint) {}

void CKxEventDefine::ReleaseHook(ToolManagerState*, CKxPartsContainer*, UINT, DPoint) {}

void CKxEventDefine::SpareHookA() {}

void CKxEventDefine::SpareHookB() {}

void CKxEventDefine::DrawRubberBand(ToolManagerState* manager)
{
    if (!m_pView || !manager)
        return;
    const DPoint start = manager->GetDragStart();
    const DPoint last = manager->GetDragLast();
    DRect band{start.x, start.y, last.x, last.y};
    RectToDevice(&band);
    // A drag to the left or upwards gives reversed edges, such as left 200 and right 120, which
    // NormalizeRect swaps.
    CRect r = DRectToRect(band);
    r.NormalizeRect();
    ViewHost::ClientDC client(*m_pView, false);
    // DrawFocusRect inverts, so a second call with the same drag points removes the band. The
    // manager's last point must therefore not change before the old band is erased.
    client.dc().DrawFocusRect(r);
}

void CKxEventDefine::DrawSelectionOutline(CKxPartsContainer* page, DPoint offset)
{
    if (!page)
        return;
    // Locked parts are left out because CKxParts::Move does not move them. The selection must be
    // the same for the erasing call, or outlines stay behind.
    DrawFeedback(offset, [page](platform::DeviceContext& dc) {
        for (CKxParts* part : page->GetSelection()) {
            if (!part->IsLocked() && !part->IsExclusiveSelection())
                part->DrawOutline(dc, nullptr);
        }
    });
}

void CKxEventDefine::DrawPartOutline(CKxParts* part, const DPoint* rubber)
{
    if (!part)
        return;
    DrawFeedback(DPoint{}, [&](platform::DeviceContext& dc) { part->DrawOutline(dc, rubber); });
}

void CKxEventDefine::DrawPartOutlineAt(CKxParts* part, DPoint offset)
{
    if (!part)
        return;
    DrawFeedback(offset, [&](platform::DeviceContext& dc) { part->DrawOutline(dc, nullptr); });
}

void CKxEventDefine::DrawHandles(platform::DeviceContext& dc, CKxParts* part, CKxPartsContainer*, int)
{
    if (!part)
        return;
    // Running downwards paints handle 0 last, so it lies on top where small parts make handles
    // overlap. The rectangles are in document units, so dc must be mapped to them.
    for (int n = part->GetHandleCount(this) - 1; n >= 0; --n) {
        const CRect r = DRectToRect(GetHandleRect(part, n));
        // Counted from 0, number 6 is the left bottom corner of the eight-handle box in
        // CKxParts::GetHandlePos.
        const COLORREF color = n == 0 ? kFirstHandleColor : n == 6 ? kSixthHandleColor : RGB(0, 0, 0);
        dc.FillSolidRect(r, color);
    }
}

bool CKxEventDefine::InvalidateDocRect(const DRect* rect, bool erase)
{
    if (!m_pView)
        return false;
    if (!rect) {
        m_pView->InvalidateRect(nullptr, erase);
        return true;
    }
    // RectToDevice converts in place, so the caller's rectangle is copied first.
    DRect device = *rect;
    RectToDevice(&device);
    const CRect r(RoundToInt(device.left), RoundToInt(device.top), RoundToInt(device.right),
                  RoundToInt(device.bottom));
    m_pView->InvalidateRect(&r, erase);
    return true;
}

void CKxEventDefine::SetToolCursor(ToolManagerState*, CKxPartsContainer*, UINT, DPoint) {}

void CKxEventDefine::SetHoverCursor(ToolManagerState*, CKxPartsContainer*, UINT, DPoint) {}

void CKxEventDefine::RecordUndo() {}

void CKxEventDefine::OnEndEdit(CKxParts*) {}

void CKxEventDefine::SizeToDevice(DPoint* size)
{
    // Converting a rectangle from the origin and taking the difference cancels the scroll
    // position: edges landing at 40 and 140 give 100.
    DRect r{0, 0, size->x, size->y};
    RectToDevice(&r);
    size->x = r.right - r.left;
    size->y = r.bottom - r.top;
}

void CKxEventDefine::RectToDevice(DRect* rect)
{
    // The corners are converted separately and not sorted, so a mapping that turns an axis round
    // gives bottom above top.
    DPoint a{rect->left, rect->top};
    DPoint b{rect->right, rect->bottom};
    LPtoDP(&a);
    LPtoDP(&b);
    *rect = DRect{a.x, a.y, b.x, b.y};
}

platform::DeviceContext CKxEventDefine::MappingDC()
{
    // A conversion needs only the view's mapping: a client device context would count as feedback
    // drawn and have the view paint again, also from inside its own painting.
    platform::DeviceContext dc;
    m_pView->PrepareDC(dc);
    return dc;
}

void CKxEventDefine::LPtoDP(DPoint* point)
{
    if (!m_pView)
        return;
    platform::DeviceContext dc = MappingDC();
    // GDI maps whole numbers, so the fraction is lost first: 10.9 is mapped as 10, and a trip to
    // device and back need not return the starting value.
    POINT p{TruncToInt(point->x), TruncToInt(point->y)};
    dc.LPtoDP(&p);
    *point = DPoint{static_cast<double>(p.x), static_cast<double>(p.y)};
}

void CKxEventDefine::SizeToDoc(DPoint* size)
{
    DRect r{0, 0, size->x, size->y};
    RectToDoc(&r);
    size->x = r.right - r.left;
    size->y = r.bottom - r.top;
}

void CKxEventDefine::RectToDoc(DRect* rect)
{
    DPoint a{rect->left, rect->top};
    DPoint b{rect->right, rect->bottom};
    DPtoLP(&a);
    DPtoLP(&b);
    *rect = DRect{a.x, a.y, b.x, b.y};
}

void CKxEventDefine::DPtoLP(DPoint* point)
{
    if (!m_pView)
        return;
    platform::DeviceContext dc = MappingDC();
    POINT p{TruncToInt(point->x), TruncToInt(point->y)};
    dc.DPtoLP(&p);
    *point = DPoint{static_cast<double>(p.x), static_cast<double>(p.y)};
}

double CKxEventDefine::GetUnitsPerInch()
{
    // With 254 units to the inch, one document unit is a tenth of a millimetre.
    return kUnitsPerInch;
}

DPoint CKxEventDefine::GetPageExtent()
{
    return DPoint{kPageExtent, kPageExtent};
}

void CKxEventDefine::SetAutoScrollTimer(bool) {}

void CKxEventDefine::ScrollBy(DPoint, DPoint) {}

void CKxEventDefine::SetStoredPoint(int x, int y)
{
    m_storedPoint[0] = x;
    m_storedPoint[1] = y;
}

bool CKxEventDefine::GetStoredPoint(POINT* out)
{
    // The values are copied whatever the answer: (0, 25) reaches out, yet the result is false.
    if (out)
        *out = POINT{m_storedPoint[0], m_storedPoint[1]};
    return m_storedPoint[0] != 0 && m_storedPoint[1] != 0;
}

bool IsTableInCellMode(CKxEventDefine* ctx, CKxParts* part)
{
    if (!part)
        return false;
    // The table class registers itself once it exists; until then no part is a table.
    static constexpr char kTableClass[] = "CKxHyouParts";
    // Finding the class by name at each call spares this file the table's header.
    const platform::ClassInfo* table = platform::FindClassByName(kTableClass, std::strlen(kTableClass));
    return table && part->IsKindOf(*table) && part->IsCellMode(ctx);
}
