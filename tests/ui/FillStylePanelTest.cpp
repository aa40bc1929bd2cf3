// The fill-style panel over a text fill, hosted on a test page.
#include "ui/ColorButton.h"
#include "ui/DialogOpeners.h"
#include "ui/FillModeComboBox.h"
#include "ui/FillStylePanel.h"
#include "ui/GradButton.h"
#include "ui/PropertyPage.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

TEXT_FILL GradientFill()
{
    TEXT_FILL fill;
    fill.kind = 3;
    fill.color = RGB(1, 1, 1);
    fill.backColor = RGB(2, 2, 2);
    fill.gradShape = 11;
    fill.gradAngle = 33;
    fill.gradOffsetX = 50;
    fill.gradOffsetY = 50;
    fill.gradExParam[1] = 45;
    fill.gradExParam[2] = 1;
    fill.gradColorNum = 3;
    fill.gradColorPos[1] = 40;
    fill.gradColorPos[2] = 100;
    fill.gradColorTbl[0] = RGB(255, 0, 0);
    fill.gradColorTbl[1] = RGB(0, 255, 0);
    fill.gradColorTbl[2] = RGB(0, 0, 255);
    fill.gradRepeatCount = 3;
    return fill;
}

struct Host
{
    explicit Host(TEXT_FILL* fill) : panel(new CFillStylePanel(fill, FillPanelOptions{}, &page))
    {
        page.resize(panel->size());
        page.show();
    }
    CPropertyPage page{QStringLiteral("test")};
    CFillStylePanel* panel;
};

} // namespace

TEST(FillStylePanel, EachModeKeepsItsColoursAndThePatternSwapsThem)
{
    TEXT_FILL fill = GradientFill();
    Host host(&fill);
    CFillStylePanel& panel = *host.panel;
    EXPECT_EQ(panel.CurrentCell(), 9); // kind 11 with 0/45/1 at any angle
    EXPECT_EQ(panel.FaceButton()->GetColor(), RGB(255, 0, 0));
    QTest::mouseClick(panel.Radio(0), Qt::LeftButton);
    EXPECT_EQ(fill.kind, 1);
    EXPECT_EQ(panel.FaceButton()->GetColor(), RGB(1, 1, 1));
    QTest::mouseClick(panel.Radio(3), Qt::LeftButton);
    EXPECT_EQ(fill.kind, 2);
    EXPECT_EQ(panel.FaceButton()->GetColor(), RGB(2, 2, 2)); // the pattern's face is the back colour
    EXPECT_EQ(panel.SecondButton()->GetColor(), RGB(1, 1, 1));
    panel.PatternBox()->setCurrentIndex(4);
    EXPECT_EQ(fill.hatchKind, 4);
    QTest::mouseClick(panel.Radio(2), Qt::LeftButton);
    EXPECT_EQ(fill.kind, 3);
    EXPECT_EQ(panel.FaceButton()->GetColor(), RGB(255, 0, 0));
    EXPECT_EQ(panel.SecondButton()->GetColor(), RGB(0, 0, 255));
    EXPECT_EQ(fill.color, RGB(1, 1, 1));
}

TEST(FillStylePanel, AStyleClickWritesTheStyleButNoStopsAndASampleKeepsTheRepeat)
{
    TEXT_FILL fill = GradientFill();
    Host host(&fill);
    CFillStylePanel& panel = *host.panel;
    const QRect cell4 = panel.CellRect(4);
    QTest::mouseClick(&panel, Qt::LeftButton, {}, cell4.center());
    EXPECT_EQ(panel.CurrentCell(), 4);
    EXPECT_EQ(fill.gradShape, 6);
    EXPECT_EQ(fill.gradAngle, 180.0);
    EXPECT_EQ(fill.gradExParam[1], 10);
    EXPECT_EQ(fill.gradExParam[2], 50);
    EXPECT_EQ(fill.gradColorNum, 3);
    EXPECT_EQ(fill.gradColorPos[1], 40);
    EXPECT_EQ(fill.gradColorTbl[1], RGB(0, 255, 0));
    EXPECT_TRUE(panel.CellRect(16).isEmpty());

    QTest::mouseClick(panel.SampleButton(8), Qt::LeftButton);
    EXPECT_EQ(panel.SelectedSample(), 8);
    EXPECT_EQ(fill.gradColorNum, 8);
    EXPECT_EQ(fill.gradColorPos[1], 14);
    EXPECT_EQ(fill.gradRepeatCount, 3);
    EXPECT_EQ(fill.gradShape, 6);
    EXPECT_EQ(panel.SampleButton(8)->m_nSelected, 1);
}

TEST(FillStylePanel, RepeatCountsOutside1To10AreNotTaken)
{
    TEXT_FILL fill = GradientFill();
    Host host(&fill);
    for (const char* typed : {"0", "11", "x"}) {
        host.panel->RepeatEdit()->setText(QString::fromLatin1(typed));
        EXPECT_EQ(fill.gradRepeatCount, 3) << typed;
    }
    host.panel->RepeatEdit()->setText(QStringLiteral("7"));
    EXPECT_EQ(fill.gradRepeatCount, 7);
}

TEST(FillStylePanel, AFramesOnlyRepaintDrawsNoCell)
{
    TEXT_FILL fill = GradientFill();
    Host host(&fill);
    CFillStylePanel& panel = *host.panel;
    QImage target(panel.size(), QImage::Format_RGB32);
    panel.render(&target);
    const int full = panel.CellFills();
    EXPECT_GE(full, 6);
    const QRect cell = panel.CellRect(0);
    const QRegion ring = QRegion(cell.adjusted(-3, -3, 3, 3)) - QRegion(cell);
    panel.render(&target, QPoint(), ring);
    EXPECT_EQ(panel.CellFills(), full);
    panel.render(&target, QPoint(), QRegion(cell));
    EXPECT_EQ(panel.CellFills(), full + 1);
}

TEST(FillStylePanel, LayoutStyleGridKeepsOneRowInALowPanel)
{
    QRect cells[kPresetCount];
    int pitch = 0;
    int height = 0;
    CFillStylePanel::LayoutStyleGrid(310, 20, 10, cells, &pitch, &height);
    EXPECT_EQ(cells[0], QRect(10, 0, 40, 40).translated(0, cells[0].top()));
    EXPECT_GE(pitch, 1);
    CFillStylePanel::LayoutStyleGrid(310, 125, 4, cells, &pitch, &height);
    EXPECT_EQ(cells[7].left(), 54);
    EXPECT_EQ(pitch, 41);
}
