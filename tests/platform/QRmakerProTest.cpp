/*
 * Tests a QR Code and Micro QR control by drawing into images and by saving metafiles. Settings
 * and data are put into the control first. Drawing or saving then encodes them, returns 1 or 0,
 * and leaves a status code and the version actually used. Drawn symbols are either decoded back to
 * bytes or sampled at chosen pixels, so both content and geometry are covered.
 */
#include "platform/qr/QRmakerPro.h"

#include "platform/cp932/Cp932.h"
#include "platform/gdi/DeviceContext.h"
#include "support/QrDecode.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>

namespace {

// Turns a UTF-8 literal into the CP932 bytes the control takes as text.
std::string Sjis(const char* utf8)
{
    return platform::FromUnicode(QString::fromUtf8(utf8));
}

// A control set up as the parts set it: QR Code, level M, version 1, 4 pixels a module at 96 dpi.
class QRmakerProTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_control.SetModel(CQRmakerPro::kModelQr);
        m_control.SetErrorLevel(1);
        m_control.SetVersion(1);
        m_control.SetCellSize(4);
        m_control.SetResolution(96);
        m_control.SetQuietZone(4);
    }

    // Draws with the symbol's corner at (offset, offset) of a 96-dpi image.
    QImage DrawAt(int size, int offset)
    {
        QImage image = qrtest::WhiteImage(size, size);
        platform::DeviceContext dc(image);
        // The control draws at logical (0, 0), so this origin alone decides where the symbol
        // lands.
        dc.SetViewportOrg(offset, offset);
        // A failed draw is recorded but does not stop the test, and the image is returned either
        // way.
        EXPECT_EQ(m_control.Draw(dc, 0, 0), 1);
        return image;
    }

    CQRmakerPro m_control;
};

// True when the 7 x 7 modules from (mx, my) hold a finder pattern, sampled at module centres.
bool FinderAt(const QImage& image, int origin, double pitch, int mx, int my)
{
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 7; ++x) {
            // The ring is the outermost line of modules and the core is the 3 x 3 block in the
            // middle. The modules between them must be light.
            const bool ring = x == 0 || y == 0 || x == 6 || y == 6;
            const bool core = x >= 2 && x <= 4 && y >= 2 && y <= 4;
            // The half module keeps samples away from edges: with a pitch of 4, module 0 is read 2
            // pixels from the origin.
            const QPoint at(origin + int((mx + x + 0.5) * pitch), origin + int((my + y + 0.5) * pitch));
            const bool dark = qGray(image.pixel(at)) < 128;
            if (dark != (ring || core))
                return false;
        }
    }
    return true;
}

} // namespace

TEST_F(QRmakerProTest, DrawnTextWithKanjiDecodesToTheSameBytes)
{
    // Mixes double-byte characters, ASCII and half-width katakana. The second byte of the first
    // character is a backslash.
    const std::string payload = Sjis("表示ソフト ABC 123 ｶﾅ");
    m_control.SetText(payload);
    const QImage image = DrawAt(300, 20);
    EXPECT_EQ(m_control.GetStatus(), 0);
    EXPECT_EQ(qrtest::DecodeQr(image), payload);
}

TEST_F(QRmakerProTest, BytesGoInEightBitModeAndDecodeExactly)
{
    // 0x95 0x5C would form one kanji if read as text, and the zero byte would end a C string. Both
    // have to survive as plain bytes.
    const std::vector<std::uint8_t> bytes = {0x00, 0x0A, 0xFF, 0x95, 0x5C, 0x41};
    m_control.SetBinaryData(bytes);
    const QImage image = DrawAt(300, 20);
    EXPECT_EQ(qrtest::DecodeQr(image), std::string(bytes.begin(), bytes.end()));
}

TEST_F(QRmakerProTest, KanjiCharactersTakeKanjiMode)
{
    // 16 kanji: 208 data bits in Kanji mode fit version 2 at level M; 8-bit mode would need version 3.
    m_control.SetText(Sjis("漢字漢字漢字漢字漢字漢字漢字漢字"));
    // Saving is used here only to make the control encode; the file itself is removed at once.
    ASSERT_EQ(m_control.SaveMetafile(nullptr, QDir::temp().filePath("pv2-kanji.wmf").toStdString(), 0), 1);
    QFile::remove(QDir::temp().filePath("pv2-kanji.wmf"));
    // Version 2 at level M holds 224 bits. Kanji mode needs 208 plus a 12-bit header, 220 in all,
    // while 8-bit mode would need 256 plus 12. The version asked for was 1, so the control has
    // raised it.
    EXPECT_EQ(m_control.GetVersion(), 2);
}

TEST_F(QRmakerProTest, StatusCodesAndVersionsUsed)
{
    struct Case
    {
        const char* what;
        long model;
        long level;
        short version;
        std::string text;
        short status;
        short versionAfter;
    };
    // Far more than the 2953 bytes that version 40 holds at level L.
    const std::string longText(8000, 'x');
    const Case cases[] = {
        {"fits as asked", 2, 1, 3, "abc", 0, 3},
        {"steps up to fit", 2, 3, 1, std::string(100, 'x'), 0, 10},
        {"too long for version 40", 2, 0, 1, longText, -1, 1},
        {"model 1", 1, 1, 1, "abc", -4, 1},
        {"model 4", 4, 1, 1, "abc", -4, 1},
        {"version 0", 2, 1, 0, "abc", -6, 0},
        {"version 41", 2, 1, 41, "abc", -6, 41},
        {"Micro QR version 5", 3, 1, 5, "abc", -6, 5},
        {"level 4", 2, 4, 1, "abc", -8, 1},
        {"level -1", 2, -1, 1, "abc", -8, 1},
        {"Micro QR level H", 3, 3, 2, "abc", -8, 2},
        {"Micro QR level Q takes version 4", 3, 2, 1, "abc", 0, 4},
        {"Micro QR steps up", 3, 0, 1, "abcdefghij", 0, 4},
        {"too long for Micro QR", 3, 0, 1, std::string(100, 'x'), -1, 1},
    };
    const QString path = QDir::temp().filePath("pv2-status.wmf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The control is shared by all rows, so each row sets all four inputs and a failed row
        // cannot affect the next one.
        m_control.SetModel(c.model);
        m_control.SetErrorLevel(c.level);
        m_control.SetVersion(c.version);
        m_control.SetText(c.text);
        const short result = m_control.SaveMetafile(nullptr, path.toStdString(), 0);
        EXPECT_EQ(result, c.status == 0 ? 1 : 0);
        EXPECT_EQ(m_control.GetStatus(), c.status);
        // On success this is the version used: 100 bytes at level H need version 10, since version
        // 9 holds 98. On failure the requested number stays, even when it is out of range.
        EXPECT_EQ(m_control.GetVersion(), c.versionAfter);
        QImage image = qrtest::WhiteImage(200, 200);
        platform::DeviceContext dc(image);
        // Drawing after saving must give the same outcome, although saving may already have raised
        // the version.
        EXPECT_EQ(m_control.Draw(dc, 0, 0), c.status == 0 ? 1 : 0);
        EXPECT_EQ(m_control.GetStatus(), c.status);
    }
    QFile::remove(path);
}

TEST_F(QRmakerProTest, MicroQrDecodes)
{
    m_control.SetModel(CQRmakerPro::kModelMicroQr);
    // Half-width katakana need 8-bit mode, which Micro QR offers only from version 3, so the
    // control has to step up from this.
    m_control.SetVersion(2);
    m_control.SetQuietZone(2);
    const std::string payload = Sjis("ﾃｽﾄ12");
    m_control.SetText(payload);
    const QImage image = DrawAt(200, 10);
    EXPECT_EQ(qrtest::DecodeQr(image), payload);
}

TEST_F(QRmakerProTest, QuarterTurnsMoveTheCornerWithoutFinderClockwise)
{
    m_control.SetQuietZone(0);
    m_control.SetText("turns");
    // Five bytes fit version 1, which is 21 modules wide. At 4 pixels a module the symbol covers
    // pixels 10 to 93 of the image.
    const int side = 21;
    const double pitch = 4.0;
    // Corners top-left, top-right, bottom-right, bottom-left; the one without a finder per turn.
    const int missing[4] = {2, 3, 0, 1};
    for (int turns = 0; turns < 4; ++turns) {
        SCOPED_TRACE(turns);
        m_control.SetRotation(turns);
        const QImage image = DrawAt(120, 10);
        // The array follows the corner order of missing. A finder is 7 modules wide, so the far
        // ones start at module 14.
        const bool found[4] = {FinderAt(image, 10, pitch, 0, 0), FinderAt(image, 10, pitch, side - 7, 0),
                               FinderAt(image, 10, pitch, side - 7, side - 7),
                               FinderAt(image, 10, pitch, 0, side - 7)};
        for (int corner = 0; corner < 4; ++corner)
            EXPECT_EQ(found[corner], corner != missing[turns]) << "corner " << corner;
        EXPECT_EQ(qrtest::DecodeQr(image), "turns");
    }
}

TEST_F(QRmakerProTest, QuietZoneIsPaintedWhiteOnlyWhenAsked)
{
    m_control.SetText("white");
    for (short zone : {0, 4}) {
        SCOPED_TRACE(zone);
        m_control.SetQuietZone(zone);
        QImage image = qrtest::WhiteImage(200, 200);
        // A red background tells painted white apart from pixels that were left alone.
        image.fill(Qt::red);
        platform::DeviceContext dc(image);
        dc.SetViewportOrg(10, 10);
        ASSERT_EQ(m_control.Draw(dc, 0, 0), 1);
        // Module (0, 0) of the quiet zone, or the light module inside the top-left finder ring.
        const QRgb corner = image.pixel(12, 12);
        // Without a quiet zone this is pixel 16, light module (1, 1), which stays red. With a zone
        // of 4 it is pixel 32, the same module moved by 16 pixels and now painted white.
        const QRgb insideRing = image.pixel(10 + 4 * (zone + 1) + 2, 10 + 4 * (zone + 1) + 2);
        EXPECT_EQ(corner == qRgb(255, 255, 255), zone > 0);
        EXPECT_EQ(insideRing == qRgb(255, 255, 255), zone > 0);
        // The first dark module must be black in both cases, at pixel 11 or 27.
        EXPECT_EQ(image.pixel(10 + 4 * zone + 1, 10 + 4 * zone + 1), qRgb(0, 0, 0));
    }
}

TEST_F(QRmakerProTest, ModulesTileWithoutGapsAtFractionalSizes)
{
    // 3 pixels a module at 96 dpi drawn at 100 dpi resolution: 2.88 pixels a module.
    m_control.SetResolution(100);
    m_control.SetCellSize(3);
    m_control.SetQuietZone(0);
    m_control.SetText("gaps");
    const QImage image = DrawAt(100, 5);
    // The top-left finder's outer ring is 7 modules of solid dark, from pixel 5 to 5 + round(7 x 2.88).
    for (int x = 5; x < 5 + 20; ++x)
        EXPECT_EQ(image.pixel(x, 6), qRgb(0, 0, 0)) << x;
    // 7 x 2.88 is 20.16 and rounds to 20, so the ring ends at pixel 24 and the light separator
    // starts at 25.
    EXPECT_EQ(image.pixel(5 + 20, 6), qRgb(255, 255, 255));
}

TEST_F(QRmakerProTest, TheMetafileIsNeverWrittenThroughALink)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath("target");
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Known content that shows later whether the save reached the link's target.
        file.write("keep");
    }
    const QString link = dir.filePath("link.wmf");
    ASSERT_TRUE(QFile::link(target, link));
    m_control.SetText("link");
    // The save must fail with the file error status and not follow the link.
    EXPECT_EQ(m_control.SaveMetafile(nullptr, link.toStdString(), 0), 0);
    EXPECT_EQ(m_control.GetStatus(), CQRmakerPro::kStatusFileError);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The target still holds its old bytes, so it was neither truncated nor replaced.
    EXPECT_EQ(file.readAll(), QByteArray("keep"));
}
