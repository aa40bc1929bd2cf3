#include "app/FrameTestSupport.h"
#include "model/KxEventDefine.h"
#include "parts/KxQRcodeParts.h"
#include "parts/dialogs/QRmakerProDlg.h"
#include "platform/gdi/DeviceContext.h"
#include "support/TestViewHost.h"

namespace {

using frametest::FrameTest;

const char* const kMissingControl =
    "QRmakerのコントロールがシステムに登録されていません。\nQR CODEの表示／印刷はできません。";

// A QR part of a text on the page origin, drawn in a view at 100 %; answers the pixel at its centre.
QRgb DrawQrPartCentre()
{
    CKxQRcodeParts part;
    part.GetParam().purpose = QRCODE_PARAM::kPurposeGeneral;
    part.GetParam().kind = QRCODE_PARAM::kKindText;
    part.GetParam().strings[QRCODE_PARAM::kText] = "abc";
    const DPoint corners[2] = {{-100, -100}, {100, 100}};
    part.SetStoredPoints(corners, 2);
    part.RecalcRotated();
    TestViewHost host;
    CKxEventDefine ctx;
    ctx.SetView(&host);
    platform::DeviceContext dc(host.image());
    host.PrepareDC(dc);
    part.Draw(dc, &ctx);
    // The crossed box's diagonals meet at the centre; a symbol keeps a white module ring around it.
    return host.image().pixel(200, 200);
}

} // namespace

TEST_F(FrameTest, TheMainFrameHandsItsQrHostsControlToTheApplication)
{
    ASSERT_NE(Open(), nullptr);
    ASSERT_NE(services.qrControl, nullptr);
    EXPECT_TRUE(services.messages.empty());
}

TEST_F(FrameTest, AHostThatCannotBeMadeShowsTheMessageOnceAndPartsShowCrossedBoxes)
{
    CQRmakerProDlg::SetFailCreation(true);
    CMainFrame* frame = Open();
    CQRmakerProDlg::SetFailCreation(false);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(services.qrControl, nullptr);
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0], kMissingControl);
    EXPECT_LT(qGray(DrawQrPartCentre()), 128);
}

TEST(QRmakerProDlgTest, TheHostIsHiddenAndOffersItsControl)
{
    CQRmakerProDlg host;
    EXPECT_TRUE(host.HasWindow());
    EXPECT_FALSE(host.isVisible());
    EXPECT_EQ(host.windowTitle(), "QRMAKER");
    EXPECT_NE(host.GetControl(), nullptr);
}
