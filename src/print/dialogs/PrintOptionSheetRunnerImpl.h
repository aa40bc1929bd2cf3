#pragma once

#include "ui/printer/PrintOptionSheetRunner.h"

class PrinterState;

namespace platform {
class PrinterSystem;
}

// The print option sheet behind the views' print preparation: the job's printer takes the program's
// printer, the sheet runs over the document, and after OK the copies and the sheet choice are handed
// back with the job's printer ready to print on.
class PrintOptionSheetRunnerImpl : public PrintOptionSheetRunner
{
public:
    PrintOptionSheetRunnerImpl(PrinterState& printerState, platform::PrinterSystem& printers)
        : m_printerState(printerState), m_printers(printers)
    {
    }

    bool RunPrintOptions(QWidget* parent, const PrintOptionRequest& request,
                         PrintOptionResult& result) override;

private:
    PrinterState& m_printerState;
    platform::PrinterSystem& m_printers;
};
