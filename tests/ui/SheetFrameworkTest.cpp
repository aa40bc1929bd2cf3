// The sheet framework's buttons, command hook, data exchange and up-down, the fitted sheet and the
// control anchoring.
#include "ui/ArrangeItem.h"
#include "ui/DataExchange.h"
#include "ui/DialogIds.h"
#include "ui/DialogOpeners.h"
#include "ui/PSheet.h"
#include "ui/PropertyPage.h"
#include "ui/SpinButtonCtrl.h"

#include <gtest/gtest.h>

#include <vector>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// A page with one number edit and one check box that counts what the sheet asks of it.
class CountingPage : public CPropertyPage
{
public:
    // The ids given here are the ones DoDataExchange uses to find the controls, so the two must
    // agree.
    explicit CountingPage(const QString& caption) : CPropertyPage(caption)
    {
        m_edit = new QLineEdit(this);
        SetControlId(m_edit, 1000);
        auto* check = new QCheckBox(this);
        SetControlId(check, 1001);
        // Filling the edit on first show changes its text from empty to "7" and fires this signal
        // as well. The IsInitialised test keeps that out of the count, leaving changes made after
        // the page is set up.
        connect(m_edit, &QLineEdit::textChanged, this, [this] {
            if (IsInitialised())
                ++notices;
        });
    }
    // The same two calls serve both directions: they fill the controls from the members when the
    // page is first shown, and later write the controls back to the members. A text that is no
    // number makes the exchange fail, and the page then refuses to be left.
    void DoDataExchange(CDataExchange& dx) override
    {
        dx.Text(1000, number);
        dx.Check(1001, checked);
    }
    // Counts the request before the base class decides, so a refused one is counted too.
    bool OnKillActive() override
    {
        ++checks;
        return CPropertyPage::OnKillActive();
    }
    void OnOK() override { ++oks; }

    QLineEdit* m_edit;
    int number = 7;
    int checked = 1;
    int checks = 0;
    int oks = 0;
    int notices = 0;
};

// Notes each command id before acting on it, so commands that are held back or refused by a page
// also appear in the list. Returning true for IDOK means the command is dealt with: the base class
// does not run and the sheet stays open.
class HookedSheet : public CPSheet
{
public:
    using CPSheet::CPSheet;
    bool OnCommand(int id) override
    {
        seen.push_back(id);
        if (id == IDOK && holdOk)
            return true;
        return CPSheet::OnCommand(id);
    }
    std::vector<int> seen;
    bool holdOk = false;
};

// Adds half the size to the top left corner. QRect::center() works from the inclusive right and
// bottom edges and comes out one less for even sizes: for a height of 32 at y 10 this gives 26 and
// center() gives 25.
QPoint Centre(const QWidget* w)
{
    const QRect r = w->geometry();
    return QPoint(r.left() + r.width() / 2, r.top() + r.height() / 2);
}

} // namespace

// Takes one sheet through a refused tab change, a refused OK, an OK held by the hook, then Apply
// and a final OK. The second page is never opened, and the closing checks show that it was left
// out of all of it.
TEST(SheetFramework, AnUnshownPageIsNeitherCheckedNorWrittenAndAVetoHolds)
{
    // The refusing page reports its bad number through a message. Swallowing it for the length of
    // the test keeps a modal box from waiting for an answer.
    DialogOpeners::ScopedMessageOpener quiet([](QWidget*, const QString&) {});
    CountingPage shown(QStringLiteral("a"));
    CountingPage unshown(QStringLiteral("b"));
    HookedSheet sheet(QStringLiteral("s"));
    sheet.AddPage(&shown);
    sheet.AddPage(&unshown);
    sheet.show();
    EXPECT_EQ(shown.m_edit->text(), QStringLiteral("7"));
    EXPECT_EQ(shown.notices, 0); // filling the controls is no user change
    // A page is set up when it is first shown, not when it is added, so the second one has no
    // filled controls yet.
    EXPECT_FALSE(unshown.IsInitialised());

    shown.m_edit->setText(QStringLiteral("x"));
    EXPECT_EQ(shown.notices, 1);
    sheet.Tabs()->setCurrentIndex(1);
    EXPECT_EQ(sheet.GetActiveIndex(), 0); // not a number: the page keeps the sheet
    // This click is the first IDOK in the list below: the hook sees the command, then the page's
    // "x" stops the sheet from closing.
    QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
    EXPECT_TRUE(sheet.isVisible());

    shown.m_edit->setText(QStringLiteral("12"));
    sheet.holdOk = true;
    QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
    EXPECT_TRUE(sheet.isVisible()); // the hook kept it
    sheet.holdOk = false;
    QTest::mouseClick(sheet.ApplyButton(), Qt::LeftButton);
    QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    // In order: the OK refused for "x", the OK held by the hook, Apply, and the OK that closes the
    // sheet.
    EXPECT_EQ(sheet.seen, (std::vector<int>{IDOK, IDOK, ID_APPLY_NOW, IDOK}));
    EXPECT_EQ(shown.number, 12);
    // The Apply and the closing OK together give a single OnOK; the two earlier OK clicks never
    // got as far as the page.
    EXPECT_EQ(shown.oks, 1);
    EXPECT_EQ(unshown.checks, 0);
    EXPECT_EQ(unshown.oks, 0);
    EXPECT_EQ(unshown.number, 7);
}

// The fitted buttons, Help among them, are larger than the plain ones: they keep their rows and order,
// apart, at the right.
TEST(SheetFramework, FittedButtonsStandApartInTheirOrderAtTheRight)
{
    // Runs with and without an Apply button, since that changes both the number of buttons and
    // where they stand.
    for (const bool noApply : {true, false}) {
        CountingPage page(QStringLiteral("a"));
        CountingPage other(QStringLiteral("b"));
        // An unfitted sheet with the same Apply setting supplies the reference height. It has to
        // be shown before it is measured, so that its layout has been done.
        CPropertySheet plain(QStringLiteral("plain"));
        plain.SetNoApply(noApply);
        plain.AddPage(&other);
        plain.show();
        const int plainMiddle = Centre(plain.OkButton()).y();
        plain.hide();

        CPSheet sheet(QStringLiteral("s"));
        sheet.SetNoApply(noApply);
        sheet.AddPage(&page);
        sheet.show();
        EXPECT_EQ(sheet.GetDlgItem(ID_APPLY_NOW) == nullptr, noApply);
        // Every sheet has Help, at the end of the row.
        ASSERT_NE(sheet.GetDlgItem(IDHELP), nullptr);
        EXPECT_TRUE(sheet.GetDlgItem(IDHELP)->isVisible());
        // Built in the order expected from left to right, so comparing neighbours checks order and
        // spacing at once.
        std::vector<QPushButton*> row{sheet.OkButton(), sheet.CancelButton()};
        if (!noApply)
            row.push_back(sheet.ApplyButton());
        row.push_back(sheet.GetDlgItem(IDHELP));
        for (std::size_t i = 0; i < row.size(); ++i) {
            EXPECT_EQ(row[i]->size(), QSize(88, 32));
            EXPECT_EQ(Centre(row[i]).y(), plainMiddle);
            if (i > 0) {
                // QRect::right() is the last pixel inside the button, x + width - 1, so a
                // difference of 6 leaves at least five free pixels. A wrong order would make the
                // difference negative.
                EXPECT_GE(row[i]->x() - row[i - 1]->geometry().right(), 6) << noApply << " " << i;
            }
        }
        EXPECT_LE(row.back()->geometry().right(), row.back()->parentWidget()->width() - 1);
        // ApplyButton() still hands out a button on a sheet without Apply; it is hidden, while
        // GetDlgItem returns null for the same id.
        EXPECT_EQ(sheet.ApplyButton()->isVisible(), !noApply);
    }
}

TEST(SheetFramework, FitButtonSizeMovesEachEdgeByHalfTheDifference)
{
    struct Case
    {
        QRect before;
        QRect after;
    };
    // The target is 88 by 32, and both edges move by half the difference with the fraction
    // dropped. A width of 83 lacks 5, so each side moves out by 2: x goes from 10 to 8 and the
    // width to 87. At 93 each side moves in by 2, giving x 12 and width 89. An odd difference
    // therefore leaves the size one pixel off the target.
    const Case cases[] = {
        {QRect(10, 10, 88, 32), QRect(10, 10, 88, 32)}, {QRect(10, 10, 83, 32), QRect(8, 10, 87, 32)},
        {QRect(10, 10, 93, 32), QRect(12, 10, 89, 32)}, {QRect(10, 10, 88, 27), QRect(10, 8, 88, 31)},
        {QRect(10, 10, 88, 37), QRect(10, 12, 88, 33)},
    };
    QWidget parent;
    for (const Case& c : cases) {
        QWidget child(&parent);
        child.setGeometry(c.before);
        EXPECT_TRUE(FitButtonSize(&child));
        EXPECT_EQ(child.geometry(), c.after) << c.before.width() << "x" << c.before.height();
    }
    EXPECT_FALSE(FitButtonSize(nullptr));
}

// The owner hears of a step before it is taken and can refuse it through the bool pointer.
TEST(SheetFramework, TheUpDownOffersSignedStepsAndItsOwnerMayRefuse)
{
    QLineEdit buddy;
    CSpinButtonCtrl spin;
    spin.SetRange(0, 10);
    spin.SetBuddy(&buddy, true);
    spin.SetPos(9);
    std::vector<int> deltas;
    bool refuse = false;
    QObject::connect(&spin, &CSpinButtonCtrl::deltaPos, [&](int, int delta, bool* no) {
        deltas.push_back(delta);
        *no = refuse;
    });
    QTest::mouseClick(spin.UpButton(), Qt::LeftButton);
    // The position is already 10, the top of the range. The step is still offered as +1, but the
    // position stays within the range.
    QTest::mouseClick(spin.UpButton(), Qt::LeftButton);
    EXPECT_EQ(spin.GetPos(), 10);
    refuse = true;
    // The refused step is announced as -1 and recorded, yet neither the position nor the buddy's
    // text changes.
    QTest::mouseClick(spin.DownButton(), Qt::LeftButton);
    EXPECT_EQ(spin.GetPos(), 10);
    EXPECT_EQ(buddy.text(), QStringLiteral("10"));
    EXPECT_EQ(deltas, (std::vector<int>{1, 1, -1}));
}

TEST(ArrangeItem, FlagsZeroAddNothingAndAnchorsHoldOverRepeatedResizes)
{
    QWidget window;
    window.resize(300, 200);
    QWidget corner(&window);
    corner.setGeometry(250, 170, 40, 20); // 10 from the right, 10 from the bottom
    QWidget stretch(&window);
    stretch.setGeometry(10, 10, 200, 100);
    QWidget ignored(&window);
    ignored.setGeometry(5, 5, 5, 5);

    CArrangeItem arrange;
    arrange.AddControl(&ignored, 0);
    EXPECT_EQ(arrange.FindControl(&ignored), nullptr);
    // The reference size is taken from the parent when the first control is registered, and a
    // control with flags 0 does not count as one. Until then it is 0 by 0.
    EXPECT_EQ(arrange.InitialSize(), QSize(0, 0));
    arrange.Relayout(&window); // nothing registered: no effect
    // 2 and 8 keep the distance to the right and bottom edges, so the control moves without
    // changing size. 3 and 12 hold both edges of an axis, so the control stretches with the
    // window.
    arrange.AddControl(&corner, 2 | 8);
    arrange.AddControl(&stretch, 3 | 12);
    EXPECT_EQ(arrange.InitialSize(), QSize(300, 200));

    // Odd sizes, larger and smaller, ending at the starting size. The expected places are worked
    // out from the first layout, so rounding that built up from one step to the next would show.
    // At 417 by 263 the corner goes to (367, 233) and the other control grows to 317 by 163.
    for (const QSize size : {QSize(417, 263), QSize(301, 199), QSize(333, 211), QSize(300, 200)}) {
        window.resize(size);
        arrange.Relayout(&window);
        EXPECT_EQ(corner.geometry(), QRect(size.width() - 50, size.height() - 30, 40, 20));
        EXPECT_EQ(stretch.geometry(), QRect(10, 10, 200 + size.width() - 300, 100 + size.height() - 200));
    }
    EXPECT_EQ(ignored.geometry(), QRect(5, 5, 5, 5));
}

TEST(ArrangeItem, AMinimisedWindowLeavesTheControlsAlone)
{
    QWidget window;
    window.resize(300, 200);
    QWidget corner(&window);
    corner.setGeometry(250, 170, 40, 20);
    CArrangeItem arrange;
    arrange.AddControl(&corner, 2 | 8);
    window.show();
    window.showMinimized();
    if (!window.isMinimized())
        GTEST_SKIP() << "the platform does not minimise";
    window.resize(400, 300);
    // While the window is minimised Relayout must leave the control where it is; for 400 by 300 it
    // would otherwise move to (350, 270).
    arrange.Relayout(&window);
    EXPECT_EQ(corner.geometry(), QRect(250, 170, 40, 20));
}
