/*
 * Tests how a text part's frame answers drags, turns, flips and fitting. The fixture makes two
 * lines of four characters, so the cases can tell from the first style, the line count and the
 * frame box whether the characters were scaled or the text was wrapped again. A drag takes two
 * calls, as in the select tool: AdjustHandleDrag corrects the handle and offset in place, then
 * MoveHandle applies them. Control asks for a new wrap at the same size, Shift for equal scaling,
 * and a plain move for scaling.
 */
#include "text/KxTextParts.h"

#include "text/KxTextTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace kxtexttest;

namespace {

// The side of one full-width character at the default size of 720 tenths of a point: 72 points are
// an inch, which is 254 units.
constexpr double kEm = 254.0;
// The bit values of MK_SHIFT and MK_CONTROL, as Windows mouse messages carry them.
constexpr UINT kShift = 0x0004;
constexpr UINT kControl = 0x0008;

class KxTextGeometry : public ::testing::Test
{
protected:
    // Two lines of four characters, laid out and packed.
    std::unique_ptr<CKxTextParts> Part(int alignment = 0)
    {
        Spec spec;
        spec.text = Sj("あいうえおかきく");
        spec.paragraph = Paragraph(1, alignment);
        // Four characters fit in a line, so eight give two lines. The extra 2 units are the same
        // that MakeSquare leaves after the longest line, so this frame already fits its text.
        spec.frame = DRect{0, 0, 4 * kEm + 2, 2 * kEm};
        auto part = LaidOut(spec, dc);
        part->PackText();
        return part;
    }
    static KXTEXT_STYLE FirstStyle(CKxTextParts& part)
    {
        // The session has to be open before the buffer is read and stay open until the return
        // value has been copied. The style is therefore returned by value.
        KxTextSession session(part);
        return part.GetBuffer()->styles[0];
    }
    static int Lines(CKxTextParts& part)
    {
        KxTextSession session(part);
        return part.GetBuffer()->lineCount;
    }

    platform::DeviceContext dc = DisplayDC();
    partstest::FrameContext ctx;
};

TEST_F(KxTextGeometry, ControlOnASideAlongTheLinesMovesNothing)
{
    auto part = Part();
    const DRect before = part->FrameBox();
    // Handle 1 moves a side that runs along the lines. Wrapping depends on the line length alone,
    // so Control cancels the whole drag and keeps the handle.
    int handle = 1;
    DPoint drag{0, 300};
    part->AdjustHandleDrag(&ctx, kControl, &handle, &drag, DPoint{});
    EXPECT_EQ(handle, 1);
    EXPECT_EQ(drag.y, 0);
    part->MoveHandle(&ctx, handle, drag.x, drag.y);
    EXPECT_TRUE(part->FrameBox().IsEqual(before));
}

TEST_F(KxTextGeometry, ControlOnTheLineEndRewrapsKeepingSizes)
{
    auto part = Part();
    int handle = 3;
    // Takes two characters off the line length: 4 em + 2 becomes 2 em + 2, so eight characters
    // need four lines and the height grows to 4 em.
    DPoint drag{-2 * kEm, 0};
    part->AdjustHandleDrag(&ctx, kControl, &handle, &drag, DPoint{});
    // The side handle turns into the corner handle, because the new wrap changes the height
    // together with the width.
    EXPECT_EQ(handle, 4);
    part->MoveHandle(&ctx, handle, drag.x, drag.y);
    EXPECT_EQ(FirstStyle(*part).size, 720);
    EXPECT_EQ(Lines(*part), 4);
    EXPECT_DOUBLE_EQ(part->FrameBox().bottom, 4 * kEm);
    EXPECT_DOUBLE_EQ(part->FrameBox().right, 2 * kEm + 2);
    // A plain drag after the remapped one takes the handle first dragged again.
    handle = 3;
    part->AdjustHandleDrag(&ctx, kControl, &handle, &drag, DPoint{});
    // Handle is 4 after the Control correction, so the part has to remember that 3 was grabbed
    // first and give it back once Control is released.
    part->AdjustHandleDrag(&ctx, 0, &handle, &drag, DPoint{});
    EXPECT_EQ(handle, 3);
}

// The select tool corrects the handle and draws the feedback on every move, then moves the handle by
// the whole drag on release: the re-wrap must start from the frame the drag started with, turned or
// not, and end where one correction and move of the whole drag ends.
TEST_F(KxTextGeometry, AControlDragRewrapsFromTheFrameItStartedWith)
{
    const auto drag = [&](CKxTextParts& part, std::initializer_list<double> moves) {
        const DRect start = part.FrameBox();
        int handle = 3;
        DPoint d;
        for (double dx : moves) {
            // The offset is set afresh for each move because the correction overwrites it, while
            // the handle carries over as it does in the tool. The 40 downwards must have no effect
            // on the result.
            d = DPoint{dx, 40};
            part.AdjustHandleDrag(&ctx, kControl, &handle, &d, DPoint{});
            EXPECT_EQ(handle, 4);
            part.DrawHandleFeedback(&ctx, handle, d.x, d.y);
            part.DrawHandleFeedback(&ctx, handle, d.x, d.y);
            // Drawing the feedback must leave the frame and the lines alone; if it applied the
            // wrap, the next move would start from a frame that is already narrower.
            EXPECT_TRUE(part.FrameBox().IsEqual(start));
            EXPECT_EQ(Lines(part), 2);
        }
        part.MoveHandle(&ctx, handle, d.x, d.y);
    };
    for (double angle : {0.0, 30.0}) {
        SCOPED_TRACE(angle);
        auto dragged = Part();
        dragged->Rotate(angle, nullptr);
        // Goes past the goal to -2.6 em and comes back to -2 em. If the moves added up, the result
        // would differ from the single drag below.
        drag(*dragged, {-0.5 * kEm, -1.2 * kEm, -2.6 * kEm, -2 * kEm});
        auto once = Part();
        once->Rotate(angle, nullptr);
        drag(*once, {-2 * kEm});
        EXPECT_TRUE(dragged->FrameBox().IsEqual(once->FrameBox()));
        EXPECT_EQ(Lines(*dragged), 4);
        EXPECT_EQ(FirstStyle(*dragged).size, 720);
    }
    // Upright, the line length follows the drag and the height the four lines.
    auto upright = Part();
    drag(*upright, {-1.2 * kEm, -2 * kEm});
    EXPECT_TRUE(upright->FrameBox().IsEqual(DRect{0, 0, 2 * kEm + 2, 4 * kEm}));
}

TEST_F(KxTextGeometry, WideningByACornerWidensTheCharacters)
{
    auto part = Part();
    // Doubles the width and keeps the height, so the lines stay two while the characters have to
    // become twice as wide as they are high.
    part->MoveHandle(&ctx, 4, 4 * kEm + 2, 0);
    const KXTEXT_STYLE style = FirstStyle(*part);
    EXPECT_EQ(Lines(*part), 2);
    // Twice the size at half the height, or a wider shape: either way the line doubles.
    const bool wider = (style.shapeMode == 2 && style.size == 1440 && style.heightPercent == 50) ||
                       (style.shapeMode == 1 && style.widthPercent == 200);
    EXPECT_TRUE(wider) << style.shapeMode << " " << style.size << " " << style.heightPercent;
}

TEST_F(KxTextGeometry, ShiftScalesBothAxesByTheHorizontalFactor)
{
    auto part = Part();
    int handle = 4;
    DPoint drag{4 * kEm + 2, 0};
    // The horizontal factor is 2, so the vertical offset is rewritten to double the height too.
    // The size goes from 720 to 1440 and the shape stays standard.
    part->AdjustHandleDrag(&ctx, kShift, &handle, &drag, DPoint{});
    part->MoveHandle(&ctx, handle, drag.x, drag.y);
    const KXTEXT_STYLE style = FirstStyle(*part);
    EXPECT_EQ(style.size, 1440);
    EXPECT_EQ(style.shapeMode, 0);
    EXPECT_EQ(Lines(*part), 2);
}

TEST_F(KxTextGeometry, HalfTurnedAndFlippedBothWaysEndsUpright)
{
    auto part = Part();
    // A half turn equals a flip both ways, so adding both flips brings the part back to upright.
    // It must then hold angle 0 and no flags, not 180 with both flags set.
    part->Rotate(180, nullptr);
    part->Flip(&ctx, true);
    EXPECT_EQ(part->GetFlipFlags(), KXRECT_FLIP_HORZ);
    part->Flip(&ctx, false);
    EXPECT_EQ(part->GetFlipFlags(), 0);
    EXPECT_EQ(part->GetAngle(), 0);
    // Mirrored once, the part turns the other way.
    part->Flip(&ctx, true);
    part->Rotate(30, nullptr);
    // With one flip in force a turn by 30 is stored as 360 - 30 = 330.
    EXPECT_DOUBLE_EQ(part->GetAngle(), 330);
}

TEST_F(KxTextGeometry, MakeSquareOnCentredTextFitsOnlyTheHeight)
{
    auto part = Part(1);
    // Eight characters would fit in one line of 5000 units, yet the height expected below is two
    // lines: fitting uses the lines as they were laid out and does not wrap again.
    part->SetFrameBox(DRect{0, 0, 5000, 3000});
    part->MakeSquare();
    // Centred text takes its position from the frame's width, so narrowing the frame would move
    // it. Left-aligned text, below, can give up the spare width.
    EXPECT_DOUBLE_EQ(part->FrameBox().right, 5000);
    EXPECT_DOUBLE_EQ(part->FrameBox().bottom, 2 * kEm);

    auto left = Part(0);
    left->SetFrameBox(DRect{0, 0, 5000, 3000});
    left->MakeSquare();
    EXPECT_DOUBLE_EQ(left->FrameBox().right, 4 * kEm + 2);
}

TEST_F(KxTextGeometry, ItalicWithoutSlantWidensTheOuterQuad)
{
    Spec spec;
    spec.text = "A";
    spec.styles[0].decoration = KXTEXT_ITALIC;
    auto part = Load(Record(spec));
    DPoint quad[4];
    part->GetOuterQuad(quad, 0);
    // The slant pushes the top of the character right by its height times the tangent of 14
    // degrees, here 254 * 0.249, or about 63 units. The left side needs no room.
    EXPECT_NEAR(quad[1].x, 1000 + kEm * std::tan(14 * std::numbers::pi / 180), 1e-9);
    EXPECT_EQ(quad[0].x, 0);
    // Shadows and outlines widen it too.
    spec.styles[0].decoration = 0;
    spec.styles[0].shadowOn = 1;
    spec.styles[0].shadowX = -10;
    spec.styles[0].outlineOn = 1;
    spec.styles[0].outlineWidth = 40;
    part = Load(Record(spec));
    part->GetOuterQuad(quad, 0);
    // On the left the larger reach wins and they are not added: the shadow takes 10 percent of
    // 254, or 25.4, and the outline half its width, or 20. On the right only the outline's 20
    // applies.
    EXPECT_DOUBLE_EQ(quad[0].x, -25.4);
    EXPECT_DOUBLE_EQ(quad[1].x, 1020);
}

TEST_F(KxTextGeometry, LockedPartIgnoresDragsTurnsAndFlips)
{
    Spec spec;
    spec.text = Sj("あいうえおかきく");
    spec.frame = DRect{0, 0, 4 * kEm + 2, 2 * kEm};
    spec.locked = 1;
    auto part = Load(Record(spec));
    // Compares the stored bytes, which catches a change to the angle or the flip flags as well as
    // one to the frame.
    const QByteArray before = Store(*part);
    part->MoveHandle(&ctx, 4, 500, 500);
    part->Rotate(90, nullptr);
    part->Flip(&ctx, true);
    part->MakeSquare();
    EXPECT_EQ(Store(*part), before);
}

} // namespace
