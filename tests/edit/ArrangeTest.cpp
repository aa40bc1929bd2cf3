/*
 * Drives the layout view's arranging commands on a small page and checks where the parts end up:
 * stacking order, spacing, alignment, grouping, typed position, colours and text defaults. A test
 * adds parts to the fixture's page, selects some, sends a command or calls the view directly, and
 * then reads the page, the document or the undo count. Several tests rebuild the page for each
 * case, so that one case's moves do not reach the next.
 */
#include "app/PondrelView.h"

#include "edit/LayoutViewFixture.h"
#include "model/KxGroupParts.h"
#include "parts/KxFigParts.h"
#include "platform/archive/Archive.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace layouttest;

// The helpers turn the page's state into values that compare easily: a string of letters for the
// stacking order and the serialized bytes for the whole page.
class ArrangeTest : public LayoutViewFixture
{
protected:
    bool Checked(int id) { return State(id).second; }
    // Parts named by letters, added so that "abcd" lies front to back.
    std::vector<CKxParts*> MakeParts(int n)
    {
        std::vector<CKxParts*> parts;
        for (int i = 0; i < n; ++i)
            parts.push_back(AddRect(i * 100, 0, i * 100 + 50, 50));
        // The part added last lies at the front of the page's list, so the list is turned round to
        // make index 0, letter a, the front part. With four parts, a is therefore the rightmost
        // one, at x = 300.
        std::reverse(parts.begin(), parts.end());
        return parts;
    }
    // Reads the page's list from front to back and writes each part's index in named as a letter.
    // A part that is not in named gets the letter after the last one, such as e for four names, so
    // a stray part shows up in the comparison.
    std::string Order(const std::vector<CKxParts*>& named)
    {
        std::string order;
        for (CKxParts* part : page->GetParts())
            order += static_cast<char>('a' + (std::find(named.begin(), named.end(), part) - named.begin()));
        return order;
    }
    // Two equal results mean that everything the page serializes is the same. Pointers between
    // parts and their containers need checks of their own.
    QByteArray PageBytes()
    {
        platform::Archive ar;
        page->Serialize(ar);
        return ar.bytes();
    }
};

TEST_F(ArrangeTest, ZOrderSequences)
{
    struct Case
    {
        const char* selected;
        int command;
        const char* after;
    };
    // Parts sent to the front or back keep their order among themselves: b and d go in front as
    // bd. A step moves each selected part past one neighbour, and that neighbour may be selected
    // too: with a and b selected, a is already in front, yet b still passes it, giving bacd.
    const Case cases[] = {
        {"bd", CPondrelView::kBringToFrontCommand, "bdac"},
        {"ac", CPondrelView::kSendToBackCommand, "bdac"},
        {"ab", CPondrelView::kBringForwardCommand, "bacd"},
        {"bd", CPondrelView::kBringForwardCommand, "badc"},
        {"a", CPondrelView::kBringForwardCommand, "abcd"},
        {"ac", CPondrelView::kSendBackwardCommand, "badc"},
        {"d", CPondrelView::kSendBackwardCommand, "abcd"},
        {"c", CPondrelView::kBringToFrontCommand, "cabd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.selected) + " " + std::to_string(c.command));
        page->DeleteAll();
        const std::vector<CKxParts*> named = MakeParts(4);
        // The second argument, false, adds to the selection, which is how several parts become
        // selected at once.
        for (const char* s = c.selected; *s; ++s)
            page->Select(named[static_cast<std::size_t>(*s - 'a')], false);
        // Emptied after the parts are made and selected, so the count below covers the command
        // alone.
        Context().ClearUndoLists();
        Command(c.command);
        EXPECT_EQ(Order(named), c.after);
        // An order that stays as it was takes no undo step.
        EXPECT_EQ(Context().GetUndoCount(), std::string(c.after) == "abcd" ? 0 : 1);
    }
}

TEST_F(ArrangeTest, EqualSpacingSpreadsThePartsBetweenTheOuterOnes)
{
    CKxParts* a = AddRect(0, 0, 10, 10);
    CKxParts* b = AddRect(40, 0, 60, 10);
    CKxParts* c = AddRect(70, 0, 100, 10);
    // Selected out of order on purpose: the spacing must follow the positions of the parts, not
    // the order of selection.
    for (CKxParts* part : {c, a, b})
        page->Select(part, false);
    // The parts span 100 and are 10, 20 and 30 wide, which leaves 40 for two gaps of 20. So b
    // starts at 10 + 20 = 30, and c stays at 50 + 20 = 70.
    Command(CPondrelView::kSpaceHorzCommand);
    EXPECT_DOUBLE_EQ(Bounds(a).left, 0);
    EXPECT_DOUBLE_EQ(Bounds(b).left, 30);
    EXPECT_DOUBLE_EQ(Bounds(c).left, 70);

    // The same vertically.
    page->DeleteAll();
    CKxParts* v1 = AddRect(0, 0, 10, 10);
    CKxParts* v2 = AddRect(0, 50, 10, 70);
    CKxParts* v3 = AddRect(0, 70, 10, 100);
    for (CKxParts* part : {v1, v2, v3})
        page->Select(part, false);
    Command(CPondrelView::kSpaceVertCommand);
    EXPECT_DOUBLE_EQ(Bounds(v2).top, 30);
    EXPECT_DOUBLE_EQ(Bounds(v3).top, 70);
}

TEST_F(ArrangeTest, AlignmentToAPointForEveryChoicePair)
{
    // Choices 0, 1 and 2 bring the near edge, the middle or the far edge to the point, and 3
    // leaves that axis alone. With h = 1 the part, 40 wide, has its middle at 500 and so runs from
    // 480 to 520.
    for (int h = 0; h < 4; ++h) {
        for (int v = 0; v < 4; ++v) {
            SCOPED_TRACE(h * 10 + v);
            page->DeleteAll();
            CKxParts* part = AddRect(100, 200, 140, 260);
            page->Select(part, false);
            view->SetAlignChoices(h, v);
            ASSERT_TRUE(view->AlignSelectionToPoint(500, 600));
            const DRect box = Bounds(part);
            // Indexed by the choice. The last entry is the target itself, so choice 3 passes here
            // and is checked by the unchanged edges below.
            const double x[] = {box.left, (box.left + box.right) / 2, box.right, 500};
            const double y[] = {box.top, (box.top + box.bottom) / 2, box.bottom, 600};
            EXPECT_DOUBLE_EQ(x[h], 500);
            EXPECT_DOUBLE_EQ(y[v], 600);
            if (h == 3)
                EXPECT_DOUBLE_EQ(box.left, 100);
            if (v == 3)
                EXPECT_DOUBLE_EQ(box.top, 200);
        }
    }
}

TEST_F(ArrangeTest, AlignmentToAPartUsesTheReferenceBoxOrTheHandleUnderTheClick)
{
    for (int h = 0; h < 4; ++h) {
        for (int v = 0; v < 4; ++v) {
            SCOPED_TRACE(h * 10 + v);
            page->DeleteAll();
            CKxParts* reference = AddRect(0, 0, 200, 100);
            CKxParts* other = AddRect(500, 500, 540, 560);
            page->Select(reference, false);
            page->Select(other, false);
            view->SetAlignChoices(h, v);
            // The click falls inside the reference but away from its corners, so the edges and
            // middles of its box are the targets. The part under the click is the one that stays.
            ASSERT_TRUE(view->AlignSelectionToPart(60, 40));
            const DRect box = Bounds(other);
            const double x[] = {box.left, (box.left + box.right) / 2, box.right, 60};
            const double y[] = {box.top, (box.top + box.bottom) / 2, box.bottom, 40};
            const double refX[] = {0, 100, 200, 60};
            const double refY[] = {0, 50, 100, 40};
            EXPECT_DOUBLE_EQ(h == 3 ? 60 : x[h], refX[h]);
            EXPECT_DOUBLE_EQ(v == 3 ? 40 : y[v], refY[v]);
            EXPECT_DOUBLE_EQ(Bounds(reference).left, 0);
        }
    }
    // A click on the reference's bottom-right handle aligns to that corner.
    page->DeleteAll();
    CKxParts* reference = AddRect(0, 0, 200, 100);
    CKxParts* other = AddRect(500, 500, 540, 560);
    page->Select(reference, false);
    page->Select(other, false);
    // Choice 0 took the reference's left and top edges, both 0, for a click in its body. On a
    // handle the same choice must use the handle's position instead.
    view->SetAlignChoices(0, 0);
    int handle = -1;
    ASSERT_TRUE(reference->HitHandle(200, 100, &handle, &Context()));
    const DPoint corner = reference->GetHandlePos(&Context(), handle);
    ASSERT_TRUE(view->AlignSelectionToPart(200, 100));
    EXPECT_DOUBLE_EQ(Bounds(other).left, corner.x);
    EXPECT_DOUBLE_EQ(Bounds(other).top, corner.y);
    // Nothing selected under the point.
    EXPECT_FALSE(view->AlignSelectionToPart(-900, -900));
}

TEST_F(ArrangeTest, GroupingTakesTheSelectionAndUngroupingGivesItBack)
{
    const std::vector<CKxParts*> named = MakeParts(3);
    page->Select(named[0], false);
    // The selected parts are the front and back ones, with an unselected part between them. The
    // group must take the front place and leave that part alone, so two parts remain on the page.
    page->Select(named[2], false);
    ASSERT_TRUE(Enabled(CPondrelView::kGroupCommand));
    Command(CPondrelView::kGroupCommand);
    ASSERT_EQ(page->GetParts().size(), 2u);
    auto* group = dynamic_cast<CKxGroupParts*>(page->GetParts().front());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetChildCount(), 2);
    EXPECT_EQ(page->GetSelection(), CKxPartList{group});
    ASSERT_TRUE(Enabled(CPondrelView::kUngroupCommand));
    Command(CPondrelView::kUngroupCommand);
    EXPECT_EQ(page->GetParts().size(), 3u);
    EXPECT_EQ(page->GetSelection().size(), 2u);
}

TEST_F(ArrangeTest, AFailedGroupingLeavesThePageAsItWas)
{
    const std::vector<CKxParts*> named = MakeParts(4);
    page->Select(named[3], false);
    page->Select(named[1], false);
    page->Select(named[0], false);
    const QByteArray before = PageBytes();
    const CKxPartList selection = page->GetSelection();
    // Groups for real before throwing, so the parts have already been moved when the failure comes
    // and the command has to undo actual changes. Throwing first would test much less.
    view->groupParts = [](CKxGroupParts& group, CKxPartsContainer& container) {
        group.GroupSelection(&container);
        throw std::runtime_error("forced");
    };
    Command(CPondrelView::kGroupCommand);
    EXPECT_EQ(PageBytes(), before);
    EXPECT_EQ(Order(named), "abcd");
    EXPECT_EQ(page->GetSelection(), selection);
    // Each part must belong directly to the page again, with no link left to the abandoned group.
    for (CKxParts* part : page->GetParts()) {
        EXPECT_EQ(part->GetContainer(), page);
        EXPECT_EQ(part->GetParentGroup(), nullptr);
    }
    EXPECT_EQ(messages, std::vector<std::string>{"グループ化できませんでした。"});
}

TEST_F(ArrangeTest, BoldWithNothingSelectedTogglesTheDefaultStyle)
{
    const WORD before = document.m_textDefaults.style.decoration;
    EXPECT_FALSE(Checked(CPondrelView::kBoldCommand));
    Command(CPondrelView::kBoldCommand);
    // Bold is the lowest bit of the decoration word, and the other bits must stay as they were.
    EXPECT_EQ(document.m_textDefaults.style.decoration, before ^ 1);
    EXPECT_TRUE(Checked(CPondrelView::kBoldCommand));
    Command(CPondrelView::kShadowCommand);
    EXPECT_EQ(document.m_textDefaults.style.shadowOn, 1);
    Command(CPondrelView::kHorizontalCommand);
    EXPECT_EQ(document.m_textDefaults.frame.direction, 1);
    EXPECT_TRUE(Checked(CPondrelView::kHorizontalCommand));
    Command(CPondrelView::kJustifyCommand);
    EXPECT_EQ(document.m_textDefaults.frame.alignment, 3);
}

TEST_F(ArrangeTest, TypedPositionPlacesTheRotatedBoundingBox)
{
    auto* part = new CKxFigParts;
    const DPoint points[2] = {DPoint{0, 0}, DPoint{400, 200}};
    part->SetStoredPoints(points, 2);
    part->RecalcRotated();
    page->AddPart(part);
    part->SetAngle(30.0);
    // One typed unit is ten page units, counted from the page's top left corner: 10 and 5 become
    // 100 and 50. The position applies to the box around the turned figure, about 446 by 373 for
    // 400 by 200 at 30 degrees, not to its unturned corners.
    ASSERT_TRUE(view->SetPartPosition(part, "10", "5", nullptr));
    const DRect pageRect = view->GetViewPageRect();
    const DRect box = Bounds(part);
    EXPECT_NEAR(box.left, pageRect.left + 100, 0.5);
    EXPECT_NEAR(box.top, pageRect.top + 50, 0.5);
}

TEST_F(ArrangeTest, TheTextBarFillColourChangesASolidFill)
{
    auto* figure = new CKxFigParts;
    const DPoint points[2] = {DPoint{0, 0}, DPoint{100, 100}};
    figure->SetStoredPoints(points, 2);
    figure->RecalcRotated();
    FILL_STYLE fill = figure->GetFillStyle();
    // The fill is made solid first, since the test is about recolouring a fill of that kind.
    fill.kind = 1;
    fill.color = 0x0000FF;
    figure->SetAttribute(KXATTR_FILL, &fill, nullptr);
    page->AddPart(figure);
    page->Select(figure, false);
    view->SetFillColor(0x00FF00);
    EXPECT_EQ(figure->GetFillStyle().color, 0x00FF00u);
    view->SetLineColor(0x0000AA);
    LINE_STYLE line{};
    ASSERT_TRUE(figure->GetAttribute(KXATTR_LINE, &line, 0));
    EXPECT_EQ(line.color, 0x0000AAu);
}

TEST_F(ArrangeTest, EnablingRules)
{
    const std::vector<CKxParts*> named = MakeParts(3);
    struct Case
    {
        const char* selected;
        bool locked;
        std::vector<std::pair<int, bool>> expect;
    };
    // Spacing is off for one part and on for three, and grouping is on from two. One locked part
    // in the selection turns off spacing, grouping and centring for all of it, while unlocking
    // becomes available.
    const Case cases[] = {
        {"a",
         false,
         {{CPondrelView::kBringToFrontCommand, true},
          {CPondrelView::kCenterHorzCommand, true},
          {CPondrelView::kSpaceHorzCommand, false},
          {CPondrelView::kGroupCommand, false},
          {CPondrelView::kLockCommand, true},
          {CPondrelView::kUnlockCommand, false},
          {CPondrelView::kClearRotationCommand, false},
          {CPondrelView::kAlignPointCommand, true},
          {CPondrelView::kAlignPartCommand, false}}},
        {"ab", false, {{CPondrelView::kBringToFrontCommand, false}, {CPondrelView::kGroupCommand, true}}},
        {"abc", false, {{CPondrelView::kSpaceHorzCommand, true}, {CPondrelView::kSpaceVertCommand, true}}},
        {"abc",
         true,
         {{CPondrelView::kSpaceHorzCommand, false},
          {CPondrelView::kGroupCommand, false},
          {CPondrelView::kCenterHorzCommand, false},
          {CPondrelView::kUnlockCommand, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        view->ClearSelection();
        // The same three parts serve every case, so the lock is set or cleared each time. Part a
        // is in every selection, which makes its lock count.
        named[0]->SetLocked(c.locked ? 1 : 0);
        for (const char* s = c.selected; *s; ++s)
            page->Select(named[static_cast<std::size_t>(*s - 'a')], false);
        for (const auto& [id, enabled] : c.expect)
            EXPECT_EQ(Enabled(id), enabled) << id;
    }
}

} // namespace
