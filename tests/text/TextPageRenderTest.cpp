#include "TextPartsTestSupport.h"

#include "platform/cp932/Cp932.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/GdiConstants.h"
#include "parts/KxImageItem.h"
#include "text/PondrelTextParts.h"

#include "support/ReferenceImage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QRect>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using texttest::MakeText;

constexpr int kWidth = 400; // document units at 254 per inch, drawn at 200 %
constexpr int kHeight = 300;

std::string Sjis(const char* utf8)
{
    return platform::FromUtf8(utf8);
}

std::unique_ptr<CPondrelTextParts> Text(const char* utf8, double l, double t, double r, double b,
                                        const std::function<void(TEXT_STYLE&)>& style = {})
{
    auto part = MakeText(Sjis(utf8), l, t, r, b);
    TEXT_STYLE s = part->GetStyle();
    s.size = 50;
    s.faceFill.color = 0x202020;
    if (style)
        style(s);
    part->SetCharStyle(s, TextFillImages{});
    TEXT_FRAME f = part->GetFrame();
    f.autoSize = 0;
    part->SetFrame(f);
    return part;
}

constexpr COLORREF kFace = 0x202020;
constexpr COLORREF kRingColours[3] = {0x0000FF, 0x00FF00, 0xFF0000};
constexpr COLORREF kShadow = 0x808080;
constexpr int kRingSize = 240; // 24 points: 84.67 document units
constexpr int kShadowPercent = 20;

// The picture of the masked face fill: its left half opaque orange, its right half transparent.
std::string WriteHalfTransparentPng(const QTemporaryDir& folder)
{
    QImage picture(16, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            picture.setPixel(x, y, x < 8 ? qRgba(255, 140, 0, 255) : qRgba(0, 0, 0, 0));
    const QString path = folder.filePath(QStringLiteral("half.png"));
    EXPECT_TRUE(picture.save(path, "PNG"));
    return path.toStdString();
}

// The page of the reference picture, drawn once for the whole suite; the named parts are kept so
// that the checks can find their characters.
class TextPage : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_fonts = new texttest::InstalledFonts;
        s_page = std::make_unique<QImage>(kWidth, kHeight, QImage::Format_RGB32);
        s_page->fill(Qt::white);
        platform::DeviceContext dc(*s_page);
        DrawPage(dc, s_parts);
    }
    static void TearDownTestSuite()
    {
        s_parts.clear();
        s_page.reset();
        delete s_fonts;
        s_fonts = nullptr;
    }

public:
    // Every part of the page drawn into dc; parts receives them in the order of Part.
    static void DrawPage(platform::DeviceContext& dc, std::vector<std::unique_ptr<CPondrelTextParts>>& parts)
    {
        parts.clear();
        parts.push_back(Text("ペルノバ２", 10, 10, 150, 30));
        auto vertical = Text("縦書きー、。「」", 155, 5, 185, 245, [](TEXT_STYLE& s) { s.size = 80; });
        TEXT_FRAME vf = vertical->GetFrame();
        vf.direction = 0;
        vertical->SetFrame(vf);
        parts.push_back(std::move(vertical));
        parts.push_back(Text("AB", 10, 40, 80, 60, [](TEXT_STYLE& s) {
            s.faceFill.kind = 2;
            s.faceFill.hatchKind = 1;
            s.faceFill.color = 0xFF0000;
            s.faceFill.backColor = 0x00FFFF;
        }));
        parts.push_back(Text("AB", 90, 40, 150, 60, [](TEXT_STYLE& s) {
            s.decoration = 4;
            s.faceFill.kind = 3;
            s.faceFill.gradColorTbl[0] = 0x0000FF;
            s.faceFill.gradColorTbl[1] = 0xFF0000;
            s.outline = 1;
            s.outlineWidthType = 2;
            s.outlineColor = 0x008000;
        }));
        parts.push_back(Text("一", 190, 5, 290, 110, [](TEXT_STYLE& s) {
            s.size = kRingSize;
            s.ringFlags = 1;
            s.ringCount = 3;
            s.ringJoin = 1;
            const std::int16_t widths[3] = {20, 30, 50};
            for (int i = 0; i < 3; ++i) {
                s.rings[i].width = widths[i];
                s.rings[i].color = kRingColours[i];
            }
            s.shadowOn = 1;
            s.shadowOffsetX = kShadowPercent;
            s.shadowOffsetY = kShadowPercent;
            s.shadowFill.color = kShadow;
        }));
        for (int bulge : {0, 1}) {
            auto arc = Text("ARC\nTXT", 10.0, 80.0 + bulge * 70, 150.0, 130.0 + bulge * 70);
            TEXT_LAYOUT layout = arc->GetLayout();
            layout.textMode = 1;
            layout.arcBulge = bulge;
            layout.arcCenterX = 70;
            layout.arcCenterY = bulge ? -60 : 110;
            arc->SetLayout(layout);
            parts.push_back(std::move(arc));
        }
        auto turned = Text("AB", 200, 120, 260, 140);
        turned->SetFlipFlags(1);
        turned->SetAngle(30);
        parts.push_back(std::move(turned));
        dc.FillSolidRect(RECT{280, 150, 380, 200}, 0x00FF00);
        auto faded = Text("AB", 285, 150, 385, 200, [](TEXT_STYLE& s) {
            s.size = 140;
            s.faceFill.color = 0x0000FF;
        });
        faded->SetTransparency(50);
        faded->SetSoftness(8);
        parts.push_back(std::move(faded));
        {
            QTemporaryDir folder;
            CKxImageItem picture;
            EXPECT_TRUE(picture.LoadFile(WriteHalfTransparentPng(folder)));
            auto masked = MakeText(Sjis("AB"), 295, 10, 395, 100);
            TEXT_STYLE s = masked->GetStyle();
            s.size = 200;
            s.faceFill.kind = 4;
            TextFillImages images;
            images.face = &picture;
            masked->SetCharStyle(s, images);
            TEXT_FRAME f = masked->GetFrame();
            f.autoSize = 0;
            masked->SetFrame(f);
            parts.push_back(std::move(masked));
        }
        for (auto& p : parts)
            p->Draw(dc, nullptr);
    }

protected:
    enum Part
    {
        kHorizontal,
        kVertical,
        kHatch,
        kGradation,
        kRings,
        kArc,
        kArcBulging,
        kTurned,
        kFaded,
        kMasked,
    };
    static const QImage& Page() { return *s_page; }
    static const CPondrelTextParts& PartAt(Part part) { return *s_parts[part]; }

    // The cell of character n (2 bytes each) of the vertical text's only line, in page pixels.
    static QRect VerticalCell(int n)
    {
        const CPondrelTextParts& part = PartAt(kVertical);
        const TextLayoutCache& cache = part.GetLayoutCache();
        const DPoint* corners = part.GetStoredPoints();
        const double top = corners[0].y + cache.lines[0].x + cache.position[2 * n];
        const double bottom = top + cache.advance[2 * n];
        return QRect(QPoint(int(corners[0].x), int(std::ceil(top))),
                     QPoint(int(corners[1].x) - 1, int(std::floor(bottom)) - 1));
    }

    // The bounding box of the dark ink inside area; empty when there is none.
    static QRect InkBox(const QRect& area)
    {
        QRect box;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qGray(Page().pixel(x, y)) < 128)
                    box |= QRect(x, y, 1, 1);
        return box;
    }

    static inline texttest::InstalledFonts* s_fonts = nullptr;
    static inline std::unique_ptr<QImage> s_page;
    static inline std::vector<std::unique_ptr<CPondrelTextParts>> s_parts;
};

bool Near(QRgb p, COLORREF c, int tolerance = 40)
{
    return std::abs(qRed(p) - int(GetRValue(c))) <= tolerance &&
           std::abs(qGreen(p) - int(GetGValue(c))) <= tolerance &&
           std::abs(qBlue(p) - int(GetBValue(c))) <= tolerance;
}

std::string ReferencePath()
{
    return std::string(PV2_FIXTURES_DIR) + "/text/text-page.png";
}

TEST_F(TextPage, MatchesTheReferencePicture)
{
    EXPECT_TRUE(reftest::MatchesReference(Page(), ReferencePath(), 40, kWidth * kHeight / 400));
}

TEST_F(TextPage, HatchShowsLinesInTheFillColourOnTheSecondColour)
{
    int lines = 0, gaps = 0;
    for (int y = 40; y < 60; ++y)
        for (int x = 10; x < 80; ++x) {
            lines += Page().pixel(x, y) == qRgb(0, 0, 255);
            gaps += Page().pixel(x, y) == qRgb(255, 255, 0);
        }
    EXPECT_GT(lines, 5);
    EXPECT_GT(gaps, 5);
}

TEST_F(TextPage, TransparentTextBlendsWithWhatLiesUnder)
{
    int blended = 0;
    for (int y = 150; y < 200; ++y)
        for (int x = 280; x < 380; ++x) {
            const QRgb p = Page().pixel(x, y);
            blended += qRed(p) > 90 && qRed(p) < 170 && qGreen(p) > 90 && qGreen(p) < 170;
        }
    EXPECT_GT(blended, 5);
}

TEST_F(TextPage, RingsLieAtTheirDistancesAboveTheBarAndTheShadowAtItsOffset)
{
    // The bar of "一" in the column through its middle: the face colour's run.
    const int x = 240;
    int barTop = -1, barBottom = -1;
    for (int y = 0; y < 130; ++y)
        if (Near(Page().pixel(x, y), kFace, 20)) {
            if (barTop < 0)
                barTop = y;
            barBottom = y;
        }
    ASSERT_GT(barTop, 0);
    // Above the bar, outermost first: rings 2, 1 and 0 reach 2 x 100, 2 x 50 and 2 x 20 thousandths
    // of 84.67 units, half of each outside the contour: 8.5, 4.2 and 1.7 pixels.
    int first[3] = {-1, -1, -1};
    for (int y = barTop - 1; y >= 0; --y)
        for (int k = 0; k < 3; ++k)
            if (Near(Page().pixel(x, y), kRingColours[k]))
                first[k] = y;
    ASSERT_TRUE(first[0] > 0 && first[1] > 0 && first[2] > 0);
    EXPECT_NEAR(barTop - first[2], 8.5, 1.5);
    EXPECT_NEAR(barTop - first[1], 4.2, 1.5);
    EXPECT_NEAR(barTop - first[0], 1.7, 1.5);
    // Below the bar the shadow's bar shows past the rings, ending 20 % of 84.67 units lower.
    int shadowBottom = -1;
    for (int y = barBottom; y < kHeight; ++y)
        if (Near(Page().pixel(x + 17, y), kShadow, 20))
            shadowBottom = y;
    EXPECT_NEAR(shadowBottom - barBottom, 16.9, 1.5);
    // The shadow shows no rings: nothing of their colours below the rings of the face.
    for (int y = barBottom + 10; y < 130; ++y)
        for (int k = 0; k < 3; ++k)
            EXPECT_FALSE(Near(Page().pixel(x + 17, y), kRingColours[k])) << y;
}

TEST_F(TextPage, GradationRunsFromItsFirstColourToItsLast)
{
    // 0x0000FF is red, 0xFF0000 blue: the gradation runs from red at the left to blue at the right.
    long redX = 0, redCount = 0, blueX = 0, blueCount = 0;
    for (int y = 40; y < 62; ++y)
        for (int x = 90; x < 150; ++x) {
            const QRgb p = Page().pixel(x, y);
            if (qRed(p) > 180 && qBlue(p) < 90 && qGreen(p) < 90)
                redX += x, ++redCount;
            if (qBlue(p) > 180 && qRed(p) < 90 && qGreen(p) < 90)
                blueX += x, ++blueCount;
        }
    ASSERT_GT(redCount, 3);
    ASSERT_GT(blueCount, 3);
    EXPECT_LT(redX / redCount, blueX / blueCount);
}

TEST_F(TextPage, VerticalCharactersTakeTheirVerticalPlaces)
{
    // "ー" stands upright, "、" sits in the upper right of its cell, "「" turns to its vertical form.
    const QRect bar = InkBox(VerticalCell(3));
    ASSERT_FALSE(bar.isEmpty());
    EXPECT_GT(bar.height(), 2 * bar.width());
    const QRect cell = VerticalCell(4);
    const QRect comma = InkBox(cell);
    ASSERT_FALSE(comma.isEmpty());
    EXPECT_GT(comma.center().x(), cell.center().x());
    EXPECT_LT(comma.center().y(), cell.center().y());
    const QRect bracket = InkBox(VerticalCell(6));
    ASSERT_FALSE(bracket.isEmpty());
    EXPECT_GT(bracket.width(), bracket.height());
}

TEST_F(TextPage, AMaskedPictureFillShowsOnlyWhereThePictureIsOpaque)
{
    int orangeLeft = 0, orangeRight = 0, inkRight = 0;
    for (int y = 10; y < 100; ++y)
        for (int x = 295; x < 395; ++x) {
            const QRgb p = Page().pixel(x, y);
            const bool orange = Near(p, RGB(255, 140, 0));
            (x < 345 ? orangeLeft : orangeRight) += orange;
            inkRight += x >= 350 && qGray(p) < 250;
        }
    EXPECT_GT(orangeLeft, 50);
    EXPECT_EQ(orangeRight, 0);
    EXPECT_EQ(inkRight, 0);
}

// dc showing the page's document units at dpi, the page's row firstRow at the top.
void MapPage(platform::DeviceContext& dc, int dpi, int firstRow)
{
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(254, 254);
    dc.SetViewportExt(dpi, dpi);
    dc.SetViewportOrg(0, -firstRow);
}

int PixelsAt(int units, int dpi)
{
    return units * dpi / 254;
}

// The page printed at dpi onto painter: straight onto the printer's device context, or drawn in
// bands of rows into printer bitmaps that are then painted onto the page.
void PrintPage(QPainter& painter, int dpi, bool banded)
{
    std::vector<std::unique_ptr<CPondrelTextParts>> parts;
    if (!banded) {
        platform::DeviceContext dc(painter, true);
        MapPage(dc, dpi, 0);
        TextPage::DrawPage(dc, parts);
        dc.Flush();
        return;
    }
    const int width = PixelsAt(kWidth, dpi);
    const int height = PixelsAt(kHeight, dpi);
    constexpr int kBandRows = 128;
    for (int firstRow = 0; firstRow < height; firstRow += kBandRows) {
        QImage band(width, std::min(kBandRows, height - firstRow), QImage::Format_RGB32);
        band.fill(Qt::white);
        platform::DeviceContext dc(band);
        dc.SetPrinting(true);
        MapPage(dc, dpi, firstRow);
        TextPage::DrawPage(dc, parts);
        painter.drawImage(QPoint(0, firstRow), band);
    }
}

// Pixels of a's area (within b's) that no pixel of b next to them or at their place matches within
// tolerance: glyph edges rasterised a pixel apart count little, a missing or wrong area counts fully.
int UnmatchedPixels(const QImage& a, const QImage& b, int tolerance)
{
    const int w = std::min(a.width(), b.width());
    const int h = std::min(a.height(), b.height());
    auto near = [&](QRgb p, QRgb q) {
        return std::abs(qRed(p) - qRed(q)) <= tolerance && std::abs(qGreen(p) - qGreen(q)) <= tolerance &&
               std::abs(qBlue(p) - qBlue(q)) <= tolerance;
    };
    int count = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool matched = false;
            for (int dy = -1; dy <= 1 && !matched; ++dy)
                for (int dx = -1; dx <= 1 && !matched; ++dx) {
                    const int u = x + dx;
                    const int v = y + dy;
                    matched = u >= 0 && v >= 0 && u < w && v < h && near(a.pixel(x, y), b.pixel(u, v));
                }
            count += !matched;
        }
    return count;
}

TEST_F(TextPage, PrintedIntoAPdfDirectlyAndInBandsItMatchesTheScreenDrawing)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    constexpr int kDpi = 150;
    constexpr int kPrinterDpi = 300;
    QImage expected(PixelsAt(kWidth, kDpi), PixelsAt(kHeight, kDpi), QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
        platform::DeviceContext dc(expected);
        MapPage(dc, kDpi, 0);
        std::vector<std::unique_ptr<CPondrelTextParts>> parts;
        DrawPage(dc, parts);
    }
    const char* keep = std::getenv("PV2_KEEP_PDF_PAGES");
    if (keep)
        expected.save(QString::fromUtf8(keep) + QStringLiteral("/screen.png"));
    QTemporaryDir folder;
    for (bool banded : {false, true}) {
        SCOPED_TRACE(banded ? "banded" : "direct");
        const QString name = banded ? QStringLiteral("banded") : QStringLiteral("direct");
        const QString pdf = folder.filePath(name + QStringLiteral(".pdf"));
        {
            QPdfWriter writer(pdf);
            writer.setResolution(kPrinterDpi);
            writer.setPageLayout(
                QPageLayout(QPageSize(QSizeF(kWidth / 10.0, kHeight / 10.0), QPageSize::Millimeter),
                            QPageLayout::Portrait, QMarginsF()));
            QPainter painter(&writer);
            PrintPage(painter, kPrinterDpi, banded);
        }
        const QString prefix = folder.filePath(name);
        ASSERT_EQ(
            QProcess::execute(pdftoppm, {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdf, prefix}),
            0);
        QImage printed(prefix + QStringLiteral(".png"));
        ASSERT_FALSE(printed.isNull());
        printed = printed.convertToFormat(QImage::Format_RGB32);
        EXPECT_LE(std::abs(printed.width() - expected.width()), 1);
        EXPECT_LE(std::abs(printed.height() - expected.height()), 1);
        if (keep)
            printed.save(QString::fromUtf8(keep) + QLatin1Char('/') + name + QStringLiteral(".png"));
        // Glyphs are hinted for each resolution and hatch lines are spaced in device pixels, so small
        // text differs at its edges; a part missing or blended over the wrong colour is far more.
        const int limit = expected.width() * expected.height() * 25 / 1000;
        EXPECT_LE(UnmatchedPixels(printed, expected, 48), limit);
        EXPECT_LE(UnmatchedPixels(expected, printed, 48), limit);
    }
}

} // namespace
