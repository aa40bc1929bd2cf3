/*
 * Lets tests drive the calendar sheet without a picker, message or colour dialog coming up. SetUp
 * puts a callback into the position picker's shared opener, while messages and colours go through
 * scoped openers that last as long as the fixture. A test sets its answer first, then acts on the
 * sheet and reads what was recorded.
 */
#pragma once

#include "calendar/dialogs/CalendarSheet.h"
#include "calendar/dialogs/PositionDlg.h"
#include "platform/profile/Profile.h"
#include "ui/DialogOpeners.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A profile of its own, the messages recorded, and pickers answered by the test.
class SheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        platform::SetAppProfile(std::make_unique<platform::Profile>(dir.filePath(QStringLiteral("p.ini"))));
        CPositionDlg::InstalledOpener() = [this](QWidget*, bool diagonal, int* position) {
            pickerCalls.push_back(diagonal);
            // A negative position, the initial value, answers like a cancelled picker and leaves
            // the caller's position alone; the colour opener below does the same for 0xFFFFFFFF.
            if (pickedPosition < 0)
                return false;
            *position = pickedPosition;
            return true;
        };
    }
    // The callback holds a pointer to this fixture and must not outlive it.
    void TearDown() override { CPositionDlg::InstalledOpener() = nullptr; }
    // A click on a check box or radio button where its indicator is.
    static void Click(QAbstractButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    static void Process()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    std::vector<QString> messages;
    DialogOpeners::ScopedMessageOpener record{
        [this](QWidget*, const QString& text) { messages.push_back(text); }};
    DialogOpeners::ScopedColorOpener colors{[this](QWidget*, COLORREF* color) {
        if (pickedColor == 0xFFFFFFFF)
            return false;
        *color = pickedColor;
        return true;
    }};
    int pickedPosition = -1;
    COLORREF pickedColor = 0xFFFFFFFF;
    std::vector<bool> pickerCalls;
};
