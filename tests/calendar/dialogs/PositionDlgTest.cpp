// The position pickers: where they open, the preset position and a click's answer.
#include "calendar/dialogs/Position5WeekDlg.h"
#include "calendar/dialogs/PositionDlg.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

TEST(PositionDlg, OpensBelowItsControlOrAboveNearTheScreenBottom)
{
    const QSize dialog(160, 140);
    struct Case
    {
        QRect control;
        QPoint expected;
    };
    const Case cases[] = {
        {QRect(100, 100, 50, 20), QPoint(100, 120)},
        {QRect(100, 740, 50, 20), QPoint(100, 600)},
        {QRect(10, 620, 50, 20), QPoint(10, 640)},
        {QRect(10, 621, 50, 20), QPoint(10, 481)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPositionDlg::PlaceBelow(c.control, dialog, 780), c.expected) << c.control.top();
}

TEST(PositionDlg, APresetOutsideTheButtonsShowsTheFirstAndAClickAnswers)
{
    QWidget owner;
    owner.resize(200, 100);
    owner.show();
    struct Case
    {
        bool diagonal;
        int preset;
        int shown;
    };
    const Case cases[] = {{false, 9, 0}, {false, 5, 5}, {true, 9, 9}, {true, -1, 0}};
    for (const Case& c : cases) {
        std::unique_ptr<CPositionDlg> dialog = c.diagonal
                                                   ? std::make_unique<CPosition5WeekDlg>(&owner, &owner)
                                                   : std::make_unique<CPositionDlg>(&owner, &owner);
        EXPECT_EQ(dialog->ButtonCount(), c.diagonal ? 10 : 9);
        dialog->m_nPosition = c.preset;
        dialog->show();
        EXPECT_EQ(dialog->m_nPosition, c.shown);
        EXPECT_TRUE(dialog->Button(c.shown)->isChecked());
        QTest::mouseClick(dialog->Button(7), Qt::LeftButton);
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(dialog->m_nPosition, 7);
    }
    CPositionDlg dialog(&owner, &owner);
    EXPECT_EQ(dialog.Button(0)->text(), QStringLiteral("左上"));
    EXPECT_EQ(dialog.Button(8)->text(), QStringLiteral("右下"));
    EXPECT_EQ(dialog.Button(9), nullptr);
    CPosition5WeekDlg diagonal(&owner, &owner);
    EXPECT_EQ(diagonal.Button(9)->text(), QStringLiteral("対角"));
}
