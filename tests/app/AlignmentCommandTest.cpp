// 32857 and 32858: the alignment dialog's answers arm the click that aligns.
#include "app/FrameTestSupport.h"
#include "app/LayoutViewInput.h"
#include "edit/KxToolManager.h"
#include "model/KxPartsContainer.h"
#include "model/KxRectParts.h"

#include <vector>

namespace {

using frametest::FrameTest;

// Runs both commands with the dialog replaced by a hook, first answered with Cancel and then with
// OK, and reads the click mode the view is left in.
TEST_F(FrameTest, TheAlignmentCommandsStoreTheChoicesAndWaitForAClick)
{
    CMainFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    CPondrelView* view = frame->GetLayoutView();
    CKxPartsContainer* page = view->GetPage();
    // True only when the frame knows the command and also enables it, so an unknown id counts as
    // disabled.
    const auto enabled = [&](int id) {
        bool on = false;
        bool checked = false;
        return frame->UpdateCommandState(id, &on, &checked) && on;
    };
    std::vector<QString> captions;
    bool answer = false;
    // The hook writes its choices even when it answers false, so the return value alone decides
    // whether a click is awaited.
    view->askAlignChoices = [&](const QString& caption, int& horizontal, int& vertical) {
        captions.push_back(caption);
        horizontal = 1;
        vertical = 3;
        return answer;
    };

    auto* a = new CKxRectParts;
    page->AddPart(a);
    page->Select(a, false);
    // One selected part is enough to align to a point; aligning to a part becomes possible with
    // the second one.
    EXPECT_TRUE(enabled(CPondrelView::kAlignPointCommand));
    EXPECT_FALSE(enabled(CPondrelView::kAlignPartCommand));
    auto* b = new CKxRectParts;
    page->AddPart(b);
    page->Select(b, false);
    EXPECT_TRUE(enabled(CPondrelView::kAlignPartCommand));

    // Cancel: nothing waits.
    frame->ExecuteCommand(CPondrelView::kAlignPointCommand);
    EXPECT_EQ(view->GetClickMode(), 0);

    answer = true;
    frame->ExecuteCommand(CPondrelView::kAlignPointCommand);
    EXPECT_EQ(view->GetClickMode(), 3);
    EXPECT_EQ(view->GetAlignHorz(), 1);
    EXPECT_EQ(view->GetAlignVert(), 3);
    EXPECT_EQ(view->GetInput().GetManager().GetToolKind(), CKxToolManager::kPoint);
    frame->ExecuteCommand(CPondrelView::kAlignPartCommand);
    EXPECT_EQ(view->GetClickMode(), 4);
    // The cancelled call is recorded too, hence three captions for two successful commands.
    EXPECT_EQ(captions, (std::vector<QString>{QStringLiteral("位置合わせ"), QStringLiteral("位置合わせ"),
                                              QStringLiteral("ブロック合わせ")}));
}

} // namespace
