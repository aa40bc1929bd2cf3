/*
 * Checks that filling the box drops the item it already held and leaves twenty sizes in ascending
 * order.
 */
#include "ui/FontSizeCombo.h"

#include <QComboBox>

#include <gtest/gtest.h>

TEST(FontSizeCombo, ReplacesItemsWithTheSizeTable)
{
    QComboBox combo;
    combo.addItem("old");
    FillFontSizeCombo(&combo);
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    EXPECT_EQ(items.join(' '), "8 9 10 11 12 14 16 18 20 22 24 26 28 36 48 72 144 288 432 576");
}
