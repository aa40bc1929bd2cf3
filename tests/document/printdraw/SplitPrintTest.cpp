/*
 * Checks how a document spreads one page over several sheets: the enlargement, the tile a page
 * number picks, the shift of the page and the rectangle a tile covers. Tests fill the split record
 * in services through tile() and then ask doc, using a printing context made over a small image.
 * GetSplitPrintOffset stores the tile it finds in that record, where calls without a page number
 * and GetSplitPrintTileRect look for it, so the order of calls matters.
 */
#include "document/PondrelDoc.h"

#include "document/printdraw/PrintDrawTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

using namespace doctest;
using namespace printdraw;

class SplitPrintTest : public DocumentTest
{
protected:
    SplitPrintTest() : image(64, 64, QImage::Format_RGB32), printer(image)
    {
        doc.m_formData = PlainForm(2000.0, 3000.0);
        doc.RebuildPages(false);
        printer.SetPrinting(true);
    }

    // Starts from an empty record, so nothing stays from an earlier call, and leaves the current
    // tile at -1 until a page number picks one or the test sets it. The selection holds four
    // entries for each column: column 1, row 0 is entry 4, and column 0, row 1 is entry 1.
    void tile(int columns, int rows, std::initializer_list<std::pair<int, int>> selected, int overlap = 0)
    {
        services.split = SPLIT_PRINT_INFO{};
        services.split.enabled = 1;
        services.split.tileColumn = -1;
        services.split.tileRow = -1;
        services.split.columns = columns;
        services.split.rows = rows;
        services.split.overlap = overlap;
        for (auto [column, row] : selected)
            services.split.selection[row + 4 * column] = 1;
    }

    PrintAppServices services;
    CPondrelDoc doc;
    QImage image;
    platform::DeviceContext printer;
};

TEST_F(SplitPrintTest, EnlargementIsTheSmallerTileCount)
{
    EXPECT_EQ(doc.GetSplitPrintScale(), 1) << "off";
    tile(2, 1, {{0, 0}});
    EXPECT_EQ(doc.GetSplitPrintScale(), 1);
    tile(3, 3, {{0, 0}});
    EXPECT_EQ(doc.GetSplitPrintScale(), 3);
    tile(4, 2, {{0, 0}});
    EXPECT_EQ(doc.GetSplitPrintScale(), 2);
    tile(0, 0, {});
    EXPECT_EQ(doc.GetSplitPrintScale(), 1) << "a damaged record never divides by zero";
}

TEST_F(SplitPrintTest, PrintedPagesPickTheSelectedTilesRowByRow)
{
    services.printDirectOff = false; // the direct road takes the page number
    // Page 1 must be column 1, row 0, because tiles count along row 0 first, although the other
    // tile's entry comes earlier in the record.
    tile(2, 2, {{1, 0}, {0, 1}});
    struct Case
    {
        int page;
        int column;
        int row;
    };
    for (const Case c : {Case{1, 1, 0}, Case{2, 0, 1}, Case{3, -1, -1}, Case{0, -1, -1}}) {
        SIZE extent{2000, 3000};
        // Nonzero at the start, so the zeros expected for pages 3 and 0 prove that the call wrote
        // them.
        DPoint offset{7.0, 7.0};
        doc.GetSplitPrintOffset(&offset, printer, &extent, &c.page);
        EXPECT_EQ(services.split.tileColumn, c.column) << "page " << c.page;
        EXPECT_EQ(services.split.tileRow, c.row) << "page " << c.page;
        DRect rect;
        EXPECT_EQ(doc.GetSplitPrintTileRect(printer, &rect), c.column >= 0) << "page " << c.page;
        if (c.column < 0) {
            EXPECT_EQ(offset.x, 0.0);
            EXPECT_EQ(offset.y, 0.0);
            EXPECT_EQ(extent.cx, 2000) << "a missing tile leaves the extent alone";
        }
    }
}

TEST_F(SplitPrintTest, EachRoadGetsTheOffsetOnlyOnItsOwnCalls)
{
    // Two tiles side by side at no enlargement: printable 2000 + 6 x 30 wide makes the scale 1.
    services.metrics = PrinterMetrics{10, 20, 2180, 3180};
    tile(2, 1, {{0, 0}, {1, 0}});
    const int first = 1;

    services.printDirectOff = true; // banded road
    SIZE extent{2000, 3000};
    DPoint offset;
    doc.GetSplitPrintOffset(&offset, printer, &extent, &first);
    EXPECT_EQ(offset.x, 0.0) << "the banded road ignores the call with a page number";
    EXPECT_EQ(services.split.tileColumn, 0) << "but the tile is still found";

    // Works from the tile that the call above stored. Half of 2000, less the first metric, 10, and
    // less 90, half of the spare 180, gives 900.
    doc.GetSplitPrintOffset(&offset, printer, &extent, nullptr);
    EXPECT_DOUBLE_EQ(offset.x, 1000.0 - 10 - 90) << "left tile: page moved right by half the paper";
    EXPECT_DOUBLE_EQ(offset.y, 0.0);
    EXPECT_EQ(extent.cx, 2000);
    EXPECT_EQ(services.split.overlapLengthX, 30);
    EXPECT_EQ(services.split.marginX, 30);

    services.split.tileColumn = 1;
    doc.GetSplitPrintOffset(&offset, printer, &extent, nullptr);
    EXPECT_DOUBLE_EQ(offset.x, -(1000.0 - 10 - 90)) << "right tile mirrors the left one";

    services.printDirectOff = false; // direct road
    doc.GetSplitPrintOffset(&offset, printer, &extent, nullptr);
    EXPECT_EQ(offset.x, 0.0) << "the direct road ignores the call without a page number";
    doc.GetSplitPrintOffset(&offset, printer, &extent, &first);
    // The sign is opposite on this road: the left tile gives -900 here and 900 on the banded one.
    EXPECT_DOUBLE_EQ(offset.x, 1.0 * (10 - 1000 + 90));

    platform::DeviceContext screen(image);
    doc.GetSplitPrintOffset(&offset, screen, &extent, nullptr);
    EXPECT_EQ(offset.x, 0.0) << "nothing on screen";
}

TEST_F(SplitPrintTest, WithoutPrinterMetricsNoOffsetIsComputed)
{
    services.hasMetrics = false;
    services.metrics = PrinterMetrics{};
    tile(2, 2, {{0, 0}});
    SIZE extent{2000, 3000};
    DPoint offset;
    doc.GetSplitPrintOffset(&offset, printer, &extent, nullptr);
    // With a current tile set by hand, the missing metrics are what keeps the offset at zero.
    services.split.tileColumn = 0;
    services.split.tileRow = 0;
    doc.GetSplitPrintOffset(&offset, printer, &extent, nullptr);
    EXPECT_EQ(offset.x, 0.0);
    EXPECT_EQ(extent.cx, 2000);
}

TEST_F(SplitPrintTest, TileRectangleOfTheCurrentTileWithOverlapOnInnerEdges)
{
    tile(2, 2, {{1, 0}}, 1);
    services.split.tileColumn = 1;
    services.split.tileRow = 0;
    // Set by hand, as no offset call fills them here. The page is centred on zero, so at
    // enlargement 2 column 1 runs from 0 to 1000 and row 0 from -1500 to 0, before the inner edges
    // grow by 12 and 15.
    services.split.overlapLengthX = 12;
    services.split.overlapLengthY = 15;
    DRect rect;
    ASSERT_TRUE(doc.GetSplitPrintTileRect(printer, &rect));
    EXPECT_DOUBLE_EQ(rect.left, -12.0) << "inner edge grows by the overlap";
    EXPECT_DOUBLE_EQ(rect.top, -1500.0) << "paper edge stays";
    EXPECT_DOUBLE_EQ(rect.right, 1000.0);
    EXPECT_DOUBLE_EQ(rect.bottom, 15.0);

    // Three columns at enlargement 2: the tiles reach past the paper and are cut to it.
    tile(3, 2, {{0, 0}});
    // Three tiles of 1000 span -1500 to 1500, so column 0 would start at -1500 and is cut at
    // -1000. The overlap lengths are zero again after tile(), so no edge grows.
    services.split.tileColumn = 0;
    services.split.tileRow = 1;
    ASSERT_TRUE(doc.GetSplitPrintTileRect(printer, &rect));
    EXPECT_DOUBLE_EQ(rect.left, -1000.0);
    EXPECT_DOUBLE_EQ(rect.right, -500.0);
    EXPECT_DOUBLE_EQ(rect.top, 0.0);
    EXPECT_DOUBLE_EQ(rect.bottom, 1500.0);

    platform::DeviceContext screen(image);
    EXPECT_FALSE(doc.GetSplitPrintTileRect(screen, &rect));
    services.split.enabled = 0;
    EXPECT_FALSE(doc.GetSplitPrintTileRect(printer, &rect));
}

} // namespace
