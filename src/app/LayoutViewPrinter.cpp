/*
 * Runs the layout view's print, image export and redraw commands. Printing fills one CPrintInfo in
 * two steps, then hands this object to the print loop, and the page contents are drawn in OnPrint.
 * Both ways of exporting build on PageArea for the geometry and colours and on PageDrawing for the
 * contents, so a saved image looks the same whichever way it was asked for. The view, its document
 * and its page are looked up at the time of the call and are not kept here.
 */
#include "app/LayoutViewPrinter.h"

#include "app/PondrelView.h"
#include "app/PrintServices.h"
#include "app/ViewImageExport.h"
#include "document/AppServices.h"
#include "document/PondrelDoc.h"
#include "model/KxEventDefine.h"
#include "model/KxParts.h"
#include "model/KxPartsContainer.h"
#include "platform/gdi/DeviceContext.h"
#include "ui/printer/PrintInfo.h"
#include "ui/printer/PrintLoop.h"

namespace {

// The casts cut towards zero and do not round: 10.9 becomes 10 and -0.5 becomes 0.
RECT TruncRect(const DRect& r)
{
    return RECT{static_cast<LONG>(r.left), static_cast<LONG>(r.top), static_cast<LONG>(r.right),
                static_cast<LONG>(r.bottom)};
}

} // namespace

LayoutViewPrinter::LayoutViewPrinter(CPondrelView& view) : ViewPrinter(view.m_printCounters), m_view(view) {}

CPondrelDoc* LayoutViewPrinter::GetPrintDocument() const
{
    return m_view.GetDocument();
}

bool LayoutViewPrinter::OnCommand(int id)
{
    // Redraw is the one command answered here; any other id goes to the print dispatcher of
    // ViewPrinter, whose RunPrint and RunExport overrides lead back to OnFilePrint and
    // OnSaveAsImage.
    if (id != kRedrawCommand)
        return OnPrintCommand(id);
    m_view.RedrawFromDocument();
    return true;
}

bool LayoutViewPrinter::OnUpdateCommand(int id, bool* enabled) const
{
    if (id != kRedrawCommand)
        return OnUpdatePrintCommand(id, enabled);
    *enabled = true;
    return true;
}

bool LayoutViewPrinter::OnFilePrint(int id)
{
    // Cleared before anything can return early, so a cancelled or failed preparation does not
    // leave the result of the previous job standing.
    SetLastCommandPrinted(false);
    CPrintInfo info;
    info.direct = id == kPrintDirectCommand;
    // The order counts: the printer named on the command line is put into info first, and when
    // that step fails PreparePrinting is not run at all.
    if (!TakeCommandLinePrinter(info, &m_view) || !PreparePrinting(info, &m_view, nullptr))
        return false;
    PrintLoop::Job job;
    job.title = JobTitle(m_view.GetDocument());
    job.mainWindow = GetPrintServices().GetMainWindow();
    // Any result other than Printed counts as not printed, both for the stored flag and for the
    // return value.
    const bool printed = PrintLoop::Run(*this, info, job) == PrintLoop::Result::Printed;
    SetLastCommandPrinted(printed);
    return printed;
}

void LayoutViewPrinter::OnPrint(platform::DeviceContext& dc, CPrintInfo&)
{
    m_view.DrawContents(dc);
}

ViewImageExport::Area LayoutViewPrinter::PageArea(const CPondrelDoc& doc, const CKxPartsContainer* page) const
{
    DPoint size;
    doc.GetPageSize(&size, page);
    ViewImageExport::Area area;
    area.width = static_cast<int>(size.x);
    area.height = static_cast<int>(size.y);
    area.rect = TruncRect(m_view.GetViewPageRect());
    area.deskColor = GetAppServices().GetDeskColor();
    area.context = &m_view.GetEvent();
    return area;
}

ViewImageExport::Draw LayoutViewPrinter::PageDrawing(CPondrelDoc& doc, CKxPartsContainer* page)
{
    // The drawing holds the document by reference and the page as a bare pointer, so it must run
    // while both still exist. The background goes down before DrawForView, which paints over it.
    return [this, &doc, page](platform::DeviceContext& dc) {
        // The page as it prints: no outline of the screen's page around it.
        doc.DrawLabelAreasAsPrinted(dc, page);
        if (CKxParts* background = page->GetBackground(); background && background->IsVisible())
            doc.DrawBackground(dc, page);
        doc.DrawForView(dc, &m_view);
    };
}

void LayoutViewPrinter::OnSaveAsImage()
{
    CPondrelDoc* doc = m_view.GetDocument();
    CKxPartsContainer* page = m_view.GetPage();
    if (!doc || !page)
        return;
    ViewImageExport::Run(&m_view, m_view.logicalDpiX(), m_view.logicalDpiY(), PageArea(*doc, page),
                         PageDrawing(*doc, page));
}

bool LayoutViewPrinter::SaveAsImage(const QString& path, int width, int height, int pageWidth, int pageHeight,
                                    const RECT& pageRect)
{
    CPondrelDoc* doc = m_view.GetDocument();
    CKxPartsContainer* page = m_view.GetPage();
    if (!doc || !page)
        return false;
    // PageArea is still called for the desk colour and the drawing context; the page size and
    // rectangle it works out are then replaced by the caller's.
    ViewImageExport::Area area = PageArea(*doc, page);
    area.width = pageWidth;
    area.height = pageHeight;
    area.rect = pageRect;
    return ViewImageExport::Save(&m_view, path, width, height, area, PageDrawing(*doc, page));
}
