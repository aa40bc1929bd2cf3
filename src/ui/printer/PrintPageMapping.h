#pragma once

#include "platform/gdi/WinTypes.h"

class CPondrelDoc;
struct CPrintInfo;
struct PrinterMetrics;
struct SPLIT_PRINT_INFO;

namespace platform {
class DeviceContext;
}

// How both views lay the paper on a printed page: the pages of one run (long paper, tiles, else one),
// the copies loop at the extra page that ends each run, and the printer mapping of a page.
class PrintPageMapping
{
public:
    // Pages of long paper of length (0.1 mm) on a printer that prints printable units per page,
    // starting offset units into the paper: the pages tile the paper from its leading edge.
    static int CountBannerPages(double length, int offset, int printable);
    // The pages of one run through the sheet.
    static int CountPages(const CPondrelDoc& doc, bool longPaper, const PrinterMetrics& metrics,
                          const SPLIT_PRINT_INFO& split);
    // At the extra page (the maximum page) one run is over: a copy is used up and the page and label
    // counters restart; with copies left the run begins again at the from page, else the job ends.
    static void AdvanceCopies(CPrintInfo& info, int& copiesLeft, int counters[3], const CPondrelDoc& doc);
    // The printer mapping of the current page: 0.1 mm units with the paper centred on the printable
    // area, or, for long paper, page k showing the k-th printable length from the paper's leading edge;
    // then the tile offset and the document's and the form's print offsets.
    static void MapPage(platform::DeviceContext& dc, CPondrelDoc& doc, CPrintInfo& info, bool longPaper);
    // The printable area as the printer lays it on the paper (0.1 mm around the paper's centre), for
    // the dotted frame of both views; on banner paper it reaches the paper's far edge along the long
    // direction.
    static RECT PrintableFrame(const CPondrelDoc& doc, const PrinterMetrics& metrics, bool banner);
};
