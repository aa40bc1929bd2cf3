// The status bar: the selection pane after the commands that change the geometry, and the menu prompts.
#include "app/PropertiesFixture.h"
#include "document/PondrelDoc.h"
#include "parts/KxLineParts.h"
#include "platform/cp932/Cp932.h"
#include "platform/gdi/DeviceContext.h"
#include "text/PondrelTextParts.h"
#include "ui/AppResources.h"

#include <QAction>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using propertiestest::Placed;

// Works by comparison: Expected() works the text out again from the selection and the page, and
// the tests hold Pane() against it after a command, without refreshing the pane themselves.
class StatusBarTest : public propertiestest::PropertiesFixture
{
protected:
    // What the pane shows for the selection as it is now.
    QString Expected()
    {
        // With nothing selected the pane is blank, which is what the delete case ends on.
        if (page->GetSelection().empty())
            return QString();
        const DRect b = page->GetSelectionBounds();
        const DRect p = view->GetViewPageRect();
        // Coordinates are in 0.1 mm, so dividing by 10 prints millimetres. The position counts
        // from the page's corner, whose fraction is cut off first: a part at 0 on a page whose
        // left edge truncates to -1050 shows (0 + 1050) / 10 = 105.0, and a width of 180 shows
        // 18.0.
        return QString::asprintf("(%.1f, %.1f) 幅 =%.1f, 高さ =%.1f ", (b.left - std::trunc(p.left)) / 10.0,
                                 (b.top - std::trunc(p.top)) / 10.0, (b.right - b.left) / 10.0,
                                 (b.bottom - b.top) / 10.0);
    }
    QString Pane() { return frame->GetPaneText(CPondrelView::kSelectionPane); }

    CPondrelTextParts* AddText()
    {
        auto* text = Add(Placed(new CPondrelTextParts, -300, -100, 300, 100));
        const TEXT_DEFAULTS& defaults = Document()->m_textDefaults;
        text->SetCharStyle(defaults.style, text->GetFillImages());
        text->SetLayout(defaults.layout);
        TEXT_FRAME frame = defaults.frame;
        frame.direction = 1;
        frame.autoSize = 1;
        text->SetFrame(frame);
        text->SetText(platform::FromUnicode(QStringLiteral("テキスト文字")));
        // Fitting measures the text with a device context, so the view's is borrowed and has to be
        // given back afterwards.
        platform::DeviceContext dc = view->GetClientDC();
        text->FitFrameToText(dc);
        view->ReleaseClientDC(dc);
        return text;
    }
};

TEST_F(StatusBarTest, TheWritingDirectionCommandsShowTheFittedFrame)
{
    CPondrelTextParts* text = AddText();
    SelectOnly(text);
    // Refreshed by hand to get a known start. The commands below get no such help and must bring
    // the pane up to date themselves.
    view->UpdateStatusText();
    const QString horizontal = Pane();
    ASSERT_EQ(horizontal, Expected());

    frame->ExecuteCommand(CPondrelView::kVerticalCommand);
    ASSERT_TRUE(text->IsVertical());
    // A refit still waiting would mean that the pane was filled before the frame got its new
    // shape.
    EXPECT_FALSE(text->IsRefitPending());
    const DRect b = page->GetSelectionBounds();
    // Six characters in one column make a box taller than it is wide.
    EXPECT_GT(b.bottom - b.top, b.right - b.left);
    EXPECT_EQ(Pane(), Expected());
    // Rules out that the pane and the bounds agree just because neither of them changed.
    EXPECT_NE(Pane(), horizontal);

    frame->ExecuteCommand(CPondrelView::kHorizontalCommand);
    EXPECT_EQ(Pane(), Expected());
}

TEST_F(StatusBarTest, UndoDeleteAndTheFontSizeShowWhatIsSelectedNow)
{
    auto* line = Add(Placed(new CKxLineParts, 0, 0, 180, 90));
    CPondrelTextParts* text = AddText();
    SelectOnly(text);
    view->SetFontSize(48);
    EXPECT_EQ(Pane(), Expected());

    SelectOnly(line);
    view->UpdateStatusText();
    // A literal this time, so the arithmetic in Expected() is checked as well.
    EXPECT_EQ(Pane(), QStringLiteral("(105.0, 148.5) 幅 =18.0, 高さ =9.0 "));
    frame->ExecuteCommand(CPondrelView::kUndoCommand);
    EXPECT_EQ(Pane(), Expected());
    // After the undo the part is fetched from the page again, not through the pointers taken
    // before it.
    SelectOnly(page->GetParts().front());
    view->UpdateStatusText();
    frame->ExecuteCommand(CPondrelView::kDeleteCommand);
    EXPECT_EQ(Pane(), QString());
}

// Each arrow key moves the selection by 0.1 mm, and the pane shows where it went at once, as after a drag.
TEST_F(StatusBarTest, EveryNudgeShowsTheSelectionsNewPlace)
{
    auto* line = Add(Placed(new CKxLineParts, 0, 0, 180, 90));
    SelectOnly(line);
    view->UpdateStatusText();
    ASSERT_EQ(Pane(), QStringLiteral("(105.0, 148.5) 幅 =18.0, 高さ =9.0 "));
    // The rows build on each other, so their order matters: 1050 - 1 gives 104.9, 1485 - 3 gives
    // 148.2, 1049 + 2 gives 105.1 and 1482 + 1 gives 148.3.
    const struct
    {
        Qt::Key key;
        int presses;
        const char* shown;
    } cases[] = {
        {Qt::Key_Left, 1, "(104.9, 148.5) 幅 =18.0, 高さ =9.0 "},
        {Qt::Key_Up, 3, "(104.9, 148.2) 幅 =18.0, 高さ =9.0 "},
        {Qt::Key_Right, 2, "(105.1, 148.2) 幅 =18.0, 高さ =9.0 "},
        {Qt::Key_Down, 1, "(105.1, 148.3) 幅 =18.0, 高さ =9.0 "},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < c.presses; ++i)
            QTest::keyClick(view, c.key);
        EXPECT_EQ(Pane().toStdString(), c.shown) << c.key;
        EXPECT_EQ(Pane().toStdString(), Expected().toStdString());
    }
    EXPECT_TRUE(Document()->IsModified());
}

// A hovered menu item puts its prompt, where the string table gives one, in the status bar.
TEST_F(StatusBarTest, AHoveredMenuItemShowsItsPrompt)
{
    // Finds the item by its command ID and returns what the status bar then shows. A missing item
    // gives a text of its own, so it can't pass for an item without a prompt.
    const auto hover = [this](int id) {
        for (QAction* action : CommandActions(frame->menuBar())) {
            if (CommandIdOf(action) == id) {
                action->showStatusText(frame->menuBar());
                return frame->statusBar()->currentMessage();
            }
        }
        return QStringLiteral("no item %1").arg(id);
    };
    const struct
    {
        // Nothing switches back from the sheet view, so the rows that need it come last.
        bool sheetView;
        int id;
        // Empty where the item has no prompt. That row follows one with a prompt, so it also shows
        // that the earlier message goes away.
        QString prompt;
    } cases[] = {
        {false, CPondrelView::kDeleteCommand, QStringLiteral("選択された部品を削除")},
        {false, CPondrelView::kScanCommand, QStringLiteral("TWAIN機器からのイメージ入力")},
        {false, 32810, QStringLiteral("円形")},
        {false, 57600, QString()},
        {true, 33230, QStringLiteral("複数のブロックの年月を一括変更する")},
        {true, CMainFrame::kTwainSourceCommand, QStringLiteral("TWAIN設定")},
    };
    for (const auto& c : cases) {
        if (c.sheetView)
            frame->ExecuteCommand(CMainFrame::kShowSheetViewCommand);
        EXPECT_EQ(hover(c.id).toStdString(), c.prompt.toStdString()) << c.id;
    }
}

} // namespace
