#pragma once

#include "platform/printer/PrinterOptionSource.h"
#include "platform/printer/PrinterSystem.h"

#include <memory>

class QPrinter;
class QPrinterInfo;

namespace platform {

// A printer of the print system (CUPS) or the PDF writer, as a print dialog holds it. The printer
// is not owned.
class QtPrinterSetup : public PrinterSetup
{
public:
    explicit QtPrinterSetup(QPrinter& printer) : m_printer(printer) {}

    std::string GetDeviceName() const override;
    std::string GetDriverName() const override;
    void ApplyPaper(const PrinterPaper& paper) override;
    bool CreatePrinterDC(DeviceContext& dc) const override;
    PrinterPaper GetPaper() const override;
    // A printer of the print system takes the options with its jobs; the PDF writer has none.
    void SetJobOptions(const JobOptions& options) override;
    bool TakeSettingsOf(const PrinterSetup& other) override;

    QPrinter& GetPrinter() const { return m_printer; }

private:
    QPrinter& m_printer;
};

// The program's printer on Qt's print support. Without any printer of the print system the PDF
// writer stands in as the default printer: A4 portrait, the whole paper printable.
class QtPrinterSystem : public PrinterSystem
{
public:
    // Printers and their options come from source, CUPS when none is given.
    explicit QtPrinterSystem(std::unique_ptr<PrinterOptionSource> source = nullptr);
    ~QtPrinterSystem() override;
    QtPrinterSystem(const QtPrinterSystem&) = delete;
    QtPrinterSystem& operator=(const QtPrinterSystem&) = delete;

    void ResetToDefaultPrinter() override;
    PrinterSetup* GetPrinterDefaults() override;
    void ShowWarning(const std::string& text) override;
    bool SelectPrinter(const std::string& name) override;
    PrinterOptionSource* GetOptionSource() override { return m_source.get(); }

    // The program's printer for the print dialogs and print jobs; made on first use.
    QPrinter& GetPrinter();

private:
    void TakePrinter(std::unique_ptr<QPrinter> printer);

    std::unique_ptr<PrinterOptionSource> m_source;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QtPrinterSetup> m_setup;
};

// A printer for the given printer of the print system with its default page settings; for a null
// printer (or one Qt cannot use) the PDF writer on A4 without margins.
std::unique_ptr<QPrinter> MakeSystemPrinter(const QPrinterInfo& info);

} // namespace platform
