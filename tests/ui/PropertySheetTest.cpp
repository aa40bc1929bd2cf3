// The property-sheet framework, the colour button and picker, and the line-kind box.
#include "ui/ColorButton.h"
#include "ui/DialogOpeners.h"
#include "ui/PaletteDialog.h"
#include "ui/PenStyleComboBox.h"
#include "ui/PropertyPage.h"
#include "ui/PropertySheet.h"
#include "document/UserPalette.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <QTabWidget>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <string>
#include <vector>

namespace {

// A page that logs its calls and refuses to be left while told to.
class LoggingPage : public CPropertyPage
{
public:
    // The caption becomes the prefix of each log entry. Pages can share one log, which shows the
    // order of calls across them; the log has to outlive the pages.
    LoggingPage(const QString& caption, std::vector<std::string>& log) : CPropertyPage(caption), m_log(log) {}
    bool OnInitDialog() override { return Log("init"); }
    bool OnSetActive() override { return Log("active"); }
    // The call is logged before the answer, so a refused attempt leaves an entry too.
    bool OnKillActive() override
    {
        Log("kill");
        return !refuse;
    }
    void OnOK() override { Log("ok"); }
    void OnCancel() override { Log("cancel"); }
    bool refuse = false;

private:
    // Returns true so that the hooks which must report success can return it directly.
    bool Log(const char* what)
    {
        m_log.push_back(GetCaption().toStdString() + " " + what);
        return true;
    }
    std::vector<std::string>& m_log;
};

using Log = std::vector<std::string>;

TEST(PropertySheet, PagesAreInitialisedOnceAndARefusingPageKeepsPageAndSheet)
{
    Log log;
    LoggingPage a(QStringLiteral("a"), log);
    LoggingPage b(QStringLiteral("b"), log);
    {
        // The inner block ends the sheet's life while the pages go on, which the parent check and
        // the second sheet rely on.
        CPropertySheet sheet(QStringLiteral("sheet"));
        sheet.AddPage(&a);
        sheet.AddPage(&b);
        sheet.show();
        // Showing the sheet prepares just the active page; b has no entry until its tab is chosen.
        EXPECT_EQ(log, (Log{"a init", "a active"}));
        EXPECT_TRUE(sheet.ApplyButton()->isVisible());

        log.clear();
        a.refuse = true;
        // The page is asked before it is left. As it refuses, the tab goes back to 0 and b is not
        // touched.
        sheet.Tabs()->setCurrentIndex(1);
        EXPECT_EQ(sheet.Tabs()->currentIndex(), 0);
        EXPECT_EQ(sheet.GetActivePage(), &a);
        QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
        EXPECT_TRUE(sheet.isVisible());
        // One entry from the tab change and one from OK. No "a ok" follows, since the refusal
        // stops OK before the pages are told.
        EXPECT_EQ(log, (Log{"a kill", "a kill"}));

        log.clear();
        a.refuse = false;
        sheet.Tabs()->setCurrentIndex(1);
        sheet.Tabs()->setCurrentIndex(0);
        sheet.Tabs()->setCurrentIndex(1);
        // Three switches: b is initialised and activated on the first, a is activated again
        // without an init on the second, and so is b on the third.
        EXPECT_EQ(log, (Log{"a kill", "b init", "b active", "b kill", "a active", "a kill", "b active"}));

        log.clear();
        QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
        EXPECT_EQ(sheet.result(), QDialog::Accepted);
        // The active page is asked first; then every page gets its OK in the order of adding,
        // active or not.
        EXPECT_EQ(log, (Log{"b kill", "a ok", "b ok"}));
    }
    // The pages outlive the sheet.
    EXPECT_EQ(a.parent(), nullptr);

    log.clear();
    // The last argument is the starting page, so b is active from the outset and a is not called.
    CPropertySheet second(QStringLiteral("again"), nullptr, 1);
    second.SetNoApply(true);
    second.AddPage(&a);
    second.AddPage(&b);
    second.show();
    EXPECT_FALSE(second.ApplyButton()->isVisible());
    EXPECT_EQ(log, (Log{"b active"})); // each page is initialised once in its life
    QTest::mouseClick(second.CancelButton(), Qt::LeftButton);
    EXPECT_EQ(second.result(), QDialog::Rejected);
}

// A sheet that grows, as it does for a larger page, keeps its buttons, a sheet's own among them, at its
// right edge in the same order.
TEST(PropertySheet, TheButtonsStayAtTheRightEdgeWhenTheSheetChangesSize)
{
    Log log;
    LoggingPage a(QStringLiteral("a"), log);
    CPropertySheet sheet(QStringLiteral("sheet"));
    sheet.AddPage(&a);
    sheet.show();
    // Takes the parent of the OK button, so it shares the coordinates that the gaps are measured
    // in.
    auto* extra = new QPushButton(QStringLiteral("extra"), sheet.OkButton()->parentWidget());
    extra->setGeometry(sheet.OkButton()->geometry().translated(-100, 0));
    // A child added to a parent that is already visible stays hidden until it is shown.
    extra->show();
    // Measures from the right edge at each call. The right of a QRect is its last column, so a
    // button flush with the edge would give 1.
    const auto gaps = [&] {
        const int right = sheet.OkButton()->parentWidget()->width();
        return std::vector<int>{
            right - sheet.ApplyButton()->geometry().right(), right - sheet.CancelButton()->geometry().right(),
            right - sheet.OkButton()->geometry().right(), right - extra->geometry().right()};
    };
    const std::vector<int> before = gaps();
    const QWidget* area = sheet.OkButton()->parentWidget();
    // Growing and then shrinking to 40 above the first width checks both directions against the
    // same first measurement.
    for (const int grow : {180, -140}) {
        const int was = area->width();
        sheet.resize(sheet.width() + grow, sheet.height() + 30);
        // The area gets its width when the resize has been processed, so the gaps are read after
        // that.
        QTRY_COMPARE(area->width(), was + grow);
        EXPECT_EQ(gaps(), before) << grow;
    }
}

// A page taller than the first grows the sheet; near the bottom of the screen it moves up to keep its
// buttons in reach.
TEST(PropertySheet, ASheetGrownByALargerPageStaysOnTheScreen)
{
    // Pages make their controls when first shown.
    class TallPage : public CPropertyPage
    {
    public:
        using CPropertyPage::CPropertyPage;
        // The size becomes known here, at the first switch to the page, when the sheet is already
        // on the screen and has to grow in place.
        bool OnInitDialog() override
        {
            auto* filler = new QWidget(this);
            filler->setMinimumSize(300, 420);
            (new QVBoxLayout(this))->addWidget(filler);
            return true;
        }
    };
    Log log;
    LoggingPage small(QStringLiteral("small"), log);
    TallPage tall(QStringLiteral("tall"));
    CPropertySheet sheet(QStringLiteral("sheet"));
    sheet.AddPage(&small);
    sheet.AddPage(&tall);
    sheet.show();
    const QRect area = sheet.screen()->availableGeometry();
    // Leaves 10 pixels below the frame, far too few for the growth to come.
    sheet.move(sheet.x(), area.bottom() - sheet.frameGeometry().height() - 10);
    // Waits until the window has really moved; otherwise the page change could start from the old
    // place.
    QTRY_VERIFY(sheet.frameGeometry().bottom() > area.bottom() - 40);
    sheet.Tabs()->setCurrentIndex(1);
    ASSERT_EQ(sheet.GetActivePage(), &tall);
    QTRY_VERIFY(sheet.height() >= 420);
    EXPECT_LE(sheet.frameGeometry().bottom(), area.bottom());
    // Moving up must not push the title bar off the top either.
    EXPECT_GE(sheet.frameGeometry().top(), area.top());
    EXPECT_TRUE(area.contains(sheet.OkButton()->mapToGlobal(sheet.OkButton()->rect().bottomRight())));
}

TEST(ColorButton, TheSwatchShowsOnlyWhileEnabledWithAColour)
{
    CColorButton button;
    button.resize(40, 22);
    const QPoint middle(20, 11);
    // Grabbing paints the button without showing it; the mask drops the alpha byte and leaves red,
    // green and blue.
    const auto shown = [&] { return button.grab().toImage().pixel(middle) & 0xFFFFFF; };
    button.SetColor(RGB(255, 0, 0));
    // A COLORREF keeps red in its lowest byte, a pixel of the image in the third, so this is the
    // same red.
    EXPECT_EQ(shown(), 0xFF0000u);
    button.setEnabled(false);
    EXPECT_NE(shown(), 0xFF0000u);
    button.setEnabled(true);
    button.SetColor(CColorButton::kNoColor);
    EXPECT_NE(shown(), 0xFF0000u);

    // An opener that returns false stands for a cancelled choice: Pick reports false and the
    // colour stays.
    DialogOpeners::ScopedColorOpener refuse([](QWidget*, COLORREF*) { return false; });
    button.SetColor(RGB(1, 2, 3));
    EXPECT_FALSE(button.Pick());
    EXPECT_EQ(button.GetColor(), RGB(1, 2, 3));
}

TEST(PaletteDialog, AClickOnACellTakesItsColourAndAnyOtherClickCancels)
{
    // The picker paints from the palette, so it is reset first to make the entries below known.
    ResetPalette();
    CPaletteDialog picker(nullptr, nullptr);
    // The colour set before showing decides which cell is marked.
    picker.m_color = RGB(0xFF, 0xFF, 0xFF);
    picker.show();
    const QRect grid = picker.GridRect();
    // Entry 15 (column 15, row 0) is red; entry 11 is the first white one and the only one marked.
    const QImage image = picker.grab().toImage();
    // Cells are 16 pixels wide and high. Entry 54 is 3 times 16 plus 6, so it lies in column 6 of
    // row 3.
    const QPoint cell11(grid.left() + 11 * 16 + 1, grid.top() + 1);
    const QPoint cell54(grid.left() + 6 * 16 + 8, grid.top() + 3 * 16 + 1);
    EXPECT_EQ(image.pixel(cell11) & 0xFFFFFF, 0xFFFFFFu);
    // One pixel further in, the mark on entry 11 shows as black.
    EXPECT_EQ(image.pixel(cell11 + QPoint(1, 1)) & 0xFFFFFF, 0u);
    // Entry 54 is white as well but has no mark, so only the first match gets one.
    EXPECT_EQ(image.pixel(cell54 + QPoint(1, 1)) & 0xFFFFFF, 0xFFFFFFu);
    QTest::mouseClick(&picker, Qt::LeftButton, {}, QPoint(grid.left() + 15 * 16 + 8, grid.top() + 8));
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(picker.m_color, RGB(255, 0, 0));

    CPaletteDialog cancelled(nullptr, nullptr);
    cancelled.m_color = RGB(9, 9, 9);
    cancelled.show();
    // The point (1, 1) lies outside the cells, so the dialog closes as cancelled and the colour is
    // left alone.
    QTest::mouseClick(&cancelled, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_EQ(cancelled.m_color, RGB(9, 9, 9));
}

TEST(PenStyleComboBox, ItemsCarryTheirKindAndStartAtNone)
{
    CPenStyleComboBox four;
    // The argument chooses between four items and six; both lists are checked.
    four.AddItems(false);
    EXPECT_EQ(four.count(), 4);
    EXPECT_EQ(four.currentIndex(), 0);
    EXPECT_EQ(four.itemText(0), QStringLiteral("透明"));
    CPenStyleComboBox six;
    six.AddItems(true);
    ASSERT_EQ(six.count(), 6);
    // The kind stored with each item equals its index, so index and kind can stand for each other.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(six.itemData(i).toInt(), i);
    six.setCurrentIndex(4);
    EXPECT_EQ(six.GetKind(), 4);
    // With no current item the kind is -1, which no item carries.
    six.setCurrentIndex(-1);
    EXPECT_EQ(six.GetKind(), -1);
}

} // namespace
