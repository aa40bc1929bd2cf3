/*
 * Exercises figures as an editor handles them: dragging handles, setting arc directions, flipping,
 * squaring, changing attributes, cloning and drawing feedback. The tests call the part directly,
 * with a FrameContext whose flag says whether a turned part is edited in its own frame or by its
 * upright bounds. Roundness and arc directions are kept relative to the box, so the expected
 * values are worked out from the box and then turned by the angle. Creating an arc kind is a small
 * state machine, the arc step, driven by InCreationStage and AddPoint. Image items are counted by
 * their users, and the clone and setter tests follow that count.
 */
#include "parts/KxFigParts.h"

#include "image/DIB.h"
#include "image/DibTestSupport.h"
#include "model/KxPartsTestSupport.h"
#include "parts/KxImageItem.h"
#include "support/TestViewHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <utility>

using partstest::FrameContext;
using partstest::Near;

namespace {

void SetBox(CKxFigParts& part, double l, double t, double r, double b)
{
    const DPoint corners[2] = {{l, t}, {r, b}};
    part.SetStoredPoints(corners, 2);
    // Must follow every change of the stored points, since the turned form is derived from them.
    part.RecalcRotated();
}

// The box before turning: it comes from the stored points and leaves the angle out.
DRect Box(const CKxFigParts& part)
{
    DRect b;
    BoundingDRect(&b, part.GetStoredPoints(), part.GetPointCount());
    return b;
}

// Reads the whole shape record and writes it back, so the arc directions and other shape values
// survive.
void SetRoundness(CKxFigParts& part, double x, double y)
{
    SHAPE_STYLE shape = part.GetShapeStyle();
    shape.roundness = DPoint{x, y};
    part.SetAttribute(KXATTR_SHAPE, &shape, nullptr);
}

// Directions are relative to the box centre, with 1000 standing for half a side; y grows
// downwards.
void SetArc(CKxFigParts& part, DPoint start, DPoint end)
{
    SHAPE_STYLE shape = part.GetShapeStyle();
    shape.arcStart = start;
    shape.arcEnd = end;
    part.SetAttribute(KXATTR_SHAPE, &shape, nullptr);
}

// Where an arc direction lands on the page: on the box's frame, turned with the box.
DPoint ArcEndOnPage(const CKxFigParts& part, DPoint direction)
{
    const DRect b = Box(part);
    // A component of 1000 reaches the side of the box. In a box from (20, 10) to (220, 130) the
    // direction (600, -800) lands at x = 120 + 200 x 600 / 2000 = 180 and y = 70 - 120 x 800 /
    // 2000 = 22, before the turn.
    DPoint p{(b.left + b.right) / 2 + (b.right - b.left) * direction.x / 2000,
             (b.top + b.bottom) / 2 + (b.bottom - b.top) * direction.y / 2000};
    RotatePoint(part.GetAngle() * std::numbers::pi / 180, b.CenterPoint(), &p);
    return p;
}

// Returns a bare pointer that the caller must hand to a part, which then looks after it. The check
// inside is an EXPECT because an ASSERT cannot be used in a function that returns a value.
CKxImageItem* PictureItem()
{
    auto item = std::make_unique<CKxImageItem>();
    auto dib = dibtest::MakeDib(4, 4, 24, dibtest::Pattern(24));
    EXPECT_TRUE(item->SetDib(dib.get(), nullptr));
    dib.release();
    return item.release();
}

} // namespace

// A box has eight handles, and a rounded rectangle in its own frame has a ninth for the roundness.
// Edited by the upright bounds, a turned part keeps four and loses the roundness handle.
TEST(FigPartsEdit, HandleCountsByKindFrameAndAngle)
{
    struct Case
    {
        int kind;
        bool rotatedFrame;
        double angle;
        int handles;
    };
    const Case cases[] = {
        {KXFIG_ROUNDRECT, true, 0, 9},   {KXFIG_ROUNDRECT, true, 30, 9}, {KXFIG_ROUNDRECT, false, 0, 8},
        {KXFIG_ROUNDRECT, false, 30, 4}, {KXFIG_ELLIPSE, true, 30, 8},   {KXFIG_POLYGON, false, 45, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.rotatedFrame << " " << c.angle);
        CKxFigParts part;
        SetBox(part, 0, 0, 100, 50);
        part.SetShapeKind(c.kind);
        part.SetAngle(c.angle);
        FrameContext ctx(c.rotatedFrame);
        EXPECT_EQ(part.GetHandleCount(&ctx), c.handles);
    }
}

TEST(FigPartsEdit, RoundnessHandleFollowsTheRoundnessAndSetsIt)
{
    FrameContext ctx;
    CKxFigParts part;
    SetBox(part, 0, 0, 200, 100);
    // No kind is set, so the test relies on a new part being a rounded rectangle. With no
    // roundness the handle sits on the top-left corner.
    EXPECT_TRUE(part.GetHandlePos(&ctx, KXFIG_ROUNDNESS_HANDLE).IsEqual(0, 0));

    // Dragged to the centre, the corner arcs meet in the middle.
    part.MoveHandle(&ctx, KXFIG_ROUNDNESS_HANDLE, 100, 50);
    EXPECT_TRUE(part.GetShapeStyle().roundness.IsEqual(100, 100));
    EXPECT_TRUE(part.GetRoundnessHandle().IsEqual(100, 50));

    // Beyond the box the values stop at 0 and 100.
    part.MoveHandle(&ctx, KXFIG_ROUNDNESS_HANDLE, -500, 20);
    EXPECT_TRUE(part.GetShapeStyle().roundness.IsEqual(0, 100));

    // The opposite of the roundness handle is the bottom-right corner, as for the top-left one.
    EXPECT_TRUE(part.GetOppositeHandle(&ctx, KXFIG_ROUNDNESS_HANDLE).IsEqual(200, 100));
    EXPECT_TRUE(part.GetOppositeHandle(&ctx, 0).IsEqual(200, 100));
    EXPECT_TRUE(part.GetOppositeHandle(&ctx, 6).IsEqual(200, 0));

    // Only a rounded rectangle edited by its own frame has the handle.
    FrameContext upright(false);
    // A value that either of the two moves below would change if it were not ignored.
    SetRoundness(part, 10, 10);
    part.MoveHandle(&upright, KXFIG_ROUNDNESS_HANDLE, 50, 50);
    part.SetShapeKind(KXFIG_ELLIPSE);
    part.MoveHandle(&ctx, KXFIG_ROUNDNESS_HANDLE, 50, 50);
    EXPECT_TRUE(part.GetShapeStyle().roundness.IsEqual(10, 10));
}

// The handle is placed in the unturned box and then turned with it, and a drag in page directions
// has to be turned back before it becomes a roundness.
TEST(FigPartsEdit, RoundnessHandleOfATurnedBox)
{
    FrameContext ctx;
    CKxFigParts part;
    SetBox(part, 0, 0, 200, 100);
    part.SetAngle(90);
    SetRoundness(part, 50, 50);
    const DRect b = Box(part);

    // Half of the half width is 50 and half of the half height is 25; the turn about the centre
    // then gives the place on the page.
    DPoint expected{b.left + 50, b.top + 25};
    RotatePoint(std::numbers::pi / 2, b.CenterPoint(), &expected);
    const DPoint handle = part.GetHandlePos(&ctx, KXFIG_ROUNDNESS_HANDLE);
    EXPECT_TRUE(Near(handle, expected, 1e-9));

    const DPoint centre = b.CenterPoint();
    // Drags the handle exactly onto the centre, the one point the turn leaves where it is, so both
    // values must come out as 100.
    part.MoveHandle(&ctx, KXFIG_ROUNDNESS_HANDLE, centre.x - handle.x, centre.y - handle.y);
    EXPECT_NEAR(part.GetShapeStyle().roundness.x, 100, 1e-9);
    EXPECT_NEAR(part.GetShapeStyle().roundness.y, 100, 1e-9);
}

// A box without width or height has no half side to divide by. The move is then dropped for both
// axes, even when just one side is flat, and the handle position must stay a finite number.
TEST(FigPartsEdit, RoundnessHandleOfAFlatBoxLeavesTheRoundness)
{
    const DRect boxes[] = {{0, 0, 0, 100}, {0, 0, 200, 0}, {5, 5, 5, 5}};
    for (const DRect& box : boxes) {
        SCOPED_TRACE(testing::Message() << box.right << "x" << box.bottom);
        FrameContext ctx;
        CKxFigParts part;
        SetBox(part, box.left, box.top, box.right, box.bottom);
        SetRoundness(part, 30, 40);
        part.MoveHandle(&ctx, KXFIG_ROUNDNESS_HANDLE, 10, 10);
        EXPECT_TRUE(part.GetShapeStyle().roundness.IsEqual(30, 40));
        const DPoint handle = part.GetRoundnessHandle();
        EXPECT_TRUE(std::isfinite(handle.x) && std::isfinite(handle.y));
    }
}

// Walks through the whole creation of a sector. The arc step is 0 while the box is drawn, 1 while
// the start direction is awaited and 2 while the end direction is.
TEST(FigPartsEdit, SectorCreationSetsBothDirectionsThenResets)
{
    FrameContext ctx;
    CKxFigParts part;
    part.SetShapeKind(KXFIG_SECTOR);
    part.AddPoint(0, 0);
    EXPECT_EQ(part.GetArcStep(), 0);
    SetBox(part, 0, 0, 200, 100);

    // Release after the box: the tool keeps the part for the directions.
    EXPECT_TRUE(part.InCreationStage(0));
    EXPECT_EQ(part.GetArcStep(), 1);
    EXPECT_TRUE(part.InCreationStage(1));
    EXPECT_EQ(part.GetArcStep(), 1);

    // In step 1 a point is no longer a corner but a direction. (300, 50) lies straight to the
    // right of the centre (100, 50), which gives (1000, 0), and the box must not grow towards it.
    part.AddPoint(300, 50);
    EXPECT_TRUE(part.GetShapeStyle().arcStart.IsEqual(1000, 0));
    EXPECT_EQ(part.GetArcStep(), 2);
    EXPECT_TRUE(Near(Box(part).CenterPoint(), DPoint{100, 50}));

    // With the start already set, the same call ends the creation: it returns false and puts the
    // step back to 0.
    EXPECT_FALSE(part.InCreationStage(0));
    EXPECT_EQ(part.GetArcStep(), 0);
    // For the arc handle the numbers are a position on the page: (100, -100) is straight above the
    // centre, hence (0, -1000).
    part.MoveHandle(&ctx, KXFIG_ARC_HANDLE, 100, -100);
    EXPECT_TRUE(part.GetShapeStyle().arcEnd.IsEqual(0, -1000));

    std::unique_ptr<CKxParts> placed = part.Clone(false);
    auto* copy = dynamic_cast<CKxFigParts*>(placed.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetShapeKind(), KXFIG_SECTOR);
    EXPECT_TRUE(copy->GetShapeStyle().arcStart.IsEqual(1000, 0));
    EXPECT_TRUE(copy->GetShapeStyle().arcEnd.IsEqual(0, -1000));

    // Enters step 1 again, so that the reset has a step to clear along with the two directions.
    part.InCreationStage(0);
    part.ResetShape();
    EXPECT_EQ(part.GetArcStep(), 0);
    EXPECT_TRUE(part.GetShapeStyle().arcStart.IsEqual(0, 0));
    EXPECT_TRUE(part.GetShapeStyle().arcEnd.IsEqual(0, 0));
    EXPECT_EQ(part.GetShapeKind(), KXFIG_SECTOR);

    // A direction from the very centre points down.
    EXPECT_TRUE(part.ArcDirection(100, 50).IsEqual(0, 100));
}

// The three arc kinds follow one another in a ring and the call returns 0. For the kinds before
// them the kind stays as it is and the result is the kind less 6.
TEST(FigPartsEdit, SpaceCyclesTheArcKindsOnly)
{
    CKxFigParts part;
    part.SetShapeKind(KXFIG_SECTOR);
    for (int expected : {KXFIG_CHORD, KXFIG_ARC, KXFIG_SECTOR}) {
        EXPECT_EQ(part.ToggleClosed(), 0);
        EXPECT_EQ(part.GetShapeKind(), expected);
    }
    for (int kind = KXFIG_RECTANGLE; kind <= KXFIG_ELLIPSE; ++kind) {
        SCOPED_TRACE(kind);
        part.SetShapeKind(kind);
        EXPECT_EQ(part.ToggleClosed(), kind - 6);
        EXPECT_EQ(part.GetShapeKind(), kind);
        // These kinds are finished with their box; no arc step is begun.
        EXPECT_FALSE(part.InCreationStage(0));
        EXPECT_EQ(part.GetArcStep(), 0);
        // Directions stored in a figure that is not an arc kind must survive the reset.
        SetArc(part, {1000, 0}, {0, 1000});
        part.ResetShape();
        EXPECT_TRUE(part.GetShapeStyle().arcStart.IsEqual(1000, 0));
    }
}

// A flip mirrors the angle and toggles a flip bit. Horizontally the angle becomes 360 less itself.
// Vertically a polygon turns to 180 less the angle, so 200 gives -20, which is 340, whereas a
// chord takes 360 less the angle here too.
TEST(FigPartsEdit, FlipRulesForAngleAndFlipBits)
{
    const WORD H = KXRECT_FLIP_HORZ;
    const WORD V = KXRECT_FLIP_VERT;
    struct Case
    {
        int kind;
        double angle;
        WORD bits;
        bool horizontal;
        double angleAfter;
        WORD bitsAfter;
    };
    // A half turn equals both flips together. An ellipse at 180 with the horizontal bit therefore
    // looks like a vertical flip at 0, and flipping it vertically leaves angle 0 and no bits. At
    // 180 without bits the angle stays and the bit is set.
    const Case cases[] = {
        {KXFIG_POLYGON, 0, 0, false, 0, V},      {KXFIG_POLYGON, 30, 0, false, 150, V},
        {KXFIG_POLYGON, 200, 0, false, 340, V},  {KXFIG_POLYGON, 30, 0, true, 330, H},
        {KXFIG_ELLIPSE, 180, H, false, 0, 0},    {KXFIG_ELLIPSE, 180, V, true, 0, 0},
        {KXFIG_ROUNDRECT, 180, 0, true, 180, H}, {KXFIG_SECTOR, 30, 0, true, 330, H},
        {KXFIG_CHORD, 30, 0, false, 330, V},     {KXFIG_ARC, 0, 0, true, 0, H},
        {KXFIG_ARC, 180, H, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.angle << " " << c.bits << " " << c.horizontal);
        CKxFigParts part;
        SetBox(part, 0, 0, 200, 100);
        part.SetShapeKind(c.kind);
        part.SetAngle(c.angle);
        part.SetFlipFlags(c.bits);
        part.Flip(nullptr, c.horizontal);
        EXPECT_DOUBLE_EQ(part.GetAngle(), c.angleAfter);
        EXPECT_EQ(part.GetFlipFlags(), c.bitsAfter);
    }

    // A locked part ignores the flip: neither the angle nor the bits may change.
    CKxFigParts locked;
    locked.SetAngle(30);
    locked.SetLocked(1);
    locked.Flip(nullptr, true);
    EXPECT_EQ(locked.GetAngle(), 30);
    EXPECT_EQ(locked.GetFlipFlags(), 0);
}

// Checks the flip by geometry and not by fixed numbers: the arc ends are placed on the page before
// and after, and the second pair must be the mirror image of the first. The angles include 180,
// where the flip may drop the angle and the bits.
TEST(FigPartsEdit, FlippedArcIsTheMirrorOfTheArc)
{
    const DPoint start{600, -800};
    const DPoint end{-1000, 0};
    for (double angle : {0.0, 30.0, 180.0, 250.0}) {
        for (WORD bits : {WORD{0}, KXRECT_FLIP_HORZ, KXRECT_FLIP_VERT}) {
            for (bool horizontal : {true, false}) {
                SCOPED_TRACE(testing::Message() << angle << " " << bits << " " << horizontal);
                CKxFigParts part;
                SetBox(part, 20, 10, 220, 130);
                part.SetShapeKind(KXFIG_ARC);
                part.SetAngle(angle);
                part.SetFlipFlags(bits);
                SetArc(part, start, end);
                ARROW_STYLE arrow = part.GetArrowStyle();
                arrow.ends = 1;
                part.SetAttribute(KXATTR_ARROW, &arrow, nullptr);

                // Taken before the flip, so the mirror axis runs through the original centre.
                const DPoint c = Box(part).CenterPoint();
                auto mirror = [&](DPoint p) {
                    return horizontal ? DPoint{2 * c.x - p.x, p.y} : DPoint{p.x, 2 * c.y - p.y};
                };
                // The page position is worked out from the angle and the stored directions alone,
                // without the flip bits. The flip must therefore change the directions themselves.
                const DPoint startBefore = ArcEndOnPage(part, part.GetShapeStyle().arcStart);
                const DPoint endBefore = ArcEndOnPage(part, part.GetShapeStyle().arcEnd);
                part.Flip(nullptr, horizontal);

                // The sweep turns round under a mirror, so start and end swap, and so do the arrowheads.
                EXPECT_TRUE(Near(ArcEndOnPage(part, part.GetShapeStyle().arcStart), mirror(endBefore), 1e-6));
                EXPECT_TRUE(Near(ArcEndOnPage(part, part.GetShapeStyle().arcEnd), mirror(startBefore), 1e-6));
                EXPECT_EQ(part.GetArrowStyle().ends, 2);
            }
        }
    }
}

// The shorter side sets the size: 100 x 40 becomes 40 x 40. For a turned part it is the top-left
// of the turned outline's bounds that stays put, so the stored box may have to shift.
TEST(FigPartsEdit, MakeSquareKeepsTheTopLeftOfTheBounds)
{
    CKxFigParts part;
    SetBox(part, 10, 20, 110, 60);
    part.MakeSquare();
    // The square runs from (10, 20) to (50, 60), so its centre is (30, 40).
    EXPECT_TRUE(Near(Box(part).CenterPoint(), DPoint{30, 40}));
    EXPECT_DOUBLE_EQ(Box(part).right - Box(part).left, 40);

    CKxFigParts turned;
    SetBox(turned, 10, 20, 110, 60);
    turned.SetAngle(30);
    DPoint quad[4];
    turned.GetQuad(quad, 0);
    DRect before;
    BoundingDRect(&before, quad, 4);
    turned.MakeSquare();
    turned.GetQuad(quad, 0);
    DRect after;
    BoundingDRect(&after, quad, 4);
    EXPECT_NEAR(after.left, before.left, 1e-9);
    EXPECT_NEAR(after.top, before.top, 1e-9);
    EXPECT_NEAR(Box(turned).right - Box(turned).left, 40, 1e-9);
    EXPECT_NEAR(Box(turned).bottom - Box(turned).top, 40, 1e-9);

    // A flat box becomes one unit square.
    CKxFigParts flat;
    // The shorter side is 0 here, which would leave no square at all.
    SetBox(flat, 0, 0, 50, 0);
    flat.MakeSquare();
    EXPECT_TRUE(Box(flat).right == 1 && Box(flat).bottom == 1);
}

TEST(FigPartsEdit, AttributesReadAndWritten)
{
    CKxFigParts part;
    FILL_STYLE fill = part.GetFillStyle();
    fill.kind = 2;
    fill.color = 0x112233;
    fill.hatchColor = 0x445566;
    EXPECT_TRUE(part.SetAttribute(KXATTR_FILL, &fill, nullptr));
    LINE_STYLE line = part.GetLineStyle();
    line.color = 0x112233;
    EXPECT_TRUE(part.SetAttribute(KXATTR_LINE, &line, nullptr));

    // The gradient choice reports the fill kind, here 2 and further down 3.
    int choice = 0;
    EXPECT_TRUE(part.GetAttribute(KXATTR_FILL_GRADIENT_CHOICE, &choice, 0));
    EXPECT_EQ(choice, 2);
    COLORREF colour = 0;
    // The last argument picks the colour: 0 is the main colour and 1 the hatch colour. An index
    // the fill does not use still succeeds and gives 0.
    EXPECT_TRUE(part.GetAttribute(KXATTR_FILL_COLORS, &colour, 0));
    EXPECT_EQ(colour, 0x112233u);
    EXPECT_TRUE(part.GetAttribute(KXATTR_FILL_COLORS, &colour, 1));
    EXPECT_EQ(colour, 0x445566u);
    EXPECT_TRUE(part.GetAttribute(KXATTR_FILL_COLORS, &colour, 2));
    EXPECT_EQ(colour, 0u);

    // The first colour occurs in both the line and the fill, and both have to be replaced by one
    // call.
    const ColorMap map = {{0x112233, 0xABCDEF}, {0x445566, 0x000001}};
    EXPECT_TRUE(part.SetAttribute(KXATTR_COLORMAP, &map, nullptr));
    EXPECT_EQ(part.GetLineStyle().color, 0xABCDEFu);
    EXPECT_EQ(part.GetFillStyle().color, 0xABCDEFu);
    EXPECT_EQ(part.GetFillStyle().hatchColor, 0x000001u);

    // This is the local record from the start of the test, so writing it also brings back the
    // colours from before the mapping.
    fill.kind = 3;
    part.SetAttribute(KXATTR_FILL, &fill, nullptr);
    part.GetAttribute(KXATTR_FILL_GRADIENT_CHOICE, &choice, 0);
    EXPECT_EQ(choice, 3);

    // The shape record is written, never read; the kind is not part of it.
    SHAPE_STYLE shape{};
    shape.vertexCount = 9;
    part.SetShapeKind(KXFIG_POLYGON);
    EXPECT_TRUE(part.SetAttribute(KXATTR_SHAPE, &shape, nullptr));
    EXPECT_EQ(part.GetShapeStyle().vertexCount, 9);
    EXPECT_EQ(part.GetShapeKind(), KXFIG_POLYGON);
    EXPECT_FALSE(part.GetAttribute(KXATTR_SHAPE, &shape, 0));
    ARROW_STYLE arrow{};
    EXPECT_FALSE(part.GetAttribute(KXATTR_ARROW, &arrow, 0));
    // A figure refuses the picture effect. The record passed is of another type, which does no
    // harm as long as the key is refused before the record is read.
    EXPECT_FALSE(part.SetAttribute(KXATTR_IMAGE_EFFECT, &arrow, nullptr));
}

// A clone made with true shares the image item and raises its use count; one made with false gets
// an item of its own with equal pixels.
TEST(FigPartsEdit, ClonesShareOrCopyTheImageItem)
{
    CKxFigParts part;
    CKxImageItem* item = PictureItem();
    part.SetImageItem(item);
    part.SetShapeKind(KXFIG_ARC);
    // Puts the original into step 1, so a clone at step 0 shows that the creation state is not
    // copied.
    part.InCreationStage(0);

    {
        std::unique_ptr<CKxParts> shared = part.Clone(true);
        auto* copy = static_cast<CKxFigParts*>(shared.get());
        EXPECT_EQ(copy->GetImageItem(), item);
        EXPECT_EQ(item->m_useCount, 2);
        EXPECT_EQ(copy->GetArcStep(), 0);
        EXPECT_EQ(copy->GetShapeKind(), KXFIG_ARC);
    }
    // The shared clone died with the block above and gave its use back.
    EXPECT_EQ(item->m_useCount, 1);

    std::unique_ptr<CKxParts> deep = part.Clone(false);
    auto* copy = static_cast<CKxFigParts*>(deep.get());
    ASSERT_NE(copy->GetImageItem(), nullptr);
    EXPECT_NE(copy->GetImageItem(), item);
    EXPECT_EQ(copy->GetImageItem()->m_useCount, 1);
    EXPECT_EQ(item->m_useCount, 1);
    ASSERT_NE(copy->GetImageItem()->GetDib(), nullptr);
    EXPECT_TRUE(dibtest::SamePixels(copy->GetImageItem()->GetDib()->m_hDib, item->GetDib()->m_hDib));

    CKxFigParts plain;
    // A part without an item has nothing to copy, and its clone has none either. The temporary
    // clone lives until the end of this statement, long enough for the call.
    EXPECT_EQ(static_cast<CKxFigParts*>(plain.Clone(false).get())->GetImageItem(), nullptr);
}

TEST(FigPartsEdit, SetImageItemTakesAndLetsGo)
{
    CKxFigParts part;
    CKxImageItem* first = PictureItem();
    part.SetImageItem(first);
    // A second user keeps the first item alive, so its count can still be read after the part has
    // switched to another one.
    std::unique_ptr<CKxParts> holder = part.Clone(true);
    ASSERT_EQ(first->m_useCount, 2);

    // Setting the item it already holds must neither add a use nor drop one.
    part.SetImageItem(first);
    EXPECT_EQ(first->m_useCount, 2);

    CKxImageItem* second = PictureItem();
    part.SetImageItem(second);
    EXPECT_EQ(part.GetImageItem(), second);
    EXPECT_EQ(second->m_useCount, 1);
    EXPECT_EQ(first->m_useCount, 1);

    // The part was the only user of the second item, so that pointer must not be used after this
    // line.
    part.SetImageItem(nullptr);
    EXPECT_EQ(part.GetImageItem(), nullptr);
}

TEST(FigPartsEdit, FindHandleAtPrefersTheFirstHandleOfAFlatBox)
{
    FrameContext ctx;
    CKxFigParts part;
    part.SetShapeKind(KXFIG_ELLIPSE);

    SetBox(part, 0, 0, 100, 50);
    // No handle has this number, so a search that reports success without writing the result shows
    // up.
    int handle = -5;
    EXPECT_TRUE(part.FindHandleAt(100, 50, &handle, &ctx));
    EXPECT_EQ(handle, 4);
    // The handles sit on the corners and the middles of the sides; the centre of the box is free.
    EXPECT_FALSE(part.FindHandleAt(50, 25, &handle, &ctx));

    // All eight handles overlap: a flat box searches on to the first, one with height stops at the last.
    SetBox(part, 0, 10, 4, 10.5);
    EXPECT_TRUE(part.FindHandleAt(2, 10, &handle, &ctx));
    EXPECT_EQ(handle, 0);
    SetBox(part, 0, 0, 4, 4);
    EXPECT_TRUE(part.FindHandleAt(2, 2, &handle, &ctx));
    EXPECT_EQ(handle, 7);

    // A locked part offers no handle, even at the point that has just hit one.
    part.SetLocked(1);
    EXPECT_FALSE(part.FindHandleAt(2, 2, &handle, &ctx));
}

// Feedback is drawn so that a second drawing with the same values takes it away again. An editor
// can thus move it without repainting the page, provided it repeats the old values exactly.
TEST(FigPartsEdit, FeedbackErasesItselfWhenDrawnTwice)
{
    using Feedback = std::function<void(CKxFigParts&, FrameContext&)>;
    const std::pair<const char*, Feedback> feedbacks[] = {
        {"rotate", [](CKxFigParts& p, FrameContext& c) { p.DrawRotateFeedback(&c, 20); }},
        {"scale", [](CKxFigParts& p, FrameContext& c) { p.DrawScaleFeedback(&c, 1.5, 0.5, -300, -200); }},
        {"box handle", [](CKxFigParts& p, FrameContext& c) { p.DrawHandleFeedback(&c, 4, 60, 40); }},
        {"roundness", [](CKxFigParts& p, FrameContext& c) { p.DrawHandleFeedback(&c, 8, 100, 50); }},
        {"arc direction", [](CKxFigParts& p, FrameContext& c) { p.DrawHandleFeedback(&c, -1, 200, -300); }},
        {"outline", [](CKxFigParts& p, FrameContext& c) { c.DrawPartOutline(&p, nullptr); }},
    };
    for (const auto& [name, feedback] : feedbacks) {
        SCOPED_TRACE(name);
        TestViewHost view;
        FrameContext ctx;
        ctx.SetView(&view);
        CKxFigParts part;
        SetBox(part, -300, -200, 300, 200);
        part.SetShapeKind(KXFIG_SECTOR);
        // Takes the sector past its box, so that the arc direction feedback has a direction to
        // show.
        part.InCreationStage(0);
        SetRoundness(part, 20, 20);
        // A deep copy, independent of the image the feedback is drawn into.
        const QImage blank = view.image().copy();

        feedback(part, ctx);
        // Without this check, feedback that draws nothing at all would pass the comparison below.
        EXPECT_NE(view.image(), blank);
        feedback(part, ctx);
        EXPECT_EQ(view.image(), blank);
        // Each device context the feedback took from the view must have been given back.
        EXPECT_EQ(view.openDCs(), 0);
    }
}

TEST(FigPartsEdit, InvalidateCoversTheUprightBoxWhenTheViewUsesIt)
{
    // At 100 percent and 254 dots an inch a unit of 0.1 mm is one pixel, and the origin is in the
    // middle at (200, 200).
    TestViewHost view(400, 400, 100.0, 254);
    CKxFigParts part;
    SetBox(part, -100, -50, 100, 50);
    part.SetAngle(45);

    FrameContext turned(true);
    turned.SetView(&view);
    part.Invalidate(&turned, false);
    FrameContext upright(false);
    upright.SetView(&view);
    part.Invalidate(&upright, false);
    ASSERT_EQ(view.regions.size(), 2u);
    EXPECT_TRUE(view.erases[0] && view.erases[1]);

    // Near the corner of the bounds, outside the turned box.
    const int x = 200 + 100, y = 200 - 100;
    EXPECT_FALSE(view.regions[0].PtInRegion(x, y));
    EXPECT_TRUE(view.regions[1].PtInRegion(x, y));
    EXPECT_TRUE(view.regions[0].PtInRegion(200, 200));

    // Neither the points nor the view exist here, and the call must simply return.
    CKxFigParts unseen;
    FrameContext noView;
    unseen.Invalidate(&noView, true);
}
