// The fill-style panel over a text fill, hosted on a test page.
#include "image/DibTestSupport.h"
#include "parts/KxImageItem.h"
#include "render/GradientSample.h"
#include "ui/ColorButton.h"
#include "ui/DialogOpeners.h"
#include "ui/FillModeComboBox.h"
#include "ui/FillStylePanel.h"
#include "ui/GradButton.h"
#include "ui/GradColorDlg.h"
#include "ui/GradSetDialog.h"
#include "ui/PropertyPage.h"
#include "ui/ScrollBar.h"
#include "ui/SpinButtonCtrl.h"
#include "support/CutTexts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstring>
#include <functional>
#include <memory>

namespace {

// Builds the gradient fill most tests start from. The plain colours (1,1,1) and (2,2,2) differ
// from the three stop colours, so a test can tell from a button's colour which field of the fill
// it shows.
TEXT_FILL GradientFill()
{
    TEXT_FILL fill;
    fill.kind = 3;
    fill.color = RGB(1, 1, 1);
    fill.backColor = RGB(2, 2, 2);
    fill.gradShape = 11;
    // An angle that must not hinder the search for the preset cell: the panel still finds cell 9
    // for this shape at 33 degrees.
    fill.gradAngle = 33;
    fill.gradOffsetX = 50;
    fill.gradOffsetY = 50;
    fill.gradExParam[1] = 45;
    fill.gradExParam[2] = 1;
    fill.gradColorNum = 3;
    fill.gradColorPos[1] = 40;
    fill.gradColorPos[2] = 100;
    fill.gradColorTbl[0] = RGB(255, 0, 0);
    fill.gradColorTbl[1] = RGB(0, 255, 0);
    fill.gradColorTbl[2] = RGB(0, 0, 255);
    fill.gradRepeatCount = 3;
    return fill;
}

// Holds a shown page with one panel on it. The panel keeps working on the caller's fill through
// the pointer, so the fill has to outlive the host; the tests declare it first for that reason.
struct Host
{
    explicit Host(TEXT_FILL* fill) : panel(new CFillStylePanel(fill, FillPanelOptions{}, &page))
    {
        // The page is shown here because a child of a hidden window never counts as visible, and
        // tests check isVisible() on the panel's controls.
        page.resize(panel->size());
        page.show();
    }
    // Must stay declared before the panel: members are built in declaration order, and the panel's
    // initializer already uses the page's address.
    CPropertyPage page{QStringLiteral("test")};
    CFillStylePanel* panel;
};

// Runs what the settings dialog's user does once it is open; a dialog that is not found is closed.
void OnceTheSettingsOpen(const std::function<void(CGradSetDialog&)>& user)
{
    // The zero timer fires in the next event loop to run, which is the one of the modal dialog. So
    // this must be called before the click that opens the dialog, as that click does not return
    // until the dialog closes. The function is captured by copy because this call is over by then.
    QTimer::singleShot(0, [user] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<CGradSetDialog*>(window); dialog && dialog->isVisible()) {
                user(*dialog);
                return;
            }
        }
        ADD_FAILURE() << "the settings dialog did not open";
        // A modal window left open would keep its event loop running and the test would hang
        // instead of failing.
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
}

// Copies the stops in use, so one comparison covers both their count and their positions. The
// count must not exceed the size of the position array.
std::vector<int> StopPositions(const TEXT_FILL& fill)
{
    return std::vector<int>(fill.gradColorPos, fill.gradColorPos + fill.gradColorNum);
}

TEST(FillStylePanel, EveryCaptionOfTheFiveModePanelShowsWholeAlsoAtALargerFont)
{
    // The font belongs to the whole application, so it is kept here and put back at the end;
    // otherwise later tests would lay out at 1.25 times the size.
    const QFont before = QApplication::font();
    for (const double scale : {1.0, 1.25}) {
        SCOPED_TRACE(scale);
        // Each pass scales the original font, so the factors do not multiply up.
        QFont font = before;
        font.setPointSizeF(before.pointSizeF() * scale);
        // Set before the panel is built, so that its layout is made with this font.
        QApplication::setFont(font);
        TEXT_FILL fill = GradientFill();
        // The figure's fill page: colour, image, transparent, gradient and pattern.
        FillPanelOptions options;
        const int kinds[5] = {1, 4, 0, 3, 2};
        std::copy(kinds, kinds + 5, options.page.radioKinds);
        CPropertyPage page{QStringLiteral("test")};
        auto* panel = new CFillStylePanel(&fill, options, &page);
        page.resize(panel->size());
        page.show();
        // Comparing with an empty list, rather than counting, makes a failure print the captions
        // that are cut.
        EXPECT_EQ(cuttexts::CutTexts(page), QStringList());
    }
    QApplication::setFont(before);
}

} // namespace

// Walks gradient, colour, pattern and back to gradient, checking after each switch which field of
// the fill the two colour buttons stand for.
TEST(FillStylePanel, EachModeKeepsItsColoursAndThePatternSwapsThem)
{
    TEXT_FILL fill = GradientFill();
    Host host(&fill);
    CFillStylePanel& panel = *host.panel;
    EXPECT_EQ(panel.CurrentCell(), 9); // kind 11 with 0/45/1 at any angle
    EXPECT_EQ(panel.FaceButton()->GetColor(), RGB(255, 0, 0));
    QTest::mouseClick(panel.Radio(0), Qt::LeftButton);
    EXPECT_EQ(fill.kind, 1);
    EXPECT_EQ(panel.FaceButton()->GetColor(), RGB(1, 1, 1));
    QTest::mouseClick(panel.Radio(3), Qt::LeftButton);
    EXPECT_EQ(fill.kind, 2);
    EXPECT_EQ(panel.FaceButton()->GetColor(), RGB(2, 2, 2)); // the pattern's face is the back colour
    EXPECT_EQ(panel.SecondButton()->GetColor(), RGB(1, 1, 1));
    panel.PatternBox()->setCurrentIndex(4);
    EXPECT_EQ(fill.hatchKind, 4);
    QTest::mouseClick(panel.Radio(2), Qt::LeftButton);
    EXPECT_EQ(fill.kind, 3);
    EXPECT_EQ(panel.FaceButton()->GetColor(), RGB(255, 0, 0));
    // The second button stands for the last stop, blue, and not for the middle one, green.
    EXPECT_EQ(panel.SecondButton()->GetColor(), RGB(0, 0, 255));
    // The gradient's red on the face button must not have leaked into the plain colour on the way.
    EXPECT_EQ(fill.color, RGB(1, 1, 1));
}

TEST(FillStylePanel, AStyleClickWritesTheStyleButNoStopsAndASampleKeepsTheRepeat)
{
    TEXT_FILL fill = GradientFill();
    Host host(&fill);
    CFillStylePanel& panel = *host.panel;
    // The panel opens scrolled to row 1, where the current cell 9 lies, so cell 4 could not be
    // clicked without this.
    panel.StyleScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum); // row 0 into view
    const QRect cell4 = panel.CellRect(4);
    QTest::mouseClick(&panel, Qt::LeftButton, {}, cell4.center());
    EXPECT_EQ(panel.CurrentCell(), 4);
    EXPECT_EQ(fill.gradShape, 6);
    EXPECT_EQ(fill.gradAngle, 180.0);
    EXPECT_EQ(fill.gradExParam[1], 10);
    EXPECT_EQ(fill.gradExParam[2], 50);
    // From here to the second colour: the stops are still those of the starting fill, as a style
    // click changes only shape, angle and parameters.
    EXPECT_EQ(fill.gradColorNum, 3);
    EXPECT_EQ(fill.gradColorPos[1], 40);
    EXPECT_EQ(fill.gradColorTbl[1], RGB(0, 255, 0));
    EXPECT_TRUE(panel.CellRect(16).isEmpty());
    // Where cells 16 and 17 would be, below cells 4 and 5, a click changes nothing.
    panel.StyleScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    const TEXT_FILL before = fill;
    // Six cells make a row, so the distance from cell 0 to cell 6 is one row step.
    const int rows = panel.CellRect(6).top() - panel.CellRect(0).top();
    // Two rows below cell 4 is 4 + 2 * 6 = 16, and below cell 5 it is 17. With the grid scrolled
    // down by one row, that spot is in the second visible row, so the click does land inside the
    // grid.
    for (int empty : {4, 5})
        QTest::mouseClick(&panel, Qt::LeftButton, {}, panel.CellRect(empty).center() + QPoint(0, 2 * rows));
    EXPECT_EQ(std::memcmp(&fill, &before, sizeof fill), 0);
    EXPECT_EQ(panel.CurrentCell(), 4);

    // The opposite case to the style click: a sample replaces the stops, here with eight, and
    // leaves shape and repeat count alone.
    QTest::mouseClick(panel.SampleButton(8), Qt::LeftButton);
    EXPECT_EQ(panel.SelectedSample(), 8);
    EXPECT_EQ(fill.gradColorNum, 8);
    EXPECT_EQ(fill.gradColorPos[1], 14);
    EXPECT_EQ(fill.gradRepeatCount, 3);
    EXPECT_EQ(fill.gradShape, 6);
    EXPECT_EQ(panel.SampleButton(8)->m_nSelected, 1);
}

TEST(FillStylePanel, RepeatCountsOutside1To10AreNotTakenAndTheEditShowsTheCountInForce)
{
    TEXT_FILL fill = GradientFill();
    Host host(&fill);
    QLineEdit* edit = host.panel->RepeatEdit();
    // One below the range, one above it, no number, and a negative number. Each setText is
    // answered at once, so the edit already shows 3 again when it is read.
    for (const char* typed : {"0", "11", "x", "-2"}) {
        edit->setText(QString::fromLatin1(typed));
        EXPECT_EQ(fill.gradRepeatCount, 3) << typed;
        EXPECT_EQ(edit->text(), QStringLiteral("3")) << typed;
    }
    // Typed key by key: "1" is taken, "12" gives it back.
    edit->selectAll();
    // The old text is selected, so the first key replaces the 3 instead of being added to it.
    QTest::keyClicks(edit, QStringLiteral("12"));
    EXPECT_EQ(fill.gradRepeatCount, 1);
    EXPECT_EQ(edit->text(), QStringLiteral("1"));
    // An emptied edit waits for the typing to end.
    edit->clear();
    EXPECT_EQ(edit->text(), QString());
    // Emitted by hand in place of Enter or a loss of focus; the empty edit then gets back the
    // count in force, 1.
    emit edit->editingFinished();
    EXPECT_EQ(edit->text(), QStringLiteral("1"));
    // The arrows step from the typed count.
    edit->setText(QStringLiteral("7"));
    EXPECT_EQ(fill.gradRepeatCount, 7);
    // The step starts from 7, the count just typed, so typing and arrows share one value; both the
    // fill and the edit must follow to 8.
    host.panel->RepeatSpin()->Step(1);
    EXPECT_EQ(fill.gradRepeatCount, 8);
    EXPECT_EQ(edit->text(), QStringLiteral("8"));
}

// CellFills() is a running total of cells painted, so the test compares it before and after each
// render.
TEST(FillStylePanel, AFramesOnlyRepaintDrawsNoCell)
{
    TEXT_FILL fill = GradientFill();
    Host host(&fill);
    CFillStylePanel& panel = *host.panel;
    panel.StyleScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    QImage target(panel.size(), QImage::Format_RGB32);
    panel.render(&target);
    const int full = panel.CellFills();
    // At least one whole row of six must have been painted, or the comparisons below would prove
    // nothing.
    EXPECT_GE(full, 6);
    const QRect cell = panel.CellRect(0);
    // A band three pixels wide around cell 0 without the cell itself. Rows are 55 apart and cells
    // 51 high, which leaves 4 pixels between them, so the band stays clear of the row below.
    const QRegion ring = QRegion(cell.adjusted(-3, -3, 3, 3)) - QRegion(cell);
    panel.render(&target, QPoint(), ring);
    EXPECT_EQ(panel.CellFills(), full);
    panel.render(&target, QPoint(), QRegion(cell));
    // Exactly one more: repainting the area of one cell must not draw its neighbours.
    EXPECT_EQ(panel.CellFills(), full + 1);
}

TEST(FillStylePanel, LayoutStyleGridKeepsOneRowInALowPanel)
{
    QRect cells[kPresetCount];
    int pitch = 0;
    int height = 0;
    CFillStylePanel::LayoutStyleGrid(310, 20, 10, cells, &pitch, &height);
    // The expected rectangle is moved to the cell's own top, so only the left edge of 10 and the
    // size of 40 by 40 are checked, not the vertical place.
    EXPECT_EQ(cells[0], QRect(10, 0, 40, 40).translated(0, cells[0].top()));
    EXPECT_GE(pitch, 1);
    CFillStylePanel::LayoutStyleGrid(310, 125, 4, cells, &pitch, &height);
    // With six cells to a row, cell 7 is the second cell of the second row.
    EXPECT_EQ(cells[7].left(), 54);
    EXPECT_EQ(pitch, 41);
}

TEST(FillStylePanel, WhileTheSwitchIsOffNothingButTheSwitchShowsOrPaints)
{
    TEXT_FILL fill = GradientFill();
    Host host(&fill);
    CFillStylePanel& panel = *host.panel;
    panel.SetOn(false);
    EXPECT_FALSE(panel.Radio(2)->isVisible());
    EXPECT_FALSE(panel.SampleButton(0)->isVisible());
    EXPECT_FALSE(panel.DetailsButton()->isVisible());
    EXPECT_FALSE(panel.RepeatEdit()->isVisible());
    QImage target(panel.size(), QImage::Format_RGB32);
    // Showing the page may already have painted cells, so the count is taken here and not assumed
    // to be zero.
    const int fills = panel.CellFills();
    panel.render(&target);
    EXPECT_EQ(panel.CellFills(), fills);
    panel.SetOn(true);
    EXPECT_TRUE(panel.Radio(2)->isVisible());
    EXPECT_TRUE(panel.SampleButton(0)->isVisible());
    EXPECT_TRUE(panel.RepeatSpin()->isVisible());
    EXPECT_EQ(fill.kind, 3); // the switch changes no fill
}

TEST(FillStylePanel, TheGridScrollsByWholeRowsAndTheSamplesByOneOrTwoRows)
{
    TEXT_FILL fill = GradientFill();
    Host host(&fill);
    CFillStylePanel& panel = *host.panel;
    // 400 x 110: cells of 51 in two visible rows of 55, a grid of 169; cell 9 sits in row 1.
    EXPECT_EQ(panel.StyleScroll(), 55);
    CScrollBar* style = panel.StyleScrollBar();
    // Where cell 0 lies with the grid unscrolled; every offset below is subtracted from it.
    const int top0 = panel.StylePanelRect().top() + 2;
    // The steps build on one another, each starting where the last one ended. The expected offsets
    // are only 0 and 55, since the grid stops at whole rows.
    const std::pair<QAbstractSlider::SliderAction, int> steps[] = {
        {QAbstractSlider::SliderSingleStepSub, 0}, {QAbstractSlider::SliderPageStepAdd, 55},
        {QAbstractSlider::SliderToMinimum, 0},     {QAbstractSlider::SliderSingleStepAdd, 55},
        {QAbstractSlider::SliderToMaximum, 55},    {QAbstractSlider::SliderPageStepAdd, 55},
    };
    for (const auto& [action, offset] : steps) {
        style->triggerAction(action);
        EXPECT_EQ(panel.StyleScroll(), offset) << action;
        EXPECT_EQ(panel.CellRect(0).top(), top0 - offset) << action;
    }
    // The bar keeps its raw position while the grid rounds down to a row: 59 / 55 gives row 1,
    // hence the offset of 55 above.
    EXPECT_EQ(style->GetScrollPos(), 59); // the bottom is 169 - 110, shown as row 1

    CScrollBar* samples = panel.SampleScrollBar();
    // 126 samples fill 21 rows of six, and two rows show at a time, so the last first row is 19;
    // 119 / 6 gives the same in whole numbers.
    EXPECT_EQ(samples->maximum(), (126 - 7) / 6);
    // A single step moves one row and a page two: 0 to 1, 3, back to 1, then 0. The repeated steps
    // at either end check that the position stays within 0 to 19.
    const std::pair<QAbstractSlider::SliderAction, int> rows[] = {
        {QAbstractSlider::SliderSingleStepAdd, 1}, {QAbstractSlider::SliderPageStepAdd, 3},
        {QAbstractSlider::SliderPageStepSub, 1},   {QAbstractSlider::SliderSingleStepSub, 0},
        {QAbstractSlider::SliderSingleStepSub, 0}, {QAbstractSlider::SliderToMaximum, 19},
        {QAbstractSlider::SliderPageStepAdd, 19},
    };
    for (const auto& [action, row] : rows) {
        samples->triggerAction(action);
        EXPECT_EQ(panel.FirstVisibleSample(), 6 * row) << action;
    }
    // The last rows show samples 114 to 125, the last one on the last button.
    EXPECT_TRUE(panel.SampleButton(11)->isVisible());
    // Buttons are reused while scrolling: button 11 with first sample 6 * 19 = 114 stands for
    // sample 125.
    QTest::mouseClick(panel.SampleButton(11), Qt::LeftButton);
    EXPECT_EQ(panel.SelectedSample(), 125);
}

TEST(FillStylePanel, TheRepeatUpDownRunsFrom1To10)
{
    TEXT_FILL fill = GradientFill();
    Host host(&fill);
    CSpinButtonCtrl* spin = host.panel->RepeatSpin();
    EXPECT_EQ(spin->GetLower(), 1);
    EXPECT_EQ(spin->GetUpper(), 10);
    QTest::mouseClick(spin->UpButton(), Qt::LeftButton);
    // Up from the fixture's count of 3.
    EXPECT_EQ(fill.gradRepeatCount, 4);
    // Twelve steps from 4 would reach 16, so the count must have stopped at the upper bound.
    for (int i = 0; i < 12; ++i)
        spin->Step(1);
    EXPECT_EQ(fill.gradRepeatCount, 10);
}

TEST(FillStylePanel, DetailsOpensTheSettingsWithTheFillAndOkBringsTheirGradientBack)
{
    TEXT_FILL fill = GradientFill();
    Host host(&fill);
    CFillStylePanel& panel = *host.panel;
    const int cell = panel.CurrentCell();

    // Cancel: nothing changes.
    const TEXT_FILL before = fill;
    // The slider is moved before cancelling, so the test shows that a changed gradient is dropped
    // and not merely that an untouched one stays.
    OnceTheSettingsOpen([](CGradSetDialog& dialog) {
        dialog.Slider(3)->setValue(80);
        dialog.reject();
    });
    QTest::mouseClick(panel.DetailsButton(), Qt::LeftButton);
    EXPECT_EQ(std::memcmp(&fill, &before, sizeof fill), 0);

    // OK after a slider move and a new stop: the dialog's gradient, the repeat count kept.
    GRADIENT_STYLE opened{};
    GRADIENT_STYLE closed{};
    // The captured locals are filled in while the click below is still waiting for the dialog, and
    // are read after it returns.
    OnceTheSettingsOpen([&](CGradSetDialog& dialog) {
        opened = dialog.m_style;
        dialog.Slider(3)->setValue(80);
        CGradColorDlg* bar = dialog.StopBar();
        // Position 70 is free, between the stops at 40 and 100, so the click adds a stop. The old
        // last stop moves to index 3 and keeps its position of 100.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->XOfPosition(70), bar->BarRect().center().y()));
        // Taken after both edits and before OK, while the dialog is still there to be read.
        closed = dialog.m_style;
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    QTest::mouseClick(panel.DetailsButton(), Qt::LeftButton);
    EXPECT_EQ(opened.kind, 11);
    EXPECT_EQ(opened.stopCount, 3);
    EXPECT_EQ(opened.colors[1], RGB(0, 255, 0));
    EXPECT_EQ(closed.stopCount, 4);
    EXPECT_EQ(StopPositions(fill), std::vector<int>(closed.positions, closed.positions + 4));
    EXPECT_EQ(fill.gradColorPos[3], 100);
    EXPECT_EQ(fill.gradExParam[0], closed.flags);
    EXPECT_EQ(fill.gradExParam[1], closed.paramA);
    // Makes sure that the slider really changed the parameter; otherwise the comparisons with the
    // closing style could pass on an unchanged gradient.
    EXPECT_NE(closed.paramA, opened.paramA);
    EXPECT_EQ(fill.gradRepeatCount, 3);
    EXPECT_EQ(panel.CurrentCell(), cell); // not searched again
    // The edited stops match no sample, so none stays selected.
    EXPECT_EQ(panel.SelectedSample(), -1);

    // A gradient in a sample's colours selects that sample and scrolls the samples to its row.
    OnceTheSettingsOpen([](CGradSetDialog& dialog) {
        // Writes the style directly, past the controls; accept() then hands it to the panel like
        // an edited one.
        dialog.m_style.stopCount = 2;
        dialog.m_style.positions[1] = 100;
        dialog.m_style.colors[0] = RGB(0x53, 0xDD, 0xFF);
        dialog.m_style.colors[1] = RGB(0xBB, 0xFF, 0xA4);
        dialog.accept();
    });
    QTest::mouseClick(panel.DetailsButton(), Qt::LeftButton);
    // 64 is 6 * 10 + 4: the samples scroll to row 10, which starts at sample 60, and the fifth
    // button, index 4, shows as selected.
    EXPECT_EQ(panel.SelectedSample(), 64);
    EXPECT_EQ(panel.FirstVisibleSample(), 60);
    EXPECT_EQ(panel.SampleScrollBar()->GetScrollPos(), 10);
    EXPECT_EQ(panel.SampleButton(4)->m_nSelected, 1);
    EXPECT_EQ(panel.FaceButton()->GetColor(), RGB(0x53, 0xDD, 0xFF));
    EXPECT_EQ(panel.SecondButton()->GetColor(), RGB(0xBB, 0xFF, 0xA4));
}

TEST(FillStylePanel, TheImageButtonTakesTheChosenPictureAndAPortraitOneHasWhiteBars)
{
    TEXT_FILL fill = GradientFill();
    fill.kind = 4;
    Host host(&fill);
    CFillStylePanel& panel = *host.panel;
    // Nothing chosen: no picture, the frame in the button face.
    QTest::mouseClick(panel.ImageButton(), Qt::LeftButton);
    EXPECT_EQ(panel.ImageItem(), nullptr);

    int asked = -1;
    // Stands in for the picture chooser and has to live until the click below is done. It gives
    // the new item to the panel through the out pointer, and returning true reports that a picture
    // was chosen.
    DialogOpeners::ScopedImageChooserOpener chooser([&](QWidget*, int content, CKxImageItem** item) {
        asked = content;
        auto picture = std::make_unique<CKxImageItem>();
        platform::GlobalBlock dib = dibtest::MakeDib(20, 60, 24, [](int, int) { return 0xFF0000u; });
        EXPECT_TRUE(picture->SetDib(dib.get(), nullptr));
        // The picture now holds the memory block, so the local holder gives it up; otherwise it
        // would free the block at the end of this function.
        dib.release();
        *item = picture.release();
        return true;
    });
    int notices = 0;
    // Connected only after the first click, so the single notice counted comes from the chosen
    // picture.
    QObject::connect(&panel, &CFillStylePanel::changed, [&] { ++notices; });
    QTest::mouseClick(panel.ImageButton(), Qt::LeftButton);
    EXPECT_EQ(asked, 1); // the background pictures
    ASSERT_NE(panel.ImageItem(), nullptr);
    EXPECT_EQ(panel.ImageItem()->m_useCount, 1);
    EXPECT_EQ(notices, 1);

    // Converted to a format without alpha, so that each pixel can be compared with an opaque qRgb
    // value.
    const QImage shown = panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect frame = panel.ImageFrameRect();
    const int y = frame.center().y();
    EXPECT_EQ(shown.pixel(frame.center()), qRgb(255, 0, 0));
    // The picture is 20 by 60, so fitting it to the frame's height leaves bars at the left and
    // right. The points lie three pixels in to miss the frame's edge.
    EXPECT_EQ(shown.pixel(frame.left() + 3, y), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(frame.right() - 3, y), qRgb(255, 255, 255));
    // Red close to the top edge shows that the picture fills the full height, with no bar above
    // it.
    EXPECT_EQ(shown.pixel(frame.center().x(), frame.top() + 2), qRgb(255, 0, 0));
}

TEST(FillStylePanel, ADamagedStopCountShowsSafelyAndGoesBackWithinTwoToEight)
{
    // One count below the smallest allowed and two above the largest, the last being the highest a
    // WORD can hold.
    for (const WORD count : {WORD{0}, WORD{12}, WORD{0xFFFF}}) {
        TEXT_FILL fill = GradientFill();
        fill.gradColorNum = count;
        Host host(&fill);
        CFillStylePanel& panel = *host.panel;
        (void)panel.grab();
        // Leaving gradient mode and coming back makes the panel take up the damaged stops again
        // before the dialog gets them.
        QTest::mouseClick(panel.Radio(0), Qt::LeftButton);
        QTest::mouseClick(panel.Radio(2), Qt::LeftButton);
        // Accepted without any edit, so the count checked below comes from the panel and the
        // dialog alone and not from a user's change.
        OnceTheSettingsOpen([](CGradSetDialog& dialog) { dialog.accept(); });
        QTest::mouseClick(panel.DetailsButton(), Qt::LeftButton);
        EXPECT_GE(fill.gradColorNum, 2) << count;
        EXPECT_LE(fill.gradColorNum, 8) << count;
    }
}
