/*
 * Paints the page view for the screen and the printer through one entry point. A print pass goes
 * straight to the document, while a screen pass fills the desk, lays label areas, background and
 * grid under the document, then puts the frame, label areas and guide lines over it. The grid and
 * guide steps change pens and modes between SaveDC and RestoreDC, so that later drawing finds the
 * device context as it was.
 */
#include "app/PondrelView.h"

#include "app/PrintServices.h"
#include "document/AppServices.h"
#include "document/PondrelDoc.h"
#include "edit/DeskMapping.h"
#include "model/KxParts.h"
#include "model/KxPartsContainer.h"
#include "platform/gdi/DeviceContext.h"

#include <cstdlib>

namespace {

// The casts cut toward zero, so -0.5 and 0.5 both become 0. A rectangle from 0.2 to 0.9 therefore
// ends up with no width, which the callers must expect.
RECT TruncRect(const DRect& r)
{
    return RECT{static_cast<LONG>(r.left), static_cast<LONG>(r.top), static_cast<LONG>(r.right),
                static_cast<LONG>(r.bottom)};
}

} // namespace

void CPondrelView::DrawContents(platform::DeviceContext& dc)
{
    if (!m_pDocument || !m_pPage)
        return;
    const bool printing = dc.IsPrinting();
    // Screen and print passes count separately. Slot 1 restarts with either pass, slot 2 only on a
    // screen pass with usable paper, and slot 0 grows by one per print pass.
    int* counters = printing ? m_printCounters : m_screenCounters;
    counters[1] = 0;
    if (!printing) {
        DeskMapping::FillDesk(dc, m_deskColor);
        DRect paper;
        m_pDocument->GetPaperRect(&paper);
        const RECT paperRect = TruncRect(paper);
        // Paper without area after truncation leaves just the desk painted.
        if (paperRect.right <= paperRect.left || paperRect.bottom <= paperRect.top)
            return;
        DrawLabelAreas(dc, true);
        counters[2] = 0;
        if (CKxParts* background = m_pPage->GetBackground(); background && background->IsVisible())
            m_pDocument->DrawBackground(dc, m_pPage);
        DrawGrid(dc);
    }
    m_pDocument->DrawForView(dc, this);
    if (printing) {
        ++counters[0];
        return;
    }
    DrawPrintableFrame(dc);
    DrawLabelAreas(dc, false);
    DPoint paperSize;
    m_pDocument->GetPaperSize(&paperSize, false);
    if (paperSize.x != 0.0 && paperSize.y != 0.0)
        DrawGuideLines(dc);
}

void CPondrelView::DrawLabelAreas(platform::DeviceContext& dc, bool fill)
{
    if (m_pDocument && m_pPage)
        m_pDocument->DrawLabelFrameAndGuides(dc, m_pPage, fill);
}

void CPondrelView::DrawGrid(platform::DeviceContext& dc)
{
    if (!m_grid.shown || m_grid.pitch <= 0)
        return;
    const RECT page = TruncRect(GetViewPageRect());
    const auto toPixels = [&dc](int units) {
        SIZE size{units, 0};
        dc.LPtoDP(&size);
        return std::abs(static_cast<int>(size.cx));
    };
    // A step of zero or less must not get past this test, or the loops below would never end.
    const int step = ViewGrid::DrawStep(m_grid.pitch, m_grid.skip, toPixels);
    if (step <= 0)
        return;
    const POINT first = ViewGrid::FirstLine(page, step, m_bRulerCentre);

    const int saved = dc.SaveDC();
    platform::Pen pen;
    pen.CreatePen(PS_SOLID, 0, m_gridColor);
    dc.SelectObject(pen);
    switch (m_grid.type) {
    case ViewGrid::kCrosses: {
        // The arms are set in device pixels and converted, so the crosses keep their screen size
        // when the zoom changes. LineTo leaves out its end pixel, hence 3 against 2: at one unit
        // per pixel, x = 100 covers 98 to 102.
        SIZE before{2, 0};
        SIZE after{3, 0};
        dc.DPtoLP(&before);
        dc.DPtoLP(&after);
        const int a = static_cast<int>(before.cx);
        const int b = static_cast<int>(after.cx);
        for (int y = first.y; y < page.bottom; y += step) {
            for (int x = first.x; x < page.right; x += step) {
                dc.MoveTo(x, y - a);
                dc.LineTo(x, y + b);
                dc.MoveTo(x - a, y);
                dc.LineTo(x + b, y);
            }
        }
        break;
    }
    case ViewGrid::kDots: {
        const int r = ViewGrid::DotRadius(static_cast<int>(GetZoom()));
        platform::Brush brush;
        brush.CreateSolidBrush(m_gridColor);
        dc.SelectObject(brush);
        for (int y = first.y; y < page.bottom; y += step) {
            for (int x = first.x; x < page.right; x += step)
                dc.Ellipse(x - r, y - r, x + r, y + r);
        }
        break;
    }
    default:
        for (int x = first.x; x < page.right; x += step) {
            dc.MoveTo(x, page.top);
            dc.LineTo(x, page.bottom);
        }
        for (int y = first.y; y < page.bottom; y += step) {
            dc.MoveTo(page.left, y);
            dc.LineTo(page.right, y);
        }
        break;
    }
    dc.RestoreDC(saved);
}

void CPondrelView::DrawGuideLines(platform::DeviceContext& dc)
{
    if (!m_guides.HasGuides())
        return;
    RECT client = GetClientRect();
    // In logical units the window's edges let the guides cross the whole visible area, desk
    // included, wherever the view is scrolled.
    dc.DPtoLP(&client);
    const int saved = dc.SaveDC();
    dc.SetBkMode(TRANSPARENT);
    platform::Pen pen;
    pen.CreatePen(m_nGuidePenStyle, 0, m_guideColor);
    dc.SelectObject(pen);
    for (double y : m_guides.Horizontal()) {
        dc.MoveTo(client.left, static_cast<int>(y));
        dc.LineTo(client.right, static_cast<int>(y));
    }
    for (double x : m_guides.Vertical()) {
        dc.MoveTo(static_cast<int>(x), client.top);
        dc.LineTo(static_cast<int>(x), client.bottom);
    }
    // The former pen must be selected again before the local one is destroyed on return.
    dc.RestoreDC(saved);
}

void CPondrelView::DrawPrintableFrame(platform::DeviceContext& dc)
{
    if (m_pDocument)
        DeskScrollView::DrawPrintableFrame(dc, *m_pDocument, m_marginColor,
                                           GetPrintServices().IsEpsonBannerPrint());
}
