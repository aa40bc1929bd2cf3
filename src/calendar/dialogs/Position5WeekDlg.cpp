#include "calendar/dialogs/Position5WeekDlg.h"

CPosition5WeekDlg::CPosition5WeekDlg(QWidget* control, QWidget* parent) : CPositionDlg(control, parent, true)
{
}
