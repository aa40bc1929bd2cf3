/*
 * Tests the picture sheet as a whole: the reduced working copy it shares among its pages, the
 * pages each mode shows, and what Apply, OK and Cancel do to a live part. The sheet collects edits
 * in its own effect, part values and shadow. Apply pushes these into the part, together with the
 * texts of the position page if there is one. Cancel then puts back what the part held before,
 * while OK keeps the applied values and restores just the geometry. The tests hand the sheet its
 * part, position page and starting values before showing it.
 */
#include "image/dialogs/DibSheetTestSupport.h"

#include "calendar/PondrelPhotoParts.h"
#include "image/dialogs/DibBokashi.h"
#include "image/dialogs/DibCheck.h"
#include "image/dialogs/DibFrame.h"
#include "image/dialogs/DibTrans.h"
#include "platform/archive/Archive.h"
#include "ui/BokashiButton.h"
#include "ui/DialogIds.h"
#include "ui/PositionPage.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cmath>

using namespace dibsheettest;

namespace {

class DibSheetTest : public SheetFixture
{
};

TEST_F(DibSheetTest, WorkingCopyFitsTheLongerSideInto256AndKeepsAPixelAcross)
{
    struct Case
    {
        int w, h, expectedW, expectedH;
        bool source;
    };
    // The scale is 256 over the longer side: 300 x 1000 gives 300 * 0.256 = 76.8, so 77. The short
    // side of 1000 x 1 would come to 0 and is held at 1. A picture of 256 x 256 already fits, so
    // the sheet works on the source object itself, which the last column marks.
    const Case cases[] = {
        {1000, 500, 256, 128, false}, {300, 1000, 77, 256, false}, {256, 256, 256, 256, true},
        {1000, 1, 256, 1, false},     {1, 1000, 1, 256, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        Open(0, c.w, c.h);
        Show();
        CDIB* working = sheet->WorkingImage();
        ASSERT_NE(working, nullptr);
        EXPECT_EQ(working->m_width, c.expectedW);
        EXPECT_EQ(working->m_height, c.expectedH);
        EXPECT_EQ(working == picture.get(), c.source);
        EXPECT_EQ(sheet->CheckPage().m_pDib, working);
        // Ends the sheet by hand between cases. The framework calls TearDown once more after the
        // test, so it has to bear being run again.
        TearDown();
    }
}

TEST_F(DibSheetTest, ModesChooseTheirPagesInTabOrder)
{
    // The spaces belong to the captions and are compared with them.
    const QStringList full{" 枠 ",     " 透明 ",         " 型抜き ",      "画質調整 ",
                           "特殊効果", "パターンぼかし", " イメージ確認 "};
    const QStringList photo{" 枠 ",     " 型抜き ",       "画質調整 ",     "効果",
                            "特殊効果", "パターンぼかし", " イメージ確認 "};
    const struct
    {
        int mode;
        QStringList captions;
    } cases[] = {{0, full},  {1, {" 透明 ", " 切り抜き ", "画質調整 "}}, {2, {" 切り抜き "}},
                 {3, photo}, {4, {" 透明 ", " イメージ確認 "}},          {5, full},
                 {6, full}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The page list is already complete here, before the sheet is shown.
        Open(c.mode);
        QStringList captions;
        for (int i = 0; i < sheet->GetPageCount(); ++i)
            captions << sheet->GetPage(i)->GetCaption();
        EXPECT_EQ(captions, c.captions);
    }
}

TEST_F(DibSheetTest, OnlyModesZeroAndThreeKeepPartValuesAndShadow)
{
    for (const int mode : {0, 3, 4, 5}) {
        SCOPED_TRACE(mode);
        Open(mode);
        // Set after Open and before Show, because it is on showing that the other modes clear
        // these values.
        sheet->m_partValues = DIB_PART_VALUES{44, 8};
        sheet->m_shadow = PHOTO_SHADOW{1, RGB(255, 0, 0), 10, -5};
        Show();
        const bool kept = mode == 0 || mode == 3;
        EXPECT_EQ(sheet->m_partValues.transparency, kept ? 44 : 0);
        EXPECT_EQ(sheet->m_partValues.softness, kept ? 8 : 0);
        EXPECT_EQ(sheet->m_shadow.on, kept ? 1 : 0);
        EXPECT_EQ(sheet->m_shadow.offsetX, kept ? 10 : 0);
        EXPECT_EQ(sheet->m_shadow.color, kept ? RGB(255, 0, 0) : 0u);
        TearDown();
    }
}

// A picture part that tells how its bottom-right handle was moved.
class HandleSpyPart : public CKxImageParts
{
public:
    void MoveHandle(CKxEventDefine* ctx, int handle, double dx, double dy) override
    {
        moves.push_back({handle, dx, dy});
        // The real move still takes place, so the part ends up as an ordinary one would.
        CKxImageParts::MoveHandle(ctx, handle, dx, dy);
    }
    struct Move
    {
        int handle;
        double dx, dy;
    };
    std::vector<Move> moves;
};

// Gives the stored form as bytes, so a whole object can be compared between two moments. It needs
// nothing but Serialize, which lets it take parts and bitmaps alike.
template <typename Part> QByteArray Stored(Part& part)
{
    platform::Archive ar;
    part.Serialize(ar);
    return ar.bytes();
}

// A live part on the sheet with the position page, as the properties command builds it.
class LivePartTest : public SheetFixture
{
protected:
    void SetUp() override
    {
        Open(3, 120, 80);
        auto copy = picture->Clone();
        MASK_INFO mask{};
        platform::HGLOBAL image = copy->Detach(&mask);
        ASSERT_TRUE(photo.SetImage(image, nullptr));
        // Stored points are in tenths of a millimetre: left 100 is the "10.0" given to the page
        // below, and the width 1100 - 100 = 1000 is its "100.0".
        const DPoint corners[2] = {{100, 200}, {1100, 700}};
        photo.SetStoredPoints(corners, 2);
        photo.RecalcRotated();
        photo.SetAngle(30);
        IMAGE_EFFECT start = DefaultImageEffect();
        start.brightness = 12;
        photo.SetAttribute(KXATTR_IMAGE_EFFECT, &start, nullptr);
        photo.SetTransparency(22);
        photo.SetSoftness(8);
        photo.m_shadow = PHOTO_SHADOW{1, RGB(0, 0, 128), 6, 6};

        page.m_strLeft = QStringLiteral("10.0");
        page.m_strTop = QStringLiteral("20.0");
        page.m_strWidth = QStringLiteral("100.0");
        page.m_strHeight = QStringLiteral("50.0");
        page.m_strAngle = CPositionPage::AngleText(30);
        // The sheet starts from the part's current values, so the edits made later are the
        // differences that Apply has to carry over.
        sheet->m_effect = photo.GetEffect();
        sheet->m_partValues = DIB_PART_VALUES{photo.GetTransparency(), photo.GetSoftness()};
        sheet->m_shadow = photo.m_shadow;
        sheet->m_pPhotoPart = &photo;
        sheet->m_pPositionPage = &page;
        // The sheet leaves placing the part to its caller through this function. Here it just
        // notes the texts, so the tests can see whether and with what it was called.
        sheet->m_setPosition = [this](CKxParts&, const QString& left, const QString& top) {
            positions << left + "," + top;
        };
        sheet->AddPage(&page);
    }
    void TearDown() override
    {
        SheetFixture::TearDown();
        // The sheet points to the part and the page, which are members of this class and are
        // destroyed before those of the base class. It has to be gone by then.
        sheet.reset();
    }
    // The sheet's edits that Apply pushes.
    void Edit()
    {
        // The values differ from those in SetUp, so a value that was not applied or not put back
        // shows up. Left and top stay as they were, which is why the position is still reported as
        // 10.0,20.0.
        sheet->m_effect.brightness = 70;
        sheet->m_effect.clipShape = 1;
        sheet->m_partValues = DIB_PART_VALUES{55, 20};
        sheet->m_shadow = PHOTO_SHADOW{0, RGB(9, 9, 9), -3, 4};
        page.m_nNoPrint = 1;
        page.m_strWidth = QStringLiteral("80.0");
        page.m_strAngle = QStringLiteral("0.0");
    }

    CPondrelPhotoParts photo;
    CPositionPage page;
    QStringList positions;
};

TEST_F(LivePartTest, ApplyThenCancelLeavesThePartAsItWas)
{
    // Taken before the sheet is shown, as this is the state Cancel has to return to.
    const QByteArray before = Stored(photo);
    const double angle = photo.GetAngle();
    const DPoint c0 = photo.GetStoredPoints()[0];
    const DPoint c1 = photo.GetStoredPoints()[1];
    Show();
    Edit();
    sheet->SendCommand(ID_APPLY_NOW);
    ASSERT_TRUE(sheet->IsApplied());
    EXPECT_EQ(photo.GetEffect().brightness, 70);
    EXPECT_EQ(photo.GetTransparency(), 55);
    EXPECT_EQ(photo.GetNoPrint(), 1);
    EXPECT_EQ(photo.GetAngle(), 0.0);
    EXPECT_EQ(positions, QStringList{"10.0,20.0"});

    sheet->reject();
    // The bytes cover everything the part stores; the single checks after it tell which value is
    // off when they differ.
    EXPECT_EQ(Stored(photo), before);
    EXPECT_EQ(photo.GetEffect().brightness, 12);
    EXPECT_EQ(photo.GetTransparency(), 22);
    EXPECT_EQ(photo.GetSoftness(), 8);
    EXPECT_EQ(photo.m_shadow.on, 1);
    EXPECT_EQ(photo.m_shadow.color, RGB(0, 0, 128));
    EXPECT_EQ(photo.m_shadow.offsetX, 6);
    EXPECT_EQ(photo.GetNoPrint(), 0);
    EXPECT_EQ(photo.GetAngle(), angle);
    EXPECT_EQ(photo.GetStoredPoints()[0].x, c0.x);
    EXPECT_EQ(photo.GetStoredPoints()[0].y, c0.y);
    EXPECT_EQ(photo.GetStoredPoints()[1].x, c1.x);
    EXPECT_EQ(photo.GetStoredPoints()[1].y, c1.y);
}

TEST_F(LivePartTest, ApplyThenOkPutsTheInitialGeometryBackForTheCaller)
{
    const double angle = photo.GetAngle();
    const DPoint c1 = photo.GetStoredPoints()[1];
    Show();
    Edit();
    sheet->SendCommand(ID_APPLY_NOW);
    // Apply has turned the part to 0 degrees, so the old angle found at the end must have been put
    // back by OK.
    EXPECT_NE(photo.GetAngle(), angle);
    sheet->SendCommand(IDOK);
    EXPECT_TRUE(sheet->IsConfirmed());
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_EQ(photo.GetAngle(), angle);
    EXPECT_EQ(photo.GetStoredPoints()[1].x, c1.x);
    EXPECT_EQ(photo.GetStoredPoints()[1].y, c1.y);
    // The values stay applied: the caller writes the final ones once.
    EXPECT_EQ(photo.GetEffect().brightness, 70);
}

TEST_F(LivePartTest, TypedAngleCountsTheOtherWayRound)
{
    // The part's angle is 360 less the typed one, with a full turn folded to 0: "90.5" gives
    // 269.5, and both "0" and "360" give 0.
    const struct
    {
        const char* typed;
        double expected;
    } cases[] = {{"30", 330.0}, {"0", 0.0}, {"360", 0.0}, {"90.5", 269.5}};
    Show();
    // The cases share one open sheet, so each Apply has to set the angle outright and not add to
    // the one before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        page.m_strAngle = QString::fromLatin1(c.typed);
        sheet->SendCommand(ID_APPLY_NOW);
        EXPECT_DOUBLE_EQ(photo.GetAngle(), c.expected);
    }
}

TEST_F(LivePartTest, ApplyWithoutPositionPageOnlyWritesTheRecord)
{
    // The page is taken off the sheet and the pointer is cleared as well, so Apply has no position
    // texts to read.
    sheet->RemovePage(&page);
    sheet->m_pPositionPage = nullptr;
    Show();
    Edit();
    sheet->SendCommand(ID_APPLY_NOW);
    EXPECT_EQ(photo.GetEffect().brightness, 70);
    // Edit typed "0.0" into the page, but the page is no longer part of the sheet, so the part
    // keeps its 30 degrees.
    EXPECT_DOUBLE_EQ(photo.GetAngle(), 30.0);
    EXPECT_TRUE(positions.isEmpty());
}

TEST(DibSheetGeometry, AWidthTypedForATurnedPartMovesHandle4AlongTheTurn)
{
    auto picture = Gradient(40, 20);
    HandleSpyPart part;
    auto copy = picture->Clone();
    ASSERT_TRUE(part.SetImage(copy->Detach(nullptr), nullptr));
    const DPoint corners[2] = {{0, 0}, {1000, 500}};
    part.SetStoredPoints(corners, 2);
    part.RecalcRotated();
    part.SetAngle(30);
    CPositionPage page;
    page.m_strLeft = QStringLiteral("0.0");
    page.m_strTop = QStringLiteral("0.0");
    // The part is 1000 x 500, so the width is the one size that differs from it.
    page.m_strWidth = QStringLiteral("120.0");
    page.m_strHeight = QStringLiteral("50.0");
    // The page's way of writing the part's own 30 degrees, so that Apply keeps the turn and the
    // move comes from the width alone.
    page.m_strAngle = QStringLiteral("330.0");
    // Declared after the picture, the part and the page, so it is destroyed before the objects it
    // points to.
    CDibSheet sheet(QStringLiteral("イラスト"), 4);
    sheet.m_pSourceDib = picture.get();
    sheet.m_pImagePart = &part;
    sheet.m_pPositionPage = &page;
    sheet.AddPage(&page);
    sheet.show();
    sheet.SendCommand(ID_APPLY_NOW);
    ASSERT_EQ(part.moves.size(), 1u);
    // Width 200 more, turned 30 degrees counter-clockwise on the screen (y down): (200 cos 30, -200 sin 30).
    EXPECT_EQ(part.moves[0].handle, 4);
    EXPECT_NEAR(part.moves[0].dx, 173.20508, 1e-4);
    EXPECT_NEAR(part.moves[0].dy, -100.0, 1e-9);
    sheet.reject();
}

TEST_F(DibSheetTest, ModeZeroArrowKeysMoveThePresetOnceAPress)
{
    effect.patternBlur = kPatternBlurPresets[12];
    Open(0);
    CDibBokashi& page = sheet->BokashiPage();
    ASSERT_TRUE(ShowPage(page));
    // A widget gets the keyboard focus only in an active window, so the sheet is activated and the
    // events are run before the focus is checked.
    sheet->activateWindow();
    QApplication::setActiveWindow(sheet.get());
    page.PresetButton(12)->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(page.HasPresetFocus());
    QTest::keyClick(page.PresetButton(12), Qt::Key_Right);
    // Exactly one step on from 12: a key press handled twice would give 14.
    EXPECT_EQ(page.m_nSelected, 13);
    // Sent to the widget that has the focus now, as the selection has left button 12.
    QTest::keyClick(page.focusWidget(), Qt::Key_Down);
    // Down goes to the next row, and a row holds six presets: 13 + 6 = 19.
    EXPECT_EQ(page.m_nSelected, 19);
    EXPECT_EQ(sheet->m_effect.patternBlur.anchor, kPatternBlurPresets[19].anchor);
}

TEST_F(DibSheetTest, PageEditsNeverTouchTheFullSizePicture)
{
    picture = Gradient(600, 400);
    CKxImageParts part;
    auto copy = picture->Clone();
    ASSERT_TRUE(part.SetImage(copy->Detach(nullptr), nullptr));
    IMAGE_EFFECT start = DefaultImageEffect();
    start.contrast = 10;
    part.SetAttribute(KXATTR_IMAGE_EFFECT, &start, nullptr);
    const CDIB* displayed = part.GetDisplayedDib();
    ASSERT_NE(displayed, nullptr);
    // Both pictures are recorded: the source that effects start from and the displayed one that
    // has them worked in.
    const QByteArray storedBefore = Stored(*part.GetDib());
    const QByteArray displayedBefore = Stored(*part.GetDisplayedDib());

    effect = start;
    OpenOn(0);
    sheet->m_pSourceDib = part.GetDib();
    sheet->m_pImagePart = &part;
    Show();
    CDIB* working = sheet->WorkingImage();
    // 600 x 400 is larger than 256, so the sheet has to work on a reduced copy and not on the
    // part's picture.
    ASSERT_NE(working, part.GetDib());
    EXPECT_EQ(working->m_width, 256);
    for (int i = 0; i < sheet->GetPageCount(); ++i) {
        auto* page = static_cast<CDibPage*>(sheet->GetPage(i));
        EXPECT_EQ(page->m_pDib, working);
        sheet->SetActivePage(i);
        page->RenderPreview();
    }
    // These edits stay in the sheet until Apply. Drawing the pages once more with them must still
    // leave the part alone.
    sheet->m_effect.brightness = 50;
    sheet->m_effect.effectKind = 11;
    sheet->m_effect.transparentOn = 1;
    for (int i = 0; i < sheet->GetPageCount(); ++i)
        static_cast<CDibPage*>(sheet->GetPage(i))->RenderPreview();
    EXPECT_EQ(Stored(*part.GetDib()), storedBefore);
    // Together with the bytes below, the same pointer shows that the displayed picture was neither
    // replaced nor written to in place.
    EXPECT_EQ(part.GetDisplayedDib(), displayed);
    EXPECT_EQ(Stored(*part.GetDisplayedDib()), displayedBefore);
    EXPECT_EQ(part.GetEffect().brightness, 0);

    sheet->SendCommand(ID_APPLY_NOW);
    EXPECT_EQ(part.GetEffect().brightness, 50);
    // Apply changes the displayed picture, while the source stays byte for byte the same and so
    // can serve for the next effect.
    EXPECT_NE(Stored(*part.GetDisplayedDib()), displayedBefore);
    EXPECT_EQ(Stored(*part.GetDib()), storedBefore);
    sheet->reject();
    EXPECT_EQ(part.GetEffect().brightness, 0);
    // Cancel has to bring back the picture as well as the record, down to the bytes.
    EXPECT_EQ(Stored(*part.GetDisplayedDib()), displayedBefore);
}

} // namespace
