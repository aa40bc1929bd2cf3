/*
 * Drives the editor with mouse drags on a test view and checks what a text part becomes: its frame
 * after the rectangle tool draws it, and its bend after the select tool pulls its middle handle.
 * Both tests end by asking the view whether it is clean.
 */
#include "edit/EditTestSupport.h"
#include "edit/KxToolManager.h"
#include "text/TextPartsTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace edittest;

class TextPartEditingTest : public EditFixture
{
protected:
    // Needs a page with at least one part; gives null when the front part is not a text part.
    CPondrelTextParts* Front() { return dynamic_cast<CPondrelTextParts*>(view.page->GetParts().front()); }

    texttest::InstalledFonts m_fonts;
};

TEST_F(TextPartEditingTest, TheRectangleToolFinishesATextPartByFittingIt)
{
    view.manager.BeginTool(CKxToolManager::kRect, view.page, texttest::MakeText("AB").release());
    view.Drag(DPoint{-300, -100}, DPoint{300, 100});
    CPondrelTextParts* part = Front();
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->IsCreated(), 1);
    // Auto size: the frame is the text's, from the dragged top-left corner.
    EXPECT_NEAR(part->GetStoredPoints()[0].x, -300, 3);
    // The drag ended at x = 300, so a right edge left of 0 proves that the fitting shrank the
    // frame.
    EXPECT_LT(part->GetStoredPoints()[1].x, 0);
    EXPECT_TRUE(view.IsClean());
}

TEST_F(TextPartEditingTest, TheSelectToolBendsTextWithItsArcHandleAndTheContextDrawsIt)
{
    auto owned = texttest::MakeText("AB", -300, -50, 300, 50);
    TEXT_FRAME frame = owned->GetFrame();
    // Without auto size the 600 by 100 frame stays centred on (0, 0), where the later drag has to
    // press the arc handle.
    frame.autoSize = 0;
    owned->SetFrame(frame);
    owned->OnCreated(&view.context);
    CPondrelTextParts* part = owned.get();
    view.page->AddPart(owned.release());
    view.page->Select(part, false);

    // Handles 0 to 7 and the arc handle in the middle, inverted on white.
    platform::DeviceContext dc(view.image());
    view.PrepareDC(dc);
    view.context.DrawHandles(dc, part, view.page, 0);
    QPoint centre(view.image().width() / 2, view.image().height() / 2);
    EXPECT_NE(view.image().pixel(centre) & 0xFFFFFF, 0xFFFFFFu);
    // Inverting the same pixels twice restores them, so this second call erases the handles.
    view.context.DrawHandles(dc, part, view.page, 0);
    EXPECT_TRUE(view.IsClean());

    view.manager.BeginTool(CKxToolManager::kSelect, view.page);
    view.Drag(DPoint{0, 0}, DPoint{0, 150});
    EXPECT_EQ(part->GetTextMode(), 1);
    EXPECT_EQ(part->GetLayout().arcBulge, 1);
    EXPECT_TRUE(view.IsClean());
}

} // namespace
