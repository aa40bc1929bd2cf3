/*
 * Drives the Qt printer setup through the interfaces the program uses and measures the result in
 * 0.1 mm. Paper is applied to a setup, which then fills a device context, and sizes are worked out
 * from that context's capabilities rather than read back from the setup. Most tests use a printer
 * system fixed to the PDF writer, so their results do not depend on the printers installed; the
 * last one takes the real system and branches on what it finds.
 */
#include "ui/printer/QtPrinterSystem.h"

#include "document/SplitPrintInfo.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/math/MulDiv.h"
#include "print/PrinterState.h"
#include "support/RecordingAppServices.h"

#include <gtest/gtest.h>

#include <QPrinter>
#include <QPrinterInfo>

#include <string>

namespace {

using platform::PrinterPaper;

struct Size
{
    int width;
    int height;
    bool operator==(const Size&) const = default;
};

// Lets a failed comparison print both sizes in readable form.
std::ostream& operator<<(std::ostream& out, const Size& s)
{
    return out << s.width << " x " << s.height;
}

// The paper of a printer in 0.1 mm, as the printer state measures it.
Size PaperOf(const platform::PrinterSetup& printer)
{
    platform::DeviceContext dc;
    if (!printer.CreatePrinterDC(dc))
        return {0, 0};
    // An inch is 254 units, so pixels * 254 / dpi gives the size: 9921 pixels at 1200 dpi come to
    // 2099.9, rounded to 2100.
    return {platform::MulDiv(254, dc.GetDeviceCaps(PHYSICALWIDTH), dc.GetDeviceCaps(LOGPIXELSX)),
            platform::MulDiv(254, dc.GetDeviceCaps(PHYSICALHEIGHT), dc.GetDeviceCaps(LOGPIXELSY))};
}

// The program's printer system with the PDF writer as its printer, whatever printers this machine has.
class PdfPrinterSystem : public platform::PrinterSystem
{
public:
    // Does nothing, so a reset cannot swap the PDF writer for another printer or undo its paper.
    void ResetToDefaultPrinter() override {}
    platform::PrinterSetup* GetPrinterDefaults() override { return &setup; }
    void ShowWarning(const std::string& text) override { warnings.push_back(text); }

    // Must stay declared before setup, which is built from *printer; members are initialised in
    // order of declaration.
    std::unique_ptr<QPrinter> printer = platform::MakeSystemPrinter(QPrinterInfo());
    platform::QtPrinterSetup setup{*printer};
    std::vector<std::string> warnings;
};

TEST(QtPrinterSystemTest, PdfWriterStandsInAsAnA4PrinterWithoutMargins)
{
    PdfPrinterSystem system;
    EXPECT_EQ(system.printer->outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(system.setup.GetDeviceName(), "");
    EXPECT_EQ(system.setup.GetDriverName(), "");

    platform::DeviceContext dc;
    ASSERT_TRUE(system.setup.CreatePrinterDC(dc));
    EXPECT_TRUE(dc.IsPrinting());
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETX), 0);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETY), 0);
    // Equal printable and physical sizes, with zero offsets, mean the whole sheet can be printed
    // on.
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(PHYSICALWIDTH));
    EXPECT_EQ(dc.GetDeviceCaps(VERTRES), dc.GetDeviceCaps(PHYSICALHEIGHT));

    RecordingAppServices app;
    PrinterState state(system);
    state.SetupPrinter(true);
    PrinterMetrics metrics;
    ASSERT_TRUE(state.GetPrinterMetrics(metrics));
    EXPECT_EQ(metrics.offsetX, 0);
    EXPECT_EQ(metrics.offsetY, 0);
    EXPECT_EQ(metrics.printableWidth, 2100);
    EXPECT_EQ(metrics.printableHeight, 2970);
    int width = 0;
    int height = 0;
    state.GetPrinterPaperSize(width, height);
    EXPECT_EQ((Size{width, height}), (Size{2100, 2970}));
    EXPECT_FALSE(state.CheckBannerPrinter());
    EXPECT_TRUE(system.warnings.empty());
}

TEST(QtPrinterSystemTest, PaperAndOrientationReachThePrinter)
{
    struct Case
    {
        PrinterPaper paper;
        Size expected;
    };
    const int portrait = platform::DMORIENT_PORTRAIT;
    const int landscape = platform::DMORIENT_LANDSCAPE;
    // The named codes come with 0 x 0, so their size follows from the code and orientation alone:
    // letter is 8.5 x 11 inches, 2159 x 2794. Codes 256, 257 and 259 bring their own size, which
    // is kept even where portrait is wider than high, as in the last case.
    const Case cases[] = {
        {{platform::DMPAPER_A3, portrait, 0, 0}, {2970, 4200}},
        {{platform::DMPAPER_A4, landscape, 0, 0}, {2970, 2100}},
        {{platform::DMPAPER_B4, portrait, 0, 0}, {2570, 3640}},
        {{platform::DMPAPER_B5, landscape, 0, 0}, {2570, 1820}},
        {{platform::DMPAPER_A5, portrait, 0, 0}, {1480, 2100}},
        {{platform::DMPAPER_LETTER, portrait, 0, 0}, {2159, 2794}},
        {{platform::DMPAPER_LEGAL, portrait, 0, 0}, {2159, 3556}},
        // Sheet sizes come out as the sheet lies, long banners included.
        {{257, portrait, 2100, 6000}, {2100, 6000}},
        {{257, landscape, 6000, 2100}, {6000, 2100}},
        {{256, portrait, 1000, 1480}, {1000, 1480}},
        {{259, landscape, 1480, 1000}, {1480, 1000}},
        {{256, portrait, 1480, 1000}, {1480, 1000}},
    };
    for (const Case& c : cases) {
        PdfPrinterSystem system;
        system.setup.ApplyPaper(c.paper);
        EXPECT_EQ(PaperOf(system.setup), c.expected) << "code " << c.paper.paperCode;
    }
}

TEST(QtPrinterSystemTest, PaperCodeZeroKeepsThePaperAndTurnsIt)
{
    PdfPrinterSystem system;
    system.setup.ApplyPaper({platform::DMPAPER_A3, platform::DMORIENT_PORTRAIT, 0, 0});
    // Code 0 with no size leaves A3 in place and changes just the orientation, so 2970 x 4200
    // becomes 4200 x 2970.
    system.setup.ApplyPaper({0, platform::DMORIENT_LANDSCAPE, 0, 0});
    EXPECT_EQ(PaperOf(system.setup), (Size{4200, 2970}));
}

TEST(QtPrinterSystemTest, ProgramPrinterIsTheDefaultPrinterOrThePdfWriter)
{
    platform::QtPrinterSystem system;
    platform::PrinterSetup* printer = system.GetPrinterDefaults();
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(system.GetPrinterDefaults(), printer); // made once
    platform::DeviceContext dc;
    EXPECT_TRUE(printer->CreatePrinterDC(dc));

    // Without an installed printer the PDF writer must show up here too: an empty name, A4 and no
    // margin. Otherwise only a name is required, as paper and margins depend on the machine.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        EXPECT_EQ(printer->GetDeviceName(), "");
        EXPECT_EQ(PaperOf(*printer), (Size{2100, 2970}));
        EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETX), 0);
    } else {
        EXPECT_FALSE(printer->GetDeviceName().empty());
    }

    // The setting up of the program's printer is shared with whoever asks for it next.
    printer->ApplyPaper({platform::DMPAPER_A4, platform::DMORIENT_LANDSCAPE, 0, 0});
    // The paper was applied through the interface pointer, yet GetPrinter shows it, so both reach
    // the same settings. The reset then has to bring back portrait, which proves something only
    // because landscape was set first.
    EXPECT_EQ(system.GetPrinter().pageLayout().orientation(), QPageLayout::Landscape);
    system.ResetToDefaultPrinter();
    EXPECT_EQ(system.GetPrinter().pageLayout().orientation(), QPageLayout::Portrait);
}

} // namespace
