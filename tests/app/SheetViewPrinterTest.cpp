// The sheet view's printing against a recording printer and the PDF writer, driven through a fake view.
#include "app/PrintTestSupport.h"

#include "app/SheetViewPrinter.h"
#include "platform/cp932/Cp932.h"
#include "render/Screen.h"
#include "ui/DialogOpeners.h"
#include "ui/printer/PrintingDialogPondrel.h"
#include "ui/printer/QtPrintDevice.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>

#include <string>
#include <vector>

namespace {

using namespace printtest;

// kPrint goes through the option sheet, which the tests answer with runner.result or refuse with
// runner.ok; kPrintDirect skips it and stays enabled even with no runner set.
constexpr int kPrint = ViewPrinter::kPrintCommand;
constexpr int kPrintDirect = ViewPrinter::kPrintDirectCommand;

// Each test starts from a twelve-label document titled "card" whose single sheet "A" is filled
// with colour set 0. A colour depends on sheet and label number, so one pixel of a recorded page
// tells which sheet and which label was drawn there.
class SheetViewPrinterTest : public SheetPrintFixture
{
protected:
    void SetUp() override
    {
        SheetPrintFixture::SetUp();
        NewDocumentPaper paper{TwelveLabelForm(), 1, 0};
        // The paper is a local, lent to the application just for OnNewDocument, so the pointer has
        // to be cleared again before SetUp returns.
        app.newDocumentPaper = &paper;
        ASSERT_TRUE(doc.OnNewDocument());
        app.newDocumentPaper = nullptr;
        // One page stands for one label, so label indexes run from 0 to 11; the tests rely on 11
        // being the last.
        ASSERT_EQ(doc.GetPageCount(), 12);
        doc.SetTitle("card");
        app.sheets.RenameCurrentSheet("A");
        FillLabels(doc, 0);
    }

    // Sheets named B, C, ... after A, each filled with its own colours; A is current again.
    void AddSheets(int count)
    {
        // The sheet's index gives both its name and its colour set: i = 1 inserts "B" at position
        // 1 and fills it with LabelColour(1, ...). FillLabels writes to the document's current
        // pages, so this relies on the inserted sheet being the current one.
        for (int i = 1; i <= count; ++i) {
            app.sheets.InsertSheet(i, std::string(1, static_cast<char>('A' + i)));
            FillLabels(doc, i);
        }
        // Going back to A matters: tests expect "card-A" for a current-sheet job and compare page
        // 0 with colour set 0 to see that a run restored the sheet.
        ASSERT_TRUE(app.sheets.SwitchToSheet(0, false));
    }

    // Reads from whichever sheet the document holds now, not from a printed page. The cast and
    // front() need a page whose first part was made by FillLabels.
    COLORREF PartColour(int page) const
    {
        return static_cast<const ColourRectPart*>(doc.GetPage(page)->GetParts().front())->Colour();
    }

    // The pixel of a recorded page at the centre of a label.
    QRgb LabelCentre(const QImage& page, int label) const
    {
        // Label rectangles are in 0.1 mm, 254 to the inch, and recorded pages are read at 50 dpi.
        // A centre at 1050 gives 1050 * 50 / 254 = 206.7, so pixel 206.
        const DRect r = LabelRect(label);
        const double dpi = 50.0;
        return page.pixel(static_cast<int>((r.left + r.right) / 2 * dpi / 254),
                          static_cast<int>((r.top + r.bottom) / 2 * dpi / 254));
    }
};

TEST_F(SheetViewPrinterTest, PagesOfOneRunFollowLongPaperAndTiles)
{
    struct Case
    {
        const char* name;
        bool longPaper;
        int orientation;
        double width;
        double height;
        PrinterMetrics metrics;
        int tiles; // selected tiles of a 2 x 2 grid, 0: no tiled printing
        int pages;
    };
    // Metrics list the x and y offsets, then the printable width and height. Long paper fits n
    // pages up to offset + n * printable length: 50 + 2900 = 2950 is one page, 2951 two, and 50 +
    // 3 * 2900 = 8750 still three. Turned, 50 + 2000 = 2050 is the limit. The 400 lies on the
    // other axis, so using the wrong offset would let 2951 or 2051 pass as one page.
    const Case cases[] = {
        {"plain", false, 1, 2100, 2970, {0, 0, 2100, 2970}, 0, 1},
        {"long, within one printable height", true, 1, 2100, 2950, {400, 50, 2000, 2900}, 0, 1},
        {"long, one unit more", true, 1, 2100, 2951, {400, 50, 2000, 2900}, 0, 2},
        {"long, three printable heights", true, 1, 2100, 8750, {400, 50, 2000, 2900}, 0, 3},
        // Turned: the length runs along x, so the x offset counts.
        {"turned long, within one printable width", true, 0, 2050, 2100, {50, 400, 2000, 2900}, 0, 1},
        {"turned long, one unit more", true, 0, 2051, 2100, {50, 400, 2000, 2900}, 0, 2},
        {"tiles", false, 1, 2100, 2970, {0, 0, 2100, 2970}, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case keeps the counts from adding up.
        RecordingPrintDevice recorder;
        services.SetPrinter(&recorder);
        services.longPaper = c.longPaper;
        // Document, metrics and split settings outlive the loop pass, so every case sets all of
        // them, and the split info is reset as a whole before tiles are chosen.
        doc.m_nOrientation = c.orientation;
        doc.m_formData.m_dSheetWidth = c.width;
        doc.m_formData.m_dSheetHeight = c.height;
        app.metrics = c.metrics;
        app.split = SPLIT_PRINT_INFO{};
        if (c.tiles > 0) {
            app.split.enabled = 1;
            app.split.columns = 2;
            app.split.rows = 2;
            // The selection is indexed by row + 4 * column, whatever the grid's size. Three tiles
            // set entries 0, 4 and 1: row 0 in both columns, then row 1 in column 0. Entry 3, set
            // below, would show up as a fourth page if it were counted.
            for (int i = 0; i < c.tiles; ++i)
                app.split.selection[(i / 2) + 4 * (i % 2)] = 1;
            app.split.selection[3] = 1; // row 3 lies outside the grid
        }
        EXPECT_TRUE(printer.OnFilePrint(kPrintDirect));
        EXPECT_EQ(recorder.Count("StartPage"), c.pages);
        // However many pages the paper or the tiles need, they belong to a single job.
        EXPECT_EQ(recorder.Count("EndDoc"), 1);
    }
}

TEST_F(SheetViewPrinterTest, CopiesGoToAPrinterThatMakesThemElseTheRunRepeats)
{
    struct Case
    {
        bool printerCopies;
        int pages;
        int copyCount;
    };
    // Three copies are asked for both times. A printer that makes copies gets one page and a copy
    // count of 3; the other gets the page three times with a count of 1, so copies are never
    // multiplied twice.
    for (const Case& c : {Case{true, 1, 3}, Case{false, 3, 1}}) {
        SCOPED_TRACE(c.printerCopies);
        RecordingPrintDevice::Setup setup;
        setup.copies = c.printerCopies;
        RecordingPrintDevice recorder(setup);
        services.SetPrinter(&recorder);
        runner.result = PrintOptionResult{3, 1};
        EXPECT_TRUE(printer.OnFilePrint(kPrint));
        EXPECT_EQ(recorder.Count("StartDoc"), 1);
        EXPECT_EQ(recorder.Count("StartPage"), c.pages);
        EXPECT_EQ(recorder.copyCount, c.copyCount);
        // Repeated pages must carry the drawing too, not just be counted.
        for (const QImage& page : recorder.pages)
            EXPECT_TRUE(Near(LabelCentre(page, 4), LabelColour(0, 4), 8));
    }
}

TEST_F(SheetViewPrinterTest, TickedSheetsPrintOneJobEachAndTheCurrentSheetComesBack)
{
    AddSheets(1);
    // Only B is ticked while A is current, so the run has to switch sheets to print and leave A
    // out.
    app.sheets.GetSheet(1)->m_nTabTick = 1;
    runner.result = PrintOptionResult{1, CSheetViewPrinter::kTickedSheets};
    EXPECT_TRUE(printer.OnFilePrint(kPrint));
    EXPECT_TRUE(runner.lastRequest.showSheetChoice);

    ASSERT_EQ(device.Count("StartDoc"), 1);
    EXPECT_EQ(device.log.front(), "StartDoc card-B");
    ASSERT_EQ(device.pages.size(), 1u);
    // The first and the last label in B's colours show that the pages were exchanged before
    // drawing, over the whole sheet.
    EXPECT_TRUE(Near(LabelCentre(device.pages[0], 0), LabelColour(1, 0), 8));
    EXPECT_TRUE(Near(LabelCentre(device.pages[0], 11), LabelColour(1, 11), 8));

    EXPECT_EQ(PartColour(0), LabelColour(0, 0));
    EXPECT_EQ(view.document, &doc);
    // The last three calls are compared in order: the view gets its document back, then its
    // initial update, and is repainted last, once it can show the restored sheet.
    const std::vector<std::string> tail(view.log.end() - 3, view.log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"SetDocument", "RedoInitialUpdate", "InvalidateAll"}));
}

// The title hears of no change either: it does not flicker on every sheet of the run.
TEST_F(SheetViewPrinterTest, PrintingLeavesTheModifiedFlagAsItWas)
{
    AddSheets(1);
    app.sheets.GetSheet(1)->m_nTabTick = 1;
    std::vector<bool> heard;
    // Records every notification, even one that reports an unchanged value; comparing the flag
    // before and after would not notice a change that was undone on the way.
    app.onModifiedFlagChanged = [&] { heard.push_back(doc.IsModified()); };
    for (int mode : {CSheetViewPrinter::kCurrentSheet, CSheetViewPrinter::kAllSheets,
                     CSheetViewPrinter::kTickedSheets}) {
        for (bool modified : {false, true}) {
            SCOPED_TRACE(testing::Message() << mode << " " << modified);
            doc.SetModifiedFlag(modified);
            // Setting the flag for the case may itself notify, so the record is emptied after it
            // and before printing.
            heard.clear();
            runner.result = PrintOptionResult{1, mode};
            EXPECT_TRUE(printer.OnFilePrint(kPrint));
            EXPECT_EQ(doc.IsModified(), modified);
            EXPECT_EQ(heard, std::vector<bool>{});
        }
    }
    // The callback refers to the local vector and must be gone before that vector is.
    app.onModifiedFlagChanged = nullptr;
}

TEST_F(SheetViewPrinterTest, EverySheetOfARunGetsAllItsCopies)
{
    AddSheets(1);
    runner.result = PrintOptionResult{2, CSheetViewPrinter::kAllSheets};
    EXPECT_TRUE(printer.OnFilePrint(kPrint));
    EXPECT_EQ(device.Count("StartDoc"), 2);
    // Two sheets with two copies each make 2 * 2 = 4 pages, as this device leaves the copies to
    // the run. Page index 3 is therefore a copy of B.
    EXPECT_EQ(device.Count("StartPage"), 4);
    ASSERT_EQ(device.pages.size(), 4u);
    EXPECT_TRUE(Near(LabelCentre(device.pages[3], 0), LabelColour(1, 0), 8));
}

TEST_F(SheetViewPrinterTest, TheTabViewsPrintKeepsToTheCurrentSheet)
{
    AddSheets(1);
    runner.result = PrintOptionResult{1, CSheetViewPrinter::kAllSheets};
    // The second argument marks a print from the tab view; it overrides the answer kAllSheets, so
    // B gets no job.
    EXPECT_TRUE(printer.OnFilePrint(kPrint, true));
    EXPECT_EQ(device.Count("StartDoc"), 1);
    EXPECT_EQ(device.log.front(), "StartDoc card-A");
}

TEST_F(SheetViewPrinterTest, CancelDuringTheFirstOfThreeSheetsFinishesOnlyThatSheet)
{
    AddSheets(2);
    runner.result = PrintOptionResult{1, CSheetViewPrinter::kAllSheets};
    // OnFilePrint returns only when the run is over, so Cancel has to be pressed from inside it.
    // The device's end-of-page hook looks for the visible progress window and rejects it.
    device.onEndPage = [](int) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<CPrintingDialogPondrel*>(window); dialog && dialog->isVisible())
                dialog->reject();
        }
    };
    printer.OnFilePrint(kPrint);
    EXPECT_EQ(device.Count("StartDoc"), 1);
    EXPECT_EQ(device.log.front(), "StartDoc card-A");
    // Cancel lets the sheet in progress end normally, with EndDoc and not AbortDoc; the cancel
    // state then keeps B and C from starting.
    EXPECT_EQ(device.Count("EndDoc"), 1);
    EXPECT_EQ(device.Count("AbortDoc"), 0);
    EXPECT_EQ(printer.GetPrintCancel(), 1);
    // A is current again after a cancelled run as well.
    EXPECT_EQ(PartColour(0), LabelColour(0, 0));
}

TEST_F(SheetViewPrinterTest, TickedModeWithoutATickedSheetOnlyTellsSo)
{
    AddSheets(1);
    runner.result = PrintOptionResult{1, CSheetViewPrinter::kTickedSheets};
    std::vector<QString> messages;
    DialogOpeners::ScopedMessageOpener opener(
        [&](QWidget*, const QString& text) { messages.push_back(text); });
    // With nothing to print the run ends before the device is touched: one message, no job and a
    // false result.
    EXPECT_FALSE(printer.OnFilePrint(kPrint));
    EXPECT_EQ(messages, std::vector<QString>{CSheetViewPrinter::NoTickedSheetText()});
    EXPECT_TRUE(device.log.empty());
}

TEST_F(SheetViewPrinterTest, JobTitlesKeepAtMost31BytesBeforeTheSheetName)
{
    struct Case
    {
        std::string title; // UTF-8
        QString expected;
    };
    // The limit counts bytes of the double-byte encoding, not UTF-8 bytes or characters. After
    // thirty single bytes, "あ" would take bytes 31 and 32, so it is dropped and 30 bytes remain;
    // forty letters are cut to 31.
    const std::string forty(40, 'x');
    const std::string thirty(30, 'y');
    const Case cases[] = {
        {forty, QString::fromStdString(std::string(31, 'x'))},
        // A double-byte character whose lead byte is the 31st byte goes whole.
        {thirty + "あいう", QString::fromStdString(thirty)},
        {"短い", QStringLiteral("短い")},
    };
    for (const Case& c : cases) {
        RecordingPrintDevice recorder;
        services.SetPrinter(&recorder);
        doc.SetTitle(c.title);
        EXPECT_TRUE(printer.OnFilePrint(kPrintDirect));
        ASSERT_FALSE(recorder.log.empty());
        // The sheet name is added after the cut and is not part of the limit: the first case gives
        // 31 letters plus "-A".
        EXPECT_EQ(QString::fromStdString(recorder.log.front()),
                  QStringLiteral("StartDoc ") + c.expected + "-A");
    }
}

TEST_F(SheetViewPrinterTest, PrintingFlagSpansTheJobAndRenderCachesGoAfter)
{
    CKxParts* part = doc.GetPage(0)->GetParts().front();
    // A render cache is planted by hand, and the check after it makes sure it is there; otherwise
    // the final IsEmpty would hold without printing having done anything.
    part->GetDrawImage().SetScreen(CDrawImage::ScreenPtr(new CScreen, [](CScreen* s) { delete s; }));
    ASSERT_FALSE(part->GetDrawImage().IsEmpty());
    EXPECT_TRUE(printer.OnFilePrint(kPrintDirect));
    // The flag goes on once and off once for the job, and the view must have been drawn in
    // between.
    EXPECT_EQ(services.printingLog, (std::vector<bool>{true, false}));
    EXPECT_TRUE(view.printingWhileDrawn);
    EXPECT_TRUE(part->GetDrawImage().IsEmpty());
}

TEST_F(SheetViewPrinterTest, PrintCommandNeedsTheOptionSheetAndExportTheSaveImageDialog)
{
    bool enabled = true;
    services.runner = nullptr;
    ASSERT_TRUE(printer.OnUpdateCommand(kPrint, &enabled));
    EXPECT_FALSE(enabled);
    // Sending the disabled command anyway must not reach the printer.
    printer.OnCommand(kPrint);
    EXPECT_TRUE(device.log.empty());
    ASSERT_TRUE(printer.OnUpdateCommand(kPrintDirect, &enabled));
    EXPECT_TRUE(enabled);
    services.runner = &runner;
    ASSERT_TRUE(printer.OnUpdateCommand(kPrint, &enabled));
    EXPECT_TRUE(enabled);

    {
        // Another test's application may have installed the real dialog.
        const DialogOpeners::ScopedSaveImageOpener none{DialogOpeners::SaveImageOpener()};
        ASSERT_TRUE(printer.OnUpdateCommand(ViewPrinter::kSaveAsImageCommand, &enabled));
        EXPECT_FALSE(enabled);
    }
    // Having an opener installed is what enables the command, so one that returns an empty file
    // name is enough here.
    DialogOpeners::ScopedSaveImageOpener opener(
        [](QWidget*, const DialogOpeners::FileRequest&, int*) { return QString(); });
    ASSERT_TRUE(printer.OnUpdateCommand(ViewPrinter::kSaveAsImageCommand, &enabled));
    EXPECT_TRUE(enabled);
}

TEST_F(SheetViewPrinterTest, CancelledOptionSheetPrintsNothing)
{
    runner.ok = false;
    EXPECT_FALSE(printer.OnFilePrint(kPrint));
    EXPECT_TRUE(device.log.empty());
    // The printing flag is not raised before the option sheet is accepted.
    EXPECT_TRUE(services.printingLog.empty());
}

// Waits at most 60 seconds and returns the standard output. A tool that cannot start gives an
// empty string, and the exit code is not looked at, so callers notice a failure by the field or
// image they do not get.
QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Takes the first line that begins with the field and a colon: for "Pages", the line "Pages:   3"
// gives "3". The colon keeps "Page" from matching "Pages:". Without such a line the result is
// empty.
QString PdfInfoField(const QString& path, const QString& field)
{
    for (const QString& line : RunTool(QStringLiteral("pdfinfo"), {path}).split(QLatin1Char('\n'))) {
        if (line.startsWith(field + QLatin1Char(':')))
            return line.mid(field.size() + 1).trimmed();
    }
    return QString();
}

TEST_F(SheetViewPrinterTest, ThreeSheetsOnThePdfWriterGiveOneFileOfThreePagesWithEveryLabelInPlace)
{
    AddSheets(2);
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    // Zero margins put the page's origin at the paper's corner, so label coordinates can be
    // compared directly with the rendered page.
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QtPrintDevice writer(pdf);
    services.SetPrinter(&writer);
    runner.result = PrintOptionResult{1, CSheetViewPrinter::kAllSheets};
    const QString file = dir.filePath(QStringLiteral("all.pdf"));
    std::vector<DialogOpeners::FileRequest> asked;
    DialogOpeners::ScopedFileOpener opener([&](QWidget*, const DialogOpeners::FileRequest& request) {
        asked.push_back(request);
        return file;
    });
    EXPECT_TRUE(printer.OnFilePrint(kPrint));
    // Three sheets ask for a file name once, because they all go into one file.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].defaultSuffix, QStringLiteral("pdf"));
    // The document's title names the proposed file.
    EXPECT_TRUE(asked[0].folder.endsWith(QStringLiteral("/card.pdf")));
    EXPECT_EQ(PdfInfoField(file, QStringLiteral("Pages")), QStringLiteral("3"));
    // The file's title is the document's alone; no sheet name is added as in the jobs for a
    // printer.
    EXPECT_EQ(PdfInfoField(file, QStringLiteral("Title")), QStringLiteral("card"));
    EXPECT_EQ(PartColour(0), LabelColour(0, 0));

    for (int sheet = 0; sheet < 3; ++sheet) {
        SCOPED_TRACE(sheet);
        // One pixel per 0.1 mm.
        const QString stem = dir.filePath(QStringLiteral("page%1").arg(sheet));
        const QString number = QString::number(sheet + 1);
        // Pages count from 1 here. Giving the same first and last page renders just that one, and
        // -singlefile keeps the page number out of the name, so the image is found at stem +
        // ".png".
        RunTool(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-png"), QStringLiteral("-f"),
                 number, QStringLiteral("-l"), number, QStringLiteral("-singlefile"), file, stem});
        const QImage page(stem + QStringLiteral(".png"));
        // A4 is a fraction of a point over 297 mm: the last row may be one more.
        ASSERT_EQ(page.width(), 2100);
        ASSERT_NEAR(page.height(), 2970, 1);
        for (int label = 0; label < 12; ++label) {
            SCOPED_TRACE(label);
            const COLORREF colour = LabelColour(sheet, label);
            const DRect r = LabelRect(label);
            const int l = static_cast<int>(r.left), t = static_cast<int>(r.top);
            const int rr = static_cast<int>(r.right), b = static_cast<int>(r.bottom);
            const int cx = (l + rr) / 2, cy = (t + b) / 2;
            // Five pixels, 0.5 mm, are left out on both sides of each edge. A label covers l to rr
            // - 1, so the inner points are l + 5 and rr - 6, the outer ones l - 6 and rr + 5. A
            // label that is shifted or scaled by more than that fails.
            for (QPoint inside :
                 {QPoint(l + 5, t + 5), QPoint(rr - 6, b - 6), QPoint(cx, cy), QPoint(l + 5, b - 6)})
                EXPECT_TRUE(Near(page.pixel(inside), colour, 24)) << inside.x() << "," << inside.y();
            for (QPoint outside :
                 {QPoint(l - 6, cy), QPoint(rr + 5, cy), QPoint(cx, t - 6), QPoint(cx, b + 5)})
                EXPECT_FALSE(Near(page.pixel(outside), colour, 24)) << outside.x() << "," << outside.y();
        }
    }
    // Names with a leading dot are listed only with QDir::Hidden; none may remain beside the
    // finished file.
    QDir folder(dir.path());
    EXPECT_EQ(folder.entryList({QStringLiteral(".*pdf*")}, QDir::Files | QDir::Hidden).size(), 0);
}

TEST_F(SheetViewPrinterTest, ARunToAFileIsOneDocumentAndEndsWithItsFirstFailure)
{
    struct Case
    {
        const char* name;
        int mode;
        QString answer;   // the file name given, empty: the dialog cancelled
        int cancelAtPage; // the progress window's Cancel after that page; 0 never
        int failEndPage;  // that page fails; 0 never
        std::vector<std::string> log;
        bool printed;
    };
    const QString file = QStringLiteral("/tmp/run.pdf");
    const std::vector<std::string> page = {"StartPage", "EndPage"};
    // Puts count page pairs between the first entry and the rest: pages(2, {"StartDoc card",
    // "EndDoc"}) gives StartDoc card, StartPage, EndPage, StartPage, EndPage, EndDoc.
    const auto pages = [&page](int count, std::vector<std::string> around) {
        std::vector<std::string> log{around.front()};
        for (int i = 0; i < count; ++i)
            log.insert(log.end(), page.begin(), page.end());
        log.insert(log.end(), around.begin() + 1, around.end());
        return log;
    };
    // A run to a file is one job named after the document, with one page per sheet. Cancel after
    // page 2 of 3 still closes the file and counts as printed; a failure on page 2 aborts the job,
    // counts as not printed, and the third sheet is not tried.
    const Case cases[] = {
        {"all sheets", CSheetViewPrinter::kAllSheets, file, 0, 0, pages(3, {"StartDoc card", "EndDoc"}),
         true},
        {"ticked sheets", CSheetViewPrinter::kTickedSheets, file, 0, 0, pages(2, {"StartDoc card", "EndDoc"}),
         true},
        {"no file chosen", CSheetViewPrinter::kAllSheets, QString(), 0, 0, {}, false},
        // The sheet being printed is finished, and the file holds the sheets printed so far.
        {"cancelled", CSheetViewPrinter::kAllSheets, file, 2, 0, pages(2, {"StartDoc card", "EndDoc"}), true},
        {"a page failing",
         CSheetViewPrinter::kAllSheets,
         file,
         0,
         2,
         {"StartDoc card", "StartPage", "EndPage", "StartPage", "EndPage", "AbortDoc"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sheets and ticks of the case before must not carry over, so the sheets are cleared and
        // the fixture's document is built again before B and C are added.
        app.sheets.Clear();
        SetUp();
        AddSheets(2);
        // A and C are ticked and B between them is not, so the ticked run has to skip a sheet and
        // gives two pages.
        app.sheets.GetSheet(0)->m_nTabTick = 1;
        app.sheets.GetSheet(2)->m_nTabTick = 1;
        RecordingPrintDevice::Setup setup;
        setup.toFile = true;
        RecordingPrintDevice pdfWriter(setup);
        services.SetPrinter(&pdfWriter);
        runner.result = PrintOptionResult{1, c.mode};
        int asked = 0;
        DialogOpeners::ScopedFileOpener opener([&](QWidget*, const DialogOpeners::FileRequest&) {
            ++asked;
            return c.answer;
        });
        pdfWriter.onEndPage = [&](int count) {
            if (count == c.cancelAtPage) {
                for (QWidget* window : QApplication::topLevelWidgets()) {
                    if (auto* dialog = qobject_cast<CPrintingDialogPondrel*>(window);
                        dialog && dialog->isVisible())
                        dialog->reject();
                }
            }
        };
        pdfWriter.failEndPageAt = c.failEndPage;
        EXPECT_EQ(printer.OnFilePrint(kPrint), c.printed);
        // The name is asked for once in every case, also when the dialog is cancelled and no job
        // starts.
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(pdfWriter.log, c.log);
        if (!c.log.empty()) {
            EXPECT_EQ(pdfWriter.output, file);
        }
        // Sheet A and the view's document are back after every outcome: success, no file, cancel
        // and failure.
        EXPECT_EQ(PartColour(0), LabelColour(0, 0));
        EXPECT_EQ(view.document, &doc);
    }
}

} // namespace
