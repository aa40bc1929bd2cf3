/*
 * Sets up the shared sheet dialog for adding, its name field empty.
 */
#include "app/SheetAddDlg.h"

CSheetAddDlg::CSheetAddDlg(const std::vector<std::string>& names, QWidget* parent)
    : SheetListDlg(parent, QStringLiteral("シートの追加"), names, SheetPositionList::ForAdd(names), true,
                   QString())
{
}
