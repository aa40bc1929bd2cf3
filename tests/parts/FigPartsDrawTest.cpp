/*
 * Draws figures into a small image and checks the result by reading single pixels back and by
 * looking at the rendering the part keeps. The helpers change a part through its style records,
 * and Page supplies the image, the device context and document coordinates. A half-transparent
 * figure goes through an off-screen rendering that later draws reuse, while an opaque one is drawn
 * directly and keeps nothing. Each test creates its application services before it draws. Printing
 * is a flag on the device context, so one part can be drawn for screen and for paper in turn.
 */
#include "parts/KxFigParts.h"

#include "image/DibTestSupport.h"
#include "parts/KxImageItem.h"
#include "platform/gdi/DeviceContext.h"
#include "records/StockParam.h"
#include "render/FDC.h"
#include "support/RecordingAppServices.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

namespace {

// Lets a test choose the gamma applied to print colours. With the default of 1.0 the exponent is 1
// and colours stay as they are.
class GammaServices : public RecordingAppServices
{
public:
    double GetPrintGamma() const override { return gamma; }
    double gamma = 1.0;
};

void SetBox(CKxFigParts& part, double l, double t, double r, double b)
{
    const DPoint corners[2] = {{l, t}, {r, b}};
    part.SetStoredPoints(corners, 2);
    // The turned form is derived from the stored points, so it has to be computed again after they
    // change.
    part.RecalcRotated();
}

// Starts from the part's present record, so the fields not named here, such as the gradient, keep
// their values.
void SetFill(CKxFigParts& part, int kind, COLORREF colour)
{
    FILL_STYLE fill = part.GetFillStyle();
    fill.kind = kind;
    fill.color = colour;
    part.SetAttribute(KXATTR_FILL, &fill, nullptr);
}

void SetLine(CKxFigParts& part, int kind, double width, COLORREF colour)
{
    LINE_STYLE line = part.GetLineStyle();
    line.kind = kind;
    line.width = width;
    line.color = colour;
    part.SetAttribute(KXATTR_LINE, &line, nullptr);
}

// A page of 400 x 300 pixels, one pixel a document unit, the origin in the middle.
class Page
{
public:
    explicit Page(Qt::GlobalColor background = Qt::white) : image(400, 300, QImage::Format_RGB32)
    {
        // A new QImage has undefined pixels, and the tests compare against the background, so it
        // must be filled first.
        image.fill(background);
    }

    // Each call opens a new context on the same image, so drawing twice on one page adds up. A
    // test that needs a clean ground takes a new Page.
    void Draw(CKxFigParts& part, bool printing = false)
    {
        platform::DeviceContext dc(image);
        dc.SetPrinting(printing);
        dc.SetViewportOrg(200, 150);
        part.Draw(dc, nullptr);
    }
    // Takes document units: At(37, -12) reads image pixel (237, 138).
    QRgb At(int x, int y) const { return image.pixel(200 + x, 150 + y); }

    QImage image;
};

// Compares channel by channel and leaves alpha out; the largest single difference decides, not the
// sum.
bool Close(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// A half-transparent filled figure, which takes the off-screen road and keeps its rendering.
std::unique_ptr<CKxFigParts> CompositedFigure()
{
    auto part = std::make_unique<CKxFigParts>();
    SetBox(*part, -100, -60, 100, 60);
    part->SetShapeKind(KXFIG_ELLIPSE);
    // A COLORREF has red in its low byte, so 0x0000FF is red.
    SetFill(*part, 1, 0x0000FF);
    part->SetTransparency(30);
    return part;
}

// Reads the size of the kept rendering from the first of its key parameters. The count check does
// not stop the test, so an empty list or a first parameter of another type has to be handled and
// gives 0 x 0.
std::pair<int, int> CachedSize(const CKxFigParts& part)
{
    const auto& params = part.GetDrawImage().GetParams();
    EXPECT_EQ(params.size(), 3u);
    const auto* geometry = params.empty() ? nullptr : dynamic_cast<const CStockParamParts*>(params[0].get());
    return geometry ? std::pair{geometry->m_nWidth, geometry->m_nHeight} : std::pair{0, 0};
}

} // namespace

TEST(FigPartsDraw, CacheIsKeptOnMoveAndDroppedOnAChangeOfStyle)
{
    RecordingAppServices services;
    using Change = std::function<void(CKxFigParts&)>;
    // Each change alters something the kept rendering depends on, so a lookup afterwards must find
    // nothing.
    const std::pair<const char*, Change> changes[] = {
        {"line width", [](CKxFigParts& p) { SetLine(p, 1, 3, 0); }},
        {"fill colour", [](CKxFigParts& p) { SetFill(p, 1, 0x00FF00); }},
        {"roundness",
         [](CKxFigParts& p) {
             SHAPE_STYLE shape = p.GetShapeStyle();
             shape.roundness = DPoint{10, 10};
             p.SetAttribute(KXATTR_SHAPE, &shape, nullptr);
         }},
        {"kind", [](CKxFigParts& p) { p.SetShapeKind(KXFIG_RECTANGLE); }},
        {"flip", [](CKxFigParts& p) { p.Flip(nullptr, true); }},
        {"angle", [](CKxFigParts& p) { p.SetAngle(15); }},
        {"transparency", [](CKxFigParts& p) { p.SetTransparency(40); }},
        {"picture", [](CKxFigParts& p) { p.SetImageItem(std::make_unique<CKxImageItem>().release()); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        Page page;
        // A new part for every change, so that the cache dropped by one change cannot hide that
        // another one fails to drop it.
        auto part = CompositedFigure();
        page.Draw(*part);
        // The address serves as the identity of the rendering: the same pointer after the move
        // means it was reused and not made again.
        CScreen* cached = part->GetDrawImage().GetScreen();
        ASSERT_NE(cached, nullptr);
        const auto [w, h] = CachedSize(*part);

        part->Move(37, -12);
        EXPECT_EQ(part->FindCachedScreen(w, h), cached);
        // The moved ellipse overlaps its old place. On the old page the colour would be laid on
        // twice, leaving about 23 in green and blue instead of 77.
        page = Page();
        page.Draw(*part);
        EXPECT_EQ(part->GetDrawImage().GetScreen(), cached);
        // With a transparency of 30, 0.3 x 255 = 76.5 of the white ground shows through in green
        // and blue, while red stays full.
        EXPECT_TRUE(Close(page.At(37, -12), qRgb(255, 77, 77), 3));

        change(*part);
        // Nothing is drawn after the change; the lookup itself, still with the old size, has to
        // refuse the rendering.
        EXPECT_EQ(part->FindCachedScreen(w, h), nullptr);
    }
}

TEST(FigPartsDraw, OpaqueFigureDrawsStraightAndKeepsNoCache)
{
    RecordingAppServices services;
    Page page;
    CKxFigParts part;
    SetBox(part, -100, -60, 100, 60);
    SetFill(part, 1, 0x0000FF);
    page.Draw(part);
    EXPECT_EQ(page.At(0, 0), qRgb(255, 0, 0));
    EXPECT_TRUE(part.GetDrawImage().IsEmpty());
}

TEST(FigPartsDraw, HiddenFigureDrawsOnlyWhenPrinting)
{
    RecordingAppServices services;
    CKxFigParts part;
    SetBox(part, -100, -60, 100, 60);
    SetFill(part, 1, 0x0000FF);
    part.SetVisible(false);

    Page screen;
    screen.Draw(part);
    EXPECT_EQ(screen.At(0, 0), qRgb(255, 255, 255));
    Page paper;
    paper.Draw(part, true);
    EXPECT_EQ(paper.At(0, 0), qRgb(255, 0, 0));
}

TEST(FigPartsDraw, PrintColoursLastOnlyAsLongAsTheDrawing)
{
    GammaServices services;
    services.gamma = 2.0;
    CKxFigParts part;
    SetBox(part, -100, -60, 100, 60);
    part.SetShapeKind(KXFIG_RECTANGLE);
    SetFill(part, 1, 0x404040);
    // No line colour: the mark must not become white on paper.
    SetLine(part, 1, 6, kNoColor);
    // Copies taken before the print drawing, to show afterwards that its colour correction did not
    // stay in the records.
    const LINE_STYLE line = part.GetLineStyle();
    const FILL_STYLE fill = part.GetFillStyle();

    // The paper is black so that a line wrongly turned white would stand out.
    Page paper(Qt::black);
    paper.Draw(part, true);
    // 255 x (64 / 255) ^ (1 / 2) = 127.5.
    EXPECT_TRUE(Close(paper.At(0, 0), qRgb(128, 128, 128), 1));
    // The line is 6 wide around the left edge at -100 and so covers -103 to -97; this pixel is on
    // the line but outside the fill.
    EXPECT_EQ(paper.At(-101, 0), qRgb(0, 0, 0));
    EXPECT_EQ(std::memcmp(&part.GetLineStyle(), &line, sizeof line), 0);
    EXPECT_EQ(std::memcmp(&part.GetFillStyle(), &fill, sizeof fill), 0);

    Page screen;
    screen.Draw(part);
    // The gamma is still 2.0, but without the printing flag the colour comes out unchanged.
    EXPECT_EQ(screen.At(0, 0), qRgb(0x40, 0x40, 0x40));
}

TEST(FigPartsDraw, FlipsMirrorTheGradientNotTheRecord)
{
    RecordingAppServices services;
    CKxFigParts part;
    SetBox(part, -100, -60, 100, 60);
    part.SetShapeKind(KXFIG_RECTANGLE);
    // Without a line the pixels near the edges show the gradient itself.
    SetLine(part, 0, 0, 0);
    FILL_STYLE fill = part.GetFillStyle();
    fill.kind = 3;
    fill.gradientKind = 0;
    fill.gradientAngle = 0;
    fill.gradientResolution = 16;
    fill.stopColors[0] = 0x000000;
    fill.stopColors[1] = 0xFFFFFF;
    part.SetAttribute(KXATTR_FILL, &fill, nullptr);

    Page plain;
    plain.Draw(part);
    part.Flip(nullptr, true);
    Page flipped;
    flipped.Draw(part);

    const QRgb left = plain.At(-95, 0);
    // Pixel -95 spans -95 to -94, and its mirror image spans 94 to 95, which is pixel 94 and not
    // 95.
    const QRgb right = plain.At(94, 0);
    // The ends must differ by more than 40 in some channel. Then no pixel can be within 20 of
    // both, and the two checks below prove a real swap.
    ASSERT_FALSE(Close(left, right, 40));
    EXPECT_TRUE(Close(flipped.At(-95, 0), right, 20));
    EXPECT_TRUE(Close(flipped.At(94, 0), left, 20));
    EXPECT_EQ(std::memcmp(&part.GetFillStyle(), &fill, sizeof fill), 0);
}

TEST(FigPartsDraw, PictureFillPaintsTheItemAndNothingWithoutOne)
{
    RecordingAppServices services;
    CKxFigParts part;
    SetBox(part, -100, -60, 100, 60);
    part.SetShapeKind(KXFIG_ELLIPSE);
    SetLine(part, 0, 0, 0);
    SetFill(part, 4, 0);

    Page empty;
    empty.Draw(part);
    EXPECT_EQ(empty.At(0, 0), qRgb(255, 255, 255));

    auto item = std::make_unique<CKxImageItem>();
    auto dib = dibtest::MakeDib(8, 8, 24, [](int, int) { return 0x00FF00u; });
    ASSERT_TRUE(item->SetDib(dib.get(), nullptr));
    // The item has taken the bitmap over, so the smart pointer must not free it too.
    dib.release();
    part.SetImageItem(item.release());

    Page picture;
    picture.Draw(part);
    EXPECT_EQ(picture.At(0, 0), qRgb(0, 255, 0));
    // This point is inside the box but outside the ellipse: 0.98 squared plus 0.97 squared is
    // about 1.9, above 1. The picture has to be clipped to the shape.
    EXPECT_EQ(picture.At(-98, -58), qRgb(255, 255, 255));
}
