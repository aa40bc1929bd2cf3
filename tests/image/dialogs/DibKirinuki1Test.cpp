// The crop-and-paste page of a page background's picture: paste types, rotation, alignment, leaving
// the page, the sheet's OK in mode 1 and the preview of the background in the label's shape.
#include "image/dialogs/DibSheetTestSupport.h"

#include "document/DibKirinuki.h"
#include "forms/FormData.h"
#include "forms/FormRecords.h"
#include "image/dialogs/DibBright.h"
#include "image/dialogs/DibKirinuki1.h"
#include "image/dialogs/DibTrans.h"
#include "parts/KxBackGround.h"
#include "parts/KxImageItem.h"
#include "ui/SliderCtrl.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cstring>
#include <functional>

using namespace dibsheettest;

namespace {

// Written as 0xRRGGBB: the holed label test reads it back as RGB(0x30, 0x60, 0xC0).
constexpr std::uint32_t kPicture = 0x3060C0;

// Darker than the picture: a black outline over it, even where it is drawn softened.
bool Dark(QRgb c)
{
    // Blue is the picture's strongest channel, 192 in the picture and 255 in white, so neither
    // falls below the limit of 144. A black line blended over the picture passes once it covers
    // more than a quarter, as 192 * 0.75 = 144.
    return qBlue(c) < 0x90;
}

// The sheet works on the address of this background, so an edit on the crop page shows in the
// background's effect and placement while the sheet is still open, and the tests read it there.
class DibKirinuki1Test : public SheetFixture
{
protected:
    void SetUp() override
    {
        // One flat colour, so a pixel that differs in the rendered result comes from an outline, a
        // fade or the paper and not from the picture.
        picture = Picture(200, 120, [](int, int) { return kPicture; });
        auto* item = new CKxImageItem;
        std::unique_ptr<CDIB> copy = picture->Clone();
        // Detach hands the clone's image over to the item, so the fixture's own picture stays
        // usable for the sheet.
        ASSERT_TRUE(copy && item->SetDib(copy->Detach(), nullptr));
        background.SetFillImageItem(item);
    }
    // Mode 1 over the background as the background colour page opens it, on the crop page.
    void OpenCrop(int pasteType, int labelKind = 5)
    {
        // Set before the page is shown, as the page takes its checked radio button from the
        // background's paste type.
        background.m_nPlacement = pasteType;
        // The sheet opens with the fixture's effect, so a test has to call SetCrop before OpenCrop
        // for the sheet and the background to start on the same crop.
        effect = background.m_effect;
        OpenOn(1);
        sheet->m_pBackground = &background;
        sheet->m_nLabelKind = labelKind;
        // The lambda reads the label flag when the page calls it. A null record stands for the
        // plain sheet, so a test that wants a label fills the record before the page is shown.
        Page().m_loadAreas = [this](CDibKirinuki& layout) {
            layout.LoadLayoutAreas(form, labelled ? &fixed : nullptr, nullptr);
        };
        ASSERT_TRUE(ShowPage(Page()));
    }
    CDibKirinuki1& Page() { return sheet->CropPage(); }
    QLineEdit* AngleEdit() { return Page().Item<QLineEdit>(CDibKirinuki1::kAngleEditId); }
    QPushButton* Button(int id) { return Page().Item<QPushButton>(id); }
    // The effect inside the background, which the page edits directly. It is apart from the
    // sheet's m_effect, which takes the tone edits, and from m_appliedEffect, which gets the crop
    // when the page is left.
    IMAGE_EFFECT& Own() { return background.m_effect; }
    void SetCrop(int w, int h, int x, int y, double angle)
    {
        // Sizes and offsets are percentages and the angle is in degrees; 100, 100, 0, 0 and 0.0 is
        // the state a fit type resets to.
        Own().clipWidthPct = w;
        Own().clipHeightPct = h;
        Own().clipOffsetXPct = x;
        Own().clipOffsetYPct = y;
        Own().cropAngle = angle;
    }
    // A round label of 100 mm with a 30 mm hole in the middle.
    void HoledRoundLabel()
    {
        // Makes the area loader pass the record below. Lengths in it are tenths of a millimetre,
        // so 1000 is 100 mm. Callers go on with label kind 0 in OpenCrop, in place of its default
        // of 5.
        labelled = true;
        fixed.shape = 0;
        fixed.width = fixed.height = 1000;
        fixed.hole.diameter = 300;
    }

    CFormData form;
    FORMDATA_FIXED fixed{};
    bool labelled = false; // else a plain A4 sheet
    CKxBackGround background;
};

TEST_F(DibKirinuki1Test, ThePageStartsOnTheBackgroundsPasteType)
{
    for (const int pasteType : {0, 3}) {
        OpenCrop(pasteType);
        // The radio buttons are numbered from 1860 in the order of the paste types, which makes
        // 1863 crop mode.
        EXPECT_TRUE(Page().Item<QRadioButton>(1860 + pasteType)->isChecked()) << pasteType;
        EXPECT_EQ(Page().Slider()->isEnabled(), pasteType == 3) << pasteType;
        // Each pass needs a fresh sheet, because the starting paste type is what is being tested.
        sheet->reject();
        sheet.reset();
    }
}

TEST_F(DibKirinuki1Test, TypedAnglesAreKeptWithinADegreeCircle)
{
    // Starting at 30 makes the first case a real change: "-5" has to bring the angle down to 0.
    SetCrop(100, 100, 0, 0, 30.0);
    OpenCrop(3);
    struct Case
    {
        const char* typed;
        QString shown;
        double angle;
    };
    // Going over a limit rewrites the text, rounding does not: "400" turns into "359" in the box,
    // while "89.6" stays as typed and is stored as 90.
    const Case cases[] = {
        {"-5", "0", 0.0}, {"400", "359", 359.0}, {"89.6", "89.6", 90.0}, {"12", "12", 12.0}};
    for (const Case& c : cases) {
        // In Qt setText emits textChanged but not textEdited, so these tests need the page to
        // react to textChanged.
        AngleEdit()->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(AngleEdit()->text(), c.shown) << c.typed;
        EXPECT_EQ(Own().cropAngle, c.angle) << c.typed;
        EXPECT_EQ(Page().Slider()->GetPos(), static_cast<int>(c.angle)) << c.typed;
    }
}

TEST_F(DibKirinuki1Test, AlignmentButtonsWorkOnlyAtRightAngles)
{
    OpenCrop(3);
    EXPECT_TRUE(Button(CDibKirinuki1::kAlignLeft)->isEnabled());
    AngleEdit()->setText(QStringLiteral("45"));
    // Takes the ids from kAlignTop to kAlignBottom as one unbroken run, so the id of another
    // control placed between them would be tested as an alignment button too.
    for (int id = CDibKirinuki1::kAlignTop; id <= CDibKirinuki1::kAlignBottom; ++id)
        EXPECT_FALSE(Button(id)->isEnabled()) << id;
    // Going from 45 to 90 shows that the buttons come back, not just that they start enabled.
    AngleEdit()->setText(QStringLiteral("90"));
    for (int id = CDibKirinuki1::kAlignTop; id <= CDibKirinuki1::kAlignBottom; ++id)
        EXPECT_TRUE(Button(id)->isEnabled()) << id;
}

TEST_F(DibKirinuki1Test, LeftAlignmentPutsTheFramesLeftEdgeOnThePictures)
{
    // Offsets of 15 and 12 let the checks see that an alignment sets its own axis anew and clears
    // the other one.
    SetCrop(80, 80, 15, 12, 0.0);
    OpenCrop(3);
    QTest::mouseClick(Button(CDibKirinuki1::kAlignLeft), Qt::LeftButton);
    // Kept as a reference because the check after the second click has to read the moved frame
    // through it.
    const CDibKirinuki& layout = Page().Layout();
    // At angle 0 in crop mode the picture fills the image box.
    EXPECT_NEAR(layout.m_cropFrame.left, layout.m_areaBox.left, 1);
    EXPECT_LT(Own().clipOffsetXPct, 0);
    EXPECT_EQ(Own().clipOffsetYPct, 0);
    EXPECT_EQ(Own().clipWidthPct, 80);

    QTest::mouseClick(Button(CDibKirinuki1::kAlignBottom), Qt::LeftButton);
    EXPECT_NEAR(layout.m_cropFrame.bottom, layout.m_areaBox.bottom, 1);
    // Bottom works on the vertical axis, so the horizontal offset that the left alignment has just
    // set goes back to 0.
    EXPECT_EQ(Own().clipOffsetXPct, 0);
}

TEST_F(DibKirinuki1Test, AFitTypeResetsTheCropAndStoresThePasteTypeAtOnce)
{
    SetCrop(60, 60, 10, 10, 30.0);
    OpenCrop(3);
    // Nothing is confirmed in this test: the click alone has to store the type and the reset crop
    // in the background.
    QTest::mouseClick(Page().Item<QRadioButton>(1860), Qt::LeftButton);
    EXPECT_EQ(background.m_nPlacement, 0);
    EXPECT_EQ(Own().clipWidthPct, 100);
    EXPECT_EQ(Own().clipHeightPct, 100);
    EXPECT_EQ(Own().clipOffsetXPct, 0);
    EXPECT_EQ(Own().clipOffsetYPct, 0);
    EXPECT_EQ(Own().cropAngle, 0.0);
    EXPECT_FALSE(Page().Slider()->isEnabled());
    EXPECT_FALSE(Button(CDibKirinuki1::kResetId)->isEnabled());

    // Back to crop mode the fields are kept as they are.
    QTest::mouseClick(Page().Item<QRadioButton>(1863), Qt::LeftButton);
    EXPECT_EQ(background.m_nPlacement, 3);
    EXPECT_TRUE(Page().Slider()->isEnabled());
}

TEST_F(DibKirinuki1Test, LeavingTheCropPageWritesTheCropRecordOnlyInCropMode)
{
    for (const int pasteType : {1, 3}) {
        SetCrop(60, 50, 5, -5, 30.0);
        IMAGE_EFFECT& crop = background.m_appliedEffect;
        // The 0x5A bytes match none of the crop values written here, so an untouched field can't
        // pass for a written one.
        std::memset(&crop, 0x5A, sizeof crop);
        const IMAGE_EFFECT before = crop;
        OpenCrop(pasteType);
        // Changing to another page is what triggers the write to the crop record; the sheet is
        // neither applied nor confirmed.
        ASSERT_TRUE(ShowPage(sheet->TransPage()));
        if (pasteType == 1) {
            EXPECT_EQ(std::memcmp(&crop, &before, sizeof crop), 0);
            // A fit type has no crop of its own, so 60 x 50 at 30 degrees has been reset in the
            // background by now, without a click on a radio button.
            EXPECT_EQ(Own().clipWidthPct, 100);
            EXPECT_EQ(Own().clipOffsetYPct, 0);
            EXPECT_EQ(Own().cropAngle, 0.0);
        } else {
            EXPECT_EQ(crop.clipWidthPct, 60);
            EXPECT_EQ(crop.clipHeightPct, 50);
            EXPECT_EQ(crop.clipOffsetXPct, 5);
            EXPECT_EQ(crop.clipOffsetYPct, -5);
            EXPECT_EQ(crop.cropAngle, 30.0);
            // Nothing but the five fields.
            IMAGE_EFFECT rest = crop;
            // Putting the old values back into a copy lets one comparison cover the remainder of
            // the record.
            rest.clipWidthPct = before.clipWidthPct;
            rest.clipHeightPct = before.clipHeightPct;
            rest.clipOffsetXPct = before.clipOffsetXPct;
            rest.clipOffsetYPct = before.clipOffsetYPct;
            rest.cropAngle = before.cropAngle;
            EXPECT_EQ(std::memcmp(&rest, &before, sizeof rest), 0);
        }
        sheet->reject();
        sheet.reset();
    }
}

TEST_F(DibKirinuki1Test, OkInModeOneKeepsBothAToneEditAndACropEdit)
{
    OpenCrop(3);
    QTest::mouseClick(Button(CDibKirinuki1::kAlignRight), Qt::LeftButton);
    // The two edits land in different records: the alignment in the background's effect, the
    // brightness in the sheet's m_effect. OK has to bring both together in m_effect.
    const std::int32_t offset = Own().clipOffsetXPct;
    // With an offset of 0 the last check could pass even if the crop edit were lost.
    EXPECT_GT(offset, 0);
    ASSERT_TRUE(ShowPage(sheet->BrightPage()));
    QLineEdit* brightness = sheet->BrightPage().Item<QLineEdit>(1524);
    ASSERT_NE(brightness, nullptr);
    brightness->setText(QStringLiteral("40"));
    ASSERT_EQ(sheet->m_effect.brightness, 40);
    QTest::mouseClick(sheet->OkButton(), Qt::LeftButton);
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_EQ(sheet->m_effect.brightness, 40);
    EXPECT_EQ(sheet->m_effect.clipOffsetXPct, offset);
    EXPECT_EQ(background.m_nPlacement, 3);
}

TEST_F(DibKirinuki1Test, CancelLeavesTheBackgroundAsItWas)
{
    struct Case
    {
        const char* what;
        std::function<void()> edit;
    };
    const Case cases[] = {
        {"paste type", [this] { QTest::mouseClick(Page().Item<QRadioButton>(1861), Qt::LeftButton); }},
        {"reset", [this] { QTest::mouseClick(Button(CDibKirinuki1::kResetId), Qt::LeftButton); }},
        {"angle", [this] { AngleEdit()->setText(QStringLiteral("45")); }},
        // Leaving the page writes the crop record as well.
        {"angle and another page",
         [this] {
             AngleEdit()->setText(QStringLiteral("45"));
             ASSERT_TRUE(ShowPage(sheet->TransPage()));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetCrop(60, 50, 5, -5, 30.0);
        // Filled with a pattern so that a crop written on leaving the page, and then not undone by
        // Cancel, would show.
        std::memset(&background.m_appliedEffect, 0x5A, sizeof background.m_appliedEffect);
        const IMAGE_EFFECT own = Own();
        const IMAGE_EFFECT applied = background.m_appliedEffect;
        OpenCrop(3);
        c.edit();
        // Makes sure the edit did something: either the paste type or the crop must differ before
        // Cancel, else the comparisons below would prove nothing. The angle case passes through
        // the second half, with 30 turned into 45.
        ASSERT_TRUE(background.m_nPlacement != 3 || std::memcmp(&Own(), &own, sizeof own) != 0);
        QTest::mouseClick(sheet->CancelButton(), Qt::LeftButton);
        EXPECT_EQ(sheet->result(), QDialog::Rejected);
        EXPECT_EQ(background.m_nPlacement, 3);
        EXPECT_EQ(std::memcmp(&Own(), &own, sizeof own), 0);
        EXPECT_EQ(std::memcmp(&background.m_appliedEffect, &applied, sizeof applied), 0);
        sheet.reset();
    }
}

TEST_F(DibKirinuki1Test, AHoledRoundLabelShowsTwoCircles)
{
    HoledRoundLabel();
    OpenCrop(3, 0);
    const QImage image = Page().RenderResult();
    const int y = image.height() / 2;
    // Both ends are included. A window of a few pixels allows for rounding and for the softened
    // edge of the line.
    const auto darkNear = [&](int from, int to) {
        for (int x = from; x <= to; ++x)
            if (Dark(image.pixel(x, y)))
                return true;
        return false;
    };
    // Label and hole: the outer circle at the label's sides, the inner one about the middle.
    EXPECT_TRUE(darkNear(17, 21));
    // The middle row cuts each circle twice. Label sides near 19 and 151 give a width of about 132
    // pixels, and a hole of 30 percent is then about 40 wide, with its sides near 65 and 105.
    EXPECT_TRUE(darkNear(62, 68));
    EXPECT_TRUE(darkNear(103, 109));
    EXPECT_TRUE(darkNear(149, 153));
    // The stretch between label edge and hole, and the hole's inside, must hold no dark pixel, so
    // the four hits above are separate lines and not one dark area.
    EXPECT_FALSE(darkNear(25, 55));
    EXPECT_FALSE(darkNear(72, 98));
    EXPECT_EQ(ColorAt(image, 40, y), RGB(0x30, 0x60, 0xC0));
}

TEST_F(DibKirinuki1Test, ASoftEdgeLeavesTheHoleWhiteAndFadesTheRim)
{
    HoledRoundLabel();
    background.SetSoftness(10);
    // The result has to be the same kind of fade for both values of the switch.
    for (const int edgeSwitch : {0, 3}) {
        background.m_nEdgeSoft = edgeSwitch;
        OpenCrop(3, 0);
        const QImage image = Page().RenderResult();
        const int y = image.height() / 2;
        const int centre = image.width() / 2;
        EXPECT_EQ(ColorAt(image, centre, y), RGB(255, 255, 255)) << edgeSwitch;
        // Around the hole the picture fades towards white, channel by channel.
        const QRgb rim = image.pixel(55, y);
        // Blue may still equal 0xC0: it is only 63 levels from white against 207 for red, so a
        // slight fade can round to nothing there.
        EXPECT_TRUE(qRed(rim) > 0x30 && qRed(rim) < 255 && qGreen(rim) > 0x60 && qGreen(rim) < 255 &&
                    qBlue(rim) >= 0xC0 && qBlue(rim) < 255)
            << edgeSwitch << " " << std::hex << rim;
        // The hole's side lies near 65, so 45 is about 20 pixels from it and 55 about 10. Less red
        // means closer to the picture's 0x30, so the fade has to weaken with distance.
        EXPECT_LT(qRed(image.pixel(45, y)), qRed(rim)) << edgeSwitch;
        sheet->reject();
        sheet.reset();
    }
}

TEST(DibKirinuki1Geometry, FramesByPasteTypeAndAlignmentStayFiniteOverEmptyBoxes)
{
    const RECT box{0, 0, 200, 100};
    struct Case
    {
        int type;
        RECT bounds;
        RECT expected;
    };
    const Case cases[] = {
        {1, {0, 0, 400, 100}, {0, 0, 200, 50}},  // the box's width
        {0, {0, 0, 400, 100}, {0, 0, 400, 100}}, // the box's height, wider than the box
        {2, {0, 0, 400, 100}, {0, 0, 200, 50}},  // the largest inside
        {3, {0, 0, 100, 100}, {0, 0, 100, 100}},
        {1, {0, 0, 400, 0}, {0, 0, 200, 200}}, // no height: a ratio of 1
        {0, {0, 0, 0, 100}, {0, 0, 100, 100}}, // no width: a ratio of 1
    };
    for (const Case& c : cases) {
        // The frame keeps the ratio of the bounds. 400 x 100 is 4 to 1, so a width of 200 gives a
        // height of 50, and a height of 100 gives a width of 400.
        const RECT r = CDibKirinuki1::FitFrameByPasteType(c.type, c.bounds, box);
        EXPECT_TRUE(r.left == c.expected.left && r.top == c.expected.top && r.right == c.expected.right &&
                    r.bottom == c.expected.bottom)
            << c.type << ": " << r.right << " x " << r.bottom;
    }

    IMAGE_EFFECT e{};
    for (const int id : {CDibKirinuki1::kAlignLeft, CDibKirinuki1::kAlignRight, CDibKirinuki1::kAlignTop,
                         CDibKirinuki1::kAlignBottom}) {
        for (const bool turned : {false, true}) {
            // Frame and box are both empty here, so a share of their width or height would divide
            // by zero; the offsets have to come out as 0.
            CDibKirinuki1::AlignOffsets(id, RECT{10, 10, 10, 10}, RECT{10, 10, 10, 10}, turned, e);
            EXPECT_EQ(e.clipOffsetXPct, 0) << id;
            EXPECT_EQ(e.clipOffsetYPct, 0) << id;
        }
    }
    // At 90 degrees the turned picture reaches hh across: "左端" puts the frame's left edge there.
    CDibKirinuki1::AlignOffsets(CDibKirinuki1::kAlignLeft, RECT{80, 30, 120, 70}, box, true, e);
    // The box's centre is at 100 and the frame is 40 wide, so its centre goes to 50 + 20 = 70.
    // That is a move of -30, or -15 percent of the box's width of 200.
    EXPECT_EQ(e.clipOffsetXPct, -15); // the frame's centre to 70, its left edge to 100 - 50
}

} // namespace
