/*
 * Checks how the QR code part draws, measures, stores and loads itself, mostly by rendering it
 * into an image and decoding that image again. The fixture owns a part, a recording control and
 * the services that lead the part to that control, so a test can compare the pixels with the
 * values the control was given. Screen drawings go through a view host with a zoom, printed ones
 * through a device context mapped by hand. Drawing can change the part's settings, such as version
 * and module size, so several tests read them only after the draw. The storage tests write the
 * part to an archive and read it back, also with cut or damaged bytes.
 */
#include "model/KxEventDefine.h"
#include "parts/KxQRcodeParts.h"
#include "parts/QrPayload.h"
#include "parts/QrPartsTestSupport.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/geometry/Geometry.h"
#include "support/QrDecode.h"
#include "support/TestViewHost.h"

#include <gtest/gtest.h>

#include <QRect>
#include <QTemporaryDir>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace {

using qrtest::Sjis;

// Member order matters: the temporary directory must exist before the scope that takes its path.
// Destruction runs in reverse, so the part goes first, while the control and services are still
// there.
class KxQRcodePartsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes the test framework skip the test body, so no test draws
        // without its temporary directory.
        ASSERT_TRUE(m_dir.isValid());
        m_services.control = &m_control;
        m_part.GetParam().purpose = QRCODE_PARAM::kPurposeDocomo;
        m_part.GetParam().kind = QRCODE_PARAM::kKindAddress;
        // In Shift-JIS both 表 and ソ end in the byte 0x5C, the backslash code, so treating the text
        // as plain ASCII with escapes would damage the payload.
        m_part.GetParam().strings[QRCODE_PARAM::kName] = Sjis("表計算 ソフト");
        m_part.GetParam().strings[QRCODE_PARAM::kReading] = Sjis("ﾋｮｳｹｲｻﾝ");
        m_part.GetParam().strings[QRCODE_PARAM::kTel1] = "012-345-6789";
        SetBox(-250, -250, 250, 250);
    }

    // Coordinates are in tenths of a millimetre, so the default box from -250 to 250 is 50 mm
    // wide. The points are replaced first, and RecalcRotated then runs on the new ones.
    void SetBox(double left, double top, double right, double bottom)
    {
        const DPoint corners[2] = {{left, top}, {right, bottom}};
        m_part.SetStoredPoints(corners, 2);
        m_part.RecalcRotated();
    }

    // Built from the part's present parameters, so it has to be called after a test has changed
    // them. Since it uses the same builder, comparing it with a decoded symbol checks the drawing
    // and not the payload format.
    std::string Payload() const { return BuildQrPayload(m_part.GetParam()); }

    // The part drawn in the layout view at the zoom (96 dpi, page origin at the image centre).
    QImage DrawOnScreen(double zoom, int side = 800)
    {
        // One document unit is zoom / 100 x 96 / 254 pixels. At 400 percent that is 1.51, so the
        // 500 unit box takes about 756 of the 800 pixels; a larger zoom would need a larger side.
        TestViewHost host(side, side, zoom, 96);
        CKxEventDefine ctx;
        ctx.SetView(&host);
        platform::DeviceContext dc(host.image());
        host.PrepareDC(dc);
        m_part.Draw(dc, &ctx);
        return host.image();
    }

    // The part drawn on a printing device context of the resolution, one document unit a tenth of a
    // millimetre, the page origin at (margin, margin) pixels.
    QImage DrawPrinted(int dpi, int side, CKxEventDefine* ctx)
    {
        QImage image = qrtest::WhiteImage(side, side, dpi);
        platform::DeviceContext dc(image);
        dc.SetPrinting(true);
        dc.SetMapMode(MM_ANISOTROPIC);
        // 254 units, one inch in tenths of a millimetre, map to dpi pixels. With the origin at the
        // image centre, the default box at 300 dpi reaches 295 pixels to each side, which fits the
        // 700 pixel image.
        dc.SetWindowExt(254, 254);
        dc.SetViewportExt(dpi, dpi);
        dc.SetViewportOrg(side / 2, side / 2);
        m_part.Draw(dc, ctx);
        return image;
    }

    QTemporaryDir m_dir;
    qrtest::TempDirScope m_tmp{m_dir.path().toStdString()};
    qrtest::QrServices m_services;
    qrtest::RecordingControl m_control;
    CKxQRcodeParts m_part;
};

// The comparison is exact, so a single slightly grey pixel already counts as drawn.
bool IsWhite(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

int Leftmost(const QPoint corners[4])
{
    return std::min({corners[0].x(), corners[1].x(), corners[2].x(), corners[3].x()});
}

int Topmost(const QPoint corners[4])
{
    return std::min({corners[0].y(), corners[1].y(), corners[2].y(), corners[3].y()});
}

// The image corner (0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left) the symbol's corner without
// finder pattern lies in.
int CornerWithoutFinder(const qrtest::Decoded& symbol)
{
    // Index 2 is the symbol's own bottom right corner, whichever way it is turned. Its side of the
    // bounding box's middle gives the result: with x and y from 100 to 700 the middle is 400, and
    // a corner at (700, 100) is right but not bottom, so 1. This suits quarter turns; at 45
    // degrees the corner would lie on a middle line.
    const QPoint& p = symbol.corners[2];
    const int midX = (Leftmost(symbol.corners) + std::max({symbol.corners[0].x(), symbol.corners[1].x(),
                                                           symbol.corners[2].x(), symbol.corners[3].x()})) /
                     2;
    const int midY = (Topmost(symbol.corners) + std::max({symbol.corners[0].y(), symbol.corners[1].y(),
                                                          symbol.corners[2].y(), symbol.corners[3].y()})) /
                     2;
    const bool right = p.x() > midX;
    const bool bottom = p.y() > midY;
    return bottom ? (right ? 2 : 3) : (right ? 1 : 0);
}

} // namespace

TEST(KxQRcodePartsSizeTest, SymbolSizesFollowVersionModulesAndQuietZone)
{
    struct Case
    {
        int type, version, quietZone;
        bool margin;
        double expected;
    };
    // A QR symbol has 17 + 4 x version modules a side, a Micro QR symbol 9 + 2 x version, and the
    // margin adds the quiet zone twice. Version 6 has 41 modules, so 0.38 x 41 x 10 = 155.8, and
    // with a quiet zone of 4 it is 0.38 x 49 x 10 = 186.2.
    const Case cases[] = {
        {1, 6, 4, false, 155.8},
        {1, 6, 4, true, 186.2},
        {2, 4, 4, false, 0.38 * 17 * 10},
        {2, 1, 2, true, 0.38 * 15 * 10},
    };
    for (const Case& c : cases) {
        // The module size is left at its default, so the expected values hold only while that
        // default is 0.38.
        QRCODE_SETTING s;
        s.symbolType = c.type;
        s.version = c.version;
        s.quietZone = c.quietZone;
        EXPECT_NEAR(CKxQRcodeParts::GetSymbolSize(s, c.margin), c.expected, 1e-9);
    }
}

TEST_F(KxQRcodePartsTest, TheScreenSymbolAt400PercentDecodesAtEveryQuarterTurn)
{
    // The corner without finder pattern, per angle of the part (turned counter-clockwise on the page).
    const struct
    {
        // The control's rotation counts clockwise quarter turns while the part's angle runs
        // counter-clockwise: 90 degrees is three clockwise turns and moves the bottom right corner
        // to the top right.
        double angle;
        int corner;
        long rotation;
    } cases[] = {{0, 2, 0}, {90, 1, 3}, {180, 0, 2}, {270, 3, 1}};
    for (int margin : {0, 1}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "angle " << c.angle << " margin " << margin);
            m_part.GetSetting().whiteMargin = margin;
            m_part.GetSetting().quietZone = 4;
            m_part.SetAngle(c.angle);
            const QImage image = DrawOnScreen(400);
            const auto symbol = qrtest::DecodeQrSymbol(image);
            // Must be a fatal check, as the optional is dereferenced right below.
            ASSERT_TRUE(symbol);
            EXPECT_EQ(symbol->bytes, Payload());
            // A decoder reads a symbol in any orientation, so equal bytes alone would not reveal a
            // wrong turn.
            EXPECT_EQ(CornerWithoutFinder(*symbol), c.corner);
            EXPECT_EQ(m_control.rotation, c.rotation);
        }
    }
}

TEST_F(KxQRcodePartsTest, ThePrintedSymbolAt300DpiDecodesWithWholePixelModules)
{
    for (double angle : {0.0, 90.0, 180.0, 270.0}) {
        SCOPED_TRACE(angle);
        m_part.SetAngle(angle);
        CKxEventDefine ctx;
        const QImage image = DrawPrinted(300, 700, &ctx);
        EXPECT_EQ(qrtest::DecodeQr(image), Payload());
        // Cell size = the printer's resolution x module size / 25.4, the printer's own pixels.
        EXPECT_EQ(m_control.cellSize, static_cast<int>(300 * m_part.GetSetting().moduleSize / 25.4));
    }
}

// A print band is a bitmap of the screen's kind: it states the screen's resolution while its mapping
// draws at the print resolution, which the band drawing stores in the context.
TEST_F(KxQRcodePartsTest, ThePrintedSymbolHasThePartsSizeWhateverResolutionTheDeviceStates)
{
    struct Case
    {
        const char* name;
        int statedDpi;
        int mappedDpi;
        int storedDpi; // 0: none stored
    };
    // The stated resolution is below the mapped one in two band cases and above it in the last, so
    // a symbol sized by the wrong one would show up as too small or too large.
    const Case cases[] = {
        {"printer", 300, 300, 0},
        {"band at 300 dpi", 96, 300, 300},
        {"band at 400 dpi", 96, 400, 400},
        {"band at 150 dpi", 200, 150, 150},
    };
    for (const Case& c : cases) {
        for (double angle : {0.0, 90.0}) {
            SCOPED_TRACE(testing::Message() << c.name << " angle " << angle);
            m_part.SetAngle(angle);
            QImage image = qrtest::WhiteImage(900, 900, c.statedDpi);
            platform::DeviceContext dc(image);
            dc.SetPrinting(true);
            dc.SetMapMode(MM_ANISOTROPIC);
            dc.SetWindowExt(254, 254);
            dc.SetViewportExt(c.mappedDpi, c.mappedDpi);
            dc.SetViewportOrg(450, 450);
            CKxEventDefine ctx;
            // Only the bands store a resolution; the printer case leaves the context untouched,
            // and there the device's own resolution has to serve.
            if (c.storedDpi)
                ctx.SetStoredPoint(c.storedDpi, c.storedDpi);
            m_part.Draw(dc, &ctx);
            // Grows from an empty rectangle to the bounds of the dark pixels. The finder patterns
            // reach three corners of the symbol, so these bounds are its full size without the
            // quiet zone.
            QRect dark;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qGray(image.pixel(x, y)) < 128)
                        dark |= QRect(x, y, 1, 1);
            // Converts document units to pixels by the mapping, not by the stated resolution:
            // 155.8 units at 300 dpi are 184 pixels.
            const double side = CKxQRcodeParts::GetSymbolSize(m_part.GetSetting(), false) * c.mappedDpi / 254;
            EXPECT_NEAR(dark.width(), side, 2.0);
            EXPECT_NEAR(dark.height(), side, 2.0);
            EXPECT_NEAR(dark.center().x(), 450, 2.0);
            EXPECT_EQ(qrtest::DecodeQr(image), Payload());
        }
    }
}

TEST_F(KxQRcodePartsTest, AnExportRenderingFollowsTheImageScale)
{
    // An export: 200 dpi image, one document unit 200/254 pixels, the hide-handles flag set.
    QImage image = qrtest::WhiteImage(500, 500, 200);
    platform::DeviceContext dc(image);
    // The printing flag stays off here, so the part has to take this path from the context's flags
    // and the mapping alone.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(254, 254);
    dc.SetViewportExt(200, 200);
    dc.SetViewportOrg(250, 250);
    CKxEventDefine ctx;
    ctx.SetHideHandles(1);
    ctx.SetNoHandles(1);
    m_part.Draw(dc, &ctx);
    EXPECT_EQ(qrtest::DecodeQr(image), Payload());
    // Unlike the printed case, the factor is ten times the image's 200 dpi: a module of 0.38 mm
    // gives 29.92, cut to 29.
    EXPECT_EQ(m_control.cellSize, static_cast<int>(2000 * m_part.GetSetting().moduleSize / 25.4));
}

TEST_F(KxQRcodePartsTest, AMicroQrSymbolDecodes)
{
    m_part.GetParam().purpose = QRCODE_PARAM::kPurposeGeneral;
    m_part.GetParam().kind = QRCODE_PARAM::kKindText;
    m_part.GetParam().strings[QRCODE_PARAM::kText] = Sjis("表ソ12");
    m_part.GetSetting().symbolType = 2;
    m_part.GetSetting().whiteMargin = 1;
    // Two modules are the quiet zone the Micro QR standard asks for, against four for a full QR
    // symbol.
    m_part.GetSetting().quietZone = 2;
    const QImage image = DrawOnScreen(400);
    EXPECT_EQ(qrtest::DecodeQr(image), Payload());
    // Micro QR ends at version 4, so a version search running on into the QR range would fail
    // here.
    EXPECT_LE(m_part.GetSetting().version, 4);
}

TEST_F(KxQRcodePartsTest, RotationPropertyAndTheFittedFrameAt30Degrees)
{
    SetBox(-150, -150, 150, 150);
    // 30 degrees must stay last, since the checks after the loop use the settings and the viewport
    // left by that drawing. As it is no quarter turn, the symbol stays upright and the rotation is
    // 0.
    for (const auto& [angle, rotation] : {std::pair{90.0, 3L}, {180.0, 2L}, {30.0, 0L}}) {
        SCOPED_TRACE(angle);
        m_part.SetAngle(angle);
        DrawOnScreen(100);
        EXPECT_EQ(m_control.rotation, rotation);
    }
    // At 30 degrees the symbol fits the upright rectangle fitted into the turned frame.
    DRect fitted;
    FitRotatedRect(&fitted, 30 * std::numbers::pi / 180, DRect{-150, -150, 150, 150});
    const double size = CKxQRcodeParts::GetSymbolSize(m_part.GetSetting(), false);
    EXPECT_LE(size, fitted.right - fitted.left);
    // Fitting must also not stop too early: a module only 0.01 larger has to overflow the fitted
    // width.
    QRCODE_SETTING larger = m_part.GetSetting();
    larger.moduleSize += 0.01;
    EXPECT_GT(CKxQRcodeParts::GetSymbolSize(larger, false), fitted.right - fitted.left);
    EXPECT_NEAR(m_control.viewportExt.cx, size * 96 / 254.0, 1.0);
}

TEST_F(KxQRcodePartsTest, AnEmptyPayloadDrawsNothingAtAll)
{
    m_part.GetParam().kind = QRCODE_PARAM::kKindBookmark; // no URL
    // Both cases must stay white. Without a control a part that has a payload shows the crossed
    // box, so the empty payload has to be noticed before that.
    for (CQRmakerPro* control : {static_cast<CQRmakerPro*>(&m_control), static_cast<CQRmakerPro*>(nullptr)}) {
        m_services.control = control;
        EXPECT_TRUE(IsWhite(DrawOnScreen(100)));
    }
    // Counts trial files and drawings together, so the control may not even be asked to try a
    // version.
    EXPECT_EQ(m_control.files + m_control.draws, 0);
}

TEST_F(KxQRcodePartsTest, AFrameTooSmallShowsTheCrossedBoxOnlyOnScreen)
{
    // The box is 2 mm wide. Even version 1 at the smallest module needs 0.13 x 21 x 10 = 27.3
    // units, so no symbol fits in 20.
    SetBox(0, 0, 20, 20);
    const QImage screen = DrawOnScreen(400);
    // The diagonal through the box's middle is drawn: doc (10, 10) is pixel 400 + 10 x 1.51.
    EXPECT_LT(qGray(screen.pixel(415, 415)), 128);
    // The fitting has gone down to the lower limit of the module size and stays there.
    EXPECT_NEAR(m_part.GetSetting().moduleSize, 0.13, 1e-9);
    EXPECT_EQ(m_control.draws, 0);

    // The box is a hint for editing only: it must be absent in print, and also in a view whose
    // context has the no-handles flag set.
    CKxEventDefine ctx;
    EXPECT_TRUE(IsWhite(DrawPrinted(300, 400, &ctx)));
    TestViewHost host(400, 400, 400, 96);
    CKxEventDefine noHandles;
    noHandles.SetView(&host);
    noHandles.SetNoHandles(1);
    platform::DeviceContext dc(host.image());
    host.PrepareDC(dc);
    m_part.Draw(dc, &noHandles);
    EXPECT_TRUE(IsWhite(host.image()));
}

TEST_F(KxQRcodePartsTest, WithoutAControlTheScreenShowsTheCrossedBox)
{
    m_services.control = nullptr;
    const QImage image = DrawOnScreen(100);
    // Top-left corner of the box at doc (-250, -250), pixel 400 - 94.5; and the centre of the diagonals.
    EXPECT_LT(qGray(image.pixel(400, 400)), 128);
    EXPECT_LT(qGray(image.pixel(306, 306)), 128);
    // Row 300 lies about five pixels above the box's top edge at 305.5, so it shows that nothing
    // is painted outside the frame.
    EXPECT_EQ(qGray(image.pixel(350, 300)), 255);
}

TEST_F(KxQRcodePartsTest, APayloadNoVersionHoldsEndsTheSearchAndKeepsTheVersion)
{
    m_part.GetParam().purpose = QRCODE_PARAM::kPurposeGeneral;
    m_part.GetParam().kind = QRCODE_PARAM::kKindText;
    // A version 40 symbol holds at most 2953 bytes, so 8000 characters exceed every version.
    m_part.GetParam().strings[QRCODE_PARAM::kText] = std::string(8000, 'q');
    const QImage image = DrawOnScreen(100);
    EXPECT_EQ(m_part.GetSetting().version, 6);
    EXPECT_EQ(m_part.GetSetting().autoFit, 1);
    // One trial file for each version from 1 to 40, after which the search has to give up. The
    // version in the settings stays at 6 instead of ending at the last one tried.
    EXPECT_EQ(m_control.files, 40);
    EXPECT_LT(qGray(image.pixel(400, 400)), 128); // the crossed box's diagonals meet in the middle
}

TEST_F(KxQRcodePartsTest, ThePartIsRegisteredAndClonesWhole)
{
    // 14 is the length of the class name.
    const platform::ClassInfo* info = platform::FindClassByName("CKxQRcodeParts", 14);
    ASSERT_NE(info, nullptr);
    // Differs from the default of 0.38, so a clone that merely starts with fresh settings would be
    // noticed.
    m_part.GetSetting().moduleSize = 0.52;
    const auto clone = m_part.Clone(false);
    const auto* copy = dynamic_cast<const CKxQRcodeParts*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetSetting().moduleSize, 0.52);
    EXPECT_EQ(copy->GetParam().strings[QRCODE_PARAM::kName], m_part.GetParam().strings[QRCODE_PARAM::kName]);
    EXPECT_FALSE(m_part.CanFlip());
    EXPECT_FALSE(m_part.IsRotated());
}

TEST_F(KxQRcodePartsTest, SetSizeAndMakeSquareFitTheFrameToTheSymbol)
{
    SetBox(100, 200, 150, 260);
    m_part.SetSize(0, 0, nullptr);
    // Without a context the width becomes 100, and one unit is added to the right edge.
    EXPECT_EQ(m_part.GetStoredPoints()[1].x, 100 + 100 + 1);
    TestViewHost host;
    CKxEventDefine ctx;
    ctx.SetView(&host);
    m_part.SetSize(0, 0, &ctx);
    // With a view the symbol's own size is used: 0.38 x 41 x 10 = 155.8, cut to 155, plus the one
    // unit.
    EXPECT_EQ(m_part.GetStoredPoints()[1].x, 100 + 155 + 1);
    m_services.mainWindow = true;
    m_part.GetSetting().whiteMargin = 1;
    m_part.MakeSquare();
    // The first point is the anchor; only the opposite corner moves when the frame is fitted.
    EXPECT_EQ(m_part.GetStoredPoints()[0].x, 100);
    EXPECT_EQ(m_part.GetStoredPoints()[0].y, 200);
    EXPECT_EQ(m_part.GetStoredPoints()[1].y, 200 + 178 + 1); // 0.38 x 47 x 10 = 178.6
}

namespace {

// The stored form written field by field: the rectangle part, nine settings, kind, purpose, strings.
QByteArray ExpectedStoredForm(const CKxQRcodeParts& part)
{
    platform::Archive out;
    // Copies just the rectangle base out of the part, so that its Serialize writes the base fields
    // and nothing of the QR part.
    CKxRectParts rect(part);
    rect.CKxRectParts::Serialize(out);
    const QRCODE_SETTING& s = part.GetSetting();
    // The module size is a double in the middle of the integers, so the settings are written in
    // three steps to keep the stored order.
    for (int v : {s.binaryInput, s.symbolType, s.errorLevel, s.version, s.sizePreset})
        out.WriteInt(v);
    out.WriteDouble(s.moduleSize);
    for (int v : {s.quietZone, s.autoFit, s.whiteMargin})
        out.WriteInt(v);
    // Kind comes before purpose; swapping them would still read without an error, but exchange the
    // two values in existing documents.
    out.WriteInt(part.GetParam().kind);
    out.WriteInt(part.GetParam().purpose);
    for (const std::string& text : part.GetParam().strings)
        out.WriteString(text);
    return out.bytes();
}

// A default archive writes and one built from bytes reads, with the same Serialize serving both.
// The part cannot be const for that reason.
QByteArray Store(CKxQRcodeParts& part)
{
    platform::Archive out;
    part.Serialize(out);
    return out.bytes();
}

} // namespace

TEST_F(KxQRcodePartsTest, TheStoredFormHoldsEveryFieldInOrderAndLoadsBackEqual)
{
    QRCODE_PARAM& p = m_part.GetParam();
    p.purpose = 1;
    p.kind = 1;
    for (int i = 0; i < QRCODE_PARAM::kStringCount; ++i)
        p.strings[i] = Sjis("表ソ") + std::to_string(i);
    QRCODE_SETTING& s = m_part.GetSetting();
    s = QRCODE_SETTING{1, 2, 2, 3, 3, 0.47, 5, 0, 1};
    const QByteArray bytes = Store(m_part);
    EXPECT_EQ(bytes, ExpectedStoredForm(m_part));

    CKxQRcodeParts loaded;
    platform::Archive in(bytes);
    loaded.Serialize(in);
    // Nothing may be left over: unread bytes would shift whatever follows the part in a document.
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_EQ(Store(loaded), bytes);
    EXPECT_EQ(loaded.GetParam().strings[12], p.strings[12]);
    EXPECT_EQ(loaded.GetSetting().moduleSize, 0.47);
}

TEST_F(KxQRcodePartsTest, EveryTruncationAndANonFiniteModuleSizeFailTheLoad)
{
    const QByteArray bytes = Store(m_part);
    // Tries each shorter length from 0 to one byte less than the whole, so the cut falls inside
    // every field once.
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        CKxQRcodeParts loaded;
        platform::Archive in(bytes.left(n));
        EXPECT_THROW(loaded.Serialize(in), platform::ArchiveException) << n;
    }
    // A save never writes such a size: it is put into the stored bytes.
    const double marker = 1234.5;
    m_part.GetSetting().moduleSize = marker;
    const QByteArray stored = Store(m_part);
    const qsizetype at = stored.indexOf(QByteArray(reinterpret_cast<const char*>(&marker), sizeof marker));
    // The search returns -1 when nothing is found, and copying to that offset would write before
    // the buffer.
    ASSERT_GE(at, 0);
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        QByteArray damaged = stored;
        std::memcpy(damaged.data() + at, &bad, sizeof bad);
        CKxQRcodeParts loaded;
        platform::Archive in(damaged);
        // Written out instead of EXPECT_THROW because the cause matters too: a bad number must be
        // told apart from a record that ends too soon.
        try {
            loaded.Serialize(in);
            ADD_FAILURE() << "loaded";
        } catch (const platform::ArchiveException& e) {
            EXPECT_EQ(e.cause(), platform::ArchiveException::Cause::BadFormat);
        }
    }
}

// A damaged record's version (outside 1 to 40, Micro QR 1 to 4), module size and quiet zone are held
// to their ranges where the part draws and measures them; the part keeps and stores what it read.
TEST_F(KxQRcodePartsTest, DamagedVersionsModuleSizesAndQuietZonesAreHeldWhereUsed)
{
    struct Case
    {
        int type, version;
        double moduleSize;
        int quietZone, autoFit;
        short controlVersion, controlQuietZone;
    };
    // For example, version INT_MAX is held at 40, Micro QR version 5 at 4, and a quiet zone of
    // INT_MAX at 10 or INT_MIN at 0. In the rows with automatic fitting the control's values are
    // not compared, as the version is searched for there.
    const Case cases[] = {
        {1, INT_MAX, 0.38, 4, 0, 40, 4},    {1, INT_MIN, 0.38, 4, 0, 0, 4}, {1, 41, 0.38, 4, 0, 40, 4},
        {2, 5, 0.38, 4, 0, 4, 4},           {2, -3, 0.38, 4, 0, 0, 4},      {1, 6, 0.38, INT_MAX, 0, 6, 10},
        {1, 6, 1e300, INT_MIN, 0, 6, 0},    {1, 6, -1e300, 4, 0, 6, 4},     {1, 6, 1e300, 4, 1, 0, 4},
        {1, INT_MAX, -1e300, INT_MAX, 1, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " v" << c.version << " m" << c.moduleSize << " q"
                                        << c.quietZone << " fit " << c.autoFit);
        QRCODE_SETTING& s = m_part.GetSetting();
        s = QRCODE_SETTING{0, c.type, 1, c.version, 3, c.moduleSize, c.quietZone, c.autoFit, 1};
        const QByteArray stored = Store(m_part);
        CKxQRcodeParts loaded;
        platform::Archive in(stored);
        loaded.Serialize(in);

        const double size = CKxQRcodeParts::GetSymbolSize(loaded.GetSetting(), true);
        // The bounds are the smallest and largest symbols possible: Micro QR version 1 without
        // quiet zone, 0.13 x 11 x 10 = 14.3, and version 40 with ten modules on both sides, 1.0 x
        // 197 x 10 = 1970.
        EXPECT_GE(size, 0.13 * 11 * 10);
        EXPECT_LE(size, 1.0 * (177 + 20) * 10);
        // The loaded settings go into the fixture's part, which has a payload to draw.
        m_part.GetSetting() = loaded.GetSetting();
        DrawOnScreen(100);
        if (c.autoFit == 0) {
            // 0: a version held at 1, which the control raises to what the payload needs when it draws.
            if (c.controlVersion != 0) {
                EXPECT_EQ(m_control.GetVersion(), c.controlVersion);
            }
            EXPECT_GE(m_control.GetVersion(), 1);
            EXPECT_LE(m_control.GetVersion(), c.type == 2 ? 4 : 40);
            EXPECT_EQ(m_control.GetQuietZone(), c.controlQuietZone);
            // Holding a value to its range must not write it back, or merely showing a document
            // would change what is saved.
            EXPECT_EQ(Store(m_part), stored);
        } else {
            // Fitting does replace the module size, so here the part itself has to end up within
            // 0.13 to 1.0.
            EXPECT_GE(m_part.GetSetting().moduleSize, 0.13 - 1e-9);
            EXPECT_LE(m_part.GetSetting().moduleSize, 1.0 + 1e-9);
        }
    }
}

// A damaged module size makes every trial symbol of the version search too large for its work file, so
// the first drawing after a load kept the damaged version: a print straight after opening showed a
// version 40 symbol where the screen, once drawn, shows the least version that holds the text.
TEST_F(KxQRcodePartsTest, ADamagedPartPrintsStraightAfterLoadWhatItPrintsOnceDrawnOnScreen)
{
    struct Case
    {
        int version;
        double moduleSize;
    };
    for (const Case& c : {Case{41, 1e300}, Case{6, 1e300}, Case{41, -1e300}}) {
        SCOPED_TRACE(testing::Message() << "v" << c.version << " m" << c.moduleSize);
        m_part.GetParam().purpose = QRCODE_PARAM::kPurposeGeneral;
        m_part.GetParam().kind = QRCODE_PARAM::kKindText;
        m_part.GetParam().strings[QRCODE_PARAM::kText] = "abc";
        m_part.GetSetting() = QRCODE_SETTING{0, 1, 1, c.version, 3, c.moduleSize, 4, 1, 0};
        const QByteArray stored = Store(m_part);
        // Reading the same bytes again puts the settings back to the damaged ones, undoing
        // whatever the drawings before have changed.
        const auto load = [&] {
            platform::Archive in(stored);
            m_part.Serialize(in);
        };
        CKxEventDefine ctx;
        load();
        DrawOnScreen(100);
        DrawOnScreen(100);
        const QImage settled = DrawPrinted(300, 700, &ctx);
        load();
        const QImage straight = DrawPrinted(300, 700, &ctx);
        EXPECT_EQ(qrtest::DecodeQr(straight), std::optional<std::string>("abc"));
        // Compares whole images, since two symbols of different versions or sizes would both
        // decode to the same text.
        EXPECT_TRUE(straight == settled);
    }
}
