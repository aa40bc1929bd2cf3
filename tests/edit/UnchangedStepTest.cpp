// Commands and dialogs that leave the page as it was: no undo step, the document unmodified, and the
// one step the user could undo still there.
#include "edit/LayoutViewFixture.h"

#include "calendar/CalendarDates.h"
#include "calendar/KxCalendarParts.h"
#include "model/KxEventDefine.h"
#include "parts/HyouPartsTestSupport.h"
#include "support/ModalTestSupport.h"
#include "support/PageBytes.h"

#include <QDialog>

#include <functional>

namespace {

class UnchangedStepTest : public layouttest::LayoutViewFixture
{
protected:
    // A 2 x 3 table from (-200, -200) to (400, 200): column rules at -200, 0, 200, 400, row rules at
    // -200, 0, 200.
    CKxHyouParts* AddTable()
    {
        auto table = hyoutest::MakeTable(2, 3, DPoint{600, 400}, DPoint{-200, -200});
        auto* added = table.get();
        page->AddPart(table.release());
        return added;
    }
    // The dialog the command opens, confirmed as it opened.
    void Confirmed(int id)
    {
        modaltest::WhenShown<QDialog>([](QDialog& dialog) { dialog.accept(); });
        Command(id);
        Process();
    }
    QByteArray Bytes() { return pagetest::PageBytes(*view->GetPage()); }
};

TEST_F(UnchangedStepTest, ACommandOrDialogThatChangesNothingKeepsTheStepBeforeIt)
{
    platform::AppProfile().WriteProfileInt("Config", "Undo", 1);
    const auto centre = [this] { Command(CPondrelView::kCenterHorzCommand); };
    const struct
    {
        const char* name;
        std::function<void()> make; // the parts, the one changed selected
        std::function<void()> change;
        std::function<void()> unchanged;
    } cases[] = {
        {"標準の比率に戻す pressed a second time", [this] { page->Select(AddRect(0, 0, 120, 80), false); },
         [this] { Command(CPondrelView::kStandardRatioCommand); },
         [this] { Command(CPondrelView::kStandardRatioCommand); }},
        {"プロパティ of a group",
         [this] {
             page->Select(AddRect(100, 0, 200, 50), false);
             page->Select(AddRect(300, 0, 400, 50), false);
             view->GroupSelection();
         },
         centre, [this] { Confirmed(CPondrelView::kPropertiesCommand); }},
        {"プロパティ of a table", [this] { page->Select(AddTable(), false); }, centre,
         [this] { Confirmed(CPondrelView::kPropertiesCommand); }},
        {"the table's cell dialog", [this] { page->Select(AddTable(), false); },
         [this] {
             Command(CPondrelView::kCenterHorzCommand);
             Command(CPondrelView::kStartTableEditCommand);
             ASSERT_TRUE(IsTableInCellMode(&Context(), Front()));
         },
         [this] { Confirmed(CPondrelView::kPropertiesCommand); }},
        {"the table's rule dialog", [this] { page->Select(AddTable(), false); },
         [this] {
             // A press on an inner rule takes the table into cell mode with the rule picked; the drag
             // moves the rule.
             Drag(DPoint{0, 100}, DPoint{50, 100});
             ASSERT_TRUE(dynamic_cast<CKxHyouParts*>(Front())->HasSelectedRule());
         },
         [this] { Confirmed(CPondrelView::kPropertiesCommand); }},
        {"年月の一括変更 to the month shown",
         [this] {
             const YearMonth now = LocalYearMonth();
             auto* calendar = new CKxCalendarParts;
             calendar->m_style.year = now.year;
             calendar->m_style.month = now.month;
             const DPoint corners[2] = {DPoint{100, 0}, DPoint{600, 400}};
             calendar->SetStoredPoints(corners, 2);
             calendar->RecalcRotated();
             page->AddPart(calendar);
             page->Select(calendar, false);
             view->askYearMonth = [](int&, int&) { return true; };
         },
         centre, [this] { Command(CPondrelView::kChangeYearMonthCommand); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Input().SetFineSelect(false);
        page = view->GetPage();
        page->DeleteAll();
        c.make();
        Context().ClearUndoLists();
        const QByteArray made = Bytes();
        c.change();
        ASSERT_NE(Bytes(), made);
        ASSERT_EQ(Context().GetUndoCount(), 1);
        document.SetModifiedFlag(false);
        const QByteArray changed = Bytes();

        c.unchanged();
        EXPECT_EQ(Bytes(), changed);
        EXPECT_FALSE(document.IsModified());
        EXPECT_EQ(Context().GetUndoCount(), 1);
        Input().SetFineSelect(false);
        Command(CPondrelView::kUndoCommand);
        EXPECT_EQ(Bytes(), made);
    }
}

// A press on a table's inner rule holds its step open until the release; a change outside the page
// made meanwhile (the print offset, as the print sheet sets it), between scopes or by a command in a
// scope of its own, keeps the mark the settled step would otherwise take back.
TEST_F(UnchangedStepTest, AHeldStepThatSettlesAlikeKeepsAMarkMadeOutsideThePage)
{
    enum class Mark
    {
        None,
        OutsideEveryScope,
        InAScopeOfItsOwn
    };
    for (const Mark mark : {Mark::None, Mark::OutsideEveryScope, Mark::InAScopeOfItsOwn}) {
        SCOPED_TRACE(static_cast<int>(mark));
        Input().SetFineSelect(false);
        page = view->GetPage();
        page->DeleteAll();
        page->Select(AddTable(), false);
        Context().ClearUndoLists();
        document.SetModifiedFlag(false);
        const QByteArray before = Bytes();

        Press(DPoint{0, 100});
        ASSERT_TRUE(Context().HasOpenStep());
        Process();
        const auto shift = [this] {
            document.m_nPrintOffsetX += 10;
            document.SetModifiedFlag(true);
        };
        if (mark == Mark::OutsideEveryScope)
            shift();
        if (mark == Mark::InAScopeOfItsOwn) {
            CPondrelEvent::StepScope scope(Context());
            shift();
        }
        Release(DPoint{0, 100});
        Process();
        ASSERT_FALSE(Context().HasOpenStep());
        ASSERT_EQ(Bytes(), before);
        EXPECT_EQ(Context().GetUndoCount(), 0);
        EXPECT_EQ(document.IsModified(), mark != Mark::None);
    }
}

// Real changes through the same roads still take their step.
TEST_F(UnchangedStepTest, ARatioResetThatChangesAPartTakesItsStep)
{
    page->Select(AddRect(0, 0, 120, 80), false);
    const QByteArray made = Bytes();
    Command(CPondrelView::kStandardRatioCommand);
    EXPECT_DOUBLE_EQ(Bounds(Front()).right, 80);
    EXPECT_TRUE(document.IsModified());
    Command(CPondrelView::kUndoCommand);
    EXPECT_EQ(Bytes(), made);
}

} // namespace
