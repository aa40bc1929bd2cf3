// A new paper for the current sheet: which page's contents go where.
#include "document/PondrelDoc.h"

#include "PondrelDocTestSupport.h"
#include "parts/KxBackGround.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace doctest;

// 2 columns by 5 rows of 400 x 250 on A4.
CFormData TwoByFiveForm()
{
    CFormData form = PlainForm();
    form.m_nLayoutKind = FORMLAYOUT_FIXED;
    // Two left edges and five top edges make ten labels. As the two counts differ, a turn changes
    // which label a page stands for.
    form.m_fixed.push_back(Block({100.0, 600.0}, {100.0, 400.0, 700.0, 1000.0, 1300.0}, 400.0, 250.0));
    return form;
}

class ChangePaperTest : public DocumentTest
{
protected:
    // Every page gets a marker part whose left edge tells its page number.
    void Open(const CFormData& form, int oneDesignPerBlock)
    {
        app.sheets.Clear();
        NewDocumentPaper paper{form, 1, oneDesignPerBlock};
        app.newDocumentPaper = &paper;
        ASSERT_TRUE(doc.OnNewDocument());
        app.newDocumentPaper = nullptr;
        for (int i = 0; i < doc.GetPageCount(); ++i)
            doc.GetPage(i)->AddPart(Rect(10.0 * i, 0, 10.0 * i + 5, 5));
    }

    // The marker of each page, -1 for a page without one.
    std::vector<int> Markers() const
    {
        std::vector<int> markers;
        for (int i = 0; i < doc.GetPageCount(); ++i) {
            const std::vector<DPoint> corners = PartCorners(*doc.GetPage(i));
            // A marker at 10 * i gives back i, so a left edge of 70 reads as page 7. This relies
            // on a paper change moving parts between pages without shifting them.
            markers.push_back(corners.empty() ? -1 : static_cast<int>(corners.front().x / 10.0));
        }
        return markers;
    }

    CPondrelDoc doc;
};

TEST_F(ChangePaperTest, TurningALabelGridTransposesThePagesAndTurningBackRestoresThem)
{
    Open(TwoByFiveForm(), 0);
    ASSERT_EQ(doc.GetPageCount(), 10);
    doc.GetPage(3)->SetBackground(new CKxBackGround);
    // Flags and selection are set to values that ChangePaper must reset, so the reset shows below.
    doc.m_labelPrintFlags.assign(10, 0u);
    doc.m_nLabelSelect = 2;

    doc.ChangePaper(TwoByFiveForm(), 0);
    int columns = 0;
    int rows = 0;
    ASSERT_EQ(doc.m_formData.GetLabelCount(&columns, &rows), 10);
    ASSERT_EQ(doc.GetPageCount(), 10);
    std::vector<int> expected(10, -1);
    // With 5 columns and 2 rows after the turn, the old row n / 2 becomes the column and the old
    // column n % 2 the row: page 3 goes to 1 + 1 * 5 = 6.
    for (int n = 0; n < 10; ++n)
        expected[static_cast<std::size_t>(n / rows + (n % rows) * columns)] = n;
    EXPECT_EQ(Markers(), expected);
    EXPECT_NE(Markers(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(doc.m_labelPrintFlags, std::vector<unsigned>(10, 1u));
    EXPECT_EQ(doc.m_nLabelSelect, 0);
    EXPECT_EQ(doc.GetCurrentPage(), doc.GetPage(0));
    EXPECT_EQ(doc.m_nOrientation, 0);

    // The form is the same, but orientation 1 in place of 0 runs the transposition backwards.
    doc.ChangePaper(TwoByFiveForm(), 1);
    EXPECT_EQ(Markers(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(ChangePaperTest, OneDesignPerBlockAndOtherPapersKeepListOrder)
{
    Open(TwoBlockForm(), 1);
    ASSERT_EQ(doc.GetPageCount(), 2);
    // A page stands for a whole block here, so there is no label grid to transpose and page i
    // stays page i.
    doc.ChangePaper(TwoBlockForm(), 0);
    EXPECT_EQ(Markers(), (std::vector<int>{0, 1}));

    // Fewer pages drop the surplus contents; more pages stay empty.
    doc.ChangePaper(PlainForm(), 1);
    EXPECT_EQ(Markers(), std::vector<int>{0});
    // Page 1's contents went with the one-page paper and do not come back.
    doc.ChangePaper(ThreeLabelForm(), 1);
    EXPECT_EQ(Markers(), (std::vector<int>{0, -1, -1}));
}

TEST_F(ChangePaperTest, BackgroundsAreFittedToTheNewPages)
{
    Open(PlainForm(), 1);
    doc.GetPage(0)->SetBackground(new CKxBackGround);
    doc.ChangePaper(PlainForm(1000.0, 1480.0), 1);
    const CKxParts* background = doc.GetPage(0)->GetBackground();
    ASSERT_NE(background, nullptr);
    DRect box;
    // Measuring the stored points shows that the background itself was refitted, not just the
    // sheet size in the form.
    BoundingDRect(&box, background->GetStoredPoints(), background->GetPointCount());
    EXPECT_DOUBLE_EQ(box.right - box.left, 1000.0);
    EXPECT_DOUBLE_EQ(box.bottom - box.top, 1480.0);
}

} // namespace
