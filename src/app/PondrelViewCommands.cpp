/*
 * Routes command ids through the view and answers the questions about the selection on which the
 * commands depend. DispatchCommand offers an id to the specialised handlers in a fixed order and
 * then tries its own cases; OnUpdateCommand does the same for the state of menu items. OnCommand
 * puts one undo scope round the whole and refreshes the status bar after a handled command.
 * Clearing the selection, the status text and a new part order are dealt with here too, all on the
 * current page and doing without one when there is none.
 */
#include "app/PondrelView.h"

#include "app/PartSheetOpeners.h"

#include "app/LayoutViewInput.h"
#include "app/LayoutViewPrinter.h"
#include "document/AppServices.h"
#include "document/PondrelDoc.h"
#include "edit/PondrelEvent.h"
#include "edit/dialogs/GridDialog.h"
#include "model/KxParts.h"
#include "model/KxPartsContainer.h"
#include "parts/KxBezierParts.h"
#include "parts/KxFigParts.h"
#include "parts/KxLineParts.h"
#include "parts/KxPolyParts.h"
#include "platform/archive/ArchiveObject.h"
#include "platform/profile/Profile.h"
#include "text/PondrelTextParts.h"

#include <QScrollBar>

#include <algorithm>
#include <cstring>

namespace {

// The casts cut towards zero, so -1050.7 becomes -1050 and 1050.7 becomes 1050.
RECT TruncRect(const DRect& r)
{
    return RECT{static_cast<LONG>(r.left), static_cast<LONG>(r.top), static_cast<LONG>(r.right),
                static_cast<LONG>(r.bottom)};
}

// Whether part is of the registered class of that name or derived from it; false while no class of
// that name exists.
bool IsOfClass(const CKxParts* part, const char* className)
{
    const platform::ClassInfo* info = platform::FindClassByName(className, std::strlen(className));
    return info && part->IsKindOf(*info);
}

} // namespace

// An id that m_zoom does not accept as a preset changes nothing. Otherwise the view centres on the
// middle of the selection, or on the origin when nothing is selected.
void CPondrelView::SetZoomPreset(int commandId)
{
    if (!m_zoom.SetZoomPreset(commandId))
        return;
    DPoint centre{0.0, 0.0};
    if (m_pPage && !m_pPage->GetSelection().empty()) {
        const DRect bounds = m_pPage->GetSelectionBounds();
        centre = DPoint{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
    }
    UpdateScrollSizes(true, &centre);
    viewport()->update();
}

bool CPondrelView::CanUndoRedo(bool redo) const
{
    const CPondrelEvent& context = m_pInput->GetContext();
    // While a part is being edited on the page, neither direction is offered.
    if (!m_pPage || m_pPage->GetEditPart())
        return false;
    return redo ? context.CanRedo() : context.CanUndo();
}

void CPondrelView::UndoRedo(bool redo)
{
    // Tested again here, since a command can arrive without its menu item having been updated.
    if (!CanUndoRedo(redo))
        return;
    CPondrelEvent& context = m_pInput->GetContext();
    if (redo)
        context.Redo();
    else
        context.Undo();
    viewport()->update();
    // Sent after the page has its restored content, so that receivers read the new state.
    emit pageRestored();
}

bool CPondrelView::OnCommand(int id)
{
    // A command that leaves the page as it was takes no undo step and leaves the document unmodified.
    CPondrelEvent::StepScope step(m_pInput->GetContext());
    if (!DispatchCommand(id))
        return false;
    // Whatever the command changed, the status bar shows the selection as it is now.
    UpdateStatusText();
    return true;
}

bool CPondrelView::DispatchCommand(int id)
{
    // The first handler to return true ends the search, so an id known to two of them goes to the
    // earlier one. The cases below are reached only by ids that all of them turned down.
    if (m_pInput->OnCommand(id) || OnTableCommand(id) || OnEditCommand(id) || OnArrangeCommand(id) ||
        OnInsertCommand(id) || OnCalendarCommand(id) || m_pPrinter->OnCommand(id) || OnZoomStepCommand(id))
        return true;
    platform::Profile& profile = platform::AppProfile();
    switch (id) {
    case kEditTextCommand:
        StartTextEdit();
        return true;
    case kPropertiesCommand:
        OnProperties();
        return true;
    case kFigureAttributesCommand:
        EditFigureAttributes();
        return true;
    case kTextAttributesCommand:
        EditTextAttributes();
        return true;
    case kUndoCommand:
        UndoRedo(false);
        return true;
    case kRedoCommand:
        UndoRedo(true);
        return true;
    case ViewGuides::kShowGuidesCommand:
        if (m_pPage) {
            // The switch is given the page's rectangle in whole units and the profile, and the
            // view is redrawn at once.
            m_guides.ToggleGuides(TruncRect(GetViewPageRect()), profile);
            viewport()->update();
        }
        return true;
    case ViewGuides::kSnapGuidesCommand:
        if (m_pPage) {
            // The new state is written to the profile straight away; snapping alone changes
            // nothing on screen, so no redraw follows.
            m_bGuideSnap = !m_bGuideSnap;
            profile.WriteProfileInt("Config", "GuidelineUse", m_bGuideSnap ? 1 : 0);
        }
        return true;
    case ViewGuides::kRemoveGuidesCommand:
        if (m_pPage) {
            m_guides.RemoveGuides(profile);
            viewport()->update();
        }
        return true;
    case ViewGrid::kShowGridCommand:
        if (m_pPage) {
            m_grid.ToggleShown(profile);
            viewport()->update();
        }
        return true;
    case ViewGrid::kSnapGridCommand:
        if (m_pPage)
            m_grid.ToggleSnap(profile);
        return true;
    case ViewGrid::kGridSettingsCommand:
        if (m_pPage) {
            // The dialog starts from the grid's present values, and they are replaced only when it
            // is accepted.
            CGridDialog dialog(this);
            dialog.m_pitch = m_grid.DialogPitchMm();
            dialog.m_snap = m_grid.snap ? 1 : 0;
            dialog.m_show = m_grid.shown ? 1 : 0;
            dialog.m_style = m_grid.DialogStyle();
            if (dialog.exec() == QDialog::Accepted) {
                m_grid.ApplyDialog(dialog.m_pitch, dialog.m_snap != 0, dialog.m_show != 0, dialog.m_style,
                                   profile);
                viewport()->update();
            }
        }
        return true;
    default:
        return false;
    }
}

bool CPondrelView::OnUpdateCommand(int id, bool* enabled, bool* checked, QString* text)
{
    // The input handler comes first and its check mark is kept. For the ids after it the mark is
    // cleared beforehand, so a handler only has to set it where one is wanted.
    if (m_pInput->OnUpdateCommand(id, enabled, checked))
        return true;
    const bool page = m_pPage != nullptr;
    *checked = false;
    if (OnUpdateTableCommand(id, enabled) || OnUpdateEditCommand(id, enabled, text) ||
        OnUpdateArrangeCommand(id, enabled, checked) || OnUpdateInsertCommand(id, enabled, checked) ||
        OnUpdateCalendarCommand(id, enabled) || m_pPrinter->OnUpdateCommand(id, enabled))
        return true;
    switch (id) {
    case kEditTextCommand:
        *enabled = CanStartTextEdit();
        // The page's menu names the item as the edit menu does.
        if (text)
            *text = QStringLiteral("ﾃｷｽﾄ編集");
        return true;
    case kUndoCommand:
        *enabled = CanUndoRedo(false);
        return true;
    case kRedoCommand:
        *enabled = CanUndoRedo(true);
        return true;
    case ViewGuides::kShowGuidesCommand:
        *enabled = page;
        *checked = m_guides.HasGuides();
        return true;
    case ViewGuides::kSnapGuidesCommand:
        *enabled = page;
        *checked = m_bGuideSnap;
        return true;
    case ViewGuides::kRemoveGuidesCommand:
        *enabled = page && m_guides.HasGuides();
        return true;
    case ViewGrid::kShowGridCommand:
        *enabled = page;
        *checked = m_grid.shown;
        return true;
    case ViewGrid::kSnapGridCommand:
        *enabled = page;
        *checked = m_grid.snap;
        return true;
    case ViewGrid::kGridSettingsCommand:
        *enabled = page;
        return true;
    case kZoomInCommand:
    case kZoomOutCommand:
        *enabled = true;
        return true;
    // Exactly one part, and not a locked one.
    case kPropertiesCommand:
        *enabled = CheckSelectionCount(-1) && !SelectionHasLockedPart();
        return true;
    case kFigureAttributesCommand:
        *enabled = PartSheetOpeners::Installed().figureAttributes && !SelectionHasLockedPart();
        return true;
    case kTextAttributesCommand:
        *enabled = page && PartSheetOpeners::Installed().text && PartSheetOpeners::Installed().textDefaults &&
                   !SelectionHasLockedPart();
        return true;
    default:
        return false;
    }
}

bool CPondrelView::IsSelected(const CKxParts* part) const
{
    return m_pPage && m_pPage->IsSelected(part);
}

// A negative n asks for exactly one selected part, any other for more than n: 0 means at least
// one, 2 at least three. Without a page the answer is no.
bool CPondrelView::CheckSelectionCount(int n) const
{
    if (!m_pPage)
        return false;
    const auto count = static_cast<int>(m_pPage->GetSelection().size());
    return n < 0 ? count == 1 : count > n;
}

// False without a page or with an empty selection, so the queries built on it need no check of
// their own. The search stops at the first part that passes.
bool CPondrelView::AnySelected(const std::function<bool(CKxParts* part)>& test) const
{
    return m_pPage && std::any_of(m_pPage->GetSelection().begin(), m_pPage->GetSelection().end(), test);
}

bool CPondrelView::SelectionHasLockedPart() const
{
    return AnySelected([](const CKxParts* part) { return part->IsLocked() != 0; });
}

bool CPondrelView::SelectionHasExclusivePart() const
{
    return AnySelected([](const CKxParts* part) { return part->IsExclusiveSelection(); });
}

bool CPondrelView::SelectionHasLineParts() const
{
    return AnySelected([](CKxParts* part) {
        return !part->IsLocked() &&
               (dynamic_cast<CKxPolyParts*>(part) || dynamic_cast<CKxBezierParts*>(part) ||
                dynamic_cast<CKxLineParts*>(part) || dynamic_cast<CKxFigParts*>(part));
    });
}

// Walks the unlocked parts until one settles the matter. An art text, where art is wanted, gives
// true at once; a text part in a refused mode gives false at once, even after acceptable ones.
// Otherwise the answer is whether any text part was counted.
bool CPondrelView::SelectionHasEditableText(bool text, bool art, bool refuseMode2, bool refuseMode1) const
{
    if (!m_pPage)
        return false;
    bool counted = false;
    for (CKxParts* part : m_pPage->GetSelection()) {
        if (part->IsLocked())
            continue;
        if (IsOfClass(part, "CPondrelTextParts")) {
            if (!text)
                continue;
            counted = true;
            // The class was matched by its registered name, so the cast is still checked; a part
            // it does not fit counts as mode 0, which is never refused.
            const auto* textPart = dynamic_cast<const CPondrelTextParts*>(part);
            const int mode = textPart ? textPart->GetTextMode() : 0;
            if ((mode == 2 && refuseMode2) || (mode == 1 && refuseMode1))
                return false;
        } else if (art && IsOfClass(part, "CKxArtTextParts")) {
            return true;
        }
    }
    return counted;
}

void CPondrelView::DeselectAll()
{
    if (!m_pPage)
        return;
    // A copy, because Deselect changes the page's own list while this loop runs.
    const CKxPartList selection = m_pPage->GetSelection();
    for (CKxParts* part : selection) {
        m_pPage->Deselect(part);
        part->Invalidate(m_pEvent.get(), true);
    }
    GetAppServices().RebuildObjectList(m_pPage);
}

// Differs from DeselectAll in the order of steps: the parts are invalidated while they are still
// selected, and only then deselected.
void CPondrelView::ClearSelection()
{
    if (!m_pPage)
        return;
    const CKxPartList selection = m_pPage->GetSelection();
    for (CKxParts* part : selection)
        part->Invalidate(m_pEvent.get(), true);
    for (CKxParts* part : selection)
        m_pPage->Deselect(part);
    GetAppServices().RebuildObjectList(m_pPage);
}

void CPondrelView::UpdateStatusText()
{
    // The calendar pane is set before the early return, so that it is also emptied when the
    // selection goes.
    SetStatus(kCalendarPane, CalendarPaneText());
    if (!m_pPage || m_pPage->GetSelection().empty()) {
        SetStatus(kSelectionPane, QString());
        return;
    }
    const DRect bounds = m_pPage->GetSelectionBounds();
    // Positions count from the page's edge in whole units and are shown in millimetres:
    // bounds.left at -950 and page.left at -1050 give 10.0.
    const RECT page = TruncRect(GetViewPageRect());
    SetStatus(kSelectionPane,
              QString::asprintf("(%.1f, %.1f) 幅 =%.1f, 高さ =%.1f ", (bounds.left - page.left) / 10.0,
                                (bounds.top - page.top) / 10.0, (bounds.right - bounds.left) / 10.0,
                                (bounds.bottom - bounds.top) / 10.0));
}

// Takes the parts in the order given, front-most first as in the page's list. For a page of A, B,
// C, D and an order of C, A the result is C, A, B, D.
void CPondrelView::SetPartOrder(const std::vector<CKxParts*>& order)
{
    if (!m_pPage)
        return;
    m_pEvent->RecordUndo();
    CKxPartList& parts = m_pPage->GetParts();
    CKxPartList reordered;
    // Only parts of this page move; any the order leaves out stay behind in their own order.
    for (CKxParts* part : order) {
        // A part named twice is no longer in the list the second time and is skipped, as is one
        // from another page. splice moves the list's nodes, so no part is lost or doubled.
        const auto it = std::find(parts.begin(), parts.end(), part);
        if (it != parts.end())
            reordered.splice(reordered.end(), parts, it);
    }
    reordered.splice(reordered.end(), parts);
    parts = std::move(reordered);
    // Null drops the whole selection, which is why selectionChanged is sent at the end.
    m_pPage->Deselect(nullptr);
    viewport()->update();
    if (m_pDocument)
        m_pDocument->SetModifiedFlag(true);
    emit selectionChanged();
}
