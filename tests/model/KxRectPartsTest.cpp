/*
 * Checks CKxRectParts, which keeps two upright corners and an angle apart from each other and
 * derives the turned rectangle from them. MakeRect sets up a rectangle, the test changes it, and
 * then QuadOf shows where the turned corners lie while Width and Height measure the upright ones.
 * FrameContext selects between editing along the turned frame and editing by the upright box,
 * which changes handle counts and scaling. Further tests cover locking, flip bits, drawing,
 * cloning and the stored record with its added angle and flip fields.
 */
#include "model/KxRectParts.h"

#include "model/KxPartsTestSupport.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/RecordingDeviceContext.h"
#include "support/TestViewHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace partstest;
using platform::Archive;
using platform::ArchiveException;

// The corners go in first and the turned corners are recomputed while the angle is still 0;
// SetAngle then turns the finished rectangle. Pass the top-left corner as a, since Width and
// Height subtract in that order.
CKxRectParts MakeRect(DPoint a, DPoint b, double angle = 0)
{
    CKxRectParts rect;
    const DPoint corners[2] = {a, b};
    rect.SetStoredPoints(corners, 2);
    rect.RecalcRotated();
    rect.SetAngle(angle);
    return rect;
}

struct Quad
{
    DPoint p[4];
};

// Returns the corners by value, so a quad taken before a change can be compared with one taken
// after it.
Quad QuadOf(const CKxParts& part)
{
    Quad q;
    part.GetQuad(q.p, 0);
    return q;
}

// Measures the stored upright corners, so the result is the rectangle's own width at any angle,
// not that of its turned outline.
double Width(const CKxParts& part)
{
    return part.GetStoredPoints()[1].x - part.GetStoredPoints()[0].x;
}

double Height(const CKxParts& part)
{
    return part.GetStoredPoints()[1].y - part.GetStoredPoints()[0].y;
}

// Unlike a plain part, a new rectangle already has two points, both at (0, 0), and its turned
// corners exist from the start.
TEST(KxRectPartsTest, NewRectangleAndAngles)
{
    CKxRectParts rect;
    ASSERT_EQ(rect.GetPointCount(), 2);
    EXPECT_TRUE(Near(rect.GetStoredPoints()[0], Pt(0, 0)));
    EXPECT_TRUE(Near(rect.GetStoredPoints()[1], Pt(0, 0)));
    ASSERT_NE(rect.GetRotatedCorners(), nullptr);

    struct Case
    {
        double set;
        double stored;
    };
    // Angles are brought into the range from 0 up to but not including 360: -90 + 360 = 270, 360
    // becomes 0, and 725 - 720 = 5.
    for (const Case c : {Case{-90, 270}, Case{360, 0}, Case{725, 5}, Case{30, 30}}) {
        EXPECT_TRUE(rect.SetAngle(c.set));
        EXPECT_DOUBLE_EQ(rect.GetAngle(), c.stored) << c.set;
    }
    EXPECT_TRUE(rect.IsRotated());
    rect.SetAngle(0);
    EXPECT_FALSE(rect.IsRotated());
}

// Corner numbers belong to the rectangle and turn with it. Code that needs the corner highest or
// leftmost on the screen cannot take corner 0 for it.
TEST(KxRectPartsTest, QuadCornerZeroIsTheOwnTopLeftWhateverTheAngle)
{
    const CKxRectParts rect = MakeRect(Pt(-50, -20), Pt(50, 20), 90);
    const Quad q = QuadOf(rect);
    // Turned a quarter counter-clockwise about the centre: the top-left corner goes to bottom-left.
    EXPECT_TRUE(Near(q.p[0], Pt(-20, 50), 1e-9));
    EXPECT_TRUE(Near(q.p[1], Pt(-20, -50), 1e-9));
    EXPECT_TRUE(Near(q.p[2], Pt(20, -50), 1e-9));
    EXPECT_TRUE(Near(q.p[3], Pt(20, 50), 1e-9));
}

// Three layouts occur: eight handles on an upright rectangle, eight on the turned frame, and four
// on the surrounding box when a turned rectangle is edited by its box.
TEST(KxRectPartsTest, HandleNumberingAndOppositeHandles)
{
    FrameContext upright(false);
    CKxRectParts rect = MakeRect(Pt(0, 0), Pt(100, 50));
    // At angle 0 the rectangle scales freely even where the context treats parts by their box.
    ASSERT_EQ(rect.GetHandleCount(&upright), 8);
    const DPoint expected[8] = {Pt(0, 0),    Pt(50, 0),  Pt(100, 0), Pt(100, 25),
                                Pt(100, 50), Pt(50, 50), Pt(0, 50),  Pt(0, 25)};
    for (int h = 0; h < 8; ++h) {
        EXPECT_TRUE(Near(rect.GetHandlePos(&upright, h), expected[h])) << h;
        EXPECT_TRUE(Near(rect.GetOppositeHandle(&upright, h), expected[(h + 4) % 8])) << h;
    }
    EXPECT_TRUE(Near(rect.GetHandlePos(&upright, 8), Pt(0, 0)));

    // Turned, the handles follow the turned rectangle in a context that edits by the frame...
    CKxRectParts turned = MakeRect(Pt(-50, -20), Pt(50, 20), 90);
    FrameContext framed(true);
    EXPECT_EQ(turned.GetHandleCount(&framed), 8);
    EXPECT_TRUE(Near(turned.GetHandlePos(&framed, 0), Pt(-20, 50), 1e-9));
    // Handle 1 is the middle of the rectangle's own top side, which now runs from (-20, 50) to
    // (-20, -50).
    EXPECT_TRUE(Near(turned.GetHandlePos(&framed, 1), Pt(-20, 0), 1e-9));

    // ...and are the four corners of the upright box where it does not.
    CKxRectParts thirty = MakeRect(Pt(-50, -20), Pt(50, 20), 30);
    ASSERT_EQ(thirty.GetHandleCount(&upright), 4);
    DPoint quad[4];
    thirty.GetQuad(quad, 0);
    DRect box;
    // The expected box is computed from the quad. At 30 degrees it reaches about 53.3 to each side
    // and 42.3 up and down, well beyond the stored corners in height.
    BoundingDRect(&box, quad, 4);
    const DPoint corners[4] = {Pt(box.left, box.top), Pt(box.right, box.top), Pt(box.right, box.bottom),
                               Pt(box.left, box.bottom)};
    for (int h = 0; h < 4; ++h) {
        EXPECT_TRUE(Near(thirty.GetHandlePos(&upright, h), corners[h])) << h;
        // With only four handles the opposite one is two steps on, not four.
        EXPECT_TRUE(Near(thirty.GetOppositeHandle(&upright, h), corners[(h + 2) % 4])) << h;
    }
}

// Changing the size moves the centre that the rectangle turns about, so the stored corners have to
// be shifted to hold the opposite corner still on the screen. The loop checks this for all eight
// handles at four angles.
TEST(KxRectPartsTest, MoveHandleOnATurnedRectangleKeepsTheFixedCorner)
{
    // Indexed by handle, these give quad corners: h / 2 for the moving one and the corner two
    // further on for the fixed one. Handle 2 moves corner 1 and holds corner 3.
    static constexpr int kMoving[8] = {0, 0, 1, 1, 2, 2, 3, 3};
    static constexpr int kFixed[8] = {2, 2, 3, 3, 0, 0, 1, 1};
    FrameContext ctx(true);
    for (const double angle : {0.0, 30.0, 135.0, 290.0}) {
        for (int h = 0; h < 8; ++h) {
            CKxRectParts rect = MakeRect(Pt(-40, -30), Pt(60, 20), angle);
            const Quad before = QuadOf(rect);
            const double w = Width(rect), hgt = Height(rect);
            rect.MoveHandle(&ctx, h, 13, -7);
            const Quad after = QuadOf(rect);
            const std::string where = std::to_string(angle) + " handle " + std::to_string(h);
            EXPECT_TRUE(Near(after.p[kFixed[h]], before.p[kFixed[h]], 1e-9)) << where;
            EXPECT_DOUBLE_EQ(rect.GetAngle(), angle) << where;
            if (h % 2 == 0) {
                // A corner handle takes its corner exactly to where the mouse went.
                const DPoint moved{before.p[kMoving[h]].x + 13, before.p[kMoving[h]].y - 7};
                EXPECT_TRUE(Near(after.p[kMoving[h]], moved, 1e-9)) << where;
            } else if (h == 1 || h == 5) {
                EXPECT_NEAR(Width(rect), w, 1e-9) << where;
            } else {
                EXPECT_NEAR(Height(rect), hgt, 1e-9) << where;
            }
        }
    }
}

// While a rectangle is being drawn out it has no size yet, so a handle cannot decide which side
// moves. The mouse offset always sets both sides, even for side handles.
TEST(KxRectPartsTest, AFreshRectangleSpansFromTheStartPointWhateverTheHandle)
{
    FrameContext ctx(true);
    for (int h = 0; h < 8; ++h) {
        CKxRectParts rect;
        rect.AddPoint(100, 200);
        rect.MoveHandle(&ctx, h, 50, 30);
        EXPECT_TRUE(Near(rect.GetStoredPoints()[0], Pt(100, 200))) << h;
        EXPECT_TRUE(Near(rect.GetStoredPoints()[1], Pt(150, 230))) << h;

        CKxRectParts back;
        back.AddPoint(100, 200);
        // Dragging up and left passes the start point. The corners are put back in order, so (50,
        // 170) comes first and the start point (100, 200) second.
        back.MoveHandle(&ctx, h, -50, -30);
        EXPECT_TRUE(Near(back.GetStoredPoints()[0], Pt(50, 170))) << h;
        EXPECT_TRUE(Near(back.GetStoredPoints()[1], Pt(100, 200))) << h;
    }
}

// Scaling to a new size divides by the old one, which is 0 here in one or both directions. The
// coordinates must stay finite whichever handle is dragged.
TEST(KxRectPartsTest, BoxesWithoutExtentNeverGetInfiniteFactors)
{
    FrameContext ctx(true);
    for (int h = 0; h < 8; ++h) {
        CKxRectParts line = MakeRect(Pt(10, 10), Pt(10, 50));
        line.MoveHandle(&ctx, h, 20, 5);
        CKxRectParts dot = MakeRect(Pt(10, 10), Pt(10, 10));
        dot.MoveHandle(&ctx, h, 20, 5);
        for (const CKxRectParts* r : {&line, &dot}) {
            for (int i = 0; i < 2; ++i) {
                EXPECT_TRUE(std::isfinite(r->GetStoredPoints()[i].x)) << h;
                EXPECT_TRUE(std::isfinite(r->GetStoredPoints()[i].y)) << h;
            }
        }
        // A width of 0 has no factor that could enlarge it, so the line keeps it. This differs
        // from a rectangle just started with AddPoint, which does grow.
        EXPECT_DOUBLE_EQ(Width(line), 0) << h;
    }
}

// The lock stops direct edits but not Scale or MakeSquare. That is a difference from the plain
// part, where a lock stops those two as well.
TEST(KxRectPartsTest, LockedRectangleRefusesMovesButFollowsScale)
{
    FrameContext ctx(true);
    const std::vector<std::function<void(CKxRectParts&)>> refused = {
        [&](CKxRectParts& r) { r.MoveHandle(&ctx, 4, 10, 10); },
        [&](CKxRectParts& r) { r.Move(10, 10); },
        [&](CKxRectParts& r) { r.Rotate(45, nullptr); },
        [&](CKxRectParts& r) { r.SetAngle(10); },
        [&](CKxRectParts& r) { r.Flip(&ctx, true); },
    };
    for (std::size_t i = 0; i < refused.size(); ++i) {
        // The angle of 30 makes a wrongly accepted rotation or SetAngle visible, since both would
        // change it.
        CKxRectParts rect = MakeRect(Pt(0, 0), Pt(100, 40), 30);
        rect.SetLocked(1);
        refused[i](rect);
        EXPECT_TRUE(Near(rect.GetStoredPoints()[0], Pt(0, 0), 1e-9)) << i;
        EXPECT_TRUE(Near(rect.GetStoredPoints()[1], Pt(100, 40), 1e-9)) << i;
        EXPECT_DOUBLE_EQ(rect.GetAngle(), 30) << i;
        EXPECT_EQ(rect.GetFlipFlags(), 0) << i;
    }
    // A locked part inside a resized group, or re-sized by a property copy, still follows the scale.
    const std::vector<std::function<void(CKxRectParts&)>> scaled = {
        [&](CKxRectParts& r) { r.Scale(&ctx, 2, 2, 0, 0); },
        [&](CKxRectParts& r) { r.Scale(nullptr, 3, 0.5, 7, 7); },
        [&](CKxRectParts& r) { r.MakeSquare(); },
    };
    for (std::size_t i = 0; i < scaled.size(); ++i) {
        CKxRectParts locked = MakeRect(Pt(0, 0), Pt(100, 40), 30);
        locked.SetLocked(1);
        CKxRectParts free = MakeRect(Pt(0, 0), Pt(100, 40), 30);
        scaled[i](locked);
        scaled[i](free);
        // Makes sure the scaling took place. Without this check, two rectangles left unchanged
        // would also pass the comparison below.
        EXPECT_FALSE(Near(locked.GetStoredPoints()[1], Pt(100, 40), 1e-9)) << i;
        for (int k = 0; k < 2; ++k)
            EXPECT_TRUE(Near(locked.GetStoredPoints()[k], free.GetStoredPoints()[k], 1e-9)) << i;
    }
}

// A flip changes neither corners nor angle, only the bit for its direction, and a second flip the
// same way clears that bit again.
TEST(KxRectPartsTest, FlipTogglesOnlyTheFlipBits)
{
    CKxRectParts rect = MakeRect(Pt(0, 0), Pt(100, 40), 30);
    const Quad before = QuadOf(rect);
    rect.Flip(nullptr, true);
    EXPECT_EQ(rect.GetFlipFlags(), KXRECT_FLIP_HORZ);
    rect.Flip(nullptr, false);
    EXPECT_EQ(rect.GetFlipFlags(), KXRECT_FLIP_HORZ | KXRECT_FLIP_VERT);
    rect.Flip(nullptr, true);
    rect.Flip(nullptr, false);
    EXPECT_EQ(rect.GetFlipFlags(), 0);
    const Quad after = QuadOf(rect);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Near(before.p[i], after.p[i]));
}

// Unequal factors along the screen axes would skew a rectangle turned by 30 degrees, so in a box
// context one factor is used for both sides.
TEST(KxRectPartsTest, TurnedRectangleInABoxContextScalesProportionally)
{
    FrameContext upright(false);
    CKxRectParts rect = MakeRect(Pt(-50, -20), Pt(50, 20), 30);
    EXPECT_FALSE(rect.CanScaleFreely(&upright));
    // Despite its name this is corner 0, used as the fixed point of the scaling, which is why it
    // must be in the same place afterwards.
    const DPoint centre = QuadOf(rect).p[0];
    rect.Scale(&upright, 2, 3, centre.x, centre.y);
    // Factors 2 and 3 are asked for, but both sides grow by 2: 100 to 200 and 40 to 80, not 120.
    EXPECT_NEAR(Width(rect), 200, 1e-9);
    EXPECT_NEAR(Height(rect), 80, 1e-9);
    EXPECT_TRUE(Near(QuadOf(rect).p[0], centre, 1e-9));
    EXPECT_DOUBLE_EQ(rect.GetAngle(), 30);

    FrameContext framed(true);
    CKxRectParts free = MakeRect(Pt(0, 0), Pt(100, 40));
    // An upright rectangle takes both factors as given, so (100, 40) becomes (200, 120).
    free.Scale(&framed, 2, 3, 0, 0);
    EXPECT_TRUE(Near(free.GetStoredPoints()[1], Pt(200, 120)));
}

TEST(KxRectPartsTest, RotateTurnsAboutTheCentreAndAddsTheAngle)
{
    CKxRectParts rect = MakeRect(Pt(0, 0), Pt(100, 40));
    rect.Rotate(30, nullptr);
    rect.Rotate(-60, nullptr);
    // The turns add up to 30 - 60 = -30, which is stored as 330.
    EXPECT_DOUBLE_EQ(rect.GetAngle(), 330);
    EXPECT_NEAR(Width(rect), 100, 1e-9);
    EXPECT_NEAR(Height(rect), 40, 1e-9);
    DRect b;
    BoundingDRect(&b, rect.GetStoredPoints(), 2);
    // The turned rectangle shares its centre with the stored upright corners, so their bounds are
    // enough to show that the centre has not moved.
    EXPECT_TRUE(Near(b.CenterPoint(), Pt(50, 20), 1e-9));

    const DPoint origin{0, 0};
    // Turning about another point also carries the centre along, from (50, 20) to about (53.3,
    // -7.7). The angle becomes 330 + 30 = 360, stored as 0.
    rect.Rotate(30, &origin);
    BoundingDRect(&b, rect.GetStoredPoints(), 2);
    EXPECT_FALSE(Near(b.CenterPoint(), Pt(50, 20), 1e-9));
    EXPECT_DOUBLE_EQ(rect.GetAngle(), 0);
}

TEST(KxRectPartsTest, MoveAndMakeSquare)
{
    CKxRectParts rect = MakeRect(Pt(0, 0), Pt(100, 40), 90);
    // The offset applies to the stored corners as it stands and is not turned by the 90 degrees.
    rect.Move(10, -5);
    EXPECT_TRUE(Near(rect.GetStoredPoints()[0], Pt(10, -5), 1e-9));
    EXPECT_TRUE(Near(rect.GetStoredPoints()[1], Pt(110, 35), 1e-9));

    CKxRectParts wide = MakeRect(Pt(0, 0), Pt(100, 40));
    wide.MakeSquare();
    EXPECT_TRUE(Near(wide.GetStoredPoints()[1], Pt(40, 40), 1e-9));
    CKxRectParts empty;
    empty.MakeSquare();
    EXPECT_TRUE(Near(empty.GetStoredPoints()[1], Pt(0, 0)));
}

TEST(KxRectPartsTest, PlaceholderDrawingAndOutline)
{
    CKxRectParts rect = MakeRect(Pt(0, 0), Pt(40, 20));
    platform::RecordingDeviceContext dc(64, 64);
    rect.Draw(dc, nullptr);
    ASSERT_EQ(dc.Lines().size(), 3u);
    // A result of 0 from rfind with start position 0 means that the line begins with this text, so
    // the rest of the record is free to change.
    EXPECT_EQ(dc.Lines()[0].rfind("Polygon 4 pts", 0), 0u) << dc.Lines()[0];
    EXPECT_EQ(dc.Lines()[1].rfind("Polyline 5 pts", 0), 0u) << dc.Lines()[1];
    EXPECT_EQ(dc.Lines()[2].rfind("Polyline 3 pts", 0), 0u) << dc.Lines()[2];

    dc.Clear();
    rect.DrawOutline(dc, nullptr);
    // The outline alone is two drawing calls, one fewer than the full drawing.
    EXPECT_EQ(dc.Lines().size(), 2u);

    dc.Clear();
    rect.SetVisible(false);
    rect.Draw(dc, nullptr);
    EXPECT_TRUE(dc.Lines().empty());
}

// The surrounding rectangle is far larger than the part, so only the angle can cause the refusal.
// The same corners without an angle are accepted.
TEST(KxRectPartsTest, TurnedRegionTouchesButNeverCountsAsContained)
{
    CKxRectParts rect = MakeRect(Pt(-50, -20), Pt(50, 20), 30);
    FrameContext ctx(true);
    const DRect everything{-1000, -1000, 1000, 1000};
    EXPECT_TRUE(rect.IntersectsRect(everything, &ctx, false));
    EXPECT_FALSE(rect.IntersectsRect(everything, &ctx, true));
    CKxRectParts upright = MakeRect(Pt(-50, -20), Pt(50, 20));
    EXPECT_TRUE(upright.IntersectsRect(everything, &ctx, true));
}

// Uses a rectangle turned by 20 degrees, so the slanted outline also has to hit exactly the same
// pixels on both passes.
TEST(KxRectPartsTest, FeedbackDrawnTwiceErasesItself)
{
    TestViewHost view(400, 400, 100, 254);
    FrameContext ctx;
    ctx.SetView(&view);
    CKxRectParts rect = MakeRect(Pt(-80, -40), Pt(80, 40), 20);
    const QImage blank = view.image().copy();
    const std::vector<std::function<void()>> feedback = {
        [&] { rect.DrawScaleFeedback(&ctx, 0.5, 1.5, 0, 0); },
        [&] { rect.DrawHandleFeedback(&ctx, 4, 20, 30); },
        [&] { rect.DrawRotateFeedback(&ctx, 45); },
    };
    for (std::size_t i = 0; i < feedback.size(); ++i) {
        feedback[i]();
        EXPECT_NE(view.image(), blank) << i;
        feedback[i]();
        EXPECT_EQ(view.image(), blank) << i;
    }
}

TEST(KxRectPartsTest, ClonesAreIndependentCopies)
{
    CKxRectParts rect = MakeRect(Pt(0, 0), Pt(100, 40), 30);
    rect.SetFlipFlags(KXRECT_FLIP_VERT);
    std::unique_ptr<CKxParts> copy = rect.Clone(false);
    ASSERT_TRUE(copy);
    // Confirms the real class before the cast below, since static_cast does not check it.
    EXPECT_STREQ(copy->GetRuntimeClass().name, "CKxRectParts");
    auto& r = static_cast<CKxRectParts&>(*copy);
    EXPECT_DOUBLE_EQ(r.GetAngle(), 30);
    EXPECT_EQ(r.GetFlipFlags(), KXRECT_FLIP_VERT);
    // Both the turned corners and the stored points need their own memory; moving the copy must
    // leave the source at (0, 0).
    ASSERT_NE(r.GetRotatedCorners(), rect.GetRotatedCorners());
    EXPECT_TRUE(Near(r.GetRotatedCorners()[1], rect.GetRotatedCorners()[1]));
    r.Move(5, 5);
    EXPECT_TRUE(Near(rect.GetStoredPoints()[0], Pt(0, 0), 1e-9));
}

// Builds a record with any number of points, valid or not. Points step by (100, 40) from (-50,
// -20), so a count of 2 gives exactly the rectangle used below and 3 adds (150, 60).
QByteArray RectRecord(int count, double angle = 45.0)
{
    PartBytes b;
    b.dword(static_cast<std::uint32_t>(count));
    for (int i = 0; i < count; ++i)
        b.point(-50 + 100 * i, -20 + 40 * i);
    // lock, no-print, transparency, softness, flags, reserved; then angle and flip flags.
    return b.dword(0).dword(1).dword(0).dword(0).word(0).dword(0).dbl(angle).word(2).get();
}

// Saves an upright rectangle, then loads one at 45 degrees and saves it again. Equal bytes after
// the second save show that loading loses nothing.
TEST(KxRectPartsTest, StoredRecordBytes)
{
    CKxRectParts rect = MakeRect(Pt(-50, -20), Pt(50, 20));
    rect.SetNoPrint(1);
    rect.SetFlipFlags(KXRECT_FLIP_VERT);
    Archive out;
    rect.Serialize(out);
    EXPECT_EQ(out.bytes(), RectRecord(2, 0.0));

    Archive in(RectRecord(2));
    CKxRectParts loaded;
    loaded.Serialize(in);
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_DOUBLE_EQ(loaded.GetAngle(), 45);
    EXPECT_EQ(loaded.GetFlipFlags(), KXRECT_FLIP_VERT);
    EXPECT_EQ(loaded.GetNoPrint(), 1);
    // The rotated corners were recomputed from the loaded corners and angle.
    const Quad q = QuadOf(loaded);
    EXPECT_TRUE(Near(loaded.GetRotatedCorners()[0], q.p[0], 1e-9));
    // The second turned corner is matched with quad corner 2, as the two kept corners are diagonal
    // ones.
    EXPECT_TRUE(Near(loaded.GetRotatedCorners()[1], q.p[2], 1e-9));
    Archive again;
    loaded.Serialize(again);
    EXPECT_EQ(again.bytes(), RectRecord(2));
}

// A rectangle is defined by exactly two corners, so any other count is a format error even though
// the record is otherwise complete.
TEST(KxRectPartsTest, RecordsWithoutExactlyTwoPointsAreRefused)
{
    for (const int count : {0, 1, 3}) {
        Archive in(RectRecord(count));
        CKxRectParts rect;
        // A plain EXPECT_THROW would check only the type. The cause has to be read as well, to
        // tell a bad format from data that ends too early.
        try {
            rect.Serialize(in);
            ADD_FAILURE() << count << " points were accepted";
        } catch (const ArchiveException& e) {
            EXPECT_EQ(e.cause(), ArchiveException::Cause::BadFormat) << count;
        }
    }
    const QByteArray good = RectRecord(2);
    // A full record is 68 bytes, the 58 of a plain part with two points plus 8 for the angle and 2
    // for the flip flags. Cuts inside these last 10 bytes must throw too.
    for (int n = 0; n < good.size(); ++n) {
        Archive cut(good.left(n));
        CKxRectParts rect;
        EXPECT_THROW(rect.Serialize(cut), ArchiveException) << n;
    }
}

} // namespace
