#include "app/FrameTestSupport.h"
#include "app/PondrelView.h"
#include "edit/PondrelEvent.h"
#include "model/KxPartsContainer.h"
#include "text/TextPartsTestSupport.h"
#include "ui/ColorToolButton.h"
#include "ui/DecoBar.h"
#include "ui/FontComboBox.h"

#include <QComboBox>

namespace {

using frametest::FrameTest;
using frametest::ProcessEvents;

class TextBarTest : public FrameTest
{
protected:
    CPondrelTextParts* AddText(WORD size, COLORREF colour, WORD mode = 0)
    {
        auto part = texttest::MakeText("A");
        TEXT_STYLE style = texttest::DefaultStyle(texttest::kGothic, size);
        style.faceFill.color = colour;
        part->SetCharStyle(style, TextFillImages{});
        TEXT_LAYOUT layout = part->GetLayout();
        layout.textMode = mode;
        part->SetLayout(layout);
        CPondrelTextParts* raw = part.get();
        Page()->AddPart(part.release());
        Page()->Select(raw, false);
        return raw;
    }

    CKxPartsContainer* Page() { return m_frame->GetLayoutView()->GetPage(); }
    QString SizeText() { return m_frame->GetDecoBar()->GetSizeCombo()->currentText(); }
    QString FaceText() { return m_frame->GetDecoBar()->GetFontCombo()->currentText(); }
    COLORREF Colour() { return m_frame->GetDecoBar()->GetColorButton(CDecoBar::kTextColorId)->GetColor(); }

    void Open()
    {
        m_frame = FrameTest::Open();
        ASSERT_NE(m_frame, nullptr);
        ASSERT_NE(Page(), nullptr);
    }

    texttest::InstalledFonts m_fonts;
    CMainFrame* m_frame = nullptr;
};

TEST_F(TextBarTest, TheSelectedTextShowsItsFaceSizeAndColourUntilTheyDiffer)
{
    Open();
    AddText(240, 0x0000FF);
    m_frame->UpdateTextBar();
    EXPECT_EQ(FaceText(), QStringLiteral("IPAゴシック"));
    EXPECT_EQ(SizeText(), QStringLiteral("24"));
    EXPECT_EQ(Colour(), 0x0000FFu);

    auto& event = static_cast<CPondrelEvent&>(m_frame->GetLayoutView()->GetEvent());
    event.SaveUndoState(1);
    AddText(105, 0x0000FF);
    m_frame->UpdateTextBar();
    EXPECT_TRUE(SizeText().isEmpty());
    EXPECT_EQ(FaceText(), QStringLiteral("IPAゴシック"));
    EXPECT_EQ(Colour(), 0x0000FFu);

    // Undo brings the single part back, and the bar with it.
    ASSERT_TRUE(m_frame->GetLayoutView()->OnCommand(57643));
    ProcessEvents();
    EXPECT_EQ(SizeText(), QStringLiteral("24"));
}

TEST_F(TextBarTest, EditableTextRefusesTheTextModesAskedFor)
{
    Open();
    CPondrelView* view = m_frame->GetLayoutView();
    CPondrelTextParts* arc = AddText(240, 0, 1);
    EXPECT_TRUE(view->SelectionHasEditableText(true, false, true, false));
    EXPECT_FALSE(view->SelectionHasEditableText(true, false, false, true));
    Page()->Deselect(nullptr);
    AddText(240, 0, 2);
    EXPECT_FALSE(view->SelectionHasEditableText(true, true, true, false));
    EXPECT_TRUE(view->SelectionHasEditableText(true, false, false, true));
    arc->SetLocked(1);
    Page()->Select(arc, false);
    EXPECT_TRUE(view->SelectionHasEditableText(true, false, false, true));
    EXPECT_FALSE(view->SelectionHasEditableText(false, false, false, false));
}

} // namespace
