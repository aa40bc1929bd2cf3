/*
 * Checks the horizontal and vertical ruler widgets against a page of known size and place.
 * RecalcOrigin turns the paper data into origin, extent and lengths; Render and grab then paint
 * from them, so a test calls RecalcOrigin before it looks at pixels. Cursor marks live on top of
 * the painted scale and are lost when the scale itself is repainted. Clicks are sent as Qt events
 * and come back through a signal.
 */
#include "edit/HorRulerBar.h"
#include "edit/VerRulerBar.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

// An A4 page shown at 1 pixel per millimetre, 40 pixels right and 10 down in the view.
RulerPaper A4(bool centre, int scroll = 0)
{
    RulerPaper paper;
    // Paper sizes are in tenths of a millimetre, so 2100 is reported as a length of 210 mm;
    // deviceRect is in pixels.
    paper.paperRect = {0, 0, 2100, 2970};
    paper.deviceRect = QRect(40, 10, 210, 297);
    paper.paperSize = {2100, 2970};
    paper.centreOrigin = centre;
    paper.scrollPos = scroll;
    return paper;
}

TEST(RulerBar, OriginAtTheCornerOrTheCentre)
{
    CHorRulerBar hor;
    hor.resize(400, 20);
    hor.RecalcOrigin(A4(false));
    EXPECT_EQ(hor.Origin(), 40);
    EXPECT_EQ(hor.Extent(), 210);
    EXPECT_EQ(hor.LengthMm(), 210);
    EXPECT_EQ(hor.CrossLengthMm(), 297);
    EXPECT_EQ(hor.CrossExtent(), 297);
    EXPECT_EQ(hor.Geometry().visibleEnd, 399);
    hor.RecalcOrigin(A4(true));
    EXPECT_EQ(hor.Origin(), 145);

    CVerRulerBar ver;
    ver.resize(19, 500);
    ver.RecalcOrigin(A4(false));
    // The vertical origin already contains the 2 pixel top border, 10 + 2, while the horizontal
    // one above leaves out its border of 21. Painting code has to add the border for the
    // horizontal ruler.
    EXPECT_EQ(ver.Origin(), 12);
    EXPECT_EQ(ver.Extent(), 297);
    ver.RecalcOrigin(A4(true));
    EXPECT_EQ(ver.Origin(), 10 + 148 + 2);
    EXPECT_EQ(hor.Borders(), QMargins(21, 0, 3, 0));
    EXPECT_EQ(ver.Borders(), QMargins(2, 0, 0, 0));
    EXPECT_EQ(hor.height(), 20);
    EXPECT_EQ(ver.width(), 19);
}

TEST(RulerBar, ScaleIsPaintedAtTheViewCoordinatePlusTheBorder)
{
    CHorRulerBar hor;
    hor.resize(400, 20);
    hor.RecalcOrigin(A4(false));
    const QImage image = hor.Render();
    const QColor ink = hor.palette().color(QPalette::WindowText);
    // Zero mark: a major tick from y 18 up to y 3.
    EXPECT_EQ(image.pixelColor(40 + 21, 17), ink);
    EXPECT_EQ(image.pixelColor(40 + 21, 3), ink);
    // 10 mm further: 10 pixels right (1 pixel per mm: 10/50/100 mm scale, minor ticks left out).
    EXPECT_EQ(image.pixelColor(40 + 21 + 50, 11), ink);
    // The 50 mm mark is a medium tick: it reaches y 11 but not y 3, where the major tick at zero
    // does have ink.
    EXPECT_NE(image.pixelColor(40 + 21 + 50, 3), ink);
    EXPECT_NE(image.pixelColor(40 + 21 + 5, 16), ink);
}

TEST(RulerBar, CursorMarksToggleAndARepaintForgetsThem)
{
    CHorRulerBar hor;
    hor.resize(400, 20);
    hor.RecalcOrigin(A4(false));
    int resets = 0;
    QObject::connect(&hor, &RulerBar::marksReset, [&] { ++resets; });
    (void)hor.grab();
    EXPECT_EQ(resets, 1);

    const QImage before = hor.Render();
    hor.UpdateCursorMark(100);
    EXPECT_EQ(hor.CursorMarks(), std::vector<int>{100});
    const QImage marked = hor.Render();
    int changed = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 400; ++x) {
            if (marked.pixelColor(x, y) != before.pixelColor(x, y)) {
                // The mark for view coordinate 100 is expected in one column, 120, between rows 2
                // and 18.
                EXPECT_EQ(x, 120);
                EXPECT_GE(y, 2);
                EXPECT_LE(y, 18);
                ++changed;
            }
        }
    }
    // Without this count the loop above would also pass for a mark that draws nothing.
    EXPECT_GE(changed, 5);
    // The same position a second time takes the mark away, and the picture has to match the
    // unmarked one exactly.
    hor.UpdateCursorMark(100);
    EXPECT_TRUE(hor.CursorMarks().empty());
    EXPECT_EQ(hor.Render(), before);
    hor.UpdateCursorMark(-1);
    EXPECT_TRUE(hor.CursorMarks().empty());

    hor.UpdateCursorMark(60);
    (void)hor.grab();
    EXPECT_EQ(hor.CursorMarks(), std::vector<int>{60}); // a plain repaint keeps the mark
    hor.RecalcOrigin(A4(false, 30));                    // scrolling repaints the scale
    EXPECT_EQ(hor.ScrollPos(), 30);
    (void)hor.grab();
    EXPECT_TRUE(hor.CursorMarks().empty());
    EXPECT_EQ(resets, 2);
}

TEST(RulerBar, ClickAsksForAGuideAtTheClickPoint)
{
    CVerRulerBar ver;
    ver.resize(19, 300);
    std::vector<std::pair<QPoint, Qt::KeyboardModifiers>> requests;
    QObject::connect(&ver, &RulerBar::guideRequested, [&](QPoint point, Qt::KeyboardModifiers modifiers) {
        requests.emplace_back(point, modifiers);
    });
    const auto press = [&](Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(8, 120), ver.mapToGlobal(QPointF(8, 120)), button,
                          button, modifiers);
        // sendEvent delivers before it returns, so the request list can be checked straight after
        // each press.
        QApplication::sendEvent(&ver, &event);
    };
    press(Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].first, QPoint(8, 120));
    EXPECT_EQ(requests[0].second, Qt::ShiftModifier);
    press(Qt::RightButton, Qt::NoModifier);
    EXPECT_EQ(requests.size(), 1u);
}

} // namespace
