/*
 * Checks that page settings survive a round trip through a Qt printer and can be handed from one
 * printer to another. Paper goes in through ApplyPaper and is read back from the same setup, or
 * from a job's setup after TakeSettingsOf.
 */
#include "ui/printer/QtPrinterSystem.h"

#include <gtest/gtest.h>

#include <QPrinter>
#include <QPrinterInfo>

namespace {

using platform::PrinterPaper;

TEST(QtPrinterSetupTest, PageSettingsReadBackAsThePaperTheyWereGiven)
{
    // Width and height are given as the sheet lies, so landscape A4 is 2970 x 2100.
    const PrinterPaper cases[] = {
        {platform::DMPAPER_A4, platform::DMORIENT_PORTRAIT, 2100, 2970},
        {platform::DMPAPER_A4, platform::DMORIENT_LANDSCAPE, 2970, 2100},
        {platform::DMPAPER_A3, platform::DMORIENT_PORTRAIT, 2970, 4200},
        {platform::DMPAPER_B5, platform::DMORIENT_PORTRAIT, 1820, 2570},
        {platform::DMPAPER_JAPANESE_POSTCARD, platform::DMORIENT_PORTRAIT, 1000, 1480},
        {platform::DMPAPER_USER, platform::DMORIENT_PORTRAIT, 889, 1270},
        {platform::DMPAPER_USER, platform::DMORIENT_LANDSCAPE, 1270, 889},
    };
    for (const PrinterPaper& paper : cases) {
        // A new printer for each case keeps the previous paper from making a check pass.
        auto printer = platform::MakeSystemPrinter(QPrinterInfo());
        platform::QtPrinterSetup setup(*printer);
        setup.ApplyPaper(paper);
        EXPECT_EQ(setup.GetPaper(), paper) << paper.paperCode << " " << paper.orientation;
    }
}

TEST(QtPrinterSetupTest, AJobTakesThePrintersPageSettingsAndOptions)
{
    auto program = platform::MakeSystemPrinter(QPrinterInfo());
    platform::QtPrinterSetup programSetup(*program);
    programSetup.ApplyPaper({platform::DMPAPER_B5, platform::DMORIENT_LANDSCAPE, 2570, 1820});
    programSetup.SetJobOptions({{"media-source", "tray-2"}, {"print-quality", "5"}});

    QPrinter job(QPrinter::HighResolution);
    // Qt switches to PDF output for a name ending in .pdf. This is set before the settings are
    // taken over, so the last checks show that neither format nor file name is overwritten.
    job.setOutputFileName(QStringLiteral("/tmp/unused.pdf"));
    platform::QtPrinterSetup jobSetup(job);
    ASSERT_TRUE(jobSetup.TakeSettingsOf(programSetup));
    EXPECT_EQ(jobSetup.GetPaper(), programSetup.GetPaper());
    EXPECT_EQ(jobSetup.GetJobOptions(), programSetup.GetJobOptions());
    EXPECT_EQ(job.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(job.outputFileName(), QStringLiteral("/tmp/unused.pdf")) << "the job keeps its file";
}

} // namespace
