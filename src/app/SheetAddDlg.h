#pragma once

#include "app/SheetListDlg.h"

// "シートの追加" (461): a name and the sheet the new one goes before, or the end.
class CSheetAddDlg : public SheetListDlg
{
    Q_OBJECT
public:
    CSheetAddDlg(const std::vector<std::string>& names, QWidget* parent = nullptr);
};
