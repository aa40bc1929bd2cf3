// In-place text editing of the layout view's page.
#include "app/PondrelView.h"

#include "app/LayoutViewInput.h"
#include "document/AppServices.h"
#include "edit/KxToolManager.h"
#include "edit/PondrelEvent.h"
#include "model/KxParts.h"
#include "model/KxPartsContainer.h"
#include "text/KxTextParts.h"

void CPondrelView::EndTextEdit()
{
    CKxParts* edit = m_pPage ? m_pPage->GetEditPart() : nullptr;
    if (!edit)
        return;
    edit->EndEdit(m_pPage);
    m_pPage->SetEditPart(nullptr);
    if (edit->IsEmpty()) {
        GetAppServices().RemovePartFromObjectList(edit);
        m_pPage->RemovePart(edit, true);
    } else {
        m_pPage->Select(edit, false);
        GetAppServices().AddPartToObjectList(edit);
    }
    viewport()->update();
}

void CPondrelView::ResetTool()
{
    EndTextEdit();
    setFocus(Qt::OtherFocusReason);
    m_pInput->GetManager().BeginTool(CKxToolManager::kSelect, m_pPage);
}

bool CPondrelView::CanStartTextEdit() const
{
    if (!m_pPage || m_pPage->GetSelection().size() != 1)
        return false;
    CKxParts* part = m_pPage->GetSelection().front();
    return dynamic_cast<CKxTextParts*>(part) && !part->IsLocked();
}

void CPondrelView::StartTextEdit()
{
    if (!CanStartTextEdit())
        return;
    CKxParts* part = m_pPage->GetSelection().front();
    // The handles go while the text is edited.
    CPondrelEvent& context = m_pInput->GetContext();
    part->Invalidate(&context, true);
    viewport()->update();
    part->BeginEdit(m_pPage, &context);
}
