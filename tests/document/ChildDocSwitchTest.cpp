/*
 * Tests the cycle by which one document shows several sheets. A switch captures the document's
 * form, pages and print state into the current sheet's record, clears the document's pages and
 * restores copies from the target record. Because the document works on copies, an edit reaches a
 * record through a capture, which inserting a sheet and switching both make before the current
 * sheet changes. The fixture starts on the first of two sheets, unmodified and with an empty call
 * log, so that tests can compare flags and calls exactly. Pictures are the exception to copying:
 * they are shared until one side changes.
 */
#include "document/ChildDoc.h"

#include "PondrelDocTestSupport.h"
#include "document/ChildView.h"
#include "document/PondrelDoc.h"
#include "document/SheetStore.h"
#include "image/DIB.h"
#include "image/DibTestSupport.h"
#include "parts/KxImageItem.h"
#include "parts/KxImageParts.h"
#include "platform/archive/Archive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace doctest;

// Two sheets: a Free sheet of three labels with a part on its second page (current), and plain paper.
class ChildDocSwitchTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        doc.m_formData = ThreeLabelForm();
        // The pages are made from the form just set, and must exist before a part and a print flag
        // can be given to them.
        doc.RebuildPages(false);
        doc.GetPage(1)->AddPart(Rect(0, 0, 10, 10));
        doc.m_labelPrintFlags[0] = 0;
        doc.m_nPrintOffsetX = 4;
        capture(0, "free");
        doc.m_formData = PlainForm(1000.0, 1480.0);
        doc.m_nPrintOffsetX = 0;
        doc.RebuildPages(false);
        capture(1, "plain");
        // Back to the Free sheet as it was stored.
        sheets().SetCurrentSheet(1);
        // The plain sheet's page has to go before the stored pages are brought in, the same order
        // a switch keeps.
        doc.ClearPages();
        sheets().GetSheet(0)->RestoreToDocument(false);
        doc.SetModifiedFlag(false);
        app.calls.clear();
    }
    SheetStore& sheets() { return app.sheets; }
    void capture(int position, const char* name)
    {
        // The record is filled from the document's present state, so a call must follow the setup
        // of the sheet it stores. The store then takes over ownership.
        auto sheet = std::make_unique<CChildDoc>(&doc);
        sheet->SaveFromDocument();
        sheets().Insert(position, std::move(sheet), name);
    }

    CPondrelDoc doc;
};

TEST_F(ChildDocSwitchTest, InsertingKeepsOneRecordPlaceholderAndNamePerSheet)
{
    ASSERT_EQ(sheets().GetSheetCount(), 2);
    EXPECT_EQ(sheets().GetSheetName(0), "free");
    EXPECT_EQ(sheets().GetSheetName(1), "plain");
    EXPECT_EQ(sheets().GetSheet(0)->GetPageCount(), 3);
    EXPECT_EQ(sheets().GetSheet(1)->GetPageCount(), 1);
    EXPECT_EQ(sheets().GetSheet(1)->m_formData.m_dSheetWidth, 1000.0);
    EXPECT_NE(sheets().GetPlaceholder(0), sheets().GetPlaceholder(1));
    EXPECT_EQ(sheets().GetSheet(2), nullptr);
    EXPECT_EQ(sheets().GetPlaceholder(-1), nullptr);
    EXPECT_EQ(doc.GetPageCount(), 3);
}

TEST_F(ChildDocSwitchTest, InsertSheetCapturesTheCurrentSheetAndAddsEmptyPagesOfTheSameForm)
{
    // No record holds this part yet; finding it in sheet 0's record below shows that InsertSheet
    // made a capture.
    doc.GetPage(2)->AddPart(Rect(0, 0, 5, 5));
    CChildDoc* inserted = sheets().InsertSheet(1, "");
    ASSERT_EQ(sheets().GetSheetCount(), 3);
    EXPECT_EQ(sheets().GetSheet(1), inserted);
    // An empty name is replaced by a generated one. The literal is split because a hex escape
    // takes in every hex digit that follows, so an unbroken one would read C41 as a single value.
    EXPECT_EQ(sheets().GetSheetName(1), "\xBC\xB0\xC4"
                                        "1");
    EXPECT_EQ(sheets().GetSheetName(2), "plain");
    EXPECT_EQ(sheets().GetSheet(0)->GetPage(2)->GetParts().size(), 1u);
    EXPECT_TRUE(inserted->m_formData.IsFree());
    ASSERT_EQ(inserted->GetPageCount(), 3);
    EXPECT_TRUE(inserted->GetPage(1)->GetParts().empty());
    EXPECT_EQ(inserted->m_labelPrintFlags, std::vector<unsigned>(3, 1u));
    EXPECT_TRUE(doc.IsModified());
    // The new sheet becomes current: its empty pages are the document's.
    EXPECT_EQ(sheets().GetCurrentSheet(), 2);
    // The current sheet is numbered from 1 and the selected index from 0, so 2 and 1 mean the same
    // sheet.
    EXPECT_EQ(sheets().GetSelectedSheetIndex(), 1);
    ASSERT_EQ(doc.GetPageCount(), 3);
    EXPECT_TRUE(doc.GetPage(1)->GetParts().empty());

    // Inserting in front moves the free sheet's record from position 0 to 1. Its part must still
    // be there, while the document shows the new sheet's empty pages.
    sheets().InsertSheet(0, "front");
    EXPECT_EQ(sheets().GetSheetName(0), "front");
    EXPECT_EQ(sheets().GetCurrentSheet(), 1);
    ASSERT_EQ(doc.GetPageCount(), 3);
    EXPECT_TRUE(doc.GetPage(1)->GetParts().empty());
    EXPECT_EQ(sheets().GetSheet(1)->GetPage(1)->GetParts().size(), 1u);
}

TEST_F(ChildDocSwitchTest, SwitchingCapturesRestoresAndLeavesTheDocumentUnmodified)
{
    // An edit made in the document since the last capture travels with the sheet.
    doc.GetPage(2)->AddPart(Rect(0, 0, 5, 5));
    doc.SetModifiedFlag(false);

    ASSERT_TRUE(sheets().SwitchToSheet(1, false));
    // Restoring replaces the document's contents, but that is not an edit by the user: the flag
    // goes back to what it was before the switch.
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(sheets().GetCurrentSheet(), 2);
    EXPECT_TRUE(doc.m_formData.IsPlainSheet());
    EXPECT_EQ(doc.m_formData.m_dSheetWidth, 1000.0);
    ASSERT_EQ(doc.GetPageCount(), 1);
    EXPECT_TRUE(doc.GetPage(0)->GetParts().empty());
    EXPECT_EQ(doc.m_labelPrintFlags, std::vector<unsigned>{1});
    EXPECT_EQ(sheets().GetSheet(0)->GetPage(2)->GetParts().size(), 1u);

    ASSERT_TRUE(sheets().SwitchToSheet(0, false));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(sheets().GetCurrentSheet(), 1);
    ASSERT_EQ(doc.GetPageCount(), 3);
    EXPECT_EQ(doc.GetPage(1)->GetParts().size(), 1u);
    EXPECT_EQ(doc.GetPage(2)->GetParts().size(), 1u);
    // The 0 set in the fixture returns because a record keeps its flags in memory. Going through
    // an archive would turn them all into 1.
    EXPECT_EQ(doc.m_labelPrintFlags, (std::vector<unsigned>{0, 1, 1}));
    EXPECT_EQ(doc.m_nPrintOffsetX, 4);
    // The document's pages are copies, not the record's.
    EXPECT_NE(doc.GetPage(1)->GetParts().front(), sheets().GetSheet(0)->GetPage(1)->GetParts().front());
    // A copied part must point to the page it now sits on, not to the record's page it came from.
    EXPECT_EQ(doc.GetPage(1)->GetParts().front()->GetContainer(), doc.GetPage(1));
}

TEST_F(ChildDocSwitchTest, SwitchingKeepsAModifiedDocumentModified)
{
    doc.SetModifiedFlag(true);
    ASSERT_TRUE(sheets().SwitchToSheet(1, false));
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(ChildDocSwitchTest, SwitchingFollowsTheFixedOrder)
{
    ASSERT_TRUE(sheets().SwitchToSheet(1, false));
    // The views let go of the pages once, when the document's pages are cleared.
    EXPECT_EQ(app.callNames(), std::vector<std::string>{"ClearViewPages"});
    // With two sheets, 2 is one past the last position. A refused switch leaves the current sheet
    // as it is.
    EXPECT_FALSE(sheets().SwitchToSheet(2, false));
    EXPECT_FALSE(sheets().SwitchToSheet(-1, false));
    EXPECT_EQ(sheets().GetCurrentSheet(), 2);
}

TEST_F(ChildDocSwitchTest, ReselectShowsTheCurrentPageIndexOnlyWithALayoutView)
{
    sheets().SetCurrentPageIndex(2);
    // Sheet 0 is already current, so this selects it again. Without a layout view the page index 2
    // stays stored but no page is shown.
    ASSERT_TRUE(sheets().SwitchToSheet(0, true));
    EXPECT_EQ(app.layoutViewPage, nullptr);
    for (const auto& call : app.calls)
        EXPECT_NE(call.name, "SetLayoutViewPage");

    app.layoutView = true;
    ASSERT_TRUE(sheets().SwitchToSheet(0, true));
    EXPECT_EQ(app.layoutViewPage, doc.GetPage(2));
    EXPECT_EQ(doc.GetCurrentPage(), doc.GetPage(2));
}

TEST_F(ChildDocSwitchTest, CaptureDropsTheTrailingValue)
{
    CChildDoc* sheet = sheets().GetSheet(0);
    sheet->m_nTrailingValue = 5;
    sheet->SaveFromDocument();
    EXPECT_EQ(sheet->m_nTrailingValue, 0);
    EXPECT_EQ(sheet->m_nHasBackground, 0);
    EXPECT_EQ(sheet->GetBackground(), nullptr);
}

TEST_F(ChildDocSwitchTest, RebuildingARecordTurnsItTheConfiguredWay)
{
    struct Case
    {
        int labelReverse;
        double firstX; // of the first label after the turn
    };
    // Clockwise the label's left edge comes from the sheet height; counter-clockwise it is its top.
    const Case cases[] = {{0, 2970.0 - (100.0 + 300.0)}, {1, 100.0}};
    for (const Case& c : cases) {
        // The first label has its top at 100 and a height of 300. Clockwise its new x is 2970 -
        // 400 = 2570; with the setting at 1 it is the old top, 100.
        profile().WriteProfileInt("Config", "LabelReverse", c.labelReverse);
        CChildDoc sheet(&doc);
        sheet.m_formData = ThreeLabelForm();
        sheet.m_nOrientation = 0;
        // One flag against three pages makes it visible that rebuilding a record does not resize
        // its flags.
        sheet.m_labelPrintFlags = {0};
        sheet.RebuildPages(true);
        EXPECT_EQ(sheet.GetPageCount(), 3);
        EXPECT_EQ(sheet.m_formData.m_free[0].x, c.firstX) << c.labelReverse;
        EXPECT_EQ(sheet.m_labelPrintFlags, std::vector<unsigned>{0}); // untouched
        EXPECT_EQ(sheet.GetPage(0)->GetOwner(), &doc);
    }
}

TEST_F(ChildDocSwitchTest, StoredRecordsCanBeSwitchedToAfterLoading)
{
    platform::Archive out;
    sheets().GetSheet(0)->Serialize(out);
    auto loaded = std::make_unique<CChildDoc>();
    platform::Archive in(out.bytes());
    loaded->Serialize(in);
    sheets().Insert(2, std::move(loaded), "copy");

    ASSERT_TRUE(sheets().SwitchToSheet(2, false));
    EXPECT_FALSE(doc.IsModified());
    ASSERT_EQ(doc.GetPageCount(), 3);
    EXPECT_EQ(doc.GetPage(1)->GetParts().size(), 1u);
    EXPECT_EQ(doc.m_labelPrintFlags, std::vector<unsigned>(3, 1u));
}

// A sheet switch moves pictures by reference: the switched-back page holds the same picture and
// displayed copy as before, and a picture changed afterwards gets its own copy, leaving the record's.
TEST_F(ChildDocSwitchTest, SwitchingSharesPicturesAndAChangeCopiesThem)
{
    auto* photo = new CKxImageParts;
    ASSERT_TRUE(photo->SetImage(dibtest::MakeDib(9, 7, 24, dibtest::Pattern(24)).release(), nullptr));
    // Starting from the part's own effect keeps its other fields. The changed kind gives the part
    // a displayed copy to follow through the switches.
    IMAGE_EFFECT effect = photo->GetEffect();
    effect.effectKind = 2;
    ASSERT_TRUE(photo->SetAttribute(KXATTR_IMAGE_EFFECT, &effect, nullptr));
    doc.GetPage(0)->AddPart(photo);
    const CDIB* picture = photo->GetDib();
    const CDIB* displayed = photo->GetDisplayedDib();
    ASSERT_NE(displayed, nullptr);

    ASSERT_TRUE(sheets().SwitchToSheet(1, false));
    ASSERT_TRUE(sheets().SwitchToSheet(0, false));
    // The switches cleared the page that held photo and put a copy there, so the part has to be
    // fetched anew. The record kept the picture alive in between.
    auto* back = dynamic_cast<CKxImageParts*>(doc.GetPage(0)->GetParts().front());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetDib(), picture);
    EXPECT_EQ(back->GetDisplayedDib(), displayed);
    auto* stored = dynamic_cast<CKxImageParts*>(sheets().GetSheet(0)->GetPage(0)->GetParts().front());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetImageItem(), back->GetImageItem());
    // One use is the record's part, the other the page's part.
    EXPECT_EQ(back->GetImageItem()->m_useCount, 2);

    effect.effectKind = 11;
    ASSERT_TRUE(back->SetAttribute(KXATTR_IMAGE_EFFECT, &effect, nullptr));
    // The page's part now has a displayed copy of its own. The earlier one is left with the
    // record's part as its single holder, hence the count of 1 below.
    EXPECT_NE(back->GetDisplayedDib(), displayed);
    EXPECT_EQ(stored->GetDisplayedDib(), displayed);
    EXPECT_EQ(displayed->m_refCount, 1);
    EXPECT_EQ(stored->GetEffect().effectKind, 2);
}

} // namespace
