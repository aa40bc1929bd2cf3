// The crop layout's label areas and preview geometry.
#include "document/DibKirinuki.h"
#include "forms/FormData.h"
#include "forms/FormRecords.h"
#include "records/ImageEffect.h"

#include <gtest/gtest.h>

namespace {

// Edges are compared without normalising, so a turned-over rectangle differs from its upright
// form.
bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

FORMDATA_FIXED Label(std::uint32_t bleed)
{
    FORMDATA_FIXED fixed{};
    fixed.shape = 3;
    fixed.width = 500;
    fixed.height = 300;
    fixed.bleed = bleed;
    FORMDATA_DECO deco{};
    deco.kind = 3;
    deco.x1 = 10;
    deco.y1 = 10;
    deco.x2 = 110;
    deco.y2 = 60;
    fixed.decos.push_back(deco);
    return fixed;
}

} // namespace

TEST(DibKirinuki, APlainA4SheetAtFullSizeIsCentredInThePictureBox)
{
    CFormData form;
    IMAGE_EFFECT effect{};
    effect.clipWidthPct = effect.clipHeightPct = 100;
    CDibKirinuki layout;
    layout.m_pEffect = &effect;
    layout.LoadLayoutAreas(form, nullptr, nullptr);
    RECT bounds{};
    ASSERT_TRUE(layout.GetAreaBounds(&bounds));
    EXPECT_TRUE(Same(bounds, RECT{-1050, -1485, 1050, 1485}));
    // A margin of 10 on each side leaves a box of 400. The frame's width is 400 * 2100 / 2970 =
    // 282.8, rounded to 283, and starts at 210 - 141 = 69.
    layout.LayoutPreview(RECT{0, 0, 420, 420});
    EXPECT_TRUE(Same(layout.m_areaBox, RECT{10, 10, 410, 410}));
    // 2100 : 2970 in a 400 x 400 box: 283 x 400, touching top and bottom.
    EXPECT_TRUE(Same(layout.m_cropFrame, RECT{69, 10, 352, 410}));
    EXPECT_TRUE(Same(layout.m_fullFrame, layout.m_cropFrame));
}

TEST(DibKirinuki, ABleedGrowsTheLabelAndMovesItsDecorationsInward)
{
    CFormData form;
    for (std::uint32_t bleed : {0u, 150u}) {
        const FORMDATA_FIXED fixed = Label(bleed);
        CDibKirinuki layout;
        layout.LoadLayoutAreas(form, &fixed, nullptr);
        ASSERT_EQ(layout.GetAreas().size(), 2u);
        // The bleed is in hundredths of the label's units and the division truncates, so 150 gives
        // 1.
        const int b = static_cast<int>(bleed / 100);
        EXPECT_TRUE(Same(layout.GetAreas()[0].rect, RECT{-250 - b, -150 - b, 250 + b, 150 + b})) << bleed;
        // The decoration is measured from the label's top left corner: -250 + 10 = -240 and -150 +
        // 10 = -140. With b = 1 its edges become -239, -139, -141 and -91, one unit in on each
        // side.
        EXPECT_TRUE(Same(layout.GetAreas()[1].rect, RECT{-240 + b, -140 + b, -140 - b, -90 - b})) << bleed;
    }
}

TEST(DibKirinuki, ALineDecorationLeavesTheBoundsAndAHoleComesAfterTheLabel)
{
    CFormData form;
    FORMDATA_FIXED fixed = Label(0);
    fixed.decos[0].kind = 6;
    // Counted as an area, this would reach left to -250 - 400 = -650. The bounds below still end
    // at -250.
    fixed.decos[0].x1 = -400;
    fixed.hole.diameter = 100;
    CDibKirinuki layout;
    layout.LoadLayoutAreas(form, &fixed, nullptr);
    // The label comes first, then the hole, then the line. A diameter of 100 gives the hole 50 on
    // each side of the centre.
    ASSERT_EQ(layout.GetAreas().size(), 3u);
    EXPECT_EQ(layout.GetAreas()[1].kind, 0);
    EXPECT_TRUE(Same(layout.GetAreas()[1].rect, RECT{-50, -50, 50, 50}));
    RECT bounds{};
    ASSERT_TRUE(layout.GetAreaBounds(&bounds));
    EXPECT_TRUE(Same(bounds, RECT{-250, -150, 250, 150}));
}

TEST(DibKirinuki, TheRegionIsTheFirstAreasRectangle)
{
    CDibKirinuki layout;
    layout.AddArea(0, RECT{-100, -100, 100, 100});
    layout.AddArea(4, RECT{-20, -20, 20, 20});
    layout.m_areaBox = RECT{0, 0, 200, 200};
    RECT region{}, last{};
    const RECT bounds{-100, -100, 100, 100};
    // The scale is 1 here, so mapping adds 100 to each coordinate. The region covers the first
    // area, while last receives the final one: -20 becomes 80 and 20 becomes 120.
    ASSERT_TRUE(layout.MakeAreaRegion(&region, RECT{0, 0, 200, 200}, bounds, &last));
    EXPECT_TRUE(Same(region, RECT{0, 0, 200, 200}));
    EXPECT_TRUE(Same(last, RECT{80, 80, 120, 120}));
}

TEST(DibKirinuki, GeometryHelpers)
{
    // FitAspectRect leaves the result at the box's top left corner, whereas CenterFitRect below
    // splits the spare room.
    EXPECT_TRUE(Same(FitAspectRect(RECT{0, 0, 200, 100}, RECT{0, 0, 100, 100}), RECT{0, 0, 100, 50}));
    EXPECT_TRUE(Same(FitAspectRect(RECT{0, 0, 100, 300}, RECT{0, 0, 100, 100}), RECT{0, 0, 33, 100}));
    const SIZE kept = FitSizeInside(100, 100, 50, 40);
    EXPECT_EQ(kept.cx, 50);
    EXPECT_EQ(kept.cy, 40);
    const SIZE shrunk = FitSizeInside(100, 100, 400, 200);
    EXPECT_EQ(shrunk.cx, 100);
    EXPECT_EQ(shrunk.cy, 50);
    EXPECT_TRUE(Same(CenterFitRect(RECT{0, 0, 100, 100}, 400, 200), RECT{0, 25, 100, 75}));
    // The margin of 10 leaves 100 x 100 and the picture takes 100 x 50, so its top is at 10 + 25 =
    // 35.
    EXPECT_TRUE(Same(GetImageBox(RECT{0, 0, 120, 120}, SIZE{200, 100}), RECT{10, 35, 110, 85}));
}

// Handles 0-7 of the frame (100, 100, 200, 160) dragged to chosen points inside a preview of
// (0, 0, 300, 250): each result worked out by hand from the sizing rules (round = add 0.5, truncate).
TEST(DibKirinuki, SizingByEachHandleKeepsTheAspectAndTurnsOver)
{
    struct Case
    {
        // Handles run clockwise from the top left corner, even ones on corners and odd ones on
        // edges. An edge handle uses one coordinate and scales the other side along: handle 5 at y
        // 190 gives 90 / 60 = 1.5, so the width becomes 150.
        int handle;
        POINT point;
        RECT expected;
    };
    // u and v are the new width and height as fractions of the old 100 x 60, measured from the
    // fixed corner, and the smaller signed one sets both sides. Turned over, u is -0.6 and v is
    // -0.667, so v gives 66.7 x 40. The signed size is what gets rounded: -66.7 + 0.5 is cut to
    // -66, hence 266 and not 267.
    const Case cases[] = {
        {0, {150, 140}, {167, 140, 200, 160}}, // u 0.5 > v 1/3: the left edge follows v
        {0, {170, 110}, {170, 142, 200, 160}}, // u 0.3 < v 5/6: the top edge follows u
        {0, {260, 200}, {200, 160, 266, 200}}, // past the bottom-right corner: turned over
        {1, {999, 130}, {100, 130, 150, 160}}, {2, {260, 130}, {100, 130, 150, 160}},
        {3, {150, 0}, {100, 100, 150, 130}},   {4, {300, 190}, {100, 100, 250, 190}},
        {4, {400, 300}, {100, 100, 300, 220}}, // clamped to the preview's corner first
        {5, {0, 190}, {100, 100, 250, 190}},   {6, {50, 130}, {150, 100, 200, 130}},
        {7, {150, 0}, {150, 100, 200, 130}},
    };
    CDibKirinuki layout;
    // Each case is measured from this saved frame, not from the result before it.
    layout.m_savedFrame = RECT{100, 100, 200, 160};
    for (const Case& c : cases) {
        const RECT r = layout.SizeFrame(c.handle, c.point, RECT{0, 0, 300, 250});
        EXPECT_TRUE(Same(r, c.expected))
            << "handle " << c.handle << " to " << c.point.x << "," << c.point.y << ": " << r.left << ","
            << r.top << "," << r.right << "," << r.bottom;
    }
}

TEST(DibKirinuki, AFlatSavedFrameStillFollowsTheMouse)
{
    // A side of no length counts as a ratio of 1 instead of dividing by zero.
    EXPECT_TRUE(Same(SizeCropFrame(RECT{100, 100, 100, 160}, 3, POINT{150, 0}), RECT{100, 100, 150, 160}));
    // The height of 0 makes v 1, so u = 0.5 is smaller and puts the left edge at 150; half of no
    // height is still 0.
    EXPECT_TRUE(Same(SizeCropFrame(RECT{100, 100, 200, 100}, 0, POINT{150, 90}), RECT{150, 100, 200, 100}));
    EXPECT_TRUE(Same(SizeCropFrame(RECT{0, 0, 0, 0}, 4, POINT{30, 20}), RECT{0, 0, 30, 20}));
}

class DibKirinukiPercentages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        effect.clipWidthPct = effect.clipHeightPct = 100;
        layout.m_pEffect = &effect;
        // Areas come before the preview, because the frames are fitted to the bounds of the areas.
        layout.LoadLayoutAreas(form, nullptr, nullptr);
        // A plain A4 sheet: area box (10, 10, 410, 410), full frame (69, 10, 352, 410).
        layout.LayoutPreview(RECT{0, 0, 420, 420});
    }
    CFormData form;
    IMAGE_EFFECT effect{};
    CDibKirinuki layout;
};

TEST_F(DibKirinukiPercentages, SizesAgainstTheFullFrameAndSignedOffsetsAgainstTheBox)
{
    layout.m_cropFrame = RECT{200, 150, 100, 50}; // turned over: normalised first
    layout.UpdatePercentages();
    EXPECT_TRUE(Same(layout.m_cropFrame, RECT{100, 50, 200, 150}));
    EXPECT_EQ(effect.clipWidthPct, 35);    // 100 of 283
    EXPECT_EQ(effect.clipHeightPct, 25);   // 100 of 400
    EXPECT_EQ(effect.clipOffsetXPct, -15); // centre 150 against 210, of 400
    EXPECT_EQ(effect.clipOffsetYPct, -28); // centre 100 against 210: -27.5 rounded away from zero

    // 1 of 283 and 0 of 400 would both round to 0 percent, but 1 is the least that is stored. The
    // centre is 90 from 210, and 22.5 percent of 400 rounds to 23.
    layout.m_cropFrame = RECT{300, 300, 301, 300};
    layout.UpdatePercentages();
    EXPECT_EQ(effect.clipWidthPct, 1);
    EXPECT_EQ(effect.clipHeightPct, 1);
    EXPECT_EQ(effect.clipOffsetXPct, 23);
    EXPECT_EQ(effect.clipOffsetYPct, 23);

    // Laid out again from the stored percentages, the frame comes back.
    effect = IMAGE_EFFECT{};
    effect.clipWidthPct = 50;
    effect.clipHeightPct = 50;
    effect.clipOffsetXPct = 10;
    effect.clipOffsetYPct = -10;
    layout.LayoutPreview(RECT{0, 0, 420, 420});
    const RECT laid = layout.m_cropFrame;
    // Writing back from the rounded frame must give the same percentages, or the crop would drift
    // with each layout and update.
    layout.UpdatePercentages();
    EXPECT_TRUE(Same(layout.m_cropFrame, laid));
    EXPECT_EQ(effect.clipWidthPct, 50);
    EXPECT_EQ(effect.clipHeightPct, 50);
    EXPECT_EQ(effect.clipOffsetXPct, 10);
    EXPECT_EQ(effect.clipOffsetYPct, -10);
}

TEST_F(DibKirinukiPercentages, AFrameOrBoxOfNoSizeKeepsTheStoredPercentages)
{
    effect.clipWidthPct = 40;
    effect.clipHeightPct = 50;
    effect.clipOffsetXPct = 7;
    effect.clipOffsetYPct = -3;
    // The full frame is the divisor for the sizes and the area box for the offsets. With no length
    // there is no ratio to form, so all four stored values stay.
    layout.m_fullFrame = RECT{5, 5, 5, 5};
    layout.m_areaBox = RECT{};
    layout.m_cropFrame = RECT{0, 0, 30, 30};
    layout.UpdatePercentages();
    EXPECT_EQ(effect.clipWidthPct, 40);
    EXPECT_EQ(effect.clipHeightPct, 50);
    EXPECT_EQ(effect.clipOffsetXPct, 7);
    EXPECT_EQ(effect.clipOffsetYPct, -3);
}

TEST_F(DibKirinukiPercentages, AMoveStaysTouchingTheBoxAndACancelPutsTheStartBack)
{
    const RECT start = layout.m_cropFrame;
    const RECT preview{0, 0, 420, 420};
    const RECT moveBox{20, 20, 400, 400};
    // The frame starts at x 69, so a press at 5 misses it. The press at 200, 200 lands inside and
    // moves the whole frame, which handle -1 stands for.
    EXPECT_FALSE(layout.BeginDrag(POINT{5, 5}));
    ASSERT_TRUE(layout.BeginDrag(POINT{200, 200}));
    EXPECT_EQ(layout.m_nDragHandle, -1);
    // The mouse moves by 700, which would put the left edge at 769. It is held at 400, and the
    // width of 283 then gives 683.
    ASSERT_TRUE(layout.DragTo(POINT{900, 200}, preview, moveBox));
    // The far edge stops on the box's right edge; the size never changes.
    EXPECT_TRUE(Same(layout.m_cropFrame, RECT{400, 10, 683, 410}));
    EXPECT_GT(effect.clipOffsetXPct, 50);
    // The frame is already held at the limit, so 50 more changes nothing and the result is false.
    EXPECT_FALSE(layout.DragTo(POINT{950, 200}, preview, moveBox));
    // The drag has already changed the percentages, so a cancel must restore them along with the
    // frame.
    layout.EndDrag(true);
    EXPECT_TRUE(Same(layout.m_cropFrame, start));
    EXPECT_EQ(effect.clipOffsetXPct, 0);
    EXPECT_EQ(effect.clipWidthPct, 100);
}
