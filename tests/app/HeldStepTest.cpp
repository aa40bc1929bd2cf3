// A press held on the page keeps its step open; what the print sheet changes meanwhile is not the
// step's, so a release that leaves the page as it was keeps the document's mark and closing asks. A
// press whose release the print sheet takes ends by itself, leaving nothing on the screen.
#include "app/LayoutViewInput.h"
#include "app/MainFrame.h"
#include "app/PondrelView.h"
#include "app/PrintTestSupport.h"
#include "app/ViewPrinter.h"
#include "document/PondrelDoc.h"
#include "edit/LayoutViewFixture.h"
#include "edit/PondrelEvent.h"
#include "model/KxPartsContainer.h"
#include "parts/HyouPartsTestSupport.h"
#include "parts/KxQRcodeParts.h"
#include "print/PrinterState.h"
#include "print/dialogs/OptionOffset.h"
#include "print/dialogs/OptionPrint.h"
#include "print/dialogs/PrintSheet.h"
#include "print/dialogs/PrintTestSupport.h"
#include "support/AppTestSupport.h"
#include "support/ModalTestSupport.h"
#include "support/PageBytes.h"
#include "support/RecordingPrintDevice.h"
#include "support/WindowMouse.h"
#include "ui/printer/PrintOptionSheetRunner.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <functional>

namespace {

void RunEventLoopOnce()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The program's option sheet over a printer of the test's: the offsets page stores the offsets and
// marks the document, for "確定" as for printing.
class OffsetSheetRunner : public PrintOptionSheetRunner
{
public:
    bool RunPrintOptions(QWidget* parent, const PrintOptionRequest& request,
                         PrintOptionResult& result) override
    {
        ++runs;
        if (!request.doc)
            return false;
        CPrintSheet sheet(m_state, parent);
        COptionPrint options(m_state, m_system);
        options.m_pPrintDialog = &m_job;
        options.m_bCheckPaper = 0;
        options.m_pDoc = request.doc;
        sheet.AddPage(&options);
        const int answer = RunPrintOptionSheet(*request.doc, sheet);
        sheet.RemovePage(&options);
        result = PrintOptionResult{1, 1};
        return answer == 1;
    }
    int runs = 0;

private:
    printtest::FakePrinterSystem m_system;
    PrinterState m_state{m_system};
    printtest::FakePrinter m_job;
};

// The application printing on a recorder of the test's.
class RecordingApp : public apptest::TestApp
{
public:
    std::unique_ptr<PrintDevice> MakeDefaultPrintDevice() override
    {
        return std::make_unique<printtest::ForwardingDevice>(printer);
    }
    RecordingPrintDevice printer;
};

class HeldStepTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        app = std::make_unique<RecordingApp>();
        app->SetProgramFolder(programFolder);
        ASSERT_TRUE(app->InitInstance({}));
        RunEventLoopOnce();
        frame = dynamic_cast<CMainFrame*>(app->GetMainWnd());
        ASSERT_NE(frame, nullptr);
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame->windowHandle()));
        view = app->GetLayoutView();
        ASSERT_NE(view, nullptr);
        app->SetPrintOptionSheetRunner(&runner);
    }
    void TearDown() override
    {
        if (app) {
            app->SetPrintOptionSheetRunner(nullptr);
            app->ExitInstance();
        }
        app.reset();
        AppTest::TearDown();
    }

    CPondrelDoc* Document() { return static_cast<CPondrelDoc*>(app->GetDocument()); }
    CPondrelEvent& Context() { return view->GetInput().GetContext(); }
    QByteArray Bytes() { return pagetest::PageBytes(*view->GetPage()); }
    QPoint Client(DPoint p) { return view->DocToClient(p).toPoint(); }
    // A key with Ctrl where the user's keys go; the window manager gives the main window back its
    // activation once a dialog closed, which the offscreen platform leaves to the test.
    void CtrlKey(Qt::Key key)
    {
        if (!frame->isActiveWindow()) {
            frame->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(frame->windowHandle()));
        }
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : frame, key, Qt::ControlModifier);
        RunEventLoopOnce();
    }
    QPoint ScrollPosition()
    {
        return {view->horizontalScrollBar()->value(), view->verticalScrollBar()->value()};
    }
    // Straight to the page's widget, as the other layout view tests do: through the window, the release
    // after the modal print sheet finds no pressed widget under the offscreen platform.
    void Mouse(QTest::MouseAction action, DPoint p)
    {
        const Qt::MouseButton button = action == QTest::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QTest::mouseEvent(action, view->viewport(), button, {}, Client(p));
        RunEventLoopOnce();
    }

    std::unique_ptr<RecordingApp> app;
    OffsetSheetRunner runner;
    CMainFrame* frame = nullptr;
    CPondrelView* view = nullptr;
};

// A 2 x 3 table, selected, with an inner column rule at x 0; pressed there, the table goes into cell
// mode with the rule picked and the press holds its step until the release.
TEST_F(HeldStepTest, APrintSheetsOffsetsConfirmedWhileAPressIsHeldKeepTheMarkAfterAnAlikeRelease)
{
    const DPoint rule{0, 100};
    const DPoint aside{50, 100};
    const struct
    {
        const char* name;
        std::function<void()> meanwhile; // with the mouse down on the rule, around the print sheet
        bool confirm;                    // 確定 with new offsets, else キャンセル
    } cases[] = {
        {"a press on the rule, the offsets confirmed", [] {}, true},
        {"the rule dragged aside and back, the offsets confirmed", [&] { Mouse(QTest::MouseMove, aside); },
         true},
        {"a press on the rule, the sheet cancelled", [] {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view->GetInput().SetFineSelect(false);
        CKxPartsContainer* page = view->GetPage();
        ASSERT_NE(page, nullptr);
        page->DeleteAll();
        auto table = hyoutest::MakeTable(2, 3, DPoint{600, 400}, DPoint{-200, -200});
        CKxHyouParts* added = table.get();
        page->AddPart(table.release());
        page->Select(added, false);
        view->viewport()->update();
        RunEventLoopOnce();
        ASSERT_TRUE(view->viewport()->rect().contains(Client(rule)));
        Context().ClearUndoLists();
        Document()->SetModifiedFlag(false);
        const QByteArray before = Bytes();
        const int offsetX = Document()->m_nPrintOffsetX;
        const int offsetY = Document()->m_nPrintOffsetY;

        Mouse(QTest::MousePress, rule);
        ASSERT_TRUE(Context().HasOpenStep());
        c.meanwhile();
        modaltest::WhenShown<CPrintSheet>([&c](CPrintSheet& sheet) {
            auto* offsets = sheet.findChild<COptionOffset*>();
            ASSERT_NE(offsets, nullptr);
            offsets->m_nOffsetX += 25;
            offsets->m_nOffsetY -= 10;
            (c.confirm ? sheet.m_btnConfirm : sheet.CancelButton())->click();
        });
        const int runs = runner.runs;
        frame->ExecuteCommand(ViewPrinter::kPrintCommand);
        ASSERT_EQ(runner.runs, runs + 1);
        Mouse(QTest::MouseMove, rule);
        Mouse(QTest::MouseRelease, rule);

        ASSERT_FALSE(Context().HasOpenStep());
        ASSERT_EQ(Bytes(), before);
        EXPECT_EQ(Document()->m_nPrintOffsetX, offsetX + (c.confirm ? 25 : 0));
        EXPECT_EQ(Document()->m_nPrintOffsetY, offsetY - (c.confirm ? 10 : 0));
        EXPECT_EQ(Document()->IsModified(), c.confirm);
        // Closing the window asks only about a change; the question cancelled keeps the window.
        app->saveAnswer = -1;
        const std::size_t asked = app->saveQuestions.size();
        EXPECT_EQ(app->CanCloseFrame(), !c.confirm);
        EXPECT_EQ(app->saveQuestions.size(), asked + (c.confirm ? 1 : 0));
    }
}

// Pressed on a selected part, on a table's inner rule or with the hand tool, the button held while
// Ctrl+P opens the print sheet: the sheet takes the release, so the page never sees it. However the
// sheet closes, the press is over by then: a move drags nothing, the part stays where it was, nothing of
// the drag stays on the screen, and the title's mark is the document's flag.
TEST_F(HeldStepTest, APressThePrintSheetInterruptsEndsAndLeavesNothingBehind)
{
    const DPoint rule{0, 100};
    const DPoint elsewhere{250, 350};
    const auto qrCode = [] {
        auto* qr = new CKxQRcodeParts;
        const DPoint corners[2] = {{-150, 0}, {150, 300}};
        qr->SetStoredPoints(corners, 2);
        qr->RecalcRotated();
        qr->GetParam().kind = QRCODE_PARAM::kKindText;
        qr->GetParam().strings[QRCODE_PARAM::kText] = "PelNovar2";
        return static_cast<CKxParts*>(qr);
    };
    const auto table = [] {
        return static_cast<CKxParts*>(
            hyoutest::MakeTable(2, 3, DPoint{600, 400}, DPoint{-200, -200}).release());
    };
    enum Button
    {
        kCancel,
        kConfirm,
        kPrint
    };
    const struct
    {
        const char* name;
        std::function<CKxParts*()> make;
        DPoint press;
        bool handTool;
        Button button;
    } cases[] = {
        {"a QR code, キャンセル", qrCode, {0, 150}, false, kCancel},
        {"a QR code, 確定", qrCode, {0, 150}, false, kConfirm},
        {"a QR code, 印刷開始", qrCode, {0, 150}, false, kPrint},
        {"a table's inner rule, キャンセル", table, rule, false, kCancel},
        {"a table's inner rule, 確定", table, rule, false, kConfirm},
        {"a table's inner rule, 印刷開始", table, rule, false, kPrint},
        {"the hand tool on a QR code, 確定", qrCode, {0, 150}, true, kConfirm},
    };
    QWidget* port = view->viewport();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view->GetInput().SetFineSelect(false);
        view->OnCommand(LayoutViewInput::kSelectToolCommand);
        CKxPartsContainer* page = view->GetPage();
        ASSERT_NE(page, nullptr);
        page->DeleteAll();
        CKxParts* part = c.make();
        page->AddPart(part);
        page->Select(part, false);
        if (c.handTool)
            view->OnCommand(LayoutViewInput::kHandToolCommand);
        view->viewport()->update();
        RunEventLoopOnce();
        ASSERT_TRUE(port->rect().contains(Client(c.press)));
        Context().ClearUndoLists();
        Document()->SetModifiedFlag(false);
        const QByteArray before = Bytes();
        const int printed = app->printer.Count("StartDoc");

        windowmouse::Press(port, Client(c.press));
        windowmouse::Move(port, Client(DPoint{c.press.x + 20, c.press.y + 20}));
        RunEventLoopOnce();
        ASSERT_TRUE(Context().HasCapture());
        const QPoint scrolled = ScrollPosition();
        modaltest::WhenShown<CPrintSheet>([&c](CPrintSheet& sheet) {
            auto* offsets = sheet.findChild<COptionOffset*>();
            ASSERT_NE(offsets, nullptr);
            offsets->m_nOffsetX += 25;
            offsets->m_nOffsetY -= 10;
            QPushButton* buttons[] = {sheet.CancelButton(), sheet.m_btnConfirm, sheet.OkButton()};
            buttons[c.button]->click();
        });
        const int runs = runner.runs;
        CtrlKey(Qt::Key_P);
        ASSERT_EQ(runner.runs, runs + 1);
        EXPECT_EQ(app->printer.Count("StartDoc"), printed + (c.button == kPrint ? 1 : 0));
        windowmouse::Release(port, Client(elsewhere));
        windowmouse::Move(port, Client(DPoint{elsewhere.x + 100, elsewhere.y + 50}));
        RunEventLoopOnce();

        EXPECT_FALSE(Context().HasCapture());
        EXPECT_FALSE(Context().HasOpenStep());
        EXPECT_EQ(Bytes(), before);
        EXPECT_EQ(ScrollPosition(), scrolled);
        EXPECT_TRUE(layouttest::ShowsNoFeedback(*view));
        // The next click on the paper and a redraw by its key leave the page as a fresh drawing shows it.
        windowmouse::Press(port, Client(elsewhere));
        windowmouse::Release(port, Client(elsewhere));
        CtrlKey(Qt::Key_R);
        EXPECT_TRUE(layouttest::ShowsNoFeedback(*view));
        EXPECT_EQ(Bytes(), before);
        EXPECT_EQ(Document()->IsModified(), c.button != kCancel);
        EXPECT_EQ(frame->isWindowModified(), Document()->IsModified());
        if (c.handTool)
            view->OnCommand(LayoutViewInput::kSelectToolCommand);
    }
}

} // namespace
