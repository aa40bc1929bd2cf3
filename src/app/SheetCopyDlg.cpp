/*
 * Sheet dialog for copying, where each name edit also renames the copy's entry in the list.
 */
#include "app/SheetCopyDlg.h"

CSheetCopyDlg::CSheetCopyDlg(const std::vector<std::string>& names, const QString& name, QWidget* parent)
    : SheetListDlg(parent, QStringLiteral("シートのコピー"), names, SheetPositionList::ForCopy(names, name),
                   true, QString())
{
    // Its textChanged signal already reaches the override below, as the base is fully built.
    SetName(name);
}

void CSheetCopyDlg::OnNameEdited(const QString& text)
{
    SheetListDlg::OnNameEdited(text);
    m_places.SetCarriedText(text);
    Refill();
}
