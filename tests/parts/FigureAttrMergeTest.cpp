// Gathering a selection's figure attributes and writing back only the flagged ones.
#include "model/KxPartsContainer.h"
#include "parts/FigureAttrMerge.h"
#include "parts/KxFigParts.h"
#include "parts/KxLineParts.h"
#include "parts/KxPolyParts.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Holds one page, one merge and the buffers that Gather fills and Apply reads. A flag in
// merge.m_flags is 1 where the compared parts agree, and Apply writes the flagged attributes, so a
// test either keeps the flags Gather found or sets its own before applying.
class FigureAttrMergeTest : public ::testing::Test
{
protected:
    // Parts are selected in the order given, so the last one is walked first.
    template <typename T> T* Add(bool select = true)
    {
        auto* part = new T;
        page.AddPart(part);
        // Passing false adds the part to the selection, so parts selected earlier stay in it.
        if (select)
            page.Select(part, false);
        return part;
    }
    CKxFigParts* Figure(int kind, const FILL_STYLE& fill)
    {
        auto* figure = Add<CKxFigParts>();
        figure->SetShapeKind(kind);
        figure->SetAttribute(KXATTR_FILL, &fill, nullptr);
        return figure;
    }
    int Gather()
    {
        // Init ties the merge to the page whose selection is walked, so it comes before Gather.
        merge.Init(nullptr, &page);
        return merge.Gather(&line, &arrow, &fill, &shape, &closed, &arcKind);
    }
    // Count must be from 1 to 8: the last colour is read at count - 1, and the stop arrays have
    // eight slots. Slots past count stay zero, and the two plain colours repeat the first and last
    // stop.
    static FILL_STYLE Gradient(int count, const int* positions, const COLORREF* colours)
    {
        FILL_STYLE f{};
        f.kind = 3;
        f.stopCount = count;
        for (int i = 0; i < count; ++i) {
            f.stopPositions[i] = positions[i];
            f.stopColors[i] = colours[i];
        }
        f.repeatCount = 1;
        f.color = colours[0];
        f.hatchColor = colours[count - 1];
        return f;
    }

    CKxPartsContainer page;
    FigureAttrMerge merge;
    LINE_STYLE line{};
    ARROW_STYLE arrow{};
    FILL_STYLE fill{};
    SHAPE_STYLE shape{};
    int closed = 0;
    int arcKind = 0;
};

} // namespace

TEST_F(FigureAttrMergeTest, OnlyLockedPartsGiveNoMaskAndApplyWritesNothing)
{
    Add<CKxFigParts>()->SetLocked(1);
    Add<CKxLineParts>()->SetLocked(1);
    // Locked parts are passed over in both directions, so even after SetAllEqual there is nothing
    // for Apply to write and it returns 0.
    EXPECT_EQ(Gather(), 0);
    merge.SetAllEqual();
    EXPECT_EQ(merge.Apply(line, arrow, fill, shape, closed, arcKind), 0);
}

TEST_F(FigureAttrMergeTest, ALineWithoutStrokeStaysOutOfTheColourCompare)
{
    auto* none = Add<CKxLineParts>();
    auto* red = Add<CKxLineParts>();
    LINE_STYLE l{};
    l.kind = 0;
    l.color = 0x00FF00;
    none->SetAttribute(KXATTR_LINE, &l, nullptr);
    l.kind = 1;
    l.color = 0x0000FF;
    red->SetAttribute(KXATTR_LINE, &l, nullptr);
    EXPECT_EQ(Gather(), FIGTYPE_LINE);
    // The red line is walked first and supplies the colour. The other has kind 0, so its 0x00FF00
    // is not compared and the colour flag stays 1, while the kinds 1 and 0 differ and clear the
    // kind flag.
    EXPECT_EQ(merge.m_flags.lineColor, 1);
    EXPECT_EQ(line.color, 0x0000FFu);
    EXPECT_EQ(merge.m_flags.lineKind, 0);
}

TEST_F(FigureAttrMergeTest, ASectorThenAChordLeavesTheArcKindUnset)
{
    FILL_STYLE f{};
    f.kind = 1;
    Figure(KXFIG_CHORD, f);
    Figure(KXFIG_SECTOR, f);
    Figure(KXFIG_SECTOR, f);
    // The mask joins the types met. Two sectors agree, but the chord walked last disagrees, and -1
    // stands for no common arc kind.
    EXPECT_EQ(Gather(), FIGTYPE_SECTOR | FIGTYPE_CHORD);
    EXPECT_EQ(arcKind, -1);

    // With no arc kind chosen no figure changes its kind.
    merge.SetAllEqual();
    merge.Apply(line, arrow, fill, shape, closed, -1);
    int kinds[2] = {};
    int i = 0;
    // The walk meets the two sectors first because they were added last; the chord comes third and
    // the bound on i leaves it out.
    for (CKxParts* part : page.GetSelection()) {
        if (i < 2)
            kinds[i++] = static_cast<CKxFigParts*>(part)->GetShapeKind();
    }
    EXPECT_EQ(kinds[0], KXFIG_SECTOR);
    EXPECT_EQ(kinds[1], KXFIG_SECTOR);
}

TEST_F(FigureAttrMergeTest, ARectangleWalkedFirstKeepsTheArcKindUnset)
{
    FILL_STYLE f{};
    f.kind = 1;
    Figure(KXFIG_SECTOR, f);
    Figure(KXFIG_RECTANGLE, f);
    Gather();
    // The rectangle has no arc kind to give, and the sector walked after it does not replace the
    // -1.
    EXPECT_EQ(arcKind, -1);
}

TEST_F(FigureAttrMergeTest, StopsAtTheEndsKeepTheirColoursUnlessTheColourFlagsAreSet)
{
    const int positions[3] = {0, 50, 100};
    const COLORREF own[3] = {0x111111, 0x222222, 0x333333};
    const COLORREF given[3] = {0xAAAAAA, 0xBBBBBB, 0xCCCCCC};
    struct Case
    {
        int colour1;
        int colour2;
        COLORREF first;
        COLORREF last;
    };
    // With {1, 0} the first stop becomes 0xAAAAAA, the middle one 0xBBBBBB, and the last keeps its
    // own 0x333333.
    for (const Case& c : {Case{0, 0, 0x111111, 0x333333}, Case{1, 0, 0xAAAAAA, 0x333333},
                          Case{0, 1, 0x111111, 0xCCCCCC}, Case{1, 1, 0xAAAAAA, 0xCCCCCC}}) {
        CKxPartsContainer fresh;
        auto* part = new CKxFigParts;
        fresh.AddPart(part);
        fresh.Select(part, false);
        part->SetShapeKind(KXFIG_RECTANGLE);
        const FILL_STYLE start = Gradient(3, positions, own);
        part->SetAttribute(KXATTR_FILL, &start, nullptr);
        FigureAttrMerge m;
        m.Init(nullptr, &fresh);
        m.Gather(&line, &arrow, &fill, &shape, &closed, &arcKind);
        // A single part agrees with itself, so Gather leaves flags raised that would make Apply
        // write more. They are cleared after Gather, and the three under test are then set by
        // hand.
        std::memset(&m.m_flags, 0, sizeof m.m_flags);
        m.m_flags.gradStops = 1;
        m.m_flags.fillColor1 = c.colour1;
        m.m_flags.fillColor2 = c.colour2;
        FILL_STYLE write = Gradient(3, positions, given);
        write.color = given[0];
        write.hatchColor = given[2];
        m.Apply(line, arrow, write, shape, closed, -1);
        const FILL_STYLE& got = part->GetFillStyle();
        EXPECT_EQ(got.stopColors[0], c.first) << c.colour1 << c.colour2;
        // The middle stop has no colour flag of its own, so gradStops alone is enough to write it.
        EXPECT_EQ(got.stopColors[1], 0xBBBBBBu);
        EXPECT_EQ(got.stopColors[2], c.last) << c.colour1 << c.colour2;
    }
}

TEST_F(FigureAttrMergeTest, AnOpenPolylineSetClosedTogglesOnceAClosedOneIsLeft)
{
    auto* open = Add<CKxPolyParts>();
    auto* shut = Add<CKxPolyParts>();
    shut->m_bClosed = 1;
    EXPECT_EQ(Gather(), FIGTYPE_POLYLINE);
    // One polyline is open and one closed, so they disagree and the flag is 0 until the test
    // raises it.
    EXPECT_EQ(merge.m_flags.closed, 0);
    std::memset(&merge.m_flags, 0, sizeof merge.m_flags);
    merge.m_flags.closed = 1;
    merge.Apply(line, arrow, fill, shape, 1, -1);
    EXPECT_EQ(open->m_bClosed, 1);
    // This one already matches the wanted state; toggling it as well would have opened it.
    EXPECT_EQ(shut->m_bClosed, 1);
}

TEST_F(FigureAttrMergeTest, GradientsDifferingInWordsOrRepeatAreUnchangedByAnUntouchedOk)
{
    const int positions[2] = {0, 100};
    const COLORREF colours[2] = {0x0000FF, 0xFF0000};
    FILL_STYLE a = Gradient(2, positions, colours);
    a.gradientExParam[0] = 0x100;
    a.gradientExParam[1] = 20;
    a.repeatCount = 2;
    FILL_STYLE b = a;
    // The copies differ in one gradient word, 20 against 30, and in the repeat count, 2 against 3;
    // the stops remain equal.
    b.gradientExParam[1] = 30;
    b.repeatCount = 3;
    auto* first = Figure(KXFIG_RECTANGLE, a);
    auto* second = Figure(KXFIG_RECTANGLE, b);
    Gather();
    EXPECT_EQ(merge.m_flags.gradWords, 0);
    EXPECT_EQ(merge.m_flags.gradRepeat, 0);
    EXPECT_EQ(merge.m_flags.gradStops, 1);
    // The sheet hands the flags back as they came when nothing was touched.
    merge.Apply(line, arrow, fill, shape, closed, -1);
    // Comparing the whole structure shows that rewriting the equal stops changed nothing and that
    // the differing fields kept their own values.
    EXPECT_EQ(std::memcmp(&first->GetFillStyle(), &a, sizeof a), 0);
    EXPECT_EQ(std::memcmp(&second->GetFillStyle(), &b, sizeof b), 0);
}

TEST_F(FigureAttrMergeTest, TheTypeMaskAndGroupsOfEachKind)
{
    struct Case
    {
        int kind;
        int type;
        int groups;
    };
    // The type is 1 shifted left by kind + 1, so kind 3 gives 16. Of the group values, 5 is 1 + 4,
    // 13 adds 8, and 15 also adds 2, which kind 6 alone has. Kind 7 gives 0 for both.
    for (const Case& c : {Case{0, 2, 5}, Case{1, 4, 13}, Case{2, 8, 13}, Case{3, 16, 13}, Case{4, 32, 13},
                          Case{5, 64, 13}, Case{6, 128, 15}, Case{7, 0, 0}}) {
        CKxFigParts figure;
        figure.SetShapeKind(c.kind);
        // Starting at -1 shows that both outputs are written, even for kind 7, where the call
        // still returns true.
        int t = -1, g = -1;
        EXPECT_TRUE(GetFigureTypeMask(&figure, &t, &g));
        EXPECT_EQ(t, c.type) << c.kind;
        EXPECT_EQ(g, c.groups) << c.kind;
    }
    // The second argument tells whether the outline is closed: a polyline has arrows while open
    // and loses them once closed.
    EXPECT_TRUE(HasArrows(FIGTYPE_POLYLINE, 0));
    EXPECT_FALSE(HasArrows(FIGTYPE_POLYLINE, 1));
    EXPECT_TRUE(HasFill(FIGTYPE_BEZIER, 1));
    EXPECT_FALSE(HasFill(FIGTYPE_ARC, 0));
}

TEST_F(FigureAttrMergeTest, ADamagedStopCountIsReadWithinTheArrays)
{
    FILL_STYLE damaged{};
    damaged.kind = 3;
    damaged.stopCount = 5000;
    Figure(KXFIG_RECTANGLE, damaged);
    // Two figures with the same damage make the merge compare their stops as well as read them, so
    // the limit of 8 has to hold in both steps.
    Figure(KXFIG_RECTANGLE, damaged);
    Gather();
    EXPECT_EQ(fill.stopCount, 8);
    merge.SetAllEqual();
    // Writes the gathered stops back to both figures, which takes the same arrays through Apply
    // with the reduced count.
    merge.Apply(line, arrow, fill, shape, closed, -1);
}
