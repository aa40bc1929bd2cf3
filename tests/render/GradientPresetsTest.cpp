// The gradient record's presets, colour samples and the stop bar's arithmetic.
#include "render/GradientPresets.h"
#include "render/StopBarModel.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Leaves positions[0] to the record's own default, which has to be 0 for the first stop to sit at
// the start.
GRADIENT_STYLE TwoStops(COLORREF first, COLORREF last)
{
    GRADIENT_STYLE g;
    g.stopCount = 2;
    g.positions[1] = 100;
    g.colors[0] = first;
    g.colors[1] = last;
    g.repeatCount = 1;
    return g;
}

// Copies stopCount entries without checking, so it is meant for records whose count fits the
// array.
std::vector<int> Positions(const GRADIENT_STYLE& g)
{
    return std::vector<int>(g.positions, g.positions + g.stopCount);
}

} // namespace

TEST(GradientPresets, TheCurrentCellIsFoundByKindAndWordsOnly)
{
    const WORD words[5] = {0, 45, 1, 0, 0};
    EXPECT_EQ(FindGradientPreset(11, words), 9);
    const WORD sharp[5] = {1, 20, 41, 0, 0}; // variant 7 of cell 12
    EXPECT_EQ(FindGradientPreset(11, sharp), 12);
    // Differs from the first set in the third word alone, 2 instead of 1, which is enough for no
    // match.
    const WORD none[5] = {0, 45, 2, 0, 0};
    EXPECT_EQ(FindGradientPreset(11, none), -1);
    // Cell 15 exists, as the lookup below shows, and 16 is already past the end.
    EXPECT_EQ(GradientPresetAt(16), nullptr);
    EXPECT_EQ(GradientPresetAt(17), nullptr);
    EXPECT_EQ(GradientPresetAt(9)->kind, 11);
    EXPECT_EQ(GradientPresetAt(15, 8)->kind, 0); // unused variants are zero

    GRADIENT_STYLE g = TwoStops(RGB(1, 2, 3), RGB(4, 5, 6));
    // A repeat other than 1 lets the checks below tell a kept value from one that was reset.
    g.repeatCount = 4;
    // Overwrites the kind, the angle and the two parameters; the repeat and the colours stay with
    // the record.
    ApplyGradientPreset(*GradientPresetAt(4), g);
    EXPECT_EQ(g.kind, 6);
    EXPECT_EQ(g.angle, 180.0);
    EXPECT_EQ(g.paramA, 10);
    EXPECT_EQ(g.paramB, 50);
    EXPECT_EQ(g.repeatCount, 4);
    EXPECT_EQ(g.colors[1], RGB(4, 5, 6));
}

TEST(GradientPresets, TheDisplayFillNegatesTheAngleAndShowsOneRun)
{
    GRADIENT_STYLE g = TwoStops(RGB(255, 0, 0), RGB(0, 0, 255));
    g.angle = 30;
    g.repeatCount = 5;
    g.stopCount = 12; // damaged: the last readable stop gives the second colour
    g.colors[7] = RGB(0, 255, 0);
    const FILL_STYLE fill = MakeGradientFill(g, 42);
    EXPECT_EQ(fill.kind, 3);
    EXPECT_EQ(fill.color, RGB(255, 0, 0));
    EXPECT_EQ(fill.hatchColor, RGB(0, 255, 0));
    EXPECT_EQ(fill.gradientAngle, -30.0);
    EXPECT_EQ(fill.gradientResolution, 42);
    EXPECT_EQ(fill.repeatCount, 1);
    // The damaged count survives the way into the fill and back: it is limited only for choosing
    // the second colour, and the record itself is not mended.
    EXPECT_EQ(GradientOfFill(fill).stopCount, 12);
}

TEST(GradientColorSamples, TheTableHasItsSizesAndTheStopsAreSpreadEvenly)
{
    std::map<int, int> sizes;
    for (const GradientColorSample& s : GradientColorSamples())
        ++sizes[s.count];
    // The sizes in the map below add up to this: 50 + 10 + 39 + 11 + 11 + 1 + 4 = 126.
    EXPECT_EQ(GradientColorSamples().size(), 126u);
    EXPECT_EQ(sizes, (std::map<int, int>{{2, 50}, {3, 10}, {4, 39}, {5, 11}, {6, 11}, {7, 1}, {8, 4}}));
    EXPECT_EQ(GradientColorSamples()[0].colors[0], RGB(0xFF, 0x55, 0x00));

    GRADIENT_STYLE base = TwoStops(0, 0);
    base.kind = 7;
    base.angle = 33;
    base.repeatCount = 6;
    const std::vector<GRADIENT_STYLE> samples = BuildColorSamples(base);
    // Stop i of 8 sits at i * 100 / 7, truncated once per stop: 400 / 7 gives 57, where four steps
    // of 14 would give only 56.
    EXPECT_EQ(Positions(samples[8]), (std::vector<int>{0, 14, 28, 42, 57, 71, 85, 100}));
    EXPECT_EQ(Positions(samples[64]), (std::vector<int>{0, 100}));
    EXPECT_EQ(samples[64].kind, 7);
    EXPECT_EQ(samples[64].angle, 33.0);
    // The kind and angle come from the base record, but a sample shows a single run, so the 6 is
    // not taken over.
    EXPECT_EQ(samples[64].repeatCount, 1);

    EXPECT_EQ(FindColorSample(samples, samples[64]), 64);
    GRADIENT_STYLE other = samples[64];
    other.colors[1] = RGB(1, 1, 1);
    EXPECT_EQ(FindColorSample(samples, other), -1);
}

TEST(StopBarModel, EqualizeSpreadsByRankAndKeepsTheStoredOrder)
{
    struct Case
    {
        std::vector<int> inner;
        std::vector<int> after;
    };
    const Case cases[] = {
        {{70, 30, 50}, {75, 25, 50}},
        {{10, 20, 30, 40, 50, 60}, {14, 28, 42, 56, 70, 84}},
        {{40, 40}, {66, 33}}, // the later-added of two at one place ranks first
    };
    // The step is 100 / (inner stops + 1), truncated before it is multiplied. Three stops give 25,
    // so 30, 50 and 70 become 25, 50 and 75, each written back to its own slot; six give 14, so
    // the last lands on 84.
    for (const Case& c : cases) {
        GRADIENT_STYLE g = TwoStops(0, 0xFFFFFF);
        g.stopCount = static_cast<int>(c.inner.size()) + 2;
        for (std::size_t i = 0; i < c.inner.size(); ++i)
            g.positions[i + 1] = c.inner[i];
        // The end stop must be the last entry, and the loop has just overwritten the one that
        // TwoStops put at index 1.
        g.positions[g.stopCount - 1] = 100;
        g.colors[g.stopCount - 1] = 0xFFFFFF;
        StopBarModel bar;
        bar.Load(g);
        bar.Equalize();
        std::vector<int> after;
        for (int i = 0; i < bar.InnerCount(); ++i)
            after.push_back(bar.InnerPosition(i));
        EXPECT_EQ(after, c.after);
    }
}

TEST(StopBarModel, StopsComeBackOutOfOrderAndADamagedCountStaysInBounds)
{
    GRADIENT_STYLE g = TwoStops(RGB(0, 0, 0), RGB(200, 100, 0));
    StopBarModel bar;
    bar.Load(g);
    EXPECT_EQ(bar.AddInner(70), 0);
    EXPECT_EQ(bar.AddInner(30), 1);
    // A new stop takes the colour the ramp already has at its place: 70 % of (200, 100, 0).
    EXPECT_EQ(bar.InnerColor(0), RGB(140, 70, 0));
    EXPECT_EQ(bar.InnerColor(1), RGB(60, 30, 0)); // between 0 and the stop at 70
    // Inner stops stay in the order they were added, between the start and the end stop; they are
    // not sorted by position.
    EXPECT_EQ(Positions(bar.GetStyle()), (std::vector<int>{0, 70, 30, 100}));
    EXPECT_EQ(bar.GetStyle().colors[3], RGB(200, 100, 0));

    // The arrays hold 8 stops, so a count of 12 is read as 8: six inner stops and the two ends.
    // That fills the bar, and adding another returns -1.
    g.stopCount = 12;
    for (int i = 0; i < 8; ++i)
        g.positions[i] = 10 * i;
    bar.Load(g);
    EXPECT_EQ(bar.InnerCount(), 6);
    EXPECT_EQ(bar.AddInner(50), -1);
    EXPECT_EQ(bar.GetStyle().stopCount, 8);
    EXPECT_EQ(bar.EndColor(), g.colors[7]);
    g.stopCount = -3;
    bar.Load(g);
    EXPECT_FALSE(bar.IsUsable());
    // Even an unusable bar hands back a record with its two end stops.
    EXPECT_EQ(bar.GetStyle().stopCount, 2);

    // An end colour of 0xFFFFFFFF, which is not a plain RGB value, makes the bar unusable although
    // the count is valid.
    GRADIENT_STYLE hidden = TwoStops(0, 0xFFFFFFFF);
    bar.Load(hidden);
    EXPECT_FALSE(bar.IsUsable());
}

TEST(StopBarModel, PositionsAndEndHitsFromThePointer)
{
    // A strip 0..300 with a bar spanning the same.
    EXPECT_EQ(StopBarModel::PosFromX(-5, 0, 300), 1);
    // Results stay within 1 to 99, which leaves 0 and 100 to the end stops: x = 0 is raised to 1
    // and x = 300 lowered from 100 to 99.
    EXPECT_EQ(StopBarModel::PosFromX(0, 0, 300), 1);
    EXPECT_EQ(StopBarModel::PosFromX(150, 0, 300), 50);
    EXPECT_EQ(StopBarModel::PosFromX(299, 0, 300), 99);
    EXPECT_EQ(StopBarModel::PosFromX(300, 0, 300), 99);
    EXPECT_EQ(StopBarModel::MarkerX(0, 10, 300), 10);
    // The third argument is a width, not a right edge: 10 + 300 = 310, and 33 % gives 10 + 99 =
    // 109.
    EXPECT_EQ(StopBarModel::MarkerX(100, 10, 300), 310);
    EXPECT_EQ(StopBarModel::MarkerX(33, 10, 300), 109);
    EXPECT_EQ(StopBarModel::EndHit(2, 0, 300, 0, 300), 1); // the leftmost 1 %
    EXPECT_EQ(StopBarModel::EndHit(299, 0, 300, 0, 300), 2);
    // At 2.67 % this is beyond the first percent, so only the marker's own extent makes it a hit.
    EXPECT_EQ(StopBarModel::EndHit(8, 0, 300, 0, 300), 1); // inside the start marker
    EXPECT_EQ(StopBarModel::EndHit(150, 0, 300, 0, 300), 0);
}
