/*
 * Exercises the printing of sheets through DrawForView: when labels go through off-screen bands,
 * how large and how many the bands are, and when drawing goes straight into the printer. A test
 * loads a form, which builds the pages, then adds parts to those pages, then draws into a context
 * mapped to the whole sheet. Results are read from the calls a recording context keeps, from
 * counters in the view, and from the pixels of an image or of a PDF rendered back by pdftoppm.
 */
#include "document/PondrelDoc.h"

#include "document/ChildDoc.h"
#include "document/SheetStore.h"
#include "document/printdraw/PrintDrawTestSupport.h"
#include "model/KxEventDefine.h"
#include "parts/KxBackGround.h"
#include "platform/gdi/RecordingDeviceContext.h"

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
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace doctest;
using namespace printdraw;

class BandedPrintTest : public DocumentTest
{
protected:
    // Rebuilds the pages from a form, so parts have to be added after this call. The per-block
    // switch is set before the rebuild because it decides the page count: a block of two labels
    // gets one page with it and two without.
    void useForm(const CFormData& form, int oneDesignPerBlock = 0)
    {
        doc.m_formData = form;
        doc.m_nOneDesignPerBlock = oneDesignPerBlock;
        doc.RebuildPages(false);
        view.context = &context;
    }
    // A printer showing the sheet at dpi in a small recording device.
    std::unique_ptr<platform::RecordingDeviceContext> printer(int dpi)
    {
        auto dc = std::make_unique<platform::RecordingDeviceContext>(200, 200);
        dc->SetPrinting(true);
        SetResolution(*dc, dpi);
        DPoint paper;
        doc.GetPaperSize(&paper, false);
        // Sheet units are tenths of a millimetre, 254 to the inch, so paper 2100 units wide
        // becomes int(2100 * 300 / 254) = 2480 pixels at 300 dpi.
        ShowSheet(*dc, doc, static_cast<int>(paper.x * dpi / 254.0), static_cast<int>(paper.y * dpi / 254.0));
        return dc;
    }
    static int countLines(const platform::RecordingDeviceContext& dc, const std::string& start)
    {
        return static_cast<int>(
            std::count_if(dc.Lines().begin(), dc.Lines().end(),
                          [&](const std::string& line) { return line.rfind(start, 0) == 0; }));
    }

    PrintAppServices services;
    CPondrelDoc doc;
    CKxEventDefine context;
    CountingView view;
};

// On a printer a page needs bands when it holds a part or just a background, and also when no page
// is given, but not when it is empty. Direct printing turns bands off, even with no page.
TEST_F(BandedPrintTest, OnlyPrintedPagesWithContentGoThroughBands)
{
    useForm(ThreeLabelForm());
    CKxPartsContainer empty;
    CKxPartsContainer withPart;
    withPart.AddPart(Rect(0, 0, 10, 10));
    CKxPartsContainer withBackground;
    withBackground.SetBackground(new CKxBackGround);

    QImage image(8, 8, QImage::Format_RGB32);
    platform::DeviceContext screen(image);
    platform::DeviceContext paper(image);
    paper.SetPrinting(true);
    struct Case
    {
        const char* name;
        platform::DeviceContext* dc;
        CKxPartsContainer* page;
        bool printDirect;
        bool banded;
    };
    const Case cases[] = {
        {"part", &paper, &withPart, false, true},
        {"background", &paper, &withBackground, false, true},
        {"no page", &paper, nullptr, false, true},
        {"empty page", &paper, &empty, false, false},
        {"screen", &screen, &withPart, false, false},
        {"direct printing", &paper, &withPart, true, false},
        {"direct printing, no page", &paper, nullptr, true, false},
    };
    for (const Case& c : cases) {
        services.printDirectOff = !c.printDirect;
        EXPECT_EQ(doc.NeedsBandedPrint(*c.dc, c.page), c.banded) << c.name;
    }
}

TEST_F(BandedPrintTest, BandsRenderAtNoMoreThanThePrintResolution)
{
    CFormData form = ThreeLabelForm();
    form.m_free.resize(1);
    useForm(form);
    doc.GetPage(0)->AddPart(Rect(0, 0, 10, 10));
    struct Case
    {
        int printerDpi;
        int setting;
        int renderDpi;
    };
    // Setting 0 takes 1200 dpi down to 300, a quarter, and setting 1 to 600, a half. A 360 dpi
    // printer stays at 360 with setting 0, so 300 is not a strict ceiling; setting 5 gives the
    // same result as 0.
    for (const Case c : {Case{1200, 0, 300}, Case{1200, 1, 600}, Case{360, 0, 360}, Case{1200, 5, 300}}) {
        profile().WriteProfileInt("Config", "PrintResolution", c.setting);
        auto dc = printer(c.printerDpi);
        // The render resolution is read back from this stored point; without the reset, a value
        // left by the previous case could pass for a new one.
        context.SetStoredPoint(0, 0);
        doc.DrawForView(*dc, &view);
        POINT stored{};
        ASSERT_TRUE(context.GetStoredPoint(&stored)) << c.printerDpi << " " << c.setting;
        EXPECT_EQ(stored.x, c.renderDpi) << c.printerDpi << " " << c.setting;
        EXPECT_EQ(stored.y, c.renderDpi);
        // The 500-unit label is stretched from a band of the reduced width.
        SIZE label{500, 300};
        dc->LPtoDP(&label);
        // At 1200 dpi 500 units are about 2362 device pixels, so rendering at 300 dpi gives a band
        // 2362 / 4 = 590 pixels wide. The two resolutions divide evenly in all four cases.
        const int width = label.cx / (c.printerDpi / c.renderDpi);
        const std::string band = "StretchDIBits 32bpp " + std::to_string(width) + "x";
        EXPECT_EQ(countLines(*dc, band), 1) << c.printerDpi << " " << c.setting;
    }
}

// Prints the same eight labels both ways. Direct printing leaves no StretchDIBits line, while
// banded printing leaves one per label, since each of these labels fits into a single band.
TEST_F(BandedPrintTest, DirectPrintingDrawsEveryLabelStraightIntoThePrinter)
{
    useForm(TwoBlockForm());
    for (int i = 0; i < doc.GetPageCount(); ++i)
        doc.GetPage(i)->AddPart(new ColourRectPart(DRect{-50.0, -50.0, 50.0, 50.0}, RGB(255, 0, 0)));
    services.printDirectOff = false;
    auto dc = printer(300);
    doc.DrawForView(*dc, &view);
    EXPECT_EQ(countLines(*dc, "StretchDIBits"), 0);
    EXPECT_EQ(view.counted, 8);
    EXPECT_EQ(view.pagePrintResets, 1);

    services.printDirectOff = true;
    view.counted = 0;
    auto banded = printer(300);
    doc.DrawForView(*banded, &view);
    EXPECT_EQ(countLines(*banded, "StretchDIBits"), 8);
    EXPECT_EQ(view.counted, 8);
}

// Both labels share one page, so a rendered band can be copied twice: 3 bands x 2 labels give 6
// copies. The view's count goes up per label, not per band or copy, and ends at 2.
TEST_F(BandedPrintTest, OneDesignPerBlockRendersOnceAndCountsEachLabelOnce)
{
    // Two labels of 100 x 140 mm at 400 dpi: 1574 x 2204 pixels of 4 bytes make three bands.
    CFormData form = PlainForm();
    form.m_nLayoutKind = FORMLAYOUT_FIXED;
    form.m_fixed.push_back(Block({50.0, 1050.0}, {100.0}, 1000.0, 1400.0));
    useForm(form, 1);
    ASSERT_EQ(doc.GetPageCount(), 1);
    doc.GetPage(0)->AddPart(Rect(0, 0, 10, 10));
    auto dc = printer(400);
    doc.DrawForView(*dc, &view);
    EXPECT_EQ(countLines(*dc, "StretchDIBits"), 3 * 2) << "three bands, each copied onto both labels";
    EXPECT_EQ(view.counted, 2);
}

// Two labels of 1200 x 1500 pixels at 300 dpi, two bands of 750 rows each: the first label has a red
// box in its upper band only, the second a blue one in its lower band only. Every band starts on
// white, however the off-screen pixels are kept from band to band and label to label.
TEST_F(BandedPrintTest, EveryBandStartsOnWhitePaper)
{
    CFormData form = PlainForm();
    form.m_nLayoutKind = FORMLAYOUT_FIXED;
    // 1016 units are exactly 1200 pixels at 300 dpi and 1270 are 1500, so the bands meet at the
    // label's centre, y = 0 in page units. The boxes below keep 400 units away from that seam.
    form.m_fixed.push_back(Block({50.0, 1100.0}, {100.0}, 1016.0, 1270.0));
    useForm(form);
    ASSERT_EQ(doc.GetPageCount(), 2);
    const DRect redBox{-400.0, -600.0, 400.0, -400.0};
    const DRect blueBox{-400.0, 400.0, 400.0, 600.0};
    doc.GetPage(0)->AddPart(new ColourRectPart(redBox, RGB(255, 0, 0)));
    doc.GetPage(1)->AddPart(new ColourRectPart(blueBox, RGB(0, 0, 255)));

    // Only the rows of the labels: the painter leaves out what lies below.
    QImage sheet(2480, 1800, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    {
        QPainter painter(&sheet);
        platform::DeviceContext dc(painter, true);
        SetResolution(dc, 300);
        ShowSheet(dc, doc, 2480, 3508);
        doc.DrawForView(dc, &view);
        dc.Flush();
    }

    // A box in page units of the label whose top-left corner is (x, y), in sheet pixels, grown by 3.
    auto pixelsOf = [](const DRect& box, double x, double y) {
        // 508 and 635 are half the label's size and turn centre-based page units into offsets from
        // its corner. For the red box at (50, 100) the left side is int(158 * k) - 3 = 183 and the
        // right int(958 * k) + 3 = 1134.
        const double k = 300.0 / 254.0;
        return QRect(QPoint(int((x + 508.0 + box.left) * k) - 3, int((y + 635.0 + box.top) * k) - 3),
                     QPoint(int((x + 508.0 + box.right) * k) + 3, int((y + 635.0 + box.bottom) * k) + 3));
    };
    struct Colour
    {
        const char* name;
        QRgb rgb;
        QRect inside;
        int present = 0;
        int outside = 0;
    };
    Colour colours[] = {{"red", qRgb(255, 0, 0), pixelsOf(redBox, 50.0, 100.0)},
                        {"blue", qRgb(0, 0, 255), pixelsOf(blueBox, 1100.0, 100.0)}};
    int other = 0;
    for (int y = 0; y < sheet.height(); ++y) {
        for (int x = 0; x < sheet.width(); ++x) {
            const QRgb p = sheet.pixel(x, y) & 0xFFFFFFu;
            if (p == 0xFFFFFFu)
                continue;
            bool known = false;
            for (Colour& c : colours) {
                if (p != (c.rgb & 0xFFFFFFu))
                    continue;
                known = true;
                // Colour carried over from another band or label lands outside its own box, so it
                // is counted apart and must come to zero.
                ++(c.inside.contains(x, y) ? c.present : c.outside);
            }
            other += known ? 0 : 1;
        }
    }
    for (const Colour& c : colours) {
        // Taking off 6 removes the 3-pixel margins again: the red rectangle is 952 x 243, so more
        // than 946 * 237 * 9 / 10 = 201781 red pixels are needed.
        EXPECT_GT(c.present, (c.inside.width() - 6) * (c.inside.height() - 6) * 9 / 10) << c.name;
        EXPECT_EQ(c.outside, 0) << c.name;
    }
    EXPECT_EQ(other, 0);
}

// A context that is not marked as printing takes another path: no label is counted, the page print
// value is not reset and no band is copied.
TEST_F(BandedPrintTest, ScreenLayoutViewDrawsOnlyItsPage)
{
    useForm(TwoBlockForm());
    doc.GetPage(3)->AddPart(new ColourRectPart(DRect{-50.0, -50.0, 50.0, 50.0}, RGB(255, 0, 0)));
    view.currentPage = doc.GetPage(3);
    platform::RecordingDeviceContext screen(100, 100);
    doc.DrawForView(screen, &view);
    EXPECT_EQ(view.counted, 0);
    EXPECT_EQ(view.pagePrintResets, 0);
    EXPECT_EQ(countLines(screen, "StretchDIBits"), 0);
}

// Each label of a two-sheet document carries a rectangle part larger than the label in a colour of its
// own; both sheets are printed through the bands into one PDF and the PDF is rendered back.
class PdfPrintTest : public BandedPrintTest
{
protected:
    static constexpr int kRenderDpi = 100;

    struct LabelBox
    {
        QRgb colour;
        DRect bleed; // from the sheet's top-left corner
    };

    static QRgb colourOf(int i)
    {
        // The two closest entries, 0xFF808000 and 0xFF804000, differ by 64 in green, more than the
        // tolerance of 40 used on the rendered page, so one label's pure colour is not taken for
        // another's.
        static const QRgb colours[] = {0xFFFF0000, 0xFF00C000, 0xFF0000FF, 0xFFFF00FF, 0xFF00C0C0,
                                       0xFF808000, 0xFFFF8000, 0xFF8000FF, 0xFF804000, 0xFF000080};
        return colours[i % 10];
    }

    // Fills every page of the current sheet and returns the labels' colours and bleed rectangles.
    std::vector<LabelBox> paintLabels(int firstColour)
    {
        std::vector<LabelBox> boxes;
        auto add = [&](CKxPartsContainer* page, double x, double y, double w, double h, std::uint32_t bleed) {
            const QRgb colour = colourOf(firstColour + static_cast<int>(boxes.size()));
            // Bleed comes in hundredths of a unit and is divided as a whole number: 2000 gives 20
            // units, which is 2 mm.
            const double b = bleed / 100;
            // The part is twice as wide and high as its label, so only the clipping done while
            // printing can keep its colour inside the bleed.
            page->AddPart(
                new ColourRectPart(DRect{-w, -h, w, h}, RGB(qRed(colour), qGreen(colour), qBlue(colour))));
            boxes.push_back(LabelBox{colour, DRect{x - b, y - b, x + w + b, y + h + b}});
        };
        // Pages are taken in running order: fixed blocks row by row, then free labels. The
        // document has to number its pages the same way, or a colour would be expected at the
        // wrong label.
        int page = 0;
        for (const FORMDATA_FIXED& block : doc.m_formData.m_fixed)
            for (double y : block.vertPos)
                for (double x : block.horzPos)
                    add(doc.GetPage(page++), x, y, block.width, block.height, block.bleed);
        for (const FORMDATA_FREE& label : doc.m_formData.m_free)
            add(doc.GetPage(page++), label.x, label.y, label.width, label.height, label.bleed);
        return boxes;
    }

    // Stores the document's present state as a sheet and hands the sheet over to the list. Call it
    // after painting the labels and before loading the next form, which replaces the pages.
    void captureSheet(int position)
    {
        auto sheet = std::make_unique<CChildDoc>(&doc);
        sheet->SaveFromDocument();
        services.sheets.Insert(position, std::move(sheet), "");
    }
};

TEST_F(PdfPrintTest, EachLabelsColourStaysInsideItsBleed)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";

    services.sheets.SetCurrentDocument(&doc);
    // Sheet 1: a Fixed block of 2 x 3 labels with a bleed of 2 mm. Sheet 2: three Free labels, one
    // an ellipse with a bleed.
    CFormData fixed = PlainForm();
    fixed.m_nLayoutKind = FORMLAYOUT_FIXED;
    // Columns are 100 units apart and rows 200, so bleeds of 20 on facing sides do not meet.
    fixed.m_fixed.push_back(Block({150.0, 1100.0}, {200.0, 1100.0, 2000.0}, 850.0, 700.0, 2000));
    useForm(fixed);
    std::vector<std::vector<LabelBox>> sheets;
    sheets.push_back(paintLabels(0));
    captureSheet(0);
    CFormData free = ThreeLabelForm();
    free.m_free[2].shape = 4;
    free.m_free[2].bleed = 1000;
    useForm(free);
    sheets.push_back(paintLabels(6));
    captureSheet(1);

    QTemporaryDir folder;
    const QString pdfPath = folder.filePath(QStringLiteral("sheets.pdf"));
    {
        QPdfWriter writer(pdfPath);
        writer.setResolution(600);
        // With no margins the writer's size is that of the whole page, so sheet positions need no
        // shift when compared with the rendered pixels.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QPainter painter(&writer);
        for (int sheet = 0; sheet < 2; ++sheet) {
            // After the captures the document still holds the second sheet's form, so the first
            // one has to be brought back before drawing.
            ASSERT_TRUE(services.sheets.SwitchToSheet(sheet, false));
            // Starting the painter already opens the first page; a new page here for sheet 0 would
            // put a blank one in front.
            if (sheet > 0)
                writer.newPage();
            platform::DeviceContext dc(painter, true);
            ShowSheet(dc, doc, writer.width(), writer.height());
            doc.DrawForView(dc, &view);
            dc.Flush();
        }
    }
    EXPECT_EQ(view.counted, 9);

    const QString prefix = folder.filePath(QStringLiteral("page"));
    // The painter and the writer have gone out of scope by now, so the PDF is complete before
    // pdftoppm opens it.
    ASSERT_EQ(QProcess::execute(pdftoppm, {QStringLiteral("-r"), QString::number(kRenderDpi),
                                           QStringLiteral("-png"), pdfPath, prefix}),
              0);
    const double pixelsPerUnit = kRenderDpi / 254.0;
    const double slack = 5.0 * pixelsPerUnit; // half a millimetre
    for (int sheet = 0; sheet < 2; ++sheet) {
        // pdftoppm numbers pages from 1 and pads the number to the digits of the page count; two
        // pages need no padding, hence page-1.png.
        QImage page(prefix + QStringLiteral("-%1.png").arg(sheet + 1));
        ASSERT_FALSE(page.isNull()) << "sheet " << sheet;
        // Gives each pixel four bytes, which the cast of the scan lines to QRgb depends on.
        page = page.convertToFormat(QImage::Format_RGB32);
        for (const LabelBox& box : sheets[static_cast<std::size_t>(sheet)]) {
            auto near = [&](QRgb p) {
                return std::abs(qRed(p) - qRed(box.colour)) <= 40 &&
                       std::abs(qGreen(p) - qGreen(box.colour)) <= 40 &&
                       std::abs(qBlue(p) - qBlue(box.colour)) <= 40;
            };
            int present = 0;
            int outside = 0;
            for (int y = 0; y < page.height(); ++y) {
                const auto* row = reinterpret_cast<const QRgb*>(page.constScanLine(y));
                for (int x = 0; x < page.width(); ++x) {
                    if (!near(row[x]))
                        continue;
                    ++present;
                    const double cx = x + 0.5;
                    const double cy = y + 0.5;
                    if (cx < box.bleed.left * pixelsPerUnit - slack ||
                        cx > box.bleed.right * pixelsPerUnit + slack ||
                        cy < box.bleed.top * pixelsPerUnit - slack ||
                        cy > box.bleed.bottom * pixelsPerUnit + slack)
                        ++outside;
                }
            }
            const double area = (box.bleed.right - box.bleed.left) * (box.bleed.bottom - box.bleed.top) *
                                pixelsPerUnit * pixelsPerUnit;
            // An ellipse fills about 0.785 of its rectangle, so half the area suits both shapes. A
            // block label with its bleed, 890 x 740 units, is about 102083 pixels and needs more
            // than 51041.
            EXPECT_GT(present, area * 0.5) << "sheet " << sheet << " colour " << std::hex << box.colour;
            EXPECT_EQ(outside, 0) << "sheet " << sheet << " colour " << std::hex << box.colour;
        }
    }
}

} // namespace
