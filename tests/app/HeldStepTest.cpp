// A press held on the page keeps its step open; what the print sheet changes meanwhile is not the
// step's, so a release that leaves the page as it was keeps the document's mark and closing asks.
#include "app/LayoutViewInput.h"
#include "app/MainFrame.h"
#include "app/PondrelView.h"
#include "app/ViewPrinter.h"
#include "document/PondrelDoc.h"
#include "edit/PondrelEvent.h"
#include "model/KxPartsContainer.h"
#include "parts/HyouPartsTestSupport.h"
#include "print/PrinterState.h"
#include "print/dialogs/OptionOffset.h"
#include "print/dialogs/PrintSheet.h"
#include "print/dialogs/PrintTestSupport.h"
#include "support/AppTestSupport.h"
#include "support/ModalTestSupport.h"
#include "support/PageBytes.h"
#include "ui/printer/PrintOptionSheetRunner.h"

#include <QCoreApplication>
#include <QPushButton>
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
    bool RunPrintOptions(QWidget* parent, const PrintOptionRequest& request, PrintOptionResult&) override
    {
        ++runs;
        if (!request.doc)
            return false;
        CPrintSheet sheet(m_state, parent);
        return RunPrintOptionSheet(*request.doc, sheet) == 1;
    }
    int runs = 0;

private:
    printtest::FakePrinterSystem m_system;
    PrinterState m_state{m_system};
};

class HeldStepTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        app = MakeApp();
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
    // Straight to the page's widget, as the other layout view tests do: through the window, the release
    // after the modal print sheet finds no pressed widget under the offscreen platform.
    void Mouse(QTest::MouseAction action, DPoint p)
    {
        const Qt::MouseButton button = action == QTest::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QTest::mouseEvent(action, view->viewport(), button, {}, Client(p));
        RunEventLoopOnce();
    }

    std::unique_ptr<apptest::TestApp> app;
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

} // namespace
