// The title's mark after the sheet view's commands: it shows the answer to their questions at once.
#include "app/CancelledPicker.h"
#include "app/MainFrame.h"
#include "app/PondrelSheetView.h"
#include "app/SheetListDlg.h"
#include "app/SheetRenameDlg.h"
#include "app/TabCtrlView.h"
#include "calendar/PondrelMonthParts.h"
#include "calendar/dialogs/InputYearDlg.h"
#include "document/PondrelDoc.h"
#include "document/PondrelDocTestSupport.h"
#include "document/SheetStore.h"
#include "model/KxPartsContainer.h"
#include "support/AppTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using apptest::AppTest;

void RunEventLoop()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Answers every modal window that shows while it lives, once the idle pass its command asked for has run
// (as a real window's loop lets it): a question by Alt+Y or Alt+N, any other dialog by OK after fill, or
// by Cancel.
class ModalAnswers
{
public:
    ModalAnswers(bool yes, std::function<void(QDialog&)> fill) : m_yes(yes), m_fill(std::move(fill))
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { AnswerShown(); });
        m_timer.start();
    }

    int Count() const { return static_cast<int>(m_answered.size()); }

private:
    void AnswerShown()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() ||
            std::any_of(m_answered.begin(), m_answered.end(),
                        [dialog](const auto& d) { return d == dialog; }))
            return;
        m_answered.emplace_back(dialog);
        QCoreApplication::processEvents();
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            QTest::keyClick(box, m_yes ? Qt::Key_Y : Qt::Key_N, Qt::AltModifier);
            return;
        }
        if (!m_yes) {
            dialog->reject();
            return;
        }
        if (m_fill)
            m_fill(*dialog);
        dialog->accept();
    }

    bool m_yes;
    std::function<void(QDialog&)> m_fill;
    QTimer m_timer;
    std::vector<QPointer<QDialog>> m_answered;
};

class SheetViewTitleMarkTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        app = MakeApp();
        ASSERT_TRUE(app->InitInstance({}));
        frame = dynamic_cast<CMainFrame*>(app->GetMainWnd());
        ASSERT_NE(frame, nullptr);
        frame->resize(1000, 800);
        app->paperChooser.paper.form = doctest::TwoBlockForm();
        app->paperChooser.paper.oneDesignPerBlock = 0;
        RunEventLoop();
    }
    void TearDown() override
    {
        if (app)
            app->ExitInstance();
        app.reset();
        AppTest::TearDown();
    }

    // A new label sheet in the sheet view, saved as far as the flag goes.
    void NewLabelSheet()
    {
        if (Doc())
            Doc()->SetModifiedFlag(false);
        frame->ExecuteCommand(CPondrelApp::kFileNewCommand);
        frame->ShowSheetTabView();
        RunEventLoop();
    }
    CPondrelDoc* Doc() { return app->GetCurrentDocument(); }
    CPondrelSheetView* View()
    {
        auto* tabs = dynamic_cast<CTabCtrlView*>(frame->GetSheetTabSide());
        return tabs ? tabs->GetCurrentSheetView() : nullptr;
    }
    // The client pixel of a point given from the paper's top-left corner.
    QPoint OnPaper(double x, double y)
    {
        DPoint paper;
        Doc()->GetPaperSize(&paper, false);
        return View()->DocToClient(DPoint{x - paper.x / 2, y - paper.y / 2});
    }
    void DragLabel(QPointF from, QPointF to)
    {
        QWidget* viewport = View()->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, OnPaper(from.x(), from.y()));
        QTest::mouseMove(viewport, OnPaper(to.x(), to.y()));
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, OnPaper(to.x(), to.y()));
    }

    std::unique_ptr<apptest::TestApp> app;
    CMainFrame* frame = nullptr;
};

// Whatever sets the flag, the title shows it as the last window closes; the idle pass ran only while the
// window was open, and nothing is left to run after it.
TEST_F(SheetViewTitleMarkTest, TheTitleShowsTheAnswerAsTheQuestionCloses)
{
    // A copied sheet offers a background through the picker, which is cancelled.
    const CancelledPickerGuard cancelledPicker;
    const auto secondSheet = [this] { frame->InsertSheet(1, "B"); };
    const auto firstLabelHolds = [this] { Doc()->GetPage(0)->AddPart(doctest::Rect(10, 10, 50, 50)); };
    const auto command = [this](int id) { return [this, id] { frame->ExecuteCommand(id); }; };
    struct Case
    {
        const char* name;
        std::function<void()> prepare;
        std::function<void()> run;
        std::function<void(QDialog&)> fill;
        int windows;       // modal windows that a yes passes through
        bool marks = true; // a yes changes the document
    };
    const Case cases[] = {
        {"delete the sheet", secondSheet, command(CMainFrame::kDeleteSheetCommand), nullptr, 1},
        {"drag a label onto one that holds parts",
         [this, firstLabelHolds] {
             firstLabelHolds();
             Doc()->GetPage(3)->AddPart(doctest::Rect(0, 0, 20, 20));
         },
         [this] {
             DragLabel({300, 200}, {800, 525});
         },
         nullptr, 2},
        {"delete a label", firstLabelHolds, command(CPondrelSheetView::kClearCommand), nullptr, 1},
        {"add a sheet", nullptr, command(CMainFrame::kAddSheetCommand), nullptr, 1},
        {"copy the sheet", nullptr, command(CMainFrame::kCopySheetCommand), nullptr, 1},
        {"rename the sheet", nullptr, command(CMainFrame::kRenameSheetCommand),
         [](QDialog& dialog) {
             if (auto* rename = qobject_cast<CSheetRenameDlg*>(&dialog))
                 rename->NameEdit()->setText(QStringLiteral("R"));
         },
         1},
        // OK on the name the dialog shows is no change.
        {"rename the sheet to its own name", nullptr, command(CMainFrame::kRenameSheetCommand), nullptr, 1,
         false},
        {"move the sheet", secondSheet, command(CMainFrame::kMoveSheetCommand),
         [](QDialog& dialog) {
             if (auto* list = qobject_cast<SheetListDlg*>(&dialog))
                 list->UpButton()->click();
         },
         1},
        {"re-date the label",
         [this] {
             auto* month = new CPondrelMonthParts;
             month->SetMonth(4);
             Doc()->GetPage(0)->AddPart(month);
         },
         command(CPondrelSheetView::kReDateCommand),
         [](QDialog& dialog) {
             if (auto* ask = qobject_cast<CInputYearDlg*>(&dialog)) {
                 ask->YearEdit()->setText(QStringLiteral("2010"));
                 ask->MonthRadio(5)->setChecked(true);
             }
         },
         1},
        {"change the paper", nullptr, command(CMainFrame::kPaperCommand), nullptr, 1},
    };
    for (const Case& c : cases) {
        for (const bool yes : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.name << (yes ? ": yes" : ": no"));
            NewLabelSheet();
            ASSERT_NE(View(), nullptr);
            if (c.prepare)
                c.prepare();
            Doc()->SetModifiedFlag(false);
            RunEventLoop();
            ASSERT_FALSE(frame->isWindowModified());

            const ModalAnswers answers(yes, c.fill);
            c.run();
            EXPECT_EQ(answers.Count(), yes ? c.windows : 1);
            EXPECT_EQ(Doc()->IsModified(), yes && c.marks);
            EXPECT_EQ(frame->isWindowModified(), yes && c.marks);
        }
    }
}

} // namespace
