/*
 * Draws pages on simulated screens and printers and checks which frames, background, parts,
 * handles and tile marks appear. The fixture holds one page made from a single label, and tests
 * hang a background and probe parts on it. Results are read in three ways: the shared log gives
 * the order in which parts were called, the device's lines give the pens and shapes, and its
 * pixels give what ended up visible. Application settings come from services and have to be set
 * before the drawing they should affect. A test that changes the form must rebuild the pages and
 * fetch the page again.
 */
#include "document/PondrelDoc.h"

#include "document/LabelShape.h"
#include "document/PondrelDocTestSupport.h"
#include "document/pagedraw/PageDrawTestSupport.h"
#include "calendar/KxCalendarParts.h"
#include "model/KxEventDefine.h"
#include "model/KxPartsContainer.h"
#include "parts/KxBackGround.h"
#include "render/Screen.h"

#include <gtest/gtest.h>

#include <QColor>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace doctest;
using namespace pagedraw;

// Two sets of constants are needed because COLORREF keeps red in its low byte and QRgb keeps blue
// there. Drawing takes the first kind, Pixel returns the second.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr QRgb kRedPixel = 0xFF0000;
constexpr QRgb kBluePixel = 0x0000FF;
constexpr QRgb kGreyPixel = 0xC0C0C0;

// Red, allowing for the slight fading that soft edges give the middle of a background too.
bool IsRed(QRgb pixel)
{
    // Fading over white leaves red at 255 and raises green and blue, so red is compared exactly
    // and the other two get the tolerance.
    return qRed(pixel) == 255 && qGreen(pixel) < 32 && qBlue(pixel) < 32;
}

// A 1000 x 600 sheet with one 400 x 300 label at (100, 100); devices show it one unit per pixel with
// the sheet's centre at (500, 300), so that the label's centre is device (300, 250).
class PageDrawTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        useLabel(Label(100.0, 100.0, 400.0, 300.0));
    }
    // Replaces the whole form and rebuilds, then fetches page anew. Parts and backgrounds have to
    // be added after this call, since they go onto the page it fetches.
    void useLabel(FORMDATA_FREE label)
    {
        CFormData form = PlainForm(1000.0, 600.0);
        form.m_nLayoutKind = FORMLAYOUT_FREE;
        form.m_free.push_back(label);
        doc.m_formData = form;
        doc.RebuildPages(false);
        page = doc.GetPage(0);
    }
    // Bounds are relative to the page's centre, and the default covers the fixture's 400 x 300
    // label exactly. The pointer is handed to the page and nothing here deletes it. It is returned
    // so that a test can still change softness, transparency or fill.
    CKxBackGround* addBackground(COLORREF colour, const DRect& bounds = DRect{-200.0, -150.0, 200.0, 150.0})
    {
        auto* background = new CKxBackGround;
        background->SetBounds(bounds);
        background->m_fill.kind = BGKIND_COLOR;
        background->m_fill.color = colour;
        page->SetBackground(background);
        return background;
    }
    // All parts write into the one log, so its order is the order in which the document called
    // them. Parts lie back to front in the order they are added.
    ProbePart* addPart(const std::string& name, const DRect& r, COLORREF colour = kBlue)
    {
        auto* part = new ProbePart(name, r, colour, &log);
        page->AddPart(part);
        return part;
    }
    // A new device for every drawing starts with no recorded lines, a white picture and no clip,
    // so cases cannot affect one another.
    static std::unique_ptr<platform::RecordingDeviceContext> device(bool printing, int width = 1000,
                                                                    int height = 600)
    {
        auto dc = std::make_unique<platform::RecordingDeviceContext>(width, height);
        dc->SetPrinting(printing);
        CentreAt(*dc, width / 2, height / 2);
        return dc;
    }
    // Draws the page at its place on the sheet. Position and size repeat the label made in SetUp,
    // and a test that uses a label of another geometry cannot use this helper unchanged.
    void drawPlaced(platform::DeviceContext& dc, int mode, int frameWidth = 0, CKxEventDefine* ctx = nullptr)
    {
        const DPoint position{100.0, 100.0};
        const DPoint size{400.0, 300.0};
        doc.DrawPageContents(dc, page, mode, ctx, &position, &size, frameWidth);
    }

    PageDrawApp services;
    CPondrelDoc doc;
    CKxPartsContainer* page = nullptr;
    CKxEventDefine context;
    std::vector<std::string> log;
};

TEST_F(PageDrawTest, ModesChooseFramesBackgroundAndParts)
{
    addBackground(kRed);
    addPart("blue", DRect{-50.0, -50.0, 50.0, 50.0});
    struct Case
    {
        // In the table, mode 0 gives an empty label, grey on screen and hollow on paper. Mode 1
        // gives the frame alone, mode 2 adds background and parts, and mode 3 shows the parts
        // without the background.
        int mode;
        bool printing;
        QRgb beside; // inside the label, beside the part
        bool parts;
        const char* frameBrush;
    };
    const Case cases[] = {
        {0, false, kGreyPixel, false, "brush=solid/c0c0c0"}, {0, true, kWhitePixel, false, "brush=null"},
        {1, false, kWhitePixel, false, "brush=null"},        {2, false, kRedPixel, true, "brush=null"},
        {3, false, kWhitePixel, true, "brush=null"},
    };
    // With a setting of 0 no frame would be printed, and the printing case below expects one.
    services.printFrame = 1;
    for (const Case& c : cases) {
        log.clear();
        const auto dc = device(c.printing);
        drawPlaced(*dc, c.mode);
        // Device x = 150 is 150 units left of the label's centre at 300: inside the label, whose
        // half width is 200, and clear of the part, whose half width is 50.
        EXPECT_EQ(Pixel(*dc, 150, 250), c.beside) << c.mode << "/" << c.printing;
        EXPECT_EQ(Pixel(*dc, 300, 250), c.parts ? kBluePixel : c.beside) << c.mode;
        EXPECT_EQ(log, c.parts ? std::vector<std::string>{"draw blue"} : std::vector<std::string>{})
            << c.mode;
        const std::vector<std::string> frames = Starting(dc->Lines(), "Rectangle -200,-150,200,150 ");
        ASSERT_EQ(frames.size(), 1u) << c.mode;
        EXPECT_NE(frames[0].find(c.frameBrush), std::string::npos) << frames[0];
        // The origin and clip are back as they were.
        EXPECT_EQ(dc->GetWindowOrg().x, 0);
    }

    // Drawn by itself (no place on the sheet) the page has no frames.
    log.clear();
    const auto dc = device(false);
    // Without position and size the page's own centre falls on the device origin, so the part
    // shows up at (500, 300) instead of (300, 250).
    doc.DrawPageContents(*dc, page, 2, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(CountStarting(dc->Lines(), "Rectangle"), 0);
    EXPECT_EQ(Pixel(*dc, 500, 300), kBluePixel);
    EXPECT_EQ(Pixel(*dc, 500 - 150, 300), kRedPixel);
}

TEST_F(PageDrawTest, PartsBackToFrontLeavingHiddenAndNoPrintPartsOffPaper)
{
    addPart("back", DRect{-100.0, -100.0, 0.0, 0.0});
    // On screen the document still calls Draw for a hidden part, and it is ProbePart that returns
    // without filling. On paper the call itself is left out.
    ProbePart* hidden = addPart("hidden", DRect{0.0, 0.0, 50.0, 50.0});
    hidden->SetVisible(false);
    addPart("noprint", DRect{-50.0, 0.0, 0.0, 50.0})->SetNoPrint(1);
    addPart("front", DRect{-20.0, -20.0, 20.0, 20.0});
    for (const bool printing : {false, true}) {
        log.clear();
        const auto dc = device(printing);
        doc.DrawPageContents(*dc, page, 3, &context, nullptr, nullptr, 0);
        const std::vector<std::string> expected =
            printing ? std::vector<std::string>{"draw back", "draw front"}
                     : std::vector<std::string>{"draw back", "draw hidden", "draw noprint", "draw front"};
        EXPECT_EQ(log, expected) << printing;
        // On screen a hidden part is offered but shows nothing.
        EXPECT_EQ(Pixel(*dc, 500 + 30, 300 + 30), kWhitePixel);
    }
}

TEST_F(PageDrawTest, PartsOutsideTheClipBoxAreNotDrawn)
{
    addPart("inside", DRect{-10.0, -10.0, 50.0, 50.0});
    addPart("outside", DRect{100.0, 100.0, 200.0, 200.0});
    addPart("edge", DRect{0.0, 0.0, 200.0, 200.0}); // within the grown clip box
    const auto dc = device(false);
    platform::Region clip;
    // Clip regions are in device pixels, not logical units. With the origin at (500, 300) this one
    // ends at logical (0, 0), exactly where the "edge" part begins, so that part is drawn only
    // because the clip box is grown.
    clip.CreateRectRgn(0, 0, 500, 300); // the top-left quarter of the device
    dc->SelectClipRgn(&clip);
    doc.DrawPageContents(*dc, page, 3, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"draw inside", "draw edge"}));
}

TEST_F(PageDrawTest, HandlesOfSelectedPartsOnScreenOnly)
{
    ProbePart* first = addPart("first", DRect{-10.0, -10.0, 10.0, 10.0});
    addPart("second", DRect{20.0, 20.0, 40.0, 40.0});
    ProbePart* third = addPart("third", DRect{50.0, 50.0, 60.0, 60.0});
    // Selected in reverse on purpose: the expected handles come in the order of the parts, not in
    // the order of selection.
    page->Select(third, false);
    page->Select(first, false);
    struct Case
    {
        bool printing;
        int hideHandles;
        bool withContext;
        std::vector<std::string> handles;
    };
    const Case cases[] = {
        {false, 0, true, {"handles first", "handles third"}},
        {false, 1, true, {}},
        {false, 0, false, {}},
        {true, 0, true, {}},
    };
    for (const Case& c : cases) {
        log.clear();
        // The context is shared by all cases, so the flag is written each time.
        context.SetHideHandles(c.hideHandles);
        const auto dc = device(c.printing);
        doc.DrawPageContents(*dc, page, 3, c.withContext ? &context : nullptr, nullptr, nullptr, 0);
        std::vector<std::string> handles;
        // Mode 3 also logs a "draw" entry for each part, which has to be sifted out first.
        for (const std::string& line : log)
            if (line.rfind("handles", 0) == 0)
                handles.push_back(line);
        EXPECT_EQ(handles, c.handles) << c.printing << c.hideHandles << c.withContext;
    }
    // The print-invert flag is left cleared.
    context.SetPrintInvert(1);
    const auto dc = device(true);
    doc.DrawPageContents(*dc, page, 2, &context, nullptr, nullptr, 0);
    EXPECT_EQ(context.GetPrintInvert(), 0);
}

TEST_F(PageDrawTest, BlurredBackgroundGoesOffScreenUnlessPrintedDirectly)
{
    struct Case
    {
        bool printing;
        // Matters for blurred backgrounds on paper: with softness 10, true sends the background
        // through an off-screen image and false paints it directly. With softness 0 it is painted
        // directly either way.
        bool printDirectOff;
        int blur;
        bool offScreen;
    };
    const Case cases[] = {
        {false, true, 10, true},  {false, true, 0, false}, {true, false, 0, false},
        {true, false, 10, false}, {true, true, 10, true},  {true, true, 0, false},
    };
    CKxBackGround* background = addBackground(kRed);
    for (const Case& c : cases) {
        background->SetSoftness(c.blur);
        // Without this a rendering kept from an earlier case could be reused, and the case would
        // not test its own settings.
        background->GetDrawImage().Clear();
        services.printDirectOff = c.printDirectOff;
        const auto dc = device(c.printing);
        doc.DrawPageContents(*dc, page, 2, &context, nullptr, nullptr, 0);
        // A recorded SetDIBitsToDevice is the sign that an off-screen image was copied to the
        // device.
        EXPECT_EQ(CountStarting(dc->Lines(), "SetDIBitsToDevice") > 0, c.offScreen)
            << c.printing << c.printDirectOff << c.blur;
        // Either road paints the middle of the background.
        EXPECT_TRUE(IsRed(Pixel(*dc, 500, 300))) << c.printing << c.printDirectOff << c.blur;
    }
}

TEST_F(PageDrawTest, OffScreenBackgroundKeepsTransparencyAndSoftEdges)
{
    CKxBackGround* background = addBackground(kRed);
    background->SetSoftness(10);
    background->SetTransparency(50);
    const auto dc = device(false);
    doc.DrawPageContents(*dc, page, 2, nullptr, nullptr, nullptr, 0);
    // Half transparent over white in the middle; fading towards the edge; white outside.
    const QColor middle = QColor::fromRgb(Pixel(*dc, 500, 300));
    EXPECT_EQ(middle.red(), 255);
    // Half of white over red gives green 127.5. The margin of 16 allows for the slight fading that
    // soft edges cause even in the middle.
    EXPECT_NEAR(middle.green(), 128, 16);
    EXPECT_EQ(middle.blue(), middle.green());
    // The background starts at device x = 500 - 200 = 300. Pixel 301 is just inside and must be
    // paler than the middle, while 295 is outside and stays white.
    const QColor edge = QColor::fromRgb(Pixel(*dc, 301, 300));
    EXPECT_GT(edge.green(), middle.green());
    EXPECT_EQ(Pixel(*dc, 295, 300), kWhitePixel);

    // The rendering stays in the background's cache, and the next drawing takes it from there.
    const SIZE size{400, 300};
    // At one pixel per unit the cached image is as large as the bounds, 400 x 300, and that size
    // is what the lookup asks for.
    ASSERT_NE(doc.FindCachedBackground(&size, page), nullptr);
    const auto again = device(false);
    services.waitCursors = 0;
    doc.DrawPageContents(*again, page, 2, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(again->Image(), dc->Image());
}

TEST_F(PageDrawTest, LargeBackgroundOnScreenRendersReducedAndBlitsInBlocks)
{
    // 4000 x 3000 device pixels: rendered at 1000 x 750 with scale 4.
    CKxBackGround* background = addBackground(kRed, DRect{-2000.0, -1500.0, 2000.0, 1500.0});
    // A black and white hatch gives neighbouring blocks different colours. A plain colour would
    // pass the block check below even if the scaling were wrong.
    background->m_fill.kind = BGKIND_HATCH;
    background->m_fill.hatchKind = HS_CROSS;
    background->m_fill.color = RGB(0, 0, 0);
    background->m_fill.hatchBack = RGB(255, 255, 255);
    background->SetSoftness(1);
    const auto dc = device(false, 800, 600);
    // The base class counts up and down again, so a matched pair would leave zero. This one counts
    // the beginnings alone, which makes it possible to check that the wait cursor came up exactly
    // once.
    struct WaitCounter : PageDrawApp
    {
        void BeginWaitCursor() override { ++begun; }
        int begun = 0;
    } waits;
    doc.DrawPageContents(*dc, page, 2, nullptr, nullptr, nullptr, 0);
    // 4000 / 4 by 3000 / 4. The cache is searched by the reduced size, not by the size on the
    // device.
    const SIZE reduced{1000, 750};
    EXPECT_NE(doc.FindCachedBackground(&reduced, page), nullptr);
    EXPECT_EQ(waits.begun, 1);
    // The visible 800 x 600 come from rendered pixels 400.. x 300.., each set as a 4 x 4 block.
    const std::vector<std::string> blits = Starting(dc->Lines(), "SetDIBitsToDevice");
    ASSERT_EQ(blits.size(), 1u);
    int width = 0;
    int height = 0;
    ASSERT_EQ(std::sscanf(blits[0].c_str(), "SetDIBitsToDevice 24bpp %dx%d", &width, &height), 2) << blits[0];
    // The copied piece must cover the whole device and consist of complete 4 x 4 blocks.
    EXPECT_TRUE(width >= 800 && width % 4 == 0 && height >= 600 && height % 4 == 0) << blits[0];
    const QImage& image = dc->Image();
    bool varies = false;
    // Stepping by 4 from zero hits block corners because the background begins at device (400 -
    // 2000, 300 - 1500) = (-1600, -1200), both multiples of 4. All 16 pixels of a block must equal
    // its corner.
    for (int y = 0; y < 600; y += 4) {
        for (int x = 0; x < 800; x += 4) {
            const QRgb corner = image.pixel(x, y);
            varies = varies || corner != image.pixel(0, 0);
            for (int dy = 0; dy < 4; ++dy)
                for (int dx = 0; dx < 4; ++dx)
                    ASSERT_EQ(image.pixel(x + dx, y + dy), corner) << x << "," << y;
        }
    }
    EXPECT_TRUE(varies);
}

TEST_F(PageDrawTest, NegativeFrameWidthErasesInWhiteThenDrawsHairlines)
{
    const auto dc = device(false);
    drawPlaced(*dc, 2, -2, &context);
    const std::vector<std::string> frames = Starting(dc->Lines(), "Rectangle -200,-150,200,150 ");
    ASSERT_EQ(frames.size(), 2u);
    // The white frame has to come first: drawn second, it would wipe out the black hairline.
    EXPECT_NE(frames[0].find("solid/2/ffffff"), std::string::npos) << frames[0];
    EXPECT_NE(frames[1].find("pen=solid/0/000000"), std::string::npos) << frames[1];
    // The label's left edge is at 300 - 200 = 100. The hairline sits on that column and the one
    // outside it stays white.
    EXPECT_EQ(Pixel(*dc, 100, 250), kBlackPixel);
    EXPECT_EQ(Pixel(*dc, 99, 250), kWhitePixel);
}

TEST_F(PageDrawTest, PrintFrameSettingDecidesFramesAndGuidesOnPaper)
{
    FORMDATA_FREE label = Label(100.0, 100.0, 400.0, 300.0);
    FORMDATA_DECO area{};
    area.kind = 1;
    area.x1 = 10.0;
    area.y1 = 10.0;
    area.x2 = 100.0;
    area.y2 = 100.0;
    label.decos = {area};
    useLabel(label);
    struct Case
    {
        bool printing;
        // The setting counts on paper only: 0 prints neither frame nor guides, 1 a solid frame and
        // 2 a dotted one. On screen, 0 and 2 give the same result.
        int printFrame;
        const char* frame; // null: no frame
    };
    const Case cases[] = {
        {false, 0, "solid/3/000000"}, // the current label's wide frame on screen
        {false, 2, "solid/3/000000"},    {true, 0, nullptr},
        {true, 1, "pen=solid/0/000000"}, // every frame is a hairline on paper
        {true, 2, "pen=dot/0/000000"},
    };
    for (const Case& c : cases) {
        services.printFrame = c.printFrame;
        const auto dc = device(c.printing);
        drawPlaced(*dc, 2, 3, &context);
        const std::vector<std::string> frames = Starting(dc->Lines(), "Rectangle -200,-150,200,150 ");
        // The area runs from 10 to 100 in the label's own coordinates. Less half the size, 200 and
        // 150, that is -190,-140 to -100,-50.
        const int guides = CountStarting(dc->Lines(), "Rectangle -190,-140,-100,-50 pen=solid/0/808080");
        if (!c.frame) {
            EXPECT_TRUE(frames.empty());
            EXPECT_EQ(guides, 0);
            continue;
        }
        ASSERT_EQ(frames.size(), 1u) << c.printing << c.printFrame;
        EXPECT_NE(frames[0].find(c.frame), std::string::npos) << frames[0];
        EXPECT_EQ(guides, 1) << c.printing << c.printFrame;
    }
}

TEST_F(PageDrawTest, BackgroundAloneIsClippedToTheLabelAndItsHole)
{
    FORMDATA_FREE oval = Label(100.0, 100.0, 400.0, 300.0);
    oval.shape = LABEL_SHAPE_ELLIPSE;
    oval.hole.diameter = 100.0;
    useLabel(oval);
    // Softness 0 paints directly and 5 goes through the off-screen image, so the clipping is
    // checked on both roads.
    for (const int blur : {0, 5}) {
        CKxBackGround* background = addBackground(kRed);
        background->SetSoftness(blur);
        const auto dc = device(false);
        doc.DrawBackground(*dc, page);
        EXPECT_EQ(Pixel(*dc, 500, 300), kWhitePixel) << blur;             // the hole
        EXPECT_TRUE(IsRed(Pixel(*dc, 500 + 120, 300))) << blur;           // the label
        // The point (-195, -145) is inside the label's rectangle but outside its ellipse, so white
        // here shows that the shape was clipped and not just the bounds.
        EXPECT_EQ(Pixel(*dc, 500 - 195, 300 - 145), kWhitePixel) << blur; // outside the ellipse
        platform::Region clip;
        // GetClipRgn returns 0 when no clip region is selected, so the clip used for the label
        // must have been removed again.
        EXPECT_EQ(dc->GetClipRgn(clip), 0) << blur;
    }
    page->SetBackground(nullptr);
    const auto dc = device(false);
    doc.DrawBackground(*dc, page);
    EXPECT_TRUE(dc->Lines().empty());
}

TEST_F(PageDrawTest, TileMarksWhilePrintingATile)
{
    doc.m_formData.m_nLayoutKind = FORMLAYOUT_PLAIN;
    doc.m_formData.m_free.clear();
    doc.RebuildPages(false);
    page = doc.GetPage(0);
    // A reference to the record that services hands out, so later changes to split apply to the
    // next drawing without being passed on.
    SPLIT_PRINT_INFO& split = services.split;
    split.enabled = 1;
    split.columns = 2;
    split.rows = 2;
    split.tileColumn = 0;
    split.tileRow = 0;
    split.frame = 1;

    const auto screen = device(false);
    // Tile marks need a printing device and a context as well. The call without a context uses the
    // same dc as the successful one, so the count of four lines below also shows that it drew
    // nothing.
    EXPECT_FALSE(doc.DrawTileMarks(*screen, &context));
    auto dc = device(true);
    EXPECT_FALSE(doc.DrawTileMarks(*dc, nullptr));
    EXPECT_TRUE(doc.DrawTileMarks(*dc, &context));
    // The top-left tile: edges on the paper's edge solid, edges shared with other tiles dotted.
    const std::vector<std::string> expected = {
        "LineTo -500,-300,0,-300 pen=solid/1/000000",
        "LineTo 0,-300,0,0 pen=dot/0/000000",
        "LineTo -500,0,0,0 pen=dot/0/000000",
        "LineTo -500,-300,-500,0 pen=solid/1/000000",
    };
    ASSERT_EQ(dc->Lines().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(dc->Lines()[i].rfind(expected[i], 0), 0u) << dc->Lines()[i];

    // Turning the frame off keeps its four LineTo calls out of the counts below.
    split.frame = 0;
    split.cropMarks = 1;
    split.overlapLengthX = 10;
    split.overlapLengthY = 10;
    dc = device(true);
    EXPECT_TRUE(doc.DrawTileMarks(*dc, &context));
    // Crop marks are eight three-point polylines plus four straight lines. The tile's top edge
    // runs from -500 to 0, so its centre mark is at -250 and reaches 20 units to either side.
    EXPECT_EQ(CountStarting(dc->Lines(), "Polyline 3 pts pen=solid/1/000000"), 8);
    EXPECT_EQ(CountStarting(dc->Lines(), "LineTo"), 4);
    EXPECT_EQ(CountStarting(dc->Lines(), "LineTo -270,-300,-230,-300 "), 1); // centre mark on the top edge

    // A tile outside the clip draws nothing.
    dc = device(true);
    platform::Region far;
    // In logical units this is 400,200 to 500,300, the far corner of the sheet from the tile at
    // the top left.
    far.CreateRectRgn(900, 500, 1000, 600);
    dc->SelectClipRgn(&far);
    EXPECT_FALSE(doc.DrawTileMarks(*dc, &context));
    split.enabled = 0;
    EXPECT_FALSE(doc.DrawTileMarks(*device(true), &context));
}

} // namespace

// September 2015 has 30 days and begins on a Tuesday, so it fills five rows whether weeks start on
// Sunday or on Monday.
TEST_F(PageDrawTest, CalendarPartDrawsItsMonthOnThePage)
{
    auto* calendar = new CKxCalendarParts;
    calendar->m_style.year = 2015;
    calendar->m_style.month = 9;
    const DPoint corners[2] = {{-180.0, -130.0}, {180.0, 130.0}};
    calendar->SetStoredPoints(corners, 2);
    // The derived geometry is worked out from the stored points, so this follows SetStoredPoints,
    // as in ProbePart's constructor.
    calendar->RecalcRotated();
    page->AddPart(calendar);
    for (const bool printing : {false, true}) {
        const auto dc = device(printing);
        doc.DrawPageContents(*dc, page, 3, &context, nullptr, nullptr, 0);
        int texts = 0;
        for (const std::string& line : dc->Lines())
            texts += line.starts_with("TextOut") ? 1 : 0;
        // Seven weekday names and 5 * 7 cells make 42 texts. All 35 cells carry a date, including
        // the five outside the month's 30 days.
        EXPECT_EQ(texts, 7 + 35) << "weekday names and five weeks of dates; printing " << printing;
        int ink = 0;
        for (int y = 300 - 130; y < 300 + 130; ++y)
            for (int x = 500 - 180; x < 500 + 180; ++x)
                ink += Pixel(*dc, x, y) != kWhitePixel ? 1 : 0;
        // A low bar out of 360 * 260 pixels: it shows that something visible was painted without
        // depending on fonts.
        EXPECT_GT(ink, 500);
    }
}
