/*
 * Checks what a filled polygon or poly-polygon turns into for the different fill kinds, by
 * comparing the recorded log lines and sampling pixels. A case wraps a FillFDC around a new
 * 200x200 recording context, sets the fill fields directly and makes one fill call before looking
 * at the log and the image. The square and the ring share one bounding box, which the caller
 * passes in beside the points.
 */
#include "render/FillTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace filltest;

namespace {

const DPoint kSquare[] = {{20, 20}, {180, 20}, {180, 180}, {20, 180}};
const DRect kSquareBox{20, 20, 180, 180};

// An outer square with a square hole.
const DPoint kRing[] = {{20, 20}, {180, 20}, {180, 180}, {20, 180},
                        {60, 60}, {140, 60}, {140, 140}, {60, 140}};
// Both rings run the same way round, so a winding fill would count 2 inside the hole and paint it.
// Only alternate (even-odd) filling leaves it open.
const int kRingCounts[] = {4, 4};

} // namespace

TEST(FillDispatch, FillColourMinusOneSuppressesEveryFillKind)
{
    // Declared outside the loops so that it outlives each FillFDC that is given its handle.
    platform::GlobalBlock image(CreateSolidDib24(4, 4, kGreen));
    for (int kind = 0; kind <= 5; ++kind) {
        for (const bool poly : {false, true}) {
            platform::RecordingDeviceContext dc(200, 200);
            FillFDC fdc(dc);
            fdc.SetGradient(1, 0, kRed, kBlue);
            // Assigned after SetGradient, so that call cannot replace the kind under test.
            fdc.m_fillKind = kind;
            fdc.m_fillColor = kNoColor;
            fdc.m_hatchColor = kRed;
            fdc.SetFillImage(image.get(), MASK_INFO{});
            if (poly)
                fdc.FillPolyPolygon(kRing, kRingCounts, 2, kSquareBox, 0, DPoint{100, 100});
            else
                fdc.FillPolygon(kSquare, 4, kSquareBox, 0, DPoint{100, 100});
            // The streamed text is evaluated only on failure, so Lines()[0] is not touched when
            // the log is empty as expected.
            EXPECT_TRUE(dc.Lines().empty())
                << "kind " << kind << (poly ? " poly" : "") << ": " << dc.Lines()[0];
            EXPECT_TRUE(AllWhite(dc.Image())) << "kind " << kind;
        }
    }
}

TEST(FillDispatch, FillKindZeroDrawsNothing)
{
    platform::RecordingDeviceContext dc(200, 200);
    FillFDC fdc(dc);
    // The colour is a valid red, so the kind alone is what stops the drawing.
    fdc.m_fillKind = 0;
    fdc.m_fillColor = kRed;
    fdc.FillPolygon(kSquare, 4, kSquareBox, 0, DPoint{100, 100});
    EXPECT_TRUE(dc.Lines().empty());
}

TEST(FillDispatch, SolidFillUsesTheNullPenAndPutsPenAndBrushBack)
{
    // 7 and -2 are no known kinds and must give the same single polygon as kind 1.
    for (const int kind : {1, 7, -2}) {
        platform::RecordingDeviceContext dc(200, 200);
        FillFDC fdc(dc);
        // Pen and brush both differ from what the fill selects, so the comparison at the end shows
        // that they were really put back.
        const platform::Pen pen(PS_SOLID, 3, kBlue);
        const platform::Brush brush(kGreen);
        dc.SelectObject(pen);
        dc.SelectObject(brush);
        fdc.m_fillKind = kind;
        fdc.m_fillColor = kRed;
        fdc.FillPolygon(kSquare, 4, kSquareBox, 0, DPoint{100, 100});
        ASSERT_EQ(dc.Lines().size(), 1u) << kind;
        EXPECT_EQ(dc.Lines()[0], "Polygon 4 pts pen=null/0/000000 brush=solid/ff0000") << kind;
        EXPECT_EQ(PixelAt(dc.Image(), 100, 100), kRed);
        EXPECT_EQ(dc.GetCurrentPen(), pen);
        EXPECT_EQ(dc.GetCurrentBrush(), brush);
    }
}

TEST(FillDispatch, HatchKindsChooseTheHatchStyleOverTheFillColour)
{
    struct Case
    {
        int hatchKind;
        int style;
    };
    const Case cases[] = {{0, HS_HORIZONTAL}, {1, HS_VERTICAL},  {2, HS_BDIAGONAL},  {3, HS_FDIAGONAL},
                          {4, HS_CROSS},      {5, HS_DIAGCROSS}, {9, HS_HORIZONTAL}, {-1, HS_HORIZONTAL}};
    for (const Case& c : cases) {
        platform::RecordingDeviceContext dc(200, 200);
        FillFDC fdc(dc);
        // One polygon call paints both lines and gaps, which in GDI takes an opaque background in
        // the fill colour. Starting from green and TRANSPARENT shows that both settings are
        // restored.
        dc.SetBkColor(kGreen);
        dc.SetBkMode(TRANSPARENT);
        fdc.m_fillKind = 2;
        fdc.m_hatchKind = c.hatchKind;
        fdc.m_fillColor = kRed;
        fdc.m_hatchColor = kBlue;
        fdc.FillPolygon(kSquare, 4, kSquareBox, 0, DPoint{100, 100});

        ASSERT_EQ(dc.Lines().size(), 1u);
        // The log holds the GDI style number, not the hatch kind: kind 2 is HS_BDIAGONAL, so its
        // line reads "hatch3".
        EXPECT_EQ(dc.Lines()[0],
                  "Polygon 4 pts pen=null/0/000000 brush=hatch" + std::to_string(c.style) + "/0000ff")
            << c.hatchKind;
        EXPECT_EQ(dc.GetBkColor(), kGreen);
        EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);

        // A hatch line and its gap inside the shape.
        const platform::Brush hatch(c.style, kBlue);
        // Counting both sorts of pixel keeps the loop from passing on a block that is all line or
        // all gap.
        int lines = 0, gaps = 0;
        for (int y = 40; y < 48; ++y) {
            for (int x = 40; x < 48; ++x) {
                const COLORREF expected = hatch.HatchBit(x, y) ? kBlue : kRed;
                EXPECT_EQ(PixelAt(dc.Image(), x, y), expected) << c.hatchKind << " at " << x << "," << y;
                (hatch.HatchBit(x, y) ? lines : gaps)++;
            }
        }
        EXPECT_GT(lines, 0);
        EXPECT_GT(gaps, 0);
    }
}

TEST(FillDispatch, PolyPolygonFillsAroundTheHole)
{
    for (const int kind : {1, 2, 3}) {
        platform::RecordingDeviceContext dc(200, 200);
        FillFDC fdc(dc);
        // Both stops are red, so the gradient gives the same colour everywhere and one set of
        // expectations fits all three kinds.
        fdc.SetGradient(0, 0, kRed, kRed);
        fdc.m_fillKind = kind;
        fdc.m_fillColor = kRed;
        fdc.m_hatchColor = kRed;
        fdc.FillPolyPolygon(kRing, kRingCounts, 2, kSquareBox, 0, DPoint{100, 100});
        EXPECT_EQ(PixelAt(dc.Image(), 30, 100), kRed) << kind;
        EXPECT_EQ(PixelAt(dc.Image(), 100, 100), kWhite) << kind;
        EXPECT_EQ(PixelAt(dc.Image(), 10, 100), kWhite) << kind;
    }
}

TEST(FillDispatch, PolyPolygonWithBadCountsDrawsNothing)
{
    // The first ring is valid by itself, so the whole call has to be dropped, not just the bad
    // ring.
    const int negative[] = {4, -4};
    const int none[] = {0, 0};
    for (const int* counts : {negative, none}) {
        platform::RecordingDeviceContext dc(200, 200);
        FillFDC fdc(dc);
        fdc.m_fillKind = 1;
        fdc.m_fillColor = kRed;
        fdc.FillPolyPolygon(kRing, counts, 2, kSquareBox, 0, DPoint{100, 100});
        EXPECT_TRUE(dc.Lines().empty());
    }
}
