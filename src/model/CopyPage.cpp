#include "model/CopyPage.h"

#include "model/KxParts.h"
#include "model/KxPartsContainer.h"

#include <memory>
#include <unordered_set>

void CopyPage(CKxPartsContainer* target, const CKxPartsContainer* source)
{
    if (!target || !source || target == source)
        return;
    target->DeleteAll();
    target->SetOwner(source->GetOwner());

    // From the back: each clone goes in front, and each selected clone to the head of the selection,
    // so both lists come out front-most first. The clones are new to the page: nothing is searched
    // per part, so large pages copy in time linear in their parts.
    const CKxPartList& selection = source->GetSelection();
    const std::unordered_set<const CKxParts*> selected(selection.begin(), selection.end());
    const CKxPartList& parts = source->GetParts();
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        std::unique_ptr<CKxParts> clone = (*it)->Clone(true);
        if (!clone || !target->AddNewSelected(clone.get()))
            continue;
        CKxParts* copy = clone.release();
        // A visible clone was selected at the head of the selection, where it is found at once.
        if (!selected.count(*it) && copy->IsVisible())
            target->Deselect(copy);
        // The edit part stays one of the page's parts, so it is drawn and deleted with them.
        if (*it == source->GetEditPart())
            target->SetEditPart(copy);
    }

    if (source->HasBackground()) {
        std::unique_ptr<CKxParts> background = source->GetBackground()->Clone(true);
        target->SetBackground(background.release());
    }
}
