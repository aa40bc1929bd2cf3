// The one print loop: job brackets, copies runs, the progress window's Cancel, failures and the file.
#include "ui/printer/PrintLoop.h"

#include "platform/framework/UserException.h"
#include "support/RecordingAppServices.h"
#include "support/RecordingPrintDevice.h"
#include "ui/AppHelp.h"
#include "ui/DialogOpeners.h"
#include "ui/HelpWindow.h"
#include "ui/printer/PrintInfo.h"
#include "ui/printer/PrintJobClient.h"
#include "ui/printer/PrintingDialogPondrel.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Finds the progress window among the application's top-level windows, as the loop creates it and
// hands it to no one. A hidden one does not count, so the result is null before and after a job.
CPrintingDialogPondrel* ShownPrintingDialog()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<CPrintingDialogPondrel*>(window); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Prints `pages` pages `copies` times by the extra page that ends each run; logs what it is asked.
class RunClient : public PrintJobClient
{
public:
    void OnBeginPrinting(platform::DeviceContext&, CPrintInfo& info) override
    {
        log.push_back("begin");
        // One page more than there is to print. That page is never drawn: reaching it is how
        // OnPrepareDC notices the end of a run.
        info.maxPage = pages + 1;
    }
    // Runs before each page and decides whether the loop goes on. With 2 pages and 2 copies,
    // maxPage is 3. Pages 1 and 2 print; at 3 the copies drop to 1 and currentPage goes back to
    // the first page, so 1 and 2 print again. At the next 3 the copies reach 0 and printing stops.
    void OnPrepareDC(platform::DeviceContext&, CPrintInfo& info) override
    {
        info.continuePrinting = true;
        if (info.currentPage != info.maxPage)
            return;
        // Uses up the client's own counter, so a client that has been through a job needs its
        // copies set again before another.
        if (--copies <= 0) {
            info.continuePrinting = false;
            return;
        }
        // The page is changed before OnPrint is called, so the extra page turns into the first
        // page of the next run and is not printed itself.
        info.currentPage = info.fromPage;
    }
    void OnPrint(platform::DeviceContext&, CPrintInfo& info) override
    {
        log.push_back("print " + std::to_string(info.currentPage));
        // Once false it stays false, so a single page printed with the window enabled is enough to
        // fail the check. A missing window counts as enabled.
        windowDisabledWhilePrinting = windowDisabledWhilePrinting && window && !window->isEnabled();
        if (const CPrintingDialogPondrel* dialog = ShownPrintingDialog())
            pageTexts.push_back(dialog->GetItemText(CPrintingDialogPondrel::kPageItem));
        if (onPage)
            onPage(info.currentPage);
        // Thrown last, after the page is logged and the hook has run, to act as a page that fails
        // while being drawn.
        if (throwOnPrint)
            throw platform::UserException("band");
    }
    void OnEndPrinting(platform::DeviceContext&, CPrintInfo&) override { log.push_back("end"); }

    int pages = 1;
    int copies = 1;
    bool throwOnPrint = false;
    std::function<void(int page)> onPage;
    QWidget* window = nullptr;
    bool windowDisabledWhilePrinting = true;
    std::vector<std::string> log;
    std::vector<QString> pageTexts;
};

class PrintLoopTest : public ::testing::Test
{
protected:
    // Fills in what the tests have in common and runs the job. The client's window is set here and
    // not in the fixture, because some tests replace the client between runs.
    PrintLoop::Result Run(RecordingPrintDevice* device)
    {
        // CPrintInfo takes ownership of its device, so it gets a new Forward on each run and not
        // the recorder itself. The recorder must outlive the run, as Forward keeps only a
        // reference to it.
        info.device = std::make_unique<Forward>(*device);
        client.window = &window;
        job.title = "doc";
        job.suffix = "-A";
        job.mainWindow = &window;
        return PrintLoop::Run(client, info, job);
    }

    // The loop owns its device; the test keeps the recorder.
    class Forward : public RecordingPrintDevice
    {
    public:
        // The Forward's own recording part stays empty: the calls below go to the target, and that
        // is where the tests read the log.
        explicit Forward(RecordingPrintDevice& target) : m_target(target) {}
        QString GetPortName() const override { return m_target.GetPortName(); }
        bool PrintsToFile() const override { return m_target.PrintsToFile(); }
        platform::DeviceContext& GetDC() override { return m_target.GetDC(); }
        bool StartDoc(const QString& name, const QString& file) override
        {
            return m_target.StartDoc(name, file);
        }
        bool StartPage() override { return m_target.StartPage(); }
        bool EndPage() override { return m_target.EndPage(); }
        bool EndDoc() override { return m_target.EndDoc(); }
        void AbortDoc() override { m_target.AbortDoc(); }

    private:
        RecordingPrintDevice& m_target;
    };

    // Declared first, so the services exist before the window and the job and are destroyed after
    // them.
    RecordingAppServices services;
    QWidget window;
    RunClient client;
    CPrintInfo info;
    PrintLoop::Job job;
};

TEST_F(PrintLoopTest, RunsThePagesOfEveryCopyInOneDocumentWithTheWindowDisabled)
{
    RecordingPrintDevice device;
    client.pages = 2;
    client.copies = 2;
    // Two pages twice are four device pages between one StartDoc and one EndDoc: copies are made
    // by the client's runs and not as separate jobs.
    EXPECT_EQ(Run(&device), PrintLoop::Result::Printed);
    EXPECT_EQ(client.log,
              (std::vector<std::string>{"begin", "print 1", "print 2", "print 1", "print 2", "end"}));
    // The job's name is the title followed by the suffix, "doc" and "-A".
    EXPECT_EQ(device.log.front(), "StartDoc doc-A");
    EXPECT_EQ(device.Count("StartPage"), 4);
    EXPECT_EQ(device.Count("EndPage"), 4);
    EXPECT_EQ(device.log.back(), "EndDoc");
    EXPECT_TRUE(client.windowDisabledWhilePrinting);
    EXPECT_TRUE(window.isEnabled());
    // The progress window shows the page within the run, so the numbers start again with the
    // second copy.
    EXPECT_EQ(client.pageTexts,
              (std::vector<QString>{QStringLiteral("ページ 1"), QStringLiteral("ページ 2"),
                                    QStringLiteral("ページ 1"), QStringLiteral("ページ 2")}));
    // The progress window must be gone once Run returns, on top of the main window being enabled
    // again.
    EXPECT_EQ(ShownPrintingDialog(), nullptr);
}

TEST_F(PrintLoopTest, AFailedStartEndsTheJobWithItsMessage)
{
    RecordingPrintDevice::Setup setup;
    setup.failStartDoc = true;
    RecordingPrintDevice device(setup);
    std::vector<QString> messages;
    // Takes the place of the message box, so that the text can be checked and nothing waits for an
    // answer.
    DialogOpeners::ScopedMessageOpener opener(
        [&](QWidget*, const QString& text) { messages.push_back(text); });
    EXPECT_EQ(Run(&device), PrintLoop::Result::StartFailed);
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("印刷ジョブを開始できませんでした。")});
    // The client is told to begin before the document is started, so the end has to follow even
    // when no page was printed.
    EXPECT_EQ(client.log, (std::vector<std::string>{"begin", "end"}));
    EXPECT_EQ(device.Count("StartPage"), 0);
    EXPECT_TRUE(window.isEnabled());
}

// Cancel has two meanings. Without a target the job is aborted after the page in hand; with one
// the loop only notes the request there, and ending the job is left to whoever reads the target,
// here nobody, so all three pages print.
TEST_F(PrintLoopTest, CancelAbortsTheJobUnlessItHasACancelTarget)
{
    struct Case
    {
        bool target;
        PrintLoop::Result result;
        int pages;
        const char* last;
    };
    for (const Case& c : {Case{false, PrintLoop::Result::Aborted, 1, "AbortDoc"},
                          Case{true, PrintLoop::Result::Printed, 3, "EndDoc"}}) {
        SCOPED_TRACE(c.target);
        RecordingPrintDevice device;
        // Closes the progress window as its Cancel would, from inside the end of page 1, while the
        // loop is still running.
        device.onEndPage = [](int page) {
            if (page == 1)
                ShownPrintingDialog()->reject();
        };
        int cancel = 0;
        // A new client, because the last round used up its copies and filled its log.
        client = RunClient{};
        client.pages = 3;
        job.cancelTarget = c.target ? &cancel : nullptr;
        EXPECT_EQ(Run(&device), c.result);
        EXPECT_EQ(device.Count("EndPage"), c.pages);
        EXPECT_EQ(device.log.back(), c.last);
        EXPECT_EQ(cancel, c.target ? 1 : 0);
        EXPECT_TRUE(window.isEnabled());
    }
}

// An exception from OnPrint does not leave Run: the document is aborted, the client still gets its
// end call and the window is enabled again.
TEST_F(PrintLoopTest, APageThatCannotBeDrawnAbortsTheJob)
{
    RecordingPrintDevice device;
    client.throwOnPrint = true;
    EXPECT_EQ(Run(&device), PrintLoop::Result::Aborted);
    EXPECT_EQ(device.log.back(), "AbortDoc");
    EXPECT_EQ(client.log.back(), "end");
    EXPECT_TRUE(window.isEnabled());
}

TEST_F(PrintLoopTest, AFileWriterAsksForItsFileUnlessTheJobBringsOne)
{
    RecordingPrintDevice::Setup setup;
    setup.toFile = true;
    struct Case
    {
        QString preset;
        QString answer;
        PrintLoop::Result result;
        int asked;
        QString output;
    };
    // The empty answer stands for a cancelled file dialog. A file already in the job is used
    // without asking, so its empty answer is never read.
    const Case cases[] = {
        {QString(), QString(), PrintLoop::Result::NotStarted, 1, QString()},
        {QString(), QStringLiteral("/x/chosen.pdf"), PrintLoop::Result::Printed, 1,
         QStringLiteral("/x/chosen.pdf")},
        {QStringLiteral("/x/given.pdf"), QString(), PrintLoop::Result::Printed, 0,
         QStringLiteral("/x/given.pdf")},
    };
    for (const Case& c : cases) {
        RecordingPrintDevice device(setup);
        int asked = 0;
        DialogOpeners::ScopedFileOpener opener([&](QWidget*, const DialogOpeners::FileRequest& request) {
            ++asked;
            // These checks run inside the opener, so they apply only in the rounds where the
            // dialog is asked for; `asked` makes sure of how often that is.
            EXPECT_TRUE(request.save);
            EXPECT_EQ(request.filter, QStringLiteral("PDF (*.pdf)"));
            // The job's title "doc" names the proposed file.
            EXPECT_EQ(QFileInfo(request.folder).fileName(), QStringLiteral("doc.pdf"));
            return c.answer;
        });
        client = RunClient{};
        // Set on every round, as the info is shared and would otherwise carry the file of the
        // round before.
        info.outputFile = c.preset;
        EXPECT_EQ(Run(&device), c.result);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(device.output, c.output);
        // The file is settled before the client hears of the job, so a cancelled dialog leaves no
        // begin and no end.
        if (c.result == PrintLoop::Result::NotStarted)
            EXPECT_TRUE(client.log.empty());
    }
}

TEST(PrintLoopTitle, TheProposedPdfTakesTheDocumentsName)
{
    struct Case
    {
        std::string title; // CP932
        QString expected;
    };
    // Only the last extension is replaced, so "a.b.pvt" keeps its inner dot. A title from which
    // nothing usable is left, such as " #", gives "Output.pdf".
    const Case cases[] = {
        // "名刺.pv2"
        {"\x96\xbc\x8e\x68.pv2", QStringLiteral("名刺.pdf")},
        {"my card.pv2", QStringLiteral("my card.pdf")},
        {"a.b.pvt", QStringLiteral("a.b.pdf")},
        // An untitled document's title "無題 " is cut as a save proposes it.
        {"\x96\xb3\x91\xe8 ", QStringLiteral("無題.pdf")},
        {"card", QStringLiteral("card.pdf")},
        {"", QStringLiteral("Output.pdf")},
        {" #", QStringLiteral("Output.pdf")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintLoop::ProposedOutputName(c.title), c.expected) << c.title;
}

TEST(PrintLoopTitle, CutsAtMost31BytesWithoutHalvingACharacter)
{
    struct Case
    {
        std::string title;
        std::string expected;
    };
    const std::string a30(30, 'a');
    // The limit counts bytes of CP932, not characters. After thirty letters a two-byte character
    // would end at byte 32, so it is dropped whole and 30 bytes remain; after twenty-nine it ends
    // at exactly 31 and stays. The "b" is a literal of its own because a hex escape would take it
    // in as another digit.
    const Case cases[] = {
        {std::string(40, 'a'), std::string(31, 'a')},
        {std::string(31, 'a'), std::string(31, 'a')},
        {"", ""},
        // "あ" is 0x82 0xA0: its lead byte would be the 31st byte.
        {a30 + "\x82\xA0" + "b", a30},
        {std::string(29, 'a') + "\x82\xA0" + "b", std::string(29, 'a') + "\x82\xA0"},
        // A half-width katakana is one byte.
        {a30 + "\xB1\xB2", a30 + "\xB1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintLoop::CutJobTitle(c.title), c.expected) << c.title;
}

// Help asked for in the printing box outlives it, and the main window disabled while it prints does not
// grey the help window out: it can be read and used while the pages print.
TEST_F(PrintLoopTest, HelpAskedForInThePrintingBoxStaysOpenAndUsable)
{
    AppHelp::SetFolder(QDir(QStringLiteral(PV2_FIXTURES_DIR "/../../help")).absolutePath());
    AppHelp::InstallKeys();
    window.show();
    window.activateWindow();
    // The key press below relies on the window being active, and activation takes effect only
    // after events have been processed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F1);
    ASSERT_NE(AppHelp::Window(), nullptr);
    ASSERT_EQ(AppHelp::Window()->parentWidget(), &window);
    const QString start = AppHelp::Window()->CurrentPage();
    std::vector<bool> usable;
    std::vector<QString> shown;
    client.pages = 3;
    // Called from OnPrint, while the job is running and the main window is disabled. The state is
    // noted before F1 is pressed, so page 1 still records the starting page and the new topic
    // appears from page 2 on.
    client.onPage = [&](int page) {
        HelpWindow* help = AppHelp::Window();
        usable.push_back(help && help->isVisible() && help->isEnabled());
        shown.push_back(help ? help->CurrentPage() : QString());
        // The key goes to the progress window, whose topic then replaces the page in the help
        // window that is already open.
        if (page == 1)
            QTest::keyClick(ShownPrintingDialog(), Qt::Key_F1);
    };
    RecordingPrintDevice device;
    EXPECT_EQ(Run(&device), PrintLoop::Result::Printed);
    EXPECT_EQ(usable, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(shown, (std::vector<QString>{start, QStringLiteral("printing.html"),
                                           QStringLiteral("printing.html")}));
    ASSERT_NE(AppHelp::Window(), nullptr);
    EXPECT_TRUE(AppHelp::Window()->isVisible());
    EXPECT_TRUE(AppHelp::Window()->isEnabled());
    EXPECT_EQ(AppHelp::Window()->CurrentPage(), QStringLiteral("printing.html"));
    // The help window is a child of this fixture's window and is reached through AppHelp's static
    // functions. Closing it and clearing the folder here keeps both from reaching into other
    // tests.
    delete AppHelp::Window();
    AppHelp::SetFolder({});
}

} // namespace
