/*
 * Gives the picker's pages empty default operations and their link back to the sheet. A page finds
 * the sheet through GetViewerSheet and sends its state up with ReportSelection; without a sheet,
 * reports are dropped and settings fall back to fixed values.
 */
#include "browser/dialogs/ViewerPropertyPage.h"

#include "browser/dialogs/ViewerSheet.h"
#include "image/DIB.h"

CViewerPropertyPage::CViewerPropertyPage(const QString& caption, QWidget* parent)
    : CPropertyPage(caption, parent)
{
}

void CViewerPropertyPage::SetThumbSize(int, int) {}

void CViewerPropertyPage::SetMultiSelect(bool) {}

void CViewerPropertyPage::SelectAll() {}

void CViewerPropertyPage::DeselectAll() {}

void CViewerPropertyPage::AddToFavorites(CViewerPropertyPage*) {}

void CViewerPropertyPage::OnCommand1192() {}

void CViewerPropertyPage::Reserved() {}

void CViewerPropertyPage::ShowList() {}

std::unique_ptr<CDIB> CViewerPropertyPage::GetChosenImage(int* out)
{
    *out = 0;
    return nullptr;
}

int CViewerPropertyPage::GetChosenFlag()
{
    return 0;
}

void CViewerPropertyPage::OnSheetMove(int, int) {}

CViewerSheet* CViewerPropertyPage::GetViewerSheet() const
{
    // Null when the page is on no sheet or on one of another type, so callers check the result.
    return qobject_cast<CViewerSheet*>(GetSheet());
}

void CViewerPropertyPage::ReportSelection()
{
    // The page passes itself because the sheet treats the favourites page differently.
    if (CViewerSheet* sheet = GetViewerSheet())
        sheet->UpdateButtons(GetEntryCount(), GetSelectedCount(), IsPreviewShown(), this);
}

void CViewerPropertyPage::GetSheetThumbSize(int* width, int* height) const
{
    const CViewerSheet* sheet = GetViewerSheet();
    *width = sheet ? sheet->m_nCellWidth : 170;
    *height = sheet ? sheet->m_nCellHeight : 170;
}

int CViewerPropertyPage::GetSheetMode() const
{
    const CViewerSheet* sheet = GetViewerSheet();
    return sheet ? sheet->m_nMode : 1;
}
