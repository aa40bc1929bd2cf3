#include "edit/PondrelEvent.h"

#include "edit/EditTestSupport.h"
#include "model/CopyPage.h"

#include <gtest/gtest.h>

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
