#include "document/PondrelDoc.h"

#include "document/printdraw/PrintDrawTestSupport.h"
#include "image/DIB.h"
#include "image/DibView.h"
#include "model/KxEventDefine.h"
#include "parts/KxImageParts.h"
#include "records/ImageEffect.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <string>

namespace {

using namespace doctest;
using namespace printdraw;

constexpr double kSheetWidth = 1200.0;
constexpr double kSheetHeight = 800.0;

// Stripes of opaque red across transparent ones whose pixels store pure green: the green must never be
// seen. Red over white paper never has more green than red.
bool Greenish(QRgb p)
{
    return qGreen(p) - std::max(qRed(p), qBlue(p)) > 64;
}

bool Reddish(QRgb p)
{
    return qRed(p) - std::max(qGreen(p), qBlue(p)) > 128;
}

// A sheet of 1200 x 800 units holding one picture part per turn and per pattern blur, drawn on the
// screen, through the print bands and straight to a printer, into an image or a PDF.
class TransparentPictureTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        doc.m_formData = PlainForm(kSheetWidth, kSheetHeight);
        doc.RebuildPages(false);
        view.context = &context;
        view.currentPage = doc.GetPage(0);
        QImage stripes(60, 60, QImage::Format_ARGB32);
        for (int y = 0; y < stripes.height(); ++y)
            for (int x = 0; x < stripes.width(); ++x)
                stripes.setPixel(x, y, (x + y) / 10 % 2 == 0 ? qRgba(255, 0, 0, 255) : qRgba(0, 255, 0, 0));
        path = folder.filePath(QStringLiteral("stripes.png")).toStdString();
        ASSERT_TRUE(stripes.save(QString::fromStdString(path)));
    }

    // Three turns across, plain above and with a round pattern blur below.
    void AddPictures()
    {
        const double turns[] = {0.0, 33.0, 90.0};
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 3; ++column) {
                auto* part = new CKxImageParts;
                ASSERT_TRUE(part->LoadFile(path));
                const double x = -400.0 + 400.0 * column;
                const double y = row == 0 ? -200.0 : 200.0;
                const DPoint corners[2] = {{x - 120.0, y - 120.0}, {x + 120.0, y + 120.0}};
                part->SetStoredPoints(corners, 2);
                part->SetAngle(turns[column]);
                part->RecalcRotated();
                if (row == 1) {
                    IMAGE_EFFECT e = part->GetEffect();
                    const PATTERN_BLUR& circle = kPatternBlurPresets[14];
                    e.patternBlur.family = circle.family;
                    e.patternBlur.subKind = circle.subKind;
                    e.patternBlur.anchor = circle.anchor;
                    e.patternBlur.startPct = 50;
                    e.patternBlur.transparentPct = 0;
                    ASSERT_TRUE(part->SetAttribute(KXATTR_IMAGE_EFFECT, &e, nullptr));
                }
                doc.GetPage(0)->AddPart(part);
            }
        }
    }

    // The sheet at one pixel a unit, drawn into an image.
    QImage DrawnIntoImage(bool printing, bool direct)
    {
        services.printDirectOff = !direct;
        QImage image(static_cast<int>(kSheetWidth), static_cast<int>(kSheetHeight), QImage::Format_RGB32);
        image.fill(Qt::white);
        platform::DeviceContext dc(image);
        dc.SetPrinting(printing);
        SetResolution(dc, 254);
        ShowSheet(dc, doc, image.width(), image.height());
        doc.DrawForView(dc, &view);
        return image;
    }

    // The sheet printed into a PDF at 300 dpi and read back at 100 dpi.
    QImage PrintedToPdf(bool direct)
    {
        services.printDirectOff = !direct;
        const QString name = direct ? QStringLiteral("direct") : QStringLiteral("banded");
        const QString pdf = folder.filePath(name + QStringLiteral(".pdf"));
        {
            QPdfWriter writer(pdf);
            writer.setResolution(300);
            writer.setPageLayout(
                QPageLayout(QPageSize(QSizeF(kSheetWidth / 10, kSheetHeight / 10), QPageSize::Millimeter),
                            QPageLayout::Portrait, QMarginsF()));
            QPainter painter(&writer);
            platform::DeviceContext dc(painter, true);
            SetResolution(dc, 300);
            ShowSheet(dc, doc, writer.width(), writer.height());
            doc.DrawForView(dc, &view);
            dc.Flush();
        }
        const QString stem = folder.filePath(name);
        EXPECT_EQ(QProcess::execute(QStringLiteral("pdftoppm"),
                                    {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), pdf, stem}),
                  0);
        return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    }

    PrintAppServices services;
    CPondrelDoc doc;
    CKxEventDefine context;
    CountingView view;
    QTemporaryDir folder;
    std::string path;
};

// A turned picture was drawn off-screen from its raw pixels, its own transparency brought back only by
// the mask passes: with a pattern blur the mask came from the vignette alone, and printed directly the
// raw pixels went to the printer. Either way the colour stored under the transparent pixels showed.
TEST_F(TransparentPictureTest, TheColourStoredUnderTransparentPixelsShowsOnNoRoad)
{
    AddPictures();
    const CDIB& loaded = *static_cast<CKxImageParts*>(doc.GetPage(0)->GetParts().front())->GetDib();
    ASSERT_NE(loaded.m_mask.handle, nullptr) << "the picture keeps its alpha as a mask";
    {
        const DibView pixels(loaded.m_hDib, DibView::Bits24);
        ASSERT_TRUE(pixels);
        // Pixel (10, 0) from the top is transparent and stores green.
        const BYTE* stored = pixels.row(pixels.height() - 1) + 3 * 10;
        ASSERT_EQ(RGB(stored[2], stored[1], stored[0]), RGB(0, 255, 0));
    }

    struct Road
    {
        const char* name;
        bool printing;
        bool direct;
        bool pdf;
    };
    const bool havePdftoppm = !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
    for (const Road& road :
         {Road{"screen", false, false, false}, Road{"banded print", true, false, false},
          Road{"direct print", true, true, false}, Road{"banded print to PDF", true, false, true},
          Road{"direct print to PDF", true, true, true}}) {
        SCOPED_TRACE(road.name);
        if (road.pdf && !havePdftoppm)
            continue;
        for (CKxParts* part : doc.GetPage(0)->GetParts())
            part->GetDrawImage().Clear();
        const QImage sheet =
            road.pdf ? PrintedToPdf(road.direct) : DrawnIntoImage(road.printing, road.direct);
        ASSERT_FALSE(sheet.isNull());
        // Each picture's cell of the sheet, its pixels counted.
        for (int cell = 0; cell < 6; ++cell) {
            const int cellWidth = sheet.width() / 3;
            const int cellHeight = sheet.height() / 2;
            const QRect area(cell % 3 * cellWidth, cell / 3 * cellHeight, cellWidth, cellHeight);
            int green = 0;
            int red = 0;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    green += Greenish(sheet.pixel(x, y)) ? 1 : 0;
                    red += Reddish(sheet.pixel(x, y)) ? 1 : 0;
                }
            }
            const char* blur = cell / 3 == 0 ? "plain" : "pattern blur";
            const int turn = (cell % 3) == 0 ? 0 : (cell % 3) == 1 ? 33 : 90;
            EXPECT_EQ(green, 0) << blur << ", turned " << turn;
            EXPECT_GT(red, cellWidth * cellHeight / 20) << blur << ", turned " << turn;
        }
    }
}

} // namespace
