/*
 * Checks the arithmetic that turns a position along a gradient into a colour. Repeat and stop
 * count are first brought into range, then a lookup assigns each whole percent from 0 to 100 to a
 * stop segment, and the ramp interpolates within that segment and applies gamma last. The picture
 * side and the end points of the linear axis are tested apart from the ramp. Expected colours are
 * exact, so truncation and the order of these steps matter.
 */
#include "render/Gradient.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The count is the full length of the list even when that exceeds the arrays, while the copy stops
// at kGradientMaxStops. Gamma 1.0 leaves the colours as they are.
GradientStops Stops(std::vector<std::pair<int, COLORREF>> stops, int repeat = 1, double gamma = 1.0)
{
    GradientStops s;
    s.count = static_cast<int>(stops.size());
    for (std::size_t i = 0; i < stops.size() && i < kGradientMaxStops; ++i) {
        s.positions[i] = stops[i].first;
        s.colors[i] = stops[i].second;
    }
    s.repeat = repeat;
    s.gamma = gamma;
    return s;
}

GradientStops BlackToWhite(int repeat = 1)
{
    return Stops({{0, RGB(0, 0, 0)}, {100, RGB(255, 255, 255)}}, repeat);
}

} // namespace

TEST(GradientRamp, SideIsResolutionTimesRepeatWithinLimits)
{
    struct Case
    {
        int resolution;
        int repeat;
        int side;
    };
    // The repeat is mended first, then the product is held between 16 and 512: 256 * 3 = 768
    // becomes 512, and 3 with INT_MIN is 3 * 1, raised to 16. INT_MAX * 100 must reach the upper
    // limit without overflowing an int.
    const Case cases[] = {
        {256, 1, 256},   {256, 3, 512}, {4, 1, 16},          {100, 2, 200},    {256, 0, 256},
        {256, 200, 512}, {-5, 1, 16},   {INT_MAX, 100, 512}, {3, INT_MIN, 16}, {0, 7, 16},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GradientSide(c.resolution, c.repeat), c.side) << c.resolution << " x " << c.repeat;
}

TEST(GradientRamp, RepeatAndStopCountOutsideTheirRangesAreMendedForDrawing)
{
    EXPECT_EQ(EffectiveRepeat(0), 1);
    EXPECT_EQ(EffectiveRepeat(-3), 1);
    EXPECT_EQ(EffectiveRepeat(100), 100);
    EXPECT_EQ(EffectiveRepeat(200), 100);
    EXPECT_EQ(EffectiveStopCount(1), 2);
    // Unlike the repeat, a count that is too large does not go to the nearest valid value: 9
    // becomes 2, not 8.
    EXPECT_EQ(EffectiveStopCount(9), 2);
    EXPECT_EQ(EffectiveStopCount(8), 8);

    // The lookups of the mended counts are those of the counts they stand for.
    EXPECT_EQ(BuildStopLookup(BlackToWhite(0)), BuildStopLookup(BlackToWhite(1)));
    EXPECT_EQ(BuildStopLookup(BlackToWhite(200)), BuildStopLookup(BlackToWhite(100)));
    GradientStops nine = BlackToWhite();
    // The first two stops are still black at 0 and white at 100, so falling back to two stops
    // gives the ordinary lookup.
    nine.count = 9;
    EXPECT_EQ(BuildStopLookup(nine), BuildStopLookup(BlackToWhite()));
}

TEST(GradientRamp, StopLookupMapsEachPercentToItsSegment)
{
    struct Expect
    {
        int percent;
        int segment;
    };
    struct Case
    {
        const char* name;
        GradientStops stops;
        std::vector<Expect> expects;
    };
    // An entry is the index of the last stop at or before that percent, or -1 ahead of the first
    // stop. With repeats each period is 100 / repeat wide, truncated: for 3 it is 33, so the
    // second starts at 33 and a stop at 60 % falls on 20 in the first and 53 in the second.
    const Case cases[] = {
        {"full range", BlackToWhite(), {{0, 0}, {50, 0}, {99, 0}, {100, 1}}},
        {"inner stops",
         Stops({{20, kRed}, {80, kBlue}}),
         {{0, -1}, {19, -1}, {20, 0}, {79, 0}, {80, 1}, {100, 1}}},
        {"three stops",
         Stops({{0, kRed}, {50, kGreen}, {100, kBlue}}),
         {{0, 0}, {49, 0}, {50, 1}, {99, 1}, {100, 2}}},
        // Every period but the last ends on the last stop.
        {"repeat 2", BlackToWhite(2), {{0, 0}, {48, 0}, {49, 1}, {50, 0}, {98, 0}, {99, 0}, {100, 1}}},
        {"repeat 3", BlackToWhite(3), {{32, 1}, {33, 0}, {65, 1}, {66, 0}, {98, 0}, {99, 1}, {100, 1}}},
        // Percents after a period's last stop show the last colour instead of whatever was there.
        {"uncovered", Stops({{0, kRed}, {60, kBlue}}, 3), {{19, 0}, {20, 1}, {32, 1}, {33, 0}, {53, 1}}},
    };
    for (const Case& c : cases) {
        const StopLookup lookup = BuildStopLookup(c.stops);
        for (const Expect& e : c.expects)
            EXPECT_EQ(lookup[e.percent], e.segment) << c.name << " at " << e.percent << "%";
    }
}

TEST(GradientRamp, ColourAtInterpolatesBetweenStopsAndTakesEndColoursOutside)
{
    const GradientRamp ramp(Stops({{20, kRed}, {80, kBlue}}));
    EXPECT_EQ(ramp.ColorAt(100, 0), kRed);
    EXPECT_EQ(ramp.ColorAt(100, 10), kRed);
    EXPECT_EQ(ramp.ColorAt(100, -50), kRed);
    // The position is measured within the segment: (50 - 20) / (80 - 20) = 0.5. Truncating the
    // change rather than the result leaves red at 128 but blue at 127.
    EXPECT_EQ(ramp.ColorAt(100, 50), RGB(128, 0, 127)); // 255 - trunc(255 * 0.5), trunc(255 * 0.5)
    EXPECT_EQ(ramp.ColorAt(100, 90), kBlue);
    EXPECT_EQ(ramp.ColorAt(100, 1e9), kBlue);
    // Only the ratio of position to total counts.
    EXPECT_EQ(ramp.ColorAt(1000, 500), RGB(128, 0, 127));
}

TEST(GradientRamp, TotalOfZeroOrLessAndNotANumberGiveStopZero)
{
    const GradientRamp ramp(Stops({{30, kGreen}, {70, kBlue}}));
    // Without a usable total there is no percentage, so the position of 3 has no influence.
    // Not-a-number fails any ordered comparison, so a check for zero or less does not cover it by
    // itself.
    for (const double total : {0.0, -5.0, kNaN})
        EXPECT_EQ(ramp.ColorAt(total, 3), kGreen) << total;
    EXPECT_EQ(ramp.ColorAt(100, kNaN), kGreen);
}

TEST(GradientRamp, RepeatTwoRunsTheStopsTwiceAndPercent49HasTheSecondColour)
{
    const GradientRamp ramp(BlackToWhite(2));
    EXPECT_EQ(ramp.ColorAt(100, 0), RGB(0, 0, 0));
    // Halfway through the first run, 255 * 0.5 truncated.
    EXPECT_EQ(ramp.ColorAt(100, 25), RGB(127, 127, 127));
    // Plain interpolation would give 255 * 49 / 50, about 249; the lookup puts the last percent of
    // the first run on the end stop, so the run closes with its full colour.
    EXPECT_EQ(ramp.ColorAt(100, 49), RGB(255, 255, 255));
    EXPECT_EQ(ramp.ColorAt(100, 50), RGB(0, 0, 0));
    EXPECT_EQ(ramp.ColorAt(100, 75), RGB(127, 127, 127));
    EXPECT_EQ(ramp.ColorAt(100, 100), RGB(255, 255, 255));
}

TEST(GradientRamp, RepeatBeyondItsRangeDrawsLikeTheNearestValidRepeat)
{
    for (const auto& [stored, drawn] : {std::pair{0, 1}, std::pair{-7, 1}, std::pair{200, 100}}) {
        const GradientRamp mended(BlackToWhite(stored));
        const GradientRamp valid(BlackToWhite(drawn));
        // Half steps also test positions between the whole percents of the lookup. 0.5 is exact in
        // binary, so the loop does reach 100.
        for (double p = 0; p <= 100; p += 0.5)
            ASSERT_EQ(mended.ColorAt(100, p), valid.ColorAt(100, p)) << stored << " at " << p;
    }
}

TEST(GradientRamp, GammaCorrectsEveryColourIncludingTheEnds)
{
    const GradientRamp ramp(Stops({{0, RGB(0, 0, 0)}, {100, RGB(64, 128, 255)}}, 1, 2.0));
    // (c / 255) ^ (1 / 2) * 255 + 0.5, truncated.
    EXPECT_EQ(ramp.ColorAt(100, 100), RGB(128, 181, 255));
    EXPECT_EQ(ramp.ColorAt(100, -1), RGB(0, 0, 0));
    // Interpolation comes before gamma. Correcting the ends first and then halving 128, 181 and
    // 255 would give about 64, 90 and 127 instead.
    EXPECT_EQ(ramp.ColorAt(100, 50), RGB(90, 128, 180)); // from 32, 64, 127
    // A gamma of 0 or not-a-number must not turn into garbage.
    for (const double gamma : {0.0, -1.0, kNaN}) {
        const GradientRamp odd(Stops({{0, RGB(10, 20, 30)}, {100, RGB(200, 100, 50)}}, 1, gamma));
        (void)odd.ColorAt(100, 50);
    }
}

// The second argument is the change, not the target value: 200 + 100 is cut to 255 and 10 - 50
// raised to 0. The change is truncated towards zero, so -99.9 becomes -99 and leaves 1.
TEST(GradientRamp, InterpolateChannelClampsToAByte)
{
    EXPECT_EQ(InterpolateChannel(0, 255, 0.5), 127);
    EXPECT_EQ(InterpolateChannel(200, 100, 1.0), 255);
    EXPECT_EQ(InterpolateChannel(10, -50, 1.0), 0);
    EXPECT_EQ(InterpolateChannel(100, -100, 0.999), 1);
}

TEST(GradientRamp, LinearAxisRunsBetweenTheBoxSidesAndCorners)
{
    struct Case
    {
        double angle;
        DPoint start;
        DPoint end;
    };
    // Box (0, 0)-(200, 100): middle (100, 50).
    const Case cases[] = {
        {0, {0, 50}, {200, 50}},     {30, {0, 100}, {200, 0}},    {90, {100, 100}, {100, 0}},
        {135, {200, 100}, {0, 0}},   {180, {200, 50}, {0, 50}},   {200, {200, 0}, {0, 100}},
        {270, {100, 0}, {100, 100}}, {300, {0, 0}, {200, 100}},   {360, {0, 50}, {200, 50}},
        {-90, {100, 0}, {100, 100}}, {450, {100, 100}, {100, 0}},
    };
    // Multiples of 90 degrees join the middles of two opposite sides; other angles run from corner
    // to corner, whatever their exact value. The quadrant picks the corners, with y pointing down:
    // 30 goes from bottom left to top right. Angles outside one turn are wrapped first, so -90
    // equals 270 and 450 equals 90.
    for (const Case& c : cases) {
        DPoint start, end;
        LinearGradientAxis(0, 0, 200, 100, c.angle, &start, &end);
        EXPECT_TRUE(start.IsEqual(c.start.x, c.start.y) && end.IsEqual(c.end.x, c.end.y))
            << c.angle << ": (" << start.x << ", " << start.y << ") to (" << end.x << ", " << end.y << ")";
    }
}
