#pragma once

#include "ui/PropertySheet.h"

class QWidget;

// The common base of the program's sheets: the standard buttons all get the same large size.
class CPSheet : public CPropertySheet
{
    Q_OBJECT
public:
    explicit CPSheet(const QString& caption, QWidget* parent = nullptr, int startPage = 0);

protected:
    // The framework's initialisation, then OK, Cancel, Help and Apply fitted; buttons the sheet
    // does not have are skipped.
    bool OnInitDialog() override;
};

// Resizes control to about 88 x 32 about its old centre in its parent's coordinates, each edge moving
// by half the difference (truncated); false without a control.
bool FitButtonSize(QWidget* control);
