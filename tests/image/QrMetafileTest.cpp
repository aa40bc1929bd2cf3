/*
 * Encodes a text with the QR control, saves it as a metafile, loads that into CWMF and draws it
 * onto an image, from which the symbol is decoded again. A fault in writing, loading or drawing
 * shows in the last comparison.
 */
#include "image/ImageResult.h"
#include "image/WMF.h"
#include "platform/cp932/Cp932.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/qr/QRmakerPro.h"
#include "support/QrDecode.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

// The QR control's metafile is read by the program's own metafile class and plays back as a symbol
// that decodes to the bytes encoded.
TEST(QrMetafileTest, TheControlsMetafileLoadsAndPlaysBackAsTheSymbol)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("QrTmp1.wmf").toStdString();
    // In code page 932 the second byte of both 表 and ソ is 0x5C, the backslash.
    const std::string payload = platform::FromUnicode(QString::fromUtf8("MECARD:N:表\\;ソ;;"));
    for (short zone : {0, 4}) {
        SCOPED_TRACE(zone);
        CQRmakerPro control;
        control.SetModel(CQRmakerPro::kModelQr);
        control.SetErrorLevel(2);
        control.SetVersion(1);
        control.SetQuietZone(zone);
        control.SetResolution(254);
        control.SetCellSize(14);
        control.SetText(payload);
        ASSERT_EQ(control.SaveMetafile(nullptr, path, 0), 1);

        CWMF wmf;
        ASSERT_EQ(wmf.Load(path), IMAGE_OK);
        EXPECT_EQ(wmf.GetUnitsPerInch(), 254);
        // For version 1 and a zone of 4 this is (21 + 8) * 14 = 406 units.
        const int side = (4 * control.GetVersion() + 17 + 2 * zone) * 14;
        EXPECT_EQ(wmf.GetBox().right - wmf.GetBox().left, side);
        EXPECT_EQ(wmf.GetBox().bottom - wmf.GetBox().top, side);

        QImage image = qrtest::WhiteImage(360, 360);
        platform::DeviceContext dc(image);
        wmf.Play(dc, RECT{20, 20, 340, 340});
        EXPECT_EQ(qrtest::DecodeQr(image), payload);
    }
}
