/*
 * Turns the paper, the printer's metrics and the chosen tiles into a page count and a coordinate
 * system of 0.1 mm units around the paper's centre. CountPages gives the length of a run,
 * AdvanceCopies sends the page number back for another copy, and MapPage sets up the device
 * context for the current page. PrintableFrame places its left and top edges by the same printer,
 * document and form offsets as MapPage, so a change to one of them has to be made in both.
 */
#include "ui/printer/PrintPageMapping.h"

#include "document/PondrelDoc.h"
#include "document/SplitPrintInfo.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/math/MulDiv.h"
#include "ui/printer/PrintInfo.h"

#include <algorithm>
#include <cmath>

namespace {

// Tenths of a millimetre in an inch: 4800 dots at 600 dpi are 254 * 4800 / 600 = 2032 units.
constexpr int kUnitsPerInch = 254;

} // namespace

int PrintPageMapping::CountBannerPages(double length, int offset, int printable)
{
    // What the first page leaves over is divided by the printable length and rounded up. Length
    // 10000, offset 50 and printable 2000 leave 7950, which takes 4 more pages, 5 in all. A
    // leftover below one unit is truncated away and costs no page.
    const double rest = length - offset - printable;
    if (!(rest > 0.0) || printable <= 0)
        return 1;
    // A rest beyond any real paper would overflow the count; such a paper prints nothing sensible.
    const double pages = std::floor((std::trunc(rest) + printable - 1) / printable) + 1;
    return static_cast<int>(std::min(pages, 65533.0));
}

int PrintPageMapping::CountPages(const CPondrelDoc& doc, bool longPaper, const PrinterMetrics& metrics,
                                 const SPLIT_PRINT_INFO& split)
{
    // Long paper is decided first, so the tile settings have no effect on it.
    if (longPaper) {
        DPoint paper;
        doc.GetPaperSize(&paper, false);
        if (doc.m_nOrientation == 1)
            return CountBannerPages(paper.y, metrics.offsetY, metrics.printableHeight);
        return CountBannerPages(paper.x, metrics.offsetX, metrics.printableWidth);
    }
    if (split.enabled) {
        // Only selected tiles within kMaxTiles count; with none selected the run has 0 pages, not
        // 1.
        int tiles = 0;
        for (int column = 0; column < std::min(split.columns, SPLIT_PRINT_INFO::kMaxTiles); ++column) {
            for (int row = 0; row < std::min(split.rows, SPLIT_PRINT_INFO::kMaxTiles); ++row)
                tiles += split.IsSelected(column, row) ? 1 : 0;
        }
        return tiles;
    }
    return 1;
}

void PrintPageMapping::AdvanceCopies(CPrintInfo& info, int& copiesLeft, int counters[3],
                                     const CPondrelDoc& doc)
{
    if (info.currentPage != info.maxPage) {
        info.continuePrinting = true;
        return;
    }
    // With 2 copies, from page 1 and maximum page 4, the first arrival at page 4 leaves 1 copy and
    // goes back to page 1; the second leaves 0 and stops the job.
    --copiesLeft;
    counters[0] = 0;
    counters[1] = 0;
    if (copiesLeft <= 0) {
        info.continuePrinting = false;
        return;
    }
    // With the flag set, the third counter runs on from copy to copy.
    if (doc.m_labelCountFlags[2] == 0)
        counters[2] = 0;
    info.currentPage = std::clamp(info.fromPage, info.minPage, info.maxPage);
    info.continuePrinting = true;
}

void PrintPageMapping::MapPage(platform::DeviceContext& dc, CPondrelDoc& doc, CPrintInfo& info,
                               bool longPaper)
{
    // At least 1, because the resolution is a divisor below and also the viewport extent.
    const int dpiX = std::max(1, dc.GetDeviceCaps(LOGPIXELSX));
    const int dpiY = std::max(1, dc.GetDeviceCaps(LOGPIXELSY));
    const int horzRes = dc.GetDeviceCaps(HORZRES);
    const int vertRes = dc.GetDeviceCaps(VERTRES);
    const int W = platform::MulDiv(kUnitsPerInch, horzRes, dpiX);
    const int H = platform::MulDiv(kUnitsPerInch, vertRes, dpiY);
    const int ox = platform::MulDiv(kUnitsPerInch, dc.GetDeviceCaps(PHYSICALOFFSETX), dpiX);
    const int oy = platform::MulDiv(kUnitsPerInch, dc.GetDeviceCaps(PHYSICALOFFSETY), dpiY);
    DPoint paper;
    doc.GetPaperSize(&paper, false);
    const int w = static_cast<int>(paper.x);
    const int h = static_cast<int>(paper.y);

    // The window origin is the point that falls in the middle of the printable area. With ox 50, W
    // 2000 and w 2100, x0 is 50 - 50 = 0, so the printable left edge lies at -1000, which is ox -
    // w / 2.
    int x0 = ox + (W - w) / 2;
    int y0 = oy + (H - h) / 2;
    SIZE extent{kUnitsPerInch, kUnitsPerInch};
    DPoint tile;
    // extent and the current page go in by address, so this call has to come before the window
    // extent is set and before k is taken from the page.
    doc.GetSplitPrintOffset(&tile, dc, &extent, &info.currentPage);
    x0 += static_cast<int>(std::lround(tile.x));
    y0 += static_cast<int>(std::lround(tile.y));

    // The anisotropic mode lets both axes have their own scale: dpiX or dpiY dots to extent units.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetViewportExt(dpiX, dpiY);
    dc.SetViewportOrg(horzRes / 2, vertRes / 2);
    dc.SetWindowExt(extent.cx, extent.cy);
    // The offsets below add to the origin, so it is zeroed first to keep those of an earlier
    // mapping out.
    dc.SetWindowOrg(0, 0);
    if (!longPaper) {
        dc.OffsetWindowOrg(x0, y0);
    } else {
        // Page k starts k printable lengths after the printable offset of the first page.
        const int k = info.currentPage - 1;
        // Only the short axis uses x0 or y0. With H 2000, h 10000 and oy 50, the printable top
        // lies at -4950 on page 1 and at -2950 on page 2, one printable height further.
        if (doc.m_nOrientation == 1)
            dc.OffsetWindowOrg(x0, k * H - h / 2 + oy + H / 2);
        else
            dc.OffsetWindowOrg(k * W - w / 2 + ox + W / 2, y0);
    }
    // Lowering the window origin moves the output right and down, so positive document offsets
    // shift it that way and positive form offsets the other way.
    dc.OffsetWindowOrg(-doc.m_nPrintOffsetX, -doc.m_nPrintOffsetY);
    DPoint formOffset;
    doc.GetPrintOffset(&formOffset);
    dc.OffsetWindowOrg(static_cast<int>(formOffset.x), static_cast<int>(formOffset.y));
}

RECT PrintPageMapping::PrintableFrame(const CPondrelDoc& doc, const PrinterMetrics& metrics, bool banner)
{
    DPoint paper;
    doc.GetPaperSize(&paper, false);
    const int halfW = static_cast<int>(paper.x / 2);
    const int halfH = static_cast<int>(paper.y / 2);
    RECT frame{0, 0, metrics.printableWidth, metrics.printableHeight};
    // Moves the area from the printer's corner to the paper's centre: offset 50 on paper 2100 wide
    // puts the left edge at 50 - 1050 = -1000, as in MapPage.
    const int dx = metrics.offsetX - halfW;
    const int dy = metrics.offsetY - halfH;
    frame = RECT{frame.left + dx, frame.top + dy, frame.right + dx, frame.bottom + dy};
    if (banner) {
        if (doc.m_nOrientation == 1)
            frame.bottom = halfH;
        else
            frame.right = halfW;
    }
    frame.left -= doc.m_nPrintOffsetX;
    frame.right -= doc.m_nPrintOffsetX;
    frame.top -= doc.m_nPrintOffsetY;
    frame.bottom -= doc.m_nPrintOffsetY;
    DPoint formOffset;
    doc.GetPrintOffset(&formOffset);
    frame.left += static_cast<LONG>(formOffset.x);
    frame.top += static_cast<LONG>(formOffset.y);
    return frame;
}
