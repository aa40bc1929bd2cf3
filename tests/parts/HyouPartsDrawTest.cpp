// The table's drawing: runs of equal fills and borders, guides in cell mode, the selection frame and a
// reference picture.
#include "parts/HyouPartsTestSupport.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/RecordingDeviceContext.h"
#include "render/KxFDC.h"
#include "support/ReferenceImage.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <string>
#include <vector>

using hyoutest::MakeTable;
using hyoutest::PageInfo;
using partstest::FrameContext;

namespace {

int CountLines(const std::vector<std::string>& lines, const std::string& start, const std::string& part)
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.rfind(start, 0) == 0 && l.find(part) != std::string::npos;
    }));
}

LINE_STYLE Line(int kind, double width, COLORREF color)
{
    LINE_STYLE line{};
    line.kind = kind;
    line.width = width;
    line.color = color;
    return line;
}

void Fill(HYOU_CELL& cell, COLORREF color)
{
    cell.fill.kind = 1;
    cell.fill.color = color;
}

void SetAllBorders(CKxHyouParts& table, const LINE_STYLE& line)
{
    for (int r = 0; r < table.GetRows(); ++r)
        for (int c = 0; c < table.GetColumns(); ++c) {
            HYOU_CELL& cell = table.Cell(r, c);
            cell.top = cell.right = cell.bottom = cell.left = line;
        }
}

QRgb Pixel(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

} // namespace

TEST(HyouPartsDraw, EqualNeighboursAreFilledAndStrokedAsOneRun)
{
    auto table = MakeTable(1, 3, {150, 50}, {10, 10});
    Fill(table->Cell(0, 0), RGB(255, 0, 0));
    Fill(table->Cell(0, 1), RGB(255, 0, 0));
    Fill(table->Cell(0, 2), RGB(0, 0, 255));
    table->Cell(0, 2).top = Line(1, 0, RGB(0, 128, 0));
    FrameContext plain(false);
    platform::RecordingDeviceContext dc(200, 100);
    table->Draw(dc, &plain);
    const auto& lines = dc.Lines();
    EXPECT_EQ(CountLines(lines, "Polygon", "ff0000"), 1);
    EXPECT_EQ(CountLines(lines, "Polygon", "0000ff"), 1);
    // The top line: one black segment over two cells, one green one.
    EXPECT_EQ(CountLines(lines, "Polyline", "008000"), 1);
    // Black: the top run, the bottom run and the four column rules.
    EXPECT_EQ(CountLines(lines, "Polyline", "000000"), 6);
    EXPECT_EQ(Pixel(dc.Image(), 50, 30), 0xFF0000u);
    EXPECT_EQ(Pixel(dc.Image(), 135, 30), 0x0000FFu);
}

TEST(HyouPartsDraw, BordersOfKindNoneShowAsGreyGuidesOnlyInCellMode)
{
    auto table = MakeTable(2, 2, {100, 100}, {10, 10});
    SetAllBorders(*table, Line(0, 0, 0));
    FrameContext plain(false);
    FrameContext cellMode(true);
    platform::RecordingDeviceContext dc(200, 200);
    table->Draw(dc, &plain);
    EXPECT_TRUE(dc.Lines().empty());
    EXPECT_EQ(dc.Image().pixel(10, 30) & 0xFFFFFF, 0xFFFFFFu);

    table->Draw(dc, &cellMode);
    EXPECT_GT(CountLines(dc.Lines(), "", "a0a0a0"), 0);
    int grey = 0;
    for (int y = 10; y <= 110; ++y)
        grey += Pixel(dc.Image(), 60, y) == 0xA0A0A0u;
    // Dotted: about half the pixels along the middle column rule.
    EXPECT_GT(grey, 25);
    EXPECT_LT(grey, 80);
}

TEST(HyouPartsDraw, TheCellModeFrameIsStripedAndTheRangeInverted)
{
    auto table = MakeTable(2, 2, {100, 60}, {20, 20});
    FrameContext cellMode(true);
    const DPoint inCell = hyoutest::CellCentre(*table, 0, 0);
    table->HitTest(inCell.x, inCell.y, &cellMode);
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    platform::DeviceContext dc(image);
    table->DrawHandles(dc, &cellMode, nullptr, 0);
    // Inner frame (19, 19)-(122, 82), grown by the handle half-size 3: stripes where the pattern's bits
    // are set (x % 8 == 3 or 7 on rows y % 8 == 0, one to the left on each following row).
    EXPECT_EQ(Pixel(image, 19, 16), 0u);
    EXPECT_EQ(Pixel(image, 20, 16), 0xFFFFFFu);
    EXPECT_EQ(Pixel(image, 18, 17), 0u);
    EXPECT_EQ(Pixel(image, 18, 41), 0u);
    EXPECT_EQ(Pixel(image, 17, 40), 0xFFFFFFu);
    EXPECT_EQ(Pixel(image, 123, 84), 0u);
    EXPECT_EQ(Pixel(image, 15, 16), 0xFFFFFFu); // outside
    EXPECT_EQ(Pixel(image, 19, 19), 0xFFFFFFu); // inside the frame
    // The range: cell (0, 0) inverted.
    EXPECT_EQ(Pixel(image, 40, 30), 0u);
    EXPECT_EQ(Pixel(image, 69, 49), 0u);
    EXPECT_EQ(Pixel(image, 70, 30), 0xFFFFFFu);
    EXPECT_EQ(Pixel(image, 40, 50), 0xFFFFFFu);

    // Outside cell mode only the box handles.
    QImage plainImage(160, 120, QImage::Format_RGB32);
    plainImage.fill(Qt::white);
    platform::DeviceContext plainDc(plainImage);
    FrameContext plain(false);
    table->DrawHandles(plainDc, &plain, nullptr, 0);
    EXPECT_EQ(Pixel(image, 30, 17), 0u);
    EXPECT_EQ(Pixel(plainImage, 30, 17), 0xFFFFFFu);
    EXPECT_EQ(Pixel(plainImage, 40, 30), 0xFFFFFFu);
}

namespace {

// A 3 x 4 table with a merged block, runs of fills and borders of several kinds, widths and colours.
std::unique_ptr<CKxHyouParts> SampleTable(DPoint origin, double angle)
{
    HYOU_INFO info = PageInfo(3, 4);
    info.frame = Line(1, 6, RGB(0, 0, 128));
    info.rule = Line(1, 0, RGB(60, 60, 60));
    auto table = MakeTable(3, 4, {360, 210}, origin, &info);
    FrameContext ctx(true);
    hyoutest::SelectRange(*table, ctx, 1, 1, 2, 2);
    table->MergeCells();
    table->ClearSelection();
    for (int c = 0; c < 4; ++c)
        Fill(table->Cell(0, c), RGB(250, 220, 120));
    Fill(table->Cell(1, 0), RGB(150, 200, 250));
    Fill(table->Cell(2, 3), RGB(150, 200, 250));
    for (int r = 1; r < 3; ++r)
        for (int c = 1; c < 3; ++c)
            Fill(table->Cell(r, c), RGB(200, 240, 200));
    for (int c = 0; c < 4; ++c) {
        table->Cell(0, c).bottom = Line(3, 3, RGB(200, 0, 0));
        table->Cell(1, c).top = Line(3, 3, RGB(200, 0, 0));
    }
    table->Cell(1, 0).right = Line(2, 0, RGB(0, 120, 0));
    table->Cell(1, 1).left = Line(2, 0, RGB(0, 120, 0));
    table->Cell(2, 0).right = Line(2, 0, RGB(0, 120, 0));
    table->Cell(2, 1).left = Line(2, 0, RGB(0, 120, 0));
    table->Rotate(angle, nullptr);
    return table;
}

} // namespace

TEST(HyouPartsDraw, UprightAndTurnedTablesMatchTheReference)
{
    constexpr int kWidth = 400;
    constexpr int kHeight = 300;
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    platform::DeviceContext dc(image);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(25400, 25400);
    dc.SetViewportExt(9600, 9600);
    FrameContext plain(false);
    SampleTable({20, 20}, 0)->Draw(dc, &plain);
    SampleTable({520, 300}, 30)->Draw(dc, &plain);

    // Named pixels of the upright table (document units x 96 / 254): the row 0 run, the blue cell below
    // it, the merged block across its inner row rule, an unfilled cell and the navy frame.
    EXPECT_EQ(Pixel(image, 25, 20), 0xFADC78u);
    EXPECT_EQ(Pixel(image, 25, 45), 0x96C8FAu);
    EXPECT_EQ(Pixel(image, 58, 60), 0xC8F0C8u);
    EXPECT_EQ(Pixel(image, 25, 75), 0xFFFFFFu);
    EXPECT_EQ(Pixel(image, 8, 50), 0x000080u);
    // The turned table's centre lies in its merged block.
    EXPECT_EQ(Pixel(image, 265, 165), 0xC8F0C8u);
    const QImage reference =
        reftest::ReferenceImage(std::string(PV2_FIXTURES_DIR) + "/parts/table-upright-and-turned.png", image);
    ASSERT_FALSE(reference.isNull()) << "run once with PV2_WRITE_FIXTURES=1 and check the picture";
    ASSERT_EQ(reference.size(), image.size());
    EXPECT_LE(reftest::DifferingPixels(image, reference, 24), kWidth * kHeight / 300);
}
