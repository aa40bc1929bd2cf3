// The picture and photo parts' properties through the image-effect sheet, and the effect sheet behind
// the dialog openers.
#include "app/PartSheetInstall.h"
#include "app/PropertiesFixture.h"
#include "calendar/PondrelPhotoParts.h"
#include "image/DIB.h"
#include "image/DibTestSupport.h"
#include "image/ImageResult.h"
#include "image/dialogs/DibSheet.h"
#include "parts/KxImageParts.h"
#include "support/ModalTestSupport.h"
#include "ui/DialogOpeners.h"
#include "ui/PositionPage.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using modaltest::WhenShown;
using propertiestest::Placed;

// Gives a part a 64 x 32 picture of 24 bits and returns the part, so that the call nests inside
// Add. The block changes owner only when SetImage reports success; otherwise the smart pointer
// keeps it and frees it here.
template <typename Part> Part* WithPicture(Part* part)
{
    auto block = dibtest::MakeDib(64, 32, 24, dibtest::Pattern(24));
    if (part->SetImage(block.get(), nullptr))
        block.release();
    return part;
}

class ImageSheetOpenerTest : public propertiestest::PropertiesFixture
{
protected:
    void SetUp() override
    {
        PropertiesFixture::SetUp();
        InstallPartSheetOpeners();
    }
    // The effect sheet opener is shared by the whole program, so it is replaced by an empty one
    // for the tests that follow.
    void TearDown() override
    {
        PropertiesFixture::TearDown();
        DialogOpeners::InstallEffectSheet({});
    }
    // Runs the properties command on part; act sees the sheet, then OK or Cancel closes it.
    void Run(CKxParts* part, std::function<void(CDibSheet&)> act, bool ok)
    {
        SelectOnly(part);
        bool shown = false;
        // The handler must be registered before the command runs, because the sheet is opened and
        // closed inside Properties(). Holding shown by reference is sound, as Run does not return
        // until the command has.
        WhenShown<CDibSheet>([&, act, ok](CDibSheet& sheet) {
            shown = true;
            act(sheet);
            QTest::mouseClick(ok ? sheet.OkButton() : sheet.CancelButton(), Qt::LeftButton);
            // A sheet that refuses to close would keep Properties() from returning, so it is
            // reported as a failure and then rejected.
            if (sheet.isVisible()) {
                ADD_FAILURE() << "the sheet stayed open";
                sheet.reject();
            }
        });
        Properties();
        EXPECT_TRUE(shown);
    }
    static QStringList Captions(const CDibSheet& sheet)
    {
        QStringList captions;
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            captions << sheet.GetPage(i)->GetCaption();
        return captions;
    }
};

TEST_F(ImageSheetOpenerTest, PhotoPartsOpenModeThreeWithThePositionPageAndApply)
{
    // Coordinates are tenths of a millimetre: 640 x 320 is 64 x 32 mm, the same two to one as the
    // picture.
    auto* photo = Add(WithPicture(Placed(new CPondrelPhotoParts, 0, 0, 640, 320)));
    photo->m_shadow = PHOTO_SHADOW{0, 0, 6, 6};
    Run(
        photo,
        [&](CDibSheet& sheet) {
            EXPECT_EQ(sheet.GetMode(), 3);
            EXPECT_EQ(sheet.windowTitle(), QStringLiteral("写真"));
            EXPECT_EQ(Captions(sheet).last(), QStringLiteral(" 位置 "));
            EXPECT_EQ(Captions(sheet).size(), 8);
            ASSERT_NE(sheet.ApplyButton(), nullptr);
            EXPECT_TRUE(sheet.ApplyButton()->isEnabled());
            EXPECT_EQ(sheet.m_pPhotoPart, photo);
            // These lines change the sheet's own copies. The photo sees none of them until Apply,
            // which is what the brightness check after the click shows.
            sheet.m_effect.brightness = 40;
            sheet.m_partValues.transparency = 33;
            sheet.m_shadow.on = 1;
            // Applied first: the undo point still holds the photo as it was before the sheet.
            QTest::mouseClick(sheet.ApplyButton(), Qt::LeftButton);
            EXPECT_EQ(photo->GetEffect().brightness, 40);
        },
        true);
    EXPECT_EQ(photo->GetEffect().brightness, 40);
    EXPECT_EQ(photo->GetTransparency(), 33);
    EXPECT_EQ(photo->m_shadow.on, 1);
    // Apply and OK both wrote to the photo, yet they share a single undo step, so one undo brings
    // back the state from before the sheet.
    EXPECT_EQ(UndoCount(), 1);
    frame->ExecuteCommand(CPondrelView::kUndoCommand);
    // The photo is looked up in the page again instead of through the old pointer, so the checks
    // hold whichever object the page has after the undo.
    auto* restored = dynamic_cast<CPondrelPhotoParts*>(view->GetPage()->GetParts().front());
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetEffect().brightness, 0);
    EXPECT_EQ(restored->GetTransparency(), 0);
    EXPECT_EQ(restored->m_shadow.on, 0);
}

// A photo at the page's top-left corner, or a hair past it: 左 and 上 read 0.0, never "-0.0".
TEST_F(ImageSheetOpenerTest, APhotoAtThePageEdgeShowsNoNegativeZeroOnThePositionPage)
{
    struct Case
    {
        double mm; // from the page's left and top edges
        const char* shown;
    };
    // The text has one decimal, so -0.04 rounds to zero and must lose its sign, while -0.06 rounds
    // to -0.1 and keeps it.
    const Case cases[] = {{-0.0, "0.0"},   {-0.04, "0.0"}, {-1e-9, "0.0"},   {0.0, "0.0"},  {0.04, "0.0"},
                          {-0.06, "-0.1"}, {0.06, "0.1"},  {-12.3, "-12.3"}, {25.0, "25.0"}};
    // A4 centred on the origin: its top-left corner is (-1050, -1485).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mm);
        const QString shown = QString::fromLatin1(c.shown);
        EXPECT_EQ(CPositionPage::MillimetreText(c.mm * 10), shown);
        // For -0.06 mm the left edge is -1050 - 0.6 = -1050.6, and the page has to subtract the
        // paper's corner again to show -0.1. That subtraction is tested here, the formatting alone
        // in the line above.
        const double left = -1050 + c.mm * 10;
        const double top = -1485 + c.mm * 10;
        auto* photo = Add(WithPicture(Placed(new CPondrelPhotoParts, left, top, left + 640, top + 320)));
        Run(
            photo,
            [&](CDibSheet& sheet) {
                const int last = sheet.GetPageCount() - 1;
                ASSERT_TRUE(sheet.SetActivePage(last));
                auto* position = static_cast<CPositionPage*>(sheet.GetPage(last));
                // These two fields hold the distances from the left and top edges, equal in each
                // case. The next two hold the size, 640 and 320 tenths shown as 64.0 and 32.0.
                EXPECT_EQ(position->Edit(1349)->text(), shown);
                EXPECT_EQ(position->Edit(1351)->text(), shown);
                EXPECT_EQ(position->Edit(1352)->text(), QStringLiteral("64.0"));
                EXPECT_EQ(position->Edit(1079)->text(), QStringLiteral("32.0"));
            },
            false);
        // Each photo is taken out again, so that the next case has the page to itself.
        page->RemovePart(photo, true);
    }
}

TEST_F(ImageSheetOpenerTest, PicturePartsOpenModeFourAndCancelChangesNothing)
{
    auto* picture = Add(WithPicture(Placed(new CKxImageParts, 100, 100, 740, 420)));
    Run(
        picture,
        [&](CDibSheet& sheet) {
            EXPECT_EQ(sheet.GetMode(), 4);
            EXPECT_EQ(sheet.windowTitle(), QStringLiteral("イラスト"));
            EXPECT_EQ(Captions(sheet), (QStringList{" 透明 ", " イメージ確認 ", " 位置 "}));
            sheet.m_effect.transparentOn = 1;
            QTest::mouseClick(sheet.ApplyButton(), Qt::LeftButton);
            EXPECT_EQ(picture->GetEffect().transparentOn, 1);
        },
        false);
    // Cancel takes back even what Apply had already written to the picture, and leaves neither an
    // undo step nor a modified document.
    EXPECT_EQ(picture->GetEffect().transparentOn, 0);
    EXPECT_EQ(UndoCount(), 0);
    EXPECT_FALSE(Document()->IsModified());
}

TEST_F(ImageSheetOpenerTest, TheEffectSheetOpenerEditsTheRecordOnOkOnly)
{
    auto block = dibtest::MakeDib(300, 120, 24, dibtest::Pattern(24));
    CDIB picture;
    // The block is released into the DIB, which from here on holds the picture for both turns of
    // the loop.
    ASSERT_EQ(picture.Attach(block.release()), IMAGE_OK);
    for (const bool ok : {false, true}) {
        IMAGE_EFFECT effect = DefaultImageEffect();
        int mode = -1;
        WhenShown<CDibSheet>([&, ok](CDibSheet& sheet) {
            mode = sheet.GetMode();
            // The sheet works on a reduced picture: 300 pixels across become 256.
            EXPECT_EQ(sheet.WorkingImage()->m_width, 256);
            // There is no part to write to here, only a record, so Apply is disabled and the
            // change can come back through OK alone.
            EXPECT_FALSE(sheet.ApplyButton()->isEnabled());
            sheet.m_effect.contrast = 25;
            QTest::mouseClick(ok ? sheet.OkButton() : sheet.CancelButton(), Qt::LeftButton);
        });
        // The request carries plain pointers, so effect and picture have to outlive the call.
        const DialogOpeners::EffectRequest request{QStringLiteral("イラスト調整"), 4, &effect, &picture};
        EXPECT_EQ(DialogOpeners::EditImageEffect(nullptr, request), ok);
        EXPECT_EQ(mode, 4);
        EXPECT_EQ(effect.contrast, ok ? 25 : 0);
    }
}

} // namespace
