// The layout view's table-editing commands.
#include "app/LayoutViewInput.h"
#include "app/PondrelView.h"
#include "document/AppServices.h"
#include "document/PondrelDoc.h"
#include "edit/PondrelEvent.h"
#include "model/KxPartsContainer.h"
#include "parts/KxHyouParts.h"
#include "platform/profile/Profile.h"

bool CPondrelView::OnTableCommand(int id)
{
    switch (id) {
    case kTableModeCommand:
    case kStartTableEditCommand: {
        const bool on = !m_pInput->IsFineSelect();
        m_pInput->SetFineSelect(on);
        platform::AppProfile().WriteProfileInt("Config", "FineSelect", on ? 1 : 0);
        viewport()->update();
        return true;
    }
    case kEndTableEditCommand:
        if (CKxHyouParts* table = m_pInput->SelectedTableInCellMode()) {
            GetAppServices().UpdateAllViews(nullptr, 2, table);
            m_pPage->Deselect(table);
            GetAppServices().UpdateAllViews(nullptr, 3, nullptr);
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
            table->Invalidate(m_pEvent.get(), true);
            if (m_pDocument)
                m_pDocument->SetModifiedFlag(true);
        }
        return true;
    default:
        return false;
    }
}

bool CPondrelView::OnUpdateTableCommand(int id, bool* enabled)
{
    switch (id) {
    case kTableModeCommand:
    case kStartTableEditCommand:
    case kEndTableEditCommand:
        *enabled = true;
        return true;
    case kMergeCellsCommand: {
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

void CPondrelView::CheckFineSelect()
{
    if (!m_pPage || !m_pInput->IsFineSelect())
        return;
    const CKxPartList& selected = m_pPage->GetSelection();
    if (selected.size() == 1 && selected.front()->ReservedQuery70() != 0)
        return;
    m_pInput->SetFineSelect(false);
}
