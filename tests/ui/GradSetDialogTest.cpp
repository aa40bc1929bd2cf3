// The gradient settings dialog and its colour-stop bar, driven through their widgets.
#include "ui/ColorButton.h"
#include "ui/DialogOpeners.h"
#include "ui/GradColorDlg.h"
#include "ui/GradSetDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>

namespace {

// A two-stop gradient from red to blue at position 100, run once and centred at 50, 50. Tests vary
// only the kind and the few fields they are about.
GRADIENT_STYLE Gradient(int kind)
{
    GRADIENT_STYLE g;
    g.kind = kind;
    g.stopCount = 2;
    g.positions[1] = 100;
    g.colors[0] = RGB(255, 0, 0);
    g.colors[1] = RGB(0, 0, 255);
    g.repeatCount = 1;
    g.centerX = 50;
    g.centerY = 50;
    return g;
}

// Reads only the rows in use, so the list's length checks the number of rows as well as their
// text.
QStringList Labels(const CGradSetDialog& dialog)
{
    QStringList labels;
    for (int row = 0; row < dialog.UsedRows(); ++row)
        labels << dialog.Label(row)->text();
    return labels;
}

// Asks the bar where a position lies, so the clicks do not depend on its pixel width.
QPoint AtPosition(const CGradColorDlg& bar, int p)
{
    return QPoint(bar.XOfPosition(p), bar.BarRect().center().y());
}

// Keeps the stored order, which is not sorted: the start, the inner stops as they were added, then
// the end.
std::vector<int> Positions(const GRADIENT_STYLE& g)
{
    return std::vector<int>(g.positions, g.positions + g.stopCount);
}

} // namespace

TEST(GradSetDialog, TheRowsFitTheKind)
{
    struct Case
    {
        int kind;
        QStringList labels;
        bool sharp;
    };
    const Case cases[] = {
        {0, {"横移動", "縦移動", "回転"}, false},
        {4, {"色の量", "割合"}, false},
        {9, {"横移動", "縦移動", "回転", "拡大", "反転間隔"}, true},
        {11, {"横移動", "縦移動", "回転", "拡大", "放射数"}, true},
        {12, {"横移動", "縦移動", "回転", "拡大", "縦横比"}, true},
    };
    for (const Case& c : cases) {
        CGradSetDialog dialog;
        // The style has to be in place before the dialog is shown, because the rows are fitted to
        // its kind; each case therefore gets a new dialog.
        dialog.m_style = Gradient(c.kind);
        dialog.show();
        EXPECT_EQ(Labels(dialog), c.labels) << c.kind;
        // A kind without the sharp setting has no box at all, so the accessor gives null.
        EXPECT_EQ(dialog.SharpBox() != nullptr, c.sharp) << c.kind;
        if (c.kind == 12) {
            EXPECT_EQ(dialog.Slider(4)->maximum(), 10);
            // Rows are 36 pixels apart. Kind 12 fills rows 0 to 4, which puts the box in the sixth
            // place, 5 * 36 = 180 pixels below the first label.
            EXPECT_EQ(dialog.SharpBox()->geometry().top(), dialog.Label(0)->geometry().top() + 5 * 36);
        }
    }
}

TEST(GradSetDialog, ScaleRunsAgainstParameterAAndResetPutsEverythingBack)
{
    CGradSetDialog dialog;
    dialog.m_style = Gradient(7);
    dialog.m_style.paramA = 100;
    dialog.show();
    // The slider shows 100 minus the parameter: 100 reads as 0, and moving the slider to 80 stores
    // 20.
    EXPECT_EQ(dialog.Slider(3)->value(), 0);
    dialog.Slider(3)->setValue(80);
    EXPECT_EQ(dialog.m_style.paramA, 20);
    dialog.SharpBox()->setChecked(true);
    // The box is kept in the lowest bit of the flags.
    EXPECT_EQ(dialog.m_style.flags & 1, 1);
    // A click on a free part of the bar adds a stop, which takes the count from 2 to 3.
    QTest::mouseClick(dialog.StopBar(), Qt::LeftButton, {}, AtPosition(*dialog.StopBar(), 40));
    EXPECT_EQ(dialog.m_style.stopCount, 3);

    // Reset has to undo all three kinds of change, and the widgets must follow the record. The
    // inner count leaves out the two ends, so it returns to 0.
    QTest::mouseClick(dialog.ResetButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.m_style.paramA, 100);
    EXPECT_EQ(dialog.m_style.stopCount, 2);
    EXPECT_EQ(dialog.Slider(3)->value(), 0);
    EXPECT_FALSE(dialog.SharpBox()->isChecked());
    EXPECT_EQ(dialog.StopBar()->Model().InnerCount(), 0);
}

TEST(GradColorDlg, StopsAreAddedDraggedDeletedAndEqualized)
{
    CGradColorDlg bar(Gradient(0), nullptr);
    bar.show();
    int notices = 0;
    QObject::connect(&bar, &CGradColorDlg::changed, [&] { ++notices; });
    // 1 stands for the start and 2 for the end. The ends cannot be deleted, so the button stays
    // off until an inner stop is selected.
    EXPECT_EQ(bar.GetSelectedEnd(), 1);
    EXPECT_FALSE(bar.DeleteButton()->isEnabled());

    QTest::mouseClick(&bar, Qt::LeftButton, {}, AtPosition(bar, 70));
    QTest::mouseClick(&bar, Qt::LeftButton, {}, AtPosition(bar, 30));
    // The stop at 70 was added first and stays ahead of the one at 30; the end is kept last.
    EXPECT_EQ(Positions(bar.GetStyle()), (std::vector<int>{0, 70, 30, 100}));
    EXPECT_EQ(notices, 2);
    EXPECT_TRUE(bar.DeleteButton()->isEnabled());

    // A new stop dragged onto an existing one goes again; a moved one comes back.
    QTest::mousePress(&bar, Qt::LeftButton, {}, AtPosition(bar, 50));
    QTest::mouseMove(&bar, AtPosition(bar, 70));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, AtPosition(bar, 70));
    EXPECT_EQ(Positions(bar.GetStyle()), (std::vector<int>{0, 70, 30, 100}));
    QTest::mousePress(&bar, Qt::LeftButton, {}, AtPosition(bar, 30));
    QTest::mouseMove(&bar, AtPosition(bar, 70));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, AtPosition(bar, 70));
    EXPECT_EQ(Positions(bar.GetStyle()), (std::vector<int>{0, 70, 30, 100}));
    // Both drags ended with the stops as they had been, so neither sent a notice.
    EXPECT_EQ(notices, 2);

    QTest::mouseClick(&bar, Qt::LeftButton, {}, AtPosition(bar, 55));
    QTest::mouseClick(bar.EqualizeButton(), Qt::LeftButton);
    // By position the inner stops are 30, 55 and 70, which become 25, 50 and 75. Each keeps its
    // slot, so the stored order reads 75, 25, 50.
    EXPECT_EQ(Positions(bar.GetStyle()), (std::vector<int>{0, 75, 25, 50, 100}));

    // A double click on an inner stop deletes it without the button.
    QTest::mouseDClick(&bar, Qt::LeftButton, {}, AtPosition(bar, 50));
    EXPECT_EQ(Positions(bar.GetStyle()), (std::vector<int>{0, 75, 25, 100}));
    // Clicking an existing stop selects it rather than adding another, and the delete button then
    // acts on that one.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, AtPosition(bar, 25));
    QTest::mouseClick(bar.DeleteButton(), Qt::LeftButton);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, AtPosition(bar, 75));
    QTest::mouseClick(bar.DeleteButton(), Qt::LeftButton);
    EXPECT_EQ(Positions(bar.GetStyle()), (std::vector<int>{0, 100}));
    EXPECT_EQ(bar.GetSelectedEnd(), 1); // the start is chosen again
    EXPECT_FALSE(bar.DeleteButton()->isEnabled());
    EXPECT_FALSE(bar.EqualizeButton()->isEnabled());
}

TEST(GradColorDlg, TheEndsTakeTheirColoursAndAMissingEndColourHidesTheBar)
{
    CGradColorDlg bar(Gradient(0), nullptr);
    bar.show();
    // Stands in for the colour dialog and always answers with the same green.
    DialogOpeners::ScopedColorOpener pick([](QWidget*, COLORREF* color) {
        *color = RGB(0, 200, 0);
        return true;
    });
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(bar.BarRect().right(), bar.BarRect().center().y()));
    EXPECT_EQ(bar.GetSelectedEnd(), 2);
    // The colour button follows the selection, so it shows the end's blue before the new colour is
    // picked.
    EXPECT_EQ(bar.ColorButton()->GetColor(), RGB(0, 0, 255));
    QTest::mouseClick(bar.ColorButton(), Qt::LeftButton);
    EXPECT_EQ(bar.GetStyle().colors[1], RGB(0, 200, 0));

    GRADIENT_STYLE hidden = Gradient(0);
    // This value marks an end without a colour, and one such end is enough to hide the whole bar.
    hidden.colors[1] = 0xFFFFFFFF;
    CGradSetDialog dialog;
    dialog.m_style = hidden;
    dialog.show();
    EXPECT_FALSE(dialog.StopBar()->isVisible());
}

TEST(GradSetDialog, ADamagedStopCountOpensSafelyAndWritesBackEight)
{
    CGradSetDialog dialog;
    dialog.m_style = Gradient(3);
    // The count says 12 while eight stops are filled in. The bar takes eight: the two ends and six
    // inner stops.
    dialog.m_style.stopCount = 12;
    for (int i = 0; i < 8; ++i) {
        dialog.m_style.positions[i] = i * 14;
        dialog.m_style.colors[i] = RGB(i * 30, 0, 0);
    }
    dialog.show();
    EXPECT_EQ(dialog.StopBar()->Model().InnerCount(), 6);
    QTest::mouseClick(dialog.StopBar()->EqualizeButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.m_style.stopCount, 8);
    // Seven gaps give a whole step of 100 / 7 = 14, so the inner stops sit at 14 to 84. The last
    // reads 100 although it was set to 98.
    EXPECT_EQ(Positions(dialog.m_style), (std::vector<int>{0, 14, 28, 42, 56, 70, 84, 100}));
    (void)dialog.grab();
}
