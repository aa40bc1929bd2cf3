// The trimming page of a figure's picture fill: dragging, cancelling and resetting the crop rectangle,
// and the template's outline traced inside it.
#include "image/dialogs/DibSheetTestSupport.h"

#include "image/dialogs/DibTrimming.h"
#include "parts/KxPolyParts.h"

#include <QPushButton>
#include <QTest>

using namespace dibsheettest;

namespace {

// The same colour as the 0x3060C0 in OpenTrimming, there written as 0xRRGGBB. Change both
// together.
constexpr COLORREF kPictureColour = RGB(0x30, 0x60, 0xC0);

QPoint Centre(const RECT& r)
{
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Box and Crop return copies, so a value kept before a drag is a snapshot. Record returns a
// reference to the live record and must be copied to keep an earlier state.
class DibTrimmingTest : public SheetFixture
{
protected:
    // Offsets, angle and poly must be set before this call, which copies the effect into the sheet
    // and hands over the poly pointer. The clip percentages are overwritten by clipPct. A failed
    // assertion here leaves only this helper, not the calling test.
    void OpenTrimming(int clipPct = 100)
    {
        effect.clipWidthPct = effect.clipHeightPct = clipPct;
        picture = Picture(200, 120, [](int, int) { return 0x3060C0u; });
        OpenOn(2);
        sheet->m_pTrimPoly = poly.get();
        ASSERT_TRUE(ShowPage(Page()));
    }
    CDibTrimming& Page() { return sheet->TrimmingPage(); }
    QWidget* Preview() { return Page().Preview(); }
    RECT Box() { return Page().Frame().m_areaBox; }
    RECT Crop() { return Page().Frame().m_cropFrame; }
    const IMAGE_EFFECT& Record() { return sheet->m_effect; }

    // The sheet holds just a raw pointer to this. TearDown destroys the sheet before the fixture's
    // members go, so the pointer doesn't outlive the figure.
    std::unique_ptr<CKxPolyParts> poly;
};

TEST_F(DibTrimmingTest, AtFullSizeTheFrameCoversThePicture)
{
    OpenTrimming();
    // A picture smaller than the preview is shown at its own size, and the frame covers it at 100 %.
    EXPECT_EQ(Box().right - Box().left, 200);
    EXPECT_EQ(Box().bottom - Box().top, 120);
    EXPECT_TRUE(Same(Crop(), Box()));
}

// At 50 % the frame is 100 x 60 in a box of 200 x 120, starting 50 pixels from the box's left. A
// move of 400 is cut to 140, which puts the left edge at 190 and leaves 10 pixels over the
// picture.
TEST_F(DibTrimmingTest, AMoveStopsWithTenPixelsOverThePictureAndKeepsItsSize)
{
    OpenTrimming(50);
    const RECT start = Crop();
    const QPoint from = Centre(start);
    QTest::mousePress(Preview(), Qt::LeftButton, {}, from);
    DragMove(Preview(), from + QPoint(400, 0));
    QTest::mouseRelease(Preview(), Qt::LeftButton, {}, from + QPoint(400, 0));
    EXPECT_EQ(Crop().left, Box().right - 10);
    EXPECT_EQ(Crop().right - Crop().left, start.right - start.left);
    EXPECT_TRUE(Crop().top == start.top && Crop().bottom == start.bottom);
    EXPECT_EQ(Record().clipWidthPct, 50);
    // The centre 140 px right of the box's centre, against a box 200 wide.
    EXPECT_EQ(Record().clipOffsetXPct, 70);
    EXPECT_EQ(Record().clipOffsetYPct, 0);

    // The same the other way and downwards.
    QTest::mousePress(Preview(), Qt::LeftButton, {}, Centre(Crop()));
    DragMove(Preview(), Centre(Crop()) + QPoint(-900, 900));
    // Crop is read again after the move, so the release falls on the frame's new centre: the press
    // point plus the distance the frame really went.
    QTest::mouseRelease(Preview(), Qt::LeftButton, {}, Centre(Crop()));
    EXPECT_EQ(Crop().right, Box().left + 10);
    EXPECT_EQ(Crop().top, Box().bottom - 10);
}

// The offsets start at 10 and -5 so that putting the old values back can be told from a reset to
// 0.
TEST_F(DibTrimmingTest, ARightClickPutsTheFrameAndThePercentagesBack)
{
    effect.clipOffsetXPct = 10;
    effect.clipOffsetYPct = -5;
    OpenTrimming(60);
    const RECT start = Crop();
    const IMAGE_EFFECT before = Record();
    const QPoint corner(start.right, start.bottom);
    QTest::mousePress(Preview(), Qt::LeftButton, {}, corner);
    DragMove(Preview(), corner - QPoint(40, 40));
    EXPECT_LT(Record().clipWidthPct, before.clipWidthPct);
    // The right press comes while the left button is still down, in the middle of the drag.
    QTest::mousePress(Preview(), Qt::RightButton, {}, corner - QPoint(40, 40));
    EXPECT_TRUE(Same(Crop(), start));
    EXPECT_EQ(Record().clipWidthPct, before.clipWidthPct);
    EXPECT_EQ(Record().clipHeightPct, before.clipHeightPct);
    EXPECT_EQ(Record().clipOffsetXPct, before.clipOffsetXPct);
    EXPECT_EQ(Record().clipOffsetYPct, before.clipOffsetYPct);
    // The drag is over: moving on changes nothing.
    DragMove(Preview(), corner - QPoint(60, 60));
    EXPECT_TRUE(Same(Crop(), start));
}

// The corner ends 30 pixels left of and 18 above the opposite one. The frame must keep left <
// right and top < bottom, and the percentages must stay positive.
TEST_F(DibTrimmingTest, DraggingACornerPastTheOppositeOneTurnsTheFrameOver)
{
    OpenTrimming(50);
    const RECT start = Crop();
    const QPoint corner(start.right, start.bottom);
    QTest::mousePress(Preview(), Qt::LeftButton, {}, corner);
    DragMove(Preview(), QPoint(start.left - 30, start.top - 18));
    QTest::mouseRelease(Preview(), Qt::LeftButton, {}, QPoint(start.left - 30, start.top - 18));
    EXPECT_LT(Crop().left, Crop().right);
    EXPECT_LT(Crop().top, Crop().bottom);
    // The old left edge is now the right one, give or take a pixel.
    EXPECT_LT(Crop().right, start.left + 2);
    EXPECT_GT(Record().clipWidthPct, 0);
    EXPECT_GT(Record().clipHeightPct, 0);
}

TEST_F(DibTrimmingTest, ResetCoversTheWholePictureAndClearsTheAngle)
{
    effect.cropAngle = 30.0;
    effect.clipOffsetXPct = 20;
    OpenTrimming(40);
    // A short drag first, so that the reset has to undo a moved frame as well as the values the
    // page opened with.
    QTest::mousePress(Preview(), Qt::LeftButton, {}, Centre(Crop()));
    DragMove(Preview(), Centre(Crop()) + QPoint(-15, 7));
    QTest::mouseRelease(Preview(), Qt::LeftButton, {}, Centre(Crop()));
    QTest::mouseClick(Page().Item<QPushButton>(CDibTrimming::kResetId), Qt::LeftButton);
    EXPECT_TRUE(Same(Crop(), Box()));
    EXPECT_EQ(Record().clipWidthPct, 100);
    EXPECT_EQ(Record().clipHeightPct, 100);
    EXPECT_EQ(Record().clipOffsetXPct, 0);
    EXPECT_EQ(Record().clipOffsetYPct, 0);
    EXPECT_EQ(Record().cropAngle, 0.0);
}

TEST_F(DibTrimmingTest, APentagonShowsThePictureInsideItAndGreyAroundItInTheRectangle)
{
    poly = std::make_unique<CKxPolyParts>();
    // The points span 0 to 100 both ways. Stretched over the 100 x 60 rectangle, the upper-left
    // edge runs from (50, 0) to (0, 22.8); at x = 5 it lies at about y = 20.5, so (5, 5) is
    // outside the figure.
    const DPoint pentagon[5] = {{50, 0}, {100, 38}, {81, 100}, {19, 100}, {0, 38}};
    poly->SetStoredPoints(pentagon, 5);
    OpenTrimming(50);
    const RECT q = Page().CropRect();
    ASSERT_EQ(q.right - q.left, 100);
    const QImage image = Page().RenderPreview();
    const QPoint inside = Centre(q);
    const QPoint cornerOfQ(q.left + 5, q.top + 5); // above the pentagon's upper-left edge
    // The rectangle starts 50 pixels right of and 30 below the box's corner, so this point is on
    // the picture but outside the crop.
    const QPoint outsideQ(Box().left + 5, Box().top + 5);
    EXPECT_EQ(ColorAt(image, inside.x(), inside.y()), kPictureColour);
    EXPECT_EQ(ColorAt(image, cornerOfQ.x(), cornerOfQ.y()), CDibTrimming::kOutsideShape);
    EXPECT_EQ(ColorAt(image, outsideQ.x(), outsideQ.y()), kPictureColour);

    // Without a template the grey covers the whole rectangle.
    sheet->TrimmingPage().m_pPolyPart = nullptr;
    const QImage plain = Page().RenderPreview();
    EXPECT_EQ(ColorAt(plain, inside.x(), inside.y()), CDibTrimming::kOutsideShape);
}

} // namespace
