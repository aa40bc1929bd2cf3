#pragma once

#include "calendar/dialogs/PositionDlg.h"

// The position picker of a diagonally split five-week cell: the nine places and "対角" below them.
class CPosition5WeekDlg : public CPositionDlg
{
    Q_OBJECT
public:
    CPosition5WeekDlg(QWidget* control, QWidget* parent = nullptr);
};
