// The background and display-items pages: the fill kinds, the transparency, the repeat box, and the
// placement of the day notes with the mouse.
#include "calendar/dialogs/SheetTestSupport.h"

#include "calendar/dialogs/CalendarOption.h"
#include "calendar/dialogs/CalendarPaintPage.h"
#include "calendar/dialogs/CalendarPreview.h"
#include "parts/KxImageItem.h"
#include "ui/ColorButton.h"
#include "ui/FillModeComboBox.h"
#include "ui/FillStylePanel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

namespace {

// Fixture for the background and display-items pages. Each test passes its own starting values to
// Open and then works on the sheet's working part through the two pages.
class PagePartTest : public SheetTest
{
protected:
    // Unlike the fixture of the format and text pages, this one opens an existing calendar by
    // default and turns to the wanted page in each case. That page must be the active one, because
    // isVisible is false for any control on a hidden page.
    void Open(int page, const std::function<void(CKxCalendarParts&)>& setup, bool newCalendar = false)
    {
        sheet = std::make_unique<CCalendarSheet>(QStringLiteral("カレンダー"));
        sheet->m_bNewCalendar = newCalendar ? 1 : 0;
        // Setup runs before show, so the page meets these values when it opens.
        setup(sheet->WorkingPart());
        sheet->show();
        Process();
        ASSERT_TRUE(sheet->SetActivePage(page));
        Process();
    }
    CKxCalendarParts& Part() { return sheet->WorkingPart(); }
    CCalendarPaintPage& Paint() { return sheet->PaintPage(); }
    CCalendarOption& Option() { return sheet->OptionPage(); }

    std::unique_ptr<CCalendarSheet> sheet;
};

} // namespace

// Builds the page alone, without a sheet, and checks how a stored fill becomes the page's own
// values.
TEST_F(PagePartTest, EveryFillKindOpensOnItsRadio)
{
    struct Case
    {
        int kind;
        int radio;
    };
    // Kinds 0 to 4 have a radio each. Kind 7 has none and falls back to the plain colour radio, so
    // an unknown value still leaves one choice marked.
    const Case cases[] = {{0, CCalendarPaintPage::kTransparentRadio}, {1, CCalendarPaintPage::kColorRadio},
                          {2, CCalendarPaintPage::kPatternRadio},     {3, CCalendarPaintPage::kGradientRadio},
                          {4, CCalendarPaintPage::kImageRadio},       {7, CCalendarPaintPage::kColorRadio}};
    for (const Case& c : cases) {
        CCalendarPaintPage page;
        FILL_STYLE fill{};
        fill.kind = c.kind;
        // The page holds whole numbers cut toward zero: 45.7 becomes 45, 30.9 becomes 30 and -0.5
        // becomes 0. Rounding to nearest would give 46 and 31, and rounding down would give -1 for
        // the last.
        fill.gradientAngle = 45.7;
        fill.gradientCenter = DPoint{30.9, -0.5};
        fill.stopCount = 2;
        fill.stopPositions[1] = 100;
        page.InitFromFill(fill, nullptr, 2);
        EXPECT_EQ(page.KindRadio(), c.radio) << c.kind;
        EXPECT_DOUBLE_EQ(page.PageFill().gradAngle, 45.0);
        EXPECT_DOUBLE_EQ(page.PageFill().gradOffsetX, 30.0);
        EXPECT_DOUBLE_EQ(page.PageFill().gradOffsetY, 0.0);
    }
}

// A round trip: the pattern is shown and written back with no edit between, so any difference in
// the record would come from the page itself.
TEST_F(PagePartTest, APatternOpensWithItsHatchAndBothColours)
{
    Open(CCalendarSheet::kPaintPage, [](CKxCalendarParts& part) {
        part.m_fill.kind = 2;
        part.m_fill.hatchKind = 3;
        part.m_fill.color = RGB(10, 20, 30);
        part.m_fill.hatchColor = RGB(200, 100, 0);
    });
    CFillStylePanel* panel = Paint().Panel();
    EXPECT_EQ(Paint().KindRadio(), CCalendarPaintPage::kPatternRadio);
    EXPECT_EQ(panel->PatternBox()->currentIndex(), 3);
    EXPECT_TRUE(panel->FaceButton()->isVisible());
    EXPECT_TRUE(panel->SecondButton()->isVisible());
    Paint().WriteToPart();
    EXPECT_EQ(Part().m_fill.color, RGB(10, 20, 30));
    EXPECT_EQ(Part().m_fill.hatchColor, RGB(200, 100, 0));
    EXPECT_EQ(Part().m_fill.hatchKind, 3);
}

// The slider moves in steps of ten percent, so 50 stands at 5 and slider value 3 stores 30.
TEST_F(PagePartTest, TransparentKeepsColoursAndTheSliderSetsThePercent)
{
    Open(CCalendarSheet::kPaintPage, [](CKxCalendarParts& part) {
        part.m_fill.kind = 1;
        part.m_fill.color = RGB(1, 2, 3);
        part.SetTransparency(50);
    });
    EXPECT_EQ(Paint().TransparencySlider()->value(), 5);
    // Choosing transparent changes only the kind on writing. The colour stays in the record and is
    // there again if the user returns to a plain fill.
    Click(Paint().Panel()->Radio(4));
    Paint().WriteToPart();
    EXPECT_EQ(Part().m_fill.kind, 0);
    EXPECT_EQ(Part().m_fill.color, RGB(1, 2, 3));

    // The slider writes to the part at once; no WriteToPart is needed. Rendering the preview
    // afterwards must not disturb the 30.
    Paint().TransparencySlider()->setValue(3);
    EXPECT_EQ(Part().GetTransparency(), 30);
    const QImage preview = Paint().Preview()->Render();
    EXPECT_EQ(Part().GetTransparency(), 30);
    EXPECT_FALSE(preview.isNull());
}

TEST_F(PagePartTest, ImageKindNeedsAPictureAndAChosenOneIsTaken)
{
    Open(CCalendarSheet::kPaintPage, [](CKxCalendarParts& part) { part.m_fill.kind = 1; });
    // The tests on notices compare with a count taken just before the action, so they hold even if
    // one click reports more than one change.
    const int before = sheet->ChangeNotices();
    Click(Paint().Panel()->Radio(1));
    EXPECT_GT(sheet->ChangeNotices(), before);
    EXPECT_TRUE(Paint().PasteRadio(0)->isVisibleTo(&Paint()));
    // The image kind is chosen but no picture is there, so the page refuses to be left. The same
    // page change succeeds further down once a picture has been picked.
    EXPECT_FALSE(sheet->SetActivePage(CCalendarSheet::kOptionPage));
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), QStringLiteral("塗り潰しに使うイラストの指定がありません。"));

    // Answers the image button without opening a dialog. The new item goes out through the pointer
    // argument, the test keeps no pointer to it, and true reports that a picture was picked.
    DialogOpeners::ScopedImageChooserOpener chooser([](QWidget*, int, CKxImageItem** item) {
        *item = new CKxImageItem;
        return true;
    });
    const int chosen = sheet->ChangeNotices();
    QTest::mouseClick(Paint().Panel()->ImageButton(), Qt::LeftButton);
    EXPECT_NE(Part().GetImageItem(), nullptr);
    EXPECT_GT(sheet->ChangeNotices(), chosen);
    // The paste choice and the fill kind are compared after the page has been left, by which time
    // both must have reached the part.
    Click(Paint().PasteRadio(2));
    EXPECT_TRUE(sheet->SetActivePage(CCalendarSheet::kOptionPage));
    EXPECT_EQ(Part().m_fill.kind, 4);
    EXPECT_EQ(Part().m_nImageType, 2);
}

TEST_F(PagePartTest, TheRepeatBoxTakesOneToTen)
{
    // A gradient with two stops, the first at 0 and the second at 100, repeated twice. The 2
    // differs from the 4 typed below, so the edit is seen to take effect.
    Open(CCalendarSheet::kPaintPage, [](CKxCalendarParts& part) {
        part.m_fill.kind = 3;
        part.m_fill.stopCount = 2;
        part.m_fill.stopPositions[1] = 100;
        part.m_fill.repeatCount = 2;
    });
    QLineEdit* repeat = Paint().Panel()->RepeatEdit();
    repeat->selectAll();
    QTest::keyClicks(repeat, QStringLiteral("4"));
    EXPECT_EQ(Paint().PageFill().gradRepeatCount, 4);
    // A value out of range, as a paste brings it, puts the previous one back.
    repeat->setText(QStringLiteral("12"));
    EXPECT_EQ(repeat->text(), QStringLiteral("4"));
    EXPECT_EQ(Paint().PageFill().gradRepeatCount, 4);
    Paint().WriteToPart();
    EXPECT_EQ(Part().m_fill.repeatCount, 4);
}

TEST_F(PagePartTest, AutomaticLayoutOffPlacesTheNotesAtTheirDefaults)
{
    Open(CCalendarSheet::kOptionPage, [](CKxCalendarParts& part) {
        part.m_style2.autoLayout = 1;
        part.m_style3.itemVertical[1] = 1;
        // A box that cannot be mistaken for the default, so the numbers below prove that the
        // switch replaced it.
        part.m_style2.oldCalendarRect = CALENDAR_BOX{0, 0, 10, 10};
    });
    Click(Option().Check(1659));
    EXPECT_EQ(Part().m_style2.autoLayout, 0);
    EXPECT_EQ(Part().m_style3.itemVertical[1], 0);
    // A reference into the working part, not a copy, so the checks after the next click see the
    // changed box.
    const CALENDAR_BOX& old = Part().m_style2.oldCalendarRect;
    EXPECT_EQ(old.left, 100);
    EXPECT_EQ(old.top, 640);
    EXPECT_EQ(old.right, 500);
    EXPECT_EQ(old.bottom, 710);
    EXPECT_EQ(Part().m_style6.moonImageRect.left, 330);

    // The vertical switch turns the box about its top-left corner.
    Click(Option().Check(1011));
    EXPECT_EQ(old.right, 170);
    EXPECT_EQ(old.bottom, 1040);
}

// Works on the sample with real mouse events. The moon picture is selected first and then resized
// by its corner; the six-day note is grabbed and moved in a single drag.
TEST_F(PagePartTest, NotesAreMovedAndTheMoonPictureResizedInProportion)
{
    Open(CCalendarSheet::kOptionPage, [](CKxCalendarParts& part) {
        part.m_style2.autoLayout = 0;
        part.m_style.showRokuyou = 1;
        part.m_style6.showMoonAge = 1;
        part.m_style6.showMoonImage = 1;
    });
    const RECT cell = Option().DayCell();
    QWidget* sample = Option().Sample();
    const RECT moon = Option().GetItemRect(cell, CCalendarOption::kMoonPicture);
    // A press and release at the centre selects without moving. The selection has to come first,
    // since the following press on the corner is meant for the frame of the selected item.
    const QPoint inside((moon.left + moon.right) / 2, (moon.top + moon.bottom) / 2);
    QTest::mousePress(sample, Qt::LeftButton, {}, inside);
    QTest::mouseRelease(sample, Qt::LeftButton, {}, inside);
    ASSERT_EQ(Option().SelectedItem(), CCalendarOption::kMoonPicture);

    const QPoint corner(moon.right, moon.bottom);
    QTest::mousePress(sample, Qt::LeftButton, {}, corner);
    // The move is built by hand so that it reports the left button as held, while its own button
    // is NoButton as Qt expects for moves. sendEvent delivers it before the release that follows.
    QMouseEvent move(QEvent::MouseMove, QPointF(corner + QPoint(40, 10)),
                     QPointF(sample->mapToGlobal(corner + QPoint(40, 10))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(sample, &move);
    QTest::mouseRelease(sample, Qt::LeftButton, {}, corner + QPoint(40, 10));
    const RECT grown = Option().SelectionFrame();
    // The drag goes 40 across and 10 down, yet both sides grow by 10, the smaller of the two,
    // which keeps the picture from being stretched.
    EXPECT_EQ(grown.right - grown.left, moon.right - moon.left + 10);
    EXPECT_EQ(grown.bottom - grown.top, moon.bottom - moon.top + 10);

    // A move of the six-day note, then switching it off drops the selection.
    const RECT rokuyou = Option().GetItemRect(cell, 2);
    const QPoint grab((rokuyou.left + rokuyou.right) / 2, (rokuyou.top + rokuyou.bottom) / 2);
    QTest::mousePress(sample, Qt::LeftButton, {}, grab);
    QMouseEvent drag(QEvent::MouseMove, QPointF(grab + QPoint(-20, 5)),
                     QPointF(sample->mapToGlobal(grab + QPoint(-20, 5))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(sample, &drag);
    QTest::mouseRelease(sample, Qt::LeftButton, {}, grab + QPoint(-20, 5));
    ASSERT_EQ(Option().SelectedItem(), 2);
    const RECT moved = Option().GetItemRect(cell, 2);
    // The note follows the drag of -20 and 5, with one pixel of difference allowed on each axis.
    EXPECT_NEAR(moved.left, rokuyou.left - 20, 1);
    EXPECT_NEAR(moved.top, rokuyou.top + 5, 1);
    Click(Option().Check(1015));
    EXPECT_EQ(Option().SelectedItem(), -1);
}

// The list layouts have no day cell to arrange, so the controls for it are hidden, but the sample
// must still render to a picture.
TEST_F(PagePartTest, ListLayoutsHideThePlacementControls)
{
    Open(CCalendarSheet::kOptionPage, [](CKxCalendarParts& part) { part.m_style.layout = 2; });
    EXPECT_FALSE(Option().Check(1659)->isVisible());
    EXPECT_FALSE(Option().Check(1811)->isVisible());
    EXPECT_FALSE(Option().PlacementGroup()->isVisible());
    EXPECT_FALSE(Option().Check(1032)->isVisible());
    const QImage sample = Option().RenderSample();
    EXPECT_FALSE(sample.isNull());
}
