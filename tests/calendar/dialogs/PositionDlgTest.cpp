// The position pickers: where they open, the preset position and a click's answer.
#include "calendar/dialogs/CalendarSheet.h"
#include "calendar/dialogs/CalendarStyle.h"
#include "calendar/dialogs/Position5WeekDlg.h"
#include "calendar/dialogs/PositionDlg.h"
#include "platform/profile/Profile.h"
#include "ui/AppHelp.h"
#include "ui/HelpWindow.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

// PlaceBelow takes the control's rectangle, the dialog's size and the lower limit, here 780. The
// last two cases sit on that limit: a control at 620 ends at 640, and 640 + 140 is exactly 780,
// which still fits. One pixel lower gives 781, so the dialog goes above the control, at 621 - 140
// = 481.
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
    // The plain picker has buttons 0 to 8, so a preset of 9 falls back to 0 there but is valid in
    // the diagonal one; -1 is valid in neither.
    const Case cases[] = {{false, 9, 0}, {false, 5, 5}, {true, 9, 9}, {true, -1, 0}};
    for (const Case& c : cases) {
        std::unique_ptr<CPositionDlg> dialog = c.diagonal
                                                   ? std::make_unique<CPosition5WeekDlg>(&owner, &owner)
                                                   : std::make_unique<CPositionDlg>(&owner, &owner);
        EXPECT_EQ(dialog->ButtonCount(), c.diagonal ? 10 : 9);
        // The preset must be in place before show(), which holds it within the buttons and checks
        // the matching one.
        dialog->m_nPosition = c.preset;
        dialog->show();
        EXPECT_EQ(dialog->m_nPosition, c.shown);
        EXPECT_TRUE(dialog->Button(c.shown)->isChecked());
        // 7 differs from each position shown above, so finding it afterwards proves that the click
        // stored it.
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

// F1 in the picker opened from the calendar sheet's text page: the picker closes as a drop-down does when
// another window comes up, and the help window shows the picker's topic for the sheet behind, whether it
// was open already (then it belonged to the sheet) or not.
TEST(PositionDlg, FOneInThePickerShowsItsHelpForTheSheetBehind)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    platform::SetAppProfile(std::make_unique<platform::Profile>(dir.filePath(QStringLiteral("p.ini"))));
    AppHelp::SetFolder(QDir(QStringLiteral(PV2_FIXTURES_DIR "/../../help")).absolutePath());
    AppHelp::InstallKeys();
    for (const bool helpOpen : {true, false}) {
        CCalendarSheet sheet(QStringLiteral("カレンダー"));
        sheet.m_bNewCalendar = 1;
        const int position = sheet.WorkingPart().m_style.dateText.position;
        bool pickerClosed = false;
        // The zero timer fires once exec() below has started its event loop, so this body runs
        // while the sheet is open.
        QTimer::singleShot(0, &sheet, [&] {
            struct Closer
            {
                CCalendarSheet& sheet;
                // A failed ASSERT only leaves the lambda; without this reject() the sheet's exec()
                // would then never return.
                ~Closer() { sheet.reject(); }
            } closer{sheet};
            ASSERT_TRUE(sheet.SetActivePage(CCalendarSheet::kStylePage));
            if (helpOpen) {
                QTest::keyClick(&sheet, Qt::Key_F1);
                ASSERT_EQ(AppHelp::Window()->parentWidget(), &sheet);
            }
            // Queued before the click, because the click does not return while the picker is open:
            // the picker's own event loop has to run this.
            QTimer::singleShot(0, &sheet, [&] {
                auto* picker = qobject_cast<CPositionDlg*>(QApplication::activePopupWidget());
                // Some other popup is closed before the assertion leaves the lambda, so that the
                // click waiting on it can return.
                if (!picker && QApplication::activePopupWidget())
                    QApplication::activePopupWidget()->close();
                ASSERT_NE(picker, nullptr);
                QTest::keyClick(picker->Button(0), Qt::Key_F1);
                pickerClosed = !picker->isVisible();
                // If F1 left the picker open, closing it here lets the test fail instead of hang.
                if (!pickerClosed)
                    picker->reject();
            });
            QTest::mouseClick(sheet.StylePage().Item<QPushButton>(1056), Qt::LeftButton);
            HelpWindow* help = AppHelp::Window();
            ASSERT_NE(help, nullptr);
            EXPECT_TRUE(help->isVisible());
            EXPECT_EQ(help->parentWidget(), &sheet);
            EXPECT_EQ(help->CurrentPage(), QStringLiteral("calendar.html#position"));
        });
        sheet.exec();
        EXPECT_TRUE(pickerClosed) << helpOpen;
        // Leaving the picker by F1 counts as no choice, so the position is the one read before.
        EXPECT_EQ(sheet.WorkingPart().m_style.dateText.position, position) << helpOpen;
        // The help window passes on when the sheet closes too.
        ASSERT_NE(AppHelp::Window(), nullptr) << helpOpen;
        EXPECT_TRUE(AppHelp::Window()->isVisible()) << helpOpen;
        // The second run has to start with no help window at all.
        delete AppHelp::Window();
    }
    AppHelp::SetFolder({});
    platform::SetAppProfile(nullptr);
}
