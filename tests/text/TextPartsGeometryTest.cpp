/*
 * Exercises the geometry of a text part: bending a plain text into an arc and back, dragging
 * handles, hit tests, flips, turns, scaling, drag feedback and the margins drawn outside the
 * frame. Most tests start from a fixture part 100 by 30 units whose frame does not follow the
 * text, so the expected coordinates can be worked out by hand. The arc cases drag the centre
 * handle of such a part. Tests that need text-driven sizes use auto-sized parts instead, which
 * must go through OnCreated before a drag changes their font.
 */
#include "text/PondrelTextParts.h"

#include "model/KxEventDefine.h"
#include "support/TestViewHost.h"
#include "text/TextPartsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

using texttest::DefaultStyle;
using texttest::Display;
using texttest::MakeText;

namespace {

class TextPartsGeometryTest : public ::testing::Test
{
protected:
    // A created plain horizontal text on (0, 0) - (100, 30) whose frame does not follow the text.
    std::unique_ptr<CPondrelTextParts> Fixed(double r = 100, double b = 30)
    {
        // The frame flag has to be cleared before OnCreated, because creation refits an auto-sized
        // frame to its text and the 100 by 30 box would be lost.
        auto part = MakeText("A", 0, 0, r, b);
        TEXT_FRAME frame = part->GetFrame();
        frame.autoSize = 0;
        part->SetFrame(frame);
        part->OnCreated(&m_ctx);
        return part;
    }

    // The same bent into an arc sagging 20 units below the frame centre.
    std::unique_ptr<CPondrelTextParts> Arc()
    {
        // The drag of 20 exceeds half the frame height, 15, which is what turns the text mode to
        // 1. The chord runs from (0, 15) to (100, 15) and the apex lies at (50, 35). Half the
        // chord is 50, so the radius is (50 * 50 + 20 * 20) / (2 * 20) = 72.5 and the centre is
        // (50, -37.5).
        auto part = Fixed();
        part->MoveHandle(&m_ctx, CPondrelTextParts::kArcHandle, 0, 20);
        EXPECT_EQ(part->GetTextMode(), 1);
        return part;
    }

    // Clone hands back the base type, so ownership is released and wrapped again under the derived
    // type. The cast is valid because the source is itself a CPondrelTextParts.
    static std::unique_ptr<CPondrelTextParts> Copy(const CPondrelTextParts& part)
    {
        return std::unique_ptr<CPondrelTextParts>(
            static_cast<CPondrelTextParts*>(part.Clone(false).release()));
    }

    // Declared ahead of the event context, so the fonts are in place before it is built. Each test
    // gets its own fixture object, so a view set on the context does not carry over to the next
    // test.
    texttest::InstalledFonts m_fonts;
    CKxEventDefine m_ctx;
};

TEST_F(TextPartsGeometryTest, TheCentreHandleBendsTheTextOnlyPastHalfTheFrame)
{
    auto shallow = Fixed();
    // 10 is less than half the height of 30, so the drag leaves the text plain.
    shallow->MoveHandle(&m_ctx, CPondrelTextParts::kArcHandle, 0, 10);
    EXPECT_EQ(shallow->GetTextMode(), 0);

    auto bent = Arc();
    EXPECT_EQ(bent->GetLayout().arcBulge, 1);
    const DPoint apex = bent->GetArcHandlePos(false);
    EXPECT_NEAR(apex.x, 50, 1e-9);
    // The chord's height of 15 plus the drag of 20.
    EXPECT_NEAR(apex.y, 35, 1e-9);
    // The circle passes through the chord ends and the apex.
    const DPoint c{bent->GetLayout().arcCenterX, bent->GetLayout().arcCenterY};
    EXPECT_NEAR(std::hypot(c.x - 0, c.y - 15), std::hypot(c.x - 50, c.y - 35), 1e-9);

    auto up = Fixed();
    // The same distance upwards bends the text too, but with arcBulge 0, so the flag tells which
    // side of the chord the apex is on.
    up->MoveHandle(&m_ctx, CPondrelTextParts::kArcHandle, 0, -20);
    EXPECT_EQ(up->GetTextMode(), 1);
    EXPECT_EQ(up->GetLayout().arcBulge, 0);
}

TEST_F(TextPartsGeometryTest, DraggingTheApexBackOntoTheChordMakesPlainTextAndRefits)
{
    auto part = Arc();
    TEXT_FRAME frame = part->GetFrame();
    // Arc() starts from a fixed frame, so auto sizing is switched on here to make the refit
    // visible once the text is plain again.
    frame.autoSize = 1;
    part->SetFrame(frame);
    // The apex moves from 35 back to 15, exactly the chord's height, which leaves no sagitta and
    // ends the arc.
    part->MoveHandle(&m_ctx, CPondrelTextParts::kArcHandle, 0, -20);
    EXPECT_EQ(part->GetTextMode(), 0);
    EXPECT_LT(part->GetStoredPoints()[1].x, 100); // fitted to "A"
}

TEST_F(TextPartsGeometryTest, AChordEndWidensTheFrameAboutItsCentre)
{
    auto part = Arc();
    // Handle 3 is the right end of the chord. Moving it by 10 moves the left end by -10 as well,
    // so the width grows by 20 and the frame's centre stays at 50.
    part->MoveHandle(&m_ctx, 3, 10, 0);
    EXPECT_EQ(part->GetStoredPoints()[0].x, -10);
    EXPECT_EQ(part->GetStoredPoints()[1].x, 110);
    EXPECT_EQ(part->GetTextMode(), 1);
}

TEST_F(TextPartsGeometryTest, ArcHitTestsFollowTheBand)
{
    auto part = Arc();
    platform::DeviceContext dc = Display();
    CPondrelTextParts::ArcGeometry g;
    ASSERT_TRUE(part->GetArcGeometry(dc, &g, true));
    // The circle's centre is inside the circle but far from the band of characters, so a test of
    // the distance alone against the radius would wrongly hit here.
    EXPECT_FALSE(part->HitTest(g.centre.x, g.centre.y, &m_ctx));
    const DPoint apex = part->GetArcHandlePos(true);
    EXPECT_TRUE(part->HitTest(apex.x, apex.y, &m_ctx));
    // On the circle, but opposite the arc.
    EXPECT_FALSE(part->HitTest(g.centre.x, g.centre.y - g.radius, &m_ctx));
    DRect bounds;
    ASSERT_TRUE(part->GetArcBounds(&bounds, &m_ctx));
    EXPECT_TRUE(part->IntersectsRect(DRect{apex.x - 1, apex.y - 1, apex.x + 1, apex.y + 1}, &m_ctx, false));
    // The last argument asks for the part to lie wholly inside the rectangle. A square of 2 units
    // around the apex touches the arc but cannot contain it.
    EXPECT_FALSE(part->IntersectsRect(DRect{apex.x - 1, apex.y - 1, apex.x + 1, apex.y + 1}, &m_ctx, true));
    EXPECT_GE(bounds.bottom, apex.y);
}

TEST_F(TextPartsGeometryTest, HandlesTakePartByTextMode)
{
    TestViewHost view;
    m_ctx.SetView(&view);
    auto plain = Fixed();
    int handle = -1;
    // The frame's centre answers as handle 8, one past the eight that GetHandleCount reports, so
    // code looping over the count does not reach it.
    EXPECT_TRUE(plain->HitHandle(50, 15, &handle, &m_ctx));
    EXPECT_EQ(handle, 8);
    EXPECT_EQ(plain->GetHandleCount(&m_ctx), 8);

    auto deformed = Fixed();
    TEXT_LAYOUT layout = deformed->GetLayout();
    layout.textMode = 3;
    deformed->SetLayout(layout);
    // Text mode 3 has no centre handle to bend, while its corners still respond.
    EXPECT_FALSE(deformed->HitTextHandle(50, 15, &handle, &m_ctx));
    EXPECT_TRUE(deformed->HitTextHandle(0, 0, &handle, &m_ctx));
    EXPECT_EQ(handle, 0);

    auto arc = Arc();
    // For arc text the frame corners are not handles; the chord's ends are, here the right one at
    // half the frame's height.
    EXPECT_FALSE(arc->HitTextHandle(0, 0, &handle, &m_ctx));
    EXPECT_TRUE(arc->HitTextHandle(100, 15, &handle, &m_ctx));
    EXPECT_EQ(handle, 3);

    // Locking takes away a handle that was hit just above at the same point.
    arc->SetLocked(1);
    EXPECT_FALSE(arc->HitTextHandle(100, 15, &handle, &m_ctx));
}

TEST_F(TextPartsGeometryTest, FlipsAndTurns)
{
    auto part = Fixed();
    part->Flip(&m_ctx, true);
    part->Flip(&m_ctx, true);
    EXPECT_EQ(part->GetFlipFlags(), 0);
    // Flipping both axes equals half a turn, so the two flips are folded into the angle: 180 + 180
    // = 360, stored as 0, with both flip flags clear.
    part->SetAngle(180);
    part->Flip(&m_ctx, true);
    part->Flip(&m_ctx, false);
    EXPECT_EQ(part->GetAngle(), 0);
    EXPECT_EQ(part->GetFlipFlags(), 0);

    // Flipped on one axis, a part turns the other way.
    part->Flip(&m_ctx, true);
    // With one axis flipped the turn is subtracted, and the angle wraps into the range below 360:
    // 0 - 30 becomes 330.
    part->Rotate(30, nullptr);
    EXPECT_EQ(part->GetAngle(), 330);

    // A vertical flip of horizontal arc text mirrors its circle across the writing direction.
    auto arc = Arc();
    const double y = arc->GetLayout().arcCenterY;
    arc->Flip(&m_ctx, false);
    // Mirroring about the middle of the 0 to 30 frame sends y to 30 - y, so the centre moves from
    // -37.5 to 67.5 and the apex changes side.
    EXPECT_DOUBLE_EQ(arc->GetLayout().arcCenterY, 30 - y);
    EXPECT_EQ(arc->GetLayout().arcBulge, 0);
}

TEST_F(TextPartsGeometryTest, CentredArcTextTurnsAboutThePageOrigin)
{
    auto part = MakeText("A", -50, 300, 50, 330);
    TEXT_FRAME frame = part->GetFrame();
    frame.autoSize = 0;
    part->SetFrame(frame);
    // Set before OnCreated, where the part becomes arc text although no handle was dragged.
    part->SetCentreOnPage(1);
    part->OnCreated(&m_ctx);
    ASSERT_EQ(part->GetTextMode(), 1);
    EXPECT_EQ(part->GetLayout().arcBulge, 1); // below the page centre
    platform::DeviceContext dc = Display();
    for (double angle : {0.0, 30.0, 200.0}) {
        part->Rotate(angle, nullptr);
        CPondrelTextParts::ArcGeometry g;
        ASSERT_TRUE(part->GetArcGeometry(dc, &g, true));
        // The tolerance covers the rounding of turning a centre that is stored with the part's
        // box, about 315 units away from the origin.
        EXPECT_NEAR(g.centre.x, 0, 1e-6) << angle;
        EXPECT_NEAR(g.centre.y, 0, 1e-6) << angle;
    }
}

TEST_F(TextPartsGeometryTest, ChangingTheWritingDirectionTurnsTheArcWithTheBox)
{
    auto part = Arc();
    const double x = part->GetLayout().arcCenterX;
    const double y = part->GetLayout().arcCenterY;
    TEXT_FRAME frame = part->GetFrame();
    frame.direction = 0;
    part->SetFrame(frame);
    // The new direction is already in the frame when the box is swapped. The top left corner stays
    // and the sides trade places, 100 by 30 becoming 30 by 100.
    part->SwapBoxForWritingMode(false);
    EXPECT_EQ(part->GetStoredPoints()[1].x, 30);
    EXPECT_EQ(part->GetStoredPoints()[1].y, 100);
    // A quarter turn clockwise takes (x, y) to (30 - y, x), so the centre (50, -37.5) ends at
    // (67.5, 50).
    EXPECT_DOUBLE_EQ(part->GetLayout().arcCenterX, 30 - y);
    EXPECT_DOUBLE_EQ(part->GetLayout().arcCenterY, x);
}

// A corner drag scales the font alone. A drag of the right middle handle to twice the width
// doubles the size from 240 to 480 and flattens the glyphs to 50 percent, so that the height stays
// as it was.
TEST_F(TextPartsGeometryTest, ResizingAutoSizedTextChangesItsSizeAndShape)
{
    struct Case
    {
        const char* name;
        int handle;
        WORD size;
        int shape;
        WORD flattened;
    } cases[] = {
        {"corner", 4, 480, 0, 75},
        {"right middle", 3, 480, 2, 50},
    };
    for (const Case& c : cases) {
        auto part = MakeText("AB");
        part->OnCreated(&m_ctx);
        const DRect f{part->GetStoredPoints()[0].x, part->GetStoredPoints()[0].y,
                      part->GetStoredPoints()[1].x, part->GetStoredPoints()[1].y};
        const double w = f.right - f.left;
        // The drag equals the box's own width, and for the corner also its height, so the factor
        // is exactly 2 whatever the font measures.
        part->MoveHandle(&m_ctx, c.handle, w, c.handle == 4 ? f.bottom - f.top : 0);
        EXPECT_EQ(part->GetStyle().size, c.size) << c.name;
        EXPECT_EQ(part->GetStyle().glyphShape, c.shape) << c.name;
        EXPECT_EQ(part->GetStyle().flattenedRatio, c.flattened) << c.name;
    }

    // Still being drawn, the text keeps its size.
    auto drawing = MakeText("AB");
    // OnCreated has not run, so the drag only moves the box's corner from 100 to 200 and leaves
    // the font alone.
    drawing->MoveHandle(&m_ctx, 4, 100, 100);
    EXPECT_EQ(drawing->GetStyle().size, 240);
    EXPECT_EQ(drawing->GetStoredPoints()[1].x, 200);
}

TEST_F(TextPartsGeometryTest, ADragToABoxKeepsTheBoxWhileTheTextFollowsIt)
{
    struct Case
    {
        const char* name;
        int handle;
        double dx;
        double dy;
        WORD size;
        int shape;
        WORD condensed;
        WORD flattened;
    };
    // The text is 2 W's laid out; the drags halve or double its width.
    for (const Case& c :
         {Case{"narrowed", 3, -0.5, 0, 240, 1, 50, 75}, Case{"widened", 3, 1, 0, 480, 2, 75, 50},
          Case{"corner", 4, 1, 1, 480, 0, 75, 75}}) {
        SCOPED_TRACE(c.name);
        auto part = MakeText("WW");
        part->OnCreated(&m_ctx);
        // Taken before the drag, so both parts start from the same box and style and the two ways
        // of dragging can be compared.
        auto dragged = Copy(*part);
        const DPoint first = part->GetStoredPoints()[0];
        const DPoint second = part->GetStoredPoints()[1];
        const double dx = c.dx * (second.x - first.x);
        const double dy = c.dy * (second.y - first.y);
        part->MoveHandleToBox(&m_ctx, c.handle, dx, dy);
        EXPECT_EQ(part->GetStoredPoints()[0].x, first.x);
        EXPECT_EQ(part->GetStoredPoints()[0].y, first.y);
        EXPECT_DOUBLE_EQ(part->GetStoredPoints()[1].x, second.x + dx);
        EXPECT_DOUBLE_EQ(part->GetStoredPoints()[1].y, second.y + dy);
        EXPECT_EQ(part->GetStyle().size, c.size);
        EXPECT_EQ(part->GetStyle().glyphShape, c.shape);
        EXPECT_EQ(part->GetStyle().condensedRatio, c.condensed);
        EXPECT_EQ(part->GetStyle().flattenedRatio, c.flattened);
        EXPECT_EQ(part->GetFrame().autoSize, 1);
        // The style is the one a plain drag gives; only the refit is left out.
        dragged->MoveHandle(&m_ctx, c.handle, dx, dy);
        EXPECT_EQ(std::memcmp(&dragged->GetStyle(), &part->GetStyle(), sizeof(TEXT_STYLE)), 0);
    }

    // A text that does not follow its frame, or arc text, takes the drag as MoveHandle does.
    std::unique_ptr<CPondrelTextParts> others[] = {Fixed(), Arc()};
    for (auto& part : others) {
        auto plain = Copy(*part);
        part->MoveHandleToBox(&m_ctx, 3, -30, 0);
        plain->MoveHandle(&m_ctx, 3, -30, 0);
        EXPECT_EQ(part->GetStoredPoints()[1].x, plain->GetStoredPoints()[1].x);
        EXPECT_EQ(std::memcmp(&plain->GetStyle(), &part->GetStyle(), sizeof(TEXT_STYLE)), 0);
        EXPECT_EQ(std::memcmp(&plain->GetLayout(), &part->GetLayout(), sizeof(TEXT_LAYOUT)), 0);
    }
}

// The font size follows the scale factors but stays between 10 and 9990: 240 * 1000 is cut to 9990
// and 240 * 0.0001 is raised to 10. A box without width gives no ratio to scale by, so the size
// stays 240.
TEST_F(TextPartsGeometryTest, ScalingKeepsSizesWithinTheirLimits)
{
    struct Case
    {
        const char* name;
        double r;
        double b;
        double sx;
        double sy;
        WORD size;
    } cases[] = {
        {"doubling", 100, 30, 2, 2, 480},
        {"far too large", 100, 30, 1000, 1000, 9990},
        {"far too small", 100, 30, 0.0001, 0.0001, 10},
        {"no width: factor 1", 0, 30, 2, 1, 240},
    };
    for (const Case& c : cases) {
        auto part = MakeText("A", 0, 0, c.r, c.b);
        TEXT_FRAME frame = part->GetFrame();
        frame.autoSize = 0;
        part->SetFrame(frame);
        part->Scale(&m_ctx, c.sx, c.sy, 0, 0);
        EXPECT_EQ(part->GetStyle().size, c.size) << c.name;
    }
}

TEST_F(TextPartsGeometryTest, TheSagittaCircleNeedsAPositiveSagitta)
{
    double r = 0;
    EXPECT_FALSE(CPondrelTextParts::ArcFromSagitta(0, 50, &r));
    EXPECT_FALSE(CPondrelTextParts::ArcFromSagitta(-3, 50, &r));
    // The second argument is half the chord: (20 * 20 + 10 * 10) / (2 * 10) = 25.
    ASSERT_TRUE(CPondrelTextParts::ArcFromSagitta(10, 20, &r));
    EXPECT_DOUBLE_EQ(r, 25);
    DPoint c;
    const DPoint line[3] = {DPoint{0, 0}, DPoint{1, 1}, DPoint{2, 2}};
    EXPECT_FALSE(CPondrelTextParts::CircleThroughPoints(line, &c, &r));
    // When the first and last points coincide, the circle has the two distinct points as its
    // diameter ends, which puts the centre at x = 2. Three different points on one line have no
    // circle and are refused above.
    const DPoint back[3] = {DPoint{0, 0}, DPoint{4, 0}, DPoint{0, 0}};
    ASSERT_TRUE(CPondrelTextParts::CircleThroughPoints(back, &c, &r));
    EXPECT_EQ(c.x, 2);
}

TEST_F(TextPartsGeometryTest, FeedbackDrawnTwiceLeavesTheViewAsItWas)
{
    TestViewHost view;
    m_ctx.SetView(&view);
    // A deep copy, so drawing into the view later cannot change the picture it is compared with.
    const QImage blank = view.image().copy();
    auto arc = Arc();
    auto plain = Fixed();
    // The second pass repeats the same calls with the same offsets and must erase what the first
    // one drew. The check after the first pass proves that something was drawn at all.
    for (int pass = 0; pass < 2; ++pass) {
        arc->DrawHandleFeedback(&m_ctx, CPondrelTextParts::kArcHandle, 0, 15);
        arc->DrawRotateFeedback(&m_ctx, 20);
        plain->DrawHandleFeedback(&m_ctx, 4, 30, 10);
        plain->DrawRotateFeedback(&m_ctx, 45);
        if (pass == 0) {
            EXPECT_NE(view.image(), blank);
        }
    }
    EXPECT_EQ(view.image(), blank);
    // Each device context taken for the feedback must have been given back.
    EXPECT_EQ(view.openDCs(), 0);
}

// Feeds out-of-range records through layout, hit tests, drags, scaling and the quads. There are no
// expectations on results; the test passes when all the calls return.
TEST_F(TextPartsGeometryTest, DamagedValuesLayOutAndTakeDragsSafely)
{
    TestViewHost view;
    m_ctx.SetView(&view);
    TEXT_STYLE style = DefaultStyle();
    // Fills the whole array and leaves no terminating zero, so the name's length must be bounded
    // by the array's size.
    std::memset(style.faceName, 'x', sizeof style.faceName);
    style.ringCount = 65535;
    style.ringFlags = 1;
    style.size = 0;
    style.faceFill.gradColorNum = 300;
    // Runs the same values through plain text and through arc text, on a frame of zero width.
    for (int mode : {0, 1}) {
        auto part = MakeText("A\nB", 0, 0, 0, 30);
        part->SetCharStyle(style, TextFillImages{});
        TEXT_LAYOUT layout = part->GetLayout();
        layout.textMode = static_cast<WORD>(mode);
        part->SetLayout(layout);
        part->OnCreated(&m_ctx);
        part->HitTest(0, 0, &m_ctx);
        int handle = 0;
        part->HitHandle(0, 0, &handle, &m_ctx);
        for (int h = 0; h <= 8; ++h)
            part->MoveHandle(&m_ctx, h, 5, 5);
        part->Scale(&m_ctx, 0, 0, 0, 0);
        part->Invalidate(&m_ctx, true);
        DPoint quad[4];
        part->GetOuterQuad(quad, 1);
        part->GetSelectQuad(quad, 1);
    }
}

TEST_F(TextPartsGeometryTest, DrawnExtentMargins)
{
    auto part = Fixed();
    double l = 0, t = 0, r = 0, b = 0;
    TEXT_STYLE style = part->GetStyle();
    style.outline = 1;
    style.outlineWidthType = 3;
    part->SetCharStyle(style, TextFillImages{});
    part->GetDrawMargins(&l, &t, &r, &b, nullptr, false);
    EXPECT_DOUBLE_EQ(l, 1.5); // a pen 3 units wide, half of it outside

    style.ringFlags = 1;
    style.ringJoin = 1;
    style.ringCount = 2;
    style.rings[0].width = 20;
    style.rings[1].width = 30;
    part->SetCharStyle(style, TextFillImages{});
    part->GetDrawMargins(&l, &t, &r, &b, nullptr, false);
    // The ring widths add up, 20 + 30 = 50 thousandths of the em. The em of size 240 is 240 * 25.4
    // / 72 = 84.67 units, which gives 4.23, and the margin with this join is nine times that,
    // 38.1.
    EXPECT_DOUBLE_EQ(b, 9 * (240 * 25.4 / 72 * 50 / 1000));

    style = DefaultStyle();
    style.shadowOn = 1;
    style.shadowOffsetX = -10;
    style.decoration = 2;
    part->SetCharStyle(style, TextFillImages{});
    part->GetDrawMargins(&l, &t, &r, &b, nullptr, false);
    const double d = 240 * 254.0 / 720;
    // The slant of decoration 2 reaches out on both sides, about 21.1 units for an em of 84.67.
    // The shadow offset of -10 is a percentage of the em and adds 8.47 on the left only.
    EXPECT_DOUBLE_EQ(l, d * std::tan(0.24434609527920614) + d / 10);
    EXPECT_DOUBLE_EQ(r, d * std::tan(0.24434609527920614));
    EXPECT_EQ(t, 0);

    TEXT_FRAME frame = part->GetFrame();
    frame.direction = 0;
    part->SetFrame(frame);
    part->GetDrawMargins(&l, &t, &r, &b, nullptr, false);
    // In vertical text the slant runs along the other axis, so it moves to the bottom margin and
    // the left keeps only the shadow's share.
    EXPECT_DOUBLE_EQ(b, d * std::tan(0.24434609527920614));
    EXPECT_DOUBLE_EQ(l, d / 10);

    // At a quarter of the zoom a tiny shadow still takes two pixels on screen.
    TestViewHost small(400, 400, 25.0, 96);
    platform::DeviceContext dc = small.documentDC();
    const double twoPixels = CPondrelTextParts::AtLeastTwoPixels(&dc, 0.8);
    // 96 dots at 25 times give 2400 dots per 25400 units, so two pixels are 21.17 units and the
    // 0.8 is raised to that. A width of 0 stays 0, and printing leaves the value unchanged.
    EXPECT_NEAR(twoPixels, 2 * 25400.0 / RoundToInt(96 * 25.0), 1e-9);
    EXPECT_EQ(CPondrelTextParts::AtLeastTwoPixels(&dc, 0), 0);
    dc.SetPrinting(true);
    EXPECT_EQ(CPondrelTextParts::AtLeastTwoPixels(&dc, 0.8), 0.8);
}

} // namespace
