/*
 * Checks the arithmetic of DocumentGrid with plain rectangles and points, without a window: slider
 * position to cell size, area and entry count to rows, columns and scroll range, and point to
 * entry index. A grid is laid out first, because scrolling and hit testing work from the columns
 * and range that Layout sets.
 */
#include "browser/DocumentGrid.h"

#include <gtest/gtest.h>

namespace {

TEST(DocumentGridSlider, PositionsOutsideTheScaleFallBackToTheSmallestCell)
{
    struct Case
    {
        int position;
        int cell;
        int positionAfter;
    };
    // Each step adds 2 to the cell: 50 + 2 x 50 = 150. A position of 101 is not clamped to 100 but
    // goes back to 0, and the caller's variable is changed with it.
    for (const Case& c :
         {Case{0, 50, 0}, Case{50, 150, 50}, Case{100, 250, 100}, Case{-1, 50, 0}, Case{101, 50, 0}}) {
        SCOPED_TRACE(c.position);
        int position = c.position;
        EXPECT_EQ(DocumentGrid::CellSizeForSlider(&position), c.cell);
        EXPECT_EQ(position, c.positionAfter);
    }
}

TEST(DocumentGridLayout, ColumnsRowsAndTheScrollRange)
{
    struct Case
    {
        const char* what;
        QRect area;
        int preview;
        int count;
        int current;
        int columns, rows, fullRows, maximum, position;
        bool scrollBar;
    };
    // Previews of 120 make cells of 132 x 148; of 50, cells of 62 x 78.
    for (const Case& c : {
             // Seven entries in 3 columns need 3 rows; with 2 full rows the maximum is 3 - 2 = 1.
             // At a height of 370, 370 / 148 = 2.5 gives 3 rows, so all 7 entries have a cell and
             // no bar is needed, yet the maximum stays 1. Entry 10 is in row 10 / 3 = 3.
             Case{"preview 50 in 360 pixels", QRect(0, 0, 360, 300), 50, 0, -1, 5, 4, 3, 0, 0, false},
             Case{"7 entries in 3 x 2", QRect(10, 20, 400, 296), 120, 7, -1, 3, 2, 2, 1, 0, true},
             Case{"6 entries in 3 x 2", QRect(10, 20, 400, 296), 120, 6, -1, 3, 2, 2, 0, 0, false},
             Case{"half a third row counts", QRect(0, 0, 400, 370), 120, 7, -1, 3, 3, 2, 1, 0, false},
             Case{"the current entry's row comes first", QRect(0, 0, 400, 296), 120, 20, 10, 3, 2, 2, 5, 3,
                  true},
             Case{"the position stays within the range", QRect(0, 0, 400, 296), 120, 7, 19, 3, 2, 2, 1, 1,
                  true},
             Case{"a tiny area keeps one cell", QRect(0, 0, 20, 20), 120, 3, -1, 1, 1, 0, 3, 0, true},
         }) {
        SCOPED_TRACE(c.what);
        DocumentGrid grid;
        grid.Layout(c.area, c.preview, c.preview, c.count, c.current);
        EXPECT_EQ(grid.Columns(), c.columns);
        EXPECT_EQ(grid.Rows(), c.rows);
        EXPECT_EQ(grid.FullRows(), c.fullRows);
        EXPECT_EQ(grid.ScrollMaximum(), c.maximum);
        EXPECT_EQ(grid.ScrollPosition(), c.position);
        EXPECT_EQ(grid.FirstVisible(), c.position * c.columns);
        EXPECT_EQ(grid.NeedsScrollBar(), c.scrollBar);
    }
}

TEST(DocumentGridLayout, ScrollingStaysWithinTheRange)
{
    DocumentGrid grid;
    grid.Layout(QRect(0, 0, 400, 296), 120, 120, 20, -1);
    ASSERT_EQ(grid.ScrollMaximum(), 5);
    // The grid is already at 0, so -3 moves nothing; 9 is cut to 5 and does move.
    EXPECT_FALSE(grid.ScrollTo(-3));
    EXPECT_TRUE(grid.ScrollTo(9));
    EXPECT_EQ(grid.ScrollPosition(), 5);
    EXPECT_EQ(grid.FirstVisible(), 15);
    EXPECT_FALSE(grid.ScrollTo(5));
}

TEST(DocumentGridHitTest, OnlyAnEntrysPictureBoxHits)
{
    // Cells of 132 x 148 from (14, 24); picture boxes of 132 x 132.
    DocumentGrid grid;
    grid.Layout(QRect(10, 20, 400, 296), 120, 120, 7, -1);
    EXPECT_EQ(grid.ImageBox(1, 1), QRect(146, 172, 132, 132));
    struct Case
    {
        const char* what;
        QPoint point;
        int index;
    };
    // For (200, 200) the column is (200 - 14) / 132 = 1 and the row (200 - 24) / 148 = 1, so the
    // index is 1 x 3 + 1 = 4.
    for (const Case& c :
         {Case{"first box's corner", {14, 24}, 0}, Case{"inside the margin", {12, 22}, -1},
          Case{"second row, second column", {200, 200}, 4}, Case{"the label under a box", {20, 24 + 140}, -1},
          Case{"second row, third column", {300, 200}, 5}, Case{"below the area", {100, 320}, -1},
          Case{"left of the area", {5, 30}, -1}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(grid.HitTest(c.point), c.index);
    }
    // Past the columns that fit, and past the last entry after scrolling one row.
    DocumentGrid wide;
    wide.Layout(QRect(10, 20, 520, 296), 120, 120, 7, -1);
    ASSERT_EQ(wide.Columns(), 3);
    EXPECT_EQ(wide.HitTest(QPoint(430, 30)), -1);
    ASSERT_TRUE(grid.ScrollTo(1));
    // The top row now starts at entry 3, so the second point would be entry 3 + 4 = 7, past the
    // last index of 6.
    EXPECT_EQ(grid.HitTest(QPoint(14, 24)), 3);
    EXPECT_EQ(grid.HitTest(QPoint(200, 200)), -1);
}

} // namespace
