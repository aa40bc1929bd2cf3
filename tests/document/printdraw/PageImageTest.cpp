/*
 * Tests the images the document makes of a single page: the blank one-bit bitmap, the mask that
 * covers what lies around a label and in its hole, the small preview, and the kept rendering of a
 * background. Each test loads a form, calls one of these functions on a page and then checks
 * pixels, bitmap headers or returned pointers. The mask tests share an image filled with red,
 * where white shows what was covered. The cache tests store a rendering, alter the background and
 * look the rendering up again.
 */
#include "document/PondrelDoc.h"

#include "document/printdraw/PrintDrawTestSupport.h"
#include "parts/KxBackGround.h"
#include "platform/gdi/Region.h"
#include "platform/memory/GlobalMemory.h"
#include "render/Screen.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using namespace doctest;
using namespace printdraw;

constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kWhite = 0xFFFFFFFF;

class PageImageTest : public DocumentTest
{
protected:
    void useForm(const CFormData& form)
    {
        doc.m_formData = form;
        doc.RebuildPages(false);
    }

    PrintAppServices services;
    CPondrelDoc doc;
};

TEST_F(PageImageTest, BlankLabelImageIsWhiteOnePixelPerMillimetre)
{
    useForm(PlainForm());
    QImage image(16, 16, QImage::Format_RGB32);
    platform::DeviceContext dc(image);
    DRect rect;
    platform::GlobalBlock block =
        doc.CreateBlankPageDib(dc, nullptr, 1165.9, 1200.0, &rect, DPoint{100.0, 50.0});
    ASSERT_TRUE(block);
    EXPECT_EQ(rect.right, 1165.9);
    EXPECT_EQ(rect.bottom, 1200.0);
    // The label's centre lies at -1050 + 100 + 582.95 = -367.05 from the sheet's centre; the
    // fraction is cut off and the sign turned, which gives 367. Vertically the result is 835.
    EXPECT_EQ(dc.GetWindowOrg().x, -static_cast<int>(-1050 + 100 + 1165.9 / 2))
        << "origin on the label's centre";
    EXPECT_EQ(dc.GetWindowOrg().y, -(-1485 + 50 + 600));

    platform::GlobalLockGuard lock(block.get());
    const auto* header = lock.as<BITMAPINFOHEADER>();
    EXPECT_EQ(header->biWidth, 116);
    EXPECT_EQ(header->biHeight, 120);
    EXPECT_EQ(header->biBitCount, 1);
    // A row of 116 one-bit pixels is padded to four 32-bit words, so it takes 16 bytes.
    EXPECT_EQ(header->biSizeImage, 120u * 16u);
    const auto* colours = reinterpret_cast<const RGBQUAD*>(header + 1);
    EXPECT_EQ(colours[0].rgbRed, 255);
    EXPECT_EQ(colours[1].rgbRed, 0);
    ASSERT_EQ(block.size(), sizeof(BITMAPINFOHEADER) + 8 + 120u * 16u);
    const auto* bits = reinterpret_cast<const BYTE*>(colours + 2);
    // Entry 0 of the colour table is white, so zeroed bits mean white paper here, not black.
    EXPECT_EQ(std::count(bits, bits + 120 * 16, BYTE{0}), 120 * 16) << "all rows white";

    // At a tenth of a pixel per unit, 5 units come to no whole pixel, and an empty block is
    // returned. The huge size is refused in the same way instead of overflowing.
    EXPECT_FALSE(doc.CreateBlankPageDib(dc, nullptr, 5.0, 1200.0, &rect, DPoint{})) << "under a millimetre";
    EXPECT_FALSE(doc.CreateBlankPageDib(dc, nullptr, 1e12, 1e12, &rect, DPoint{})) << "absurd size";
}

// A disc label with a hole on a 1200 x 1000 sheet shown one unit per pixel; the label was drawn red
// over its whole rectangle.
class PageMaskTest : public PageImageTest
{
protected:
    // The window origin ends up in the middle of the image, so sheet position (x, y) is pixel (x,
    // y). The label spans (200, 200)-(1000, 800), and its bleed of 1000 hundredths adds 10 units
    // on each side.
    PageMaskTest() : image(1200, 1000, QImage::Format_RGB32), dc(image)
    {
        CFormData form = PlainForm(1200.0, 1000.0);
        form.m_nLayoutKind = FORMLAYOUT_FREE;
        FORMDATA_FREE label = Label(200.0, 200.0, 800.0, 600.0, 1000);
        label.shape = 4;
        label.hole.diameter = 200.0;
        form.m_free.push_back(label);
        useForm(form);
        ShowSheet(dc, doc, 1200, 1000);
        image.fill(kRed);
    }
    QRgb at(int x, int y) const { return image.pixel(x, y); }

    // Has to stay ahead of the device context, which is constructed on this image and destroyed
    // before it.
    QImage image;
    platform::DeviceContext dc;
};

TEST_F(PageMaskTest, CoversTheCornersAndTheHoleButNotTheLabel)
{
    struct Probe
    {
        const char* where;
        int x;
        int y;
        QRgb screen;
        QRgb printer;
    };
    // Bleed 10: the grown rectangle is (190, 190)-(1010, 810); the hole's centre is (600, 500) and its
    // painted disc has radius 100 - 10 - 6 on screen, 100 - 10 - 1 on a printer.
    const Probe probes[] = {
        {"top-left corner of the bleed", 192, 192, kWhite, kWhite},
        {"bottom-right corner of the bleed", 1007, 807, kWhite, kWhite},
        {"inside the ellipse", 300, 500, kRed, kRed},
        {"inside near the top", 600, 200, kRed, kRed},
        {"hole centre", 600, 500, kWhite, kWhite},
        {"hole at radius 87", 687, 500, kRed, kWhite},
        {"bleed inside the hole's cut", 695, 500, kRed, kRed},
        {"outside the covering", 170, 500, kRed, kRed},
    };
    // The probe at radius 87 lies between the painted radii, 84 on screen and 89 on a printer, so
    // its expected colour is the one that changes with the flag. The probe at x = 695 is 95 from
    // the centre, inside the hole of radius 100 but beyond both discs, and stays red.
    for (bool printing : {false, true}) {
        image.fill(kRed);
        dc.SetPrinting(printing);
        // Later drawing counts on the same mapping, so the mask has to leave the origin as it
        // found it.
        const POINT origin = dc.GetWindowOrg();
        doc.RenderPageMask(dc, doc.GetPage(0), DPoint{200.0, 200.0}, DPoint{800.0, 600.0});
        EXPECT_EQ(dc.GetWindowOrg().x, origin.x);
        for (const Probe& p : probes)
            EXPECT_EQ(at(p.x, p.y), printing ? p.printer : p.screen)
                << p.where << (printing ? " (printer)" : "");
    }
}

TEST_F(PageMaskTest, EllipseWithoutDiameterTakesItsHoleFromTheDecoration)
{
    FORMDATA_FREE& label = doc.m_formData.m_free[0];
    label.shape = 0;
    label.hole.diameter = 0.0;
    FORMDATA_DECO hole{};
    hole.kind = 4;
    // Decoration corners count from the label's corner: 300 to 500 and 200 to 400 become (500,
    // 400)-(700, 600) on the sheet, centred on (600, 500) like the hole it stands in for.
    hole.x1 = 300.0;
    hole.y1 = 200.0;
    hole.x2 = 500.0;
    hole.y2 = 400.0;
    label.decos.push_back(hole);
    doc.RenderPageMask(dc, doc.GetPage(0), DPoint{200.0, 200.0}, DPoint{800.0, 600.0});
    EXPECT_EQ(at(600, 500), kWhite);
    EXPECT_EQ(at(192, 192), kWhite);
    EXPECT_EQ(at(300, 500), kRed);

    // A sub-area guide is not a hole.
    image.fill(kRed);
    // The mask is worked out from the form data at each call, so changing the kind takes effect
    // without rebuilding the pages.
    label.decos[0].kind = 1;
    doc.RenderPageMask(dc, doc.GetPage(0), DPoint{200.0, 200.0}, DPoint{800.0, 600.0});
    EXPECT_EQ(at(600, 500), kRed);
}

// The covering of a printed label leaves a hole exactly where the clip of the sheet drawing, which
// the screen shows, cuts one: a first decoration of kind 4 on a shape-0 label, nothing else.
TEST_F(PageMaskTest, CoversADecorationHoleOnlyWhereTheSheetClipCutsOne)
{
    struct Case
    {
        int shape;
        int kind;
        bool hole;
    };
    const Case cases[] = {{0, 4, true}, {0, 1, false}, {0, 0, false}, {8, 4, false}, {4, 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shape " << c.shape << ", decoration kind " << c.kind);
        FORMDATA_FREE& label = doc.m_formData.m_free[0];
        label.shape = c.shape;
        label.hole.diameter = 0.0;
        FORMDATA_DECO deco{};
        deco.kind = c.kind;
        deco.x1 = 300.0;
        deco.y1 = 200.0;
        deco.x2 = 500.0;
        deco.y2 = 400.0;
        label.decos.assign(1, deco);

        // The label clip is set for this check alone. Left in place, it would also confine the
        // covering painted further down, and the two results would no longer be independent.
        const int saved = dc.SaveDC();
        doc.SetSheetLabelClip(dc, doc.GetPage(0), 0, 200.0, 200.0, 800.0, 600.0, c.shape);
        platform::Region clip;
        ASSERT_EQ(dc.GetClipRgn(clip), 1);
        EXPECT_EQ(!clip.PtInRegion(600, 500), c.hole) << "the screen's clip";
        dc.RestoreDC(saved);

        image.fill(kRed);
        dc.SetPrinting(true);
        doc.RenderPageMask(dc, doc.GetPage(0), DPoint{200.0, 200.0}, DPoint{800.0, 600.0});
        EXPECT_EQ(at(600, 500) == kWhite, c.hole) << "the printed covering";
    }
}

// A plain form has no label cut out of the sheet, so nothing is covered and the corner keeps the
// red from the fixture.
TEST_F(PageMaskTest, PlainSheetIsLeftAlone)
{
    useForm(PlainForm(1200.0, 1000.0));
    doc.RenderPageMask(dc, doc.GetPage(0), DPoint{200.0, 200.0}, DPoint{800.0, 600.0});
    EXPECT_EQ(at(192, 192), kRed);
}

// The first page shrinks by its width: 1123 * 180 / 794 is about 254. The second is 38 x 11339
// pixels and would be far too high at a width of 180, so the height limit decides and the width
// falls to 38 * 1804 / 11339, about 6.
TEST_F(PageImageTest, PreviewIs180PixelsWideAtMost1804High)
{
    struct Case
    {
        double width;
        double height;
        int previewWidth;
        int previewHeight;
    };
    // 2100 x 2970 at 96 dpi is 794 x 1123 pixels before scaling.
    for (const Case c : {Case{2100.0, 2970.0, 180, 254}, Case{100.0, 30000.0, 6, 1804}}) {
        useForm(PlainForm(c.width, c.height));
        doc.RenderPageImage(doc.GetPage(0));
        EXPECT_EQ(doc.m_pageImage.m_width, c.previewWidth) << c.height;
        EXPECT_NEAR(doc.m_pageImage.m_height, c.previewHeight, 1) << c.height;
    }
}

// The label's 900 units fill 180 pixels, 0.2 pixels per unit, so the blue square covers about 70
// to 110 in both directions. Pixel (90, 30) is 300 units above the centre, off the square but
// still on the label.
TEST_F(PageImageTest, PreviewShowsThePartsOnTheLabelAndTheDeskAround)
{
    CFormData form = PlainForm();
    form.m_nLayoutKind = FORMLAYOUT_FREE;
    FORMDATA_FREE label = Label(100.0, 100.0, 900.0, 900.0);
    label.shape = 4;
    form.m_free.push_back(label);
    useForm(form);
    doc.GetPage(0)->AddPart(new ColourRectPart(DRect{-100.0, -100.0, 100.0, 100.0}, RGB(0, 0, 255)));
    doc.RenderPageImage(doc.GetPage(0));
    ASSERT_EQ(doc.m_pageImage.m_width, 180);
    EXPECT_EQ(doc.m_pageImage.GetPixelColor(90, 90), RGB(0, 0, 255));
    EXPECT_EQ(doc.m_pageImage.GetPixelColor(1, 1), RGB(0, 78, 152)) << "desk outside the ellipse";
    EXPECT_EQ(doc.m_pageImage.GetPixelColor(90, 30), RGB(255, 255, 255)) << "white label";
}

// Bars half a millimetre high, 96-dpi pixels under two, shrink to under half a preview pixel: each
// still tints its row, wherever it falls between the rows a plain reduction would pick.
TEST_F(PageImageTest, PreviewKeepsThinLines)
{
    useForm(PlainForm());
    std::vector<double> bars;
    for (int i = 0; i < 10; ++i) {
        // A step of 263 units is about 22.5 preview rows, so the bars fall at different fractions
        // of a row.
        bars.push_back(-1300.0 + 263.0 * i);
        doc.GetPage(0)->AddPart(
            new ColourRectPart(DRect{-900.0, bars.back(), 900.0, bars.back() + 5.0}, RGB(0, 0, 0)));
    }
    doc.RenderPageImage(doc.GetPage(0));
    ASSERT_EQ(doc.m_pageImage.m_width, 180);
    const double perUnit = doc.m_pageImage.m_height / 2970.0;
    for (const double top : bars) {
        // Adding 1485 counts from the top of the paper and 2.5 aims at the middle of the bar: for
        // the first one 187.5 * 254 / 2970 is row 16. The neighbouring rows are searched too, as
        // rounding may shift the tint by one.
        const int row = static_cast<int>((top + 1485.0 + 2.5) * perUnit);
        int darkest = 255;
        for (int y = std::max(row - 1, 0); y <= row + 1; ++y)
            darkest = std::min(darkest, static_cast<int>(GetRValue(doc.m_pageImage.GetPixelColor(90, y))));
        EXPECT_LT(darkest, 235) << "bar at " << top;
    }
}

class BackgroundCacheTest : public PageImageTest
{
protected:
    // The page gets the background by pointer, and the tests go on altering it through the same
    // pointer. The rendering has the 10 x 8 pixels of the size used as the key.
    BackgroundCacheTest()
    {
        useForm(PlainForm());
        background = new CKxBackGround;
        background->SetBounds(DRect{-1050.0, -1485.0, 1050.0, 1485.0});
        doc.GetPage(0)->SetBackground(background);
        rendering.Create(10, 8, true);
    }
    // Takes the size by value so that a temporary can be passed, although the document wants a
    // pointer.
    CScreen* find(SIZE size) { return doc.FindCachedBackground(&size, doc.GetPage(0)); }

    CKxBackGround* background;
    CScreen rendering;
    const SIZE size{10, 8};
};

// A lookup succeeds only for the same pixel size and an unchanged look. Moving the background does
// not count as a change, and the very same copy is returned; colour, angle, flip, transparency and
// extent each make the lookup fail.
TEST_F(BackgroundCacheTest, KeptRenderingServesWhileTheBackgroundLooksTheSame)
{
    EXPECT_EQ(find(size), nullptr) << "nothing kept yet";
    ASSERT_TRUE(doc.StoreBackgroundCache(&rendering, &size, doc.GetPage(0)));
    CScreen* kept = find(size);
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(kept, &rendering) << "a copy is kept";
    EXPECT_EQ(find(SIZE{10, 9}), nullptr) << "another pixel size";

    background->Move(50.0, 20.0);
    EXPECT_EQ(find(size), kept) << "a move keeps the rendering";

    struct Change
    {
        const char* what;
        void (*apply)(CKxBackGround&);
    };
    const Change changes[] = {
        {"fill colour", [](CKxBackGround& b) { b.m_fill.color = RGB(1, 2, 3); }},
        {"angle", [](CKxBackGround& b) { b.SetAngle(30.0); }},
        {"flip", [](CKxBackGround& b) { b.SetFlipFlags(KXRECT_FLIP_HORZ); }},
        {"transparency", [](CKxBackGround& b) { b.SetTransparency(40); }},
        {"size",
         [](CKxBackGround& b) {
             b.SetBounds(DRect{-100.0, -100.0, 100.0, 300.0});
         }},
    };
    for (const Change& change : changes) {
        // Changes pile up on one background, so the rendering is stored anew before each;
        // otherwise a lookup could fail because of an earlier change.
        ASSERT_TRUE(doc.StoreBackgroundCache(&rendering, &size, doc.GetPage(0))) << change.what;
        ASSERT_NE(find(size), nullptr) << change.what;
        change.apply(*background);
        EXPECT_EQ(find(size), nullptr) << change.what;
    }
}

// Without a background there is nothing to compare a rendering with, so storing reports false, as
// it does for a null page.
TEST_F(BackgroundCacheTest, PageWithoutBackgroundKeepsNothing)
{
    doc.GetPage(0)->SetBackground(nullptr);
    EXPECT_FALSE(doc.StoreBackgroundCache(&rendering, &size, doc.GetPage(0)));
    EXPECT_EQ(find(size), nullptr);
    EXPECT_FALSE(doc.StoreBackgroundCache(&rendering, &size, nullptr));
}

} // namespace
