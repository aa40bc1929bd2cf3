/*
 * Runs the print option sheet with a single page over the request's document, and fills the result
 * only when the sheet is answered with 1; on each false return the result stays as it was.
 */
#include "print/dialogs/PrintOptionSheetRunnerImpl.h"

#include "document/PondrelDoc.h"
#include "print/dialogs/OptionPrint.h"
#include "print/dialogs/PrintSheet.h"
#include "ui/printer/QtPrinterSystem.h"

bool PrintOptionSheetRunnerImpl::RunPrintOptions(QWidget* parent, const PrintOptionRequest& request,
                                                 PrintOptionResult& result)
{
    if (!request.doc || !request.printer)
        return false;
    platform::QtPrinterSetup job(*request.printer);
    CPrintSheet sheet(m_printerState, parent);
    COptionPrint page(m_printerState, m_printers);
    page.m_pPrintDialog = &job;
    page.m_bCheckPaper = request.checkPaper ? 1 : 0;
    page.m_pDoc = request.doc;
    page.m_bShowSheetChoice = request.showSheetChoice ? 1 : 0;
    if (!page.CheckPrinterInfo())
        return false;
    sheet.AddPage(&page);
    const int answer = RunPrintOptionSheet(*request.doc, sheet);
    // The page is destroyed before the sheet, being declared after it, so it is taken out first.
    sheet.RemovePage(&page);
    if (answer != 1)
        return false;
    result.copies = page.m_nCopies;
    // Only the three choices mean something; anything else prints the current sheet.
    result.sheetChoice = page.m_nSheetChoice >= 0 && page.m_nSheetChoice <= 2 ? page.m_nSheetChoice : 1;
    return true;
}
