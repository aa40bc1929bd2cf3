/*
 * Drives the editing context and the mouse tools through the fixture's view and checks what is
 * left behind: points and offsets, guides, selection, commands, undo state and the current tool.
 * The snapping tests call ClampPoint and ClampMove directly, and both rewrite their first argument
 * in place. The tool tests send presses, moves, releases or keys to the view and then read its
 * state. Settings such as guideSnap or continueParts are fields of the view and have to be set
 * before the call they influence.
 */
#include "edit/PondrelEvent.h"

#include "calendar/KxCalendarParts.h"
#include "edit/EditTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace edittest;

class PondrelEventTest : public EditFixture
{
};

TEST_F(PondrelEventTest, PointsSnapToTheFirstGuideInReachThenToTheGrid)
{
    view.guideSnap = true;
    // The order of this list matters: y 111 lies 6 from 105 but 11 from 100 and still goes to 100,
    // because the first guide within reach is taken, not the nearest.
    view.horzGuides = {100, 105};
    view.vertGuides = {-40};
    struct Case
    {
        DPoint in;
        DPoint out;
    };
    const Case cases[] = {
        {{0, 89}, {0, 100}},      // 11 pixels away: snaps, and the first guide in the list wins
        {{0, 88}, {0, 88}},       // 12 pixels: out of reach
        {{-29, 111}, {-40, 100}}, // both directions at once
    };
    for (const Case& c : cases) {
        DPoint p = c.in;
        view.context.ClampPoint(&p);
        EXPECT_DOUBLE_EQ(p.x, c.out.x) << c.in.x << "," << c.in.y;
        EXPECT_DOUBLE_EQ(p.y, c.out.y) << c.in.x << "," << c.in.y;
    }

    // No guide within reach: the grid from the page's top-left corner, or around its centre.
    view.gridShown = view.gridFit = true;
    view.gridPitch = 100;
    view.pageRect = DRect{-1050, -1485, 1050, 1485};
    // The guides are too far off, so the grid decides. x is 50 from both -1050 and -950 and rounds
    // up to -950; y lies 24.85 pitches from -1485 and rounds to 25.
    DPoint p{-1000, 1000};
    view.context.ClampPoint(&p);
    EXPECT_DOUBLE_EQ(p.x, -950); // -1050 + 100 * 1
    EXPECT_DOUBLE_EQ(p.y, 1015); // -1485 + 100 * 25
    // The page is symmetric, so its centre is 0,0 and the grid lines fall on multiples of 100. The
    // point is already on two of them and stays put.
    view.rulerCentre = true;
    p = DPoint{-1000, 1000};
    view.context.ClampPoint(&p);
    EXPECT_DOUBLE_EQ(p.x, -1000);
    EXPECT_DOUBLE_EQ(p.y, 1000);
}

TEST_F(PondrelEventTest, MovesSnapTheTopEdgeFirstAndTheGridBreaksTiesTowardsBottomAndRight)
{
    view.guideSnap = true;
    view.horzGuides = {10};
    // A guide 10 units from the top edge and 0 from the bottom: the top edge wins.
    DPoint offset{0, 0};
    view.context.ClampMove(&offset, DRect{0, 0, 50, 10});
    EXPECT_DOUBLE_EQ(offset.y, 10);

    view.guideSnap = false;
    view.gridShown = view.gridFit = true;
    view.gridPitch = 100;
    view.pageRect = DRect{-1000, -1000, 1000, 1000};
    // Edges 25 from their grid lines on both sides: bottom and right win.
    offset = DPoint{0, 0};
    view.context.ClampMove(&offset, DRect{25, 25, 175, 175});
    EXPECT_DOUBLE_EQ(offset.x, 25);
    EXPECT_DOUBLE_EQ(offset.y, 25);
    offset = DPoint{0, 0};
    // Here the distances differ and the nearer edge wins: left is 10 from 0 while right is 30 from
    // 200, so x shifts by -10. Top is 30 from 0 and bottom 50 from its nearest line, so y shifts
    // by -30.
    view.context.ClampMove(&offset, DRect{10, 30, 170, 150});
    EXPECT_DOUBLE_EQ(offset.x, -10);
    EXPECT_DOUBLE_EQ(offset.y, -30);
}

TEST_F(PondrelEventTest, GuidesAreDraggedAndDisappearOnTheRuler)
{
    view.horzGuides = {50};
    // The press is 5 off the guide and still takes hold of it. The guide lands on the release
    // point, 80, and not on 75, so the grab distance is not carried along.
    view.Press(DPoint{0, 55});
    ASSERT_EQ(view.manager.GetCurrentTool()->GetState(), 3);
    view.Move(DPoint{0, 80});
    view.Release(DPoint{0, 80});
    EXPECT_EQ(view.horzGuides, (std::vector<double>{80}));
    EXPECT_TRUE(view.IsClean());
    // Released at device y 0 (the view's top edge, the ruler's side): gone.
    view.Press(DPoint{0, 80});
    view.Move(DPoint{0, -200});
    view.Release(DPoint{0, -200});
    EXPECT_TRUE(view.horzGuides.empty());
    EXPECT_TRUE(view.IsClean());
}

TEST_F(PondrelEventTest, DoubleClickActionFollowsTheSettingAndControl)
{
    CKxRectParts* part = AddRect(0, 0, 100, 100);
    view.page->Select(part, false);
    struct Case
    {
        int type;
        UINT flags;
        bool properties;
    };
    const Case cases[] = {{0, 0, true}, {0, MK_CONTROL, true}, {1, 0, true}, {1, MK_CONTROL, true}};
    for (const Case& c : cases) {
        SetConfig("DClickType", c.type);
        view.commands.clear();
        view.context.OnDoubleClick(view.page, c.flags);
        // A plain rectangle has no editor: the edit action falls back to the properties as well.
        ASSERT_EQ(view.commands.size(), 1u);
        EXPECT_EQ(view.commands[0], CPondrelEvent::kPropertiesCommand);
    }
    // Select with false adds to the selection, so two parts are now selected and the double click
    // sends no command.
    view.page->Select(AddRect(200, 0, 300, 100), false);
    SetConfig("DClickType", 0);
    view.commands.clear();
    view.context.OnDoubleClick(view.page, 0);
    EXPECT_TRUE(view.commands.empty());
}

TEST_F(PondrelEventTest, ZoomClicksKeepTheModeAndThePointToolOnlyWithContinueParts)
{
    for (const bool continueParts : {true, false}) {
        view.continueParts = continueParts;
        view.clickMode = 1;
        view.manager.BeginTool(CKxToolManager::kPoint, view.page);
        view.Press(DPoint{10, 10});
        view.Release(DPoint{10, 10});
        EXPECT_EQ(view.clickMode, continueParts ? 1 : 0);
        EXPECT_EQ(view.manager.GetToolKind(),
                  continueParts ? CKxToolManager::kPoint : CKxToolManager::kSelect);
    }
    // A zoom answered with false drops the mode even though continueParts is set. The mode is gone
    // after the press alone, before a release.
    view.zoomAnswer = false;
    view.continueParts = true;
    view.clickMode = 1;
    view.manager.BeginTool(CKxToolManager::kPoint, view.page);
    view.Press(DPoint{10, 10});
    EXPECT_EQ(view.clickMode, 0);
    // One request from each of the two passes above and the refused one here.
    EXPECT_EQ(view.zoomIns, 3);
}

TEST_F(PondrelEventTest, SelectToolClicksWithoutMovingChangeNothingAndShiftClickDeselects)
{
    CKxRectParts* a = AddRect(0, 0, 100, 100);
    CKxRectParts* b = AddRect(200, 0, 300, 100);
    view.page->Select(a, false);
    view.page->Select(b, false);
    view.Press(DPoint{50, 50});
    view.Release(DPoint{50, 50});
    EXPECT_EQ(view.page->GetSelection().size(), 2u);
    EXPECT_FALSE(view.context.CanUndo());

    view.Press(DPoint{250, 50}, MK_SHIFT);
    // State 0 right after the press: the Shift-click is finished at once and starts no drag.
    EXPECT_EQ(view.manager.GetCurrentTool()->GetState(), 0);
    view.Release(DPoint{250, 50}, MK_SHIFT);
    EXPECT_FALSE(view.page->IsSelected(b));
    EXPECT_TRUE(view.page->IsSelected(a));
    EXPECT_FALSE(view.captured);
}

TEST_F(PondrelEventTest, EscapeDuringARubberBandErasesItAndKeepsTheSelection)
{
    CKxRectParts* a = AddRect(0, 0, 100, 100);
    // This part lies wholly inside the band from (-180, -180) to (-100, -100). If the release
    // after Escape still completed the band, the selection checks at the end would notice.
    AddRect(-150, -150, -120, -120);
    view.page->Select(a, false);
    view.Press(DPoint{-180, -180});
    view.Move(DPoint{-100, -100});
    EXPECT_FALSE(view.IsClean());
    view.Key(VK_ESCAPE);
    EXPECT_TRUE(view.IsClean());
    view.Release(DPoint{-100, -100});
    EXPECT_EQ(view.page->GetSelection().size(), 1u);
    EXPECT_TRUE(view.page->IsSelected(a));
    EXPECT_FALSE(view.captured);
}

TEST_F(PondrelEventTest, CornerHandlesScaleProportionallyUnlessControlIsHeldAlone)
{
    struct Case
    {
        UINT flags;
        bool proportional;
    };
    for (const Case& c : {Case{0, true}, Case{MK_CONTROL, false}, Case{MK_CONTROL | MK_SHIFT, true}}) {
        view.page->DeleteAll();
        CKxRectParts* part = AddRect(0, 0, 200, 100);
        view.page->Select(part, false);
        const DPoint corner = part->GetHandlePos(&view.context, 4);
        // The corner is pulled 200 across and 20 down from a 200 x 100 box. Free scaling gives 400
        // x 120; proportional scaling has to keep the 2 to 1 ratio, whatever size it settles on.
        view.Drag(corner, DPoint{corner.x + 200, corner.y + 20}, c.flags);
        const DRect box = Bounds(part);
        if (c.proportional)
            EXPECT_NEAR((box.right - box.left) / (box.bottom - box.top), 2.0, 0.05) << c.flags;
        else
            EXPECT_NEAR(box.bottom - box.top, 120, 1.0) << c.flags;
        EXPECT_TRUE(view.IsClean()) << c.flags;
    }
}

TEST_F(PondrelEventTest, ContinuePartsKeepsTheRectangleToolWithItsTemplate)
{
    view.continueParts = true;
    // The template has to outlive the first drag: with continueParts each drag makes a part and
    // the tool goes on.
    view.manager.BeginTool(CKxToolManager::kRect, view.page, new CKxRectParts);
    view.Drag(DPoint{0, 0}, DPoint{100, 100});
    view.Drag(DPoint{-100, -100}, DPoint{-50, -50});
    EXPECT_EQ(view.page->GetParts().size(), 2u);
    EXPECT_EQ(view.manager.GetToolKind(), CKxToolManager::kRect);
    ASSERT_NE(view.manager.GetRectTool().GetTemplate(), nullptr);
    // A click without movement creates nothing; a rotate-tool press off the handles does nothing.
    view.Press(DPoint{300, 300});
    view.Release(DPoint{300, 300});
    EXPECT_EQ(view.page->GetParts().size(), 2u);
    view.manager.BeginTool(CKxToolManager::kRotate, view.page);
    view.Press(DPoint{1000, 1000});
    EXPECT_EQ(view.manager.GetCurrentTool()->GetState(), 0);
    EXPECT_FALSE(view.captured);
    EXPECT_TRUE(view.IsClean());
}

} // namespace

namespace {

// The answer depends on the kind of part: neither one is put on a page or rotated first.
TEST(PondrelEventRotatedFrame, CalendarsInTheLayoutViewKeepAnUprightFrame)
{
    FakeEditView view;
    CKxCalendarParts calendar;
    CKxRectParts plain;
    EXPECT_FALSE(view.context.UseRotatedFrame(&calendar));
    EXPECT_TRUE(view.context.UseRotatedFrame(&plain));
}

} // namespace
