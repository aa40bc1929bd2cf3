/*
 * Carries a print job from the command to its end for the views, which supply the document and the
 * RunPrint and RunExport steps. PreparePrinting settles the device, page range and copies before
 * the job starts. The print loop then calls OnBeginPrinting, OnPrepareDC for the pages and
 * OnEndPrinting. The copies left and the view's label counters are the state that lasts from page
 * to page.
 */
#include "app/ViewPrinter.h"

#include "app/PrintServices.h"
#include "document/AppServices.h"
#include "document/PondrelDoc.h"
#include "document/SheetStore.h"
#include "document/SplitPrintInfo.h"
#include "platform/cp932/Cp932.h"
#include "ui/DialogOpeners.h"
#include "ui/printer/PrintInfo.h"
#include "ui/printer/PrintLoop.h"
#include "ui/printer/PrintOptionSheetRunner.h"
#include "ui/printer/PrintPageMapping.h"

#include <QFileInfo>
#include <QWidget>

#include <algorithm>

// One flag for all views; it stays false until a view reports success through
// SetLastCommandPrinted.
bool ViewPrinter::s_bLastCommandPrinted = false;

bool ViewPrinter::OnPrintCommand(int id)
{
    if (id != kPrintCommand && id != kPrintDirectCommand && id != kSaveAsImageCommand)
        return false;
    // A disabled command still counts as handled, so the caller does not look for another handler.
    // True therefore says nothing about whether anything was printed.
    if (!IsCommandEnabled(id))
        return true;
    if (id == kSaveAsImageCommand)
        RunExport();
    else
        RunPrint(id);
    return true;
}

bool ViewPrinter::OnUpdatePrintCommand(int id, bool* enabled)
{
    if (id != kPrintCommand && id != kPrintDirectCommand && id != kSaveAsImageCommand)
        return false;
    *enabled = IsCommandEnabled(id);
    return true;
}

bool ViewPrinter::IsCommandEnabled(int id)
{
    switch (id) {
    case kPrintCommand:
        return GetPrintServices().GetPrintOptionSheetRunner() != nullptr;
    case kSaveAsImageCommand:
        return DialogOpeners::CanSaveImage();
    // Direct printing is enabled without an option sheet, since PrepareJob tries the default
    // printer first.
    default:
        return true;
    }
}

int ViewPrinter::CountPrintPages() const
{
    const CPondrelDoc* doc = GetPrintDocument();
    if (!doc)
        return 1;
    PrinterMetrics metrics;
    GetAppServices().GetPrinterMetrics(metrics);
    return PrintPageMapping::CountPages(*doc, GetPrintServices().IsLongPaper(), metrics,
                                        GetAppServices().GetSplitPrintInfo());
}

// A sheet of three pages gets maxPage 4. The printing flag set here stays on until OnEndPrinting
// clears it.
void ViewPrinter::OnBeginPrinting(platform::DeviceContext&, CPrintInfo& info)
{
    // The extra page ends one run through the pages.
    info.maxPage = CountPrintPages() + 1;
    GetPrintServices().SetPrinting(true);
}

void ViewPrinter::OnPrepareDC(platform::DeviceContext& dc, CPrintInfo& info)
{
    CPondrelDoc* doc = GetPrintDocument();
    if (!doc) {
        info.continuePrinting = false;
        return;
    }
    // The copies are advanced first because that step may end the job; the mapping is set up only
    // while there is a page left to print.
    PrintPageMapping::AdvanceCopies(info, m_nCopiesLeft, m_counters, *doc);
    if (info.continuePrinting)
        PrintPageMapping::MapPage(dc, *doc, info, GetPrintServices().IsLongPaper());
}

void ViewPrinter::OnEndPrinting(platform::DeviceContext&, CPrintInfo&)
{
    GetPrintServices().SetPrinting(false);
    if (CPondrelDoc* doc = GetPrintDocument())
        doc->FlushRenderCaches();
}

bool ViewPrinter::TakeCommandLinePrinter(CPrintInfo& info, QWidget* parent)
{
    PrintServices& services = GetPrintServices();
    const std::string printer = services.GetPrintToPrinter();
    // True also covers having nothing to do: the device stays as it was and PrepareJob chooses
    // one.
    if (!info.direct || printer.empty())
        return true;
    info.device = services.MakeNamedPrintDevice(printer);
    if (info.device)
        return true;
    DialogOpeners::ShowMessage(parent, PrintLoop::StartFailedText());
    return false;
}

bool ViewPrinter::PreparePrinting(CPrintInfo& info, QWidget* parent, int* sheetChoice)
{
    // Reset first, so that a cancelled preparation does not leave the count of an earlier job
    // behind.
    m_nCopiesLeft = 1;
    PrintServices& services = GetPrintServices();
    int copies = 1;
    if (!PrepareJob(info, parent, &copies, sheetChoice)) {
        services.SetupPrinter(false);
        return false;
    }
    // The device is not null here, because PrepareJob returns true only when there is one.
    services.ApplyPrinterSelection(*info.device);
    services.SetupPrinter(false);
    // A printer that makes copies itself prints each page once; for any other the view runs
    // through the pages as many times.
    if (info.device->SupportsMultipleCopies()) {
        info.copies = copies;
        m_nCopiesLeft = 1;
    } else {
        info.copies = 1;
        m_nCopiesLeft = copies;
    }
    // The device's copies times the view's runs must equal the number asked for: three copies are
    // 3 x 1 or 1 x 3, while setting both to 3 would print nine.
    info.device->SetCopyCount(info.copies);
    return true;
}

bool ViewPrinter::PrepareJob(CPrintInfo& info, QWidget* parent, int* copies, int* sheetChoice)
{
    // Keeps the range from running backwards: a minimum of 1 with a maximum of 0 becomes 1 to 1.
    info.maxPage = std::max(info.maxPage, info.minPage);
    if (!info.direct)
        return RunOptionSheet(info, parent, copies, sheetChoice);
    // A device is already present when TakeCommandLinePrinter has set one, and it is kept. The
    // option sheet is the fallback when there is no default printer either.
    if (!info.device)
        info.device = GetPrintServices().MakeDefaultPrintDevice();
    if (!info.device && !RunOptionSheet(info, parent, copies, sheetChoice))
        return false;
    info.fromPage = info.minPage;
    info.toPage = info.maxPage;
    // A file name the caller has already given is left alone.
    if (info.device && info.device->PrintsToFile() && info.outputFile.isEmpty())
        info.outputFile = QString::fromStdString(GetPrintServices().GetDirectOutputFile());
    return info.device != nullptr;
}

bool ViewPrinter::RunOptionSheet(CPrintInfo& info, QWidget* parent, int* copies, int* sheetChoice)
{
    PrintServices& services = GetPrintServices();
    PrintOptionSheetRunner* runner = services.GetPrintOptionSheetRunner();
    if (!runner)
        return false;
    info.fromPage = info.minPage;
    info.toPage = info.maxPage;
    if (!info.device)
        info.device = services.MakeDefaultPrintDevice();
    PrintOptionRequest request;
    request.printer = info.device ? info.device->GetQtPrinter() : nullptr;
    request.checkPaper = services.GetPrintCheck();
    request.doc = GetPrintDocument();
    // The choice of sheets is offered when the caller can take the answer and there is more than
    // one sheet.
    request.showSheetChoice = sheetChoice && GetAppServices().GetSheetStore().GetSheetCount() > 1;
    PrintOptionResult result;
    // On cancel the copies and the sheet choice keep the caller's values. On acceptance the copies
    // are forced into range: 0 becomes 1 and 1500 becomes 999.
    if (!runner->RunPrintOptions(parent, request, result))
        return false;
    *copies = std::clamp(result.copies, 1, kMaxCopies);
    if (sheetChoice)
        *sheetChoice = result.sheetChoice >= 0 && result.sheetChoice <= 2 ? result.sheetChoice : 1;
    // Accepting the sheet is not enough; without a device the job is given up.
    return info.device != nullptr;
}

std::string ViewPrinter::JobTitle(const CPondrelDoc* doc)
{
    if (!doc) {
        const QWidget* window = GetPrintServices().GetMainWindow();
        return window ? platform::FromUnicode(window->windowTitle()) : std::string();
    }
    const std::string& path = doc->GetPathName();
    // Path and title are read as UTF-8 but the result leaves as CP932, so their bytes cannot be
    // passed on directly. Directories are dropped: "/tmp/a/b.dat" gives "b.dat".
    const QString title = path.empty() ? QString::fromStdString(doc->GetTitle())
                                       : QFileInfo(QString::fromStdString(path)).fileName();
    return platform::FromUnicode(title);
}
