/*
 * Drives the grid dialog without showing it: a test sets the m_ fields, has UpdateControls carry
 * them into the controls, works the controls, then reads the fields or the enabled states back.
 * Messages go to showMessage, so a refused pitch lands in a list and opens no box.
 */
#include "edit/dialogs/GridDialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

TEST(GridDialog, PitchOutsideTheRangeKeepsTheDialogOpenWithTheMessage)
{
    CGridDialog dialog;
    QStringList messages;
    dialog.showMessage = [&](const QString& text) { messages << text; };
    dialog.m_pitch = 10;
    dialog.m_show = 1;
    dialog.m_style = 1;
    dialog.UpdateControls();
    EXPECT_EQ(dialog.PitchEdit()->text(), QStringLiteral("10"));
    EXPECT_TRUE(dialog.DotsRadio()->isChecked());

    for (const char* bad : {"0", "101", "x"}) {
        dialog.PitchEdit()->setText(QString::fromLatin1(bad));
        dialog.accept();
        // Rejected is also the result of a dialog not yet closed, so this shows that accept() did
        // not go through.
        EXPECT_EQ(dialog.result(), QDialog::Rejected) << bad;
    }
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[0], QStringLiteral("グリッドのピッチは１から１００の間で指定してください。"));

    dialog.PitchEdit()->setText(QStringLiteral("100"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_pitch, 100);
    EXPECT_EQ(dialog.m_style, 1);
    EXPECT_EQ(dialog.m_show, 1);
}

TEST(GridDialog, StyleChoiceIsOpenOnlyWhileTheGridIsShown)
{
    CGridDialog dialog;
    dialog.m_show = 0;
    dialog.m_style = 0;
    dialog.UpdateControls();
    EXPECT_FALSE(dialog.StyleGroup()->isEnabled());
    EXPECT_FALSE(dialog.LinesRadio()->isEnabled());
    // click() emits the signals of a real press, which is what must open the style group.
    dialog.ShowCheck()->click();
    EXPECT_TRUE(dialog.StyleGroup()->isEnabled());
    EXPECT_TRUE(dialog.DotsRadio()->isEnabled());
}

} // namespace
