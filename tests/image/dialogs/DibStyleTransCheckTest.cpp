#include "image/dialogs/DibSheetTestSupport.h"

#include "image/dialogs/DibCheck.h"
#include "image/dialogs/DibStyle.h"
#include "image/dialogs/DibTrans.h"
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
    return Picture(100, 50, [](int x, int y) { return kQuadrants[(y >= 25 ? 2 : 0) + (x >= 50 ? 1 : 0)]; });
}

COLORREF Ref(std::uint32_t rgb)
{
    return RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

class DibStyleTest : public SheetFixture
{
protected:
    CDibStyle& Page() { return sheet->StylePage(); }
};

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
    EXPECT_FALSE(Page().GetDlgItem(1095)->isVisible());
    Page().Item<QCheckBox>(1184)->click();
    EXPECT_EQ(sheet->m_effect.borderOn, 1);
    for (int id : {1094, 1095, 1196, 1199, 1193, 1203, 1521})
        EXPECT_TRUE(Page().GetDlgItem(id)->isVisible()) << id;
}

class DibTransTest : public SheetFixture
{
protected:
    CDibTrans& Page() { return sheet->TransPage(); }
};

TEST_F(DibTransTest, ClearingGivesWhiteInTheFirstSlotAndEmptyInTheOthers)
{
    effect.transparentOn = 1;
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
    ASSERT_EQ(r.right - r.left, 100);
    const QPoint topLeft(r.left + 10, r.top + 10);
    const COLORREF before = sheet->m_effect.transparentColors[0];
    QTest::mouseClick(Page().Preview(), Qt::LeftButton, {}, topLeft);
    EXPECT_EQ(sheet->m_effect.transparentColors[0], before);

    Page().Item<QCheckBox>(1182)->click();
    ASSERT_EQ(sheet->m_effect.transparentOn, 1);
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
    Page().Item<QLineEdit>(1710)->setText(QStringLiteral("130"));
    EXPECT_EQ(sheet->m_effect.fadePct, 30);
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
        c.page->Preview()->setFixedSize(152, 152);
        // The preview area lies one pixel inside the control.
        const QRect ink = InkBox(c.page->RenderPreview(), QRect(1, 1, 150, 150));
        EXPECT_EQ(ink.width(), c.w);
        EXPECT_EQ(ink.height(), c.h);
        EXPECT_EQ(ink.center().x(), 75);
    }
    EXPECT_EQ(CDibCheck::PictureRect(RECT{1, 1, 151, 151}, 100, 50, false, 0, 0).right -
                  CDibCheck::PictureRect(RECT{1, 1, 151, 151}, 100, 50, false, 0, 0).left,
              130);
}

} // namespace
