/*
 * Tests the page that cuts a picture to a shape: choosing a shape in the icon grid, dragging its
 * frame in the preview and checking the sizes on leaving. The fixture turns cells and handles into
 * pixel positions and sends real mouse events, and the tests read the result from the sheet's clip
 * fields and from the page's frame rectangle. Static helpers for hit testing, tips and the full
 * rectangle are also called directly. Frame and image rectangles exist for reading once ShowPage
 * has succeeded, so that comes before any drag.
 */
#include "image/dialogs/DibSheetTestSupport.h"

#include "image/dialogs/DibFrame.h"
#include "image/dialogs/ShapeIcons.h"
#include "ui/PositionPage.h"

#include <QHelpEvent>
#include <QPushButton>
#include <QToolTip>
#include <QTest>

#include <cstdlib>

using namespace dibsheettest;

namespace {

QPoint Centre(const RECT& r)
{
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

class DibFrameTest : public SheetFixture
{
protected:
    CDibFrame& Page() { return sheet->FramePage(); }
    void ClickCell(int cell)
    {
        // Cells are 35 pixels apart, eight to a row, after a margin of 5; 17 more lands near the
        // middle. Cell 9 is column 1, row 1, so the click goes to 5 + 35 + 17 = 57 both ways.
        const QPoint p(5 + 35 * (cell % 8) + 17, 5 + 35 * (cell / 8) + 17);
        QTest::mouseClick(Page().Grid(), Qt::LeftButton, {}, p);
    }
    void Press(QPoint p) { QTest::mousePress(Page().Preview(), Qt::LeftButton, {}, p); }
    void MoveTo(QPoint p)
    {
        // A move has no button that caused it, so the first button argument is NoButton, while the
        // second says that the left one is held, as during a drag.
        QMouseEvent move(QEvent::MouseMove, p, Page().Preview()->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(Page().Preview(), &move);
    }
    // Moves one pixel at a time.
    void DragTo(QPoint from, QPoint to)
    {
        const QPoint d = to - from;
        // The longer axis sets the number of steps, so neither axis jumps by more than a pixel.
        // For (36, 9) there are 36 moves, and move 18 is at (18, 4). The last one lands exactly on
        // the target, and a zero distance sends none, so nothing is divided by 0.
        const int steps = std::max(std::abs(d.x()), std::abs(d.y()));
        for (int i = 1; i <= steps; ++i)
            MoveTo(from + QPoint(d.x() * i / steps, d.y() * i / steps));
    }
    void Release(QPoint p) { QTest::mouseRelease(Page().Preview(), Qt::LeftButton, {}, p); }
    QPoint HandlePoint(int handle)
    {
        // Handles run clockwise from the upper left corner, 0, to the middle of the left side, 7;
        // 4 is the lower right corner. The frame is read at the call, so a point taken before a
        // drag is out of date after it.
        const RECT f = Page().GetFrameRect();
        const int mx = f.left + (f.right - f.left) / 2;
        const int my = f.top + (f.bottom - f.top) / 2;
        const QPoint points[8] = {{f.left, f.top},     {mx, f.top},    {f.right, f.top},   {f.right, my},
                                  {f.right, f.bottom}, {mx, f.bottom}, {f.left, f.bottom}, {f.left, my}};
        return points[handle];
    }
};

TEST(DibFrameCells, ClicksFindTheirCellInsideTheGridOnly)
{
    // A cell covers 35 pixels: 39 is still in column 0 and 40 starts column 1. The point (230,
    // 225) is column 6, row 6, so 6 * 8 + 6 = 54, the last cell; its right neighbour gives -1.
    // Points inside the margin need their own check, because (4 - 5) / 35 truncates to 0 and would
    // pass for the first column.
    const struct
    {
        QPoint at;
        int cell;
    } cases[] = {
        {{5, 5}, 0},      {{39, 39}, 0}, {{40, 5}, 1},  {{5, 40}, 8},    {{230, 225}, 54},
        {{250, 220}, -1}, {{4, 20}, -1}, {{20, 4}, -1}, {{286, 20}, -1}, {{20, 251}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
        EXPECT_EQ(CDibFrame::CellAt(c.at), c.cell);
    }
}

TEST(DibFrameIcons, EveryShapeHasAnIconAndAName)
{
    for (int kind = 0; kind < kShapeKindCount; ++kind) {
        // Icon numbers follow the shape kinds without a gap, so the kind is simply added to the
        // first number. An icon must contain some drawing as well as have the right size.
        const QImage icon = LoadShapeIcon(kShapeIconFirst + kind);
        ASSERT_EQ(icon.size(), QSize(32, 32)) << kind;
        EXPECT_FALSE(InkBox(icon).isEmpty()) << kind;
    }
    EXPECT_TRUE(LoadShapeIcon(355).isNull());
    EXPECT_EQ(ShapeKindName(1), QStringLiteral("円形"));
    EXPECT_EQ(ShapeKindName(19), QStringLiteral("星形２"));
    EXPECT_EQ(ShapeKindName(37), QStringLiteral("No.37"));
}

TEST_F(DibFrameTest, EachIconNamesItsShapeInATip)
{
    Open(0);
    ASSERT_TRUE(ShowPage(Page()));
    QWidget* grid = Page().Grid();
    const struct
    {
        QPoint at;
        QString tip;
    } cases[] = {{{5 + 35 + 10, 5 + 35 + 10}, QStringLiteral("扇型")},
                 {{5 + 35 * 4 + 10, 5 + 35 + 10}, QStringLiteral("クラブ")},
                 {{5 + 35 * 2 + 10, 5 + 70 + 10}, QStringLiteral("三日月")},
                 {{230, 225}, QStringLiteral("No.54")},
                 {{250, 220}, QString()}};
    for (const auto& c : cases) {
        EXPECT_EQ(CDibFrame::ToolTipAt(c.at), c.tip);
        // The event is taken by the grid even where no shape lies and the tip is empty.
        QHelpEvent help(QEvent::ToolTip, c.at, grid->mapToGlobal(c.at));
        EXPECT_TRUE(QApplication::sendEvent(grid, &help));
        // A tip being hidden fades out later; only a shown one can be read at once.
        if (!c.tip.isEmpty())
            EXPECT_EQ(QToolTip::text(), c.tip);
    }
}

TEST_F(DibFrameTest, ShapeChangesToAndFromNoneReportTheCutSize)
{
    CPositionPage position;
    effect.clipWidthPct = 50;
    effect.clipHeightPct = 80;
    Open(3);
    sheet->m_pPositionPage = &position;
    const DPoint corners[2] = {{0, 0}, {1000, 500}};
    Page().SetPartCorners(corners, 2);
    ASSERT_TRUE(ShowPage(Page()));
    // Marker texts: if they are still there after a click, the page reported nothing.
    position.m_strWidth = QStringLiteral("x");
    position.m_strHeight = QStringLiteral("y");
    // From none to a shape reports the cut size in tenths of the part's units: 50 % of 1000 is
    // 500, shown as 50.0, and 80 % of 500 is 400, shown as 40.0.
    ClickCell(1);
    EXPECT_EQ(sheet->m_effect.clipShape, 1);
    EXPECT_EQ(position.m_strWidth, QStringLiteral("50.0"));
    EXPECT_EQ(position.m_strHeight, QStringLiteral("40.0"));
    position.m_strWidth = QStringLiteral("x");
    // From one shape to another the size stays the same, so the marker must survive. Cell 0 is no
    // shape and reports the whole part again.
    ClickCell(2);
    EXPECT_EQ(sheet->m_effect.clipShape, 2);
    EXPECT_EQ(position.m_strWidth, QStringLiteral("x"));
    ClickCell(0);
    EXPECT_EQ(position.m_strWidth, QStringLiteral("100.0"));
    EXPECT_EQ(position.m_strHeight, QStringLiteral("50.0"));
}

TEST_F(DibFrameTest, APartAlreadyCutStartsFromItsFullRectangle)
{
    // A damaged record's size of 0 or less leaves the part's rectangle as the full one.
    const struct
    {
        int widthPct, heightPct;
        // The part is what the cut left over, so the full rectangle grows around its centre: 1000
        // wide at 50 % was 2000, from -500 to 1500. In the last row the valid height of 50 is
        // ignored too, because the width is unusable.
        RECT full;
    } cases[] = {{50, 100, {-500, 0, 1500, 500}}, {0, 100, {0, 0, 1000, 500}}, {-20, 50, {0, 0, 1000, 500}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.widthPct);
        IMAGE_EFFECT e = DefaultImageEffect();
        e.clipShape = 3;
        e.clipWidthPct = c.widthPct;
        e.clipHeightPct = c.heightPct;
        const RECT full = CDibFrame::FullRect(DRect{0, 0, 1000, 500}, e);
        EXPECT_EQ(full.left, c.full.left);
        EXPECT_EQ(full.top, c.full.top);
        EXPECT_EQ(full.right, c.full.right);
        EXPECT_EQ(full.bottom, c.full.bottom);
    }
    effect.clipShape = 3;
    effect.clipWidthPct = 0;
    Open(3);
    const DPoint corners[2] = {{0, 0}, {1000, 500}};
    Page().SetPartCorners(corners, 2);
    ASSERT_TRUE(ShowPage(Page()));
    EXPECT_EQ(Page().GetFullRect().right, 1000);
}

TEST_F(DibFrameTest, ASideHandleStopsAtTenPercentWhileTheOtherSideFollows)
{
    effect.clipShape = 1;
    effect.clipWidthPct = 60;
    effect.clipHeightPct = 60;
    Open(0, 180, 90);
    ASSERT_TRUE(ShowPage(Page()));
    const RECT image = Page().GetImageRect();
    // The figures below rely on the picture being shown at 180 pixels wide, so the test stops here
    // if it is not.
    ASSERT_EQ(image.right - image.left, 180);
    const QPoint start = HandlePoint(4);
    // This corner drag asks for a width of 2 pixels, but 10 % of 180 holds it at 18. The height is
    // free to follow: 60 % of 90 is 54, plus 10 gives 64, which is 71 %.
    const QPoint end(Page().GetFrameRect().left + 2, start.y() + 10);
    Press(start);
    ASSERT_TRUE(Page().IsDragging());
    DragTo(start, end);
    Release(end);
    const RECT f = Page().GetFrameRect();
    EXPECT_EQ(sheet->m_effect.clipWidthPct, 10);
    EXPECT_EQ(f.right - f.left, 18);
    EXPECT_EQ(f.bottom, end.y());
    EXPECT_EQ(sheet->m_effect.clipHeightPct, 71);
}

TEST_F(DibFrameTest, RightClickRestoresAndResetCentresTheFullShape)
{
    effect.clipShape = 8;
    effect.clipWidthPct = 50;
    effect.clipHeightPct = 50;
    Open(0, 180, 90);
    ASSERT_TRUE(ShowPage(Page()));
    const RECT before = Page().GetFrameRect();
    const QPoint start = Centre(before);
    Press(start);
    // 36 of 180 pixels is 20 % and 9 of 90 is 10 %. No release is sent, so the right button
    // arrives in the middle of the drag and has to undo it.
    DragTo(start, start + QPoint(36, 9));
    EXPECT_EQ(sheet->m_effect.clipOffsetXPct, 20);
    EXPECT_EQ(sheet->m_effect.clipOffsetYPct, 10);
    QTest::mousePress(Page().Preview(), Qt::RightButton, {}, start + QPoint(36, 9));
    EXPECT_FALSE(Page().IsDragging());
    EXPECT_EQ(Page().GetFrameRect().left, before.left);
    EXPECT_EQ(Page().GetFrameRect().top, before.top);
    EXPECT_EQ(sheet->m_effect.clipOffsetXPct, 0);
    EXPECT_EQ(sheet->m_effect.clipOffsetYPct, 0);

    // The cancelled drag put the frame back, so the same starting point still hits it. 200 pixels
    // would be 111 %, but the offset stops at 50.
    Press(start);
    DragTo(start, start + QPoint(200, 0));
    Release(start + QPoint(200, 0));
    EXPECT_EQ(sheet->m_effect.clipOffsetXPct, 50);
    QTest::mouseClick(Page().Item<QPushButton>(1359), Qt::LeftButton);
    EXPECT_EQ(sheet->m_effect.clipWidthPct, 100);
    EXPECT_EQ(sheet->m_effect.clipHeightPct, 100);
    EXPECT_EQ(sheet->m_effect.clipOffsetXPct, 0);
    EXPECT_EQ(Page().GetFrameRect().left, Page().GetImageRect().left);
    EXPECT_EQ(Page().GetFrameRect().right, Page().GetImageRect().right);
}

TEST_F(DibFrameTest, LeavingChecksValuesOnlyWithAShape)
{
    Messages messages;
    // Below the allowed 10, yet harmless while no shape is chosen. Choosing one leaves the size
    // alone, so the same value now blocks leaving.
    effect.clipWidthPct = 5;
    Open(0);
    ASSERT_TRUE(ShowPage(Page()));
    EXPECT_TRUE(Page().OnKillActive());
    ClickCell(4);
    EXPECT_FALSE(Page().OnKillActive());
    EXPECT_EQ(messages.Take(), QStringList{"サイズは10～100の間で指定してください。"});
}

} // namespace

namespace {

// The shape is seen where it lies in the picture: outside it the picture shows faded by half, inside
// as it is.
TEST_F(DibFrameTest, ThePreviewFadesThePictureAroundTheShape)
{
    effect.clipShape = 8; // heart
    // One flat colour, red 20, green 40, blue 80 in hex, so any difference in the preview comes
    // from the fading and not from the picture.
    picture = Picture(100, 80, [](int, int) { return 0x204080u; });
    OpenOn(3);
    ASSERT_TRUE(ShowPage(Page()));
    const QImage shown = Page().RenderPreview();
    // Fits the same 100 by 80 picture into the preview area to learn where it is drawn.
    const RECT image = CDibPage::FitInto(Page().PreviewArea(), 100, 80);
    // Near the lower corners the heart has left the picture; its middle lies inside.
    for (const QPoint p :
         {QPoint(image.left + 12, image.bottom - 12), QPoint(image.right - 12, image.bottom - 12)}) {
        const COLORREF c = ColorAt(shown, p.x(), p.y());
        // Each channel must lie strictly between the picture's own value and white, which rules
        // out both an unfaded picture and a blank background.
        EXPECT_TRUE(GetRValue(c) > 0x20 && GetRValue(c) < 0xFF && GetGValue(c) > 0x40 &&
                    GetGValue(c) < 0xFF && GetBValue(c) > 0x80 && GetBValue(c) < 0xFF)
            << std::hex << c;
    }
    EXPECT_EQ(ColorAt(shown, (image.left + image.right) / 2, (image.top + image.bottom) / 2),
              RGB(0x20, 0x40, 0x80));
}

} // namespace
