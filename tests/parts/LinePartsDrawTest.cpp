/*
 * Draws lines into an in-memory image and checks both the pixels and the rendering the line keeps
 * afterwards. Opaque lines go straight to the target, while transparent ones are composited off
 * screen and leave a cached screen with parameter snapshots in the line's draw image. The printing
 * flag of the context, together with the direct-printing switch and gamma in the services object,
 * decides which way a draw goes and in which colours. Several tests draw one line repeatedly, so
 * the order of their draws matters.
 */
#include "parts/KxLineParts.h"

#include "parts/StockParamLineParts.h"
#include "platform/gdi/DeviceContext.h"
#include "render/Screen.h"
#include "support/RecordingAppServices.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// The application's answers: off-screen drawing on screens always, on printers only while direct
// printing is off; and a print gamma.
class PrintServices : public RecordingAppServices
{
public:
    // False comes back in one case alone: the context is printing and printDirect is set.
    bool IsPrintDirectOff(const platform::DeviceContext& dc) const override
    {
        return !dc.IsPrinting() || !printDirect;
    }
    double GetPrintGamma() const override { return gamma; }

    // Read at the moment of the call, so a test can change it between two draws of the same line.
    bool printDirect = false;
    double gamma = 1.0;
};

// A 300 x 200 white target, one pixel a document unit, the origin at (50, 50).
struct Target
{
    explicit Target(bool printing = false) : image(300, 200, QImage::Format_RGB32), dc(image)
    {
        image.fill(Qt::white);
        dc.SetPrinting(printing);
        dc.SetViewportOrg(50, 50);
    }
    // Takes document coordinates and adds the viewport origin: At(100, 20) reads image pixel (150,
    // 70).
    QRgb At(int x, int y) const { return image.pixel(50 + x, 50 + y); }

    // The image must be declared before the context, since members are built in this order and the
    // context is constructed on the image.
    QImage image;
    platform::DeviceContext dc;
};

std::unique_ptr<CKxLineParts> ThickLine(COLORREF colour, int transparency)
{
    auto line = std::make_unique<CKxLineParts>();
    line->AddPoint(0, 20);
    // AddPoint puts both ends at (0, 20), and the handle takes an offset, so the line runs level
    // to (200, 20). Samples at (100, 20) hit its middle, and (100, 30) lies clear of the 10 wide
    // stroke.
    line->MoveHandle(nullptr, 1, 200, 0);
    LINE_STYLE style = line->GetLineStyle();
    style.kind = 1;
    style.width = 10;
    style.color = colour;
    line->SetAttribute(KXATTR_LINE, &style, nullptr);
    line->SetTransparency(transparency);
    return line;
}

// Gives the pixel width of the cached rendering, or 0 when nothing is cached. It relies on the
// geometry snapshot being first in the list; any other type there makes the reference cast throw.
int CachedWidth(const CKxLineParts& line)
{
    const auto& params = line.GetDrawImage().GetParams();
    if (params.empty())
        return 0;
    return dynamic_cast<const CStockParamParts&>(*params[0]).m_nWidth;
}

class LinePartsDraw : public ::testing::Test
{
protected:
    PrintServices services;
};

TEST_F(LinePartsDraw, OpaqueLinesDrawDirectlyOnScreenAndPaper)
{
    auto line = ThickLine(RGB(0, 0, 255), 0);
    for (bool printing : {false, true}) {
        Target target(printing);
        line->Draw(target.dc, nullptr);
        EXPECT_EQ(target.At(100, 20), qRgb(0, 0, 255)) << printing;
        EXPECT_EQ(target.At(100, 30), qRgb(255, 255, 255)) << printing;
        // An empty draw image shows that no off-screen rendering took place, even on paper, where
        // the services allow it by default.
        EXPECT_TRUE(line->GetDrawImage().IsEmpty()) << printing;
    }
}

TEST_F(LinePartsDraw, TransparentLinesPrintDirectlyOnlyWithDirectPrinting)
{
    auto line = ThickLine(RGB(0, 0, 255), 50);
    Target screen;
    line->Draw(screen.dc, nullptr);
    // The red channel shows the mixing: blue has 0 and the white page 255, so half strength gives
    // about 128.
    EXPECT_NEAR(qRed(screen.At(100, 20)), 128, 3);
    // The 200 long line grows by 0.6 of its width at both ends: 200 + 2 * 6 = 212 pixels.
    EXPECT_EQ(CachedWidth(*line), 212);

    services.printDirect = true;
    Target direct(true);
    line->Draw(direct.dc, nullptr);
    // The direct way prints the full colour, without the 50 percent transparency.
    EXPECT_EQ(direct.At(100, 20), qRgb(0, 0, 255));
    // The screen's rendering is left alone.
    EXPECT_EQ(CachedWidth(*line), 212);

    // On screen it is still composited.
    Target again;
    line->Draw(again.dc, nullptr);
    EXPECT_NEAR(qRed(again.At(100, 20)), 128, 3);

    services.printDirect = false;
    Target banded(true);
    // In GDI the extents count only in a scalable mapping mode, so the mode is set first. Two
    // device pixels a unit then double the cached width from 212 to 424, which also replaces the
    // rendering made for the screen.
    banded.dc.SetMapMode(MM_ANISOTROPIC);
    banded.dc.SetWindowExt(1, 1);
    banded.dc.SetViewportExt(2, 2);
    line->Draw(banded.dc, nullptr);
    EXPECT_EQ(CachedWidth(*line), 424);
}

TEST_F(LinePartsDraw, HiddenLinesDrawOnlyOnPaper)
{
    auto line = ThickLine(RGB(0, 0, 255), 0);
    // Visibility holds back drawing on the screen alone; a printing context still gets the line.
    line->SetVisible(false);
    Target screen;
    line->Draw(screen.dc, nullptr);
    EXPECT_EQ(screen.At(100, 20), qRgb(255, 255, 255));
    Target paper(true);
    line->Draw(paper.dc, nullptr);
    EXPECT_EQ(paper.At(100, 20), qRgb(0, 0, 255));
}

TEST_F(LinePartsDraw, MovesKeepTheCacheAndChangesOfStyleOrShapeDropIt)
{
    struct Change
    {
        const char* name;
        bool keeps;
        std::function<void(CKxLineParts&)> apply;
    };
    // A move changes no pixel of the rendering, so the cache survives. The other entries alter the
    // look or the shape, some of them very slightly, and must make the cached screen unusable.
    const Change changes[] = {
        {"move", true, [](CKxLineParts& l) { l.Move(33.5, -7.25); }},
        {"width", false,
         [](CKxLineParts& l) {
             LINE_STYLE s = l.GetLineStyle();
             s.width = 9.5;
             l.SetAttribute(KXATTR_LINE, &s, nullptr);
         }},
        {"colour", false,
         [](CKxLineParts& l) {
             LINE_STYLE s = l.GetLineStyle();
             s.color = RGB(0, 255, 0);
             l.SetAttribute(KXATTR_LINE, &s, nullptr);
         }},
        {"arrow", false,
         [](CKxLineParts& l) {
             ARROW_STYLE a = l.GetArrowStyle();
             a.headKind = 2;
             l.SetAttribute(KXATTR_ARROW, &a, nullptr);
         }},
        {"transparency", false, [](CKxLineParts& l) { l.SetTransparency(51); }},
        {"flip word", false, [](CKxLineParts& l) { l.SetFlipFlags(1); }},
        {"end point", false, [](CKxLineParts& l) { l.MoveHandle(nullptr, 1, 0, 0.5); }},
        {"turn", false, [](CKxLineParts& l) { l.Rotate(180, nullptr); }},
    };
    for (const Change& change : changes) {
        auto line = ThickLine(RGB(0, 0, 255), 50);
        Target target;
        line->Draw(target.dc, nullptr);
        const CScreen* cached = line->GetDrawImage().GetScreen();
        ASSERT_NE(cached, nullptr);
        const auto& geometry = dynamic_cast<const CStockParamParts&>(*line->GetDrawImage().GetParams()[0]);
        // The sizes are copied out before the change, because the change may discard the snapshot
        // that geometry refers to.
        const int width = geometry.m_nWidth;
        const int height = geometry.m_nHeight;

        change.apply(*line);
        // The lookup uses the old size on purpose. A match in size is then not enough, and a
        // refusal has to come from the changed style, flip word or points.
        EXPECT_EQ(line->FindCachedScreen(width, height) == cached, change.keeps) << change.name;
        if (change.keeps) {
            // Drawn from the cache at the new place.
            Target moved;
            line->Draw(moved.dc, nullptr);
            EXPECT_EQ(line->GetDrawImage().GetScreen(), cached);
            // The middle of the line went from (100, 20) to (133.5, 12.75).
            EXPECT_NEAR(qRed(moved.At(133, 13)), 128, 3);
        }
    }
}

TEST_F(LinePartsDraw, StoredSnapshotsFollowTheGeometryRotationAndStyleOrder)
{
    auto line = ThickLine(RGB(0, 0, 255), 50);
    Target target;
    line->Draw(target.dc, nullptr);
    const auto& params = line->GetDrawImage().GetParams();
    // The size is asserted first because the lines below index the list. CachedWidth depends on
    // this order too.
    ASSERT_EQ(params.size(), 3u);
    EXPECT_NE(dynamic_cast<const CStockParamParts*>(params[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<const CStockParamRectParts*>(params[1].get()), nullptr);
    const auto* styles = dynamic_cast<const CStockParamLineParts*>(params[2].get());
    ASSERT_NE(styles, nullptr);
    EXPECT_EQ(styles->m_line.width, 10.0);
}

TEST_F(LinePartsDraw, PrintColoursAreCorrectedForTheDrawingAndPutBack)
{
    services.gamma = 2.2;
    auto line = ThickLine(RGB(0, 0, 128), 0);
    Target paper(true);
    line->Draw(paper.dc, nullptr);
    // The byte is raised to the power 1 / 2.2: 255 * (128 / 255)^(1 / 2.2) is about 186.
    EXPECT_EQ(paper.At(100, 20), qRgb(0, 0, 186));
    // The corrected colour must not stay in the line, or a second print would correct it again and
    // the document would change.
    EXPECT_EQ(line->GetLineStyle().color, RGB(0, 0, 128));

    Target screen;
    line->Draw(screen.dc, nullptr);
    EXPECT_EQ(screen.At(100, 20), qRgb(0, 0, 128));
}

TEST_F(LinePartsDraw, ApplyGammaLeavesColoursAloneAtOneAndCorrectsEachByteOtherwise)
{
    struct Case
    {
        double gamma;
        COLORREF in;
        COLORREF out;
    };
    // At gamma 1 the value passes through whole, top byte included. Otherwise the top byte is
    // cleared and the three colour bytes are corrected: at 0.5 the exponent is 2, so 0x80 becomes
    // 0x40. The bytes 0 and 255 stay as they are at any of these gammas.
    const Case cases[] = {
        {1.0, 0xFFFFFFFF, 0xFFFFFFFF}, {1.0, 0x01808080, 0x01808080}, {2.2, 0x00808080, 0x00BABABA},
        {2.2, 0xFFFFFFFF, 0x00FFFFFF}, {2.2, 0x00000000, 0x00000000}, {0.5, 0x00FF8000, 0x00FF4000},
    };
    for (const Case& c : cases) {
        services.gamma = c.gamma;
        EXPECT_EQ(ApplyGamma(c.in), c.out) << c.gamma << " " << std::hex << c.in;
    }
}

TEST_F(LinePartsDraw, TransparentHairlinesStayWholeOffScreen)
{
    // A slanting one-pixel line: every column it crosses must keep a tinted pixel.
    auto line = std::make_unique<CKxLineParts>();
    line->AddPoint(0, 10);
    line->MoveHandle(nullptr, 1, 200, 37);
    LINE_STYLE style = line->GetLineStyle();
    style.width = 0;
    style.color = RGB(0, 0, 0);
    line->SetAttribute(KXATTR_LINE, &style, nullptr);
    line->SetTransparency(20);
    Target target;
    line->Draw(target.dc, nullptr);
    int gaps = 0;
    // The two columns at either end are left out, and the rows 0 to 59 take in the whole slope
    // from 10 to 47. Black at 80 percent over white leaves about 51, well under the threshold of
    // 128.
    for (int x = 2; x < 198; ++x) {
        bool tinted = false;
        for (int y = 0; y < 60; ++y)
            tinted = tinted || qRed(target.At(x, y)) < 128;
        gaps += tinted ? 0 : 1;
    }
    EXPECT_EQ(gaps, 0);
}

TEST_F(LinePartsDraw, LinesFarOutsideAnyPageDrawNothingAndDoNotFail)
{
    // Points a damaged document could hold.
    for (double far : {1.0e300, -1.0e300, 3.0e9}) {
        auto line = std::make_unique<CKxLineParts>();
        line->AddPoint(0, 0);
        line->MoveHandle(nullptr, 1, far, far / 2);
        line->SetTransparency(30);
        Target target;
        line->Draw(target.dc, nullptr);
        line->SetTransparency(0);
        line->Draw(target.dc, nullptr);
    }
}

} // namespace
