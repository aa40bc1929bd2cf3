/*
 * Pins down the crop frame's geometry, cursors and drawing. Handle rectangles and hit testing are
 * checked against each other, so a handle's place and the number reported for it have to agree.
 * Drawing is checked on real pixels, where a second identical call has to undo the first.
 */
#include "image/CropFrame.h"

#include "platform/gdi/DeviceContext.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

TEST(CropFrame, HandlesSitOnCornersAndSideMiddles)
{
    // The odd height shows the rounding: (20 + 71) / 2 = 45.5 gives 45 for the side middles.
    // Numbers run clockwise from the top-left corner.
    const RECT frame{10, 20, 110, 71};
    const POINT centres[8] = {{10, 20},  {60, 20}, {110, 20}, {110, 45},
                              {110, 71}, {60, 71}, {10, 71},  {10, 45}};
    for (int i = 0; i < 8; ++i) {
        const RECT h = CCropFrame::GetHandleRect(frame, i);
        EXPECT_EQ(h.left, centres[i].x - 3) << i;
        EXPECT_EQ(h.top, centres[i].y - 3) << i;
        EXPECT_EQ(h.right - h.left, 6) << i;
        EXPECT_EQ(h.bottom - h.top, 6) << i;
        EXPECT_EQ(CCropFrame::HitTestHandle(frame, centres[i]), i);
    }
    EXPECT_EQ(CCropFrame::HitTestHandle(frame, POINT{60, 45}), -1);
    // Handle 0 covers x from 7 up to but not including 13, so 13 misses and 12 below hits.
    EXPECT_EQ(CCropFrame::HitTestHandle(frame, POINT{13, 20}), -1);
    EXPECT_EQ(CCropFrame::HitTestHandle(frame, POINT{12, 22}), 0);
}

TEST(CropFrame, SizingCursorsByHandleNumber)
{
    // Numbers 1 to 8 are handles 0 to 7 plus one; 0 and 9 fall outside and give the diagonal
    // cursor.
    const Qt::CursorShape expected[10] = {Qt::SizeFDiagCursor, Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                          Qt::SizeBDiagCursor, Qt::SizeHorCursor,   Qt::SizeFDiagCursor,
                                          Qt::SizeVerCursor,   Qt::SizeBDiagCursor, Qt::SizeHorCursor,
                                          Qt::SizeFDiagCursor};
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(CCropFrame::GetSizingCursor(n), expected[n]) << n;
}

TEST(CropFrame, DrawingTwiceLeavesThePictureAsItWas)
{
    QImage image(80, 60, QImage::Format_RGB32);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x)
            image.setPixel(x, y, qRgb(x * 3, y * 4, 90));
    const QImage before = image.copy();
    const RECT frame{10, 10, 60, 40};
    {
        platform::DeviceContext dc(image);
        CCropFrame::DrawCropFrame(dc, frame, RECT{0, 0, 80, 60}, true);
    }
    // The outline is the destination's colour exclusive-or white; the handle squares are inverted.
    EXPECT_EQ(image.pixel(30, 10) & 0xFFFFFF, (before.pixel(30, 10) ^ 0xFFFFFF) & 0xFFFFFF);
    EXPECT_EQ(image.pixel(8, 8) & 0xFFFFFF, (before.pixel(8, 8) ^ 0xFFFFFF) & 0xFFFFFF);
    EXPECT_EQ(image.pixel(30, 25), before.pixel(30, 25));
    {
        platform::DeviceContext dc(image);
        CCropFrame::DrawCropFrame(dc, frame, RECT{0, 0, 80, 60}, true);
    }
    EXPECT_EQ(image, before);
}

} // namespace
