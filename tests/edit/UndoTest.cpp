#include "edit/PondrelEvent.h"

#include "edit/EditTestSupport.h"
#include "model/CopyPage.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <functional>

namespace {

using namespace edittest;

class UndoTest : public EditFixture
{
protected:
    // One change with its undo point, as a command takes it: the part moves by dx.
    void Change(CKxParts* part, double dx)
    {
        view.context.RecordUndo();
        part->Move(dx, 0);
    }
    // A command's step: its point, then what it does to the page.
    void Step(const std::function<void()>& act)
    {
        CPondrelEvent::StepScope step(view.context);
        view.context.RecordUndo();
        act();
    }
    CKxParts* Front() { return view.page->GetParts().front(); }
    double Left(int index)
    {
        auto it = view.page->GetParts().begin();
        std::advance(it, index);
        return Bounds(*it).left;
    }
};

TEST_F(UndoTest, DepthOneKeepsTheStateBeforeTheLastChange)
{
    CKxRectParts* part = AddRect(0, 0, 100, 100);
    Change(part, 10);
    Change(part, 10);
    EXPECT_EQ(view.context.GetUndoCount(), 1);
    view.context.Undo();
    EXPECT_DOUBLE_EQ(Left(0), 10);
    EXPECT_FALSE(view.context.CanUndo());
    ASSERT_EQ(view.context.GetRedoCount(), 1);
    view.context.Redo();
    EXPECT_DOUBLE_EQ(Left(0), 20);
    EXPECT_EQ(view.context.GetUndoCount(), 1);
    EXPECT_FALSE(view.context.CanRedo());
}

TEST_F(UndoTest, DepthZeroDropsEveryPointButMarksTheDocumentModified)
{
    SetConfig("Undo", 0);
    CKxRectParts* part = AddRect(0, 0, 100, 100);
    document->SetModifiedFlag(false);
    Change(part, 10);
    EXPECT_FALSE(view.context.CanUndo());
    EXPECT_TRUE(document->IsModified());
    view.context.Undo();
    EXPECT_DOUBLE_EQ(Left(0), 10);
}

TEST_F(UndoTest, AChangeAfterAnUndoEmptiesRedoSoNoOlderStateComesBack)
{
    SetConfig("Undo", 10);
    CKxRectParts* part = AddRect(0, 0, 100, 100);
    Change(part, 10);    // 10
    Change(part, 10);    // 20
    view.context.Undo(); // back to 10, redo holds 20
    ASSERT_TRUE(view.context.CanRedo());
    part = static_cast<CKxRectParts*>(view.page->GetParts().front());
    Change(part, 5); // 15
    EXPECT_FALSE(view.context.CanRedo());
    EXPECT_EQ(view.context.GetUndoCount(), 2);
    view.context.Redo();
    EXPECT_DOUBLE_EQ(Left(0), 15);
    EXPECT_EQ(view.context.GetUndoCount(), 2);
    view.context.Undo();
    EXPECT_DOUBLE_EQ(Left(0), 10);
}

TEST_F(UndoTest, FiftyEditsUndoneGiveTheStoredPageBackByteForByte)
{
    SetConfig("Undo", 50);
    CKxRectParts* a = AddRect(-300, -200, -100, 0);
    AddRect(50, 60, 250, 160)->SetLocked(1);
    view.page->Select(a, false);
    const QByteArray before = PageBytes(*view.page);
    // Every arrow key is one undo point: the unlocked part walks 30 right and 20 down.
    for (int i = 0; i < 50; ++i)
        view.Key(i < 30 ? VK_RIGHT : VK_DOWN);
    const QByteArray edited = PageBytes(*view.page);
    ASSERT_NE(edited, before);
    EXPECT_EQ(view.context.GetUndoCount(), 50);
    for (int i = 0; i < 50; ++i)
        view.context.Undo();
    EXPECT_FALSE(view.context.CanUndo());
    EXPECT_EQ(PageBytes(*view.page), before);
    for (int i = 0; i < 50; ++i)
        view.context.Redo();
    EXPECT_EQ(PageBytes(*view.page), edited);
    EXPECT_EQ(view.page->GetSelection().size(), 1u);
}

TEST_F(UndoTest, StashAndRestoreDropTheIntermediatePointsAndKeepTheModifiedFlag)
{
    SetConfig("Undo", 5);
    CKxRectParts* part = AddRect(0, 0, 100, 100);
    Change(part, 10);
    document->SetModifiedFlag(false);
    view.context.StashUndoLists();
    Change(part, 1);
    Change(part, 1);
    EXPECT_EQ(view.context.GetUndoCount(), 3);
    view.context.RestoreUndoLists();
    EXPECT_EQ(view.context.GetUndoCount(), 1);
    EXPECT_FALSE(document->IsModified());
    view.context.Undo();
    EXPECT_DOUBLE_EQ(Left(0), 0);
}

TEST_F(UndoTest, AnInsertionThatIsCancelledKeepsTheRedoList)
{
    SetConfig("Undo", 5);
    CKxRectParts* part = AddRect(0, 0, 100, 100);
    Change(part, 10);
    view.context.Undo();
    ASSERT_EQ(view.context.GetRedoCount(), 1);
    view.context.StashUndoLists();
    view.context.RecordUndo(); // the insertion's own point, dropped by the restore
    view.context.RestoreUndoLists();
    EXPECT_EQ(view.context.GetRedoCount(), 1);
}

// A step that leaves the page as it was, at each undo depth and with something to redo: the one step
// the user could undo stays, so do the redo list and the saved document's clean flag.
TEST_F(UndoTest, AStepThatLeavesThePageAsItWasTakesNoStepAndLeavesTheDocumentUnmodified)
{
    const struct
    {
        const char* name;
        std::function<void(CKxParts*)> act;
    } unchanged[] = {
        {"nothing done", [](CKxParts*) {}},
        {"moved and moved back",
         [](CKxParts* part) {
             part->Move(30, 0);
             part->Move(-30, 0);
         }},
        {"a second point on the way",
         [this](CKxParts* part) {
             part->Move(30, 0);
             view.context.RecordUndo();
             part->Move(-30, 0);
         }},
    };
    const struct
    {
        int depth;
        bool undoFirst;
        double leftAfterUndo; // where Ctrl+Z then puts the part; < 0: nothing to undo
    } lists[] = {
        {1, false, 10}, // the older point the depth would let go of
        {3, true, 0},   // the redo list the point would empty
        {0, false, -1},
    };
    for (const auto& l : lists) {
        for (const auto& c : unchanged) {
            SCOPED_TRACE(std::string(c.name) + ", depth " + std::to_string(l.depth));
            SetConfig("Undo", l.depth);
            view.context.ClearUndoLists();
            view.page->DeleteAll();
            AddRect(0, 0, 100, 100);
            Step([this] { Front()->Move(10, 0); }); // 10
            Step([this] { Front()->Move(10, 0); }); // 20
            if (l.undoFirst)
                view.context.Undo(); // 10, and 20 to redo
            const int undo = view.context.GetUndoCount();
            const int redo = view.context.GetRedoCount();
            document->SetModifiedFlag(false);
            const QByteArray before = PageBytes(*view.page);

            Step([&] { c.act(Front()); });
            EXPECT_EQ(PageBytes(*view.page), before);
            EXPECT_FALSE(document->IsModified());
            EXPECT_EQ(view.context.GetUndoCount(), undo);
            EXPECT_EQ(view.context.GetRedoCount(), redo);
            EXPECT_EQ(view.context.CanUndo(), l.leftAfterUndo >= 0);
            if (l.leftAfterUndo < 0)
                continue;
            view.context.Undo();
            EXPECT_DOUBLE_EQ(Left(0), l.leftAfterUndo);
            while (view.context.CanRedo())
                view.context.Redo();
            EXPECT_DOUBLE_EQ(Left(0), 20);
        }
    }
}

TEST_F(UndoTest, AStepThatChangesThePageKeepsItsPointsAndTheModifiedFlag)
{
    SetConfig("Undo", 5);
    AddRect(0, 0, 100, 100);
    Step([this] { Front()->Move(10, 0); });
    document->SetModifiedFlag(false);
    Step([this] {
        Front()->Move(30, 0);
        view.context.RecordUndo();
        Front()->Move(-20, 0);
    });
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(view.context.GetUndoCount(), 3);
    view.context.Undo();
    view.context.Undo();
    EXPECT_DOUBLE_EQ(Left(0), 10);
}

// A sheet that changes the part while it is open (Apply) opens the step before it; a point taken
// outside every command settles once the program waits again; an undo that puts another page in
// place marks the document modified, as redo does.
TEST_F(UndoTest, StepsOpenedEarlyOrOutsideACommandSettleAndUndoMarksTheDocumentModified)
{
    SetConfig("Undo", 1);
    AddRect(0, 0, 100, 100);
    Step([this] { Front()->Move(10, 0); });
    document->SetModifiedFlag(false);
    {
        CPondrelEvent::StepScope step(view.context);
        view.context.BeginStep();
        Front()->Move(5, 0);       // applied while the sheet is open
        view.context.RecordUndo(); // its OK
    }
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(view.context.GetUndoCount(), 1);

    view.context.ClearUndoLists();
    Step([this] { Front()->Move(10, 0); }); // 25
    document->SetModifiedFlag(false);
    view.context.RecordUndo();
    ASSERT_TRUE(view.context.HasOpenStep());
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.context.HasOpenStep());
    EXPECT_FALSE(document->IsModified());
    ASSERT_EQ(view.context.GetUndoCount(), 1);

    view.context.Undo();
    EXPECT_TRUE(document->IsModified());
    EXPECT_DOUBLE_EQ(Left(0), 15);
    document->SetModifiedFlag(false);
    view.context.Redo();
    EXPECT_TRUE(document->IsModified());
    EXPECT_DOUBLE_EQ(Left(0), 25);
}

TEST_F(UndoTest, SnapshotsKeepTheSelectionInZOrderAndTheEditPartInTheList)
{
    CKxRectParts* back = AddRect(0, 0, 10, 10);
    AddRect(20, 0, 30, 10);
    // A hidden part is never selected, in the page or in its copy.
    AddRect(30, 0, 35, 10)->SetVisible(false);
    CKxRectParts* front = AddRect(40, 0, 50, 10);
    view.page->Select(back, false);
    view.page->Select(front, false);
    view.page->SetEditPart(back);

    CKxPartsContainer copy;
    CopyPage(&copy, view.page);
    ASSERT_EQ(copy.GetParts().size(), 4u);
    EXPECT_EQ(copy.GetOwner(), document.get());
    const std::vector<CKxParts*> parts(copy.GetParts().begin(), copy.GetParts().end());
    const std::vector<CKxParts*> selection(copy.GetSelection().begin(), copy.GetSelection().end());
    EXPECT_EQ(selection, (std::vector<CKxParts*>{parts[0], parts[3]}));
    EXPECT_EQ(copy.GetEditPart(), parts[3]);
    EXPECT_DOUBLE_EQ(Bounds(parts[3]).left, 0);
    EXPECT_EQ(PageBytes(copy), PageBytes(*view.page));
    view.page->SetEditPart(nullptr);
}

} // namespace
