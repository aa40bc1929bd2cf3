/*
 * Drives a parts list bar against a real page and checks both ends: what the list shows and what
 * it asks of its host. A fixture fills the page, hands the bar a recording host and builds the
 * list. From there a click, check change or drag travels from the list through the host to the
 * page, while changes made on the page reach the list when the test calls the bar. Rows run front
 * to back with the background last, and the naming and drop arithmetic are checked through static
 * functions that need no list.
 */
#include "ui/PartsDlgBar.h"

#include "calendar/KxCalendarParts.h"
#include "calendar/PondrelMonthParts.h"
#include "calendar/PondrelPhotoParts.h"
#include "calendar/PondrelYearParts.h"
#include "model/KxGroupParts.h"
#include "model/KxPartsContainer.h"
#include "model/KxRectParts.h"
#include "parts/KxBackGround.h"
#include "parts/KxBezierParts.h"
#include "parts/KxFigParts.h"
#include "parts/KxHyouParts.h"
#include "parts/KxImageParts.h"
#include "parts/KxLineParts.h"
#include "parts/KxPolyParts.h"
#include "parts/KxQRcodeParts.h"
#include "parts/KxWmfParts.h"
#include "text/PondrelTextParts.h"
#include "ui/AppResources.h"
#include "ui/PartsDlgBarHost.h"

#include <QListWidget>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Records what the list asks of the frame and does it to the page as the frame would.
class RecordingHost : public PartsDlgBarHost
{
public:
    // Holds the page by reference, so the page has to outlive the host.
    explicit RecordingHost(CKxPartsContainer& page) : m_page(page) {}

    // Logs each request before acting on it, so a test can count requests as well as look at the
    // page. Passing false to Select adds to the selection, which is how several parts can be
    // selected one after another.
    void SetPartSelection(CKxParts* part, bool select) override
    {
        selections.push_back({part, select});
        if (select)
            m_page.Select(part, false);
        else
            m_page.Deselect(part);
    }
    void SetPartVisible(CKxParts* part, bool visible) override
    {
        visibility.push_back({part, visible});
        part->SetVisible(visible);
    }
    void OpenPartProperties(CKxParts* part) override { opened.push_back(part); }
    void SetPartOrder(const std::vector<CKxParts*>& order) override { orders.push_back(order); }
    // One id is disabled so that the context menu test can tell enabled entries from disabled
    // ones.
    bool IsCommandEnabled(int id) override { return id != 57634; }
    void PostCommand(int id) override { commands.push_back(id); }

    std::vector<std::pair<CKxParts*, bool>> selections;
    std::vector<std::pair<CKxParts*, bool>> visibility;
    std::vector<CKxParts*> opened;
    std::vector<std::vector<CKxParts*>> orders;
    std::vector<int> commands;

private:
    CKxPartsContainer& m_page;
};

// A page with a background and three figures added back to front: c is front-most.
class PartsDlgBarTest : public ::testing::Test
{
protected:
    // Leaves the list as c, b, a, background in rows 0 to 3; the row numbers in the tests below
    // rest on this.
    void SetUp() override
    {
        // Creation order is the reverse of the order of adding, so the row order the tests expect
        // can come only from AddPart.
        for (CKxParts** slot : {&c, &b, &a}) {
            auto* part = new CKxFigParts;
            // Kind 0 gives the item the text 四角形, which the tests compare against.
            part->SetShapeKind(0);
            *slot = part;
        }
        page.AddPart(a);
        page.AddPart(b);
        page.AddPart(c);
        background = page.SetBackground(new CKxBackGround);
        bar.SetHost(&host);
        // Mouse events are aimed at item rectangles, so the list needs a size that holds its rows.
        bar.resize(200, 300);
        bar.Rebuild(&page);
    }

    QListWidget& List() { return *bar.GetList(); }
    QListWidgetItem* Item(int row) { return List().item(row); }
    std::vector<CKxParts*> Entries() { return bar.GetEntries(); }
    // In viewport coordinates, which is why the mouse events go to the viewport and not to the
    // list. The point belongs to a row, not to a part: after a reorder the same row is another
    // part.
    QPoint Centre(int row) { return List().visualItemRect(Item(row)).center(); }

    // Declared before the host and the bar, hence destroyed after both of them.
    CKxPartsContainer page;
    // Plain pointers for comparing; the fixture deletes none of them.
    CKxParts* a = nullptr;
    CKxParts* b = nullptr;
    CKxParts* c = nullptr;
    CKxParts* background = nullptr;
    RecordingHost host{page};
    CPartsDlgBar bar;
};

// Runs without the fixture, since the name and icon are worked out from the part alone.
TEST(PartsDlgBarNames, EachClassHasItsNameAndIcon)
{
    struct Case
    {
        // A maker instead of a finished part, so each part exists just for its own turn of the
        // loop.
        std::function<CKxParts*()> make;
        const char* name;
        int icon;
    };
    // Returns a maker for one shape kind. The kind is captured by value because the maker is
    // called long after this call has returned.
    auto figure = [](int kind) {
        return [kind]() -> CKxParts* {
            auto* part = new CKxFigParts;
            part->SetShapeKind(kind);
            return part;
        };
    };
    // The same class takes two names: the library flag decides between 図形部品 with icon 7 and 連続直線
    // with icon 6.
    auto poly = [](bool library) {
        return [library]() -> CKxParts* {
            auto* part = new CKxPolyParts;
            part->m_bLibraryShape = library ? 1 : 0;
            return part;
        };
    };
    const std::vector<Case> cases{
        {[] { return new CKxLineParts; }, "直線", 1},
        {figure(0), "四角形", 2},
        {figure(1), "四角形", 2},
        {figure(2), "多角形", 3},
        {figure(3), "円形", 4},
        {figure(4), "扇形", 5},
        {figure(6), "扇形", 5},
        {figure(7), "", 0},
        {poly(true), "図形部品", 7},
        {poly(false), "連続直線", 6},
        {[] { return new CKxBezierParts; }, "図形部品", 7},
        {[] { return new CPondrelPhotoParts; }, "写真", 10},
        {[] { return new CKxImageParts; }, "イラスト", 9},
        {[] { return new CKxWmfParts; }, "メタファイル", 9},
        {[] { return new CKxCalendarParts; }, "カレンダー", 12},
        {[] { return new CPondrelYearParts; }, "年", 12},
        {[] { return new CPondrelMonthParts; }, "月", 12},
        {[] { return new CPondrelTextParts; }, "文字", 8},
        {[] { return new CKxGroupParts; }, "グループ", 14},
        {[] { return new CKxBackGround; }, "背景", 15},
        {[] { return new CKxQRcodeParts; }, "QRｺｰﾄﾞ", 16},
        {[] { return new CKxHyouParts; }, "表罫線", 17},
        {[] { return new CKxRectParts; }, "???", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No page takes these parts, so each one is freed at the end of its turn.
        std::unique_ptr<CKxParts> part(c.make());
        QString name;
        // The icon is the return value and the name comes back through the pointer.
        EXPECT_EQ(CPartsDlgBar::GetPartNameAndIcon(part.get(), &name), c.icon);
        EXPECT_EQ(name, QString::fromUtf8(c.name));
    }
    // Every icon of the table is a picture of its own size.
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(CPartsDlgBar::PartIcon(i).size(), QSize(16, 16));
}

// Splits a drop into two steps: the dragged item's centre picks a gap between items, then the gap
// and the item's old row give its new row.
TEST(PartsDlgBarMove, DropSlotsAndTargets)
{
    // Four items 20 pixels high: middles at 10, 30, 50, 70.
    const std::vector<int> edges{0, 20, 40, 60, 80};
    // Slot n is the gap above item n, and slot 4 lies below the last item. Passing an item's
    // middle moves on to the next slot, so 29 gives 1 and 30 gives 2. The end items differ: a
    // centre exactly on the first middle, 10, stays in slot 0, and one exactly on the last, 70,
    // stays in slot 3.
    struct SlotCase
    {
        int centre;
        int slot;
    };
    for (const SlotCase& s : {SlotCase{-50, 0}, SlotCase{10, 0}, SlotCase{11, 1}, SlotCase{29, 1},
                              SlotCase{30, 2}, SlotCase{49, 2}, SlotCase{50, 3}, SlotCase{69, 3},
                              SlotCase{70, 3}, SlotCase{71, 4}, SlotCase{500, 4}}) {
        SCOPED_TRACE(s.centre);
        EXPECT_EQ(CPartsDlgBar::FindDropSlot(edges, s.centre), s.slot);
    }
    // With one item, its middle at 10 still counts as above it, and 11 as below.
    EXPECT_EQ(CPartsDlgBar::FindDropSlot({0, 20}, 10), 0);
    EXPECT_EQ(CPartsDlgBar::FindDropSlot({0, 20}, 11), 1);
    // A single edge means no items, which leaves slot 0.
    EXPECT_EQ(CPartsDlgBar::FindDropSlot({0}, 5), 0);

    // The target is the row the item has after the move. Going down, the item's own removal shifts
    // the gap up by one: item 1 to slot 4 ends in row 3. Going up nothing shifts: item 3 to slot 1
    // ends in row 1.
    struct TargetCase
    {
        int index;
        int slot;
        int target;
    };
    // The gaps directly above and below an item are its own place, so slots 2 and 3 are no move
    // for item 2.
    constexpr int none = CPartsDlgBar::kNoMove;
    for (const TargetCase& t :
         {TargetCase{0, 0, none}, TargetCase{0, 1, none}, TargetCase{2, 2, none}, TargetCase{2, 3, none},
          TargetCase{0, 2, 1}, TargetCase{0, 3, 2}, TargetCase{3, 0, 0}, TargetCase{3, 1, 1},
          TargetCase{1, 4, 3}, TargetCase{3, 4, none}, TargetCase{2, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << t.index << " to slot " << t.slot);
        EXPECT_EQ(CPartsDlgBar::MoveTarget(t.index, t.slot, 4), t.target);
    }
}

TEST_F(PartsDlgBarTest, ListsThePartsFrontFirstAndTheBackgroundLast)
{
    // The reverse of the order in which SetUp added the parts, with the background after them.
    EXPECT_EQ(Entries(), (std::vector<CKxParts*>{c, b, a, background}));
    ASSERT_EQ(List().count(), 4);
    EXPECT_EQ(Item(0)->text(), QStringLiteral("四角形"));
    EXPECT_EQ(Item(3)->text(), QStringLiteral("背景"));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Item(i)->checkState(), Qt::Checked);

    // Selection and visibility are shown as they are; the background item is never selected.
    page.Select(b, false);
    b->SetVisible(false);
    // Selected on the page on purpose, to show that the list leaves the background row unselected
    // even then.
    page.Select(background, false);
    // The list has not followed the changes made directly on the page; building it again reads
    // them.
    bar.Rebuild(&page);
    EXPECT_FALSE(Item(0)->isSelected());
    EXPECT_TRUE(Item(1)->isSelected());
    EXPECT_EQ(Item(1)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(Item(3)->isSelected());

    // Without a page the list is empty.
    bar.Rebuild(nullptr);
    EXPECT_EQ(List().count(), 0);
    EXPECT_TRUE(Entries().empty());
}

TEST_F(PartsDlgBarTest, SelectionGoesBothWays)
{
    // A plain click without modifiers; the page learns of it through the host.
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, Centre(1));
    EXPECT_TRUE(page.IsSelected(b));
    EXPECT_EQ(page.GetSelection().size(), 1u);

    // The page's selection comes back to the list; the first selected item is scrolled to.
    page.Deselect(nullptr);
    // The null deselect has just dropped b, so a and c, in rows 2 and 0, make up the whole
    // selection.
    page.Select(a, false);
    page.Select(c, false);
    bar.SyncSelection(&page);
    EXPECT_TRUE(Item(0)->isSelected());
    EXPECT_FALSE(Item(1)->isSelected());
    EXPECT_TRUE(Item(2)->isSelected());
    // Syncing tells the page nothing.
    EXPECT_EQ(host.selections.size(), 1u);

    // The background item does not select the background on the page.
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, Centre(3));
    EXPECT_TRUE(Item(3)->isSelected());
    EXPECT_FALSE(page.IsSelected(background));
    // The click on the background row also took a and c out of the list's selection, and the host
    // passed that on to the page.
    EXPECT_TRUE(page.GetSelection().empty());
}

TEST_F(PartsDlgBarTest, UncheckingHidesAndDeselectsAndHiddenPartsCannotBeSelected)
{
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, Centre(0));
    ASSERT_TRUE(page.IsSelected(c));
    // One change has three effects: the part is hidden, it leaves the page's selection and its row
    // is deselected.
    Item(0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(c->IsVisible());
    EXPECT_FALSE(page.IsSelected(c));
    EXPECT_FALSE(Item(0)->isSelected());
    // Exactly one request, so deselecting the row did not ask for the visibility again.
    ASSERT_EQ(host.visibility.size(), 1u);
    EXPECT_EQ(host.visibility[0], std::make_pair(c, false));

    // The row of a hidden part takes the click but ends up unselected, and the page's selection
    // stays without it.
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, Centre(0));
    EXPECT_FALSE(Item(0)->isSelected());
    EXPECT_FALSE(page.IsSelected(c));

    Item(0)->setCheckState(Qt::Checked);
    EXPECT_TRUE(c->IsVisible());

    // A hidden background's item is not kept selected.
    Item(3)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(background->IsVisible());
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, Centre(3));
    EXPECT_FALSE(Item(3)->isSelected());
}

TEST_F(PartsDlgBarTest, DraggingAnItemReordersThePageAndKeepsTheBackgroundLast)
{
    // c dragged below the background.
    ASSERT_TRUE(bar.BeginDrag(0, Centre(0)));
    // The point is 30 pixels below the middle of the last row, beyond the background; c still ends
    // above it.
    bar.Drop(Centre(3) + QPoint(0, 30));
    EXPECT_EQ(Entries(), (std::vector<CKxParts*>{b, a, c, background}));
    ASSERT_EQ(host.orders.size(), 1u);
    // The host is given the parts front first and without the background, whose place is fixed.
    EXPECT_EQ(host.orders[0], (std::vector<CKxParts*>{b, a, c}));
    EXPECT_TRUE(Item(2)->isSelected());
    EXPECT_EQ(Item(3)->text(), QStringLiteral("背景"));

    // a dropped on its own place changes nothing, nor c, just above the background, dropped below it.
    ASSERT_TRUE(bar.BeginDrag(1, Centre(1)));
    // Dropped at the point where it was picked up, so there is no move.
    bar.Drop(Centre(1));
    ASSERT_TRUE(bar.BeginDrag(2, Centre(2)));
    bar.Drop(Centre(3) + QPoint(0, 30));
    EXPECT_EQ(Entries(), (std::vector<CKxParts*>{b, a, c, background}));
    // Still the one order from the first drag: a drop that moves nothing sends nothing to the
    // host.
    EXPECT_EQ(host.orders.size(), 1u);

    // With the mouse: a pressed and dragged to the top.
    List().clearSelection();
    QTest::mousePress(List().viewport(), Qt::LeftButton, {}, Centre(1));
    // The press alone does not show as a drag; moving 12 pixels with the button down is enough to
    // start one.
    QTest::mouseMove(List().viewport(), Centre(1) + QPoint(0, -12));
    EXPECT_TRUE(bar.IsDragging());
    // Above the middle of row 0, so a goes in front of b.
    QTest::mouseRelease(List().viewport(), Qt::LeftButton, {}, Centre(0) + QPoint(0, -8));
    EXPECT_FALSE(bar.IsDragging());
    EXPECT_EQ(Entries(), (std::vector<CKxParts*>{a, b, c, background}));
}

TEST_F(PartsDlgBarTest, DragsThatAreRefused)
{
    // The background cannot be dragged, nor one of two selected items, nor from outside the item.
    EXPECT_FALSE(bar.BeginDrag(3, Centre(3)));
    // The point lies in row 2 while the drag names row 0.
    EXPECT_FALSE(bar.BeginDrag(0, Centre(2)));
    Item(0)->setSelected(true);
    Item(1)->setSelected(true);
    // The same call succeeds once the selection is cleared, so the second selected row is what
    // refuses it.
    EXPECT_FALSE(bar.BeginDrag(0, Centre(0)));

    // A right click cancels a drag.
    List().clearSelection();
    ASSERT_TRUE(bar.BeginDrag(0, Centre(0)));
    // The press falls on another row, yet it ends the drag without moving anything or sending an
    // order.
    QTest::mousePress(List().viewport(), Qt::RightButton, {}, Centre(2));
    EXPECT_FALSE(bar.IsDragging());
    EXPECT_TRUE(host.orders.empty());
}

TEST_F(PartsDlgBarTest, AddingRemovingAndTheZOrderOperations)
{
    auto* d = new CKxFigParts;
    // The bar does not watch the page, so a new part is given to both.
    page.AddPart(d);
    bar.AddPart(d);
    // A part already listed and a null are both ignored, which leaves five entries.
    bar.AddPart(d);
    bar.AddPart(nullptr);
    EXPECT_EQ(Entries(), (std::vector<CKxParts*>{d, c, b, a, background}));

    // Blanked entries stay until purged.
    bar.RemovePart(d, false);
    // Without a purge the row of d remains, so the count is still 5.
    EXPECT_EQ(List().count(), 5);
    // The purge takes the blanked row of d along with that of b: 5 less 2 leaves 3.
    bar.RemovePart(b, true);
    EXPECT_EQ(Entries(), (std::vector<CKxParts*>{c, a, background}));
    EXPECT_EQ(List().count(), 3);
    // d leaves the page after the list has let go of it.
    page.RemovePart(d, true);

    // Sending the part just above the background backward does nothing.
    bar.SendPartBackward(a);
    EXPECT_EQ(Entries(), (std::vector<CKxParts*>{c, a, background}));
    bar.SendPartBackward(c);
    EXPECT_EQ(Entries(), (std::vector<CKxParts*>{a, c, background}));
    // The part that was moved is selected in its new row.
    EXPECT_TRUE(Item(1)->isSelected());
    bar.BringPartForward(c);
    EXPECT_EQ(Entries(), (std::vector<CKxParts*>{c, a, background}));
    bar.SendPartToBack(c);
    EXPECT_EQ(Entries(), (std::vector<CKxParts*>{a, c, background}));
    // c is already the lowest part above the background, so repeating the call changes nothing.
    bar.SendPartToBack(c);
    EXPECT_EQ(Entries(), (std::vector<CKxParts*>{a, c, background}));
    bar.BringPartToFront(c);
    EXPECT_EQ(Entries(), (std::vector<CKxParts*>{c, a, background}));
    EXPECT_TRUE(Item(0)->isSelected());

    // A new background goes to the bottom.
    bar.Rebuild(nullptr);
    // Parts can be listed one by one without a page; the list starts empty here.
    bar.AddPart(a);
    bar.AddPart(background);
    // Added after the background, c still goes to the front and the background keeps the last row.
    bar.AddPart(c);
    EXPECT_EQ(Entries(), (std::vector<CKxParts*>{c, a, background}));
}

TEST_F(PartsDlgBarTest, ManyPartsAreAddedAndRemovedAsOneAtATime)
{
    auto* d = new CKxFigParts;
    d->SetShapeKind(0);
    auto* e = new CKxLineParts;
    page.AddPart(d);
    page.AddPart(e);
    // Listed parts, repeats and null are passed over; a background still goes last.
    bar.AddParts({d, b, nullptr, e, d});
    // New parts go to the front one after another in the order given, so e, the later one, stands
    // before d.
    EXPECT_EQ(Entries(), (std::vector<CKxParts*>{e, d, c, b, a, background}));
    ASSERT_EQ(List().count(), 6);
    EXPECT_EQ(Item(0)->text(), QStringLiteral("直線"));

    // Scattered entries go in one purge, the rest keep their order and their items.
    bar.RemovePart(c, false);
    // This purge also takes c, blanked just before: 6 rows less 4 leaves 2.
    bar.RemoveParts({e, b, background});
    EXPECT_EQ(Entries(), (std::vector<CKxParts*>{d, a}));
    ASSERT_EQ(List().count(), 2);
    // Row 0 read 直線 while e was there; the text of d shows that items and entries were removed
    // together.
    EXPECT_EQ(Item(0)->text(), QStringLiteral("四角形"));
    bar.AddParts({background, e});
    EXPECT_EQ(Entries(), (std::vector<CKxParts*>{e, d, a, background}));
    EXPECT_EQ(List().count(), 4);
}

TEST_F(PartsDlgBarTest, DoubleClickAndTheContextMenu)
{
    // A double click follows a press and release on the same item.
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, Centre(3));
    QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, Centre(3));
    // The background answers a double click with a posted command, while a part has its properties
    // opened.
    EXPECT_EQ(host.commands, std::vector<int>{CPartsDlgBar::kBackgroundCommand});
    EXPECT_TRUE(host.opened.empty());

    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, Centre(1));
    QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, Centre(1));
    EXPECT_EQ(host.opened, std::vector<CKxParts*>{b});

    // The caller owns the menu, which has to live until the action is triggered below.
    std::unique_ptr<QMenu> menu = bar.BuildContextMenu();
    ASSERT_NE(menu, nullptr);
    std::vector<int> ids;
    for (QAction* action : CommandActions(menu.get())) {
        ids.push_back(CommandIdOf(action));
        // The enabled state comes from the host, which refuses just the one id.
        EXPECT_EQ(action->isEnabled(), CommandIdOf(action) != 57634);
    }
    EXPECT_EQ(ids, (std::vector<int>{57635, 57634, 32876, 32871}));
    CommandActions(menu.get()).front()->trigger();
    // The log already holds the background command from the double click, so the newest entry is
    // the one to look at.
    EXPECT_EQ(host.commands.back(), 57635);
}

} // namespace
