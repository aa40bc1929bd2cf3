// How a table follows the transforms and how its rules and cells are chosen and dragged.
#include "parts/HyouPartsTestSupport.h"

#include "model/KxGroupParts.h"
#include "platform/archive/Archive.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cmath>
#include <cstring>
#include <utility>

using hyoutest::CellCentre;
using hyoutest::MakeTable;
using partstest::FrameContext;

namespace {

// Selects inner rule k of the rows (or columns) by a click a quarter along it (off the crossings of
// the even grids used here) in cell mode.
void ClickRule(CKxHyouParts& table, CKxEventDefine& ctx, bool row, int k)
{
    const HYOU_RULE& r = row ? table.RowRule(k) : table.ColumnRule(k);
    // Uses the placed ends, which follow the table's turn. A column rule from (200, 0) to (200,
    // 200) is clicked at (200, 50).
    const DPoint middle{(3 * r.placedStart.x + r.placedEnd.x) / 4, (3 * r.placedStart.y + r.placedEnd.y) / 4};
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_TRUE(table.HitTest(middle.x, middle.y, &ctx));
    ASSERT_TRUE(table.HasSelectedRule());
}

} // namespace

TEST(HyouPartsGeometry, AClickInCellModeSelectsAnInnerRuleOrStartsAOneCellRange)
{
    // Cells are 100 x 100, so column rule 2 lies at x = 200 and the centre of cell (1, 1) at (150,
    // 150).
    auto table = MakeTable(2, 3, {300, 200});
    FrameContext cellMode(true);
    FrameContext plain(false);
    // The eight box handles give way in cell mode to none, and then to two once a rule is
    // selected: the rule's ends.
    EXPECT_EQ(table->GetHandleCount(&plain), 8);
    EXPECT_EQ(table->GetHandleCount(&cellMode), 0);

    ClickRule(*table, cellMode, false, 2);
    EXPECT_TRUE(table->IsSelectedRuleVertical());
    EXPECT_TRUE(table->IsFreeForm());
    EXPECT_EQ(table->GetHandleCount(&cellMode), 2);
    EXPECT_TRUE(partstest::Near(table->GetHandlePos(&cellMode, 0), {200, 0}));
    EXPECT_TRUE(partstest::Near(table->GetHandlePos(&cellMode, 1), {200, 200}));
    int handle = -1;
    // The point is on the selected rule but 50 units from its nearer end: the whole rule can be
    // grabbed, and it answers as handle 0.
    EXPECT_TRUE(table->HitHandle(200, 50, &handle, &cellMode));
    EXPECT_EQ(handle, 0);
    EXPECT_FALSE(table->HitHandle(150, 50, &handle, &cellMode));

    // Selecting a row rule replaces the column rule, as only one rule is selected at a time.
    ClickRule(*table, cellMode, true, 1);
    EXPECT_FALSE(table->IsSelectedRuleVertical());

    const DPoint inCell = CellCentre(*table, 1, 1);
    table->HitTest(inCell.x, inCell.y, &cellMode);
    EXPECT_FALSE(table->HasSelectedRule());
    EXPECT_TRUE(table->IsRangeActive());
    EXPECT_EQ(table->GetCellFlag(), 1);
    EXPECT_EQ(table->GetAnchorCell(), (HyouCellPos{1, 1}));
    EXPECT_EQ(table->GetCurrentCell(), (HyouCellPos{1, 1}));
    EXPECT_FALSE(table->CanMergeCells());
    // The arguments are offsets, not positions. From (150, 150), a step of (10, 10) stays in the
    // cell, (100, 0) reaches cell (1, 2) and (400, 0) leaves the table.
    EXPECT_FALSE(table->IsOtherCell(10, 10));
    EXPECT_TRUE(table->IsOtherCell(100, 0));
    EXPECT_FALSE(table->IsOtherCell(400, 0)); // outside the table

    // Outside cell mode a click selects nothing inside, and a band selection clears the cells.
    table->HitTest(inCell.x, inCell.y, &plain);
    EXPECT_TRUE(table->IsRangeActive());
    // The rectangle encloses the whole table, and the call matters here for its effect on the
    // range, not for its result.
    table->IntersectsRect(DRect{-10, -10, 400, 400}, &plain, false);
    EXPECT_FALSE(table->IsRangeActive());
}

TEST(HyouPartsGeometry, ADraggedRuleStopsOneUnitFromItsNeighbourAndFromTheBox)
{
    // Rows are 100 high, so row rules 1 and 2 start at y = 100 and 200.
    auto table = MakeTable(3, 2, {200, 300});
    FrameContext ctx(true);
    ClickRule(*table, ctx, true, 1);
    // The move would reach 250 and is held at 199, one short of rule 2. Both the upright and the
    // placed coordinates must follow.
    table->Move(0, 150);
    EXPECT_EQ(table->RowRule(1).start.y, 199);
    EXPECT_EQ(table->RowRule(1).placedEnd.y, 199);
    table->Move(0, -500);
    EXPECT_EQ(table->RowRule(1).start.y, 1);

    ClickRule(*table, ctx, true, 2);
    // With a rule selected, the handle drags that rule instead of the box: 200 + 500 is held at
    // 299.
    table->MoveHandle(&ctx, 1, 0, 500);
    EXPECT_EQ(table->RowRule(2).start.y, 299);
    EXPECT_EQ(table->RowRule(3).start.y, 300);
    // The box itself did not move.
    EXPECT_TRUE(partstest::Near(table->GetStoredPoints()[1], {200, 300}));

    // Column rule 1 starts at x = 100, so the move of -300 is held one unit inside the left edge.
    ClickRule(*table, ctx, false, 1);
    table->Move(-300, 0);
    EXPECT_EQ(table->ColumnRule(1).start.x, 1);

    // A locked table keeps its rules.
    table->SetLocked(1);
    table->Move(0, 50);
    EXPECT_EQ(table->ColumnRule(1).start.x, 1);
}

TEST(HyouPartsGeometry, AQuarterTurnLeavesRowRulesExactlyPlumb)
{
    // The fractional origin would bring out rounding errors in the turn, which the exact
    // comparisons below do not forgive.
    auto table = MakeTable(3, 3, {300, 180}, {17.3, 4.1});
    table->Rotate(90, nullptr);
    EXPECT_EQ(table->GetAngle(), 90);
    for (int i = 0; i <= 3; ++i) {
        // After a quarter turn, placed row rules run vertically and column rules horizontally. The
        // start and end fields keep the unturned layout.
        EXPECT_EQ(table->RowRule(i).placedEnd.x, table->RowRule(i).placedStart.x);
        EXPECT_EQ(table->ColumnRule(i).placedEnd.y, table->ColumnRule(i).placedStart.y);
        // The upright frame stays level.
        EXPECT_EQ(table->RowRule(i).end.y, table->RowRule(i).start.y);
    }
    EXPECT_NEAR(table->RowRule(1).start.y, 4.1 + 60, 1e-9);
    // At 30 degrees the rules follow the turn.
    auto turned = MakeTable(2, 2, {200, 200});
    turned->Rotate(30, nullptr);
    const HYOU_RULE& r = turned->RowRule(1);
    // The placed rule climbs towards smaller y as x grows, hence start minus end in the numerator;
    // the upright y below stays at 100.
    EXPECT_NEAR((r.placedStart.y - r.placedEnd.y) / (r.placedEnd.x - r.placedStart.x),
                std::tan(30 * M_PI / 180), 1e-9);
    EXPECT_NEAR(r.start.y, 100, 1e-9);
}

// A turn of many whole turns, as only a damaged file holds, turns the box and its rules together by its
// remainder (in radians it would lay every point on one ray).
TEST(HyouPartsGeometry, AFarTurnTurnsTheBoxAndTheRulesByItsRemainder)
{
    const double far = 1.9e230;
    auto table = MakeTable(2, 2, {300, 120}, {100, 100});
    platform::Archive out;
    table->Serialize(out);
    QByteArray bytes = out.bytes();
    // The angle and the flip word end the record.
    std::memcpy(bytes.data() + bytes.size() - 10, &far, sizeof far);
    CKxHyouParts loaded;
    platform::Archive in(bytes);
    loaded.Serialize(in);
    // Loading keeps the stored angle as it is, so the reduction has to happen where the geometry
    // is worked out.
    ASSERT_EQ(loaded.GetAngle(), far);
    auto expected = MakeTable(2, 2, {300, 120}, {100, 100});
    // fmod is exact, so the expected table is turned by the true remainder of this huge value.
    expected->SetAngle(std::fmod(far, 360.0));
    DPoint got[4];
    DPoint want[4];
    loaded.GetQuad(got, 0);
    expected->GetQuad(want, 0);
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(got[k].x, want[k].x, 1e-6) << k;
        EXPECT_NEAR(got[k].y, want[k].y, 1e-6) << k;
    }
    for (int i = 0; i <= 2; ++i) {
        // Row and column rules are paired so that one body checks both; indices 0 and 2 are the
        // outer edges.
        for (const auto& [a, b] : {std::pair{loaded.RowRule(i), expected->RowRule(i)},
                                   std::pair{loaded.ColumnRule(i), expected->ColumnRule(i)}}) {
            EXPECT_NEAR(a.placedStart.x, b.placedStart.x, 1e-6) << i;
            EXPECT_NEAR(a.placedStart.y, b.placedStart.y, 1e-6) << i;
            EXPECT_NEAR(a.placedEnd.x, b.placedEnd.x, 1e-6) << i;
            EXPECT_NEAR(a.placedEnd.y, b.placedEnd.y, 1e-6) << i;
        }
    }
}

TEST(HyouPartsGeometry, FlippingMirrorsTheRowHeightsAndKeepsTheCells)
{
    // Rows start 20 high with rules at 120 and 140. Moving each up by 10 makes the heights 10, 20
    // and 30, uneven enough to show a mirror.
    auto table = MakeTable(3, 2, {200, 60}, {0, 100});
    FrameContext ctx(true);
    ClickRule(*table, ctx, true, 1);
    table->Move(0, -10);
    ClickRule(*table, ctx, true, 2);
    table->Move(0, -10);
    table->ClearSelection();
    ASSERT_EQ(table->RowRule(1).start.y, 110);
    ASSERT_EQ(table->RowRule(2).start.y, 130);
    // Marks the first cell: after the flip it must still be in row 0, although that row is then 30
    // high instead of 10.
    table->Cell(0, 0).fill.kind = 1;

    table->Flip(&ctx, false);
    const double heights[3] = {30, 20, 10};
    for (int r = 0; r < 3; ++r)
        EXPECT_NEAR(table->RowRule(r + 1).start.y - table->RowRule(r).start.y, heights[r], 1e-9);
    EXPECT_EQ(table->RowRule(0).start.y, 100);
    EXPECT_EQ(table->Cell(0, 0).fill.kind, 1);
    EXPECT_EQ(table->GetFlipFlags(), KXRECT_FLIP_VERT);

    // A horizontal flip of the quarter-turned table mirrors along its rows.
    table->Rotate(90, nullptr);
    // On the quarter-turned table the rows are stacked sideways, so a horizontal flip reverses
    // their heights again, to 10, 20 and 30.
    table->Flip(&ctx, true);
    for (int r = 0; r < 3; ++r)
        EXPECT_NEAR(table->RowRule(r + 1).start.y - table->RowRule(r).start.y, heights[2 - r], 1e-9);
}

TEST(HyouPartsGeometry, HitRuleReportsEveryRuleButTheClosingOnesAndTheSelectedOne)
{
    // Rules lie at 0, 100 and 200 each way. The reported value is the direction, 0 for a row rule
    // and 1 for a column rule, not an index.
    auto table = MakeTable(2, 2, {200, 200});
    FrameContext ctx(true);
    int rule = -1;
    struct Case
    {
        DPoint p;
        bool hit;
        int rule;
    };
    for (const Case& c : {Case{{50, 0}, true, 0}, Case{{50, 100}, true, 0}, Case{{50, 200}, false, -1},
                          Case{{0, 50}, true, 1}, Case{{100, 50}, true, 1}, Case{{200, 50}, false, -1},
                          Case{{50, 50}, false, -1}}) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        // Reset for each case, so that a miss can be seen to leave the value alone.
        rule = -1;
        EXPECT_EQ(table->HitRule(c.p.x, c.p.y, &rule, &ctx), c.hit);
        EXPECT_EQ(rule, c.rule);
    }
    // This query takes the inner column rule but not the left edge at x = 0, which HitRule does
    // report.
    EXPECT_TRUE(table->HitVerticalRule(&ctx, {100, 50}));
    EXPECT_FALSE(table->HitVerticalRule(&ctx, {0, 50}));
    EXPECT_TRUE(table->HitHorizontalRule(&ctx, {50, 100}));
    EXPECT_FALSE(table->HitHorizontalRule(&ctx, {50, 200}));
    ClickRule(*table, ctx, true, 1);
    EXPECT_FALSE(table->HitRule(50, 100, &rule, &ctx));
}

TEST(HyouPartsGeometry, MovesAndBoxHandlesCarryTheRules)
{
    // The inner rules start at x = 100 and y = 50, so the move by (10, 20) puts them at 110 and
    // 70.
    auto table = MakeTable(2, 2, {200, 100});
    FrameContext plain(false);
    table->Move(10, 20);
    EXPECT_EQ(table->ColumnRule(1).start.x, 110);
    EXPECT_EQ(table->RowRule(1).start.y, 70);
    // The right middle handle doubles the width: the rules keep their share.
    table->MoveHandle(&plain, 3, 200, 0);
    // The left edge stays at x = 10, so half of the new width of 400 puts the inner rule at 210.
    // The row rules grow to the new right edge too.
    EXPECT_EQ(table->GetTableSize().x, 400);
    EXPECT_EQ(table->ColumnRule(1).start.x, 210);
    EXPECT_EQ(table->ColumnRule(2).start.x, 410);
    EXPECT_EQ(table->RowRule(1).end.x, 410);
    // A cell range stops moves.
    FrameContext cellMode(true);
    const DPoint inCell = CellCentre(*table, 0, 0);
    table->HitTest(inCell.x, inCell.y, &cellMode);
    table->Move(50, 50);
    EXPECT_EQ(table->ColumnRule(1).start.x, 210);
}

TEST(HyouPartsGeometry, ANewCountWorksOnTheScaledTableAndKeepsTheDraggedShares)
{
    auto owned = MakeTable(3, 2, {300, 300});
    // The group takes ownership below, so this plain pointer stays valid only while the group
    // lives.
    CKxHyouParts* table = owned.get();
    FrameContext cellMode(true);
    ClickRule(*table, cellMode, true, 1);
    table->Move(0, -50); // rows of 50, 150 and 100
    table->ClearSelection();
    CKxGroupParts group;
    group.AddChild(std::move(owned));
    // Scaling by 2 about the origin makes the rows 100, 300 and 200 high and the table 600 x 600.
    group.Scale(nullptr, 2, 2, 0, 0);
    ASSERT_EQ(table->RowRule(1).start.y, 100);

    // The four spans add up to 800 and are shrunk by 600 / 800 to 75, 225, 150 and 150, whose
    // running sums are the positions expected below.
    table->ResizeGrid(4, 2);
    EXPECT_TRUE(partstest::Near(table->GetStoredPoints()[1], {600, 600}));
    EXPECT_EQ(table->GetTableSize().x, 600);
    // Spans 100, 300, 200 and a new average one of 200, fitted into 600.
    const double rows[] = {0, 75, 300, 450, 600};
    for (int i = 0; i <= 4; ++i)
        EXPECT_NEAR(table->RowRule(i).start.y, rows[i], 1e-9) << i;
    EXPECT_NEAR(table->ColumnRule(1).start.x, 300, 1e-9);
    EXPECT_NEAR(table->ColumnRule(2).placedEnd.x, 600, 1e-9);

    // Fewer columns: the one that stays takes the whole width.
    table->ResizeGrid(4, 1);
    // Dropping a column leaves the row rules where they were.
    EXPECT_NEAR(table->ColumnRule(1).start.x, 600, 1e-9);
    EXPECT_NEAR(table->RowRule(1).start.y, 75, 1e-9);
}
