// The layout view's table-editing commands.
#include "app/LayoutViewInput.h"
#include "app/PondrelView.h"
#include "document/AppServices.h"
#include "document/PondrelDoc.h"
#include "edit/PondrelEvent.h"
#include "model/KxPartsContainer.h"
#include "parts/KxHyouParts.h"
#include "platform/profile/Profile.h"

namespace {

// Rule editing starts only on one selected table that may be changed; a double click and a press on a
// rule send the switch past the menu's rule, so the switch asks this too.
bool CanStartTableEdit(const CKxPartsContainer* page)
{
    // The size test also protects the front() call below, which needs a non-empty selection.
    if (!page || page->GetSelection().size() != 1)
        return false;
    const CKxParts* part = page->GetSelection().front();
    return dynamic_cast<const CKxHyouParts*>(part) && !part->IsLocked();
}

} // namespace

// True means the id belongs to this group, even when nothing could be done; false leaves the id to
// the caller.
bool CPondrelView::OnTableCommand(int id)
{
    switch (id) {
    case kTableModeCommand:
    case kStartTableEditCommand: {
        // The command is a toggle, and only switching on is conditional: the mode can be left
        // whatever is selected.
        const bool on = !m_pInput->IsFineSelect();
        if (on && !CanStartTableEdit(m_pPage))
            return true;
        m_pInput->SetFineSelect(on);
        platform::AppProfile().WriteProfileInt("Config", "FineSelect", on ? 1 : 0);
        viewport()->update();
        return true;
    }
    case kEndTableEditCommand:
        if (CKxHyouParts* table = m_pInput->SelectedTableInCellMode()) {
            // The views are told about the table while it is still selected; the selection is
            // dropped and announced next, and the table's inner selection is cleared last.
            GetAppServices().UpdateAllViews(nullptr, 2, table);
            m_pPage->Deselect(table);
            GetAppServices().AnnounceSelection();
            table->ClearSelection();
        }
        return true;
    case kMergeCellsCommand:
    case kUnmergeCellsCommand:
        // Merging takes no undo point.
        if (CKxHyouParts* table = m_pInput->SelectedTableInCellMode()) {
            if (id == kMergeCellsCommand)
                table->MergeCells();
            else
                table->UnmergeCells();
            // Repainting and the modified flag follow either operation, without a check on whether
            // any cell changed.
            table->Invalidate(m_pEvent.get(), true);
            if (m_pDocument)
                m_pDocument->SetModifiedFlag(true);
        }
        return true;
    default:
        return false;
    }
}

// Mirrors the ids of OnTableCommand(). For an id outside the group *enabled is left untouched.
bool CPondrelView::OnUpdateTableCommand(int id, bool* enabled)
{
    switch (id) {
    case kTableModeCommand:
    case kStartTableEditCommand:
        *enabled = CanStartTableEdit(m_pPage);
        return true;
    case kEndTableEditCommand:
        *enabled = m_pInput->SelectedTableInCellMode() != nullptr;
        return true;
    case kMergeCellsCommand: {
        // May be null outside cell mode, so the pointer is tested before the table is asked.
        const CKxHyouParts* table = m_pInput->SelectedTableInCellMode();
        *enabled = table && table->CanMergeCells();
        return true;
    }
    case kUnmergeCellsCommand: {
        const CKxHyouParts* table = m_pInput->SelectedTableInCellMode();
        *enabled = table && table->CanUnmergeCells();
        return true;
    }
    default:
        return false;
    }
}

// Drops the mode once the selection no longer supports it: none selected, several selected, or a
// single part whose ReservedQuery70() returns 0.
void CPondrelView::CheckFineSelect()
{
    if (!m_pPage || !m_pInput->IsFineSelect())
        return;
    const CKxPartList& selected = m_pPage->GetSelection();
    if (selected.size() == 1 && selected.front()->ReservedQuery70() != 0)
        return;
    m_pInput->SetFineSelect(false);
}
