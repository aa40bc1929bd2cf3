/*
 * Checks with gtest how a plain CKxParts keeps its points and behaves under transforms, hit tests,
 * drawing, cloning and serialising. Parts are built from short point lists, put through a call or
 * two and compared with coordinates worked out by hand, using the small tolerance of Near.
 * FrameContext decides whether handles sit on the points or on the bounding box, and a
 * TestViewHost attached through SetView supplies the pixel scale for hit margins, invalidation and
 * feedback. The storage tests compare whole byte strings, so the order and width of the fields are
 * part of what is checked.
 */
#include "model/KxParts.h"

#include "model/KxEventDefine.h"
#include "model/KxPartsContainer.h"
#include "model/KxPartsTestSupport.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/RecordingDeviceContext.h"
#include "records/StyleRecords.h"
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

// Counts the Normalize calls the transforms make.
class NormalizeSpy : public CKxParts
{
public:
    // Forwards to the base after counting, so the part still behaves like a plain one and only the
    // number of calls is added.
    void Normalize(bool recompute) override
    {
        ++normalized;
        CKxParts::Normalize(recompute);
    }
    int normalized = 0;
};

// Takes a copy rather than the pointer, because the before and after states must stay comparable
// once the part has changed its own points.
std::vector<DPoint> PointsOf(CKxParts& part)
{
    return std::vector<DPoint>(part.GetPoints(), part.GetPoints() + part.GetPointCount());
}

struct Transform
{
    const char* name;
    std::function<void(CKxParts&, CKxEventDefine*)> apply;
};

// One table drives both halves of the lock test. The arguments must shift at least one point of
// its triangle (0, 0), (100, 40), (30, 70), or the unlocked half fails. MakeSquare does so because
// the bounds are 100 by 70, which brings x = 100 to 70.
const std::vector<Transform>& Transforms()
{
    static const std::vector<Transform> transforms = {
        {"Move", [](CKxParts& p, CKxEventDefine*) { p.Move(10, 20); }},
        {"MoveHandle", [](CKxParts& p, CKxEventDefine* ctx) { p.MoveHandle(ctx, 1, 5, 5); }},
        {"Scale", [](CKxParts& p, CKxEventDefine* ctx) { p.Scale(ctx, 2, 3, 0, 0); }},
        {"Rotate", [](CKxParts& p, CKxEventDefine*) { p.Rotate(90, nullptr); }},
        {"FlipH", [](CKxParts& p, CKxEventDefine* ctx) { p.Flip(ctx, true); }},
        {"FlipV", [](CKxParts& p, CKxEventDefine* ctx) { p.Flip(ctx, false); }},
        {"MakeSquare", [](CKxParts& p, CKxEventDefine*) { p.MakeSquare(); }},
    };
    return transforms;
}

// Runs each transform twice on the same part, first locked and then unlocked. The second run
// proves that the lock stopped the first one, and not arguments that have no effect anyway.
TEST(KxPartsTest, LockedPartIgnoresEveryTransformAndIsNotNormalized)
{
    FrameContext ctx;
    for (const Transform& t : Transforms()) {
        NormalizeSpy part;
        part.AddPoint(0, 0);
        part.AddPoint(100, 40);
        part.AddPoint(30, 70);
        const std::vector<DPoint> before = PointsOf(part);

        part.SetLocked(1);
        t.apply(part, &ctx);
        const std::vector<DPoint> after = PointsOf(part);
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_TRUE(Near(before[i], after[i])) << t.name;
        // The count must still be 0 here, which also lets the check after unlocking attribute its
        // calls to the second run alone.
        EXPECT_EQ(part.normalized, 0) << t.name;

        part.SetLocked(0);
        t.apply(part, &ctx);
        EXPECT_GT(part.normalized, 0) << t.name;
        // One shifted point is enough, since some transforms leave a point in place: scaling about
        // (0, 0) keeps the first one.
        bool moved = false;
        const std::vector<DPoint> unlocked = PointsOf(part);
        for (std::size_t i = 0; i < before.size(); ++i)
            moved = moved || !Near(before[i], unlocked[i]);
        EXPECT_TRUE(moved) << t.name;
    }
}

// The same position is tested before and after locking, so the lock is the only difference.
// FrameContext uses the points as handles by default, which makes (50, 50) handle 1.
TEST(KxPartsTest, LockedPartShowsNoHandleHits)
{
    TestViewHost view(400, 400, 100, 254);
    FrameContext ctx;
    ctx.SetView(&view);
    CKxParts part = MakeParts({Pt(0, 0), Pt(50, 50)});
    int handle = -1;
    EXPECT_TRUE(part.HitHandle(50, 50, &handle, &ctx));
    EXPECT_EQ(handle, 1);
    part.SetLocked(1);
    EXPECT_FALSE(part.HitHandle(50, 50, &handle, &ctx));
}

// A single point has no extent to turn, so it keeps its place, yet Normalize must still run once.
// With two or more points, a null centre means the centre of the bounds, and a given centre
// replaces it.
TEST(KxPartsTest, RotateTurnsAboutTheBoundsCentreAndSinglePointsStayButNormalize)
{
    NormalizeSpy single;
    single.AddPoint(10, 20);
    single.Rotate(90, nullptr);
    EXPECT_TRUE(Near(single.GetPoints()[0], Pt(10, 20)));
    EXPECT_EQ(single.normalized, 1);

    CKxParts pair = MakeParts({Pt(0, 0), Pt(100, 0)});
    pair.Rotate(90, nullptr); // counter-clockwise on the screen about (50, 0)
    // The first point lies 50 left of the centre (50, 0). A quarter turn puts it 50 below, at (50,
    // 50), because y grows downwards.
    EXPECT_TRUE(Near(pair.GetPoints()[0], Pt(50, 50), 1e-9));
    EXPECT_TRUE(Near(pair.GetPoints()[1], Pt(50, -50), 1e-9));

    const DPoint origin{0, 0};
    CKxParts about = MakeParts({Pt(10, 0), Pt(20, 0)});
    about.Rotate(180, &origin);
    EXPECT_TRUE(Near(about.GetPoints()[0], Pt(-10, 0), 1e-9));
}

// The context selects the handle scheme: with true there is one handle per point, with false there
// are eight on the bounding box. Both schemes must answer (0, 0) for a number past their last
// handle.
TEST(KxPartsTest, HandlesFollowTheFrameAnswerAndOppositeHandles)
{
    CKxParts part = MakeParts({Pt(0, 0), Pt(40, 0), Pt(40, 20), Pt(20, 30), Pt(0, 20)});
    FrameContext vertices(true);
    EXPECT_EQ(part.GetHandleCount(&vertices), 5);
    EXPECT_TRUE(Near(part.GetHandlePos(&vertices, 3), Pt(20, 30)));
    // (3 + 5/2) mod 5 = 0.
    EXPECT_TRUE(Near(part.GetOppositeHandle(&vertices, 3), Pt(0, 0)));
    // A handle number beyond the points does not read past them.
    EXPECT_TRUE(Near(part.GetHandlePos(&vertices, 9), Pt(0, 0)));

    FrameContext box(false);
    EXPECT_EQ(part.GetHandleCount(&box), 8);
    // The bounds are 0 to 40 by 0 to 30. Handles run clockwise from the top-left, even numbers on
    // corners and odd ones on side middles, so the opposite of h is (h + 4) mod 8: handle 1 at
    // (20, 0) faces handle 5 at (20, 30).
    const DPoint expected[8] = {Pt(0, 0),   Pt(20, 0),  Pt(40, 0), Pt(40, 15),
                                Pt(40, 30), Pt(20, 30), Pt(0, 30), Pt(0, 15)};
    for (int h = 0; h < 8; ++h) {
        EXPECT_TRUE(Near(part.GetHandlePos(&box, h), expected[h])) << h;
        EXPECT_TRUE(Near(part.GetOppositeHandle(&box, h), expected[(h + 4) % 8])) << h;
    }
    EXPECT_TRUE(Near(part.GetHandlePos(&box, 8), Pt(0, 0)));
}

TEST(KxPartsTest, AddAndRemovePoints)
{
    CKxParts part = MakeParts({Pt(1, 2), Pt(3, 4), Pt(5, 6)});
    part.RemoveLastPoint(false);
    ASSERT_EQ(part.GetPointCount(), 2);
    EXPECT_TRUE(Near(part.GetPoints()[1], Pt(3, 4)));
    // With true both remaining points go at once, not just the last. A part without points must
    // return a null pointer, however it was emptied.
    part.RemoveLastPoint(true);
    EXPECT_EQ(part.GetPointCount(), 0);
    EXPECT_EQ(part.GetPoints(), nullptr);

    CKxParts one = MakeParts({Pt(1, 2)});
    one.RemoveLastPoint(false);
    EXPECT_EQ(one.GetPointCount(), 0);
    EXPECT_EQ(one.GetPoints(), nullptr);
}

// The longer side is scaled down to the shorter one while the left and top edges stay put, so the
// result never outgrows the old bounds.
TEST(KxPartsTest, MakeSquareShrinksTheLongerSideAboutTheTopLeft)
{
    CKxParts wide = MakeParts({Pt(10, 20), Pt(110, 60)});
    wide.MakeSquare();
    EXPECT_TRUE(Near(wide.GetPoints()[0], Pt(10, 20)));
    // The part is 100 wide and 40 high, so x shrinks by 0.4 from the left edge: 10 + 100 * 0.4 =
    // 50. The y values stay.
    EXPECT_TRUE(Near(wide.GetPoints()[1], Pt(50, 60)));

    CKxParts tall = MakeParts({Pt(0, 0), Pt(40, 100)});
    tall.MakeSquare();
    EXPECT_TRUE(Near(tall.GetPoints()[1], Pt(40, 40)));

    // No extent: unchanged, and never divided by zero.
    for (const DPoint p : {Pt(0, 0), Pt(7, -3)}) {
        CKxParts dot = MakeParts({p, p});
        dot.MakeSquare();
        EXPECT_TRUE(Near(dot.GetPoints()[1], p));
    }
    // Without points there are no bounds to work from, and the call must leave the part empty.
    CKxParts empty;
    empty.MakeSquare();
    EXPECT_EQ(empty.GetPointCount(), 0);
}

// Each coordinate is reflected as left + right - x, or top + bottom - y. With x bounds 0 to 100,
// the third point goes from 20 to 80.
TEST(KxPartsTest, FlipMirrorsAboutTheBoundsCentre)
{
    CKxParts part = MakeParts({Pt(0, 0), Pt(100, 10), Pt(20, 50)});
    part.Flip(nullptr, true);
    EXPECT_TRUE(Near(part.GetPoints()[0], Pt(100, 0)));
    EXPECT_TRUE(Near(part.GetPoints()[2], Pt(80, 50)));
    // Works on the result of the first flip: x stays at 80, while y goes from 50 to 0 + 50 - 50 =
    // 0.
    part.Flip(nullptr, false);
    EXPECT_TRUE(Near(part.GetPoints()[2], Pt(80, 0)));
}

TEST(KxPartsTest, HitAreasWithTheApplicationsHandleSize)
{
    // One pixel is one document unit; handle half-size 4 pixels makes the hit margin 6.
    TestViewHost view(400, 400, 100, 254);
    FrameContext ctx(true, 4);
    ctx.SetView(&view);
    CKxParts part = MakeParts({Pt(0, 0), Pt(100, 50)});

    // The box grows by 6 on each side, to -6 up to 106 in x. The lower edge counts as a hit and
    // the upper one does not, so 105.9 hits and 106 misses.
    EXPECT_TRUE(part.HitTest(105.9, 25, &ctx));
    EXPECT_FALSE(part.HitTest(106, 25, &ctx));
    EXPECT_TRUE(part.HitTest(-6, -6, &ctx));
    EXPECT_FALSE(part.HitTest(-7, 25, &ctx));

    int handle = -1;
    // Handle 1 sits at (100, 50) and reaches 4 units each way without the extra margin. The ranges
    // are again half open: 96 up to but not including 104 in x, and 46 up to 54 in y.
    EXPECT_TRUE(part.HitHandle(96, 46, &handle, &ctx));
    EXPECT_EQ(handle, 1);
    EXPECT_TRUE(part.HitHandle(103.9, 53.9, &handle, &ctx));
    EXPECT_FALSE(part.HitHandle(104, 50, &handle, &ctx));
    EXPECT_FALSE(part.HitHandle(95.9, 50, &handle, &ctx));

    // Without a context the points' own quad counts.
    EXPECT_TRUE(part.HitTest(99, 49, nullptr));
    EXPECT_FALSE(part.HitTest(101, 25, nullptr));
}

// The last argument chooses the question: false asks whether the part and the rectangle overlap,
// true whether the part lies wholly inside.
TEST(KxPartsTest, IntersectsRectTouchingAndContained)
{
    CKxParts part = MakeParts({Pt(0, 0), Pt(100, 50)});
    struct Case
    {
        DRect rect;
        bool touches;
        bool contains;
    };
    // The first rectangle overlaps without enclosing the part. The last equals the part's bounds
    // exactly and must count as containing it, so shared edges are inside.
    const Case cases[] = {
        {DRect{50, 20, 200, 200}, true, false},
        {DRect{-10, -10, 110, 60}, true, true},
        {DRect{200, 200, 300, 300}, false, false},
        {DRect{0, 0, 100, 50}, true, true},
    };
    for (const Case& c : cases) {
        // The left edge serves as the failure label, which works because it differs in all four
        // cases.
        EXPECT_EQ(part.IntersectsRect(c.rect, nullptr, false), c.touches) << c.rect.left;
        EXPECT_EQ(part.IntersectsRect(c.rect, nullptr, true), c.contains) << c.rect.left;
    }
}

// Hiding a part uses the lowest flag bit, so SetVisible must change that bit alone and keep the
// others, here 0x8000.
TEST(KxPartsTest, VisibilityLockAndCopies)
{
    CKxParts part = MakeParts({Pt(1, 1), Pt(2, 2)});
    part.SetFlags(0x8000);
    part.SetVisible(false);
    EXPECT_FALSE(part.IsVisible());
    EXPECT_EQ(part.GetFlags(), 0x8001);
    part.SetVisible(true);
    EXPECT_EQ(part.GetFlags(), 0x8000);

    CKxParts group;
    part.SetParentGroup(&group);
    part.SetTransparency(40);
    part.SetSoftness(3);
    part.SetNoPrint(1);
    CKxPartsContainer pageObject;
    CKxPartsContainer* page = &pageObject;
    part.SetContainer(page);

    // The copy keeps its settings and its container but must not inherit the parent group, or it
    // would claim membership in a group it was never put in.
    std::unique_ptr<CKxParts> copy = part.Clone(false);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetParentGroup(), nullptr);
    EXPECT_EQ(copy->GetContainer(), page);
    EXPECT_EQ(copy->GetTransparency(), 40);
    EXPECT_EQ(copy->GetSoftness(), 3);
    EXPECT_EQ(copy->GetNoPrint(), 1);
    EXPECT_EQ(copy->GetFlags(), 0x8000);
    EXPECT_TRUE(copy->GetDrawImage().IsEmpty());
    ASSERT_EQ(copy->GetPointCount(), 2);
    // The copy needs an array of its own, as otherwise a change to one part would show in the
    // other.
    EXPECT_NE(copy->GetPoints(), part.GetPoints());
}

// GetRootGroup climbs the parent links to the outermost group. A part outside any group gets null,
// not itself.
TEST(KxPartsTest, RootGroupAndColourMap)
{
    CKxParts outer, inner, leaf;
    EXPECT_EQ(leaf.GetRootGroup(), nullptr);
    inner.SetParentGroup(&outer);
    leaf.SetParentGroup(&inner);
    EXPECT_EQ(leaf.GetRootGroup(), &outer);
    EXPECT_EQ(inner.GetRootGroup(), &outer);

    // 0x0000FF is listed twice on purpose: the first entry must win. A colour missing from the map
    // comes back unchanged.
    const ColorMap map = {{0x0000FF, 0x00FF00}, {0x0000FF, 0xFF0000}, {0x123456, 0x654321}};
    EXPECT_EQ(CKxParts::MapColor(map, 0x0000FF), 0x00FF00u);
    EXPECT_EQ(CKxParts::MapColor(map, 0x123456), 0x654321u);
    EXPECT_EQ(CKxParts::MapColor(map, 0xABCDEF), 0xABCDEFu);
}

TEST(KxPartsTest, EndEditClearsThePagesEditPart)
{
    CKxPartsContainer page;
    auto part = std::make_unique<CKxParts>();
    CKxParts* raw = part.get();
    // After release() the smart pointer is empty, so later calls have to go through raw.
    page.AddPart(part.release());
    page.SetEditPart(raw);
    // EndEdit hands back the page it was given, and null for null, so the null call must not try
    // to clear an edit part.
    EXPECT_EQ(raw->EndEdit(&page), &page);
    EXPECT_EQ(page.GetEditPart(), nullptr);
    EXPECT_EQ(raw->EndEdit(nullptr), nullptr);
}

// Five points describe the four corners of the bounds, with the first repeated to close the line.
// Index 2 is therefore the corner diagonally opposite the start.
TEST(KxPartsTest, OutlineIsTheClosedQuad)
{
    CKxParts part = MakeParts({Pt(10, 20), Pt(30, 60)});
    int count = 0;
    std::unique_ptr<DPoint[]> outline = part.GetOutline(nullptr, &count, false);
    ASSERT_EQ(count, 5);
    EXPECT_TRUE(Near(outline[0], Pt(10, 20)));
    EXPECT_TRUE(Near(outline[2], Pt(30, 60)));
    EXPECT_TRUE(Near(outline[4], outline[0]));
}

// Three points give two recorded lines on screen and on paper alike. The hidden flag counts only
// while the device context is not printing.
TEST(KxPartsTest, DrawSkipsHiddenPartsOnScreenOnly)
{
    CKxParts part = MakeParts({Pt(0, 0), Pt(10, 10), Pt(20, 0)});
    platform::RecordingDeviceContext dc(50, 50);
    part.Draw(dc, nullptr);
    EXPECT_EQ(dc.Lines().size(), 2u);

    part.SetVisible(false);
    dc.Clear();
    part.Draw(dc, nullptr);
    EXPECT_TRUE(dc.Lines().empty());
    // No Clear is needed here, because the hidden part has just been shown to leave the list
    // empty.
    dc.SetPrinting(true);
    part.Draw(dc, nullptr);
    EXPECT_EQ(dc.Lines().size(), 2u);
}

TEST(KxPartsTest, InvalidateNeedsAViewAndUsesTheDeviceRegion)
{
    CKxParts part = MakeParts({Pt(0, 0), Pt(100, 50)});
    FrameContext noView;
    // Neither call has a view to act on, so both must simply return. There is nothing to compare
    // afterwards.
    part.Invalidate(&noView, false);
    part.Invalidate(nullptr, false);

    TestViewHost view(400, 400, 200, 254); // two pixels per unit
    FrameContext ctx(true, 4);
    ctx.SetView(&view);
    part.Invalidate(&ctx, false);
    ASSERT_EQ(view.regions.size(), 1u);
    EXPECT_TRUE(view.erases[0]);
    RECT box;
    // GetRgnBox reduces the region to its bounding box, which is compared in device pixels.
    view.regions[0].GetRgnBox(&box);
    // The quad grown by 1.5 handle sizes (4 pixels are 2 units), in pixels about the centre (200, 200).
    EXPECT_EQ(CRect(box), CRect(194, 194, 406, 306));
    // Every device context taken from the view for the conversion must have been given back.
    EXPECT_EQ(view.openDCs(), 0);
}

// Feedback is removed by drawing it again with the same arguments. The calls must therefore leave
// the part itself alone, or the second drawing would land elsewhere and leave traces.
TEST(KxPartsTest, FeedbackDrawnTwiceErasesItself)
{
    TestViewHost view(400, 400, 100, 254);
    FrameContext ctx;
    ctx.SetView(&view);
    CKxParts part = MakeParts({Pt(-100, -100), Pt(100, -100), Pt(100, 100)});
    // A separate copy is needed because the view's own image changes with every drawing.
    const QImage blank = view.image().copy();

    const std::vector<std::function<void()>> feedback = {
        [&] { part.DrawScaleFeedback(&ctx, 0.5, 0.5, 0, 0); },
        [&] { part.DrawHandleFeedback(&ctx, 1, 20, 30); },
        [&] { part.DrawRotateFeedback(&ctx, 30); },
    };
    for (std::size_t i = 0; i < feedback.size(); ++i) {
        feedback[i]();
        EXPECT_NE(view.image(), blank) << i;
        feedback[i]();
        EXPECT_EQ(view.image(), blank) << i;
    }
    EXPECT_EQ(view.openDCs(), 0);

    // A handle outside the points draws nothing; without a view nothing happens either.
    part.DrawHandleFeedback(&ctx, 7, 20, 30);
    EXPECT_EQ(view.image(), blank);
    FrameContext noView;
    part.DrawScaleFeedback(&noView, 2, 2, 0, 0);
}

// Fixes the record layout in both directions. A change of field order or width would make stored
// records unreadable even if saving and loading still agreed with each other.
TEST(KxPartsTest, StoredRecordBytes)
{
    CKxParts part = MakeParts({Pt(1.5, -2), Pt(3, 4)});
    part.SetLocked(1);
    part.SetTransparency(30);
    part.SetSoftness(5);
    part.SetFlags(0x8001);
    // The order is point count, points as pairs of doubles, lock, no-print, transparency,
    // softness, a 16-bit flag word and a closing zero. Two points give 4 + 32 + 16 + 2 + 4 = 58
    // bytes.
    const QByteArray expected = PartBytes()
                                    .dword(2)
                                    .point(1.5, -2)
                                    .point(3, 4)
                                    .dword(1)
                                    .dword(0)
                                    .dword(30)
                                    .dword(5)
                                    .word(0x8001)
                                    .dword(0)
                                    .get();
    Archive out;
    part.Serialize(out);
    EXPECT_EQ(out.bytes(), expected);

    Archive in(expected);
    // Starts with three points so that loading has to replace the old ones. Appending would give
    // five.
    CKxParts loaded = MakeParts({Pt(9, 9), Pt(8, 8), Pt(7, 7)});
    loaded.Serialize(in);
    ASSERT_EQ(loaded.GetPointCount(), 2);
    EXPECT_TRUE(Near(loaded.GetPoints()[0], Pt(1.5, -2)));
    EXPECT_EQ(loaded.IsLocked(), 1);
    EXPECT_EQ(loaded.GetTransparency(), 30);
    EXPECT_EQ(loaded.GetSoftness(), 5);
    EXPECT_EQ(loaded.GetFlags(), 0x8001);
    EXPECT_EQ(in.remaining(), 0u);

    // Cuts the 58 bytes at each length from 0 to 57. Wherever the data ends, loading must throw
    // and not accept a partial record.
    for (int n = 0; n < expected.size(); ++n) {
        Archive cut(expected.left(n));
        CKxParts p;
        EXPECT_THROW(p.Serialize(cut), ArchiveException) << n;
    }
}

// An empty part still writes its full set of fields, 26 bytes with a count of 0. Loading that
// record must drop the points the target already had.
TEST(KxPartsTest, EmptyPartStoresNoPointsAndAbsurdCountsAreRefused)
{
    CKxParts empty;
    Archive out;
    empty.Serialize(out);
    EXPECT_EQ(out.bytes(), PartBytes().dword(0).dword(0).dword(0).dword(0).dword(0).word(0).dword(0).get());
    Archive in(out.bytes());
    CKxParts loaded = MakeParts({Pt(1, 1)});
    loaded.Serialize(in);
    EXPECT_EQ(loaded.GetPointCount(), 0);
    EXPECT_EQ(loaded.GetPoints(), nullptr);

    // A count far beyond the bytes that follow fails before anything is allocated.
    Archive huge(PartBytes().dword(0xFFFFFFF0u).point(1, 1).get());
    CKxParts p;
    EXPECT_THROW(p.Serialize(huge), ArchiveException);
    // The refused count must not stay behind in the part.
    EXPECT_EQ(p.GetPointCount(), 0);
}

// Lists the defaults that a derived class inherits unless it overrides them, so a changed default
// here would alter such classes silently.
TEST(KxPartsTest, BaseAnswersOfTheQueries)
{
    CKxParts part;
    EXPECT_FALSE(part.IsFreehand());
    EXPECT_FALSE(part.ConstrainsToAxis());
    EXPECT_TRUE(part.CanFlip());
    EXPECT_FALSE(part.IsFreeForm());
    EXPECT_FALSE(part.IsRotated());
    EXPECT_TRUE(part.AppliesFinalDrag());
    EXPECT_FALSE(part.InCreationStage(0));
    EXPECT_FALSE(part.EditsAfterCreate());
    // This part has no points at all and still answers false, so IsEmpty must not be read as a
    // test of the point count.
    EXPECT_FALSE(part.IsEmpty());
    EXPECT_TRUE(part.CanResetRatio());
    EXPECT_TRUE(part.SelectsAfterCreate());
    EXPECT_FALSE(part.IsExclusiveSelection());
    EXPECT_FALSE(part.IsDateDependent());
    EXPECT_FALSE(part.BeginEdit(nullptr, nullptr));
    // The base refuses an angle by returning false, and GetAngle stays at 0.
    EXPECT_FALSE(part.SetAngle(30));
    EXPECT_EQ(part.GetAngle(), 0.0);
    FILL_STYLE fill;
    EXPECT_FALSE(part.GetAttribute(KXATTR_FILL, &fill, 0));
    EXPECT_FALSE(part.SetAttribute(KXATTR_FILL, &fill, nullptr));
    EXPECT_EQ(part.ReservedQuery66() + part.ReservedQuery68() + part.ReservedQuery70() + part.GetCellFlag(),
              0);
    EXPECT_EQ(std::string(part.GetRuntimeClass().name), "CKxParts");
}

} // namespace
