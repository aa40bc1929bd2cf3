/*
 * Checks groups of parts: their bounds, the passing on of moves, scaling, turning and drawing to
 * the children, their stored form, and grouping and ungrouping on a page. NewGroup supplies the
 * usual subject, and Bounds reads the result back as one upright box. The archive tests write
 * records by hand through PartBytes, so they fix the stored layout byte by byte and show which
 * damaged forms are refused. A page lists its front-most part first while a group keeps its
 * back-most child first, so grouping and ungrouping each turn the order round. A part is owned by
 * either its page or its group, and its container and parent pointers must say which.
 */
#include "model/KxGroupParts.h"

#include "model/KxPartsContainer.h"
#include "model/KxPartsTestSupport.h"
#include "model/KxRectParts.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/RecordingDeviceContext.h"
#include "records/StyleRecords.h"
#include "support/RecordingAppServices.h"
#include "support/TestViewHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace partstest;
using platform::Archive;
using platform::ArchiveException;

// The two points are opposite corners. RecalcRotated follows SetStoredPoints so that the values
// derived from the corners match them before any turn is applied.
std::unique_ptr<CKxRectParts> NewRect(DPoint a, DPoint b, double angle = 0)
{
    auto rect = std::make_unique<CKxRectParts>();
    const DPoint corners[2] = {a, b};
    rect->SetStoredPoints(corners, 2);
    rect->RecalcRotated();
    if (angle != 0)
        rect->SetAngle(angle);
    return rect;
}

// Two rectangles spanning (0, 0) to (200, 100).
std::unique_ptr<CKxGroupParts> NewGroup()
{
    auto group = std::make_unique<CKxGroupParts>();
    group->AddChild(NewRect(Pt(0, 0), Pt(100, 50)));
    group->AddChild(NewRect(Pt(50, 25), Pt(200, 100)));
    // Called once both children are in, so the group's bounds take in the two of them.
    group->RecalcRotated();
    return group;
}

// Takes the smallest upright box round the part's four corners. For a turned part this is the
// outer box and not the part's own rectangle.
DRect Bounds(const CKxParts& part)
{
    DPoint q[4];
    part.GetQuad(q, 0);
    DRect b;
    BoundingDRect(&b, q, 4);
    return b;
}

// Rotation and scaling leave tiny rounding differences, so their results are compared with a
// tolerance. Results of plain additions are compared with IsEqual.
bool SameRect(const DRect& a, const DRect& b, double eps = 1e-9)
{
    return std::abs(a.left - b.left) <= eps && std::abs(a.top - b.top) <= eps &&
           std::abs(a.right - b.right) <= eps && std::abs(a.bottom - b.bottom) <= eps;
}

// A child that reports face names and whether it follows a date.
class FaceChild : public CKxRectParts
{
public:
    FaceChild(FaceNameList names, bool dated) : m_names(std::move(names)), m_dated(dated) {}
    // Adds its names to the end of the caller's list without looking for repeats, so weeding them
    // out is left to the group.
    bool GetAttribute(int kind, void* data, int) override
    {
        if (kind != KXATTR_FACENAMES)
            return false;
        auto& out = *static_cast<FaceNameList*>(data);
        out.insert(out.end(), m_names.begin(), m_names.end());
        return true;
    }
    // Remembers the pointers it was given, without reading through them, so a test can see exactly
    // what the group passed on.
    bool SetAttribute(int kind, const void* data, const void* extra) override
    {
        lastKind = kind;
        lastData = data;
        lastExtra = extra;
        return true;
    }
    bool IsDateDependent() const override { return m_dated; }
    std::unique_ptr<CKxParts> Clone(bool) const override { return std::make_unique<FaceChild>(*this); }

    int lastKind = 0;
    const void* lastData = nullptr;
    // Starts with a value that is not null, so a null passed by the group can be told from a call
    // that never came.
    const void* lastExtra = reinterpret_cast<const void*>(1);

private:
    FaceNameList m_names;
    bool m_dated;
};

TEST(KxGroupPartsTest, BoundsComeFromTheChildren)
{
    // A group without children has no stored points and an empty box at the origin.
    CKxGroupParts empty;
    EXPECT_EQ(empty.GetPointCount(), 0);
    EXPECT_TRUE(Bounds(empty).IsEqual(DRect{}));

    auto group = NewGroup();
    EXPECT_TRUE(Bounds(*group).IsEqual(DRect{0, 0, 200, 100}));
    // The group's two stored points are the corners of its bounds, just as for a rectangle.
    ASSERT_EQ(group->GetPointCount(), 2);
    EXPECT_TRUE(Near(group->GetStoredPoints()[0], Pt(0, 0)));
    EXPECT_TRUE(Near(group->GetStoredPoints()[1], Pt(200, 100)));
    for (const auto& child : group->GetChildren()) {
        EXPECT_EQ(child->GetParentGroup(), group.get());
        // A child belongs to its group and not to a page, so its container is null even while the
        // group holds it.
        EXPECT_EQ(child->GetContainer(), nullptr);
    }
    FrameContext ctx;
    EXPECT_EQ(group->GetHandleCount(&ctx), 8);
    // Handles count clockwise from the upper left, so 3 is the middle of the right side and the
    // one opposite is 7, the middle of the left.
    EXPECT_TRUE(Near(group->GetHandlePos(&ctx, 3), Pt(200, 50)));
    EXPECT_TRUE(Near(group->GetOppositeHandle(&ctx, 3), Pt(0, 50)));
}

TEST(KxGroupPartsTest, HandleDragsScaleTheChildren)
{
    // Movement that a handle does not use is set to odd values such as 999 to show that it is
    // ignored. For handle 0, dx = -20 widens the box from 200 to 220, a ratio of 1.1. The height
    // follows from 100 to 110, and as the opposite corner (200, 100) stays put, the top moves to
    // -10.
    struct Case
    {
        int handle;
        double dx, dy;
        DRect expected;
    };
    // Corner handles scale both axes by the horizontal ratio; edge handles one axis.
    const Case cases[] = {
        {0, -20, 999, DRect{-20, -10, 200, 100}}, {1, 999, -50, DRect{0, -50, 200, 100}},
        {2, 100, 0, DRect{0, -50, 300, 100}},     {3, -100, 5, DRect{0, 0, 100, 100}},
        {4, 100, 7, DRect{0, 0, 300, 150}},       {5, 0, 50, DRect{0, 0, 200, 150}},
        {6, 50, 0, DRect{50, 0, 200, 75}},        {7, 50, 0, DRect{50, 0, 200, 100}},
    };
    FrameContext ctx;
    for (const Case& c : cases) {
        // A new group for each case, because a drag changes the children for good.
        auto group = NewGroup();
        group->MoveHandle(&ctx, c.handle, c.dx, c.dy);
        const DRect b = Bounds(*group);
        EXPECT_TRUE(SameRect(b, c.expected))
            << c.handle << ": " << b.left << "," << b.top << "," << b.right << "," << b.bottom;
        // The stored points must follow as well as the outline. Otherwise the next drag would
        // start from the old size.
        EXPECT_TRUE(SameRect(DRect{group->GetStoredPoints()[0].x, group->GetStoredPoints()[0].y,
                                   group->GetStoredPoints()[1].x, group->GetStoredPoints()[1].y},
                             c.expected))
            << c.handle;
    }
}

TEST(KxGroupPartsTest, BoxesWithoutExtentKeepFiniteFactors)
{
    FrameContext ctx;
    // Goes through the eight handles because corner and edge handles work out their ratios from
    // different sides.
    for (int h = 0; h < 8; ++h) {
        CKxGroupParts group;
        // Both children have zero width at x = 10, so a ratio of new width to old would divide by
        // zero. What the box becomes is left open; it just has to stay finite.
        group.AddChild(NewRect(Pt(10, 0), Pt(10, 50)));
        group.AddChild(NewRect(Pt(10, 20), Pt(10, 20)));
        group.RecalcRotated();
        group.MoveHandle(&ctx, h, 20, 20);
        const DRect b = Bounds(group);
        EXPECT_TRUE(std::isfinite(b.left) && std::isfinite(b.top) && std::isfinite(b.right) &&
                    std::isfinite(b.bottom))
            << h;
    }
}

TEST(KxGroupPartsTest, LockedGroupIgnoresTransforms)
{
    FrameContext ctx;
    // Each transform is chosen to change the bounds of the 200 by 100 group when it is not locked.
    const std::vector<std::function<void(CKxGroupParts&)>> transforms = {
        [](CKxGroupParts& g) { g.Move(5, 5); },
        [&](CKxGroupParts& g) { g.Scale(&ctx, 2, 2, 0, 0); },
        [&](CKxGroupParts& g) { g.MoveHandle(&ctx, 4, 10, 10); },
        [](CKxGroupParts& g) { g.Rotate(45, nullptr); },
        [](CKxGroupParts& g) { g.MakeSquare(); },
    };
    for (std::size_t i = 0; i < transforms.size(); ++i) {
        auto group = NewGroup();
        group->SetLocked(1);
        // The same transform runs twice on the same group. The second run, after unlocking, must
        // change the bounds, which proves that the first was stopped by the lock and not by having
        // no effect.
        transforms[i](*group);
        EXPECT_TRUE(Bounds(*group).IsEqual(DRect{0, 0, 200, 100})) << i;
        group->SetLocked(0);
        transforms[i](*group);
        EXPECT_FALSE(Bounds(*group).IsEqual(DRect{0, 0, 200, 100})) << i;
    }
}

TEST(KxGroupPartsTest, ALockedChildIsResizedWithItsGroup)
{
    FrameContext ctx;
    auto group = NewGroup();
    // The lock of a child guards it against changes made to it directly, not against those of its
    // group. Were it skipped, the child would no longer fit its neighbours after the scaling.
    group->GetChild(0)->SetLocked(1);
    group->Scale(&ctx, 2, 2, 0, 0);
    // Doubling about the origin takes the child's second corner from (100, 50) to (200, 100).
    EXPECT_TRUE(Near(group->GetChild(0)->GetStoredPoints()[1], Pt(200, 100)));
    EXPECT_TRUE(Bounds(*group).IsEqual(DRect{0, 0, 400, 200}));
}

TEST(KxGroupPartsTest, TransformsReachEveryChild)
{
    auto group = NewGroup();
    group->Move(10, -10);
    EXPECT_TRUE(Bounds(*group).IsEqual(DRect{10, -10, 210, 90}));
    EXPECT_TRUE(Near(group->GetChild(1)->GetStoredPoints()[0], Pt(60, 15)));

    // Turned about the centre of the group's bounds.
    group->Rotate(90, nullptr);
    EXPECT_TRUE(SameRect(Bounds(*group), DRect{60, -60, 160, 140}, 1e-9));
    // The angle is kept by the children. The group's own angle stays 0, yet it reports itself as
    // rotated because a child is.
    EXPECT_DOUBLE_EQ(group->GetChild(0)->GetAngle(), 90);
    EXPECT_TRUE(group->IsRotated());
    EXPECT_DOUBLE_EQ(group->GetAngle(), 0);

    // With a turned child, a box context makes the group scale proportionally with four handles.
    FrameContext upright(false);
    EXPECT_FALSE(group->CanScaleFreely(&upright));
    EXPECT_EQ(group->GetHandleCount(&upright), 4);
    // With four handles the numbers run over the corners alone, so 1 is the upper right and not
    // the middle of the top.
    EXPECT_TRUE(Near(group->GetHandlePos(&upright, 1), Pt(160, -60), 1e-9));
    // The factors are 2 and 3, but proportional scaling uses the horizontal one for both. About
    // the fixed point (60, -60) the width grows from 100 to 200 and the height from 200 to 400.
    group->Scale(&upright, 2, 3, 60, -60);
    EXPECT_TRUE(SameRect(Bounds(*group), DRect{60, -60, 260, 340}, 1e-9));
}

TEST(KxGroupPartsTest, QueriesAndAttributes)
{
    CKxGroupParts group;
    auto a = std::make_unique<FaceChild>(FaceNameList{"MS Mincho", "Gothic"}, false);
    auto b = std::make_unique<FaceChild>(FaceNameList{"Gothic", "Round"}, false);
    // Plain pointers are taken before the move into the group, which owns the children from then
    // on.
    FaceChild* pa = a.get();
    FaceChild* pb = b.get();
    group.AddChild(std::move(a));
    group.AddChild(std::move(b));
    EXPECT_FALSE(group.CanFlip());
    EXPECT_FALSE(group.CanResetRatio());
    EXPECT_FALSE(group.IsDateDependent());
    EXPECT_FALSE(group.SetAngle(30));

    // The group adds only names that the list does not hold yet. "Round" is there from the start,
    // the first child brings two new names, and both names of the second are repeats.
    FaceNameList names{"Round"};
    EXPECT_TRUE(group.GetAttribute(KXATTR_FACENAMES, &names, 0));
    EXPECT_EQ(names, (FaceNameList{"Round", "MS Mincho", "Gothic"}));

    const int marker = 7;
    EXPECT_TRUE(group.SetAttribute(KXATTR_FACENAMES, &marker, &marker));
    EXPECT_EQ(pa->lastKind, KXATTR_FACENAMES);
    EXPECT_EQ(pb->lastData, &marker);
    // The data pointer reaches the child unchanged, while the extra argument is replaced by null
    // although the caller passed one.
    EXPECT_EQ(pb->lastExtra, nullptr);

    FILL_STYLE fill;
    // Cleared so that a forwarded call would show. A group refuses the fill attribute in both
    // directions and must not bother its children with it.
    pa->lastKind = 0;
    EXPECT_FALSE(group.SetAttribute(KXATTR_FILL, &fill, nullptr));
    EXPECT_FALSE(group.GetAttribute(KXATTR_FILL, &fill, 0));
    EXPECT_EQ(pa->lastKind, 0);

    // One child that follows a date is enough to make the whole group follow it.
    group.AddChild(std::make_unique<FaceChild>(FaceNameList{}, true));
    EXPECT_TRUE(group.IsDateDependent());
}

TEST(KxGroupPartsTest, CopiesKeepTheGroupsStateAndOwnTheirChildren)
{
    auto group = NewGroup();
    // Each setting differs from a new group's value, so a setting that Clone forgot would show in
    // the checks below.
    group->SetVisible(false);
    group->SetTransparency(35);
    group->SetSoftness(4);
    group->SetLocked(1);
    group->SetNoPrint(1);
    CKxPartsContainer page;
    // Gives the original a page so that the copy can be seen to have none. The copy has to be
    // added to a page before it belongs to one.
    group->SetContainer(&page);

    std::unique_ptr<CKxParts> copy = group->Clone(false);
    ASSERT_TRUE(copy);
    auto& clone = static_cast<CKxGroupParts&>(*copy);
    EXPECT_STREQ(clone.GetRuntimeClass().name, "CKxGroupParts");
    EXPECT_FALSE(clone.IsVisible());
    EXPECT_EQ(clone.GetTransparency(), 35);
    EXPECT_EQ(clone.GetSoftness(), 4);
    EXPECT_EQ(clone.IsLocked(), 1);
    EXPECT_EQ(clone.GetNoPrint(), 1);
    EXPECT_EQ(clone.GetContainer(), nullptr);
    EXPECT_EQ(clone.GetParentGroup(), nullptr);
    ASSERT_EQ(clone.GetChildCount(), 2);
    for (int i = 0; i < 2; ++i) {
        // The copy must have children of its own that point back to it. Sharing them would let a
        // change to the copy reach the original.
        EXPECT_NE(clone.GetChild(i), group->GetChild(i));
        EXPECT_EQ(clone.GetChild(i)->GetParentGroup(), &clone);
    }
    EXPECT_TRUE(Bounds(clone).IsEqual(Bounds(*group)));
    // The lock was copied too, and a locked group ignores Move, so the check on the original would
    // prove nothing without this.
    clone.SetLocked(0);
    clone.Move(1000, 0);
    EXPECT_TRUE(Bounds(*group).IsEqual(DRect{0, 0, 200, 100}));

    // Hands the children to the caller. The group is left empty, and the children no longer point
    // to it as their parent.
    CKxGroupParts::ChildList children = group->TakeChildren();
    EXPECT_EQ(group->GetChildCount(), 0);
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->GetParentGroup(), nullptr);
}

TEST(KxGroupPartsTest, InvalidatesItsOuterQuadInTheView)
{
    auto group = NewGroup();
    FrameContext noView;
    // Without a view there is nothing to repaint, and the call has to return quietly.
    group->Invalidate(&noView, true);

    TestViewHost view(400, 400, 100, 254);
    FrameContext ctx(true, 4);
    ctx.SetView(&view);
    group->Invalidate(&ctx, false);
    // The group reports one region for itself, not one for each child.
    ASSERT_EQ(view.regions.size(), 1u);
    EXPECT_FALSE(view.erases[0]);
    RECT box;
    view.regions[0].GetRgnBox(&box);
    // Grown by 1.5 handle sizes (6 units), the page origin at (200, 200).
    EXPECT_EQ(CRect(box), CRect(194, 194, 406, 306));
}

TEST(KxGroupPartsTest, DrawsChildrenBackToFrontUnlessHidden)
{
    auto group = NewGroup();
    platform::RecordingDeviceContext dc(64, 64);
    group->Draw(dc, nullptr);
    // Each placeholder rectangle: a polygon and two polylines.
    ASSERT_EQ(dc.Lines().size(), 6u);
    EXPECT_EQ(dc.Lines()[0].rfind("Polygon", 0), 0u);
    EXPECT_EQ(dc.Lines()[3].rfind("Polygon", 0), 0u);

    dc.Clear();
    group->DrawOutline(dc, nullptr);
    // An outline is one line per child.
    EXPECT_EQ(dc.Lines().size(), 2u);

    dc.Clear();
    group->SetVisible(false);
    group->Draw(dc, nullptr);
    EXPECT_TRUE(dc.Lines().empty());
    // Visibility counts for the screen only. The hidden group leaves nothing above, but printing
    // brings back its six lines.
    dc.SetPrinting(true);
    group->Draw(dc, nullptr);
    EXPECT_EQ(dc.Lines().size(), 6u);
}

// The stored rectangle fields of Part records: the CKxParts fields, the angle and the flip flags.
void RectFields(PartBytes& b, DPoint p0, DPoint p1)
{
    // The 2 is the number of points and comes before the points themselves.
    b.dword(2).point(p0.x, p0.y).point(p1.x, p1.y);
    // These fields hold zeros, the values of a rectangle to which nothing has been done.
    b.dword(0).dword(0).dword(0).dword(0).word(0).dword(0);
    b.dbl(0.0).word(0);
}

QByteArray GroupRecord()
{
    PartBytes b;
    // 0xFFFF announces a class not seen before in this archive. A version number, the length of
    // the name and the name follow; "CKxGroupParts" has 13 letters.
    b.word(0xFFFF).word(0).word(13).text("CKxGroupParts");
    // The number of children is the group's only field of its own. Its bounds are not stored, so
    // they must be worked out again on loading.
    b.word(2);
    b.word(0xFFFF).word(0).word(12).text("CKxRectParts");
    RectFields(b, Pt(0, 0), Pt(100, 50));
    // Classes and objects share one count: 1 is the group class, 2 the group, 3 the rectangle
    // class and 4 the first rectangle. The bit 0x8000 marks a class, so 0x8003 means another
    // object of the rectangle class.
    b.word(0x8003);
    RectFields(b, Pt(50, 25), Pt(200, 100));
    return b.get();
}

TEST(KxGroupPartsTest, StoredRecordBytes)
{
    auto group = NewGroup();
    Archive out;
    out.WriteObject(group.get());
    // Compared byte for byte, because a change in order or width of a field would make existing
    // records unreadable even if writing and reading still agreed.
    EXPECT_EQ(out.bytes(), GroupRecord());

    Archive in(GroupRecord());
    std::unique_ptr<CKxParts> loaded(in.ReadObjectAs<CKxParts>());
    ASSERT_TRUE(loaded);
    // Nothing may be left over, since in a longer archive the next object would then be read from
    // the wrong place.
    EXPECT_EQ(in.remaining(), 0u);
    ASSERT_STREQ(loaded->GetRuntimeClass().name, "CKxGroupParts");
    auto& g = static_cast<CKxGroupParts&>(*loaded);
    ASSERT_EQ(g.GetChildCount(), 2);
    // The link to the parent is not in the record and has to be set while the children are read.
    EXPECT_EQ(g.GetChild(0)->GetParentGroup(), &g);
    EXPECT_TRUE(Near(g.GetChild(1)->GetStoredPoints()[0], Pt(50, 25)));
    EXPECT_TRUE(Near(g.GetStoredPoints()[1], Pt(200, 100)));
}

TEST(KxGroupPartsTest, DamagedRecordsFailWithTheArchiveError)
{
    const QByteArray good = GroupRecord();
    // Cuts the record at each length from empty to one byte short, so that every field is once the
    // place where the data ends.
    for (int n = 0; n < good.size(); ++n) {
        Archive cut(good.left(n));
        // The result goes into a unique_ptr so that an object returned against expectation is
        // still freed.
        EXPECT_THROW(std::unique_ptr<CKxParts>(cut.ReadObjectAs<CKxParts>()), ArchiveException) << n;
    }

    PartBytes withNull;
    withNull.word(0xFFFF).word(0).word(13).text("CKxGroupParts").word(2);
    withNull.word(0xFFFF).word(0).word(12).text("CKxRectParts");
    RectFields(withNull, Pt(0, 0), Pt(1, 1));
    // The group promises two children, and this 0 in place of the second stands for a null object.
    withNull.word(0);

    PartBytes withBackReference;
    withBackReference.word(0xFFFF).word(0).word(13).text("CKxGroupParts").word(2);
    withBackReference.word(0xFFFF).word(0).word(12).text("CKxRectParts");
    RectFields(withBackReference, Pt(0, 0), Pt(1, 1));
    // Accepting it would make the same rectangle a child twice, and two owners would each delete
    // it.
    withBackReference.word(4); // the rectangle just read

    PartBytes withOnePoint;
    withOnePoint.word(0xFFFF).word(0).word(13).text("CKxGroupParts").word(1);
    withOnePoint.word(0xFFFF).word(0).word(12).text("CKxRectParts");
    // The count says one point and one follows, so the record can be read to its end. It fails
    // because a rectangle needs two corners.
    withOnePoint.dword(1).point(0, 0).dword(0).dword(0).dword(0).dword(0).word(0).dword(0).dbl(0).word(0);

    for (const QByteArray& bad : {withNull.get(), withBackReference.get(), withOnePoint.get()}) {
        Archive in(bad);
        try {
            std::unique_ptr<CKxParts> part(in.ReadObjectAs<CKxParts>());
            ADD_FAILURE() << "accepted " << bad.size() << " bytes";
        } catch (const ArchiveException& e) {
            // The cause matters here: these records are complete but wrong in content.
            EXPECT_EQ(e.cause(), ArchiveException::Cause::BadFormat) << e.what();
        }
    }
}

// Builds a chain of groups, each the only child of the one before. A depth of 3 gives the header,
// then 1 and 0x8001 twice, then 0. The 0x8001 refers back to the group class, the first entry in
// the archive's count.
QByteArray NestedGroups(int depth)
{
    PartBytes b;
    b.word(0xFFFF).word(0).word(13).text("CKxGroupParts");
    for (int i = 1; i < depth; ++i)
        b.word(1).word(0x8001);
    b.word(0);
    return b.get();
}

TEST(KxGroupPartsTest, NestingIsLimited)
{
    Archive fine(NestedGroups(10));
    std::unique_ptr<CKxParts> loaded(fine.ReadObjectAs<CKxParts>());
    ASSERT_TRUE(loaded);
    // Begins at 1 for the outermost group and adds one for each step down to a first child. The
    // casts hold because the record contains nothing but groups.
    int depth = 1;
    for (const CKxParts* g = loaded.get(); static_cast<const CKxGroupParts*>(g)->GetChildCount() > 0; ++depth)
        g = static_cast<const CKxGroupParts*>(g)->GetChild(0);
    EXPECT_EQ(depth, 10);

    // Each level is read inside the one above, so a long chain could use up the stack. The limit
    // turns such a record into an ordinary format error.
    Archive deep(NestedGroups(kMaxGroupNesting + 10));
    try {
        std::unique_ptr<CKxParts> part(deep.ReadObjectAs<CKxParts>());
        ADD_FAILURE() << "deep nesting accepted";
    } catch (const ArchiveException& e) {
        EXPECT_EQ(e.cause(), ArchiveException::Cause::BadFormat);
    }
}

// A page of five rectangles a (front-most) to e (back-most).
class GroupingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // AddPart puts each new part in front, so adding from 4 down to 0 leaves a at the head.
        // Part i covers x from 10 * i to 10 * i + 5, which lets bounds show which parts went into
        // a group.
        for (int i = 4; i >= 0; --i) {
            auto rect = NewRect(Pt(10 * i, 0), Pt(10 * i + 5, 5));
            parts[i] = rect.get();
            page.AddPart(rect.release());
        }
    }
    std::vector<CKxParts*> Order() const
    {
        return std::vector<CKxParts*>(page.GetParts().begin(), page.GetParts().end());
    }

    // Declared before the page, so it is ready to record when the page is built and is still there
    // while the page is destroyed.
    RecordingAppServices app;
    CKxPartsContainer page;
    // Pointers for looking only; the parts are owned by the page or, after grouping, by the group.
    CKxParts* parts[5] = {};
};

TEST_F(GroupingTest, GroupingTakesTheSelectionInZOrder)
{
    CKxParts *a = parts[0], *b = parts[1], *c = parts[2], *d = parts[3], *e = parts[4];
    // Selected in the order d, b, with the rest of the page untouched. The order of the children
    // has to come from the page, whatever the order of the clicks.
    ASSERT_TRUE(page.Select(d, false));
    ASSERT_TRUE(page.Select(b, false));
    auto group = std::make_unique<CKxGroupParts>();
    group->GroupSelection(&page);

    ASSERT_EQ(group->GetChildCount(), 2);
    EXPECT_EQ(group->GetChild(0), d); // back-most first
    EXPECT_EQ(group->GetChild(1), b);
    for (CKxParts* child : {b, d}) {
        EXPECT_EQ(child->GetParentGroup(), group.get());
        EXPECT_EQ(child->GetContainer(), nullptr);
    }
    // The children leave the page and the selection, but the group does not put itself on the
    // page. That is the caller's step.
    EXPECT_EQ(Order(), (std::vector<CKxParts*>{a, c, e}));
    EXPECT_TRUE(page.GetSelection().empty());
    // Part b begins at x = 10 and part d ends at 35.
    EXPECT_TRUE(Bounds(*group).IsEqual(DRect{10, 0, 35, 5}));
    // Each child is taken off the object list in turn, the back-most first, and the list is purged
    // once at the end.
    EXPECT_EQ(app.callNames(), (std::vector<std::string>{"RemovePartFromObjectList",
                                                         "RemovePartFromObjectList", "PurgeObjectList"}));
    EXPECT_EQ(app.calls[0].argument, d);

    CKxGroupParts* g = group.get();
    ASSERT_TRUE(page.AddPart(group.release()));
    EXPECT_EQ(Order(), (std::vector<CKxParts*>{g, a, c, e}));

    // The front-most group: its front-most child becomes the head.
    g->Ungroup(&page);
    EXPECT_EQ(Order(), (std::vector<CKxParts*>{b, d, a, c, e}));
    for (CKxParts* child : {b, d}) {
        EXPECT_EQ(child->GetParentGroup(), nullptr);
        EXPECT_EQ(child->GetContainer(), &page);
        EXPECT_TRUE(page.IsSelected(child));
    }
}

TEST_F(GroupingTest, UngroupingInTheMiddleKeepsEveryOtherPlace)
{
    CKxParts *a = parts[0], *b = parts[1], *c = parts[2], *d = parts[3], *e = parts[4];
    ASSERT_TRUE(page.Select(b, false));
    ASSERT_TRUE(page.Select(c, false));
    auto group = std::make_unique<CKxGroupParts>();
    group->GroupSelection(&page);
    CKxGroupParts* g = group.get();
    // Put the group where its children were: a G d e.
    CKxPartList& list = page.GetParts();
    // The insertion below goes round AddPart, which would put the group at the head. The container
    // must then be set by hand, as Ungroup does nothing for a group that is not on the given page.
    g->SetContainer(&page);
    list.insert(std::next(list.begin()), group.release());
    ASSERT_EQ(Order(), (std::vector<CKxParts*>{a, g, d, e}));

    g->Ungroup(&page);
    // Group order is back to front and page order is front to back, so c and b have to come out as
    // b, c in the group's old place between a and d.
    EXPECT_EQ(Order(), (std::vector<CKxParts*>{a, b, c, d, e}));
}

TEST_F(GroupingTest, UngroupingAGroupOfAnotherPageDoesNothing)
{
    CKxGroupParts group;
    group.AddChild(NewRect(Pt(0, 0), Pt(1, 1)));
    // The group was never put on this page. It keeps its child, and the page keeps its five parts.
    group.Ungroup(&page);
    EXPECT_EQ(group.GetChildCount(), 1);
    EXPECT_EQ(page.GetParts().size(), 5u);
    // A null page is treated like a foreign one.
    group.Ungroup(nullptr);
    EXPECT_EQ(group.GetChildCount(), 1);
}

} // namespace
