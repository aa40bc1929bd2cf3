/*
 * Turns pointer work on a page of parts into snapped positions, scrolling, guide edits, handles
 * and cursors, and keeps the page's undo and redo lists. Positions arrive in document coordinates;
 * guide hits are tested in device pixels and the results go back in document units. Undo works on
 * copies of the whole page: SaveUndoState pushes one before a change and opens a step that
 * remembers the lists as they were, and Settle puts those lists back when the page turns out
 * unchanged. StepScope holds settling back until the outermost scope ends, and helps tell the
 * step's own marks on the document from those of others.
 */
#include "edit/PondrelEvent.h"

#include "document/AppServices.h"
#include "document/PondrelDoc.h"
#include "edit/EditingView.h"
#include "edit/KxToolManager.h"
#include "model/CopyPage.h"
#include "model/KxGroupParts.h"
#include "model/KxParts.h"
#include "model/KxPartsContainer.h"
#include "model/KxRectParts.h"
#include "model/ViewHost.h"
#include "parts/KxBezierParts.h"
#include "parts/KxFigParts.h"
#include "parts/KxHyouParts.h"
#include "parts/KxPolyParts.h"
#include "parts/PageCompare.h"
#include "platform/archive/ArchiveObject.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/profile/Profile.h"
#include "text/KxTextParts.h"
#include "text/PondrelTextParts.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <new>

namespace {

// Handles are combined with the page by exclusive or, so these are not the colours seen: white
// gives the inverse of what lies beneath.
constexpr COLORREF kLockedHandle = RGB(128, 128, 128);
constexpr COLORREF kGroupHandle = RGB(255, 255, 0);
constexpr COLORREF kPlainHandle = RGB(255, 255, 255);
constexpr COLORREF kRotationHandle = RGB(0, 255, 255);
constexpr COLORREF kAdjustHandle = RGB(255, 0, 255);

// Nearest grid line to c for a grid through origin with pitch.
double GridLine(double c, int origin, int pitch)
{
    // Half a pitch is added before truncating, which rounds to the nearer line: origin 5, pitch 50
    // and c = 92 give 1.74 + 0.5, truncated to 2, so the line is 105.
    const int n = TruncToInt((c - origin) / pitch + 0.5);
    return origin + static_cast<double>(pitch) * n;
}

// With Ctrl a library text part's handles re-wrap its lines: every handle but the two on the sides
// along the lines shows the cursor of the handle that changes the line length.
int TextRewrapHandle(CKxParts* part, int handle)
{
    const auto* text = dynamic_cast<const CKxTextParts*>(part);
    if (!text)
        return handle;
    // Handles 1 and 5 keep their vertical sizing cursor for horizontal text; a corner such as 0
    // becomes 3, which GetResizeCursor shows as left-right sizing.
    if (text->IsHorizontal())
        return handle == 1 || handle == 5 ? handle : 3;
    return handle == 3 || handle == 7 ? handle : 1;
}

bool IsPolyOrCurve(const CKxParts* part)
{
    return part->IsKindOf(PV2_RUNTIME_CLASS(CKxPolyParts)) ||
           part->IsKindOf(PV2_RUNTIME_CLASS(CKxBezierParts));
}

} // namespace

// The snapping tolerance, in device pixels with both ends excluded: for b = 100, whole pixels 89
// to 111 count as near.
bool IsNearWide(double a, double b)
{
    return a > b - 12 && a < b + 12;
}

// The tolerance for grabbing a guide, tighter than the one for snapping: for b = 100, whole pixels
// 91 to 109 count.
bool IsNearNarrow(double a, double b)
{
    return a > b - 10 && a < b + 10;
}

// Looks the class up by its registered name and accepts derived classes too. A null part or a name
// that is not registered gives false.
bool IsPartOfClass(const CKxParts* part, const char* className)
{
    if (!part)
        return false;
    const platform::ClassInfo* info = platform::FindClassByName(className, std::strlen(className));
    return info && part->IsKindOf(*info);
}

// The owner object is the context of the timer in SettleWhenIdle: once it is destroyed along with
// this object, Qt drops a pending call instead of running it on freed memory.
CPondrelEvent::CPondrelEvent() : m_pSettleOwner(std::make_unique<QObject>()) {}

CPondrelEvent::~CPondrelEvent() = default;

// This and the two accessors below give null without a view, so callers can test the one result
// instead of the view as well.
CKxToolManager* CPondrelEvent::Manager() const
{
    return m_pEditView ? m_pEditView->GetToolManager() : nullptr;
}

CKxPartsContainer* CPondrelEvent::Page() const
{
    return m_pEditView ? m_pEditView->GetEditPage() : nullptr;
}

CPondrelDoc* CPondrelEvent::Document() const
{
    return m_pEditView ? m_pEditView->GetEditDocument() : nullptr;
}

// The flag records that a drag is under way: Settle waits while it is set, and UseRotatedFrame
// reads it to recognise a tool in the middle of its work.
ViewHost* CPondrelEvent::SetCapture()
{
    m_bCaptured = 1;
    return CKxEventDefine::SetCapture();
}

void CPondrelEvent::ReleaseCapture()
{
    m_bCaptured = 0;
    CKxEventDefine::ReleaseCapture();
}

// Decides whether a part's frame follows its rotation. The checks are exclusions, so a part that
// none of them matches, and also a null part, gets the rotated frame.
bool CPondrelEvent::UseRotatedFrame(CKxParts* part)
{
    if (!part)
        return true;
    // While a tool other than select or rotate holds the mouse, the upright frame is used whatever
    // the part's class.
    const CKxToolManager* manager = Manager();
    if (manager && manager->GetToolKind() != CKxToolManager::kSelect &&
        manager->GetToolKind() != CKxToolManager::kRotate && m_bCaptured)
        return false;
    if (IsPartOfClass(part, "CKxWmfParts") || IsPartOfClass(part, "CKxQRcodeParts"))
        return false;
    if (m_pEditView && m_pEditView->IsLayoutView() && IsPartOfClass(part, "CKxCalendarParts"))
        return false;
    if (const auto* poly = dynamic_cast<const CKxPolyParts*>(part); poly && poly->m_bLibraryShape)
        return false;
    if (const auto* curve = dynamic_cast<const CKxBezierParts*>(part); curve && curve->m_bLibraryShape)
        return false;
    // A locked table never shows its cells for editing, however the switch came on (a lock or an undo
    // while the table was in cell mode).
    const bool fineSelect = m_pEditView && m_pEditView->IsFineSelect();
    if ((!fineSelect || part->IsLocked()) && IsPartOfClass(part, "CKxHyouParts"))
        return false;
    return true;
}

// The size is fixed in device pixels and converted to document units, so handles look equally
// large at different zooms.
DPoint CPondrelEvent::GetHandleSize(CKxParts*)
{
    DPoint size{4, 4};
    SizeToDoc(&size);
    return size;
}

// Guides go before the grid: a point caught by a guide on one axis is not moved to the grid on the
// other. The base class clamps last, so its limits hold for the snapped point too.
void CPondrelEvent::ClampPoint(DPoint* point)
{
    if (!SnapPointToGuides(point))
        SnapPointToGrid(point);
    CKxEventDefine::ClampPoint(point);
}

// Snapping looks at the rectangle where the move would put it and corrects the offset. The base
// class then gets the original rect with the corrected offset; passing the moved one would count
// the offset twice.
void CPondrelEvent::ClampMove(DPoint* offset, const DRect& rect)
{
    DRect moved = rect;
    moved.OffsetByDoubles(offset->x, offset->y);
    if (!SnapMoveToGuides(offset, moved))
        SnapMoveToGrid(offset, moved);
    CKxEventDefine::ClampMove(offset, rect);
}

// Snaps the two axes independently and returns true if at least one was caught. Within an axis the
// first guide in list order that is near enough wins, even if a later one is nearer.
bool CPondrelEvent::SnapPointToGuides(DPoint* point)
{
    if (!m_pEditView || !m_pEditView->IsGuideSnapOn())
        return false;
    const std::vector<double>* horz = m_pEditView->GetHorzGuides();
    const std::vector<double>* vert = m_pEditView->GetVertGuides();
    if ((!horz || horz->empty()) && (!vert || vert->empty()))
        return false;
    // Nearness is judged in pixels, but the coordinate stored is the guide's own document value,
    // so no rounding from the conversion gets into the point.
    DPoint device = *point;
    LPtoDP(&device);
    bool snapped = false;
    for (const double y : horz ? *horz : std::vector<double>{}) {
        DPoint g{0, y};
        LPtoDP(&g);
        if (IsNearWide(g.y, device.y)) {
            point->y = y;
            snapped = true;
            break;
        }
    }
    for (const double x : vert ? *vert : std::vector<double>{}) {
        DPoint g{x, 0};
        LPtoDP(&g);
        if (IsNearWide(g.x, device.x)) {
            point->x = x;
            snapped = true;
            break;
        }
    }
    return snapped;
}

// The document point the grid is counted from. Callers must have checked that there is a view and
// that the pitch is positive, since the pitch is a divisor here.
POINT CPondrelEvent::GridOrigin() const
{
    const DRect page = m_pEditView->GetViewPageRect();
    const int left = TruncToInt(page.left);
    const int top = TruncToInt(page.top);
    const int right = TruncToInt(page.right);
    const int bottom = TruncToInt(page.bottom);
    if (!m_pEditView->IsRulerCentreOrigin())
        return POINT{left, top};
    const int pitch = m_pEditView->GetGridPitch();
    const int cx = (left + right) / 2;
    const int cy = (top + bottom) / 2;
    const int halfW = (right - left) / 2;
    const int halfH = (bottom - top) / 2;
    return POINT{cx - halfW / pitch * pitch, cy - halfH / pitch * pitch};
}

bool CPondrelEvent::SnapPointToGrid(DPoint* point)
{
    // Fitting needs the grid to be shown as well as switched on. The pitch test protects the
    // divisions in GridOrigin and GridLine.
    if (!m_pEditView || !m_pEditView->IsGridShown() || !m_pEditView->IsGridFit() ||
        m_pEditView->GetGridPitch() <= 0)
        return false;
    const POINT origin = GridOrigin();
    const int pitch = m_pEditView->GetGridPitch();
    point->x = GridLine(point->x, origin.x, pitch);
    point->y = GridLine(point->y, origin.y, pitch);
    return true;
}

// Corrects the offset so that an edge of the moved rectangle lies on a guide. For each guide the
// top or left edge is tried before the opposite one, and the first guide that catches an edge ends
// the search on that axis.
bool CPondrelEvent::SnapMoveToGuides(DPoint* offset, const DRect& moved)
{
    if (!m_pEditView || !m_pEditView->IsGuideSnapOn())
        return false;
    DRect device = moved;
    RectToDevice(&device);
    bool snapped = false;
    if (const std::vector<double>* horz = m_pEditView->GetHorzGuides()) {
        for (const double y : *horz) {
            DPoint g{0, y};
            LPtoDP(&g);
            if (IsNearWide(g.y, device.top)) {
                // With the moved top at 103 and the guide at 100 the offset loses 3, which puts
                // the edge exactly on the guide.
                offset->y -= moved.top - y;
            } else if (IsNearWide(g.y, device.bottom)) {
                offset->y -= moved.bottom - y;
            } else {
                continue;
            }
            snapped = true;
            break;
        }
    }
    if (const std::vector<double>* vert = m_pEditView->GetVertGuides()) {
        for (const double x : *vert) {
            DPoint g{x, 0};
            LPtoDP(&g);
            if (IsNearWide(g.x, device.left)) {
                offset->x -= moved.left - x;
            } else if (IsNearWide(g.x, device.right)) {
                offset->x -= moved.right - x;
            } else {
                continue;
            }
            snapped = true;
            break;
        }
    }
    return snapped;
}

bool CPondrelEvent::SnapMoveToGrid(DPoint* offset, const DRect& moved)
{
    if (!m_pEditView || !m_pEditView->IsGridShown() || !m_pEditView->IsGridFit() ||
        m_pEditView->GetGridPitch() <= 0)
        return false;
    const POINT origin = GridOrigin();
    const int pitch = m_pEditView->GetGridPitch();
    // Both edges are measured against their nearest lines and the smaller correction wins, a tie
    // going to the bottom or right edge. With origin 0, pitch 50, top 112 and bottom 190 the
    // corrections are -12 and +10, so the rectangle moves by +10 and its size stays as it is.
    const double dTop = GridLine(moved.top, origin.y, pitch) - moved.top;
    const double dBottom = GridLine(moved.bottom, origin.y, pitch) - moved.bottom;
    offset->y += std::abs(dTop) < std::abs(dBottom) ? dTop : dBottom;
    const double dLeft = GridLine(moved.left, origin.x, pitch) - moved.left;
    const double dRight = GridLine(moved.right, origin.x, pitch) - moved.right;
    offset->x += std::abs(dLeft) < std::abs(dRight) ? dLeft : dRight;
    return true;
}

// Scrolls one step when the pointer is at or beyond the window's edge and keeps a timer running so
// that scrolling can go on while the mouse rests there. Back inside, the timer stops.
void CPondrelEvent::AutoScroll(ToolManagerState*, CKxPartsContainer*, DPoint point)
{
    ViewHost* host = GetView();
    if (!host || !m_pEditView)
        return;
    // The area is drawn in by a pixel on each side, so touching the edge of the window is enough
    // to scroll.
    CRect client = host->GetClientRect();
    client.left += 1;
    client.top += 1;
    client.right -= 1;
    client.bottom -= 1;
    LPtoDP(&point);
    const bool left = point.x <= client.left;
    const bool right = point.x > client.right;
    const bool up = point.y < client.top;
    const bool down = point.y > client.bottom;
    if (!left && !right && !up && !down) {
        SetAutoScrollTimer(false);
        return;
    }
    // Kept for AdjustLastPointForScroll, which has to compare against the position before either
    // axis moved. The scroll calls take a target position, not a distance.
    const POINT before = m_pEditView->GetScrollPosition();
    if (left)
        m_pEditView->OnHScroll(kScrollThumbTrack, before.x - kAutoScrollStep);
    else if (right)
        m_pEditView->OnHScroll(kScrollThumbTrack, before.x + kAutoScrollStep);
    if (up)
        m_pEditView->OnVScroll(kScrollThumbTrack, m_pEditView->GetScrollPosition().y - kAutoScrollStep);
    else if (down)
        m_pEditView->OnVScroll(kScrollThumbTrack, m_pEditView->GetScrollPosition().y + kAutoScrollStep);
    AdjustLastPointForScroll(before);
    SetAutoScrollTimer(true);
}

// Does nothing when the scroll position stayed the same, as at the end of the range: the feedback
// is then still on screen and has to be erased in the usual way.
void CPondrelEvent::AdjustLastPointForScroll(POINT before)
{
    if (!m_pEditView)
        return;
    const POINT after = m_pEditView->GetScrollPosition();
    if (after.x == before.x && after.y == before.y)
        return;
    // The view drops the feedback of the old scroll position; the tool draws anew without erasing.
    if (CKxToolManager* manager = Manager())
        manager->OnFeedbackDropped();
}

int CPondrelEvent::OnToolEnd(ToolManagerState*)
{
    return CKxToolManager::kSelect;
}

void CPondrelEvent::FinishPart(CKxParts* part)
{
    if (auto* text = dynamic_cast<CPondrelTextParts*>(part))
        text->OnCreated(this);
}

// Returns the tool to go on with after a part is done: the same kind when parts are to be placed
// continuously, otherwise 0. Select, rotate and scroll create nothing and give 0 at once.
int CPondrelEvent::OnPartFinished(ToolManagerState* manager, CKxPartsContainer* page, CKxParts* part)
{
    const int kind = manager ? manager->GetToolKind() : 0;
    const bool continueParts = m_pEditView && m_pEditView->IsContinueParts();
    switch (kind) {
    case CKxToolManager::kSelect:
    case CKxToolManager::kRotate:
    case CKxToolManager::kScroll:
        return 0;
    case CKxToolManager::kPoint: {
        // A part that is still being placed is not finished yet, so the creation step is left out.
        const auto* tools = dynamic_cast<const CKxToolManager*>(manager);
        if (tools && tools->IsPlacing())
            return 0;
        FinishPart(part);
        return continueParts ? CKxToolManager::kPoint : 0;
    }
    default:
        // The creation step comes before editing starts, so a new text is set up by the time its
        // editor opens.
        FinishPart(part);
        if (part && part->EditsAfterCreate())
            part->BeginEdit(page, this);
        return continueParts ? kind : 0;
    }
}

// The DClickType setting swaps the two gestures: at 0 a plain double click edits and Ctrl opens
// the properties, at other values it is the reverse.
void CPondrelEvent::OnDoubleClick(CKxPartsContainer* page, UINT flags)
{
    if (!m_pEditView)
        return;
    const int type = platform::AppProfile().GetProfileInt("Config", "DClickType", 0);
    const bool control = (flags & 0x0008) != 0;
    if ((type == 0 && control) || (type != 0 && !control)) {
        m_pEditView->SendCommand(kPropertiesCommand);
        return;
    }
    if (!page || page->GetSelection().size() != 1)
        return;
    CKxParts* part = page->GetSelection().front();
    // The part gets the first chance to edit itself. If it declines, an unrotated table goes into
    // table mode, and other parts, rotated tables included, show their properties.
    if (part->BeginEdit(page, this))
        return;
    if (IsPartOfClass(part, "CKxHyouParts") && part->GetAngle() == 0)
        m_pEditView->SendCommand(kTableModeCommand);
    else
        m_pEditView->SendCommand(kPropertiesCommand);
}

int CPondrelEvent::HitHorizontalGuide(DPoint device, GuideHit* record)
{
    if (const std::vector<double>* horz = m_pEditView->GetHorzGuides()) {
        for (const double y : *horz) {
            DPoint g{0, y};
            LPtoDP(&g);
            if (IsNearNarrow(g.y, device.y)) {
                *record = GuideHit{1, y, kCursorSizeNS};
                return kCursorSizeNS;
            }
        }
    }
    return 0;
}

int CPondrelEvent::HitVerticalGuide(DPoint device, GuideHit* record)
{
    if (const std::vector<double>* vert = m_pEditView->GetVertGuides()) {
        for (const double x : *vert) {
            DPoint g{x, 0};
            LPtoDP(&g);
            if (IsNearNarrow(g.x, device.x)) {
                *record = GuideHit{0, x, kCursorSizeWE};
                return kCursorSizeWE;
            }
        }
    }
    return 0;
}

// Horizontal guides are tried first, so where two guides cross the horizontal one is taken. The
// point is converted once here; the two helpers expect device pixels. The record is filled only on
// a hit, and 0 means no guide.
int CPondrelEvent::GetGuideCursor(DPoint point, GuideHit* record)
{
    if (!m_pEditView)
        return 0;
    LPtoDP(&point);
    if (const int cursor = HitHorizontalGuide(point, record))
        return cursor;
    return HitVerticalGuide(point, record);
}

// Finds the guide a press takes hold of. A guide being pulled out of a ruler goes before whatever
// lies under the pointer. The result points into this object and is overwritten by the next hit,
// so it must not be kept longer than the drag.
GuideHit* CPondrelEvent::HitGuide(ToolManagerState* manager, CKxPartsContainer*, UINT, DPoint point)
{
    GuideHit record;
    int cursor = 0;
    if (m_pulled) {
        record = *m_pulled;
        cursor = record.cursor;
    } else {
        cursor = GetGuideCursor(point, &record);
    }
    // The cursor is stored even on a miss, so the kept record then says 0 instead of the cursor of
    // an earlier guide.
    m_guideHit.cursor = cursor;
    if (!cursor)
        return nullptr;
    // This is a copy, which lets DragGuide reset the pulled guide and still use the record.
    m_guideHit = record;
    const DPoint last = manager ? manager->GetDragLast() : point;
    DrawGuideFeedback(m_guideHit, m_guideHit.horizontal ? last.y : last.x);
    return &m_guideHit;
}

// Draws the line across the whole client area at a document position. It is feedback, so drawing
// it a second time at the same place takes it away; callers must pair their calls accordingly.
void CPondrelEvent::DrawGuideFeedback(const GuideHit& record, double position)
{
    ViewHost* host = GetView();
    if (!host)
        return;
    const CRect area = host->GetClientRect();
    DRect client{double(area.left), double(area.top), double(area.right), double(area.bottom)};
    // The window's edges are converted to document units because the drawing below takes document
    // coordinates.
    RectToDoc(&client);
    const int at = TruncToInt(position);
    DrawFeedback(DPoint{}, [&](platform::DeviceContext& dc) {
        if (record.horizontal) {
            dc.MoveTo(TruncToInt(client.left), at);
            dc.LineTo(TruncToInt(client.right), at);
        } else {
            dc.MoveTo(at, TruncToInt(client.top));
            dc.LineTo(at, TruncToInt(client.bottom));
        }
    });
}

void CPondrelEvent::BeginGuideDrag(ToolManagerState* manager, GuideHit* record, UINT, DPoint point)
{
    if (!record)
        return;
    SetCursor(record->cursor);
    const DPoint last = manager ? manager->GetDragLast() : point;
    // The first call removes the line at the last position and the second draws it at the new one.
    // Leaving out either would leave a stray line or none.
    DrawGuideFeedback(*record, record->horizontal ? last.y : last.x);
    DrawGuideFeedback(*record, record->horizontal ? point.y : point.x);
}

void CPondrelEvent::DragGuide(ToolManagerState* manager, GuideHit* record, UINT, DPoint point)
{
    // A pulled guide let go is placed or, over a ruler, removed below: the pull has nothing left to undo.
    m_pulled.reset();
    if (!record || !m_pEditView)
        return;
    // The feedback line goes with the drag.
    const DPoint last = manager ? manager->GetDragLast() : point;
    DrawGuideFeedback(*record, record->horizontal ? last.y : last.x);
    std::vector<double>* list =
        record->horizontal ? m_pEditView->GetHorzGuides() : m_pEditView->GetVertGuides();
    if (!list)
        return;
    // Exact comparison of doubles works because the position was copied from this list unchanged.
    // If the guide has gone from the list meanwhile, nothing is moved.
    auto it = std::find(list->begin(), list->end(), record->position);
    if (it == list->end())
        return;
    DPoint device = point;
    LPtoDP(&device);
    // Rulers lie at device coordinates of 0 and below, so letting go there removes the guide,
    // while a release at device 1 or more moves it to the pointer.
    const double across = record->horizontal ? device.y : device.x;
    const double newPosition = record->horizontal ? point.y : point.x;
    if (across > 0)
        *it = newPosition;
    else
        list->erase(it);
    // Both places need repainting: the old one to clear the guide, the new one to show it. After a
    // removal the second is merely redundant.
    for (const double position : {record->position, newPosition})
        InvalidateGuideStrip(record->horizontal != 0, position);
}

// Repaints just the strip around the guide. For a guide at pixel 100 it runs from 99 to 101, the
// far edge excluded as usual for rectangles, over the full width or height of the window.
void CPondrelEvent::InvalidateGuideStrip(bool horizontal, double position)
{
    ViewHost* host = GetView();
    if (!host)
        return;
    const CRect client = host->GetClientRect();
    DPoint p = horizontal ? DPoint{0, position} : DPoint{position, 0};
    LPtoDP(&p);
    const CRect strip = horizontal
                            ? CRect(client.left, TruncToInt(p.y) - 1, client.right, TruncToInt(p.y) + 1)
                            : CRect(TruncToInt(p.x) - 1, client.top, TruncToInt(p.x) + 1, client.bottom);
    host->InvalidateRect(&strip, true);
}

// From here until DragGuide or EndRulerPull, HitGuide returns this guide without testing the
// pointer. The position must equal the one put in the view's list, since both look it up there by
// value.
void CPondrelEvent::BeginRulerPull(bool horizontal, double position)
{
    m_pulled = GuideHit{horizontal ? 1 : 0, position, horizontal ? kCursorSizeNS : kCursorSizeWE};
}

void CPondrelEvent::EndRulerPull()
{
    if (!m_pulled)
        return;
    // Copied before the reset, which would otherwise destroy the values needed below.
    const GuideHit pulled = *m_pulled;
    m_pulled.reset();
    if (!m_pEditView)
        return;
    std::vector<double>* list =
        pulled.horizontal ? m_pEditView->GetHorzGuides() : m_pEditView->GetVertGuides();
    if (!list)
        return;
    // The pulled guide was appended: the last one at its place.
    const auto found = std::find(list->rbegin(), list->rend(), pulled.position);
    if (found == list->rend())
        return;
    // Turns the reverse iterator into a forward one to the same element, since base() points one
    // past it. In the list 50, 80, 80 a search for 80 finds index 2, and erasing there leaves the
    // earlier guide at 80 alone.
    list->erase(std::next(found).base());
    InvalidateGuideStrip(pulled.horizontal != 0, pulled.position);
}

// Handles a click on the view while the point tool is serving a click mode: 1 and 2 zoom in and
// out, 3 aligns to the clicked point, 4 to the clicked part. With another tool, or in mode 0, the
// click is left alone.
int CPondrelEvent::OnViewClick(ToolManagerState* manager, CKxPartsContainer*, UINT, DPoint point)
{
    auto* tools = dynamic_cast<CKxToolManager*>(manager);
    if (!tools || !m_pEditView || tools->GetToolKind() != CKxToolManager::kPoint)
        return 0;
    const int mode = m_pEditView->GetClickMode();
    if (mode == 0)
        return 0;
    bool stay = false;
    switch (mode) {
    case 1:
    case 2: {
        const bool zoomed = mode == 1 ? m_pEditView->ZoomIn(&point) : m_pEditView->ZoomOut(&point);
        stay = zoomed && m_pEditView->IsContinueParts();
        break;
    }
    case 3:
        m_pEditView->AlignToPoint(point);
        break;
    case 4:
        // A result of 0 keeps the mode, so the user can click again; other results end it.
        stay = m_pEditView->AlignToPart(point) == 0;
        break;
    default:
        break;
    }
    // The mode is cleared before the tool starts, so the select tool does not begin with a click
    // mode still set.
    if (!stay)
        m_pEditView->SetClickMode(0);
    tools->BeginTool(stay ? CKxToolManager::kPoint : CKxToolManager::kSelect, m_pEditView->GetEditPage());
    return 0;
}

bool CPondrelEvent::IsRotationHandle(CKxParts* part, int handle)
{
    return ::IsRotationHandle(this, part, handle);
}

// Works in two passes: the handle rectangles are first converted with the document mapping in
// force, then drawn in plain device pixels. Drawing is by exclusive or, so a second call with the
// same state erases the handles.
void CPondrelEvent::DrawHandles(platform::DeviceContext& dc, CKxParts* part, CKxPartsContainer*, int)
{
    if (!part)
        return;
    const bool locked = part->IsLocked() != 0;
    const bool group = part->IsKindOf(PV2_RUNTIME_CLASS(CKxGroupParts));
    const auto* figure = dynamic_cast<const CKxFigParts*>(part);
    int count = part->GetHandleCount(this);
    // Plain and arc text show their arc handle after the eight box handles.
    if (const auto* text = dynamic_cast<const CPondrelTextParts*>(part); text && text->GetTextMode() <= 1)
        count = CPondrelTextParts::kArcHandle + 1;
    // Device rectangles first: the conversions use the document mapping of dc.
    std::vector<CRect> rects;
    rects.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        const DRect r = GetHandleRect(part, i);
        POINT corners[2] = {{TruncToInt(r.left), TruncToInt(r.top)},
                            {TruncToInt(r.right), TruncToInt(r.bottom)}};
        dc.LPtoDP(corners, 2);
        CRect device(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
        device.NormalizeRect();
        // Odd sizes give a handle a middle pixel: a width of 8 becomes 9, a width of 9 stays.
        if (device.Width() % 2 == 0)
            device.right += 1;
        if (device.Height() % 2 == 0)
            device.bottom += 1;
        rects.push_back(device);
    }
    // The mapping, brushes, pens and drawing mode set below are undone together by RestoreDC, so
    // the caller's context comes back as it was.
    const int saved = dc.SaveDC();
    dc.SetMapMode(MM_TEXT);
    dc.SetWindowOrg(0, 0);
    dc.SetViewportOrg(0, 0);
    for (int i = 0; i < count; ++i) {
        // Handle 8 of a figure of shape kind 1 is a round one for adjusting the shape. It is left
        // out when the part is locked, while the other handles stay visible in grey.
        const bool adjust = i == 8 && figure && figure->GetShapeKind() == 1 && part->CanScaleFreely(this);
        if (adjust && locked)
            continue;
        COLORREF color = locked ? kLockedHandle : group ? kGroupHandle : kPlainHandle;
        // The rotation colour replaces the plain or group colour, but a locked part keeps grey
        // throughout.
        if (!locked && IsRotationHandle(part, i))
            color = kRotationHandle;
        const CRect& r = rects[static_cast<std::size_t>(i)];
        if (adjust) {
            dc.SelectObject(platform::Brush(kAdjustHandle));
            dc.SelectObject(platform::Pen::Stock(NULL_PEN));
            // The ellipse needs the exclusive-or mode set explicitly, with no pen, to match what
            // PATINVERT does for the square handles.
            dc.SetROP2(R2_XORPEN);
            dc.Ellipse(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
            continue;
        }
        dc.SelectObject(platform::Brush(color));
        dc.PatBlt(r.left, r.top, r.Width(), r.Height(), PATINVERT);
    }
    dc.RestoreDC(saved);
}

// Opposite handles share a cursor: they are two apart among four corners and four apart among
// eight box handles, so 3 and 7 both give left-right sizing. A part with two handles gets a cross,
// as it has no box to size.
int CPondrelEvent::GetResizeCursor(CKxParts* part, int handle, CKxEventDefine* ctx)
{
    const int count = part ? part->GetHandleCount(ctx) : 0;
    if (count == 2)
        return kCursorCross;
    if (count == 4) {
        if (handle == 0 || handle == 2)
            return kCursorSizeNWSE;
        if (handle == 1 || handle == 3)
            return kCursorSizeNESW;
        return kCursorCross;
    }
    switch (handle) {
    case 0:
    case 4:
        return kCursorSizeNWSE;
    case 1:
    case 5:
        return kCursorSizeNS;
    case 2:
    case 6:
        return kCursorSizeNESW;
    case 3:
    case 7:
        return kCursorSizeWE;
    default:
        return kCursorCross;
    }
}

void CPondrelEvent::SetCursor(int cursor)
{
    if (m_pEditView && cursor != kCursorNone)
        m_pEditView->SetEditCursor(cursor);
}

// Cursor of the select tool during its work. State 1 deals with a grabbed handle and state 2 with
// a move; for combinations not handled here the cursor is left unchanged. The caller must have
// checked the view.
void CPondrelEvent::SetSelectToolCursor(CKxTool* tool, UINT flags)
{
    CKxParts* part = tool->GetPart();
    const int state = tool->GetState();
    const bool shift = (flags & 0x0004) != 0;
    const bool control = (flags & 0x0008) != 0;
    const bool fineSelect = m_pEditView->IsFineSelect();
    if (part && state == 1) {
        const int handle = tool->GetHandle();
        const int count = part->GetHandleCount(this);
        if (fineSelect) {
            if (IsTableInCellMode(this, part)) {
                SetTableRuleCursor(part, nullptr);
                return;
            }
            SetCursor(handle == 2 && !IsPolyOrCurve(part) ? kCursorRotate : kCursorCross);
            return;
        }
        // The rotation handle sits at index 1 of four corners and index 2 of eight box handles; a
        // count of 5 or 9 includes an extra adjusting handle. With Shift the same handle shows its
        // resize cursor instead.
        const bool rotation =
            ((count == 4 || count == 5) && handle == 1) || ((count == 8 || count == 9) && handle == 2);
        if (rotation) {
            SetCursor(shift ? GetResizeCursor(part, handle, this) : kCursorRotate);
            return;
        }
        // Parts based on a rectangle have directional handles. Others, whose handles are free
        // points, fall through to the cross.
        if (dynamic_cast<CKxRectParts*>(part)) {
            SetCursor(GetResizeCursor(part, control ? TextRewrapHandle(part, handle) : handle, this));
            return;
        }
        SetCursor(kCursorCross);
        return;
    }
    if (part && state == 2) {
        if (IsTableInCellMode(this, part)) {
            SetTableRuleCursor(part, nullptr);
            return;
        }
        // The copy cursor needs Ctrl as well as SecondQuery, so Ctrl alone may still show a plain
        // move.
        SetCursor(control && SecondQuery() ? kCursorCopyMove : kCursorMove);
        return;
    }
    if (state == 4 || (!part && state == 0))
        SetCursor(kCursorArrow);
}

// Chooses the cursor while a tool is at work; SetHoverCursor is the counterpart for a free
// pointer. A rect or rotate tool without a part leaves the cursor as it is.
void CPondrelEvent::SetToolCursor(ToolManagerState* manager, CKxPartsContainer*, UINT flags, DPoint)
{
    auto* tools = dynamic_cast<CKxToolManager*>(manager);
    if (!tools || !m_pEditView)
        return;
    CKxTool* tool = tools->GetCurrentTool();
    CKxParts* part = tool->GetPart();
    switch (tools->GetToolKind()) {
    case CKxToolManager::kSelect:
        SetSelectToolCursor(tool, flags);
        return;
    case CKxToolManager::kRect:
        if (part)
            SetCursor(IsPartOfClass(part, "CPondrelTextParts") ? kCursorIBeam : kCursorPencil);
        return;
    case CKxToolManager::kPoint:
        if (part) {
            SetCursor(tools->IsPlacing() ? kCursorSizeAll : kCursorPencil);
            return;
        }
        // Without a part the point tool is serving a click mode, so the cursor shows what the
        // click will do in OnViewClick.
        switch (m_pEditView->GetClickMode()) {
        case 1:
            SetCursor(kCursorZoomIn);
            return;
        case 2:
            SetCursor(kCursorZoomOut);
            return;
        case 3:
        case 4:
            SetCursor(kCursorCross);
            return;
        default:
            return;
        }
    case CKxToolManager::kRotate:
        if (part)
            SetCursor(kCursorRotate);
        return;
    case CKxToolManager::kScroll: {
        const auto* scroll = dynamic_cast<const CKxScrollTool*>(tool);
        SetCursor(scroll && scroll->IsDragging() ? kCursorGrab : kCursorHand);
        return;
    }
    default:
        return;
    }
}

void CPondrelEvent::SetHoverCursor(ToolManagerState* manager, CKxPartsContainer* page, UINT flags,
                                   DPoint point)
{
    if (!m_pEditView)
        return;
    const int kind = manager ? manager->GetToolKind() : 0;
    // The rotate tool reacts to the handles of selected parts, and not at all while a part is
    // being edited.
    if (kind == CKxToolManager::kRotate) {
        int handle = 0;
        const bool onHandle =
            page && !page->GetEditPart() && page->HitSelectedHandle(point.x, point.y, &handle, this);
        SetCursor(onHandle ? kCursorRotate : kCursorArrow);
        return;
    }
    if (kind != CKxToolManager::kSelect) {
        SetCursor(kCursorArrow);
        return;
    }
    SetSelectHoverCursor(page, flags, point);
}

// Tests in order of priority: guides, then handles of selected parts, then table rules, with the
// arrow or the fine-select cursor as the fallback. While a part is being edited it is the plain
// arrow.
void CPondrelEvent::SetSelectHoverCursor(CKxPartsContainer* page, UINT flags, DPoint point)
{
    if (!page || page->GetEditPart()) {
        SetCursor(kCursorArrow);
        return;
    }
    GuideHit record;
    if (const int cursor = GetGuideCursor(point, &record)) {
        SetCursor(cursor);
        return;
    }
    const bool shift = (flags & 0x0004) != 0;
    const bool fineSelect = m_pEditView->IsFineSelect();
    int handle = 0;
    if (CKxParts* part = page->HitSelectedHandle(point.x, point.y, &handle, this)) {
        const int count = part->GetHandleCount(this);
        if (!fineSelect) {
            if (((count == 4 || count == 5) && handle == 1) || ((count == 8 || count == 9) && handle == 2))
                SetCursor(shift ? GetResizeCursor(part, handle, this) : kCursorRotate);
            else if ((count == 5 && handle == 4) || (count == 9 && handle == 8))
                SetCursor(kCursorAdjust);
            else
                SetCursor(GetResizeCursor(part, handle, this));
            return;
        }
        // In fine select, handle 2 rotates unless the part is a polygon or curve, where it is an
        // ordinary point of the shape.
        if (handle == 2 && !IsPolyOrCurve(part))
            SetCursor(shift ? kCursorCross : kCursorRotate);
        else if (handle == 8 && dynamic_cast<CKxRectParts*>(part))
            SetCursor(kCursorAdjust);
        else if (IsTableInCellMode(this, part))
            SetTableRuleCursor(part, nullptr);
        else
            SetCursor(kCursorCross);
        return;
    }
    const CKxPartList& selected = page->GetSelection();
    CKxParts* only = selected.size() == 1 ? selected.front() : nullptr;
    auto* onlyTable = dynamic_cast<CKxHyouParts*>(only);
    // The fine-select cursor is set as the default, except over an inner rule of a single selected
    // table in cell mode, where the rule's own cursor follows below.
    if (fineSelect && !(onlyTable && IsTableInCellMode(this, only) && onlyTable->HitInnerRule(this, point)))
        SetCursor(kCursorFineSelect);
    int rule = 0;
    CKxParts* cell = page->HitSelectedCell(point.x, point.y, &rule, this);
    // Rules can be dragged only in a single selected table that is neither locked nor rotated, so
    // the sizing cursors are limited to that case.
    if (cell && cell == onlyTable && !cell->IsLocked() && !cell->IsRotated()) {
        SetTableRuleCursor(cell, &point);
        return;
    }
    if (!fineSelect)
        SetCursor(kCursorArrow);
}

// With a point it looks for the rule under it, a vertical one first; without a point it uses the
// rule already selected, as during a drag. If there is no rule, the cursor stays.
void CPondrelEvent::SetTableRuleCursor(CKxParts* part, const DPoint* point)
{
    auto* table = dynamic_cast<CKxHyouParts*>(part);
    if (!table)
        return;
    if (point) {
        if (table->HitVerticalRule(this, *point))
            SetCursor(kCursorSizeWE);
        else if (table->HitHorizontalRule(this, *point))
            SetCursor(kCursorSizeNS);
        return;
    }
    if (table->HasSelectedRule())
        SetCursor(table->IsSelectedRuleVertical() ? kCursorSizeWE : kCursorSizeNS);
}

void CPondrelEvent::RecordUndo()
{
    SaveUndoState(1);
}

void CPondrelEvent::SetAutoScrollTimer(bool on)
{
    if (!m_pEditView)
        return;
    if (on) {
        // An existing timer is kept, so the calls that come with each mouse move do not start
        // further ones.
        if (m_nTimer == 0)
            m_nTimer = m_pEditView->StartTimer(kAutoScrollTimer, kAutoScrollMilliseconds);
        return;
    }
    if (m_nTimer != 0) {
        m_pEditView->StopTimer(m_nTimer);
        m_nTimer = 0;
    }
}

// The anchor is in device pixels while the point is in document coordinates and is converted here.
// With the anchor at x 300 and the pointer at 280, dx is 20 and the scroll position grows by 20,
// so the page follows the hand to the left.
void CPondrelEvent::ScrollBy(DPoint anchor, DPoint point)
{
    if (!m_pEditView)
        return;
    LPtoDP(&point);
    const int dx = RoundToInt(anchor.x - point.x);
    const int dy = RoundToInt(anchor.y - point.y);
    if (dx != 0)
        m_pEditView->OnHScroll(kScrollThumbTrack, m_pEditView->GetScrollPosition().x + dx);
    if (dy != 0)
        m_pEditView->OnVScroll(kScrollThumbTrack, m_pEditView->GetScrollPosition().y + dy);
}

// A full copy with the same owner as the page, so later edits to the page do not reach it. Null
// when memory for the container runs out; callers have to test for it.
std::shared_ptr<CKxPartsContainer> CPondrelEvent::Snapshot(const CKxPartsContainer& page) const
{
    // A snapshot that cannot be made is skipped.
    std::shared_ptr<CKxPartsContainer> copy(new (std::nothrow) CKxPartsContainer(page.GetOwner()));
    if (copy)
        CopyPage(copy.get(), &page);
    return copy;
}

// Drops the oldest states first. A depth of 0 or less empties the list, and without a view one
// state is kept.
void CPondrelEvent::TrimToDepth(Snapshots& list) const
{
    const int depth = m_pEditView ? std::max(m_pEditView->GetUndoDepth(), 0) : 1;
    while (list.size() > static_cast<std::size_t>(depth))
        list.pop_front();
}

// Marks the document as changed and pushes a copy of the page as it is now. True says that there
// was a page, not that the copy succeeded: pushed may come back null. The redo list is left alone,
// which Redo relies on.
bool CPondrelEvent::PushUndoPoint(std::shared_ptr<CKxPartsContainer>* pushed)
{
    if (!m_pEditView)
        return false;
    if (CPondrelDoc* document = Document())
        document->SetModifiedFlag(true);
    CKxPartsContainer* page = Page();
    if (!page)
        return false;
    std::shared_ptr<CKxPartsContainer> snapshot = Snapshot(*page);
    if (snapshot)
        m_undo.push_back(snapshot);
    TrimToDepth(m_undo);
    if (pushed)
        *pushed = std::move(snapshot);
    return true;
}

// Records the lists, the modified flag and the change count at this moment, so it has to run
// before PushUndoPoint alters them. The lists hold shared pointers, so copying them does not copy
// pages.
CPondrelEvent::OpenStep CPondrelEvent::StepFromHere(std::shared_ptr<CKxPartsContainer> before) const
{
    const CPondrelDoc* document = Document();
    return OpenStep{
        Page(), std::move(before), m_undo, m_redo, document && document->IsModified(), ChangeCount(), 0};
}

unsigned long long CPondrelEvent::ChangeCount() const
{
    const CPondrelDoc* document = Document();
    return document ? document->GetChangeCount() : 0;
}

// Notes that the current scope has worked on the open step, which lets ScopeMarks credit the
// scope's changes to it. Outside a scope it does nothing.
void CPondrelEvent::MarkScopeWorked()
{
    if (m_step && m_stepDepth > 0)
        m_step->workedScope = m_scopeSerial;
}

// Counts the document's changes since the current scope began, or since the step opened if that
// was later. With the scope starting at 20, the step opened at 22 and the count now at 25, the
// result is 3. A scope that did not work on the step contributes 0.
unsigned long long CPondrelEvent::ScopeMarks(const OpenStep& step) const
{
    if (m_stepDepth == 0 || step.workedScope != m_scopeSerial)
        return 0;
    return ChangeCount() - std::max(m_scopeStart, step.opened);
}

// True when the document's count rose by more than the step accounts for. Opened at 10 and now at
// 13 with 2 of its own, one change came from elsewhere.
bool CPondrelEvent::MarkedByOthers(const OpenStep& step) const
{
    return ChangeCount() - step.opened > step.own + ScopeMarks(step);
}

// Takes an undo point for a change about to be made, so it must be called before the page is
// altered. The first call also opens a step; later ones join the step already open, and all their
// points go together if it settles.
void CPondrelEvent::SaveUndoState(int)
{
    // The lists and the flag as they were before the step's first point.
    std::optional<OpenStep> step;
    if (!m_step)
        step = StepFromHere(nullptr);
    // Read before the push, which marks the document itself; the difference at the end is what
    // this point added.
    const unsigned long long marks = ChangeCount();
    std::shared_ptr<CKxPartsContainer> snapshot;
    if (!PushUndoPoint(&snapshot))
        return;
    // A new change makes the undone states unreachable: redoing one would drop this change.
    m_redo.clear();
    // Without a copy there is nothing to compare the page with later, so no step is opened and the
    // undo lists stay as they are. The copy is shared, so the step keeps it even if TrimToDepth
    // has dropped it from the list.
    if (step && snapshot) {
        step->before = std::move(snapshot);
        m_step = std::move(step);
        SettleWhenIdle();
    }
    MarkScopeWorked();
    // Within a scope its marks count as the step's when it ends; a point outside every scope counts now.
    if (m_step && m_stepDepth == 0)
        m_step->own += ChangeCount() - marks;
}

// Opens a step without pushing an undo point. A SaveUndoState that follows finds it open, and the
// page is later compared with its state from before the dialog.
void CPondrelEvent::BeginStep()
{
    CKxPartsContainer* page = Page();
    if (!m_step && page) {
        if (std::shared_ptr<CKxPartsContainer> before = Snapshot(*page)) {
            m_step = StepFromHere(std::move(before));
            SettleWhenIdle();
        }
    }
    // The dialog that follows works on the step's page, whoever opened the step.
    MarkScopeWorked();
}

void CPondrelEvent::SettleWhenIdle()
{
    // Within a scope the outermost end does the settling, and one posted call is enough. Without
    // an application there is no event loop to run it.
    if (m_stepDepth > 0 || m_bSettlePosted || !QCoreApplication::instance())
        return;
    m_bSettlePosted = true;
    // A delay of 0 runs the call once control is back in the event loop, after the present command
    // has finished. If a scope has been opened by then, the step is left to that scope.
    QTimer::singleShot(0, m_pSettleOwner.get(), [this] {
        m_bSettlePosted = false;
        // Nothing ends a step taken outside every scope later on: one that cannot settle now stays.
        if (m_stepDepth == 0)
            CloseStep();
    });
}

// Takes back the undo points of a step that changed nothing, so that a cancelled dialog or a drag
// back to the start leaves no empty undo. True only if the lists were put back.
bool CPondrelEvent::Settle()
{
    // A tool still holding the mouse has more to do; the step waits for its release.
    if (!m_step || m_bCaptured)
        return false;
    OpenStep step = std::move(*m_step);
    // The step is closed whatever the comparison says: from here on it either gives its lists back
    // or its points stand for good.
    m_step.reset();
    // A text being edited may be saved before its editing ends: its step stays as taken.
    CKxPartsContainer* page = Page();
    // The page must be the same object the step started on and must store the same as the copy;
    // otherwise the old lists would not fit what is on screen.
    if (!page || page != step.page || page->GetEditPart() || !step.before ||
        !PagesStoreAlike(*page, *step.before))
        return false;
    m_undo = std::move(step.undo);
    m_redo = std::move(step.redo);
    // A flag a save cleared meanwhile stays clear: the file holds the page as it is. One that a change
    // outside the page set meanwhile stays set: the comparison saw the page alone.
    if (CPondrelDoc* document = Document(); document && !MarkedByOthers(step))
        document->SetModifiedFlag(step.modified && document->IsModified());
    return true;
}

// Settles if possible and drops the step in either case, also when Settle refused because the
// mouse is held.
void CPondrelEvent::CloseStep()
{
    Settle();
    m_step.reset();
}

// The outermost scope alone notes the starting count and takes a new serial number, so scopes
// nested inside count as part of it and a mark from an earlier scope no longer matches.
CPondrelEvent::StepScope::StepScope(CPondrelEvent& context) : m_context(context)
{
    if (m_context.m_stepDepth++ == 0) {
        m_context.m_scopeStart = m_context.ChangeCount();
        ++m_context.m_scopeSerial;
    }
}

CPondrelEvent::StepScope::~StepScope()
{
    if (m_context.m_stepDepth != 1) {
        --m_context.m_stepDepth;
        return;
    }
    // What a scope that worked on the step marked was the step's doing, unlike a mark made between its
    // scopes or by another command while it was held.
    if (m_context.m_step)
        m_context.m_step->own += m_context.ScopeMarks(*m_context.m_step);
    // Set to 0 before settling, so that the marks just added to the step are not counted a second
    // time by MarkedByOthers.
    m_context.m_stepDepth = 0;
    m_context.Settle();
}

void CPondrelEvent::Undo()
{
    CKxPartsContainer* page = Page();
    if (!page || m_undo.empty() || page->GetEditPart())
        return;
    // Closing may take back the points of a step that changed nothing, so the list is tested
    // again: if it held just that one point, there is nothing to undo any more.
    CloseStep();
    if (m_undo.empty())
        return;
    std::shared_ptr<CKxPartsContainer> current = Snapshot(*page);
    // The present page goes to the redo list before it is overwritten. If it could not be copied,
    // the undo still runs, but this state cannot be redone.
    if (current)
        m_redo.push_back(current);
    TrimToDepth(m_redo);
    // The pointer held here keeps the state alive after it leaves the list, until it has been
    // copied into the page.
    const std::shared_ptr<CKxPartsContainer> restored = m_undo.back();
    m_undo.pop_back();
    // The page on screen is no longer the one saved, nor the one the flag spoke of.
    if (CPondrelDoc* document = Document(); document && !(current && PagesStoreAlike(*current, *restored)))
        document->SetModifiedFlag(true);
    CopyPage(page, restored.get());
    m_pEditView->OnPageRestored();
}

void CPondrelEvent::Redo()
{
    CKxPartsContainer* page = Page();
    if (!page || m_redo.empty() || page->GetEditPart())
        return;
    CloseStep();
    if (m_redo.empty())
        return;
    // Not SaveUndoState, which would clear the redo list being read here and open a step.
    PushUndoPoint();
    // Copied before the pop, which may free the state.
    CopyPage(page, m_redo.back().get());
    m_redo.pop_back();
    // The view exists at this point, because Page would have given null without it.
    m_pEditView->OnPageRestored();
}

void CPondrelEvent::ClearUndoLists()
{
    // An open step holds copies of the old lists, and settling it later would bring them back.
    m_step.reset();
    m_undo.clear();
    m_redo.clear();
}

void CPondrelEvent::ClearStashes()
{
    m_stashedUndo.clear();
    m_stashedRedo.clear();
    m_bStashedModified = 0;
}

// Sets aside separate copies of both lists and the modified flag, replacing an earlier stash.
// Pages that cannot be copied are left out.
void CPondrelEvent::StashUndoLists()
{
    ClearStashes();
    for (const auto& snapshot : m_undo) {
        if (auto copy = Snapshot(*snapshot))
            m_stashedUndo.push_back(std::move(copy));
    }
    for (const auto& snapshot : m_redo) {
        if (auto copy = Snapshot(*snapshot))
            m_stashedRedo.push_back(std::move(copy));
    }
    CPondrelDoc* document = Document();
    m_bStashedModified = document && document->IsModified() ? 1 : 0;
}

void CPondrelEvent::RestoreUndoLists()
{
    // The insertion's own step stays open: it settles against the page before the insertion.
    m_undo.clear();
    m_redo.clear();
    // Copied again instead of moved, so the stash stays complete and can be restored more than
    // once, until ClearStashes or the next stash.
    for (const auto& snapshot : m_stashedUndo) {
        if (auto copy = Snapshot(*snapshot))
            m_undo.push_back(std::move(copy));
    }
    for (const auto& snapshot : m_stashedRedo) {
        if (auto copy = Snapshot(*snapshot))
            m_redo.push_back(std::move(copy));
    }
    if (CPondrelDoc* document = Document())
        document->SetModifiedFlag(m_bStashedModified != 0);
}
