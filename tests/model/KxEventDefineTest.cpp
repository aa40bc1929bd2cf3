/*
 * Checks the context through which parts and tools reach the view: its starting switches, the
 * limits of the desk, the mapping between document units and pixels, the handles, and the outlines
 * shown during a drag. Tests that need a view attach a TestViewHost with SetView and then read
 * what the context left there, such as pixels, recorded rectangles, the capture flag and the
 * number of open device contexts. In the 400 by 400 views used here one unit is one pixel and the
 * document's origin lies at pixel (200, 200), with y growing downwards, so a document x of -50 is
 * column 150.
 */
#include "model/KxEventDefine.h"

#include "model/KxPartsContainer.h"
#include "model/KxPartsTestSupport.h"
#include "model/KxRectParts.h"
#include "model/ToolManagerState.h"
#include "support/TestViewHost.h"

#include <gtest/gtest.h>

#include <QColor>

namespace {

using namespace partstest;

// Answers the tool manager's questions from public fields, so a test describes a drag by assigning
// to them. The kind of 3 is the value that OnToolEnd and OnPartFinished are later expected to hand
// back.
class DragState : public ToolManagerState
{
public:
    int GetToolKind() const override { return kind; }
    DPoint GetDragStart() const override { return start; }
    DPoint GetDragLast() const override { return last; }

    int kind = 3;
    DPoint start;
    DPoint last;
};

TEST(KxEventDefineTest, InitialStateAndStoredPoint)
{
    CKxEventDefine ctx;
    EXPECT_EQ(ctx.GetView(), nullptr);
    EXPECT_EQ(ctx.GetContextMenuSwitch(), 1);
    EXPECT_EQ(ctx.GetPrintInvert() + ctx.GetHideHandles() + ctx.GetNoHandles(), 0);
    EXPECT_TRUE(ctx.FirstQuery());
    EXPECT_TRUE(ctx.SecondQuery());
    // With 254 units to the inch one unit is a tenth of a millimetre, so the extent of 11000 is
    // 1100 mm each way.
    EXPECT_DOUBLE_EQ(ctx.GetUnitsPerInch(), 254.0);
    EXPECT_TRUE(Near(ctx.GetPageExtent(), Pt(11000, 11000)));

    // Starts at -1 so that the zeros below prove that the point is written even when the answer is
    // false.
    POINT stored{-1, -1};
    EXPECT_FALSE(ctx.GetStoredPoint(&stored));
    EXPECT_EQ(stored.x, 0);
    EXPECT_EQ(stored.y, 0);
    ctx.SetStoredPoint(600, 0);
    // A point with one coordinate still zero is written out but answered with false. With (600,
    // 300) the answer becomes true.
    EXPECT_FALSE(ctx.GetStoredPoint(&stored));
    EXPECT_EQ(stored.x, 600);
    ctx.SetStoredPoint(600, 300);
    EXPECT_TRUE(ctx.GetStoredPoint(&stored));
    EXPECT_EQ(stored.y, 300);
}

TEST(KxEventDefineTest, PointsMovesAndRectanglesStayOnTheDesk)
{
    CKxEventDefine ctx;
    // The desk is 11000 units wide and high and centred on the origin, so it reaches from -5500 to
    // 5500. Each axis is limited by itself: 6000 becomes 5500 and -7000 becomes -5500.
    DPoint p{6000, -7000};
    ctx.ClampPoint(&p);
    EXPECT_TRUE(Near(p, Pt(5500, -5500)));
    p = DPoint{12, -34};
    ctx.ClampPoint(&p);
    EXPECT_TRUE(Near(p, Pt(12, -34)));

    struct Case
    {
        DPoint offset;
        DRect rect;
        DPoint expected;
    };
    // An offset is cut to the room left between the rectangle and the edge of the desk. In the
    // first case the right side is at 5450, so 50 of the 100 remain. In the last case even a zero
    // offset changes: the right side needs 5500 - 6000 = -500 and the top needs -5500 + 6000 =
    // 500.
    const Case moves[] = {
        {Pt(100, 0), DRect{5000, 0, 5450, 100}, Pt(50, 0)},
        {Pt(-100, 0), DRect{-5450, 0, 0, 100}, Pt(-50, 0)},
        {Pt(0, -300), DRect{0, -5300, 10, 0}, Pt(0, -200)},
        {Pt(0, 300), DRect{0, 0, 10, 5300}, Pt(0, 200)},
        {Pt(7, 8), DRect{0, 0, 10, 10}, Pt(7, 8)},
        // Larger than the desk: the right side and the top win.
        {Pt(0, 0), DRect{-6000, -6000, 6000, 6000}, Pt(-500, 500)},
    };
    for (const Case& c : moves) {
        DPoint offset = c.offset;
        ctx.ClampMove(&offset, c.rect);
        EXPECT_TRUE(Near(offset, c.expected)) << c.rect.left << " " << offset.x << "," << offset.y;
    }

    // These are distances by which the sides may grow outwards, not coordinates. The left side at
    // -5450 has room for 50 and the top at -5480 for 20. The right side at 5400 has exactly 100,
    // and the bottom has more than it asks for.
    DRect amounts{100, 100, 100, 100};
    ctx.ClampRect(&amounts, DRect{-5450, -5480, 5400, 5000});
    EXPECT_DOUBLE_EQ(amounts.left, 50);
    EXPECT_DOUBLE_EQ(amounts.top, 20);
    EXPECT_DOUBLE_EQ(amounts.right, 100);
    EXPECT_DOUBLE_EQ(amounts.bottom, 100);
}

TEST(KxEventDefineTest, ConversionsFollowTheViewsMapping)
{
    CKxEventDefine ctx;
    DPoint p{123.7, -45.2};
    ctx.LPtoDP(&p); // no view: unchanged
    EXPECT_TRUE(Near(p, Pt(123.7, -45.2)));

    TestViewHost view(400, 300, 200, 254); // two pixels per unit, origin at (200, 150)
    ctx.SetView(&view);
    // The fraction is dropped before mapping: 10.9 counts as 10 and gives 200 + 2 * 10 = 220, and
    // -20.9 counts as -20 and gives 150 - 40 = 110. The way back therefore yields (10, -20) and
    // not the starting point.
    p = DPoint{10.9, -20.9};
    ctx.LPtoDP(&p);
    EXPECT_TRUE(Near(p, Pt(220, 110)));
    ctx.DPtoLP(&p);
    EXPECT_TRUE(Near(p, Pt(10, -20)));

    DRect r{0, 0, 30, 40};
    ctx.RectToDevice(&r);
    EXPECT_TRUE(r.IsEqual(DRect{200, 150, 260, 230}));
    // A size is scaled without adding the origin, so (30, 40) becomes (60, 80), while the
    // rectangle above was also shifted by (200, 150).
    DPoint size{30, 40};
    ctx.SizeToDevice(&size);
    EXPECT_TRUE(Near(size, Pt(60, 80)));
    ctx.SizeToDoc(&size);
    EXPECT_TRUE(Near(size, Pt(30, 40)));
    // A view hands out a device context for each conversion that needs one; the count shows that
    // they were all given back.
    EXPECT_EQ(view.openDCs(), 0);
}

TEST(KxEventDefineTest, HandleSizesAndRectangles)
{
    TestViewHost view(400, 400, 100, 254);
    CKxEventDefine ctx;
    ctx.SetView(&view);
    // The size depends on both the part and the context: 4 without a part, 3 for this rectangle,
    // and 4 again for the same rectangle under the other context.
    EXPECT_TRUE(Near(ctx.GetHandleSize(nullptr), Pt(4, 4)));
    CKxRectParts rect;
    const DPoint corners[2] = {Pt(0, 0), Pt(100, 50)};
    rect.SetStoredPoints(corners, 2);
    rect.RecalcRotated();
    EXPECT_TRUE(Near(ctx.GetHandleSize(&rect), Pt(3, 3)));
    FrameContext upright(false);
    upright.SetView(&view);
    EXPECT_TRUE(Near(upright.GetHandleSize(&rect), Pt(4, 4)));

    // Handle 4 is the lower right corner at (100, 50). The handle size of 3 is a half width, so
    // the square runs from 97 to 103 and from 47 to 53.
    const DRect r = ctx.GetHandleRect(&rect, 4);
    EXPECT_TRUE(r.IsEqual(DRect{97, 47, 103, 53}));
}

QColor PixelAt(TestViewHost& view, int x, int y)
{
    return view.image().pixelColor(x, y);
}

// Counts the pixels in one column that are not white, from top up to but not including bottom.
// Counting lets a test find the side of an outline without knowing which of its pixels are set.
int MarkedInColumn(TestViewHost& view, int x, int top, int bottom)
{
    int marked = 0;
    for (int y = top; y < bottom; ++y)
        marked += PixelAt(view, x, y) != QColor(255, 255, 255);
    return marked;
}

TEST(KxEventDefineTest, HandlesAreRedBlueAndBlack)
{
    TestViewHost view(400, 400, 100, 254);
    FrameContext ctx(true, 4);
    ctx.SetView(&view);
    CKxRectParts rect;
    const DPoint corners[2] = {Pt(-100, -50), Pt(100, 50)};
    rect.SetStoredPoints(corners, 2);
    rect.RecalcRotated();
    platform::DeviceContext dc = view.documentDC();
    ctx.DrawHandles(dc, &rect, nullptr, 0);
    // Handles 0 to 7 clockwise from the top-left, at device (100..300, 150..250).
    const POINT at[8] = {{100, 150}, {200, 150}, {300, 150}, {300, 200},
                         {300, 250}, {200, 250}, {100, 250}, {100, 200}};
    // Three pixels per handle fix its size and place. The centre and the point 4 up and left are
    // coloured while the point 4 to the right is white, so the square at x = 100 covers columns 96
    // to 103.
    for (int h = 0; h < 8; ++h) {
        const QColor expected = h == 0 ? QColor(255, 0, 0) : h == 6 ? QColor(0, 0, 255) : QColor(0, 0, 0);
        EXPECT_EQ(PixelAt(view, at[h].x, at[h].y), expected) << h;
        EXPECT_EQ(PixelAt(view, at[h].x - 4, at[h].y - 4), expected) << h;
        EXPECT_EQ(PixelAt(view, at[h].x + 4, at[h].y), QColor(255, 255, 255)) << h;
    }

    // A two-point line edited by its vertices: handle 0 red, handle 1 black.
    TestViewHost lineView(400, 400, 100, 254);
    // A new view gives a white image, so the rectangle's handles cannot be mistaken for those of
    // the line.
    ctx.SetView(&lineView);
    CKxParts line = MakeParts({Pt(-50, 0), Pt(50, 0)});
    platform::DeviceContext lineDc = lineView.documentDC();
    ctx.DrawHandles(lineDc, &line, nullptr, 0);
    EXPECT_EQ(PixelAt(lineView, 150, 200), QColor(255, 0, 0));
    EXPECT_EQ(PixelAt(lineView, 250, 200), QColor(0, 0, 0));

    // The part asks the context only while handles are wanted.
    TestViewHost quiet(400, 400, 100, 254);
    ctx.SetView(&quiet);
    ctx.SetNoHandles(1);
    platform::DeviceContext quietDc = quiet.documentDC();
    // Goes through the part and not the context, because the part is the one that looks at the
    // switch.
    line.DrawHandles(quietDc, &ctx, nullptr, 0);
    EXPECT_EQ(PixelAt(quiet, 150, 200), QColor(255, 255, 255));
    ctx.SetNoHandles(0);
    line.DrawHandles(quietDc, &ctx, nullptr, 0);
    // The same call now leaves a red pixel, which proves that the white one above was due to the
    // switch.
    EXPECT_EQ(PixelAt(quiet, 150, 200), QColor(255, 0, 0));
}

TEST(KxEventDefineTest, InvalidationCaptureAndToolAnswers)
{
    CKxEventDefine ctx;
    // Without a view the requests have nothing to act on: invalidating answers false, capturing
    // gives null, and releasing must simply return.
    EXPECT_FALSE(ctx.InvalidateDocRect(nullptr, true));
    EXPECT_EQ(ctx.SetCapture(), nullptr);
    ctx.ReleaseCapture();

    TestViewHost view(400, 400, 100, 254);
    ctx.SetView(&view);
    EXPECT_TRUE(ctx.InvalidateDocRect(nullptr, true));
    // The fractions fall away as in LPtoDP, leaving -10, 0, 20 and 30. With the origin at 200 that
    // gives 190, 200, 220 and 230.
    const DRect r{-10.5, 0.4, 20.5, 30.6};
    EXPECT_TRUE(ctx.InvalidateDocRect(&r, false));
    ASSERT_EQ(view.rects.size(), 2u);
    // A null rectangle is passed on as no rectangle, which stands for the whole view.
    EXPECT_FALSE(view.rects[0].has_value());
    ASSERT_TRUE(view.rects[1].has_value());
    // Device coordinates are whole pixels here; each is rounded half away from zero.
    EXPECT_EQ(*view.rects[1], CRect(190, 200, 220, 230));
    EXPECT_EQ(view.erases, (std::vector<bool>{true, false}));

    // The answer is the previous holder of the capture: nobody at first, then the view itself on
    // the second call.
    EXPECT_EQ(ctx.SetCapture(), nullptr);
    EXPECT_TRUE(view.captured);
    EXPECT_EQ(ctx.SetCapture(), &view);
    ctx.ReleaseCapture();
    EXPECT_FALSE(view.captured);

    DragState tools;
    // The plain context has no behaviour of its own for tools. It keeps the current tool kind,
    // finds no guide, and takes no action on a click.
    EXPECT_EQ(ctx.OnToolEnd(&tools), 3);
    EXPECT_EQ(ctx.OnPartFinished(&tools, nullptr, nullptr), 3);
    EXPECT_EQ(ctx.HitGuide(&tools, nullptr, 0, Pt(0, 0)), nullptr);
    EXPECT_EQ(ctx.OnViewClick(&tools, nullptr, 0, Pt(0, 0)), 0);
}

TEST(KxEventDefineTest, FeedbackOutlinesDrawnTwiceEraseThemselves)
{
    TestViewHost view(400, 400, 100, 254);
    CKxEventDefine ctx;
    ctx.SetView(&view);
    CKxRectParts rect;
    const DPoint corners[2] = {Pt(-60, -30), Pt(60, 30)};
    rect.SetStoredPoints(corners, 2);
    rect.RecalcRotated();
    DragState tools;
    tools.start = Pt(-100, -80);
    tools.last = Pt(50, 40);
    // A copy with its own pixels; the drawing below changes the view's image but not this one.
    const QImage blank = view.image().copy();

    const DPoint rubber{150, 150};
    const std::vector<std::function<void()>> outlines = {
        [&] { ctx.DrawRubberBand(&tools); },
        [&] { ctx.DrawPartOutline(&rect, &rubber); },
        [&] { ctx.DrawPartOutlineAt(&rect, Pt(30, -20)); },
    };
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        outlines[i]();
        // Checked between the two drawings because an outline that draws nothing would also leave
        // the image blank and pass the second check.
        EXPECT_NE(view.image(), blank) << i;
        outlines[i]();
        EXPECT_EQ(view.image(), blank) << i;
    }
    EXPECT_EQ(view.openDCs(), 0);

    // The shifted outline lies where the part would be after the move: its left side at x = -30.
    ctx.DrawPartOutlineAt(&rect, Pt(30, -20));
    // The left side at -60 moves by 30 to -30, which is column 170. Rows 155 to 204 lie inside the
    // moved outline, from 150 to 210. Column 140 is where the side stood before the move and must
    // stay white.
    EXPECT_GT(MarkedInColumn(view, 170, 155, 205), 20);
    EXPECT_EQ(MarkedInColumn(view, 140, 155, 205), 0);
}

// A rectangle that records the in-place editing asked of it.
class EditableRect : public CKxRectParts
{
public:
    bool BeginEdit(CKxPartsContainer* page, CKxEventDefine* ctx) override
    {
        editedOn = page;
        editedWith = ctx;
        return true;
    }
    CKxPartsContainer* editedOn = nullptr;
    CKxEventDefine* editedWith = nullptr;
};

// The page takes over the rectangle at release. The returned pointer is for looking only and holds
// as long as the page keeps the part.
EditableRect* AddRect(CKxPartsContainer& page, DPoint a, DPoint b)
{
    auto rect = std::make_unique<EditableRect>();
    const DPoint corners[2] = {a, b};
    rect->SetStoredPoints(corners, 2);
    rect->RecalcRotated();
    EditableRect* raw = rect.get();
    page.AddPart(rect.release());
    return raw;
}

TEST(KxEventDefineTest, DoubleClickEditsTheOnlySelectedPart)
{
    CKxPartsContainer page;
    CKxEventDefine ctx;
    EditableRect* a = AddRect(page, Pt(0, 0), Pt(10, 10));
    EditableRect* b = AddRect(page, Pt(20, 0), Pt(30, 10));
    // With nothing selected the double-click must do nothing. The checks for null further down
    // cover this call as well as the one with two parts selected.
    ctx.OnDoubleClick(&page, 0);
    page.Select(a, false);
    page.Select(b, false);
    ctx.OnDoubleClick(&page, 0);
    EXPECT_EQ(a->editedOn, nullptr);
    EXPECT_EQ(b->editedOn, nullptr);
    // Leaves b as the only selected part, so the same double-click now starts editing on it.
    page.Deselect(a);
    ctx.OnDoubleClick(&page, 0);
    EXPECT_EQ(b->editedOn, &page);
    EXPECT_EQ(b->editedWith, &ctx);
    EXPECT_EQ(a->editedOn, nullptr);
}

TEST(KxEventDefineTest, SelectionOutlineSkipsLockedParts)
{
    TestViewHost view(400, 400, 100, 254);
    CKxEventDefine ctx;
    ctx.SetView(&view);
    CKxPartsContainer page;
    EditableRect* movable = AddRect(page, Pt(-150, -20), Pt(-100, 20));
    EditableRect* locked = AddRect(page, Pt(100, -20), Pt(150, 20));
    locked->SetLocked(1);
    page.Select(movable, false);
    page.Select(locked, false);
    const QImage blank = view.image().copy();

    ctx.DrawSelectionOutline(&page, Pt(10, 0));
    // The movable part's left side moved from x = -150 to -140; nothing of the locked part is drawn.
    EXPECT_GT(MarkedInColumn(view, 60, 185, 215), 10);
    EXPECT_EQ(MarkedInColumn(view, 50, 185, 215), 0);
    // If the locked part were drawn, its left side would move from 100 to 110, which is column
    // 310.
    EXPECT_EQ(MarkedInColumn(view, 310, 185, 215), 0);
    ctx.DrawSelectionOutline(&page, Pt(10, 0));
    EXPECT_EQ(view.image(), blank);
}

TEST(KxEventDefineTest, NoTableIsInCellModeWhileNoTableClassExists)
{
    CKxEventDefine ctx;
    CKxParts part;
    // A null part is answered with false, just like a part that is no table.
    EXPECT_FALSE(IsTableInCellMode(&ctx, nullptr));
    EXPECT_FALSE(IsTableInCellMode(&ctx, &part));
}

} // namespace
