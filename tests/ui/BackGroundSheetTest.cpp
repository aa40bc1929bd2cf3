// The background sheet and its pages, writing into the background at once.
#include "document/PondrelDoc.h"
#include "image/DIB.h"
#include "image/DibTestSupport.h"
#include "parts/KxBackGround.h"
#include "parts/KxImageItem.h"
#include "ui/BackGroundPreview.h"
#include "ui/BackGroundSheet.h"
#include "ui/ColorButton.h"
#include "ui/DialogOpeners.h"
#include "ui/FillStylePanel.h"
#include "ui/GradButton.h"
#include "ui/SpinButtonCtrl.h"
#include "support/LabelForms.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace {

// The colours inside rect, the most frequent first.
std::vector<QRgb> ColoursByCount(const QImage& image, const QRect& rect)
{
    // Counts by colour first, then turns the pairs round so that the sort goes by count.
    std::map<QRgb, int> counts;
    // QRect's right and bottom are the last pixels inside it, hence the <= in both loops.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[image.pixel(x, y)];
    std::vector<std::pair<int, QRgb>> byCount;
    for (const auto& [colour, count] : counts)
        byCount.emplace_back(count, colour);
    // Sorting through reverse iterators puts the largest pair first. Equal counts are ordered by
    // the larger QRgb value, so the result does not depend on chance.
    std::sort(byCount.rbegin(), byCount.rend());
    std::vector<QRgb> colours;
    for (const auto& entry : byCount)
        colours.push_back(entry.second);
    return colours;
}

// A COLORREF holds red in its lowest byte and blue in its third, the reverse of QRgb: 0x0000FF
// becomes qRgb(255, 0, 0). The pixel checks in these tests expect red for that value.
QRgb FromColorRef(COLORREF c)
{
    return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Each test gets a fresh background and sheet. The members are destroyed in reverse order, so the
// sheet goes before the background it points to, and the message recorder before the vector it
// writes into.
class BackGroundSheetTest : public ::testing::Test
{
protected:
    void Open(int page = 0)
    {
        // The background is set before the sheet is shown, as the pages take their values from it.
        // Page 0 is the colour page, 1 the frame page and 2 the check page.
        sheet.m_pBackground = &background;
        sheet.show();
        sheet.SetActivePage(page);
    }
    static void Type(QLineEdit* edit, const QString& text)
    {
        // Clearing and then sending single keys makes the page handle each step of the text:
        // typing "45" passes through an empty text and "4" before it is complete.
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

// The button for no background ends the sheet with 1, which is QDialog::Accepted, and the flag
// tells the caller what was meant. A second sheet shows that Cancel leaves the flag unset.
TEST_F(BackGroundSheetTest, NoBackgroundEndsWithOkAndTheFlag)
{
    Open();
    QTest::mouseClick(sheet.NoBackgroundButton(), Qt::LeftButton);
    EXPECT_EQ(sheet.result(), 1);
    EXPECT_TRUE(sheet.m_bNoBackground);

    // Declared before the sheet that points to it, so that it outlives the sheet.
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
    // Stands in for the colour dialog: it writes the answer through the pointer, and true means
    // that a colour was chosen. The three bytes differ, so red and blue changing places would be
    // noticed.
    DialogOpeners::ScopedColorOpener pick([](QWidget*, COLORREF* colour) {
        *colour = 0x123456;
        return true;
    });
    QTest::mouseClick(sheet.m_colorPage.Panel()->FaceButton(), Qt::LeftButton);
    // Read while the sheet is still open and OK has not been pressed: the page writes straight
    // into the background.
    EXPECT_EQ(background.m_fill.color, 0x123456u);
}

TEST_F(BackGroundSheetTest, StrengthInStepsOfFiveAndTileSizesKeptWhileDisabled)
{
    background.m_fill.tileOn = 0;
    background.m_fill.tileCount = 2;
    background.m_nEdgeSoft = 1;
    Open();
    CBackGroundColorPage& page = sheet.m_colorPage;
    // The softness is the slider position divided by five with the rest dropped: 4 gives 0, where
    // rounding to the nearest would give 1, and 100 gives 20.
    for (int position : {0, 4}) {
        page.StrengthSlider()->setValue(position);
        EXPECT_EQ(background.GetSoftness(), 0) << position;
    }
    page.StrengthSlider()->setValue(100);
    EXPECT_EQ(background.GetSoftness(), 20);
    // With tiling off the sizes are disabled, but the stored size 2 stays checked. Turning tiling
    // on enables them and must leave tileCount at 2.
    EXPECT_FALSE(page.TileSize(0)->isEnabled());
    EXPECT_TRUE(page.TileSize(2)->isChecked());
    page.TileBox()->click();
    EXPECT_TRUE(page.TileSize(2)->isEnabled());
    EXPECT_EQ(background.m_fill.tileOn, 1);
    EXPECT_EQ(background.m_fill.tileCount, 2);
}

// The fill record keeps its second colour in hatchBack and the frame record in hatchLine. The
// buttons are therefore compared with the style that GetFillStyle and GetFrameStyle hand to the
// painting, not with the raw fields.
TEST_F(BackGroundSheetTest, PatternFaceButtonsHoldThePaintedGround)
{
    background.m_fill.kind = BGKIND_HATCH;
    background.m_fill.color = 0x0000FF;
    background.m_fill.hatchBack = 0xFF0000;
    background.m_frame.kind = BGKIND_HATCH;
    background.m_frame.color = 0x00FF00;
    background.m_frame.hatchLine = 0x00FFFF;
    background.m_nFrameOn = 1;
    // Opens on the frame page and then goes to the colour page, so both pages have been active
    // before their panels are read.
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

TEST_F(BackGroundSheetTest, PatternPreviewsShowTheGroundInTheFaceColourAndTheLinesInThePatternColour)
{
    // The four colours of fill and frame differ from each other, so a button or a preview that
    // took the wrong one is noticed.
    background.m_fill.kind = BGKIND_HATCH;
    background.m_fill.hatchKind = 2;
    background.m_fill.color = 0x0000FF;
    background.m_fill.hatchBack = 0xFF0000;
    background.m_frame.kind = BGKIND_HATCH;
    background.m_frame.hatchKind = 3;
    background.m_frame.color = 0x00FF00;
    background.m_frame.hatchLine = 0x00FFFF;
    // Frame widths are in tenths of a millimetre, so this frame is 5 mm wide.
    background.m_frame.width = 50;
    background.m_nFrameOn = 1;
    Open(1);
    sheet.SetActivePage(0);
    struct Case
    {
        const char* page;
        CFillStylePanel* panel;
        CBackGroundPreview* preview;
        bool frame;
    };
    const Case cases[] = {{"fill", sheet.m_colorPage.Panel(), sheet.m_colorPage.Preview(), false},
                          {"frame", sheet.m_framePage.Panel(), sheet.m_framePage.Preview(), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // Under the frame a white fill, which the count leaves out with the white around the page.
        const BACKGROUND_FILL fill = background.m_fill;
        if (c.frame) {
            background.m_fill.kind = BGKIND_COLOR;
            background.m_fill.color = 0xFFFFFF;
        }
        // The frame is off for the fill case; otherwise its two colours would be counted along
        // with the fill's.
        background.m_nFrameOn = c.frame ? 1 : 0;
        c.preview->resize(202, 202);
        ASSERT_EQ(c.preview->m_pageSize, QSizeF(2100, 2970));
        const QImage image = c.preview->Render();
        // The render reads the background as it is at that moment, so the fill can be put back as
        // soon as the image exists.
        background.m_fill = fill;
        const QRect page = CBackGroundPreview::PageRect(image.size(), c.preview->m_pageSize);
        // Cuts a tenth of the page off each side and one more pixel, so that neither the page's
        // edge nor what lies around it is counted.
        const QRect inner =
            page.adjusted(page.width() / 10, page.height() / 10, -page.width() / 10, -page.height() / 10);
        std::vector<QRgb> colours = ColoursByCount(image, inner.adjusted(1, 1, -1, -1));
        // Once white is gone the ground covers the most pixels and comes first, and the pattern
        // lines come second. This needs a pattern whose lines cover less than its ground.
        colours.erase(std::remove(colours.begin(), colours.end(), qRgb(255, 255, 255)), colours.end());
        // Both of the first two entries are read below, so the test stops here if fewer colours
        // were found.
        ASSERT_GE(colours.size(), 2u);
        EXPECT_EQ(colours[0], FromColorRef(c.panel->FaceButton()->GetColor()));
        EXPECT_EQ(colours[1], FromColorRef(c.panel->SecondButton()->GetColor()));
    }
    // The fill page shows the record's own colour as the ground; the frame page swaps the frame's.
    EXPECT_EQ(sheet.m_colorPage.Panel()->FaceButton()->GetColor(), 0x0000FFu);
    EXPECT_EQ(sheet.m_framePage.Panel()->FaceButton()->GetColor(), 0x00FFFFu);
}

// The width is stored in tenths of a millimetre between 1 and 300. While typing, the stored value
// is clamped but the text is left alone; leaving the page with such a text is refused with a
// message.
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
    // "0" is raised to 1, and "45", which is 450 tenths, is cut to 300.
    for (const Case& c : {Case{"0", 1}, Case{"45", 300}}) {
        Type(page.WidthEdit(), QString::fromLatin1(c.typed));
        EXPECT_EQ(background.m_frame.width, c.stored) << c.typed;
        // Cleared after the typing, so that the single message counted below comes from the
        // attempt to change the page.
        messages.clear();
        EXPECT_FALSE(sheet.SetActivePage(0)) << c.typed;
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], QStringLiteral("枠線の太さは 0.1 ～ 30.0 mmまでの間で指定して下さい"));
        EXPECT_EQ(page.WidthEdit()->text(), QString::fromLatin1(c.typed));
    }
    Type(page.WidthEdit(), QStringLiteral("2.5"));
    // One step is 0.1 mm, from 2.5 to 2.6, stored as 26. At the lower end 0.1 a step down changes
    // nothing.
    page.WidthSpin()->Step(1);
    EXPECT_EQ(page.WidthEdit()->text(), QStringLiteral("2.6"));
    EXPECT_EQ(background.m_frame.width, 26);
    Type(page.WidthEdit(), QStringLiteral("0.1"));
    page.WidthSpin()->Step(-1);
    EXPECT_EQ(page.WidthEdit()->text(), QStringLiteral("0.1"));
    EXPECT_EQ(background.m_frame.width, 1);
}

// Turning the frame off changes the flag and hides the controls; width and colour stay in the
// record, so turning it on again brings back 40 tenths, shown as "4.0".
TEST_F(BackGroundSheetTest, FrameOffHidesTheControlsAndKeepsTheValues)
{
    background.m_nFrameOn = 1;
    background.m_frame.width = 40;
    background.m_frame.color = 0x00FF00;
    Open(1);
    CBackGroundFramePage& page = sheet.m_framePage;
    page.FrameBox()->click();
    EXPECT_EQ(background.m_nFrameOn, 0);
    // isVisible is also false while a parent is hidden, so these checks mean something only
    // because the frame page is the active one.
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
    // The fill is red in COLORREF order. The centre of the 200 by 200 picture lies inside the
    // label, while the pixel at 5, 5 lies outside it and must not take the fill.
    const QImage image = sheet.m_checkPage.Render(QSize(200, 200));
    EXPECT_EQ(image.pixel(100, 100), qRgb(255, 0, 0));
    EXPECT_NE(image.pixel(5, 5), qRgb(255, 0, 0));
}

TEST_F(BackGroundSheetTest, ASoftEdgedRoundLabelShowsItsHoleOnlyWithTheEdgeSwitchOff)
{
    background.m_fill.kind = BGKIND_COLOR;
    background.m_fill.color = 0x0000FF;
    background.m_nFrameOn = 0;
    background.SetSoftness(10);
    sheet.m_checkPage.m_nLabelKind = 0;
    Open(2);
    struct Case
    {
        int edgeSwitch;
        bool centreWhite;
    };
    // With the edge switch at 0 the centre is pure white, the label's hole. With it at 1 the
    // centre is filled, and the colour is checked by limits instead of an exact value.
    for (const Case& c : {Case{0, true}, Case{1, false}}) {
        background.m_nEdgeSoft = c.edgeSwitch;
        const QImage image = sheet.m_checkPage.Render(QSize(200, 200));
        const QRgb centre = image.pixel(100, 100);
        if (c.centreWhite)
            EXPECT_EQ(centre, qRgb(255, 255, 255));
        else
            EXPECT_TRUE(qRed(centre) > 200 && qGreen(centre) < 60) << std::hex << centre;
    }
    // The soft edge fades the rim towards white.
    const QImage image = sheet.m_checkPage.Render(QSize(200, 200));
    // The loop's last case left the edge switch at 1. Pure red has no green, so some green in this
    // pixel near the left rim means that white has been mixed in.
    EXPECT_GT(qGreen(image.pixel(21, 100)), 0);
}

TEST_F(BackGroundSheetTest, AdjustingAPictureOpensTheEffectSheetInModeOneOnTheBackground)
{
    // The sheet's label kind is the page's; the picture's adjustments come back on OK only.
    CBackGroundSheet labelled(QStringLiteral("背景の設定"), 0);
    auto* item = new CKxImageItem;
    auto block = dibtest::MakeDib(40, 30, 24, dibtest::Pattern(24));
    ASSERT_TRUE(item->SetDib(block.get(), nullptr));
    // The item holds the block once SetDib has succeeded, so the smart pointer lets go of it.
    // Until the assertion has passed, the pointer still frees the block.
    block.release();
    background.SetFillImageItem(item);
    labelled.m_pBackground = &background;
    // The refused round has to come first: after an accepted one the background would already hold
    // 33, and a cancelled change could not be told from a kept one.
    for (const bool ok : {false, true}) {
        std::vector<DialogOpeners::EffectRequest> requests;
        DialogOpeners::ScopedEffectSheetOpener opener{[&](QWidget*, const DialogOpeners::EffectRequest& r) {
            requests.push_back(r);
            // Written even when the answer is false. The brightness must then stay 0 in the
            // background, so the page has to give out a copy and store it back on true alone.
            r.effect->brightness = 33;
            return ok;
        }};
        labelled.show();
        auto* adjust = qobject_cast<QPushButton*>(labelled.m_colorPage.GetDlgItem(1030));
        ASSERT_NE(adjust, nullptr);
        ASSERT_TRUE(adjust->isEnabled());
        QTest::mouseClick(adjust, Qt::LeftButton);
        ASSERT_EQ(requests.size(), 1u);
        const DialogOpeners::EffectRequest& r = requests.front();
        EXPECT_EQ(r.caption, QStringLiteral("イメージ調整"));
        EXPECT_EQ(r.mode, 1);
        EXPECT_EQ(r.background, &background);
        EXPECT_EQ(r.labelKind, 0);
        EXPECT_EQ(r.image, item->GetDib());
        EXPECT_EQ(background.m_effect.brightness, ok ? 33 : 0);
        // Closes the sheet so that the next round opens it anew, with the same background.
        labelled.reject();
    }
}

TEST_F(BackGroundSheetTest, TheImageFrameShowsThePartsPictureAndEachNewChoice)
{
    const auto makeItem = [](int width) {
        auto* item = new CKxImageItem;
        auto block = dibtest::MakeDib(width, 30, 24, dibtest::Pattern(24));
        // An EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
        // lambda that returns the item.
        EXPECT_TRUE(item->SetDib(block.get(), nullptr));
        block.release();
        return item;
    };
    CKxImageItem* first = makeItem(40);
    background.SetFillImageItem(first);
    // The chooser hands the current picture back once, then a new one.
    std::vector<CKxImageItem*> answers{first, makeItem(50)};
    DialogOpeners::ScopedImageChooserOpener chooser{[&](QWidget*, int, CKxImageItem** item) {
        *item = answers.front();
        // Each answer is handed out once, so the vector is empty after the two requests.
        answers.erase(answers.begin());
        return true;
    }};
    Open();
    CFillStylePanel* panel = sheet.m_colorPage.Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->ImageItem(), first);
    for (int width : {40, 50}) {
        // Fires the panel's signal directly, as if its image button had asked for a picture. The
        // width then tells which picture was stored: 40 for the old one and 50 for the new one.
        emit panel->imageRequested();
        ASSERT_NE(panel->ImageItem(), nullptr);
        EXPECT_EQ(panel->ImageItem(), background.GetFillImage());
        EXPECT_EQ(panel->ImageItem()->GetDib()->m_width, width);
    }
    // Closing the sheet and the part lets go of the picture exactly once (the sanitizers watch).
    sheet.reject();
}

// The colour page makes its controls as the sheet first shows: the sheet is still centred on its owner
// at the size it is shown at (across: the small offscreen screen is lower than the sheet), and it keeps
// that size.
TEST_F(BackGroundSheetTest, TheSheetOpensCentredOnItsOwnerAtItsShownSize)
{
    QWidget owner;
    owner.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    owner.show();
    CKxBackGround edited;
    CBackGroundSheet centred(QStringLiteral("背景の詳細設定"), -1, &owner);
    centred.m_pBackground = &edited;
    centred.show();
    const QRect shown = centred.frameGeometry();
    // Runs the event loop several times so that a late layout or resize gets its chance to move
    // the sheet before the two geometries are compared.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(centred.frameGeometry(), shown);
    // Halving whole-pixel widths can put the two centres one pixel apart.
    EXPECT_LE(std::abs(shown.center().x() - owner.frameGeometry().center().x()), 1)
        << shown.x() << " " << shown.width();
    centred.reject();
}

TEST_F(BackGroundSheetTest, ThePreviewsTakeTheShapeOfTheEditedPage)
{
    // A business card (91 x 55 mm) of a label sheet, and a landscape plain sheet.
    struct Case
    {
        const char* name;
        CFormData form;
        int orientation;
        double ratio; // width / height
    };
    CFormData landscape;
    landscape.m_dSheetWidth = 2970.0;
    landscape.m_dSheetHeight = 2100.0;
    // Sizes are in tenths of a millimetre. The expected ratios are 910 / 550, about 1.65, and 2970
    // / 2100, about 1.41.
    const Case cases[] = {
        {"card", sheetforms::A4FixedLabels({100.0, 1100.0}, {150.0, 800.0}, 910.0, 550.0), 1, 910.0 / 550.0},
        {"landscape", landscape, 1, 2970.0 / 2100.0},
    };
    background.m_fill.kind = BGKIND_COLOR;
    background.m_fill.color = 0x0000FF;
    background.m_nFrameOn = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPondrelDoc doc;
        doc.m_formData = c.form;
        doc.m_nOrientation = c.orientation;
        // The form and the orientation are set before the pages are rebuilt from them.
        doc.RebuildPages(false);
        CBackGroundSheet shown(QStringLiteral("背景の設定"), -1);
        shown.m_pBackground = &background;
        shown.m_pDocument = &doc;
        shown.show();
        for (int pageIndex : {0, 1}) {
            shown.SetActivePage(pageIndex);
            CBackGroundPreview* preview =
                pageIndex == 0 ? shown.m_colorPage.Preview() : shown.m_framePage.Preview();
            // The preview is made square, so the shape found in it comes from the page and not
            // from the widget.
            preview->resize(202, 202);
            const QImage image = preview->Render();
            // Grows to the bounding box of the red pixels. With a plain red fill and the frame
            // off, that box is the page as drawn.
            QRect red;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixel(x, y) == qRgb(255, 0, 0))
                        red |= QRect(x, y, 1, 1);
            // Stops before the division below, which needs a height above zero.
            ASSERT_FALSE(red.isEmpty()) << preview->width() << "x" << preview->height();
            EXPECT_NEAR(double(red.width()) / red.height(), c.ratio, 0.02);
        }
        shown.reject();
    }
}

TEST_F(BackGroundSheetTest, AllFiveGradientWordsReachTheBackgroundAndItsDrawing)
{
    // Flags 1, A 30, B 50 and the two further words 7 and 9, kept by the fill and by the frame page.
    const auto setWords = [](auto& block) {
        block.kind = BGKIND_GRADIENT;
        block.gradKind = 6;
        // Two words share one field: the low half is 1 and the high half 7. In the next field 0x1E
        // is 30 and the high half is 9. A page that kept just the low halves would lose 7 and 9.
        block.gradFlags = 0x00070001;
        block.gradParam1 = 0x0009001E;
        block.gradParam2 = 50;
    };
    setWords(background.m_fill);
    setWords(background.m_frame);
    background.m_frame.width = 30;
    background.m_nFrameOn = 1;
    Open();
    // A colour sample changes the stops and stores the page's whole record.
    for (int pageIndex : {0, 1}) {
        sheet.SetActivePage(pageIndex);
        CFillStylePanel* panel = pageIndex == 0 ? sheet.m_colorPage.Panel() : sheet.m_framePage.Panel();
        QTest::mouseClick(panel->SampleButton(1), Qt::LeftButton);
        EXPECT_EQ(panel->SelectedSample(), 1);
    }
    // The words were set by hand and would look right even if the click had stored nothing, so the
    // first stop's colour is checked as well.
    EXPECT_NE(background.m_fill.stopColor[0], 0xFFFFFFu);
    EXPECT_NE(background.m_frame.stopColor[0], 0xFFFFFFu);
    FILL_STYLE fill{};
    FILL_STYLE frame{};
    background.GetFillStyle(fill, 256);
    background.GetFrameStyle(frame, 256);
    // The drawing gets the words in the order low half of gradFlags, low half of gradParam1,
    // gradParam2, and then the two high halves.
    const WORD expected[5] = {1, 30, 50, 7, 9};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(fill.gradientExParam[i], expected[i]) << i;
        EXPECT_EQ(frame.gradientExParam[i], expected[i]) << i;
    }
    EXPECT_EQ(background.m_fill.gradFlags, 0x00070001);
    EXPECT_EQ(background.m_frame.gradParam1, 0x0009001E);
}
