#pragma once

#include <string>
#include <utility>
#include <vector>

// The system's printers as the program sees them: a printer chosen in a print dialog with its page
// settings, and the program's own current printer. The windowing library implements this; the
// printer state is written against it alone so that it runs without a print system.
namespace platform {

class DeviceContext;
class PrinterOptionSource;

// Options that go with a print job to the print system, as (IPP attribute, value) pairs: the paper
// source and the printer's own settings chosen in the printer setup.
using JobOptions = std::vector<std::pair<std::string, std::string>>;

// Paper codes and orientations of a printer's page settings.
constexpr int DMORIENT_PORTRAIT = 1;
constexpr int DMORIENT_LANDSCAPE = 2;
constexpr int DMPAPER_LETTER = 1;
constexpr int DMPAPER_LEGAL = 5;
constexpr int DMPAPER_A3 = 8;
constexpr int DMPAPER_A4 = 9;
constexpr int DMPAPER_A5 = 11;
constexpr int DMPAPER_B4 = 12; // JIS B4
constexpr int DMPAPER_B5 = 13; // JIS B5
constexpr int DMPAPER_JAPANESE_POSTCARD = 43;
constexpr int DMPAPER_A2 = 66;
// Codes from here on are sizes of the sheet itself rather than named papers.
constexpr int DMPAPER_USER = 256;

// The paper asked of a printer. width and height (0.1 mm) are the sheet as it lies in the given
// orientation; they matter only for codes of DMPAPER_USER and above.
struct PrinterPaper
{
    int paperCode = DMPAPER_A4;
    int orientation = DMORIENT_PORTRAIT;
    int width = 0;
    int height = 0;

    bool operator==(const PrinterPaper&) const = default;
};

// One printer with its page settings, as a print dialog holds it. Names are CP932.
class PrinterSetup
{
public:
    virtual ~PrinterSetup() = default;

    // The printer's name; empty for the PDF writer.
    virtual std::string GetDeviceName() const = 0;
    // The printer's make and model as the print system reports it; empty when unknown.
    virtual std::string GetDriverName() const = 0;
    // Puts the paper and orientation into the page settings; the printer may adjust what it cannot
    // take.
    virtual void ApplyPaper(const PrinterPaper& paper) = 0;
    // Fills dc with the printer's capabilities as a printer device context (no drawing target):
    // LOGPIXELSX/Y; HORZRES/VERTRES, the printable area; PHYSICALOFFSETX/Y, where it starts on the
    // paper; PHYSICALWIDTH/HEIGHT, the paper; all in device units. False when no device can be made.
    virtual bool CreatePrinterDC(DeviceContext& dc) const = 0;
    // The paper of the page settings: a named paper's code, else DMPAPER_USER with the sheet's size;
    // code 0 when the printer cannot tell.
    virtual PrinterPaper GetPaper() const { return PrinterPaper{0, 0, 0, 0}; }
    // The options the printer's jobs carry.
    virtual void SetJobOptions(const JobOptions& options) { m_jobOptions = options; }
    const JobOptions& GetJobOptions() const { return m_jobOptions; }
    // This printer becomes a copy of other with its page settings and job options, as a print
    // dialog is filled from the program's printer; false when other is of a kind this one cannot copy.
    virtual bool TakeSettingsOf(const PrinterSetup& other)
    {
        (void)other;
        return false;
    }

private:
    JobOptions m_jobOptions;
};

class PrinterSystem
{
public:
    virtual ~PrinterSystem() = default;

    // The program's printer becomes the system's default printer with its default page settings.
    virtual void ResetToDefaultPrinter() = 0;
    // The program's printer, made from the system's default printer on first use. Its page settings
    // are the program's: changing them changes what the program prints with. Null when no printer
    // can be had at all.
    virtual PrinterSetup* GetPrinterDefaults() = 0;
    // A message box with a warning icon and an OK button; text is CP932.
    virtual void ShowWarning(const std::string& text) = 0;
    // The program's printer becomes the print system's printer of this name (UTF-8) with its default
    // page settings; the empty name is the PDF writer. False when no printer can be made of it.
    virtual bool SelectPrinter(const std::string& name)
    {
        (void)name;
        return false;
    }
    // Where the print system's printers and their options are read; null when there is none.
    virtual PrinterOptionSource* GetOptionSource() { return nullptr; }
};

} // namespace platform
