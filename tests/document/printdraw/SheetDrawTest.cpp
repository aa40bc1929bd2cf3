/*
 * Checks where and how whole sheets are drawn, for printing, for the sheet view and for the print
 * preview. Every page gets one oversized part in a colour of its own, so the coloured pixels show
 * exactly which area a label was allowed to fill. Sheets are drawn one unit per pixel, which lets
 * the tests name pixels by their sheet position. The view supplies the current page, the highlight
 * and the frames-only request, and its state carries over from one draw to the next within a test.
 */
#include "document/PondrelDoc.h"

#include "document/printdraw/PrintDrawTestSupport.h"
#include "model/KxEventDefine.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <map>
#include <vector>

namespace {

using namespace doctest;
using namespace printdraw;

constexpr QRgb kGrey = 0xFF808080;
constexpr QRgb kWhite = 0xFFFFFFFF;

QRgb ColourOf(int i)
{
    static const QRgb colours[] = {0xFFFF0000, 0xFF00C000, 0xFF0000FF, 0xFFFF00FF, 0xFF00C0C0, 0xFF808000};
    return colours[i % 6];
}

// Recognises frame lines. The label colours and the grey ground each have a channel of at least
// 128, so they do not pass for a frame.
bool IsDark(QRgb p)
{
    return qRed(p) < 100 && qGreen(p) < 100 && qBlue(p) < 100;
}

// Sheets of 1000 x 800 units drawn one unit per pixel.
class SheetDrawTest : public DocumentTest
{
protected:
    SheetDrawTest() : image(1000, 800, QImage::Format_RGB32), dc(image)
    {
        // Smoothed edges would mix colours, and the search for a label's pixels accepts exact
        // matches only.
        dc.SetAntialiasing(false);
        view.context = &context;
    }

    void useForm(const CFormData& form, int oneDesignPerBlock = 0)
    {
        doc.m_formData = form;
        doc.m_nOneDesignPerBlock = oneDesignPerBlock;
        doc.RebuildPages(false);
        // The part reaches 2000 units from the centre to each side, beyond the whole sheet, so its
        // visible outline comes from the clip and not from the part.
        for (int i = 0; i < doc.GetPageCount(); ++i)
            doc.GetPage(i)->AddPart(
                new ColourRectPart(DRect{-2000.0, -2000.0, 2000.0, 2000.0},
                                   RGB(qRed(ColourOf(i)), qGreen(ColourOf(i)), qBlue(ColourOf(i)))));
        ShowSheet(dc, doc, 1000, 800);
    }

    // Free labels of 200 x 150 in a row, with gaps of 100.
    static CFormData FreeRow(int count, std::uint32_t bleed = 0)
    {
        CFormData form = PlainForm(1000.0, 800.0);
        form.m_nLayoutKind = FORMLAYOUT_FREE;
        for (int i = 0; i < count; ++i)
            form.m_free.push_back(Label(100.0 + 300.0 * i, 100.0, 200.0, 150.0, bleed));
        return form;
    }

    // The bounding box of the pixels of one colour, or an empty rectangle.
    static QRect BoxOf(const QImage& picture, QRgb colour)
    {
        QRect box;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixel(x, y) == colour)
                    box |= QRect(x, y, 1, 1);
        return box;
    }

    PrintAppServices services;
    CPondrelDoc doc;
    CKxEventDefine context;
    CountingView view;
    QImage image;
    platform::DeviceContext dc;
};

TEST_F(SheetDrawTest, BandedPrintingPlacesEachLabelWhereDirectPrintingDoes)
{
    CFormData fixed = PlainForm(1000.0, 800.0);
    fixed.m_nLayoutKind = FORMLAYOUT_FIXED;
    fixed.m_fixed.push_back(Block({100.0, 500.0}, {100.0, 400.0}, 300.0, 200.0, 1500));
    CFormData ellipse = FreeRow(2, 1000);
    ellipse.m_free[1].shape = 4;
    struct Case
    {
        const char* name;
        CFormData form;
        int oneDesignPerBlock;
    };
    const Case cases[] = {
        {"fixed per label", fixed, 0},
        {"fixed per block", fixed, 1},
        {"free with an ellipse", ellipse, 0},
        {"plain", PlainForm(1000.0, 800.0), 0},
    };
    dc.SetPrinting(true);
    // 254 dpi is one pixel per unit, the same scale as the sheet's mapping, so positions from both
    // ways of printing can be compared directly.
    SetResolution(dc, 254);
    for (const Case& c : cases) {
        useForm(c.form, c.oneDesignPerBlock);
        services.printDirectOff = false;
        image.fill(kWhite);
        doc.DrawForView(dc, &view);
        const QImage direct = image.copy();
        services.printDirectOff = true;
        image.fill(kWhite);
        doc.DrawForView(dc, &view);
        for (int i = 0; i < doc.GetPageCount(); ++i) {
            // With one design per block the four labels share a page and a colour, so this box
            // surrounds all of them. One pixel of difference is allowed for rounding at the band
            // edges.
            const QRect want = BoxOf(direct, ColourOf(i));
            const QRect got = BoxOf(image, ColourOf(i));
            ASSERT_FALSE(want.isEmpty()) << c.name << " page " << i;
            EXPECT_LE(std::abs(got.left() - want.left()), 1) << c.name << " page " << i;
            EXPECT_LE(std::abs(got.top() - want.top()), 1) << c.name << " page " << i;
            EXPECT_LE(std::abs(got.right() - want.right()), 1) << c.name << " page " << i;
            EXPECT_LE(std::abs(got.bottom() - want.bottom()), 1) << c.name << " page " << i;
        }
    }
}

TEST_F(SheetDrawTest, PrintedEllipseIsCutOutOfItsRectangle)
{
    CFormData form = FreeRow(1);
    form.m_free[0].shape = 4;
    useForm(form);
    dc.SetPrinting(true);
    services.printDirectOff = false;
    // The label spans (100, 100)-(300, 250).
    for (bool sheetView : {false, true}) {
        image.fill(kGrey);
        if (sheetView)
            doc.DrawForSheetView(dc, &view);
        else
            doc.DrawForView(dc, &view);
        EXPECT_EQ(image.pixel(200, 175), ColourOf(0)) << sheetView;
        // The ellipse has its centre at (200, 175), and this pixel is near the corner of its
        // rectangle. It may be ground or covering, so the test asks only that the label's colour
        // is absent.
        EXPECT_NE(image.pixel(103, 103), ColourOf(0)) << "corner inside the rectangle " << sheetView;
        EXPECT_EQ(image.pixel(90, 175), kGrey) << "beside the label " << sheetView;
    }
}

// The old highlight is on label 0 and the current page belongs to label 1. A frames-only paint
// erases the wide frame of the first, leaving its thin line at x = 100, and draws a wide one round
// the second, which reaches x = 399. All three labels are still counted.
TEST_F(SheetDrawTest, SheetViewFramesOnlyRequestRedrawsJustTheFrames)
{
    useForm(FreeRow(3));
    view.currentPage = doc.GetPage(1);
    view.highlight = 0;
    view.framesOnly = true;
    image.fill(kGrey);
    doc.DrawForSheetView(dc, &view);
    EXPECT_FALSE(view.framesOnly) << "the request is one-shot";
    EXPECT_EQ(view.pagePrintResets, 1);
    EXPECT_EQ(view.counted, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(BoxOf(image, ColourOf(i)).isEmpty()) << "contents not redrawn " << i;
    // Left edges at x = 100, 400, 700: the old highlight erased in white, the new one three pixels wide.
    EXPECT_EQ(image.pixel(99, 175), kWhite);
    EXPECT_TRUE(IsDark(image.pixel(100, 175)));
    EXPECT_TRUE(IsDark(image.pixel(399, 175)));
    EXPECT_EQ(image.pixel(699, 175), kGrey);

    image.fill(kGrey);
    doc.DrawForSheetView(dc, &view);
    EXPECT_EQ(image.pixel(200, 175), ColourOf(0)) << "a plain paint draws the contents";
    EXPECT_TRUE(IsDark(image.pixel(399, 175)));
    EXPECT_FALSE(IsDark(image.pixel(99, 175)));

    // The printer draws the contents anyway but still clears the request, so it cannot linger
    // until the next screen paint.
    view.framesOnly = true;
    dc.SetPrinting(true);
    image.fill(kGrey);
    doc.DrawForSheetView(dc, &view);
    EXPECT_FALSE(view.framesOnly);
    EXPECT_EQ(image.pixel(200, 175), ColourOf(0)) << "a printer ignores the request";
}

// The three labels share one page, so the current page cannot tell them apart. Label number 2
// does: the wide frame appears at x = 699 and not at 99 or 399.
TEST_F(SheetDrawTest, SharedBlockDesignHighlightsOnlyTheCurrentLabelNumber)
{
    CFormData form = PlainForm(1000.0, 800.0);
    form.m_nLayoutKind = FORMLAYOUT_FIXED;
    form.m_fixed.push_back(Block({100.0, 400.0, 700.0}, {100.0}, 200.0, 150.0));
    useForm(form, 1);
    view.currentPage = doc.GetPage(0);
    view.currentLabel = 2;
    image.fill(kGrey);
    doc.DrawForSheetView(dc, &view);
    EXPECT_EQ(view.counted, 3);
    EXPECT_FALSE(IsDark(image.pixel(99, 175)));
    EXPECT_FALSE(IsDark(image.pixel(399, 175)));
    EXPECT_TRUE(IsDark(image.pixel(699, 175)));
    for (int x : {200, 500, 800})
        EXPECT_EQ(image.pixel(x, 175), ColourOf(0)) << "every label shows the block's page";
}

TEST_F(SheetDrawTest, PrintSheetPreviewLeavesUnselectedLabelsEmpty)
{
    useForm(FreeRow(3));
    doc.m_nLabelSelect = 1;
    doc.m_labelPrintFlags = {1, 0, 1};
    image.fill(kGrey);
    doc.DrawForPrintSheet(dc);
    EXPECT_EQ(image.pixel(200, 175), ColourOf(0));
    EXPECT_TRUE(BoxOf(image, ColourOf(1)).isEmpty());
    EXPECT_EQ(image.pixel(800, 175), ColourOf(2));
    EXPECT_EQ(image.pixel(50, 50), kWhite) << "the paper";
    EXPECT_TRUE(IsDark(image.pixel(0, 400))) << "the paper's outline";

    // With the selection off the flags no longer matter: label 1 is drawn although its flag is
    // still 0.
    doc.m_nLabelSelect = 0;
    doc.DrawForPrintSheet(dc);
    EXPECT_EQ(image.pixel(500, 175), ColourOf(1));
}

} // namespace
