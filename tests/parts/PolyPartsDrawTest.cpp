/*
 * Checks what a poly part puts on a device context and on a test view, by drawing it and then
 * reading back recorded calls, pixels or invalidated regions. Parts come from a local builder that
 * adds vertices and then sets the closed flag, and the tests write line, fill and arrow records
 * straight into the part's public fields before drawing. Screen and printer output are compared
 * through recording contexts, caching through the shared outline helper, and feedback by comparing
 * view images before and after a second pass.
 */
#include "parts/KxPolyParts.h"

#include "model/KxPartsTestSupport.h"
#include "parts/OutlinePartsTestSupport.h"
#include "platform/gdi/RecordingDeviceContext.h"
#include "render/FDC.h"
#include "support/TestViewHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using partstest::Pt;

namespace {

std::unique_ptr<CKxPolyParts> MakePoly(const std::vector<DPoint>& points, bool closed)
{
    auto part = std::make_unique<CKxPolyParts>();
    for (const DPoint& p : points)
        part->AddPoint(p.x, p.y);
    part->m_bClosed = closed ? 1 : 0;
    return part;
}

// Searching backwards from position 0 can match at the start of the line alone, so a prefix
// further along a recorded call is not counted.
int CountStarting(const std::vector<std::string>& lines, const std::string& prefix)
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

// Both images are brought to one 32-bit format first, so a difference in storage format does not
// count as a difference in picture.
bool SameImage(const QImage& a, const QImage& b)
{
    return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Closing a part is not enough to fill it: two vertices enclose nothing, so that case is drawn
// like an open line. With both ends set, an unfilled part gives 2 ends x 2 strokes = 4 LineTo
// calls, and a filled one gives none.
TEST(PolyPartsDrawTest, ClosedPartsNeedThreeVerticesToBeFilledOtherwiseTheyGetArrowheads)
{
    struct Case
    {
        std::vector<DPoint> points;
        bool closed;
        bool filled;
    };
    const Case cases[] = {
        {{Pt(40, 100), Pt(160, 100)}, true, false},
        {{Pt(40, 100), Pt(160, 100), Pt(100, 160)}, false, false},
        {{Pt(40, 100), Pt(160, 100), Pt(100, 160)}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points.size() << " vertices, closed " << c.closed);
        auto part = MakePoly(c.points, c.closed);
        part->m_fill.kind = 1;
        // A COLORREF keeps red in its low byte, so 0x0000FF is red and shows up in the recorded
        // brush as ff0000.
        part->m_fill.color = 0x0000FF;
        part->m_arrow.ends = 3;
        platform::RecordingDeviceContext dc(200, 200);
        part->Draw(dc, nullptr);
        const auto& lines = dc.Lines();
        const bool painted = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("brush=solid/ff0000") != std::string::npos;
        });
        EXPECT_EQ(painted, c.filled);
        // Open heads are two strokes at each end.
        EXPECT_EQ(CountStarting(lines, "LineTo"), c.filled ? 0 : 4);
    }
}

// Drawing for print swaps corrected colours into the part for the time of the call, so the records
// must be the same afterwards. Otherwise a second print would correct them twice.
TEST(PolyPartsDrawTest, PrintColoursAreCorrectedForTheDrawingAndPutBack)
{
    outlinetest::GammaServices services;
    services.gamma = 2.2;
    auto part = MakePoly({Pt(40, 40), Pt(160, 40), Pt(100, 160)}, true);
    part->m_fill.kind = 1;
    part->m_fill.color = 0x808080;
    part->m_fill.gradientAngle = 30;
    // The marker for no colour must bypass the correction, which would turn it into an ordinary
    // colour and give the part an outline.
    part->m_line.color = kNoColor;
    const FILL_STYLE fill = part->m_fill;
    const LINE_STYLE line = part->m_line;

    platform::RecordingDeviceContext dc(200, 200);
    dc.SetPrinting(true);
    part->Draw(dc, nullptr);
    // 255 x (128 / 255) ^ (1 / 2.2) + 0.5 = 186.8; the missing line colour stays missing.
    const auto& lines = dc.Lines();
    // The corrected value 186.8 is cut to 186, which is 0xBA, in all three channels because the
    // fill is grey.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("brush=solid/bababa") != std::string::npos;
    }));
    EXPECT_FALSE(std::any_of(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.find("brush=null") != std::string::npos; }));
    // Comparing whole records as bytes also catches a changed field that the test does not name,
    // such as the gradient angle set above.
    EXPECT_EQ(std::memcmp(&part->m_fill, &fill, sizeof fill), 0);
    EXPECT_EQ(std::memcmp(&part->m_line, &line, sizeof line), 0);

    // A hidden part still prints, but stays off the screen.
    part->SetVisible(false);
    platform::RecordingDeviceContext screen(200, 200);
    part->Draw(screen, nullptr);
    EXPECT_TRUE(screen.Lines().empty());
    platform::RecordingDeviceContext printer(200, 200);
    printer.SetPrinting(true);
    part->Draw(printer, nullptr);
    EXPECT_FALSE(printer.Lines().empty());
}

// Most changes write public fields directly, so no setter can drop the cache; the lookup itself
// has to notice that the state differs. The vertex change moves (200, 80) to (203, 80), which
// alters the offsets between points, while a plain move leaves them alone.
TEST(PolyPartsDrawTest, CacheIsKeptOnMoveAndDroppedOnEveryOtherChange)
{
    using Change = std::pair<std::string, std::function<void(CKxPolyParts&)>>;
    const std::vector<Change> changes{
        {"line width", [](CKxPolyParts& p) { p.m_line.width = 4; }},
        {"fill colour", [](CKxPolyParts& p) { p.m_fill.color = 0x00FF00; }},
        {"arrow", [](CKxPolyParts& p) { p.m_arrow.ends = 1; }},
        {"closed", [](CKxPolyParts& p) { p.ToggleClosed(); }},
        {"effect", [](CKxPolyParts& p) { p.m_effect.brightness = 5; }},
        {"picture", [](CKxPolyParts& p) { p.SetImageItem(outlinetest::MakePictureItem()); }},
        {"library shape", [](CKxPolyParts& p) { p.m_bLibraryShape = 1; }},
        {"vertex", [](CKxPolyParts& p) { p.MoveHandle(nullptr, 1, 3, 0); }},
        {"transparency", [](CKxPolyParts& p) { p.SetTransparency(40); }},
        {"flip", [](CKxPolyParts& p) { p.Flip(nullptr, true); }},
    };
    // The factory runs anew for each check, so changes do not add up: ten changes, one moved part
    // and one opaque part make twelve parts.
    outlinetest::ExpectCacheKeptOnMoveOnly<CKxPolyParts>(
        [] {
            auto part = MakePoly({Pt(60, 60), Pt(200, 80), Pt(120, 200)}, true);
            part->m_fill.kind = 1;
            part->m_fill.color = 0x0000FF;
            return part;
        },
        changes);
}

TEST(PolyPartsDrawTest, FeedbackInvertsSoThatASecondPassErases)
{
    TestViewHost view;
    partstest::FrameContext ctx(true);
    ctx.SetView(&view);
    auto part = MakePoly({Pt(-100, -80), Pt(120, -60), Pt(20, 140)}, true);
    // A deep copy is needed here, since the view's image is drawn on afterwards.
    const QImage blank = view.image().copy();

    const std::vector<std::function<void()>> feedbacks{
        [&] { part->DrawHandleFeedback(&ctx, 2, 30, -10); },
        [&] { part->DrawScaleFeedback(&ctx, 1.5, 0.5, 0, 0); },
        [&] { part->DrawRotateFeedback(&ctx, 30); },
        [&] { ctx.DrawPartOutline(part.get(), nullptr); },
    };
    for (std::size_t i = 0; i < feedbacks.size(); ++i) {
        SCOPED_TRACE(i);
        feedbacks[i]();
        EXPECT_FALSE(SameImage(view.image(), blank));
        feedbacks[i]();
        EXPECT_TRUE(SameImage(view.image(), blank));
    }
    // The rubber point adds a segment: outlines with and without it differ.
    const DPoint rubber = Pt(-150, 150);
    ctx.DrawPartOutline(part.get(), &rubber);
    const QImage withRubber = view.image().copy();
    // This pass erases the outline with the rubber point, so that the next one starts from a blank
    // view and the comparison sees one outline, not two on top of each other.
    ctx.DrawPartOutline(part.get(), &rubber);
    ctx.DrawPartOutline(part.get(), nullptr);
    EXPECT_FALSE(SameImage(view.image(), withRubber));
    // A count of zero shows that the feedback calls gave back the device contexts they took from
    // the view.
    EXPECT_EQ(view.openDCs(), 0);
}

// The box starts at (0, 0), which is pixel (200, 200). With a margin of 26 its corner lies at
// pixel 174, so 175 is inside the region and 172 is outside.
TEST(PolyPartsDrawTest, InvalidationCoversTheArrowheadsInDeviceUnits)
{
    TestViewHost view(400, 400, 100.0, 254);
    partstest::FrameContext ctx(true, 4);
    ctx.SetView(&view);
    auto part = MakePoly({Pt(0, 0), Pt(100, 0), Pt(100, 50)}, false);
    part->m_line.width = 10;
    part->m_arrow.ends = 1;
    part->Invalidate(&ctx, true);
    ASSERT_EQ(view.regions.size(), 1u);
    // One pixel per unit with the origin at the centre; the margin is 26 units.
    EXPECT_TRUE(view.regions[0].PtInRegion(200 - 25, 200 - 25));
    EXPECT_FALSE(view.regions[0].PtInRegion(200 - 28, 200 - 28));

    // Without a view there is nothing to invalidate: the call must return quietly, and the region
    // count stays at the one from before.
    partstest::FrameContext noView;
    part->Invalidate(&noView, true);
    EXPECT_EQ(view.regions.size(), 1u);
}
