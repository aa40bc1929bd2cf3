#pragma once

#include "app/SheetListDlg.h"

// "シートの移動" (458): the current sheet's own entry moves to its new place in the list.
class CSheetMoveDlg : public SheetListDlg
{
    Q_OBJECT
public:
    CSheetMoveDlg(const std::vector<std::string>& names, int currentIndex, QWidget* parent = nullptr);

    // Closes only with a position of 0 or more.
    void accept() override;
};
