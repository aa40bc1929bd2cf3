#include "model/CopyPage.h"

#include "model/KxParts.h"
#include "model/KxPartsContainer.h"

#include <memory>

void CopyPage(CKxPartsContainer* target, const CKxPartsContainer* source)
{
    if (!target || !source || target == source)
        return;
    target->DeleteAll();
    target->SetOwner(source->GetOwner());

    // From the back: each clone goes in front, and each selected clone to the head of the selection,
    // so both lists come out front-most first.
    const CKxPartList& parts = source->GetParts();
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        std::unique_ptr<CKxParts> clone = (*it)->Clone(true);
        if (!clone || !target->AddPart(clone.get()))
            continue;
        CKxParts* copy = clone.release();
        if (source->IsSelected(*it))
            target->Select(copy, false);
        // The edit part stays one of the page's parts, so it is drawn and deleted with them.
        if (*it == source->GetEditPart())
            target->SetEditPart(copy);
    }

    if (source->HasBackground()) {
        std::unique_ptr<CKxParts> background = source->GetBackground()->Clone(true);
        target->SetBackground(background.release());
    }
}
