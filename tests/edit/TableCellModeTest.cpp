// Cell mode of tables in the layout view: entering and leaving it, rules, ranges, merging and the menu.
#include "edit/LayoutViewFixture.h"
#include "parts/KxHyouParts.h"
#include "model/KxEventDefine.h"
#include "platform/archive/Archive.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Writes the part into a memory archive and returns the bytes, so two states can be compared in
// everything that Serialize stores. What Serialize leaves out, such a comparison cannot see.
QByteArray Stored(CKxParts& part)
{
    platform::Archive ar;
    part.Serialize(ar);
    return ar.bytes();
}

class TableCellModeTest : public layouttest::LayoutViewFixture
{
protected:
    // A selected 2 x 3 table from (-300, -200) to (300, 200): column rules at -300, -100, 100, 300, row
    // rules at -200, 0, 200.
    CKxHyouParts* AddTable()
    {
        auto* table = new CKxHyouParts;
        // The two stored corners are one unit apart and give the place; the 600 x 400 passed to
        // InitTable gives the size. Three columns of 200 and two rows of 200 make the rules named
        // above.
        const DPoint corners[2] = {DPoint{-300, -200}, DPoint{-299, -199}};
        table->SetStoredPoints(corners, 2);
        HYOU_INFO info;
        CKxHyouParts::GetDefaultInfo(&info);
        info.rows = 2;
        info.columns = 3;
        info.cellCount = 6;
        table->InitTable(info, DPoint{600, 400});
        page->AddPart(table);
        page->Select(table, false);
        // The pointer is good until an undo, which puts a copy in the table's place; after that,
        // fetch the table from the page again.
        return table;
    }
    void DoubleClick(DPoint p)
    {
        QTest::mouseDClick(Port(), Qt::LeftButton, {}, Client(p));
        Process();
    }
    void EnterCellMode()
    {
        // (0, 100) is the centre of the middle cell in the lower row, 100 away from the nearest
        // rule, so the double click meets a cell and not a rule.
        DoubleClick(DPoint{0, 100});
        // A failed ASSERT leaves this helper only; the calling test runs on.
        ASSERT_TRUE(Input().IsFineSelect());
    }
    void Hover(DPoint p)
    {
        QMouseEvent move(QEvent::MouseMove, Client(p), Port()->mapToGlobal(Client(p)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Port(), &move);
    }
    bool Enabled(int id)
    {
        bool enabled = false;
        bool checked = false;
        EXPECT_TRUE(view->OnUpdateCommand(id, &enabled, &checked));
        return enabled;
    }
    int Config(const char* name) { return platform::AppProfile().GetProfileInt("Config", name, -1); }
};

TEST_F(TableCellModeTest, ADoubleClickEntersCellModeAndEndingItOrAHintLeavesIt)
{
    CKxHyouParts* table = AddTable();
    EXPECT_FALSE(IsTableInCellMode(&Context(), table));
    EnterCellMode();
    EXPECT_EQ(Config("FineSelect"), 1);
    EXPECT_TRUE(IsTableInCellMode(&Context(), table));
    EXPECT_EQ(Port()->cursor().shape(), Qt::ArrowCursor);

    // Ending table editing deselects the table and sends the selection hint. The services object
    // records the hint, and the test then hands it to the view itself.
    view->OnCommand(CPondrelView::kEndTableEditCommand);
    EXPECT_FALSE(page->IsSelected(table));
    EXPECT_EQ(services.lastHint, kHintSelection);
    // The document hands the selection hint to its views.
    view->OnUpdate(nullptr, kHintSelection, nullptr);
    EXPECT_FALSE(Input().IsFineSelect());

    page->Select(table, false);
    view->OnCommand(CPondrelView::kStartTableEditCommand);
    EXPECT_TRUE(Input().IsFineSelect());
    EXPECT_EQ(Config("FineSelect"), 1);
    // The table is still selected this time, and the hint ends cell mode all the same.
    view->OnUpdate(nullptr, kHintSelection, nullptr);
    EXPECT_FALSE(Input().IsFineSelect());
    // The switch is written at each toggle, never read back.
    view->OnCommand(CPondrelView::kTableModeCommand);
    view->OnCommand(CPondrelView::kTableModeCommand);
    EXPECT_EQ(Config("FineSelect"), 0);
}

TEST_F(TableCellModeTest, AnInnerRuleIsSelectedDraggedWithinItsNeighboursAndUndone)
{
    CKxHyouParts* table = AddTable();
    const QByteArray before = Stored(*table);
    // Outside cell mode a press on an inner rule switches cell mode on and picks the rule at once.
    Hover(DPoint{-100, 100});
    EXPECT_EQ(Port()->cursor().shape(), Qt::SizeHorCursor);
    Click(DPoint{-100, 100});
    ASSERT_TRUE(Input().IsFineSelect());
    ASSERT_TRUE(table->HasSelectedRule());
    EXPECT_EQ(table->GetHandleCount(&Context()), 2);
    EXPECT_TRUE(table->IsSelectedRuleVertical());

    Hover(DPoint{100, 100});
    EXPECT_EQ(Port()->cursor().shape(), Qt::SizeHorCursor);
    Hover(DPoint{200, 0});
    EXPECT_EQ(Port()->cursor().shape(), Qt::SizeVerCursor);
    Hover(DPoint{200, 100});
    EXPECT_EQ(Port()->cursor().shape(), static_cast<Qt::CursorShape>(Qt::BitmapCursor))
        << "fine-select arrow";

    Drag(DPoint{-100, 100}, DPoint{400, 100});
    // The pointer goes to 400, past the next rule at 100. The dragged rule stops one unit short of
    // that neighbour, at 99, so the two never meet or change order.
    EXPECT_EQ(table->ColumnRule(1).start.x, 99);
    EXPECT_TRUE(OverlayIsEmpty());
    EXPECT_TRUE(document.IsModified());

    view->OnCommand(CPondrelView::kUndoCommand);
    // The part is fetched afresh because the undo has replaced it. One undo has to give back the
    // bytes taken before the click and the drag.
    auto* restored = dynamic_cast<CKxHyouParts*>(view->GetPage()->GetParts().front());
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(Stored(*restored), before);
}

TEST_F(TableCellModeTest, ARuleDraggedOrCancelledLeavesNoFeedbackOnTheView)
{
    CKxHyouParts* table = AddTable();
    // The first press on an inner rule switches cell mode on and drags the rule at once.
    Press(DPoint{-100, 100});
    Move(DPoint{-50, 100});
    Move(DPoint{0, 100});
    EXPECT_FALSE(OverlayIsEmpty()) << "the drag shows where the rule goes";
    Release(DPoint{0, 100});
    ASSERT_TRUE(Input().IsFineSelect());
    // The drop point passes through whole client pixels, so the rule may miss 0 by up to a pixel.
    // The cancelled rule below is compared exactly, as it must not have moved.
    EXPECT_NEAR(table->ColumnRule(1).start.x, 0, kPixel);
    EXPECT_TRUE(OverlayIsEmpty());

    // Another rule pressed, dragged and given up with Esc stays where it was, and so does the view.
    Press(DPoint{100, 100});
    Move(DPoint{150, 100});
    Move(DPoint{200, 100});
    Key(Qt::Key_Escape);
    EXPECT_TRUE(OverlayIsEmpty());
    Release(DPoint{200, 100});
    EXPECT_EQ(table->ColumnRule(2).start.x, 100);
    EXPECT_TRUE(OverlayIsEmpty());
}

TEST_F(TableCellModeTest, DraggingOverCellsSelectsARangeToMergeAndUnmerge)
{
    CKxHyouParts* table = AddTable();
    EnterCellMode();
    EXPECT_FALSE(Enabled(CPondrelView::kMergeCellsCommand));
    // Which of the six cell centres the view shows inverted, row by row.
    const auto invertedCells = [&] {
        // Takes a fresh picture at each call. The alpha byte is masked off, and a cell counts as
        // inverted when its centre pixel is pure black. The result runs from the upper left cell
        // to the lower right, so index 5 is the third cell of the lower row.
        const QImage shown = view->RenderClient();
        std::vector<int> cells;
        for (const double y : {-100.0, 100.0}) {
            for (const double x : {-200.0, 0.0, 200.0})
                cells.push_back((shown.pixel(Client(DPoint{x, y})) & 0xFFFFFF) == 0 ? 1 : 0);
        }
        return cells;
    };
    const int undoPoints = Context().GetUndoCount();
    document.SetModifiedFlag(false);

    Press(DPoint{-200, -100});
    EXPECT_TRUE(table->IsRangeActive());
    EXPECT_EQ(invertedCells(), (std::vector<int>{1, 0, 0, 0, 0, 0}));
    // The pointer stays inside the first cell, so nothing may change; inverting the cell a second
    // time would turn it back.
    Move(DPoint{-180, -90});
    EXPECT_EQ(invertedCells(), (std::vector<int>{1, 0, 0, 0, 0, 0}));
    Move(DPoint{0, -100});
    // HyouCellPos takes the column first: (0, -100) is column 1 of row 0. Cell(0, 2) further down
    // is the other way round, row 0 and column 2.
    EXPECT_EQ(table->GetCurrentCell(), (HyouCellPos{1, 0}));
    EXPECT_EQ(invertedCells(), (std::vector<int>{1, 1, 0, 0, 0, 0}));
    Move(DPoint{200, -100});
    EXPECT_EQ(invertedCells(), (std::vector<int>{1, 1, 1, 0, 0, 0}));
    Release(DPoint{200, -100});
    EXPECT_TRUE(OverlayIsEmpty());
    EXPECT_EQ(invertedCells(), (std::vector<int>{1, 1, 1, 0, 0, 0}));
    // Choosing cells changes nothing in the document.
    EXPECT_EQ(Context().GetUndoCount(), undoPoints);
    EXPECT_FALSE(document.IsModified());
    EXPECT_TRUE(Enabled(CPondrelView::kMergeCellsCommand));
    EXPECT_FALSE(Enabled(CPondrelView::kUnmergeCellsCommand));

    view->OnCommand(CPondrelView::kMergeCellsCommand);
    EXPECT_EQ(table->Cell(0, 0).group, 1);
    EXPECT_EQ(table->Cell(0, 2).group, 1);
    EXPECT_TRUE(document.IsModified());
    // Merging marks the document modified but adds no undo step. The chosen range stays, so
    // Unmerge can act on it straight away.
    EXPECT_EQ(Context().GetUndoCount(), undoPoints);
    EXPECT_TRUE(Enabled(CPondrelView::kUnmergeCellsCommand));
    view->OnCommand(CPondrelView::kUnmergeCellsCommand);
    EXPECT_EQ(table->Cell(0, 1).group, 0);

    // A click in another cell leaves only that cell chosen.
    Press(DPoint{200, 100});
    Release(DPoint{200, 100});
    EXPECT_EQ(invertedCells(), (std::vector<int>{0, 0, 0, 0, 0, 1}));
}

TEST_F(TableCellModeTest, ABandDraggedOutsideLeavesCellModeAndTheTableCanBeChosenAgain)
{
    // Passes hints on to the view, so that a change of selection reaches it and ends cell mode
    // without a hand-made OnUpdate call.
    services.onUpdateAllViews = [this](ViewHost* sender, long hint, void* object) {
        view->OnUpdate(sender, hint, object);
    };
    CKxHyouParts* table = AddTable();
    page->Deselect(table);
    Press(DPoint{0, 100});
    Release(DPoint{0, 100});
    DoubleClick(DPoint{0, 100});
    ASSERT_TRUE(IsTableInCellMode(&Context(), table));
    // The band starts left of and above the table and ends at y -225, still above the top edge at
    // -200, so it catches nothing and the selection ends up empty.
    Press(DPoint{-350, -230});
    Move(DPoint{-300, -228});
    Move(DPoint{-100, -225});
    Release(DPoint{-100, -225});
    EXPECT_FALSE(page->IsSelected(table));

    Press(DPoint{0, -100});
    Release(DPoint{0, -100});
    EXPECT_TRUE(page->IsSelected(table));
}

TEST_F(TableCellModeTest, TheRightButtonOnATableInCellModeShowsItsOwnMenu)
{
    CKxHyouParts* table = AddTable();
    EnterCellMode();
    std::vector<std::vector<LayoutViewInput::MenuItem>> menus;
    Input().showContextMenu = [&](QPoint, const std::vector<LayoutViewInput::MenuItem>& items) {
        menus.push_back(items);
    };
    const QPoint at = Client(DPoint{0, 100});
    QTest::mousePress(Port(), Qt::RightButton, {}, at);
    EXPECT_TRUE(page->IsSelected(table));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, Port()->mapToGlobal(at));
    QCoreApplication::sendEvent(Port(), &menu);
    ASSERT_EQ(menus.size(), 1u);
    std::vector<int> ids;
    for (const auto& item : menus[0])
        ids.push_back(item.id);
    EXPECT_EQ(ids, (std::vector<int>{33011, 33023, 33031, 32871}));
}

// A locked table is changed by none of the roads into cell mode or through it; each road starts on the
// table of the fixture, selected and unlocked, and locks it on the way.
class LockedTableTest;
// One way of trying to change a locked table. walk is a plain function pointer that receives the
// running fixture, so static functions of LockedTableTest can be listed as parameters; name
// becomes the end of the test's name.
struct LockedTableRoad
{
    const char* name;
    void (*walk)(LockedTableTest& test);
};

void PrintTo(const LockedTableRoad& road, std::ostream* out)
{
    *out << road.name;
}

// Each road has to fill locked, through Lock or by itself, with the bytes of the table in its
// locked state; the test body compares against them at the end. TableCellModeTest is already a
// test class, so WithParamInterface is added to it and not a second test base.
class LockedTableTest : public TableCellModeTest, public ::testing::WithParamInterface<LockedTableRoad>
{
protected:
    // The page's table; an undo puts a copy in its place.
    CKxHyouParts* Table()
    {
        for (CKxParts* part : page->GetParts()) {
            if (auto* table = dynamic_cast<CKxHyouParts*>(part))
                return table;
        }
        return nullptr;
    }
    // Locks the selected table with the menu's command and keeps its stored bytes to compare with.
    void Lock()
    {
        view->OnCommand(CPondrelView::kLockCommand);
        ASSERT_TRUE(Table()->IsLocked());
        // Taken once the lock is on, so the lock itself does not count as a change.
        locked = Stored(*Table());
    }
    void SelectCells() { Drag(DPoint{-200, -100}, DPoint{200, -100}); }

public:
    static void DoubleClickIt(LockedTableTest& t)
    {
        t.Lock();
        t.DoubleClick(DPoint{0, 100});
        // Sent although cell mode should not have started: a disabled menu item is not enough, the
        // command itself has to leave a locked table alone.
        t.view->OnCommand(CPondrelView::kMergeCellsCommand);
    }
    static void StartRuleEditing(LockedTableTest& t)
    {
        t.Lock();
        EXPECT_FALSE(t.Enabled(CPondrelView::kStartTableEditCommand));
        t.view->OnCommand(CPondrelView::kStartTableEditCommand);
        t.SelectCells();
        t.view->OnCommand(CPondrelView::kMergeCellsCommand);
    }
    static void MergeAfterLocking(LockedTableTest& t)
    {
        t.EnterCellMode();
        t.SelectCells();
        // Shows that the merge was possible before the lock, so the refusal afterwards comes from
        // the lock and not from a missing range.
        ASSERT_TRUE(t.Enabled(CPondrelView::kMergeCellsCommand));
        t.Lock();
        EXPECT_FALSE(t.Input().IsFineSelect()) << "the lock ends rule editing";
        EXPECT_FALSE(t.Enabled(CPondrelView::kMergeCellsCommand));
        t.view->OnCommand(CPondrelView::kMergeCellsCommand);
    }
    static void UnmergeAfterLocking(LockedTableTest& t)
    {
        t.EnterCellMode();
        t.SelectCells();
        // Merges first, so there is a group that Unmerge could dissolve. The locked bytes then
        // contain this group, and it has to survive.
        t.view->OnCommand(CPondrelView::kMergeCellsCommand);
        ASSERT_TRUE(t.Enabled(CPondrelView::kUnmergeCellsCommand));
        t.Lock();
        EXPECT_FALSE(t.Enabled(CPondrelView::kUnmergeCellsCommand));
        t.view->OnCommand(CPondrelView::kUnmergeCellsCommand);
    }
    // The one undo step brings the table back locked while rule editing is on.
    static void UndoBackToTheLock(LockedTableTest& t)
    {
        t.view->OnCommand(CPondrelView::kLockCommand);
        t.view->OnCommand(CPondrelView::kUnlockCommand);
        t.EnterCellMode();
        // Takes back the unlock, the latest step, which leaves a locked copy of the table. The
        // bytes to compare with are therefore read from that copy and not through Lock().
        t.view->OnCommand(CPondrelView::kUndoCommand);
        ASSERT_TRUE(t.Table()->IsLocked());
        t.locked = Stored(*t.Table());
        t.SelectCells();
        EXPECT_FALSE(t.Enabled(CPondrelView::kMergeCellsCommand));
        t.view->OnCommand(CPondrelView::kMergeCellsCommand);
    }
    // Beside a locked table, a square alone does not start rule editing.
    static void SquareSelected(LockedTableTest& t)
    {
        t.Lock();
        CKxRectParts* square = t.AddRect(400, -200, 600, 0);
        // Select with false adds to the selection, so the table has to be taken out first to leave
        // the square alone.
        t.page->Deselect(t.Table());
        t.page->Select(square, false);
        EXPECT_FALSE(t.Enabled(CPondrelView::kStartTableEditCommand));
        EXPECT_FALSE(t.Enabled(CPondrelView::kEndTableEditCommand));
        t.view->OnCommand(CPondrelView::kStartTableEditCommand);
        EXPECT_FALSE(t.Input().IsFineSelect());
    }

    QByteArray locked;
};

TEST_P(LockedTableTest, LeavesTheTableAsItWas)
{
    AddTable();
    document.SetModifiedFlag(false);
    GetParam().walk(*this);
    // A failed ASSERT inside a road returns from the road only. If that happened before the bytes
    // were kept, the test stops here.
    ASSERT_FALSE(locked.isEmpty());
    CKxHyouParts* table = Table();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(Stored(*table), locked);
    EXPECT_FALSE(IsTableInCellMode(&Context(), table)) << "no hatched frame, no cells to choose";
    EXPECT_FALSE(Enabled(CPondrelView::kMergeCellsCommand));
    EXPECT_FALSE(Enabled(CPondrelView::kUnmergeCellsCommand));
}

// The lambda names each run after its road and not by index, so road names have to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Roads, LockedTableTest,
    ::testing::Values(LockedTableRoad{"DoubleClick", &LockedTableTest::DoubleClickIt},
                      LockedTableRoad{"StartItem", &LockedTableTest::StartRuleEditing},
                      LockedTableRoad{"MergeAfterLocking", &LockedTableTest::MergeAfterLocking},
                      LockedTableRoad{"UnmergeAfterLocking", &LockedTableTest::UnmergeAfterLocking},
                      LockedTableRoad{"UndoBackToTheLock", &LockedTableTest::UndoBackToTheLock},
                      LockedTableRoad{"SquareSelected", &LockedTableTest::SquareSelected}),
    [](const ::testing::TestParamInfo<LockedTableRoad>& info) { return std::string(info.param.name); });

TEST_F(TableCellModeTest, TheRuleEditingItemsAskForATable)
{
    CKxRectParts* square = AddRect(400, -200, 600, 0);
    page->Select(square, false);
    EXPECT_FALSE(Enabled(CPondrelView::kStartTableEditCommand));
    EXPECT_FALSE(Enabled(CPondrelView::kEndTableEditCommand));

    // Taken out so that the table, which AddTable selects, is the one selected part.
    page->Deselect(square);
    CKxHyouParts* table = AddTable();
    EXPECT_TRUE(Enabled(CPondrelView::kStartTableEditCommand));
    EXPECT_FALSE(Enabled(CPondrelView::kEndTableEditCommand)) << "nothing to end yet";
    EnterCellMode();
    EXPECT_TRUE(Enabled(CPondrelView::kEndTableEditCommand));
    view->OnCommand(CPondrelView::kEndTableEditCommand);
    EXPECT_FALSE(page->IsSelected(table));
}

} // namespace
