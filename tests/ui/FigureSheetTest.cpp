// The figure sheet and its pages, driven through their widgets.
#include "document/PondrelDoc.h"
#include "model/KxEventDefine.h"
#include "model/KxPartsContainer.h"
#include "parts/KxFigParts.h"
#include "parts/KxImageItem.h"
#include "render/Screen.h"
#include "records/DefaultAttributes.h"
#include "ui/ColorButton.h"
#include "ui/DialogOpeners.h"
#include "ui/FigurePreviewFrame.h"
#include "ui/FigureSheet.h"
#include "ui/FillImageOpeners.h"
#include "ui/FillStylePanel.h"
#include "ui/GradButton.h"
#include "ui/PenStyleComboBox.h"
#include "ui/ScrollBar.h"
#include "ui/SpinButtonCtrl.h"
#include "support/WindowMouse.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Counts the undo points that an edit asks for, so a test can tell one point for the whole
// selection from one for each part.
class UndoCounter : public CKxEventDefine
{
public:
    void RecordUndo() override { ++undoPoints; }
    int undoPoints = 0;
};

// Stores two opposite corners, in tenths of a millimetre. RecalcRotated comes after them, so that
// what it works out belongs to the new corners.
void SetBox(CKxFigParts& part, double l, double t, double r, double b)
{
    const DPoint corners[2] = {{l, t}, {r, b}};
    part.SetStoredPoints(corners, 2);
    part.RecalcRotated();
}

// Makes a 40 by 20 mm figure and hands it to the page; callers use the returned pointer but do not
// delete it. The call adds to the selection instead of replacing it, so several calls build a
// selection of several parts.
CKxFigParts* AddFigure(CKxPartsContainer& page, int kind, COLORREF lineColour)
{
    auto* part = new CKxFigParts;
    SetBox(*part, 0, 0, 400, 200);
    part->SetShapeKind(kind);
    // Changes a copy of the part's own line style and writes it back, so the fields not named here
    // keep their values. The width 5 is 0.5 mm.
    LINE_STYLE line = part->GetLineStyle();
    line.kind = 1;
    line.width = 5;
    line.color = lineColour;
    part->SetAttribute(KXATTR_LINE, &line, nullptr);
    page.AddPart(part);
    page.Select(part, false);
    return part;
}

// Drives a sheet directly, without parts behind it: a test puts values into the sheet's members,
// calls Open and works on the pages.
class FigureSheetTest : public ::testing::Test
{
protected:
    void Open(int typeMask)
    {
        // Overwrites the line kind and width that a test may have set before, so a test that wants
        // another line has to change it after Open.
        sheet.m_line.kind = 1;
        sheet.m_line.width = 5;
        if (sheet.m_shape.vertexCount == 0)
            sheet.m_shape.vertexCount = 5;
        // The mask decides which pages exist, so it has to be set before they are added, and they
        // are added before the sheet is shown. A mask of 0 opens the sheet as used for the
        // defaults.
        sheet.m_nTypeMask = typeMask;
        sheet.AddPagesForMask(false, false);
        sheet.show();
    }
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    std::vector<QString> messages;
    DialogOpeners::ScopedMessageOpener record{
        [this](QWidget*, const QString& text) { messages.push_back(text); }};
    CFigureSheet sheet;
};

} // namespace

// Parts that differ in colour and shape get one new width. Fields left alone must not be written
// back, or they would overwrite what each part had.
TEST(FigureSheetRoad, WidthTypedOnceReachesEveryPartAndNothingElseChanges)
{
    CKxPartsContainer page;
    CKxFigParts* a = AddFigure(page, KXFIG_RECTANGLE, 0x0000FF);
    CKxFigParts* b = AddFigure(page, KXFIG_RECTANGLE, 0x00FF00);
    CKxFigParts* rounded = AddFigure(page, KXFIG_ROUNDRECT, 0x0000FF);
    SHAPE_STYLE shape = rounded->GetShapeStyle();
    // The page shows lengths with one decimal, so a radius that was read and written back would
    // come out changed. The byte comparison at the end would show that.
    shape.roundness = DPoint{33.33, 20.0};
    rounded->SetAttribute(KXATTR_SHAPE, &shape, nullptr);
    const FILL_STYLE fillA = a->GetFillStyle();
    const SHAPE_STYLE shapeRounded = rounded->GetShapeStyle();
    UndoCounter event;
    std::vector<QString> messages;
    DialogOpeners::ScopedMessageOpener record{
        [&](QWidget*, const QString& text) { messages.push_back(text); }};

    // The last argument runs the sheet in place of a modal loop and returns its result;
    // EditSelection then applies or drops the changes according to it.
    const int result = CFigureSheet::EditSelection(&event, &page, nullptr, nullptr, [](CFigureSheet& sheet) {
        sheet.show();
        EXPECT_EQ(sheet.GetPageCount(), 3);
        // The line colours differ between the parts, so the button shows no colour at all.
        EXPECT_EQ(sheet.m_linePage.ColorButton()->GetColor(), CColorButton::kNoColor);
        sheet.m_linePage.WidthEdit()->clear();
        QTest::keyClicks(sheet.m_linePage.WidthEdit(), QStringLiteral("1.5"));
        QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
        return sheet.result();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    // One undo point covers the three changed parts.
    EXPECT_EQ(event.undoPoints, 1);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(a->GetLineStyle().width, 15.0);
    EXPECT_EQ(b->GetLineStyle().width, 15.0);
    EXPECT_EQ(rounded->GetLineStyle().width, 15.0);
    EXPECT_EQ(a->GetLineStyle().color, 0x0000FFu);
    EXPECT_EQ(b->GetLineStyle().color, 0x00FF00u);
    EXPECT_EQ(std::memcmp(&a->GetFillStyle(), &fillA, sizeof fillA), 0);
    EXPECT_EQ(std::memcmp(&rounded->GetShapeStyle(), &shapeRounded, sizeof shapeRounded), 0);
}

// Cancel must not leave an empty step in the undo history.
TEST(FigureSheetRoad, CancelRecordsNoUndoPoint)
{
    CKxPartsContainer page;
    AddFigure(page, KXFIG_RECTANGLE, 0);
    UndoCounter event;
    const int result = CFigureSheet::EditSelection(&event, &page, nullptr, nullptr, [](CFigureSheet& sheet) {
        sheet.show();
        QTest::mouseClick(sheet.CancelButton(), Qt::LeftButton);
        return sheet.result();
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(event.undoPoints, 0);
}

TEST_F(FigureSheetTest, PagesFollowTheTypeMask)
{
    struct Case
    {
        int mask;
        bool onePart;
        int pages;
    };
    // Adding a type can take pages away: a rectangle alone gets two pages, a line together with a
    // rectangle just one. A mask of 0 gets all three, and so does a single polygon.
    for (const Case& c :
         {Case{FIGTYPE_LINE | FIGTYPE_RECTANGLE, false, 1}, Case{FIGTYPE_LINE | FIGTYPE_ARC, false, 2},
          Case{FIGTYPE_RECTANGLE, false, 2}, Case{0, false, 3}, Case{FIGTYPE_LINE, true, 1},
          Case{FIGTYPE_ELLIPSE, true, 2}, Case{FIGTYPE_POLYGON, true, 3}}) {
        CFigureSheet s;
        s.m_nTypeMask = c.mask;
        s.AddPagesForMask(c.onePart, false);
        EXPECT_EQ(s.GetPageCount(), c.pages) << c.mask << c.onePart;
    }
}

// The text is in millimetres and the stored width in tenths. An empty text is accepted but leaves
// the flag at 0, so the parts keep their own widths.
TEST_F(FigureSheetTest, LinePageWidths)
{
    Open(FIGTYPE_RECTANGLE);
    CFigLinePage& page = sheet.m_linePage;
    struct Case
    {
        const char* text;
        bool accepted;
        int flag;
        double width;
    };
    // 20 is the last value accepted. "0.35" is 3.5 tenths, and the fraction is dropped, giving 3.
    for (const Case& c : {Case{"20", true, 1, 200}, Case{"20.1", false, 0, 0}, Case{"", true, 0, 0},
                          Case{"0.35", true, 1, 3}}) {
        Type(page.WidthEdit(), QString::fromLatin1(c.text));
        messages.clear();
        FIGURE_ATTR_FLAGS flags{};
        LINE_STYLE line{};
        EXPECT_EQ(page.GetValues(flags, line), c.accepted) << c.text;
        EXPECT_EQ(messages.size(), c.accepted ? 0u : 1u) << c.text;
        // After a refusal the flags and the line are not to be used, so the case ends with the
        // message.
        if (!c.accepted) {
            EXPECT_EQ(messages[0], QStringLiteral("太さは 0～20mm の範囲で指定してください"));
            continue;
        }
        EXPECT_EQ(flags.lineWidth, c.flag) << c.text;
        EXPECT_EQ(line.width, c.width) << c.text;
    }
    struct Step
    {
        const char* from;
        int delta;
        const char* to;
    };
    // A step is 0.1 mm and stops at both ends: 0.0 does not go below zero, and 20.0 does not go
    // above the largest width.
    for (const Step& s :
         {Step{"1.5", 1, "1.6"}, Step{"1.5", -1, "1.4"}, Step{"0.0", -1, "0.0"}, Step{"20.0", 1, "20.0"}}) {
        Type(page.WidthEdit(), QString::fromLatin1(s.from));
        page.WidthSpin()->Step(s.delta);
        EXPECT_EQ(page.WidthEdit()->text(), QString::fromLatin1(s.to)) << s.from << s.delta;
    }
}

TEST_F(FigureSheetTest, LineKindNoneHidesTheControlsAndWritesOnlyTheKind)
{
    Open(FIGTYPE_RECTANGLE);
    CFigLinePage& page = sheet.m_linePage;
    // A valid width is typed first, to show that it is left out once the kind is none: only
    // lineKind is flagged, and the colour stays unflagged too.
    Type(page.WidthEdit(), QStringLiteral("2"));
    page.KindBox()->setCurrentIndex(0);
    EXPECT_FALSE(page.WidthEdit()->isVisible());
    EXPECT_FALSE(page.ColorButton()->isVisible());
    FIGURE_ATTR_FLAGS flags{};
    LINE_STYLE line{};
    ASSERT_TRUE(page.GetValues(flags, line));
    EXPECT_EQ(flags.lineKind, 1);
    EXPECT_EQ(line.kind, 0);
    EXPECT_EQ(flags.lineWidth, 0);
    EXPECT_EQ(flags.lineColor, 0);
}

TEST_F(FigureSheetTest, ShapePageRadiiVerticesAndClosedBox)
{
    // The radii are stored in percent of the half sizes and shown in millimetres: 50 % of 200
    // tenths is shown as "10.0". The slider goes up to the half width, so one position is 0.1 mm.
    sheet.m_dHalfWidth = 200;
    sheet.m_dHalfHeight = 100;
    sheet.m_shape.roundness = DPoint{50, 50};
    // Cleared flags mean that the parts differ: neither radio button is chosen and the closed box
    // starts in its mixed state.
    sheet.m_flags.starFlag = 0;
    sheet.m_flags.closed = 0;
    Open(FIGTYPE_ROUNDRECT | FIGTYPE_POLYGON | FIGTYPE_POLYLINE);
    sheet.SetActivePage(2);
    CFigShapePage& page = sheet.m_shapePage;
    EXPECT_EQ(page.Edit(1168)->text(), QStringLiteral("10.0"));
    EXPECT_EQ(page.Slider(1543)->maximum(), 200);

    struct Case
    {
        const char* vertices;
        int star; // radio button to click: 0 polygon, 1 star, -1 none
        const char* ratio;
        bool accepted;
    };
    // From 61 corners on and at 2 the count is refused; 60 is accepted. The ratio may be at most
    // 100, except that a plain polygon ignores it. The cases without a click come first, because a
    // clicked radio button cannot go back to none.
    for (const Case& c :
         {Case{"2", -1, "", false}, Case{"61", -1, "", false}, Case{"5", -1, "101", false},
          Case{"5", 0, "101", true}, Case{"5", 1, "101", false}, Case{"60", 1, "100", true}}) {
        if (c.star >= 0)
            QTest::mouseClick(page.Item<QRadioButton>(1260 + c.star), Qt::LeftButton);
        Type(page.Edit(1121), QString::fromLatin1(c.vertices));
        // The edit may be disabled for the current choice, and a disabled widget takes no keys, so
        // it is enabled by hand before typing.
        page.Edit(1122)->setEnabled(true);
        Type(page.Edit(1122), QString::fromLatin1(c.ratio));
        FIGURE_ATTR_FLAGS flags{};
        SHAPE_STYLE shape{};
        int closed = 0, arc = 0;
        EXPECT_EQ(page.GetValues(flags, shape, &closed, &arc), c.accepted) << c.vertices << c.star << c.ratio;
    }

    // Mixed, then unchecked, then checked; left mixed it is not written.
    EXPECT_EQ(page.ClosedBox()->checkState(), Qt::PartiallyChecked);
    page.ClosedBox()->click();
    EXPECT_EQ(page.ClosedBox()->checkState(), Qt::Unchecked);
    page.ClosedBox()->click();
    EXPECT_EQ(page.ClosedBox()->checkState(), Qt::Checked);
    FIGURE_ATTR_FLAGS flags{};
    SHAPE_STYLE shape{};
    int closed = 0, arc = 0;
    // The table left 60 in this edit; 5 is typed to start from a plain count again.
    Type(page.Edit(1121), QStringLiteral("5"));
    ASSERT_TRUE(page.GetValues(flags, shape, &closed, &arc));
    // Once the box is no longer mixed its flag is set, and the value comes back through the third
    // argument.
    EXPECT_EQ(flags.closed, 1);
    EXPECT_EQ(closed, 1);
}

TEST_F(FigureSheetTest, ShapePageForDefaultsAndTheStarPreview)
{
    FigureAttrMerge fresh;
    fresh.SetAllEqual();
    sheet.m_shape.starFlag = 1;
    sheet.m_shape.vertexCount = 5;
    sheet.m_shape.starRatio = 38;
    Open(0);
    sheet.SetActivePage(2);
    CFigShapePage& page = sheet.m_shapePage;
    // The page for the defaults has no part to take half sizes from, and its radius edit is
    // disabled. The corner count can still be edited, and the closed box starts unchecked instead
    // of mixed.
    EXPECT_FALSE(page.Edit(1168)->isEnabled());
    EXPECT_TRUE(page.Edit(1121)->isEnabled());
    EXPECT_EQ(page.ClosedBox()->checkState(), Qt::Unchecked);
    const QImage image = page.Preview()->Grab();
    // The first point of the star is at the top middle of the inner fifth-margin box.
    const QRect area = QRect(QPoint(0, 0), image.size()).adjusted(1, 1, -1, -1);
    // The star's box keeps a fifth of the area free at each side, and the upper point touches its
    // top edge halfway across.
    const int top = area.top() + area.height() / 5;
    const int x = area.left() + area.width() / 2;
    bool dark = false;
    // Looks one pixel to each side and one row down, as rounding may move the drawn point a
    // little.
    for (int dx = -1; dx <= 1; ++dx)
        dark = dark || qGray(image.pixel(x + dx, top)) < 128 || qGray(image.pixel(x + dx, top + 1)) < 128;
    EXPECT_TRUE(dark);
    // The corner of the same box must stay white; a rectangle drawn instead of the star would
    // darken it.
    EXPECT_EQ(qGray(image.pixel(area.left() + area.width() / 5, top)), 255);
}

TEST_F(FigureSheetTest, FillPageGetValuesPerMode)
{
    struct Case
    {
        const char* name;
        int kind; // -1 mixed
        WORD seen;
        int colour1Flag;
        int stopsFlag;
        int wantKindFlag;
        int wantColour1;
        int wantColour2;
        int wantGradKind;
        int wantStops;
    };
    // With one common kind, the fields that this kind uses are flagged: one colour for solid, two
    // for hatch, and the stops too for a gradient. For mixed kinds the kind itself is not flagged,
    // and a field needs both a kind among those seen that uses it and a value known to be common.
    const Case cases[] = {
        {"transparent", 0, 0, 1, 1, 1, 0, 0, 0, 0},
        {"solid", 1, 0, 1, 1, 1, 1, 0, 0, 0},
        {"hatch", 2, 0, 1, 1, 1, 1, 1, 0, 0},
        {"gradient", 3, 0, 1, 1, 1, 1, 1, 1, 1},
        {"mixed solid and hatch", -1, FIGSEEN_SOLID | FIGSEEN_HATCH, 0, 1, 0, 0, 1, 0, 0},
        {"mixed with gradients", -1, FIGSEEN_SOLID | FIGSEEN_GRADIENT, 1, 0, 0, 1, 1, 1, 0},
        {"mixed solids only", -1, FIGSEEN_SOLID, 1, 1, 0, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CFigureSheet s;
        FIGURE_ATTR_FLAGS flags = s.m_flags;
        flags.fillKind = c.kind >= 0;
        flags.fillKindsSeen = c.seen;
        flags.fillColor1 = c.colour1Flag;
        flags.gradStops = c.stopsFlag;
        FILL_STYLE fill{};
        // A mixed case has no kind to store, so the record gets 0 and the cleared fillKind flag
        // says that it does not count.
        fill.kind = std::max(0, c.kind);
        // Makes a complete gradient of two stops: the first position is 0 from the initialisation
        // and the second is 100.
        fill.stopCount = 2;
        fill.stopPositions[1] = 100;
        s.m_paintPage.SetValues(fill, flags, nullptr, nullptr);
        FIGURE_ATTR_FLAGS out{};
        FILL_STYLE written{};
        ASSERT_TRUE(s.m_paintPage.GetValues(out, written));
        EXPECT_EQ(out.fillKind, c.wantKindFlag) << c.name;
        EXPECT_EQ(out.fillColor1, c.wantColour1) << c.name;
        EXPECT_EQ(out.fillColor2, c.wantColour2) << c.name;
        EXPECT_EQ(out.gradKind, c.wantGradKind) << c.name;
        EXPECT_EQ(out.gradStops, c.wantStops) << c.name;
    }
}

// Going from mixed kinds to a gradient builds the two stops from the two colours. If the second
// colour differs between the parts there is nothing to build from, and the stops are left
// unflagged.
TEST_F(FigureSheetTest, MixedToGradientStartsTwoStopsOnlyWithBothColoursKnown)
{
    for (int colour2Flag : {1, 0}) {
        CFigureSheet s;
        s.m_nTypeMask = FIGTYPE_RECTANGLE;
        s.m_flags.fillKind = 0;
        s.m_flags.gradStops = 0;
        s.m_flags.fillColor2 = colour2Flag;
        s.m_flags.fillKindsSeen = FIGSEEN_SOLID | FIGSEEN_HATCH;
        s.m_fill.color = 0x0000FF;
        s.m_fill.hatchColor = 0xFF0000;
        s.AddPagesForMask(false, false);
        s.show();
        s.SetActivePage(1);
        CFillStylePanel* panel = s.m_paintPage.Panel();
        ASSERT_NE(panel, nullptr);
        // -1 is the mixed mode; it shows that no radio button was chosen before the click.
        EXPECT_EQ(s.m_paintPage.FillMode(), -1);
        QTest::mouseClick(panel->Radio(3), Qt::LeftButton);
        FIGURE_ATTR_FLAGS out{};
        FILL_STYLE fill{};
        s.m_paintPage.GetValues(out, fill);
        // The flag of the second colour is the answer expected for the stops in both rounds.
        EXPECT_EQ(out.gradStops, colour2Flag) << colour2Flag;
        if (colour2Flag) {
            EXPECT_EQ(fill.stopCount, 2);
            EXPECT_EQ(fill.stopColors[0], 0x0000FFu);
            EXPECT_EQ(fill.stopColors[1], 0xFF0000u);
        }
    }
}

TEST_F(FigureSheetTest, SamplesScrollToTheLastRows)
{
    sheet.m_fill.kind = 3;
    Open(FIGTYPE_RECTANGLE);
    sheet.SetActivePage(1);
    CFillStylePanel* panel = sheet.m_paintPage.Panel();
    ASSERT_NE(panel, nullptr);
    // One scroll step moves a row of six samples. At the end, 19 * 6 = 114 is the first one shown,
    // and the twelve buttons reach up to 114 + 11 = 125.
    EXPECT_EQ(panel->SampleScrollBar()->maximum(), 19);
    panel->SampleScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(panel->SampleButton(0)->m_pStyle, &panel->Samples()[114]);
    EXPECT_EQ(panel->SampleButton(11)->m_pStyle, &panel->Samples()[125]);
}

// The image choice cannot be left without a picture. Once one has been chosen the page owns it,
// and Cancel has to let go of it because it never reached a part.
TEST_F(FigureSheetTest, ImageModeNeedsAnImageAndCancelFreesAChosenOne)
{
    Open(FIGTYPE_RECTANGLE);
    sheet.SetActivePage(1);
    CFillStylePanel* panel = sheet.m_paintPage.Panel();
    QTest::mouseClick(panel->Radio(1), Qt::LeftButton);
    // The page change is refused, so the sheet stays on the fill page and the rest of the test can
    // go on there.
    EXPECT_FALSE(sheet.SetActivePage(0));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], QStringLiteral("塗り潰しに使うイラストの指定がありません。"));

    {
        DialogOpeners::ScopedImageChooserOpener chooser([](QWidget*, int, CKxImageItem** item) {
            *item = new CKxImageItem;
            return true;
        });
        QTest::mouseClick(panel->ImageButton(), Qt::LeftButton);
    }
    // The new item came from the chooser and no part holds it yet, so the page must be the one to
    // free it.
    EXPECT_TRUE(sheet.m_paintPage.OwnsImage());
    EXPECT_TRUE(sheet.SetActivePage(0));
    QTest::mouseClick(sheet.CancelButton(), Qt::LeftButton);
    EXPECT_EQ(sheet.m_paintPage.Image(), nullptr);
}

TEST_F(FigureSheetTest, DefaultsRefuseAnImageFill)
{
    // Kind 4 is an image. The defaults cannot hold one, so OK shows a message and does not accept.
    sheet.m_fill.kind = 4;
    Open(0);
    QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
    // Rejected is 0, the value a dialog's result has before it ends, so this says that OK was not
    // carried out.
    EXPECT_EQ(sheet.result(), QDialog::Rejected);
    ASSERT_FALSE(messages.empty());
    // Looks at the last message, as others may have come before it.
    EXPECT_EQ(messages.back(), QStringLiteral("図形の色がイメージの場合デフォルトとして設定できません"));
}

// A figure without width or height, such as a straight line, must still give a window extent above
// zero, since the scale divides by it. An empty drawing area cannot be mapped and is reported as
// not valid.
TEST(FigurePreviewMapping, NoZeroWindowExtent)
{
    struct Case
    {
        double w, h;
        int rw, rh;
        bool valid;
    };
    for (const Case& c :
         {Case{400, 0, 300, 100, true}, Case{0, 400, 100, 300, true}, Case{0, 0, 200, 100, true},
          Case{400, 200, 0, 100, false}, Case{400, 200, 200, 0, false}}) {
        const PreviewMapping m = ComputePreviewMapping(c.w, c.h, c.rw, c.rh, false, 96, 96);
        EXPECT_EQ(m.valid, c.valid) << c.w << " " << c.h;
        if (c.valid) {
            EXPECT_GT(m.windowWidth, 0) << c.w << " " << c.h;
            EXPECT_GT(m.windowHeight, 0) << c.w << " " << c.h;
        }
    }
    const PreviewMapping point = ComputePreviewMapping(0, 0, 100, 100, false, 96, 96);
    // A figure that is a single point gets a window of 10 by 10, which is 1 mm each way.
    EXPECT_EQ(point.windowWidth, 10);
    EXPECT_EQ(point.windowHeight, 10);
}

// The preview at actual size uses 96 pixels to the inch: 40 mm / 25.4 * 96 = 151.2, with one pixel
// allowed for rounding.
TEST_F(FigureSheetTest, ActualSizeDrawsFortyMillimetresAs151Pixels)
{
    CKxFigParts part;
    SetBox(part, 0, 0, 400, 200);
    sheet.m_fill.kind = 1;
    sheet.m_fill.color = 0;
    sheet.m_line.kind = 0;
    sheet.m_bActualSize = 1;
    sheet.SetTemplatePart(&part);
    Open(FIGTYPE_RECTANGLE);
    // Open has set the line kind to 1 again. The outline would widen the black run that is
    // measured below, so it is turned off here.
    sheet.m_linePage.KindBox()->setCurrentIndex(0);
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(sheet.DrawPreview(image, image.rect(), 0, 0));
    // Start values that cannot pass: if no dark pixel is found, right - left + 1 comes to -400.
    int left = image.width(), right = -1;
    for (int x = 0; x < image.width(); ++x) {
        // Row 150 is halfway down the 300 pixel image and runs through the middle of the centred
        // figure.
        if (qGray(image.pixel(x, 150)) < 128) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    EXPECT_NEAR(right - left + 1, 151, 1);
}

TEST_F(FigureSheetTest, AnUnchangedTemplateRepaintsWithoutRendering)
{
    // A see-through part goes through its render cache. The cached picture is blackened after the
    // first paint: a repaint that shows it rendered nothing, one that does not rendered afresh.
    CKxFigParts part;
    SetBox(part, 0, 0, 400, 200);
    part.SetTransparency(40);
    sheet.m_fill.kind = 1;
    sheet.m_fill.color = 0x0000FF;
    sheet.SetTemplatePart(&part);
    Open(FIGTYPE_RECTANGLE);
    CKxParts& shown = *sheet.m_figureTemplate;
    // Grabs the widget, and with that paints it, each time it is called, so every call is a
    // repaint.
    const auto centre = [this] {
        const QImage image = sheet.m_linePage.Preview()->Grab();
        return image.pixel(image.width() / 2, image.height() / 2);
    };
    const auto blacken = [&shown] {
        const CScreen* cached = shown.GetDrawImage().GetScreen();
        BITMAPINFOHEADER* picture = cached ? cached->GetImageDib() : nullptr;
        ASSERT_NE(picture, nullptr);
        // Rows of 24 bits are padded to four bytes: 10 pixels take 30 bytes, rounded up to 32. A
        // wrong stride would leave rows uncleared or write past the end.
        const std::size_t stride = (static_cast<std::size_t>(picture->biWidth) * 3 + 3) & ~std::size_t{3};
        // At 24 bits no colour table follows the header, so the pixels begin biSize bytes in. The
        // height is negative for a picture stored from the top down, hence the absolute value.
        std::memset(reinterpret_cast<unsigned char*>(picture) + picture->biSize, 0,
                    stride * static_cast<std::size_t>(std::abs(picture->biHeight)));
    };
    const QRgb rendered = centre();
    blacken();
    // Counts the repaints that show the original colour again. Each of them would mean that the
    // part was rendered afresh instead of taken from the blackened cache.
    int renders = 0;
    for (int i = 0; i < 3; ++i)
        renders += centre() == rendered ? 1 : 0;
    EXPECT_EQ(renders, 0);

    // A changed width draws the part again.
    Type(sheet.m_linePage.WidthEdit(), QStringLiteral("2.0"));
    // The original colour is back, so the blackened picture was replaced and not reused.
    EXPECT_EQ(centre(), rendered);
}

// The default button writes into the document at once, and Cancel does not take that back. The
// part, on the other hand, must keep its fill byte for byte.
TEST(FigureSheetRoad, DefaultWithAGradientThenCancelKeepsTheDefaultsAndChangesNoPart)
{
    CKxPartsContainer page;
    CKxFigParts* part = AddFigure(page, KXFIG_RECTANGLE, 0x0000FF);
    FILL_STYLE solid = part->GetFillStyle();
    solid.kind = 1;
    part->SetAttribute(KXATTR_FILL, &solid, nullptr);
    CPondrelDoc document;
    std::vector<QString> messages;
    DialogOpeners::ScopedMessageOpener record{
        [&](QWidget*, const QString& text) { messages.push_back(text); }};
    // No event object is given, so the road also has to work without anyone to record undo points.
    const int result =
        CFigureSheet::EditSelection(nullptr, &page, &document, nullptr, [](CFigureSheet& sheet) {
            sheet.show();
            sheet.SetActivePage(1);
            QTest::mouseClick(sheet.m_paintPage.Panel()->Radio(3), Qt::LeftButton);
            QTest::mouseClick(sheet.DefaultButton(), Qt::LeftButton);
            QTest::mouseClick(sheet.CancelButton(), Qt::LeftButton);
            return sheet.result();
        });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(document.m_figureDefaults.fill.kind, 3);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], QStringLiteral("現在の設定をデフォルトとして登録しました"));
    EXPECT_EQ(std::memcmp(&part->GetFillStyle(), &solid, sizeof solid), 0);
}

// The shape page's arrows, a click in a trackbar's track and its keys all change the number shown
// and what OK writes, as a drag does. Clicks go through the window as a user's mouse.
TEST(FigureSheetRoad, EveryRoadOnTheShapePageChangesWhatOkWrites)
{
    // A polygon and a rounded rectangle are selected together so that both the star's fields and
    // the radii are in play. They get the same shape, so no field is mixed and each shows a value.
    CKxPartsContainer page;
    CKxFigParts* star = AddFigure(page, KXFIG_POLYGON, 0);
    CKxFigParts* rounded = AddFigure(page, KXFIG_ROUNDRECT, 0);
    SHAPE_STYLE shape = star->GetShapeStyle();
    shape.starFlag = 1;
    shape.vertexCount = 5;
    shape.starRatio = 38;
    shape.roundness = DPoint{50, 50};
    star->SetAttribute(KXATTR_SHAPE, &shape, nullptr);
    rounded->SetAttribute(KXATTR_SHAPE, &shape, nullptr);
    std::vector<QString> shown;
    const int result =
        CFigureSheet::EditSelection(nullptr, &page, nullptr, nullptr, [&](CFigureSheet& sheet) {
            sheet.show();
            sheet.SetActivePage(2);
            CFigShapePage& p = sheet.m_shapePage;
            // One click up takes the corner count from 5 to 6; the two clicks down take the ratio
            // from 38 to 36.
            windowmouse::Click(p.Spin(1254)->UpButton());
            windowmouse::Click(p.Spin(1256)->DownButton());
            windowmouse::Click(p.Spin(1256)->DownButton());
            // A click in the horizontal radius's track right of the handle: one page step of 10.
            QSlider* horizontal = p.Slider(1543);
            // Four pixels from the right end of the track. The handle stands in the middle, so the
            // point is to its right.
            const QPoint track(horizontal->width() - 4, horizontal->height() / 2);
            windowmouse::Press(horizontal, track);
            windowmouse::Release(horizontal, track);
            // The keys go to the slider that has the focus. One key is one position of 0.1 mm:
            // after the page step to 51.0 this gives 51.1, and the left key takes the other radius
            // from 50.0 to 49.9.
            horizontal->setFocus();
            QTest::keyClick(horizontal, Qt::Key_Right);
            p.Slider(1544)->setFocus();
            QTest::keyClick(p.Slider(1544), Qt::Key_Left);
            for (int id : {1121, 1122, 1168, 1174})
                shown.push_back(p.Edit(id)->text());
            // The slider has followed the spin buttons, so edit and trackbar show the same count.
            EXPECT_EQ(p.Slider(1545)->value(), 6);
            windowmouse::Click(sheet.OkButton());
            return sheet.result();
        });
    EXPECT_EQ(result, QDialog::Accepted);
    ASSERT_EQ(shown.size(), 4u);
    // Two parts: the half sizes stay 100 mm, so the radii at 50 % read 50.0 mm.
    EXPECT_EQ(shown[0], QStringLiteral("6"));
    EXPECT_EQ(shown[1], QStringLiteral("36"));
    EXPECT_EQ(shown[2], QStringLiteral("51.1"));
    EXPECT_EQ(shown[3], QStringLiteral("49.9"));
    EXPECT_EQ(star->GetShapeStyle().vertexCount, 6);
    EXPECT_EQ(star->GetShapeStyle().starRatio, 36.0);
    // The radius is turned from millimetres back into percent, here 51.1 of 100, so the comparison
    // allows for rounding in the division.
    EXPECT_NEAR(rounded->GetShapeStyle().roundness.x, 51.1, 1e-9);
    EXPECT_NEAR(rounded->GetShapeStyle().roundness.y, 49.9, 1e-9);
}

// A mixed selection shows its radii, count and ratio empty. Moving one trackbar writes that trackbar's
// value to every part; every field the user did not touch keeps each part's own value.
TEST(FigureSheetRoad, AMovedTrackbarLeavesTheMixedFieldsOfTheOthersUnwritten)
{
    struct Case
    {
        const char* name;
        int slider;
        int edit;
    };
    // The two cases move the slider of the count and of the ratio. Each names the edit belonging
    // to it, which is the one that must be filled afterwards.
    for (const Case& c : {Case{"vertex count", 1545, 1121}, Case{"star ratio", 1546, 1122}}) {
        SCOPED_TRACE(c.name);
        CKxPartsContainer page;
        CKxFigParts* rounded = AddFigure(page, KXFIG_ROUNDRECT, 0);
        CKxFigParts* plain = AddFigure(page, KXFIG_ROUNDRECT, 0);
        CKxFigParts* five = AddFigure(page, KXFIG_POLYGON, 0);
        CKxFigParts* seven = AddFigure(page, KXFIG_POLYGON, 0);
        const auto setShape = [](CKxFigParts* part, DPoint roundness, int vertices, double ratio) {
            SHAPE_STYLE shape = part->GetShapeStyle();
            shape.roundness = roundness;
            // All four parts are stars, so the star choice itself is not mixed and both sliders
            // apply.
            shape.starFlag = 1;
            shape.vertexCount = vertices;
            shape.starRatio = ratio;
            part->SetAttribute(KXATTR_SHAPE, &shape, nullptr);
        };
        // The radii differ between 8 and 0, the counts between 5 and 7 and the ratios between 38
        // and 50, so the four fields start empty.
        setShape(rounded, DPoint{8, 8}, 5, 38);
        setShape(plain, DPoint{0, 0}, 5, 38);
        setShape(five, DPoint{0, 0}, 5, 38);
        setShape(seven, DPoint{0, 0}, 7, 50);
        std::vector<QString> shown;
        const int result =
            CFigureSheet::EditSelection(nullptr, &page, nullptr, nullptr, [&](CFigureSheet& sheet) {
                sheet.show();
                sheet.SetActivePage(2);
                CFigShapePage& p = sheet.m_shapePage;
                for (int id : {1168, 1174, 1121, 1122})
                    EXPECT_TRUE(p.Edit(id)->text().isEmpty()) << id;
                // A click in the track right of the handle: one page step.
                QSlider* slider = p.Slider(c.slider);
                // An empty field still has a handle somewhere on its track; a point near the right
                // end is taken to lie beyond it.
                const QPoint track(slider->width() - 4, slider->height() / 2);
                windowmouse::Press(slider, track);
                windowmouse::Release(slider, track);
                for (int id : {1168, 1174, 1121, 1122})
                    shown.push_back(p.Edit(id)->text());
                windowmouse::Click(sheet.OkButton());
                return sheet.result();
            });
        EXPECT_EQ(result, QDialog::Accepted);
        ASSERT_EQ(shown.size(), 4u);
        // Exactly one text may be filled: index 2 for the count and 3 for the ratio, in the order
        // of the ids above.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(shown[i].isEmpty(), i != (c.edit == 1121 ? 2 : 3))
                << i << " " << shown[i].toStdString();
        EXPECT_EQ(rounded->GetShapeStyle().roundness.x, 8.0);
        EXPECT_EQ(rounded->GetShapeStyle().roundness.y, 8.0);
        EXPECT_EQ(plain->GetShapeStyle().roundness.x, 0.0);
        EXPECT_EQ(plain->GetShapeStyle().roundness.y, 0.0);
        if (c.edit == 1121) {
            // The page step's size is left open here; it matters that both polygons got the same
            // count, while each kept its own ratio.
            EXPECT_EQ(five->GetShapeStyle().vertexCount, seven->GetShapeStyle().vertexCount);
            EXPECT_EQ(five->GetShapeStyle().starRatio, 38.0);
            EXPECT_EQ(seven->GetShapeStyle().starRatio, 50.0);
        } else {
            // With the ratio moved it is the other way round: the counts stay 5 and 7, and the
            // ratios have become equal.
            EXPECT_EQ(five->GetShapeStyle().vertexCount, 5);
            EXPECT_EQ(seven->GetShapeStyle().vertexCount, 7);
            EXPECT_EQ(five->GetShapeStyle().starRatio, seven->GetShapeStyle().starRatio);
        }
    }
}
