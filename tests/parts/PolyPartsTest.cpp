/*
 * Checks the state of a poly part apart from its drawing: default records, the stored byte layout,
 * transforms, handles, attributes, contours and ownership of the picture item. Tests build a part
 * from points, act on it, and compare a copy of its points or its records with worked values.
 * Storage tests pass the part through an archive to bytes and load them into a new part, in some
 * cases after cutting or editing the bytes. Picture items are counted by their holders, so tests
 * that share or replace them follow the use count step by step.
 */
#include "parts/KxPolyParts.h"

#include "image/DIB.h"
#include "model/KxPartsTestSupport.h"
#include "parts/KxImageItem.h"
#include "parts/OutlinePartsTestSupport.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/RecordingDeviceContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using outlinetest::Load;
using outlinetest::Store;
using partstest::FrameContext;
using partstest::Near;
using partstest::Pt;
using platform::ArchiveException;

namespace {

std::unique_ptr<CKxPolyParts> MakePoly(const std::vector<DPoint>& points, bool closed = false)
{
    auto part = std::make_unique<CKxPolyParts>();
    for (const DPoint& p : points)
        part->AddPoint(p.x, p.y);
    part->m_bClosed = closed ? 1 : 0;
    return part;
}

// Copies the points out, so the result can serve as a snapshot that later transforms of the part
// do not touch.
std::vector<DPoint> PointsOf(CKxParts& part)
{
    return std::vector<DPoint>(part.GetPoints(), part.GetPoints() + part.GetPointCount());
}

// Exact equality of two point lists.
testing::AssertionResult SamePoints(const std::vector<DPoint>& actual, const std::vector<DPoint>& expected)
{
    // The sizes must agree before the loop, which indexes both lists by the length of the first.
    if (actual.size() != expected.size())
        return testing::AssertionFailure() << actual.size() << " points, expected " << expected.size();
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (actual[i].x != expected[i].x || actual[i].y != expected[i].y)
            return testing::AssertionFailure()
                   << "point " << i << " is (" << actual[i].x << ", " << actual[i].y << "), expected ("
                   << expected[i].x << ", " << expected[i].y << ")";
    }
    return testing::AssertionSuccess();
}

} // namespace

// Builds the expected 152-byte effect record by hand: zeros first, then the listed values at their
// offsets. Because the whole block is compared, this also demands zero in the bytes not listed,
// and moving a field within the record makes the test fail.
TEST(PolyPartsTest, NewPartHasDefaultRecordsAndTheEffectDefaultsAtTheirOffsets)
{
    CKxPolyParts part;
    EXPECT_EQ(part.GetPointCount(), 0);
    EXPECT_EQ(part.m_line.kind, 1);
    EXPECT_EQ(part.m_fill.kind, 0);
    EXPECT_EQ(part.m_arrow.length, 15.0);
    EXPECT_EQ(part.GetImageItem(), nullptr);
    // The OR of the three flags is 0 only if each of them is 0.
    EXPECT_EQ(part.m_bClosed | part.m_bFreehand | part.m_bLibraryShape, 0);

    struct Field
    {
        std::size_t offset;
        std::uint32_t value;
    };
    const Field dwords[] = {{16, 0x00FFFFFF}, {20, 0xFFFFFFFF}, {24, 0xFFFFFFFF},  {28, 0xFFFFFFFF},
                            {36, 100},        {40, 100},        {84, 50},          {116, 50},
                            {132, 3},         {136, 50},        {140, 0x0000FF00}, {144, 8}};
    unsigned char expected[152] = {};
    // Copying bytes avoids writing through a cast pointer into a char array, which need not be
    // aligned for the wider type.
    for (const Field& f : dwords)
        std::memcpy(expected + f.offset, &f.value, 4);
    const double gamma = 1.0;
    std::memcpy(expected + 72, &gamma, 8);
    EXPECT_EQ(std::memcmp(&part.m_effect, expected, sizeof expected), 0);
}

TEST(PolyPartsTest, StoredPartReloadsWithEveryFieldAndItsPictureFill)
{
    auto owned = MakePoly({Pt(1, 2), Pt(30, 4), Pt(12, 40)}, true);
    CKxPolyParts& part = *owned;
    part.m_bFreehand = 1;
    part.m_bLibraryShape = 1;
    part.m_line.width = 3.5;
    part.m_arrow.ends = 2;
    // Kind 4 is the picture fill. The item goes into the archive for this kind, while a part with
    // kind 1 stores none, as the next test shows.
    part.m_fill.kind = 4;
    part.m_effect.brightness = 17;
    part.SetImageItem(outlinetest::MakePictureItem());

    auto loaded = Load<CKxPolyParts>(Store(part));
    EXPECT_TRUE(SamePoints(PointsOf(*loaded), PointsOf(part)));
    EXPECT_EQ(loaded->m_bClosed, 1);
    EXPECT_EQ(loaded->m_bFreehand, 1);
    EXPECT_EQ(loaded->m_bLibraryShape, 1);
    EXPECT_EQ(loaded->m_line.width, 3.5);
    EXPECT_EQ(loaded->m_arrow.ends, 2);
    EXPECT_EQ(std::memcmp(&loaded->m_effect, &part.m_effect, sizeof part.m_effect), 0);
    ASSERT_NE(loaded->GetImageItem(), nullptr);
    // The loaded part is the sole holder of the item it read, so the count starts at 1 and not at
    // the value in the source part.
    EXPECT_EQ(loaded->GetImageItem()->m_useCount, 1);
    ASSERT_NE(loaded->GetImageItem()->GetDib(), nullptr);
    EXPECT_TRUE(
        dibtest::SamePixels(loaded->GetImageItem()->GetDib()->m_hDib, part.GetImageItem()->GetDib()->m_hDib));
    // Stored again it gives the same bytes.
    EXPECT_EQ(Store(*loaded), Store(part));
}

// Compares a picture fill that has no item with a plain fill that is otherwise equal. The expected
// bytes are made from the plain part by changing the kind and inserting an empty item, which pins
// the position of the item in the stream.
TEST(PolyPartsTest, PictureFillWithoutItemStoresTheEmptyItemAndKeepsItsKind)
{
    auto owned = MakePoly({Pt(0, 0), Pt(10, 0), Pt(0, 10)}, true);
    CKxPolyParts& part = *owned;
    part.m_fill.kind = 4;
    part.m_bLibraryShape = 1;
    const QByteArray bytes = Store(part);
    auto noPicture = MakePoly({Pt(0, 0), Pt(10, 0), Pt(0, 10)}, true);
    noPicture->m_bLibraryShape = 1;
    noPicture->m_fill.kind = 1;
    // Format 0, no file bytes, and the empty picture record sit between the freehand flag and the
    // library-shape flag.
    const QByteArray withoutItem = Store(*noPicture);
    // Counted from the end, the record closes with the 4-byte library-shape flag and the 152-byte
    // effect, so the item starts 156 bytes before the end of a part stored without one.
    const int itemAt = withoutItem.size() - 152 - 4;
    QByteArray expected = withoutItem;
    // The fill kind leads the fill record, after the base part (74 bytes here), line and arrow.
    expected[74 + 16 + 24] = 4;
    // The inserted 32 zero bytes are 4 for the format, 4 for the file size and 24 for the picture
    // record.
    expected.insert(itemAt, QByteArray(8 + 24, '\0'));
    EXPECT_EQ(bytes, expected);

    auto loaded = Load<CKxPolyParts>(bytes);
    EXPECT_EQ(loaded->m_fill.kind, 4);
    EXPECT_EQ(loaded->m_bLibraryShape, 1);
    // After loading, the part does hold an item, but one without a picture. Code that uses a
    // loaded picture fill has to check the DIB as well as the item.
    ASSERT_NE(loaded->GetImageItem(), nullptr);
    EXPECT_EQ(loaded->GetImageItem()->GetDib(), nullptr);
}

// A record may end inside the effect block but not before it. Missing effect bytes leave the
// defaults standing, whereas a dword cut short throws.
TEST(PolyPartsTest, CutRecordsFailInTheirDwordsButKeepDefaultsInTheEffect)
{
    auto owned = MakePoly({Pt(0, 0), Pt(10, 5)});
    CKxPolyParts& part = *owned;
    part.m_effect.brightness = 9;
    const QByteArray bytes = Store(part);

    try {
        // Dropping the effect and 2 more bytes leaves half of the 4-byte flag.
        Load<CKxPolyParts>(bytes.left(bytes.size() - 152 - 2));
        FAIL() << "a record cut inside the library-shape flag loaded";
    } catch (const ArchiveException& e) {
        EXPECT_EQ(e.cause(), ArchiveException::Cause::EndOfFile);
    }

    // Cut after the first 72 bytes of the effect: the rest keeps the new part's values.
    auto loaded = Load<CKxPolyParts>(bytes.left(bytes.size() - 152 + 72));
    // Brightness lies within the 72 bytes that are present, so the stored 9 arrives; the two
    // fields checked next lie behind the cut and show the defaults.
    EXPECT_EQ(loaded->m_effect.brightness, 9);
    EXPECT_EQ(loaded->m_effect.fadePct, 50);
    EXPECT_EQ(loaded->m_effect.effectBlock, 8);
}

// The reader asks only for the base type, so the class name in the stream has to decide which part
// is made. The object read belongs to the caller, hence the unique_ptr.
TEST(PolyPartsTest, PartsAreCreatedByTheirStoredClassName)
{
    auto owned = MakePoly({Pt(0, 0), Pt(10, 5)});
    CKxPolyParts& part = *owned;
    platform::Archive out;
    out.WriteObject(&part);
    platform::Archive in(out.bytes());
    std::unique_ptr<CKxParts> read(in.ReadObjectAs<CKxParts>());
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->GetRuntimeClass().name, "CKxPolyParts");
    EXPECT_TRUE(SamePoints(PointsOf(*read), PointsOf(part)));
}

// A negative factor mirrors the box about the fixed point, but the points keep their places within
// it. In the first step the box x range 10 to 40 becomes -20 to 10, and the left edge with the
// right angle is still the left edge. True mirroring would have left (10, 0) where it was.
TEST(PolyPartsTest, ScalingMovesTheBoxButNeverMirrorsTheShape)
{
    // A right triangle with its right angle at the bottom-left corner.
    auto owned = MakePoly({Pt(10, 0), Pt(10, 20), Pt(40, 20)});
    CKxPolyParts& part = *owned;
    part.Scale(nullptr, -1, 1, 10, 0);
    EXPECT_TRUE(SamePoints(PointsOf(part), (std::vector<DPoint>{Pt(-20, 0), Pt(-20, 20), Pt(10, 20)})));

    // Here x doubles from -20, so 10 goes to 40. The y range 0 to 20 becomes -10 to 0, and the top
    // vertex lands on -10, still at the top.
    part.Scale(nullptr, 2, -0.5, -20, 0);
    EXPECT_TRUE(SamePoints(PointsOf(part), (std::vector<DPoint>{Pt(-20, -10), Pt(-20, 0), Pt(40, 0)})));
}

// Which gradient values follow a flip depends on the gradient kind: 0 turns the angle, 1 and 2
// move the centre, 3 does both and 7 neither. A horizontal flip gives 180 - 30 = 150 and a
// vertical one 360 - 30 = 330. The centre is mirrored within 0 to 100, so x = 20 becomes 80 and y
// = 70 becomes 30.
TEST(PolyPartsTest, FlipsMirrorThePointsAndTheGradient)
{
    struct Case
    {
        int gradientKind;
        bool horizontal;
        double angle;
        DPoint centre;
    };
    const Case cases[] = {
        {0, true, 150, Pt(20, 70)}, {0, false, 330, Pt(20, 70)}, {1, true, 30, Pt(80, 70)},
        {2, false, 30, Pt(20, 30)}, {3, true, 150, Pt(80, 70)},  {3, false, 330, Pt(20, 30)},
        {7, true, 30, Pt(20, 70)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.gradientKind << " horizontal " << c.horizontal);
        auto owned = MakePoly({Pt(0, 0), Pt(30, 10), Pt(10, 40)}, true);
        CKxPolyParts& part = *owned;
        part.m_fill.kind = 3;
        part.m_fill.gradientKind = c.gradientKind;
        part.m_fill.gradientAngle = 30;
        part.m_fill.gradientCenter = Pt(20, 70);
        part.Flip(nullptr, c.horizontal);
        EXPECT_NEAR(part.m_fill.gradientAngle, c.angle, 1e-9);
        EXPECT_EQ(part.m_fill.gradientCenter.x, c.centre.x);
        EXPECT_EQ(part.m_fill.gradientCenter.y, c.centre.y);
        // The points mirror within their own box, 30 wide and 40 high, whatever the gradient kind:
        // horizontally x becomes 30 - x, vertically y becomes 40 - y.
        const std::vector<DPoint> expected = c.horizontal
                                                 ? std::vector<DPoint>{Pt(30, 0), Pt(0, 10), Pt(20, 40)}
                                                 : std::vector<DPoint>{Pt(0, 40), Pt(30, 30), Pt(10, 0)};
        EXPECT_TRUE(SamePoints(PointsOf(part), expected));
    }
}

// For fill kind 3 the angle goes down by the rotation and is wrapped to stay positive: 30 - 90 =
// -60 is kept as 300. With kind 1 the stored angle stays at 30, although the points turn in both
// cases.
TEST(PolyPartsTest, RotationTurnsOnlyAGradientFillAlong)
{
    for (int kind : {1, 3}) {
        auto owned = MakePoly({Pt(0, 0), Pt(20, 0), Pt(20, 10)}, true);
        CKxPolyParts& part = *owned;
        part.m_fill.kind = kind;
        part.m_fill.gradientAngle = 30;
        part.Rotate(90, nullptr);
        EXPECT_EQ(part.m_fill.gradientAngle, kind == 3 ? 300.0 : 30.0);
        // Counter-clockwise on the screen about the box centre (10, 5): (20, 0) goes to (5, -5).
        EXPECT_TRUE(Near(part.GetPoints()[1], Pt(5, -5)));
    }
}

// The fill is a gradient on purpose: its angle is changed separately from the points, so the lock
// has to hold for both. Unlocked, the rotation alone would already have altered the angle.
TEST(PolyPartsTest, LockedPartIgnoresEveryTransform)
{
    auto owned = MakePoly({Pt(0, 0), Pt(20, 0), Pt(20, 10)}, true);
    CKxPolyParts& part = *owned;
    part.m_fill.kind = 3;
    part.m_fill.gradientAngle = 30;
    part.SetLocked(1);
    // The snapshot is taken before the first call, and one comparison after all five covers them
    // together.
    const std::vector<DPoint> before = PointsOf(part);
    part.Scale(nullptr, 2, 2, 0, 0);
    part.Rotate(45, nullptr);
    part.Flip(nullptr, true);
    part.MoveHandle(nullptr, 1, 5, 5);
    part.Move(3, 3);
    EXPECT_TRUE(SamePoints(PointsOf(part), before));
    EXPECT_EQ(part.m_fill.gradientAngle, 30.0);
}

// The frame context decides which set of handles applies. The same triangle has 3 handles at its
// vertices or 8 around its box, and index 4 of the box set is the bottom-right corner.
TEST(PolyPartsTest, LibraryShapesUseBoxHandlesAndDrawnPartsTheirVertices)
{
    auto owned = MakePoly({Pt(0, 0), Pt(20, 0), Pt(20, 10)}, true);
    CKxPolyParts& part = *owned;
    FrameContext vertices(true);
    FrameContext box(false);
    EXPECT_EQ(part.GetHandleCount(&vertices), 3);
    EXPECT_TRUE(Near(part.GetHandlePos(&vertices, 2), Pt(20, 10)));
    EXPECT_EQ(part.GetHandleCount(&box), 8);
    EXPECT_TRUE(Near(part.GetHandlePos(&box, 4), Pt(20, 10)));
    // The last two arguments are an offset, not a target: (20, 10) moved by (5, -5) gives (25, 5).
    part.MoveHandle(&vertices, 2, 5, -5);
    EXPECT_TRUE(Near(part.GetPoints()[2], Pt(25, 5)));
}

// The return value tells whether the part knows the attribute, and a refused request must leave
// the caller's buffer alone. For attribute 12 the last argument picks the colour: 0 the fill, 1
// the hatch, and 2 is refused.
TEST(PolyPartsTest, AttributesAnswerByKind)
{
    CKxPolyParts part;
    part.m_fill.color = 0x123456;
    part.m_fill.hatchColor = 0x654321;

    COLORREF colour = 0;
    EXPECT_TRUE(part.GetAttribute(12, &colour, 0));
    EXPECT_EQ(colour, 0x123456u);
    EXPECT_TRUE(part.GetAttribute(12, &colour, 1));
    EXPECT_EQ(colour, 0x654321u);
    // The value 7 is neither of the part's colours, so a write by the refused call would show.
    colour = 7;
    EXPECT_FALSE(part.GetAttribute(12, &colour, 2));
    EXPECT_EQ(colour, 7u);
    // This request is answered without a buffer, so a true result does not mean that something was
    // written.
    EXPECT_TRUE(part.GetAttribute(KXATTR_FACENAMES, nullptr, 0));

    // The arrow can be set but is not answered.
    ARROW_STYLE arrow{};
    arrow.ends = 3;
    EXPECT_TRUE(part.SetAttribute(KXATTR_ARROW, &arrow, nullptr));
    EXPECT_EQ(part.m_arrow.ends, 3);
    ARROW_STYLE out{};
    EXPECT_FALSE(part.GetAttribute(KXATTR_ARROW, &out, 0));
    EXPECT_EQ(out.ends, 0);

    LINE_STYLE line{};
    line.width = 4;
    EXPECT_TRUE(part.SetAttribute(KXATTR_LINE, &line, nullptr));
    LINE_STYLE lineOut{};
    EXPECT_TRUE(part.GetAttribute(KXATTR_LINE, &lineOut, 0));
    EXPECT_EQ(lineOut.width, 4.0);

    // The map names the part's present fill colour, so applying it in spite of the refusal would
    // show in the last check.
    const ColorMap map{{0x123456, 0}};
    SHAPE_STYLE shape{};
    EXPECT_FALSE(part.SetAttribute(KXATTR_COLORMAP, &map, nullptr));
    EXPECT_FALSE(part.SetAttribute(KXATTR_SHAPE, &shape, nullptr));
    EXPECT_EQ(part.m_fill.color, 0x123456u);
}

// Arrowheads widen the quad for open parts and for those with fewer than three vertices, the same
// rule as in drawing. The margin is 6 + 20 = 26 with heads and 6 without.
TEST(PolyPartsTest, OuterQuadCountsArrowheadsOnlyWhereTheyAreDrawn)
{
    struct Case
    {
        std::vector<DPoint> points;
        bool closed;
        double margin;
    };
    // Line width 10: 6 for the line, 20 more for arrowheads of twice the width.
    const Case cases[] = {
        {{Pt(0, 0), Pt(100, 0), Pt(100, 50)}, false, 26},
        {{Pt(0, 0), Pt(100, 0), Pt(100, 50)}, true, 6},
        // Two vertices are drawn open even when closed, arrowheads included.
        {{Pt(0, 0), Pt(100, 50)}, true, 26},
    };
    for (const Case& c : cases) {
        auto owned = MakePoly(c.points, c.closed);
        CKxPolyParts& part = *owned;
        part.m_line.width = 10;
        part.m_arrow.ends = 1;
        part.m_arrow.lengthMode = 1;
        DPoint quad[4];
        part.GetOuterQuad(quad, 1.0);
        EXPECT_TRUE(Near(quad[0], Pt(-c.margin, -c.margin)));
        // The second argument is a lower limit for the margin, not an addition: 26 or 6 becomes
        // 40, not 66 or 46.
        part.GetOuterQuad(quad, 40.0);
        EXPECT_TRUE(Near(quad[0], Pt(-40, -40)));
    }
}

// Clone(true) adds a holder to the same picture item, and Clone(false) makes an item of its own.
// The contour counts are copied into a separate array, so that freeing the points of one part
// cannot pull the array away from the other.
TEST(PolyPartsTest, ClonesShareOrCopyThePictureAndKeepContours)
{
    auto owned = MakePoly({}, true);
    CKxPolyParts& part = *owned;
    const POINT points[] = {{0, 0}, {10, 0}, {10, 10}, {20, 20}, {30, 20}};
    // Two contours of 3 and 2 vertices use up the five points above.
    const std::int32_t counts[] = {3, 2};
    part.SetPoints(points, 2, counts);
    part.m_fill.kind = 4;
    part.SetImageItem(outlinetest::MakePictureItem());
    CKxImageItem* item = part.GetImageItem();

    auto shared = part.Clone(true);
    auto* sharedPoly = dynamic_cast<CKxPolyParts*>(shared.get());
    ASSERT_NE(sharedPoly, nullptr);
    EXPECT_EQ(sharedPoly->GetImageItem(), item);
    EXPECT_EQ(item->m_useCount, 2);

    auto copied = part.Clone(false);
    auto* copiedPoly = dynamic_cast<CKxPolyParts*>(copied.get());
    ASSERT_NE(copiedPoly, nullptr);
    ASSERT_NE(copiedPoly->GetImageItem(), nullptr);
    EXPECT_NE(copiedPoly->GetImageItem(), item);
    EXPECT_EQ(copiedPoly->GetImageItem()->m_useCount, 1);
    EXPECT_EQ(copiedPoly->GetContourCount(), 2);
    ASSERT_NE(copiedPoly->GetContourCounts(), nullptr);
    EXPECT_NE(copiedPoly->GetContourCounts(), part.GetContourCounts());
    EXPECT_EQ(copiedPoly->GetContourCounts()[1], 2);
    EXPECT_TRUE(SamePoints(PointsOf(*copiedPoly), PointsOf(part)));

    // Letting the sharing clone go takes the count from 2 to 1, while the copied clone is still
    // alive. That shows the copy holds no share in the original item.
    shared.reset();
    EXPECT_EQ(item->m_useCount, 1);
}

// The meaning of the second argument depends on the third: with counts it is the number of
// contours, and the vertices are their sum, 3 + 2 = 5; without counts it is the number of
// vertices.
TEST(PolyPartsTest, SetPointsTakesContoursOrPlainVertices)
{
    CKxPolyParts part;
    const POINT points[] = {{0, 0}, {10, 0}, {10, 10}, {20, 20}, {30, 20}};
    const std::int32_t counts[] = {3, 2};
    part.SetPoints(points, 2, counts);
    EXPECT_EQ(part.GetPointCount(), 5);
    EXPECT_EQ(part.GetContourCount(), 2);
    EXPECT_TRUE(Near(part.GetPoints()[4], Pt(30, 20)));

    const std::int32_t* kept = part.GetContourCounts();
    part.SetPoints(points, 4, nullptr);
    EXPECT_EQ(part.GetPointCount(), 4);
    EXPECT_EQ(part.GetContourCount(), 4);
    EXPECT_EQ(part.GetContourCounts(), kept);

    // A negative contour size, or a negative number of vertices, is refused as a whole and the
    // four earlier vertices remain.
    const std::int32_t negative[] = {3, -1};
    part.SetPoints(points, 2, negative);
    EXPECT_EQ(part.GetPointCount(), 4);
    part.SetPoints(points, -1, nullptr);
    EXPECT_EQ(part.GetPointCount(), 4);

    part.FreePoints();
    EXPECT_EQ(part.GetContourCount(), 0);
    EXPECT_EQ(part.GetContourCounts(), nullptr);
}

// The item arrives with count 0 and the part takes the first hold. Setting the same item again
// must change nothing, since letting go of it first would drop the last hold on an item that is
// about to be kept.
TEST(PolyPartsTest, SetImageItemTakesLetsGoAndIgnoresTheSameItem)
{
    CKxPolyParts part;
    CKxImageItem* first = outlinetest::MakePictureItem();
    part.SetImageItem(first);
    EXPECT_EQ(first->m_useCount, 1);
    part.SetImageItem(first);
    EXPECT_EQ(first->m_useCount, 1);
    ++first->m_useCount; // a second holder, so that letting go leaves it alive
    // The part gives up its hold on the first item, so 2 goes down to 1, and the test's own hold
    // keeps the pointer valid for the checks below.
    part.SetImageItem(outlinetest::MakePictureItem());
    EXPECT_EQ(first->m_useCount, 1);
    EXPECT_NE(part.GetImageItem(), first);
    part.SetImageItem(nullptr);
    EXPECT_EQ(part.GetImageItem(), nullptr);
    // Gives up the test's own hold, the last one, so the pointer must not be used after this.
    CKxImageItem::Release(first);
}

// The vertices are stretched from their box to the target rectangle: x 0 to 10 and y 0 to 20 both
// go to 10 to 50, so x is scaled by 4 and y by 2. In the result the slanted edge runs along y = x,
// which puts (45, 20) inside and (15, 45) outside.
TEST(PolyPartsTest, CutOutPathFollowsTheVerticesAndNeedsABoxWithArea)
{
    auto owned = MakePoly({Pt(0, 0), Pt(10, 0), Pt(10, 20)}, true);
    CKxPolyParts& part = *owned;
    platform::RecordingDeviceContext dc(60, 60);
    ASSERT_TRUE(part.MakePathInRect(dc, 10, 10, 50, 50));
    platform::Region region;
    ASSERT_TRUE(dc.PathToRegion(region));
    // The triangle (10, 10) (50, 10) (50, 50): inside near the right edge, outside at the bottom-left.
    EXPECT_TRUE(region.PtInRegion(45, 20));
    EXPECT_FALSE(region.PtInRegion(15, 45));

    // One list has no height, one has no width and one has no points, so there is no scale to the
    // target. The call must report failure and leave no path in the context.
    const std::vector<DPoint> flats[] = {{Pt(0, 0), Pt(10, 0)}, {Pt(5, 0), Pt(5, 10)}, {}};
    for (const auto& flat : flats) {
        platform::RecordingDeviceContext flatDc(60, 60);
        EXPECT_FALSE(MakePoly(flat)->MakePathInRect(flatDc, 10, 10, 50, 50));
        platform::Region none;
        EXPECT_FALSE(flatDc.PathToRegion(none));
    }
}

TEST(PolyPartsTest, QueriesAnswerAsAFreeFormPart)
{
    CKxPolyParts part;
    EXPECT_FALSE(part.IsFreehand());
    part.m_bFreehand = 1;
    EXPECT_TRUE(part.IsFreehand());
    EXPECT_TRUE(part.IsFreeForm());
    EXPECT_FALSE(part.ConstrainsToAxis());
    // A part without a single vertex still does not count as empty, so this query cannot stand in
    // for a check of the point count.
    EXPECT_FALSE(part.IsEmpty());
    // The return value is the state after the switch, 1 for closed and then 0 for open again.
    EXPECT_EQ(part.ToggleClosed(), 1);
    EXPECT_EQ(part.ToggleClosed(), 0);
    part.AddPoint(1, 1);
    part.AddPoint(2, 2);
    part.ResetShape();
    EXPECT_EQ(part.GetPointCount(), 0);
}
