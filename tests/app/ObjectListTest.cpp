#include "app/LayoutViewInput.h"
#include "app/MainFrame.h"
#include "app/PondrelView.h"
#include "document/PondrelDoc.h"
#include "edit/PondrelEvent.h"
#include "model/KxPartsContainer.h"
#include "parts/KxFigParts.h"
#include "parts/KxLineParts.h"
#include "platform/archive/Archive.h"
#include "support/AppTestSupport.h"
#include "support/RecordingAppServices.h"
#include "support/WindowMouse.h"
#include "ui/PartsDlgBar.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QTest>

#include <string>

namespace {

using apptest::AppTest;

// A one-sheet document whose page holds a figure behind a line.
QByteArray DocumentWithParts()
{
    RecordingAppServices services;
    services.mainWindow = false;
    CPondrelDoc doc;
    NewDocumentPaper paper;
    paper.form.m_dSheetWidth = 2100.0;
    paper.form.m_dSheetHeight = 2970.0;
    services.newDocumentPaper = &paper;
    doc.OnNewDocument();
    auto* figure = new CKxFigParts;
    figure->SetShapeKind(3);
    doc.GetPage(0)->AddPart(figure);
    doc.GetPage(0)->AddPart(new CKxLineParts);
    platform::Archive ar;
    doc.Serialize(ar);
    return ar.bytes();
}

void RunEventLoopOnce()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

class ObjectListTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        const std::string path = Path("parts.pv2");
        WriteFile(path, DocumentWithParts());
        app = MakeApp();
        ASSERT_TRUE(app->InitInstance({QString::fromStdString(path)}));
        RunEventLoopOnce();
        frame = dynamic_cast<CMainFrame*>(app->GetMainWnd());
        ASSERT_NE(frame, nullptr);
        view = app->GetLayoutView();
        ASSERT_NE(view, nullptr);
        page = view->GetPage();
        ASSERT_NE(page, nullptr);
        list = frame->GetObjectList()->GetList();
    }
    void TearDown() override
    {
        if (app)
            app->ExitInstance();
        app.reset();
        AppTest::TearDown();
    }

    QPoint Centre(int row) { return list->visualItemRect(list->item(row)).center(); }

    std::unique_ptr<apptest::TestApp> app;
    CMainFrame* frame = nullptr;
    CPondrelView* view = nullptr;
    CKxPartsContainer* page = nullptr;
    QListWidget* list = nullptr;
};

TEST_F(ObjectListTest, ALoadedDocumentListsItsPartsAndSelectionFollowsBothWays)
{
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("直線"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("円形"));

    CKxParts* line = page->GetParts().front();
    CKxParts* figure = page->GetParts().back();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, Centre(1));
    EXPECT_TRUE(page->IsSelected(figure));
    EXPECT_FALSE(page->IsSelected(line));

    // A selection change on the page reaches the list with hint 3.
    page->Deselect(nullptr);
    page->Select(line, false);
    app->UpdateAllViews(nullptr, 3, nullptr);
    EXPECT_TRUE(list->item(0)->isSelected());
    EXPECT_FALSE(list->item(1)->isSelected());
}

TEST_F(ObjectListTest, UncheckingMarksTheDocumentModifiedWithoutAnUndoPoint)
{
    CPondrelDoc* doc = app->GetCurrentDocument();
    ASSERT_FALSE(doc->IsModified());
    CPondrelEvent& context = view->GetInput().GetContext();
    CKxParts* line = page->GetParts().front();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, Centre(0));
    ASSERT_TRUE(page->IsSelected(line));

    list->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(line->IsVisible());
    EXPECT_FALSE(page->IsSelected(line));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(context.CanUndo());
}

TEST_F(ObjectListTest, DraggingChangesTheZOrderWithOneUndoPoint)
{
    CPondrelDoc* doc = app->GetCurrentDocument();
    CPondrelEvent& context = view->GetInput().GetContext();
    CKxParts* line = page->GetParts().front();
    CKxParts* figure = page->GetParts().back();
    CPartsDlgBar* bar = frame->GetObjectList();
    ASSERT_TRUE(bar->BeginDrag(0, Centre(0)));
    bar->Drop(Centre(1) + QPoint(0, 20));
    EXPECT_EQ(page->GetParts(), (CKxPartList{figure, line}));
    EXPECT_TRUE(context.CanUndo());
    EXPECT_TRUE(doc->IsModified());
    // The moved part is selected again through the page.
    EXPECT_TRUE(page->IsSelected(line));
    EXPECT_TRUE(list->item(1)->isSelected());
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("直線"));
}

TEST_F(ObjectListTest, DeletingAScatteredSelectionKeepsTheListInStepAndUndoBringsItBack)
{
    CPondrelEvent& context = view->GetInput().GetContext();
    std::vector<CKxParts*> figures;
    for (int i = 0; i < 4; ++i) {
        auto* figure = new CKxFigParts;
        figure->SetShapeKind(0);
        page->AddPart(figure);
        figures.push_back(figure);
    }
    frame->RebuildObjectList(page);
    // Front to back: figures 3, 2, 1, 0, the line, the circle.
    view->SelectAll();
    EXPECT_EQ(page->GetSelection().size(), 6u);
    page->Deselect(figures[2]);
    page->Deselect(figures[0]);
    figures[1]->SetLocked(1);

    view->DeleteSelection();
    const std::vector<CKxParts*> left{figures[2], figures[1], figures[0]};
    EXPECT_EQ(std::vector<CKxParts*>(page->GetParts().begin(), page->GetParts().end()), left);
    EXPECT_EQ(frame->GetObjectList()->GetEntries(), left);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(page->GetSelection(), (CKxPartList{figures[1]}));

    ASSERT_TRUE(context.CanUndo());
    view->OnCommand(CPondrelView::kUndoCommand);
    page = view->GetPage();
    ASSERT_EQ(list->count(), 6);
    EXPECT_EQ(list->item(4)->text(), QStringLiteral("直線"));
    EXPECT_EQ(list->item(5)->text(), QStringLiteral("円形"));
    EXPECT_EQ(frame->GetObjectList()->GetEntries(),
              std::vector<CKxParts*>(page->GetParts().begin(), page->GetParts().end()));
}

// A circle clicked on the page, then the line picked in the list with the mouse and the circle again
// with ↓: the status bar shows the picked part's box alone, as its handles do. The list selects the new
// item before it lets go of the old one, so a pane read at the selection shows the box of both; the
// circle lies below the line's box, where that union differs from either part.
TEST_F(ObjectListTest, APartPickedInTheListAfterOneClickedOnThePageHasItsBoxAloneInTheStatusBar)
{
    CKxParts* line = page->GetParts().front();
    CKxParts* circle = page->GetParts().back();
    const auto place = [](CKxParts* part, double l, double t, double r, double b) {
        const DPoint corners[2] = {{l, t}, {r, b}};
        part->SetStoredPoints(corners, 2);
        part->RecalcRotated();
    };
    place(circle, 400, 700, 1000, 1300);
    place(line, -900, -1200, 500, 600);
    view->viewport()->update();
    RunEventLoopOnce();
    const auto pane = [this] { return frame->GetPaneText(CPondrelView::kSelectionPane).toStdString(); };
    const std::string circleBox = "(145.0, 218.5) 幅 =60.0, 高さ =60.0 ";

    // On its outline: an unfilled circle is not hit inside.
    const QPoint edge = view->DocToClient(DPoint{1000, 1000}).toPoint();
    windowmouse::Press(view->viewport(), edge);
    windowmouse::Release(view->viewport(), edge);
    RunEventLoopOnce();
    ASSERT_TRUE(page->IsSelected(circle));
    ASSERT_EQ(page->GetSelection().size(), 1u);
    ASSERT_TRUE(list->item(1)->isSelected());
    EXPECT_EQ(pane(), circleBox);

    windowmouse::Press(list->viewport(), Centre(0));
    windowmouse::Release(list->viewport(), Centre(0));
    RunEventLoopOnce();
    EXPECT_TRUE(page->IsSelected(line));
    EXPECT_FALSE(page->IsSelected(circle));
    EXPECT_EQ(pane(), "(15.0, 28.5) 幅 =140.0, 高さ =180.0 ");

    QTest::keyClick(list, Qt::Key_Down);
    RunEventLoopOnce();
    EXPECT_TRUE(page->IsSelected(circle));
    EXPECT_FALSE(page->IsSelected(line));
    EXPECT_EQ(pane(), circleBox);
}

} // namespace
