/*
 * Drives the layout view with mouse, key, wheel, timer and context-menu events and checks what
 * they do to the page. A typical test arms a tool or selects a part, sends a gesture through the
 * viewport, then looks at the part's geometry, the selection, the tool now active and the undo
 * count. Many tests end by asking for an empty overlay, because feedback drawn during a drag has
 * to be gone once the drag is over. Tests that change options write them to the profile first and
 * then have the view reload them.
 */
#include "app/LayoutViewInput.h"
#include "edit/LayoutViewFixture.h"

#include "app/PondrelView.h"
#include "app/ViewPrinter.h"
#include "document/PondrelDoc.h"
#include "edit/KxToolManager.h"
#include "edit/PondrelEvent.h"
#include "model/KxPartsContainer.h"
#include "model/KxRectParts.h"
#include "parts/KxLineParts.h"
#include "parts/KxPolyParts.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/profile/Profile.h"
#include "support/RecordingAppServices.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class LayoutViewInputTest : public layouttest::LayoutViewFixture
{
};

// The limit itself still passes. Geometry made with the mouse is mostly checked with 2 * kPixel,
// about 5.3 units, because each end of a drag is rounded to a whole pixel.
bool Near(double a, double b, double tolerance)
{
    return std::abs(a - b) <= tolerance;
}

TEST_F(LayoutViewInputTest, DraggingInEveryDirectionCreatesTheSameBox)
{
    // The four pairs run along both diagonals in both directions, so the expected left, top, right
    // and bottom are the same in each round.
    const DPoint corners[4][2] = {{{-300, -200}, {300, 200}},
                                  {{300, 200}, {-300, -200}},
                                  {{300, -200}, {-300, 200}},
                                  {{-300, 200}, {300, -200}}};
    for (const auto& corner : corners) {
        // The tool has to be armed again in each round, since finishing a box goes back to the
        // select tool.
        Manager().BeginTool(CKxToolManager::kRect, page, new CKxRectParts);
        Drag(corner[0], corner[1]);
        ASSERT_EQ(page->GetParts().size(), 1u);
        const DRect box = Bounds(Front());
        EXPECT_TRUE(Near(box.left, -300, 2 * kPixel) && Near(box.right, 300, 2 * kPixel))
            << box.left << " " << box.right;
        EXPECT_TRUE(Near(box.top, -200, 2 * kPixel) && Near(box.bottom, 200, 2 * kPixel))
            << box.top << " " << box.bottom;
        EXPECT_TRUE(page->IsSelected(Front()));
        // Without continue-parts the select tool follows each creation.
        EXPECT_EQ(Manager().GetToolKind(), CKxToolManager::kSelect);
        // The count is 1 in all four rounds, so an entry from an earlier round must be gone by the
        // time the next box is finished.
        EXPECT_EQ(Context().GetUndoCount(), 1);
        // Clears the page for the next round, which again expects exactly one part.
        page->RemovePart(Front(), true);
    }
    EXPECT_TRUE(OverlayIsEmpty());
}

TEST_F(LayoutViewInputTest, ShiftMakesSquaresAndAxisLines)
{
    Manager().BeginTool(CKxToolManager::kRect, page, new CKxRectParts);
    Drag(DPoint{0, 0}, DPoint{400, 250}, Qt::ShiftModifier);
    // Shift uses the shorter side of the drag: 400 by 250 becomes a square of 250 by 250.
    DRect box = Bounds(Front());
    EXPECT_TRUE(Near(box.right - box.left, box.bottom - box.top, 2 * kPixel));
    EXPECT_TRUE(Near(box.bottom - box.top, 250, 2 * kPixel));

    struct Case
    {
        DPoint to;
        bool horizontal;
    };
    // The larger component picks the axis: (400, 150) gives a horizontal line with equal y values,
    // (-100, -300) a vertical one with equal x values.
    for (const Case& c : {Case{{400, 150}, true}, Case{{-100, -300}, false}}) {
        Manager().BeginTool(CKxToolManager::kRect, page, new CKxLineParts);
        Drag(DPoint{0, 0}, c.to, Qt::ShiftModifier);
        ASSERT_TRUE(dynamic_cast<CKxLineParts*>(Front()));
        const DPoint* p = Front()->GetStoredPoints();
        ASSERT_EQ(Front()->GetPointCount(), 2);
        // No pixel tolerance is allowed here: both ends of the line must agree in the coordinate
        // that Shift holds fixed.
        if (c.horizontal)
            EXPECT_DOUBLE_EQ(p[0].y, p[1].y);
        else
            EXPECT_DOUBLE_EQ(p[0].x, p[1].x);
    }
    EXPECT_TRUE(OverlayIsEmpty());
}

TEST_F(LayoutViewInputTest, MovesSnapToAGuideWithinTwelvePixelsThenToTheGrid)
{
    CKxRectParts* part = AddRect(0, 0, 200, 100);
    platform::AppProfile().WriteProfileInt("Config", "GuidelineUse", 1);
    platform::AppProfile().WriteProfileInt("Config", "GridUse", 1);
    platform::AppProfile().WriteProfileInt("Config", "GridFit", 1);
    platform::AppProfile().WriteProfileInt("Config", "GridPitch", 100);
    // The view was set up before these values were written, so it has to read its options again
    // for the guide and the grid to take effect.
    view->ReloadOptions();
    view->SetRulerCentreOrigin(true);
    view->GetGuides().Vertical() = {500};
    // The left edge lands 10 pixels (26 units) before the guide: it snaps onto it.
    Drag(DPoint{100, 50}, DPoint{100 + 474, 50});
    // Unsnapped, the edge would be at 474. On the guide the part spans 500 to 700, which is why
    // the next drag can pick it up at x = 600.
    EXPECT_DOUBLE_EQ(Bounds(part).left, 500);
    EXPECT_EQ(Context().GetUndoCount(), 1);
    // Far from any guide the grid takes over: edges on multiples of the pitch.
    Drag(DPoint{600, 50}, DPoint{600 - 1163, 50 + 37});
    // The raw drag would put the left edge at 500 - 1163 = -663 and the top at 37. Neither is a
    // multiple of 100, so a pass here shows that the grid moved both.
    const DRect box = Bounds(part);
    EXPECT_DOUBLE_EQ(std::fmod(std::abs(box.left), 100.0), 0.0) << box.left;
    EXPECT_DOUBLE_EQ(std::fmod(std::abs(box.top), 100.0), 0.0) << box.top;
    EXPECT_TRUE(OverlayIsEmpty());
}

TEST_F(LayoutViewInputTest, ControlDragCopiesTheUnlockedPartsOnly)
{
    CKxRectParts* a = AddRect(-400, -100, -200, 100);
    CKxRectParts* locked = AddRect(200, -100, 400, 100);
    locked->SetLocked(1);
    // Both parts are selected, so the lock alone decides which of them is copied.
    page->Select(a, false);
    page->Select(locked, false);
    Drag(DPoint{-300, 0}, DPoint{-300, 400}, Qt::ControlModifier);
    // Two originals and one copy: the locked part stays on the page but gets no duplicate.
    ASSERT_EQ(page->GetParts().size(), 3u);
    CKxParts* copy = Front();
    // The copy is the original moved down by the drag, so its top is -100 + 400 = 300, while the
    // original keeps its top at -100.
    EXPECT_TRUE(Near(Bounds(copy).top, 300, 2 * kPixel));
    EXPECT_DOUBLE_EQ(Bounds(a).top, -100);
    // The selection passes to the copy; the original and the locked part both drop out of it.
    EXPECT_EQ(page->GetSelection().size(), 1u);
    EXPECT_TRUE(page->IsSelected(copy));
    EXPECT_TRUE(OverlayIsEmpty());
}

TEST_F(LayoutViewInputTest, RubberBandSelectsTouchedPartsAndWithShiftOnlyContainedOnes)
{
    CKxRectParts* inside = AddRect(-300, -300, -100, -100);
    // This part runs from x = -50 to 300, so a band ending at x = 0 crosses it without containing
    // it.
    CKxRectParts* touched = AddRect(-50, -300, 300, -100);
    Drag(DPoint{-400, -400}, DPoint{0, 0});
    EXPECT_TRUE(page->IsSelected(inside));
    EXPECT_TRUE(page->IsSelected(touched));
    // Both parts are still selected when this band starts, so the last check on the touched part
    // also shows that the band replaces the old selection.
    Drag(DPoint{-400, -400}, DPoint{0, 0}, Qt::ShiftModifier);
    EXPECT_TRUE(page->IsSelected(inside));
    EXPECT_FALSE(page->IsSelected(touched));
    EXPECT_TRUE(OverlayIsEmpty());
}

TEST_F(LayoutViewInputTest, TheRotationHandleTurnsThePartAndShiftKeepsAnAxis)
{
    CKxRectParts* part = AddRect(-200, -100, 200, 100);
    page->Select(part, false);
    // The part is edited by its rotated frame (select tool): handle 2 is the rotation handle.
    const DPoint handle = part->GetHandlePos(&Context(), 2);
    // The press alone switches to the rotate tool, before any movement, and the release switches
    // back to the select tool.
    Press(handle);
    EXPECT_EQ(Manager().GetToolKind(), CKxToolManager::kRotate);
    Move(DPoint{handle.x, handle.y + 100});
    // Shift keeps only the larger component of the drag: straight down from the handle.
    Move(DPoint{handle.x + 40, handle.y + 300}, Qt::ShiftModifier);
    Release(DPoint{handle.x + 40, handle.y + 300}, Qt::ShiftModifier);
    EXPECT_EQ(Manager().GetToolKind(), CKxToolManager::kSelect);
    // The part is centred on (0, 0), so the turn is the angle between the ray to the handle and
    // the ray to the point 300 units below it. The 40 units sideways do not count because Shift
    // drops them. One degree of tolerance covers the pixel rounding.
    const double expected = NormalizeDegrees(
        (SegmentAngle(0, 0, handle.x, handle.y + 300) - SegmentAngle(0, 0, handle.x, handle.y)) * 180 / M_PI);
    EXPECT_TRUE(Near(part->GetAngle(), expected, 1.0)) << part->GetAngle() << " " << expected;
    // Keeps the comparison above from passing with a part that never turned.
    EXPECT_NE(part->GetAngle(), 0.0);
    EXPECT_EQ(Context().GetUndoCount(), 1);
    EXPECT_TRUE(OverlayIsEmpty());
}

TEST_F(LayoutViewInputTest, PolylineClicksSpaceDoubleClickAndEscape)
{
    Manager().BeginTool(CKxToolManager::kPoint, page, new CKxPolyParts);
    Click(DPoint{0, 0});
    Click(DPoint{300, 0});
    Move(DPoint{300, 300});
    // The Space key, a click and a double-click all come while the mouse is at (300, 300), yet the
    // finished polyline must have three points, not one for each input.
    Key(Qt::Key_Space);
    Click(DPoint{300, 300});
    QTest::mouseDClick(Port(), Qt::LeftButton, {}, Client(DPoint{300, 300}));
    ASSERT_EQ(page->GetParts().size(), 1u);
    auto* poly = dynamic_cast<CKxPolyParts*>(Front());
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly->GetPointCount(), 3);
    // The polyline ends up closed although no click goes back to its first point.
    EXPECT_NE(poly->m_bClosed, 0);
    EXPECT_TRUE(page->IsSelected(poly));
    EXPECT_EQ(Manager().GetToolKind(), CKxToolManager::kSelect);

    // Esc drops the vertices of a polyline in progress and keeps the tool; again, it leaves.
    Manager().BeginTool(CKxToolManager::kPoint, page, new CKxPolyParts);
    Click(DPoint{-300, 0});
    Click(DPoint{-300, 300});
    Key(Qt::Key_Escape);
    EXPECT_EQ(Manager().GetToolKind(), CKxToolManager::kPoint);
    // The vertices are dropped from the tool's own template; nothing has been added to the page at
    // this stage.
    EXPECT_EQ(Manager().GetPointTool().GetTemplate()->GetPointCount(), 0);
    Key(Qt::Key_Escape);
    EXPECT_EQ(Manager().GetToolKind(), CKxToolManager::kSelect);
    // The one part is the finished polyline from the first half; the abandoned one never reaches
    // the page.
    EXPECT_EQ(page->GetParts().size(), 1u);
    EXPECT_TRUE(OverlayIsEmpty());
}

TEST_F(LayoutViewInputTest, AReadyMadePartIsPlacedWithOneClick)
{
    auto* part = new CKxRectParts;
    const DPoint start{0, 0};
    // The part is new and has no points stored by the test; its start and the value (200, 100) are
    // handed over with it, so no drag is needed to give it a frame.
    Manager().BeginTool(CKxToolManager::kPoint, page, part, &start, DPoint{200, 100}, false);
    Move(DPoint{300, 200});
    Click(DPoint{300, 200});
    ASSERT_EQ(page->GetParts().size(), 1u);
    const DRect box = Bounds(Front());
    // The click sets the middle of the part, not a corner.
    EXPECT_TRUE(Near((box.left + box.right) / 2, 300, 2 * kPixel)) << box.left << " " << box.right;
    EXPECT_TRUE(Near((box.top + box.bottom) / 2, 200, 2 * kPixel));
    EXPECT_TRUE(page->IsSelected(Front()));
    EXPECT_EQ(Manager().GetToolKind(), CKxToolManager::kSelect);
    EXPECT_TRUE(OverlayIsEmpty());
}

TEST_F(LayoutViewInputTest, ArrowKeysNudgeByOneUnitAndLockedPartsRecordNothing)
{
    CKxRectParts* part = AddRect(0, 0, 100, 100);
    page->Select(part, false);
    const struct
    {
        Qt::Key key;
        DPoint offset;
    } cases[] = {
        {Qt::Key_Left, {-1, 0}}, {Qt::Key_Up, {0, -1}}, {Qt::Key_Right, {1, 0}}, {Qt::Key_Down, {0, 1}}};
    // A nudge is one document unit, less than half a pixel at this zoom, so the result is compared
    // without pixel tolerance. The four steps cancel out and leave the part at 0 again for the
    // last check.
    for (const auto& c : cases) {
        const DRect before = Bounds(part);
        Key(c.key);
        EXPECT_DOUBLE_EQ(Bounds(part).left - before.left, c.offset.x);
        EXPECT_DOUBLE_EQ(Bounds(part).top - before.top, c.offset.y);
    }
    // Forgets the undo entries and the modified state of the four nudges, so that anything found
    // below could only come from the nudge of the locked part.
    Context().ClearUndoLists();
    document.SetModifiedFlag(false);
    part->SetLocked(1);
    Key(Qt::Key_Right);
    EXPECT_FALSE(Context().CanUndo());
    EXPECT_FALSE(document.IsModified());
    EXPECT_DOUBLE_EQ(Bounds(part).left, 0);
}

TEST_F(LayoutViewInputTest, ControlWheelAtTheLargestZoomRefusesOnce)
{
    // This preset is the 400 % zoom that the last check expects to be kept.
    view->SetZoomPreset(32787);
    const QPoint at(100, 100);
    // One event carries three notches of 120, and the refusal has to be reported once for the
    // event, not once for each notch.
    QWheelEvent wheel(at, Port()->mapToGlobal(at), QPoint(), QPoint(0, 3 * 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Port(), &wheel);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_DOUBLE_EQ(view->GetZoom(), 400.0);
}

TEST_F(LayoutViewInputTest, TheKeyboardContextMenuOpensAtTheClientCornerPlusFive)
{
    std::vector<QPoint> shown;
    std::vector<std::vector<LayoutViewInput::MenuItem>> menus;
    Input().showContextMenu = [&](QPoint pos, const std::vector<LayoutViewInput::MenuItem>& items) {
        shown.push_back(pos);
        menus.push_back(items);
    };
    page->Select(AddRect(0, 0, 100, 100), false);
    // A keyboard request has no useful mouse position, here (-1, -1), so the view has to choose
    // the place itself.
    QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, QPoint(-1, -1), QPoint(-1, -1));
    QCoreApplication::sendEvent(view.get(), &keyboard);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], Port()->mapToGlobal(QPoint(5, 5)));
    // Menu 138's four commands, then the arrange items and the properties of one part, once each.
    std::vector<int> ids;
    for (const auto& item : menus[0])
        ids.push_back(item.id);
    // The whole list is compared, so the order of the commands and the places of the 0 entries
    // between the groups count too.
    EXPECT_EQ(ids, (std::vector<int>{32876, 57635, 57634, 57637, 0, 32843, 32844, 32845, 32846, 0, 32857, 0,
                                     32871}));
}

TEST_F(LayoutViewInputTest, ACancellingRightClickSwallowsTheNextContextMenu)
{
    int shown = 0;
    Input().showContextMenu = [&](QPoint, const std::vector<LayoutViewInput::MenuItem>&) { ++shown; };
    Press(DPoint{-500, -500});
    Move(DPoint{-300, -300});
    // The left button is still down here, so the right press interrupts a rubber band in progress.
    QTest::mousePress(Port(), Qt::RightButton, {}, Client(DPoint{-300, -300}));
    const QPoint at = Client(DPoint{-300, -300});
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, Port()->mapToGlobal(at));
    QCoreApplication::sendEvent(Port(), &menu);
    EXPECT_EQ(shown, 0);
    // The same event sent again opens the menu: the cancelled drag uses up one request, not all
    // later ones.
    QCoreApplication::sendEvent(Port(), &menu);
    EXPECT_EQ(shown, 1);
    // The release that belongs to the cancelled drag still arrives and must not bring any feedback
    // back.
    Release(DPoint{-300, -300});
    EXPECT_TRUE(OverlayIsEmpty());
}

TEST_F(LayoutViewInputTest, HandlesDrawnTwiceLeaveTheOverlayEmpty)
{
    CKxRectParts* part = AddRect(-200, -100, 200, 100);
    const QImage before = view->RenderClient();
    for (int i = 0; i < 2; ++i) {
        // A new device context is made in each round, so the second drawing has to take away what
        // the first one left through another context.
        ViewHost::ClientDC client(*view, true);
        part->DrawHandles(client.dc(), &Context(), page, 0);
        // Without this check the final comparison would also pass if the handles were never drawn
        // at all.
        if (i == 0) {
            EXPECT_FALSE(view->RenderClient() == before);
        }
    }
    EXPECT_TRUE(view->RenderClient() == before);
}

TEST_F(LayoutViewInputTest, ARubberBandPastTheEdgeScrollsAndLeavesNoFeedback)
{
    const int before = view->verticalScrollBar()->value();
    const QPoint start(200, 200);
    QTest::mouseEvent(QTest::MousePress, Port(), Qt::LeftButton, {}, start);
    QTest::mouseEvent(QTest::MouseMove, Port(), Qt::NoButton, {}, QPoint(250, 300));
    // Twenty pixels below the viewport: this one move scrolls by a step and starts the timer.
    QTest::mouseEvent(QTest::MouseMove, Port(), Qt::NoButton, {}, QPoint(250, Port()->height() + 20));
    EXPECT_EQ(view->verticalScrollBar()->value(), before + CPondrelEvent::kAutoScrollStep);
    EXPECT_NE(Context().GetAutoScrollTimerId(), 0u);
    // The timer keeps scrolling while the mouse stays outside. Only the posted mouse move is delivered:
    // a full event loop would let the real timer add a step of its own on a slow machine.
    Input().OnTimer();
    QCoreApplication::sendPostedEvents();
    // The timer call and the move delivered after it add one step between them, not one each.
    EXPECT_EQ(view->verticalScrollBar()->value(), before + 2 * CPondrelEvent::kAutoScrollStep);
    QTest::mouseEvent(QTest::MouseRelease, Port(), Qt::LeftButton, {}, QPoint(250, Port()->height() + 20));
    // The release has to stop the timer, or the view would go on scrolling after the drag.
    EXPECT_EQ(Context().GetAutoScrollTimerId(), 0u);
    EXPECT_TRUE(OverlayIsEmpty());
}

} // namespace

namespace {

TEST_F(LayoutViewInputTest, TheHandToolDragsThePageAndEndsByEscapeOrARightClick)
{
    bool enabled = false;
    bool checked = false;
    ASSERT_TRUE(view->OnCommand(LayoutViewInput::kHandToolCommand));
    EXPECT_EQ(Manager().GetToolKind(), CKxToolManager::kScroll);
    // The update rule shows the command as checked while the hand tool is active.
    ASSERT_TRUE(view->OnUpdateCommand(LayoutViewInput::kHandToolCommand, &enabled, &checked));
    EXPECT_TRUE(enabled && checked);
    const int x = view->horizontalScrollBar()->value();
    const int y = view->verticalScrollBar()->value();
    QTest::mouseEvent(QTest::MousePress, Port(), Qt::LeftButton, {}, QPoint(300, 200));
    QTest::mouseEvent(QTest::MouseMove, Port(), Qt::NoButton, {}, QPoint(280, 230));
    QTest::mouseEvent(QTest::MouseRelease, Port(), Qt::LeftButton, {}, QPoint(280, 230));
    // The page follows the mouse: 20 pixels left scrolls right by as much, 30 down scrolls up.
    EXPECT_NEAR(view->horizontalScrollBar()->value() - x, 20, 1);
    EXPECT_NEAR(view->verticalScrollBar()->value() - y, -30, 1);

    Key(Qt::Key_Escape);
    EXPECT_FALSE(Input().IsHandTool());
    EXPECT_EQ(Manager().GetToolKind(), CKxToolManager::kSelect);

    int menus = 0;
    Input().showContextMenu = [&](QPoint, const std::vector<LayoutViewInput::MenuItem>&) { ++menus; };
    // The tool is turned on again because Escape has just ended it; this time a right click ends
    // it.
    view->OnCommand(LayoutViewInput::kHandToolCommand);
    QTest::mousePress(Port(), Qt::RightButton, {}, QPoint(100, 100));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(100, 100), Port()->mapToGlobal(QPoint(100, 100)));
    QCoreApplication::sendEvent(Port(), &menu);
    // The right click is used up by leaving the tool, so the menu request that follows it opens
    // nothing.
    EXPECT_EQ(menus, 0);
    EXPECT_FALSE(Input().IsHandTool());
    EXPECT_EQ(Manager().GetToolKind(), CKxToolManager::kSelect);
}

// The frame ends the hand tool when the user leaves the view; a tool begun afterwards by a bar button
// answers its first press.
TEST_F(LayoutViewInputTest, AToolBegunAfterTheHandToolEndedTakesTheFirstDrag)
{
    view->OnCommand(LayoutViewInput::kHandToolCommand);
    Input().EndHandTool();
    EXPECT_EQ(Manager().GetToolKind(), CKxToolManager::kSelect);
    // Two tools are tried in turn over the same box, so the second drag begins where a part
    // already lies and must still create a new one.
    for (const int command : {CPondrelView::kRectToolCommand, CPondrelView::kEllipseToolCommand}) {
        view->OnCommand(command);
        Drag(DPoint{-200, -100}, DPoint{200, 100});
        EXPECT_EQ(Manager().GetToolKind(), CKxToolManager::kSelect) << command;
    }
    // Two parts for two drags: neither press was lost to the hand tool that ended before them.
    EXPECT_EQ(page->GetParts().size(), 2u);

    // A ready-made part placed after the same ending lands at the first click too.
    view->OnCommand(LayoutViewInput::kHandToolCommand);
    Input().EndHandTool();
    auto* part = new CKxRectParts;
    const DPoint start{0, 0};
    Manager().BeginTool(CKxToolManager::kPoint, page, part, &start, DPoint{200, 100}, false);
    // No move comes before this click, so the press and release alone must place the part.
    Click(DPoint{300, 200});
    EXPECT_EQ(page->GetParts().size(), 3u);
}

// The redraw paints the page afresh and a wheel scroll drops the feedback with the old position; a
// drag going on meanwhile draws anew from its next move and leaves nothing behind at its release.
TEST_F(LayoutViewInputTest, ARedrawOrAWheelScrollDuringADragLeavesNoFeedbackBehind)
{
    // The case table below holds references to these two functions, so they have to be named
    // objects that live as long as it does.
    const std::function<void()> redraw = [this] { Command(ViewPrinter::kRedrawCommand); };
    const std::function<void()> wheel = [this] {
        const QPoint at(100, 100);
        QWheelEvent event(at, Port()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Port(), &event);
    };
    // Lies above the part, whose top is at 0, so a press on the guide cannot hit the part instead.
    constexpr double kGuide = -150;
    const DPoint corner{200, 100};
    const struct
    {
        const char* name;
        DPoint from;
        DPoint to;
        const std::function<void()>& meanwhile;
    } cases[] = {
        {"a move, redrawn", {100, 50}, {300, 150}, redraw},
        {"a corner handle, redrawn", corner, {300, 250}, redraw},
        {"a rubber band, redrawn", {-600, 300}, {-400, 500}, redraw},
        {"a guide, redrawn", {-600, kGuide}, {-600, -50}, redraw},
        {"a move, scrolled by the wheel", {100, 50}, {300, 150}, wheel},
        {"a guide, scrolled by the wheel", {-600, kGuide}, {-600, -50}, wheel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same zoom, a single selected part and one guide, whatever the
        // case before it moved or scrolled.
        view->SetZoomPreset(layouttest::kZoom100Command);
        page->DeleteAll();
        CKxRectParts* part = AddRect(0, 0, corner.x, corner.y);
        page->Select(part, false);
        view->GetGuides().Horizontal() = {kGuide};
        ASSERT_TRUE(OverlayIsEmpty());
        // Both ends must be visible, because a move outside the viewport starts auto-scrolling and
        // would change the case.
        ASSERT_TRUE(Port()->rect().contains(Client(c.from)) && Port()->rect().contains(Client(c.to)));

        Press(c.from);
        Move(DPoint{(c.from.x + c.to.x) / 2, (c.from.y + c.to.y) / 2});
        // Feedback has to be on screen before the interruption; otherwise finding none afterwards
        // would prove nothing.
        ASSERT_FALSE(OverlayIsEmpty());
        c.meanwhile();
        EXPECT_TRUE(OverlayIsEmpty());
        // The point is converted with the view's position at this moment, so after a wheel scroll
        // the drag still ends at the intended place on the page.
        Move(c.to);
        Release(c.to);
        EXPECT_TRUE(OverlayIsEmpty());
        EXPECT_FALSE(Context().HasCapture());
        // The drag still did its work.
        const DRect box = Bounds(part);
        // The start point tells the cases apart. A move by 200 takes the left edge from 0 to 200,
        // the corner handle takes the right edge to 300, and a rubber band or a guide drag leaves
        // the part as it was.
        if (c.from.x == 100)
            EXPECT_NEAR(box.left, 200, 2 * kPixel);
        else if (c.from.x == corner.x)
            EXPECT_NEAR(box.right, 300, 2 * kPixel);
        else
            EXPECT_EQ(box.right, corner.x);
        ASSERT_EQ(view->GetGuides().Horizontal().size(), 1u);
        // A drag that began on the guide takes it from -150 to -50; in the other cases it stays
        // where it was.
        EXPECT_NEAR(view->GetGuides().Horizontal()[0], c.from.y == kGuide ? c.to.y : kGuide, 2 * kPixel);
    }
}

TEST_F(LayoutViewInputTest, PageDownDuringADragLeavesNoFeedbackBehind)
{
    AddRect(-100, -100, 100, 100);
    Press(DPoint{-500, -500});
    Move(DPoint{-300, -300});
    // The key comes between two moves of the same rubber band, so the next move has to deal with
    // feedback drawn before it.
    Key(Qt::Key_PageDown);
    Move(DPoint{-200, -200});
    Release(DPoint{-200, -200});
    EXPECT_TRUE(OverlayIsEmpty());
}

} // namespace

namespace {

TEST_F(LayoutViewInputTest, TheWheelScrollsByLinesAndStopsAtTheEnd)
{
    QScrollBar* bar = view->verticalScrollBar();
    // The number of lines per notch is a setting of the platform, so the expected positions are
    // worked out from it. With 3 lines, one notch is three single steps.
    const int lines = QApplication::wheelScrollLines();
    auto wheel = [&](int delta, Qt::KeyboardModifiers m) {
        const QPoint at(100, 100);
        QWheelEvent event(at, Port()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, m,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Port(), &event);
    };
    const int start = bar->value();
    wheel(-120, {});
    EXPECT_EQ(bar->value(), start + lines * bar->singleStep());
    wheel(2 * 120, {});
    // Two notches up from one notch below the start end one notch above it, or at the minimum if
    // the start was nearer to the top than that.
    EXPECT_EQ(bar->value(), std::max(bar->minimum(), start - lines * bar->singleStep()));
    bar->setValue(bar->minimum());
    wheel(120, {});
    EXPECT_EQ(bar->value(), bar->minimum());
    const int x = view->horizontalScrollBar()->value();
    // With Shift the same wheel movement goes to the horizontal bar.
    wheel(-120, Qt::ShiftModifier);
    EXPECT_EQ(view->horizontalScrollBar()->value(), x + lines * view->horizontalScrollBar()->singleStep());
}

} // namespace

namespace {

TEST_F(LayoutViewInputTest, PressingShiftDuringADragRepostsTheMoveAtOnce)
{
    Manager().BeginTool(CKxToolManager::kRect, page, new CKxRectParts);
    Press(DPoint{0, 0});
    Move(DPoint{400, 200});
    const DPoint free = Manager().GetDragLast();
    // No mouse event is sent here: the key press alone must cause a new move, which is delivered
    // while events are processed.
    QTest::keyPress(view.get(), Qt::Key_Shift, Qt::ShiftModifier);
    Process();
    const DPoint square = Manager().GetDragLast();
    // The shorter side, 200, limits the square, so x drops from about 400 to about 200, well over
    // the 100 asked for.
    EXPECT_GT(free.x - square.x, 100);
    EXPECT_NEAR(square.x - Manager().GetDragStart().x, square.y - Manager().GetDragStart().y, 1e-9);
    QTest::keyRelease(view.get(), Qt::Key_Shift, {});
    Process();
    // The mouse has not moved, so letting go of Shift must restore the same free point.
    EXPECT_NEAR(Manager().GetDragLast().x, free.x, 1e-9);
    Release(DPoint{400, 200});
    EXPECT_TRUE(OverlayIsEmpty());
}

} // namespace
