// A new paper for the current sheet.
#include "document/PondrelDoc.h"

#include "model/KxPartsContainer.h"

#include <memory>
#include <vector>

void CPondrelDoc::ChangePaper(const CFormData& form, int orientation)
{
    int oldColumns = 0;
    int oldRows = 0;
    const bool transpose =
        m_formData.IsFixed() && form.IsFixed() && !IsOneDesignPerBlock() && orientation != m_nOrientation;
    // The old grid has to be read here, because m_formData.Copy below replaces it.
    if (transpose)
        m_formData.GetLabelCount(&oldColumns, &oldRows);

    // Copies are set aside before ClearPages; the rebuilt pages get their contents back from them,
    // and pages without a place on the new paper are dropped.
    std::vector<std::unique_ptr<CKxPartsContainer>> old;
    for (int i = 0; i < GetPageCount(); ++i) {
        auto copy = std::make_unique<CKxPartsContainer>(this);
        CopyPage(copy.get(), GetPage(i));
        old.push_back(std::move(copy));
    }
    ClearPages();
    m_formData.Copy(form);
    m_formData.ConvertToTenthMm();
    m_nOrientation = orientation;
    RebuildPages(true);

    int newColumns = 0;
    int newRows = 0;
    m_formData.GetLabelCount(&newColumns, &newRows);
    const int oldCount = static_cast<int>(old.size());
    const int newCount = GetPageCount();
    for (int n = 0; n < (transpose && orientation == 0 ? oldCount : newCount); ++n) {
        int from = n;
        int to = n;
        // Turning a grid of 2 columns and 3 rows gives new labels 0, 1, 2, 3 the old pages 0, 2,
        // 4, 1, so the new order reads down the old columns. Going back to orientation 0 applies
        // the same formula to the target with the new grid, which undoes the turn.
        if (transpose && orientation != 0)
            from = oldRows > 0 ? n / oldRows + (n % oldRows) * oldColumns : n;
        else if (transpose)
            to = newRows > 0 ? n / newRows + (n % newRows) * newColumns : n;
        if (from < 0 || from >= oldCount || to < 0 || to >= newCount)
            continue;
        CopyPage(GetPage(to), old[static_cast<std::size_t>(from)].get());
    }
    m_pCurrentPage = GetPage(0);
    FitBackgroundsToPages();
    m_nLabelSelect = 0;
}
