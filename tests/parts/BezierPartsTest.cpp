/*
 * Checks the point geometry, handles, storage, cloning and transforms of CKxBezierParts through
 * its public calls. Once there is a segment, N segments are held as 3N + 4 points: anchors at
 * every third index with two controls between neighbours, then a closing segment that ends in a
 * copy of the first anchor and is kept even while the curve is open. Tests build a curve with
 * MakeCurve, change it, and compare the points with a full list through PointsAre or with the
 * smoothing rule in ExpectSmooth. Load and Store serve the record tests, where the stored segment
 * count must agree with the number of points.
 */
#include "parts/KxBezierParts.h"

#include "model/KxPartsTestSupport.h"
#include "parts/KxImageItem.h"
#include "parts/OutlinePartsTestSupport.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/RecordingDeviceContext.h"
#include "platform/gdi/Region.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using outlinetest::Load;
using outlinetest::Store;
using partstest::FrameContext;
using partstest::Pt;
using platform::ArchiveException;

namespace {

std::unique_ptr<CKxBezierParts> MakeCurve(const std::vector<DPoint>& anchors, bool closed = false)
{
    auto part = std::make_unique<CKxBezierParts>();
    for (const DPoint& p : anchors)
        part->AddPoint(p.x, p.y);
    if (closed)
        part->ToggleClosed();
    return part;
}

testing::AssertionResult PointsAre(CKxParts& part, const std::vector<DPoint>& expected, double eps = 1e-9)
{
    // The count is compared first so that the loop cannot read past the part's points.
    if (part.GetPointCount() != static_cast<int>(expected.size()))
        return testing::AssertionFailure() << part.GetPointCount() << " points, expected " << expected.size();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const DPoint p = part.GetPoints()[i];
        // Each coordinate is compared on its own, and with eps at 0 even the smallest difference
        // is a mismatch. The first bad point ends the check and is named in the message.
        if (std::abs(p.x - expected[i].x) > eps || std::abs(p.y - expected[i].y) > eps)
            return testing::AssertionFailure()
                   << "point " << i << " is (" << p.x << ", " << p.y << "), expected (" << expected[i].x
                   << ", " << expected[i].y << ")";
    }
    return testing::AssertionSuccess();
}

double Cross(DPoint a, DPoint b)
{
    // Zero when the vectors are parallel. The result grows with both lengths, so a tolerance on it
    // is not a distance.
    return a.x * b.y - a.y * b.x;
}

DPoint Minus(DPoint a, DPoint b)
{
    return Pt(a.x - b.x, a.y - b.y);
}

double Length(DPoint v)
{
    return std::hypot(v.x, v.y);
}

// The smoothing rule at anchor index a (point 3a) with the given neighbour and control indexes: both
// handles parallel to the chord between the neighbours, each half as long as the distance to its
// neighbour.
void ExpectSmooth(CKxParts& part, int anchor, int prev, int next, int before, int after)
{
    SCOPED_TRACE(testing::Message() << "anchor point " << anchor);
    const DPoint* p = part.GetPoints();
    const DPoint chord = Minus(p[next], p[prev]);
    // Both handle vectors point along the direction of travel: out leaves the anchor, in arrives
    // at it. For anchors (0,0), (100,0), (100,100) and the middle one, the chord is (100,100) and
    // both handles are 50 long, which puts the controls near (64.6,-35.4) and (135.4,35.4).
    const DPoint out = Minus(p[after], p[anchor]);
    const DPoint in = Minus(p[anchor], p[before]);
    EXPECT_NEAR(Cross(chord, out), 0.0, 1e-6);
    EXPECT_NEAR(Cross(chord, in), 0.0, 1e-6);
    // A zero cross product would also accept a handle pointing backwards; the positive dot product
    // rules that out.
    EXPECT_GT(out.x * chord.x + out.y * chord.y, 0.0);
    EXPECT_NEAR(Length(out), Length(Minus(p[next], p[anchor])) / 2, 1e-9);
    EXPECT_NEAR(Length(in), Length(Minus(p[anchor], p[prev])) / 2, 1e-9);
}

} // namespace

TEST(BezierPartsTest, TwoClicksGiveOneStraightSegmentAndADoubleClickAddsNone)
{
    // Each control lies on the nearer anchor, which makes the segment straight. The last three
    // points are the closing segment back to (10,20), present although the curve is open.
    auto part = MakeCurve({Pt(10, 20), Pt(50, 80)});
    EXPECT_EQ(part->GetSegmentCount(), 1);
    const std::vector<DPoint> expected{Pt(10, 20), Pt(10, 20), Pt(50, 80), Pt(50, 80),
                                       Pt(50, 80), Pt(10, 20), Pt(10, 20)};
    EXPECT_TRUE(PointsAre(*part, expected, 0));

    // A click on the position of the last anchor must leave the points untouched, or the curve
    // would gain a segment of zero length.
    part->AddPoint(50, 80);
    EXPECT_EQ(part->GetSegmentCount(), 1);
    EXPECT_TRUE(PointsAre(*part, expected, 0));
}

TEST(BezierPartsTest, AnchorsInALineGiveControlsOnThatLine)
{
    // The anchors are 50 and 100 apart. The middle handles are therefore 25 and 50 long, giving
    // (15,20) and (60,80); the end handles are 50/3 and 100/3 long, giving (10,13.33) and
    // (70,93.33).
    auto part = MakeCurve({Pt(0, 0), Pt(30, 40), Pt(90, 120)});
    EXPECT_EQ(part->GetSegmentCount(), 2);
    // Inner handles half the neighbour distances along the chord, end handles a third of the end
    // chords aimed at the inner controls, the closing segment straight.
    EXPECT_TRUE(PointsAre(*part, {Pt(0, 0), Pt(10, 40.0 / 3), Pt(15, 20), Pt(30, 40), Pt(60, 80),
                                  Pt(70, 120 - 80.0 / 3), Pt(90, 120), Pt(90, 120), Pt(0, 0), Pt(0, 0)}));
}

TEST(BezierPartsTest, ClosingSmoothsEveryAnchorAndOpeningStraightensTheClosingSegment)
{
    auto part = MakeCurve({Pt(0, 0), Pt(100, 0), Pt(100, 100)});
    part->ToggleClosed();
    EXPECT_EQ(part->m_bClosed, 1);
    ExpectSmooth(*part, 3, 0, 6, 2, 4);
    // The last anchor's next neighbour is point 9, the closing copy of the first anchor.
    ExpectSmooth(*part, 6, 3, 9, 5, 7);
    // The first anchor wraps round: its previous neighbour is the last anchor at 6, and its
    // incoming control is point 8 in the closing segment.
    ExpectSmooth(*part, 0, 6, 3, 8, 1);
    const DPoint* p = part->GetPoints();
    EXPECT_EQ(p[9].x, p[0].x);
    EXPECT_EQ(p[9].y, p[0].y);

    part->ToggleClosed();
    EXPECT_EQ(part->m_bClosed, 0);
    p = part->GetPoints();
    // Opening puts controls 7 and 8 back on the last and first anchors, so the closing segment is
    // straight again.
    EXPECT_EQ(p[7].x, 100);
    EXPECT_EQ(p[7].y, 100);
    EXPECT_EQ(p[8].x, 0);
    EXPECT_EQ(p[8].y, 0);
    // The start handle is a third of the first chord long and aims at the first inner control.
    EXPECT_NEAR(Length(Minus(p[1], p[0])), 100.0 / 3, 1e-9);
    EXPECT_NEAR(Cross(Minus(p[1], p[0]), Minus(p[2], p[0])), 0.0, 1e-6);
}

TEST(BezierPartsTest, MovingAnchorZeroMovesTheClosingCopyAndResmooths)
{
    auto part = MakeCurve({Pt(0, 0), Pt(100, 0), Pt(100, 100)}, true);
    FrameContext ctx(true);
    part->MoveHandle(&ctx, 0, -20, 10);
    const DPoint* p = part->GetPoints();
    EXPECT_EQ(p[0].x, -20);
    EXPECT_EQ(p[0].y, 10);
    EXPECT_EQ(p[9].x, -20);
    EXPECT_EQ(p[9].y, 10);
    // Anchor 0 is also a neighbour of the anchor at point 3, so moving it must recompute the
    // handles at both.
    ExpectSmooth(*part, 0, 6, 3, 8, 1);
    ExpectSmooth(*part, 3, 0, 6, 2, 4);

    // Handles past the anchors and locked parts change nothing.
    std::vector<DPoint> before(p, p + part->GetPointCount());
    // The three anchors have handles 0 to 2. Handle 3 would correspond to point 9, the closing
    // copy, which must not move apart from point 0.
    part->MoveHandle(&ctx, 3, 5, 5);
    part->MoveHandle(&ctx, -1, 5, 5);
    part->SetLocked(1);
    part->MoveHandle(&ctx, 1, 5, 5);
    EXPECT_TRUE(PointsAre(*part, before, 0));
}

TEST(BezierPartsTest, HandlesAreTheAnchorsOrTheBox)
{
    auto part = MakeCurve({Pt(0, 0), Pt(100, 0), Pt(100, 100)});
    FrameContext anchors(true);
    FrameContext box(false);
    // Ten points give only three handles, because neither the controls nor the closing copy count
    // as one.
    ASSERT_EQ(part->GetHandleCount(&anchors), 3);
    for (int i = 0; i < 3; ++i) {
        const DPoint h = part->GetHandlePos(&anchors, i);
        EXPECT_EQ(h.x, part->GetPoints()[3 * i].x);
        EXPECT_EQ(h.y, part->GetPoints()[3 * i].y);
    }
    // A handle number past the anchors answers the first anchor instead of reading past the points.
    EXPECT_EQ(part->GetHandlePos(&anchors, 7).x, 0);
    EXPECT_EQ(part->GetHandleCount(&box), 8);

    // A single click has no segment yet but still offers its one anchor as a handle.
    auto single = MakeCurve({Pt(4, 5)});
    EXPECT_EQ(single->GetHandleCount(&anchors), 1);
    EXPECT_EQ(single->GetHandlePos(&anchors, 0).x, 4);
    auto empty = MakeCurve({});
    EXPECT_EQ(empty->GetHandleCount(&anchors), 0);
}

TEST(BezierPartsTest, LoadAcceptsOnlyPointCountsThatFitTheSegmentCount)
{
    struct Case
    {
        int anchors; // clicks that build the stored part
        int storedSegments;
        bool loads;
    };
    const Case cases[] = {
        {0, 0, true},  {1, 0, true},   {2, 1, true},  {3, 2, true},  {2, 2, false},
        {2, 0, false}, {2, -1, false}, {1, 1, false}, {0, 1, false}, {3, 3, false},
    };
    // One segment needs 7 points and two need 10, while a count of 0 fits only an empty part or a
    // single point. The case {2, 2} stores 7 points but claims the two segments of a 10-point
    // curve, so it must be refused.
    const DPoint clicks[] = {Pt(0, 0), Pt(40, 10), Pt(20, 50)};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.anchors << " anchors stored with N = " << c.storedSegments);
        auto part = MakeCurve(std::vector<DPoint>(clicks, clicks + c.anchors));
        QByteArray bytes = Store(*part);
        // N follows the base part (22 bytes after the points), line, arrow, fill and closed flag.
        const int at = 4 + 16 * part->GetPointCount() + 22 + 16 + 24 + 130 + 4;
        const std::int32_t n = c.storedSegments;
        // Only the count changes; the record keeps its length and the points stay as stored. With
        // two anchors there are 7 points, and the count sits at offset 4 + 112 + 22 + 16 + 24 +
        // 130 + 4 = 312.
        bytes.replace(at, 4, reinterpret_cast<const char*>(&n), 4);
        if (c.loads) {
            auto loaded = Load<CKxBezierParts>(bytes);
            EXPECT_EQ(loaded->GetSegmentCount(), c.storedSegments);
            EXPECT_EQ(loaded->GetPointCount(), part->GetPointCount());
            continue;
        }
        // A load that succeeds is reported by ADD_FAILURE, and an archive exception must carry the
        // BadFormat cause, not just any cause.
        try {
            Load<CKxBezierParts>(bytes);
            ADD_FAILURE() << "loaded";
        } catch (const ArchiveException& e) {
            EXPECT_EQ(e.cause(), ArchiveException::Cause::BadFormat);
        }
    }
}

TEST(BezierPartsTest, PictureFillReloadsAndClonesShareOrCopyIt)
{
    auto part = MakeCurve({Pt(0, 0), Pt(100, 0), Pt(50, 80)}, true);
    part->m_fill.kind = 4;
    part->m_bLibraryShape = 1;
    part->SetImageItem(outlinetest::MakePictureItem());

    auto loaded = Load<CKxBezierParts>(Store(*part));
    EXPECT_EQ(loaded->GetSegmentCount(), 2);
    EXPECT_EQ(loaded->m_bClosed, 1);
    EXPECT_EQ(loaded->m_bLibraryShape, 1);
    ASSERT_NE(loaded->GetImageItem(), nullptr);
    EXPECT_EQ(loaded->GetImageItem()->m_useCount, 1);
    // Storing the loaded part again compares the whole record, including fields that are not
    // checked one by one above.
    EXPECT_EQ(Store(*loaded), Store(*part));

    auto shared = part->Clone(true);
    auto copied = part->Clone(false);
    auto* sharedCurve = dynamic_cast<CKxBezierParts*>(shared.get());
    auto* copiedCurve = dynamic_cast<CKxBezierParts*>(copied.get());
    ASSERT_TRUE(sharedCurve && copiedCurve);
    // Clone(true) hands out the same image item and raises its use count to 2. Clone(false) makes
    // an item of its own with a count of 1, leaving the original's count alone.
    EXPECT_EQ(sharedCurve->GetImageItem(), part->GetImageItem());
    EXPECT_EQ(part->GetImageItem()->m_useCount, 2);
    EXPECT_NE(copiedCurve->GetImageItem(), part->GetImageItem());
    EXPECT_EQ(copiedCurve->GetImageItem()->m_useCount, 1);
    EXPECT_EQ(copiedCurve->GetSegmentCount(), 2);
    EXPECT_EQ(copiedCurve->m_bClosed, 1);
    EXPECT_TRUE(copiedCurve->GetDrawImage().IsEmpty());
}

TEST(BezierPartsTest, TransformsMoveControlsWithTheAnchorsAndTurnTheGradient)
{
    auto part = MakeCurve({Pt(0, 0), Pt(100, 0), Pt(100, 100)}, true);
    part->m_fill.kind = 3;
    part->m_fill.gradientAngle = 30;
    // The points are copied because the transforms below change the part's own array.
    std::vector<DPoint> before(part->GetPoints(), part->GetPoints() + part->GetPointCount());
    DRect box;
    BoundingDRect(&box, before.data(), static_cast<int>(before.size()));

    part->Flip(nullptr, true);
    // A horizontal flip turns the angle into 180 - 30 = 150, and mirrors controls as well as
    // anchors about the middle of the box.
    EXPECT_EQ(part->m_fill.gradientAngle, 150.0);
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_DOUBLE_EQ(part->GetPoints()[i].x, box.left + box.right - before[i].x);

    part->Rotate(90, nullptr);
    // Turning by 90 takes the same amount off the gradient angle: 150 - 90 = 60.
    EXPECT_EQ(part->m_fill.gradientAngle, 60.0);

    // Scaling by -1 about the left edge moves the curve left of it without mirroring it.
    std::vector<DPoint> turned(part->GetPoints(), part->GetPoints() + part->GetPointCount());
    DRect now;
    BoundingDRect(&now, turned.data(), static_cast<int>(turned.size()));
    // A plain factor of -1 would leave points on the left edge in place and mirror the rest. Here
    // each point, those on the edge included, must shift left by one box width.
    part->Scale(nullptr, -1, 1, now.left, 0);
    for (std::size_t i = 0; i < turned.size(); ++i)
        EXPECT_NEAR(part->GetPoints()[i].x, turned[i].x - (now.right - now.left), 1e-9);
}

TEST(BezierPartsTest, OuterQuadCountsArrowheadsOnlyWhileDrawnOpen)
{
    struct Case
    {
        int anchors;
        bool closed;
        double margin;
    };
    // Line width 10: 6 for the line, 30 more for arrowheads of three times the width.
    const Case cases[] = {{3, false, 36}, {3, true, 6}, {2, true, 36}};
    // The two-anchor case is closed but has a single segment, so it is still drawn open and needs
    // 6 + 30 = 36; three closed anchors need only the 6 for the line.
    const DPoint clicks[] = {Pt(0, 0), Pt(100, 50), Pt(0, 100)};
    for (const Case& c : cases) {
        auto part = MakeCurve(std::vector<DPoint>(clicks, clicks + c.anchors), c.closed);
        part->m_line.width = 10;
        part->m_arrow.ends = 2;
        part->m_arrow.lengthMode = 2;
        DPoint quad[4];
        part->GetOuterQuad(quad, 1.0);
        DRect bounds;
        // The margins are measured from the box of all points, control points included, not from
        // the anchors alone.
        BoundingDRect(&bounds, part->GetPoints(), part->GetPointCount());
        EXPECT_NEAR(quad[0].x, bounds.left - c.margin, 1e-9);
        EXPECT_NEAR(quad[2].y, bounds.bottom + c.margin, 1e-9);
    }
}

TEST(BezierPartsTest, CutOutPathIsTheWholeClosedCurve)
{
    auto part = MakeCurve({Pt(0, 0), Pt(100, 0), Pt(100, 100), Pt(0, 100)}, true);
    platform::RecordingDeviceContext dc(80, 80);
    // The path has to be in the device context before PathToRegion can turn it into a region.
    ASSERT_TRUE(part->MakePathInRect(dc, 0, 0, 80, 80));
    platform::Region region;
    ASSERT_TRUE(dc.PathToRegion(region));
    EXPECT_TRUE(region.PtInRegion(40, 40));
    // Smoothing rounds the curve at its anchors, so the corner of the target rectangle stays
    // outside while its centre is inside.
    EXPECT_FALSE(region.PtInRegion(79, 79));

    auto flat = MakeCurve({Pt(0, 0), Pt(100, 0)});
    platform::RecordingDeviceContext flatDc(80, 80);
    // An open curve with one flat segment encloses no area, and the return value says that no path
    // was made.
    EXPECT_FALSE(flat->MakePathInRect(flatDc, 0, 0, 80, 80));
}

TEST(BezierPartsTest, RemovingAnchorsKeepsAStorableCurve)
{
    auto part = MakeCurve({Pt(0, 0), Pt(30, 40), Pt(90, 120)});
    // Dropping the third anchor also resets the handles that depended on it: points 1 and 2 go
    // from (10,13.33) and (15,20) back onto their anchors.
    part->RemoveLastPoint(false);
    EXPECT_EQ(part->GetSegmentCount(), 1);
    // Back to the two-click curve, closing copy included.
    EXPECT_TRUE(
        PointsAre(*part, {Pt(0, 0), Pt(0, 0), Pt(30, 40), Pt(30, 40), Pt(30, 40), Pt(0, 0), Pt(0, 0)}));
    EXPECT_EQ(Load<CKxBezierParts>(Store(*part))->GetPointCount(), 7);

    // Removing the second anchor takes its segment and the closing one with it, so 7 points shrink
    // to 1, not to 4.
    part->RemoveLastPoint(false);
    EXPECT_EQ(part->GetSegmentCount(), 0);
    EXPECT_EQ(part->GetPointCount(), 1);

    // An emptied working part keeps N in memory but stores a record that reads back.
    auto reset = MakeCurve({Pt(0, 0), Pt(30, 40), Pt(90, 120)});
    reset->ResetShape();
    EXPECT_EQ(reset->GetPointCount(), 0);
    EXPECT_EQ(reset->GetSegmentCount(), 2);
    // Zero points with a stored count of 2 would be refused on loading, so the record has to hold
    // 0 although the part in memory still reports 2.
    auto loaded = Load<CKxBezierParts>(Store(*reset));
    EXPECT_EQ(loaded->GetPointCount(), 0);
    EXPECT_EQ(loaded->GetSegmentCount(), 0);
    // The first click after a reset must start again from zero segments; a leftover count of 2
    // would not fit a single point.
    reset->AddPoint(5, 5);
    EXPECT_EQ(reset->GetSegmentCount(), 0);
}
