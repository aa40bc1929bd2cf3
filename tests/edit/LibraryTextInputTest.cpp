/*
 * Checks how the layout view starts, moves and ends the editing of library text parts. No real
 * editor is opened: EditedText counts the calls it gets and names itself the page's edit part,
 * which is the state the tests then follow. Its parts are filled by writing their stored form to
 * an archive and reading it back. Editing is begun by a double-click, by a press with an armed
 * text tool or by a command, and when it ends a part without text is deleted while one with text
 * stays and is selected.
 */
#include "app/LayoutViewInput.h"

#include "app/PondrelView.h"
#include "document/PondrelDoc.h"
#include "edit/KxToolManager.h"
#include "edit/PondrelEvent.h"
#include "model/KxPartsContainer.h"
#include "platform/archive/Archive.h"
#include "platform/profile/Profile.h"
#include "edit/LayoutViewFixture.h"
#include "support/RecordingAppServices.h"
#include "text/KxTextParts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// A library text part with an editor standing in: beginning to edit names it the page's edit part.
class EditedText : public CKxTextParts
{
public:
    bool BeginEdit(CKxPartsContainer* page, CKxEventDefine*) override
    {
        ++begun;
        // The page learns here which part is being edited; the tests read it back with
        // GetEditPart.
        page->SetEditPart(this);
        return true;
    }
    void FocusEdit(CKxPartsContainer*) override { ++focused; }

    int begun = 0;
    int focused = 0;
};

// A layout view over a new A4 document at 100 %, with library text parts on its page.
class LibraryTextInput : public layouttest::LayoutViewFixture
{
protected:
    // A text part over the box; with text it holds one byte "A" in a plain style.
    EditedText* AddText(DRect box, bool withText, int direction = 1)
    {
        auto* part = new EditedText;
        platform::Archive ar;
        const DPoint corners[2] = {DPoint{box.left, box.top}, DPoint{box.right, box.bottom}};
        // A plain rectangle part writes the beginning of the stream, and the text's own fields
        // follow it. Order and sizes must match what the text part reads, since nothing in the
        // stream names a field.
        CKxRectParts frame;
        frame.SetStoredPoints(corners, 2);
        frame.Serialize(ar);
        KXTEXT_PARAGRAPH paragraph{};
        paragraph.direction = direction;
        KXTEXT_GRADATION gradation{};
        ar.WriteDword(0);
        ar.WriteDouble(254.0);
        ar.Write(&paragraph, sizeof paragraph);
        ar.Write(&gradation, sizeof gradation);
        // All three counts are 1 with text and 0 without. In the second case no records follow
        // them, so the counts and the block below must change together.
        const WORD n = withText ? 1 : 0;
        ar.WriteWord(n);
        ar.WriteWord(n);
        ar.WriteWord(n);
        if (withText) {
            KXTEXT_STYLE style{};
            KXTEXT_LINE line{};
            line.count = 1;
            const double zero = 0;
            ar.WriteByte('A');
            ar.WriteByte(0);
            ar.Write(&style, sizeof style);
            ar.Write(&line, sizeof line);
            ar.Write(&zero, 8);
            ar.Write(&zero, 8);
        }
        // An archive built over existing bytes is read from, so the same Serialize call that
        // stored the frame now fills the part.
        platform::Archive in(ar.bytes());
        part->Serialize(in);
        page->AddPart(part);
        return part;
    }

    // Compares addresses and does not read through the pointer, so it can be asked about a part
    // that the page has already dropped.
    bool OnPage(CKxParts* part)
    {
        return std::find(page->GetParts().begin(), page->GetParts().end(), part) != page->GetParts().end();
    }
};

TEST_F(LibraryTextInput, DoubleClickOnASelectedTextStartsEditingInsteadOfASheet)
{
    EditedText* text = AddText(DRect{0, 0, 400, 200}, true);
    page->Select(text, false);
    platform::AppProfile().WriteProfileInt("Config", "ContinueParts", 1);
    view->ReloadOptions();
    // The point is the middle of the text, which is already selected at this time.
    QTest::mouseDClick(Port(), Qt::LeftButton, {}, Client(DPoint{200, 100}));
    EXPECT_EQ(text->begun, 1);
    EXPECT_EQ(page->GetEditPart(), text);
    // With continue-parts the rectangle tool is armed for the next text.
    EXPECT_EQ(Manager().GetToolKind(), CKxToolManager::kRect);
    EXPECT_TRUE(dynamic_cast<CKxTextParts*>(Manager().GetRectTool().GetTemplate()));
}

TEST_F(LibraryTextInput, AnArmedPressMovesTheEditingToTheTextHit)
{
    EditedText* empty = AddText(DRect{-600, -400, -200, -200}, false);
    EditedText* other = AddText(DRect{0, 0, 400, 200}, true);
    page->SetEditPart(empty);
    Manager().BeginTool(CKxToolManager::kRect, page, new CKxTextParts);
    // The armed tool would normally start a new frame here, but the press falls on an existing
    // text and opens that one instead.
    QTest::mousePress(Port(), Qt::LeftButton, {}, Client(DPoint{200, 100}));
    // The part that was being edited held no text, so it is removed when the editing moves on. Its
    // pointer serves only for this comparison.
    EXPECT_FALSE(OnPage(empty));
    EXPECT_EQ(page->GetEditPart(), other);
    EXPECT_EQ(other->begun, 1);
    QTest::mouseRelease(Port(), Qt::LeftButton, {}, Client(DPoint{200, 100}));
}

TEST_F(LibraryTextInput, ARightClickWhileEditingEndsItWithoutAMenu)
{
    EditedText* text = AddText(DRect{0, 0, 400, 200}, true);
    page->SetEditPart(text);
    Manager().BeginTool(CKxToolManager::kRect, page, new CKxTextParts);
    int menus = 0;
    view->GetInput().showContextMenu = [&](QPoint, const std::vector<LayoutViewInput::MenuItem>&) {
        ++menus;
    };
    // The point lies outside the text, whose box ends at (400, 200).
    QTest::mousePress(Port(), Qt::RightButton, {}, Client(DPoint{700, 700}));
    EXPECT_EQ(menus, 0);
    EXPECT_EQ(page->GetEditPart(), nullptr);
    EXPECT_EQ(Manager().GetToolKind(), CKxToolManager::kSelect);
    // The part holds text, so it outlives the end of the editing and becomes the selection.
    EXPECT_TRUE(page->IsSelected(text));
}

TEST_F(LibraryTextInput, FocusComesBackToTheEditor)
{
    EditedText* text = AddText(DRect{0, 0, 400, 200}, true);
    page->SetEditPart(text);
    // The event is sent directly, so the test does not depend on the window system giving the
    // window focus.
    QFocusEvent focus(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(view.get(), &focus);
    EXPECT_EQ(text->focused, 1);
}

TEST_F(LibraryTextInput, EndingTheEditDeletesAnEmptyTextAndSelectsAnother)
{
    // The two halves differ only in whether the part holds text, and that decides between deleting
    // and selecting it.
    EditedText* empty = AddText(DRect{0, 0, 400, 200}, false);
    page->SetEditPart(empty);
    view->EndTextEdit();
    EXPECT_FALSE(OnPage(empty));
    EditedText* text = AddText(DRect{0, 0, 400, 200}, true);
    page->SetEditPart(text);
    view->EndTextEdit();
    EXPECT_TRUE(page->IsSelected(text));
    EXPECT_EQ(page->GetEditPart(), nullptr);
}

TEST_F(LibraryTextInput, TheEditTextCommandStartsEditingOfTheOneSelectedText)
{
    EditedText* text = AddText(DRect{0, 0, 400, 200}, true);
    bool enabled = false;
    bool checked = false;
    ASSERT_TRUE(view->OnUpdateCommand(CPondrelView::kEditTextCommand, &enabled, &checked));
    // Nothing is selected yet, so there is no text for the command to edit.
    EXPECT_FALSE(enabled);
    page->Select(text, false);
    view->OnUpdateCommand(CPondrelView::kEditTextCommand, &enabled, &checked);
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(view->OnCommand(CPondrelView::kEditTextCommand));
    EXPECT_EQ(page->GetEditPart(), text);
    text->SetLocked(1);
    // Clears the editing begun by the command, so that the lock is what the next check depends on.
    page->SetEditPart(nullptr);
    // The flag still holds true from the earlier check, so the rule has to write false itself.
    view->OnUpdateCommand(CPondrelView::kEditTextCommand, &enabled, &checked);
    EXPECT_FALSE(enabled);
}

// The page's menu names its edit item as the edit menu does, and greys it for a locked text.
TEST_F(LibraryTextInput, ThePagesMenuNamesTheEditItemAsTheEditMenuDoes)
{
    EditedText* text = AddText(DRect{0, 0, 400, 200}, true);
    page->Select(text, false);
    std::vector<LayoutViewInput::MenuItem> shown;
    view->GetInput().showContextMenu = [&](QPoint, const std::vector<LayoutViewInput::MenuItem>& items) {
        shown = items;
    };
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked);
        text->SetLocked(locked ? 1 : 0);
        shown.clear();
        QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, QPoint(-1, -1), QPoint(-1, -1));
        QCoreApplication::sendEvent(view.get(), &keyboard);
        const auto item = std::find_if(shown.begin(), shown.end(), [](const LayoutViewInput::MenuItem& i) {
            return i.id == CPondrelView::kEditTextCommand;
        });
        // Stops the test if the item is missing, because the lines below read through the
        // iterator.
        ASSERT_NE(item, shown.end());
        // The text is compared as UTF-8 bytes, so the half-width characters in this literal must
        // stay as they are and the source must stay in UTF-8.
        EXPECT_EQ(item->text.toStdString(), "ﾃｷｽﾄ編集");
        EXPECT_EQ(item->enabled, !locked);
    }
}

TEST_F(LibraryTextInput, ControlCursorsFollowTheWritingDirection)
{
    struct Case
    {
        int direction;
        Qt::CursorShape corner;
    };
    // Direction 1 expects the horizontal size cursor and direction 0 the vertical one, for the
    // same handle and the same movement.
    for (const Case c : {Case{1, Qt::SizeHorCursor}, Case{0, Qt::SizeVerCursor}}) {
        EditedText* text = AddText(DRect{0, 0, 400, 200}, true, c.direction);
        page->Deselect(nullptr);
        page->Select(text, false);
        const DPoint corner = text->GetHandlePos(&view->GetInput().GetContext(), 4);
        QTest::mousePress(Port(), Qt::LeftButton, Qt::ControlModifier, Client(corner));
        QTest::mouseMove(Port(), Client(DPoint{corner.x + 40, corner.y + 40}));
        // Built by hand because QTest's mouse move takes no modifiers, and this move has to carry
        // both the held left button and Control.
        QMouseEvent move(QEvent::MouseMove, Client(DPoint{corner.x + 50, corner.y + 50}),
                         Port()->mapToGlobal(Client(DPoint{corner.x + 50, corner.y + 50})), Qt::NoButton,
                         Qt::LeftButton, Qt::ControlModifier);
        QApplication::sendEvent(Port(), &move);
        EXPECT_EQ(Port()->cursor().shape(), c.corner) << c.direction;
        QTest::mouseRelease(Port(), Qt::LeftButton, Qt::ControlModifier,
                            Client(DPoint{corner.x + 50, corner.y + 50}));
        // Both rounds use the same box, so the first text must go before the second one is placed
        // there.
        page->RemovePart(text, true);
    }
}

} // namespace
