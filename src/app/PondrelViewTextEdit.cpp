// In-place text editing of the layout view's page.
#include "app/PondrelView.h"

#include "app/LayoutViewInput.h"
#include "document/AppServices.h"
#include "edit/KxToolManager.h"
#include "edit/PondrelEvent.h"
#include "model/KxParts.h"
#include "model/KxPartsContainer.h"
#include "text/KxTextParts.h"

#include <algorithm>
#include <iterator>

// True comes back only when the edited part stays on the page. A part with text becomes the
// selection and enters the object list; an empty one leaves both list and page. Without a page or
// an edited part nothing happens.
bool CPondrelView::EndTextEdit()
{
    CKxParts* edit = m_pPage ? m_pPage->GetEditPart() : nullptr;
    if (!edit)
        return false;
    // The edit ends before IsEmpty is asked, so the answer covers the finished text.
    edit->EndEdit(m_pPage);
    m_pPage->SetEditPart(nullptr);
    const bool stays = !edit->IsEmpty();
    if (stays) {
        m_pPage->Select(edit, false);
        GetAppServices().AddPartToObjectList(edit);
    } else {
        GetAppServices().RemovePartFromObjectList(edit);
        m_pPage->RemovePart(edit, true);
    }
    GetAppServices().AnnounceSelection();
    return stays;
}

// Gives the edited part's place in the page's list for ResumeTextEdit, or -1 when there is nothing
// to resume. The index is taken before EndTextEdit, which may remove the part.
int CPondrelView::EndEditingBeforeRebuild()
{
    if (!m_pPage)
        return -1;
    // A tool in the middle of a drag holds a part of the page that is about to go.
    CKxTool* tool = m_pInput->GetManager().GetCurrentTool();
    if (tool && tool->GetState() != 0)
        tool->End(false, m_pPage, false);
    CKxParts* edit = m_pPage->GetEditPart();
    if (!edit)
        return -1;
    const CKxPartList& parts = m_pPage->GetParts();
    const auto index =
        static_cast<int>(std::distance(parts.begin(), std::find(parts.begin(), parts.end(), edit)));
    return EndTextEdit() ? index : -1;
}

void CPondrelView::ResumeTextEdit(int index)
{
    // An index past the end of the rebuilt list is dropped; with 3 parts, 0 to 2 pass.
    if (!m_pPage || index < 0 || static_cast<std::size_t>(index) >= m_pPage->GetParts().size())
        return;
    CKxParts* part = *std::next(m_pPage->GetParts().begin(), index);
    part->BeginEdit(m_pPage, &m_pInput->GetContext());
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
    // The size test above guarantees that front() has a part to give.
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
