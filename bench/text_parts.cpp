#include "BenchSupport.h"

#include "parts/KxImageItem.h"
#include "platform/cp932/Cp932.h"
#include "platform/gdi/DeviceContext.h"
#include "records/TextRecords.h"
#include "render/Screen.h"
#include "text/PondrelTextParts.h"

#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// An A4 page of 100 application text parts drawn on screen cold and warm and into a printer-like
// image: Japanese text written both ways; solid, hatch, gradation and picture fills; single outlines,
// three mitred rings and shadows; a third of them 30 % transparent, some soft-edged.
namespace {

using bench::InstalledFonts;
using bench::kGothic;
using bench::kPageHeight;
using bench::kPageWidth;
using bench::PageTarget;

constexpr int kColumns = 10;
constexpr int kRows = 10;
constexpr int kPartCount = kColumns * kRows;

// A 32 x 32 picture of stripes, loaded from a PNG file as the face fill's image item.
std::unique_ptr<CKxImageItem> StripedPicture(const QTemporaryDir& folder)
{
    QImage image(32, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            image.setPixel(x, y, ((x + y) / 4) % 2 ? qRgb(230, 120, 20) : qRgb(20, 90, 200));
    const QString path = folder.filePath(QStringLiteral("stripes.png"));
    image.save(path, "PNG");
    auto item = std::make_unique<CKxImageItem>();
    if (!item->LoadFile(path.toStdString()))
        return nullptr;
    return item;
}

void SetFill(TEXT_FILL& fill, WORD kind, COLORREF colour)
{
    fill.kind = kind;
    fill.hatchKind = 4;
    fill.color = colour;
    fill.backColor = RGB(255, 255, 210);
    fill.gradShape = 0;
    fill.gradAngle = 30;
    fill.gradColorNum = 2;
    fill.gradColorPos[0] = 0;
    fill.gradColorPos[1] = 100;
    fill.gradColorTbl[0] = colour;
    fill.gradColorTbl[1] = RGB(250, 220, 40);
    fill.gradRepeatCount = 1;
}

TEXT_STYLE StyleFor(int i)
{
    TEXT_STYLE s{};
    std::strncpy(s.faceName, kGothic, sizeof s.faceName - 1);
    s.size = 120;
    s.condensedRatio = 75;
    s.flattenedRatio = 75;
    const COLORREF colour = RGB(40 + 20 * (i % 8), 30, 160 - 15 * (i % 7));
    SetFill(s.faceFill, static_cast<WORD>(1 + i % 4), colour);
    SetFill(s.shadowFill, 1, RGB(150, 150, 150));
    switch ((i / 4) % 3) {
    case 1:
        s.outline = 1;
        s.outlineWidthType = 2;
        s.outlineColor = RGB(0, 120, 0);
        break;
    case 2:
        s.ringFlags = 1;
        s.ringCount = 3;
        s.ringJoin = 1;
        s.rings[0] = {20, {}, RGB(255, 255, 255)};
        s.rings[1] = {30, {}, RGB(0, 160, 0)};
        s.rings[2] = {50, {}, RGB(0, 0, 120)};
        break;
    default:
        break;
    }
    if (i % 5 == 0) {
        s.shadowOn = 1;
        s.shadowOffsetX = 8;
        s.shadowOffsetY = 8;
    }
    return s;
}

struct Page
{
    std::vector<std::unique_ptr<CPondrelTextParts>> parts;
    int transparent = 0;
};

Page MakePage(CKxImageItem* picture)
{
    const std::string words[] = {platform::FromUtf8("ペルノバ"), platform::FromUtf8("縦書き。"),
                                 platform::FromUtf8("日本語「文」"), platform::FromUtf8("カード２")};
    const double cellWidth = double(kPageWidth) / kColumns;
    const double cellHeight = double(kPageHeight) / kRows;
    Page page;
    for (int i = 0; i < kPartCount; ++i) {
        const double l = -kPageWidth / 2.0 + (i % kColumns) * cellWidth + 5;
        const double t = -kPageHeight / 2.0 + (i / kColumns) * cellHeight + 5;
        auto part = std::make_unique<CPondrelTextParts>();
        TEXT_STYLE style = StyleFor(i);
        TextFillImages images;
        if (style.faceFill.kind == 4)
            images.face = picture;
        part->SetCharStyle(style, images);
        TEXT_LAYOUT layout{};
        layout.deformPattern = -1;
        layout.deformAmount = 100;
        part->SetLayout(layout);
        TEXT_FRAME frame{};
        frame.direction = i % 2 ? 0 : 1;
        part->SetFrame(frame);
        part->SetText(words[i % 4]);
        const DPoint corners[2] = {DPoint{l, t}, DPoint{l + cellWidth - 10, t + cellHeight - 10}};
        part->SetStoredPoints(corners, 2);
        part->RecalcRotated();
        if (i % 3 == 0) {
            part->SetTransparency(30);
            ++page.transparent;
            if (i % 9 == 0)
                part->SetSoftness(8);
        }
        page.parts.push_back(std::move(part));
    }
    return page;
}

void ClearCaches(Page& page)
{
    for (auto& part : page.parts)
        part->GetDrawImage().Clear();
}

// Draws the page cold (every cache emptied first) at dpi for as long as the state runs.
void DrawCold(benchmark::State& state, int dpi, bool printing)
{
    InstalledFonts fonts;
    QTemporaryDir folder;
    const auto picture = StripedPicture(folder);
    Page page = MakePage(picture.get());
    PageTarget target(dpi, printing);
    for (auto _ : state) {
        state.PauseTiming();
        ClearCaches(page);
        target.image.fill(Qt::white);
        state.ResumeTiming();
        target.Draw(page.parts);
    }
    state.counters["transparent"] = page.transparent;
    state.SetItemsProcessed(state.iterations() * kPartCount);
}

} // namespace

// The first paint of the page: the transparent third rendered off-screen twice, masked and stored.
static void BM_TextPageCold96(benchmark::State& state)
{
    DrawCold(state, 96, false);
}
BENCHMARK(BM_TextPageCold96)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The page painted again: opaque texts draw directly, transparent ones blend their kept rendering.
// renders counts the parts whose rendering was made again; it must stay 0.
static void BM_TextPageWarm96(benchmark::State& state)
{
    InstalledFonts fonts;
    QTemporaryDir folder;
    const auto picture = StripedPicture(folder);
    Page page = MakePage(picture.get());
    PageTarget target(96, false);
    target.Draw(page.parts);
    std::vector<const CScreen*> cached;
    int stored = 0;
    for (auto& part : page.parts) {
        cached.push_back(part->GetDrawImage().GetScreen());
        stored += cached.back() != nullptr;
    }
    if (stored != page.transparent) {
        state.SkipWithError("only the transparent parts may keep a rendering");
        return;
    }
    for (auto _ : state)
        target.Draw(page.parts);
    int renders = 0;
    for (std::size_t i = 0; i < page.parts.size(); ++i)
        renders += page.parts[i]->GetDrawImage().GetScreen() != cached[i];
    state.counters["renders"] = renders;
    if (renders != 0)
        state.SkipWithError("a warm paint rendered a text part again");
    state.SetItemsProcessed(state.iterations() * kPartCount);
}
BENCHMARK(BM_TextPageWarm96)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The page printed into a 300 dpi image through the off-screen road.
static void BM_TextPagePrinter300(benchmark::State& state)
{
    DrawCold(state, 300, true);
}
BENCHMARK(BM_TextPagePrinter300)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
