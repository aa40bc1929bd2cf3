/*
 * Drives the year and month dialog without showing it. The caller's values go in through m_nYear
 * and m_nMonth, UpdateControls puts them on the controls, and accept writes them back after
 * checking the year.
 */
#include "calendar/dialogs/InputYearDlg.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

TEST(InputYearDlg, RefusesYearsOutsideTheTablesAndTakesTheRest)
{
    CInputYearDlg dialog;
    QStringList messages;
    dialog.showMessage = [&](const QString& text) { messages << text; };
    dialog.m_nYear = 2010;
    dialog.m_nMonth = 4;
    dialog.UpdateControls();
    EXPECT_EQ(dialog.YearEdit()->text(), QStringLiteral("2010"));
    EXPECT_TRUE(dialog.MonthRadio(4)->isChecked());

    // One year below the range, one above and one that is no number; each must leave 2010 in
    // place.
    for (const char* bad : {"2000", "2038", "x"}) {
        dialog.YearEdit()->clear();
        QTest::keyClicks(dialog.YearEdit(), QString::fromLatin1(bad));
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Rejected) << bad;
        EXPECT_EQ(dialog.m_nYear, 2010) << bad;
    }
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[0], QStringLiteral("年は 2001 ～ 2037 までの間で指定して下さい。"));

    // Both ends of the range are accepted.
    for (const char* good : {"2001", "2037"}) {
        dialog.YearEdit()->clear();
        QTest::keyClicks(dialog.YearEdit(), QString::fromLatin1(good));
        QTest::mouseClick(dialog.MonthRadio(12), Qt::LeftButton);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << good;
        EXPECT_EQ(dialog.m_nYear, QString::fromLatin1(good).toInt());
        EXPECT_EQ(dialog.m_nMonth, 12);
        // Clears the result, so the next round cannot pass on the previous Accepted.
        dialog.setResult(QDialog::Rejected);
    }
}

TEST(InputYearDlg, CancelLeavesTheCallersValues)
{
    CInputYearDlg dialog;
    dialog.m_nYear = 2020;
    dialog.m_nMonth = 2;
    dialog.UpdateControls();
    // Both controls are changed, but only accept copies them back.
    dialog.YearEdit()->setText(QStringLiteral("2030"));
    dialog.MonthRadio(7)->setChecked(true);
    dialog.reject();
    EXPECT_EQ(dialog.m_nYear, 2020);
    EXPECT_EQ(dialog.m_nMonth, 2);
}
