// The crop layout's label areas and preview geometry.
#include "document/DibKirinuki.h"
#include "forms/FormData.h"
#include "forms/FormRecords.h"
#include "records/ImageEffect.h"

#include <gtest/gtest.h>

namespace {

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
        const int b = static_cast<int>(bleed / 100);
        EXPECT_TRUE(Same(layout.GetAreas()[0].rect, RECT{-250 - b, -150 - b, 250 + b, 150 + b})) << bleed;
        EXPECT_TRUE(Same(layout.GetAreas()[1].rect, RECT{-240 + b, -140 + b, -140 - b, -90 - b})) << bleed;
    }
}

TEST(DibKirinuki, ALineDecorationLeavesTheBoundsAndAHoleComesAfterTheLabel)
{
    CFormData form;
    FORMDATA_FIXED fixed = Label(0);
    fixed.decos[0].kind = 6;
    fixed.decos[0].x1 = -400;
    fixed.hole.diameter = 100;
    CDibKirinuki layout;
    layout.LoadLayoutAreas(form, &fixed, nullptr);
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
    ASSERT_TRUE(layout.MakeAreaRegion(&region, RECT{0, 0, 200, 200}, bounds, &last));
    EXPECT_TRUE(Same(region, RECT{0, 0, 200, 200}));
    EXPECT_TRUE(Same(last, RECT{80, 80, 120, 120}));
}

TEST(DibKirinuki, GeometryHelpers)
{
    EXPECT_TRUE(Same(FitAspectRect(RECT{0, 0, 200, 100}, RECT{0, 0, 100, 100}), RECT{0, 0, 100, 50}));
    EXPECT_TRUE(Same(FitAspectRect(RECT{0, 0, 100, 300}, RECT{0, 0, 100, 100}), RECT{0, 0, 33, 100}));
    const SIZE kept = FitSizeInside(100, 100, 50, 40);
    EXPECT_EQ(kept.cx, 50);
    EXPECT_EQ(kept.cy, 40);
    const SIZE shrunk = FitSizeInside(100, 100, 400, 200);
    EXPECT_EQ(shrunk.cx, 100);
    EXPECT_EQ(shrunk.cy, 50);
    EXPECT_TRUE(Same(CenterFitRect(RECT{0, 0, 100, 100}, 400, 200), RECT{0, 25, 100, 75}));
    EXPECT_TRUE(Same(GetImageBox(RECT{0, 0, 120, 120}, SIZE{200, 100}), RECT{10, 35, 110, 85}));
}
