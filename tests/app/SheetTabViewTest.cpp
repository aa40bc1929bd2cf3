// The sheet-tab view: its tabs, the sheet switch, the tick box and a reopened document.
#include "app/SheetMoveDlg.h"
#include "app/SheetRenameDlg.h"
#include "app/SheetViewFixture.h"
#include "app/PondrelView.h"
#include "app/PrintTestSupport.h"
#include "document/ChildDoc.h"
#include "edit/ViewZoom.h"
#include "model/KxRectParts.h"
#include "support/ModalTestSupport.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

#include <QTabBar>
#include <QTest>

namespace {

using doctest::PlainForm;
using doctest::TwoBlockForm;
using sheetviewtest::SheetViewFixture;

class SheetTabViewTest : public SheetViewFixture
{
protected:
    // Sheets "ｼｰﾄ1", "B" and "C", each with as many parts on its first page as its number; the first
    // sheet is current.
    void ThreeSheets()
    {
        Open(TwoBlockForm());
        frame->InsertSheet(1, "B");
        frame->InsertSheet(2, "C");
        for (int i = 0; i < 3; ++i) {
            ClickTab(i);
            for (int k = 0; k <= i; ++k)
                Document()->GetPage(0)->AddPart(doctest::Rect(0, 0, 10, 10));
        }
        ClickTab(0);
    }
    QTabBar* Tabs() { return tabs->GetTabCtrl(); }
    void ClickTab(int index, QPoint offset = QPoint())
    {
        QTest::mouseClick(Tabs(), Qt::LeftButton, Qt::NoModifier, Tabs()->tabRect(index).center() + offset);
    }
    // Where tab index drew its tick box (the tabs are painted first).
    QPoint TickCentre(int index)
    {
        Tabs()->grab();
        const RECT& r = Sheets().GetSheet(index)->m_rcTabTick;
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    std::vector<int> Ticks()
    {
        std::vector<int> ticks;
        for (int i = 0; i < Sheets().GetSheetCount(); ++i)
            ticks.push_back(Sheets().GetSheet(i)->m_nTabTick);
        return ticks;
    }
};

TEST_F(SheetTabViewTest, EverySheetHasATabEndingInFourBlanksAndATabShowsItsSheet)
{
    ThreeSheets();
    ASSERT_EQ(tabs->GetTabCount(), 3);
    EXPECT_EQ(Tabs()->tabText(0), QStringLiteral("ｼｰﾄ1    "));
    EXPECT_EQ(Tabs()->tabText(1), QStringLiteral("B    "));
    EXPECT_EQ(Tabs()->tabText(2), QStringLiteral("C    "));
    for (int i : {2, 1, 0}) {
        ClickTab(i);
        EXPECT_EQ(tabs->GetCurSel(), i);
        EXPECT_EQ(Sheets().GetCurrentSheet(), i + 1);
        EXPECT_EQ(Document()->GetPage(0)->GetParts().size(), static_cast<std::size_t>(i + 1));
        ASSERT_NE(View(), nullptr);
        EXPECT_EQ(View()->GetSheetIndex(), i);
    }
}

TEST_F(SheetTabViewTest, EveryTabNameIsDrawnInTheTextColourAndTheCurrentOneBold)
{
    ThreeSheets();
    // The dark pixels of a tab's name (left of its tick box) and the darkest of them.
    struct Ink
    {
        int dark = 0;
        int darkest = 255;
    };
    const auto inkOf = [this](int index) {
        const QImage image = Tabs()->grab().toImage();
        const RECT& box = Sheets().GetSheet(index)->m_rcTabTick;
        QRect name = Tabs()->tabRect(index) & image.rect();
        name.setRight(box.left - 2);
        Ink ink;
        for (int y = name.top(); y <= name.bottom(); ++y) {
            for (int x = name.left(); x <= name.right(); ++x) {
                const int lightness = image.pixelColor(x, y).lightness();
                ink.darkest = std::min(ink.darkest, lightness);
                ink.dark += lightness < 128 ? 1 : 0;
            }
        }
        return ink;
    };
    const int text = QPalette().color(QPalette::WindowText).lightness();
    // The first tab is current.
    std::vector<Ink> before;
    for (int i = 0; i < 3; ++i)
        before.push_back(inkOf(i));
    for (int i = 0; i < 3; ++i)
        EXPECT_LE(before[static_cast<std::size_t>(i)].darkest, text + 60) << "tab " << i;
    ClickTab(2);
    EXPECT_GT(inkOf(2).dark, before[2].dark);
    EXPECT_LT(inkOf(0).dark, before[0].dark);
}

TEST_F(SheetTabViewTest, TheRenameDialogsLabelShowsItsMnemonicAndAltMovesToTheName)
{
    Open(PlainForm());
    bool buddy = false;
    bool focused = false;
    modaltest::WhenShown<CSheetRenameDlg>([&](CSheetRenameDlg& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("name"));
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            if (label->text() != QStringLiteral("シート名(&N)"))
                continue;
            // With a buddy the label draws the letter underlined instead of the "&".
            buddy = edit && label->buddy() == edit;
        }
        // The offscreen platform does not activate a dialog by itself; shortcuts need it.
        QApplication::setActiveWindow(&dialog);
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->setFocus();
        QTest::keyClick(&dialog, Qt::Key_N, Qt::AltModifier);
        focused = edit && edit->hasFocus();
        dialog.reject();
    });
    frame->ExecuteCommand(CMainFrame::kRenameSheetCommand);
    EXPECT_TRUE(buddy);
    EXPECT_TRUE(focused);
}

TEST_F(SheetTabViewTest, TheZoomPaneShowsTheZoomOfTheViewOnScreen)
{
    Open(PlainForm());
    const auto zoomText = [](double zoom) { return QString::fromStdString(ViewZoom::FormatZoomText(zoom)); };
    // The hidden layout view fits its page into another window size than the sheet view.
    frame->GetLayoutView()->resize(300, 900);
    frame->InsertSheet(1, "B");
    ClickTab(1);
    EXPECT_EQ(frame->GetPaneText(CPondrelSheetView::kZoomPane), zoomText(View()->GetZoom()));
    frame->ExecuteCommand(CMainFrame::kToggleViewCommand);
    CPondrelView* layout = frame->GetLayoutView();
    ASSERT_TRUE(layout->isVisible());
    EXPECT_EQ(frame->GetPaneText(CPondrelView::kZoomPane), zoomText(layout->GetZoom()));
    frame->ExecuteCommand(CMainFrame::kToggleViewCommand);
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(frame->GetPaneText(CPondrelSheetView::kZoomPane), zoomText(View()->GetZoom()));
    EXPECT_EQ(frame->GetPaneText(CPondrelView::kSelectionPane), QString());
}

TEST_F(SheetTabViewTest, SwitchingTabsKeepsTheModifiedFlag)
{
    ThreeSheets();
    for (bool modified : {false, true}) {
        Document()->SetModifiedFlag(modified);
        ClickTab(2);
        EXPECT_EQ(Document()->IsModified(), modified);
        ClickTab(0);
        EXPECT_EQ(Document()->IsModified(), modified);
    }
}

TEST_F(SheetTabViewTest, EachSheetRemembersItsLabel)
{
    ThreeSheets();
    View()->SelectLabel(4);
    ClickTab(1);
    EXPECT_EQ(View()->GetSelectedIndex(), 0);
    View()->SelectLabel(2);
    ClickTab(0);
    EXPECT_EQ(View()->GetSelectedIndex(), 4);
    ClickTab(1);
    EXPECT_EQ(View()->GetSelectedIndex(), 2);
}

TEST_F(SheetTabViewTest, ATickClickTogglesOnlyThatSheet)
{
    ThreeSheets();
    ClickTab(2);
    QTest::mouseClick(Tabs(), Qt::LeftButton, Qt::NoModifier, TickCentre(2));
    EXPECT_EQ(Ticks(), (std::vector<int>{0, 0, 1}));
    // A click on another tab's box chooses that sheet and ticks it.
    QTest::mouseClick(Tabs(), Qt::LeftButton, Qt::NoModifier, TickCentre(0));
    EXPECT_EQ(Sheets().GetCurrentSheet(), 1);
    EXPECT_EQ(Ticks(), (std::vector<int>{1, 0, 1}));
    // Elsewhere on a tab only chooses it.
    ClickTab(1, QPoint(-Tabs()->tabRect(1).width() / 4, 0));
    EXPECT_EQ(Sheets().GetCurrentSheet(), 2);
    EXPECT_EQ(Ticks(), (std::vector<int>{1, 0, 1}));
    QTest::mouseClick(Tabs(), Qt::LeftButton, Qt::NoModifier, TickCentre(2));
    EXPECT_EQ(Ticks(), (std::vector<int>{1, 0, 0}));
}

TEST_F(SheetTabViewTest, ADocumentWithoutSheetsGetsOne)
{
    Open(PlainForm());
    tabs->DeleteAllTabs();
    Sheets().Clear();
    ASSERT_EQ(Sheets().GetSheetCount(), 0);
    tabs->OnInitialUpdate();
    EXPECT_EQ(Sheets().GetSheetCount(), 1);
    EXPECT_EQ(tabs->GetTabCount(), 1);
    EXPECT_EQ(Tabs()->tabText(0), QStringLiteral("ｼｰﾄ1    "));
    EXPECT_NE(View(), nullptr);
    EXPECT_FALSE(Document()->IsModified());
}

TEST_F(SheetTabViewTest, AReopenedDocumentShowsTheSheetAndLabelOfTheTabMemo)
{
    Open(TwoBlockForm());
    frame->InsertSheet(1, "B");
    frame->InsertSheet(2, "C");
    // Only label 5 of sheet "B" holds something: the file starts there.
    ClickTab(1);
    Document()->GetPage(5)->AddPart(doctest::Rect(0, 0, 100, 100));
    ClickTab(2);
    const std::string path = m_dir.filePath(QStringLiteral("three.pv2")).toStdString();
    ASSERT_TRUE(Document()->DoSave(path));

    ASSERT_NE(app.OpenDocumentFile(path), nullptr);
    frametest::ProcessEvents();
    ASSERT_EQ(tabs->GetTabCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Tabs()->tabText(i).endsWith(QStringLiteral("    ")));
    EXPECT_EQ(tabs->GetCurSel(), 1);
    EXPECT_EQ(Sheets().GetCurrentSheet(), 2);
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(View()->GetSelectedIndex(), 5);
    EXPECT_EQ(View()->GetSelectedLabel(), Document()->GetPage(5));
    EXPECT_FALSE(Document()->IsModified());
}

TEST_F(SheetTabViewTest, TheFramesSheetCommandsGoThroughTheTabs)
{
    ThreeSheets();
    ClickTab(2);
    // The move dialog with the last sheet: up twice brings it to the top.
    modaltest::WhenShown<CSheetMoveDlg>([](CSheetMoveDlg& dialog) {
        dialog.UpButton()->click();
        dialog.UpButton()->click();
        dialog.accept();
    });
    frame->ExecuteCommand(CMainFrame::kMoveSheetCommand);
    EXPECT_EQ(Sheets().GetSheetNames(), (std::vector<std::string>{"C",
                                                                  "\xBC\xB0\xC4"
                                                                  "1",
                                                                  "B"}));
    EXPECT_EQ(Tabs()->tabText(0), QStringLiteral("C    "));
    EXPECT_EQ(tabs->GetCurSel(), 0);
    EXPECT_EQ(Document()->GetPage(0)->GetParts().size(), 3u);
    EXPECT_EQ(View()->GetSheetIndex(), 0);
}

// Each sheet passes through the document for its job while the print's progress lets the idle pass run;
// afterwards the title's mark shows the flag as it was, without any further input.
TEST_F(SheetTabViewTest, PrintingSeveralSheetsLeavesTheTitlesMarkWithTheFlag)
{
    ThreeSheets();
    Sheets().GetSheet(2)->m_nTabTick = 1;
    services.metrics = PrinterMetrics{0, 0, 2100, 2970};
    RecordingPrintDevice device;
    printtest::FakePrintServices printing(services, &device);
    printtest::FakeRunner runner;
    printing.runner = &runner;
    for (int mode : {CSheetViewPrinter::kAllSheets, CSheetViewPrinter::kTickedSheets}) {
        for (bool modified : {false, true}) {
            SCOPED_TRACE(testing::Message() << mode << " " << modified);
            Document()->SetModifiedFlag(modified);
            frame->OnIdle();
            ASSERT_EQ(frame->isWindowModified(), modified);
            runner.result = PrintOptionResult{1, mode};
            frame->ExecuteCommand(ViewPrinter::kPrintCommand);
            frametest::ProcessEvents();
            ASSERT_TRUE(ViewPrinter::LastCommandPrinted());
            EXPECT_EQ(Document()->IsModified(), modified);
            EXPECT_EQ(frame->isWindowModified(), modified);
        }
    }
}

// A print of all sheets to a file asks for the file once the current sheet was stored, which passes its
// pages through the document; a saved document's title stays clean while the dialog is open, as it
// does while the sheets print.
TEST_F(SheetTabViewTest, ASavedDocumentsTitleStaysCleanWhileItsSheetsPrintToAFile)
{
    ThreeSheets();
    services.metrics = PrinterMetrics{0, 0, 2100, 2970};
    RecordingPrintDevice::Setup setup;
    setup.toFile = true;
    RecordingPrintDevice device(setup);
    printtest::FakePrintServices printing(services, &device);
    printtest::FakeRunner runner;
    printing.runner = &runner;
    runner.result = PrintOptionResult{1, CSheetViewPrinter::kAllSheets};
    Document()->SetModifiedFlag(false);
    frame->OnIdle();
    ASSERT_FALSE(frame->isWindowModified());
    std::vector<bool> shown;
    DialogOpeners::ScopedFileOpener file{[&](QWidget*, const DialogOpeners::FileRequest&) {
        // The dialog's own loop lets the idle pass run.
        frametest::ProcessEvents();
        shown.push_back(frame->isWindowModified());
        return QStringLiteral("all.pdf");
    }};
    frame->ExecuteCommand(ViewPrinter::kPrintCommand);
    frametest::ProcessEvents();
    ASSERT_TRUE(ViewPrinter::LastCommandPrinted());
    EXPECT_EQ(shown, std::vector<bool>{false});
    EXPECT_FALSE(Document()->IsModified());
    EXPECT_FALSE(frame->isWindowModified());
}

} // namespace
