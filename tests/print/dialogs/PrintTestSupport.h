/*
 * Supplies fake printers and ready-made fixtures for the print dialog tests. FakePrinterSystem
 * owns the program's printer and the option source, and PrinterState works on that system, so a
 * test sets the fakes' public fields, runs a dialog and reads the same fields back.
 * PrintFixtureBase adds a settings file and the recording application, and SheetFixture puts a
 * print sheet and a separate job printer on top. The order of the members matters in both
 * fixtures, as later ones are built from earlier ones.
 */
#pragma once

#include "document/PondrelDoc.h"
#include "platform/cp932/Cp932.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/printer/PrinterOptionSource.h"
#include "platform/printer/PrinterSystem.h"
#include "platform/profile/Profile.h"
#include "print/PrinterState.h"
#include "print/dialogs/OptionPrint.h"
#include "print/dialogs/PrintSheet.h"
#include "support/RecordingAppServices.h"

#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace printtest {

// A printer whose paper and device the test sets; sizes in device units at 254 dpi, so 0.1 mm.
class FakePrinter : public platform::PrinterSetup
{
public:
    std::string GetDeviceName() const override { return device; }
    std::string GetDriverName() const override { return driver; }
    // The orientation is taken in every case, the rest just with a paper code. Code 0 with
    // landscape turns an A4 paper but keeps its code and its 2100 x 2970. The physical size used
    // for the device is not touched.
    void ApplyPaper(const platform::PrinterPaper& applied) override
    {
        paper.orientation = applied.orientation;
        if (applied.paperCode != 0)
            paper = applied;
        appliedPapers.push_back(applied);
    }
    bool CreatePrinterDC(platform::DeviceContext& dc) const override
    {
        // Counted before the check, so failed attempts are included.
        ++devicesMade;
        if (!canMakeDevice)
            return false;
        dc.SetDeviceCaps(LOGPIXELSX, 254);
        dc.SetDeviceCaps(LOGPIXELSY, 254);
        dc.SetDeviceCaps(PHYSICALOFFSETX, offsetX);
        dc.SetDeviceCaps(PHYSICALOFFSETY, offsetY);
        // The margin is taken off on both sides: 2100 - 2 * 30 = 2040 wide and 2970 - 2 * 50 =
        // 2870 high.
        dc.SetDeviceCaps(HORZRES, physicalWidth - 2 * offsetX);
        dc.SetDeviceCaps(VERTRES, physicalHeight - 2 * offsetY);
        dc.SetDeviceCaps(PHYSICALWIDTH, physicalWidth);
        dc.SetDeviceCaps(PHYSICALHEIGHT, physicalHeight);
        dc.SetPrinting(true);
        return true;
    }
    platform::PrinterPaper GetPaper() const override { return paper; }
    bool TakeSettingsOf(const platform::PrinterSetup& other) override
    {
        // Settings can be copied from another fake only; other printer classes are refused and
        // nothing changes.
        const auto* from = dynamic_cast<const FakePrinter*>(&other);
        if (!from)
            return false;
        // The count belongs to this object, so it is saved from the copy that overwrites all
        // fields.
        const int made = devicesMade;
        *this = *from;
        devicesMade = made;
        SetJobOptions(other.GetJobOptions());
        return true;
    }

    std::string device = "Office";
    std::string driver = "Maker Office 10";
    bool canMakeDevice = true;
    platform::PrinterPaper paper{platform::DMPAPER_A4, platform::DMORIENT_PORTRAIT, 2100, 2970};
    int physicalWidth = 2100;
    int physicalHeight = 2970;
    int offsetX = 30;
    int offsetY = 50;
    // Mutable because CreatePrinterDC, which counts here, is const.
    mutable int devicesMade = 0;
    std::vector<platform::PrinterPaper> appliedPapers;
};

class FakeOptionSource : public platform::PrinterOptionSource
{
public:
    std::vector<platform::PrinterDescription> ListPrinters() override { return printers; }
    std::vector<platform::PrinterChoice> GetChoices(const std::string& printer,
                                                    const std::string& option) override
    {
        // The key is the printer name, a slash and the option, as in "Photo/media". An option the
        // test did not fill in gives an empty list.
        const auto it = choices.find(printer + "/" + option);
        return it != choices.end() ? it->second : std::vector<platform::PrinterChoice>{};
    }
    std::string GetDefault(const std::string& printer, const std::string& option) override
    {
        const auto it = defaults.find(printer + "/" + option);
        return it != defaults.end() ? it->second : std::string();
    }

    std::vector<platform::PrinterDescription> printers;
    std::map<std::string, std::vector<platform::PrinterChoice>> choices;
    std::map<std::string, std::string> defaults;
};

// The program's printer among the fake printers: selecting one makes a fresh printer of that name
// with the paper size the test gave it.
class FakePrinterSystem : public platform::PrinterSystem
{
public:
    void ResetToDefaultPrinter() override {}
    // Points at the member itself, so the pointer stays good when another printer is selected.
    platform::PrinterSetup* GetPrinterDefaults() override { return hasPrinter ? &printer : nullptr; }
    void ShowWarning(const std::string& text) override { warnings.push_back(text); }
    bool SelectPrinter(const std::string& name) override
    {
        selected.push_back(name);
        // Assigned in place, which resets the paper, margins and applied papers of the printer
        // before. A name without an entry in paperSizes keeps the A4 size of a new fake.
        printer = FakePrinter();
        printer.device = name;
        const auto it = paperSizes.find(name);
        if (it != paperSizes.end()) {
            printer.physicalWidth = it->second.first;
            printer.physicalHeight = it->second.second;
        }
        return true;
    }
    platform::PrinterOptionSource* GetOptionSource() override { return &source; }

    FakePrinter printer;
    bool hasPrinter = true;
    FakeOptionSource source;
    std::map<std::string, std::pair<int, int>> paperSizes;
    std::vector<std::string> selected;
    std::vector<std::string> warnings;
};

// A plain A4 sheet of the standard sizes, upright.
inline void UseA4(CPondrelDoc& doc)
{
    doc.m_formData.m_strGroupName = platform::FromUnicode(QStringLiteral("定型"));
    doc.m_formData.m_nLayoutKind = FORMLAYOUT_PLAIN;
    doc.m_formData.m_nPaperCode = 2;
    doc.m_formData.m_dSheetWidth = 2100.0;
    doc.m_formData.m_dSheetHeight = 2970.0;
    doc.m_nOrientation = 1;
    // Comes last, so the pages are built from the paper and orientation set above.
    doc.RebuildPages(false);
}

// A settings file of its own and the recording application.
class PrintFixtureBase
{
public:
    PrintFixtureBase()
    {
        platform::SetAppProfile(
            std::make_unique<platform::Profile>(dir.path() + QStringLiteral("/settings.ini")));
    }
    // The destructor body runs before the members go, so the profile is released while its folder
    // still exists.
    ~PrintFixtureBase() { platform::SetAppProfile(nullptr); }

    QTemporaryDir dir;
    RecordingAppServices app;
    FakePrinterSystem system;
    // Declared after system, which it is constructed from.
    PrinterState state{system};
};

// A print sheet with its options page over an A4 document made current; the job's printer is a fake.
class SheetFixture : public PrintFixtureBase
{
public:
    SheetFixture()
    {
        UseA4(doc);
        // The sheet and its page reach the document both as the current one and through their own
        // pointers, so all of these name the same object.
        app.sheets.SetCurrentDocument(&doc);
        page.m_pDoc = &doc;
        page.m_pPrintDialog = &job;
        sheet.m_pDoc = &doc;
        sheet.AddPage(&page);
    }
    ~SheetFixture()
    {
        sheet.hide();
        // The page is declared after the sheet and so is destroyed first; it has to leave the
        // sheet before that.
        sheet.RemovePage(&page);
        // The application must let go of the document before it is destroyed.
        app.sheets.SetCurrentDocument(nullptr);
    }

    CPondrelDoc doc;
    // Separate from system.printer, so its device count tells about the job alone.
    FakePrinter job;
    CPrintSheet sheet{state};
    COptionPrint page{state, system};
};

} // namespace printtest
