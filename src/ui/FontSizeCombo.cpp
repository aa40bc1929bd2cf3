/*
 * Refills a combo box from the shared size table; a null box is ignored.
 */
#include "ui/FontSizeCombo.h"

#include "text/FontSizeTable.h"

#include <QComboBox>

void FillFontSizeCombo(QComboBox* comboBox)
{
    if (!comboBox)
        return;
    comboBox->clear();
    for (unsigned size : kFontSizeTable)
        comboBox->addItem(QString::number(size));
}
