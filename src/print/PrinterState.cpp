/*
 * Chooses between three ways of printing, measures the chosen printer's page in 0.1 mm and works
 * out whether the current sheet needs long paper. The printer kind that ChooseExtension stores
 * steers later work: making a device context, applying paper and the banner check branch on it.
 * SetupPrinter is the common refresh: it reads the metrics from a fresh device context and then
 * recomputes the long-paper flag, which depends on those metrics being valid and on a current
 * document. Free functions turn a form's paper kind into a printer code and search the banner
 * list.
 */
#include "print/PrinterState.h"

#include "document/AppServices.h"
#include "document/PondrelDoc.h"
#include "document/SheetStore.h"
#include "document/SplitPrintInfo.h"
#include "platform/cp932/Cp932.h"
#include "platform/files/KxFile.h"
#include "platform/files/TextBuffFile.h"
#include "platform/files/TextUtils.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/geometry/Geometry.h"
#include "platform/math/MulDiv.h"
#include "platform/profile/Profile.h"

#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// A4 in 0.1 mm, the paper assumed when the printer cannot tell its own.
constexpr int kDefaultPaperWidth = 2100;
constexpr int kDefaultPaperHeight = 2970;
// The views redraw with this hint when the printable area changed.
constexpr long kHintPrinterMetrics = 1;
constexpr int kBannerReadBatchLines = 100;
// A banner list is a few lines; anything this large is not one.
constexpr std::uintmax_t kMaxBannerListBytes = std::uintmax_t{4} << 20;

CPondrelDoc* CurrentDocument()
{
    return GetAppServices().GetSheetStore().GetCurrentDocument();
}

// Device units to 0.1 mm at the given dots per inch.
int ToTenthMm(int deviceUnits, int dpi)
{
    // An inch is 254 tenths of a millimetre: 600 units at 300 dpi give 254 * 600 / 300 = 508, or
    // 50.8 mm. Callers must rule out a dpi of zero first.
    return platform::MulDiv(254, deviceUnits, dpi);
}

// The result is a view into the caller's text and lives no longer than that text. A text of blanks
// alone gives an empty view.
std::string_view Trim(std::string_view s)
{
    constexpr std::string_view blanks = " \t\r\n\v\f";
    const std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

unsigned char UpperAscii(unsigned char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// CP932 texts equal with single-byte letters compared without regard to case; the bytes of
// double-byte characters compare exactly (their trail bytes may look like letters).
bool EqualsNoCase(std::string_view a, std::string_view b)
{
    // Equal lengths are settled first, so the loop may index b with a's positions.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if (platform::IsLeadByte(ca)) {
            // A lead byte at the very end has no trail byte to compare and counts as a mismatch,
            // even when both texts end in the same byte.
            if (ca != cb || i + 1 >= a.size() || a[i + 1] != b[i + 1])
                return false;
            ++i;
            continue;
        }
        if (UpperAscii(ca) != UpperAscii(cb))
            return false;
    }
    return true;
}

} // namespace

int PrinterPaperCode(const CFormData& form)
{
    // The form's paper kind is the index, so the order of this table must not change. Kind 2 gives
    // A4; kind 11 lies past the last entry and gives 0.
    static constexpr int kCodes[] = {
        platform::DMPAPER_USER,
        platform::DMPAPER_A3,
        platform::DMPAPER_A4,
        platform::DMPAPER_A5,
        platform::DMPAPER_B4,
        platform::DMPAPER_B5,
        259,
        260,
        261,
        platform::DMPAPER_LETTER,
        platform::DMPAPER_LEGAL,
    };
    const int kind = form.m_nPaperCode;
    if (kind < 0 || kind >= static_cast<int>(std::size(kCodes)))
        return 0;
    // Only a user-size form looks at the banner flag; an A4 form with the flag set still gets the
    // A4 code.
    if (kind == 0 && form.m_nBanner != 0)
        return platform::DMPAPER_USER + 1;
    return kCodes[kind];
}

bool IsBannerPrinterDriver(const std::string& path, std::string_view driverName)
{
    if (driverName.empty())
        return false;
    // With the error_code overload a missing file is reported instead of thrown, and the size is
    // known before the whole file is read into memory.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaxBannerListBytes)
        return false;
    CTextBuffFile file(kBannerReadBatchLines);
    if (!file.ReadWhole(path.c_str()))
        return false;
    std::vector<std::string> fields;
    for (const std::string& line : file.GetLines()) {
        // Trimming the line takes off line ends and outer blanks before the split. The second
        // field must exist, but its contents are not looked at.
        if (SplitFields(fields, Trim(line), ",") == 2 && EqualsNoCase(fields[0], driverName))
            return true;
    }
    return false;
}

// Only a reference is kept, so the print system must outlive this object.
PrinterState::PrinterState(platform::PrinterSystem& system) : m_system(system) {}

void PrinterState::SetupPrinter(bool resetToDefaults)
{
    if (resetToDefaults)
        m_system.ResetToDefaultPrinter();
    platform::DeviceContext dc;
    if (CreatePrinterDC(dc))
        ReadPrinterMetrics(dc);
    // This comes after the metrics, because NeedsBannerPrint refuses while they are invalid. It
    // also runs when no device context could be made, as the flag depends on the document too.
    UpdateLongPaperFlag();
}

// An extension kind does not fall back to the standard printer: when its extension cannot make a
// context, the call fails.
bool PrinterState::CreatePrinterDC(platform::DeviceContext& dc)
{
    if (m_nPrinterKind == PRINTER_KIND_EPSON)
        return m_epson.CreatePrinterDC(dc);
    if (m_nPrinterKind == PRINTER_KIND_BJ)
        return m_bj.CreatePrinterDC(dc);
    const platform::PrinterSetup* printer = m_system.GetPrinterDefaults();
    return printer && printer->CreatePrinterDC(dc);
}

void PrinterState::ReadPrinterMetrics(const platform::DeviceContext& dc)
{
    const int dpiX = dc.GetDeviceCaps(LOGPIXELSX);
    const int dpiY = dc.GetDeviceCaps(LOGPIXELSY);
    // A device without a resolution measures nothing; the metrics it would give are meaningless.
    if (dpiX <= 0 || dpiY <= 0)
        return;
    // Both resolutions were checked before the first store, so the metrics are replaced as a set
    // or not at all.
    m_nResolutionX = dpiX;
    m_nResolutionY = dpiY;
    m_nOffsetX = ToTenthMm(dc.GetDeviceCaps(PHYSICALOFFSETX), dpiX);
    m_nOffsetY = ToTenthMm(dc.GetDeviceCaps(PHYSICALOFFSETY), dpiY);
    m_nPrintableWidth = ToTenthMm(dc.GetDeviceCaps(HORZRES), dpiX);
    m_nPrintableHeight = ToTenthMm(dc.GetDeviceCaps(VERTRES), dpiY);
    m_bMetricsValid = true;
    // The views are told last, when the fields they may read back are complete.
    if (CurrentDocument())
        GetAppServices().UpdateAllViews(nullptr, kHintPrinterMetrics, nullptr);
}

void PrinterState::GetPrinterPaperSize(int& width, int& height)
{
    // Setting A4 first means that each early return below leaves the caller with usable sizes.
    width = kDefaultPaperWidth;
    height = kDefaultPaperHeight;
    platform::DeviceContext dc;
    if (!CreatePrinterDC(dc)) {
        m_system.ShowWarning(kNoPrinterInfoText);
        return;
    }
    const int paperWidth = dc.GetDeviceCaps(PHYSICALWIDTH);
    const int paperHeight = dc.GetDeviceCaps(PHYSICALHEIGHT);
    const int dpiX = dc.GetDeviceCaps(LOGPIXELSX);
    const int dpiY = dc.GetDeviceCaps(LOGPIXELSY);
    if (paperWidth <= 0 || paperHeight <= 0 || dpiX <= 0 || dpiY <= 0)
        return;
    width = ToTenthMm(paperWidth, dpiX);
    height = ToTenthMm(paperHeight, dpiY);
}

bool PrinterState::IsPrintDirectOff(const platform::DeviceContext& dc)
{
    // A missing entry reads as 0, so direct printing has to be switched on in the profile.
    return !dc.IsPrinting() || platform::AppProfile().GetProfileInt("Config", "PrintDirect", 0) == 0;
}

// The Epson kind asks its extension for a roll-paper source instead of reading the list. The other
// kinds look up the print system's current driver, and the list file is read again on each call.
bool PrinterState::CheckBannerPrinter()
{
    if (m_nPrinterKind == PRINTER_KIND_EPSON)
        return m_epson.HasRollPaperSource() != 0;
    const platform::PrinterSetup* printer = m_system.GetPrinterDefaults();
    return printer && IsBannerPrinterDriver(m_bannerListPath, printer->GetDriverName());
}

bool PrinterState::NeedsBannerPrint()
{
    const CPondrelDoc* doc = CurrentDocument();
    // These tests come before the paper is measured, since measuring makes a device context and
    // may show the user a warning.
    if (!doc || doc->m_formData.m_nBanner == 0 || !CheckBannerPrinter() || !m_bMetricsValid)
        return false;
    int paperWidth = 0;
    int paperHeight = 0;
    GetPrinterPaperSize(paperWidth, paperHeight);
    const bool landscape = doc->m_nOrientation == 0;
    // Landscape compares widths, portrait heights. A portrait sheet of 2970.6 on paper of 2970 is
    // 0.6 over, which truncates to 0 and needs no banner; 2971 gives 1 and does.
    const double excess =
        landscape ? doc->m_formData.m_dSheetWidth - paperWidth : doc->m_formData.m_dSheetHeight - paperHeight;
    // Only a whole 0.1 mm beyond the paper counts.
    return std::trunc(excess) > 0.0;
}

bool PrinterState::IsEpsonBannerPrint()
{
    // The kind first: the banner need may measure the paper and warn when it cannot.
    if (m_nPrinterKind != PRINTER_KIND_EPSON || !m_bMetricsValid)
        return false;
    return NeedsBannerPrint() && CheckBannerPrinter() && m_epson.IsRollPaperLongMode() != 0;
}

// The standard kind has no such check and goes through the selection each time. The stored metrics
// are not read again here; SetupPrinter does that.
bool PrinterState::ApplyPrinterSelection(const platform::PrinterSetup& dialog)
{
    // An extension keeps its open printer when the same one is picked again.
    if (m_nPrinterKind == PRINTER_KIND_EPSON) {
        if (dialog.GetDeviceName() == m_epson.GetDeviceName())
            return false;
        m_epson.Close();
    } else if (m_nPrinterKind == PRINTER_KIND_BJ) {
        if (dialog.GetDeviceName() == m_bj.GetDeviceName())
            return false;
        m_bj.Close();
    }
    ChooseExtension(dialog);
    UpdateLongPaperFlag();
    return true;
}

// The Epson extension is asked first, so it wins a printer both would accept. The long-paper flag
// handed to it is the one worked out before this choice.
void PrinterState::ChooseExtension(const platform::PrinterSetup& printer)
{
    if (m_epson.OpenForPrintDialog(&printer, nullptr) != 0) {
        m_nPrinterKind = PRINTER_KIND_EPSON;
        m_epson.ApplySettings(m_nExtensionSettings, m_strDocumentDevice, m_bLongPaper ? 1 : 0);
        return;
    }
    if (m_bj.SelectPrinter(&printer, nullptr) != 0) {
        m_nPrinterKind = PRINTER_KIND_BJ;
        m_bj.ApplySettings(m_nExtensionSettings, m_strDocumentDriver);
        return;
    }
    m_nPrinterKind = PRINTER_KIND_STANDARD;
}

bool PrinterState::RunPrintDialog(platform::PrinterSetup* dialog)
{
    platform::PrinterSetup* printer = dialog ? dialog : m_system.GetPrinterDefaults();
    const CPondrelDoc* doc = CurrentDocument();
    if (!printer || !doc)
        return false;
    if (!GetAppServices().HasMainWindow())
        return false;
    // The document decides the paper: orientation 0 means landscape, anything else portrait, and
    // fractions of 0.1 mm are cut off the size.
    platform::PrinterPaper paper;
    paper.paperCode = PrinterPaperCode(doc->m_formData);
    paper.orientation = doc->m_nOrientation != 0 ? platform::DMORIENT_PORTRAIT : platform::DMORIENT_LANDSCAPE;
    DPoint size;
    doc->GetPaperSize(&size, false);
    paper.width = TruncToInt(size.x);
    paper.height = TruncToInt(size.y);
    if (m_nPrinterKind == PRINTER_KIND_EPSON)
        m_epson.ApplyPaper(paper.paperCode, paper.orientation, paper.width, paper.height);
    else if (m_nPrinterKind == PRINTER_KIND_BJ)
        m_bj.ApplyPaper(paper.paperCode, paper.orientation, paper.width, paper.height);
    else
        printer->ApplyPaper(paper);
    // The metrics depend on the paper just applied, so they are read after it. A reset here would
    // bring back the printer's defaults.
    SetupPrinter(false);
    return true;
}

bool PrinterState::SelectDocumentPrinter()
{
    m_nExtensionSettings = 0;
    // What the extensions are handed for the document: the form's media codes for the two kinds.
    const CPondrelDoc* doc = CurrentDocument();
    // Both strings must be filled before ChooseExtension, which passes them on. Without a document
    // they are emptied, so nothing from an earlier one remains.
    m_strDocumentDevice = doc ? doc->m_formData.m_strMediaE : std::string();
    m_strDocumentDriver = doc ? doc->m_formData.m_strMediaC : std::string();
    platform::PrinterSetup* printer = m_system.GetPrinterDefaults();
    if (!printer)
        return true;
    ChooseExtension(*printer);
    if (GetAppServices().HasMainWindow()) {
        RunPrintDialog(printer);
        UpdateLongPaperFlag();
    }
    return true;
}

bool PrinterState::GetPrinterMetrics(PrinterMetrics& out) const
{
    // On false the caller's structure is left untouched.
    if (!m_bMetricsValid)
        return false;
    out.offsetX = m_nOffsetX;
    out.offsetY = m_nOffsetY;
    out.printableWidth = m_nPrintableWidth;
    out.printableHeight = m_nPrintableHeight;
    return true;
}
