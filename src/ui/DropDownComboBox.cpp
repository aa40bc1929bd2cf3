/*
 * Emits the signal before the base class opens the list, so directly connected slots finish first.
 */
#include "ui/DropDownComboBox.h"

CDropDownComboBox::CDropDownComboBox(QWidget* parent) : QComboBox(parent) {}

void CDropDownComboBox::showPopup()
{
    emit droppingDown();
    QComboBox::showPopup();
}
