/*
 * Checks the page that shifts a print along both axes, with offsets held in tenths of a millimetre
 * from -200 to 200. Scroll bars, keys, preview drags, the reset button and cancelling the sheet
 * all end in the same two fields, m_nOffsetX and m_nOffsetY, and the bars and texts have to follow
 * them. The text and scroll arithmetic is tested first through calls that need no page. The other
 * tests run on a shown sheet, since focus, mouse input and the preview's size depend on real
 * widgets.
 */
#include "print/dialogs/OptionOffset.h"

#include "document/SplitPrintInfo.h"
#include "print/dialogs/PrintTestSupport.h"
#include "support/WindowMouse.h"
#include "ui/PropertySheet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <vector>

namespace {

TEST(OptionOffsetTextTest, OffsetsReadAsDirectionAndMillimetres)
{
    // The sign becomes a direction word and the number loses it: -35 across reads as left 3.5mm,
    // 57 down as down 5.7mm. Zero has no direction but keeps the line break, so the millimetres
    // stay on the second line. The trailing spaces are part of the expected text.
    const struct
    {
        int offset;
        bool horizontal;
        const char* text;
    } cases[] = {
        {-35, true, "左方向に\n3.5mm   "}, {0, true, "\n0.0mm   "},  {200, true, "右方向に\n20.0mm   "},
        {-1, false, "上方向に\n0.1mm   "}, {0, false, "\n0.0mm   "}, {57, false, "下方向に\n5.7mm   "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(COptionOffset::OffsetText(c.offset, c.horizontal), QString::fromUtf8(c.text)) << c.offset;
}

TEST(OptionOffsetTextTest, ScrollCodesMoveWithinTheRange)
{
    // Codes 0 and 1 step by one, 2 and 3 by five, 4 and 5 take the thumb position, 6 goes to 0, 7
    // to 200, and 8 leaves the value alone. The result is clamped to -200..200 afterwards: 197 + 5
    // gives 200 and a thumb of -250 gives -200. The thumb argument is 0 in the rows whose code
    // does not use it.
    const struct
    {
        int code;
        int value;
        int thumb;
        int expected;
    } cases[] = {
        {0, 0, 0, -1},    {1, 0, 0, 1},       {2, 10, 0, 5},    {3, 10, 0, 15},
        {3, 197, 0, 200}, {2, -198, 0, -200}, {4, 0, 123, 123}, {5, 0, -250, -200},
        {6, -150, 0, 0},  {7, -150, 0, 200},  {8, 42, 0, 42},   {0, -200, 0, -200},
    };
    for (const auto& c : cases)
        EXPECT_EQ(COptionOffset::ScrollValue(c.code, c.value, c.thumb), c.expected) << "code " << c.code;
}

// The page on a shown sheet over an A4 document, the printer's printable area known.
class OptionOffsetTest : public ::testing::Test, public printtest::PrintFixtureBase
{
protected:
    void SetUp() override
    {
        printtest::UseA4(doc);
        state.SetupPrinter(false);
        // Document and printer state are set before the page joins the sheet and is shown, so it
        // opens with both in place.
        page.m_pDoc = &doc;
        page.m_pPrinterState = &state;
        sheet.AddPage(&page);
        sheet.show();
    }
    void TearDown() override
    {
        // The page is declared after the sheet and so is destroyed first; taking it out here keeps
        // the sheet from still holding it at that moment.
        sheet.hide();
        sheet.RemovePage(&page);
    }
    QString Text(int id) { return page.Item<QLabel>(id)->text(); }
    QScrollBar* Bar(int id) { return page.Item<QScrollBar>(id); }
    QWidget* Preview() { return page.GetDlgItem(COptionOffset::kPreviewId); }
    // Through the window, as a user's mouse: points in the preview's coordinates.
    void Drag(QPoint from, QPoint to)
    {
        windowmouse::Press(Preview(), from);
        // The stop halfway makes the drag arrive in two moves, so a page that counted the distance
        // from the start twice would end at the wrong offset.
        windowmouse::Move(Preview(), (from + to) / 2);
        windowmouse::Move(Preview(), to);
        windowmouse::Release(Preview(), to);
    }

    CPondrelDoc doc;
    CPropertySheet sheet{QStringLiteral("sheet")};
    COptionOffset page;
};

TEST_F(OptionOffsetTest, PageRightFromTheEdgeStopsAtTwentyMillimetres)
{
    // Starts at 190 by a thumb move, then pages right five times. Unclamped that would be 190 + 25
    // = 215; the second page already reaches 200 and the remaining ones must leave it there.
    page.OnScroll(true, 4, 190);
    for (int i = 0; i < 5; ++i)
        page.OnScroll(true, 3, 0);
    EXPECT_EQ(page.m_nOffsetX, 200);
    EXPECT_EQ(Bar(COptionOffset::kHorizontalBarId)->value(), 200);
    EXPECT_EQ(Text(COptionOffset::kHorizontalTextId), QStringLiteral("右方向に\n20.0mm   "));
    page.OnScroll(true, 6, 0);
    EXPECT_EQ(page.m_nOffsetX, 0);
    page.OnScroll(false, 1, 0);
    EXPECT_EQ(page.m_nOffsetY, 1);
    EXPECT_EQ(page.m_nOffsetX, 0) << "each bar moves its own direction";
}

TEST_F(OptionOffsetTest, TheBarsOwnActionsGoThroughTheCodeTable)
{
    QScrollBar* bar = Bar(COptionOffset::kVerticalBarId);
    // Left to itself the bar would jump to its minimum of -200. The page has to replace that with
    // the result of code 6, and the next page step then counts from 0 to -5.
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(page.m_nOffsetY, 0) << "home goes to 0, not to the bar's minimum";
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(page.m_nOffsetY, -5);
    EXPECT_EQ(bar->value(), -5);
    EXPECT_EQ(Text(COptionOffset::kVerticalTextId), QStringLiteral("上方向に\n0.5mm   "));
}

// Tab reaches both bars as it reaches the buttons, and the keys then move the offsets as the bars' own
// arrows do; the texts follow.
TEST_F(OptionOffsetTest, TheKeyboardReachesAndMovesBothBars)
{
    sheet.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    QScrollBar* horizontal = Bar(COptionOffset::kHorizontalBarId);
    QScrollBar* vertical = Bar(COptionOffset::kVerticalBarId);
    QWidget* reset = page.GetDlgItem(COptionOffset::kResetId);
    reset->setFocus();
    std::vector<QWidget*> reached;
    // Tabs on until the focus is back on the reset button. The limit of 30 ends the loop if the
    // focus never returns, and the check on the last widget then fails instead of the test
    // hanging.
    while (reached.size() < 30 && (reached.empty() || reached.back() != reset)) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(reached.back(), reset) << "Tab goes once round the dialog";
    EXPECT_NE(std::find(reached.begin(), reached.end(), horizontal), reached.end());
    EXPECT_NE(std::find(reached.begin(), reached.end(), vertical), reached.end());
    // The bar that holds the focus shows it, as a button does.
    for (QScrollBar* bar : {horizontal, vertical}) {
        // Focus goes back to the button first, so the first picture shows this bar without focus
        // even when the loop has just left it on the other one.
        reset->setFocus();
        const QImage unfocused = bar->grab().toImage();
        bar->setFocus();
        EXPECT_NE(bar->grab().toImage(), unfocused) << bar->orientation();
    }

    struct Case
    {
        QScrollBar* bar;
        Qt::Key key;
        int x, y;
        const char* text; // of the bar's direction
    };
    // The rows build on each other, because the offsets are not reset between them: Left takes 0
    // to -1, and PageUp then gives -1 - 5 = -6. Home on the horizontal bar returns x to 0, which
    // is why every vertical row expects x to be 0. The last row shows that Right adds one on the
    // vertical bar too, from -1 to 0. Moving or inserting a row changes the expected values of
    // those after it.
    const Case cases[] = {
        {horizontal, Qt::Key_Right, 1, 0, "右方向に\n0.1mm   "},
        {horizontal, Qt::Key_Left, 0, 0, "\n0.0mm   "},
        {horizontal, Qt::Key_Left, -1, 0, "左方向に\n0.1mm   "},
        {horizontal, Qt::Key_PageUp, -6, 0, "左方向に\n0.6mm   "},
        {horizontal, Qt::Key_End, 200, 0, "右方向に\n20.0mm   "},
        {horizontal, Qt::Key_Home, 0, 0, "\n0.0mm   "},
        {vertical, Qt::Key_Down, 0, 1, "下方向に\n0.1mm   "},
        {vertical, Qt::Key_PageDown, 0, 6, "下方向に\n0.6mm   "},
        {vertical, Qt::Key_Up, 0, 5, "下方向に\n0.5mm   "},
        {vertical, Qt::Key_PageUp, 0, 0, "\n0.0mm   "},
        {vertical, Qt::Key_Up, 0, -1, "上方向に\n0.1mm   "},
        {vertical, Qt::Key_Right, 0, 0, "\n0.0mm   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        // Tab to the bar, as a user would.
        for (int i = 0; i < 30 && QApplication::focusWidget() != c.bar; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), c.bar);
        QTest::keyClick(c.bar, c.key);
        EXPECT_EQ(page.m_nOffsetX, c.x);
        EXPECT_EQ(page.m_nOffsetY, c.y);
        EXPECT_EQ(c.bar->value(), c.bar == horizontal ? c.x : c.y);
        const int textId =
            c.bar == horizontal ? COptionOffset::kHorizontalTextId : COptionOffset::kVerticalTextId;
        EXPECT_EQ(Text(textId), QString::fromUtf8(c.text));
    }
}

TEST_F(OptionOffsetTest, DragsMoveTwoTenthsOfAMillimetrePerPixel)
{
    const QRect area = Preview()->rect();
    const QPoint start = area.center();
    // 150 pixels to the left are -300 tenths, which is past the limit, so the offset stops at
    // -200.
    Drag(start, start + QPoint(-150, 0));
    EXPECT_EQ(page.m_nOffsetX, -200);
    EXPECT_EQ(page.m_nOffsetY, 0);
    EXPECT_FALSE(page.IsDragging());
    // The second drag starts from the clamped -200 and not from the -300 the mouse had covered:
    // -200 + 30 * 2 = -140 across, and 7 * 2 = 14 down.
    Drag(start, start + QPoint(30, 7));
    EXPECT_EQ(page.m_nOffsetX, -140);
    EXPECT_EQ(page.m_nOffsetY, 14);
    EXPECT_EQ(Bar(COptionOffset::kHorizontalBarId)->value(), -140);

    // Within 10 pixels of the right or bottom edge nothing starts.
    for (const QPoint edge :
         {QPoint(area.right() - 5, area.center().y()), QPoint(area.center().x(), area.bottom() - 9)}) {
        // Had these drags started, 40 pixels up and left would take 80 off both offsets, so
        // unchanged values prove that the press was ignored.
        Drag(edge, edge - QPoint(40, 40));
        EXPECT_EQ(page.m_nOffsetX, -140);
        EXPECT_EQ(page.m_nOffsetY, 14);
    }
}

TEST_F(OptionOffsetTest, AfterADragTheSheetStillTakesClicks)
{
    const QPoint start = Preview()->rect().center();
    // Let go outside the preview: the move and the release still reach the drag.
    Drag(start, start + QPoint(20, Preview()->height() / 2 + 14));
    EXPECT_EQ(page.m_nOffsetX, 40);
    EXPECT_FALSE(page.IsDragging());
    // A grab that outlived the release would send the next click to the preview, and the reset
    // button below would not get it.
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    windowmouse::Click(page.GetDlgItem(COptionOffset::kResetId));
    EXPECT_EQ(page.m_nOffsetX, 0);
    EXPECT_EQ(page.m_nOffsetY, 0);
    // The bar's arrow end is one line step.
    QScrollBar* bar = Bar(COptionOffset::kHorizontalBarId);
    windowmouse::Press(bar, QPoint(bar->width() - 3, bar->height() / 2));
    windowmouse::Release(bar, QPoint(bar->width() - 3, bar->height() / 2));
    EXPECT_GT(page.m_nOffsetX, 0);
}

TEST_F(OptionOffsetTest, ResetAndCancelPutBothOffsetsToZero)
{
    page.OnScroll(true, 4, -35);
    page.OnScroll(false, 4, 80);
    page.GetDlgItem(COptionOffset::kResetId)->setFocus();
    QTest::mouseClick(page.Item<QWidget>(COptionOffset::kResetId), Qt::LeftButton);
    EXPECT_EQ(page.m_nOffsetX, 0);
    EXPECT_EQ(page.m_nOffsetY, 0);
    EXPECT_EQ(Text(COptionOffset::kHorizontalTextId), QStringLiteral("\n0.0mm   "));
    page.OnScroll(true, 4, 50);
    sheet.reject();
    EXPECT_EQ(page.m_nOffsetX, 0);
}

TEST_F(OptionOffsetTest, PrintableFrameLiesAtTheMetricsMovedByTheFormsOffset)
{
    // The fake printer's printable area starts 3 mm from the left and 5 mm from the top.
    const int moves[][2] = {{0, 0}, {40, -60}};
    for (const auto& move : moves) {
        doc.m_formData.m_dOffsetX = move[0];
        doc.m_formData.m_dOffsetY = move[1];
        page.m_nOffsetX = 100; // the paper moves, the frame does not
        const QSize size = Preview()->size();
        const QImage image = page.RenderPreview(size);
        // Where the preview's mapping puts a sheet point: isotropic, centred in the area.
        const QRect area = QRect(QPoint(0, 0), size).adjusted(5, 5, -5, -5);
        // Sheet lengths are in tenths of a millimetre, so A4 is 2100 by 2970. The smaller of the
        // two ratios fits the whole sheet into the area without distorting it, and the origin of
        // the coordinates below is the centre of the paper.
        const double scale = std::min(area.width() / 2100.0, area.height() / 2970.0);
        const auto x = [&](double v) {
            return static_cast<int>(std::lround(area.center().x() + 0.5 + v * scale));
        };
        const auto y = [&](double v) {
            return static_cast<int>(std::lround(area.center().y() + 0.5 + v * scale));
        };
        // From the centre, the paper's left edge is -1050 and its top edge -1485; 30 and 50 are
        // the printer's margins. The form's offset moves the left and top edges alone: with 40 the
        // left edge lies at -980, while the right edge stays at -1050 + 30 + 2040 = 1020.
        const int left = x(-1050 + 30 + move[0]);
        const int top = y(-1485 + 50 + move[1]);
        const int right = x(-1050 + 30 + 2040);
        const int bottom = y(-1485 + 50 + 2870);
        // Accepts red one pixel away in any direction, so a difference in rounding between this
        // mapping and the page's does not fail the test.
        const auto redNear = [&](int px, int py) {
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (image.valid(px + dx, py + dy) && image.pixel(px + dx, py + dy) == qRgb(255, 0, 0))
                        return true;
                }
            }
            return false;
        };
        int onLeft = 0;
        int onRight = 0;
        // Samples every second pixel and stays 4 pixels clear of the corners, where the red of a
        // crossing edge could be counted for this one.
        for (int py = top + 4; py < bottom - 4; py += 2) {
            onLeft += redNear(left, py) ? 1 : 0;
            onRight += redNear(right, py) ? 1 : 0;
        }
        int onTop = 0;
        for (int px = left + 4; px < right - 4; px += 2)
            onTop += redNear(px, top) ? 1 : 0;
        // This is the number of samples taken down a side. More than a third of them must be red,
        // which lets a broken line pass but not a few stray pixels; the divisor 6 for the top edge
        // is the same third of its every-second-pixel samples.
        const int rows = (bottom - top - 8) / 2;
        EXPECT_GT(onLeft, rows / 3) << move[0];
        EXPECT_GT(onRight, rows / 3) << move[0];
        EXPECT_GT(onTop, (right - left - 8) / 6) << move[0];
    }
}

} // namespace
