#pragma once

#include "records/TextRecords.h"
#include "text/PondrelTextParts.h"

class CKxPartsContainer;

// Gathers the style of the selected text parts of a page for the text bar: the style of the most
// recently selected unlocked text part, and whether all of them share its face, size and face colour.
// The texts of selected groups count as selected.
class SelectedTextAttrCheck
{
public:
    SelectedTextAttrCheck(void* owner, CKxPartsContainer* page);

    void Reset() { SetAll(true); }
    void SetAll(bool value);
    // Fills record (and images, when given, with the items its image fills refer to); answers whether
    // a text part was found.
    bool Scan(TEXT_STYLE& record, TextFillImages* images = nullptr);
    void CompareOne(const CPondrelTextParts& part, TEXT_STYLE& record, bool copy, TextFillImages* images);
    static COLORREF FindStopColour(int position, const TEXT_FILL& fill);

    bool m_bSameFace = true;
    bool m_bSameSize = true;
    bool m_bSameColor = true;

private:
    [[maybe_unused]] void* m_pOwner;
    CKxPartsContainer* m_pPage;
};
