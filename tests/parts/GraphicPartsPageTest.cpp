#include "image/DibTestSupport.h"
#include "model/KxPartsContainer.h"
#include "parts/KxBezierParts.h"
#include "parts/KxFigParts.h"
#include "parts/KxImageItem.h"
#include "parts/KxLineParts.h"
#include "parts/KxPolyParts.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "render/KxFDC.h"
#include "support/RecordingAppServices.h"
#include "support/ReferenceImage.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <string>

// A page with one part of each graphic kind, drawn back to front at the layout view's mapping, before
// and after a save and reload, against a reference picture.

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

std::string ReferencePath()
{
    return std::string(PV2_FIXTURES_DIR) + "/parts/graphic-parts-page.png";
}

LINE_STYLE Line(int kind, double width, COLORREF colour)
{
    LINE_STYLE line{};
    line.kind = kind;
    line.width = width;
    line.color = colour;
    return line;
}

FILL_STYLE Fill(int kind, COLORREF colour)
{
    FILL_STYLE fill{};
    SetDefaultStyles(nullptr, nullptr, &fill);
    fill.kind = kind;
    fill.color = colour;
    return fill;
}

// A linear gradient (kind 0; kind 1 would be circles about the centre, the box's top-left corner here).
FILL_STYLE LinearGradient(COLORREF from, COLORREF to, double angle)
{
    FILL_STYLE fill = Fill(3, 0);
    fill.gradientKind = 0;
    fill.gradientAngle = angle;
    fill.stopColors[0] = from;
    fill.stopColors[1] = to;
    return fill;
}

ARROW_STYLE Arrows(int ends, int head)
{
    ARROW_STYLE arrow{};
    SetDefaultStyles(nullptr, &arrow, nullptr);
    arrow.ends = ends;
    arrow.headKind = head;
    return arrow;
}

void Style(CKxParts& part, const LINE_STYLE& line, const FILL_STYLE* fill, const ARROW_STYLE* arrow)
{
    part.SetAttribute(KXATTR_LINE, &line, nullptr);
    if (fill)
        part.SetAttribute(KXATTR_FILL, fill, nullptr);
    if (arrow)
        part.SetAttribute(KXATTR_ARROW, arrow, nullptr);
}

// A 16 x 16 picture of four coloured quarters.
CKxImageItem* Quarters()
{
    auto item = std::make_unique<CKxImageItem>();
    auto dib = dibtest::MakeDib(16, 16, 24, [](int x, int r) -> std::uint32_t {
        if (r < 8)
            return x < 8 ? 0x2060E0u : 0xE0C020u;
        return x < 8 ? 0x20A040u : 0xC02080u;
    });
    EXPECT_TRUE(item->SetDib(dib.get(), nullptr));
    dib.release();
    return item.release();
}

// Back to front: a turned ellipse with a picture fill, a transparent hexagon with a red to blue linear
// gradient, a soft-edged closed Bezier curve, an open polyline with arrowheads, a star and a transparent
// dashed line with arrowheads.
void BuildPage(CKxPartsContainer& page)
{
    auto ellipse = std::make_unique<CKxFigParts>();
    const DPoint box[2] = {{-480, -340}, {-80, -20}};
    ellipse->SetStoredPoints(box, 2);
    ellipse->SetShapeKind(KXFIG_ELLIPSE);
    ellipse->SetAngle(20);
    const FILL_STYLE picture = Fill(4, 0);
    Style(*ellipse, Line(1, 6, RGB(40, 40, 40)), &picture, nullptr);
    ellipse->SetImageItem(Quarters());
    page.AddPart(ellipse.release());

    auto hexagon = std::make_unique<CKxPolyParts>();
    const DPoint corners[6] = {{-150, -250}, {100, -330}, {300, -200}, {260, 60}, {0, 120}, {-200, -40}};
    for (const DPoint& p : corners)
        hexagon->AddPoint(p.x, p.y);
    hexagon->ToggleClosed();
    const FILL_STYLE gradient = LinearGradient(RGB(255, 0, 0), RGB(0, 0, 255), 30);
    Style(*hexagon, Line(1, 4, RGB(0, 0, 0)), &gradient, nullptr);
    hexagon->SetTransparency(35);
    page.AddPart(hexagon.release());

    auto curve = std::make_unique<CKxBezierParts>();
    for (const DPoint& p : {DPoint{120, 40}, DPoint{420, 0}, DPoint{460, 320}, DPoint{180, 330}})
        curve->AddPoint(p.x, p.y);
    curve->ToggleClosed();
    const FILL_STYLE green = Fill(1, RGB(40, 180, 60));
    Style(*curve, Line(0, 0, 0), &green, nullptr);
    curve->SetSoftness(12);
    page.AddPart(curve.release());

    auto polyline = std::make_unique<CKxPolyParts>();
    for (const DPoint& p : {DPoint{-460, 100}, DPoint{-330, 330}, DPoint{-200, 120}, DPoint{-60, 340}})
        polyline->AddPoint(p.x, p.y);
    const ARROW_STYLE both = Arrows(3, 1);
    Style(*polyline, Line(1, 8, RGB(120, 0, 160)), nullptr, &both);
    page.AddPart(polyline.release());

    auto star = std::make_unique<CKxFigParts>();
    const DPoint starBox[2] = {{280, -360}, {480, -160}};
    star->SetStoredPoints(starBox, 2);
    star->SetShapeKind(KXFIG_POLYGON);
    SHAPE_STYLE shape = star->GetShapeStyle();
    shape.vertexCount = 5;
    shape.starFlag = 1;
    shape.starRatio = 38.0;
    star->SetAttribute(KXATTR_SHAPE, &shape, nullptr);
    const FILL_STYLE yellow = Fill(1, RGB(250, 210, 0));
    Style(*star, Line(1, 3, RGB(160, 80, 0)), &yellow, nullptr);
    page.AddPart(star.release());

    auto line = std::make_unique<CKxLineParts>();
    line->AddPoint(-420, 250);
    line->MoveHandle(nullptr, 1, 860, -520);
    const ARROW_STYLE end = Arrows(2, 1);
    Style(*line, Line(3, 10, RGB(0, 90, 200)), nullptr, &end);
    line->SetTransparency(40);
    page.AddPart(line.release());
}

// The page's parts drawn back to front onto white at 96 dpi and zoom 100, the page centre in the middle.
QImage DrawPage(const CKxPartsContainer& page)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    platform::DeviceContext dc(image);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(0, 0);
    dc.SetWindowExt(25400, 25400);
    dc.SetViewportExt(9600, 9600);
    dc.SetViewportOrg(kWidth / 2, kHeight / 2);
    const CKxPartList& parts = page.GetParts();
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
        (*it)->Draw(dc, nullptr);
    return image;
}

TEST(GraphicPartsPage, DrawsTheSameAfterSavingAndMatchesTheReference)
{
    RecordingAppServices services;
    CKxPartsContainer page;
    BuildPage(page);
    const QImage before = DrawPage(page);

    platform::Archive out;
    page.Serialize(out);
    CKxPartsContainer reloaded;
    platform::Archive in(out.bytes());
    reloaded.Serialize(in);
    EXPECT_EQ(in.remaining(), 0u);
    ASSERT_EQ(reloaded.GetParts().size(), 6u);
    const QImage after = DrawPage(reloaded);
    EXPECT_EQ(reftest::DifferingPixels(before, after, 0), 0);

    const std::string path = ReferencePath();
    const QImage reference = reftest::ReferenceImage(path, before);
    ASSERT_FALSE(reference.isNull()) << path
                                     << " is missing; run once with PV2_WRITE_FIXTURES=1 and check it";
    ASSERT_EQ(reference.size(), before.size());
    // Antialiased edges may move a little between painter versions; a lost, moved or recoloured part
    // changes far more pixels than this.
    EXPECT_LE(reftest::DifferingPixels(before, reference, 24), kWidth * kHeight / 300);
    EXPECT_LE(reftest::DifferingPixels(after, reference, 24), kWidth * kHeight / 300);
}

} // namespace
