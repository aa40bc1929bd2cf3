/*
 * Tests the picture buttons and the two bars built from them without a real mouse or a running
 * program. A button's state follows from its previous state, its enabled flag and the mouse, and
 * is worked out again when it is drawn; the bars add checking, enabling and layout by control id.
 * Events are sent straight to the widgets, and drawn results are read through grab(). A bar has to
 * be created before its controls can be asked for.
 */
#include "ui/ColorToolButton.h"
#include "ui/DecoBar.h"
#include "ui/EditBar.h"
#include "ui/ToolButton.h"
#include "ui/ToolButtonBar.h"

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(ToolButton, StateMachine)
{
    struct Case
    {
        int state;
        bool disabled, hover, captured, selected;
        int expected;
    };
    // The cases give an order of precedence: checked stays checked, then disabled, then the held
    // button, then hover. A button that is captured but not selected shows the normal picture even
    // with the mouse over it, as in the case that starts from 2.
    const Case cases[] = {
        {0, false, false, false, false, 0}, {0, false, true, false, false, 1}, // mouse over it
        {1, false, true, true, true, 2},                                       // pressed
        {2, false, true, true, false, 0},                                      // held but dragged off
        {0, false, true, true, true, 2},                                       // dragged back on
        {1, false, false, false, false, 0},                                    // mouse left
        {0, true, true, false, false, 4},   {4, false, false, false, false, 0},
        {3, true, true, true, true, 3}, // checked wins over everything
        {3, false, false, false, false, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CToolButton::NextState(c.state, c.disabled, c.hover, c.captured, c.selected), c.expected)
            << c.state << c.disabled << c.hover << c.captured << c.selected;
}

// Delivers the event at once through sendEvent, so its effect can be checked on the next line.
// `buttons` holds what is down after the event, hence NoButton for a release; a move names no
// button as its cause.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The state a button shows when it is next drawn.
int DrawnState(CToolButton* button)
{
    (void)button->grab();
    // grab() paints the widget, and painting is what brings the state up to date. GetState() alone
    // could still give the state from before the last event.
    return button->GetState();
}

// The button is 25 by 24, so (5, 5) and (6, 6) lie inside it and (60, 60) outside.
TEST(ToolButton, MouseDrivesHoverPressAndLeave)
{
    CToolButton button;
    button.resize(25, 24);
    EXPECT_EQ(DrawnState(&button), CToolButton::kNormal);
    SendMouse(&button, QEvent::MouseMove, {5, 5}, Qt::NoButton);
    EXPECT_TRUE(button.IsHover());
    EXPECT_EQ(DrawnState(&button), CToolButton::kHover);
    SendMouse(&button, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
    EXPECT_EQ(DrawnState(&button), CToolButton::kPressed);
    // Dragged off while held: the normal picture; back on: pressed again.
    SendMouse(&button, QEvent::MouseMove, {60, 60}, Qt::LeftButton);
    EXPECT_EQ(DrawnState(&button), CToolButton::kNormal);
    SendMouse(&button, QEvent::MouseMove, {6, 6}, Qt::LeftButton);
    EXPECT_EQ(DrawnState(&button), CToolButton::kPressed);
    // The mouse is still over the button after the release, so it goes back to hover and not to
    // normal.
    SendMouse(&button, QEvent::MouseButtonRelease, {6, 6}, Qt::NoButton);
    EXPECT_EQ(DrawnState(&button), CToolButton::kHover);
    QEvent leave(QEvent::Leave);
    // Sent by hand because no real pointer leaves the widget; without it the hover flag would stay
    // set.
    QApplication::sendEvent(&button, &leave);
    EXPECT_FALSE(button.IsHover());
    EXPECT_EQ(DrawnState(&button), CToolButton::kNormal);
}

class EditBarTest : public ::testing::Test
{
protected:
    void SetUp() override { bar.Create(); }
    CEditBar bar;
};

TEST_F(EditBarTest, LayoutFitsTheBarWithEqualMargins)
{
    const QRect select = bar.GetControl(32803)->geometry();
    EXPECT_EQ(select, QRect(8, 12, 77, 25));
    EXPECT_EQ(bar.GetControl(1751)->geometry(), QRect(8, 41, 79, 2));
    EXPECT_EQ(bar.GetControl(32994)->geometry(), QRect(8, 249, 77, 25));
    // The controls span 8..87 by 12..274; the right and bottom margins equal the left and top.
    EXPECT_EQ(bar.size(), QSize(87 + 8, 274 + 12));
    // The separator 1751 is a control of the bar but no button, so it is not in this count.
    EXPECT_EQ(bar.Buttons().size(), 9u);
    for (CToolButton* button : bar.Buttons()) {
        ASSERT_TRUE(button->HasPictures());
        EXPECT_EQ(button->sizeHint(), QSize(77, 25));
    }
}

TEST_F(EditBarTest, CheckAndEnableFollowTheStateRules)
{
    EXPECT_TRUE(bar.HasButton(32806));
    EXPECT_FALSE(bar.HasButton(1751));
    bar.SetButtonCheck(32806, true);
    EXPECT_TRUE(bar.IsButtonChecked(32806));
    // A disabled checked button keeps its checked picture...
    CToolButton* line = bar.FindButton(32806);
    // Disabling the widget directly goes past the bar, so the check stays and wins when
    // UpdateState works out the state again.
    line->setEnabled(false);
    line->UpdateState();
    EXPECT_EQ(line->GetState(), CToolButton::kChecked);
    // ...until the command update disables it.
    bar.UpdateCmdUI([](int id) { return id != 32806; });
    EXPECT_EQ(line->GetState(), CToolButton::kDisabled);
    EXPECT_FALSE(bar.IsButtonEnabled(32806));
    EXPECT_FALSE(bar.IsButtonChecked(32806));
    bar.UpdateCmdUI([](int) { return true; });
    // Enabling again does not bring the lost check back; the button is normal.
    EXPECT_EQ(line->GetState(), CToolButton::kNormal);

    bar.EnableButton(32807, false);
    EXPECT_FALSE(bar.IsButtonEnabled(32807));
    bar.SetButtonCheck(32807, false); // clearing a check leaves a disabled button disabled
    EXPECT_FALSE(bar.IsButtonEnabled(32807));
    bar.EnableButton(32807, true);
    EXPECT_TRUE(bar.IsButtonEnabled(32807));

    // Unknown ids answer false and change nothing.
    EXPECT_FALSE(bar.IsButtonChecked(1));
    EXPECT_FALSE(bar.IsButtonEnabled(1));
    bar.SetButtonCheck(1, true);
    bar.EnableButton(1, false);
    // Starts out as a real rectangle, so the null result shows that a failed lookup clears the
    // caller's rectangle and does not just leave it alone.
    QRect rect(1, 1, 1, 1);
    EXPECT_FALSE(bar.GetButtonRect(1, &rect));
    EXPECT_TRUE(rect.isNull());
    EXPECT_TRUE(bar.GetButtonRect(32806, &rect));
    EXPECT_EQ(rect.size(), QSize(77, 25));
}

// A row holds the control id, then x, y, width and height. Each -1 keeps the template's value for
// that field alone: {1, 5, -1, 2, -1} changes x to 5 and the width to 2 and leaves 20 and 40 as
// they were.
TEST(ToolButtonBar, LayoutRowsKeepTemplateValuesForMinusOne)
{
    const QRect rect(10, 20, 30, 40);
    EXPECT_EQ(CToolButtonBar::ApplyLayoutRow(rect, {1, -1, -1, -1, -1}), rect);
    EXPECT_EQ(CToolButtonBar::ApplyLayoutRow(rect, {1, 5, -1, 2, -1}), QRect(5, 20, 2, 40));
    EXPECT_EQ(CToolButtonBar::ApplyLayoutRow(rect, {1, -1, 7, -1, 9}), QRect(10, 7, 30, 9));
}

TEST(ToolButtonBar, MissingPicturesFallBackToTheFirst)
{
    // Pictures exist for 3177 and 3180 only; the other three ids have none and take the first
    // picture.
    const int known[5] = {3177, 1, 2, 3180, 4};
    const std::array<QPixmap, 5> pictures = CToolButtonBar::LoadPictures(known, QSize(25, 24), 2.0);
    for (const QPixmap& picture : pictures) {
        ASSERT_FALSE(picture.isNull());
        // A scale of 2.0 doubles the pixels, 25 by 24 to 50 by 48, while the pixmap still reports
        // its size on screen as 25 by 24.
        EXPECT_EQ(picture.size(), QSize(50, 48));
        EXPECT_EQ(picture.deviceIndependentSize().toSize(), QSize(25, 24));
    }
    EXPECT_EQ(pictures[1].toImage(), pictures[0].toImage());
    EXPECT_NE(pictures[3].toImage(), pictures[0].toImage());
    const int unknown[5] = {1, 2, 3, 4, 5};
    // With the first picture missing too there is nothing to fall back on, so it stays null.
    EXPECT_TRUE(CToolButtonBar::LoadPictures(unknown, QSize(25, 24), 1.0)[0].isNull());
}

TEST(DecoBar, LayoutKeepsSeparatorRowsAtTheirTemplateHeight)
{
    CDecoBar bar;
    bar.Create();
    EXPECT_EQ(bar.GetControl(1000)->geometry(), QRect(12, 7, 144, 22));
    EXPECT_EQ(bar.GetControl(1001)->geometry(), QRect(160, 7, 56, 22));
    EXPECT_EQ(bar.GetControl(1002)->geometry(), QRect(220, 6, 25, 24));
    EXPECT_EQ(bar.GetControl(1751)->geometry(), QRect(248, 5, 2, 25));
    EXPECT_EQ(bar.GetControl(33232)->geometry(), QRect(872, 6, 25, 24));
    // The last button ends at 872 + 25 = 897 and the lowest controls at 5 + 25 = 30. The margins
    // are again the left one, 12, and the top one, 5.
    EXPECT_EQ(bar.size(), QSize(897 + 12, 30 + 5));
    EXPECT_EQ(bar.Buttons().size(), 20u);
    // The colour buttons stand outside the button array.
    EXPECT_FALSE(bar.HasButton(1002));
    // The colour buttons have a lookup of their own, and it answers null for an ordinary button's
    // id.
    ASSERT_NE(bar.GetColorButton(1002), nullptr);
    EXPECT_EQ(bar.GetColorButton(32828), nullptr);
    EXPECT_EQ(bar.FindButton(32828)->toolTip(), QStringLiteral("太字"));
    EXPECT_EQ(bar.FindButton(32862)->toolTip(), QStringLiteral("グループ解除"));
    EXPECT_GT(bar.GetSizeCombo()->count(), 0);
}

// Sizes are held in tenths of a point: 105 is 10.5, and 120 drops its zero decimal.
TEST(DecoBar, SizeTextShowsWholePointsWithoutDecimals)
{
    EXPECT_EQ(CDecoBar::FormatSizeText(120), QStringLiteral("12"));
    EXPECT_EQ(CDecoBar::FormatSizeText(105), QStringLiteral("10.5"));
    EXPECT_EQ(CDecoBar::FormatSizeText(5), QStringLiteral("0.5"));
}

TEST(ColorToolButton, DisabledButtonPaintsThePaleBar)
{
    CDecoBar bar;
    bar.Create();
    CColorToolButton* text = bar.GetColorButton(1002);
    bar.ShowTextColor(RGB(200, 0, 0));
    // The pixel (10, 16) lies in the colour bar of the button's picture.
    EXPECT_EQ(text->grab().toImage().pixelColor(10, 16), QColor(200, 0, 0));
    text->setEnabled(false);
    // The disabled bar has one fixed colour, whatever text colour was set before; BarColor gives
    // the same for another colour.
    EXPECT_EQ(text->grab().toImage().pixelColor(10, 16), QColor(246, 246, 249));
    EXPECT_EQ(CColorToolButton::BarColor(RGB(1, 2, 3), CToolButton::kDisabled), RGB(246, 246, 249));
}

} // namespace
