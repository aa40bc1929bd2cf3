// The background sheet and its pages, writing into the background at once.
#include "parts/KxBackGround.h"
#include "ui/BackGroundSheet.h"
#include "ui/ColorButton.h"
#include "ui/DialogOpeners.h"
#include "ui/FillStylePanel.h"
#include "ui/SpinButtonCtrl.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <vector>

namespace {

class BackGroundSheetTest : public ::testing::Test
{
protected:
    void Open(int page = 0)
    {
        sheet.m_pBackground = &background;
        sheet.show();
        sheet.SetActivePage(page);
    }
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    std::vector<QString> messages;
    DialogOpeners::ScopedMessageOpener record{
        [this](QWidget*, const QString& text) { messages.push_back(text); }};
    CKxBackGround background;
    CBackGroundSheet sheet{QStringLiteral("背景の設定"), -1};
};

} // namespace

TEST_F(BackGroundSheetTest, NoBackgroundEndsWithOkAndTheFlag)
{
    Open();
    QTest::mouseClick(sheet.NoBackgroundButton(), Qt::LeftButton);
    EXPECT_EQ(sheet.result(), 1);
    EXPECT_TRUE(sheet.m_bNoBackground);

    CKxBackGround other;
    CBackGroundSheet cancelled(QStringLiteral("背景の設定"), -1);
    cancelled.m_pBackground = &other;
    cancelled.show();
    QTest::mouseClick(cancelled.CancelButton(), Qt::LeftButton);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_FALSE(cancelled.m_bNoBackground);
}

TEST_F(BackGroundSheetTest, AColourReachesTheBackgroundAtOnce)
{
    background.m_fill.kind = BGKIND_COLOR;
    Open();
    DialogOpeners::ScopedColorOpener pick([](QWidget*, COLORREF* colour) {
        *colour = 0x123456;
        return true;
    });
    QTest::mouseClick(sheet.m_colorPage.Panel()->FaceButton(), Qt::LeftButton);
    EXPECT_EQ(background.m_fill.color, 0x123456u);
}

TEST_F(BackGroundSheetTest, StrengthInStepsOfFiveAndTileSizesKeptWhileDisabled)
{
    background.m_fill.tileOn = 0;
    background.m_fill.tileCount = 2;
    background.m_nEdgeSoft = 1;
    Open();
    CBackGroundColorPage& page = sheet.m_colorPage;
    for (int position : {0, 4}) {
        page.StrengthSlider()->setValue(position);
        EXPECT_EQ(background.GetSoftness(), 0) << position;
    }
    page.StrengthSlider()->setValue(100);
    EXPECT_EQ(background.GetSoftness(), 20);
    EXPECT_FALSE(page.TileSize(0)->isEnabled());
    EXPECT_TRUE(page.TileSize(2)->isChecked());
    page.TileBox()->click();
    EXPECT_TRUE(page.TileSize(2)->isEnabled());
    EXPECT_EQ(background.m_fill.tileOn, 1);
    EXPECT_EQ(background.m_fill.tileCount, 2);
}

TEST_F(BackGroundSheetTest, PatternFaceButtonsHoldThePaintedGround)
{
    background.m_fill.kind = BGKIND_HATCH;
    background.m_fill.color = 0x0000FF;
    background.m_fill.hatchBack = 0xFF0000;
    background.m_frame.kind = BGKIND_HATCH;
    background.m_frame.color = 0x00FF00;
    background.m_frame.hatchLine = 0x00FFFF;
    background.m_nFrameOn = 1;
    Open(1);
    sheet.SetActivePage(0);
    FILL_STYLE painted{};
    background.GetFillStyle(painted, 42);
    EXPECT_EQ(sheet.m_colorPage.Panel()->FaceButton()->GetColor(), painted.color);
    EXPECT_EQ(sheet.m_colorPage.Panel()->SecondButton()->GetColor(), painted.hatchColor);
    background.GetFrameStyle(painted, 42);
    EXPECT_EQ(sheet.m_framePage.Panel()->FaceButton()->GetColor(), painted.color);
    EXPECT_EQ(sheet.m_framePage.Panel()->SecondButton()->GetColor(), painted.hatchColor);
}

TEST_F(BackGroundSheetTest, FrameWidthsAreClampedAndOutOfRangeTextsRefused)
{
    background.m_nFrameOn = 1;
    background.m_frame.width = 25;
    Open(1);
    CBackGroundFramePage& page = sheet.m_framePage;
    struct Case
    {
        const char* typed;
        int stored;
    };
    for (const Case& c : {Case{"0", 1}, Case{"45", 300}}) {
        Type(page.WidthEdit(), QString::fromLatin1(c.typed));
        EXPECT_EQ(background.m_frame.width, c.stored) << c.typed;
        messages.clear();
        EXPECT_FALSE(sheet.SetActivePage(0)) << c.typed;
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], QStringLiteral("枠線の太さは 0.1 ～ 30.0 mmまでの間で指定して下さい"));
        EXPECT_EQ(page.WidthEdit()->text(), QString::fromLatin1(c.typed));
    }
    Type(page.WidthEdit(), QStringLiteral("2.5"));
    page.WidthSpin()->Step(1);
    EXPECT_EQ(page.WidthEdit()->text(), QStringLiteral("2.6"));
    EXPECT_EQ(background.m_frame.width, 26);
    Type(page.WidthEdit(), QStringLiteral("0.1"));
    page.WidthSpin()->Step(-1);
    EXPECT_EQ(page.WidthEdit()->text(), QStringLiteral("0.1"));
    EXPECT_EQ(background.m_frame.width, 1);
}

TEST_F(BackGroundSheetTest, FrameOffHidesTheControlsAndKeepsTheValues)
{
    background.m_nFrameOn = 1;
    background.m_frame.width = 40;
    background.m_frame.color = 0x00FF00;
    Open(1);
    CBackGroundFramePage& page = sheet.m_framePage;
    page.FrameBox()->click();
    EXPECT_EQ(background.m_nFrameOn, 0);
    EXPECT_FALSE(page.WidthEdit()->isVisible());
    EXPECT_FALSE(page.Panel()->isVisible());
    EXPECT_EQ(background.m_frame.width, 40);
    EXPECT_EQ(background.m_frame.color, 0x00FF00u);
    page.FrameBox()->click();
    EXPECT_EQ(background.m_nFrameOn, 1);
    EXPECT_TRUE(page.WidthEdit()->isVisible());
    EXPECT_EQ(page.WidthEdit()->text(), QStringLiteral("4.0"));
}

TEST_F(BackGroundSheetTest, TheCheckPageShowsTheBackgroundInsideTheLabelOnly)
{
    background.m_fill.kind = BGKIND_COLOR;
    background.m_fill.color = 0x0000FF;
    background.m_nFrameOn = 0;
    Open(2);
    const QImage image = sheet.m_checkPage.Render(QSize(200, 200));
    EXPECT_EQ(image.pixel(100, 100), qRgb(255, 0, 0));
    EXPECT_NE(image.pixel(5, 5), qRgb(255, 0, 0));
}
