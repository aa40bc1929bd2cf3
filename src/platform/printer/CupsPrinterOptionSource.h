#pragma once

#include "platform/printer/PrinterOptionSource.h"

namespace platform {

// The printers and options of the CUPS server the environment names (CUPS_SERVER, else the local
// one). A server that cannot be reached has no printers.
class CupsPrinterOptionSource : public PrinterOptionSource
{
public:
    std::vector<PrinterDescription> ListPrinters() override;
    std::vector<PrinterChoice> GetChoices(const std::string& printer, const std::string& option) override;
    std::string GetDefault(const std::string& printer, const std::string& option) override;
};

} // namespace platform
