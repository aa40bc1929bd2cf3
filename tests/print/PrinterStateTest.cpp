/*
 * Checks the printer state that sits between the current document, the printer system and the
 * views. Fakes stand in for the printer and its system; they hand out device figures set by the
 * test and record papers, resets and warnings. SetupPrinter reads the device into metrics, which
 * together with the document's form and the banner list decide on long paper. Choosing a printer
 * or running the dialog pushes the form's paper to a printer and may read the metrics anew.
 * Lengths are tenths of a millimetre, while the device figures are dots.
 */
#include "print/PrinterState.h"

#include "document/PondrelDoc.h"
#include "document/SplitPrintInfo.h"
#include "platform/cp932/Cp932.h"
#include "platform/files/Files.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/profile/Profile.h"
#include "support/RecordingAppServices.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// A printer whose capabilities the test sets, in device units.
class FakePrinter : public platform::PrinterSetup
{
public:
    std::string GetDeviceName() const override { return device; }
    std::string GetDriverName() const override { return driver; }
    // Only records the paper; the figures handed out by CreatePrinterDC do not follow it.
    void ApplyPaper(const platform::PrinterPaper& paper) override { applied.push_back(paper); }
    bool CreatePrinterDC(platform::DeviceContext& dc) const override
    {
        // Leaves the context untouched and reports failure, as for a printer that gives no device.
        if (!canMakeDevice)
            return false;
        dc.SetDeviceCaps(LOGPIXELSX, dpiX);
        dc.SetDeviceCaps(LOGPIXELSY, dpiY);
        dc.SetDeviceCaps(PHYSICALOFFSETX, offsetX);
        dc.SetDeviceCaps(PHYSICALOFFSETY, offsetY);
        dc.SetDeviceCaps(HORZRES, printableWidth);
        dc.SetDeviceCaps(VERTRES, printableHeight);
        dc.SetDeviceCaps(PHYSICALWIDTH, paperWidth);
        dc.SetDeviceCaps(PHYSICALHEIGHT, paperHeight);
        // Marks the context as a printer's, which IsPrintDirectOff looks at.
        dc.SetPrinting(true);
        return true;
    }

    std::string device = "Office";
    std::string driver = "Maker Roll 100";
    bool canMakeDevice = true;
    // At 254 dots per inch a device unit is 0.1 mm: A4 without margins.
    int dpiX = 254;
    int dpiY = 254;
    int offsetX = 0;
    int offsetY = 0;
    int printableWidth = 2100;
    int printableHeight = 2970;
    int paperWidth = 2100;
    int paperHeight = 2970;
    std::vector<platform::PrinterPaper> applied;
};

// Owns one printer and can hide it: with hasPrinter off the callers get a null pointer instead of
// a setup.
class FakePrinterSystem : public platform::PrinterSystem
{
public:
    void ResetToDefaultPrinter() override { ++resets; }
    platform::PrinterSetup* GetPrinterDefaults() override { return hasPrinter ? &printer : nullptr; }
    void ShowWarning(const std::string& text) override { warnings.push_back(text); }

    FakePrinter printer;
    bool hasPrinter = true;
    int resets = 0;
    std::vector<std::string> warnings;
};

class PrinterStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Settings go to a file in the temporary folder, so tests that write values do not touch
        // the user's own and start without them.
        platform::SetAppProfile(
            std::make_unique<platform::Profile>(QString::fromStdString(path("settings.ini"))));
        // Upper case on purpose: the fake's driver is "Maker Roll 100", so each banner test also
        // relies on matching without regard to case.
        writeBannerList({"MAKER ROLL 100,1"});
        state.SetBannerListPath(path("Banner.dat"));
    }
    // Runs before the members are destroyed, so the profile is let go while its folder still
    // exists.
    void TearDown() override { platform::SetAppProfile(nullptr); }

    std::string path(const char* name) const { return platform::JoinPath(m_dir.path().toStdString(), name); }

    // Lines are CP932 bytes.
    void writeBannerList(const std::vector<std::string>& lines) const
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        ASSERT_TRUE(platform::WriteWholeFileAtomically(path("Banner.dat"), text));
    }

    // A document with a banner form of the given sheet size made current.
    CPondrelDoc& bannerDocument(double width, double height, int orientation = 1)
    {
        // Replaces the document of an earlier call, so a reference from that call must not be used
        // any more.
        m_doc = std::make_unique<CPondrelDoc>();
        m_doc->m_formData.m_nPaperCode = 0;
        m_doc->m_formData.m_nBanner = 1;
        m_doc->m_formData.m_dSheetWidth = width;
        m_doc->m_formData.m_dSheetHeight = height;
        m_doc->m_nOrientation = orientation;
        app.sheets.SetCurrentDocument(m_doc.get());
        return *m_doc;
    }

    // Counts the recorded calls since the start of the test, not since the last look.
    int viewUpdates() const
    {
        const std::vector<std::string> names = app.callNames();
        return static_cast<int>(std::count(names.begin(), names.end(), "UpdateAllViews"));
    }

    RecordingAppServices app;
    // Declared before state, which is built from it and keeps using it.
    FakePrinterSystem system;
    PrinterState state{system};

private:
    QTemporaryDir m_dir;
    std::unique_ptr<CPondrelDoc> m_doc;
};

TEST(PrinterPaperCodeTest, FormPaperKindsGivePrinterPaperCodes)
{
    struct Case
    {
        int kind;
        int banner;
        int code;
    };
    // The banner flag matters for kind 0 alone, where it turns 256 into 257; kind 2 gives 9 either
    // way. Kinds outside 0 to 10 give 0, with or without the flag.
    const Case cases[] = {
        {0, 0, 256}, {0, 1, 257}, {1, 0, 8},   {2, 0, 9}, {2, 1, 9},  {3, 0, 11}, {4, 0, 12}, {5, 0, 13},
        {6, 0, 259}, {7, 0, 260}, {8, 0, 261}, {9, 0, 1}, {10, 0, 5}, {11, 0, 0}, {-1, 0, 0}, {-1, 1, 0},
    };
    for (const Case& c : cases) {
        CFormData form;
        form.m_nPaperCode = c.kind;
        form.m_nBanner = c.banner;
        EXPECT_EQ(PrinterPaperCode(form), c.code) << "kind " << c.kind << " banner " << c.banner;
    }
}

TEST_F(PrinterStateTest, BannerListMatchesTheFirstOfTwoFieldsWithoutRegardToCase)
{
    // A line counts when it has exactly two fields; the second may be 0 and still match. Blanks
    // around the line and the quotes are removed, and a comma inside quotes belongs to the name.
    writeBannerList({
        "Maker Wide 9000,1", "  \"Roll, Printer X\",0  ", "Three,Fields,Here", "OneField",
        "\x83\x41\x83\x43,1", // アイ: trail byte 0x41 is the code of 'A'
    });
    struct Case
    {
        std::string driver;
        bool banner;
    };
    // The whole name must match: a shorter name fails, and so does a trailing blank, which is not
    // trimmed from the driver.
    const Case cases[] = {
        {"maker wide 9000", true},
        {"MAKER WIDE 9000", true},
        {"Maker Wide 900", false},
        {"Maker Wide 9000 ", false},
        {"Roll, Printer X", true},
        {"Roll", false},
        {"Three", false},
        {"OneField", false},
        {"\x83\x41\x83\x43", true},
        {"\x83\x61\x83\x43", false}, // ヂイ: a trail byte is no letter to fold
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsBannerPrinterDriver(path("Banner.dat"), c.driver), c.banner) << c.driver;
    EXPECT_FALSE(IsBannerPrinterDriver(path("missing.dat"), "Maker Wide 9000"));
}

TEST_F(PrinterStateTest, BannerPrinterIsTheCurrentPrintersDriverOnTheList)
{
    EXPECT_TRUE(state.CheckBannerPrinter());
    system.printer.driver = "Maker Flat 1";
    EXPECT_FALSE(state.CheckBannerPrinter());
    system.printer.driver.clear(); // e.g. the PDF writer
    EXPECT_FALSE(state.CheckBannerPrinter());

    system.printer.driver = "Maker Roll 100";
    // The driver name would match again, so the false comes from the missing printer alone.
    system.hasPrinter = false;
    EXPECT_FALSE(state.CheckBannerPrinter());
    system.hasPrinter = true;
    state.SetBannerListPath(path("missing.dat"));
    EXPECT_FALSE(state.CheckBannerPrinter());
}

TEST_F(PrinterStateTest, MetricsAreTheDevicesPrintableAreaInTenthsOfAMillimetre)
{
    // Dots become tenths of a millimetre by dots * 254 / dpi, rounded to the nearest: 100 * 254 /
    // 600 = 42.3 gives 42, and 60 * 254 / 300 = 50.8 gives 51. Different values for x and y would
    // reveal a mix-up of the two.
    FakePrinter& p = system.printer;
    p.dpiX = 600;
    p.dpiY = 300;
    p.offsetX = 100;          // 42.3
    p.offsetY = 60;           // 50.8
    p.printableWidth = 4761;  // 2015.4
    p.printableHeight = 3385; // 2865.9

    PrinterMetrics metrics;
    // There are no metrics until a first setup has reached a device.
    EXPECT_FALSE(state.GetPrinterMetrics(metrics));
    // The argument asks for a reset to the default printer first; with false, as further down, the
    // reset count stays at 1.
    state.SetupPrinter(true);
    EXPECT_EQ(system.resets, 1);
    ASSERT_TRUE(state.GetPrinterMetrics(metrics));
    EXPECT_EQ(metrics.offsetX, 42);
    EXPECT_EQ(metrics.offsetY, 51);
    EXPECT_EQ(metrics.printableWidth, 2015);
    EXPECT_EQ(metrics.printableHeight, 2866);
    EXPECT_EQ(state.GetResolutionX(), 600);
    EXPECT_EQ(state.GetResolutionY(), 300);

    // Without a device the metrics stay, and nobody is told.
    p.canMakeDevice = false;
    p.dpiX = 1200;
    state.SetupPrinter(false);
    EXPECT_EQ(system.resets, 1);
    ASSERT_TRUE(state.GetPrinterMetrics(metrics));
    EXPECT_EQ(metrics.printableWidth, 2015);
    EXPECT_TRUE(system.warnings.empty());
}

TEST_F(PrinterStateTest, ViewsHearOfNewMetricsOnlyWhenThereIsADocument)
{
    state.SetupPrinter(false);
    EXPECT_EQ(viewUpdates(), 0);
    bannerDocument(2100, 2970);
    // The earlier setup had no document and so told nobody, which is why one update is expected
    // and not two.
    state.SetupPrinter(false);
    EXPECT_EQ(viewUpdates(), 1);
    EXPECT_EQ(app.lastHint, 1);
}

TEST_F(PrinterStateTest, PaperSizeComesFromTheDeviceOrIsA4)
{
    FakePrinter& p = system.printer;
    p.dpiX = 600;
    p.dpiY = 600;
    // 6074 * 254 / 600 = 2571.3 and 8598 * 254 / 600 = 3639.8, rounded to 2571 and 3640. No setup
    // comes first, because the paper size is asked of the device directly.
    p.paperWidth = 6074; // B4 at 600 dpi
    p.paperHeight = 8598;
    int width = 0;
    int height = 0;
    state.GetPrinterPaperSize(width, height);
    EXPECT_EQ(width, 2571);
    EXPECT_EQ(height, 3640);

    // A device that cannot tell its paper: A4, quietly.
    p.paperWidth = 0;
    state.GetPrinterPaperSize(width, height);
    EXPECT_EQ(width, 2100);
    EXPECT_EQ(height, 2970);
    EXPECT_TRUE(system.warnings.empty());

    // No device at all: A4, and the user is told.
    p.canMakeDevice = false;
    state.GetPrinterPaperSize(width, height);
    EXPECT_EQ(width, 2100);
    EXPECT_EQ(height, 2970);
    system.hasPrinter = false;
    state.GetPrinterPaperSize(width, height);
    EXPECT_EQ(width, 2100);
    // One warning for the printer without a device and one for no printer at all. The texts are
    // CP932 and are converted for the comparison.
    ASSERT_EQ(system.warnings.size(), 2u);
    EXPECT_EQ(platform::ToUtf8(system.warnings[0]), "プリンタドライバから情報を取得できませんでした。");
}

TEST_F(PrinterStateTest, BannerSheetNeedsLongPaperOnlyWhenAWholeUnitLongerThanThePaper)
{
    struct Case
    {
        double width;
        double height;
        int orientation;
        bool longPaper;
    };
    // The fractions are cut off before comparing: 2970.9 counts as 2970, which is not longer than
    // 2970, while 2971 is. Orientation 1 looks at the height against 2970 and orientation 0 at the
    // width against 2100, so a height of 9000 does not matter there.
    const Case cases[] = {
        {2100, 2971, 1, true}, {2100, 2970.9, 1, false}, {2100, 2970, 1, false},
        {2100, 9000, 1, true}, {2101, 2970, 0, true},    {2100.9, 9000, 0, false},
    };
    state.SetupPrinter(false);
    for (const Case& c : cases) {
        bannerDocument(c.width, c.height, c.orientation);
        EXPECT_EQ(state.NeedsBannerPrint(), c.longPaper) << c.width << " x " << c.height;
        // IsLongPaper returns a stored flag, whereas NeedsBannerPrint works its answer out on the
        // spot. A changed document reaches the flag only through an update such as this one.
        state.UpdateLongPaperFlag();
        EXPECT_EQ(state.IsLongPaper(), c.longPaper);
    }
    EXPECT_FALSE(state.IsEpsonBannerPrint());
}

TEST_F(PrinterStateTest, LongPaperNeedsABannerFormABannerPrinterAndMetrics)
{
    CPondrelDoc& doc = bannerDocument(2100, 6000);
    EXPECT_FALSE(state.NeedsBannerPrint()); // no metrics yet
    // Setup supplies the missing metrics and also updates the flag, so no separate update is
    // needed.
    state.SetupPrinter(false);
    EXPECT_TRUE(state.IsLongPaper());

    // From here one condition at a time is taken away, the others being restored, so each false
    // has a single cause.
    doc.m_formData.m_nBanner = 0;
    EXPECT_FALSE(state.NeedsBannerPrint());
    doc.m_formData.m_nBanner = 1;
    system.printer.driver = "Maker Flat 1";
    EXPECT_FALSE(state.NeedsBannerPrint());
    system.printer.driver = "Maker Roll 100";
    app.sheets.SetCurrentDocument(nullptr);
    EXPECT_FALSE(state.NeedsBannerPrint());
}

TEST_F(PrinterStateTest, PrintDialogGetsTheDocumentsPaperAndOrientation)
{
    CPondrelDoc& doc = bannerDocument(2100.7, 6000.2);
    // A printer apart from the system's own, to show which of the two receives the paper.
    FakePrinter dialog;
    ASSERT_TRUE(state.RunPrintDialog(&dialog));
    ASSERT_EQ(dialog.applied.size(), 1u);
    // The sheet of 2100.7 by 6000.2 arrives as 2100 by 6000, cut off and not rounded. Code 257 is
    // that of kind 0 with the banner flag.
    EXPECT_EQ(dialog.applied[0], (platform::PrinterPaper{257, platform::DMORIENT_PORTRAIT, 2100, 6000}));
    EXPECT_TRUE(system.printer.applied.empty());
    EXPECT_TRUE(state.AreMetricsValid()); // read again afterwards

    // Without a dialog the program's own printer takes it.
    doc.m_formData.m_nPaperCode = 2;
    doc.m_formData.m_nBanner = 0;
    doc.m_formData.m_dSheetWidth = 2970;
    doc.m_formData.m_dSheetHeight = 2100;
    doc.m_nOrientation = 0;
    // Width and height are passed on as the form has them, 2970 by 2100; orientation 0 only sets
    // the landscape mark and does not swap them.
    ASSERT_TRUE(state.RunPrintDialog(nullptr));
    ASSERT_EQ(system.printer.applied.size(), 1u);
    EXPECT_EQ(system.printer.applied[0],
              (platform::PrinterPaper{platform::DMPAPER_A4, platform::DMORIENT_LANDSCAPE, 2970, 2100}));
}

TEST_F(PrinterStateTest, PrintDialogNeedsAPrinterAndTheMainWindow)
{
    bannerDocument(2100, 6000);
    app.mainWindow = false;
    EXPECT_FALSE(state.RunPrintDialog(nullptr));
    app.mainWindow = true;
    system.hasPrinter = false;
    EXPECT_FALSE(state.RunPrintDialog(nullptr));
    // Both refusals come before any effect: no paper is applied and no metrics are read.
    EXPECT_TRUE(system.printer.applied.empty());
    EXPECT_FALSE(state.AreMetricsValid());
}

TEST_F(PrinterStateTest, DocumentPrinterTakesTheFormsSettingsAndPaper)
{
    CPondrelDoc& doc = bannerDocument(2100, 6000);
    doc.m_formData.m_strMediaE = "101";
    doc.m_formData.m_strMediaC = "202";

    // Without a main window the names are taken from the form, but the printer does not get its
    // paper yet.
    app.mainWindow = false;
    EXPECT_TRUE(state.SelectDocumentPrinter());
    EXPECT_EQ(state.GetDocumentPrinterDevice(), "101");
    EXPECT_EQ(state.GetDocumentPrinterDriver(), "202");
    EXPECT_EQ(state.GetPrinterKind(), PRINTER_KIND_STANDARD);
    EXPECT_TRUE(system.printer.applied.empty());

    app.mainWindow = true;
    EXPECT_TRUE(state.SelectDocumentPrinter());
    ASSERT_EQ(system.printer.applied.size(), 1u);
    EXPECT_EQ(system.printer.applied[0].paperCode, 257);
    // The selection has read the metrics as well, without a call to SetupPrinter by the test.
    EXPECT_TRUE(state.IsLongPaper());

    // A picked printer keeps the standard kind here.
    FakePrinter picked;
    EXPECT_TRUE(state.ApplyPrinterSelection(picked));
    EXPECT_EQ(state.GetPrinterKind(), PRINTER_KIND_STANDARD);

    system.hasPrinter = false;
    EXPECT_TRUE(state.SelectDocumentPrinter());
    // With no printer the selection still succeeds, and the count of 1 is the paper from before.
    EXPECT_EQ(system.printer.applied.size(), 1u);
}

TEST_F(PrinterStateTest, DirectPrintingIsOffExceptOnPrintersWithPrintDirectSet)
{
    struct Case
    {
        bool printing;
        std::optional<int> printDirect;
        bool off;
    };
    const Case cases[] = {
        {false, std::nullopt, true},
        {false, 1, true},
        {true, std::nullopt, true},
        {true, 0, true},
        {true, 1, false},
        {true, 2, false},
    };
    for (const Case& c : cases) {
        // Clears the value of the case before, so that an empty setting means missing and not left
        // over.
        platform::AppProfile().DeleteProfileValue("Config", "PrintDirect");
        if (c.printDirect)
            platform::AppProfile().WriteProfileInt("Config", "PrintDirect", *c.printDirect);
        platform::DeviceContext dc;
        dc.SetPrinting(c.printing);
        // Off unless the context is a printer's and the value is set and not 0; 2 works like 1.
        EXPECT_EQ(PrinterState::IsPrintDirectOff(dc), c.off)
            << c.printing << " " << c.printDirect.value_or(-1);
    }
}

TEST_F(PrinterStateTest, PrintResolutionIs800OnlyForSetting1)
{
    const std::pair<std::optional<int>, int> cases[] = {
        {std::nullopt, 400}, {0, 400}, {1, 800}, {2, 400}, {-1, 400},
    };
    for (const auto& [setting, dpi] : cases) {
        platform::AppProfile().DeleteProfileValue("Config", "PrintResolution");
        if (setting)
            platform::AppProfile().WriteProfileInt("Config", "PrintResolution", *setting);
        EXPECT_EQ(app.GetPrintResolution(), dpi) << setting.value_or(-99);
    }
}

// The driver-family kinds: no driver of either family exists here, so their extensions refuse every
// printer and a kind set by hand meets only their closed answers.
TEST_F(PrinterStateTest, EveryPrinterIsOfTheStandardKindEvenWithAFamilyName)
{
    for (const char* driver : {"EPSON PX-1 Series", "Canon BJ F900", "Maker Office 10"}) {
        system.printer.driver = driver;
        // Sets the kind by hand, so that the selection has something to turn back.
        state.SetPrinterKind(PRINTER_KIND_BJ);
        // The device name must differ from the empty one of the extension; equal names would leave
        // the kind as it is.
        system.printer.device = "Other";
        EXPECT_TRUE(state.ApplyPrinterSelection(system.printer)) << driver;
        EXPECT_EQ(state.GetPrinterKind(), PRINTER_KIND_STANDARD) << driver;
        state.SetPrinterKind(PRINTER_KIND_EPSON);
        // Taking the document's printer leads back to the standard kind too, just as picking one
        // does.
        EXPECT_TRUE(state.SelectDocumentPrinter());
        EXPECT_EQ(state.GetPrinterKind(), PRINTER_KIND_STANDARD) << driver;
    }
}

TEST_F(PrinterStateTest, AnExtensionKindKeepsItsPrinterWhenTheSameIsChosen)
{
    // A closed extension names no printer, as the PDF writer has none.
    system.printer.device.clear();
    for (int kind : {PRINTER_KIND_EPSON, PRINTER_KIND_BJ}) {
        state.SetPrinterKind(kind);
        // False means that nothing changed: the empty device name equals that of the extension, so
        // the printer counts as already chosen.
        EXPECT_FALSE(state.ApplyPrinterSelection(system.printer)) << kind;
        EXPECT_EQ(state.GetPrinterKind(), kind);
    }
}

TEST_F(PrinterStateTest, ExtensionKindsMakeNoDeviceAndLeaveTheStandardPrinterAlone)
{
    // Read under the standard kind, since no metrics could be gained once an extension kind is
    // set.
    state.SetupPrinter(false);
    PrinterMetrics before;
    ASSERT_TRUE(state.GetPrinterMetrics(before));
    CPondrelDoc& doc = bannerDocument(2100, 6000);
    for (int kind : {PRINTER_KIND_EPSON, PRINTER_KIND_BJ}) {
        SCOPED_TRACE(kind);
        state.SetPrinterKind(kind);
        // A width that would show up in the metrics if the standard printer were asked after all.
        system.printer.printableWidth = 1000;
        state.SetupPrinter(false);
        PrinterMetrics after;
        ASSERT_TRUE(state.GetPrinterMetrics(after));
        EXPECT_EQ(after.printableWidth, before.printableWidth) << "no device: the metrics stay";
        // Drops earlier warnings, so that exactly the one from the paper size query is compared
        // below.
        system.warnings.clear();
        int width = 0;
        int height = 0;
        state.GetPrinterPaperSize(width, height);
        EXPECT_EQ(width, 2100);
        EXPECT_EQ(height, 2970);
        EXPECT_EQ(system.warnings, std::vector<std::string>{kNoPrinterInfoText});
        ASSERT_TRUE(state.RunPrintDialog(nullptr));
        EXPECT_TRUE(system.printer.applied.empty()) << "the extension takes the paper";
        EXPECT_FALSE(state.IsEpsonBannerPrint());
        system.printer.printableWidth = 2100;
    }
    (void)doc;
}

} // namespace
