/*
 * Tests the print sheet from its button row to a finished job. Most tests use the fixture's sheet,
 * its A4 document and a fake job printer; they answer the questions through scoped openers and
 * press the buttons of the modal sheet from a WhenShown callback. Such callbacks and openers have
 * to be in place before the sheet runs, since the call does not return until it closes. Results
 * are read from the sheet's result code, the document's offsets and modified flag, and the split
 * print record. The last test takes the whole road through Qt's PDF writer and measures the
 * rendered page.
 */
#include "print/dialogs/PrintSheet.h"

#include "document/PageDrawView.h"
#include "document/SplitPrintInfo.h"
#include "model/KxEventDefine.h"
#include "model/KxPartsContainer.h"
#include "model/KxRectParts.h"
#include "platform/files/Files.h"
#include "print/dialogs/OptionOffset.h"
#include "print/dialogs/OptionPrint.h"
#include "print/dialogs/PrintOptionSheetRunnerImpl.h"
#include "print/dialogs/PrintTestSupport.h"
#include "support/ModalTestSupport.h"
#include "support/WindowMouse.h"
#include "ui/DialogIds.h"
#include "ui/DialogOpeners.h"
#include "ui/printer/QtPrinterSystem.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

#include <cstring>
#include <string>
#include <vector>

namespace {

using printtest::FakePrinter;

// Short names for the questions, so the table of roads can list them without the full message
// texts.
constexpr char kBlock[] = "block";
constexpr char kRoll[] = "roll";
constexpr char kBanner[] = "banner";
constexpr char kPaper[] = "paper";

// Which question a text is, by its opening words.
std::string QuestionKind(const QString& text)
{
    if (text.startsWith(QStringLiteral("[環境設定]")))
        return kBlock;
    if (text.startsWith(QStringLiteral("長尺印刷")))
        return kRoll;
    if (text.startsWith(QStringLiteral("バナー印刷")))
        return kBanner;
    if (text.startsWith(QStringLiteral("プリンタの用紙設定")))
        return kPaper;
    // An unknown text comes back whole, so a failed comparison shows which question was asked.
    return text.toStdString();
}

class PrintSheetTest : public ::testing::Test, public printtest::SheetFixture
{
};

TEST_F(PrintSheetTest, ButtonRowReadsPrinterSetupPrintConfirmCancel)
{
    COptionOffset offsetPage;
    sheet.AddPage(&offsetPage);
    sheet.SetNoApply(true);
    sheet.show();
    QPushButton* ok = sheet.OkButton();
    // Positions are mapped to the sheet, so buttons can be compared whichever widget is their
    // parent.
    const auto at = [this](QWidget* button) {
        return QRect(button->mapTo(&sheet, QPoint(0, 0)), button->size());
    };
    const QRect setup = at(sheet.m_btnPrinterSetup);
    const QRect print = at(ok);
    const QRect confirm = at(sheet.m_btnConfirm);
    const QRect cancel = at(sheet.CancelButton());
    EXPECT_EQ(ok->text(), "印刷開始");
    EXPECT_EQ(sheet.m_btnPrinterSetup->text(), "プリンタ設定");
    EXPECT_EQ(sheet.m_btnConfirm->text(), "確定");
    EXPECT_EQ(setup.left(), 7);
    for (const QRect& button : {setup, confirm}) {
        EXPECT_EQ(button.size(), print.size());
        EXPECT_EQ(button.top(), print.top());
    }
    // QRect::right() is the last pixel inside the button, hence the extra 1. A button ending at
    // pixel 179 with the next one starting at 186 has 6 pixels between them.
    EXPECT_EQ(confirm.left() - print.right() - 1, 6);
    EXPECT_LT(setup.right(), print.left());
    EXPECT_LT(confirm.left(), cancel.left());
    sheet.hide();
    // The page is a local and goes away before the fixture's sheet does, so it is taken out first.
    sheet.RemovePage(&offsetPage);
}

// One way through the OK button: the settings and page contents to prepare, the answers to give,
// and the questions and end that must follow.
struct OkRoad
{
    const char* name;
    int printDirect;
    bool partEffect;
    bool backgroundEffect;
    bool banner;
    int kind;
    // Given in turn, one for each question asked.
    std::vector<bool> answers;
    // The kinds of question expected, in the order they are asked.
    std::vector<std::string> questions;
    int endCode; // -1: the sheet stays open
};

// Walks one sheet and one document through a table of cases. In the table a No leaves the sheet
// open and ends the questions, while a Yes leads on to the next question or closes the sheet with
// IDOK.
TEST_F(PrintSheetTest, OkRoadAsksItsQuestionsInOrder)
{
    const OkRoad roads[] = {
        {"direct printing off asks no block question", 0, true, false, false, 0, {true}, {kPaper}, IDOK},
        {"a part with a block effect", 1, true, false, false, 0, {false}, {kBlock}, -1},
        {"a background with a block effect", 1, false, true, false, 0, {true, true}, {kBlock, kPaper}, IDOK},
        {"no block effect", 1, false, false, false, 0, {true}, {kPaper}, IDOK},
        {"paper question answered No", 0, false, false, false, 0, {false}, {kPaper}, -1},
        {"banner on a standard printer skips the paper check",
         0,
         false,
         false,
         true,
         0,
         {true},
         {kRoll},
         IDOK},
        {"banner not ready", 0, false, false, true, 0, {false}, {kRoll}, -1},
        {"banner on the BJ kind", 0, false, false, true, PRINTER_KIND_BJ, {true}, {kBanner}, IDOK},
        // The closed extension has no roll paper and no device: no banner, and the paper cannot be measured.
        {"banner on the Epson kind", 0, false, false, true, PRINTER_KIND_EPSON, {}, {}, -1},
    };
    // The banner list names the program's printer; its paper is A4 turned the wrong way for the form.
    const std::string bannerList = platform::JoinPath(dir.path().toStdString(), "Banner.dat");
    // The line is made from the fake's own driver name, so the entry matches the printer in use.
    ASSERT_TRUE(platform::WriteWholeFileAtomically(bannerList, system.printer.driver + ",1\r\n"));
    state.SetBannerListPath(bannerList);
    system.printer.paper = {platform::DMPAPER_A4, platform::DMORIENT_LANDSCAPE, 0, 0};
    // Done after the list path and the paper are set, so the state is set up with both.
    state.SetupPrinter(false);
    for (const OkRoad& road : roads) {
        SCOPED_TRACE(road.name);
        // Written for each road, because the value stays in the settings file from one road to the
        // next.
        platform::AppProfile().WriteProfileInt("Config", "PrintDirect", road.printDirect);
        doc.m_formData.m_nBanner = road.banner ? 1 : 0;
        // The banner form has no paper code and is 900 mm long; the other roads use the A4 form of
        // 297 mm. Sizes are in tenths of a millimetre.
        doc.m_formData.m_nPaperCode = road.banner ? 0 : 2;
        doc.m_formData.m_dSheetHeight = road.banner ? 9000.0 : 2970.0;
        CKxPartsContainer* contents = doc.GetPage(0);
        // The roads share the page, so the background and parts of the road before must go, or
        // their effects would raise the block question again.
        contents->SetBackground(nullptr);
        contents->DeleteAll();
        auto* part = new CKxRectParts;
        // Transparency 40 is the block effect on a part and 0 is none. The background further down
        // gets its effect from softness.
        part->SetTransparency(road.partEffect ? 40 : 0);
        contents->AddPart(part);
        if (road.backgroundEffect) {
            auto* background = new CKxRectParts;
            background->SetSoftness(10);
            contents->SetBackground(background);
        }
        state.SetPrinterKind(road.kind);
        // Switches the paper check on, so roads that skip the paper question do so for another
        // reason.
        page.m_bCheckPaper = 1;
        std::vector<std::string> asked;
        std::size_t next = 0;
        DialogOpeners::ScopedQuestionOpener answer([&](QWidget*, const QString& text) {
            asked.push_back(QuestionKind(text));
            // Questions beyond the listed answers get No. An unexpected one therefore cannot lead
            // further, and it still appears in the list that is compared.
            return next < road.answers.size() ? road.answers[next++] : false;
        });
        // Clears the result of the road before, so an old IDOK cannot pass for a new one.
        sheet.setResult(-1);
        sheet.show();
        // The sheet is shown without a modal loop and the command is sent directly, so a sheet
        // that stays open does not block the test.
        sheet.SendCommand(IDOK);
        EXPECT_EQ(asked, road.questions);
        if (road.endCode < 0) {
            EXPECT_TRUE(sheet.isVisible());
        } else {
            EXPECT_FALSE(sheet.isVisible());
            EXPECT_EQ(sheet.result(), road.endCode);
        }
        sheet.hide();
        // Puts the standard kind back after the road, so the last one does not leave its own
        // behind.
        state.SetPrinterKind(PRINTER_KIND_STANDARD);
    }
}

TEST_F(PrintSheetTest, ConfirmKeepsTheSettingsWithoutAQuestion)
{
    struct Case
    {
        int dx;
        int dy;
        bool modified;
    };
    // The first case changes nothing and must leave the document unmodified. The second moves the
    // offsets from 10 and 20 to -25 and 32 and must mark it.
    for (const Case& c : {Case{0, 0, false}, Case{-35, 12, true}}) {
        SCOPED_TRACE(c.dx);
        doc.m_nPrintOffsetX = 10;
        doc.m_nPrintOffsetY = 20;
        doc.SetModifiedFlag(false);
        // A value that a rebuilt record does not have: it must read 0 after confirming.
        GetAppServices().GetSplitPrintInfo().enabled = 7;
        DialogOpeners::ScopedQuestionOpener noQuestion([](QWidget*, const QString& text) {
            ADD_FAILURE() << text.toStdString();
            return true;
        });
        modaltest::WhenShown<CPrintSheet>([&c](CPrintSheet& shown) {
            // The fixture adds just the options page, at index 0. The offset page at index 1 is
            // there once RunPrintOptionSheet has set up the sheet.
            auto* offsets = qobject_cast<COptionOffset*>(shown.GetPage(1));
            offsets->m_nOffsetX += c.dx;
            offsets->m_nOffsetY += c.dy;
            shown.m_btnConfirm->click();
        });
        // Confirm and Cancel both return 0 here, so the sheet's result is what tells them apart.
        EXPECT_EQ(RunPrintOptionSheet(doc, sheet), 0);
        EXPECT_EQ(sheet.result(), CPrintSheet::PRINT_SHEET_CONFIRM);
        EXPECT_EQ(doc.m_nPrintOffsetX, 10 + c.dx);
        EXPECT_EQ(doc.m_nPrintOffsetY, 20 + c.dy);
        EXPECT_EQ(doc.IsModified(), c.modified);
        EXPECT_EQ(GetAppServices().GetSplitPrintInfo().enabled, 0) << "the record is rebuilt";
        // The count covers attempts as well, so confirming did not even try to open the job's
        // printer.
        EXPECT_EQ(job.devicesMade, 0);
    }
}

TEST_F(PrintSheetTest, CancelLeavesTheDocumentAsItWas)
{
    doc.m_nPrintOffsetX = -5;
    doc.m_nPrintOffsetY = 7;
    doc.SetModifiedFlag(false);
    // The same mark as in the confirm test, but here it must survive, since Cancel does not
    // rebuild the record.
    GetAppServices().GetSplitPrintInfo().enabled = 7;
    modaltest::WhenShown<CPrintSheet>([](CPrintSheet& shown) {
        shown.SetActivePage(1);
        auto* offsets = qobject_cast<COptionOffset*>(shown.GetPage(1));
        offsets->OnScroll(true, 3, 0);
        shown.CancelButton()->click();
    });
    EXPECT_EQ(RunPrintOptionSheet(doc, sheet), 0);
    EXPECT_EQ(doc.m_nPrintOffsetX, -5);
    EXPECT_EQ(doc.m_nPrintOffsetY, 7);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(GetAppServices().GetSplitPrintInfo().enabled, 7);
}

TEST_F(PrintSheetTest, AfterADragInTheOffsetPreviewTheButtonsStillAnswer)
{
    // Dragged by 10 and 5 pixels, then "確定" keeps the offsets; dragged again, then キャンセル.
    const struct
    {
        bool confirm;
        int endCode;
        int x;
        int y;
    } cases[] = {{true, CPrintSheet::PRINT_SHEET_CONFIRM, 20, 10}, {false, QDialog::Rejected, 20, 10}};
    doc.m_nPrintOffsetX = 0;
    doc.m_nPrintOffsetY = 0;
    // The order matters: the first case keeps 20 and 10, two offset units for each pixel dragged,
    // and the second must find those values unchanged after its cancelled drag.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.confirm);
        bool stuck = false;
        modaltest::WhenShown<CPrintSheet>([&c, &stuck](CPrintSheet& shown) {
            shown.SetActivePage(1);
            QWidget* preview = shown.GetPage(1)->GetDlgItem(COptionOffset::kPreviewId);
            const QPoint start = preview->rect().center();
            windowmouse::Press(preview, start);
            windowmouse::Move(preview, start + QPoint(10, 5));
            windowmouse::Release(preview, start + QPoint(10, 5));
            // Goes through the mouse and not through QPushButton::click(), which would work even
            // with the mouse still grabbed by the preview.
            windowmouse::Click(c.confirm ? shown.m_btnConfirm : shown.CancelButton());
            // A sheet the click did not reach would wait for ever.
            stuck = shown.isVisible();
            // Closes the sheet by hand, so that a lost click ends as a failed check and not as a
            // test that hangs.
            if (stuck)
                shown.done(IDCANCEL);
        });
        EXPECT_EQ(RunPrintOptionSheet(doc, sheet), 0);
        EXPECT_FALSE(stuck);
        EXPECT_EQ(sheet.result(), c.endCode);
        // The release must have given the mouse back.
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        EXPECT_EQ(doc.m_nPrintOffsetX, c.x);
        EXPECT_EQ(doc.m_nPrintOffsetY, c.y);
    }
}

TEST_F(PrintSheetTest, APrinterWithoutDeviceEndsTheSheetWithCancel)
{
    // The fake's CreatePrinterDC now returns false, as for a printer that cannot be opened.
    job.canMakeDevice = false;
    // With the paper check off, no paper question comes before the attempt to open the device.
    page.m_bCheckPaper = 0;
    std::vector<QString> messages;
    DialogOpeners::ScopedMessageOpener message(
        [&](QWidget*, const QString& text) { messages.push_back(text); });
    modaltest::WhenShown<CPrintSheet>([](CPrintSheet& shown) { shown.OkButton()->click(); });
    EXPECT_EQ(RunPrintOptionSheet(doc, sheet), 0);
    EXPECT_EQ(sheet.result(), IDCANCEL);
    EXPECT_EQ(messages, std::vector<QString>{"エラーが発生しました。印刷できません。"});
}

// Draws for the layout view on a printer: every label of the sheet.
class PrintView : public PageDrawView
{
public:
    CKxEventDefine* GetDrawContext() const override { return &m_context; }
    CKxPartsContainer* GetCurrentDrawPage() const override { return nullptr; }
    void CountDrawnLabel(platform::DeviceContext&, int) override {}
    void ResetPagePrintValue() override {}

private:
    // Mutable because GetDrawContext is const yet hands out a pointer that can be written through.
    mutable CKxEventDefine m_context;
};

TEST(PrintOptionRunnerTest, OkOnThePdfWriterGivesALandscapeA4Job)
{
    // The page is rendered by an outside tool, so without it the test is skipped and does not
    // fail.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    printtest::PrintFixtureBase base;
    // The option source is left empty, so there are no printers to list and the PDF writer serves.
    platform::QtPrinterSystem printers(std::make_unique<printtest::FakeOptionSource>());
    PrinterState state(printers);
    // The program's printer carries the document's paper, as the application sets it.
    ASSERT_EQ(printers.GetPrinterDefaults()->GetDeviceName(), "");
    printers.GetPrinterDefaults()->ApplyPaper(
        {platform::DMPAPER_A4, platform::DMORIENT_LANDSCAPE, 2970, 2100});
    CPondrelDoc doc;
    printtest::UseA4(doc);
    // UseA4 leaves the document upright with orientation 1. Setting 0 turns it to landscape, and
    // the pages are built again to follow.
    doc.m_nOrientation = 0;
    doc.RebuildPages(true);
    auto* part = new CKxRectParts;
    // Coordinates start from the middle of the sheet, so these corners stay within the landscape
    // limits of 1485 and 1050 to either side.
    const DPoint corners[2] = {{-1400.0, -1000.0}, {1400.0, 1000.0}};
    part->SetStoredPoints(corners, 2);
    part->RecalcRotated();
    doc.GetPage(0)->AddPart(part);

    QPrinter job(QPrinter::HighResolution);
    const QString pdf = base.dir.filePath(QStringLiteral("job.pdf"));
    job.setOutputFormat(QPrinter::PdfFormat);
    job.setOutputFileName(pdf);
    PrintOptionSheetRunnerImpl runner(state, printers);
    PrintOptionRequest request;
    request.printer = &job;
    request.doc = &doc;
    PrintOptionResult result;
    modaltest::WhenShown<CPrintSheet>([](CPrintSheet& shown) { shown.OkButton()->click(); });
    ASSERT_TRUE(runner.RunPrintOptions(nullptr, request, result));
    EXPECT_EQ(result.copies, 1);
    EXPECT_EQ(result.sheetChoice, 1);
    // Running the options must not redirect the job to another file.
    EXPECT_EQ(job.outputFileName(), pdf);

    {
        // The painter lives in a block of its own: its end finishes the PDF, which has to be
        // complete before pdftoppm reads it.
        QPainter painter(&job);
        platform::DeviceContext dc(painter, true);
        // Set before the extents, which in GDI count just in the scalable modes. With the origin
        // in the middle of the page, x = -1485 falls on the left edge and 1485 on the right.
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(2970, 2100);
        dc.SetViewportExt(job.width(), job.height());
        dc.SetViewportOrg(job.width() / 2, job.height() / 2);
        PrintView view;
        doc.DrawForView(dc, &view);
        dc.Flush();
    }
    QProcess render;
    const QString prefix = base.dir.filePath(QStringLiteral("page"));
    // With -singlefile the output gets no page number, so its name is the prefix and ".png".
    render.start(QStringLiteral("pdftoppm"), {"-r", "20", "-png", "-singlefile", pdf, prefix});
    ASSERT_TRUE(render.waitForFinished(60000));
    const QImage image(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(image.isNull());
    // A4 landscape at 20 dpi: 234 x 165 pixels.
    EXPECT_NEAR(image.width(), 234, 2);
    // 297 mm at 20 dpi is 233.9 pixels and 210 mm is 165.4, so 2 pixels either way leave room for
    // rounding.
    EXPECT_NEAR(image.height(), 165, 2);
}

} // namespace
