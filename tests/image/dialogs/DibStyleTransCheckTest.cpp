/*
 * Drives the border, transparency and final-check pages of the picture sheet through their own
 * controls and compares three things: the sheet's effect record, the control states and the
 * rendered pixels. The fixture's effect is copied into the sheet when it opens, so tests set their
 * starting values first and read sheet->m_effect afterwards. Pages must be shown before their
 * controls are used. Some tests also draw the same picture through a photo part, so that the
 * preview is held to what a page would show.
 */
#include "image/dialogs/DibSheetTestSupport.h"

#include "calendar/PondrelPhotoParts.h"
#include "image/dialogs/DibCheck.h"
#include "image/dialogs/DibStyle.h"
#include "image/dialogs/DibTrans.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "ui/SliderCtrl.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace dibsheettest;

namespace {

constexpr std::uint32_t kQuadrants[4] = {0xC00000, 0x00A000, 0x0000E0, 0xF0F000};

// A 100 x 50 picture of four coloured quarters: top-left, top-right, bottom-left, bottom-right.
std::unique_ptr<CDIB> FourColours()
{
    // The index is built from two halves, the lower half adding 2 and the right half adding 1.
    // Pixel (75, 5) gives 0 + 1, so kQuadrants[1]; pixel (99, 49) gives 2 + 1, so kQuadrants[3].
    return Picture(100, 50, [](int x, int y) { return kQuadrants[(y >= 25 ? 2 : 0) + (x >= 50 ? 1 : 0)]; });
}

// The picture helper takes 0xRRGGBB but a COLORREF keeps red in the low byte, so the two can't be
// compared directly: 0xC00000 becomes RGB(0xC0, 0, 0), which is 0x0000C0.
COLORREF Ref(std::uint32_t rgb)
{
    return RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

class DibStyleTest : public SheetFixture
{
protected:
    CDibStyle& Page() { return sheet->StylePage(); }
};

// The record holds the width in tenths of the millimetres typed, so 15 reads "1.5" and the upper
// limit of 20.0 is 200. A bad text leaves the last good value in the record; the complaint comes
// when the page is asked to give up its place.
TEST_F(DibStyleTest, WidthsOutsideTheRangeAreIgnoredWhileTypingAndRefusedOnLeaving)
{
    Messages messages;
    effect.borderOn = 1;
    effect.borderWidth = 15;
    Open(0);
    ASSERT_TRUE(ShowPage(Page()));
    auto* edit = Page().Item<QLineEdit>(1196);
    EXPECT_EQ(edit->text(), QStringLiteral("1.5"));
    for (const char* typed : {"25", "-1"}) {
        SCOPED_TRACE(typed);
        edit->setText(QString::fromLatin1(typed));
        EXPECT_EQ(sheet->m_effect.borderWidth, 15);
        EXPECT_FALSE(Page().OnKillActive());
        // Take also empties the list, so the second round sees just its own message.
        EXPECT_EQ(messages.Take(), QStringList{"太さは0.0～20.0の間で指定してください。"});
    }
    edit->setText(QStringLiteral("2.5"));
    EXPECT_EQ(sheet->m_effect.borderWidth, 25);
    EXPECT_EQ(Page().Item<CSliderCtrl>(1521)->GetPos(), 25);
    EXPECT_TRUE(Page().OnKillActive());
}

TEST_F(DibStyleTest, TheBorderSwitchShowsItsControls)
{
    Open(0);
    ASSERT_TRUE(ShowPage(Page()));
    // In Qt a widget counts as visible only when its ancestors are shown too, so without ShowPage
    // the checks after the click could not succeed.
    EXPECT_FALSE(Page().GetDlgItem(1095)->isVisible());
    Page().Item<QCheckBox>(1184)->click();
    EXPECT_EQ(sheet->m_effect.borderOn, 1);
    for (int id : {1094, 1095, 1196, 1199, 1193, 1203, 1521})
        EXPECT_TRUE(Page().GetDlgItem(id)->isVisible()) << id;
}

// The widest run of border-coloured pixels along the middle row.
int BorderRun(const QImage& image, COLORREF border)
{
    const int y = image.height() / 2;
    int best = 0;
    for (int x = 0, run = 0; x < image.width(); ++x) {
        // Any other colour drops the run to 0, so the left and right borders are measured apart
        // and never added together.
        run = ColorAt(image, x, y) == border ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

// The part as a page draws it: 254 units an inch at 96 pixels an inch.
QImage DrawnOnPage(const CDIB& picture, const IMAGE_EFFECT& effect)
{
    QImage page(420, 330, QImage::Format_RGB32);
    page.fill(Qt::white);
    CPondrelPhotoParts part;
    MASK_INFO mask{};
    std::unique_ptr<CDIB> copy = picture.Clone();
    // The part is given what Detach returns from a clone, so the caller's picture stays usable for
    // the next drawing.
    if (!copy || !part.SetImage(copy->Detach(&mask), nullptr))
        return page;
    part.SetAttribute(KXATTR_IMAGE_EFFECT, &effect, nullptr);
    // 1000 x 750 units, the same 4:3 shape as the 200 x 150 pictures used here. At 96 / 254 pixels
    // a unit this runs from about (8, 8) to (386, 291), inside the 420 x 330 image.
    const DPoint corners[2] = {{20, 20}, {1020, 770}};
    part.SetStoredPoints(corners, 2);
    part.RecalcRotated();
    part.UpdateImage();
    platform::DeviceContext dc(page);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(254, 254);
    dc.SetViewportExt(96, 96);
    part.Draw(dc, nullptr);
    return page;
}

TEST_F(DibStyleTest, TickingTheBorderGivesItsWidthAndItShowsWithAndWithoutACutOut)
{
    const COLORREF red = RGB(255, 0, 0);
    effect.borderColor = red;
    picture = Picture(200, 150, [](int, int) { return 0x406080u; });
    OpenOn(3);
    ASSERT_TRUE(ShowPage(Page()));
    // Only the switch is clicked; the width of 10 must come from the page itself, and the edit and
    // slider must follow it.
    Page().Item<QCheckBox>(1184)->click();
    EXPECT_EQ(sheet->m_effect.borderWidth, 10);
    EXPECT_EQ(Page().Item<QLineEdit>(1196)->text(), QStringLiteral("1.0"));
    EXPECT_EQ(Page().Item<CSliderCtrl>(1521)->GetPos(), 10);
    // 1.0 mm is close to 4 pixels at 96 pixels an inch.
    for (int shape : {0, 8}) {
        SCOPED_TRACE(shape);
        // The shape is written straight into the sheet's record, then the check page is shown and
        // rendered from it. 0 is the case without a cut-out.
        sheet->m_effect.clipShape = static_cast<std::uint16_t>(shape);
        ASSERT_TRUE(ShowPage(sheet->CheckPage()));
        // 10 units are 10 * 96 / 254 = 3.8 pixels, so a run of 3 leaves room for rounding and a
        // smoothed edge.
        EXPECT_GE(BorderRun(sheet->CheckPage().RenderPreview(), red), 3);
        EXPECT_GE(BorderRun(DrawnOnPage(*picture, sheet->m_effect), red), 3);
    }
    // A width of its own stays when the border is ticked off and on again.
    ASSERT_TRUE(ShowPage(Page()));
    Page().Item<QLineEdit>(1196)->setText(QStringLiteral("2.5"));
    // Two clicks bring the switch back to on. The 25 must survive them, not be replaced by the 10
    // given at the first tick.
    Page().Item<QCheckBox>(1184)->click();
    Page().Item<QCheckBox>(1184)->click();
    EXPECT_EQ(sheet->m_effect.borderWidth, 25);
}

TEST_F(DibStyleTest, ACutOutPictureShowsAndIsBorderedAlongItsShape)
{
    const COLORREF red = RGB(255, 0, 0);
    effect.borderOn = 1;
    effect.borderWidth = 30;
    effect.borderColor = red;
    picture = Picture(200, 150, [](int, int) { return 0x406080u; });
    for (int shape : {3, 8}) {
        SCOPED_TRACE(shape);
        effect.clipShape = static_cast<std::uint16_t>(shape);
        // Opening again inside the loop is what carries the new shape over, since the record is a
        // copy taken in OpenOn.
        OpenOn(3);
        ASSERT_TRUE(ShowPage(Page()));
        const QImage preview = Page().RenderPreview();
        const RECT r = CDibPage::FitInto(Page().PreviewArea(), 200, 150);
        // The picture's corners lie outside both shapes: neither picture nor border shows there.
        for (const QPoint corner : {QPoint(r.left + 2, r.top + 2), QPoint(r.right - 3, r.top + 2),
                                    QPoint(r.left + 2, r.bottom - 3), QPoint(r.right - 3, r.bottom - 3)})
            EXPECT_EQ(ColorAt(preview, corner.x(), corner.y()), RGB(255, 255, 255))
                << corner.x() << "," << corner.y();
        EXPECT_GE(BorderRun(preview, red), 2);
        // The middle keeps the picture's colour, so the border has not filled the shape.
        EXPECT_EQ(ColorAt(preview, (r.left + r.right) / 2, (r.top + r.bottom) / 2), RGB(0x40, 0x60, 0x80));
    }
}

class DibTransTest : public SheetFixture
{
protected:
    CDibTrans& Page() { return sheet->TransPage(); }
};

TEST_F(DibTransTest, ClearingGivesWhiteInTheFirstSlotAndEmptyInTheOthers)
{
    effect.transparentOn = 1;
    // All slots start with a colour that is neither white nor the empty value, so each clearing is
    // a visible change.
    for (COLORREF& c : effect.transparentColors)
        c = RGB(10, 20, 30);
    Open(0);
    ASSERT_TRUE(ShowPage(Page()));
    for (int slot = 0; slot < 4; ++slot) {
        QTest::mouseClick(Page().GetDlgItem(CDibTrans::kFirstSlot + slot), Qt::LeftButton);
        ASSERT_EQ(Page().GetSelectedSlot(), slot);
        QTest::mouseClick(Page().Item<QPushButton>(755), Qt::LeftButton);
        EXPECT_EQ(sheet->m_effect.transparentColors[slot],
                  slot == 0 ? RGB(255, 255, 255) : kNoTransparentColor);
    }
}

TEST_F(DibTransTest, AClickPicksThePixelColourOnlyWhileTransparencyIsOn)
{
    picture = FourColours();
    effect.transparentOn = 0;
    OpenOn(0);
    ASSERT_TRUE(ShowPage(Page()));
    Page().RenderPreview();
    const RECT r = Page().GetImageRect();
    // A width of 100 means one preview pixel for one picture pixel, which lets the points below be
    // read as picture coordinates.
    ASSERT_EQ(r.right - r.left, 100);
    const QPoint topLeft(r.left + 10, r.top + 10);
    const COLORREF before = sheet->m_effect.transparentColors[0];
    QTest::mouseClick(Page().Preview(), Qt::LeftButton, {}, topLeft);
    EXPECT_EQ(sheet->m_effect.transparentColors[0], before);

    Page().Item<QCheckBox>(1182)->click();
    ASSERT_EQ(sheet->m_effect.transparentOn, 1);
    // One point in each quarter, in the order of kQuadrants. The last is the outermost pixel, (99,
    // 49) in the picture, because right and bottom are exclusive.
    const QPoint points[4] = {topLeft, QPoint(r.left + 75, r.top + 5), QPoint(r.left + 20, r.top + 40),
                              QPoint(r.right - 1, r.bottom - 1)};
    for (int slot = 0; slot < 4; ++slot) {
        QTest::mouseClick(Page().GetDlgItem(CDibTrans::kFirstSlot + slot), Qt::LeftButton);
        QTest::mouseClick(Page().Preview(), Qt::LeftButton, {}, points[slot]);
        EXPECT_EQ(sheet->m_effect.transparentColors[slot], Ref(kQuadrants[slot])) << slot;
    }
}

TEST_F(DibTransTest, FadeFollowsItsControls)
{
    Open(0);
    ASSERT_TRUE(ShowPage(Page()));
    EXPECT_FALSE(Page().Item<CSliderCtrl>(1709)->isEnabled());
    Page().Item<QCheckBox>(1183)->click();
    EXPECT_EQ(sheet->m_effect.fadeOn, 1);
    EXPECT_TRUE(Page().Item<CSliderCtrl>(1709)->isEnabled());
    Page().Item<QLineEdit>(1710)->setText(QStringLiteral("30"));
    EXPECT_EQ(sheet->m_effect.fadePct, 30);
    EXPECT_EQ(Page().Item<CSliderCtrl>(1709)->GetPos(), 30);
    // 130 is out of range and is ignored while typing, so the record keeps 30.
    Page().Item<QLineEdit>(1710)->setText(QStringLiteral("130"));
    EXPECT_EQ(sheet->m_effect.fadePct, 30);
}

TEST_F(DibTransTest, TickingFadeLightensThePreviewAsOnThePage)
{
    picture = Picture(200, 150, [](int, int) { return 0x406080u; });
    for (int transparent : {0, 1}) {
        SCOPED_TRACE(transparent);
        effect.transparentOn = transparent;
        // The percentage is already 50 while the switch is off, so the first rendering must show
        // the plain colour; only the click may change it.
        effect.fadeOn = 0;
        effect.fadePct = 50;
        OpenOn(0);
        ASSERT_TRUE(ShowPage(Page()));
        const RECT r = CDibPage::FitInto(Page().PreviewArea(), 200, 150);
        const QPoint centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        EXPECT_EQ(ColorAt(Page().RenderPreview(), centre.x(), centre.y()), RGB(0x40, 0x60, 0x80));
        Page().Item<QCheckBox>(1183)->click();
        ASSERT_EQ(sheet->m_effect.fadeOn, 1);
        const COLORREF faded = ColorAt(Page().RenderPreview(), centre.x(), centre.y());
        EXPECT_NE(faded, RGB(0x40, 0x60, 0x80));
        // The picture has a single colour, so any inner pixel will do for the comparison: (200,
        // 150) lies close to the middle of the part, which is near (197, 149).
        EXPECT_EQ(faded, ColorAt(DrawnOnPage(*picture, sheet->m_effect), 200, 150));
    }
}

TEST_F(DibTransTest, PreviewSizesOfTheBorderTransparentAndFinalPages)
{
    picture = Picture(100, 50, [](int, int) { return 0x406080u; });
    OpenOn(0);
    Show();
    struct Case
    {
        CDibPage* page;
        int w, h;
    };
    const Case cases[] = {
        {&sheet->StylePage(), 100, 50}, {&sheet->TransPage(), 100, 50}, {&sheet->CheckPage(), 130, 65}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page->GetCaption().toStdString());
        ASSERT_TRUE(ShowPage(*c.page));
        // 152 less one pixel on each side leaves a 150 x 150 area. The border and transparency
        // pages show the picture at its own size, while the final page enlarges it to 130 x 65.
        c.page->Preview()->setFixedSize(152, 152);
        // The preview area lies one pixel inside the control.
        const QRect ink = InkBox(c.page->RenderPreview(), QRect(1, 1, 150, 150));
        EXPECT_EQ(ink.width(), c.w);
        EXPECT_EQ(ink.height(), c.h);
        // A centred width of 100 covers x from 26 to 125 and one of 130 from 11 to 140; both sum
        // to 151, and QRect halves that to 75.
        EXPECT_EQ(ink.center().x(), 75);
    }
    EXPECT_EQ(CDibCheck::PictureRect(RECT{1, 1, 151, 151}, 100, 50, false, 0, 0).right -
                  CDibCheck::PictureRect(RECT{1, 1, 151, 151}, 100, 50, false, 0, 0).left,
              130);
}

} // namespace
