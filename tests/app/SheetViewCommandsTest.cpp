// Switching views and the sheet commands, with the sheet-tab view's side played by a recorder.
#include "app/CancelledPicker.h"
#include "app/FrameTestSupport.h"
#include "app/LayoutViewInput.h"
#include "app/SheetTabSide.h"
#include "document/ChildDoc.h"
#include "edit/PondrelEvent.h"
#include "model/KxPartsContainer.h"
#include "model/KxRectParts.h"
#include "platform/cp932/Cp932.h"
#include "ui/AppResources.h"
#include "ui/DialogOpeners.h"

#include <QDockWidget>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using frametest::FrameTest;
using frametest::ProcessEvents;

// The tabs as a list of texts; the dialogs answer what the test sets.
class RecordingSheetTabs : public SheetTabSide
{
public:
    // A position equal to the number of tabs appends; the recorder does no range check, so the
    // frame has to pass an index within the list.
    void AddSheetTab(int position, const QString& text) override
    {
        tabs.insert(tabs.begin() + position, text);
    }
    void DeleteTab(int index) override { tabs.erase(tabs.begin() + index); }
    // The tab is taken out before it is put back, so `to` is its index in the finished list.
    // Moving from 0 to 1 in {copy, s2} leaves {s2}, then inserts at 1 and gives {s2, copy}.
    void MoveTab(int from, int to) override
    {
        const QString text = tabs[static_cast<std::size_t>(from)];
        tabs.erase(tabs.begin() + from);
        tabs.insert(tabs.begin() + to, text);
    }
    void SetTabText(int index, const QString& text) override { tabs[static_cast<std::size_t>(index)] = text; }
    void SelectSheetTab(int index) override { selected = index; }
    void SetSheetIndex(int index) override { sheetIndex = index; }
    int GetPageIndex() const override { return pageIndex; }
    void SetPageIndex(int index) override { pageIndex = index; }
    void CancelHandTool() override {}
    void ResetView() override {}
    void Refresh() override {}
    QWidget* GetSheetView() const override { return nullptr; }
    // The four Ask methods share Answer, so one set of fields (answer, name, position) steers
    // whichever dialog a command opens.
    bool AskAddSheet(QString& name, int& position) override { return Answer(name, position); }
    bool AskCopySheet(QString& name, int& position) override { return Answer(name, position); }
    // A move has no name to offer, so an empty string goes into `proposed` and a name set by the
    // test is dropped.
    bool AskMoveSheet(int& position) override
    {
        QString unused;
        return Answer(unused, position);
    }
    // The position set by the test is dropped here, as a rename leaves the sheet where it is.
    bool AskRenameSheet(QString& name) override
    {
        int unused = 0;
        return Answer(name, unused);
    }

    std::vector<QString> tabs;
    // The names the commands offered, one entry for each dialog asked, cancelled ones included.
    std::vector<QString> proposed;
    int selected = -1;
    int sheetIndex = -1;
    int pageIndex = 0;
    // False plays a cancelled dialog.
    bool answer = true;
    // Empty accepts the proposed name as it is.
    QString name;
    int position = 0;

private:
    // Notes the proposal first, so that a test can also see that a dialog was never asked. A
    // cancel returns before n or p is touched. On acceptance the position is overwritten in every
    // case, so a test that sets none gets 0.
    bool Answer(QString& n, int& p)
    {
        proposed.push_back(n);
        if (!answer)
            return false;
        if (!name.isEmpty())
            n = name;
        p = position;
        return true;
    }
};

// findChildren searches the whole object tree below the bar, so actions owned by its menus and
// submenus are found too.
bool HasCommand(QMenuBar* bar, int id)
{
    const QList<QAction*> actions = bar->findChildren<QAction*>();
    return std::any_of(actions.begin(), actions.end(),
                       [id](const QAction* a) { return CommandIdOf(a) == id; });
}

// Runs a real frame and sheet store against the recorded tabs. The recorder is not attached in
// SetUp: a test that needs the sheet commands calls SetSheetTabSide first, and one that leaves it
// out sees the frame without a tab side.
class SheetViewCommandsTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        frame = Open();
        ASSERT_NE(frame, nullptr);
        // The literal is split because a hex escape takes every hex digit that follows: "\xC41"
        // would be read as one escape.
        Sheets().RenameCurrentSheet("\xBC\xB0\xC4"
                                    "1");
        // The first sheet exists before the recorder is attached, so its tab is entered by hand,
        // with the four blanks that tab texts end in. Without it the tab count would lag one
        // behind the sheet count.
        tabs.tabs = {QStringLiteral("ｼｰﾄ1    ")};
    }

    // Copying a sheet offers a background through the picker, which is cancelled.
    CancelledPickerGuard cancelledPicker;

    SheetStore& Sheets() { return services.sheets; }
    // A command the frame does not know counts as disabled, just like one it reports as not
    // enabled.
    bool Enabled(int id)
    {
        bool enabled = false;
        bool checked = false;
        return frame->UpdateCommandState(id, &enabled, &checked) && enabled;
    }
    CPondrelEvent& Context() { return frame->GetLayoutView()->GetInput().GetContext(); }
    // Sheet i gets i + 1 parts on its page; the current sheet stays the last one added.
    void AddSheets(int count)
    {
        for (int i = 0; i < count; ++i) {
            // The names count from "s2" whatever sheets exist already. The first pass makes "s2"
            // and adds two parts (k = 0 and 1), the second makes "s3" with three, so the part
            // count tells which sheet the document holds.
            frame->InsertSheet(Sheets().GetSheetCount(), "s" + std::to_string(i + 2));
            for (int k = 0; k <= i + 1; ++k)
                Document()->GetPage(0)->AddPart(new CKxRectParts);
        }
    }
    // The invariant of the sheets: the document, the current number and the selected tab agree.
    void ExpectCurrent(int index, std::size_t parts)
    {
        // The store counts the current sheet from 1, the tabs from 0.
        EXPECT_EQ(Sheets().GetCurrentSheet(), index + 1);
        EXPECT_EQ(tabs.selected, index);
        EXPECT_EQ(Document()->GetPage(0)->GetParts().size(), parts);
        EXPECT_EQ(static_cast<int>(tabs.tabs.size()), Sheets().GetSheetCount());
        EXPECT_TRUE(Document()->IsModified());
        // Undo steps recorded on the previous sheet must not survive the change to another one.
        EXPECT_EQ(Context().GetUndoCount(), 0);
    }

    CMainFrame* frame = nullptr;
    RecordingSheetTabs tabs;
    // Declared before the opener that fills it, so it is destroyed after it.
    std::vector<QString> messages;
    DialogOpeners::ScopedMessageOpener record{
        [this](QWidget*, const QString& text) { messages.push_back(text); }};
    // Questions are answered with yes, so a command that asks for confirmation goes on without a
    // user.
    DialogOpeners::ScopedQuestionOpener yes{[](QWidget*, const QString&) { return true; }};
};

TEST_F(SheetViewCommandsTest, TheSheetTabViewHidesTheBarsAndTheLayoutViewRestoresThem)
{
    QWidget* bars[] = {frame->GetTextBarHolder(), frame->GetFigureBarHolder(), frame->GetObjectListBar()};
    for (QWidget* bar : bars)
        ASSERT_FALSE(bar->isHidden());
    // This id is in the layout view's menu but not in the sheet-tab view's, so it shows which menu
    // the frame has set.
    ASSERT_TRUE(HasCommand(frame->menuBar(), 57643));

    frame->ExecuteCommand(CMainFrame::kShowSheetViewCommand);
    EXPECT_EQ(frame->GetViewMode(), 1);
    EXPECT_FALSE(frame->IsLayoutViewShown());
    EXPECT_EQ(Profile().GetProfileInt("Settings", "DisplaySheetFirst", 0), 1);
    std::vector<std::uint8_t> saved;
    // Only the presence of the saved bar state is checked, not its content.
    EXPECT_TRUE(Profile().GetProfileBinary("ToolbarInfo", "State", saved));
    for (QWidget* bar : bars)
        EXPECT_TRUE(bar->isHidden());
    EXPECT_FALSE(HasCommand(frame->menuBar(), 57643));
    EXPECT_TRUE(HasCommand(frame->menuBar(), 32879));

    // Ctrl+L shows the layout view from the sheet-tab view.
    frame->ExecuteCommand(CMainFrame::kLockOrLayoutCommand);
    // The same command does two things: it leaves the sheet-tab view here and locks the selection
    // below, depending on the view mode.
    EXPECT_EQ(frame->GetViewMode(), 0);
    EXPECT_TRUE(frame->IsLayoutViewShown());
    for (QWidget* bar : bars)
        EXPECT_FALSE(bar->isHidden());
    EXPECT_TRUE(HasCommand(frame->menuBar(), 57643));
    EXPECT_EQ(frame->GetLayoutView()->GetPage(), Document()->GetPage(0));

    // In the layout view it locks the selection.
    auto* part = new CKxRectParts;
    Document()->GetPage(0)->AddPart(part);
    Document()->GetPage(0)->Select(part, false);
    frame->ExecuteCommand(CMainFrame::kLockOrLayoutCommand);
    ProcessEvents();
    EXPECT_NE(part->IsLocked(), 0);
}

TEST_F(SheetViewCommandsTest, WithoutTheSheetTabSideTheSheetCommandsAreDisabled)
{
    for (int id :
         {CMainFrame::kAddSheetCommand, CMainFrame::kDeleteSheetCommand, CMainFrame::kCopySheetCommand,
          CMainFrame::kMoveSheetCommand, CMainFrame::kRenameSheetCommand, CMainFrame::kToggleViewCommand})
        EXPECT_FALSE(Enabled(id)) << id;
    // Executing the command directly, past its disabled state, must still change nothing.
    frame->ExecuteCommand(CMainFrame::kAddSheetCommand);
    EXPECT_EQ(Sheets().GetSheetCount(), 1);
    EXPECT_TRUE(Enabled(CMainFrame::kShowSheetViewCommand));
}

TEST_F(SheetViewCommandsTest, AddingProposesTheNextNameAndRefusesAFiftyFirstSheet)
{
    frame->SetSheetTabSide(&tabs);
    EXPECT_TRUE(Enabled(CMainFrame::kAddSheetCommand));
    EXPECT_FALSE(Enabled(CMainFrame::kDeleteSheetCommand));
    tabs.position = 1;
    frame->ExecuteCommand(CMainFrame::kAddSheetCommand);
    // The recorder's name is empty, so the proposal itself becomes the new sheet's name.
    EXPECT_EQ(tabs.proposed, std::vector<QString>{QStringLiteral("ｼｰﾄ2")});
    EXPECT_EQ(tabs.tabs, (std::vector<QString>{QStringLiteral("ｼｰﾄ1    "), QStringLiteral("ｼｰﾄ2    ")}));
    ExpectCurrent(1, 0);

    // Two sheets exist by now; 48 more reach the limit of 50.
    AddSheets(48);
    ASSERT_EQ(Sheets().GetSheetCount(), 50);
    // Emptied so that the check below proves that neither refused command got as far as its
    // dialog.
    tabs.proposed.clear();
    frame->ExecuteCommand(CMainFrame::kAddSheetCommand);
    frame->ShowSheetTabView();
    frame->ExecuteCommand(CMainFrame::kCopySheetCommand);
    // One message from adding and one from copying.
    EXPECT_EQ(messages, std::vector<QString>(2, QStringLiteral("これ以上ｼｰﾄの作成はできません。")));
    EXPECT_TRUE(tabs.proposed.empty());
    EXPECT_EQ(Sheets().GetSheetCount(), 50);
}

TEST_F(SheetViewCommandsTest, DeletingMovingCopyingAndRenamingKeepTheSheetsInStep)
{
    frame->SetSheetTabSide(&tabs);
    AddSheets(2);
    // Sheets: ｼｰﾄ1 (0 parts), s2 (2), s3 (3); s3 is current.
    ExpectCurrent(2, 3);
    // Gives the undo list an entry, so that the zero count expected after the deletion means
    // something.
    frame->GetLayoutView()->GetInput().GetContext().RecordUndo();

    frame->ExecuteCommand(CMainFrame::kDeleteSheetCommand);
    // Deleting the last sheet makes the one before it current: s2 with its two parts.
    ExpectCurrent(1, 2);
    // The switch goes straight to the store and bypasses the tabs, so the recorder's selection is
    // set by hand to match.
    ASSERT_TRUE(Sheets().SwitchToSheet(0, true));
    tabs.selected = 0;
    frame->ExecuteCommand(CMainFrame::kDeleteSheetCommand);
    // The first sheet has none before it, so s2 moves up to index 0 and becomes current.
    ExpectCurrent(0, 2);
    EXPECT_EQ(Sheets().GetSheetNames(), std::vector<std::string>{"s2"});
    EXPECT_FALSE(Enabled(CMainFrame::kDeleteSheetCommand));

    frame->ShowSheetTabView();
    tabs.name = QStringLiteral("copy");
    tabs.position = 0;
    frame->ExecuteCommand(CMainFrame::kCopySheetCommand);
    EXPECT_EQ(tabs.proposed.back(), QStringLiteral("s2のｺﾋﾟｰ1"));
    EXPECT_EQ(frame->GetViewMode(), 1);
    // The copy stands in front of its source, is current and has the same two parts.
    ExpectCurrent(0, 2);

    tabs.position = 1;
    frame->ExecuteCommand(CMainFrame::kMoveSheetCommand);
    EXPECT_EQ(tabs.tabs, (std::vector<QString>{QStringLiteral("s2    "), QStringLiteral("copy    ")}));
    ExpectCurrent(1, 2);

    tabs.name = QStringLiteral("名前");
    frame->ExecuteCommand(CMainFrame::kRenameSheetCommand);
    EXPECT_EQ(tabs.tabs.back(), QStringLiteral("名前    "));
    // The store keeps names as CP932 bytes, so the name is converted before it is compared.
    EXPECT_EQ(platform::ToUnicode(Sheets().GetSheetName(1)), QStringLiteral("名前"));

    // A cancelled dialog changes nothing.
    Document()->SetModifiedFlag(false);
    // From here each dialog reports a cancel. Deleting is not in the list, as the tab side has no
    // dialog for it.
    tabs.answer = false;
    for (int id : {CMainFrame::kAddSheetCommand, CMainFrame::kCopySheetCommand, CMainFrame::kMoveSheetCommand,
                   CMainFrame::kRenameSheetCommand})
        frame->ExecuteCommand(id);
    EXPECT_EQ(Sheets().GetSheetCount(), 2);
    EXPECT_FALSE(Document()->IsModified());
}

} // namespace
