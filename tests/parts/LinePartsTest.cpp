/*
 * Checks the behaviour of a two-point line apart from its drawing: stored form, attributes,
 * transforms, handles, bounds, hit testing, invalidation and cloning. Lines are built through the
 * same calls that creation by mouse needs, a first point and then a drag of the second handle.
 * Several tests turn a line into its stored bytes and compare those, which covers all stored
 * fields at once. Turning and flipping are expected to end up in the points themselves, with the
 * stored angle staying at zero.
 */
#include "parts/KxLineParts.h"

#include "model/KxPartsTestSupport.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/Region.h"
#include "support/TestViewHost.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <memory>

using partstest::FrameContext;
using partstest::Near;
using partstest::PartBytes;
using partstest::Pt;
using platform::Archive;

namespace {

std::unique_ptr<CKxLineParts> MakeLine(DPoint start, DPoint end)
{
    auto line = std::make_unique<CKxLineParts>();
    line->AddPoint(start.x, start.y);
    // AddPoint sets both ends to the start, and MoveHandle takes an offset and not a position,
    // hence the subtraction.
    line->MoveHandle(nullptr, 1, end.x - start.x, end.y - start.y);
    return line;
}

// The parameter is not const because Serialize handles both directions. An archive made without
// bytes writes, and one made from bytes reads.
QByteArray Store(CKxLineParts& line)
{
    Archive ar;
    line.Serialize(ar);
    return ar.bytes();
}

// The index is not checked; a line has points 0 and 1.
DPoint P(CKxLineParts& line, int i)
{
    return line.GetStoredPoints()[i];
}

// A hidden, half-soft dashed line with arrowheads at both ends, written field by field in the order of
// the line's stored form.
QByteArray LineRecord(std::uint32_t pointCount)
{
    PartBytes b;
    // Base part: points, lock, int, transparency, softness, flags, final int; then angle and flip word.
    b.dword(pointCount);
    // As many points follow as the count announces, so a record with a wrong count is well formed
    // in every other way. Point 1 is (110.5, 45.25).
    for (std::uint32_t i = 0; i < pointCount; ++i)
        b.point(10.5 + 100 * i, -20 + 65.25 * i);
    // The word 1 is the flags field, and it is what makes the line load as hidden.
    b.dword(0).dword(0).dword(30).dword(8).word(1).dword(0);
    b.dbl(0.0).word(2);
    // Line: kind, width, colour.
    b.dword(3).dbl(2.5).dword(0x123456);
    // Arrow: head kind, ends, head angle, size mode, own size.
    b.dword(1).dword(3).dword(30).dword(3).dbl(12.0);
    return b.get();
}

TEST(LineParts, StoredFormFollowsTheFieldOrderAndLoadsBack)
{
    const QByteArray record = LineRecord(2);
    CKxLineParts loaded;
    Archive in(record);
    loaded.Serialize(in);
    // All bytes must be used up, so a field read in the wrong width shows here even if the values
    // happen to agree.
    EXPECT_EQ(in.remaining(), 0u);

    EXPECT_TRUE(Near(P(loaded, 0), Pt(10.5, -20)));
    EXPECT_TRUE(Near(P(loaded, 1), Pt(110.5, 45.25)));
    EXPECT_EQ(loaded.GetTransparency(), 30);
    EXPECT_EQ(loaded.GetSoftness(), 8);
    EXPECT_FALSE(loaded.IsVisible());
    EXPECT_EQ(loaded.GetFlipFlags(), 2);
    EXPECT_EQ(loaded.GetLineStyle().kind, 3);
    EXPECT_EQ(loaded.GetLineStyle().width, 2.5);
    EXPECT_EQ(loaded.GetLineStyle().color, 0x123456u);
    EXPECT_EQ(loaded.GetArrowStyle().ends, 3);
    EXPECT_EQ(loaded.GetArrowStyle().angle, 30);
    EXPECT_EQ(loaded.GetArrowStyle().length, 12.0);
    EXPECT_EQ(Store(loaded), record);

    // The same line built through the operations stores the same bytes.
    auto built = MakeLine(Pt(10.5, -20), Pt(110.5, 45.25));
    // Fields not set below, such as the lock and the two plain ints, must start at the zeros that
    // LineRecord writes, or the final comparison fails.
    built->SetTransparency(30);
    built->SetSoftness(8);
    built->SetVisible(false);
    built->SetFlipFlags(2);
    LINE_STYLE line = built->GetLineStyle();
    line.kind = 3;
    line.width = 2.5;
    line.color = 0x123456;
    ARROW_STYLE arrow = built->GetArrowStyle();
    arrow.headKind = 1;
    arrow.ends = 3;
    arrow.angle = 30;
    arrow.lengthMode = 3;
    arrow.length = 12.0;
    ASSERT_TRUE(built->SetAttribute(KXATTR_LINE, &line, nullptr));
    ASSERT_TRUE(built->SetAttribute(KXATTR_ARROW, &arrow, nullptr));
    EXPECT_EQ(Store(*built), record);
}

TEST(LineParts, RecordsWithOtherThanTwoPointsOrCutShortFailTheLoad)
{
    for (std::uint32_t count : {0u, 1u, 3u}) {
        CKxLineParts line;
        Archive in(LineRecord(count));
        EXPECT_THROW(line.Serialize(in), platform::ArchiveException) << count;
    }
    CKxLineParts line;
    // Four bytes less cuts the last double, the arrow's own size, in half. Everything before it
    // reads normally, so the failure has to come from the very last field.
    Archive in(LineRecord(2).chopped(4));
    EXPECT_THROW(line.Serialize(in), platform::ArchiveException);
}

TEST(LineParts, IsCreatedByItsClassName)
{
    auto line = MakeLine(Pt(0, 0), Pt(30, 40));
    Archive out;
    out.WriteObject(line.get());
    Archive in(out.bytes());
    // The archive is asked for the base class, so the line type can come only from the class
    // recorded with the object. The caller owns what is returned.
    std::unique_ptr<CKxParts> loaded(in.ReadObjectAs<CKxParts>());
    auto* back = dynamic_cast<CKxLineParts*>(loaded.get());
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(Near(P(*back, 1), Pt(30, 40)));
}

TEST(LineParts, AttributesOfFillAndShapeAreRefusedAndChangeNothing)
{
    auto line = MakeLine(Pt(0, 0), Pt(30, 40));
    const QByteArray before = Store(*line);
    FILL_STYLE fill{};
    fill.kind = 1;
    SHAPE_STYLE shape{};
    shape.vertexCount = 5;
    EXPECT_FALSE(line->SetAttribute(KXATTR_FILL, &fill, nullptr));
    EXPECT_FALSE(line->SetAttribute(KXATTR_SHAPE, &shape, nullptr));
    EXPECT_FALSE(line->GetAttribute(KXATTR_FILL, &fill, 0));
    EXPECT_FALSE(line->GetAttribute(KXATTR_SHAPE, &shape, 0));
    // Comparing the stored bytes shows that a refused attribute left no trace in any stored field.
    EXPECT_EQ(Store(*line), before);

    ARROW_STYLE arrow{};
    ASSERT_TRUE(line->GetAttribute(KXATTR_ARROW, &arrow, 0));
    // These are the defaults of a new line: size mode 1, with an own size of 15 that mode 1 does
    // not use.
    EXPECT_EQ(arrow.lengthMode, 1);
    EXPECT_EQ(arrow.length, 15.0);

    LINE_STYLE style = line->GetLineStyle();
    style.color = 0x0000FF;
    line->SetAttribute(KXATTR_LINE, &style, nullptr);
    // Colours are replaced once. The line's 0x0000FF becomes 0x00FF00 and is not looked up again,
    // which would end at 0x000000.
    const ColorMap map{{0x00FF00, 0x000000}, {0x0000FF, 0x00FF00}};
    EXPECT_TRUE(line->SetAttribute(KXATTR_COLORMAP, &map, nullptr));
    EXPECT_EQ(line->GetLineStyle().color, 0x00FF00u);
}

TEST(LineParts, TransformsMoveThePointsAndKeepTheStoredAngleAtZero)
{
    auto line = MakeLine(Pt(0, 0), Pt(100, 0));
    line->Rotate(90, nullptr);
    // The turn is counter-clockwise about the middle (50, 0), with y pointing down, so the left
    // end goes to the bottom.
    EXPECT_TRUE(Near(P(*line, 0), Pt(50, 50), 1e-9));
    EXPECT_TRUE(Near(P(*line, 1), Pt(50, -50), 1e-9));
    EXPECT_EQ(line->GetStoredAngle(), 0.0);
    EXPECT_NEAR(line->GetAngle(), 90.0, 1e-9);
    EXPECT_FALSE(line->IsRotated());

    // Mirroring left to right leaves an upright line where it is. The second flip, top to bottom,
    // swaps the two ends.
    line->Flip(nullptr, true);
    EXPECT_TRUE(Near(P(*line, 0), Pt(50, 50), 1e-9));
    line->Flip(nullptr, false);
    EXPECT_TRUE(Near(P(*line, 0), Pt(50, -50), 1e-9));
    EXPECT_TRUE(Near(P(*line, 1), Pt(50, 50), 1e-9));
    EXPECT_EQ(line->GetFlipFlags(), 0);

    line->Move(10, 5);
    // After the move the ends are (60, -45) and (60, 55). Scaling about the second one keeps it
    // fixed and takes the first to 55 - 100 * 3 = -245.
    line->Scale(nullptr, 2, 3, 60, 55);
    EXPECT_TRUE(Near(P(*line, 0), Pt(60, -245), 1e-9));
    EXPECT_TRUE(Near(P(*line, 1), Pt(60, 55), 1e-9));
    // The rotated-corner copy follows the points.
    EXPECT_TRUE(Near(line->GetRotatedCorners()[1], Pt(60, 55)));
    EXPECT_EQ(line->GetStoredAngle(), 0.0);
}

TEST(LineParts, SetAngleTurnsAboutTheMiddleUnlessLocked)
{
    auto line = MakeLine(Pt(0, 0), Pt(60, 80));
    // The line is 100 long with its middle at (30, 40), so laid level it reaches from -20 to 80 at
    // y = 40.
    ASSERT_TRUE(line->SetAngle(0));
    EXPECT_TRUE(Near(P(*line, 0), Pt(-20, 40), 1e-9));
    EXPECT_TRUE(Near(P(*line, 1), Pt(80, 40), 1e-9));
    EXPECT_NEAR(line->GetAngle(), 0.0, 1e-9);
    EXPECT_EQ(line->GetStoredAngle(), 0.0);

    line->SetLocked(1);
    EXPECT_FALSE(line->SetAngle(45));
    EXPECT_TRUE(Near(P(*line, 1), Pt(80, 40), 1e-9));
}

TEST(LineParts, HandlesAndCreationWorkOnTheTwoEnds)
{
    CKxLineParts line;
    FrameContext upright(false);
    line.AddPoint(7, 9);
    EXPECT_TRUE(Near(P(line, 0), Pt(7, 9)));
    EXPECT_TRUE(Near(P(line, 1), Pt(7, 9)));
    // A click without a drag is a line of no length, kept as it is.
    CKxLineParts reloaded;
    Archive in(Store(line));
    reloaded.Serialize(in);
    EXPECT_TRUE(Near(P(reloaded, 1), Pt(7, 9)));

    // Only the dragged end moves, from (7, 9) to (0, 10).
    line.MoveHandle(&upright, 0, -7, 1);
    EXPECT_EQ(line.GetHandleCount(&upright), 2);
    EXPECT_TRUE(Near(line.GetHandlePos(&upright, 0), Pt(0, 10)));
    EXPECT_TRUE(Near(line.GetHandlePos(&upright, 1), Pt(7, 9)));
    EXPECT_TRUE(line.CanScaleFreely(&upright));
    EXPECT_TRUE(line.ConstrainsToAxis());
    // The call must not take a point away: a line stored with other than two points could not be
    // loaded again.
    line.RemoveLastPoint(true);
    EXPECT_EQ(line.GetPointCount(), 2);
}

TEST(LineParts, OuterQuadGrowsByTheStrokeAndItsArrowheads)
{
    struct Case
    {
        double width;
        int ends;
        int sizeMode;
        double ownSize;
        double margin;
        double expected;
    };
    // The stroke adds 0.6 of its width. Arrowheads at either or both ends add their length: at
    // width 1 that is 5, 10 or 15 for modes 0 to 2, the own size for mode 3, and 10 again for the
    // unknown mode 7. At width 10 mode 1 adds 20, so heads grow with the stroke. The margin is a
    // minimum and not an addition: 30 wins over 26, and 5 over 1.2.
    const Case cases[] = {
        {1, 0, 0, 15, 0, 0.6},   {1, 3, 0, 15, 0, 5.6},    {1, 1, 1, 15, 0, 10.6},
        {1, 2, 2, 15, 0, 15.6},  {1, 1, 3, 12, 0, 12.6},   {1, 1, 7, 15, 0, 10.6},
        {10, 1, 1, 15, 0, 26.0}, {10, 1, 1, 15, 30, 30.0}, {2, 0, 0, 15, 5, 5.0},
    };
    for (const Case& c : cases) {
        auto line = MakeLine(Pt(0, 0), Pt(100, 50));
        LINE_STYLE style = line->GetLineStyle();
        style.width = c.width;
        ARROW_STYLE arrow = line->GetArrowStyle();
        arrow.ends = c.ends;
        arrow.lengthMode = c.sizeMode;
        arrow.length = c.ownSize;
        line->SetAttribute(KXATTR_LINE, &style, nullptr);
        line->SetAttribute(KXATTR_ARROW, &arrow, nullptr);
        DPoint quad[4];
        line->GetOuterQuad(quad, c.margin);
        // Corners 0 and 2 are opposite, so together they show growth on all four sides.
        EXPECT_TRUE(Near(quad[0], Pt(-c.expected, -c.expected), 1e-9))
            << c.width << " " << c.ends << " " << c.sizeMode << ": " << quad[0].x;
        EXPECT_TRUE(Near(quad[2], Pt(100 + c.expected, 50 + c.expected), 1e-9)) << c.sizeMode;
    }
}

TEST(LineParts, HitShapeFollowsTheSegment)
{
    auto line = MakeLine(Pt(0, 0), Pt(100, 100));
    FrameContext ctx(true, 4);
    struct Case
    {
        double x, y;
        bool hit;
    };
    // Distance from the segment counts, not the box around it: (90, 10) is inside the box but
    // misses. (53, 47) is about 4.2 units away and hits, while (46, 56) at about 7.1 misses. Past
    // the ends the same reach applies, so (-3, -3) hits and (-6, -6) does not.
    for (const Case& c :
         {Case{50, 50, true}, Case{53, 47, true}, Case{90, 10, false}, Case{-3, -3, true},
          Case{-6, -6, false}, Case{103, 103, true}, Case{47, 53, true}, Case{46, 56, false}}) {
        EXPECT_EQ(line->HitTest(c.x, c.y, &ctx), c.hit) << c.x << "," << c.y;
    }
}

TEST(LineParts, InvalidatesItsOuterShapeInTheView)
{
    TestViewHost view(400, 400, 100.0, 254);
    FrameContext ctx(false);
    ctx.SetView(&view);
    // The document origin falls at pixel (200, 200), the middle of the view, at one pixel a unit.
    // The line therefore covers x from 200 to 300 before the margin is added.
    auto line = MakeLine(Pt(0, 0), Pt(100, 0));
    line->Invalidate(&ctx, false);
    ASSERT_EQ(view.regions.size(), 1u);
    ASSERT_EQ(view.erases.size(), 1u);
    EXPECT_TRUE(view.erases[0]);
    RECT box{};
    view.regions[0].GetRgnBox(&box);
    // 0.6 of the 0-width line is less than the 1.5 handle margin of 4 pixels.
    EXPECT_EQ(box.left, 200 - 6);
    EXPECT_EQ(box.top, 200 - 6);
    EXPECT_EQ(box.right, 300 + 6);
    EXPECT_EQ(box.bottom, 200 + 6);

    // Without a view there is nothing to invalidate, so the call returns quietly and the count of
    // regions stays at 1.
    FrameContext none;
    line->Invalidate(&none, true);
    EXPECT_EQ(view.regions.size(), 1u);
}

TEST(LineParts, ClonesCopyTheRecordsButNotTheCache)
{
    auto line = MakeLine(Pt(1, 2), Pt(3, 4));
    LINE_STYLE style = line->GetLineStyle();
    style.width = 7;
    line->SetAttribute(KXATTR_LINE, &style, nullptr);
    // A snapshot is put in by hand, so the line has something cached without being drawn. It is
    // not part of the stored form, which is why the bytes can match while the clone's draw image
    // is empty.
    line->GetDrawImage().AddParam(std::make_unique<CStockParamRectParts>());
    auto copy = line->Clone(false);
    auto* clone = dynamic_cast<CKxLineParts*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(Store(*clone), Store(*line));
    EXPECT_TRUE(clone->GetDrawImage().IsEmpty());
}

} // namespace
