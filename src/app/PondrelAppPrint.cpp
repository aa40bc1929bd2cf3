// The application's part of printing: the printers the views print on, the printer state they use
// and printing from the command line.
#include "app/PondrelApp.h"

#include "app/MainFrame.h"
#include "app/ViewPrinter.h"
#include "document/PondrelDoc.h"
#include "ui/printer/QtPrintDevice.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>

std::unique_ptr<PrintDevice> CPondrelApp::MakeDefaultPrintDevice()
{
    return std::make_unique<QtPrintDevice>(m_printerSystem.GetPrinter());
}

std::string CPondrelApp::GetPrintToPrinter() const
{
    return m_commandLine.shellCommand == CommandLineInfo::FilePrintTo ? m_commandLine.printerName
                                                                      : std::string();
}

bool CPondrelApp::GetPrintCheck() const
{
    const CMainFrame* frame = GetMainFrame();
    return frame ? frame->GetPrintCheck() : true;
}

void CPondrelApp::ApplyPrinterSelection(PrintDevice& device)
{
    if (QPrinter* printer = device.GetQtPrinter())
        m_printerState.ApplyPrinterSelection(platform::QtPrinterSetup(*printer));
}

QWidget* CPondrelApp::GetMainWindow() const
{
    return GetMainWnd();
}

bool CPondrelApp::IsPrintOnly() const
{
    return m_commandLine.shellCommand == CommandLineInfo::FilePrint ||
           m_commandLine.shellCommand == CommandLineInfo::FilePrintTo;
}

int CPondrelApp::PrintFromCommandLine()
{
    CMainFrame* frame = GetMainFrame();
    const CPondrelDoc* doc = GetCurrentDocument();
    if (!frame || !doc)
        return 1;
    // Without a print queue the PDF writer prints: the named file's name with ".pdf" beside it (an
    // opened ".pv1" document has no path of its own).
    const QFileInfo path(QString::fromStdString(m_commandLine.fileName));
    m_strDirectOutput =
        QDir(path.path()).filePath(path.completeBaseName() + QStringLiteral(".pdf")).toStdString();
    frame->ExecuteCommand(ViewPrinter::kPrintDirectCommand);
    m_strDirectOutput.clear();
    return ViewPrinter::LastCommandPrinted() ? 0 : 1;
}
