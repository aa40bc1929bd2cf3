#include "edit/RulerScale.h"

#include <gtest/gtest.h>

namespace {

TEST(RulerScale, ScaleFollowsPixelsPerTenMillimetres)
{
    struct Case
    {
        int extent, lengthMm, crossMm;
        int minor, medium, major;
    };
    const Case cases[] = {
        {460, 100, 100, 1, 5, 10},  // 46 pixels per 10 mm
        {450, 100, 100, 2, 10, 20}, // 45
        {630, 210, 297, 2, 10, 20}, // 30
        {220, 100, 100, 5, 25, 50}, // 22
        {120, 100, 100, 5, 25, 50}, // 12
        {110, 100, 100, 10, 50, 100},
        // Small paper keeps millimetres whatever the zoom.
        {20, 90, 55, 1, 5, 10},
        {2000, 90, 55, 1, 5, 10},
    };
    for (const Case& c : cases) {
        const RulerScale s = RulerScale::Choose(c.extent, c.lengthMm, c.crossMm);
        EXPECT_EQ(s.minorMm, c.minor) << c.extent << " " << c.lengthMm;
        EXPECT_EQ(s.mediumMm, c.medium) << c.extent << " " << c.lengthMm;
        EXPECT_EQ(s.majorMm, c.major) << c.extent << " " << c.lengthMm;
    }
}

TEST(RulerScale, TicksStandBothWaysFromTheOriginInsideTheVisibleRange)
{
    // 3 pixels per millimetre, zero mark at 10: ticks every 2 mm are 6 pixels apart.
    const RulerScale::Geometry g{10, 300, 100, 1, 200};
    const RulerScale scale = RulerScale::Choose(g.extent, g.lengthMm, 100);
    ASSERT_EQ(scale.minorMm, 2);
    const std::vector<RulerScale::Tick> ticks = scale.Ticks(g);
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.front(), (RulerScale::Tick{4, RulerScale::kMinor}));
    EXPECT_EQ(ticks[1], (RulerScale::Tick{10, RulerScale::kMajor}));
    EXPECT_EQ(ticks[2], (RulerScale::Tick{16, RulerScale::kMinor}));
    EXPECT_EQ(ticks[6], (RulerScale::Tick{40, RulerScale::kMedium}));
    EXPECT_EQ(ticks[11], (RulerScale::Tick{70, RulerScale::kMajor}));
    EXPECT_EQ(ticks.back().pos, 196);
    for (std::size_t i = 1; i < ticks.size(); ++i)
        EXPECT_EQ(ticks[i].pos - ticks[i - 1].pos, 6);
}

TEST(RulerScale, SeriesCloserThanFivePixelsAreLeftOut)
{
    // One pixel per millimetre on small paper: the 1 mm ticks would touch.
    const RulerScale::Geometry g{0, 90, 90, 1, 100};
    const RulerScale scale = RulerScale::Choose(g.extent, g.lengthMm, 50);
    EXPECT_TRUE(RulerScale::SeriesPositions(g, scale.minorMm).empty());
    EXPECT_EQ(RulerScale::SeriesPositions(g, scale.mediumMm).front(), 5);
    for (const RulerScale::Tick& tick : scale.Ticks(g))
        EXPECT_NE(tick.kind, RulerScale::kMinor);
}

TEST(RulerScale, NumbersAreNegativeBeforeTheOriginAndDropWhenTheyDoNotFit)
{
    // Zero mark at the page centre, 3 pixels per millimetre, numbers every 20 mm (60 pixels).
    const RulerScale::Geometry g{150, 300, 100, 1, 300};
    const RulerScale scale = RulerScale::Choose(g.extent, g.lengthMm, 100);
    const std::vector<RulerScale::Number> numbers = scale.Numbers(g, 30);
    const std::vector<RulerScale::Number> expected{{30, -40}, {90, -20}, {150, 0}, {210, 20}, {270, 40}};
    EXPECT_EQ(numbers, expected);

    // "100" is wider than the spacing less 2 pixels: only the zero.
    EXPECT_EQ(scale.Numbers(g, 59), (std::vector<RulerScale::Number>{{150, 0}}));
    // The zero itself scrolled away leaves nothing.
    const RulerScale::Geometry scrolled{-500, 300, 100, 1, 300};
    EXPECT_TRUE(scale.Numbers(scrolled, 59).empty());
}

TEST(RulerScale, EmptyOrDamagedGeometryDrawsNothing)
{
    const RulerScale scale;
    EXPECT_TRUE(scale.Ticks({0, 0, 100, 1, 300}).empty());
    EXPECT_TRUE(scale.Ticks({0, 300, 0, 1, 300}).empty());
    EXPECT_TRUE(scale.Ticks({0, 300, -5, 1, 300}).empty());
    EXPECT_TRUE(scale.Numbers({0, 0, 100, 1, 300}, 10).empty());
}

TEST(RulerScale, FarScrolledRulersCostOnlyTheVisibleTicks)
{
    // A zero mark a million pixels away still yields only what fits the ruler.
    for (int origin : {-1000000, 1000000}) {
        const RulerScale::Geometry g{origin, 3000000, 1000000, 1, 200};
        const std::vector<int> positions = RulerScale::SeriesPositions(g, 2);
        ASSERT_FALSE(positions.empty()) << origin;
        EXPECT_LE(positions.size(), 34u);
        EXPECT_GE(positions.front(), 1);
        EXPECT_LT(positions.back(), 200);
    }
}

} // namespace
