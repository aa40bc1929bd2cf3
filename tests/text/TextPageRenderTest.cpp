#include "TextPartsTestSupport.h"

#include "platform/cp932/Cp932.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/GdiConstants.h"
#include "text/PondrelTextParts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using texttest::MakeText;

constexpr int kWidth = 400; // document units at 254 per inch, drawn at 200 %
constexpr int kHeight = 300;

std::string Sjis(const char* utf8)
{
    return platform::FromUtf8(utf8);
}

std::unique_ptr<CPondrelTextParts> Text(const char* utf8, double l, double t, double r, double b,
                                        const std::function<void(TEXT_STYLE&)>& style = {})
{
    auto part = MakeText(Sjis(utf8), l, t, r, b);
    TEXT_STYLE s = part->GetStyle();
    s.size = 50;
    s.faceFill.color = 0x202020;
    if (style)
        style(s);
    part->SetCharStyle(s, TextFillImages{});
    TEXT_FRAME f = part->GetFrame();
    f.autoSize = 0;
    part->SetFrame(f);
    return part;
}

class TextPage : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_fonts = new texttest::InstalledFonts;
        s_page = std::make_unique<QImage>(kWidth, kHeight, QImage::Format_RGB32);
        s_page->fill(Qt::white);
        platform::DeviceContext dc(*s_page);
        std::vector<std::unique_ptr<CPondrelTextParts>> parts;
        parts.push_back(Text("ペルノバ２", 10, 10, 150, 30));
        auto vertical = Text("縦書きー、。「」", 160, 10, 180, 150);
        TEXT_FRAME vf = vertical->GetFrame();
        vf.direction = 0;
        vertical->SetFrame(vf);
        parts.push_back(std::move(vertical));
        parts.push_back(Text("AB", 10, 40, 80, 60, [](TEXT_STYLE& s) {
            s.faceFill.kind = 2;
            s.faceFill.hatchKind = 1;
            s.faceFill.color = 0xFF0000;
            s.faceFill.backColor = 0x00FFFF;
        }));
        parts.push_back(Text("AB", 90, 40, 150, 60, [](TEXT_STYLE& s) {
            s.decoration = 4;
            s.faceFill.kind = 3;
            s.faceFill.gradColorTbl[0] = 0x0000FF;
            s.faceFill.gradColorTbl[1] = 0xFF0000;
            s.outline = 1;
            s.outlineWidthType = 2;
            s.outlineColor = 0x008000;
        }));
        parts.push_back(Text("一", 200, 10, 240, 50, [](TEXT_STYLE& s) {
            s.ringFlags = 1;
            s.ringCount = 3;
            s.ringJoin = 1;
            const COLORREF colours[3] = {0x0000FF, 0x00FF00, 0xFF0000};
            const std::int16_t widths[3] = {20, 30, 50};
            for (int i = 0; i < 3; ++i) {
                s.rings[i].width = widths[i];
                s.rings[i].color = colours[i];
            }
            s.shadowOn = 1;
            s.shadowOffsetX = 10;
            s.shadowOffsetY = 10;
            s.shadowFill.color = 0x808080;
        }));
        for (int bulge : {0, 1}) {
            auto arc = Text("ARC\nTXT", 10.0, 80.0 + bulge * 70, 150.0, 130.0 + bulge * 70);
            TEXT_LAYOUT layout = arc->GetLayout();
            layout.textMode = 1;
            layout.arcBulge = bulge;
            layout.arcCenterX = 70;
            layout.arcCenterY = bulge ? -60 : 110;
            arc->SetLayout(layout);
            parts.push_back(std::move(arc));
        }
        auto turned = Text("AB", 200, 80, 260, 100);
        turned->SetFlipFlags(1);
        turned->SetAngle(30);
        parts.push_back(std::move(turned));
        dc.FillSolidRect(RECT{280, 150, 380, 200}, 0x00FF00);
        auto faded = Text("AB", 285, 150, 385, 200, [](TEXT_STYLE& s) {
            s.size = 140;
            s.faceFill.color = 0x0000FF;
        });
        faded->SetTransparency(50);
        faded->SetSoftness(8);
        parts.push_back(std::move(faded));
        for (auto& p : parts)
            p->Draw(dc, nullptr);
    }
    static void TearDownTestSuite()
    {
        s_page.reset();
        delete s_fonts;
        s_fonts = nullptr;
    }
    static const QImage& Page() { return *s_page; }

private:
    static inline texttest::InstalledFonts* s_fonts = nullptr;
    static inline std::unique_ptr<QImage> s_page;
};

std::string ReferencePath()
{
    return std::string(PV2_FIXTURES_DIR) + "/text/text-page.png";
}

int DifferingPixels(const QImage& a, const QImage& b, int tolerance)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            count += std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                     std::abs(qBlue(p) - qBlue(q)) > tolerance;
        }
    return count;
}

TEST_F(TextPage, MatchesTheReferencePicture)
{
    const std::string path = ReferencePath();
    const char* write = std::getenv("PV2_WRITE_FIXTURES");
    if (write && std::string(write) == "1") {
        QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
        ASSERT_TRUE(Page().save(QString::fromStdString(path), "PNG")) << path;
    }
    QImage reference(QString::fromStdString(path));
    ASSERT_FALSE(reference.isNull()) << path
                                     << " is missing; run once with PV2_WRITE_FIXTURES=1 and check it";
    ASSERT_EQ(reference.size(), Page().size());
    EXPECT_LE(DifferingPixels(Page(), reference.convertToFormat(QImage::Format_RGB32), 40),
              kWidth * kHeight / 400);
}

TEST_F(TextPage, HatchShowsLinesInTheFillColourOnTheSecondColour)
{
    int lines = 0, gaps = 0;
    for (int y = 40; y < 60; ++y)
        for (int x = 10; x < 80; ++x) {
            lines += Page().pixel(x, y) == qRgb(0, 0, 255);
            gaps += Page().pixel(x, y) == qRgb(255, 255, 0);
        }
    EXPECT_GT(lines, 5);
    EXPECT_GT(gaps, 5);
}

TEST_F(TextPage, TransparentTextBlendsWithWhatLiesUnder)
{
    int blended = 0;
    for (int y = 150; y < 200; ++y)
        for (int x = 280; x < 380; ++x) {
            const QRgb p = Page().pixel(x, y);
            blended += qRed(p) > 90 && qRed(p) < 170 && qGreen(p) > 90 && qGreen(p) < 170;
        }
    EXPECT_GT(blended, 5);
}

} // namespace
