/*
 * Draws label outlines, frames and area guides into a recording device context and compares what
 * it kept with expected text or pixels. A test puts a form into the document, lets RebuildPages
 * make the pages from it, draws into dc and reads back dc's lines. Expected lines are matched as
 * prefixes, so whatever the recorder appends after them is free to change. Several tests reuse one
 * dc and must clear it between drawings, because they count lines as well as compare them.
 */
#include "document/LabelShape.h"

#include "document/PondrelDoc.h"
#include "document/PondrelDocTestSupport.h"
#include "document/pagedraw/PageDrawTestSupport.h"
#include "model/KxPartsContainer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace doctest;
using namespace pagedraw;

class LabelShapeTest : public DocumentTest
{
protected:
    // The form has to be in place before RebuildPages runs, since the pages are made from it.
    // Tests therefore call GetPage after this, not before.
    void useForm(const CFormData& form, int oneDesignPerBlock = 0)
    {
        doc.m_formData = form;
        doc.m_nOneDesignPerBlock = oneDesignPerBlock;
        doc.RebuildPages(false);
    }
    // Makes a free-layout sheet of 1000 x 600 whose single label supplies page 0.
    void useOneLabel(FORMDATA_FREE label)
    {
        CFormData form = PlainForm(1000.0, 600.0);
        form.m_nLayoutKind = FORMLAYOUT_FREE;
        form.m_free.push_back(label);
        useForm(form);
    }

    // Members are constructed in this order and destroyed in reverse, so services exists before
    // doc and outlives it.
    PageDrawApp services;
    CPondrelDoc doc;
    platform::RecordingDeviceContext dc{800, 600};
};

TEST_F(LabelShapeTest, EachShapeCodeDrawsItsOutline)
{
    struct Case
    {
        int shape;
        // The blank that ends each text closes the last number, so that 150 cannot match a longer
        // number such as 1500.
        const char* line;
    };
    const Case cases[] = {
        {0, "Ellipse -250,-150,250,150 "},
        {1, "Rectangle -250,-150,250,150 "},
        {3, "Rectangle -250,-150,250,150 "},
        {4, "Ellipse -250,-150,250,150 "},
        {5, "Rectangle -250,-150,250,150 "},
        {6, "LineTo -250,-150,250,150 "},
        // Corner ellipses of a fifth of width and height.
        {7, "RoundRect -250,-150,250,150 100,60 "},
        {9, "Rectangle -250,-150,250,150 "},
    };
    CentreAt(dc, 400, 300);
    for (const Case& c : cases) {
        dc.Clear();
        doc.DrawLabelShape(dc, -250, -150, 250, 150, c.shape, 1, nullptr);
        // ASSERT rather than EXPECT: the next line indexes Lines()[0], which must not happen on an
        // empty list.
        ASSERT_EQ(dc.Lines().size(), 1u) << c.shape;
        EXPECT_EQ(dc.Lines()[0].rfind(c.line, 0), 0u) << c.shape << ": " << dc.Lines()[0];
        // Code 6 is a bare line with no interior, so its brush is left unchecked. The other
        // outlines must be hollow when no brush is passed.
        if (c.shape != 6) {
            EXPECT_NE(dc.Lines()[0].find("brush=null"), std::string::npos) << c.shape;
        }
    }
    // A brush that is passed in replaces the hollow one and fills the shape.
    const platform::Brush grey(RGB(0xC0, 0xC0, 0xC0));
    dc.Clear();
    doc.DrawLabelShape(dc, -250, -150, 250, 150, 5, 1, &grey);
    EXPECT_NE(dc.Lines().at(0).find("brush=solid/c0c0c0"), std::string::npos);
}

// The rectangle is 600 x 400 and the circle has radius 300, half the longer side. At y = 200 the
// circle reaches x = sqrt(300² - 200²), about 224, which is where the straight edges must end.
TEST_F(LabelShapeTest, CircleCutLabelKeepsStraightEdgesOnlyInsideTheCircle)
{
    CentreAt(dc, 400, 300);
    doc.DrawLabelShape(dc, -300, -200, 300, 200, LABEL_SHAPE_CIRCLE_CUT, 1, nullptr);
    // Turns shape coordinates into device pixels and must use the same origin as CentreAt above.
    const auto at = [&](int x, int y) { return Pixel(dc, 400 + x, 300 + y); };
    // The top and bottom edges run straight between x = -224 and 224.
    for (int x : {-220, -100, 0, 100, 220}) {
        EXPECT_EQ(at(x, -200), kBlackPixel) << x;
        // The bottom edge is looked for at 199 because GDI shapes leave out their bottom row and
        // right column.
        EXPECT_EQ(at(x, 199), kBlackPixel) << x;
    }
    for (int x : {-290, -240, 240, 290})
        EXPECT_EQ(at(x, -200), kWhitePixel) << x;
    // The side edges touch the circle only at their midpoints.
    EXPECT_EQ(at(-300, 0), kBlackPixel);
    // At y = 60 the circle has already drawn in to about x = -294, so column -300 is white there.
    for (int y : {-150, -60, 60, 150})
        EXPECT_EQ(at(-300, y), kWhitePixel) << y;
    // Nothing of the circle lies outside the rectangle.
    EXPECT_EQ(at(0, -300), kWhitePixel);
    EXPECT_EQ(at(0, -201), kWhitePixel);
    // The outline follows the circle between: near (260, -150) on a circle of radius 300.
    bool arc = false;
    // 260² + 150² is 90100, almost exactly 300². The window of seven pixels and the grey threshold
    // leave room for rounding and smoothed edges.
    for (int dx = -3; dx <= 3; ++dx)
        arc = arc || qGray(at(260 + dx, -150)) < 128;
    EXPECT_TRUE(arc);
}

TEST_F(LabelShapeTest, StyleThreeDrawsCornerStrokesAndDottedEllipses)
{
    CentreAt(dc, 400, 300);
    struct Case
    {
        int right;
        int bottom;
        // For 600 x 400 a third would be 200, so the limit of 20 applies. For 45 x 30 the thirds
        // are 15 and 10, and the longer one is 15.
        int longest;
    };
    // Strokes are a third of the side, at most 20 units.
    for (const Case c : {Case{600, 400, 20}, Case{45, 30, 15}}) {
        dc.Clear();
        doc.DrawLabelShape(dc, 0, 0, c.right, c.bottom, LABEL_SHAPE_RECT, 3, nullptr);
        const std::vector<std::string> strokes = Starting(dc.Lines(), "LineTo ");
        EXPECT_EQ(strokes.size(), 8u);
        EXPECT_EQ(CountStarting(dc.Lines(), "Rectangle"), 0);
        int longest = 0;
        for (const std::string& s : strokes) {
            int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            ASSERT_EQ(std::sscanf(s.c_str(), "LineTo %d,%d,%d,%d", &x1, &y1, &x2, &y2), 4) << s;
            EXPECT_TRUE(x1 == x2 || y1 == y2) << s;
            // One of the two differences is zero for a horizontal or vertical stroke, so their sum
            // is its length.
            longest = std::max(longest, std::abs(x2 - x1) + std::abs(y2 - y1));
        }
        EXPECT_EQ(longest, c.longest);
    }
    dc.Clear();
    // For a disc, style 3 gives one dotted ellipse in place of the corner strokes.
    doc.DrawLabelShape(dc, -100, -50, 100, 50, LABEL_SHAPE_DISC, 3, nullptr);
    ASSERT_EQ(dc.Lines().size(), 1u);
    EXPECT_NE(dc.Lines()[0].find("Ellipse -100,-50,100,50 pen=dot/0/000000"), std::string::npos)
        << dc.Lines()[0];
    // The pen selected before is back.
    EXPECT_EQ(dc.GetCurrentPen(), platform::Pen());
}

TEST_F(LabelShapeTest, FrameStylesWidthsAndColours)
{
    FORMDATA_FREE label = Label(100.0, 100.0, 500.0, 300.0);
    useOneLabel(label);
    CKxPartsContainer* page = doc.GetPage(0);
    // Document units at 96 dpi: three pixels are 8 units.
    dc.SetMapMode(MM_ANISOTROPIC);
    // Extents take effect in the anisotropic mode but are ignored in MM_TEXT, so the mode is set
    // first. Three pixels are 3 * 254 / 96 = 7.94 units, rounded to 8.
    dc.SetWindowExt(254, 254);
    dc.SetViewportExt(96, 96);
    dc.SetViewportOrg(400, 300);
    struct Case
    {
        // The sign picks the colour and the size picks the pen: negative draws in white, zero
        // gives a hairline. On paper -3 becomes a hairline too but stays white.
        int width;
        // Style 0 draws nothing whatever the width. Style 2 is a dotted hairline even when a width
        // of 3 is asked for.
        int style;
        bool printing;
        const char* line; // null: nothing drawn
    };
    const Case cases[] = {
        {0, 0, false, nullptr},
        {3, 0, false, nullptr},
        {0, 1, false, "Rectangle -250,-150,250,150 pen=solid/0/000000"},
        {3, 1, false, "Rectangle -250,-150,250,150 pen=geometric-solid/8/000000"},
        {-3, 1, false, "Rectangle -250,-150,250,150 pen=geometric-solid/8/ffffff"},
        {-3, 1, true, "Rectangle -250,-150,250,150 pen=solid/0/ffffff"},
        {3, 2, false, "Rectangle -250,-150,250,150 pen=dot/0/000000"},
    };
    for (const Case& c : cases) {
        dc.Clear();
        // dc is shared by all cases, so the printing flag is set every time and not left over from
        // the case before.
        dc.SetPrinting(c.printing);
        doc.DrawLabelFrames(dc, page, c.width, c.style, nullptr);
        if (!c.line) {
            EXPECT_TRUE(dc.Lines().empty()) << c.width << "/" << c.style;
            continue;
        }
        ASSERT_EQ(dc.Lines().size(), 1u) << c.width << "/" << c.style;
        EXPECT_EQ(dc.Lines()[0].rfind(c.line, 0), 0u) << dc.Lines()[0];
        EXPECT_EQ(dc.GetCurrentPen(), platform::Pen());
    }
}

TEST_F(LabelShapeTest, DiscFrameShowsBleedAndBothHoleLines)
{
    // The bleed of 2000 comes out as 20 units: the edge radius of 250 grows to 270, and the hole
    // radius of 75 shrinks to 55.
    FORMDATA_FREE disc = Label(100.0, 50.0, 500.0, 500.0, 2000);
    disc.shape = LABEL_SHAPE_DISC;
    disc.hole.diameter = 150.0;
    useOneLabel(disc);
    CentreAt(dc, 400, 300);
    doc.DrawLabelFrames(dc, doc.GetPage(0), 0, 1, nullptr);
    const std::vector<std::string> expected = {
        "Ellipse -270,-270,270,270 pen=dot/0/000000",   // bleed line
        "Ellipse -250,-250,250,250 pen=solid/0/000000", // label edge
        "Ellipse -75,-75,75,75 pen=dot/0/000000",       // nominal hole
        "Ellipse -55,-55,55,55 pen=solid/0/000000",     // printed hole, 20 units inside
    };
    ASSERT_EQ(dc.Lines().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(dc.Lines()[i].rfind(expected[i], 0), 0u) << dc.Lines()[i];
}

TEST_F(LabelShapeTest, AreaGuidesOfALabelAndOfAPlainSheet)
{
    FORMDATA_FREE label = Label(100.0, 100.0, 500.0, 300.0, 1000);
    FORMDATA_DECO hole{};
    hole.kind = LABEL_DECO_HOLE;
    hole.x1 = 200.0;
    hole.y1 = 100.0;
    hole.x2 = 300.0;
    hole.y2 = 200.0;
    FORMDATA_DECO band{};
    band.kind = LABEL_SHAPE_RECT;
    band.x1 = 0.0;
    band.y1 = 250.0;
    band.x2 = 500.0;
    band.y2 = 300.0;
    // Records count from the label's top-left corner, while drawing is centred, so half the size
    // is subtracted: the hole's 200..300 becomes -50..50 across and its 100..200 becomes -50..50
    // down.
    label.decos = {hole, band};
    useOneLabel(label);
    CentreAt(dc, 400, 300);
    const DPoint size{500.0, 300.0};
    doc.DrawLabelAreaGuides(dc, doc.GetPage(0), &size, nullptr);
    const std::vector<std::string> expected = {
        "Ellipse -50,-50,50,50 pen=dot/0/000000",        // kind 4: dotted outer line
        "Ellipse -40,-40,40,40 pen=solid/0/000000",      // and the line inside the bleed
        "Rectangle -250,100,250,150 pen=solid/0/808080", // kind 5: its outer line only
    };
    ASSERT_EQ(dc.Lines().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(dc.Lines()[i].rfind(expected[i], 0), 0u) << dc.Lines()[i];

    // A plain sheet stops at its first record of kind 5, 6 or 7.
    CFormData plain = PlainForm(1000.0, 600.0);
    FORMDATA_DECO area{};
    area.kind = 1;
    area.x2 = 100.0;
    area.y2 = 100.0;
    FORMDATA_DECO line = area;
    line.kind = LABEL_SHAPE_LINE;
    // The third record equals the first, which is drawn. Finding a single line therefore proves
    // that drawing stopped at the line record and did not just skip it.
    plain.m_sheetDecos = {area, line, area};
    useForm(plain);
    dc.Clear();
    const DPoint sheet{1000.0, 600.0};
    doc.DrawLabelAreaGuides(dc, doc.GetPage(0), &sheet, nullptr);
    ASSERT_EQ(dc.Lines().size(), 1u);
    EXPECT_EQ(dc.Lines()[0].rfind("Rectangle -500,-300,-400,-200 pen=solid/0/000000", 0), 0u)
        << dc.Lines()[0];
    // A label without decoration records draws no guides.
    useOneLabel(Label(100.0, 100.0, 500.0, 300.0));
    dc.Clear();
    doc.DrawLabelAreaGuides(dc, doc.GetPage(0), &size, nullptr);
    EXPECT_TRUE(dc.Lines().empty());
}

TEST_F(LabelShapeTest, LabelOutlineOnTheSheetIncludesTheBleed)
{
    CFormData form = TwoBlockForm();
    form.m_fixed[0].bleed = 500;
    form.m_fixed[0].shape = LABEL_SHAPE_DISC;
    useForm(form);
    // No origin is set here, so the numbers are sheet coordinates. A bleed of 500 is 5 units,
    // which puts the label itself at 600,100 to 1000,350.
    doc.DrawLabelOutline(dc, 1, nullptr);
    ASSERT_EQ(dc.Lines().size(), 1u);
    EXPECT_EQ(dc.Lines()[0].rfind("Ellipse 595,95,1005,355 ", 0), 0u) << dc.Lines()[0];
    dc.Clear();
    // dc is not cleared between this call and the one on the plain form, so the final check covers
    // both: neither index 8 nor a plain sheet draws an outline.
    doc.DrawLabelOutline(dc, 8, nullptr);
    useForm(PlainForm());
    doc.DrawLabelOutline(dc, 0, nullptr);
    EXPECT_TRUE(dc.Lines().empty());
}

} // namespace
