/*
 * Runs the print options page and the printer setup dialog with each of two printer kinds set on
 * the shared printer state, and pins what both then do. Each test body runs once per kind, and
 * SetUp puts the kind into the state before a page or dialog reads it. The fixture's fakes record
 * warnings, made devices and applied papers, so a test can also show which path was not taken.
 */
#include "print/dialogs/OptionPrint.h"
#include "print/dialogs/PrintSetupDlg.h"
#include "print/dialogs/PrintSheet.h"
#include "print/dialogs/PrintTestSupport.h"
#include "ui/DialogIds.h"
#include "ui/DialogOpeners.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The two driver-family kinds forced on the printer state: their closed extensions give every
// caller its closed answer.
class DriverKindsTest : public ::testing::TestWithParam<int>, public printtest::SheetFixture
{
protected:
    void SetUp() override
    {
        // The kind goes in after SetupPrinter, so whatever that call does to the state, the tests
        // find the kind of GetParam().
        state.SetupPrinter(false);
        state.SetPrinterKind(GetParam());
    }
};

TEST_P(DriverKindsTest, PaperCheckCannotMeasureAndSaysSo)
{
    EXPECT_EQ(page.CheckPaper(), 0);
    EXPECT_EQ(system.warnings, std::vector<std::string>{kNoPrinterInfoText});
    EXPECT_EQ(job.devicesMade, 0) << "the extension, not the job, would measure";
}

TEST_P(DriverKindsTest, OkRoadStopsAtThePaperCheckOrPrintsWithoutIt)
{
    // Every question gets a yes, so a user's no cannot be what keeps the sheet open on the first
    // OK.
    DialogOpeners::ScopedQuestionOpener answer([](QWidget*, const QString&) { return true; });
    sheet.show();
    sheet.SendCommand(IDOK);
    EXPECT_TRUE(sheet.isVisible());
    page.m_bCheckPaper = 0;
    sheet.SendCommand(IDOK);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), IDOK);
}

TEST_P(DriverKindsTest, SetupDialogShowsTheProgramsEmptyListsAndKeepsTheKind)
{
    // The PDF writer: the same printer as the closed extension's, which keeps the kind.
    system.printer.device.clear();
    CPrintSetupDlg dialog(state, system);
    dialog.show();
    EXPECT_EQ(dialog.GetPrinterKind(), GetParam());
    const bool epson = GetParam() == PRINTER_KIND_EPSON;
    EXPECT_FALSE(dialog.Item<QWidget>(CPrintSetupDlg::kSizeId)->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.Item<QWidget>(CPrintSetupDlg::kProgramSizeId)->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.Item<QComboBox>(CPrintSetupDlg::kProgramSizeId)->count(), 0);
    EXPECT_EQ(dialog.Item<QWidget>(CPrintSetupDlg::kCartridgeId)->isEnabled(), !epson);
    EXPECT_TRUE(dialog.Item<QWidget>(CPrintSetupDlg::kMediaId)->isEnabled());
    EXPECT_EQ(dialog.Item<QWidget>(CPrintSetupDlg::kQualityId)->isEnabled(), !epson);
    EXPECT_EQ(dialog.Item<QLabel>(CPrintSetupDlg::kQualityLabelId)->text(),
              epson ? QStringLiteral("モード設定(&Q):") : QStringLiteral("印刷品質(&Q):"));
    EXPECT_FALSE(dialog.OnProperties()) << "no driver settings to show";
    // Orientation, media and the properties button are all used before accepting, so the kind has
    // to survive edits and not just a plain OK.
    dialog.Item<QRadioButton>(CPrintSetupDlg::kLandscapeId)->setChecked(true);
    dialog.Item<QComboBox>(CPrintSetupDlg::kMediaId)->activated(0);
    dialog.Item<QPushButton>(CPrintSetupDlg::kPropertiesId)->click();
    dialog.accept();
    EXPECT_EQ(state.GetPrinterKind(), GetParam());
    EXPECT_TRUE(system.printer.appliedPapers.empty()) << "the extension holds the paper of its kind";
}

INSTANTIATE_TEST_SUITE_P(Kinds, DriverKindsTest, ::testing::Values(PRINTER_KIND_EPSON, PRINTER_KIND_BJ));

} // namespace
