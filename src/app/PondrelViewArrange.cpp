/*
 * Carries out the arranging commands on the selected parts: stacking order, flipping, rotating,
 * centring, spacing, aligning, locking, grouping and resetting ratios. OnArrangeCommand picks the
 * work for an id and OnUpdateArrangeCommand decides whether its menu item is usable. A change
 * records its undo step before the first part is touched and marks the document modified
 * afterwards. Aligning has two stages: StartAlignment stores the edge choices and starts the
 * pointing tool, and the align calls apply them to the clicked point. Lengths are in tenths of a
 * millimetre.
 */
#include "app/PondrelView.h"

#include "app/LayoutViewInput.h"
#include "app/MainFrame.h"
#include "document/AppServices.h"
#include "document/PondrelDoc.h"
#include "edit/PondrelEvent.h"
#include "model/KxGroupParts.h"
#include "model/KxParts.h"
#include "model/KxPartsContainer.h"
#include "parts/KxBezierParts.h"
#include "parts/KxHyouParts.h"
#include "parts/KxLineParts.h"
#include "parts/KxPolyParts.h"
#include "platform/geometry/Geometry.h"
#include "ui/ArrangeDlg.h"
#include "ui/PositionPage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kGroupFailedString = 33006;
constexpr int kWritingModeAttribute = 6;

// The page order of the selected parts, back-most first.
std::vector<CKxParts*> SelectedBackToFront(const CKxPartsContainer& page)
{
    // The page's list runs from the front-most part to the back-most, so walking it in reverse
    // gives back-most first, whatever order the parts were selected in.
    std::vector<CKxParts*> parts;
    const CKxPartList& list = page.GetParts();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (page.IsSelected(*it))
            parts.push_back(*it);
    }
    return parts;
}

// The move that brings the chosen edge (0 low, 1 centre, 2 high, other none) of [low, high] to target.
double AlignDelta(int choice, double low, double high, double target)
{
    // For a part from 100 to 200 and a target of 500 the moves are 400, 350 and 300. With no
    // choice the result is 0 and that axis stays as it is.
    switch (choice) {
    case 0:
        return target - low;
    case 1:
        return target - (low + high) / 2;
    case 2:
        return target - high;
    default:
        return 0.0;
    }
}

// The coordinate of the reference part that the others are brought to, by the same choice
// AlignDelta takes, so that left edge meets left edge and centre meets centre. With no choice the
// clicked coordinate comes back, but AlignDelta then returns 0 and it has no effect.
double Reference(int choice, double low, double high, double clicked)
{
    switch (choice) {
    case 0:
        return low;
    case 1:
        return (low + high) / 2;
    case 2:
        return high;
    default:
        return clicked;
    }
}

// Line, Bezier and polygon parts are placed by their points as they lie.
bool CountsAsUnrotated(const CKxParts* part)
{
    return dynamic_cast<const CKxLineParts*>(part) || dynamic_cast<const CKxBezierParts*>(part) ||
           dynamic_cast<const CKxPolyParts*>(part);
}

// The move that puts an edge at current units from the page's edge onto a typed position in mm. The
// page showed the edge to 0.1 mm: a text that still reads as the shown value leaves the edge where it
// is, any other puts it exactly there, also when the edge lay between two tenths.
double PositionStep(const std::string& text, double current)
{
    // atof reads text that does not start with a number as 0, so an empty field asks for the
    // page's edge itself. With the edge at 123.4 units the page shows 12.3: typing 12.3 gives no
    // move, typing 12.5 gives 125 - 123.4 = 1.6.
    const double typed = std::atof(text.c_str());
    if (typed == CPositionPage::MillimetreText(current).toDouble())
        return 0.0;
    return typed * 10.0 - current;
}

// A centring move smaller than this is what is left of the rounding of a part already centred.
bool IsNoMove(double delta)
{
    return std::abs(delta) < 1e-6;
}

// The two results are written only when the dialog is accepted; on cancel the caller's values stay
// as they were.
bool OpenArrangeDlg(QWidget* parent, const QString& caption, int& horizontal, int& vertical)
{
    CArrangeDlg dialog(parent);
    dialog.m_strCaption = caption;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    horizontal = dialog.m_nHorz;
    vertical = dialog.m_nVert;
    return true;
}

} // namespace

// Upright rectangle round the four corner points of the part's quad, so a quad lying aslant counts
// with its full extent. Centring, spacing and aligning all measure with it.
DRect CPondrelView::PartBounds(const CKxParts* part)
{
    DPoint quad[4];
    part->GetQuad(quad, 0);
    DRect r;
    BoundingDRect(&r, quad, 4);
    return r;
}

void CPondrelView::MarkModified()
{
    if (m_pDocument)
        m_pDocument->SetModifiedFlag();
}

// Null when the top-level window is not a CMainFrame, so the result has to be tested.
CMainFrame* CPondrelView::Frame() const
{
    return dynamic_cast<CMainFrame*>(window());
}

// RotateSelection and ClearRotation do nothing under other tools, though OnArrangeCommand still
// reports their commands as handled.
bool CPondrelView::IsSelectOrRotateTool() const
{
    const int kind = m_pInput->GetManager().GetToolKind();
    return kind == CKxToolManager::kSelect || kind == CKxToolManager::kRotate;
}

// True means that the id belongs here, not that something changed: a command that finds no page or
// nothing to do still counts as handled and ends the search in DispatchCommand.
bool CPondrelView::OnArrangeCommand(int id)
{
    // The range test relies on the stacking ids lying together, with bring to front lowest and
    // send to back highest. ChangeZOrder takes an id it does not name as one step backward.
    if (id >= kBringToFrontCommand && id <= kSendToBackCommand) {
        ChangeZOrder(id);
        return true;
    }
    if (OnTextFormatCommand(id))
        return true;
    switch (id) {
    case kFlipHorzCommand:
    case kFlipVertCommand:
        FlipSelection(id == kFlipHorzCommand);
        return true;
    case kRotateRightCommand:
    case kRotateLeftCommand:
        // Rotate takes a turn to the right as a negative angle.
        RotateSelection(id == kRotateRightCommand ? -90.0 : 90.0);
        return true;
    case kFreeRotateCommand:
        if (m_pPage)
            m_pInput->GetManager().BeginTool(CKxToolManager::kRotate, m_pPage);
        return true;
    case kClearRotationCommand:
        ClearRotation();
        return true;
    case kCenterHorzCommand:
    case kCenterVertCommand:
        CenterSelection(id == kCenterHorzCommand);
        return true;
    case kSpaceHorzCommand:
    case kSpaceVertCommand:
        SpaceSelection(id == kSpaceHorzCommand);
        return true;
    case kLockCommand:
    case kUnlockCommand:
        LockSelection(id == kLockCommand);
        return true;
    case kGroupCommand:
        GroupSelection();
        return true;
    case kUngroupCommand:
        UngroupSelection();
        return true;
    case kStandardRatioCommand:
        ResetRatios();
        return true;
    case kAlignPointCommand:
    case kAlignPartCommand:
        StartAlignment(id == kAlignPointCommand);
        return true;
    default:
        return false;
    }
}

void CPondrelView::StartAlignment(bool toPoint)
{
    if (!m_pPage)
        return;
    const QString caption = toPoint ? QStringLiteral("位置合わせ") : QStringLiteral("ブロック合わせ");
    int horizontal = CArrangeDlg::kNone;
    int vertical = CArrangeDlg::kNone;
    // askAlignChoices, when set, stands in for the dialog. A refusal returns before anything is
    // stored, so the earlier choices, click mode and tool remain.
    if (!(askAlignChoices ? askAlignChoices(caption, horizontal, vertical)
                          : OpenArrangeDlg(this, caption, horizontal, vertical)))
        return;
    // The choices outlive this call: AlignOthersTo reads them from the members once the click
    // arrives, so they have to be in place before the tool starts.
    SetAlignChoices(horizontal, vertical);
    SetClickMode(toPoint ? 3 : 4);
    m_pInput->GetManager().BeginTool(CKxToolManager::kPoint, m_pPage);
}

bool CPondrelView::OnUpdateArrangeCommand(int id, bool* enabled, bool* checked)
{
    if (OnUpdateTextFormatCommand(id, enabled, checked))
        return true;
    const bool locked = SelectionHasLockedPart();
    const bool exclusive = SelectionHasExclusivePart();
    // CheckSelectionCount(-1) holds for exactly one selected part and fails without a page, so a
    // non-null single also vouches for m_pPage in the cases below.
    const CKxParts* single = CheckSelectionCount(-1) ? m_pPage->GetSelection().front() : nullptr;
    switch (id) {
    case kBringToFrontCommand:
    case kBringForwardCommand:
    case kSendBackwardCommand:
    case kSendToBackCommand:
        *enabled = single && m_pPage->GetParts().size() > 1 && !locked;
        return true;
    case kFlipHorzCommand:
    case kFlipVertCommand:
        *enabled = single && single->CanFlip() && !locked;
        return true;
    case kRotateRightCommand:
    case kRotateLeftCommand:
        *enabled = single && !locked;
        return true;
    case kFreeRotateCommand:
        *enabled = single && !m_pPage->GetParts().empty() && !locked && !exclusive;
        return true;
    case kClearRotationCommand:
        *enabled = single && single->GetAngle() != 0.0 && !locked;
        return true;
    case kCenterHorzCommand:
    case kCenterVertCommand:
        *enabled = CheckSelectionCount(0) && !locked && !exclusive;
        return true;
    // More than two, as SpaceSelection needs two outer parts and at least one to place between
    // them.
    case kSpaceHorzCommand:
    case kSpaceVertCommand:
        *enabled = CheckSelectionCount(2) && !locked && !exclusive;
        return true;
    case kAlignPointCommand:
        *enabled = CheckSelectionCount(0) && !locked && !exclusive;
        return true;
    case kAlignPartCommand:
        *enabled = CheckSelectionCount(1) && !locked && !exclusive;
        return true;
    // Unlocking needs a locked part in the selection, locking an unlocked one; a mixed selection
    // offers both.
    case kLockCommand:
    case kUnlockCommand:
        *enabled = SelectionHasLockState(id == kUnlockCommand);
        return true;
    case kGroupCommand:
        *enabled = CheckSelectionCount(1) && !locked && !exclusive;
        return true;
    case kUngroupCommand:
        *enabled = !locked && SelectionHasGroup();
        return true;
    case kStandardRatioCommand:
        *enabled = CheckSelectionCount(0) && !locked && AllSelectedCanResetRatio();
        return true;
    default:
        return false;
    }
}

bool CPondrelView::SelectionHasLockState(bool locked) const
{
    return AnySelected([locked](const CKxParts* part) { return (part->IsLocked() != 0) == locked; });
}

// Locked groups do not count, in step with UngroupSelection, which passes them over.
bool CPondrelView::SelectionHasGroup() const
{
    return AnySelected([](const CKxParts* part) {
        return !part->IsLocked() && part->IsKindOf(PV2_RUNTIME_CLASS(CKxGroupParts));
    });
}

// all_of also holds for an empty selection, so the caller has to check separately that something
// is selected, as OnUpdateArrangeCommand does.
bool CPondrelView::AllSelectedCanResetRatio() const
{
    return m_pPage && std::all_of(m_pPage->GetSelection().begin(), m_pPage->GetSelection().end(),
                                  [](const CKxParts* part) { return part->CanResetRatio(); });
}

// Works on a copy of the page's list, so that the undo step is recorded while the page still has
// its old order, and can be left out when both orders turn out equal.
void CPondrelView::ChangeZOrder(int id)
{
    if (!m_pPage)
        return;
    const std::vector<CKxParts*> collected = SelectedBackToFront(*m_pPage);
    CKxPartList parts = m_pPage->GetParts();
    const auto moveOne = [&parts](CKxParts* part, bool forward) {
        // The part comes from the page's own list and is therefore found. One already at the end
        // it is moving towards stays put.
        const auto at = std::find(parts.begin(), parts.end(), part);
        if (forward && at != parts.begin())
            std::iter_swap(at, std::prev(at));
        else if (!forward && std::next(at) != parts.end())
            std::iter_swap(at, std::next(at));
    };
    switch (id) {
    case kBringToFrontCommand:
        // Back-most first, so that each push_front lands ahead of the one before and the parts
        // keep their order among themselves: with B and C selected in A, B, C the list becomes C,
        // A, B and then B, C, A.
        for (CKxParts* part : collected) {
            parts.remove(part);
            parts.push_front(part);
        }
        break;
    case kSendToBackCommand:
        // Front-most first for the same reason: the last one pushed ends up rear-most.
        for (auto it = collected.rbegin(); it != collected.rend(); ++it) {
            parts.remove(*it);
            parts.push_back(*it);
        }
        break;
    case kBringForwardCommand:
        // Front-most first, so that selected neighbours do not trade places: with B and C selected
        // in A, B, C first B passes A, then C passes A, giving B, C, A. Starting with C would swap
        // the two and then swap them back.
        for (auto it = collected.rbegin(); it != collected.rend(); ++it)
            moveOne(*it, true);
        break;
    default:
        for (CKxParts* part : collected)
            moveOne(part, false);
        break;
    }
    // The front part brought to the front, or nothing selected: no step to undo, nothing modified.
    if (parts == m_pPage->GetParts())
        return;
    m_pEvent->RecordUndo();
    m_pPage->GetParts() = std::move(parts);
    for (CKxParts* part : collected)
        part->Invalidate(m_pEvent.get(), true);
    MarkModified();
    GetAppServices().RebuildObjectList(m_pPage);
}

// Acts on the first selected part alone, as the menu offers flipping only for a single one.
void CPondrelView::FlipSelection(bool horizontal)
{
    if (!m_pPage || m_pPage->GetSelection().empty())
        return;
    CKxParts* part = m_pPage->GetSelection().front();
    if (!part->CanFlip())
        return;
    m_pEvent->RecordUndo();
    part->Invalidate(m_pEvent.get(), true);
    part->Flip(m_pEvent.get(), horizontal);
    part->Invalidate(m_pEvent.get(), true);
    MarkModified();
}

void CPondrelView::RotateSelection(double degrees)
{
    if (!m_pPage || m_pPage->GetSelection().empty() || !IsSelectOrRotateTool())
        return;
    m_pEvent->RecordUndo();
    for (CKxParts* part : m_pPage->GetSelection()) {
        part->Invalidate(m_pEvent.get(), true);
        part->Rotate(degrees, nullptr);
        part->Invalidate(m_pEvent.get(), true);
    }
    MarkModified();
}

void CPondrelView::ClearRotation()
{
    if (!m_pPage || !IsSelectOrRotateTool() ||
        !AnySelected([](const CKxParts* part) { return part->GetAngle() != 0.0; }))
        return;
    m_pEvent->RecordUndo();
    for (CKxParts* part : m_pPage->GetSelection()) {
        if (part->GetAngle() == 0.0)
            continue;
        part->Invalidate(m_pEvent.get(), true);
        part->SetAngle(0.0);
        part->Invalidate(m_pEvent.get(), true);
    }
    MarkModified();
}

void CPondrelView::MovePart(CKxParts* part, double dx, double dy)
{
    // The first call covers the place the part leaves, the second the place it reaches. Flipping
    // and rotating use the same pair.
    part->Invalidate(m_pEvent.get(), true);
    part->Move(dx, dy);
    part->Invalidate(m_pEvent.get(), true);
}

// Each part is centred by itself, not the selection as a block, so several parts end up on one
// centre line. On a page from 0 to 2100 a part from 100 to 300 moves by 1050 - 200 = 850.
void CPondrelView::CenterSelection(bool horizontal)
{
    if (!m_pPage)
        return;
    const DRect page = GetViewPageRect();
    const double centre = horizontal ? (page.left + page.right) / 2 : (page.top + page.bottom) / 2;
    // Collected first and moved afterwards, so that MoveAlong can record the undo step before the
    // first part moves, or none when the list is empty.
    std::vector<std::pair<CKxParts*, double>> moves;
    for (CKxParts* part : m_pPage->GetSelection()) {
        if (part->IsLocked())
            continue;
        const DRect box = PartBounds(part);
        const double delta = centre - (horizontal ? (box.left + box.right) / 2 : (box.top + box.bottom) / 2);
        if (!IsNoMove(delta))
            moves.emplace_back(part, delta);
    }
    MoveAlong(moves, horizontal);
}

// Moves each part by its distance along one direction, as one undo step; no moves take no step.
void CPondrelView::MoveAlong(const std::vector<std::pair<CKxParts*, double>>& moves, bool horizontal)
{
    if (moves.empty())
        return;
    m_pEvent->RecordUndo();
    for (const auto& [part, delta] : moves)
        MovePart(part, horizontal ? delta : 0.0, horizontal ? 0.0 : delta);
    MarkModified();
}

// Each centring call can record an undo step of its own. Stashing the lists before and restoring
// them after keeps those steps out, so the pair has to enclose both calls.
void CPondrelView::CenterSelectionWithoutUndo()
{
    CPondrelEvent& context = m_pInput->GetContext();
    context.StashUndoLists();
    CenterSelection(true);
    CenterSelection(false);
    context.RestoreUndoLists();
}

// Makes the gaps between neighbours equal while the whole span stays as it is. For parts at 0-100,
// 150-250 and 500-600 the span is 600 and the lengths add up to 300, so the gap is (600 - 300) / 2
// = 150. The low edges become 0, 250 and 500: only the middle part moves, by 100.
void CPondrelView::SpaceSelection(bool horizontal)
{
    if (!m_pPage || m_pPage->GetSelection().size() < 3)
        return;
    // Lengths along the spacing direction: low edge, high edge.
    const auto low = [horizontal](const DRect& r) { return horizontal ? r.left : r.top; };
    const auto high = [horizontal](const DRect& r) { return horizontal ? r.right : r.bottom; };
    DRect all = PartBounds(m_pPage->GetSelection().front());
    double total = 0.0;
    std::vector<std::pair<double, CKxParts*>> ordered;
    for (CKxParts* part : m_pPage->GetSelection()) {
        const DRect box = PartBounds(part);
        UnionDRect(&all, all, box);
        total += high(box) - low(box);
        const double centre = (low(box) + high(box)) / 2;
        // Keeps the list sorted by centre; parts with equal centres stay in selection order.
        const auto at = std::find_if(ordered.begin(), ordered.end(),
                                     [centre](const auto& entry) { return entry.first > centre; });
        ordered.insert(at, {centre, part});
    }
    // At least three parts get this far, so the divisor is 2 or more. The gap turns negative when
    // the parts together are longer than the span, and they then overlap by equal amounts.
    const double gap = (high(all) - low(all) - total) / static_cast<double>(ordered.size() - 1);
    double position = low(all);
    double placed = 0.0;
    int i = 1;
    std::vector<std::pair<CKxParts*, double>> moves;
    for (const auto& [centre, part] : ordered) {
        const DRect box = PartBounds(part);
        const double delta = position - low(box);
        if (!IsNoMove(delta))
            moves.emplace_back(part, delta);
        placed += high(box) - low(box);
        position = i * gap + placed + low(all);
        ++i;
    }
    // Parts already spaced evenly take no step to undo.
    MoveAlong(moves, horizontal);
}

void CPondrelView::SetAlignChoices(int horizontal, int vertical)
{
    m_alignHorz = horizontal;
    m_alignVert = vertical;
}

// False only without a page. True comes back even when each part was locked or already in line.
bool CPondrelView::AlignSelectionToPoint(double x, double y)
{
    if (!m_pPage)
        return false;
    AlignOthersTo(x, y, nullptr);
    return true;
}

// Brings the chosen edges of the selected parts to x and y. Locked parts and the reference stay
// where they are; a null reference leaves none out. The page must exist, which the two align calls
// check beforehand.
void CPondrelView::AlignOthersTo(double x, double y, const CKxParts* reference)
{
    struct Move
    {
        CKxParts* part;
        double dx;
        double dy;
    };
    std::vector<Move> moves;
    for (CKxParts* part : m_pPage->GetSelection()) {
        if (part == reference || part->IsLocked())
            continue;
        const DRect box = PartBounds(part);
        const double dx = AlignDelta(m_alignHorz, box.left, box.right, x);
        const double dy = AlignDelta(m_alignVert, box.top, box.bottom, y);
        if (dx == 0.0 && dy == 0.0)
            continue;
        moves.push_back({part, dx, dy});
    }
    // Parts already in line take no step to undo.
    if (moves.empty())
        return;
    m_pEvent->RecordUndo();
    for (const Move& move : moves)
        MovePart(move.part, move.dx, move.dy);
    MarkModified();
}

// The clicked part of the selection serves as the reference and does not move; where several lie
// under the click, the first in selection order is taken. False when the click misses them all.
bool CPondrelView::AlignSelectionToPart(double x, double y)
{
    if (!m_pPage)
        return false;
    const CKxPartList& selection = m_pPage->GetSelection();
    const auto hit = std::find_if(selection.begin(), selection.end(),
                                  [&](CKxParts* part) { return part->HitTest(x, y, m_pEvent.get()); });
    if (hit == selection.end())
        return false;
    CKxParts* reference = *hit;
    int handle = -1;
    DPoint target;
    // A click on a handle makes that handle the target on both axes. Elsewhere on the part its box
    // counts: with the centre chosen and a reference from 100 to 300 the target is 200, wherever
    // the click fell.
    if (reference->HitHandle(x, y, &handle, m_pEvent.get())) {
        target = reference->GetHandlePos(m_pEvent.get(), handle);
    } else {
        const DRect box = PartBounds(reference);
        target = DPoint{Reference(m_alignHorz, box.left, box.right, x),
                        Reference(m_alignVert, box.top, box.bottom, y)};
    }
    AlignOthersTo(target.x, target.y, reference);
    return true;
}

void CPondrelView::LockSelection(bool lock)
{
    if (!m_pPage)
        return;
    std::vector<CKxParts*> changing;
    for (CKxParts* part : m_pPage->GetSelection()) {
        if ((part->IsLocked() != 0) != lock)
            changing.push_back(part);
    }
    // Ctrl+L reaches here however the menu item stands: with nothing to lock the document stays as
    // it was, and so does the one step the user can undo.
    if (changing.empty())
        return;
    // Looked up before any part is locked, while the selection is still as the user was editing
    // it.
    CKxHyouParts* editedTable = lock ? m_pInput->SelectedTableInCellMode() : nullptr;
    m_pEvent->RecordUndo();
    for (CKxParts* part : changing) {
        part->SetLocked(lock ? 1 : 0);
        part->Invalidate(m_pEvent.get(), true);
    }
    // A table locked while its rules are edited leaves rule editing, as the end item would.
    if (editedTable) {
        editedTable->ClearSelection();
        m_pInput->SetFineSelect(false);
    }
    MarkModified();
}

void CPondrelView::GroupSelection()
{
    if (!m_pPage || m_pPage->GetSelection().size() < 2)
        return;
    m_pEvent->RecordUndo();
    // Kept to put the page back as it was when the grouping fails half-way.
    const CKxPartList order = m_pPage->GetParts();
    const CKxPartList selection = m_pPage->GetSelection();
    auto group = std::make_unique<CKxGroupParts>();
    try {
        // groupParts, when set, does the grouping in place of the group's own method; an exception
        // from either takes the same way back.
        if (groupParts)
            groupParts(*group, *m_pPage);
        else
            group->GroupSelection(m_pPage);
    } catch (const std::exception&) {
        // Children already taken in are released, not deleted: RestorePage puts the same pointers
        // back on the page, and the unique_ptrs would otherwise destroy the parts.
        for (std::unique_ptr<CKxParts>& child : group->TakeChildren())
            child.release();
        RestorePage(order, selection);
        Message(kGroupFailedString);
        viewport()->update();
        return;
    }
    // Given up only once the grouping has succeeded, so that a failure above still destroys the
    // empty group.
    CKxGroupParts* added = group.release();
    m_pPage->AddPart(added);
    m_pPage->Select(added, false);
    GetAppServices().AddPartToObjectList(added);
    GetAppServices().AnnounceSelection();
    MarkModified();
}

// Both lists must be copies made before the change. Container and parent group are set again for
// each part, since some may already have been handed to the group.
void CPondrelView::RestorePage(const CKxPartList& order, const CKxPartList& selection)
{
    CKxPartList& parts = m_pPage->GetParts();
    parts = order;
    for (CKxParts* part : parts) {
        part->SetContainer(m_pPage);
        part->SetParentGroup(nullptr);
    }
    m_pPage->Deselect(nullptr);
    // Walked from the back because a newly selected part is taken to stand first, as ArrangeInGrid
    // also assumes; the old selection order comes out again.
    for (auto it = selection.rbegin(); it != selection.rend(); ++it)
        m_pPage->Select(*it, false);
    GetAppServices().RebuildObjectList(m_pPage);
}

void CPondrelView::UngroupSelection()
{
    if (!m_pPage)
        return;
    // Gathered beforehand, since Deselect changes the selection this loop runs over. The groups
    // then all leave the selection before the first one is dissolved.
    std::vector<CKxGroupParts*> groups;
    for (CKxParts* part : m_pPage->GetSelection()) {
        auto* group = dynamic_cast<CKxGroupParts*>(part);
        if (group && !group->IsLocked())
            groups.push_back(group);
    }
    if (groups.empty())
        return;
    m_pEvent->RecordUndo();
    for (CKxGroupParts* group : groups)
        m_pPage->Deselect(group);
    for (CKxGroupParts* group : groups)
        group->Ungroup(m_pPage);
    GetAppServices().RebuildObjectList(m_pPage);
    viewport()->update();
    MarkModified();
}

void CPondrelView::ResetRatios()
{
    if (!m_pPage)
        return;
    std::vector<CKxParts*> changing;
    for (CKxParts* part : m_pPage->GetSelection()) {
        // Unsuitable parts are passed over here, while the menu item asks that every selected part
        // can be reset.
        if (!part->IsLocked() && part->CanResetRatio())
            changing.push_back(part);
    }
    if (changing.empty())
        return;
    m_pEvent->RecordUndo();
    for (CKxParts* part : changing) {
        part->Invalidate(m_pEvent.get(), true);
        part->MakeSquare();
        part->Invalidate(m_pEvent.get(), true);
    }
    MarkModified();
}

// Only moves the part: it records no undo step, redraws nothing and does not mark the document
// modified. False comes back for a null part alone; texts that ask for no move still give true.
bool CPondrelView::SetPartPosition(CKxParts* part, const std::string& xText, const std::string& yText,
                                   const DRect* box)
{
    if (!part)
        return false;
    DRect r;
    if (box) {
        r = *box;
    } else {
        BoundingDRect(&r, part->GetStoredPoints(), part->GetPointCount());
        // The stored points of other parts give the unturned rectangle, so it is turned by the
        // part's angle, converted to radians, and measured again. A box passed in skips all this
        // and is taken as it is.
        if (!CountsAsUnrotated(part)) {
            DPoint quad[4];
            RotatedRectQuad(part->GetAngle() * std::numbers::pi / 180.0, r.left, r.top, r.right, r.bottom,
                            quad);
            BoundingDRect(&r, quad, 4);
        }
    }
    const DRect page = GetViewPageRect();
    // Positions count from the page's edge cut to whole units, as in UpdateStatusText. With
    // page.left at -1050.5 and r.left at -950 the current value is 100, and typing 12.5 moves the
    // part by 25.
    const double dx = PositionStep(xText, r.left - std::trunc(page.left));
    const double dy = PositionStep(yText, r.top - std::trunc(page.top));
    if (dx != 0.0 || dy != 0.0)
        part->Move(dx, dy);
    return true;
}
