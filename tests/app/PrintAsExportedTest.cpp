// Every part kind printed to the PDF writer, directly and through the bands, lands where the image export
// puts it and with the same size.
#include "app/PrintTestSupport.h"

#include "app/SheetViewPrinter.h"
#include "calendar/KxCalendarParts.h"
#include "calendar/PondrelMonthParts.h"
#include "calendar/PondrelPhotoParts.h"
#include "calendar/PondrelYearParts.h"
#include "image/DibTestSupport.h"
#include "parts/HyouPartsTestSupport.h"
#include "parts/KxBackGround.h"
#include "parts/KxBezierParts.h"
#include "parts/KxFigParts.h"
#include "parts/KxImageParts.h"
#include "parts/KxLineParts.h"
#include "parts/KxPolyParts.h"
#include "parts/KxQRcodeParts.h"
#include "parts/KxWmfParts.h"
#include "render/KxFDC.h"
#include "platform/qr/QRmakerPro.h"
#include "support/MetafileBuilder.h"
#include "text/ArtTextTestSupport.h"
#include "text/KxTextTestSupport.h"
#include "text/TextPartsTestSupport.h"
#include "ui/DialogOpeners.h"
#include "ui/printer/QtPrintDevice.h"

#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace printtest;
using mftest::Bytes;
using mftest::Emf;
using mftest::Rgb;

// A 4 x 6 inch sheet: 1200 x 1800 pixels at 300 dpi, cut into cells of half an inch squared (254 units,
// 300 pixels) that each hold one part.
constexpr int kDpi = 300;
// Sheet sizes are in tenths of a millimetre, 254 to the inch: 4 x 254 = 1016 across and 6 x 254 =
// 1524 down.
constexpr double kSheetWidth = 1016.0;
constexpr double kSheetHeight = 1524.0;
constexpr double kCell = 254.0;
// Keeps a part 3 mm away from its cell's border on each side, about 35 pixels at 300 dpi, so that
// small overhangs stay out of the neighbouring cells.
constexpr double kInset = 30.0;

// Cells are numbered row by row, four to a row, from the top left of a sheet whose origin is its
// centre. Cell 5 is the second in the second row: its corner is (-254, -508), and the inset makes
// the rectangle run from (-224, -478) to (-30, -284).
DRect CellRect(int cell)
{
    const double left = -kSheetWidth / 2 + kCell * (cell % 4);
    const double top = -kSheetHeight / 2 + kCell * (cell / 4);
    return DRect{left + kInset, top + kInset, left + kCell - kInset, top + kCell - kInset};
}

// Returns the same pointer with its own type, so that calls specific to that kind of part can
// follow. The rotated geometry is recalculated after the corners are stored, because it has to
// reflect the new ones.
template <typename T> T* Placed(T* part, const DRect& r)
{
    const DPoint corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    part->SetStoredPoints(corners, 2);
    part->RecalcRotated();
    return part;
}

// The defaults are filled in first and the kind and colour after them; the other way round the
// defaults could overwrite both.
FILL_STYLE Solid(COLORREF colour)
{
    FILL_STYLE fill{};
    SetDefaultStyles(nullptr, nullptr, &fill);
    fill.kind = 1;
    fill.color = colour;
    return fill;
}

LINE_STYLE Pen(double width, COLORREF colour)
{
    LINE_STYLE line{};
    line.kind = 1;
    line.width = width;
    line.color = colour;
    return line;
}

// Shared by the text, year and month parts. An empty text skips SetText, which suits the year and
// month parts, since they get their content from SetYear and SetMonth.
template <typename T> T* Styled(T* part, const std::string& text, bool vertical = false)
{
    TEXT_STYLE style = texttest::DefaultStyle();
    style.size = 160;
    style.faceFill.color = RGB(20, 20, 120);
    part->SetCharStyle(style, TextFillImages{});
    part->SetLayout(texttest::DefaultLayout());
    TEXT_FRAME frame = texttest::DefaultFrame();
    // Direction 0 stands for vertical writing and 1 for horizontal.
    frame.direction = vertical ? 0 : 1;
    frame.autoSize = 0;
    part->SetFrame(frame);
    if (!text.empty())
        part->SetText(text);
    return part;
}

// A small bitmap of four coloured quarters, split at column 20 and row 15. Each colour has one
// channel at only 0x20, far from white, so the picture counts as ink right up to its edges. The
// caller receives the released handle and has to pass it on.
platform::HGLOBAL Picture()
{
    return dibtest::MakeDib(40, 30, 24,
                            [](int x, int r) -> std::uint32_t {
                                return x < 20 ? (r < 15 ? 0x2060E0u : 0x20A040u)
                                              : (r < 15 ? 0xE0C020u : 0xC02080u);
                            })
        .release();
}

struct Kind
{
    const char* name;
    // A factory rather than a finished part, because the list is used for two sheets and each
    // needs new parts of its own.
    std::function<CKxParts*(const DRect&)> make; // null: the page's background
    // Pixels each edge may lie off the export's. Text runs on glyph advances hinted for each device:
    // a line laid out on the 1200-dpi printer ends up to 3 pixels from one laid out at 300 dpi.
    int slack = 2;
};

// Holds what the parts need while the sheet is drawn: fonts, the QR control, files.
class PrintAsExportedTest : public SheetPrintFixture
{
protected:
    // The application object gets plain pointers to the font list and the QR control, which are
    // members of this fixture and so stay valid while sheets are drawn. The fonts are enumerated
    // before they are handed over, so that parts find a filled list.
    void SetUp() override
    {
        SheetPrintFixture::SetUp();
        platform::DeviceContext display = texttest::Display();
        fonts.Enumerate(&display);
        app.installedFonts = &fonts;
        app.qrControl = &qr;
        app.metrics = PrinterMetrics{0, 0, static_cast<int>(kSheetWidth), static_cast<int>(kSheetHeight)};
        runner.result = PrintOptionResult{1, 1};
    }

    void NewSheet(const CFormData& form)
    {
        // The paper is a local object, so the application may point to it only while the new
        // document reads it; the pointer is cleared again before this method ends.
        NewDocumentPaper paper{form, 1, 0};
        app.newDocumentPaper = &paper;
        ASSERT_TRUE(doc.OnNewDocument());
        app.newDocumentPaper = nullptr;
        doc.SetTitle("every");
    }

    // The file is closed when the local QFile goes out of scope, so its bytes are on disk by the
    // time the caller opens the returned path. Writing the same name again replaces the old
    // content, as happens to the clip art on the second sheet.
    std::string WriteFile(const QString& name, const Bytes& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        return path.toStdString();
    }

    // The position in this list is also the cell number, for Fill as well as for InkBox. The 17
    // entries leave some of the sheet's 24 cells empty; more than 24 would run off its lower end.
    // The clip art entry captures the fixture, so the list must not outlive it.
    std::vector<Kind> Kinds()
    {
        using kxtexttest::Sj;
        return {
            {"background", nullptr},
            {"text", [](const DRect& r) { return Styled(Placed(new CPondrelTextParts, r), Sj("文字Ab")); },
             3},
            {"vertical text",
             [](const DRect& r) { return Styled(Placed(new CPondrelTextParts, r), Sj("縦書き"), true); }, 3},
            {"library text",
             [](const DRect& r) {
                 kxtexttest::Spec spec;
                 spec.frame = r;
                 spec.text = Sj("ライブラリ");
                 spec.styles = {kxtexttest::Style("IPAゴシック", 200, RGB(120, 0, 0))};
                 platform::DeviceContext display = kxtexttest::DisplayDC();
                 return kxtexttest::LaidOut(spec, display).release();
             }},
            {"art text",
             [](const DRect& r) {
                 // Unlike most entries, this one takes only its top left corner from the cell; the
                 // right and bottom edges are not passed on.
                 return arttest::Load(arttest::PartRecord(0, arttest::MeasuredBlock(5, "ART"), r.left, r.top))
                     .release();
             }},
            {"line",
             [](const DRect& r) {
                 auto* line = new CKxLineParts;
                 line->AddPoint(r.left, r.top);
                 // The last two arguments are a distance, not a place: handle 1 moves by the
                 // cell's width and height, so the line runs along the cell's diagonal.
                 line->MoveHandle(nullptr, 1, r.right - r.left, r.bottom - r.top);
                 const LINE_STYLE pen = Pen(8, RGB(0, 90, 200));
                 line->SetAttribute(KXATTR_LINE, &pen, nullptr);
                 return line;
             }},
            {"figure",
             [](const DRect& r) {
                 auto* figure = Placed(new CKxFigParts, r);
                 // An ellipse touches the middle of each side of its rectangle, so its ink box
                 // still shows the part's full width and height.
                 figure->SetShapeKind(KXFIG_ELLIPSE);
                 const FILL_STYLE fill = Solid(RGB(250, 180, 0));
                 figure->SetAttribute(KXATTR_FILL, &fill, nullptr);
                 return figure;
             }},
            {"polyline",
             [](const DRect& r) {
                 auto* poly = new CKxPolyParts;
                 // The zigzag reaches the left, top, right and bottom of the rectangle at one
                 // point or another, so a shift or a change of scale shows on each edge.
                 for (const DPoint& p : {DPoint{r.left, r.bottom}, DPoint{r.left + 60, r.top},
                                         DPoint{r.right - 60, r.bottom}, DPoint{r.right, r.top + 40}})
                     poly->AddPoint(p.x, p.y);
                 const LINE_STYLE pen = Pen(6, RGB(120, 0, 160));
                 poly->SetAttribute(KXATTR_LINE, &pen, nullptr);
                 return poly;
             }},
            {"Bezier",
             [](const DRect& r) {
                 auto* curve = new CKxBezierParts;
                 for (const DPoint& p : {DPoint{r.left, r.top}, DPoint{r.right, r.top + 20},
                                         DPoint{r.right - 20, r.bottom}, DPoint{r.left + 30, r.bottom - 10}})
                     curve->AddPoint(p.x, p.y);
                 curve->ToggleClosed();
                 const FILL_STYLE fill = Solid(RGB(40, 180, 60));
                 curve->SetAttribute(KXATTR_FILL, &fill, nullptr);
                 return curve;
             }},
            {"picture",
             [](const DRect& r) {
                 auto* picture = Placed(new CKxImageParts, r);
                 EXPECT_TRUE(picture->SetImage(Picture(), nullptr));
                 return picture;
             }},
            {"clip art",
             [this](const DRect& r) {
                 Emf emf(0, 0, 1000, 1000);
                 // Records play in order, so the brush is created as object 1 and selected before
                 // the rectangle that it fills.
                 emf.Brush(1, Rgb(200, 0, 0)).Select(1).Select(0x80000008u).Rectangle(0, 0, 60, 100);
                 auto* clip = Placed(new CKxWmfParts, r);
                 EXPECT_TRUE(clip->LoadFile(WriteFile(QStringLiteral("clip.emf"), emf.Build())));
                 return clip;
             }},
            {"table",
             [](const DRect& r) {
                 // The first point is the table's size and the second its top left corner.
                 return hyoutest::MakeTable(3, 3, DPoint{r.right - r.left, r.bottom - r.top},
                                            DPoint{r.left, r.top})
                     .release();
             }},
            {"QR code",
             [](const DRect& r) {
                 auto* qr = Placed(new CKxQRcodeParts, r);
                 qr->GetParam().purpose = QRCODE_PARAM::kPurposeGeneral;
                 qr->GetParam().kind = QRCODE_PARAM::kKindText;
                 qr->GetParam().strings[QRCODE_PARAM::kText] = "PelNovar2 print as designed";
                 return qr;
             }},
            {"calendar",
             [](const DRect& r) {
                 auto* calendar = Placed(new CKxCalendarParts, r);
                 // A fixed year and month keep the drawn days the same whatever the date of the
                 // test run.
                 calendar->m_style.year = 2027;
                 calendar->m_style.month = 2;
                 return calendar;
             }},
            {"year",
             [](const DRect& r) {
                 auto* year = Styled(Placed(new CPondrelYearParts, r), std::string());
                 year->SetYear(2027);
                 return year;
             }},
            {"month",
             [](const DRect& r) {
                 auto* month = Styled(Placed(new CPondrelMonthParts, r), std::string());
                 month->SetMonth(11);
                 return month;
             }},
            {"photo",
             [](const DRect& r) {
                 auto* photo = Placed(new CPondrelPhotoParts, r);
                 EXPECT_TRUE(photo->SetImage(Picture(), nullptr));
                 return photo;
             }},
        };
    }

    // Every kind in its cell of the sheet's one page.
    void Fill(const std::vector<Kind>& kinds)
    {
        // New parts go to the first page only, which is the one that both the export and the print
        // are compared on.
        CKxPartsContainer* page = doc.GetPage(0);
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            const DRect cell = CellRect(static_cast<int>(i));
            // The background has no factory because it is set on the page rather than added to its
            // parts. Its bounds are limited to one cell; across the whole sheet it would count as
            // ink in the others.
            if (!kinds[i].make) {
                auto* background = new CKxBackGround;
                background->SetBounds(cell);
                background->m_fill.kind = BGKIND_COLOR;
                background->m_fill.color = RGB(0, 150, 150);
                page->SetBackground(background);
                continue;
            }
            page->AddPart(kinds[i].make(cell));
        }
    }

    QImage Exported()
    {
        const QString path = dir.filePath(QStringLiteral("export.bmp"));
        // 1016 x 300 / 254 = 1200 pixels across, and the next line gives 1800 down, the same size
        // as the rasterised print, so pixel positions can be compared directly.
        const int w = static_cast<int>(kSheetWidth * kDpi / 254);
        const int h = static_cast<int>(kSheetHeight * kDpi / 254);
        // The rectangle is the whole sheet around its centre: half of 1016 is 508 and half of 1524
        // is 762.
        EXPECT_TRUE(printer.SaveAsImage(path, w, h, static_cast<int>(kSheetWidth),
                                        static_cast<int>(kSheetHeight), RECT{-508, -762, 508, 762}));
        return QImage(path).convertToFormat(QImage::Format_RGB32);
    }

    QImage Printed(bool banded)
    {
        // Chooses the road: true turns direct printing off, so the page goes through the bands as
        // bitmaps.
        app.printDirectOff = banded;
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        // Tenths of a millimetre become millimetres, 101.6 by 152.4, and the margins are zero. A
        // margin or another paper size would shift the print against the export.
        pdf.setPageLayout(
            QPageLayout(QPageSize(QSizeF(kSheetWidth / 10, kSheetHeight / 10), QPageSize::Millimeter),
                        QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QtPrintDevice writer(pdf);
        services.SetPrinter(&writer);
        const QString file =
            dir.filePath(banded ? QStringLiteral("banded.pdf") : QStringLiteral("direct.pdf"));
        // Answers the file dialog with the prepared path for as long as this object lives, so
        // printing runs without a user.
        DialogOpeners::ScopedFileOpener opener(
            [&](QWidget*, const DialogOpeners::FileRequest&) { return file; });
        EXPECT_TRUE(printer.OnFilePrint(ViewPrinter::kPrintCommand));
        // The writer is a local object, so the services must let go of it before this method
        // returns.
        services.SetPrinter(nullptr);
        const QString stem = dir.filePath(banded ? QStringLiteral("banded") : QStringLiteral("direct"));
        // Rasterises at the export's resolution. With -singlefile the tool adds only .png to the
        // stem, without a page number, which is the name read below. If it fails and no picture
        // exists, the result is a null image, which the tests assert against.
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-png"),
                           QStringLiteral("-singlefile"), file, stem});
        return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    }

    // The box of the pixels in the cell that are clearly not white paper; the cell's edges, where a
    // label's frame may run, are left out.
    static QRect InkBox(const QImage& image, int cell)
    {
        // Leaves out 10 pixels on each side of the 300-pixel cell: for cell 5 the area starts at
        // (310, 310) and ends at 589 both ways. Parts begin about 35 pixels inside the cell, so
        // their own edges are well within it.
        const QRect area(cell % 4 * 300 + 10, cell / 4 * 300 + 10, 280, 280);
        // Starts as a null rectangle, which drops out of the first union, so the box grows from
        // the first ink pixel alone. If there is no ink it stays empty.
        QRect box;
        for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y)
            for (int x = area.left(); x <= area.right() && x < image.width(); ++x)
                if (!Near(image.pixel(x, y), RGB(255, 255, 255), 60))
                    box |= QRect(x, y, 1, 1);
        return box;
    }

    CFontList fonts;
    CQRmakerPro qr;
};

TEST_F(PrintAsExportedTest, EveryPartKindPrintsOnBothRoadsWhereAndAsLargeAsTheExportShowsIt)
{
    // The print can only be compared after this external tool has turned the PDF into pixels, so a
    // machine without it skips the test instead of failing.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    CFormData plain;
    plain.m_dSheetWidth = kSheetWidth;
    plain.m_dSheetHeight = kSheetHeight;
    // One label as large as the sheet, so that its parts stand where the plain sheet's do.
    CFormData label = plain;
    label.m_nLayoutKind = FORMLAYOUT_FIXED;
    // One block with a single offset of 0 in each direction, so the only label covers the sheet
    // from its corner.
    label.m_fixed.push_back(sheetforms::Block({0.0}, {0.0}, kSheetWidth, kSheetHeight));
    const std::vector<Kind> kinds = Kinds();
    for (const auto& [sheetName, form] : {std::pair{"plain sheet", plain}, std::pair{"label sheet", label}}) {
        SCOPED_TRACE(sheetName);
        // A fresh document for each form, so that parts of the plain sheet do not remain on the
        // label sheet.
        NewSheet(form);
        Fill(kinds);
        // Exported once per sheet and used as the reference for both roads.
        const QImage exported = Exported();
        ASSERT_FALSE(exported.isNull());
        for (bool banded : {false, true}) {
            SCOPED_TRACE(banded ? "bitmap road" : "direct road");
            const QImage printed = Printed(banded);
            ASSERT_FALSE(printed.isNull());
            for (std::size_t i = 0; i < kinds.size(); ++i) {
                SCOPED_TRACE(kinds[i].name);
                const int cell = static_cast<int>(i);
                const QRect want = InkBox(exported, cell);
                const QRect got = InkBox(printed, cell);
                // Without this check a part missing from both images would pass, as two empty
                // boxes have equal edges.
                ASSERT_FALSE(want.isEmpty()) << "the export shows nothing";
                const int slack = kinds[i].slack;
                EXPECT_NEAR(got.left(), want.left(), slack);
                EXPECT_NEAR(got.top(), want.top(), slack);
                EXPECT_NEAR(got.right(), want.right(), slack);
                EXPECT_NEAR(got.bottom(), want.bottom(), slack);
            }
        }
    }
}

namespace {

// 1600 x 1200 white with forty black columns one pixel wide, 40 pixels apart.
platform::HGLOBAL FineLines()
{
    // Black where x is 20, 60, 100 and so on up to 1580, which makes forty columns. The row is
    // ignored, so any row of the picture shows the same pattern.
    return dibtest::MakeDib(1600, 1200, 24, [](int x, int) { return x % 40 == 20 ? 0x000000u : 0xFFFFFFu; })
        .release();
}

// The dark runs along row y between x0 and x1: one for each thin line the picture shows.
int LinesAlong(const QImage& image, int y, int x0, int x1)
{
    int lines = 0;
    bool inLine = false;
    for (int x = x0; x <= x1; ++x) {
        // The limit is close to white because scaling spreads a line thinner than a pixel into
        // grey. At 80 mm the 1600 columns share about 945 pixels, so a line covers some 0.59 of a
        // pixel; split evenly over two, each would still be near 180.
        const bool dark = qGray(image.pixel(x, y)) < 230;
        // Counts only the step from light to dark, so a line smeared over two neighbouring pixels
        // adds one: light, dark, dark, light, dark gives 2. Two lines that merge without a light
        // pixel between them also count as one, which lowers the total.
        lines += dark && !inLine;
        inLine = dark;
    }
    return lines;
}

} // namespace

// A photo with forty fine lines, placed at 80 x 60 mm: the export shows all forty, and so does the print
// on both roads, smoothed through the same rule.
TEST_F(PrintAsExportedTest, APhotosFineLinesPrintAsTheExportShowsThem)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    CFormData plain;
    plain.m_dSheetWidth = kSheetWidth;
    plain.m_dSheetHeight = kSheetHeight;
    NewSheet(plain);
    // 800 by 600 units has the same 4 to 3 shape as the 1600 by 1200 picture.
    auto* photo = Placed(new CPondrelPhotoParts, DRect{-400.0, -700.0, 400.0, -100.0});
    ASSERT_TRUE(photo->SetImage(FineLines(), nullptr));
    doc.GetPage(0)->AddPart(photo);
    // The picture's middle row and its columns at 300 dpi, a few pixels inside its edges.
    const int y = (-400 + 762) * kDpi / 254;
    // Moves the origin to the sheet's left edge and converts to pixels: 108 x 300 / 254 is 127,
    // plus 4 gives 131, and the right end becomes 1068. The outer lines lie about 12 pixels inside
    // the picture, so this trimming does not lose them.
    const int x0 = (-400 + 508) * kDpi / 254 + 4;
    const int x1 = (400 + 508) * kDpi / 254 - 4;
    const QImage exported = Exported();
    ASSERT_FALSE(exported.isNull());
    // Checked before the prints, so that lines already lost in the export are not taken for a
    // fault of printing.
    EXPECT_EQ(LinesAlong(exported, y, x0, x1), 40);
    for (bool banded : {false, true}) {
        SCOPED_TRACE(banded ? "bitmap road" : "direct road");
        const QImage printed = Printed(banded);
        ASSERT_FALSE(printed.isNull());
        EXPECT_EQ(LinesAlong(printed, y, x0, x1), 40);
    }
}

} // namespace
