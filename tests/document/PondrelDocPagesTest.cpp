/*
 * Checks how a CPondrelDoc divides its form into pages and how points, label numbers and pages map
 * to one another, along with page sizes, page copying and the drawing origin. Cases load a form
 * through useForm, which rebuilds the pages, and then query doc. A plain form has one page, a free
 * form one per label, and a fixed form one per block or, with m_nOneDesignPerBlock at 0, one per
 * label. Form and pages are separate state: changing m_formData without a rebuild puts them out of
 * step, which two cases use to provoke exceptions. Points are measured from the paper's centre,
 * with y growing downwards.
 */
#include "document/PondrelDoc.h"

#include "PondrelDocTestSupport.h"
#include "platform/gdi/DeviceContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

using namespace doctest;

class PondrelDocPagesTest : public DocumentTest
{
protected:
    // The document gets its own copy of the form, so a rebuild that turns it or rewrites its kind
    // leaves the caller's form unchanged. The fields are set before RebuildPages because the pages
    // are derived from them.
    void useForm(const CFormData& form, int oneDesignPerBlock = 1, int orientation = 1, bool turn = false)
    {
        doc.m_formData = form;
        doc.m_nOneDesignPerBlock = oneDesignPerBlock;
        doc.m_nOrientation = orientation;
        doc.RebuildPages(turn);
    }

    // As a member of the derived fixture, doc is built after DocumentTest and destroyed before it,
    // so the base part exists for the document's whole life.
    CPondrelDoc doc;
};

TEST_F(PondrelDocPagesTest, RebuildMakesOnePagePerBlockLabelOrRecord)
{
    struct Case
    {
        const char* name;
        CFormData form;
        int oneDesignPerBlock;
        int pages;
        int labels;
    };
    CFormData strange = PlainForm();
    strange.m_nLayoutKind = 7;
    const Case cases[] = {
        {"plain", PlainForm(), 1, 1, 1},
        {"unknown kind", strange, 1, 1, 1},
        {"fixed per block", TwoBlockForm(), 1, 2, 8},
        {"fixed per label", TwoBlockForm(), 0, 8, 8},
        {"free", ThreeLabelForm(), 1, 3, 3},
        {"free per label", ThreeLabelForm(), 0, 3, 3},
    };
    for (const Case& c : cases) {
        useForm(c.form, c.oneDesignPerBlock);
        EXPECT_EQ(doc.GetPageCount(), c.pages) << c.name;
        // Print flags follow labels, not pages: the fixed form with one design per block has 2
        // pages but 8 flags.
        EXPECT_EQ(doc.m_labelPrintFlags, std::vector<unsigned>(static_cast<std::size_t>(c.labels), 1u))
            << c.name;
        EXPECT_EQ(doc.GetCurrentPage(), doc.GetPage(0)) << c.name;
        // This gets the caller's form, whose kind may still be 7, so PageCountOfForm must handle
        // an unknown kind without relying on a rebuild to replace it.
        EXPECT_EQ(PageCountOfForm(c.form, c.oneDesignPerBlock), c.pages) << c.name;
        for (int i = 0; i < doc.GetPageCount(); ++i)
            EXPECT_EQ(doc.GetPage(i)->GetOwner(), &doc) << c.name;
    }
    // The last table case left a free form, whose kind a rebuild keeps. An unknown kind, in
    // contrast, is rewritten to plain in the document itself.
    EXPECT_EQ(doc.m_formData.m_nLayoutKind, FORMLAYOUT_FREE);
    useForm(strange);
    EXPECT_EQ(doc.m_formData.m_nLayoutKind, FORMLAYOUT_PLAIN);
}

TEST_F(PondrelDocPagesTest, RebuildTurnsTheFormOnlyWhenAskedInOrientationZero)
{
    useForm(TwoBlockForm(), 1, 0, false);
    EXPECT_EQ(doc.m_formData.m_dSheetWidth, kPaperWidth);

    useForm(TwoBlockForm(), 1, 1, true);
    EXPECT_EQ(doc.m_formData.m_dSheetWidth, kPaperWidth);

    // Both conditions hold here: orientation 0 and a requested turn. The form is supplied afresh,
    // so exactly one turn is applied.
    useForm(TwoBlockForm(), 1, 0, true);
    EXPECT_EQ(doc.m_formData.m_dSheetWidth, kPaperHeight);
    EXPECT_EQ(doc.m_formData.m_dSheetHeight, kPaperWidth);
    // Clockwise: the first block's rows become its columns.
    EXPECT_EQ(doc.m_formData.m_fixed[0].horzPos.size(), 3u);
    // The label was 400 wide and 250 high, so after a quarter turn its old height is its width.
    EXPECT_EQ(doc.m_formData.m_fixed[0].width, 250.0);
    EXPECT_EQ(doc.GetPageCount(), 2);
}

TEST_F(PondrelDocPagesTest, ClearPagesForgetsTheCurrentPageAndTellsTheViews)
{
    useForm(ThreeLabelForm());
    app.calls.clear();
    doc.ClearPages();
    EXPECT_EQ(doc.GetPageCount(), 0);
    EXPECT_EQ(doc.GetCurrentPage(), nullptr);
    EXPECT_EQ(app.callNames(), std::vector<std::string>{"ClearViewPages"});

    // Without a main window no view is told. This second call also shows that clearing a document
    // that has no pages is allowed.
    app.mainWindow = false;
    app.calls.clear();
    doc.ClearPages();
    EXPECT_TRUE(app.calls.empty());
}

// Paper centre at (1050, 1485): the first block's first label spans x -950..-550, y -1385..-1135.
struct HitCase
{
    const char* name;
    double x;
    double y;
    std::optional<int> label; // none: a miss
    int page;                 // page position on a hit
};

TEST_F(PondrelDocPagesTest, FixedHitTestsAreHalfOpenAndFollowTheLabelOrder)
{
    // Labels are numbered row by row within a block and then on into the next block. The first
    // block has three rows of two, so its third row, second column is 2 * 2 + 1 = 5, and the
    // second block starts at 6. Left and top edges belong to a label, right and bottom edges do
    // not.
    const HitCase perBlock[] = {
        {"top-left corner", -950.0, -1385.0, 0, 0},
        {"second column", -400.0, -1300.0, 1, 0},
        {"third row second column", -100.0, -700.0, 5, 0},
        {"second block first label", 200.0, -1300.0, 6, 1},
        {"second block second row", 200.0, -900.0, 7, 1},
        {"right edge", -550.0, -1300.0, std::nullopt, 0},
        {"bottom edge", -900.0, -1135.0, std::nullopt, 0},
        {"just inside the right edge", -550.000001, -1300.0, 0, 0},
        {"between labels", -500.0, -1300.0, std::nullopt, 0},
        {"off the paper", 5000.0, 5000.0, std::nullopt, 0},
    };
    for (int mode : {1, 0}) {
        useForm(TwoBlockForm(), mode);
        for (const HitCase& c : perBlock) {
            // A value no label can have: after a miss it must still be there, since HitTestPage
            // writes the label number on a hit alone.
            int label = -42;
            const DPoint pt{c.x, c.y};
            CKxPartsContainer* page = doc.HitTestPage(&pt, &label);
            if (!c.label) {
                EXPECT_EQ(page, nullptr) << c.name;
                EXPECT_EQ(label, -42) << c.name;
                continue;
            }
            EXPECT_EQ(label, *c.label) << c.name;
            // The label number is the same in both modes, but the page is not: label 7 lies on
            // page 1 when a page serves a block and on page 7 when it serves one label.
            EXPECT_EQ(page, doc.GetPage(mode == 1 ? c.page : *c.label)) << c.name << " mode " << mode;
        }
    }
}

TEST_F(PondrelDocPagesTest, FreeAndPlainHitTests)
{
    useForm(ThreeLabelForm());
    // The first label starts at x -950 and is 500 wide, so -450 is already outside. The second
    // starts at y -1385 and is 300 high, so -1085 is outside too.
    const HitCase cases[] = {
        {"first", -950.0, -1385.0, 0, 0},
        {"second", -350.0, -1385.0, 1, 1},
        {"third", -151.0, -600.0, 2, 2},
        {"first right edge (bleed is not hit)", -450.0, -1300.0, std::nullopt, 0},
        {"second bottom edge", -300.0, -1085.0, std::nullopt, 0},
    };
    for (const HitCase& c : cases) {
        int label = -42;
        const DPoint pt{c.x, c.y};
        CKxPartsContainer* page = doc.HitTestPage(&pt, &label);
        EXPECT_EQ(page, c.label ? doc.GetPage(c.page) : nullptr) << c.name;
        EXPECT_EQ(label, c.label.value_or(-42)) << c.name;
    }

    useForm(PlainForm());
    // A plain form has no label rectangles to miss, so even a point far off the paper gives page 0
    // and label 0.
    for (const DPoint pt : {DPoint{0.0, 0.0}, DPoint{99999.0, -99999.0}}) {
        int label = -42;
        EXPECT_EQ(doc.HitTestPage(&pt, &label), doc.GetPage(0));
        EXPECT_EQ(label, 0);
    }
    int label = -42;
    useForm(ThreeLabelForm());
    // A null point gives the first page and label 0, even on a form where a real point can miss.
    EXPECT_EQ(doc.HitTestPage(nullptr, &label), doc.GetPage(0));
    EXPECT_EQ(label, 0);
}

TEST_F(PondrelDocPagesTest, HitTestNeedingAMissingPageThrows)
{
    useForm(ThreeLabelForm());
    // The added label has no page, because the pages are not rebuilt. Measured from the centre it
    // spans x 1500 - 1050 = 450 to 550 and y 2000 - 1485 = 515 to 615, so the point below falls
    // inside it and the lookup asks for page 3 of 3, counted from 0.
    doc.m_formData.m_free.push_back(Label(1500.0, 2000.0, 100.0, 100.0));
    const DPoint pt{500.0, 550.0};
    EXPECT_THROW(doc.HitTestPage(&pt, nullptr), std::out_of_range);
}

TEST_F(PondrelDocPagesTest, SelectPageFindsThePageOfALabel)
{
    struct Case
    {
        CFormData form;
        int oneDesignPerBlock;
        int label;
        int page; // -1: none
    };
    // Label 5 is the last of the first block and shares page 0, label 6 opens page 1, and 8 is one
    // past the end. The plain form ignores the number, so label 4 still gives page 0.
    const Case cases[] = {
        {TwoBlockForm(), 1, 0, 0},  {TwoBlockForm(), 1, 5, 0},   {TwoBlockForm(), 1, 6, 1},
        {TwoBlockForm(), 1, 8, -1}, {TwoBlockForm(), 1, -1, -1}, {TwoBlockForm(), 0, 7, 7},
        {TwoBlockForm(), 0, 8, -1}, {ThreeLabelForm(), 1, 2, 2}, {ThreeLabelForm(), 1, 3, -1},
        {PlainForm(), 1, 0, 0},     {PlainForm(), 1, 4, 0},
    };
    for (const Case& c : cases) {
        useForm(c.form, c.oneDesignPerBlock);
        CKxPartsContainer* page = doc.SelectPage(c.label);
        EXPECT_EQ(page, doc.GetPage(c.page)) << c.label;
        // A rebuild makes page 0 current, so for a label without a page SelectPage must actively
        // clear the current page instead of leaving the old one.
        EXPECT_EQ(doc.GetCurrentPage(), page);
    }
}

TEST_F(PondrelDocPagesTest, LabelRecordsOfPages)
{
    useForm(TwoBlockForm(), 1);
    EXPECT_EQ(doc.GetFixedLabelRecord(doc.GetPage(1)), &doc.m_formData.m_fixed[1]);
    // This container is not one of the document's pages. On a fixed form with pages, the lookup
    // then falls back to the first block.
    CKxPartsContainer stranger;
    EXPECT_EQ(doc.GetFixedLabelRecord(&stranger), &doc.m_formData.m_fixed[0]);
    EXPECT_EQ(doc.GetFreeLabelRecord(doc.GetPage(1)), nullptr);

    useForm(TwoBlockForm(), 0);
    // With one page per label, page 5 is the last of the six labels in block 0 and page 6 the
    // first in block 1.
    EXPECT_EQ(doc.GetFixedLabelRecord(doc.GetPage(5)), &doc.m_formData.m_fixed[0]);
    EXPECT_EQ(doc.GetFixedLabelRecord(doc.GetPage(6)), &doc.m_formData.m_fixed[1]);

    useForm(ThreeLabelForm());
    EXPECT_EQ(doc.GetFreeLabelRecord(doc.GetPage(2)), &doc.m_formData.m_free[2]);
    // Removing the record without a rebuild leaves page 2 with no label behind it, and the lookup
    // throws rather than reading past the end.
    doc.m_formData.m_free.pop_back();
    EXPECT_THROW(doc.GetFreeLabelRecord(doc.GetPage(2)), std::out_of_range);

    // A free form is loaded and no pages are left, so the fallback to a first record does not
    // apply and both lookups give null.
    doc.ClearPages();
    EXPECT_EQ(doc.GetFreeLabelRecord(&stranger), nullptr);
    EXPECT_EQ(doc.GetFixedLabelRecord(&stranger), nullptr);
}

TEST_F(PondrelDocPagesTest, PageSizeGrowsByTwiceTheBleed)
{
    struct Case
    {
        std::uint32_t bleed;
        double grow;
    };
    // Twice the bleed is kept in 32 unsigned bits, so 0x80000032 grows by 100 / 100.
    const Case cases[] = {{0, 0.0}, {150, 3.0}, {155, 3.1}, {0x80000032u, 1.0}};
    for (const Case& c : cases) {
        // Bleed counts in hundredths of the size unit and is added on both sides: 155 gives 310 /
        // 100 = 3.1, so a page 500 wide becomes 503.1.
        CFormData free = ThreeLabelForm();
        free.m_free[1].bleed = c.bleed;
        useForm(free);
        DPoint size;
        doc.GetPageSize(&size, doc.GetPage(1));
        EXPECT_DOUBLE_EQ(size.x, 500.0 + c.grow) << c.bleed;
        EXPECT_DOUBLE_EQ(size.y, 300.0 + c.grow) << c.bleed;

        CFormData fixed = TwoBlockForm();
        fixed.m_fixed[1].bleed = c.bleed;
        // With one page per label, page 7 is the second label of block 1 and takes its bleed from
        // that block's record.
        useForm(fixed, 0);
        doc.GetPageSize(&size, doc.GetPage(7));
        EXPECT_DOUBLE_EQ(size.x, 500.0 + c.grow) << c.bleed;
        EXPECT_DOUBLE_EQ(size.y, 300.0 + c.grow) << c.bleed;
    }

    DPoint size;
    useForm(ThreeLabelForm());
    // Without a page the size is that of the whole paper, even on a form made of labels.
    doc.GetPageSize(&size, nullptr);
    EXPECT_EQ(size.x, kPaperWidth);
    useForm(PlainForm(1000.0, 1480.0));
    doc.GetPageSize(&size, doc.GetPage(0));
    EXPECT_EQ(size.x, 1000.0);
    EXPECT_EQ(size.y, 1480.0);
}

TEST_F(PondrelDocPagesTest, PaperSizeSwapsOnlyWhenTurnedAndAsked)
{
    CFormData form = PlainForm();
    form.m_dOffsetX = 12.5;
    form.m_dOffsetY = -3.0;
    // No turn is requested, so the form keeps its upright size in orientation 0 and any swap seen
    // below comes from GetPaperSize.
    useForm(form, 1, 0);
    DPoint size;
    doc.GetPaperSize(&size, true);
    EXPECT_EQ(size.x, kPaperHeight);
    EXPECT_EQ(size.y, kPaperWidth);
    doc.GetPaperSize(&size, false);
    EXPECT_EQ(size.x, kPaperWidth);
    DRect rect;
    doc.GetPaperRect(&rect);
    // The rectangle is not swapped, although the orientation is still 0. It reaches half of 2100
    // and half of 2970 to either side of the centre.
    EXPECT_TRUE(rect.IsEqual(DRect{-1050.0, -1485.0, 1050.0, 1485.0}));
    doc.m_nOrientation = 1;
    doc.GetPaperSize(&size, true);
    EXPECT_EQ(size.x, kPaperWidth);
    DPoint offset;
    doc.GetPrintOffset(&offset);
    EXPECT_TRUE(offset.IsEqual(12.5, -3.0));
}

TEST_F(PondrelDocPagesTest, CopyPageMarksTheDocumentModifiedOnlyWhenPartsMove)
{
    struct Case
    {
        bool dstHasParts;
        bool srcHasParts;
        bool modified;
    };
    const Case cases[] = {
        {false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
    for (const Case& c : cases) {
        CKxPartsContainer dst(&doc);
        CKxPartsContainer src(&doc);
        if (c.dstHasParts)
            dst.AddPart(Rect(0, 0, 10, 10));
        if (c.srcHasParts)
            src.AddPart(Rect(20, 20, 30, 30));
        // The previous case may have left the flag set, so it is cleared before the call.
        doc.SetModifiedFlag(false);
        doc.CopyPage(&dst, &src);
        // Emptying a page that had parts counts as a change too, so two empty pages are the one
        // combination that leaves the flag alone.
        EXPECT_EQ(doc.IsModified(), c.modified) << c.dstHasParts << c.srcHasParts;
        EXPECT_EQ(dst.GetParts().size(), src.GetParts().size());
    }
}

TEST_F(PondrelDocPagesTest, CopyPageCopiesBackgroundAndZOrderButNotSelection)
{
    CKxPartsContainer src(&doc);
    src.SetBackground(Rect(-100, -100, 100, 100));
    src.AddPart(Rect(0, 0, 10, 10)); // back
    src.AddPart(Rect(1, 1, 11, 11));
    src.AddPart(Rect(2, 2, 12, 12)); // front
    // The source gets a selection and an edit part so that the checks at the end can show that
    // neither is carried over.
    src.Select(src.GetParts().front(), false);
    src.SetEditPart(src.GetParts().front());

    CKxPartsContainer dst(&doc);
    // The target starts with its own background and part. Both must be replaced, which is why
    // three parts are expected below and not four.
    dst.SetBackground(Rect(-5, -5, 5, 5));
    dst.AddPart(Rect(50, 50, 60, 60));
    doc.CopyPage(&dst, &src);

    ASSERT_TRUE(dst.HasBackground());
    EXPECT_NE(dst.GetBackground(), src.GetBackground());
    DPoint quad[4];
    dst.GetBackground()->GetQuad(quad, 0.0);
    EXPECT_TRUE(quad[0].IsEqual(-100.0, -100.0));
    const std::vector<DPoint> copied = PartCorners(dst);
    ASSERT_EQ(copied.size(), 3u);
    // AddPart puts the newest part first, so the list runs from front to back, starting with the
    // part at 2, 2. A copy that simply added the parts in list order would reverse them.
    EXPECT_TRUE(copied[0].IsEqual(2.0, 2.0));
    EXPECT_TRUE(copied[2].IsEqual(0.0, 0.0));
    // The copies must be objects of their own that belong to the target. A shared pointer would
    // place one part on two pages.
    for (CKxParts* part : dst.GetParts()) {
        EXPECT_EQ(part->GetContainer(), &dst);
        EXPECT_EQ(std::count(src.GetParts().begin(), src.GetParts().end(), part), 0);
    }
    EXPECT_TRUE(dst.GetSelection().empty());
    EXPECT_EQ(dst.GetEditPart(), nullptr);

    // A page without a background loses the one of the target.
    CKxPartsContainer bare(&doc);
    doc.CopyPage(&dst, &bare);
    EXPECT_FALSE(dst.HasBackground());
    EXPECT_TRUE(dst.GetParts().empty());
}

TEST_F(PondrelDocPagesTest, FitBackgroundsToPagesCentresEachBackgroundOnItsOwnPage)
{
    // Label 1 of the free form grows by its bleed, so each page gets its own size.
    CFormData free = ThreeLabelForm();
    free.m_free[1].bleed = 150;
    useForm(free);
    // One background starts off centre and the other centred but too small, so fitting has to both
    // move and resize.
    doc.GetPage(0)->SetBackground(Rect(0, 0, 10, 10));
    doc.GetPage(1)->SetBackground(Rect(-7, -7, 7, 7));
    doc.FitBackgroundsToPages();
    for (int index : {0, 1}) {
        DPoint size;
        doc.GetPageSize(&size, doc.GetPage(index));
        DPoint quad[4];
        doc.GetPage(index)->GetBackground()->GetQuad(quad, 0.0);
        // Corners 0 and 2 lie opposite each other, so together they fix position and size. Page 1
        // measures 500 + 3 by 300 + 3, which puts its corners at -251.5, -151.5 and 251.5, 151.5.
        EXPECT_TRUE(quad[0].IsEqual(-size.x / 2, -size.y / 2)) << index;
        EXPECT_TRUE(quad[2].IsEqual(size.x / 2, size.y / 2)) << index;
    }
    EXPECT_FALSE(doc.GetPage(2)->HasBackground());
}

TEST_F(PondrelDocPagesTest, MoveOriginToLabelTruncatesTowardZero)
{
    platform::DeviceContext dc;
    DRect paper;
    useForm(PlainForm());
    doc.GetPaperRect(&paper);
    // The label's position counts from the paper's top-left corner, and half its size is added to
    // reach its centre.
    CPondrelDoc::MoveOriginToLabel(dc, POINT{10, 20}, paper, DPoint{100.0, 100.0}, DPoint{401.0, 251.0});
    // -1050 + 100 + 200.5 = -749.5 and -1485 + 100 + 125.5 = -1259.5, truncated to -749 and -1259.
    const POINT origin = dc.GetWindowOrg();
    // The truncated centre is subtracted from the given point: 10 - (-749) = 759. Drawing at 0
    // then lands where -749 did with the origin at 10. Rounding down would give 760 instead.
    EXPECT_EQ(origin.x, 10 + 749);
    EXPECT_EQ(origin.y, 20 + 1259);
    // The negative value separates truncation from rounding down, which would give -2. The
    // positive one rules out rounding to the nearest, which would give 3.
    const POINT p = TruncDPointToPoint(DPoint{-1.9, 2.9});
    EXPECT_EQ(p.x, -1);
    EXPECT_EQ(p.y, 2);
}

} // namespace
