/*
 * Gives each test a freshly opened frame with its view and page, so that a test can place a part,
 * add it, select it, run the properties command and read the undo count.
 */
#pragma once

#include "app/FrameTestSupport.h"
#include "app/LayoutViewInput.h"
#include "app/PartSheetOpeners.h"
#include "app/PondrelView.h"
#include "edit/PondrelEvent.h"
#include "model/KxPartsContainer.h"

namespace propertiestest {

template <typename T> T* Placed(T* part, double l, double t, double r, double b)
{
    const DPoint corners[2] = {{l, t}, {r, b}};
    part->SetStoredPoints(corners, 2);
    // The rotated form follows from the stored points, so it is recalculated after they are set.
    part->RecalcRotated();
    return part;
}

// A frame with its layout view and page, modified flag cleared; the openers are reset afterwards.
class PropertiesFixture : public frametest::FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        Profile().WriteProfileInt("Config", "Undo", 10);
        frame = Open();
        ASSERT_NE(frame, nullptr);
        view = frame->GetLayoutView();
        page = view->GetPage();
        ASSERT_NE(page, nullptr);
        Document()->SetModifiedFlag(false);
    }
    // Installed openers capture a test's locals by reference and must not stay for the next test.
    void TearDown() override { PartSheetOpeners::Installed() = PartSheetOpeners(); }

    template <typename T> T* Add(T* part)
    {
        page->AddPart(part);
        return part;
    }
    void SelectOnly(CKxParts* part)
    {
        // Select with false adds to the selection, so the old one is cleared first.
        view->DeselectAll();
        page->Select(part, false);
    }
    int UndoCount() { return view->GetInput().GetContext().GetUndoCount(); }
    void Properties() { frame->ExecuteCommand(CPondrelView::kPropertiesCommand); }

    CMainFrame* frame = nullptr;
    CPondrelView* view = nullptr;
    CKxPartsContainer* page = nullptr;
};

} // namespace propertiestest
