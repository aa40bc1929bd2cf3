#pragma once

#include "app/SheetListDlg.h"

// "シートのコピー" (462): a name and the place of the copy, whose entry moves through the list.
class CSheetCopyDlg : public SheetListDlg
{
    Q_OBJECT
public:
    CSheetCopyDlg(const std::vector<std::string>& names, const QString& name, QWidget* parent = nullptr);

protected:
    void OnNameEdited(const QString& text) override;
};
