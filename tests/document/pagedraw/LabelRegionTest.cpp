#include "document/LabelShape.h"

#include "document/PondrelDoc.h"
#include "document/PondrelDocTestSupport.h"
#include "document/pagedraw/PageDrawTestSupport.h"
#include "model/KxPartsContainer.h"
#include "platform/gdi/Region.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace doctest;
using namespace pagedraw;

class LabelRegionTest : public DocumentTest
{
protected:
    void useForm(const CFormData& form, int oneDesignPerBlock = 0)
    {
        doc.m_formData = form;
        doc.m_nOneDesignPerBlock = oneDesignPerBlock;
        doc.RebuildPages(false);
    }
    void useOneLabel(FORMDATA_FREE label)
    {
        CFormData form = PlainForm(1000.0, 600.0);
        form.m_nLayoutKind = FORMLAYOUT_FREE;
        form.m_free.push_back(label);
        useForm(form);
    }
    // Two labels of 400 x 300 side by side on a 1000 x 600 sheet, touching at sheet x = 500.
    void useTwoLabels(std::uint32_t bleed, int oneDesignPerBlock = 0)
    {
        CFormData form = PlainForm(1000.0, 600.0);
        form.m_nLayoutKind = FORMLAYOUT_FIXED;
        form.m_fixed.push_back(Block({100.0, 500.0}, {150.0}, 400.0, 300.0, bleed));
        useForm(form, oneDesignPerBlock);
    }
    // Whether device pixel (x, y) lies in the clip region of dc; false when dc has no clip.
    bool clipped(int x, int y) const
    {
        platform::Region clip;
        return dc.GetClipRgn(clip) == 1 && clip.PtInRegion(x, y);
    }
    bool hasClip() const
    {
        platform::Region clip;
        return dc.GetClipRgn(clip) == 1;
    }

    PageDrawApp services;
    CPondrelDoc doc;
    platform::RecordingDeviceContext dc{1000, 600};
};

TEST_F(LabelRegionTest, ClipRegionAnswersByModeShapeAndHole)
{
    struct Case
    {
        const char* name;
        int shape;
        int mode;
        double hole;
        bool result;
        bool corner; // (-195, -145) lies in the region
        bool centre;
    };
    const Case cases[] = {
        {"rectangle, mode 1: no clip", LABEL_SHAPE_RECT, 1, 0.0, false, true, true},
        {"ellipse, mode 1", LABEL_SHAPE_ELLIPSE, 1, 0.0, true, false, true},
        {"rounded, mode 1", LABEL_SHAPE_ROUND_RECT, 1, 0.0, true, false, true},
        {"rectangle, mode 2", LABEL_SHAPE_RECT, 2, 0.0, true, true, true},
        {"ellipse, mode 0 clips to the rectangle", LABEL_SHAPE_ELLIPSE, 0, 0.0, true, true, true},
        {"ellipse, mode 3", LABEL_SHAPE_ELLIPSE, 3, 0.0, true, false, true},
        {"rectangle with a hole", LABEL_SHAPE_RECT, 2, 100.0, true, true, false},
        {"circle cut", LABEL_SHAPE_CIRCLE_CUT, 2, 0.0, true, false, true},
    };
    useOneLabel(Label(100.0, 100.0, 400.0, 300.0));
    CentreAt(dc, 500, 300);
    for (const Case& c : cases) {
        platform::Region rgn;
        EXPECT_EQ(doc.CreateLabelClipRegion(dc, rgn, 400, 300, c.shape, 0, c.mode, nullptr, &c.hole),
                  c.result)
            << c.name;
        if (!c.result)
            continue;
        EXPECT_EQ(rgn.PtInRegion(500 - 195, 300 - 145), c.corner) << c.name;
        EXPECT_EQ(rgn.PtInRegion(500, 300), c.centre) << c.name;
        EXPECT_FALSE(rgn.PtInRegion(500 + 201, 300)) << c.name;
    }
}

TEST_F(LabelRegionTest, ShapeRegionsWithMarginsAndHoles)
{
    useOneLabel(Label(100.0, 100.0, 400.0, 300.0));
    CentreAt(dc, 500, 300);

    platform::Region grown;
    EXPECT_TRUE(doc.CreateLabelShapeRegion(dc, grown, 400, 300, LABEL_SHAPE_RECT, 10, nullptr, nullptr));
    RECT box{};
    grown.GetRgnBox(&box);
    EXPECT_EQ(box.left, 500 - 210);
    EXPECT_EQ(box.right, 500 + 210);
    EXPECT_EQ(box.top, 300 - 160);

    // A shape-0 label takes its hole from a first decoration of kind 4 (coordinates from the label's
    // corner), shrunk by the margin.
    FORMDATA_DECO deco{};
    deco.kind = LABEL_DECO_HOLE;
    deco.x1 = 150.0;
    deco.y1 = 100.0;
    deco.x2 = 250.0;
    deco.y2 = 200.0;
    platform::Region withDeco;
    EXPECT_TRUE(doc.CreateLabelShapeRegion(dc, withDeco, 400, 300, LABEL_SHAPE_ELLIPSE, 10, &deco, nullptr));
    EXPECT_FALSE(withDeco.PtInRegion(500, 300));
    EXPECT_TRUE(withDeco.PtInRegion(500 + 45, 300)); // inside the nominal hole, outside the shrunk one
    EXPECT_TRUE(withDeco.PtInRegion(500 + 120, 300));
    EXPECT_FALSE(withDeco.PtInRegion(500 - 195, 300 - 145));
    // Another kind is no hole; another shape ignores it.
    deco.kind = 1;
    platform::Region plainDeco;
    EXPECT_TRUE(doc.CreateLabelShapeRegion(dc, plainDeco, 400, 300, LABEL_SHAPE_ELLIPSE, 0, &deco, nullptr));
    EXPECT_TRUE(plainDeco.PtInRegion(500, 300));

    // The centred hole of a disc, shrunk by the margin.
    const double diameter = 100.0;
    platform::Region disc;
    EXPECT_TRUE(doc.CreateLabelShapeRegion(dc, disc, 300, 300, LABEL_SHAPE_DISC, 10, nullptr, &diameter));
    EXPECT_FALSE(disc.PtInRegion(500, 300));
    EXPECT_TRUE(disc.PtInRegion(500 + 45, 300));
    EXPECT_TRUE(disc.PtInRegion(500 + 155, 300));
    EXPECT_FALSE(disc.PtInRegion(500 + 165, 300));

    // A hole cut out of the middle of a rectangle makes it complex; a hole that misses nothing of the
    // shape would not.
    platform::Region rect;
    EXPECT_TRUE(doc.CreateLabelShapeRegion(dc, rect, 400, 300, LABEL_SHAPE_RECT, 0, nullptr, &diameter));
    EXPECT_EQ(rect.Complexity(), COMPLEXREGION);
}

TEST_F(LabelRegionTest, PlainSheetRegionIsTheSheetOrTheTileBeingPrinted)
{
    useForm(PlainForm(1000.0, 600.0));
    CentreAt(dc, 500, 300);
    platform::Region sheet;
    EXPECT_TRUE(doc.CreateLabelShapeRegion(dc, sheet, 1000, 600, LABEL_SHAPE_RECT, 0, nullptr, nullptr));
    RECT box{};
    sheet.GetRgnBox(&box);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.bottom, 600);

    // Printing tile (column 1, row 0) of a 2 x 2 job: the top-right quarter.
    services.split.enabled = 1;
    services.split.columns = 2;
    services.split.rows = 2;
    services.split.tileColumn = 1;
    services.split.tileRow = 0;
    dc.SetPrinting(true);
    platform::Region tile;
    EXPECT_TRUE(doc.CreateLabelShapeRegion(dc, tile, 1000, 600, LABEL_SHAPE_RECT, 0, nullptr, nullptr));
    tile.GetRgnBox(&box);
    EXPECT_EQ(box.left, 500);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 1000);
    EXPECT_EQ(box.bottom, 300);
    // The clip of a page drawn by itself ignores the tile.
    platform::Region clip;
    EXPECT_TRUE(doc.CreateLabelClipRegion(dc, clip, 1000, 600, LABEL_SHAPE_RECT, 0, 1, nullptr, nullptr));
    clip.GetRgnBox(&box);
    EXPECT_EQ(box.left, 0);
}

TEST_F(LabelRegionTest, LabelClipSelectsTheLabelShapeAndAnswersIt)
{
    FORMDATA_FREE oval = Label(100.0, 100.0, 400.0, 300.0);
    oval.shape = LABEL_SHAPE_ELLIPSE;
    useOneLabel(oval);
    CentreAt(dc, 500, 300);
    int shape = -1;
    doc.SetLabelClip(dc, doc.GetPage(0), &shape, 2);
    EXPECT_EQ(shape, LABEL_SHAPE_ELLIPSE);
    EXPECT_TRUE(clipped(500, 300));
    EXPECT_FALSE(clipped(500 - 195, 300 - 145));

    // A rectangular label in mode 1 is not clipped at all; a plain sheet is clipped to the sheet.
    useOneLabel(Label(100.0, 100.0, 400.0, 300.0));
    dc.SelectClipRgn(nullptr);
    doc.SetLabelClip(dc, doc.GetPage(0), &shape, 1);
    EXPECT_EQ(shape, LABEL_SHAPE_RECT1);
    EXPECT_FALSE(hasClip());
    useForm(PlainForm(800.0, 500.0));
    doc.SetLabelClip(dc, doc.GetPage(0), &shape, 1);
    EXPECT_EQ(shape, LABEL_SHAPE_RECT);
    EXPECT_TRUE(clipped(500 - 399, 300));
    EXPECT_FALSE(clipped(500 - 401, 300));
}

TEST_F(LabelRegionTest, SheetLabelClipTakesOutTheNeighbours)
{
    useTwoLabels(1000); // 10 units of bleed
    CentreAt(dc, 500, 300);
    // Label 0 with its bleed, the neighbour's inside (moved in by a unit) taken out.
    doc.SetSheetLabelClip(dc, doc.GetPage(0), 0, 100.0, 150.0, 400.0, 300.0, LABEL_SHAPE_RECT);
    EXPECT_TRUE(clipped(95, 300));   // left bleed
    EXPECT_TRUE(clipped(500, 300));  // the shared edge
    EXPECT_FALSE(clipped(505, 300)); // inside the neighbour
    EXPECT_TRUE(clipped(505, 145));  // bleed above the neighbour's top
    EXPECT_FALSE(clipped(85, 300));
    EXPECT_EQ(dc.GetWindowOrg().x, 0);

    // Without a label number nothing is taken out.
    dc.SelectClipRgn(nullptr);
    doc.SetSheetLabelClip(dc, doc.GetPage(0), -1, 100.0, 150.0, 400.0, 300.0, LABEL_SHAPE_RECT);
    EXPECT_TRUE(clipped(505, 300));
    EXPECT_FALSE(clipped(515, 300));
}

TEST_F(LabelRegionTest, BleedClipIsSelectedOnlyWhenANeighbourCutsIt)
{
    useTwoLabels(1000);
    CentreAt(dc, 500, 300);
    // With a bleed the neighbour counts at full size with its own bleed.
    doc.SetLabelBleedClip(dc, doc.GetPage(0), 0);
    EXPECT_TRUE(clipped(95, 300));
    EXPECT_TRUE(clipped(485, 300));
    EXPECT_FALSE(clipped(495, 300));

    // Labels far apart cut nothing: no clip is selected.
    CFormData apart = PlainForm(1000.0, 600.0);
    apart.m_nLayoutKind = FORMLAYOUT_FIXED;
    apart.m_fixed.push_back(Block({50.0, 550.0}, {150.0}, 400.0, 300.0, 1000));
    useForm(apart);
    dc.SelectClipRgn(nullptr);
    doc.SetLabelBleedClip(dc, doc.GetPage(0), 0);
    EXPECT_FALSE(hasClip());

    // One design per block: the number counts inside the block's labels.
    useTwoLabels(1000, 1);
    dc.SelectClipRgn(nullptr);
    doc.SetLabelBleedClip(dc, doc.GetPage(0), 1);
    EXPECT_TRUE(clipped(700, 300));
    EXPECT_TRUE(clipped(515, 300));
    EXPECT_FALSE(clipped(505, 300));
    EXPECT_FALSE(clipped(300, 300));
}

TEST_F(LabelRegionTest, AbsurdRecordsFromADamagedFileDrawAndClipWithoutFaults)
{
    FORMDATA_FREE label = Label(1e300, -1e300, 1e300, -1e300, 0xFFFFFFFFu);
    label.shape = LABEL_SHAPE_ELLIPSE;
    label.hole.diameter = 1e308;
    FORMDATA_DECO deco{};
    deco.kind = LABEL_DECO_HOLE;
    deco.x1 = -1e300;
    deco.x2 = 1e300;
    deco.y2 = std::numeric_limits<double>::quiet_NaN();
    label.decos = {deco};
    CFormData form = PlainForm(1000.0, 600.0);
    form.m_nLayoutKind = FORMLAYOUT_FREE;
    form.m_free = {label, Label(100.0, 100.0, 400.0, 300.0)};
    for (const int shape : {LABEL_SHAPE_ELLIPSE, LABEL_SHAPE_CIRCLE_CUT}) {
        form.m_free[0].shape = shape;
        useForm(form);
        CentreAt(dc, 500, 300);
        CKxPartsContainer* page = doc.GetPage(0);
        const DPoint position{1e300, 1e300};
        const DPoint size{1e300, -1e300};
        doc.DrawPageContents(dc, page, 0, nullptr, &position, &size, -3);
        doc.DrawLabelFrameAndGuides(dc, page, true);
        doc.SetSheetLabelClip(dc, page, 0, 1e300, -1e300, 1e300, 1e300, shape);
        doc.SetSheetLabelClip(dc, doc.GetPage(1), 1, 100.0, 100.0, 400.0, 300.0, shape);
        doc.SetLabelBleedClip(dc, page, 0);
        doc.SetLabelBleedClip(dc, doc.GetPage(1), 1);
        int clipShape = 0;
        doc.SetLabelClip(dc, page, &clipShape, 2);
        EXPECT_EQ(clipShape, shape);
        dc.SelectClipRgn(nullptr);
    }
    for (const int shape :
         {LABEL_SHAPE_ELLIPSE, LABEL_SHAPE_ROUND_RECT, LABEL_SHAPE_CIRCLE_CUT, LABEL_SHAPE_RECT})
        doc.DrawLabelShape(dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX, shape, 3, nullptr);
}

} // namespace

// A sheet of 10 x 6 rounded labels of 80 x 80 with a bleed that reaches over the next label into the
// one after it: each label's clip keeps out every label its bleed reaches, near or two away, and
// stays inside the clip the device had.
TEST_F(LabelRegionTest, ManyLabelsNeverPaintOverAnyNeighbourTheirBleedReaches)
{
    CFormData form = PlainForm(1000.0, 600.0);
    form.m_nLayoutKind = FORMLAYOUT_FIXED;
    std::vector<double> columns;
    for (int c = 0; c < 10; ++c)
        columns.push_back(10.0 + 90.0 * c);
    form.m_fixed.push_back(Block(columns, {10.0, 110.0, 210.0, 310.0, 410.0, 510.0}, 80.0, 80.0, 12000));
    form.m_fixed.back().shape = LABEL_SHAPE_ROUND_RECT;
    useForm(form);
    CentreAt(dc, 500, 300);
    // Label 23: row 2, column 3, at 280..360 x 210..290, its bleed 120 units around it.
    const struct
    {
        int x, y;
        bool in;
    } points[] = {
        {320, 250, true},  {365, 250, true},  {320, 200, true},  {180, 250, true},  // own and the gaps
        {410, 250, false}, {230, 250, false}, {320, 150, false}, {320, 350, false}, // next labels
        {230, 150, false}, {410, 350, false},                                       // diagonal ones
        {460, 250, true},  {465, 250, false}, {170, 250, false}, {320, 95, true},   // two away
    };
    auto check = [&](const char* what) {
        for (const auto& p : points) {
            SCOPED_TRACE(testing::Message() << what << " " << p.x << "," << p.y);
            EXPECT_EQ(clipped(p.x, p.y), p.in);
        }
    };
    dc.SelectClipRgn(nullptr);
    doc.SetSheetLabelClip(dc, doc.GetPage(23), 23, 280.0, 210.0, 80.0, 80.0, LABEL_SHAPE_ROUND_RECT);
    check("sheet clip");

    // Under a clip of the left part of the device the label's clip ends inside it.
    platform::Region left;
    left.CreateRectRgn(0, 0, 340, 600);
    dc.SelectClipRgn(&left);
    doc.SetSheetLabelClip(dc, doc.GetPage(23), 23, 280.0, 210.0, 80.0, 80.0, LABEL_SHAPE_ROUND_RECT);
    EXPECT_TRUE(clipped(320, 250));
    EXPECT_FALSE(clipped(345, 250));
    EXPECT_FALSE(clipped(230, 250));
    EXPECT_FALSE(clipped(170, 250));
    EXPECT_TRUE(clipped(185, 250));
}

// A free label far away whose own bleed reaches a label is taken out of that label's clips.
TEST_F(LabelRegionTest, AFarLabelWhoseBleedReachesALabelIsTakenOut)
{
    CFormData form = PlainForm(1000.0, 600.0);
    form.m_nLayoutKind = FORMLAYOUT_FREE;
    form.m_free = {Label(100.0, 100.0, 100.0, 100.0), Label(400.0, 100.0, 100.0, 100.0, 25000)};
    useForm(form);
    CentreAt(dc, 500, 300);
    for (bool bleedClip : {false, true}) {
        SCOPED_TRACE(bleedClip ? "bleed clip" : "sheet clip");
        dc.SelectClipRgn(nullptr);
        if (bleedClip)
            doc.SetLabelBleedClip(dc, doc.GetPage(0), 0);
        else
            doc.SetSheetLabelClip(dc, doc.GetPage(0), 0, 100.0, 100.0, 100.0, 100.0, LABEL_SHAPE_RECT);
        EXPECT_TRUE(clipped(125, 150));
        EXPECT_FALSE(clipped(175, 150));
        // Within a clip of the device's top half.
        platform::Region top;
        top.CreateRectRgn(0, 0, 1000, 140);
        dc.SelectClipRgn(&top);
        if (bleedClip)
            doc.SetLabelBleedClip(dc, doc.GetPage(0), 0);
        else
            doc.SetSheetLabelClip(dc, doc.GetPage(0), 0, 100.0, 100.0, 100.0, 100.0, LABEL_SHAPE_RECT);
        EXPECT_TRUE(clipped(125, 120));
        EXPECT_FALSE(clipped(125, 160));
        EXPECT_FALSE(clipped(175, 120));
    }
}
