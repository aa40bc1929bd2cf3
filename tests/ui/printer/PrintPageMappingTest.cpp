// Where the paper lands on printed pages: long paper tiled along its length, the offsets, the copies
// loop and the printable frame of the views.
#include "ui/printer/PrintPageMapping.h"

#include "document/PondrelDoc.h"
#include "document/SplitPrintInfo.h"
#include "platform/gdi/DeviceContext.h"
#include "support/RecordingAppServices.h"
#include "ui/printer/PrintInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The tests set up the device context and the document first, then MapPage leaves its mapping in
// dc, and DeviceOf reads that mapping back. DeviceOf therefore tells something about a page only
// after MapPage has run for it.
class PrintPageMappingTest : public ::testing::Test
{
protected:
    // A printer of 100 dpi whose printable area starts (offsetX, offsetY) pixels into the paper.
    void UsePrinter(int offsetX, int offsetY, int width, int height)
    {
        dc.SetDeviceCaps(LOGPIXELSX, 100);
        dc.SetDeviceCaps(LOGPIXELSY, 100);
        // HORZRES and VERTRES are the size of the printable area in pixels, not of the whole
        // sheet. At 100 dpi one pixel is 2.54 of the 0.1 mm units used for paper.
        dc.SetDeviceCaps(HORZRES, width);
        dc.SetDeviceCaps(VERTRES, height);
        dc.SetDeviceCaps(PHYSICALOFFSETX, offsetX);
        dc.SetDeviceCaps(PHYSICALOFFSETY, offsetY);
        dc.SetPrinting(true);
    }
    void UsePaper(double width, double height, int orientation)
    {
        doc.m_formData.m_dSheetWidth = width;
        doc.m_formData.m_dSheetHeight = height;
        doc.m_nOrientation = orientation;
    }
    // The device point of a paper point given from the paper's top-left corner (0.1 mm).
    POINT DeviceOf(double x, double y)
    {
        DPoint paper;
        doc.GetPaperSize(&paper, false);
        // The logical origin is the centre of the paper, so half the paper is taken off each
        // coordinate: on paper of 2100 x 8000 the corner (0, 0) becomes (-1050, -4000).
        POINT p{static_cast<int>(x - paper.x / 2), static_cast<int>(y - paper.y / 2)};
        dc.LPtoDP(&p);
        return p;
    }

    RecordingAppServices services;
    CPondrelDoc doc;
    platform::DeviceContext dc;
    CPrintInfo info;
};

TEST(PrintPageCount, LongPaperPagesTileItsLength)
{
    struct Case
    {
        double length;
        int offset;
        int printable;
        int pages;
    };
    // The offset comes off the length and the rest is divided by the printable length, rounded up:
    // 2950 - 50 fills one page of 2900 exactly, and one unit more needs a second page. A printable
    // length of 0 still counts as one page, and a huge length stops at 65533.
    const Case cases[] = {
        {2950, 50, 2900, 1}, {2951, 50, 2900, 2}, {5850, 50, 2900, 2}, {5851, 50, 2900, 3},
        {100, 50, 2900, 1},  {2951, 50, 0, 1},    {1e12, 0, 1, 65533},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintPageMapping::CountBannerPages(c.length, c.offset, c.printable), c.pages) << c.length;
}

TEST_F(PrintPageMappingTest, EachLongPaperPageShowsTheNextPrintableLength)
{
    struct Case
    {
        int orientation;
        double width;
        double height;
    };
    // 20 and 30 pixels of offset; a printable area of 800 x 1100 pixels (2032 x 2794 units).
    UsePrinter(20, 30, 800, 1100);
    const int ox = 51; // MulDiv(254, 20, 100)
    // 254 * 30 / 100 is 76.2, rounded to 76.
    const int oy = 76;
    const int W = 2032;
    const int H = 2794;
    // Orientation 1 is tiled along the height and 0 along the width, so the same checks run with
    // the axes swapped.
    for (const Case& c : {Case{1, 2100, 8000}, Case{0, 8000, 2100}}) {
        SCOPED_TRACE(c.orientation);
        UsePaper(c.width, c.height, c.orientation);
        for (int k = 0; k < 3; ++k) {
            // Pages count from 1 but k from 0, so page 1 starts at the offset with no length
            // skipped.
            info.currentPage = k + 1;
            PrintPageMapping::MapPage(dc, doc, info, true);
            // The printable area's leading edge shows the paper k printable lengths after the offset.
            if (c.orientation == 1) {
                // For k = 1 the paper at 76 + 2794 = 2870 must land on row 0, and the paper at
                // 5664 on row 1100. Page 3 starts at that same 5664, so nothing is lost or printed
                // twice between pages. One pixel of difference is allowed for rounding.
                EXPECT_LE(std::abs(DeviceOf(1000, oy + k * H).y), 1) << k;
                EXPECT_LE(std::abs(DeviceOf(1000, oy + (k + 1) * H).y - 1100), 1) << k;
            } else {
                EXPECT_LE(std::abs(DeviceOf(ox + k * W, 1000).x), 1) << k;
                EXPECT_LE(std::abs(DeviceOf(ox + (k + 1) * W, 1000).x - 800), 1) << k;
            }
        }
    }
}

TEST_F(PrintPageMappingTest, PaperLiesOnThePrinterAsPrintedThenMovesByThePrintOffsets)
{
    // An A4 printer of 100 dpi printable from 5 mm on both sides.
    UsePrinter(20, 20, 787, 1130);
    UsePaper(2100, 2970, 1);
    info.currentPage = 1;
    struct Case
    {
        int printOffsetX;
        int printOffsetY;
        POINT corner; // where the paper's top-left corner lands
    };
    // Device point (0, 0) is the corner of the printable area, so without offsets the paper's
    // corner lies 20 pixels outside it. The offsets are in 0.1 mm: 100 gives 100 * 100 / 254,
    // about 39 pixels, and -50 about -20.
    const Case cases[] = {
        {0, 0, POINT{-20, -20}},
        // Positive document offsets move the print right and down (1 mm = 100 / 25.4 pixels).
        {100, -50, POINT{-20 + 39, -20 - 20}},
    };
    for (const Case& c : cases) {
        doc.m_nPrintOffsetX = c.printOffsetX;
        doc.m_nPrintOffsetY = c.printOffsetY;
        PrintPageMapping::MapPage(dc, doc, info, false);
        const POINT corner = DeviceOf(0, 0);
        EXPECT_LE(std::abs(corner.x - c.corner.x), 1) << c.printOffsetX;
        EXPECT_LE(std::abs(corner.y - c.corner.y), 1) << c.printOffsetY;
    }
}

TEST_F(PrintPageMappingTest, TheExtraPageEndsARunAndRestartsTheCounters)
{
    struct Case
    {
        int copies;
        int numberingFlag;
        bool goOn;
        int numbering;
    };
    // The third counter restarts only when another copy follows and its flag is 0; with flag 1, or
    // after the last copy, it keeps its 7. The first two are cleared in all three cases.
    const Case cases[] = {{2, 0, true, 0}, {2, 1, true, 7}, {1, 0, false, 7}};
    for (const Case& c : cases) {
        CPrintInfo run;
        run.minPage = 1;
        run.maxPage = 3;
        run.fromPage = 2;
        // Standing on maxPage is what ends the run. As fromPage differs from minPage, the check
        // below sees that the next copy starts again at page 2, not at 1.
        run.currentPage = 3;
        int copies = c.copies;
        int counters[3] = {5, 6, 7};
        doc.m_labelCountFlags[2] = c.numberingFlag;
        PrintPageMapping::AdvanceCopies(run, copies, counters, doc);
        EXPECT_EQ(run.continuePrinting, c.goOn);
        EXPECT_EQ(copies, c.copies - 1);
        EXPECT_EQ(counters[0], 0);
        EXPECT_EQ(counters[1], 0);
        EXPECT_EQ(counters[2], c.numbering);
        if (c.goOn)
            EXPECT_EQ(run.currentPage, 2);
    }
    CPrintInfo middle;
    middle.maxPage = 3;
    middle.currentPage = 2;
    // Starting from false shows that the call itself sets the flag. Page 2 of 3 does not end a
    // run, so the copies and counters stay as they were.
    middle.continuePrinting = false;
    int copies = 1;
    int counters[3] = {5, 6, 7};
    PrintPageMapping::AdvanceCopies(middle, copies, counters, doc);
    EXPECT_TRUE(middle.continuePrinting);
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(counters[0], 5);
}

TEST_F(PrintPageMappingTest, PrintableFrameReachesTheFarEdgeOfBannerPaper)
{
    const PrinterMetrics metrics{50, 60, 2000, 2800};
    struct Case
    {
        int orientation;
        double width;
        double height;
        bool banner;
        RECT frame;
    };
    // Frames are measured from the paper's centre, so the left edge is 50 - 1050 = -1000. The
    // banner flag moves just the far edge along the length, here from -1140 to 4000, half of 8000
    // and so the end of the paper; the other three edges keep the printer's limits.
    const Case cases[] = {
        {1, 2100, 8000, false, RECT{50 - 1050, 60 - 4000, 2050 - 1050, 2860 - 4000}},
        {1, 2100, 8000, true, RECT{50 - 1050, 60 - 4000, 2050 - 1050, 4000}},
        {0, 8000, 2100, true, RECT{50 - 4000, 60 - 1050, 4000, 2860 - 1050}},
    };
    for (const Case& c : cases) {
        UsePaper(c.width, c.height, c.orientation);
        const RECT frame = PrintPageMapping::PrintableFrame(doc, metrics, c.banner);
        EXPECT_EQ(frame.left, c.frame.left);
        EXPECT_EQ(frame.top, c.frame.top);
        EXPECT_EQ(frame.right, c.frame.right);
        EXPECT_EQ(frame.bottom, c.frame.bottom);
    }
}

} // namespace
