// The alignment dialog: its answers and the preview's three rectangles.
#include "ui/ArrangeDlg.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRadioButton>
#include <QTest>

namespace {

// The preview area of the dialog: the control shrunk by one pixel.
constexpr RECT kArea{1, 1, 112, 113};
// The choices move a rectangle by a sixth of the area in whole pixels: 111 / 6 = 18 across, and
// 112 / 6 = 18 down for kR. kBig below works out to 23, 23, 90, 91, so it is 67 wide and 68 high.
constexpr int kV = 111 / 6;
constexpr int kR = 112 / 6;

int Width(const RECT& r)
{
    return r.right - r.left;
}

int Height(const RECT& r)
{
    return r.bottom - r.top;
}

// Unshifted big rectangle inside kArea.
constexpr RECT kBig{1 + 111 / 5, 1 + 112 / 5, 112 - 111 / 5, 113 - 112 / 5};

// Runs the 16 pairs of choices and checks each axis on its own, so an axis that followed the other
// one's choice would fail. The expected edges come from kBig: all left edges at 23 - 18 = 5 for
// choice 0, all right edges at 90 + 18 = 108 for choice 2.
TEST(ArrangeDlgPreview, EveryPairPlacesEachAxisByItsOwnChoice)
{
    for (int horz = 0; horz < 4; ++horz) {
        for (int vert = 0; vert < 4; ++vert) {
            SCOPED_TRACE(testing::Message() << "horz " << horz << " vert " << vert);
            const auto [g, t, s] = CArrangeDlg::PreviewRects(kArea, horz, vert);
            // The sizes never change with the choices.
            EXPECT_EQ(Width(g), Width(kBig));
            EXPECT_EQ(Height(g), Height(kBig));
            EXPECT_EQ(Width(t), Width(kBig) / 2);
            // The division comes before the multiplication, as the rounding depends on it: 68 / 4
            // * 3 is 51, and the wide one's width 67 / 4 * 3 is 48, where 67 * 3 / 4 would give
            // 50.
            EXPECT_EQ(Height(t), Height(kBig) / 4 * 3);
            EXPECT_EQ(Width(s), Width(kBig) / 4 * 3);
            EXPECT_EQ(Height(s), Height(kBig) / 2);
            switch (horz) {
            case 0:
                for (const RECT& r : {g, t, s})
                    EXPECT_EQ(r.left, kBig.left - kV);
                break;
            case 1:
                // Left plus right is twice the centre. An odd and an even width cannot share a
                // centre exactly: the big one sums to 23 + 90 = 113, the 48 wide one to an even
                // number, so a difference of 1 is allowed.
                for (const RECT& r : {t, s})
                    EXPECT_LE(std::abs((r.left + r.right) - (g.left + g.right)), 1);
                EXPECT_EQ(g.left, kBig.left);
                break;
            case 2:
                for (const RECT& r : {g, t, s})
                    EXPECT_EQ(r.right, kBig.right + kV);
                break;
            default:
                // Choice 3 is none, and it staggers the three instead of lining them up: left
                // edges at 41, 5 and 23.
                EXPECT_EQ(g.left, kBig.left + kV);
                EXPECT_EQ(t.left, kBig.left - kV);
                EXPECT_EQ(s.left, kBig.left);
                break;
            }
            switch (vert) {
            case 0:
                for (const RECT& r : {g, t, s})
                    EXPECT_EQ(r.top, kBig.top - kR);
                break;
            case 1:
                for (const RECT& r : {t, s})
                    EXPECT_LE(std::abs((r.top + r.bottom) - (g.top + g.bottom)), 1);
                EXPECT_EQ(g.top, kBig.top);
                break;
            case 2:
                for (const RECT& r : {g, t, s})
                    EXPECT_EQ(r.bottom, kBig.bottom + kR);
                break;
            default:
                // The stagger down is not the same as the one across: here the big one stays at
                // 23, the tall one goes up to 5 and the wide one's bottom goes down to 109.
                EXPECT_EQ(g.top, kBig.top);
                EXPECT_EQ(t.top, kBig.top - kR);
                EXPECT_EQ(s.bottom, kBig.bottom + kR);
                break;
            }
        }
    }
}

class ArrangeDlgTest : public ::testing::Test
{
protected:
    void Choose(int horz, int vert)
    {
        // The dialog is shown before the clicks, so the radio buttons are visible and laid out
        // when the mouse events arrive.
        dialog.show();
        QTest::mouseClick(dialog.HorzButton(horz), Qt::LeftButton);
        QTest::mouseClick(dialog.VertButton(vert), Qt::LeftButton);
    }

    // Renders the preview anew for each pixel asked for, so a test sees the state after its last
    // click. QColor drops the pixel's alpha, which lets it compare equal to the plain colours.
    QColor At(int x, int y) { return QColor(dialog.RenderPreview().pixel(x, y)); }

    CArrangeDlg dialog;
};

// Index 3 is none on both axes and is checked at the start. Accepting in that state has nothing to
// align, so the result is Rejected.
TEST_F(ArrangeDlgTest, StartsAtNoneAndOkWithBothNoneIsCancel)
{
    dialog.m_strCaption = QStringLiteral("位置合わせ");
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("位置合わせ"));
    EXPECT_TRUE(dialog.HorzButton(3)->isChecked());
    EXPECT_TRUE(dialog.VertButton(3)->isChecked());
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// One axis with a choice is enough for Accepted; the other one still answers, with 3 for none.
TEST_F(ArrangeDlgTest, OkWithOneChoiceAnswersBoth)
{
    Choose(2, 3);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_nHorz, 2);
    EXPECT_EQ(dialog.m_nVert, 3);
}

TEST_F(ArrangeDlgTest, LeftAndTopShareTheTopLeftCornerByPixel)
{
    Choose(0, 0);
    // Both corners are 23 - 18 = 5. The wide one covers 48 by 34 from there and the tall one 33 by
    // 51, so the probe at y 53 is below the wide one and still in the tall one, and the one at 69,
    // 70 is past both, in the big one.
    const int x0 = kBig.left - kV;
    const int y0 = kBig.top - kR;
    EXPECT_EQ(At(x0, y0), QColor(Qt::black));
    EXPECT_EQ(At(x0 + 2, y0 + 2), QColor(255, 0, 255)); // the wide one lies on top
    EXPECT_EQ(At(x0 + 2, kBig.top - kR + Height(kBig) / 4 * 3 - 3), QColor(255, 255, 0));
    EXPECT_EQ(At(x0 + Width(kBig) - 3, y0 + Height(kBig) - 3), QColor(0, 255, 255));
    EXPECT_EQ(At(kArea.right - 2, kArea.bottom - 2), QColor(Qt::white));
}

TEST_F(ArrangeDlgTest, CentreAndCentreShowTheWideOneInTheMiddleAndTheBigCorners)
{
    Choose(1, 1);
    // The probe is at 56, 57, where all three overlap. The two corner probes, 2 and 3 pixels
    // inside the big one's edges, lie outside both smaller ones.
    EXPECT_EQ(At((kBig.left + kBig.right) / 2, (kBig.top + kBig.bottom) / 2), QColor(255, 0, 255));
    EXPECT_EQ(At(kBig.left + 2, kBig.top + 2), QColor(0, 255, 255));
    EXPECT_EQ(At(kBig.right - 3, kBig.bottom - 3), QColor(0, 255, 255));
}

TEST_F(ArrangeDlgTest, NoneHorizontallyStaggersTheRectangles)
{
    Choose(3, 0);
    // The wide one ends at 5 + 34 = 39, so y is 43. The tall one spans 5 to 38 across, which
    // leaves the big one's left edge at 41 uncovered in this row.
    const int y = kBig.top - kR + Height(kBig) / 2 + 4;        // below the wide one
    EXPECT_EQ(At(kBig.left - kV + 2, y), QColor(255, 255, 0)); // tall one, a sixth to the left
    EXPECT_EQ(At(kBig.left + kV, y), QColor(Qt::black));       // big one's left edge, a sixth right
    EXPECT_EQ(At(kBig.left + kV + 2, y), QColor(0, 255, 255));
    EXPECT_EQ(At(kBig.left + Width(kBig) / 4 * 3 - 3, kBig.top - kR + 2), QColor(255, 0, 255));
}

} // namespace
