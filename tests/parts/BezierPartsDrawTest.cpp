/*
 * Draws CKxBezierParts into recorded device contexts, images and a test view and checks what comes
 * out. MakeCurve adds the anchors first and toggles the closed flag last. Recorded lines show
 * which drawing calls were made, while pixel and whole-image comparisons show what is visible. The
 * feedback tests depend on order, because they compare the view with a copy taken while it was
 * still empty.
 */
#include "parts/KxBezierParts.h"

#include "model/KxPartsTestSupport.h"
#include "parts/OutlinePartsTestSupport.h"
#include "platform/gdi/RecordingDeviceContext.h"
#include "support/TestViewHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using partstest::Pt;

namespace {

std::unique_ptr<CKxBezierParts> MakeCurve(const std::vector<DPoint>& anchors, bool closed)
{
    auto part = std::make_unique<CKxBezierParts>();
    for (const DPoint& p : anchors)
        part->AddPoint(p.x, p.y);
    if (closed)
        part->ToggleClosed();
    return part;
}

bool AnyLineHas(const std::vector<std::string>& lines, const std::string& text)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// Both images go to one format first, because QImage's == treats images of different formats as
// unequal whatever their pixels.
bool SameImage(const QImage& a, const QImage& b)
{
    return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(BezierPartsDrawTest, ClosedCurvesOfOneSegmentAreDrawnOpenWithArrowheads)
{
    struct Case
    {
        int anchors;
        bool closed;
        bool filled;
    };
    // Two anchors make one segment, which stays unfilled and gets arrowheads even with the closed
    // flag set; three closed anchors make two segments, enough for a filled outline without
    // arrowheads.
    const Case cases[] = {{2, true, false}, {3, false, false}, {3, true, true}};
    const DPoint clicks[] = {Pt(40, 40), Pt(160, 60), Pt(90, 170)};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.anchors << " anchors, closed " << c.closed);
        auto part = MakeCurve(std::vector<DPoint>(clicks, clicks + c.anchors), c.closed);
        part->m_fill.kind = 1;
        part->m_fill.color = 0x0000FF;
        part->m_arrow.ends = 3;
        platform::RecordingDeviceContext dc(200, 200);
        part->Draw(dc, nullptr);
        const auto& lines = dc.Lines();
        EXPECT_EQ(AnyLineHas(lines, "brush=solid/ff0000"), c.filled);
        // rfind with position 0 matches only at the start of a line, so this counts recorded
        // LineTo calls: four in the open cases, none in the filled one.
        const auto heads = std::count_if(lines.begin(), lines.end(),
                                         [](const std::string& l) { return l.rfind("LineTo", 0) == 0; });
        EXPECT_EQ(heads, c.filled ? 0 : 4);
    }
}

TEST(BezierPartsDrawTest, OpenCurvesLeaveTheClosingSegmentOut)
{
    // An open curve whose closing segment would cross the picture's middle row.
    auto part = MakeCurve({Pt(20, 20), Pt(100, 180), Pt(180, 20)}, false);
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    platform::DeviceContext dc(image);
    part->Draw(dc, nullptr);
    // The closing segment would run straight from (180,20) to (20,20) and so through (100,20).
    // That pixel staying white shows it was skipped, while the anchor at (100,180) shows that the
    // curve itself was drawn.
    EXPECT_EQ(image.pixelColor(100, 20), QColor(Qt::white));
    EXPECT_NE(image.pixelColor(100, 180), QColor(Qt::white));
}

TEST(BezierPartsDrawTest, CacheIsKeptOnMoveAndDroppedOnEveryOtherChange)
{
    using Change = std::pair<std::string, std::function<void(CKxBezierParts&)>>;
    const std::vector<Change> changes{
        {"line colour", [](CKxBezierParts& p) { p.m_line.color = 0x00FF00; }},
        {"fill", [](CKxBezierParts& p) { p.m_fill.kind = 2; }},
        {"closed", [](CKxBezierParts& p) { p.ToggleClosed(); }},
        {"anchor", [](CKxBezierParts& p) { p.MoveHandle(nullptr, 1, 4, 4); }},
        {"new anchor", [](CKxBezierParts& p) { p.AddPoint(320, 400); }},
        {"effect", [](CKxBezierParts& p) { p.m_effect.contrast = 10; }},
        {"library shape", [](CKxBezierParts& p) { p.m_bLibraryShape = 1; }},
        {"picture", [](CKxBezierParts& p) { p.SetImageItem(outlinetest::MakePictureItem()); }},
        {"soft edges", [](CKxBezierParts& p) { p.SetSoftness(8); }},
    };
    outlinetest::ExpectCacheKeptOnMoveOnly<CKxBezierParts>(
        [] {
            auto part = MakeCurve({Pt(330, 330), Pt(420, 340), Pt(370, 420)}, true);
            DRect box;
            BoundingDRect(&box, part->GetPoints(), part->GetPointCount());
            // The box covers all points, so control points that swing out beyond the anchors must
            // also keep within 256 to 512, with 17 units to spare on the right and 9 below.
            EXPECT_TRUE(box.left >= 256 && box.top >= 256 && box.right + 17 < 512 && box.bottom + 9 < 512);
            part->m_fill.kind = 1;
            part->m_fill.color = 0x0000FF;
            return part;
        },
        changes);
}

TEST(BezierPartsDrawTest, FeedbackInvertsSoThatASecondPassErases)
{
    TestViewHost view;
    partstest::FrameContext ctx(true);
    ctx.SetView(&view);
    auto part = MakeCurve({Pt(-100, -80), Pt(120, -60), Pt(20, 140)}, true);
    const DPoint rubber = Pt(-150, 150);
    const QImage blank = view.image().copy();

    const std::vector<std::function<void()>> feedbacks{
        [&] { part->DrawHandleFeedback(&ctx, 0, 30, -10); },
        [&] { part->DrawScaleFeedback(&ctx, 1.5, 0.5, 0, 0); },
        [&] { part->DrawRotateFeedback(&ctx, 30); },
        [&] { ctx.DrawPartOutline(part.get(), nullptr); },
        [&] { ctx.DrawPartOutline(part.get(), &rubber); },
    };
    // The first call must change the image and an identical second call must restore it. Each
    // feedback starts from what the one before left, so one that fails to erase also upsets those
    // after it.
    for (std::size_t i = 0; i < feedbacks.size(); ++i) {
        SCOPED_TRACE(i);
        feedbacks[i]();
        EXPECT_FALSE(SameImage(view.image(), blank));
        feedbacks[i]();
        EXPECT_TRUE(SameImage(view.image(), blank));
    }
    // Feedback leaves the part as it was.
    EXPECT_EQ(part->GetSegmentCount(), 2);
    // Two segments take 3 * 2 + 4 = 10 points; a rubber point kept as an anchor would make that 3
    // segments and 13 points.
    EXPECT_EQ(part->GetPointCount(), 10);
}

TEST(BezierPartsDrawTest, RubberCurveFromTheFirstAnchorFollowsThePointer)
{
    TestViewHost view;
    partstest::FrameContext ctx(true);
    ctx.SetView(&view);
    auto part = MakeCurve({Pt(-100, 0)}, false);
    const DPoint rubber = Pt(100, 0);
    const QImage blank = view.image().copy();
    // A lone anchor has no segment to show, so nothing appears until a pointer position is passed;
    // even then the point is not added to the part.
    ctx.DrawPartOutline(part.get(), nullptr);
    EXPECT_TRUE(SameImage(view.image(), blank));
    ctx.DrawPartOutline(part.get(), &rubber);
    EXPECT_FALSE(SameImage(view.image(), blank));
    EXPECT_EQ(part->GetPointCount(), 1);
}
