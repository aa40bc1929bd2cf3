/*
 * Drives the printer setup dialog against two fake printers and checks what it shows, what OK
 * hands to the program's printer and what Cancel leaves alone. The fixture fills the option source
 * and the paper sizes first, then sets up the printer state, and each fixture test opens the
 * dialog on that. Choices made in the dialog reach system.printer on OK, where the tests read them
 * back as device, job options and paper. The last test swaps the fakes for the Qt printer system
 * with no print server to reach.
 */
#include "print/dialogs/PrintSetupDlg.h"

#include "document/SplitPrintInfo.h"
#include "print/dialogs/PrintTestSupport.h"
#include "print/dialogs/PrinterPropertiesDlg.h"
#include "support/ModalTestSupport.h"
#include "ui/DialogIds.h"
#include "ui/printer/QtPrinterSystem.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <cstdlib>

namespace {

using platform::PrinterChoice;

// Two printers of the print system: an office printer and one whose make and model is of the
// driver family the first extension serves.
class PrintSetupDlgTest : public ::testing::Test, public printtest::PrintFixtureBase
{
protected:
    void SetUp() override
    {
        // The option source is keyed by printer name and option, as in "Photo/media". Each choice
        // pairs the keyword a job carries with the text a box shows.
        auto& source = system.source;
        source.printers = {{"Office", "待機中", "Maker Office 10", "2F", "shared", true},
                           {"Photo", "印刷中", "EPSON PX-1 Series", "Studio", "", false}};
        source.choices["Office/media"] = {
            {"iso_a4_210x297mm", "A4"}, {"iso_a3_297x420mm", "A3"}, {"jpn_hagaki_100x148mm", "はがき"}};
        source.choices["Office/media-source"] = {{"auto", "自動"}, {"tray-1", "トレイ1"}};
        source.choices["Photo/media"] = {
            {"iso_a4_210x297mm", "A4"}, {"oe_photo-l_3.5x5in", "L判"}, {"om_roll_210x5000mm", "ロール紙"}};
        source.choices["Photo/media-source"] = {{"main", "背面トレイ"}, {"by-pass-tray", "手差し"}};
        source.choices["Photo/print-quality"] = {{"3", "はやい"}, {"4", "標準"}, {"5", "きれい"}};
        source.choices["Photo/media-type"] = {{"stationery", "普通紙"}, {"photographic-glossy", "写真用紙"}};
        // Photo's defaults are not the first entries of their lists, so a box that simply showed
        // its first line would be noticed. Office has no defaults here.
        source.defaults["Photo/media"] = "oe_photo-l_3.5x5in";
        source.defaults["Photo/media-source"] = "by-pass-tray";
        source.defaults["Photo/print-quality"] = "4";
        system.printer.device = "Office";
        // The same sheet as the default media: 3.5 x 5 inches at 254 units to the inch is 889 x
        // 1270.
        system.paperSizes["Photo"] = {889, 1270};
        // Comes last, so that the state is set up with Office as the program's printer.
        state.SetupPrinter(false);
    }

    template <typename T> T* Item(CPrintSetupDlg& dialog, int id) { return dialog.Item<T>(id); }
    static QStringList Texts(const QComboBox* box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }
};

TEST_F(PrintSetupDlgTest, OpensOnTheProgramsPrinterWithItsPaperAndSource)
{
    // Set before the dialog is constructed. The source box must then show tray-1, the second
    // entry, and not the first one.
    system.printer.SetJobOptions({{"media-source", "tray-1"}});
    CPrintSetupDlg dialog(state, system);
    dialog.show();
    auto* printer = Item<QComboBox>(dialog, CPrintSetupDlg::kPrinterId);
    EXPECT_EQ(Texts(printer), (QStringList{"Office", "Photo"}));
    EXPECT_EQ(printer->currentText(), "Office");
    EXPECT_EQ(Item<QLabel>(dialog, CPrintSetupDlg::kStatusId)->text(), "待機中");
    EXPECT_EQ(Item<QLabel>(dialog, CPrintSetupDlg::kTypeId)->text(), "Maker Office 10");
    EXPECT_EQ(Item<QLabel>(dialog, CPrintSetupDlg::kPlaceId)->text(), "2F");
    EXPECT_EQ(Item<QLabel>(dialog, CPrintSetupDlg::kCommentId)->text(), "shared");
    // Office has no default media in the source, so A4 here agrees with the paper the fake printer
    // starts with.
    EXPECT_EQ(Item<QComboBox>(dialog, CPrintSetupDlg::kSizeId)->currentText(), "A4");
    EXPECT_EQ(Item<QComboBox>(dialog, CPrintSetupDlg::kSourceId)->currentText(), "トレイ1");
    EXPECT_TRUE(Item<QRadioButton>(dialog, CPrintSetupDlg::kPortraitId)->isChecked());
    // Passes as soon as either of the two is disabled; it fails when both are enabled.
    EXPECT_FALSE(Item<QWidget>(dialog, CPrintSetupDlg::kSettingsGroupId)->isEnabled() &&
                 Item<QWidget>(dialog, CPrintSetupDlg::kMediaId)->isEnabled());
    dialog.reject();
}

TEST_F(PrintSetupDlgTest, SwitchingPrintersRefillsTheStandardListsAndStaysStandard)
{
    CPrintSetupDlg dialog(state, system);
    dialog.show();
    // Index 1 is Photo, as the box keeps the order of source.printers.
    Item<QComboBox>(dialog, CPrintSetupDlg::kPrinterId)->setCurrentIndex(1);
    // A make and model of that family is still a printer of the standard kind here.
    EXPECT_EQ(dialog.GetPrinterKind(), PRINTER_KIND_STANDARD);
    auto* sizes = Item<QComboBox>(dialog, CPrintSetupDlg::kSizeId);
    auto* sources = Item<QComboBox>(dialog, CPrintSetupDlg::kSourceId);
    EXPECT_EQ(Texts(sizes), (QStringList{"A4", "L判", "ロール紙"}));
    EXPECT_EQ(sizes->currentText(), "L判");
    EXPECT_EQ(Texts(sources), (QStringList{"背面トレイ", "手差し"}));
    EXPECT_EQ(sources->currentText(), "手差し");
    // isVisibleTo asks whether the box would be seen with the dialog shown, so it tells which of
    // the paired boxes was hidden on purpose.
    EXPECT_TRUE(sizes->isVisibleTo(&dialog));
    EXPECT_FALSE(Item<QWidget>(dialog, CPrintSetupDlg::kProgramSizeId)->isVisibleTo(&dialog));
    EXPECT_FALSE(Item<QWidget>(dialog, CPrintSetupDlg::kProgramSourceId)->isVisibleTo(&dialog));
    for (int id : {CPrintSetupDlg::kCartridgeId, CPrintSetupDlg::kMediaId, CPrintSetupDlg::kQualityId})
        EXPECT_FALSE(Item<QWidget>(dialog, id)->isEnabled()) << id;
    EXPECT_EQ(Item<QLabel>(dialog, CPrintSetupDlg::kTypeId)->text(), "EPSON PX-1 Series");
    // Going back to Office refills the same boxes, so the pointers taken above are still good and
    // no Photo entry may remain in the list.
    Item<QComboBox>(dialog, CPrintSetupDlg::kPrinterId)->setCurrentIndex(0);
    EXPECT_EQ(Texts(sizes), (QStringList{"A4", "A3", "はがき"}));
    dialog.reject();
}

TEST_F(PrintSetupDlgTest, OkHandsPrinterPaperSourceAndOptionsToTheProgramsPrinter)
{
    CPrintSetupDlg dialog(state, system);
    dialog.show();
    Item<QComboBox>(dialog, CPrintSetupDlg::kPrinterId)->setCurrentIndex(1);
    // Moves the source off its default, by-pass-tray, to main, so the job option below can only
    // come from this choice.
    Item<QComboBox>(dialog, CPrintSetupDlg::kSourceId)->setCurrentIndex(0);
    Item<QRadioButton>(dialog, CPrintSetupDlg::kLandscapeId)->setChecked(true);
    // Set up before the click, because the properties dialog is modal and has to be answered while
    // it is open.
    modaltest::WhenShown<CPrinterPropertiesDlg>([](CPrinterPropertiesDlg& properties) {
        EXPECT_EQ(properties.OptionBox("print-quality")->currentText(), "標準");
        // The source lists no "sides" choices for Photo, so there is no box to find.
        EXPECT_EQ(properties.OptionBox("sides"), nullptr);
        // Index 2 is the keyword "5" and, in the next line, index 1 is "photographic-glossy". Both
        // turn up in the expected options.
        properties.OptionBox("print-quality")->setCurrentIndex(2);
        properties.OptionBox("media-type")->setCurrentIndex(1);
        properties.accept();
    });
    Item<QPushButton>(dialog, CPrintSetupDlg::kPropertiesId)->click();
    Item<QPushButton>(dialog, IDOK)->click();
    EXPECT_EQ(dialog.result(), IDOK);
    // The fake records each selection, so this also shows that the printer was selected just once.
    EXPECT_EQ(system.selected, std::vector<std::string>{"Photo"});
    EXPECT_EQ(system.printer.device, "Photo");
    // The media is not among the options: the sheet size travels as the printer's paper, checked
    // further down.
    const platform::JobOptions expected{
        {"media-source", "main"}, {"media-type", "photographic-glossy"}, {"print-quality", "5"}};
    EXPECT_EQ(system.printer.GetJobOptions(), expected);
    // L判 in landscape: a size of its own, given as it lies.
    const platform::PrinterPaper paper = system.printer.GetPaper();
    EXPECT_EQ(paper.paperCode, platform::DMPAPER_USER);
    EXPECT_EQ(paper.orientation, platform::DMORIENT_LANDSCAPE);
    // Upright the sheet is 889 x 1270, so in landscape the long side is the width.
    EXPECT_EQ(paper.width, 1270);
    EXPECT_EQ(paper.height, 889);
}

TEST_F(PrintSetupDlgTest, CancelChangesNothing)
{
    // The options and the paper are noted before the dialog opens, to be compared after it is
    // rejected.
    system.printer.SetJobOptions({{"media-source", "auto"}});
    const platform::PrinterPaper before = system.printer.GetPaper();
    CPrintSetupDlg dialog(state, system);
    dialog.show();
    Item<QComboBox>(dialog, CPrintSetupDlg::kPrinterId)->setCurrentIndex(1);
    Item<QRadioButton>(dialog, CPrintSetupDlg::kLandscapeId)->setChecked(true);
    dialog.reject();
    // The records are checked besides the final state. A dialog that selected Photo and then put
    // Office back would leave the right device name but an entry in this list.
    EXPECT_TRUE(system.selected.empty());
    EXPECT_EQ(system.printer.device, "Office");
    EXPECT_EQ(system.printer.GetJobOptions(), (platform::JobOptions{{"media-source", "auto"}}));
    EXPECT_EQ(system.printer.GetPaper(), before);
    // The same holds for the paper: an applied paper that was later undone would still be listed.
    EXPECT_TRUE(system.printer.appliedPapers.empty());
}

TEST_F(PrintSetupDlgTest, ThePrinterSetupCommandReadsTheMetricsAgainOnOk)
{
    PrinterMetrics metrics;
    ASSERT_TRUE(state.GetPrinterMetrics(metrics));
    // The sheet is 2100 wide with a margin of 30 on both sides, which leaves 2040.
    EXPECT_EQ(metrics.printableWidth, 2040);
    modaltest::WhenShown<CPrintSetupDlg>([](CPrintSetupDlg& dialog) {
        dialog.Item<QComboBox>(CPrintSetupDlg::kPrinterId)->setCurrentIndex(1);
        dialog.accept();
    });
    EXPECT_TRUE(RunPrinterSetup(state, system, nullptr));
    ASSERT_TRUE(state.GetPrinterMetrics(metrics));
    // Selecting Photo makes a fresh fake printer with its paper size and the usual margins: 889 -
    // 60 = 829 wide and 1270 - 100 = 1170 high.
    EXPECT_EQ(metrics.printableWidth, 889 - 60);
    EXPECT_EQ(metrics.printableHeight, 1270 - 100);

    modaltest::WhenShown<CPrintSetupDlg>([](CPrintSetupDlg& dialog) { dialog.reject(); });
    // A new size for Photo takes effect when it is selected again. Had Cancel selected it and read
    // the metrics, the width would be 1000 - 60 = 940 and not 829.
    system.paperSizes["Photo"] = {1000, 1000};
    EXPECT_FALSE(RunPrinterSetup(state, system, nullptr));
    ASSERT_TRUE(state.GetPrinterMetrics(metrics));
    EXPECT_EQ(metrics.printableWidth, 889 - 60);
}

TEST(PrintSetupCupsTest, WithoutAPrintServerThePdfWriterStandsIn)
{
    // CUPS takes its server from this variable, so it is set before the printer system is made.
    ASSERT_EQ(setenv("CUPS_SERVER", "/nonexistent/pv2-no-cups.sock", 1), 0);
    // Wanted for its settings file and recording application. The dialog works on the Qt printer
    // system below, not on the fake one in this base.
    printtest::PrintFixtureBase base;
    platform::QtPrinterSystem printers;
    PrinterState state(printers);
    CPrintSetupDlg dialog(state, printers);
    dialog.show();
    auto* box = dialog.Item<QComboBox>(CPrintSetupDlg::kPrinterId);
    ASSERT_EQ(box->count(), 1);
    EXPECT_EQ(box->currentText(), "PDF");
    EXPECT_FALSE(dialog.Item<QWidget>(CPrintSetupDlg::kPropertiesId)->isEnabled());
    EXPECT_EQ(dialog.Item<QComboBox>(CPrintSetupDlg::kSizeId)->currentText(), "A4");
    EXPECT_EQ(dialog.Item<QComboBox>(CPrintSetupDlg::kSourceId)->count(), 0);
    // The postcard is looked up by its text, so its place in the list does not matter. A missing
    // entry would give -1, which clears the box, and the paper check below would fail.
    dialog.Item<QComboBox>(CPrintSetupDlg::kSizeId)
        ->setCurrentIndex(
            dialog.Item<QComboBox>(CPrintSetupDlg::kSizeId)->findText(QStringLiteral("はがき")));
    dialog.accept();
    const platform::PrinterPaper paper = printers.GetPrinterDefaults()->GetPaper();
    // A listed standard size goes over by its own paper code, unlike the L判 sheet above, which
    // goes as DMPAPER_USER.
    EXPECT_EQ(paper.paperCode, platform::DMPAPER_JAPANESE_POSTCARD);
    // With no sources to pick from and the properties button disabled, there is nothing to put
    // into the job options.
    EXPECT_TRUE(printers.GetPrinterDefaults()->GetJobOptions().empty());
}

} // namespace
