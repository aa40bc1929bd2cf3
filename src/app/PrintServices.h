#pragma once

#include "ui/printer/PrintDevice.h"

#include <memory>
#include <string>

class PrintOptionSheetRunner;
class QWidget;

// What the print roads of the two views need of the application: the printers, the option sheet, the
// printer state and the printing flag. The application installs itself; without it the built-in
// services have no printer at all. Tests install their own.
class PrintServices
{
public:
    virtual ~PrintServices() = default;

    // The program's printer for a job that chose none; null when there is none.
    virtual std::unique_ptr<PrintDevice> MakeDefaultPrintDevice() { return nullptr; }
    // The printer the command line names ("/pt"), empty without one, and the print system's printer
    // of that name (null when there is none).
    virtual std::string GetPrintToPrinter() const { return std::string(); }
    virtual std::unique_ptr<PrintDevice> MakeNamedPrintDevice(const std::string& name);
    // The file (UTF-8) a direct job on the PDF writer writes without asking; empty: the job asks.
    virtual std::string GetDirectOutputFile() const { return std::string(); }
    // The print option sheet; without one the print command that opens it is disabled.
    virtual PrintOptionSheetRunner* GetPrintOptionSheetRunner() const { return nullptr; }
    // The main frame's paper check (Config "PrintCheck").
    virtual bool GetPrintCheck() const { return true; }
    // The printer kind of the job's printer, and the printer state read again.
    virtual void ApplyPrinterSelection(PrintDevice& device) { (void)device; }
    virtual void SetupPrinter(bool resetToDefaults) { (void)resetToDefaults; }
    // The current sheet is printed as long paper; long paper in the Epson roll mode (never here).
    virtual bool IsLongPaper() const { return false; }
    virtual bool IsEpsonBannerPrint() const { return false; }
    // What parts read while a job draws.
    virtual void SetPrinting(bool printing) { (void)printing; }
    virtual QWidget* GetMainWindow() const { return nullptr; }
};

// The installed services, or the built-in ones.
PrintServices& GetPrintServices();
// Installs services (not owned; null restores the built-in ones) and returns the previous ones.
PrintServices* SetPrintServices(PrintServices* services);
