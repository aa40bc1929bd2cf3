#pragma once

#include "platform/printer/PrinterSystem.h"
#include "print/BJPrinterInfo.h"
#include "print/EpsonDriverExt.h"

#include <string>
#include <string_view>

class CFormData;
class CPondrelDoc;
struct PrinterMetrics;

// Printer kinds: the standard road through the print system, or one of the two driver families
// reached through a driver extension. No driver of either family exists on this system (their
// extensions answer "not this family"), so the kind stays standard unless set by hand.
constexpr int PRINTER_KIND_STANDARD = 0;
constexpr int PRINTER_KIND_EPSON = 256;
constexpr int PRINTER_KIND_BJ = 512;

// The list of printers that print long (banner) paper, read from the current folder.
inline constexpr char kBannerListFile[] = "Banner.dat";

// "プリンタドライバから情報を取得できませんでした。"
inline constexpr char kNoPrinterInfoText[] =
    "\x83\x76\x83\x8A\x83\x93\x83\x5E\x83\x68\x83\x89\x83\x43\x83\x6F\x82\xA9\x82\xE7\x8F\xEE\x95\xF1\x82"
    "\xF0\x8E\xE6\x93\xBE\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81\x42";

// The printer paper code a form asks for: its paper kind through the code table, a user-size banner
// form 257 and any unknown kind 0.
int PrinterPaperCode(const CFormData& form);

// True when a line of the banner list at path names driverName (CP932) in its first of exactly two
// fields, letters compared without regard to case. A missing list or an empty name gives false.
bool IsBannerPrinterDriver(const std::string& path, std::string_view driverName);

// The printer state of the application: which printer kind prints, the printable area of the current
// printer in 0.1 mm, the printer names stored for documents and whether the current sheet needs
// long-paper printing. The application owns one and forwards its printer commands to it.
class PrinterState
{
public:
    explicit PrinterState(platform::PrinterSystem& system);
    PrinterState(const PrinterState&) = delete;
    PrinterState& operator=(const PrinterState&) = delete;

    // Reads the metrics of the current printer (reset: the system's default printer with its defaults
    // first) and brings the long-paper flag up to date. Without a printer the metrics stay as they were.
    void SetupPrinter(bool resetToDefaults);
    // Takes the metrics of a printer device context and marks them valid; the views hear of it (hint 1).
    void ReadPrinterMetrics(const platform::DeviceContext& dc);
    // The paper of the current printer in 0.1 mm; A4 when it cannot be told. Without a printer the
    // user is told so.
    void GetPrinterPaperSize(int& width, int& height);

    // True when dc is not a printer or "Config" "PrintDirect" is 0: parts then draw off-screen first.
    static bool IsPrintDirectOff(const platform::DeviceContext& dc);

    // Whether the current printer prints long paper: its driver is on the banner list.
    bool CheckBannerPrinter();
    // Whether the current sheet is a banner form longer than the current printer's paper.
    bool NeedsBannerPrint();
    void UpdateLongPaperFlag() { m_bLongPaper = NeedsBannerPrint(); }
    // Long paper on the Epson road with its extension in the roll-paper long mode.
    bool IsEpsonBannerPrint();

    // The printer kind for a printer picked in a print dialog; false when the same printer stays chosen.
    bool ApplyPrinterSelection(const platform::PrinterSetup& dialog);
    // Puts the document's paper and orientation into the dialog's printer (null: the current
    // printer) and reads the metrics again. False without a printer, or without a main window.
    bool RunPrintDialog(platform::PrinterSetup* dialog);
    // Selects the printer stored for the document and, once the main window exists, gives it the
    // document's paper.
    bool SelectDocumentPrinter();

    int GetPrinterKind() const { return m_nPrinterKind; }
    // The printer setup's OK hands its kind over; tests also force the two extension kinds with it.
    void SetPrinterKind(int kind) { m_nPrinterKind = kind; }
    CEpsonDriverExt& GetEpsonExt() { return m_epson; }
    CBJPrinterInfo& GetBJPrinterInfo() { return m_bj; }
    // Makes a printer device context for the current kind: through its extension, or the program's
    // printer for the standard kind. False when none can be made.
    bool CreatePrinterDC(platform::DeviceContext& dc);
    bool IsLongPaper() const { return m_bLongPaper; }
    bool AreMetricsValid() const { return m_bMetricsValid; }
    // The printable area in 0.1 mm; false while no metrics were read.
    bool GetPrinterMetrics(PrinterMetrics& out) const;
    int GetResolutionX() const { return m_nResolutionX; }
    int GetResolutionY() const { return m_nResolutionY; }
    // The settings handed to a driver extension, from the document's form.
    const std::string& GetDocumentPrinterDevice() const { return m_strDocumentDevice; }
    const std::string& GetDocumentPrinterDriver() const { return m_strDocumentDriver; }
    int GetExtensionSettings() const { return m_nExtensionSettings; }

    // Where the banner list is read from; the bare name, so the current folder, by default.
    void SetBannerListPath(std::string path) { m_bannerListPath = std::move(path); }

private:
    // Offers the printer to the two extensions in turn and takes the kind of the first that accepts
    // it, with the document's settings handed over; the standard kind when neither does.
    void ChooseExtension(const platform::PrinterSetup& printer);

    platform::PrinterSystem& m_system;
    CEpsonDriverExt m_epson;
    CBJPrinterInfo m_bj;
    int m_nPrinterKind = PRINTER_KIND_STANDARD;
    bool m_bMetricsValid = false;
    int m_nResolutionX = 0;
    int m_nResolutionY = 0;
    int m_nOffsetX = 0;
    int m_nOffsetY = 0;
    int m_nPrintableWidth = 0;
    int m_nPrintableHeight = 0;
    std::string m_strDocumentDevice;
    std::string m_strDocumentDriver;
    int m_nExtensionSettings = 0;
    bool m_bLongPaper = false;
    std::string m_bannerListPath = kBannerListFile;
};
