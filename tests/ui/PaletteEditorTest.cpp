// The palette picker's grid, placement and cancelling, and the palette editor's undo.
#include "document/UserPalette.h"
#include "support/RecordingAppServices.h"
#include "ui/BitmapButton.h"
#include "ui/DialogOpeners.h"
#include "ui/PaletteConfigDlg.h"
#include "ui/PaletteDialog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>

namespace {

// The palette is shared by the whole program, so it is reset before and after each test. Program
// and work folder are one scratch folder, which is where the palette files are written.
class PaletteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        services.programFolder = m_dir.path().toStdString();
        services.workFolder = m_dir.path().toStdString();
        ResetPalette();
    }
    void TearDown() override { ResetPalette(); }
    std::string Path(const char* name) const
    {
        return m_dir.filePath(QString::fromLatin1(name)).toStdString();
    }
    // A palette file is 1024 bytes: 256 entries of four bytes each. All get the same value, so
    // looking at the first byte tells which file was loaded.
    void WriteFilled(const char* name, std::uint8_t value) const
    {
        std::ofstream out(Path(name), std::ios::binary);
        const std::string bytes(1024, static_cast<char>(value));
        out.write(bytes.data(), 1024);
    }

    RecordingAppServices services;

private:
    QTemporaryDir m_dir;
};

// Cells run in rows of 16. With a size of 16, cell 31 is column 15 of row 1, and its centre is 15
// * 16 + 8 = 248 across and 24 down.
QPoint CellCentre(const QRect& grid, int cell, int size)
{
    return grid.topLeft() + QPoint(cell % 16 * size + size / 2, cell / 16 * size + size / 2);
}

} // namespace

TEST_F(PaletteTest, TheGridsLastPixelColumnPicksColumn15AndOtherClicksCancel)
{
    CPaletteDialog picker(nullptr, nullptr);
    const QRect grid = picker.GridRect();
    // QRect's right is the last column inside the grid, so one pixel further is no cell and gives
    // -1.
    EXPECT_EQ(picker.CellAt(QPoint(grid.right(), grid.top())), 15);
    EXPECT_EQ(picker.CellAt(QPoint(grid.right() + 1, grid.top())), -1);
    picker.show();
    // Sixteen pixels down is the second row, so the last column there is cell 16 + 15 = 31.
    QTest::mouseClick(&picker, Qt::LeftButton, {}, QPoint(grid.right(), grid.top() + 16));
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(picker.m_color, PaletteColor(GetPalette(), 31));

    CPaletteDialog outside(nullptr, nullptr);
    outside.m_color = 5;
    outside.show();
    // This point lies outside the grid. The picker closes as rejected and the colour it was given
    // stays untouched.
    QTest::mouseClick(&outside, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(outside.result(), QDialog::Rejected);
    EXPECT_EQ(outside.m_color, 5u);

    CPaletteDialog right(nullptr, nullptr);
    right.show();
    // A right click cancels even over a cell, but only on release; the press alone leaves the
    // picker open.
    QTest::mousePress(&right, Qt::RightButton, {}, CellCentre(grid, 3, 16));
    EXPECT_TRUE(right.isVisible());
    QTest::mouseRelease(&right, Qt::RightButton, {}, CellCentre(grid, 3, 16));
    EXPECT_EQ(right.result(), QDialog::Rejected);
}

TEST_F(PaletteTest, OnlyTheFirstMatchIsMarkedAndTheScreenEdgesMoveThePicker)
{
    CPaletteDialog picker(nullptr, nullptr);
    picker.m_color = RGB(255, 255, 255); // entries 11 and 54 to 59
    EXPECT_EQ(picker.MarkedCell(), 11);
    picker.resize(picker.size());
    const QImage shown = picker.grab().toImage();
    const QRect grid = picker.GridRect();
    // The marked cell has its black inner frame; the other white cells are plain.
    const QPoint marked = grid.topLeft() + QPoint(11 * 16 + 2, 2);
    // Row 3, column 6 is entry 54, also white. It is read at the same offset as the marked cell,
    // so only the frame can make the difference.
    const QPoint plain = grid.topLeft() + QPoint(6 * 16 + 2, 3 * 16 + 2);
    EXPECT_EQ(shown.pixel(marked) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(shown.pixel(plain) & 0xFFFFFF, 0xFFFFFFu);
    picker.m_color = RGB(1, 2, 3);
    EXPECT_EQ(picker.MarkedCell(), -1);

    const QRect screen(0, 0, 1000, 700);
    picker.m_anchor = QRect(100, 100, 40, 20);
    // There is room below, so the picker's top meets the button's bottom at 100 + 20 = 120.
    EXPECT_EQ(picker.PlaceFor(screen), QPoint(100, 120));
    picker.m_anchor = QRect(100, 650, 40, 20);
    // Below this button only 30 pixels remain, so the picker goes above and ends where the button
    // begins.
    EXPECT_EQ(picker.PlaceFor(screen), QPoint(100, 650 - picker.height()));
    picker.m_anchor = QRect(980, 100, 40, 20);
    // Too close to the right edge, it is pushed left until it just fits on the screen.
    EXPECT_EQ(picker.PlaceFor(screen).x(), 1000 - picker.width());
}

TEST_F(PaletteTest, TheEditorsCancelUndoesALoadAndARestoreAloneAndFromThePicker)
{
    // The editor's default button restores from this file, and the file opener below picks the
    // other one.
    WriteFilled("Default.pal", 0x44);
    WriteFilled("other.PAL", 0x22);
    const PaletteTable before = GetPalette();
    DialogOpeners::ScopedFileOpener files([&](QWidget*, const DialogOpeners::FileRequest&) {
        return QString::fromStdString(Path("other.PAL"));
    });
    {
        CPaletteConfigDlg editor;
        editor.show();
        QTest::mouseClick(editor.LoadButton(), Qt::LeftButton);
        EXPECT_EQ(GetPalette()[0], 0x22);
        QTest::mouseClick(editor.DefaultButton(), Qt::LeftButton);
        EXPECT_EQ(GetPalette()[0], 0x44);
        QTest::mouseClick(editor.CancelButton(), Qt::LeftButton);
        // Cancel goes back to the table from before the editor opened, not just to the one before
        // the last step.
        EXPECT_EQ(GetPalette(), before);
    }
    // From the picker: the editor's OK keeps, anything else puts the table back.
    const auto previous = CPaletteDialog::SetEditorRunner([&](QWidget* parent) {
        CPaletteConfigDlg editor(parent);
        editor.show();
        QTest::mouseClick(editor.DefaultButton(), Qt::LeftButton);
        // Rejected after a restore, the editor must leave no trace in the table the picker shows.
        editor.reject();
        return editor.result() == QDialog::Accepted;
    });
    CPaletteDialog picker(nullptr, nullptr);
    picker.show();
    QTest::mouseClick(picker.PaletteButton(), Qt::LeftButton);
    EXPECT_EQ(GetPalette(), before);
    // The picker stays open after the editor closes, so a colour can still be chosen.
    EXPECT_TRUE(picker.isVisible());
    // The same path again, this time ending with OK, so the loaded table must remain.
    CPaletteDialog::SetEditorRunner([&](QWidget* parent) {
        CPaletteConfigDlg editor(parent);
        editor.show();
        QTest::mouseClick(editor.LoadButton(), Qt::LeftButton);
        QTest::mouseClick(editor.OkButton(), Qt::LeftButton);
        return editor.result() == QDialog::Accepted;
    });
    QTest::mouseClick(picker.PaletteButton(), Qt::LeftButton);
    EXPECT_EQ(GetPalette()[0], 0x22);
    // The runner is static and these lambdas use locals of this test, so the earlier one is put
    // back for later tests.
    CPaletteDialog::SetEditorRunner(previous);
}

TEST_F(PaletteTest, ChangeGivesTheCellTheChosenColourWithoutAFlag)
{
    // An entry takes four bytes with its flag in the last, so cell 5 has its flag at 5 * 4 + 3 =
    // 23.
    GetPalette()[5 * 4 + 3] = 1; // flagged: the dialog starts from black
    // Starts as white, so finding black later proves that the chooser was really called.
    COLORREF offered = 0xFFFFFF;
    DialogOpeners::ScopedSystemColorOpener choose([&](QWidget*, COLORREF* color) {
        offered = *color;
        *color = RGB(10, 20, 30);
        return true;
    });
    CPaletteConfigDlg editor;
    editor.show();
    QTest::mouseClick(&editor, Qt::LeftButton, {}, CellCentre(editor.GridRect(), 5, 16));
    EXPECT_EQ(editor.GetSelected(), 5);
    QTest::mouseClick(editor.EditButton(), Qt::LeftButton);
    EXPECT_EQ(offered, RGB(0, 0, 0));
    // The new colour is in the shared table at once, before OK; OK merely keeps it.
    EXPECT_EQ(PaletteColor(GetPalette(), 5), RGB(10, 20, 30));
    EXPECT_EQ(GetPalette()[5 * 4 + 3], 0);
    QTest::mouseClick(editor.OkButton(), Qt::LeftButton);
    EXPECT_EQ(PaletteColor(GetPalette(), 5), RGB(10, 20, 30));
}
