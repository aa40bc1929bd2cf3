/*
 * Checks an overlay that collects inverting drawing apart from the page and applies it to a copy
 * of the page on demand. InvertRect draws through the context from BeginDraw, then ApplyTo flips
 * the marked pixels of an image. Drawing the same shape twice cancels out, and Clear or a change
 * of size through Fit drops the marks.
 */
#include "platform/gdi/XorOverlay.h"

#include "platform/DeviceContextTestSupport.h"

#include <gtest/gtest.h>

using platform::DeviceContext;
using platform::XorOverlay;

namespace {

void InvertRect(XorOverlay& overlay, QSize client, const RECT& r)
{
    DeviceContext dc = overlay.BeginDraw(client);
    // R2_NOT inverts whatever the shape covers; the null pen leaves no outline to be inverted as
    // well.
    dc.SetROP2(R2_NOT);
    dc.SelectStockObject(NULL_PEN);
    dc.Rectangle(r);
    dc.Flush();
}

} // namespace

TEST(XorOverlay, InvertsWhatWasDrawnAndCancelsWhenDrawnTwice)
{
    const QSize client(40, 30);
    const QImage page = dctest::Noise(40, 30);
    XorOverlay overlay;
    InvertRect(overlay, client, RECT{5, 5, 20, 15});
    ASSERT_TRUE(overlay.IsUsed());

    QImage shown = page;
    overlay.ApplyTo(shown);
    // Inside the rectangle the colour bits are flipped; the mask cuts off the alpha bits that ~
    // sets.
    EXPECT_EQ(dctest::Rgb(shown, 10, 10), ~dctest::Rgb(page, 10, 10) & 0xFFFFFFu);
    EXPECT_EQ(dctest::Rgb(shown, 30, 25), dctest::Rgb(page, 30, 25));
    EXPECT_EQ(qAlpha(shown.pixel(10, 10)), 255);

    InvertRect(overlay, client, RECT{5, 5, 20, 15});
    shown = page;
    overlay.ApplyTo(shown);
    EXPECT_TRUE(dctest::SamePixels(shown, page));
}

TEST(XorOverlay, ResizeAndClearDropTheFeedback)
{
    const QImage page = dctest::Noise(40, 30);
    XorOverlay overlay;
    EXPECT_FALSE(overlay.Clear());
    InvertRect(overlay, QSize(40, 30), RECT{0, 0, 40, 30});
    // Fit answers whether the size changed: the same size keeps the marks, and one more column
    // drops them.
    EXPECT_FALSE(overlay.Fit(QSize(40, 30)));
    EXPECT_TRUE(overlay.IsUsed());

    // A page of another size than the mask is shown as drawn.
    QImage other = dctest::Noise(20, 10);
    const QImage otherCopy = other;
    overlay.ApplyTo(other);
    EXPECT_TRUE(dctest::SamePixels(other, otherCopy));

    EXPECT_TRUE(overlay.Clear());
    EXPECT_FALSE(overlay.IsUsed());
    QImage shown = page;
    overlay.ApplyTo(shown);
    EXPECT_TRUE(dctest::SamePixels(shown, page));

    InvertRect(overlay, QSize(40, 30), RECT{0, 0, 40, 30});
    EXPECT_TRUE(overlay.Fit(QSize(41, 30)));
    EXPECT_FALSE(overlay.IsUsed());
    EXPECT_TRUE(overlay.Fit(QSize(0, 0)));
}
